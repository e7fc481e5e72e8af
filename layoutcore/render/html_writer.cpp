/*
 * Turns report pages into HTML made of nested tables: BeginDocument opens an outer table,
 * BeginPage adds a row holding the page's own table, and data tables and free cells nest inside
 * that. Positions become columns and rows through sorted boundary lists, and spans are differences
 * of indices in them. Colours are put to a vote, so that a frequent one is written once on the
 * body or table and left out of the cells that share it. AddStyle must therefore run before
 * BeginDocument, and BeginTable before its cells are written. Charts and picture cells become GIF
 * files referenced by name.
 */
#include "layoutcore/render/html_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/alerter_info.h"
#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutaid/gif.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/picture_window.h"
#include "tx/report_sheet_interface.h"
#include "tx/export_text.h"
#include "win32/system.h"

namespace {

std::string Num(long long v) { return std::to_string(v); }

// A cell's own HTML is written as it is only when the report's author
// wrote it: a constant text, or a formula that reads no variable. A text
// that comes from data (a variable, an alerter's formula) is escaped.
bool AuthorsText(const TXCellFmt* cell, const TXAlerterItemInfo& alerterResult) {
  const TXValueCreator* source = cell->GetValueCreator();
  if (!source || alerterResult.GetVariable() != 0) return false;
  if (source->GetType() == TXValueCreator::kConstantText) return true;
  if (source->GetType() != TXValueCreator::kVariableValue) return false;
  const TXVariableEntry* entry = cell->ResolveVariable();
  // A formula of constants alone compiles to a report constant.
  return entry && entry->GetExpression() && (entry->IsConstant() || entry->IsFormula()) && entry->m_dependsOn.empty();
}

// `word` and the number after it, without a temporary text.
void PutNumber(std::string& out, std::string_view word, long long v) {
  // The longest value has 19 digits and a sign, so to_chars cannot run out of room and its error
  // code needs no test.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out += word;
  out.append(digits, end);
}

// Only the characters of `s` are lowered, so the prefix must be passed in lower case; one with a
// capital letter would never match.
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool EndsNoCase(std::string_view s, std::string_view suffix) {
  // The size test has to come first, because the subtraction would wrap around for a text shorter
  // than the suffix.
  return s.size() >= suffix.size() && StartsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// A section's fill: sections carry a back colour only (automatic: none),
// shown as a plain fill of that colour.
bool SectionFill(const TXSectionFmt* section, TXRptColor* colour) {
  if (!section || section->m_nBackColor == TXSectionFmt::kAutomaticColor) return false;
  // Red sits in the low byte, then green, then blue. Multiplying by 257 widens 8 bits to the full
  // 16-bit range: 255 becomes 65535 and 128 becomes 32896.
  const uint32_t c = section->m_nBackColor;
  *colour = TXRptColor(static_cast<uint16_t>((c & 0xFF) * 257), static_cast<uint16_t>(((c >> 8) & 0xFF) * 257),
                       static_cast<uint16_t>(((c >> 16) & 0xFF) * 257));
  return true;
}

// A block's own fill: its fill word as pattern, when it has colours.
bool BlockFill(const TXBlockFmt* block, TXRptColor* colour) {
  if (!block || block->m_nFillWord == 0 || (!block->m_backColor.IsDefined() && !block->m_foreColor.IsDefined()))
    return false;
  *colour = TXReportWriter::BlendPattern(static_cast<int>(block->m_nFillWord), block->m_foreColor, block->m_backColor);
  return true;
}

const TXRptColor kWhite(65535, 65535, 65535);
const TXRptColor kBlack(0, 0, 0);

}  // namespace

TXHtmlWriter::TXHtmlWriter(const TXString& pictureDirectory, const TXHtmlOptions& options, int /*frameset*/,
                           int refreshSeconds)
    : TXReportWriter(kTXFormatWSTR), m_directory(pictureDirectory), m_options(options),
      m_nRefreshSeconds(refreshSeconds) {}

// ---- Helpers.

std::string TXHtmlWriter::ColorText(const TXRptColor& c) {
  // Only the high byte of each 16-bit component is written, which exactly reverses the widening by
  // 257 in SectionFill: 32896 >> 8 is 128 again, written as 80.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.GetRed() >> 8, c.GetGreen() >> 8, c.GetBlue() >> 8);
  return buffer;
}

// Maps a point size to HTML's font sizes 1 to 7 by comparing the doubled size with fixed limits: 8
// points give 16 and so size 2, 12 points give 24 and size 3, 24 points give 48 and size 6.
int TXHtmlWriter::SizeNumber(int points) {
  const int s = 2 * points;
  return s <= 12 ? 1 : s <= 17 ? 2 : s <= 25 ? 3 : s <= 35 ? 4 : s <= 44 ? 5 : s <= 60 ? 6 : 7;
}

void TXHtmlWriter::EscapeText(std::string_view text, bool ownHtml, std::string& out) {
  // The two markers take 8 + 6 = 14 characters, so the size test demands something between them.
  // Text that passes goes out unescaped, markers included, which is why callers may set ownHtml
  // only for text that did not come from data.
  if (ownHtml && text.size() > 14 && StartsNoCase(text, "<!begin>") && EndsNoCase(text, "<!end>")) {
    out += text;
    return;
  }
  // An empty text still gives the cell some content, since browsers may leave out the border and
  // background of an empty table cell.
  if (text.empty()) {
    out += "&nbsp;";
    return;
  }
  TXAppendHtmlEscaped(text, out);
}

// Keeps the first of several values that lie less than 30 apart: with 1000 in the list, 1029 is
// dropped and 1030 is added. New values go to the end, so callers must sort the list before they
// use its indices.
void TXHtmlWriter::AddBoundary(std::vector<int32_t>& list, int32_t value) {
  for (int32_t b : list)
    if (b - 30 < value && value < b + 30) return;
  list.push_back(value);
}

// Answers -1 when no boundary lies within 30. Two boundaries can both match, and then the later
// one wins: with 1000 and 1040 in the list, 1020 gives the index of 1040.
int TXHtmlWriter::BoundaryIndex(const std::vector<int32_t>& list, int32_t value) {
  int found = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] - 30 < value && value < list[i] + 30) found = static_cast<int>(i);
  return found;
}

void TXHtmlWriter::Vote(Votes& votes, const TXRptColor& colour, int weight) {
  for (auto it = votes.rbegin(); it != votes.rend(); ++it) {
    if (it->first.HasSameComponents(colour)) {
      it->second += weight;
      return;
    }
  }
  votes.emplace_back(colour, 1);
}

// Going backwards with a strict comparison lets the colour added last win a tie. Without votes the
// answer is false and `chosen` stays untouched, so callers set a fallback colour first.
bool TXHtmlWriter::ChooseByVote(const Votes& votes, TXRptColor* chosen) {
  int best = 0;
  bool any = false;
  for (auto it = votes.rbegin(); it != votes.rend(); ++it) {
    if (it->second > best) {
      best = it->second;
      *chosen = it->first;
      any = true;
    }
  }
  return any;
}

// The first source that has a colour wins: the style's own pattern, then the fill of the cell's
// block if that block lies inside another, then a section's back colour, then white. For a nested
// block the section is the block's, otherwise the cell's.
TXRptColor TXHtmlWriter::CellBackground(const TXCellFmt* cell, const TXCellStyle& style) const {
  if (style.GetPattern() != 0) return BlendPattern(style.GetPattern(), style.GetForeColor(), style.GetBackColor());
  const TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  const TXBlockFmt* outer = block ? block->GetEnclosingBlock() : nullptr;
  TXRptColor colour;
  if (outer && BlockFill(block, &colour)) return colour;
  const TXSectionFmt* section = outer ? block->GetAxisSection(1) : cell ? cell->GetAxisSection(1) : nullptr;
  return SectionFill(section, &colour) ? colour : kWhite;
}

// A cell counts as a picture when its value is an OLE object or when its style uses a built-in
// number format of the picture kind. Without an accessor the answer is false and the cell is
// written as text.
bool TXHtmlWriter::IsPictureCell(const TXCellFmt* cell, const TXComputedBlock* accessor) const {
  if (!accessor || !cell) return false;
  if (cell->GetValueCreator() && cell->GetValueCreator()->GetType() == TXValueCreator::kOleObject) return true;
  const TXCellStyle* style = cell->GetCellStyle();
  const TXNumberFormatContext* formats = Get_GblNumberFormatContext();
  if (!style || !formats || !style->GetNumberFormat().IsBuiltin()) return false;
  const TXNumberFormat* format = formats->GetBuiltinAt(style->GetNumberFormat());
  return format && format->GetKind() == TXNumberFormat::kPicture;
}

// ---- Document and pages.

void TXHtmlWriter::AddStyle(const TXCellStyle* style, int body) {
  // The votes gather here until BeginDocument picks the body's text colour; a style added after
  // that cannot change the BODY tag already written.
  if (m_options.colors && style) Vote(m_textVotes, style->GetTextColor(), body ? 10 : 1);
}

void TXHtmlWriter::BeginDocument() {
  std::string out = "<HTML>\n<HEAD>\n<TITLE>";
  TXReportSheetInterface* sheet = GetReport() ? GetReport()->GetReportSheet() : nullptr;
  if (sheet) EscapeText(sheet->GetSheetName().str(), false, out);
  out += "</TITLE>\n";
  out += "<META NAME=\"GENERATOR\" CONTENT=\"Tessellographix 4 for Windows\">\n";
  if (m_nRefreshSeconds > 0) out += "<META HTTP-EQUIV=\"REFRESH\" CONTENT=" + Num(m_nRefreshSeconds) + ">\n";
  out += "</HEAD>\n";
  if (m_options.colors) {
    // Black stands when no style has voted. The colour is kept in a member because BuildCellMarkup
    // writes a font colour only for text that differs from it.
    m_bodyTextColor = kBlack;
    out += "<BODY BGCOLOR=white";
    if (ChooseByVote(m_textVotes, &m_bodyTextColor)) out += " TEXT=" + ColorText(m_bodyTextColor);
    out += " LEFTMARGIN=0 TOPMARGIN=0>\n";
    m_textVotes.clear();
  } else {
    out += "<BODY LEFTMARGIN=0 TOPMARGIN=0>\n";
  }
  // This table stays open across the pages, each of which adds one row; EndDocument closes it.
  out += "<TABLE BORDER=0 CELLSPACING=0 CELLPADDING=0 WIDTH=\"100%\">\n";
  Append(out);
}

void TXHtmlWriter::EndDocument() { Append("</TABLE>\n</BODY>\n</HTML>\n"); }

// Opens the page's row in the outer table and the page's own table, both of which stay open until
// EndPage. It also builds the boundary lists that LookUpGrid and EndPage read, so it has to run
// before them.
void TXHtmlWriter::BeginPage(TXItemView*, TXReportPage* page) {
  std::string attribute;
  const TXPagePos* band = page ? page->GetVerticalPos() : nullptr;
  const TXSectionFmt* section = band && band->GetBand() ? band->GetBand()->GetSection() : nullptr;
  TXRptColor colour;
  if (m_options.colors && SectionFill(section, &colour)) attribute = " BGCOLOR=" + ColorText(colour);
  Append("<TR><TD" + attribute + ">\n<TABLE" + attribute + " BORDER=0 CELLSPACING=0 CELLPADDING=0>\n");
  // Starting from 0 gives the space left of or above the first item a column or row of its own.
  m_pageColumns.assign(1, 0);
  m_pageRows.assign(1, 0);
  for (int i = 0; page && i < page->GetItemCount(); ++i) {
    const TXViewItem* item = page->GetItem(i);
    if (!item || (item->GetItemKind() != 1 && item->GetItemKind() != 2)) continue;
    POINT p;
    (void)item->GetPieceOrigin(&p);
    AddBoundary(m_pageColumns, p.x);
    // The minimum of 150 keeps an item's start and end on different boundaries in spite of the
    // merging, so a very thin item still spans at least one column. LookUpGrid must apply the same
    // minimum or it would look for another end.
    AddBoundary(m_pageColumns, p.x + std::max(item->GetWidth(), 150));
    AddBoundary(m_pageRows, p.y);
    AddBoundary(m_pageRows, p.y + std::max(item->GetHeight(), 150));
  }
  // Indices in these lists serve as grid columns and rows, so they must ascend before any span is
  // computed.
  std::sort(m_pageColumns.begin(), m_pageColumns.end());
  std::sort(m_pageRows.begin(), m_pageRows.end());
}

void TXHtmlWriter::EndPage(TXItemView*, TXReportPage*, int) {
  std::string out = "<TR>";
  // An empty last row fixes the column widths. WritePicture counts 1440 units to the inch, so
  // dividing by 15 gives pixels at 96 per inch: boundaries 0, 1440 and 4320 make cells of 96 and
  // 192.
  for (size_t k = 1; k < m_pageColumns.size(); ++k)
    out += "<TD WIDTH=" + Num((m_pageColumns[k] - m_pageColumns[k - 1]) / 15) + "></TD>";
  out += "<TD WIDTH=5></TD></TR></TABLE>\n</TD></TR>\n";
  Append(out);
}

// Answers true only for a place that an item from a row above covers; its ROWSPAN fills the place,
// and a TD there would push the row's later cells to the right. Otherwise the answer is false,
// with the item that begins here and its spans, or with a null item and spans of 1 for an empty
// place.
bool TXHtmlWriter::LookUpGrid(TXReportPage* page, int i, int j, TXViewItem** item, int* columnSpan,
                              int* rowSpan) const {
  *item = nullptr;
  *columnSpan = *rowSpan = 1;
  for (int n = 0; page && n < page->GetItemCount(); ++n) {
    TXViewItem* candidate = page->GetItem(n);
    if (!candidate || (candidate->GetItemKind() != 1 && candidate->GetItemKind() != 2)) continue;
    POINT p;
    (void)candidate->GetPieceOrigin(&p);
    const int cs = BoundaryIndex(m_pageColumns, p.x);
    const int ce = BoundaryIndex(m_pageColumns, p.x + std::max(candidate->GetWidth(), 150));
    const int rs = BoundaryIndex(m_pageRows, p.y);
    const int re = BoundaryIndex(m_pageRows, p.y + std::max(candidate->GetHeight(), 150));
    if (rs == i && cs == j) {
      *item = candidate;
      *columnSpan = ce - cs;
      *rowSpan = re - rs;
      return false;
    }
    // Only items from earlier rows are tested here. Places to the right of an item in its own
    // first row are skipped by WritePage through the column span.
    if (rs < i && i < re && cs <= j && j < ce) return true;
  }
  return false;
}

void TXHtmlWriter::WritePage(TXItemView* view, TXReportPage* page) {
  if (!m_options.grid) {
    TXReportWriter::WritePage(view, page);
    return;
  }
  BeginPage(view, page);
  int empty = 1;
  for (int i = 0; i < static_cast<int>(m_pageRows.size()); ++i) {
    Append("<TR>");
    bool rowEmpty = true;
    for (int j = 0; j < static_cast<int>(m_pageColumns.size()); ++j) {
      TXViewItem* item = nullptr;
      int columnSpan = 1, rowSpan = 1;
      const bool covered = LookUpGrid(page, i, j, &item, &columnSpan, &rowSpan);
      if (covered) continue;
      std::string open = "<TD";
      if (columnSpan > 1) open += " COLSPAN=" + Num(columnSpan);
      if (rowSpan > 1) open += " ROWSPAN=" + Num(rowSpan);
      if (item) open += " VALIGN=TOP";
      Append(open + ">");
      if (item) {
        WriteItem(item, empty, page);
        rowEmpty = false;
        // The loop's own increment makes up the last step: after an item at column 2 with a span
        // of 3, writing goes on at column 5.
        j += columnSpan - 1;
      }
      Append("</TD>");
    }
    // A row crossed only by row spans from above has no TD of its own, so it gets a blank one to
    // keep it from being empty.
    if (rowEmpty) Append("<TD> &nbsp; </TD>");
    Append("</TR>");
  }
  EndPage(view, page, empty);
}

// ---- Tables.

void TXHtmlWriter::BeginTable(TXBlockLayout* view) {
  m_bInsideTable = 1;
  m_tableMarkup.clear();
  m_tableBoundaries.clear();
  Votes votes;
  int32_t sum = 0;
  // Body rows show the same cells at the same places: a cell's background
  // is worked out once, and a boundary it already added is not looked for.
  struct Seen {
    TXRptColor background;
    int32_t end = -1;
  };
  std::unordered_map<const TXCellFmt*, Seen> seen;
  ForEachTableCell(view, [&](TXCellFmt* cell, int, int, bool first) {
    // Widths add up along a row and start again at its first cell: cells 1500 and 900 wide add the
    // boundaries 1500 and 2400.
    if (first) sum = 0;
    auto [at, added] = seen.try_emplace(cell);
    Seen& known = at->second;
    if (m_options.colors) {
      if (added) known.background = CellBackground(cell, cell->GetCellStyle() ? *cell->GetCellStyle() : DefaultCellStyle());
      // The vote is cast for each appearance, although the colour is computed once, so a colour
      // counts by the cells shown and not by the distinct formats.
      Vote(votes, known.background, 1);
    }
    sum += std::max<int32_t>(cell->GetWidth(), 150);
    // A cell that ends elsewhere than last time adds its boundary again. The initial -1 never
    // equals a sum, as a width counts as at least 150.
    if (known.end != sum) {
      AddBoundary(m_tableBoundaries, sum);
      known.end = sum;
    }
  });
  std::sort(m_tableBoundaries.begin(), m_tableBoundaries.end());
  std::string out = "<TABLE";
  if (m_options.colors) {
    m_tableColor = kBlack;
    (void)ChooseByVote(votes, &m_tableColor);
    // BuildCellMarkup leaves out the background of cells that have this colour, so the table tag
    // and m_tableColor must agree.
    out += " BGCOLOR=" + ColorText(m_tableColor);
  }
  out += m_options.border ? " BORDER=1" : " BORDER=0";
  out += " CELLPADDING=0 CELLSPACING=0 BORDERCOLOR=black";
  if (!m_tableBoundaries.empty()) out += " WIDTH=" + Num(m_tableBoundaries.back() / 15);
  Append(out + ">\n");
}

void TXHtmlWriter::EndTable(TXBlockLayout*) {
  std::string out = "<TR>";
  // The list holds right edges only, so 0 stands in as the left edge of the first column:
  // boundaries 1500 and 2400 give widths of 100 and 60 pixels.
  for (size_t k = 0; k < m_tableBoundaries.size(); ++k)
    out += "<TD WIDTH=" + Num((m_tableBoundaries[k] - (k ? m_tableBoundaries[k - 1] : 0)) / 15) + "></TD>";
  out += "</TR></TABLE>\n";
  Append(out);
  // From here on cells are no longer on this table's background, so BuildCellMarkup must write
  // their own even when it equals m_tableColor.
  m_bInsideTable = 0;
  // Kept markup contains spans and background choices that hold for this table's boundaries and
  // colour alone.
  m_tableMarkup.clear();
}

void TXHtmlWriter::BeginRow(TXCellFmt*) { Append("<TR>\n"); }
void TXHtmlWriter::EndRow() { Append("</TR>\n"); }

// Writes one TD. A picture cell gets its image, or a blank when pictures are off; another cell
// gets its markup around the escaped text. Without a `view` the cell is a free one, and nothing
// about it is kept for later calls. A null cell writes nothing.
void TXHtmlWriter::WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                             int32_t&, TXBlockLayout* view, int, int, const TXCalcContext* breakContext) {
  if (!cell) return;
  // A table cell's markup, and whether it shows a picture, are the same on
  // every row that shows it.
  CellMarkup* kept = view ? &m_tableMarkup[cell] : nullptr;
  bool picture;
  // IsPictureCell also depends on the accessor, so a kept answer holds only for the accessor it
  // was worked out with.
  if (kept && kept->pictureKnown && kept->pictureAccessor == accessor) {
    picture = kept->picture;
  } else {
    picture = IsPictureCell(cell, accessor);
    if (kept) {
      kept->pictureKnown = true;
      kept->pictureAccessor = accessor;
      kept->picture = picture;
    }
  }
  if (picture) {
    if (m_options.pictures) {
      Append("<TD>");
      TXCellPictureWindow window(cell, accessor, row, column, breakContext);
      WritePicture(&window, cell->GetWidth(), cell->GetHeight(), "b");
      Append("</TD>");
    } else {
      Append("<TD>&nbsp;</TD>");
    }
    return;
  }
  const TXEffectiveStyle effective(cell, accessor, row, column);
  const TXCellStyle& style = effective.style ? *effective.style : DefaultCellStyle();
  // An alerter's merged style is a copy made for this cell alone.
  CellMarkup* markup = kept && !effective.merged ? kept : &m_freeMarkup;
  // Kept markup is recognised by its style's address. A merged copy lives only for this cell and a
  // later copy may get the same address, so such cells use m_freeMarkup, which is built anew each
  // time.
  if (markup == &m_freeMarkup || !markup->known || markup->style != &style) {
    const int32_t x = cell->m_position.x, w = std::max<int32_t>(cell->GetWidth(), 150);
    // A cell at x = 0 finds no boundary, since only right edges are listed, and its span is the
    // end's index plus 1. With boundaries 1500 and 2400, a cell from 0 to 2400 spans 1 + 1 = 2
    // columns, and one from 1500 to 2400 spans 1 - 0 = 1.
    const int c = BoundaryIndex(m_tableBoundaries, x);
    const int span = c == -1 ? BoundaryIndex(m_tableBoundaries, w) + 1 : BoundaryIndex(m_tableBoundaries, x + w) - c;
    BuildCellMarkup(cell, style, span, *markup);
  }
  TXString text;
  GetCellText(cell, accessor, row, column, effective.result, effective.alerterStyle.get(), text);
  Append(markup->open);
  const std::string& shown = text.str();
  // Only text beginning with an angle bracket can carry the own-HTML marker, so the cell's source
  // is looked up for such text alone.
  const bool own = !shown.empty() && shown[0] == '<' && AuthorsText(cell, effective.result);
  std::string& out = m_cell;
  out.clear();
  EscapeText(shown, own, out);
  out += markup->close;
  Append(out);
}

// Builds the part of a cell that does not depend on its text, so that WriteCell can put the same
// opening and closing around the texts of many rows. Whatever varies by row must stay out of it.
void TXHtmlWriter::BuildCellMarkup(const TXCellFmt* cell, const TXCellStyle& style, int span, CellMarkup& markup) {
  markup.style = &style;
  std::string& out = markup.open;
  out = "<TD";
  if (span > 1) PutNumber(out, " COLSPAN=", span);
  if (m_options.colors) {
    const TXRptColor background = CellBackground(cell, style);
    // Inside a table the background is written only where it differs from the table's own; a free
    // cell has no such table colour behind it and always names its background.
    if (!(m_bInsideTable && background.HasSameComponents(m_tableColor))) out += " BGCOLOR=" + ColorText(background);
  }
  TXVariableDictionnary* dictionary = GetReport() ? GetReport()->GetVariableDictionary() : nullptr;
  const int h = style.GetRealHorizontalAlignment(dictionary, cell->ResolveVariable());
  // Other alignment values write nothing, and HTML's defaults then apply: left and vertically
  // centred.
  if (h == 1) out += " ALIGN=RIGHT";
  if (h == 2) out += " ALIGN=CENTER";
  if (style.GetVAlignment() == 1) out += " VALIGN=TOP";
  if (style.GetVAlignment() == 3) out += " VALIGN=BOTTOM";
  out += ">\n";
  const TXFont& font = style.GetTextFont();
  const bool attributes = m_options.fontAttributes != 0;
  if (attributes) {
    if (font.IsBold()) out += "<B>";
    if (font.IsItalic()) out += "<I>";
    if (font.IsUnderline()) out += "<U>";
    if (font.IsStrikeOut()) out += "<STRIKE>";
  }
  if (attributes || m_options.fontColor) {
    out += "<FONT";
    if (attributes) PutNumber(out, " SIZE=", SizeNumber(font.GetSize()));
    // Text in the body's colour inherits it from the BODY tag, so only a different colour is
    // named.
    if (m_options.fontColor && !style.GetTextColor().HasSameComponents(m_bodyTextColor))
      out += " COLOR=" + ColorText(style.GetTextColor());
    if (attributes) {
      // Cell after cell names the same face: escaped once.
      if (!m_faceKnown || font.GetName().str() != m_faceName) {
        m_faceKnown = true;
        m_faceName = font.GetName().str();
        m_faceText.clear();
        EscapeText(m_faceName, false, m_faceText);
      }
      out += " FACE=\"";
      out += m_faceText;
      out += "\"";
    }
    out += ">";
  }
  std::string& close = markup.close;
  close.clear();
  if (attributes) {
    if (font.IsBold()) close += "</B>";
    if (font.IsItalic()) close += "</I>";
    if (font.IsUnderline()) close += "</U>";
    if (font.IsStrikeOut()) close += "</STRIKE>";
  }
  close += "</TD>\n";
  markup.known = true;
}

// Wraps a single cell in a table of its own, because WriteCell produces a TD, which needs a row
// around it. The width is in pixels and at least 150 / 15 = 10.
void TXHtmlWriter::WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row,
                                 int32_t column) {
  TXCellFmt* cell = FreeCellOf(cellView);
  const int32_t n = std::max<int32_t>(cellView ? cellView->GetWidth() : 0, 150) / 15;
  const TXEffectiveStyle effective(cell, accessor, row, column);
  // The BORDER attribute frames all four sides at once, so it is used when at least three sides
  // have a defined line. Border styles 0 and 1 do not count.
  int sides = 0;
  if (effective.style) {
    for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight}) {
      const TXBorder* b = effective.style->GetBorderGroup()->GetPtrBorder(side, 0);
      if (b && b->IsDefined() && b->GetStyle() != 0 && b->GetStyle() != 1) ++sides;
    }
  }
  Append(sides >= 3 ? "<TABLE BORDER=1 CELLPADDING=0 CELLSPACING=0 BORDERCOLOR=black WIDTH=" + Num(n) + "><TR>\n"
                    : "<TABLE BORDER=0 WIDTH=" + Num(n) + "><TR>\n");
  int32_t running = 0;
  // The null view marks a free cell: its markup goes through m_freeMarkup and no table markup is
  // touched.
  WriteCell(cell, accessor, row, column, running, nullptr, 0, 0, nullptr);
  Append("</TR></TABLE>\n");
}

// ---- Pictures.

void TXHtmlWriter::WriteChart(TXElementView* chart) {
  if (!m_options.pictures || !chart) return;
  const TXBlockFmt* block = chart->GetBlockFormat();
  TXRptColor background;
  // The flag tells the window whether `background` was filled in; without a section colour it is
  // 0.
  const int has = SectionFill(block ? block->GetAxisSection(1) : nullptr, &background) ? 1 : 0;
  TXChartPictureWindow window(chart, &background, has);
  const POINT origin{chart->GetX(), chart->GetY()};
  // The picture's rectangle begins at 0, 0, so the chart has to draw from there and not from its
  // place on the page.
  chart->SetPosition(0, 0);
  WritePicture(&window, chart->GetWidth(), chart->GetHeight(), "g");
  chart->SetPosition(origin.y, origin.x);
}

void TXHtmlWriter::WritePicture(TXPictureWindow* window, int32_t width, int32_t height, const char* prefix) {
  if (!window->IsValid()) return;
  // A width or height below 150 is raised, so that an empty cell or chart cannot ask for a picture
  // of no size.
  const RECT logical{0, 0, std::max<int32_t>(width, 150), std::max<int32_t>(height, 150)};
  RECT target = logical;
  // Layout units become device pixels by the view's resolution: 2880 units at 96 dots per inch
  // give 2880 * 96 / 1440 = 192 pixels. If either resolution is unknown, the target keeps the
  // logical size.
  const int dpiX = window->GetView()->GetResolutionX(), dpiY = window->GetView()->GetResolutionY();
  if (dpiX > 0 && dpiY > 0)
    target = RECT{0, 0, logical.right * dpiX / 1440, logical.bottom * dpiY / 1440};
  OSVERSIONINFO version;
  const int bpp = GetVersionEx(&version) && version.dwPlatformId != VER_PLATFORM_WIN32s ? 32 : 0;
  std::unique_ptr<TXImage> image(window->RenderToImage(logical, target, 1, bpp));
  char name[32];
  // The prefix and a counter of at least seven digits form the name, such as b0000012 for a cell;
  // the GIF and the IMG tag must both use it.
  std::snprintf(name, sizeof name, "%s%07ld", prefix, static_cast<long>(m_nPictureCounter));
  // Cells and charts share the counter, so numbers do not repeat between the two prefixes.
  ++m_nPictureCounter;
  if (image) (void)TXGif::GIFCreate(image->GetBitmap(), m_directory, name);
  Append(std::string("<TABLE BORDER=0><TR><TD> <IMG SRC =\"") + name + ".gif\"></TD></TR></TABLE>\n");
}
