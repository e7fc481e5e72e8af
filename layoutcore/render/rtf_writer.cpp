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
constexpr const char* kSideWord[] = {"\\clbrdrr", "\\clbrdrl", "\\clbrdrt", "\\clbrdrb"};  // by TXBorderSide

bool Present(const TXBorder* b) { return b && b->IsDefined(); }

}  // namespace

// ---- Lists.

void TXRtfFontList::AddFont(const TXString& name) {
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
  return 0;
}

// ---- The writer.

TXRtfWriter::TXRtfWriter() : TXReportWriter(kTXFormatWRTF) {}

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

void TXRtfWriter::EscapeText(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<uint8_t>(c) < 0x80) {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += c;
      ++i;
      continue;
    }
    const uint32_t cp = TXNextCodePoint(text, i);
    auto unit = [&out](uint32_t u) { PutWord(out, "\\u", u > 32767 ? static_cast<long long>(u) - 65536 : u, "?"); };
    if (cp > 0xFFFF) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
}

void TXRtfWriter::BeginStyles() {
  m_fonts.AddFont(TXCellStyle().GetTextFont().GetName());
  m_colors.AddColor(TXRptColor(0, 0, 0));
  m_colors.AddColor(TXRptColor(65535, 65535, 65535));
}

void TXRtfWriter::AddStyle(const TXCellStyle* style, int) {
  if (!style) return;
  m_fonts.AddFont(style->GetTextFont().GetName());
  m_colors.AddColor(style->GetTextColor());
  if (style->GetPattern() != 0)
    m_colors.AddColor(BlendPattern(style->GetPattern(), style->GetForeColor(), style->GetBackColor()));
  const TXBorderGroup* borders = style->GetBorderGroup();
  for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight})
    for (int level = 0; const TXBorder* b = borders->GetPtrBorder(side, level); ++level) m_colors.AddColor(b->GetColor());
}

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
  if (!zone || zone->FindCell(0, 0, cell, k, l).Failed()) return place;
  place.view = view;
  place.cell = k;
  place.line = l;
  place.lastCell = zone->GetCellCount(0, 0, l) - 1;
  place.lastLine = zone->GetLineCount(0, 0) - 1;
  place.rowIndex = rowIndex;
  place.columnIndex = columnIndex;
  return place;
}

const TXBorder* TXRtfWriter::ChooseBorder(const CellPlace& place, const TXCellStyle& style, int side) {
  const TXBorderGroup* group = style.GetBorderGroup();
  const auto sideOf = static_cast<TXBorderSide>(side);
  if (!place.view) return group->GetPtrBorder(sideOf, 0);
  const bool vertical = side == kTXBorderTop || side == kTXBorderBottom;
  const bool leading = side == kTXBorderTop || side == kTXBorderLeft;
  const int at = vertical ? place.line : place.cell;
  const int last = vertical ? place.lastLine : place.lastCell;
  if (leading ? at > 0 : at < last) return group->GetPtrBorder(sideOf, 0);
  // On the zone's edge: the border of the number of section levels that
  // open or close there (the neighbour past either end counts as depth 0).
  const int index = vertical ? place.rowIndex : place.columnIndex;
  const int depth = EntryDepth(place.view, vertical, index);
  const int other = EntryDepth(place.view, vertical, leading ? index - 1 : index + 1);
  for (int d = static_cast<uint8_t>(depth - other); d >= 0; --d)
    if (const TXBorder* b = group->GetPtrBorder(sideOf, d)) return b;
  return nullptr;
}

void TXRtfWriter::WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                            int32_t& running, TXBlockLayout* view, int rowIndex, int columnIndex,
                            const TXCalcContext*) {
  if (!cell) return;
  const TXEffectiveStyle effective(cell, accessor, row, column);
  const TXCellStyle& style = effective.style ? *effective.style : DefaultCellStyle();
  std::string& out = m_cell;
  out.clear();
  // The cell's place in its zone is the same for its four sides.
  const CellPlace place = PlaceCell(cell, view, rowIndex, columnIndex);
  for (TXBorderSide side : kWriteOrder) {
    const TXBorder* b = ChooseBorder(place, style, side);
    if (!Present(b)) continue;
    out += kSideWord[side];
    out += BorderWords(b->GetStyle());
    PutWord(out, "\\brdrcf", m_colors.ColorPosition(b->GetColor()) + 1);
  }
  if (style.GetPattern() != 0)
    PutWord(out, "\\clcbpat",
            m_colors.ColorPosition(BlendPattern(style.GetPattern(), style.GetForeColor(), style.GetBackColor())) + 1);
  running += std::max<int32_t>(cell->GetWidth(), 150);
  PutWord(out, "\\cellx", running);

  TXVariableDictionnary* dictionary = GetReport() ? GetReport()->GetVariableDictionary() : nullptr;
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
  TXString text;
  TXRptColor custom;
  GetCellText(cell, accessor, row, column, effective.result, effective.alerterStyle.get(), text, &custom);
  int colour = 0;
  if (custom.IsDefined()) colour = m_colors.ColorPosition(custom) + 1;
  else if (!style.GetTextColor().IsAutomatic()) colour = m_colors.ColorPosition(style.GetTextColor()) + 1;
  PutWord(out, "\\cf", colour, " ");
  PutWord(out, "\\f", m_fonts.FontIndex(font.GetName()), " ");
  PutWord(out, "\\fs", 2LL * font.GetSize(), " ");
  EscapeText(text.str(), out);
  out += "\\cell";
  Append(out);
}

void TXRtfWriter::WriteSpacerRow(const TXReportBlockFmt* block, TXReportZoneFmt* zone, TXReportPage* page) {
  std::unique_ptr<TXCellFmt> spacer = MakeSpacerCell(block, zone, 0, false);
  int32_t running = 0;
  BeginRow(spacer.get());
  WriteCell(spacer.get(), PageAccessor(page), 0, 0, running, nullptr, -1, -1, nullptr);
  EndRow();
}

void TXRtfWriter::EndTable(TXBlockLayout* view) {
  const TXBlockFmt* block = view ? view->GetBlockFormat() : nullptr;
  TXReportZoneAltFmt* alt = block ? block->m_pZoneAlt : nullptr;
  WriteSpacerRow(dynamic_cast<const TXReportBlockFmt*>(block), alt ? alt->GetZone() : nullptr,
                 view ? view->GetOwnerPage() : nullptr);
}

void TXRtfWriter::WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) {
  TXCellFmt* cell = FreeCellOf(cellView);
  int32_t running = 0;
  BeginRow(cell);
  WriteCell(cell, accessor, row, column, running, nullptr, -1, -1, nullptr);
  EndRow();
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  WriteSpacerRow(cell ? cell->GetOwnerFormat() : nullptr, alt ? alt->GetZone() : nullptr,
                 cellView ? cellView->GetOwnerPage() : nullptr);
}
