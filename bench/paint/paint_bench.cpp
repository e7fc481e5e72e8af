// Prints the first page of a report over a generated orders file of
// 100,000 rows (one line of 16 bordered, shaded cells per order, about
// 2,000 cells on an A4 page) at 150 dpi, 100 times, and draws the
// hand-made GDI page of bench/raster (2,000 cells) as many times in the
// same run; prints both and the ratio.
//
//   bench_paint [orders] [pages] [report.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "raster_page.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kColumns = 16;
constexpr int32_t kPaperW = 11906, kPaperH = 16838;  // A4
// Integer division rounds down so that the cells never overrun the paper: 11906 / 16 gives 744,
// and sixteen of them take 11904. In height 16838 / 125 gives 134, so 125 lines take 16750 and a
// line more would not fit.
constexpr int32_t kCellW = kPaperW / kColumns, kCellH = kPaperH / 125;

// Orders: id, region, product, quarter (dimensions), revenue, units.
bool FillOrders(DocumentData& data, const TXVariable* vars, int rows) {
  // Stores the rows column by column in a frame named "DP1", the provider name main gives the
  // variables. The column names come from the dictionary, so the six variables must be added
  // before this runs. The first failing step returns false and leaves the frame partly filled.
  TXLocalResultStore* store = data.dataManager.GetStoreHolder()->GetStore();
  TXFrame* f = store->CreateFrame(TXFrameRequest("DP1"));
  if (!f || f->SetRowCount(rows).Failed()) return false;
  const char* regions[] = {"North", "South", "East", "West", "Centre"};
  const char* products[] = {"Tea", "Coffee", "Cocoa", "Juice"};
  for (int c = 0; c < 6; ++c) {
    TXColumn* column = f->CreateColumn(TXColumnRequest(data.dictionary.GetColumnName(vars[c], 0), 8, 0, 0, 1, 0));
    if (!column) return false;
    for (int r = 0; r < rows; ++r) {
      // The zero-padded number makes the id unique per row and keeps text order equal to row order
      // up to seven digits. Even the largest int needs only 12 bytes with the letter and the
      // terminator.
      char id[16];
      std::snprintf(id, sizeof id, "O%07d", r);
      // Region repeats every five rows and product every four, while quarter follows the same r %
      // 4 as product, so Tea is always in Q1. Revenue stays within 100 to 9099: row 300 gives
      // 11100 % 9000 = 2100, stored as 2200. Units run from 1 to 50.
      TXTypedValue v = c == 0   ? TXTypedValue::FromString(id)
                       : c == 1 ? TXTypedValue::FromString(regions[r % 5])
                       : c == 2 ? TXTypedValue::FromString(products[r % 4])
                       : c == 3 ? TXTypedValue::FromString(r % 4 == 0 ? "Q1" : r % 4 == 1 ? "Q2" : r % 4 == 2 ? "Q3" : "Q4")
                       : c == 4 ? TXTypedValue::FromDouble(100.0 + (r * 37) % 9000)
                                : TXTypedValue::FromDouble(1 + r % 50);
      if (column->SetValue(r, v).Failed()) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int orders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
  const int pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  // The data, engine and sheet are declared before the report that is given them, so they are
  // destroyed after it.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  sheet.engine = &engine;
  auto formats = std::make_unique<_TXNumberFmtManager>();
  const char* names[] = {"Order", "Region", "Product", "Quarter", "Revenue", "Units"};
  TXVariable vars[6];
  for (int i = 0; i < 6; ++i) {
    // The first four names become text dimensions and the last two numeric measures, the same
    // split by index that FillOrders uses when it picks string or double values.
    vars[i] = data.dictionary.AddProviderVariable(names[i], i < 4 ? kTXRoleDimension : kTXRoleMeasure,
                                                  i < 4 ? kTXDataText : kTXDataNumber, "DP1");
    data.dictionary.GetEntry(vars[i])->m_subtype = 5;
  }
  data.dictionary.SetIndependentFlag(true);
  // The comma operator prints the message and then yields 1 as the exit status; the setup failures
  // below use the same form.
  if (!FillOrders(data, vars, orders)) return std::fprintf(stderr, "bench_paint: no orders\n"), 1;
  _TXReport report;
  if (report.InitNew(data.DataManager(), &sheet).Failed()) return std::fprintf(stderr, "bench_paint: no report\n"), 1;
  TXReportFmt* root = report.GetFormatRoot();
  auto* page = new TXReportPageFmt();
  TXPageSetupRecord setup;
  setup.m_nPaperWidth = kPaperW;
  setup.m_nPaperHeight = kPaperH;
  // With no margins the whole paper is left for the cells; any margin would push out columns or
  // lines, since the cell sizes are computed from the full paper size.
  setup.m_nMarginTop = setup.m_nMarginBottom = setup.m_nMarginLeft = setup.m_nMarginRight = 0;
  page->SetPageSetup(setup);
  root->SetPageFormat(page);
  // The sections that follow the row head are removed first, so the detail section inserted next
  // is the only one after it.
  TXSectionFmt* head = root->GetRowHead();
  while (head->GetNext()) (void)head->RemoveNextWithZones();
  auto* detail = new TXSectionFmt();
  if (detail->Init(root, 1, root->GetZoneList(), 1, 0).Failed() || head->InsertAfter(detail).Failed())
    return std::fprintf(stderr, "bench_paint: no section\n"), 1;
  // The four dimensions generate the lines of the section. As the order id is among them and
  // differs in each row, no two orders share a line.
  for (int i = 0; i < 4; ++i) (void)detail->GetGenerators().Add(vars[i]);
  // The cells go where this column band crosses the header band of the detail section, so one set
  // of sixteen cells is repeated for each generated line.
  TXSectionCapFmt* column = root->GetColumnHead()->GetHeaderBand();
  for (int c = 0; c < kColumns; ++c) {
    TXCellStyle style;
    TXBorderGroup* borders = style.GetBorderGroup();
    borders->CreateIfMissingLeftBorder(0)->SetStyle(2);
    borders->CreateIfMissingTopBorder(0)->SetStyle(2);
    borders->CreateIfMissingRightBorder(0)->SetStyle(2);
    borders->CreateIfMissingBottomBorder(0)->SetStyle(2);
    // Odd columns get the pattern and the light grey, so half of the sixteen cells on a line are
    // shaded.
    if (c % 2) {
      style.SetPattern(2);
      style.SetForeColor(TXRptColor(0xEE00, 0xEE00, 0xEE00));
    }
    auto* cell = new TXCellFmt();
    // Six variables serve sixteen columns by wrapping round: column 6 shows the order id again,
    // and columns 12 to 15 show the four dimensions a third time.
    if (cell->Init(data.Dictionary()).Failed() ||
        cell->InitWithVariable(vars[c % 6], kCellW, kCellH, &style).Failed())
      return std::fprintf(stderr, "bench_paint: no cell\n"), 1;
    // Cells stand edge to edge, column 3 starting at 3 * 744 = 2232. The position is set before
    // the cell is handed to the zone.
    cell->SetPosition(TXModelPoint{c * kCellW, 0});
    if (root->AddCellToZone(cell, detail->GetHeaderBand(), column, 0).Failed())
      return std::fprintf(stderr, "bench_paint: cell not placed\n"), 1;
  }
  CGUIView window;
  // The handle is just a non-null number; no window is created for it. The pages are drawn through
  // a second view, further down.
  window.SetWindow(reinterpret_cast<HWND>(1));
  TXReportController* controller = nullptr;
  if (report.CreateController(&controller, 0, 1, 0).Failed() || controller->AttachView(&window).Failed())
    return std::fprintf(stderr, "bench_paint: no view\n"), 1;
  // Layout is timed and reported by itself and does not enter the page rates below.
  const auto l0 = Clock::now();
  if (report.UpdateLayout(nullptr).Failed()) return std::fprintf(stderr, "bench_paint: no layout\n"), 1;
  const auto l1 = Clock::now();
  std::printf("report: %d orders laid out in %d pages in %.2f s\n", orders, controller->GetPageCount(),
              Seconds(l0, l1));

  // The pixel size is the paper at 150 dpi: 11906 * 150 / 1440 is about 1240 and 16838 * 150 /
  // 1440 about 1754.
  TXRasterSurface paper(1240, 1754, 150);
  CGUIView view;
  view.AttachSurface(&paper);
  // This untimed print checks that the page can be drawn at all, because the timed loop ignores
  // results. It also keeps first-use costs out of the measurement, as the extra RenderGdi call
  // does for the other side.
  if (controller->PrintPage(&view, 1).Failed()) return std::fprintf(stderr, "bench_paint: page 1 fails\n"), 1;
  if (argc > 3) (void)paper.WritePng(argv[3]);
  auto t0 = Clock::now();
  for (int i = 0; i < pages; ++i) (void)controller->PrintPage(&view, 1);
  auto t1 = Clock::now();
  const double printed = Seconds(t0, t1);

  TXRasterSurface gdi(txrasterpage::kWidth, txrasterpage::kHeight, 150);
  HDC dc = TXCreateSurfaceDC(&gdi);
  LOGFONT lf;
  // A negative height asks for the height of the characters themselves, not of the cell including
  // internal leading.
  lf.lfHeight = -14;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HPEN border = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  txrasterpage::RenderGdi(dc, font, border);
  t0 = Clock::now();
  for (int i = 0; i < pages; ++i) txrasterpage::RenderGdi(dc, font, border);
  t1 = Clock::now();
  const double drawn = Seconds(t0, t1);
  DeleteObject(border);
  DeleteObject(font);
  DeleteDC(dc);
  std::printf("PrintPage: %d pages of %d cells in %.3f s: %.1f pages/s\n", pages, kColumns * 125, printed,
              pages / printed);
  std::printf("GDI page:  %d pages of %d cells in %.3f s: %.1f pages/s\n", pages,
              txrasterpage::kRows * txrasterpage::kCols, drawn, pages / drawn);
  // Both loops draw the same number of pages, so the ratio of total times is also the ratio per
  // page; above 1 means PrintPage is slower.
  std::printf("ratio PrintPage / GDI page: %.2fx\n", printed / drawn);
  (void)report.RemoveChild(controller);
  return 0;
}
