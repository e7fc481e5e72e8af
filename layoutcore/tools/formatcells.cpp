// formatcells: formats the header row of the first table of a document's
// first sheet through the Format sheet, as the cell Format command does,
// and saves the document. Without a display the sheet is worked from the
// answer file named by TX_ANSWERS (widgetkit/answer_file.h); without one it
// is cancelled and nothing changes.
//
//   TX_ANSWERS=samples/format-header.answers formatcells out/sample.rep
//
// Exit codes: 0 formatted and saved, 1 the document could not be opened,
// formatted or saved, 2 bad arguments or a malformed answer file, 3 the
// sheet was cancelled (the document is left as it was).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "fndkit/file_descriptor.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/tools/answered_tool.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what, const TXString& why) {
  std::fprintf(stderr, "formatcells: %s%s%s\n", what.c_str(), why.IsEmpty() ? "" : ": ", why.c_str());
  return 1;
}

// The table's header row: the first line of the header band of the
// outermost row section that has one (the innermost section's header band
// holds the body).
std::vector<TXCellFmt*> HeaderRow(TXWOBTableBlockFmt* table) {
  std::vector<TXCellFmt*> cells;
  table->CollectCells(cells, false);
  for (TXSectionFmt* s = table->GetRowHead(); s && s != table->GetInnermostRowSection(); s = s->GetNext()) {
    std::vector<TXCellFmt*> row;
    for (TXCellFmt* cell : cells) {
      TXReportZoneFmt* zone = nullptr;
      int line = 0, index = 0;
      int32_t x = 0;
      if (table->LocateCell(cell, zone, line, index, x).Succeeded() && line == 0 && s->GetHeaderBand() &&
          zone->GetRowBand() == s->GetHeaderBand())
        row.push_back(cell);
    }
    if (!row.empty()) return row;
  }
  return {};
}

int FormatHeader(const fs::path& document) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document.string(), why);
  if (!opened) return Fail("cannot open " + document.string(), why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  TXReportSheet* sheet = doc && doc->GetSheetCount() > 0 ? doc->GetSheetByIndex(0) : nullptr;
  auto* report = sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
  TXWOBTableBlockFmt* table = TXFirstTable(report);
  int result = 0;
  TXReportController* controller = nullptr;
  if (!table) {
    result = Fail("the first sheet of " + document.string() + " has no table", {});
  } else if (report->CreateController(&controller, 0, 0, 0).Failed()) {
    result = Fail("cannot make a view of the report", {});
  } else {
    const std::vector<TXCellFmt*> row = HeaderRow(table);
    for (TXCellFmt* cell : row) controller->GetSelection()->Add(cell, RECT{});
    const int16_t answer = TXFormatSelectedCells(controller->GetSelection());
    std::printf("formatcells: %s, %zu header cells: %s\n", sheet->GetName().c_str(), row.size(),
                answer == 1 ? "OK" : "cancelled");
    if (answer != 1) {
      result = 3;
    } else if (opened->Save().Failed()) {
      result = Fail("cannot save " + document.string(), {});
    }
  }
  if (app.CloseDocument(opened, why).Failed() && result == 0) result = Fail("cannot close the document", why);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: formatcells document.rep\n");
    return 2;
  }
  if (!TXLoadToolAnswers("formatcells")) return 2;
  TXModuleLoader loader;
  if (!TXStartDocumentTool("formatcells", loader)) return 1;
  const int result = FormatHeader(argv[1]);
  loader.Stop();
  return result;
}
