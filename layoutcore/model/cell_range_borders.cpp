/*
 * Sorts the side segments of selected cells into outer and inner ones, then either merges their
 * borders into a set or writes a set into them. Both directions go through
 * ForEachClassifiedSegment, so they address the same segments. It asks ClassifySide for one flag
 * per segment: a side inside a zone has one segment, decided by the adjacent cells, while a side
 * on the zone edge has one per nesting level, decided through GetNeighbourCells and MarkSegment.
 * Classification reads the selection and the zone and section structure but no borders, so
 * creating segments during the walk does not change later flags.
 */
#include "layoutcore/model/cell_range_borders.h"

#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "utilkit/ptr_array.h"

namespace {

// Both operations visit the sides in this order.
constexpr TXBorderSide kSides[] = {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight};

bool IsColumnSide(TXBorderSide side) { return side == kTXBorderRight || side == kTXBorderLeft; }

TXCellRangeBorders::Which OuterOf(TXBorderSide side) {
  switch (side) {
    case kTXBorderTop: return TXCellRangeBorders::kOuterTop;
    case kTXBorderBottom: return TXCellRangeBorders::kOuterBottom;
    case kTXBorderLeft: return TXCellRangeBorders::kOuterLeft;
    default: return TXCellRangeBorders::kOuterRight;
  }
}

// A left or right side is a vertical line, so both map to the inner vertical border; top and
// bottom share the inner horizontal one.
TXCellRangeBorders::Which InnerOf(TXBorderSide side) {
  return IsColumnSide(side) ? TXCellRangeBorders::kInnerVertical : TXCellRangeBorders::kInnerHorizontal;
}

// Callers may use position and line only after a true result; GetNeighbourCells replaces the line
// with -1 otherwise.
bool Locate(const TXSectionCapItemFmt* cell, int& position, int& line) {
  return cell != nullptr && cell->m_pZoneAlt != nullptr &&
         cell->m_pZoneAlt->FindCell(cell, position, line).Succeeded();
}

// The band of the cell's zone on the side's axis.
TXSectionCapFmt* SideBand(const TXSectionCapItemFmt* cell, TXBorderSide side) {
  if (cell == nullptr || cell->m_pZoneAlt == nullptr || cell->m_pZoneAlt->GetZone() == nullptr) return nullptr;
  const TXReportZoneFmt* zone = cell->m_pZoneAlt->GetZone();
  return IsColumnSide(side) ? zone->GetColumnBand() : zone->GetRowBand();
}

// Ranges are half-open, so cells that merely touch do not overlap: an item at 0 with width 100
// fails against x = 100 because 100 < 0 + 100 is false.
bool Overlaps(const TXSectionCapItemFmt* item, int32_t x, int32_t width) {
  return item != nullptr && item->m_position.x < x + width && x < item->m_position.x + item->m_nWidth;
}

// The items of a line that overlap [x, x + width).
void AddOverlapping(const TXReportZoneAltFmt* alt, int line, int32_t x, int32_t width,
                    std::vector<TXSectionCapItemFmt*>& out) {
  // Callers may pass the line before the first or after the last; such a line adds nothing.
  if (alt == nullptr || line < 0 || line >= alt->GetLineCount()) return;
  for (int p = 0; p < alt->GetCellCount(line); ++p) {
    TXSectionCapItemFmt* item = alt->GetCell(p, line);
    if (Overlaps(item, x, width)) out.push_back(item);
  }
}

bool AnySelected(const std::vector<TXSectionCapItemFmt*>& list, const TXPtrArray& selection) {
  for (const TXSectionCapItemFmt* item : list) {
    if (TXCellRangeBorders::IsSelected(item, selection)) return true;
  }
  return false;
}

// The neighbours of the cell in the zone of `band` (with the fixed band of
// the other axis), across the side.
void CollectAcross(const TXReportBlockFmt* block, const TXSectionCapItemFmt* cell, TXBorderSide side,
                   const TXSectionCapFmt* band, const TXSectionCapFmt* fixed, int line, bool& found,
                   std::vector<TXSectionCapItemFmt*>& out) {
  found = false;
  if (band == nullptr || block->GetZoneList() == nullptr) return;
  const TXReportZoneFmt* zone =
      IsColumnSide(side) ? block->GetZoneList()->Find(fixed, band) : block->GetZoneList()->Find(band, fixed);
  if (zone == nullptr) return;
  // Set as soon as the zone exists, even if it yields no cells. An empty list with found set
  // therefore still lets MarkSegment decide the segment as outer.
  found = true;
  const TXReportZoneAltFmt* alt = zone->GetActiveAlternative();
  if (alt == nullptr) return;
  switch (side) {
    case kTXBorderRight:
    case kTXBorderLeft: {
      if (line < 0 || line >= alt->GetLineCount()) return;
      const int count = alt->GetCellCount(line);
      if (count == 0) return;
      // Across a column edge the neighbour is the nearest cell with the same line index: the first
      // one when going right, the last one when going left. Vertical positions are not compared.
      TXSectionCapItemFmt* item = alt->GetCell(side == kTXBorderRight ? 0 : count - 1, line);
      if (item != nullptr) out.push_back(item);
      return;
    }
    case kTXBorderTop:
      AddOverlapping(alt, alt->GetLineCount() - 1, cell->m_position.x, cell->m_nWidth, out);
      return;
    case kTXBorderBottom:
      AddOverlapping(alt, 0, cell->m_position.x, cell->m_nWidth, out);
      return;
  }
}

// The border group of a selected cell; null for a block or a cell without style.
TXBorderGroup* BordersOf(const TXCellFmt* cell) {
  if (cell == nullptr || cell->GetCellStyle() == nullptr) return nullptr;
  return cell->GetCellStyle()->GetBorderGroup();
}

void ApplyBorder(const TXBorder& from, TXBorder& to) {
  // Style 0 means there is nothing to write, so a segment with style 5 keeps 5 when the set's
  // style is 0.
  if (from.GetStyle() != 0) to.SetStyle(from.GetStyle());
  if (from.IsColorDefined()) to.SetColor(from.GetColor());
  to.SetDefined(true);
}

}  // namespace

void TXCellRangeBorders::Reset() {
  for (TXBorder& b : m_borders) {
    b.SetStyle(0);
    b.SetDefined(false);
    b.SetColorDefined(false);
  }
}

bool TXCellRangeBorders::IsSelected(const TXSectionCapItemFmt* cell, const TXPtrArray& selection) {
  return cell != nullptr && selection.Contains(cell);
}

// Edges follow line and position indices, not geometry. A cell in the first of two lines is not at
// the bottom edge even if nothing lies beneath it.
bool TXCellRangeBorders::IsAtEdge(const TXSectionCapItemFmt* cell, TXBorderSide side) {
  int p = 0, l = 0;
  if (!Locate(cell, p, l)) return false;
  const TXReportZoneAltFmt* alt = cell->m_pZoneAlt;
  switch (side) {
    case kTXBorderRight: return p == alt->GetCellCount(l) - 1;
    case kTXBorderLeft: return p == 0;
    case kTXBorderTop: return l == 0;
    case kTXBorderBottom: return l == alt->GetLineCount() - 1;
  }
  return false;
}

// For a side on the zone edge the result is also the index of its last segment: one preceding
// section gives 1, hence segments 0 and 1. A missing band gives 0 too, so ClassifySide checks the
// band separately.
int TXCellRangeBorders::CountOuterSections(const TXSectionCapItemFmt* cell, TXBorderSide side) {
  const TXSectionCapFmt* band = SideBand(cell, side);
  int count = 0;
  if (band == nullptr) return count;
  for (const TXSectionFmt* s = band->GetSection() ? band->GetSection()->GetPrevious() : nullptr; s != nullptr;
       s = s->GetPrevious()) {
    ++count;
  }
  return count;
}

TXSuccess TXCellRangeBorders::GetNeighbourCells(TXReportBlockFmt* block, const TXSectionCapItemFmt* cell,
                                                TXBorderSide side, int level, Neighbours& out) {
  out = Neighbours();
  const TXSectionCapFmt* band = SideBand(cell, side);
  if (block == nullptr || band == nullptr || band->GetSection() == nullptr) return TXSuccess::Failure();
  const TXReportZoneFmt* zone = cell->m_pZoneAlt->GetZone();
  const TXSectionCapFmt* fixed = IsColumnSide(side) ? zone->GetRowBand() : zone->GetColumnBand();
  TXSectionFmt* target = band->GetSection();
  // Moves level towards zero, one section per step: 2 follows GetPrevious twice, -1 follows
  // GetNext once, and 0 stays in the cell's own section.
  for (int k = level; k != 0 && target != nullptr; k += k < 0 ? 1 : -1) {
    target = k < 0 ? target->GetNext() : target->GetPrevious();
  }
  if (target == nullptr) return TXSuccess::Failure();
  int p = 0, line = 0;
  // With line -1 the left and right sides collect no cells, while top and bottom, which do not use
  // the line, still work.
  if (!Locate(cell, p, line)) line = -1;
  CollectAcross(block, cell, side, target->GetHeaderBand(), fixed, line, out.hasA, out.a);
  CollectAcross(block, cell, side, target->GetFooterBand(), fixed, line, out.hasB, out.b);
  // Describes the section that was reached, not the cell's own one.
  out.innermost = target->GetNext() == nullptr;
  return TXSuccess::Success();
}

void TXCellRangeBorders::MarkSegment(std::vector<int>& flags, int index, const std::vector<TXSectionCapItemFmt*>& list,
                                     const TXSectionCapItemFmt* cell, const TXPtrArray& selection) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= flags.size()) flags.resize(static_cast<size_t>(index) + 1, kUndecided);
  // Overwrites any earlier flag, so when two lists are marked for one index the later call
  // decides.
  flags[static_cast<size_t>(index)] = kOuter;
  for (const TXSectionCapItemFmt* item : list) {
    // The cell is skipped because a search in its own section can return the cell itself.
    if (item != cell && IsSelected(item, selection)) {
      flags[static_cast<size_t>(index)] = kInner;
      return;
    }
  }
}

std::vector<int> TXCellRangeBorders::ClassifySide(TXReportBlockFmt* block, const TXPtrArray& selection,
                                                  const TXSectionCapItemFmt* cell, TXBorderSide side) {
  std::vector<int> flags;
  if (!IsAtEdge(cell, side)) {
    int p = 0, l = 0;
    // IsAtEdge is also false for a cell that is not found, so this second lookup separates the two
    // cases and returns no flags for such a cell.
    if (!Locate(cell, p, l)) return flags;
    const TXReportZoneAltFmt* alt = cell->m_pZoneAlt;
    // Outer stands unless a selected neighbour is found; a null or non-overlapping neighbour
    // leaves it so.
    flags.push_back(kOuter);
    std::vector<TXSectionCapItemFmt*> across;
    if (side == kTXBorderRight || side == kTXBorderLeft) {
      TXSectionCapItemFmt* item = alt->GetCell(side == kTXBorderRight ? p + 1 : p - 1, l);
      if (item != nullptr) across.push_back(item);
    } else {
      AddOverlapping(alt, side == kTXBorderTop ? l - 1 : l + 1, cell->m_position.x, cell->m_nWidth, across);
    }
    if (AnySelected(across, selection)) flags[0] = kInner;
    return flags;
  }

  const int outerCount = CountOuterSections(cell, side);
  const TXSectionCapFmt* band = SideBand(cell, side);
  if (band == nullptr || band->GetSection() == nullptr) return flags;
  const TXSectionFmt* section = band->GetSection();
  const bool isHeader = band == section->GetHeaderBand();
  const bool isFooter = band == section->GetFooterBand();
  const bool hasNext = section->GetNext() != nullptr;
  // Right and bottom look at the header band's zone first, left and top at
  // the footer band's.
  const bool headerFirst = side == kTXBorderRight || side == kTXBorderBottom;
  Neighbours n;

  for (int i = 0; i <= outerCount; ++i) {
    // Added before any search, so that the index stays equal to the nesting level even when the
    // level finds no neighbour.
    flags.push_back(kUndecided);
    if (i > 0) {
      if (GetNeighbourCells(block, cell, side, i, n).Failed()) continue;
      const bool hasFirst = headerFirst ? n.hasA : n.hasB;
      const bool hasSecond = headerFirst ? n.hasB : n.hasA;
      if (hasFirst) {
        // On the outermost level an existing first zone gives outer without consulting the
        // selection. For the top of an inner header with one enclosing section, this yields {2, 1}
        // if the inner footer below the cell's column is selected and {1, 1} if not.
        if (i == outerCount) {
          flags[static_cast<size_t>(i)] = kOuter;
          break;
        }
        MarkSegment(flags, i, headerFirst ? n.a : n.b, cell, selection);
      }
      // Also runs after the first band was marked and replaces its flag: first selected but second
      // not selected ends as outer.
      if (hasSecond) MarkSegment(flags, i, headerFirst ? n.b : n.a, cell, selection);
      continue;
    }

    // True when the cell's section is the innermost, or when the side faces away from the inner
    // sections: top or left of a header, bottom or right of a footer. Those sides start the search
    // in their own section; the others start one section further in.
    const bool decides = (isHeader && hasNext && (side == kTXBorderTop || side == kTXBorderLeft)) ||
                         (isFooter && (side == kTXBorderBottom || side == kTXBorderRight)) || !hasNext;
    if (decides) {
      // Without an enclosing section on this axis the side has a single segment, which is outer
      // whatever is selected.
      if (outerCount == 0) {
        flags[0] = kOuter;
        break;
      }
      if (GetNeighbourCells(block, cell, side, 0, n).Failed()) continue;
      // A first result that the branches below may replace. Unlike MarkSegment, AnySelected counts
      // the cell itself: a selected cell in a one-line innermost header zone with no footer zone
      // finds itself across its top side and becomes inner.
      if (!hasNext && n.hasA) flags[0] = AnySelected(n.a, selection) ? kInner : kOuter;
      if (isHeader) {
        if (n.hasB) {
          MarkSegment(flags, 0, n.b, cell, selection);
        } else {
          // Walks inwards until a section supplies neighbours. A header zone counts only in the
          // innermost section; elsewhere the footer zone is needed. When the chain ends, the call
          // fails and flags[0] keeps its earlier value.
          for (int k = -1; GetNeighbourCells(block, cell, side, k, n).Succeeded(); --k) {
            if (n.hasA && n.innermost) {
              MarkSegment(flags, 0, n.a, cell, selection);
              break;
            }
            if (n.hasB) {
              MarkSegment(flags, 0, n.b, cell, selection);
              break;
            }
          }
        }
      } else if (isFooter) {
        // An innermost section fails this test, and the inward search then ends at once, so the
        // result taken from its own header zone above stands.
        if (n.hasA && !n.innermost) {
          MarkSegment(flags, 0, n.a, cell, selection);
        } else {
          for (int k = -1; GetNeighbourCells(block, cell, side, k, n).Succeeded(); --k) {
            if (n.hasA) {
              MarkSegment(flags, 0, n.a, cell, selection);
              break;
            }
          }
        }
      }
      continue;
    }

    if (isHeader) {
      for (int k = -1; GetNeighbourCells(block, cell, side, k, n).Succeeded(); --k) {
        if (n.hasA) {
          MarkSegment(flags, 0, n.a, cell, selection);
          break;
        }
      }
    } else if (isFooter) {
      // Top or left of a footer looks into the enclosed sections. If the innermost one has both
      // zones, the footer is marked last and decides.
      for (int k = -1; GetNeighbourCells(block, cell, side, k, n).Succeeded(); --k) {
        bool marked = false;
        if (n.hasA && n.innermost) {
          MarkSegment(flags, 0, n.a, cell, selection);
          marked = true;
        }
        if (n.hasB) {
          MarkSegment(flags, 0, n.b, cell, selection);
          marked = true;
        }
        if (marked) break;
      }
    }
  }
  return flags;
}

namespace {

// Calls visit(group, side, segment index, border of the set) for every
// segment of every selected cell that the classification gives a border:
// outer ones (and an undecided last one) the outer border of their side,
// inner ones the inner border of their direction.
template <class Visit>
void ForEachClassifiedSegment(const TXPtrArray& selection, TXReportBlockFmt* block, Visit visit) {
  for (TXFirst* item : selection) {
    const auto* cell = dynamic_cast<const TXCellFmt*>(item);
    // The cast gives null for items that are not cells, and BordersOf turns that into a null
    // group, which skips the item.
    TXBorderGroup* group = BordersOf(cell);
    if (group == nullptr) continue;
    for (TXBorderSide side : kSides) {
      const std::vector<int> flags = TXCellRangeBorders::ClassifySide(block, selection, cell, side);
      for (size_t i = 0; i < flags.size(); ++i) {
        // An undecided flag counts as outer only in last place: {0} visits segment 0 as outer,
        // while {0, 1} skips segment 0 and visits segment 1.
        const bool outer = flags[i] == TXCellRangeBorders::kOuter ||
                           (flags[i] == TXCellRangeBorders::kUndecided && i + 1 == flags.size());
        if (!outer && flags[i] != TXCellRangeBorders::kInner) continue;
        visit(*group, side, static_cast<int>(i), outer ? OuterOf(side) : InnerOf(side));
      }
    }
  }
}

}  // namespace

void TXCellRangeBorders::CollectFromCells(const TXPtrArray& selection, TXReportBlockFmt* block) {
  Reset();
  ForEachClassifiedSegment(selection, block, [this](TXBorderGroup& group, TXBorderSide side, int index, Which which) {
    // Both sides of a shared line feed the same inner border: the right segment of one cell and
    // the left segment of its selected neighbour merge into kInnerVertical.
    m_borders[which].Union(group.GetPtrBorder(side, index));
  });
}

// Reads the borders from set alone, not from this object. A line between two selected cells is
// written into both of them, each through its own side.
void TXCellRangeBorders::ApplyToCells(const TXPtrArray& selection, TXReportBlockFmt* block,
                                      const TXCellRangeBorders& set) const {
  ForEachClassifiedSegment(selection, block, [&set](TXBorderGroup& group, TXBorderSide side, int index, Which which) {
    if (TXBorder* segment = group.CreateIfMissingBorder(side, index)) ApplyBorder(set.GetBorder(which), *segment);
  });
}
