// Painting of cells, page bands, placeholders and the picture cache.
#include "layoutcore/render/report_painter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/computed_block.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/picture_cache.h"
#include "raster_fixture.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// Compares the whole text of a recorded call, so a value that was cut or drawn with anything added
// does not count as found.
bool AnyText(const TXRecordingSurface& s, const std::string& text) {
  for (const TXGdiCall& c : s.Calls())
    if (c.text == text) return true;
  return false;
}

// The looser search, for text that is cut: how many letters survive depends on the font, so a test
// looks for one character that must or must not appear.
bool AnyTextContaining(const TXRecordingSurface& s, char ch) {
  for (const TXGdiCall& c : s.Calls())
    if (c.text.find(ch) != std::string::npos) return true;
  return false;
}

// A cell over a dictionary whose values come from `value`.
class DrawCellTest : public ::testing::Test {
 protected:
  // Binds a number and a text variable to one cell and replaces the reader of computed values, so
  // no real data provider is needed. Each test still has to choose the cell's variable before it
  // draws a value.
  void SetUp() override {
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    // The reader captures the fixture and looks at `value` and `text` only when a cell is drawn,
    // so a test may set them at any time before Draw. Any variable other than `revenue` yields the
    // text.
    TXCellFmt::SetValueReaderForTests([this](const TXComputedBlock*, uint32_t v, int32_t, int32_t,
                                             TXTypedValue& out, int32_t) {
      out = v == revenue ? TXTypedValue::FromDouble(value) : TXTypedValue::FromString(text);
      return TXSuccess::Success();
    });
    Set_GblNumberFormatContext(&formats);
    ASSERT_TRUE(cell.Init(&dict).Succeeded());
    cell.SetWidth(5000);
    cell.SetHeight(300);
    view.AttachSurface(&surface);
  }
  // The reader and the number format context are process-wide and point into this fixture; left in
  // place, they would refer to destroyed members when the next test runs.
  void TearDown() override {
    TXCellFmt::ResetForTests();
    Set_GblNumberFormatContext(nullptr);
  }
  // Draws the cell at (0, 0) through a controller in the output mode.
  int Draw(int outputMode) {
    // Drops the calls of the previous drawing, so that a test which draws twice checks the second
    // result alone.
    surface.Clear();
    TXReportController controller;
    controller.SetOutputMode(outputMode);
    int selected = 0;
    std::unique_ptr<TXCellStyle> merged;
    return TXElementView::DrawCell(&cell, &controller, &view, RECT{0, 0, 100000, 100000}, &accessor, POINT{0, 0},
                                   0, 0, &selected, &merged, nullptr, nullptr);
  }

  TXNumberFormatContext formats;
  TXVariableDictionnary dict;
  TXVariable revenue = kTXNoVariable, country = kTXNoVariable;
  double value = 0;
  TXString text;
  TXCellFmt cell;
  TXComputedBlock accessor;
  TXRecordingSurface surface{800, 600, 96};
  CGUIView view;
};

TEST_F(DrawCellTest, NumberTooWideShowsTheMarkOnScreenOnly) {
  ASSERT_TRUE(cell.SetVariable(revenue, false).Succeeded());
  value = 1234567;
  // Measure the shown text, then make the cell 100 twips wider than it:
  // too narrow with the screen margin of 140, wide enough without.
  ASSERT_EQ(Draw(1), 1);
  // The formatted text depends on the number format, so it is taken from the recording instead of
  // being written out here. The last DrawText wins.
  std::string shown;
  for (const TXGdiCall& c : surface.Calls())
    if (c.name == "DrawText") shown = c.text;
  ASSERT_FALSE(shown.empty());
  const TXFont& font = cell.GetCellStyle()->GetTextFont();
  // The width is measured with the font set on the view, so the cell's own font is selected first,
  // with Arial and size 8 standing in for an empty name or a size of zero or less.
  view.SetFont(font.GetName().IsEmpty() ? "Arial" : font.GetName().str(), font.GetSize() > 0 ? font.GetSize() : 8,
               font.IsBold(), font.IsItalic());
  cell.SetWidth(view.GetTextWidth(shown) + 100);
  cell.SetHeight(300);
  // With the margin the text needs 140 twips more than its width and gets 100, so it is 40 short
  // and the mark replaces it. Output mode 1 then draws the same cell in full.
  ASSERT_EQ(Draw(0), 1);
  EXPECT_TRUE(AnyText(surface, kTXOverflowMark));
  ASSERT_EQ(Draw(1), 1);
  EXPECT_TRUE(AnyText(surface, shown));
  EXPECT_FALSE(AnyTextContaining(surface, '#'));
}

TEST_F(DrawCellTest, TextTooWideIsCutNotMarked) {
  ASSERT_TRUE(cell.SetVariable(country, false).Succeeded());
  text = "A country with a very long name indeed";
  // 200 twips are about 13 pixels at 96 dpi, room for little more than the first letter, which is
  // why the test looks for 'A' alone.
  cell.SetWidth(200);
  cell.SetHeight(300);
  ASSERT_EQ(Draw(0), 1);
  EXPECT_TRUE(AnyTextContaining(surface, 'A'));
  EXPECT_FALSE(AnyTextContaining(surface, '#'));
}

TEST_F(DrawCellTest, OutsideTheClipDrawsNothing) {
  cell.SetWidth(200);
  cell.SetHeight(300);
  // Starts at a value DrawCell would not leave by chance: the 0 expected below proves that the
  // output is written even when the cell is skipped.
  int selected = 7;
  std::unique_ptr<TXCellStyle> merged;
  surface.Clear();
  // The cell covers (0, 0)-(200, 300) and the clip begins at (500, 500), so they do not meet. On
  // this path neither a controller nor an accessor is needed.
  EXPECT_EQ(TXElementView::DrawCell(&cell, nullptr, &view, RECT{500, 500, 900, 900}, nullptr, POINT{0, 0}, 0, 0,
                                    &selected, &merged, nullptr, nullptr),
            0);
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(surface.Calls().empty());
}

class PaintRasterTest : public TXRasterFixture {
 protected:
  void SetUp() override {
    TXRasterFixture::SetUp();
    // At 144 dpi a pixel is 10 twips, so the surface holds 2000 x 2000 twips and pixel positions
    // in the tests are twips divided by 10.
    raster = std::make_unique<TXRasterSurface>(200, 200, 144);
    view = std::make_unique<CGUIView>();
    view->AttachSurface(raster.get());
  }
  void TearDown() override {
    // The view goes first, while the surface attached to it still exists.
    view.reset();
    TXRasterFixture::TearDown();
  }
  std::unique_ptr<TXRasterSurface> raster;
  std::unique_ptr<CGUIView> view;
};

TEST_F(PaintRasterTest, PictureCellWithoutItsFileShowsADiagonal) {
  TXVariableDictionnary dict;
  TXCellFmt cell;
  ASSERT_TRUE(cell.Init(&dict).Succeeded());
  cell.GetValueCreator()->SetType(TXValueCreator::kPicture);
  cell.GetValueCreator()->SetPictureFile("/nonexistent/logo.bmp");
  cell.SetWidth(1000);
  cell.SetHeight(1000);
  int selected = 0;
  ASSERT_EQ(TXElementView::DrawCell(&cell, nullptr, view.get(), RECT{0, 0, 2000, 2000}, nullptr, POINT{0, 0}, 0, 0,
                                    &selected, nullptr, nullptr, nullptr),
            1);
  // 144 dpi: (0, 0)-(100, 100) pixels, on the diagonal and not beside it.
  EXPECT_NE(raster->GetPixel(50, 50), RGB(255, 255, 255));
  EXPECT_NE(raster->GetPixel(20, 20), RGB(255, 255, 255));
  // (20, 80) lies on the other diagonal of the 100 x 100 square, so a cross in place of the single
  // falling line would fail here.
  EXPECT_EQ(raster->GetPixel(20, 80), RGB(255, 255, 255));
}

TEST_F(PaintRasterTest, PlaceholderTableShowsFrameAndText) {
  TXTextPool::ResetForTests();
  TXRecordingSurface rec(400, 400, 96);
  CGUIView rv;
  rv.AttachSurface(&rec);
  TXWOBTableLayout layout;
  layout.SetPlaceholder(true);
  layout.SetWidth(2000);
  layout.SetHeight(1000);
  ASSERT_TRUE(layout.DrawContent(&rv, RECT{0, 0, 3000, 3000}).Succeeded());
  // The expected text comes from the same pool the layout draws from, so the test does not depend
  // on its wording.
  EXPECT_TRUE(AnyText(rec, TXTextPool::Get(kTXTextTablePlaceholder).str()));
  for (const TXGdiCall& c : rec.Calls()) EXPECT_NE(c.name, "FillRect") << "no cell is filled";
}

// Items that log their drawing, on one page of a free-form view.
class TagItem : public TXViewItem {
 public:
  // The log belongs to the test and is shared by its items, so the order of the entries is the
  // order in which Draw was called.
  TagItem(uint32_t tag, std::vector<uint32_t>* log) : m_tag(tag), m_log(log) {}
  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
  uint32_t GetModelTag() const override { return m_tag; }
  TXSuccess Draw(CGUIView*, const RECT&) override {
    m_log->push_back(m_tag);
    return TXSuccess::Success();
  }

 private:
  uint32_t m_tag;
  std::vector<uint32_t>* m_log;
};

TEST(DrawLayerTest, ItemsInLayerOrderBelowOneThousand) {
  TXFFTableLayoutBase view;
  TXPagePos row, column;
  row.SetFirstValue(1000);
  column.SetFirstValue(1000);
  std::vector<uint32_t> log;
  TXCellStyle model;
  // The page map is fetched from the view after its outlines are built. The same row and column
  // positions then serve to add the page, to find it and to draw its layer.
  ASSERT_TRUE(view.BuildOutlines(&model, nullptr).Succeeded());
  TXReportPageMap* pages = view.GetOutlineHelper();
  ASSERT_NE(pages, nullptr);
  ASSERT_TRUE(pages->AddPage(&row, &column).Succeeded());
  TXReportPage* page = pages->FindPage(&row, &column);
  // Added out of order and with one tag right at the limit. The log 0, 2, 5 shows that the drawing
  // order follows the tags, not the order of adding, and that 1000 itself is already left out.
  for (uint32_t tag : {0u, 5u, 1000u, 2u}) ASSERT_TRUE(page->AddItem(new TagItem(tag, &log)).Succeeded());
  TXRecordingSurface rec(100, 100, 96);
  CGUIView rv;
  rv.AttachSurface(&rec);
  ASSERT_TRUE(TXElementView::DrawLayer(&view, &rv, RECT{0, 0, 500, 500}, &row, &column, 0, 0).Succeeded());
  EXPECT_EQ(log, (std::vector<uint32_t>{0, 2, 5}));
  // A band that misses the clip draws nothing and succeeds.
  log.clear();
  ASSERT_TRUE(TXElementView::DrawLayer(&view, &rv, RECT{50000, 0, 60000, 500}, &row, &column, 0, 0).Succeeded());
  EXPECT_TRUE(log.empty());
}

// ---- The picture cache.

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    folder = std::filesystem::temp_directory_path() / ("txpictures" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // A grey size x size picture as a 24-bit BMP.
  std::string Write(const std::string& name, int size) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 4 needs exactly 12.
    const int row = (size * 3 + 3) / 4 * 4;
    // 54 bytes are the file header of 14 and the info header of 40. For size 4 that makes 48 bytes
    // of pixels and 102 in total.
    const uint32_t pixels = static_cast<uint32_t>(row * size), total = 54 + pixels;
    // 0x80 in each byte makes the pixels mid-grey. The header bytes start with the same filler, so
    // each field below has to be written, zeros included.
    std::vector<uint8_t> bytes(total, 0x80);
    // Writes the lowest n bytes of v, least significant first, as the BMP format requires.
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, total, 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(size), 4);
    put(22, static_cast<uint32_t>(size), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, pixels, 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    const std::string path = (folder / name).string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(PictureCacheTest, SixthPictureEvictsTheFirst) {
  TXPictureCache cache(5, 0);
  cache.SetFolder(folder.string());
  for (int i = 0; i < 6; ++i) Write("p" + std::to_string(i) + ".bmp", 4 + i);
  // Each picture is asked for once, so the order of loading and the order of use agree, and p0 is
  // the oldest by either measure when p5 needs room.
  for (int i = 0; i < 5; ++i) ASSERT_NE(cache.GetPicture("p" + std::to_string(i) + ".bmp"), nullptr);
  EXPECT_EQ(cache.GetCount(), 5);
  ASSERT_NE(cache.GetPicture("p5.bmp"), nullptr);
  EXPECT_EQ(cache.GetCount(), 5);
  EXPECT_FALSE(cache.Holds("p0.bmp"));
  EXPECT_TRUE(cache.Holds("p1.bmp"));
  EXPECT_TRUE(cache.Holds("p5.bmp"));
}

TEST_F(PictureCacheTest, ReloadsAChangedFileAndReadsRelativeNamesFromTheFolder) {
  TXPictureCache cache(5, 0);
  const std::string path = Write("logo.bmp", 8);
  EXPECT_EQ(cache.GetPicture("logo.bmp"), nullptr);  // not in the working folder
  cache.SetFolder(folder.string());
  TXImage* first = cache.GetPicture("logo.bmp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.GetPicture("logo.bmp"), first);  // cached
  // A time far in the past differs from that of the fresh file even where file times are coarse,
  // so the test need not wait for the clock.
  struct utimbuf times {100000, 100000};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  // Not compared with `first`: a reloaded picture may land at the same address, and `first` should
  // not be used after the reload. The count of 1 shows that the entry was replaced, not added.
  TXImage* second = cache.GetPicture("logo.bmp");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(cache.GetCount(), 1);
  std::filesystem::remove(path);
  // A cached picture is not served once its file is gone, and its entry is dropped as well, which
  // brings the count to 0.
  EXPECT_EQ(cache.GetPicture("logo.bmp"), nullptr);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.GetPicture("missing.bmp"), nullptr);
}

}  // namespace
