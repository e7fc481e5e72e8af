/*
 * Turns a mouse drag into temporary feedback on a surface and, at release, one change to the
 * report or its selection. The base tracker keeps three points: the press in m_start, the place
 * where feedback is now drawn in m_last, and the release in m_end. Begin draws, TrackMove erases
 * at m_last and draws at the new point, TrackTo erases and stores m_end, and Apply then works from
 * those results, so the calls must come in that order. The size and margin trackers wrap their
 * change in a user action of the report, while the band and line trackers feed cells one by one
 * through the selection's pressed hit. The autoscroll timer re-enters TrackMove through one
 * process-wide pointer.
 */
#include "layoutcore/interact/drag_tracker.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "layoutcore/charts/sub_view.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/area_item_list.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/cell_visitors.h"
#include "layoutcore/render/element_view.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/input_state.h"
#include "win32/timer.h"
#include "win32/window.h"

namespace {

// The process's one tracker whose autoscroll timer runs (GUI thread only).
TXDragTracker* g_autoScrollTracker = nullptr;

// Scrolls the surface by the distance: its scroll position and the
// visible rectangle move together, within the scrollable size when the
// surface has one.
void ScrollSurface(CGUIView* surface, int dx, int dy) {
  const POINT from = surface->GetScrollPosition();
  POINT to{from.x + dx, from.y + dy};
  const SIZE total = surface->GetScrollSize();
  const RECT visible = surface->GetVisibleRect();
  // The furthest position is the total less the visible width: with a total of 1000 and 400
  // visible, a step from 550 by 100 stops at 600. The inner max keeps the upper bound from going
  // below 0 when the view is larger than its content, which std::clamp requires.
  if (total.cx > 0) to.x = std::clamp<LONG>(to.x, 0, std::max<LONG>(0, total.cx - (visible.right - visible.left)));
  if (total.cy > 0) to.y = std::clamp<LONG>(to.y, 0, std::max<LONG>(0, total.cy - (visible.bottom - visible.top)));
  // Also covers a surface without a scrollable size, where the clamps above were skipped: it has
  // no far limit but still cannot go below 0.
  to.x = std::max<LONG>(to.x, 0);
  to.y = std::max<LONG>(to.y, 0);
  // The visible rectangle moves by the distance really scrolled, not the one asked for, so it
  // stays in step with the position at an edge. No movement at all returns early and spares the
  // repaint.
  const int mx = to.x - from.x, my = to.y - from.y;
  if (mx == 0 && my == 0) return;
  surface->ScrollTo(to);
  surface->SetVisibleRect(RECT{visible.left + mx, visible.top + my, visible.right + mx, visible.bottom + my});
  surface->Update();
}

_TXReport* ReportOf(const TXSelectionController* selection) { return selection ? selection->GetReport() : nullptr; }

// The block that sizes the object: the cell's own, the report's root for
// a block item.
TXReportBlockFmt* SizingBlock(TXSelectionController* selection, TXSectionCapItemFmt* item) {
  // Callers pass the unchecked result of a dynamic_cast, so null is an expected input here and
  // gives a null block.
  if (!item) return nullptr;
  if (item->m_nKind != TXSectionCapItemFmt::kBlockItem)
    if (TXReportBlockFmt* owner = item->GetOwnerFormat()) return owner;
  // Reached by block items and also by cells without an owner format, so both fall back to the
  // root of the report.
  _TXReport* report = ReportOf(selection);
  return report ? report->GetFormatRoot() : nullptr;
}

bool IsGridBlock(const TXReportBlockFmt* block) {
  return block && (block->GetBlockKind() == TXBlockFmt::kTable || block->GetBlockKind() == TXBlockFmt::kCrosstab);
}

// The element view the hit's changes are made for (the current item's, or
// the controller's root item view).
TXElementView* CurrentView(const TXSelectionController* selection, const TXCellPosition& hit) {
  if (auto* view = dynamic_cast<TXElementView*>(hit.GetCurrentItem())) return view;
  TXReportController* controller = selection ? selection->GetController() : nullptr;
  return controller ? controller->GetRootItemView() : nullptr;
}

}  // namespace

// ---- TXDragTracker.

TXDragTracker::TXDragTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit)
    : m_pSelection(selection), m_pSurface(surface), m_limit(limit) {}

// Stopping the timer also clears the process-wide pointer, so a timer message that arrives later
// does not reach a destroyed tracker.
TXDragTracker::~TXDragTracker() { StopTimer(); }

TXDragTracker* TXDragTracker::GetAutoScrollTracker() { return g_autoScrollTracker; }

// Fills only what is still null, so values given to the constructor win. It has to run before
// Begin: feedback skipped there for want of a surface would otherwise be drawn, not erased, by the
// first TrackMove.
void TXDragTracker::Attach(TXSelectionController* selection, CGUIView* surface) {
  if (!m_pSelection) m_pSelection = selection;
  if (!m_pSurface) m_pSurface = surface;
}

// Never below 1, because the result serves as a line thickness and as a divisor in
// TXResizeTracker::Apply.
int TXDragTracker::PixelX() const { return m_pSurface ? std::max(1, m_pSurface->PixelsX(1)) : 1; }
int TXDragTracker::PixelY() const { return m_pSurface ? std::max(1, m_pSurface->PixelsY(1)) : 1; }

bool TXDragTracker::Begin(POINT point, const TXKeyState& keys) {
  m_keys = keys;
  // All three points start equal, so the first erase in TrackMove hits exactly the feedback drawn
  // here, and a release without movement gives a drag of size zero.
  m_start = m_last = m_end = point;
  DrawFeedback(point);
  return true;
}

void TXDragTracker::TrackMove(POINT point, const TXKeyState&) {
  POINT clamped = point;
  if (WantsClamp()) (void)Clamp(clamped);
  // The erase must come before any scrolling. Inverted feedback disappears only when it is drawn
  // again over the same pixels with the same clipping, and ScrollSurface changes both.
  DrawFeedback(m_last);  // inverted: erases
  if (m_bAutoScroll && m_pSurface) {
    const RECT visible = m_pSurface->GetVisibleRect();
    // Tests the raw point, since a clamped one might never leave the visible rectangle. The result
    // is -1, 0 or 1 per axis and multiplies the scroll step, so a mouse beyond a corner scrolls
    // both ways.
    const int h = point.x < visible.left ? -1 : point.x > visible.right ? 1 : 0;
    const int v = point.y < visible.top ? -1 : point.y > visible.bottom ? 1 : 0;
    if (h || v) {
      const SIZE steps = m_pSurface->GetScrollSteps();
      ScrollSurface(m_pSurface, h * steps.cx, v * steps.cy);
      StartTimer();
    } else {
      // Back inside the visible rectangle, mouse moves alone drive the drag again.
      StopTimer();
    }
  }
  DrawFeedback(clamped);
  m_last = clamped;
}

void TXDragTracker::TrackTo(POINT point, const TXKeyState&) {
  if (WantsClamp()) (void)Clamp(point);
  // Erases at m_last, where the feedback still stands, and not at the release point. Nothing is
  // drawn afterwards, so Apply starts from a clean surface.
  DrawFeedback(m_last);
  m_end = point;
  StopTimer();
}

bool TXDragTracker::Clamp(POINT& point) const {
  const POINT before = point;
  // The limit edges themselves are allowed positions: with a limit of 0 to 500, 500 stays and 501
  // becomes 500.
  if (point.x < m_limit.left) point.x = m_limit.left;
  else if (point.x > m_limit.right) point.x = m_limit.right;
  if (point.y > m_limit.bottom) point.y = m_limit.bottom;
  else if (point.y < m_limit.top) point.y = m_limit.top;
  return point.x != before.x || point.y != before.y;
}

void TXDragTracker::NormalizeRect(RECT& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

// Restores the direction that GetDragRect loses by ordering its edges. A drag from (100, 50) to
// (60, 90) has the rectangle size 40 by 40, which becomes -40 by 40. It reads m_end, so it is
// meaningful only after TrackTo.
SIZE TXDragTracker::DirectSize(SIZE size) const {
  if (m_end.x < m_start.x) size.cx = -size.cx;
  if (m_end.y < m_start.y) size.cy = -size.cy;
  return size;
}

RECT TXDragTracker::GetDragRect() const {
  RECT r{m_start.x, m_start.y, m_end.x, m_end.y};
  NormalizeRect(r);
  return r;
}

void TXDragTracker::DrawFocusFrame(const RECT& rect) {
  // An empty frame draws nothing, so drawing it twice stays balanced.
  if (!m_pSurface || rect.right <= rect.left || rect.bottom <= rect.top) return;
  if (!m_pSurface->BeginDrawing()) return;
  // The raster mode belongs to the shared surface, so the previous one is put back before drawing
  // ends.
  const int previous = m_pSurface->SetRasterMode(2);
  m_pSurface->DrawFocusRect(rect);
  m_pSurface->SetRasterMode(previous);
  m_pSurface->EndDrawing();
}

void TXDragTracker::StartTimer() {
  // TrackMove calls this on each move outside the visible rectangle; a running timer is left alone
  // so that its period is not restarted.
  if (m_bTimerRunning) return;
  HWND window = m_pSurface ? m_pSurface->GetWindow() : nullptr;
  // Without a timer the drag goes on only while the mouse moves.
  if (!window || !SetTimer(window, kAutoScrollTimer, kAutoScrollPeriod, &TXDragTracker::OnTimer)) {
    // TrackMove now skips its whole scroll step, so no further scroll or SetTimer is tried unless
    // SetAutoScroll turns it on again.
    m_bAutoScroll = false;
    return;
  }
  if (g_autoScrollTracker && g_autoScrollTracker != this) g_autoScrollTracker->StopTimer();
  // Kept because KillTimer needs the same window the timer was set on, whatever the surface
  // reports later.
  m_hTimerWindow = window;
  m_bTimerRunning = true;
  g_autoScrollTracker = this;
}

// May be called at any time and more than once: without a running timer it does nothing. The
// pointer is cleared only if it still names this tracker, so another tracker's entry survives.
void TXDragTracker::StopTimer() {
  if (!m_bTimerRunning) return;
  (void)KillTimer(m_hTimerWindow, kAutoScrollTimer);
  m_bTimerRunning = false;
  m_hTimerWindow = nullptr;
  if (g_autoScrollTracker == this) g_autoScrollTracker = nullptr;
}

void TXDragTracker::OnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  // A timer callback gets no object, so the tracker is found through the process-wide pointer;
  // null means the drag ended before this message was delivered.
  TXDragTracker* tracker = g_autoScrollTracker;
  if (id != kAutoScrollTimer || !tracker || !tracker->m_pSurface) return;
  CGUIView* surface = tracker->m_pSurface;
  POINT p{0, 0};
  if (!GetCursorPos(&p) || !ScreenToClient(window, &p)) return;
  // A resting mouse keeps its client position, but the visible rectangle has moved since the last
  // tick, so the converted point advances and the drag goes on. The empty key state does no harm,
  // as TrackMove ignores it and m_keys keeps the keys from Begin.
  tracker->TrackMove(TXClientPixelsToReport(surface, p), TXKeyState());
}

POINT TXClientPixelsToReport(const CGUIView* surface, POINT p) {
  if (!surface) return p;
  const RECT visible = surface->GetVisibleRect();
  if (surface->IsTwips()) {
    // The product is computed in 64 bits because 20000 * 144000 already exceeds a 32-bit int. At
    // resolution 96 and zoom 100, pixel 10 becomes 10 * 144000 / 9600 = 150. The lower bounds of 1
    // prevent a division by zero.
    const int64_t zoom = std::max(1, surface->GetZoom());
    const int64_t dx = std::max(1, surface->GetResolutionX()), dy = std::max(1, surface->GetResolutionY());
    p.x = static_cast<LONG>(int64_t{p.x} * 144000 / (dx * zoom));
    p.y = static_cast<LONG>(int64_t{p.y} * 144000 / (dy * zoom));
  }
  return POINT{visible.left + p.x, visible.top + p.y};
}

// ---- Position and cell-edge trackers.

TXPositionTracker::TXPositionTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                                     const TXCellPosition& hit)
    : TXDragTracker(selection, surface, limit), m_hit(hit) {}

TXCellEdgeTracker::TXCellEdgeTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                                     const TXCellPosition& hit)
    : TXPositionTracker(selection, surface, limit, hit), m_pCell(hit.GetLastLevelModel()) {}

// A drag from a handle measures the selected entry that matches the hit; when the selection has
// none, the rectangle of the hit itself is used.
RECT TXCellEdgeTracker::GetCellRect() const {
  if (m_bFromHandle && GetSelection())
    if (const TXCellPosition* entry = GetSelection()->FindEntryForHit(m_hit)) return entry->GetCellRectOnPage();
  return m_hit.GetCellRectOnPage();
}

bool TXCellEdgeTracker::Begin(POINT point, const TXKeyState& keys) {
  if (m_bFromHandle) {
    // Handle 0 moves the leading edge on both axes, while 3, 5 and 7 move the trailing edge on
    // both. SetHandle must therefore be called before Begin.
    m_bLeadingX = m_nHandle == 0 || m_nHandle == 1 || m_nHandle == 4;
    m_bLeadingY = m_nHandle == 0 || m_nHandle == 2 || m_nHandle == 6;
  } else {
    const RECT cell = GetCellRect();
    // The half in which the press falls decides: in a cell from 100 to 300, a press at 190 moves
    // the left edge, and one at 200 or beyond moves the right edge.
    m_bLeadingX = point.x < (cell.left + cell.right) / 2;
    m_bLeadingY = point.y < (cell.top + cell.bottom) / 2;
  }
  // Comes last because the base draws the first feedback at once, and the corner frame already
  // depends on the leading flags.
  return TXPositionTracker::Begin(point, keys);
}

int TXCellEdgeTracker::ResizeObject(TXSelectionController* selection, TXFirst* object, int32_t change, int axis,
                                    bool leading) {
  auto* item = dynamic_cast<TXSectionCapItemFmt*>(object);
  // An object of another type gives a null item, hence no block and the result 0.
  TXReportBlockFmt* block = SizingBlock(selection, item);
  if (!block) return 0;
  return leading ? block->MoveCellEdge(selection, item, change, axis) : block->ResizeCell(selection, item, change, axis);
}

// ---- One axis.

TXResizeTracker::TXResizeTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                                 const TXCellPosition& hit, int code)
    : TXCellEdgeTracker(selection, surface, limit, hit), m_nCode(code) {}

void TXResizeTracker::DrawFeedback(POINT point) { DrawEdgeLine(point, false); }

void TXResizeTracker::DrawEdgeLine(POINT point, bool clampToLimit) {
  CGUIView* surface = GetSurface();
  if (!surface) return;
  const RECT& limit = GetLimit();
  const POINT o = GetOffset();
  // One device pixel thick and as long as the limit. The offset, added next, is the distance from
  // the press to the real edge, so the line starts on the edge and not under the mouse.
  RECT line = m_nCode == kWidth ? RECT{point.x, limit.top, point.x + PixelX(), limit.bottom}
                                : RECT{limit.left, point.y, limit.right, point.y + PixelY()};
  line = RECT{line.left + o.x, line.top + o.y, line.right + o.x, line.bottom + o.y};
  if (clampToLimit) line = TXIntersect(line, limit);
  line = TXIntersect(line, surface->GetVisibleRect());
  // Inverting the same line twice restores the pixels, so this one path both draws and erases.
  if (TXIsEmpty(line) || !surface->BeginDrawing()) return;
  const int previous = surface->SetRasterMode(4);
  surface->InvertRect(line);
  surface->SetRasterMode(previous);
  surface->EndDrawing();
}

int TXResizeTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  _TXReport* report = ReportOf(selection);
  if (!report) return 0;
  // From here on the function must run through to EndUserAction, which is why the loop below
  // leaves with break and not with return.
  report->RunUserAction(kResizeAction);
  TXElementView* view = CurrentView(selection, m_hit);
  std::unique_ptr<TXAreaItemList> node(view ? view->GetStructureNode() : nullptr);
  const int axis = m_nCode == kWidth ? 1 : 0;
  const RECT drag = GetDragRect();
  const SIZE size = DirectSize(SIZE{drag.right - drag.left, drag.bottom - drag.top});
  // Signed: positive to the right or down, negative to the left or up.
  const int32_t change = axis == 1 ? size.cx : size.cy;
  auto* pressed = dynamic_cast<TXSectionCapItemFmt*>(m_pCell);
  int result = 0;
  if (node && pressed) {
    std::vector<TXFirst*> list;
    selection->CollectSelectedObjects(list);
    auto* first = list.empty() ? nullptr : dynamic_cast<TXSectionCapItemFmt*>(list.front());
    // The whole selection is resized only if its first object has the same kind as the pressed
    // one. With no selection, or another kind in front, the pressed object is resized alone.
    if (!first || first->m_nKind != pressed->m_nKind) list.assign(1, pressed);
    bool leading = axis == 1 ? m_bLeadingX : m_bLeadingY;
    TXSectionCapItemFmt* c = pressed;
    while (c) {
      TXReportBlockFmt* block = SizingBlock(selection, c);
      if (leading && IsGridBlock(block) && c->m_nKind != TXSectionCapItemFmt::kBlockItem) {
        // The leading edge of a grid cell is the trailing edge of the cell
        // before it (in its line, or its column for a height).
        TXSectionCapItemFmt* previous = nullptr;
        // A drag of +30 on the left edge of a cell thus becomes +30 on the width of the cell
        // before it.
        int crossed = 0;
        const TXSuccess found = axis == 1 ? block->GetPreviousCellInLine(c, previous, crossed)
                                          : block->GetPreviousCell(c, previous, crossed);
        // The first cell has no neighbour before it, so there is no edge to move and the loop
        // ends.
        if (found.Failed() || !previous) break;
        c = previous;
        // The step back must happen only once; later passes treat their cell's trailing edge.
        leading = false;
      }
      int32_t delta = change;
      if (GetSurface() && GetSurface()->IsTwips()) {
        const int pixel = axis == 1 ? PixelX() : PixelY();
        const int32_t r = (axis == 1 ? c->m_nWidth : c->m_nHeight) % pixel;
        delta = change >= 1 ? change + r : change - r;
      }
      if (delta != 0) result = ResizeObject(selection, c, delta, axis, leading);
      if (axis == 0 && c->m_nKind != TXSectionCapItemFmt::kBlockItem && block) {
        // The other cells of the line change with it.
        TXCellPlace at;
        if (block->LocateCell(at, c).Succeeded())
          list.erase(std::remove_if(list.begin(), list.end(),
                                    [&](TXFirst* o) {
                                      // The cell c itself is kept, as the search below still has
                                      // to find it. Cells of other blocks stay too, because line
                                      // numbers are compared only within one block.
                                      auto* other = dynamic_cast<TXSectionCapItemFmt*>(o);
                                      TXCellPlace p;
                                      return other && other != c && other->GetOwnerFormat() == block &&
                                             block->LocateCell(p, other).Succeeded() && p.blockLine == at.blockLine;
                                    }),
                     list.end());
      }
      auto it = std::find(list.begin(), list.end(), static_cast<TXFirst*>(c));
      // A cell outside the list ends the loop after its own resize. This happens when the pressed
      // cell is not part of the selection, or when the neighbour swapped in above is not.
      if (it == list.end()) break;
      list.erase(it);
      c = list.empty() ? nullptr : dynamic_cast<TXSectionCapItemFmt*>(list.front());
    }
    if (result) (void)report->RefreshViews(0);  // a failed layout shows at the next paint
  }
  report->EndUserAction(result);
  return result;
}

// ---- Margins.

TXMarginTracker::TXMarginTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit, int margin)
    : TXResizeTracker(selection, surface, limit, TXCellPosition(), margin < 2 ? kHeight : kWidth),
      m_nMargin(margin) {}

int TXMarginTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  _TXReport* report = ReportOf(selection);
  TXReportController* controller = selection ? selection->GetController() : nullptr;
  TXPageGrid* grid = controller ? controller->GetPageGrid() : nullptr;
  TXReportPageFmt* page = grid ? grid->GetPageFormat() : nullptr;
  // Checked before the user action is opened, so this early return leaves nothing to close.
  if (!report || !page) return 0;
  report->RunUserAction(kResizeAction);
  const RECT drag = GetDragRect();
  const SIZE size = DirectSize(SIZE{drag.right - drag.left, drag.bottom - drag.top});
  int32_t change = m_nMargin < 2 ? size.cy : size.cx;
  if (m_nMargin == TXReportPageFmt::kBottom || m_nMargin == TXReportPageFmt::kRight) change = -change;
  if (change != 0) {
    page->SetMargin(m_nMargin, std::max<int32_t>(0, page->GetMargin(m_nMargin) + change));
    if (TXReportFmt* root = report->GetFormatRoot()) TXBlockFmt::PropagateChangeLevel(root, 4);
    (void)report->RefreshViews(0);
  }
  report->EndUserAction(change != 0 ? 1 : 0);
  return 1;
}

// Answers only in display mode 2 with separate pages. Both output pointers may be null, and they
// are written only on a hit.
int TXHitTestPageMargin(const TXSelectionController& selection, POINT point, RECT* limit, int32_t* offset) {
  TXReportController* controller = selection.GetController();
  TXPageGrid* grid = controller ? controller->GetPageGrid() : nullptr;
  TXReportPageFmt* page = grid ? grid->GetPageFormat() : nullptr;
  if (!page || controller->GetDisplayMode() != 2 || grid->IsContinuous()) return -1;
  POINT at{0, 0};
  if (grid->PageAtPoint(point, &at) == 0) return -1;
  const int32_t w = page->GetPageWidth(), h = page->GetPageHeight();
  const int32_t top = page->GetMargin(TXReportPageFmt::kTop), bottom = page->GetMargin(TXReportPageFmt::kBottom);
  const int32_t left = page->GetMargin(TXReportPageFmt::kLeft), right = page->GetMargin(TXReportPageFmt::kRight);
  constexpr int32_t kBand = 40;
  // The index in this table is the returned code and later the margin number of TXMarginTracker,
  // so the order must not change. Each room reaches from the page edge to the opposite margin
  // line, which keeps two margins from crossing.
  const struct {
    bool horizontal;
    int32_t line, from, to;
    RECT room;
  } lines[4] = {{true, top, left, w - right, {left, 0, w - right, h - bottom}},
                {true, h - bottom, left, w - right, {left, top, w - right, h}},
                {false, left, top, h - bottom, {0, top, w - right, h - bottom}},
                {false, w - right, top, h - bottom, {left, top, w, h - bottom}}};
  // The page's origin in surface coordinates; it turns the room, which is relative to the page,
  // back into the coordinates of the drag points.
  const POINT pageOrigin{point.x - at.x, point.y - at.y};
  for (int code = 0; code < 4; ++code) {
    const auto& l = lines[code];
    const int32_t across = l.horizontal ? at.y : at.x, along = l.horizontal ? at.x : at.y;
    // Both ends of the band count. With a top margin of 1440, a point at 1420 lies 20 away, so it
    // hits and gives the offset 20. Where two lines meet at a corner the lower code wins.
    if (std::abs(across - l.line) > kBand || along < l.from || along > l.to) continue;
    if (limit)
      *limit = RECT{l.room.left + pageOrigin.x, l.room.top + pageOrigin.y, l.room.right + pageOrigin.x,
                    l.room.bottom + pageOrigin.y};
    if (offset) *offset = l.line - across;
    return code;
  }
  return -1;
}

// ---- Both axes.

void TXCornerResizeTracker::DrawFeedback(POINT point) {
  const RECT cell = GetCellRect();
  // The corner opposite the dragged one stays fixed: with both trailing edges moving, a cell from
  // (100, 50) and a mouse at (340, 120) give a frame between those two points. The frame is
  // ordered afterwards because the mouse may pass the fixed corner.
  RECT r{m_bLeadingX ? point.x : cell.left, m_bLeadingY ? point.y : cell.top, m_bLeadingX ? cell.right : point.x,
         m_bLeadingY ? cell.bottom : point.y};
  NormalizeRect(r);
  const POINT o = GetOffset();
  DrawFocusFrame(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
}

int TXCornerResizeTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  _TXReport* report = ReportOf(selection);
  TXReportController* controller = selection ? selection->GetController() : nullptr;
  if (!report || !controller) return 0;
  report->RunUserAction(kResizeAction);
  TXItemView* root = controller->GetRootItemView();
  std::unique_ptr<TXAreaItemList> node(root ? root->GetStructureNode() : nullptr);
  int result = 0;
  if (node) {
    SIZE overlap{0, 0};
    // The amounts come from the structure node's overlap with the drag rectangle, not from the
    // rectangle's own size; DirectSize then adds the direction.
    node->SumOverlap(GetDragRect(), &overlap);
    const SIZE change = DirectSize(overlap);
    // Without a width change the height does not change either.
    if (change.cx != 0) {
      result = ResizeObject(selection, m_pCell, change.cx, 1, m_bLeadingX);
      // Runs only after the width change succeeded, so a refused width also leaves the height as
      // it was.
      if (result && change.cy != 0) result = ResizeObject(selection, m_pCell, change.cy, 0, m_bLeadingY);
    }
    if (result) (void)report->RefreshViews(0);
  }
  report->EndUserAction(result);
  return result;
}

// ---- Bands.

void TXBandSelectTracker::DrawFeedback(POINT point) {
  m_last = point;
  // Uses the given point, because m_end stays at the press until TrackTo.
  RECT r{m_start.x, m_start.y, point.x, point.y};
  NormalizeRect(r);
  DrawFocusFrame(r);
}

namespace {

// The band in the coordinates of the hit's item: the page origin comes
// off in the visitor; a cell inside a page piece also loses the piece's
// place.
RECT BandInItem(const TXCellPosition& hit, RECT band) {
  if (hit.GetDepth() >= 2)
    if (const auto* piece = dynamic_cast<const TXSubView*>(hit.GetHitItem())) {
      // A piece at X 500 with an offset of 200 takes 300 off, so a band edge at 900 becomes 600
      // inside the item.
      const int dx = piece->GetX() - piece->GetOffset().x, dy = piece->GetY() - piece->GetOffset().y;
      band = RECT{band.left - dx, band.top - dy, band.right - dx, band.bottom - dy};
    }
  return band;
}

// The view whose cells a band lists: a cell of a nested block lists the
// block's cells, a top-level hit its current item's.
TXItemView* BandView(const TXSelectionController* selection, const TXCellPosition& hit) {
  if (auto* view = dynamic_cast<TXItemView*>(hit.GetCurrentItem())) return view;
  TXReportController* controller = selection ? selection->GetController() : nullptr;
  return controller ? controller->GetRootItemView() : nullptr;
}

}  // namespace

int TXBandSelectTracker::Apply() {
  const RECT band = GetDragRect();
  // Both sides must be short to count as a plain click; a band 300 wide and 5 high still selects.
  if (band.right - band.left < kMinimumBand && band.bottom - band.top < kMinimumBand) return 0;
  TXSelectionController* selection = GetSelection();
  TXItemView* view = BandView(selection, m_hit);
  if (!selection || !view) return 0;
  TXCellPosition start = m_hit;
  TXCellListVisitor cells(view, BandInItem(m_hit, band), &start);
  (void)cells.VisitRectangle();  // a band that meets nothing lists nothing
  const std::vector<const TXCellPosition*> found = cells.GetPositions();
  // Copies, since the loop overwrites the selection's pressed hit and key state, and both must be
  // as before once the band is done.
  const TXCellPosition savedPressed = selection->GetPressedHit();
  const TXKeyState savedKeys = selection->GetKeyState();
  selection->SetKeyState(m_keys);
  selection->ShowCurrentMarks();  // off
  const int selecting = selection->SetSelecting(1);
  // Ctrl adds to the existing selection. A band that meets no cell leaves the old selection in
  // place.
  if (!m_keys.IsCtrl() && !found.empty()) selection->Clear();
  const bool whole = view->GetParentView() == nullptr;
  int result = 1;
  for (const TXCellPosition* p : found) {
    // Copied so that marking it as a whole item does not alter the visitor's own entry.
    TXCellPosition hit = *p;
    if (whole && hit.GetDepth() < 2) hit.SetWholeItem(true);
    const bool selected = selection->IsSelected(hit.GetLastLevelModel());
    // Without Ctrl a cell that is already selected is passed over, for example one listed twice;
    // with Ctrl it still goes to SelectHit.
    if (selected && !m_keys.IsCtrl()) continue;
    selection->GetPressedHit() = hit;
    // A refused cell ends the loop but not the function: the saved state and the marks still have
    // to be put back below.
    if (!(result = selection->SelectHit())) break;
  }
  selection->GetPressedHit() = savedPressed;
  (void)selection->SetSelecting(selecting);
  selection->SetKeyState(savedKeys);
  selection->ShowCurrentMarks();  // on
  return result && !found.empty() ? 1 : 0;
}

// ---- Lines and columns.

TXLineSelectTracker::TXLineSelectTracker(TXSelectionController* selection, CGUIView* surface, const RECT& limit,
                                         const TXCellPosition& hit, int code)
    : TXPositionTracker(selection, surface, limit, hit), m_nCode(code) {}

TXLineSelectTracker::~TXLineSelectTracker() = default;

bool TXLineSelectTracker::Begin(POINT point, const TXKeyState& keys) {
  // With Shift the range starts at the previous press instead of this one, and the TrackMove below
  // extends it at once to the new point.
  if (!keys.IsShift() || !GetSelection()) return TXPositionTracker::Begin(point, keys);
  (void)TXPositionTracker::Begin(GetSelection()->GetLastPressPoint(), keys);
  TrackMove(point, keys);
  return true;
}

std::map<TXFirst*, TXCellPosition> TXLineSelectTracker::ListCells(POINT point) const {
  std::map<TXFirst*, TXCellPosition> out;
  TXItemView* view = BandView(GetSelection(), m_hit);
  if (!view) return out;
  RECT band{m_start.x, m_start.y, point.x, point.y};
  NormalizeRect(band);
  // Makes the band at least one unit wide and high, so a press without movement still meets the
  // cell under it.
  band.right += 1;
  band.bottom += 1;
  // Must come before the edges are opened below, or the piece's place would be taken off the open
  // value as well.
  band = BandInItem(m_hit, band);
  // Whole lines (13) or whole columns (12); the visitor takes the open
  // edge as it is, the page origin coming off the near edge only.
  const POINT origin = m_hit.GetPageOrigin();
  if (m_nCode == 13) {
    band.left = origin.x;
    band.right = TXCellVisitor::kOpen;
  } else {
    band.top = origin.y;
    band.bottom = TXCellVisitor::kOpen;
  }
  TXCellPosition start = m_hit;
  TXCellListVisitor cells(view, band, &start);
  (void)cells.VisitRectangle();
  // Keyed by model, so a cell shown on several data rows is listed once, with the first position
  // found.
  for (const TXCellPosition* p : cells.GetPositions())
    if (TXFirst* model = p->GetLastLevelModel()) out.emplace(model, *p);
  return out;
}

// Inverting is its own undo, so callers must pair the calls for a cell. The controller's views are
// all drawn, not just the tracker's surface.
void TXLineSelectTracker::InvertCells(const TXCellPosition& hit) {
  TXReportController* controller = GetSelection() ? GetSelection()->GetController() : nullptr;
  if (!controller) return;
  // Every place the cell is shown (a table's body cell on each data row).
  for (CGUIView* view : controller->GetViews()) {
    if (!view->BeginDrawing()) continue;
    const int previous = view->SetRasterMode(4);
    for (const TXMergedRectEntry& shown : hit.BuildRectList(view->GetVisibleRect())) view->InvertRect(shown.clipped);
    view->SetRasterMode(previous);
    view->EndDrawing();
  }
}

// Inverts only the difference between the old and new lists: going from A, B to B, C touches A and
// C and leaves B. Drawing twice at one point therefore changes nothing, unlike the other trackers,
// and m_cells has to match what is inverted on screen. Selected cells are left out on both sides.
void TXLineSelectTracker::DrawFeedback(POINT point) {
  m_last = point;
  std::map<TXFirst*, TXCellPosition> now = ListCells(point);
  TXSelectionController* selection = GetSelection();
  auto unselected = [&](TXFirst* model) { return !selection || !selection->IsSelected(model); };
  for (const auto& [model, hit] : now)
    if (!m_cells.count(model) && unselected(model)) InvertCells(hit);
  for (const auto& [model, hit] : m_cells)
    if (!now.count(model) && unselected(model)) InvertCells(hit);
  m_cells = std::move(now);
}

void TXLineSelectTracker::TrackTo(POINT point, const TXKeyState& keys) {
  // The base call goes first because it runs DrawFeedback at m_last, which relies on the listed
  // cells still being inverted. Only then is the inversion removed, while m_cells stays filled for
  // Apply.
  TXPositionTracker::TrackTo(point, keys);
  TXSelectionController* selection = GetSelection();
  for (const auto& [model, hit] : m_cells)
    if (!selection || !selection->IsSelected(model)) InvertCells(hit);
}

// The inversion is taken away when the drag ends, so the cells selected
// here show their own marks.
int TXLineSelectTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  if (!selection) return 0;
  // Ctrl and Shift both extend the selection; a plain drag replaces it.
  if (!m_keys.IsCtrl() && !m_keys.IsShift()) selection->Clear();
  const TXCellPosition savedPressed = selection->GetPressedHit();
  int result = 1;
  for (const auto& [model, hit] : m_cells) {
    if (selection->IsSelected(model)) continue;
    // SelectHit takes no argument and works on the pressed hit, so each cell is placed there in
    // turn and the real one is restored after the loop.
    selection->GetPressedHit() = hit;
    if (!(result = selection->SelectHit())) break;
  }
  selection->GetPressedHit() = savedPressed;
  return result;
}
