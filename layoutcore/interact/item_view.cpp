/*
 * Builds the row and column outlines of a report block and answers geometry questions about it:
 * its extent, the eight handles around a selection, the resize edge under the mouse and the
 * rectangles where an element appears in the attached views. BuildOutlines has to succeed before
 * the outline sizes and piece searches mean anything. The area collection goes from each view's
 * visible rectangle to the pages it touches, and for a single element on through the two span
 * lists to the page at each crossing.
 */
#include "layoutcore/interact/item_view.h"

#include <new>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/area_item_list.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_command_handler.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

TXItemView::TXItemView() = default;

TXItemView::~TXItemView() {
  // The span lists own the trees; the helper owns its pages.
  m_pRowSpans.reset();
  m_pColumnSpans.reset();
}

TXSuccess TXItemView::BuildOutlines(TXFirst* format, TXElementView* parent) {
  TXSuccess r = Init(format, parent);
  if (!r.Succeeded()) return r;
  const auto* block = dynamic_cast<const TXReportBlockFmt*>(format);
  m_pRowSpans = std::make_unique<TXSpanList>();
  m_pColumnSpans = std::make_unique<TXSpanList>();
  auto rows = std::make_unique<TXOutlineNode>();
  auto columns = std::make_unique<TXOutlineNode>();
  m_pOutlineHelper = std::make_unique<TXReportPageMap>();
  // A format that is not a report block passes a null head to both outlines. A failure at any step
  // returns at once and leaves what was built so far in place.
  if (!(r = rows->Init(1, block ? block->GetRowHead() : nullptr, this, nullptr)).Succeeded()) return r;
  if (!(r = columns->Init(0, block ? block->GetColumnHead() : nullptr, this, nullptr)).Succeeded()) return r;
  if (!(r = m_pRowSpans->Init(nullptr, 1)).Succeeded()) return r;
  if (!(r = m_pColumnSpans->Init(nullptr, 0)).Succeeded()) return r;
  // A plain pointer, taken before release() hands the node to the span list that owns it. It is
  // valid only as long as that list.
  m_pRowOutline = rows.get();
  if (!(r = m_pRowSpans->Append(rows.release())).Succeeded()) return r;
  m_pColumnOutline = columns.get();
  if (!(r = m_pColumnSpans->Append(columns.release())).Succeeded()) return r;
  return m_pOutlineHelper->Init();
}

int TXItemView::OnRightButtonDown(TXSelectionController*, TXCellPosition* hit, POINT at) {
  return hit ? ShowContextMenu(at) : 0;
}

TXSpanList* TXItemView::GetSpanList(int axis) const { return axis == 1 ? m_pRowSpans.get() : m_pColumnSpans.get(); }

SIZE TXItemView::GetTextExtent() const {
  return SIZE{m_pColumnOutline ? m_pColumnOutline->GetTotalSize() : 0,
              m_pRowOutline ? m_pRowOutline->GetTotalSize() : 0};
}

void TXItemView::DrawSelectionHandles(const TXElementView* item, const CGUIView* surface, const RECT& rect,
                                      Handle out[8]) {
  // Only fills in out; nothing is drawn here. The order of places is also the index that CanResize
  // is asked with, so the two must stay in step. Opposite handles share a code: 8 and 9 for the
  // two diagonals, 7 for the sides, 6 for top and bottom. Without a surface a place at x 100 gives
  // 100 - 5 / 2 = 98 to 103.
  const int w = surface ? surface->PixelsX(5) : 5, h = surface ? surface->PixelsY(5) : 5;
  const int midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
  const struct {
    int x, y, code;
  } places[8] = {{rect.left, rect.top, 8},   {rect.left, rect.bottom, 9}, {rect.right, rect.top, 9},
                 {rect.right, rect.bottom, 8}, {rect.left, midY, 7},      {rect.right, midY, 7},
                 {midX, rect.top, 6},          {midX, rect.bottom, 6}};
  for (int i = 0; i < 8; ++i) {
    const int left = places[i].x - w / 2, top = places[i].y - h / 2;
    out[i].rect = RECT{left, top, left + w, top + h};
    out[i].code = places[i].code;
    out[i].present = !item || item->CanResize(i);
  }
}

int TXItemView::HitTestResizeHandle(const CGUIView* surface, const TXCellPosition& hit, POINT point, int* leadingX,
                                    int* leadingY) const {
  if (leadingX) *leadingX = 0;
  if (leadingY) *leadingY = 0;
  const RECT cell = hit.GetCellRectOnPage();
  const int b = surface ? surface->PixelsX(3) : 3, c = surface ? surface->PixelsY(3) : 3;
  const int x = point.x - cell.left, y = point.y - cell.top;
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  // The cell is widened by the tolerance on all sides. With b 3 and a width of 100, x from -3 to 2
  // is the leading edge, 98 to 103 the trailing one, and the rest is left to y.
  if (x < -b || x > width + b || y < -c || y > height + c) return 0;
  const auto set = [](int* flag) {
    if (flag) *flag = 1;
  };
  auto* block = dynamic_cast<TXReportBlockFmt*>(GetModelObject());
  auto* item = dynamic_cast<TXSectionCapItemFmt*>(hit.GetLastLevelModel());
  TXCellPlace place;
  if (block && item && (block->GetBlockKind() == TXBlockFmt::kTable || block->GetBlockKind() == TXBlockFmt::kCrosstab) &&
      block->LocateCell(place, item).Succeeded()) {
    // The outer left and top edges of a table or crosstab answer 13 and 12. They are tested first,
    // since further down the same points would answer 11 or 10.
    if (place.blockColumn == 0 && x < b) {
      set(leadingX);
      return 13;
    }
    if (place.blockLine == 0 && y < c) {
      set(leadingY);
      return 12;
    }
  }
  // Both side edges answer 11, and only the leading flag tells them apart. As x is tested before
  // y, a corner counts as a side edge here.
  if (x < b) {
    set(leadingX);
    return 11;
  }
  if (x > width - b) return 11;
  if (y < c) {
    set(leadingY);
    return 10;
  }
  if (y > height - c) return 10;
  return 0;
}

void TXItemView::RedrawIntersection(CGUIView* surface, const RECT& a, const RECT& b) {
  const RECT r = TXIntersect(a, b);
  if (surface && !TXIsEmpty(r)) surface->FillRect(r);
}

void TXItemView::ApplyIntersection(CGUIView* surface, const RECT& a, const RECT& b) {
  const RECT r = TXIntersect(a, b);
  if (surface && !TXIsEmpty(r)) surface->InvertRect(r);
}

namespace {

// Every node of the list and, after each, of its children, from the node
// that holds `from` up to the first one that starts beyond `to`.
template <class Visit>
void WalkSpans(const TXSpanList* list, int32_t from, int32_t to, const Visit& visit) {
  if (!list) return;
  for (int i = list->FindIndexOrFirst(from); i >= 0 && i < list->GetCount(); ++i) {
    TXOutlineNode* node = list->GetAt(i);
    if (!node) continue;
    // Relies on the nodes standing in order of offset. It ends this level only, and a node
    // starting exactly at the limit is still visited. With offsets 0, 150, 300 and 450 and a
    // search from 100 to 300, the walk starts with the node at 0, which holds 100, and stops at
    // 450.
    if (node->GetOffset() > to) break;
    visit(node);
    WalkSpans(node->GetChildren(), from, to, visit);
  }
}

}  // namespace

// The caller receives the list and has to delete it. Null means only that the list could not be
// allocated; without a root owner or page grid it is empty.
TXAreaItemList* TXItemView::CollectAreaItems(TXElementView* forView) {
  auto* list = new (std::nothrow) TXAreaItemList();
  if (!list) return nullptr;
  const TXReportController* owner = GetRootOwner();
  const TXPageGrid* grid = owner ? owner->GetPageGrid() : nullptr;
  if (!grid) return list;
  for (CGUIView* window : owner->GetViews()) {
    const RECT visible = window->GetVisibleRect();
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    grid->GetPageIndexRange(visible, &firstColumn, &firstRow, &lastColumn, &lastRow);
    for (int column = firstColumn; column <= lastColumn; ++column) {
      for (int row = firstRow; row <= lastRow; ++row) {
        RECT piece;
        POINT offset;
        if (!grid->MapRectToPage(column, row, visible, &piece, &offset, TXPageGrid::kAreaBody)) continue;
        TXAreaItem record;
        record.m_pWindow = window;
        record.m_nPageColumn = column;
        record.m_nPageRow = row;
        record.m_pageOffset = offset;
        if (forView) {
          CollectPiecesOf(forView, piece, record, *list);
          continue;
        }
        record.m_pHolder = this;
        record.m_rect = piece;
        RECT body;
        if (grid->GetAreaExtentRect(row, column, TXPageGrid::kAreaBody, &body)) {
          record.m_origin = POINT{body.left, body.top};
        }
        (void)list->AddCopy(record);  // a record that cannot be made is left out
      }
    }
  }
  return list;
}

void TXItemView::CollectPiecesOf(const TXElementView* asking, const RECT& search, TXAreaItem& record,
                                 TXAreaItemList& list) const {
  const TXReportPageMap* crossings = GetOutlineHelper();
  if (!crossings) return;
  // Appends the asking view's pieces at the crossing of two band parts;
  // true when it appended any.
  auto collectAt = [&](const TXOutlineBand* vertical, const TXOutlineBand* horizontal) {
    if (!vertical || !horizontal) return false;
    const TXReportPage* page = crossings->FindPage(vertical, horizontal);
    bool appended = false;
    // From the last item to the first, and not at all when the crossing has no page. record is
    // reused, so its holder and rectangle are written only for a piece of the asking view that
    // meets the search area. The rectangle stays whole, not cut to that area.
    for (int i = page ? page->GetItemCount() - 1 : -1; i >= 0; --i) {
      auto* piece = dynamic_cast<TXSubView*>(page->GetItem(i));
      if (!piece || piece->GetItemKind() != 3) continue;
      record.m_pFoundView = piece;
      record.m_origin = piece->GetOffset();
      if (piece->GetElementView() != asking || TXIsEmpty(TXIntersect(piece->GetRect(), search))) continue;
      record.m_pHolder = piece;
      record.m_rect = piece->GetRect();
      // A copy that fails does not count, so the next pair of parts may still be tried.
      if (list.AddCopy(record) >= 0) appended = true;
    }
    return appended;
  };
  WalkSpans(GetSpanList(0), search.left, search.right, [&](const TXOutlineNode* h) {
    WalkSpans(GetSpanList(1), search.top, search.bottom, [&](const TXOutlineNode* v) {
      // The first pair that appends anything ends the search at this crossing.
      (void)(collectAt(v->GetLeadingPart(), h->GetLeadingPart()) ||
             collectAt(v->GetLeadingPart(), h->GetTrailingPart()) ||
             collectAt(v->GetTrailingPart(), h->GetLeadingPart()) ||
             collectAt(v->GetTrailingPart(), h->GetTrailingPart()));
    });
  });
}
