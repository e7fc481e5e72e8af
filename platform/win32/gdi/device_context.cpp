// Device contexts: mapping, attributes, save and restore, clipping, and the
// line and shape calls.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "win32/gdi/internal/gdi_objects.h"

namespace txgdi {

// Rounds to the nearest integer with halves away from zero, the same way on both sides of zero:
// 5/2 gives 3 and -5/2 gives -3. The divisor is made positive first, so the half added to the
// dividend has the right sign. A zero divisor yields 0, so a mapping with a zero extent collapses
// onto its origin instead of trapping.
int64_t RoundDiv(int64_t a, int64_t b) {
  if (b == 0) return 0;
  if (b < 0) {
    a = -a;
    b = -b;
  }
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

namespace {
// Device coordinates are kept within +-2^27, so sums and differences of two
// of them never overflow.
constexpr int64_t kDeviceLimit = int64_t{1} << 27;
// Clamping happens while the value is still 64 bits wide; narrowing first could wrap a far-off
// coordinate round to the opposite side.
LONG ClampDevice(int64_t v) { return static_cast<LONG>(std::clamp(v, -kDeviceLimit, kDeviceLimit)); }
}  // namespace

// Takes a logical x relative to the window origin, scales it by viewport extent over window
// extent, then adds the viewport origin. The operands are widened before the subtraction, so the
// difference is not cut to 32 bits. With MM_LOENGLISH at 96 dpi, x = 50 becomes 50 * 96 / 100 =
// 48, while MapY turns y = 50 into -48 because its viewport extent is negative.
LONG MapX(const DcState& s, LONG x) {
  return ClampDevice(RoundDiv((int64_t{x} - s.winOrg.x) * s.vpExt.cx, s.winExt.cx) + s.vpOrg.x);
}
LONG MapY(const DcState& s, LONG y) {
  return ClampDevice(RoundDiv((int64_t{y} - s.winOrg.y) * s.vpExt.cy, s.winExt.cy) + s.vpOrg.y);
}
POINT MapPoint(const DcState& s, POINT p) { return {MapX(s, p.x), MapY(s, p.y)}; }
// The inverse of MapX with the two extents exchanged. Rounding makes the round trip lossy when a
// pixel spans several units: with MM_TWIPS at 96 dpi, logical 20 maps to pixel 1, which comes back
// as 15.
LONG UnmapX(const DcState& s, LONG x) {
  return static_cast<LONG>(RoundDiv((int64_t{x} - s.vpOrg.x) * s.winExt.cx, s.vpExt.cx) + s.winOrg.x);
}
LONG UnmapY(const DcState& s, LONG y) {
  return static_cast<LONG>(RoundDiv((int64_t{y} - s.vpOrg.y) * s.winExt.cy, s.vpExt.cy) + s.winOrg.y);
}
// A mapping with a negative extent reverses the order of the edges, so they are swapped
// afterwards. Callers can rely on left <= right and top <= bottom, but the rectangle may still be
// empty.
RECT MapRect(const DcState& s, const RECT& r) {
  LONG l = MapX(s, r.left), t = MapY(s, r.top), rr = MapX(s, r.right), b = MapY(s, r.bottom);
  if (l > rr) std::swap(l, rr);
  if (t > b) std::swap(t, b);
  return {l, t, rr, b};
}
// Lengths ignore both origins and lose their sign, so the result is zero or more whatever the
// mapping's direction. A short length can round to 0; MakePen raises that to 1 for pen widths.
LONG LengthToDeviceX(const DcState& s, LONG v) {
  return ClampDevice(std::abs(RoundDiv(int64_t{v} * s.vpExt.cx, s.winExt.cx)));
}
LONG LengthToDeviceY(const DcState& s, LONG v) {
  return ClampDevice(std::abs(RoundDiv(int64_t{v} * s.vpExt.cy, s.winExt.cy)));
}
LONG LengthToLogicalX(const DcState& s, LONG v) {
  return static_cast<LONG>(std::abs(RoundDiv(int64_t{v} * s.winExt.cx, s.vpExt.cx)));
}
LONG LengthToLogicalY(const DcState& s, LONG v) {
  return static_cast<LONG>(std::abs(RoundDiv(int64_t{v} * s.winExt.cy, s.vpExt.cy)));
}
// True when the mapping mirrors exactly one axis, in x or in y. Two mirrored axes amount to a half
// turn and keep the sense of rotation, so they give false. DrawArcShape uses this to turn a
// logical arc direction into a device one.
bool YFlipped(const DcState& s) {
  return ((s.vpExt.cy < 0) != (s.winExt.cy < 0)) != ((s.vpExt.cx < 0) != (s.winExt.cx < 0));
}

// Picks where pixels go: the shape mask while one is installed, else the surface, else the
// selected bitmap. The mask has the size of the real target and four bytes per pixel, so
// coordinates, clipping and pattern alignment are the same in both. For a bitmap, BeforeUse comes
// before the view is taken, and drawing calls end with Done.
TXPixelView TargetView(DeviceContext& dc) {
  if (dc.mask) {
    const RECT b = Bounds(dc);
    return {reinterpret_cast<uint8_t*>(dc.mask->data()), static_cast<ptrdiff_t>(b.right) * 4, b.right, b.bottom};
  }
  if (dc.surface) return dc.surface->Pixels();
  dc.bitmap->BeforeUse();
  return dc.bitmap->View();
}

// Without a surface the bitmap is dereferenced unchecked, so a context must have one of the two.
RECT Bounds(DeviceContext& dc) {
  if (dc.surface) return {0, 0, dc.surface->Width(), dc.surface->Height()};
  return {0, 0, dc.bitmap->width, dc.bitmap->height};
}

// The result is already limited to the target. A clip rectangle from -5 to 20 on a target 10
// pixels wide becomes 0 to 10, and one that lies wholly outside is dropped. The list can therefore
// be empty, which differs from having no clip, where it holds the full bounds.
TXClipList ClipRects(DeviceContext& dc) {
  const RECT b = Bounds(dc);
  if (!dc.st.hasClip) return {b};
  TXClipList out;
  for (const RECT& r : dc.st.clip.Rects()) {
    RECT c{std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right), std::min(r.bottom, b.bottom)};
    if (c.right > c.left && c.bottom > c.top) out.push_back(c);
  }
  return out;
}

// This overload needs a finished vector, so its callers pay for building the arguments even when
// nothing is recorded; PolyPolyline tests IsRecording itself to avoid that.
void Record(DeviceContext& dc, const char* name, std::vector<int32_t> args, std::string text) {
  if (dc.surface && dc.surface->IsRecording()) dc.surface->Record({name, std::move(args), std::move(text)});
}

// The argument vector and the string are built inside the test, so a call that is not being
// recorded allocates neither.
void Record(DeviceContext& dc, const char* name, std::initializer_list<int32_t> args, std::string_view text) {
  if (dc.surface && dc.surface->IsRecording())
    dc.surface->Record({name, std::vector<int32_t>(args), std::string(text)});
}

// Closes the drawing that TargetView opened with BeforeUse. Contexts on a surface and those
// holding the stock bitmap have nothing to report here.
void Done(DeviceContext& dc) {
  if (!dc.surface && dc.bitmap != StockBitmap()) dc.bitmap->AfterDraw();
}

// Turns a brush into an 8 by 8 paint cell or a solid colour. The cell is anchored at the brush
// origin, which goes to the paint unmapped and so counts in device pixels. The brush pointer is
// not checked here; Fill tests it before calling.
TXPaint BrushPaint(const DeviceContext& dc, const BrushObject* b, int rop2) {
  if (dc.mask && rop2 != R2_COPYPEN) {
    // Into the mask: the brush's coverage (hatch gaps stay open) as value 1.
    DeviceContext plain = dc;
    // Clearing the mask in the copy ends the recursion: the inner call builds the brush's normal
    // paint, of which only the coverage is kept. R2_COPYPEN makes the value 1 land in the mask as
    // it is; the real colours and ROP2 code are applied when ShapeScope ends.
    plain.mask = nullptr;
    TXPaint p = BrushPaint(plain, b, R2_COPYPEN);
    p.color = 1;
    for (uint32_t& c : p.pattern) c = 1;
    return p;
  }
  TXPaint p;
  p.rop2 = rop2;
  p.originX = dc.st.brushOrg.x;
  p.originY = dc.st.brushOrg.y;
  if (b->lb.lbStyle == BS_SOLID) {
    p.color = TXPixelFromColor(b->lb.lbColor);
    return p;
  }
  p.solid = false;
  const uint32_t fore = TXPixelFromColor(b->lb.lbColor);
  const uint32_t back = TXPixelFromColor(dc.st.bk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Cells are stored row by row, so column 3 of row 2 is entry 19.
      const int i = y * 8 + x;
      if (b->lb.lbStyle == BS_PATTERN) {
        p.mask[i] = 1;
        // A monochrome pattern has no colours of its own: set entries take the context's
        // background colour and clear ones its text colour, as they are at the time of drawing.
        // Other patterns carry finished pixel values.
        p.pattern[i] = b->monoPattern ? (b->pattern[i] ? back : TXPixelFromColor(dc.st.text)) : b->pattern[i];
        continue;
      }
      bool ink = false;
      // Each hatch is one line per cell, so it repeats every eight pixels and joins up between
      // neighbouring cells. HS_FDIAGONAL runs down to the right (x == y), HS_BDIAGONAL up to the
      // right (x + y == 7), and the default case draws both diagonals.
      switch (b->lb.lbHatch) {
        case HS_HORIZONTAL: ink = y == 0; break;
        case HS_VERTICAL: ink = x == 0; break;
        case HS_FDIAGONAL: ink = x == y; break;
        case HS_BDIAGONAL: ink = x + y == 7; break;
        case HS_CROSS: ink = x == 0 || y == 0; break;
        default: ink = x == y || x + y == 7; break;
      }
      p.pattern[i] = ink ? fore : back;
      // With a transparent background the gaps are left out of the mask and the destination shows
      // through; in OPAQUE mode they are painted in the background colour.
      p.mask[i] = ink || dc.st.bkMode == OPAQUE;
    }
  return p;
}

}  // namespace txgdi

using namespace txgdi;

namespace {

// Dash patterns of one-pixel pens; shared, since a pen is described for
// every line drawn.
const std::vector<int> kSolid;
// Runs alternate between on and off, starting with on. The dashed patterns here repeat after 24
// pixels, for example 9 + 6 + 3 + 6 for kDashDot, and the dotted one after 6.
const std::vector<int> kDash{18, 6};
const std::vector<int> kDot{3, 3};
const std::vector<int> kDashDot{9, 6, 3, 6};
const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};

// Pen geometry in device pixels.
struct PenGeometry {
  // Stays true for a missing or PS_NULL pen; the other fields then hold defaults that callers must
  // not draw with.
  bool none = true;
  int width = 1;
  // Points at one of the shared constant vectors and owns nothing, so copying the structure is
  // cheap and the pointer stays valid.
  const std::vector<int>* dashes = &kSolid;  // pixels on, off, ...
  bool insideFrame = false;
  TXPaint paint;
  // Paint for the off runs of a dashed pen, used when hasGap is set.
  TXPaint gap;
  bool hasGap = false;
};

// Resolves the selected pen against the current mapping, background and ROP2 code. The result is a
// snapshot and has to be made again after any of these change.
PenGeometry MakePen(const DeviceContext& dc) {
  PenGeometry s;
  const PenObject* p = dc.st.pen;
  if (!p || p->lp.lopnStyle == PS_NULL) return s;
  s.none = false;
  // Pen width follows the horizontal scale alone. A width of 0, or one that scales to less than
  // half a pixel, still gives a one-pixel pen, and such a pen can be dashed.
  s.width = std::max<LONG>(1, LengthToDeviceX(dc.st, p->lp.lopnWidth.x));
  s.insideFrame = p->lp.lopnStyle == PS_INSIDEFRAME;
  s.paint = TXPaint::Solid(TXPixelFromColor(p->lp.lopnColor), dc.st.rop2);
  // Styles apply to one-pixel pens only; wider pens draw solid.
  if (s.width == 1) {
    switch (p->lp.lopnStyle) {
      case PS_DASH: s.dashes = &kDash; break;
      case PS_DOT: s.dashes = &kDot; break;
      case PS_DASHDOT: s.dashes = &kDashDot; break;
      case PS_DASHDOTDOT: s.dashes = &kDashDotDot; break;
      default: break;
    }
  }
  // An empty dash list means a solid line, which has no gaps to paint. For the others, OPAQUE mode
  // fills the gaps with the background colour.
  if (!s.dashes->empty() && dc.st.bkMode == OPAQUE) {
    s.hasGap = true;
    s.gap = TXPaint::Solid(TXPixelFromColor(dc.st.bk), dc.st.rop2);
  }
  // While a mask is installed the pen writes markers, 2 for ink and 3 for gaps, plainly copied.
  // This replaces the real paints last, after width, dashes and gaps have been settled, so the
  // outline covers the same pixels as it would on the target.
  if (dc.mask) {
    s.paint = TXPaint::Solid(2, R2_COPYPEN);
    s.gap = TXPaint::Solid(3, R2_COPYPEN);
  }
  return s;
}

// Draws a filled shape so that each pixel is combined with the destination
// once, whatever the ROP2 code: with any code but R2_COPYPEN the shape goes
// to a mask first (see DeviceContext::mask).
class ShapeScope {
 public:
  explicit ShapeScope(DeviceContext& dc) : m_dc(dc) {
    // With R2_COPYPEN a pixel painted twice ends up with the last colour anyway, so the shape goes
    // straight to the target. A mask already in place is left to the scope that installed it.
    if (dc.st.rop2 == R2_COPYPEN || dc.mask || !TargetView(dc).Valid()) return;
    const RECT b = Bounds(dc);
    m_mask.assign(static_cast<size_t>(b.right) * static_cast<size_t>(b.bottom), 0);
    // From here TargetView hands out the mask, so the drawing helpers need no special case. The
    // context points into this object, which therefore has to stay where it is until its
    // destructor runs.
    dc.mask = &m_mask;
  }
  // Copies the finished shape to the real target. It runs on every way out of the shape function,
  // early returns included. Since later marks replace earlier ones, a pixel under both fill and
  // outline holds 2 or 3 and is combined once; with R2_XORPEN, drawing both directly would have
  // mixed the fill into the outline.
  ~ShapeScope() {
    if (m_dc.mask != &m_mask) return;
    // Must come before the calls below: with the mask still set, TargetView would return the mask,
    // and MakePen and BrushPaint would return marker values instead of colours.
    m_dc.mask = nullptr;
    const TXPixelView v = TargetView(m_dc);
    const PenGeometry pen = MakePen(m_dc);
    const TXPaint fill = BrushPaint(m_dc, m_dc.st.brush, m_dc.st.rop2);
    // The clip was applied while the mask was being drawn, so the whole view is open here. Mask
    // and target share coordinates, which keeps brush patterns aligned.
    TXRasteriser ras(v, {{0, 0, v.width, v.height}});
    for (int y = 0; y < v.height; ++y) {
      const uint32_t* row = m_mask.data() + static_cast<ptrdiff_t>(y) * v.width;
      for (int x = 0; x < v.width; ++x) {
        if (row[x] == 1) ras.SetPixel(x, y, fill);
        else if (row[x] == 2) ras.SetPixel(x, y, pen.paint);
        else if (row[x] == 3) ras.SetPixel(x, y, pen.gap);
      }
    }
    // The shape function's own Done ran while the pixels were still in the mask; this one follows
    // the actual writes.
    Done(m_dc);
  }

 private:
  DeviceContext& m_dc;
  std::vector<uint32_t> m_mask;
};

// One polyline in device points with a pen made before; the dash pattern
// starts anew with each polyline.
void StrokeWith(TXRasteriser& r, const PenGeometry& pen, const POINT* pts, size_t n, bool closed) {
  if (n == 0) return;
  // Wide pens get the whole polyline in one call rather than segment by segment, and take neither
  // dashes nor gap paint.
  if (pen.width > 1) {
    r.WidePolyline(std::vector<POINT>(pts, pts + n), closed, pen.width, pen.paint);
    return;
  }
  // One phase is handed to all segments, closing one included, so the dash pattern runs on round
  // the corners instead of restarting at each point.
  int phase = 0;
  for (size_t i = 0; i + 1 < n; ++i) r.Line(pts[i], pts[i + 1], pen.paint, *pen.dashes, &phase, pen.hasGap ? &pen.gap : nullptr);
  if (closed && n > 1) r.Line(pts[n - 1], pts[0], pen.paint, *pen.dashes, &phase, pen.hasGap ? &pen.gap : nullptr);
}

// Takes device points and applies the context's clip. It does not call Done; the public function
// does so once after its last stroke or fill.
void Stroke(DeviceContext& dc, const POINT* pts, size_t n, bool closed) {
  PenGeometry pen = MakePen(dc);
  if (pen.none || n == 0) return;
  TXPixelView v = TargetView(dc);
  if (!v.Valid()) return;
  TXRasteriser r(v, ClipRects(dc));
  StrokeWith(r, pen, pts, n, closed);
}

void Stroke(DeviceContext& dc, const std::vector<POINT>& pts, bool closed) { Stroke(dc, pts.data(), pts.size(), closed); }

// The rings are filled in a single call, so the fill mode decides between overlapping ones. A
// missing or BS_NULL brush draws nothing, and as with Stroke the caller has to call Done.
void Fill(DeviceContext& dc, const std::vector<std::vector<TXPointF>>& rings, int fillMode) {
  const BrushObject* b = dc.st.brush;
  if (!b || b->lb.lbStyle == BS_NULL) return;
  TXPixelView v = TargetView(dc);
  if (!v.Valid()) return;
  TXRasteriser r(v, ClipRects(dc));
  r.FillPolygon(rings, fillMode, BrushPaint(dc, b, dc.st.rop2));
}

// Boundary path of a shape's pixels: points are pixel indices; fills use
// the same path with pixel centres, so a fill never leaks past its outline.
std::vector<TXPointF> ToCentres(const std::vector<TXPointF>& path) {
  std::vector<TXPointF> out(path);
  for (TXPointF& p : out) {
    p.x += 0.5;
    p.y += 0.5;
  }
  return out;
}

// Curve samples can fall on the same pixel, so repeats in a row are dropped: (1.2, 3.4) and (0.9,
// 3.1) both become (1, 3) and leave one point. A last point equal to the first goes too, since
// closing the outline adds that segment again.
std::vector<POINT> Rounded(const std::vector<TXPointF>& path) {
  std::vector<POINT> out;
  for (const TXPointF& p : path) {
    POINT q{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    if (out.empty() || !(out.back() == q)) out.push_back(q);
  }
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// Points of an elliptic arc inside the pixel box [l, r) x [t, b) from angle
// a0 running `sweep` radians (positive: counter-clockwise on the device).
void ArcPoints(const RECT& box, double a0, double sweep, std::vector<TXPointF>* out) {
  // The box excludes its right and bottom edges, so centre and radii refer to pixel indices. A box
  // from 0 to 10 has centre 4.5 and radius 4.5, and the path touches pixels 0 and 9.
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
  // Aims at one step per two pixels of arc along the larger radius. A full turn at radius 4.5
  // gives 2 * pi * 4.5 / 2 = 14.1, rounded up to 15, plus 1 makes 16 steps. The clamp keeps tiny
  // arcs round and bounds the work for huge ones.
  const double want = std::ceil(std::abs(sweep) * std::max(rx, ry) / 2.0) + 1;
  const int steps = static_cast<int>(std::clamp(want, 4.0, 8192.0));
  // Both ends are included, so there is one point more than there are steps. Points are appended
  // to the output, which lets RoundRect chain four corners into one path.
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + sweep * i / steps;
    out->push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
}

// Gives the angle in the form ArcPoints expects, with each axis scaled by its radius, not the
// plain geometric angle. In a box of 21 by 11 at the origin, the point (20, 0) is (10, 5) from the
// centre and gives pi / 4; ArcPoints then lands on the ray through that point. Radii are held at
// 0.5 or more to avoid dividing by zero in one-pixel boxes, and the centre itself gives 0.
double RadialAngle(const RECT& box, POINT p) {
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double rx = std::max(0.5, (box.right - box.left - 1) / 2.0), ry = std::max(0.5, (box.bottom - box.top - 1) / 2.0);
  if (p.x == cx && p.y == cy) return 0;
  return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx);
}

// Maps the logical box to ordered device edges. For a wide PS_INSIDEFRAME pen, whose stroke is
// centred on the path, it moves them in by half the width, 2 pixels for a width of 5. That can
// leave a small box empty or reversed, so callers test it before drawing.
RECT DeviceBox(DeviceContext& dc, int l, int t, int r, int b) {
  RECT box = MapRect(dc.st, {l, t, r, b});
  const PenGeometry pen = MakePen(dc);
  if (pen.insideFrame && pen.width > 1) {
    const LONG in = pen.width / 2;
    box = {box.left + in, box.top + in, box.right - in, box.bottom - in};
  }
  return box;
}

// The order matches kNames in DrawArcShape, which is indexed by the value.
enum class ArcKind { kArc, kPie, kChord };

// Shared body of Arc, Pie and Chord. The start and end points need not lie on the ellipse; only
// their direction from the centre counts. An empty box is a success that draws nothing.
BOOL DrawArcShape(HDC h, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  static const char* kNames[] = {"Arc", "Pie", "Chord"};
  Record(*dc, kNames[static_cast<int>(kind)], {l, t, r, b, xs, ys, xe, ye});
  ShapeScope scope(*dc);
  const RECT box = DeviceBox(*dc, l, t, r, b);
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return TRUE;
  const double a0 = RadialAngle(box, MapPoint(dc->st, {xs, ys}));
  const double a1 = RadialAngle(box, MapPoint(dc->st, {xe, ye}));
  // Counter-clockwise in logical space; a mapping that flips one axis turns
  // it round on the device.
  const bool ccw = (dc->st.arcDirection == AD_COUNTERCLOCKWISE) != YFlipped(dc->st);
  // The loop below brings the sweep into the range above 0 up to a full turn. From angle 3 to -3
  // counter-clockwise gives -6, which becomes about 0.28. Equal start and end angles give 0 and
  // therefore the whole ellipse.
  double sweep = ccw ? a1 - a0 : a0 - a1;
  while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
  std::vector<TXPointF> path;
  ArcPoints(box, a0, ccw ? sweep : -sweep, &path);
  // Adding the centre makes the closed outline run along both radii. A chord closes with a
  // straight line between its ends, and an arc stays open and is not filled.
  if (kind == ArcKind::kPie) path.push_back({(box.left + box.right - 1) / 2.0, (box.top + box.bottom - 1) / 2.0});
  if (kind != ArcKind::kArc) Fill(*dc, {ToCentres(path)}, WINDING);
  std::vector<POINT> pts = Rounded(path);
  Stroke(*dc, pts, kind != ArcKind::kArc);
  Done(*dc);
  return TRUE;
}

}  // namespace

// ---- Save and restore.

int SaveDC(HDC h) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return 0;
  Record(*dc, "SaveDC", {});
  // Saves the drawing state alone, not the pixels. The level returned is the new depth, so the
  // first save gives 1 and a return of 0 means failure.
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

// A positive number names a level and a negative one counts back from the latest: at depth 3, -1
// means level 3 and -3 level 1. Zero and levels out of range fail with the state unchanged.
// Restoring a level also discards it and those above it, so going back to level 2 of 3 leaves one
// saved state.
BOOL RestoreDC(HDC h, int saved) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (target < 1 || target > depth) return FALSE;
  Record(*dc, "RestoreDC", {saved});
  dc->st = dc->saved[static_cast<size_t>(target - 1)];
  dc->saved.resize(static_cast<size_t>(target - 1));
  return TRUE;
}

// ---- Mapping.

namespace {

// The metric modes set the window extent to units per inch and the viewport extent to pixels per
// inch, with y negated so that it grows upwards. At 96 dpi MM_TWIPS maps 1440 units to 96 pixels,
// 15 units each. Without a surface 96 dpi is assumed. The origins are not touched.
void ApplyMapMode(DcState& s, int mode, const TXGdiSurface* surface) {
  s.mapMode = mode;
  const int dx = surface ? surface->DpiX() : 96, dy = surface ? surface->DpiY() : 96;
  auto metric = [&](LONG perInch) {
    s.winExt = {perInch, perInch};
    s.vpExt = {dx, -dy};
  };
  switch (mode) {
    case MM_TEXT:
      s.winExt = {1, 1};
      s.vpExt = {1, 1};
      break;
    case MM_LOMETRIC: metric(254); break;
    case MM_HIMETRIC: metric(2540); break;
    case MM_LOENGLISH: metric(100); break;
    case MM_HIENGLISH: metric(1000); break;
    case MM_TWIPS: metric(1440); break;
    default: break;  // the extents stay as they were
  }
}

// A context without its own surface takes its resolution from the reference one, which may be
// null; ApplyMapMode allows for that.
const TXGdiSurface* Caps(const DeviceContext& dc) { return dc.surface ? dc.surface : dc.reference; }

// MM_ISOTROPIC keeps one unit the same size on both axes: the viewport
// extent of the axis with the larger scale is reduced.
void FixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC || s.winExt.cx == 0 || s.winExt.cy == 0) return;
  const double sx = std::abs(static_cast<double>(s.vpExt.cx) / s.winExt.cx);
  const double sy = std::abs(static_cast<double>(s.vpExt.cy) / s.winExt.cy);
  // The reduced extent is computed from the axis that stays, and keeps its sign so the direction
  // of the axis survives. A window of 100 by 100 with a viewport of 300 by 200 has scales 3 and 2,
  // so the viewport width becomes 100 * 200 / 100 = 200.
  if (sx > sy) {
    const LONG v = static_cast<LONG>(RoundDiv(int64_t{std::abs(s.winExt.cx)} * std::abs(s.vpExt.cy), std::abs(s.winExt.cy)));
    s.vpExt.cx = s.vpExt.cx < 0 ? -v : v;
  } else if (sy > sx) {
    const LONG v = static_cast<LONG>(RoundDiv(int64_t{std::abs(s.winExt.cy)} * std::abs(s.vpExt.cx), std::abs(s.winExt.cx)));
    s.vpExt.cy = s.vpExt.cy < 0 ? -v : v;
  }
}

}  // namespace

// Returns the previous mode, or 0 for a bad handle or mode. Switching to MM_ISOTROPIC or
// MM_ANISOTROPIC starts from the extents of the mode before.
int SetMapMode(HDC h, int mode) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  Record(*dc, "SetMapMode", {mode});
  const int old = dc->st.mapMode;
  ApplyMapMode(dc->st, mode, Caps(*dc));
  return old;
}

int GetMapMode(HDC h) {
  DeviceContext* dc = LookupDC(h);
  return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "SetWindowOrgEx", {x, y});
  if (old) *old = dc->st.winOrg;
  dc->st.winOrg = {x, y};
  return TRUE;
}

// The viewport origin is in device pixels. The clip is held in device pixels as well, so moving
// the origin shifts later drawing but not the clip.
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "SetViewportOrgEx", {x, y});
  if (old) *old = dc->st.vpOrg;
  dc->st.vpOrg = {x, y};
  return TRUE;
}

// Goes through the setter, so a recording shows SetWindowOrgEx with the resulting position rather
// than the offset.
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  return SetWindowOrgEx(h, dc->st.winOrg.x + dx, dc->st.winOrg.y + dy, old);
}

BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  return SetViewportOrgEx(h, dc->st.vpOrg.x + dx, dc->st.vpOrg.y + dy, old);
}

// The old extent is reported even when nothing changes. In the modes with fixed extents the call
// succeeds without effect; in the other two a zero is refused, since MapX and MapY divide by these
// values.
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.winExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  Record(*dc, "SetWindowExtEx", {x, y});
  dc->st.winExt = {x, y};
  FixIsotropic(dc->st);
  return TRUE;
}

// In MM_ISOTROPIC the window extent should be set first, because each call trims the viewport
// against the current window. With a window of 1 by 1, a viewport of 300 by 200 is cut to 200 by
// 200, and a window of 300 by 200 set afterwards cuts it to 200 by 133. The other order keeps 300
// by 200.
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.vpExt;
  if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  Record(*dc, "SetViewportExtEx", {x, y});
  dc->st.vpExt = {x, y};
  FixIsotropic(dc->st);
  return TRUE;
}

BOOL GetWindowOrgEx(HDC h, POINT* p) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.winOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, POINT* p) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.vpOrg;
  return TRUE;
}
BOOL GetWindowExtEx(HDC h, SIZE* s) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !s) return FALSE;
  *s = dc->st.winExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC h, SIZE* s) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !s) return FALSE;
  *s = dc->st.vpExt;
  return TRUE;
}

// Converts in place. A null array is accepted with a count of 0, and a negative count fails.
BOOL LPtoDP(HDC h, POINT* pts, int count) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || (!pts && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = MapPoint(dc->st, pts[i]);
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int count) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || (!pts && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = {UnmapX(dc->st, pts[i].x), UnmapY(dc->st, pts[i].y)};
  return TRUE;
}

// ---- Attributes.

#define TX_ATTRIBUTE(Setter, Getter, Type, field, Fail, Valid)        \
  Type Setter(HDC h, Type v) {                                        \
    DeviceContext* dc = LookupDC(h);                                  \
    if (!dc || !(Valid)) return Fail;                                 \
    Record(*dc, #Setter, {static_cast<int32_t>(v)});                  \
    return std::exchange(dc->st.field, v);                            \
  }                                                                   \
  Type Getter(HDC h) {                                                \
    DeviceContext* dc = LookupDC(h);                                  \
    return dc ? dc->st.field : Fail;                                  \
  }

// Each use below defines a setter and a getter that share one failure value. The setter returns
// the previous value, or the failure value when the handle is bad or the condition on v does not
// hold, in which case nothing is recorded or changed. Colours and text alignment are stored
// without a check.
TX_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, text, CLR_INVALID, true)
TX_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bk, CLR_INVALID, true)
TX_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, 0, v == TRANSPARENT || v == OPAQUE)
TX_ATTRIBUTE(SetROP2, GetROP2, int, rop2, 0, v >= R2_BLACK && v <= R2_WHITE)
TX_ATTRIBUTE(SetPolyFillMode, GetPolyFillMode, int, fillMode, 0, v == ALTERNATE || v == WINDING)
TX_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, static_cast<UINT>(GDI_ERROR), true)
TX_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode, 0, v >= BLACKONWHITE && v <= HALFTONE)
#undef TX_ATTRIBUTE

int SetArcDirection(HDC h, int direction) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
  Record(*dc, "SetArcDirection", {direction});
  // The direction is kept in logical terms; DrawArcShape reverses it when the mapping mirrors one
  // axis.
  return std::exchange(dc->st.arcDirection, direction);
}

BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.brushOrg;
  dc->st.brushOrg = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* p) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !p) return FALSE;
  *p = dc->st.cur;
  return TRUE;
}

// ---- Clipping.

int SelectClipRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return ERROR;
  // A null region removes the clip, so drawing is limited by the target's bounds alone.
  if (!rgn) {
    Record(*dc, "SelectClipRgn", {});
    dc->st.hasClip = false;
    dc->st.clip = TXRegion();
    return SIMPLEREGION;
  }
  auto* r = As<RegionObject>(rgn, OBJ_REGION);
  if (!r) return ERROR;
  const RECT box = r->rgn.Box();
  Record(*dc, "SelectClipRgn", {box.left, box.top, box.right, box.bottom});
  dc->st.hasClip = true;
  // Region coordinates are taken as device pixels and not mapped, unlike the rectangles given to
  // IntersectClipRect and ExcludeClipRect.
  dc->st.clip = r->rgn;
  return r->rgn.Kind();
}

namespace {
// Stands in the target's full bounds for a missing clip, so callers can combine or test without a
// separate case.
TXRegion CurrentClip(DeviceContext& dc) { return dc.st.hasClip ? dc.st.clip : TXRegion::FromRect(Bounds(dc)); }
}  // namespace

// Narrows the clip by a logical rectangle and returns the kind of the resulting region. With no
// clip set it starts from the target's bounds: on a target 100 pixels wide, a cut from 50 to 150
// leaves 50 to 100.
int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return ERROR;
  Record(*dc, "IntersectClipRect", {l, t, r, b});
  const RECT cut = MapRect(dc->st, {l, t, r, b});
  if (!dc->st.hasClip || dc->st.clip.Rects().size() == 1) {
    // One rectangle with another: their overlap (drawing code clips every text box).
    const RECT a = dc->st.hasClip ? dc->st.clip.Rects()[0] : Bounds(*dc);
    dc->st.clip = TXRegion::FromRect({std::max(a.left, cut.left), std::max(a.top, cut.top),
                                      std::min(a.right, cut.right), std::min(a.bottom, cut.bottom)});
  } else {
    dc->st.clip = TXRegion::Combine(dc->st.clip, TXRegion::FromRect(cut), RGN_AND);
  }
  // Set after the old clip has been read, because the code above uses this flag to choose between
  // the clip and the bounds.
  dc->st.hasClip = true;
  return dc->st.clip.Kind();
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return ERROR;
  Record(*dc, "ExcludeClipRect", {l, t, r, b});
  dc->st.clip = TXRegion::Combine(CurrentClip(*dc), TXRegion::FromRect(MapRect(dc->st, {l, t, r, b})), RGN_DIFF);
  dc->st.hasClip = true;
  return dc->st.clip.Kind();
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return ERROR;
  Record(*dc, "OffsetClipRgn", {dx, dy});
  // With no clip set there is nothing to move, and the whole target stays open to drawing.
  if (!dc->st.hasClip) return SIMPLEREGION;
  dc->st.clip.Offset(LengthToDeviceX(dc->st, dx) * (dx < 0 ? -1 : 1), LengthToDeviceY(dc->st, dy) * (dy < 0 ? -1 : 1));
  return dc->st.clip.Kind();
}

// The clip may reach past the target, so it is cut to the bounds before its box is taken. The
// corners are converted back to logical units and put in order again, since a mirrored axis
// reverses them.
int GetClipBox(HDC h, RECT* box) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !box) return ERROR;
  const TXRegion vis = TXRegion::Combine(CurrentClip(*dc), TXRegion::FromRect(Bounds(*dc)), RGN_AND);
  const RECT d = vis.Box();
  LONG l = UnmapX(dc->st, d.left), t = UnmapY(dc->st, d.top), r = UnmapX(dc->st, d.right), b = UnmapY(dc->st, d.bottom);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  *box = {l, t, r, b};
  return vis.Kind();
}

// Returns 1 with the clip stored in the caller's region, 0 when no clip is set, and -1 for a bad
// handle. In the last two cases the region keeps its contents. The coordinates are device pixels.
int GetClipRgn(HDC h, HRGN rgn) {
  DeviceContext* dc = LookupDC(h);
  auto* r = As<RegionObject>(rgn, OBJ_REGION);
  if (!dc || !r) return -1;
  if (!dc->st.hasClip) return 0;
  r->rgn = dc->st.clip;
  return 1;
}

BOOL RectVisible(HDC h, const RECT* r) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !r) return FALSE;
  return CurrentClip(*dc).Intersects(MapRect(dc->st, *r)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC h, int x, int y) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  const POINT p = MapPoint(dc->st, {x, y});
  const RECT b = Bounds(*dc);
  // The bounds are tested separately because a clip selected by the caller can extend beyond the
  // target. The right and bottom edges do not belong to it.
  return CurrentClip(*dc).Contains(p.x, p.y) && p.x >= b.left && p.y >= b.top && p.x < b.right && p.y < b.bottom;
}

// ---- Lines and shapes.

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "MoveToEx", {x, y});
  if (old) *old = dc->st.cur;
  // The position is kept in logical units and mapped when LineTo draws, so a change of mapping in
  // between also moves the start of the line.
  dc->st.cur = {x, y};
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "LineTo", {x, y});
  const POINT segment[2] = {MapPoint(dc->st, dc->st.cur), MapPoint(dc->st, {x, y})};
  Stroke(*dc, segment, 2, false);
  // Updated after the stroke, which needs the old position as its start. It moves even when the
  // pen is null and nothing was drawn.
  dc->st.cur = {x, y};
  Done(*dc);
  return TRUE;
}

// Neither reads nor changes the current position. Fewer than two points is a failure.
BOOL Polyline(HDC h, const POINT* points, int count) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<int32_t> args;
  std::vector<POINT> dev;
  for (int i = 0; i < count; ++i) {
    args.push_back(points[i].x);
    args.push_back(points[i].y);
    dev.push_back(MapPoint(dc->st, points[i]));
  }
  Record(*dc, "Polyline", std::move(args));
  Stroke(*dc, dev, false);
  Done(*dc);
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* points, const DWORD* counts, DWORD polylines) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !points || !counts) return FALSE;
  // The counts are checked before anything is recorded or drawn, so a bad one cannot leave part of
  // the figure behind. The total also tells how many points to record.
  size_t total = 0;
  for (DWORD i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  // The recording holds the point counts first and then the coordinates: polylines of 2 and 3
  // points give 2 counts and 10 coordinates, 12 numbers in all.
  if (dc->surface && dc->surface->IsRecording()) {
    std::vector<int32_t> args;
    for (DWORD i = 0; i < polylines; ++i) args.push_back(static_cast<int32_t>(counts[i]));
    for (size_t i = 0; i < total; ++i) {
      args.push_back(points[i].x);
      args.push_back(points[i].y);
    }
    Record(*dc, "PolyPolyline", std::move(args));
  }
  // One pen and one clip for every polyline, each stroked on its own as a
  // Polyline call would stroke it.
  const PenGeometry pen = MakePen(*dc);
  if (pen.none || total == 0) {
    Done(*dc);
    return TRUE;
  }
  TXPixelView v = TargetView(*dc);
  if (!v.Valid()) {
    Done(*dc);
    return TRUE;
  }
  TXRasteriser r(v, ClipRects(*dc));
  // Short polylines are mapped into this stack buffer, so figures made of many small pieces need
  // no heap memory. Longer ones share one vector, whose address is taken after the resize because
  // resizing may move it.
  POINT dev[16];
  std::vector<POINT> more;
  const POINT* p = points;
  for (DWORD i = 0; i < polylines; ++i) {
    const size_t n = counts[i];
    POINT* out = dev;
    if (n > std::size(dev)) {
      more.resize(n);
      out = more.data();
    }
    for (size_t k = 0; k < n; ++k) out[k] = MapPoint(dc->st, p[k]);
    StrokeWith(r, pen, out, n, false);
    // The points of the polylines follow one another in one array, so the pointer moves on by the
    // count just drawn.
    p += n;
  }
  Done(*dc);
  return TRUE;
}

BOOL PolyPolygon(HDC h, const POINT* points, const INT* counts, int polygons) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !points || !counts || polygons < 1) return FALSE;
  std::vector<int32_t> args;
  std::vector<std::vector<TXPointF>> rings;
  std::vector<std::vector<POINT>> outlines;
  int k = 0;
  for (int p = 0; p < polygons; ++p) {
    // Returns before the recording and the drawing below, so a bad count leaves no trace of the
    // earlier polygons.
    if (counts[p] < 2) return FALSE;
    std::vector<TXPointF> ring;
    std::vector<POINT> outline;
    for (int i = 0; i < counts[p]; ++i, ++k) {
      args.push_back(points[k].x);
      args.push_back(points[k].y);
      const POINT d = MapPoint(dc->st, points[k]);
      // The fill works with pixel centres and the outline with pixel indices; the half pixel lines
      // the two up.
      ring.push_back({d.x + 0.5, d.y + 0.5});
      outline.push_back(d);
    }
    rings.push_back(std::move(ring));
    outlines.push_back(std::move(outline));
  }
  Record(*dc, polygons == 1 ? "Polygon" : "PolyPolygon", std::move(args));
  ShapeScope scope(*dc);
  // The rings are filled together, so in ALTERNATE mode a polygon inside another leaves a hole.
  // The outlines follow on top of the fill, each closed on its own.
  Fill(*dc, rings, dc->st.fillMode);
  for (const auto& o : outlines) Stroke(*dc, o, true);
  Done(*dc);
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) { return PolyPolygon(h, points, &count, 1); }

// The right and bottom edges are exclusive: a box of 10 by 5 at the origin has its outline on
// columns 0 to 9 and rows 0 to 4. A one-pixel pen leaves columns 1 to 8 and rows 1 to 3 to the
// fill.
BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "Rectangle", {l, t, r, b});
  ShapeScope scope(*dc);
  const RECT box = DeviceBox(*dc, l, t, r, b);
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  const PenGeometry pen = MakePen(*dc);
  const BrushObject* brush = dc->st.brush;
  TXPixelView v = TargetView(*dc);
  if (v.Valid() && brush->lb.lbStyle != BS_NULL) {
    TXRasteriser ras(v, ClipRects(*dc));
    // Without a pen the filled area is one pixel smaller, as on Windows;
    // a one-pixel pen is drawn on the edge pixels around the fill.
    RECT fill = pen.none ? RECT{box.left, box.top, box.right - 1, box.bottom - 1}
                : pen.width == 1 ? RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}
                                 : RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    ras.FillRect(fill, BrushPaint(*dc, brush, dc->st.rop2));
  }
  if (!pen.none) {
    // With a width or height of one pixel the four corners fall together in pairs, so the outline
    // is reduced to a line between the two remaining ends.
    if (box.right - box.left == 1 || box.bottom - box.top == 1)
      Stroke(*dc, {{box.left, box.top}, {box.right - 1, box.bottom - 1}}, true);
    else
      Stroke(*dc, {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}},
             true);
  }
  Done(*dc);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int ht) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "RoundRect", {l, t, r, b, w, ht});
  ShapeScope scope(*dc);
  const RECT box = DeviceBox(*dc, l, t, r, b);
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  // The corner sizes are full diameters of the corner ellipse, not radii, and are limited to the
  // box so that opposite corners cannot overlap. At the limit in both directions the shape turns
  // into an ellipse.
  const LONG cw = std::min<LONG>(LengthToDeviceX(dc->st, w), box.right - box.left);
  const LONG ch = std::min<LONG>(LengthToDeviceY(dc->st, ht), box.bottom - box.top);
  std::vector<TXPointF> path;
  const double pi = std::numbers::pi;
  // Corners as quarter ellipses of the corner box, counter-clockwise from
  // the top-right corner.
  ArcPoints({box.right - cw, box.top, box.right, box.top + ch}, 0, pi / 2, &path);
  // The straight sides are not added separately: they arise where the last point of one corner is
  // joined to the first of the next, so the order of the four calls matters.
  ArcPoints({box.left, box.top, box.left + cw, box.top + ch}, pi / 2, pi / 2, &path);
  ArcPoints({box.left, box.bottom - ch, box.left + cw, box.bottom}, pi, pi / 2, &path);
  ArcPoints({box.right - cw, box.bottom - ch, box.right, box.bottom}, 3 * pi / 2, pi / 2, &path);
  Fill(*dc, {ToCentres(path)}, WINDING);
  Stroke(*dc, Rounded(path), true);
  Done(*dc);
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return FALSE;
  Record(*dc, "Ellipse", {l, t, r, b});
  ShapeScope scope(*dc);
  const RECT box = DeviceBox(*dc, l, t, r, b);
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  // Row spans of the pixels whose indices lie in the ellipse with radii
  // grown by half a pixel, so the shape is symmetric in its box and has
  // flat ends like the original's.
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  // Half a pixel more than the distance from the centre to the outermost pixel index. In a box of
  // 10 by 10 the centre is 4.5 and the radius 5, so the top row has dy = -0.9 and half = 2.18 and
  // covers columns 3 to 6.
  const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  const int rows = box.bottom - box.top;
  // Returns a half-open range of columns for row k. The small tolerance keeps a pixel that lies
  // exactly on the edge from being lost to rounding, and the maximum keeps the square root from a
  // negative argument.
  auto span = [&](int k) {
    const double dy = (box.top + k - cy) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    return std::pair<int, int>{static_cast<int>(std::ceil(cx - half - 1e-9)),
                               static_cast<int>(std::floor(cx + half + 1e-9)) + 1};
  };
  const PenGeometry pen = MakePen(*dc);
  TXPixelView v = TargetView(*dc);
  if (v.Valid()) {
    TXRasteriser ras(v, ClipRects(*dc));
    const BrushObject* brush = dc->st.brush;
    const bool fill = brush->lb.lbStyle != BS_NULL;
    const TXPaint fillPaint = BrushPaint(*dc, brush, dc->st.rop2);
    const bool thinPen = !pen.none && pen.width == 1;
    // Only the rows and columns on the view are visited.
    const int kFirst = std::max(0, -box.top), kEnd = std::min(rows, v.height - box.top);
    for (int k = kFirst; k < kEnd; ++k) {
      const int y = box.top + k;
      const auto [x0, x1] = span(k);
      // With a wide pen or none, the whole row is filled; a wide outline is stroked over it after
      // the loop.
      if (!thinPen) {
        if (fill) ras.FillSpan(y, x0, x1, fillPaint);
        continue;
      }
      // A one-pixel outline: the pixels of the shape next to a pixel outside it.
      const auto above = k > 0 ? span(k - 1) : std::pair<int, int>{0, 0};
      // An empty range makes every column count as outside, so the first and last rows of the
      // shape are drawn wholly as outline.
      const auto below = k + 1 < rows ? span(k + 1) : std::pair<int, int>{0, 0};
      auto outside = [&](const std::pair<int, int>& sp, int x) { return x < sp.first || x >= sp.second; };
      for (int x = std::max(x0, -1); x < std::min(x1, v.width + 1); ++x) {
        // In the 10 by 10 example row 1 covers columns 1 to 8 and the row above it 3 to 6, so
        // columns 1, 2, 7 and 8 are outline and 3 to 6 fill. Each pixel gets one of the two, never
        // both.
        const bool edge = x == x0 || x == x1 - 1 || outside(above, x) || outside(below, x);
        if (edge)
          ras.SetPixel(x, y, pen.paint);
        else if (fill)
          ras.SetPixel(x, y, fillPaint);
      }
    }
  }
  if (!pen.none && pen.width > 1) {
    std::vector<TXPointF> path;
    ArcPoints(box, 0, 2 * std::numbers::pi, &path);
    Stroke(*dc, Rounded(path), true);
  }
  Done(*dc);
  return TRUE;
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(h, ArcKind::kArc, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(h, ArcKind::kPie, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(h, ArcKind::kChord, l, t, r, b, xs, ys, xe, ye);
}

// Uses the brush passed in and R2_COPYPEN, whatever brush and ROP2 code are selected, so no
// ShapeScope is needed. A BS_NULL brush draws nothing but still counts as success.
int FillRect(HDC h, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = LookupDC(h);
  auto* b = As<BrushObject>(brush, OBJ_BRUSH);
  if (!dc || !r || !b) return 0;
  Record(*dc, "FillRect", {r->left, r->top, r->right, r->bottom, static_cast<int32_t>(b->lb.lbColor)});
  TXPixelView v = TargetView(*dc);
  if (v.Valid() && b->lb.lbStyle != BS_NULL) {
    TXRasteriser ras(v, ClipRects(*dc));
    ras.FillRect(MapRect(dc->st, *r), BrushPaint(*dc, b, R2_COPYPEN));
  }
  Done(*dc);
  return 1;
}

// The frame is one device pixel thick at any mapping and lies inside the rectangle. For 10 by 5
// pixels at the origin, rows 0 and 4 are drawn in full and the sides cover rows 1 to 3, so the
// corners are not painted twice.
int FrameRect(HDC h, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = LookupDC(h);
  auto* b = As<BrushObject>(brush, OBJ_BRUSH);
  if (!dc || !r || !b) return 0;
  Record(*dc, "FrameRect", {r->left, r->top, r->right, r->bottom, static_cast<int32_t>(b->lb.lbColor)});
  const RECT d = MapRect(dc->st, *r);
  TXPixelView v = TargetView(*dc);
  if (v.Valid() && b->lb.lbStyle != BS_NULL && d.right > d.left && d.bottom > d.top) {
    TXRasteriser ras(v, ClipRects(*dc));
    const TXPaint p = BrushPaint(*dc, b, R2_COPYPEN);
    ras.FillRect({d.left, d.top, d.right, d.top + 1}, p);
    if (d.bottom - d.top > 1) ras.FillRect({d.left, d.bottom - 1, d.right, d.bottom}, p);
    ras.FillRect({d.left, d.top + 1, d.left + 1, d.bottom - 1}, p);
    if (d.right - d.left > 1) ras.FillRect({d.right - 1, d.top + 1, d.right, d.bottom - 1}, p);
  }
  Done(*dc);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* r) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !r) return FALSE;
  Record(*dc, "InvertRect", {r->left, r->top, r->right, r->bottom});
  TXPixelView v = TargetView(*dc);
  if (v.Valid()) {
    TXRasteriser ras(v, ClipRects(*dc));
    // R2_NOT depends on the destination alone, so the colour given here has no effect. Inverting
    // the same rectangle again brings the old pixels back.
    ras.FillRect(MapRect(dc->st, *r), TXPaint::Solid(0, R2_NOT));
  }
  Done(*dc);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* r) {
  DeviceContext* dc = LookupDC(h);
  if (!dc || !r) return FALSE;
  Record(*dc, "DrawFocusRect", {r->left, r->top, r->right, r->bottom});
  const RECT d = MapRect(dc->st, *r);
  TXPixelView v = TargetView(*dc);
  if (v.Valid() && d.right > d.left && d.bottom > d.top) {
    TXRasteriser ras(v, ClipRects(*dc));
    // XOR with white flips the colour bits, so drawing the same rectangle a second time erases it.
    // That is why no pixel may be visited twice in one call: it would cancel itself.
    const TXPaint x = TXPaint::Solid(0xFFFFFF, R2_XORPEN);
    // Every other pixel along the edge, each edge pixel visited once.
    auto dot = [&](int px, int py) {
      // The dots follow the device coordinates, not the rectangle's corner, so edges of
      // neighbouring rectangles share the same pattern.
      if (((px + py) & 1) == 0) ras.SetPixel(px, py, x);
    };
    for (int px = d.left; px < d.right; ++px) {
      dot(px, d.top);
      // In a rectangle one pixel high the top and bottom edges are the same row, and a second pass
      // would undo the first; the test in the loop over the sides does the same for one pixel of
      // width.
      if (d.bottom - 1 > d.top) dot(px, d.bottom - 1);
    }
    for (int py = d.top + 1; py < d.bottom - 1; ++py) {
      dot(d.left, py);
      if (d.right - 1 > d.left) dot(d.right - 1, py);
    }
  }
  Done(*dc);
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return CLR_INVALID;
  Record(*dc, "SetPixel", {x, y, static_cast<int32_t>(color)});
  TXPixelView v = TargetView(*dc);
  if (!v.Valid()) return color;
  const POINT p = MapPoint(dc->st, {x, y});
  TXRasteriser ras(v, ClipRects(*dc));
  ras.SetPixel(p.x, p.y, TXPaint::Solid(TXPixelFromColor(color), R2_COPYPEN));
  Done(*dc);
  // Reads the pixel back, so the result is the colour the target holds. A point outside the target
  // or the clip gives CLR_INVALID.
  return GetPixel(h, x, y);
}

COLORREF GetPixel(HDC h, int x, int y) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return CLR_INVALID;
  TXPixelView v = TargetView(*dc);
  const POINT p = MapPoint(dc->st, {x, y});
  // Has to come before the row is read, since the mapped point can lie anywhere. The clip is
  // tested next, so a pixel that exists but is clipped away also gives CLR_INVALID.
  if (!v.Valid() || p.x < 0 || p.y < 0 || p.x >= v.width || p.y >= v.height) return CLR_INVALID;
  if (dc->st.hasClip && !dc->st.clip.Contains(p.x, p.y)) return CLR_INVALID;
  return TXColorFromPixel(v.Row(p.y)[p.x]);
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DeviceContext* dc = LookupDC(h);
  auto* r = As<RegionObject>(rgn, OBJ_REGION);
  auto* b = As<BrushObject>(brush, OBJ_BRUSH);
  if (!dc || !r || !b) return FALSE;
  const RECT box = r->rgn.Box();
  Record(*dc, "FillRgn", {box.left, box.top, box.right, box.bottom, static_cast<int32_t>(b->lb.lbColor)});
  TXPixelView v = TargetView(*dc);
  if (v.Valid() && b->lb.lbStyle != BS_NULL) {
    TXRasteriser ras(v, ClipRects(*dc));
    const TXPaint p = BrushPaint(*dc, b, R2_COPYPEN);
    // The region's rectangles are used as device pixels without mapping, in line with
    // SelectClipRgn; FillRect maps its rectangle instead.
    for (const RECT& rr : r->rgn.Rects()) ras.FillRect(rr, p);
  }
  Done(*dc);
  return TRUE;
}
