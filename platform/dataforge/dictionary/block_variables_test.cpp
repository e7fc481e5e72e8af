#include "dataforge/dictionary/block_variables.h"

#include <gtest/gtest.h>

#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"

namespace {

class BlockVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    budget = dict.AddProviderVariable("Budget", kTXRoleMeasure, kTXDataNumber, "DP2");
  }
  TXVariableDictionnary dict;
  TXVariable country = kTXNoVariable, revenue = kTXNoVariable, budget = kTXNoVariable;
};

// Variables of one provider go together, and so does a formula with the
// provider it reads; a constant goes with any. Another provider's variable,
// an unknown variable, do not.
TEST_F(BlockVariablesTest, OnlyCompatibleKnownVariablesCanStandTogether) {
  TXFormulaError err;
  const TXVariable margin = dict.CreateFormulaVariable("=<Revenue>*2", "Margin", err);
  const TXVariable one = dict.CreateFormulaVariable("=1", "One", err);
  ASSERT_NE(margin, kTXNoVariable);
  ASSERT_NE(one, kTXNoVariable);
  struct Case {
    TXVariableList variables;
    bool together;
  };
  for (const Case& c : {Case{{}, true}, Case{{country, revenue}, true}, Case{{country, budget}, false},
                        Case{{country, 999}, false}, Case{{country, margin}, true}, Case{{budget, margin}, false},
                        Case{{country, one, budget}, false}, Case{{one, budget}, true}, Case{{margin, margin}, true}})
    EXPECT_EQ(TXCanUseTogether(dict, c.variables), c.together) << c.variables.size();
}

// Copies under a new name keep the definition; two copies of one document
// take "kkzkkzkk" and "kkzkkzkkq"; a taken name or unknown source makes none.
TEST_F(BlockVariablesTest, CopiesTakeTheDefinitionUnderAFreeName) {
  const TXVariable first = TXCopyVariableAs(dict, country, "kkzkkzkk");
  ASSERT_NE(first, kTXNoVariable);
  EXPECT_TRUE(dict.NameExists("kkzkkzkk"));
  EXPECT_EQ(TXCopyVariableAs(dict, revenue, "kkzkkzkk"), kTXNoVariable);
  const TXVariable second = TXCopyVariableAs(dict, first, "kkzkkzkkq");
  ASSERT_NE(second, kTXNoVariable);
  EXPECT_EQ(dict.GetEntry(second)->m_formulaText, dict.GetEntry(first)->m_formulaText);
  EXPECT_EQ(TXCopyVariableAs(dict, 999, "other"), kTXNoVariable);
  EXPECT_EQ(TXCopyVariableAs(dict, country, ""), kTXNoVariable);

  const TXVariableList offered = TXVariablesExcept(dict, {country, first});
  EXPECT_EQ(std::count(offered.begin(), offered.end(), country), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), revenue), 1);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), second), 1);
}

}  // namespace
