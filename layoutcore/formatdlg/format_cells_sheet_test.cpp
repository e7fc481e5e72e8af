// The cell Format command as the program runs it: the report engine loaded
// by the module loader, the Format sheet with its real pages, worked from an
// answer file; the formatted cells painted on a raster page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/interact/page_image.h"
#include "layoutcore/interact/selection_controller.h"
#include "widgetkit/answer_file.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"

namespace {

// Counts the pixels of the rendered page that are exactly pure red; blended shades at glyph edges
// do not count. A page that cannot be rendered gives -1, which fails both the "equals 0" and the
// "greater than 0" checks of the test.
int RedPixels(_TXReport* report) {
  TXString why;
  std::unique_ptr<TXRasterSurface> page = TXRenderReportPage(report, 1, 96, why);
  if (!page) return -1;
  int red = 0;
  for (int y = 0; y < page->Height(); ++y)
    for (int x = 0; x < page->Width(); ++x)
      if (page->GetPixel(x, y) == RGB(255, 0, 0)) ++red;
  // The picture is written only to check that WritePng succeeds, and is removed at once.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "format_cells_sheet_test.png";
  EXPECT_TRUE(page->WritePng(file.string()));
  std::filesystem::remove(file);
  return red;
}

TEST(FormatCellsThroughTheLoader, AnAnswerFileFormatsThreeCellsAndTheirNeighboursStay) {
  TXWidgetKit::ResetForTests();
  std::vector<std::string> reported;
  TXUserAgent::Get().SetLogSink([&](const TXString& line) { reported.push_back(line.str()); });
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  std::vector<TXCellFmt*> cells = sales.TableCells();
  ASSERT_GE(cells.size(), 4u);
  cells[1]->GetCellStyle()->SetTextFontName("Courier New");  // two fonts: the face reads mixed
  // Confirms the starting point with a target of its own: cells 0 to 2 must disagree on the face,
  // so that the later check proves a mixed value was replaced in all three.
  TXCellFormatTarget probe;
  ASSERT_TRUE(probe.AttachSelection({cells[0], cells[1], cells[2]}, nullptr).Succeeded());
  TXString face;
  EXPECT_EQ(probe.GetTextFontName(face), kTXValueMixed);
  // A copy by value, not a reference: the comparison at the end needs the style as it was before
  // the command.
  const TXCellStyle neighbour = *cells[3]->GetCellStyle();
  EXPECT_EQ(RedPixels(sales.report), 0);

  TXString why;
  // The answers are queued before the command runs, because the sheet is modal. Each line starts
  // with the dialog it is for, so the ColorChooser line can stand after the sheet's OK although
  // click 1130 opens the chooser earlier.
  ASSERT_TRUE(TXQueueAnswers("TXFormatSheet tab Font\n"
                             "TXFormatSheet pick 1023 Times New Roman\n"
                             "TXFormatSheet pick 1025 Bold\n"
                             "TXFormatSheet type 1026 14\n"
                             "TXFormatSheet click 1130\n"
                             "TXFormatSheet tab Borders\n"
                             "TXFormatSheet click 1082\n"
                             "TXFormatSheet tab Shading\n"
                             "TXFormatSheet pick 1021 3\n"
                             "TXFormatSheet OK\n"
                             "ColorChooser pick #ff0000\n",
                             why)
                  .Succeeded())
      << why.str();
  TXSelectionController* selection = sales.controller->GetSelection();
  for (size_t i = 0; i < 3; ++i) selection->Add(cells[i], RECT{});
  EXPECT_EQ(TXFormatSelectedCells(selection), 1);
  EXPECT_EQ(reported, std::vector<std::string>{});  // every scripted action could be done
  EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 0u);

  // The cells are collected afresh so that the checks read the report as it stands after the
  // command.
  cells = sales.TableCells();
  for (size_t i = 0; i < 3; ++i) {
    const TXCellStyle& s = *cells[i]->GetCellStyle();
    SCOPED_TRACE(i);
    EXPECT_EQ(s.GetTextFont(), TXFont("Times New Roman", 14, TXFont::kBold));
    // A colour channel has 16 bits with the byte in the upper half, so the ff of #ff0000 arrives
    // as 0xFF00.
    EXPECT_EQ(s.GetTextColor().GetRed(), 0xFF00);
    EXPECT_EQ(s.GetTextColor().GetGreen(), 0);
    EXPECT_EQ(s.GetPattern(), 3);
    for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom}) {
      const TXBorder* b = s.GetBorderGroup()->GetPtrBorder(side, 0);
      ASSERT_NE(b, nullptr);
      EXPECT_GT(b->GetStyle(), 1);  // a line
    }
  }
  // The outline goes round the three cells as one block: each has a top and a bottom line, but the
  // left line is checked on the first cell and the right line on the last.
  const TXBorder* left = cells[0]->GetCellStyle()->GetBorderGroup()->GetPtrLeftBorder(0);
  const TXBorder* right = cells[2]->GetCellStyle()->GetBorderGroup()->GetPtrRightBorder(0);
  ASSERT_TRUE(left && right);
  EXPECT_GT(left->GetStyle(), 1);
  EXPECT_GT(right->GetStyle(), 1);
  EXPECT_EQ(*cells[3]->GetCellStyle(), neighbour);
  EXPECT_GT(RedPixels(sales.report), 0);  // the red text is painted

  // Undo takes it all back.
  ASSERT_TRUE(sales.controller->GetUndoList().Undo());
  // A single Undo has to be enough, although the sheet changed font, colour, borders and pattern.
  EXPECT_EQ(RedPixels(sales.report), 0);
  TXWidgetKit::ResetForTests();
}

}  // namespace
