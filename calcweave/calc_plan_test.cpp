/*
 * Checks insertion, node comparison and pruning, mostly through text dumps of small plans.
 * Starting trees are built with AppendChild, which bypasses merging and gives the exact shape a
 * case needs, and then the operation under test runs on them. Variables 1 to 3 appear in the dumps
 * as v1 to v3, indented two more spaces per tree level. Helpers return raw nodes: one appended to
 * a tree belongs to the plan, and the others are put in a unique_ptr.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/calc_plan.h"
#include "calcweave/plan_dump_testing.h"
#include "calcweave/sort_descr_list.h"

namespace {

constexpr uint32_t a = 1, b = 2, c = 3;

TXDWordArray Keys(std::initializer_list<uint32_t> keys) {
  TXDWordArray out;
  for (uint32_t k : keys) out.Add(k);
  return out;
}
// New nodes, raw: the tree they are appended to owns them.
TXCalcNode* Sort(std::initializer_list<uint32_t> keys) {
  return TXCalcNode::MakeSort(Keys(keys), nullptr, nullptr).release();
}
TXCalcNode* Proj(std::initializer_list<uint32_t> keys) { return TXCalcNode::MakeProjection(Keys(keys)).release(); }
TXCalcNode* Ctx(std::initializer_list<uint32_t> vars) {
  TXDWordSet s;
  for (uint32_t v : vars) s.Add(v);
  return TXCalcNode::MakeContext(s).release();
}
TXCalcNode* Join(const TXStringSet& names) { return TXCalcNode::MakeJoin(names).release(); }
std::string Dump(const TXCalcPlan& plan) { return plantest::Dump(nullptr, plan.GetRoot()); }

struct InsertCase {
  const char* name;
  // Builds the plan and answers the tree node to insert below.
  std::function<TXTreeNode*(TXCalcPlan&)> setUp;
  std::function<TXCalcNode*()> node;
  // 1 when the node must come back in notTaken, 0 when the tree must take that very object.
  int merged;
  const char* plan;
};

TEST(CalcPlanInsert, CasesOfInsertionAndMerging) {
  const std::vector<InsertCase> cases = {
      {"projection equal to an existing one below the sort",
       [](TXCalcPlan& p) {
         TXTreeNode* s = p.GetRoot()->AppendChild(Sort({a, b, c}));
         s->AppendChild(Proj({a, b}));
         return s;
       },
       [] { return Proj({a, b}); }, 1,
       "R\n  S [v1,v2,v3]\n    P [v1,v2]\n"},
      {"shorter projection goes below the longer one",
       [](TXCalcPlan& p) {
         // The chain walk passes the projection with 2 keys, since 2 is more than 1, and appends
         // the new one below it.
         TXTreeNode* s = p.GetRoot()->AppendChild(Sort({a, b, c}));
         s->AppendChild(Proj({a, b}));
         return s;
       },
       [] { return Proj({a}); }, 0,
       "R\n  S [v1,v2,v3]\n    P [v1,v2]\n      P [v1]\n"},
      {"longer projection goes between the sort and a shorter one",
       [](TXCalcPlan& p) {
         // Here the count 1 is less than the new 2, so the node takes the slot of [v1], which
         // moves down a level.
         TXTreeNode* s = p.GetRoot()->AppendChild(Sort({a, b, c}));
         s->AppendChild(Proj({a}));
         return s;
       },
       [] { return Proj({a, b}); }, 0,
       "R\n  S [v1,v2,v3]\n    P [v1,v2]\n      P [v1]\n"},
      {"sort served by a longer sort child merges into it",
       [](TXCalcPlan& p) {
         p.GetRoot()->AppendChild(Sort({a, b}));
         return p.GetRoot();
       },
       [] { return Sort({a}); }, 1, "R\n  S [v1,v2]\n"},
      {"longer sort extends a shorter sort child",
       [](TXCalcPlan& p) {
         // [v1] does not serve [v1,v2] but the reverse holds, so the existing sort gains v2 and
         // the new node still counts as merged.
         p.GetRoot()->AppendChild(Sort({a}));
         return p.GetRoot();
       },
       [] { return Sort({a, b}); }, 1, "R\n  S [v1,v2]\n"},
      {"unrelated sort is appended",
       [](TXCalcPlan& p) {
         p.GetRoot()->AppendChild(Sort({a}));
         return p.GetRoot();
       },
       [] { return Sort({b}); }, 0, "R\n  S [v1]\n  S [v2]\n"},
      {"projection without a serving sort gets a sort of its own",
       [](TXCalcPlan& p) { return p.GetRoot()->AppendChild(Join(TXStringSet{"DP1"})); },
       [] { return Proj({b, a}); }, 0, "R\n  I DP1\n    S [v2,v1]\n      P [v2,v1]\n"},
      {"projection extends a sort whose keys it starts with",
       [](TXCalcPlan& p) {
         // The sort is changed but `merged` is 0: the flag tells of the projection, which the tree
         // takes below the extended sort.
         TXTreeNode* j = p.GetRoot()->AppendChild(Join(TXStringSet{"DP1"}));
         j->AppendChild(Sort({a}));
         return j;
       },
       [] { return Proj({a, b}); }, 0, "R\n  I DP1\n    S [v1,v2]\n      P [v1,v2]\n"},
      {"projection below a projection becomes its first child",
       [](TXCalcPlan& p) {
         TXTreeNode* s = p.GetRoot()->AppendChild(Sort({a, b, c}));
         return s->AppendChild(Proj({a, b, c}));
       },
       [] { return Proj({a}); }, 0, "R\n  S [v1,v2,v3]\n    P [v1,v2,v3]\n      P [v1]\n"},
      {"wider context below a context is appended",
       [](TXCalcPlan& p) { return p.GetRoot()->AppendChild(Ctx({a})); },
       [] { return Ctx({a, b}); }, 0, "R\n  C {v1}\n    C {v1,v2}\n"},
      {"narrower context below a context is not taken",
       [](TXCalcPlan& p) {
         // {v2} does not hold all of {v1,v2}, so it is refused and the last child {v1,v2,v3}
         // stands for it, though the two are not equal.
         TXTreeNode* k = p.GetRoot()->AppendChild(Ctx({a, b}));
         k->AppendChild(Ctx({a, b, c}));
         return k;
       },
       [] { return Ctx({b}); }, 1, "R\n  C {v1,v2}\n    C {v1,v2,v3}\n"},
      {"equal node below is found again",
       [](TXCalcPlan& p) { return p.GetRoot()->AppendChild(Join(TXStringSet{"DP1", "DP2"})); },
       [] { return Join(TXStringSet{"DP2", "DP1"}); }, 1, "R\n  I DP1,DP2\n"},
  };
  for (const InsertCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    TXCalcPlan plan;
    TXTreeNode* at = tc.setUp(plan);
    std::unique_ptr<TXCalcNode> node(tc.node());
    // Kept to compare identity after the move; by then either the tree or notTaken owns the node,
    // so it is still alive.
    const TXCalcNode* raw = node.get();
    const TXPlanInsertion in = plan.Insert(at, std::move(node));
    EXPECT_NE(in.node, nullptr);
    EXPECT_EQ(in.notTaken ? 1 : 0, tc.merged);
    if (in.notTaken) {
      EXPECT_EQ(in.notTaken.get(), raw);  // handed back
      EXPECT_NE(TXCalcPlan::NodeOf(in.node), raw);
    } else {
      EXPECT_EQ(TXCalcPlan::NodeOf(in.node), raw);
    }
    EXPECT_EQ(Dump(plan), tc.plan);
  }
}

TEST(CalcPlanInsert, MergedNodesHandTheirBlockAxisKeysOver) {
  TXCalcPlan plan;
  TXCalcNode* first = Sort({a, b});
  // The two sorts start with different axis keys, 0 and 21, so the dump shows that the survivor
  // holds both after the [v1] sort merges into [v1,v2].
  first->AddBlockAxisKey(0);
  plan.GetRoot()->AppendChild(first);
  std::unique_ptr<TXCalcNode> second(Sort({a}));
  second->AddBlockAxisKey(21);
  ASSERT_TRUE(plan.Insert(plan.GetRoot(), std::move(second)).notTaken);
  EXPECT_EQ(Dump(plan), "R\n  S [v1,v2] axes{0,21}\n");
  // Nothing to insert into: no place, the node comes back; nothing to
  // insert: no place.
  const TXPlanInsertion nowhere = plan.Insert(nullptr, std::unique_ptr<TXCalcNode>(Sort({a})));
  EXPECT_EQ(nowhere.node, nullptr);
  EXPECT_TRUE(nowhere.notTaken);
  EXPECT_EQ(plan.Insert(plan.GetRoot(), nullptr).node, nullptr);
}

TEST(CalcNode, EqualityOfDrillsFiltersAndSorts) {
  std::unique_ptr<TXCalcNode> d1(TXCalcNode::MakeDrill("R0_D", {}));
  std::unique_ptr<TXCalcNode> d2(TXCalcNode::MakeDrill("other", {}));
  EXPECT_TRUE(TXCalcNode::Equal(*d1, *d2));  // two drills without filters

  TXFilterList ab, ba;
  ab.AddEntry(a);
  ab.AddEntry(b);
  ba.AddEntry(b);
  ba.AddEntry(a);
  std::unique_ptr<TXCalcNode> f1(TXCalcNode::MakeFilter("K", &ab, nullptr, nullptr));
  std::unique_ptr<TXCalcNode> f2(TXCalcNode::MakeFilter("K", &ba, nullptr, nullptr));
  std::unique_ptr<TXCalcNode> f3(TXCalcNode::MakeFilter("other key", &ab, nullptr, nullptr));
  EXPECT_FALSE(TXCalcNode::Equal(*f1, *f2));  // same filters in another order
  EXPECT_TRUE(TXCalcNode::Equal(*f1, *f3));   // the key text takes no part

  TXVariableDictionnary dict;
  // The dictionary must number its variables 1 and 2 as the constants do; otherwise ASSERT stops
  // the test here, since the sorts below refer to the variables by those numbers.
  ASSERT_EQ(dict.AddProviderVariable("A", kTXRoleDimension, kTXDataText, "DP1"), a);
  ASSERT_EQ(dict.AddProviderVariable("B", kTXRoleDimension, kTXDataText, "DP1"), b);
  TXSortDescrList sorts;
  // Direction 1 means descending, and v1 gets no descriptor, so s1 ends with flag 0 for v1 and 1
  // for v2.
  EXPECT_TRUE(sorts.AddSort(&dict, b, 1).Succeeded());
  std::unique_ptr<TXCalcNode> s1(TXCalcNode::MakeSort(Keys({a, b}), &sorts, nullptr));
  std::unique_ptr<TXCalcNode> s2(TXCalcNode::MakeSort(Keys({a, b}), nullptr, nullptr));
  EXPECT_EQ(s1->m_descending.items(), (std::vector<uint32_t>{0, 1}));
  EXPECT_FALSE(TXCalcNode::Equal(*s1, *s2));  // directions differ
  EXPECT_FALSE(TXCalcNode::Serves(*s2, *s1));
  // v3 and v1 have no descriptor and come out ascending, v2 is descending, so the key text is M3a,
  // M1a and M2d joined in the order of the extended keys.
  const TXDWordArray extended = Keys({c, a, b});
  std::unique_ptr<TXCalcNode> ext(TXCalcNode::MakeSort(Keys({a, b}), &sorts, &extended));
  EXPECT_EQ(ext->m_strKey, "M3aM1aM2d");
  EXPECT_FALSE(TXCalcNode::Serves(*ext, *s1));  // only one side has extended keys
}

TEST(CalcNode, OrderingPlacesContextsFirstAndLongerSortsAfterTheirPrefixes) {
  std::unique_ptr<TXCalcNode> c1(Ctx({a})), c2(Ctx({a, b})), s1(Sort({a})), s2(Sort({a, b})), p(Proj({b}));
  std::unique_ptr<TXCalcNode> j(Join(TXStringSet{"DP1"}));
  EXPECT_EQ(TXCalcNode::Compare(*c2, *c1), 1);
  EXPECT_EQ(TXCalcNode::Compare(*c1, *c2), -1);
  EXPECT_EQ(TXCalcNode::Compare(*s2, *s1), 1);
  EXPECT_EQ(TXCalcNode::Compare(*s1, *s2), -1);
  EXPECT_EQ(TXCalcNode::Compare(*s1, *p), 0);
  EXPECT_EQ(TXCalcNode::Compare(*c1, *s1), -1);
  EXPECT_EQ(TXCalcNode::Compare(*s1, *c1), 1);
  EXPECT_EQ(TXCalcNode::Compare(*j, *j), -1);  // equal kinds: "before" both ways
}

TEST(CalcPlanPrune, FiftySameKindSiblingsSortStablyEveryTime) {
  std::string first;
  for (int run = 0; run < 3; ++run) {
    // Two joins compare as -1 in both orders, so the comparison gives no order among the 50
    // siblings and the result rests on the sort leaving them as appended. A new plan per run shows
    // whether the outcome repeats.
    TXCalcPlan plan;
    for (int i = 0; i < 50; ++i) {
      TXStringSet names;
      names.Add(TXString::Formatted("DP%d", i));
      plan.GetRoot()->AppendChild(Join(names));
    }
    ASSERT_TRUE(plan.PruneAndMerge(nullptr).Succeeded());
    const std::string dump = Dump(plan);
    EXPECT_EQ(plan.GetRoot()->GetChildCount(), 50);
    EXPECT_NE(dump.find("  I DP0\n  I DP1\n  I DP2\n"), std::string::npos);
    if (run == 0) first = dump;
    EXPECT_EQ(dump, first);
  }
}

TEST(CalcPlanPrune, AContextServedByASortBecomesItsPrefixProjection) {
  TXCalcPlan plan;
  TXTreeNode* s = plan.GetRoot()->AppendChild(Sort({a, b, c}));
  // The context is given as v2, v1, but the projection takes the first 2 keys of the sort and so
  // reads [v1,v2]. The sort already covers the context and gains no key.
  s->AppendChild(Ctx({b, a}));
  std::vector<int> progress;
  ASSERT_TRUE(plan.PruneAndMerge([&](int p) { progress.push_back(p); }).Succeeded());
  EXPECT_EQ(progress, (std::vector<int>{40, 60, 80}));
  EXPECT_EQ(Dump(plan), "R\n  S [v1,v2,v3]\n    P [v1,v2]\n");
}

TEST(CalcPlanPrune, AContextBesideASortExtendsItOrGetsASortOfItsOwn) {
  TXCalcPlan plan;
  // Ordering puts the context before the sort under DP1. The sort has 1 key and the context 2, so
  // the sort is found in the second pass, grows to [v1,v2], and the new projection goes in above
  // the old [v1]. Under DP2 there is no sort, so the context waits for the second walk, which
  // builds [v3].
  TXTreeNode* join = plan.GetRoot()->AppendChild(Join(TXStringSet{"DP1"}));
  TXTreeNode* s = join->AppendChild(Sort({a}));
  s->AppendChild(Proj({a}));
  join->AppendChild(Ctx({a, b}));  // a sort on (a) extended to (a, b) serves it
  TXTreeNode* other = plan.GetRoot()->AppendChild(Join(TXStringSet{"DP2"}));
  other->AppendChild(Ctx({c}));  // nothing serves it: a sort is made for it
  ASSERT_TRUE(plan.PruneAndMerge(nullptr).Succeeded());
  EXPECT_EQ(Dump(plan),
            "R\n"
            "  I DP1\n"
            "    S [v1,v2]\n"
            "      P [v1,v2]\n"
            "        P [v1]\n"
            "  I DP2\n"
            "    S [v3]\n"
            "      P [v3]\n");
}

TEST(CalcPlanPrune, ExcludedSubtreesGoButExcludedNodesWithLiveChildrenAreCut) {
  TXCalcPlan plan;
  TXTreeNode* x = plan.GetRoot()->AppendChild(Sort({a}));
  TXCalcPlan::NodeOf(x)->m_cKind = TXNodeKind::kExcluded;
  x->AppendChild(Proj({a}));
  TXTreeNode* keep = plan.GetRoot()->AppendChild(Sort({b}));
  // This check wants the whole subtree excluded, while RemoveExcludedSubtrees looks at the top
  // node alone, so the [v1] sort and its live projection are cut together.
  EXPECT_FALSE(TXCalcPlan::IsExcludedSubtree(x));
  EXPECT_TRUE(TXCalcPlan::HasOnlyExcludedChildren(keep));
  // False tells that the root itself is not excluded, not that nothing was removed.
  EXPECT_FALSE(plan.RemoveExcludedSubtrees(plan.GetRoot(), false));
  EXPECT_EQ(Dump(plan), "R\n  S [v2]\n");
}

}  // namespace
