/*
 * Creates the views of report blocks and sizes them. A controller build opens a cursor on the
 * calculated data, makes the top view and measures it: row sections are walked recursively, their
 * bands are crossed with the column tree, and each crossing fills a zone with cell views and
 * nested block views. Nested blocks are measured with the same cursor, which is then put back in
 * the containing block. Sizes gather in the row and column outlines, whose totals become the size
 * of a free-form view. The structure display runs the same walk without data, taking each section
 * as one group.
 */
#include "layoutcore/render/measure.h"

#include <algorithm>
#include <map>
#include <memory>

#include "calcweave/computed_block.h"
#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_axis_cursor.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/layout_items.h"
#include "layoutcore/render/page_cap_layout.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

namespace {

constexpr int32_t kPlaceholder = 450;
// No walk of a computed axis is longer than the calculator's row limit.
constexpr int64_t kMaxGroups = 100000000;

// A rectangle to fit a zone cell's bands to.
class TXFitBox : public TXViewItem {
 public:
  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
};

// Element 1 of the position is used for a row section and element 0 for a column section; no
// section means no offset.
int32_t LeadingOffset(const TXSectionFmt* s) { return s ? s->m_position[s->IsRowAxis() ? 1 : 0] : 0; }
bool ShowsBlocksWhenCollapsed(const TXSectionFmt* s) { return s && s->m_nValue1 != 0; }

int CaptionCount(const TXSectionFmt* s) { return (s->GetHeaderBand() ? 1 : 0) + (s->GetFooterBand() ? 1 : 0); }

// The second value holds where the band starts and the last value the cursor index it was made at,
// or -1 without a cursor. MeasureZone later reads that index to place nested blocks in the data.
// The band's size, its first value, is set there too.
TXPagePos* NewBand(TXFirst* owner, TXSectionCapFmt* caption, int32_t start, int32_t index) {
  auto* band = new TXPagePos(owner);
  (void)band->SetBand(caption);
  band->SetSecondValue(start);
  band->m_nLastValue = index;
  return band;
}

}  // namespace

TXSuccess TXCreateBlockView(TXBlockFmt* format, TXElementView* parent, TXElementView** out) {
  *out = nullptr;
  if (!format) return TXSuccess::Failure();
  // The block's own layout (slot 104) where it makes one.
  std::unique_ptr<TXElementView> made;
  if (format->CreateLayout(made, parent).Succeeded() && made) {
    *out = made.release();
    return TXSuccess::Success();
  }
  std::unique_ptr<TXItemView> view;
  // Starts as failure, so a format that no branch accepts, such as a chart without a layout of its
  // own, fails with a null result.
  TXSuccess r = TXSuccess::Failure();
  // The order of the tests matters: the last branch takes any report block except a chart, so
  // tables and crosstabs have to be recognised before it.
  if (dynamic_cast<TXPageCapFmt*>(format)) {
    auto caption = std::make_unique<TXPageCapLayout>();
    r = caption->BuildOutlines(format, parent);
    view = std::move(caption);
  } else if (format->GetBlockKind() == TXBlockFmt::kTable) {
    auto table = std::make_unique<TXWOBTableLayout>();
    r = table->Init(format, parent);
    view = std::move(table);
  } else if (format->IsCrosstabLike() || format->GetBlockKind() == TXBlockFmt::kCrosstab ||
             format->GetBlockKind() == TXBlockFmt::kCrosstabAlt) {
    auto crosstab = std::make_unique<TXWOBMatrixLayout>();
    r = crosstab->Init(format, parent);
    view = std::move(crosstab);
  } else if (dynamic_cast<TXReportBlockFmt*>(format) && format->GetBlockKind() != TXBlockFmt::kChart) {
    auto freeForm = std::make_unique<TXFFTableLayout>();
    r = freeForm->Init(format, parent);
    view = std::move(freeForm);
  }
  // A view that failed to initialise is still held by the unique pointer and is freed on return.
  if (r.Failed()) return r;
  *out = view.release();
  return TXSuccess::Success();
}

TXMeasure::TXMeasure(TXItemView* view, TXBlockAxisCursor* cursor, bool dataMode)
    : m_pView(view), m_pCursor(cursor), m_bData(dataMode) {}

void TXMeasure::Progress(double share) const {
  if (share == 0) return;
  if (TXReportController* c = m_pView->GetRootOwner()) c->AdvanceProgress(share);
}

// Fails unless the view's model is a report block with both section heads and the view has both
// outlines. The column outline gives the width and the row outline the height.
TXSuccess TXMeasure::Measure(double share, SIZE* totals) {
  auto* block = dynamic_cast<TXReportBlockFmt*>(m_pView->GetModelObject());
  TXOutlineNode* rows = m_pView->GetRowOutline();
  TXOutlineNode* columns = m_pView->GetColumnOutline();
  if (!block || !rows || !columns || !block->GetRowHead() || !block->GetColumnHead()) return TXSuccess::Failure();
  POINT p{0, 0};
  TXSuccess r = MeasureRows(block->GetRowHead(), block->GetColumnHead(), rows, columns, p, share);
  if (r.Failed()) return r;
  // Offsets wait until the walk is over, because each zone sets the sizes of the two bands it lies
  // in.
  rows->ComputeOffsets();
  columns->ComputeOffsets();
  *totals = SIZE{columns->GetTotalSize(), rows->GetTotalSize()};
  return TXSuccess::Success();
}

// Lays one row section downwards: header band, then the groups of the next section, then footer
// band. `point` comes back with y moved past all of it, which is where the caller puts its next
// group.
TXSuccess TXMeasure::MeasureRows(TXSectionFmt* section, TXSectionFmt* columnHead, TXOutlineNode* node,
                                 TXOutlineNode* columnRoot, POINT& point, double share) {
  TXComputedBlock cells;
  bool haveCells = false, collapsed = false;
  if (m_bData && m_pCursor && m_pView->InitComputedBlock(cells).Succeeded()) {
    haveCells = true;
    int32_t row = 0, column = 0;
    m_pCursor->GetExtent(&row, &column);
    // The block has to stand at the cursor's current row and column before IsCollapsed is asked,
    // since the answer is for that instance.
    TXSectionFmt::PlaceAtInstance(cells, TXAxisPosition(m_pCursor->GetCurrent(0), m_pCursor->GetCurrent(1)));
    collapsed = section->IsCollapsed(cells, row);
  }
  const int k = CaptionCount(section);
  double sub = 0;
  if (share != 0 && k > 0) {
    // With a header and a footer a share of 1 gives 0.5 to each. A section without bands reports
    // its share itself and leaves `sub` at 0, so nothing below it reports again.
    sub = share / k;
  } else if (m_bData && share != 0) {
    Progress(share);
  }
  TXFirst* owner = m_pView->GetModelObject();
  const int32_t row = m_pCursor ? m_pCursor->GetCurrent(0) : -1;
  if (TXSectionCapFmt* caption = section->GetHeaderBand()) {
    // Bands and child nodes left by an earlier measurement are reused; new ones are made just
    // where the outline has none.
    TXPagePos* band = node->GetLeadingPart();
    if (!band) {
      band = NewBand(owner, caption, point.y, row);
      (void)node->SetLeadingPart(band);
    }
    // A copy, since the column walk moves x and the footer and groups must start again at the
    // original x.
    POINT p = point;
    TXSuccess r = MeasureColumns(caption, columnHead, band, columnRoot, p, sub);
    if (r.Failed()) return r;
    point.y += band->GetFirstValue();
  }
  // In data mode a section with no previous one goes down only when the block has rows; a deeper
  // section was reached through an existing group and need not ask. Data mode without a cursor has
  // no computed block, so no row groups are measured then.
  const bool groups = !m_bData || (haveCells && (section->GetPrevious() || cells.GetCount(0) > 0));
  TXSectionFmt* next = section->GetNext();
  if (groups && next && !collapsed) {
    // The groups run on p2, which includes the next section's own offset; y is copied back after
    // each group so the footer starts below the last one.
    POINT p2 = point;
    p2.y += LeadingOffset(next);
    TXSpanList* children = node->GetChildren();
    bool failed = false;
    for (int64_t i = 0; i < kMaxGroups; ++i) {
      TXOutlineNode* child = children->GetAt(static_cast<int>(i));
      if (!child) {
        auto made = std::make_unique<TXOutlineNode>();
        // Outline nodes take 1 for the row axis, whereas the cursor takes 0 for it.
        if (made->Init(1, next, m_pView, node).Failed() || children->Append(made.get()).Failed())
          return TXSuccess::Failure();
        // Released only after Append succeeded, as the list holds the node from then on; before
        // that a failure frees it.
        child = made.release();
      }
      const bool walk = m_bData && m_pCursor;
      if (walk) {
        // Each row group walks the columns from their start, so the column index is cleared before
        // it. IncCounter takes the cursor one row level down for the recursion.
        m_pCursor->ClearIndex(1);
        m_pCursor->IncCounter(0);
      }
      // Every group is measured; any failed one fails the measurement.
      if (MeasureRows(next, columnHead, child, columnRoot, p2, sub).Failed()) failed = true;
      // Undone even when the group failed, or the end test below would be made at the wrong level.
      if (walk) m_pCursor->DecCounter(0);
      point.y = p2.y;
      // Tested before moving on, so the cursor is not advanced beyond the last group. Without data
      // a single pass stands for all groups.
      if (!walk || m_pCursor->IsAtGroupEnd(0)) break;
      m_pCursor->Next(0);
      m_pCursor->ClearIndex(1);
    }
    if (failed) return TXSuccess::Failure();
  }
  // The groups of a collapsed section were not walked, so the cursor is moved over their rows
  // here; otherwise the caller would go on inside this group.
  if (collapsed && m_pCursor && !m_pCursor->IsAtEnd()) m_pCursor->SkipToGroupEnd(0);
  // The column walks above left the column index at their end, and the footer needs it at the
  // start again.
  if (m_bData && m_pCursor) m_pCursor->ClearIndex(1);
  if (TXSectionCapFmt* caption = section->GetFooterBand()) {
    TXPagePos* band = node->GetTrailingPart();
    if (!band) {
      band = NewBand(owner, caption, point.y, m_pCursor ? m_pCursor->GetCurrent(0) : -1);
      (void)node->SetTrailingPart(band);
    }
    POINT p = point;
    TXSuccess r = MeasureColumns(caption, columnHead, band, columnRoot, p, sub);
    if (r.Failed()) return r;
    point.y += band->GetFirstValue();
  }
  return TXSuccess::Success();
}

// Carries one row band across the column sections, measuring a zone at each column band. The
// column outline is shared by the row bands, so the first pass creates its nodes and bands and
// later passes find and reuse them in the same order.
TXSuccess TXMeasure::MeasureColumns(TXSectionCapFmt* rowCaption, TXSectionFmt* section, TXPagePos* rowBand,
                                    TXOutlineNode* node, POINT& point, double share) {
  bool collapsed = false;
  TXComputedBlock cells;
  if (m_bData && m_pCursor && m_pView->InitComputedBlock(cells).Succeeded()) {
    int32_t row = 0, column = 0;
    m_pCursor->GetExtent(&row, &column);
    TXSectionFmt::PlaceAtInstance(cells, TXAxisPosition(m_pCursor->GetCurrent(0), m_pCursor->GetCurrent(1)));
    // The column extent of the cursor is used here, where MeasureRows passes the row extent.
    collapsed = section->IsCollapsed(cells, column);
  }
  const int k = CaptionCount(section);
  double sub = 0;
  if (share != 0 && k > 0) {
    sub = share / k;
  } else if (m_bData && share != 0) {
    Progress(share);
  }
  TXFirst* owner = m_pView->GetModelObject();
  // Uses `sub` and `point` by reference. The zone gets a copy of the point, and x then moves on by
  // the column band's width, which the zone has just set.
  auto zoneAt = [&](TXSectionCapFmt* caption, TXPagePos* band) {
    POINT p = point;
    TXSuccess r = MeasureZone(rowCaption, caption, rowBand, band, p, sub);
    point.x += band->GetFirstValue();
    return r;
  };
  if (TXSectionCapFmt* caption = section->GetHeaderBand()) {
    TXPagePos* band = node->GetLeadingPart();
    if (!band) {
      band = NewBand(owner, caption, point.x, m_pCursor ? m_pCursor->GetCurrent(1) : -1);
      (void)node->SetLeadingPart(band);
    }
    TXSuccess r = zoneAt(caption, band);
    if (r.Failed()) return r;
  }
  TXSectionFmt* next = section->GetNext();
  // Unlike the row walk this has no test for existing data, so at least one child is measured
  // whenever there is a next section that is not collapsed.
  if (next && !collapsed) {
    POINT p2 = point;
    p2.x += LeadingOffset(next);
    TXSpanList* children = node->GetChildren();
    bool failed = false;
    // The walk over column groups mirrors the one over rows: level down, measure, level up, and
    // test for the end before advancing. A failure is remembered while the remaining groups are
    // still measured.
    for (int64_t i = 0; i < kMaxGroups; ++i) {
      TXOutlineNode* child = children->GetAt(static_cast<int>(i));
      if (!child) {
        auto made = std::make_unique<TXOutlineNode>();
        if (made->Init(0, next, m_pView, node).Failed() || children->Append(made.get()).Failed())
          return TXSuccess::Failure();
        child = made.release();
      }
      const bool walk = m_bData && m_pCursor;
      if (walk) m_pCursor->IncCounter(1);
      if (MeasureColumns(rowCaption, next, rowBand, child, p2, sub).Failed()) failed = true;
      if (walk) m_pCursor->DecCounter(1);
      point.x = p2.x;
      if (!walk || m_pCursor->IsAtGroupEnd(1)) break;
      m_pCursor->Next(1);
    }
    if (failed) return TXSuccess::Failure();
  }
  if (TXSectionCapFmt* caption = section->GetFooterBand()) {
    TXPagePos* band = node->GetTrailingPart();
    if (!band) {
      band = NewBand(owner, caption, point.x, m_pCursor ? m_pCursor->GetCurrent(1) : -1);
      (void)node->SetTrailingPart(band);
    }
    TXSuccess r = zoneAt(caption, band);
    if (r.Failed()) return r;
  }
  return TXSuccess::Success();
}

// Fills the zone where a row band and a column band cross. Items are visited line by line, turned
// into views and handed to the zone, which owns them afterwards.
TXSuccess TXMeasure::MeasureZone(TXSectionCapFmt* rowCaption, TXSectionCapFmt* columnCaption, TXPagePos* rowBand,
                                 TXPagePos* columnBand, POINT point, double share) {
  if (m_bData) Progress(share);
  auto* block = dynamic_cast<TXReportBlockFmt*>(m_pView->GetModelObject());
  TXReportZoneFmt* zoneFmt = block && block->GetZoneList() ? block->GetZoneList()->Find(rowCaption, columnCaption)
                                                           : nullptr;
  // A crossing without a zone is not an error; its bands keep the sizes they have.
  if (!zoneFmt) return TXSuccess::Success();
  point.x += columnCaption->GetFirstSpacing();
  point.y += rowCaption->GetFirstSpacing();
  TXReportPageMap* table = m_pView->GetOutlineHelper();
  if (!table || table->AddPage(rowBand, columnBand).Failed()) return TXSuccess::Failure();
  TXReportPage* zone = table->FindPage(rowBand, columnBand);
  if (!zone) return TXSuccess::Failure();
  // Stored on the zone because the text of growing cells is asked for at this position further
  // down.
  if (m_bData && m_pCursor) zone->SetAxisPosition(TXAxisPosition(m_pCursor->GetCurrent(0), m_pCursor->GetCurrent(1)));
  // Both bands take the caption's own size before the check for an active alternative, so a zone
  // without one still takes up that room.
  rowBand->SetFirstValue(rowCaption->GetLineSize(0));
  columnBand->SetFirstValue(columnCaption->GetLineSize(0));
  TXReportZoneAltFmt* alt = zoneFmt->GetActiveAlternative();
  if (!alt) return TXSuccess::Success();
  TXReportController* controller = m_pView->GetRootOwner();
  const bool structure = controller && controller->GetDisplayMode() == 2;
  TXComputedBlock zoneCells;
  const bool haveCells = m_bData && zone->InitComputedBlock(zoneCells).Succeeded();
  // Maps each item to its placed view so that later items can be anchored to it. An anchor not yet
  // visited in this order is not found, and the item then uses its own position.
  std::map<const TXSectionCapItemFmt*, const TXViewItem*> made;
  bool anyCells = false;
  for (int line = 0; line < alt->GetLineCount(); ++line) {
    for (int position = 0; position < alt->GetCellCount(line); ++position) {
      TXSectionCapItemFmt* item = alt->GetCell(position, line);
      if (!item) continue;
      anyCells = true;
      // Computed in 64 bits so that an overflowing sum is caught by the range check below instead
      // of wrapping.
      int64_t x = item->m_position.x, y = item->m_position.y;
      bool anchoredX = false, anchoredY = false;
      if (auto it = made.find(item->m_pVerticalRef); item->m_pVerticalRef && it != made.end()) {
        // Below an anchor at y 100 with height 250, an offset of 50 gives 400.
        y = int64_t{it->second->GetY()} + it->second->GetHeight() + item->m_nVerticalOffset;
        anchoredY = true;
      }
      if (auto it = made.find(item->m_pHorizontalRef); item->m_pHorizontalRef && it != made.end()) {
        x = int64_t{it->second->GetX()} + it->second->GetWidth() + item->m_nHorizontalOffset;
        anchoredX = true;
      }
      // The anchor's view already stands in the zone's coordinates, so the zone origin is added
      // just for an axis that is not anchored.
      if (!anchoredX) x += point.x;
      if (!anchoredY) y += point.y;
      if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return TXSuccess::Failure();
      std::unique_ptr<TXViewItem> view;
      if (item->m_nKind == TXSectionCapItemFmt::kBlockItem) {
        auto* nested = dynamic_cast<TXBlockFmt*>(item);
        if (!nested) continue;
        TXSectionFmt* rowSection = rowCaption->GetSection();
        // In a collapsed row section nested blocks are left out unless the section's value asks
        // for them; cells are still made.
        if (haveCells && rowSection && rowSection->IsCollapsed(zoneCells, 0) && !ShowsBlocksWhenCollapsed(rowSection))
          continue;
        TXElementView* element = nullptr;
        TXSuccess r = TXCreateBlockView(nested, m_pView, &element);
        if (r.Failed()) return r;
        // Taken over at once, so each failing return below frees the nested view.
        view.reset(element);
        element->SetPosition(static_cast<int32_t>(y), static_cast<int32_t>(x));
        SIZE size{0, 0};
        if (!m_bData || !m_pCursor) {
          r = element->MeasureContent(SIZE{0, 0}, &size, nullptr, 0);
        } else {
          // The cursor is about to enter the nested block's data, so its place in this block is
          // remembered for the way back.
          const TXAxisPosition container(m_pCursor->GetCurrent(0), m_pCursor->GetCurrent(1));
          // The position comes from the indices stored in the bands, not from the cursor's current
          // state.
          const TXAxisPosition at(rowBand->m_nLastValue, columnBand->m_nLastValue);
          r = m_pCursor->Enter(nested->GetCalcStruct(), &at);
          if (r.Succeeded()) {
            element->SetAxisPosition(at);
            // Measuring moves the cursor through the nested data, which is why it enters the same
            // instance a second time before the line tables are built.
            r = element->MeasureContent(SIZE{0, 0}, &size, m_pCursor, 0);
            // A table or crosstab builds its line tables from the same walk
            // now, while the cursor stands in its data.
            if (auto* grid = dynamic_cast<TXBlockLayout*>(element); grid && r.Succeeded() &&
                m_pCursor->Enter(nested->GetCalcStruct(), &at).Succeeded())
              r = grid->BuildTables(m_pCursor);
          } else {
            // When the nested data cannot be entered, the block is still measured, but without a
            // cursor.
            r = element->MeasureContent(SIZE{0, 0}, &size, nullptr, 0);
          }
          // Done before the result is checked, so the surrounding row and column walks find the
          // cursor in their own block again even after a failure.
          if (block->GetCalcStruct()) (void)m_pCursor->Enter(block->GetCalcStruct(), &container);
        }
        if (r.Failed()) return r;
        element->SetHeight(size.cy);
        element->SetWidth(size.cx);
      } else if (item->m_nKind == TXSectionCapItemFmt::kCellItem) {
        view.reset(TXMakeCellView(item));
        if (!view) return TXSuccess::Failure();
        view->SetPosition(static_cast<int32_t>(y), static_cast<int32_t>(x));
        view->SetWidth(item->GetWidth());
        int32_t height = item->GetHeight();
        auto* cell = dynamic_cast<TXCellFmt*>(item);
        const TXCellStyle* style = cell ? cell->GetCellStyle() : nullptr;
        // Only the height can grow, and only when the controller has a window; otherwise the
        // format's height stands.
        if (style && style->IsGrowWithText() && controller && controller->GetParentWindow()) {
          TXString text;
          bool measured = false;
          const TXAxisPosition* at = zone->GetAxisPosition();
          // Row and column 0 are used when the zone has no stored position.
          const int32_t r0 = at ? at->Get(0) : 0, c0 = at ? at->Get(1) : 0;
          // The structure display measures the formula text, the data display the computed text.
          // With neither, the height is left alone.
          if (structure) {
            cell->GetFormulaText(text, r0, c0);
            measured = true;
          } else if (haveCells) {
            TXColor colour;
            int colourFlag = 0, textual = 0;
            cell->GetDisplayText(&zoneCells, text, colour, colourFlag, r0, c0, TXAlerterItemInfo(), textual, nullptr);
            measured = true;
          }
          if (measured) {
            CGUIView* window = controller->GetParentWindow();
            window->SuspendRedraw();
            // An item 1600 wide leaves 1520 for the text, or 15 characters at 10 points. Two lines
            // make 400, and with the 40 added the cell becomes 440 high if its format is lower.
            const int32_t textHeight = TXMeasureWrappedText(text, style, item->GetWidth() - 80);
            window->ResumeRedraw();
            height = std::max(height, textHeight + 40);
          }
        }
        view->SetHeight(height);
      } else {
        continue;
      }
      // The plain pointer outlives the unique pointer, which gives the view up once the zone has
      // accepted it; if adding fails, the view is freed.
      const TXViewItem* placed = view.get();
      if (zone->AddItem(view.get()).Failed()) return TXSuccess::Failure();
      (void)view.release();
      made[item] = placed;
    }
    if (!anyCells) {
      // The box lives on the stack, so it is placed to fit the bands and not added as an item.
      // Items that were skipped above still count as cells, so a zone holding just those gets no
      // placeholder.
      TXFitBox box;
      box.SetWidth(kPlaceholder);
      box.SetHeight(kPlaceholder);
      box.SetPosition(point.y, point.x);
      (void)zone->PlaceItem(&box);
    }
  }
  return TXSuccess::Success();
}

// ---- The free-form view's measurement.

TXSuccess TXFFTableLayoutBase::MeasureContent(SIZE maxSize, SIZE* out, void* cursor, int share) {
  // In the structure display the cursor and the maximum size are ignored, and the size is written
  // out even when the reset fails.
  TXReportController* controller = GetRootOwner();
  if (controller && controller->GetDisplayMode() == 2) {
    TXSuccess r = ResetSize();
    if (out) *out = SIZE{GetWidth(), GetHeight()};
    return r;
  }
  // A fixed size is returned without a walk, so the cursor does not move and no zones are filled.
  if (ContentSizeFixed()) {
    if (out) *out = SIZE{GetWidth(), GetHeight()};
    return TXSuccess::Success();
  }
  // The untyped cursor must be a TXBlockAxisCursor or null, as the cast is not checked.
  TXMeasure measure(this, static_cast<TXBlockAxisCursor*>(cursor), true);
  SIZE totals{0, 0};
  TXSuccess r = measure.Measure(share, &totals);
  if (r.Failed()) return r;
  SIZE size = totals;
  // A maximum of zero on both axes means no limit.
  if (maxSize.cx != 0 || maxSize.cy != 0) size = SIZE{std::min(totals.cx, maxSize.cx), std::min(totals.cy, maxSize.cy)};
  SetWidth(size.cx);
  SetHeight(size.cy);
  if (out) *out = size;
  return TXSuccess::Success();
}

// Measures the structure: no cursor, data mode off, and therefore one group per section and no
// progress reported.
TXSuccess TXFFTableLayoutBase::ResetSize() {
  TXMeasure measure(this, nullptr, false);
  SIZE totals{0, 0};
  TXSuccess r = measure.Measure(1, &totals);
  if (r.Failed()) return r;
  SetWidth(totals.cx);
  SetHeight(totals.cy);
  return TXSuccess::Success();
}

// ---- Building a controller's layout.

namespace {

// The view is made without a parent and tied to the controller instead. The caller owns it until
// it hands it to the controller.
TXSuccess MakeTopView(TXReportController* q, TXBlockFmt* format, TXElementView** out) {
  TXSuccess r = TXCreateBlockView(format, nullptr, out);
  if (r.Succeeded()) (*out)->SetTopOwner(q);
  return r;
}

}  // namespace

// Rebuilds the root view and the two caption views, measures them and then runs the controller's
// layout. Failures in between are carried in `r` rather than returned, so EndProgress is reached
// whatever happens after BeginProgress.
TXSuccess BuildReportLayout(TXReportController* q) {
  if (!q || !q->GetReport()) return TXSuccess::Failure();
  if (q->GetDisplayMode() == 2) return BuildStructureLayout(q);
  q->BeginProgress();
  _TXReport* report = q->GetReport();
  TXReportFmt* root = report->GetFormatRoot();
  TXReportCalculator* calc = report->GetCalculator();
  TXSuccess r = TXSuccess::Failure();
  if (root) {
    if (q->GetPageGrid()) q->GetPageGrid()->SetPageFormat(root->GetPageFormat());
    q->SetRootItemView(nullptr);
    TXBlockAxisCursor cursor;
    // When the data cannot be opened the views are still built, and measured with a null cursor.
    const bool data = cursor.Open(calc, root).Succeeded();
    TXElementView* made = nullptr;
    r = MakeTopView(q, root, &made);
    auto* view = dynamic_cast<TXItemView*>(made);
    if (r.Succeeded() && !view) {
      // Nothing has taken the view yet, so it is deleted here.
      delete made;
      r = TXSuccess::Failure();
    }
    if (r.Succeeded()) {
      // Handed over before measuring, so the controller already holds the view if the measurement
      // fails.
      q->SetRootItemView(view);
      TXAxisPosition position;
      if (data) cursor.SetPositionInto(position);
      view->SetAxisPosition(position);
      SIZE size;
      r = view->MeasureContent(SIZE{0, 0}, &size, data ? &cursor : nullptr, 1);
    }
    for (int footer = 0; r.Succeeded() && footer < 2; ++footer) {
      TXPageCapFmt* caption = footer ? root->GetPageFooter() : root->GetPageHeader();
      // The old caption view is dropped before the test, so a report that no longer has this
      // caption does not keep showing it.
      q->SetCaptionView(footer, nullptr);
      if (!caption) continue;
      // The root's measurement has moved the first cursor, so each caption opens its own at the
      // start of the data.
      TXBlockAxisCursor fresh;
      const bool captionData = fresh.Open(calc, root).Succeeded();
      TXElementView* captionView = nullptr;
      r = MakeTopView(q, caption, &captionView);
      if (r.Failed()) break;
      q->SetCaptionView(footer, captionView);
      TXAxisPosition position;
      if (captionData) fresh.SetPositionInto(position);
      captionView->SetAxisPosition(position);
      SIZE size;
      r = captionView->MeasureContent(SIZE{0, 0}, &size, captionData ? &fresh : nullptr, 1);
    }
  }
  q->EndProgress();
  if (r.Failed()) return r;
  r = q->LayoutReport();
  if (r.Succeeded()) q->ArrangeAuxWindows();
  return r;
}

// Counterpart of the data build for display mode 2. It opens no cursor, sizes the views with
// ResetSize and takes the captions from the page format instead of the report root. Without a page
// format the caption views are left untouched.
TXSuccess BuildStructureLayout(TXReportController* q) {
  _TXReport* report = q ? q->GetReport() : nullptr;
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  if (!root) return TXSuccess::Failure();
  TXReportPageFmt* page = root->GetPageFormat();
  if (q->GetPageGrid()) q->GetPageGrid()->SetPageFormat(page);
  q->SetRootItemView(nullptr);
  TXElementView* made = nullptr;
  TXSuccess r = MakeTopView(q, root, &made);
  if (r.Failed()) return r;
  auto* view = dynamic_cast<TXItemView*>(made);
  if (!view) {
    delete made;
    return TXSuccess::Failure();
  }
  q->SetRootItemView(view);
  r = view->ResetSize();
  if (r.Failed()) return r;
  if (page) {
    // A page 12000 wide with offsets of 300 and 400 leaves 11300.
    const int32_t width = page->GetPageWidth() - page->GetUnprintableOffset(2) - page->GetUnprintableOffset(3);
    for (int footer = 0; footer < 2; ++footer) {
      TXPageCapFmt* caption = footer ? page->GetPageFooter() : page->GetPageHeader();
      q->SetCaptionView(footer, nullptr);
      if (!caption) continue;
      TXElementView* captionView = nullptr;
      r = MakeTopView(q, caption, &captionView);
      if (r.Failed()) return r;
      q->SetCaptionView(footer, captionView);
      r = captionView->ResetSize();
      if (r.Failed()) return r;
      // The printable width replaces the measured one, and it is written to the caption's format
      // as well as to its view.
      captionView->SetWidth(width);
      caption->SetWidth(width);
      captionView->SetHeight(caption->GetHeight());
      if (auto* item = dynamic_cast<TXItemView*>(captionView)) {
        // The outlines still hold the measured sizes, so their totals and leading bands are set to
        // the forced size to agree with the view.
        if (TXOutlineNode* rows = item->GetRowOutline()) {
          rows->SetTotalSize(captionView->GetHeight());
          if (rows->GetLeadingPart()) rows->GetLeadingPart()->SetFirstValue(captionView->GetHeight());
        }
        if (TXOutlineNode* columns = item->GetColumnOutline()) {
          columns->SetTotalSize(width);
          if (columns->GetLeadingPart()) columns->GetLeadingPart()->SetFirstValue(width);
        }
      }
    }
  }
  return q->LayoutReport();
}
