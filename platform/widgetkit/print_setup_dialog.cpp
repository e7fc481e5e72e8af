/*
 * Lets the user edit the paper, orientation and margins of a TXPrintSetupValues. OnInitDialog
 * fills the controls from the values, OnCommand writes them back on OK, and TXRunPrintSetup wraps
 * both in one call. The dialog keeps a reference, so the values must outlive it. They are in twips
 * while the margin controls work in whole millimetres, hence the two conversion helpers.
 */
#include "widgetkit/print_setup_dialog.h"

#include <cmath>
#include <string>

#include "widgetkit/dialog_template.h"

namespace {

void RegisterTemplate() {
  static const bool registered = [] {
    std::vector<TXControlTemplate> controls = {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXPrintSetupDialog::kPaper, TXControlKind::Combo, ""},
        {TXPrintSetupDialog::kPortrait, TXControlKind::Radio, "Portrait", TXControlTemplate::kGroupStart},
        {TXPrintSetupDialog::kLandscape, TXControlKind::Radio, "Landscape"},
    };
    // The margin ids are consecutive, 1155 to 1158, in the order of the margins array.
    for (int i = 0; i < 4; ++i) controls.push_back({TXPrintSetupDialog::kFirstMargin + i, TXControlKind::Spin, ""});
    TXDialogTemplates::Register({TXPrintSetupDialog::kTemplateId, "Page Setup", std::move(controls)});
    return true;
  }();
  (void)registered;
}

// Rounds to whole millimetres, so the way back is not exact: 1130 twips show as 20, and 20
// converts to 1134.
int ToMillimetres(int32_t twips) { return static_cast<int>(std::lround(twips * 25.4 / 1440.0)); }
int32_t ToTwips(double millimetres) { return static_cast<int32_t>(std::lround(millimetres * 1440.0 / 25.4)); }

}  // namespace

// Sizes are upright and in twips: Letter is 8.5 by 11 inches, so 12240 by 15840. The position in
// this table is also the combo index that OnCommand reads back.
const TXPrintSetupDialog::Paper TXPrintSetupDialog::kPapers[5] = {
    {"A4", 11906, 16838}, {"Letter", 12240, 15840}, {"Legal", 12240, 20160}, {"A3", 16838, 23811}, {"A5", 8391, 11906},
};

TXPrintSetupDialog::TXPrintSetupDialog(TXPrintSetupValues& values, HWND owner)
    : TXDialog(nullptr, kTemplateId, 0, owner), m_values(values) {
  RegisterTemplate();
}

BOOL TXPrintSetupDialog::OnInitDialog() {
  TXControl* paper = nullptr;
  if (!BindControl(kPaper, &paper)) return FALSE;
  int chosen = -1;
  for (int i = 0; i < 5; ++i) {
    (void)paper->AddString(kPapers[i].name);
    // Both sides must match exactly, so an A4 sheet given sideways, 16838 by 11906, counts as
    // custom.
    if (kPapers[i].width == m_values.paperWidth && kPapers[i].height == m_values.paperHeight) chosen = i;
  }
  m_bCustom = chosen < 0;
  if (m_bCustom) chosen = paper->AddString("Custom");
  (void)paper->SetCurSel(chosen);
  for (int id : {kPortrait, kLandscape})
    if (TXControl* radio = GetControl(id)) (void)radio->SetCheck((id == kLandscape) == (m_values.orientation == 1));
  for (int i = 0; i < 4; ++i) {
    TXControl* margin = GetControl(kFirstMargin + i);
    if (!margin) return FALSE;
    margin->SetRange(0, 200);
    margin->SetValue(ToMillimetres(m_values.margins[i]));
    margin->SetText(TXString(std::to_string(ToMillimetres(m_values.margins[i])).c_str()));
  }
  return TRUE;
}

BOOL TXPrintSetupDialog::OnCommand(WPARAM command) {
  // OK's press; its other notices (focus on a shown dialog's default button) are not.
  if (LOWORD(command) != 1 || HIWORD(command) != TXNotify::kButton) return FALSE;
  TXPrintSetupValues chosen = m_values;
  const int paper = GetControl(kPaper) ? GetControl(kPaper)->GetCurSel() : -1;
  // Only 0 to 4 index the table. With "Custom", added after those, or with no selection, the paper
  // size stays as it was.
  if (paper >= 0 && paper < 5) {
    chosen.paperWidth = kPapers[paper].width;
    chosen.paperHeight = kPapers[paper].height;
  }
  const TXControl* landscape = GetControl(kLandscape);
  chosen.orientation = landscape && landscape->GetCheck() ? 1 : 0;
  // A margin the user left as shown keeps its twips: the whole millimetres
  // shown are not the value.
  for (int i = 0; i < 4; ++i)
    if (const TXControl* margin = GetControl(kFirstMargin + i);
        margin && margin->GetValue() != ToMillimetres(m_values.margins[i]))
      chosen.margins[i] = ToTwips(margin->GetValue());
  // Written in one step once all controls are read; until OK is pressed the caller's values are
  // untouched.
  m_values = chosen;
  EndDialog(1);
  return TRUE;
}

int TXRunPrintSetup(TXPrintSetupValues& values, HWND owner) {
  TXPrintSetupDialog dialog(values, owner);
  // Every result other than 1 is reported as 2.
  return dialog.DoModal() == 1 ? 1 : 2;
}
