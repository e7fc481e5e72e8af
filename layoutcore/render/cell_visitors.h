#pragma once
// Cell visitors: find the items and cells of a laid-out block that meet a
// rectangle (rubber-band selection, the hit searches of the mouse
// trackers), starting from a hit path (TXCellPosition).
//
// At depth 1 (a point in a free-form view) the visitor walks the view's
// column and row outline nodes over the rectangle and passes each zone
// element that meets it to VisitZoneElement; at depth 2 (inside a table or
// crosstab) it collects the cells that meet it (CollectCellRects) and
// passes each record to VisitCellRecord. Either answer 0 stops the visit.
//
//   TXCellListVisitor band(view, RECT{x0, y0, x1, y1}, &start);
//   band.VisitRectangle();                    // 1: ran to its end
//   for (const TXCellPosition* p : band.GetPositions()) Select(*p);
//
// A table's body row repeats once per data row, but its cells are the same
// cell formats: each zone is scanned once, at the first crossing where it
// occurs within the rectangle, so each cell is reported once.

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/rect_list.h"

class TXItemView;
class TXOutlineNode;
class TXPagePos;
class TXReportPage;

// An item of a page container at a crossing of the outline grid.
struct TXZoneElement {
  TXViewItem* item = nullptr;
  TXReportPage* zone = nullptr;
  int32_t index = 0;
  int32_t kind = 0;  // the item's kind
};

class TXCellVisitor {
 public:
  // A right or bottom edge that leaves the rectangle open.
  static constexpr int32_t kOpen = INT32_MAX;

  // Stores the three (none owned) and clears the found fields.
  TXCellVisitor(TXItemView* viewItem, const RECT& rect, TXCellPosition* position);
  virtual ~TXCellVisitor();
  TXCellVisitor(const TXCellVisitor&) = delete;
  TXCellVisitor& operator=(const TXCellVisitor&) = delete;

  // Slots 9 and 10: non-zero to go on, 0 to stop.
  virtual int VisitCellRecord(const TXCellHitRecord& record) = 0;
  virtual int VisitZoneElement(const TXZoneElement& element) = 0;

  // 1 when the visit ran to its end; 0 when it was stopped or did not
  // start (an empty or inverted rectangle, no start position, a depth
  // other than 1 or 2, nothing collected).
  int VisitRectangle();

  // Appends a record for every cell of the table or crosstab layout of
  // `view` (the view itself, or the element view of a page piece) whose
  // rectangle, one unit wider and taller than the cell, meets `rect`;
  // each zone once unless every place it is shown is asked for. 1, also
  // when the rectangle misses the block; 0 when `view` is no block layout.
  static int CollectCellRects(TXViewItem* view, const RECT& rect, POINT origin, TXRectList& list,
                              bool eachZoneOnce = true);

 protected:
  TXItemView* m_pViewItem;
  RECT m_rect;
  TXCellLocator m_locator;  // the crossing under test at depth 1
  RECT m_foundRect{0, 0, 0, 0};
  TXViewItem* m_pFoundItem = nullptr;
  TXReportPage* m_pFoundZone = nullptr;
  int32_t m_nFoundIndex = 0;
  int32_t m_nFoundKind = 0;
  TXCellPosition* m_pPosition;

 private:
  int VisitOutlineGrid(const RECT& r);
  // 1 on, 0 stopped; `visited` when an element was passed on.
  int VisitCrossing(const RECT& r, TXPagePos* rowBand, TXPagePos* columnBand, int rowChoice, int columnChoice,
                    bool* visited);
};

// Collects a position for each item or cell met, once each.
class TXCellListVisitor : public TXCellVisitor {
 public:
  using TXCellVisitor::TXCellVisitor;
  ~TXCellListVisitor() override;

  int VisitCellRecord(const TXCellHitRecord& record) override;
  int VisitZoneElement(const TXZoneElement& element) override;

  // In the order found; the visitor owns them.
  std::vector<const TXCellPosition*> GetPositions() const;
  const TXCellPosition* Find(const void* itemOrCell) const;
  int GetCount() const { return static_cast<int>(m_order.size()); }

 protected:
  void AddElement(const TXZoneElement& element);

 private:
  const void* m_pLastAdded = nullptr;
  std::unordered_map<const void*, std::unique_ptr<TXCellPosition>> m_positions;
  std::vector<const void*> m_order;
};

// Stops at the first element of its target item (a piece of the target
// only when it shows the block from its origin).
class TXCellRefVisitor : public TXCellListVisitor {
 public:
  TXCellRefVisitor(TXItemView* viewItem, const RECT& rect, TXCellPosition* position, const TXViewItem* target)
      : TXCellListVisitor(viewItem, rect, position), m_pTarget(target) {}

  int VisitZoneElement(const TXZoneElement& element) override;

 private:
  const TXViewItem* m_pTarget;
};
