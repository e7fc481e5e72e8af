/*
 * Builds a plan tree from a root block and the blocks nested directly in it. Joins go in first and
 * fill the block map, where each block's entry holds the node that its later nodes hang from.
 * Filters and the root's drill selection move that entry down, so the sorts and formula contexts
 * planned afterwards land below them; projections then start from the sorts. The order of the
 * steps therefore shapes the tree. An insertion may merge with a node already in place, so each
 * step carries on from the node that the insertion returns.
 */
#include "calcweave/calc_planner.h"

#include <algorithm>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/dictionary_calls.h"
#include "calcweave/formula_placer.h"
#include "calcweave/frame_names.h"
#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_entry.h"

namespace {

// Gives null both for a null sort and for a sort that is no ranking, so callers use the result
// itself as the test. The kind check is what makes the static cast valid.
const TXRankingDescr* AsRanking(const TXSortDescr* s) {
  return (s && s->IsKindOf(TX_RUNTIME_CLASS(TXRankingDescr))) ? static_cast<const TXRankingDescr*>(s) : nullptr;
}

// Context nodes hold their dimensions as a set, so order and repeats in the list are dropped here.
TXDWordSet ToSet(const TXVariableList& list) {
  TXDWordSet s;
  for (TXVariable v : list) s.Add(v);
  return s;
}

bool IsHolderKind(TXNodeKind kind) {
  return kind == TXNodeKind::kDrill || kind == TXNodeKind::kFilter || kind == TXNodeKind::kJoin;
}

// The nearest drill, filter or join node at or above t.
TXTreeNode* NearestHolder(TXTreeNode* t) {
  // The search starts at t itself, so a where filter that has just become the current node counts
  // as its own holder. Contexts are climbed past, and null means that the top was reached without
  // a holder.
  for (TXTreeNode* n = t; n; n = n->GetParent())
    if (const TXCalcNode* c = TXCalcPlan::NodeOf(n); c && IsHolderKind(c->m_cKind)) return n;
  return nullptr;
}

}  // namespace

TXCalcPlanner::TXCalcPlanner(TXCalcPlan& plan, TXPlanBlockMap& blocks, TXVariableDictionnary* dictionary,
                             const TXString& reportNumber, Trace trace)
    : m_plan(plan),
      m_blocks(blocks),
      m_pDictionary(dictionary),
      m_strReportNumber(reportNumber),
      m_trace(std::move(trace)) {}

// The insert result may still own a merged node and dies with this statement, so only the returned
// tree node may be used afterwards.
TXTreeNode* TXCalcPlanner::InsertNode(TXTreeNode* at, std::unique_ptr<TXCalcNode> node) {
  return m_plan.Insert(at, std::move(node)).node;
}

TXString TXCalcPlanner::BlockNumberText(const TXBlockDescr& block) const {
  TXString text;
  (void)block.GetNumberText(text);
  return text;
}

// The parts are joined without a separator: a ranking of variable 7 that keeps the bottom,
// followed by one of variable 12 that keeps both ends, gives "7B12TB". Plain sorts add nothing, so
// PlanFilter reads an empty key as "no rankings".
TXString TXCalcPlanner::MakeRankingKey(const TXBlockDescr& block) {
  TXString key;
  for (int axis = 0; axis < 2; ++axis) {
    const TXSortDescrList* sorts = block.GetSortList(axis);
    for (int i = 0; sorts && i < sorts->GetSize(); ++i)
      if (const TXRankingDescr* r = AsRanking(sorts->GetAt(i))) {
        key += TXString::FromULong(r->m_nRankedVariable);
        key += r->KeepsTop() && r->KeepsBottom() ? "TB" : (r->KeepsBottom() ? "B" : "T");
      }
  }
  return key;
}

TXSuccess TXCalcPlanner::Plan(TXBlockDescr* root) {
  if (!root) {
    if (m_trace) m_trace("ERROR : can't find any frame references in the block structure");
    return TXSuccess::Failure();
  }
  // PlanFilter and PlanDrill pass the root on to the block map, so it must be set before either
  // runs.
  m_pRoot = root;
  // The joins fill the map that the next steps read. Filter and drill each hang a node from the
  // block's entry and then move the entry to it, which puts the drill below the filter and the
  // sorts below both.
  PlanJoins(root);
  PlanFilter(root);
  PlanDrill(root);
  if (m_trace) m_trace(TXString::Formatted("Block %l", root->m_nNumber));
  root->ComputeAxisOrder(0, 0);
  // Braced initializers are evaluated from left to right, so the sort of axis 0 is inserted before
  // that of axis 1.
  TXTreeNode* sorts[2] = {PlanSort(root, 0, false), PlanSort(root, 1, false)};
  PlanLevelProjections(root, sorts);
  // Nested blocks are planned after the root's sorts, so a nested sort can join one that is
  // already there: a root's [Country,City] and a nested [Country,City,Year] on the same join end
  // up as one node.
  TXBlockItemList* items = root->GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXBlockItem* item = items->GetAt(i);
    if (!item) continue;
    if (item->m_nKind == TXBlockItem::kVariableItem)
      PlanFormulaContexts(root, *item);
    else if (item->m_nKind == TXBlockItem::kNestedBlock && item->GetNestedBlock())
      PlanNestedBlock(item->GetNestedBlock());
    else if (m_trace)
      m_trace("Error : invalid case");
  }
  // An item of an unknown kind is traced and skipped but does not make the plan fail.
  return TXSuccess::Success();
}

void TXCalcPlanner::PlanJoins(TXBlockDescr* root) {
  const TXStringSet& rootSources = root->GetSourceSet();
  TXTreeNode* rootJoin = rootSources.IsEmpty() ? nullptr : InsertNode(m_plan.GetRoot(), TXCalcNode::MakeJoin(rootSources));
  // The root gets an entry even when it has no sources. PlanFilter takes the null node as the sign
  // to spread the root's filters over the nested blocks' joins.
  m_blocks.Add(root).m_pNode = rootJoin;
  TXBlockItemList* items = root->GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXBlockItem* item = items->GetAt(i);
    TXBlockDescr* nested = item && item->m_nKind == TXBlockItem::kNestedBlock ? item->GetNestedBlock() : nullptr;
    if (!nested) continue;
    TXPlanBlockEntry& e = m_blocks.Add(nested);
    const TXStringSet& own = nested->GetSourceSet();
    // An empty source set passes this test too, hence the null node, which makes PlanNestedBlock
    // skip the block. With a root on DP1 and DP2, a nested block on DP2 shares the root's join,
    // while one on DP1 and DP3 gets its own.
    if (rootSources.ContainsAll(own)) {
      e.m_pNode = own.IsEmpty() ? nullptr : rootJoin;
      e.m_nLevel[0] = nested->GetLevelRange(0);
      e.m_nLevel[1] = nested->GetLevelRange(1);
    } else {
      e.m_pNode = InsertNode(m_plan.GetRoot(), TXCalcNode::MakeJoin(own));
      // On a join of its own the block is not keyed by its parent's variables: a walk up to level
      // 0 yields nothing, so the parent adds no leading keys.
      e.m_nLevel[0] = e.m_nLevel[1] = 0;
    }
  }
}

// Looks for one key per filter variable: the first linked variable that is valid, not a measure,
// not excluded and passes the column test below. A filter variable without such a link adds no
// key.
TXDWordArray TXCalcPlanner::MakeFilterKeys(const TXBlockDescr& block, const TXDWordSet& filterVariables) const {
  TXStringSet providers;
  {
    TXDWordArray all = block.WalkVariables(-1, -1);
    for (uint32_t v : all) txcalc::AddProviderKeys(m_pDictionary, v, providers);
  }
  const int columns = txcalc::CountProviderColumns(m_pDictionary, providers);
  TXDWordArray keys;
  for (uint32_t f : filterVariables)
    for (TXVariable linked : txcalc::GetLinkedVariables(m_pDictionary, f)) {
      if (!txcalc::IsEntryValid(m_pDictionary, linked) ||
          txcalc::GetEntryType(m_pDictionary, linked) == kTXRoleMeasure || txcalc::IsExcluded(m_pDictionary, linked))
        continue;
      int own = 0;
      for (TXVariable l2 : txcalc::GetLinkedVariables(m_pDictionary, linked))
        if (txcalc::ComesFromProviders(m_pDictionary, l2, providers)) ++own;
      // Own links plus one must stay below the number of provider columns. With 3 columns, a
      // variable with 1 own link passes (2 < 3), while one with 2 does not (3 < 3) and the next
      // linked variable is tried.
      if (1 + own < columns) {
        keys.Add(linked);
        break;
      }
    }
  return keys;
}

// Hangs the block's filter node from its entry. PlanNestedBlock calls this only for blocks that
// have a node, so the part that spreads filters over several joins serves the root alone.
void TXCalcPlanner::PlanFilter(TXBlockDescr* block) {
  TXPlanBlockEntry& entry = m_blocks.Add(block);
  const TXString rankingKey = MakeRankingKey(*block);
  entry.m_nDone = 0;
  const bool nested = block->GetParent() != nullptr;
  const TXFilterList* filters = block->GetFilterList();
  const bool hasFilters = filters && filters->GetCount() > 0;
  // A nested block goes on even without filters or rankings, because its filter variables may
  // yield keys, and those alone are enough for a filter node.
  if (!nested && rankingKey.IsEmpty() && !hasFilters) return;
  const TXString key = nested ? txnames::NestedFilterKey(m_strReportNumber, BlockNumberText(*block), rankingKey)
                              : txnames::RootFilterKey(m_strReportNumber, rankingKey);
  const TXSortDescrList* sorts0 = block->GetSortList(0);
  const TXSortDescrList* sorts1 = block->GetSortList(1);
  if (entry.m_pNode) {
    auto f = TXCalcNode::MakeFilter(key, filters, sorts0, sorts1);
    (void)block->CollectFilterVariables(f->m_filterVariables);
    f->m_keys = MakeFilterKeys(*block, f->m_filterVariables);
    if (hasFilters || !f->m_keys.IsEmpty() || !rankingKey.IsEmpty()) {
      TXTreeNode* at = InsertNode(entry.m_pNode, std::move(f));
      // Moving the entry makes the block's later sorts and formula contexts hang below the filter.
      m_blocks.SetNode(block, at, m_pRoot);
      m_blocks.Add(block).m_nDone = 1;
    }
    return;
  }
  // No providers of its own: the filters go to the joins of the nested
  // blocks, each with the filters that its providers can answer.
  const TXDWordArray allVariables = block->WalkVariables(-1, -1);
  for (int i = 0; i < m_blocks.GetCount(); ++i) {
    TXPlanBlockEntry& other = m_blocks.GetEntryAt(i);
    const TXCalcNode* join = TXCalcPlan::NodeOf(other.m_pNode);
    // Passes over entries that have no node, such as the root's own here.
    if (!join || join->m_cKind != TXNodeKind::kJoin) continue;
    // Each join needs a different selection, so the filters are cut down in a copy and the block's
    // own list stays whole for the next join.
    std::unique_ptr<TXFilterList> subset(filters ? filters->Clone() : new TXFilterList);
    // Running from the end keeps a removal from shifting the entries still to be checked.
    for (int k = subset->GetCount() - 1; k >= 0; --k)
      if (!txcalc::AllProvidersAmong(m_pDictionary, subset->GetAt(k)->GetVariable(), join->m_frameNames))
        subset->RemoveAt(k);
    auto f = TXCalcNode::MakeFilter(key, subset.get(), sorts0, sorts1);
    f->m_keys = allVariables;
    // A join that answers none of the filters gets no filter node of them.
    if (subset->GetCount() > 0 || !f->m_keys.IsEmpty() || !rankingKey.IsEmpty()) {
      // The nested block's entry now points at the filter, so its own filter and sorts, planned
      // later, go below the root's.
      other.m_pNode = InsertNode(other.m_pNode, std::move(f));
      other.m_nDone = 1;
    }
  }
}

// One drill node carries the selections of both axes, those of axis 0 first. Without a selection
// on any level no node is added.
void TXCalcPlanner::PlanDrill(TXBlockDescr* block) {
  std::vector<const TXDrillFilter*> drills;
  for (int axis = 0; axis < 2; ++axis) {
    const TXMetricDescrList* levels = block->GetLevelList(axis);
    for (int i = 0; levels && i < levels->GetSize(); ++i)
      if (const TXMetricDescr* level = levels->GetAt(i); level && level->HasDrillSelection())
        drills.push_back(level->GetDrillFilter());
  }
  if (drills.empty()) return;
  const TXString key = block->GetParent() ? txnames::NestedDrillKey(m_strReportNumber, BlockNumberText(*block))
                                          : txnames::RootDrillKey(m_strReportNumber);
  TXPlanBlockEntry& entry = m_blocks.Add(block);
  if (TXTreeNode* at = InsertNode(entry.m_pNode, TXCalcNode::MakeDrill(key, drills)))
    m_blocks.SetNode(block, at, m_pRoot);
}

// With levels {1, 0} and a parent whose axis 0 holds Country and then City, this appends Country
// and City, and nothing from axis 1.
void TXCalcPlanner::AddParentVariables(const TXBlockDescr& block, const int32_t levels[2], TXDWordArray& keys) {
  const TXBlockDescr* parent = block.GetParent();
  if (!parent) return;
  parent->ForEachVariable(&TXBlockDescr::AppendVariable, &keys, 0, levels[0], false);
  parent->ForEachVariable(&TXBlockDescr::AppendVariable, &keys, 1, levels[1], false);
}

void TXCalcPlanner::AddParentVariables(const TXBlockDescr& block, TXDWordArray& keys) const {
  if (const TXPlanBlockEntry* entry = m_blocks.Find(&block)) AddParentVariables(block, entry->m_nLevel, keys);
}

// Builds two key lists for the axis: the plain variables, and the same list with the context
// variables of measure sorts and rankings inserted. In a nested block the parent's variables lead
// both. Gives null for an axis that the block does not use.
TXTreeNode* TXCalcPlanner::PlanSort(TXBlockDescr* block, int axis, bool nested) {
  if (axis >= block->m_nAxisCount) return nullptr;
  TXPlanBlockEntry& entry = m_blocks.Add(block);
  const TXBlockDescr* parent = nested ? block->GetParent() : nullptr;
  TXDWordArray keys;
  if (parent) AddParentVariables(*block, keys);
  block->ForEachVariable(&TXBlockDescr::AppendVariable, &keys, axis, -1, false);

  TXDWordArray extended;
  // The second walk must visit the same levels in the same order as the one that filled `keys`.
  // Its flag also collects the measure sorts and the break variable count, and without measure
  // sorts both lists have to come out equal.
  TXBlockDescr::MeasureSortWalk walk;
  walk.keys = &extended;
  if (parent) {
    parent->ForEachVariable(&TXBlockDescr::AppendVariable, &walk, 0, entry.m_nLevel[0], true);
    parent->ForEachVariable(&TXBlockDescr::AppendVariable, &walk, 1, entry.m_nLevel[1], true);
  }
  block->ForEachVariable(&TXBlockDescr::AppendVariable, &walk, axis, -1, true);

  // A slot is an index into this copy, taken before any measure goes in. The variable at the slot
  // is then looked up in `extended`, where earlier insertions may have shifted it.
  const TXDWordArray dimensions = extended;
  const int levelOffset = parent ? entry.m_nLevel[0] : 0;
  // The breaks' keys lead the axis's own keys: a measure sorted within the
  // breaks goes after all of their variables, not after as many keys as
  // there are breaks.
  const int breaks = walk.breakVariableCount;
  const TXSortDescrList* own = block->GetSortList(axis);
  TXDWordArray breakVariables;
  if (const TXBreakDescrList* bl = block->GetBreakList(axis)) bl->CollectVariables(-1, true, breakVariables);
  for (const TXSortDescr* m : walk.measureSorts) {
    const TXVariable contextVariable = m->GetContextVariable();
    if (contextVariable == kTXNoVariable) continue;
    const TXRankingDescr* ranking = AsRanking(m);
    // Index of the context's last dimension: 1 for Country and City, -1 for an empty context.
    const int c = m->GetContext().GetDimensionCount() - 1;
    const int ownIndex = own ? own->IndexOf(m) : -1;
    int slot = 0;
    // The context reaches past the parent's levels and the breaks, so the measure goes behind both
    // and behind the dimension sorts listed before it. Break variables are left out of that count
    // since `breaks` already covers them: one other dimension sort, two break variables and no
    // offset give slot 1 + 2 + 0 = 3.
    if (c >= levelOffset + breaks) {
      const int before = ownIndex >= 0 ? ownIndex : (own ? own->GetSize() : 0);
      for (int i = 0; i < before; ++i) {
        const TXSortDescr* s = own->GetAt(i);
        if (s && txcalc::GetEntryType(m_pDictionary, s->GetVariable()) != kTXRoleMeasure &&
            !breakVariables.Contains(s->GetVariable()))
          ++slot;
      }
      slot += breaks + levelOffset;
    } else {
      // A shorter context puts the measure at its last dimension, but no earlier than the parent's
      // levels: index 0 with an offset of 1 gives slot 1.
      slot = std::max(c, levelOffset);
    }
    // A sort missing from the block's own list came from the parent's walk. Its slot is counted
    // afresh from the front of the keys, among the dimension sorts of the parent's axis 0.
    if (parent && !ranking && ownIndex < 0) {
      const TXSortDescrList* ps = parent->GetSortList(0);
      const int at = ps ? ps->IndexOf(m) : -1;
      const int before = at >= 0 ? at : (ps ? ps->GetSize() : 0);
      slot = 0;
      for (int i = 0; i < before; ++i)
        if (const TXSortDescr* s = ps->GetAt(i); s && txcalc::GetEntryType(m_pDictionary, s->GetVariable()) != kTXRoleMeasure)
          ++slot;
    }
    int position = -1;
    // A ranking's measure goes right before the variable it ranks: with City ranked in
    // [Country,City] the position is 1, which gives [Country,measure,City].
    if (ranking && slot >= levelOffset) position = extended.Find(ranking->m_nRankedVariable);
    if (position < 0)
      position = slot < dimensions.GetSize() ? extended.Find(dimensions[slot]) : extended.GetSize();
    if (position < 0) position = extended.GetSize();
    // The variable found at the position moves one place to the right. In [Country,City], slot 0
    // gives [measure,Country,City], and a slot of 2 or more appends the measure.
    extended.InsertAt(position, contextVariable);
  }

  const TXSortDescrList* parentSorts[2] = {parent ? parent->GetSortList(0) : nullptr,
                                           parent ? parent->GetSortList(1) : nullptr};
  auto sort = extended == keys ? TXCalcNode::MakeSort(keys, own, nullptr)
                               : TXCalcNode::MakeSort(keys, own, &extended, parentSorts);
  // Tells apart the axes of all blocks, since an axis is 0 or 1: block 2 has the keys 20 and 21. A
  // sort that serves several blocks carries the key of each.
  sort->AddBlockAxisKey(static_cast<uint32_t>(block->m_nNumber * 10 + axis));
  TXTreeNode* at = InsertNode(entry.m_pNode, std::move(sort));
  if (!at) return nullptr;
  // The projection uses the plain keys, without the measures. The sort is what gets returned, so
  // the shorter projections start from it.
  InsertNode(at, TXCalcNode::MakeProjection(keys));
  return at;
}

void TXCalcPlanner::PlanLevelProjections(TXBlockDescr* root, TXTreeNode* const sorts[2]) {
  for (int axis = 0; axis < 2; ++axis) {
    TXTreeNode* current = sorts[axis];
    const TXMetricDescrList* levels = root->GetLevelList(axis);
    if (!current || !levels) continue;
    // From the longest prefix to the shortest, each inserted from the one before. With the levels
    // {Country}, {City}, {Year,Month}, n = 2 gives all four variables and merges with the
    // projection from PlanSort, and n = 1 gives [Country,City].
    for (int n = levels->GetSize() - 1; n >= 1 && current; --n) {
      TXDWordArray variables = root->WalkVariables(axis, n);
      if (variables.IsEmpty()) continue;
      current = InsertNode(current, TXCalcNode::MakeProjection(variables));
    }
  }
}

void TXCalcPlanner::PlanNestedBlock(TXBlockDescr* block) {
  const TXPlanBlockEntry* entry = m_blocks.Find(block);
  if (!entry || !entry->m_pNode) return;
  if (m_trace) m_trace(TXString::Formatted("Block %l", block->m_nNumber));
  // Must come before the sorts, which hang from the entry that this call may move.
  PlanFilter(block);
  TXTreeNode* sorts[2] = {PlanSort(block, 0, true), PlanSort(block, 1, true)};
  for (int axis = 0; axis < 2; ++axis) {
    TXTreeNode* current = sorts[axis];
    const TXBreakDescrList* breaks = block->GetBreakList(axis);
    if (!current || !breaks) continue;
    // Each prefix holds the parent's leading variables and then those of breaks 1 to n, without
    // repeats. Entry 0 of the break list is not read.
    for (int n = breaks->GetSize() - 1; n >= 1 && current; --n) {
      TXDWordArray variables;
      AddParentVariables(*block, variables);
      for (int b = 1; b <= n; ++b) {
        TXDWordArray breakVariables;
        if (const TXBreakDescriptor* brk = breaks->GetAt(b)) (void)brk->CollectVariables(breakVariables);
        for (uint32_t v : breakVariables)
          if (!variables.Contains(v)) variables.Add(v);
      }
      if (variables.IsEmpty()) continue;
      current = InsertNode(current, TXCalcNode::MakeProjection(variables));
    }
  }
  TXBlockItemList* items = block->GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i)
    if (TXBlockItem* item = items->GetAt(i); item && item->m_nKind == TXBlockItem::kVariableItem)
      PlanFormulaContexts(block, *item);
}

void TXCalcPlanner::PlanFormulaContexts(TXBlockDescr* block, const TXBlockItem& item) {
  TXVariable v = kTXNoVariable;
  if (item.GetVariable(v).Succeeded()) PlanVariableContexts(block, item, v, 0);
}

// Walks one formula and then the formula measures it names, each at the item's levels. Constants,
// invalid entries and entries without an expression that are not provider measures need no
// contexts.
void TXCalcPlanner::PlanVariableContexts(TXBlockDescr* block, const TXBlockItem& item, TXVariable variable,
                                         int depth) {
  if (!txcalc::IsEntryValid(m_pDictionary, variable)) return;
  const TXVariableEntry* e = txcalc::GetEntry(m_pDictionary, variable);
  if (!e || e->GetKind() == kTXKindConstant) return;
  // A provider measure is planned as the one-leaf tree it is placed as.
  std::unique_ptr<TXExpressionNode> leaf;
  if (!e->GetExpression()) {
    if (!e->IsMeasure() || e->IsFormula()) return;
    leaf = TXFormulaPlacer::MakeVariableLeaf(*e);
  }
  const TXPlanBlockEntry* entry = m_blocks.Find(block);
  if (!entry || !entry->m_pNode) return;
  TXCalcContext context;
  if (depth == 0)
    (void)item.Resolve(context);
  else if (item.ResolveAt(variable, context).Failed())
    return;
  m_namedMeasures.clear();
  WalkExpression(leaf ? *leaf : *e->GetExpression(), nullptr, entry->m_pNode, context, false, nullptr);
  // A formula measure the formula names is placed as a cell of its own at
  // the item's levels (formula_placer.h): its contexts too.
  const std::vector<TXVariable> named = std::move(m_namedMeasures);
  // The names were moved to a local list because each recursive call below clears and refills the
  // member.
  m_namedMeasures.clear();
  // The depth limit also ends the recursion for formulas that name one another in a circle.
  if (depth + 1 < TXFormulaPlacer::kMaxNamedDepth)
    for (TXVariable v : named) PlanVariableContexts(block, item, v, depth + 1);
}

// Walks the formula from the top down. `current` is the node that new nodes hang from,
// `aggregationNode` the last context added for an aggregation. Both are passed by value, so what
// one operand adds does not move the starting point of the next.
void TXCalcPlanner::WalkExpression(const TXExpressionNode& node, const TXExpressionNode* parent,
                                   TXTreeNode* current, const TXCalcContext& context, bool inAggregation,
                                   TXTreeNode* aggregationNode) {
  if (const TXVariableEntry* named = node.CarriesOwnVariable() ? txcalc::GetEntry(m_pDictionary, node.GetOwnVariable())
                                                                : nullptr;
      named && TXFormulaPlacer::IsFormulaMeasure(*named) && !inAggregation && !(parent && parent->Aggregates()) &&
      std::find(m_namedMeasures.begin(), m_namedMeasures.end(), node.GetOwnVariable()) == m_namedMeasures.end())
    m_namedMeasures.push_back(node.GetOwnVariable());
  TXCalcContext own = context;
  node.GetModifier().ApplyTo(own);
  if (!node.HasOwnContext()) {
    const bool aggregates = node.Aggregates() || (parent && parent->Aggregates());
    // An operand of an aggregating node counts as aggregating as well. Inside an aggregation
    // another context is added only if the node's own context covers the incoming one.
    if (aggregates && (!inAggregation || own.Covers(context))) {
      if (TXTreeNode* at = InsertNode(current, TXCalcNode::MakeContext(ToSet(own.GetDimensions())))) {
        current = at;
        aggregationNode = at;
      }
      inAggregation = true;
    } else if (!parent) {
      // The top of a formula that does not aggregate still needs the cell's context. `current`
      // stays put, so this context does not become the parent of the operands' nodes.
      InsertNode(current, TXCalcNode::MakeContext(ToSet(own.GetDimensions())));
    }
  } else if (node.GetOperandCount() == 1 && node.GetWhere() && node.GetWhere()->GetCount() > 0) {
    // The where filter hangs from the nearest holder, not from a context in between, and its key
    // includes that holder's frame name, so equal conditions below different holders get different
    // keys.
    TXTreeNode* holder = NearestHolder(current);
    const TXString frame = holder ? TXCalcPlan::NodeOf(holder)->m_strFrameName : TXString();
    auto f = TXCalcNode::MakeFilter(txnames::WhereFilterKey(frame, txnames::WhereKey(*node.GetWhere())),
                                    node.GetWhere(), nullptr, nullptr);
    if (TXTreeNode* at = InsertNode(holder ? holder : current, std::move(f))) current = at;
  }
  for (int i = 0; i < node.GetOperandCount(); ++i)
    if (const TXExpressionNode* operand = node.GetOperand(i))
      WalkExpression(*operand, &node, current, own, inAggregation, aggregationNode);

  if (node.HasOwnContext() && node.GetOperandCount() == 1 && node.GetOperand(0)) {
    TXCalcContext operandContext = own;
    node.GetOperand(0)->GetModifier().ApplyTo(operandContext);
    // Falls back to the holder when no aggregation encloses the node; after a where clause that is
    // the new filter itself.
    TXTreeNode* at = aggregationNode ? aggregationNode : NearestHolder(current);
    InsertNode(at, TXCalcNode::MakeContext(ToSet(operandContext.GetDimensions())));
  }
  if (node.HasComparisonForm() && node.GetOperandCount() >= 2 && node.GetOperand(1)) {
    TXTreeNode* top = nullptr;
    // Climbs the unbroken run of contexts above and including `current`; `top` stays null if
    // `current` is not a context.
    for (TXTreeNode* n = current; n; n = n->GetParent()) {
      const TXCalcNode* c = TXCalcPlan::NodeOf(n);
      if (!c || c->m_cKind != TXNodeKind::kContext) break;
      top = n;
    }
    TXCalcContext second = own;
    node.GetOperand(1)->GetModifier().ApplyTo(second);
    const TXDWordSet secondSet = ToSet(second.GetDimensions());
    // The second operand's context is added only if the top context holds all its dimensions,
    // which an empty set always meets. It bypasses InsertNode to take this exact place, directly
    // before the top context.
    if (top && top->GetParent() && TXCalcPlan::NodeOf(top)->m_contextVariables.ContainsAll(secondSet)) {
      TXTreeNode* parentNode = top->GetParent();
      // The tree takes the node.
      parentNode->InsertChildAt(parentNode->IndexOf(top), TXCalcNode::MakeContext(secondSet).release());
    }
  }
}
