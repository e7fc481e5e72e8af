/*
 * Ends a dialog's change by pressing the Format sheet's Apply, and keeps the data-label type
 * directly in the group's third option, read as 0 without a group.
 */
#include "layoutcore/formatdlg/graph_view_settings.h"

#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/model/graph_model.h"
#include "widgetkit/control.h"

namespace {

// The sheet's Apply, as its button sends it.
void PressSheetApply(TXFormatSheet* sheet) {
  if (sheet) sheet->Notify(TXPropertySheet::kApplyId, TXNotify::kButton);
}

}  // namespace

// The argument is ignored, so every end of a change applies the sheet.
void TXGraph3DViewSettings::EndChange(int32_t) { PressSheetApply(m_sheet); }

int32_t TXGroupDataLabelSettings::GetDataLabelType() { return m_group ? m_group->GetThirdOption() : 0; }

void TXGroupDataLabelSettings::SetDataLabelType(int32_t type) {
  if (m_group) (void)m_group->SetThirdOption(type);
}

int32_t TXGroupDataLabelSettings::IsDataLabelTypeAllowed(int32_t type) {
  if (type < 0) return 0;
  switch (m_chartType) {
    case 0:
      // Type 2 for a group of subtype 1, or without a group, answers 0.
      return type == 0 || type == 1 || type == 3 ||
             ((type == 2 || type == 4) && m_group && m_group->GetSubType() == 2);
    case 1:
      return type == 0;
    case 2:
      return type == 0 || type == 1;
    case 3:
      return 1;
    default:
      return 0;
  }
}

void TXGroupDataLabelSettings::EndChange(int32_t) { PressSheetApply(m_sheet); }
