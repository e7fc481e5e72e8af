/*
 * Clips cell rectangles, notes which edges the clip cut, and joins neighbouring rectangles into
 * fewer, larger ones. A caller runs ClipRectEdges on an entry first and hands the result to
 * AddRect, which fills in the view, the unclipped rectangle and the current mark. Merge works in
 * place: it reorders m_entries, grows some entries and empties others, so Entries() no longer
 * gives the added records afterwards.
 */
#include "layoutcore/render/cell_rects.h"

#include <algorithm>
#include <cstdlib>

namespace {
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
}  // namespace

bool ClipRectEdges(TXMergedRectEntry& entry, const RECT& clip) {
  const RECT r = entry.clipped;
  const RECT c{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
               std::min(r.bottom, clip.bottom)};
  if (Empty(c)) return false;
  uint32_t flags = 0;
  // Measured from the entry's rectangle as it came in, so after a second clip the flags tell of
  // that clip alone.
  if (c.left - r.left >= 2) flags |= kTXEdgeLeft;
  if (r.right - c.right >= 2) flags |= kTXEdgeRight;
  if (c.top - r.top >= 2) flags |= kTXEdgeTop;
  if (r.bottom - c.bottom >= 2) flags |= kTXEdgeBottom;
  entry.clipped = c;
  entry.flags = flags;
  return true;
}

void TXMergedRectList::AddRect(TXViewItem* view, const TXMergedRectEntry& clipped, const RECT& unclipped,
                               int current) {
  TXMergedRectEntry e = clipped;
  e.view = view;
  e.unclipped = unclipped;
  e.current = current;
  m_entries.push_back(e);
}

void TXMergedRectList::AppendAll(const TXMergedRectList& other) {
  m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}

void TXMergedRectList::Sort() {
  const size_t n = m_entries.size();
  for (size_t gap = n / 2; gap > 0; gap /= 2)
    for (size_t i = gap; i < n; ++i)
      for (size_t j = i; j >= gap; j -= gap) {
        const RECT& earlier = m_entries[j - gap].clipped;
        const RECT& later = m_entries[j].clipped;
        // When one rectangle lies further left and the other higher, they swap whichever comes
        // first, so this test is no ordering that std::sort could take. The loop still ends,
        // because j falls by gap at each step.
        if (later.left >= earlier.left && later.top >= earlier.top) break;  // in order
        std::swap(m_entries[j - gap], m_entries[j]);
      }
}

std::vector<TXMergedRectEntry> TXMergedRectList::Merge() {
  std::vector<TXMergedRectEntry> out;
  if (m_entries.empty()) return out;
  Sort();
  auto pass = [this](bool vertical) {
    for (size_t p = 0; p < m_entries.size(); ++p) {
      TXMergedRectEntry& P = m_entries[p];
      for (size_t q = p + 1; q < m_entries.size(); ++q) {
        if (Empty(P.clipped)) break;
        TXMergedRectEntry& Q = m_entries[q];
        if (Empty(Q.clipped)) continue;
        // The distance counts both ways, so an overlap below 20 joins as well. P keeps growing
        // along the row or column: 0 to 100, 110 to 200 and 215 to 300 end up as 0 to 300.
        const bool joins = vertical ? P.clipped.left == Q.clipped.left && std::abs(P.clipped.bottom - Q.clipped.top) < 20
                                    : P.clipped.top == Q.clipped.top && std::abs(P.clipped.right - Q.clipped.left) < 20;
        if (!joins) continue;
        P.clipped = Union(P.clipped, Q.clipped);
        P.unclipped = Union(P.unclipped, Q.unclipped);
        // Emptied instead of erased, which keeps the indexes and the reference P valid; the copy
        // loop below drops it.
        Q.clipped = RECT{0, 0, 0, 0};
      }
    }
  };
  // Columns go first: a two-by-two block of adjoining cells becomes two tall rectangles, which the
  // second pass joins into one.
  pass(true);
  pass(false);
  for (const TXMergedRectEntry& e : m_entries)
    if (!Empty(e.clipped)) {
      out.push_back(e);
      out.back().current = 0;
    }
  return out;
}
