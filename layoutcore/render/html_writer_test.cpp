// The HTML writer: golden bytes per option set, a reader of the output that
// checks the element structure and finds the text export's cells, hostile
// data, and the GIF pictures of picture cells.
#include "layoutcore/render/html_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gif_testing.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/render/element_view_testing.h"
#include "layoutcore/render/picture_window.h"
#include "layoutcore/render/report_writer_testing.h"
#include "layoutcore/render/text_writer.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/bitmap_file.h"
#include "export_readers.h"

namespace {

using export_testing::HtmlRead;
using export_testing::ReadHtml;

// Each call makes a writer of its own, so votes and picture numbers start afresh and one fixture
// can be exported again after a change. The text is copied because the writer ends with the
// function.
std::string HtmlOf(TXWriterFixture& f, const TXHtmlOptions& options, int refresh = 0) {
  TXHtmlWriter writer(::testing::TempDir(), options, 1, refresh);
  writer.Write(&f.controller, &f.root);
  return std::string(writer.GetText());
}

// The head without a refresh header. That header goes between the GENERATOR line and </HEAD>, so a
// test that asks for refresh has to spell its head out instead of using this constant.
const std::string kPlainHead =
    "<HTML>\n<HEAD>\n<TITLE></TITLE>\n<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n</HEAD>\n";
// Opens the outer table whose rows are the pages; the first tag of kEnd closes it again.
const std::string kOuter = "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=\"100%\">\n";
const std::string kEnd = "</TABLE>\n</BODY>\n</HTML>\n";
// Opens a page: its row in the outer table and the page's own inner table. The test adds the
// matching ends itself, since they carry widths that depend on the page's content.
const std::string kPageStart = "<TR><TD>\n<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>\n";

// A table of one line: "A" (1000, bold red) and "é" (1500).
struct SmallTable : TXTestTable {
  // "A" gets the style that shows up as B and COLOR, while the second cell keeps the default
  // black. Its two bytes C3 A9 are code point 233, so it must come out as "&#233;".
  SmallTable() {
    TXReportZoneAltFmt* alt = Alt(rows[0]->GetHeaderBand());
    TXCellFmt* a = Put(alt, TXTestTextCell("A", 1000), 0);
    a->GetCellStyle()->SetTextFontBold(true);
    a->GetCellStyle()->SetTextColor(TXRptColor(0xFFFF, 0, 0));
    Put(alt, TXTestTextCell("\xC3\xA9", 1500), 0);
  }
};

TEST(HtmlWriterTest, GoldenBytesPerOptionSet) {
  TXWriterFixture f;
  SmallTable table;
  f.AddTable(f.Page(0), table);
  // The piece is as wide as the block's cells (66 + 100).
  const std::string pageEnd = "<TR><TD WIDTH=166></TD><TD WIDTH=5></TD></TR></TABLE>\n</TD></TR>\n";
  // The column widths follow the content rows as a row of empty cells. Twips are divided by 15 and
  // the fraction is dropped: 1000 / 15 gives 66 and 1500 / 15 gives 100.
  const std::string widths = "<TR><TD WIDTH=66></TD><TD WIDTH=100></TD></TR></TABLE>\n";
  // With all options at 0 the bold red "A" is written as bare text: no B, no FONT and no BGCOLOR.
  // BORDERCOLOR is written all the same.
  EXPECT_EQ(HtmlOf(f, {}), kPlainHead + "<BODY LEFTMARGIN=0 TOPMARGIN=0>\n" + kOuter + kPageStart +
                               "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 BORDERCOLOR=black WIDTH=166>\n"
                               "<TR>\n<TD>\nA</TD>\n<TD>\n&#233;</TD>\n</TR>\n" +
                               widths + pageEnd + kEnd);
  // The grid option stays 0, so the page ends and width row of the first case still apply. Black
  // wins the vote and becomes TEXT=#000000; so "A" carries a COLOR of its own and the black cell
  // has none.
  const TXHtmlOptions all{.pictures = 1, .border = 1, .colors = 1, .fontColor = 1, .fontAttributes = 1};
  // Votes: red and black once each; the last registered wins the tie.
  EXPECT_EQ(HtmlOf(f, all, 30),
            "<HTML>\n<HEAD>\n<TITLE></TITLE>\n<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n"
            "<META HTTP-EQUIV=\"REFRESH\" CONTENT=30>\n</HEAD>\n"
            "<BODY BGCOLOR=white TEXT=#000000 LEFTMARGIN=0 TOPMARGIN=0>\n" +
                kOuter + kPageStart +
                "<TABLE BGCOLOR=#ffffff BORDER=1 CELLPADDING=0 CELLSPACING=0 BORDERCOLOR=black WIDTH=166>\n"
                "<TR>\n<TD>\n<B><FONT SIZE=3 COLOR=#ff0000 FACE=\"Arial\">A</B></TD>\n"
                "<TD>\n<FONT SIZE=3 FACE=\"Arial\">&#233;</TD>\n</TR>\n" +
                widths + pageEnd + kEnd);
}

TEST(HtmlWriterTest, SizesVotesAndOwnHtml) {
  // The pairs 12 and 13, 17 and 18, and 30 and 31 lie on both sides of a step, so moving one of
  // these limits by a single point fails here.
  struct Size {
    int points, number;
  } sizes[] = {{6, 1}, {8, 2}, {10, 3}, {12, 3}, {13, 4}, {17, 4}, {18, 5}, {22, 5}, {30, 6}, {31, 7}};
  for (Size s : sizes) EXPECT_EQ(TXHtmlWriter::SizeNumber(s.points), s.number) << s.points;
  // The third case mixes lengths: C3 A9 is 233, the four bytes F0 9F 98 80 are 128512, and FF
  // starts no character and becomes 65533. The last three cases show that the markers match in
  // either letter case, need something between them (8 + 6 = 14 bytes is too short), and count for
  // nothing when `own` is false.
  struct Escape {
    std::string text;
    bool own;
    std::string out;
  } escapes[] = {
      {"", false, "&nbsp;"},
      {"a<b>&\"c\"", false, "a&lt;b&gt;&amp;&quot;c&quot;"},
      {"\xC3\xA9\xF0\x9F\x98\x80\xFF", false, "&#233;&#128512;&#65533;"},
      {"<!begin><!end>", true, "&lt;!begin&gt;&lt;!end&gt;"},  // 14 bytes: escaped
      {"<!BEGIN><b><!End>", true, "<!BEGIN><b><!End>"},
      {"<!begin><b><!end>", false, "&lt;!begin&gt;&lt;b&gt;&lt;!end&gt;"},
  };
  for (const Escape& e : escapes) {
    // A new string per case keeps the results apart, whether EscapeText appends to its output or
    // replaces it.
    std::string out;
    TXHtmlWriter::EscapeText(e.text, e.own, out);
    EXPECT_EQ(out, e.out) << e.text;
  }
  // Channels have 16 bits and the low byte is dropped, not rounded: 0xABCD gives ab, 0x0100 gives
  // 01 and 0xFFFF gives ff.
  EXPECT_EQ(TXHtmlWriter::ColorText(TXRptColor(0xABCD, 0x0100, 0xFFFF)), "#ab01ff");

  // A body cell's colour counts 10, a header cell's 1.
  TXWriterFixture f;
  // rows[0] is the header row and rows[1] the body row. Two blue cells go into the first and one
  // red cell into the second, so the outcome rests on how the weights add up.
  TXTestTable table(TXBlockFmt::kTable, 1);
  TXCellFmt* head = TXTestTable::Put(table.Alt(table.rows[0]->GetHeaderBand()), TXTestTextCell("h"), 0);
  head->GetCellStyle()->SetTextColor(TXRptColor(0, 0, 0xFF00));
  TXTestTable::Put(table.Alt(table.rows[0]->GetHeaderBand()), TXTestTextCell("h2"), 0)
      ->GetCellStyle()
      ->SetTextColor(TXRptColor(0, 0, 0xFF00));
  TXCellFmt* body = TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("b"), 0);
  body->GetCellStyle()->SetTextColor(TXRptColor(0xFF00, 0, 0));
  f.AddTable(f.Page(0), table);
  // blue: 1 + 1 (header cells); red: 1 (first met) ... then? only one body cell: red 1.
  EXPECT_NE(HtmlOf(f, {.colors = 1}).find("TEXT=#0000ff"), std::string::npos);
  // The cell goes into the table that the page already holds, and the next export picks it up.
  // Red's second vote adds the full body weight, so it now leads by 11 to 2.
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("b2"), 0)
      ->GetCellStyle()
      ->SetTextColor(TXRptColor(0xFF00, 0, 0));
  EXPECT_NE(HtmlOf(f, {.colors = 1}).find("TEXT=#ff0000"), std::string::npos);  // 1 + 10
  // Without the colours option: no BGCOLOR and no TEXT.
  const std::string plain = HtmlOf(f, {.border = 1, .fontAttributes = 1});
  // The search is for BGCOLOR and not just COLOR, because BORDERCOLOR is written whether or not
  // colours are on.
  EXPECT_EQ(plain.find("BGCOLOR"), std::string::npos);
  EXPECT_EQ(plain.find("TEXT="), std::string::npos);
}

TEST(HtmlWriterTest, TableColoursAndFaceNames) {
  const TXHtmlOptions colours{.colors = 1, .fontAttributes = 1};
  // A table without cells has nothing to vote: black.
  {
    // This case has a fixture and a scope of its own, so that its empty table does not end up in
    // the export checked further down.
    TXWriterFixture f;
    TXTestTable table;
    f.AddTable(f.Page(0), table);
    EXPECT_NE(HtmlOf(f, colours).find("<TABLE BGCOLOR=#000000 BORDER=0"), std::string::npos);
  }
  // A white cell in a white table gets no BGCOLOR; a white free cell does.
  // A font name is escaped inside its attribute.
  TXWriterFixture f;
  SmallTable table;
  f.AddTable(f.Page(0), table);
  TXCellFmt* free = TXTestTextCell("free");
  // The quote and the angle bracket would end the FACE attribute and the FONT tag if they were
  // copied as they are, and the rest of the name would become an IMG element.
  free->GetCellStyle()->SetTextFontName("A\"><img src=x onerror=f()>");
  f.AddFreeCell(f.Page(1), free, 0, 0);
  // The fontColor option is off, so the red of "A" must not appear in its FONT element although
  // background colours are on.
  const std::string html = HtmlOf(f, colours);
  EXPECT_NE(html.find("<TABLE BGCOLOR=#ffffff BORDER=0"), std::string::npos) << html;
  EXPECT_NE(html.find("<TD>\n<B><FONT SIZE=3 FACE=\"Arial\">A</B></TD>"), std::string::npos) << html;
  EXPECT_NE(html.find("<TD BGCOLOR=#ffffff>\n<FONT SIZE=3 FACE=\"A&quot;&gt;&lt;img src=x onerror=f()&gt;\">free</TD>"),
            std::string::npos)
      << html;
}

// Runs the same fixture through the text writer, so the HTML is compared with a second export of
// the same report and not with rows typed in by hand.
std::vector<std::vector<std::string>> TextRows(TXWriterFixture& f) {
  TXTextWriter text;
  text.Write(&f.controller, &f.root);
  return TXTextRows(text.GetText());
}

TEST(HtmlWriterTest, AReaderFindsTheTextExportAndHostileTextsMakeNoElements) {
  TXWriterFixture f;
  TXTestTable table(TXBlockFmt::kTable, 1);
  TXSectionCapFmt* header = table.rows[0]->GetHeaderBand();
  TXTestTable::Put(table.Alt(header), TXTestTextCell("<script>alert(1)</script>"), 0);
  TXTestTable::Put(table.Alt(header), TXTestTextCell("\"><img src=x onerror=f()>"), 0);
  // This text already looks like an entity. Its ampersand has to be escaped again, or a reader
  // would get "&" back where the text export has "&amp;".
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("&amp;"), 0);
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("caf\xC3\xA9"), 0);
  // B, I, U and STRIKE close over the FONT opened after them.
  TXCellStyle* total = TXTestTable::Put(table.Alt(table.rows[0]->GetFooterBand()), TXTestTextCell("total"), 0)
                           ->GetCellStyle();
  // Several flags on one cell check the nesting: the golden bytes show "<B><FONT ...>A</B>" with
  // no end tag for FONT, and the reader must still find the output well formed.
  total->SetTextFontBold(true);
  total->SetTextFontItalic(true);
  total->SetTextFontStrikeOut(true);
  f.AddFreeCell(f.Page(0), TXTestTextCell("Title"), 0, 0);
  f.AddTable(f.Page(1), table);
  const std::vector<std::vector<std::string>> expected = TextRows(f);
  // One row for the free cell and one each for the table's header, body and footer. The check also
  // keeps the comparisons below from passing on two empty results.
  ASSERT_EQ(expected.size(), 4u);
  // The grid layout is in the last set because it wraps items in more tables and adds empty cells,
  // yet the reader must find the same rows.
  for (const TXHtmlOptions& options :
       {TXHtmlOptions{}, TXHtmlOptions{.border = 1, .colors = 1, .fontColor = 1, .fontAttributes = 1},
        TXHtmlOptions{.colors = 1, .fontAttributes = 1, .grid = 1}}) {
    const std::string html = HtmlOf(f, options);
    const HtmlRead read = ReadHtml(html);
    EXPECT_TRUE(read.wellFormed) << html;
    EXPECT_EQ(read.rows, expected) << html;
    // IMG is left out on purpose: no option set here turns pictures on, so an IMG or SCRIPT
    // element could come from nothing but a cell's text.
    const std::set<std::string> allowed = {"HTML", "HEAD", "TITLE", "META", "BODY", "TABLE", "TR",
                                           "TD",   "B",    "I",     "U",    "STRIKE", "FONT"};
    for (const std::string& e : read.elements) EXPECT_TRUE(allowed.count(e)) << e;
    EXPECT_FALSE(read.attributes.count("onerror"));
    EXPECT_FALSE(read.attributes.count("src"));
    // Looks at the raw output, because the row comparison sees no more than what the reader makes
    // of it.
    EXPECT_NE(html.find("caf&#233;"), std::string::npos);
  }
}

TEST(HtmlWriterTest, GridSpansLeaveItemsRightOfASpanVisible) {
  TXWriterFixture f;
  TXReportPage* page = f.Page(0);
  // The cells give the column boundaries 0, 1000 and 2000 and the row boundaries 0, 200 and 400.
  // "tall" reaches from 0 to 400 across the boundary at 200, hence ROWSPAN=2; "right" starts in
  // the second row.
  f.AddFreeCell(page, TXTestTextCell("tall", 1000, 400), 0, 0);
  f.AddFreeCell(page, TXTestTextCell("right", 1000, 200), 1000, 200);
  const std::string html = HtmlOf(f, {.grid = 1});
  const size_t tall = html.find("<TD ROWSPAN=2 VALIGN=TOP><TABLE BORDER=0 WIDTH=66><TR>\n<TD>\ntall</TD>\n");
  EXPECT_NE(tall, std::string::npos) << html;
  // The first position of this row is covered by "tall" and must write no TD at all. An empty TD
  // there would push "right" one column too far.
  EXPECT_NE(html.find("<TR><TD VALIGN=TOP><TABLE BORDER=0 WIDTH=66><TR>\n<TD>\nright</TD>\n"), std::string::npos)
      << html;
  // The last boundary's row holds no item.
  EXPECT_NE(html.find("<TR><TD></TD><TD></TD><TD></TD><TD> &nbsp; </TD></TR>"), std::string::npos);
}

class HtmlPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXGdiResetForTests();
    formats.BuildBuiltinFormats();
    // The global context will point at a member of this fixture, so the earlier one is kept and
    // TearDown must put it back before the fixture goes away.
    previous = Get_GblNumberFormatContext();
    Set_GblNumberFormatContext(&formats);
    // The process number in the name keeps test processes that run side by side out of each
    // other's directory; the removal that follows clears what an earlier run may have left.
    dir = std::filesystem::temp_directory_path() / ("html_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A 2 x 2 picture: red, green over blue, white.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
    // A negative height makes the bitmap top-down, so px[0] is the top-left pixel. With a positive
    // height the rows would be swapped and blue would come first.
    bi.bmiHeader.biHeight = -2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0xFF0000;
    px[1] = 0x00FF00;
    px[2] = 0x0000FF;
    px[3] = 0xFFFFFF;
    // The file bytes are made before the bitmap is deleted, since `bits` belongs to the bitmap and
    // ends with it.
    const std::vector<uint8_t> bmp = TXWriteBmp(b);
    (void)DeleteObject(b);
    picture = (dir / "logo.bmp").string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test reads it.
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                    static_cast<std::streamsize>(bmp.size()));
  }
  void TearDown() override {
    Set_GblNumberFormatContext(previous);
    std::filesystem::remove_all(dir);
    TXGdiResetForTests();
  }
  // The cell's text is the path of the picture file, not its content, so the file must still exist
  // when the cell is rendered. The caller owns the returned cell.
  TXCellFmt* PictureCell(int width, int height) {
    TXCellFmt* cell = TXTestTextCell(picture, width, height);
    cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(23, true));
    return cell;
  }
  // A GIF's pixels as 0xRRGGBB, top row first, and its size; none when it
  // does not decode.
  std::vector<uint32_t> GifPixels(const std::string& file, int* width, int* height) const {
    std::ifstream in(dir / file, std::ios::binary);
    const gif_testing::Decoded gif = gif_testing::Decode(std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}});
    *width = gif.width;
    *height = gif.height;
    std::vector<uint32_t> pixels;
    // A failed decode leaves the list empty, which is why callers check for that before comparing.
    // The indices are bytes, so exact comparison works for renderings of up to 256 colours.
    if (gif.ok)
      for (uint8_t index : gif.indices) pixels.push_back(gif.palette[index]);
    return pixels;
  }
  // What a picture window renders of (0, 0, w, h) twips into a pixels
  // rectangle of that size, as the writer asks it; none without an image.
  static std::vector<uint32_t> WindowPixels(TXPictureWindow& window, int w, int h, RECT pixelsRect) {
    // Neither side of the twips rectangle goes below 150. A cell 60 high is rendered as 150, which
    // makes 10 pixels at 15 twips each; callers must pass a pixel rectangle that matches.
    std::unique_ptr<TXImage> image(
        window.RenderToImage(RECT{0, 0, std::max(w, 150), std::max(h, 150)}, pixelsRect, 1, 32));
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (image) (void)TXGetBitmapPixels(image->GetBitmap(), &pixels, &width, &height);
    return pixels;
  }
  TXNumberFormatContext formats;
  TXNumberFormatContext* previous = nullptr;
  std::filesystem::path dir;
  std::string picture;
};

TEST_F(HtmlPictureTest, PictureCellsBecomeGifsOfTheirWindowsPixels) {
  std::unique_ptr<TXCellFmt> cell(PictureCell(1500, 60));  // 150 x 150 twips at least
  std::unique_ptr<TXCellFmt> second(PictureCell(3000, 600));
  TXComputedBlock accessor;  // values come from the cells themselves
  TXHtmlWriter writer(dir.string(), TXHtmlOptions{.pictures = 1});
  int32_t running = 0;
  // WriteCell is called without a document, page or row around it, so the text holds the markup of
  // the cells and nothing else.
  writer.WriteCell(cell.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  writer.WriteCell(second.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(writer.GetText()),
            "<TD><TABLE BORDER=0><TR><TD> <IMG SRC =\"b0000001.gif\"></TD></TR></TABLE>\n</TD>"
            "<TD><TABLE BORDER=0><TR><TD> <IMG SRC =\"b0000002.gif\"></TD></TR></TABLE>\n</TD>");
  // Sizes are twips / 15 after the lower limit of 150: 1500 x 60 gives 100 x 10, and 3000 x 600
  // gives 200 x 40.
  struct Expect {
    const char* file;
    TXCellFmt* cell;
    int width, height;
  } expects[] = {{"b0000001.gif", cell.get(), 100, 10}, {"b0000002.gif", second.get(), 200, 40}};
  for (const Expect& e : expects) {
    int w = 0, h = 0;
    const std::vector<uint32_t> decoded = GifPixels(e.file, &w, &h);
    ASSERT_FALSE(decoded.empty()) << e.file;
    EXPECT_EQ(w, e.width);
    EXPECT_EQ(h, e.height);
    // The same window rendered again gives the same pixels.
    TXCellPictureWindow window(e.cell, &accessor, 0, 0, nullptr);
    const std::vector<uint32_t> pixels =
        WindowPixels(window, e.cell->GetWidth(), e.cell->GetHeight(), RECT{0, 0, e.width, e.height});
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(decoded, pixels) << e.file;
    // Equality alone would miss a mistake that both renderings share. Red first and white last
    // rule out a picture that is upside down or mirrored.
    EXPECT_EQ(pixels.front(), 0xFF0000u);  // the picture's top-left quarter
    EXPECT_EQ(pixels.back(), 0xFFFFFFu);
  }
  // Without the pictures option: an empty cell, no file.
  TXHtmlWriter plain(dir.string(), TXHtmlOptions{});
  // The cell keeps its TD so that later cells of a row stay in their columns, and the path it
  // holds as text is not written either.
  plain.WriteCell(cell.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(plain.GetText()), "<TD>&nbsp;</TD>");
}

// A chart view as the writer sees one: its content is red on its left half
// and blue on its right, in its own coordinates.
class TwoColourChart : public TXStubElementView {
 public:
  // Draws from its own origin and ignores the rectangle passed in, so a wrong offset in the writer
  // shows as shifted or missing colours.
  TXSuccess DrawContent(CGUIView* surface, const RECT&) override {
    surface->SetPattern(2);
    surface->SetColors(RGB(255, 0, 0), RGB(255, 0, 0));
    surface->FillRect(RECT{0, 0, GetWidth() / 2, GetHeight()});
    surface->SetColors(RGB(0, 0, 255), RGB(0, 0, 255));
    surface->FillRect(RECT{GetWidth() / 2, 0, GetWidth(), GetHeight()});
    return TXSuccess::Success();
  }
};

TEST_F(HtmlPictureTest, ChartsBecomeGifsOfTheirWindowsPixelsAndShareTheCounterWithCells) {
  TwoColourChart chart;
  // The vertical position comes first, as the check after the export expects x = 400 and y = 700.
  // Both differ from 0, so the writer has to bring the chart to the origin for rendering and then
  // put it back.
  chart.SetPosition(700, 400);
  chart.SetWidth(3000);
  chart.SetHeight(1500);
  std::unique_ptr<TXCellFmt> cell(PictureCell(1500, 600));
  TXComputedBlock accessor;
  TXHtmlWriter writer(dir.string(), TXHtmlOptions{.pictures = 1});
  int32_t running = 0;
  // The chart takes number 1 and the cell after it number 2. The prefixes g and b differ but the
  // count is shared, so the first cell picture is not b0000001.gif here.
  writer.WriteChart(&chart);
  writer.WriteCell(cell.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(writer.GetText()),
            "<TABLE BORDER=0><TR><TD> <IMG SRC =\"g0000001.gif\"></TD></TR></TABLE>\n"
            "<TD><TABLE BORDER=0><TR><TD> <IMG SRC =\"b0000002.gif\"></TD></TR></TABLE>\n</TD>");
  // The chart is back where it was.
  EXPECT_EQ(std::vector<int>({chart.GetX(), chart.GetY()}), std::vector<int>({400, 700}));

  int w = 0, h = 0;
  const std::vector<uint32_t> decoded = GifPixels("g0000001.gif", &w, &h);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({200, 100}));  // at 96 dpi
  // The chart's own window rendering it at its origin gives the same pixels.
  chart.SetPosition(0, 0);
  // Declared before the window that is given its address, so it is destroyed after it.
  const TXRptColor none;
  TXChartPictureWindow window(&chart, &none, 0);
  const std::vector<uint32_t> pixels = WindowPixels(window, 3000, 1500, RECT{0, 0, 200, 100});
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(decoded, pixels);
  // Red at the first pixel and blue at the last show that both halves are in the picture: the edge
  // at 1500 twips falls on pixel 100 of 200.
  EXPECT_EQ(pixels.front(), 0xFF0000u);
  EXPECT_EQ(pixels.back(), 0x0000FFu);

  // Without the pictures option a chart writes nothing.
  TXHtmlWriter plain(dir.string(), TXHtmlOptions{});
  plain.WriteChart(&chart);
  EXPECT_EQ(std::string(plain.GetText()), "");
}

TEST_F(HtmlPictureTest, OwnHtmlPassesOnlyFromConstantTexts) {
  const std::string own = "<!begin><b>bold</b><!end>";
  // The reader is shared by all cells and hands out the same marked text, so the cells below
  // differ in where their text comes from and not in what it says. It holds `own` by reference and
  // must be removed before that string ends.
  TXCellFmt::SetValueReaderForTests([&](const TXComputedBlock*, uint32_t, int32_t, int32_t, TXTypedValue& out, int32_t) {
    out = TXTypedValue::FromString(own);
    return TXSuccess::Success();
  });
  std::unique_ptr<TXCellFmt> constant(TXTestTextCell(own));
  std::unique_ptr<TXCellFmt> data(TXTestTextCell(""));
  data->GetValueCreator()->SetType(TXValueCreator::kVariableValue);
  data->GetValueCreator()->Bind(0xFFFFFFFFu, nullptr);  // a variable held without a dictionary
  // Cells showing formulas: one that reads no variable, one that reads a
  // data variable.
  TXVariableDictionnary dictionary;
  (void)dictionary.AddProviderVariable("Name", kTXRoleDimension, kTXDataText, "DP1");
  TXFormulaError err;
  // This formula is a quoted constant and reads no variable, while the next one names the data
  // variable in angle brackets. The checks that follow stop the test if either was refused, as its
  // cell would then prove nothing.
  const TXVariable fixed = dictionary.CreateFormulaVariable("=\"" + own + "\"", "Fixed", err);
  const TXVariable named = dictionary.CreateFormulaVariable("=<Name>", "Named", err);
  ASSERT_NE(fixed, kTXNoVariable);
  ASSERT_NE(named, kTXNoVariable);
  // The cells are given the address of the dictionary, which is declared before them and therefore
  // outlives them.
  auto formulaCell = [&](TXVariable v) {
    auto cell = std::make_unique<TXCellFmt>();
    (void)cell->Init(&dictionary);
    (void)cell->SetVariable(v, false);
    return cell;
  };
  std::unique_ptr<TXCellFmt> fixedCell = formulaCell(fixed), namedCell = formulaCell(named);
  TXComputedBlock accessor;
  TXHtmlWriter writer(dir.string(), TXHtmlOptions{});
  int32_t running = 0;
  const std::string escaped = "&lt;!begin&gt;&lt;b&gt;bold&lt;/b&gt;&lt;!end&gt;";
  for (TXCellFmt* cell : {constant.get(), data.get(), fixedCell.get(), namedCell.get()})
    writer.WriteCell(cell, &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  // The constant and the formula without variables pass unchanged; the variable cell and the
  // formula that reads one are escaped. A formula thus counts as constant by what it reads, not by
  // being a formula.
  EXPECT_EQ(std::string(writer.GetText()), "<TD>\n" + own + "</TD>\n<TD>\n" + escaped + "</TD>\n<TD>\n" + own +
                                               "</TD>\n<TD>\n" + escaped + "</TD>\n");
  // Removes the reader that refers to the local string, so that later tests read cell values in
  // the normal way.
  TXCellFmt::ResetForTests();
}

}  // namespace
