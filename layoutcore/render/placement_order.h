#pragma once
// TXPlacementOrder: the order in which the blocks of one zone are placed on
// the pages, so that a block anchored below or to the right of another is
// placed after it, and the rectangles the placed blocks took.
//
//   TXPlacementOrder order;
//   order.Build(zoneFmt);                 // entries in placement order
//   for (int i = 0; i < order.GetCount(); ++i) {
//     RECT r = ...;                       // the block's rectangle on the grid
//     order.ApplyAnchors(i, zoneOffsetY, &r);
//     ...; order.RecordPieceRects(i, zoneCell, view);
//   }
//
// The order comes from a dependency matrix closed transitively: roots (blocks
// anchored to no block of the zone) in zone order, each followed by the
// blocks that depend on it, nearest first. Blocks whose anchors form a cycle
// are reached from no root; they are listed after the roots in zone order,
// with the anchors that close the cycle ignored, so every block is placed
// exactly once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "win32/win_types.h"

class TXElementView;
class TXReportPage;
class TXReportZoneFmt;
class TXSectionCapItemFmt;

struct TXPlacementEntry {
  TXSectionCapItemFmt* format = nullptr;
  TXSectionCapItemFmt* horizontalAnchor = nullptr;
  TXSectionCapItemFmt* verticalAnchor = nullptr;
  int32_t hasHorizontalAnchor = 0;
  int32_t hasVerticalAnchor = 0;
  int32_t horizontalGap = 0;
  int32_t verticalGap = 0;
  RECT placed{0, 0, 0, 0};
  int32_t multiRow = 0;
};

class TXPlacementOrder {
 public:
  // Collects the zone's items (last to first) and orders its blocks; false
  // (nothing kept) when the zone has no items.
  bool Build(TXReportZoneFmt* zone);
  // Orders entries given directly (the anchors are read from the formats).
  void BuildFromFormats(const std::vector<TXSectionCapItemFmt*>& blocks);

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const TXPlacementEntry& GetEntry(int i) const { return m_entries[static_cast<size_t>(i)]; }
  TXPlacementEntry& GetEntry(int i) { return m_entries[static_cast<size_t>(i)]; }
  // -1 when the format has no entry.
  int FindEntry(const TXSectionCapItemFmt* format) const;
  // Every item format of the zone in collection order (last to first).
  const std::vector<const TXSectionCapItemFmt*>& GetFormats() const { return m_formats; }

  // Clears every entry's placed rectangle and multi-row flag.
  void Reset();
  // Moves a block's rectangle after its anchors: below the vertical anchor
  // once that is placed (the zone offset then stays; otherwise it is taken
  // out again, never above the grid's top), plus the vertical gap; right of
  // the horizontal anchor's placed right edge, plus the horizontal gap.
  void ApplyAnchors(int entry, int32_t zoneOffsetY, RECT* rect);
  // The union of the rectangles of the zone cell's pieces of the view's
  // format becomes the entry's placed rectangle; pieces with different
  // tops make it multi-row.
  void RecordPieceRects(int entry, const TXReportPage* zone, const TXElementView* view);

 private:
  void Order();

  std::vector<TXPlacementEntry> m_entries;
  std::vector<const TXSectionCapItemFmt*> m_formats;
};
