#pragma once
// TXQuadValue: four 32-bit values, for modules outside the system.
//
//   TXQuadValue q;
//   q.Init(1, 2, 3, 4);                   // always succeeds
//   q.GetValue3();                        // 3

#include <cstdint>

#include "calcweave/calc_object.h"

class TXQuadValue : public TXCalcObject {
 public:
  TXQuadValue() = default;
  ~TXQuadValue() override;

  // Stores the four values; success.
  TXSuccess Init(int32_t v1, int32_t v2, int32_t v3, int32_t v4);
  int32_t GetValue1() const { return m_nValue1; }
  int32_t GetValue2() const { return m_nValue2; }
  int32_t GetValue3() const { return m_nValue3; }
  int32_t GetValue4() const { return m_nValue4; }

 private:
  int32_t m_nValue1 = 0;
  int32_t m_nValue2 = 0;
  int32_t m_nValue3 = 0;
  int32_t m_nValue4 = 0;
};
