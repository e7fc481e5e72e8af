// TXCellView's drawing: the cell, its borders and its selection frame.
#include <memory>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/render/cell_view.h"
#include "layoutcore/render/element_view.h"

TXSuccess TXCellView::Draw(CGUIView* surface, const RECT& clip) {
  // Without a controller there is no report, so neither item frames nor the drill mark can be
  // switched on.
  return DrawContent(nullptr, surface, clip, nullptr, 0);
}

TXSuccess TXCellView::DrawContent(TXReportController* controller, CGUIView* surface, const RECT& clip,
                                  const TXComputedBlock* accessor, int /*mode*/) {
  TXCellFmt* cell = GetCell();
  if (!cell || !surface) return TXSuccess::Failure();
  // The view's own size, starting at zero; the same values go to the cell, the borders and the
  // selection frame so that the three agree.
  const RECT size{0, 0, GetWidth(), GetHeight()};
  const POINT at{GetX(), GetY()};
  int selected = 0;
  std::unique_ptr<TXCellStyle> merged;
  // Besides drawing, this call reports through selected and merged what the borders and the
  // selection frame below depend on, so it has to run first.
  if (!TXElementView::DrawCell(cell, controller, surface, clip, accessor, at, m_rowEntry.dataPosition,
                               m_columnEntry.dataPosition, &selected, &merged, nullptr, &size))
    return TXSuccess::Success();
  _TXReport* report = controller ? controller->GetReport() : nullptr;
  // Item frames need a report with its display flag set or a controller in display mode 2, and
  // output mode 1 suppresses them in either case.
  const int frames = report && (report->GetDisplayFlag3() != 0 || controller->GetDisplayMode() == 2) &&
                     controller->GetOutputMode() != 1;
  const RECT rect{at.x, at.y, at.x + size.right, at.y + size.bottom};
  DrawCellBorders(cell, rect, surface, clip, merged ? merged.get() : nullptr, frames);
  // Placed after the borders, so that the frame comes on top of them.
  if (selected) {
    const int drill = report && report->GetDrillObject() ? 1 : 0;
    TXElementView::PlaceSelectionFrame(cell, surface, at, 1, drill, &size);
  }
  return TXSuccess::Success();
}
