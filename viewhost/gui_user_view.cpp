#include "viewhost/gui_user_view.h"

#include <algorithm>

#include "mfc/frame_wnd.h"
#include "tx/report_view_controller.h"
#include "utilkit/thread.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "widgetkit/command_state.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

IMPLEMENT_DYNCREATE(CGUIUserView, CView)

CGUIUserView::CGUIUserView() = default;

CGUIUserView::~CGUIUserView() { delete m_pCanvas; }

HWND CGUIUserView::GetCanvas() const { return m_pCanvas ? m_pCanvas->GetHwnd() : nullptr; }

void CGUIUserView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument());
  _TXUserDocGUI* gui = doc ? doc->GetDocGUI() : nullptr;
  if (!gui || !m_pCanvas) return;
  if (_TXUserDocView* view = gui->ViewForFrame(GetParentFrame())) view->RegisterCanvas(m_pCanvas);
}

void CGUIUserView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  CView::OnActivateView(activate, activateView, deactiveView);
  _TXUserDocView* view = m_pCanvas ? m_pCanvas->GetDocView() : nullptr;
  if (!view) return;
  if (activate)
    view->OnActivate();
  else
    view->OnDeactivate();
}

void CGUIUserView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  if (m_bPreviewEnding) return;
  CView::OnUpdate(sender, hint, hintObject);
}

void CGUIUserView::RequestUpdate() {
  if (TXCurrentThread::IsGUIThread() || InSendMessage()) {
    Invalidate(FALSE);
    if (auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument())) doc->SetUpdatePending(true);
    return;
  }
  if (m_hWnd) (void)::SendMessage(m_hWnd, kMsgDeferredUpdate, 0, 0);
}

POINT CGUIUserView::GetScrollPosition() const {
  return m_pCanvas ? m_pCanvas->GetView().GetScrollPosition() : POINT{0, 0};
}

void CGUIUserView::ScrollToPosition(POINT position) {
  if (!m_pCanvas) return;
  position.x = std::max<LONG>(position.x, 0);
  position.y = std::max<LONG>(position.y, 0);
  const POINT was = m_pCanvas->GetView().GetScrollPosition();
  if (was.x == position.x && was.y == position.y) return;
  m_pCanvas->GetView().ScrollTo(position);
  m_pCanvas->InvalidateBase(nullptr);
  // The outline bars follow in the canvas's zoom.
  const int zoom = m_pCanvas->GetView().GetZoom();
  if (auto* frame = dynamic_cast<CUserMDIChildWnd*>(GetParentFrame()))
    frame->SyncOutlineScroll(this, SIZE{(position.x - was.x) * zoom / 100, (position.y - was.y) * zoom / 100});
}

void CGUIUserView::OnScroll(bool vertical, int code, int thumb) {
  if (!m_pCanvas) return;
  POINT at = GetScrollPosition();
  LONG& axis = vertical ? at.y : at.x;
  const SIZE steps = m_pCanvas->GetView().GetScrollSteps();
  const int line = std::max<int>(vertical ? steps.cy : steps.cx, 1);
  RECT client{};
  GetClientRect(&client);
  const int page = std::max<int>(vertical ? client.bottom : client.right, 1);
  switch (code) {
    case SB_LINEUP: axis -= line; break;
    case SB_LINEDOWN: axis += line; break;
    case SB_PAGEUP: axis -= page; break;
    case SB_PAGEDOWN: axis += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: axis = thumb * line; break;
    case SB_TOP: axis = 0; break;
    default: return;
  }
  ScrollToPosition(at);
  UpdateWindow();
}

BOOL CGUIUserView::OnCommand(UINT id) {
  if (m_pCanvas && m_pCanvas->OnCommand(static_cast<uint16_t>(id))) return TRUE;
  return CView::OnCommand(id);
}

BOOL CGUIUserView::OnUpdateCommand(CCmdUI* ui) {
  if (m_pCanvas && ui) {
    TXCommandState state(ui->m_nID);
    if (m_pCanvas->OnUpdateCommandStatus(state)) {
      ui->Enable(state.m_bEnabled ? TRUE : FALSE);
      ui->SetCheck(state.m_nChecked);
      return TRUE;
    }
    if (_TXUserDocView* view = m_pCanvas->GetDocView()) {
      TXCommandStatus status{static_cast<uint16_t>(ui->m_nID)};
      if (view->OnUpdateCommandStatus(status)) {
        ui->Enable(status.enabled ? TRUE : FALSE);
        return TRUE;
      }
    }
  }
  return CView::OnUpdateCommand(ui);
}

LRESULT CGUIUserView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      const LRESULT r = CView::WindowProc(msg, wParam, lParam);
      if (r == -1) return r;
      auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument());
      m_pCanvas = new TXReportCanvas(doc ? doc->GetDocGUI() : nullptr);
      RECT client{};
      GetClientRect(&client);
      if (!m_pCanvas->Create(m_hWnd, client, 0)) {
        delete m_pCanvas;
        m_pCanvas = nullptr;
        return -1;
      }
      m_pCanvas->SetHost(m_hWnd);
      return r;
    }
    case WM_SIZE: {
      const LRESULT r = CView::WindowProc(msg, wParam, lParam);
      if (m_pCanvas && m_pCanvas->GetHwnd()) {
        RECT client{};
        GetClientRect(&client);
        ::MoveWindow(m_pCanvas->GetHwnd(), 0, 0, client.right, client.bottom, TRUE);
      }
      return r;
    }
    case WM_DESTROY:
      if (m_pCanvas && m_pCanvas->GetDocView()) m_pCanvas->GetDocView()->UnregisterCanvas(m_pCanvas);
      break;
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == kCmdFilePrint) {
        (void)::PostMessage(m_hWnd, WM_COMMAND, kCmdPrint, 0);
        return 0;
      }
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(msg == WM_VSCROLL, static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
      return 0;
    case kMsgRefreshRequest:
      if (m_pCanvas && m_pCanvas->GetCurrentTool() && m_pCanvas->GetCurrentTool()->GetRefreshFlag())
        m_pCanvas->GetCurrentTool()->SetRefreshFlag(1);
      return 0;
    case kMsgDeferredUpdate:
      RequestUpdate();
      return 0;
    case TXReportCanvas::kMsgRepaint:
    case TXReportCanvas::kMsgSetExtent:
      if (m_pCanvas) (void)m_pCanvas->HandleHostMessage(msg, wParam, lParam);
      return 0;
    default:
      break;
  }
  return CView::WindowProc(msg, wParam, lParam);
}
