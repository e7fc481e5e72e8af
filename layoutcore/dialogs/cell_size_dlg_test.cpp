// The cell size dialog over the sample report as the program makes it: the
// sizes it shows in the user's units, what OK and Apply write to the cells
// (spread along the line by the data object), and the measure button.
#include "layoutcore/dialogs/cell_size_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layoutcore/dialogs/dialog_data.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/interact/selection_controller.h"
#include "settingsreg/report_user_preferences.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

using Script = std::function<void(TXDialogDriver&)>;

// Gives each test a freshly loaded sales report with its table cells and selection. Run wraps a
// whole dialog session in a user action, and the script drives the controls while DoModal is
// running.
class CellSizeDlgTest : public TXFormatPageTest {
 protected:
  void SetUp() override {
    TXFormatPageTest::SetUp();
    sales = std::make_unique<LoadedSalesReport>();
    ASSERT_TRUE(sales->Ready());
    cells = sales->TableCells();
    // The tests index the first two cells and take the last one as a cell of another line, so a
    // shorter table has to stop here.
    ASSERT_GE(cells.size(), 4u);
    selection = sales->controller->GetSelection();
  }
  void TearDown() override {
    // The report goes first, while the environment that the base fixture set up still exists.
    sales.reset();
    TXFormatPageTest::TearDown();
  }
  // The preference has to be set before Run, because a page reads its units once, in its
  // constructor.
  static void SetUnits(int units) {
    TXReportUserPreferences* prefs = InitReportUserPreferences();
    ASSERT_TRUE(prefs->SetMeasurementUnits(static_cast<uint16_t>(units)).Succeeded());
    ReleaseReportUserPreferences(prefs);
  }
  // Runs the dialog over the cells inside a user action; answers its result.
  int Run(const std::vector<TXCellFmt*>& over, const Script& script) {
    sales->report->RunUserAction(21068);
    TXDialogData20842 data;
    // Items takes a vector of base pointers, so the cell pointers are converted into a new vector
    // first.
    std::vector<TXFirst*> objects(over.begin(), over.end());
    EXPECT_TRUE(data.Fill(TXDlgData::Items(objects), selection).Succeeded());
    TXDialog20842 dialog(&data);
    // Scripts reach the sheet through this pointer to check its Apply button; it is reset once
    // DoModal returns because the dialog is local to this function.
    current = &dialog;
    TXUserAgent::Get().ScriptDialogClass("TXDialog20842", script);
    const int result = dialog.DoModal();
    current = nullptr;
    sales->report->EndUserAction(0);
    return result;
  }

  std::unique_ptr<LoadedSalesReport> sales;
  std::vector<TXCellFmt*> cells;
  TXSelectionController* selection = nullptr;
  TXDialog20842* current = nullptr;  // while Run runs it
};

// The header cells share a line: a height set on one reaches the others.
TEST_F(CellSizeDlgTest, SizesShowInTheUsersUnitsAndOkWritesThemBack) {
  // With 1440 twips to the inch, 5 mm is 283.46 twips and is written as 283, 10 mm is 566.93 and
  // becomes 567, and 3 sixteenths are 3 * 90 = 270.
  struct Case {
    int units, height;
    std::string shown;
    const char* typed;
    int written;
  } cases[] = {
      {1, 300, "5", nullptr, 283},   // 300 twips: 5.29 mm shown; 5 mm written back
      {0, 300, "3", nullptr, 270},   // 3.33 sixteenths
      {2, 300, "3", nullptr, 270},   // any other preference: sixteenths
      {1, 300, "5", "10", 567},
      {1, 300, "5", "1", 113},       // below the range: the field keeps 2
  };
  for (const Case& c : cases) {
    SetUnits(c.units);
    // Each case overwrites the heights left by the one before. Both cells get the same height,
    // since a difference would leave the field empty.
    cells[0]->SetHeight(c.height);
    cells[1]->SetHeight(c.height);
    std::string shown;
    EXPECT_EQ(Run({cells[0], cells[1]},
                  [&](TXDialogDriver& d) {
                    // The sheet opens on the width page; the height page is index 1 and has no
                    // controls to find until it is selected.
                    ASSERT_TRUE(d.SelectPage(1));
                    shown = d.Find(TXCellSizePage::NumberField(true))->GetText().str();
                    if (c.typed) d.SetText(TXCellSizePage::NumberField(true), c.typed);
                    d.PressOK();
                  }),
              1)
        << c.units << " " << (c.typed ? c.typed : "");
    EXPECT_EQ(shown, c.shown) << c.units;
    EXPECT_EQ(cells[0]->GetHeight(), c.written) << c.units << " " << (c.typed ? c.typed : "");
    EXPECT_EQ(cells[1]->GetHeight(), c.written);
  }
}

TEST_F(CellSizeDlgTest, AMixedSelectionShowsNoValueAndOnlyClearsTheFlags) {
  SetUnits(1);
  cells[0]->SetHeight(300);
  // The heights 300 and 600 make the common query fail. The cells must sit on different lines, or
  // spreading a height along the line would overwrite one of them.
  TXCellFmt* body = cells.back();  // another line
  body->SetHeight(600);
  // The flags are set beforehand so that the last two checks prove OK cleared them although no
  // height was written.
  for (TXCellFmt* c : {cells[0], body}) c->m_nFlags |= TXDialogData20842::kHeightFlag;
  std::string shown = "?";
  EXPECT_EQ(Run({cells[0], body},
                [&](TXDialogDriver& d) {
                  ASSERT_TRUE(d.SelectPage(1));
                  shown = d.Find(TXCellSizePage::NumberField(true))->GetText().str();
                  d.PressOK();
                }),
            1);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(cells[0]->GetHeight(), 300);
  EXPECT_EQ(body->GetHeight(), 600);
  EXPECT_EQ(cells[0]->m_nFlags & TXDialogData20842::kHeightFlag, 0u);
  EXPECT_EQ(body->m_nFlags & TXDialogData20842::kHeightFlag, 0u);
}

TEST_F(CellSizeDlgTest, ApplyWritesAtOnceAndCancelKeepsIt) {
  SetUnits(1);
  bool applyBefore = true, applyAfterTyping = false, applyAfterApply = true;
  EXPECT_EQ(Run({cells[0]},
                [&](TXDialogDriver& d) {
                  applyBefore = current->IsApplyEnabled();
                  // No page is selected first because the number field of the width page is
                  // already there when the sheet opens.
                  d.SetText(TXCellSizePage::NumberField(false), "10");
                  applyAfterTyping = current->IsApplyEnabled();
                  d.PressApply();
                  applyAfterApply = current->IsApplyEnabled();
                  d.PressCancel();
                }),
            2);
  // Opening the sheet must not count as an edit, typing must enable the button, and a successful
  // Apply must disable it again.
  EXPECT_FALSE(applyBefore);
  EXPECT_TRUE(applyAfterTyping);
  EXPECT_FALSE(applyAfterApply);
  // Cancel answers 2 but does not take back what Apply wrote: 10 mm is 567 twips.
  EXPECT_EQ(cells[0]->GetWidth(), 567);
}

TEST_F(CellSizeDlgTest, TheMeasureButtonProposesTheWidestContentPlusOne) {
  SetUnits(1);
  TXRasterSurface page(800, 600, 96);
  CGUIView view;
  (void)view.AttachSurface(&page);
  view.SetVisibleRect(RECT{0, 0, 12000, 8000});
  // Measure returns at once when the controller has no view, so one is attached before the dialog
  // runs.
  ASSERT_TRUE(sales->controller->AttachView(&view).Succeeded());
  ASSERT_TRUE(sales->report->Compute().Succeeded());
  ASSERT_TRUE(sales->controller->Refresh().Succeeded());
  std::string proposed;
  bool apply = false;
  EXPECT_EQ(Run({cells.back()},
                [&](TXDialogDriver& d) {
                  d.Click(TXCellSizePage::MeasureButton(false));
                  proposed = d.Find(TXCellSizePage::NumberField(false))->GetText().str();
                  apply = current->IsApplyEnabled();
                  d.PressCancel();
                }),
            2);
  ASSERT_FALSE(proposed.empty());
  // Measuring nothing would propose 0 + 1 = 1, so a larger number shows that the writer found
  // content.
  EXPECT_GT(std::stoi(proposed), 1);  // some content was measured
  EXPECT_TRUE(apply);
}

}  // namespace
