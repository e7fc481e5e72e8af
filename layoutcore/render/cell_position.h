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
// Locating (cell_position_locate.cpp):
//
//   TXCellPosition hit;
//   hit.SetController(controller);
//   if (hit.LocatePoint(point, 0) == 1) {
//     RECT r = hit.GetCellRectOnPage();      // on the view, in twips
//     TXFirst* cell = hit.GetLastLevelModel();
//   }
//   hit.BindBlockView(controller, 0);         // after a relayout
//
// Rectangles follow the hit-test rule: an item's right and bottom edges
// count as inside.

#include <cstdint>
#include <vector>

#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/cell_rects.h"
#include "win32/win_types.h"

class CGUIView;
class TXBlockLayout;
class TXElementView;
class TXFirst;
class TXItemView;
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
  // Descends the view's span lists of the axis (1 rows, 0 columns) to the
  // deepest outline node holding the coordinate (see the .cpp for force).
  bool LocateAxis(TXItemView* view, int axis, int coordinate, int force);
  // The band pair (footers first) and item at the local point; false when
  // no pair accepts it.
  bool LocateItem(TXItemView* view, const RECT& pageRect, POINT point, int force);
  // Follows the stored indices through the view's rebuilt layout.
  bool Rebind(TXItemView* view, int allowNoItem);
  // (column node offset, row node offset, + their sizes).
  RECT GetZoneRect() const;
  const TXHeaderPathNode& GetHeaderPath(int axis) const { return axis == 1 ? m_rowPath : m_columnPath; }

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
  // The layout's nearest shown line at the coordinate.
  bool LocateLine(TXBlockLayout* layout, int axis, int coordinate);
  // The cell of the lines' zone under the point (in the layout's
  // coordinates).
  bool LocateItem(TXBlockLayout* layout, POINT point);
  bool Rebind(TXBlockLayout* layout, int allowNoItem);
  const TXHeaderPathLine& GetHeaderPath(int axis) const { return axis == 1 ? m_rowPath : m_columnPath; }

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

  // ---- Locating and binding.
  void SetController(TXReportController* controller) { m_pController = controller; }
  TXReportController* GetController() const { return m_pController; }
  // 1 when the point was located (at least one level). Outside the
  // structure display only the body can be located.
  int LocatePoint(POINT point, int force);
  bool LocateInItem(TXElementView* view, POINT point, int force);
  // Re-binds to the controller's current layout; false for depth 0, a
  // controller without windows, a caption kind outside the structure
  // display, or a level that no longer rebinds.
  bool BindBlockView(TXReportController* controller, int allowNoItem);
  // Depth 1 and whole item: the level-0 item stands for its block.
  void SetOnBlockItem();

  // ---- Comparing and merging.
  // 0 when the depths, whole-item flags and every level's paths agree.
  int IsDifferent(const TXCellPosition& other) const;
  // The same bound view and, on every level (or level 0 only), the same
  // path depths and leaf words.
  int IsSameCell(const TXCellPosition& other, int level0Only) const;
  // dst := a, or b when b is deeper; at equal depth the shallower level-0
  // paths of b; the whole-item flag set; with clearItem the last level's
  // model cleared.
  static void Merge(TXCellPosition& dst, const TXCellPosition& a, const TXCellPosition& b, int clearItem);
  static void MergeToHeader(TXCellPosition& dst, const TXCellPosition& a, const TXCellPosition& b) {
    Merge(dst, a, b, 1);
  }
  static void MergeKeepItem(TXCellPosition& dst, const TXCellPosition& a, const TXCellPosition& b) {
    Merge(dst, a, b, 0);
  }

  // ---- Items and geometry.
  // The level-0 hit item when nested, else the last level's (level 0).
  TXViewItem* GetHitItem() const { return m_level0.m_pHitItem; }
  // The model of the deepest level (the cell or block hit).
  TXFirst* GetLastLevelModel() const { return m_nDepth >= 2 ? m_level1.m_pModel : m_level0.m_pModel; }
  // Depth 1 on an element view or a piece.
  bool IsOnBlockItem() const;
  // The last level's hit rectangle, at depth 2 moved from the block's
  // coordinates onto its piece.
  RECT GetCellRect() const;
  // The same on the view (plus the page origin).
  RECT GetCellRectOnPage() const;
  POINT GetPoint() const { return m_nDepth >= 2 ? m_level1.m_hitOffset : m_level0.m_hitOffset; }
  POINT GetProbePoint() const { return m_probePoint; }

  // Every place on the pages met by `clip` (view coordinates) that shows
  // the position's item (depth 1) or cell (depth 2, a table's body cell
  // once for every data row), each rectangle one unit beyond the item,
  // clipped to its page with the cut edges flagged, and merged. Empty at
  // depth 0 or without a bound view.
  std::vector<TXMergedRectEntry> BuildRectList(const RECT& clip) const;
  // The same places one by one, unmerged (each with its current flag): what
  // marks every instance the way the painters mark each.
  std::vector<TXMergedRectEntry> BuildInstanceRects(const RECT& clip) const;
  // The highlight of the position on the pages `clip` meets: a nested
  // position's block wherever it is placed; otherwise every crossing of the
  // row and column outline nodes at the position's path depths (a section
  // on each of its instances), each to the page's right edge when a window
  // is given (in continuous mode to the window's width beyond its scroll
  // position). Clipped to the page, merged; empty at depth 0.
  std::vector<TXMergedRectEntry> BuildCellRects(const CGUIView* window, const RECT& clip) const;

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
  void CollectPlaces(const RECT& clip, TXMergedRectList& list) const;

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

// Locates points for a controller: the position is given the controller
// and located (forced when asked); result code 1 on a block item, else 2.
class TXPositionFinder {
 public:
  void SetBlockView(TXReportController* controller) { m_pController = controller; }
  // False without a controller or when nothing is located.
  bool Locate(POINT point, TXCellPosition& position, int force);
  int GetResult() const { return m_nResult; }
  // The current item at the point, located with force; null when none.
  static TXViewItem* ItemAtPoint(TXReportController* controller, POINT point);

 private:
  TXReportController* m_pController = nullptr;
  int m_nResult = 0;
};
