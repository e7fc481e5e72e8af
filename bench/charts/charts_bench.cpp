// Builds and paints two charts on a 1240 x 1754 raster (A4 at 150 dpi): a
// line chart of 4 series x 5,000 points and a 3-D bar chart of 40 x 25
// boxes, over a generated data file of 5,000 rows. Building is the
// renderer's work (for the 3-D chart with the face order); painting is the
// scene drawn on the raster. In the same run cairo's image surface draws
// the primitives our painting draws (recorded once), as many times; the
// program prints each time per second and the ratios.
//
//   bench_charts [runs] [line.png] [3d.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"
#ifdef TX_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// 5,000 rows are 40 groups x 25 slots x 5, so each box of the 3-D chart sums five rows.
constexpr int kRows = 5000;
constexpr int kWidth = 1240, kHeight = 1754, kDpi = 150;
// The page in twips, 1440 to the inch: 1240 x 1440 / 150 = 11904 wide and 16838 high, the fraction
// dropped. Multiplying before dividing matters, as 1240 / 150 alone would already be cut to 8.
constexpr int32_t kChartW = kWidth * 1440 / kDpi, kChartH = kHeight * 1440 / kDpi;

// Day (one per row), Group (40), Slot (25) and the measures A-D.
bool FillRows(DocumentData& data, const TXVariable* vars) {
  TXLocalResultStore* store = data.dataManager.GetStoreHolder()->GetStore();
  TXFrame* f = store->CreateFrame(TXFrameRequest("DP1"));
  if (!f || f->SetRowCount(kRows).Failed()) return false;
  // The index c ties each column to its formula below, so vars must come in the order Day, Group,
  // Slot, A, B, C, D that main declares.
  for (int c = 0; c < 7; ++c) {
    TXColumn* column = f->CreateColumn(TXColumnRequest(data.dictionary.GetColumnName(vars[c], 0), 8, 0, 0, 1, 0));
    if (!column) return false;
    for (int r = 0; r < kRows; ++r) {
      char text[16];
      if (c == 0) std::snprintf(text, sizeof text, "D%05d", r);
      if (c == 1) std::snprintf(text, sizeof text, "G%02d", r % 40);
      // The slot moves on only after a full round of 40 groups, so that every group meets every
      // slot. Row 41 is G01 in S01, and row 1000 is back at G00 in S00.
      if (c == 2) std::snprintf(text, sizeof text, "S%02d", (r / 40) % 25);
      // text is filled only for the first three columns and read only for them. Measures lie
      // between 1000 and 9999: row 0 of A (c = 3) gives 1000 + 70 = 1070.
      const TXTypedValue v = c < 3 ? TXTypedValue::FromString(text)
                                   : TXTypedValue::FromDouble(1000.0 + ((r + 1) * (37 + 11 * c)) % 9000);
      if (column->SetValue(r, v).Failed()) return false;
    }
  }
  return true;
}

// The drawing calls one paint makes (settings included), in twips.
std::vector<TXGdiCall> Record(TXGraphEngine& engine) {
  // The surface keeps the calls instead of painting them. main calls this after its timed loops,
  // so recording costs nothing in the figures.
  TXRecordingSurface rec;
  TXChartSurface device(&rec);
  engine.Draw(&device, RECT{0, 0, kChartW, kChartH}, false);
  return rec.Calls();
}

#ifdef TX_BENCH_CAIRO
// The recorded calls drawn by cairo at the raster's scale.
void Replay(cairo_t* cr, const std::vector<TXGdiCall>& calls) {
  // Turns twips into pixels: 1440 twips become 150. The coordinates are scaled one by one and not
  // through cairo's matrix, so the line width of 1 set below stays one pixel.
  const double s = static_cast<double>(kDpi) / 1440;
  double pen[3] = {0, 0, 0}, fill[3] = {1, 1, 1};
  // Every replay starts by whitening the whole page, so repeated runs don't pile up on each other.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1);
  auto colour = [](const TXGdiCall& c, double* out) {
    // Brings 16-bit colour components into cairo's range of 0 to 1. A component missing from the
    // call keeps its earlier value.
    for (int i = 0; i < 3 && i < static_cast<int>(c.args.size()); ++i) out[i] = c.args[static_cast<size_t>(i)] / 65535.0;
  };
  auto shape = [&](bool line, bool filled) {
    if (filled) {
      cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
      // cairo_fill consumes the path, so the preserving form is needed when an outline is still to
      // be stroked.
      line ? cairo_fill_preserve(cr) : cairo_fill(cr);
    }
    if (line) {
      cairo_set_source_rgb(cr, pen[0], pen[1], pen[2]);
      cairo_stroke(cr);
    }
    // Drops a path that was neither filled nor stroked, which would otherwise join the next shape.
    cairo_new_path(cr);
  };
  for (const TXGdiCall& c : calls) {
    const std::vector<int>& a = c.args;
    if (c.name == "ChartPenColor") colour(c, pen);
    else if (c.name == "ChartFillForeColor") colour(c, fill);
    else if (c.name == "ChartLine" && a.size() >= 4) {
      cairo_move_to(cr, a[0] * s, a[1] * s);
      cairo_line_to(cr, a[2] * s, a[3] * s);
      shape(true, false);
    } else if ((c.name == "ChartRectangle" || c.name == "ChartEllipse") && a.size() >= 6) {
      if (c.name == "ChartRectangle") {
        cairo_rectangle(cr, a[0] * s, a[1] * s, (a[2] - a[0]) * s, (a[3] - a[1]) * s);
      } else {
        // Cairo has no ellipse call, so a unit circle is stretched to the box. Restoring before
        // the stroke keeps the path but not the stretch, so the outline has an even width. The
        // minimum of 1 avoids a scale of zero, which would put the context in an error state.
        cairo_save(cr);
        cairo_translate(cr, (a[0] + a[2]) * s / 2, (a[1] + a[3]) * s / 2);
        cairo_scale(cr, std::max(1, a[2] - a[0]) * s / 2, std::max(1, a[3] - a[1]) * s / 2);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cr);
      }
      shape(a[4] != 0, a[5] != 0);
    } else if (c.name == "ChartPolygon" && a.size() >= 5) {
      // The first three arguments say closed, outlined and filled; the points follow as x, y pairs
      // from index 3.
      cairo_move_to(cr, a[3] * s, a[4] * s);
      for (size_t i = 5; i + 1 < a.size(); i += 2) cairo_line_to(cr, a[i] * s, a[i + 1] * s);
      if (a[0]) cairo_close_path(cr);
      // A polygon with neither flag set is still outlined.
      shape(a[1] != 0 || !a[2], a[2] != 0);
    } else if ((c.name == "ChartText" || c.name == "ChartTextBox") && a.size() >= 4) {
      cairo_set_source_rgb(cr, pen[0], pen[1], pen[2]);
      // cairo_show_text starts at the baseline, here taken from the fourth argument of the call.
      cairo_move_to(cr, a[0] * s, a[3] * s);
      cairo_show_text(cr, c.text.c_str());
    }
  }
}
#endif

struct Chart {
  const char* name;
  TXGraphBlockFmt* block = nullptr;
  TXComputedBlock cells;
};

}  // namespace

int main(int argc, char** argv) {
  // At least one run, since the times are divided by it; text that is no number counts as 0 and
  // becomes 1.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  sheet.engine = &engine;
  auto formats = std::make_unique<_TXNumberFmtManager>();
  const char* names[] = {"Day", "Group", "Slot", "A", "B", "C", "D"};
  TXVariable vars[7];
  for (int i = 0; i < 7; ++i) {
    vars[i] = data.dictionary.AddProviderVariable(names[i], i < 3 ? kTXRoleDimension : kTXRoleMeasure,
                                                  i < 3 ? kTXDataText : kTXDataNumber, "DP1");
    data.dictionary.GetEntry(vars[i])->m_subtype = 5;
  }
  data.dictionary.SetIndependentFlag(true);
  if (!FillRows(data, vars)) return std::fprintf(stderr, "bench_charts: no rows\n"), 1;
  _TXReport report;
  if (report.InitNew(data.DataManager(), &sheet).Failed()) return std::fprintf(stderr, "bench_charts: no report\n"), 1;
  InitSharedGraphicContexts();

  Chart charts[2] = {{"line 4 x 5,000"}, {"3-D 40 x 25"}};
  TXArrayULong lineVars, boxVars, slot;
  // Indexes into names: Day with the measures A to D for the line chart, then Group with A for the
  // boxes. Slot joins the second chart as its series axis.
  for (int i : {0, 3, 4, 5, 6}) lineVars.Add(vars[i]);
  for (int i : {1, 3}) boxVars.Add(vars[i]);
  slot.Add(vars[2]);
  charts[0].block = report.BuildChartBlock(lineVars, POINT{0, 0}, nullptr, nullptr);
  charts[1].block = report.BuildChartBlock(boxVars, POINT{0, 0}, nullptr, nullptr);
  // The order of the tests matters: the series axis is added only once both blocks are known to
  // exist.
  if (!charts[0].block || !charts[1].block || report.AddChartSeriesAxisVariables(charts[1].block, slot).Failed())
    return std::fprintf(stderr, "bench_charts: no charts\n"), 1;
  charts[0].block->GetGroup(0)->SetType(2);  // the four series as lines
  for (Chart& c : charts) {
    c.block->SetWidth(kChartW);
    c.block->SetHeight(kChartH);
  }
  // The report must be computed before the loop, which takes each chart's cells from its
  // calculator.
  if (report.Compute().Failed()) return std::fprintf(stderr, "bench_charts: not computed\n"), 1;
  TXReportCalculator* calc = report.GetCalculator();

  int status = 0;
  for (int k = 0; k < 2; ++k) {
    Chart& c = charts[k];
    if (c.cells.Init(calc, calc->ResolveComputed(c.block->GetCalcStruct()), TXAxisPosition(0, 0)).Failed())
      return std::fprintf(stderr, "bench_charts: %s has no values\n", c.name), 1;
    // Each chart gets its own raster. The drawing device goes through the view to this surface, so
    // it is declared after both and destroyed before them.
    TXRasterSurface paper(kWidth, kHeight, kDpi);
    CGUIView view;
    view.AttachSurface(&paper);
    TXChartSurface device(&view);
    TXGraphEngine chart(c.block);
    if (chart.Attach(nullptr).Failed()) return std::fprintf(stderr, "bench_charts: no renderer\n"), 1;
    auto t0 = Clock::now();
    // Each pass builds the chart again from the same cells, and the painting below uses what the
    // last pass left.
    for (int i = 0; i < runs; ++i) (void)chart.Compute(&device, c.cells);
    auto t1 = Clock::now();
    const double built = Seconds(t0, t1) / runs;
    // One untimed painting comes first; it also supplies the picture for the PNG, so writing the
    // file stays out of the timing.
    chart.Draw(&device, RECT{0, 0, kChartW, kChartH}, false);
    // The first chart takes the second argument as its file name and the second chart the third.
    if (argc > 2 + k) (void)paper.WritePng(argv[2 + k]);
    t0 = Clock::now();
    for (int i = 0; i < runs; ++i) chart.Draw(&device, RECT{0, 0, kChartW, kChartH}, false);
    t1 = Clock::now();
    const double painted = Seconds(t0, t1) / runs;
    const std::vector<TXGdiCall> calls = Record(chart);
    std::printf("%s: %zu drawing calls; build %.4f s (%.1f/s), paint %.4f s (%.1f/s); build / paint %.2fx\n",
                c.name, calls.size(), built, 1 / built, painted, 1 / painted, built / painted);
#ifdef TX_BENCH_CAIRO
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(cs);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // An 8-point font at 150 dpi is 8 x 150 / 72, about 16.7 pixels.
    cairo_set_font_size(cr, 8 * kDpi / 72.0);
    // An untimed replay, to match the untimed painting given to our own raster.
    Replay(cr, calls);
    t0 = Clock::now();
    for (int i = 0; i < runs; ++i) Replay(cr, calls);
    // Flushing inside the timing makes cairo finish any pending drawing before the clock is read.
    cairo_surface_flush(cs);
    t1 = Clock::now();
    const double cairoPaint = Seconds(t0, t1) / runs;
    cairo_destroy(cr);
    cairo_surface_destroy(cs);
    std::printf("  cairo paint of the same calls %.4f s (%.1f/s); ratio paint / cairo %.2fx (aim within 2x)\n",
                cairoPaint, 1 / cairoPaint, painted / cairoPaint);
#else
    std::printf("  cairo is not installed: no peer measured\n");
#endif
    if (k == 1) std::printf("  3-D build / paint %.2fx (aim within 3x)\n", built / painted);
  }
  // By now the loop has destroyed its chart engines and surfaces.
  TermSharedGraphicContexts();
  return status;
}
