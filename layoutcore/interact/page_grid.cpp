/*
 * Keeps a report view's pages as a rectangular table of cells and converts between screen points,
 * pages and the areas inside a page. New cells go in through SetCell, which CreatePage, ExtendTo
 * and FillMissing end up calling. Sizes come from the grid's own page format rather than from the
 * cells, so page rectangles fail until SetPageFormat has been called. Positions use two systems: a
 * strip of pages laid edge to edge, and the screen, which adds the gaps; GetGapOffset gives the
 * step from one to the other.
 */
#include "layoutcore/interact/page_grid.h"

#include <algorithm>

#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/view_item.h"

TXPageCell::TXPageCell() = default;
// Defined here because the item lists own TXViewItem objects, and deleting those needs the full
// type, which the header only forward-declares.
TXPageCell::~TXPageCell() = default;

TXSuccess TXPageCell::SetPageFormat(TXReportPageFmt* format) {
  // A second call fails even with the same format. The cell keeps a plain pointer and does not
  // delete the format.
  if (!format || m_pFormat) return TXSuccess::Failure();
  m_pFormat = format;
  return TXSuccess::Success();
}

TXPageGrid::TXPageGrid() = default;
TXPageGrid::~TXPageGrid() = default;

void TXPageGrid::Clear(TXSuccess& result) {
  // The page format, the mode and the current cell are kept.
  m_cells.clear();
  m_nColumns = 0;
  result = TXSuccess::Success();
}

void TXPageGrid::SetCell(TXSuccess& result, TXPageCell* cell, int row, int column) {
  // Ownership is taken before any check, so each early return deletes the cell.
  std::unique_ptr<TXPageCell> owned(cell);
  result = TXSuccess::Failure();
  if (row < 0 || column < 0) return;
  // 64-bit sums keep row + 1 and the product below from overflowing for indexes near the int
  // limit.
  const int64_t rows = std::max<int64_t>(GetRowCount(), int64_t{row} + 1);
  const int64_t columns = std::max<int64_t>(m_nColumns, int64_t{column} + 1);
  // Checked before anything is resized, so a refused cell leaves the grid as it was. Row 1000,
  // column 1000 would need 1001 × 1001 = 1002001 cells and is refused.
  if (rows * columns > kMaxCells) return;
  m_nColumns = static_cast<int>(columns);
  m_cells.resize(static_cast<size_t>(rows));
  // Every row gets the same length, old ones included; CellAt checks the column against m_nColumns
  // alone and relies on this.
  for (auto& line : m_cells) line.resize(static_cast<size_t>(columns));
  m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::move(owned);
  result = TXSuccess::Success();
}

void TXPageGrid::CreatePage(TXSuccess& result, TXReportPageFmt* format, int row, int column) {
  auto cell = std::make_unique<TXPageCell>();
  result = cell->SetPageFormat(format);
  // SetCell owns the released cell from its first line. When the format was refused, the cell is
  // deleted here and the grid is not touched.
  if (result.Succeeded()) SetCell(result, cell.release(), row, column);
}

void TXPageGrid::ExtendTo(TXSuccess& result, TXReportPageFmt* format, int lastRow, int lastColumn) {
  result = TXSuccess::Success();
  // The old sizes are saved because CreatePage raises m_nColumns during the first loop. Going from
  // 2 × 3 to last cell (2, 3), the first loop adds (0, 3) and (1, 3), the second all four cells of
  // row 2. Empty positions inside the old sizes are left to FillMissing.
  const int rows = GetRowCount(), columns = m_nColumns;
  for (int r = 0; r < rows; ++r)
    for (int c = columns; c <= lastColumn; ++c) {
      CreatePage(result, format, r, c);
      if (!result.Succeeded()) return;
    }
  for (int r = rows; r <= lastRow; ++r)
    for (int c = 0; c <= lastColumn; ++c) {
      CreatePage(result, format, r, c);
      if (!result.Succeeded()) return;
    }
}

void TXPageGrid::FillMissing(TXSuccess& result) {
  result = TXSuccess::Success();
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < m_nColumns; ++c)
      if (!CellAt(r, c)) {
        // Uses the grid's own format, so without one the first empty position ends the loop with a
        // failure.
        CreatePage(result, m_pFormat, r, c);
        if (!result.Succeeded()) return;
      }
}

TXPageCell* TXPageGrid::CellAt(int row, int column) const {
  if (row < 0 || column < 0 || row >= GetRowCount() || column >= m_nColumns) return nullptr;
  return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)].get();
}

// Counts positions, empty ones too. The product fits an int because SetCell caps it at kMaxCells.
int TXPageGrid::GetPageCount() const { return m_nContinuous ? -1 : GetRowCount() * m_nColumns; }

// With 3 columns, cell (1, 2) gives 2 + 1 · 3 + 1 = 6; PageNumberToCell takes the index 5 for the
// same page.
void TXPageGrid::CellToPageNumber(int row, int column, int* number) const { *number = column + row * m_nColumns + 1; }

bool TXPageGrid::PageNumberToCell(int index, int* row, int* column) const {
  // Guards the division by m_nColumns. The index is not compared with the page count, so a large
  // one yields a row beyond the grid.
  if (GetRowCount() == 0 || m_nColumns == 0) return false;
  *row = index / m_nColumns;
  *column = index % m_nColumns;
  return true;
}

void TXPageGrid::GetCurrentCell(int* row, int* column) const {
  *row = m_nCurrentRow;
  *column = m_nCurrentColumn;
}

void TXPageGrid::SetCurrentCell(int row, int column) {
  m_nCurrentRow = row;
  m_nCurrentColumn = column;
}

// Does not look at the cells, so it also answers for positions outside the grid.
bool TXPageGrid::GetPageBounds(int row, int column, RECT* out) const {
  if (!m_pFormat) return false;
  const int32_t w = m_pFormat->GetPageWidth(), h = m_pFormat->GetPageHeight();
  *out = RECT{column * w, row * h, column * w + w, row * h + h};
  return true;
}

bool TXPageGrid::GetPageRectByNumber(int index, RECT* out) const {
  int row, column;
  // CellAt turns away indexes past the last page and positions still empty.
  if (index < 0 || !PageNumberToCell(index, &row, &column) || !CellAt(row, column)) return false;
  return GetPageBounds(row, column, out);
}

void TXPageGrid::GetGapOffset(int row, int column, POINT* out) const {
  *out = POINT{kGap * (column + 1), kGap * (row + 1)};
}

bool TXPageGrid::GetAreaRect(int row, int column, int area, RECT* out) const {
  RECT r;
  if (!GetPageBounds(row, column, &r)) return false;
  const TXReportPageFmt& f = *m_pFormat;
  const TXPageCapFmt* header = f.GetPageHeader();
  const TXPageCapFmt* footer = f.GetPageFooter();
  switch (area) {
    case kAreaHeader:
      // Captions run between the unprintable edges, not the margins, so they can be wider than the
      // body.
      if (!header) return false;
      r.left += f.GetUnprintableOffset(TXReportPageFmt::kLeft);
      r.right -= f.GetUnprintableOffset(TXReportPageFmt::kRight);
      r.top += f.GetUnprintableOffset(TXReportPageFmt::kTop);
      r.bottom = r.top + header->GetHeight();
      break;
    case kAreaFooter:
      if (!footer) return false;
      r.left += f.GetUnprintableOffset(TXReportPageFmt::kLeft);
      r.right -= f.GetUnprintableOffset(TXReportPageFmt::kRight);
      r.bottom -= f.GetUnprintableOffset(TXReportPageFmt::kBottom);
      r.top = r.bottom - footer->GetHeight();
      break;
    case kAreaBody:
      r.left += f.GetMargin(TXReportPageFmt::kLeft);
      r.right -= f.GetMargin(TXReportPageFmt::kRight);
      // A caption taller than its margin pushes the body inwards. With a top margin of 1134, a
      // header of 1400 starts the body at 1400 plus the unprintable offset; one of exactly 1134
      // leaves it at the margin.
      if (header && header->GetHeight() > f.GetMargin(TXReportPageFmt::kTop))
        r.top += header->GetHeight() + f.GetUnprintableOffset(TXReportPageFmt::kTop);
      else
        r.top += f.GetMargin(TXReportPageFmt::kTop);
      if (footer && footer->GetHeight() > f.GetMargin(TXReportPageFmt::kBottom))
        r.bottom -= footer->GetHeight() + f.GetUnprintableOffset(TXReportPageFmt::kBottom);
      else
        r.bottom -= f.GetMargin(TXReportPageFmt::kBottom);
      break;
    default:
      return false;
  }
  *out = r;
  return true;
}

bool TXPageGrid::GetAreaExtentRect(int row, int column, int area, RECT* out) const {
  if (!m_pFormat || !CellAt(row, column)) return false;
  const int32_t bw = m_pFormat->GetBodyWidth(), bh = m_pFormat->GetBodyHeight();
  RECT r{};
  if (area == kAreaHeader) {
    if (const TXPageCapFmt* header = m_pFormat->GetPageHeader()) r = RECT{0, 0, bw, header->GetHeight()};
  } else if (area == kAreaFooter) {
    if (const TXPageCapFmt* footer = m_pFormat->GetPageFooter()) r = RECT{0, 0, bw, footer->GetHeight()};
  } else if (area == kAreaBody) {
    r = RECT{column * bw, row * bh, column * bw + bw, row * bh + bh};
  }
  // An unknown area or an absent caption leaves r all zero and ends here as well.
  if (TXIsEmpty(r)) return false;
  *out = r;
  return true;
}

void TXPageGrid::GetCellRange(const RECT& rect, int* firstColumn, int* firstRow, int* lastColumn,
                              int* lastRow) const {
  // Adding kGap keeps the divisor above zero when there is no format. Taking off half a gap below
  // splits each gap between its neighbours: at width 11906, x = 12205 gives 12105 / 12106 = 0 and
  // x = 12206 gives 1. The outer max with 0 also covers an empty grid, where the last index would
  // be -1.
  const int32_t w = (m_pFormat ? m_pFormat->GetPageWidth() : 0) + kGap;
  const int32_t h = (m_pFormat ? m_pFormat->GetPageHeight() : 0) + kGap;
  *firstColumn = std::max((rect.left - kGap / 2) / w, 0);
  *firstRow = std::max((rect.top - kGap / 2) / h, 0);
  *lastColumn = std::max(std::min((rect.right - kGap / 2) / w, m_nColumns - 1), 0);
  *lastRow = std::max(std::min((rect.bottom - kGap / 2) / h, GetRowCount() - 1), 0);
}

void TXPageGrid::GetPageIndexRange(const RECT& rect, int* firstColumn, int* firstRow, int* lastColumn,
                                   int* lastRow) const {
  if (m_nContinuous) {
    *firstColumn = *firstRow = *lastColumn = *lastRow = 0;
    return;
  }
  GetCellRange(rect, firstColumn, firstRow, lastColumn, lastRow);
}

void TXPageGrid::CellAtPoint(int x, int y, int* column, int* row) const {
  // Takes strip coordinates without gaps, unlike GetCellRange, and must not divide by a zero page
  // size.
  if (m_nContinuous || !m_pFormat || m_pFormat->GetPageWidth() <= 0 || m_pFormat->GetPageHeight() <= 0) {
    *column = *row = 0;
    return;
  }
  *column = x / m_pFormat->GetPageWidth();
  *row = y / m_pFormat->GetPageHeight();
}

int TXPageGrid::ZoneAtPoint(int x, int y) const {
  if (m_nContinuous) return kAreaBody;
  return m_pFormat ? m_pFormat->HitTest(x, y, 0) : 0;
}

int TXPageGrid::PageAtPoint(POINT point, POINT* offset, int* row, int* column) const {
  int c0, r0, c1, r1;
  GetPageIndexRange(RECT{point.x, point.y, point.x, point.y}, &c0, &r0, &c1, &r1);
  // Stay zero in continuous mode, so the offset is then the point itself.
  RECT bounds{0, 0, 0, 0};
  POINT gap{0, 0};
  if (!m_nContinuous) {
    GetPageBounds(r0, c0, &bounds);
    GetGapOffset(r0, c0, &gap);
  }
  *offset = POINT{point.x - bounds.left - gap.x, point.y - bounds.top - gap.y};
  if (row) *row = r0;
  if (column) *column = c0;
  return ZoneAtPoint(offset->x, offset->y);
}

bool TXPageGrid::MapRectToPage(int column, int row, const RECT& rect, RECT* pageRect, POINT* offset, int area) const {
  if (m_nContinuous) {
    // One endless page: nothing moves, and no rectangle means all of it.
    *offset = POINT{0, 0};
    *pageRect = TXIsEmpty(rect) ? RECT{0, 0, 0x7FFFFFFF, 0x7FFFFFFF} : rect;
    return true;
  }
  RECT screen, own;
  if (!GetAreaRect(row, column, area, &screen)) return false;
  POINT gap;
  GetGapOffset(row, column, &gap);
  screen = RECT{screen.left + gap.x, screen.top + gap.y, screen.right + gap.x, screen.bottom + gap.y};
  // An empty rectangle asks for the whole area.
  const RECT input = TXIsEmpty(rect) ? screen : rect;
  // This call also rejects positions without a cell, which GetAreaRect lets through.
  if (!GetAreaExtentRect(row, column, area, &own)) return false;
  const RECT common = TXIntersect(screen, input);
  if (TXIsEmpty(common)) return false;
  *offset = POINT{screen.left - own.left, screen.top - own.top};
  *pageRect = RECT{common.left - offset->x, common.top - offset->y, common.right - offset->x, common.bottom - offset->y};
  return true;
}

void TXPageGrid::BuildCaptionItems(TXSuccess& result) {
  // The page captions hold no zone items of their own yet, so every page's
  // lists are made empty.
  for (auto& line : m_cells)
    for (auto& cell : line)
      if (cell) {
        cell->GetHeaderItems().clear();
        cell->GetFooterItems().clear();
      }
  result = TXSuccess::Success();
}
