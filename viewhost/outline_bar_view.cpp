/*
 * Hosts an outline pane in a child window of its own: the bar window keeps a canvas over its
 * client area, and the canvas hands drawing and mouse input to the controller of its document
 * view. The canvas asks the view for the controller on each call and keeps no pointer to it. A
 * paint refused because of the worker's state leaves a flag, which turns the next permitted paint
 * into a request for a full one. Mouse handlers share one gate and report 0 when it is closed.
 */
#include "viewhost/outline_bar_view.h"

#include "tx/report_view_controller.h"
#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "win32/gdi/gdi.h"
#include "win32/system.h"
#include "win32/win_messages.h"
#include "win32/window.h"

TXOutlineBarCanvas::TXOutlineBarCanvas(_TXUserDocGUI* gui, _TXUserDocView* view, int kind)
    : TXCanvasWindow(1), m_pGUI(gui), m_pView(view), m_nBarKind(kind) {
  SetMapping(1, 1000000, 1000000);
}

TXOutlineBarCanvas::~TXOutlineBarCanvas() {
  // The controller is reached through m_pView, so the document view must still exist when the
  // canvas is deleted.
  if (TXReportViewController* tool = Tool()) (void)tool->DetachOutlinePane(&GetView());
}

TXReportViewController* TXOutlineBarCanvas::Tool() const { return m_pView ? m_pView->GetViewController() : nullptr; }

void TXOutlineBarCanvas::Paint(const RECT& clip) {
  TXReportViewController* tool = Tool();
  if (!tool) return;
  _TXUserDocEngine* engine = m_pGUI ? m_pGUI->GetUserEngine() : nullptr;
  if (engine && TXReportCanvas::DefersPainting(engine->GetWorkerStatus())) {
    m_bDeferred = true;
    return;
  }
  // The clip of this paint may cover only part of what was refused earlier. The flag is therefore
  // cleared, the whole canvas is invalidated, and drawing waits for the paint that follows.
  if (m_bDeferred) {
    m_bDeferred = false;
    InvalidateAfterPaint();
    return;
  }
  (void)tool->DrawOutlinePane(&GetView(), clip);
}

namespace {

// The controller when input may reach it: a sheet is shown and the engine
// is idle.
TXReportViewController* InputTool(TXReportViewController* tool, _TXUserDocGUI* gui) {
  if (!tool || !gui || gui->GetUserEngine()->IsBusy()) return nullptr;
  return tool;
}

}  // namespace

int TXOutlineBarCanvas::OnMouseMove(POINT point) {
  TXReportViewController* tool = InputTool(Tool(), m_pGUI);
  return tool ? tool->OnPaneMouseMove(&GetView(), point) : 0;
}

int TXOutlineBarCanvas::OnButtonDown(POINT point, const TXKeyState&) {
  TXReportViewController* tool = InputTool(Tool(), m_pGUI);
  return tool ? tool->OnPaneButtonDown(&GetView(), point) : 0;
}

int TXOutlineBarCanvas::OnDrag(POINT press, POINT previous, POINT point, const TXKeyState&, int) {
  TXReportViewController* tool = InputTool(Tool(), m_pGUI);
  // The controller takes the current point first, then the press and the previous point, unlike
  // this handler's own parameters.
  return tool ? tool->OnPaneDrag(&GetView(), point, press, previous) : 0;
}

int TXOutlineBarCanvas::OnButtonUp(POINT press, POINT point, const TXKeyState&) {
  TXReportViewController* tool = InputTool(Tool(), m_pGUI);
  return tool ? tool->OnPaneButtonUp(&GetView(), point, press) : 0;
}

int TXOutlineBarCanvas::OnDoubleClick(POINT, const TXKeyState&) {
  TXReportViewController* tool = InputTool(Tool(), m_pGUI);
  return tool ? tool->OnPaneDoubleClick(&GetView()) : 0;
}

void TXEraseWithButtonFace(HWND hwnd, HDC dc) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  (void)FillRect(dc, &client, face);
  (void)DeleteObject(face);
}

// The canvas pointer is still null when window creation failed, and deleting null does nothing.
TXOutlineBarView::~TXOutlineBarView() { delete m_pCanvas; }

bool TXOutlineBarView::Create(CWnd* frame, const RECT& rect, _TXUserDocGUI* gui, _TXUserDocView* view, int kind) {
  // Until the window exists the object is the caller's; a failed creation
  // has deleted it (PostNcDestroy).
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 0)) return false;
  m_pCanvas = new TXOutlineBarCanvas(gui, view, kind);
  // The rectangle is given in the frame's coordinates, the canvas in the bar's: {0, 40, 24, 300}
  // becomes {0, 0, 24, 260}.
  RECT client{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  if (!m_pCanvas->Create(m_hWnd, client, 0)) {
    // Destroying the window ends in PostNcDestroy, which deletes this object and with it the
    // canvas, so no member may be touched afterwards.
    DestroyWindow();
    return false;
  }
  return true;
}

LRESULT TXOutlineBarView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      TXEraseWithButtonFace(m_hWnd, reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_MOUSEACTIVATE:
      // The click does not activate the window but is still delivered, so the canvas can act on
      // it.
      return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGING:
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) pos->flags |= SWP_NOACTIVATE;
      break;
    case WM_SETFOCUS:
      // The window losing the focus may be null or already destroyed; the focus then stays here.
      if (HWND previous = reinterpret_cast<HWND>(wParam); previous && ::IsWindow(previous)) (void)::SetFocus(previous);
      return 0;
    case WM_SIZE:
      // Size messages can arrive while CreateEx is still running, before there is a canvas.
      if (m_pCanvas && m_pCanvas->GetHwnd()) {
        RECT client{};
        GetClientRect(&client);
        ::MoveWindow(m_pCanvas->GetHwnd(), 0, 0, client.right, client.bottom, TRUE);
      }
      break;
    case WM_DESTROY:
      // The child is told while this pointer is still valid, since PostNcDestroy deletes the
      // object soon after.
      if (auto* child = dynamic_cast<CUserMDIChildWnd*>(GetParent())) child->ForgetOutlineWindow(this);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}
