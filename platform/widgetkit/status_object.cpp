#include "widgetkit/status_object.h"

bool TXStatusObject::SetIndicatorText(UINT indicatorId, const TXString& text) {
  if (indicatorId < kCapsIndicator || indicatorId > kScrollIndicator) return false;
  m_indicators[indicatorId - kCapsIndicator] = text;
  return true;
}

TXString TXStatusObject::GetIndicatorText(UINT indicatorId) const {
  if (indicatorId < kCapsIndicator || indicatorId > kScrollIndicator) return {};
  return m_indicators[indicatorId - kCapsIndicator];
}

TXStatusObject& TXGetApplicationStatusObject() {
  static TXStatusObject status;
  return status;
}
