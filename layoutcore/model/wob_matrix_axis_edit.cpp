// The crosstab's axis and body editing: variables dropped on the row axis,
// the column axis or the body, moved between them and removed, with the
// header, body and total lines and columns inserted and removed so that the
// zones of each band stay aligned:
// - the row headers have a line per body line, each total column too;
// - the column headers have a column per body column, each total line too;
// - the corner has a column per row level and (while it has fewer lines than
//   the column headers) a line per column level;
// - the innermost section of an axis lists its variables that may carry a
//   break.

#include <algorithm>
#include <memory>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"

namespace {

constexpr int32_t kDefaultWidth = TXReportBlockFmt::kNewCellWidth;
constexpr int32_t kDefaultHeight = TXReportBlockFmt::kNewCellHeight;

int LineCount(const TXReportZoneFmt* zone) { return zone ? zone->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* zone, int line) { return zone ? zone->GetCellCount(0, 0, line) : 0; }
TXSectionCapItemFmt* ItemAt(const TXReportZoneFmt* zone, int position, int line) {
  return zone ? zone->GetCell(0, 0, position, line) : nullptr;
}
TXCellFmt* CellAt(const TXReportZoneFmt* zone, int position, int line) {
  return dynamic_cast<TXCellFmt*>(ItemAt(zone, position, line));
}
int LongestLine(const TXReportZoneFmt* zone) {
  int n = 0;
  for (int l = 0; l < LineCount(zone); ++l) n = std::max(n, CellCount(zone, l));
  return n;
}

// The cell's look for a new cell: its style, and in the corner a style
// without fill.
struct Model {
  int32_t width = kDefaultWidth;
  int32_t height = kDefaultHeight;
  std::unique_ptr<TXCellStyle> style;
};

Model ModelOf(const TXSectionCapItemFmt* item, bool corner, const TXCellStyle* fallback) {
  Model m;
  if (item) {
    m.width = item->m_nWidth;
    m.height = item->m_nHeight;
    if (auto* cell = dynamic_cast<const TXCellFmt*>(item); cell && cell->GetCellStyle())
      m.style = std::make_unique<TXCellStyle>(*cell->GetCellStyle());
    if (corner && m.style) m.style->SetPattern(kTXPatternNone);
  } else if (fallback) {
    m.style = std::make_unique<TXCellStyle>(*fallback);
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cells, lines and columns in one zone

TXSuccess TXWOBMatrixBlockFmt::InsertColumnInZone(TXReportZoneFmt* zone, int position, const TXCellStyle* style) {
  if (!zone) return TXSuccess::Success();
  const int first = CellCount(zone, 0);
  if (position < 0) position = first;
  // Beside the cell before the new column in line 0 (its last cell when the
  // column lies beyond it).
  int32_t x = 0;
  if (position > 0 && first > 0)
    if (const TXSectionCapItemFmt* before = ItemAt(zone, std::min(position, first) - 1, 0))
      x = before->m_position.x + before->m_nWidth;
  int32_t y = 0;
  const int model = position < first ? position : std::max(first - 1, 0);
  const bool corner = IsCornerZone(zone);
  for (int l = 0; l < LineCount(zone); ++l) {
    if (CellCount(zone, l) < position) continue;  // shorter lines get no cell
    const Model m = ModelOf(ItemAt(zone, model, l), corner, style);
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(GetDictionary()).Failed() || cell->ClearAs(m.width, m.height, m.style.get()).Failed())
      return TXSuccess::Failure();
    cell->SetPosition({x, y});
    y += m.height;
    if (zone->AddCell(cell.get(), position, l, 0).Failed()) return TXSuccess::Failure();
    TXCellFmt* added = cell.release();  // the zone owns it now
    for (int p = position + 1; p < CellCount(zone, l); ++p)
      if (TXSectionCapItemFmt* later = ItemAt(zone, p, l))
        later->SetPosition({later->m_position.x + added->m_nWidth, later->m_position.y});
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::InsertLineInZone(TXReportZoneFmt* zone, int position, const TXCellStyle* style) {
  if (!zone) return TXSuccess::Failure();
  // A zone of one line without cells takes the cells into that line.
  if (!(LineCount(zone) == 1 && CellCount(zone, 0) == 0) && zone->AddLine(0, 0, position).Failed())
    return TXSuccess::Failure();
  if (position < 0 || position >= LineCount(zone)) position = LineCount(zone) - 1;
  int32_t y = 0;
  if (position > 0)
    if (const TXSectionCapItemFmt* above = ItemAt(zone, 0, position - 1)) y = above->m_position.y + above->m_nHeight;
  const int count = std::max(LongestLine(zone), 1);
  const int modelLine = position > 0 ? position - 1 : 1;
  const bool corner = IsCornerZone(zone);
  int32_t x = 0;
  for (int i = 0; i < count; ++i) {
    const Model m = ModelOf(modelLine < LineCount(zone) ? ItemAt(zone, i, modelLine) : nullptr, corner, style);
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(GetDictionary()).Failed() || cell->ClearAs(m.width, m.height, m.style.get()).Failed())
      return TXSuccess::Failure();
    cell->SetPosition({x, y});
    x += m.width;
    if (zone->AddCell(cell.get(), i, position, 0).Failed()) return TXSuccess::Failure();
    (void)cell.release();  // the zone owns it now
    for (int l = position + 1; l < LineCount(zone); ++l)
      if (TXSectionCapItemFmt* later = ItemAt(zone, i, l))
        later->SetPosition({later->m_position.x, later->m_position.y + m.height});
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::InsertBodyColumn(int position) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Failure();
  return InsertColumnInZone(body, position, StyleOf(12, GetSectionCount(0) - 1));
}

TXSuccess TXWOBMatrixBlockFmt::InsertBodyLine(int position) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Failure();
  return InsertLineInZone(body, position, StyleOf(12, GetSectionCount(0) - 1));
}

// ---------------------------------------------------------------------------
// Aligned insertions across the outer sections

TXSuccess TXWOBMatrixBlockFmt::InsertInOuterBands(TXSectionCapFmt* band, int position, bool columns, bool footers) {
  if (!band || !(columns ? GetRowHead() : GetColumnHead())) return TXSuccess::Failure();
  // Columns go into the outer row sections' bands along a column band (codes
  // 8 and 9), lines into the outer column sections' bands along a row band
  // (10 and 11), each styled by its section's position; each band on its own.
  const int code = columns ? (footers ? 9 : 8) : (footers ? 11 : 10);
  int index = 0;
  for (TXSectionFmt* s : GetOuterSections(columns ? 0 : 1)) {
    TXSectionCapFmt* outer = footers ? s->GetFooterBand() : s->GetHeaderBand();
    TXReportZoneFmt* z = columns ? ZoneOf(outer, band) : ZoneOf(band, outer);
    if (!IsCornerZone(z)) {
      if (z) (void)(columns ? InsertColumnInZone(z, position, StyleOf(code, index))
                            : InsertLineInZone(z, position, StyleOf(code, index)));
    } else if (columns) {
      (void)InsertColumnInZone(z, position, nullptr);
    } else if (LineCount(z) < LineCount(GetColumnHeadersZone())) {
      (void)InsertLineInZone(z, position, nullptr);  // the corner follows the column headers, one behind
    }
    ++index;
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::InsertColumnInHeaderBands(TXSectionCapFmt* columnBand, int position) {
  return InsertInOuterBands(columnBand, position, true, false);
}
TXSuccess TXWOBMatrixBlockFmt::InsertColumnInFooterBands(TXSectionCapFmt* columnBand, int position) {
  return InsertInOuterBands(columnBand, position, true, true);
}
TXSuccess TXWOBMatrixBlockFmt::InsertLineInHeaderBands(TXSectionCapFmt* rowBand, int position) {
  return InsertInOuterBands(rowBand, position, false, false);
}
TXSuccess TXWOBMatrixBlockFmt::InsertLineInFooterBands(TXSectionCapFmt* rowBand, int position) {
  return InsertInOuterBands(rowBand, position, false, true);
}

// ---------------------------------------------------------------------------
// Variables into headers and the body

TXSuccess TXWOBMatrixBlockFmt::SetHeaderVariable(uint32_t variable, int axis, int position, bool percent) {
  TXCellFmt* target = nullptr;
  if (axis == 1) {
    TXReportZoneFmt* columns = GetColumnHeadersZone();
    if (columns) {
      bool inserted = false;
      if (GetLevelCount(1) > 0 || CellCount(columns, 0) == 0) {
        inserted = InsertLineInZone(columns, position, StyleOf(10, GetSectionCount(1) - 2)).Succeeded();
        if (inserted) {
          (void)InsertLineInHeaderBands(GetTopBand(), -1);  // the other zones follow as far as they can
          (void)InsertLineInFooterBands(GetTopBand(), -1);
        }
      }
      // -1 is the last line; a line asked for past the end went last.
      if (position < 0 || (inserted && position >= LineCount(columns))) position = LineCount(columns) - 1;
      target = CellAt(columns, 0, position);
    }
  } else if (axis == 0) {
    TXReportZoneFmt* rows = GetRowHeadersZone();
    if (rows) {
      const int before = CellCount(rows, 0);
      const bool inserted = InsertColumnInZone(rows, position, StyleOf(8, GetSectionCount(0) - 2)).Succeeded();
      if (position < 0) position = CellCount(rows, 0) - 1;
      // Past the end of the row headers nothing was inserted: no target, and
      // the other zones keep their columns.
      if (inserted && CellCount(rows, 0) > before) {
        (void)InsertColumnInHeaderBands(GetLeftBand(), -1);  // the other zones follow as far as they can
        (void)InsertColumnInFooterBands(GetLeftBand(), -1);
        target = CellAt(rows, position, 0);
      }
    }
  }
  if (!target || target->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
  if (percent && target->GetCellStyle())
    target->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(Get_GblNumberFormatContext()->GetDefaultPercent(), true));
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::AddToSectionList(uint32_t variable, int axis) {
  TXVariableDictionnary* dictionary = GetDictionary();
  TXSectionFmt* inner = axis == 0 ? GetInnermostRowSection() : GetInnermostColumnSection();
  if (dictionary && inner && dictionary->MayCarryBreak(variable)) (void)inner->GetGenerators().Add(variable);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::RemoveFromSectionList(uint32_t variable, int axis) {
  TXVariableDictionnary* dictionary = GetDictionary();
  TXSectionFmt* inner = axis == 0 ? GetInnermostRowSection() : GetInnermostColumnSection();
  if (dictionary && inner && dictionary->MayCarryBreak(variable)) (void)inner->GetGenerators().RemoveVariable(variable);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::AddHeaderVariable(uint32_t variable, int axis, int position) {
  (void)AddToSectionList(variable, axis);  // always succeeds
  if (SetHeaderVariable(variable, axis, position, false).Failed()) {
    // Without its header cell the variable would still split the axis.
    (void)RemoveFromSectionList(variable, axis);  // always succeeds
    return TXSuccess::Failure();
  }
  UpdateVariableUse(variable, true, axis);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::PutVariableInBody(uint32_t variable, int line, int position, bool percent,
                                                 int percentAxis) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body || !variable) return TXSuccess::Failure();
  // With the percent flag the body shows the variable's share in the body's context.
  if (percent) {
    TXString text;
    if (!GetDictionary() || BuildAggregateContext(variable, body, false, percentAxis, text).Failed()) {
      return TXSuccess::Failure();
    }
    variable = FormulaVariable(*GetDictionary(), text);
    if (!variable) return TXSuccess::Failure();
  }
  TXCellFmt* cell = CellAt(body, position, line);
  if (!cell || !cell->IsEmpty()) {
    if (InsertBodyColumn(position).Succeeded() && CellCount(GetColumnHeadersZone(), 0) < CellCount(body, 0)) {
      (void)InsertColumnInHeaderBands(GetBodyColumnBand(), -1);  // the other zones follow as far as they can
      (void)InsertColumnInFooterBands(GetBodyColumnBand(), -1);
    }
    cell = CellAt(body, position < 0 ? CellCount(body, line) - 1 : position, line);
  }
  if (!cell || cell->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
  UpdateVariableUse(variable, true, -1);
  if (percent) {
    if (!cell->GetCellStyle()) cell->SetCellStyle(new TXCellStyle());
    if (TXNumberFormatContext* context = Get_GblNumberFormatContext())
      cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(context->GetDefaultPercent(), true));
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::InsertObjectLine(int position) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Failure();
  if (position < 0 || position >= LineCount(body)) position = -1;
  if (InsertBodyLine(position).Failed()) return TXSuccess::Failure();
  if (LineCount(GetRowHeadersZone()) < LineCount(body)) {
    (void)InsertLineInHeaderBands(GetBodyRowBand(), position);  // the other zones follow as far as they can
    (void)InsertLineInFooterBands(GetBodyRowBand(), position);
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Levels

bool TXWOBMatrixBlockFmt::CanAddLevel(int, int level, const TXAxisEntry* entry) const {
  TXVariableDictionnary* dictionary = GetDictionary();
  const uint32_t v = entry ? entry->GetVariable() : 0;
  if (!v || !dictionary || !dictionary->Contains(v) || !dictionary->MayStandOnCrosstabAxis(v) || level < -1)
    return false;
  if (!entry->IsLevel()) return true;
  // An axis keeps at least one level.
  return GetLevelCount(entry->GetLevelAxis()) >= 2;
}

TXSuccess TXWOBMatrixBlockFmt::AddLevel(int axis, int level, const TXAxisEntry* entry) {
  if ((axis != 0 && axis != 1) || !CanAddLevel(axis, level, entry)) return TXSuccess::Failure();
  const uint32_t v = entry->GetVariable();
  TXSuccess done = TXSuccess::Failure();
  if (entry->IsLevel()) {
    const int from = entry->GetLevelAxis();
    done = from == axis ? MoveLevelWithinAxis(v, axis, entry->GetPosition(), level)
                        : MoveLevelToOtherAxis(v, from, entry->GetPosition(), axis, level);
  } else if (entry->IsObject()) {
    done = MoveObjectToAxis(entry, entry->GetObjectAxis(), entry->GetPosition(), axis, level);
  } else {
    done = AddHeaderVariable(v, axis, level);
  }
  if (done.Failed()) return TXSuccess::Failure();
  AlignColumnWidths();
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::MoveLevelWithinAxis(uint32_t variable, int axis, int from, int to) {
  if (RemoveLevel(variable, axis, from, true).Failed() || AddToSectionList(variable, axis).Failed())
    return TXSuccess::Failure();
  // Past its own place the level lands one earlier, its old place being gone.
  return SetHeaderVariable(variable, axis, from < to ? to - 1 : to, false);
}

TXSuccess TXWOBMatrixBlockFmt::MoveLevelToOtherAxis(uint32_t variable, int fromAxis, int from, int toAxis, int to) {
  if (RemoveLevel(variable, fromAxis, from, true).Failed() || AddToSectionList(variable, toAxis).Failed())
    return TXSuccess::Failure();
  return SetHeaderVariable(variable, toAxis, to, false);
}

TXSuccess TXWOBMatrixBlockFmt::MoveObjectToAxis(const TXAxisEntry* entry, int line, int position, int axis,
                                                int level) {
  std::array<AggregateRow, kAggregateLevels> table{};
  GetAggregateTable(entry, axis != 0, table);
  (void)RemoveAllAggregates(entry, -1);  // where there are none, nothing to do
  const uint32_t v = entry->GetVariable();
  TXSuccess placed = TXSuccess::Failure();
  if (RemoveBodyObject(v, line, position).Succeeded() && AddToSectionList(v, axis).Succeeded())
    placed = SetHeaderVariable(v, axis, level, false);
  std::unique_ptr<TXAxisEntry> moved(MakeLevelEntry(axis, level));
  ApplyAggregateTable(moved.get(), axis != 0, table);
  return placed;
}

TXSuccess TXWOBMatrixBlockFmt::MoveLevelToBody(const TXAxisEntry* entry, int axis, int from, int line,
                                               int position) {
  std::array<AggregateRow, kAggregateLevels> table{};
  GetAggregateTable(entry, axis != 0, table);
  const uint32_t v = entry->GetVariable();
  TXSuccess placed = TXSuccess::Failure();
  if (RemoveLevel(v, axis, from, true).Succeeded()) placed = PutVariableInBody(v, line, position, false, 0);
  (void)RemoveAllAggregates(entry, -1);  // where there are none, nothing to do
  std::unique_ptr<TXAxisEntry> moved(MakeObjectEntry(line, position));
  ApplyAggregateTable(moved.get(), axis != 0, table);
  return placed;
}

TXSuccess TXWOBMatrixBlockFmt::RemoveLevel(uint32_t variable, int axis, int position, bool clearTotals) {
  (void)RemoveFromSectionList(variable, axis);  // always succeeds
  if (ClearHeaderCells(variable, axis, position, clearTotals).Failed()) return TXSuccess::Failure();
  UpdateVariableUse(variable, false, axis);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::ClearHeaderCells(uint32_t variable, int axis, int position, bool clearTotals) {
  TXReportZoneFmt* header = axis == 1 ? GetColumnHeadersZone() : GetRowHeadersZone();
  // The header zone and, while they belong to outer sections' header bands,
  // the zones after it (down for columns, right for rows).
  for (TXReportZoneFmt* z = header; z;) {
    for (int l = 0; l < LineCount(z); ++l)
      for (int p = 0; p < CellCount(z, l); ++p)
        if (TXCellFmt* cell = CellAt(z, p, l); cell && variable && cell->GetVariable() == variable)
          (void)cell->ClearContent();  // a cell always has its value source here
    z = z->GetNextZone(axis == 1 ? 1 : 0);
    const TXSectionCapFmt* band = z ? (axis == 1 ? z->GetRowBand() : z->GetColumnBand()) : nullptr;
    const TXSectionFmt* s = band ? band->GetSection() : nullptr;
    if (!s || s->GetHeaderBand() != band || !s->GetNext()) break;
  }
  if (clearTotals) {
    (void)(axis == 1 ? ClearLineTotals(header, variable, position) : ClearColumnTotals(header, variable, position));
    if (TXSortDescrList* sorts = GetSortList(axis == 1 ? 1 : 0))
      for (int i = sorts->GetSize() - 1; i >= 0; --i)
        if (sorts->GetAt(i) && sorts->GetAt(i)->GetVariable() == variable) {
          sorts->RemoveAt(i);
          break;
        }
  }
  // The line (column) goes when the outer zones beside it hold nothing there.
  // The column headers keep their last line: the body's columns need it.
  bool empty = true;
  std::vector<TXReportZoneFmt*> beside;
  for (TXSectionFmt* s : GetOuterSections(axis == 1 ? 1 : 0))
    for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()}) {
      TXReportZoneFmt* z = axis == 1 ? ZoneOf(GetTopBand(), band) : ZoneOf(band, GetLeftBand());
      if (!z) continue;
      beside.push_back(z);
      empty = empty && (axis == 1 ? z->IsLineEmpty(0, 0, position) : z->IsColumnEmpty(0, 0, position));
    }
  if (empty && header && position >= 0) {
    if (axis == 1 && position < LineCount(header) && LineCount(header) > 1) {
      (void)header->RemoveLine(0, 0, position, 1);  // the line is there: checked above
      for (TXReportZoneFmt* z : beside)
        if (position < LineCount(z)) (void)z->RemoveLine(0, 0, position, 1);
    } else if (axis == 0) {
      (void)header->RemoveColumn(0, 0, position, 1);  // shorter lines are passed over
      for (TXReportZoneFmt* z : beside) (void)z->RemoveColumn(0, 0, position, 1);
    }
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::ClearColumnTotals(TXReportZoneFmt* zone, uint32_t variable, int position) {
  if (!zone || !zone->GetColumnBand()) return TXSuccess::Failure();
  for (TXSectionFmt* s : GetOuterSections(0)) {
    TXReportZoneFmt* z = ZoneOf(s->GetFooterBand(), zone->GetColumnBand());
    for (int l = 0; l < LineCount(z); ++l)
      if (TXCellFmt* cell = CellAt(z, position, l);
          cell && cell->GetContentKind() == TXCellFmt::kContentVariable && cell->IsVariableOfReport(variable, 0))
        (void)cell->ClearContent();  // a cell always has its value source here
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::ClearLineTotals(TXReportZoneFmt* zone, uint32_t variable, int line) {
  if (!zone || !zone->GetRowBand()) return TXSuccess::Failure();
  for (TXSectionFmt* s : GetOuterSections(1)) {
    TXReportZoneFmt* z = ZoneOf(zone->GetRowBand(), s->GetFooterBand());
    for (int p = 0; p < CellCount(z, line); ++p)
      if (TXCellFmt* cell = CellAt(z, p, line);
          cell && cell->GetContentKind() == TXCellFmt::kContentVariable && cell->IsVariableOfReport(variable, 0))
        (void)cell->ClearContent();  // a cell always has its value source here
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Objects

TXSuccess TXWOBMatrixBlockFmt::InsertObject(int line, int position, const TXAxisEntry* entry) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!entry || !body || line < 0 || line >= LineCount(body)) return TXSuccess::Failure();
  if (position < 0) position = GetObjectCount(line);
  if (CellCount(body, line) < position) return TXSuccess::Failure();
  const uint32_t v = entry->GetVariable();
  TXSuccess done = TXSuccess::Failure();
  if (entry->IsLevel()) {
    if (GetLevelCount(entry->GetLevelAxis()) > 1)
      done = MoveLevelToBody(entry, entry->GetLevelAxis(), entry->GetPosition(), line, position);
  } else if (entry->IsObject()) {
    done = MoveBodyObject(v, entry->GetObjectAxis(), entry->GetPosition(), line, position);
  } else {
    done = PutVariableInBody(v, line, position, false, 0);
  }
  if (done.Failed()) return TXSuccess::Failure();
  AlignColumnWidths();
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::RemoveEntry(const TXAxisEntry* entry, int flag) {
  if (!entry) return TXSuccess::Failure();
  TXSuccess done = TXSuccess::Failure();
  if (entry->IsLevel()) done = RemoveLevel(entry->GetVariable(), entry->GetLevelAxis(), entry->GetPosition(), flag != 0);
  else if (entry->IsObject()) done = RemoveBodyObject(entry->GetVariable(), entry->GetObjectAxis(), entry->GetPosition());
  if (done.Failed()) return TXSuccess::Failure();
  AlignColumnWidths();
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::RemoveBodyObject(uint32_t variable, int line, int position) {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Failure();
  if (TXCellFmt* cell = CellAt(body, position, line)) (void)cell->ClearContent();  // it has its value source
  (void)ClearColumnTotals(body, variable, position);  // the body has both bands
  (void)ClearLineTotals(body, variable, line);
  (void)CompactBody(line, position, false);  // always succeeds
  UpdateVariableUse(variable, false, -1);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::MoveBodyObject(uint32_t variable, int fromLine, int fromPosition, int toLine,
                                              int toPosition) {
  (void)MoveBodyCell(GetBodyZone(), fromLine, fromPosition, toLine, toPosition);  // an empty place moves nothing
  if (fromLine == toLine && fromPosition != toPosition)
    (void)MoveFooterColumnCells(variable, fromPosition, toPosition);  // always succeeds
  if (fromPosition == toPosition && fromLine != toLine) (void)MoveFooterLineCells(variable, fromLine, toLine);
  (void)CompactBody(fromLine, fromPosition, true);
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::MoveBodyCell(TXReportZoneFmt* zone, int fromLine, int fromPosition, int toLine,
                                            int toPosition) {
  auto* moving = CellAt(zone, fromPosition, fromLine);
  if (!moving || moving->IsEmpty()) return TXSuccess::Failure();
  if (fromLine != toLine || fromPosition != toPosition) {
    int32_t width = kDefaultWidth, height = kDefaultHeight;
    if (const TXSectionCapItemFmt* there = ItemAt(zone, toPosition, toLine)) {
      width = there->m_nWidth;
      height = there->m_nHeight;
    } else {
      const TXSectionCapItemFmt* beside = FindNeighbourCell(zone, toLine, toPosition, true, true, false);
      if (!beside) beside = FindNeighbourCell(zone, toLine, toPosition, true, false, false);
      if (beside) height = beside->m_nHeight;
      const TXSectionCapItemFmt* over = FindNeighbourCell(zone, toLine, toPosition, false, true, false);
      if (!over) over = FindNeighbourCell(zone, toLine, toPosition, false, false, false);
      if (over) width = over->m_nWidth;
    }
    if (zone->RemoveCell(0, 0, fromPosition, fromLine, 0, 0).Failed()) return TXSuccess::Failure();
    if (fromLine == toLine && fromPosition < toPosition) --toPosition;
    moving->SetWidth(width);
    moving->SetHeight(height);
    const int length = CellCount(zone, toLine);
    if (zone->PutCell(0, 0, moving, toPosition < 0 || toPosition > length ? -1 : toPosition, toLine).Failed()) {
      // The line is gone: back where it was, so that nothing is lost.
      (void)zone->PutCell(0, 0, moving, std::min(fromPosition, CellCount(zone, fromLine)), fromLine);
      return TXSuccess::Failure();
    }
    (void)SquareBodyLines();  // always succeeds
  }
  (void)zone->ArrangeInLines(0, 0);  // always succeeds
  return TXSuccess::Success();
}

TXSectionCapItemFmt* TXWOBMatrixBlockFmt::FindNeighbourCell(TXReportZoneFmt* zone, int line, int position,
                                                            bool alongLine, bool backwards, bool sameZone) const {
  const int step = backwards ? -1 : 1;
  // Bounded by the cells of the block: every step visits a new place.
  for (int guard = 0; zone && guard < 1000000; ++guard) {
    if (alongLine) {
      position += step;
      if (position < 0) {
        if (sameZone) return nullptr;
        zone = zone->GetPreviousZone(0);
        position = zone ? CellCount(zone, line) : 0;  // stepped back onto its last cell next
        continue;
      }
      if (position >= CellCount(zone, line)) {
        if (backwards) continue;  // from beyond the line: step towards it
        if (sameZone) return nullptr;
        zone = zone->GetNextZone(0);
        position = -1;  // its first position next
        continue;
      }
    } else {
      line += step;
      if (line < 0) {
        if (sameZone) return nullptr;
        zone = zone->GetPreviousZone(1);
        line = zone ? LineCount(zone) : 0;
        continue;
      }
      if (line >= LineCount(zone)) {
        if (backwards) continue;
        if (sameZone) return nullptr;
        zone = zone->GetNextZone(1);
        line = -1;
        continue;
      }
    }
    if (TXSectionCapItemFmt* item = ItemAt(zone, position, line)) return item;
  }
  return nullptr;
}

TXSuccess TXWOBMatrixBlockFmt::SquareBodyLines() {
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Success();
  const int n = LongestLine(body);
  for (int l = 0; l < LineCount(body); ++l) {
    while (CellCount(body, l) < n) {
      const int p = CellCount(body, l);
      const TXSectionCapItemFmt* first = ItemAt(body, 0, l);
      const int32_t height = first ? first->m_nHeight : kDefaultHeight;
      int32_t width = kDefaultWidth;
      for (int k = 0; k < LineCount(body); ++k)
        if (const TXSectionCapItemFmt* c = ItemAt(body, p, k)) {
          width = c->m_nWidth;
          break;
        }
      const TXCellFmt* looks = CellAt(body, p - 1, l);
      if (!looks || !looks->GetCellStyle()) looks = l > 0 ? CellAt(body, p, l - 1) : nullptr;
      const TXCellStyle* style =
          looks && looks->GetCellStyle() ? looks->GetCellStyle() : StyleOf(12, GetSectionCount(0) - 1);
      auto cell = std::make_unique<TXCellFmt>();
      if (cell->Init(GetDictionary()).Failed() || cell->ClearAs(width, height, style).Failed()) return TXSuccess::Failure();
      const TXSectionCapItemFmt* last = ItemAt(body, p - 1, l);
      cell->SetPosition({last ? last->m_position.x + last->m_nWidth : 0, first ? first->m_position.y : 0});
      if (body->AddCell(cell.get(), p, l, 0).Failed()) return TXSuccess::Failure();
      (void)cell.release();  // the zone owns it now
    }
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::MoveFooterColumnCells(uint32_t, int fromPosition, int toPosition) {
  int breaks = 0;
  (void)GetBreakCount(0, breaks);  // axis 0 is always valid
  for (int i = 0; i < breaks; ++i) {
    TXReportZoneFmt* z = GetLevelFooterZone(i, 0);
    for (int l = 0; l < LineCount(z); ++l)
      if (TXCellFmt* cell = CellAt(z, fromPosition, l); cell && cell->GetVariable())
        (void)MoveBodyCell(z, l, fromPosition, l, toPosition);  // checked above
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::MoveFooterLineCells(uint32_t, int fromLine, int toLine) {
  int breaks = 0;
  (void)GetBreakCount(1, breaks);  // axis 1 is always valid
  for (int i = 0; i < breaks; ++i) {
    TXReportZoneFmt* z = GetLevelFooterZone(i, 1);
    // From the last position down, so that the positions still to move stay put.
    for (int p = CellCount(z, fromLine) - 1; p >= 0; --p)
      if (TXCellFmt* cell = CellAt(z, p, fromLine); cell && cell->GetVariable())
        (void)MoveBodyCell(z, fromLine, p, toLine, p);  // checked above
  }
  return TXSuccess::Success();
}

TXSuccess TXWOBMatrixBlockFmt::CompactBody(int line, int position, bool square) {
  TXReportZoneFmt* body = GetBodyZone();
  const bool columnEmpty = !body || body->IsColumnEmpty(0, 0, position);
  if (body && columnEmpty && position >= 0) {
    // The first column from the position on that the outer row bands leave empty.
    std::vector<TXReportZoneFmt*> outer;
    for (TXSectionFmt* s : GetOuterSections(0))
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (TXReportZoneFmt* z = ZoneOf(band, GetBodyColumnBand())) outer.push_back(z);
    for (int c = position; c < CellCount(body, line); ++c) {
      if (!std::all_of(outer.begin(), outer.end(), [&](TXReportZoneFmt* z) { return z->IsColumnEmpty(0, 0, c); }))
        continue;
      (void)body->RemoveColumn(0, 0, position, 1);  // shorter lines are passed over
      for (TXReportZoneFmt* z : outer) (void)z->RemoveColumn(0, 0, c, 1);
      break;
    }
  }
  // Likewise for lines; the body keeps one line to take measures.
  if (body && line >= 0 && line < LineCount(body) && LineCount(body) > 1 && body->IsLineEmpty(0, 0, line)) {
    std::vector<TXReportZoneFmt*> outer;
    for (TXSectionFmt* s : GetOuterSections(1))
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (TXReportZoneFmt* z = ZoneOf(GetBodyRowBand(), band)) outer.push_back(z);
    for (int c = line; c < LineCount(body); ++c) {
      if (!std::all_of(outer.begin(), outer.end(), [&](TXReportZoneFmt* z) { return z->IsLineEmpty(0, 0, c); }))
        continue;
      (void)body->RemoveLine(0, 0, line, 1);  // the line is there: checked above
      for (TXReportZoneFmt* z : outer)
        if (c < LineCount(z)) (void)z->RemoveLine(0, 0, c, 1);
      break;
    }
  }
  if (square && body) {
    while (CellCount(GetColumnHeadersZone(), 0) < CellCount(body, 0)) {
      const int before = CellCount(GetColumnHeadersZone(), 0);
      (void)InsertColumnInHeaderBands(GetBodyColumnBand(), -1);  // the body column band exists
      (void)InsertColumnInFooterBands(GetBodyColumnBand(), -1);
      if (CellCount(GetColumnHeadersZone(), 0) == before) break;  // no room: nothing more to do
    }
  }
  return TXSuccess::Success();
}
