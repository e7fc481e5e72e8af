#pragma once
// The texts and templates of the alerter dialogs (alerters_dlg.h,
// alerter_sheet.h, alerter_value_dlg.h): registered once, when the first
// of them is made.

#include <cstdint>

#include "fndkit/tx_string.h"

namespace txalerter {

inline constexpr int kAlertersTemplate = 20554;
inline constexpr int kGeneralTemplate = 20557;
inline constexpr int kConditionsTemplate = 20558;
inline constexpr int kValueTemplate = 20559;
inline constexpr int kFormulaTemplate = 20564;

void RegisterResources();
// The text of the id (TXResourceTexts).
TXString Text(uint32_t id);

}  // namespace txalerter
