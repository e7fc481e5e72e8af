/*
 * Follows formulas from their text to computed cells, then drives the placeholder helpers directly
 * and checks which inputs are refused. Each test starts from a freshly filled provider frame and
 * an empty constant frame, with constants kept apart from the rows that use them. The dictionary's
 * state is reset through a static call before and after each test, so variables registered by one
 * test do not reach the next.
 */
#include "calcweave/formula_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/frame_access.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

namespace {

// A provider frame "DP1" (Country, Revenue) and a constant frame "K" in a
// real store; formulas compiled by the dictionary are turned into row
// scripts, installed as columns of DP1 and their values read back.
class FormulaScriptTest : public ::testing::Test {
 protected:
  // The reset has to come before the variables are added, or their registrations would be lost. A
  // fatal failure in here keeps the test body from running, so the tests can use both frames
  // without checking them again.
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    dp1 = store.CreateFrame(TXFrameRequest("DP1"));
    constants = store.CreateFrame(TXFrameRequest("K"));
    ASSERT_TRUE(dp1 && constants);
    // The second row combines a quote inside a text with an empty measure, so each formula also
    // meets those two cases. The expected values in the tests follow this row order.
    const std::vector<std::vector<TXTypedValue>> rows = {
        {S("France"), N(1.5)}, {S("Sp\"ain"), TXTypedValue()}, {S("Italy"), N(4)}};
    ASSERT_TRUE(dp1->SetRowCount(3).Succeeded());
    const TXVariable vars[] = {country, revenue};
    for (size_t c = 0; c < 2; ++c) {
      // The columns carry the names that the dictionary gives for joined number 0, because the
      // variable placeholders are replaced by exactly these names when the scripts are made with
      // 0.
      TXColumn* col = dp1->CreateColumn(TXColumnRequest(dict.GetColumnName(vars[c], 0), 8, 0, 0, 1, 0));
      ASSERT_TRUE(col);
      for (size_t r = 0; r < rows.size(); ++r) EXPECT_TRUE(col->SetValue(static_cast<int64_t>(r), rows[r][c]).Succeeded());
    }
  }
  void TearDown() override { TXVariableDictionnary::ResetForTests(); }
  static TXTypedValue S(const char* s) { return TXTypedValue::FromString(s); }
  static TXTypedValue N(double d) { return TXTypedValue::FromDouble(d); }
  // Uses EXPECT rather than ASSERT, since a fatal assertion cannot stand in a function that
  // returns a value. After a failure the test goes on with the reference that came back.
  TXVariable Formula(const char* text, const char* name) {
    TXFormulaError err;
    TXVariable v = dict.CreateFormulaVariable(text, name, err);
    EXPECT_NE(v, 0u) << text << ": " << err.m_message.c_str();
    return v;
  }

  TXVariableDictionnary dict;
  TXLocalResultStore store;
  TXFrame* dp1 = nullptr;
  TXFrame* constants = nullptr;
  TXVariable country = 0, revenue = 0;
};

// For the first formula, 1.5 * 2 + 1 gives 4 and 4 * 2 + 1 gives 9, while the empty revenue gives
// an empty result instead of 1. The last formula shows the same for a condition: 1.5 is below 2
// and gives "small", 4 gives "big", and the empty revenue picks neither branch.
TEST_F(FormulaScriptTest, RowFormulasComputeWithTheirConstantsInTheConstantFrame) {
  struct Case {
    const char* formula;
    std::vector<TXTypedValue> values;
  } cases[] = {
      {"=<Revenue> * 2 + 1", {N(4), TXTypedValue(), N(9)}},
      // A text constant holding quotes and a script-like tail stays data.
      {"=<Country> & \"\"\")/x[0]\"", {S("France\")/x[0]"), S("Sp\"ain\")/x[0]"), S("Italy\")/x[0]")}},
      {"=If <Revenue> >= 2 Then \"big\" Else \"small\"", {S("small"), TXTypedValue(), S("big")}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The names F1, F2 and F3 keep the cases apart, as all of them are created in the same
    // dictionary.
    const TXVariable v = Formula(c.formula, TXString::Formatted("F%d", ++n).c_str());
    const TXVariableEntry* e = dict.GetEntry(v);
    ASSERT_TRUE(e);
    TXString script;
    ASSERT_TRUE(TXMakeFormulaScript(&dict, "DP1", constants, e, script, 0).Succeeded()) << script.c_str();
    // Success alone does not prove this: TXMakeFormulaScript looks for leftover "$PREV..."
    // placeholders only, while this also catches variable and constant ones.
    EXPECT_LT(script.Find("$"), 0) << script.c_str();
    // Constants are referenced by position in the formula's constant column.
    const TXString constColumn = TXString("CONST") + dict.GetColumnName(v, 0);
    const auto& values = e->GetExpression()->GetConstants();
    for (size_t i = 0; i < values.size(); ++i) {
      // The script's reference and the stored cell are checked for the same index, so a constant
      // written to one position but referenced at another would be noticed.
      EXPECT_GE(script.Find(std::string_view(TXString::Formatted("K/%s[%u]", constColumn, static_cast<unsigned>(i)))),
                0)
          << script.c_str();
      TXColumn* k = constants->FindColumn(std::string_view(constColumn));
      ASSERT_TRUE(k);
      EXPECT_TRUE(TXTypedValue::Equals(k->GetValue(static_cast<int64_t>(i)), values[i]));
    }
    // The script becomes a column of DP1 while its constants stay in K, so the values read below
    // also show that references across frames resolve.
    ASSERT_TRUE(txframes::CreateOnTheFlyColumn(dp1, TXColumnRequest(dict.GetColumnName(v, 0), 8, 0, 0, 1, 0), script)
                    .Succeeded())
        << script.c_str();
    TXColumn* col = dp1->FindColumn(std::string_view(dict.GetColumnName(v, 0)));
    ASSERT_TRUE(col);
    for (size_t r = 0; r < c.values.size(); ++r) {
      const TXTypedValue got = col->GetValue(static_cast<int64_t>(r));
      EXPECT_TRUE(TXTypedValue::Equals(got, c.values[r])) << c.formula << " row " << r << ": " << got.GetText().c_str();
    }
  }
}

// Calls the helpers without compiling a formula, which allows texts that are malformed or name
// unknown variables.
TEST_F(FormulaScriptTest, PlaceholderHelpers) {
  // Two constants at 0 and 1, the special value just after them.
  const TXTypedValue special = TXTypedValue::FromError(kTXErrorCannotCompute);
  ASSERT_TRUE(TXWriteFormulaConstants(constants, "CONSTV9", {N(1), S("a")}, &special).Succeeded());
  TXColumn* k = constants->FindColumn("CONSTV9");
  ASSERT_TRUE(k);
  EXPECT_TRUE(TXTypedValue::Equals(k->GetValue(2), special));
  EXPECT_FALSE(TXWriteFormulaConstants(nullptr, "CONSTV9", {N(1)}).Succeeded());

  // With a count of 2 only indexes 0 and 1 are replaced. "$CONST10$" has to survive whole,
  // although it begins like "$CONST1$".
  TXString s = "ADD($CONST0$,$CONST1$,$CONST10$)";
  TXReplaceConstPlaceholders(s, "K", "CONSTV9", 2);
  EXPECT_EQ(s, "ADD(K/CONSTV9[0],K/CONSTV9[1],$CONST10$)");

  struct Case {
    std::string in, out;
    bool ok;
  } cases[] = {
      {TXString::Formatted("$VARIABLE%u$+$VARIABLE%u$", country, revenue).str(),
       (dict.GetColumnName(country, 0) + "+" + dict.GetColumnName(revenue, 0)).str(), true},
      // The replacement stops at the first unknown reference.
      {TXString::Formatted("$VARIABLE%u$,$VARIABLE9999$,$VARIABLE%u$", country, revenue).str(),
       TXString::Formatted("%s,$VARIABLE9999$,$VARIABLE%u$", dict.GetColumnName(country, 0), revenue).str(), false},
      {"$VARIABLEx$", "$VARIABLEx$", false},
      {"$VARIABLE", "$VARIABLE", false},
  };
  // The text is compared on failure too: replacements made before the stop remain, and everything
  // from the bad reference onwards is unchanged. The last two cases cover a reference that is no
  // number and one without a closing "$".
  for (const Case& c : cases) {
    TXString t(c.in);
    EXPECT_EQ(TXReplaceVariablePlaceholders(&dict, t, 0), c.ok) << c.in;
    EXPECT_EQ(t.str(), c.out) << c.in;
  }
}

// Each refusal has its own cause: a provider measure is not of a formula kind, then there is no
// entry at all, and last there is no frame for the constants.
TEST_F(FormulaScriptTest, RefusesEntriesWithoutARowFormula) {
  TXString script;
  EXPECT_FALSE(TXMakeFormulaScript(&dict, "DP1", constants, dict.GetEntry(revenue), script, 0).Succeeded());
  EXPECT_FALSE(TXMakeFormulaScript(&dict, "DP1", constants, nullptr, script, 0).Succeeded());
  // This formula is valid, so the null frame is the only reason left for the refusal.
  const TXVariable v = Formula("=<Revenue> + 1", "G");
  EXPECT_FALSE(TXMakeFormulaScript(&dict, "DP1", nullptr, dict.GetEntry(v), script, 0).Succeeded());
}

}  // namespace
