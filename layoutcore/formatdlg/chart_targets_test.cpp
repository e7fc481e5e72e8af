// The chart part targets over a chart of the sample report, as the program
// makes it (the report engine loaded by the module loader).
#include "layoutcore/formatdlg/chart_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/border_group.h"
#include "layoutcore/charts/chart_image.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/formatdlg/graph_edit_target.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/graph_model.h"
#include "win32/gdi/surface.h"
#include "widgetkit/color.h"

namespace {

class ChartTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    TXVariableDictionnary* dict = sales.report->GetDataManager()->GetDictionary();
    TXArrayULong variables;
    variables.Add(dict->FindByName("Product"));
    variables.Add(dict->FindByName("Revenue"));
    chart = sales.report->BuildChartBlock(variables, POINT{150, 4000}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_GE(chart->GetGroupCount(), 1);
    serie = chart->GetGroup(0)->GetSerie(0);
    ASSERT_NE(serie, nullptr);
    ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  }

  // The pure red pixels of the chart drawn on a raster; -1 when it cannot be drawn.
  int RedPixels() {
    TXString why;
    std::unique_ptr<TXRasterSurface> image = TXRenderChartImage(sales.report, chart, 96, why);
    if (!image) return -1;
    const TXPixelView view = image->Pixels();
    int count = 0;
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x)
        if (image->GetPixel(x, y) == RGB(255, 0, 0)) ++count;
    return count;
  }

  LoadedSalesReport sales;
  TXGraphBlockFmt* chart = nullptr;
  TXGraphSerie* serie = nullptr;
};

// A pie's data point target binds the point, another chart's the series;
// a red fill set on the point is that point's own and survives the apply.
TEST_F(ChartTargetsTest, APiePointTargetBindsThePointAndKeepsItsRedFill) {
  ASSERT_TRUE(sales.report->SetChartType(chart, 0).Succeeded());  // not a pie
  TXGraphSerieTarget bars;
  ASSERT_TRUE(bars.Attach(serie, 2).Succeeded());
  EXPECT_EQ(bars.GetPoint(), -1);
  ASSERT_TRUE(sales.report->SetChartType(chart, 3).Succeeded());
  TXGraphSerieTarget target;
  ASSERT_TRUE(target.Attach(serie, 2).Succeeded());
  EXPECT_EQ(target.GetPoint(), 2);
  EXPECT_EQ(target.GetGraphBlock(), chart);
  EXPECT_EQ(target.HasAreaPage(), 1);  // a pie fills its slices
  TXString key;
  EXPECT_EQ(target.GetDialogKey(key), 1);
  EXPECT_EQ(key, TXString("Graph DataSerie Dlg"));

  const int redBefore = RedPixels();
  ASSERT_GE(redBefore, 0);
  const TXRptColor red(0xFFFF, 0, 0);
  sales.report->RunUserAction(21069);
  target.BeginApply();
  target.SetArea(kTXPresenceCustom, 2, red, red);
  target.ApplyChanges(TXTrue);
  sales.report->EndUserAction(0);
  GRAInterior fill;
  ASSERT_EQ(serie->GetDataPointInterior(2, fill), 1);
  EXPECT_EQ(fill.GetForeColor(), (TXColor{0xFFFF, 0, 0}));
  EXPECT_EQ(fill.GetStyle(), 2);
  GRAInterior other;
  if (serie->GetDataPointInterior(1, other) == 1) { EXPECT_NE(other.GetForeColor(), (TXColor{0xFFFF, 0, 0})); }
  // The chart's own colouring leaves a custom fill alone.
  ASSERT_TRUE(chart->Compute().Succeeded());
  ASSERT_EQ(serie->GetDataPointInterior(2, fill), 1);
  EXPECT_EQ(fill.GetForeColor(), (TXColor{0xFFFF, 0, 0}));

  // And the pie draws that slice red on a raster, where it drew no red before.
  EXPECT_GT(RedPixels(), redBefore + 50);
}

// Line, fill and marker presence round trips: none, automatic, custom.
TEST_F(ChartTargetsTest, PresenceRoundTripsForLinesFillsAndMarkers) {
  TXGraphSerieTarget target;
  ASSERT_TRUE(target.Attach(serie, -1).Succeeded());
  ASSERT_GE(serie->GetDataFormatCount(), 1);
  const TXRptColor blue(0, 0, 0xFFFF), grey(0x8000, 0x8000, 0x8000);
  for (const int32_t state : {kTXPresenceCustom, kTXPresenceAutomatic, kTXPresenceNone, kTXPresenceCustom}) {
    target.SetLine(state, 6, blue);
    int32_t style = 0;
    TXRptColor color;
    EXPECT_EQ(target.GetLine(style, color), state) << "line " << state;
    if (state == kTXPresenceCustom) {
      EXPECT_EQ(style, 6);
      EXPECT_EQ(color, blue);
      // A point made later takes the series' line.
      GRABorder later;
      ASSERT_NE(serie->GetDataFormat(4), nullptr);
      ASSERT_EQ(serie->GetDataPointBorder(4, later), 1);
      EXPECT_EQ(later.GetForeColor(), (TXColor{0, 0, 0xFFFF}));
    }
    target.SetArea(state, 3, grey, blue);
    int32_t pattern = 0;
    TXRptColor fore, back;
    EXPECT_EQ(target.GetArea(pattern, fore, back), state) << "area " << state;
    if (state == kTXPresenceCustom) {
      EXPECT_EQ(pattern, 3);
      EXPECT_EQ(fore, grey);
      EXPECT_EQ(back, blue);
    }
  }
  // A marker shows on a filled point: fixed style 3, automatic, none.
  for (const int32_t state : {kTXPresenceCustom, kTXPresenceAutomatic, kTXPresenceNone}) {
    target.SetMarker(state, 3);
    int32_t index = -5;
    const int32_t read = target.GetMarker(index);
    if (state == kTXPresenceNone) {
      EXPECT_EQ(read, kTXPresenceNone);
      EXPECT_EQ(index, -1);
    } else if (state == kTXPresenceCustom) {
      EXPECT_EQ(read, kTXPresenceCustom);
      EXPECT_EQ(index, 3);
    } else {
      EXPECT_NE(read, kTXPresenceCustom);
    }
  }
  target.SetMarkerColor(blue);
  TXRptColor marker;
  EXPECT_EQ(target.GetMarkerColor(marker), kTXValueOne);
  EXPECT_EQ(marker, blue);
  int32_t pattern = 0;
  TXRptColor fore, back;
  EXPECT_EQ(target.GetArea(pattern, fore, back), kTXPresenceCustom);
  EXPECT_EQ(pattern, 2);

  TXGraphLegendKeyTarget key;
  ASSERT_TRUE(key.Attach(serie, -1).Succeeded());
  TXString text;
  EXPECT_EQ(key.GetDialogKey(text), 1);
  EXPECT_EQ(text, TXString("Graph LegendKey Dlg"));
}

// A group's lines have the lines page and no fill; its bars have the area
// page, whose line part is the bar's border.
TEST_F(ChartTargetsTest, GroupPartsOfKindsOneAndThreeHaveTheirOwnPages) {
  TXGraphGroup* group = chart->GetGroup(0);
  struct Case {
    int kind;
    int32_t lines, area;
  };
  const TXRptColor green(0, 0xFFFF, 0);
  for (const Case& c : {Case{1, 1, 0}, Case{2, 1, 0}, Case{3, 0, 1}, Case{4, 0, 1}}) {
    TXGraphGroupTarget target;
    ASSERT_TRUE(target.Attach(group, c.kind).Succeeded());
    EXPECT_EQ(target.HasLinesPage(), c.lines) << c.kind;
    EXPECT_EQ(target.HasAreaPage(), c.area) << c.kind;
    target.SetLine(kTXPresenceCustom, 4, green);
    int32_t style = 0;
    TXRptColor color;
    EXPECT_EQ(target.GetLine(style, color), kTXPresenceCustom) << c.kind;
    EXPECT_EQ(color, green) << c.kind;
    target.SetArea(kTXPresenceCustom, 2, green, green);
    int32_t pattern = 0;
    TXRptColor fore, back;
    EXPECT_EQ(target.GetArea(pattern, fore, back), c.area ? kTXPresenceCustom : kTXPresenceNone) << c.kind;
  }
  // The plot area and the legend: a fill and a border of their own.
  TXGraphPlotAreaTarget plot;
  ASSERT_TRUE(plot.Attach(&chart->GetPlotArea()).Succeeded());
  plot.SetArea(kTXPresenceCustom, 2, green, green);
  int32_t pattern = 0;
  TXRptColor fore, back;
  EXPECT_EQ(plot.GetArea(pattern, fore, back), kTXPresenceCustom);
  plot.SetArea(kTXPresenceNone, 2, green, green);
  EXPECT_EQ(plot.GetArea(pattern, fore, back), kTXPresenceNone);
  EXPECT_EQ(pattern, 2);  // still read without a fill
  chart->ShowLegend(1);
  ASSERT_NE(chart->GetLegend(), nullptr);
  TXGraphLegendTarget legend;
  ASSERT_TRUE(legend.Attach(chart->GetLegend()).Succeeded());
  legend.SetLegendPosition(2);
  EXPECT_EQ(legend.GetLegendPosition(), 2);
  EXPECT_EQ(legend.HasLegendPage(), 1);
}

// The whole-chart targets: each chart bound with its twin and the copy's
// entry; their pages and keys; settings go to both.
TEST_F(ChartTargetsTest, WholeChartTargetsBindTheTwinAndAnswerTheirPages) {
  TXGraphEditTarget none;
  EXPECT_TRUE(none.Attach(nullptr).Failed());
  TXGraphEditTarget edit;
  ASSERT_TRUE(edit.Attach(chart).Succeeded());
  ASSERT_NE(edit.GetTwin(), nullptr);
  EXPECT_NE(edit.GetTwin(), chart);
  ASSERT_NE(edit.GetViewNode(), nullptr);
  EXPECT_EQ(edit.GetViewNode()->GetFormat(), edit.GetTwin());
  TXGraphFormatTarget format;
  ASSERT_TRUE(format.Attach(chart).Succeeded());
  struct Case {
    TXGraphEditTarget* target;
    const char* key;
    int32_t options, data, border, block, contents;
  };
  for (const Case& c : {Case{&edit, "Graph Edit Dlg", 1, 1, 0, 0, 1}, Case{&format, "Graph Format Dlg", 0, 0, 1, 1, 1}}) {
    TXString key;
    EXPECT_EQ(c.target->GetDialogKey(key), 1);
    EXPECT_EQ(key, TXString(c.key));
    EXPECT_EQ(c.target->HasChartOptionsPage(), c.options) << c.key;
    EXPECT_EQ(c.target->HasChartDataPage(), c.data) << c.key;
    EXPECT_EQ(c.target->HasBorderPage(), c.border) << c.key;
    EXPECT_EQ(c.target->HasBlockPage(), c.block) << c.key;
    EXPECT_EQ(c.target->HasBlockContentsPage(), c.contents) << c.key;
    EXPECT_EQ(c.target->GetBlockKind(), 5);
  }

  // Perspective applies to a 3-D chart only.
  ASSERT_TRUE(sales.report->SetChartType(chart, 0).Succeeded());
  int16_t perspective = -1;
  EXPECT_EQ(edit.GetPerspective(perspective), 0);
  EXPECT_EQ(perspective, 0);
  edit.SetGraphType(1);
  EXPECT_EQ(chart->GetType(), 1);
  EXPECT_EQ(edit.GetTwin()->GetType(), 1);
  EXPECT_EQ(edit.GetPerspective(perspective), 1);
  edit.ShowLegend(TXTrue);
  EXPECT_EQ(edit.HasLegend(), 1);
  EXPECT_EQ(edit.GetTwin()->HasLegend(), 1);
}

// The chart as a block: its borders, anchor and options go into the chart
// and its twin; the options are its option words 11, 3, 12 and 2 and raise
// the chart to level 4.
TEST_F(ChartTargetsTest, TheWholeChartsBordersAnchorsAndOptionsReachChartAndTwin) {
  TXGraphFormatTarget target;
  ASSERT_TRUE(target.Attach(chart).Succeeded());
  TXGraphBlockFmt* twin = target.GetTwin();
  ASSERT_NE(twin, nullptr);
  target.SetBorderStyle(kTXSideTop, 6);
  int32_t style = 0;
  EXPECT_EQ(target.GetBorderStyle(kTXSideTop, style), kTXValueOne);
  EXPECT_EQ(style, 6);
  for (TXGraphBlockFmt* b : {chart, twin}) {
    const TXBorder* top = b->GetBorderGroup()->GetPtrBorder(kTXBorderTop, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetStyle(), 6);
  }
  EXPECT_EQ(target.GetBorderStyle(5, style), kTXValueAbsent);  // inner sides do not apply

  sales.report->GetFormatRoot()->ResetChangeLevel();
  struct Option {
    int32_t (TXFormatTarget::*get)(int32_t&);
    void (TXFormatTarget::*set)(int32_t);
    size_t word;
  };
  for (const Option& o : {Option{&TXFormatTarget::GetRowOptionB, &TXFormatTarget::SetRowOptionB, 11},
                          Option{&TXFormatTarget::GetRowOptionA, &TXFormatTarget::SetRowOptionA, 3},
                          Option{&TXFormatTarget::GetColumnOptionB, &TXFormatTarget::SetColumnOptionB, 12},
                          Option{&TXFormatTarget::GetColumnOptionA, &TXFormatTarget::SetColumnOptionA, 2}}) {
    (target.*o.set)(1);
    int32_t value = 0;
    EXPECT_EQ((target.*o.get)(value), kTXValueOne);
    EXPECT_EQ(value, 1) << o.word;
    EXPECT_EQ(chart->m_optionWords[o.word - 1], 1u) << o.word;
    EXPECT_EQ(twin->m_optionWords[o.word - 1], 1u) << o.word;
  }
  EXPECT_EQ(chart->GetChangeLevel(), TXBlockFmt::kLevelGeometry);

  // No other block stands on the chart's first line: an anchor name finds
  // nothing and the chart stays absolute; a position moves both.
  TXListTXString choices;
  EXPECT_EQ(target.GetHorizontalAnchorChoices(choices), kTXValueOne);
  target.SetHorizontalAnchor("Nowhere");
  TXString anchor = "x";
  EXPECT_EQ(target.GetHorizontalAnchor(anchor), kTXValueOne);
  EXPECT_TRUE(anchor.IsEmpty());
  target.SetVerticalPosition(5000);
  int32_t y = 0;
  EXPECT_EQ(target.GetVerticalPosition(y), kTXValueOne);
  EXPECT_EQ(y, 5000);
  EXPECT_EQ(chart->m_position.y, 5000);
  EXPECT_EQ(twin->m_position.y, 5000);
}

// The data page reads the model once; after a structure change it reads
// the twin's, and the apply replaces the format by the copy and binds the
// chart that stands where the twin stands.
TEST_F(ChartTargetsTest, TheModelIsReadOnceAndAStructureChangeRebindsTheChart) {
  TXGraphEditTarget edit;
  ASSERT_TRUE(edit.Attach(chart).Succeeded());
  TXGraphModel first, second, third;
  edit.GetGraphModel(first);
  EXPECT_GT(first.GetCount(), 0);
  edit.GetGraphModel(second);
  EXPECT_EQ(second.GetCount(), 0);
  edit.MarkStructureChanged();
  edit.GetGraphModel(third);
  EXPECT_GT(third.GetCount(), 0);

  edit.GetTwin()->SetName("Renamed in the copy");
  sales.report->RunUserAction(21069);
  edit.BeginApply();
  edit.ApplyChanges(TXFalse);
  sales.report->EndUserAction(0);
  EXPECT_FALSE(edit.IsStructureChanged());
  ASSERT_NE(edit.GetGraphBlock(), nullptr);
  EXPECT_EQ(edit.GetGraphBlock()->GetName(), TXString("Renamed in the copy"));
  std::vector<TXBlockFmt*> blocks;
  sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), edit.GetGraphBlock()), blocks.end());
}

}  // namespace

// The title and the legend text: their pages and keys; each font setter
// changes its one part and keeps the rest; alignments, colour, number
// format and the title's orientation (its wrap box) reach the chart.
TEST_F(ChartTargetsTest, TitleAndLegendTextEditTheirTextsOnePartAtATime) {
  ASSERT_EQ(chart->ShowTitle(1), 1);
  chart->ShowLegend(1);
  ASSERT_NE(chart->GetTitle(), nullptr);
  ASSERT_NE(chart->GetLegend(), nullptr);
  TXGraphTitleTarget title;
  ASSERT_TRUE(title.Attach(chart->GetTitle()).Succeeded());
  TXGraphLegendTextTarget legendText;
  ASSERT_TRUE(legendText.Attach(chart->GetLegend()).Succeeded());
  EXPECT_EQ(title.GetGraphBlock(), chart);
  EXPECT_EQ(legendText.GetGraphBlock(), chart);

  struct Pages {
    TXGraphTextPartTarget* target;
    int32_t number, alignment, font, area;
  };
  for (const Pages& p : {Pages{&title, 1, 1, 1, 1}, Pages{&legendText, 0, 1, 1, 0}}) {
    EXPECT_EQ(p.target->HasNumberPage(), p.number);
    EXPECT_EQ(p.target->HasAlignmentPage(), p.alignment);
    EXPECT_EQ(p.target->HasFontPage(), p.font);
    EXPECT_EQ(p.target->HasAreaPage(), p.area);
    TXString key;
    EXPECT_EQ(p.target->GetDialogKey(key), 1);
    EXPECT_EQ(key, TXString("Graph Title Fmt Dlg"));
  }

  sales.report->RunUserAction(21069);
  for (TXGraphTextPartTarget* target : std::vector<TXGraphTextPartTarget*>{&title, &legendText}) {
    target->BeginApply();
    target->SetTextFont(TXFont("Courier New", 9, 0));
    target->SetTextFontBold(1);
    target->SetTextFontSize(14);
    target->SetTextFontUnderline(1);
    target->SetTextFontBold(0);
    target->SetTextFontItalic(1);
    target->SetTextFontName("Times New Roman");
    target->SetHAlignment(3);
    target->SetVAlignment(1);
    target->SetTextColor(TXRptColor(0, 0, 0xFFFF));
    target->ApplyChanges(TXTrue);

    TXFont font;
    ASSERT_EQ(target->GetTextFont(font), kTXValueOne);
    EXPECT_EQ(font.GetName(), TXString("Times New Roman"));
    EXPECT_EQ(font.GetSize(), 14);
    EXPECT_EQ(font.GetStyle(), TXFont::kItalic | TXFont::kUnderline);
    int32_t v = -1;
    EXPECT_EQ(target->GetTextFontBold(v), kTXValueOne);
    EXPECT_EQ(v, 0);
    int32_t h = 0, vertical = 0;
    EXPECT_EQ(target->GetTextHAlignment(h), kTXValueOne);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(target->GetVAlignment(vertical), kTXValueOne);
    EXPECT_EQ(vertical, 1);
    TXRptColor color;
    EXPECT_EQ(target->GetTextColor(color), kTXValueOne);
    EXPECT_EQ(color, TXRptColor(0, 0, 0xFFFF));
  }
  sales.report->EndUserAction(0);
  // The legend text writes the legend's own font.
  TXFont legendFont;
  chart->GetLegend()->GetFont(legendFont);
  EXPECT_EQ(legendFont.GetName(), TXString("Times New Roman"));

  // The title's orientation goes through the wrap box; its number format
  // comes with the report's list.
  title.SetTextWrap(TXTrue);
  int32_t wrap = 0;
  EXPECT_EQ(title.GetTextWrap(wrap), kTXValueOne);
  EXPECT_EQ(wrap, 1);
  EXPECT_EQ(chart->GetTitle()->GetOrientation(), 1);
  title.SetTextWrap(TXFalse);
  EXPECT_EQ(chart->GetTitle()->GetOrientation(), 0);
  TXNumberFormatIndex format = chart->GetTitle()->GetNumberFormat();
  TXNumberFormatList* formats = nullptr;
  EXPECT_EQ(title.GetNumberFormat(format, formats), kTXValueOne);
  EXPECT_NE(formats, nullptr);
  EXPECT_EQ(legendText.GetTextWrap(wrap), kTXValueAbsent);
}

// A text without a font of its own starts from the dialogs' default face.
TEST_F(ChartTargetsTest, AChartTextWithoutAFontStartsFromTheDefaultFace) {
  chart->ShowLegend(1);
  ASSERT_NE(chart->GetLegend(), nullptr);
  chart->GetLegend()->Context()->RemoveFont();  // as a stored legend may come
  TXGraphLegendTextTarget target;
  ASSERT_TRUE(target.Attach(chart->GetLegend()).Succeeded());
  target.SetTextFontBold(1);
  TXFont font;
  ASSERT_EQ(target.GetTextFont(font), kTXValueOne);
  EXPECT_TRUE(font.IsBold());
  EXPECT_EQ(font.GetName(), TXString(kTXDefaultFontName));
  EXPECT_EQ(font.GetSize(), kTXDefaultFontSize);
}

// The data labels and an axis: pages and keys, the number format with the
// report's list, the orientation, and a font chain writing the group's or
// the axis's own labels; the axis also edits its scale and its line, whose
// custom colour the chart's colouring keeps.
TEST_F(ChartTargetsTest, DataLabelAndAxisTargetsEditTheirLabelsScaleAndLine) {
  TXGraphGroup* group = chart->GetGroup(0);
  TXGraphAxisFormat* axis = chart->GetAxis(1, 0);
  ASSERT_NE(axis, nullptr);
  TXGraphDataLabelTarget labels;
  ASSERT_TRUE(labels.Attach(group).Succeeded());
  TXGraphAxisTarget axisTarget;
  ASSERT_TRUE(axisTarget.Attach(axis).Succeeded());
  struct Pages {
    TXGraphTextPartTarget* target;
    const char* key;
    int32_t axisPage;
  };
  for (const Pages& p : {Pages{&labels, "Graph DataLabel Dlg", 0}, Pages{&axisTarget, "Graph AxisLabel Dlg", 1}}) {
    EXPECT_EQ(p.target->GetGraphBlock(), chart) << p.key;
    EXPECT_EQ(p.target->HasNumberPage(), 1) << p.key;
    EXPECT_EQ(p.target->HasAlignmentPage(), 1) << p.key;
    EXPECT_EQ(p.target->HasFontPage(), 1) << p.key;
    EXPECT_EQ(p.target->HasAreaPage(), 0) << p.key;
    EXPECT_EQ(p.target->HasAxisPage(), p.axisPage) << p.key;
    TXString key;
    EXPECT_EQ(p.target->GetDialogKey(key), 1);
    EXPECT_EQ(key, TXString(p.key));

    sales.report->RunUserAction(21069);
    p.target->BeginApply();
    p.target->SetTextFont(TXFont("Courier New", 9, 0));
    p.target->SetTextFontBold(1);
    p.target->SetTextFontSize(12);
    p.target->SetTextColor(TXRptColor(0, 0x8000, 0));
    p.target->SetTextOrientation(2);
    p.target->ApplyChanges(TXTrue);
    sales.report->EndUserAction(0);
    TXFont font;
    ASSERT_EQ(p.target->GetTextFont(font), kTXValueOne);
    EXPECT_EQ(font.GetName(), TXString("Courier New")) << p.key;
    EXPECT_EQ(font.GetSize(), 12) << p.key;
    EXPECT_TRUE(font.IsBold()) << p.key;
    int32_t orientation = -1;
    EXPECT_EQ(p.target->GetTextOrientation(orientation), kTXValueOne);
    EXPECT_EQ(orientation, 2) << p.key;
    TXNumberFormatIndex format;
    TXNumberFormatList* formats = nullptr;
    EXPECT_EQ(p.target->GetNumberFormat(format, formats), kTXValueOne);
    EXPECT_NE(formats, nullptr) << p.key;
  }
  TXFont written;
  ASSERT_EQ(group->GetDataLabelFont(written), 1);
  EXPECT_EQ(written.GetName(), TXString("Courier New"));
  EXPECT_EQ(group->GetDataLabelOrientation(), 2);
  EXPECT_EQ(group->GetDataLabelFontColor(), TXRptColor(0, 0x8000, 0));
  ASSERT_EQ(axis->GetAxisLabelFont(written), 1);
  EXPECT_EQ(written.GetSize(), 12);
  EXPECT_EQ(axis->GetAxisLabelOrientation(), 2);

  // The value axis has a scale page; its setters write value and flag.
  EXPECT_EQ(axisTarget.HasScalePage(), axis->HasValueScale() ? 1 : 0);
  axisTarget.SetScaleMaximum(TXFalse, 500.0);
  axisTarget.SetScaleMajorUnit(TXTrue, 50.0);
  axisTarget.SetScaleType(1);
  axisTarget.SetMajorUnitMode(1);
  double value = 0;
  EXPECT_EQ(axisTarget.GetScaleMaximum(value), 0);
  EXPECT_EQ(value, 500.0);
  EXPECT_EQ(axisTarget.GetScaleMajorUnit(value), 1);
  EXPECT_EQ(axisTarget.GetScaleType(), 1);
  EXPECT_EQ(axisTarget.GetMajorUnitMode(), 1);

  // The axis line: none, automatic, custom; a custom colour survives the
  // chart's colouring, an automatic line takes the default.
  const TXRptColor blue(0, 0, 0xFFFF);
  for (const int32_t state : {kTXPresenceNone, kTXPresenceAutomatic, kTXPresenceCustom}) {
    axisTarget.SetLine(state, 6, blue);
    int32_t style = 0;
    TXRptColor color;
    EXPECT_EQ(axisTarget.GetLine(style, color), state) << "axis line " << state;
  }
  ASSERT_TRUE(axis->Compute().Succeeded());
  int32_t style = 0;
  TXRptColor color;
  EXPECT_EQ(axisTarget.GetLine(style, color), kTXPresenceCustom);
  EXPECT_EQ(color, blue);
  EXPECT_EQ(style, 6);
}
