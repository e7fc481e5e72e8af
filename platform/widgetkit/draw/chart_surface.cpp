/*
 * Carries out chart drawing calls in two places: each is recorded by name on the target, if there
 * is one, and then drawn with GDI in the view's context, if there is one. The setters for pen,
 * fill and draw mode only store and record a value; a Tools object turns these into selected GDI
 * objects for the length of one drawing call. Without a view, a small private surface and view
 * answer the questions about fonts and text size, but no shape is drawn on them. Clips are saved
 * as regions in a list and named by tokens, which the caller restores and then releases.
 */
#include "widgetkit/draw/chart_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "widgetkit/draw/fill_pattern.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/draw/line_pen.h"
#include "widgetkit/draw/text_box.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/surface.h"

namespace {

// Without a target this does nothing, so callers record without checking.
void RecordOn(TXGdiSurface* target, const char* name, std::vector<int32_t> args, std::string text = {}) {
  if (target) target->Record(TXGdiCall{name, std::move(args), std::move(text)});
}

// 16-bit channels to a GDI colour; an unset colour is the automatic one.
COLORREF ToColorRef(const TXColor& c, COLORREF automatic) {
  if (c.IsUnset()) return automatic;
  // Only the high byte of each channel is kept: 65535 gives 255, while 255 gives 0.
  return RGB(c.red >> 8, c.green >> 8, c.blue >> 8);
}

// Corners may come in either order: {30, 10, 5, 40} becomes {5, 10, 30, 40}. The width and height
// taken later are then never negative.
RECT Normalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// The point at angle `degrees` (counter-clockwise from three o'clock) on
// the ellipse of the rectangle, y down.
POINT RadialPoint(const RECT& r, int degrees) {
  // The factor is pi / 180, degrees to radians.
  const double a = degrees * 0.017453292519943295;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // The sine is subtracted because y grows downwards. In {0, 0, 200, 100} the centre is (100, 50),
  // so 0 degrees gives (200, 50) and 90 degrees gives (100, 0), the top.
  return POINT{static_cast<LONG>(std::lround(cx + std::cos(a) * rx)),
               static_cast<LONG>(std::lround(cy - std::sin(a) * ry))};
}

// Drawing the same shape twice in this mode brings the old pixels back, so a shape can be removed
// by repeating it. A white pen changes nothing and a black one inverts.
constexpr int kXorCode = R2_NOTXORPEN;

}  // namespace

// The current settings as GDI objects selected into the view's context for
// one drawing call.
class TXChartSurface::Tools {
 public:
  // Only the view's context is used, never the private one. Without a context nothing is selected,
  // dc() is null and the destructor has nothing to undo.
  Tools(TXChartSurface& s, bool line, bool fill) : m_dc(s.m_view ? s.m_view->GetDC() : nullptr) {
    if (!m_dc) return;
    m_rop = SetROP2(m_dc, s.m_drawMode == 1 ? kXorCode : R2_COPYPEN);
    // Width codes of 1 and below are passed as 0, which in GDI means a pen one device pixel wide
    // at any scale.
    m_pen = line ? TXLinePen::Create(s.m_dash, s.m_width <= 1 ? 0 : s.m_width, ToColorRef(s.m_pen, RGB(0, 0, 0)))
                 : TXHandleCast<HPEN>(GetStockObject(NULL_PEN));
    m_ownPen = line;
    HBRUSH brush = fill ? TXFillPattern::CreateBrush(s.m_fillStyle, ToColorRef(s.m_fillFore, RGB(255, 255, 255)),
                                                     ToColorRef(s.m_fillBack, RGB(255, 255, 255)))
                        : nullptr;
    // A null brush means either that no fill was asked for or that none could be made; both end
    // with the hollow stock brush, which is not ours to delete.
    m_ownBrush = brush != nullptr;
    m_brush = brush ? brush : TXHandleCast<HBRUSH>(GetStockObject(NULL_BRUSH));
    m_oldPen = SelectObject(m_dc, m_pen);
    m_oldBrush = SelectObject(m_dc, m_brush);
  }
  ~Tools() {
    if (!m_dc) return;
    // The old objects go back first, because GDI does not delete a pen or brush that is still
    // selected in a context.
    SelectObject(m_dc, m_oldPen);
    SelectObject(m_dc, m_oldBrush);
    if (m_ownPen) DeleteObject(m_pen);
    if (m_ownBrush) DeleteObject(m_brush);
    SetROP2(m_dc, m_rop);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  int m_rop = R2_COPYPEN;
  HPEN m_pen = nullptr;
  HBRUSH m_brush = nullptr;
  bool m_ownPen = false, m_ownBrush = false;
  HGDIOBJ m_oldPen = nullptr, m_oldBrush = nullptr;
};

// The private surface takes the target's resolution, so that text is measured at its scale; with
// no target or no resolution from it, 96 is used.
TXChartSurface::TXChartSurface(TXGdiSurface* target)
    : m_target(target),
      m_ownSurface(std::make_unique<TXRecordingSurface>(64, 64, target && target->DpiX() > 0 ? target->DpiX() : 96)),
      m_ownView(std::make_unique<CGUIView>()) {
  m_ownView->AttachSurface(m_ownSurface.get());
  m_ownView->SetFont(m_fontName.str(), m_fontSize);
}

TXChartSurface::TXChartSurface(CGUIView* view, TXGdiSurface* record) : m_target(record), m_view(view) {
  // A view given by the caller keeps its own font until SetFont is called; only the private view
  // gets a starting font here.
  if (m_view) return;
  m_ownSurface = std::make_unique<TXRecordingSurface>(64, 64, 96);
  m_ownView = std::make_unique<CGUIView>();
  m_ownView->AttachSurface(m_ownSurface.get());
  m_ownView->SetFont(m_fontName.str(), m_fontSize);
}

TXChartSurface::~TXChartSurface() {
  // Regions whose tokens were not released are freed here. Null entries stand for "no clip" or for
  // a released token.
  for (void* r : m_clips)
    if (r) DeleteObject(static_cast<HRGN>(r));
}

void TXChartSurface::RecordCall(const char* name, std::vector<int32_t> args, std::string_view text) {
  RecordOn(m_target, name, std::move(args), std::string(text));
}

// The full channels are recorded, before the cut to 8 bits and before an automatic colour replaces
// an unset one.
void TXChartSurface::Record(const char* name, const TXColor& c) {
  RecordOn(m_target, name, {c.red, c.green, c.blue});
}

void TXChartSurface::SetLineDash(int dash) {
  m_dash = dash;
  RecordOn(m_target, "ChartLineDash", {dash});
}

void TXChartSurface::SetLineWidth(int widthCode) {
  m_width = widthCode;
  RecordOn(m_target, "ChartLineWidth", {widthCode});
}

void TXChartSurface::SetPenColor(const TXColor& c) {
  m_pen = c;
  Record("ChartPenColor", c);
}

void TXChartSurface::SetSecondPenColor(const TXColor& c) {
  m_secondPen = c;
  Record("ChartSecondPenColor", c);
}

void TXChartSurface::SetFillForeColor(const TXColor& c) {
  m_fillFore = c;
  Record("ChartFillForeColor", c);
}

void TXChartSurface::SetFillBackColor(const TXColor& c) {
  m_fillBack = c;
  Record("ChartFillBackColor", c);
}

void TXChartSurface::SetFillStyle(int pattern) {
  m_fillStyle = pattern;
  RecordOn(m_target, "ChartFillStyle", {pattern});
}

// The name and size are stored and recorded as given; the defaults for an empty name or a size of
// 0 reach only the view. Unlike the other settings, the font is applied at once, because the
// measuring methods depend on it. The low four bits of the style are separate flags: 5 sets the
// first and the third.
void TXChartSurface::SetFont(const TXString& name, uint16_t size, uint8_t style) {
  m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
  RecordOn(m_target, "ChartFont", {size, style}, name.str());
  CGUIView* v = m_view ? m_view : m_ownView.get();
  v->SetFont(name.IsEmpty() ? std::string(kTXDefaultFontName) : name.str(), size > 0 ? size : kTXDefaultFontSize,
             style & 1, style & 2, style & 4, style & 8);
}

void TXChartSurface::SetDrawMode(int mode) {
  m_drawMode = mode;
  RecordOn(m_target, "ChartDrawMode", {mode});
}

// Answers the mode that was set before, so a caller can switch to 1, draw, and pass the answer
// back to return to it.
int TXChartSurface::SetDrawingCode(int code) {
  const int previous = m_drawMode;
  SetDrawMode(code);
  return previous;
}

// ---- Resolution and metrics.

int TXChartSurface::GetResolutionX() const {
  const CGUIView* v = m_view ? m_view : m_ownView.get();
  // 0 means that the view is not in twips, so a caller must check before dividing by it.
  return v->IsTwips() ? v->GetResolutionX() : 0;
}

int TXChartSurface::GetResolutionY() const {
  const CGUIView* v = m_view ? m_view : m_ownView.get();
  return v->IsTwips() ? v->GetResolutionY() : 0;
}

void TXChartSurface::GetFontMetrics(int metrics[3]) const { (m_view ? m_view : m_ownView.get())->GetFontMetrics(metrics); }

int TXChartSurface::GetLineHeight() const {
  int m[3];
  GetFontMetrics(m);
  // The height is the sum of the first two metrics; the third is left out.
  return m[0] + m[1];
}

int TXChartSurface::GetTextWidth(std::string_view text) const {
  return (m_view ? m_view : m_ownView.get())->GetTextWidth(text);
}

RECT TXChartSurface::GetTextRect(std::string_view text, int mode) const {
  HDC dc = (m_view ? m_view : m_ownView.get())->GetDC();
  if (!dc) return RECT{};
  // A mode outside 0 to 2 is measured as 0, which agrees with DrawTextInRect, where everything but
  // 1 and 2 is drawn upright.
  const SIZE s = TXTextBox::Extent(dc, text, mode >= 0 && mode <= 2 ? mode : 0);
  return RECT{0, 0, s.cx, s.cy};
}

int TXChartSurface::GetStackedWidth(std::string_view text) const {
  HDC dc = (m_view ? m_view : m_ownView.get())->GetDC();
  return dc ? TXTextBox::StackedWidth(dc, text) : 0;
}

// ---- Drawing.

void TXChartSurface::DrawLine(POINT from, POINT to) {
  RecordCall("ChartLine", {from.x, from.y, to.x, to.y});
  Tools t(*this, true, false);
  if (!t.dc()) return;
  MoveToEx(t.dc(), from.x, from.y, nullptr);
  // LineTo leaves out the end point: a thin line from (0, 0) to (10, 0) does not set the pixel at
  // 10.
  LineTo(t.dc(), to.x, to.y);
}

void TXChartSurface::DrawRectangle(const RECT& rect, bool line, bool fill) {
  const RECT r = Normalised(rect);
  RecordCall("ChartRectangle", {r.left, r.top, r.right, r.bottom, line, fill});
  // A shape with neither line nor fill is still in the record, but there is nothing to draw.
  if (!line && !fill) return;
  Tools t(*this, line, fill);
  if (t.dc()) Rectangle(t.dc(), r.left, r.top, r.right, r.bottom);
}

void TXChartSurface::DrawFocusRect(const RECT& rect) {
  const RECT r = Normalised(rect);
  RecordCall("ChartFocusRect", {r.left, r.top, r.right, r.bottom});
  // Tools is not used here, so the chart's pen, fill and draw mode are not selected for the focus
  // rectangle.
  if (m_view) m_view->DrawFocusRect(r);
}

void TXChartSurface::DrawHandle(const RECT& rect) {
  const RECT r = Normalised(rect);
  RecordCall("ChartHandle", {r.left, r.top, r.right, r.bottom});
  // Fill only: with the null pen, GDI's Rectangle comes out one pixel narrower and lower than with
  // an outline.
  Tools t(*this, false, true);
  if (t.dc()) Rectangle(t.dc(), r.left, r.top, r.right, r.bottom);
}

void TXChartSurface::DrawEllipse(const RECT& rect, bool line, bool fill) {
  const RECT r = Normalised(rect);
  RecordCall("ChartEllipse", {r.left, r.top, r.right, r.bottom, line, fill});
  if (!line && !fill) return;
  Tools t(*this, line, fill);
  if (t.dc()) Ellipse(t.dc(), r.left, r.top, r.right, r.bottom);
}

// An arc (`pie` false) or a sector: the ellipse's part from `start` through
// `sweep` degrees counter-clockwise; a full turn is the whole ellipse.
void TXChartSurface::DrawRadial(const RECT& r, int start, int sweep, bool pie, bool line, bool fill) {
  // A sweep of 0 has to stop here: its two end points would be equal, and GDI takes equal end
  // points as the whole ellipse.
  if (sweep == 0 || (!line && !fill)) return;
  // A clockwise sweep becomes the same part drawn counter-clockwise: start 90 with sweep -30
  // becomes start 60 with sweep 30.
  if (sweep < 0) {
    start += sweep;
    sweep = -sweep;
  }
  Tools t(*this, line, fill);
  if (!t.dc()) return;
  // The end points of a full turn coincide and those of a longer one would cut it short: 450 would
  // show only 90 degrees. Ellipse also leaves out the radius lines that Pie would draw.
  if (sweep >= 360) {
    Ellipse(t.dc(), r.left, r.top, r.right, r.bottom);
    return;
  }
  // The direction belongs to the view's context, so the old one is put back after drawing.
  const int oldDirection = SetArcDirection(t.dc(), AD_COUNTERCLOCKWISE);
  // The end angle may pass 360, since sine and cosine repeat: start 300 with sweep 90 ends at 390,
  // the same point as 30.
  const POINT a = RadialPoint(r, start), b = RadialPoint(r, start + sweep);
  if (pie) Pie(t.dc(), r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
  else Arc(t.dc(), r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
  SetArcDirection(t.dc(), oldDirection);
}

void TXChartSurface::DrawArc(const RECT& rect, int start, int sweep) {
  const RECT r = Normalised(rect);
  RecordCall("ChartArc", {r.left, r.top, r.right, r.bottom, start, sweep});
  DrawRadial(r, start, sweep, false, true, false);
}

void TXChartSurface::DrawSector(const RECT& rect, int start, int sweep, bool line, bool fill) {
  const RECT r = Normalised(rect);
  RecordCall("ChartSector", {r.left, r.top, r.right, r.bottom, start, sweep, line, fill});
  DrawRadial(r, start, sweep, true, line, fill);
}

void TXChartSurface::DrawPolygon(const POINT* points, int count, bool closed, bool line, bool fill) {
  // The record holds the three flags and then x and y of each point, so a triangle gives 9
  // numbers. With null points only the flags are recorded.
  std::vector<int32_t> args{closed, line, fill};
  for (int i = 0; points && i < count; ++i) {
    args.push_back(points[i].x);
    args.push_back(points[i].y);
  }
  RecordCall("ChartPolygon", std::move(args));
  if (!points || count < 2) return;
  // An open outline has no inside, so its fill is dropped.
  Tools t(*this, line, fill && closed);
  if (!t.dc()) return;
  if (closed) {
    Polygon(t.dc(), points, count);
  } else if (line) {
    Polyline(t.dc(), points, count);
  }
}

namespace {

// Codes other than 0 and 1 mean centred, here and in VerticalOf. DrawTextInRect applies the same
// codes by hand for turned text, so a change must be made in both places.
TXTextBox::HAlign HorizontalOf(int code) {
  return code == 0 ? TXTextBox::kLeft : code == 1 ? TXTextBox::kRight : TXTextBox::kCentre;
}
TXTextBox::VAlign VerticalOf(int code) {
  return code == 0 ? TXTextBox::kTop : code == 1 ? TXTextBox::kBottom : TXTextBox::kMiddle;
}

}  // namespace

void TXChartSurface::DrawTextInRect(std::string_view text, const RECT& rect, int horizontal, int vertical, int mode) {
  const RECT r = Normalised(rect);
  RecordCall("ChartText", {r.left, r.top, r.right, r.bottom, horizontal, vertical, mode}, text);
  if (!m_view || !m_view->GetDC()) return;
  m_view->SetTextColor(ToColorRef(m_pen, RGB(0, 0, 0)));
  if (mode != 1 && mode != 2) {
    m_view->DrawText(text, r, HorizontalOf(horizontal), VerticalOf(vertical), false);
    return;
  }
  // Turned text: its extent aligned in the rectangle, clipped to it.
  HDC dc = m_view->GetDC();
  const SIZE s = TXTextBox::Extent(dc, text, mode);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // With a rectangle from 100 to 300 and text 60 wide, right gives 240 and centre gives 100 + (200
  // - 60) / 2 = 170. Text wider than the rectangle starts left of it when centred, and the clip
  // cuts both ends.
  const int x = horizontal == 0 ? r.left : horizontal == 1 ? r.right - s.cx : r.left + (w - s.cx) / 2;
  const int y = vertical == 0 ? r.top : vertical == 1 ? r.bottom - s.cy : r.top + (h - s.cy) / 2;
  // These clip calls record themselves too, so turned text leaves its clip steps in the record
  // after the ChartText entry.
  const int token = SaveClip();
  IntersectClip(r);
  ::SetTextColor(dc, ToColorRef(m_pen, RGB(0, 0, 0)));
  // Without this the text's background colour would cover the fill behind it.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  TXTextBox::DrawOriented(dc, text, POINT{x, y}, mode);
  SetBkMode(dc, oldMode);
  // Restoring comes before releasing, because the release deletes the region.
  RestoreClip(token);
  ReleaseClip(token);
}

void TXChartSurface::DrawTextBox(std::string_view text, const RECT& rect, int horizontal, int vertical,
                                 int position) {
  const RECT r = Normalised(rect);
  RecordCall("ChartTextBox", {r.left, r.top, r.right, r.bottom, horizontal, vertical, position}, text);
  if (!m_view || !m_view->GetDC()) return;
  m_view->SetTextColor(ToColorRef(m_pen, RGB(0, 0, 0)));
  m_view->DrawText(text, r, HorizontalOf(horizontal), VerticalOf(vertical), false);
}

// ---- Clip tokens.

int TXChartSurface::SaveClip() {
  HDC dc = m_view ? m_view->GetDC() : nullptr;
  HRGN saved = nullptr;
  if (dc) {
    // GetClipRgn copies into a region that must already exist, hence the empty one. It answers 1
    // only when a clip is set; otherwise the entry stays null, meaning no clip.
    saved = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, saved) != 1) {
      DeleteObject(saved);
      saved = nullptr;
    }
  }
  m_clips.push_back(saved);
  // A token is the entry's index plus one, so the first is 1 and 0 is never a token.
  const int token = static_cast<int>(m_clips.size());
  RecordCall("ChartSaveClip", {token});
  return token;
}

void TXChartSurface::IntersectClip(const RECT& rect) {
  const RECT r = Normalised(rect);
  RecordCall("ChartIntersectClip", {r.left, r.top, r.right, r.bottom});
  if (m_view) (void)m_view->IntersectClip(r);  // an empty clip draws nothing, as asked
}

void TXChartSurface::RestoreClip(int token) {
  RecordCall("ChartRestoreClip", {token});
  if (token < 1 || token > static_cast<int>(m_clips.size())) return;
  // SelectClipRgn works on a copy, so the region stays ours and the same token can be restored
  // again. A null region removes the clip.
  if (HDC dc = m_view ? m_view->GetDC() : nullptr)
    SelectClipRgn(dc, static_cast<HRGN>(m_clips[static_cast<size_t>(token - 1)]));
}

void TXChartSurface::ReleaseClip(int token) {
  RecordCall("ChartReleaseClip", {token});
  if (token < 1 || token > static_cast<int>(m_clips.size())) return;
  // A reference, so that clearing it below changes the list itself.
  void*& slot = m_clips[static_cast<size_t>(token - 1)];
  if (slot) DeleteObject(static_cast<HRGN>(slot));
  // Cleared so that neither a second release nor the destructor deletes the region again. An
  // emptied slot below a live region stays in place, so that region's token keeps its index.
  slot = nullptr;
  while (!m_clips.empty() && !m_clips.back()) m_clips.pop_back();
}
