#pragma once
// TXRectList: a growable list of hit records, each naming one item or cell
// of a laid-out view that met a rectangle: the view searched, the point the
// search was made for, the item (level 0) or the column and row line entries
// with their indexes, the line and the cell (level 1).
//
//   TXRectList list;
//   if (!list.Append(record)) ...;        // 0: the list could not grow
//   for (int i = 0; i < list.GetCount(); ++i) Use(list.GetAt(i));

#include <cstdint>
#include <new>
#include <vector>

#include "layoutcore/render/block_layout.h"
#include "win32/win_types.h"

class TXViewItem;

struct TXCellHitRecord {
  TXViewItem* view = nullptr;
  POINT point{0, 0};
  TXViewItem* item = nullptr;         // level 0
  TXHeaderPathEntry columnEntry;      // level 1
  TXHeaderPathEntry rowEntry;
  int32_t columnIndex = 0;
  int32_t rowIndex = 0;
  int32_t line = 0;
  int32_t cell = 0;
};

class TXRectList {
 public:
  int GetCount() const { return static_cast<int>(m_records.size()); }
  // No bound check: an index below the count.
  const TXCellHitRecord& GetAt(int index) const { return m_records[static_cast<size_t>(index)]; }
  // 1 when the record was copied to the end, 0 (the list unchanged) when
  // it could not grow.
  int Append(const TXCellHitRecord& record) {
    try {
      m_records.push_back(record);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return 1;
  }
  void RemoveAll() { m_records.clear(); }

 private:
  std::vector<TXCellHitRecord> m_records;
};
