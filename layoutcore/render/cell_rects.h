#pragma once
// Rectangle lists of hit paths: the records of cells found inside a clip,
// and the merged rectangles highlighted for a position, with the edges the
// clip cut.
//
//   TXMergedRectList list;
//   TXMergedRectEntry e;
//   e.clipped = cellRect;
//   if (ClipRectEdges(e, pageRect)) list.AddRect(view, e, cellRect, 0);
//   for (const TXMergedRectEntry& m : list.Merge()) Draw(m.clipped, m.flags);

#include <cstdint>
#include <vector>

#include "layoutcore/render/rect_list.h"
#include "win32/win_types.h"

class TXViewItem;

// Edges a clip cut.
inline constexpr uint32_t kTXEdgeLeft = 1, kTXEdgeRight = 2, kTXEdgeTop = 4, kTXEdgeBottom = 8;

struct TXMergedRectEntry {
  RECT clipped{0, 0, 0, 0};
  uint32_t flags = 0;
  RECT unclipped{0, 0, 0, 0};
  TXViewItem* view = nullptr;
  int current = 0;
};

// Clips the rectangle: false (flags untouched) when nothing is left;
// otherwise every edge the clip moved by 2 twips or more sets its flag
// afresh (a move of 1 twip does not count).
bool ClipRectEdges(TXMergedRectEntry& entry, const RECT& clip);

class TXMergedRectList {
 public:
  void AddRect(TXViewItem* view, const TXMergedRectEntry& clipped, const RECT& unclipped, int current);
  void AppendAll(const TXMergedRectList& other);
  // Shell sort (gaps n/2 ... 1): a later entry moves before an earlier one
  // unless its left and its top are both at least the earlier's.
  void Sort();
  // Sorted; rectangles with the same left edge and a vertical gap below 20
  // joined into the first, then those with the same top edge and a
  // horizontal gap below 20; the non-empty ones with current flags 0.
  std::vector<TXMergedRectEntry> Merge();
  const std::vector<TXMergedRectEntry>& Entries() const { return m_entries; }
  bool IsEmpty() const { return m_entries.empty(); }

 private:
  std::vector<TXMergedRectEntry> m_entries;
};
