/*
 * Stores four integers unchanged, with no range check, and always reports success.
 */
#include "calcweave/quad_value.h"

TXQuadValue::~TXQuadValue() = default;

TXSuccess TXQuadValue::Init(int32_t v1, int32_t v2, int32_t v3, int32_t v4) {
  m_nValue1 = v1;
  m_nValue2 = v2;
  m_nValue3 = v3;
  m_nValue4 = v4;
  return TXSuccess::Success();
}
