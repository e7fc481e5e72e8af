/*
 * Drives the agent through one client's use of a domain: list, open, detach, load the lists of
 * values, release. The fixture builds a data root in a temporary folder with one readable domain
 * file and one empty file. The agent is a single instance for the whole process, so it is reset
 * both before and after a test.
 */
#include "modelagent/semantic_domain_agent.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "fndkit/file_descriptor.h"

namespace {

struct SemanticDomainAgentTest : ::testing::Test {
  void SetUp() override {
    TXSemanticDomainAgent::ResetForTests();
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/tx_modelagent_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = folder;
    std::filesystem::create_directories(root + "/domains");
    TXSetDataRoot(root);
    // Two lines are there to be passed over: "broken" has three parts where an object needs four,
    // and "Nowhere" names no object.
    Write("domains/sales.domain",
                  "Sales\nconnection\tSalesDb\nfrom\tsales s\nobject\tRegion\tdimension\ts.region\n"
                  "object\tRevenue\tmeasure\tSUM(s.revenue)\nobject\tbroken\tdimension\n"
                  "lov\tRegion\tREGIONS\ta\tb\tc\nlov\tNowhere\tX\ta\tb\tc\n");
    Write("domains/empty.domain", "");
  }
  void TearDown() override {
    TXSemanticDomainAgent::ResetForTests();
    TXSetDataRoot("");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(root + "/" + name, std::ios::binary) << text;
  }

  std::string root;
  TXSemanticDomainAgent& agent = TXSemanticDomainAgent::Get();
  const TXBusClient* client = reinterpret_cast<const TXBusClient*>(&root);  // an identity only
};

TEST_F(SemanticDomainAgentTest, AttachedClientsOpenAndHandBackDomains) {
  EXPECT_EQ(agent.GetDomainList().GetCount(), 0) << "no list before a client attaches";
  agent.Attach(client);
  agent.Attach(client);
  const TXDomainCatalogue list = agent.GetDomainList();
  ASSERT_EQ(list.GetCount(), 1);  // the file without a name line is none
  TXSemanticDomain* d = agent.OpenDomain(list, 0);
  EXPECT_EQ(agent.OpenDomain(list, 1), nullptr);
  // Detaching before the domain is used shows that it stays open without its client.
  agent.Detach(client);
  EXPECT_FALSE(agent.IsAttached(client)) << "attached twice counts once";
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name, "Sales");
  EXPECT_EQ(d->connection, "SalesDb");
  ASSERT_EQ(d->objects.size(), 2u);  // an object line without its expression is left out
  EXPECT_TRUE(d->objects[1].measure);
  // Lists of values only once loaded; an object the domain lacks gets none.
  EXPECT_TRUE(agent.GetObjectsWithListsOfValues(*d).empty());
  ASSERT_TRUE(agent.LoadListsOfValues(*d).Succeeded());
  const auto lists = agent.GetObjectsWithListsOfValues(*d);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->lovFile, "REGIONS");
  EXPECT_EQ(lists[0]->lovValues, (std::vector<TXString>{"a", "b", "c"}));
  // Handed back once: the second release fails, and a released domain
  // loads nothing.
  TXSemanticDomain* same = d;
  // The release nulls only the pointer it is given, so "same" still holds the old address for the
  // second try.
  EXPECT_TRUE(agent.ReleaseDomain(d, client).Succeeded());
  EXPECT_EQ(d, nullptr);
  EXPECT_TRUE(agent.ReleaseDomain(same, client).Failed());
  EXPECT_EQ(agent.GetOpenCount(), 0);
}

}  // namespace
