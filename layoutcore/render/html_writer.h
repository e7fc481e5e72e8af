#pragma once
// TXHtmlWriter: the report view as one HTML page. Pages become rows of an
// outer table; tables and crosstabs become HTML tables whose column widths
// come from the cell widths (twips / 15); free-standing cells become
// one-cell tables; charts and picture cells become GIF files beside the HTML
// file ("g0000001.gif", "b0000002.gif", ... counted from 1 per export) named
// by IMG elements. Format code WSTR.
//
//   TXHtmlWriter writer("/out/sales", TXHtmlOptions{.pictures = 1, .colors = 1});
//   writer.Write(controller, root);
//   TXSuccess saved = writer.SaveToFile("/out/sales/sales.html");
//
// Texts are UTF-8: every character outside ASCII is written "&#N;" with its
// code point (a byte that starts no character: &#65533;), and <, >, & and "
// as entities; the sheet name in the title and font names are escaped the
// same way. A constant text between "<!begin>" and "<!end>" is copied as
// HTML of its own; such a text from data is escaped.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layoutcore/render/report_writer.h"

class TXSectionFmt;

// The options of the HTML export, in the order the controller takes them.
struct TXHtmlOptions {
  int pictures = 0;        // charts and picture cells as GIF pictures
  int border = 0;          // BORDER=1 tables
  int colors = 0;          // background colours, body text colour, votes
  int fontColor = 0;       // FONT COLOR for text colours other than the body's
  int fontAttributes = 0;  // FONT SIZE and FACE, B, I, U, STRIKE
  int grid = 0;            // pages laid out as a grid with spans
};

class TXHtmlWriter : public TXReportWriter {
 public:
  // The frameset flag is taken and not used; refresh seconds of 0 or less
  // write no refresh header.
  TXHtmlWriter(const TXString& pictureDirectory, const TXHtmlOptions& options, int frameset = 0,
               int refreshSeconds = 0);

  void WritePage(TXItemView* view, TXReportPage* page) override;
  void AddStyle(const TXCellStyle* style, int body) override;
  void BeginDocument() override;
  void EndDocument() override;
  void BeginPage(TXItemView* view, TXReportPage* page) override;
  void EndPage(TXItemView* view, TXReportPage* page, int empty) override;
  void BeginTable(TXBlockLayout* view) override;
  void EndTable(TXBlockLayout* view) override;
  void BeginRow(TXCellFmt* first) override;
  void EndRow() override;
  void WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column, int32_t& running,
                 TXBlockLayout* view, int rowIndex, int columnIndex, const TXCalcContext* breakContext) override;
  void WriteChart(TXElementView* chart) override;
  void WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) override;

  // Escaped cell text ("&nbsp;" for an empty one); `ownHtml` lets a
  // "<!begin>" ... "<!end>" text through unchanged.
  static void EscapeText(std::string_view text, bool ownHtml, std::string& out);
  // "#rrggbb" of the high bytes.
  static std::string ColorText(const TXRptColor& color);
  // The font size number of a point size: 1 to 7.
  static int SizeNumber(int points);
  int GetPictureCounter() const { return m_nPictureCounter; }

 private:
  using Votes = std::vector<std::pair<TXRptColor, int>>;
  // Boundaries closer than 30 twips count as one.
  static void AddBoundary(std::vector<int32_t>& list, int32_t value);
  static int BoundaryIndex(const std::vector<int32_t>& list, int32_t value);
  static void Vote(Votes& votes, const TXRptColor& colour, int weight);
  static bool ChooseByVote(const Votes& votes, TXRptColor* chosen);
  TXRptColor CellBackground(const TXCellFmt* cell, const TXCellStyle& style) const;
  bool IsPictureCell(const TXCellFmt* cell, const TXComputedBlock* accessor) const;
  // Renders the window's view into a GIF and writes its IMG element.
  void WritePicture(class TXPictureWindow* window, int32_t width, int32_t height, const char* prefix);
  // What a cell writes before and after its text: the TD with its
  // attributes, the font flags and the FONT element; their ends. The body
  // rows of a table repeat them, so a table cell's markup is kept while its
  // style stays the same.
  struct CellMarkup {
    const TXCellStyle* style = nullptr;
    bool known = false;
    std::string open, close;
    bool pictureKnown = false, picture = false;  // for pictureAccessor
    const TXComputedBlock* pictureAccessor = nullptr;
  };
  void BuildCellMarkup(const TXCellFmt* cell, const TXCellStyle& style, int span, CellMarkup& markup);
  // The grid position (i, j) of the page: the item starting there with its
  // spans, covered (true with no item), or free.
  bool LookUpGrid(TXReportPage* page, int i, int j, TXViewItem** item, int* columnSpan, int* rowSpan) const;

  TXString m_directory;
  TXHtmlOptions m_options;
  int m_nRefreshSeconds;
  int m_nPictureCounter = 1;
  std::vector<int32_t> m_tableBoundaries;
  std::vector<int32_t> m_pageColumns, m_pageRows;
  int m_bInsideTable = 0;
  TXRptColor m_tableColor;
  TXRptColor m_bodyTextColor;
  Votes m_textVotes;
  std::string m_cell;  // the cell being written (kept for its capacity)
  CellMarkup m_freeMarkup;  // a cell outside a table (never kept)
  std::unordered_map<const TXCellFmt*, CellMarkup> m_tableMarkup;  // the table being written
  // The font face written last, and as written.
  bool m_faceKnown = false;
  std::string m_faceName, m_faceText;
};
