/*
 * Exercises the catalogue and the manager built on it against real files, in a fresh temporary
 * folder for each test. The first test checks which files load and what a failed lookup leaves in
 * its output; the second follows the manager through a first read, a removed file and a second
 * read. The files must be written before the load, since names are then served from memory.
 */
#include "aidkit/domain_catalogue.h"
#include "aidkit/domain_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(DomainCatalogueTest, NamesByIdFromTheDomainFiles) {
  // mkdtemp replaces the X's in place, so the template has to be a writable array.
  char tmpl[] = "/tmp/tx_domains_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  // The stream is a temporary closed at the end of the statement, so the text is in the file
  // before the load. The \r must not reach the name.
  std::ofstream(folder + "/sales.domain") << "Sales figures\r\nconnection Sales\n";
  std::ofstream(folder + "/hr.domain") << "People\n";
  std::ofstream(folder + "/notes.txt") << "not a domain\n";
  std::ofstream(folder + "/empty.domain");  // no name line: skipped

  TXDomainCatalogue domains;
  EXPECT_EQ(domains.LoadFromFolder(TXString(folder)), 2);
  const struct {
    const char* id;
    bool found;
    // For an unknown id this is the preset text, which proves the lookup left the output alone.
    const char* name;
  } cases[] = {{"sales", true, "Sales figures"}, {"hr", true, "People"}, {"notes", false, "kept"}, {"", false, "kept"}};
  for (const auto& c : cases) {
    TXString name = "kept";
    EXPECT_EQ(TXGetDomainName(domains, c.id, name), c.found) << c.id;
    EXPECT_EQ(name, c.name) << c.id;
  }
  EXPECT_FALSE(domains.Add("", "nameless"));
  EXPECT_EQ(domains.LoadFromFolder(TXString(folder + "/missing")), 0);
  std::filesystem::remove_all(folder);
}

// The manager lists the folder's domains by id, shows a nameless one by its
// id, finds a stored reference, and reads the folder again when the user's
// directories change (a domain removed in between is gone from the list).
TEST(DomainManagerTest, TheFoldersDomainsByIdReadAgainWhenTheDirectoriesChange) {
  char tmpl[] = "/tmp/tx_domains_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  std::ofstream(folder + "/sales.domain") << "Sales figures\n";
  // A bare line break still counts as a name line, so hr loads with an empty name.
  std::ofstream(folder + "/hr.domain") << "\n";
  std::ofstream(folder + "/assets.domain") << "Assets\n";
  TXDomainManager domains;
  domains.SetFolder(TXString(folder));
  domains.EnsureRead();
  ASSERT_EQ(domains.GetDomainCount(), 3);
  const char* shown[] = {"Assets", "hr", "Sales figures"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(domains.GetDisplayName(i), shown[i]) << i;
  // The ids sort as assets, hr, sales, which puts sales at 2; once assets is gone it moves to 1.
  EXPECT_EQ(domains.FindDomain("sales"), 2);
  EXPECT_EQ(domains.FindDomain("gone"), -1);
  EXPECT_EQ(domains.FindDomain(""), -1);
  TXString name;
  EXPECT_TRUE(TXGetDomainName(domains.GetCatalogue(), "assets", name));
  int client = 0;
  domains.Attach(&client);
  domains.Attach(&client);
  domains.Detach(&client);
  EXPECT_FALSE(domains.IsAttached(&client)) << "attached twice counts once";
  std::filesystem::remove(folder + "/assets.domain");
  domains.EnsureRead();
  EXPECT_EQ(domains.GetDomainCount(), 3) << "read once until the directories change";
  EXPECT_EQ(domains.OnDirectoryChange(&client), 2);
  EXPECT_EQ(domains.FindDomain("sales"), 1);
  EXPECT_FALSE(TXGetDomainName(domains.GetCatalogue(), "assets", name));
  std::filesystem::remove_all(folder);
}

}  // namespace
