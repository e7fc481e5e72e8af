/*
 * Checks sorts, rankings and their list against a dictionary that counts the uses of its
 * variables. Descriptors take a use when a variable is set and give it back on change or
 * destruction, so many tests compare use counts as well as field values. Round trips go through
 * Store and Load at a given archive version, with the version table saying which fields come back.
 * The list tests share a fixture that holds a sort, a ranking and a second sort, in that order.
 */
#include <memory>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/dictionary_testing.h"

namespace {

using SortTest = CountingDictionaryTest;

TXCalcContext Context(std::initializer_list<TXVariable> dims) {
  TXCalcContext c;
  for (TXVariable d : dims) c.AddDimension(d);
  return c;
}

// Which fields survive a round trip at each archive version.
struct VersionCase {
  double version;
  bool keepsContext;         // above 1.001
  bool keepsContextVariable; // above 1.002
  bool keepsArrays;          // above 1.006
};

const VersionCase kVersions[] = {
    {1.0, false, false, false},   {1.001, false, false, false}, {1.002, true, false, false},
    {1.003, true, true, false},   {1.006, true, true, false},   {1.007, true, true, true},
    {1.014, true, true, true},
};

TEST_F(SortTest, SortAndRankingRoundTripOverArchiveVersions) {
  for (const VersionCase& vc : kVersions) {
    SCOPED_TRACE(vc.version);
    auto ranking = std::make_unique<TXRankingDescr>();
    EXPECT_TRUE(ranking->Init(&dict).Succeeded());
    ranking->SetVariable(revenue);
    ranking->SetContext(Context({country, city}));
    ranking->m_nRankedVariable = city;
    ranking->m_nTopValue = 5;
    ranking->m_nBottomValue = 2;
    ranking->m_nPercentage = 1;
    ranking->m_precedingVariables.Add(country);
    ranking->m_breakVariables.Add(year);
    // With a context variable of 0, the comparison after loading would expect 0 at every version
    // and prove nothing.
    ASSERT_NE(ranking->GetContextVariable(), 0u);

    std::unique_ptr<TXRankingDescr> back(Load<TXRankingDescr>(Store(ranking.get(), vc.version), vc.version));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDictionary(), &dict);
    EXPECT_EQ(back->GetVariable(), revenue);
    EXPECT_EQ(back->m_nDirection, 1);
    EXPECT_TRUE(back->IsRanking());
    EXPECT_EQ(back->m_nRankedVariable, city);
    EXPECT_EQ(back->m_nTopValue, 5);
    EXPECT_EQ(back->m_nBottomValue, 2);
    EXPECT_EQ(back->m_nPercentage, 1);
    EXPECT_EQ(back->GetContext() == ranking->GetContext(), vc.keepsContext);
    // A context that was not stored reads back as empty, not merely as different from the
    // original.
    EXPECT_EQ(back->GetContext().IsEmpty(), !vc.keepsContext);
    EXPECT_EQ(back->GetContextVariable(), vc.keepsContextVariable ? ranking->GetContextVariable() : 0u);
    EXPECT_EQ(back->m_bHasContextLists, vc.keepsArrays ? TXTrue : TXFalse);
    EXPECT_EQ(back->m_precedingVariables.GetSize(), vc.keepsArrays ? 1 : 0);
    EXPECT_EQ(back->m_breakVariables.GetAt(0), vc.keepsArrays ? year : 0u);
    EXPECT_EQ(*back == *ranking, vc.keepsArrays);  // has-context-lists is not compared
    // Both objects are alive here. The original holds one use and the loaded ranking adds a second
    // only when the variable was stored, so 1.002 gives 1 and 1.003 gives 2.
    EXPECT_EQ(dict.GetUseCount(ranking->GetContextVariable()), vc.keepsContextVariable ? 2 : 1);

    auto sort = std::make_unique<TXSortDescr>();
    EXPECT_TRUE(sort->Init(&dict, TXFalse).Succeeded());
    sort->SetVariable(revenue);
    sort->m_nDirection = 1;
    sort->SetContext(Context({country}));
    std::unique_ptr<TXSortDescr> plain(Load<TXSortDescr>(Store(sort.get(), vc.version), vc.version));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr)));
    // A plain sort has no arrays to lose, so it is equal from 1.003 on, while the ranking needs
    // 1.007. At 1.002 the context is back but its variable is 0, which is enough to make the two
    // differ.
    EXPECT_EQ(*plain == *sort, vc.keepsContextVariable);
  }
}

TEST_F(SortTest, ReadingDropsAContextVariableTheDictionaryDoesNotKnow) {
  // A stored context variable that the loading dictionary does not know.
  TXSortDescr ghost;
  EXPECT_TRUE(ghost.Init(nullptr, TXFalse).Succeeded());
  auto bytes = Store(&ghost, 1.014);
  // The stored sort ends with the context variable as four bytes, low byte first, so changing the
  // first of them turns 0 into 15. A new field stored after it would move this offset.
  bytes[bytes.size() - 4] = 0x0f;  // context variable 15: unknown
  std::unique_ptr<TXSortDescr> back(Load<TXSortDescr>(bytes, 1.014));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetContextVariable(), 0u);
}

TEST_F(SortTest, AStoredRankingFlagThatDisagreesWithTheClassIsIgnored) {
  TXSortDescr s;
  EXPECT_TRUE(s.Init(&dict, TXTrue).Succeeded());  // a plain sort carrying ranking flag 1
  s.SetVariable(city);
  std::unique_ptr<TXSortDescr> back(Load<TXSortDescr>(Store(&s, 1.014), 1.014));
  ASSERT_TRUE(back);
  // The class of the loaded object decides, not the stored flag.
  EXPECT_FALSE(back->IsRanking());
}

TEST_F(SortTest, RefusedVariablesLeaveTheFieldAndItsUseAsTheyWere) {
  TXSortDescr s;
  EXPECT_TRUE(s.Init(&dict, TXFalse).Succeeded());
  s.SetVariable(city);
  s.SetVariable(kUnknown);
  EXPECT_EQ(s.GetVariable(), city);
  EXPECT_EQ(dict.GetUseCount(city), 1);  // kept: the destructor's release is the only one
  // An accepted change moves the use: the old variable drops to 0 and the new one rises to 1.
  s.SetVariable(revenue);
  EXPECT_EQ(dict.GetUseCount(city), 0);
  EXPECT_EQ(dict.GetUseCount(revenue), 1);

  TXSortDescr fresh;
  // The dictionary is taken over even though the variable is refused.
  fresh.SetVariableIn(kUnknown, &dict);
  EXPECT_EQ(fresh.GetVariable(), 0u);
  EXPECT_EQ(fresh.GetDictionary(), &dict);
}

TEST_F(SortTest, SetContextCreatesTheMeasureInContextOnce) {
  TXSortDescr s;
  EXPECT_TRUE(s.Init(&dict, TXFalse).Succeeded());
  s.SetVariable(revenue);
  s.SetContext(Context({country, city}));
  TXVariable cv = s.GetContextVariable();
  ASSERT_NE(cv, 0u);
  EXPECT_EQ(dict.GetUseCount(cv), 1);
  s.SetContext(Context({country, city}));  // same text: the same variable again
  EXPECT_EQ(s.GetContextVariable(), cv);
  EXPECT_EQ(dict.GetUseCount(cv), 1);
  // A different context means a different variable, and the only use of the old one is given back.
  s.SetContext(Context({country}));
  EXPECT_NE(s.GetContextVariable(), cv);
  EXPECT_EQ(dict.GetUseCount(cv), 0);

  TXSortDescr none;
  EXPECT_TRUE(none.Init(&dict, TXFalse).Succeeded());
  none.SetContext(Context({country}));  // no sorted variable: no entry, no formula
  EXPECT_EQ(none.GetContextVariable(), 0u);
  EXPECT_EQ(none.GetDictionaryEntry(), nullptr);
}

TEST_F(SortTest, UsesBalanceOverCreateCloneAssignReadAndDestroy) {
  {
    TXSortDescrList list;
    EXPECT_TRUE(list.AddSort(&dict, country, 0).Succeeded());
    auto* r = new TXRankingDescr;
    EXPECT_TRUE(r->Init(&dict).Succeeded());
    r->SetVariable(revenue);
    r->SetContext(Context({country}));
    r->m_nRankedVariable = city;
    // The list owns r from here on; r stays valid for the comparisons below because the list
    // outlives them.
    list.Add(r);
    std::unique_ptr<TXSortDescrList> clone(list.Clone());
    ASSERT_EQ(clone->GetSize(), 2);
    EXPECT_TRUE(*static_cast<TXRankingDescr*>(clone->GetAt(1)) == *r);
    TXRankingDescr assigned;
    EXPECT_TRUE(assigned.Init(&dict).Succeeded());
    // Gives the target a use of its own, so the assignment has something to release: stock must
    // fall back to 0.
    assigned.SetVariable(stock);
    assigned = *r;
    EXPECT_EQ(dict.GetUseCount(stock), 0);
    // The three uses are held by r, its clone and the assigned copy; the list read back below adds
    // the fourth.
    EXPECT_EQ(dict.GetUseCount(revenue), 3);
    std::unique_ptr<TXSortDescrList> back(Load<TXSortDescrList>(Store(&list, 1.014), 1.014));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSize(), 2);
    EXPECT_TRUE(back->GetAt(1)->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr)));
    EXPECT_EQ(dict.GetUseCount(revenue), 4);
  }
  // TearDown checks that every use is back.
}

TEST_F(SortTest, DamagedStoredListsFailCleanly) {
  TXSortDescrList list;
  EXPECT_TRUE(list.AddSort(&dict, country, 1).Succeeded());
  auto* r = new TXRankingDescr;
  EXPECT_TRUE(r->Init(&dict).Succeeded());
  r->SetVariable(revenue);
  list.Add(r);
  auto bytes = Store(&list, 1.014);
  // The cuts leave nothing, three bytes, half the stream, and all but the last byte. Even the last
  // must give null rather than a list with fewer elements.
  for (size_t cut : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_EQ(Load<TXSortDescrList>(part, 1.014), nullptr);
  }
}

// The list starts as a sort on country at 0, a ranking of city by revenue at 1, and a sort on year
// at 2. The expected positions and sizes in the tests depend on this order.
class SortListTest : public CountingDictionaryTest {
 protected:
  void SetUp() override {
    // The base must run first, since the descriptors take their uses from the dictionary it
    // prepares.
    CountingDictionaryTest::SetUp();
    list = std::make_unique<TXSortDescrList>();
    EXPECT_TRUE(list->AddSort(&dict, country, 0).Succeeded());
    auto* r = new TXRankingDescr;
    EXPECT_TRUE(r->Init(&dict).Succeeded());
    r->SetVariable(revenue);
    r->m_nRankedVariable = city;
    r->SetContext(Context({country, city}));
    list->Add(r);
    EXPECT_TRUE(list->AddSort(&dict, year, 1).Succeeded());
  }
  void TearDown() override {
    // The list must go before the base TearDown, which checks that the uses have been returned.
    list.reset();
    CountingDictionaryTest::TearDown();
  }
  std::unique_ptr<TXSortDescrList> list;
};

TEST_F(SortListTest, LookupsMatchRankingsByRankedVariableButRemovalDoesNot) {
  EXPECT_EQ(list->IndexOfVariable(city, nullptr), 1);
  EXPECT_EQ(list->IndexOfVariable(revenue, nullptr), 1);
  TXCalcContext byCountry = Context({country});
  EXPECT_EQ(list->IndexOfVariable(city, &byCountry), -1);
  // Dimension order does not matter: {city, country} equals the ranking's {country, city}, while
  // {country} alone did not match.
  TXCalcContext both = Context({city, country});
  EXPECT_EQ(list->FindByVariable(city, &both), list->GetAt(1));
  EXPECT_EQ(list->IndexOfVariable(stock, nullptr), -1);

  EXPECT_TRUE(list->RemoveVariable(city, false).Succeeded());  // nothing sorted on city
  EXPECT_TRUE(list->RemoveVariable(city, true).Failed());
  EXPECT_EQ(list->GetSize(), 3);
  EXPECT_TRUE(list->RemoveVariable(revenue, true).Succeeded());
  EXPECT_EQ(list->GetSize(), 2);

  // With the ranking gone, this is the sort on country, and removing it leaves only year.
  TXSortDescr* first = list->GetAt(0);
  TXSortDescr outsider;
  TXSortDescr* p = &outsider;
  list->Remove(&p);
  EXPECT_EQ(p, &outsider);  // not in the list: untouched
  list->Remove(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(list->GetSize(), 1);
  EXPECT_EQ(list->IndexOf(nullptr), -1);
  EXPECT_TRUE(list->InsertSort(0, &dict, stock, 1).Succeeded());
  EXPECT_EQ(list->GetAt(0)->GetVariable(), stock);
}

TEST_F(SortListTest, IteratorFiltersByKind) {
  struct Case {
    int32_t filter;
    std::vector<TXVariable> expected;
  };
  list->Add(nullptr);  // null slots are skipped
  // Filters 0, 1 and 2 are kAll, kRankings and kSorts. The list now reads country, ranking, year,
  // null, so the results also show that list order is kept.
  for (const Case& c : {Case{0, {country, revenue, year}}, Case{1, {revenue}}, Case{2, {country, year}}}) {
    SCOPED_TRACE(c.filter);
    std::vector<TXVariable> seen;
    TXSortDescrIter it(list.get(), c.filter);
    while (TXSortDescr* s = it.Next()) seen.push_back(s->GetVariable());
    EXPECT_EQ(seen, c.expected);
  }
  TXSortDescrList rankingsOnly;
  auto* r = new TXRankingDescr;
  EXPECT_TRUE(r->Init(&dict).Succeeded());
  rankingsOnly.Add(r);
  // The constructor scans to the end without a match, so the very first Next returns null.
  TXSortDescrIter sorts(&rankingsOnly, TXSortDescrIter::kSorts);
  EXPECT_EQ(sorts.Next(), nullptr);
  TXSortDescrIter none(nullptr, 0);
  EXPECT_EQ(none.Next(), nullptr);
}

TEST(RankingEnds, FollowFromTheTwoValues) {
  struct Case {
    int32_t top, bottom;
    bool keepsTop, keepsBottom;
  };
  // With both values 0 the ranking keeps the top. A bottom value alone, as in 0/3, turns the top
  // off, and 5/3 keeps both ends.
  for (const Case& c : {Case{0, 0, true, false}, Case{5, 0, true, false}, Case{0, 3, false, true},
                        Case{5, 3, true, true}}) {
    TXRankingDescr r;
    r.m_nTopValue = c.top;
    r.m_nBottomValue = c.bottom;
    EXPECT_EQ(r.KeepsTop(), c.keepsTop) << c.top << "/" << c.bottom;
    EXPECT_EQ(r.KeepsBottom(), c.keepsBottom) << c.top << "/" << c.bottom;
  }
}

}  // namespace
