/*
 * Checks the general data manager from sources to frames: text files and SQLite tables become
 * typed columns and dictionary variables, failed refreshes keep earlier results, and a saved
 * manager reloads its results although the sources have changed. The fixture gives a fixed clock,
 * a sandbox folder and helpers that add providers; the tests then refresh and read values back
 * through the dictionary and the result store. Engine commands are tested for creation, loading
 * and release, with truncated data too. The last test runs compiled formulas as columns of a
 * provider's frame.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "dataforge/frame.h"
#include "dataforge/column.h"
#include "gdm/data_paths.h"
#include "gdm/gdm_engine.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/settings_store.h"
#include "storecon/storage_container.h"
#include "data_sandbox.h"

namespace fs = std::filesystem;

namespace {

class GdmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first number is a midnight and 3661 is 1 h 1 min 1 s after it, so tests can expect
    // exactly 3661 as the execution time.
    TXGeneralDataManager::SetClockForTests([] { return int64_t{1766275200} + 3661; });  // 2025-12-21 01:01:01
  }
  void Write(const std::string& name, const std::string& text) { sandbox.Write(name, text); }
  TXDataProvider* AddFile(TXGeneralDataManager& gdm, const char* path) {
    auto p = std::make_unique<TXTextFileProvider>();
    p->SetPath(path);
    // The manager takes ownership; the returned pointer lets a test change the provider afterwards
    // and must not be deleted.
    return gdm.AddProvider(std::move(p));
  }
  // The value of a variable's column in its provider frame.
  TXTypedValue Cell(TXGeneralDataManager& gdm, const char* variable, int64_t row) {
    // Goes the way a reader of the data does: name to variable, variable to frame name and column
    // name, then the cell.
    TXVariableDictionnary* d = gdm.GetDictionaryHolder()->GetDictionary();
    TXVariable v = d->FindByName(variable);
    TXFrame* f = gdm.GetStore()->FindFrame(d->GetProviderFrameName(v));
    // The two error values differ, 99 for a missing frame and 98 for a missing column, so a failed
    // expectation shows which lookup went wrong.
    if (!f) return TXTypedValue::FromError(99);
    TXColumn* c = f->FindColumn(d->GetColumnName(v, 0));
    return c ? c->GetValue(row) : TXTypedValue::FromError(98);
  }
  // Creates three rows, two for France and one for Spain, and registers the file as the connection
  // "Sales". An ASSERT that fails here returns from this helper only, not from the test that
  // called it.
  void MakeDatabase(const char* file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/" + file).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE sales(country TEXT, amount REAL, day TEXT);"
                           "INSERT INTO sales VALUES('France', 10.5, '2026-01-02'), ('Spain', 3, '2026-01-03'),"
                           "('France', 1, '2026-02-01');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Sales", file).Succeeded());
  }
  TXDataProvider* AddSql(TXGeneralDataManager& gdm, const char* sql, std::vector<TXString> answers = {}) {
    auto p = std::make_unique<TXSqlProvider>();
    p->SetConnection("Sales");
    p->SetSql(sql);
    // One prompt is made per answer, "Prompt 1" onwards. The loop must come before the move below,
    // which takes the answers away.
    for (size_t i = 0; i < answers.size(); ++i) p->GetPrompts().push_back(TXString::Formatted("Prompt %u", i + 1));
    p->GetAnswers() = std::move(answers);
    return gdm.AddProvider(std::move(p));
  }

  // `sandbox` must stay declared before `root`: members are initialised in declaration order, and
  // `root` is bound to what the sandbox returns.
  TXDataSandbox sandbox;
  const std::string& root = sandbox.Root();
};

TEST_F(GdmTest, TextFileBecomesAFrameAndVariables) {
  // The byte order mark is a separate literal because the C of "Country" is a hexadecimal digit
  // and would be read as part of the last escape. The text also has CRLF line ends and an empty
  // amount for Spain.
  Write("sales.txt", "\xEF\xBB\xBF" "Country\tAmount\tDay\r\nFrance\t10.5\t2026-01-02\r\nSpain\t\t2026-01-03\r\n");
  TXGeneralDataManager gdm;
  TXDataProvider* dp = AddFile(gdm, "sales.txt");
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded()) << gdm.GetLastError().c_str();
  EXPECT_TRUE(changed);
  EXPECT_EQ(dp->GetName(), "Query 1");
  EXPECT_EQ(dp->GetFrameName(), "DP1");
  EXPECT_EQ(dp->GetRowCount(), 2u);
  EXPECT_EQ(dp->GetLastExecutionDate(), TXMakeDateNumber(2025, 12, 21));
  EXPECT_EQ(dp->GetLastExecutionTime(), 3661);
  TXVariableDictionnary* d = gdm.GetDictionaryHolder()->GetDictionary();
  struct Expect {
    const char* name;
    int32_t role, type;
  } vars[] = {{"Country", kTXRoleDimension, kTXDataText},
              {"Amount", kTXRoleMeasure, kTXDataNumber},
              {"Day", kTXRoleDimension, kTXDataDate}};
  // No types are declared, so they are inferred from the values; the number column becomes a
  // measure, the text and date columns dimensions.
  for (const Expect& e : vars) {
    const TXVariableEntry* entry = d->GetEntry(d->FindByName(e.name));
    ASSERT_NE(entry, nullptr) << e.name;
    EXPECT_EQ(entry->GetType(), e.role) << e.name;
    EXPECT_EQ(entry->GetDataType(), e.type) << e.name;
  }
  EXPECT_EQ(Cell(gdm, "Country", 1).GetString(), "Spain");
  EXPECT_EQ(Cell(gdm, "Amount", 0).ToDouble(), 10.5);
  // The empty field stays an empty value and does not turn the Amount column into text.
  EXPECT_TRUE(Cell(gdm, "Amount", 1).IsEmpty());
  EXPECT_EQ(Cell(gdm, "Day", 0).GetDateNumber(), TXMakeDateNumber(2026, 1, 2));
  EXPECT_EQ(gdm.GetDataManager()->GetDictionary(), d);
}

TEST_F(GdmTest, RefreshFromAChangedFileUpdatesTheFrameAndOutdatesDerivedFrames) {
  Write("s.txt", "Country\tAmount\nFrance\t1\nSpain\t2\n");
  TXGeneralDataManager gdm;
  AddFile(gdm, "s.txt");
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  TXVariableDictionnary* d = gdm.GetDictionaryHolder()->GetDictionary();
  TXVariable amount = d->FindByName("Amount");
  uint32_t version = d->GetDataVersion();

  // A second frame is built from DP1 so that the test can see whether new source data makes it out
  // of date.
  TXFrame* sorted = gdm.GetStore()->CreateFrame(TXFrameRequest("S"));
  TXString col = d->GetColumnName(amount, 0);
  TXFrame* dp1 = gdm.GetStore()->FindFrame("DP1");
  // R is a calculated column added to the provider's own frame. The sort below uses it, and the
  // last check expects it to survive a refresh that removes a source column.
  EXPECT_TRUE(dp1->CreateColumn(TXColumnRequest("R", 1, 0, 0, 1, 0))->GetFormula()->SetText("PUSH_CURRENT_INDEX()").Succeeded());
  ASSERT_TRUE(sorted->CreateScriptColumn("s")
                  ->SetText(std::string(TXString::Formatted("SORT(DP1,DP1/R,'D',DP1/%b)", col)))
                  .Succeeded());
  ASSERT_TRUE(sorted->Compute().Succeeded()) << sorted->GetLastError().c_str();
  EXPECT_TRUE(sorted->UpToDate());

  Write("s.txt", "Country\tAmount\nFrance\t7\nSpain\t2\nItaly\t5\n");
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  // Comparing the variable itself, not just its name, shows that the refresh reuses it; whatever
  // refers to the variable then stays valid.
  EXPECT_EQ(d->FindByName("Amount"), amount);  // same variable, new values
  EXPECT_EQ(Cell(gdm, "Amount", 0).ToDouble(), 7.0);
  EXPECT_EQ(Cell(gdm, "Country", 2).GetString(), "Italy");
  EXPECT_GT(d->GetDataVersion(), version);
  // The refresh marks the sorted frame out of date but does not recompute it; the row for Italy
  // appears after the explicit Compute.
  EXPECT_FALSE(sorted->UpToDate());
  ASSERT_TRUE(sorted->Compute().Succeeded()) << sorted->GetLastError().c_str();
  EXPECT_EQ(sorted->GetRowCount(), 3);

  // A column the source no longer gives: its variable is no longer valid,
  // its column goes, the calculator's own column stays.
  TXVariable country = d->FindByName("Country");
  Write("s.txt", "Amount\n3\n");
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  // The entry is still found after its column has gone, only marked as not valid, so the variable
  // must be looked up before the file loses the column.
  EXPECT_FALSE(d->GetEntry(country)->m_valid);
  EXPECT_EQ(dp1->FindColumn(std::string_view(d->GetColumnName(country, 0))), nullptr);
  EXPECT_NE(dp1->FindColumn("R"), nullptr);
}

TEST_F(GdmTest, FailedRefreshesKeepThePreviousResultsAndSayWhy) {
  Write("s.txt", "Country\tAmount\nFrance\t1\n");
  TXGeneralDataManager gdm;
  TXDataProvider* dp = AddFile(gdm, "s.txt");
  // With declared types, "many" is an error in the number column. Inference would instead make the
  // whole column text and the first case would succeed.
  dp->GetDeclaredTypes() = {1, 2};
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  struct Case {
    const char* what;
    const char* fileText;  // null: remove the file
    const char* path;
    const char* error;
  } cases[] = {
      {"wrong column type", "Country\tAmount\nFrance\tmany\n", "s.txt",
       "Query 1: \"s.txt\" line 2: \"many\" in column \"Amount\" is not a number"},
      {"field count", "Country\tAmount\nFrance\n", "s.txt", "Query 1: \"s.txt\" line 2 has 1 fields, expected 2"},
      {"missing file", nullptr, "s.txt", "Query 1: cannot open \"s.txt\""},
      {"escaping path", "x", "../s.txt", "Query 1: \"../s.txt\" is not a path inside the data folder"},
      {"absolute path", "x", "/etc/passwd", "Query 1: \"/etc/passwd\" is not a path inside the data folder"},
  };
  // The cases share one provider and run in order. Each must leave the single row of the first
  // refresh in place, so a result lost in one case would also show in the ones after it.
  for (const Case& c : cases) {
    if (c.fileText)
      Write("s.txt", c.fileText);
    else
      fs::remove(root + "/s.txt");
    // For the last two cases the file s.txt exists again with the text "x", but the provider's
    // path does not lead to it.
    dp->SetPath(c.path);
    EXPECT_FALSE(gdm.Refresh(changed).Succeeded()) << c.what;
    EXPECT_FALSE(changed) << c.what;
    EXPECT_EQ(gdm.GetLastError(), c.error) << c.what;
    EXPECT_EQ(dp->GetRowCount(), 1u) << c.what;
    EXPECT_EQ(Cell(gdm, "Amount", 0).ToDouble(), 1.0) << c.what;
  }
  std::vector<TXString> log = TXGeneralDataManager::GetCallLog();
  ASSERT_FALSE(log.empty());
  // The last entry comes from the last case. The log names the frame, DP1, where the manager's
  // error message names the provider, "Query 1".
  EXPECT_EQ(log.back(), "refresh-failed DP1 \"/etc/passwd\" is not a path inside the data folder");
}

TEST_F(GdmTest, SqlProviderReadsSqliteAndBindsAnswersAsValues) {
  MakeDatabase("sales.db");
  TXGeneralDataManager gdm;
  TXDataProvider* all = AddSql(gdm, "SELECT country, amount, day FROM sales ORDER BY rowid");
  // The answer is bound to the question mark and matches the two France rows.
  TXDataProvider* one = AddSql(gdm, "SELECT country, amount FROM sales WHERE country = ?", {"France"});
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded()) << gdm.GetLastError().c_str();
  EXPECT_EQ(all->GetRowCount(), 3u);
  EXPECT_EQ(one->GetRowCount(), 2u);
  TXVariableDictionnary* d = gdm.GetDictionaryHolder()->GetDictionary();
  // SQLite has no date type and the table declares `day` as TEXT; the provider still has to
  // deliver it as a date.
  EXPECT_EQ(d->GetEntry(d->FindByName("day"))->GetDataType(), kTXDataDate);
  EXPECT_EQ(d->GetEntry(d->FindByName("amount"))->GetType(), kTXRoleMeasure);
  // The second provider's columns are distinct variables.
  EXPECT_NE(d->FindByName("country (Query 2)"), 0u);
  // Both queries return a column called country, so the second gets its provider's name as a
  // suffix instead of sharing the first one's variable.
  EXPECT_EQ(Cell(gdm, "country (Query 2)", 1).GetString(), "France");

  // Answers with quotes and ';' are values: no row matches, nothing runs.
  for (const char* hostile : {"France' OR '1'='1", "x'; DROP TABLE sales; --", "\"; DELETE FROM sales"}) {
    one->GetAnswers() = {hostile};
    // The refresh must succeed with no rows: the whole answer is compared with country as one
    // text, quotes and semicolons included.
    ASSERT_TRUE(gdm.RefreshProvider(one, changed).Succeeded()) << hostile;
    EXPECT_EQ(one->GetRowCount(), 0u) << hostile;
  }
  // Reading the table again shows that it still exists and has its three rows.
  ASSERT_TRUE(gdm.RefreshProvider(all, changed).Succeeded());
  EXPECT_EQ(all->GetRowCount(), 3u);

  // Refresh from a changed database.
  sqlite3* db = nullptr;
  sqlite3_open((root + "/sales.db").c_str(), &db);
  sqlite3_exec(db, "INSERT INTO sales VALUES('Italy', 4, '2026-03-01')", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_TRUE(gdm.RefreshProvider(all, changed).Succeeded());
  // The query orders by rowid, so the row inserted last is at index 3.
  EXPECT_EQ(Cell(gdm, "country", 3).GetString(), "Italy");
}

TEST_F(GdmTest, SqlErrorsKeepThePreviousResults) {
  MakeDatabase("sales.db");
  TXGeneralDataManager gdm;
  TXDataProvider* dp = AddSql(gdm, "SELECT country FROM sales");
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  // Each case gives a statement or a connection that must fail, with the full message expected.
  // Some come from SQLite's own wording, such as the syntax error; others from the provider's
  // checks, such as the number of answers against the number of parameters.
  struct Case {
    const char* sql;
    const char* connection;
    const char* error;
  } cases[] = {
      {"SELEC country FROM sales", "Sales", "Query 1: bad SQL: near \"SELEC\": syntax error"},
      {"DELETE FROM sales", "Sales", "Query 1: bad SQL: not authorized"},
      {"SELECT 1; DELETE FROM sales", "Sales", "Query 1: bad SQL: only one statement may run"},
      {"SELECT country FROM sales WHERE country = ?", "Sales", "Query 1: the SQL has 1 parameters, the provider has 0 answers"},
      {"SELECT x'00'", "Sales", "Query 1: column \"x'00'\" holds binary data, which a provider cannot read"},
      {"ATTACH DATABASE 'other.db' AS o", "Sales", "Query 1: bad SQL: not authorized"},
      {"PRAGMA table_info(sales)", "Sales", "Query 1: bad SQL: not authorized"},
      {"SELECT country FROM sales", "Nowhere", "Query 1: unknown connection \"Nowhere\""},
  };
  for (const Case& c : cases) {
    dp->SetSql(c.sql);
    dp->SetConnection(c.connection);
    EXPECT_FALSE(gdm.Refresh(changed).Succeeded()) << c.sql;
    EXPECT_EQ(gdm.GetLastError(), c.error) << c.sql;
    // The three rows are those of the first refresh; a case that replaced or cleared them would
    // fail here.
    EXPECT_EQ(dp->GetRowCount(), 3u) << c.sql;
  }
  // A database that does not exist is not created.
  EXPECT_TRUE(TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Gone", "gone.db").Succeeded());
  dp->SetConnection("Gone");
  dp->SetSql("SELECT 1");
  EXPECT_FALSE(gdm.Refresh(changed).Succeeded());
  // By default SQLite creates a missing database when it is opened, so the absence of the file is
  // checked as well as the failure.
  EXPECT_FALSE(fs::exists(root + "/gone.db"));
  // The table still has its rows.
  dp->SetConnection("Sales");
  dp->SetSql("SELECT country FROM sales");
  // The same provider works again once its definition is right: earlier failures leave nothing
  // behind that blocks a refresh.
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  EXPECT_EQ(dp->GetRowCount(), 3u);
}

TEST_F(GdmTest, SavedProvidersReloadWithTheSameResults) {
  Write("s.txt", "Country\tAmount\nFrance\t1\nSpain\t2\n");
  MakeDatabase("sales.db");
  // Declared outside the block because both containers use it: the first writes the document into
  // it, the second reads it back.
  TXMemoryStorageFile file;
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    TXStorage* st = c->OpenOrCreateSubStorage("GDM");
    TXGeneralDataManager* gdm = nullptr;
    ASSERT_TRUE(TXGdmEngine::Command(1, st, nullptr, gdm).Succeeded());
    AddFile(*gdm, "s.txt");
    // Of the amounts 10.5, 3 and 1, the first two are above 2, which gives the two rows expected
    // after the reload.
    AddSql(*gdm, "SELECT country, amount FROM sales WHERE amount > ?", {"2"});
    bool changed = false;
    ASSERT_TRUE(gdm->Refresh(changed).Succeeded()) << gdm->GetLastError().c_str();
    TXFormulaError err;
    // This variable comes from a formula and not from a provider, so finding it later shows that
    // the dictionary itself is stored.
    gdm->GetDictionaryHolder()->GetDictionary()->CreateFormulaVariable("=<Amount> * 2", "Twice", err);
    ASSERT_TRUE(gdm->SaveData().Succeeded());
    // The manager was given the storage pointer, so it is deleted before its storage is closed.
    // SaveData has to come first, as this command only deletes.
    ASSERT_TRUE(TXGdmEngine::Command(2, nullptr, nullptr, gdm).Succeeded());
    EXPECT_EQ(gdm, nullptr);
    EXPECT_TRUE(c->CloseSubStorage(st).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // The sources change: the reloaded document shows its stored results.
  Write("s.txt", "Country\tAmount\nItaly\t9\n");
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 2, 1));
  ASSERT_NE(c, nullptr);
  TXStorage* st = c->OpenSubStorage("GDM");
  TXGeneralDataManager* gdm = nullptr;
  ASSERT_TRUE(TXGdmEngine::Command(5, st, nullptr, gdm).Succeeded());
  ASSERT_EQ(gdm->GetProviderCount(), 2);
  // GetTypeCode returns a char pointer; the std::string makes this a comparison of text and not of
  // addresses.
  EXPECT_EQ(gdm->GetProvider(0)->GetTypeCode(), std::string("DPASCC"));
  EXPECT_EQ(gdm->GetProvider(1)->GetSql(), "SELECT country, amount FROM sales WHERE amount > ?");
  EXPECT_EQ(gdm->GetProvider(1)->GetAnswers(), (std::vector<TXString>{"2"}));
  EXPECT_EQ(gdm->GetProvider(1)->GetRowCount(), 2u);
  EXPECT_EQ(gdm->GetProvider(0)->GetLastExecutionTime(), 3661);
  // The file now holds only Italy, so Spain in the second row can come only from the stored
  // result.
  EXPECT_EQ(Cell(*gdm, "Country", 1).GetString(), "Spain");
  EXPECT_EQ(Cell(*gdm, "amount", 0).ToDouble(), 10.5);
  TXVariableDictionnary* d = gdm->GetDictionaryHolder()->GetDictionary();
  EXPECT_NE(d->FindByName("Twice"), 0u);
  // A refresh after the reload reuses the stored variables.
  TXVariable country = d->FindByName("Country");
  bool changed = false;
  // Only the text file provider is refreshed. Its Country variable must be the stored one, now
  // showing Italy from the changed file.
  ASSERT_TRUE(gdm->RefreshProvider(gdm->GetProvider(0), changed).Succeeded());
  EXPECT_EQ(d->FindByName("Country"), country);
  EXPECT_EQ(Cell(*gdm, "Country", 0).GetString(), "Italy");
  EXPECT_TRUE(TXGdmEngine::Command(2, nullptr, nullptr, gdm).Succeeded());
  EXPECT_TRUE(c->CloseSubStorage(st).Succeeded());
}

TEST_F(GdmTest, EngineCommandsAndDamagedData) {
  TXGeneralDataManager* gdm = nullptr;
  // The three refusals are a missing storage, an unknown command and a release of an empty slot;
  // `gdm` is null throughout.
  EXPECT_FALSE(TXGdmEngine::Command(1, nullptr, nullptr, gdm).Succeeded());
  EXPECT_FALSE(TXGdmEngine::Command(7, nullptr, nullptr, gdm).Succeeded());
  EXPECT_FALSE(TXGdmEngine::Command(2, nullptr, nullptr, gdm).Succeeded());

  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  TXStorage* st = c->OpenOrCreateSubStorage("GDM");
  // No stream yet: a stored document without data.
  ASSERT_TRUE(TXGdmEngine::Command(5, st, nullptr, gdm).Succeeded());
  EXPECT_EQ(gdm->GetProviderCount(), 0);
  Write("s.txt", "A\tB\nx\t1\n");
  AddFile(*gdm, "s.txt");
  bool changed = false;
  EXPECT_TRUE(gdm->Refresh(changed).Succeeded());
  ASSERT_TRUE(gdm->SaveData().Succeeded());
  // The release also sets `gdm` back to null, which the loop below relies on when it checks that
  // failed loads leave the slot alone.
  EXPECT_TRUE(TXGdmEngine::Command(2, nullptr, nullptr, gdm).Succeeded());

  // Read back the stream, damage it in several ways, and load each.
  TXStorageStream* s = st->OpenStream("GDMData");
  // The complete stream is kept in memory because the loop overwrites the stored one on every
  // pass.
  std::vector<uint8_t> bytes(s->GetSize());
  s->GetInputStream()->Read(bytes.data(), bytes.size());
  EXPECT_TRUE(st->CloseStream(s).Succeeded());
  // Cuts the data at 1, 4, 7 and so on, always short of the full size. A load must notice the
  // missing end wherever it falls, whether in a count, a text or a value.
  for (size_t cut = 1; cut < bytes.size(); cut += 3) {
    TXStorageStream* w = st->OpenStream("GDMData");
    TXVirtualOutputStream* out = w->GetOutputStream();
    out->Write(bytes.data(), cut);
    w->ReleaseOutputStream(out);
    EXPECT_TRUE(st->CloseStream(w).Succeeded());
    EXPECT_FALSE(TXGdmEngine::Command(5, st, nullptr, gdm).Succeeded()) << cut;
    // The slot is filled only after a successful load, so a failed one leaves no half-loaded
    // manager that the test would have to release.
    EXPECT_EQ(gdm, nullptr);
  }
  EXPECT_TRUE(c->CloseSubStorage(st).Succeeded());
}

}  // namespace

namespace {

// A compiled row formula, its placeholders replaced as the calculator does,
// runs as a calculated column of the provider frame.
TEST_F(GdmTest, CompiledFormulasRunOnProviderFrames) {
  // The rows are chosen for the formulas: Spain has no amount, which tests empty operands, and the
  // third country has a quote inside its name, which tests that values are not mixed with script
  // text.
  Write("s.txt", "Country\tAmount\nFrance\t1.5\nSpain\t\nIt\"aly\t4\n");
  TXGeneralDataManager gdm;
  AddFile(gdm, "s.txt");
  bool changed = false;
  ASSERT_TRUE(gdm.Refresh(changed).Succeeded());
  TXVariableDictionnary* d = gdm.GetDictionaryHolder()->GetDictionary();
  TXFrame* dp1 = gdm.GetStore()->FindFrame("DP1");
  TXFrame* constants = gdm.GetStore()->CreateFrame(TXFrameRequest("K"));

  // `values` lists the expected result per row. For the first formula, 1.5 gives 1.5 * 2 + 1 = 4,
  // the empty amount gives an empty value, and 4 gives 9. Comparisons give 1 or 0, and an empty
  // amount makes the whole result empty, even behind an And whose other side is false.
  struct Case {
    const char* formula;
    std::vector<TXTypedValue> values;
  } cases[] = {
      {"=<Amount> * 2 + 1", {TXTypedValue::FromDouble(4), TXTypedValue(), TXTypedValue::FromDouble(9)}},
      {"=<Country> & \" \"\"x\"\"\"",
       {TXTypedValue::FromString("France \"x\""), TXTypedValue::FromString("Spain \"x\""),
        TXTypedValue::FromString("It\"aly \"x\"")}},
      {"=If <Amount> >= 2 Then \"big\" Else \"small\"",
       {TXTypedValue::FromString("small"), TXTypedValue(), TXTypedValue::FromString("big")}},
      {"=Not (<Country> = \"Spain\") And <Amount> < 3",
       {TXTypedValue::FromLong(1), TXTypedValue(), TXTypedValue::FromLong(0)}},
  };
  int n = 0;
  for (const Case& c : cases) {
    TXFormulaError err;
    TXVariable v = d->CreateFormulaVariable(c.formula, TXString::Formatted("F%d", ++n), err);
    ASSERT_NE(v, 0u) << c.formula << ": " << err.m_message.c_str();
    const TXExpressionNode* tree = d->GetEntry(v)->GetExpression();
    TXString script = tree->Flatten();
    // The constants' column is named after the formula's variable, so the formulas can share frame
    // K without overwriting one another's constants.
    TXString constColumn = TXString("CONST") + d->GetColumnName(v, 0);
    TXColumn* k = constants->CreateColumn(TXColumnRequest(constColumn, kTXColumnTypeAnyValue, 2, 0, 1, 0));
    const auto& values = tree->GetConstants();
    // The frame only grows: a formula with fewer constants than an earlier one must not cut off
    // that one's rows.
    if (constants->GetRowCount() < static_cast<int64_t>(values.size())) {
      EXPECT_TRUE(constants->SetRowCount(values.size()).Succeeded());
    }
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_TRUE(k->SetValue(static_cast<int64_t>(i), values[i]).Succeeded());
      // Constant i is stored in row i, and its placeholder becomes a reference to that cell. The
      // closing $ belongs to the search text, so $CONST1$ does not match the start of $CONST10$.
      script.Replace(std::string_view(TXString::Formatted("$CONST%u$", static_cast<unsigned>(i))),
                     std::string_view(TXString::Formatted("K/%b[%u]", constColumn, static_cast<unsigned>(i))));
    }
    script.Replace("$LOCALFRAME$", "DP1");
    // Placeholders carry the number of the variable they stand for; each becomes the name of that
    // variable's column in DP1.
    for (TXVariable dep : d->GetEntry(v)->m_dependsOn)
      script.Replace(std::string_view(TXString::Formatted("$VARIABLE%u$", dep)),
                     std::string_view(d->GetColumnName(dep, 0)));
    TXColumn* col = dp1->CreateColumn(TXColumnRequest(d->GetColumnName(v, 0), kTXColumnTypeAnyValue, 0, 0, 1, 0));
    // By now all three kinds of placeholder have been replaced, so the script names real frames
    // and columns.
    ASSERT_TRUE(col->GetFormula()->SetText(std::string(script)).Succeeded()) << script.c_str();
    ASSERT_TRUE(dp1->RefreshCalculatedColumns().Succeeded()) << script.c_str() << ": " << dp1->GetLastError().c_str();
    for (size_t r = 0; r < c.values.size(); ++r) {
      TXTypedValue got = col->GetValue(static_cast<int64_t>(r));
      // Emptiness is checked apart from equality, so a failure tells a missing value from a wrong
      // one.
      EXPECT_EQ(got.GetKind() == kTXValueEmpty, c.values[r].IsEmpty()) << c.formula << " row " << r;
      EXPECT_TRUE(TXTypedValue::Equals(got, c.values[r]))
          << c.formula << " row " << r << ": " << got.GetText().c_str();
    }
  }
}

}  // namespace
