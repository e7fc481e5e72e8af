#include "layoutcore/interact/insert_tracker.h"

#include <cstdlib>
#include <memory>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/eip_edit.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/message_box.h"
#include "win32/message_queue.h"

namespace {

// The zone of a hit on the root block and the section of its row band.
TXReportZoneAltFmt* ZoneOfHit(const TXCellPosition& hit, TXReportFmt* root, TXSectionFmt** section) {
  *section = nullptr;
  const TXReportPage* page = hit.GetLevel0().m_pZoneCell;
  TXSectionCapFmt* row = page && page->GetVerticalPos() ? page->GetVerticalPos()->GetBand() : nullptr;
  TXSectionCapFmt* column = page && page->GetHorizontalPos() ? page->GetHorizontalPos()->GetBand() : nullptr;
  if (!row || !column || !root || !root->GetZoneList()) return nullptr;
  *section = row->GetSection();
  TXReportZoneFmt* zone = root->GetZoneList()->Find(row, column);
  return zone ? zone->GetActiveAlternative() : nullptr;
}

}  // namespace

bool TXInsertTracker::Begin(POINT point, const TXKeyState& keys) {
  if (m_hit.IsNested()) return false;
  return TXBandSelectTracker::Begin(point, keys);
}

int TXInsertTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  _TXReport* report = selection ? selection->GetReport() : nullptr;
  if (!selection || !report) return 0;
  const int mode = selection->GetMouseMode();
  selection->SetMouseMode(0);  // whatever follows
  TXReportFmt* root = report->GetFormatRoot();
  const TXCellPosition* entry = selection->GetCount() > 0 ? selection->GetEntryHit(0) : nullptr;
  TXSectionFmt* section = nullptr;
  TXReportZoneAltFmt* zone = entry ? ZoneOfHit(*entry, root, &section) : nullptr;
  if (!section || !zone) {
    (void)TXMessageBox(TXString("Impossible de récupérer la SectionFormat !!"));
    return 0;
  }
  // The band's corner in the zone, on the grid.
  const RECT band = GetDragRect();
  const POINT corner = selection->SnapToGrid(POINT{band.left, band.top});
  const RECT zoneRect = entry->GetLevel0().GetZoneRect();
  const POINT origin = entry->GetPageOrigin();
  const TXModelPoint at{corner.x - origin.x - zoneRect.left, corner.y - origin.y - zoneRect.top};
  const int32_t width = std::abs(m_end.x - m_start.x), height = std::abs(m_end.y - m_start.y);
  TXDWordArray breaks;
  section->CollectBreakVars(breaks);
  const uint32_t sectionVariable = breaks.GetCount() == 1 ? breaks.GetAt(0) : 0;
  if (mode >= 1 && mode <= 3) {
    // Blocks come from the block wizard; without it nothing is made.
    return 0;
  }
  if (mode != 4 && mode != 5 && mode != 7) return 0;
  report->RunUserAction(kInsertAction);
  auto cell = std::make_unique<TXCellFmt>();
  TXCellStyle style;
  bool made = cell->Init(report->GetVariableDictionary()).Succeeded();
  if (made && mode == 4 && sectionVariable) {
    made = cell->InitWithVariable(sectionVariable, width, height, &style).Succeeded();
  } else if (made) {
    cell->SetWidth(width);
    cell->SetHeight(height);
  }
  cell->m_position = at;
  TXCellFmt* placed = cell.get();
  if (made) made = zone->AddCell(cell.release(), -1, -1, 1).Succeeded();
  if (!made) {
    report->EndUserAction(0);
    return 0;
  }
  bool kept = true;
  if (mode == 7) {
    TXFileDialog chooser(true, TXString());
    chooser.AddEntry(TXString("*.bmp"), TXString("Bitmap (*.bmp) "));
    if (chooser.DoModal() == IDOK && !chooser.GetPathName().IsEmpty()) {
      (void)placed->SetFormula(chooser.GetPathName());
      if (TXValueCreator* source = placed->GetValueCreator()) {
        source->SetType(TXValueCreator::kPicture);
        source->SetPictureFile(chooser.GetPathName());
      }
    } else {
      kept = false;
    }
  } else if (mode == 5) {
    kept = false;  // embedded objects are not inserted from here yet
  }
  if (!kept) (void)zone->RemoveCellObject(placed, 1, 1);
  if (root) TXBlockFmt::PropagateChangeLevel(root, 6);
  (void)report->RefreshViews(0);  // a failed layout shows at the next paint
  report->EndUserAction(kept ? 1 : 0);
  if (kept && mode == 4) {
    // The new cell is selected and edited in place.
    selection->Clear();
    TXCellPosition hit;
    hit.SetController(selection->GetController());
    const POINT inside{corner.x + 1, corner.y + 1};
    if (hit.LocatePoint(inside, 0) == 1 && hit.GetLastLevelModel() == placed) {
      selection->GetPressedHit() = hit;
      if (selection->SelectHit()) (void)selection->RunInPlaceEdit(std::make_unique<TXCellEIPEdit>(selection));
    }
  }
  return kept ? 1 : 0;
}

int TXBlockPickTracker::Apply() {
  TXSelectionController* selection = GetSelection();
  if (!selection) return 0;
  selection->SetMouseMode(0);
  if (selection->GetCount() != 1) return 0;
  const int kind = selection->GetEntryKind(0);
  if (kind != 2 && kind != 4 && kind != 5) return 0;
  CGUIView* surface = GetSurface();
  HWND window = surface ? surface->GetWindow() : nullptr;
  return window && PostMessage(window, WM_COMMAND, kCommandPickBlock, 1) ? 1 : 0;
}
