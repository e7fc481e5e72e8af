// The tolerant hit test of element views, their handle tests and the
// default press: a point near a thin element still reaches it.
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/element_view.h"

namespace {

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

}  // namespace

int TXElementView::ProbeAround(Probe probe, TXSelectionController* selection, POINT point) {
  if (!probe || !selection) return 0;
  TXCellPosition current = selection->GetCurrentHit();
  bool handled = false;
  int answer = probe(this, selection, current, point, handled);
  if (answer == 1 || handled || selection->FindEntryForHit(current)) return answer;
  const POINT p = current.GetProbePoint();
  static constexpr POINT kOffsets[8] = {{-60, 0}, {60, 0}, {0, -60}, {0, 60}, {60, 60}, {-60, 60}, {-60, -60}, {60, -60}};
  for (const POINT& d : kOffsets) {
    TXCellPosition scratch = current;
    scratch.Reset();
    scratch.SetController(current.GetController());
    if (scratch.LocatePoint(POINT{p.x + d.x, p.y + d.y}, 0) != 1) continue;
    answer = probe(this, selection, scratch, point, handled);
    if (answer == 1 || handled) break;
  }
  return answer;
}

void TXElementView::HitTestHandles(TXSelectionController* selection, const TXCellPosition& hit, POINT point,
                                   int* code, int* index) {
  *code = 0;
  *index = -1;
  if (!hit.IsNested()) return;
  // The level-0 cell: the block item's rectangle on the page.
  TXCellPosition outer = hit;
  outer.SetDepth(1);
  const RECT rect = outer.GetCellRectOnPage();
  TXItemView::Handle all[8], own[8];
  const CGUIView* surface = selection ? selection->GetSurface() : nullptr;
  TXItemView::DrawSelectionHandles(nullptr, surface, rect, all);
  const auto* owner = dynamic_cast<const TXElementView*>(hit.GetOwnerItem());
  TXItemView::DrawSelectionHandles(owner, surface, rect, own);
  for (int i = 0; i < 8; ++i)
    if (own[i].present && In(own[i].rect, point)) {
      *code = own[i].code;
      *index = i;
      return;
    }
  // On the frame: the strips between the corner handles of each edge.
  const int strips[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
  for (const auto& s : strips) {
    const RECT strip{all[s[0]].rect.left, all[s[0]].rect.top, all[s[1]].rect.right, all[s[1]].rect.bottom};
    if (In(strip, point)) {
      *code = 15;
      return;
    }
  }
}

// The press: Alt on a nested hit takes its block; on a selected block the
// frame and handles answer (the drag and resize trackers come with mouse
// editing), an unselected block's frame selects it.
int TXElementView::PressHandler(TXElementView* view, TXSelectionController* selection, TXCellPosition& hit,
                                POINT point, bool& handled) {
  const bool selected = selection->FindEntryForHit(hit) != nullptr;
  if (TXSelectionController::IsAltKeyDown() && hit.IsNested() && !selected) return selection->SelectSingle(hit);
  int code = 0, index = -1;
  view->HitTestHandles(selection, hit, point, &code, &index);
  if (selected) {
    switch (code) {
      case 15:
      case 6: case 7: case 8: case 9: case 10: case 11:
        handled = true;
        return 1;
      default:
        handled = false;
        return 0;
    }
  }
  if (code == 15) return selection->SelectSingle(hit);
  return 0;
}

int TXElementView::HandleTest(TXElementView* view, TXSelectionController* selection, TXCellPosition& hit,
                              POINT point, bool& handled) {
  if (!selection->FindEntryForHit(hit)) return 0;
  int code = 0, index = -1;
  view->HitTestHandles(selection, hit, point, &code, &index);
  handled = code != 0;
  return code;
}

int TXElementView::OnButtonDown(TXSelectionController* selection, TXCellPosition*, uint32_t) {
  return ProbeAround(&TXElementView::PressHandler, selection, selection ? selection->GetEventPoint() : POINT{0, 0});
}

int TXElementView::GetCursorAt(TXSelectionController* selection, POINT point, int* code) {
  const int found = ProbeAround(&TXElementView::HandleTest, selection, point);
  if (code) *code = found;
  return found;
}
