// The writers' walk and the text writer, over small laid-out views.
#include "layoutcore/render/text_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "layoutcore/render/report_writer_testing.h"
#include "layoutcore/interact/report_controller_export.h"
#include "tx/export_text.h"
#include "widgetkit/data_object.h"
#include "win32/clipboard.h"

namespace {

std::string TextOf(TXWriterFixture& f) {
  TXTextWriter writer;
  writer.Write(&f.controller, &f.root);
  return std::string(writer.GetText());
}

// Header line "A", "", "C" and a second line "B2"; a detail section "d";
// footer line "x".
struct TwoLineTable : TXTestTable {
  TwoLineTable() : TXTestTable(TXBlockFmt::kTable, 1) {
    Put(Alt(rows[1]->GetHeaderBand()), TXTestTextCell("d"), 0);
    TXSectionCapFmt* header = rows[0]->GetHeaderBand();
    Put(Alt(header), TXTestTextCell("A"), 0);
    Put(Alt(header), TXTestEmptyCell(), 0);
    Put(Alt(header), TXTestTextCell("C"), 0);
    Put(Alt(header), TXTestTextCell("B2"), 1);
    Put(Alt(rows[0]->GetFooterBand()), TXTestTextCell("x"), 0);
  }
};

TEST(TextWriterTest, RowsFieldsAndFreeCellsInWalkOrder) {
  TXWriterFixture f;
  TwoLineTable table;
  TXReportPage* first = f.Page(0);
  // Listed out of order: the walk sorts by origin (y, then x).
  f.AddFreeCell(first, TXTestTextCell("below"), 0, 5000);
  f.AddFreeCell(first, TXTestTextCell("right"), 3000, 0);
  f.AddTable(first, table);  // at (0, 0)
  f.AddFreeCell(f.Page(1), TXTestTextCell("last page"), 0, 0);
  f.AddFreeCell(f.Page(2), TXTestTextCell("child page"), 0, 0);
  EXPECT_EQ(TextOf(f),
            "A\t\tC\r\n"   // the empty cell keeps its tab
            "B2\r\n"
            "d\r\n"
            "x\r\n"
            "right\r\n"
            "below\r\n"
            "child page\r\n"  // the children come before the trailing part
            "last page\r\n");
}

TEST(TextWriterTest, EmptyReportsLinesAndLayoutUndone) {
  TXWriterFixture f;
  EXPECT_EQ(TextOf(f), "");
  // A zone line without cells in any column zone makes no row; a view that
  // was not laid out is laid out for the walk and undone afterwards (the
  // structure display lays out without data).
  TXTestTable table;
  TXReportZoneAltFmt* header = table.Alt(table.rows[0]->GetHeaderBand());
  (void)header->AddLine(-1);
  TXTestTable::Put(header, TXTestTextCell("only"), 1);
  f.controller.SetDisplayMode(2);
  TXBlockLayout* view = f.AddTable(f.Page(0), table, false);
  ASSERT_FALSE(view->IsLaidOut());
  EXPECT_EQ(TextOf(f), "only\r\n");
  EXPECT_FALSE(view->IsLaidOut());
  EXPECT_EQ(f.controller.GetOutputMode(), 0);
}

// A crosstab's row entry is written line by line over the lines of its
// first column zone: a missing first zone drops the entry's rows, whatever
// the other zones hold.
TEST(TextWriterTest, CrosstabRowsFollowTheFirstColumnZone) {
  struct Case {
    const char* name;
    int removeRow = -1, removeColumn = -1;  // the zone dropped (row band, column section)
    bool secondLine = false;                // (detail, second column) gets a line the first zone lacks
    const char* text;
  } cases[] = {
      {"every zone", -1, -1, false, "h1\th2\r\nd1\td2\r\nf1\tf2\r\n"},
      {"no first zone for the detail", 1, 0, false, "h1\th2\r\nf1\tf2\r\n"},
      {"no first zone for the header", 0, 0, false, "d1\td2\r\nf1\tf2\r\n"},
      {"no first zone for the footer", 2, 0, false, "h1\th2\r\nd1\td2\r\n"},
      {"no second zone for the detail", 1, 1, false, "h1\th2\r\nd1\r\nf1\tf2\r\n"},
      {"a line only the second zone has", -1, -1, true, "h1\th2\r\nd1\td2\r\nf1\tf2\r\n"},
  };
  for (const Case& c : cases) {
    TXWriterFixture f;
    TXTestTable cross(TXBlockFmt::kCrosstab, 1, 1);
    const std::vector<std::pair<TXSectionCapFmt*, std::string>> rowBands = {
        {cross.rows[0]->GetHeaderBand(), "h"}, {cross.rows[1]->GetHeaderBand(), "d"}, {cross.rows[0]->GetFooterBand(), "f"}};
    for (const auto& [band, name] : rowBands)
      for (size_t k = 0; k < cross.columns.size(); ++k)
        TXTestTable::Put(cross.Alt(band, cross.columns[k]->GetHeaderBand()), TXTestTextCell(name + std::to_string(k + 1)), 0);
    if (c.secondLine)
      TXTestTable::Put(cross.Alt(rowBands[1].first, cross.columns[1]->GetHeaderBand()), TXTestTextCell("d2+"), 1);
    if (c.removeRow >= 0)
      cross.RemoveZone(rowBands[static_cast<size_t>(c.removeRow)].first,
                       cross.columns[static_cast<size_t>(c.removeColumn)]->GetHeaderBand());
    TXBlockLayout* view = f.AddTable(f.Page(0), cross);
    ASSERT_GE(view->GetColumnEntries().size(), 2u) << c.name;
    EXPECT_EQ(TextOf(f), c.text) << c.name;
  }
}

TEST(TextWriterTest, SavedFilesAndTheClipboardObject) {
  TXWriterFixture f;
  f.AddFreeCell(f.Page(0), TXTestTextCell("caf\xC3\xA9"), 0, 0);
  TXTextWriter writer;
  writer.Write(&f.controller, &f.root);
  const std::string dir = ::testing::TempDir() + "text_writer_out";
  (void)mkdir(dir.c_str(), 0755);
  const std::string path = dir + "/t.txt";
  ASSERT_TRUE(writer.SaveToFile(path).Succeeded());
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "caf\xC3\xA9\r\n");  // UTF-8 unchanged, no terminator

  // Unwritable targets fail and leave nothing behind.
  for (const std::string& bad : {dir + "/missing/t.txt", std::string("/proc/t.txt"), dir + "/"}) {
    EXPECT_TRUE(writer.SaveToFile(bad).Failed()) << bad;
    struct stat st{};
    EXPECT_NE(stat(bad.c_str(), &st) == 0 && S_ISREG(st.st_mode), true) << bad;
  }

  TXDataObject data;
  ASSERT_TRUE(writer.PutOnDataObject(&data, 0).Succeeded());
  TXDataObject::Bytes held;
  ASSERT_TRUE(data.GetData("WSTR", &held));
  EXPECT_EQ(std::string(held.begin(), held.end()), std::string("caf\xC3\xA9\r\n", 7) + '\0');
}

TEST(TextWriterTest, TheCopyPutsBothFormatsOnOneClipboardObject) {
  TXWriterFixture f;
  f.AddFreeCell(f.Page(0), TXTestTextCell("a{b}"), 0, 0);
  ASSERT_TRUE(TXCopyReportToClipboard(&f.controller).Succeeded());
  TXDataObject::Bytes rtf, text;
  ASSERT_TRUE(TXDataObject::GetFromClipboard("WRTF", &rtf));
  ASSERT_TRUE(TXDataObject::GetFromClipboard("WSTR", &text));
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string("a{b}\r\n") + '\0');
  ASSERT_FALSE(rtf.empty());
  EXPECT_EQ(rtf.back(), 0);
  const std::string r(rtf.begin(), rtf.end() - 1);
  EXPECT_EQ(r.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(r.find("a\\{b\\}\\cell"), std::string::npos);
  // Nothing laid out: nothing copied.
  TXReportController bare;
  EXPECT_TRUE(TXCopyReportToClipboard(&bare).Failed());
  EXPECT_TRUE(TXCopyReportToClipboard(nullptr).Failed());
}

TEST(ReportWriterTest, BlendedPatterns) {
  const TXRptColor fore(60000, 0, 1000), back(0, 30000, 65535);
  struct Case {
    int pattern, share;
  } cases[] = {{0, 0}, {1, 0}, {2, 100}, {3, 75}, {14, 75}, {4, 50}, {9, 50}, {13, 50},
               {5, 25}, {20, 25}, {6, 12}, {7, 6}, {8, 3}, {21, 0}};
  for (const Case& c : cases) {
    const TXRptColor got = TXReportWriter::BlendPattern(c.pattern, fore, back);
    EXPECT_EQ(got.GetRed(), c.share * 60000 / 100) << c.pattern;
    EXPECT_EQ(got.GetBlue(), (c.share * 1000 + (100 - c.share) * 65535) / 100) << c.pattern;
  }
  EXPECT_EQ(TXReportWriter::BlendPattern(9, fore, back), TXReportWriter::BlendPattern(4, fore, back));
}

TEST(ReportWriterTest, Utf8Decoding) {
  struct Case {
    std::string text;
    std::vector<uint32_t> points;
  } cases[] = {
      {"a\xC3\xA9", {'a', 0xE9}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE2\x82\xAC!", {0x20AC, '!'}},
      {"\xC3", {0xFFFD}},                   // cut short
      {"\x80x", {0xFFFD, 'x'}},             // a stray continuation byte
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},       // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.text.size();) got.push_back(TXNextCodePoint(c.text, i));
    EXPECT_EQ(got, c.points) << c.text;
  }
}

}  // namespace
