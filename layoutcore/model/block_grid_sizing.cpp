// The sizing side of TXReportBlockFmt's grid: more places to start a walk
// from, and the changes of cell sizes that keep lines and columns aligned.

#include <algorithm>
#include <vector>

#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {

// The floor applies to the cell being resized: 400 wide with a delta of -300 would be 100 and
// becomes 150. SetColumnWidth and the neighbours adjusted by AlignRightEdges do not go through it.
constexpr int32_t kMinimumCellSize = 150;
// Right edges this close (in units) count as aligned.
constexpr int32_t kEdgeTolerance = 19;

bool IsGridKind(int kind) { return kind == TXBlockFmt::kTable || kind == TXBlockFmt::kCrosstab; }

}  // namespace

// Success with a null result means that there is no cell below, which is how AlignLines knows
// where to stop. Failure is kept for a cell that is null, has no alternative or is not found in
// it.
TXSuccess TXReportBlockFmt::GetCellBelowInAlternative(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& below) const {
  below = nullptr;
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  int position = -1, line = -1;
  if (!alt || alt->FindCell(cell, position, line).Failed()) return TXSuccess::Failure();
  if (line + 1 < alt->GetLineCount()) below = alt->GetCell(position, line + 1);
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::GetFirstCellOfZoneColumn(TXReportZoneFmt* zone, int column,
                                                     TXSectionCapItemFmt*& first) const {
  first = nullptr;
  TXSectionCapItemFmt* cell = zone ? zone->GetCell(0, 0, column, 0) : nullptr;
  if (!cell) return TXSuccess::Failure();
  return GetFirstCellOfColumn(cell, first);
}

TXSuccess TXReportBlockFmt::GetFirstCellOfZoneLine(TXReportZoneFmt* zone, int line,
                                                   TXSectionCapItemFmt*& first) const {
  first = nullptr;
  TXSectionCapItemFmt* cell = zone ? zone->GetCell(0, 0, 0, line) : nullptr;
  if (!cell) return TXSuccess::Failure();
  return GetFirstCellOfLine(cell, first);
}

// Part 1 is the header and part 3 the footer of the section at the given depth. Part 2 ignores the
// depth and takes the innermost section's header, so with a single section parts 1 and 2 at depth
// 0 name the same band.
TXSectionCapFmt* TXReportBlockFmt::GetBand(TXSectionFmt* head, int part, int depth) {
  if (!head) return nullptr;
  if (part == 2) {
    TXSectionFmt* innermost = head;
    while (innermost->GetNext()) innermost = innermost->GetNext();
    return innermost->GetHeaderBand();
  }
  TXSectionFmt* section = depth >= 0 ? TXSectionFmt::GetNth(head, depth) : nullptr;
  if (!section) return nullptr;
  if (part == 1) return section->GetHeaderBand();
  if (part == 3) return section->GetFooterBand();
  return nullptr;
}

TXSuccess TXReportBlockFmt::GetLastNonEmptyZoneOfFirstRow(TXReportZoneFmt*& zone) const {
  zone = nullptr;
  if (!m_pZones) return TXSuccess::Failure();
  TXReportZoneFmt* start = m_pZones->Find(GetFirstBand(m_pRowHead.get()), GetFirstBand(m_pColumnHead.get()));
  if (!start) return TXSuccess::Failure();
  // The walk does not stop at an empty zone, since a filled one may follow it. If they are all
  // empty the call still succeeds, with a null zone.
  for (TXReportZoneFmt* z = start; z; z = z->GetNextZone(0)) {
    if (!IsZoneEmpty(z)) zone = z;
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::GetBandOfRowLine(int blockLine, TXSectionCapFmt*& band, int& line) const {
  band = nullptr;
  line = -1;
  if (!m_pZones || blockLine < 0) return TXSuccess::Failure();
  const TXSectionCapFmt* columnBand = GetFirstBand(m_pColumnHead.get());
  // Bands in chain order: each section's header, the sections inside, its footer.
  std::vector<TXSectionCapFmt*> bands;
  // Footers are gathered from the outermost section inwards and read backwards below, because the
  // innermost footer comes first in the block. Null entries for sections without one are skipped
  // there.
  std::vector<TXSectionCapFmt*> footers;
  for (TXSectionFmt* s = m_pRowHead.get(); s; s = s->GetNext()) {
    if (s->GetHeaderBand()) bands.push_back(s->GetHeaderBand());
    footers.push_back(s->GetFooterBand());
  }
  for (auto it = footers.rbegin(); it != footers.rend(); ++it) {
    if (*it) bands.push_back(*it);
  }
  int remaining = blockLine;
  for (TXSectionCapFmt* b : bands) {
    const TXReportZoneFmt* zone = m_pZones->Find(b, columnBand);
    const int lines = zone ? zone->GetLineCount(0, 0) : 0;
    if (remaining < lines) {
      band = b;
      line = remaining;
      return TXSuccess::Success();
    }
    remaining -= lines;
  }
  return TXSuccess::Failure();
}

TXSuccess TXReportBlockFmt::GetCellOfRowLine(int blockLine, TXSectionCapItemFmt*& cell) const {
  cell = nullptr;
  TXSectionCapFmt* band = nullptr;
  int line = -1;
  if (GetBandOfRowLine(blockLine, band, line).Failed()) return TXSuccess::Failure();
  // The zone list needs no test here, as GetBandOfRowLine has already failed without one. A line
  // that exists but holds no cell is reported as a failure.
  const TXReportZoneFmt* zone = m_pZones->Find(band, GetFirstBand(m_pColumnHead.get()));
  cell = zone ? zone->GetCell(0, 0, 0, line) : nullptr;
  return TXSuccess::From(cell != nullptr);
}

// ---- Sizing.

TXSuccess TXReportBlockFmt::SetColumnWidth(TXSectionCapItemFmt* cell, int32_t width) {
  TXSectionCapItemFmt* c = nullptr;
  if (GetFirstCellOfColumn(cell, c).Failed()) return TXSuccess::Failure();
  while (c) {
    c->SetWidth(width);
    int crossed = 0;
    if (GetNextCell(c, c, crossed).Failed()) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::AlignRightEdges(TXSectionCapItemFmt* cell, int32_t newWidth) {
  TXCellPlace resized;
  if (!cell || LocateCell(resized, cell).Failed()) return TXSuccess::Failure();
  // Taken before widths change, as the resized cell is itself among the collected ones. Its own
  // difference is 0, so the loop also gives it the new width.
  const int32_t oldRight = resized.xOffset + cell->m_nWidth;
  const int32_t growth = newWidth - cell->m_nWidth;
  TXCellCollector cells;
  if (cells.CollectFromBlock(this, false).Failed()) return TXSuccess::Failure();
  for (int i = cells.GetSize() - 1; i >= 0; --i) {
    TXSectionCapItemFmt* other = cells.GetAt(i);
    TXCellPlace place;
    if (!other || LocateCell(place, other).Failed()) continue;  // not in this block's grid
    // The width that would put this cell's right edge exactly on the old one. With the old edge at
    // 1000 and a growth of 200, a cell at offset 400 and 610 wide has 600 here, differs by -10 and
    // becomes 800: it follows the edge and loses its small misalignment.
    const int32_t aligned = oldRight - place.xOffset;
    const int32_t d = aligned - other->m_nWidth;
    if (d >= -kEdgeTolerance && d <= kEdgeTolerance) other->SetWidth(aligned + growth);
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::PlaceLine(TXSectionCapItemFmt* lineStart, int32_t x, int32_t y, int32_t& tallest) {
  tallest = 0;
  bool uneven = false;
  for (TXSectionCapItemFmt* c = lineStart; c;) {
    c->SetPosition({x, y});
    x += c->m_nWidth;
    if (tallest && c->m_nHeight != tallest) uneven = true;
    tallest = std::max(tallest, c->m_nHeight);
    TXSectionCapItemFmt* next = nullptr;
    int crossed = 0;
    if (GetNextCellInLine(c, next, crossed).Failed()) return TXSuccess::Failure();
    // Positions start again from 0 once the walk has crossed over, so the running x must not be
    // carried along.
    if (crossed) x = 0;
    c = next;
  }
  // Levelling can wait until the cells are placed, because their heights do not affect positions
  // within this line. Heights of 300 and 250 both become 300, and the caller moves down by that
  // amount.
  if (uneven && SetLineHeight(lineStart, tallest).Failed()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::AlignLines(TXSectionCapItemFmt* start) {
  if (!start) return TXSuccess::Failure();
  // The start cell's own position is the anchor, so whatever lies above must already be placed.
  // Later lines begin at x 0 and at the previous y plus the tallest height: a line at 0 that is
  // 500 high puts the next one at 500.
  int32_t x = start->m_position.x;
  int32_t y = start->m_position.y;
  for (TXSectionCapItemFmt* lineStart = start; lineStart;) {
    int32_t tallest = 0;
    if (PlaceLine(lineStart, x, y, tallest).Failed()) return TXSuccess::Failure();
    TXSectionCapItemFmt* first = nullptr;
    if (GetFirstCellOfLine(lineStart, first).Failed()) return TXSuccess::Failure();
    TXSectionCapItemFmt* below = nullptr;
    if (GetCellBelowInAlternative(first, below).Failed()) return TXSuccess::Failure();
    y += tallest;
    x = 0;
    lineStart = below;
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::RelayoutFromRowLine(int blockLine) {
  TXSectionCapItemFmt* cell = nullptr;
  if (GetCellOfRowLine(blockLine, cell).Failed()) return TXSuccess::Failure();
  return AlignLines(cell);
}

TXSuccess TXReportBlockFmt::RelayoutFromZoneLine(TXReportZoneFmt* zone, int line) {
  TXSectionCapItemFmt* first = nullptr;
  if (GetFirstCellOfZoneLine(zone, line, first).Failed()) return TXSuccess::Failure();
  return AlignLines(first);
}

TXSuccess TXReportBlockFmt::RelayoutFromCellLine(TXSectionCapItemFmt* cell) {
  TXSectionCapItemFmt* first = nullptr;
  if (GetFirstCellOfLine(cell, first).Failed()) return TXSuccess::Failure();
  return AlignLines(first);
}

int TXReportBlockFmt::ResizeCell(TXSelectionController* selection, TXSectionCapItemFmt* cell, int32_t delta,
                                 int direction) {
  if (!cell) return 0;
  const int kind = GetBlockKind();
  const bool grid = IsGridKind(kind);
  if (direction == 1) {
    const int32_t width = std::max(cell->m_nWidth + delta, kMinimumCellSize);
    const bool selected = selection && selection->IsSelected(cell);
    // A crosstab keeps its right edges together whatever is selected. In a table a selected cell
    // changes width alone, while an unselected one takes the aligned edges with it; without a
    // selection controller the cell counts as unselected.
    if (kind == kCrosstab || (grid && !selected)) {
      if (AlignRightEdges(cell, width).Failed() || Relayout().Failed()) return 0;
      FitSectionsToCells();
    } else {
      cell->SetWidth(width);
      if (grid) {
        if (Relayout().Failed()) return 0;
        FitSectionsToCells();
      }
    }
  } else {
    const int32_t height = std::max(cell->m_nHeight + delta, kMinimumCellSize);
    if (grid) {
      // The height belongs to the whole line, and the layout is redone from that line down, as a
      // new height does not affect the lines above.
      if (SetLineHeight(cell, height).Failed() || RelayoutFromCellLine(cell).Failed()) return 0;
      FitSectionsToCells();
    } else {
      cell->SetHeight(height);
    }
  }
  PropagateChangeLevel(this, 4);
  return 1;
}

int TXReportBlockFmt::MoveCellEdge(TXSelectionController* selection, TXSectionCapItemFmt* cell, int32_t delta,
                                   int direction) {
  if (!cell) return 0;
  TXModelPoint p = cell->m_position;
  if (direction == 1) {
    p.x += delta;
  } else {
    p.y += delta;
  }
  cell->SetPosition(p);
  // The size changes by the opposite amount, so the far edge stays put: a cell at 500 and 800
  // wide, moved by 100, goes to 600 and 700 wide and still ends at 1300.
  return ResizeCell(selection, cell, -delta, direction);
}
