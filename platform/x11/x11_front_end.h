#pragma once
// TXX11FrontEnd: shows the windowing layer's windows on an X display and
// turns the display's input into the layer's messages.
//
// Each visible top-level window of the front end's thread (no WS_CHILD, no
// attached surface of its own) is one X window: a plain one managed by the
// window manager, or, for a popup without a caption (menus, tool tips,
// drop-down lists), an override-redirect one placed by us. Its children are
// not X windows: every window draws on its own backing surface
// (win32/gdi/window_store.h) and the front end composes the tree and puts
// just the drawn part on the display (XShmPutImage when the server has
// MIT-SHM, else XPutImage) before the loop waits, i.e. after the windows'
// own WM_PAINT. Exposed parts are invalidated and so repainted.
//
// Input: key presses and releases become WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/
// UP with Alt and for F10) to the focus window, and TranslateMessage makes
// their characters from the display's keyboard layout; buttons become
// WM_xBUTTONDOWN/UP, WM_xBUTTONDBLCLK for classes with CS_DBLCLKS within
// GetDoubleClickTime, the wheel WM_MOUSEWHEEL (to the window under the
// pointer, as for a button); motion WM_SETCURSOR then
// WM_MOUSEMOVE; to the capture window when there is one, else the deepest
// visible window under the pointer; disabled windows get none. Key and
// button state and the cursor position are the layer's (GetKeyState,
// GetCursorPos); a key's state (its own and the modifiers') is applied when
// the loop takes its message, so a handler sees the state of that key.
// Focus in and out activate and deactivate the top-level
// window (WM_ACTIVATE, the focus comes back to where it was); the window
// manager's close request posts WM_CLOSE; a move or resize by the user
// moves or resizes the layer's window (WM_MOVE, WM_SIZE). The cursor ids
// become X cursors.
//
//   TXString why;
//   auto display = TXX11FrontEnd::Open(nullptr, &why);  // $DISPLAY
//   if (display) display->Install();                    // windows now show
//   ... the program's loop ...
//   display.reset();                                     // back to headless
//
// The clipboard: text the program puts on the layer's clipboard (its plain
// text, 'WSTR', or CF_TEXT) is offered to other programs as the CLIPBOARD
// selection; when a window of the program is activated while another
// program holds CLIPBOARD, its text is fetched into the layer's clipboard
// ('WSTR' and CF_TEXT).

#include <memory>
#include <string>

#include "fndkit/tx_string.h"
#include "win32/front_end.h"

class TXX11FrontEnd : public TXDisplayFrontEnd {
 public:
  // Connects to the display (null: $DISPLAY). Null, with the reason in
  // `why`, when there is no display or it is not a 24-bit true-colour one.
  static std::unique_ptr<TXX11FrontEnd> Open(const char* display, TXString* why);
  ~TXX11FrontEnd() override;
  TXX11FrontEnd(const TXX11FrontEnd&) = delete;
  TXX11FrontEnd& operator=(const TXX11FrontEnd&) = delete;

  // Becomes the layer's front end for the calling thread: backing stores
  // on, the screen's size as the system metrics and the screen surface, and
  // every visible top-level window of the thread shown. The destructor
  // uninstalls it.
  void Install();

  // Puts what was drawn since the last call on the display and waits until
  // the server has it (Wait does the same before it blocks).
  void Present();
  // Whether the server offered shared-memory images.
  bool UsesSharedMemory() const;
  // The X window id that shows `hwnd` (0 when none does).
  unsigned long XWindowOf(HWND hwnd) const;
  // Number of X windows the front end made and still has.
  int XWindowCount() const;

  // TXDisplayFrontEnd.
  DWORD Thread() const override;
  void WindowShown(HWND hwnd, bool visible) override;
  void WindowPlaced(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void CursorChanged(HCURSOR cursor) override;
  void CaptureChanged(HWND capture) override;
  void ClipboardChanged() override;
  void Poll() override;
  void Wait(DWORD ms) override;
  void Wake() override;
  bool CharactersFor(const MSG& keyDown, std::u32string* chars) override;

  struct Impl;

 private:
  explicit TXX11FrontEnd(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};
