/*
 * Registers the controls of the zoom dialog, checks the choice that fits the current value when it
 * opens, and turns the checked choice back into a percentage on OK. OnInitDialog must have bound
 * the controls before OnCommand or ChosenValue uses them. The fit choice depends on the sizes
 * given to SetValues, and Cancel leaves the stored value as it was.
 */
#include "layoutcore/interact/zoom_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

namespace {

// In the order of the ids from kZoom200 and of m_choices[0..2]; the index of a preset is the index
// of its radio button.
constexpr int kPresets[] = {200, 100, 75};

}  // namespace

void TXRegisterZoomDialogResources() {
  // The static initialiser runs the registration once, however often the constructor and kLoaded
  // call this.
  static const bool registered = [] {
    TXDialogTemplates::Register({TXDialog20532::kTemplateId, "Zoom", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXDialog20532::kZoom200, TXControlKind::Radio, "200%", TXControlTemplate::kGroupStart},
        {TXDialog20532::kZoom100, TXControlKind::Radio, "100%"},
        {TXDialog20532::kZoom75, TXControlKind::Radio, "75%"},
        {TXDialog20532::kFitWidth, TXControlKind::Radio, "Page width"},
        {TXDialog20532::kTyped, TXControlKind::Radio, "Custom:"},
        {TXDialog20532::kTypedValue, TXControlKind::Edit},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterZoomDialogResources(), true);
}  // namespace

TXDialog20532::TXDialog20532() : TXDialog(nullptr, kTemplateId) { TXRegisterZoomDialogResources(); }

void TXDialog20532::SetValues(int32_t clientWidth, int32_t clientHeight, int32_t pageWidth, int32_t pageHeight) {
  m_nClientWidth = clientWidth;
  m_nClientHeight = clientHeight;
  m_nPageWidth = pageWidth;
  m_nPageHeight = pageHeight;
}

BOOL TXDialog20532::OnInitDialog() {
  for (int i = 0; i < 5; ++i)
    if (!BindControl(kZoom200 + i, &m_choices[i])) return FALSE;
  if (!BindControl(kTypedValue, &m_typed)) return FALSE;
  m_typed->SetAllowedChars("0123456789");
  m_typed->SetLimitText(3);
  // 75 is found at index 2, so choice 2 is checked; 130 matches no preset and checks index 4, the
  // typed choice.
  const int* preset = std::find(std::begin(kPresets), std::end(kPresets), m_nValue);
  const int checked = preset != std::end(kPresets) ? static_cast<int>(preset - std::begin(kPresets)) : 4;
  (void)m_choices[checked]->SetCheck(1);
  m_typed->SetText(TXString(std::to_string(m_nValue).c_str()));
  return TRUE;
}

BOOL TXDialog20532::OnCommand(WPARAM command) {
  const UINT id = LOWORD(command), code = HIWORD(command);
  if (id == static_cast<UINT>(kTypedValue) && code == TXNotify::kTextChanged) {
    // Typing a value chooses it.
    for (int i = 0; i < 5; ++i) (void)m_choices[i]->SetCheck(i == 4 ? 1 : 0);
    return TRUE;
  }
  if (id == 1 && code == TXNotify::kButton) {
    m_nValue = ChosenValue();
    EndDialog(1);
    return TRUE;
  }
  if (id == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  return TXDialog::OnCommand(command);
}

int TXDialog20532::ChosenValue() const {
  for (int i = 0; i < 3; ++i)
    if (m_choices[i]->GetCheck()) return kPresets[i];
  if (m_choices[3]->GetCheck()) {
    // The page's width with its 400-twip margin fills the client width.
    const int64_t fit = int64_t{m_nClientWidth} * 100 / std::max<int64_t>(int64_t{m_nPageWidth} + 400, 1);
    // A client width of 10000 and a page width of 12240 give 1000000 / 12640 = 79.
    return static_cast<int>(std::clamp<int64_t>(fit, kMinimum, kMaximum));
  }
  // An empty field parses as 0 and becomes 10; 999 becomes 400.
  const long typed = std::strtol(m_typed->GetText().str().c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(typed, kMinimum, kMaximum));
}
