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
#include "layoutaid/gif_testing.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/render/picture_window.h"
#include "layoutcore/render/report_writer_testing.h"
#include "layoutcore/render/text_writer.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/bitmap_file.h"

namespace {

std::string HtmlOf(TXWriterFixture& f, const TXHtmlOptions& options, int refresh = 0) {
  TXHtmlWriter writer(::testing::TempDir(), options, 1, refresh);
  writer.Write(&f.controller, &f.root);
  return std::string(writer.GetText());
}

const std::string kPlainHead =
    "<HTML>\n<HEAD>\n<TITLE></TITLE>\n<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n</HEAD>\n";
const std::string kOuter = "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=\"100%\">\n";
const std::string kEnd = "</TABLE>\n</BODY>\n</HTML>\n";
const std::string kPageStart = "<TR><TD>\n<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0>\n";

// A table of one line: "A" (1000, bold red) and "é" (1500).
struct SmallTable : TXTestTable {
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
  const std::string widths = "<TR><TD WIDTH=66></TD><TD WIDTH=100></TD></TR></TABLE>\n";
  EXPECT_EQ(HtmlOf(f, {}), kPlainHead + "<BODY LEFTMARGIN=0 TOPMARGIN=0>\n" + kOuter + kPageStart +
                               "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 BORDERCOLOR=black WIDTH=166>\n"
                               "<TR>\n<TD>\nA</TD>\n<TD>\n&#233;</TD>\n</TR>\n" +
                               widths + pageEnd + kEnd);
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
  struct Size {
    int points, number;
  } sizes[] = {{6, 1}, {8, 2}, {10, 3}, {12, 3}, {13, 4}, {17, 4}, {18, 5}, {22, 5}, {30, 6}, {31, 7}};
  for (Size s : sizes) EXPECT_EQ(TXHtmlWriter::SizeNumber(s.points), s.number) << s.points;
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
    std::string out;
    TXHtmlWriter::EscapeText(e.text, e.own, out);
    EXPECT_EQ(out, e.out) << e.text;
  }
  EXPECT_EQ(TXHtmlWriter::ColorText(TXRptColor(0xABCD, 0x0100, 0xFFFF)), "#ab01ff");

  // A body cell's colour counts 10, a header cell's 1.
  TXWriterFixture f;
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
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("b2"), 0)
      ->GetCellStyle()
      ->SetTextColor(TXRptColor(0xFF00, 0, 0));
  EXPECT_NE(HtmlOf(f, {.colors = 1}).find("TEXT=#ff0000"), std::string::npos);  // 1 + 10
  // Without the colours option: no BGCOLOR and no TEXT.
  const std::string plain = HtmlOf(f, {.border = 1, .fontAttributes = 1});
  EXPECT_EQ(plain.find("BGCOLOR"), std::string::npos);
  EXPECT_EQ(plain.find("TEXT="), std::string::npos);
}

// The elements and attributes of an HTML text, checked for nesting: TABLE,
// TR, TD close in order; B, I, U, STRIKE close inside their TD; FONT is
// ended by its TD. Collects the texts of each TD per TR.
struct HtmlRead {
  bool wellFormed = true;
  std::set<std::string> elements, attributes;
  std::vector<std::vector<std::string>> rows;  // innermost table rows with text cells
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    const size_t end = s.find(';', i);
    const std::string entity = s.substr(i + 1, end - i - 1);
    i = end + 1;
    if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "amp") out += '&';
    else if (entity == "quot") out += '"';
    else if (entity == "nbsp") out += "";
    else if (entity[0] == '#') {
      const uint32_t cp = static_cast<uint32_t>(std::stoul(entity.substr(1)));
      if (cp < 0x80) out += static_cast<char>(cp);
      else if (cp < 0x800) out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
      else if (cp < 0x10000)
        out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F))};
      else
        out += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
  }
  return out;
}

HtmlRead ReadHtml(const std::string& s) {
  HtmlRead r;
  std::vector<std::string> open;
  std::vector<std::vector<std::string>> rowStack;
  std::string text;
  bool inCell = false, cellHasTable = false;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      text += s[i++];
      continue;
    }
    const size_t end = s.find('>', i);
    if (end == std::string::npos) {
      r.wellFormed = false;
      break;
    }
    std::string tag = s.substr(i + 1, end - i - 1);
    i = end + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag = tag.substr(1);
    // Name, then attributes (name=value, values quoted or bare).
    size_t p = 0;
    std::string name;
    while (p < tag.size() && tag[p] != ' ') name += tag[p++];
    r.elements.insert(name);
    while (p < tag.size()) {
      while (p < tag.size() && tag[p] == ' ') ++p;
      std::string attribute;
      while (p < tag.size() && tag[p] != '=' && tag[p] != ' ') attribute += tag[p++];
      if (!attribute.empty()) r.attributes.insert(attribute);
      if (p < tag.size() && tag[p] == '=') {
        ++p;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p < tag.size() && tag[p] == '"') {
          const size_t q = tag.find('"', p + 1);
          if (q == std::string::npos) r.wellFormed = false;
          p = q == std::string::npos ? tag.size() : q + 1;
        } else {
          while (p < tag.size() && tag[p] != ' ') ++p;
        }
      }
    }
    if (name == "META" || name == "IMG") continue;
    if (!closing) {
      if (name == "TABLE" && inCell) cellHasTable = true;
      if (name == "TD") {
        inCell = true;
        cellHasTable = false;
        text.clear();
      }
      if (name == "TR") rowStack.emplace_back();
      open.push_back(name);
      continue;
    }
    // FONT has no end tag of its own: the TD ends it.
    if (name == "TD")
      while (!open.empty() && open.back() == "FONT") open.pop_back();
    if (open.empty() || open.back() != name) {
      r.wellFormed = false;
      continue;
    }
    open.pop_back();
    if (name == "TD") {
      std::string t = text;
      while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
      while (!t.empty() && (t.front() == '\n' || t.front() == ' ')) t.erase(0, 1);
      if (!cellHasTable && !rowStack.empty()) rowStack.back().push_back(Unescape(t));
      inCell = false;
      text.clear();
    }
    if (name == "TR" && !rowStack.empty()) {
      const std::vector<std::string> row = rowStack.back();
      rowStack.pop_back();
      if (!std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); })) r.rows.push_back(row);
    }
  }
  if (!open.empty()) r.wellFormed = false;
  return r;
}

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
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("&amp;"), 0);
  TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("caf\xC3\xA9"), 0);
  TXTestTable::Put(table.Alt(table.rows[0]->GetFooterBand()), TXTestTextCell("total"), 0);
  f.AddFreeCell(f.Page(0), TXTestTextCell("Title"), 0, 0);
  f.AddTable(f.Page(1), table);
  const std::vector<std::vector<std::string>> expected = TextRows(f);
  ASSERT_EQ(expected.size(), 4u);
  for (const TXHtmlOptions& options :
       {TXHtmlOptions{}, TXHtmlOptions{.border = 1, .colors = 1, .fontColor = 1, .fontAttributes = 1},
        TXHtmlOptions{.colors = 1, .fontAttributes = 1, .grid = 1}}) {
    const std::string html = HtmlOf(f, options);
    const HtmlRead read = ReadHtml(html);
    EXPECT_TRUE(read.wellFormed) << html;
    EXPECT_EQ(read.rows, expected) << html;
    const std::set<std::string> allowed = {"HTML", "HEAD", "TITLE", "META", "BODY", "TABLE", "TR",
                                           "TD",   "B",    "I",     "U",    "STRIKE", "FONT"};
    for (const std::string& e : read.elements) EXPECT_TRUE(allowed.count(e)) << e;
    EXPECT_FALSE(read.attributes.count("onerror"));
    EXPECT_FALSE(read.attributes.count("src"));
    EXPECT_NE(html.find("caf&#233;"), std::string::npos);
  }
}

TEST(HtmlWriterTest, GridSpansLeaveItemsRightOfASpanVisible) {
  TXWriterFixture f;
  TXReportPage* page = f.Page(0);
  f.AddFreeCell(page, TXTestTextCell("tall", 1000, 400), 0, 0);
  f.AddFreeCell(page, TXTestTextCell("right", 1000, 200), 1000, 200);
  const std::string html = HtmlOf(f, {.grid = 1});
  const size_t tall = html.find("<TD ROWSPAN=2 VALIGN=TOP><TABLE BORDER=0 WIDTH=66><TR>\n<TD>\ntall</TD>\n");
  EXPECT_NE(tall, std::string::npos) << html;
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
    previous = Get_GblNumberFormatContext();
    Set_GblNumberFormatContext(&formats);
    dir = std::filesystem::temp_directory_path() / ("html_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A 2 x 2 picture: red, green over blue, white.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 2;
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
    const std::vector<uint8_t> bmp = TXWriteBmp(b);
    (void)DeleteObject(b);
    picture = (dir / "logo.bmp").string();
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                    static_cast<std::streamsize>(bmp.size()));
  }
  void TearDown() override {
    Set_GblNumberFormatContext(previous);
    std::filesystem::remove_all(dir);
    TXGdiResetForTests();
  }
  TXCellFmt* PictureCell(int width, int height) {
    TXCellFmt* cell = TXTestTextCell(picture, width, height);
    cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(23, true));
    return cell;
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
  writer.WriteCell(cell.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  writer.WriteCell(second.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(writer.GetText()),
            "<TD><TABLE BORDER=0><TR><TD> <IMG SRC =\"b0000001.gif\"></TD></TR></TABLE>\n</TD>"
            "<TD><TABLE BORDER=0><TR><TD> <IMG SRC =\"b0000002.gif\"></TD></TR></TABLE>\n</TD>");
  struct Expect {
    const char* file;
    TXCellFmt* cell;
    int width, height;
  } expects[] = {{"b0000001.gif", cell.get(), 100, 10}, {"b0000002.gif", second.get(), 200, 40}};
  for (const Expect& e : expects) {
    std::ifstream in(dir / e.file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const gif_testing::Decoded gif = gif_testing::Decode(bytes);
    ASSERT_TRUE(gif.ok) << e.file;
    EXPECT_EQ(gif.width, e.width);
    EXPECT_EQ(gif.height, e.height);
    // The same window rendered again gives the same pixels.
    TXCellPictureWindow window(e.cell, &accessor, 0, 0, nullptr);
    std::unique_ptr<TXImage> image(window.RenderToImage(RECT{0, 0, std::max(e.cell->GetWidth(), 150),
                                                             std::max(e.cell->GetHeight(), 150)},
                                                        RECT{0, 0, e.width, e.height}, 1, 32));
    ASSERT_TRUE(image);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(TXGetBitmapPixels(image->GetBitmap(), &pixels, &w, &h));
    std::vector<uint32_t> decoded;
    for (uint8_t index : gif.indices) decoded.push_back(gif.palette[index]);
    EXPECT_EQ(decoded, pixels) << e.file;
    EXPECT_EQ(pixels.front(), 0xFF0000u);  // the picture's top-left quarter
    EXPECT_EQ(pixels.back(), 0xFFFFFFu);
  }
  // Without the pictures option: an empty cell, no file.
  TXHtmlWriter plain(dir.string(), TXHtmlOptions{});
  plain.WriteCell(cell.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(plain.GetText()), "<TD>&nbsp;</TD>");
}

TEST_F(HtmlPictureTest, OwnHtmlPassesOnlyFromConstantTexts) {
  const std::string own = "<!begin><b>bold</b><!end>";
  TXCellFmt::SetValueReaderForTests([&](const TXComputedBlock*, uint32_t, int32_t, int32_t, TXTypedValue& out, int32_t) {
    out = TXTypedValue::FromString(own);
    return TXSuccess::Success();
  });
  std::unique_ptr<TXCellFmt> constant(TXTestTextCell(own));
  std::unique_ptr<TXCellFmt> data(TXTestTextCell(""));
  data->GetValueCreator()->SetType(TXValueCreator::kVariableValue);
  data->GetValueCreator()->Bind(0xFFFFFFFFu, nullptr);  // a variable held without a dictionary
  TXComputedBlock accessor;
  TXHtmlWriter writer(dir.string(), TXHtmlOptions{});
  int32_t running = 0;
  writer.WriteCell(constant.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  writer.WriteCell(data.get(), &accessor, 0, 0, running, nullptr, -1, -1, nullptr);
  EXPECT_EQ(std::string(writer.GetText()),
            "<TD>\n" + own + "</TD>\n<TD>\n&lt;!begin&gt;&lt;b&gt;bold&lt;/b&gt;&lt;!end&gt;</TD>\n");
  TXCellFmt::ResetForTests();
}

}  // namespace
