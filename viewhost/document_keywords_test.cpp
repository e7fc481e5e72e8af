// The document keywords of formulas over the sample document, opened
// through the module loader on the shipped configuration as the program
// opens it: every keyword in the situations that change its value; and the
// document's alerters and number formats across a save and a reopening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "appframe/app_engine.h"
#include "calcweave/document_variables.h"
#include "calcweave/report_calculator.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "modloader/module_loader.h"
#include "settingsreg/registery_section.h"
#include "sample_document.h"
#include "settings_sandbox.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "textpool/text_pool.h"
#include "tx/manager_interfaces.h"
#include "viewhost/fakes_testing.h"

namespace {

using V = TXTypedValue;

// Each test starts from a new in-memory document filled with the sample data. It has not been
// saved, so a test that needs stored values calls Reopen first, and a test of an unsaved document
// does not.
class DocumentKeywords : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be tested
    // here before `app` is used.
    if (HasFatalFailure()) return;
    app->GetSession().GetUser().Set(1, "ada");
    // The provider keeps only the id "sales"; the DOMAIN keyword gives the catalogue's text for
    // it, "Sales figures".
    app->GetSession().GetDomainCatalogue().Add("sales", "Sales figures");
    TXString why;
    doc = dynamic_cast<TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
    ASSERT_NE(doc, nullptr) << why.str();
    std::string error;
    ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
    TXDataProvider* sales = doc->GetDataManager()->GetProvider(0);
    sales->SetDomainId("sales");
    // Prompts and answers belong together by position: index 0 is Year with 2026, index 1 is
    // Region with North. The USERRESPONSE rows depend on this order.
    sales->GetPrompts() = {"Year", "Region"};
    sales->GetAnswers() = {"2026", "North"};
    doc->GetSummaryInfo()->SetAuthor("Ada Lovelace");
  }
  void TearDown() override {
    // The recorded calculator comes from a report of the document, so this thread must let go of
    // it before the base takes the program down.
    TXSetVariableContext(nullptr);
    ShippedProgramFixture::TearDown();
  }

  // Saves, closes and opens the document again.
  void Reopen() {
    // The document is read again from `file`, so it has to be saved before it is closed. Pointers
    // to the old document's report, managers and providers are stale afterwards, and callers must
    // ask for them again. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(dynamic_cast<TXDocEngine*>(doc)->Save().Succeeded());
    TXString why;
    ASSERT_TRUE(app->CloseDocument(dynamic_cast<TXDocEngine*>(doc), why).Succeeded()) << why.str();
    doc = dynamic_cast<TXUserDocEngine*>(app->OpenDocumentInMemory(&file, why));
    ASSERT_NE(doc, nullptr) << why.str();
  }

  // The first sheet's report, with its calculator recorded for this thread.
  TXReportInterface* Report() {
    TXReportSheet* sheet = doc->GetSheetByIndex(0);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    // ASSERT needs a function that returns nothing, so this helper records the failure with
    // EXPECT, returns null and leaves the ASSERT to its caller.
    EXPECT_NE(report, nullptr);
    if (!report) return nullptr;
    EXPECT_EQ(report->GetCalculator()->GetReport(), report);
    // The keywords read their values through the calculator recorded for the thread. Without this
    // call they would give their defaults, as the test without a calculator shows.
    TXSetVariableContext(report->GetCalculator());
    return report;
  }

  struct Result {
    V value;
    bool ok = false;
  };
  // Finds the keyword by name in the report's dictionary and calls it. The value and the success
  // are kept apart because a failed call can still return a normal value: NUMBEROFROWS of "Nope"
  // gives the number 0 with `ok` false.
  Result Call(TXReportInterface* report, const char* keyword, const TXArgumentList& args = {}) {
    TXVariableDictionnary* dict = report->GetVariableDictionary();
    const TXVariable v = dict->FindByName(keyword);
    EXPECT_NE(v, 0u) << keyword;
    Result r;
    TXSuccess success;
    // A reference argument stands for a variable whose value is "Sales".
    r.value = dict->CallFunction(v, args, [](TXVariable) { return V::FromString("Sales"); }, &success);
    r.ok = success.Succeeded();
    return r;
  }

  TXMemoryStorageFile file;
  TXUserDocEngine* doc = nullptr;
};

// One call and what it must give. `text` is compared only when `kind` is neither error nor empty,
// so the "" in those rows is not checked.
struct Case {
  const char* keyword;
  TXArgumentList args;
  TXValueKind kind;
  const char* text;
  bool ok;
};

TEST_F(DocumentKeywords, EveryKeywordOfTheReopenedSample) {
  // Saving and opening first means that the author, the prompts, the answers and the rows below
  // come from the stored document and not from what SetUp left in memory.
  Reopen();
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  const V sales = V::FromString("Sales"), nope = V::FromString("Nope");
  // USERRESPONSE takes a prompt by its name or by an index from 0. The number 1.9 is cut to 1 and
  // gives "North", index 0 gives "2026", and index 2 is past the two prompts and fails with an
  // empty string. A boolean is no valid prompt and gives an error value. The reference argument of
  // NUMBEROFROWS becomes "Sales" through the callback in Call, so it finds the same 12 rows as the
  // plain name.
  const std::vector<Case> cases = {
      {"NUMBEROFPAGES", {}, kTXValueDouble, "-1", true},  // no active view
      {"PAGE", {}, kTXValueDouble, "-1", true},
      {"AUTHOR", {}, kTXValueString, "Ada Lovelace", true},
      {"NUMBEROFROWS", {sales}, kTXValueULong, "12", true},
      {"NUMBEROFROWS", {V::FromReference(1)}, kTXValueULong, "12", true},
      {"NUMBEROFROWS", {nope}, kTXValueULong, "0", false},
      {"CONNECTION", {sales}, kTXValueString, "", true},  // a text file has no connection
      {"CONNECTION", {nope}, kTXValueString, "", false},
      {"DATAPROVIDERSQL", {sales}, kTXValueString, "", true},
      {"DOMAIN", {sales}, kTXValueString, "Sales figures", true},
      {"DOMAIN", {nope}, kTXValueString, "", false},
      {"DATAPROVIDERTYPE", {sales}, kTXValueString, "Personal data", true},
      {"NUMBEROFDATAPROVIDERS", {}, kTXValueULong, "1", true},
      {"LASTEXECUTIONDATE", {nope}, kTXValueEmpty, "", false},
      {"LASTEXECUTIONTIME", {nope}, kTXValueString, "", false},
      {"DOCUMENTNAME", {}, kTXValueString, "-", true},  // saved, but held in memory: no file
      {"USERRESPONSE", {sales, V::FromString("Region")}, kTXValueString, "North", true},
      {"USERRESPONSE", {sales, V::FromDouble(1.9)}, kTXValueString, "North", true},
      {"USERRESPONSE", {sales, V::FromLong(0)}, kTXValueString, "2026", true},
      {"USERRESPONSE", {sales, V::FromLong(2)}, kTXValueString, "", false},
      {"USERRESPONSE", {sales, V::FromString("Month")}, kTXValueString, "", false},
      {"USERRESPONSE", {nope, V::FromLong(0)}, kTXValueString, "", false},
      {"USERRESPONSE", {sales, V::FromBoolean(true)}, kTXValueError, "", false},
      {"CURRENTUSER", {}, kTXValueString, "ada", true},
      {"LASTPRINTDATE", {}, kTXValueEmpty, "", true},  // never printed
  };
  for (const Case& c : cases) {
    Result r = Call(report, c.keyword, c.args);
    // Several rows share a keyword, so the trace adds the first argument to tell them apart.
    SCOPED_TRACE(testing::Message() << c.keyword << " " << (c.args.empty() ? "" : c.args[0].GetText().str()));
    EXPECT_EQ(r.value.GetKind(), c.kind);
    if (c.kind != kTXValueError && c.kind != kTXValueEmpty) { EXPECT_EQ(r.value.GetText(), c.text); }
    EXPECT_EQ(r.ok, c.ok);
  }
  // Dates and times of the provider and the summary.
  const TXDataProvider* p = doc->GetDataManager()->GetProvider(0);
  // The moment of execution is not a fixed text, so it is compared with what the provider itself
  // reports. One value carries both the date and the time.
  Result executed = Call(report, "LASTEXECUTIONDATE", {sales});
  ASSERT_EQ(executed.value.GetKind(), kTXValueDateTime);
  EXPECT_EQ(executed.value.GetDateNumber(), p->GetLastExecutionDate());
  EXPECT_EQ(executed.value.GetTimeNumber(), p->GetLastExecutionTime());
  EXPECT_EQ(Call(report, "LASTEXECUTIONTIME", {sales}).value.GetText().GetLength(), 8);  // hh:nn:ss
  EXPECT_EQ(Call(report, "DOCUMENTDATE").value.GetKind(), kTXValueDateTime);
  EXPECT_EQ(Call(report, "DOCUMENTTIME").value.GetText().GetLength(), 8);
}

// The rights are looked up when a keyword is called: the same report and the same arguments give
// values before SetRight and errors after it.
TEST_F(DocumentKeywords, RightsRefuseTheSqlAndTheConnection) {
  // A free-hand SQL provider on a configured connection (never refreshed).
  TXSettingsSandbox settings;
  ASSERT_TRUE(settings.IsReady());
  // The settings map the connection name "Shop" to its database. The provider below is given the
  // name alone.
  ASSERT_TRUE(
      TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Shop", "db/shop.db").Succeeded());
  auto query = std::make_unique<TXSqlProvider>();
  query->SetName("Orders");
  query->SetConnection("Shop");
  query->SetSql("SELECT * FROM orders");
  // The provider is moved into the data manager, so from here on the test reaches it only by its
  // name, "Orders".
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::move(query)), nullptr);
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  const V orders = V::FromString("Orders");
  // Shown: the connection's name, never where its database lies.
  EXPECT_EQ(Call(report, "CONNECTION", {orders}).value.GetText(), "Shop");
  EXPECT_EQ(Call(report, "DATAPROVIDERSQL", {orders}).value.GetText(), "SELECT * FROM orders");
  EXPECT_EQ(Call(report, "DATAPROVIDERTYPE", {orders}).value.GetText(), "Free-hand SQL");
  // The sample's own provider and the one just added.
  EXPECT_EQ(Call(report, "NUMBEROFDATAPROVIDERS").value.GetText(), "2");

  // The two rights get different values, and both lead to the same refusal: an error value with
  // code 1 and a failed call.
  app->GetSession().SetRight(kTXRightDataProviderSql, 2);
  app->GetSession().SetRight(kTXRightConnection, 3);
  for (const char* keyword : {"DATAPROVIDERSQL", "CONNECTION"}) {
    Result r = Call(report, keyword, {orders});
    EXPECT_EQ(r.value.GetKind(), kTXValueError) << keyword;
    EXPECT_EQ(r.value.GetErrorCode(), 1u) << keyword;
    EXPECT_FALSE(r.ok) << keyword;
  }
  // Every other keyword is unaffected.
  EXPECT_EQ(Call(report, "NUMBEROFROWS", {V::FromString("Sales")}).value.GetText(), "12");
}

// There is no Reopen here, so the document has never been saved. That is why the time is empty,
// while the reopened sample gives eight characters.
TEST_F(DocumentKeywords, ANewDocumentAndNoCalculator) {
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  // Never saved: the engine's name, no document time, the creation date.
  EXPECT_EQ(Call(report, "DOCUMENTNAME").value.GetText(), "Untitled");
  EXPECT_EQ(Call(report, "DOCUMENTTIME").value.GetText(), "");
  EXPECT_EQ(Call(report, "DOCUMENTDATE").value.GetKind(), kTXValueDateTime);

  // Without a current calculator every keyword gives its default.
  TXSetVariableContext(nullptr);
  // Only the calculator is missing; the keywords are still found through the report's dictionary.
  // NUMBEROFROWS and NUMBEROFDATAPROVIDERS return 0 and fail, while the other five succeed with
  // their default.
  const struct {
    const char* keyword;
    const char* text;
    bool ok;
  } defaults[] = {{"PAGE", "-1", true},         {"NUMBEROFPAGES", "-1", true},
                  {"AUTHOR", "", true},         {"CURRENTUSER", "", true},
                  {"NUMBEROFROWS", "0", false}, {"NUMBEROFDATAPROVIDERS", "0", false},
                  {"DOCUMENTNAME", "", true}};
  for (const auto& d : defaults) {
    TXArgumentList args;
    // The row count needs a provider name, while the other keywords in this table are called
    // without arguments.
    if (std::string(d.keyword) == "NUMBEROFROWS") args.push_back(V::FromString("Sales"));
    Result r = Call(report, d.keyword, args);
    EXPECT_EQ(r.value.GetText(), d.text) << d.keyword;
    EXPECT_EQ(r.ok, d.ok) << d.keyword;
  }
}

// Registration takes free names only and needs a report and a dictionary.
TEST_F(DocumentKeywords, RegistrationKeepsTheUsersOwnVariables) {
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  // A dictionary, data manager and calculator of the test's own are needed, since the document's
  // dictionary already holds the keywords. They are declared in this order so that each is
  // destroyed before the one it was given.
  TXVariableDictionnary dict;
  // A user's variable takes the name of a keyword before the keywords are registered.
  const TXVariable page = dict.AddProviderVariable("PAGE", kTXRoleDimension, kTXDataText, "DP1");
  TXDataManager dm;
  dm.SetDictionary(&dict);
  TXReportCalculator calc;
  TXSuccess ok;
  // Each of the first three calls has one more part in place. Without a data manager, and then
  // without a report, registration fails and leaves the dictionary without AUTHOR; with both it
  // succeeds.
  RegisterDocumentVariables(&calc, ok, report);
  EXPECT_TRUE(ok.Failed());  // no dictionary yet
  calc.SetDataManager(&dm);
  RegisterDocumentVariables(&calc, ok, nullptr);
  EXPECT_TRUE(ok.Failed());
  EXPECT_EQ(dict.FindByName("AUTHOR"), 0u);
  RegisterDocumentVariables(&calc, ok, report);
  ASSERT_TRUE(ok.Succeeded());
  EXPECT_EQ(calc.GetReport(), report);
  // The name still leads to the user's variable, with the same id and without having become a
  // function.
  EXPECT_EQ(dict.FindByName("PAGE"), page);
  EXPECT_FALSE(dict.GetEntry(page)->IsFunction());
  int count = 0;
  const TXDocumentKeyword* keywords = TXGetDocumentKeywords(count);
  // The first test of this fixture calls all 17: 15 in its table, then DOCUMENTDATE and
  // DOCUMENTTIME. Adding a keyword makes this line fail.
  ASSERT_EQ(count, 17);
  for (int i = 0; i < count; ++i) {
    const TXVariable v = dict.FindByName(keywords[i].name);
    ASSERT_NE(v, 0u) << keywords[i].name;
    // Each keyword is a function except PAGE, whose name the user's variable holds.
    EXPECT_EQ(dict.GetEntry(v)->IsFunction(), v != page) << keywords[i].name;
  }
  const int variables = static_cast<int>(dict.GetVariables().size());
  RegisterDocumentVariables(&calc, ok, report);  // a second registration adds nothing
  EXPECT_EQ(static_cast<int>(dict.GetVariables().size()), variables);
}

TEST_F(DocumentKeywords, AlertersAndUserFormatsSurviveSaveAndReopen) {
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  const TXVariable revenue = report->GetVariableDictionary()->FindByName("Revenue");
  ASSERT_NE(revenue, 0u);
  // The three components stand in the order red, green, blue.
  const uint16_t red[3] = {0xFF00, 0, 0}, green[3] = {0, 0xFF00, 0};
  TXAlerterManagerInterface* alerters = doc->GetAlerterManager();
  // The return value is the alerter's index, counted from 0. The id that DescribeAlerter gives is
  // another number, counted from 1, so index 0 has id 1.
  ASSERT_EQ(alerters->AddConditionAlerter("Big sale", revenue, 2, "10000",
                                          "=If (<Revenue> >= 10000) Then (0) Else (99)", red),
            0);
  ASSERT_EQ(alerters->AddConditionAlerter("Small sale", revenue, 5, "5000",
                                          "=If (<Revenue> < 5000) Then (0) Else (99)", green),
            1);
  // A formula that cannot be parsed gives -1. It adds no alerter and uses up no id, so two
  // alerters come back later and the next id is 3.
  EXPECT_EQ(alerters->AddConditionAlerter("Faulty", revenue, 2, "1", "=If (", red), -1);
  TXNumberFmtManagerInterface* formats = doc->GetNumberFmtManager();
  ASSERT_EQ(formats->AddFormatString(3, "#,##0.00 \"EUR\""), 0);
  ASSERT_EQ(formats->AddFormatString(7, "0.0%;[Red]-0.0%"), 1);
  // The text decides whether a format is already there: the first argument is 6 here and was 3
  // before, yet the existing index 0 comes back.
  EXPECT_EQ(formats->AddFormatString(6, "#,##0.00 \"EUR\""), 0);  // the same format

  Reopen();
  // The old managers went with the closed document, so both are asked for again from the new one.
  alerters = doc->GetAlerterManager();
  ASSERT_EQ(alerters->GetAlerterCount(), 2);
  const struct {
    int32_t id;
    const char* name;
  } expected[] = {{1, "Big sale"}, {2, "Small sale"}};
  for (int i = 0; i < 2; ++i) {
    int32_t id = 0;
    TXString name, formula;
    ASSERT_TRUE(alerters->DescribeAlerter(i, id, name, formula));
    EXPECT_EQ(id, expected[i].id);
    EXPECT_EQ(name, expected[i].name);
  }
  // The variable is looked up in the reopened document's dictionary; the test does not reuse the
  // id found before the save.
  TXReportInterface* reopened = Report();
  ASSERT_NE(reopened, nullptr);
  const uint16_t blue[3] = {0, 0, 0xFF00};
  EXPECT_EQ(alerters->AddConditionAlerter("Third", reopened->GetVariableDictionary()->FindByName("Revenue"), 3,
                                          "0", "=If (<Revenue> = 0) Then (0) Else (99)", blue),
            2);
  int32_t id = 0;
  TXString name, formula;
  ASSERT_TRUE(alerters->DescribeAlerter(2, id, name, formula));
  EXPECT_EQ(id, 3);  // the counter was stored
  formats = doc->GetNumberFmtManager();
  // The repeated format added no entry, so two were stored.
  ASSERT_EQ(formats->GetFormatCount(), 2);
  EXPECT_EQ(formats->GetFormatString(0), "#,##0.00 \"EUR\"");
  // The second format does not come back letter for letter: "[Red]-0.0%" was added and
  // "-0.0%[Red]" is read, with the colour behind the digits.
  EXPECT_EQ(formats->GetFormatString(1), "0.0%;-0.0%[Red]");
}

// A damaged manager stream refuses the document with its reason; the file
// keeps what it holds.
TEST_F(DocumentKeywords, DamagedManagerStreamsRefuseTheDocument) {
  TXReportInterface* report = Report();
  ASSERT_NE(report, nullptr);
  const uint16_t red[3] = {0xFF00, 0, 0};
  ASSERT_EQ(doc->GetAlerterManager()->AddConditionAlerter(
                "Big sale", report->GetVariableDictionary()->FindByName("Revenue"), 2, "10000",
                "=If (<Revenue> >= 10000) Then (0) Else (99)", red),
            0);
  ASSERT_EQ(doc->GetNumberFmtManager()->AddFormatString(3, "0.00"), 0);
  ASSERT_TRUE(dynamic_cast<TXDocEngine*>(doc)->Save().Succeeded());
  TXString why;
  ASSERT_TRUE(app->CloseDocument(dynamic_cast<TXDocEngine*>(doc), why).Succeeded());
  // A copy of the whole undamaged file. Each case starts from it again, so only one stream is
  // damaged at a time and the reason can be matched to that stream.
  const TXMemoryStorageFile saved = file;

  const struct {
    const char* stream;
    const char* reason;
  } cases[] = {{"AlerterManager", "alerters"}, {"NumberFormatManager", "number formats"}};
  for (const auto& c : cases) {
    file = saved;
    {
      // The inner block destroys this container before the document is opened from the same file.
      std::unique_ptr<TXStorageContainer> container(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
      ASSERT_NE(container, nullptr);
      TXStorageStream* s = container->OpenStream(c.stream);
      ASSERT_NE(s, nullptr) << c.stream;
      TXVirtualInputStream* in = s->GetInputStream();
      std::vector<uint8_t> bytes(static_cast<size_t>(in->GetRemaining()));
      // Shrinks the buffer to the number of bytes that were really read.
      bytes.resize(in->Read(bytes.data(), bytes.size()));
      s->ReleaseInputStream(in);
      EXPECT_TRUE(container->CloseStream(s).Succeeded());
      // With at least 9 bytes, cutting 3 leaves 6 or more, so the stream is shortened but not
      // empty.
      ASSERT_GT(bytes.size(), 8u);
      bytes.resize(bytes.size() - 3);  // cut short
      s = container->OpenOrCreateStream(c.stream);
      TXVirtualOutputStream* out = s->GetOutputStream();
      ASSERT_TRUE(out->Write(bytes.data(), bytes.size()));
      s->ReleaseOutputStream(out);
      ASSERT_TRUE(container->CloseStream(s).Succeeded());
      // The commit puts the shortened stream into `file`; the open below reads it from there.
      ASSERT_TRUE(container->Commit().Succeeded());
    }
    TXString refused;
    EXPECT_EQ(app->OpenDocumentInMemory(&file, refused), nullptr) << c.stream;
    // The reason must name the manager concerned, so a refusal for some other cause does not pass.
    EXPECT_NE(refused.str().find(c.reason), std::string::npos) << refused.str();
  }
  // The document was closed above and neither open gave a new one, so the member would otherwise
  // keep a stale pointer.
  doc = nullptr;
}

}  // namespace
