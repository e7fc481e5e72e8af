#pragma once
// TXScrollTipWnd: the small top-most pop-up beside the cursor that shows
// where the vertical scroll thumb is being dragged to ("Region: North").
//
//   TXScrollTipWnd tip;
//   tip.Create(frame);                    // hidden, window "ScrollbarTooltip"
//   tip.ShowAt("Region: North", cursor);  // left of the cursor
//   tip.Hide();
//
// Before platform kind 4 it has the old look (a light yellow background,
// the icon-title font, window-text colour); from 4 on the info colours and
// the status-bar font.

#include <cstdint>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXScrollTipWnd {
 public:
  static constexpr const char* kClassName = "TXScrollTipWnd";
  static constexpr const char* kWindowName = "ScrollbarTooltip";

  TXScrollTipWnd() = default;
  // Releases the font and the window.
  ~TXScrollTipWnd();
  TXScrollTipWnd(const TXScrollTipWnd&) = delete;
  TXScrollTipWnd& operator=(const TXScrollTipWnd&) = delete;

  // The hidden pop-up, owned by `owner`; false when it cannot be made.
  bool Create(HWND owner);
  HWND GetHwnd() const { return m_hWnd; }
  // Sets the text (repainting when it changed) and places the tip at the
  // cursor point (screen): right edge 30 pixels left of it, centred on it
  // vertically, 2 pixels taller than the text and the borders; shown without
  // activation.
  void ShowAt(const TXString& text, POINT cursor);
  // Hides the window, deletes its font and empties the text.
  void Hide();
  const TXString& GetText() const { return m_strText; }
  bool IsShown() const;
  // The height of the last text placed.
  int GetTextHeight() const { return m_nTextHeight; }

 private:
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();
  void DestroyFont();

  HWND m_hWnd = nullptr;
  TXString m_strText;
  HFONT m_hFont = nullptr;
  int m_nTextHeight = 0;
};
