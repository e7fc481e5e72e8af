/*
 * Drives the local repository through the message bus against a real spool folder in a data
 * sandbox. The fixture configures one server, starts the engine and holds the repository from
 * command New until command Release in TearDown. The tests then receive a small file and check
 * which spool files survive a commit, a rollback, a close and a reopen, and that a database path
 * leaving the data root stops the connection from opening.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data_sandbox.h"
#include "eventwire/bus.h"
#include "modloader/module_loader.h"
#include "repository/local_repository.h"
#include "settingsreg/registery_section.h"

namespace {

struct LocalRepositoryTest : ::testing::Test {
  void SetUp() override {
    TXBus::ResetForTests();
    TXRegisterySection batch = TXCfg_GetRootSection().GetSubSection("BatchServer", TXTrue);
    // The server id 1 and key 100 set here are the values Receive passes to OpenServerDocument and
    // ReceiveFile.
    ASSERT_TRUE(batch.GetSubSection("Servers", TXTrue).SetStringValue("Local", "1,100").Succeeded());
    ASSERT_TRUE(loader.ParseConfiguration("REPOSITORY repository agent1").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded()) << loader.GetErrors()[0].str();
    TXRepositoryMsg msg(nullptr);
    msg.m_nCommand = TXMsg::kCmdNew;
    msg.m_nWord = 1;
    ASSERT_TRUE(TXBus::SendMessage(msg).Succeeded());
    repository = msg.GetRepository();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test sends it. It holds 8 bytes with no newline, the size ModeFourKeepsWritesAtOnce expects.
    std::ofstream(sandbox.Root() + "/doc.rep") << "document";
  }
  void TearDown() override {
    TXRepositoryMsg msg(nullptr);
    msg.m_nCommand = TXMsg::kCmdRelease;
    msg.SetResult(repository);
    EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
    loader.Stop();
    TXBus::ResetForTests();
  }
  // Opens the server document and receives the file; the answer's id.
  int32_t Receive(TXRepositoryConnection*) {
    int32_t handle = 0;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function returning int32_t.
    EXPECT_TRUE(repository->OpenServerDocument(1, handle).Succeeded());
    TXTransferAnswer answer;
    std::vector<int> seen;
    EXPECT_TRUE(repository
                    ->ReceiveFile(handle, 1, sandbox.Root() + "/doc.rep", 100, answer,
                                  [&seen](int percent) { seen.push_back(percent); })
                    .Succeeded());
    // Progress must start at 0, end at 100 and not go back; repeated values pass.
    EXPECT_TRUE(!seen.empty() && seen.front() == 0 && seen.back() == 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(repository->CloseServerDocument(handle).Succeeded());
    // 0 matches no id the tests expect, so an empty answer fails the caller's check.
    return answer.ids.empty() ? 0 : answer.ids[0];
  }
  bool Spooled(int32_t id) const {
    return std::filesystem::exists(sandbox.Root() + "/batch/spool/" + std::to_string(id) + ".rep");
  }

  // Declared before the loader, so it is destroyed after it.
  TXDataSandbox sandbox;
  TXModuleLoader loader;
  TXRepository* repository = nullptr;
};

// A received file stays only when the transaction after it commits; a
// failed transaction, or a connection closed without one, removes it.
TEST_F(LocalRepositoryTest, ReceivedFilesLiveOnlyWithTheirCommit) {
  TXRepositoryConnection* c = nullptr;
  ASSERT_TRUE(repository->OpenConnection(c).Succeeded());
  ASSERT_TRUE(c->IsConnected());
  int32_t id = Receive(c);
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(Spooled(1));
  ASSERT_TRUE(c->StartTransaction("MASTER", 0).Succeeded());
  // Ending with a failure is itself expected to succeed: the status asks for the rollback.
  EXPECT_TRUE(c->EndTransaction(TXSuccess::Failure()).Succeeded());  // rolled back
  EXPECT_FALSE(Spooled(1));

  id = Receive(c);
  EXPECT_EQ(id, 1);  // nothing of the first one is left
  ASSERT_TRUE(c->StartTransaction("MASTER", 0).Succeeded());
  int32_t job = 0;
  ASSERT_TRUE(c->ReserveIds("BATCH", 1, job).Succeeded());
  // Job ids count apart from document ids: both are 1 here.
  EXPECT_EQ(job, 1);
  ASSERT_TRUE(c->EndTransaction(TXSuccess::Success()).Succeeded());
  EXPECT_TRUE(Spooled(1));

  // No transaction follows this file, so the close below drops document 2 and keeps the committed
  // document 1.
  EXPECT_EQ(Receive(c), 2);
  EXPECT_TRUE(repository->CloseConnection(c).Succeeded());
  EXPECT_FALSE(Spooled(2));
  EXPECT_TRUE(Spooled(1));

  // Reservations continue after a reopen.
  ASSERT_TRUE(repository->OpenConnection(c).Succeeded());
  ASSERT_TRUE(c->StartTransaction("MASTER", 0).Succeeded());
  ASSERT_TRUE(c->ReserveIds("BATCH", 1, job).Succeeded());
  EXPECT_EQ(job, 2);
  EXPECT_TRUE(c->EndTransaction(TXSuccess::Success()).Succeeded());
  EXPECT_TRUE(repository->CloseConnection(c).Succeeded());
}

// Mode 4 keeps each write at once: a file received in it stays without a
// commit, and the spool holds nothing half-copied.
TEST_F(LocalRepositoryTest, ModeFourKeepsWritesAtOnce) {
  TXRepositoryConnection* c = nullptr;
  ASSERT_TRUE(repository->OpenConnection(c).Succeeded());
  ASSERT_TRUE(c->StartTransaction("MASTER", 4).Succeeded());
  EXPECT_EQ(Receive(c), 1);
  EXPECT_TRUE(repository->CloseConnection(c).Succeeded());
  EXPECT_TRUE(Spooled(1));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(sandbox.Root() + "/batch/spool")) {
    // A leftover temporary file would show as a second entry or another first character.
    EXPECT_EQ(e.path().filename().string()[0], '1');
    ++files;
  }
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(repository->OpenConnection(c).Succeeded());
  std::vector<TXServerDocumentRow> rows;
  ASSERT_TRUE(c->ReadDocuments({1, 5}, rows).Succeeded());
  ASSERT_EQ(rows.size(), 1u);  // 5 is not a document of the server
  EXPECT_EQ(rows[0].present, 1);
  EXPECT_EQ(rows[0].size, 8);
  EXPECT_TRUE(repository->CloseConnection(c).Succeeded());
}

TEST_F(LocalRepositoryTest, PathsOutsideTheDataRootAreRefused) {
  TXRegisterySection batch = TXCfg_GetRootSection().GetSubSection("BatchServer");
  // An absolute path, a direct climb, and a climb hidden behind a folder: a/../../x.db comes down
  // to ../x.db.
  for (const char* db : {"/tmp/x.db", "../x.db", "a/../../x.db"}) {
    ASSERT_TRUE(batch.SetStringValue("Database", db).Succeeded());
    TXRepositoryConnection* c = nullptr;
    EXPECT_TRUE(repository->OpenConnection(c).Failed()) << db;
    EXPECT_EQ(c, nullptr);
  }
  int32_t handle = 0;
  EXPECT_TRUE(repository->OpenServerDocument(1, handle).Failed());  // no connection
}

}  // namespace
