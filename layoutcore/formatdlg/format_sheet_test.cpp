/*
 * Tests the sheet without its real pages: which tabs appear, in what order the buttons reach pages
 * and target, and when Apply is enabled. Recording pages replace the factories of all kinds and
 * write into the fake target's own call log, so one vector shows page and target calls in
 * sequence. Each run scripts the dialog first and then calls DoModal, which plays the script and
 * gives the result to check.
 */
#include "layoutcore/formatdlg/format_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_target_testing.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

constexpr int kRecordingTemplate = 990100;

// The class name from the sheet's table serves as the label in the log, so the expected strings
// read "TXFontPage" although the page is a RecordingPage.
const char* KindName(TXFormatPageKind kind) { return TXGetFormatPageInfo(kind).className; }

// A page that logs its applies into the target's call log, writes a face
// name when the test changed its value, and may veto closing.
class RecordingPage : public TXFormatPage {
 public:
  // Uses the shared test template, while the title still comes from the kind; the tab test relies
  // on that.
  RecordingPage(TXFormatSheet* sheet, TXFormatPageKind kind) : TXFormatPage(sheet, kind, kRecordingTemplate) {}
  void OnApply(UINT id) override {
    Log(std::string("OnApply ") + KindName(GetKind()) + " " + std::to_string(id));
    // Id 2 is logged but writes nothing. Both texts start empty, so an untouched page does not
    // write either, and a value equal to the last one written is not sent again.
    if ((id == 1 || id == 12321) && value != written) {
      written = value;
      GetTarget()->SetTextFontName(value);
    }
  }
  int CanClose() override {
    // Logged before answering, so a veto leaves a trace too.
    Log(std::string("CanClose ") + KindName(GetKind()));
    return allowClose;
  }
  void SetLinkedPage(TXFormatPage* page) override { linked = page; }
  // Skips the base initialisation; FALSE plays a page that could not be set up.
  BOOL OnInitDialog() override { return initialises; }
  // The cast holds only for sheets built over a TXFakeFormatTarget, as MakeSheet does.
  void Log(const std::string& line) { static_cast<TXFakeFormatTarget*>(GetTarget())->calls.push_back(line); }

  TXString value, written;
  int allowClose = 1;
  BOOL initialises = TRUE;
  TXFormatPage* linked = nullptr;
};

class FormatSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXDialogTemplates::Register({kRecordingTemplate, "Recording page", {}});
    TXUserAgent::Get().SetLogSink(nullptr);
  }
  void TearDown() override { TXWidgetKit::ResetForTests(); }

  // A sheet over the target whose pages are recording pages.
  std::unique_ptr<TXFormatSheet> MakeSheet(TXFakeFormatTarget& target) {
    auto sheet = std::make_unique<TXFormatSheet>();
    // The factories have to be in place before BuildPages, which calls them. The sheet keeps a
    // plain pointer to the target, so tests declare the target first and it is destroyed last.
    for (int k = 0; k < kTXFormatPageKinds; ++k)
      sheet->UsePageFactory(static_cast<TXFormatPageKind>(k), [k](TXFormatSheet* s) -> TXFormatPage* {
        return new RecordingPage(s, static_cast<TXFormatPageKind>(k));
      });
    EXPECT_TRUE(sheet->BuildPages("Caption", &target).Succeeded());
    return sheet;
  }
  // Null when the target did not ask for the kind. The cast is valid because MakeSheet replaced
  // the factory of each kind.
  static RecordingPage* Page(TXFormatSheet& sheet, TXFormatPageKind kind) {
    return static_cast<RecordingPage*>(sheet.GetFormatPage(kind));
  }
  // Runs the sheet with the script; answers its result.
  static int Run(TXFormatSheet& sheet, std::function<void(TXDialogDriver&)> script) {
    // The script must be set before DoModal, which does not return until the dialog has ended.
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", std::move(script));
    return sheet.DoModal();
  }
};

TEST_F(FormatSheetTest, TabsFollowTheFixedOrderWhateverTheTargetAnswers) {
  using P = TXFakeFormatTarget::Pages;
  struct Case {
    const char* target;
    P pages;
    std::vector<std::string> tabs;
  };
  P cell;
  cell.number = cell.alignment = cell.font = cell.border = cell.shading = 1;
  P freeCell = cell;
  // Setting cells adds no tab: the expected list grows by Size alone.
  freeCell.size = freeCell.cells = 1;
  P chart;
  chart.block = chart.blockContents = chart.border = chart.shading = chart.size = 1;
  P chartEdit;
  chartEdit.chartOptions = chartEdit.chartData = chartEdit.blockContents = 1;
  P all;
  // Pointers to the members let one loop set all seventeen answers; the sheet compares them with
  // zero only, so 7 counts like 1.
  for (int32_t* q : {&all.block, &all.items, &all.chartOptions, &all.chartData, &all.blockContents, &all.number,
                     &all.alignment, &all.font, &all.border, &all.shading, &all.size, &all.legend, &all.scale,
                     &all.lines, &all.area, &all.axis, &all.marker})
    *q = 7;  // any non-zero answer
  // Titles are not unique: Block and Items share one title text, and so do Lines, Area, Axis and
  // Marker. That gives "General" twice and "Patterns" four times when each page is present.
  const Case cases[] = {
      {"nothing", P{}, {}},
      {"cells", cell, {"Number", "Alignment", "Font", "Borders", "Shading"}},
      {"a free cell", freeCell, {"Number", "Alignment", "Font", "Borders", "Shading", "Size"}},
      {"whole chart", chart, {"General", "Contents", "Borders", "Shading", "Size"}},
      {"chart edit", chartEdit, {"Chart Type", "Data", "Contents"}},
      {"every page",
       all,
       {"General", "General", "Chart Type", "Data", "Contents", "Number", "Alignment", "Font", "Borders", "Shading",
        "Size", "Legend", "Scale", "Patterns", "Patterns", "Patterns", "Patterns"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.pages = c.pages;
    auto sheet = MakeSheet(target);
    std::vector<std::string> tabs;
    EXPECT_EQ(Run(*sheet,
                  [&](TXDialogDriver& d) {
                    auto& s = static_cast<TXFormatSheet&>(d.GetDialog());
                    // Read inside the script because the pages join the sheet in OnInitDialog;
                    // before the run it has no tabs.
                    for (int i = 0; i < s.GetPageCount(); ++i) tabs.push_back(s.GetPage(i)->GetTitle().str());
                    EXPECT_EQ(s.GetCaption(), "Caption");
                    d.PressCancel();
                  }),
              2)
        << c.target;
    EXPECT_EQ(tabs, c.tabs) << c.target;
  }
  // The chart data page is handed the options page.
  TXFakeFormatTarget target;
  target.pages = chartEdit;
  auto sheet = MakeSheet(target);
  // The link is made in BuildPages, so it can be checked without running the sheet.
  EXPECT_EQ(Page(*sheet, TXFormatPageKind::ChartData)->linked, sheet->GetFormatPage(TXFormatPageKind::ChartOptions));
}

TEST_F(FormatSheetTest, ButtonsCallPagesAndTargetInOrder) {
  // One button scenario: the contents page's answer to CanClose, the presses, the result of
  // DoModal, and the complete call log, in which a missing or extra call fails the case.
  struct Case {
    const char* what;
    int contentsAllows;
    std::function<void(TXDialogDriver&, TXFormatSheet&)> script;
    int result;
    std::vector<std::string> calls;
  };
  const std::string fontApply = "OnApply TXFontPage ";
  const std::string contentsApply = "OnApply TXBlockContentsPage ";
  // The user sets a face (the same one again counts: a control was touched).
  auto change = [](TXFormatSheet& s, const char* face) {
    // Sets the page's value directly, with no control involved, so the call to EnableApply that a
    // real page would make has to be made here.
    Page(s, TXFormatPageKind::Font)->value = face;
    s.EnableApply(1);
  };
  const Case cases[] = {
      {"OK on an untouched sheet",
       1,
       [](TXDialogDriver& d, TXFormatSheet&) { d.PressOK(); },
       1,
       {"CanClose TXBlockContentsPage", "BeginApply", contentsApply + "1", fontApply + "1", "ApplyChanges 0"}},
      {"Apply twice writes once, then OK",
       1,
       [&](TXDialogDriver& d, TXFormatSheet& s) {
         change(s, "Courier New");
         d.PressApply();
         // The same face again: the second Apply runs the full sequence, but value equals written,
         // so "SetTextFontName Courier New" appears once in the log.
         change(s, "Courier New");
         d.PressApply();
         d.PressOK();
       },
       1,
       {"CanClose TXBlockContentsPage", "BeginApply", contentsApply + "12321", fontApply + "12321",
        "SetTextFontName Courier New", "ApplyChanges 1", "CanClose TXBlockContentsPage", "BeginApply",
        contentsApply + "12321", fontApply + "12321", "ApplyChanges 1", "CanClose TXBlockContentsPage", "BeginApply",
        contentsApply + "1", fontApply + "1", "ApplyChanges 0"}},
      {"a veto calls neither BeginApply nor ApplyChanges",
       0,
       [&](TXDialogDriver& d, TXFormatSheet& s) {
         change(s, "Courier New");
         // OK and Apply each ask the contents page once and stop there, hence two CanClose
         // entries. Cancel then asks nobody and passes 2 to the pages.
         d.PressOK();
         d.PressApply();
         EXPECT_FALSE(d.IsEnded());
         d.PressCancel();
       },
       2,
       {"CanClose TXBlockContentsPage", "CanClose TXBlockContentsPage", contentsApply + "2", fontApply + "2"}},
      {"Cancel after Apply keeps what was applied",
       1,
       [&](TXDialogDriver& d, TXFormatSheet& s) {
         change(s, "Arial");
         d.PressApply();
         // Arial has already been written by Apply. Courier New is still pending when Cancel
         // passes 2, so it never reaches the target.
         change(s, "Courier New");
         d.PressCancel();
       },
       2,
       {"CanClose TXBlockContentsPage", "BeginApply", contentsApply + "12321", fontApply + "12321",
        "SetTextFontName Arial", "ApplyChanges 1", contentsApply + "2", fontApply + "2"}},
  };
  for (const Case& c : cases) {
    TXFakeFormatTarget target;
    target.pages.blockContents = target.pages.font = 1;
    target.fontName = {"Times New Roman", kTXValueOne};
    auto sheet = MakeSheet(target);
    // Set after MakeSheet, because the page does not exist earlier.
    Page(*sheet, TXFormatPageKind::BlockContents)->allowClose = c.contentsAllows;
    EXPECT_EQ(Run(*sheet,
                  [&](TXDialogDriver& d) {
                    // Contents is tab 0 and Font is tab 1. Without this step the log would have no
                    // OnApply from the font page.
                    d.SelectPage(1);  // the font page exists once shown
                    c.script(d, *sheet);
                  }),
              c.result)
        << c.what;
    EXPECT_EQ(target.calls, c.calls) << c.what;
  }
}

TEST_F(FormatSheetTest, ApplyButtonFollowsTheTargetAndTheChanges) {
  // Both answers run the same script. With 0 the button is hidden, and EnableApply(1) returns
  // early and leaves it disabled.
  for (int allowed : {1, 0}) {
    TXFakeFormatTarget target;
    target.applyAllowed = allowed;
    target.dialogKey = "Cell Format Dlg";
    target.pages.font = 1;
    auto sheet = MakeSheet(target);
    EXPECT_TRUE(sheet->IsKeyed());
    EXPECT_EQ(sheet->GetKey(), "Cell Format Dlg");
    Run(*sheet, [&](TXDialogDriver& d) {
      TXControl* apply = sheet->GetControl(TXPropertySheet::kApplyId);
      ASSERT_NE(apply, nullptr);
      EXPECT_EQ(apply->IsVisible(), allowed == 1);
      EXPECT_FALSE(apply->IsEnabled());  // nothing changed yet
      sheet->EnableApply(1);
      EXPECT_EQ(apply->IsEnabled(), allowed == 1);
      if (allowed) {
        d.PressApply();
        // Apply leaves the sheet open and disables its button again until the next change.
        EXPECT_FALSE(apply->IsEnabled());
      }
      d.PressCancel();
    });
  }
  // A page that cannot initialise stays; the sheet runs on.
  TXFakeFormatTarget failing;
  failing.pages.number = failing.pages.font = 1;
  auto withFailure = MakeSheet(failing);
  // Number is tab 0, so it is the page initialised when the sheet opens. It stays in spite of
  // FALSE and still gets OnApply(1). Font was never shown, so the expected log has no line for it.
  Page(*withFailure, TXFormatPageKind::Number)->initialises = FALSE;
  EXPECT_EQ(Run(*withFailure, [](TXDialogDriver& d) { d.PressOK(); }), 1);
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"BeginApply", "OnApply TXNumberPage 1", "ApplyChanges 0"}));

  // A target without a key leaves the sheet unkeyed; with no page, OK still
  // commits.
  TXFakeFormatTarget bare;
  auto sheet = MakeSheet(bare);
  EXPECT_FALSE(sheet->IsKeyed());
  // With no page to veto, the closing check passes and the target still gets BeginApply and
  // ApplyChanges, with nothing between them.
  EXPECT_EQ(Run(*sheet, [](TXDialogDriver& d) { d.PressOK(); }), 1);
  EXPECT_EQ(bare.calls, (std::vector<std::string>{"BeginApply", "ApplyChanges 0"}));
}

}  // namespace
