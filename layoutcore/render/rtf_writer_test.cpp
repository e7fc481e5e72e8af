// The RTF writer: golden bytes of small views, and a reader of the output
// that finds the text export's rows and cells.
#include "layoutcore/render/rtf_writer.h"

#include <gtest/gtest.h>

#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutcore/render/report_writer_testing.h"
#include "layoutcore/render/text_writer.h"
#include "export_readers.h"

namespace {

using export_testing::ReadRtf;
using export_testing::RtfRead;

std::string RtfOf(TXWriterFixture& f) {
  TXRtfWriter writer;
  writer.Write(&f.controller, &f.root);
  return std::string(writer.GetText());
}

// The empty entry before the first colour is entry 0, the automatic colour, so black is 1 and
// white 2, and colours a view adds are numbered from 3. Arial is font 0, so added fonts start at
// 1.
const std::string kHead =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}";
const std::string kSpacer =
    "\\trowd\\trgaph30\\trleft-30\\trrh300\\pard\\intbl\\cellx3200\\plain \\ql \\cf0 \\f0 \\fs20 \\cell\\pard\\intbl\\row";

TEST(RtfWriterTest, GoldenBytesOfSmallViews) {
  {
    TXWriterFixture empty;
    EXPECT_EQ(RtfOf(empty), kHead + "}");
  }
  // A free cell 100 wide advances the right edge by 150; a spacer row
  // follows; texts are escaped.
  {
    TXWriterFixture f;
    // The backslash and braces are RTF syntax, so each gets a backslash in front. Non-ASCII
    // characters become signed 16-bit UTF-16 units: U+1F600 splits into 55357 and 56832, and less
    // 65536 these are -10179 and -8704.
    f.AddFreeCell(f.Page(0), TXTestTextCell("a\\{b}\xC3\xA9\xF0\x9F\x98\x80", 100, 100), 0, 0);
    EXPECT_EQ(RtfOf(f), kHead +
                            "\\trowd\\trgaph30\\trleft-30\\trrh150\\pard\\intbl\\cellx150\\plain \\ql \\cf0 \\f0 \\fs20 "
                            "a\\\\\\{b\\}\\u233?\\u-10179?\\u-8704?\\cell\\pard\\intbl\\row" +
                            kSpacer + "}");
  }
  // A styled table: fonts and colours collected by the prepass; border,
  // shading, alignment, flags, size; a spacer row after the table.
  TXWriterFixture f;
  TXTestTable table;
  TXReportZoneAltFmt* header = table.Alt(table.rows[0]->GetHeaderBand());
  TXCellFmt* cell = TXTestTable::Put(header, TXTestTextCell("x", 1000, 240), 0);
  TXTestTable::Put(header, TXTestTextCell("2"), 0);
  TXCellStyle* s = cell->GetCellStyle();
  s->SetTextFontName("Caf\xC3\xA9");
  // RTF counts font sizes in half points, so 12 comes out as \fs24, and the unstyled cell's \fs20
  // is 10 points.
  s->SetTextFontSize(12);
  s->SetTextFontBold(true);
  s->SetTextFontStrikeOut(true);
  s->SetHAlignment(kTXHAlignCenter);
  // Channels have 16 bits and the colour table takes the high byte: 0xFF00 gives 255, and the
  // border's 0x8000 gives 128.
  s->SetTextColor(TXRptColor(0xFF00, 0, 0));
  // Pattern 4 mixes both colours half and half: red and green are (0 + 65535) / 2 = 32767, high
  // byte 127, and blue stays 255. The mix lands in colour entry 4, and it is this index that
  // \clcbpat4 names, not the pattern.
  s->SetPattern(4);
  s->SetForeColor(TXRptColor(0, 0, 0xFFFF));
  s->SetBackColor(TXRptColor(0xFFFF, 0xFFFF, 0xFFFF));
  TXBorder* top = s->GetBorderGroup()->CreateIfMissingTopBorder(0);
  // Style 7 is written as a single line of width 30. Its green is colour entry 5, after the text
  // colour and the shading.
  top->SetStyle(7);
  top->SetColor(TXRptColor(0, 0x8000, 0));
  f.AddTable(f.Page(0), table);
  EXPECT_EQ(RtfOf(f),
            "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Caf\\u233?;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
            "\\red127\\green127\\blue255;\\red0\\green128\\blue0;}"
            "\\trowd\\trgaph30\\trleft-30\\trrh240\\pard\\intbl"
            "\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\brdrcf5\\clcbpat4\\cellx1000\\plain \\qc \\b \\strike \\cf3 \\f1 \\fs24 x\\cell"
            "\\cellx2000\\plain \\ql \\cf0 \\f0 \\fs20 2\\cell"
            "\\pard\\intbl\\row" +
                kSpacer + "}");
}

TEST(RtfWriterTest, ZoneEdgesTakeTheBorderOfTheSectionLevelsThatCloseThere) {
  // The detail zone's only line: its row entry is one level deeper than the
  // footer entry after it, so its bottom border is that of index 1 when the
  // style has one.
  for (bool inner : {true, false}) {
    TXWriterFixture f;
    TXTestTable table(TXBlockFmt::kTable, 1);
    TXCellFmt* cell = TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()), TXTestTextCell("d"), 0);
    TXBorderGroup* borders = cell->GetCellStyle()->GetBorderGroup();
    borders->CreateIfMissingBottomBorder(0)->SetStyle(2);
    if (inner) borders->CreateIfMissingBottomBorder(1)->SetStyle(9);
    f.AddTable(f.Page(0), table);
    const std::string rtf = RtfOf(f);
    // Style 9 gives a double line and style 2 a single one, both 15 wide, so the line keyword
    // alone tells which index was taken.
    const std::string bottom = inner ? "\\clbrdrb\\brdrdb\\brdrw15\\brdrcf1\\brdrcf1\\cellx1000"
                                     : "\\clbrdrb\\brdrs\\brdrw15\\brdrcf1\\brdrcf1\\cellx1000";
    EXPECT_NE(rtf.find(bottom + "\\plain \\ql \\cf0 \\f0 \\fs20 d\\cell"), std::string::npos) << rtf;
  }
}

TEST(RtfWriterTest, AReaderFindsTheTextExportsRowsAndCells) {
  TXWriterFixture f;
  TXTestTable first(TXBlockFmt::kTable, 1), second;
  TXSectionCapFmt* header = first.rows[0]->GetHeaderBand();
  TXTestTable::Put(first.Alt(header), TXTestTextCell("Region"), 0);
  TXTestTable::Put(first.Alt(header), TXTestTextCell("Sales \xE2\x82\xAC"), 0);
  TXTestTable::Put(first.Alt(first.rows[1]->GetHeaderBand()), TXTestTextCell("North"), 0);
  TXTestTable::Put(first.Alt(first.rows[1]->GetHeaderBand()), TXTestEmptyCell(), 0);
  // Unescaped, these braces would open and close a group, and the reader could not give back the
  // same text as the text writer.
  TXTestTable::Put(first.Alt(first.rows[0]->GetFooterBand()), TXTestTextCell("{total}"), 0);
  TXTestTable::Put(second.Alt(second.rows[0]->GetHeaderBand()), TXTestTextCell("next"), 0);
  f.AddFreeCell(f.Page(0), TXTestTextCell("Title"), 0, 0);
  f.AddTable(f.Page(1), first);
  f.AddTable(f.Page(1), second);

  const RtfRead read = ReadRtf(RtfOf(f));
  EXPECT_TRUE(read.balanced);
  TXTextWriter text;
  text.Write(&f.controller, &f.root);
  const std::vector<std::vector<std::string>> expected = TXTextRows(text.GetText());
  std::vector<std::vector<std::string>> got;
  for (const RtfRead::Row& row : read.rows) {
    EXPECT_EQ(row.cellx, static_cast<int>(row.cells.size()));
    // A table row of one empty cell would look the same and be dropped, so the tables above hold
    // none; North's row has two cells and stays.
    if (row.cells == std::vector<std::string>{""}) continue;  // spacer rows
    got.push_back(row.cells);
  }
  EXPECT_EQ(got, expected);
  // Title, the header line, North, {total} and next. The count keeps two empty results from
  // passing as equal.
  EXPECT_EQ(expected.size(), 5u);
}

}  // namespace
