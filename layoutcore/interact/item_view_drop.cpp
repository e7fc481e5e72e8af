// The drop side of the item views: whether a dragged cell may land on the
// element under the mouse, the drop position and its mark, and the drop
// itself (a cell's content onto another cell, or outside text into it),
// in one user action of the target report.
#include <algorithm>
#include <memory>
#include <vector>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "utilkit/dword_list.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "widgetkit/data_object.h"
#include "widgetkit/draw/gui_view.h"

namespace {

_TXReport* ReportOfHit(const TXCellPosition& hit) {
  TXReportController* controller = hit.GetController();
  return controller ? controller->GetReport() : nullptr;
}

_TXReport* SourceReport(const TXDragSession& session) {
  return session.m_pSelection ? session.m_pSelection->GetReport() : nullptr;
}

// The dragged cell of an item drag: the first entry's last-level object.
TXCellFmt* DraggedCell(const TXDragSession& session) {
  if (session.IsExternalData() || !session.m_pSelection || session.m_pSelection->GetCount() == 0) return nullptr;
  const TXCellPosition* hit = session.m_pSelection->GetEntryHit(0);
  return hit ? dynamic_cast<TXCellFmt*>(hit->GetLastLevelModel()) : nullptr;
}

TXReportBlockFmt* BlockOf(TXCellFmt* cell) { return cell ? cell->GetOwnerFormat() : nullptr; }

}  // namespace

bool TXItemView::IsTableOrCrosstab(const TXBlockFmt* block) {
  return block && (block->GetBlockKind() == TXBlockFmt::kTable || block->GetBlockKind() == TXBlockFmt::kCrosstab);
}

bool TXItemView::CanDragSelection(const TXSelectionController& selection, int* kind) {
  // Runs of cells and lines are not dragged yet: one cell only.
  if (selection.GetCount() != 1 || !dynamic_cast<TXCellFmt*>(selection.GetEntryHit(0)
                                                                  ? selection.GetEntryHit(0)->GetLastLevelModel()
                                                                  : nullptr))
    return false;
  if (kind) *kind = 0;
  return true;
}

bool TXItemView::IsFreeDrop(const TXDragSession& session, const TXCellPosition& hit) {
  if (session.m_nDragKind == 3) return true;
  auto* target = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  if (target && IsTableOrCrosstab(BlockOf(target))) return false;
  if (session.m_nDragKind != 0) return true;
  return !hit.GetLastLevelModel() || hit.GetLastLevelModel() == DraggedCell(session);
}

bool TXItemView::CanTakeVariable(TXBlockFmt* block, TXCellFmt* cell) {
  auto* target = dynamic_cast<TXReportBlockFmt*>(block);
  if (!target || !cell) return false;
  if (cell->GetOwnerFormat() == target) return true;
  uint32_t variable = 0;
  TXVariableDictionnary* dictionary = target->GetDictionary();
  if (!cell->TryGetVariable(variable) || !dictionary || !dictionary->GetEntry(variable)) return true;
  // A measure goes with any block.
  if (dictionary->GetEntry(variable)->GetType() == kTXRoleMeasure) return true;
  // Together with every variable the block shows.
  std::vector<TXCellFmt*> cells;
  target->CollectCells(cells, false);
  TXCalcContext context;
  for (TXCellFmt* c : cells) {
    uint32_t v = 0;
    if (c->TryGetVariable(v) && dictionary->GetEntry(v)) (void)context.AddDimension(v);
  }
  return dictionary->AcceptsTogether(context, variable);
}

bool TXItemView::CanDropHere(const TXDragSession& session, const TXCellPosition& hit, int* effect) {
  bool accepted = false;
  auto* target = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  if (session.m_nDragKind == 0) {
    if (session.IsExternalData() || hit.GetDepth() == 0 || !target) {
      accepted = true;
    } else if (*effect == TXDragSession::kExchange && SourceReport(session) != ReportOfHit(hit)) {
      accepted = false;  // an exchange stays inside one report
    } else {
      accepted = CanTakeVariable(BlockOf(target), DraggedCell(session));
    }
  }
  if (!accepted) *effect = 0;
  return accepted;
}

int TXItemView::GetDropPosition(const std::vector<RECT>& rects, POINT point) {
  for (const RECT& r : rects) {
    if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) continue;
    int code = 0;
    const int m = std::min<int>((r.bottom - r.top) / 4, 57);
    if (point.y - r.top < m) code = 4;
    else if (r.bottom - point.y < m) code = 8;
    const int t = std::min<int>((r.right - r.left) / 3, 57);
    if (r.right - point.x < t) code |= 2;
    else if (point.x - r.left < t) code |= 1;
    return code;
  }
  return 0;
}

std::vector<RECT> TXItemView::GetDropRects(const TXDragSession& session, const TXDataObject* data,
                                           const TXCellPosition& hit, POINT point) {
  std::vector<RECT> rects;
  if (hit.GetDepth() == 0) return rects;
  if (IsFreeDrop(session, hit)) {
    // The dragged element at the mouse: its size, its grab point there.
    const POINT at{point.x - session.m_grabOffset.x, point.y - session.m_grabOffset.y};
    const TXCellFmt* dragged = DraggedCell(session);
    rects.push_back(RECT{at.x, at.y, at.x + (dragged ? dragged->GetWidth() : 1), at.y + (dragged ? dragged->GetHeight() : 1)});
    const_cast<TXDragSession&>(session).SizeFeedbackRects(data, rects);
    return rects;
  }
  rects.push_back(hit.GetCellRectOnPage());
  return rects;
}

void TXItemView::DrawDropFeedback(TXDragSession& session, CGUIView* surface, const TXCellPosition& hit,
                                  const std::vector<RECT>& rects, int code) {
  if (code == TXDragSession::kNoMark || hit.GetDepth() == 0 || !surface || !surface->BeginDrawing()) return;
  const int previous = surface->SetRasterMode(4);
  surface->SetPattern(2);
  surface->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
  session.DrawDropMarks(rects, surface, surface->GetVisibleRect(), code, hit.GetLastLevelModel() != nullptr);
  surface->SetRasterMode(previous);
  surface->EndDrawing();
}

void TXItemView::EraseDropFeedback(TXDragSession& session) {
  // The mark on the screen drawn again goes away.
  DrawDropFeedback(session, session.m_pSurface, session.m_targetHit, session.m_lastRects, session.m_nLastCode);
  session.m_nLastCode = TXDragSession::kNoMark;
}

int TXItemView::OnDragOver(TXDragSession& session, const TXDataObject* data, CGUIView* surface,
                           const TXCellPosition& hit, POINT point, int effect) {
  if (!session.m_pSelection) return 0;
  std::vector<RECT> rects = GetDropRects(session, data, hit, point);
  const bool accepted = session.AcceptsEffect(effect) && CanDropHere(session, hit, &effect);
  if (!accepted) {
    EraseDropFeedback(session);
    return 0;
  }
  const int code = hit.GetLastLevelModel() && !IsFreeDrop(session, hit) &&
                           IsTableOrCrosstab(BlockOf(dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel())))
                       ? GetDropPosition(rects, point)
                       : 0;
  const bool moved = session.m_targetHit.GetLastLevelModel() != hit.GetLastLevelModel() ||
                     session.m_targetHit.GetLevel0().m_pModel != hit.GetLevel0().m_pModel ||
                     ((IsFreeDrop(session, hit) || !hit.GetLastLevelModel()) &&
                      (session.m_targetPoint.x != point.x || session.m_targetPoint.y != point.y));
  if (code != session.m_nLastCode || moved || session.m_pSurface != surface) {
    EraseDropFeedback(session);
    DrawDropFeedback(session, surface, hit, rects, code);
  }
  session.m_nLastCode = static_cast<uint16_t>(code);
  session.m_lastRects = std::move(rects);
  session.m_targetHit = hit;
  session.m_targetPoint = point;
  session.m_pSurface = surface;
  session.m_pTargetItem = this;
  return effect;
}

bool TXItemView::CopyCellContent(TXCellFmt* target, TXCellFmt* source, bool variableOnly,
                                 _TXReport* targetReport, _TXReport* sourceReport) {
  if (!target || !source) return false;
  bool copied = false;
  if (variableOnly) {
    uint32_t variable = 0;
    copied = source->TryGetVariable(variable) && target->SetVariable(variable, false).Succeeded();
  } else if (targetReport != sourceReport) {
    // Across reports the content travels as in a copy and paste.
    TXDataObject data;
    copied = TXWriteCellRecord(*source, data) && TXReadCellRecordInto(data, *target, 0);
  } else {
    copied = TXCellFmt::CopyTo(*source, *target, true);
  }
  if (!copied) return false;
  target->SetWidth(source->GetWidth());
  target->SetHeight(source->GetHeight());
  return true;
}

bool TXItemView::ClearMovedCell(TXReportBlockFmt* block, TXCellFmt* cell) {
  if (!block || !cell) return false;
  bool done = false;
  if (IsTableOrCrosstab(block)) {
    // The grid keeps its place: an empty cell of the same size.
    const int32_t w = cell->GetWidth(), h = cell->GetHeight();
    done = cell->ClearContent().Succeeded();
    cell->SetAlerters(TXDWordList());
    cell->SetWidth(w);
    cell->SetHeight(h);
  } else if (TXReportZoneAltFmt* place = cell->m_pZoneAlt) {
    done = place->RemoveCellObject(cell, 1, 1).Succeeded();
  }
  TXBlockFmt::PropagateChangeLevel(block, 6);
  return done;
}

bool TXItemView::DropCells(TXDragSession& session, const TXDataObject* data, const TXCellPosition& target,
                           int effect, int code) {
  auto* targetCell = dynamic_cast<TXCellFmt*>(target.GetLastLevelModel());
  TXCellFmt* dragged = DraggedCell(session);
  _TXReport* targetReport = ReportOfHit(target);
  _TXReport* sourceReport = session.IsExternalData() ? targetReport : SourceReport(session);
  if (auto* outside = dynamic_cast<TXDropSession*>(&session)) {
    outside->m_bLink = effect == TXDragSession::kLink ? 1 : 0;
    effect = TXDragSession::kCopy;
  } else if (!dragged) {
    return false;
  }
  const bool variableOnly = session.m_bAltAtDrop != 0;
  if (effect == TXDragSession::kExchange && code == 0) {
    if (!targetCell || !dragged || targetCell == dragged) return false;
    TXCellFmt held;
    if (held.Init(targetCell->GetVariableDictionary()).Failed() || !TXCellFmt::CopyTo(*targetCell, held, true)) return false;
    const SIZE a{targetCell->GetWidth(), targetCell->GetHeight()}, b{dragged->GetWidth(), dragged->GetHeight()};
    if (!CopyCellContent(targetCell, dragged, variableOnly, targetReport, sourceReport) ||
        !CopyCellContent(dragged, &held, variableOnly, sourceReport, targetReport))
      return false;
    targetCell->SetWidth(a.cx);
    targetCell->SetHeight(a.cy);
    dragged->SetWidth(b.cx);
    dragged->SetHeight(b.cy);
    for (TXCellFmt* c : {targetCell, dragged})
      if (TXReportBlockFmt* owner = c->GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
    return true;
  }
  // Drops beside a cell (new lines and cells) and onto free places are
  // not made yet: only a drop onto a cell.
  if (code != 0 || !targetCell || IsFreeDrop(session, target)) return false;
  if (dragged && targetCell != dragged) {
    const int32_t w = targetCell->GetWidth(), h = targetCell->GetHeight();
    const TXModelPoint at = targetCell->m_position;
    if (!CopyCellContent(targetCell, dragged, variableOnly, targetReport, sourceReport)) return false;
    targetCell->SetWidth(w);
    targetCell->SetHeight(h);
    targetCell->m_position = at;
    if (TXReportBlockFmt* owner = targetCell->GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
    if (effect == TXDragSession::kMove) (void)ClearMovedCell(dragged->GetOwnerFormat(), dragged);
  }
  return session.DropOnCell(data, targetCell, false);
}

int TXItemView::OnDrop(TXDragSession& session, const TXDataObject* data, POINT, int effect) {
  _TXReport* report = ReportOfHit(session.m_targetHit);
  if (!report) {
    EraseDropFeedback(session);
    return 0;
  }
  const int code = session.m_nLastCode;
  EraseDropFeedback(session);
  // A refused drag shows no mark and drops nothing.
  if (code == TXDragSession::kNoMark || effect == 0) return 0;
  report->RunUserAction(kDropAction);
  bool done = false;
  if (session.m_nDragKind == 0) done = DropCells(session, data, session.m_targetHit, effect, code);
  if (done) {
    (void)report->RefreshViews(0);
    _TXReport* source = SourceReport(session);
    if (source && source != report) (void)source->RefreshViews(0);
  }
  report->EndUserAction(done ? 1 : 0);
  return done ? effect : 0;
}
