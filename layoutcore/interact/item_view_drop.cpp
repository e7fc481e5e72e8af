// The drop side of the item views: whether a dragged cell may land on the
// element under the mouse, the drop position and its mark, and the drop
// itself (a cell's content onto another cell, or outside text into it),
// in one user action of the target report.
#include <algorithm>
#include <memory>
#include <vector>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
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
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/interact/break_adjuster.h"
#include "layoutcore/interact/insert_tracker.h"
#include "widgetkit/data_object.h"
#include "widgetkit/draw/gui_view.h"

// Answers a drag as it moves over the item views and carries out the drop when it ends. While the
// mouse moves, OnDragOver works out the target rectangles, asks CanDropHere, draws a mark and
// leaves hit, point, rectangles, surface and position code in the session. OnDrop reads that
// stored state instead of testing the place again, so the session must still hold the last
// OnDragOver result. A code of kNoMark there means a refused place, while 0 is an accepted drop
// onto the element itself. The drop then runs between RunUserAction and EndUserAction, split by
// drag kind into cells, column run, line or block.
_TXReport* TXDropReportOfHit(const TXCellPosition& hit) {
  TXReportController* controller = hit.GetController();
  return controller ? controller->GetReport() : nullptr;
}

// Null without a selection. CanDropHere compares the result by pointer with the target's report to
// decide whether a drag stays inside one report.
_TXReport* TXDropSourceReport(const TXDragSession& session) {
  return session.m_pSelection ? session.m_pSelection->GetReport() : nullptr;
}

// Runs for a copy alone, because there the source cell stays beside the new one. DropCells turns
// every effect of an outside session into a copy, so links come through here too.
void TXGiveOwnObject(TXCellFmt* cell, int effect) {
  if (effect == TXDragSession::kCopy && cell)
    if (TXValueCreator* creator = cell->GetValueCreator()) creator->RebindOleItem(cell, false);
}

namespace {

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

// The order of the tests matters: a cell in a table or crosstab is refused before the dragged cell
// is compared, so a grid cell held over itself is not free, while a cell outside a grid held over
// itself is.
bool TXItemView::IsFreeDrop(const TXDragSession& session, const TXCellPosition& hit) {
  if (session.m_nDragKind == 3) return true;
  auto* target = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  if (target && IsTableOrCrosstab(BlockOf(target))) return false;
  if (session.m_nDragKind != 0) return true;
  // Free on an empty place or on the dragged cell itself. For outside data DraggedCell is null, so
  // an element under the mouse makes this false.
  return !hit.GetLastLevelModel() || hit.GetLastLevelModel() == DraggedCell(session);
}

// Tells whether the cell's variable fits with the variables the block already shows. It refuses
// only when block or cell is null or the dictionary rejects the combination; whatever can't be
// tested passes.
bool TXItemView::CanTakeVariable(TXBlockFmt* block, TXCellFmt* cell) {
  auto* target = dynamic_cast<TXReportBlockFmt*>(block);
  if (!target || !cell) return false;
  // The variable is already part of this block, so moving the cell inside it brings in nothing
  // new.
  if (cell->GetOwnerFormat() == target) return true;
  uint32_t variable = 0;
  TXVariableDictionnary* dictionary = target->GetDictionary();
  if (!cell->TryGetVariable(variable) || !dictionary) return true;
  // A cell of another report names its variable in its own dictionary: the
  // block knows it by that name, if at all.
  TXVariableDictionnary* own = cell->GetVariableDictionary();
  // Variable numbers hold only within their own dictionary. A variable numbered 7 at the source
  // may be 12 in the target, so it is looked up there by name before any test uses the number.
  if (own && own != dictionary) {
    const TXVariableEntry* entry = own->GetEntry(variable);
    variable = entry ? dictionary->FindByName(entry->m_name.str()) : kTXNoVariable;
  }
  if (variable == kTXNoVariable || !dictionary->GetEntry(variable)) return true;
  // A measure goes with any block.
  if (dictionary->GetEntry(variable)->GetType() == kTXRoleMeasure) return true;
  // Together with every variable the block shows.
  std::vector<TXCellFmt*> cells;
  target->CollectCells(cells, false);
  TXCalcContext context;
  for (TXCellFmt* c : cells) {
    uint32_t v = 0;
    // Cells without a variable, or with one this dictionary has no entry for, add nothing to the
    // context.
    if (c->TryGetVariable(v) && dictionary->GetEntry(v)) (void)context.AddDimension(v);
  }
  return dictionary->AcceptsTogether(context, variable);
}

// The effect is read and written: a block drag forces it to kMove, and a refusal sets it to 0.
// Callers must therefore test the offered effect before this call and use the changed one after
// it.
bool TXItemView::CanDropHere(const TXDragSession& session, const TXCellPosition& hit, int* effect, POINT point) {
  bool accepted = false;
  auto* target = dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  const bool sameReport = TXDropSourceReport(session) == TXDropReportOfHit(hit);
  switch (session.m_nDragKind) {
    case 0:
      // With outside data, or with no cell under the mouse, there is no pair of cell and block to
      // compare, so the variable test is skipped.
      if (session.IsExternalData() || hit.GetDepth() == 0 || !target) {
        accepted = true;
      } else if (*effect == TXDragSession::kExchange && !sameReport) {
        accepted = false;  // an exchange stays inside one report
      } else {
        accepted = CanTakeVariable(BlockOf(target), DraggedCell(session));
      }
      break;
    case 1:
    case 2:
      // Lines and column runs need a grid cell of their own report as target, since their drops
      // work on whole lines and columns of a zone.
      accepted = sameReport && IsTableOrCrosstab(BlockOf(target));
      break;
    case 3:
      // A block only moves, to a place of its own report's body.
      *effect = TXDragSession::kMove;
      // The test uses the block's future top-left corner, not the mouse. With the mouse at 300,200
      // and a grab offset of 20,10 it looks for an item at 280,190.
      accepted = sameReport &&
                 TXPositionFinder::ItemAtPoint(hit.GetController(), POINT{point.x - session.m_grabOffset.x,
                                                                          point.y - session.m_grabOffset.y}) != nullptr;
      break;
    default:
      break;
  }
  if (!accepted) *effect = 0;
  return accepted;
}

// Turns a point into edge bits: 4 top, 8 bottom, 1 left, 2 right, with 0 for the middle or a point
// outside all rectangles. In a rectangle 120 wide and 40 high the bands are 10 and 40 deep, so the
// point 100,5 gives 4 | 2 = 6 and 60,20 gives 0. The first rectangle containing the point decides,
// borders included.
int TXItemView::GetDropPosition(const std::vector<RECT>& rects, POINT point) {
  for (const RECT& r : rects) {
    if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) continue;
    int code = 0;
    // The band is a quarter of the height, capped at 57. A rectangle less than 4 high gets a band
    // of 0, so neither top nor bottom can match.
    const int m = std::min<int>((r.bottom - r.top) / 4, 57);
    if (point.y - r.top < m) code = 4;
    else if (r.bottom - point.y < m) code = 8;
    // Side bands take a third of the width, up to 57: a width of 90 gives 30, a width of 300 gives
    // 57 and leaves a wider middle.
    const int t = std::min<int>((r.right - r.left) / 3, 57);
    if (r.right - point.x < t) code |= 2;
    else if (point.x - r.left < t) code |= 1;
    return code;
  }
  return 0;
}

// A free drop yields one rectangle that follows the mouse; otherwise GetRunRects gives the
// rectangles of the target cells. Without a hit the list is empty.
std::vector<RECT> TXItemView::GetDropRects(const TXDragSession& session, const TXDataObject* data,
                                           const TXCellPosition& hit, POINT point) {
  std::vector<RECT> rects;
  if (hit.GetDepth() == 0) return rects;
  if (IsFreeDrop(session, hit)) {
    // The dragged element at the mouse: its size, its grab point there.
    const POINT at{point.x - session.m_grabOffset.x, point.y - session.m_grabOffset.y};
    // The dragged entry's size (a cell's or a block's).
    const RECT entry = session.IsExternalData() || !session.m_pSelection || session.m_pSelection->GetCount() == 0
                           ? RECT{0, 0, 1, 1}
                           : session.m_pSelection->GetEntryRect(0);
    // Moves the entry's rectangle to the grab-corrected point and keeps its size: 10,20,110,50
    // placed at 300,200 becomes 300,200,400,230.
    rects.push_back(RECT{at.x, at.y, at.x + entry.right - entry.left, at.y + entry.bottom - entry.top});
    const_cast<TXDragSession&>(session).SizeFeedbackRects(data, rects);
    return rects;
  }
  return GetRunRects(session, hit);
}

// Drawing the same arguments a second time removes the mark, which is how EraseDropFeedback works.
// BeginDrawing stands last in the condition so that it is called only when there is something to
// draw, and EndDrawing is reached only after it succeeded.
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
  // Makes a second erase do nothing; without it the next call would draw the mark back onto the
  // screen. It also tells OnDrop that no place is accepted, so OnDrop must read the code first.
  session.m_nLastCode = TXDragSession::kNoMark;
}

namespace {
// The marks of a hit, by the selection of its own controller.
void InvertMarksOf(const TXCellPosition& hit) {
  // The controller comes from the hit, not from the session, because the mouse may be over a
  // report other than the drag's source.
  TXReportController* controller = hit.GetController();
  if (TXSelectionController* selection = controller ? controller->GetSelection() : nullptr) selection->InvertMarks(hit);
}
}  // namespace

// Inverting twice restores the screen, so every mark put on has to be taken off exactly once.
// While m_bHoverMarksShown is set, m_hoverHit is the place whose marks are on. If the selection
// marks A and the mouse goes to B and then C, A goes off and B on, then B off and C on;
// EndHoverMarks turns C off and A on again.
void TXItemView::MoveHoverMarks(TXDragSession& session, const TXCellPosition& hit) {
  if (!session.m_pSelection || hit.GetDepth() == 0) return;
  if (!session.m_bHoverMarksShown) {
    // The stored position starts as the selection's current hit, whose
    // marks are the ones on the screen.
    session.m_hoverHit = session.m_pSelection->GetCurrentHit();
    session.m_bCurrentMarksTaken = session.m_pSelection->AreCurrentMarksShown();
    // Still on the selection's own hit: nothing has been inverted, so the shown flag stays 0 and
    // this setup runs afresh on the next move.
    if (session.m_hoverHit.GetDepth() != 0 && !hit.IsDifferent(session.m_hoverHit)) return;
    if (session.m_bCurrentMarksTaken) InvertMarksOf(session.m_hoverHit);
  } else {
    // Without this test a second move over the same place would switch its marks off.
    if (!hit.IsDifferent(session.m_hoverHit)) return;
    InvertMarksOf(session.m_hoverHit);
  }
  InvertMarksOf(hit);
  session.m_hoverHit = hit;
  session.m_bHoverMarksShown = 1;
}

// Does nothing unless MoveHoverMarks inverted something, so it may be called twice. The
// selection's own marks come back only if they were on the screen when the hover began.
void TXItemView::EndHoverMarks(TXDragSession& session) {
  if (!session.m_bHoverMarksShown) return;
  InvertMarksOf(session.m_hoverHit);
  session.m_bHoverMarksShown = 0;
  session.m_hoverHit.Reset();
  if (session.m_bCurrentMarksTaken && session.m_pSelection) InvertMarksOf(session.m_pSelection->GetCurrentHit());
  session.m_bCurrentMarksTaken = false;
}

// Returns the effect the drop would have, or 0 for a refusal. Each accepted move leaves in the
// session what OnDrop and the next erase need.
int TXItemView::OnDragOver(TXDragSession& session, const TXDataObject* data, CGUIView* surface,
                           const TXCellPosition& hit, POINT point, int effect) {
  if (!session.m_pSelection) return 0;
  if (ShowsHoverMarks()) MoveHoverMarks(session, hit);
  std::vector<RECT> rects = GetDropRects(session, data, hit, point);
  // AcceptsEffect must see the effect as offered, before CanDropHere may change it.
  const bool accepted = session.AcceptsEffect(effect) && CanDropHere(session, hit, &effect, point);
  if (!accepted) {
    EraseDropFeedback(session);
    return 0;
  }
  // Edge codes count only over cells of a table or crosstab, where a line or a cell can be
  // inserted beside the target. Everywhere else the code is 0.
  const int code = hit.GetLastLevelModel() && !IsFreeDrop(session, hit) &&
                           IsTableOrCrosstab(BlockOf(dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel())))
                       ? GetDropPosition(rects, point)
                       : 0;
  // A free mark follows the mouse, so there each change of the point counts. Over a grid cell,
  // mouse movement inside the same cell redraws only when the code changes.
  const bool moved = session.m_targetHit.GetLastLevelModel() != hit.GetLastLevelModel() ||
                     session.m_targetHit.GetLevel0().m_pModel != hit.GetLevel0().m_pModel ||
                     ((IsFreeDrop(session, hit) || !hit.GetLastLevelModel()) &&
                      (session.m_targetPoint.x != point.x || session.m_targetPoint.y != point.y));
  if (code != session.m_nLastCode || moved || session.m_pSurface != surface) {
    // The erase repeats the old drawing from the stored hit, rectangles and surface, so it has to
    // come before the assignments below replace them.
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

// Content travels in one of three ways: the variable alone, a record between reports, or a direct
// copy inside one report. On success the target also takes the source's size, so callers whose
// target must keep its own save it first and set it back.
bool TXItemView::CopyCellContent(TXCellFmt* target, TXCellFmt* source, bool variableOnly,
                                 _TXReport* targetReport, _TXReport* sourceReport) {
  if (!target || !source) return false;
  bool copied = false;
  if (variableOnly) {
    uint32_t variable = 0;
    // A source without a variable fails here, so a variable-only drop of such a cell is refused.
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

// Empties the source place after a move. Callers copy first and make this their last use of the
// cell, so a failed copy leaves the source untouched.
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

bool TXItemView::StyleNewCell(TXReportBlockFmt* block, TXCellFmt* cell) {
  if (!cell) return false;
  int code = 7;  // a free cell
  if (IsTableOrCrosstab(block)) {
    // The style of the cell's part of the grid: header bands, body, footer bands.
    TXCellPlace place;
    // A cell that can't be located is styled as body, code 12. Row part 1 gives 8 and part 3 gives
    // 9.
    const int part = block->LocateCell(place, cell).Succeeded() ? place.rowPart : 2;
    code = part == 1 ? 8 : part == 3 ? 9 : 12;
  }
  auto* report = dynamic_cast<_TXReport*>(cell->GetReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  const TXCellStyle* style = styles ? styles->GetStyle(code, 0) : TXReportStyleDescription::DefaultStyleOf(code);
  return cell->ClearAs(cell->GetWidth(), cell->GetHeight(), style).Succeeded();
}

namespace {

// The cell a beside code makes next to the target: a new line above (4)
// or below (8) across the zones, taking the dragged cell's height, or a
// cell before (1) or after (2) in the line; without a code the target.
TXCellFmt* CellForCode(TXCellFmt* target, int code, const TXCellFmt* dragged) {
  TXReportBlockFmt* block = target->GetOwnerFormat();
  if (!block || code == 0) return target;
  TXSectionCapItemFmt* made = nullptr;
  int crossed = 0;
  // The line bits are tested first, so a corner such as 6 (top and right) inserts a line above and
  // not a cell to the right.
  if (code & (4 | 8)) {
    const bool after = (code & 8) != 0;
    if (block->InsertNextToCell(target, 1, after ? 1 : 0).Failed()) return nullptr;
    // The insertion hands back no cell, so the new one is found as the target's direct neighbour.
    // This has to follow the insertion, or the old neighbour would be found.
    if ((after ? block->GetNextCell(target, made, crossed) : block->GetPreviousCell(target, made, crossed)).Failed())
      return nullptr;
    if (made && dragged && block->SetLineHeight(made, dragged->GetHeight()).Failed()) return nullptr;
  } else {
    const bool after = (code & 2) != 0;
    if (block->InsertNextToCell(target, 0, after ? 1 : 0).Failed()) return nullptr;
    if ((after ? block->GetNextCellInLine(target, made, crossed)
               : block->GetPreviousCellInLine(target, made, crossed))
            .Failed())
      return nullptr;
    if (made && dragged && block->IsCrosstabLike()) made->SetWidth(dragged->GetWidth());
  }
  return dynamic_cast<TXCellFmt*>(made);
}

// The drop point in the coordinates of the zone of a top-level hit.
TXModelPoint PointInZone(const TXCellPosition& hit, POINT point, POINT grab) {
  // Example across: mouse at 500, grab offset 20, page origin 100 and zone left 50 give a position
  // of 330.
  const RECT zone = hit.GetLevel0().GetZoneRect();
  const POINT origin = hit.GetPageOrigin();
  return TXModelPoint{point.x - grab.x - origin.x - zone.left, point.y - grab.y - origin.y - zone.top};
}

}  // namespace

// Takes the cases in order: exchange, drop onto or beside a cell, a shift within the cell's own
// place, and a new cell in a free place. OnDrop must have put the final mouse point into the
// session first.
bool TXItemView::DropCells(TXDragSession& session, const TXDataObject* data, const TXCellPosition& target,
                           int effect, int code) {
  auto* targetCell = dynamic_cast<TXCellFmt*>(target.GetLastLevelModel());
  TXCellFmt* dragged = DraggedCell(session);
  _TXReport* targetReport = TXDropReportOfHit(target);
  _TXReport* sourceReport = session.IsExternalData() ? targetReport : TXDropSourceReport(session);
  if (auto* outside = dynamic_cast<TXDropSession*>(&session)) {
    outside->m_bLink = effect == TXDragSession::kLink ? 1 : 0;
    // The link wish is kept in the session; as a copy, the drop neither exchanges cells nor clears
    // a source below.
    effect = TXDragSession::kCopy;
  } else if (!dragged) {
    return false;
  }
  const bool variableOnly = session.m_bAltAtDrop != 0;
  if (effect == TXDragSession::kExchange && code == 0) {
    if (!targetCell || !dragged || targetCell == dragged) return false;
    return SwapCells(dragged->GetOwnerFormat(), targetCell->GetOwnerFormat(), dragged, targetCell, variableOnly,
                     sourceReport, targetReport);
  }
  const bool free = IsFreeDrop(session, target);
  // A grid cell dropped on its own middle fails this test and ends at the refusal below, while an
  // edge code lets it be inserted beside itself.
  if (!free && targetCell && (targetCell != dragged || code != 0)) {
    TXReportBlockFmt* block = targetCell->GetOwnerFormat();
    TXCellFmt* cell = CellForCode(targetCell, code, dragged);
    if (!cell || !block) return false;
    if (dragged) {
      TXBreakAdjuster adjuster(dragged, cell, effect == TXDragSession::kMove);
      // CopyCellContent overwrites the size, so it is saved here. It is put back unless a side bit
      // is set, in which case the cell keeps the dragged size.
      const int32_t w = cell->GetWidth(), h = cell->GetHeight();
      const TXModelPoint at = cell->m_position;
      if (!CopyCellContent(cell, dragged, variableOnly, targetReport, sourceReport)) return false;
      TXGiveOwnObject(cell, effect);
      if (!(code & (1 | 2))) {
        cell->SetWidth(w);
        cell->SetHeight(h);
      }
      cell->m_position = at;
    }
    if (IsTableOrCrosstab(block) && block->Relayout().Failed()) return false;
    block->FitSectionsToCells();
    TXBlockFmt::PropagateChangeLevel(block, 6);
    // The source is cleared only after copy and relayout have succeeded, so an earlier failure
    // does not lose its content.
    if (dragged && effect == TXDragSession::kMove) (void)ClearMovedCell(dragged->GetOwnerFormat(), dragged);
    return session.DropOnCell(data, cell, false);
  }
  if (!free) return false;
  const POINT point = session.m_targetPoint;
  if (dragged && targetCell == dragged && effect == TXDragSession::kMove && target.GetDepth() == 1) {
    // Moved inside its own place: only its position changes.
    const TXModelPoint at = PointInZone(target, point, session.m_grabOffset);
    if (at == dragged->m_position) return true;
    dragged->SetPosition(at);
    if (TXReportBlockFmt* block = dragged->GetOwnerFormat()) {
      block->FitSectionsToCells();
      // Level 4 goes with a change of position alone, here as in DropBlock; changes of content or
      // structure use 6.
      TXBlockFmt::PropagateChangeLevel(block, 4);
    }
    return true;
  }
  // A new cell in the free place under the mouse.
  TXReportFmt* root = targetReport ? targetReport->GetFormatRoot() : nullptr;
  TXSectionFmt* section = nullptr;
  TXReportZoneAltFmt* zone = target.GetDepth() == 1 ? TXZoneOfHit(target, root, &section) : nullptr;
  if (!zone || !root) return false;
  auto made = std::make_unique<TXCellFmt>();
  if (made->Init(root->GetDictionary()).Failed()) return false;
  made->SetWidth(TXReportBlockFmt::kNewCellWidth);
  made->SetHeight(TXReportBlockFmt::kNewCellHeight);
  made->SetPosition(PointInZone(target, point, session.m_grabOffset));
  TXCellFmt* cell = made.get();
  if (zone->AddCell(made.release(), -1, -1, 1).Failed()) return false;
  const bool filled = dragged ? CopyCellContent(cell, dragged, variableOnly, targetReport, sourceReport)
                              : StyleNewCell(root, cell);
  // Takes the new cell out again, so that a failed copy leaves no empty cell in the zone.
  if (!filled) {
    (void)zone->RemoveCellObject(cell, 1, 1);
    return false;
  }
  TXGiveOwnObject(cell, effect);
  root->FitSectionsToCells();
  TXBlockFmt::PropagateChangeLevel(root, 6);
  if (dragged && effect == TXDragSession::kMove) (void)ClearMovedCell(dragged->GetOwnerFormat(), dragged);
  return session.DropOnCell(data, cell, true);
}

int TXItemView::OnDrop(TXDragSession& session, const TXDataObject* data, POINT point, int effect) {
  _TXReport* report = TXDropReportOfHit(session.m_targetHit);
  if (!report) {
    EraseDropFeedback(session);
    return 0;
  }
  // Has to be read before the erase, which resets the stored code to kNoMark.
  const int code = session.m_nLastCode;
  EraseDropFeedback(session);
  EndHoverMarks(session);
  // A refused drag shows no mark and drops nothing.
  if (code == TXDragSession::kNoMark || effect == 0) return 0;
  // From here on nothing returns early, so each started action reaches EndUserAction, which is
  // told whether the drop worked.
  report->RunUserAction(kDropAction);
  bool done = false;
  session.m_targetPoint = point;
  switch (session.m_nDragKind) {
    case 0: done = DropCells(session, data, session.m_targetHit, effect, code); break;
    case 1: done = DropColumnRun(session, session.m_targetHit, effect, code); break;
    case 2: done = DropLine(session, session.m_targetHit, effect, code); break;
    case 3: done = DropBlock(session, session.m_targetHit); break;
    default: break;
  }
  if (done) {
    (void)report->RefreshViews(0);
    _TXReport* source = TXDropSourceReport(session);
    if (source && source != report) (void)source->RefreshViews(0);
  }
  report->EndUserAction(done ? 1 : 0);
  // DropCells received the effect by value, so a link from outside is still reported as a link
  // although it was handled as a copy.
  return done ? effect : 0;
}
