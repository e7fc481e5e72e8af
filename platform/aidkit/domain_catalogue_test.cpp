#include "aidkit/domain_catalogue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(DomainCatalogueTest, NamesByIdFromTheDomainFiles) {
  char tmpl[] = "/tmp/tx_domains_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  std::ofstream(folder + "/sales.domain") << "Sales figures\r\nconnection Sales\n";
  std::ofstream(folder + "/hr.domain") << "People\n";
  std::ofstream(folder + "/notes.txt") << "not a domain\n";
  std::ofstream(folder + "/empty.domain");  // no name line: skipped

  TXDomainCatalogue domains;
  EXPECT_EQ(domains.LoadFromFolder(TXString(folder)), 2);
  const struct {
    const char* id;
    bool found;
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

}  // namespace
