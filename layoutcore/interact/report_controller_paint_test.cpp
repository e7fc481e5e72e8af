// The controller's painting: pages printed on the raster, the desk around
// the pages of a view, a missing page, and the grid's spacing.
#include <gtest/gtest.h>

#include <memory>

#include "layoutcore/render/sample_report_testing.h"
#include "calcweave/variable_dictionary_registry.h"
#include "fndkit/process_registry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/page_image.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "raster_fixture.h"
#include "utilkit/utilkit.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/widgetkit.h"

namespace {

// A free-form report over the sample data: a title and one line per
// country row, 3000 x 300 each, on pages of 4000 x 2000 without margins.
class PagePaintTest : public TXSampleReportFixture {
 protected:
  PagePaintTest() : TXSampleReportFixture(930000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    UsePage(4000, 2000);
    title = Cell(vars[4], 3000, 400);
    ASSERT_NE(BuildTitleAndLines(title, Cell(vars[1], 3000, 300)), nullptr);
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&window).Succeeded());
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    ASSERT_EQ(controller->GetPageCount(), 3);  // 400 + 12 x 300 over pages of 2000
  }
  // Rows of the raster holding ink between x0 and x1.
  static int InkRows(const TXRasterSurface& s, int x0, int x1) {
    int rows = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = x0; x < x1; ++x)
        if (s.GetPixel(x, y) != RGB(255, 255, 255)) {
          ++rows;
          break;
        }
    return rows;
  }

  TXReportController* controller = nullptr;
  TXCellFmt* title = nullptr;
};

TEST_F(PagePaintTest, PrintedPagesShowTheirSliceOfTheBody) {
  // 96 dpi: a page of 4000 x 2000 twips is 267 x 134 pixels.
  for (int number : {1, 2, 3}) {
    TXRasterSurface paper(267, 134, 96);
    CGUIView view;
    view.AttachSurface(&paper);
    ASSERT_TRUE(controller->PrintPage(&view, number).Succeeded()) << number;
    EXPECT_EQ(controller->GetCurrentPage(), number);
    EXPECT_FALSE(controller->IsPainting());
    // Text inside the 3000-twip column (200 px), none right of it.
    EXPECT_GT(InkRows(paper, 0, 200), 3) << number;
    EXPECT_EQ(InkRows(paper, 205, 267), 0) << number;
  }
}

TEST_F(PagePaintTest, AMissingPageFailsAndPaintsNothing) {
  TXRasterSurface paper(100, 100, 96);
  CGUIView view;
  view.AttachSurface(&paper);
  for (int number : {0, 4, -1}) EXPECT_FALSE(controller->PrintPage(&view, number).Succeeded()) << number;
  EXPECT_GT(TXInkBounds(paper).left, TXInkBounds(paper).right);
}

TEST_F(PagePaintTest, TheViewShowsPagesOnTheDesk) {
  // The first page at (200, 200) with its shadow; the gap is desk grey.
  TXRasterSurface screen(300, 400, 96);
  CGUIView view;
  view.AttachSurface(&screen);
  ASSERT_TRUE(controller->Draw(&view, RECT{0, 0, 4500, 6000}).Succeeded());
  EXPECT_EQ(screen.GetPixel(5, 5), RGB(0xC0, 0xC0, 0xC0));          // desk
  EXPECT_EQ(screen.GetPixel(250, 60), RGB(255, 255, 255));          // inside page 1, right of the text
  EXPECT_EQ(screen.GetPixel(267 + 14, 100), RGB(0, 0, 0));           // the shadow right of page 1
  EXPECT_EQ(screen.GetPixel(100, 134 + 13 + 7), RGB(0xC0, 0xC0, 0xC0));  // between pages 1 and 2
}

// The page-background object: a green picture of 1000 x 500 twips over
// the printable area right of a 1440-twip left margin, centred once or
// tiled from the body's corner; without an extent it is not drawn (and the
// tiling ends).
TEST_F(PagePaintTest, ThePageBackgroundIsCentredOrTiledOverThePrintableArea) {
  TXRasterSurface green(2, 2);
  green.Clear(RGB(20, 160, 60));
  std::vector<uint8_t> png;
  ASSERT_TRUE(TXEncodePng(green.Pixels(), png));
  TXReportPageFmt* page = report.GetFormatRoot()->GetPageFormat();
  page->SetMargin(TXReportPageFmt::kLeft, 1440);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  struct Case {
    int centred;
    SIZE himetric;
    std::vector<POINT> green, white;  // pixels at 96 dpi: 15 twips each
  };
  const SIZE picture{1764, 882};  // 1000 x 500 twips
  const Case cases[] = {
      // Centred in 2560 x 2000: x 780-1780, y 750-1250 right of the margin.
      {1, picture, {{(1440 + 1700) / 15, 1200 / 15}}, {{(1440 + 2100) / 15, 1900 / 15}, {(1440 + 700) / 15, 600 / 15}}},
      // Tiled: the third column of tiles is cut at the body's right edge.
      {0, picture, {{(1440 + 2100) / 15, 1900 / 15}, {(1440 + 1700) / 15, 1200 / 15}}, {{50, 1900 / 15}}},
      {0, SIZE{0, 882}, {}, {{(1440 + 2100) / 15, 1900 / 15}, {(1440 + 1700) / 15, 1200 / 15}}},
  };
  for (const Case& c : cases) {
    auto* object = new CTXOleClientItem(nullptr, &report);
    object->SetNativeData(png);
    object->SetExtent(c.himetric);
    report.GetFormatRoot()->SetOleItem(object);
    report.GetFormatRoot()->SetBackgroundCentred(c.centred);
    TXRasterSurface paper(267, 134, 96);
    CGUIView view;
    view.AttachSurface(&paper);
    ASSERT_TRUE(controller->PrintPage(&view, 1).Succeeded());
    for (POINT p : c.green) EXPECT_EQ(paper.GetPixel(p.x, p.y), RGB(20, 160, 60)) << c.centred << " " << p.x;
    for (POINT p : c.white) EXPECT_EQ(paper.GetPixel(p.x, p.y), RGB(255, 255, 255)) << c.centred << " " << p.x;
  }
  report.GetFormatRoot()->ReleaseOleItem();
}

// Structure display marks each page's body with its margin lines and the
// captions' design labels on them: "Page header" hangs on the body's top
// line, "Page footer" on its bottom line, 205 twips right of the body's left
// edge; the data display shows neither. Ink is looked for in the header
// and footer areas next to the lines, which hold no items.
TEST_F(PagePaintTest, StructureDisplayLabelsThePageCaptionsOnTheBodysMarginLines) {
  ASSERT_TRUE(report.EnsurePageCaptions().Succeeded());
  TXReportPageFmt* page = report.GetFormatRoot()->GetPageFormat();
  page->GetPageHeader()->SetCaptionHeight(400);
  page->GetPageFooter()->SetCaptionHeight(300);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    controller->SetDisplayMode(mode);
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    TXRasterSurface screen(300, 400, 96);
    CGUIView view;
    view.AttachSurface(&screen);
    ASSERT_TRUE(controller->Draw(&view, RECT{0, 0, 4500, 6000}).Succeeded());
    RECT body{0, 0, 0, 0};
    POINT gap{0, 0};
    ASSERT_TRUE(controller->GetPageGrid()->GetBodyRect(0, 0, &body));
    controller->GetPageGrid()->GetGapOffset(0, 0, &gap);
    const int x0 = (body.left + gap.x + 205) / 15, top = (body.top + gap.y) / 15, bottom = (body.bottom + gap.y) / 15;
    const auto inked = [&](int y0, int y1) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x < x0 + 40; ++x)
          if (screen.GetPixel(x, y) != RGB(255, 255, 255)) return true;
      return false;
    };
    EXPECT_EQ(inked(top - 4, top - 2), mode == 2) << "the header's label above the body's top line";
    EXPECT_EQ(inked(bottom + 2, bottom + 4), mode == 2) << "the footer's label below its bottom line";
  }
}

TEST(PageImageNameTest, OtherCharactersBecomeUnderscores) {
  EXPECT_EQ(TXPageImageName("By region", 1), "By_region-page1.png");
  EXPECT_EQ(TXPageImageName("Q1/2024: a-b_c", 2), "Q1_2024__a-b_c-page2.png");
}

}  // namespace
