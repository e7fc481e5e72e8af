// The controller's painting: the report as one strip (continuous mode) or
// as sheets of paper on a grey desk, each with its page background, its
// header and footer captions and its slice of the body strip; one page for
// printing; the report grid and, in structure display, the margin lines
// with the captions' design labels.
#include <algorithm>

#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/page_cap_layout.h"
#include "widgetkit/draw/gui_view.h"

namespace {

constexpr COLORREF kDeskGrey = RGB(0xC0, 0xC0, 0xC0);
// The 16-bit component 45000 is cut to 8 bits: 45000 >> 8 is 175.
constexpr COLORREF kGridGrey = RGB(45000 >> 8, 45000 >> 8, 45000 >> 8);

// The comparisons are strict, so rectangles that merely share an edge do not meet.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Moved(RECT r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

RECT Grown(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Leaves its pattern and colours set on the surface; callers that draw afterwards must not count
// on the earlier ones.
void Fill(CGUIView* surface, const RECT& r, COLORREF colour) {
  surface->SetPattern(2);
  surface->SetColors(colour, colour);
  surface->FillRect(r);
}

// The surface's extent in report units: the window's visible part, else
// the whole surface.
RECT SurfaceExtent(CGUIView* surface) {
  RECT r = surface->GetVisibleRect();
  if (r.right > r.left && r.bottom > r.top) return r;
  RECT box{0, 0, 0, 0};
  // The clip is lifted so that the clip box covers the surface rather than the part being painted.
  // The save and restore give the caller its clip back.
  surface->Save();
  surface->ReleaseClip();
  (void)surface->GetClipBox(&box);
  (void)surface->Restore();
  return box;
}

// Clipping of one page part. A printer's clip could be narrowed for good
// (the device flag), a view's is restored after the part; the clip the
// part sees is the same either way, so both save and restore.
class PartClip {
 public:
  // The clip lasts as long as the object. An origin shift declared after it in the same scope is
  // destroyed first, so the shift ends before the restore.
  PartClip(CGUIView* surface, const RECT& part, int /*deviceFlag*/) : m_pSurface(surface) {
    surface->Save();
    (void)surface->IntersectClip(part);
  }
  ~PartClip() { (void)m_pSurface->Restore(); }

 private:
  CGUIView* m_pSurface;
};

}  // namespace

// ---- Entries.

TXSuccess TXReportController::Draw(CGUIView* surface, const RECT& clip) {
  if (!surface) return TXSuccess::Failure();
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  // This return comes before the painting flag is set, so the flag does not stay on.
  if (root && root->GetChangeLevel() != 0) return TXSuccess::Success();  // the next update lays out first
  m_nPainting = 1;
  SetSurface(surface);
  // The scale is static, shared by all reports, so it has to be set for this surface and zoom
  // before anything is drawn.
  TXReportFmt::SetPrintScale(surface->GetResolutionX(), static_cast<int16_t>(m_nZoom));
  DrawGrid(surface);
  TXSuccess r = DrawContent(surface, clip);
  // The marks come last so that the content does not cover them, and are left out when the content
  // failed.
  if (r.Succeeded() && m_pSelection) m_pSelection->DrawCurrentMarks(surface, clip);
  m_nPainting = 0;
  return r;
}

TXSuccess TXReportController::PrintPage(CGUIView* surface, int pageNumber) {
  if (!surface || !m_pPageGrid) return TXSuccess::Failure();
  m_nPainting = 1;
  TXReportFmt::SetPrintScale(surface->GetResolutionX(), static_cast<int16_t>(m_nZoom));
  int row = 0, column = 0;
  TXPageCell* cell = nullptr;
  RECT page{0, 0, 0, 0}, body{0, 0, 0, 0};
  // Callers count pages from 1 and the grid from 0, so page 1 asks for index 0. A number below 1
  // or outside the grid leaves the cell null and fails below.
  if (pageNumber >= 1 && m_pPageGrid->PageNumberToCell(pageNumber - 1, &row, &column)) {
    cell = m_pPageGrid->CellAt(row, column);
    (void)m_pPageGrid->GetPageBounds(row, column, &page);
    (void)m_pPageGrid->GetBodyRect(row, column, &body);
  }
  if (!cell) {
    // The painting flag has to be cleared on this early way out too.
    m_nPainting = 0;
    return TXSuccess::Failure();
  }
  int number = 0;
  m_pPageGrid->CellToPageNumber(row, column, &number);
  m_nCurrentPage = number;
  // At the origin: the page's own rectangle from (0, 0).
  const RECT clip{0, 0, page.right - page.left, page.bottom - page.top};
  // The body is made relative to its page: with page.left 11906 and body.left 13046 it prints from
  // 1140.
  const RECT bodyAtOrigin{body.left - page.left, body.top - page.top, body.right - page.left, body.bottom - page.top};
  const int device = surface->IsPrinter() ? 1 : 0;
  // The row and column are still passed although the page sits at the origin, because they choose
  // the slice of the body strip.
  TXSuccess r = PaintPage(surface, clip, cell, bodyAtOrigin, row, column, 1, device);
  m_nPainting = 0;
  return r;
}

TXSuccess TXReportController::DrawContent(CGUIView* surface, const RECT& clip) {
  if (!m_pRootView) {
    // -1 stands for no view. Continuous mode uses 0, and DrawPages replaces that with the number
    // of each page it draws.
    m_nCurrentPage = -1;
    return TXSuccess::Success();
  }
  m_nCurrentPage = 0;
  TXSuccess r;
  // The clip is widened by 60 units on each side, so that content just outside it is drawn as
  // well.
  if (IsContinuous()) r = m_pRootView->Draw(surface, Grown(clip, 60));
  else r = DrawPages(surface, clip);
  if (r.Succeeded() && m_pSelection) m_pSelection->DrawSelectedBlockMarks(surface, clip);
  return r;
}

TXSuccess TXReportController::DrawPages(CGUIView* surface, const RECT& clip) {
  // The last indices start below the first, so the range counts as empty if the grid does not fill
  // them in.
  int firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  m_pPageGrid->GetCellRange(clip, &firstColumn, &firstRow, &lastColumn, &lastRow);
  if (lastColumn < firstColumn || lastRow < firstRow || m_pPageGrid->GetRowCount() == 0) {
    Fill(surface, clip, kDeskGrey);
    return TXSuccess::Success();
  }
  // All backgrounds are painted before any content. Desk strips and shadows reach outside their
  // page, and in a single pass a later page's could cover what an earlier page had drawn.
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      RECT page{0, 0, 0, 0};
      if (!m_pPageGrid->GetPageBounds(row, column, &page)) continue;
      DrawPageBackground(clip, surface, page, TXPageGrid::kGap, row, column, column == 0,
                         column == m_pPageGrid->GetColumnCount() - 1, row == 0, row == m_pPageGrid->GetRowCount() - 1);
    }
  int savedRow = 0, savedColumn = 0;
  // The current cell is moved during the loop and put back afterwards, also when a page fails.
  m_pPageGrid->GetCurrentCell(&savedRow, &savedColumn);
  TXSuccess result = TXSuccess::Success();
  for (int row = firstRow; row <= lastRow && result.Succeeded(); ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      int number = 0;
      m_pPageGrid->CellToPageNumber(row, column, &number);
      m_nCurrentPage = number;
      // Must be set before the content is drawn, since DrawGrid takes its page from the current
      // cell.
      m_pPageGrid->SetCurrentCell(row, column);
      result = DrawPageContent(surface, clip, row, column);
      // Leaves the inner loop; the outer loop's condition then stops the remaining rows.
      if (result.Failed()) break;
    }
  m_pPageGrid->SetCurrentCell(savedRow, savedColumn);
  return result;
}

void TXReportController::DrawPageBackground(const RECT& clip, CGUIView* surface, const RECT& pageBounds, int gap,
                                            int row, int column, bool firstColumn, bool lastColumn, bool firstRow,
                                            bool lastRow) {
  POINT offset{0, 0};
  // The page bounds leave out the gaps between sheets, so the offset is added to get the place on
  // the desk.
  m_pPageGrid->GetGapOffset(row, column, &offset);
  const RECT page = Moved(pageBounds, offset);
  RECT extent{0, 0, 0, 0};
  // The surface is measured just for the pages at the right and bottom edges, the ones whose desk
  // runs on to the end of the surface.
  if (lastColumn || lastRow) extent = SurfaceExtent(surface);
  // Each neighbour paints half the gap plus one unit, so an odd gap leaves no unpainted line: for
  // 201 each paints 101, which overlaps by one.
  const int half = gap / 2 + 1;
  const int left = firstColumn ? gap : half;
  // The last column fills to the surface's edge, but at least one gap: an extent ending at 30000
  // and a page ending at 25000 give 5000.
  const int right = lastColumn ? std::max<int>(gap, extent.right - page.right) : half;
  const int above = firstRow ? gap : half;
  const int below = lastRow ? std::max<int>(gap, extent.bottom - page.bottom) : half;
  surface->SetLine(RGB(0, 0, 0), 0, 1);
  // The side strips are as high as the page; the upper and lower ones also span the side strips'
  // width and so cover the corners.
  const RECT strips[4] = {{page.left - left, page.top, page.left, page.bottom},
                          {page.right, page.top, page.right + right, page.bottom},
                          {page.left - left, page.top - above, page.right + right, page.top},
                          {page.left - left, page.bottom, page.right + right, page.bottom + below}};
  for (const RECT& s : strips)
    if (Meets(s, clip)) Fill(surface, s, kDeskGrey);
  if (Meets(page, clip)) {
    Fill(surface, page, RGB(255, 255, 255));
    surface->FrameRect(page);
  }
  // Drawn after the desk strips, which would otherwise paint over them. Both are 30 units thick
  // and start 30 units in from the page's corner.
  const RECT shadows[2] = {{page.right, page.top + 30, page.right + 30, page.bottom},
                           {page.left + 30, page.bottom, page.right + 30, page.bottom + 30}};
  for (const RECT& s : shadows)
    if (Meets(s, clip)) Fill(surface, s, RGB(0, 0, 0));
}

TXSuccess TXReportController::DrawPageContent(CGUIView* surface, const RECT& clip, int row, int column) {
  // The white page covers the grid that Draw painted earlier, so it is drawn again here on top of
  // the background and under the content.
  DrawGrid(surface);
  POINT offset{0, 0};
  m_pPageGrid->GetGapOffset(row, column, &offset);
  RECT body{0, 0, 0, 0};
  (void)m_pPageGrid->GetBodyRect(row, column, &body);
  body = Moved(body, offset);
  // An empty clip stays empty; growing it would turn it into an area 120 units wide.
  const RECT area = clip.right > clip.left && clip.bottom > clip.top ? Grown(clip, 60) : clip;
  TXPageCell* cell = m_pPageGrid->CellAt(row, column);
  if (!cell) return TXSuccess::Success();
  TXSuccess r = PaintPage(surface, area, cell, body, row, column, 0, 0);
  // The lines below belong to display mode 2 and are skipped if the page failed.
  if (r.Failed() || m_nDisplayMode != 2) return r;
  // Structure display: the body's margin lines.
  RECT page{0, 0, 0, 0};
  (void)m_pPageGrid->GetPageBounds(row, column, &page);
  page = Moved(page, offset);
  surface->SetLine(RGB(0, 0, 0), 2, 20);
  surface->DrawLine(POINT{body.left, body.top}, POINT{body.left, body.bottom});
  surface->DrawLine(POINT{body.right, body.top}, POINT{body.right, body.bottom});
  surface->DrawLine(POINT{page.left, body.top}, POINT{page.right, body.top});
  surface->DrawLine(POINT{page.left, body.bottom}, POINT{page.right, body.bottom});
  // ... and the captions' design labels on them: "Page header" on the
  // body's top line, "Page footer" on its bottom line.
  const RECT marked{body.left, body.top, page.right, body.bottom};
  for (TXElementView* view : {m_pHeaderView.get(), m_pFooterView.get()})
    if (const auto* caption = dynamic_cast<const TXPageCapLayout*>(view)) caption->DrawDesignLabel(surface, marked);
  return r;
}

TXSuccess TXReportController::PaintPage(CGUIView* surface, const RECT& clip, TXPageCell* cell, const RECT& body,
                                        int row, int column, int atOrigin, int deviceFlag) {
  (void)cell;
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  const TXReportPageFmt* pageFmt = m_pPageGrid->GetPageFormat();
  // The background object goes first so that captions and body are drawn over it. It is clipped to
  // the body rectangle.
  if (root && root->GetOleItem() && pageFmt && Meets(clip, body)) {
    PartClip part(surface, body, deviceFlag);
    DrawBackgroundObject(surface, TXIntersect(clip, body), body, *root, *pageFmt);
  }
  POINT gap{0, 0};
  // On paper there are no gaps between sheets, so the offset stays zero at the origin.
  if (!atOrigin) m_pPageGrid->GetGapOffset(row, column, &gap);
  auto caption = [&](TXElementView* view, int area) -> TXSuccess {
    RECT rect{0, 0, 0, 0};
    // At the origin the caption's rectangle is taken from cell (0, 0) and that page's corner is
    // subtracted below, which gives a place relative to the page, the same for each printed page.
    if (!view || !m_pPageGrid->GetAreaRect(atOrigin ? 0 : row, atOrigin ? 0 : column, area, &rect))
      return TXSuccess::Success();
    if (atOrigin) {
      RECT bounds{0, 0, 0, 0};
      (void)m_pPageGrid->GetPageBounds(0, 0, &bounds);
      rect = Moved(rect, POINT{-bounds.left, -bounds.top});
    } else {
      rect = Moved(rect, gap);
    }
    RECT shown = TXIntersect(rect, clip);
    if (shown.right <= shown.left || shown.bottom <= shown.top) return TXSuccess::Success();
    // 15 units are one pixel at 96 dpi, with 1440 units to the inch. They are added after the
    // emptiness test, so a caption wholly outside the clip is still skipped.
    shown.right += 15;
    shown.bottom += 15;
    PartClip part(surface, shown, deviceFlag);
    // The caption draws from its own (0, 0), so the origin moves to its corner and the clip is
    // converted to match: with rect.left 1000, a shown.left of 1200 becomes 200.
    TXOriginShift shift(surface, POINT{rect.left, rect.top});
    RECT local = shown;
    shift.UnshiftRect(&local);
    surface->SnapOriginToPixel();  // undone by the part's restore
    return view->Draw(surface, local);
  };
  TXSuccess r = caption(m_pHeaderView.get(), TXPageGrid::kAreaHeader);
  // A failed header ends the page before the body and the footer.
  if (r.Failed()) return r;
  if (m_pRootView && Meets(clip, body)) {
    const int bodyW = body.right - body.left, bodyH = body.bottom - body.top;
    // The root view is one strip across all pages; this clip keeps the neighbouring pages' slices
    // off this sheet.
    PartClip part(surface, body, deviceFlag);
    // Moves the strip so that this page's slice falls on the body. With column 1, a body width of
    // 9000 and body.left 1440 the origin is -7560, and strip position 9000 lands at 1440.
    TXOriginShift shift(surface, POINT{body.left - column * bodyW, body.top - row * bodyH});
    RECT local = TXIntersect(clip, body);
    shift.UnshiftRect(&local);
    // The body from a whole pixel: printed at its margins or shown on the
    // desk, its cells fall on the same pixels of the page.
    surface->SnapOriginToPixel();
    r = m_pRootView->Draw(surface, local);
    if (r.Failed()) return r;
  }
  return caption(m_pFooterView.get(), TXPageGrid::kAreaFooter);
}

// The format's page-background object over the page's printable area,
// from the body's top-left: centred once (a larger object at a negative
// offset, clipped), else tiled in steps of its size. Only the tiles that
// meet the clip are drawn; an object without an extent draws nothing.
void TXReportController::DrawBackgroundObject(CGUIView* surface, const RECT& clip, const RECT& body,
                                              const TXReportFmt& root, const TXReportPageFmt& pageFmt) {
  CTXOleClientItem* object = root.GetOleItem();
  SIZE himetric{0, 0};
  if (!object || !object->GetExtent(&himetric)) return;
  // HIMETRIC counts 2540 to the inch and the report 1440, a factor of about 0.5669. The result is
  // truncated, so 1000 becomes 566.
  const int w = static_cast<int>(himetric.cx * 0.5669), h = static_cast<int>(himetric.cy * 0.5669);
  // A very small extent can truncate to 0, and a zero step would keep the tiling loops below from
  // ending.
  if (w <= 0 || h <= 0) return;
  const int areaW = pageFmt.GetPageWidth() - pageFmt.GetMargin(TXReportPageFmt::kLeft) -
                    pageFmt.GetMargin(TXReportPageFmt::kRight);
  const int areaH = pageFmt.GetPageHeight() - pageFmt.GetMargin(TXReportPageFmt::kTop) -
                    pageFmt.GetMargin(TXReportPageFmt::kBottom);
  auto draw = [&](int x, int y) {
    const RECT r{x, y, x + w, y + h};
    if (Meets(r, clip)) surface->DrawEmbeddedObject(object->GetNativeData(), object->GetUserType().str(), r);
  };
  if (root.GetBackgroundCentred()) {
    // For an area 9000 wide and an object 10000 wide the offset is -500, so it sticks out equally
    // on both sides.
    draw(body.left + (areaW - w) / 2, body.top + (areaH - h) / 2);
    return;
  }
  // The last tile of a row or column may run past the area; the clip set by PaintPage cuts it off
  // at the body.
  for (int y = 0; y < areaH; y += h)
    for (int x = 0; x < areaW; x += w) draw(body.left + x, body.top + y);
}

void TXReportController::DrawGrid(CGUIView* surface) {
  if (!m_pReport || !m_pReport->GetGridShown() || !surface) return;
  RECT area{0, 0, 0, 0};
  if (IsContinuous()) {
    area = SurfaceExtent(surface);
  } else {
    int row = 0, column = 0;
    m_pPageGrid->GetCurrentCell(&row, &column);
    if (!m_pPageGrid->GetPageBounds(row, column, &area)) return;
    POINT gap{0, 0};
    m_pPageGrid->GetGapOffset(row, column, &gap);
    area = Moved(area, gap);
  }
  const int sx = m_pReport->GetGridWidth(), sy = m_pReport->GetGridHeight();
  const int dpi = surface->GetResolutionX();
  // Converts a spacing in 1440ths of an inch to pixels: 1440 at 96 dpi is 96. Without a resolution
  // the spacing is used as it is.
  auto device = [&](int spacing) { return dpi > 0 ? spacing * dpi / 1440 : spacing; };
  // Without a spacing or a zoom there is no grid to draw (the doubling
  // would not end).
  if (device(sx) <= 0 || device(sy) <= 0 || m_nZoom == 0) return;
  // Doubles the spacing until zoom times pixels reaches 500, which is 5 pixels at 100 percent. A
  // spacing of 30 at 96 dpi is 2 pixels; doubling gives 4 and then 8, so the multiplier is 4. The
  // upper limit ends the search in any case.
  auto multiplier = [&](int spacing) {
    int m = 1;
    while (static_cast<int64_t>(m_nZoom) * device(m * spacing) < 500 && m < (1 << 20)) m *= 2;
    return m;
  };
  // Both axes use the larger multiplier, so the grid keeps the proportions of its cells.
  const int m = std::max(multiplier(sx), multiplier(sy));
  const int stepX = m * sx, stepY = m * sy;
  surface->SetLine(kGridGrey, 2, 1);
  const bool continuous = IsContinuous() != 0;
  // In continuous mode the lines sit on multiples of the step, so they stay with the report while
  // it scrolls: an area from 250 with a step of 100 starts at 300. On a page they are counted from
  // the page's left edge.
  const int startX = continuous ? (area.left / stepX + 1) * stepX : area.left + stepX;
  // A page gets a line on its right edge when the step fits exactly; the continuous area leaves
  // its edge out.
  for (int x = startX; continuous ? x < area.right : x <= area.right; x += stepX)
    surface->DrawLine(POINT{x, area.bottom}, POINT{x, area.top});
  const int startY = continuous ? (area.top / stepY + 1) * stepY : area.top + stepY;
  for (int y = startY; continuous ? y < area.bottom : y <= area.bottom; y += stepY)
    surface->DrawLine(POINT{area.left, y}, POINT{area.right, y});
}

void TXReportController::GetVisibleBodyRect(CGUIView* view, RECT* out) const {
  if (!out) return;
  *out = RECT{0, 0, 0, 0};
  // Without a view the caller gets the empty rectangle set above.
  if (!view) return;
  if (IsContinuous()) {
    *out = SurfaceExtent(view);
    return;
  }
  int row = 0, column = 0;
  m_pPageGrid->GetCurrentCell(&row, &column);
  RECT page{0, 0, 0, 0}, body{0, 0, 0, 0};
  (void)m_pPageGrid->GetPageBounds(row, column, &page);
  (void)m_pPageGrid->GetBodyRect(row, column, &body);
  // The margins of the earlier pages are taken out to get from page to strip coordinates. With
  // pages 11906 wide, bodies 9906 wide and column 2, dx is 4000, and a page starting at 23812
  // moves to 19812, twice the body width.
  const int dx = ((page.right - page.left) - (body.right - body.left)) * column;
  const int dy = ((page.bottom - page.top) - (body.bottom - body.top)) * row;
  *out = Moved(page, POINT{-dx, -dy});
}
