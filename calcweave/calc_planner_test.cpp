#include <memory>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_planner.h"
#include "calcweave/plan_dump_testing.h"
#include "calcweave/dictionary_testing.h"
#include "dataforge/dictionary/filter_list.h"

namespace {

// Adds Month and Store to the base fixture's dictionary, which also supplies country, city, year
// and revenue. Store sits on DP2 while the others plan onto DP1, so using it forces a second join.
class PlannerTest : public CountingDictionaryTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the variables below are added to its dictionary.
    CountingDictionaryTest::SetUp();
    month = dict.AddProviderVariable("Month", kTXRoleDimension, kTXDataText, "DP1");
    store = dict.AddProviderVariable("Store", kTXRoleDimension, kTXDataText, "DP2");
  }

  // The number appears in the "Block" trace and, times ten plus the axis, in the axes{} part of a
  // sort. The axis count decides how many sorts PlanSort makes.
  std::unique_ptr<TXBlockDescr> NewBlock(int number, int axes) {
    auto s = std::make_unique<TXBlockDescr>();
    EXPECT_TRUE(s->Init(&dict).Succeeded());
    s->m_nNumber = number;
    s->m_nAxisCount = axes;
    s->m_nKind = axes + 1;
    return s;
  }
  // The level is returned so that a test can go on to change it, for example to set a drill
  // selection.
  static TXMetricDescr* AddLevel(TXBlockDescr& s, int axis, std::initializer_list<TXVariable> vars) {
    auto* level = new TXMetricDescr;
    EXPECT_TRUE(level->Init(s.GetDictionary()).Succeeded());
    for (TXVariable v : vars) EXPECT_TRUE(level->AddVariable(v).Succeeded());
    s.GetLevelList(axis)->Add(level);
    return level;
  }
  // `nested` moves into a nested-block item of `parent` at the levels.
  static TXBlockDescr* AddNested(TXBlockDescr& parent, std::unique_ptr<TXBlockDescr> nested, int l0, int l1) {
    // The levels say how much of the parent leads the nested block's keys: l0 = 1 brings in the
    // parent's first two levels on axis 0, and 0 brings in none. The returned pointer stays usable
    // after the move and lets a test nest further blocks.
    auto* item = new TXBlockItem;
    EXPECT_TRUE(item->Init(parent.GetDictionary()).Succeeded());
    item->m_nKind = TXBlockItem::kNestedBlock;
    item->SetLevelIndex(0, l0);
    item->SetLevelIndex(1, l1);
    EXPECT_TRUE(parent.GetItemList()->Add(item).Succeeded());
    item->SetNestedBlock(std::move(nested));
    return item->GetNestedBlock();
  }
  TXRankingDescr* AddRanking(TXBlockDescr& s, int axis, TXVariable measure, TXVariable ranked, int top, int bottom,
                             std::initializer_list<TXVariable> context) {
    return txfixture::AddRanking(dict, s, measure, ranked, top, bottom, 0, {}, txfixture::Context(context), axis);
  }

  // The plan of `root` (prepared first), pruned or as built.
  std::string PlanOf(TXBlockDescr& root, bool prune = false, const char* number = "0") {
    // Each call starts with an empty plan and block map, as the planner expects, so one root can
    // be planned twice, as built and pruned. The traces are not reset and add up over the calls.
    EXPECT_TRUE(root.Prepare().Succeeded());
    TXCalcPlan plan;
    TXPlanBlockMap blocks;
    TXCalcPlanner planner(plan, blocks, &dict, number, [this](const TXString& l) { traces.push_back(l.str()); });
    EXPECT_TRUE(planner.Plan(&root).Succeeded());
    if (prune) {
      EXPECT_TRUE(plan.PruneAndMerge(nullptr).Succeeded());
    }
    return plantest::Dump(&dict, plan.GetRoot());
  }
  static std::string R(TXVariable v) { return std::to_string(v); }

  TXVariable month = 0, store = 0;
  std::vector<std::string> traces;
};

// Three levels give two prefixes. The longer one equals the sort's full key list and merges with
// its projection, so only [Country,City] shows as a node of its own.
TEST_F(PlannerTest, OneAxisGetsItsSortAndTheShorterLevelPrefixes) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  AddLevel(*root, 0, {year, month});
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City,Year,Month] axes{0}\n"
            "      P [Country,City,Year,Month]\n"
            "        P [Country,City]\n");
  EXPECT_EQ(traces, std::vector<std::string>{"Block 0"});
}

// Block 1 gives the keys 1 * 10 + 0 = 10 and 1 * 10 + 1 = 11. The sort on City shows as a trailing
// minus and leaves the key order as it was, so no ext[] list appears.
TEST_F(PlannerTest, TwoAxesGetOneSortEachWithTheirBlockAxisKeys) {
  auto root = NewBlock(1, 2);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  AddLevel(*root, 1, {year});
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, city, 1).Succeeded());
  EXPECT_EQ(PlanOf(*root, true),
            "R\n"
            "  I DP1\n"
            "    S [Country,City-] axes{10}\n"
            "      P [Country,City]\n"
            "    S [Year] axes{11}\n"
            "      P [Year]\n");
}

// The context holds one dimension, so its last index is 0, and no dimension sort comes before this
// one. That makes the slot 0, where Country stands, and the measure goes in front of it. The
// projection below keeps the plain keys.
TEST_F(PlannerTest, AMeasureSortPutsItsContextVariableIntoTheExtendedKeys) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  auto* sort = new TXSortDescr;
  EXPECT_TRUE(sort->Init(&dict, TXFalse).Succeeded());
  sort->SetVariable(revenue);
  sort->m_nDirection = 1;
  TXCalcContext byCountry;
  byCountry.AddDimension(country);
  sort->SetContext(byCountry);
  root->GetSortList(0)->Add(sort);
  const TXVariable m = sort->GetContextVariable();
  ASSERT_NE(m, kTXNoVariable);
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City] ext[v" + R(m) + "-,Country,City] key=M" + R(m) + "dM" + R(country) + "aM" + R(city) +
                "a axes{0}\n"
                "      P [Country,City]\n");
}

// City is found at position 1 of [Country,City], so the measure lands between the two. The ranking
// alone is enough for a filter node, as filters=0 shows, and "TB" in its key comes from keeping
// both 3 at the top and 2 at the bottom.
TEST_F(PlannerTest, ARankingGivesTheRootAFilterWithItsRankingKey) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  const TXVariable m = AddRanking(*root, 0, revenue, city, 3, 2, {country, city})->GetContextVariable();
  ASSERT_NE(m, kTXNoVariable);
  // The ranking's measure goes into the sort's extended keys just before
  // the ranked variable, descending; both nodes carry its entry.
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    F R0_K" + R(city) + "TB_F filters=0 rankings=1\n"
            "      S [Country,City] ext[Country,v" + R(m) + "-,City] key=M" + R(country) + "aM" + R(m) + "dM" +
                R(city) + "a rankings=1 axes{0}\n"
                "        P [Country,City]\n");
}

// The nested block's only provider is among the root's, so it starts from the root's join and
// level 1 puts Country and City before Year. Its sort then merges with the root's: the node
// carries both keys, 0 and 20, and the longer key list.
TEST_F(PlannerTest, ANestedBlockOnTheRootsProvidersSharesItsChainAndExtendsItsSort) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  auto nested = NewBlock(2, 1);
  AddLevel(*nested, 0, {year});
  AddNested(*root, std::move(nested), 1, 0);
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City,Year] axes{0,20}\n"
            "      P [Country,City,Year]\n"
            "        P [Country,City]\n");
  EXPECT_EQ(traces, (std::vector<std::string>{"Block 0", "Block 2"}));
}

// Store's provider is unknown to the root. The nested block sits at level 1, yet its levels are
// reset to 0 along with the new join, so its sort holds Store alone.
TEST_F(PlannerTest, ANestedBlockOnAnotherProviderGetsItsOwnJoin) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  auto nested = NewBlock(2, 1);
  AddLevel(*nested, 0, {store});
  TXBlockDescr* inner = AddNested(*root, std::move(nested), 1, 0);
  // Blocks nested two levels deep are not planned.
  auto deeper = NewBlock(3, 1);
  AddLevel(*deeper, 0, {month});
  AddNested(*inner, std::move(deeper), 0, 0);
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City] axes{0}\n"
            "      P [Country,City]\n"
            "  I DP2\n"
            "    S [Store] axes{20}\n"
            "      P [Store]\n");
}

// The root has no levels and so no join. Its filter is copied for both nested joins and cut down
// to what each can answer: Country stays for DP1, nothing is left for DP2, and DP2 gets no filter
// node.
TEST_F(PlannerTest, ARootWithoutProvidersHandsItsFiltersToTheJoinsThatCanAnswerThem) {
  auto root = NewBlock(0, 1);
  root->GetFilterList()->AddEntry(country)->AddValue(TXTypedValue::FromString("France"));
  auto a = NewBlock(2, 1);
  AddLevel(*a, 0, {country});
  AddNested(*root, std::move(a), 0, 0);
  auto b = NewBlock(3, 1);
  AddLevel(*b, 0, {store});
  AddNested(*root, std::move(b), 0, 0);
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    F R0_K_F filters=1\n"
            "      S [Country] axes{20}\n"
            "        P [Country]\n"
            "  I DP2\n"
            "    S [Store] axes{30}\n"
            "      P [Store]\n");
}

// The filter is planned before the drill, so the drill hangs below it and the sort below both. The
// report number 12 appears in both keys.
TEST_F(PlannerTest, DrillAndFiltersChainBelowTheRootsJoin) {
  auto root = NewBlock(0, 1);
  TXMetricDescr* level = AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  TXTypedValue france = TXTypedValue::FromString("France");
  level->GetDrillFilter()->Set(country, &france);
  root->GetFilterList()->AddEntry(year)->AddValue(TXTypedValue::FromLong(2026));
  EXPECT_EQ(PlanOf(*root, false, "12"),
            "R\n"
            "  I DP1\n"
            "    F R12_K_F filters=1\n"
            "      D R12_D drills=1\n"
            "        S [Country,City] axes{0}\n"
            "          P [Country,City]\n");
}

// A new item without a kind set is neither a variable nor a nested block. The block's own trace
// comes first because the items are visited last.
TEST_F(PlannerTest, ItemsOfAnUnknownKindAreTracedAndSkipped) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  auto* odd = new TXBlockItem;
  EXPECT_TRUE(odd->Init(&dict).Succeeded());
  EXPECT_TRUE(root->GetItemList()->Add(odd).Succeeded());
  PlanOf(*root);
  EXPECT_EQ(traces, (std::vector<std::string>{"Block 0", "Error : invalid case"}));
}

// Calls the planner directly, because PlanOf prepares the root and expects success.
TEST_F(PlannerTest, NoRootIsAFailureWithItsTrace) {
  TXCalcPlan plan;
  TXPlanBlockMap blocks;
  TXCalcPlanner planner(plan, blocks, &dict, "0", [this](const TXString& l) { traces.push_back(l.str()); });
  EXPECT_TRUE(planner.Plan(nullptr).Failed());
  EXPECT_EQ(traces, std::vector<std::string>{"ERROR : can't find any frame references in the block structure"});
}

// Checks the walk that PlanSort relies on. The measure sort on revenue is collected apart and adds
// no key, so the walks with and without the flag give the same variables.
TEST_F(PlannerTest, WalkCollectsMeasureSortsAndCountsBreaksWithTheFlag) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, revenue, 0).Succeeded());
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, year, 0).Succeeded());
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  EXPECT_TRUE(root->GetBreakList(0)->Add(1, brk).Succeeded());

  TXDWordArray plain;
  root->ForEachVariable(&TXBlockDescr::AppendVariable, &plain, 0, -1, false);
  EXPECT_EQ(plain.items(), (std::vector<uint32_t>{country, year, city}));

  TXDWordArray keys;
  TXBlockDescr::MeasureSortWalk walk;
  walk.keys = &keys;
  root->ForEachVariable(&TXBlockDescr::AppendVariable, &walk, -1, -1, true);
  EXPECT_EQ(keys.items(), plain.items());
  EXPECT_EQ(walk.breakCount, 1);
  ASSERT_EQ(walk.measureSorts.size(), 1u);
  EXPECT_EQ(walk.measureSorts[0]->GetVariable(), revenue);

  TXDWordArray none;
  root->ForEachVariable(&TXBlockDescr::AppendVariable, &none, 0, 0, false);
  EXPECT_TRUE(none.IsEmpty());  // last level 0 walks nothing
  auto stop = [](int, TXVariable, void*) { return 0; };
  // A callback that returns 0 makes the walk return 0 as well.
  EXPECT_EQ(root->ForEachVariable(stop, nullptr, 0, -1, false), 0);
}

}  // namespace

namespace {

// Plans one root twice, as built and pruned, to show what becomes of the contexts. {Country} and
// the empty set are prefixes of the sort's keys and turn into projections below it. The context
// under the where filter stays below that filter and cannot use the sort beside it.
TEST_F(PlannerTest, FormulaContextsAreHandedToTheSortsThatServeThem) {
  TXFormulaError err;
  const TXVariable perCountry = dict.CreateFormulaVariable("=Sum(<Revenue>) In (<Country>)", "", err);
  const TXVariable share = dict.CreateFormulaVariable("=Percentage(<Revenue>)", "", err);
  const TXVariable inFrance = dict.CreateFormulaVariable("=<Revenue> Where (<Country> = \"Fr,a\")", "", err);
  ASSERT_NE(perCountry, kTXNoVariable);
  ASSERT_NE(share, kTXNoVariable);
  ASSERT_NE(inFrance, kTXNoVariable);
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  for (TXVariable v : {perCountry, share, inFrance}) root->GetItemList()->CreateItem(v, 1, 0, 0);
  // A context of its own ("In"), the comparison form (its second operand
  // in the whole report) and a where filter named by its escaped values.
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City] axes{0}\n"
            "      P [Country,City]\n"
            "    C {Country}\n"
            "    C {}\n"
            "      C {}\n"
            "    F Where__V" + R(country) + "-Fr%2Ca filters=1\n"
            "      C {}\n");
  // Pruned: the sort serves the contexts through prefix projections; the
  // where filter's context gets a sort of its own.
  EXPECT_EQ(PlanOf(*root, true),
            "R\n"
            "  I DP1\n"
            "    F Where__V" + R(country) + "-Fr%2Ca filters=1\n"
            "      S []\n"
            "        P []\n"
            "    S [Country,City] axes{0}\n"
            "      P [Country,City]\n"
            "        P [Country]\n"
            "          P []\n");
}

}  // namespace

namespace {

// The break on Year sits at index 1 of the break list. The parent's Country and City followed by
// Year give [Country,City,Year], which settles between the full key list and the root's own
// [Country,City].
TEST_F(PlannerTest, ANestedBlocksBreaksGetProjectionsInTheSortsChain) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  auto nested = NewBlock(2, 1);
  AddLevel(*nested, 0, {year});
  AddLevel(*nested, 0, {month});
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  auto* entry = new TXBreakVarDescr;
  EXPECT_TRUE(entry->Init(&dict, year).Succeeded());
  brk->GetEntries().Add(entry);
  EXPECT_TRUE(nested->GetBreakList(0)->Add(1, brk).Succeeded());
  AddNested(*root, std::move(nested), 1, 0);
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City,Year,Month] axes{0,20}\n"
            "      P [Country,City,Year,Month]\n"
            "        P [Country,City,Year]\n"
            "          P [Country,City]\n");
}

}  // namespace

namespace {

// The nested block has neither filters nor rankings, so its key array alone brings about the
// filter node. Revenue is passed over as a measure and Store is taken. With the filter in between,
// the nested sort no longer merges with the root's and carries only its own key, 20.
TEST_F(PlannerTest, ANestedFilterKeysOnTheFirstSuitableLinkedVariable) {
  auto root = NewBlock(0, 1);
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  auto nested = NewBlock(2, 1);
  AddLevel(*nested, 0, {year});
  nested->GetItemList()->CreateItem(country, 0, 0, 0)->m_nLayoutFlag = 1;
  AddNested(*root, std::move(nested), 1, 0);
  // Country links to a measure (not a key), then to Store.
  dict.GetEntry(country)->m_linked = {revenue, store};
  EXPECT_EQ(PlanOf(*root),
            "R\n"
            "  I DP1\n"
            "    S [Country,City] axes{0}\n"
            "      P [Country,City]\n"
            "    F R0B2_K_F filters=0 keys=[Store]\n"
            "      S [Country,City,Year] axes{20}\n"
            "        P [Country,City,Year]\n");
}

}  // namespace
