/*
 * Turns a band drawn on the report into a new element, according to the mouse mode that the
 * selection controller holds. Apply finds the section and zone under the first selected entry,
 * converts the band's corner to zone coordinates and either hands over to the block wizard or
 * builds a cell itself. The insertion is made between RunUserAction and EndUserAction, whose
 * argument says whether the element was kept. The second tracker here inserts nothing and passes a
 * picked block on as a posted command.
 */
#include "layoutcore/interact/insert_tracker.h"

#include <cstdlib>
#include <memory>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "tx/add_block_wizard.h"
#include "utilkit/dword_list.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/eip_edit.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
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

// Modes 1-3: the block wizard chooses the variables, the report makes the
// block. Without the wizard, a cancel, or a block the report cannot make,
// nothing is inserted and the action is dropped.
int InsertBlock(_TXReport* report, int mode, POINT at, TXSectionFmt* section, uint32_t sectionVariable) {
  TXVariableDictionnary* dictionary = report->GetVariableDictionary();
  TXReportFmt* root = report->GetFormatRoot();
  TXArrayULong chosen, context;
  // With sectionVariable 0, which a section without exactly one break variable gives, the wizard
  // gets an empty context.
  if (sectionVariable && root && dictionary) {
    // The root's break variables up to the section's, that the dictionary knows.
    TXDWordArray breaks;
    // The section of the hit is included, as the test for it comes after its variables are added.
    // With sections breaking on 10, 20 and 30 and a hit in the second, the context is 10 and 20.
    for (TXSectionFmt* s = root->GetRowHead(); s; s = s->GetNext()) {
      breaks.RemoveAll();
      s->CollectBreakVars(breaks);
      for (int i = 0; i < breaks.GetCount(); ++i)
        if (dictionary->GetEntry(breaks.GetAt(i))) context.Add(breaks.GetAt(i));
      if (s == section) break;
    }
  }
  TXAddBlockWizardMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_pDataSource = dictionary;
  msg.m_pVariables = &chosen;
  msg.m_pContext = &context;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetWizard()) return 0;
  TXAddBlockWizard* wizard = msg.GetWizard();
  // The wizard numbers its kinds differently: mode 1 is kind 2, a table of plain columns; mode 2
  // is kind 3, a table with sections; mode 3 is kind 1, a chart.
  const int kind = mode == 1 ? 2 : mode == 2 ? 3 : 1;
  int made = 0;
  if (wizard->Run(kind) == 1) {
    // Opened only once the wizard is confirmed, so a cancel leaves no user action behind; it still
    // goes on to the release below.
    report->RunUserAction(TXInsertTracker::kInsertAction);
    TXFirst* block = nullptr;
    if (kind == 1) {
      block = report->BuildChartBlock(chosen, at, nullptr, nullptr);
    } else if (kind == 2) {
      block = report->BuildTableBlock(TXArrayULong(), chosen, at, nullptr, nullptr, nullptr, 1);
    } else {
      TXArrayULong sections, columns;
      if (wizard->GetTableDescription(sections, columns))
        block = report->BuildTableBlock(sections, columns, at, nullptr, nullptr, nullptr, 1);
    }
    made = block ? 1 : 0;
    if (auto* format = dynamic_cast<TXBlockFmt*>(block)) TXBlockFmt::PropagateChangeLevel(format, 6);
    if (made) (void)report->RefreshViews(0);
    report->EndUserAction(made);
  }
  // The wizard is handed back only now because GetTableDescription above still needed it.
  TXAddBlockWizardMsg release(nullptr);
  release.m_nCommand = TXMsg::kCmdRelease;
  release.SetResult(wizard);
  (void)TXBus::SendMessage(release);  // a wizard the engine cannot release is its own
  TXAddBlockWizardMsg end(nullptr);
  end.m_nCommand = TXMsg::kCmdReleaseEngine;
  (void)TXBus::SendMessage(end);
  return made;
}

// The new cell, laid out at the point, selected alone.
bool SelectNewCell(TXSelectionController* selection, POINT corner, TXCellFmt* cell) {
  TXCellPosition hit;
  hit.SetController(selection->GetController());
  // One unit inside, because the corner itself lies on the edge of the cell. The cell must be laid
  // out by now, or the point does not find it.
  const POINT inside{corner.x + 1, corner.y + 1};
  return hit.LocatePoint(inside, 0) == 1 && selection->SelectObjectInZone(hit, cell) == 1;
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
  TXReportZoneAltFmt* zone = entry ? TXZoneOfHit(*entry, root, &section) : nullptr;
  if (!section || !zone) {
    (void)TXMessageBox(TXString("Impossible de récupérer la SectionFormat !!"));
    return 0;
  }
  // The band's corner in the zone, on the grid.
  const RECT band = GetDragRect();
  const POINT corner = selection->SnapToGrid(POINT{band.left, band.top});
  const RECT zoneRect = entry->GetLevel0().GetZoneRect();
  const POINT origin = entry->GetPageOrigin();
  // From page layout to zone coordinates. A snapped corner at x 1500, with the page origin at 200
  // and the zone at 100, gives 1200.
  const TXModelPoint at{corner.x - origin.x - zoneRect.left, corner.y - origin.y - zoneRect.top};
  // Taken from the drag's two ends, so the size is not snapped, and abs lets the band be drawn
  // leftwards or upwards.
  const int32_t width = std::abs(m_end.x - m_start.x), height = std::abs(m_end.y - m_start.y);
  TXDWordArray breaks;
  section->CollectBreakVars(breaks);
  // With none or several break variables there is no single one to bind to, and mode 4 then makes
  // an unbound cell of the band's size.
  const uint32_t sectionVariable = breaks.GetCount() == 1 ? breaks.GetAt(0) : 0;
  if (mode >= 1 && mode <= 3) return InsertBlock(report, mode, POINT{at.x, at.y}, section, sectionVariable);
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
  // Kept because release() below empties cell. Until then a failed Init leaves the cell to the
  // unique_ptr, which deletes it.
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
      // The cell is already in the zone, so a cancelled choice, or an empty path, takes it out
      // again below.
      kept = false;
    }
  } else if (mode == 5) {
    // The new cell alone selected (laid out first, to be found), then the
    // insert-object dialog for it.
    selection->Clear();
    (void)report->UpdateLayout(nullptr);  // not laid out, the cell is not found
    (void)SelectNewCell(selection, corner, placed);  // not selected, the object still goes into the cell
    kept = InsertOleObject(selection->GetController(), placed).Succeeded();
  }
  if (!kept) (void)zone->RemoveCellObject(placed, 1, 1);
  if (root) TXBlockFmt::PropagateChangeLevel(root, 6);
  (void)report->RefreshViews(0);  // a failed layout shows at the next paint
  // Closes the action after a cell that is not kept was removed. Editing in place starts only
  // afterwards, so this action is not open while the user types.
  report->EndUserAction(kept ? 1 : 0);
  if (kept && mode == 4) {
    // The new cell is selected and edited in place.
    selection->Clear();
    if (SelectNewCell(selection, corner, placed))
      (void)selection->RunInPlaceEdit(std::make_unique<TXCellEIPEdit>(selection));
  }
  return kept ? 1 : 0;
}

TXReportZoneAltFmt* TXZoneOfHit(const TXCellPosition& hit, TXReportFmt* root, TXSectionFmt** section) {
  *section = nullptr;
  const TXReportPage* page = hit.GetLevel0().m_pZoneCell;
  TXSectionCapFmt* row = page && page->GetVerticalPos() ? page->GetVerticalPos()->GetBand() : nullptr;
  TXSectionCapFmt* column = page && page->GetHorizontalPos() ? page->GetHorizontalPos()->GetBand() : nullptr;
  if (!row || !column || !root || !root->GetZoneList()) return nullptr;
  *section = row->GetSection();
  // section may be set although no zone exists for this pair of bands, so callers must check the
  // answer as well.
  TXReportZoneFmt* zone = root->GetZoneList()->Find(row, column);
  return zone ? zone->GetActiveAlternative() : nullptr;
}

// The mode is cleared before the entries are looked at, so a pick that fits nothing still leaves
// the mode. The command is posted and not sent, so it is handled from the message loop and not
// inside this call.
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
