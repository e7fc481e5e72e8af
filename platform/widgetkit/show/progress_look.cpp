// The classic look of widgetkit's progress window, installed when this
// library loads: caption, message, bar and Stop button.

#include "widgetkit/progress_window.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/system.h"

namespace {

// Draws the progress window into the DC that TXShownWindows::Paint supplies, and installs that
// drawing in TXProgressWindow during static initialisation. No state is kept between paints:
// message, range and position are read from the progress object each time. `top` carries the
// layout down, so the message and bar sit lower when the window draws its own caption.
void PaintProgressWindow(HWND window, const TXProgressWindow& progress) {
  TXShownWindows::Paint(window, [&](HDC dc) {
    RECT all{0, 0, TXProgressWindow::kWidth, TXProgressWindow::kHeight};
    TXClassicStyle::Fill(dc, all, GetSysColor(COLOR_BTNFACE));
    int top = 8;
    if (TXShownWindows::HasOwnDecorations()) {
      RECT inside = all;
      TXClassicStyle::PaintFrame(dc, &inside, false);
      const RECT caption{inside.left, inside.top, inside.right, inside.top + TXClassicStyle::CaptionHeight()};
      TXClassicStyle::PaintCaption(dc, caption, progress.GetTitle(), true, false);
      top = caption.bottom + 8;
    }
    TXDialogFontScope font(dc);
    TXClassicStyle::Text(dc, progress.GetMessage(), RECT{12, top, all.right - 12, top + 16},
                         DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, true, GetSysColor(COLOR_BTNTEXT));
    const RECT bar{12, top + 20, all.right - 12, top + 38};
    TXClassicStyle::PaintProgress(dc, bar, progress.GetLow(), progress.GetHigh(), progress.GetPos());
    // A temporary control, built only to be painted; its place comes from StopButtonRect, not
    // `top`, and the test clicks that same rectangle.
    TXControl stop(2, TXControlKind::Button, "Stop");
    TXControlLook look;
    look.isDefault = true;
    TXClassicStyle::PaintControl(dc, stop, TXProgressWindow::StopButtonRect(), look);
  });
}

const bool g_installed = [] {
  TXProgressWindow::SetLook({&TXShownWindows::Shown, &PaintProgressWindow});
  return true;
}();

}  // namespace
