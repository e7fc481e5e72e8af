// Printing sheets. Without a display the print manager's printer is a
// folder (widgetkit/print_manager.h): every page of each sheet is printed
// at 96 dpi into it as <sheet>-page<N>.png.
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "utilkit/date_time.h"
#include "viewhost/root_summary_info.h"
#include "viewhost/user_doc_engine.h"
#include "widgetkit/print_manager.h"

namespace {
constexpr int kPrintDpi = 96;
}  // namespace

TXSuccess _TXUserDocEngine::PrintSheets(const std::vector<int>& indexes, int mode, int dialog) {
  (void)mode;  // the canvas's print mode; every page is printed here
  if (indexes.empty()) return Fail("no sheet to print");
  for (int index : indexes)
    if (index < 0 || index >= GetSheetCount()) return Fail(TXString::Formatted("there is no sheet %d to print", index + 1));
  TXReportSheet* first = GetSheetByIndex(indexes.front());
  if (!first || !first->GetReport()) return Fail("the first sheet's report cannot be read");
  TXDocPrintManager printer;
  if (!printer.StartJob(dialog != 0, GetDocumentName())) return Fail("the document was not printed");
  TXString failed;
  for (int index : indexes) {
    TXReportSheet* sheet = GetSheetByIndex(index);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    int pages = 0;
    if (!report || report->PrintPagesAsPictures(printer.GetFolder(), sheet->GetName(), kPrintDpi, pages).Failed())
      if (failed.IsEmpty()) failed = sheet ? sheet->GetName() : TXString::Formatted("%d", index + 1);
  }
  if (_TXRootSummaryInfo* summary = GetSummaryInfo()) summary->SetLastPrinted(TXDateTime::Now());
  if (!failed.IsEmpty()) return Fail("the sheet " + failed + " could not be printed");
  return TXSuccess::Success();
}
