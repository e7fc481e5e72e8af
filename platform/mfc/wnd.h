#pragma once
// CWnd: a class-library object bound to a window handle, whose window
// procedure is the virtual WindowProc. The object is bound while its window
// is being created (a creation hook, win32/hook.h), so it receives every
// message of the window, WM_NCCREATE first, whatever the window's class.
// WM_COMMAND reaches OnCmdMsg (the command road, cmd_target.h); WM_NCDESTROY
// unbinds the object and calls PostNcDestroy, where self-deleting windows
// delete themselves. A handler may destroy its own window (and object).
//
//   class CCanvas : public CWnd {
//     LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override { ...; return CWnd::WindowProc(msg, w, l); }
//     void PostNcDestroy() override { delete this; }
//   };
//   auto* c = new CCanvas;
//   c->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, parent, 7);

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"
#include "win32/window.h"

// What WM_SIZEPARENT carries: the moves being batched, the rectangle left
// for the next bar (a bar takes its part and narrows it), the size the bars
// took, and whether bars stretch over the whole side.
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP = nullptr;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch = TRUE;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  // Destroys the window if it still exists.
  ~CWnd() override;

  // The object bound to the handle, null when none is.
  static CWnd* FromHandle(HWND hwnd);
  HWND GetSafeHwnd() const { return m_hWnd; }

  // A null class name uses the library's own window class; a window of
  // another class is bound (subclassed) before its first message, so the
  // object sees WM_NCCREATE and WM_CREATE either way. Answers FALSE when
  // the window could not be made; PostNcDestroy has then run (a
  // self-deleting object is gone), whether or not a window had existed.
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  // The same with a position and size (CW_USEDEFAULT allowed) and the
  // parent window by handle.
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  // Binds to an existing window and routes its messages through WindowProc
  // (the old procedure answers Default()). FALSE when already bound.
  BOOL SubclassWindow(HWND hwnd);
  HWND UnsubclassWindow();

  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The previous procedure's handling of the message being processed.
  LRESULT Default();
  virtual void PostNcDestroy() {}
  // A notification this control sent its parent (WM_COMMAND with the
  // control in lParam), offered back to it by the parent's WindowProc;
  // TRUE when handled, with the answer in *result.
  virtual BOOL OnChildNotify(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/) { return FALSE; }

  // Thin wrappers over the handle.
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  void MoveWindow(const RECT& r, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  }
  void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
  void SetWindowText(const TXString& text) { ::SetWindowText(m_hWnd, text.c_str()); }
  TXString GetWindowText() const;
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
  BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  BOOL KillTimer(UINT_PTR id);
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The descendant with the control id: a direct child first, and among
  // those a child's own descendant with the same id (a splitter's first
  // pane inside the splitter) before the child; null when none has it.
  CWnd* GetDescendantWindow(int id) const;

  // Lays out the control bars with ids in [first, last]: each gets
  // WM_SIZEPARENT with the layout record, takes its place from the
  // record's rectangle and narrows it; the child `leftOver` then fills
  // what remains. reposQuery only answers that rectangle in *rectParam.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  void RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags = reposDefault, RECT* rectParam = nullptr,
                      const RECT* rectClient = nullptr, BOOL stretch = TRUE);

  // Accepts dropped files (the flag is kept; drops come through widgetkit).
  void DragAcceptFiles(BOOL accept = TRUE) { m_acceptFiles = accept != FALSE; }
  bool AcceptsFiles() const { return m_acceptFiles; }

  HWND m_hWnd = nullptr;

  // Forgets every handle binding (after the window system was reset under
  // the objects' feet).
  static void ResetForTests();

 private:
  friend LRESULT TXMfcWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT TXMfcCreationHook(int, WPARAM, LPARAM);
  WNDPROC m_superProc = nullptr;
  bool m_acceptFiles = false;
  struct Current {
    UINT msg;
    WPARAM w;
    LPARAM l;
  } m_current{};
};

LRESULT TXMfcWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The creation hook that binds the object being created to its window.
LRESULT TXMfcCreationHook(int code, WPARAM wParam, LPARAM lParam);
