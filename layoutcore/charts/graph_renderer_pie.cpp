/*
 * Builds a pie chart's scene elements in two passes: values first become sectors and labels held
 * in memory, and only then are those sized and turned into shapes. BuildPlot drives both passes.
 * DrawGroups picks one group, whose first series BuildSlices splits into m_sectors, m_labels and
 * the engine's legend entries. ComputePlotRect then measures the labels to choose radius,
 * thickness and centre, which DrawLabels and DrawSectors rely on. The elements go into two named
 * groups under the plot area, and the sector and label lists are emptied once drawn.
 */
#include "layoutcore/charts/graph_renderer_pie.h"

#include <algorithm>
#include <cmath>

#include "layoutcore/charts/axis_scale.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/sort_array.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

// Degrees to radians, for the standard trigonometric functions.
constexpr double kRadians = 0.01745329277777778;
constexpr double kRimShade = 0.7142857142857143;  // 5/7
// The two groups are created, looked up and deleted by these names, so all three uses must agree.
const char* const kSectors = "Sectors";
const char* const kLabels = "Labels";

LONG ToInt(double v) {
  int32_t out = 0;
  (void)TXChartToInt(v, out);  // a value that is not finite stands at 0
  return out;
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Distance of an angle from 90, folded into 0-180.
int32_t FromBack(int32_t a) {
  int32_t d = std::abs(((a % 360) + 360) % 360 - 90);
  return d > 180 ? 360 - d : d;
}

// Drawing order: the sector holding the back (90) first, the one holding
// the front (270) last, the rest by how near their edges come to the back.
int CompareSectors(const void* first, const void* second) {
  const TXPieSector* a = *static_cast<TXPieSector* const*>(first);
  const TXPieSector* b = *static_cast<TXPieSector* const*>(second);
  if (a->Contains(90) || b->Contains(270)) return -1;
  if (b->Contains(90) || a->Contains(270)) return 1;
  // A sector counts by its nearer edge. One from 100 to 150 is 10 away from the back and one from
  // 20 to 60 is 30 away, so the first is drawn earlier.
  const int32_t da = std::min(FromBack(a->start), FromBack(a->start + a->sweep));
  const int32_t db = std::min(FromBack(b->start), FromBack(b->start + b->sweep));
  if (da != db) return da < db ? -1 : 1;
  // On a tie the second comes first when it straddles the back.
  const int32_t b0 = b->start, b1 = b->start + b->sweep;
  return (b0 < 90 && b1 > 90) || (b0 < 450 && b1 > 450) ? 1 : 0;
}

// The point at angle a (degrees) on an ellipse of horizontal radius r tilted
// by `tilt` (cos of the elevation) around c.
POINT OnEllipse(POINT c, int32_t r, double tilt, double a) {
  return POINT{c.x + ToInt(r * std::cos(a * kRadians)), c.y - ToInt(r * tilt * std::sin(a * kRadians))};
}

}  // namespace

// Both edges are excluded, so an angle on the border of two sectors belongs to neither. A sector
// starting at 300 with a sweep of 100 ends at 400 and takes the second test: it holds angles above
// 300 or below 40.
bool TXPieSector::Contains(int32_t c) const {
  const int32_t end = start + sweep;
  if (end <= 360) return start < c && c < end;
  return c > start || c < end - 360;
}

// The codes run counter-clockwise from 0 at the lower right to 7 at the right. The diagonal ranges
// are wider than those around the axes: 22 to 77 gives 6, but only 78 to 103 gives 5. PlaceLabel's
// switch has to match these codes.
int32_t TXGraphRendererPie::LabelPosition(int32_t a) {
  if (a <= 21 || a > 339) return 7;
  if (a <= 77) return 6;
  if (a <= 103) return 5;
  if (a <= 159) return 4;
  if (a <= 201) return 3;
  if (a <= 257) return 2;
  if (a <= 283) return 1;
  return 0;
}

// An elevation of 0 leaves the pie a full circle and 90 flattens it to its edge, since heights are
// scaled by the cosine. The rotation has to be read before the slices are built, because it goes
// into both sector starts and label angles.
void TXGraphRendererPie::ReadPieSettings() {
  m_nElevation = static_cast<uint32_t>(std::clamp(m_pBlock->GetElevation(), 0, 90));
  m_nRotation = static_cast<int32_t>(m_pBlock->GetRotation() % 360);
}

TXGraphicGroup* TXGraphRendererPie::GetLabelsGroup() const {
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  return plot ? dynamic_cast<TXGraphicGroup*>(plot->FindByName(TXString(kLabels))) : nullptr;
}

TXGraphicGroup* TXGraphRendererPie::GetSectorsGroup() const {
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  return plot ? dynamic_cast<TXGraphicGroup*>(plot->FindByName(TXString(kSectors))) : nullptr;
}

void TXGraphRendererPie::DeletePieGroups() {
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  if (!plot) return;
  // The lookup may return an element that is not a direct child of the plot, so the parent is
  // checked before removal.
  for (const char* name : {kLabels, kSectors})
    if (TXGraphicElement* old = plot->FindByName(TXString(name)); old && old->GetParent() == plot)
      plot->RemoveChild(old);
}

// Old groups go first, so a rebuild leaves one of each and the later lookups by name find the new
// ones.
void TXGraphRendererPie::CreatePieGroups() {
  DeletePieGroups();
  auto* plot = dynamic_cast<TXGraphicGroup*>(GetPlotArea());
  if (!plot) return;
  plot->AddChild(new TXGraphicGroup(TXString(kSectors)));
  plot->AddChild(new TXGraphicGroup(TXString(kLabels)));
}

// Only empties the list; BuildSlices fills it, one entry for each slice with a nonzero value.
void TXGraphRendererPie::BuildLegendEntries() { m_pEngine->ClearValueLabels(); }

// The rectangle starts at 0, 0 because it is placed inside the key's frame. A category of -1 falls
// back to the first data format.
void TXGraphRendererPie::AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) {
  if (!keyFrame || !entry || !entry->GetSerie()) return;
  auto* rect = new TXRectElement(RECT{0, 0, key.right - key.left, key.bottom - key.top});
  rect->SetContext(entry->GetSerie()->GetDataFormat(std::max(entry->GetCategory(), 0)));
  keyFrame->AddChild(rect);
}

// Axis 1 is read at the dependent and axis 0 at m_nLabelCategory, which the caller must have set.
// A value that can't be read adds neither a text nor a part, so the two lists stay in step. The
// new parts are handed over as raw pointers, and the caller has to release them.
void TXGraphRendererPie::CollectPointLabels(TXGraphSerie* serie, int32_t dependent, std::vector<TXString>& list,
                                            std::vector<TXGraphSelItem*>* parts, bool withItems) {
  for (int axis = 1; axis >= 0; --axis) {
    const int32_t category = axis == 1 ? 0 : m_nLabelCategory, at = axis == 1 ? dependent : 0;
    for (int i = 0; i < m_pBlock->GetAxisVariableCount(axis); ++i) {
      int32_t column = 0;
      const uint32_t v = m_pBlock->GetAxisVariable(axis, i, column);
      TXTypedValue value;
      if (m_pEngine->GetItemValue(v, column, category, at, value).Failed()) continue;
      list.push_back(value.GetText());
      if (!withItems || !parts) continue;
      parts->push_back(axis == 1 ? new TXGraphDataLabelItem(serie, -1, dependent, 1, i)
                                 : new TXGraphDataLabelItem(serie, m_nLabelCategory, 0, 0, i));
    }
  }
}

// Unlike CollectPointLabels, this joins each axis's variables from last to first, so two names A
// and B read "B A". A value that can't be read leaves an empty text but keeps its separating
// space.
TXString TXGraphRendererPie::GetPointLabelText(TXGraphSerie* serie, int32_t dependent) {
  TXString text;
  for (int axis = 1; axis >= 0; --axis) {
    const int32_t category = axis == 1 ? 0 : m_nLabelCategory, at = axis == 1 ? dependent : 0;
    if (axis == 0 && !text.IsEmpty() && m_pBlock->GetAxisVariableCount(0) > 0) text += " ";
    for (int i = m_pBlock->GetAxisVariableCount(axis) - 1; i >= 0; --i) {
      int32_t column = 0;
      const uint32_t v = m_pBlock->GetAxisVariable(axis, i, column);
      TXTypedValue value;
      const TXString part = m_pEngine->GetItemValue(v, column, category, at, value).Succeeded() ? value.GetText()
                                                                                               : TXString();
      if (i != m_pBlock->GetAxisVariableCount(axis) - 1) text += " ";
      text += part;
    }
  }
  (void)serie;
  return text;
}

// The order matters: the settings feed the slices, the label sizes found with the slices decide
// the radius, and the radius gives the labels and sectors their places. Clearing the lists at the
// end also drops the labels' references to their parts, so GetSectors and GetLabels return empty
// lists afterwards.
void TXGraphRendererPie::BuildPlot() {
  m_pEngine->UpdatePlotArea();
  CreatePieGroups();
  ReadPieSettings();
  DrawGroups();
  ComputePlotRect();
  DrawLabels(m_pBlock->GetGroup(m_nGroup));
  DrawSectors();
  m_sectors.clear();
  m_labels.clear();
}

void TXGraphRendererPie::DrawGroups() {
  m_pEngine->ClearValueLabels();
  m_sectors.clear();
  m_labels.clear();
  m_nGroup = -1;
  if (m_pBlock->GetGroupCount() == 0) return;
  // One group at most is drawn: the first lookup asks for type 4, and group 0 stands in when there
  // is none.
  const int g = m_pBlock->FindGroupByType(4);
  DrawGroup(g >= 0 ? g : 0);
}

void TXGraphRendererPie::DrawGroup(int g) {
  int32_t type = 4, subtype = 0;
  GetGroupDrawType(g, type, subtype);
  if (type == 4) BuildSlices(g, subtype);
}

// Keeps two running sums: `accumulated` in exact degrees and m_nGiven in whole ones. A slice that
// is too thin advances neither, so its share falls to the last slice: after 0.5 and 199.5 degrees
// the second slice is given 200, and a last one takes the remaining 160.
bool TXGraphRendererPie::AddSector(double total, double v, double& accumulated, bool last, TXGraphSerie* serie,
                                   int32_t category, int32_t dependent) {
  if (accumulated == 0) m_nGiven = 0;  // the first slice of a pie
  double f = v / total * 360;
  if (last) f = 360 - accumulated;
  if (!std::isfinite(f) || (!last && f < 1)) return false;
  int32_t n = 0;
  (void)TXChartToInt(f, n);
  if (last) {
    n = 360 - m_nGiven;  // what the others left: the sweeps close the circle
  } else if (const double up = std::ceil(accumulated + f); up > n + m_nGiven) {
    n = static_cast<int32_t>(up) - m_nGiven;
  }
  auto sector = std::make_unique<TXPieSector>();
  sector->renderer = this;
  // The second remainder brings a negative rotation into 0-359: -30 becomes 330.
  sector->start = ((m_nRotation + m_nGiven) % 360 + 360) % 360;
  sector->sweep = std::clamp(n, -360, 360);
  sector->serie = serie;
  sector->category = category;
  sector->dependent = dependent;
  m_sectors.push_back(std::move(sector));
  m_nGiven += n;
  accumulated += f;
  return true;
}

void TXGraphRendererPie::BuildSlices(int g, int32_t) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  TXGraphSerie* serie = group ? group->GetSerie(0) : nullptr;
  TXContextGraphic* labelContext = group ? group->GetContext(4) : nullptr;
  TXChartSurface* device = m_pEngine->GetScene() ? m_pEngine->GetScene()->GetDevice() : nullptr;
  if (!serie || !labelContext) return;
  // The label font must be on the device before the space and the texts are measured, or the
  // widths would belong to another font.
  if (device) (void)labelContext->ApplyTo(*device, 0, 0, 1);
  int32_t categories = 0, dependents = 0;
  double total = 0;
  if (m_pEngine->GetAxisSize(0, categories).Failed() || m_pEngine->SumValues(g, 0, -1, -1, 1, total).Failed() ||
      total == 0 || !std::isfinite(total) || m_pEngine->GetAxisSize(1, dependents).Failed())
    return;
  m_nGroup = g;
  const int space = device ? device->GetTextWidth(" ") : 0;
  double accumulated = 0;
  for (int32_t s = 0; s < categories; ++s) {
    for (int32_t i = 0; i < dependents; ++i) {
      double v = 0;
      if (m_pEngine->GetCellValue(serie, i, s, v).Failed()) continue;
      // Slices are sized by magnitude, so a negative value takes the room of its positive
      // counterpart. Zero and unreadable values get no sector, label or legend entry.
      v = std::fabs(v);
      if (v == 0) continue;
      const bool last = s == categories - 1 && i == dependents - 1;
      (void)AddSector(total, v, accumulated, last, serie, s, i);  // a thin slice keeps its label and entry
      // Has to be set before the texts are collected, as both name methods read the category from
      // here; it goes back to -1 after the loop.
      m_nLabelCategory = s;
      if (group->GetDataLabelType() != 0) {
        auto label = std::make_unique<TXPieLabel>();
        label->serie = serie;
        label->category = s;
        label->dependent = i;
        // AddSector has already advanced `accumulated` to the slice's end, so half the slice is
        // taken off to reach its middle. A first slice holding a quarter of the total ends at 90
        // and its label stands at 45, plus the rotation. The sum may leave 0-359; PlaceLabel folds
        // it back.
        label->angle = ToInt(std::floor(accumulated - 180 * v / total)) + m_nRotation;
        std::vector<TXGraphSelItem*> parts;
        CollectDataLabel(group, serie, i, v, total, label->texts, GetDrillFlag() ? &parts : nullptr);
        // The label takes over the reference that came with each new part and gives it back
        // through Release, not delete.
        for (TXGraphSelItem* part : parts) label->parts.emplace_back(part, &TXGraphSelItem::Release);
        int coloured = 0;
        if (group->GetDataLabelType() == 1) coloured = LabelColour(group, v, label->colour);
        label->hasColour = coloured != 0;
        for (const TXString& text : label->texts) {
          const SIZE size = TXMeasureLabelExtent(device, labelContext->GetPlacementCode(), 0, text);
          // One space is counted after each text, the last included, matching the steps DrawLabels
          // takes: texts of 300 and 200 with a space of 50 make 600.
          label->width += size.cx + space;
          label->height = std::max(label->height, size.cy);
        }
        m_labels.push_back(std::move(label));
      }
      m_pEngine->AddValueLabel(std::make_unique<TXGraphValueLabel>(serie, s, -1, GetPointLabelText(serie, i)));
    }
  }
  m_nLabelCategory = -1;
}

// Puts the anchor 100 units outside the pie's edge and lets the label grow away from it. It writes
// the position and anchor into the label it is given, so trial layouts must pass a copy.
RECT TXGraphRendererPie::PlaceLabel(TXPieLabel& label, int32_t radius, int32_t thickness, POINT centre) const {
  const int32_t a = ((label.angle % 360) + 360) % 360;
  label.position = LabelPosition(a);
  const double el = m_nElevation * kRadians, s = std::sin(a * kRadians);
  const double rise = radius * std::cos(el) + 100;
  label.anchor.x = ToInt((radius + 100) * std::cos(a * kRadians)) + centre.x;
  // Labels below the middle must also clear the visible rim. With radius 1000, thickness 250 and
  // elevation 60, a label at 270 is anchored about 816 below the centre: 500 for the flattened
  // radius, 216 for the rim and 100 for the gap.
  label.anchor.y = a > 0 && a <= 180 ? ToInt(centre.y - s * rise)
                                     : ToInt(centre.y + std::sin(el) * thickness - rise * s);
  const LONG w = label.width, h = label.height, x = label.anchor.x, y = label.anchor.y;
  POINT at{x, y};
  // The code picks the point of the label that touches the anchor: its top left corner for 0 at
  // the lower right, the middle of its bottom edge for 5 at the top, the middle of its left edge
  // for 7 at the right.
  switch (label.position) {
    case 0: at = POINT{x, y}; break;
    case 1: at = POINT{x - w / 2, y}; break;
    case 2: at = POINT{x - w, y}; break;
    case 3: at = POINT{x - w, y - h / 2}; break;
    case 4: at = POINT{x - w, y - h}; break;
    case 5: at = POINT{x - w / 2, y - h}; break;
    case 6: at = POINT{x, y - h}; break;
    default: at = POINT{x, y - h / 2}; break;
  }
  return RECT{at.x, at.y, at.x + w, at.y + h};
}

RECT TXGraphRendererPie::LayoutExtent(int32_t radius, double heightRatio) const {
  const double el = m_nElevation * kRadians;
  const int32_t thickness = ToInt(radius * heightRatio * 0.25);
  // The top ellipse is lifted by half the visible rim, so that ellipse and rim together are
  // centred on y 0 and the extent compares directly with half the plot's height.
  const POINT centre{0, ToInt(thickness * std::sin(el) * -0.5)};
  const LONG ry = ToInt(radius * std::cos(el)), t = ToInt(thickness * std::sin(el));
  RECT extent{centre.x - radius, centre.y - ry, centre.x + radius, centre.y + ry + t};
  for (const auto& label : m_labels) {
    TXPieLabel trial = *label;
    extent = Union(extent, PlaceLabel(trial, radius, thickness, centre));
  }
  return extent;
}

void TXGraphRendererPie::ComputePlotRect() {
  RECT area;
  m_pBlock->GetPlotArea().GetBounds(area);
  const LONG W = area.right - area.left, H = area.bottom - area.top;
  // From here on coordinates are relative to the plot area's corner.
  m_plotRect = RECT{0, 0, W, H};
  const double h = m_pBlock->GetHeightPercent() / 100.0, el = m_nElevation * kRadians;
  // The pie's height for a width of 1: the flattened ellipse plus the visible rim, which is a
  // quarter of the radius, hence an eighth of the width, at 100 percent. With elevation 0 this is
  // 1, so an area of 3000 by 2000 is limited by its height and gives a diameter of 2000.
  const double c = std::cos(el) + h * std::sin(el) * 0.125;
  LONG e = ToInt(W * c), d = W;
  if (e > H) {
    e = H;
    d = ToInt(H / c);
  }
  double s = 1;
  if (!m_labels.empty()) {
    // Gives the share of the half height and half width that pie and labels take up at a trial
    // radius; 1 means they just fit.
    auto ratios = [&](int32_t radius, double& a, double& b) {
      const RECT u = LayoutExtent(radius, h);
      a = std::max(-u.top, u.bottom) / (H / 2.0);
      b = std::max(-u.left, u.right) / (W / 2.0);
    };
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    const int32_t r1 = static_cast<int32_t>(d / 2);
    ratios(r1, a1, b1);
    ratios(r1 / 2, a2, b2);
    // Label sizes stay fixed while the pie shrinks, so each share is close to a straight line in
    // the radius. Two trials, at full and half radius, give that line, and this solves it for a
    // share of 1. With shares 1.2 and 0.7 the scale is 0.8.
    const double sH = (1 - 2 * a2 + a1) / (2 * (a1 - a2)), sW = (1 - 2 * b2 + b1) / (2 * (b1 - b2));
    s = std::min(sH, sW);
    if (!std::isfinite(s)) s = 1;  // equal ratios or no room to measure against
    // Labels can shrink the pie but never enlarge it. Below 0.2 the scale is held, and labels may
    // then reach past the area.
    s = std::clamp(s, 0.2, 1.0);
  }
  m_nRadius = ToInt(d * s * 0.5);
  m_nThickness = ToInt(m_nRadius * h * 0.25);
  // The centre is worked out from the diameter before the label scale, so making room for labels
  // shrinks the pie around a fixed point.
  m_centre = POINT{W / 2, ToInt(std::cos(el) * (d / 2)) + (H - e) / 2};
  const LONG ry = ToInt(m_nRadius * std::cos(el));
  for (auto& sector : m_sectors) {
    sector->position = m_centre;
    sector->bounds = RECT{m_centre.x - m_nRadius, m_centre.y - ry, m_centre.x + m_nRadius, m_centre.y + ry};
  }
}

void TXGraphRendererPie::DrawLabels(TXGraphGroup* group) {
  TXGraphicGroup* labels = GetLabelsGroup();
  if (!labels || !group) return;
  TXContextGraphic* labelContext = group->GetContext(4);
  TXChartSurface* device = m_pEngine->GetScene() ? m_pEngine->GetScene()->GetDevice() : nullptr;
  if (device && labelContext) (void)labelContext->ApplyTo(*device, 0, 0, 1);
  const int placement = labelContext ? labelContext->GetPlacementCode() : 0;
  const int space = device ? device->GetTextWidth(" ") : 0;
  for (auto& label : m_labels) {
    const RECT rect = PlaceLabel(*label, m_nRadius, m_nThickness, m_centre);
    const TXColor* colour = label->hasColour ? &label->colour : nullptr;
    // Separate parts are used only if there is exactly one for each text, because the loop pairs
    // them by index.
    if (!label->parts.empty() && label->parts.size() == label->texts.size()) {
      // Drill mode: each name picks its own value, so each is its own part.
      LONG x = rect.left;
      for (size_t k = 0; k < label->texts.size(); ++k) {
        const SIZE size = TXMeasureLabelExtent(device, placement, 0, label->texts[k]);
        TXGraphicGroup* into = AddContextGroup(labels, group, label->parts[k].get());
        DrawPieLabelText(RECT{x, rect.top, x + size.cx, rect.bottom}, label->texts[k], into, colour);
        x += size.cx + space;
      }
      continue;
    }
    TXGraphicGroup* into = AddDataLabelGroup(labels, group, label->serie, label->dependent, -1, label->category);
    TXString joined;
    for (const TXString& text : label->texts) joined += (joined.IsEmpty() ? "" : " ") + text;
    DrawPieLabelText(rect, joined, into, colour);
  }
}

// Builds the wall from a sector and an arc on the ellipse lowered by the rim's visible height,
// plus a four-cornered piece reaching up to the top ellipse. DrawSectors adds the sector's top
// after it, over the wall's upper part.
void TXGraphRendererPie::DrawRim(TXGraphicGroup* into, const TXPieSector& sector) {
  const double el = m_nElevation * kRadians, tilt = std::cos(el);
  const LONG t = ToInt(m_nThickness * std::sin(el));
  const RECT bottom{sector.bounds.left, sector.bounds.top + t, sector.bounds.right, sector.bounds.bottom + t};
  const int32_t a = sector.start, b = sector.start + sector.sweep;
  // The sector's part of the front half, once as it is and once a turn on.
  for (const int32_t turn : {0, 360}) {
    // The front half is 180 to 360. A sector starting at 300 with a sweep of 300 ends at 600 and
    // meets it twice: 300 to 360 on the first turn, and 540 to 600 on the second, drawn as 180 to
    // 240.
    const int32_t from = std::max(a, 180 + turn), to = std::min(b, 360 + turn);
    if (from >= to) continue;
    into->AddChild(new TXSectorElement(bottom, from - turn, to - from, false, true));
    into->AddChild(new TXArcElement(bottom, from - turn, to - from));
    const POINT topFrom = OnEllipse(sector.position, m_nRadius, tilt, from),
                topTo = OnEllipse(sector.position, m_nRadius, tilt, to);
    into->AddChild(new TXPolygonElement(
        {POINT{topFrom.x, topFrom.y + t}, topFrom, topTo, POINT{topTo.x, topTo.y + t}}, false));
  }
}

void TXGraphRendererPie::DrawSectors() {
  TXGraphicGroup* sectors = GetSectorsGroup();
  if (!sectors || m_sectors.empty()) return;
  std::vector<TXPieSector*> order;
  for (auto& s : m_sectors) order.push_back(s.get());
  // The array holds pointers into m_sectors, so sorting leaves the sectors themselves in slice
  // order.
  SortArray(order.data(), order.size(), sizeof(TXPieSector*), CompareSectors, nullptr);
  for (TXPieSector* sector : order) {
    TXGraphicGroup* value = AddValueGroup(sectors, sector->serie, sector->category, sector->dependent);
    if (!value) continue;
    TXContextGraphic* format = sector->serie->GetDataFormat(std::max(sector->category, 0));
    // Seen from straight above, at elevation 0, no rim shows.
    if (m_nElevation != 0 && (sector->flags & 2)) {
      auto* shade = new TXScaledContextGraphic(format, kRimShade);
      shade->Sync();
      auto* rim = new TXGraphicGroup(TXString(), shade);
      TXContextGraphic::Release(shade);  // the group holds its own
      value->AddChild(rim);
      DrawRim(rim, *sector);
    }
    // A last slice can end up with a sweep of 0 when rounding up has already given the others all
    // 360 degrees; it keeps its group but gets no top.
    if (!(sector->flags & 1) || sector->sweep == 0) continue;
    // A full turn becomes a whole ellipse, as a sector's two straight edges would fall on the same
    // line.
    TXGraphicShape* top = sector->sweep >= 360 || sector->sweep <= -360
                              ? static_cast<TXGraphicShape*>(new TXEllipseElement(sector->bounds))
                              : new TXSectorElement(sector->bounds, sector->start, sector->sweep, true, true);
    top->SetContext(format);
    value->AddChild(top);
  }
}
