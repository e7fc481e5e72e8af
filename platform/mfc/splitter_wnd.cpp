/*
 * Keeps one or two rows and columns of view panes laid out in a child window, and turns mouse
 * presses on its bars and scroll strips into layout changes or scroll messages. The row and column
 * counts are the shared state: they decide which panes GetPane can find by child id, so the split
 * and delete code changes them in a fixed order around making and destroying windows. Sizes flow
 * from the ideal sizes through RecalcLayout into m_rowSize and m_colSize, which the painting and
 * hit-testing code then reads. Scrolling goes from a strip press through SendScroll to the
 * splitter's own WindowProc, which hands the message to the panes.
 */
#include "mfc/splitter_wnd.h"

#include "win32/scroll_info.h"

#include <algorithm>

#include "mfc/view.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/win_messages.h"
#include "win32/window.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {

// Sent to each pane a split has made, once the layout has given it its size. Create does not send
// it to the first pane.
constexpr UINT kInitialUpdate = 0x0364;

}  // namespace

// The view class, document and template are kept as plain pointers and used again whenever a split
// makes a pane, so they must outlive the splitter's use of them.
BOOL CSplitterWnd::Create(CWnd* parent, int maxRows, int maxCols, SIZE minPane, CCreateContext* context,
                          DWORD style, UINT id) {
  if (!parent || !context || !context->m_pNewViewClass) return FALSE;
  // Out-of-range limits are corrected rather than refused: 0 becomes 1 and 5 becomes 2.
  m_nMaxRows = std::clamp(maxRows, 1, 2);
  m_nMaxCols = std::clamp(maxCols, 1, 2);
  m_minPane = SIZE{std::max<LONG>(minPane.cx, 1), std::max<LONG>(minPane.cy, 1)};
  m_pViewClass = context->m_pNewViewClass;
  m_pDocument = context->m_pCurrentDoc;
  m_pTemplate = context->m_pNewDocTemplate;
  SetScrollStyle(style);
  RECT client{};
  parent->GetClientRect(&client);
  // The scroll bits are taken out because the splitter draws the strips itself and must not get
  // window scroll bars as well; SetScrollStyle has already stored them for PaneArea. The split bit
  // is not a window style.
  const DWORD windowStyle = (style & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT)) | WS_CHILD;
  if (!CreateEx(0, nullptr, "", windowStyle, client, parent, id)) return FALSE;
  // GetPane answers null beyond the counts, so they must be set before RecalcLayout can place the
  // first pane. A layout run while the window is being created still sees zero rows and moves
  // nothing.
  m_nRows = m_nCols = 1;
  if (!MakePane(0, 0)) {
    DestroyWindow();
    m_nRows = m_nCols = 0;
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

// Makes a view from the stored runtime class as a child with the pane's id. Its 1 x 1 rectangle is
// a placeholder, and the caller has to run RecalcLayout to give it a real place. Null means no
// pane was made.
CWnd* CSplitterWnd::MakePane(int row, int col) {
  CObject* o = m_pViewClass ? m_pViewClass->CreateObject() : nullptr;
  if (!o) return nullptr;
  // An object that is not a window cannot be cast to CWnd below; it has no window to delete it, so
  // it is deleted here.
  if (!o->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete o;
    return nullptr;
  }
  auto* view = static_cast<CWnd*>(o);
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = m_pDocument;
  context.m_pNewDocTemplate = m_pTemplate;
  // A failed creation has let the view go (PostNcDestroy).
  if (!view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context))
    return nullptr;
  return view;
}

// Panes are looked up by child id each time and no pointers are cached, so a pane that was
// destroyed or given another id needs no bookkeeping here.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// On FALSE, row and col are left untouched; either may be null if the caller does not need it.
BOOL CSplitterWnd::IsChildPane(const CWnd* wnd, int* row, int* col) const {
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c)
      if (wnd && GetPane(r, c) == wnd) {
        if (row) *row = r;
        if (col) *col = c;
        return TRUE;
      }
  return FALSE;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = row >= 0 && row < m_nRows ? m_rowSize[row] : 0;
  minimum = m_minPane.cy;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row == 0) m_idealRow = std::max(ideal, 0);
  if (minimum > 0) m_minPane.cy = minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
  current = col >= 0 && col < m_nCols ? m_colSize[col] : 0;
  minimum = m_minPane.cx;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  if (col == 0) m_idealCol = std::max(ideal, 0);
  if (minimum > 0) m_minPane.cx = minimum;
}

RECT CSplitterWnd::PaneArea() const {
  RECT area{};
  if (m_hWnd) GetClientRect(&area);
  if (m_nScrollStyle & WS_VSCROLL) area.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (m_nScrollStyle & WS_HSCROLL) area.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A client area narrower than the strip would give a negative width: 10 pixels less a 16 pixel
  // strip is -6, which becomes an empty area instead.
  area.right = std::max(area.right, area.left);
  area.bottom = std::max(area.bottom, area.top);
  return area;
}

BOOL CSplitterWnd::SplitRow(int cyBefore) { return SplitLine(true, cyBefore); }
BOOL CSplitterWnd::SplitColumn(int cxBefore) { return SplitLine(false, cxBefore); }
void CSplitterWnd::DeleteRow(int row) { DeleteLine(true, row); }
void CSplitterWnd::DeleteColumn(int col) { DeleteLine(false, col); }

// The pane at position `along` of line `line` (a row for rows, else a
// column).
CWnd* CSplitterWnd::PaneOf(bool rows, int line, int along) const {
  return rows ? GetPane(line, along) : GetPane(along, line);
}

// Shared by rows and columns: makes the second line with one pane for each line of the other axis,
// or undoes everything and returns FALSE.
BOOL CSplitterWnd::SplitLine(bool rows, int before) {
  const RECT area = PaneArea();
  // The bar's gap is taken off first. With 300 pixels, a gap of 6 and a minimum of 10, room is 294
  // and `before` may run from 10 to 284.
  const int room = (rows ? area.bottom - area.top : area.right - area.left) - kSplitterGap;
  const int minimum = rows ? m_minPane.cy : m_minPane.cx;
  int& count = rows ? m_nRows : m_nCols;
  const int others = rows ? m_nCols : m_nRows;
  if (count != 1 || (rows ? m_nMaxRows : m_nMaxCols) < 2 || before < minimum || room - before < minimum) return FALSE;
  count = 2;
  for (int i = 0; i < others; ++i)
    if (!(rows ? MakePane(1, i) : MakePane(i, 1))) {
      for (int made = 0; made < i; ++made)
        if (CWnd* w = PaneOf(rows, 1, made)) w->DestroyWindow();
      // Lowered only after the panes already made are destroyed; the earlier layout is then
      // restored.
      count = 1;
      RecalcLayout();
      return FALSE;
    }
  (rows ? m_idealRow : m_idealCol) = before;
  RecalcLayout();
  // The initial update comes after the layout, so a view that measures itself then sees its final
  // size and not the placeholder.
  for (int i = 0; i < others; ++i)
    if (CWnd* pane = PaneOf(rows, 1, i)) pane->SendMessage(kInitialUpdate);
  return TRUE;
}

void CSplitterWnd::DeleteLine(bool rows, int line) {
  int& count = rows ? m_nRows : m_nCols;
  const int others = rows ? m_nCols : m_nRows;
  if (count != 2 || line < 0 || line > 1) return;
  for (int i = 0; i < others; ++i)
    if (CWnd* pane = PaneOf(rows, line, i)) pane->DestroyWindow();
  // When the first line goes, the survivors take over its ids, as GetPane looks for a single line
  // under index 0. The old holders are destroyed by now, so no two panes share an id.
  if (line == 0)
    for (int i = 0; i < others; ++i) {
      const int from = rows ? IdFromRowCol(1, i) : IdFromRowCol(i, 1);
      if (HWND w = ::GetDlgItem(m_hWnd, from)) ::SetWindowLongPtr(w, GWLP_ID, rows ? IdFromRowCol(0, i) : IdFromRowCol(i, 0));
    }
  count = 1;
  (rows ? m_rowSize : m_colSize)[1] = 0;
  RecalcLayout();
}

// Works out both axes separately, then places the panes row by row. It changes the laid-out sizes
// but not the ideal ones, so a splitter that shrinks and grows again returns to the wanted split.
void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  const RECT area = PaneArea();
  // Two sizes along one axis: the first keeps its ideal size as long as the
  // second keeps its minimum.
  auto split = [](int total, int count, int ideal, int minimum, int sizes[2]) {
    if (count < 2) {
      sizes[0] = total, sizes[1] = 0;
      return;
    }
    const int room = std::max(total - kSplitterGap, 0);
    // With a total of 300 and a minimum of 10, room is 294: an ideal of 100 gives 100 and 194, an
    // ideal of 290 gives 284 and 10. If room is below the minimum, the first line gets 0 and the
    // second takes all of it.
    sizes[0] = std::clamp(ideal, 0, std::max(room - minimum, 0));
    sizes[1] = room - sizes[0];
  };
  split(area.right - area.left, m_nCols, m_idealCol, m_minPane.cx, m_colSize);
  split(area.bottom - area.top, m_nRows, m_idealRow, m_minPane.cy, m_rowSize);
  int y = area.top;
  for (int r = 0; r < m_nRows; ++r) {
    int x = area.left;
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(r, c)) pane->MoveWindow(RECT{x, y, x + m_colSize[c], y + m_rowSize[r]});
      x += m_colSize[c] + kSplitterGap;
    }
    y += m_rowSize[r] + kSplitterGap;
  }
}

RECT CSplitterWnd::BarRect(bool rows) const {
  const RECT area = PaneArea();
  if (rows ? m_nRows < 2 : m_nCols < 2) return RECT{};
  if (rows) return RECT{area.left, area.top + m_rowSize[0], area.right, area.top + m_rowSize[0] + kSplitterGap};
  return RECT{area.left + m_colSize[0], area.top, area.left + m_colSize[0] + kSplitterGap, area.bottom};
}

RECT CSplitterWnd::StripRect(bool vertical, int line) const {
  if (!(m_nScrollStyle & (vertical ? WS_VSCROLL : WS_HSCROLL)) || line < 0) return RECT{};
  RECT client{};
  GetClientRect(&client);
  const RECT area = PaneArea();
  const int lines = std::max(vertical ? m_nRows : m_nCols, 1);
  if (line >= lines) return RECT{};
  int from = vertical ? area.top : area.left;
  // Steps over the earlier lines and their bars, so that each strip part lines up with its panes.
  for (int i = 0; i < line; ++i) from += (vertical ? m_rowSize[i] : m_colSize[i]) + kSplitterGap;
  const int n = vertical ? m_nRows : m_nCols;
  const int size = n ? (vertical ? m_rowSize[line] : m_colSize[line]) : (vertical ? area.bottom - area.top : area.right - area.left);
  return vertical ? RECT{area.right, from, client.right, from + size} : RECT{from, area.bottom, from + size, client.bottom};
}

// The first pane of the line stands for all of them, since the strip can show only one thumb.
bool CSplitterWnd::StripInfo(bool vertical, int line, SCROLLINFO* info) const {
  CWnd* pane = vertical ? GetPane(line, 0) : GetPane(0, line);
  info->fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  return pane && pane->m_hWnd && GetScrollInfo(pane->m_hWnd, vertical ? SB_VERT : SB_HORZ, info);
}

void CSplitterWnd::PaintStrip(HDC dc, const RECT& strip, bool vertical, int line) const {
  SCROLLINFO si;
  if (!StripInfo(vertical, line, &si)) si = SCROLLINFO{};
  // Everything shown: no thumb, as a bar with nothing to scroll.
  if (static_cast<int64_t>(si.nPage) > int64_t{si.nMax} - si.nMin) si.nMax = si.nMin;
  TXClassicStyle::PaintScrollBar(dc, strip, vertical, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos);
}

// Sends to the splitter's own window instead of the panes, so a subclass's WindowProc sees strip
// scrolling like any other scroll message. The position travels in the high 16 bits, and a
// negative one is sent as 0.
void CSplitterWnd::SendScroll(bool vertical, int line, int code, int pos) {
  (void)::SendMessage(m_hWnd, vertical ? WM_VSCROLL : WM_HSCROLL,
                      MAKELONG(static_cast<WORD>(code), static_cast<WORD>(std::max(pos, 0))), line);
}

// Tests the point against the arrows, then the track before and after the thumb, and otherwise
// starts a thumb drag. Apart from a drag, a press sends one step and SB_ENDSCROLL at once; it does
// not repeat while the button is held.
bool CSplitterWnd::StripPress(POINT p) {
  for (bool vertical : {true, false})
    for (int line = 0; line < 2; ++line) {
      const RECT strip = StripRect(vertical, line);
      if (!TXShownWindows::Inside(strip, p)) continue;
      SCROLLINFO si;
      if (!StripInfo(vertical, line, &si) || static_cast<int64_t>(si.nPage) > int64_t{si.nMax} - si.nMin)
        return true;  // nothing to scroll
      const int at = vertical ? p.y : p.x;
      // The arrow buttons are square, as long as the strip is thick: a strip 16 wide and 300 high
      // has them at 0 to 15 and 284 to 299.
      const int arrow = vertical ? strip.right - strip.left : strip.bottom - strip.top;
      const int start = vertical ? strip.top : strip.left, end = vertical ? strip.bottom : strip.right;
      const RECT thumb = TXClassicStyle::ScrollThumb(strip, vertical, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos);
      const int thumbStart = vertical ? thumb.top : thumb.left, thumbEnd = vertical ? thumb.bottom : thumb.right;
      if (at < start + arrow) {
        SendScroll(vertical, line, SB_LINEUP, 0);
      } else if (at >= end - arrow) {
        SendScroll(vertical, line, SB_LINEDOWN, 0);
      } else if (at < thumbStart) {
        SendScroll(vertical, line, SB_PAGEUP, 0);
      } else if (at >= thumbEnd) {
        SendScroll(vertical, line, SB_PAGEDOWN, 0);
      } else {
        m_thumbDrag = vertical ? 1 : 2;
        m_thumbLine = line;
        // Remembers where the thumb was gripped, so it does not jump to the pointer on the first
        // move.
        m_thumbOffset = at - thumbStart;
        ::SetCapture(m_hWnd);
        return true;
      }
      SendScroll(vertical, line, SB_ENDSCROLL, 0);
      return true;
    }
  return false;
}

void CSplitterWnd::Paint(HDC dc) {
  RECT client{};
  GetClientRect(&client);
  const RECT area = PaneArea();
  for (bool rows : {true, false})
    if (const RECT bar = BarRect(rows); bar.right > bar.left) TXClassicStyle::PaintSplitter(dc, bar);
  // The shared scroll strips, one part per row (column); the corner between them.
  if (m_nScrollStyle & WS_VSCROLL) {
    int y = area.top;
    for (int r = 0; r < std::max(m_nRows, 1); ++r) {
      const int h = m_nRows ? m_rowSize[r] : area.bottom - area.top;
      PaintStrip(dc, RECT{area.right, y, client.right, y + h}, true, r);
      // BarRect ends at the pane area, so the piece of the bar that crosses the strip is painted
      // here.
      if (r + 1 < m_nRows) TXClassicStyle::PaintSplitter(dc, RECT{area.right, y + h, client.right, y + h + kSplitterGap});
      y += h + kSplitterGap;
    }
  }
  if (m_nScrollStyle & WS_HSCROLL) {
    int x = area.left;
    for (int c = 0; c < std::max(m_nCols, 1); ++c) {
      const int w = m_nCols ? m_colSize[c] : area.right - area.left;
      PaintStrip(dc, RECT{x, area.bottom, x + w, client.bottom}, false, c);
      if (c + 1 < m_nCols) TXClassicStyle::PaintSplitter(dc, RECT{x + w, area.bottom, x + w + kSplitterGap, client.bottom});
      x += w + kSplitterGap;
    }
  }
  if ((m_nScrollStyle & WS_VSCROLL) && (m_nScrollStyle & WS_HSCROLL))
    TXClassicStyle::Fill(dc, RECT{area.right, area.bottom, client.right, client.bottom}, GetSysColor(COLOR_BTNFACE));
}

LRESULT CSplitterWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hWnd, [this](HDC dc) { Paint(dc); });
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT p = TXShownWindows::PointOf(lParam);
      // Strips come before bars; a press on a strip with nothing to scroll also stops here.
      if (StripPress(p)) return 0;
      for (bool rows : {true, false}) {
        const RECT bar = BarRect(rows);
        if (!TXShownWindows::Inside(bar, p)) continue;
        m_dragging = rows ? 1 : 2;
        m_dragOffset = rows ? p.y - bar.top : p.x - bar.left;
        ::SetCapture(m_hWnd);
        return 0;
      }
      return CWnd::WindowProc(msg, wParam, lParam);
    }
    case WM_MOUSEMOVE: {
      if (m_thumbDrag) {
        // The thumb follows the pointer: the position its place stands for.
        const bool vertical = m_thumbDrag == 1;
        const RECT strip = StripRect(vertical, m_thumbLine);
        SCROLLINFO si;
        if (!StripInfo(vertical, m_thumbLine, &si)) return 0;
        const POINT p = TXShownWindows::PointOf(lParam);
        // Only the length of this thumb is used, so it is asked for at the lowest position.
        const RECT thumb =
            TXClassicStyle::ScrollThumb(strip, vertical, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nMin);
        const int arrow = vertical ? strip.right - strip.left : strip.bottom - strip.top;
        const int len = vertical ? strip.bottom - strip.top : strip.right - strip.left;
        const int thumbLen = vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
        const int room = std::max(1, len - 2 * arrow - thumbLen);
        const int along = (vertical ? p.y - strip.top : p.x - strip.left) - arrow - m_thumbOffset;
        // The number of steps the thumb can take: range 0 to 99 with a page of 10 leaves 90.
        // Halfway along its travel the position is therefore 45.
        const int span = std::max(1, si.nMax - si.nMin + 1 - std::max<int>(static_cast<int>(si.nPage), 1));
        const int pos = si.nMin + std::clamp(along, 0, room) * span / room;
        m_thumbPos = pos;
        SendScroll(vertical, m_thumbLine, SB_THUMBTRACK, pos);
        return 0;
      }
      if (!m_dragging) return CWnd::WindowProc(msg, wParam, lParam);
      const POINT p = TXShownWindows::PointOf(lParam);
      const RECT area = PaneArea();
      const bool rows = m_dragging == 1;
      const int room = rows ? area.bottom - area.top : area.right - area.left;
      const int least = rows ? m_minPane.cy : m_minPane.cx;
      // Taking off the grip offset gives the bar's leading edge: pressed 3 pixels into a bar at
      // 120 and moved to 153, it lands at 150. The inner max keeps the bounds in order when the
      // area is too small for two minimum panes.
      const int at = std::clamp(static_cast<int>((rows ? p.y - area.top : p.x - area.left) - m_dragOffset), least,
                                std::max(least, room - kSplitterGap - least));
      if (rows)
        SetRowInfo(0, at, least);
      else
        SetColumnInfo(0, at, least);
      RecalcLayout();
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONUP:
    // Losing the capture ends a drag just as releasing the button does.
    case WM_CAPTURECHANGED:
      if (m_thumbDrag) {
        const bool vertical = m_thumbDrag == 1;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; with the flag
        // still set the drag would be finished twice.
        m_thumbDrag = 0;
        if (msg == WM_LBUTTONUP && ::GetCapture() == m_hWnd) ::ReleaseCapture();
        // Still -1 if the thumb was pressed but never moved; then only SB_ENDSCROLL goes out.
        if (m_thumbPos >= 0) SendScroll(vertical, m_thumbLine, SB_THUMBPOSITION, m_thumbPos);
        SendScroll(vertical, m_thumbLine, SB_ENDSCROLL, 0);
        m_thumbPos = -1;
        return 0;
      }
      if (!m_dragging) return CWnd::WindowProc(msg, wParam, lParam);
      m_dragging = 0;
      if (msg == WM_LBUTTONUP && ::GetCapture() == m_hWnd) ::ReleaseCapture();
      return 0;
    case WM_SIZE: {
      const LRESULT r = CWnd::WindowProc(msg, wParam, lParam);
      RecalcLayout();
      return r;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      // lParam is a row or column number here, not a window handle. A number beyond the current
      // lines finds no panes, and the message ends there.
      const int line = static_cast<int>(lParam);
      const bool rows = msg == WM_VSCROLL;
      for (int i = 0; i < (rows ? m_nCols : m_nRows); ++i)
        if (CWnd* pane = rows ? GetPane(line, i) : GetPane(i, line)) pane->SendMessage(msg, wParam, 0);
      return 0;
    }
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}
