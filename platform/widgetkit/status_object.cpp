/*
 * Keeps the texts of the three lock indicators in an array indexed by id, and refreshes one from
 * the keyboard's toggle state on request.
 */
#include "widgetkit/status_object.h"

#include "widgetkit/resource_texts.h"
#include "win32/input_state.h"
#include "win32/win_messages.h"

bool TXStatusObject::SetIndicatorText(UINT indicatorId, const TXString& text) {
  if (indicatorId < kCapsIndicator || indicatorId > kScrollIndicator) return false;
  // The ids are consecutive, so 59138 - 59137 = 1 picks the num lock slot.
  m_indicators[indicatorId - kCapsIndicator] = text;
  return true;
}

TXString TXStatusObject::GetIndicatorText(UINT indicatorId) const {
  if (indicatorId < kCapsIndicator || indicatorId > kScrollIndicator) return {};
  return m_indicators[indicatorId - kCapsIndicator];
}

TXStatusObject& TXGetApplicationStatusObject() {
  // Built on the first call and shared by all callers.
  static TXStatusObject status;
  return status;
}

bool TXStatusObject::UpdateKeyIndicator(UINT indicatorId) {
  if (indicatorId < kCapsIndicator || indicatorId > kScrollIndicator) return false;
  // Must stay in the order of the indicator ids.
  static constexpr int kKeys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
  // The low bit of GetKeyState is the toggle; the high bit says whether the key is down.
  const bool on = (GetKeyState(kKeys[indicatorId - kCapsIndicator]) & 1) != 0;
  (void)SetIndicatorText(indicatorId, on ? TXResourceTexts::Get(indicatorId) : TXString());
  return on;
}
