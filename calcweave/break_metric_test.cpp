/*
 * Checks breaks, metric levels, drill filters and variable descriptors, mostly against a
 * dictionary fixture that counts the uses taken of each variable. Breaks and levels are built on
 * the heap and handed to a list, which then owns them. The use counts are compared after edits,
 * clones and deletions, so a missing release or an extra use shows up as a wrong number. The
 * storage tests write an object with Store, read it back with Load and expect the result to hold
 * uses of its own.
 */
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/drill_filter.h"
#include "calcweave/metric_descr.h"
#include "calcweave/dictionary_testing.h"
#include "calcweave/variable_descr.h"

namespace {

using BreakTest = CountingDictionaryTest;
using LevelTest = CountingDictionaryTest;

// The break is returned unowned; a caller passes it to a list, which deletes it. The entries keep
// the order of `vars`, which the index checks below depend on.
TXBreakDescriptor* NewBreak(TXVariableDictionnary* dict, std::initializer_list<TXVariable> vars) {
  auto* brk = new TXBreakDescriptor;
  EXPECT_TRUE(brk->Init().Succeeded());
  for (TXVariable v : vars) {
    auto* e = new TXBreakVarDescr;
    EXPECT_TRUE(e->Init(dict, v).Succeeded());
    brk->GetEntries().Add(e);
  }
  return brk;
}

// Every slot must hold a break, since the pointer is used without a null test.
std::vector<uint32_t> Positions(const TXBreakDescrList& list) {
  std::vector<uint32_t> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(static_cast<uint32_t>(list.GetAt(i)->GetPosition()));
  return out;
}

TEST_F(BreakTest, ANewListHasOneDefaultBreakAndInsertionsRenumber) {
  TXBreakDescrList list;
  ASSERT_EQ(list.GetSize(), 1);
  // 9 is bit 3 from Init plus bit 0, the header band; position 0 adds nothing.
  EXPECT_EQ(list.GetAt(0)->m_nFlags, 9u);
  EXPECT_EQ(list.GetOwner(), nullptr);

  TXBreakDescriptor* second = NewBreak(&dict, {country});
  // Bits 14 and 2 lie outside the position field, bit 14 directly above it, so they show whether
  // renumbering touches its neighbours.
  second->m_nFlags |= (1u << 14) | (1u << 2);
  EXPECT_TRUE(list.Add(list.GetSize(), second).Succeeded());
  TXBreakDescriptor* front = NewBreak(&dict, {city});
  EXPECT_TRUE(list.Add(0, front).Succeeded());
  EXPECT_EQ(Positions(list), (std::vector<uint32_t>{0, 1, 2}));
  // The default break was pushed from slot 0 to slot 1, so only its position field differs from
  // the 9 seen above.
  EXPECT_EQ(list.GetAt(1)->m_nFlags, 9u | (1u << 10));
  EXPECT_EQ(second->m_nFlags, 8u | (1u << 14) | (1u << 2) | (2u << 10));
  // This deletes `front`, which must not be used afterwards; `second` is still owned by the list.
  EXPECT_TRUE(list.RemoveAt(0).Succeeded());
  EXPECT_EQ(Positions(list), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(second->m_nFlags & ~TXBreakDescriptor::kPositionMask, 8u | (1u << 14) | (1u << 2));
}

TEST_F(BreakTest, VariableQueriesOverBreaks) {
  TXBreakDescrList list;
  EXPECT_TRUE(list.Add(1, NewBreak(&dict, {country, city})).Succeeded());
  EXPECT_TRUE(list.Add(2, NewBreak(&dict, {year})).Succeeded());

  TXDWordArray vars;
  // A leftover value that must vanish when the next call clears the array.
  vars.Add(stock);
  list.CollectVariables(-1, true, vars);
  EXPECT_EQ(vars.items(), (std::vector<uint32_t>{country, city, year}));
  list.CollectVariables(1, false, vars);
  // Nothing is cleared this time: the three variables already there are followed by country and
  // city from breaks 0 and 1.
  EXPECT_EQ(vars.GetSize(), 5);
  list.CollectVariables(0, true, vars);
  EXPECT_TRUE(vars.IsEmpty());  // the default break has no variables

  EXPECT_EQ(list.FindVariable(city), 1);
  EXPECT_EQ(list.FindVariable(stock), -1);
  EXPECT_TRUE(list.OtherBreakHasVariable(year, 1));
  EXPECT_FALSE(list.OtherBreakHasVariable(year, 2));

  TXDWordArray key;
  // The key is in the opposite order to the break's entries, to show that order is ignored.
  key.Add(city);
  key.Add(country);
  EXPECT_EQ(list.FindByVariables(key), 1);
  key.Add(year);
  // Three variables match neither the break of two nor the break of one.
  EXPECT_EQ(list.FindByVariables(key), -1);

  // Break 2 holds year alone, so there is no country to change and its entry must stay as it was.
  EXPECT_TRUE(list.GetAt(2)->ChangeVariable(country, stock).Failed());
  EXPECT_EQ(list.GetAt(2)->GetEntries().GetAt(0)->GetVariable(), year);
  list.ReplaceVariable(city, stock);
  // City was the second entry of break 1, and stock takes over that same entry rather than being
  // appended.
  EXPECT_EQ(list.GetAt(1)->IndexOf(stock), 1);
  EXPECT_EQ(dict.GetUseCount(city), 0);
  EXPECT_EQ(dict.GetUseCount(stock), 1);
  EXPECT_TRUE(list.GetAt(1)->RemoveAt(0).Succeeded());
  EXPECT_FALSE(list.GetAt(1)->HasVariable(country));
  // Deleting the entry gives back the only use of country.
  EXPECT_EQ(dict.GetUseCount(country), 0);
}

TEST_F(BreakTest, EntryValuesKeepTheirOptionsInStep) {
  TXBreakVarDescr e;
  EXPECT_TRUE(e.Init(&dict, country).Succeeded());
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(e.AddValue(TXTypedValue::FromLong(i), static_cast<uint8_t>(10 + i), static_cast<uint8_t>(20 + i),
               static_cast<uint8_t>(30 + i)).Succeeded());
  // Taking out the middle of three shows whether all four arrays close up together: the value 2
  // moves to position 1 and must bring 12, 22 and 32 with it.
  EXPECT_TRUE(e.RemoveValue(1).Succeeded());
  ASSERT_EQ(e.GetValueCount(), 2);
  EXPECT_EQ(e.GetValue(1)->GetLong(), 2);
  EXPECT_EQ(e.GetValueOption1(1), 12);
  EXPECT_EQ(e.GetValueOption2(1), 22);
  EXPECT_EQ(e.GetValueOption3(1), 32);
  EXPECT_EQ(e.GetValue(2), nullptr);
  EXPECT_EQ(e.GetValue(-1), nullptr);

  TXBreakVarDescr named;
  // Init succeeds without a dictionary and still stores the number, which is all that GetName
  // needs.
  EXPECT_TRUE(named.Init(nullptr, 17).Succeeded());
  TXString name;
  named.GetName(name);
  EXPECT_EQ(name, "Variable17");

  // A refused variable still costs the entry its old one: the variable becomes 0 and the use of
  // country is released.
  EXPECT_FALSE(e.Bind(kUnknown, &dict));
  EXPECT_EQ(e.GetVariable(), 0u);
  EXPECT_EQ(dict.GetUseCount(country), 0);
  EXPECT_TRUE(e.Bind(city, &dict));
  TXBreakVarDescr unbound;
  unbound.SetVariable(city);  // no dictionary: nothing happens
  EXPECT_EQ(unbound.GetVariable(), 0u);
}

TEST_F(BreakTest, StoredListReplacesTheDefaultBreakAndUsesBalance) {
  TXBreakDescrList list;
  // An extra bit that a freshly built default break does not have, so the comparison below fails
  // if reading or cloning leaves the default break in place.
  list.GetAt(0)->m_nFlags |= 1u << 9;
  TXBreakDescriptor* brk = NewBreak(&dict, {country, city});
  EXPECT_TRUE(brk->GetEntries().GetAt(0)->AddValue(TXTypedValue::FromString("France"), 1, 0, 1).Succeeded());
  EXPECT_TRUE(brk->GetEntries().GetAt(0)->AddValue(TXTypedValue::FromDate(45000), 0, 1, 0).Succeeded());
  EXPECT_TRUE(list.Add(1, brk).Succeeded());
  std::unique_ptr<TXBreakDescrList> clone(list.Clone(&list));
  EXPECT_EQ(clone->GetOwner(), &list);

  std::unique_ptr<TXBreakDescrList> back(Load<TXBreakDescrList>(Store(&list, 1.014), 1.014));
  ASSERT_TRUE(back);
  // The reloaded list and the clone must both match the original, so one set of checks covers
  // storing and copying.
  for (const TXBreakDescrList* l : {back.get(), clone.get()}) {
    ASSERT_EQ(l->GetSize(), 2);
    EXPECT_EQ(l->GetAt(0)->m_nFlags, list.GetAt(0)->m_nFlags);
    EXPECT_EQ(l->GetAt(1)->m_nFlags, list.GetAt(1)->m_nFlags);
    const TXBreakVarDescr* e = l->GetAt(1)->GetEntries().GetAt(0);
    EXPECT_EQ(e->m_nKind, 1);
    EXPECT_EQ(e->GetVariable(), country);
    EXPECT_EQ(e->GetDictionary(), &dict);
    ASSERT_EQ(e->GetValueCount(), 2);
    EXPECT_EQ(e->GetValue(0)->GetString(), "France");
    EXPECT_EQ(e->GetValue(1)->GetDateNumber(), 45000);
    EXPECT_EQ(e->GetValueOption2(1), 1);
  }
  // One use each for the original, the clone and the reloaded list.
  EXPECT_EQ(dict.GetUseCount(country), 3);

  TXBreakDescrList target;  // has its default break
  auto bytes = Store(&list, 1.014);
  // Cutting off the last three bytes leaves a stream that ends too early, and Load must answer
  // null rather than a partly read list.
  bytes.resize(bytes.size() - 3);
  EXPECT_EQ(Load<TXBreakDescrList>(bytes, 1.014), nullptr);
}

TEST_F(LevelTest, DrillSelectionFollowsTheFilterKind) {
  TXMetricDescr level;
  EXPECT_EQ(level.GetDrillFilter(), nullptr);
  EXPECT_FALSE(level.HasDrillSelection());
  EXPECT_TRUE(level.Init(&dict).Succeeded());
  ASSERT_NE(level.GetDrillFilter(), nullptr);
  EXPECT_FALSE(level.HasDrillSelection());
  TXTypedValue france = TXTypedValue::FromString("France");
  level.GetDrillFilter()->Set(country, &france);
  EXPECT_TRUE(level.HasDrillSelection());
  level.ClearDrillSelection();
  EXPECT_FALSE(level.HasDrillSelection());
  // Clearing switches the selection off but leaves the value in the filter.
  EXPECT_EQ(level.GetDrillFilter()->m_value.GetString(), "France");
}

TEST(DrillFilter, Comparison) {
  TXTypedValue a = TXTypedValue::FromString("a"), b = TXTypedValue::FromString("b");
  struct Case {
    int32_t kind1;
    TXVariable var1;
    const TXTypedValue* v1;
    int32_t kind2;
    TXVariable var2;
    const TXTypedValue* v2;
    bool equal;
  };
  const Case cases[] = {
      {1, 1, &a, 1, 2, &b, true},    // both off: equal whatever they hold
      {0, 1, &a, 1, 1, &a, false},   // kinds differ
      {0, 1, &a, 0, 1, &a, true},    // same selection
      {0, 1, &a, 0, 2, &a, false},   // another variable
      {0, 1, &a, 0, 1, &b, false},   // another value
  };
  for (const Case& c : cases) {
    TXDrillFilter f1, f2;
    f1.Set(c.var1, c.v1);
    // The kind is written after Set, so the comparison uses the kind of the case whatever Set left
    // there.
    f1.m_nKind = c.kind1;
    f2.Set(c.var2, c.v2);
    f2.m_nKind = c.kind2;
    EXPECT_EQ(f1 == f2, c.equal);
    EXPECT_EQ(f1 != f2, !c.equal);
  }
  TXDrillFilter keep;
  keep.Set(1, &a);
  // A null value changes the variable and keeps the earlier value.
  keep.Set(2, nullptr);
  EXPECT_EQ(keep.m_value.GetString(), "a");
  std::unique_ptr<TXDrillFilter> clone(keep.Clone());
  EXPECT_TRUE(*clone == keep);
}

TEST_F(LevelTest, VariablesHoldUsesAndLookupsIgnoreOrder) {
  TXMetricDescrList levels;
  auto* ab = new TXMetricDescr;
  EXPECT_TRUE(ab->Init(&dict).Succeeded());
  TXDWordArray vars;
  vars.Add(city);
  vars.Add(kUnknown);
  vars.Add(year);
  // Adding stops at the first variable the dictionary refuses: city stays, and year, which comes
  // after the unknown one, is not added.
  EXPECT_TRUE(ab->AddVariables(vars).Failed());
  EXPECT_EQ(ab->items(), (std::vector<uint32_t>{city}));
  EXPECT_TRUE(ab->AddVariable(country).Succeeded());
  auto* abc = new TXMetricDescr;
  EXPECT_TRUE(abc->Init(&dict).Succeeded());
  for (TXVariable v : {country, city, year}) EXPECT_TRUE(abc->AddVariable(v).Succeeded());
  // The null slot shifts the levels to positions 1 and 2 and checks that the lookups step over it.
  levels.Add(nullptr);
  levels.Add(abc);
  levels.Add(ab);

  TXDWordArray key;
  key.Add(country);
  key.Add(city);
  // The level at position 1 also holds year, so its count rules it out; the one at position 2
  // holds the same two variables in the other order.
  EXPECT_EQ(levels.FindLevel(key), 2);
  EXPECT_EQ(levels.IndexOf(abc), 1);
  // A null argument is not matched with the null slot at position 0.
  EXPECT_EQ(levels.IndexOf(nullptr), -1);

  // A position out of range is ignored.
  abc->RemoveVariableAt(-1);
  EXPECT_EQ(abc->GetSize(), 3);
  abc->RemoveVariables(key);
  EXPECT_EQ(abc->items(), (std::vector<uint32_t>{year}));
  // One use each remains, held by the level `ab`; the other level has just released its own.
  EXPECT_EQ(dict.GetUseCount(country), 1);
  EXPECT_EQ(dict.GetUseCount(city), 1);

  std::unique_ptr<TXMetricDescrList> clone(levels.Clone());
  EXPECT_EQ(dict.GetUseCount(city), 2);
  ASSERT_EQ(clone->GetSize(), 3);
  EXPECT_EQ(clone->GetAt(0), nullptr);
  EXPECT_NE(clone->GetAt(2)->GetDrillFilter(), ab->GetDrillFilter());
  TXMetricDescr* first = levels.GetAt(1);
  // Remove takes the pointer by address, deletes the level and sets the caller's pointer to null.
  // `ab` moves down to position 1.
  levels.Remove(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(levels.GetSize(), 2);
  levels.RemoveAt(1);
  // Deleting `ab` releases its use of city, and the one left belongs to the clone.
  EXPECT_EQ(dict.GetUseCount(city), 1);
}

TEST_F(LevelTest, StoredLevelsTakeAUseOfEveryVariableRead) {
  TXMetricDescrList levels;
  auto* l = new TXMetricDescr;
  EXPECT_TRUE(l->Init(&dict).Succeeded());
  EXPECT_TRUE(l->AddVariable(country).Succeeded());
  EXPECT_TRUE(l->AddVariable(city).Succeeded());
  TXTypedValue v = TXTypedValue::FromLong(2026);
  l->GetDrillFilter()->Set(year, &v);
  levels.Add(l);
  auto* bare = new TXMetricDescr;  // no filter: stored as a null object
  EXPECT_TRUE(bare->Init(&dict).Succeeded());
  bare->SetDrillFilter(nullptr);
  levels.Add(bare);
  std::unique_ptr<TXMetricDescrList> back(Load<TXMetricDescrList>(Store(&levels, 1.014), 1.014));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetSize(), 2);
  EXPECT_EQ(back->GetAt(0)->items(), l->items());
  EXPECT_EQ(back->GetAt(0)->GetDictionary(), &dict);
  EXPECT_TRUE(*back->GetAt(0)->GetDrillFilter() == *l->GetDrillFilter());
  EXPECT_EQ(back->GetAt(1)->GetDrillFilter(), nullptr);
  // Reading took a second use of country beside that of the original level.
  EXPECT_EQ(dict.GetUseCount(country), 2);
}

TEST_F(LevelTest, VariableDescriptorBindsReadsAndClones) {
  TXVariableDescr d(&dict);
  EXPECT_FALSE(d.SetVariable(kUnknown));
  EXPECT_TRUE(d.SetVariable(revenue));
  std::unique_ptr<TXVariableDescr> clone(d.Clone());
  std::unique_ptr<TXVariableDescr> back(Load<TXVariableDescr>(Store(&d, 1.014), 1.014));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetVariable(), revenue);
  EXPECT_EQ(back->GetDictionary(), &dict);
  EXPECT_EQ(clone->GetVariable(), revenue);
  // The descriptor, its clone and the reloaded copy hold one use each.
  EXPECT_EQ(dict.GetUseCount(revenue), 3);
  // Setting 0 answers false but still clears the variable and releases its use, so the count drops
  // from 3 to 2.
  EXPECT_FALSE(d.SetVariable(0));
  EXPECT_EQ(d.GetVariable(), 0u);
  EXPECT_EQ(dict.GetUseCount(revenue), 2);
}

}  // namespace
