// Hostile sources and stored data: every one fails with a clear message,
// keeps the previous results and throws nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "data_sandbox.h"
#include "dataforge/frame.h"
#include "gdm/gdm_engine.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/registery_section.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own data root, a folder beside it and an empty manager. RefreshError turns
// one refresh into its message, so the tests compare that text and then count the rows the
// provider still holds.
class HostileDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three data rows below the header: the count of 3 by which later checks see that the previous
    // results survived.
    sandbox.Write("good.txt", "Country\tAmount\nFrance\t1\nSpain\t2\nItaly\t3\n");
    // A sibling whose path begins with the root's own path, so a check that only compared the
    // leading text would take it for a path inside.
    outside = sandbox.Root() + "-outside";
    fs::create_directories(outside);
  }
  void TearDown() override { fs::remove_all(outside); }

  TXDataProvider* AddFile(const char* path) {
    auto p = std::make_unique<TXTextFileProvider>();
    p->SetPath(path);
    return gdm.AddProvider(std::move(p));
  }
  // A database of three rows under the data root, named by the connection "Db".
  TXDataProvider* AddSql(const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((sandbox.Root() + "/sales.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(a TEXT, b REAL); INSERT INTO t VALUES('x', 1), ('y', 2), ('z', 3);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    Connect("sales.db");
    auto p = std::make_unique<TXSqlProvider>();
    p->SetConnection("Db");
    p->SetSql(sql);
    return gdm.AddProvider(std::move(p));
  }
  // Providers hold only the connection's name, so writing another file under "Db" redirects an
  // existing SQL provider at its next refresh. The function returns void because ASSERT_TRUE
  // leaves it with a bare return.
  static void Connect(const char* file) {
    ASSERT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Db", file).Succeeded());
  }
  // Refreshes once; answers the failure message ("" on success).
  TXString RefreshError(TXDataProvider* dp) {
    bool changed = false;
    return gdm.RefreshProvider(dp, changed).Succeeded() ? TXString() : gdm.GetLastError();
  }

  TXDataSandbox sandbox;
  std::string outside;
  TXGeneralDataManager gdm;
};

// One provider runs through all the cases: a good read, the case's path, then the error and the
// rows kept. The message names the path as the provider holds it, not where a link leads.
TEST_F(HostileDataTest, OnlyRegularFilesInsideTheDataRootAreRead) {
  std::ofstream(outside + "/secret.txt") << "Secret\nx\n";
  struct Case {
    const char* path;
    std::function<void(const std::string& root)> make;
    const char* error;  // null: read
  } cases[] = {
      {"passwd", [](const std::string& r) { fs::create_symlink("/etc/passwd", r + "/passwd"); },
       "\"passwd\" is not a path inside the data folder"},
      {"environ", [](const std::string& r) { fs::create_symlink("/proc/self/environ", r + "/environ"); },
       "\"environ\" is not a path inside the data folder"},
      {"zero", [](const std::string& r) { fs::create_symlink("/dev/zero", r + "/zero"); },
       "\"zero\" is not a path inside the data folder"},
      {"away/secret.txt", [this](const std::string& r) { fs::create_directory_symlink(outside, r + "/away"); },
       "\"away/secret.txt\" is not a path inside the data folder"},
      {"fifo.txt", [](const std::string& r) { ASSERT_EQ(mkfifo((r + "/fifo.txt").c_str(), 0600), 0); },
       "\"fifo.txt\" is not a regular file"},
      {"folder.txt", [](const std::string& r) { fs::create_directory(r + "/folder.txt"); },
       "\"folder.txt\" is not a regular file"},
      {"dangling.txt", [](const std::string& r) { fs::create_symlink(r + "/none", r + "/dangling.txt"); },
       "cannot open \"dangling.txt\""},
      {"huge.txt",
       [](const std::string& r) {
         std::ofstream(r + "/huge.txt") << "A\n1\n";
         // 3 << 29 is 1,610,612,736 bytes, above the default limit of 1,073,741,824.
         fs::resize_file(r + "/huge.txt", uint64_t{3} << 29);  // sparse 1.5 GiB
       },
       "\"huge.txt\" is larger than the 1 GiB limit"},
      // A link that stays inside the data root is followed.
      {"inner.txt", [](const std::string& r) { fs::create_symlink(r + "/good.txt", r + "/inner.txt"); }, nullptr},
  };
  TXDataProvider* dp = AddFile("good.txt");
  for (const Case& c : cases) {
    // Back to a readable source first: this puts three rows in place for the next failure to keep,
    // and shows that an earlier failure does not stick.
    dp->SetPath("good.txt");
    ASSERT_EQ(RefreshError(dp), "");
    c.make(sandbox.Root());
    dp->SetPath(c.path);
    EXPECT_EQ(RefreshError(dp), c.error ? TXString("Query 1: ") + c.error : TXString()) << c.path;
    EXPECT_EQ(dp->GetRowCount(), 3u) << c.path;
  }

  // The cap is settable.
  TXFetchLimits limits;
  // good.txt has 40 bytes (15 for the header line, then 9, 8 and 8), so a cap of 16 refuses it. A
  // cap this small is named in bytes, not GiB.
  limits.m_fileBytes = 16;
  gdm.SetFetchLimits(limits);
  dp->SetPath("good.txt");
  EXPECT_EQ(RefreshError(dp), "Query 1: \"good.txt\" is larger than the 16 bytes limit");

  // A connection is a data path too.
  TXDataProvider* sql = AddSql("SELECT a FROM t");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((outside + "/other.db").c_str(), &db), SQLITE_OK);
  sqlite3_close(db);
  // The link itself sits in the root and only its target is outside; the refusal comes when the
  // connection is resolved, before SQLite opens anything.
  fs::create_symlink(outside + "/other.db", sandbox.Root() + "/other.db");
  Connect("other.db");
  EXPECT_EQ(RefreshError(sql), "Query 2: \"other.db\" is not a path inside the data folder");
}

TEST_F(HostileDataTest, QueriesStopAtTheirLimitsAndKeepThePreviousResults) {
  TXDataProvider* dp = AddSql("SELECT a, b FROM t");
  ASSERT_EQ(RefreshError(dp), "");
  // The recursion has no end and count(*) gives its row only after it, so no row ever arrives to
  // be counted: only time or a cancel can stop this one.
  const char* endless = "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r";
  const char* rows = "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r LIMIT 20000) SELECT x FROM r";
  struct Case {
    const char* sql;
    std::function<void(TXFetchLimits&)> limit;
    const char* error;
  } cases[] = {
      {endless, [](TXFetchLimits& l) { l.m_sqlSeconds = 0.2; }, "the query ran longer than its limit of 0.2 seconds"},
      {"SELECT length(replace(hex(zeroblob(20000000)), '0', 'ab'))",
       [](TXFetchLimits& l) { l.m_sqlHeapBytes = 8 << 20; }, "the query needs more memory than its limit of 8 MiB"},
      {rows, [](TXFetchLimits& l) { l.m_rows = 100; }, "the query gives more rows than a provider keeps"},
      // Wide: every row is small, the result is not.
      {"WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r LIMIT 20000)"
       " SELECT x, x AS y, x AS z, printf('%0100d', x) AS w FROM r",
       [](TXFetchLimits& l) { l.m_resultBytes = 1 << 20; }, "the query gives more data than a provider keeps"},
  };
  // How the sizes work out: hex of 20,000,000 zero bytes is 40,000,000 characters, doubled to
  // 80,000,000 by the replace, against a heap of 8,388,608 bytes. The wide query's w alone is 100
  // bytes a row, so 1,048,576 bytes are passed within 10,486 of its 20000 rows.
  for (const Case& c : cases) {
    // Starts from the defaults each time, so a single limit is tight and the message can be traced
    // to it.
    TXFetchLimits limits;
    c.limit(limits);
    gdm.SetFetchLimits(limits);
    dp->SetSql(c.sql);
    EXPECT_EQ(RefreshError(dp), TXString("Query 1: ") + c.error) << c.sql;
    EXPECT_EQ(dp->GetRowCount(), 3u) << c.sql;
  }
  // The heap limit was the query's only.
  gdm.SetFetchLimits(TXFetchLimits());
  dp->SetSql(rows);
  EXPECT_EQ(RefreshError(dp), "");
  EXPECT_EQ(dp->GetRowCount(), 20000u);

  // Cancelled from another thread while it runs (the refresh clears an
  // earlier cancel, so it is raised until the refresh returns).
  dp->SetSql(endless);
  std::atomic<bool> done{false};
  std::thread canceller([&] {
    while (!done) {
      gdm.CancelRefresh();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // The error is kept and checked after the join, so the test cannot end while the thread still
  // uses gdm and done.
  TXString error = RefreshError(dp);
  done = true;
  canceller.join();
  EXPECT_EQ(error, "Query 1: the refresh was cancelled");
  EXPECT_EQ(dp->GetRowCount(), 20000u);
}

// A source that throws (memory exhaustion) is a failed refresh.
TEST_F(HostileDataTest, NoExceptionLeavesAProvider) {
  // Throws before it sets any error text, so the message expected here has to come from the code
  // that catches the exception.
  struct Throwing final : TXDataProvider {
    const char* GetTypeCode() const override { return "DPASCC"; }
    TXSuccess DoFetch(TXProviderResult&, TXString&, const TXFetchLimits&) const override { throw std::bad_alloc(); }
  };
  TXDataProvider* dp = gdm.AddProvider(std::make_unique<Throwing>());
  EXPECT_EQ(RefreshError(dp), "Query 1: there is not enough memory to read the source");
}

// Frame names come back from a document only when they are names of the
// engine's scripts, once each.
TEST_F(HostileDataTest, StoredFrameNamesOutsideTheNameRuleAreRefused) {
  struct Case {
    const char* what;
    // Changes the manager before it is saved, so the stored stream holds the bad name and the load
    // has to refuse it.
    std::function<void(TXGeneralDataManager&)> damage;
    bool loads;
  } cases[] = {
      {"as made", [](TXGeneralDataManager&) {}, true},
      {"escaped bytes", [](TXGeneralDataManager& g) { g.GetProvider(0)->SetFrameName("Where_V5-a%20b"); }, true},
      {"a quote", [](TXGeneralDataManager& g) { g.GetProvider(0)->SetFrameName("DP\"1"); }, false},
      {"script text", [](TXGeneralDataManager& g) { g.GetProvider(0)->SetFrameName("DP1),X("); }, false},
      {"a blank", [](TXGeneralDataManager& g) { g.GetProvider(0)->SetFrameName("DP 1"); }, false},
      {"a digit first", [](TXGeneralDataManager& g) { g.GetProvider(0)->SetFrameName("1DP"); }, false},
      {"shared", [](TXGeneralDataManager& g) { g.GetProvider(1)->SetFrameName("DP1"); }, false},
      {"in the dictionary",
       [](TXGeneralDataManager& g) {
         // Both providers keep good frame names here; the refused name is in a variable's text
         // "DP1/x", whose slash appears in none of the accepted cases.
         g.GetDictionaryHolder()->GetDictionary()->AddProviderVariable("x", kTXRoleDimension, kTXDataText, "DP1/x");
       },
       false},
  };
  for (const Case& c : cases) {
    TXMemoryStorageFile file;
    std::unique_ptr<TXStorageContainer> container(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    TXStorage* st = container->OpenOrCreateSubStorage("GDM");
    {
      TXGeneralDataManager g;
      g.SetStorage(st);
      // Two providers, DP1 and DP2, so that the "shared" case has a second one to rename to DP1.
      for (const char* path : {"good.txt", "good.txt"}) {
        auto p = std::make_unique<TXTextFileProvider>();
        p->SetPath(path);
        g.AddProvider(std::move(p));
      }
      c.damage(g);
      // Saving does not judge these names: it succeeds for the bad ones too, and the refusal is
      // left to the load.
      ASSERT_TRUE(g.SaveData().Succeeded()) << c.what;
    }
    TXGeneralDataManager* loaded = nullptr;
    EXPECT_EQ(TXGdmEngine::Command(5, st, nullptr, loaded).Succeeded(), c.loads) << c.what;
    if (loaded) {
      EXPECT_TRUE(TXGdmEngine::Command(2, nullptr, nullptr, loaded).Succeeded());
    }
    EXPECT_TRUE(container->CloseSubStorage(st).Succeeded());
  }
}

// A frame name that a stored document took ahead of its next number is
// never given to a new provider.
TEST_F(HostileDataTest, NewProvidersNeverShareAFrame) {
  // The numbers: DP1 and DP2 are given, and DP2 becomes DP3. The next number is 3, which is taken,
  // so the third provider gets DP4 and the fourth DP5; the freed DP2 is not given again.
  AddFile("good.txt");
  AddFile("good.txt")->SetFrameName("DP3");
  TXDataProvider* third = AddFile("good.txt");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetFrameName(), "DP4");
  EXPECT_EQ(AddFile("good.txt")->GetFrameName(), "DP5");
}

// Many columns: a refresh, a save and a reopen stay linear (hash lookups);
// twenty thousand columns take a moment, not minutes.
TEST_F(HostileDataTest, TwentyThousandColumns) {
  std::string header, renamed, row;
  for (int c = 0; c < 20000; ++c) {
    header += (c ? "\tC" : "C") + std::to_string(c);
    renamed += (c ? "\tR" : "R") + std::to_string(c);
    row += (c ? "\t" : "") + std::to_string(c);
  }
  sandbox.Write("wide.txt", header + "\n" + row + "\n");
  sandbox.Write("twice.txt", header + "\tC7\n" + row + "\t7\n");
  TXDataProvider* twice = AddFile("twice.txt");
  EXPECT_EQ(RefreshError(twice), "Query 1: \"twice.txt\": column \"C7\" is named twice");

  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> container(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  TXStorage* st = container->OpenOrCreateSubStorage("GDM");
  {
    TXGeneralDataManager g;
    g.SetStorage(st);
    auto p = std::make_unique<TXTextFileProvider>();
    p->SetPath("wide.txt");
    TXDataProvider* dp = g.AddProvider(std::move(p));
    bool changed = false;
    ASSERT_TRUE(g.RefreshProvider(dp, changed).Succeeded()) << g.GetLastError().c_str();
    // Every column replaced: all the old ones go at once.
    sandbox.Write("wide.txt", renamed + "\n" + row + "\n");
    ASSERT_TRUE(g.RefreshProvider(dp, changed).Succeeded());
    ASSERT_TRUE(g.SaveData().Succeeded());
  }
  TXGeneralDataManager* loaded = nullptr;
  ASSERT_TRUE(TXGdmEngine::Command(5, st, nullptr, loaded).Succeeded());
  TXVariableDictionnary* d = loaded->GetDictionaryHolder()->GetDictionary();
  // 20000 C and 20000 R variables: a column that vanished keeps its entry, marked not valid, so
  // the count doubles.
  EXPECT_EQ(d->GetVariables().size(), 40000u);  // the old ones no longer valid
  EXPECT_FALSE(d->GetEntry(d->FindByName("C7"))->m_valid);
  TXFrame* frame = loaded->GetStore()->FindFrame("DP1");
  EXPECT_EQ(frame->GetColumnCount(), 20000);
  // C7 still has a column name in the dictionary, but the frame no longer has that column; R7 is
  // in both.
  EXPECT_EQ(frame->FindColumn(std::string_view(d->GetColumnName(d->FindByName("C7"), 0))), nullptr);
  EXPECT_NE(frame->FindColumn(std::string_view(d->GetColumnName(d->FindByName("R7"), 0))), nullptr);
  EXPECT_TRUE(TXGdmEngine::Command(2, nullptr, nullptr, loaded).Succeeded());
  EXPECT_TRUE(container->CloseSubStorage(st).Succeeded());
}

}  // namespace
