/*
 * Lays out and draws charts with two value axes and a category axis as a tree of graphic elements.
 * BuildPlot drives it: scales are computed, label sizes fix m_plotRect, the scales receive its
 * width and height, and then walls, gridlines, groups and axes are added to the plot element in
 * that order. The general renderer handles this sequence, the value labels and the element tables,
 * while the bar renderer supplies the scales, the category labels and the drawing of areas, bars
 * and lines. Scale positions grow upward and screen y grows downward, so drawing code subtracts
 * positions from the axis origin.
 */
#include "layoutcore/charts/graph_renderer_axes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graphic_scene.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

const char* const kAxisGroupNames[3] = {"1-Y Values", "2-Y Values", "X Axes"};

// Orders the edges so that left <= right and top <= bottom. A bar for a negative value arrives
// upside down and Clip would take it for empty.
RECT Normalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// Intersects r with clip. The result is false when nothing with a positive area remains, so
// rectangles that merely touch count as empty; out is written in either case and is meaningful
// only on true.
bool Clip(const RECT& r, const RECT& clip, RECT& out) {
  out = RECT{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
             std::min(r.bottom, clip.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

TXContextGraphic* AxisTextContext(TXGraphAxisFormat* axis) {
  return axis->GetLabelContext();
}

}  // namespace

TXGraphRendererAxes::~TXGraphRendererAxes() { ClearTables(); }

// Null while there is no engine or no scene, so callers that measure or apply contexts test the
// result.
TXChartSurface* TXGraphRendererAxes::GetDevice() const {
  return m_pEngine && m_pEngine->GetScene() ? m_pEngine->GetScene()->GetDevice() : nullptr;
}

// Index 0 is the primary value axis and every other index maps to the secondary one.
TXGraphAxisFormat* TXGraphRendererAxes::GetValueAxis(int index) const {
  return m_pBlock ? m_pBlock->GetAxis(0, index == 0 ? 0 : 1) : nullptr;
}

void TXGraphRendererAxes::CreateValueScale(int index) {
  CreateValueScale(GetValueAxis(index), index == 0 ? m_valueScale : m_secondaryScale);
}

// Brings the scale in line with the axis's scale type: type 0 needs kind 2 (linear), type 1 needs
// kind 3 (logarithmic). A scale that already has the right kind is kept, and one of the wrong kind
// is replaced. Without an axis the scale is dropped, which is how later code learns that this axis
// takes no part. Any other type leaves the scale as it was.
void TXGraphRendererAxes::CreateValueScale(TXGraphAxisFormat* axis, std::unique_ptr<TXAxisScale>& scale) {
  if (!axis) {
    scale.reset();
    return;
  }
  const int32_t type = axis->m_nScaleType;
  if (type == 0 && (!scale || scale->GetKind() != 2)) scale = std::make_unique<TXLinearAxisScale>(axis, this);
  if (type == 1 && (!scale || scale->GetKind() != 3)) scale = std::make_unique<TXLogAxisScale>(axis, this);
}

void TXGraphRendererAxes::BuildPlot() {
  m_pEngine->UpdatePlotArea();
  ComputeScales();
  DrawWallAndGrid();
  DrawGroups();
  DrawAxes();
}

// The order matters: ComputePlotRect measures the tick labels, which needs computed scales, while
// the scale lengths come from the rectangle it produces. Value scales run along the height and the
// category scale along the width.
void TXGraphRendererAxes::ComputeScales() {
  CreateScales();
  for (int i = 0; i < 2; ++i)
    if (TXAxisScale* s = GetValueScale(i); s && s->IsAxisApplicable()) s->Compute();
  if (m_categoryScale) m_categoryScale->Compute();
  ComputePlotRect();
  const double w = m_plotRect.right - m_plotRect.left, h = m_plotRect.bottom - m_plotRect.top;
  for (int i = 0; i < 2; ++i)
    if (TXAxisScale* s = GetValueScale(i); s && s->IsAxisApplicable()) s->SetLength(h);
  if (m_categoryScale) m_categoryScale->SetLength(w);
}

// Reserves room for the labels around the plot and gives the rest to m_plotRect. Only the size of
// the plot area is used, so the rectangle counts from that area's own corner.
void TXGraphRendererAxes::ComputePlotRect() {
  RECT r;
  m_pBlock->GetPlotArea().GetBounds(r);
  const LONG PW = r.right - r.left, PH = r.bottom - r.top;
  SIZE v0{0, 0}, v1{0, 0}, c{0, 0};
  GetValueLabelSize(0, v0);
  GetValueLabelSize(1, v1);
  GetCategoryLabelSize(c);
  // Half the widest category label is kept free on both sides, because a label centred under the
  // first or last category may stick out. The value labels compete for the same space, so the
  // larger need wins.
  const LONG a = std::max(v0.cx, c.cx / 2), d = std::max(v1.cx, c.cx / 2), e = std::max(v0.cy, v1.cy);
  const LONG t = std::max(e / 2, LONG{50});
  // For an area of 10000 by 6000, v0 = 900 x 400, no secondary labels and c = 1200 x 700: a = 900,
  // d = 600, e = 400 and t = 200. Width is 10000 - 600 - 900 - 40 = 8460 and height 6000 - 700 -
  // 200 - 40 = 5060, giving the rectangle 920, 220, 9380, 5280. The lower bound of a third keeps a
  // plot visible when the labels would use up the area.
  const LONG width = std::max(PW - std::max(d, LONG{50}) - a - 40, PW / 3);
  const LONG height = std::max(PH - std::max(e, c.cy) - t - 40, PH / 3);
  m_plotRect = RECT{a + 20, t + 20, a + 20 + width, t + 20 + height};
}

// Gives the point from which positions are measured: x to the right from the left edge, y upward
// from the bottom edge. A missing scale contributes 0, which leaves the origin on the edge of the
// plot.
void TXGraphRendererAxes::GetAxisOrigin(int index, POINT& origin) const {
  origin.x = m_plotRect.left + (m_categoryScale ? m_categoryScale->GetOriginPos() : 0);
  const TXAxisScale* s = GetValueScale(index);
  origin.y = m_plotRect.bottom - (s ? s->GetOriginPos() : 0);
}

// Formats one tick value into text and returns the context for it, which the caller must pass to
// TXContextGraphic::Release. A context that differs from the axis's own is applied to the device
// here, so that a measurement made right afterwards uses its font.
TXContextGraphic* TXGraphRendererAxes::FormatTick(TXGraphAxisFormat* axis, double value, TXString& text) {
  TXContextGraphic* base = AxisTextContext(axis);
  TXContextGraphic* context = MakeValueContext(value, axis->m_labelFormat, text, base);
  if (TXChartSurface* device = GetDevice(); device && context && context != base)
    (void)context->ApplyTo(*device, 0, 0, 1);
  return context;
}

void TXGraphRendererAxes::GetValueLabelSize(int index, SIZE& size) {
  // A hidden or missing axis reports a zero size, so ComputePlotRect reserves no label space for
  // it beyond its fixed minimum.
  size = SIZE{0, 0};
  TXGraphAxisFormat* axis = GetValueAxis(index);
  TXAxisScale* scale = GetValueScale(index);
  TXChartSurface* device = GetDevice();
  if (!axis || !scale || !axis->IsVisible() || !device) return;
  size = MeasureTicks(axis, *scale);
  // The extra 100 in width matches the gap that DrawValueLabels leaves between label and axis;
  // change the two together.
  size.cx += 100;
  size.cy += 100;
}

SIZE TXGraphRendererAxes::MeasureTicks(TXGraphAxisFormat* axis, const TXAxisScale& scale) {
  SIZE size{0, 0};
  TXChartSurface* device = GetDevice();
  if (!device) return size;
  if (TXContextGraphic* c = AxisTextContext(axis)) (void)c->ApplyTo(*device, 0, 0, 1);
  // The bound is inclusive because n intervals have n + 1 ticks. Width and height are maximised
  // separately, so the result may combine two different labels.
  for (int i = 0; i <= scale.GetIntervalCount(); ++i) {
    TXString text;
    TXContextGraphic* context = FormatTick(axis, scale.TickValue(i), text);
    const SIZE s = TXMeasureLabelExtent(device, 0, 0, text);
    size.cx = std::max(size.cx, s.cx);
    size.cy = std::max(size.cy, s.cy);
    TXContextGraphic::Release(context);
  }
  return size;
}

// Collects what a group needs for drawing: the category and dependent counts, the value scale it
// is plotted against and that scale's origin. True also guarantees that m_categoryScale exists,
// and the draw methods use it without a further test. On false the outputs may be only partly
// filled.
bool TXGraphRendererAxes::GetGroupFrame(TXGraphGroup* group, int32_t& categories, int32_t& dependents,
                                        TXAxisScale*& scale, POINT& origin) {
  if (!group || !m_categoryScale || m_pEngine->GetAxisSize(0, categories).Failed() ||
      m_pEngine->GetAxisSize(1, dependents).Failed())
    return false;
  const int index = group->GetAxis() == 1 ? 1 : 0;
  scale = GetValueScale(index);
  GetAxisOrigin(index, origin);
  return scale != nullptr;
}

void TXGraphRendererAxes::DrawWallAndGrid() {
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  // Without a wall the method ends here, so no gridlines are drawn either.
  if (!plot || !m_pBlock->HasWall(0)) return;
  if (TXGraphicGroup* wall = AddWallGroup(plot, m_pBlock->GetWall(0)))
    wall->AddChild(new TXPolygonElement(m_plotRect));
  POINT o{0, 0};
  GetAxisOrigin(0, o);
  TXGraphAxisFormat* categoryAxis = m_pBlock->GetAxis(2, 0);
  if (categoryAxis && categoryAxis->HasMajorGridlines() && m_categoryScale) {
    TXGraphicGroup* grid = AddGridGroup(plot, categoryAxis);
    for (int i = 0; grid && i <= m_categoryScale->GetIntervalCount(); ++i) {
      const LONG x = o.x + m_categoryScale->TickPos(i);
      grid->AddChild(new TXLineElement(x, m_plotRect.top, x, m_plotRect.bottom));
    }
  }
  for (int index = 0; index < 2; ++index) {
    TXGraphAxisFormat* axis = GetValueAxis(index);
    TXAxisScale* scale = GetValueScale(index);
    if (!axis || !scale || !axis->HasMajorGridlines()) continue;
    // Each value axis has its own origin, so it is fetched again for each index; the vertical
    // position of the secondary grid must not use the primary scale's zero.
    GetAxisOrigin(index, o);
    TXGraphicGroup* grid = AddGridGroup(plot, axis);
    for (int i = 0; grid && i <= scale->GetIntervalCount(); ++i) {
      const LONG y = o.y - scale->TickPos(i);
      grid->AddChild(new TXLineElement(m_plotRect.left, y, m_plotRect.right, y));
    }
  }
}

// The tables must be rebuilt first, because the DrawGroup implementations look up their parent
// elements through GetPointElement and GetGroupElement.
void TXGraphRendererAxes::DrawGroups() {
  BuildGroupTable();
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) DrawGroup(g);
}

void TXGraphRendererAxes::DrawAxes() {
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  if (!plot) return;
  const RECT& p = m_plotRect;
  // Passes 0 and 1 are the value axes and pass 2 is the category axis, matching the order of
  // kAxisGroupNames.
  for (int which = 0; which < 3; ++which) {
    TXGraphAxisFormat* axis = which == 2 ? m_pBlock->GetAxis(2, 0) : GetValueAxis(which);
    TXAxisScale* scale = which == 2 ? m_categoryScale.get() : GetValueScale(which);
    if (!axis || !scale || !axis->IsVisible()) continue;
    const TXString name(kAxisGroupNames[which]);
    // An axis group left from an earlier drawing is removed before the new one is added, otherwise
    // both would show. The parent test limits this to direct children of the plot, since
    // RemoveChild is called on the plot itself.
    if (TXGraphicElement* old = plot->FindByName(name); old && old->GetParent() == plot) plot->RemoveChild(old);
    auto* named = new TXGraphicGroup(name, axis->GetLabelContext());
    plot->AddChild(named);
    TXGraphicGroup* group = AddAxisGroup(named, axis);
    if (!group) continue;
    const LONG x = which == 1 ? p.right : p.left;
    if (which == 2)
      group->AddChild(new TXLineElement(p.left, p.bottom, p.right, p.bottom));
    else
      group->AddChild(new TXLineElement(x, p.top, x, p.bottom));
    const int32_t tick = axis->m_nMajorUnitMode;
    // Any mode outside 1 to 3 draws the axis line and labels without tick marks.
    if (tick >= 1 && tick <= 3) {
      POINT o{0, 0};
      GetAxisOrigin(which == 1 ? 1 : 0, o);
      // Offsets from the axis line: toward the plot is -1 for the secondary
      // axis and the category axis, +1 for the primary axis.
      const int into = which == 0 ? 1 : -1;
      const int from = tick == 1 ? 0 : tick == 2 ? -100 : -50;
      const int to = tick == 1 ? 100 : tick == 2 ? 0 : 50;
      for (int i = 0; i <= scale->GetIntervalCount(); ++i) {
        const LONG pos = scale->TickPos(i);
        if (which == 2)
          group->AddChild(new TXLineElement(o.x + pos, p.bottom - into * from, o.x + pos, p.bottom - into * to));
        else
          group->AddChild(new TXLineElement(x + into * from, o.y - pos, x + into * to, o.y - pos));
      }
    }
    if (which == 2)
      DrawCategoryLabels(group);
    else
      DrawValueLabels(group, which);
  }
}

// Places one label beside each tick, centred vertically on it and 100 away from the axis line.
// Labels of the primary axis end at that gap and those of the secondary axis start at it.
void TXGraphRendererAxes::DrawValueLabels(TXGraphicGroup* parent, int index) {
  TXGraphAxisFormat* axis = GetValueAxis(index);
  TXAxisScale* scale = GetValueScale(index);
  TXChartSurface* device = GetDevice();
  if (!parent || !axis || !scale) return;
  TXGraphicGroup* group = AddAxisValueGroup(parent, axis, 0, -1, -1, -1, -1);
  if (!group) return;
  if (TXContextGraphic* c = AxisTextContext(axis); c && device) (void)c->ApplyTo(*device, 0, 0, 1);
  POINT o{0, 0};
  GetAxisOrigin(index, o);
  for (int i = 0; i <= scale->GetIntervalCount(); ++i) {
    TXString text;
    const double value = scale->TickValue(i);
    TXContextGraphic* context = FormatTick(axis, value, text);
    const SIZE s = TXMeasureLabelExtent(device, 0, 0, text);
    int32_t pos = 0;
    // A tick whose value has no position gets no label, but its context is still released below.
    if (scale->ValueToPos(value, pos).Succeeded()) {
      // With m_plotRect.left = 920 and a label 300 wide, left is 520 and the label ends at 820, so
      // primary labels come out right-aligned whatever their width.
      const LONG left = index == 0 ? m_plotRect.left - s.cx - 100 : m_plotRect.right + 100;
      const LONG top = o.y - s.cy / 2 - pos;
      group->AddChild(new TXTextElement(text, RECT{left, top, left + s.cx, top + s.cy}, context, 3));
    }
    TXContextGraphic::Release(context);
  }
}

// ---- Element tables.

void TXGraphRendererAxes::ClearTables() {
  m_groupTable.clear();
  m_pointTable.clear();
}

// Creates a holder per group and records its parts as one table row: column 0 takes the series
// points, column 1 the drop lines, column 2 the high-low lines, and columns 3 and 4 the up-down
// bars. Without a plot element both tables stay empty and the lookups return null.
void TXGraphRendererAxes::BuildGroupTable() {
  ClearTables();
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  if (!plot) return;
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) {
    TXGraphGroup* group = m_pBlock->GetGroup(g);
    auto* holder = new TXGraphicGroup(TXString("Group"));
    plot->AddChild(holder);
    auto* serie = new TXGraphicGroup(TXString("Serie"));
    holder->AddChild(serie);
    std::vector<TXGraphicGroup*> row{serie};
    for (int part = 1; part <= 4; ++part) row.push_back(AddGroupPartGroup(holder, group, part));
    m_groupTable.push_back(std::move(row));
  }
  BuildPointTable();
}

// Builds m_pointTable, indexed by group, series and dependent, with one element per entry that
// serves all categories. It needs the finished group table, because each element becomes a child
// of column 0 of its group's row. If the dependent count can't be read, the series rows are empty.
void TXGraphRendererAxes::BuildPointTable() {
  int32_t dependents = 0;
  if (m_pEngine->GetAxisSize(1, dependents).Failed()) dependents = 0;
  m_pointTable.assign(m_groupTable.size(), {});
  for (int g = 0; g < static_cast<int>(m_groupTable.size()); ++g) {
    TXGraphGroup* group = m_pBlock->GetGroup(g);
    for (int j = 0; group && j < group->GetSerieCount(); ++j) {
      std::vector<TXGraphicGroup*> points;
      for (int32_t k = 0; k < dependents; ++k) {
        TXGraphicGroup* e = MakePointElement(group->GetSerie(j), k, group);
        m_groupTable[static_cast<size_t>(g)][0]->AddChild(e);
        points.push_back(e);
      }
      m_pointTable[static_cast<size_t>(g)].push_back(std::move(points));
    }
  }
}

TXGraphicGroup* TXGraphRendererAxes::MakePointElement(TXGraphSerie* serie, int32_t dependent, TXGraphGroup*) {
  return new TXGraphicGroup(TXString(), serie ? serie->GetDataFormat(dependent) : nullptr);
}

// Returns null for any index outside the table, so drawing code can ask without checking whether
// the tables were built.
TXGraphicGroup* TXGraphRendererAxes::GetPointElement(int g, int j, int32_t k) const {
  if (g < 0 || g >= static_cast<int>(m_pointTable.size())) return nullptr;
  const auto& series = m_pointTable[static_cast<size_t>(g)];
  if (j < 0 || j >= static_cast<int>(series.size())) return nullptr;
  const auto& points = series[static_cast<size_t>(j)];
  return k >= 0 && k < static_cast<int32_t>(points.size()) ? points[static_cast<size_t>(k)] : nullptr;
}

TXGraphicGroup* TXGraphRendererAxes::GetGroupElement(int g, int column) const {
  if (g < 0 || g >= static_cast<int>(m_groupTable.size()) || column < 0 || column > 4) return nullptr;
  return m_groupTable[static_cast<size_t>(g)][static_cast<size_t>(column)];
}

// ---- Bar renderer.

void TXGraphRendererBar::CreateScales() {
  // The category scale is created once and then reused, while the value scales are checked on each
  // call because their type may have changed.
  if (!m_categoryScale) m_categoryScale = std::make_unique<TXCategoryAxisScale>(m_pBlock->GetAxis(2, 0), this);
  CreateValueScale(0);
  CreateValueScale(1);
}

void TXGraphRendererBar::GetGroupDrawType(int g, int32_t& type, int32_t& subtype) { GetAxesDrawType(g, type, subtype); }

void TXGraphRendererBar::GetGroupRange(int g, double& minimum, double& maximum) {
  GetStackedGroupRange(g, minimum, maximum);
}

// Draw type 0 is areas, 1 is bars, and anything else is lines, which is also the preset if the
// lookup leaves type unchanged.
void TXGraphRendererBar::DrawGroup(int g) {
  int32_t type = 2, subtype = 0;
  GetGroupDrawType(g, type, subtype);
  if (type == 0)
    DrawAreas(g, subtype);
  else if (type == 1)
    DrawBars(g, subtype);
  else
    DrawLines(g, subtype);
}

// Divides a category of width cw among n bars, with gap and overlap as percentages of a bar's
// width. The denominator is the category width counted in bars: the gap, n bars, less n - 1
// overlaps. For cw = 1200, gap = 100, overlap = 50 and n = 3 it is 1 - 1 + 3 = 3, so width is 400,
// first is 200 (half the gap) and step is 200. The bars cover 200-600, 400-800 and 600-1000,
// leaving 200 at the end.
bool TXGraphRendererBar::BarGeometry(int32_t cw, int32_t gap, int32_t overlap, int32_t n, int32_t& first,
                                     int32_t& step, int32_t& width) {
  first = step = width = 0;
  if (n <= 0) return false;
  const double g = gap / 100.0, o = overlap / 100.0;
  const double denominator = g + (n - 1) * -o + n;
  // Each result straight from cw, so that exact quotients stay exact.
  return TXChartToInt(cw / denominator, width) && TXChartToInt(cw * g * 0.5 / denominator, first) &&
         TXChartToInt(cw * (1 - o) / denominator, step);
}

bool TXGraphRendererBar::ComputeBarGeometry(TXGraphGroup* group, int32_t& first, int32_t& step, int32_t& width) {
  first = step = width = 0;
  int32_t dependents = 0, cw = 0;
  if (!group || !m_categoryScale || m_pEngine->GetAxisSize(1, dependents).Failed()) return false;
  // The position of 1.0 on the category scale serves as the width of one category.
  if (m_categoryScale->ValueToPos(1.0, cw).Failed()) return false;
  // Each pair of series and dependent gets its own slot, and with none of them the geometry fails
  // and no bars are drawn.
  return BarGeometry(cw, group->GetGapWidth(), group->GetOverlap(), group->GetSerieCount() * dependents, first, step,
                     width);
}

void TXGraphRendererBar::DrawBars(int g, int32_t subtype) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  int32_t first = 0, step = 0, b = 0, categories = 0, dependents = 0;
  TXAxisScale* scale = nullptr;
  POINT o{0, 0};
  if (!ComputeBarGeometry(group, first, step, b) || !GetGroupFrame(group, categories, dependents, scale, o)) return;
  for (int32_t i = 0; i < categories; ++i) {
    int32_t at = 0;
    if (m_categoryScale->ValueToPos(i, at).Failed()) continue;
    double total = 0;
    if (subtype == 2 && m_pEngine->SumValues(g, -1, i, -1, 1, total).Failed()) continue;
    // Starts one step early because the loop adds step before anything can skip a value. A missing
    // value therefore leaves its slot empty instead of pulling the later bars to the left.
    LONG x = first + o.x + at - step;
    double sum = 0;
    int32_t below = 0;  // position of the running sum so far
    for (int j = 0; j < group->GetSerieCount(); ++j) {
      TXGraphSerie* serie = group->GetSerie(j);
      for (int32_t k = 0; k < dependents; ++k) {
        x += step;
        double v = 0;
        if (m_pEngine->GetCellValue(serie, k, i, v).Failed()) continue;
        int32_t top = 0, bottom = 0;
        if (subtype == 0) {
          if (scale->ValueToPos(v, top).Failed()) continue;
        } else {
          // Stacking adds absolute values, so negative ones also build upward. For subtype 2 with
          // a total of 40, the values 30 and -10 reach 75 and then 100. The running sum is stored
          // only once its position is known, so a skipped value doesn't shift the bars above it.
          const double next = sum + (subtype == 1 ? std::fabs(v) : std::fabs(v) / total * 100);
          if (scale->ValueToPos(next, top).Failed()) continue;  // a zero total among them
          sum = next;
          bottom = below;
          below = top;
        }
        TXGraphicGroup* value = AddValueGroup(GetPointElement(g, j, k), serie, i, k);
        RECT bar;
        if (value && Clip(Normalised(RECT{x, o.y - top, x + b, o.y - bottom}), m_plotRect, bar))
          value->AddChild(new TXRectElement(bar));
        // Plain bars have their label 100 above the value's position, stacked ones at the middle
        // of their own segment. The label is drawn even if clipping removed the bar.
        const LONG labelY = subtype == 0 ? o.y - top - 100 : o.y - (top + bottom) / 2;
        DrawDataLabel(GetPointElement(g, j, k), group, serie, k, v, total, subtype == 2, POINT{x + b / 2, labelY});
      }
    }
  }
}

// Turns a value into the one to plot and keeps it in sum: the value itself for subtype 0,
// otherwise the running sum of absolute values or percentages. On false sum is unchanged, so the
// caller can go on stacking from it.
bool TXGraphRendererBar::StackedValue(int32_t subtype, double v, double total, double& sum) const {
  if (subtype == 0) {
    sum = v;
    return true;
  }
  const double next = sum + (subtype == 1 ? std::fabs(v) : std::fabs(v) / total * 100);
  if (!std::isfinite(next)) return false;  // a zero total
  sum = next;
  return true;
}

void TXGraphRendererBar::DrawLines(int g, int32_t subtype) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  int32_t categories = 0, dependents = 0;
  TXAxisScale* scale = nullptr;
  POINT o{0, 0};
  if (!GetGroupFrame(group, categories, dependents, scale, o)) return;
  // Up-down bars use the same gap rule as a single bar per category: a gap width of 150 gives 1 /
  // 2.5, or 0.4 of a category.
  if (m_categoryScale->ValueToPos(1.0 / (group->GetGapWidth() / 100.0 + 1), m_nUpDownBarWidth).Failed())
    m_nUpDownBarWidth = 0;
  const int series = group->GetSerieCount();
  // The last drawn point of each series and dependent (none: a break).
  std::vector<std::vector<std::optional<POINT>>> previous(static_cast<size_t>(series),
                                                          std::vector<std::optional<POINT>>(
                                                              static_cast<size_t>(std::max(dependents, 0))));
  const int32_t options = group->GetOptions();
  for (int32_t i = 0; i < categories; ++i) {
    int32_t at = 0;
    double total = 0;
    // Points sit at the middle of their category, hence i + 0.5. If the position or the percentage
    // total is unavailable, every line breaks here, so no segment spans the skipped category.
    if (m_categoryScale->ValueToPos(i + 0.5, at).Failed() ||
        (subtype == 2 && m_pEngine->SumValues(g, -1, i, -1, 1, total).Failed())) {
      for (auto& row : previous) std::fill(row.begin(), row.end(), std::nullopt);
      continue;
    }
    const LONG x = o.x + at;
    double sum = 0;
    std::vector<int32_t> positions;  // of the values read at this category, in order
    for (int j = 0; j < series; ++j) {
      TXGraphSerie* serie = group->GetSerie(j);
      for (int32_t k = 0; k < dependents; ++k) {
        std::optional<POINT>& last = previous[static_cast<size_t>(j)][static_cast<size_t>(k)];
        // StackedValue works on a copy of the sum, which is taken over only after the position has
        // also been found. A failed value thus leaves the stack of this category untouched.
        double v = 0, value = sum;
        int32_t pos = 0;
        if (m_pEngine->GetCellValue(serie, k, i, v).Failed() || !StackedValue(subtype, v, total, value) ||
            scale->ValueToPos(value, pos).Failed()) {
          last.reset();  // the line breaks here
          continue;
        }
        sum = value;
        positions.push_back(pos);
        const POINT point{x, o.y - pos};
        TXGraphicGroup* element = GetPointElement(g, j, k);
        TXGraphicGroup* holder = AddValueGroup(element, serie, i, k);
        TXContextGraphic* context = element ? element->GetEffectiveContext() : nullptr;
        // A segment needs a previous point and a context with a border; the marker and the label
        // below don't depend on either.
        if (last && context && context->GetBorder()) DrawClippedSegment(last->x, last->y, point.x, point.y, holder);
        DrawMarker(point.x, point.y, serie, holder, true, nullptr);
        DrawDataLabel(element, group, serie, k, v, total, subtype == 2, point);
        last = point;
      }
    }
    // With no value read there is nothing to span, and minmax_element would return end iterators
    // that must not be dereferenced.
    if (positions.empty()) continue;
    const auto [lo, hi] = std::minmax_element(positions.begin(), positions.end());
    const POINT base{x, o.y};
    if (options & 2) DrawDropLine(base, *hi, *lo, GetGroupElement(g, 1));
    if ((options & 4) && *lo != *hi) DrawHighLowLine(base, *lo, *hi, GetGroupElement(g, 2));
    // The bar joins the first two values read at this category. Column 4 is used when the second
    // lies lower than the first, column 3 when it lies higher; equal positions draw nothing.
    if ((options & 8) && positions.size() >= 2 && positions[0] != positions[1])
      DrawUpDownBar(base, positions[0], positions[1], GetGroupElement(g, positions[1] < positions[0] ? 4 : 3));
  }
}

// Draws each series and dependent as one closed polygon over all categories. Unlike lines, areas
// don't break: a missing value counts as 0, which in a stack leaves the band without height there.
void TXGraphRendererBar::DrawAreas(int g, int32_t subtype) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  int32_t categories = 0, dependents = 0;
  TXAxisScale* scale = nullptr;
  POINT o{0, 0};
  if (!GetGroupFrame(group, categories, dependents, scale, o) || categories <= 0) return;
  const size_t n = static_cast<size_t>(categories);
  std::vector<LONG> xs(n, o.x);
  std::vector<double> totals(n, 0);
  for (int32_t i = 0; i < categories; ++i) {
    int32_t at = 0;
    if (m_categoryScale->ValueToPos(i + 0.5, at).Succeeded()) xs[static_cast<size_t>(i)] = o.x + at;
    if (subtype == 2 && m_pEngine->SumValues(g, -1, i, -1, 1, totals[static_cast<size_t>(i)]).Failed())
      totals[static_cast<size_t>(i)] = 0;
  }
  std::vector<double> sums(n, 0);       // running sums of the stacked kinds
  std::vector<int32_t> below(n, 0);     // the previous series' tops
  std::vector<int32_t> lowest(n, 0), highest(n, 0);
  bool anyTop = false;
  for (int j = 0; j < group->GetSerieCount(); ++j) {
    TXGraphSerie* serie = group->GetSerie(j);
    for (int32_t k = 0; k < dependents; ++k) {
      std::vector<int32_t> tops(n, 0);
      for (size_t i = 0; i < n; ++i) {
        double v = 0, value = sums[i];
        if (m_pEngine->GetCellValue(serie, k, static_cast<int32_t>(i), v).Failed()) v = 0;  // counts as 0
        if (!StackedValue(subtype, v, totals[i], value)) value = sums[i];
        int32_t pos = 0;
        // A value without a position falls back to the base line, or in a stack to the top of the
        // band below, so the polygon keeps a vertex for every category.
        if (scale->ValueToPos(value, pos).Failed()) pos = subtype == 0 ? 0 : below[i];
        if (subtype != 0) sums[i] = value;
        tops[i] = pos;
        // The first band sets both extremes; comparing with the initial 0 would draw the drop
        // lines to a position no value has.
        lowest[i] = anyTop ? std::min(lowest[i], pos) : pos;
        highest[i] = anyTop ? std::max(highest[i], pos) : pos;
      }
      anyTop = true;
      std::vector<POINT> polygon;
      polygon.reserve(2 * n);
      for (size_t i = 0; i < n; ++i) polygon.push_back(POINT{xs[i], o.y - tops[i]});
      // The way back runs from right to left along the lower edge, so the outline closes without
      // crossing itself. The lower edge is the base line for subtype 0 and the previous band's top
      // otherwise.
      for (size_t i = n; i-- > 0;) polygon.push_back(POINT{xs[i], o.y - (subtype == 0 ? 0 : below[i])});
      TXGraphicGroup* element = GetPointElement(g, j, k);
      DrawClippedPolygon(polygon, AddValueGroup(element, serie, -1, k));
      if (group->GetDataLabelType() == 3) {
        // The single label of an area goes midway between the first and last category and at the
        // average height of the vertices. The division is sound because categories > 0 gives at
        // least two vertices.
        LONG sumY = 0;
        for (const POINT& p : polygon) sumY += p.y;
        DrawDataLabel(element, group, serie, k, 0, 0, false,
                      POINT{(xs.front() + xs.back()) / 2, sumY / static_cast<LONG>(polygon.size())});
      }
      // Must follow the drawing of the polygon, which still needs the old tops as its lower edge.
      if (subtype != 0) below = tops;
    }
  }
  if (anyTop && (group->GetOptions() & 2))
    for (size_t i = 0; i < n; ++i)
      DrawDropLine(POINT{xs[i], o.y}, highest[i], lowest[i], GetGroupElement(g, 1));
}

void TXGraphRendererBar::AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) {
  TXGraphSerie* serie = entry ? entry->GetSerie() : nullptr;
  TXGraphGroup* group = serie ? serie->GetGroup() : nullptr;
  // Groups of type 2 get a line key; other types, and entries without a series or group, go to the
  // general renderer.
  if (!group || group->GetType() != 2) {
    TXGraphRenderer::AddLegendKey(key, entry, keyFrame);
    return;
  }
  AddLineLegendKey(key, entry, keyFrame);
}

// Reads and formats one category label and measures it with its own context applied. On true the
// caller must release context; on false there is nothing to release.
bool TXGraphRendererBar::FormatCategory(TXGraphAxisFormat* axis, uint32_t variable, int32_t column, int32_t c,
                                        TXString& text, SIZE& size, TXContextGraphic*& context) {
  TXTypedValue value;
  if (m_pEngine->GetItemValue(variable, column, c, 0, value).Failed()) return false;
  context = MakeValueRecordContext(value, axis->m_labelFormat, text, AxisTextContext(axis));
  TXChartSurface* device = GetDevice();
  if (context && device) (void)context->ApplyTo(*device, 0, 0, 1);
  size = TXMeasureLabelExtent(device, 0, 0, text);
  return true;
}

// Measures the widest label and the total height of all label rows. Two rows 300 high give 100 +
// 400 + 400 = 900, the same spacing that DrawCategoryLabels steps through, so a change to one
// needs the same change in the other.
void TXGraphRendererBar::GetCategoryLabelSize(SIZE& size) {
  size = SIZE{0, 0};
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(2, 0);
  TXChartSurface* device = GetDevice();
  int32_t categories = 0;
  if (!axis || !axis->IsVisible() || !device || m_pEngine->GetAxisSize(0, categories).Failed()) return;
  size.cy = 100;
  for (int r = m_pBlock->GetAxisVariableCount(0) - 1; r >= 0; --r) {
    int32_t column = 0;
    const uint32_t v = m_pBlock->GetAxisVariable(0, r, column);
    LONG rowHeight = 0;
    for (int32_t c = 0; c < categories; ++c) {
      TXString text;
      SIZE s{0, 0};
      TXContextGraphic* context = nullptr;
      if (!FormatCategory(axis, v, column, c, text, s, context)) continue;
      size.cx = std::max(size.cx, s.cx);
      rowHeight = std::max(rowHeight, s.cy);
      TXContextGraphic::Release(context);
    }
    size.cy += rowHeight + 100;
  }
}

void TXGraphRendererBar::DrawCategoryLabels(TXGraphicGroup* parent) {
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(2, 0);
  int32_t categories = 0;
  if (!parent || !axis || !m_categoryScale || m_pEngine->GetAxisSize(0, categories).Failed()) return;
  POINT o{0, 0};
  GetAxisOrigin(0, o);
  LONG y = o.y + 100;
  // Rows run from the last variable to the first, which puts the last one nearest the axis.
  for (int r = m_pBlock->GetAxisVariableCount(0) - 1; r >= 0; --r) {
    int32_t column = 0;
    const uint32_t v = m_pBlock->GetAxisVariable(0, r, column);
    // Normally one group holds a whole row. With the drill flag set, or if no row group could be
    // made, each label gets a group of its own that carries its category index.
    TXGraphicGroup* row = GetDrillFlag() ? nullptr : AddAxisValueGroup(parent, axis, v, -1, -1, 0, r);
    LONG rowHeight = 0;
    for (int32_t c = 0; c < categories; ++c) {
      TXString text;
      SIZE s{0, 0};
      TXContextGraphic* context = nullptr;
      if (!FormatCategory(axis, v, column, c, text, s, context)) continue;
      rowHeight = std::max(rowHeight, s.cy);
      // Labels are centred between the ticks on either side of the category, not on a tick.
      const LONG middle = m_plotRect.left + (m_categoryScale->TickPos(c) + m_categoryScale->TickPos(c + 1)) / 2;
      TXGraphicGroup* into = row ? row : AddAxisValueGroup(parent, axis, v, c, -1, 0, r);
      // Adding the full width to the left edge, rather than half of it to the middle, keeps odd
      // widths exact: 301 runs from middle - 150 to middle + 151.
      if (into) into->AddChild(new TXTextElement(text, RECT{middle - s.cx / 2, y, middle - s.cx / 2 + s.cx, y + s.cy},
                                                 context, 0));
      TXContextGraphic::Release(context);
    }
    y += rowHeight + 100;
  }
}
