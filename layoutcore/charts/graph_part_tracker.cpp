/*
 * Drags a chart part by its outline and holds counted references to chart parts. A drag runs
 * Begin, any number of TrackMove calls, TrackTo, then Apply. The moves change only the outline and
 * the stored delta; the chart itself is touched in Apply, which hands the delta to the part
 * attached to the dragged group. The outline is drawn a second time at the same delta to take it
 * off, so m_delta and m_bShown must match what is on the surface.
 */
#include "layoutcore/charts/graph_part_tracker.h"

#include <algorithm>

#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "tx/report_interface.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/render/element_view.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"

namespace {
// The undo text of a chart's format changes.
constexpr uint32_t kActionDrag = 21106;
}  // namespace

TXRefHolder::TXRefHolder(TXGraphSelItem* part) { SetPart(part); }

TXRefHolder::~TXRefHolder() { SetPart(nullptr); }

// The new part is referenced and stored before the old one is released, so m_pPart never points at
// a part whose reference is gone. Setting the part already held leaves its count alone.
void TXRefHolder::SetPart(TXGraphSelItem* part) {
  if (part == m_pPart) return;
  if (part) part->AddReference();
  TXGraphSelItem* old = m_pPart;
  m_pPart = part;
  TXGraphSelItem::Release(old);
}

TXString TXRefHolder::GetKeyText() const { return m_pPart ? m_pPart->GetKey() : TXString(); }

TXChartPartTracker::TXChartPartTracker(TXGraphEngine* engine, TXGraphicElement* element, int handleKind,
                                       const RECT& limit)
    : m_pEngine(engine), m_pElement(element), m_nKind(handleKind), m_limit(limit) {}

// The inner max keeps std::clamp's bounds in order when the limit is inverted: with left 50 and
// right 40, x becomes 50.
POINT TXChartPartTracker::ClampPoint(POINT p) const {
  return POINT{std::clamp(p.x, m_limit.left, std::max(m_limit.left, m_limit.right)),
               std::clamp(p.y, m_limit.top, std::max(m_limit.top, m_limit.bottom))};
}

// The outline on the selection's surface, its origin moved to the chart's.
void TXChartPartTracker::Outline(POINT delta) {
  CGUIView* surface = GetSelection() ? GetSelection()->GetSurface() : nullptr;
  TXGraphicScene* scene = m_pEngine ? m_pEngine->GetScene() : nullptr;
  if (!surface || !scene || !surface->BeginDrawing()) return;
  {
    // The inner block ends the origin shift before EndDrawing.
    TXOriginShift shift(surface, POINT{m_limit.left, m_limit.top});
    TXChartSurface device(surface);
    scene->DrawTrackOutline(m_pElement, m_nKind, delta, &device);
  }
  surface->EndDrawing();
}

bool TXChartPartTracker::Begin(POINT point, const TXKeyState& keys) {
  auto* group = dynamic_cast<TXGraphicGroup*>(m_pElement);
  if (!GetSelection() || !m_pEngine || !group || !group->GetAttachedPart()) return false;
  m_keys = keys;
  // Both ends of the delta are clamped: with a limit of 0 to 100, a drag from 90 to 130 gives 10,
  // not 40.
  m_start = ClampPoint(point);
  m_delta = POINT{0, 0};
  Outline(m_delta);
  m_bShown = true;
  return true;
}

void TXChartPartTracker::TrackMove(POINT point, const TXKeyState&) {
  const POINT p = ClampPoint(point);
  const POINT delta{p.x - m_start.x, p.y - m_start.y};
  // Must run before m_delta changes, or the old outline would stay behind.
  if (m_bShown) Outline(m_delta);
  m_delta = delta;
  Outline(m_delta);
  m_bShown = true;
}

void TXChartPartTracker::TrackTo(POINT point, const TXKeyState&) {
  if (m_bShown) Outline(m_delta);
  m_bShown = false;
  const POINT p = ClampPoint(point);
  m_delta = POINT{p.x - m_start.x, p.y - m_start.y};
}

int TXChartPartTracker::Apply() {
  auto* group = dynamic_cast<TXGraphicGroup*>(m_pElement);
  TXGraphSelItem* part = group ? group->GetAttachedPart() : nullptr;
  if (!part || (m_delta.x == 0 && m_delta.y == 0)) return 0;
  // One user action of the chart's view, so that the drag can be undone.
  // Ended through the report: the chart's changes may lay it out anew.
  TXGraphBlockFmt* chart = m_pEngine ? m_pEngine->GetBlockFmt() : nullptr;
  // Without a view the drag is still applied, but outside a user action.
  TXReportInterface* report = chart && m_pEngine->GetView() ? chart->GetOwnerReport() : nullptr;
  if (report) report->RunUserAction(kActionDrag);
  const bool moved = part->ApplyDrag(m_pEngine, m_nKind, m_delta);  // a part without a frame stays
  if (report) report->EndUserAction(moved ? 1 : 0);
  return moved ? 1 : 0;
}
