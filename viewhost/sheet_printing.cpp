// Printing and previewing sheets through the print protocol of a temporary
// pane view (CGUIUserView) in the document's first window (a document
// without windows uses a view without one). Its canvas carries the job: it
// lays every listed sheet out on the printer's page (300 dpi unless the
// printer stand-in is set otherwise) and prints page after page, each
// report on its own paper. The printer stand-in is a folder
// (widgetkit/print_manager.h): the job's pages are written into it as
// page-0001.png, page-0002.png, ... in job order. A preview shows the
// pages at screen resolution (mfc/preview_view.h).
#include <memory>

#include "mfc/frame_wnd.h"
#include "mfc/print_info.h"
#include "tx/page_setup_record.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "utilkit/date_time.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/report_canvas.h"
#include "viewhost/root_summary_info.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "widgetkit/print_manager.h"

namespace {

// The view of one job: a temporary pane view in the document's first
// window, or one without a window.
class JobView {
 public:
  explicit JobView(_TXUserDocEngine& engine) {
    _TXUserDocGUI* gui = engine.GetUserGUI();
    _TXUserDocView* first = gui && gui->GetDocViewCount() ? gui->GetDocView(0) : nullptr;
    CFrameWnd* frame = first ? first->GetFrame() : nullptr;
    if (frame && frame->m_hWnd && gui->GetUserDoc()) {
      CCreateContext context;
      context.m_pNewViewClass = RUNTIME_CLASS(CGUIUserView);
      context.m_pCurrentDoc = gui->GetUserDoc();
      // An id outside the panes: the frame's layout leaves the view alone.
      // Its canvas is not the window's (no initial update): it carries
      // only the job's own controllers.
      if (auto* view = static_cast<CGUIUserView*>(frame->CreateView(&context, kTemporaryViewId))) {
        m_hView = view->m_hWnd;
        m_pView = view;
      }
    }
    if (!m_pView) {
      m_own = std::make_unique<CGUIUserView>();
      if (m_own->CreateWindowless(gui)) m_pView = m_own.get();
    }
  }
  ~JobView() {
    if (m_pView && m_pView->GetReportCanvas()) {
      m_pView->GetReportCanvas()->ReleasePrintControllers();
      m_pView->GetReportCanvas()->GetView().DetachDC();
    }
    // The window's view deletes itself with its window.
    if (m_hView && IsWindow(m_hView)) DestroyWindow(m_hView);
  }
  CGUIUserView* Get() const { return m_pView; }

  static constexpr UINT kTemporaryViewId = 0xE8FF;

 private:
  HWND m_hView = nullptr;
  CGUIUserView* m_pView = nullptr;
  std::unique_ptr<CGUIUserView> m_own;
};

}  // namespace

TXSuccess _TXUserDocEngine::PrintSheets(const std::vector<int>& indexes, int mode, int dialog) {
  m_bPrintCancelled = false;
  if (indexes.empty()) return Fail("no sheet to print");
  for (int index : indexes)
    if (index < 0 || index >= GetSheetCount()) return Fail(TXString::Formatted("there is no sheet %d to print", index + 1));
  TXReportSheet* first = GetSheetByIndex(indexes.front());
  TXReportInterface* report = first ? first->GetReport() : nullptr;
  const TXPageSetupRecord* setup = report ? report->GetPageSetup() : nullptr;
  if (!setup) return Fail("the first sheet's report cannot be read");
  TXDocPrintManager printer;
  JobView job(*this);
  if (!job.Get() || !job.Get()->GetReportCanvas()) return Fail("there is no view to print with");
  job.Get()->GetReportCanvas()->SetPrintSheets(indexes, mode);
  CPrintInfo info;
  info.m_pPrinter = &printer;
  info.m_bDirect = dialog == 0;
  info.m_strTitle = GetDocumentName();
  info.m_mode = CGUIUserView::DeviceModeOf(*setup);
  const BOOL printed = job.Get()->DoFilePrint(&info);
  if (!info.m_bStarted) {
    m_bPrintCancelled = info.m_bCancelled != FALSE;
    return Fail(info.m_strError.IsEmpty() ? TXString("the document was not printed") : info.m_strError);
  }
  // The job ran (some pages may have been written before a failure).
  if (_TXRootSummaryInfo* summary = GetSummaryInfo()) summary->SetLastPrinted(TXDateTime::Now());
  if (!printed) return Fail(info.m_strError);
  if (info.m_nPagesPrinted == 0) return Fail("the sheets have no page to print");
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::PreviewSheets(const std::vector<int>& indexes, int mode) {
  if (indexes.empty()) return Fail("no sheet to preview");
  for (int index : indexes)
    if (index < 0 || index >= GetSheetCount()) return Fail(TXString::Formatted("there is no sheet %d to preview", index + 1));
  JobView job(*this);
  if (!job.Get() || !job.Get()->GetReportCanvas()) return Fail("there is no view to preview with");
  job.Get()->GetReportCanvas()->SetPrintSheets(indexes, mode);
  CPrintInfo info;
  info.m_strTitle = GetDocumentName();
  // A sheet without a report only leaves the paper as it is.
  TXReportSheet* first = GetSheetByIndex(indexes.front());
  TXReportInterface* report = first ? first->GetReport() : nullptr;
  if (const TXPageSetupRecord* setup = report ? report->GetPageSetup() : nullptr)
    info.m_mode = CGUIUserView::DeviceModeOf(*setup);
  if (!job.Get()->DoPrintPreview(&info)) return Fail("the preview cannot be shown");
  if (info.GetMaxPage() == 0) return Fail("the sheets have no page to preview");
  return TXSuccess::Success();
}
