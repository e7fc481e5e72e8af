// The engine's services over the sample document, loaded through the
// module loader as the program loads it: formulas evaluated against the
// document's data, and changes applied to every report.
#include <gtest/gtest.h>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/general_data_manager.h"
#include "sample_document.h"
#include "storecon/memory_storage_file.h"
#include "tx/report_interface.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/report_sheet.h"
#include "viewhost/user_doc_engine.h"

namespace {

// Gives each test a new in-memory document filled with the sample data, on top of the started
// program.
class EngineServices : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone. Without this check the
    // code below would go on and use app while it may still be null.
    if (HasFatalFailure()) return;
    TXString why;
    doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
    ASSERT_NE(doc, nullptr) << why.str();
    std::string error;
    ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  }
  TXVariableDictionnary* Dictionary() { return doc->GetDataManager()->GetDictionaryHolder()->GetDictionary(); }

  // As a member, the file outlives TearDown, where app is reset, so the document's storage is
  // still there at that point.
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = nullptr;
};

TEST_F(EngineServices, FormulasAreEvaluatedOverTheDataAndLeaveNothingBehind) {
  // A refused formula has a null error, which is why the loop tests succeeds before it
  // dereferences error.
  struct Case {
    const char* formula;
    bool succeeds;
    double number;       // when the value is a number
    const char* error;   // the error text, "" for none
  };
  // Division by zero counts as a success: the formula is valid and computed, and its value is an
  // error with a text. The last two are refused before anything is computed.
  const Case cases[] = {
      {"=1+2", true, 3, ""},
      {"=Sum(<Revenue>)", true, 153800, ""},
      {"=1/0", true, 0, "#DIV/0"},
      {"=1+", false, 0, nullptr},            // refused: the dictionary's message
      {"=<NoSuchThing>", false, 0, nullptr},
  };
  // Both counts are taken once, before the loop, so the checks after each case show which formula
  // left a variable or sheet behind.
  const size_t variables = Dictionary()->GetVariables().size();
  const int sheets = doc->GetSheetCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // The two starting values are markers: a refusal must keep "untouched", while "stale" must be
    // replaced by a message or emptied.
    TXTypedValue value = TXTypedValue::FromString("untouched");
    TXString error = "stale";
    const TXSuccess got = doc->EvaluateFormula(c.formula, value, error);
    ASSERT_EQ(got.Succeeded(), c.succeeds) << error.str();
    if (!c.succeeds) {
      EXPECT_FALSE(error.IsEmpty());
      EXPECT_EQ(value.GetString(), "untouched");
    } else if (*c.error) {
      EXPECT_TRUE(value.IsError());
      EXPECT_EQ(error.str(), c.error);
    } else {
      EXPECT_TRUE(error.IsEmpty()) << error.str();
      EXPECT_DOUBLE_EQ(value.ToDouble(), c.number);
    }
    EXPECT_EQ(Dictionary()->GetVariables().size(), variables);
    EXPECT_EQ(Dictionary()->GetTemporaryVariable(), 0u);
    EXPECT_EQ(doc->GetSheetCount(), sheets);
  }
}

// Records which reports it was applied to; refuses the second one.
class CountingChange : public TXReportChange {
 public:
  TXSuccess ApplyTo(TXReportInterface* report) override {
    // Recorded before the answer is chosen, so the size is 1 for the first report, 2 for the
    // second, which is refused, and 3 for a third, which is accepted again.
    seen.push_back(report);
    return TXSuccess::From(seen.size() != 2);
  }
  std::vector<TXReportInterface*> seen;
};

TEST_F(EngineServices, ChangesReachEveryMadeReportAndARefusalIsReported) {
  ASSERT_GE(doc->NewSheet("", "Made"), 0);
  ASSERT_GE(doc->NewSheet("", "Other"), 0);
  CountingChange change;
  // Needs at least two made reports, since the first is accepted.
  EXPECT_TRUE(doc->ApplyToReports(&change).Failed()) << "the second report refused";
  int made = 0;
  for (int i = 0; i < doc->GetSheetCount(); ++i)
    if (static_cast<_TXReportSheet*>(doc->GetSheetByIndex(i))->PeekReport()) ++made;
  // With three made reports, a walk that stopped at the refusal would have seen 2 and fail here.
  EXPECT_EQ(static_cast<int>(change.seen.size()), made);
  EXPECT_TRUE(doc->ApplyToReports(nullptr).Failed());
}

}  // namespace
