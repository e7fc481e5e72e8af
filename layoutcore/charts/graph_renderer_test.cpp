// The renderer base over "Revenue by Product": the title and legend it lays
// out and the calls that draw them, a title move that redoes only the
// title, and a legend dragged off the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/report_calculator.h"
#include "layoutcore/charts/chart_fixture_testing.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_renderer_axes.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "widgetkit/draw/gui_view.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/document/template_preview.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/interact/page_image.h"
#include "layoutcore/render/sample_report_testing.h"
#include "widgetkit/command_state.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/picture.h"
#include "win32/gdi/png_file.h"
#include "win32/gdi/surface.h"

namespace {

class ChartRendererTest : public TXChartFixture {
 protected:
  ChartRendererTest() : TXChartFixture(973000) {}
  void SetUp() override {
    TXChartFixture::SetUp();
    Build({2, 4}, 0, "Revenue by Product");  // Product, Revenue
  }
  // The drawing calls (not the settings) the scene makes.
  std::vector<std::string> DrawCalls() {
    rec.Clear();
    engine->Draw(&device, RECT{0, 0, 4000, 4000}, false);
    std::vector<std::string> out;
    for (const TXGdiCall& c : rec.Calls())
      if (c.name == "ChartRectangle" || c.name == "ChartTextBox" || c.name == "ChartText" ||
          c.name == "ChartIntersectClip")
        out.push_back(c.ToString());
    return out;
  }
  static std::string Call(const char* name, const RECT& r, std::vector<int> more, const char* text = nullptr) {
    TXGdiCall c{name, {r.left, r.top, r.right, r.bottom}, text ? text : ""};
    c.args.insert(c.args.end(), more.begin(), more.end());
    return c.ToString();
  }

};

// The title centred at the top, sized by its text; the legend's one entry
// on the right, its key square as high as a cell and its text after it.
TEST_F(ChartRendererTest, TitleAndLegendAreLaidOutAndDrawnAsTheLayoutSays) {
  TXRecordingSurface metrics;
  TXChartSurface measure(&metrics);
  measure.SetFont("Arial", 8, 0);  // title and legend keep the default font
  const LONG w = measure.GetTextWidth("Revenue by Product"), h = measure.GetLineHeight();
  const LONG tw = measure.GetTextWidth("Revenue");
  const RECT title{(4000 - w) / 2, 100, (4000 - w) / 2 + w + 100, 100 + h + 100};
  const LONG cw = tw + h + 40 + 40, ch = h + 40;  // entry size, then the cell's 40
  const LONG lw = cw + 40, lh = ch + 40;
  const RECT legend{3800 - lw - 50, (3800 - lh) / 2, 3800 - 50, (3800 - lh) / 2 + lh};
  const RECT key{legend.left + 40, legend.top + 40, legend.left + 40 + ch, legend.top + 40 + ch};
  const RECT text{key.right + 40, key.top, legend.left + 40 + cw, key.bottom};
  EXPECT_EQ(DrawCalls(), (std::vector<std::string>{
                             Call("ChartIntersectClip", RECT{0, 0, 4000, 4000}, {}),   // the chart area
                             Call("ChartIntersectClip", RECT{100, 100, 3900, 3900}, {}),  // the plot area
                             // The plot (inside the plot area's frame at 100): value labels 550 x 280
                             // with their margins ("70000" 450 wide), category labels 380 high, so
                             // the plot is (570, 160, 3525, 3400); categories 985 wide, bars half
                             // of that from a quarter in; 32200, 54400, 67200 of 70000 over 3240.
                             Call("ChartRectangle", RECT{916, 2010, 1408, 3500}, {0, 1}),
                             Call("ChartRectangle", RECT{1901, 983, 2393, 3500}, {0, 1}),
                             Call("ChartRectangle", RECT{2886, 390, 3378, 3500}, {0, 1}),
                             // Ticks every 10000 at trunc(462.857 i), centred on their labels.
                             Call("ChartTextBox", RECT{480, 3410, 570, 3590}, {2, 2, 0}, "0"),
                             Call("ChartTextBox", RECT{120, 2948, 570, 3128}, {2, 2, 0}, "10000"),
                             Call("ChartTextBox", RECT{120, 2485, 570, 2665}, {2, 2, 0}, "20000"),
                             Call("ChartTextBox", RECT{120, 2022, 570, 2202}, {2, 2, 0}, "30000"),
                             Call("ChartTextBox", RECT{120, 1559, 570, 1739}, {2, 2, 0}, "40000"),
                             Call("ChartTextBox", RECT{120, 1096, 570, 1276}, {2, 2, 0}, "50000"),
                             Call("ChartTextBox", RECT{120, 633, 570, 813}, {2, 2, 0}, "60000"),
                             Call("ChartTextBox", RECT{120, 170, 570, 350}, {2, 2, 0}, "70000"),
                             // Names centred on their categories, 100 below the axis.
                             Call("ChartText", RECT{907, 3600, 1417, 3780}, {2, 2, 0}, "Chairs"),
                             Call("ChartText", RECT{1892, 3600, 2402, 3780}, {2, 2, 0}, "Lamps"),
                             Call("ChartText", RECT{2877, 3600, 3387, 3780}, {2, 2, 0}, "Tables"),
                             Call("ChartRectangle", legend, {0, 1}),
                             Call("ChartIntersectClip", legend, {}),
                             Call("ChartIntersectClip", key, {}),
                             Call("ChartRectangle", key, {0, 1}),
                             Call("ChartTextBox", text, {0, 0, 0}, "Revenue"),
                             Call("ChartRectangle", title, {0, 1}),
                             Call("ChartIntersectClip", title, {}),
                             Call("ChartRectangle", title, {0, 1}),  // the caption's own box
                             Call("ChartTextBox", title, {2, 2, 0}, "Revenue by Product"),
                         }));
  ASSERT_EQ(engine->GetValueLabelCount(), 1);
  EXPECT_EQ(engine->GetValueLabel(0)->GetDependent(), 0);
  auto* box = dynamic_cast<TXGraphicGroup*>(engine->FindLegendElement());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(engine->GetScene()->GetRoot().FindByName("LegendKeyBoxSerie0Cat-1Dep0"), nullptr);
  EXPECT_NE(engine->GetScene()->GetRoot().FindByName("LegendSerie0Dep0"), nullptr);
}

// A title moved by hand: only the title's frame moves; the legend and the
// plot area are neither rebuilt nor moved.
TEST_F(ChartRendererTest, ATitleMoveRedoesOnlyTheTitle) {
  TXGraphicElement* title = engine->FindTitleElement();
  auto* legend = dynamic_cast<TXGraphicGroup*>(engine->FindLegendElement());
  TXGraphicElement* plot = engine->FindPlotAreaElement();
  ASSERT_TRUE(title && legend && plot);
  TXGraphicElement* entry = legend->GetChild(0);
  const RECT legendBefore = legend->GetBounds();
  chart->GetTitle()->MoveBy(300, 200);  // the stored rectangle was empty at (0, 0)
  ASSERT_TRUE(engine->Refresh(&device, cells).Succeeded());
  EXPECT_EQ(engine->FindTitleElement(), title);
  EXPECT_EQ(title->GetBounds().left, 300);
  EXPECT_EQ(title->GetBounds().top, 200);
  EXPECT_EQ(engine->FindLegendElement(), legend);
  EXPECT_EQ(legend->GetChild(0), entry);
  EXPECT_EQ(legend->GetBounds().left, legendBefore.left);
  EXPECT_EQ(engine->FindPlotAreaElement(), plot);
  // Hiding the title takes its frame away; the rest stays.
  chart->ShowTitle(0);
  ASSERT_TRUE(engine->Compute(&device, cells).Succeeded());
  EXPECT_EQ(engine->FindTitleElement(), nullptr);
  EXPECT_NE(engine->FindLegendElement(), nullptr);
  EXPECT_TRUE(engine->UpdateTitle().Failed());
}

// The legend dragged by its corners far beyond the block: kept within (5,
// 5, width, height) and placed by hand from then on.
TEST_F(ChartRendererTest, ALegendDraggedOffTheBlockIsClamped) {
  auto* box = dynamic_cast<TXGraphicGroup*>(engine->FindLegendElement());
  ASSERT_NE(box, nullptr);
  TXGraphSelItem* part = box->GetAttachedPart();
  ASSERT_NE(part, nullptr);
  const RECT before = box->GetBounds();
  ASSERT_TRUE(part->ApplyDrag(engine.get(), 0, POINT{-10000, -10000}));
  RECT stored;
  chart->GetLegend()->GetBounds(stored);
  EXPECT_EQ(chart->GetLegend()->GetPosition(), 4);
  EXPECT_EQ(stored.left, 5);
  EXPECT_EQ(stored.top, 5);
  EXPECT_EQ(stored.right, before.right);
  ASSERT_TRUE(engine->Refresh(&device, cells).Succeeded());
  box = dynamic_cast<TXGraphicGroup*>(engine->FindLegendElement());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetBounds().left, 5);
  ASSERT_TRUE(box->GetAttachedPart()->ApplyDrag(engine.get(), 4, POINT{10000, 10000}));
  chart->GetLegend()->GetBounds(stored);
  EXPECT_EQ(stored.left, 5);
  EXPECT_EQ(stored.top, 5);
  EXPECT_EQ(stored.right, 4000);
  EXPECT_EQ(stored.bottom, 4000);
  TXGraphTitleItem title(chart->GetTitle());
  EXPECT_EQ(title.GetKey().str(), "Chart Title");
  uint32_t variable = 0;
  EXPECT_TRUE(title.GetVariable(variable));
  EXPECT_EQ(variable, chart->GetTitle()->GetFormulaVariable());
}

// A legend placed by hand lists other entries once the chart becomes a pie
// (its slices) or stops being one (its series): it is sized to them where
// it stands; a type change that keeps its entries keeps its size.
TEST_F(ChartRendererTest, ALegendPlacedByHandIsSizedToTheEntriesOfANewType) {
  TXGraphLegendFormat* legend = chart->GetLegend();
  const RECT laid = engine->FindLegendElement()->GetBounds();  // one entry
  const LONG width = laid.right - laid.left, height = laid.bottom - laid.top;
  ASSERT_TRUE(legend->SetBounds(RECT{150, 3000, 150 + width, 3000 + height}).Succeeded());
  // Every entry inside the legend's frame; the frame's rectangle.
  const auto shown = [&](int entries) {
    auto* box = dynamic_cast<TXGraphicGroup*>(engine->FindLegendElement());
    if (!box) return RECT{};
    const RECT b = box->GetBounds();
    EXPECT_EQ(box->GetChildCount(), entries);
    for (int i = 0; i < box->GetChildCount(); ++i) {
      const RECT e = box->GetChild(i)->GetBounds();
      EXPECT_LE(e.right, b.right - b.left) << i;
      EXPECT_LE(e.bottom, b.bottom - b.top) << i;
    }
    RECT stored;
    legend->GetBounds(stored);
    EXPECT_EQ(std::vector<LONG>({stored.left, stored.top, stored.right, stored.bottom}),
              std::vector<LONG>({b.left, b.top, b.right, b.bottom}))
        << "the layout's rectangle is the legend's";
    return b;
  };
  chart->SetType(3);
  Recompute();
  const RECT pie = shown(3);  // the three products in a row
  EXPECT_EQ(pie.left, 150);
  EXPECT_EQ(pie.top, 3000);
  EXPECT_EQ(pie.bottom - pie.top, height);
  EXPECT_GT(pie.right - pie.left, 2 * width);
  EXPECT_EQ(legend->GetPosition(), 4);
  chart->SetType(0);
  Recompute();
  const RECT bars = shown(1);
  EXPECT_EQ(bars.right - bars.left, width);
  // The user's size stays through a change that keeps the entries.
  ASSERT_TRUE(legend->SetSize(2 * width, 3 * height).Succeeded());
  chart->SetType(2);
  Recompute();
  const RECT lines = shown(1);
  EXPECT_EQ(lines.right - lines.left, 2 * width);
  EXPECT_EQ(lines.bottom - lines.top, 3 * height);
}

// The report's first page as a picture: the legend key and the bars in the
// series colour. At 15 twips a pixel the bars (492 twips wide, 1490, 2517
// and 3110 high) fill about 15,560 pixels less their outlines (about 300
// each); the key (220 twips a side) adds its strip beside the third bar.
TEST_F(ChartRendererTest, ThePrintedPageShowsTheLegendKeyAndTheBarsInTheSeriesColour) {
  const GRAInterior* fill = chart->GetSerie(0)->GetDataFormat(0)->GetInterior();
  ASSERT_NE(fill, nullptr);
  const TXColor c = fill->GetForeColor();
  const COLORREF colour = RGB(c.red >> 8, c.green >> 8, c.blue >> 8);
  TXString why;
  std::unique_ptr<TXRasterSurface> page = TXRenderReportPage(&report, 1, 96, why);
  ASSERT_NE(page, nullptr) << why.str();
  int keyPixels = 0;
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x) keyPixels += page->GetPixel(x, y) == colour;
  EXPECT_GE(keyPixels, 14400);
  EXPECT_LE(keyPixels, 15700);
}

// A template's preview picture is that page shrunk: the bars keep their
// colour where a preview pixel covers only bar (about 15,560 page pixels
// over a shrink of about 25 to one leave several hundred).
TEST_F(ChartRendererTest, TheTemplatePreviewShowsTheBarsInTheSeriesColour) {
  const TXColor c = chart->GetSerie(0)->GetDataFormat(0)->GetInterior()->GetForeColor();
  const uint32_t colour = (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
                          static_cast<uint32_t>(c.blue >> 8);
  std::unique_ptr<TXPicture> preview =
      TXTemplatePreviewWnd::RenderReport(&report, RECT{0, 0, 11906, 16838}, RECT{0, 0, 160, 220});
  ASSERT_NE(preview, nullptr);
  const std::vector<uint8_t>& png = preview->GetPngBytes();
  HBITMAP bitmap = TXReadPng(png.data(), png.size());
  ASSERT_NE(bitmap, nullptr);
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(TXGetBitmapPixels(bitmap, &pixels, &width, &height));
  DeleteObject(bitmap);
  EXPECT_EQ(width, 160);
  int bar = 0;
  for (uint32_t p : pixels) bar += (p & 0xFFFFFF) == colour;
  EXPECT_GE(bar, 300);
  EXPECT_LE(bar, 700);
}

// Presses on the chart: a legend entry's text selects its part; the
// legend's padding selects the legend; its bottom-right handle, once it is
// selected, starts a tracker whose drag resizes the legend.
TEST_F(ChartRendererTest, PressesSelectPartsAndAHandleDragResizesTheLegend) {
  TXSelectionController selection;
  const RECT chartRect{0, 0, 4000, 4000};
  TXGraphicElement* box = engine->FindLegendElement();
  ASSERT_NE(box, nullptr);
  const RECT legend = box->GetBounds();
  const RECT text = dynamic_cast<TXGraphicGroup*>(engine->GetScene()->GetRoot().FindByName("LegendSerie0Dep0"))
                        ->GetBounds();  // in the legend's own coordinates
  EXPECT_TRUE(engine->OnMouseDown(&selection, POINT{legend.left + text.left + 20, legend.top + text.top + 20},
                                  chartRect));
  ASSERT_EQ(selection.GetCount(), 1);
  EXPECT_EQ(dynamic_cast<TXRefHolder*>(selection.GetSelectedItem(0))->GetKeyText().str(), "LegendSerie0Dep0");
  ASSERT_EQ(engine->GetScene()->GetSelection().size(), 1u);
  EXPECT_TRUE(engine->OnMouseDown(&selection, POINT{legend.left + 10, legend.top + 10}, chartRect));
  ASSERT_EQ(selection.GetCount(), 1);
  EXPECT_EQ(dynamic_cast<TXRefHolder*>(selection.GetSelectedItem(0))->GetKeyText().str(), "Legend Box");
  EXPECT_EQ(engine->GetScene()->GetSelection().front(), box);
  EXPECT_TRUE(engine->OnMouseDown(&selection, POINT{legend.right, legend.bottom}, chartRect));
  TXDragTracker* tracker = selection.GetTracker();
  ASSERT_NE(tracker, nullptr);
  tracker->TrackMove(POINT{legend.right + 100, legend.bottom + 50}, TXKeyState{});
  tracker->TrackTo(POINT{legend.right + 200, legend.bottom + 300}, TXKeyState{});
  (void)tracker->Apply();
  RECT stored;
  chart->GetLegend()->GetBounds(stored);
  EXPECT_EQ(chart->GetLegend()->GetPosition(), 4);
  EXPECT_EQ(stored.left, legend.left);
  EXPECT_EQ(stored.right, legend.right + 200);
  EXPECT_EQ(stored.bottom, legend.bottom + 300);
  EXPECT_FALSE(engine->OnMouseDown(&selection, POINT{-50, -50}, chartRect)) << "outside the chart";
}

// A placeholder chart view: 640 by 640 with its frame and text 20515; a
// chart view otherwise takes the block's size.
TEST_F(ChartRendererTest, APlaceholderViewMeasuresAndDrawsItsFrameOnly) {
  TXGraphView view;
  ASSERT_TRUE(view.Init(chart, nullptr).Succeeded());
  SIZE size{0, 0};
  ASSERT_TRUE(view.MeasureContent(SIZE{0, 0}, &size, nullptr, 0).Succeeded());
  EXPECT_EQ(size.cx, 4000);
  view.SetPlaceholder(true);
  ASSERT_TRUE(view.MeasureContent(SIZE{0, 0}, &size, nullptr, 0).Succeeded());
  EXPECT_EQ(size.cx, 640);
  EXPECT_EQ(size.cy, 640);
  TXRecordingSurface page;
  CGUIView surface;
  ASSERT_TRUE(surface.AttachSurface(&page));
  ASSERT_TRUE(view.Draw(&surface, RECT{0, 0, 10000, 10000}).Succeeded());
  EXPECT_EQ(view.GetBlockCtx(), nullptr) << "a placeholder makes no engine";
  int rectangles = 0, texts = 0;
  for (const TXGdiCall& c : page.Calls()) {
    rectangles += c.name == "Rectangle";
    texts += c.text == "Chart";
  }
  EXPECT_EQ(rectangles, 1);
  EXPECT_EQ(texts, 1);
}

// The chart view's command states on the bar chart of products (no
// series-axis variable) with its title and legend hidden: (id, answered,
// enabled, substitute). A command whose work the view does not do is not
// answered, so its menu entry stays off.
TEST_F(ChartRendererTest, ViewCommandStatesFollowTheChart) {
  TXGraphView view;
  ASSERT_TRUE(view.Init(chart, nullptr).Succeeded());
  (void)chart->ShowTitle(0);
  (void)chart->ShowLegend(0);
  const struct {
    uint32_t id;
    int answered, enabled;
    uint32_t substitute;
  } cases[] = {
      {35129, 1, 1, 0},     {35131, 1, 1, 0},     {34890, 1, 1, 0},     {34846, 1, 0, 0},
      {34924, 1, 1, 0},     {35105, 1, 0, 34924}, {20501, 1, 0, 20507}, {20503, 1, 0, 20506},
      {35104, 1, 0, 35068}, {35234, 1, 0, 34912}, {35236, 1, 0, 34914}, {35231, 1, 1, 0},
      {40801, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TXCommandState state(c.id);
    EXPECT_EQ(view.OnUpdateCommand(c.id, &state), c.answered) << c.id;
    EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(state.m_nSubstitute, c.substitute) << c.id;
  }
  // Shown again by their commands, title and legend turn their commands off.
  EXPECT_EQ(view.OnCommand(35129), 1);
  EXPECT_EQ(view.OnCommand(35131), 1);
  EXPECT_EQ(chart->HasTitle(), 1);
  EXPECT_EQ(chart->HasLegend(), 1);
  for (uint32_t id : {35129u, 35131u}) {
    TXCommandState state(id);
    EXPECT_EQ(view.OnUpdateCommand(id, &state), 1);
    EXPECT_EQ(state.m_bEnabled, 0) << id;
  }
  EXPECT_EQ(view.OnCommand(40801), 0) << "not the chart's";
  // With a series-axis variable the placeholder stands for the other conversion.
  ASSERT_TRUE(chart->InsertAxisVariable(1, -1, vars[0]).Succeeded());
  for (uint32_t id : {35105u, 34846u}) {
    TXCommandState state(id);
    EXPECT_EQ(view.OnUpdateCommand(id, &state), 1);
    EXPECT_EQ(id == 35105 ? state.m_nSubstitute : static_cast<uint32_t>(state.m_bEnabled), id == 35105 ? 34846u : 1u);
  }
}

// What a chart's default range and category totals read.
TEST_F(ChartRendererTest, RangesComeFromTheComputedValues) {
  ASSERT_TRUE(engine->BindCalcContext(cells).Succeeded());
  TXGraphRenderer* r = engine->GetRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->GetCategoryTotalMax(0), 67200);
  double lo = -1, hi = -1;
  r->GetGroupRange(0, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 32200);
  EXPECT_DOUBLE_EQ(hi, 67200);
  r->GetDefaultRange(lo, hi);  // a chart with one data axis variable has no extremes of its own
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 100);
  EXPECT_EQ(CreateGraphRenderer(4, engine.get()), nullptr);
  EXPECT_EQ(CreateGraphRenderer(3, engine.get())->GetKind(), 3);
}

}  // namespace

namespace {

// Bar geometry of a category 1000 wide: (gap, overlap, bars) against
// (first offset, step, width), each truncated only at the end.
TEST(BarGeometry, OffsetsStepAndWidth) {
  const struct {
    int32_t gap, overlap, n;
    bool ok;
    int32_t first, step, width;
  } cases[] = {
      {100, 0, 1, true, 250, 500, 500},     // one bar half a category wide, centred
      {50, -50, 2, true, 83, 500, 333},     // 1500 / 3 exactly: not 333 x 1.5
      {100, 100, 3, true, 250, 0, 500},     // full overlap: one column
      {0, 0, 4, true, 0, 250, 250},
      {150, 0, 0, false, 0, 0, 0},          // no series: no bars
      {0, 100, 1, true, 0, 0, 1000},
  };
  for (const auto& c : cases) {
    int32_t first = -1, step = -1, width = -1;
    EXPECT_EQ(TXGraphRendererBar::BarGeometry(1000, c.gap, c.overlap, c.n, first, step, width), c.ok)
        << c.gap << " " << c.overlap << " " << c.n;
    EXPECT_EQ(first, c.first) << c.gap << " " << c.overlap << " " << c.n;
    EXPECT_EQ(step, c.step) << c.gap << " " << c.overlap << " " << c.n;
    EXPECT_EQ(width, c.width) << c.gap << " " << c.overlap << " " << c.n;
  }
}

}  // namespace

// Stacked to 100 %: every bar of the one series fills its category's
// total, so all three reach the top of a 0..100 axis. "100" (270 wide)
// narrows the label margin: plot (390, 160, 3525, 3400), categories 1045.
TEST_F(ChartRendererTest, BarsStackedToAHundredPercentReachTheTop) {
  chart->GetGroup(0)->SetSubType(2);
  ASSERT_TRUE(engine->Compute(&device, cells).Succeeded());
  std::vector<std::string> bars;
  for (const std::string& call : DrawCalls())
    if (call.rfind("ChartRectangle(", 0) == 0 && call.find(",3500,") != std::string::npos) bars.push_back(call);
  EXPECT_EQ(bars, (std::vector<std::string>{
                      Call("ChartRectangle", RECT{751, 260, 1273, 3500}, {0, 1}),
                      Call("ChartRectangle", RECT{1796, 260, 2318, 3500}, {0, 1}),
                      Call("ChartRectangle", RECT{2841, 260, 3363, 3500}, {0, 1}),
                  }));
}
