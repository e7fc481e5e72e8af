#pragma once
// TXCellRangeBorders: one set of borders for a selection of cells of a
// block, as the border page of the Format dialog shows it: the outer top,
// bottom, left and right borders of the selected range and one inner
// horizontal and one inner vertical border for the lines between selected
// cells.
//
//   TXCellRangeBorders set;
//   set.CollectFromCells(selection, block);          // merged from the cells
//   set.GetBorder(TXCellRangeBorders::kInnerVertical).SetStyle(6);
//   set.ApplyToCells(selection, block, set);         // written back
//
// Each side of each selected cell is split by nesting level into border
// segments (the segment index of a side in the cell style's border group);
// a segment is inner when the cell across it is selected too. Across a zone
// edge the neighbour is searched in the zones of the neighbouring caption
// bands, level by level, because a cell at an edge of a repeated section
// meets the cells of the enclosing or enclosed sections there.
//
// The selection is a list of items (not owned); items that are not cells
// (blocks) have no border group and are passed over.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "layoutaid/border.h"
#include "layoutaid/border_group.h"

class TXPtrArray;
class TXReportBlockFmt;
class TXSectionCapItemFmt;

class TXCellRangeBorders : public TXFirst {
 public:
  enum Which : int { kOuterTop = 0, kOuterBottom, kOuterLeft, kOuterRight, kInnerHorizontal, kInnerVertical };
  // Classification of one segment.
  enum : int { kUndecided = 0, kOuter = 1, kInner = 2 };

  // Six borders, reset.
  TXCellRangeBorders() { Reset(); }

  TXBorder& GetBorder(Which which) { return m_borders[which]; }
  const TXBorder& GetBorder(Which which) const { return m_borders[which]; }

  // Every border becomes not defined, colour not defined, style 0.
  void Reset();
  // Reset, then merges every selected cell's segments (TXBorder::Union)
  // into the outer border of their side or into the inner border of their
  // direction.
  void CollectFromCells(const TXPtrArray& selection, TXReportBlockFmt* block);
  // Writes `set` into the selected cells: a segment classified outer takes
  // the set's outer border of its side, an inner one the set's inner border
  // of its direction (segments created when missing). A set border with a
  // style gives its style, one with a defined colour its colour; the cell's
  // segment always becomes defined.
  void ApplyToCells(const TXPtrArray& selection, TXReportBlockFmt* block, const TXCellRangeBorders& set) const;

  static bool IsSelected(const TXSectionCapItemFmt* cell, const TXPtrArray& selection);

  // The pieces of the classification, for the format target and tests.

  // The cell is at the edge of its zone alternative on that side; false for
  // a cell that is not found there.
  static bool IsAtEdge(const TXSectionCapItemFmt* cell, TXBorderSide side);
  // The number of sections before the section of the cell's band on the
  // side's axis (column band for right and left, row band otherwise).
  static int CountOuterSections(const TXSectionCapItemFmt* cell, TXBorderSide side);

  struct Neighbours {
    std::vector<TXSectionCapItemFmt*> a;  // from the header band's zone
    std::vector<TXSectionCapItemFmt*> b;  // from the footer band's zone
    bool hasA = false;
    bool hasB = false;
    bool innermost = false;
  };
  // The cells across the side in the section `level` steps from the cell's
  // own (negative: towards the inner sections, positive: the outer ones);
  // failure when the chain ends first.
  static TXSuccess GetNeighbourCells(TXReportBlockFmt* block, const TXSectionCapItemFmt* cell, TXBorderSide side,
                                     int level, Neighbours& out);
  // flags[index] := outer, or inner when an item of `list` other than the
  // cell is selected.
  static void MarkSegment(std::vector<int>& flags, int index, const std::vector<TXSectionCapItemFmt*>& list,
                          const TXSectionCapItemFmt* cell, const TXPtrArray& selection);
  // The flags of the side's segments, by segment index (empty for a cell
  // that is not in its zone).
  static std::vector<int> ClassifySide(TXReportBlockFmt* block, const TXPtrArray& selection,
                                       const TXSectionCapItemFmt* cell, TXBorderSide side);

 private:
  TXBorder m_borders[6];
};
