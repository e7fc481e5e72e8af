// The formula placer on a plan built by hand, where a frame an operand's
// value would travel through is missing.

#include "calcweave/formula_placer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "block_fixture.h"
#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/frame_scripts.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

namespace {

TXDWordArray Keys(std::initializer_list<TXVariable> vars) {
  TXDWordArray out;
  for (TXVariable v : vars) out.Add(v);
  return out;
}

// Below the provider's node: a sort on (Country) with its projection, and a
// sort on (Country, City) with its projection. Answers the sort nodes.
struct TwoSorts {
  TXTreeNode* provider = nullptr;
  TXTreeNode* sorts[2] = {nullptr, nullptr};
  TXTreeNode* projections[2] = {nullptr, nullptr};
};

TwoSorts BuildTwoSorts(TXCalcPlan& plan, TXLocalResultStore* store, TXVariableDictionnary& dict,
                       TXVariable country, TXVariable city) {
  TwoSorts t;
  t.provider = plan.GetRoot()->AppendChild(TXCalcNode::MakeJoin(TXStringSet{"DP1"}).release());
  TXCalcPlan::NodeOf(t.provider)->m_strFrameName = "DP1";
  TXCalcPlan::NodeOf(t.provider)->m_pFrame = store->FindFrame("DP1");
  const TXScriptArgs a{store, &dict, 0, true};
  const TXDWordArray keys[2] = {Keys({country}), Keys({country, city})};
  for (int k = 0; k < 2; ++k) {
    const TXString work = TXString::Formatted("W%d", k);
    TXString sortName, projectionName;
    EXPECT_TRUE(txscripts::BuildSort(a, work, "DP1", keys[k], TXDWordArray(), nullptr, false, sortName).Succeeded());
    EXPECT_TRUE(txscripts::BuildProjection(a, work, sortName, keys[k], projectionName).Succeeded());
    TXFrame* sortFrame = store->FindFrame(sortName);
    EXPECT_TRUE(txframes::CreateOnTheFlyColumn(sortFrame, TXColumnRequest(TXString("P_") + projectionName, 1, 0, 0, 1, 0),
                                               TXString::Formatted("PROJECTOR(%s/Index)", projectionName))
                    .Succeeded());
    t.sorts[k] = t.provider->AppendChild(TXCalcNode::MakeSort(keys[k], nullptr, nullptr).release());
    TXCalcPlan::NodeOf(t.sorts[k])->m_strFrameName = sortName;
    TXCalcPlan::NodeOf(t.sorts[k])->m_pFrame = sortFrame;
    t.projections[k] = t.sorts[k]->AppendChild(TXCalcNode::MakeProjection(keys[k]).release());
    TXCalcPlan::NodeOf(t.projections[k])->m_strFrameName = projectionName;
    TXCalcPlan::NodeOf(t.projections[k])->m_pFrame = store->FindFrame(projectionName);
  }
  return t;
}

// A value computed below one sort that the formula needs below the other
// travels up to its sort frame, across to the other sort frame and down to
// the rows. When one of those frames is missing, the formula is left
// without the value: it never reads the value's own frame, from which the
// target frame does not derive.
TEST(FormulaPlacerTest, AFailedCarryLeavesTheOperandUnread) {
  TXVariableDictionnary::ResetForTests();
  TXVariableDictionnary dict;
  const TXVariable country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
  const TXVariable city = dict.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
  const TXVariable revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  TXFormulaError err;
  const TXVariable share = dict.CreateFormulaVariable("=<Revenue> / (Sum(<Revenue>) In (<Country>))", "Share", err);
  ASSERT_NE(share, kTXNoVariable) << err.m_message.c_str();
  TXLocalResultStore store;
  using txfixture::N;
  using txfixture::S;
  txfixture::ProvideFrame(&store, dict, "DP1", {country, city, revenue},
                          {{S("France"), S("Paris"), N(10)}, {S("France"), S("Lyon"), N(30)}, {S("Spain"), S("Madrid"), N(20)}});
  TXFrame* constants = store.CreateFrame(TXFrameRequest("R0ConstantFrame"));
  const TXCalcContext cell = txfixture::Context({country, city});
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "the target's sort frame is missing" : "all frames there");
    TXCalcPlan plan;
    TwoSorts t = BuildTwoSorts(plan, &store, dict, country, city);
    if (missing) TXCalcPlan::NodeOf(t.sorts[1])->m_pFrame = nullptr;
    TXFormulaPlacer placer(&dict, constants);
    TXTreeNode* out = nullptr;
    const bool placed = placer.Place(dict.GetEntry(share), t.provider, cell, false, out).Succeeded();
    TXFrame* target = TXCalcPlan::NodeOf(t.projections[1])->m_pFrame;
    const std::string countryFrame = TXCalcPlan::NodeOf(t.projections[0])->m_strFrameName.str();
    TXColumn* root = target->FindColumn(dict.GetColumnName(share, 0));
    if (!missing) {
      ASSERT_TRUE(placed);
      EXPECT_EQ(out, t.projections[1]);
      ASSERT_TRUE(root);
      // Lyon, Paris, Madrid.
      std::string values;
      for (int64_t r = 0; r < target->GetRowCount(); ++r) values += txfixture::Text(root->GetValue(r)) + " ";
      EXPECT_EQ(values, "0.75 0.25 1 ");
      continue;
    }
    EXPECT_FALSE(placed && root && root->GetFormula() &&
                 root->GetFormula()->GetText().str().find(countryFrame) != std::string::npos);
    for (int i = 0; i < target->GetColumnCount(); ++i)
      if (TXColumn* c = target->GetColumn(i); c->GetFormula()) {
        EXPECT_EQ(c->GetFormula()->GetText().str().find(countryFrame + "/"), std::string::npos)
            << c->GetName().c_str() << " = " << c->GetFormula()->GetText().c_str();
      }
  }
  TXVariableDictionnary::ResetForTests();
}

}  // namespace
