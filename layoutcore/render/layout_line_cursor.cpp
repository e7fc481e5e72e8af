/*
 * Walks a laid-out table along one axis as a pair of entry index and line within the entry, while
 * the other axis stays on its first shown entry. Init or SeekPosition sets the pair; a step that
 * leaves the current entry's line range hops to the neighbouring shown entry. Line counts and
 * extents come from the zone where the two entries cross, found through the shared cache or
 * directly from the block. An entry index of -1 ends a walk, and further steps do nothing until
 * the cursor is set again.
 */
#include "layoutcore/render/layout_line_cursor.h"

#include <functional>

#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/block_layout.h"

// --- Caches ---

TXZoneKey TXZoneKey::Of(const TXHeaderPathEntry& row, const TXHeaderPathEntry& column) {
  // Two entries of the same depth and header bit give the same key, so the groups of one section
  // share a single lookup.
  return TXZoneKey{static_cast<uint8_t>(row.GetDepth()), static_cast<uint8_t>(column.GetDepth()),
                   static_cast<uint8_t>(row.IsHeader() ? 1 : 0), static_cast<uint8_t>(column.IsHeader() ? 1 : 0)};
}

size_t TXCellKey::Hash::operator()(const TXCellKey& k) const {
  const size_t z = std::hash<const void*>()(k.zone);
  // Line goes in the high half and position in the low half, so (1, 0) and (0, 1) differ. The
  // casts through uint32_t keep a negative position from spreading its sign into the line bits.
  const uint64_t lp = (static_cast<uint64_t>(static_cast<uint32_t>(k.line)) << 32) | static_cast<uint32_t>(k.position);
  return z ^ (std::hash<uint64_t>()(lp) + 0x9e3779b97f4a7c15ull + (z << 6) + (z >> 2));
}

TXReportZoneFmt* TXZoneCache::FindZone(const TXHeaderPathEntry& row, const TXHeaderPathEntry& column, int* found) {
  const TXZoneKey key = TXZoneKey::Of(row, column);
  if (auto it = m_zones.find(key); it != m_zones.end()) {
    if (found) *found = 1;
    return it->second;
  }
  if (found) *found = 0;
  // The key does not name the block, so the map is valid for one block at a time; Bind empties it
  // when the block changes.
  TXReportZoneFmt* zone = TXBlockLayout::FindZoneFormat(m_pBlock, row, column);
  m_zones.emplace(key, zone);
  return zone;
}

TXSectionCapItemFmt* TXCellCache::GetCell(const TXReportZoneFmt* zone, int position, int line) {
  if (!zone) return nullptr;
  const TXCellKey key{zone, line, position};
  if (auto it = m_cells.find(key); it != m_cells.end()) return it->second;
  TXSectionCapItemFmt* cell = zone->GetCell(0, 0, position, line);
  m_cells.emplace(key, cell);
  return cell;
}

// --- Cursor ---

const TXHeaderPathEntry* TXLayoutLineCursor::EntryAt(const TXBlockLayout* layout, int index, int axis) {
  return layout ? layout->GetEntry(axis == kRows ? 1 : 0, index) : nullptr;
}

int TXLayoutLineCursor::EntryCount() const {
  if (!m_pLayout) return 0;
  return m_nAxis == kRows ? m_pLayout->GetRowCount() : m_pLayout->GetColumnCount();
}

// Reads m_pLayout without a check, so callers make sure there is a layout first. The count
// returned for "none" lies outside the table, which makes EntryAt answer null for it.
int TXLayoutLineCursor::FirstShown(int axis, int index) const {
  const int count = axis == kRows ? m_pLayout->GetRowCount() : m_pLayout->GetColumnCount();
  while (index < count) {
    const TXHeaderPathEntry* e = EntryAt(m_pLayout, index, axis);
    if (!e) return count;
    if (e->IsShown()) return index;
    ++index;
  }
  return count;
}

// Leaves the line index, axis, layout and cache as they were; only the entry side is reset.
void TXLayoutLineCursor::NoLine() {
  m_nEntry = -1;
  m_pRowEntry = nullptr;
  m_pColumnEntry = nullptr;
}

void TXLayoutLineCursor::Init(const TXBlockLayout* layout, int axis, int start, int line, TXLayoutLookupCache* cache) {
  m_pLayout = layout;
  m_nAxis = axis == kRows ? kRows : kColumns;
  m_pCache = cache;
  m_pBlock = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetBlockFormat()) : nullptr;
  // The line is taken as given and not checked against the zone's line count.
  m_nLine = line;
  if (start < 0 || !layout) {
    NoLine();
    return;
  }
  // The layout must already be stored here, as FirstShown reads it from the member.
  const int own = FirstShown(m_nAxis, start);
  const int other = FirstShown(1 - m_nAxis, 0);
  m_pRowEntry = EntryAt(layout, m_nAxis == kRows ? own : other, kRows);
  m_pColumnEntry = EntryAt(layout, m_nAxis == kRows ? other : own, kColumns);
  m_nEntry = own;
  if (!m_pRowEntry || !m_pColumnEntry) NoLine();
}

void TXLayoutLineCursor::Clear() {
  *this = TXLayoutLineCursor{};
  // Entry index 0 does not mean a line here: HasLine also wants both entries, which are null after
  // the reset.
  m_nEntry = 0;
  m_nAxis = 0;
}

TXReportZoneFmt* TXLayoutLineCursor::GetZone() const {
  if (!m_pRowEntry || !m_pColumnEntry) return nullptr;
  // The cache searches the block it was bound to, not m_pBlock, so it must have been made for this
  // layout's block.
  if (m_pCache) return m_pCache->Zones().FindZone(*m_pRowEntry, *m_pColumnEntry);
  return TXBlockLayout::FindZoneFormat(m_pBlock, *m_pRowEntry, *m_pColumnEntry);
}

TXSectionCapItemFmt* TXLayoutLineCursor::GetCell(const TXReportZoneFmt* zone, int position, int line) const {
  if (!zone) return nullptr;
  if (m_pCache) return m_pCache->Cells().GetCell(zone, position, line);
  return zone->GetCell(0, 0, position, line);
}

int TXLayoutLineCursor::GetLineCount() const {
  const TXReportZoneFmt* zone = GetZone();
  if (!zone) return 0;
  return m_nAxis == kRows ? zone->GetLineCount(0, 0) : zone->GetCellCount(0, 0, 0);
}

bool TXLayoutLineCursor::GetExtent(int32_t* start, int32_t* end) const {
  *start = *end = 0;
  const TXHeaderPathEntry* entry = GetEntry();
  if (m_nEntry < 0 || !entry) return false;
  // For an entry at 400 whose second line has its cell at y 300 with height 300, the extent is 700
  // to 1000.
  const TXSectionCapItemFmt* cell =
      m_nAxis == kRows ? GetCell(GetZone(), 0, m_nLine) : GetCell(GetZone(), m_nLine, 0);
  // A line without its first cell (an empty line of a zone) takes no room.
  *start = entry->position + (!cell ? 0 : m_nAxis == kRows ? cell->m_position.y : cell->m_position.x);
  *end = *start + (!cell ? 0 : m_nAxis == kRows ? cell->GetHeight() : cell->GetWidth());
  return true;
}

void TXLayoutLineCursor::NextLine() {
  if (m_nEntry < 0 || !m_pLayout) return;
  ++m_nLine;
  const int count = EntryCount();
  while (m_nLine >= GetLineCount()) {
    const int next = FirstShown(m_nAxis, m_nEntry + 1);
    if (next >= count) {
      NoLine();
      return;
    }
    m_nEntry = next;
    (m_nAxis == kRows ? m_pRowEntry : m_pColumnEntry) = EntryAt(m_pLayout, next, m_nAxis);
    m_nLine = 0;
  }
}

void TXLayoutLineCursor::PreviousLine() {
  if (m_nEntry < 0 || !m_pLayout) return;
  --m_nLine;
  while (m_nLine < 0) {
    int previous = m_nEntry - 1;
    const TXHeaderPathEntry* e = nullptr;
    while (previous >= 0 && (!(e = EntryAt(m_pLayout, previous, m_nAxis)) || !e->IsShown())) --previous;
    if (previous < 0) {
      NoLine();
      return;
    }
    m_nEntry = previous;
    (m_nAxis == kRows ? m_pRowEntry : m_pColumnEntry) = e;
    m_nLine = GetLineCount() - 1;
  }
}

bool TXLayoutLineCursor::StepForward(int32_t* start, int32_t* end) {
  NextLine();
  if (m_nEntry < 0) return false;
  (void)GetExtent(start, end);
  return true;
}

bool TXLayoutLineCursor::StepBack(int32_t* start, int32_t* end) {
  PreviousLine();
  if (m_nEntry < 0) return false;
  (void)GetExtent(start, end);
  return true;
}

void TXLayoutLineCursor::SeekPosition(const TXBlockLayout* layout, int axis, int32_t coordinate,
                                      TXLayoutLookupCache* cache) {
  const int rowFlag = axis == kRows ? 1 : 0;
  const int count = !layout ? 0 : rowFlag ? layout->GetRowCount() : layout->GetColumnCount();
  const int index = layout ? layout->GetIndexAtPosition(rowFlag, count, coordinate, 1) : -1;
  Init(layout, axis, index, 0, cache);
  if (!HasLine()) return;
  // Cell positions are relative to the entry. Coordinate 999 in an entry at 400 gives 599, which
  // falls in a line at offset 300 with size 300, since the end at 600 is excluded.
  const int32_t b = coordinate - GetEntry()->position;
  const TXReportZoneFmt* zone = GetZone();
  // Searched from the last line down, so where lines overlap the later one wins.
  for (int k = GetLineCount() - 1; k >= 0; --k) {
    const TXSectionCapItemFmt* cell = rowFlag ? GetCell(zone, 0, k) : GetCell(zone, k, 0);
    if (!cell) continue;
    const int32_t offset = rowFlag ? cell->m_position.y : cell->m_position.x;
    const int32_t size = rowFlag ? cell->GetHeight() : cell->GetWidth();
    if (b >= offset && b < offset + size) {
      m_nLine = k;
      return;
    }
  }
  NoLine();
}
