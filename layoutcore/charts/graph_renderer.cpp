/*
 * Builds the scene elements of a chart (title, legend, plot frame) and supplies the value ranges,
 * label texts, part groups and clipped drawing routines that a chart kind's plot is made with.
 * Refresh rebuilds everything, while ApplyFormatChanges asks the engine what changed and repaints,
 * moves or rebuilds just that. The legend is laid out from the value labels stored in the engine,
 * so BuildLegendEntries must run before BuildLegend. Drawing is clipped to m_plotRect, which
 * ComputePlotRect sets and which is relative to the plot area's own corner. Contexts and selection
 * parts are reference counted, and their makers release what they create.
 */
#include "layoutcore/charts/graph_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_geometry.h"
#include "layoutcore/charts/graph_renderer_axes.h"
#include "layoutcore/charts/graph_renderer_3d.h"
#include "layoutcore/charts/graph_renderer_line.h"
#include "layoutcore/charts/graph_renderer_pie.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/render/clip_polygon.h"
#include "tx/report_interface.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

// An inverted rectangle counts as empty too, so corners given in either order must go through
// Normalised before this test or Clipped.
bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Clipped(const RECT& r, const RECT& clip) {
  RECT out{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
           std::min(r.bottom, clip.bottom)};
  // Rectangles that do not meet would leave inverted edges here; they become all zeros so that
  // widths and heights taken from the result are never negative.
  if (IsEmptyRect(out)) out = RECT{0, 0, 0, 0};
  return out;
}

RECT Normalised(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

TXChartSurface* DeviceOf(const TXGraphEngine* engine) {
  return engine && engine->GetScene() ? engine->GetScene()->GetDevice() : nullptr;
}

// A copy of `context` drawing its text in `colour` (the caller releases it).
TXContextGraphic* ColouredCopy(const TXContextGraphic* context, const TXColor& colour) {
  auto* copy = new TXContextGraphic(0, 0, 0);
  if (context) copy->CopyFrom(*context);
  copy->SetTextColor(TXRptColor(colour.red, colour.green, colour.blue));
  return copy;
}

}  // namespace

// Refuses a null engine because the renderer's methods use m_pEngine without testing it, although
// the constructor itself accepts null.
std::unique_ptr<TXGraphRenderer> CreateGraphRenderer(int kind, TXGraphEngine* engine) {
  if (kind < 0 || kind > 3 || !engine) return nullptr;
  if (kind == 0) return std::make_unique<TXGraphRendererBar>(engine);
  if (kind == 1) return std::make_unique<TXGraphRenderer3D>(engine);
  if (kind == 2) return std::make_unique<TXGraphRendererLine>(engine);
  return std::make_unique<TXGraphRendererPie>(engine);
}

// Measures with whatever font is selected on the device, so the text's context has to be applied
// first, as DrawLabelText does. Orientation 4 stands for the default one; if the result is still
// outside 0..2, the stacked width and the sum of the three font metrics are used.
SIZE TXMeasureLabelExtent(TXChartSurface* device, int orientation, int defaultOrientation, const TXString& text) {
  if (!device) return SIZE{0, 0};
  if (orientation == 4) orientation = defaultOrientation;
  if (orientation >= 0 && orientation <= 2) {
    const RECT r = device->GetTextRect(text.str(), orientation);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  int m[3];
  device->GetFontMetrics(m);
  return SIZE{device->GetStackedWidth(text.str()), m[0] + m[1] + m[2]};
}

TXGraphRenderer::TXGraphRenderer(TXGraphEngine* engine)
    : m_pBlock(engine ? engine->GetBlockFmt() : nullptr), m_pEngine(engine) {
  m_bDrill = ReadDrillFlag();
}

bool TXGraphRenderer::ReadDrillFlag() const {
  TXReportInterface* report = m_pBlock ? m_pBlock->GetOwnerReport() : nullptr;
  return report && report->GetDrillObject();
}

TXGraphicElement* TXGraphRenderer::GetChartTitle() const { return m_pEngine->FindTitleElement(); }
TXGraphicElement* TXGraphRenderer::GetLegendBox() const { return m_pEngine->FindLegendElement(); }
TXGraphicElement* TXGraphRenderer::GetPlotArea() const { return m_pEngine->FindPlotAreaElement(); }

TXNumberFormatList* TXGraphRenderer::GetNumberFormats() const {
  return m_pBlock ? m_pBlock->GetNumberFormatList() : nullptr;
}

// The rectangle is in the plot area's own coordinates, 20 in from each side: bounds of (100, 50,
// 1100, 850) give (20, 20, 980, 780). The plot area must be up to date first, which is why
// BuildPlot calls UpdatePlotArea before this.
void TXGraphRenderer::ComputePlotRect() {
  RECT r;
  m_pBlock->GetPlotArea().GetBounds(r);
  m_plotRect = RECT{20, 20, (r.right - r.left) - 20, (r.bottom - r.top) - 20};
}

// ---- Refresh and format changes.

void TXGraphRenderer::Refresh() {
  // The drill flag is read again on each refresh because the groups made below depend on it:
  // AddValueGroup and AddDataLabelGroup store the category in their parts only when it is set.
  m_bDrill = ReadDrillFlag();
  BuildLegendEntries();
  PreparePlot();
  BuildTitle();
  BuildPlot();
  BuildLegend();
}

void TXGraphRenderer::BuildPlot() {
  m_pEngine->UpdatePlotArea();
  ComputePlotRect();
}

void TXGraphRenderer::ApplyFormatChanges() {
  TXGraphicScene* scene = m_pEngine->GetScene();
  TXChartSurface* device = scene ? scene->GetDevice() : nullptr;
  if (!device) return;
  m_pEngine->ResetScene(device);
  // The plot is handled before the legend: a plot change of level 12 collects the value labels
  // again, and a legend rebuilt afterwards then shows the new ones. In the other order it would be
  // laid out from the old labels.
  int32_t level = 0;
  if (m_pEngine->IsTitleChanged(level)) OnTitleChange(level);
  if (m_pEngine->IsPlotChanged(level)) OnPlotChange(level);
  if (m_pEngine->IsLegendChanged(level)) OnLegendChange(level);
  (void)m_pBlock->Compute();
}

namespace {

void Redraw(TXGraphicElement* e) {
  if (e) e->Invalidate(1);
}

// The element moved so that its top-left is `to`'s.
void MoveTo(TXGraphicScene* scene, TXGraphicElement* e, const RECT& to) {
  if (!e || !scene) return;
  const RECT& b = e->GetBounds();
  // Passes an offset, not a position: an element at (300, 200) sent to (500, 150) moves by (200,
  // -50). Its size stays as it is, so a change of size needs a rebuild.
  scene->MoveElement(e, POINT{to.left - b.left, to.top - b.top});
}

}  // namespace

// Level 6 moves the title, 7 and 8 rebuild it, and other levels repaint it. With no element on the
// scene there is nothing to move or repaint, so the level is forced to 8 and the title is built.
void TXGraphRenderer::OnTitleChange(int level) {
  TXGraphicElement* title = GetChartTitle();
  if (!title) level = 8;
  if (level == 6) {
    RECT r{};
    if (m_pBlock->GetTitle()) m_pBlock->GetTitle()->GetBounds(r);
    MoveTo(m_pEngine->GetScene(), title, r);
  } else if (level == 7 || level == 8) {
    Redraw(title);
    BuildTitle();
    // The element is looked up again because BuildTitle may have replaced or dropped the frame.
    // Invalidating before and after the rebuild covers both the old area and the new one.
    Redraw(GetChartTitle());
  } else {
    Redraw(title);
  }
}

// Level 2 moves the legend and 3 and 4 rebuild it from the value labels already collected; other
// levels repaint. A missing legend is treated as level 4.
void TXGraphRenderer::OnLegendChange(int level) {
  TXGraphicElement* legend = GetLegendBox();
  if (!legend) level = 4;
  if (level == 2) {
    RECT r{};
    if (m_pBlock->GetLegend()) m_pBlock->GetLegend()->GetBounds(r);
    Redraw(legend);
    MoveTo(m_pEngine->GetScene(), legend, r);
    Redraw(legend);
  } else if (level == 3 || level == 4) {
    Redraw(legend);
    BuildLegend();
    Redraw(GetLegendBox());
  } else {
    Redraw(legend);
  }
}

void TXGraphRenderer::OnPlotChange(int level) {
  TXGraphicElement* plot = GetPlotArea();
  if (!plot) level = 12;
  if (level == 10) {
    RECT r;
    m_pBlock->GetPlotArea().GetBounds(r);
    Redraw(plot);
    MoveTo(m_pEngine->GetScene(), plot, r);
    Redraw(plot);
  } else if (level == 11 || level == 12) {
    // Only level 12 collects the value labels again; level 11 rebuilds the plot with the labels as
    // they are. A missing plot area is raised to 12 above, so it takes the full path.
    if (level == 12) BuildLegendEntries();
    Redraw(plot);
    BuildPlot();
    Redraw(GetPlotArea());
  } else {
    Redraw(plot);
  }
}

// ---- Title.

void TXGraphRenderer::BuildTitle() {
  (void)m_pEngine->UpdateTitle();  // no title: its frame goes
  auto* frame = dynamic_cast<TXGraphicGroup*>(GetChartTitle());
  TXGraphTitleFormat* title = m_pBlock->GetTitle();
  if (!frame || !title) return;
  // The frame is reused between builds, so the old text has to go before the new one is added or
  // both would be drawn.
  frame->DeleteChildren();
  TXTypedValue value;
  if (m_pEngine->GetItemValue(title->GetFormulaVariable(), title->GetColumnIndex(), 0, 0, value).Failed())
    value = TXTypedValue();  // an unreadable title shows nothing
  TXString text;
  TXContextGraphic* context = MakeValueRecordContext(value, title->GetNumberFormat(), text, frame->GetContext());
  RECT r;
  title->GetBounds(r);
  // An automatic title keeps its stored corner and takes its size from the text plus 100 each way.
  // The context is applied before measuring, because the width and line height depend on the
  // selected font.
  if (title->GetAutoPosition()) {
    TXChartSurface* device = DeviceOf(m_pEngine);
    int w = 0, h = 0;
    if (device) {
      if (context) (void)context->ApplyTo(*device, 0, 0, 1);
      w = device->GetTextWidth(text.str());
      h = device->GetLineHeight();
    }
    r = RECT{r.left, r.top, r.left + w + 100, r.top + h + 100};
    // A corner at (0, 0) means the title has no place yet: it is centred by its text width and set
    // 100 down. With a chart 12000 wide and text of 2000 by 240, dx is 5000 and the frame becomes
    // (5000, 100, 7100, 440).
    if (r.left == 0 && r.top == 0) {
      const LONG dx = (m_pBlock->GetWidth() - w) / 2;
      r = RECT{r.left + dx, r.top + 100, r.right + dx, r.bottom + 100};
    }
  }
  // The child's rectangle is relative to the frame, so it starts at (0, 0) while the frame takes
  // the position in the chart.
  frame->AddChild(new TXNamedRectElement(text, RECT{0, 0, r.right - r.left, r.bottom - r.top}, context));
  frame->SetBounds(r);
  TXContextGraphic::Release(context);
}

// ---- Legend.

void TXGraphRenderer::BuildLegendEntries() {
  // Makes one label for each series and each position on data axis 1, ordered by group, series and
  // position: 2 series and 3 positions give 6 labels. If the axis size cannot be read there are
  // none, and BuildLegend then removes its frame.
  m_pEngine->ClearValueLabels();
  int32_t dependents = 0;
  if (m_pEngine->GetAxisSize(1, dependents).Failed()) dependents = 0;
  for (int g = 0; g < m_pBlock->GetGroupCount(); ++g) {
    TXGraphGroup* group = m_pBlock->GetGroup(g);
    for (int s = 0; group && s < group->GetSerieCount(); ++s)
      for (int32_t j = 0; j < dependents; ++j) {
        TXGraphSerie* serie = group->GetSerie(s);
        m_pEngine->AddValueLabel(std::make_unique<TXGraphValueLabel>(serie, -1, j, GetLegendEntryText(serie, j)));
      }
  }
}

int TXGraphRenderer::GetLegendEntryCount() const { return m_pEngine->GetValueLabelCount(); }

// Joins the series name and the texts of axis 1's variables with spaces, as in "Sales East Q1". A
// value that cannot be read still leaves its space, and a negative dependent gives the name alone.
TXString TXGraphRenderer::GetLegendEntryText(TXGraphSerie* serie, int32_t dependent) {
  TXString text = serie ? serie->GetName() : TXString();
  if (dependent < 0) return text;
  for (int i = 0; i < m_pBlock->GetAxisVariableCount(1); ++i) {
    int32_t column = 0;
    const uint32_t v = m_pBlock->GetAxisVariable(1, i, column);
    TXTypedValue value;
    text += ' ';
    if (m_pEngine->GetItemValue(v, column, 0, dependent, value).Succeeded()) text += value.GetText().str();
  }
  return text;
}

SIZE TXGraphRenderer::GetLegendEntrySize(int index, TXContextGraphic* context) {
  TXChartSurface* device = DeviceOf(m_pEngine);
  const TXGraphValueLabel* entry = m_pEngine->GetValueLabel(index);
  if (!device || !entry) return SIZE{0, 0};
  if (context) (void)context->ApplyTo(*device, 0, 0, 1);
  const int h = device->GetLineHeight();
  // The width holds the text, a square key as tall as the line and a gap of 40: text of 900 with a
  // line height of 240 gives 1180 by 240.
  return SIZE{device->GetTextWidth(entry->GetText()->str()) + h + 40, h};
}

void TXGraphRenderer::BuildLegend() {
  m_pEngine->UpdateLegend();
  const int n = GetLegendEntryCount();
  auto* frame = dynamic_cast<TXGraphicGroup*>(GetLegendBox());
  if (!frame) return;
  TXGraphLegendFormat* legend = m_pBlock->GetLegend();
  // A legend without a format or without entries is taken out of its parent, so no empty box is
  // left on the chart.
  if (!legend || n <= 0) {
    if (frame->GetParent()) frame->GetParent()->RemoveChild(frame);
    return;
  }
  const LONG W = m_pBlock->GetWidth() - 200, H = m_pBlock->GetHeight() - 200;
  LONG cw = 0, ch = 0;
  // Every cell gets the size of the widest and the tallest entry, so that the entries line up as a
  // grid.
  for (int i = 0; i < n; ++i) {
    const SIZE s = GetLegendEntrySize(i, frame->GetEffectiveContext());
    cw = std::max(cw, s.cx);
    ch = std::max(ch, s.cy);
  }
  int p = legend->GetPosition();
  RECT stored;
  legend->GetBounds(stored);
  // Position 4 places the legend by its stored rectangle; while that is empty the legend stands at
  // the right, as for position 3. Since p itself changes, the bounds handling for position 4
  // further down is skipped too.
  if (IsEmptyRect(stored) && p == 4) p = 3;
  RECT r{};
  cw += 40;
  ch += 40;
  // The size of the entries' grid in the free width and height (the
  // negative one is the direction the legend grows in).
  const auto gridSize = [&](long fw, long fh) {
    int rows = 1, columns = 1;
    (void)TXArrangeGrid(SIZE{cw, ch}, n, fw, fh, rows, columns);  // a grid trimmed to fit still lays out
    return SIZE{columns * cw + 40, rows * ch + 40};
  };
  if (p == 4 && legend->IsRefitPending()) {
    // Laid out along its longer side, as at the bottom or at a side, from
    // where it stands; moved back inside the chart where it grew past it.
    const bool across = stored.right - stored.left >= stored.bottom - stored.top;
    const SIZE size = across ? gridSize(W - 40, 40 - H) : gridSize(40 - W, H - 40);
    // The outer max wins when the legend is larger than the free area, so it starts at 0 and the
    // clipping below cuts its far side. With W = 9800 and a width of 3000, a stored left of 8000
    // is pulled back to 6800.
    const LONG left = std::max<LONG>(0, std::min<LONG>(stored.left, W - size.cx));
    const LONG top = std::max<LONG>(0, std::min<LONG>(stored.top, H - size.cy));
    r = RECT{left, top, left + size.cx, top + size.cy};
  } else if (p == 4) {
    r = stored;
  } else {
    long fw = 0, fh = 0;
    if (p == 0 || p == 1) fw = W - 40, fh = 40 - H;
    else if (p == 2 || p == 3) fw = 40 - W, fh = H - 40;
    const SIZE size = gridSize(fw, fh);
    const LONG width = size.cx, height = size.cy;
    POINT at{0, 0};
    // Positions 0 and 1 centre the legend at the bottom and top, 2 and 3 at the left and right,
    // each 50 from its edge. With H = 6800 and a height of 600, the bottom one starts at 6150.
    switch (p) {
      case 0: at = POINT{(W - width) / 2, H - height - 50}; break;
      case 1: at = POINT{(W - width) / 2, 50}; break;
      case 2: at = POINT{50, (H - height) / 2}; break;
      case 3: at = POINT{W - width - 50, (H - height) / 2}; break;
      default: break;
    }
    r = RECT{at.x, at.y, at.x + width, at.y + height};
  }
  r = Clipped(r, RECT{0, 0, W, H});
  frame->SetBounds(r);
  // Only a legend at position 4 writes back to its format: bounds that ended up empty are cleared,
  // and a pending refit stores the clipped rectangle that was actually used.
  if (IsEmptyRect(r) && p == 4) legend->ClearBounds();
  else if (p == 4 && legend->IsRefitPending()) legend->TakeFittedBounds(r);
  const RECT inside{0, 0, r.right - r.left, r.bottom - r.top};
  RECT cell{40, 40, 40 + cw, 40 + ch};
  for (int i = 0; i < n; ++i) {
    if (TXGraphicGroup* entry = BuildLegendEntry(i, cell)) frame->AddChild(entry);
    cell = RECT{cell.left + cw, cell.top, cell.right + cw, cell.bottom};
    // A cell that would pass the right edge starts the next row instead. Three columns of 1220
    // make a frame 3700 wide: the third cell ends exactly at 3700 and stays, while the fourth
    // would end at 4920 and wraps. A frame narrowed by clipping holds fewer cells in a row.
    if (cell.right > inside.right) cell = RECT{40, cell.top + ch, 40 + cw, cell.bottom + ch};
  }
}

TXGraphicGroup* TXGraphRenderer::BuildLegendEntry(int index, const RECT& cell) {
  TXGraphValueLabel* entry = m_pEngine->GetValueLabel(index);
  if (!entry) return nullptr;
  auto* group = new TXGraphicGroup();
  // The key is a square of the full cell height and the text starts 40 after it. This matches the
  // sizes in BuildLegend: for text of 900 and a line height of 240, the cell is 1220 by 280, the
  // key takes 280 and 900 remain for the text.
  const LONG side = cell.bottom - cell.top;
  const RECT key{cell.left, cell.top, cell.left + side, cell.top + side};
  TXGraphLegendFormat* legend = m_pBlock->GetLegend();
  if (TXGraphicFrame* keyFrame =
          AddLegendKeyFrame(group, legend, entry->GetSerie(), key, entry->GetCategory(), entry->GetDependent()))
    AddLegendKey(key, entry, keyFrame);
  if (TXGraphicGroup* text =
          AddLegendEntryGroup(group, legend, entry->GetSerie(), entry->GetCategory(), entry->GetDependent()))
    text->AddChild(new TXTextElement(*entry->GetText(), RECT{key.right + 40, cell.top, cell.right, cell.bottom},
                                     nullptr, 3));
  return group;
}

void TXGraphRenderer::AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) {
  if (!keyFrame || !entry || !entry->GetSerie()) return;
  auto* rect = new TXRectElement(RECT{0, 0, key.right - key.left, key.bottom - key.top});
  // A dependent of -1 means the label is not tied to a position on axis 1; it takes the format of
  // position 0.
  rect->SetContext(entry->GetSerie()->GetDataFormat(std::max(entry->GetDependent(), 0)));
  keyFrame->AddChild(rect);
}

// ---- Ranges.

void TXGraphRenderer::GetGroupRange(int g, double& minimum, double& maximum) {
  minimum = maximum = 0;
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  for (int s = 0; group && s < group->GetSerieCount(); ++s) {
    double lo = 0, hi = 0;
    m_pEngine->GetSerieRange(group->GetSerie(s), lo, hi);
    // The first series sets both ends, so that 0 enters the range only if the data reaches it: (5,
    // 20) and (8, 30) give 5..30. A group without series keeps 0..0.
    minimum = s == 0 ? lo : std::min(minimum, lo);
    maximum = s == 0 ? hi : std::max(maximum, hi);
  }
}

// Yields 0..100 unless both extremes can be read as numbers, and the two outputs are replaced
// together, never one alone. BuildGraphQuery puts the minimum in data 3 and the maximum in data 2,
// hence the crossed names.
void TXGraphRenderer::GetDefaultRange(double& minimum, double& maximum) {
  minimum = 0;
  maximum = 100;
  int32_t categories = 0;
  const uint32_t data2 = m_pBlock->GetData2Variable(), data3 = m_pBlock->GetData3Variable();
  if (m_pEngine->GetAxisSize(0, categories).Failed() || !data2 || !data3) return;
  TXTypedValue lo, hi;
  bool okLo = false, okHi = false;
  if (m_pEngine->GetItemValue(data3, m_pBlock->GetData3Index(), 0, 0, lo).Failed() ||
      m_pEngine->GetItemValue(data2, m_pBlock->GetData2Index(), 0, 0, hi).Failed())
    return;
  const double a = lo.ToDouble(&okLo), b = hi.ToDouble(&okHi);
  if (!okLo || !okHi) return;
  minimum = a;
  maximum = b;
}

double TXGraphRenderer::GetCategoryTotalMax(int group) {
  int32_t categories = 0;
  if (m_pEngine->GetAxisSize(0, categories).Failed()) return 0;
  double best = 0;
  bool first = true;
  for (int32_t i = 0; i < categories; ++i) {
    double sum = 0;
    if (m_pEngine->SumValues(group, -1, i, -1, 1, sum).Failed()) continue;
    // The first total that can be read replaces the starting 0, so totals of -30 and -10 give -10.
    // Categories whose sum fails are skipped; if all fail the result is 0.
    best = first ? sum : std::max(best, sum);
    first = false;
  }
  return best;
}

// ---- Values and data labels.

TXContextGraphic* TXGraphRenderer::MakeValueRecordContext(const TXTypedValue& value, const TXNumberFormatIndex& format,
                                                          TXString& text, TXContextGraphic* context) {
  TXColor colour;
  int coloured = 0;
  FormatValueByIndex(Get_GblNumberFormatContext(), value, format,
                     GetNumberFormats(), text, colour, coloured);
  // The caller gets one reference to release whichever way this ends: a new copy when the number
  // format sets a colour, else the given context with a reference added. The given context is
  // never recoloured, since other elements may share it.
  if (coloured) return ColouredCopy(context, colour);
  if (context) context->AddReference();
  return context;
}

TXContextGraphic* TXGraphRenderer::MakeValueContext(double value, const TXNumberFormatIndex& format, TXString& text,
                                                    TXContextGraphic* context) {
  return MakeValueRecordContext(TXTypedValue::FromDouble(value), format, text, context);
}

void TXGraphRenderer::CollectNameLabels(TXGraphSerie* serie, int32_t dependent, std::vector<TXString>& list,
                                        std::vector<TXGraphSelItem*>* parts, bool withItems) {
  if (!serie) return;
  if (withItems && parts) parts->push_back(new TXGraphDataLabelItem(serie, dependent, -1, -1, -1));
  list.push_back(serie->GetName());
  if (dependent < 0) return;
  for (int i = 0; i < m_pBlock->GetAxisVariableCount(1); ++i) {
    int32_t column = 0;
    const uint32_t v = m_pBlock->GetAxisVariable(1, i, column);
    TXTypedValue value;
    // A value that cannot be read still adds an empty text, which keeps each text at the same
    // index as the part added for it.
    list.push_back(m_pEngine->GetItemValue(v, column, 0, dependent, value).Succeeded() ? value.GetText() : TXString());
    if (withItems && parts) parts->push_back(new TXGraphDataLabelItem(serie, dependent, 1, i, -1));
  }
}

namespace {

// The percent text of x in a total t with the label format (the context's
// percent format when the label keeps the default).
TXString PercentText(TXGraphRenderer& r, TXGraphGroup* group, double x, double t) {
  TXNumberFormatIndex format = group->GetDataLabelFormat();
  const TXNumberFormatContext* context = Get_GblNumberFormatContext();
  // The default number format would show the share as a plain fraction, so it is exchanged for the
  // context's percent format. A share uses the size of x: -25 in a total of 200 gives 0.125, and a
  // total of 0 gives 0.
  if (format.IsDefaultFormat() && context) format = TXNumberFormatIndex(context->GetDefaultPercent(), true);
  TXString text;
  TXContextGraphic::Release(r.MakeValueContext(t != 0 ? std::fabs(x) / t : 0, format, text, nullptr));
  return text;
}

}  // namespace

TXString TXGraphRenderer::GetDataLabelText(TXGraphGroup* group, TXGraphSerie* serie, int32_t dependent, double x,
                                           double t) {
  if (!group) return TXString();
  TXString text;
  // Type 1 shows the value, 2 its share, 3 the point's name and 4 the name followed by the share
  // in brackets. Only the text is wanted here, so the context made along with a value is released
  // at once.
  switch (group->GetDataLabelType()) {
    case 1: TXContextGraphic::Release(MakeValueContext(x, group->GetDataLabelFormat(), text, nullptr)); return text;
    case 2: return PercentText(*this, group, x, t);
    case 3: return GetPointLabelText(serie, dependent);
    case 4: return GetPointLabelText(serie, dependent) + " ( " + PercentText(*this, group, x, t) + " )";
    default: return TXString();
  }
}

void TXGraphRenderer::CollectDataLabel(TXGraphGroup* group, TXGraphSerie* serie, int32_t dependent, double x,
                                       double t, std::vector<TXString>& list, std::vector<TXGraphSelItem*>* parts) {
  if (!group) return;
  TXString text;
  // Value and share texts are added without a part, so the parts list can be shorter than the text
  // list and the two must not be assumed to match index for index.
  switch (group->GetDataLabelType()) {
    case 1:
      TXContextGraphic::Release(MakeValueContext(x, group->GetDataLabelFormat(), text, nullptr));
      list.push_back(text);
      break;
    case 2: list.push_back(PercentText(*this, group, x, t)); break;
    case 3: CollectPointLabels(serie, dependent, list, parts, parts != nullptr); break;
    case 4:
      CollectPointLabels(serie, dependent, list, parts, parts != nullptr);
      list.push_back(" ( " + PercentText(*this, group, x, t) + " )");
      break;
    default: list.push_back(TXString()); break;
  }
}

// ---- Group makers.

TXGraphicGroup* TXGraphRenderer::Place(TXGraphicGroup* parent, TXGraphicGroup* group, TXGraphSelItem* part) {
  parent->AddChild(group);
  group->SetFlag(TXGraphicElement::kMovable, false);
  group->SetFlag(TXGraphicElement::kResizable, false);
  TXGraphSelItem::Release(part);
  return group;
}

TXGraphicGroup* TXGraphRenderer::AddValueGroup(TXGraphicGroup* parent, TXGraphSerie* serie, int32_t category,
                                               int32_t dependent) {
  if (!parent) return nullptr;
  // Without drilling, the part carries category -1 and is not bound to a single category.
  auto* part = new TXGraphValueItem(serie, m_bDrill ? category : -1, dependent);
  return Place(parent, new TXGraphicGroup(TXString(), nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddContextGroup(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSelItem* part) {
  if (!parent || !part) return nullptr;
  part->AddReference();  // the caller keeps its own
  return Place(parent, new TXGraphicGroup(TXString(), group ? group->GetContext(4) : nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddDataLabelGroup(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSerie* serie,
                                                   int32_t dependent, int32_t axis, int32_t category) {
  if (!parent) return nullptr;
  auto* part = new TXGraphDataLabelItem(serie, m_bDrill ? category : -1, dependent, axis, -1);
  return Place(parent, new TXGraphicGroup(TXString(), group ? group->GetContext(4) : nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddGroupPartGroup(TXGraphicGroup* parent, TXGraphGroup* group, int which) {
  if (!parent || which < 1 || which > 4) return nullptr;
  auto* part = new TXGraphGroupItem(group, static_cast<uint32_t>(which));
  // Parts 1 to 4 use the group's contexts 0 to 3; context 4 belongs to the data labels.
  return Place(parent, new TXGraphicGroup(TXString(), group ? group->GetContext(which - 1) : nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddAxisGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis) {
  if (!parent) return nullptr;
  auto* part = new TXGraphAxisItem(axis);
  return Place(parent, new TXGraphicGroup(TXString(), nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddAxisValueGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis, uint32_t variable,
                                                   int32_t category, int32_t dependent, int32_t dataAxis,
                                                   int32_t position) {
  if (!parent) return nullptr;
  auto* part = new TXGraphVariableItem(axis, variable, category, dependent, dataAxis, position);
  return Place(parent, new TXGraphicGroup(TXString(), nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddWallGroup(TXGraphicGroup* parent, TXGraphWallFormat* wall) {
  if (!parent) return nullptr;
  auto* part = new TXGraphWallItem(wall);
  return Place(parent, new TXGraphicGroup(TXString(), wall ? wall->GetContext() : nullptr, part), part);
}

TXGraphicGroup* TXGraphRenderer::AddGridGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis) {
  if (!parent) return nullptr;
  auto* part = new TXGraphGridItem(axis);
  return Place(parent, new TXGraphicGroup(TXString(), axis ? axis->GetLabelContext() : nullptr, part), part);
}

TXGraphicFrame* TXGraphRenderer::AddLegendKeyFrame(TXGraphicGroup* parent, TXGraphLegendFormat* legend,
                                                   TXGraphSerie* serie, const RECT& key, int32_t category,
                                                   int32_t dependent) {
  if (!parent) return nullptr;
  auto* part = new TXGraphLegendKeyItem(legend, serie, dependent, category);
  auto* frame = new TXGraphicFrame(key, TXString(), nullptr, part);
  Place(parent, frame, part);
  // A key draws no box of its own and is hit through its children.
  frame->SetFlag(TXGraphicElement::kBoxed, false);
  frame->SetHitMode(1);
  return frame;
}

TXGraphicGroup* TXGraphRenderer::AddLegendEntryGroup(TXGraphicGroup* parent, TXGraphLegendFormat* legend,
                                                     TXGraphSerie* serie, int32_t category, int32_t dependent) {
  if (!parent) return nullptr;
  auto* part = new TXGraphLegendEntryItem(legend, serie, dependent, category);
  return Place(parent, new TXGraphicGroup(TXString(), nullptr, part), part);
}

// ---- Drawing routines.

void TXGraphRenderer::AddClippedRect(POINT at, int32_t w, int32_t h, TXGraphicGroup* parent) {
  if (!parent) return;
  // h is measured upwards from at.y, and a negative value runs below it, which would invert the
  // rectangle. At (100, 500), a width of 40 and an h of -60 give (100, 500, 140, 560) once
  // normalised; without that step the bar would count as empty.
  const RECT r = Clipped(Normalised(RECT{at.x, at.y - h, at.x + w, at.y}), m_plotRect);
  if (!IsEmptyRect(r)) parent->AddChild(new TXRectElement(r));
}

bool TXGraphRenderer::ClipSegmentToPlot(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RECT& rect, POINT& a,
                                        POINT& b) const {
  a = POINT{x1, y1};
  b = POINT{x2, y2};
  // a and b go in as the full segment and are cut in place, so they are meaningful as a clipped
  // segment only when this returns true.
  return ClipSegmentToRect(a, b, rect) != 0;
}

void TXGraphRenderer::DrawClippedSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TXGraphicGroup* parent) {
  POINT a, b;
  if (parent && ClipSegmentToPlot(x1, y1, x2, y2, m_plotRect, a, b)) parent->AddChild(new TXLineElement(a, b));
}

void TXGraphRenderer::DrawClippedPolygon(const std::vector<POINT>& points, TXGraphicGroup* parent) {
  if (!parent) return;
  TXPolygonList pieces;
  (void)ClipPolygonToRect(m_plotRect, points, pieces, 1, 0);  // nothing left adds nothing
  for (TXPointArray& piece : pieces) parent->AddChild(new TXPolygonElement(std::move(piece), true));
}

void TXGraphRenderer::DrawMarker(int32_t x, int32_t y, TXGraphSerie* serie, TXGraphicGroup* parent, bool clip,
                                 TXContextGraphic* context) {
  if (!parent || !serie) return;
  // The test is on the centre alone and includes the edges: a marker is drawn whole or not at all,
  // and one centred on the edge sticks out of the plot by 50.
  if (clip && (x < m_plotRect.left || x > m_plotRect.right || y < m_plotRect.top || y > m_plotRect.bottom)) return;
  auto add = [&](std::vector<POINT> points) {
    auto* p = new TXPolygonElement(std::move(points), true);
    p->SetContext(context);
    parent->AddChild(p);
  };
  switch (serie->GetMarker().m_styleIndex) {
    case 0: add({{x - 50, y - 50}, {x + 50, y - 50}, {x + 50, y + 50}, {x - 50, y + 50}}); break;
    case 1: add({{x, y - 50}, {x + 50, y}, {x, y + 50}, {x - 50, y}}); break;
    case 2: add({{x, y - 50}, {x + 50, y + 50}, {x - 50, y + 50}}); break;
    case 3:
      // Two tilted squares, each the mirror image of the other, overlap into an eight-pointed
      // star.
      add({{x - 33, y - 50}, {x - 50, y + 33}, {x + 33, y + 50}, {x + 50, y - 33}});
      add({{x + 33, y - 50}, {x + 50, y + 33}, {x - 33, y + 50}, {x - 50, y - 33}});
      break;
    case 4: {
      auto* e = new TXEllipseElement(RECT{x - 50, y - 50, x + 50, y + 50});
      e->SetContext(context);
      parent->AddChild(e);
      break;
    }
    default: break;
  }
}

// a and b are heights above at.y in either order, since the rectangle is normalised; equal ones
// draw nothing. The width is halved as an integer, so 75 gives a bar of 74.
void TXGraphRenderer::DrawUpDownBar(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent) {
  if (!parent) return;
  const int32_t w = GetUpDownBarWidth() / 2;
  const RECT r = Clipped(Normalised(RECT{at.x - w, at.y - a, at.x + w, at.y - b}), m_plotRect);
  if (!IsEmptyRect(r)) parent->AddChild(new TXRectElement(r));
}

void TXGraphRenderer::DrawHighLowLine(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent) {
  DrawClippedSegment(at.x, at.y - a, at.x, at.y - b, parent);
}

void TXGraphRenderer::DrawDropLine(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent) {
  if (at.x < m_plotRect.left || at.x > m_plotRect.right) return;
  // The line is stretched to include height 0, where the base line lies: 300 and 120 draw 0..300,
  // while -50 and -200 draw -200..0.
  const int32_t hi = std::max({a, b, 0});
  int32_t lo = std::min(a, b);
  if (lo >= 1) lo = 0;
  DrawClippedSegment(at.x, at.y - hi, at.x, at.y - lo, parent);
}

void TXGraphRenderer::DrawLabelText(POINT at, const TXString& text, int alignment, TXGraphicGroup* parent,
                                    const TXColor* colour) {
  TXChartSurface* device = DeviceOf(m_pEngine);
  TXContextGraphic* context = parent ? parent->GetEffectiveContext() : nullptr;
  if (!parent || !context || !device) return;
  (void)context->ApplyTo(*device, 0, 0, 1);
  // The context is applied just before this because the extent depends on its font. The text is
  // centred vertically on at.y; alignment 1 centres it on at.x, 2 ends it there and others start
  // it there. A text of 300 by 200 centred at (1000, 500) covers (850, 400, 1150, 600).
  const SIZE s = TXMeasureLabelExtent(device, context->GetPlacementCode(), 0, text);
  const LONG left = alignment == 1 ? at.x - s.cx / 2 : alignment == 2 ? at.x - s.cx : at.x;
  const LONG top = at.y - s.cy / 2;
  TXContextGraphic* drawn = colour ? ColouredCopy(context, *colour) : context;
  parent->AddChild(new TXTextElement(text, RECT{left, top, left + s.cx, top + s.cy}, drawn, 3));
  if (colour) TXContextGraphic::Release(drawn);
}

void TXGraphRenderer::DrawPieLabelText(const RECT& rect, const TXString& text, TXGraphicGroup* parent,
                                       const TXColor* colour) {
  TXContextGraphic* context = parent ? parent->GetEffectiveContext() : nullptr;
  if (!parent) return;
  TXContextGraphic* drawn = colour ? ColouredCopy(context, *colour) : context;
  parent->AddChild(new TXTextElement(text, rect, drawn, 3));
  if (colour) TXContextGraphic::Release(drawn);
}

void TXGraphRenderer::DrawDataLabel(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSerie* serie,
                                    int32_t dependent, double x, double t, bool percent, POINT at) {
  if (!parent || !group) return;
  const int32_t type = group->GetDataLabelType();
  // Labels with a share are drawn only when the caller passes percent, meaning that t is a usable
  // total; value and name labels do not need it.
  if (type != 1 && type != 3 && !(percent && (type == 2 || type == 4))) return;
  const TXString text = GetDataLabelText(group, serie, dependent, x, t);
  TXColor colour;
  // A colour can come only from formatting the value itself, so the other label types keep the
  // group's own.
  const int coloured = type == 1 ? LabelColour(group, x, colour) : 0;
  DrawLabelText(at, text, 1, AddDataLabelGroup(parent, group, serie, dependent, -1), coloured ? &colour : nullptr);
}

void TXGraphRenderer::AddLineLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) {
  TXGraphSerie* serie = entry ? entry->GetSerie() : nullptr;
  if (!keyFrame || !serie) return;
  const LONG w = key.right - key.left, h = key.bottom - key.top;
  auto* line = new TXLineElement(0, h / 2, w, h / 2);
  line->SetContext(serie->GetDataFormat(std::max(entry->GetDependent(), 0)));
  keyFrame->AddChild(line);
  // Clipping is off because the coordinates are the key frame's, not the plot's. The line's
  // context is reused so that the marker matches the line.
  DrawMarker(w / 2, h / 2, serie, keyFrame, false, line->GetContext());
}

// Formats the value only to learn its colour and drops the text. A result of 0 means that colour
// holds nothing to use.
int TXGraphRenderer::LabelColour(TXGraphGroup* group, double x, TXColor& colour) {
  int coloured = 0;
  TXString ignored;
  if (group)
    FormatValueByIndex(Get_GblNumberFormatContext(), TXTypedValue::FromDouble(x), group->GetDataLabelFormat(),
                       GetNumberFormats(), ignored, colour, coloured);
  return coloured;
}

void TXGraphRenderer::GetAxesDrawType(int g, int32_t& type, int32_t& subtype) const {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  type = group ? group->GetType() : 2;
  // Types outside 0..2 and a missing group are both treated as type 2, so callers need not handle
  // other values.
  if (type < 0 || type > 2) type = 2;
  subtype = group ? group->GetSubType() : 0;
}

void TXGraphRenderer::GetStackedGroupRange(int g, double& minimum, double& maximum) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  const int32_t subtype = group ? group->GetSubType() : 0;
  if (subtype == 1) {
    minimum = 0;
    maximum = GetCategoryTotalMax(g);
  } else if (subtype == 2) {
    GetPercentRange(minimum, maximum);
  } else {
    // The qualified name selects this class's GetGroupRange even where a derived class has its
    // own, so a derived version can call this method without endless recursion.
    TXGraphRenderer::GetGroupRange(g, minimum, maximum);
  }
}
