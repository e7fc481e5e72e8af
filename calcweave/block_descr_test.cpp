#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/block_iterators.h"
#include "calcweave/dictionary_testing.h"
#include "calcweave/variable_descr.h"
#include "dataforge/dictionary/filter_list.h"

namespace {

class BlockTest : public CountingDictionaryTest {
 protected:
  TXCalcContext Context(std::initializer_list<TXVariable> dims) {
    TXCalcContext c;
    for (TXVariable d : dims) c.AddDimension(d);
    return c;
  }
  std::unique_ptr<TXBlockDescr> NewStructure() {
    auto s = std::make_unique<TXBlockDescr>();
    EXPECT_TRUE(s->Init(&dict).Succeeded());
    return s;
  }
  static void AddLevel(TXBlockDescr& s, int axis, std::initializer_list<TXVariable> vars) {
    auto* level = new TXMetricDescr;
    EXPECT_TRUE(level->Init(s.GetDictionary()).Succeeded());
    for (TXVariable v : vars) EXPECT_TRUE(level->AddVariable(v).Succeeded());
    s.GetLevelList(axis)->Add(level);
  }
  // A nested-block item at the given levels holding `nested` (which it
  // owns from then on).
  static TXBlockItem* AddNested(TXBlockDescr& parent, TXBlockDescr* nested, int l0, int l1) {
    auto* item = new TXBlockItem;
    EXPECT_TRUE(item->Init(parent.GetDictionary()).Succeeded());
    item->m_nKind = TXBlockItem::kNestedBlock;
    item->SetLevelIndex(0, l0);
    item->SetLevelIndex(1, l1);
    EXPECT_TRUE(parent.GetItemList()->Add(item).Succeeded());
    item->SetNestedBlock(std::unique_ptr<TXBlockDescr>(nested));
    return item;
  }
};

TEST_F(BlockTest, AFreshStructureHasDefaultBreaksAndNothingElse) {
  TXBlockDescr raw;
  EXPECT_EQ(raw.m_nKind, 0);
  EXPECT_EQ(raw.m_strName, "none");
  EXPECT_EQ(raw.m_nNumber, -1);
  EXPECT_EQ(raw.GetSortList(0), nullptr);

  auto s = NewStructure();
  EXPECT_EQ(s->m_nKind, 1);
  for (int axis = 0; axis < 2; ++axis) {
    ASSERT_NE(s->GetBreakList(axis), nullptr);
    EXPECT_EQ(s->GetBreakList(axis)->GetSize(), 1);
    EXPECT_TRUE(s->GetLevelList(axis)->IsEmpty());
    EXPECT_TRUE(s->GetSortList(axis)->IsEmpty());
  }
  EXPECT_EQ(s->GetSortList(2), nullptr);
  EXPECT_EQ(s->GetEffectiveSortList(-1), nullptr);
  EXPECT_EQ(s->GetItemList()->GetParentBlock(), s.get());
  EXPECT_EQ(s->GetFilterList()->GetDictionary(), &dict);
  ASSERT_NE(s->GetExtraVariableSet(), nullptr);
  s->m_nNumber = 42;
  TXString text;
  EXPECT_TRUE(s->GetNumberText(text).Succeeded());
  EXPECT_EQ(text, "42");
  int owner = 0;
  s->SetOwner(&owner);
  EXPECT_EQ(s->GetBreakList(1)->GetOwner(), &owner);
}

// The axis-order table: levels {country}, {city, year} on axis 0 and the
// sorts of each case; 0 in an expected key stands for the measure sort's
// context variable.
TEST_F(BlockTest, AxisOrderTable) {
  struct Sort {
    bool ranking;
    TXVariable variable;
    int32_t direction;
    TXVariable ranked;
    std::vector<TXVariable> context;
  };
  struct Case {
    const char* name;
    std::vector<Sort> sorts;
    std::vector<uint32_t> order, flags, keys, keyFlags;
  };
  const Case cases[] = {
      {"no sorts", {}, {country, city, year}, {0, 0, 0}, {country, city, year}, {0, 0, 0}},
      {"dimension sort descending",
       {{false, city, 1, 0, {}}},
       {country, city, year},
       {0, 1, 0},
       {country, city, year},
       {0, 1, 0}},
      {"sort on a dimension outside the levels",
       {{false, year, 0, 0, {}}, {false, country, 1, 0, {}}},
       {country, year, city},
       {0, 0, 0},
       {country, year, city},
       {0, 0, 0}},
      {"measure sort in a context",
       {{false, revenue, 1, 0, {country, city}}},
       {country, revenue, city, year},
       {0, 1, 0, 0},
       {country, 0, revenue, city, year},
       {0, 1, 1, 0, 0}},
      {"ranking on city",
       {{true, revenue, 1, city, {country, city}}},
       {country, city, revenue, year},
       {0, 0, 1, 0},
       {country, 0, city, revenue, year},
       {0, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = NewStructure();
    AddLevel(*s, 0, {country});
    AddLevel(*s, 0, {city, year});
    TXVariable contextVariable = 0;
    for (const Sort& sd : c.sorts) {
      TXSortDescr* d = nullptr;
      if (sd.ranking) {
        auto* r = new TXRankingDescr;
        EXPECT_TRUE(r->Init(&dict).Succeeded());
        r->m_nRankedVariable = sd.ranked;
        d = r;
      } else {
        d = new TXSortDescr;
        EXPECT_TRUE(d->Init(&dict, TXFalse).Succeeded());
      }
      d->SetVariable(sd.variable);
      if (!sd.context.empty()) {
        TXCalcContext ctx;
        for (TXVariable v : sd.context) ctx.AddDimension(v);
        d->SetContext(ctx);
        contextVariable = d->GetContextVariable();
      }
      d->m_nDirection = sd.direction;
      s->GetSortList(0)->Add(d);
    }
    s->ComputeAxisOrder(0, 0);
    std::vector<uint32_t> keys = c.keys;
    for (uint32_t& k : keys)
      if (k == 0) k = contextVariable;
    EXPECT_EQ(s->GetOrderVariables(0).items(), c.order);
    EXPECT_EQ(s->GetOrderFlags(0).items(), c.flags);
    EXPECT_EQ(s->GetSortKeys(0).items(), keys);
    EXPECT_EQ(s->GetSortKeyFlags(0).items(), c.keyFlags);
    EXPECT_TRUE(s->GetOrderVariables(1).IsEmpty());
  }
}

// The measure-sort placement table: order O = country, city, year.
TEST_F(BlockTest, MeasureSortPlacementTable) {
  struct Case {
    const char* name;
    bool ranking;
    TXVariable ranked;
    std::vector<TXVariable> context;
    int32_t direction;
    int levelOffset;
    int expectedPosition;  // -1: nothing placed
    uint32_t expectedFlag;
  };
  const Case cases[] = {
      {"context of two: after the first", false, 0, {country, city}, 1, 0, 1, 1},
      {"context of three: after the second", false, 0, {year, country, city}, 0, 0, 2, 0},
      {"context of one: at the front", false, 0, {city}, 1, 0, 0, 1},
      {"empty context: nothing", false, 0, {}, 1, 0, -1, 0},
      {"order ends first: nothing", false, 0, {country, stock, revenue}, 1, 0, -1, 0},
      {"only n of the context count", false, 0, {country, stock}, 1, 0, 1, 1},
      {"offset: position less the offset", false, 0, {country, city}, 1, 1, 0, 1},
      {"ranking: before the ranked variable", true, city, {country, city}, 1, 0, 1, 1},
      {"ranking on an absent variable: nothing", true, stock, {country, city}, 1, 0, -1, 0},
  };
  const std::vector<uint32_t> order = {country, city, year};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TXSortDescr> sort;
    if (c.ranking) {
      auto r = std::make_unique<TXRankingDescr>();
      EXPECT_TRUE(r->Init(&dict).Succeeded());
      r->m_nRankedVariable = c.ranked;
      sort = std::move(r);
    } else {
      sort = std::make_unique<TXSortDescr>();
      EXPECT_TRUE(sort->Init(&dict, TXFalse).Succeeded());
    }
    sort->SetVariable(revenue);
    TXCalcContext ctx;
    for (TXVariable d : c.context) ctx.AddDimension(d);
    sort->SetContext(ctx);
    sort->m_nDirection = c.direction;
    ASSERT_NE(sort->GetContextVariable(), 0u);
    TXDWordArray o, keys, flags;
    for (uint32_t v : order) {
      o.Add(v);
      keys.Add(v);
      flags.Add(0);
    }
    TXBlockDescr::PlaceMeasureSort(o, keys, flags, *sort, c.levelOffset);
    if (c.expectedPosition < 0) {
      EXPECT_EQ(keys.items(), order);
      EXPECT_EQ(flags.GetSize(), 3);
    } else {
      ASSERT_EQ(keys.GetSize(), 4);
      EXPECT_EQ(keys.GetAt(c.expectedPosition), sort->GetContextVariable());
      EXPECT_EQ(flags.GetAt(c.expectedPosition), c.expectedFlag);
    }
  }
}

TEST_F(BlockTest, EffectiveSortsTakeTheParentsAxisZeroSortsOnce) {
  auto root = NewStructure();
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, country, 0).Succeeded());
  auto* nested = new TXBlockDescr;
  EXPECT_TRUE(nested->Init(&dict).Succeeded());
  EXPECT_TRUE(nested->GetSortList(1)->AddSort(&dict, country, 0).Succeeded());
  EXPECT_TRUE(nested->GetSortList(1)->AddSort(&dict, city, 1).Succeeded());
  AddNested(*root, nested, 0, 0);
  std::unique_ptr<TXSortDescrList> eff(nested->GetEffectiveSortList(1));
  ASSERT_EQ(eff->GetSize(), 2);
  EXPECT_EQ(eff->GetAt(0)->GetVariable(), country);
  EXPECT_EQ(eff->GetAt(1)->GetVariable(), city);
  std::unique_ptr<TXSortDescrList> rootEff(root->GetEffectiveSortList(1));
  EXPECT_TRUE(rootEff->IsEmpty());
}

TEST_F(BlockTest, DeletingANestedStructureLeavesANullSlot) {
  auto root = NewStructure();
  root->GetItemList()->CreateItem(revenue, 0, 0, 0);
  auto* nested = new TXBlockDescr;
  EXPECT_TRUE(nested->Init(&dict).Succeeded());
  TXBlockItem* item = AddNested(*root, nested, 0, 0);
  EXPECT_EQ(item->GetNestedBlock(), nested);
  EXPECT_EQ(nested->GetParent(), root.get());
  delete nested;
  ASSERT_EQ(root->GetItemList()->GetSize(), 2);
  EXPECT_EQ(root->GetItemList()->GetAt(1), nullptr);
  EXPECT_NE(root->GetItemList()->GetAt(0), nullptr);
}

TEST_F(BlockTest, CloningATreeMakesANewTreeAndDeletingItReleasesEverything) {
  auto root = NewStructure();
  root->m_strName = "Root";
  root->m_nNumber = 7;
  root->m_nAxisCount = 2;
  AddLevel(*root, 0, {country});
  EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, country, 1).Succeeded());
  root->GetFilterList()->AddEntry(city);
  root->GetExtraVariableSet()->Add(year);
  root->GetBlockVariableSet().Add(city);
  root->GetItemList()->CreateItem(revenue, 0, 0, 0)->m_nLayoutFlag = 1;
  TXBlockDescr* nested[2];
  for (int i = 0; i < 2; ++i) {
    nested[i] = new TXBlockDescr;
    EXPECT_TRUE(nested[i]->Init(&dict).Succeeded());
    AddLevel(*nested[i], 1, {year});
    nested[i]->GetItemList()->CreateItem(stock, 0, 0, 0);
    AddNested(*root, nested[i], 0, 0);
  }
  const int usesBefore = dict.GetTotalUseCount();
  int owner = 0;
  root->SetOwner(&owner);

  std::unique_ptr<TXBlockDescr> copy(root->Clone());
  EXPECT_EQ(root->GetLastClone(), copy.get());
  EXPECT_EQ(dict.GetTotalUseCount(), 2 * usesBefore);
  EXPECT_EQ(copy->m_strName, "Root");
  EXPECT_EQ(copy->m_nNumber, 7);
  EXPECT_EQ(copy->m_nAxisCount, 2);
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetOwner(), &owner);
  EXPECT_EQ(copy->GetBreakList(0)->GetOwner(), &owner);
  EXPECT_TRUE(*copy->GetFilterList() == *root->GetFilterList());
  EXPECT_TRUE(copy->GetExtraVariableSet()->Contains(year));
  EXPECT_TRUE(copy->GetBlockVariableSet().IsEmpty());
  ASSERT_EQ(copy->GetItemList()->GetSize(), 3);
  EXPECT_EQ(copy->GetItemList()->GetAt(0)->m_nLayoutFlag, 0);
  for (int i = 1; i < 3; ++i) {
    TXBlockDescr* n = copy->GetItemList()->GetAt(i)->GetNestedBlock();
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n, nested[i - 1]);
    EXPECT_EQ(n->GetParent(), copy.get());
    EXPECT_EQ(n->GetItemList()->GetAt(0)->GetParentBlock(), n);
    EXPECT_EQ(n->GetLevelList(1)->GetAt(0)->items(), (std::vector<uint32_t>{year}));
  }
  copy.reset();
  EXPECT_EQ(dict.GetTotalUseCount(), usesBefore);
}

TEST_F(BlockTest, ItemListLookupsAndEdges) {
  auto s = NewStructure();
  TXBlockItemList* items = s->GetItemList();
  EXPECT_EQ(items->CreateItem(0, 0, 0, 0), nullptr);
  EXPECT_TRUE(items->IsEmpty());
  EXPECT_TRUE(items->Add(nullptr).Failed());
  auto* nested = new TXBlockDescr;
  EXPECT_TRUE(nested->Init(&dict).Succeeded());
  AddNested(*s, nested, 0, 0);
  TXBlockItem* x = items->CreateItem(city, 1, 2, 5);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->m_nOption, 5);
  EXPECT_EQ(x->GetParentBlock(), s.get());
  EXPECT_EQ(items->IndexOf(city, 1, 0), 0);
  EXPECT_EQ(items->IndexOf(city, 2, 1), 0);
  EXPECT_EQ(items->IndexOf(city, 2, 0), -1);
  EXPECT_TRUE(items->Contains(city, 1, 2));
  EXPECT_FALSE(items->Contains(city, 2, 1));

  EXPECT_EQ(x->GetLevelIndex(2), -1);
  x->SetLevelIndex(2, 5);
  EXPECT_EQ(x->GetLevelIndex(0), 1);
  EXPECT_EQ(x->GetLevelIndex(1), 2);
  EXPECT_EQ(x->GetLevel(0), nullptr);  // no such level yet
  AddLevel(*s, 0, {country});
  AddLevel(*s, 0, {city});
  EXPECT_EQ(x->GetLevel(0), s->GetLevelList(0)->GetAt(1));
  x->SetLevel(0, s->GetLevelList(0)->GetAt(0));
  EXPECT_EQ(x->GetLevelIndex(0), 0);
  TXMetricDescr stray;
  x->SetLevel(0, &stray);
  EXPECT_EQ(x->GetLevelIndex(0), -1);

  TXBlockItem fresh;
  TXVariable v = 0;
  EXPECT_TRUE(fresh.GetVariable(v).Failed());
  EXPECT_TRUE(fresh.SetVariable(city).Failed());  // not a variable item
  EXPECT_EQ(fresh.GetVariableDescr(true), nullptr);
  EXPECT_TRUE(fresh.Init(nullptr).Failed());
  TXBlockItem refused(&dict, kUnknown, 0, 0);
  EXPECT_TRUE(refused.GetVariable(v).Succeeded());
  EXPECT_EQ(v, 0u);

  struct Case {
    int32_t kind;
    int expected;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 1}}) {
    TXBlockItemIter it(items, c.kind);
    int n = 0;
    while (it.Next()) ++n;
    EXPECT_EQ(n, c.expected) << c.kind;
  }
  TXBlockItemList plain;
  EXPECT_TRUE(plain.Add(new TXBlockItem(&dict, city, 0, 0)).Succeeded());
  TXBlockItemIter none(&plain, TXBlockItem::kNestedBlock);
  EXPECT_EQ(none.Next(), nullptr);
}

TEST_F(BlockTest, EntryIteratorsSkipWhatHasNoEntry) {
  auto s = NewStructure();
  TXBlockItemList* items = s->GetItemList();
  items->CreateItem(city, 0, 0, 0);
  auto* bare = new TXBlockItem;  // a variable item without a descriptor
  EXPECT_TRUE(bare->Init(&dict).Succeeded());
  bare->m_nKind = TXBlockItem::kVariableItem;
  EXPECT_TRUE(items->Add(bare).Succeeded());
  items->CreateItem(revenue, 0, 0, 0);
  std::vector<TXVariable> seen;
  TXItemEntryIter it(items, 7, 9);
  while (const TXVariableEntry* e = it.Next()) seen.push_back(e->GetReference());
  EXPECT_EQ(seen, (std::vector<TXVariable>{city, revenue}));

  AddLevel(*s, 0, {country, city});
  s->GetLevelList(0)->Add(nullptr);
  AddLevel(*s, 0, {year});
  s->GetLevelList(0)->GetAt(2)->Add(kUnknown);  // appended directly: no entry
  seen.clear();
  TXLevelListEntryIter levels(s->GetLevelList(0));
  while (const TXVariableEntry* e = levels.Next()) seen.push_back(e->GetReference());
  EXPECT_EQ(seen, (std::vector<TXVariable>{country, city, year}));
  s->GetLevelList(0)->GetAt(2)->RemoveAt(1);

  TXListCursor cursor(*s->GetLevelList(0));
  EXPECT_EQ(cursor.Next(), s->GetLevelList(0)->GetAt(0));
  EXPECT_EQ(cursor.Advance(), s->GetLevelList(0)->GetAt(2));
  EXPECT_EQ(cursor.GetPosition(), 2);
}

TEST_F(BlockTest, ClonedItemsDropLayoutFlagAndOption) {
  auto s = NewStructure();
  TXBlockItem* item = s->GetItemList()->CreateItem(city, 1, 0, 3);
  item->m_nLayoutFlag = 1;
  std::unique_ptr<TXBlockItem> c(item->Clone(s.get()));
  EXPECT_EQ(c->m_nLayoutFlag, 0);
  EXPECT_EQ(c->m_nOption, 0);
  EXPECT_EQ(c->m_nKind, TXBlockItem::kVariableItem);
  TXVariable v = 0;
  EXPECT_TRUE(c->GetVariable(v).Succeeded());
  EXPECT_EQ(v, city);
  EXPECT_EQ(c->GetLevelIndex(0), 1);
  EXPECT_EQ(dict.GetUseCount(city), 2);
}

TEST_F(BlockTest, ResolveWithAnIndependentDictionaryTakesTheLevelKeys) {
  dict.SetIndependentFlag(true);
  auto root = NewStructure();
  AddLevel(*root, 0, {country});
  AddLevel(*root, 0, {city});
  AddLevel(*root, 1, {year});
  AddLevel(*root, 1, {stock});  // a walk up to level 0 takes nothing, so axis 1 needs two levels
  auto* nested = new TXBlockDescr;
  EXPECT_TRUE(nested->Init(&dict).Succeeded());
  AddLevel(*nested, 0, {stock});
  AddNested(*root, nested, 1, 0);
  nested->SetLevelRange(1, 0);

  TXBlockItem* item = nested->GetItemList()->CreateItem(revenue, 0, -1, 0);
  TXCalcContext q;
  q.m_secondCounter = 9;
  ASSERT_TRUE(item->Resolve(q).Succeeded());
  // Parent axis 0 up to its last level 1: country then city; the nested
  // block's own axis 0 up to level 0 walks nothing.
  EXPECT_EQ(q.GetDimensions(), (TXVariableList{country, city}));
  EXPECT_EQ(q.m_blockVariables, (TXVariableList{country, city, stock}));
  EXPECT_EQ(q.m_firstCounter, 2);
  EXPECT_EQ(q.m_secondCounter, 0);

  int axis = 5;
  TXBlockItem* rootItem = root->GetItemList()->CreateItem(city, 1, 0, 0);
  EXPECT_TRUE(TXBlockItem::FindVariableAxis(rootItem, axis));
  EXPECT_EQ(axis, 0);
  TXBlockItem* yearItem = root->GetItemList()->CreateItem(year, 0, 0, 0);
  EXPECT_TRUE(TXBlockItem::FindVariableAxis(yearItem, axis));
  EXPECT_EQ(axis, 1);
  TXBlockItem* measure = root->GetItemList()->CreateItem(revenue, 0, 0, 0);
  EXPECT_FALSE(TXBlockItem::FindVariableAxis(measure, axis));
  EXPECT_EQ(axis, -1);
  const int itemCount = root->GetItemList()->GetSize();

  TXBlockItem* found = nullptr;
  EXPECT_TRUE(root->FindItemForVariable(year, axis, found));
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(found, yearItem);
  EXPECT_FALSE(root->FindItemForVariable(stock, axis, found));
  EXPECT_EQ(axis, 1);  // on a level, but no item shows it
  EXPECT_EQ(root->GetItemList()->GetSize(), itemCount);  // the probes are gone
  EXPECT_EQ(root->CountLevelVariables(0), 2);
  EXPECT_EQ(root->CountAllLevelVariables(), 4);
  EXPECT_EQ(root->CountLevelVariables(3), 0);
}

TEST_F(BlockTest, PrepareFillsSourcesAndNestedLevelRanges) {
  auto root = NewStructure();
  AddLevel(*root, 0, {country});
  root->GetItemList()->CreateItem(revenue, 0, 0, 0);
  auto* same = new TXBlockDescr;
  EXPECT_TRUE(same->Init(&dict).Succeeded());
  AddLevel(*same, 0, {city});
  AddNested(*root, same, 2, 1);
  auto* other = new TXBlockDescr;
  EXPECT_TRUE(other->Init(&dict).Succeeded());
  other->GetItemList()->CreateItem(stock, 0, 0, 0);  // provider DP2, not in the root
  AddNested(*root, other, 3, 4);
  other->SetLevelRange(9, 9);

  EXPECT_TRUE(root->Prepare().Succeeded());
  EXPECT_TRUE(root->GetSourceSet().Contains("DP1"));
  EXPECT_FALSE(root->GetSourceSet().Contains("DP2"));
  EXPECT_TRUE(other->GetSourceSet().Contains("DP2"));
  EXPECT_EQ(same->GetLevelRange(0), 2);
  EXPECT_EQ(same->GetLevelRange(1), 1);
  EXPECT_EQ(other->GetLevelRange(0), 0);
  EXPECT_EQ(other->GetLevelRange(1), 0);
}

TEST_F(BlockTest, ResolveFollowsTheExtraSetWhenTheDictionaryIsNotIndependent) {
  struct Case {
    const char* name;
    std::vector<TXVariable> extra;
    bool hasDimensions;
  };
  const Case cases[] = {
      {"empty extra set: no dimensions", {}, false},
      {"a related variable in the extra set: independent", {city}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = NewStructure();
    AddLevel(*s, 0, {country});
    AddLevel(*s, 0, {city});
    for (TXVariable v : c.extra) s->GetExtraVariableSet()->Add(v);
    TXBlockItem* item = s->GetItemList()->CreateItem(revenue, 1, -1, 0);
    TXCalcContext q;
    ASSERT_TRUE(item->Resolve(q).Succeeded());
    EXPECT_EQ(q.IsEmpty(), !c.hasDimensions);
    EXPECT_EQ(q.GetDimensions(), c.hasDimensions ? (TXVariableList{country, city}) : TXVariableList{});
  }
}

TEST_F(BlockTest, FilterVariablesComeFromLayoutItems) {
  auto root = NewStructure();
  for (TXVariable v : {country, city, revenue}) root->GetItemList()->CreateItem(v, 0, 0, 0)->m_nLayoutFlag = 1;
  root->GetItemList()->CreateItem(year, 0, 0, 0);  // not a layout item
  TXDWordSet out;
  EXPECT_TRUE(root->CollectFilterVariables(out).Succeeded());
  EXPECT_TRUE(out.Contains(country));
  EXPECT_TRUE(out.Contains(city));
  EXPECT_FALSE(out.Contains(year));
  EXPECT_FALSE(out.Contains(revenue));
}

}  // namespace
