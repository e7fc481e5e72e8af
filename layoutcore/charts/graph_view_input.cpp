// The chart view's input and its side of the report's selection: presses
// select chart parts (entries holding the part) or start part trackers,
// the scene's selection follows the report's, and drill mode turns moves,
// right clicks and double clicks into drill requests.
#include <algorithm>
#include <memory>
#include <vector>

#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/render/cell_position.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

namespace {
// OnDoubleClick posts this id; the command table maps it to FormatChart, which opens the Format
// sheet.
constexpr uint32_t kCommandFormatChart = 35068;
}  // namespace

// Gives the chart's rectangle on the canvas by taking the hit's point, measured inside the chart,
// from the event's point on the canvas. An event at (500, 300) with a hit at (120, 40) puts the
// origin at (380, 260); a chart 200 wide and 100 high then ends at (580, 360).
RECT TXGraphView::CanvasRect(const TXCellPosition& hit) const {
  // The hit's point is the chart's; the event's the canvas's.
  const TXSelectionController* selection = GetRootOwner() ? GetRootOwner()->GetSelection() : nullptr;
  const POINT at = selection ? selection->GetEventPoint() : POINT{0, 0};
  const POINT local = hit.GetPoint();
  const POINT origin{at.x - local.x, at.y - local.y};
  return RECT{origin.x, origin.y, origin.x + GetWidth(), origin.y + GetHeight()};
}

int TXGraphView::OnButtonDown(TXSelectionController* selection, TXCellPosition* hit, uint32_t) {
  if (!selection || !hit) return 0;
  // Before its first paint the chart has no parts: the whole block.
  if (TXSelectionController::IsAltKeyDown() || !m_engine) return selection->SelectSingle(*hit);
  {
    // PaintSelection opens scopes of its own while this one is still open, so device scopes nest
    // here.
    DeviceScope scope(m_engine.get(), selection->GetSurface());
    const RECT limit = CanvasRect(*hit);
    if (m_engine->OnMouseDown(selection, hit->GetPoint(), limit)) {
      selection->TakePressedHitAsCurrent();
      PaintSelection(selection, selection->GetSurface(), POINT{limit.left, limit.top});
    }
  }
  // A press that leaves nothing selected, whether or not the engine took it, falls back to the
  // whole block.
  if (selection->GetCount() == 0) return selection->SelectSingle(*hit);
  return 1;
}

int TXGraphView::OnRightButtonDown(TXSelectionController* selection, TXCellPosition* hit, POINT at) {
  if (!selection || !hit) return 0;
  // The press's point is the right button's.
  const POINT saved = selection->GetEventPoint();
  // CanvasRect reads the event point through OnButtonDown, so it has to be the right button's
  // before that call; the old one is put back below.
  selection->SetEventPoint(at);
  (void)OnButtonDown(selection, hit, 0);
  // The press may have started a part tracker, which a right click must not leave running behind
  // the menu.
  selection->EndTracker();
  selection->SetEventPoint(saved);
  if (m_engine) {
    DeviceScope scope(m_engine.get(), selection->GetSurface());
    scope.BindValues(*this);
    // Drill has the first chance, and a click it takes shows no context menu. It gets the chart's
    // point, while the menu gets the canvas's.
    if (m_engine->OnRightClick(selection, hit->GetPoint())) return 1;
  }
  return ShowContextMenu(at);
}

int TXGraphView::OnDoubleClick(TXSelectionController* selection, POINT point, uint32_t) {
  if (m_engine) {
    DeviceScope scope(m_engine.get(), selection ? selection->GetSurface() : nullptr);
    scope.BindValues(*this);
    if (m_engine->OnDoubleClick(selection, point)) return 1;
  }
  _TXReport* report = selection ? selection->GetReport() : nullptr;
  if (report && report->GetDrillObject()) return 0;  // a drill that did not take it
  CGUIView* surface = selection ? selection->GetSurface() : nullptr;
  HWND window = surface ? surface->GetWindow() : nullptr;
  // Posted rather than run here, so the modal sheet opens after this handler has returned;
  // applying it can delete this view. The answer is 1 only when the message was queued.
  return window && PostMessage(window, WM_COMMAND, kCommandFormatChart, 0) ? 1 : 0;
}

int TXGraphView::OnMouseMove(TXSelectionController* selection, POINT point) {
  if (!m_engine) return 0;
  DeviceScope scope(m_engine.get(), selection ? selection->GetSurface() : nullptr);
  scope.BindValues(*this);
  m_engine->OnMouseMove(selection, point);
  return 1;
}

// The untyped pointer must point to a TXChartDrillValues, as the cast can't check it. Null, or a
// chart not yet painted, answers 0.
int TXGraphView::GetSelectedCell(TXSelectionController* selection, void* out) {
  auto* values = static_cast<TXChartDrillValues*>(out);
  return m_engine && values && m_engine->GetSelectionValue(selection, *values) ? 1 : 0;
}

// ---- Selection.

void TXGraphView::SelectEntry(TXSelectionController* selection, TXSelectionEntry* entry) {
  if (m_engine) m_engine->SelectEntry(selection, entry);
}

void TXGraphView::DeselectEntry(TXSelectionController* selection, TXSelectionEntry* entry) {
  if (m_engine) m_engine->DeselectEntry(selection, entry);
}

void TXGraphView::ClearSelection(TXSelectionController* selection) {
  if (m_engine) m_engine->ClearSelectionFor(selection);
}

bool TXGraphView::ValidateEntry(TXSelectionEntry* entry) { return m_engine && m_engine->ValidateEntry(entry); }

// Draws the engine's pending marks on each view of the report, with the origin being the chart's
// top left corner on the canvas.
void TXGraphView::PaintSelection(TXSelectionController*, CGUIView* canvas, POINT origin) {
  if (!m_engine) return;
  // Every canvas of the report view shows the chart at the same place.
  std::vector<CGUIView*> canvases;
  if (const TXReportController* owner = GetRootOwner()) canvases = owner->GetViews();
  // A canvas already among the views is not added again, so its marks are drawn once.
  if (canvas && std::find(canvases.begin(), canvases.end(), canvas) == canvases.end()) canvases.push_back(canvas);
  for (CGUIView* shown : canvases) {
    if (!shown || !shown->BeginDrawing()) continue;
    {
      // The inner block ends the device scope and then the shift before EndDrawing is called.
      TXOriginShift shift(shown, origin);
      DeviceScope scope(m_engine.get(), shown);
      m_engine->DrawPendingMarks(scope.Device(), RECT{0, 0, GetWidth(), GetHeight()});
    }
    shown->EndDrawing();
  }
  // Forgotten only after the loop, since each canvas draws from the same pending marks. A canvas
  // that was skipped doesn't keep them pending.
  m_engine->ForgetPendingMarks();
}

// Null unless this view is the current hit and the first selected entry holds a part; OnCommand
// and the dialogs then work on the whole block.
TXGraphSelItem* TXGraphView::GetSelectedPart() const {
  const TXReportController* owner = GetRootOwner();
  const TXSelectionController* selection = owner ? owner->GetSelection() : nullptr;
  if (!m_engine || !selection || selection->GetCurrentHitItem() != this || selection->GetCount() == 0) return nullptr;
  auto* holder = dynamic_cast<TXRefHolder*>(selection->GetSelectedItem(0));
  return holder ? holder->GetPart() : nullptr;
}
