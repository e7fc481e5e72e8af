// mouseedits: the mouse edits of a report view, made on the first sheet of
// a document as a user makes them (presses, moves, releases, a double
// click and keys injected into a view of the structure display), with the
// first page printed before and after:
//
//   mouseedits out/sample.rep out      # out/mouse-before.png, out/mouse-after.png
//
// The edits, one line printed for each: the first table's first column is
// widened, with its caption (both selected), by dragging its right edge 600
// twips to the right; the bottom
// margin line is dragged 200 twips down (the bottom margin shrinks by 200);
// a band over the table's first line selects its cells; a double click on
// a table cell, a formula typed and Enter leave the formula in the formula
// bar with command 33097 posted; the title of the second sheet dragged into
// the table copies its content onto the second cell of the line; text
// dropped onto the third cell becomes its formula. Then the zoom dialog's
// 200 per cent preset is chosen (out/zoom-200.png, the view at that zoom)
// and the table is drilled into from one of its cells (out/drill-page1.png)
// and left again. The document is not saved. Exit codes: 0 every edit made, 1 an edit failed or the document
// could not be opened or printed, 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/dialogs/zoom_dlg.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/eip_edit.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_image.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "mfc/wnd.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/data_object.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/surface.h"
#include "win32/input_driver.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace fs = std::filesystem;

namespace {

int g_failures = 0;

void Report(bool done, const std::string& what) {
  std::printf("mouseedits: %s: %s\n", what.c_str(), done ? "done" : "FAILED");
  if (!done) ++g_failures;
}

_TXReport* SheetReport(TXUserDocEngine* doc, int index) {
  TXReportSheet* sheet = doc && index < doc->GetSheetCount() ? doc->GetSheetByIndex(index) : nullptr;
  return sheet ? dynamic_cast<_TXReport*>(sheet->GetReport()) : nullptr;
}

// A view of a report in a window of its own, on a raster at 96 dpi.
struct ReportView {
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  CWnd canvas;  // reflects its children's notices, as a view window does
  HWND window = nullptr;
  TXReportController* controller = nullptr;

  bool Open(_TXReport* report, int displayMode) {
    if (!canvas.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 900, 1200, nullptr, 0)) return false;
    window = canvas.m_hWnd;
    raster = std::make_unique<TXRasterSurface>(900, 1200, 96);
    view.AttachSurface(raster.get());
    view.SetWindow(window);
    view.SetVisibleRect(RECT{0, 0, 900 * 15, 1200 * 15});
    if (!report || report->CreateController(&controller, 0, 1, 0).Failed() || controller->AttachView(&view).Failed())
      return false;
    controller->SetDisplayMode(displayMode);
    controller->RaiseUpdateLevel(6);
    return report->UpdateLayout(nullptr).Succeeded();
  }
  void Close(_TXReport* report) {
    if (controller) (void)controller->DetachView(&view);
    if (controller && report) (void)report->RemoveChild(controller);
    view.SetWindow(nullptr);
    if (IsWindow(canvas.m_hWnd)) (void)canvas.DestroyWindow();
  }
  // The cell under a point of the view (null for none), with its rectangle.
  TXCellFmt* CellAt(POINT p, RECT* rect) const {
    TXCellPosition hit;
    hit.SetController(controller);
    if (hit.LocatePoint(p, 0) != 1) return nullptr;
    if (rect) *rect = hit.GetCellRectOnPage();
    return dynamic_cast<TXCellFmt*>(hit.GetLastLevelModel());
  }
  // The centre of the first cell that passes the test, scanning the view
  // by rows of 60 twips (a drop at a cell's edge would go beside it).
  bool FindCell(const std::function<bool(TXCellFmt*)>& test, POINT* at) const {
    RECT r{};
    for (int y = 0; y < 1200 * 15; y += 60)
      for (int x = 0; x < 900 * 15; x += 60)
        if (TXCellFmt* cell = CellAt(POINT{x, y}, &r); cell && test(cell)) {
          *at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
          return true;
        }
    return false;
  }
  void Click(POINT p, DWORD flags = 0) {
    (void)controller->OnButtonDown(&view, p, TXKeyState(MK_LBUTTON | flags));
    (void)controller->OnButtonUp(&view, p, p, TXKeyState(flags));
  }
  void Drag(POINT from, POINT to) {
    (void)controller->OnButtonDown(&view, from, TXKeyState(MK_LBUTTON));
    (void)controller->OnDrag(&view, from, from, to, TXKeyState(MK_LBUTTON), 1);
    (void)controller->OnButtonUp(&view, from, to, TXKeyState());
  }
};

// The name of the cell's variable in its report's dictionary; empty for none.
std::string VariableName(TXCellFmt* cell) {
  uint32_t variable = 0;
  TXVariableDictionnary* dictionary = cell ? cell->GetVariableDictionary() : nullptr;
  const TXVariableEntry* entry = dictionary && cell->TryGetVariable(variable) ? dictionary->GetEntry(variable) : nullptr;
  return entry ? entry->m_name.str() : std::string();
}

// A cell of a table's body that shows a variable.
bool InTable(TXCellFmt* cell) {
  TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  uint32_t variable = 0;
  return block && block->GetBlockKind() == TXBlockFmt::kTable && cell->m_pZoneAlt &&
         cell->m_pZoneAlt->GetZone() == block->GetBodyZone() && cell->TryGetVariable(variable);
}

bool WritePage(_TXReport* report, const fs::path& file) {
  TXString why;
  std::unique_ptr<TXRasterSurface> page = TXRenderReportPage(report, 1, 96, why);
  const bool written = page && page->WritePng(file.string());
  if (written) std::printf("wrote %s (%d x %d)\n", file.string().c_str(), page->Width(), page->Height());
  else std::fprintf(stderr, "mouseedits: cannot print %s: %s\n", file.string().c_str(), why.c_str());
  return written;
}

void Edit(_TXReport* report, _TXReport* second) {
  ReportView table, other;
  if (!table.Open(report, 0) || !other.Open(second, 0)) {
    Report(false, "the views of the two sheets");
    return;
  }
  TXSelectionController* selection = table.controller->GetSelection();
  POINT at{0, 0};
  RECT r{};
  TXCellFmt* first = nullptr;
  if (table.FindCell(InTable, &at)) first = table.CellAt(at, &r);
  if (!first) {
    Report(false, "a table on the first sheet");
    table.Close(report);
    other.Close(second);
    return;
  }
  // The first cell of the table and, with Ctrl, its column's caption above
  // it; the cell's right edge dragged 600 twips on widens both.
  const int32_t width = first->GetWidth();
  const int y = (r.top + r.bottom) / 2;
  table.Click(POINT{r.left + 20, y});
  TXCellFmt* caption = nullptr;
  POINT captionAt{0, 0};
  for (int above = r.top - 60; above > 0; above -= 60)
    if (TXCellFmt* c = table.CellAt(POINT{r.left + 20, above}, nullptr); c && c != first) {
      caption = c;
      captionAt = POINT{r.left + 20, above};
    } else if (caption) {
      break;  // the topmost cell over the column
    }
  const int32_t captionWidth = caption ? caption->GetWidth() : 0;
  if (caption) table.Click(captionAt, MK_CONTROL);
  table.Drag(POINT{r.right - 10, y}, POINT{r.right + 590, y});
  Report(first->GetWidth() >= width + 600 && caption && caption->GetWidth() >= captionWidth + 600,
         "the first column and its caption dragged wider by the cell's right edge (" + std::to_string(width) + " -> " +
             std::to_string(first->GetWidth()) + " twips, caption " + std::to_string(captionWidth) + " -> " +
             std::to_string(caption ? caption->GetWidth() : 0) + ")");
  // The bottom margin line, 200 twips down, in the structure display.
  table.controller->SetDisplayMode(2);
  table.controller->RaiseUpdateLevel(6);
  (void)report->UpdateLayout(nullptr);
  TXReportPageFmt* page = report->GetFormatRoot() ? report->GetFormatRoot()->GetPageFormat() : nullptr;
  if (page) {
    const int32_t bottom = page->GetMargin(TXReportPageFmt::kBottom);
    POINT line{0, 0};
    bool found = false;
    for (int py = 0; py < 1200 * 15 && !found; py += 15) {
      RECT limit;
      int32_t offset = 0;
      if (TXHitTestPageMargin(*selection, POINT{3000, py}, &limit, &offset) == TXReportPageFmt::kBottom) {
        line = POINT{3000, py + offset};
        found = true;
      }
    }
    if (found) table.Drag(line, POINT{line.x, line.y + 200});
    Report(found && page->GetMargin(TXReportPageFmt::kBottom) == std::max(0, bottom - 200),
           "the bottom margin line dragged 200 down (" + std::to_string(bottom) + " -> " +
               std::to_string(page->GetMargin(TXReportPageFmt::kBottom)) + ")");
  }
  // A band over the table's first line selects its cells.
  table.controller->SetDisplayMode(0);
  table.controller->RaiseUpdateLevel(6);
  (void)report->UpdateLayout(nullptr);
  first = table.CellAt(at, &r);
  const std::vector<TXCellFmt*> line = first ? TXItemView::CellsOfLine(first) : std::vector<TXCellFmt*>{};
  table.Click(POINT{40, 40});  // the desk: nothing selected
  table.Drag(POINT{r.left + 20, r.top + 20}, POINT{r.right + 60, r.bottom - 20});
  Report(first && selection->GetCount() >= 1 && selection->IsSelected(first),
         "a band selects " + std::to_string(selection->GetCount()) + " cell(s) of the table");
  // A double click on the first cell, a formula typed, Enter.
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  TXPostLog::Clear();
  table.Click(POINT{r.left + 20, y});
  TXInputDriver::Then([] {
    HWND editor = TXEIPEdit::GetHookedEditor() ? TXEIPEdit::GetHookedEditor()->m_hWnd : nullptr;
    if (!editor) return;
    TXInputDriver::Type(editor, "=Sum(Revenue)");
    TXInputDriver::Key(editor, VK_RETURN);
  });
  (void)table.controller->OnDoubleClick(&table.view, POINT{r.left + 20, y}, TXKeyState(MK_LBUTTON));
  int posted = 0;
  for (const TXPostRecord& record : TXPostLog::Get())
    if (record.msg == WM_COMMAND && record.wParam == TXEIPEdit::kCommandApplyFormulaBar) ++posted;
  Report(bar && bar->GetText().str() == "=Sum(Revenue)" && posted == 1,
         "a double click, \"=Sum(Revenue)\" and Enter: the formula bar holds \"" +
             (bar ? bar->GetText().str() : std::string()) + "\", 33097 posted " + std::to_string(posted) + " time(s)");
  // The second sheet's first cell dragged onto the table's second cell.
  POINT title{0, 0};
  TXCellFmt* source =
      other.FindCell([](TXCellFmt* c) { return VariableName(c) == "Revenue"; }, &title) ? other.CellAt(title, nullptr) : nullptr;
  (void)report->UpdateLayout(nullptr);
  TXCellFmt* target = line.size() > 1 ? line[1] : nullptr;
  RECT tr{};
  POINT into{0, 0};
  if (target && table.FindCell([&](TXCellFmt* c) { return c == target; }, &into)) (void)table.CellAt(into, &tr);
  bool copied = false;
  if (source && target) {
    other.Click(title);
    TXItemDragSession session;
    session.Init(other.controller->GetSelection());
    Set_GblDropTarget(&session);
    const int over = table.controller->OnDragOver(&table.view, nullptr, into, TXDragSession::kCopy);
    const int drop = table.controller->OnDrop(&table.view, nullptr, into, TXDragSession::kCopy);
    copied = over == TXDragSession::kCopy && drop == TXDragSession::kCopy && VariableName(target) == VariableName(source);
    Set_GblDropTarget(nullptr);
  }
  Report(copied, "a cell of the second sheet dragged into the table copies its content");
  // Text dropped on the third cell becomes its formula.
  (void)report->UpdateLayout(nullptr);
  TXCellFmt* third = line.size() > 2 ? line[2] : nullptr;
  bool dropped = false;
  if (third && table.FindCell([&](TXCellFmt* c) { return c == third; }, &into)) {
    TXDataObject text;
    (void)text.SetText(kTXTextTag, "=Max(Revenue)");
    (void)table.controller->OnDragEnter(&table.view, &text);
    const int over = table.controller->OnDragOver(&table.view, &text, into, TXDragSession::kCopy);
    const int drop = table.controller->OnDrop(&table.view, &text, into, TXDragSession::kCopy);
    dropped = over == TXDragSession::kCopy && drop == TXDragSession::kCopy;
    TXString formula;
    third->GetFormulaText(formula, 0, 0);
    dropped = dropped && formula.str().find("Max") != std::string::npos;
  }
  Report(dropped, "text \"=Max(Revenue)\" dropped on a table cell becomes its formula");
  (void)report->UpdateLayout(nullptr);
  table.Close(report);
  other.Close(second);
}

// The view at 200 per cent from the zoom dialog, and drilling into the
// table from one of its cells.
void ZoomAndDrill(_TXReport* report, const fs::path& out) {
  ReportView table;
  POINT at{0, 0};
  if (!table.Open(report, 0) || !table.FindCell(InTable, &at)) {
    Report(false, "a view of the first sheet's table for zoom and drill");
    table.Close(report);
    return;
  }
  TXUserAgent::Get().ScriptDialog(TXZoomDlg::kTemplateId, [](TXDialogDriver& d) {
    d.Click(TXZoomDlg::kZoom200);
    d.PressOK();
  });
  const int zoomed = table.controller->OnCommand(34848);
  table.raster->Clear(RGB(255, 255, 255));
  const bool drawn = table.controller->Draw(&table.view, table.view.GetVisibleRect()).Succeeded() &&
                     table.raster->WritePng((out / "zoom-200.png").string());
  if (drawn) std::printf("wrote %s\n", (out / "zoom-200.png").string().c_str());
  Report(zoomed == 1 && table.controller->GetZoom() == 200 && table.view.GetZoom() == 200 && drawn,
         "the zoom dialog's 200 per cent becomes the view's zoom (out/zoom-200.png)");
  table.controller->SetZoom(100);
  (void)report->UpdateLayout(nullptr);
  table.Click(at);
  std::vector<TXBlockFmt*> before;
  report->GetFormatRoot()->CollectBlocks(before, false);
  const bool drilled = table.controller->EnterDrill().Succeeded() && report->GetDrillObject();
  std::vector<TXBlockFmt*> after;
  report->GetFormatRoot()->CollectBlocks(after, false);
  const bool pictured = drilled && WritePage(report, out / "drill-page1.png");
  Report(drilled && after.size() == 1 && pictured,
         "drilling into the table leaves " + std::to_string(after.size()) + " of " + std::to_string(before.size()) +
             " block(s) (out/drill-page1.png)");
  const bool left = drilled && report->ExitDrill(1).Succeeded() && !report->GetDrillObject();
  Report(left, "leaving drill mode releases the drill");
  table.Close(report);
}

int Run(const fs::path& document, const fs::path& out) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document.string(), why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  _TXReport* report = SheetReport(doc, 0);
  _TXReport* second = SheetReport(doc, 1);
  if (!report || !second) {
    std::fprintf(stderr, "mouseedits: cannot open two sheets of %s: %s\n", document.string().c_str(), why.c_str());
    if (opened) (void)app.CloseDocument(opened, why);
    return 1;
  }
  if (!WritePage(report, out / "mouse-before.png")) ++g_failures;
  Edit(report, second);
  if (!WritePage(report, out / "mouse-after.png")) ++g_failures;
  ZoomAndDrill(report, out);
  (void)app.CloseDocument(opened, why);  // not saved: the edits show only in the pictures
  return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mouseedits document.rep folder\n");
    return 2;
  }
  TXModuleLoader loader;
  if (!TXStartDocumentTool("mouseedits", loader)) return 1;
  const int result = Run(argv[1], argv[2]);
  loader.Stop();
  return result;
}
