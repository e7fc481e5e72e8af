// Printing and previewing sheets through a report canvas. The canvas of a
// temporary pane view of the document's first window carries the job (a
// document without windows uses a canvas of its own): it lays every listed
// sheet out at the printer's resolution (300 dpi unless the printer
// stand-in is set otherwise) and prints page after page on a
// raster surface of each report's paper. The printer stand-in is a folder
// (widgetkit/print_manager.h): the job's pages are written into it as
// page-0001.png, page-0002.png, ... in job order.
#include <cstdio>
#include <memory>

#include "mfc/frame_wnd.h"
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
#include "widgetkit/user_agent.h"
#include "win32/gdi/surface.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

namespace {

constexpr int kPreviewDpi = 96;

int ToPixels(int32_t twips, int dpi) { return static_cast<int>((int64_t{twips} * dpi + 1439) / 1440); }

// The paper of the report that holds job page `page`.
TXPageSetupRecord PaperOf(TXReportCanvas& canvas, _TXUserDocEngine& engine, int page) {
  int inSheet = 0;
  const int slot = canvas.FindPrintSheet(page, &inSheet);
  TXReportSheet* sheet = slot >= 0 ? engine.GetSheetByIndex(canvas.GetPrintSheets()[slot]) : nullptr;
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  const TXPageSetupRecord* setup = report ? report->GetPageSetup() : nullptr;
  return setup ? *setup : TXPageSetupRecord{};
}

// A canvas for one job: the canvas of a temporary pane view in the
// document's first window, or one without a window.
class JobCanvas {
 public:
  explicit JobCanvas(_TXUserDocEngine& engine) {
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
        m_pCanvas = view->GetReportCanvas();
      }
    }
    if (!m_pCanvas) {
      m_own = std::make_unique<TXReportCanvas>(gui);
      m_pCanvas = m_own.get();
    }
  }
  ~JobCanvas() {
    if (m_pCanvas) {
      m_pCanvas->ReleasePrintControllers();
      m_pCanvas->GetView().DetachDC();
    }
    if (m_hView && IsWindow(m_hView)) DestroyWindow(m_hView);
  }
  TXReportCanvas* Get() const { return m_pCanvas; }

  static constexpr UINT kTemporaryViewId = 0xE8FF;

 private:
  HWND m_hView = nullptr;
  TXReportCanvas* m_pCanvas = nullptr;
  std::unique_ptr<TXReportCanvas> m_own;
};

// Lays the job out at `dpi` and hands each page, printed on a raster
// surface of its paper, to `page`; the number of pages, -1 on failure.
template <class PageSink>
int RunPrintJob(TXReportCanvas& canvas, _TXUserDocEngine& engine, int dpi, PageSink&& sink, TXString& why) {
  auto probe = std::make_unique<TXRasterSurface>(1, 1, dpi);
  canvas.GetView().AttachSurface(probe.get());
  // The canvas lets go of the surfaces before they go.
  struct Detach {
    TXReportCanvas& canvas;
    ~Detach() { canvas.GetView().DetachDC(); }
  } detach{canvas};
  const int pages = canvas.GetPrintPageCount();
  if (pages <= 0) {
    why = "the sheets have no page to print";
    return -1;
  }
  for (int page = 1; page <= pages; ++page) {
    // Each report prints on its own paper.
    const TXPageSetupRecord paper = PaperOf(canvas, engine, page);
    TXRasterSurface sheet(ToPixels(paper.m_nPaperWidth, dpi), ToPixels(paper.m_nPaperHeight, dpi), dpi);
    canvas.GetView().AttachSurface(&sheet);
    const int printed = canvas.PrintPage(page);
    canvas.GetView().AttachSurface(probe.get());
    if (printed != 0) {
      why = TXString::Formatted("page %d could not be printed", page);
      return -1;
    }
    if (!sink(page, sheet)) {
      why = TXString::Formatted("page %d could not be written", page);
      return -1;
    }
  }
  return pages;
}

}  // namespace

TXString TXPrintPageFileName(int page) {
  char name[32];
  std::snprintf(name, sizeof name, "page-%04d.png", page);
  return TXString(name);
}

TXSuccess _TXUserDocEngine::PrintSheets(const std::vector<int>& indexes, int mode, int dialog) {
  if (indexes.empty()) return Fail("no sheet to print");
  for (int index : indexes)
    if (index < 0 || index >= GetSheetCount()) return Fail(TXString::Formatted("there is no sheet %d to print", index + 1));
  TXReportSheet* first = GetSheetByIndex(indexes.front());
  if (!first || !first->GetReport()) return Fail("the first sheet's report cannot be read");
  TXDocPrintManager printer;
  JobCanvas job(*this);
  job.Get()->SetPrintSheets(indexes, mode);
  if (!printer.StartJob(dialog != 0, GetDocumentName())) return Fail("the document was not printed");
  TXString why;
  const int pages = RunPrintJob(
      *job.Get(), *this, TXDocPrintManager::GetResolution(),
      [&](int page, TXRasterSurface& sheet) {
        return sheet.WritePng(printer.GetFolder().str() + "/" + TXPrintPageFileName(page).str());
      },
      why);
  // The job ran (some pages may have been written before a failure).
  if (_TXRootSummaryInfo* summary = GetSummaryInfo()) summary->SetLastPrinted(TXDateTime::Now());
  if (pages < 0) return Fail(why);
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::PreviewSheets(const std::vector<int>& indexes, int mode) {
  if (indexes.empty()) return Fail("no sheet to preview");
  for (int index : indexes)
    if (index < 0 || index >= GetSheetCount()) return Fail(TXString::Formatted("there is no sheet %d to preview", index + 1));
  JobCanvas job(*this);
  job.Get()->SetPrintSheets(indexes, mode);
  TXString why;
  // Every page is rendered; there is no window here to show them in.
  const int pages = RunPrintJob(
      *job.Get(), *this, kPreviewDpi, [](int, TXRasterSurface&) { return true; }, why);
  if (pages < 0) return Fail(why);
  // The user agent shows the pages (without a display it logs the preview
  // and closes it).
  TXQuestion question;
  question.kind = TXQuestionKind::MessageBox;
  question.text = TXString::Formatted("Print preview of %s: %d pages", GetDocumentName(), pages);
  question.caption = "Print preview";
  (void)TXUserAgent::Get().Ask(question);
  return TXSuccess::Success();
}
