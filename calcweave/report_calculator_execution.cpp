// The calculator's plan execution: frames for every plan node (parents
// first), reuse of an unchanged plan, placement of the cell variables and
// the block frame records.

#include <algorithm>
#include <set>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/calc_planner.h"
#include "calcweave/calc_trace.h"
#include "calcweave/compute_progress.h"
#include "calcweave/formula_placer.h"
#include "calcweave/frame_names.h"
#include "calcweave/frame_scripts.h"
#include "calcweave/metric_descr.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

// Turns the current plan into frames, then records which frames and rows the report's blocks and
// cells read. ExecutePlan drives it. ExecuteTree hands a Walk down the tree, so a node's name
// prefix and result frame become its children's prefix and source, while ExecuteNode builds the
// frame and stores it in the node. The later steps depend on that order: items are placed on nodes
// that have frames, block records collect those frames, and the filter decrements read the
// finished records. The executed plan is kept as the previous plan, to be compared with the next
// one.
struct TXReportCalculator::Walk {
  TXString prefix;
  TXString source;
  int32_t joined = 0;
  TXString work;
  TXString result;
  int32_t counter = 1;
  double step = 70.0;
};

// Results of frame operations (Compute, RefreshCalculatedColumns, SetValue,
// RemoveColumn) are dropped where they are (void): a frame that cannot
// compute keeps why (GetLastError), and every frame that reads it fails with
// that reason.

namespace {

TXCalcNode* NodeOf(const TXTreeNode* t) { return TXCalcPlan::NodeOf(t); }

void PreOrder(TXTreeNode* t, std::vector<TXTreeNode*>& out) { TXCalcPlan::ListPreOrder(t, out); }

// Compares as sets, so key order does not matter, but the counts must agree too. Keys {a, b} match
// the list b, a and fail against a, b, b, so callers that merge variable lists have to drop
// duplicates first.
bool SameVariables(const TXDWordArray& keys, const TXVariableList& vars) {
  std::set<uint32_t> a, b(vars.begin(), vars.end());
  for (int i = 0; i < keys.GetSize(); ++i) a.insert(keys.GetAt(i));
  return a == b && static_cast<size_t>(keys.GetSize()) == vars.size();
}

// The first projection below q (its sort children first, each subtree in
// pre-order) whose keys are exactly the variables.
TXTreeNode* FirstProjectionFor(TXTreeNode* q, const TXVariableList& vars) {
  return TXCalcPlan::FindBelow(q, [&vars](TXTreeNode* t) {
    const TXCalcNode* n = NodeOf(t);
    return n && n->m_cKind == TXNodeKind::kProjection && SameVariables(n->m_keys, vars);
  });
}

// The node below the block node whose block-axis keys hold
// block number x 10 + axis.
TXTreeNode* FindAxisSort(TXTreeNode* blockNode, const TXBlockDescr& block, int axis) {
  std::vector<TXTreeNode*> sub;
  PreOrder(blockNode, sub);
  // Block 3 gives 30 for axis 0 and 31 for axis 1. The keys stay distinct between blocks as long
  // as the axis is below 10; the callers that loop over axes use 0 and 1.
  const uint32_t key = static_cast<uint32_t>(block.m_nNumber * 10 + axis);
  for (TXTreeNode* t : sub) {
    const TXCalcNode* n = NodeOf(t);
    if (n && n->m_cKind == TXNodeKind::kSort && n->m_pBlockAxisKeys && n->m_pBlockAxisKeys->Contains(key)) return t;
  }
  return nullptr;
}

TXVariableList ToList(const TXDWordArray& a) {
  TXVariableList out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i));
  return out;
}

TXFrame* FrameOf(const TXTreeNode* t) {
  const TXCalcNode* n = NodeOf(t);
  return n ? n->m_pFrame : nullptr;
}

}  // namespace

// ---- Execution.

TXSuccess TXReportCalculator::ExecutePlan() {
  TakeConstantFrame();
  // What sorts on measures need, before the plans are compared.
  Walk w;
  w.prefix = txnames::RootPrefix(m_strNumber);
  const int nodes = m_pCurrentPlan && m_pCurrentPlan->GetRoot() ? m_pCurrentPlan->GetRoot()->CountNodes() : 0;
  // Frame building gets the first 70 percent of the progress: 20 nodes give 3.5 per step. The test
  // keeps an empty plan from dividing by zero.
  w.step = nodes > 0 ? 70.0 / nodes : 70.0;
  // The map holds raw pointers into a plan tree, so it is emptied before DeletePlan destroys the
  // previous tree.
  m_itemMap.clear();

  const bool same = SamePlan();
  if (same) {
    // ExecuteNode reads this mark as "do not create", so the frames under the same names are
    // updated instead of built again.
    m_pCurrentPlan->MarkAll(TXNodeChange::kUpdate);
    std::vector<TXTreeNode*> previous;
    PreOrder(m_pPreviousPlan->GetRoot(), previous);
    for (TXTreeNode* t : previous) {
      TXCalcNode* n = NodeOf(t);
      if (!n || !n->m_pFrame) continue;
      // The frame is looked up again by name, and the pointer kept in the old node is not relied
      // on.
      n->m_pFrame = m_pStore->FindFrame(n->m_strFrameName);
      txframes::ResetFrame(m_pStore, n->m_pFrame);
      n->m_pFrame = nullptr;
      // An empty name makes DeletePlan pass over this node. Without it the frame about to be
      // reused would be deleted together with the old plan.
      n->m_strFrameName.Empty();
    }
  }
  // The old frames go before new ones are made, since names are built from prefixes and keys and a
  // changed plan can produce some of the same names.
  DeletePlan(m_pPreviousPlan);
  m_bStopped = false;
  if (m_pCurrentPlan) ExecuteTree(m_pCurrentPlan->GetRoot(), w);
  if (m_bStopped) {
    // Half a plan is no result: the next computation starts afresh.
    TXCalcTrace("Computation stopped");
    return TXSuccess::Failure();
  }
  PlaceItemValues();
  SetProgress(80);
  // Only ownership moves; the tree stays where it is. The node pointers in the item map therefore
  // remain valid, and they stay so until this plan is deleted.
  m_pPreviousPlan = std::move(m_pCurrentPlan);
  BuildBlockRecords();
  SetProgress(90);
  // Measure sorts and rankings need the measures placed above: a second
  // pass orders and cuts the frames just made.
  if (!same && m_pMeasureSorts && !m_pMeasureSorts->IsEmpty()) RunSecondPass();
  ComputeFilterDecrements();
  SetProgress(100);
  return TXSuccess::Success();
}

// Walks both plans in pre-order and compares them position by position. A missing plan, a
// different node count, a position without a node or a frame that is out of date all answer false.
bool TXReportCalculator::SamePlan() const {
  if (!m_pCurrentPlan || !m_pPreviousPlan) return false;
  std::vector<TXTreeNode*> cur, prev;
  PreOrder(m_pCurrentPlan->GetRoot(), cur);
  PreOrder(m_pPreviousPlan->GetRoot(), prev);
  if (cur.size() != prev.size()) return false;
  for (size_t i = 0; i < cur.size(); ++i) {
    const TXCalcNode* p = NodeOf(prev[i]);
    const TXCalcNode* c = NodeOf(cur[i]);
    if (!p || !c) return false;
    if (p->m_pFrame) {
      // A frame the store no longer finds does not by itself make the plans differ; only one that
      // is found and reports itself out of date does.
      TXFrame* f = m_pStore->FindFrame(p->m_strFrameName);
      if (f && !f->UpToDate()) return false;
    }
    // Excluded nodes of the current plan are accepted whatever stands at the same position in the
    // previous plan.
    if (c->m_cKind != TXNodeKind::kExcluded && !TXCalcNode::Equal(*c, *p)) return false;
  }
  return true;
}

// Marks the whole tree first, then deletes frames children first, so that a frame goes before the
// one it was built from. Nodes with an empty name are skipped, which is how ExecutePlan saves
// frames for reuse.
void TXReportCalculator::DeletePlan(std::unique_ptr<TXCalcPlan>& plan) {
  if (!plan) return;
  if (TXTreeNode* root = plan->GetRoot()) {
    // Nodes of a reused plan still carry the update mark from their execution, and the deletion
    // below acts only on nodes marked for deletion.
    root->WalkPreOrder([](TXTreeNode* t) {
      if (TXCalcNode* n = NodeOf(t)) n->m_cChange = TXNodeChange::kDelete;
    });
    root->WalkPostOrder([this](TXTreeNode* t) {
      TXCalcNode* n = NodeOf(t);
      if (!n || n->m_cChange != TXNodeChange::kDelete || n->m_strFrameName.IsEmpty() || !m_pStore) return;
      // A join over a single frame name is not counted as owner of its frame, so that frame is
      // left in the store. With two or more names the join result belongs to the node and is
      // deleted.
      const bool owns = (n->m_cKind == TXNodeKind::kJoin && n->m_frameNames.GetCount() > 1) || n->m_cKind == TXNodeKind::kSort ||
                        n->m_cKind == TXNodeKind::kProjection || n->m_cKind == TXNodeKind::kFilter || n->m_cKind == TXNodeKind::kDrill;
      if (owns) txframes::DeleteFrame(m_pStore, m_pStore->FindFrame(n->m_strFrameName));
      n->m_pFrame = nullptr;
      n->m_filterFrames.clear();
    });
  }
  plan.reset();
}

// Executes the node, then its children in order, parent before child because a child reads the
// parent's result as its source. Once m_bStopped is set, the remaining calls return at once and
// the recursion unwinds without building more frames.
void TXReportCalculator::ExecuteTree(TXTreeNode* t, Walk& w) {
  if (!t || m_bStopped) return;
  // A stop asked for (the document's cancel) is seen between plan steps.
  if (m_pProgress && m_pProgress->Poll()) {
    m_bStopped = true;
    return;
  }
  ExecuteNode(t, w);
  // The cap of 70 leaves the rest of the scale to the 80, 90 and 100 that ExecutePlan reports
  // after the tree is done.
  SetProgress(std::min(70, static_cast<int>(w.counter * w.step)));
  Walk child;
  child.prefix = w.work;
  child.source = w.result;
  child.joined = w.joined;
  child.step = w.step;
  child.counter = w.counter + 1;
  const TXCalcNode* parent = NodeOf(t->GetParent());
  // This looks at the parent of t, not at t itself: the branching names start with the
  // grandchildren of a join.
  const bool belowJoin = parent && parent->m_cKind == TXNodeKind::kJoin;
  for (int i = 0; i < t->GetChildCount(); ++i) {
    // The prefix accumulates over the siblings. Starting from p, child 0 gets ChildPrefix(p, 0)
    // and child 1 gets ChildPrefix(ChildPrefix(p, 0), 1), so changing the order of the children
    // changes the frame names.
    if (belowJoin) child.prefix = txnames::ChildPrefix(child.prefix, static_cast<uint32_t>(i));
    // Each child works on its own copy, because ExecuteNode changes the joined value, prefix and
    // result. A join in one branch must not alter what its sibling starts from; only the counter
    // is carried back.
    Walk c = child;
    ExecuteTree(t->GetChild(i), c);
    w.counter = c.counter;
    child.counter = c.counter;
  }
}

// Builds or updates the node's frame through the script for its kind, leaving the frame name in
// w.result and the prefix for the children in w.work. An empty w.result means no frame: the node
// then holds a null pointer and its children get an empty source.
void TXReportCalculator::ExecuteNode(TXTreeNode* t, Walk& w) {
  TXCalcNode* n = NodeOf(t);
  w.result.Empty();
  if (!n) return;
  // The last argument is true for a node that needs a new frame and false when an unchanged plan
  // is being reused.
  TXScriptArgs a{m_pStore, m_pDictionary, w.joined, n->m_cChange != TXNodeChange::kUpdate};
  switch (n->m_cKind) {
    case TXNodeKind::kDrill:
      w.work = w.prefix + n->m_strKey;
      (void)txscripts::BuildDrill(a, w.work, w.source, n->m_drillFilters, w.result);
      break;
    case TXNodeKind::kFilter:
      w.work = w.prefix + n->m_strKey;
      if (a.create) n->m_filterFrames.clear();
      // A filter node without filter values takes the other script, which works from the node's
      // keys and rankings.
      if (!n->m_pFilters || n->m_pFilters->GetCount() == 0)
        (void)txscripts::BuildBlankLineFilter(a, w.work, w.source, n->m_keys, n->m_rankings, w.result);
      else
        (void)txscripts::BuildValueFilter(a, w.work, w.source, *n->m_pFilters, m_pConstantFrame, t, n->m_filterFrames,
                                    w.result);
      break;
    case TXNodeKind::kJoin: {
      int32_t joined = w.joined;
      (void)txscripts::BuildJoin(a, w.prefix, n->m_frameNames, w.result, joined);
      // The value returned by the join travels on to the nodes below it through the Walk. It is
      // also stored in the node, where PlaceItem uses it to form a measure's column name.
      w.joined = joined;
      w.work = w.prefix + "_" + w.result;
      break;
    }
    case TXNodeKind::kProjection:
      // A projection passes an empty prefix down, so names below it do not repeat the chain of its
      // ancestors.
      w.work.Empty();
      if (txscripts::BuildProjection(a, w.prefix, w.source, n->m_keys, w.result).Succeeded())
        MakeProjectors(t, w.result);
      break;
    case TXNodeKind::kSort:
      w.work = w.prefix + n->m_strKey;
      (void)txscripts::BuildSort(a, w.work, w.source, n->m_keys, n->m_descending, nullptr, false, w.result);
      break;
    default:
      // Other kinds build nothing. They pass their prefix on unchanged, and the result emptied
      // above remains empty.
      w.work = w.prefix;
      break;
  }
  n->m_nJoined = w.joined;
  n->m_strFrameName = w.result;
  n->m_pFrame = w.result.IsEmpty() ? nullptr : m_pStore->FindFrame(w.result);
  // An unchanged frame recomputes itself when its sources changed.
  if (n->m_pFrame && !a.create) (void)n->m_pFrame->Compute();
  // Sort nodes are left out, so row formulas are not placed in sort frames by this step.
  if (n->m_cKind == TXNodeKind::kJoin || n->m_cKind == TXNodeKind::kFilter || n->m_cKind == TXNodeKind::kDrill || n->m_cKind == TXNodeKind::kProjection) PlaceRowFormulas(t);
}

// The dimension formulas of the cells, computed row by row in a frame that
// holds what they depend on: every join, filter and drill frame, and a
// projection whose keys hold all of the formula's variables.
void TXReportCalculator::PlaceRowFormulas(TXTreeNode* t) {
  // Collects the variable items of the root and of the blocks nested directly in it, then tries
  // each formula on this node's frame. Measures, non-formulas, invalid entries and items whose
  // context cannot be resolved are passed over.
  TXCalcNode* n = NodeOf(t);
  if (!n || !n->m_pFrame || !m_pRoot || !m_pDictionary || !m_pConstantFrame) return;
  std::vector<std::pair<int, TXBlockItem*>> items;
  auto collect = [&](TXBlockDescr* block, bool nested) {
    TXBlockItemList* list = block ? block->GetItemList() : nullptr;
    for (int i = 0; list && i < list->GetSize(); ++i) {
      TXBlockItem* item = list->GetAt(i);
      TXVariable v = kTXNoVariable;
      if (!item || item->m_nKind != TXBlockItem::kVariableItem || !item->GetVariable(v).Succeeded()) continue;
      const int level = nested ? m_pDictionary->GetDependencyLevel(v) : -1;
      // Nested items whose dependency level is negative or above 1000 are not placed here.
      if (nested && (level < 0 || level > 1000)) continue;
      items.emplace_back(level, item);
    }
  };
  collect(m_pRoot, false);
  TXBlockItemList* rootItems = m_pRoot->GetItemList();
  // Marks where the nested items begin, so that the sort leaves the root's items first and in
  // their own order.
  const size_t rootCount = items.size();
  for (int i = 0; rootItems && i < rootItems->GetSize(); ++i)
    if (TXBlockItem* item = rootItems->GetAt(i); item && item->GetNestedBlock()) collect(item->GetNestedBlock(), true);
  // Ascending levels put a formula after the lower-level ones it may read. Nested items at levels
  // 2, 0, 1 are placed as 0, 1, 2, and the stable sort keeps list order within a level.
  std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(rootCount), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [level, item] : items) {
    const TXVariableEntry* e = item->GetDictionaryEntry();
    TXVariable v = kTXNoVariable;
    (void)item->GetVariable(v);
    if (!e || !e->m_valid || e->GetKind() != kTXKindFormula || e->IsMeasure() || !e->GetExpression()) continue;
    TXCalcContext context;
    if (!item->Resolve(context).Succeeded()) continue;
    if (n->m_cKind == TXNodeKind::kProjection) {
      // A projection that has the formula's own variable among its keys already holds its values,
      // so no second column is made.
      if (n->m_keys.Contains(v)) continue;
      bool held = true;
      // Every dependency must be a key: a formula on a and b is placed in a projection on a, b, c
      // but not in one on a alone.
      for (TXVariable dep : e->m_dependsOn) held = held && n->m_keys.Contains(dep);
      if (!held) continue;
    }
    TXFormulaPlacer placer(m_pDictionary, m_pConstantFrame);
    TXTreeNode* placed = nullptr;
    (void)placer.Place(e, t, context, true, placed, item);
  }
}

// Gives the frames above a new projection a column leading from their rows to its rows. With frame
// F above projection P above projection Q, the call for Q puts a projector to Q in P, then a
// column in F that goes to P's row and reads the column there. The climb ends with the first
// ancestor that is not a projection, or earlier when a frame is missing.
void TXReportCalculator::MakeProjectors(TXTreeNode* t, const TXString& name) {
  TXString column;
  (void)TXMakeProjectorName(name, column);
  const TXColumnRequest request(column, 1, 0, 0, 1, 0);
  TXTreeNode* previous = t->GetParent();
  if (!FrameOf(previous)) return;
  (void)txframes::CreateOnTheFlyColumn(FrameOf(previous), request, TXString::Formatted("PROJECTOR(%s/Index)", name));
  while (NodeOf(previous) && NodeOf(previous)->m_cKind == TXNodeKind::kProjection) {
    TXTreeNode* next = previous->GetParent();
    if (!FrameOf(next)) break;
    const TXString& prevName = NodeOf(previous)->m_strFrameName;
    (void)txframes::CreateOnTheFlyColumn(FrameOf(next), request,
                                    TXString::Formatted("%s/%s[PROJECTOR(%s/Index)]", prevName, column, prevName));
    previous = next;
  }
}

// ---- Placing the cell variables.

void TXReportCalculator::PlaceItemValues() {
  if (!m_pRoot || !m_pBlockMap) return;
  TXBlockItemList* items = m_pRoot->GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXBlockItem* item = items->GetAt(i);
    if (!item) continue;
    if (item->m_nKind == TXBlockItem::kVariableItem) {
      PlaceItem(m_pRoot, item);
    } else if (TXBlockDescr* nested = item->GetNestedBlock()) {
      TXBlockItemList* inner = nested->GetItemList();
      for (int k = 0; inner && k < inner->GetSize(); ++k)
        if (TXBlockItem* it = inner->GetAt(k); it && it->m_nKind == TXBlockItem::kVariableItem)
          PlaceItem(nested, it);
    }
  }
}

// Constants go to the constant frame and leave no entry in the item map. Dimensions are mapped to
// an existing projection, and measures to the node the placer returns. An item that cannot be
// placed simply has no entry, and FindItemNode then returns null.
void TXReportCalculator::PlaceItem(TXBlockDescr* block, TXBlockItem* item) {
  TXCalcContext context;
  (void)item->Resolve(context);
  TXVariable v = kTXNoVariable;
  const TXVariableEntry* e = item->GetDictionaryEntry();
  if (!e || !item->GetVariable(v).Succeeded() || !e->m_valid) return;
  if (e->IsConstant()) {
    // A report constant: its column in the constant frame, read at row 0.
    if (!e->GetExpression() || !m_pConstantFrame) return;
    // The row has to exist before the placement, as an empty frame has no row 0 to read.
    if (m_pConstantFrame->GetRowCount() < 1) (void)m_pConstantFrame->SetRowCount(1);
    TXFormulaPlacer placer(m_pDictionary, m_pConstantFrame);
    TXTreeNode* placed = nullptr;
    (void)placer.Place(e, nullptr, context, false, placed);
    return;
  }
  const TXPlanBlockEntry* be = m_pBlockMap->Find(block);
  TXTreeNode* blockNode = be ? be->m_pNode : nullptr;
  if (!blockNode) return;
  if (!e->IsMeasure()) {
    int axis = 0;
    // An item for which no axis is found is treated as standing on axis 0.
    if (!TXBlockItem::FindVariableAxis(item, axis, &m_cornerContexts)) axis = 0;
    if (TXTreeNode* p = FirstProjectionFor(FindAxisSort(blockNode, *block, axis), context.GetDimensions()))
      m_itemMap[item] = p;
    return;
  }
  // A measure, formula or not: its expression tree becomes columns of the
  // frames that serve its contexts.
  TXFormulaPlacer placer(m_pDictionary, m_pConstantFrame);
  TXTreeNode* placed = nullptr;
  if (!placer.Place(e, blockNode, context, false, placed, item).Succeeded() || !placed) return;
  m_itemMap[item] = placed;
  if (m_pMeasureSorts && m_pMeasureSorts->Contains(v)) {
    // The column name depends on the joined value of the node that took the measure, so it can
    // only be formed after the placement.
    const TXString column = m_pDictionary->GetColumnName(v, NodeOf(placed)->m_nJoined);
    TXFormulaPlacer::CarryMeasureToSortFrames(placed, *e, column, txnames::MeasureInFrameColumn(column), false);
  }
}

// ---- Block frame records.

const TXBlockFrameInfo* TXReportCalculator::GetBlockInfo(const TXBlockDescr* block) const {
  auto it = m_blockInfos.find(block);
  return it == m_blockInfos.end() ? nullptr : it->second.get();
}

// Follows the chain of last clones until one has a record, and hands back the block itself when
// none has. The caller may therefore still get a block for which GetBlockInfo returns null.
TXBlockDescr* TXReportCalculator::ResolveComputed(TXBlockDescr* block) const {
  if (!block || GetBlockInfo(block)) return block;
  for (TXBlockDescr* c = block->GetLastClone(); c && c != block; c = c->GetLastClone())
    if (GetBlockInfo(c)) return c;
  return block;
}

TXTreeNode* TXReportCalculator::FindItemNode(const TXBlockItem* item) const {
  auto it = m_itemMap.find(item);
  return it == m_itemMap.end() ? nullptr : it->second;
}

// Rebuilds all records from the block map, which also ends the life of record pointers handed out
// earlier by GetBlockInfo. It needs an executed plan, because names, frames and row counts are
// copied from the nodes.
void TXReportCalculator::BuildBlockRecords() {
  m_blockInfos.clear();
  m_cornerContexts.Clear();
  m_columns.Clear();
  m_routes.Clear();
  if (!m_pBlockMap) return;
  for (int i = 0; i < m_pBlockMap->GetCount(); ++i) {
    TXBlockDescr* block = m_pBlockMap->GetBlockAt(i);
    const TXPlanBlockEntry& e = m_pBlockMap->GetEntryAt(i);
    auto info = std::make_unique<TXBlockFrameInfo>();
    // A block without a plan node still gets a record, marked empty, with its level lists sized
    // and filled with null.
    if (!e.m_pNode) {
      for (int axis = 0; axis < 2; ++axis) {
        const TXMetricDescrList* levels = block->GetLevelList(axis);
        info->m_levelFrames[axis].assign(static_cast<size_t>(levels ? levels->GetSize() : 0), nullptr);
      }
      info->m_nEmpty = 1;
    } else {
      // The block's own frames.
      TXCalcNode* n = NodeOf(e.m_pNode);
      TXCalcNode* above = NodeOf(e.m_pNode->GetParent());
      info->m_strBlockFrameName = n->m_strFrameName;
      info->m_pBlockFrame = n->m_pFrame;
      TXString blockNumber;
      (void)block->GetNumberText(blockNumber);
      const TXString rankingKey = TXCalcPlanner::MakeRankingKey(*block);
      const TXString ownKey = block->GetParent() ? txnames::NestedFilterKey(m_strNumber, blockNumber, rankingKey)
                                                 : txnames::RootFilterKey(m_strNumber, rankingKey);
      // Comparing the key tells the block's own filter from one that merely sits at the same node.
      // With an own filter the base frame is the parent's, the rows before filtering; otherwise
      // both are the same frame, which ComputeFilterDecrements takes as "nothing filtered".
      const bool ownFilter = n->m_cKind == TXNodeKind::kFilter && n->m_strKey == ownKey;
      if (ownFilter && above) {
        info->m_strBaseFrameName = above->m_strFrameName;
        info->m_pBaseFrame = above->m_pFrame;
      } else {
        info->m_strBaseFrameName = n->m_strFrameName;
        info->m_pBaseFrame = n->m_pFrame;
      }
      if (n->m_cKind == TXNodeKind::kDrill && above) info->m_strDrillSourceName = above->m_strFrameName;
      info->m_nEmpty = !n->m_pFrame || n->m_pFrame->GetRowCount() == 0;
      info->m_nJoined = n->m_nJoined;
      if (block->GetParent())
        BuildNestedRecord(block, e.m_pNode, *info);
      else
        BuildRootRecord(block, e.m_pNode, *info);
      info->m_nNestingLevel[0] = block->GetParent() ? e.m_nLevel[0] : 0;
      info->m_nNestingLevel[1] = block->GetParent() ? e.m_nLevel[1] : 0;
    }
    m_blockInfos[block] = std::move(info);
  }
}

void TXReportCalculator::BuildRootRecord(TXBlockDescr* block, TXTreeNode* node, TXBlockFrameInfo& info) {
  const TXMetricDescrList* levels = block->GetLevelList(0);
  const int count = levels ? levels->GetSize() : 0;
  info.m_levelFrames[0].assign(static_cast<size_t>(std::max(count, 0)), nullptr);
  const TXMetricDescrList* levels1 = block->GetLevelList(1);
  info.m_levelFrames[1].assign(static_cast<size_t>(levels1 ? levels1->GetSize() : 0), nullptr);
  TXTreeNode* sort = FindAxisSort(node, *block, 0);
  if (block->CountLevelVariables(0) == 0) info.m_nAxisWithoutVariables[0] = 1;
  if (block->CountLevelVariables(1) == 0) info.m_nAxisWithoutVariables[1] = 1;
  if (block->CountAllLevelVariables() == 0 || !sort) return;
  TXString minName, maxName;
  (void)TXMakeInitialGetMinName(m_strNumber, "", 0, minName);
  (void)TXMakeBreakGetMaxName(m_strNumber, "", 0, maxName);
  // Runs from the detail level down to 1, because the outer levels name the detail frame in their
  // maximum column. With three levels, level 2 sets the detail frame and level 1 refers to it;
  // entry 0 stays null.
  for (int level = count - 1; level >= 1; --level) {
    // The search starts at the sort's parent, so projections beside the sort can be found too,
    // though those under sort children come first.
    TXTreeNode* p = FirstProjectionFor(sort->GetParent(), ToList(block->WalkVariables(0, level)));
    TXCalcNode* pn = NodeOf(p);
    if (!pn || !pn->m_pFrame) continue;
    info.m_levelFrames[0][static_cast<size_t>(level)] = pn->m_pFrame;
    TXTreeNode* sortAbove = txscripts::NearestSortAncestor(p);
    if (level == count - 1) {
      info.m_pDetailFrame[0] = pn->m_pFrame;
      info.m_strDetailFrameName[0] = pn->m_strFrameName;
      info.m_pSortFrame[0] = FrameOf(sortAbove);
    } else if (info.m_pDetailFrame[0]) {
      (void)txframes::CreateOnTheFlyColumn(pn->m_pFrame, TXColumnRequest(maxName, 1, 0, 0, 1, 0),
                                      TXString::Formatted("GET_MAX_INDEX(%s/Index)", info.m_strDetailFrameName[0]));
    }
    if (FrameOf(sortAbove) &&
        txframes::CreateOnTheFlyColumn(pn->m_pFrame, TXColumnRequest(minName, 1, 0, 0, 1, 0),
                                        TXString::Formatted("GET_MIN_INDEX(%s/Index)",
                                                            NodeOf(sortAbove)->m_strFrameName))
            .Succeeded() &&
        level == count - 1)
      info.m_pInitialMin[0] = pn->m_pFrame->FindColumn(minName);
  }
  // The column axis of a crosstab: its detail projection and sort.
  if (TXTreeNode* sort1 = FindAxisSort(node, *block, 1)) {
    const int count1 = levels1 ? levels1->GetSize() : 0;
    // Only the innermost level is looked up on this axis; its other level entries stay null.
    TXTreeNode* p = FirstProjectionFor(sort1->GetParent(), ToList(block->WalkVariables(1, count1 - 1)));
    if (TXCalcNode* pn = NodeOf(p); pn && pn->m_pFrame) {
      info.m_pDetailFrame[1] = pn->m_pFrame;
      info.m_strDetailFrameName[1] = pn->m_strFrameName;
      info.m_pSortFrame[1] = FrameOf(txscripts::NearestSortAncestor(p));
    }
  }
}

void TXReportCalculator::BuildNestedRecord(TXBlockDescr* block, TXTreeNode* node, TXBlockFrameInfo& info) {
  // Nested blocks' detail frames: the projection on the parent's variables
  // up to the nesting levels and the block's own, below the block's sort.
  TXString blockNumber;
  (void)block->GetNumberText(blockNumber);
  const TXPlanBlockEntry* be = m_pBlockMap->Find(block);
  for (int axis = 0; axis < std::min(block->m_nAxisCount, 2); ++axis) {
    const TXMetricDescrList* levels = block->GetLevelList(axis);
    info.m_levelFrames[axis].assign(static_cast<size_t>(levels ? levels->GetSize() : 0), nullptr);
    // The parent's variables of both axes lead the keys of either axis, as
    // the planner made them.
    TXDWordArray vars;
    if (be) TXCalcPlanner::AddParentVariables(*block, be->m_nLevel, vars);
    const TXDWordArray own = block->WalkVariables(axis, -1);
    for (int i = 0; i < own.GetSize(); ++i)
      if (vars.Find(own.GetAt(i)) < 0) vars.Add(own.GetAt(i));
    if (vars.GetSize() == 0) {
      info.m_nAxisWithoutVariables[axis] = 1;
      continue;
    }
    TXTreeNode* sort = FindAxisSort(node, *block, axis);
    TXTreeNode* p = FirstProjectionFor(sort ? sort->GetParent() : nullptr, ToList(vars));
    TXCalcNode* pn = NodeOf(p);
    if (!pn || !pn->m_pFrame) continue;
    info.m_pDetailFrame[axis] = pn->m_pFrame;
    info.m_strDetailFrameName[axis] = pn->m_strFrameName;
    TXTreeNode* sortAbove = txscripts::NearestSortAncestor(p);
    info.m_pSortFrame[axis] = FrameOf(sortAbove);
    // Without a sort above the detail, the minimum column and the break levels of this axis are
    // skipped.
    if (!sortAbove) {
      TXCalcTrace("ERROR: no sort frame");
      continue;
    }
    TXString minName;
    (void)TXMakeInitialGetMinName(m_strNumber, blockNumber, 0, minName);
    if (txframes::CreateOnTheFlyColumn(pn->m_pFrame, TXColumnRequest(minName, 1, 0, 0, 1, 0),
                                        TXString::Formatted("GET_MIN_INDEX(%s/Index)",
                                                            NodeOf(sortAbove)->m_strFrameName))
            .Succeeded())
      info.m_pInitialMin[axis] = pn->m_pFrame->FindColumn(minName);
    // Break levels: the projection on the parent's variables and the
    // block's break variables up to each break.
    const TXBreakDescrList* breaks = block->GetBreakList(axis);
    TXDWordArray breakVars;
    if (be) TXCalcPlanner::AddParentVariables(*block, be->m_nLevel, breakVars);
    // Variables add up from break to break. With parent variable p and breaks on a, then b, the
    // searches are for {p, a} and {p, a, b}. Entry 0 is not examined.
    for (int i = 1; breaks && i < breaks->GetSize(); ++i) {
      const TXBreakDescriptor* brk = breaks->GetAt(i);
      for (int k = 0; brk && k < brk->GetEntries().GetSize(); ++k)
        if (const TXBreakVarDescr* bv = brk->GetEntries().GetAt(k); bv && breakVars.Find(bv->GetVariable()) < 0)
          breakVars.Add(bv->GetVariable());
      TXTreeNode* lp = FirstProjectionFor(sort->GetParent(), ToList(breakVars));
      TXCalcNode* ln = NodeOf(lp);
      if (!ln || !ln->m_pFrame) continue;
      // Breaks may reach beyond the level list, so the vector grows with null entries as needed.
      if (static_cast<size_t>(i) >= info.m_levelFrames[axis].size()) info.m_levelFrames[axis].resize(i + 1, nullptr);
      info.m_levelFrames[axis][static_cast<size_t>(i)] = ln->m_pFrame;
      TXTreeNode* levelSort = txscripts::NearestSortAncestor(lp);
      // Replaces the sort frame set for the detail: after the loop, the last break whose
      // projection was found decides it.
      info.m_pSortFrame[axis] = FrameOf(levelSort);
      TXString maxName, levelMin;
      (void)TXMakeBreakGetMaxName(m_strNumber, blockNumber, static_cast<uint32_t>(axis), maxName);
      (void)TXMakeInitialGetMinName(m_strNumber, blockNumber, static_cast<uint32_t>(axis), levelMin);
      (void)txframes::CreateOnTheFlyColumn(ln->m_pFrame, TXColumnRequest(maxName, 1, 0, 0, 1, 0),
                                      TXString::Formatted("GET_MAX_INDEX(%s/Index)", info.m_strDetailFrameName[axis]));
      if (levelSort)
        (void)txframes::CreateOnTheFlyColumn(ln->m_pFrame, TXColumnRequest(levelMin, 1, 0, 0, 1, 0),
                                        TXString::Formatted("GET_MIN_INDEX(%s/Index)",
                                                            NodeOf(levelSort)->m_strFrameName));
    }
  }
}

void TXReportCalculator::ComputeFilterDecrements() {
  // Nested blocks with their own filter below a broken root: the number of
  // rows the filter removed up to the end of each root section.
  const TXBlockFrameInfo* root = GetBlockInfo(m_pRoot);
  if (!root || root->m_nEmpty || !root->m_pBlockFrame || !root->m_pSortFrame[0]) return;
  TXFrame* sort = root->m_pSortFrame[0];
  for (const auto& [block, info] : m_blockInfos) {
    // Equal block and base frames mean the block has no filter of its own, and a nesting level of
    // 0 means there is no root section to count by.
    if (block == m_pRoot || !info->m_pBlockFrame || info->m_pBlockFrame == info->m_pBaseFrame ||
        info->m_nNestingLevel[0] <= 0 || !info->m_pBaseFrame)
      continue;
    TXFrame* level = root->GetLevelFrame(0, info->m_nNestingLevel[0]);
    if (!level) continue;
    const TXString maxName = txnames::GetMaxIndexColumn(sort->GetName());
    if (!txframes::CreateOnTheFlyColumn(level, TXColumnRequest(maxName, 1, 0, 0, 1, 0),
                                         TXString::Formatted("GET_MAX_INDEX(%s/Index)", sort->GetName()))
             .Succeeded())
      continue;
    TXString decName;
    (void)TXMakeFilterDecIndexName(info->m_strBlockFrameName, decName);
    TXColumn* dec = level->FindColumn(decName);
    // A view, or a column belonging to another frame, is not written to; a column of the level
    // frame itself is created instead.
    if (dec && (dec->IsView() || dec->GetFrame() != level)) dec = nullptr;
    if (!dec) dec = level->CreateColumn(TXColumnRequest(decName, 1, 0, 0, 1, 0));
    TXColumn* maxCol = level->FindColumn(maxName);
    TXColumn* reverse = info->m_pBaseFrame->FindColumn(txnames::ReverseIndexColumn(info->m_strBlockFrameName));
    if (!dec || !maxCol || !reverse) continue;
    // Both run on across the sections, so the totals are cumulative and each sorted row is visited
    // once. With sections ending at sorted rows 2 and 5 and rows 1 and 4 filtered out, the column
    // receives 1 and then 2. This relies on the section ends rising with j.
    int64_t removed = 0, s = 0;
    for (int64_t j = 0; j < level->GetRowCount(); ++j) {
      const int64_t last = maxCol->GetInteger(j);
      for (; s <= last && s < sort->GetRowCount(); ++s) {
        // The reverse index is read by base frame row, so a sorted position is first turned back
        // into its source row. The value -1 marks a row that the filter removed.
        const int64_t src = txframes::GetSourceRow(sort, s);
        if (reverse->GetInteger(src) == -1) ++removed;
      }
      (void)dec->SetValue(j, TXTypedValue::FromLong(static_cast<int32_t>(removed)));
    }
  }
}
