#include "x11/x11_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "win32/clipboard.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/gdi/window_store.h"
#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"
#include "x11/key_map.h"

// Xlib last: its macros (None, Success, Status, Bool, True, False) would
// otherwise rename the project's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

bool g_xError = false;
int NoteError(Display*, XErrorEvent*) {
  g_xError = true;
  return 0;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (StyleOf(hwnd) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// The pixels an X window shows: an image in shared memory when the server
// offers it, else in our own memory.
// The image keeps a pointer to its segment record, so the record has a
// place of its own that moves with nothing.
struct Canvas {
  XImage* image = nullptr;
  std::unique_ptr<XShmSegmentInfo> shm;
  bool shared = false;

  TXPixelView View() const {
    if (!image) return {};
    return {reinterpret_cast<uint8_t*>(image->data), image->bytes_per_line, image->width, image->height};
  }
};

// One X window showing a top-level window.
struct Shown {
  Window xid = 0;
  bool popup = false;  // override-redirect: placed by us, never focused
  bool mapped = false;
  Canvas canvas;
  HWND savedFocus = nullptr;  // the focus when the window was deactivated
};

// A key press whose characters TranslateMessage asks for.
struct KeyText {
  HWND hwnd;
  WPARAM vk;
  LPARAM lParam;
  std::u32string chars;
};

// A key message posted with the key state it brings. The state is applied
// when the loop takes the message (not when the display's event is read),
// so GetKeyState while the key is handled (an accelerator's Ctrl) answers
// as of that key, however far the reading ran ahead of the loop.
struct KeyMessage {
  HWND hwnd;
  UINT message;
  WPARAM vk;
  LPARAM lParam;
  unsigned state;  // the modifiers before the key
  bool press;
};

struct Click {
  HWND target = nullptr;
  unsigned button = 0;
  Time time = 0;
  POINT at{};
  bool doubled = false;
};

}  // namespace

struct TXX11FrontEnd::Impl {
  Display* dpy = nullptr;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Window root = 0;
  GC gc = nullptr;
  bool shmAvailable = false;
  DWORD thread = 0;
  bool installed = false;
  int wake[2] = {-1, -1};
  Atom wmProtocols = 0, wmDelete = 0, netWmName = 0, utf8String = 0;
  // The CLIPBOARD selection: offered from a window of our own while the
  // layer's clipboard holds our text, fetched into the layer's clipboard
  // when we are activated and another program holds it.
  Atom clipboard = 0, targets = 0, text = 0, incoming = 0;
  Window clipXid = 0;
  std::string offered;
  bool importing = false;
  std::map<HWND, Shown> shown;
  std::map<Window, HWND> byX;
  std::map<unsigned, Cursor> cursors;
  HCURSOR cursor = nullptr;
  HWND pointerTop = nullptr;  // the top-level window under the pointer
  HWND grabbed = nullptr;     // the capture window the pointer is grabbed for
  // The window whose frame (caption or border) the left button pressed:
  // until the release it has the pointer (its move or sizing follows it),
  // as the system's move loop does.
  HWND frameHolder = nullptr;
  bool applying = false;      // placing a window as the display asked
  int polling = 0;
  std::deque<KeyText> keyTexts;
  std::deque<KeyMessage> keyMessages;
  std::bitset<256> keysDown;  // as read from the display
  Click click;
  POINT lastMove{-1, -1};
  HWND lastMoveTarget = nullptr;

  bool Mine(HWND hwnd) const { return hwnd && GetWindowThreadProcessId(hwnd, nullptr) == thread; }
  bool OnThread() const { return GetCurrentThreadId() == thread; }

  Shown* Find(HWND hwnd) {
    auto it = shown.find(hwnd);
    return it == shown.end() ? nullptr : &it->second;
  }

  HWND FromX(Window xid) const {
    auto it = byX.find(xid);
    return it == byX.end() || !IsWindow(it->second) ? nullptr : it->second;
  }

  // ---- Canvases.

  void FreeCanvas(Canvas& c) {
    if (!c.image) return;
    if (c.shared) {
      XShmDetach(dpy, c.shm.get());
      XSync(dpy, False);
      shmdt(c.shm->shmaddr);
      c.image->data = nullptr;
    }
    XDestroyImage(c.image);
    c = Canvas{};
  }

  bool SharedCanvas(Canvas& c, int w, int h) {
    c.shm = std::make_unique<XShmSegmentInfo>();
    XShmSegmentInfo& shm = *c.shm;
    c.image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                              static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!c.image) {
      c = Canvas{};
      return false;
    }
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(c.image->bytes_per_line) * static_cast<size_t>(h),
                       IPC_CREAT | 0600);
    void* at = shm.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shm.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, nullptr);
      XDestroyImage(c.image);
      c = Canvas{};
      return false;
    }
    shm.shmaddr = c.image->data = static_cast<char*>(at);
    shm.readOnly = False;
    g_xError = false;
    auto* old = XSetErrorHandler(NoteError);
    const bool attached = XShmAttach(dpy, &shm) && (XSync(dpy, False), !g_xError);
    XSetErrorHandler(old);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // goes when both sides detach
    if (!attached) {
      shmdt(shm.shmaddr);
      c.image->data = nullptr;
      XDestroyImage(c.image);
      c = Canvas{};
      shmAvailable = false;  // a remote server: no use asking again
      return false;
    }
    c.shared = true;
    return true;
  }

  void MakeCanvas(Canvas& c, int w, int h) {
    FreeCanvas(c);
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (shmAvailable && SharedCanvas(c, w, h)) return;
    const int stride = w * 4;
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(stride) * static_cast<size_t>(h), 1));
    c.image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, data, static_cast<unsigned>(w),
                           static_cast<unsigned>(h), 32, stride);
    if (c.image) c.image->byte_order = LSBFirst;  // our pixels are 0x00RRGGBB words
  }

  // ---- Windows.

  void SetTitle(HWND hwnd, Window xid) {
    char text[512];
    const int n = GetWindowText(hwnd, text, sizeof text);
    XChangeProperty(dpy, xid, netWmName, utf8String, 8, PropModeReplace, reinterpret_cast<unsigned char*>(text), n);
    XStoreName(dpy, xid, text);
  }

  void MarkAll(HWND hwnd) {
    RECT r;
    if (GetClientRect(hwnd, &r)) TXWindowStore::MarkDrawn(hwnd, r);
  }

  void Create(HWND hwnd) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return;
    const int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    const DWORD style = StyleOf(hwnd);
    Shown& s = shown[hwnd];
    s.popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    XSetWindowAttributes a{};
    a.background_pixmap = 0;
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = s.popup ? True : False;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
    s.xid = XCreateWindow(dpy, root, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, depth,
                          InputOutput, visual, CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &a);
    XSetWMProtocols(dpy, s.xid, &wmDelete, 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = r.left;
    hints.y = r.top;
    hints.width = w;
    hints.height = h;
    XSetWMNormalHints(dpy, s.xid, &hints);
    XClassHint cls{const_cast<char*>("deskshell"), const_cast<char*>("Deskshell")};
    XSetClassHint(dpy, s.xid, &cls);
    if (HWND owner = TopLevelOf(GetWindow(hwnd, GW_OWNER)))
      if (Shown* o = Find(owner)) XSetTransientForHint(dpy, s.xid, o->xid);
    SetTitle(hwnd, s.xid);
    if (cursor) XDefineCursor(dpy, s.xid, XCursorFor(cursor));
    MakeCanvas(s.canvas, w, h);
    byX[s.xid] = hwnd;
  }

  void Show(HWND hwnd) {
    if (!Find(hwnd)) Create(hwnd);
    Shown* s = Find(hwnd);
    if (!s) return;
    XMapRaised(dpy, s->xid);
    MarkAll(hwnd);
  }

  void Hide(HWND hwnd) {
    if (Shown* s = Find(hwnd)) {
      XUnmapWindow(dpy, s->xid);
      s->mapped = false;
    }
  }

  void Destroy(HWND hwnd) {
    Shown* s = Find(hwnd);
    if (!s) return;
    const bool hadFocus = s->mapped && !s->popup;
    FreeCanvas(s->canvas);
    byX.erase(s->xid);
    XDestroyWindow(dpy, s->xid);
    XFlush(dpy);  // gone from the screen now, not at the next drawing
    shown.erase(hwnd);
    if (pointerTop == hwnd) pointerTop = nullptr;
    if (grabbed && TopLevelOf(grabbed) == hwnd) Ungrab();
    // The owner takes the activation back, as the system gives it.
    if (hadFocus)
      if (HWND owner = TopLevelOf(GetWindow(hwnd, GW_OWNER)))
        if (Shown* o = Find(owner); o && o->mapped) FocusX(*o);
  }

  void FocusX(const Shown& s) {
    g_xError = false;
    auto* old = XSetErrorHandler(NoteError);
    XSetInputFocus(dpy, s.xid, RevertToParent, CurrentTime);
    XSync(dpy, False);
    XSetErrorHandler(old);
  }

  // Every window of the tree of `top` under `area` (top's coordinates)
  // gets that part invalidated.
  void InvalidateTree(HWND hwnd, HWND top, const RECT& area) {
    RECT wr, tr;
    if (!GetWindowRect(hwnd, &wr) || !GetWindowRect(top, &tr)) return;
    const int dx = wr.left - tr.left, dy = wr.top - tr.top;
    RECT mine = Intersect(area, RECT{dx, dy, dx + (wr.right - wr.left), dy + (wr.bottom - wr.top)});
    if (Empty(mine)) return;
    RECT in{};
    (void)TXGetFrameInsets(hwnd, &in);  // the frame is painted with the client
    RECT local{mine.left - dx - in.left, mine.top - dy - in.top, mine.right - dx - in.left, mine.bottom - dy - in.top};
    InvalidateRect(hwnd, &local, TRUE);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (IsWindowVisible(c)) InvalidateTree(c, top, mine);
  }

  // ---- Cursors and capture.

  Cursor XCursorFor(HCURSOR c) {
    bool system = true;
    const UINT_PTR id = c ? TXInputState::CursorId(c, &system) : IDC_ARROW;
    const unsigned shape = TXCursorShapeFor(id, system);
    auto& x = cursors[shape];
    if (!x) x = XCreateFontCursor(dpy, shape);
    return x;
  }

  void DefineCursor() {
    if (!pointerTop) return;
    if (Shown* s = Find(pointerTop)) XDefineCursor(dpy, s->xid, XCursorFor(cursor));
  }

  void Grab(HWND capture) {
    Ungrab();
    Shown* s = Find(TopLevelOf(capture));
    if (!s || !s->mapped) return;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(dpy, s->xid, False, mask, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess)
      grabbed = capture;
  }

  void Ungrab() {
    if (!grabbed) return;
    XUngrabPointer(dpy, CurrentTime);
    grabbed = nullptr;
  }

  // ---- Input.

  // The deepest visible window of `hwnd`'s tree at the screen point.
  HWND TargetAt(HWND hwnd, POINT screen) {
    for (;;) {
      if (IsIconic(hwnd)) return hwnd;  // a minimised window is its caption alone
      HWND deeper = nullptr;
      for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        if (IsWindowVisible(c) && GetWindowRect(c, &r) && screen.x >= r.left && screen.x < r.right &&
            screen.y >= r.top && screen.y < r.bottom)
          deeper = c;  // later children lie above earlier ones
      }
      if (!deeper) return hwnd;
      hwnd = deeper;
    }
  }

  static void ApplyModifiers(unsigned state) {
    TXInputState::SetKeyDown(VK_SHIFT, state & ShiftMask);
    TXInputState::SetKeyDown(VK_CONTROL, state & ControlMask);
    TXInputState::SetKeyDown(VK_MENU, state & Mod1Mask);
    TXInputState::SetKeyToggled(VK_CAPITAL, state & LockMask);
    TXInputState::SetKeyDown(VK_LBUTTON, state & Button1Mask);
    TXInputState::SetKeyDown(VK_MBUTTON, state & Button2Mask);
    TXInputState::SetKeyDown(VK_RBUTTON, state & Button3Mask);
  }

  static WPARAM MouseKeys(unsigned state) {
    WPARAM k = 0;
    if (state & Button1Mask) k |= MK_LBUTTON;
    if (state & Button2Mask) k |= MK_MBUTTON;
    if (state & Button3Mask) k |= MK_RBUTTON;
    if (state & ShiftMask) k |= MK_SHIFT;
    if (state & ControlMask) k |= MK_CONTROL;
    return k;
  }

  static unsigned ButtonMask(unsigned button) {
    switch (button) {
      case 1: return Button1Mask;
      case 2: return Button2Mask;
      case 3: return Button3Mask;
      default: return 0;
    }
  }

  // The screen point of an event at (x, y) in `top`'s X window.
  static POINT ScreenPoint(HWND top, int x, int y) {
    RECT r{};
    GetWindowRect(top, &r);
    return POINT{r.left + x, r.top + y};
  }

  // The window a mouse event goes to (the capture first); null when none
  // may have it.
  HWND MouseTarget(HWND top, POINT screen) {
    HWND capture = GetCapture();
    if (capture && Mine(capture)) return capture;
    if (frameHolder && IsWindow(frameHolder)) return frameHolder;
    HWND target = TargetAt(top, screen);
    if (!IsWindowEnabled(top) || !IsWindowEnabled(target)) return nullptr;
    return target;
  }

  static LPARAM ClientPoint(HWND target, POINT screen) {
    POINT p = screen;
    ScreenToClient(target, &p);
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }

  // WM_SETCURSOR to the window and, while unanswered, its parents; the
  // class cursor (else the arrow) when nobody set one.
  void AskCursor(HWND target, UINT mouseMsg, WORD hit = HTCLIENT) {
    const LPARAM lp = static_cast<LPARAM>(MAKELONG(hit, static_cast<WORD>(mouseMsg)));
    for (HWND w = target; w; w = (StyleOf(w) & WS_CHILD) ? GetParent(w) : nullptr)
      if (SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), lp)) return;
    if (!IsWindow(target)) return;
    char name[256];
    WNDCLASS wc{};
    HCURSOR c = nullptr;
    if (GetClassName(target, name, sizeof name) && GetClassInfo(nullptr, name, &wc)) c = wc.hCursor;
    SetCursor(c ? c : LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
  }

  void OnMotion(HWND top, XMotionEvent& e) {
    while (XCheckTypedWindowEvent(dpy, e.window, MotionNotify, reinterpret_cast<XEvent*>(&e))) {
    }
    Pointer(top, e.x, e.y, e.state);
  }

  void Pointer(HWND top, int x, int y, unsigned state) {
    const POINT screen = ScreenPoint(top, x, y);
    SetCursorPos(screen.x, screen.y);
    ApplyModifiers(state);
    HWND target = MouseTarget(top, screen);
    if (!GetCapture()) txwin32::PointerOver(target ? TargetAt(top, screen) : nullptr);
    if (!target) return;
    if (!GetCapture()) AskCursor(target, WM_MOUSEMOVE, FramePart(target, screen));
    if (!IsWindow(target)) return;
    if (target == lastMoveTarget && screen.x == lastMove.x && screen.y == lastMove.y) return;
    lastMove = screen;
    lastMoveTarget = target;
    PostMessage(target, WM_MOUSEMOVE, MouseKeys(state), ClientPoint(target, screen));
  }

  void OnButton(HWND top, const XButtonEvent& e, bool press) {
    const POINT screen = ScreenPoint(top, e.x, e.y);
    SetCursorPos(screen.x, screen.y);
    // The state is before the event: the button itself joins or leaves it.
    const unsigned state = press ? (e.state | ButtonMask(e.button)) : (e.state & ~ButtonMask(e.button));
    ApplyModifiers(state);
    if (e.button == 4 || e.button == 5) {
      if (!press) return;
      // The window under the pointer scrolls, as the display's own programs
      // do; it passes the wheel to its parent when it does not scroll.
      HWND target = MouseTarget(top, screen);
      if (!target) return;
      const short delta = e.button == 4 ? 120 : -120;
      PostMessage(target, WM_MOUSEWHEEL, MAKELONG(static_cast<WORD>(MouseKeys(state)), static_cast<WORD>(delta)),
                  static_cast<LPARAM>(MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))));
      return;
    }
    if (e.button < 1 || e.button > 3) return;
    HWND target = MouseTarget(top, screen);
    if (!press && e.button == 1) frameHolder = nullptr;
    if (!target) return;
    static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
    UINT msg = press ? kDown[e.button - 1] : kUp[e.button - 1];
    if (press) {
      Shown* s = Find(top);
      if (s && !s->popup && GetActiveWindow() != top) FocusX(*s);
      // The window and its parents may activate themselves (an MDI child
      // does) before they see the press.
      (void)SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELONG(HTCLIENT, msg));
      if (!IsWindow(target)) return;
      if (e.button == 1 && OnFrame(target, e, screen)) return;
      if (!GetCapture()) AskCursor(target, msg);
      if (!IsWindow(target)) return;
      if (IsDoubleClick(target, e, screen, false)) msg = kDouble[e.button - 1];
    }
    lastMove = screen;
    lastMoveTarget = target;
    PostMessage(target, msg, MouseKeys(state), ClientPoint(target, screen));
  }

  // A press on the frame of a captioned child: WM_NCLBUTTONDOWN with the
  // part hit (the caption or the border) instead of a client press, or
  // WM_NCLBUTTONDBLCLK for the second press of a double click (whatever the
  // class's style, as the system gives it).
  bool OnFrame(HWND target, const XButtonEvent& e, POINT screen) {
    const WORD part = FramePart(target, screen);
    if (part == HTCLIENT) return false;
    const bool caption = part == HTCAPTION;
    const UINT msg = IsDoubleClick(target, e, screen, true) ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
    frameHolder = target;
    PostMessage(target, msg, part,
                static_cast<LPARAM>(MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))));
    return true;
  }

  // The part of a captioned child at a screen point: its caption, the rest
  // of its frame (the border), or else its client area.
  static WORD FramePart(HWND target, POINT screen) {
    RECT in{}, client{};
    if (!TXGetFrameInsets(target, &in) || !(in.left | in.top | in.right | in.bottom) || !GetClientRect(target, &client))
      return HTCLIENT;
    POINT p = screen;
    ScreenToClient(target, &p);
    if (p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom) return HTCLIENT;
    return p.y < 0 && p.y >= -(in.top - in.right) && p.x >= 0 && p.x < client.right ? HTCAPTION : HTBORDER;
  }

  bool IsDoubleClick(HWND target, const XButtonEvent& e, POINT screen, bool anyClass) {
    char name[256];
    WNDCLASS wc{};
    const bool wants = anyClass || (GetClassName(target, name, sizeof name) && GetClassInfo(nullptr, name, &wc) &&
                                    (wc.style & CS_DBLCLKS));
    const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    const bool doubled = wants && !click.doubled && click.target == target && click.button == e.button &&
                         e.time - click.time <= GetDoubleClickTime() && std::abs(screen.x - click.at.x) <= dx &&
                         std::abs(screen.y - click.at.y) <= dy;
    click = Click{target, e.button, e.time, screen, doubled};
    return doubled;
  }

  void OnKey(HWND top, XKeyEvent& e, bool press) {
    // Auto-repeat comes as a release and a press at the same time: the
    // release is dropped and the press counts as a repeat.
    if (!press && XPending(dpy)) {
      XEvent next;
      XPeekEvent(dpy, &next);
      if (next.type == KeyPress && next.xkey.keycode == e.keycode && next.xkey.time == e.time) return;
    }
    char text[32];
    KeySym sym = 0;
    const int n = XLookupString(&e, text, sizeof text, &sym, nullptr);
    const int vk = TXVirtualKeyFromKeySym(XLookupKeysym(&e, 0));
    if (!vk) return;
    const bool repeat = press && keysDown.test(static_cast<size_t>(vk & 0xFF));
    keysDown.set(static_cast<size_t>(vk & 0xFF), press);
    const bool alt = (e.state & Mod1Mask) || (vk == VK_MENU && press);
    const bool sys = (alt && !(e.state & ControlMask)) || vk == 0x79 /* F10 */;
    HWND target = GetFocus();
    if (!target || !Mine(target)) target = GetActiveWindow();
    if (!target || !Mine(target)) target = top;
    const LPARAM scan = static_cast<LPARAM>((e.keycode > 8 ? e.keycode - 8 : 0) & 0xFF) << 16;
    LPARAM lp = 1 | scan | (alt ? (1L << 29) : 0);
    if (!press) lp |= (1L << 30) | (1L << 31);
    if (repeat) lp |= 1L << 30;
    const UINT msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    if (press) {
      std::u32string chars;
      if (n == 1 && static_cast<unsigned char>(text[0]) < 0x20)
        chars.push_back(static_cast<char32_t>(text[0]));  // Ctrl+letter and the control keys
      else if (char32_t c = TXCharacterFromKeySym(sym))
        chars.push_back(c);
      keyTexts.push_back(KeyText{target, static_cast<WPARAM>(vk), lp, std::move(chars)});
      if (keyTexts.size() > 64) keyTexts.pop_front();
    }
    const KeyMessage key{target, msg, static_cast<WPARAM>(vk), lp, e.state, press};
    if (!PostMessage(target, msg, static_cast<WPARAM>(vk), lp)) {
      ApplyKeyState(key);
      return;
    }
    keyMessages.push_back(key);
    if (keyMessages.size() > 64) {
      ApplyKeyState(keyMessages.front());
      keyMessages.pop_front();
    }
  }

  static void ApplyKeyState(const KeyMessage& key) {
    ApplyModifiers(key.state);
    TXInputState::SetKeyDown(static_cast<int>(key.vk), key.press);
  }

  // The loop takes a message: a key of ours brings its state (and that of
  // any key before it that never came, its window gone).
  void Retrieved(const MSG& msg) {
    if (msg.message < WM_KEYDOWN || msg.message > WM_SYSKEYUP) return;
    for (auto it = keyMessages.begin(); it != keyMessages.end(); ++it) {
      if (it->hwnd != msg.hwnd || it->message != msg.message || it->vk != msg.wParam || it->lParam != msg.lParam)
        continue;
      for (auto k = keyMessages.begin(); k != std::next(it); ++k) ApplyKeyState(*k);
      keyMessages.erase(keyMessages.begin(), std::next(it));
      return;
    }
  }

  // Keys posted to a window that goes never come: their state counts now.
  void DropKeysOf(HWND hwnd) {
    for (const KeyMessage& k : keyMessages)
      if (k.hwnd == hwnd) ApplyKeyState(k);
    std::erase_if(keyMessages, [&](const KeyMessage& k) { return k.hwnd == hwnd; });
  }

  void Activate(HWND top, bool active) {
    Shown* s = Find(top);
    if (!s || s->popup) return;
    HWND focus = GetFocus();
    const bool focusInside = focus && (focus == top || IsChild(top, focus));
    if (active) {
      Fetch();  // what another program copied meanwhile
      SetActiveWindow(top);
      SendMessage(top, WM_ACTIVATE, WA_ACTIVE, 0);
      if (!IsWindow(top) || focusInside) return;
      s = Find(top);
      HWND back = s && s->savedFocus && IsWindow(s->savedFocus) && IsChild(top, s->savedFocus) ? s->savedFocus : top;
      SetFocus(back);
    } else {
      if (focusInside) s->savedFocus = focus;
      SendMessage(top, WM_ACTIVATE, WA_INACTIVE, 0);
      if (!IsWindow(top)) return;
      if (GetActiveWindow() == top) SetActiveWindow(nullptr);
      if (focusInside) SetFocus(nullptr);
    }
  }

  void OnConfigure(HWND top, const XConfigureEvent& e) {
    Shown* s = Find(top);
    if (!s) return;
    RECT r;
    if (!GetWindowRect(top, &r)) return;
    int x = r.left, y = r.top;
    if (!s->popup) {
      if (e.send_event) {
        x = e.x;
        y = e.y;
      } else {
        Window child;
        XTranslateCoordinates(dpy, s->xid, root, 0, 0, &x, &y, &child);
      }
    }
    const bool sized = e.width != r.right - r.left || e.height != r.bottom - r.top;
    if (!sized && x == r.left && y == r.top) return;
    applying = true;
    SetWindowPos(top, nullptr, x, y, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
    applying = false;
    if (sized) Resized(top);
  }

  // A new size: a canvas to match and everything painted again.
  void Resized(HWND top) {
    Shown* s = Find(top);
    RECT r;
    if (!s || !GetWindowRect(top, &r)) return;
    MakeCanvas(s->canvas, r.right - r.left, r.bottom - r.top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    MarkAll(top);
  }

  // ---- Clipboard.

  static UINT TextFormat() { return RegisterClipboardFormat("WSTR"); }

  // The layer's clipboard text: the program's plain text ('WSTR'), else
  // CF_TEXT up to its terminator.
  static std::string LayerText() {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (auto* h = static_cast<HGLOBAL>(GetClipboardData(TextFormat()))) {
      if (const char* p = static_cast<const char*>(GlobalLock(h))) {
        out.assign(p, GlobalSize(h));
        GlobalUnlock(h);
      }
    } else if (auto* t = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
      if (const char* p = static_cast<const char*>(GlobalLock(t))) {
        out.assign(p, strnlen(p, GlobalSize(t)));
        GlobalUnlock(t);
      }
    }
    CloseClipboard();
    return out;
  }

  static HGLOBAL Block(const std::string& bytes, bool terminated) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + (terminated ? 1 : 0));
    if (char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr) {
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    return h;
  }

  void Offer() {
    offered = LayerText();
    if (offered.empty()) return;
    XSetSelectionOwner(dpy, clipboard, clipXid, CurrentTime);
    XFlush(dpy);
  }

  void Fetch() {
    const Window owner = XGetSelectionOwner(dpy, clipboard);
    if (owner == 0 || owner == clipXid) return;
    XConvertSelection(dpy, clipboard, utf8String, incoming, clipXid, CurrentTime);
  }

  void Answer(const XSelectionRequestEvent& req) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = req.display;
    reply.requestor = req.requestor;
    reply.selection = req.selection;
    reply.target = req.target;
    reply.time = req.time;
    reply.property = 0;
    const Atom property = req.property ? req.property : req.target;
    if (req.selection == clipboard && !offered.empty()) {
      if (req.target == targets) {
        Atom list[] = {targets, utf8String, text, XA_STRING};
        XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list), 4);
        reply.property = property;
      } else if (req.target == utf8String || req.target == text || req.target == XA_STRING) {
        XChangeProperty(dpy, req.requestor, property, req.target == utf8String ? utf8String : XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        reply.property = property;
      }
    }
    XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy);
  }

  // The text another program offered, into the layer's clipboard (at most
  // 4 MB: outside input, never trusted for its size).
  void Receive(const XSelectionEvent& e) {
    if (e.property == 0) return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, clipXid, e.property, 0, (4 << 20) / 4, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != 0 || !data) {
      return;
    }
    std::string received;
    if (format == 8 && (type == utf8String || type == XA_STRING))
      received.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    if (received.empty() || !OpenClipboard(nullptr)) return;
    importing = true;
    if (EmptyClipboard()) {
      HGLOBAL plain = Block(received, false), terminated = Block(received, true);
      if (plain && !SetClipboardData(TextFormat(), plain)) GlobalFree(plain);
      if (terminated && !SetClipboardData(CF_TEXT, terminated)) GlobalFree(terminated);
    }
    CloseClipboard();
    importing = false;
    offered.clear();
  }

  void Handle(XEvent& ev) {
    if (ev.xany.window == clipXid) {
      if (ev.type == SelectionRequest) Answer(ev.xselectionrequest);
      if (ev.type == SelectionNotify) Receive(ev.xselection);
      if (ev.type == SelectionClear) offered.clear();
      return;
    }
    HWND top = FromX(ev.xany.window);
    if (!top) return;
    switch (ev.type) {
      case Expose: {
        const RECT area{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                        ev.xexpose.y + ev.xexpose.height};
        InvalidateTree(top, top, area);
        TXWindowStore::MarkDrawn(top, area);
        break;
      }
      case MapNotify:
        if (Shown* s = Find(top)) {
          s->mapped = true;
          MarkAll(top);
          // A window shown takes the activation, as the system gives it
          // (with no window manager nobody else would).
          if (!s->popup && IsWindowEnabled(top)) FocusX(*s);
        }
        break;
      case UnmapNotify:
        if (Shown* s = Find(top)) s->mapped = false;
        break;
      case ConfigureNotify:
        OnConfigure(top, ev.xconfigure);
        break;
      case ButtonPress:
      case ButtonRelease:
        OnButton(top, ev.xbutton, ev.type == ButtonPress);
        break;
      case MotionNotify:
        OnMotion(top, ev.xmotion);
        break;
      case EnterNotify:
        pointerTop = top;
        DefineCursor();
        Pointer(top, ev.xcrossing.x, ev.xcrossing.y, ev.xcrossing.state);
        break;
      case LeaveNotify:
        if (pointerTop == top && ev.xcrossing.mode == NotifyNormal) {
          pointerTop = nullptr;
          if (!GetCapture()) txwin32::PointerOver(nullptr);  // off the program's windows
        }
        break;
      case KeyPress:
      case KeyRelease:
        OnKey(top, ev.xkey, ev.type == KeyPress);
        break;
      case FocusIn:
      case FocusOut:
        if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) break;
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) break;
        Activate(top, ev.type == FocusIn);
        break;
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete &&
            IsWindowEnabled(top))
          PostMessage(top, WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  }

  void Present() {
    bool shared = false, any = false;
    for (auto& [hwnd, s] : shown) {
      if (!s.mapped || !s.canvas.image) continue;
      RECT area;
      if (!TXWindowStore::TakeDrawn(hwnd, &area)) continue;
      const TXPixelView view = s.canvas.View();
      area = Intersect(area, RECT{0, 0, view.width, view.height});
      if (Empty(area)) continue;
      TXWindowStore::Compose(hwnd, area, view);
      const unsigned w = static_cast<unsigned>(area.right - area.left), h = static_cast<unsigned>(area.bottom - area.top);
      if (s.canvas.shared) {
        XShmPutImage(dpy, s.xid, gc, s.canvas.image, area.left, area.top, area.left, area.top, w, h, False);
        shared = true;
      } else {
        XPutImage(dpy, s.xid, gc, s.canvas.image, area.left, area.top, area.left, area.top, w, h);
      }
      any = true;
    }
    // A shared image may be drawn into again only once the server has it;
    // plain ones are copied at once, but waiting for the server keeps the
    // program from drawing faster than the display shows.
    if (shared || any) XSync(dpy, False);
  }
};

std::unique_ptr<TXX11FrontEnd> TXX11FrontEnd::Open(const char* display, TXString* why) {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return std::unique_ptr<TXX11FrontEnd>();
  };
  static const bool threads = XInitThreads() != 0;
  (void)threads;
  Display* dpy = XOpenDisplay(display);
  if (!dpy) return fail("cannot open the display");
  auto impl = std::make_unique<Impl>();
  impl->dpy = dpy;
  impl->screen = DefaultScreen(dpy);
  impl->visual = DefaultVisual(dpy, impl->screen);
  impl->depth = DefaultDepth(dpy, impl->screen);
  impl->root = RootWindow(dpy, impl->screen);
  int formats = 0;
  XPixmapFormatValues* list = XListPixmapFormats(dpy, &formats);
  int bpp = 0;
  for (int i = 0; i < formats; ++i)
    if (list[i].depth == impl->depth) bpp = list[i].bits_per_pixel;
  if (list) XFree(list);
  if (impl->visual->c_class != TrueColor || (impl->depth != 24 && impl->depth != 32) || bpp != 32 ||
      impl->visual->red_mask != 0xFF0000 || impl->visual->green_mask != 0xFF00 || impl->visual->blue_mask != 0xFF) {
    XCloseDisplay(dpy);
    return fail("the display is not a 24-bit true-colour display");
  }
  impl->shmAvailable = XShmQueryExtension(dpy) && ImageByteOrder(dpy) == LSBFirst;
  impl->gc = XCreateGC(dpy, impl->root, 0, nullptr);
  impl->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  impl->wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  impl->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  impl->utf8String = XInternAtom(dpy, "UTF8_STRING", False);
  impl->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  impl->targets = XInternAtom(dpy, "TARGETS", False);
  impl->text = XInternAtom(dpy, "TEXT", False);
  impl->incoming = XInternAtom(dpy, "TX_CLIPBOARD", False);
  impl->clipXid = XCreateSimpleWindow(dpy, impl->root, 0, 0, 1, 1, 0, 0, 0);
  if (pipe2(impl->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    XFreeGC(dpy, impl->gc);
    XCloseDisplay(dpy);
    return fail("cannot make the wake-up pipe");
  }
  impl->thread = GetCurrentThreadId();
  return std::unique_ptr<TXX11FrontEnd>(new TXX11FrontEnd(std::move(impl)));
}

namespace {
// The installed front end whose key messages bring their state, and the
// retrieved-message hook that applies it.
TXX11FrontEnd::Impl* g_keyOwner = nullptr;
HHOOK g_keyHook = nullptr;

LRESULT ApplyKeyStateOnRetrieval(int code, WPARAM removeFlags, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && (removeFlags & PM_REMOVE) && msg && g_keyOwner) g_keyOwner->Retrieved(*msg);
  return CallNextHookEx(g_keyHook, code, removeFlags, lParam);
}
}  // namespace

TXX11FrontEnd::TXX11FrontEnd(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

TXX11FrontEnd::~TXX11FrontEnd() {
  Impl& d = *m_impl;
  if (TXGetDisplayFrontEnd() == this) TXSetDisplayFrontEnd(nullptr);
  if (d.installed) TXWindowStore::Enable(false);
  if (g_keyOwner == &d) {
    (void)UnhookWindowsHookEx(g_keyHook);
    g_keyHook = nullptr;
    g_keyOwner = nullptr;
  }
  d.Ungrab();
  for (auto& [hwnd, s] : d.shown) {
    d.FreeCanvas(s.canvas);
    XDestroyWindow(d.dpy, s.xid);
  }
  d.shown.clear();
  d.byX.clear();
  for (auto& [shape, c] : d.cursors) XFreeCursor(d.dpy, c);
  XDestroyWindow(d.dpy, d.clipXid);
  XFreeGC(d.dpy, d.gc);
  XCloseDisplay(d.dpy);
  close(d.wake[0]);
  close(d.wake[1]);
}

void TXX11FrontEnd::Install() {
  Impl& d = *m_impl;
  d.thread = GetCurrentThreadId();
  const int w = DisplayWidth(d.dpy, d.screen), h = DisplayHeight(d.dpy, d.screen);
  TXWin32System::SetMetric(SM_CXSCREEN, w);
  TXWin32System::SetMetric(SM_CYSCREEN, h);
  TXGdiSetScreen(w, h, 96, 32);
  TXWindowStore::Enable(true);
  d.installed = true;
  if (!g_keyOwner) {
    g_keyHook = SetWindowsHookEx(WH_GETMESSAGE, ApplyKeyStateOnRetrieval, nullptr, 0);
    if (g_keyHook) g_keyOwner = &d;
  }
  TXSetDisplayFrontEnd(this);
}

void TXX11FrontEnd::Present() { m_impl->Present(); }

bool TXX11FrontEnd::UsesSharedMemory() const { return m_impl->shmAvailable; }

unsigned long TXX11FrontEnd::XWindowOf(HWND hwnd) const {
  auto it = m_impl->shown.find(hwnd);
  return it == m_impl->shown.end() ? 0 : it->second.xid;
}

int TXX11FrontEnd::XWindowCount() const { return static_cast<int>(m_impl->shown.size()); }

DWORD TXX11FrontEnd::Thread() const { return m_impl->thread; }

void TXX11FrontEnd::WindowShown(HWND hwnd, bool visible) {
  Impl& d = *m_impl;
  if (!d.OnThread() || !d.Mine(hwnd)) return;
  if (StyleOf(hwnd) & WS_CHILD) {
    if (!visible) d.MarkAll(GetParent(hwnd));  // what it covered shows again
    return;
  }
  if (TXGetWindowSurface(hwnd)) return;  // an off-screen window draws on its own surface
  if (visible)
    d.Show(hwnd);
  else
    d.Hide(hwnd);
}

void TXX11FrontEnd::WindowPlaced(HWND hwnd) {
  Impl& d = *m_impl;
  if (!d.OnThread() || !d.Mine(hwnd)) return;
  if (StyleOf(hwnd) & WS_CHILD) {
    RECT r;
    if (TXRasterSurface* own = TXWindowStore::SurfaceOf(hwnd); own && GetWindowRect(hwnd, &r) &&
        (own->Width() != r.right - r.left || own->Height() != r.bottom - r.top))
      InvalidateRect(hwnd, nullptr, TRUE);
    d.MarkAll(GetParent(hwnd));
    return;
  }
  Shown* s = d.Find(hwnd);
  if (!s || d.applying) return;
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return;
  XMoveResizeWindow(d.dpy, s->xid, r.left, r.top, static_cast<unsigned>(std::max<int>(1, r.right - r.left)),
                    static_cast<unsigned>(std::max<int>(1, r.bottom - r.top)));
  const TXPixelView v = s->canvas.View();
  if (v.width != r.right - r.left || v.height != r.bottom - r.top) d.Resized(hwnd);
}

void TXX11FrontEnd::WindowTextChanged(HWND hwnd) {
  Impl& d = *m_impl;
  if (!d.OnThread()) return;
  if (Shown* s = d.Find(hwnd)) d.SetTitle(hwnd, s->xid);
}

void TXX11FrontEnd::WindowDestroyed(HWND hwnd) {
  Impl& d = *m_impl;
  if (!d.OnThread()) return;
  d.Destroy(hwnd);
  if (d.lastMoveTarget == hwnd) d.lastMoveTarget = nullptr;
  if (d.frameHolder == hwnd) d.frameHolder = nullptr;
  if (d.click.target == hwnd) d.click = Click{};
  std::erase_if(d.keyTexts, [&](const KeyText& k) { return k.hwnd == hwnd; });
  d.DropKeysOf(hwnd);
  if (StyleOf(hwnd) & WS_CHILD) {
    HWND parent = GetParent(hwnd);
    if (parent && IsWindowVisible(parent)) d.MarkAll(parent);
  }
  TXWindowStore::Forget(hwnd);
}

void TXX11FrontEnd::CursorChanged(HCURSOR cursor) {
  Impl& d = *m_impl;
  if (!d.OnThread()) return;
  d.cursor = cursor;
  d.DefineCursor();
  XFlush(d.dpy);
}

void TXX11FrontEnd::CaptureChanged(HWND capture) {
  Impl& d = *m_impl;
  if (!d.OnThread()) return;
  if (capture && d.Mine(capture))
    d.Grab(capture);
  else
    d.Ungrab();
}

void TXX11FrontEnd::ClipboardChanged() {
  Impl& d = *m_impl;
  if (!d.OnThread() || d.importing) return;
  d.Offer();
}

void TXX11FrontEnd::Poll() {
  Impl& d = *m_impl;
  // Handling an event may run a window procedure that pumps again: the
  // inner pump leaves the events to the outer one.
  if (d.polling || !d.OnThread()) return;
  ++d.polling;
  while (XPending(d.dpy)) {
    XEvent ev;
    XNextEvent(d.dpy, &ev);
    d.Handle(ev);
  }
  --d.polling;
}

void TXX11FrontEnd::Wait(DWORD ms) {
  Impl& d = *m_impl;
  d.Present();
  if (XPending(d.dpy)) return;
  pollfd fds[2] = {{ConnectionNumber(d.dpy), POLLIN, 0}, {d.wake[0], POLLIN, 0}};
  (void)poll(fds, 2, static_cast<int>(std::min<DWORD>(ms, 1u << 30)));
  if (fds[1].revents & POLLIN) {
    char drain[256];
    while (read(d.wake[0], drain, sizeof drain) > 0) {
    }
  }
}

void TXX11FrontEnd::Wake() {
  const char one = 1;
  (void)!write(m_impl->wake[1], &one, 1);  // a full pipe wakes the wait already
}

bool TXX11FrontEnd::CharactersFor(const MSG& keyDown, std::u32string* chars) {
  Impl& d = *m_impl;
  for (auto it = d.keyTexts.begin(); it != d.keyTexts.end(); ++it) {
    if (it->hwnd != keyDown.hwnd || it->vk != keyDown.wParam || it->lParam != keyDown.lParam) continue;
    if (chars) *chars = std::move(it->chars);
    d.keyTexts.erase(d.keyTexts.begin(), std::next(it));
    return true;
  }
  return false;
}
