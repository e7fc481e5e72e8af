/*
 * Routes window messages, commands, scrolling and print jobs of one pane to a canvas that the view
 * owns, and passes to the base class what the canvas does not take. The canvas is made either when
 * the window is created or without a window for printing, and nearly every method tolerates its
 * absence. Scrolling by bar or wheel meets in ScrollToPosition, which moves the canvas and then
 * refreshes the bars. A print job runs from OnBeginPrinting through OnPrepareDC and OnPrint for
 * each page to OnEndPrinting, attaching the canvas to the printer's page along the way.
 */
#include "viewhost/gui_user_view.h"

#include <algorithm>

#include "mfc/frame_wnd.h"
#include "mfc/preview_view.h"
#include "tx/page_setup_record.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "viewhost/user_doc_engine.h"
#include "tx/report_view_controller.h"
#include "utilkit/thread.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "widgetkit/command_state.h"
#include "win32/message_queue.h"
#include "win32/scroll_info.h"
#include "win32/win_messages.h"

IMPLEMENT_DYNCREATE(CGUIUserView, CView)

CGUIUserView::CGUIUserView() = default;

// The view owns the canvas whichever way it was made; other holders of the pointer must let go
// before this runs, as WM_DESTROY arranges for the document view.
CGUIUserView::~CGUIUserView() { delete m_pCanvas; }

// Refuses a view that already has a window or a canvas, since a second canvas would leak the
// first.
bool CGUIUserView::CreateWindowless(_TXUserDocGUI* gui) {
  if (m_hWnd || m_pCanvas) return false;
  m_pCanvas = new TXReportCanvas(gui);
  return true;
}

TXDeviceMode CGUIUserView::DeviceModeOf(const TXPageSetupRecord& setup) {
  return TXDeviceMode{setup.m_nPaperWidth, setup.m_nPaperHeight, setup.m_nOrientation, 0};
}

void CGUIUserView::AttachPrinterPage(CDC* dc) {
  if (m_pCanvas && dc && dc->GetPage()) (void)m_pCanvas->GetView().AttachSurface(dc->GetPage());
}

void CGUIUserView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (!m_pCanvas || !info) return;
  AttachPrinterPage(dc);
  const int pages = m_pCanvas->GetPrintPageCount();
  // No page ends the job before its first.
  info->SetMaxPage(pages > 0 ? static_cast<UINT>(pages) : 0);
}

void CGUIUserView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (m_pCanvas && dc && info && dc->IsPrinting()) {
    const int page = static_cast<int>(info->m_nCurPage);
    int inSheet = 0;
    const int slot = m_pCanvas->FindPrintSheet(page, &inSheet);
    _TXUserDocEngine* engine = m_pCanvas->GetEngine();
    // Only a report's first page changes the paper. With reports of 3 and 2 pages, page 4 is page
    // 1 of the second report and resets the DC, while page 5 does not. Page 1 of the job is reset
    // only in a preview.
    if (slot >= 0 && inSheet == 1 && engine && (page > 1 || info->m_bPreview)) {
      TXReportSheet* sheet = engine->GetSheetByIndex(m_pCanvas->GetPrintSheets()[static_cast<size_t>(slot)]);
      TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
      if (const TXPageSetupRecord* setup = report ? report->GetPageSetup() : nullptr) {
        const TXDeviceMode mode = DeviceModeOf(*setup);
        m_pCanvas->GetView().DetachDC();  // its context is over the page that goes
        (void)dc->ResetDC(&mode);         // an empty paper keeps the one before
      }
    }
    // Needed again after a reset, because the canvas was detached above; without a reset it
    // attaches to the current page.
    AttachPrinterPage(dc);
  }
  CView::OnPrepareDC(dc, info);
}

void CGUIUserView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!info) return;
  AttachPrinterPage(dc);
  // A missing canvas, DC or page ends the job just as a nonzero result from PrintPage does.
  if (!m_pCanvas || !dc || !dc->GetPage() || m_pCanvas->PrintPage(static_cast<int>(info->m_nCurPage)) != 0)
    info->m_bContinuePrinting = FALSE;
}

void CGUIUserView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  (void)dc, (void)info;
  if (m_pCanvas) m_pCanvas->GetView().DetachDC();
}

void CGUIUserView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) {
  m_bPreviewEnding = true;
  CView::OnEndPrintPreview(dc, info, point, preview);
  m_bPreviewEnding = false;
  if (m_pCanvas) m_pCanvas->ReleasePrintControllers();
}

HWND CGUIUserView::GetCanvas() const { return m_pCanvas ? m_pCanvas->GetHwnd() : nullptr; }

void CGUIUserView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument());
  _TXUserDocGUI* gui = doc ? doc->GetDocGUI() : nullptr;
  if (!gui || !m_pCanvas) return;
  // Undone by UnregisterCanvas in WM_DESTROY; the two must stay paired.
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
  // An update arriving now is dropped, not kept for later.
  if (m_bPreviewEnding) return;
  CView::OnUpdate(sender, hint, hintObject);
}

void CGUIUserView::RequestUpdate() {
  if (TXCurrentThread::IsGUIThread() || InSendMessage()) {
    Invalidate(FALSE);
    if (auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument())) doc->SetUpdatePending(true);
    return;
  }
  // SendMessage blocks the calling thread until the window's thread has handled the message. The
  // handler calls RequestUpdate again, which then takes the first branch, so the message is not
  // sent twice.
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
  // An unchanged position costs no repaint and leaves the bars as they are.
  if (was.x == position.x && was.y == position.y) return;
  m_pCanvas->GetView().ScrollTo(position);
  m_pCanvas->InvalidateBase(nullptr);
  // Must follow ScrollTo, because the bars read the position back from the canvas.
  UpdateScrollBars();
  // The outline bars follow in the canvas's zoom.
  const int zoom = m_pCanvas->GetView().GetZoom();
  if (auto* frame = dynamic_cast<CUserMDIChildWnd*>(GetParentFrame()))
    frame->SyncOutlineScroll(this, SIZE{(position.x - was.x) * zoom / 100, (position.y - was.y) * zoom / 100});
}

// Does nothing for a windowless view, which has no client area to measure.
void CGUIUserView::UpdateScrollBars() {
  if (!m_pCanvas || !m_hWnd) return;
  const CGUIView& view = m_pCanvas->GetView();
  const SIZE total = view.GetScrollSize();
  const SIZE steps = view.GetScrollSteps();
  const POINT at = view.GetScrollPosition();
  RECT shown{};
  GetClientRect(&shown);
  // Brings the visible size into the units of the extent and the position, so that the three can
  // be compared.
  view.DeviceToLogical(&shown);
  // Converts to whole scroll lines. An extent of 1000, 300 visible, position 200 and step 20 give
  // a range of 0 to 49, a page of 15 and a position of 10. A step of zero counts as 1, which
  // avoids dividing by zero.
  auto set = [&](int bar, LONG extent, LONG visible, LONG pos, LONG step) {
    const LONG line = std::max<LONG>(step, 1);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = static_cast<int>(std::max<LONG>(extent / line, 1) - 1);
    si.nPage = static_cast<UINT>(std::max<LONG>(visible / line, 1));
    si.nPos = static_cast<int>(pos / line);
    (void)SetScrollInfo(m_hWnd, bar, &si, FALSE);
  };
  set(SB_HORZ, total.cx, shown.right - shown.left, at.x, steps.cx);
  set(SB_VERT, total.cy, shown.bottom - shown.top, at.y, steps.cy);
  // SetScrollInfo was told not to redraw, so the new values show only once the parent is painted.
  if (HWND strips = ::GetParent(m_hWnd)) (void)::InvalidateRect(strips, nullptr, FALSE);
}

void CGUIUserView::OnScroll(bool vertical, int code, int thumb) {
  if (!m_pCanvas) return;
  POINT at = GetScrollPosition();
  // A reference into the point: the cases below change one coordinate and the other stays.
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
    // The reverse of the division in UpdateScrollBars: thumb 10 at step 20 is position 200.
    case SB_THUMBTRACK: axis = thumb * line; break;
    case SB_TOP: axis = 0; break;
    // Other codes, SB_ENDSCROLL among them, neither scroll nor repaint.
    default: return;
  }
  ScrollToPosition(at);
  // Paints at once, so the content keeps up while the thumb is dragged.
  UpdateWindow();
}

void CGUIUserView::OnWheel(int delta) {
  if (!m_pCanvas) return;
  const CGUIView& view = m_pCanvas->GetView();
  // A line of the wheel: the view's line step, at least a line of text on
  // the screen (20 pixels at the view's zoom).
  RECT text{0, 0, 0, 20}, shown{};
  view.DeviceToLogical(&text);
  // The 20 pixels become 40 units at half size and 10 at double size; with a step of 12 the line
  // is then 40 or 12.
  const LONG line = std::max<LONG>({view.GetScrollSteps().cy, text.bottom - text.top, 1});
  // Notches turned up (a positive delta) scroll towards the top; a part of
  // a notch (a fine wheel) scrolls its share.
  POINT at = GetScrollPosition();
  // Multiplying before dividing keeps small turns: at three lines of 40, a delta of 30 moves 30
  // units, where 30 / 120 first would give 0.
  at.y -= delta * kTXWheelScrollLines * line / WHEEL_DELTA;
  // Not past the end: the last line stays at the bottom of the window.
  GetClientRect(&shown);
  view.DeviceToLogical(&shown);
  const LONG last = view.GetScrollSize().cy - (shown.bottom - shown.top);
  // When everything fits in the window, the last position is negative and becomes 0. The top is
  // limited in ScrollToPosition.
  at.y = std::min<LONG>(at.y, std::max<LONG>(last, 0));
  ScrollToPosition(at);
  UpdateWindow();
}

BOOL CGUIUserView::OnCommand(UINT id) {
  // Sent to the window or routed from the frame (its menu, its shortcut).
  if (id == kCmdFilePrint) {
    (void)::PostMessage(m_hWnd, WM_COMMAND, kCmdPrint, 0);
    // Handled as soon as it is posted; the print command itself runs later, from the message
    // queue.
    return TRUE;
  }
  if (m_pCanvas && m_pCanvas->OnCommand(static_cast<uint16_t>(id))) return TRUE;
  return CView::OnCommand(id);
}

BOOL CGUIUserView::OnUpdateCommand(CCmdUI* ui) {
  if (ui && ui->m_nID == kCmdFilePrint) {
    // The state of the print it posts.
    CCmdUI print(kCmdPrint);
    // Recurses one level only, as the print command's id differs from the one tested above. If
    // nobody knows it, the caller's item is left untouched.
    const BOOL known = OnUpdateCommand(&print);
    if (known) ui->Enable(print.m_bEnabled ? TRUE : FALSE);
    return known;
  }
  if (m_pCanvas && ui) {
    TXCommandState state(ui->m_nID);
    if (m_pCanvas->OnUpdateCommandStatus(state)) {
      ui->Enable(state.m_bEnabled ? TRUE : FALSE);
      ui->SetCheck(state.m_nChecked);
      return TRUE;
    }
    // Asked only when the canvas does not know the command; its answer sets no check mark.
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
      // The base class goes first, and its refusal is passed on before a canvas exists.
      const LRESULT r = CView::WindowProc(msg, wParam, lParam);
      if (r == -1) return r;
      auto* doc = dynamic_cast<CGUIUserDoc*>(GetDocument());
      m_pCanvas = new TXReportCanvas(doc ? doc->GetDocGUI() : nullptr);
      RECT client{};
      GetClientRect(&client);
      if (!m_pCanvas->Create(m_hWnd, client, 0)) {
        // Clearing the pointer keeps later messages and the destructor off the deleted canvas;
        // returning -1 makes the window's creation fail.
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
      // After the resize, since the page size of the bars comes from the client area.
      UpdateScrollBars();
      return r;
    }
    case WM_DESTROY:
      // The document view must forget the canvas before the destructor deletes it. The message
      // then goes on to the base class.
      if (m_pCanvas && m_pCanvas->GetDocView()) m_pCanvas->GetDocView()->UnregisterCanvas(m_pCanvas);
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(msg == WM_VSCROLL, static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
      return 0;
    case WM_MOUSEWHEEL:
      // The cast keeps the sign: 0xFF88 is -120, one notch down, not 65416.
      OnWheel(static_cast<int16_t>((wParam >> 16) & 0xFFFF));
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
