// The controller's outline panes: the two pane lists and their extents, the
// level counts the window sizes them by, their painting page by page, the
// routing of their presses to the outline buttons of the root view or of
// the selected block, a level button's fold (or level dialog), and the
// scroll tip.
#include <algorithm>
#include <climits>
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/outline_bar.h"
#include "layoutcore/render/span_list.h"
#include "tx/report_sheet_interface.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// The folded bit of a break's flag word.
constexpr uint32_t kBreakFolded = 1u << 2;
// The scroll tip's template is sized on this many sections at most.
constexpr int kTipSample = 500;

// Axis 0 is the rows, read down the side, and axis 1 the columns, read across the top. A
// horizontal pane therefore works on axis 1.
int AxisOf(int horizontal) { return horizontal ? 1 : 0; }

// The block a view shows when it is a table or crosstab (not free-form,
// not a placeholder).
TXBlockLayout* AsBlockView(TXViewItem* item) {
  // A selected piece of a split block arrives as a sub view, so it is swapped for the element view
  // it shows before the layout cast; otherwise the cast would fail for it.
  if (auto* piece = dynamic_cast<TXSubView*>(item)) item = piece->GetElementView();
  auto* layout = dynamic_cast<TXBlockLayout*>(item);
  if (!layout || layout->IsPlaceholder()) return nullptr;
  TXBlockFmt* block = layout->GetBlockFormat();
  return block && block->GetBlockKind() != TXBlockFmt::kFreeForm ? layout : nullptr;
}

// The current block of the selection: the model of the current hit's item
// unless it is free-form (or the report itself).
TXReportBlockFmt* CurrentBlock(const TXSelectionController* selection, const TXReportFmt* root) {
  // Works without a selection or a current item: the answer is then null, which the callers take
  // as no block level at all.
  TXViewItem* item = selection ? selection->GetCurrentHitItem() : nullptr;
  auto* block = item ? dynamic_cast<TXReportBlockFmt*>(item->GetModelObject()) : nullptr;
  if (!block || block == root || block->GetBlockKind() == TXBlockFmt::kFreeForm) return nullptr;
  return block;
}

}  // namespace

// The selected block a pane shows: its view, its place on the report and
// its level offset across the pane.
struct TXReportController::PaneBlock {
  TXBlockLayout* view = nullptr;
  POINT origin{0, 0};
  int32_t across = 0;
};

// ---- Lists.

void TXReportController::SetPaneExtent(CGUIView* pane, int horizontal) const {
  // The extent times the zoom in percent gives the scroll length, so 6000 at 50 becomes 3000; the
  // product is taken in 64 bits because it can pass the 32-bit range before the division. The
  // thickness is not zoomed. Without a pane or an extent the old scroll size stays.
  SIZE extent{0, 0};
  if (!pane || !GetExtent(&extent)) return;
  const int64_t zoom = m_nZoom;
  if (horizontal)
    pane->SetScrollSize(SIZE{static_cast<LONG>(extent.cx * zoom / 100), kPaneThickness});
  else
    pane->SetScrollSize(SIZE{kPaneThickness, static_cast<LONG>(extent.cy * zoom / 100)});
}

void TXReportController::ArrangeOutlinePanes() {
  for (int horizontal : {0, 1})
    for (CGUIView* pane : horizontal ? m_horizontalPanes : m_verticalPanes) {
      const SIZE was = pane->GetScrollSize();
      SetPaneExtent(pane, horizontal);
      const SIZE now = pane->GetScrollSize();
      // A pane whose size did not change keeps its scroll position and is not repainted.
      if (now.cx == was.cx && now.cy == was.cy) continue;
      pane->ScrollTo(horizontal ? POINT{now.cx / 2, 0} : POINT{0, now.cy / 2});
      pane->Invalidate(nullptr);
    }
}

// Appends the pointer without taking ownership. The call succeeds even when no extent is known
// yet; ArrangeOutlinePanes then sets the size later. Each call adds one entry and
// DetachOutlinePane erases one, so the calls have to be paired.
TXSuccess TXReportController::AttachOutlinePane(CGUIView* pane, int horizontal) {
  if (!pane) return TXSuccess::Failure();
  (horizontal ? m_horizontalPanes : m_verticalPanes).push_back(pane);
  SetPaneExtent(pane, horizontal);
  return TXSuccess::Success();
}

bool TXReportController::DetachOutlinePane(CGUIView* pane) {
  for (auto* list : {&m_horizontalPanes, &m_verticalPanes}) {
    auto it = std::find(list->begin(), list->end(), pane);
    if (it != list->end()) {
      // The erase invalidates the iterator and the search ends here, with one entry removed. The
      // pane itself is not deleted.
      list->erase(it);
      return true;
    }
  }
  return false;
}

int TXReportController::GetAxisListCount(int horizontal) const {
  return static_cast<int>((horizontal ? m_horizontalPanes : m_verticalPanes).size());
}

// The index is used unchecked: it must lie from 0 to GetAxisListCount of the same list minus 1.
CGUIView* TXReportController::GetAxisListItem(int index, int horizontal) const {
  return (horizontal ? m_horizontalPanes : m_verticalPanes)[static_cast<size_t>(index)];
}

// Tells which list holds the pane: 1 horizontal, 0 vertical, -1 neither. PaneEvent and
// DrawOutlinePane also use it to find the axis of a pane.
int TXReportController::OnPaneDoubleClick(CGUIView* pane) const {
  if (std::find(m_horizontalPanes.begin(), m_horizontalPanes.end(), pane) != m_horizontalPanes.end()) return 1;
  if (std::find(m_verticalPanes.begin(), m_verticalPanes.end(), pane) != m_verticalPanes.end()) return 0;
  return -1;
}

// ---- Levels.

void TXReportController::GetOutlineLevels(int16_t* reportLevels0, int16_t* itemLevels0, int16_t* blockLevels0,
                                          int16_t* reportLevels1, int16_t* itemLevels1, int16_t* blockLevels1) const {
  // Any of the six pointers may be null; that count is then left out.
  int16_t* out[2][3] = {{reportLevels0, itemLevels0, blockLevels0}, {reportLevels1, itemLevels1, blockLevels1}};
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  const TXReportBlockFmt* block = CurrentBlock(m_pSelection.get(), root);
  for (int axis = 0; axis < 2; ++axis) {
    const int L = root ? root->GetItemLevelCount(axis) : 0;
    const int R = root ? root->GetSectionCount(axis) : 0;
    // The block's first section, its head, takes no level of its own here, hence the minus 1; a
    // block without sections still counts 0.
    const int B = block ? std::max(0, block->GetSectionCount(axis) - 1) : 0;
    // The three counts split the L levels of the axis. With L = 5 and R = 3, no current block
    // gives 3, 2, 0; a selected table of three sections has B = 2 and gives 3, 0, 2, its levels
    // moving from the items to the block.
    const int values[3] = {R, L - B - R, B};
    for (int k = 0; k < 3; ++k)
      if (out[axis][k]) *out[axis][k] = static_cast<int16_t>(values[k]);
  }
}

// ---- The selected block in a pane.

bool TXReportController::FindPaneBlock(int axis, int horizontal, PaneBlock* out) const {
  // Only the first selection entry is looked at, and out is written only on success.
  if (!m_pSelection || m_pSelection->GetCount() == 0) return false;
  const TXCellPosition* hit = m_pSelection->GetEntryHit(0);
  TXBlockLayout* view = hit ? AsBlockView(hit->GetCurrentItem()) : nullptr;
  if (!view) return false;
  // A horizontal pane also needs the current hit to be on this same view; a vertical pane shows
  // the block for the first entry alone. OnCurrentItemChanged relies on this difference.
  if (horizontal && AsBlockView(m_pSelection->GetCurrentHitItem()) != view) return false;
  POINT origin{view->GetX(), view->GetY()};
  POINT pieces{0, 0};
  (void)view->GetPieceOrigin(&pieces);
  // A piece origin of (0, 0) counts as none, and the view's own position stands.
  if (pieces.x != 0 || pieces.y != 0) origin = pieces;
  // The row outline starts below the block's heading, so its height is added on the row axis only.
  if (axis == 0)
    if (auto* heading = dynamic_cast<TXViewItem*>(view->GetHeadingObject())) origin.y += heading->GetHeight();
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  const auto* block = dynamic_cast<TXReportBlockFmt*>(view->GetBlockFormat());
  const int L = root ? root->GetItemLevelCount(axis) : 0;
  const int own = block ? block->GetSectionCount(axis) : 0;
  out->view = view;
  out->origin = origin;
  out->across = L - own + 1;  // in level steps; the caller scales by its pane
  return true;
}

// The point is in zoomed pane units and the origin in unzoomed report units, so the point is
// unzoomed first. Both ends count as inside: a block at 400 with a height of 1500 takes 400 to
// 1900.
bool TXReportController::IsInOutlineRange(TXElementView* block, int axis, POINT origin, POINT point) const {
  if (!block) return false;
  const int32_t p = TXOutlineUnzoom(TXAlong(axis, point), m_nZoom) - TXAlong(axis, origin);
  return p >= 0 && p <= (axis == 0 ? block->GetHeight() : block->GetWidth());
}

bool TXReportController::DrawBlockOutline(CGUIView* pane, TXElementView* block, int axis, POINT origin,
                                          int32_t across, const RECT& clip) {
  if (!pane || !block) return false;
  const int32_t at = TXAlong(axis, origin);
  // The clip's span in unzoomed units from the start of the block, used just to skip a block the
  // clip does not touch.
  const int32_t from = TXOutlineUnzoom(axis == 0 ? clip.top : clip.left, m_nZoom) - at;
  const int32_t to = TXOutlineUnzoom(axis == 0 ? clip.bottom : clip.right, m_nZoom) - at;
  const int32_t extent = axis == 0 ? block->GetHeight() : block->GetWidth();
  if (to < 0 || from > extent) return false;
  const int32_t shift = TXOutlineZoom(at, m_nZoom);
  // The block's own outline at its place, the root view at (0, 0) meanwhile.
  TXOriginShift place(pane, TXOutlinePoint(axis, shift, across));
  TXItemView* rootView = m_pRootView.get();
  const POINT rootAt = rootView ? POINT{rootView->GetX(), rootView->GetY()} : POINT{0, 0};
  // The root view's position has to be put back on every path after this, so no return may come
  // between here and the second SetPosition. Note that SetPosition takes y before x.
  if (rootView) rootView->SetPosition(0, 0);
  // Here the clip stays zoomed and is only moved by the zoomed shift. At zoom 50 with the block at
  // 400, a clip starting at 1000 gives a0 = 1000 - 200 = 800, while from above is 2000 - 400 =
  // 1600.
  const int32_t a0 = (axis == 0 ? clip.top : clip.left) - shift, a1 = (axis == 0 ? clip.bottom : clip.right) - shift;
  const TXSuccess r = block->DrawOutlineBar(pane, TXOutlineRect(axis, a0, a1, -10000, 10000), axis, m_nZoom);
  if (rootView) rootView->SetPosition(rootAt.y, rootAt.x);
  place.Restore();
  return r.Succeeded();
}

// ---- Painting.

bool TXReportController::DrawOutlinePane(CGUIView* pane, const RECT& clip) {
  if (!m_pRootView || !pane) return false;
  // A pane in neither list is painted as a vertical one.
  const int horizontal = OnPaneDoubleClick(pane) == 1 ? 1 : 0;
  const int axis = AxisOf(horizontal);
  const int step = TXOutlineMetrics::For(pane, axis).band;
  // The pane content for a clip in the current pane frame.
  auto content = [&](const RECT& local) {
    (void)m_pRootView->DrawOutlineBar(pane, local, axis, m_nZoom);
    // The root view's outline is drawn first and the selected block's after it. The result speaks
    // for the block alone: it is false when no block is selected, even though the root's outline
    // was painted.
    PaneBlock block;
    if (!FindPaneBlock(axis, horizontal, &block)) return false;
    return DrawBlockOutline(pane, block.view, axis, block.origin, block.across * step, local);
  };
  if (IsContinuous()) {
    // In the continuous view the clip is already in strip coordinates, so the pane draws from a
    // zero origin, and its own origin is put back afterwards.
    const POINT saved = pane->GetOrigin();
    pane->SetOrigin(POINT{0, 0});
    const bool drawn = content(clip);
    pane->SetOrigin(saved);
    return drawn;
  }
  // Page by page along the pane's axis: each page's slice of the body
  // strip at the place of the page's body on the screen.
  const int32_t a0 = TXOutlineUnzoom(axis == 0 ? clip.top : clip.left, m_nZoom);
  const int32_t a1 = TXOutlineUnzoom(axis == 0 ? clip.bottom : clip.right, m_nZoom);
  // The range is open across the pane; the limits are quartered so that sums with them have room
  // before an int overflows.
  const RECT range = TXOutlineRect(axis, a0, a1, INT_MIN / 4, INT_MAX / 4);
  // The last indexes start below the first ones, so the loops do nothing if no cell is found.
  int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  m_pPageGrid->GetCellRange(range, &firstColumn, &firstRow, &lastColumn, &lastRow);
  // Down the rows of one column for a vertical pane (every column repeats
  // the same rows); across the columns of each row for a horizontal one.
  if (!horizontal) lastColumn = firstColumn;
  bool drawn = false;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      RECT body{0, 0, 0, 0};
      if (!m_pPageGrid->GetBodyRect(row, column, &body)) continue;
      POINT gap{0, 0};
      m_pPageGrid->GetGapOffset(row, column, &gap);
      // Where the page's body begins on the screen, in unzoomed units, the gap before the page
      // included.
      const int32_t start = (axis == 0 ? body.top + gap.y : body.left + gap.x);
      const int32_t length = axis == 0 ? body.bottom - body.top : body.right - body.left;
      const int index = axis == 0 ? row : column;
      RECT part = TXOutlineRect(axis, TXOutlineZoom(start, m_nZoom), TXOutlineZoom(start + length, m_nZoom),
                                TXAcross(axis, POINT{clip.left, clip.top}), TXAcross(axis, POINT{clip.right, clip.bottom}));
      part = TXIntersect(part, clip);
      // Empty slices are left out before Save, which keeps Save and Restore paired.
      if (part.right <= part.left || part.bottom <= part.top) continue;
      pane->Save();
      (void)pane->IntersectClip(part);
      // Page number index shows the strip from index * length on, and the shift brings that point
      // to start. With length 5000, page 1 starting at 5400 is shifted by 400, so strip position
      // 5000 lands on 5400. MapPanePoint undoes the same formula; the two must change together.
      TXOriginShift shift(pane, TXOutlinePoint(axis, TXOutlineZoom(start - index * length, m_nZoom), 0));
      RECT local = part;
      // The clip has to follow the moved origin, or content would draw a different stretch of the
      // strip than the page shows.
      shift.UnshiftRect(&local);
      if (content(local)) drawn = true;
      // Undone in reverse order: the shift went on after Save, so it comes off before Restore.
      shift.Restore();
      (void)pane->Restore();
    }
    // Further rows would repeat the same columns, so the first row that drew the block's outline
    // is enough.
    if (horizontal && drawn) break;
  }
  return drawn;
}

// ---- Input.

bool TXReportController::MapPanePoint(int axis, POINT point, POINT* mapped) const {
  *mapped = point;
  // The continuous view has no gaps or margins to take out, so the point stands as it is.
  if (IsContinuous()) return true;
  const int32_t a = TXOutlineUnzoom(TXAlong(axis, point), m_nZoom);
  int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  m_pPageGrid->GetCellRange(TXOutlineRect(axis, a, a + 1, 0, 1), &firstColumn, &firstRow, &lastColumn, &lastRow);
  // No page lies at this place; PaneEvent then drops the event.
  if (lastColumn < firstColumn || lastRow < firstRow) return false;
  RECT body{0, 0, 0, 0};
  if (!m_pPageGrid->GetBodyRect(firstRow, firstColumn, &body)) return false;
  POINT gap{0, 0};
  m_pPageGrid->GetGapOffset(firstRow, firstColumn, &gap);
  const int32_t start = axis == 0 ? body.top + gap.y : body.left + gap.x;
  const int32_t length = axis == 0 ? body.bottom - body.top : body.right - body.left;
  const int index = axis == 0 ? firstRow : firstColumn;
  // From the screen back to the strip: on page 0 whose body starts at 200, a press at 650 gives
  // 450. The value is not clamped to the body, so a point at 100 gives -100.
  const int32_t strip = a - start + index * length;
  *mapped = TXOutlinePoint(axis, TXOutlineZoom(strip, m_nZoom), TXAcross(axis, point));
  return true;
}

// The common path of press (0), drag (1) and release (2). It returns 0 when nothing takes the
// event, otherwise what the chosen view returns.
int TXReportController::PaneEvent(CGUIView* pane, POINT point, POINT start, POINT previous, int event) {
  const int list = OnPaneDoubleClick(pane);
  if (list < 0 || !m_pRootView) return 0;
  const int horizontal = list;
  const int axis = AxisOf(horizontal);
  POINT p{0, 0}, s{0, 0}, q{0, 0};
  // Only a drag has a previous point and a press has no earlier start, so the current point stands
  // in for them. If one of the points cannot be mapped, the whole event is dropped.
  if (!MapPanePoint(axis, point, &p) || !MapPanePoint(axis, event == 0 ? point : start, &s) ||
      !MapPanePoint(axis, event == 1 ? previous : point, &q))
    return 0;
  const int step = TXOutlineMetrics::For(pane, axis).band;
  // The column comes from where the press began, so a gesture stays with its level while the
  // pointer wanders. With a step of 165, x = 742 is column 4. A zero step gives column 0 instead
  // of a division by zero.
  const int c = step > 0 ? TXAcross(axis, s) / step : 0;
  int16_t R = 0, I = 0, B = 0, R1 = 0, I1 = 0, B1 = 0;
  GetOutlineLevels(&R, &I, &B, &R1, &I1, &B1);
  if (axis == 1) R = R1, I = I1;
  // Sections end one column later across the top than down the side.
  const bool section = horizontal ? c <= R : c < R;
  // The item columns lie between the sections and the block. With R = 3 and I = 2 they are 3 and 4
  // down the side, but 4 and 5 across the top.
  const bool item = horizontal ? (c > R && c <= R + I) : (c >= R && c < R + I);
  if (item) return 0;
  auto run = [&](TXElementView* view, POINT at, POINT from, POINT before, int level) {
    switch (event) {
      case 0: return view->OutlineBarPress(axis, m_nZoom, pane, at, level);
      case 1: return view->OutlineBarDrag(axis, m_nZoom, pane, from, before, at, level);
      default: return view->OutlineBarRelease(axis, m_nZoom, pane, from, at, level);
    }
  };
  if (section) return run(m_pRootView.get(), p, s, q, c);
  PaneBlock block;
  // The start point is tested, not the current one, so a drag or release that has left the block
  // still reaches it.
  if (!FindPaneBlock(axis, horizontal, &block) || !IsInOutlineRange(block.view, axis, block.origin, s)) return 0;
  // The same displacement as in DrawBlockOutline: zoomed along the pane, whole level steps across.
  // All three points are moved back by it, and the pane's origin forward, so the block's view
  // meets its buttons where they were painted. The shift has to last until run returns.
  const POINT by = TXOutlinePoint(axis, TXOutlineZoom(TXAlong(axis, block.origin), m_nZoom), block.across * step);
  auto moved = [&](POINT x) { return POINT{x.x - by.x, x.y - by.y}; };
  TXOriginShift place(pane, by);
  // Down the side the first block column is level 0; across the top, where sections end one column
  // later, it is level 1.
  return run(block.view, moved(p), moved(s), moved(q), c - R - I);
}

int TXReportController::OnPaneButtonDown(CGUIView* pane, POINT point) { return PaneEvent(pane, point, point, point, 0); }

int TXReportController::OnPaneDrag(CGUIView* pane, POINT point, POINT start, POINT previous) {
  return PaneEvent(pane, point, start, previous, 1);
}

int TXReportController::OnPaneButtonUp(CGUIView* pane, POINT point, POINT start) {
  return PaneEvent(pane, point, start, point, 2);
}

// ---- Level buttons.

TXSuccess TXReportController::OnOutlineButton(int levelIndex, int axis, int kind) {
  if (!m_pReport) return TXSuccess::Failure();
  // From here each path must reach EndUserAction below, so a failed step only leaves changed false
  // instead of returning.
  m_pReport->RunUserAction(kActionOutlineButton);
  bool changed = false;
  TXReportFmt* root = m_pReport->GetFormatRoot();
  if (kind == 1) {
    TXReportBlockFmt* block = CurrentBlock(m_pSelection.get(), root);
    TXBreakDescrList* list = nullptr;
    // The column axis has breaks to offer only in a crosstab-like block; elsewhere the list stays
    // null and nothing changes.
    if (block && (axis == 0 || block->IsCrosstabLike())) list = block->GetBreakList(axis);
    TXBreakDescriptor* brk = list && levelIndex >= 0 && levelIndex < list->GetSize() ? list->GetAt(levelIndex) : nullptr;
    if (brk) {
      // All edits go to a clone, so a cancelled dialog leaves the break as it was and the clone is
      // freed with its pointer.
      std::unique_ptr<TXBreakDescriptor> copy(brk->Clone());
      int level = levelIndex;
      bool apply = false;
      if (copy && m_nDisplayMode == 2) {
        TXDialog20522 dialog(m_hWindow, axis == 0 ? 1 : 0, copy.get(), block);  // its flag: 1 the rows
        dialog.SetReport(m_pReport);
        dialog.SetValue(levelIndex);
        const int last = list->GetSize() - 1;
        // The first break keeps place 0 and the others can move among 1 to last only, so none gets
        // ahead of it. With two breaks, level 1 has the range 1 to 1.
        if (levelIndex == 0) dialog.SetRange(0, 0);
        else dialog.SetRange(1, last);
        if (dialog.DoModal() == 1) {
          apply = true;
          level = dialog.GetValue();
        }
      } else if (copy && (brk->m_nFlags & (TXBreakDescriptor::kHeaderBand | TXBreakDescriptor::kFooterBand))) {
        copy->m_nFlags ^= kBreakFolded;
        apply = true;
      }
      // The break is replaced rather than edited in place. RemoveAt comes first so that level
      // counts in the list without it, and brk is not used after that. The clone is released only
      // once Add has succeeded, since the list then holds it.
      if (apply) {
        // The copy takes the break's place (its list numbers it), at the
        // new level when the dialog moved it.
        if (list->RemoveAt(levelIndex).Succeeded() && list->Add(level, copy.get()).Succeeded()) {
          (void)copy.release();
          // The sections follow the break list, so they are matched after the list is changed and
          // before the change is propagated.
          block->SyncSectionsWithBreaks();
          // A move to another level changes the content as well, while a fold needs the layout
          // option level alone.
          if (level != levelIndex) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
          TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelLayoutOption);
          changed = true;
        }
      }
    }
  } else if (m_nDisplayMode != 2 && m_pRootView && root) {
    // A level outside the sections finds none and changes nothing. The flag belongs to the section
    // of the format, so one button folds or unfolds all its runs, such as each region at level 1.
    if (TXSectionFmt* section = TXSectionFmt::GetNth(axis == 0 ? root->GetRowHead() : root->GetColumnHead(), levelIndex)) {
      section->SetCollapsedFlag((section->GetFlags() & TXSectionFmt::kCollapsedBit) ? 0 : 1);
      TXBlockFmt::PropagateChangeLevel(root, TXBlockFmt::kLevelLayoutOption);
      changed = true;
    }
  }
  // The argument tells whether anything changed; an action that changed nothing adds no undo step.
  m_pReport->EndUserAction(changed ? 1 : 0);
  return TXSuccess::From(changed);
}

// ---- Scroll tip.

namespace {

// Gives the text of the node's first value, or an empty text for a null node or one without a
// value, so callers can pass a lookup's result straight in.
TXString ValueText(const TXOutlineNode* node) {
  TXTypedValue value;
  uint32_t variable = 0;
  if (!node || node->GetItemValue(0, &variable, &value).Failed()) return TXString();
  return value.GetText();
}

}  // namespace

bool TXReportController::GetScrollTipText(TXString& text, int32_t position, int templateRequest) {
  TXOutlineNode* rows = m_pRootView ? m_pRootView->GetRowOutline() : nullptr;
  TXSpanList* bands = rows ? rows->GetChildren() : nullptr;
  TXOutlineNode* first = bands && bands->GetCount() > 0 ? bands->GetAt(0) : nullptr;
  TXSectionFmt* section = first ? first->GetOwnerSection() : nullptr;
  // The tip is named after the first variable that the first band's section breaks on. A report
  // without such a section has no tip, and text is left untouched.
  if (!section || section->GetGenerators().GetSize() == 0) return false;
  TXVariableDictionnary* dictionary = m_pReport ? m_pReport->GetVariableDictionary() : nullptr;
  const TXVariableEntry* entry = dictionary ? dictionary->GetEntry(section->GetGenerators().GetAt(0)) : nullptr;
  if (!entry) return false;
  text = entry->m_name + ": ";
  if (templateRequest) {
    // In display mode 2 the template is the name and colon alone.
    if (m_nDisplayMode == 2) return true;
    size_t longest = 0;
    for (int i = 0; i < std::min(bands->GetCount(), kTipSample); ++i)
      longest = std::max(longest, ValueText(bands->GetAt(i)).str().size());
    // One X for each character of the longest sampled value: North and South make the template end
    // in XXXXX.
    text += TXString(std::string(longest, 'X'));
    return true;
  }
  int32_t at = TXOutlineUnzoom(position, m_nZoom);
  if (!IsContinuous()) {
    int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
    // A one-unit probe in the first column is enough, because the tip follows the rows only.
    m_pPageGrid->GetCellRange(RECT{0, at, 1, at + 1}, &firstColumn, &firstRow, &lastColumn, &lastRow);
    RECT page{0, 0, 0, 0}, body{0, 0, 0, 0};
    if (lastRow >= firstRow && m_pPageGrid->GetPageBounds(firstRow, 0, &page) &&
        m_pPageGrid->GetBodyRect(firstRow, 0, &body)) {
      const int32_t above = body.top - page.top, below = page.bottom - body.bottom;
      // Takes out what lies between the bodies: the gap and top margin of this page and of those
      // before it, and the bottom margins of the earlier ones. On row 1 with 300 above and 500
      // below, that is 2 * (300 + kGap) + 500.
      at -= (firstRow + 1) * (above + TXPageGrid::kGap) + firstRow * below;
    }
  }
  // A position outside the bands, such as in the report's title, leaves just the name and colon.
  text += ValueText(FindOutlineNode(rows, at, 1));
  return true;
}

void TXReportController::OnCurrentItemChanged(int objectChanged) {
  // Writing the view's word back unchanged makes its window count the
  // levels again.
  if (TXDocEngineInterface* engine = m_pReport ? m_pReport->GetDocEngine() : nullptr)
    (void)engine->SetViewMode(this, engine->GetViewMode(this));  // no view shows the controller: nothing to size
  // Horizontal panes are repainted each time because FindPaneBlock ties their block to the current
  // hit; the vertical ones follow the first selection entry, so they wait for a change of object.
  for (CGUIView* pane : m_horizontalPanes) pane->Invalidate(nullptr);
  if (objectChanged)
    for (CGUIView* pane : m_verticalPanes) pane->Invalidate(nullptr);
}
