// The classic look of widgetkit's tab window (the sheet tabs of a document
// window), installed when this library loads.

#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/tab_window.h"
#include "win32/gdi/paint.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {

// Titles are in item order, so a rectangle's position in TabRects can serve as the tab's index.
std::vector<TXString> Titles(const TXTabWindow& tabs) {
  std::vector<TXString> out;
  for (int i = 0; i < tabs.GetItemCount(); ++i) out.push_back(tabs.GetItemText(i));
  return out;
}

RECT Strip(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

void PaintTabWindow(HWND window, const TXTabWindow& tabs) {
  TXShownWindows::Paint(window, [&](HDC dc) {
    const RECT all = Strip(window);
    TXClassicStyle::Fill(dc, all, GetSysColor(COLOR_BTNFACE));
    // The font is selected before the tabs are drawn, and TabAt measures under the same scope.
    // Both also pass the same titles and strip; change one without the other and clicks would miss
    // the drawn tabs.
    TXDialogFontScope font(dc);
    TXClassicStyle::PaintTabs(dc, Titles(tabs), tabs.GetCurSel(), all, false);
  });
}

int TabAt(HWND window, const TXTabWindow& tabs, POINT at) {
  HDC dc = GetDC(window);
  if (!dc) return -1;
  int found = -1;
  {
    TXDialogFontScope font(dc);
    const std::vector<RECT> rects = TXClassicStyle::TabRects(dc, Titles(tabs), Strip(window));
    for (size_t i = 0; i < rects.size() && found < 0; ++i)
      if (at.x >= rects[i].left && at.x < rects[i].right && at.y >= rects[i].top && at.y < rects[i].bottom)
        found = static_cast<int>(i);
  }
  ReleaseDC(window, dc);
  return found;
}

// The variable exists so that its initialiser runs at load. The look it fills starts from constant
// null pointers, so no later start-up step in the other file can overwrite it.
const bool g_installed = [] {
  TXTabWindow::SetLook({&PaintTabWindow, &TabAt});
  return true;
}();

}  // namespace
