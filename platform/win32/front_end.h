#pragma once
// The display front end: how a real display (platform/x11) hooks into the
// windowing layer without the layer knowing any display. Headless is the
// default: while no front end is installed every hook below is a no-op and
// the layer behaves exactly as before.
//
// The layer tells the front end what changed (a window shown, hidden,
// placed, retitled or destroyed, the cursor or the capture changed), gives
// it a turn in every PeekMessage/GetMessage to turn waiting display events
// into posted messages (Poll), and lets it do the waiting of GetMessage and
// TXWaitMessage on its own thread (Wait), so that one loop serves the display
// connection, the posted messages, the cross-thread sends and the timers.
// Anything that makes a queue worth looking at again calls Wake, from any
// thread.
//
//   class MyDisplay : public TXDisplayFrontEnd { ... };
//   MyDisplay display;                 // opens the connection
//   TXSetDisplayFrontEnd(&display);    // from now on windows are shown
//   ... the program's loop ...
//   TXSetDisplayFrontEnd(nullptr);     // before `display` goes
//
// Every notification is called on the thread that made the change, without
// the layer's lock held, after the change (so the front end may query the
// window). Wake is the exception: it may be called with the lock held and
// must only signal.

#include <string>

#include "win32/win_types.h"

class TXDisplayFrontEnd {
 public:
  virtual ~TXDisplayFrontEnd() = default;

  // The thread whose queue the front end serves (its display events become
  // that thread's messages; only that thread's waits go through Wait).
  virtual DWORD Thread() const = 0;

  // Visibility changed (ShowWindow, SWP_SHOWWINDOW/HIDEWINDOW, destruction).
  virtual void WindowShown(HWND hwnd, bool visible) = 0;
  // Position or size changed.
  virtual void WindowPlaced(HWND hwnd) = 0;
  virtual void WindowTextChanged(HWND hwnd) = 0;
  // Sent while the window still exists (at WM_NCDESTROY time).
  virtual void WindowDestroyed(HWND hwnd) = 0;
  // SetCursor changed the current cursor.
  virtual void CursorChanged(HCURSOR cursor) = 0;
  // SetCapture/ReleaseCapture: the new capture window (null when released).
  virtual void CaptureChanged(HWND capture) = 0;
  // The clipboard was closed after its contents changed.
  virtual void ClipboardChanged() {}

  // Turns display events that wait into posted messages; never blocks.
  virtual void Poll() = 0;
  // Blocks until a display event arrives, Wake is called or `ms` pass.
  // Before blocking it presents what was drawn since the last wait.
  virtual void Wait(DWORD ms) = 0;
  // Ends a Wait in progress, or the next one at once. Any thread.
  virtual void Wake() = 0;

  // The characters a key-down makes in the keyboard layout of the display,
  // UTF-32; answers false when the key-down did not come from the display
  // (TranslateMessage then makes none, as headless).
  virtual bool CharactersFor(const MSG& keyDown, std::u32string* chars) = 0;
};

// Installs the front end (not owned; null goes back to headless).
void TXSetDisplayFrontEnd(TXDisplayFrontEnd* frontEnd);
// The installed front end, or null when headless.
TXDisplayFrontEnd* TXGetDisplayFrontEnd();

// Waits for a message on the calling thread's queue (a post, a send, a
// paint, a due timer) or, with a front end on this thread, a display event,
// for at most `ms`; answers whether anything may be waiting. The message is
// left in the queue.
BOOL TXWaitMessage(DWORD ms);

namespace txwin32 {
// The layer's notifications (no-ops while headless).
void NotifyShown(HWND hwnd, bool visible);
void NotifyPlaced(HWND hwnd);
void NotifyText(HWND hwnd);
void NotifyDestroyed(HWND hwnd);
void NotifyCursor(HCURSOR cursor);
void NotifyCapture(HWND capture);
void NotifyClipboard();
// Lock held or not: wakes the front end's wait.
void NotifyWake();
}  // namespace txwin32
