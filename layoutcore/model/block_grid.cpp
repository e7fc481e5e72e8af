// The grid walk of TXReportBlockFmt: moving from cell to cell across zone
// boundaries and finding where a cell stands in the whole block.

#include <algorithm>

#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {
// A cell's coordinates for the grid walk: position counts along the line, line counts inside the
// cell's own alternative, and both stay -1 until FindCell has filled them.
struct Spot {
  TXReportZoneAltFmt* alt = nullptr;
  TXReportZoneFmt* zone = nullptr;
  int position = -1;
  int line = -1;
};

// The cell's place in its own alternative; false when it is not there.
bool Find(const TXSectionCapItemFmt* cell, Spot& spot) {
  if (!cell || !cell->m_pZoneAlt) return false;
  // The spot is filled in steps, so after a false it may hold an alternative and a zone without a
  // valid position. Callers read it only after true.
  spot.alt = cell->m_pZoneAlt;
  spot.zone = spot.alt->GetZone();
  return spot.zone && spot.alt->FindCell(cell, spot.position, spot.line).Succeeded();
}

// A null zone counts as having no lines and no cells, so loops over a zone that was not found
// simply do not run.
int LineCount(const TXReportZoneFmt* z) { return z ? z->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* z, int line) { return z ? z->GetCellCount(0, 0, line) : 0; }
TXSectionCapItemFmt* CellAt(const TXReportZoneFmt* z, int position, int line) {
  return z ? z->GetCell(0, 0, position, line) : nullptr;
}
}  // namespace

TXSuccess TXReportBlockFmt::GetNextCellInLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& next,
                                              int& crossed) const {
  next = nullptr;
  crossed = 0;
  Spot s;
  if (!Find(cell, s)) return TXSuccess::Failure();
  // While the alternative has another cell on this line, no zone boundary is passed and crossed
  // stays 0. With 3 cells, position 1 steps to 2, and position 2 goes on to the zone search below.
  if (s.position + 1 < s.alt->GetCellCount(s.line)) {
    next = s.alt->GetCell(s.position + 1, s.line);
    return TXSuccess::Success();
  }
  // Direction 0 runs along a line and direction 1 down a column. The neighbour is entered at its
  // first cell on the same line index. If it has no cell there, next stays null and crossed stays
  // 0.
  if (TXReportZoneFmt* z = GetNextNonEmptyZone(s.zone, 0)) {
    next = CellAt(z, 0, s.line);
    crossed = next ? 1 : 0;
  }
  // The end of the line is a success with a null next. Failure is kept for a cell that cannot be
  // found in its alternative, so callers must test both.
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::GetPreviousCellInLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& previous,
                                                  int& crossed) const {
  previous = nullptr;
  crossed = 0;
  Spot s;
  if (!Find(cell, s)) return TXSuccess::Failure();
  if (s.position > 0) {
    previous = s.alt->GetCell(s.position - 1, s.line);
    return TXSuccess::Success();
  }
  if (TXReportZoneFmt* z = GetPreviousNonEmptyZone(s.zone, 0)) {
    // The zone before is entered from its right end: 4 cells on that line give index 3. A count of
    // 0 must not reach CellAt, as it would ask for position -1.
    const int n = CellCount(z, s.line);
    previous = n > 0 ? CellAt(z, n - 1, s.line) : nullptr;
    crossed = previous ? 1 : 0;
  }
  return TXSuccess::Success();
}

// Steps down by cell index, not by x coordinate: the cell below is the one with the same position
// in the nearest lower line long enough to have it. From position 2, a line of 2 cells is passed
// over and a line of 3 is taken.
TXSuccess TXReportBlockFmt::GetNextCell(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& below, int& crossed) const {
  below = nullptr;
  crossed = 0;
  Spot s;
  if (!Find(cell, s)) return TXSuccess::Failure();
  // Lines too short for the index are skipped, then the zones below from their line 0.
  for (int l = s.line + 1; l < s.alt->GetLineCount(); ++l)
    if (s.position < s.alt->GetCellCount(l)) {
      below = s.alt->GetCell(s.position, l);
      return TXSuccess::Success();
    }
  // The position is carried unchanged into the lower zones. If no line there reaches it, the
  // result is a success with a null cell.
  for (TXReportZoneFmt* z = s.zone->GetNextZone(1); z; z = z->GetNextZone(1))
    for (int l = 0; l < LineCount(z); ++l)
      if (s.position < CellCount(z, l)) {
        below = CellAt(z, s.position, l);
        crossed = 1;
        return TXSuccess::Success();
      }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::GetPreviousCell(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& above,
                                            int& crossed) const {
  above = nullptr;
  crossed = 0;
  Spot s;
  if (!Find(cell, s)) return TXSuccess::Failure();
  // Mirror of GetNextCell: lines are tried upwards from the one just above, again skipping those
  // too short for the position.
  for (int l = s.line - 1; l >= 0; --l)
    if (s.position < s.alt->GetCellCount(l)) {
      above = s.alt->GetCell(s.position, l);
      return TXSuccess::Success();
    }
  // Zones above are entered from their last line, so the hit is the nearest line above and not the
  // top of that zone.
  for (TXReportZoneFmt* z = s.zone->GetPreviousZone(1); z; z = z->GetPreviousZone(1))
    for (int l = LineCount(z) - 1; l >= 0; --l)
      if (s.position < CellCount(z, l)) {
        above = CellAt(z, s.position, l);
        crossed = 1;
        return TXSuccess::Success();
      }
  return TXSuccess::Success();
}

// Repeats the step to the left until it yields null, crossing zones on the way. A null cell fails
// at the first step, because Find refuses it.
TXSuccess TXReportBlockFmt::GetFirstCellOfLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& first) const {
  first = cell;
  for (;;) {
    TXSectionCapItemFmt* previous = nullptr;
    int crossed = 0;
    if (!GetPreviousCellInLine(first, previous, crossed).Succeeded()) return TXSuccess::Failure();
    if (!previous) return TXSuccess::Success();
    first = previous;
  }
}

// The same loop upwards. Each step keeps the position, so the result has the same index in its own
// zone as the cell given.
TXSuccess TXReportBlockFmt::GetFirstCellOfColumn(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& first) const {
  first = cell;
  for (;;) {
    TXSectionCapItemFmt* above = nullptr;
    int crossed = 0;
    if (!GetPreviousCell(first, above, crossed).Succeeded()) return TXSuccess::Failure();
    if (!above) return TXSuccess::Success();
    first = above;
  }
}

TXSuccess TXReportBlockFmt::GetFirstCell(TXSectionCapItemFmt*& cell) const {
  cell = nullptr;
  TXReportZoneFmt* zone = nullptr;
  if (!GetFirstBodyZone(zone).Succeeded()) return TXSuccess::Failure();
  // Leading lines without cells are skipped. A body zone with no cells at all ends in failure, so
  // success always comes with a non-null cell.
  for (int l = 0; l < LineCount(zone); ++l)
    if (CellCount(zone, l) > 0) {
      cell = CellAt(zone, 0, l);
      return TXSuccess::From(cell != nullptr);
    }
  return TXSuccess::Failure();
}

// Goes back to the start of the line first, so the height reaches the cells on both sides of the
// given one, across zones. A failure part way leaves the cells already visited with the new
// height.
TXSuccess TXReportBlockFmt::SetLineHeight(TXSectionCapItemFmt* cell, int32_t height) {
  TXSectionCapItemFmt* c = nullptr;
  if (!GetFirstCellOfLine(cell, c).Succeeded()) return TXSuccess::Failure();
  while (c) {
    c->SetHeight(height);
    int crossed = 0;
    // Using c as both input and output works because the cell pointer is passed by value: clearing
    // next at the start of the call does not lose the cell to step from.
    if (!GetNextCellInLine(c, c, crossed).Succeeded()) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

// ---- LocateCell: the column chain outside, the row chain inside.

namespace {
// A depth-first search that writes into place as it goes: offsets, depths and parts describe the
// band being tried, so they are meaningful only once a search has returned true. It holds
// references and must not outlive the LocateCell call.
struct Locator {
  const TXReportBlockFmt& block;
  const TXSectionCapItemFmt* target;
  TXCellPlace& place;

  // Line 0 of a band, without its spacings counted twice: the stored size.
  static int32_t BandSize(const TXSectionCapFmt* band) { return band ? band->GetLineSize(0) : 0; }

  bool SearchZone(TXReportZoneFmt* zone) {
    if (!zone) return false;
    int before = 0;
    for (int l = 0; l < LineCount(zone); ++l)
      for (int p = 0; p < CellCount(zone, l); ++p) {
        if (CellAt(zone, p, l) != target) {
          ++before;
          continue;
        }
        place.cellsBefore += before;
        place.zone = zone;
        place.zoneLine = l;
        place.cellIndex = p;
        place.lineLength = CellCount(zone, l);
        place.zoneLineCount = LineCount(zone);
        // By now the offsets hold the sizes of the bands passed on the way, so adding the cell's
        // own position turns them into a place in the whole block.
        place.xOffset += target->m_position.x;
        place.yOffset += target->m_position.y;
        int above = 0;
        for (TXReportZoneFmt* z = zone->GetPreviousZone(1); z; z = z->GetPreviousZone(1)) above += LineCount(z);
        place.blockLine = l + above;
        int left = 0;
        for (TXReportZoneFmt* z = zone->GetPreviousZone(0); z; z = z->GetPreviousZone(0)) left += CellCount(z, 0);
        place.blockColumn = p + left;
        place.endsRow = zone->GetNextZone(0) == nullptr && p == CellCount(zone, l) - 1 ? 1 : 0;
        return true;
      }
    return false;
  }

  bool SearchRows(TXSectionFmt* section, TXSectionCapFmt* columnBand) {
    // The body runs once per call; the recursion does the descent. Two nested sections are thus
    // tried as outer header, inner header, inner footer, outer footer, the order in which the
    // offsets must add up.
    for (TXSectionFmt* s = section; s; s = nullptr) {
      if (TXSectionCapFmt* h = s->GetHeaderBand()) {
        // Part 1 is a header with sections inside it, 2 the innermost header, 3 a footer.
        place.rowPart = s->GetNext() ? 1 : 2;
        if (SearchZone(block.GetZoneList()->Find(h, columnBand))) return true;
        // Reached only after a miss, so the band holding the cell never adds its own size to the
        // offset.
        place.yOffset += BandSize(h);
      }
      if (s->GetNext()) {
        ++place.rowDepth;
        if (SearchRows(s->GetNext(), columnBand)) return true;
        // Taken back after a miss, so that the footer below is reported with the depth of its own
        // section.
        --place.rowDepth;
      }
      if (TXSectionCapFmt* f = s->GetFooterBand()) {
        place.rowPart = 3;
        if (SearchZone(block.GetZoneList()->Find(f, columnBand))) return true;
        place.yOffset += BandSize(f);
      }
    }
    return false;
  }

  // The same descent for the column chain, adding to x. Each band met here starts a complete
  // search of the rows.
  bool SearchColumns(TXSectionFmt* section) {
    for (TXSectionFmt* s = section; s; s = nullptr) {
      if (TXSectionCapFmt* h = s->GetHeaderBand()) {
        place.columnPart = s->GetNext() ? 1 : 2;
        if (SearchWithColumn(h)) return true;
        place.xOffset += BandSize(h);
      }
      if (s->GetNext()) {
        ++place.columnDepth;
        if (SearchColumns(s->GetNext())) return true;
        --place.columnDepth;
      }
      if (TXSectionCapFmt* f = s->GetFooterBand()) {
        place.columnPart = 3;
        if (SearchWithColumn(f)) return true;
        place.xOffset += BandSize(f);
      }
    }
    return false;
  }

  bool SearchWithColumn(TXSectionCapFmt* columnBand) {
    // Each column band searches the row chain afresh.
    const int32_t y = place.yOffset;
    place.rowDepth = 0;
    if (SearchRows(block.GetRowHead(), columnBand)) return true;
    // A failed row search has added the height of the bands it passed. Without this reset the next
    // column band would start below them.
    place.yOffset = y;
    return false;
  }
};
}  // namespace

TXSuccess TXReportBlockFmt::LocateCell(TXCellPlace& place, const TXSectionCapItemFmt* cell) const {
  place = TXCellPlace();
  // Cell and block are filled in before the checks, so they are set even when the call fails.
  place.cell = const_cast<TXSectionCapItemFmt*>(cell);
  place.block = const_cast<TXReportBlockFmt*>(this);
  if (!cell || !m_pZones) return TXSuccess::Failure();
  Locator locator{*this, cell, place};
  if (!locator.SearchColumns(m_pColumnHead.get())) return TXSuccess::Failure();
  // Outside a crosstab the columns have no levels to tell apart, so depth and part are fixed
  // whatever the search found.
  if (!IsCrosstabLike()) {
    place.columnDepth = 0;
    place.columnPart = 1;
  }
  // The innermost header is counted with the level before it: found at depth 2 it becomes 1, and
  // depth 0 stays 0. The part still tells it from the header it now shares a depth with.
  if (place.rowPart == 2 && place.rowDepth > 0) --place.rowDepth;
  if (place.columnPart == 2 && place.columnDepth > 0) --place.columnDepth;
  return TXSuccess::Success();
}
