/*
 * Binds CWnd objects to window handles and routes each window's messages to the object's
 * WindowProc. CreateEx names the object in a thread-local, and the creation hook binds it before
 * the first message. From then on TXMfcWndProc finds the object in a shared, locked map, records
 * the current message for Default, and unbinds the object at WM_NCDESTROY. A window of a foreign
 * class keeps its old procedure in m_superProc, which Default calls. The rest finds descendants by
 * id and lays out control bars.
 */
#include "mfc/wnd.h"

#include <map>
#include <mutex>

#include "win32/hook.h"
#include "win32/message_queue.h"
#include "win32/timer.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

constexpr const char* kWndClass = "TXMfcWnd";

struct HandleMap {
  std::mutex mu;
  std::map<HWND, CWnd*> map;
};

HandleMap& Handles() {
  // Allocated once and not destroyed at exit, so CWnd objects with static storage can still unbind
  // in their destructors.
  static auto* m = new HandleMap();
  return *m;
}

// The object whose window is being made on this thread, and the creation
// hook installed for it.
thread_local CWnd* t_creating = nullptr;
thread_local HHOOK t_hook = nullptr;

void Bind(HWND h, CWnd* w) {
  std::lock_guard lk(Handles().mu);
  Handles().map[h] = w;
}

void Unbind(HWND h) {
  std::lock_guard lk(Handles().mu);
  Handles().map.erase(h);
}

void EnsureClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kWndClass, &wc)) return;
  wc = WNDCLASS{};
  // The class uses TXMfcWndProc directly, so the creation hook finds nothing to replace;
  // m_superProc stays null and Default goes to DefWindowProc.
  wc.lpfnWndProc = TXMfcWndProc;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = kWndClass;
  RegisterClass(&wc);
}

}  // namespace

LRESULT TXMfcCreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_creating) {
    CWnd* w = t_creating;
    t_creating = nullptr;  // windows its creation makes are not this object's
    auto hwnd = reinterpret_cast<HWND>(wParam);
    w->m_hWnd = hwnd;
    Bind(hwnd, w);
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    if (proc != TXMfcWndProc) {
      // A foreign class, such as a system control, has its own procedure; it is saved before the
      // swap so that Default can reach it from the first message on.
      w->m_superProc = proc;
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TXMfcWndProc));
    }
  }
  return CallNextHookEx(t_hook, code, wParam, lParam);
}

LRESULT TXMfcWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Messages nest: a handler for WM_SIZE may send another message to the same window. Putting the
  // outer record back lets a later Default in that handler still pass on WM_SIZE.
  CWnd::Current saved = w->m_current;
  w->m_current = {msg, wParam, lParam};
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  // The handling may have destroyed the window and with it a self-deleting
  // object (a frame closing itself): then nothing of it may be touched.
  // Handles are never reused, so a binding that is still there is still
  // this object.
  if (CWnd::FromHandle(hwnd) != w) return r;
  w->m_current = saved;
  if (msg == WM_NCDESTROY) {
    // Unbinding and clearing m_hWnd come before PostNcDestroy, so an object that deletes itself
    // there does not try to destroy the window again in ~CWnd.
    Unbind(hwnd);
    w->m_hWnd = nullptr;
    w->m_superProc = nullptr;
    w->PostNcDestroy();  // may delete w
  }
  return r;
}

CWnd::~CWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    HWND h = m_hWnd;
    // Unbind first: the object is going, it must not receive the messages
    // of its own destruction.
    Unbind(h);
    m_hWnd = nullptr;
    // The old procedure goes back so that a foreign control handles its own destruction. A window
    // of the library's class keeps TXMfcWndProc, which passes messages for an unbound handle to
    // DefWindowProc. PostNcDestroy does not run on this path.
    if (m_superProc) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  // The lock covers the lookup only and is released before any handler runs; handlers call
  // FromHandle themselves, and the mutex is not recursive.
  std::lock_guard lk(Handles().mu);
  auto it = Handles().map.find(hwnd);
  return it == Handles().map.end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, UINT id, LPVOID param) {
  // An object that already has a window is refused before anything changes, and PostNcDestroy is
  // not called for it.
  if (m_hWnd) return FALSE;
  EnsureClass();
  CWnd* outerCreating = t_creating;
  // One hook per thread serves nested creations (a window made while
  // another one is being created).
  bool outermost = t_hook == nullptr;
  t_creating = this;
  if (outermost) t_hook = SetWindowsHookEx(WH_CBT, TXMfcCreationHook, nullptr, 0);
  // For a child window Win32 reads the menu argument as the control id. Once this call returns,
  // the object may have deleted itself in PostNcDestroy, so below only its address is compared
  // until reached proves false.
  HWND h = CreateWindowEx(exStyle, className ? className : kWndClass, windowName, style, x, y, width, height, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, param);
  bool reached = t_creating != this;  // the hook bound a window to this object
  if (outermost) {
    UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
  }
  // A nested creation usually puts back null, because the outer object's hook has already run; the
  // outer call then still sees that its own window was reached.
  t_creating = outerCreating;
  if (!h) {
    // When a window had existed its WM_NCDESTROY ran PostNcDestroy already.
    if (!reached) PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // A self-deleting object is gone when this returns, so the caller must not touch it afterwards.
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandle(hwnd)) return FALSE;
  m_hWnd = hwnd;
  // Bound before the procedure is swapped, so the first message routed to TXMfcWndProc finds its
  // object.
  Bind(hwnd, this);
  m_superProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TXMfcWndProc)));
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  // The window lives on under its old procedure and the caller gets the handle; clearing m_hWnd
  // below keeps ~CWnd from destroying it.
  if (m_superProc) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  Unbind(h);
  m_hWnd = nullptr;
  m_superProc = nullptr;
  return h;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A control's notification goes back to the control's object first.
  if (msg == WM_COMMAND && lParam)
    if (CWnd* child = FromHandle(reinterpret_cast<HWND>(lParam)); child && child != this) {
      LRESULT result = 0;
      if (child->OnChildNotify(msg, wParam, lParam, &result)) return result;
    }
  // Reached by menu and accelerator commands, whose lParam is 0, and by notifications the
  // control's own object left unhandled. Only a command nobody takes goes on to Default.
  if (msg == WM_COMMAND && OnCmdMsg(LOWORD(wParam), nullptr)) return 0;
  return Default();
}

LRESULT CWnd::Default() {
  // Uses the recorded message, not the arguments WindowProc was called with: a handler that passes
  // changed values to the base still gets the original ones handled here.
  if (m_superProc) return CallWindowProc(m_superProc, m_hWnd, m_current.msg, m_current.w, m_current.l);
  return DefWindowProc(m_hWnd, m_current.msg, m_current.w, m_current.l);
}

TXString CWnd::GetWindowText() const {
  int n = ::GetWindowTextLength(m_hWnd);
  // One extra character holds the terminator: a text of 5 needs a buffer of 6, and the resize then
  // cuts it to the 5 that were copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = ::GetWindowText(m_hWnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(got));
  return TXString(std::move(s));
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM w, LPARAM l) { return ::SendMessage(m_hWnd, msg, w, l); }

BOOL CWnd::PostMessage(UINT msg, WPARAM w, LPARAM l) { return ::PostMessage(m_hWnd, msg, w, l); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) { return ::SetTimer(m_hWnd, id, elapseMs, nullptr); }

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::ResetForTests() {
  std::lock_guard lk(Handles().mu);
  for (auto& [h, w] : Handles().map) {
    // A null handle keeps a later ~CWnd from destroying a window that no longer exists.
    // PostNcDestroy is not called, so self-deleting objects are not deleted here.
    w->m_hWnd = nullptr;
    w->m_superProc = nullptr;
  }
  Handles().map.clear();
}

namespace {

HWND FindDescendant(HWND parent, int id) {
  HWND child = ::GetDlgItem(parent, id);
  if (child) {
    // A child's own descendant with the same id wins (splitter panes).
    if (::GetWindow(child, GW_CHILD))
      if (HWND deeper = FindDescendant(child, id)) return deeper;
    return child;
  }
  // Reached only when no direct child has the id; the children's subtrees are then searched depth
  // first, in sibling order.
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::GetWindow(c, GW_CHILD))
      if (HWND found = FindDescendant(c, id)) return found;
  return nullptr;
}

}  // namespace

CWnd* CWnd::GetDescendantWindow(int id) const {
  if (!m_hWnd) return nullptr;
  // Null also when the window exists but no object is bound to it.
  return FromHandle(FindDescendant(m_hWnd, id));
}

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, RECT* rectParam, const RECT* rectClient,
                          BOOL stretch) {
  if (!m_hWnd) return;
  AFX_SIZEPARENTPARAMS layout;
  layout.bStretch = stretch;
  if (rectClient)
    layout.rect = *rectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  bool query = (flags & reposQuery) != 0;
  // A query opens no batch, so the bars receive a null hDWP. The 8 is only a starting size; the
  // batch grows as needed.
  layout.hDWP = query ? nullptr : ::BeginDeferWindowPos(8);
  HWND leftOverWnd = nullptr;
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
    // Tested before the range, so this child gets no WM_SIZEPARENT even if its id lies within it.
    // Sibling order decides which bar takes its part first: from 800 by 600, a 30 high top bar and
    // a 20 high bottom bar leave top 30 and bottom 580.
    if (id == leftOver)
      leftOverWnd = c;
    else if (id >= first && id <= last)
      ::SendMessage(c, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (query) {
    if (rectParam) *rectParam = layout.rect;
    return;
  }
  RECT r = layout.rect;
  // Here rectParam is read as margins, not as a rectangle: 2 on each side turns {0, 30, 800, 580}
  // into {2, 32, 798, 578}.
  if ((flags & reposExtra) && rectParam) {
    r.left += rectParam->left;
    r.top += rectParam->top;
    r.right -= rectParam->right;
    r.bottom -= rectParam->bottom;
  }
  if (leftOverWnd && layout.hDWP)
    layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOverWnd, nullptr, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Checked again because DeferWindowPos may return another handle, or null on failure, and a null
  // batch must not be ended.
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
