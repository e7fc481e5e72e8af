#pragma once
// TXCellPosition: the hit path of a point, or of a selected cell, in a laid-
// out report: level 0 locates an item in the zone view's outline grid (a
// TXCellLocator: the row and column outline nodes and their paths, the band
// pair, the item and the page container holding it), level 1 a cell inside
// the table or crosstab hit at level 0 (a TXInnerCellLocator: the row and
// column line entries with their indexes). The depth says how many levels
// are located (0, 1 or 2).
//
//   TXCellPosition start;                 // depth 0, body, a new serial
//   TXCellPosition hit;
//   hit.CopyFrom(start);
//   TXCellLocatorBase& cell = hit.GetLevel(1);
//   cell.m_pModel = cellFormat;
//
// This is the data of a position with the few operations the cell
// visitors use; locating a point, rebinding after a layout, comparing,
// merging and the highlight rectangles come with the hit paths.

#include <cstdint>
#include <vector>

#include "layoutcore/render/block_layout.h"
#include "win32/win_types.h"

class TXElementView;
class TXFirst;
class TXOutlineNode;
class TXReportController;
class TXReportPage;
class TXViewItem;

// Where a cell lies along one axis: the child index taken at each outline
// level from the top, the depth and a leaf word.
class TXHeaderPath {
 public:
  virtual ~TXHeaderPath() = default;
  void CopyFrom(const TXHeaderPath& other) { *this = other; }
  virtual void Reset() {
    m_indices.clear();
    m_nDepth = 0;
    m_nLeaf = 0;
  }
  // Depth and leaf word; the indices are not compared.
  bool Equals(const TXHeaderPath& other) const { return m_nDepth == other.m_nDepth && m_nLeaf == other.m_nLeaf; }

  std::vector<int32_t> m_indices;
  uint16_t m_nDepth = 0;
  uint32_t m_nLeaf = 0;
};

// Level 0: the path ends at an outline node.
class TXHeaderPathNode : public TXHeaderPath {
 public:
  void Reset() override {
    TXHeaderPath::Reset();
    m_pNode = nullptr;
  }
  bool Equals(const TXHeaderPathNode& other) const { return TXHeaderPath::Equals(other) && m_pNode == other.m_pNode; }

  TXOutlineNode* m_pNode = nullptr;
};

// Level 1: the path ends at a line entry of a block layout.
class TXHeaderPathLine : public TXHeaderPath {
 public:
  void Reset() override {
    TXHeaderPath::Reset();
    m_entry = TXHeaderPathEntry{};
    m_nLine = -1;
  }
  // Also the entry's position and its flags but bits 1 and 7.
  bool Equals(const TXHeaderPathLine& other) const {
    constexpr uint8_t kCompared = 0x7D;
    return TXHeaderPath::Equals(other) && m_entry.position == other.m_entry.position &&
           (m_entry.flags & kCompared) == (other.m_entry.flags & kCompared);
  }

  TXHeaderPathEntry m_entry;
  int32_t m_nLine = -1;
};

class TXCellLocatorBase {
 public:
  virtual ~TXCellLocatorBase() = default;
  virtual void Reset() { *this = TXCellLocatorBase{}; }

  TXElementView* m_pView = nullptr;  // the view located in
  int32_t m_nItemKind = 0;           // GetItemKind of the hit item
  TXFirst* m_pModel = nullptr;       // the hit cell or block format
  int32_t m_nItemIndex = 0;          // in its page container (level 1: cell index in the line)
  int32_t m_nLineIndex = 0;          // level 1: line of the zone
  RECT m_zoneRect{0, 0, 0, 0};
  RECT m_hitRect{0, 0, 0, 0};
  POINT m_hitOffset{0, 0};
};

// Level 0, in a free-form view.
class TXCellLocator : public TXCellLocatorBase {
 public:
  void Reset() override { *this = TXCellLocator{}; }

  TXHeaderPathNode m_rowPath;
  int32_t m_nRowBand = 0;  // 1 header (leading part), 0 footer (trailing part)
  TXOutlineNode* m_pRowNode = nullptr;
  TXHeaderPathNode m_columnPath;
  int32_t m_nColumnBand = 0;
  TXOutlineNode* m_pColumnNode = nullptr;
  TXViewItem* m_pHitItem = nullptr;
  TXReportPage* m_pZoneCell = nullptr;  // the page container holding the item
  int32_t m_nBlockKind = 0;             // of a block model
};

// Level 1, inside a table or crosstab layout.
class TXInnerCellLocator : public TXCellLocatorBase {
 public:
  void Reset() override { *this = TXInnerCellLocator{}; }

  TXHeaderPathLine m_rowPath;
  TXHeaderPathLine m_columnPath;
};

class TXCellPosition {
 public:
  static constexpr int kPageHeader = 2, kPageFooter = 3, kBody = 4;

  TXCellPosition() { Reset(); }
  TXCellPosition(const TXCellPosition& other) { CopyFrom(other); }
  TXCellPosition& operator=(const TXCellPosition& other) {
    CopyFrom(other);
    return *this;
  }
  virtual ~TXCellPosition() = default;

  // Body, both levels reset, depth 0, not a whole item, points 0, a new serial.
  void Reset();
  // Every field, both levels included.
  void CopyFrom(const TXCellPosition& other);

  // Level 1 for a non-zero flag, else level 0.
  TXCellLocatorBase& GetLevel(int flag) { return flag ? static_cast<TXCellLocatorBase&>(m_level1) : m_level0; }
  TXCellLocator& GetLevel0() { return m_level0; }
  TXInnerCellLocator& GetLevel1() { return m_level1; }
  const TXCellLocator& GetLevel0() const { return m_level0; }
  const TXInnerCellLocator& GetLevel1() const { return m_level1; }
  int GetDepth() const { return m_nDepth; }
  void SetDepth(int depth) { m_nDepth = static_cast<uint16_t>(depth); }
  bool IsWholeItem() const { return m_nWholeItem != 0; }
  void SetWholeItem(bool on) { m_nWholeItem = on ? 1 : 0; }
  POINT GetPageOrigin() const { return m_pageOrigin; }
  void SetPageOrigin(POINT origin) { m_pageOrigin = origin; }
  TXElementView* GetBoundView() const { return m_pBoundView; }
  void SetBoundView(TXElementView* view) { m_pBoundView = view; }
  int GetZoneKind() const { return m_nZoneKind; }
  uint32_t GetSerial() const { return m_nSerial; }

  // A page piece (item kind 3), whose element view is the real item.
  static bool IsWrapperItem(const TXViewItem* item);
  // Depth above 1, or on a block item.
  bool IsNested() const;
  // The level-0 hit item, or its element view when it is a piece.
  TXViewItem* GetOwnerItem() const;
  // The last level's item when the position is a whole item and not
  // nested, else the owner item.
  TXViewItem* GetCurrentItem() const;

 private:
  TXCellLocator m_level0;
  TXInnerCellLocator m_level1;
  uint16_t m_nDepth = 0;
  int32_t m_nWholeItem = 0;
  POINT m_pageOrigin{0, 0};
  POINT m_probePoint{0, 0};
  TXReportController* m_pController = nullptr;
  TXElementView* m_pBoundView = nullptr;
  int32_t m_nZoneKind = kBody;
  uint32_t m_nSerial = 0;
};
