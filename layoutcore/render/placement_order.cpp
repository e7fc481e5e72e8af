/*
 * Orders the blocks of a zone by their anchors and shifts each block's rectangle by where its
 * anchors landed. The build methods fill the entries and Order sorts them through a matrix of
 * anchor distances. ApplyAnchors then reads the rectangles RecordPieceRects stored for earlier
 * entries, so a caller must finish both calls for one entry before going on to the next index.
 */
#include "layoutcore/render/placement_order.h"

#include <algorithm>

#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/element_view.h"

// Both lists are cleared before the checks, so a failed build leaves none of the previous zone
// behind. A zone with items but no blocks still returns true, with formats and no entries.
bool TXPlacementOrder::Build(TXReportZoneFmt* zone) {
  m_entries.clear();
  m_formats.clear();
  TXItemCollector items;
  if (!zone || items.CollectFromZone(zone, false).Failed() || items.GetSize() == 0) return false;
  std::vector<TXSectionCapItemFmt*> blocks;
  for (int i = items.GetSize(); i-- > 0;) {
    TXSectionCapItemFmt* item = items.GetAt(i);
    m_formats.push_back(item);
    // A block the zone shows in several of its alternatives is placed once.
    if (item->m_nKind == TXSectionCapItemFmt::kBlockItem && std::find(blocks.begin(), blocks.end(), item) == blocks.end())
      blocks.push_back(item);
  }
  BuildFromFormats(blocks);
  return true;
}

// Pointers must not be null and repeats are not filtered here. The format list from an earlier
// Build stays as it was.
void TXPlacementOrder::BuildFromFormats(const std::vector<TXSectionCapItemFmt*>& blocks) {
  m_entries.clear();
  for (TXSectionCapItemFmt* f : blocks) {
    TXPlacementEntry e;
    e.format = f;
    e.horizontalAnchor = f->m_pHorizontalRef;
    e.verticalAnchor = f->m_pVerticalRef;
    e.horizontalGap = f->m_nHorizontalOffset;
    e.verticalGap = f->m_nVerticalOffset;
    m_entries.push_back(e);
  }
  Order();
}

// An index found here holds only until Order rearranges the entries.
int TXPlacementOrder::FindEntry(const TXSectionCapItemFmt* format) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_entries[static_cast<size_t>(i)].format == format) return i;
  return -1;
}

void TXPlacementOrder::Order() {
  const size_t n = m_entries.size();
  // Weights can add up along long chains: 64 bits.
  std::vector<std::vector<int64_t>> m(n, std::vector<int64_t>(n, 0));
  // Row i holds what block i depends on. An anchor without an entry leaves its flag at 0, so
  // ApplyAnchors skips that axis, gap included.
  for (size_t i = 0; i < n; ++i) {
    TXPlacementEntry& e = m_entries[i];
    const int h = e.horizontalAnchor ? FindEntry(e.horizontalAnchor) : -1;
    const int v = e.verticalAnchor ? FindEntry(e.verticalAnchor) : -1;
    if (h >= 0) m[i][static_cast<size_t>(h)] = 1, e.hasHorizontalAnchor = 1;
    if (v >= 0) m[i][static_cast<size_t>(v)] = 1, e.hasVerticalAnchor = 1;
  }
  // Block j reaches k through i, and the weights of both steps are added. If C hangs on B and B on
  // A, C gets 1 + 1 = 2 for A while B has 1, so B sorts first; a direct anchor from C to A as well
  // makes it 3.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (const int64_t t = m[j][i]; t != 0)
        for (size_t k = 0; k < n; ++k)
          if (const int64_t f = m[i][k]; f != 0) m[j][k] += f + t;

  std::vector<bool> listed(n, false);
  std::vector<size_t> order;
  auto listWithFollowers = [&](size_t root) {
    // Marked before the search, since on a cycle the root has a weight for itself and would be
    // listed twice.
    listed[root] = true;
    order.push_back(root);
    std::vector<size_t> followers;
    for (size_t i = 0; i < n; ++i)
      if (!listed[i] && m[i][root] != 0) followers.push_back(i);
    // Nearest first; equal weights keep index order.
    std::stable_sort(followers.begin(), followers.end(),
                     [&](size_t a, size_t b) { return m[a][root] < m[b][root]; });
    for (size_t i : followers) listed[i] = true, order.push_back(i);
  };
  // No listed test is needed: a follower has a nonzero weight in its row, so it cannot pass as a
  // root.
  for (size_t j = 0; j < n; ++j)
    if (std::all_of(m[j].begin(), m[j].end(), [](int64_t w) { return w == 0; })) listWithFollowers(j);
  // Blocks on a cycle: the first unlisted one becomes a root and its anchors
  // into unlisted blocks (those that close the cycle) are ignored.
  for (size_t j = 0; j < n; ++j) {
    if (listed[j]) continue;
    TXPlacementEntry& e = m_entries[j];
    const int h = e.hasHorizontalAnchor ? FindEntry(e.horizontalAnchor) : -1;
    const int v = e.hasVerticalAnchor ? FindEntry(e.verticalAnchor) : -1;
    // The flags are settled before listing, which would mark these anchors as listed. With A and B
    // anchored to each other, A comes first and loses its flag, then B follows with its own
    // intact.
    if (h >= 0 && !listed[static_cast<size_t>(h)]) e.hasHorizontalAnchor = 0;
    if (v >= 0 && !listed[static_cast<size_t>(v)]) e.hasVerticalAnchor = 0;
    listWithFollowers(j);
  }
  std::vector<TXPlacementEntry> entries;
  for (size_t i : order) entries.push_back(m_entries[i]);
  m_entries = std::move(entries);
}

void TXPlacementOrder::Reset() {
  for (TXPlacementEntry& e : m_entries) e.placed = RECT{0, 0, 0, 0}, e.multiRow = 0;
}

void TXPlacementOrder::ApplyAnchors(int index, int32_t zoneOffsetY, RECT* r) {
  if (index < 0 || index >= GetCount() || !r) return;
  TXPlacementEntry& e = GetEntry(index);
  bool removeZoneOffset = true;
  if (e.hasVerticalAnchor) {
    const int a = FindEntry(e.verticalAnchor);
    if (a >= 0) {
      const TXPlacementEntry& anchor = GetEntry(a);
      e.multiRow = anchor.multiRow;
      // A zero right or bottom edge means the anchor has no recorded place yet; the block then
      // keeps its grid position and only the gap is added.
      if (anchor.placed.right != 0 && anchor.placed.bottom != 0) {
        const LONG height = r->bottom - r->top;
        r->top = anchor.placed.bottom;
        r->bottom = r->top + height;
        if (!anchor.multiRow) removeZoneOffset = false;
        // Seeds the block's own rectangle with the anchor's corner, which RecordPieceRects then
        // extends. Below an anchor ending at 100 across, a piece only 60 wide still records 100 as
        // its right edge, and blocks to its right start from there.
        e.placed = RECT{anchor.placed.right, anchor.placed.bottom, anchor.placed.right, anchor.placed.bottom};
      }
    }
    r->top += e.verticalGap;
    r->bottom += e.verticalGap;
  }
  if (removeZoneOffset) {
    r->top -= zoneOffsetY;
    r->bottom -= zoneOffsetY;
    // Both edges move down by the same amount, so the height stays: -100 to 200 becomes 0 to 300.
    if (r->top < 0) r->bottom -= r->top, r->top = 0;
  }
  if (e.hasHorizontalAnchor) {
    const int a = FindEntry(e.horizontalAnchor);
    const LONG width = r->right - r->left;
    // An anchor not yet placed has a right edge of 0, which leaves just the gap. With an edge of
    // 300 and a gap of 20, a block at 40 to 140 moves to 320 to 420.
    r->left = (a >= 0 ? GetEntry(a).placed.right : 0) + e.horizontalGap;
    r->right = r->left + width;
  }
}

void TXPlacementOrder::RecordPieceRects(int index, const TXReportPage* zone, const TXElementView* view) {
  if (index < 0 || index >= GetCount() || !zone || !view) return;
  TXPlacementEntry& e = GetEntry(index);
  // A rectangle from an earlier call or from the anchor's corner is extended, not replaced.
  bool any = e.placed.right != 0 || e.placed.bottom != 0;
  bool haveTop = false;
  LONG top = 0;
  for (int i = zone->GetItemCount(); i-- > 0;) {
    auto* piece = dynamic_cast<const TXSubView*>(zone->GetItem(i));
    if (!piece || !piece->GetElementView() || piece->GetElementView()->GetModelObject() != view->GetModelObject())
      continue;
    const RECT r = piece->GetRect();
    if (!any) {
      e.placed = r;
      any = true;
    } else {
      e.placed = RECT{std::min(e.placed.left, r.left), std::min(e.placed.top, r.top),
                      std::max(e.placed.right, r.right), std::max(e.placed.bottom, r.bottom)};
    }
    // Pieces side by side share a top and leave the flag alone. It is only ever set here, so a
    // value inherited from the anchor survives.
    if (haveTop && top != r.top) e.multiRow = 1;
    haveTop = true;
    top = r.top;
  }
}
