#pragma once
// Scroll bars' state: the range, page and position the layer keeps for a
// window's horizontal and vertical bars (SB_HORZ, SB_VERT) and for a scroll
// bar control (SB_CTL), as a view sets them and the bars' painter and
// pointer read them. Nothing is drawn here; SetScrollInfo's redraw asks the
// window to paint again.
//
//   SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 40};
//   SetScrollInfo(view, SB_VERT, &si, TRUE);
//   GetScrollInfo(view, SB_VERT, &si);   // 0..99, page 10, position 40
//
// The position stays within min..max - page + 1 (min when the page holds
// the whole range).

#include "win32/win_types.h"

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// Sets the parts the mask names; answers the position kept. 0 for a window
// that does not exist.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// The parts the mask names; FALSE for a window that does not exist or a bar
// never set.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int GetScrollPos(HWND hwnd, int bar);

namespace txwin32 {
// Forgets every bar (TXWin32::ResetForTests: handles are given again).
void ResetScrollBars();
}  // namespace txwin32
