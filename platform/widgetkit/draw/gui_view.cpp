/*
 * Draws reports through a GDI context in twips or pixels, with zoom, origin, font, line and fill
 * kept as the view's own settings. A context comes from a surface, from a caller, or from the
 * window between BeginDrawing and EndDrawing. Each passes through Bind, which applies mapping and
 * font, and leaves through ReleaseContext, which deselects the font so the cache can delete it.
 * Settings changed without a context are kept, and drawing calls then do nothing. Save and Restore
 * stack the settings together with the context's own state.
 */
#include "widgetkit/draw/gui_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "widgetkit/draw/fill_pattern.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/gdi/png_file.h"
#include "widgetkit/draw/line_pen.h"
#include "win32/gdi/paint.h"
#include "win32/input_state.h"
#include "win32/window.h"

namespace {

// A view without a resolution counts a pixel as a twip: 1440 "dots" an inch.
int EffectiveDpi(int dpi) { return dpi > 0 ? dpi : 1440; }

// Depth of nested long operations. The cursor changes when it leaves 0 and when it returns there.
int g_longOperations = 0;
int g_unbalancedEnds = 0;

}  // namespace

bool CGUIView::m_bOldPrintFont = false;

CGUIView::CGUIView() = default;

CGUIView::~CGUIView() {
  // Comes first because GDI does not delete a font that is still selected. The cached fonts go
  // last, once no context holds them.
  ReleaseContext();
  if (m_pen) DeleteObject(m_pen);
  if (m_windowDC) ReleaseDC(m_window, m_windowDC);
  for (auto& [key, font] : m_fonts) DeleteObject(font);
}

void CGUIView::ReleaseContext() {
  if (!m_dc) return;
  // Deselect our font so that it can be deleted, whoever owns the context.
  SelectObject(m_dc, GetStockObject(SYSTEM_FONT));
  if (m_bOwnsDC) DeleteDC(m_dc);
  m_dc = nullptr;
  m_bOwnsDC = false;
  // The saved entries hold save levels of the context just let go, which mean nothing to the next
  // one.
  m_saved.clear();
}

// Overwrites the context, so callers run ReleaseContext first. A borrowed context is not deleted
// later.
void CGUIView::Bind(HDC dc, bool owned) {
  m_dc = dc;
  m_bOwnsDC = owned && dc;
  m_pSurface = dc ? TXGdiGetSurface(dc) : nullptr;
  m_baseViewport = POINT{0, 0};
  // Read before the mapping is applied: this is the owner's viewport, to which ApplyMapping adds
  // the snapped pixel origin.
  if (dc) (void)GetViewportOrgEx(dc, &m_baseViewport);
  ApplyMapping();
  ApplyFont();
}

bool CGUIView::AttachSurface(TXGdiSurface* surface) {
  if (!surface) return false;
  ReleaseContext();
  // The resolution must be in place before Bind, whose mapping and font are computed from it.
  m_dpiX = surface->DpiX();
  m_dpiY = surface->DpiY();
  Bind(TXCreateSurfaceDC(surface), true);
  return m_dc != nullptr;
}

bool CGUIView::IsPrinter() const { return m_pSurface && m_pSurface->Technology() == DT_RASPRINTER; }

// Keeps the view's present resolution, and the caller still has to release the context.
bool CGUIView::AttachDC(HDC dc) {
  if (!dc) return false;
  ReleaseContext();
  Bind(dc, false);
  return true;
}

POINT CGUIView::GetScrollOffsetInPixels() const {
  POINT at = m_scrollPosition;
  if (m_bTwips) {
    // 144000 is 1440 twips an inch times 100 % zoom: 1500 twips at 96 dpi and 100 % give 100
    // pixels. The product is taken in 64 bits because a position of 300000 twips would already
    // overflow 32.
    at.x = static_cast<LONG>(int64_t{at.x} * EffectiveDpi(m_dpiX) * m_nZoom / 144000);
    at.y = static_cast<LONG>(int64_t{at.y} * EffectiveDpi(m_dpiY) * m_nZoom / 144000);
  }
  return at;
}

// Calls nest, and the outermost one gets the window's context. With a context already attached it
// just counts and succeeds.
bool CGUIView::BeginDrawing() {
  if (m_nDrawing++ > 0) return true;
  if (m_dc) return true;
  if (!m_window || !IsWindow(m_window) || !(m_windowDC = ::GetDC(m_window))) {
    // A failed begin leaves no count behind, so it needs no matching end.
    m_nDrawing = 0;
    return false;
  }
  // The window shows the report from its scroll position.
  const POINT scrolled = GetScrollOffsetInPixels();
  (void)OffsetViewportOrgEx(m_windowDC, -scrolled.x, -scrolled.y, nullptr);
  // Bound after the scroll shift, so that Bind takes the shift as the base viewport and later
  // mapping changes keep it.
  Bind(m_windowDC, false);
  return true;
}

void CGUIView::EndDrawing() {
  // Extra ends are ignored, inner ends just count down, and an attached context stays in place
  // after the last one.
  if (m_nDrawing == 0 || --m_nDrawing > 0 || !m_windowDC) return;
  // The font has to be deselected while the context is still valid, so this comes before giving it
  // back to the window.
  ReleaseContext();
  ReleaseDC(m_window, m_windowDC);
  m_windowDC = nullptr;
}

void CGUIView::Invalidate(const RECT* rect) {
  if (!m_window) return;
  if (!rect) {
    // All of it is drawn anew, its background first: what the drawing no
    // longer covers (after a zoom out or a scroll) must not keep the old
    // picture.
    InvalidateRect(m_window, nullptr, TRUE);
    return;
  }
  const RECT r = WindowRectOf(*rect);
  // A partial repaint leaves the background alone, unlike the full one above and InvalidateNow.
  InvalidateRect(m_window, &r, FALSE);
}

// Gives window pixels in either state. While drawing, the context's viewport already contains the
// scroll; otherwise it is subtracted here.
RECT CGUIView::WindowRectOf(const RECT& logical) const {
  RECT r = logical;
  LogicalToDevice(&r);
  // Without a context the mapping knows nothing of the window's scroll.
  if (!m_dc) {
    const POINT scrolled = GetScrollOffsetInPixels();
    r = RECT{r.left - scrolled.x, r.top - scrolled.y, r.right - scrolled.x, r.bottom - scrolled.y};
  }
  return r;
}

void CGUIView::Update() {
  if (m_window) UpdateWindow(m_window);
}

void CGUIView::InvalidateNow(const RECT& rect) {
  if (!m_window) return;
  const RECT r = WindowRectOf(rect);
  InvalidateRect(m_window, &r, TRUE);
  // Paints before returning instead of waiting for the next paint message.
  UpdateWindow(m_window);
}

// ---- Units and mapping.

void CGUIView::ApplyMapping() {
  if (!m_dc) return;
  if (m_bTwips) {
    // GDI ignores the extents set below in fixed mapping modes, so the mode has to be set first.
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, 1440 * 100, 1440 * 100, nullptr);
    // The ratio of the extents is the scale: at 96 dpi and 100 % it is 9600 to 144000, or one
    // pixel for 15 twips.
    SetViewportExtEx(m_dc, EffectiveDpi(m_dpiX) * m_nZoom, EffectiveDpi(m_dpiY) * m_nZoom, nullptr);
  } else {
    SetMapMode(m_dc, MM_TEXT);
  }
  // GDI subtracts the window origin, so the negated value places logical 0,0 at the view's origin.
  SetWindowOrgEx(m_dc, -m_origin.x, -m_origin.y, nullptr);
  // Only a snapped view touches the viewport: a context lent by its owner
  // keeps its own otherwise.
  POINT vp{0, 0};
  (void)GetViewportOrgEx(m_dc, &vp);
  const POINT want{m_baseViewport.x + m_pixelOrigin.x, m_baseViewport.y + m_pixelOrigin.y};
  if (vp.x != want.x || vp.y != want.y) SetViewportOrgEx(m_dc, want.x, want.y, nullptr);
}

void CGUIView::SetTwips(bool twips) {
  m_bTwips = twips;
  ApplyMapping();
  // Font heights are in logical units, so a change of unit needs another font.
  ApplyFont();
}

void CGUIView::SetResolution(int dpiX, int dpiY) {
  m_dpiX = std::max(dpiX, 0);
  m_dpiY = std::max(dpiY, 0);
  ApplyMapping();
}

void CGUIView::SetZoom(int zoom) {
  // At least 1 %, because DeviceToLogical divides by the zoom.
  m_nZoom = std::max(zoom, 1);
  ApplyMapping();
}

// The logical size of n pixels at 100 % zoom: one pixel is 15 twips at 96 dpi. In pixel mode, or
// without a resolution, n is returned as it is.
int CGUIView::PixelsX(int n) const { return m_bTwips && m_dpiX > 0 ? n * 1440 / m_dpiX : n; }
int CGUIView::PixelsY(int n) const { return m_bTwips && m_dpiY > 0 ? n * 1440 / m_dpiY : n; }

void CGUIView::LogicalToDevice(POINT* points, int count) const {
  if (m_dc) {
    LPtoDP(m_dc, points, count);
    return;
  }
  // Without a context the mapping is worked out by hand in the context's order: origin, scale,
  // then pixel origin. The division drops the fraction.
  for (int i = 0; i < count; ++i) {
    points[i].x += m_origin.x;
    points[i].y += m_origin.y;
    if (m_bTwips) {
      points[i].x = static_cast<LONG>(int64_t{points[i].x} * EffectiveDpi(m_dpiX) * m_nZoom / 144000);
      points[i].y = static_cast<LONG>(int64_t{points[i].y} * EffectiveDpi(m_dpiY) * m_nZoom / 144000);
    }
    points[i].x += m_pixelOrigin.x;
    points[i].y += m_pixelOrigin.y;
  }
}

void CGUIView::DeviceToLogical(POINT* points, int count) const {
  if (m_dc) {
    DPtoLP(m_dc, points, count);
    return;
  }
  // Undoes the steps of LogicalToDevice in reverse order.
  for (int i = 0; i < count; ++i) {
    points[i].x -= m_pixelOrigin.x;
    points[i].y -= m_pixelOrigin.y;
    if (m_bTwips) {
      points[i].x = static_cast<LONG>(int64_t{points[i].x} * 144000 / (EffectiveDpi(m_dpiX) * m_nZoom));
      points[i].y = static_cast<LONG>(int64_t{points[i].y} * 144000 / (EffectiveDpi(m_dpiY) * m_nZoom));
    }
    points[i].x -= m_origin.x;
    points[i].y -= m_origin.y;
  }
}

// A RECT is four LONGs in the order left, top, right, bottom, so it can be read as its two corner
// points.
void CGUIView::LogicalToDevice(RECT* rect) const { LogicalToDevice(reinterpret_cast<POINT*>(rect), 2); }
void CGUIView::DeviceToLogical(RECT* rect) const { DeviceToLogical(reinterpret_cast<POINT*>(rect), 2); }

// ---- Origin, state, clip.

void CGUIView::SetOrigin(POINT origin) {
  m_origin = origin;
  // The scale does not depend on the origin, so the rest of the mapping can stay as it is.
  if (m_dc) SetWindowOrgEx(m_dc, -origin.x, -origin.y, nullptr);
}

// Moves the origin into whole device pixels, so that what is drawn from it rounds the same way
// wherever it lies. An origin of 100 twips at 96 dpi falls at 6.67 pixels and becomes a whole
// number of them.
void CGUIView::SnapOriginToPixel() {
  POINT at{0, 0};
  LogicalToDevice(&at, 1);  // as the context rounds it
  // ApplyMapping adds the base viewport again, so it must not be counted in the pixel origin as
  // well.
  if (m_dc) at = POINT{at.x - m_baseViewport.x, at.y - m_baseViewport.y};
  m_pixelOrigin = at;
  // The pixel origin now carries the whole offset. Keeping the logical one too would apply it
  // twice.
  m_origin = POINT{0, 0};
  ApplyMapping();
}

CGUIView::State CGUIView::Capture() const {
  // Filled by position, so the order has to follow the fields of State. The closing 0 is the
  // context's save level, which Save sets.
  return State{m_origin,  m_pixelOrigin, m_nPattern, m_fore, m_back, m_lineColor, m_textColor, m_nLineStyle, m_nLineWidth, m_face,
               m_nPoints, m_bBold,    m_bItalic, m_bUnderline, m_bStrikeOut, 0};
}

void CGUIView::Save() {
  State s = Capture();
  // The level is kept with the settings so that Restore returns the context to this very save. 0
  // marks a save made without a context.
  s.dcSave = m_dc ? SaveDC(m_dc) : 0;
  m_saved.push_back(std::move(s));
}

bool CGUIView::Restore() {
  // A restore without a matching save changes nothing and says so.
  if (m_saved.empty()) return false;
  State s = std::move(m_saved.back());
  m_saved.pop_back();
  // Done before the mapping and font are applied again, since it would overwrite them.
  if (m_dc && s.dcSave > 0) RestoreDC(m_dc, s.dcSave);
  m_origin = s.origin;
  m_pixelOrigin = s.pixelOrigin;
  m_nPattern = s.pattern;
  m_fore = s.fore;
  m_back = s.back;
  m_lineColor = s.lineColor;
  m_textColor = s.textColor;
  m_nLineStyle = s.lineStyle;
  m_nLineWidth = s.lineWidth;
  m_face = s.face;
  m_nPoints = s.points;
  m_bBold = s.bold;
  m_bItalic = s.italic;
  m_bUnderline = s.underline;
  m_bStrikeOut = s.strikeOut;
  // The context's own restore brought back the mapping, clip and font; the
  // mapping and font are set again for a view without a saved context.
  ApplyMapping();
  ApplyFont();
  return true;
}

bool CGUIView::IntersectClip(const RECT& rect) {
  if (!m_dc) return false;
  // False also when the clip has become empty, so a caller can skip drawing that would not show.
  return IntersectClipRect(m_dc, rect.left, rect.top, rect.right, rect.bottom) > NULLREGION;
}

void CGUIView::SetClip(const RECT& rect) {
  if (!m_dc) return;
  RECT d = rect;
  // Clip regions are in device pixels, unlike the logical rectangle IntersectClip takes.
  LogicalToDevice(&d);
  // Ordered corners, in case the mapping or the caller has turned the rectangle round.
  HRGN rgn = CreateRectRgn(std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                           std::max(d.top, d.bottom));
  SelectClipRgn(m_dc, rgn);
  // SelectClipRgn works on a copy of the region, so ours can go at once. The new clip replaces the
  // old one rather than narrowing it.
  DeleteObject(rgn);
}

void CGUIView::ReleaseClip() {
  // A null region removes the whole clip, including limits added by IntersectClip.
  if (m_dc) SelectClipRgn(m_dc, nullptr);
}

bool CGUIView::GetClipBox(RECT* box) const {
  *box = RECT{};
  if (!m_dc) return false;
  // An error and an empty region both count as nothing to draw on.
  return ::GetClipBox(m_dc, box) > NULLREGION && box->right > box->left && box->bottom > box->top;
}

bool CGUIView::IsVisible(const RECT& rect) const { return m_dc && RectVisible(m_dc, &rect); }

// ---- Fills.

void CGUIView::SetPattern(int pattern) { m_nPattern = pattern; }

void CGUIView::SetColors(COLORREF fore, COLORREF back) {
  m_fore = fore;
  m_back = back;
}

void CGUIView::FillRect(const RECT& rect) {
  // Empty or reversed rectangles draw nothing, so callers need not check what is left after
  // cropping.
  if (!m_dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
  // In the inverting mode a fill is a mark: GDI's FillRect would copy the
  // brush whatever the mix mode, and drawing the mark again must take it away.
  if (m_nRasterMode == 4 && m_nPattern > 0 && m_nPattern < TXFillPattern::kCount) {
    ::InvertRect(m_dc, &rect);
    return;
  }
  HBRUSH brush = TXFillPattern::CreateBrush(m_nPattern, m_fore, m_back);
  // No brush comes back for pattern 0 or an unknown code, and the background then stays as it was.
  if (!brush) return;
  ::FillRect(m_dc, &rect, brush);
  DeleteObject(brush);
}

// Crops the rectangle to the clip before filling. False means that none of it lies inside, or that
// there is no context.
bool CGUIView::FillRectInClip(const RECT& rect) {
  RECT clip;
  if (!GetClipBox(&clip)) return false;
  RECT r{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
         std::min(rect.bottom, clip.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return false;
  FillRect(r);
  return true;
}

void CGUIView::InvertRect(const RECT& rect) {
  // Inverting the same rectangle twice restores the pixels.
  if (m_dc && rect.right > rect.left && rect.bottom > rect.top) ::InvertRect(m_dc, &rect);
}

void CGUIView::DrawFocusRect(const RECT& rect) {
  // GDI draws the focus frame by exclusive-or, so a second call with the same rectangle removes
  // it.
  if (m_dc && rect.right > rect.left && rect.bottom > rect.top) ::DrawFocusRect(m_dc, &rect);
}

// Mode 2 combines the pen by exclusive-or, 4 inverts what is there, and any other value copies.
// The previous mode is returned so that the caller can put it back, and FillRect reads the mode
// too.
int CGUIView::SetRasterMode(int mode) {
  const int previous = m_nRasterMode;
  m_nRasterMode = mode;
  if (m_dc) SetROP2(m_dc, mode == 2 ? R2_XORPEN : mode == 4 ? R2_NOT : R2_COPYPEN);
  return previous;
}

void CGUIView::DrawPicture(TXImage* picture, const RECT& rect, int stretchMode) {
  // A surface window gets the first chance to show the picture. When it answers true, nothing is
  // drawn through the context.
  if (m_pSurfaceWindow && picture && m_pSurfaceWindow->DrawPicture(picture, rect, stretchMode)) return;
  if (!m_dc || !picture || !picture->GetBitmap() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Mode 2 drops the surplus rows and columns when shrinking. The others average them, which is
  // slower but smoother.
  const int previous = SetStretchBltMode(m_dc, stretchMode == 2 ? COLORONCOLOR : HALFTONE);
  picture->Draw(m_dc, rect, nullptr);
  SetStretchBltMode(m_dc, previous);
}

// Tries three ways in turn: the surface window, the cached picture bytes, and finally a grey frame
// with the type name in it.
void CGUIView::DrawEmbeddedObject(const std::vector<uint8_t>& cached, std::string_view typeName, const RECT& rect) {
  if (m_pSurfaceWindow && m_pSurfaceWindow->DrawEmbeddedObject(cached, rect)) return;
  if (!m_dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
  if (HBITMAP bitmap = cached.empty() ? nullptr : TXReadPictureBytes(cached.data(), cached.size())) {
    TXImage picture(bitmap);
    DrawPicture(&picture, rect, 2);
    return;
  }
  // The placeholder changes line, font and text colour. The Restore at the end gives the caller
  // its own settings back.
  Save();
  SetLine(RGB(128, 128, 128), 0, 0);
  FrameRect(rect);
  SetFont("Arial", 8);
  SetTextColor(RGB(128, 128, 128));
  DrawText(typeName, rect, TXTextBox::kCentre, TXTextBox::kMiddle, true);
  Restore();
}

// ---- Lines.

void CGUIView::SetLine(COLORREF color, int style, int width) {
  m_lineColor = color;
  m_nLineStyle = style;
  // A negative width becomes 0, the thinnest pen.
  m_nLineWidth = std::max(width, 0);
}

void CGUIView::MoveTo(int x, int y) {
  if (m_dc) MoveToEx(m_dc, x, y, nullptr);
}

// The pen belongs to the view, so callers select it and put the old one back but must not delete
// it. That also lets the next change of setting delete it, as no context holds it then.
HPEN CGUIView::CurrentPen() {
  // Painters draw many lines in one pen: it is made once per setting.
  if (!m_pen || m_penStyle != m_nLineStyle || m_penWidth != m_nLineWidth || m_penColor != m_lineColor) {
    if (m_pen) DeleteObject(m_pen);
    m_pen = TXLinePen::Create(m_nLineStyle, m_nLineWidth, m_lineColor);
    m_penStyle = m_nLineStyle;
    m_penWidth = m_nLineWidth;
    m_penColor = m_lineColor;
  }
  return m_pen;
}

void CGUIView::LineTo(int x, int y) {
  if (!m_dc) return;
  HGDIOBJ old = SelectObject(m_dc, CurrentPen());
  ::LineTo(m_dc, x, y);
  // Leaves the shared pen unselected, so that CurrentPen can delete it later.
  SelectObject(m_dc, old);
}

void CGUIView::DrawLine(POINT from, POINT to) {
  MoveTo(from.x, from.y);
  LineTo(to.x, to.y);
}

// Takes 2 * count points, a start and an end for each line, and draws them in one GDI call with
// one pen.
void CGUIView::DrawLines(const POINT* ends, int count) {
  if (!m_dc || !ends || count <= 0) return;
  // Up to 16 lines need no allocation, and longer runs use the vector.
  DWORD pairs[16];
  std::vector<DWORD> more;
  DWORD* counts = pairs;
  if (count > static_cast<int>(std::size(pairs))) {
    more.resize(static_cast<size_t>(count));
    counts = more.data();
  }
  // Each line is a polyline of its own with two points, so the lines are not joined to each other.
  std::fill(counts, counts + count, DWORD{2});
  HGDIOBJ old = SelectObject(m_dc, CurrentPen());
  PolyPolyline(m_dc, ends, counts, static_cast<DWORD>(count));
  SelectObject(m_dc, old);
  // Where the last DrawLine would have left the current position.
  MoveTo(ends[2 * count - 1].x, ends[2 * count - 1].y);
}

void CGUIView::FrameRect(const RECT& rect) {
  if (!m_dc) return;
  // Inside the rectangle: its right and bottom edges are one pixel in.
  const int r = rect.right - PixelsX(1), b = rect.bottom - PixelsY(1);
  // The first corner is repeated at the end because Polyline does not close the figure.
  const POINT pts[5] = {{rect.left, rect.top}, {r, rect.top}, {r, b}, {rect.left, b}, {rect.left, rect.top}};
  HPEN pen = TXLinePen::Create(m_nLineStyle, m_nLineWidth, m_lineColor);
  HGDIOBJ old = SelectObject(m_dc, pen);
  Polyline(m_dc, pts, 5);
  SelectObject(m_dc, old);
  DeleteObject(pen);
}

void CGUIView::FillPolygon(const POINT* points, int count) {
  // Fewer than three points enclose no area.
  if (!m_dc || !points || count < 3) return;
  HBRUSH brush = TXFillPattern::CreateBrush(m_nPattern, m_fore, m_back);
  // A pattern without a brush draws nothing at all, not even the outline.
  if (!brush) return;
  HGDIOBJ oldBrush = SelectObject(m_dc, brush);
  // Polygon also outlines the shape with the selected pen, so the current line setting shows along
  // its edge.
  HGDIOBJ oldPen = SelectObject(m_dc, CurrentPen());
  Polygon(m_dc, points, count);
  SelectObject(m_dc, oldPen);
  SelectObject(m_dc, oldBrush);
  DeleteObject(brush);
}

// ---- Text.

void CGUIView::ApplyFont() {
  if (!m_dc) return;
  // Negative asks GDI for the character height. 8 points are -160 in twips, and 12 points at 96
  // dpi are -16 in pixels. A missing resolution counts as 96.
  const LONG height = -(m_bTwips ? m_nPoints * 20 : m_nPoints * (m_dpiY > 0 ? m_dpiY : 96) / 72);
  const int flags = (m_bBold ? 8 : 0) | (m_bItalic ? 4 : 0) | (m_bUnderline ? 2 : 0) | (m_bStrikeOut ? 1 : 0);
  // Cell after cell asks for the font it asked for before: selected again
  // without building its key.
  if (m_lastFont && m_lastFontHeight == height && m_lastFontFlags == flags && m_lastFontFace == m_face) {
    SelectObject(m_dc, m_lastFont);
    return;
  }
  LOGFONT lf;
  // Twips: 20 a point, scaled by the mapping; pixels: the resolution's share.
  lf.lfHeight = -(m_bTwips ? m_nPoints * 20 : m_nPoints * (m_dpiY > 0 ? m_dpiY : 96) / 72);
  lf.lfWeight = m_bBold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = m_bItalic;
  lf.lfUnderline = m_bUnderline;
  lf.lfStrikeOut = m_bStrikeOut;
  std::strncpy(lf.lfFaceName, m_face.c_str(), LF_FACESIZE - 1);
  // Everything that tells one font of this view from another goes into the key. The three style
  // flags are packed into one number, so italic with underline gives 6.
  const std::string key = m_face + "/" + std::to_string(lf.lfHeight) + "/" + std::to_string(lf.lfWeight) + "/" +
                          std::to_string(lf.lfItalic * 4 + lf.lfUnderline * 2 + lf.lfStrikeOut);
  auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& f) { return f.first == key; });
  if (it == m_fonts.end()) {
    HFONT font = CreateFontIndirect(&lf);
    // The font selected before stays in use, and the remembered one is left as it was.
    if (!font) return;
    // Fonts stay in the list until the view is destroyed, so going back to an earlier one creates
    // nothing.
    it = m_fonts.insert(m_fonts.end(), {key, font});
  }
  SelectObject(m_dc, it->second);
  // Remembered for the shortcut at the top. The font outlives every context, so this also holds
  // after a new one is bound.
  m_lastFont = it->second;
  m_lastFontHeight = height;
  m_lastFontFlags = flags;
  m_lastFontFace = m_face;
}

void CGUIView::SetFont(const std::string& face, int points, bool bold, bool italic, bool underline, bool strikeOut) {
  m_face = face;
  m_nPoints = points;
  m_bBold = bold;
  m_bItalic = italic;
  m_bUnderline = underline;
  m_bStrikeOut = strikeOut;
  ApplyFont();
}

void CGUIView::SetTextColor(COLORREF color) { m_textColor = color; }

void CGUIView::GetFontMetrics(int metrics[3]) const {
  TEXTMETRIC tm;
  // Without a context or a font the metrics are all 0 rather than left unset.
  if (!m_dc || !GetTextMetrics(m_dc, &tm)) tm = TEXTMETRIC{};
  metrics[0] = tm.tmHeight;
  metrics[1] = tm.tmExternalLeading;
  metrics[2] = tm.tmInternalLeading;
}

int CGUIView::GetTextWidth(std::string_view text) const { return m_dc ? TXTextBox::Width(m_dc, text) : 0; }

int CGUIView::GetWrappedHeight(std::string_view text, int width) const {
  return m_dc ? TXTextBox::WrappedHeight(m_dc, text, width) : 0;
}

void CGUIView::DrawText(std::string_view text, const RECT& rect, TXTextBox::HAlign h, TXTextBox::VAlign v,
                        bool wrap) {
  if (!m_dc) return;
  ::SetTextColor(m_dc, m_textColor);
  // The fill behind the letters must show through. The old mode is put back because the context
  // may belong to a caller.
  const int oldMode = SetBkMode(m_dc, TRANSPARENT);
  TXTextBox::Draw(m_dc, text, rect, h, v, wrap);
  SetBkMode(m_dc, oldMode);
}

// ---- Cursors.

void CGUIView::SetCursorId(int id) {
  m_nCursorId = id;
  // Stays 0 for ids without a system cursor. Those are loaded as a resource under the id itself.
  UINT_PTR system = 0;
  switch (id) {
    case 0: system = IDC_ARROW; break;
    case 1: system = IDC_WAIT; break;
    case 6: case 10: system = IDC_SIZENS; break;
    case 7: case 11: system = IDC_SIZEWE; break;
    case 8: system = IDC_SIZENWSE; break;
    case 9: system = IDC_SIZENESW; break;
    case 15: system = IDC_SIZEALL; break;
    default: break;
  }
  HCURSOR cursor = system ? LoadCursor(nullptr, MAKEINTRESOURCE(system))
                          : LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(static_cast<UINT_PTR>(id)));
  ::SetCursor(cursor);
}

// ---- Long operations.

void TXLongOperationGuard(int phase) {
  if (phase == 0) {
    // Just the outermost operation shows the wait cursor, so nested ones do not set it again.
    if (g_longOperations++ == 0) ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_WAIT)));
    return;
  }
  if (g_longOperations == 0) {
    // An end without a start is counted rather than letting the depth go below 0, which would keep
    // the next start from showing the wait cursor.
    ++g_unbalancedEnds;
    return;
  }
  // The arrow returns when the last operation ends, whatever cursor was shown before the first.
  if (--g_longOperations == 0) ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
}

int TXLongOperationDepth() { return g_longOperations; }
int TXLongOperationUnbalanced() { return g_unbalancedEnds; }

void TXLongOperationResetForTests() {
  // Both counters are shared by the whole process, so one test's unfinished operation would
  // otherwise reach the next.
  g_longOperations = 0;
  g_unbalancedEnds = 0;
}
