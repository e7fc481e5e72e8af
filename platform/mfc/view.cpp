#include "mfc/view.h"

#include "mfc/frame_wnd.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
  // Leave the frame first: it must not keep a view that is gone.
  if (CFrameWnd* f = GetParentFrame(); f && f->m_pViewActive == this) f->m_pViewActive = nullptr;
  if (m_pDocument) m_pDocument->RemoveView(this);  // may close the document
}

CFrameWnd* CView::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandle(h);
    if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  }
  return nullptr;
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
  if (activate && activateView == this && m_hWnd) SetFocus();
}

LRESULT CView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
      if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
      return Default();
    }
    case WM_INITIALUPDATE:
      OnInitialUpdate();
      return 0;
    case WM_DESTROY:
      if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
      return Default();
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}
