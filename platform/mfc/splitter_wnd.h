#pragma once
// CSplitterWnd: a dynamic splitter of at most 2 x 2 panes, each a view of
// one class over one document. Pane (row, col) is the child with id
// AFX_IDW_PANE_FIRST + 16 * row + col; pane (0, 0) is made with the
// splitter, the others when the user (or the program) splits:
//
//   CSplitterWnd split;
//   split.Create(frame, 2, 2, SIZE{10, 10}, context);   // one pane
//   split.SplitRow(120);                                // top row 120 high
//   CWnd* lower = split.GetPane(1, 0);
//
// The panes share the splitter's scroll bars: with WS_VSCROLL a strip of
// the system's scroll-bar width stays free along the right edge, with
// WS_HSCROLL one along the bottom. The bars are not windows here: a
// WM_VSCROLL given to the splitter carries the pane row in lParam (0 or
// 1), a WM_HSCROLL the pane column, and goes on to every pane of that row
// or column (lParam 0).
//
// Shown, the splitter paints its bars between the panes and its scroll
// strips in the classic style, each strip with the thumb of its row's
// (column's) first pane (the pane's SB_VERT or SB_HORZ scroll info,
// win32/scroll_info.h); a bar dragged with the mouse moves: the row above
// it (the column left of it) takes the pointer's place, kept at least the
// minimum pane size. A press on a strip scrolls its panes: the arrows by a
// line, the track beside the thumb by a page, and the thumb dragged tracks
// the pointer (SB_THUMBTRACK, then SB_THUMBPOSITION and SB_ENDSCROLL).
//
// Hooks for a subclass: RecalcLayout after the panes were placed,
// SplitRow and SplitColumn after the new pane exists, WindowProc around
// the scroll messages.

#include "mfc/frame_wnd.h"
#include "mfc/wnd.h"

// The splitter may be split by the user.
inline constexpr DWORD SPLS_DYNAMIC_SPLIT = 0x0001;

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  // Width of the bar between two panes.
  static constexpr int kSplitterGap = 6;

  CSplitterWnd() = default;
  ~CSplitterWnd() override = default;

  // The splitter window as child `id` of `parent` and its first pane, a
  // view of the context's class (kept for later panes, with its document).
  // At most `maxRows` rows and `maxCols` columns (1 or 2 each); a pane is
  // never smaller than `minPane`. FALSE when the window or the pane cannot
  // be made (the window is then destroyed).
  virtual BOOL Create(CWnd* parent, int maxRows, int maxCols, SIZE minPane, CCreateContext* context,
                      DWORD style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                      UINT id = AFX_IDW_PANE_FIRST);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  static int IdFromRowCol(int row, int col) { return static_cast<int>(AFX_IDW_PANE_FIRST) + 16 * row + col; }
  // The pane's window; null outside the current rows and columns.
  CWnd* GetPane(int row, int col) const;
  // Whether `wnd` is one of the panes, and where.
  BOOL IsChildPane(const CWnd* wnd, int* row, int* col) const;

  // The current height of a row (width of a column) as laid out, and its
  // minimum. Set keeps the ideal size the next layout gives the first row
  // (column) when there are two.
  void GetRowInfo(int row, int& current, int& minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetColumnInfo(int col, int& current, int& minimum) const;
  void SetColumnInfo(int col, int ideal, int minimum);

  // Two rows, the upper `cyBefore` high (a new view in each new pane, given
  // the initial update). FALSE when there are two rows already, the
  // splitter allows one, there is no room for two panes of the minimum
  // height or a view cannot be made.
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  // Destroys the row's (column's) panes; the other row (column) moves into
  // its place. Nothing with a single row (column).
  virtual void DeleteRow(int row);
  virtual void DeleteColumn(int col);

  // The scroll-bar style bits (WS_HSCROLL, WS_VSCROLL) the layout keeps
  // room for.
  DWORD GetScrollStyle() const { return m_nScrollStyle; }
  void SetScrollStyle(DWORD style) { m_nScrollStyle = style & (WS_HSCROLL | WS_VSCROLL); }

  // Places the panes over the client area less the scroll-bar strips.
  virtual void RecalcLayout();
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  CWnd* MakePane(int row, int col);
  CWnd* PaneOf(bool rows, int line, int along) const;
  BOOL SplitLine(bool rows, int before);
  void DeleteLine(bool rows, int line);
  // The area the panes share.
  RECT PaneArea() const;
  void Paint(HDC dc);
  // The bar between the two rows (columns); empty with one.
  RECT BarRect(bool rows) const;
  // The scroll strip of a pane row (vertical) or column; empty without one.
  RECT StripRect(bool vertical, int line) const;
  // The scroll info its panes share (the first pane's); false when none was set.
  bool StripInfo(bool vertical, int line, struct SCROLLINFO* info) const;
  // A press on a strip; false when the point is on none.
  bool StripPress(POINT p);
  void PaintStrip(HDC dc, const RECT& strip, bool vertical, int line) const;
  void SendScroll(bool vertical, int line, int code, int pos);

  int m_nMaxRows = 1, m_nMaxCols = 1;
  int m_nRows = 0, m_nCols = 0;
  SIZE m_minPane{10, 10};
  DWORD m_nScrollStyle = 0;
  const CRuntimeClass* m_pViewClass = nullptr;
  CDocument* m_pDocument = nullptr;
  CDocTemplate* m_pTemplate = nullptr;
  int m_idealRow = 0, m_idealCol = 0;
  // A bar being dragged: 1 the rows', 2 the columns'; the pointer's offset into it.
  int m_dragging = 0;
  int m_dragOffset = 0;
  // A thumb being dragged: its strip, and the pointer's offset into it.
  int m_thumbDrag = 0;  // 1 vertical, 2 horizontal
  int m_thumbLine = 0;
  int m_thumbOffset = 0;
  int m_thumbPos = -1;  // the position it was last dragged to (-1: none yet)
  int m_rowSize[2] = {0, 0}, m_colSize[2] = {0, 0};
};
