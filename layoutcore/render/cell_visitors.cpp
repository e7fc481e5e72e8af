/*
 * Finds the items or cells that meet a rectangle and passes them one by one to a visitor's
 * callbacks. VisitRectangle moves the rectangle into page coordinates and then chooses by the
 * depth of the start position: at depth 1 it walks pairs of column and row nodes and tests the
 * page items at their crossings, at depth 2 it first gathers cell records and then visits them. At
 * depth 1, m_locator and the found fields describe the element being passed on, so they are valid
 * for a callback only while it runs. The list visitor copies them into positions of its own.
 */
#include "layoutcore/render/cell_visitors.h"

#include <algorithm>
#include <new>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/layout_line_cursor.h"
#include "layoutcore/render/span_list.h"

namespace {

bool Meets(const RECT& a, const RECT& b) { return !TXIsEmpty(TXIntersect(a, b)); }

// The table or crosstab layout of a view: itself, or a piece's view.
TXBlockLayout* LayoutOf(TXViewItem* view) {
  if (TXCellPosition::IsWrapperItem(view)) {
    auto* piece = dynamic_cast<TXSubView*>(view);
    return piece ? dynamic_cast<TXBlockLayout*>(piece->GetElementView()) : nullptr;
  }
  return dynamic_cast<TXBlockLayout*>(view);
}

// A cell's rectangle in its zone, one unit beyond its width and height.
RECT CellRect(const TXSectionCapItemFmt& cell, const TXHeaderPathEntry& row, const TXHeaderPathEntry& column) {
  // With a cell at x 20 in its zone, a column at 100 and a width of 50, this gives 120 to 171, so
  // a rectangle that starts at 170 still meets the cell.
  const int32_t x = cell.m_position.x + column.position, y = cell.m_position.y + row.position;
  return RECT{x, y, x + cell.GetWidth() + 1, y + cell.GetHeight() + 1};
}

// The spans of a list over [from, to], then each one's children: from the
// span holding `from` (the first one when it lies before them) to the one
// holding `to` (the last one when it lies beyond them, else the start's).
template <class Visit>
void WalkSpans(const TXSpanList* list, int32_t from, int32_t to, const Visit& visit) {
  if (!list || list->GetCount() == 0) return;
  const TXOutlineNode* first = list->GetAt(0);
  const TXOutlineNode* last = list->GetAt(list->GetCount() - 1);
  if (!first || !last) return;
  // A negative index from FindIndex means that no span holds that edge.
  int start = from <= first->GetOffset() ? 0 : list->FindIndex(from);
  // Added in 64 bits, because offset plus size could exceed 32 bits. An open edge, INT32_MAX,
  // compares as beyond any ordinary end and so selects the last span.
  const int64_t lastEnd = int64_t{last->GetOffset()} + last->GetTotalSize();
  int end = to >= lastEnd ? list->GetCount() - 1 : list->FindIndex(to);
  if (start < 0 && end < 0) return;
  if (start < 0) start = 0;
  if (end < start) end = start;
  for (int i = start; i <= end; ++i) {
    TXOutlineNode* node = list->GetAt(i);
    if (!node) continue;
    visit(node);
    // Children are searched with the same from and to, so their offsets must be in the same
    // coordinates as their parent's. A parent is visited before its children.
    WalkSpans(node->GetChildren(), from, to, visit);
  }
}

// The child indexes from the top down to the node.
void FillPath(TXHeaderPathNode& path, TXOutlineNode* node) {
  path.Reset();
  // The walk goes upward, so each index is put in front. For the child with index 3 of a top node
  // with index 1 the path is 1, 3.
  for (const TXOutlineNode* n = node; n; n = n->GetParent()) path.m_indices.insert(path.m_indices.begin(), n->GetIndex());
  // Depth counts from zero: a top node has one index and depth 0.
  path.m_nDepth = static_cast<uint16_t>(path.m_indices.empty() ? 0 : path.m_indices.size() - 1);
  path.m_pNode = node;
}

}  // namespace

TXCellVisitor::TXCellVisitor(TXItemView* viewItem, const RECT& rect, TXCellPosition* position)
    : m_pViewItem(viewItem), m_rect(rect), m_pPosition(position) {}

TXCellVisitor::~TXCellVisitor() = default;

// Clamps the rectangle to a range of rows and columns, then looks up the zone at each shown
// crossing and tests its cells one by one. Records are appended to the list, which is not cleared
// first.
int TXCellVisitor::CollectCellRects(TXViewItem* view, const RECT& rect, POINT origin, TXRectList& list,
                                    bool eachZoneOnce) {
  const TXBlockLayout* layout = LayoutOf(view);
  const auto* block = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetBlockFormat()) : nullptr;
  if (!layout || !block) return 0;
  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  if (!layout->ClampRowRange(rect.top, rect.bottom, &firstRow, &lastRow, 0) ||
      !layout->ClampColRange(rect.left, rect.right, &firstColumn, &lastColumn, 0)) {
    return 1;
  }
  // A fresh zone cache: a zone met again (a repeated band) is skipped.
  TXZoneCache zones(block);
  TXCellCache cells;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    const TXHeaderPathEntry* column = layout->GetEntry(0, c);
    if (!column || !column->IsShown()) continue;
    for (int r = firstRow; r <= lastRow; ++r) {
      const TXHeaderPathEntry* row = layout->GetEntry(1, r);
      if (!row || !row->IsShown()) continue;
      int found = 0;
      const TXReportZoneFmt* zone = zones.FindZone(*row, *column, &found);
      // With eachZoneOnce, a body zone that repeats over 50 data rows is scanned at the first
      // shown row in the range and skipped at the other 49.
      if ((found && eachZoneOnce) || !zone) continue;
      // Lines and cells run from last to first, so within a zone the records come in reverse
      // order.
      for (int line = zone->GetLineCount(0, 0) - 1; line >= 0; --line) {
        for (int k = zone->GetCellCount(0, 0, line) - 1; k >= 0; --k) {
          const TXSectionCapItemFmt* cell = cells.GetCell(zone, k, line);
          if (!cell || !Meets(CellRect(*cell, *row, *column), rect)) continue;
          TXCellHitRecord record;
          record.view = view;
          // The origin is stored as given and takes no part in the test above; the rectangle must
          // already be in the layout's coordinates.
          record.point = origin;
          record.rowEntry = *row;
          record.columnEntry = *column;
          record.rowIndex = r;
          record.columnIndex = c;
          record.line = line;
          record.cell = k;
          // A failed append gives up the whole collection, though the records added before it stay
          // in the list.
          if (!list.Append(record)) return 0;
        }
      }
    }
  }
  return 1;
}

int TXCellVisitor::VisitRectangle() {
  if (TXIsEmpty(m_rect) || !m_pPosition) return 0;
  // Into the coordinates of the page the start position lies on.
  RECT r = m_rect;
  const POINT origin = m_pPosition->GetPageOrigin();
  if (origin.x != 0) {
    r.left -= origin.x;
    // An open edge is not shifted, since it would become an ordinary number and no longer equal
    // kOpen. With an origin at x 500, 600 to 700 becomes 100 to 200, while 600 to open becomes 100
    // to open.
    if (r.right != kOpen) r.right -= origin.x;
  }
  if (origin.y != 0) {
    r.top -= origin.y;
    if (r.bottom != kOpen) r.bottom -= origin.y;
  }
  if (m_pPosition->GetDepth() == 1) return VisitOutlineGrid(r);
  if (m_pPosition->GetDepth() != 2) return 0;
  TXRectList list;
  TXViewItem* current = m_pPosition->GetCurrentItem();
  // The nested cell layouts other than tables and crosstabs collect with
  // their own locator, which comes with the hit paths.
  if (!LayoutOf(current) || !CollectCellRects(current, r, POINT{0, 0}, list) || list.GetCount() == 0) return 0;
  // Visiting starts after the collection is complete, so a callback does not run in the middle of
  // the layout walk.
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!VisitCellRecord(list.GetAt(i))) return 0;
  }
  return 1;
}

int TXCellVisitor::VisitCrossing(const RECT& r, TXPagePos* rowBand, TXPagePos* columnBand, int rowChoice,
                                 int columnChoice, bool* visited) {
  *visited = false;
  const TXReportPageMap* crossings = m_pViewItem->GetOutlineHelper();
  // A missing band or page map is no reason to stop: the answer 1 lets the caller try the next
  // crossing.
  if (!rowBand || !columnBand || !crossings) return 1;
  // In both bands the second value is the start and the first value the length: 300 and 40 give an
  // edge pair of 300 and 340.
  const RECT crossing{columnBand->GetSecondValue(), rowBand->GetSecondValue(),
                      columnBand->GetSecondValue() + columnBand->GetFirstValue(),
                      rowBand->GetSecondValue() + rowBand->GetFirstValue()};
  if (!Meets(crossing, r)) return 1;
  TXReportPage* page = crossings->FindPage(rowBand, columnBand);
  // Items are taken from last to first; without a page the index starts at -1 and the loop does
  // not run.
  for (int i = page ? page->GetItemCount() - 1 : -1; i >= 0; --i) {
    TXViewItem* item = page->GetItem(i);
    // Element views are found through their pieces.
    if (!item || (item->IsElementView() && !TXCellPosition::IsWrapperItem(item))) continue;
    if (!Meets(item->GetRect(), r)) continue;
    // Filled in before the callback, because AddElement takes the hit rectangle from m_foundRect
    // and the band choices from m_locator, not from the element.
    m_foundRect = item->GetRect();
    m_pFoundItem = item;
    m_pFoundZone = page;
    m_nFoundIndex = i;
    m_nFoundKind = item->GetItemKind();
    m_locator.m_nRowBand = rowChoice;
    m_locator.m_nColumnBand = columnChoice;
    *visited = true;
    // The visited mark is set by now, so it holds even when the callback stops the visit here.
    if (!VisitZoneElement(TXZoneElement{item, page, i, m_nFoundKind})) return 0;
  }
  return 1;
}

// Pairs each column node over the rectangle with each row node over it, nested nodes included, and
// tries up to four crossings of their bands for each pair.
int TXCellVisitor::VisitOutlineGrid(const RECT& r) {
  if (!m_pViewItem) return 0;
  // WalkSpans cannot be broken off, as its callback returns nothing. Once this is set, the
  // remaining calls return at once.
  bool stopped = false;
  WalkSpans(m_pViewItem->GetSpanList(0), r.left, r.right, [&](TXOutlineNode* column) {
    if (stopped) return;
    WalkSpans(m_pViewItem->GetSpanList(1), r.top, r.bottom, [&](TXOutlineNode* row) {
      if (stopped) return;
      // Reset for each pair, so that no band choice or path of the previous pair stays in the
      // locator that the callbacks copy.
      m_locator.Reset();
      m_locator.m_pView = m_pViewItem;
      m_locator.m_pColumnNode = column;
      m_locator.m_pRowNode = row;
      FillPath(m_locator.m_columnPath, column);
      FillPath(m_locator.m_rowPath, row);
      // Header by header, then into the footers; the first crossing that
      // visits anything ends this pair.
      const struct {
        TXPagePos* rowBand;
        TXPagePos* columnBand;
        int rowChoice, columnChoice;
      } pairs[] = {{row->GetLeadingPart(), column->GetLeadingPart(), 1, 1},
                   {row->GetLeadingPart(), column->GetTrailingPart(), 1, 0},
                   {row->GetTrailingPart(), column->GetLeadingPart(), 0, 1},
                   {row->GetTrailingPart(), column->GetTrailingPart(), 0, 0}};
      for (const auto& p : pairs) {
        bool visited = false;
        if (!VisitCrossing(r, p.rowBand, p.columnBand, p.rowChoice, p.columnChoice, &visited)) {
          stopped = true;
          return;
        }
        if (visited) return;
      }
    });
  });
  return stopped ? 0 : 1;
}

// --- List visitor ---

TXCellListVisitor::~TXCellListVisitor() = default;

std::vector<const TXCellPosition*> TXCellListVisitor::GetPositions() const {
  std::vector<const TXCellPosition*> out;
  // The map has no order of its own, so m_order supplies it. Both get the same key whenever a
  // position is added, which is why at() finds each one.
  for (const void* key : m_order) out.push_back(m_positions.at(key).get());
  return out;
}

const TXCellPosition* TXCellListVisitor::Find(const void* itemOrCell) const {
  auto it = m_positions.find(itemOrCell);
  return it == m_positions.end() ? nullptr : it->second.get();
}

void TXCellListVisitor::AddElement(const TXZoneElement& element) {
  // The comparison with the last one added spares a map lookup when the same item comes again in
  // succession; the map catches the other repeats.
  if (!element.item || element.item == m_pLastAdded || m_positions.count(element.item)) return;
  std::unique_ptr<TXCellPosition> position(new (std::nothrow) TXCellPosition);
  if (!position) return;
  // m_pPosition is not tested here; VisitRectangle has refused a null one before it calls any
  // visitor.
  position->CopyFrom(*m_pPosition);
  TXCellLocator& level0 = position->GetLevel0();
  // This assignment replaces the whole level, so the item's own fields have to be set after it.
  level0 = m_locator;
  TXFirst* model = element.item->GetModelObject();
  level0.m_pModel = model;
  level0.m_pHitItem = element.item;
  level0.m_pZoneCell = element.zone;
  level0.m_nItemIndex = element.index;
  level0.m_hitRect = m_foundRect;
  level0.m_nItemKind = element.kind;
  // For a model that is no block format, the kind copied from m_locator stays.
  if (const auto* block = dynamic_cast<const TXBlockFmt*>(model)) level0.m_nBlockKind = block->GetBlockKind();
  m_order.push_back(element.item);
  m_positions.emplace(element.item, std::move(position));
  m_pLastAdded = element.item;
}

int TXCellListVisitor::VisitZoneElement(const TXZoneElement& element) {
  AddElement(element);
  return 1;
}

// Turns a record into a position whose level 1 names the cell, while the outer level stays as
// copied from the start position. Cells are keyed by their format, so one format met in several
// rows gives one position, that of the first record.
int TXCellListVisitor::VisitCellRecord(const TXCellHitRecord& record) {
  const TXBlockLayout* layout = LayoutOf(record.view);
  const auto* block = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetBlockFormat()) : nullptr;
  // The record holds line and cell numbers but no cell pointer, so the zone is looked up again
  // from the two header entries.
  const TXReportZoneFmt* zone = block ? TXBlockLayout::FindZoneFormat(block, record.rowEntry, record.columnEntry) : nullptr;
  TXSectionCapItemFmt* cell = zone ? zone->GetCell(0, 0, record.cell, record.line) : nullptr;
  // A missing or repeated cell is passed over with 1, since 0 would end the visit for the cells
  // that follow.
  if (!cell || cell == m_pLastAdded || m_positions.count(cell)) return 1;
  std::unique_ptr<TXCellPosition> position(new (std::nothrow) TXCellPosition);
  if (!position) return 1;
  position->CopyFrom(*m_pPosition);
  TXInnerCellLocator& level1 = position->GetLevel1();
  level1.m_nItemKind = static_cast<int32_t>(cell->m_nKind);
  level1.m_pModel = cell;
  level1.m_nLineIndex = record.line;
  level1.m_nItemIndex = record.cell;
  level1.m_hitRect = CellRect(*cell, record.rowEntry, record.columnEntry);
  level1.m_hitRect.right -= 1;  // the cell itself
  level1.m_hitRect.bottom -= 1;
  level1.m_rowPath.m_entry = record.rowEntry;
  level1.m_rowPath.m_nLine = record.rowIndex;
  level1.m_columnPath.m_entry = record.columnEntry;
  level1.m_columnPath.m_nLine = record.columnIndex;
  m_order.push_back(cell);
  m_positions.emplace(cell, std::move(position));
  m_pLastAdded = cell;
  return 1;
}

// --- Reference visitor ---

int TXCellRefVisitor::VisitZoneElement(const TXZoneElement& element) {
  const TXViewItem* item = element.item;
  // The target may be the piece itself or the element view that the piece shows, so both are
  // compared.
  if (element.kind == 3) {
    const auto* piece = dynamic_cast<const TXSubView*>(item);
    if (!piece || (piece != m_pTarget && piece->GetElementView() != m_pTarget)) return 1;
    const POINT origin = piece->GetOffset();
    // A piece with an offset shows a later part of the block, so the search goes on to the piece
    // that starts at the origin.
    if (origin.x != 0 || origin.y != 0) return 1;
  } else if (item != m_pTarget) {
    return 1;
  }
  // Added before stopping, so the position can be read through Find or GetPositions.
  // VisitRectangle then returns 0 for a target that was found; the count of positions tells this
  // from a search without a hit.
  AddElement(element);
  return 0;
}
