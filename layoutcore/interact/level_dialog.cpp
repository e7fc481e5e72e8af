/*
 * Runs a small dialog around one spin field, with its template registered before it can be shown.
 * The value and range set by the opener fill the field at initialization, so they must be set
 * before then. OK writes the field back into the same value, while Cancel leaves it untouched.
 */
#include "layoutcore/interact/level_dialog.h"

#include <algorithm>
#include <cmath>

#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

void TXRegisterLevelDialogResources() {
  static const bool registered = [] {
    TXDialogTemplates::Register({TXDialog20522::kTemplateId, "Break level", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXDialog20522::kPosition, TXControlKind::Spin},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterLevelDialogResources(), true);
}  // namespace

TXDialog20522::TXDialog20522(HWND parent, int axis, TXBreakDescriptor* copy, TXBlockFmt* block)
    : TXDialog(parent, kTemplateId, kHelpId), m_axis(axis), m_copy(copy), m_block(block) {
  TXRegisterLevelDialogResources();
}

TXDialog20522::~TXDialog20522() = default;

BOOL TXDialog20522::OnInitDialog() {
  if (!BindControl(kPosition, &m_position)) return FALSE;
  m_position->SetStep(1);
  m_position->SetRange(m_low, m_high);
  m_position->SetValue(m_value);
  (void)EnableControl(kPosition, m_low != m_high);
  return TRUE;
}

BOOL TXDialog20522::OnCommand(WPARAM command) {
  const UINT id = LOWORD(command);
  if (HIWORD(command) != TXNotify::kButton) return FALSE;
  if (id == 1) {
    const double typed = m_position ? std::trunc(m_position->GetValue()) : m_value;
    // Clamping happens in double, before the cast, so a huge entry cannot overflow int. With range
    // 1 to 4, 2.9 gives 2 and 9 gives 4; low must not exceed high.
    m_value = static_cast<int>(std::clamp<double>(typed, m_low, m_high));
    EndDialog(1);
    return TRUE;
  }
  if (id == 2) {
    EndDialog(2);
    return TRUE;
  }
  return FALSE;
}
