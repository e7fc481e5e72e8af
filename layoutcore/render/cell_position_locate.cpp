// Locating points in a laid-out report, rebinding positions after a
// relayout, comparing and merging them.
#include <algorithm>
#include <climits>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/span_list.h"

namespace {

// The right and bottom edges are outside. Callers that want the far edge to hit pass it plus one:
// an item at x 10 with width 5 comes in as 10 to 16, so x 15 hits and x 16 does not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Where the two do not overlap, the far edge is pulled back to the near one, so the result has
// zero size instead of a negative one: 0..10 against 20..30 gives left 20, right 20, which
// Contains rejects for every point.
RECT Clip(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// A null node gives a null band, so callers need to test only the band.
TXOutlineBand* BandOf(const TXOutlineNode* node, int header) {
  return node ? (header ? node->GetLeadingPart() : node->GetTrailingPart()) : nullptr;
}

// The block format a view shows and its kind (0 for other models).
int BlockKindOf(const TXElementView* view) {
  const auto* block = view ? dynamic_cast<const TXBlockFmt*>(view->GetModelObject()) : nullptr;
  return block ? block->GetBlockKind() : 0;
}

}  // namespace

// ---- Level 0.

bool TXCellLocator::LocateAxis(TXItemView* view, int axis, int coordinate, int force) {
  // Axis 1 means rows and any other value columns. Both names are references, so the descent below
  // writes straight into the locator's own path and leaf.
  TXHeaderPathNode& path = axis == 1 ? m_rowPath : m_columnPath;
  TXOutlineNode*& leaf = axis == 1 ? m_pRowNode : m_pColumnNode;
  path.Reset();
  leaf = nullptr;
  const TXSpanList* list = view ? view->GetSpanList(axis) : nullptr;
  // Offsets are positions in the view's tree (see outline_node.h): every
  // level is searched with the coordinate itself.
  int taken = 0;
  // Turns true at the first level whose spans really hold the coordinate and stays true. From then
  // on a miss ends the descent even with force, leaving the deepest node reached as the leaf.
  bool found = false;
  while (list && list->GetCount() > 0) {
    int i = list->FindIndex(coordinate);
    bool stop = false;
    if (i < 0) {
      // Once a level was found the first miss ends the descent; before,
      // only force goes on: a row miss at the top takes the first node and
      // stops, any other miss takes the level's last node.
      if (found || !force) break;
      // Example with force and a coordinate outside all top spans: on the row axis the path
      // becomes {0} and ends there; on the column axis the last of three columns gives {2}, and
      // the search goes on among its children.
      if (axis == 1 && taken == 0) {
        i = 0;
        stop = true;
      } else {
        i = list->GetCount() - 1;
      }
    } else {
      found = true;
    }
    TXOutlineNode* node = list->GetAt(i);
    // A null node ends the descent but keeps the levels already taken.
    if (!node) break;
    path.m_indices.push_back(i);
    ++taken;
    leaf = node;
    if (stop) break;
    list = node->GetChildren();
  }
  // Reached with nothing taken when there is no list, the list is empty, or the top level missed
  // without force. Leaving here also keeps the subtraction below from wrapping round to 65535.
  if (taken == 0) return false;
  // The depth counts from zero: a path of three indices has depth 2.
  path.m_nDepth = static_cast<uint16_t>(taken - 1);
  path.m_pNode = leaf;
  return true;
}

// The crossing of the two leaves: the column gives x and width, the row y and height. It is empty
// until LocateAxis has found a leaf on both axes.
RECT TXCellLocator::GetZoneRect() const {
  if (!m_pRowNode || !m_pColumnNode) return RECT{0, 0, 0, 0};
  const int x = m_pColumnNode->GetOffset(), y = m_pRowNode->GetOffset();
  return RECT{x, y, x + m_pColumnNode->GetTotalSize(), y + m_pRowNode->GetTotalSize()};
}

// Run LocateAxis for both axes first, since the bands come from the two leaves. True means that a
// band pair was accepted, not that an item was hit: m_pHitItem is null when the point lies between
// items. When no pair fits, the fields keep their values.
bool TXCellLocator::LocateItem(TXItemView* view, const RECT& pageRect, POINT point, int force) {
  const TXReportPageMap* helper = view ? view->GetOutlineHelper() : nullptr;
  if (!helper || !m_pRowNode || !m_pColumnNode) return false;
  // Footer bands win over header bands.
  const int pairs[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (const auto& pair : pairs) {
    TXOutlineBand* row = BandOf(m_pRowNode, pair[0]);
    TXOutlineBand* column = BandOf(m_pColumnNode, pair[1]);
    if (!row || !column) continue;
    // The second value is used as the band's start and the first as its extent. The extra one lets
    // the far edge hit: start 10 and extent 5 accept 10 through 15.
    const RECT band{column->GetSecondValue(), row->GetSecondValue(),
                    column->GetSecondValue() + column->GetFirstValue() + 1,
                    row->GetSecondValue() + row->GetFirstValue() + 1};
    const bool inside = Contains(band, point);
    // Force also accepts a band that the point has passed to the right or below, but never one
    // that starts beyond the point. Such a band gets no item, because the item search runs only
    // for a point inside.
    if (!inside && !(force && point.x >= band.left && point.y >= band.top)) continue;
    m_nRowBand = pair[0];
    m_nColumnBand = pair[1];
    m_pZoneCell = helper->FindPage(row, column);
    m_pHitItem = nullptr;
    m_pModel = nullptr;
    m_nItemKind = 0;
    m_nBlockKind = 0;
    if (inside && m_pZoneCell) {
      // Runs from the last item to the first, so where items overlap the one with the higher index
      // wins.
      for (int i = m_pZoneCell->GetItemCount() - 1; i >= 0; --i) {
        TXViewItem* item = m_pZoneCell->GetItem(i);
        if (!item || (item->IsElementView() && item->GetItemKind() != 3)) continue;
        const RECT r{item->GetX(), item->GetY(), item->GetX() + item->GetWidth() + 1,
                     item->GetY() + item->GetHeight() + 1};
        if (!Contains(r, point)) continue;
        // The rectangle is cut to the page, but the offset is measured from the uncut corner. For
        // an item at x 10 on a page starting at 15, a point at x 18 gives left 15 and offset 8.
        m_hitRect = Clip(r, pageRect);
        m_hitOffset = POINT{point.x - r.left, point.y - r.top};
        m_pHitItem = item;
        m_pModel = item->GetModelObject();
        if (const auto* block = dynamic_cast<const TXBlockFmt*>(m_pModel)) m_nBlockKind = block->GetBlockKind();
        m_nItemIndex = i;
        m_nItemKind = item->GetItemKind();
        m_nLineIndex = 0;
        break;
      }
    }
    return true;
  }
  return false;
}

// Follows the stored indices through the new tree instead of searching by coordinate, then
// refreshes the node, zone cell and item pointers. It writes as it goes, so after a false return
// the locator may be partly rebound and must not be used as if it were valid.
bool TXCellLocator::Rebind(TXItemView* view, int allowNoItem) {
  if (!view) return false;
  for (int axis : {1, 0}) {
    const TXHeaderPathNode& path = axis == 1 ? m_rowPath : m_columnPath;
    const TXSpanList* list = view->GetSpanList(axis);
    TXOutlineNode* node = nullptr;
    for (int32_t index : path.m_indices) {
      // Checked at every level, because a relayout can shorten any list: the path {2, 1} fails at
      // once if the top level now has two nodes.
      if (!list || index < 0 || index >= list->GetCount()) return false;
      node = list->GetAt(index);
      list = node ? node->GetChildren() : nullptr;
    }
    // Also catches an empty path, for which the loop above never ran.
    if (!node) return false;
    (axis == 1 ? m_pRowNode : m_pColumnNode) = node;
    (axis == 1 ? m_rowPath : m_columnPath).m_pNode = node;
  }
  TXOutlineBand* row = BandOf(m_pRowNode, m_nRowBand);
  TXOutlineBand* column = BandOf(m_pColumnNode, m_nColumnBand);
  const TXReportPageMap* helper = view->GetOutlineHelper();
  if (!row || !column || !helper) return false;
  m_pZoneCell = helper->FindPage(row, column);
  if (!m_pZoneCell) return false;
  m_pView = view;
  // Covers a position that names a zone without an item, such as one merged with clearItem.
  if (allowNoItem && !m_pModel) {
    m_pHitItem = nullptr;
    return true;
  }
  if (m_nItemIndex < 0 || m_nItemIndex >= m_pZoneCell->GetItemCount()) return false;
  TXViewItem* item = m_pZoneCell->GetItem(m_nItemIndex);
  // The stored index is tried first. If another model now sits there, the zone cell is searched
  // for the stored model and the index follows it. If no item shows that model, the item at the
  // old index stays and has to pass the kind tests below.
  if (item && item->GetModelObject() != m_pModel)
    for (int i = 0; i < m_pZoneCell->GetItemCount(); ++i)
      if (m_pZoneCell->GetItem(i) && m_pZoneCell->GetItem(i)->GetModelObject() == m_pModel) {
        item = m_pZoneCell->GetItem(i);
        m_nItemIndex = i;
        break;
      }
  if (!item || item->GetItemKind() != m_nItemKind) return false;
  if (const auto* block = dynamic_cast<const TXBlockFmt*>(item->GetModelObject()))
    if (block->GetBlockKind() != m_nBlockKind) return false;
  m_pHitItem = item;
  // The item's plain extent: neither cut to the page nor widened by one, as LocateItem does for
  // hit testing.
  m_hitRect = RECT{item->GetX(), item->GetY(), item->GetX() + item->GetWidth(), item->GetY() + item->GetHeight()};
  return true;
}

// ---- Level 1.

bool TXInnerCellLocator::LocateLine(TXBlockLayout* layout, int axis, int coordinate) {
  // Lines form a flat sequence here, so one lookup replaces the descent of level 0. The path is
  // reset first, so a miss leaves no line from an earlier search.
  TXHeaderPathLine& path = axis == 1 ? m_rowPath : m_columnPath;
  path.Reset();
  if (!layout) return false;
  const int count = axis == 1 ? layout->GetRowCount() : layout->GetColumnCount();
  const int index = layout->GetIndexAtPosition(axis == 1 ? 1 : 0, count, coordinate, 1);
  const TXHeaderPathEntry* entry = index >= 0 ? layout->GetEntry(axis == 1 ? 1 : 0, index) : nullptr;
  if (!entry) return false;
  // The entry itself is stored because LocateItem later reads its position and uses it to find the
  // zone format.
  path.m_entry = *entry;
  path.m_nLine = index;
  path.m_nDepth = static_cast<uint16_t>(entry->GetDepth());
  path.m_nLeaf = entry->IsHeader() ? 1 : 0;
  return true;
}

// Needs a successful LocateLine on both axes, since the two stored entries choose the zone format
// and give its origin. A miss returns false and leaves the hit fields as they were.
bool TXInnerCellLocator::LocateItem(TXBlockLayout* layout, POINT point) {
  const auto* block = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetModelObject()) : nullptr;
  const TXReportZoneFmt* zone = block ? TXBlockLayout::FindZoneFormat(block, m_rowPath.m_entry, m_columnPath.m_entry)
                                      : nullptr;
  const TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt) return false;
  const POINT origin{m_columnPath.m_entry.position, m_rowPath.m_entry.position};
  // Cell positions are relative to the zone. With the column entry at 100 and the row entry at 40,
  // the point (130, 55) is tested as (30, 15).
  const POINT local{point.x - origin.x, point.y - origin.y};
  // Last line and last cell first, so that a later cell wins where two overlap.
  for (int line = alt->GetLineCount() - 1; line >= 0; --line)
    for (int i = alt->GetCellCount(line) - 1; i >= 0; --i) {
      const TXSectionCapItemFmt* cell = alt->GetCell(i, line);
      if (!cell) continue;
      const RECT r{cell->m_position.x, cell->m_position.y, cell->m_position.x + cell->GetWidth() + 1,
                   cell->m_position.y + cell->GetHeight() + 1};
      if (!Contains(r, local)) continue;
      // The rectangle goes back to the layout's coordinates, while the offset stays relative to
      // the cell's own corner.
      m_hitRect = RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
      m_hitOffset = POINT{local.x - r.left, local.y - r.top};
      m_pModel = const_cast<TXSectionCapItemFmt*>(cell);
      m_nItemIndex = i;
      m_nLineIndex = line;
      m_nItemKind = static_cast<int32_t>(cell->m_nKind);
      return true;
    }
  return false;
}

// Works from the stored line numbers and needs a layout that already has its tables, which is why
// BindBlockView lays the block out first. A null layout fails at the first test.
bool TXInnerCellLocator::Rebind(TXBlockLayout* layout, int allowNoItem) {
  const auto* block = layout ? dynamic_cast<const TXReportBlockFmt*>(layout->GetModelObject()) : nullptr;
  const int kind = BlockKindOf(layout);
  if (!block || (kind != TXBlockFmt::kTable && kind != TXBlockFmt::kCrosstab)) return false;
  if (!layout->HasTables()) return false;
  const TXHeaderPathEntry* row = layout->GetEntry(1, m_rowPath.m_nLine);
  const TXHeaderPathEntry* column = layout->GetEntry(0, m_columnPath.m_nLine);
  // A line can still exist after a relayout and yet not be shown; such a position cannot be bound.
  if (!row || !column || !row->IsShown() || !column->IsShown()) return false;
  // Fresh entries replace the stored ones, whose positions may date from the earlier layout.
  m_rowPath.m_entry = *row;
  m_columnPath.m_entry = *column;
  m_pView = layout;
  if (allowNoItem && !m_pModel) return true;
  const TXReportZoneFmt* zone = TXBlockLayout::FindZoneFormat(block, *row, *column);
  const TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt || m_nLineIndex < 0 || m_nLineIndex >= alt->GetLineCount()) return false;
  if (m_nItemIndex < 0 || m_nItemIndex >= alt->GetCellCount(m_nLineIndex)) return false;
  const TXSectionCapItemFmt* cell = alt->GetCell(m_nItemIndex, m_nLineIndex);
  // The cell is found again by line and index alone, so its kind is compared to reject a different
  // sort of cell in the same place.
  if (!cell || static_cast<int32_t>(cell->m_nKind) != m_nItemKind) return false;
  m_pModel = const_cast<TXSectionCapItemFmt*>(cell);
  m_hitRect.right = m_hitRect.left + cell->GetWidth();
  m_hitRect.bottom = m_hitRect.top + cell->GetHeight();
  return true;
}

// ---- Positions.

int TXCellPosition::LocatePoint(POINT point, int force) {
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  if (!grid) return 0;
  POINT offset{0, 0};
  const int kind = grid->PageAtPoint(point, &offset);
  // Page headers and footers can be hit only in display mode 2; in other modes just the body
  // answers.
  const bool structure = m_pController->GetDisplayMode() == 2;
  if (kind != kBody && !(structure && (kind == kPageHeader || kind == kPageFooter))) return 0;
  // Must be set before LocateInItem, which uses it to choose the page area for its mapping.
  m_nZoneKind = kind;
  TXElementView* view = kind == kBody ? m_pController->GetRootItemView()
                                      : m_pController->GetCaptionView(kind == kPageFooter ? 1 : 0);
  return LocateInItem(view, point, force) ? 1 : 0;
}

// Goes down at most two levels: the item view, then the table or crosstab layout shown by the item
// that was hit. m_nDepth counts the levels whose row and column were found, so true needs only
// level 0 and says nothing about an item.
bool TXCellPosition::LocateInItem(TXElementView* view, POINT point, int force) {
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  if (!view || !grid) return false;
  m_pBoundView = view;
  m_probePoint = point;
  int column = 0, row = 0;
  POINT inPage{0, 0};
  (void)grid->PageAtPoint(point, &inPage, &row, &column);
  RECT pageRect{0, 0, 0, 0};
  POINT origin{0, 0};
  const int area = m_nZoneKind == kPageHeader ? TXPageGrid::kAreaHeader
                   : m_nZoneKind == kPageFooter ? TXPageGrid::kAreaFooter
                                                : TXPageGrid::kAreaBody;
  if (!grid->MapRectToPage(column, row, RECT{0, 0, 0, 0}, &pageRect, &origin, area)) return false;
  m_pageOrigin = origin;
  // From here on the point is relative to the page origin, the space in which the view's offsets
  // and items are compared.
  POINT local{point.x - origin.x, point.y - origin.y};
  m_nDepth = 0;
  TXElementView* current = view;
  while (current && m_nDepth < 2) {
    const int kind = BlockKindOf(current);
    if (kind == 0 || kind == TXBlockFmt::kChart) break;
    if (m_nDepth == 0) {
      auto* itemView = dynamic_cast<TXItemView*>(current);
      m_level0.Reset();
      m_level0.m_pView = current;
      if (!m_level0.LocateAxis(itemView, 1, local.y, force) || !m_level0.LocateAxis(itemView, 0, local.x, force))
        break;
      m_level0.m_zoneRect = Clip(m_level0.GetZoneRect(), pageRect);
      // Counted before the item lookup: a point in a zone but on no item still ends with depth 1.
      ++m_nDepth;
      if (!m_level0.LocateItem(itemView, pageRect, local, force)) break;
      const auto* piece = dynamic_cast<const TXSubView*>(m_level0.m_pHitItem);
      if (!piece || !dynamic_cast<const TXBlockFmt*>(m_level0.m_pModel)) break;
      current = piece->GetElementView();
      // Moves the point into the piece's content, whose visible part starts at the piece's offset.
      // With local y 250, a piece at y 200 and offset 600, the search continues at 650.
      // GetCellRect makes the reverse step.
      local = POINT{local.x - piece->GetX() + piece->GetOffset().x, local.y - piece->GetY() + piece->GetOffset().y};
    } else {
      auto* layout = dynamic_cast<TXBlockLayout*>(current);
      m_level1.Reset();
      m_level1.m_pView = current;
      if (!layout || !m_level1.LocateLine(layout, 1, local.y) || !m_level1.LocateLine(layout, 0, local.x)) break;
      // As on level 0, the lines alone make the depth 2; a missed cell does not take it back.
      ++m_nDepth;
      if (!m_level1.LocateItem(layout, local)) break;
      break;
    }
  }
  return m_nDepth >= 1;
}

// Attaches a stored position to a controller after a relayout. The order matters: level 0 yields
// the piece, the piece yields the layout, and only a finished layout can rebind level 1. The
// controller and bound view are replaced even if a later step fails.
bool TXCellPosition::BindBlockView(TXReportController* controller, int allowNoItem) {
  // At least one view is required because the layout step below uses the first one.
  if (!controller || m_nDepth == 0 || controller->GetViews().empty()) return false;
  if (m_nZoneKind != kBody && (controller->GetDisplayMode() != 2 || controller->IsContinuous())) return false;
  m_pController = controller;
  m_pBoundView = m_nZoneKind == kBody ? controller->GetRootItemView()
                                      : controller->GetCaptionView(m_nZoneKind == kPageFooter ? 1 : 0);
  auto* view = dynamic_cast<TXItemView*>(m_pBoundView);
  if (!view || !m_level0.Rebind(view, allowNoItem)) return false;
  if (m_nDepth < 2) return true;
  const auto* piece = dynamic_cast<const TXSubView*>(m_level0.m_pHitItem);
  auto* layout = piece ? dynamic_cast<TXBlockLayout*>(piece->GetElementView()) : nullptr;
  // The inner block may not have been laid out yet. Doing it here and setting the flag lets level
  // 1 find its lines and spares the next caller the work.
  if (layout && !layout->IsLaidOut()) {
    if (layout->LayoutContent(controller->GetViews().front()).Failed()) return false;
    layout->SetLaidOut(true);
  }
  return m_level1.Rebind(layout, allowNoItem);
}

// Depth 1 makes the comparisons and GetCellRect ignore level 1, although its fields keep their
// values.
void TXCellPosition::SetOnBlockItem() {
  m_nDepth = 1;
  m_nWholeItem = 1;
}

bool TXCellPosition::IsOnBlockItem() const {
  const TXViewItem* hit = m_level0.m_pHitItem;
  return m_nDepth == 1 && hit && (hit->IsElementView() || IsWrapperItem(hit));
}

// Compares depth, the whole-item flag and the paths. The bound view and the hit item are left out,
// so two points in one zone do not differ. Level 1 paths count only when both positions have that
// depth.
int TXCellPosition::IsDifferent(const TXCellPosition& o) const {
  if (m_nDepth != o.m_nDepth || m_nWholeItem != o.m_nWholeItem) return 1;
  if (!m_level0.m_rowPath.Equals(o.m_level0.m_rowPath) || !m_level0.m_columnPath.Equals(o.m_level0.m_columnPath))
    return 1;
  if (m_nDepth >= 2 &&
      (!m_level1.m_rowPath.Equals(o.m_level1.m_rowPath) || !m_level1.m_columnPath.Equals(o.m_level1.m_columnPath)))
    return 1;
  return 0;
}

// Looser than IsDifferent on the paths but tied to one bound view: only path depth and leaf flag
// are compared, not the indices. Row paths {0, 2} and {1, 0} both have depth 1 and match if their
// leaf flags do.
int TXCellPosition::IsSameCell(const TXCellPosition& o, int level0Only) const {
  if (m_pBoundView != o.m_pBoundView) return 0;
  if (!level0Only && m_nDepth != o.m_nDepth) return 0;
  auto same = [](const TXHeaderPath& a, const TXHeaderPath& b) { return a.m_nDepth == b.m_nDepth && a.m_nLeaf == b.m_nLeaf; };
  if (!same(m_level0.m_rowPath, o.m_level0.m_rowPath) || !same(m_level0.m_columnPath, o.m_level0.m_columnPath))
    return 0;
  if (!level0Only && m_nDepth >= 2 &&
      (!same(m_level1.m_rowPath, o.m_level1.m_rowPath) || !same(m_level1.m_columnPath, o.m_level1.m_columnPath)))
    return 0;
  return 1;
}

void TXCellPosition::Merge(TXCellPosition& dst, const TXCellPosition& a, const TXCellPosition& b, int clearItem) {
  const TXCellPosition first = a, second = b;  // dst may be a or b
  dst = first;
  // The deeper position wins whole. At equal depth each axis separately takes the shorter path,
  // hence the broader zone: row depths 2 and 1 give the row with depth 1, whichever column is
  // chosen.
  if (second.m_nDepth > first.m_nDepth) {
    dst = second;
  } else if (second.m_nDepth == first.m_nDepth) {
    if (second.m_level0.m_rowPath.m_nDepth < dst.m_level0.m_rowPath.m_nDepth) {
      dst.m_level0.m_rowPath = second.m_level0.m_rowPath;
      // Path and node move together; otherwise GetZoneRect would measure a node that the path does
      // not name.
      dst.m_level0.m_pRowNode = second.m_level0.m_pRowNode;
    }
    if (second.m_level0.m_columnPath.m_nDepth < dst.m_level0.m_columnPath.m_nDepth) {
      dst.m_level0.m_columnPath = second.m_level0.m_columnPath;
      dst.m_level0.m_pColumnNode = second.m_level0.m_pColumnNode;
    }
  }
  // Clears the model of the deepest level in use, which lets Rebind succeed without an item when
  // its caller allows that.
  if (clearItem) (dst.m_nDepth >= 2 ? static_cast<TXCellLocatorBase&>(dst.m_level1) : dst.m_level0).m_pModel = nullptr;
  dst.m_nWholeItem = 1;
}

RECT TXCellPosition::GetCellRect() const {
  if (m_nDepth < 2) return m_level0.m_hitRect;
  RECT r = m_level1.m_hitRect;
  if (const auto* piece = dynamic_cast<const TXSubView*>(m_level0.m_pHitItem)) {
    // Reverses the shift made in LocateInItem: a cell top of 650 in the content, with the piece at
    // y 200 and offset 600, comes back as 250.
    const int dx = piece->GetX() - piece->GetOffset().x, dy = piece->GetY() - piece->GetOffset().y;
    r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  }
  return r;
}

// Valid for the page whose origin was stored last, normally the one on which the point was
// located.
RECT TXCellPosition::GetCellRectOnPage() const {
  RECT r = GetCellRect();
  return RECT{r.left + m_pageOrigin.x, r.top + m_pageOrigin.y, r.right + m_pageOrigin.x, r.bottom + m_pageOrigin.y};
}

bool TXPositionFinder::Locate(POINT point, TXCellPosition& position, int force) {
  if (!m_pController) return false;
  position.SetController(m_pController);
  if (position.LocatePoint(point, force) != 1) return false;
  // 1 stands for a hit on a block item as a whole, 2 for any other located position. A failed
  // search leaves the previous result in place.
  m_nResult = position.IsOnBlockItem() ? 1 : 2;
  return true;
}

// Searches with force, so a point past the last zone may still get a position. Null comes back if
// no position was found at all.
TXViewItem* TXPositionFinder::ItemAtPoint(TXReportController* controller, POINT point) {
  TXPositionFinder finder;
  finder.SetBlockView(controller);
  TXCellPosition position;
  return finder.Locate(point, position, 1) ? position.GetCurrentItem() : nullptr;
}
