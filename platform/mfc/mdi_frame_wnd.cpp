#include "mfc/mdi_frame_wnd.h"

#include "mfc/document.h"
#include "mfc/view.h"
#include "mfc/win_app.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/paint.h"
#include "win32/system.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

constexpr const char* kClientClass = "MDIClient";

// The client shows the application workspace colour where no child covers
// it, and keeps a maximised child filling it when its size changes.
LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) {
    std::vector<HWND> zoomed;
    for (HWND c = ::GetWindow(hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if (::IsZoomed(c)) zoomed.push_back(c);
    for (HWND c : zoomed) ::ShowWindow(c, SW_SHOWMAXIMIZED);
    return 0;
  }
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  TXShownWindows::Paint(hwnd, [hwnd](HDC dc) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    TXClassicStyle::Fill(dc, r, GetSysColor(COLOR_APPWORKSPACE));
  });
  return 0;
}

// A document window's caption bar within its window rectangle: inside the
// border, down to where the client area starts.
RECT CaptionIn(const RECT& window, const RECT& insets) {
  return RECT{window.left + insets.left, window.top + insets.right, window.right - insets.right,
              window.top + insets.top};
}

// The look of a document window's frame (win32/gdi/paint.h).
void PaintChildFrame(HDC dc, const RECT& window, const RECT& insets, const char* title, bool active) {
  RECT r = window;
  TXClassicStyle::PaintFrame(dc, &r, true);
  const RECT caption = CaptionIn(window, insets);
  TXClassicStyle::PaintCaption(dc, caption, TXString(title), active, true, caption.bottom - caption.top < 18);
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

[[maybe_unused]] const bool g_framed = (TXSetFramePainter(PaintChildFrame), true);

void EnsureClientClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kClientClass, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = kClientClass;
  RegisterClass(&wc);
}

}  // namespace

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext*) {
  EnsureClientClass();
  RECT r{};
  GetClientRect(&r);
  m_hWndMDIClient = CreateWindowEx(0, kClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right,
                                   r.bottom, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr,
                                   nullptr);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (maximized) *maximized = m_pActiveChild && ::IsZoomed(m_pActiveChild->m_hWnd);
  return m_pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* wnd) {
  CMDIChildWnd* child = nullptr;
  if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) child = static_cast<CMDIChildWnd*>(wnd);
  if (child && child->GetMDIFrame() != this) return;
  CMDIChildWnd* old = m_pActiveChild;
  if (old == child) return;
  m_pActiveChild = child;
  // The frames show which child is active.
  if (old && old->m_hWnd) ::SendMessage(old->m_hWnd, WM_NCACTIVATE, FALSE, 0);
  if (child && child->m_hWnd) ::SendMessage(child->m_hWnd, WM_NCACTIVATE, TRUE, 0);
  if (old) old->OnMDIActivate(FALSE, child, old);
  if (child) child->OnMDIActivate(TRUE, child, old);
  OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (child) child->ShowWindow(SW_MAXIMIZE);
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (child) child->ShowWindow(SW_RESTORE);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const {
  std::vector<CMDIChildWnd*> out;
  if (!m_hWndMDIClient) return out;
  for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    CWnd* w = CWnd::FromHandle(c);
    if (w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) out.push_back(static_cast<CMDIChildWnd*>(w));
  }
  return out;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  if (m_pActiveChild) return m_pActiveChild;
  return this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  if (m_pActiveChild) return m_pActiveChild->GetActiveDocument();
  return CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::RouteInFrame(UINT id, CCmdUI* ui) {
  if (m_pActiveChild && m_pActiveChild->RouteInFrame(id, ui)) return TRUE;
  return CFrameWnd::RouteInFrame(id, ui);
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
  if (m_pActiveChild != child) return;
  // The most recently made child that remains takes over.
  CMDIChildWnd* next = nullptr;
  for (CMDIChildWnd* c : GetChildren())
    if (c != child) next = c;
  m_pActiveChild = nullptr;
  if (next)
    MDIActivate(next);
  else
    OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  if (!owner || !owner->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ||
      !static_cast<CMDIFrameWnd*>(owner)->GetMDIClient()) {
    PostNcDestroy();  // as for any failed creation: the frame goes
    return FALSE;
  }
  m_pMDIFrame = static_cast<CMDIFrameWnd*>(owner);
  m_nIDHelp = resourceId;
  m_strTitle = ResourceTitle(resourceId);
  m_dwFrameStyle = style & FWS_ADDTOTITLE;
  CREATESTRUCT cs;
  cs.style = static_cast<LONG>((style & ~FWS_ADDTOTITLE) | WS_CHILD);
  cs.x = cs.y = CW_USEDEFAULT;
  cs.cx = cs.cy = CW_USEDEFAULT;
  cs.lpszName = m_strTitle.c_str();
  // The child lives in the MDI client, not in the frame's own client area.
  return CreateFrame(cs, m_pMDIFrame->GetMDIClient(), context);
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  if (showCommand == -1) {
    BOOL maximized = FALSE;
    CMDIChildWnd* active = m_pMDIFrame ? m_pMDIFrame->MDIGetActive(&maximized) : nullptr;
    if (active && active != this && maximized)
      showCommand = SW_SHOWMAXIMIZED;
    else
      showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
  }
  ShowWindow(showCommand);
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_hWnd) return;
  CDocument* doc = GetActiveDocument();
  if (addToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && doc)
    SetWindowText(doc->GetTitle());
  else
    SetWindowText(m_strTitle);
  if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  CView* view = GetActiveView();
  if (view) view->OnActivateView(activate, activate ? view : nullptr, activate ? nullptr : view);
}

LRESULT CMDIChildWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A press on the child, its frame or any window inside makes it active.
  if (msg == WM_MOUSEACTIVATE || msg == WM_NCLBUTTONDOWN) {
    MDIActivate();
    if (msg == WM_MOUSEACTIVATE) return MA_ACTIVATE;
    // The caption's close button closes the window, the one beside it
    // maximises it (lParam: the screen point).
    RECT wr{}, in{};
    if (wParam == HTCAPTION && ::GetWindowRect(m_hWnd, &wr) && TXGetFrameInsets(m_hWnd, &in)) {
      const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      const RECT close = TXClassicStyle::CaptionCloseButton(CaptionIn(wr, in));
      const int w = close.right - close.left;
      if (Inside(close, at))
        ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
      else if (Inside(RECT{close.left - 2 - w, close.top, close.left - 2, close.bottom}, at))
        MDIMaximize();
    }
    return 0;
  }
  if (msg == WM_DESTROY && m_pMDIFrame) {
    CMDIFrameWnd* frame = m_pMDIFrame;
    LRESULT r = CFrameWnd::WindowProc(msg, wParam, lParam);
    frame->ChildGone(this);
    return r;
  }
  return CFrameWnd::WindowProc(msg, wParam, lParam);
}
