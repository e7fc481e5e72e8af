#include "mfc/wnd.h"

#include <map>
#include <mutex>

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
  static auto* m = new HandleMap();
  return *m;
}

thread_local CWnd* t_creating = nullptr;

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
  wc.lpfnWndProc = TXMfcWndProc;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = kWndClass;
  RegisterClass(&wc);
}

}  // namespace

LRESULT TXMfcWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandle(hwnd);
  if (!w && t_creating && msg == WM_NCCREATE) {
    w = t_creating;
    t_creating = nullptr;
    w->m_hWnd = hwnd;
    Bind(hwnd, w);
  }
  if (!w) return DefWindowProc(hwnd, msg, wParam, lParam);
  CWnd::Current saved = w->m_current;
  w->m_current = {msg, wParam, lParam};
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  w->m_current = saved;
  if (msg == WM_NCDESTROY) {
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
    if (m_superProc) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  std::lock_guard lk(Handles().mu);
  auto it = Handles().map.find(hwnd);
  return it == Handles().map.end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  if (m_hWnd) return FALSE;
  EnsureClass();
  bool own = !className;
  if (own) t_creating = this;
  HWND h = CreateWindowEx(exStyle, own ? kWndClass : className, windowName, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, param);
  t_creating = nullptr;
  if (!h) {
    m_hWnd = nullptr;
    return FALSE;
  }
  if (!own) return SubclassWindow(h);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !::IsWindow(hwnd) || FromHandle(hwnd)) return FALSE;
  m_hWnd = hwnd;
  Bind(hwnd, this);
  m_superProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TXMfcWndProc)));
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  if (m_superProc) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  Unbind(h);
  m_hWnd = nullptr;
  m_superProc = nullptr;
  return h;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && RouteCommand(LOWORD(wParam))) return 0;
  return Default();
}

LRESULT CWnd::Default() {
  if (m_superProc) return CallWindowProc(m_superProc, m_hWnd, m_current.msg, m_current.w, m_current.l);
  return DefWindowProc(m_hWnd, m_current.msg, m_current.w, m_current.l);
}

TXString CWnd::GetWindowText() const {
  int n = ::GetWindowTextLength(m_hWnd);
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
    w->m_hWnd = nullptr;
    w->m_superProc = nullptr;
  }
  Handles().map.clear();
}
