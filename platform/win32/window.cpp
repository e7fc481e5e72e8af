/*
 * Keeps an in-process model of windows behind a Windows-style interface: registered classes, a
 * parent tree with geometry and show state, focus, capture, activation, and one bounding update
 * rectangle per window. A handle is a map key rather than a pointer, so entry points look it up
 * first and a stale handle simply fails. The usual path is to change state under the lock, release
 * it, send messages through Call, and then tell the front end through the Notify functions. The
 * mutex is not recursive and a window procedure may call back in or destroy its window, so a
 * Window pointer must not be kept across Call; look the handle up again.
 */
#include "win32/window.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

#include "win32/front_end.h"
#include "win32/hook.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/win_state.h"

namespace txwin32 {

namespace {

// Owns the class name as a string, because the name pointer inside wc is cleared at registration.
struct ClassRecord {
  std::string name;
  WNDCLASS wc;
};

// Class names compare without regard to case, so "EDIT" and "Edit" are the same key and the second
// registration is refused.
struct ClassLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// The class table has no lock of its own; callers hold S().mu. It is never destroyed, like the
// state in S().
std::map<std::string, ClassRecord, ClassLess>& Classes() {
  static auto* classes = new std::map<std::string, ClassRecord, ClassLess>();
  return *classes;
}

// The heap object behind an HDWP. The handle owns it until EndDeferWindowPos runs or a
// DeferWindowPos call fails.
struct DeferBatch {
  struct Move {
    HWND hwnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
  };
  std::vector<Move> moves;
};

}  // namespace

State& S() {
  static State* s = new State();  // never destroyed: other threads may outlive statics
  return *s;
}

// Null is a fine argument: keys start at 0x1000, so key 0 is not in the map. The pointer returned
// is good only while the lock stays held.
Window* Find(HWND hwnd) {
  auto& w = S().windows;
  auto it = w.find(ToKey(hwnd));
  if (it == w.end()) return nullptr;
  return it->second.get();
}

// Walks up the parent links, so the window itself counts. A null window or a broken chain gives
// false.
bool IsSelfOrDescendant(HWND w, HWND ancestor) {
  while (w) {
    if (w == ancestor) return true;
    auto it = S().windows.find(ToKey(w));
    if (it == S().windows.end()) return false;
    w = it->second->parent;
  }
  return false;
}

// Takes the lock itself, so the caller must not hold it. nextKey is left alone, so a handle from
// before the reset does not match a window made after it. The queues stay too, since their threads
// may still be waiting on them; only their contents go.
void ResetWindowState() {
  std::lock_guard lk(S().mu);
  State& s = S();
  s.windows.clear();
  s.timers.clear();
  s.postLog.clear();
  s.nextTimerId = 1;
  s.focus = s.capture = s.active = nullptr;
  s.pointerOver = s.leaveTracked = nullptr;
  for (auto& [id, q] : s.queues) {
    q->posted.clear();
    for (auto& p : q->sends) {
      // A thread blocked in a send waits for done. Dropping the entry without setting it and
      // waking the sender would leave that thread waiting.
      p->done = true;
      if (p->sender) p->sender->cv.notify_all();
    }
    q->sends.clear();
  }
  WakeAll();
  Classes().clear();
}

}  // namespace txwin32

using namespace txwin32;

namespace {

// Atomic because they are read in DefWindowProc without the lock.
std::atomic<TXEraseProc> g_erase{nullptr};
std::atomic<TXDefaultPaintProc> g_defaultPaint{nullptr};

// Looks the window's current procedure up and calls it outside the lock.
LRESULT Call(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure runs directly on the calling thread, not through the window's queue. Reading
  // proc afresh on each call means a subclass installed by one message already receives the next.
  // A window that has gone gives 0.
  WNDPROC proc = nullptr;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (w) proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The frame a captioned child draws about its client area (window.h).
RECT Insets(const Window* w) {
  // A top-level or maximised window has no drawn frame, so its client area is its whole rectangle.
  // The style test compares against the full WS_CAPTION mask because the mask has more than one
  // bit, and a plain border alone must not count as a caption.
  if (!w || !w->parent || w->zoomed || (w->style & WS_CAPTION) != WS_CAPTION) return RECT{0, 0, 0, 0};
  const bool sizing = (w->style & WS_THICKFRAME) != 0;
  const int bx = GetSystemMetrics(sizing ? SM_CXFRAME : SM_CXBORDER);
  const int by = GetSystemMetrics(sizing ? SM_CYFRAME : SM_CYBORDER);
  // The caption height is added to the top edge only; the other three edges are plain border.
  return RECT{bx, by + GetSystemMetrics(SM_CYCAPTION), bx, by};
}

// Lock held, `w` not null. A window smaller than its frame gets 0 rather than a negative size: 6
// wide with 4 on each side would be -2 and becomes 0.
SIZE ClientSize(const Window* w) {
  const RECT in = Insets(w);
  return SIZE{std::max<LONG>(0, w->rect.right - w->rect.left - in.left - in.right),
              std::max<LONG>(0, w->rect.bottom - w->rect.top - in.top - in.bottom)};
}

// Where a minimised child goes: a caption bar along the bottom of its
// parent's client area, in the first place from the left that no other
// minimised child takes.
// (`w` not maximised; its parent there.)
RECT IconicPlace(const Window* w) {
  const LONG width = 160;
  const RECT in = Insets(w);
  // The height is just the frame, which leaves an empty client area. InvalidateRect has a special
  // case so that such a window is still painted.
  const LONG height = std::max<LONG>(in.top + in.bottom, 1);
  const Window* p = Find(w->parent);
  const LONG bottom = ClientSize(p).cy;
  // Places are 160 wide, so with the first two taken, at 0 and 160, the third window gets left =
  // 320. The loop ends because there are finitely many siblings to take places.
  for (int slot = 0;; ++slot) {
    const LONG left = slot * width;
    bool taken = false;
    for (HWND c : p->children) {
      const Window* s = Find(c);
      // A place is taken only by a visible minimised sibling sitting exactly on it. One the user
      // has dragged elsewhere, or one that is hidden, frees its place.
      taken = taken || (s && s != w && s->iconic && s->visible && s->rect.left == left && s->rect.bottom == bottom);
    }
    if (!taken) return RECT{left, bottom - height, left + width, bottom};
  }
}

// The screen place of the window's top-left corner: its rectangle counts
// from its parent's client area.
POINT ScreenOrigin(const Window* w) {
  // Each step up adds the parent's position and its frame. A window at (5,5) in a captioned child
  // at (10,20) with insets 4 and 24, inside a top-level window at (100,100), lands at x =
  // 5+10+4+100 = 119 and y = 5+20+24+100 = 149.
  POINT p{w->rect.left, w->rect.top};
  HWND parent = w->parent;
  while (parent) {
    auto it = S().windows.find(ToKey(parent));
    if (it == S().windows.end()) break;
    const RECT in = Insets(it->second.get());
    p.x += it->second->rect.left + in.left;
    p.y += it->second->rect.top + in.top;
    parent = it->second->parent;
  }
  return p;
}

// Adds the window's own frame, which ScreenOrigin counts only for the ancestors.
POINT ClientOrigin(const Window* w) {
  const POINT o = ScreenOrigin(w);
  const RECT in = Insets(w);
  return POINT{o.x + in.left, o.y + in.top};
}

// Moves or sizes and sends WM_MOVE / WM_SIZE for what changed.
BOOL Place(HWND hwnd, int x, int y, int cx, int cy, UINT flags) {
  // The shared worker of MoveWindow, SetWindowPos and EndDeferWindowPos. State changes in the
  // first locked block; the messages follow with the lock released, and each later step allows for
  // a handler having moved or destroyed the window.
  bool moved = false, sized = false;
  int newW = 0, newH = 0;
  bool show = false, hide = false;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = x != r.left || y != r.top;
      // The far edges shift first, while r.left and r.top still hold the old place. Moving
      // {10,10,110,60} to (30,10) gives right = 110 + 20 = 130, so the width stays 100.
      r.right += x - r.left;
      r.bottom += y - r.top;
      r.left = x;
      r.top = y;
    }
    // Runs after the move so that the new size is measured from the new corner. Negative sizes
    // count as 0.
    if (!(flags & SWP_NOSIZE)) {
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      sized = cx != r.right - r.left || cy != r.bottom - r.top;
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    w->rect = r;
    // Measured after the rectangle is stored, because WM_SIZE carries the client size, not the
    // outer one.
    const SIZE client = ClientSize(w);
    newW = client.cx;
    newH = client.cy;
    // Showing a visible window or hiding a hidden one is dropped here.
    show = (flags & SWP_SHOWWINDOW) && !w->visible;
    hide = (flags & SWP_HIDEWINDOW) && w->visible;
  }
  if (moved || sized) {
    RECT r{};
    {
      std::lock_guard lk(S().mu);
      if (Window* w = Find(hwnd)) r = w->rect;
    }
    // The flags report what really changed, not what was asked: a call that passes the current
    // position gets SWP_NOMOVE added even if the caller left it out.
    WINDOWPOS pos{hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  (flags & ~(SWP_NOMOVE | SWP_NOSIZE)) | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
    // DefWindowProc does not turn this message into WM_MOVE and WM_SIZE; they are sent below
    // whatever the procedure does with it.
    Call(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  if (moved) {
    RECT r;
    {
      std::lock_guard lk(S().mu);
      Window* w = Find(hwnd);
      if (!w) return TRUE;
      // Read again because the handler above may have moved the window. Coordinates are packed as
      // 16-bit halves, so -5 travels as 0xFFFB and the receiver must sign-extend it.
      r = w->rect;
    }
    Call(hwnd, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(r.left), static_cast<WORD>(r.top))));
  }
  if (sized)
    Call(hwnd, WM_SIZE, SIZE_RESTORED,
         static_cast<LPARAM>(MAKELONG(static_cast<WORD>(newW), static_cast<WORD>(newH))));
  // A frame of a new size (a sized document window's caption and border) is
  // drawn anew.
  if (sized && IsWindow(hwnd)) {
    RECT in{};
    if (TXGetFrameInsets(hwnd, &in) && (in.left || in.top || in.right || in.bottom)) InvalidateRect(hwnd, nullptr, FALSE);
  }
  // The front end hears of the new place after the window's own handlers have finished, and only
  // if the window survived them.
  if ((moved || sized) && IsWindow(hwnd)) NotifyPlaced(hwnd);
  if (show) ShowWindow(hwnd, SW_SHOWNA);
  if (hide) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  // Zero means failure, so a class without a name or a procedure is refused before anything is
  // stored.
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  std::lock_guard lk(S().mu);
  auto& classes = Classes();
  if (classes.count(wc->lpszClassName)) return 0;
  ClassRecord rec{wc->lpszClassName, *wc};
  rec.wc.lpszClassName = nullptr;  // the caller's text need not outlive the call
  rec.wc.lpszMenuName = nullptr;
  classes.emplace(rec.name, rec);
  // The atom comes from the count after insertion: the first class gets 0xC000 + 1 = 0xC001.
  return static_cast<ATOM>(0xC000 + classes.size());
}

// Windows already made keep working, since each holds its own copy of the class name, style and
// procedure. Their default background erase does look the class up again, and then returns 0.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard lk(S().mu);
  return Classes().erase(className) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* wc) {
  if (!className || !wc) return FALSE;
  std::lock_guard lk(S().mu);
  auto it = Classes().find(className);
  if (it == Classes().end()) return FALSE;
  *wc = it->second.wc;
  // Points into the class table, so the text is good only until the class is unregistered or the
  // state is reset. The menu name comes back null, as it was cleared at registration.
  wc->lpszClassName = it->second.name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: a buffer of 4 receives "But" from "Button" and the result
  // is 3.
  int n = std::min<int>(size - 1, static_cast<int>(w->className.size()));
  std::memcpy(buffer, w->className.data(), n);
  buffer[n] = '\0';
  return n;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  HWND hwnd = nullptr;
  {
    // The window is built completely and put in the map under one lock, before any message goes
    // out, so its handle already works inside the creation hook and WM_NCCREATE.
    std::lock_guard lk(S().mu);
    if (!className) return nullptr;
    auto it = Classes().find(className);
    if (it == Classes().end()) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !Find(parent)) return nullptr;
    // A parent given for a window that is not a child becomes its owner, and must exist as well.
    if (parent && !Find(parent)) return nullptr;
    auto w = std::make_unique<Window>();
    // Keys only grow, 0x1000, 0x1010 and so on, which makes map order creation order.
    // WindowFromPoint relies on that for stacking.
    w->key = S().nextKey;
    S().nextKey += 0x10;
    w->className = it->second.name;
    w->classStyle = it->second.wc.style;
    w->proc = it->second.wc.lpfnWndProc;
    // Visibility is held in w->visible, which starts false. Stripping the bit lets the ShowWindow
    // call below make the real change and send its messages.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // For a child the menu argument carries the control id, the value GetDlgItem searches for.
    w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
    w->parent = child ? parent : nullptr;
    w->owner = child ? nullptr : parent;
    // A default x sets y to 0 as well, and a default width replaces the height too, giving 640 by
    // 480.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = 640;
      height = 480;
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->restoreRect = w->rect;
    w->text = windowName ? windowName : "";
    w->enabled = !(style & WS_DISABLED);
    w->instance = instance;
    w->thread = GetCurrentThreadId();
    QueueOf(w->thread);  // a thread that makes a window gets its queue now
    hwnd = ToHandle(w->key);
    if (w->parent) Find(parent)->children.push_back(hwnd);
    S().windows.emplace(w->key, std::move(w));
  }
  // Handlers see the style as requested, WS_VISIBLE included, and the position after defaults are
  // applied. The structure and its strings are borrowed for this call, so a handler must copy what
  // it wants to keep.
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  CBT_CREATEWND cbt;
  cbt.lpcs = &cs;
  // The hook runs before the first message, so it can subclass the window and have its procedure
  // see WM_NCCREATE. A nonzero answer refuses the window.
  if (txwin32::RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)) != 0) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  // WM_NCCREATE must return nonzero, as DefWindowProc does; a procedure that answers 0 without
  // passing it on cannot be created. WM_CREATE fails only with -1.
  if (!Call(hwnd, WM_NCCREATE, 0, lp) || Call(hwnd, WM_CREATE, 0, lp) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed itself while being created
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNA);
  // A popup made visible takes the activation (a CBT hook may refuse it).
  if ((style & (WS_VISIBLE | WS_POPUP | WS_CHILD)) == (WS_VISIBLE | WS_POPUP) && IsWindow(hwnd))
    (void)SetActiveWindow(hwnd);
  return hwnd;
}

// The window stays in the map until the end, so its handle still works in both destruction
// messages. Children and owned windows still exist during WM_DESTROY and are gone by WM_NCDESTROY.
BOOL DestroyWindow(HWND hwnd) {
  std::vector<HWND> dependants;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;  // asked again from its own WM_DESTROY
    w->destroying = true;
    // A copy is needed because each child destroyed below removes itself from w->children.
    dependants = w->children;
    for (auto& [key, other] : S().windows)
      if (other->owner == hwnd) dependants.push_back(ToHandle(key));
    w->visible = false;
  }
  Call(hwnd, WM_DESTROY, 0, 0);
  for (HWND d : dependants) DestroyWindow(d);
  Call(hwnd, WM_NCDESTROY, 0, 0);
  NotifyDestroyed(hwnd);
  // The last block removes the handle from each place that still names it. The window is looked up
  // again because the handlers ran without the lock.
  std::lock_guard lk(S().mu);
  State& s = S();
  auto it = s.windows.find(ToKey(hwnd));
  if (it == s.windows.end()) return TRUE;
  if (Window* parent = Find(it->second->parent)) std::erase(parent->children, hwnd);
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.pointerOver == hwnd) s.pointerOver = nullptr;
  if (s.leaveTracked == hwnd) s.leaveTracked = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
  for (auto& [id, q] : s.queues) {
    std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(q->sends, [&](const std::shared_ptr<PendingSend>& p) {
      if (p->hwnd != hwnd) return false;
      // A sender waiting on this window must be released, since no procedure will answer it now.
      // Its result stays as it was, 0 by default.
      p->done = true;
      if (p->sender) p->sender->cv.notify_all();
      return true;
    });
  }
  // Must come last: the steps above still use the iterator and the window behind it.
  s.windows.erase(it);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard lk(S().mu);
  return Find(hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  // An owner is reported only for a popup. Another owned window gives null here, though GetWindow
  // with GW_OWNER still finds its owner.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  std::lock_guard lk(S().mu);
  Window* w = Find(child);
  // A window may not go under itself or its own descendant. Such a loop would keep ScreenOrigin
  // and IsSelfOrDescendant walking forever.
  if (!w || (newParent && !Find(newParent)) || (newParent && IsSelfOrDescendant(newParent, child))) return nullptr;
  HWND old = w->parent;
  if (Window* p = Find(old)) std::erase(p->children, child);
  // The rectangle keeps its numbers and now counts from the new parent's client area. The child
  // joins the end of the list, which puts it above its new siblings in WindowFromPoint. No message
  // is sent.
  w->parent = newParent;
  if (newParent) Find(newParent)->children.push_back(child);
  return old;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  // The walk starts at the parent, so a window is not its own child.
  return (w && Find(parent) && w->parent && IsSelfOrDescendant(w->parent, parent)) ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT command) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (command) {
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    // Siblings follow in creation order. A top-level window has no sibling list, so the answer is
    // null.
    case GW_HWNDNEXT: {
      Window* p = Find(w->parent);
      if (!p) return nullptr;
      auto it = std::find(p->children.begin(), p->children.end(), hwnd);
      return (it != p->children.end() && it + 1 != p->children.end()) ? *(it + 1) : nullptr;
    }
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard lk(S().mu);
  Window* w = Find(dialog);
  if (!w) return nullptr;
  // Looks at direct children only. With duplicate ids the earliest in the list wins.
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && cw->id == static_cast<UINT_PTR>(id)) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // Show and enabled state live in separate flags and are merged into the stored style here.
      return static_cast<LONG_PTR>(w->style | (w->visible ? WS_VISIBLE : 0) | (w->enabled ? 0 : WS_DISABLED) |
                                   (w->zoomed ? WS_MAXIMIZE : 0) | (w->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, so messages to a live window always have somewhere to go.
      if (!value) return 0;
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      break;
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      // The state bits are dropped, because changing them here would skip the messages that
      // ShowWindow and EnableWindow send.
      w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
      break;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Changes the owner only; a child's parent is changed through SetParent.
      w->owner = reinterpret_cast<HWND>(value);
      break;
    default:
      return 0;
  }
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT: {
      bool framed = false;
      {
        std::lock_guard lk(S().mu);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
        w->text = text ? text : "";
        // The frame is judged under the lock, but the repaint waits until after it, since
        // InvalidateRect takes the same lock.
        const RECT in = Insets(w);
        framed = in.left || in.top || in.right || in.bottom;
      }
      // A caption shows the text: the frame is painted with the client.
      if (framed) InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard lk(S().mu);
      Window* w = Find(hwnd);
      char* buffer = reinterpret_cast<char*>(lParam);
      // wParam is the buffer size with room for the terminator. Zero must be refused first,
      // because wParam - 1 would wrap to a huge count.
      if (!w || !buffer || wParam == 0) return 0;
      size_t n = std::min<size_t>(wParam - 1, w->text.size());
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard lk(S().mu);
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // With no painter installed the update area is validated instead, so the window does not go
      // on asking for a paint.
      if (TXDefaultPaintProc paint = g_defaultPaint.load()) paint(hwnd);
      else ValidateRect(hwnd, nullptr);
      return 0;
    case WM_NCACTIVATE: {
      bool changed = false;
      {
        std::lock_guard lk(S().mu);
        Window* w = Find(hwnd);
        if (!w) return TRUE;
        // A repeated message with the same state causes no repaint.
        changed = w->frameActive != (wParam != 0);
        w->frameActive = wParam != 0;
      }
      // The frame is drawn with the client: a paint shows the new state.
      if (changed) InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
      // A child that does not scroll passes the wheel to its parent.
      if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd))
        return SendMessage(GetParent(hwnd), WM_MOUSEWHEEL, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent, up to the top-level window.
      if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd))
        return SendMessage(GetParent(hwnd), WM_MOUSEACTIVATE, wParam, lParam);
      return MA_ACTIVATE;
    case WM_ERASEBKGND: {
      TXEraseProc erase = g_erase.load();
      // With no eraser installed the background is reported as erased; with one but no class
      // brush, as not erased.
      if (!erase) return 1;
      char name[256];
      WNDCLASS wc{};
      if (!GetClassName(hwnd, name, sizeof name) || !GetClassInfo(nullptr, name, &wc) || !wc.hbrBackground) return 0;
      return erase(hwnd, reinterpret_cast<HDC>(wParam), wc.hbrBackground);
    }
    default:
      return 0;
  }
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  POINT o = ScreenOrigin(w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  const SIZE client = ClientSize(w);
  *rect = RECT{0, 0, client.cx, client.cy};
  return TRUE;
}

BOOL TXGetFrameInsets(HWND hwnd, RECT* insets) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !insets) return FALSE;
  *insets = Insets(w);
  return TRUE;
}

BOOL TXIsFrameActive(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return w && w->frameActive ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER leaves out the no-move and no-size flags, so position and size both apply.
  BOOL ok = Place(hwnd, x, y, width, height, SWP_NOZORDER);
  if (ok && repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return ok;
}

// The insert-after window is ignored: stacking follows creation order, or list order among
// siblings.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  return Place(hwnd, x, y, cx, cy, flags);
}

// The count is only a size hint, and more moves may be added. A negative one gives null.
HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return nullptr;
  auto* batch = new DeferBatch();
  batch->moves.reserve(static_cast<size_t>(count));
  return reinterpret_cast<HDWP>(batch);
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto* b = reinterpret_cast<DeferBatch*>(batch);
  if (!b) return nullptr;
  if (!IsWindow(hwnd)) {
    // Failure frees the batch, so the caller must give up the old handle and carry on with the
    // null it gets back.
    delete b;
    return nullptr;
  }
  b->moves.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  // Takes ownership, so the batch is freed on each way out and the handle must not be used again.
  std::unique_ptr<DeferBatch> b(reinterpret_cast<DeferBatch*>(batch));
  if (!b) return FALSE;
  BOOL ok = TRUE;
  // Moves run one at a time in the order given, each sending its messages before the next. One
  // that fails, say because an earlier handler destroyed its window, does not stop the rest.
  for (auto& m : b->moves)
    if (!Place(m.hwnd, m.x, m.y, m.cx, m.cy, m.flags)) ok = FALSE;
  return ok;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  std::lock_guard lk(S().mu);
  auto contains = [&](Window* w) {
    POINT o = ScreenOrigin(w);
    // The right and bottom edges are outside: a window at x = 10 with width 100 covers 10 to 109.
    // Touching windows therefore never both claim a point.
    return point.x >= o.x && point.y >= o.y && point.x < o.x + (w->rect.right - w->rect.left) &&
           point.y < o.y + (w->rect.bottom - w->rect.top);
  };
  HWND found = nullptr;
  // Later windows lie above earlier ones.
  for (auto it = S().windows.rbegin(); it != S().windows.rend() && !found; ++it) {
    Window* w = it->second.get();
    if (!w->parent && w->visible && contains(w)) found = ToHandle(it->first);
  }
  // Goes down one level at a time, testing the last child first because it lies on top. It stops
  // at the deepest visible window holding the point; disabled windows are not skipped.
  while (found) {
    Window* w = Find(found);
    if (w->iconic) break;  // a minimised window is its caption alone
    HWND deeper = nullptr;
    for (auto c = w->children.rbegin(); c != w->children.rend() && !deeper; ++c)
      if (Window* cw = Find(*c); cw && cw->visible && contains(cw)) deeper = *c;
    if (!deeper) break;
    found = deeper;
  }
  return found;
}

// New state and rectangle are worked out under the lock, and messages follow from the differences.
// The result is the earlier visibility, not success.
BOOL ShowWindow(HWND hwnd, int command) {
  bool wasVisible = false, nowVisible = false, sizeChanged = false;
  WPARAM sizeKind = SIZE_RESTORED;
  int width = 0, height = 0;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasVisible = w->visible;
    RECT before = w->rect;
    const SIZE beforeClient = ClientSize(w);
    switch (command) {
      case SW_HIDE:
        w->visible = false;
        break;
      case SW_SHOWMAXIMIZED: {
        // Saved only from the normal state. Maximising twice would otherwise overwrite the place
        // to restore with the maximised one.
        if (!w->zoomed && !w->iconic) w->restoreRect = w->rect;
        w->visible = true;
        w->zoomed = true;
        w->iconic = false;
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // A child fills its parent's client area; a top-level window takes the whole screen.
        if (Window* p = Find(w->parent)) {
          const SIZE inside = ClientSize(p);
          area = RECT{0, 0, inside.cx, inside.cy};
        }
        w->rect = area;
        sizeKind = SIZE_MAXIMIZED;
        break;
      }
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
        // A captioned child shrinks to its caption along the bottom of its
        // parent; restored, it comes back where it was.
        if (!w->iconic && (w->style & WS_CAPTION) == WS_CAPTION && Find(w->parent)) {
          // A maximised window already has its normal place in restoreRect, so that is kept.
          if (!w->zoomed) w->restoreRect = w->rect;
          // Must be cleared before IconicPlace, because Insets gives a maximised window no frame
          // and the caption bar would come out 1 high.
          w->zoomed = false;
          w->rect = IconicPlace(w);
        }
        w->iconic = true;
        // SW_MINIMIZE leaves a hidden window hidden; SW_SHOWMINIMIZED shows it.
        w->visible = command == SW_SHOWMINIMIZED ? true : w->visible;
        sizeKind = SIZE_MINIMIZED;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        // Minimising a top-level window does not change its rectangle, so there is nothing to put
        // back when it is restored.
        if (w->zoomed || (w->iconic && w->parent)) w->rect = w->restoreRect;
        w->zoomed = false;
        w->iconic = false;
        w->visible = true;
        break;
      default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        w->visible = true;
        break;
    }
    nowVisible = w->visible;
    const SIZE client = ClientSize(w);
    width = client.cx;
    height = client.cy;
    // The client size is compared too, since a frame can go while the outer size stays. A
    // captioned child that already fills its parent gains client area when maximised.
    sizeChanged = before.right - before.left != w->rect.right - w->rect.left ||
                  before.bottom - before.top != w->rect.bottom - w->rect.top || beforeClient.cx != width ||
                  beforeClient.cy != height;
  }
  if (wasVisible != nowVisible) Call(hwnd, WM_SHOWWINDOW, nowVisible ? TRUE : FALSE, 0);
  // Maximising and minimising send WM_SIZE even when no size changed, so the window learns of its
  // new state.
  if (sizeChanged || sizeKind != SIZE_RESTORED)
    Call(hwnd, WM_SIZE, sizeKind, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height))));
  if (nowVisible && !wasVisible) InvalidateRect(hwnd, nullptr, TRUE);
  // Maximised, minimised or restored, a captioned child's frame comes or
  // goes or changes its size: it is drawn anew.
  else if (sizeKind != SIZE_RESTORED || sizeChanged) InvalidateRect(hwnd, nullptr, FALSE);
  if (sizeChanged && IsWindow(hwnd)) NotifyPlaced(hwnd);
  if (wasVisible != nowVisible && IsWindow(hwnd)) NotifyShown(hwnd, nowVisible);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  // A window counts as visible only if each ancestor up to the top is visible as well.
  while (w) {
    if (!w->visible) return FALSE;
    if (!w->parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return (w && w->zoomed) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return (w && w->iconic) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false, changed = false;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = !w->enabled;
    changed = w->enabled != (enable != FALSE);
    w->enabled = enable != FALSE;
    // A disabled window cannot keep the focus. It is cleared here directly, without WM_KILLFOCUS.
    if (!w->enabled && S().focus == hwnd) S().focus = nullptr;
  }
  if (changed) Call(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  // Tells whether the window was disabled before the call, so 0 is also the normal answer for one
  // that was enabled.
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return (w && w->enabled) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // Goes through the window's procedure, so a control may handle its text itself. The front end is
  // told only if the procedure accepted it.
  BOOL done = static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
  if (done) NotifyText(hwnd);
  return done;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0 || !IsWindow(hwnd)) return 0;
  // Terminated first, so the caller has an empty string even if the procedure writes nothing.
  buffer[0] = '\0';
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Null takes the focus from whichever window has it. A null result can mean a bad handle or that
// nothing had the focus.
HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lk(S().mu);
    if (hwnd && !Find(hwnd)) return nullptr;
    old = S().focus;
    if (old == hwnd) return old;
    // Stored before the messages, so GetFocus inside WM_KILLFOCUS already names the new window.
    S().focus = hwnd;
  }
  if (old && IsWindow(old)) Call(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) Call(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard lk(S().mu);
  return S().focus;
}

HWND SetActiveWindow(HWND hwnd) {
  {
    std::lock_guard lk(S().mu);
    if (hwnd && !Find(hwnd)) return nullptr;
    if (S().active == hwnd) return hwnd;
  }
  if (hwnd && txwin32::RunCbtHooks(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0) != 0) return nullptr;
  std::lock_guard lk(S().mu);
  // Checked a second time because the hook ran without the lock and may have destroyed the window.
  // Activation is only recorded; no message is sent.
  if (hwnd && !Find(hwnd)) return nullptr;
  HWND old = S().active;
  S().active = hwnd;
  return old;
}

HWND GetActiveWindow() {
  std::lock_guard lk(S().mu);
  return S().active;
}

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lk(S().mu);
    // Null is refused here; ReleaseCapture is the way to give the capture up.
    if (!Find(hwnd)) return nullptr;
    old = S().capture;
    S().capture = hwnd;
  }
  if (old && old != hwnd) Call(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  if (old != hwnd) NotifyCapture(hwnd);
  return old;
}

HWND GetCapture() {
  std::lock_guard lk(S().mu);
  return S().capture;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard lk(S().mu);
    old = S().capture;
    // Cleared before the message, so a handler of WM_CAPTURECHANGED that releases again finds
    // nothing to do and the calls do not recurse.
    S().capture = nullptr;
  }
  if (old) {
    Call(old, WM_CAPTURECHANGED, 0, 0);
    NotifyCapture(nullptr);
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // The request for a background erase lasts until TXTakeEraseRequest collects it, even if the
  // area turns out empty below.
  if (erase) w->erase = true;
  const SIZE size = ClientSize(w);
  RECT client{0, 0, size.cx, size.cy};
  RECT r = rect ? *rect : client;
  // Clipped to the client area, so a rectangle wholly outside it adds nothing.
  r.left = std::max(r.left, client.left);
  r.top = std::max(r.top, client.top);
  r.right = std::min(r.right, client.right);
  r.bottom = std::min(r.bottom, client.bottom);
  if (r.left >= r.right || r.top >= r.bottom) {
    // A frame about an empty client area (a minimised child's caption) is
    // still painted.
    const RECT in = Insets(w);
    // Only a request for the whole window may mark an empty client area, and only if it has a
    // frame to draw. hasUpdate then stands for the paint, as the rectangle itself is empty.
    if (rect || w->hasUpdate || !(in.left || in.top || in.right || in.bottom)) return TRUE;
    w->update = RECT{0, 0, 0, 0};
    w->hasUpdate = true;
  } else if (w->hasUpdate) {
    // The areas merge into one bounding box: {0,0,10,10} and {50,50,60,60} give {0,0,60,60}, which
    // also covers the gap between them.
    w->update.left = std::min(w->update.left, r.left);
    w->update.top = std::min(w->update.top, r.top);
    w->update.right = std::max(w->update.right, r.right);
    w->update.bottom = std::max(w->update.bottom, r.bottom);
  } else {
    w->update = r;
    w->hasUpdate = true;
  }
  Queue& q = QueueOf(w->thread);
  // Waiting pumps compare this number, so it changes before they are woken. It is the queue of the
  // thread that made the window, whichever thread invalidates it.
  ++q.version;
  q.cv.notify_all();
  // Runs with the lock held, unlike the other Notify calls here, so it must not take S().mu.
  NotifyWake();
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // One bounding rectangle: validating part of it only shrinks it when the
  // validated part covers it along one whole side.
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    // Reached for a null rectangle or one that covers the update area on all four sides.
    w->hasUpdate = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->hasUpdate ? w->update : RECT{};
  return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    paint = w->hasUpdate;
  }
  if (paint) {
    // Paints at once by a direct call, without waiting for the queue. The validation afterwards
    // means a procedure that never validates is not asked to paint again for the same area.
    Call(hwnd, WM_PAINT, 0, 0);
    ValidateRect(hwnd, nullptr);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  // Regions are not supported, so the call fails before anything is changed.
  if (region) return FALSE;
  std::vector<HWND> targets;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    ++w->redraws;
    targets.push_back(hwnd);
    // The list grows while it is walked, gathering children, then grandchildren. Indexes are used
    // because push_back may move the storage.
    if (flags & RDW_ALLCHILDREN)
      for (size_t i = 0; i < targets.size(); ++i)
        if (Window* t = Find(targets[i]))
          for (HWND c : t->children) targets.push_back(c);
  }
  // The rectangle is in the first window's coordinates, so descendants are invalidated whole.
  if (flags & RDW_INVALIDATE)
    for (size_t i = 0; i < targets.size(); ++i) InvalidateRect(targets[i], i == 0 ? rect : nullptr, (flags & RDW_ERASE) != 0);
  // Parents paint before their children. A window destroyed by an earlier paint just makes
  // UpdateWindow return FALSE.
  if (flags & RDW_UPDATENOW)
    for (HWND t : targets) UpdateWindow(t);
  return TRUE;
}

BOOL TXTakeEraseRequest(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w || !w->erase) return FALSE;
  // Reading the request also clears it, so each one is acted on once.
  w->erase = false;
  return TRUE;
}

// Passing null goes back to the built-in behaviour of DefWindowProc.
void TXSetDefaultPainting(TXEraseProc erase, TXDefaultPaintProc paint) {
  g_erase = erase;
  g_defaultPaint = paint;
}

int TXRedrawCount(HWND hwnd) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  return w ? w->redraws : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  std::lock_guard lk(S().mu);
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || !(track->dwFlags & TME_LEAVE)) return FALSE;
  bool leftAlready = false;
  {
    std::lock_guard lk(S().mu);
    if (!Find(track->hwndTrack)) return FALSE;
    if (track->dwFlags & TME_CANCEL) {
      if (S().leaveTracked == track->hwndTrack) S().leaveTracked = nullptr;
      return TRUE;
    }
    // With the pointer already elsewhere no later move would report the leaving, so the message is
    // posted at once and nothing is tracked.
    leftAlready = S().pointerOver != track->hwndTrack;
    S().leaveTracked = leftAlready ? nullptr : track->hwndTrack;
  }
  if (leftAlready) PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
  return TRUE;
}

void txwin32::PointerOver(HWND hwnd) {
  HWND left = nullptr;
  {
    std::lock_guard lk(S().mu);
    S().pointerOver = hwnd;
    // Takes and clears the tracked window in one step, so each request yields one WM_MOUSELEAVE
    // and the window must ask again. Movement within the tracked window leaves the request
    // standing.
    if (S().leaveTracked && S().leaveTracked != hwnd) std::swap(left, S().leaveTracked);
  }
  if (left) PostMessage(left, WM_MOUSELEAVE, 0, 0);
}

int TXWindowCount() {
  std::lock_guard lk(S().mu);
  return static_cast<int>(S().windows.size());
}
