// chartedit: a scripted edit of a document's bar chart ("Revenue by
// Product" on the "Charts" sheet), made in a view of the report as a user
// makes it, with the chart drawn afterwards:
//
//   TX_ANSWERS=samples/chart-pie.answers chartedit out/sample.rep out   # out/chart-edited.png
//
// The edits, one line printed for each: the legend, selected by a click on
// its frame, is dragged to the chart's bottom left; the title, hidden,
// comes back with command 35129 on the selected chart; command 35231 opens
// the chart's sheet, worked from the answer file named by TX_ANSWERS (the
// sample's ticks the pie on the options page), and the legend, still where
// it was dragged, lists every entry of the new type inside its frame. The
// document is not saved.
// Exit codes: 0 every edit made, 1 an edit failed or the document or its
// chart could not be opened or drawn, 2 bad arguments or a malformed
// answer file.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "layoutcore/charts/chart_image.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/tools/answered_tool.h"
#include "mfc/wnd.h"
#include "modloader/module_loader.h"
#include "modloader/tool_start.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/key_state.h"
#include "win32/gdi/surface.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSheet = "Charts";
constexpr const char* kChart = "Revenue by Product";
int g_failures = 0;

void Report(bool done, const std::string& what) {
  std::printf("chartedit: %s: %s\n", what.c_str(), done ? "done" : "FAILED");
  if (!done) ++g_failures;
}

int Fail(const std::string& what, const TXString& why = {}) {
  std::fprintf(stderr, "chartedit: %s%s%s\n", what.c_str(), why.IsEmpty() ? "" : ": ", why.c_str());
  return 1;
}

// A view of the report in a window of its own, on a raster at 96 dpi.
struct ChartView {
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  CWnd canvas;
  TXReportController* controller = nullptr;
  POINT origin{0, 0};  // the chart's top-left on the view

  bool Open(_TXReport* report) {
    if (!canvas.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 900, 1200, nullptr, 0)) return false;
    raster = std::make_unique<TXRasterSurface>(900, 1200, 96);
    view.AttachSurface(raster.get());
    view.SetWindow(canvas.m_hWnd);
    view.SetVisibleRect(RECT{0, 0, 900 * 15, 1200 * 15});
    if (report->CreateController(&controller, 0, 1, 0).Failed() || controller->AttachView(&view).Failed()) return false;
    controller->SetHasWindow(true);
    return Paint(report);
  }
  bool Paint(_TXReport* report) {
    controller->RaiseUpdateLevel(6);
    return report->Compute().Succeeded() && report->UpdateLayout(nullptr).Succeeded() &&
           controller->Draw(&view, RECT{0, 0, 900 * 15, 1200 * 15}).Succeeded();
  }
  void Close(_TXReport* report) {
    if (controller) controller->GetSelection()->Clear();
    if (controller) (void)controller->DetachView(&view);
    if (controller && report) (void)report->RemoveChild(controller);
    view.SetWindow(nullptr);
    if (IsWindow(canvas.m_hWnd)) (void)canvas.DestroyWindow();
  }
  // The chart's view and its top-left on the view: the first point of the
  // view located in the chart, less its place there.
  TXGraphView* FindChart(const TXGraphBlockFmt* chart) {
    for (int y = 0; y < 1200 * 15; y += 120)
      for (int x = 0; x < 900 * 15; x += 120) {
        TXCellPosition hit;
        hit.SetController(controller);
        if (hit.LocatePoint(POINT{x, y}, 0) != 1 || TXSelectionController::GetHitKind(&hit) != 5) continue;
        auto* view = dynamic_cast<TXGraphView*>(hit.GetCurrentItem());
        if (!view || view->GetGraphBlock() != chart) continue;
        origin = POINT{x - hit.GetPoint().x, y - hit.GetPoint().y};
        return view;
      }
    return nullptr;
  }
  // A point of the chart on the view.
  POINT At(POINT chartPoint) const { return POINT{origin.x + chartPoint.x, origin.y + chartPoint.y}; }
  void Click(POINT p) {
    (void)controller->OnButtonDown(&view, p, TXKeyState(MK_LBUTTON));
    (void)controller->OnButtonUp(&view, p, p, TXKeyState());
  }
  void Drag(POINT from, POINT to) {
    (void)controller->OnButtonDown(&view, from, TXKeyState(MK_LBUTTON));
    (void)controller->OnDrag(&view, from, from, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, TXKeyState(MK_LBUTTON),
                             1);
    (void)controller->OnDrag(&view, from, from, to, TXKeyState(MK_LBUTTON), 1);
    (void)controller->OnButtonUp(&view, from, to, TXKeyState());
  }
};

// The legend grabbed by its frame between two handles and dropped at the
// chart's bottom left.
void DragLegend(ChartView& v, TXGraphView* view, TXGraphBlockFmt* chart) {
  TXGraphicElement* frame = view->GetBlockCtx() ? view->GetBlockCtx()->FindLegendElement() : nullptr;
  if (!frame) return Report(false, "the legend dragged to the bottom left (the chart shows no legend)");
  const RECT r = frame->GetBounds();
  const POINT grab = v.At(POINT{r.left + (r.right - r.left) / 4, r.top + 20});
  v.Click(grab);  // selects the legend
  const POINT delta{150 - r.left, (chart->GetHeight() - 150) - r.bottom};
  v.Drag(grab, POINT{grab.x + delta.x, grab.y + delta.y});
  RECT stored;
  chart->GetLegend()->GetBounds(stored);
  Report(chart->GetLegend()->GetPosition() == 4 && stored.left == r.left + delta.x && stored.bottom == r.bottom + delta.y,
         "the legend dragged to the bottom left (" + std::to_string(stored.left) + ", " +
             std::to_string(stored.bottom) + ")");
}

// Every entry of the laid-out legend inside its frame, the frame where the
// legend was dragged to.
void CheckLegend(ChartView& v, _TXReport* report, TXGraphBlockFmt* chart, const RECT& dragged) {
  TXGraphView* view = v.Paint(report) ? v.FindChart(chart) : nullptr;
  auto* frame = view && view->GetBlockCtx() ? dynamic_cast<TXGraphicGroup*>(view->GetBlockCtx()->FindLegendElement())
                                            : nullptr;
  if (!frame) return Report(false, "the legend of the new type (the chart shows no legend)");
  const RECT r = frame->GetBounds();
  int inside = 0;
  for (int i = 0; i < frame->GetChildCount(); ++i) {
    const RECT e = frame->GetChild(i)->GetBounds();
    inside += e.right <= r.right - r.left && e.bottom <= r.bottom - r.top;
  }
  // Still at the bottom left (lifted back inside the chart where the row
  // of entries would pass its edge).
  Report(inside == frame->GetChildCount() && r.left == dragged.left && r.top >= chart->GetHeight() / 2,
         "the legend lists its " + std::to_string(frame->GetChildCount()) + " entries at the bottom left (" +
             std::to_string(inside) + " inside its frame)");
}

int Run(const char* document, const fs::path& out) {
  TXAppEngine app("deskapp");
  TXString why;
  TXDocEngine* opened = app.OpenDocument(document, why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(opened);
  if (!doc) return Fail(std::string("cannot open ") + document, why);
  _TXReport* report = nullptr;
  for (int i = 0; !report && i < doc->GetSheetCount(); ++i)
    if (TXReportSheet* sheet = doc->GetSheetByIndex(i); sheet && sheet->GetName() == TXString(kSheet))
      report = dynamic_cast<_TXReport*>(sheet->GetReport());
  TXGraphBlockFmt* chart = nullptr;
  if (report && report->GetFormatRoot()) {
    std::vector<TXBlockFmt*> blocks;
    report->GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* b : blocks)
      if (auto* c = dynamic_cast<TXGraphBlockFmt*>(b); c && c->GetName() == TXString(kChart)) chart = c;
  }
  int result = 0;
  ChartView v;
  TXGraphView* view = nullptr;
  if (!chart) {
    result = Fail(std::string("no chart \"") + kChart + "\" on the sheet \"" + kSheet + "\"");
  } else if (!v.Open(report) || !(view = v.FindChart(chart))) {
    result = Fail("cannot show the chart in a view");
  } else {
    DragLegend(v, view, chart);
    RECT dragged{};
    chart->GetLegend()->GetBounds(dragged);
    // The title hidden, then shown by the chart's command on the selected chart.
    if (report->ShowChartParts(chart, 0, 1).Failed() || !v.Paint(report) || !(view = v.FindChart(chart))) {
      Report(false, "the title shown with 35129 (the title could not be hidden)");
    } else {
      v.Click(v.At(POINT{60, 60}));  // the chart's own area: the whole chart
      const int ran = v.controller->OnCommand(TXGraphView::kCommandShowTitle);
      Report(ran && chart->HasTitle() == 1, "the title shown with 35129");
    }
    (void)v.Paint(report);
    const int32_t type = chart->GetType();
    const int ran = v.controller->OnCommand(35231);
    Report(ran && chart->GetType() != type, "the chart sheet (35231), graph type " + std::to_string(type) + " -> " +
                                               std::to_string(chart->GetType()));
    CheckLegend(v, report, chart, dragged);
    const fs::path file = out / "chart-edited.png";
    std::unique_ptr<TXRasterSurface> image = TXRenderChartImage(report, chart, 150, why);
    if (image && image->WritePng(file.string())) std::printf("wrote %s\n", file.string().c_str());
    else result = Fail("cannot write " + file.string(), why);
  }
  v.Close(report);
  if (app.CloseDocument(opened, why).Failed() && result == 0) result = Fail("cannot close the document", why);
  return result != 0 ? result : (g_failures ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chartedit <document> <folder>\n");
    return 2;
  }
  if (!TXLoadToolAnswers("chartedit")) return 2;
  TXModuleLoader loader;
  if (!TXStartDocumentTool("chartedit", loader)) return 1;
  const int result = Run(argv[1], argv[2]);
  loader.Stop();
  return result;
}
