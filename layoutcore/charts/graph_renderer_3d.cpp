/*
 * Builds a chart's 3-D plot as solids in a box with categories along x, values along y and series
 * rows along z. BuildPlot drives it: ComputeScales sizes the box and sets the axis scales, then
 * walls, data and axis labels are added to two shape groups, and SetupProjection turns, scales and
 * centres the result before the scene is recomputed. Each group of series takes its rows from a
 * shared row counter and records one series/dependent pair per row. The series labels read those
 * pairs, so the data must be built before the labels, and the projection must come after both
 * because it measures the finished content.
 */
#include "layoutcore/charts/graph_renderer_3d.h"

#include <algorithm>
#include <cmath>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/render/clip_polygon.h"

namespace {

// Names the scene group that holds the projected plot; BuildPlot finds the previous build's group
// by this name and replaces it.
const char* const kSolids = "Solids";
// Wall thickness in box units. The walls extend from 0 to -50, outside the data box, so their
// inner faces lie exactly on its boundary.
constexpr double kWall = 50;

TXPoint3D Lo(const TXPoint3D& a, const TXPoint3D& b) {
  return TXPoint3D(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
TXPoint3D Hi(const TXPoint3D& a, const TXPoint3D& b) {
  return TXPoint3D(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Converts an axis value to a position and reports success in `ok`. A null scale gives 0 with `ok`
// false, so the result has meaning only once `ok` has been tested.
double Pos(const TXAxisScale* scale, double value, bool& ok) {
  int32_t p = 0;
  ok = scale && scale->ValueToPos(value, p).Succeeded();
  return p;
}

// Returns a reference, so AddGridlines can assign coordinates through an axis number: 0 for x, 1
// for y, anything else for z.
double& Coord(TXPoint3D& p, int which) { return which == 0 ? p.x : which == 1 ? p.y : p.z; }

}  // namespace

TXGraphRenderer3D::~TXGraphRenderer3D() = default;

// The two corners may come in any order, as they are sorted first; a bar for a negative value
// therefore works like a positive one. `quad` picks the face created with AddQuadFace, which
// BuildWallHitRegion later fetches to carry gridlines.
TXPolyhedron* TXGraphRenderer3D::MakeBox(const TXPoint3D& a, const TXPoint3D& b, TXContextGraphic* context,
                                         TXGraphSelItem* part, int quad) {
  const TXPoint3D lo = Lo(a, b), hi = Hi(a, b);
  auto* box = new TXPolyhedron(context, part);
  // Vertices 0-3 lie at the low z and 4-7 at the high z, each set running around the rectangle
  // from low x, low y. The face table depends on this numbering.
  for (int i = 0; i < 8; ++i)
    box->AddVertex(TXPoint3D((i == 1 || i == 2 || i == 5 || i == 6) ? hi.x : lo.x,
                             (i == 2 || i == 3 || i == 6 || i == 7) ? hi.y : lo.y, i >= 4 ? hi.z : lo.z));
  // The faces in order are high z, low z, high y, low y, high x and low x. BuildWalls passes these
  // indexes as the inner face, and all six share one winding as seen from outside, so a change of
  // order must keep both.
  const int32_t faces[6][4] = {{4, 7, 6, 5}, {0, 1, 2, 3}, {3, 2, 6, 7}, {0, 4, 5, 1}, {1, 5, 6, 2}, {0, 3, 7, 4}};
  for (int f = 0; f < 6; ++f) {
    TXPolyFace* face = f == quad ? box->AddQuadFace() : box->AddFace();
    for (int32_t i : faces[f]) face->AddVertexIndex(i);
  }
  return box;
}

// ---- Scales and layout.

void TXGraphRenderer3D::CreateScales() {
  // The category and series scales are created once and kept. A value scale is replaced only when
  // its kind no longer matches the axis's scale type, and dropped when the axis is gone.
  if (!m_categoryScale) m_categoryScale = std::make_unique<TXCategoryAxisScale>(m_pBlock->GetAxis(2, 0), this);
  if (!m_seriesScale) m_seriesScale = std::make_unique<TXSeriesAxisScale>(m_pBlock->GetAxis(1, 0), this);
  for (int index = 0; index < 2; ++index) {
    TXGraphAxisFormat* axis = m_pBlock->GetAxis(0, index);
    std::unique_ptr<TXAxisScale>& scale = index == 0 ? m_valueScale : m_secondaryScale;
    if (!axis) {
      scale.reset();
      continue;
    }
    if (axis->m_nScaleType == 0 && (!scale || scale->GetKind() != 2))
      scale = std::make_unique<TXLinearAxisScale>(axis, this);
    if (axis->m_nScaleType == 1 && (!scale || scale->GetKind() != 3)) scale = std::make_unique<TXLogAxisScale>(axis, this);
  }
}

// Sets the box's width and height along with the plot rectangle. With auto scaling the box fills
// the area; otherwise height is a fixed percentage of width, and the box is the largest of that
// shape that fits, centred.
void TXGraphRenderer3D::ComputePlotRect() {
  RECT area;
  m_pBlock->GetPlotArea().GetBounds(area);
  const LONG W = area.right - area.left, H = area.bottom - area.top;
  m_plotRect = RECT{0, 0, W, H};
  if (m_pBlock->GetAutoScaling()) {
    m_nBoxWidth = W;
    m_nBoxHeight = H;
    return;
  }
  const double r = m_pBlock->GetHeightPercent() / 100.0;
  int32_t d = 0;
  (void)TXChartToInt(W * r, d);
  // For an area of 400 by 300 at 100 %, the wanted height 400 exceeds 300, so the width shrinks to
  // 300 and the rectangle starts at x = 50. At 50 % the height 200 fits, and the rectangle starts
  // at y = 50. The test on r also keeps the division below from dividing by zero.
  if (H < d && r > 0) {
    m_nBoxHeight = H;
    (void)TXChartToInt(H / r, m_nBoxWidth);
    const LONG left = (W - m_nBoxWidth) / 2;
    m_plotRect = RECT{left, 0, left + m_nBoxWidth, H};
  } else {
    m_nBoxHeight = d;
    m_nBoxWidth = W;
    const LONG top = (H - d) / 2;
    m_plotRect = RECT{0, top, W, top + d};
  }
}

// The order matters: the row count goes in before the series scale is computed, and
// ComputePlotRect must set the box size before the scales get their lengths. The depth comes last,
// as it is derived from the width of one category.
void TXGraphRenderer3D::ComputeScales() {
  CreateScales();
  m_seriesScale->SetSerieCount(GetSeriesRowCount());
  for (int i = 0; i < 2; ++i)
    if (TXAxisScale* s = GetValueScale(i); s && s->IsAxisApplicable()) s->Compute();
  m_categoryScale->Compute();
  m_seriesScale->Compute();
  ComputePlotRect();
  for (int i = 0; i < 2; ++i)
    if (TXAxisScale* s = GetValueScale(i)) s->SetLength(m_nBoxHeight);
  m_categoryScale->SetLength(m_nBoxWidth);
  int32_t e = 0, u = 0;
  // The position of value 1 is the width of one category, which sets the depth of one row. With
  // width 60, depth 100 % and a gap depth of 50 %, a row takes 60: a body of 40 and a half gap of
  // 10 on each side. Three rows make the box 180 deep.
  if (m_categoryScale->ValueToPos(1.0, e).Failed()) e = 0;
  (void)TXChartToInt(e * (m_pBlock->GetDepthPercent() / 100.0), u);
  const double gap = m_pBlock->GetGapDepth() / 100.0;
  (void)TXChartToInt(static_cast<double>(u) * GetSeriesRowCount(), m_nBoxDepth);
  (void)TXChartToInt(u / (gap + 1), m_nSeriesRowDepth);
  (void)TXChartToInt(m_nSeriesRowDepth * gap * 0.5, m_nHalfGap);
  m_seriesScale->SetLength(m_nBoxDepth);
}

// The total must equal the rows that DrawGroup hands out, because the box depth and the series
// scale are divided by it.
int TXGraphRenderer3D::GetSeriesRowCount() {
  int rows = 0;
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) rows += GetGroupRowCount(g);
  return rows;
}

int TXGraphRenderer3D::GetGroupRowCount(int g) {
  int32_t type = 2, subtype = 0;
  GetGroupDrawType(g, type, subtype);
  if (type == 0) return GetAreaRowCount(g, subtype);
  if (type == 1) return GetBarRowCount(g, subtype);
  return GetLineRowCount(g, subtype);
}

int TXGraphRenderer3D::GetBarRowCount(int g, int32_t subtype) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  int32_t dependents = 0;
  if (!group || m_pEngine->GetAxisSize(1, dependents).Failed()) dependents = 0;
  const int series = group ? group->GetSerieCount() : 0;
  // Stacked bars of several series use one row per dependent, and a lone series stacks its
  // dependents in a single row. Three series with two dependents take 6 rows unstacked but 2
  // stacked.
  if (subtype == 1 || subtype == 2) return series <= 1 ? series : dependents;
  return series * dependents;
}

void TXGraphRenderer3D::GetGroupDrawType(int g, int32_t& type, int32_t& subtype) { GetAxesDrawType(g, type, subtype); }

void TXGraphRenderer3D::GetGroupRange(int g, double& minimum, double& maximum) {
  GetStackedGroupRange(g, minimum, maximum);
}

// Finds the tallest single stack rather than the whole category's sum, using the same stacking
// rule as DrawBars3D. Two series with 30 and 40 at one dependent and 10 and 5 at the next give 70,
// not 85. A sum that cannot be read is passed over.
double TXGraphRenderer3D::GetCategoryTotalMax(int g) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  int32_t categories = 0, dependents = 0;
  if (!group || m_pEngine->GetAxisSize(0, categories).Failed() || m_pEngine->GetAxisSize(1, dependents).Failed())
    return 0;
  // One row stacks the dependents of a lone series, else the series at one dependent.
  const bool perDependent = group->GetSerieCount() > 1;
  double best = 0;
  bool first = true;
  for (int32_t i = 0; i < categories; ++i)
    for (int32_t k = 0; k < (perDependent ? dependents : 1); ++k) {
      double sum = 0;
      if (m_pEngine->SumValues(g, -1, i, perDependent ? k : -1, 1, sum).Failed()) continue;
      best = first ? sum : std::max(best, sum);
      first = false;
    }
  return best;
}

// The index selects the primary or secondary value axis and affects only y. An axis without a
// scale contributes 0.
TXPoint3D TXGraphRenderer3D::GetOrigin3D(int index) const {
  const TXAxisScale* value = GetValueScale(index);
  return TXPoint3D(m_categoryScale ? m_categoryScale->GetOriginPos() : 0, value ? value->GetOriginPos() : 0,
                   m_seriesScale ? m_seriesScale->GetOriginPos() : 0);
}

// Gives the low-z side of a row's body, just past its leading half gap. Bars extend from here by
// the row depth; lines and areas start at the far end and extend back.
double TXGraphRenderer3D::RowDepth(int row) const {
  bool ok = false;
  const double at = Pos(m_seriesScale.get(), row, ok);
  return (ok ? at : 0) + m_nHalfGap;
}

// Only axis 1 selects the secondary scale; a null group falls back to the primary. The result can
// still be null when that axis does not exist.
TXAxisScale* TXGraphRenderer3D::GroupScale(TXGraphGroup* group) const {
  return GetValueScale(group && group->GetAxis() == 1 ? 1 : 0);
}

// ---- The plot.

void TXGraphRenderer3D::BuildPlot() {
  m_pEngine->UpdatePlotArea();
  ComputeScales();
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  if (!plot) return;
  // Only a direct child of the plot area is replaced, so repeated builds do not pile up groups and
  // a deeper element of the same name is left alone.
  if (TXGraphicElement* old = plot->FindByName(TXString(kSolids)); old && old->GetParent() == plot)
    plot->RemoveChild(old);
  auto* target = new TXGraphicGroup(TXString(kSolids));
  plot->AddChild(target);
  if (!m_scene) m_scene = std::make_unique<TXGraph3DScene>();
  m_scene->SetTarget(target, m_pEngine->GetScene() ? m_pEngine->GetScene()->GetDevice() : nullptr);
  // The scene object is reused between builds, so the solids of the last one are cleared before
  // new groups are added.
  m_scene->ClearElements();
  m_pFrameSolid = new TXShapeGroup;
  m_pDataSolid = new TXShapeGroup;
  for (TXShapeGroup* solid : {m_pFrameSolid, m_pDataSolid}) {
    // Shifts the box so that its centre sits at the origin; the rotation then turns it about its
    // middle instead of a corner.
    solid->SetPosition(-m_nBoxWidth / 2.0, -m_nBoxHeight / 2.0, -m_nBoxDepth / 2.0);
    m_scene->AddElement(solid);
  }
  BuildWalls();
  BuildData();
  BuildAxisLabels();
  SetupProjection();
  m_scene->Recompute();
}

// Fits the content by measurement: its extent is taken once after the reset and once at half
// scale, with 50 units of the area held back as margin. From the two results a scale is worked out
// for each direction.
void TXGraphRenderer3D::SetupProjection() {
  TXGraphProjection& p = m_scene->GetProjection();
  RECT area;
  m_pBlock->GetPlotArea().GetBounds(area);
  const double W = area.right - area.left, H = area.bottom - area.top;
  p.Reset();
  p.SetMode(m_pBlock->GetOrthogonalAxes() ? 1 : 0);
  p.SetDepthFactor(m_pBlock->GetPerspective() / 100.0);
  const double elevation = m_pBlock->GetElevation(), rotation = -static_cast<double>(m_pBlock->GetRotation());
  p.SetRotation(elevation, rotation, 0);
  const double aw = W - 50, ah = H - 50;
  TXPoint3D g, h;
  m_scene->GetBounds(g, h);
  const double ry1 = (std::fabs(g.y) + std::fabs(h.y)) / ah, rx1 = (std::fabs(g.x) + std::fabs(h.x)) / aw;
  p.SetScale(0.5, 0.5, 0.5);
  m_scene->GetBounds(g, h);
  const double ry2 = (std::fabs(g.y) + std::fabs(h.y)) / ah, rx2 = (std::fabs(g.x) + std::fabs(h.x)) / aw;
  // Treats the extent ratio as a fixed part plus a part proportional to the scale, and solves for
  // a ratio of 1. Ratios of 1.6 at full and 0.9 at half scale mean 0.2 fixed and 1.4 scaled,
  // giving 0.8 / 1.4, about 0.57. The fixed part covers content that does not shrink with the box.
  double ky = (1 - 2 * ry2 + ry1) / (2 * (ry1 - ry2)), kx = (1 - 2 * rx2 + rx1) / (2 * (rx1 - rx2));
  // No faces or equal ratios leave nothing to fit: the scale stays 1.
  if (!std::isfinite(ky)) ky = 1;
  if (!std::isfinite(kx)) kx = 1;
  p.SetRotation(elevation, rotation, 0);
  // A negative factor means the fixed part alone overflows that direction, so the other direction
  // decides. When neither gives a usable factor, the scale falls back to 1.
  double k = ky < 0 ? kx : kx < 0 ? ky : std::min(kx, ky);
  if (!std::isfinite(k) || k <= 0) k = 1;
  // Auto scaling fits width and height separately, with the depth following the smaller factor;
  // otherwise one factor keeps the box's proportions. The upper limit of 1 means that content is
  // shrunk but not enlarged.
  if (m_pBlock->GetAutoScaling()) {
    kx = std::clamp(kx, 0.1, 1.0);
    ky = std::clamp(ky, 0.1, 1.0);
    p.SetScale(kx, ky, std::clamp(k, 0.1, 1.0));
  } else {
    k = std::clamp(k, 0.2, 1.0);
    p.SetScale(k, k, k);
  }
  m_scene->GetBounds(g, h);
  // The content centred: its left edge and its top at half the free room.
  const double x = std::trunc((W - std::fabs(g.x) - std::fabs(h.x)) * 0.5) - std::trunc(g.x);
  // Box y runs upwards while the origin is measured down from the top, hence the added h.y. For
  // height 400 and content from -150 to 130, the free room is 120, so the origin is 60 + 130 = 190
  // and the content's top lands at 60.
  const double y = std::trunc((H - std::fabs(g.y) - std::fabs(h.y)) * 0.5) + std::trunc(h.y);
  // The limits keep extreme values within LONG, since converting an out-of-range double is
  // undefined.
  p.SetOrigin(POINT{static_cast<LONG>(std::clamp(x, -1e9, 1e9)), static_cast<LONG>(std::clamp(y, -1e9, 1e9))});
}

// Draws one line per tick on a wall's inner face: `along` is the axis the ticks step along,
// `across` the one each line spans, and `at` the fixed coordinate of the face. A missing wall,
// face, axis or scale means no lines, so BuildWalls need not check.
void TXGraphRenderer3D::AddGridlines(TXPolyhedron* wall, TXEdgedFace* face, TXGraphAxisFormat* axis,
                                     const TXAxisScale* scale, int along, double origin, int across, double from,
                                     double to, double at) {
  if (!wall || !face || !axis || !scale || !axis->HasMajorGridlines()) return;
  auto* part = new TXGraphGridItem(axis);
  TXEdgeSet* set = face->AddEdgeSet(axis->GetLabelContext(), part);
  TXGraphSelItem::Release(part);
  // Axis numbers 0, 1 and 2 add up to 3, so the remaining axis follows by subtraction: along 1 and
  // across 2 leave 0. The two given axes must differ.
  const int third = 3 - along - across;
  // The bound is inclusive because n intervals have n + 1 ticks.
  for (int i = 0; i <= scale->GetIntervalCount(); ++i) {
    TXPoint3D a, b;
    Coord(a, along) = Coord(b, along) = origin + scale->TickPos(i);
    Coord(a, across) = from;
    Coord(b, across) = to;
    Coord(a, third) = Coord(b, third) = at;
    set->AddEdge(wall->AddVertex(a), wall->AddVertex(b));
  }
}

// Each wall shows gridlines for the two axes that lie in its plane. The value gridlines come from
// the primary axis alone, which is why the origin is taken for index 0.
void TXGraphRenderer3D::BuildWalls() {
  const double W = m_nBoxWidth, H = m_nBoxHeight, D = m_nBoxDepth;
  const TXPoint3D o = GetOrigin3D(0);
  TXGraphAxisFormat* values = m_pBlock->GetAxis(0, 0);
  TXGraphAxisFormat* series = m_pBlock->GetAxis(1, 0);
  TXGraphAxisFormat* categories = m_pBlock->GetAxis(2, 0);
  const bool side = m_pBlock->HasWall(1), back = m_pBlock->HasWall(0);
  TXEdgedFace* face = nullptr;
  if (side) {
    TXPolyhedron* w = BuildWallHitRegion(m_pBlock->GetWall(1), TXPoint3D(-kWall, 0, 0), TXPoint3D(0, H, D), 4,
                                         m_pFrameSolid, &face);
    AddGridlines(w, face, values, m_valueScale.get(), 1, o.y, 2, 0, D, 0);
    AddGridlines(w, face, series, m_seriesScale.get(), 2, o.z, 1, 0, H, 0);
  }
  if (back) {
    // The back wall and the floor reach under a neighbouring wall's thickness only when that wall
    // exists, which fills the corner between them without leaving a stub when it is absent.
    TXPolyhedron* w = BuildWallHitRegion(m_pBlock->GetWall(0), TXPoint3D(side ? -kWall : 0, 0, -kWall),
                                         TXPoint3D(W, H, 0), 0, m_pFrameSolid, &face);
    AddGridlines(w, face, values, m_valueScale.get(), 1, o.y, 0, 0, W, 0);
    AddGridlines(w, face, categories, m_categoryScale.get(), 0, o.x, 1, 0, H, 0);
  }
  if (m_pBlock->HasWall(2)) {
    TXPolyhedron* w = BuildWallHitRegion(m_pBlock->GetWall(2), TXPoint3D(side ? -kWall : 0, -kWall, back ? -kWall : 0),
                                         TXPoint3D(W, 0, D), 2, m_pFrameSolid, &face);
    AddGridlines(w, face, categories, m_categoryScale.get(), 0, o.x, 2, 0, D, 0);
    AddGridlines(w, face, series, m_seriesScale.get(), 2, o.z, 0, 0, W, 0);
  }
}

TXPolyhedron* TXGraphRenderer3D::BuildWallHitRegion(TXGraphWallFormat* wall, const TXPoint3D& a, const TXPoint3D& b,
                                                    int inner, TXShapeGroup* parent, TXEdgedFace** innerFace) {
  // Cleared before the early return because BuildWalls reuses one variable for all walls; a stale
  // face would send gridlines to the previous one.
  if (innerFace) *innerFace = nullptr;
  if (!wall || !parent) return nullptr;
  auto* part = new TXGraphWallItem(wall);
  TXPolyhedron* slab = MakeBox(a, b, wall->GetContext(), part, inner);
  TXGraphSelItem::Release(part);
  parent->AddChild(slab);
  if (innerFace) *innerFace = dynamic_cast<TXEdgedFace*>(slab->GetFace(inner));
  return slab;
}

// Cuts a bar to the data box and drops it when nothing with volume remains. In a box 200 high, a
// bar from 0 to 260 is cut to 200, while one from -50 to -10 collapses to zero height and is
// skipped, as is a bar of zero height.
void TXGraphRenderer3D::BuildBoxHitRegion(const TXPoint3D& a, const TXPoint3D& b, TXGraphSerie* serie,
                                          int32_t category, int32_t dependent, TXShapeGroup* parent) {
  if (!parent || !serie) return;
  const TXPoint3D box(m_nBoxWidth, m_nBoxHeight, m_nBoxDepth);
  auto clamp = [&](const TXPoint3D& p) {
    return TXPoint3D(std::clamp(p.x, 0.0, box.x), std::clamp(p.y, 0.0, box.y), std::clamp(p.z, 0.0, box.z));
  };
  const TXPoint3D lo = clamp(Lo(a, b)), hi = clamp(Hi(a, b));
  if (lo.x >= hi.x || lo.y >= hi.y || lo.z >= hi.z) return;
  // The category is part of the selection only in drill mode; otherwise -1 makes the part stand
  // for the series and dependent without a category.
  auto* part = new TXGraphValueItem(serie, GetDrillFlag() ? category : -1, dependent);
  parent->AddChild(MakeBox(lo, hi, serie->GetDataFormat(std::max(dependent, 0)), part));
  TXGraphSelItem::Release(part);
}

// Draws one line segment as a flat ribbon that reaches one row depth back from the given points.
// The ends are clipped in x and y but keep their own z, which fits because DrawLines3D gives both
// the same depth.
void TXGraphRenderer3D::BuildSegmentHitRegion(TXPoint3D p1, TXPoint3D p2, TXGraphSerie* serie, int32_t category,
                                              int32_t dependent, TXShapeGroup* parent) {
  if (!parent || !serie) return;
  const double D = m_nBoxDepth;
  if ((p1.z < 0 && p2.z < 0) || (p1.z > D && p2.z > D)) return;
  p1.z = std::clamp(p1.z, 0.0, D);
  p2.z = std::clamp(p2.z, 0.0, D);
  POINT a{static_cast<LONG>(p1.x), static_cast<LONG>(p1.y)}, b{static_cast<LONG>(p2.x), static_cast<LONG>(p2.y)};
  // The input coordinates are passed by value, so a and b can safely receive the clipped ends.
  if (!ClipSegmentToPlot(a.x, a.y, b.x, b.y, RECT{0, 0, m_nBoxWidth, m_nBoxHeight}, a, b)) return;
  auto* part = new TXGraphValueItem(serie, GetDrillFlag() ? category : -1, dependent);
  auto* ribbon = new TXPolyhedron(serie->GetDataFormat(std::max(dependent, 0)), part);
  TXGraphSelItem::Release(part);
  ribbon->AddVertex(TXPoint3D(a.x, a.y, p1.z));
  ribbon->AddVertex(TXPoint3D(b.x, b.y, p2.z));
  ribbon->AddVertex(TXPoint3D(b.x, b.y, p2.z - m_nSeriesRowDepth));
  ribbon->AddVertex(TXPoint3D(a.x, a.y, p1.z - m_nSeriesRowDepth));
  // The same quad is added in both windings, giving the ribbon a face towards either side.
  ribbon->AddFaceOver({0, 1, 2, 3});
  ribbon->AddFaceOver({3, 2, 1, 0});
  parent->AddChild(ribbon);
}

// Extrudes an outline into slabs one row deep, with the front at `depth`. Clipping can split the
// outline, so each piece becomes its own solid with its own part.
void TXGraphRenderer3D::BuildPolygonHitRegion(const std::vector<TXPoint3D>& points, double depth,
                                              TXGraphSerie* serie, int32_t category, int32_t dependent,
                                              TXShapeGroup* parent) {
  if (!parent || !serie || points.size() < 3) return;
  TXPointArray outline;
  for (const TXPoint3D& p : points) outline.push_back(POINT{static_cast<LONG>(p.x), static_cast<LONG>(p.y)});
  TXPolygonList pieces;
  (void)ClipPolygonToRect(RECT{0, 0, m_nBoxWidth, m_nBoxHeight}, outline, pieces, 1, 0);  // nothing left: no slab
  for (TXPointArray& front : pieces) {
    if (front.size() < 3) continue;
    // The front face clockwise (y up): reversed when the piece runs the other way.
    double area = 0;
    for (size_t i = 0; i < front.size(); ++i) {
      const POINT& p = front[i];
      const POINT& q = front[(i + 1) % front.size()];
      // Sums twice the signed area, positive for a counterclockwise piece: (0,0), (10,0), (10,10)
      // gives 100 and is reversed. The 1.0 moves the products to double, where large coordinates
      // cannot overflow LONG.
      area += 1.0 * p.x * q.y - 1.0 * q.x * p.y;
    }
    if (area > 0) std::reverse(front.begin(), front.end());
    auto* part = new TXGraphValueItem(serie, GetDrillFlag() ? category : -1, dependent);
    auto* slab = new TXPolyhedron(serie->GetDataFormat(std::max(dependent, 0)), part);
    TXGraphSelItem::Release(part);
    const int32_t n = static_cast<int32_t>(front.size());
    for (const POINT& p : front) slab->AddVertex(TXPoint3D(p.x, p.y, depth));
    for (const POINT& p : front) slab->AddVertex(TXPoint3D(p.x, p.y, depth - m_nSeriesRowDepth));
    TXPolyFace* f = slab->AddFace();
    for (int32_t i = 0; i < n; ++i) f->AddVertexIndex(i);
    TXPolyFace* b = slab->AddFace();
    // Back vertices are numbered n above their front partners and listed in reverse, so that this
    // face points away from the front one.
    for (int32_t i = n; i-- > 0;) b->AddVertexIndex(n + i);
    for (int32_t i = 0; i < n; ++i) {
      // The wrap joins the last side to the first: with four points, i = 3 gives the quad 3, 7, 4,
      // 0.
      const int32_t j = (i + 1) % n;
      slab->AddFaceOver({i, n + i, n + j, j});
    }
    parent->AddChild(slab);
  }
}

void TXGraphRenderer3D::BuildData() {
  // Row numbers and pairs start afresh on each build, and groups take rows in block order.
  m_nRowCounter = 0;
  ClearPairs();
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) DrawGroup(g);
}

void TXGraphRenderer3D::DrawGroup(int g) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  if (!group || group->GetSerieCount() == 0) return;
  int32_t type = 2, subtype = 0;
  GetGroupDrawType(g, type, subtype);
  if (type == 0)
    DrawAreas3D(g, subtype);
  else if (type == 1)
    DrawBars3D(g, subtype);
  else
    DrawLines3D(g, subtype);
}

// Draws one box per readable value. Unstacked bars each get a row of their own; subtypes 1 and 2
// pile them up in shared rows, the latter as percentages of the stack's total.
void TXGraphRenderer3D::DrawBars3D(int g, int32_t subtype) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  TXAxisScale* scale = nullptr;
  int32_t categories = 0, dependents = 0;
  double base = 0;
  if (!GetGroupFrame(group, scale, categories, dependents, base)) return;
  const double gap = group->GetGapWidth() / 100.0;
  // The bar is centred in its category and is 1 / (gap + 1) wide. A gap of 100 % gives 0.25 to
  // 0.75, and a gap of 0 fills the category.
  const double from = gap / (2 * (gap + 1)), to = (gap + 2) / (2 * (gap + 1));
  const int series = group->GetSerieCount();
  const bool stacked = subtype == 1 || subtype == 2;
  const bool perDependent = series > 1;  // stacked rows: one per dependent, else one
  const int firstRow = m_nRowCounter;
  for (int32_t i = 0; i < categories; ++i) {
    bool ok0 = false, ok1 = false;
    const double x0 = Pos(m_categoryScale.get(), i + from, ok0), x1 = Pos(m_categoryScale.get(), i + to, ok1);
    if (!ok0 || !ok1) continue;
    const int stacks = stacked ? (perDependent ? dependents : 1) : 0;
    // Running state per stack: `sums` holds the accumulated value and `below` the position where
    // the next bar starts. Both are renewed for each category.
    std::vector<double> sums(static_cast<size_t>(std::max(stacks, 1)), 0);
    std::vector<double> below(sums.size(), base);
    int row = firstRow;
    for (int j = 0; j < series; ++j) {
      TXGraphSerie* serie = group->GetSerie(j);
      for (int32_t k = 0; k < dependents; ++k) {
        const size_t stack = stacked && perDependent ? static_cast<size_t>(k) : 0;
        // The row advances before any value is read, so a missing value leaves its place empty
        // instead of shifting the bars after it.
        const int at = stacked ? firstRow + static_cast<int>(stack) : row++;
        // Pairs are recorded during the first category only, one per row in row order, since
        // BuildSeriesLabels uses a pair's index as its row number.
        if (i == 0 && (!stacked || (j == 0 && (perDependent || k == 0))))
          AddPair(m_pBlock->GetSerieIndex(serie), dependents > 1 ? k : -1);
        double v = 0;
        if (m_pEngine->GetCellValue(serie, k, i, v).Failed()) continue;
        double total = 1;
        // A total of 0 has no percentages and would divide by zero, so the bar is skipped.
        if (subtype == 2 && (m_pEngine->SumValues(g, -1, i, perDependent ? k : -1, 1, total).Failed() || total == 0))
          continue;
        double top = 0, bottom = base;
        bool ok = false;
        if (!stacked) {
          top = base + Pos(scale, v, ok);
        } else {
          // Absolute values are stacked, so a negative value also adds height. Values 30 and -20
          // end at 30 and 50 in subtype 1, and at 60 and 100 in subtype 2.
          sums[stack] += subtype == 1 ? std::fabs(v) : std::fabs(v) / total * 100;
          top = base + Pos(scale, sums[stack], ok);
          bottom = below[stack];
          below[stack] = top;
        }
        if (!ok) continue;
        const double z = RowDepth(at);
        BuildBoxHitRegion(TXPoint3D(x0, bottom, z), TXPoint3D(x1, top, z + m_nSeriesRowDepth), serie, i, k,
                          m_pDataSolid);
      }
    }
  }
  // Moves past all rows of the group at once, because stacked bars return to the same rows and
  // cannot count them as they go.
  m_nRowCounter = firstRow + GetBarRowCount(g, subtype);
}

// Joins neighbouring readable points with ribbons. A point with gaps on both sides draws nothing:
// 5, missing, 7, 8 gives only the segment from 7 to 8.
void TXGraphRenderer3D::DrawLines3D(int g, int32_t) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  TXAxisScale* scale = nullptr;
  int32_t categories = 0, dependents = 0;
  double base = 0;
  if (!GetGroupFrame(group, scale, categories, dependents, base)) return;
  ForEachRow(group, dependents, [&](TXGraphSerie* serie, int32_t k, int row) {
    const double z = RowDepth(row) + m_nSeriesRowDepth;
    bool have = false;
    TXPoint3D last;
    for (int32_t i = 0; i < categories; ++i) {
      double v = 0;
      bool okX = false, okY = false;
      const double x = Pos(m_categoryScale.get(), i + 0.5, okX);
      const double y = m_pEngine->GetCellValue(serie, k, i, v).Failed() ? 0 : base + Pos(scale, v, okY);
      if (!okX || !okY) {
        have = false;  // the line breaks here
        continue;
      }
      const TXPoint3D point(x, y, z);
      if (have) BuildSegmentHitRegion(last, point, serie, i, k, m_pDataSolid);
      last = point;
      have = true;
    }
  });
}

// Makes one slab per row: the tops from left to right, then the baseline back from right to left.
// Three categories give six points; a single category gives two, which BuildPolygonHitRegion
// rejects.
void TXGraphRenderer3D::DrawAreas3D(int g, int32_t) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  TXAxisScale* scale = nullptr;
  int32_t categories = 0, dependents = 0;
  double base = 0;
  if (!GetGroupFrame(group, scale, categories, dependents, base) || categories <= 0) return;
  ForEachRow(group, dependents, [&](TXGraphSerie* serie, int32_t k, int row) {
    std::vector<TXPoint3D> outline;
    for (int32_t i = 0; i < categories; ++i) {
      double v = 0;
      bool okX = false, okY = false;
      if (m_pEngine->GetCellValue(serie, k, i, v).Failed()) v = 0;  // counts as 0
      const double x = Pos(m_categoryScale.get(), i + 0.5, okX);
      const double y = base + Pos(scale, v, okY);
      outline.emplace_back(x, okY ? y : base, 0);
    }
    for (int32_t i = categories; i-- > 0;) outline.emplace_back(outline[static_cast<size_t>(i)].x, base, 0);
    // The slab spans all categories, so its part carries -1 as the category even in drill mode.
    BuildPolygonHitRegion(outline, RowDepth(row) + m_nSeriesRowDepth, serie, -1, k, m_pDataSolid);
  });
}

// Collects what the three drawing methods need; on false they must draw nothing, as the outputs
// may be only partly set. `base` is the value origin's position, to which positions from the
// group's scale are added.
bool TXGraphRenderer3D::GetGroupFrame(TXGraphGroup* group, TXAxisScale*& scale, int32_t& categories,
                                      int32_t& dependents, double& base) {
  scale = GroupScale(group);
  if (!group || !scale || m_pEngine->GetAxisSize(0, categories).Failed() ||
      m_pEngine->GetAxisSize(1, dependents).Failed())
    return false;
  base = GetOrigin3D(group->GetAxis() == 1 ? 1 : 0).y;
  return true;
}

// ---- Labels.

void TXGraphRenderer3D::BuildAxisLabels() {
  BuildValueAxisLabels(m_pFrameSolid, 0);
  BuildValueAxisLabels(m_pFrameSolid, 1);
  BuildCategoryLabels(m_pFrameSolid);
  BuildSeriesLabels(m_pFrameSolid);
}

// Labels the primary axis at the left front of the box and the secondary at the right back, with
// text running outwards from each.
void TXGraphRenderer3D::BuildValueAxisLabels(TXShapeGroup* solid, int index) {
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(0, index);
  TXAxisScale* scale = GetValueScale(index);
  if (!solid || !axis || !scale || !axis->IsVisible() || !axis->IsApplicable()) return;
  auto* part = new TXGraphVariableItem(axis, 0, -1, -1, -1, -1);
  const TXPoint3D o = GetOrigin3D(index);
  for (int i = 0; i <= scale->GetIntervalCount(); ++i) {
    const double value = scale->TickValue(i);
    bool ok = false;
    const double y = o.y + Pos(scale, value, ok);
    if (!ok) continue;
    TXString text;
    // The returned context must be released for each tick, while the one part is shared by all
    // labels and released after the loop.
    TXContextGraphic* context = MakeValueContext(value, axis->m_labelFormat, text, axis->GetLabelContext());
    if (index == 0)
      solid->AddChild(new TXLabelSolid(text, TXPoint3D(o.x - 100, y, o.z + m_nBoxDepth + 50), TXPoint3D(-1, 0, 0),
                                       TXPoint3D(0, 1, 0), context, part));
    else
      solid->AddChild(new TXLabelSolid(text, TXPoint3D(o.x + m_nBoxWidth + 50, y, o.z - 100), TXPoint3D(1, 0, 0),
                                       TXPoint3D(0, 1, 0), context, part));
    TXContextGraphic::Release(context);
  }
  TXGraphSelItem::Release(part);
}

void TXGraphRenderer3D::BuildCategoryLabels(TXShapeGroup* solid) {
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(2, 0);
  int32_t categories = 0;
  if (!solid || !axis || !axis->IsVisible() || m_pEngine->GetAxisSize(0, categories).Failed() || categories <= 0)
    return;
  auto* labels = new TXMultiLabelSolid(TXPoint3D(0, -1, 0), TXPoint3D(1, 0, 0), axis->GetLabelContext(), nullptr);
  for (int32_t c = 0; c < categories; ++c) {
    bool ok = false;
    const double x = Pos(m_categoryScale.get(), c + 0.5, ok);
    const int entry = labels->AddEntry(TXPoint3D(x, -100, m_nBoxDepth));
    // Variables are added from last to first, so the last one forms the line added first. A value
    // that cannot be read loses its line, and the others remain.
    for (int r = m_pBlock->GetAxisVariableCount(0) - 1; r >= 0; --r) {
      int32_t column = 0;
      const uint32_t v = m_pBlock->GetAxisVariable(0, r, column);
      TXTypedValue value;
      if (m_pEngine->GetItemValue(v, column, c, 0, value).Failed()) continue;
      TXString text;
      TXContextGraphic* context = MakeValueRecordContext(value, axis->m_labelFormat, text, nullptr);
      auto* part = new TXGraphVariableItem(axis, v, c, -1, 0, r);
      labels->AddEntryLine(entry, text, context, part);
      TXGraphSelItem::Release(part);
      TXContextGraphic::Release(context);
    }
  }
  solid->AddChild(labels);
}

void TXGraphRenderer3D::BuildSeriesLabels(TXShapeGroup* solid) {
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(1, 0);
  if (!solid || !axis || !axis->IsVisible() || m_pairs.empty()) return;
  auto* labels = new TXMultiLabelSolid(TXPoint3D(1, 0, 0), TXPoint3D(0, 0, 1), axis->GetLabelContext(), nullptr);
  for (size_t row = 0; row < m_pairs.size(); ++row) {
    TXGraphSerie* serie = m_pBlock->GetSerie(m_pairs[row].first);
    // Centres the label on the row's body along z, just outside the box's right side.
    const int entry =
        labels->AddEntry(TXPoint3D(m_nBoxWidth + 100, 0, RowDepth(static_cast<int>(row)) + m_nSeriesRowDepth / 2.0));
    labels->AddEntryLine(entry, GetLegendEntryText(serie, m_pairs[row].second), nullptr, nullptr);
  }
  solid->AddChild(labels);
}

// Gives each series and dependent its own row, records the pair and passes the row to the
// callback; the counter is stored at the end, so the next group continues from there. The template
// is defined in this source file, so only code here can instantiate it.
template <class F>
void TXGraphRenderer3D::ForEachRow(TXGraphGroup* group, int32_t dependents, F f) {
  int row = m_nRowCounter;
  for (int j = 0; j < group->GetSerieCount(); ++j) {
    TXGraphSerie* serie = group->GetSerie(j);
    for (int32_t k = 0; k < dependents; ++k, ++row) {
      AddPair(m_pBlock->GetSerieIndex(serie), dependents > 1 ? k : -1);
      f(serie, k, row);
    }
  }
  m_nRowCounter = row;
}
