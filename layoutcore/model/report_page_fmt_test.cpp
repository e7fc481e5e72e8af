/*
 * Checks the page format with fixed numbers: where a point falls on the page, how margins,
 * captions and body size depend on each other, and how the stored form is read back. The fixture
 * gives its tests a fresh page with one known setup, so changes in one test do not reach the next.
 * Captions made with new belong to the page once set, and go back to the caller through a removal
 * without the delete flag.
 */
#include "layoutcore/model/report_page_fmt.h"

#include <gtest/gtest.h>

#include "fndkit/stream.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "tx/archive_versions.h"

namespace {

// A page 12000 x 16000, unprintable offsets 300, margins 1000.
class PageFmtTest : public ::testing::Test {
 protected:
  // With these values the printable area runs from 300 to 11700 across and from 300 to 15700 down,
  // and the margins leave a body from 1000 to 11000 across. The hit-test points lie around these
  // edges.
  void SetUp() override {
    TXPageSetupRecord r;
    r.m_nPaperWidth = 12000;
    r.m_nPaperHeight = 16000;
    r.m_nMarginLeft = r.m_nMarginTop = r.m_nMarginRight = r.m_nMarginBottom = 1000;
    r.m_nUnprintableLeft = r.m_nUnprintableTop = r.m_nUnprintableRight = r.m_nUnprintableBottom = 300;
    page.SetPageSetup(r);
  }
  TXReportPageFmt page;
};

TEST_F(PageFmtTest, HitTestTable) {
  struct Case {
    int x, y, whole, withHeader, expected;
  } cases[] = {
      {200, 5000, 0, 0, 0},     // left of the printable area
      {800, 5000, 0, 0, 1},     // margin
      {5000, 5000, 0, 0, 4},    // body
      {5000, 5000, 1, 0, 4},
      {200, 5000, 1, 0, 4},     // whole page: always the body
      {5000, 700, 0, 1, 2},     // py = 400 is inside the 800-high header
      {5000, 1200, 0, 1, 4},
      {11701, 5000, 0, 0, 0},
      {11500, 5000, 0, 0, 1},   // right margin
      {5000, 15500, 0, 1, 1},   // bottom margin, no footer
  };
  // The rows share one page, so their order matters: a header made for one row stays for the
  // following rows that want it, and the next row without one deletes it.
  for (const auto& c : cases) {
    if (c.withHeader && !page.GetPageHeader()) {
      auto* header = new TXPageCapFmt(TXPageCapFmt::kPageHeader);
      header->SetCaptionHeight(800);
      page.SetHeader(header);
    }
    if (!c.withHeader) page.RemoveHeader(1);
    EXPECT_EQ(page.HitTest(c.x, c.y, c.whole), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(page.HitTest(11700, 5000, 0), 1);  // on the printable edge, in the right margin
}

TEST_F(PageFmtTest, GeometryAndCaptions) {
  EXPECT_EQ(page.GetBodyWidth(), 10000);
  EXPECT_EQ(page.GetPrintableHeight(), 14000);
  EXPECT_EQ(page.GetUnprintableOffset(1), 300);
  EXPECT_EQ(page.GetUnprintableOffset(7), 0);
  EXPECT_EQ(page.GetMargin(4), 0);
  page.SetMargin(0, 1200);  // no header: only the margin changes
  EXPECT_EQ(page.GetMargin(0), 1200);
  EXPECT_EQ(page.GetPageHeader(), nullptr);
  page.SetMargin(0, 1000);
  auto* header = new TXPageCapFmt(TXPageCapFmt::kPageHeader);
  header->SetCaptionHeight(1400);
  page.SetHeader(header);
  EXPECT_EQ(page.GetBodyHeight(), 16000 - 1400 - 1000);  // 13600
  page.SetHeader(nullptr);  // null changes nothing
  EXPECT_EQ(page.GetPageHeader(), header);
  page.SetMargin(0, 2000);  // the header follows: margin minus unprintable offset
  EXPECT_EQ(header->GetHeight(), 1700);
  auto* footer = new TXPageCapFmt(TXPageCapFmt::kPageFooter);
  page.SetFooter(footer);
  page.SetMargin(1, 900);
  EXPECT_EQ(footer->GetHeight(), 600);
  std::unique_ptr<TXReportPageFmt> copy(page.Clone());
  EXPECT_EQ(copy->GetPageSetup(), page.GetPageSetup());
  ASSERT_NE(copy->GetPageHeader(), nullptr);
  EXPECT_NE(copy->GetPageHeader(), header);
  EXPECT_EQ(copy->GetPageHeader()->GetHeight(), 1700);
  // Flag 0 makes the caller the owner, so this unique_ptr is what frees the footer.
  std::unique_ptr<TXPageCapFmt> taken(page.RemoveFooter(0));
  EXPECT_EQ(taken.get(), footer);
  EXPECT_EQ(page.GetPageFooter(), nullptr);
}

// Version 1.0 carries ten values after the captions; later versions do not.
TEST_F(PageFmtTest, OldLayoutGate) {
  page.SetHeader(new TXPageCapFmt(TXPageCapFmt::kPageHeader));
  for (double version : {1.0, 1.014}) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
      EXPECT_TRUE(page.SerializeOut(ar).Succeeded());
      if (version <= 1.0)
        for (int i = 0; i < 10; ++i) ar << int32_t{i};
      // The marker shows where reading stopped. For 1.0 a reader that did not skip the ten values
      // would get 0 instead of 77; for 1.014 a reader that skipped would run past the marker.
      ar << int32_t{77};  // what follows in the stream
      ASSERT_TRUE(ar.Flush());
    }
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXReportPageFmt back;
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded()) << version;
    int32_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 77) << version;
    ASSERT_NE(back.GetPageHeader(), nullptr);
    EXPECT_EQ(back.GetPageFooter(), nullptr);
  }
}

// A refused second binding leaves the first in place, and a refused null does not use up the one
// binding: the loose companion still accepts a page afterwards.
TEST(PageCaptionCompanion, IsBoundToItsPageFormatOnce) {
  TXReportPageFmt page, other;
  std::unique_ptr<TXPageCaptionCompanion> companion = page.CreatePageCaption();
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->GetPageFormat(), &page);
  EXPECT_TRUE(companion->SetPageFormat(&other).Failed());
  EXPECT_EQ(companion->GetPageFormat(), &page);
  TXPageCaptionCompanion loose;
  EXPECT_TRUE(loose.SetPageFormat(nullptr).Failed());
  EXPECT_TRUE(loose.SetPageFormat(&other).Succeeded());
}

}  // namespace
