/*
 * Builds a frame window from a resource id, fills its client area, lays out the menu row, bars and
 * pane, and routes commands. LoadFrame stores the title and goes through CreateFrame to CreateEx,
 * whose WM_CREATE comes back through WindowProc to OnCreate and OnCreateClient while the creation
 * is still running. The title, the active document and the command route all start from
 * m_pViewActive. PostNcDestroy deletes the frame, so a caller that gets FALSE from LoadFrame holds
 * a dead pointer.
 */
#include "mfc/frame_wnd.h"

#include <algorithm>
#include <vector>

#include "mfc/control_bar.h"
#include "mfc/document.h"
#include "mfc/view.h"
#include "mfc/win_app.h"
#include "textpool/text_pool.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd::CFrameWnd() = default;

// The bars are only cut loose here, not deleted, so one that outlives the frame keeps no pointer
// to it.
CFrameWnd::~CFrameWnd() {
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
}

TXString CFrameWnd::ResourceTitle(UINT id) {
  TXString text;
  if (!TXTextPool::Find(id, &text)) return {};
  // Without a line break find answers npos and substr takes the whole text; "Editor\nDrawing"
  // gives "Editor".
  const std::string& s = text.str();
  return TXString(s.substr(0, s.find('\n')));
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  m_strTitle = ResourceTitle(resourceId);
  CREATESTRUCT cs;
  // FWS_ADDTOTITLE is this library's own bit, so it is kept from the window and remembered in
  // m_dwFrameStyle for OnUpdateFrameTitle.
  cs.style = static_cast<LONG>(style & ~FWS_ADDTOTITLE);
  cs.lpszName = m_strTitle.c_str();
  cs.x = cs.y = CW_USEDEFAULT;
  cs.cx = cs.cy = CW_USEDEFAULT;
  m_dwFrameStyle = style & FWS_ADDTOTITLE;
  return CreateFrame(cs, parent ? parent->m_hWnd : nullptr, context);
}

BOOL CFrameWnd::CreateFrame(const CREATESTRUCT& base, HWND parent, CCreateContext* context) {
  CREATESTRUCT cs = base;
  cs.hwndParent = parent;
  cs.lpCreateParams = context;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();  // the frame goes as if its window had gone
    return FALSE;
  }
  // Read after PreCreateWindow so that its changes count, and kept because WS_VISIBLE is masked
  // out of the creation below.
  DWORD style = static_cast<DWORD>(cs.style);
  // The window is shown by ActivateFrame, not at creation.
  BOOL ok = CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, style & ~WS_VISIBLE, cs.x, cs.y, cs.cx, cs.cy,
                     cs.hwndParent, static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu)), context);
  if (!ok) return FALSE;  // the window went, and with it the frame
  if (style & WS_VISIBLE) ActivateFrame(-1);
  return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
  auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
  // Answering -1 to WM_CREATE makes the window creation fail, which CreateFrame sees as FALSE from
  // CreateEx.
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  CObject* o = context->m_pNewViewClass->CreateObject();
  if (!o) return nullptr;
  // The cast below relies on this check. An object of another class has no window whose end would
  // free it, so it is deleted here.
  if (!o->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete o;
    return nullptr;
  }
  auto* view = static_cast<CWnd*>(o);
  RECT client{};
  GetClientRect(&client);
  // A failed creation has let the view go (PostNcDestroy).
  if (!view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, client, this, id, context)) return nullptr;
  return view;
}

void CFrameWnd::ActivateFrame(int showCommand) {
  if (showCommand == -1) showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
  ShowWindow(showCommand);
  ::SetActiveWindow(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  if (!m_pViewActive) {
    CWnd* pane = GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST));
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) SetActiveView(static_cast<CView*>(pane), FALSE);
  }
  // Every descendant, deepest last, as the class library sends it.
  std::vector<HWND> all;
  // The handles are gathered before any message is sent, because a handler may create or destroy
  // windows; those gone by their turn are skipped.
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  // The list grows while it is walked, so it is indexed: an iterator would not survive push_back.
  for (size_t i = 0; i < all.size(); ++i)
    for (HWND c = ::GetWindow(all[i], GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  for (HWND h : all)
    if (::IsWindow(h)) ::SendMessage(h, WM_INITIALUPDATE, 0, 0);
  (void)doc;
  OnUpdateFrameTitle(TRUE);
  if (makeVisible) ActivateFrame(-1);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  RECT area{};
  GetClientRect(&area);
  HWND row = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_MENUBAR));
  // The row's own style bit is tested, since IsWindowVisible would also answer no while the frame
  // itself is still hidden, as it is during creation.
  if (row && (::GetWindowLongPtr(row, GWL_STYLE) & WS_VISIBLE)) {
    RECT r{};
    ::GetWindowRect(row, &r);
    // A row 20 high in a client 12 high gets 12, which leaves an empty area rather than an
    // inverted one.
    const int height = std::min<int>(r.bottom - r.top, area.bottom - area.top);
    ::MoveWindow(row, area.left, area.top, area.right - area.left, height, TRUE);
    area.top += height;
  }
  if (!m_pDocking) {
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault, nullptr, &area);
    return;
  }
  HDWP batch = ::BeginDeferWindowPos(8);
  m_pDocking->Layout(area, batch);
  if (batch) ::EndDeferWindowPos(batch);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault, nullptr, &area);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_hWnd) return;
  CDocument* doc = GetActiveDocument();
  // With the frame title "Editor" and a document "Notes" the caption is "Editor - Notes"; with an
  // empty frame title it is just "Notes".
  if (addToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty()) {
    TXString t = m_strTitle;
    if (!t.IsEmpty()) t += " - ";
    t += doc->GetTitle();
    SetWindowText(t);
  } else {
    SetWindowText(m_strTitle);
  }
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (old == view) return;
  // Stored before the views are told, so that a handler asking for the active view gets the new
  // one.
  m_pViewActive = view;
  if (!notify) return;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

BOOL CFrameWnd::RouteInFrame(UINT id, CCmdUI* ui) {
  // A null `ui` means the command is to be carried out; otherwise only its state is asked for.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, ui)) return TRUE;
  return ui ? OnUpdateCommand(ui) : OnCommand(id);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  if (RouteInFrame(id, ui)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, ui);
}

BOOL CFrameWnd::UpdateCmdUI(CCmdUI* ui) { return ui ? ui->DoUpdate(this, m_bAutoMenuEnable) : FALSE; }

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  CDocument* doc = GetActiveDocument();
  if (app && app->m_pMainWnd == this) {
    // Every document is asked once, the active one among them.
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have destroyed this window already.
    if (CWnd::FromHandle(m_hWnd) == this && m_hWnd) DestroyWindow();
    return;
  }
  if (doc && !doc->CanCloseFrame(this)) return;
  // When another frame still shows the document, or the document does not delete itself, only this
  // window goes.
  if (doc && CountFramesOf(doc) <= 1 && doc->m_bAutoDelete) {
    doc->OnCloseDocument();  // destroys this frame with the document's views
    return;
  }
  DestroyWindow();
}

int CFrameWnd::CountFramesOf(CDocument* doc) {
  if (!doc) return 0;
  // Frames are gathered without repeats, so two panes of one frame that show the same document
  // count once.
  std::vector<CFrameWnd*> frames;
  for (CView* v : doc->GetViews()) {
    CFrameWnd* f = v->GetParentFrame();
    if (f && std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  return static_cast<int>(frames.size());
}

LRESULT CFrameWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      if (Default() == -1) return -1;
      return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    }
    case WM_COMMAND:
      if (OnCmdMsg(LOWORD(wParam), nullptr)) return 0;
      return Default();
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_SIZE:
      Default();
      RecalcLayout();
      return 0;
    case WM_DESTROY: {
      LRESULT r = Default();
      CWinApp* app = AfxGetApp();
      // The frame deletes itself soon after this message, so the application's pointer to it is
      // cleared first.
      if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
      }
      return r;
    }
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}
