/*
 * Turns the report walk's callbacks into RTF control words appended to the base class's buffer.
 * The prepass fills the font and colour lists, and the order of insertion there fixes the numbers
 * that every later cell refers to, so the lists must be complete before the two tables are
 * written. Each table cell then finds its place in its zone, derives four edge levels from the
 * section depths, and gets its words either from the per-table cache or from a fresh build. Only
 * the text and a colour that comes with the value are worked out anew for every cell. The cache is
 * valid for one table and is emptied at both ends of it.
 */
#include "layoutcore/render/rtf_writer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "layoutaid/alerter_info.h"
#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "tx/export_text.h"

namespace {

// Appends `word`, the decimal value and `after`: a control word with its
// number, written for every cell without a formatted-text round trip.
void PutWord(std::string& out, std::string_view word, long long value, std::string_view after = {}) {
  // Put together first, appended once: a cell writes about ten of them.
  char text[64];
  // Keeps 24 bytes of the array free for the number; a signed 64-bit value needs at most 20, sign
  // included, so the conversion below cannot run out of room. Longer words take the string path.
  if (word.size() + after.size() > sizeof text - 24) {
    out += word;
    out += std::to_string(value);
    out += after;
    return;
  }
  char* p = std::copy(word.begin(), word.end(), text);
  p = std::to_chars(p, p + 24, value).ptr;
  p = std::copy(after.begin(), after.end(), p);
  out.append(text, p);
}

// The borders in the order the cell definition writes them.
constexpr TXBorderSide kWriteOrder[] = {kTXBorderTop, kTXBorderRight, kTXBorderLeft, kTXBorderBottom};
// Must stay in the numeric order of TXBorderSide, because the side itself is the index;
// kWriteOrder alone decides the order of output.
constexpr const char* kSideWord[] = {"\\clbrdrr", "\\clbrdrl", "\\clbrdrt", "\\clbrdrb"};  // by TXBorderSide

bool Present(const TXBorder* b) { return b && b->IsDefined(); }

// The four edge levels (each below 256) as one key.
uint32_t PackLevels(const int (&levels)[4]) {
  // The first level ends up in the highest byte: levels 1, 0, 2, 0 give 0x01000200.
  uint32_t key = 0;
  for (int level : levels) key = key << 8 | static_cast<uint8_t>(level);
  return key;
}

}  // namespace

// ---- Lists.

void TXRtfFontList::AddFont(const TXString& name) {
  // A repeated name keeps its first number. The number equals the name's index in m_names, which
  // is also the number WriteFontTable gives it.
  if (m_numbers.count(name)) return;
  m_numbers[name] = static_cast<int>(m_names.size());
  m_names.push_back(name);
}

int TXRtfFontList::FontIndex(const TXString& name) const {
  auto it = m_numbers.find(name);
  return it == m_numbers.end() ? 0 : it->second;
}

void TXColorList::AddColor(const TXRptColor& color) {
  for (const TXRptColor& c : m_colors)
    if (c.HasSameComponents(color)) return;
  m_colors.push_back(color);
}

int TXColorList::ColorPosition(const TXRptColor& color) const {
  for (size_t i = 0; i < m_colors.size(); ++i)
    if (m_colors[i].HasSameComponents(color)) return static_cast<int>(i);
  // Callers add 1 to the position because entry 0 of the written table is the automatic colour. A
  // colour not in the list therefore becomes number 1, the black that BeginStyles adds first.
  return 0;
}

// ---- The writer.

TXRtfWriter::TXRtfWriter() : TXReportWriter(kTXFormatWRTF) {}

// Each line ends in \brdrcf1, black; BuildCellWords appends the border's real colour number after
// it, and the later word takes effect.
const char* TXRtfWriter::BorderWords(int code) {
  switch (code) {
    case 0:
    case 1: return "";
    case 3:
    case 4: return "\\brdrdot\\brdrw15\\brdrcf1";
    case 5: return "\\brdrdash\\brdrw15\\brdrcf1";
    case 7: return "\\brdrs\\brdrw30\\brdrcf1";
    case 8: return "\\brdrs\\brdrw45\\brdrcf1";
    case 9:
    case 10: return "\\brdrdb\\brdrw15\\brdrcf1";
    default: return "\\brdrs\\brdrw15\\brdrcf1";  // 2, 6 and the codes without an entry
  }
}

// Plain ASCII is copied in whole runs: `plain` marks the start of the pending run, which is
// flushed before each escaped character and once more at the end.
void TXRtfWriter::EscapeText(std::string_view text, std::string& out) {
  size_t plain = 0;  // where the characters written as they are begin
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool ascii = static_cast<uint8_t>(c) < 0x80;
    if (ascii && c != '\\' && c != '{' && c != '}') {
      ++i;
      continue;
    }
    out.append(text.data() + plain, i - plain);
    if (ascii) {
      out += '\\';
      out += c;
      ++i;
    } else {
      // Moves `i` past the whole UTF-8 sequence, so the loop goes on at the next character.
      const uint32_t cp = TXNextCodePoint(text, i);
      auto unit = [&out](uint32_t u) { PutWord(out, "\\u", u > 32767 ? static_cast<long long>(u) - 65536 : u, "?"); };
      if (cp > 0xFFFF) {
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        unit(cp);
      }
    }
    plain = i;
  }
  out.append(text.data() + plain, text.size() - plain);
}

// These entries have to come before any style's: they make the default font number 0 and black
// colour number 1, which are the results of a failed lookup.
void TXRtfWriter::BeginStyles() {
  m_fonts.AddFont(TXCellStyle().GetTextFont().GetName());
  m_colors.AddColor(TXRptColor(0, 0, 0));
  m_colors.AddColor(TXRptColor(65535, 65535, 65535));
}

void TXRtfWriter::AddStyle(const TXCellStyle* style, int) {
  if (!style) return;
  m_fonts.AddFont(style->GetTextFont().GetName());
  m_colors.AddColor(style->GetTextColor());
  // The blended colour is what gets listed, and BuildCellWords looks up the same blend; both calls
  // must take the same arguments or the shading would not be found.
  if (style->GetPattern() != 0)
    m_colors.AddColor(BlendPattern(style->GetPattern(), style->GetForeColor(), style->GetBackColor()));
  const TXBorderGroup* borders = style->GetBorderGroup();
  for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight})
    for (int level = 0; const TXBorder* b = borders->GetPtrBorder(side, level); ++level) m_colors.AddColor(b->GetColor());
}

// Opens the group that EndDocument closes; everything written between them must keep its braces
// balanced.
void TXRtfWriter::BeginDocument() { Append("{\\rtf1\\ansi"); }

void TXRtfWriter::WriteFontTable() {
  if (m_fonts.GetNames().empty()) return;
  std::string out = "{\\fonttbl";
  for (size_t n = 0; n < m_fonts.GetNames().size(); ++n) {
    PutWord(out, "{\\f", static_cast<long long>(n), "\\fnil ");
    EscapeText(m_fonts.GetNames()[n].str(), out);
    out += ";}";
  }
  out += "}";
  Append(out);
}

void TXRtfWriter::WriteColorTable() {
  if (m_colors.GetColors().empty()) return;
  // The semicolon right after the keyword is an empty entry 0, the automatic colour, so listed
  // colours count from 1. Components are cut from 16 to 8 bits: 65535 becomes 255.
  std::string out = "{\\colortbl;";
  for (const TXRptColor& c : m_colors.GetColors()) {
    PutWord(out, "\\red", c.GetRed() >> 8);
    PutWord(out, "\\green", c.GetGreen() >> 8);
    PutWord(out, "\\blue", c.GetBlue() >> 8, ";");
  }
  out += "}";
  Append(out);
}

void TXRtfWriter::EndDocument() { Append("}"); }

void TXRtfWriter::BeginRow(TXCellFmt* first) {
  Append("\\trowd\\trgaph30\\trleft-30");
  std::string height;
  // A row is at least 150 twips high, also when there is no first cell.
  PutWord(height, "\\trrh", std::max<long long>(first ? first->GetHeight() : 0, 150));
  Append(height);
  Append("\\pard\\intbl");
}

void TXRtfWriter::EndRow() { Append("\\pard\\intbl\\row"); }

TXRtfWriter::CellPlace TXRtfWriter::PlaceCell(const TXCellFmt* cell, TXBlockLayout* view, int rowIndex,
                                              int columnIndex) {
  CellPlace place;
  if (!view) return place;
  const TXReportZoneFmt* zone = ZoneAt(view, rowIndex, columnIndex);
  int k = 0, l = 0;
  // A cell that cannot be located keeps a null view, and EdgeLevels then gives level 0 on all four
  // sides.
  if (!zone || zone->FindCell(0, 0, cell, k, l).Failed()) return place;
  place.view = view;
  place.cell = k;
  place.line = l;
  // Counts the cells of this cell's own line, since the lines of a zone may differ in length.
  place.lastCell = zone->GetCellCount(0, 0, l) - 1;
  place.lastLine = zone->GetLineCount(0, 0) - 1;
  place.rowIndex = rowIndex;
  place.columnIndex = columnIndex;
  return place;
}

const TXRtfWriter::EntryLevels& TXRtfWriter::LevelsOf(TXBlockLayout* view, bool rows, int index) {
  // The border of the number of section levels that open or close on the
  // edge (the neighbour past either end counts as depth 0). Every cell of a
  // row or column shares them: worked out once per entry.
  auto level = [&](int other) {
    return static_cast<uint8_t>(EntryDepth(view, rows, index) - EntryDepth(view, rows, other));
  };
  // A negative index has no slot in the vectors. The shared member is overwritten by the next such
  // call, so the returned reference must be read before then.
  if (index < 0) {
    m_outsideLevels = EntryLevels{true, level(index - 1), level(index + 1)};
    return m_outsideLevels;
  }
  std::vector<EntryLevels>& known = rows ? m_rowLevels : m_columnLevels;
  if (static_cast<size_t>(index) >= known.size()) known.resize(static_cast<size_t>(index) + 1);
  EntryLevels& entry = known[static_cast<size_t>(index)];
  if (!entry.known) entry = EntryLevels{true, level(index - 1), level(index + 1)};
  return entry;
}

void TXRtfWriter::EdgeLevels(const CellPlace& place, int (&levels)[4]) {
  levels[0] = levels[1] = levels[2] = levels[3] = 0;
  if (!place.view) return;
  // Inside its zone a side takes level 0; on the zone's edge the entry's.
  auto of = [&](const std::vector<EntryLevels>& known, bool rows, int index) -> const EntryLevels& {
    // Entries are found by index alone, without the view, which is why the vectors must be emptied
    // between tables.
    if (index >= 0 && static_cast<size_t>(index) < known.size() && known[static_cast<size_t>(index)].known)
      return known[static_cast<size_t>(index)];
    return LevelsOf(place.view, rows, index);
  };
  const EntryLevels& row = of(m_rowLevels, true, place.rowIndex);
  // Row levels are read before the column's are fetched, as both references may point to
  // m_outsideLevels. A zone with a single line takes both the leading and the trailing level.
  if (place.line <= 0) levels[kTXBorderTop] = row.leading;
  if (place.line >= place.lastLine) levels[kTXBorderBottom] = row.trailing;
  const EntryLevels& column = of(m_columnLevels, false, place.columnIndex);
  if (place.cell <= 0) levels[kTXBorderLeft] = column.leading;
  if (place.cell >= place.lastCell) levels[kTXBorderRight] = column.trailing;
}

const TXBorder* TXRtfWriter::ChooseBorder(const TXCellStyle& style, int side, int level) {
  const TXBorderGroup* group = style.GetBorderGroup();
  const auto sideOf = static_cast<TXBorderSide>(side);
  // With level 2 and borders only at 0 and 1, the border at 1 is taken. The search stops at the
  // first border that exists, even an undefined one, which the caller then leaves out. The result
  // may be null.
  for (int d = level; d > 0; --d)
    if (const TXBorder* b = group->GetPtrBorder(sideOf, d)) return b;
  return group->GetPtrBorder(sideOf, 0);
}

void TXRtfWriter::BuildCellWords(const TXCellFmt* cell, const TXCellStyle& style, const int (&levels)[4],
                                 int32_t start, CellWords& words) {
  // Style, start and levels form the key that WriteCell compares before it uses the words again.
  // The cell's `place` is left as it is.
  words.style = &style;
  words.start = start;
  words.levels = PackLevels(levels);
  std::string& out = words.definition;
  out.clear();
  for (TXBorderSide side : kWriteOrder) {
    const TXBorder* b = ChooseBorder(style, side, levels[side]);
    if (!Present(b)) continue;
    out += kSideWord[side];
    out += BorderWords(b->GetStyle());
    PutWord(out, "\\brdrcf", m_colors.ColorPosition(b->GetColor()) + 1);
  }
  if (style.GetPattern() != 0)
    PutWord(out, "\\clcbpat",
            m_colors.ColorPosition(BlendPattern(style.GetPattern(), style.GetForeColor(), style.GetBackColor())) + 1);
  words.width = std::max<int32_t>(cell->GetWidth(), 150);
  // \cellx gives the cell's right edge, not its width, and closes the cell's definition, so
  // borders and shading must come before it. A cell 1000 wide that starts at 1000 writes
  // \cellx2000.
  PutWord(out, "\\cellx", start + words.width);

  TXVariableDictionnary* dictionary = GetReport() ? GetReport()->GetVariableDictionary() : nullptr;
  // \plain resets the character formatting, so the font flags, colour and font have to follow it.
  switch (style.GetRealHorizontalAlignment(dictionary, cell->ResolveVariable())) {
    case 1: out += "\\plain \\qr "; break;
    case 2: out += "\\plain \\qc "; break;
    default: out += "\\plain \\ql "; break;
  }
  const TXFont& font = style.GetTextFont();
  if (font.IsBold()) out += "\\b ";
  if (font.IsItalic()) out += "\\i ";
  if (font.IsUnderline()) out += "\\ul ";
  if (font.IsStrikeOut()) out += "\\strike ";
  words.colour = style.GetTextColor().IsAutomatic() ? 0 : m_colors.ColorPosition(style.GetTextColor()) + 1;
  words.font.clear();
  PutWord(words.font, "\\f", m_fonts.FontIndex(font.GetName()), " ");
  // \fs counts half-points: size 10 gives \fs20. The closing space ends the control word and is
  // not shown, so a text that begins with a digit is not read as part of the number.
  PutWord(words.font, "\\fs", 2LL * font.GetSize(), " ");
  words.words = words.definition;
  PutWord(words.words, "\\cf", words.colour, " ");
  words.words += words.font;
  words.known = true;
}

void TXRtfWriter::WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                            int32_t& running, TXBlockLayout* view, int rowIndex, int columnIndex,
                            const TXCalcContext*) {
  if (!cell) return;
  const TXEffectiveStyle effective(cell, accessor, row, column);
  const TXCellStyle& style = effective.style ? *effective.style : DefaultCellStyle();
  // A table cell's place in its zone is the same on every row that shows it.
  CellWords* kept = view ? &m_tableWords[cell] : nullptr;
  CellPlace place;
  if (kept) {
    if (!kept->placed) {
      kept->place = PlaceCell(cell, view, rowIndex, columnIndex);
      kept->placed = true;
    }
    place = kept->place;
    // The same cell is written again for other entries of the table; the position within the zone
    // stays, but the edge levels depend on the current entry.
    place.rowIndex = rowIndex;
    place.columnIndex = columnIndex;
  }
  int levels[4];
  EdgeLevels(place, levels);
  const uint32_t key = PackLevels(levels);
  // An alerter's merged style is a copy made for this cell alone.
  CellWords* words = kept && !effective.merged ? kept : &m_freeWords;
  // The shared words are rebuilt each time: a merged style dies at the end of this call and a
  // later one could get the same address, and free cells of one style can differ in width. For
  // table cells, any change in the key forces a rebuild.
  if (words == &m_freeWords || !words->known || words->style != &style || words->start != running ||
      words->levels != key)
    BuildCellWords(cell, style, levels, running, *words);
  // Adds the width after the 150 minimum, so the next cell starts exactly at this one's \cellx:
  // widths 100 and 1000 give edges 150 and 1150.
  running += words->width;

  TXString text;
  TXRptColor custom;
  GetCellText(cell, accessor, row, column, effective.result, effective.alerterStyle.get(), text, &custom);
  std::string& out = m_cell;
  out.clear();
  // A colour that comes with the value replaces only the \cf word, so the kept words stay usable
  // for the next row. The colour table is already written by now; a colour missing from it is
  // shown as number 1.
  if (custom.IsDefined()) {
    Append(words->definition);
    PutWord(out, "\\cf", m_colors.ColorPosition(custom) + 1, " ");
    out += words->font;
  } else {
    Append(words->words);
  }
  EscapeText(text.str(), out);
  // Needs no closing space, because the next output, another cell's definition or the end of the
  // row, begins with a backslash.
  out += "\\cell";
  Append(out);
}

void TXRtfWriter::WriteSpacerRow(const TXReportBlockFmt* block, TXReportZoneFmt* zone, TXReportPage* page) {
  std::unique_ptr<TXCellFmt> spacer = MakeSpacerCell(block, zone, 0, false);
  int32_t running = 0;
  BeginRow(spacer.get());
  // The null view makes this a free cell: it leaves the table cache alone and takes level 0
  // borders. The spacer must live until this call returns.
  WriteCell(spacer.get(), PageAccessor(page), 0, 0, running, nullptr, -1, -1, nullptr);
  EndRow();
}

void TXRtfWriter::BeginTable(TXBlockLayout*) { ForgetTable(); }

void TXRtfWriter::ForgetTable() {
  m_tableWords.clear();
  m_rowLevels.clear();
  m_columnLevels.clear();
}

void TXRtfWriter::EndTable(TXBlockLayout* view) {
  // Drops the kept pointers to cells and styles together with the table they belong to.
  ForgetTable();
  const TXBlockFmt* block = view ? view->GetBlockFormat() : nullptr;
  TXReportZoneAltFmt* alt = block ? block->m_pZoneAlt : nullptr;
  WriteSpacerRow(dynamic_cast<const TXReportBlockFmt*>(block), alt ? alt->GetZone() : nullptr,
                 view ? view->GetOwnerPage() : nullptr);
}

void TXRtfWriter::WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) {
  TXCellFmt* cell = FreeCellOf(cellView);
  int32_t running = 0;
  // Without a cell, this still writes a row of minimum height with no cell in it, and the spacer
  // row follows as usual.
  BeginRow(cell);
  WriteCell(cell, accessor, row, column, running, nullptr, -1, -1, nullptr);
  EndRow();
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  WriteSpacerRow(cell ? cell->GetOwnerFormat() : nullptr, alt ? alt->GetZone() : nullptr,
                 cellView ? cellView->GetOwnerPage() : nullptr);
}
