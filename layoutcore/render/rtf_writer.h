#pragma once
// TXRtfWriter: the report view as Rich Text Format (RTF 1, ANSI), written
// without line breaks. Every table line becomes one table row, every
// free-standing cell a one-cell row followed by an empty 300-twip spacer
// row, and every table ends with a spacer row; charts are not written.
// One font table and one colour table (the prepass's) serve the whole
// document; cells carry their borders (by section depth at zone edges),
// shading, alignment, font, size, colour and font flags. Format code WRTF.
//
// Texts are UTF-8; every character outside ASCII is written as \uN? (N the
// signed 16-bit code unit, a pair of them above U+FFFF), font names too;
// backslashes and braces are escaped.
//
//   TXRtfWriter writer;
//   writer.Write(controller, root);   // "{\rtf1\ansi{\fonttbl...}...}"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "layoutcore/render/report_writer.h"

class TXBorder;

// Font names to numbers in the order they were added.
class TXRtfFontList {
 public:
  void AddFont(const TXString& name);
  // 0 for a name not in the list.
  int FontIndex(const TXString& name) const;
  const std::vector<TXString>& GetNames() const { return m_names; }

 private:
  std::map<TXString, int> m_numbers;
  std::vector<TXString> m_names;
};

// Colours by exact components, in the order they were added.
class TXColorList {
 public:
  void AddColor(const TXRptColor& color);
  // The 0-based position of the first match; 0 when none.
  int ColorPosition(const TXRptColor& color) const;
  const std::vector<TXRptColor>& GetColors() const { return m_colors; }

 private:
  std::vector<TXRptColor> m_colors;
};

class TXRtfWriter : public TXReportWriter {
 public:
  TXRtfWriter();

  void BeginStyles() override;
  void AddStyle(const TXCellStyle* style, int body) override;
  void BeginDocument() override;
  void WriteFontTable() override;
  void WriteColorTable() override;
  void EndDocument() override;
  void BeginTable(TXBlockLayout* view) override;
  void EndTable(TXBlockLayout* view) override;
  void BeginRow(TXCellFmt* first) override;
  void EndRow() override;
  void WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column, int32_t& running,
                 TXBlockLayout* view, int rowIndex, int columnIndex, const TXCalcContext* breakContext) override;
  void WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) override;

  // The words of a border line by style code (bits 2-5 of the border's
  // state byte); codes without an entry of their own write a single line.
  static const char* BorderWords(int code);
  // `text` with \, { and } escaped and non-ASCII characters as \uN?.
  static void EscapeText(std::string_view text, std::string& out);

  const TXRtfFontList& GetFonts() const { return m_fonts; }
  const TXColorList& GetColors() const { return m_colors; }

 private:
  void WriteSpacerRow(const TXReportBlockFmt* block, TXReportZoneFmt* zone, TXReportPage* page);
  // Where a table cell lies in its zone (no view: a free cell).
  struct CellPlace {
    TXBlockLayout* view = nullptr;
    int cell = 0, line = 0, lastCell = 0, lastLine = 0;
    int rowIndex = 0, columnIndex = 0;
  };
  CellPlace PlaceCell(const TXCellFmt* cell, TXBlockLayout* view, int rowIndex, int columnIndex);
  // The border level each side of the cell takes (by TXBorderSide): 0
  // inside its zone, else the number of section levels that open or close
  // on that edge; the levels below it are tried in turn.
  void EdgeLevels(const CellPlace& place, int (&levels)[4]);
  static const TXBorder* ChooseBorder(const TXCellStyle& style, int side, int level);

  // What a cell writes around its text that does not depend on its value:
  // the definition words (borders, shading, \cellx, alignment and font
  // flags, up to the colour), the font words after the colour, and the
  // style's own colour number. The body rows of a table repeat them cell by
  // cell, so a table cell's words are kept and used again while the key
  // (style, row start, edge levels) stays the same.
  struct CellWords {
    const TXCellStyle* style = nullptr;
    int32_t start = -1;
    uint32_t levels = 0;  // the edge levels, a byte per side
    bool known = false;   // the words are built
    bool placed = false;  // `place` is known
    CellPlace place;
    int32_t width = 0;
    int colour = 0;
    std::string definition, font;
    std::string words;  // definition, the style's colour and font
  };
  void BuildCellWords(const TXCellFmt* cell, const TXCellStyle& style, const int (&levels)[4], int32_t start,
                      CellWords& words);

  TXRtfFontList m_fonts;
  TXColorList m_colors;
  std::string m_cell;  // the cell being written (kept for its capacity)
  CellWords m_freeWords;  // a cell outside a table (never kept)
  // The table being written: its cells' words, the edge levels of its row
  // and column entries (by entry index).
  struct EntryLevels {
    bool known = false;
    int leading = 0, trailing = 0;
  };
  const EntryLevels& LevelsOf(TXBlockLayout* view, bool rows, int index);
  void ForgetTable();
  EntryLevels m_outsideLevels;
  std::unordered_map<const TXCellFmt*, CellWords> m_tableWords;
  std::vector<EntryLevels> m_rowLevels, m_columnLevels;
};
