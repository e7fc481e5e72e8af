// Editing a report block's grid beyond lines, sections and totals: cells
// next to a cell, cells moved from a footer to its header, the zones' styles
// exchanged with a block style description, and the looks of a converted
// block's cells.

#include <algorithm>
#include <memory>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "utilkit/dword_list.h"

namespace {

constexpr int kStyleSectionTitle = 7;

int LineCount(const TXReportZoneFmt* zone) { return zone ? zone->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* zone, int line) { return zone ? zone->GetCellCount(0, 0, line) : 0; }

// A copy of the cell with its content cleared; null when it cannot be made.
std::unique_ptr<TXSectionCapItemFmt> ClearedClone(const TXSectionCapItemFmt* item) {
  // The cast also turns a null item into null, so callers may pass the result of GetCell unchecked
  // and let PutOwned refuse the missing copy.
  const auto* cell = dynamic_cast<const TXCellFmt*>(item);
  std::unique_ptr<TXCellFmt> copy(cell ? cell->Clone(true) : nullptr);
  if (!copy || copy->ClearContent().Failed()) return nullptr;
  return copy;
}

// Puts an owned item at the position of the zone's line; the zone owns it
// on success.
bool PutOwned(TXReportZoneFmt* zone, int line, int position, std::unique_ptr<TXSectionCapItemFmt> item) {
  // Ownership passes only after PutCell has succeeded. On any earlier return the unique_ptr still
  // deletes the item.
  if (!zone || !item || zone->PutCell(0, 0, item.get(), position, line).Failed()) return false;
  (void)item.release();  // the zone owns it now
  return true;
}

// A band of a chain where the style exchange meets it: part 1 a header
// band with sections after it, 2 the innermost header band, 3 a footer
// band; the depth of the section (the innermost header counting as the
// level before it).
struct BandPlace {
  TXSectionCapFmt* band;
  int part;
  int depth;
};

// Lists headers on the way in and footers on the way out. Three nested sections give headers (part
// 1, depth 0), (1, 1), (2, 1), then footers of part 3 with depths 2, 1, 0.
void CollectPlaces(TXSectionFmt* section, int depth, std::vector<BandPlace>& out) {
  if (!section) return;
  const bool innermost = !section->GetNext();
  if (section->GetHeaderBand())
    out.push_back({section->GetHeaderBand(), innermost ? 2 : 1, innermost && depth > 0 ? depth - 1 : depth});
  CollectPlaces(section->GetNext(), depth + 1, out);
  if (section->GetFooterBand()) out.push_back({section->GetFooterBand(), 3, depth});
}

std::vector<BandPlace> Places(TXSectionFmt* head) {
  std::vector<BandPlace> out;
  CollectPlaces(head, 0, out);
  return out;
}

// The style code and depth of the zone at a row place and a column place.
void StylePlace(bool crosstab, const BandPlace& row, const BandPlace& column, int& code, int& depth) {
  // Outside a crosstab the column place is ignored: the row part alone picks the code. Parts start
  // at 1, hence the - 1 in the indexes.
  if (!crosstab) {
    static constexpr int kCodes[] = {8, 12, 9};
    code = kCodes[row.part - 1];
    depth = row.depth;
    return;
  }
  // Rows by part, columns by part: the code, and which depth it takes
  // (0 none, 1 the row's, 2 the column's).
  static constexpr int kCodes[3][3] = {{3, 10, 4}, {8, 12, 9}, {5, 11, 6}};
  // Row part 2 with column part 1 gives code 8 at the row's depth; row part 1 with column part 2
  // gives code 10 at the column's depth. The corners and the centre take depth 0. Both tables are
  // indexed alike and must be changed together.
  static constexpr int kDepthOf[3][3] = {{0, 2, 0}, {1, 0, 1}, {0, 2, 0}};
  code = kCodes[row.part - 1][column.part - 1];
  const int which = kDepthOf[row.part - 1][column.part - 1];
  depth = which == 1 ? row.depth : which == 2 ? column.depth : 0;
}

}  // namespace

TXSuccess TXReportBlockFmt::InsertCellInBands(TXSectionCapItemFmt* cell, TXSectionCapFmt* band, TXSectionCapFmt* other,
                                              int line) {
  if (!cell || !band) return TXSuccess::Failure();
  return band->InsertCell(other, cell, line);
}

// Returns a pointer the caller does not own, or null when a step fails. Until the insertion
// succeeds, the unique_ptr deletes the cell on each failing path.
TXCellFmt* TXReportBlockFmt::CreateTextCell(TXSectionCapFmt* band, TXSectionCapFmt* other, const TXModelPoint& at,
                                            int32_t width, int32_t height) {
  // A block whose owner is not a _TXReport, or a report without a style description, falls back to
  // the default title style.
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  const TXCellStyle* style =
      styles ? styles->GetStyle(kStyleSectionTitle, 0) : TXReportStyleDescription::DefaultStyleOf(kStyleSectionTitle);
  auto cell = std::make_unique<TXCellFmt>();
  if (cell->Init(GetDictionary()).Failed()) return nullptr;
  cell->SetPosition(at);
  // The style is checked here because the alignment calls that follow use it directly.
  if (cell->ClearAs(width, height, style).Failed() || !cell->GetCellStyle()) return nullptr;
  cell->GetCellStyle()->SetHAlignment(kTXHAlignLeft);
  cell->GetCellStyle()->SetVAlignment(kTXVAlignCenter);
  if (InsertCellInBands(cell.get(), band, other, 0).Failed()) return nullptr;
  // The zone holds it now (added once, however many line pairs match).
  TXCellFmt* placed = cell.release();
  // The sections are fitted after the insertion so that the new cell is taken into account, and
  // the change is announced once the sizes are settled.
  FitSectionsToCells();
  PropagateChangeLevel(this, kLevelLayoutOption);
  return placed;
}

// Adds one cell to each line of the zone. A failure part way leaves the cells already added to
// earlier lines.
TXSuccess TXReportBlockFmt::AppendColumnToZone(uint32_t variable, TXReportZoneFmt* zone) {
  if (!zone) return TXSuccess::Failure();
  const int model = CellCount(zone, 0) > 0 ? CellCount(zone, 0) - 1 : 0;
  TXSectionFmt* inner = GetInnermostRowSection();
  // Body means the zone lies in the header band of the innermost row section. Only there does the
  // new cell receive the variable; elsewhere it gets just size, style and position.
  const bool body = inner && zone->GetRowBand() == inner->GetHeaderBand();
  for (int l = 0; l < LineCount(zone); ++l) {
    const auto* source = dynamic_cast<const TXCellFmt*>(zone->GetCell(0, 0, model, l));
    if (!source) return TXSuccess::Failure();
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(GetDictionary()).Failed() ||
        cell->ClearAs(source->m_nWidth, source->m_nHeight, source->GetCellStyle()).Failed())
      return TXSuccess::Failure();
    cell->SetPosition(source->m_position);
    if (body && variable && cell->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
    if (!PutOwned(zone, l, model + 1, std::move(cell))) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

// Mode 0 adds one cell, 1 a whole line, anything else a whole column. The new cells are cleared
// copies of their neighbours.
TXSuccess TXReportBlockFmt::InsertNextToCell(TXSectionCapItemFmt* cell, int mode, int after) {
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  TXReportZoneFmt* zone = alt ? alt->GetZone() : nullptr;
  int position = 0, line = 0;
  if (!zone || alt->FindCell(cell, position, line).Failed()) return TXSuccess::Failure();
  // In a crosstab a single cell is widened to a column, so that the other lines gain a cell at the
  // same index.
  if (mode == 0 && IsCrosstabLike()) mode = 2;
  if (mode == 0) {
    if (!PutOwned(zone, line, after ? position + 1 : position, ClearedClone(cell))) return TXSuccess::Failure();
  } else if (mode == 1) {
    for (TXReportZoneFmt* z = FirstZoneAlong(zone->GetRowBand()); z; z = z->GetNextZone(0)) {
      if (line >= LineCount(z)) continue;
      const int added = after ? line + 1 : line;
      const int model = after ? line : line + 1;
      if (z->AddLine(0, 0, added).Failed()) return TXSuccess::Failure();
      for (int p = 0; p < CellCount(z, model); ++p)
        if (!PutOwned(z, added, -1, ClearedClone(z->GetCell(0, 0, p, model)))) return TXSuccess::Failure();
    }
  } else {
    for (TXReportZoneFmt* z = FirstZoneDown(zone->GetColumnBand()); z; z = z->GetNextZone(1))
      for (int l = 0; l < LineCount(z); ++l) {
        // Lines that do not reach the chosen cell's position get no copy, and the loop goes on
        // with the next line.
        if (position >= CellCount(z, l)) continue;
        if (!PutOwned(z, l, after ? position + 1 : position, ClearedClone(z->GetCell(0, 0, position, l))))
          return TXSuccess::Failure();
      }
  }
  // One layout pass after all insertions. The failing returns above leave without it, and with the
  // cells added so far still in place.
  return Relayout();
}

TXSuccess TXReportBlockFmt::MoveFooterCellToHeader(TXSectionCapItemFmt* cell, int) {
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  int position = 0, line = 0;
  // A cell that stands in no alternative, or is not found in its own, counts as nothing to move
  // and not as an error.
  if (!alt || alt->FindCell(cell, position, line).Failed()) return TXSuccess::Success();
  return MoveFooterCellToHeaderAt(cell, position, line);
}

TXSuccess TXReportBlockFmt::MoveFooterCellToHeaderAt(TXSectionCapItemFmt* cell, int position, int line) {
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  TXReportZoneFmt* zone = alt ? alt->GetZone() : nullptr;
  TXSectionFmt* section = zone && zone->GetRowBand() ? zone->GetRowBand()->GetSection() : nullptr;
  // Only a cell in its section's footer band is moved; for others the call succeeds and changes
  // nothing.
  if (!section || section->GetFooterBand() != zone->GetRowBand()) return TXSuccess::Success();
  // The destination is where the section's header band meets the header band of the outermost
  // column section.
  TXReportZoneFmt* header = m_pZones && m_pColumnHead && section->GetHeaderBand()
                                ? m_pZones->Find(section->GetHeaderBand(), m_pColumnHead->GetHeaderBand())
                                : nullptr;
  if (!header) return TXSuccess::Success();  // nowhere to go: it goes with its zone
  // The cell's present place is looked up again, since position and line say where it should go
  // and may differ from where it stands. It is needed to put the cell back if the move fails.
  int now = 0, at = 0;
  if (alt->FindCell(cell, now, at).Failed() || alt->RemoveCellObject(cell, 1, 0).Failed())
    return TXSuccess::Failure();
  while (LineCount(header) <= line) (void)header->AddLine(0, 0, -1);
  // The position is capped at the end of the header line: position 4 in a line of 2 cells becomes
  // 2. A gap in the line is thus not asked for.
  if (header->PutCell(0, 0, cell, std::min(position, CellCount(header, line)), line).Failed()) {
    (void)alt->PutCell(cell, now, at);  // back rather than lost
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

// Direction 1 reads the styles of the zones into the description; other values write the
// description's styles to the cells. A target of another type is ignored with success.
TXSuccess TXReportBlockFmt::ExchangeStyles(int direction, TXFirst* target) {
  auto* description = dynamic_cast<TXReportBlockStyleDescription*>(target);
  if (!description || !m_pZones) return TXSuccess::Success();
  const bool crosstab = IsCrosstabLike();
  // Pairs each row band with each column band, so every zone at such a crossing is handled with
  // the code and depth of its place.
  for (const BandPlace& row : Places(m_pRowHead.get()))
    for (const BandPlace& column : Places(m_pColumnHead.get())) {
      TXReportZoneFmt* zone = m_pZones->Find(row.band, column.band);
      if (!zone) continue;
      int code = 0, depth = 0;
      StylePlace(crosstab, row, column, code, depth);
      if (direction == 1) {
        // One sample stands for the zone: the first cell of the first line that has cells. If that
        // cell has no style, nothing is stored and later lines are not tried.
        for (int l = 0; l < LineCount(zone); ++l) {
          if (CellCount(zone, l) == 0) continue;
          // The description is handed a copy, so later changes to the cell's style do not reach
          // it.
          if (auto* first = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, 0, l)); first && first->GetCellStyle())
            description->SetStyle(code, depth, new TXCellStyle(*first->GetCellStyle()));
          break;
        }
        continue;
      }
      const TXCellStyle* style = description->GetStyle(code, depth);
      for (int l = 0; l < LineCount(zone); ++l)
        for (int p = 0; p < CellCount(zone, l); ++p)
          if (auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, l)))
            cell->SetCellStyle(style ? new TXCellStyle(*style) : new TXCellStyle());
    }
  return TXSuccess::Success();
}

// Each cell takes its look from the old block's cell for the same variable or, failing that, from
// its left neighbour. In a line of A matched, B and C unmatched, B copies A's new look and C
// copies B's.
void TXReportBlockFmt::CopyCellLooks(const TXOwnedPtrArrayOf<TXAxisEntry>& entries, const TXReportBlockFmt& old) {
  if (!m_pZones) return;
  for (int i = 0; i < m_pZones->GetCount(); ++i) {
    TXReportZoneFmt* zone = m_pZones->GetAt(i);
    for (int l = 0; l < zone->GetLineCount(0, 0); ++l) {
      // Reset for each line and kept across none, so an unmatched first cell keeps the look it
      // has.
      TXCellFmt* previous = nullptr;
      for (int p = 0; p < zone->GetCellCount(0, 0, l); ++p) {
        auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, l));
        if (!cell) continue;
        const TXCellFmt* model = nullptr;
        // The search stops at the first entry that yields a cell. An entry with the right variable
        // but no cell in the old block lets it go on.
        if (cell->IsAggregatable())
          for (int e = 0; e < entries.GetSize() && !model; ++e)
            if (entries.GetAt(e) && entries.GetAt(e)->GetVariable() == cell->GetVariable())
              model = old.GetAxisEntryCell(entries.GetAt(e));
        const bool matched = model != nullptr;
        // The neighbour must be read before previous moves on to this cell; in the other order the
        // cell would be its own model and be skipped below.
        if (!model) model = previous;
        previous = cell;
        if (!model || model == cell) continue;
        if (model->GetCellStyle()) cell->SetCellStyle(new TXCellStyle(*model->GetCellStyle()));
        TXDWordList ids;
        model->GetAlerterIds(ids);
        cell->SetAlerters(ids);
        // A look taken from the neighbour brings its number format along, which is replaced here
        // by the default percent format. It has to follow the style copy, which would otherwise
        // overwrite it.
        if (!matched && cell->PassesTestA() && cell->GetCellStyle())
          if (TXNumberFormatContext* formats = Get_GblNumberFormatContext())
            cell->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(formats->GetDefaultPercent(), true));
      }
    }
  }
}
