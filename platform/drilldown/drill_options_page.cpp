/*
 * Shows the stored drill mode as a checked radio button and stores the button checked when the
 * sheet is applied. A button's index in kRadios is the mode itself: 1002 is at index 1, so it
 * stands for mode 1.
 */
#include "drilldown/drill_options_page.h"

#include "settingsreg/report_user_preferences.h"
#include "widgetkit/dialog_template.h"

void TXRegisterDrillOptionsTemplate() {
  TXDialogTemplates::Register({TXDrillOptionsPage::kTemplate, "Drill down", {
      {1001, TXControlKind::Radio, "Open the result in a copy of the report", TXControlTemplate::kGroupStart},
      {1002, TXControlKind::Radio, "Drill in place"},
      {1003, TXControlKind::Radio, "Ask each time"}}});
}

TXDrillOptionsPage::TXDrillOptionsPage() : TXPropertyPage(kTemplate) {}

BOOL TXDrillOptionsPage::OnInitDialog() {
  // OnApply uses these controls without a null test, so a missing one fails the page here.
  for (int id : kRadios)
    if (!GetControl(id)) return FALSE;
  TXReportUserPreferences prefs;
  const uint16_t mode = prefs.GetDrillMode();
  // A stored mode above 2 would index past kRadios; it leaves the buttons as they are.
  if (mode <= 2) GetControl(kRadios[mode])->SetCheck(kTXChecked);
  return TRUE;
}

void TXDrillOptionsPage::OnApply(UINT commandId) {
  if (commandId != 1) return;
  for (uint16_t mode = 0; mode < 3; ++mode)
    if (GetControl(kRadios[mode])->GetCheck() == kTXChecked) {
      TXReportUserPreferences prefs;
      (void)prefs.SetDrillMode(mode);  // a preference that cannot be written keeps the last mode
    }
}
