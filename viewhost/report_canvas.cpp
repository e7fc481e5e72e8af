/*
 * Links a report's controller to a canvas window, passing on painting, mouse input and commands as
 * far as the engine's state allows. Painting waits while the worker is in certain states and is
 * then made up in full; mouse input needs an idle engine and is otherwise dropped. Repaints and
 * extent changes from other threads are sent to the host window and carried out there. Printing
 * keeps its own controllers: SetPrintSheets stores the sheets, GetPrintPageCount creates the
 * controllers and counts pages, and PrintPage relies on those counts, so the calls belong in that
 * order.
 */
#include "viewhost/report_canvas.h"

#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/report_view_controller.h"
#include "utilkit/thread.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "widgetkit/command_state.h"
#include "win32/message_queue.h"
#include "win32/window.h"

// Tabs become spaces, and a carriage return beside a line feed, on either side, is dropped, while
// a lone one becomes a line feed: "a\r\nb\rc" gives "a\nb\nc". The result is never longer than the
// input, so the reserved space is enough.
std::string TXMakeDrawableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      out += ' ';
    } else if (c == '\r') {
      const bool nextLf = i + 1 < text.size() && text[i + 1] == '\n';
      const bool previousLf = i > 0 && text[i - 1] == '\n';
      if (!nextLf && !previousLf) out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

TXReportCanvas::TXReportCanvas(_TXUserDocGUI* gui) : TXCanvasWindow(0), m_pGUI(gui) {
  SetMapping(1, 1000, 1000);
  // A scroll line is a report row's height (a 20-pixel row at 100 %): the
  // scroll bars' arrows, the wheel and autoscroll step by it.
  GetView().SetScrollSteps(kScrollLine, kScrollLine);
}

TXReportCanvas::~TXReportCanvas() {
  // The canvas detaches its view from the print controllers and the main one while that view still
  // exists.
  ReleasePrintControllers();
  if (m_pTool) (void)m_pTool->DetachView(&GetView());
  if (m_pDocView) m_pDocView->UnregisterCanvas(this);
}

_TXUserDocEngine* TXReportCanvas::GetEngine() const { return m_pGUI ? m_pGUI->GetUserEngine() : nullptr; }

bool TXReportCanvas::EngineIdle() const {
  _TXUserDocEngine* engine = GetEngine();
  // No engine counts as not idle, so input is dropped, whereas Paint goes on drawing without one.
  return engine && !engine->IsBusy();
}

HWND TXReportCanvas::GetHost() const { return m_hHost ? m_hHost : GetHwnd(); }

bool TXReportCanvas::MustMarshal() const {
  // A thread already handling a message sent from another thread does the work itself, as does any
  // thread when there is no live window to send to.
  return !TXCurrentThread::IsGUIThread() && !InSendMessage() && GetHost() && IsWindow(GetHost());
}

bool TXReportCanvas::HandleHostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMsgRepaint) {
    // The pointer refers to the sender's memory, which stays valid because SendMessage waits for
    // the reply. Here MustMarshal is false, so the call goes straight to the invalidation. A null
    // rectangle is passed on as it is.
    Repaint(reinterpret_cast<const RECT*>(lParam));
    return true;
  }
  if (msg == kMsgSetExtent) {
    (void)wParam;
    SetExtent(*reinterpret_cast<const SIZE*>(lParam));
    return true;
  }
  return false;
}

TXDropTarget* TXReportCanvas::GetDropTarget() { return m_pTool ? m_pTool->GetDropTarget(&GetView()) : nullptr; }

bool TXReportCanvas::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  // Without a separate host the canvas's own window is the target of the marshalled messages, and
  // they arrive here.
  return (msg == kMsgRepaint || msg == kMsgSetExtent) && HandleHostMessage(msg, wParam, lParam);
}

void TXReportCanvas::Repaint(const RECT* rect) {
  if (MustMarshal()) {
    (void)SendMessage(GetHost(), kMsgRepaint, 0, reinterpret_cast<LPARAM>(rect));
    return;
  }
  InvalidateBase(rect);
}

void TXReportCanvas::SetExtent(SIZE extent) {
  // The address of a local is sent, which works only because the call blocks until the host has
  // handled it; posting would leave the pointer dangling. The calling thread must not hold
  // anything the host's thread is waiting for.
  if (MustMarshal()) {
    (void)SendMessage(GetHost(), kMsgSetExtent, 0, reinterpret_cast<LPARAM>(&extent));
    return;
  }
  SetExtentBase(extent);
  // The host's scroll bars follow the extent.
  if (auto* view = dynamic_cast<CGUIUserView*>(CWnd::FromHandle(GetHost()))) view->UpdateScrollBars();
}

void TXReportCanvas::Paint(const RECT& clip) {
  if (!m_pTool) return;
  _TXUserDocEngine* engine = GetEngine();
  if (engine && TXReportCanvas::DefersPainting(engine->GetWorkerStatus())) {
    m_bDeferred = true;
    return;
  }
  if (m_bDeferred) {
    // The whole canvas is painted next (not only what this paint asks).
    m_bDeferred = false;
    // Without a window there is nothing to invalidate, so drawing goes ahead at once.
    if (GetHwnd()) {
      InvalidateAfterPaint();
      return;
    }
  }
  (void)m_pTool->Draw(&GetView(), clip);  // a report that owes its layout draws nothing yet
  // A new extent (the report laid out again) or zoom moves the host's
  // scroll thumbs.
  const SIZE extent = GetView().GetScrollSize();
  const int zoom = GetView().GetZoom();
  // The comparison comes after Draw, which may change the extent, and spares the scroll bars an
  // update on ordinary repaints.
  if (extent.cx != m_shownExtent.cx || extent.cy != m_shownExtent.cy || zoom != m_nShownZoom) {
    m_shownExtent = extent;
    m_nShownZoom = zoom;
    if (auto* view = dynamic_cast<CGUIUserView*>(CWnd::FromHandle(GetHost()))) view->UpdateScrollBars();
  }
}

int TXReportCanvas::OnMouseMove(POINT point) {
  return m_pTool && EngineIdle() ? m_pTool->OnMouseMove(&GetView(), point) : 0;
}

int TXReportCanvas::OnButtonDown(POINT point, const TXKeyState& keys) {
  if (!m_pTool || !EngineIdle()) return 0;
  // A press or double click makes this view the controller's surface before the event is handled;
  // moves, drags and releases leave the surface as it is.
  m_pTool->SetSurface(&GetView());
  return m_pTool->OnButtonDown(&GetView(), point, keys);
}

int TXReportCanvas::OnRightButtonDown(POINT point, const TXKeyState& keys) {
  if (!m_pTool || !EngineIdle()) return 0;
  m_pTool->SetSurface(&GetView());
  return m_pTool->OnRightButtonDown(&GetView(), point, keys);
}

int TXReportCanvas::OnDrag(POINT press, POINT previous, POINT point, const TXKeyState& keys, int buttons) {
  return m_pTool && EngineIdle() ? m_pTool->OnDrag(&GetView(), press, previous, point, keys, buttons) : 0;
}

int TXReportCanvas::OnButtonUp(POINT press, POINT point, const TXKeyState& keys) {
  return m_pTool && EngineIdle() ? m_pTool->OnButtonUp(&GetView(), press, point, keys) : 0;
}

int TXReportCanvas::OnDoubleClick(POINT point, const TXKeyState& keys) {
  if (!m_pTool || !EngineIdle()) return 0;
  m_pTool->SetSurface(&GetView());
  return m_pTool->OnDoubleClick(&GetView(), point, keys);
}

bool TXReportCanvas::OnCommand(uint16_t command) {
  _TXUserDocEngine* engine = GetEngine();
  if (m_pTool && EngineIdle()) {
    // An idle engine is never null, so no further check is needed. EndCommand follows whatever the
    // controller answers, which keeps the pair balanced.
    engine->BeginCommand();
    const int done = m_pTool->OnCommand(command);
    engine->EndCommand();
    if (done) {
      (void)engine->RequestCompute(0, m_pToolReport);  // refused while a job runs: the next one computes it
      return true;
    }
  }
  // Reached when the controller did not take the command, and also when there is no controller or
  // the engine is busy.
  const bool handled = DefaultCommand(command);
  if (handled && engine && (command == kCmdRecomputeAfter1 || command == kCmdRecomputeAfter2))
    (void)engine->RequestCompute(0, m_pToolReport);
  return handled;
}

bool TXReportCanvas::OnUpdateCommandStatus(TXCommandState& state) {
  if (m_pTool && EngineIdle() && m_pTool->OnUpdateCommand(&state)) return true;
  return false;
}

void TXReportCanvas::SetPrintSheets(const std::vector<int>& indexes, int displayMode) {
  // Releasing also empties the sheet list, so it has to come before the new list is stored.
  ReleasePrintControllers();
  m_printSheets = indexes;
  // Slot i belongs to sheet i of the list; its controller stays empty until the pages are counted.
  m_printControllers.assign(indexes.size(), PrintController{});
  m_nPrintMode = displayMode;
}

int TXReportCanvas::GetPrintPageCount() {
  _TXUserDocEngine* engine = GetEngine();
  if (!engine) return 0;
  for (size_t i = 0; i < m_printSheets.size(); ++i) {
    PrintController& p = m_printControllers[i];
    // Controllers from an earlier count are reused, so counting again only creates what is still
    // empty.
    if (p.controller) continue;
    TXReportSheet* sheet = engine->GetSheetByIndex(m_printSheets[i]);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    TXReportController* made = nullptr;
    // One sheet that cannot be set up makes the whole count 0 and releases the controllers already
    // made.
    if (!report || report->CreateController(&made, 1, 1, m_nPrintMode).Failed() || !made) {
      ReleasePrintControllers();
      m_printControllers.assign(m_printSheets.size(), PrintController{});
      return 0;
    }
    p.controller = made;
    p.report = report;
    p.view = report->GetViewController(made);
    if (p.view) (void)p.view->AttachView(&GetView());
    (void)report->UpdateLayout(nullptr);
  }
  int total = 0;
  for (PrintController& p : m_printControllers) {
    // Pages are counted in a second pass, once every new controller is attached and its report
    // laid out. A negative count or a missing view counts as no pages.
    p.pages = p.view ? std::max(p.view->GetPageCount(), 0) : 0;
    total += p.pages;
  }
  return total;
}

int TXReportCanvas::FindPrintSheet(int page, int* pageInSheet) const {
  int first = 1;
  for (size_t i = 0; i < m_printControllers.size(); ++i) {
    const int pages = m_printControllers[i].pages;
    // Pages are numbered from 1 across all sheets. With counts 2, 0 and 3, page 3 is the first
    // page of slot 2, since the empty sheet is passed over; pages 0 and 6 give -1.
    if (page >= first && page < first + pages) {
      if (pageInSheet) *pageInSheet = page - first + 1;
      return static_cast<int>(i);
    }
    first += pages;
  }
  return -1;
}

int TXReportCanvas::PrintPage(int page) {
  int inSheet = 0;
  const int slot = FindPrintSheet(page, &inSheet);
  if (slot < 0 || !m_printControllers[slot].view) return -1;
  // A worker state that holds back painting holds back printing too, and its status is returned so
  // that the caller can tell it from 0 for success and -1 for failure.
  if (_TXUserDocEngine* engine = GetEngine(); engine && TXReportCanvas::DefersPainting(engine->GetWorkerStatus()))
    return engine->GetWorkerStatus();
  return m_printControllers[slot].view->PrintPage(&GetView(), inSheet).Succeeded() ? 0 : -1;
}

void TXReportCanvas::ReleasePrintControllers() {
  for (PrintController& p : m_printControllers) {
    if (!p.controller) continue;
    // The view is detached before the report removes the controller, as the controller may not
    // outlast that call. The report kept in the slot must still exist here.
    if (p.view) (void)p.view->DetachView(&GetView());
    (void)p.report->RemoveChild(p.controller);
  }
  m_printControllers.clear();
  m_printSheets.clear();
}
