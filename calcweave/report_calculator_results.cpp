// The calculator's reading of computed values, counts, value lists and
// drill selections from the frames of the last computation.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_trace.h"
#include "calcweave/formula_placer.h"
#include "calcweave/frame_names.h"
#include "calcweave/frame_scripts.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "calcweave/formula_script.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/condition.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

namespace {

// Null covers two cases, a tree node without a calculation node and a calculation node whose frame
// is not there. Callers test for the frame and need not tell the two apart.
TXFrame* FrameOfNode(const TXTreeNode* t) {
  const TXCalcNode* n = TXCalcPlan::NodeOf(t);
  return n ? n->m_pFrame : nullptr;
}

// The nearest sort ancestor that has a frame.
TXTreeNode* SortAncestorWithFrame(const TXTreeNode* t) {
  // A sort ancestor without a frame is stepped over and does not end the search, so the row links
  // below can start from the frame this returns.
  for (TXTreeNode* s = txscripts::NearestSortAncestor(t); s; s = txscripts::NearestSortAncestor(s))
    if (FrameOfNode(s)) return s;
  return nullptr;
}

// The temporary frame and column of a condition's value list.
constexpr const char* kConditionValuesFrame = "ConditionValuesFrame";
// FillConditionValues deletes this frame before it returns. The values are copied out first, and
// no pointer to the column may be kept past that call.
constexpr const char* kConditionValuesColumn = "ConditionValue";

bool UsesTwoAxes(const TXBlockDescr& block) { return block.m_nAxisCount >= 2; }

// A fresh frame of that name with the script in `column`; null when the
// script fails.
TXFrame* MakeScriptFrame(TXLocalResultStore* store, const TXString& name, const char* column, const TXString& script) {
  // The name decides which frame is replaced, so a caller must be done with the previous frame of
  // that name, and with its columns, before asking again.
  TXFrame* f = txframes::RecreateFrame(store, name);
  if (!f || !txframes::InstallScript(f, column, script).Succeeded()) return nullptr;
  return f;
}

}  // namespace

// ---- Single values.

TXSuccess TXReportCalculator::ReadConstant(TXVariable variable, TXTypedValue& value) {
  // Constants have a single row, row 0, whatever positions the caller was asked for. The block
  // readers also come here for a measure that has no plan node.
  return txframes::GetValueAtRow(m_pDictionary, m_pConstantFrame, variable, 0, value, 0, false, true, &m_columns);
}

// Returns true when the subtype alone settles the answer, with both value and result set. False
// means the variable is read through a block, and then value and result are left as they were.
bool TXReportCalculator::ValueOutsideBlocks(const TXVariableEntry& e, TXVariable variable, TXTypedValue& value,
                                            TXSuccess& result) {
  switch (e.m_subtype) {
    // For these three subtypes the error is itself the value to show, so the call still ends in
    // success at the bottom. The default case differs: there the read itself fails.
    case 1: value = TXTypedValue::FromError(kTXErrorNotInBlock1); break;
    case 2: value = TXTypedValue::FromError(kTXErrorNotInBlock2); break;
    case 3: value = TXTypedValue::FromError(kTXErrorGeneric); break;
    case kTXSubtypeReportConstant: result = ReadConstant(variable, value); return true;
    case kTXSubtypeBlockValue: case kTXSubtypeBlockFormula: case kTXSubtypeBlockMeasure: case 8: case 9:
      return false;
    default:
      value = TXTypedValue::FromError(kTXErrorNoValue);
      result = TXSuccess::Failure();
      return true;
  }
  result = TXSuccess::Success();
  return true;
}

// Reads from the root block. An itemPosition of -1 searches the items by variable; any other
// number is an index into the root's item list. An index out of range leaves item null, which
// still allows constants, error values and an empty block to be answered, because ReadRootValue
// tests the item after those.
TXSuccess TXReportCalculator::GetValue(TXVariable variable, int32_t p0, int32_t p1, TXTypedValue& value,
                                       int32_t itemPosition) {
  TXSetVariableContext(this);
  // Set before the first exit, so that a failed lookup leaves "no value" in place of whatever the
  // caller passed in.
  value = TXTypedValue::FromError(kTXErrorNoValue);
  if (!m_pRoot) return TXSuccess::Failure();
  TXBlockItem* item = nullptr;
  if (itemPosition == -1) {
    int axis = -1;
    m_pRoot->FindItemForVariable(variable, axis, item);
  } else if (TXBlockItemList* items = m_pRoot->GetItemList(); items && itemPosition >= 0 &&
                                                              itemPosition < items->GetSize()) {
    item = items->GetAt(itemPosition);
  }
  return ReadRootValue(m_pRoot, item, variable, p0, p1, value);
}

TXSuccess TXReportCalculator::ReadRootValue(TXBlockDescr* root, TXBlockItem* item, TXVariable variable, int32_t p0,
                                            int32_t p1, TXTypedValue& value) {
  const TXVariableEntry* e = m_pDictionary ? m_pDictionary->GetEntry(variable) : nullptr;
  const TXBlockFrameInfo* info = GetBlockInfo(root);
  if (!e || !info) return TXSuccess::Failure();
  if (TXSuccess result; ValueOutsideBlocks(*e, variable, value, result)) return result;
  // Tested before the item, so an empty block gives its empty value even for a variable that no
  // item was found for.
  if (info->m_nEmpty) return GetEmptyBlockValue(variable, value);
  if (!item) return TXSuccess::Failure();
  int axis = -1;
  const bool found = TXBlockItem::FindVariableAxis(item, axis, &m_cornerContexts);
  // A variable that stands on an axis, or is no measure, has one value per detail row of that
  // axis. If found on axis 1 with p1 = 4, row 4 of the second detail frame is read. A non-measure
  // found on neither axis is read along axis 0 with p0.
  if (found || !e->IsMeasure()) {
    if (!found) axis = 0;
    TXFrame* detail = info->m_pDetailFrame[axis];
    if (!detail) return TXSuccess::Failure();
    return txframes::GetValueAtRow(m_pDictionary, detail, variable, axis == 0 ? p0 : p1, value, info->m_nJoined,
                                    true, true, &m_columns);
  }
  // A measure at the crossing of the axes.
  // An axis without variables has the one row of the whole block.
  int64_t r = info->m_pInitialMin[0] ? info->m_pInitialMin[0]->GetInteger(p0)
              : info->m_nAxisWithoutVariables[0] && p0 == 0 ? 0 : -1;
  // r is now a row of the block's own sort frame on axis 0: the first sort row of detail row p0, 0
  // for the whole block, or -1 when there is no such row.
  TXTreeNode* node = FindItemNode(item);
  // A measure without a node in the plan depends on no grouping and has its one value in the
  // constant frame.
  if (!node) return ReadConstant(variable, value);
  TXTreeNode* s = SortAncestorWithFrame(node);
  if (!s) return TXSuccess::Failure();
  TXFrame* sortFrame = FrameOfNode(s);
  // The measure may hang under another sort frame than the block's. Row numbers of two sort frames
  // can't be mixed, so r goes back to its source row and from there, by the block frame's reverse
  // column, to the row in the other sort frame. When both are the same frame, r is already right.
  if (sortFrame != info->m_pSortFrame[0] && info->m_pSortFrame[0]) {
    r = txframes::GetSourceRow(info->m_pSortFrame[0], r, &m_columns);
    if (info->m_pBlockFrame) r = txframes::GetReverseRow(info->m_pBlockFrame, sortFrame, r, &m_columns);
  }
  const TXCalcNode* n = TXCalcPlan::NodeOf(node);
  // The projector column named after the measure's frame turns a sort row into the row of the
  // group it belongs to, which is where the measure is stored.
  const int64_t row = txframes::GetProjectorRow(sortFrame, n->m_strFrameName, r, &m_columns);
  return txframes::GetValueAtRow(m_pDictionary, n->m_pFrame, variable, row, value, n->m_nJoined, true, false,
                                  &m_columns);
}

// The outer positions choose the section of the root, the inner ones the cell of the block within
// it. A block without a parent is the root itself, so its outer positions are passed on to
// GetValue. Otherwise the value comes from a detail frame, from the constant frame, or from the
// measure's frame through a chain of row links.
TXSuccess TXReportCalculator::GetValueInBlock(TXBlockDescr* block, TXVariable variable, int32_t outer0,
                                              int32_t outer1, int32_t inner0, int32_t inner1, TXTypedValue& value,
                                              int32_t itemPosition) {
  TXSetVariableContext(this);
  if (!block) return TXSuccess::Failure();
  if (!block->GetParent()) return GetValue(variable, outer0, outer1, value, itemPosition);
  // Every row of a table reads the same few variables at the same outer
  // positions: what does not depend on the inner positions is worked out once.
  const txframes::TXValueRoutes::Key key{block, variable, itemPosition, outer0, outer1};
  // A hit skips the tests below, since they passed when the route was kept. The key holds the
  // outer positions but no inner ones, so what is kept must not depend on inner0 or inner1 except
  // through the route itself. A route points at frames and columns and must not outlive them.
  if (const txframes::TXValueRoute* route = m_routes.Find(key)) return route->Read(inner0, inner1, value);
  const TXBlockFrameInfo* info = GetBlockInfo(block);
  const TXBlockFrameInfo* rootInfo = GetBlockInfo(m_pRoot);
  if (!info || !rootInfo) {
    value = TXTypedValue::FromError(kTXErrorNoValue);
    return TXSuccess::Failure();
  }
  const TXVariableEntry* e = m_pDictionary ? m_pDictionary->GetEntry(variable) : nullptr;
  if (!e) return TXSuccess::Failure();
  // Comes before the empty test, so constants and error values still show in a block that has no
  // rows in this section.
  if (TXSuccess result; ValueOutsideBlocks(*e, variable, value, result)) return result;
  if (IsBlockEmpty(block, outer0, outer1)) return GetEmptyBlockValue(variable, value);
  TXBlockItem* item = nullptr;
  // The variable may stand in the parent and not in this block, so the search by variable goes on
  // there. An explicit position looks in this block's own list alone.
  if (itemPosition == -1) {
    int ax = -1;
    if (!block->FindItemForVariable(variable, ax, item) && block->GetParent())
      block->GetParent()->FindItemForVariable(variable, ax, item);
  } else if (TXBlockItemList* items = block->GetItemList(); items && itemPosition >= 0 &&
                                                             itemPosition < items->GetSize()) {
    item = items->GetAt(itemPosition);
  }
  if (!item) {
    value = TXTypedValue::FromError(kTXErrorNoValue);
    return TXSuccess::Failure();
  }
  int axis = -1;
  const bool found = TXBlockItem::FindVariableAxis(item, axis, &m_cornerContexts);
  // Direct means one value per detail row. The exception is an item below the top level on both
  // axes of a two-axis block: with level indexes 2 and 1 it is read directly if found on axis 1,
  // but if found on axis 0 it goes through the crossing like a measure.
  const bool direct = (found || !e->IsMeasure()) &&
                      (item->GetLevelIndex(0) < 1 || item->GetLevelIndex(1) < 1 || !UsesTwoAxes(*block) || axis == 1);
  // The sort row where the section of outer0 begins. It is 0 for a block at nesting level 0, whose
  // rows are not divided by the root's.
  const int64_t h = GetSectionStart(rootInfo, info, outer0);
  if (direct) {
    if (!found) axis = 0;
    // An axis without variables has no detail rows to tell values apart.
    if (info->m_nAxisWithoutVariables[axis]) return ReadConstant(variable, value);
    TXFrame* detail = info->m_pDetailFrame[axis];
    if (!detail) return TXSuccess::Failure();
    txframes::TXValueRoute route;
    route.innerAxis = axis;
    // Inside a section the inner position counts from the section's first detail row. With h = 120
    // and a projector value of 30 there, inner position 2 reads detail row 32.
    if (info->m_nNestingLevel[0] != 0)
      route.start = txframes::GetProjectorRow(info->m_pSortFrame[axis], detail->GetName(), h, &m_columns);
    route.frame = detail;
    route.column = m_columns.Find(m_pDictionary, detail, variable, info->m_nJoined);
    // A route is kept when its column exists. Without one the slower read below decides what the
    // caller gets, and it is decided afresh on the next call.
    if (route.column) return m_routes.Keep(key, route).Read(inner0, inner1, value);
    // No column: the tolerant read's "not covered" (or no value past the end).
    const int64_t row = route.start + (axis == 0 ? inner0 : inner1);
    const TXSuccess ok = txframes::GetValueAtRow(m_pDictionary, detail, variable, row, value, info->m_nJoined, true,
                                                 true, &m_columns);
    if (!ok.Succeeded()) value = TXTypedValue::FromError(kTXErrorNoValue);
    return ok;
  }
  // The row of the measure's frame: r, the block's row at the crossing, led
  // through the block frame and the sort ancestor's projector. On one axis
  // r is a route of its own; on two it depends on both inner positions.
  txframes::TXValueRoute route;
  // With two axes the row depends on both inner positions, while a route follows one, so such a
  // route is good for this call alone.
  bool keep = !UsesTwoAxes(*block);
  // RouteSectionRow refuses items at a break level. keep is then false and the row is worked out
  // from the bounds below.
  if (keep && !info->m_nAxisWithoutVariables[0] && info->m_pSortFrame[0])
    keep = RouteSectionRow(0, h, *info, *item, route);
  if (!keep) {
    route = txframes::TXValueRoute();
    // f0 to e0 and f1 to e1 are the sort rows the cell covers on each axis, the end being
    // excluded. r becomes a row of the block frame, the common ground on which the two sort orders
    // can be compared.
    int64_t r = 0, f0 = 0, e0 = 0, f1 = 0, e1 = 0;
    if (!info->m_nAxisWithoutVariables[0] && info->m_pSortFrame[0])
      r = GetSectionBounds(0, h, *info, inner0, *item, *block, f0, e0);
    // A total over both axes: every row of the section belongs to it, so its first row stands for
    // all of them and the row found from the bounds is replaced.
    if (UsesTwoAxes(*block) && item->GetLevelIndex(0) <= 0 && item->GetLevelIndex(1) <= 0) {
      if (!info->m_nAxisWithoutVariables[0]) r = txframes::GetSourceRow(info->m_pSortFrame[0], h, &m_columns);
    } else if (UsesTwoAxes(*block) && info->m_pSortFrame[1]) {
      if (!info->m_nAxisWithoutVariables[1]) {
        const int64_t r1 = GetSectionBounds(1, h, *info, inner1, *item, *block, f1, e1);
        // With variables on axis 1 alone there is nothing to cross, and that axis decides the row.
        if (info->m_nAxisWithoutVariables[0]) r = r1;
      }
      if (!info->m_nAxisWithoutVariables[0] && !info->m_nAxisWithoutVariables[1]) {
        // The two sort frames order the same rows differently. The index column leads a sort row
        // of axis 1 to its block row, and the reverse column leads that to its sort row on axis 0.
        TXColumn* index1 = txframes::GetIndexColumn(info->m_pSortFrame[1], &m_columns);
        TXColumn* rev = info->m_pBlockFrame
                            ? txframes::GetReverseColumn(info->m_pBlockFrame, info->m_pSortFrame[0], &m_columns)
                            : nullptr;
        bool hit = false;
        // Looks for a row lying in both ranges. Say axis 0 covers 10 to 15 and axis 1 covers 40 to
        // 43, and rows 40, 41 and 42 lead to 3, 12 and 14: 3 is outside, 12 is inside, so the
        // search stops at row 41 and r is the source row of 12. One shared row is enough, as the
        // projector below turns it into the measure's row.
        for (int64_t i = f1; index1 && rev && i < e1 && !hit; ++i) {
          const int64_t t = rev->GetInteger(index1->GetInteger(i));
          if (t >= f0 && t < e0) {
            r = txframes::GetSourceRow(info->m_pSortFrame[0], t, &m_columns);
            hit = true;
          }
        }
        if (!hit) {
          // A sparse crossing: an empty value, not the previous cell's.
          value = TXTypedValue();
          return TXSuccess::Success();
        }
      }
    }
    route.start = r;
  }
  // From here on one-axis and two-axis cells share their path: the route ends in a block row, and
  // the links added below lead it to the measure's frame.
  TXTreeNode* node = FindItemNode(item);
  if (!node) return ReadConstant(variable, value);
  TXTreeNode* s = SortAncestorWithFrame(node);
  if (!s) {
    value = TXTypedValue::FromError(kTXErrorNoValue);
    return TXSuccess::Failure();
  }
  // The order of the links matters, as each takes the row the one before it gives: block row to
  // row of the sort ancestor, then by projector to row of the measure's frame. Without a block
  // frame the row goes straight to the projector.
  if (info->m_pBlockFrame) route.AddLink(txframes::GetReverseColumn(info->m_pBlockFrame, FrameOfNode(s), &m_columns));
  const TXCalcNode* n = TXCalcPlan::NodeOf(node);
  route.AddLink(m_columns.FindLink(FrameOfNode(s), txframes::TXColumnLookup::kProjector, n->m_strFrameName.str()));
  route.frame = n->m_pFrame;
  route.column = m_columns.Find(m_pDictionary, n->m_pFrame, variable, n->m_nJoined);
  return keep ? m_routes.Keep(key, route).Read(inner0, inner1, value) : route.Read(inner0, inner1, value);
}

// A measure that passes all these tests shows a zero of its own numeric kind, 0 to 2; everything
// else, an unknown variable included, shows an empty value. The call succeeds in both cases, so an
// empty block is not an error to the caller.
TXSuccess TXReportCalculator::GetEmptyBlockValue(TXVariable variable, TXTypedValue& value) const {
  const TXVariableEntry* e = m_pDictionary ? m_pDictionary->GetEntry(variable) : nullptr;
  if (e && e->m_valid && e->m_subtype == kTXSubtypeBlockMeasure && e->m_ownTest && e->m_flags == 1 && e->m_numericKind >= 0 &&
      e->m_numericKind <= 2)
    value = TXTypedValue::NumericZero(e->m_numericKind);
  else
    value = TXTypedValue();
  return TXSuccess::Success();
}

// ---- Sections.

int64_t TXReportCalculator::GetSectionStart(const TXBlockFrameInfo* a, const TXBlockFrameInfo* b,
                                            int64_t row) const {
  // Here a is the root's information and b the nested block's. Level 0 means the block is not
  // divided by the root's levels and begins at its first row.
  if (!a || !b || b->m_nNestingLevel[0] == 0) return 0;
  TXFrame* level = a->GetLevelFrame(0, b->m_nNestingLevel[0]);
  if (!level) return 0;
  const int64_t lr = TXGetLevelRow(a, b, row);
  TXString minName, decName;
  (void)TXMakeInitialGetMinName(m_strNumber, "", 0, minName);
  (void)TXMakeFilterDecIndexName(b->m_strBlockFrameName, decName);
  TXColumn* mins = level->FindColumn(minName);
  TXColumn* dec = level->FindColumn(decName);
  // The minimum column gives where the section starts in the root's sort order. The nested block
  // may have been filtered, so the rows dropped before the section are taken off. With minimums 0,
  // 40, 90 and running drops 5, 12, 20, section 2 starts at 90 - 12 = 78. Section 0 has nothing
  // before it.
  int64_t start = mins ? mins->GetInteger(lr) : 0;
  if (dec && lr > 0) start -= dec->GetInteger(lr - 1);
  return start;
}

int64_t TXReportCalculator::GetSectionBounds(int axis, int64_t sortRow, const TXBlockFrameInfo& info,
                                             int64_t offset, const TXBlockItem& item, const TXBlockDescr& block,
                                             int64_t& first, int64_t& end) const {
  TXFrame* sort = info.m_pSortFrame[axis];
  TXFrame* detail = info.m_pDetailFrame[axis];
  // The whole sort frame is the range when a frame or the minimum column is not there, and the row
  // returned is then 0 unless a level column below supplies one.
  first = 0;
  end = sort ? sort->GetRowCount() : 0;
  if (!sort || !detail) return 0;
  // The detail row at which the section begins; offset then counts detail rows from it.
  const int64_t d = txframes::GetProjectorRow(sort, detail->GetName(), sortRow, &m_columns);
  int64_t result = 0;
  if (TXColumn* mins = info.m_pInitialMin[axis]) {
    first = mins->GetInteger(d + offset);
    // A detail row ends where the next begins, and the last one ends with the sort frame. With
    // minimums 0, 4, 9 and 12 sort rows, detail row 1 covers 4 to 9 and detail row 2 covers 9 to
    // 12.
    end = d + offset + 1 < detail->GetRowCount() ? mins->GetInteger(d + offset + 1) : sort->GetRowCount();
    result = txframes::GetSourceRow(sort, first, &m_columns);
  }
  // A level index at or past the number of level frames means the item stands at the detail level,
  // and the bounds just found are final. A smaller index means a break or a total, which covers
  // more than one detail row can.
  const int level = item.GetLevelIndex(axis);
  const int count = static_cast<int>(info.m_levelFrames[axis].size());
  if (level < count) {
    // A total spans the whole sort frame. The returned row is still that of the detail row, a fact
    // RouteSectionRow counts on.
    if (level <= 0) {
      first = 0;
      end = sort->GetRowCount();
    } else if (TXFrame* l = info.GetLevelFrame(axis, level)) {
      // The block's number is part of a level's column name only.
      TXString blockNumber, name;
      (void)block.GetNumberText(blockNumber);
      (void)TXMakeInitialGetMinName(m_strNumber, blockNumber, static_cast<uint32_t>(axis), name);
      if (TXColumn* c = l->FindColumn(name)) {
        const int64_t from = txframes::GetProjectorRow(sort, l->GetName(), first, &m_columns);
        const int64_t to = txframes::GetProjectorRow(sort, l->GetName(), end, &m_columns);
        first = c->GetInteger(from);
        end = to >= 0 ? c->GetInteger(to) : sort->GetRowCount();
        result = txframes::GetSourceRow(sort, first, &m_columns);
      } else {
        // The bounds and the row of the detail level stay in force.
        TXCalcTrace("ERROR : no initial column for break");
      }
    }
  }
  return result;
}

// Writes as links what GetSectionBounds works out as numbers, so that one route serves every inner
// position. Returns false for an item at a break level with a level frame, whose row needs a
// look-up through that frame. Level 0 or below needs no such exception, since GetSectionBounds
// returns the detail row's source row there too.
bool TXReportCalculator::RouteSectionRow(int axis, int64_t sortRow, const TXBlockFrameInfo& info,
                                         const TXBlockItem& item, txframes::TXValueRoute& route) const {
  TXFrame* sort = info.m_pSortFrame[axis];
  TXFrame* detail = info.m_pDetailFrame[axis];
  const int level = item.GetLevelIndex(axis);
  if (sort && detail && level > 0 && level < static_cast<int>(info.m_levelFrames[axis].size()) &&
      info.GetLevelFrame(axis, level))
    return false;
  route.start = 0;
  // No sort order to follow: the start stays 0 and no inner axis or link is set, matching the 0
  // that GetSectionBounds returns in this case.
  if (!sort || !detail || !info.m_pInitialMin[axis]) return true;
  route.innerAxis = axis;
  // With the section at detail row 30 and inner position 2, the first link reads the minimum at
  // row 32, say 145, and the second reads the index at 145 to give the block row.
  route.start = txframes::GetProjectorRow(sort, detail->GetName(), sortRow, &m_columns);
  route.AddLink(info.m_pInitialMin[axis]);
  route.AddLink(txframes::GetIndexColumn(sort, &m_columns));
  return true;
}

// ---- Counts.

int32_t TXReportCalculator::GetSize(int axis) const {
  // Counts the root alone. An axis without a detail frame, like an axis number other than 0 or 1,
  // gives 0, which GetCount turns into one row for the root.
  const TXBlockFrameInfo* info = GetBlockInfo(m_pRoot);
  if (!info || axis < 0 || axis > 1 || !info->m_pDetailFrame[axis]) return 0;
  return static_cast<int32_t>(info->m_pDetailFrame[axis]->GetRowCount());
}

bool TXReportCalculator::IsBlockEmpty(TXBlockDescr* block, int32_t p0, int32_t p1) {
  const TXBlockFrameInfo* info = block ? GetBlockInfo(block) : nullptr;
  if (!info || info->m_nEmpty) return true;
  // A nested block can be empty in one section and filled in the next if it has a frame of its
  // own, apart from the base frame, and is divided by the root's levels. Its rows in this section
  // are then counted. GetCount calls back here for axis 1 alone, and this asks for axis 0, so the
  // two don't chase each other.
  if (block->GetParent() && info->m_pBlockFrame != info->m_pBaseFrame && info->m_nNestingLevel[0] != 0)
    return GetCount(block, 0, p0, p1) == 0;
  return false;
}

// The number of detail rows a block shows on one axis in the section of p0. It takes the section's
// bounds in the root's sort order, moves them to the block's filtered order, and projects both to
// detail rows; their difference is the count.
int32_t TXReportCalculator::GetCount(TXBlockDescr* block, int axis, int32_t p0, int32_t p1) {
  const TXBlockFrameInfo* info = block ? GetBlockInfo(block) : nullptr;
  if (!info || axis < 0 || axis > 1) return 0;
  if (!block->GetParent()) {
    const int32_t n = GetSize(axis);
    // The root shows one row even on an axis with no detail rows, the row of the whole block.
    return n == 0 ? 1 : n;
  }
  if (info->m_nEmpty) return 0;
  // A block with one axis has a single position across it, or none when the section is empty.
  if (!UsesTwoAxes(*block) && axis == 1) return IsBlockEmpty(block, p0, p1) ? 0 : 1;
  const TXBlockFrameInfo* root = GetBlockInfo(m_pRoot);
  TXFrame* level = root ? root->GetLevelFrame(0, info->m_nNestingLevel[0]) : nullptr;
  // Without a level frame there is no section to cut out, and the whole detail frame counts.
  if (!level) return info->m_pDetailFrame[axis] ? static_cast<int32_t>(info->m_pDetailFrame[axis]->GetRowCount()) : 0;
  TXString minName;
  (void)TXMakeInitialGetMinName(m_strNumber, "", 0, minName);
  TXColumn* mins = level->FindColumn(minName);
  if (!mins) {
    TXCalcTrace("ERROR : bad block count");
    return 0;
  }
  const int64_t r = TXGetLevelRow(root, info, p0);
  int64_t a = 0, b = 0;
  // Up to the end of section r the filter dropped a rows, and b of them before it starts. So b
  // shifts the lower bound and a the upper one. Both stay 0 for a block that uses the base frame,
  // where nothing was dropped.
  if (info->m_pBlockFrame != info->m_pBaseFrame && root->m_pBlockFrame) {
    TXString decName;
    (void)TXMakeFilterDecIndexName(info->m_strBlockFrameName, decName);
    if (TXColumn* dec = level->FindColumn(decName)) {
      a = dec->GetInteger(r);
      if (r > 0) b = dec->GetInteger(r - 1);
    }
  }
  // The last section has no following minimum. hi is then a mere filler, and the end is taken from
  // the detail rows below.
  const bool last = r + 1 >= level->GetRowCount();
  const int64_t lo = mins->GetInteger(r);
  const int64_t hi = last ? 0 : mins->GetInteger(r + 1);
  TXFrame* sort = info->m_pSortFrame[axis];
  TXString projector;
  (void)TXMakeProjectorName(info->m_strDetailFrameName[axis], projector);
  // The projector gives, for each sort row, the detail row it belongs to.
  TXColumn* pc = sort ? sort->FindColumn(projector) : nullptr;
  if (!pc || !info->m_pDetailFrame[axis]) {
    TXCalcTrace("ERROR : bad block count");
    return 0;
  }
  // The block's filter may keep no row of the sections from some point on:
  // their bounds are then past the end of its sort frame, where the block's
  // detail rows end too.
  const int64_t detailRows = info->m_pDetailFrame[axis]->GetRowCount();
  auto detailRowAt = [&](int64_t sortRow) { return sortRow >= sort->GetRowCount() ? detailRows : pc->GetInteger(sortRow); };
  // With minimums 0, 40, 90 and running drops 5, 12, 20, section 1 runs from sort row 40 - 5 = 35
  // to 90 - 12 = 78. If these lie in detail rows 7 and 16, the section has 9 rows.
  const int64_t x = detailRowAt(lo - b);
  const int64_t y = last ? detailRows : detailRowAt(hi - a);
  if (y < x) {
    TXCalcTrace("ERROR : bad block count");
    return 0;
  }
  return static_cast<int32_t>(y - x);
}

// ---- Value lists.

TXColumn* TXReportCalculator::FindIndexColumn(TXFrame* frame, const TXString& name) {
  // The index column made for this filter name goes before the general ones, which are tried in a
  // fixed order. Null means the frame has none of the three.
  if (!frame) return nullptr;
  if (TXColumn* c = frame->FindColumn(txnames::FilterIndexColumn(name))) return c;
  if (TXColumn* c = frame->FindColumn(txnames::kIndex)) return c;
  return frame->FindColumn(txnames::kIndex1);
}

// Copies rows 0 to n - 1 without looking at either column's length, so n has to fit the source. A
// null column makes it a no-op.
void TXReportCalculator::CopyColumnValues(TXColumn* target, TXColumn* source, int64_t n) {
  if (!target || !source) return;
  for (int64_t r = 0; r < n; ++r) (void)target->SetValue(r, source->GetValue(r));
}

// Picks the frame to read a variable's values from. A drill request uses the block's drill source;
// another request does so for joined providers, with the base frame as second choice. If that
// gives no name, the variable's provider is used.
TXString TXReportCalculator::SourceNameFor(TXBlockDescr* block, TXVariable variable, bool drill) const {
  TXString name;
  const TXBlockFrameInfo* info = block ? GetBlockInfo(block) : nullptr;
  if (info && (drill || info->m_nJoined))
    name = !info->m_strDrillSourceName.IsEmpty() || drill ? info->m_strDrillSourceName : info->m_strBaseFrameName;
  if (name.IsEmpty() && m_pDictionary) {
    const std::vector<TXString> keys = m_pDictionary->GetProviderKeys(variable);
    // With several providers no single frame holds the variable, and the name stays empty for the
    // caller to deal with.
    if (keys.size() == 1) name = keys[0];
  }
  return name;
}

TXFrame* TXReportCalculator::MakeOneVariableProjection(TXFrame* source, TXVariable variable, TXBlockDescr* block) {
  TXString column;
  return ProjectOneVariable(source, variable, block, column);
}

// Projects the source frame on one variable and returns in column the name to look up in the
// result. If the source lacks the column, the variable's formula is placed in the plan for the
// time of this call. Null means that no projection could be made.
TXFrame* TXReportCalculator::ProjectOneVariable(TXFrame* source, TXVariable variable, TXBlockDescr* block,
                                                TXString& column) {
  if (!source || !m_pStore || !m_pDictionary) return nullptr;
  // The variable's column as the source frame names it (below a join of
  // providers, by the joined names).
  const TXCalcNode* sourceNode = TXCalcPlan::NodeOf(FindPlanNodeOfFrame(source));
  column = m_pDictionary->GetColumnName(variable, sourceNode ? sourceNode->m_nJoined : 0);
  if (column.IsEmpty()) return nullptr;
  TXString from = source->GetName();
  // The columns a formula placed for this request only, removed once the
  // projection holds its values.
  TemporaryColumns placed;
  if (!source->FindColumn(column)) {
    TXTreeNode* node = FindPlanNodeOfFrame(source);
    TXTreeNode* holder = nullptr;
    // Columns may have been placed before the placement failed, so they are removed on this way
    // out as well.
    if (!node || !block || !PlaceTemporaryFormula(node, variable, block, placed, holder)) {
      RemoveTemporaryColumns(placed);
      return nullptr;
    }
    // The formula may have landed in another frame than the source, so both the frame and the
    // column name are taken from the node that holds it.
    from = TXCalcPlan::NodeOf(holder)->m_strFrameName;
    column = m_pDictionary->GetColumnName(variable, TXCalcPlan::NodeOf(holder)->m_nJoined);
  }
  const TXString script = TXString::Formatted("PROJECTION(%s,%s/%s)", from, from, column);
  // The frame is named after the variable alone. A second request for the same variable, even from
  // another source, takes over the same frame, so a column from the first request should be read
  // before the second is made.
  const TXString name = txnames::ProjectionOnVariableFrame(variable);
  TXFrame* f = m_pStore->FindFrame(name);
  if (!f) f = m_pStore->CreateFrame(TXFrameRequest(name));
  if (f && !txframes::InstallScript(f, "ProjectionOneVar", script).Succeeded()) f = nullptr;
  // Runs whether or not the script was installed, so the plan's frames keep no trace of the
  // request.
  RemoveTemporaryColumns(placed);
  return f;
}

TXTreeNode* TXReportCalculator::FindPlanNodeOfFrame(const TXFrame* frame) const {
  // During a computation the plan being executed holds the frames; after it
  // the executed plan has become the previous one.
  for (const TXCalcPlan* plan : {m_pCurrentPlan.get(), m_pPreviousPlan.get()}) {
    std::vector<TXTreeNode*> nodes;
    if (plan && plan->GetRoot()) TXCalcPlan::ListPreOrder(plan->GetRoot(), nodes);
    for (TXTreeNode* t : nodes)
      if (const TXCalcNode* n = TXCalcPlan::NodeOf(t); n && n->m_pFrame == frame) return t;
  }
  return nullptr;
}

// Places the formula and reports in placed each column that appeared through it, found by
// comparing column names before and after. On success holder is the node whose frame has the
// variable's column. placed may be filled on failure too, and the caller removes those columns in
// either case.
bool TXReportCalculator::PlaceTemporaryFormula(TXTreeNode* node, TXVariable variable, TXBlockDescr* block,
                                               TemporaryColumns& placed, TXTreeNode*& holder) {
  holder = nullptr;
  const TXVariableEntry* e = m_pDictionary->GetEntry(variable);
  TXBlockItemList* items = block->GetItemList();
  if (!e || !items || !m_pConstantFrame) return false;
  // Every own column of the plan's frames and of the constant frame before
  // the placement: what is new afterwards is the formula's.
  std::vector<TXFrame*> frames{m_pConstantFrame};
  std::vector<TXTreeNode*> nodes;
  // The formula may put parts of itself into frames far from the given node, so the whole plan is
  // watched from its root.
  TXTreeNode* root = node;
  while (root->GetParent()) root = root->GetParent();
  TXCalcPlan::ListPreOrder(root, nodes);
  // Several nodes can share a frame. Listed twice, it would have each new column recorded, and
  // later removed, twice.
  for (TXTreeNode* t : nodes)
    if (TXFrame* f = FrameOfNode(t); f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  std::vector<std::set<std::string>> before;
  // before and frames run in step: entry k of one describes entry k of the other.
  for (TXFrame* f : frames) {
    std::set<std::string> names;
    for (int i = 0; i < f->GetColumnCount(); ++i) names.insert(f->GetColumn(i)->GetName().str());
    before.push_back(std::move(names));
  }
  // The variable's context at the last levels of both axes, through an item
  // that lives only for this placement.
  TXBlockItem* item = items->CreateItem(variable, block->GetLastLevel(0), block->GetLastLevel(1), 0);
  if (!item) return false;
  TXCalcContext context;
  (void)item->Resolve(context);
  TXFormulaPlacer placer(m_pDictionary, m_pConstantFrame);
  TXTreeNode* out = nullptr;
  const bool ok = placer.Place(e, node, context, false, out, item).Succeeded();
  // Taken out ahead of the tests below, so the block's item list is as before whatever the
  // outcome. The placer is finished with the item by now.
  for (int i = items->GetSize() - 1; i >= 0; --i)
    if (items->GetAt(i) == item) {
      items->RemoveAt(i);
      break;
    }
  // Done even if the placement failed, because a formula can fail after some of its columns exist.
  for (size_t k = 0; k < frames.size(); ++k)
    for (int i = 0; i < frames[k]->GetColumnCount(); ++i)
      if (const TXString& n = frames[k]->GetColumn(i)->GetName(); !before[k].count(n.str()))
        placed.emplace_back(frames[k], n);
  if (!ok || !out || !FrameOfNode(out) || !FrameOfNode(out)->FindColumn(m_pDictionary->GetColumnName(variable, 0)))
    return false;
  holder = out;
  return true;
}

void TXReportCalculator::RemoveTemporaryColumns(TemporaryColumns& placed) {
  // The last listed go first, undoing the placement backwards. The list is emptied afterwards, so
  // a second call finds nothing to remove.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) (void)it->first->RemoveColumn(std::string_view(it->second));
  placed.clear();
}

// The column handed back belongs to the projection frame in the store, not to the caller, and
// count is that frame's number of rows.
TXSuccess TXReportCalculator::GetListOfValues(TXBlockDescr* block, TXVariable variable, int32_t& count,
                                              TXColumn*& column, int32_t) {
  TXSetVariableContext(this);
  if (!m_pDictionary || !m_pDictionary->GetEntry(variable) || !m_pStore) return TXSuccess::Failure();
  const TXString source = SourceNameFor(block, variable, false);
  TXString projected;
  TXFrame* projection = ProjectOneVariable(m_pStore->FindFrame(source), variable, block, projected);
  if (!projection) return TXSuccess::Failure();
  column = projection->FindColumn(projected);
  count = static_cast<int32_t>(projection->GetRowCount());
  return TXSuccess::From(column != nullptr);
}

// Like GetListOfValues, but narrowed by the drill selections made on the root's levels ahead of
// the variable's own.
TXSuccess TXReportCalculator::GetDrillListOfValues(TXBlockDescr* block, TXVariable variable, int32_t& count,
                                                   TXColumn*& column) {
  TXSetVariableContext(this);
  if ((block && block->CountAllLevelVariables() == 0) || !m_pDictionary || !m_pDictionary->GetEntry(variable) ||
      !m_pStore || !m_pRoot)
    return TXSuccess::Failure();
  const TXString source = SourceNameFor(block, variable, true);
  TXString pieces;
  bool stop = false;
  // Levels are taken from axis 0 and then axis 1, up to the one that selects on the variable
  // itself. With selections on year, quarter and month, a request for quarter is narrowed by year
  // alone, so the other quarters stay on offer. stop ends both loops.
  for (int axis = 0; axis < 2 && !stop; ++axis) {
    const TXMetricDescrList* levels = m_pRoot->GetLevelList(axis);
    for (int i = 0; levels && i < levels->GetSize() && !stop; ++i) {
      const TXMetricDescr* level = levels->GetAt(i);
      if (!level || !level->HasDrillSelection()) continue;
      const TXDrillFilter* f = level->GetDrillFilter();
      if (f->m_nVariable == variable) {
        stop = true;
        break;
      }
      pieces += txscripts::MakeConditionPiece(source, m_pDictionary->GetColumnName(f->m_nVariable, 0), f->m_value);
    }
  }
  TXFrame* from = m_pStore->FindFrame(source);
  // With no selection ahead, the values come from the unfiltered source. Otherwise the pieces
  // follow the source name directly in the script, so the separators have to be in the pieces.
  if (!pieces.IsEmpty()) {
    from = MakeScriptFrame(m_pStore, txnames::SelectionVariableFrame(variable), "SelectionDrillListOfValue",
                           TXString::Formatted("SELECTION_EQUALS(%s%s)", source, pieces));
    if (!from || from->GetRowCount() == 0) return TXSuccess::Failure();
  }
  TXString projected;
  TXFrame* projection = ProjectOneVariable(from, variable, block, projected);
  if (!projection) return TXSuccess::Failure();
  column = projection->FindColumn(projected);
  count = static_cast<int32_t>(projection->GetRowCount());
  return TXSuccess::From(column != nullptr);
}

// Evaluates the condition's first variable over every row of its provider and stores the results
// as the condition's values. The second variable merely has to be known. The old values stay
// unless everything up to the last read succeeds.
TXSuccess TXReportCalculator::FillConditionValues(TXBlockDescr* block, TXCondition* condition) {
  TXSetVariableContext(this);
  if (!condition || !m_pDictionary || !m_pStore) return TXSuccess::Failure();
  const TXVariable first = condition->GetFirstVariable();
  const TXVariableEntry* entry = m_pDictionary->GetEntry(first);
  if (!entry || !m_pDictionary->GetEntry(condition->GetSecondVariable())) return TXSuccess::Failure();
  const TXBlockFrameInfo* info = block ? GetBlockInfo(block) : nullptr;
  const int32_t joined = info ? info->m_nJoined : 0;
  const std::vector<TXString> keys = m_pDictionary->GetProviderKeys(first);
  // The values are read row by row from one frame, so a variable with no provider or with several
  // can't be served.
  if (keys.size() != 1) return TXSuccess::Failure();
  TXFrame* source = m_pStore->FindFrame(keys[0]);
  if (!source) return TXSuccess::Failure();
  if (!m_pConstantFrame && !TakeConstantFrame()) return TXSuccess::Failure();
  // A formula brings its own script; any other variable is read from its
  // column in the source frame.
  TXString script;
  if (entry->GetExpression()) {
    if (!TXMakeFormulaScript(m_pDictionary, source->GetName(), m_pConstantFrame, entry, script, joined).Succeeded())
      return TXSuccess::Failure();
  } else {
    // The variable's placeholder is filled first and the frame's name last. For variable 12, whose
    // column might be AMOUNT in frame SALES, the template ends as a reference to SALES/AMOUNT.
    script = TXString::Formatted("$LOCALFRAME$/$VARIABLE%u$[]", first);
    if (!TXReplaceVariablePlaceholders(m_pDictionary, script, joined)) return TXSuccess::Failure();
    script.Replace("$LOCALFRAME$", std::string_view(source->GetName()));
  }
  // A dollar sign left over is taken as a placeholder nobody filled, and such a script is not run.
  if (script.IsEmpty() || script.Find("$") >= 0) return TXSuccess::Failure();
  // The temporary frame derives every row from the source, so the script's
  // references to the source read the row it stands for.
  TXFrame* temporary = MakeScriptFrame(m_pStore, kConditionValuesFrame, "SelectionConditionValues",
                                       TXString::Formatted("SELECTION(%s,EQUAL(1,1))", source->GetName()));
  if (!temporary) return TXSuccess::Failure();
  // Numbers get a double column; other data types get one that takes a value of any type.
  const int32_t type = entry->GetDataType() == kTXDataNumber ? kTXValueDouble : kTXColumnTypeAnyValue;
  TXColumn* column = nullptr;
  if (txframes::CreateOnTheFlyColumn(temporary, TXColumnRequest(kConditionValuesColumn, type, 0, 0, 1, 0), script)
          .Succeeded())
    column = temporary->FindColumn(kConditionValuesColumn);
  std::vector<TXTypedValue> values;
  if (column) {
    const int64_t rows = temporary->GetRowCount();
    values.reserve(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows && column; ++r) {
      TXTypedValue v;
      // One failed read gives up the whole list. Clearing column ends the loop and is what the
      // test after the deletion looks at.
      if (!column->GetValue(r, v).Succeeded()) column = nullptr;
      values.push_back(v);
    }
  }
  // Deleted on success and failure alike. column dangles from here on and is only compared with
  // null; the values live on in their own list.
  txframes::DeleteFrame(m_pStore, temporary);
  if (!column) return TXSuccess::Failure();
  condition->RemoveAllValues();
  for (const TXTypedValue& v : values) condition->AddValue(v);
  return TXSuccess::Success();
}

// Lists the values of the record's variable that pass its condition. The condition is turned into
// a script, run as a selection on the source and projected on the variable's column.
TXSuccess TXReportCalculator::EvaluateFilterRecord(TXBlockDescr* block, TXFilterEntry* record) {
  TXSetVariableContext(this);
  if (!record || !record->HasCondition() || !m_pDictionary || !m_pStore) return TXSuccess::Failure();
  const TXVariable variable = record->GetVariable();
  if (!m_pDictionary->GetEntry(variable)) return TXSuccess::Failure();
  const TXString source = SourceNameFor(block, variable, false);
  if (source.IsEmpty() || !m_pStore->FindFrame(source)) return TXSuccess::Failure();
  if (!m_pConstantFrame && !TakeConstantFrame()) return TXSuccess::Failure();
  const TXBlockFrameInfo* info = block ? GetBlockInfo(block) : nullptr;
  const int32_t joined = info ? info->m_nJoined : 0;
  TXString condition;
  if (TXMakeConditionScript(m_pDictionary, record->GetCondition(), source, m_pConstantFrame, condition, joined)
          .Failed())
    return TXSuccess::Failure();
  const TXString column = m_pDictionary->GetColumnName(variable, joined);
  TXFrame* projection = txscripts::SelectComplex(m_pStore, source, column, condition);
  TXColumn* values = projection ? projection->FindColumn(column) : nullptr;
  if (!values) return TXSuccess::Failure();
  // Gathered apart from the record, so that a failed read leaves the record's former values
  // untouched.
  std::vector<TXTypedValue> passing;
  for (int64_t r = 0; r < projection->GetRowCount(); ++r) {
    TXTypedValue v;
    if (values->GetValue(r, v).Failed()) return TXSuccess::Failure();
    passing.push_back(v);
  }
  record->RemoveAllValues();
  for (const TXTypedValue& v : passing) record->AddValue(v);
  return TXSuccess::Success();
}

// Has two uses. With other set, it counts the rows of that variable under the drill selections and
// writes to count alone when firstLevel is set. Without it, values receives one entry per filter:
// those up to variable as they are, the later ones adjusted to a row that exists. values is
// appended to, not cleared.
TXSuccess TXReportCalculator::GetDrillEqualSelection(TXBlockDescr* block, void*,
                                                     const std::vector<TXDrillFilter*>& filters, TXVariable variable,
                                                     int32_t firstLevel, std::vector<TXTypedValue>& values,
                                                     TXVariable other, int32_t& count) {
  TXSetVariableContext(this);
  if (!m_pDictionary || !m_pStore) return TXSuccess::Failure();
  const TXString source = SourceNameFor(block, variable, true);
  if (source.IsEmpty()) return TXSuccess::Failure();
  auto col = [&](TXVariable v) { return m_pDictionary->GetColumnName(v, 0); };
  size_t u = 0;
  TXString pieces;
  // Filters up to and including the variable's own are fixed and become conditions; u ends just
  // past them. With year, quarter and month and variable quarter, u is 2 and month is left to be
  // matched. A non-zero firstLevel fixes none, so u stays 0 and all are matched.
  if (!firstLevel) {
    for (; u < filters.size();) {
      const TXDrillFilter* f = filters[u++];
      if (!f) continue;
      values.push_back(f->m_value);
      pieces += txscripts::MakeConditionPiece(source, col(f->m_nVariable), f->m_value);
      if (f->m_nVariable == variable) break;
    }
    // No filter is left to adjust and nothing is to be counted, so the values gathered are the
    // answer.
    if (u == filters.size() && other == kTXNoVariable) return TXSuccess::Success();
  }
  TXFrame* selection = m_pStore->FindFrame(source);
  if (!firstLevel) {
    selection = MakeScriptFrame(m_pStore, txnames::SelectionFilterVariableFrame(variable),
                                "SelectEqualDrillFilterValues",
                                TXString::Formatted("SELECTION_EQUALS(%s%s)", source, pieces));
  }
  // No rows is a valid count of 0, but leaves no row to take the later filters' values from.
  if (!selection || selection->GetRowCount() == 0) {
    if (other != kTXNoVariable) {
      count = 0;
      return TXSuccess::Success();
    }
    return TXSuccess::Failure();
  }
  // Either the variable to count or the filters still to be matched, separated by commas.
  TXString columns;
  if (other != kTXNoVariable) {
    columns = col(other);
  } else {
    for (size_t i = u; i < filters.size(); ++i) {
      if (!columns.IsEmpty()) columns += ",";
      columns += col(filters[i] ? filters[i]->m_nVariable : kTXNoVariable);
    }
  }
  TXFrame* projection = MakeScriptFrame(m_pStore, txnames::ProjectionFilterVariableFrame(variable),
                                        "ProjectDrillFilterValues",
                                        TXString::Formatted("PROJECTION(%s,%s)", selection->GetName(), columns));
  if (other != kTXNoVariable) {
    count = projection ? static_cast<int32_t>(projection->GetRowCount()) : 0;
    return TXSuccess::Success();
  }
  if (!projection || projection->GetRowCount() == 0) return TXSuccess::Failure();
  // The row matching the most filters' current values, earlier filters
  // weighing more.
  const size_t m = filters.size() - u;
  int64_t best = 0, bestScore = -1;
  int64_t full = 0;
  // Each filter weighs twice as much as the next. Three remaining filters weigh 8, 4 and 2, so a
  // match on the first beats matches on both others, 8 against 6, and full is 14.
  for (size_t i = u; i < filters.size(); ++i) full += int64_t{1} << (m - (i - u));
  for (int64_t r = 0; r < projection->GetRowCount(); ++r) {
    int64_t score = 0;
    for (size_t i = u; i < filters.size(); ++i) {
      TXColumn* c = filters[i] ? projection->FindColumn(col(filters[i]->m_nVariable)) : nullptr;
      if (c && TXTypedValue::Equals(c->GetValue(r), filters[i]->m_value)) score += int64_t{1} << (m - (i - u));
    }
    // A tie keeps the earlier row. bestScore starts at -1, so row 0 is taken even when it matches
    // nothing.
    if (score > bestScore) {
      bestScore = score;
      best = r;
    }
    // No later row can do better than a full match. A null filter adds to full but not to a score,
    // so with one present all rows are looked at.
    if (score == full) break;
  }
  TXSuccess ok = TXSuccess::Success();
  // The best row's values follow the fixed ones in filter order. If the month chosen before
  // doesn't exist under the new quarter, the month of the best row takes its place.
  for (size_t i = u; i < filters.size(); ++i) {
    TXColumn* c = filters[i] ? projection->FindColumn(col(filters[i]->m_nVariable)) : nullptr;
    TXTypedValue v;
    ok = c ? c->GetValue(best, v) : TXSuccess::Failure();
    values.push_back(v);
  }
  return ok;
}
