/*
 * Lays out a report's zones and cuts them at page edges. Begin must succeed first: it sets the
 * page size, the section levels and the closing bands. Run then walks the row outline, crosses the
 * column outline for each row band, and in each zone places plain items before blocks. The walk
 * shares m_offset, the running position, m_limit, the far corner of the pages reached, and
 * m_zoneOffset, the push below repeated headers. A page turn may answer with a restart code, which
 * makes LayoutRows lay a section out again on the new page.
 */
#include "layoutcore/render/paginator.h"

#include <algorithm>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/layout_line_cursor.h"
#include "layoutcore/render/layout_items.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

namespace txpage {

uint32_t GetSectionPageOptions(const TXSectionFmt* section) { return section ? (section->m_nDisplay & 0xFFu) : 0; }
// Swaps the low byte and keeps the other bits: 0x1203 with options 0x105 becomes 0x1205.
void SetSectionPageOptions(TXSectionFmt* section, uint32_t options) {
  if (section) section->m_nDisplay = (section->m_nDisplay & ~0xFFu) | (options & 0xFFu);
}
namespace {
// Words are numbered from 1, so word 4 is element 3; a null block reads as 0.
int OptionWord(const TXBlockFmt* block, int word) {
  return block && block->m_optionWords[static_cast<size_t>(word - 1)] != 0 ? 1 : 0;
}
}  // namespace
int NewPageDown(const TXBlockFmt* block) { return OptionWord(block, 4); }
int NewPageAcross(const TXBlockFmt* block) { return OptionWord(block, 5); }
int NoBreakAcross(const TXBlockFmt* block) { return OptionWord(block, 2); }
int NoBreakDown(const TXBlockFmt* block) { return OptionWord(block, 3); }

}  // namespace txpage

namespace {

// The answer that sends the walk back to a section to be laid out again; LayoutRows looks for it
// before it treats a result as a failure.
constexpr TXSuccess Restart() { return TXSuccess(TXPaginator::kRestartCode); }
constexpr int32_t kEmptyBand = 450;
constexpr int32_t kHeaderGap = 150;

TXReportFmt* FormatRoot(const TXReportController* c) {
  _TXReport* report = c ? c->GetReport() : nullptr;
  return report ? report->GetFormatRoot() : nullptr;
}

// Rounds toward minus infinity for a positive b, where plain division rounds toward zero: -1 over
// 1000 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Keeps a zone cell's band extents through an add that must not fit them.
struct BandKeeper {
  explicit BandKeeper(TXReportPage* zone)
      : v(zone ? zone->GetVerticalPos() : nullptr), h(zone ? zone->GetHorizontalPos() : nullptr),
        ve(v ? v->GetFirstValue() : 0), he(h ? h->GetFirstValue() : 0) {}
  ~BandKeeper() {
    if (v) v->SetFirstValue(ve);
    if (h) h->SetFirstValue(he);
  }
  // The pointers have to stay declared ahead of the extents: members are initialized in
  // declaration order, and ve and he read through v and h.
  TXPagePos *v, *h;
  int32_t ve, he;
};

}  // namespace

TXPaginator::TXPaginator() = default;
TXPaginator::~TXPaginator() = default;

int TXPaginator::IsPaged() const {
  return !m_bContinuous && m_pController && m_pController->GetDisplayMode() != 2 ? 1 : 0;
}

// Without pages the size and the limit are INT_MAX, and a missing page format forces continuous
// mode. Otherwise m_limit starts at the far corner of the first page, from where AdvancePage moves
// it out.
void TXPaginator::SetPageSize() {
  m_bContinuous = m_pController->GetContinuousMode();
  TXReportFmt* root = FormatRoot(m_pController);
  const TXReportPageFmt* page = root ? root->GetPageFormat() : nullptr;
  if (m_bContinuous || !page) {
    m_pageSize = SIZE{INT_MAX, INT_MAX};
    if (!page) m_bContinuous = 1;
  } else {
    m_pageSize = SIZE{page->GetBodyWidth(), page->GetBodyHeight()};
  }
  m_limit = POINT{m_pageSize.cx, m_pageSize.cy};
}

// Rows and columns take their keep-together and break-after options from different bits. The head
// of a chain has its options ignored, and without paging sections break freely.
void TXPaginator::InitLevel(Level& level, TXSectionFmt* section, int axis) const {
  level.axis = axis;
  if (!IsPaged() || !section) {
    level.mayBreak = 1;
    level.breakAfter = 0;
    return;
  }
  level.axis = section->IsRowAxis() ? 1 : 0;
  if (!section->GetPrevious()) return;
  const uint32_t options = txpage::GetSectionPageOptions(section);
  if (level.axis == 1) {
    if (options & txpage::kRowKeepTogether) level.mayBreak = 0;
    if (options & txpage::kRowBreakAfter) level.breakAfter = 1;
  } else {
    if (options & txpage::kColumnKeepTogether) level.mayBreak = 0;
    if (options & txpage::kColumnBreakAfter) level.breakAfter = 1;
  }
}

// The page size comes first, since InitLevel asks IsPaged, which depends on m_bContinuous. Fails
// for a missing controller, root view or window and for a page body without area.
TXSuccess TXPaginator::Begin(TXReportController* controller) {
  if (!controller || !controller->GetRootItemView()) return TXSuccess::Failure();
  m_pController = controller;
  SetPageSize();
  if (m_pageSize.cx <= 0 || m_pageSize.cy <= 0) return TXSuccess::Failure();
  m_pRoot = controller->GetRootItemView();
  m_pWindow = controller->GetParentWindow();
  if (!m_pWindow) return TXSuccess::Failure();
  auto* block = dynamic_cast<TXReportBlockFmt*>(m_pRoot->GetModelObject());
  for (int axis : {1, 0}) {
    TXSectionFmt* head = block ? (axis == 1 ? block->GetRowHead() : block->GetColumnHead()) : nullptr;
    std::vector<Level>& levels = axis == 1 ? m_rowLevels : m_columnLevels;
    const int n = TXSectionFmt::CountChain(head);
    // Even an empty chain gets one level, for the outline root. The vectors must keep their size
    // during the walk, because LayoutRows and LayoutColumns hold references into them.
    levels.assign(static_cast<size_t>(std::max(n, 1)), Level{});
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
      InitLevel(levels[static_cast<size_t>(i)], TXSectionFmt::GetNth(head, i), axis);
  }
  // Follows the last child down from the root and notes each node's final band, outermost first;
  // SetMarginSuppressed relies on that order.
  for (TXOutlineNode* n = m_pRoot->GetRowOutline(); n;) {
    if (TXOutlineBand* b = n->GetTrailingPart() ? n->GetTrailingPart() : n->GetLeadingPart())
      m_closingBands.push_back(b);
    TXSpanList* children = n->GetChildren();
    n = children && children->GetCount() > 0 ? children->GetAt(children->GetCount() - 1) : nullptr;
  }
  return TXSuccess::Success();
}

bool TXPaginator::IsClosingBand(const TXOutlineBand* band) const {
  return std::find(m_closingBands.begin(), m_closingBands.end(), band) != m_closingBands.end();
}

void TXPaginator::SetMarginSuppressed(const TXReportPage* zone, int on) const {
  if (!zone || m_closingBands.empty() || zone->GetVerticalPos() != m_closingBands.front()) return;
  if (TXSectionCapFmt* caption = zone->GetVerticalPos()->GetBand()) caption->SetSpacingSuppressed(on);
}

// Redraw stays suspended over the whole walk and is resumed on success and failure alike.
TXSuccess TXPaginator::Run() {
  if (!m_pRoot || !m_pController) return TXSuccess::Failure();
  m_pWindow->SuspendRedraw();
  TXOutlineNode* rows = m_pRoot->GetRowOutline();
  TXOutlineNode* columns = m_pRoot->GetColumnOutline();
  TXSuccess r = rows && columns ? LayoutRows(rows, columns, 1) : TXSuccess::Failure();
  if (r.Succeeded()) {
    int32_t height = rows->GetTotalSize(), width = columns->GetTotalSize();
    if (height < 0 || width < 0) {
      r = TXSuccess::Failure();  // a damaged layout
    } else {
      // A height ending exactly on a page edge must not open another page: 3000 over 1000 becomes
      // 2999, whose last page row is 2, not 3.
      if (height % m_pageSize.cy == 0) --height;
      AllocPageGrid(width, height);
      // The flag may come from the grid just made or from an AdvancePage that hit its bound during
      // the walk.
      if (m_bOverflow) r = TXSuccess::Failure();
      m_pRoot->SetWidth(width);
      m_pRoot->SetHeight(height);
    }
  }
  m_pWindow->ResumeRedraw();
  return r;
}

void TXPaginator::AllocPageGrid(int32_t width, int32_t height) {
  TXPageGrid* grid = m_pController->GetPageGrid();
  TXReportFmt* root = FormatRoot(m_pController);
  TXReportPageFmt* format = root ? root->GetPageFormat() : nullptr;
  // Divisions truncate: an empty body (0, reduced to -1) has one page.
  const int64_t rows = height / m_pageSize.cy, columns = width / m_pageSize.cx;
  if (!grid || rows < 0 || columns < 0) return;
  if ((rows + 1) * (columns + 1) > txpage::kMaxPages) {
    m_bOverflow = true;
    return;
  }
  for (int64_t r = 0; r <= rows; ++r)
    for (int64_t c = 0; c <= columns; ++c) {
      TXSuccess made;
      grid->CreatePage(made, format ? format : grid->GetPageFormat(), static_cast<int>(r), static_cast<int>(c));
      if (made.Failed()) return;  // the grid keeps the pages made
    }
}

// Moves the far edge out by one page. It answers 0, sets m_bOverflow and leaves m_limit alone when
// the coordinate would pass 32 bits or the pages would exceed kMaxPages: with 1 by 3 pages
// reached, another column counts as (1 + 1) * 3 = 6. The INT_MAX sizes of continuous mode fail the
// first test.
int TXPaginator::AdvancePage(int axis) {
  if (axis == 0) {
    if (int64_t{m_limit.x} + m_pageSize.cx > INT32_MAX ||
        (int64_t{m_limit.x} / m_pageSize.cx + 1) * (int64_t{m_limit.y} / m_pageSize.cy) > txpage::kMaxPages) {
      m_bOverflow = true;
      return 0;
    }
    m_limit.x += m_pageSize.cx;
  } else {
    if (int64_t{m_limit.y} + m_pageSize.cy > INT32_MAX ||
        (int64_t{m_limit.y} / m_pageSize.cy + 1) * (int64_t{m_limit.x} / m_pageSize.cx) > txpage::kMaxPages) {
      m_bOverflow = true;
      return 0;
    }
    m_limit.y += m_pageSize.cy;
  }
  return 1;
}

void TXPaginator::AddOffset(int32_t dx, int32_t dy) {
  m_offset.x += dx;
  m_offset.y += dy;
  // The edge itself still belongs to the page: with a limit of 1000, offset 1000 stays and 1001
  // turns the page.
  if (IsPaged() && m_offset.y > m_limit.y && AdvancePage(1)) (void)RepeatHeaders(1);
}

TXPaginator::Level* TXPaginator::CurrentRowLevel() {
  return m_nRowDepth > 0 ? &m_rowLevels[static_cast<size_t>(m_nRowDepth - 1)] : nullptr;
}

// A node's size includes its descendants, so growth goes to each ancestor up to the root.
void TXPaginator::GrowNode(TXOutlineNode* node, int32_t by) {
  for (; node; node = node->GetParent()) node->SetTotalSize(node->GetTotalSize() + by);
}

// Lays out one row section: leading band, children, trailing band, each band moving m_offset.y by
// its height. When NextPageOrigin decides that a section has to move whole to the next page, the
// restart answer climbs to the depth in m_nRestartLevel, and that call runs its loop again from
// the new offset. `last` tells whether the node is its parent's last child.
TXSuccess TXPaginator::LayoutRows(TXOutlineNode* node, TXOutlineNode* columnRoot, int last) {
  if (m_nRowDepth >= static_cast<int>(m_rowLevels.size())) return TXSuccess::Failure();  // deeper than the chain
  Level& level = m_rowLevels[static_cast<size_t>(m_nRowDepth++)];
  level.node = node;
  // NextPageOrigin sends a section on only when this count is above 1, and sets it back to 1, so a
  // section that already opened the page is not moved again.
  ++level.visits;
  const int depth = m_nRowDepth;
  TXSuccess r = TXSuccess::Success();
  // True only for a restart meant for this depth, which is consumed here; one for an outer depth
  // is left to pass up.
  auto restartHere = [&](const TXSuccess& result) {
    if (IsRestart(result) && m_nRestartLevel == depth) {
      m_nRestartLevel = -1;
      return true;
    }
    return false;
  };
  for (int guard = 0;; ++guard) {
    if (guard > 2) {  // counts are reset by a restart: a second one for the node cannot come
      r = TXSuccess::Failure();
      break;
    }
    // Each attempt starts clean: header items noted by an abandoned one must not be repeated, and
    // the node's size counts from 0 at its new offset.
    level.items.clear();
    level.lastChild = 0;
    node->SetOffset(m_offset.y);
    node->SetTotalSize(0);
    r = TXSuccess::Success();
    if (TXOutlineBand* band = node->GetLeadingPart()) {
      // The zones of the band raise this extent, so it starts at 0, and the offset moves only
      // after the column walk has settled it.
      band->SetFirstValue(0);
      r = LayoutColumns(node, columnRoot, band);
      if (restartHere(r)) continue;
      if (r.Failed()) break;
      AddOffset(0, band->GetFirstValue());
    }
    bool again = false;
    TXSpanList* children = node->GetChildren();
    for (int i = 0; children && i < children->GetCount(); ++i) {
      r = LayoutRows(children->GetAt(i), columnRoot, i == children->GetCount() - 1 ? 1 : 0);
      if (restartHere(r)) {
        again = true;
        break;
      }
      if (r.Failed()) break;
    }
    if (again) continue;
    if (r.Failed()) break;
    if (TXOutlineBand* band = node->GetTrailingPart()) {
      band->SetFirstValue(0);
      r = LayoutColumns(node, columnRoot, band);
      if (restartHere(r)) continue;
      if (r.Failed()) break;
      AddOffset(0, band->GetFirstValue());
    }
    break;
  }
  // The loop is left by break alone, so the depth drops on failure too.
  --m_nRowDepth;
  // Once its last child is done the parent no longer counts as open, and RepeatHeaders leaves its
  // header out unless a deeper level is still open.
  if (m_nRowDepth > 0) m_rowLevels[static_cast<size_t>(m_nRowDepth - 1)].lastChild = last;
  // Runs after the depth has dropped, so this finished section's header is not repeated on the
  // page it opens.
  if (r.Succeeded() && level.breakAfter && level.visits > 0) r = BreakAfter();
  return r;
}

// Crosses the column outline for one row band. There is no retry loop here: a restart answer is
// handed up to LayoutRows.
TXSuccess TXPaginator::LayoutColumns(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand) {
  if (m_nColumnDepth >= static_cast<int>(m_columnLevels.size())) return TXSuccess::Failure();
  Level& level = m_columnLevels[static_cast<size_t>(m_nColumnDepth++)];
  level.node = columnNode;
  ++level.visits;
  TXSuccess r = TXSuccess::Success();
  if (TXOutlineBand* band = columnNode->GetLeadingPart()) r = LayoutZone(rowNode, columnNode, rowBand, band);
  TXSpanList* children = columnNode->GetChildren();
  for (int i = 0; r.Succeeded() && children && i < children->GetCount(); ++i)
    r = LayoutColumns(rowNode, children->GetAt(i), rowBand);
  if (r.Succeeded())
    if (TXOutlineBand* band = columnNode->GetTrailingPart()) r = LayoutZone(rowNode, columnNode, rowBand, band);
  --m_nColumnDepth;
  return r;
}

// Fills the cell of one row band and one column band. Plain items may turn pages; blocks then
// start from the limit found at entry, and `most` gathers the farthest one. If items move the
// limit from 1000 to 3000, a block is still cut at 1000 first and the zone ends at 3000 or beyond.
TXSuccess TXPaginator::LayoutZone(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand,
                                  TXOutlineBand* columnBand) {
  const int32_t columnBefore = columnBand->GetFirstValue(), rowBefore = rowBand->GetFirstValue();
  columnBand->SetSecondValue(m_offset.x);
  rowBand->SetSecondValue(m_offset.y);
  TXReportPage* zone = m_pRoot->GetOutlineHelper() ? m_pRoot->GetOutlineHelper()->FindPage(rowBand, columnBand)
                                                    : nullptr;
  if (zone) {
    // Old pieces and the copies repeated into this zone go before anything
    // is placed, so copies made during this walk stay.
    zone->DropReleasedItems();
    const POINT saved = m_limit;
    TXSuccess r = DistributeItems(zone);
    if (r.Failed()) return r;
    // The pages the plain items reached stay reached; the blocks are cut
    // from the limit the zone started with.
    POINT most = m_limit;
    m_limit = saved;
    if (TXPlacementOrder* order = BuildOrder(rowBand, columnBand)) {
      order->Reset();
      r = PlaceItems(zone, order, &most);
      if (r.Failed()) return r;
    }
    m_limit = most;
    GrowBands(rowNode, columnNode, rowBand, columnBand, columnBefore, rowBefore);
    if (TXPlacementOrder* order = BuildOrder(rowBand, columnBand))
      zone->ReorderItems(std::vector<const TXFirst*>(order->GetFormats().begin(), order->GetFormats().end()));
    return TXSuccess::Success();
  }
  GrowBands(rowNode, columnNode, rowBand, columnBand, columnBefore, rowBefore);
  return TXSuccess::Success();
}

// The nodes take only what the zone added: a row band going from 600 to 850 adds 250, and a
// neighbour that needs less adds nothing. A band still at 0 gets 450, except a closing row band,
// which keeps no height.
void TXPaginator::GrowBands(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand,
                            TXOutlineBand* columnBand, int32_t columnBefore, int32_t rowBefore) {
  if (rowBand->GetFirstValue() != 0) {
    if (const int32_t grow = rowBand->GetFirstValue() - rowBefore; grow > 0) GrowNode(rowNode, grow);
  } else if (!IsClosingBand(rowBand)) {
    rowBand->SetFirstValue(kEmptyBand);
    GrowNode(rowNode, kEmptyBand);
  }
  if (columnBand->GetFirstValue() != 0) {
    if (const int32_t grow = columnBand->GetFirstValue() - columnBefore; grow > 0) GrowNode(columnNode, grow);
  } else {
    columnBand->SetFirstValue(kEmptyBand);
    GrowNode(columnNode, kEmptyBand);
  }
}

// False when the item has no such format, has a negative size or would leave the 32-bit range;
// callers treat that as a failed layout.
bool TXPaginator::ItemRect(const TXViewItem* item, RECT* out) const {
  const auto* format = dynamic_cast<const TXSectionCapItemFmt*>(item->GetModelObject());
  if (!format || item->GetWidth() < 0 || item->GetHeight() < 0) return false;
  const int64_t left = int64_t{format->m_position.x} + m_offset.x + m_zoneOffset.x;
  const int64_t top = int64_t{format->m_position.y} + m_offset.y + m_zoneOffset.y;
  const int64_t right = left + item->GetWidth(), bottom = top + item->GetHeight();
  if (left < INT32_MIN || top < INT32_MIN || right > INT32_MAX || bottom > INT32_MAX) return false;
  *out = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  return true;
}

// Each pass places what fits in the pages reached and takes it off the list. When some items
// remain, the topmost one decides which way the page turns, and the next pass tries again with the
// wider limit.
TXSuccess TXPaginator::DistributeItems(TXReportPage* zone) {
  std::vector<TXViewItem*> items;
  for (int i = 0; i < zone->GetItemCount(); ++i) {
    TXViewItem* item = zone->GetItem(i);
    if (item->GetItemKind() == 1 && !item->IsExcludedFromPaging()) items.push_back(item);
  }
  if (items.empty()) return TXSuccess::Success();
  auto y = [](const TXViewItem* item) {
    const auto* f = dynamic_cast<const TXSectionCapItemFmt*>(item->GetModelObject());
    return f ? f->m_position.y : 0;
  };
  // Largest y first; the work goes from the end (smallest y first).
  const size_t n = items.size();
  for (size_t gap = n / 2; gap > 0; gap /= 2)
    for (size_t i = gap; i < n; ++i)
      for (size_t j = i; j >= gap && y(items[j - gap]) < y(items[j]); j -= gap) std::swap(items[j], items[j - gap]);
  for (;;) {
    const RECT page{0, 0, m_limit.x, m_limit.y};
    // Going from the back gives rising y and lets erase remove an entry without shifting those
    // still to be tried.
    for (size_t i = items.size(); i-- > 0;) {
      RECT r;
      if (!ItemRect(items[i], &r)) return TXSuccess::Failure();
      // Reaching into this page row but starting above its content (over
      // the repeated headers, or across the edge it was moved past): the
      // item goes below the headers and the rest of the zone follows.
      const int64_t pageTop = int64_t{m_limit.y} - m_pageSize.cy;
      if (IsPaged() && r.top < m_contentTop && r.bottom > pageTop && m_contentTop >= pageTop &&
          int64_t{r.bottom} - r.top <= int64_t{m_limit.y} - m_contentTop) {
        // With a limit of 2000, pages of 1000 and content from 1300, an item at 950 to 1150 moves
        // by 350 to 1300. The shift stays in m_zoneOffset, so items after it keep their distance.
        m_zoneOffset.y += static_cast<LONG>(m_contentTop - r.top);
        if (!ItemRect(items[i], &r)) return TXSuccess::Failure();
      }
      if (r.left < page.left || r.top < page.top || r.right > page.right || r.bottom > page.bottom) continue;
      SetMarginSuppressed(zone, 1);
      items[i]->SetPosition(r.top, r.left);
      SetMarginSuppressed(zone, 0);
      if (IsPaged()) {
        const auto* f = dynamic_cast<const TXSectionCapItemFmt*>(items[i]->GetModelObject());
        // Flagged items are the headers RepeatHeaders copies when a later page opens inside this
        // section.
        if (f && f->m_nPageFlag)
          if (Level* level = CurrentRowLevel()) level->items.push_back(items[i]);
      }
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (items.empty()) return TXSuccess::Success();
    RECT r;
    if (!ItemRect(items.back(), &r)) return TXSuccess::Failure();
    const POINT before = m_limit;
    if (r.right > m_limit.x) {
      TXSuccess s = NextPageOrigin(0);
      if (s.Failed()) return s;
    }
    if (r.bottom > m_limit.y) {
      TXSuccess s = NextPageOrigin(1);
      if (s.Failed()) return s;
    }
    // Nothing moved (no paging, or an item outside the grid): it can never fit.
    if (before.x == m_limit.x && before.y == m_limit.y) return TXSuccess::Failure();
  }
}

// Finds the zone format of the two bands and builds its placement order once. A build that fails
// is stored as null, so it is not tried again, and the zone's blocks are then not placed.
TXPlacementOrder* TXPaginator::BuildOrder(TXOutlineBand* rowBand, TXOutlineBand* columnBand) {
  auto* root = dynamic_cast<TXReportBlockFmt*>(m_pRoot->GetModelObject());
  TXReportZoneFmt* zone = root && root->GetZoneList() && rowBand && columnBand
                              ? root->GetZoneList()->Find(rowBand->GetBand(), columnBand->GetBand())
                              : nullptr;
  if (!zone) return nullptr;
  auto it = m_orders.find(zone);
  if (it == m_orders.end()) {
    auto order = std::make_unique<TXPlacementOrder>();
    if (!order->Build(zone)) order.reset();
    it = m_orders.emplace(zone, std::move(order)).first;
  }
  return it->second.get();
}

TXLayoutLookupCache* TXPaginator::GetBlockState(TXBlockFmt* block) {
  auto& state = m_blockStates[block];
  if (!state) state = std::make_unique<TXLayoutLookupCache>(dynamic_cast<const TXReportBlockFmt*>(block));
  return state.get();
}

void TXPaginator::AppendToOpenRowEntry(TXViewItem* piece) {
  if (Level* level = CurrentRowLevel(); level && piece) level->items.push_back(piece);
}

void TXPaginator::DropPiecesOf(TXReportPage* zone, const TXBlockFmt* block) {
  if (zone) zone->DropBlockItems(block);
}

// Each block starts again from the limit found at entry, so one that runs on to page 3 does not
// make its neighbour start there, while `most` keeps the farthest edge.
TXSuccess TXPaginator::PlaceItems(TXReportPage* zone, TXPlacementOrder* order, POINT* most) {
  const POINT saved = m_limit;
  TXSuccess r = TXSuccess::Success();
  for (int e = 0; r.Succeeded() && e < order->GetCount(); ++e) {
    TXElementView* view = nullptr;
    for (int i = 0; !view && i < zone->GetItemCount(); ++i)
      if (zone->GetItem(i)->GetItemKind() == 2 && zone->GetItem(i)->GetModelObject() == order->GetEntry(e).format)
        view = dynamic_cast<TXElementView*>(zone->GetItem(i));
    if (!view) continue;
    RECT rect;
    if (!ItemRect(view, &rect)) {
      r = TXSuccess::Failure();
      break;
    }
    // ApplyAnchors has to come before the cut because it may change the rectangle;
    // RecordPieceRects comes after it, once the pieces exist.
    order->ApplyAnchors(e, m_zoneOffset.y, &rect);
    if (rect.right > rect.left || rect.bottom > rect.top) {
      r = m_bContinuous ? PlaceUnpaged(zone, view, rect) : CutIntoPages(zone, view, rect, most);
      most->x = std::max(most->x, m_limit.x);
      most->y = std::max(most->y, m_limit.y);
      m_limit = saved;
    }
    order->RecordPieceRects(e, zone, view);
  }
  // The push below repeated headers ends with the zone; a failed zone also gives back its row
  // height.
  m_zoneOffset = POINT{0, 0};
  if (r.Failed() && zone->GetVerticalPos()) zone->GetVerticalPos()->SetFirstValue(0);
  return r;
}

// The zone owns the piece once AddItem succeeds; a failed add frees it here and leaves `count`
// alone.
TXSuccess TXPaginator::MakePiece(TXReportPage* zone, TXElementView* view, const RECT& rect, POINT offset,
                                 int* count) {
  TXSubView* piece = nullptr;
  TXSuccess r = view->CreatePiece(&piece, 0);
  if (r.Failed() || !piece) return TXSuccess::Failure();
  piece->SetPosition(rect.top, rect.left);
  piece->SetHeight(rect.bottom - rect.top);
  piece->SetWidth(rect.right - rect.left);
  piece->SetOffset(offset);
  SetMarginSuppressed(zone, 1);
  r = zone->AddItem(piece);
  SetMarginSuppressed(zone, 0);
  if (r.Failed()) {
    delete piece;
    return r;
  }
  if (count) ++*count;
  return TXSuccess::Success();
}

TXSuccess TXPaginator::PlaceUnpaged(TXReportPage* zone, TXElementView* view, const RECT& rect) {
  return MakePiece(zone, view, rect, POINT{0, 0}, nullptr);
}

// Finds the first page the block touches and has it cut there, by TXBlockPaginator for a paged
// block layout and by CutPieces for the rest. `rect` is a copy, so the new-page moves stay local.
TXSuccess TXPaginator::CutIntoPages(TXReportPage* zone, TXElementView* view, RECT rect, POINT* most) {
  const TXBlockFmt* block = view->GetBlockFormat();
  const int64_t W = m_pageSize.cx, H = m_pageSize.cy;
  if (IsPaged() && txpage::NewPageDown(block)) {
    const LONG height = rect.bottom - rect.top;
    // One unit past the next page edge, keeping the height: with H 1000 a top of 1200 becomes 2 *
    // 1000 + 1 = 2001.
    rect.top = static_cast<LONG>((rect.top / H + 1) * H + 1);
    rect.bottom = rect.top + height;
  }
  if (IsPaged() && txpage::NewPageAcross(block)) {
    const LONG width = rect.right - rect.left;
    rect.left = static_cast<LONG>((rect.left / W + 1) * W + 1);
    rect.right = rect.left + width;
  }
  for (;;) {
    const RECT page{0, 0, m_limit.x, m_limit.y};
    if (!TXIsEmpty(TXIntersect(rect, page))) break;
    const POINT before = m_limit;
    if (rect.top >= m_limit.y) {
      TXSuccess r = NextPageOrigin(1);
      if (r.Failed()) return r;
    }
    if (rect.left >= m_limit.x) {
      TXSuccess r = NextPageOrigin(0);
      if (r.Failed()) return r;
    }
    if (before.x == m_limit.x && before.y == m_limit.y) break;  // an empty rectangle, or no paging
  }
  auto* layout = dynamic_cast<TXBlockLayout*>(view);
  if (layout && IsPaged()) {
    // A layout made only for this cut is thrown away afterwards, on success or failure; one that
    // existed before is left in place.
    const bool laidOutHere = !layout->IsLaidOut();
    if (laidOutHere) {
      TXSuccess built = layout->LayoutContent(m_pWindow);
      if (built.Failed()) return built;
    }
    // The corner stays, but the far sides stretch to the end of its page: a corner at x 200, y
    // 1300 on 1000 by 1000 pages gives right 1000 and bottom 2000.
    RECT first = TXIntersect(rect, RECT{0, 0, m_limit.x, m_limit.y});
    first.right = static_cast<LONG>((first.left / W + 1) * W);
    first.bottom = static_cast<LONG>((first.top / H + 1) * H);
    TXBlockPaginator cut;
    (void)cut.Init(this, layout, zone, GetBlockState(view->GetBlockFormat()));  // always succeeds
    TXSuccess r = cut.Run(first);
    if (r.Succeeded()) {
      most->x = std::max(most->x, m_limit.x);
      most->y = std::max(most->y, m_limit.y);
      m_limit = POINT{first.right, first.bottom};
    }
    if (laidOutHere) {
      (void)layout->InvalidateLayout();
      layout->SetLaidOut(false);
    }
    return r;
  }
  TXSuccess r = CutPieces(zone, view, rect);
  if (r.Succeeded()) {
    most->x = std::max(most->x, m_limit.x);
    most->y = std::max(most->y, m_limit.y);
  }
  return r;
}

// Cuts a block by plain arithmetic, one row of pieces after another. Edges are inclusive, so the
// next piece begins one unit on: from x 200, 1500 wide with W 1000, the first piece is 200 to
// 1000, the offset grows by 801, 699 remain, and the second is 1001 to 1700. A block marked not to
// break loses its pieces when it meets a page edge and starts over on the next page.
TXSuccess TXPaginator::CutPieces(TXReportPage* zone, TXElementView* view, const RECT& rect) {
  const TXBlockFmt* block = view->GetBlockFormat();
  const int64_t W = m_pageSize.cx, H = m_pageSize.cy;
  int mayAcross = IsPaged() ? !txpage::NoBreakAcross(block) : 1;
  int mayDown = IsPaged() ? !txpage::NoBreakDown(block) : 1;
  const RECT first = TXIntersect(rect, RECT{0, 0, m_limit.x, m_limit.y});
  int64_t pieceTop = int64_t{m_zoneOffset.y} + first.top;
  int64_t x0 = first.left;
  int count = 0;
  // Each of the two no-break marks can cause one fresh start, so three passes are enough.
  for (int restarts = 0; restarts < 4; ++restarts) {
    int64_t h = int64_t{rect.bottom} - rect.top;
    int64_t pieceBottom = std::min(pieceTop + h, (FloorDiv(pieceTop, H) + 1) * H);
    POINT offset{0, 0};
    count = 0;
    bool restart = false;
    while (h >= 0 && !restart) {
      int64_t pieceLeft = x0;
      offset.x = 0;
      int64_t d = int64_t{rect.right} - rect.left;
      while (d >= 0) {
        const int64_t w = (FloorDiv(pieceLeft, W) + 1) * W - pieceLeft;
        const int64_t pieceRight = pieceLeft + std::min(w, d);
        if (pieceRight > INT32_MAX || pieceBottom > INT32_MAX) return TXSuccess::Failure();
        TXSuccess r = MakePiece(zone, view,
                                RECT{static_cast<LONG>(pieceLeft), static_cast<LONG>(pieceTop),
                                     static_cast<LONG>(pieceRight), static_cast<LONG>(pieceBottom)},
                                offset, &count);
        if (r.Failed()) return r;
        offset.x += static_cast<LONG>(pieceRight - pieceLeft + 1);
        d -= pieceRight - pieceLeft + 1;
        if (d < 0) break;
        if (d > 0) {
          if (mayAcross) {
            r = NextPageOrigin(0);
            if (r.Failed()) return r;
          } else {
            // The whole block moves one page across: its pieces go and x0 becomes the next page's
            // start. Breaking is allowed from now on, because a block wider than a page has to be
            // cut somewhere.
            DropPiecesOf(zone, block);
            if (!AdvancePage(0)) return TXSuccess::Failure();
            mayAcross = 1;
            x0 = pieceRight + 1;
            restart = true;
            break;
          }
        }
        pieceLeft = pieceRight + 1;
      }
      if (restart) break;
      const int64_t pieceHeight = pieceBottom - pieceTop;
      offset.y += static_cast<LONG>(pieceHeight + 1);
      h -= pieceHeight + 1;
      if (h < 0) break;
      const int64_t pageTop = (FloorDiv(pieceTop, H) + 1) * H;  // the page row the block runs into
      if (h > 0) {
        // A free block turns the page through NextPageOrigin, which can order a whole section to
        // restart; a block kept together turns it directly, so only the block itself moves.
        if (mayDown) {
          TXSuccess r = NextPageOrigin(1);
          if (r.Failed()) return r;
        } else {
          DropPiecesOf(zone, block);
          if (!AdvancePage(1)) return TXSuccess::Failure();
          (void)RepeatHeaders(1);
        }
      }
      // Continuation pieces start below the headers repeated there.
      pieceTop = pageTop + m_zoneOffset.y;
      pieceBottom = std::min(pieceTop + h, pageTop + H);
      if (!mayDown) {
        // Allowed from here on, so a block taller than a page is cut on the next pass instead of
        // moving on again.
        mayDown = 1;
        restart = true;  // the whole block again from the new page's top
      }
    }
    if (!restart) break;
  }
  // A flagged block that fits in one piece counts as a header to repeat; its newest piece is
  // sought from the end of the zone.
  if (count == 1 && block && block->m_nPageFlag)
    if (Level* level = CurrentRowLevel())
      for (int i = zone->GetItemCount(); i-- > 0;)
        if (zone->GetItem(i)->GetItemKind() == 3 && zone->GetItem(i)->GetModelObject() == block) {
          level->items.push_back(zone->GetItem(i));
          break;
        }
  return TXSuccess::Success();
}

// Turns the page along an axis and, for rows, looks for the outermost open section that may not be
// split and has a count above 1. That one restarts: the rest of the old page is skipped, headers
// of the levels outside it are repeated, and the answer unwinds the walk. In continuous mode it
// succeeds without moving m_limit, which callers detect by comparing.
TXSuccess TXPaginator::NextPageOrigin(int axis) {
  if (m_bContinuous) return TXSuccess::Success();
  const POINT saved = m_limit;
  if (!AdvancePage(axis)) return TXSuccess::Failure();
  std::vector<Level>& levels = axis == 1 ? m_rowLevels : m_columnLevels;
  const int depth = axis == 1 ? m_nRowDepth : m_nColumnDepth;
  int restartIndex = INT_MAX;
  for (int k = 0; k < depth; ++k) {
    Level& level = levels[static_cast<size_t>(k)];
    if (level.visits <= 1) continue;
    // Only the row walk lays a section out again.
    if (axis == 1 && !level.mayBreak && restartIndex == INT_MAX) {
      restartIndex = k;
      m_nRestartLevel = k + 1;
      SkipRestOfPage(saved, axis, k);
    }
    // A section sent on keeps this count of 1 when it is laid out again, so its next page turn
    // cuts it instead of moving it once more.
    level.visits = 1;
  }
  TXSuccess r = RepeatHeaders(axis, restartIndex);
  if (restartIndex != INT_MAX) return Restart();
  return r;
}

// For rows, moves the offset to the end of the old page: with that end at 1000 and the offset at
// 700 the gap is 300. An offset already past it goes to the end of the new page.
void TXPaginator::SkipRestOfPage(POINT saved, int axis, int /*restartLevel*/) {
  int64_t gap;
  if (axis == 1) {
    gap = int64_t{saved.y} - m_offset.y;
    if (gap < 0) gap = int64_t{m_limit.y} - m_offset.y;
  } else {
    gap = int64_t{saved.x} - m_offset.x;
  }
  if (gap <= 0) return;
  if (axis == 1)
    AddOffset(0, static_cast<int32_t>(gap));
  else
    AddOffset(static_cast<int32_t>(gap), 0);
  const std::vector<Level>& levels = axis == 1 ? m_rowLevels : m_columnLevels;
  const int depth = axis == 1 ? m_nRowDepth : m_nColumnDepth;
  if (depth <= 0) return;
  const int k = depth >= 2 ? depth - 2 : 0;
  GrowNode(levels[static_cast<size_t>(k)].node, static_cast<int32_t>(gap));
}

TXSuccess TXPaginator::BreakAfter() {
  if (!IsPaged()) return TXSuccess::Success();
  const POINT saved = m_limit;
  // The limit has to advance before the skip: AddOffset then finds the offset inside the new limit
  // and does not turn a second page.
  if (!AdvancePage(1)) return TXSuccess::Failure();
  SkipRestOfPage(saved, 1, -1);
  (void)RepeatHeaders(1);
  return TXSuccess::Success();
}

// Copies the headers of the open row sections to the top of the page row just reached and sets
// m_zoneOffset and m_contentTop below them. Headers stack by level, each level taking its lowest
// item edge: 300 and 200 plus the gap of 150 put the content 650 below the page top.
TXSuccess TXPaginator::RepeatHeaders(int axis, int skipFromLevel) {
  if (axis != 1) return TXSuccess::Success();
  m_zoneOffset = POINT{0, 0};
  const int64_t top = int64_t{m_limit.y} - m_pageSize.cy;
  int32_t height = 0;
  // A page row gets its headers once; a later call for the same top only restores the offsets, so
  // no header is copied twice.
  if (auto it = m_repeatHeights.find(top); it != m_repeatHeights.end()) {
    height = it->second;
  } else {
    int open = -1;
    // Finds the deepest level whose last child is not done yet; without one `open` stays -1 and
    // nothing is repeated.
    for (int k = m_nRowDepth; k-- > 0;)
      if (!m_rowLevels[static_cast<size_t>(k)].lastChild) {
        open = k;
        break;
      }
    // A section that moves whole to the new page brings its own header.
    open = std::min(open, skipFromLevel - 1);
    int64_t y = 0;
    for (int k = 0; k <= open; ++k) {
      int64_t most = 0;
      const std::vector<TXViewItem*>& items = m_rowLevels[static_cast<size_t>(k)].items;
      for (size_t i = items.size(); i-- > 0;) {
        TXViewItem* item = items[i];
        if (item->GetY() >= top) continue;
        const auto* format = dynamic_cast<const TXSectionCapItemFmt*>(item->GetModelObject());
        TXReportPage* zone = item->GetOwnerPage();
        if (!format || !zone) continue;
        TXViewItem* copy = nullptr;
        if (item->GetItemKind() == 3) {
          // A piece is repeated by a new piece on the same element view with the same offset and
          // size; when the bind fails the item is left out.
          auto* source = static_cast<TXSubView*>(item);
          auto* piece = new TXRepeatedPiece();
          if (source->GetElementView() && piece->Bind(source->GetElementView()).Succeeded()) {
            piece->SetOffset(source->GetOffset());
            piece->SetWidth(source->GetWidth());
            piece->SetHeight(source->GetHeight());
            copy = piece;
          } else {
            delete piece;
          }
        } else {
          copy = TXCopyPlainItem(item);
        }
        if (!copy) continue;
        most = std::max<int64_t>(most, int64_t{format->m_position.y} + copy->GetHeight());
        // The copy belongs to the page it repeats on, not to the zone's bands.
        BandKeeper keep(zone);
        if (zone->AddItem(copy).Failed()) {
          delete copy;
          continue;
        }
        copy->SetPosition(static_cast<int32_t>(top + format->m_position.y + y), format->m_position.x);
      }
      y += most;
    }
    // The gap is added only when something was repeated, so a page without headers starts at its
    // top.
    height = static_cast<int32_t>(y > 0 ? y + kHeaderGap : 0);
    m_repeatHeights[top] = height;
  }
  m_zoneOffset = POINT{0, height};
  m_contentTop = top + height;
  return TXSuccess::Success();
}
