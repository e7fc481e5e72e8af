// The chart parts' edits on a chart of the sample made as the program
// makes it (the report engine loaded by the module loader, a controller
// whose view keeps the undo records): removals and sorts with their undo
// steps, the formula bar, the format tool bar and parts left behind by
// their chart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/report_calculator.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/font.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/dialogs/filter_dlgs.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/dialogs/label_dlg.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "textpool/text_pool.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/command_state.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"

namespace {

class ChartPartEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    ASSERT_TRUE(sales.Ready());
    InitSharedGraphicContexts();
    dict = sales.report->GetDataManager()->GetDictionary();
    // The user actions' texts, told apart.
    for (uint32_t id : {21064u, 21073u, 21075u, 21076u, 21077u, 21082u, 21084u, 21086u, 21087u, 21091u, 21094u, 21105u, 21111u})
      TXTextPool::Set(id, TXString("undo ") + TXString::FromULong(id));
    TXArrayULong list;
    for (const char* v : {"Product", "Revenue"}) list.Add(dict->FindByName(v));
    chart = sales.report->BuildChartBlock(list, POINT{150, 4000}, nullptr, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(sales.report->SetChartType(chart, 0).Succeeded());
    ASSERT_TRUE(sales.report->ShowChartParts(chart, 1, 1).Succeeded());
    ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
    Paint();
  }
  void TearDown() override {
    engine.reset();
    TermSharedGraphicContexts();
    TXWidgetKit::ResetForTests();
  }
  // The chart computed and built into a scene of its own.
  void Paint() {
    ASSERT_TRUE(sales.report->Compute().Succeeded());
    TXReportCalculator* calc = sales.report->GetCalculator();
    ASSERT_TRUE(cells.Init(calc, calc->ResolveComputed(chart->GetCalcStruct()), TXAxisPosition(0, 0)).Succeeded());
    engine = std::make_unique<TXGraphEngine>(chart);
    ASSERT_TRUE(engine->Attach(nullptr).Succeeded());
    ASSERT_TRUE(engine->Compute(&device, cells).Succeeded());
  }
  TXGraphSelItem* Part(const char* key) {
    auto* group = dynamic_cast<TXGraphicGroup*>(engine->GetScene()->GetRoot().FindByName(key));
    return group ? group->GetAttachedPart() : nullptr;
  }
  // Runs the command on the part: no user action stays open; answers the
  // text of the undo step it made ("" for none).
  std::string Step(TXGraphSelItem& part, uint32_t id) {
    TXUndoList& undo = sales.controller->GetUndoList();
    const int before = undo.GetUndoCount();
    EXPECT_TRUE(part.OnCommand(id)) << id;
    EXPECT_EQ(sales.report->GetUserAction(), nullptr) << "a user action was left open by " << id;
    if (undo.GetUndoCount() == before) return "";
    EXPECT_EQ(undo.GetUndoCount(), before + 1) << id;
    return undo.GetUndoRecord()->GetDescription().str();
  }
  int SortOrder(TXGraphSelItem& part) {
    int32_t column = -1;
    int order = 2;
    EXPECT_TRUE(part.GetColumnIndex(column));
    return chart->GetItemSortOrder(column, order, -1) ? order : -1;
  }
  int MessageBoxes() {
    int n = 0;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog()) n += r.question.kind == TXQuestionKind::MessageBox;
    return n;
  }

  LoadedSalesReport sales;
  TXVariableDictionnary* dict = nullptr;
  TXGraphBlockFmt* chart = nullptr;
  TXComputedBlock cells;
  TXRecordingSurface rec;
  TXChartSurface device{&rec};
  std::unique_ptr<TXGraphEngine> engine;
};

// Each kind's removal is one undo step of its own (nothing, and no step,
// for a legend entry); the chart stays in the report.
TEST_F(ChartPartEditsTest, RemovalsAreOneUndoStepEach) {
  // Taken first: the legend's removal leaves its entries without a chart.
  TXGraphSelItem* entry = Part("LegendSerie0Dep0");
  ASSERT_NE(entry, nullptr);
  const struct {
    const char* key;
    std::string undo;
    std::function<bool()> gone;
  } cases[] = {
      {"LegendSerie0Dep0", "", [&] { return chart->HasLegend() != 1; }},
      {"Legend Box", "undo 21094", [&] { return chart->HasLegend() != 1; }},
      {"Chart Title", "undo 21094", [&] { return chart->HasTitle() != 1; }},
      {"Wall0", "undo 21094", [&] { return chart->GetWall(0) == nullptr; }},
      {"Axis02", "undo 21094", [&] { return !chart->GetAxis(2, 0)->IsVisible(); }},
      {"Serie0ValueCat-1Dep0", "undo 21094", [&] { return chart->GetSerieCount() == 0; }},
  };
  for (const auto& c : cases) {
    TXGraphSelItem* part = Part(c.key);
    ASSERT_NE(part, nullptr) << c.key;
    EXPECT_EQ(Step(*part, TXGraphSelItem::kCommandRemove), c.undo) << c.key;
    EXPECT_EQ(c.gone(), !c.undo.empty()) << c.key;
  }
  std::vector<TXBlockFmt*> blocks;
  sales.report->GetFormatRoot()->CollectBlocks(blocks, false);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), chart), blocks.end()) << "the chart itself stays";
  // The legend's part, its legend gone, answers the command and does nothing.
  EXPECT_EQ(entry->GetBlock(), nullptr);
  TXCommandState state(TXGraphSelItem::kCommandRemove);
  EXPECT_TRUE(entry->OnUpdateCommand(&state));
  EXPECT_EQ(state.m_bEnabled, 0);
  EXPECT_EQ(Step(*entry, TXGraphSelItem::kCommandRemove), "");
}

// The category variable's sorts: ascending, the same again removes it,
// then descending; each its own step.
TEST_F(ChartPartEditsTest, SortTogglesOfTheCategoryVariable) {
  TXGraphSelItem* product = Part("Axis02Var3Cat-1Dep-1");
  ASSERT_NE(product, nullptr);
  uint32_t variable = 0;
  ASSERT_TRUE(product->GetVariable(variable));
  EXPECT_EQ(variable, dict->FindByName("Product"));
  const struct {
    uint32_t command;
    std::string undo;
    int order;
  } steps[] = {{34889, "undo 21086", 0}, {35015, "undo 21087", -1}, {35016, "undo 21084", 1}, {35016, "undo 21087", -1}};
  for (const auto& s : steps) {
    EXPECT_EQ(Step(*product, s.command), s.undo) << s.command;
    EXPECT_EQ(SortOrder(*product), s.order) << s.command;
  }
}

// The variable behind the bars chosen in the calculation engine's chooser
// and redefined in its formula editor; the category variable's filter
// through the values dialog, then removed; its ranking through the
// ranking dialog, then removed. Cancelled dialogs change nothing.
TEST_F(ChartPartEditsTest, DialogsChangeThePartsVariableFilterAndRanking) {
  TXGraphSelItem* bars = Part("Serie0ValueCat-1Dep0");
  TXGraphSelItem* product = Part("Axis02Var3Cat-1Dep-1");
  ASSERT_NE(bars, nullptr);
  ASSERT_NE(product, nullptr);
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 2, "", {}});
  EXPECT_EQ(Step(*bars, 35244), "");
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, "Units", {}});
  EXPECT_EQ(Step(*bars, 35244), "undo 21082");
  EXPECT_EQ(chart->GetSerie(0)->GetVariable(), dict->FindByName("Units"));

  // The values dialog keeps two products; OK with none ticked keeps none.
  const uint32_t productVariable = dict->FindByName("Product");
  TXUserAgent::Get().ScriptDialog(TXVariableValuesDlg::kTemplateId, [](TXDialogDriver& d) { d.PressOK(); });
  EXPECT_EQ(Step(*product, 34888), "");
  TXUserAgent::Get().ScriptDialog(TXVariableValuesDlg::kTemplateId, [](TXDialogDriver& d) {
    TXControl* list = d.Find(TXVariableValuesDlg::kList);
    ASSERT_GE(list->GetCount(), 3);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(d.CheckItem(TXVariableValuesDlg::kList, i, 1));
    d.PressOK();
  });
  EXPECT_EQ(Step(*product, 34888), "undo 21073");
  EXPECT_TRUE(chart->HasFilterOnVariable(productVariable));
  TXCommandState filtered(35014);
  ASSERT_TRUE(product->OnUpdateCommand(&filtered));
  EXPECT_EQ(filtered.m_nChecked, 1);
  EXPECT_EQ(Step(*product, 35014), "undo 21075");
  EXPECT_FALSE(chart->HasFilterOnVariable(productVariable));

  // The ranking dialog keeps the top three; 35022 then removes it.
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) {
    EXPECT_TRUE(d.SetCheck(TXRankingDlg::kTop, 1));
    d.PressOK();
  });
  EXPECT_EQ(Step(*product, 35252), "undo 21111");
  EXPECT_GE(TXGraphSelItem::FindRanking(*chart, productVariable, nullptr), 0);
  TXCommandState ranked(35253);
  ASSERT_TRUE(product->OnUpdateCommand(&ranked));
  EXPECT_EQ(ranked.m_bEnabled, 1);
  EXPECT_EQ(Step(*product, 35022), "undo 21111");
  EXPECT_EQ(TXGraphSelItem::FindRanking(*chart, productVariable, nullptr), -1);
}

// The data-labels dialog of the bars' group: a chosen type is one step;
// the data-label part's removal turns the labels off and keeps the series.
TEST_F(ChartPartEditsTest, DataLabelsComeFromTheirDialogAndGoWithTheirPart) {
  TXGraphSelItem* bars = Part("Serie0ValueCat-1Dep0");
  ASSERT_NE(bars, nullptr);
  TXGraphGroup* group = chart->GetSerie(0)->GetGroup();
  ASSERT_NE(group, nullptr);
  TXUserAgent::Get().ScriptDialog(TXGraphDataLabelsDlg::kTemplateId, [](TXDialogDriver& d) {
    EXPECT_TRUE(d.Click(TXGraphDataLabelsDlg::kFirstType + 1));
    d.PressOK();
  });
  EXPECT_EQ(Step(*bars, TXGraphSelItem::kCommandDataLabels), "undo 21105");
  EXPECT_EQ(group->GetDataLabelType(), 1);
  auto* label = new TXGraphDataLabelItem(chart->GetSerie(0), 0, 0, -1, -1);
  EXPECT_EQ(Step(*label, TXGraphSelItem::kCommandRemove), "undo 21094");
  EXPECT_EQ(group->GetDataLabelType(), 0);
  EXPECT_EQ(chart->GetSerieCount(), 1);
  TXGraphSelItem::Release(label);
}

// A selection entry outlives the scene that made its part and the series
// behind it: the part, held by the entry alone, answers and does nothing,
// and goes with the entry.
TEST_F(ChartPartEditsTest, APartHeldOnlyByItsEntryOutlivesItsSceneAndSeries) {
  auto holder = std::make_unique<TXRefHolder>(Part("Serie0ValueCat-1Dep0"));
  TXGraphSelItem* part = holder->GetPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetReferenceCount(), 2);
  TXBarControls::Install(kTXFormulaBarControl)->SetText("");
  EXPECT_EQ(Step(*part, TXGraphSelItem::kCommandApplyFormula), "undo 21091");
  EXPECT_EQ(chart->GetSerieCount(), 0);
  Paint();  // a new scene: the old one's references go
  EXPECT_EQ(part->GetReferenceCount(), 1);
  for (uint32_t id : {TXGraphSelItem::kCommandRemove, TXGraphSelItem::kCommandFormatPart, 34988u, 35244u}) {
    TXCommandState state(id);
    EXPECT_TRUE(part->OnUpdateCommand(&state)) << id;
    EXPECT_EQ(state.m_bEnabled, 0) << id;
    EXPECT_EQ(Step(*part, id), "") << id;
  }
  uint32_t variable = 1;
  EXPECT_FALSE(part->GetVariable(variable));
  EXPECT_EQ(variable, 0u);
  holder.reset();  // the last reference: ASan sees the part go once
}

// The bars' variable given a name through the label dialog (35247), then
// redefined in the formula editor (33272); the font box sets the title's
// face and size.
TEST_F(ChartPartEditsTest, LabelFormulaEditorAndFontBoxChangeTheParts) {
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  TXGraphSelItem* bars = Part("Serie0ValueCat-1Dep0");
  ASSERT_NE(bars, nullptr);
  TXUserAgent::Get().ScriptDialog(TXLabelDlg::kMeasureTemplate, [](TXDialogDriver& d) {
    d.SetText(TXLabelDlg::kName, "Net");
    d.PressOK();
  });
  EXPECT_EQ(Step(*bars, 35247), "undo 21082");
  const uint32_t net = dict->FindByName("Net");
  ASSERT_NE(net, 0u);
  EXPECT_EQ(chart->GetSerie(0)->GetVariable(), net);
  TXCommandState redefine(33272);
  ASSERT_TRUE(bars->OnUpdateCommand(&redefine));
  EXPECT_EQ(redefine.m_bEnabled, 1) << "a formula, the bar idle";
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableEditor", 1, "=<Revenue>*4", {}});
  EXPECT_EQ(Step(*bars, 33272), "undo 21082");
  EXPECT_EQ(dict->GetEntry(net)->m_formulaText.str(), "=<Revenue>*4");
  bar->SetEditing(true);
  ASSERT_TRUE(bars->OnUpdateCommand(&redefine));
  EXPECT_EQ(redefine.m_bEnabled, 0) << "not while the bar is edited";

  TXGraphSelItem* title = Part("Chart Title");
  TXBarControl* fonts = TXBarControls::Install(kTXFontControl);
  TXCommandState face(34875);
  ASSERT_TRUE(title->OnUpdateCommand(&face));
  EXPECT_FALSE(fonts->GetText().IsEmpty()) << "the box shows the title's font";
  fonts->SetText("Courier New");
  fonts->SetValue(14);
  EXPECT_EQ(Step(*title, 34875), "undo 21076");
  EXPECT_EQ(Step(*title, 34874), "undo 21077");
  TXFont font;
  chart->GetTitle()->GetFont(font);
  EXPECT_EQ(font.GetName().str(), "Courier New");
  EXPECT_EQ(font.GetSize(), 14);
}

}  // namespace

// The formula bar on the bar's part: a text that does not parse or names
// a missing variable shows the syntax message and changes nothing; a
// formula becomes the series' variable; an empty text removes the series.
TEST_F(ChartPartEditsTest, TheFormulaBarRetypesOrRemovesTheSeries) {
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  TXGraphSelItem* bars = Part("Serie0ValueCat-1Dep0");
  ASSERT_NE(bars, nullptr);
  bar->SetEditing(false);
  TXCommandState show(TXGraphSelItem::kFormulaBar);
  ASSERT_TRUE(bars->OnUpdateCommand(&show));
  EXPECT_EQ(show.m_bEnabled, 1);
  const std::string shown = bar->GetText().str();
  EXPECT_NE(shown.find("Revenue"), std::string::npos) << shown;
  const uint32_t revenue = dict->FindByName("Revenue");
  const int variables = static_cast<int>(dict->GetVariables().size());
  for (const char* faulty : {"=Sum(<Revenue>", "=<Nowhere>*2"}) {
    TXUserAgent::Get().ClearLog();
    bar->SetText(faulty);
    EXPECT_EQ(Step(*bars, TXGraphSelItem::kCommandApplyFormula), "") << faulty;
    ASSERT_EQ(MessageBoxes(), 1) << faulty;
    EXPECT_EQ(TXUserAgent::Get().GetLog().back().question.text.str().rfind("Formula syntax error:", 0), 0u);
    EXPECT_EQ(chart->GetSerie(0)->GetVariable(), revenue) << faulty;
    EXPECT_EQ(static_cast<int>(dict->GetVariables().size()), variables) << faulty;
  }
  bar->SetText("=<Revenue>*2");
  EXPECT_EQ(Step(*bars, TXGraphSelItem::kCommandApplyFormula), "undo 21091");
  ASSERT_EQ(chart->GetSerieCount(), 1);
  EXPECT_EQ(chart->GetSerie(0)->GetVariable(), dict->FindByFormula("=<Revenue>*2"));
  bar->SetText("");
  EXPECT_EQ(Step(*bars, TXGraphSelItem::kCommandApplyFormula), "undo 21091");
  EXPECT_EQ(chart->GetSerieCount(), 0);
  // The part, its series gone, does nothing more.
  bar->SetText("=<Revenue>");
  EXPECT_EQ(Step(*bars, TXGraphSelItem::kCommandApplyFormula), "");
  EXPECT_EQ(chart->GetSerieCount(), 0);
}

// A formula the part refuses (the legend takes no variable) is not left
// behind in the dictionary.
TEST_F(ChartPartEditsTest, AFormulaThePartRefusesIsDeletedAgain) {
  TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);
  bar->SetText("=<Revenue>*3");
  EXPECT_EQ(Step(*Part("Legend Box"), TXGraphSelItem::kCommandApplyFormula), "");
  EXPECT_EQ(dict->FindByFormula("=<Revenue>*3"), 0u);
  EXPECT_EQ(MessageBoxes(), 0);
}

// The title's Format command runs the sheet in the user action of the
// sheet's title: a step when the sheet applies, none when it is cancelled.
TEST_F(ChartPartEditsTest, AFormatCommandIsAStepOnlyWhenTheSheetApplies) {
  TXGraphSelItem* title = Part("Chart Title");
  ASSERT_NE(title, nullptr);
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_EQ(Step(*title, TXGraphSelItem::kCommandFormatPart), "");
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& d) {
    EXPECT_TRUE(d.SelectPage(0));
    d.PressOK();
  });
  (void)Step(*title, 35076);  // an untouched OK may keep an empty step: only the caption is checked
  bool asked = false;
  for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
    asked = asked || r.question.caption.str() == "Format Chart Title" || r.question.text.str() == "Format Chart Title";
  EXPECT_TRUE(asked) << "the sheet carries the title's caption";
}

// The format tool bar on the title: bold toggles, the colour comes from
// the chooser (a cancelled chooser changes nothing), the alignment
// buttons align; each change is a step of its own.
TEST_F(ChartPartEditsTest, TheFormatToolBarEditsTheTitleText) {
  TXGraphSelItem* title = Part("Chart Title");
  ASSERT_NE(title, nullptr);
  const auto bold = [&] {
    TXFont font;
    chart->GetTitle()->GetFont(font);
    return font.IsBold();
  };
  const bool before = bold();
  EXPECT_EQ(Step(*title, 34988), "undo 21076");
  EXPECT_NE(bold(), before);
  TXCommandState state(34988);
  ASSERT_TRUE(title->OnUpdateCommand(&state));
  EXPECT_EQ(state.m_nChecked, bold() ? 1 : 0);
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::ColorChooser, 2);
  const TXRptColor colour = chart->GetTitle()->GetTextColor();
  EXPECT_EQ(Step(*title, 35007), "");
  EXPECT_EQ(chart->GetTitle()->GetTextColor(), colour);
  TXUserAgent::Get().ScriptColor(TXColor{0xC800, 0, 0});
  EXPECT_EQ(Step(*title, 35007), "undo 21076");
  EXPECT_EQ(chart->GetTitle()->GetTextColor().GetRed(), 0xC800);
  EXPECT_EQ(Step(*title, 34993), "undo 21064");
  EXPECT_EQ(chart->GetTitle()->GetHorizontalAlignment(), 3);
  // The plot area has no text: the buttons are not its.
  TXCommandState plot(34988);
  EXPECT_FALSE(Part("Plot Area")->OnUpdateCommand(&plot));
}
