#pragma once
// TXLayoutLineCursor: a cursor over the lines of a laid-out table or
// crosstab (TXBlockLayout) along one axis, and TXLayoutLookupCache, the
// zone and cell lookups that every walk over one block format shares.
//
// On the row axis (1) the lines of an entry are the lines of the zone of
// (entry, first shown column entry): line k starts at the entry's position
// plus the y of the zone's cell (0, k) and is that cell's height tall. On
// the column axis (0) they are the cells of line 0 of the zone of (first
// shown row entry, entry): position k starts at the entry's position plus
// the x of cell (k, 0). Entries that are not shown, and entries whose zone
// has no lines, have no lines.
//
//   TXLayoutLineCursor cursor;
//   cursor.Init(&layout, 1, 0, 0, &cache);          // first row line
//   int32_t start = 0, end = 0;
//   if (cursor.HasLine()) cursor.GetExtent(&start, &end);
//   while (cursor.StepForward(&start, &end)) ...;   // every further line
//
//   cursor.Clear();                                 // the line before entry i
//   cursor.Init(&layout, 1, i, 0, nullptr);
//   cursor.PreviousLine();                          // entry index -1: none
//
// The cursor borrows the layout and the cache; the layout's tables must
// stay built while it is used. The cache keys zones by the two entries'
// depths and header bits and cells by (zone, line, position); it belongs to
// one block format and stays valid while the block's zones and cells do.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class TXBlockLayout;
class TXReportBlockFmt;
class TXReportZoneFmt;
class TXSectionCapItemFmt;
struct TXHeaderPathEntry;

// The key of the zone at a crossing of a row entry and a column entry.
struct TXZoneKey {
  uint8_t rowDepth = 0;
  uint8_t columnDepth = 0;
  uint8_t rowHeader = 0;
  uint8_t columnHeader = 0;
  static TXZoneKey Of(const TXHeaderPathEntry& row, const TXHeaderPathEntry& column);
  bool operator==(const TXZoneKey&) const = default;
  struct Hash {
    size_t operator()(const TXZoneKey& k) const {
      return (size_t{k.rowDepth} << 24) | (size_t{k.columnDepth} << 16) | (size_t{k.rowHeader} << 8) | k.columnHeader;
    }
  };
};

// The key of a cell of a zone.
struct TXCellKey {
  const TXReportZoneFmt* zone = nullptr;
  int32_t line = 0;
  int32_t position = 0;
  bool operator==(const TXCellKey&) const = default;
  struct Hash {
    size_t operator()(const TXCellKey& k) const;
  };
};

// Zones of one block by crossing; null answers are kept too.
class TXZoneCache {
 public:
  explicit TXZoneCache(const TXReportBlockFmt* block = nullptr) : m_pBlock(block) {}
  void Bind(const TXReportBlockFmt* block) {
    m_pBlock = block;
    m_zones.clear();
  }
  const TXReportBlockFmt* GetBlock() const { return m_pBlock; }
  // The zone of the pair (TXBlockLayout::FindZoneFormat), from the cache
  // when present; `found` (when given) is 1 when it came from the cache.
  TXReportZoneFmt* FindZone(const TXHeaderPathEntry& row, const TXHeaderPathEntry& column, int* found = nullptr);
  void Clear() { m_zones.clear(); }

 private:
  const TXReportBlockFmt* m_pBlock;
  std::unordered_map<TXZoneKey, TXReportZoneFmt*, TXZoneKey::Hash> m_zones;
};

// Cells of zones by (zone, line, position); null answers are kept too.
class TXCellCache {
 public:
  // The zone's cell (TXReportZoneFmt::GetCell), stored on first use.
  TXSectionCapItemFmt* GetCell(const TXReportZoneFmt* zone, int position, int line);
  void Clear() { m_cells.clear(); }

 private:
  std::unordered_map<TXCellKey, TXSectionCapItemFmt*, TXCellKey::Hash> m_cells;
};

// The lookups of one block format, kept across all its cuts.
class TXLayoutLookupCache {
 public:
  explicit TXLayoutLookupCache(const TXReportBlockFmt* block = nullptr) : m_zones(block) {}
  TXZoneCache& Zones() { return m_zones; }
  TXCellCache& Cells() { return m_cells; }
  // Forgets every lookup (the block's zones or cells changed).
  void Clear() {
    m_zones.Clear();
    m_cells.Clear();
  }

 private:
  TXZoneCache m_zones;
  TXCellCache m_cells;
};

class TXLayoutLineCursor {
 public:
  static constexpr int kColumns = 0;
  static constexpr int kRows = 1;

  // Entry index -1 (no line), line 0, the row axis, nothing bound.
  TXLayoutLineCursor() = default;

  // At entry `start` (moved forward to the first shown entry) and `line`;
  // the other axis stays on its first shown entry. A start below 0, or no
  // shown entry from it on, gives no line.
  void Init(const TXBlockLayout* layout, int axis, int start, int line, TXLayoutLookupCache* cache);
  // Every field zero.
  void Clear();
  void CopyFrom(const TXLayoutLineCursor& other) { *this = other; }
  // The line holding the coordinate (shown entries only); none in a gap
  // between lines or outside the table.
  void SeekPosition(const TXBlockLayout* layout, int axis, int32_t coordinate, TXLayoutLookupCache* cache);
  // The next line, passing over entries without lines; entry index -1
  // past the last.
  void NextLine();
  // The previous line; entry index -1 before the first.
  void PreviousLine();
  // NextLine / PreviousLine, then the new line's extent; false (extent
  // untouched) when no line remains.
  bool StepForward(int32_t* start, int32_t* end);
  bool StepBack(int32_t* start, int32_t* end);
  // [start, end) of the line (empty at the entry's position for a line
  // without its first cell); false (both 0) without a line.
  bool GetExtent(int32_t* start, int32_t* end) const;
  // The zone of the current crossing; null without one.
  TXReportZoneFmt* GetZone() const;
  TXSectionCapItemFmt* GetCell(const TXReportZoneFmt* zone, int position, int line) const;
  // The lines of the current entry (0 without a zone).
  int GetLineCount() const;

  static bool IsSameLine(const TXLayoutLineCursor& a, const TXLayoutLineCursor& b) {
    return a.m_pLayout == b.m_pLayout && a.m_nEntry == b.m_nEntry && a.m_nLine == b.m_nLine;
  }
  static bool IsBefore(const TXLayoutLineCursor& a, const TXLayoutLineCursor& b) {
    return a.m_nEntry < b.m_nEntry || (a.m_nEntry == b.m_nEntry && a.m_nLine < b.m_nLine);
  }
  static bool IsAtOrAfterEntry(const TXLayoutLineCursor& a, const TXLayoutLineCursor& b) {
    return a.m_nEntry >= b.m_nEntry;
  }
  // The entry at an index of the axis's table; null outside it.
  static const TXHeaderPathEntry* EntryAt(const TXBlockLayout* layout, int index, int axis);

  bool HasLine() const { return m_nEntry >= 0 && m_pRowEntry && m_pColumnEntry; }
  int GetEntryIndex() const { return m_nEntry; }
  int GetLineIndex() const { return m_nLine; }
  int GetAxis() const { return m_nAxis; }
  // The entry of the cursor's own axis; null without a line.
  const TXHeaderPathEntry* GetEntry() const { return m_nAxis == kRows ? m_pRowEntry : m_pColumnEntry; }
  const TXHeaderPathEntry* GetRowEntry() const { return m_pRowEntry; }
  const TXHeaderPathEntry* GetColumnEntry() const { return m_pColumnEntry; }
  const TXBlockLayout* GetLayout() const { return m_pLayout; }

 private:
  int EntryCount() const;
  // The first shown entry at or after `index` on the axis (the count when none).
  int FirstShown(int axis, int index) const;
  void NoLine();

  int32_t m_nEntry = -1;
  int32_t m_nLine = 0;
  int32_t m_nAxis = kRows;
  const TXHeaderPathEntry* m_pRowEntry = nullptr;
  const TXHeaderPathEntry* m_pColumnEntry = nullptr;
  const TXBlockLayout* m_pLayout = nullptr;
  TXLayoutLookupCache* m_pCache = nullptr;
  const TXReportBlockFmt* m_pBlock = nullptr;  // the layout's model, found once per Init
};
