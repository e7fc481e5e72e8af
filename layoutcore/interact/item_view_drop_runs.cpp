// The drop side of the item views for more than one cell: what a selection
// of several cells can be dragged as (a whole line, or a run down one
// column of a zone), the target rectangles of a run, and the drops of
// lines, column runs and whole blocks, with the exchanges of runs and of
// two cells.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/break_adjuster.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/insert_tracker.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/cell_rects.h"

namespace {

// One selected cell with the place LocateCell found for it. The place is a snapshot from before
// the drop: once lines are inserted its line numbers may be out of date, so later steps go by the
// cell pointer and the block.
struct RunCell {
  TXCellFmt* cell = nullptr;
  TXCellPlace place;
};

// The selected cells of the first entry's block in the block's order
// (lines from the top, then from the left); empty when an entry is not a
// cell of that block or the block is not a table or crosstab.
std::vector<RunCell> SelectedRun(const TXSelectionController& selection) {
  std::vector<RunCell> out;
  TXReportBlockFmt* block = nullptr;
  for (int i = 0; i < selection.GetCount(); ++i) {
    const TXCellPosition* hit = selection.GetEntryHit(i);
    auto* cell = hit ? dynamic_cast<TXCellFmt*>(hit->GetLastLevelModel()) : nullptr;
    // One entry that is not a cell voids the whole run instead of being skipped, so callers can
    // take an empty list as a refusal.
    if (!cell) return {};
    if (i == 0) block = cell->GetOwnerFormat();
    RunCell r;
    r.cell = cell;
    if (!block || cell->GetOwnerFormat() != block || block->LocateCell(r.place, cell).Failed()) return {};
    out.push_back(r);
  }
  // An empty selection ends here as well, since the block is then still null.
  if (!TXItemView::IsTableOrCrosstab(block)) return {};
  std::stable_sort(out.begin(), out.end(), [](const RunCell& a, const RunCell& b) {
    return a.place.blockLine != b.place.blockLine ? a.place.blockLine < b.place.blockLine
                                                  : a.place.xOffset < b.place.xOffset;
  });
  return out;
}

std::vector<TXCellFmt*> Cells(const std::vector<RunCell>& run) {
  std::vector<TXCellFmt*> out;
  for (const RunCell& r : run) out.push_back(r.cell);
  return out;
}

TXReportBlockFmt* TargetBlock(const TXCellPosition& hit) {
  auto* cell = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  return cell ? cell->GetOwnerFormat() : nullptr;
}

// The cells from the target onwards along its line (line) or down its
// column of its zone (column run); the target first.
std::vector<TXCellFmt*> CellsFrom(TXCellFmt* target, bool line) {
  std::vector<TXCellFmt*> out;
  TXReportBlockFmt* block = target ? target->GetOwnerFormat() : nullptr;
  if (!block) return out;
  TXSectionCapItemFmt* at = target;
  // The walk ends at the end of the line or column, at an item that is not a cell, or at a failed
  // lookup; the cells gathered so far are kept. The column walk stays within the target's own zone
  // alternative.
  while (auto* cell = dynamic_cast<TXCellFmt*>(at)) {
    out.push_back(cell);
    TXSectionCapItemFmt* next = nullptr;
    int crossed = 0;
    if (line) {
      if (block->GetNextCellInLine(at, next, crossed).Failed()) break;
    } else if (block->GetCellBelowInAlternative(at, next).Failed()) {
      break;
    }
    at = next;
  }
  return out;
}

// Closes a line or column drop: the layout is rebuilt first, because the sections are then fitted
// to the cells' new places. A failed relayout skips both later steps.
bool Realign(TXReportBlockFmt* block) {
  if (!block || block->Relayout().Failed()) return false;
  block->FitSectionsToCells();
  TXBlockFmt::PropagateChangeLevel(block, 6);
  return true;
}

}  // namespace

// Goes back to the first cell of the line, so each cell of a line gives the same list, from the
// left. The list is empty without a block.
std::vector<TXCellFmt*> TXItemView::CellsOfLine(TXCellFmt* cell) {
  TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  TXSectionCapItemFmt* first = nullptr;
  if (!block || block->GetFirstCellOfLine(cell, first).Failed()) return {};
  return CellsFrom(dynamic_cast<TXCellFmt*>(first), true);
}

// Finds the drag kind: 0 for one cell of any block, 2 for a line, 1 for a run down a column. The
// kind is written only on success, and the pointer may be null.
bool TXItemView::CanDragSelection(const TXSelectionController& selection, int* kind) {
  const int count = selection.GetCount();
  if (count == 0) return false;
  if (count == 1) {
    const TXCellPosition* hit = selection.GetEntryHit(0);
    if (!hit || !dynamic_cast<TXCellFmt*>(hit->GetLastLevelModel())) return false;
    if (kind) *kind = 0;
    return true;
  }
  const std::vector<RunCell> run = SelectedRun(selection);
  if (run.size() < 2) return false;
  const TXCellPlace& first = run.front().place;
  // Both shapes are assumed and then struck out pair by pair. With at least two cells they can't
  // both survive, since a line needs equal line numbers and a column needs each one higher by one:
  // 4, 5, 6 passes and 4, 6 does not.
  bool line = true, column = true;
  for (size_t i = 1; i < run.size(); ++i) {
    const TXCellPlace& before = run[i - 1].place;
    const TXCellPlace& now = run[i].place;
    line = line && now.blockLine == before.blockLine && std::abs(before.yOffset - first.yOffset) <= 1;
    column = column && now.zone && before.zone && now.zone->GetColumnBand() == before.zone->GetColumnBand() &&
             now.blockLine == before.blockLine + 1 && std::abs(before.xOffset - first.xOffset) <= 20;
  }
  const int found = line ? 2 : column ? 1 : -1;
  // The pairwise test only finds the shape; IsRunValid then checks that the run can be dropped as
  // such.
  if (found < 0 || !IsRunValid(selection, found)) return false;
  if (kind) *kind = found;
  return true;
}

// For a line, nothing may stand before the first cell or after the last, so part of a line can't
// be dragged. For a column, the first and last cell must share zone and cell index, which is
// stricter than the shared column band tested by CanDragSelection.
bool TXItemView::IsRunValid(const TXSelectionController& selection, int kind) {
  const std::vector<RunCell> run = SelectedRun(selection);
  if (run.empty()) return false;
  const RunCell& first = run.front();
  const RunCell& last = run.back();
  TXReportBlockFmt* block = first.place.block;
  if (kind == 2) {
    TXSectionCapItemFmt* before = nullptr;
    TXSectionCapItemFmt* after = nullptr;
    int crossed = 0;
    return first.place.blockLine == last.place.blockLine &&
           block->GetPreviousCellInLine(first.cell, before, crossed).Succeeded() && !before &&
           block->GetNextCellInLine(last.cell, after, crossed).Succeeded() && !after;
  }
  return kind == 1 && first.place.zone == last.place.zone && first.place.cellIndex == last.place.cellIndex;
}

// Gives the rectangles for a drop that is not free: the target cell alone for a single cell, or
// the cells from the target along its line or down its column for a run. OnDragOver passes them to
// GetDropPosition, so for a run the edge bands are measured on the merged rectangles.
std::vector<RECT> TXItemView::GetRunRects(const TXDragSession& session, const TXCellPosition& hit) {
  std::vector<RECT> rects;
  auto* target = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  if (!target) return rects;
  const RECT at = hit.GetCellRectOnPage();
  if (session.m_nDragKind != 1 && session.m_nDragKind != 2) {
    rects.push_back(at);
    return rects;
  }
  // The run must come from one block of the source.
  if (!session.m_pSelection || SelectedRun(*session.m_pSelection).empty()) return rects;
  TXReportBlockFmt* block = target->GetOwnerFormat();
  TXCellPlace origin;
  if (!block || block->LocateCell(origin, target).Failed()) return rects;
  TXMergedRectList list;
  for (TXCellFmt* cell : CellsFrom(target, session.m_nDragKind == 2)) {
    TXCellPlace place;
    if (block->LocateCell(place, cell).Failed()) continue;
    TXMergedRectEntry entry;
    // Only the target's place on the page is known; the others follow from the difference of their
    // offsets. With the target at 200 and its offset 50, a cell with offset 130 lands at 280.
    const LONG x = at.left + place.xOffset - origin.xOffset, y = at.top + place.yOffset - origin.yOffset;
    entry.clipped = RECT{x, y, x + cell->GetWidth() + 1, y + cell->GetHeight() + 1};
    list.AddRect(nullptr, entry, entry.clipped, cell == target ? 1 : 0);
  }
  for (const TXMergedRectEntry& merged : list.Merge()) rects.push_back(merged.clipped);
  return rects;
}

// Exchanges two cells in one of two ways. Cells in the same column of one zone trade places as
// objects; otherwise their content is copied across and each place keeps its own size and
// position. Afterwards the blocks concerned are laid out again.
bool TXItemView::SwapCells(TXReportBlockFmt* sourceBlock, TXReportBlockFmt* targetBlock, TXCellFmt* a, TXCellFmt* b,
                           bool variableOnly, _TXReport* sourceReport, _TXReport* targetReport) {
  if (!a || !b || a == b) return false;
  TXReportZoneAltFmt* place = a->m_pZoneAlt;
  {
    // One adjuster for each direction. The inner braces end their life before the blocks are laid
    // out below.
    TXBreakAdjuster there(a, b, false), back(b, a, false);
    int pa = 0, la = 0, pb = 0, lb = 0;
    if (place && place == b->m_pZoneAlt && place->FindCell(a, pa, la).Succeeded() &&
        place->FindCell(b, pb, lb).Succeeded() && pa == pb) {
      // One column of one zone: the cells trade places (or only variables).
      if (variableOnly) {
        // Both variables are read before either is set, or the second cell would get its own
        // variable back.
        const uint32_t va = a->GetVariable(), vb = b->GetVariable();
        if (a->SetVariable(vb, false).Failed() || b->SetVariable(va, false).Failed()) return false;
      } else {
        // The position is stored in the cell, so it is exchanged along with the objects; otherwise
        // each cell would carry its old position into the new place.
        std::swap(a->m_position, b->m_position);
        if (place->SwapCells(pa, pb, la, lb).Failed()) return false;
      }
    } else {
      // The first copy overwrites b, so its content is held here until it can be written into a.
      TXCellFmt held;
      if (held.Init(b->GetVariableDictionary()).Failed() || !TXCellFmt::CopyTo(*b, held, true)) return false;
      // CopyCellContent also hands over the source's size, so both sizes and positions are saved
      // before the first copy and set back after the second.
      const SIZE sa{a->GetWidth(), a->GetHeight()}, sb{b->GetWidth(), b->GetHeight()};
      const TXModelPoint at = a->m_position, bt = b->m_position;
      if (!CopyCellContent(b, a, variableOnly, targetReport, sourceReport) ||
          !CopyCellContent(a, &held, variableOnly, sourceReport, targetReport))
        return false;
      a->SetWidth(sa.cx);
      a->SetHeight(sa.cy);
      b->SetWidth(sb.cx);
      b->SetHeight(sb.cy);
      a->m_position = at;
      b->m_position = bt;
    }
  }
  bool done = true;
  for (TXReportBlockFmt* block : {sourceBlock, targetBlock}) {
    if (!block) continue;
    // The relayout stands before done in the condition, so the second block is laid out even when
    // the first one failed.
    if (IsTableOrCrosstab(block)) done = block->Relayout().Succeeded() && done;
    block->FitSectionsToCells();
    TXBlockFmt::PropagateChangeLevel(block, 6);
    // When both cells belong to one block, the first pass has already handled it and the loop
    // stops, so it is not laid out twice.
    if (block == targetBlock) break;
  }
  return done;
}

// Exchanges the run with the cells from the target onwards, pair by pair. Both lists are gathered
// before the first exchange, because the exchanges change what stands where.
bool TXItemView::SwapRuns(TXDragSession& session, const TXCellPosition& target, bool line) {
  auto* first = dynamic_cast<TXCellFmt*>(target.GetLastLevelModel());
  if (!session.m_pSelection || !first) return false;
  const std::vector<TXCellFmt*> run = Cells(SelectedRun(*session.m_pSelection));
  const std::vector<TXCellFmt*> onto = CellsFrom(first, line);
  // Each dragged cell needs a partner: a run of 3 onto a target with 2 cells left in its line or
  // column is refused before anything changes.
  if (run.empty() || onto.size() < run.size()) return false;
  _TXReport* report = TXDropReportOfHit(target);
  for (size_t i = 0; i < run.size(); ++i)
    if (run[i] != onto[i] && !SwapCells(run[i]->GetOwnerFormat(), onto[i]->GetOwnerFormat(), run[i], onto[i],
                                        session.m_bAltAtDrop != 0, report, report))
      return false;
  return true;
}

// Drops a line as clones, either into a new line above or below the target or in place of the
// target line's cells. The sources stay in the grid until the end and are cleared only for a move.
bool TXItemView::DropLine(TXDragSession& session, const TXCellPosition& target, int effect, int code) {
  if (effect == TXDragSession::kExchange) return SwapRuns(session, target, true);
  auto* targetCell = dynamic_cast<TXCellFmt*>(target.GetLastLevelModel());
  TXReportBlockFmt* block = TargetBlock(target);
  const std::vector<RunCell> run = session.m_pSelection ? SelectedRun(*session.m_pSelection) : std::vector<RunCell>{};
  TXCellPlace onto;
  if (!targetCell || !block || run.empty() || block->LocateCell(onto, targetCell).Failed()) return false;
  // Only the top and bottom bits insert a line. A side code has no meaning for a whole line and is
  // treated as a drop onto it.
  const bool beside = (code & (4 | 8)) != 0;
  // A line dropped onto itself without such a bit would only replace its own cells, so nothing is
  // done.
  if (!beside && onto.blockLine == run.front().place.blockLine && block == run.front().place.block) return false;
  // The cells of the target line from the left, before anything changes.
  const std::vector<TXCellFmt*> replaced = CellsOfLine(targetCell);
  if (replaced.empty()) return false;
  TXReportZoneFmt* zone = onto.zone;
  const int newLine = (code & 8) ? onto.zoneLine + 1 : onto.zoneLine;
  if (beside) {
    // A new empty line in every zone along the target's row band.
    for (TXReportZoneFmt* z = block->FirstZoneAlong(zone->GetRowBand()); z; z = z->GetNextZone(0))
      if (z->AddLine(0, 0, std::min(newLine, z->GetLineCount(0, 0))).Failed()) return false;
  }
  // Running left edge, so the clones stand side by side: widths of 80, 120 and 60 give positions
  // 0, 80 and 200.
  int32_t x = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    TXCellFmt* source = run[i].cell;
    std::unique_ptr<TXCellFmt> clone(source->Clone(true));
    if (!clone) return false;
    clone->m_position = TXModelPoint{x, 0};
    x += clone->GetWidth();
    TXGiveOwnObject(clone.get(), effect);
    if (beside) {
      TXReportZoneFmt* into = zone;
      // The clone is released only once the zone has accepted it; on a failure the pointer still
      // owns it and frees it.
      if (into->AddCell(clone.get(), -1, newLine, 0).Failed()) return false;
      (void)clone.release();
    } else {
      // Cells are replaced one for one from the left, and the loop ends with the target line. If
      // the run is shorter, the cells to its right stay as they are.
      if (i >= replaced.size()) break;
      TXCellFmt* old = replaced[i];
      TXReportZoneAltFmt* place = old->m_pZoneAlt;
      if (session.m_bAltAtDrop) {
        // With Alt the clone takes on the format of the cell it replaces but keeps the dragged
        // variable, which is read before the format copy and set again after it.
        const uint32_t variable = clone->GetVariable();
        if (!TXCellFmt::CopyFormatOnly(*old, *clone, true) || clone->SetVariable(variable, false).Failed()) return false;
      }
      if (!place || place->ReplaceCell(old, clone.get(), 0).Failed()) return false;
      (void)clone.release();
    }
  }
  if (effect == TXDragSession::kMove) {
    // Clearing empties the source cells but leaves them in the grid. It goes by cell pointer, so
    // lines inserted above them do no harm.
    for (const RunCell& r : run) (void)ClearMovedCell(r.place.block, r.cell);
    session.m_pSelection->Clear();
  }
  return Realign(block);
}

// Drops a column run either as clones in a new column position before or after the target, or as
// content copied into the existing cells from the target down.
bool TXItemView::DropColumnRun(TXDragSession& session, const TXCellPosition& target, int effect, int code) {
  if (effect == TXDragSession::kExchange) return SwapRuns(session, target, false);
  auto* targetCell = dynamic_cast<TXCellFmt*>(target.GetLastLevelModel());
  TXReportBlockFmt* block = TargetBlock(target);
  const std::vector<RunCell> run = session.m_pSelection ? SelectedRun(*session.m_pSelection) : std::vector<RunCell>{};
  TXReportZoneAltFmt* place = targetCell ? targetCell->m_pZoneAlt : nullptr;
  int position = 0, line = 0;
  if (!block || run.empty() || !place || place->FindCell(targetCell, position, line).Failed()) return false;
  _TXReport* targetReport = TXDropReportOfHit(target);
  _TXReport* sourceReport = TXDropSourceReport(session);
  if (code & (1 | 2)) {
    // Clones into a column before or after the target's, from the first line.
    const int column = (code & 2) ? position + 1 : position;
    for (size_t i = 0; i < run.size() && static_cast<int>(i) < place->GetLineCount(); ++i) {
      std::unique_ptr<TXCellFmt> clone(run[i].cell->Clone(true));
      if (!clone) return false;
      TXGiveOwnObject(clone.get(), effect);
      // Lines may hold fewer cells than the target's. With column 3 and a line of 2 cells, the
      // clone goes to the end at 2.
      const int at = std::min(column, place->GetCellCount(static_cast<int>(i)));
      if (place->PutCell(clone.get(), at, static_cast<int>(i)).Failed()) return false;
      (void)clone.release();
    }
  } else {
    // Onto the target column, line by line from the target down.
    for (size_t i = 0; i < run.size(); ++i) {
      auto* cell = dynamic_cast<TXCellFmt*>(place->GetCell(position, line + static_cast<int>(i)));
      if (!cell) return false;
      if (cell == run[i].cell) continue;
      // The copy brings the source's size with it, while the target column must keep its measures,
      // so size and position are saved here and restored below.
      const int32_t w = cell->GetWidth(), h = cell->GetHeight();
      const TXModelPoint at = cell->m_position;
      {
        TXBreakAdjuster adjuster(run[i].cell, cell, effect == TXDragSession::kMove);
        if (!CopyCellContent(cell, run[i].cell, session.m_bAltAtDrop != 0, targetReport, sourceReport)) return false;
      }
      TXGiveOwnObject(cell, effect);
      cell->SetWidth(w);
      cell->SetHeight(h);
      cell->m_position = at;
    }
  }
  if (effect == TXDragSession::kMove) {
    for (const RunCell& r : run) (void)ClearMovedCell(r.place.block, r.cell);
    session.m_pSelection->Clear();
  }
  return Realign(block);
}

// Moves the one selected block to the drop point, either within its zone or into another one. The
// block object itself is moved, not cloned, so references to it stay good.
bool TXItemView::DropBlock(TXDragSession& session, const TXCellPosition& hit) {
  TXCellPosition target = hit;
  // A hit inside a nested element is lifted to the block item, so the zone lookup below works at
  // the level where blocks are placed.
  if (target.IsNested()) target.SetOnBlockItem();
  const TXCellPosition* entry = session.m_pSelection && session.m_pSelection->GetCount() == 1
                                    ? session.m_pSelection->GetEntryHit(0)
                                    : nullptr;
  auto* block = entry ? dynamic_cast<TXBlockFmt*>(entry->GetLevel0().m_pModel) : nullptr;
  _TXReport* report = TXDropReportOfHit(target);
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  TXReportZoneAltFmt* from = block ? block->m_pZoneAlt : nullptr;
  if (!block || !root || !from) return false;
  // The block's new top-left in the zone under the drop.
  const RECT zoneRect = target.GetLevel0().GetZoneRect();
  const POINT origin = target.GetPageOrigin();
  const TXModelPoint at{session.m_targetPoint.x - session.m_grabOffset.x - origin.x - zoneRect.left,
                        session.m_targetPoint.y - session.m_grabOffset.y - origin.y - zoneRect.top};
  // Dropped over itself, the block stays in its zone and only shifts. An unchanged position counts
  // as success without touching the report.
  if (target.GetLevel0().m_pModel == block) {
    if (at == block->m_position) return true;
    block->SetPosition(at);
    root->FitSectionsToCells();
    TXBlockFmt::PropagateChangeLevel(root, 4);
    return true;
  }
  TXSectionFmt* section = nullptr;
  TXReportZoneAltFmt* into = TXZoneOfHit(target, root, &section);
  if (!into) return false;
  if (into != from) {
    // The last argument is 0 here, while ClearMovedCell passes 1 for a cell that is gone for good;
    // this block is added again right after. Removal comes first, so the block is not in two zones
    // at once.
    if (from->RemoveCellObject(block, 1, 0).Failed()) return false;
    block->SetPosition(at);
    if (into->AddCell(block, -1, -1, 0).Failed()) {
      (void)from->AddCell(block, -1, -1, 0);  // back where it was
      return false;
    }
  } else {
    // Over another element of the same zone a new position is enough; the block keeps its entry in
    // the zone.
    block->SetPosition(at);
  }
  root->FitSectionsToCells();
  TXBlockFmt::PropagateChangeLevel(block, 6);
  return true;
}
