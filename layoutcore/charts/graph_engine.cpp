/*
 * Keeps a chart's scene frames, its renderer and a bound view of the computed cells, and answers
 * value queries from those cells. Attach has to come before Compute and Refresh, which fail
 * without a scene. Compute rebuilds the frames, matches the renderer to the block's type, binds
 * the cells, computes the block and unbinds; Refresh leaves the frames alone and applies format
 * changes. The value readers test the shared bound flag, so they work between a bind and the next
 * Unbind, with or without a scene. Numeric reads go through ReadColumn, which turns an unreadable
 * cell into 0.
 */
#include "layoutcore/charts/graph_engine.h"

#include <cmath>
#include <vector>

#include "calcweave/block_descr.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/shared_graphic_contexts.h"

namespace {

// Serves both as the frame's name in NewFrame and as the search text in FindChartAreaElement.
constexpr const char* kChartArea = "Graph Chart Area";

// The frame carries the part; the engine's own reference goes once it does.
TXGraphicFrame* NewFrame(const RECT& bounds, TXContextGraphic* context, TXGraphSelItem* part) {
  // The key is read before the release below, while the engine's reference still holds the part. A
  // null part gives the frame the chart area's name, so null suits that one frame.
  auto* frame = new TXGraphicFrame(bounds, part ? part->GetKey() : TXString(kChartArea), context, part);
  TXGraphSelItem::Release(part);
  return frame;
}

}  // namespace

// The block pointer is borrowed: the destructor does not delete it. Scene and renderer stay null
// until Attach.
TXGraphEngine::TXGraphEngine(TXGraphBlockFmt* block) : m_pBlock(block) {}

// The frames are removed while this engine's scene is current, as in RebuildScene. The renderer,
// created with a pointer to this engine, goes before the scene.
TXGraphEngine::~TXGraphEngine() {
  SetHoverPart(nullptr);
  ClearValueLabels();
  if (m_scene) {
    m_scene->MakeCurrent();
    RemoveChartArea();
  }
  m_renderer.reset();
  m_scene.reset();
}

TXSuccess TXGraphEngine::BindCalcContext(TXReportCalculator* calculator, TXBlockDescr* structure) {
  // The null tests come first, so Init does not run on a null argument. The flag is overwritten
  // either way: a failed bind also ends an earlier one.
  m_bound = calculator && structure && m_context.Init(calculator, structure, TXAxisPosition(0, 0)).Succeeded();
  return m_bound ? TXSuccess::Success() : TXSuccess::Failure();
}

TXSuccess TXGraphEngine::BindCalcContext(const TXComputedBlock& cells) {
  m_bound = m_context.Init(cells.GetCalculator(), cells.GetBlock(), cells.GetAxisPosition()).Succeeded();
  return m_bound ? TXSuccess::Success() : TXSuccess::Failure();
}

// ---- Scene, frames and renderer.

TXSuccess TXGraphEngine::Attach(TXGraphView* view, TXSceneInvalidationSink* sink) {
  m_pView = view;
  m_scene = std::make_unique<TXGraphicScene>();
  m_scene->GetRoot().SetContext(GetDefaultGraphicContext());
  m_scene->SetInvalidationSink(sink);
  // The result speaks for the renderer alone; on failure the new scene stays in place.
  return UpdateRenderer();
}

TXSuccess TXGraphEngine::UpdateRenderer() {
  if (!m_pBlock) return TXSuccess::Failure();
  // A renderer of the right kind is kept, together with whatever state it holds. On a type change
  // the new one is built before the old one is destroyed, and a type without a renderer leaves the
  // pointer null.
  if (m_renderer && m_renderer->GetKind() == m_pBlock->GetType()) return TXSuccess::Success();
  m_renderer = CreateGraphRenderer(m_pBlock->GetType(), this);
  return m_renderer ? TXSuccess::Success() : TXSuccess::Failure();
}

TXGraphicElement* TXGraphEngine::FindChartAreaElement() const {
  return m_scene ? m_scene->GetRoot().FindByName(kChartArea) : nullptr;
}
TXGraphicElement* TXGraphEngine::FindPlotAreaElement() const {
  return m_scene ? m_scene->GetRoot().FindByName("Plot Area") : nullptr;
}
TXGraphicElement* TXGraphEngine::FindLegendElement() const {
  return m_scene ? m_scene->GetRoot().FindByName("Legend Box") : nullptr;
}
TXGraphicElement* TXGraphEngine::FindTitleElement() const {
  return m_scene ? m_scene->GetRoot().FindByName("Chart Title") : nullptr;
}

void TXGraphEngine::RemoveChartArea() {
  if (TXGraphicElement* area = FindChartAreaElement()) m_scene->GetRoot().RemoveChild(area);
}

// Does not look for an existing area, so RemoveChartArea has to run first or two frames would
// share the name. The frame carries no part, so a hit on its bare surface yields none.
void TXGraphEngine::CreateChartArea() {
  if (!m_scene || !m_pBlock) return;
  auto* area = NewFrame(RECT{0, 0, m_pBlock->GetWidth(), m_pBlock->GetHeight()},
                        m_pBlock->GetChartArea().GetContext(), nullptr);
  area->SetHitMode(1);
  m_scene->GetRoot().AddChild(area);
}

// Finding an area implies a block, since CreateChartArea makes no area without one; that is why
// the block is not tested here.
void TXGraphEngine::UpdatePlotArea() {
  auto* area = dynamic_cast<TXGraphicGroup*>(FindChartAreaElement());
  if (!area) return;
  RECT r;
  m_pBlock->GetPlotArea().GetBounds(r);
  if (auto* plot = dynamic_cast<TXGraphicGroup*>(FindPlotAreaElement())) {
    plot->SetBounds(r);
    // Emptying the frame instead of replacing it keeps the element itself, and pointers to it,
    // valid.
    plot->DeleteChildren();
    return;
  }
  auto* plot = NewFrame(r, m_pBlock->GetPlotArea().GetContext(), new TXGraphPlotAreaItem(&m_pBlock->GetPlotArea()));
  plot->SetHitMode(1);
  // OnMouseDown tests these two flags before it starts a move or resize tracker.
  plot->SetFlag(TXGraphicElement::kMovable, true);
  plot->SetFlag(TXGraphicElement::kResizable, true);
  area->AddChild(plot);
}

void TXGraphEngine::UpdateLegend() {
  auto* area = dynamic_cast<TXGraphicGroup*>(FindChartAreaElement());
  if (!area || !m_pBlock->GetLegend()) return;
  if (auto* legend = dynamic_cast<TXGraphicGroup*>(FindLegendElement())) {
    legend->DeleteChildren();
    return;
  }
  TXGraphLegendFormat* format = m_pBlock->GetLegend();
  // The 10 by 10 rectangle is just a starting size; no bounds are read from the format here.
  auto* legend = NewFrame(RECT{0, 0, 10, 10}, format->GetContext(), new TXGraphLegendItem(format));
  legend->SetHitMode(1);
  legend->SetFlag(TXGraphicElement::kMovable, true);
  legend->SetFlag(TXGraphicElement::kResizable, true);
  area->AddChild(legend);
}

TXSuccess TXGraphEngine::UpdateTitle() {
  auto* area = dynamic_cast<TXGraphicGroup*>(FindChartAreaElement());
  TXGraphicElement* existing = FindTitleElement();
  TXGraphTitleFormat* format = m_pBlock ? m_pBlock->GetTitle() : nullptr;
  // A title taken out of the block takes its frame along, and the answer is still failure, so
  // failure here need not mean an error.
  if (!format) {
    if (existing && existing->GetParent()) existing->GetParent()->RemoveChild(existing);
    return TXSuccess::Failure();
  }
  if (auto* title = dynamic_cast<TXGraphicGroup*>(existing)) {
    title->DeleteChildren();
    return TXSuccess::Success();
  }
  if (!area) return TXSuccess::Failure();
  auto* title = NewFrame(RECT{0, 0, 10, 10}, format->GetContext(), new TXGraphTitleItem(format));
  title->SetHitMode(0);
  title->SetFlag(TXGraphicElement::kMovable, true);
  title->SetFlag(TXGraphicElement::kResizable, true);
  area->AddChild(title);
  return TXSuccess::Success();
}

// The area comes first because the other frames are added as its children. Removing the old area
// makes the update calls take their creating path, so frame pointers kept from before must not be
// used afterwards.
void TXGraphEngine::RebuildScene() {
  if (!m_scene) return;
  m_scene->MakeCurrent();
  RemoveChartArea();
  CreateChartArea();
  UpdatePlotArea();
  UpdateLegend();
  (void)UpdateTitle();  // a chart without a title has no title frame
}

TXSuccess TXGraphEngine::Compute(TXChartSurface* device, const TXComputedBlock& cells) {
  if (!m_scene || !m_pBlock) return TXSuccess::Failure();
  m_scene->SetDevice(device);
  RebuildScene();
  TXSuccess r = UpdateRenderer();
  if (r.Succeeded()) r = BindCalcContext(cells);
  if (r.Succeeded()) r = m_pBlock->Compute();
  // The block is computed both before and after the renderer's refresh, and the second result is
  // the one returned. A failure in an earlier step skips both the refresh and the second pass.
  if (r.Succeeded()) {
    m_renderer->Refresh();
    r = m_pBlock->Compute();
  }
  // The change counters met so far are drawn now.
  int32_t level = 0;
  (void)IsLegendChanged(level);
  (void)IsTitleChanged(level);
  (void)IsPlotChanged(level);
  // Runs after failures too, and also ends a bind the caller made before the call.
  Unbind();
  return r;
}

TXSuccess TXGraphEngine::Refresh(TXChartSurface* device, const TXComputedBlock& cells) {
  if (!m_scene) return TXSuccess::Failure();
  m_scene->SetDevice(device);
  TXSuccess r = UpdateRenderer();
  if (r.Succeeded()) r = BindCalcContext(cells);
  if (r.Succeeded()) m_renderer->ApplyFormatChanges();
  Unbind();
  return r;
}

void TXGraphEngine::Draw(TXChartSurface* device, const RECT& rect, bool marks) {
  if (m_scene) m_scene->DrawEx(device, rect, marks);
}

void TXGraphEngine::ResetScene(TXChartSurface* device) {
  if (!m_scene) return;
  m_scene->SetDevice(device);
  m_scene->ClearSelection();
  // Zeroing the serial makes the next sync apply again: with a change counter of 7 already
  // applied, 7 now differs from 0 and the entries are selected anew.
  m_nSelectionSerial = 0;
}

// The level is handed out even when the answer is false. With seen 4, count 5 and level 2 the
// answer is true and seen becomes 5; a repeat call answers false. A move with level 0 is also
// taken as seen.
bool TXGraphEngine::IsChanged(int32_t count, int32_t level, int32_t& seen, int32_t& out) {
  out = level;
  if (count == seen) return false;
  seen = count;
  return level != 0;
}

bool TXGraphEngine::IsLegendChanged(int32_t& level) {
  int32_t count = 0, pending = 0;
  m_pBlock->GetLegendChange(count, pending);
  return IsChanged(count, pending, m_nLegendSeen, level);
}

bool TXGraphEngine::IsTitleChanged(int32_t& level) {
  int32_t count = 0, pending = 0;
  m_pBlock->GetTitleChange(count, pending);
  return IsChanged(count, pending, m_nTitleSeen, level);
}

bool TXGraphEngine::IsPlotChanged(int32_t& level) {
  int32_t count = 0, pending = 0;
  m_pBlock->GetPlotChange(count, pending);
  return IsChanged(count, pending, m_nPlotSeen, level);
}

void TXGraphEngine::AddValueLabel(std::unique_ptr<TXGraphValueLabel> label) {
  // Null labels are dropped, so a null from GetValueLabel means an index out of range.
  if (label) m_labels.push_back(std::move(label));
}

TXGraphValueLabel* TXGraphEngine::GetValueLabel(int index) const {
  return index >= 0 && index < GetValueLabelCount() ? m_labels[static_cast<size_t>(index)].get() : nullptr;
}

void TXGraphEngine::ClearValueLabels() { m_labels.clear(); }

TXSuccess TXGraphEngine::GetItemValue(uint32_t variable, int32_t column, int32_t category, int32_t dependent,
                                      TXTypedValue& value) const {
  if (!m_bound || !variable) return TXSuccess::Failure();
  return m_context.GetValue(variable, category, dependent, value, column);
}

TXSuccess TXGraphEngine::GetAxisSize(int axis, int32_t& count) const {
  count = 0;
  if (!m_bound || (axis != 0 && axis != 1)) return TXSuccess::Failure();
  count = m_context.GetCount(axis);
  return TXSuccess::Success();
}

TXSuccess TXGraphEngine::ReadColumn(uint32_t variable, int32_t column, int32_t category, int32_t dependent,
                                    double& value) const {
  // Zeroed before any test, so callers that ignore the result get 0 for an unbound context, a
  // missing variable or a value that does not convert.
  value = 0;
  if (!m_bound || !variable || column < 0) return TXSuccess::Failure();
  TXTypedValue v;
  if (m_context.GetValue(variable, category, dependent, v, column).Failed()) return TXSuccess::Failure();
  bool ok = false;
  const double d = v.ToDouble(&ok);
  if (!ok) return TXSuccess::Failure();
  value = d;
  return TXSuccess::Success();
}

TXSuccess TXGraphEngine::GetCellValue(const TXGraphSerie* serie, int32_t dependent, int32_t category,
                                      double& value) const {
  value = 0;
  if (!serie) return TXSuccess::Failure();
  // The argument order changes here: dependent comes first in this method, category first in
  // ReadColumn.
  return ReadColumn(serie->GetVariable(), serie->GetColumnIndex(), category, dependent, value);
}

void TXGraphEngine::GetSerieRange(const TXGraphSerie* serie, double& minimum, double& maximum) const {
  minimum = maximum = 0;
  if (!serie) return;
  (void)ReadColumn(serie->GetMinVariable(), serie->GetMinColumn(), 0, 0, minimum);  // unreadable stays 0
  (void)ReadColumn(serie->GetMaxVariable(), serie->GetMaxColumn(), 0, 0, maximum);
}

int32_t TXGraphEngine::GetGroupType(int g) const {
  const TXGraphGroup* group = m_pBlock ? m_pBlock->GetGroup(g) : nullptr;
  return group ? group->GetType() : -1;
}

TXSuccess TXGraphEngine::SumValues(int g, int s, int32_t c, int32_t d, int absolute, double& result) const {
  result = 0;
  int32_t categories = 0, dependents = 0;
  if (!m_pBlock || GetAxisSize(0, categories).Failed() || GetAxisSize(1, dependents).Failed())
    return TXSuccess::Failure();
  // Half-open ranges: with 5 categories, c = -1 gives 0 to 5 and c = 2 gives 2 to 3.
  const int32_t c0 = c < 0 ? 0 : c, c1 = c < 0 ? categories : c + 1;
  const int32_t d0 = d < 0 ? 0 : d, d1 = d < 0 ? dependents : d + 1;
  std::vector<const TXGraphSerie*> series;
  // With g negative every group is walked and s is ignored; a missing group is skipped and adds
  // nothing.
  for (int gi = g < 0 ? 0 : g; gi < (g < 0 ? m_pBlock->GetGroupCount() : g + 1); ++gi) {
    const TXGraphGroup* group = m_pBlock->GetGroup(gi);
    if (!group) continue;
    for (int si = 0; si < group->GetSerieCount(); ++si)
      if (g < 0 || s < 0 || si == s) series.push_back(group->GetSerie(si));
  }
  // Adds cell by cell into the result. Magnitudes are taken for exactly 1.
  auto cells = [&](const TXGraphSerie* serie, int32_t dFrom, int32_t dTo) {
    for (int32_t k = dFrom; k < dTo; ++k)
      for (int32_t i = c0; i < c1; ++i) {
        double v = 0;
        (void)GetCellValue(serie, k, i, v);  // unreadable counts as 0
        result += absolute == 1 ? std::fabs(v) : v;
      }
  };
  for (const TXGraphSerie* serie : series) {
    double v = 0;
    // Chooses between one aggregate read and a walk over cells. With 3 categories and 2
    // dependents, c = -1 and d = -1 read one aggregate per series, while d = 1 reads 3 cells.
    // Absolute sums need the cells: 5 and -3 total 2, but their magnitudes total 8.
    if (c != -1 || absolute || dependents < 2) {
      if ((d != -1 && dependents != 1) || absolute || c != -1) {
        cells(serie, d0, d1);
      } else {
        // Every category of the one dependent: the series' grand total.
        (void)ReadColumn(serie->GetAggregateVariable(), serie->GetAggregateColumn(0), 0, 0, v);
        result += v;
      }
    } else if (d == -1) {
      (void)ReadColumn(serie->GetAggregateVariable(), serie->GetAggregateColumn(0), 0, 0, v);
      result += v;
    } else {
      cells(serie, d, d + 1);  // one dependent over every category
    }
  }
  return TXSuccess::Success();
}
