#pragma once
// TXPageGrid: the geometry of the pages of one report view. The paginator
// fills it with page cells, rows down and columns across; the controller
// and the painting ask where a page lies on the screen, which page and
// which part of it (header 2, footer 3, body 4) a point or rectangle
// belongs to, and how large the view is. Pages stand 200 twips apart and
// 200 from the view's edges: page (r, c) starts at (c·W + 200(c+1),
// r·H + 200(r+1)). In continuous mode the grid answers as for one endless
// page.
//
//   TXPageGrid grid;
//   grid.SetPageFormat(pageFmt);
//   grid.SetContinuous(0);
//   TXSuccess r;
//   grid.ExtendTo(r, pageFmt, 1, 2);     // 2 rows of 3 pages
//   RECT body;
//   grid.GetBodyRect(1, 2, &body);
//
// The grid holds at most 10^6 cells: growing beyond fails and changes
// nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/success.h"
#include "win32/win_types.h"

class TXReportPageFmt;
class TXViewItem;

// One page of the grid: its page format (set once) and the item lists of
// its page header and footer captions.
class TXPageCell {
 public:
  TXPageCell();
  virtual ~TXPageCell();
  TXPageCell(const TXPageCell&) = delete;
  TXPageCell& operator=(const TXPageCell&) = delete;

  // Succeeds once, for a non-null format.
  TXSuccess SetPageFormat(TXReportPageFmt* format);
  TXReportPageFmt* GetPageFormat() const { return m_pFormat; }
  std::vector<std::unique_ptr<TXViewItem>>& GetHeaderItems() { return m_header; }
  std::vector<std::unique_ptr<TXViewItem>>& GetFooterItems() { return m_footer; }
  int32_t m_nWord1 = 0;
  int32_t m_nWord2 = 0;

 private:
  std::vector<std::unique_ptr<TXViewItem>> m_header;
  std::vector<std::unique_ptr<TXViewItem>> m_footer;
  TXReportPageFmt* m_pFormat = nullptr;
};

class TXPageGrid {
 public:
  static constexpr int kAreaHeader = 2;
  static constexpr int kAreaFooter = 3;
  static constexpr int kAreaBody = 4;
  static constexpr int32_t kGap = 200;
  static constexpr int64_t kMaxCells = 1000000;

  TXPageGrid();
  virtual ~TXPageGrid();
  TXPageGrid(const TXPageGrid&) = delete;
  TXPageGrid& operator=(const TXPageGrid&) = delete;

  virtual void SetContinuous(int flag) { m_nContinuous = flag; }
  virtual int IsContinuous() const { return m_nContinuous; }

  void Clear(TXSuccess& result);
  void SetPageFormat(TXReportPageFmt* format) { m_pFormat = format; }
  TXReportPageFmt* GetPageFormat() const { return m_pFormat; }
  // Grows the counts to hold (row, column), deletes a cell already there
  // and stores the cell (owned). Failure beyond 10^6 cells or for negative
  // indexes: the cell is deleted and the grid unchanged.
  void SetCell(TXSuccess& result, TXPageCell* cell, int row, int column);
  // A page cell of the format stored at (row, column).
  void CreatePage(TXSuccess& result, TXReportPageFmt* format, int row, int column);
  // New columns in every existing row, then new rows of all columns; stops
  // at the first failure (keeping the pages made).
  void ExtendTo(TXSuccess& result, TXReportPageFmt* format, int lastRow, int lastColumn);
  // A cell of the grid's format at every empty position.
  void FillMissing(TXSuccess& result);
  TXPageCell* CellAt(int row, int column) const;
  int GetRowCount() const { return static_cast<int>(m_cells.size()); }
  int GetColumnCount() const { return m_nColumns; }
  // -1 in continuous mode, else rows × columns.
  int GetPageCount() const;
  // Pages are numbered from 1 across each row, then down.
  void CellToPageNumber(int row, int column, int* number) const;
  // From an index counted from 0; false without rows or columns.
  bool PageNumberToCell(int index, int* row, int* column) const;
  void GetCurrentCell(int* row, int* column) const;
  void SetCurrentCell(int row, int column);
  // The page's rectangle in the body strip, without gaps.
  bool GetPageBounds(int row, int column, RECT* out) const;
  bool GetPageRectByNumber(int index, RECT* out) const;
  // (200(column + 1), 200(row + 1)).
  void GetGapOffset(int row, int column, POINT* out) const;
  // The header (2), footer (3) or body (4) of the page within its bounds;
  // false without a page format, for another area, or for a caption the
  // page format lacks.
  bool GetAreaRect(int row, int column, int area, RECT* out) const;
  bool GetBodyRect(int row, int column, RECT* out) const { return GetAreaRect(row, column, kAreaBody, out); }
  // The area in its own coordinates: a caption from (0, 0), the body as its
  // slice of the body strip; false outside the grid or when empty.
  bool GetAreaExtentRect(int row, int column, int area, RECT* out) const;
  // The pages a screen rectangle touches, clamped to the grid.
  void GetCellRange(const RECT& rect, int* firstColumn, int* firstRow, int* lastColumn, int* lastRow) const;
  // GetCellRange, or all zero in continuous mode.
  void GetPageIndexRange(const RECT& rect, int* firstColumn, int* firstRow, int* lastColumn, int* lastRow) const;
  // The page of a body-strip point; (0, 0) in continuous mode.
  void CellAtPoint(int x, int y, int* column, int* row) const;
  // The zone of a page-relative point: 4 in continuous mode, else the page
  // format's hit test (0 outside, 1 margin, 2 header, 3 footer, 4 body).
  int ZoneAtPoint(int x, int y) const;
  // The page under a screen point (with gaps), the point's offset into
  // it, and the zone there (answered).
  int PageAtPoint(POINT point, POINT* offset, int* row = nullptr, int* column = nullptr) const;
  // The part of a screen rectangle on a page's area, in the area's own
  // coordinates, with the offset from own to screen coordinates; see the
  // .cpp for the continuous case. False when it misses.
  bool MapRectToPage(int column, int row, const RECT& rect, RECT* pageRect, POINT* offset, int area) const;
  // Header and footer item lists of every cell from the captions' zone
  // items.
  void BuildCaptionItems(TXSuccess& result);

 private:
  std::vector<std::vector<std::unique_ptr<TXPageCell>>> m_cells;
  int m_nColumns = 0;
  TXReportPageFmt* m_pFormat = nullptr;
  int m_nContinuous = 1;
  int m_nCurrentRow = 0, m_nCurrentColumn = 0;
};
