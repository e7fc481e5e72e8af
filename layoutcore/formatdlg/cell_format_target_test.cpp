// The cell target over the cells of the sample report's default table, as
// the program makes it (the report engine loaded by the module loader).
#include "layoutcore/formatdlg/cell_format_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

class CellFormatTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink(nullptr);
    ASSERT_TRUE(sales.Ready());
    cells = sales.TableCells();
    ASSERT_GE(cells.size(), 12u);  // a header row and a body row of six
    sales.report->GetFormatRoot()->ResetChangeLevel();
    sales.report->SetModified(0);
  }
  void TearDown() override { TXWidgetKit::ResetForTests(); }

  // A target over the first `n` cells of the header row.
  void Attach(TXCellFormatTarget& target, size_t n, size_t first = 0) {
    std::vector<TXFirst*> objects(cells.begin() + static_cast<long>(first),
                                  cells.begin() + static_cast<long>(first + n));
    ASSERT_TRUE(target.AttachSelection(objects, nullptr).Succeeded());
  }
  int Level() const { return sales.TableCells().front()->GetOwnerFormat()->GetChangeLevel(); }
  static TXCellStyle& Style(TXCellFmt* c) { return *c->GetCellStyle(); }

  LoadedSalesReport sales;
  std::vector<TXCellFmt*> cells;
};

TEST_F(CellFormatTargetTest, MixedFontsReadMixedAndOneSetterWritesAll) {
  Style(cells[1]).SetTextFontName("Courier New");
  TXCellFormatTarget target;
  Attach(target, 3);
  EXPECT_EQ(target.GetDialogKey(*std::make_unique<TXString>()), 1);
  TXString face;
  EXPECT_EQ(target.GetTextFontName(face), kTXValueMixed);
  EXPECT_EQ(face, Style(cells[0]).GetTextFont().GetName());  // the first cell's
  int16_t size = 0;
  EXPECT_EQ(target.GetTextFontSize(size), kTXValueOne);

  // Writing back what was read changes nothing.
  target.SetTextFontSize(size);
  target.SetPattern(Style(cells[0]).GetPattern());
  EXPECT_EQ(Level(), 0);

  target.SetTextFontName("Times New Roman");
  target.SetTextFontBold(1);
  target.SetTextColor(TXRptColor(0xFFFF, 0, 0));
  target.SetPattern(3);
  EXPECT_EQ(Level(), TXBlockFmt::kLevelAppearance);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Style(cells[i]).GetTextFont().GetName(), "Times New Roman");
    EXPECT_TRUE(Style(cells[i]).GetTextFont().IsBold());
    EXPECT_EQ(Style(cells[i]).GetTextColor(), TXRptColor(0xFFFF, 0, 0));
    EXPECT_EQ(Style(cells[i]).GetPattern(), 3);
  }
  EXPECT_NE(Style(cells[3]).GetTextFont().GetName(), "Times New Roman");  // the neighbour is left alone
  EXPECT_EQ(target.GetTextFontName(face), kTXValueOne);
}

TEST_F(CellFormatTargetTest, TableCellsShareTheirBordersThroughTheRange) {
  TXCellFormatTarget target;
  Attach(target, 3);
  int32_t style = -1;
  // Three neighbours of one row: lines between them exist, none across rows.
  EXPECT_EQ(target.GetBorderStyle(kTXSideInnerVertical, style), kTXValueOne);
  EXPECT_EQ(target.GetBorderStyle(kTXSideInnerHorizontal, style), kTXValueAbsent);
  EXPECT_EQ(target.GetBorderStyle(kTXSideRight, style), kTXValueOne);
  EXPECT_EQ(target.GetBorderStyle(7, style), kTXValueAbsent);
  int32_t keep = -1;
  EXPECT_EQ(target.GetKeepFlag(keep, TXTrue), kTXValueAbsent);  // cells of a table
  EXPECT_EQ(keep, 0);

  // The outline: written into the cells only when the sheet applies.
  for (int32_t side : {kTXSideLeft, kTXSideRight, kTXSideTop, kTXSideBottom}) target.SetBorderStyle(side, 2);
  target.SetBorderStyle(kTXSideInnerVertical, 1);
  EXPECT_EQ(Level(), 0);
  target.ApplyChanges(TXFalse);
  EXPECT_EQ(Level(), TXBlockFmt::kLevelAppearance);
  const TXBorderGroup* first = Style(cells[0]).GetBorderGroup();
  const TXBorderGroup* last = Style(cells[2]).GetBorderGroup();
  ASSERT_NE(first->GetPtrLeftBorder(0), nullptr);
  EXPECT_EQ(first->GetPtrLeftBorder(0)->GetStyle(), 2);
  ASSERT_NE(last->GetPtrRightBorder(0), nullptr);
  EXPECT_EQ(last->GetPtrRightBorder(0)->GetStyle(), 2);
  ASSERT_NE(first->GetPtrRightBorder(0), nullptr);
  EXPECT_EQ(first->GetPtrRightBorder(0)->GetStyle(), 1);  // inner: no line

  // One cell has no line between selected cells.
  TXCellFormatTarget single;
  Attach(single, 1, 3);
  EXPECT_EQ(single.GetBorderStyle(kTXSideInnerVertical, style), kTXValueAbsent);
  EXPECT_EQ(single.GetBorderStyle(kTXSideInnerHorizontal, style), kTXValueAbsent);
}

TEST_F(CellFormatTargetTest, NumericContentAndAttachment) {
  TXCellFormatTarget none;
  TXFirst notACell;
  EXPECT_TRUE(none.AttachSelection({&notACell}, nullptr).Failed());
  TXNumberFormatIndex format;
  TXNumberFormatList* formats = nullptr;
  EXPECT_EQ(none.GetNumberFormat(format, formats), kTXValueAbsent);
  TXString face("kept");
  EXPECT_EQ(none.GetTextFontName(face), kTXValueOne);  // nothing bound: nothing written
  EXPECT_EQ(face, "kept");

  // The body holds the revenue; the header only names the columns.
  TXCellFormatTarget header, body;
  Attach(header, 6);
  Attach(body, 6, 6);
  EXPECT_EQ(header.IsNumericContent(0), 0);
  EXPECT_EQ(body.IsNumericContent(0), 1);
  EXPECT_EQ(body.GetNumberFormat(format, formats), kTXValueOne);
  EXPECT_EQ(formats, sales.report->GetNumberFormatList());
  EXPECT_EQ(body.HasSizePage(), 0);  // no cell standing alone in a section
}

// The cell Format command over the view's selection: OK on an untouched
// sheet changes nothing; a formatting is kept for undo and redo.
TEST_F(CellFormatTargetTest, FormatCommandKeepsTheActionOnlyForUndo) {
  TXSelectionController* selection = sales.controller->GetSelection();
  for (size_t i = 0; i < 3; ++i) selection->Add(cells[i], RECT{});
  int tabs = 0;
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
    // Every page is shown (and so reads the cells) before OK.
    auto& sheet = static_cast<TXFormatSheet&>(d.GetDialog());
    tabs = sheet.GetPageCount();
    for (int i = 0; i < tabs; ++i) EXPECT_TRUE(d.SelectPage(i)) << i;
    d.PressOK();
  });
  EXPECT_EQ(TXFormatSelectedCells(selection), 1);
  EXPECT_GT(tabs, 0);
  EXPECT_EQ(sales.report->IsModified(), 0);
  EXPECT_EQ(sales.report->GetFormatRoot()->GetChangeLevel(), 0);
  EXPECT_EQ(sales.report->GetUserAction(), nullptr);

  const TXRptColor before = Style(cells[0]).GetTextColor();
  const int kept = sales.controller->GetUndoList().GetUndoCount();
  for (size_t i = 0; i < 3; ++i) selection->Add(cells[i], RECT{});
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& d) {
    // What a page does on OK, done by the script: one setter.
    auto& sheet = static_cast<TXFormatSheet&>(d.GetDialog());
    sheet.GetTarget()->SetTextColor(TXRptColor(0xFFFF, 0, 0));
    d.PressOK();
  });
  EXPECT_EQ(TXFormatSelectedCells(selection), 1);
  EXPECT_EQ(sales.report->IsModified(), 1);
  TXUndoList& undo = sales.controller->GetUndoList();
  ASSERT_EQ(undo.GetUndoCount(), kept + 1);
  EXPECT_EQ(undo.GetUndoRecord()->GetDescription(), "Format cells");
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Style(sales.TableCells()[0]).GetTextColor(), before);
  ASSERT_TRUE(undo.Redo());
  EXPECT_EQ(Style(sales.TableCells()[0]).GetTextColor(), TXRptColor(0xFFFF, 0, 0));
  EXPECT_EQ(Style(sales.TableCells()[3]).GetTextColor(), before);

  // Cancel keeps nothing.
  TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_EQ(TXFormatSelectedCells(selection), 2);
  EXPECT_EQ(undo.GetUndoCount(), kept + 1);
}

}  // namespace
