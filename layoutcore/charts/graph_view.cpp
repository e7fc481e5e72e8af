/*
 * Measures, lays out and paints a chart block through an engine that the view owns. LayoutContent
 * creates the engine and computes the chart; DrawContent only paints what is there, and
 * InvalidateLayout or the name mode throws the engine away until the next layout. Computed values
 * are fetched anew for each computation or refresh. The drawing device is lent to the scene for
 * one call and taken back before it dies.
 */
#include "layoutcore/charts/graph_view.h"

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// The placeholder and name label, and the user actions of the chart's
// commands as the undo list names them.
const TXTextEntry kViewTexts[] = {
    {TXGraphView::kTextPlaceholder, "Chart"}, {TXGraphView::kTextNameLabel, "Chart"},
    {21082, "Chart variables"},             {21085, "Sorts"},
    {21094, "Delete"},                      {21095, "Bring to front"},
    {21096, "Send to back"},                {21106, "Format chart"},
    {21107, "3-D view"},                    {21108, "Show title"},
    {21109, "Show legend"},                 {21110, "Axes"},
};
// The table is registered as a side effect of initialising this constant; its value is not read.
[[maybe_unused]] const bool kRegistered = TXTextPool::RegisterTable("layoutcore-chart-view", kViewTexts);

}  // namespace

TXGraphView::DeviceScope::DeviceScope(TXGraphEngine* engine, CGUIView* surface)
    : m_pEngine(engine), m_device(std::make_unique<TXChartSurface>(surface)) {
  // The token lets the destructor tell whether the engine still exists, which the raw pointer
  // cannot.
  if (m_pEngine) m_engineLife = m_pEngine->GetLifeToken();
  if (m_pEngine && m_pEngine->GetScene()) m_pEngine->GetScene()->SetDevice(m_device.get());
}

TXGraphView::DeviceScope::~DeviceScope() {
  // The engine may have been reset while the scope was open; touching it then would use freed
  // memory.
  if (!m_pEngine || m_engineLife.expired()) return;
  if (m_bBound) m_pEngine->Unbind();
  // This body runs before m_device is destroyed, so the scene lets go of the device while it is
  // still valid.
  if (m_pEngine->GetScene()) m_pEngine->GetScene()->SetDevice(nullptr);
}

void TXGraphView::DeviceScope::BindValues(const TXGraphView& view) {
  TXComputedBlock cells;
  // Set only when both the values and the binding succeed, so the destructor never unbinds what
  // was not bound.
  m_bBound = m_pEngine && view.InitComputedBlock(cells).Succeeded() && m_pEngine->BindCalcContext(cells).Succeeded();
}

TXGraphView::TXGraphView() = default;
TXGraphView::~TXGraphView() = default;

TXGraphBlockFmt* TXGraphView::GetGraphBlock() const { return dynamic_cast<TXGraphBlockFmt*>(GetBlockFormat()); }

// The size offered by the caller plays no part: a chart takes its block's own size. On failure
// `out` is left unwritten.
TXSuccess TXGraphView::MeasureContent(SIZE, SIZE* out, void*, int) {
  if (IsPlaceholder()) {
    SetWidth(640);
    SetHeight(640);
  } else if (TXGraphBlockFmt* block = GetGraphBlock()) {
    SetWidth(block->GetWidth());
    SetHeight(block->GetHeight());
  } else {
    return TXSuccess::Failure();
  }
  if (out) *out = SIZE{GetWidth(), GetHeight()};
  return TXSuccess::Success();
}

TXSuccess TXGraphView::ResetSize() {
  TXGraphBlockFmt* block = GetGraphBlock();
  if (!block) return TXSuccess::Failure();
  SetWidth(block->GetWidth());
  SetHeight(block->GetHeight());
  return TXSuccess::Success();
}

bool TXGraphView::InNameMode() const {
  const TXReportController* controller = GetRootOwner();
  // A view without a controller is never in name mode.
  return controller && controller->GetDisplayMode() == 2;
}

// " <21063> : <name>" in Times New Roman 8 italic, on a fore-colour fill
// grown by the font's second metric, 200 and 100 in from the top-left.
void TXGraphView::DrawNameLabel(CGUIView* surface) {
  TXChartSurface device(surface);
  const TXGraphBlockFmt* block = GetGraphBlock();
  const std::string text = " " + TXTextPool::Get(kTextNameLabel).str() + " : " + (block ? block->GetName().str() : "");
  device.SetFont("Times New Roman", 8, 2);
  int m[3];
  // The metrics and the text width depend on the font, so SetFont has to come first.
  device.GetFontMetrics(m);
  const LONG grow = m[1];
  RECT r{-grow, -grow, device.GetTextWidth(text) + grow, m[0] + grow};
  // With a text width of 900, m[0] of 200 and m[1] of 40, the box goes from (-40, -40, 940, 240)
  // to (160, 60, 1140, 340).
  r = RECT{r.left + 200, r.top + 100, r.right + 200, r.bottom + 100};
  device.SetFillStyle(2);
  device.DrawRectangle(r, false, true);
  device.DrawTextInRect(text, r, 2, 2, 0);
}

TXSuccess TXGraphView::LayoutContent(CGUIView* surface) {
  if (IsPlaceholder()) return TXSuccess::Success();
  if (InNameMode()) {
    // Dropping the engine is what makes DrawContent choose the label, since it looks for an engine
    // first.
    m_engine.reset();
    return TXSuccess::Success();
  }
  TXGraphBlockFmt* block = GetGraphBlock();
  if (!block || !surface) return TXSuccess::Failure();
  TXComputedBlock cells;
  // Without computed values (structure display) the chart draws nothing.
  if (InitComputedBlock(cells).Failed()) return TXSuccess::Success();
  // An engine from an earlier layout is kept and only computed again.
  if (!m_engine) {
    m_engine = std::make_unique<TXGraphEngine>(block);
    if (m_engine->Attach(this).Failed()) {
      m_engine.reset();
      return TXSuccess::Success();  // a graph type without a renderer draws nothing
    }
  }
  // Opened after the engine is sure to exist, and closed on return, once Compute is done with the
  // device.
  DeviceScope scope(m_engine.get(), surface);
  return m_engine->Compute(scope.Device(), cells);
}

TXSuccess TXGraphView::InvalidateLayout() {
  // Pointers obtained from GetBlockCtx are dead after this; callers have to ask again after the
  // next layout.
  m_engine.reset();
  SetLaidOut(false);
  return TXSuccess::Success();
}

TXSuccess TXGraphView::Update(int) {
  // Nothing to refresh yet: the first layout will compute from the current format anyway.
  if (!m_engine) return TXSuccess::Success();
  TXComputedBlock cells;
  if (InitComputedBlock(cells).Failed()) return TXSuccess::Success();
  // Refreshing needs a device to measure with: the surface's own.
  TXChartSurface device(static_cast<TXGdiSurface*>(nullptr));
  const TXSuccess r = m_engine->Refresh(&device, cells);
  // `device` is a local, so the scene must forget it before this function returns.
  if (m_engine->GetScene()) m_engine->GetScene()->SetDevice(nullptr);
  return r;
}

TXSuccess TXGraphView::DrawContent(CGUIView* surface, const RECT& clip) {
  if (!surface) return TXSuccess::Failure();
  if (IsPlaceholder()) {
    TXChartSurface device(surface);
    const RECT own{0, 0, GetWidth(), GetHeight()};
    device.SetPenColor(TXColor{0, 0, 0});
    device.SetLineDash(0);
    device.DrawRectangle(own, true, false);
    device.DrawTextInRect(TXTextPool::Get(kTextPlaceholder).str(), own, 2, 2, 0);
    return TXSuccess::Success();
  }
  // Painting never creates an engine: outside name mode a chart without one stays blank and still
  // reports success.
  if (!m_engine) {
    if (InNameMode()) DrawNameLabel(surface);
    return TXSuccess::Success();
  }
  DeviceScope scope(m_engine.get(), surface);
  // Selection marks belong to an edited report's views.
  TXReportController* owner = GetRootOwner();
  m_engine->Draw(scope.Device(), clip, owner != nullptr);
  // Follows Draw, while the scope still holds the device. The second argument tells the engine
  // whether this view is the selection's current item.
  if (TXSelectionController* selection = owner ? owner->GetSelection() : nullptr)
    m_engine->SyncSelection(selection, selection->GetCurrentHitItem() == this, scope.Device(), clip, true);
  return TXSuccess::Success();
}
