/*
 * Forwards value and count reads to a report calculator, adding the block and outer position held
 * here; results are not kept, so each read asks the calculator again.
 */
#include "calcweave/computed_block.h"

#include "calcweave/report_calculator.h"

TXSuccess TXAxisPosition::Set(int32_t p0, int32_t p1) {
  m_nPosition[0] = p0;
  m_nPosition[1] = p1;
  return TXSuccess::Success();
}

void TXAxisPosition::CopyFrom(const TXAxisPosition& other) {
  m_nPosition[0] = other.m_nPosition[0];
  m_nPosition[1] = other.m_nPosition[1];
}


TXComputedBlock::TXComputedBlock(TXReportCalculator* calculator, TXBlockDescr* block)
    : m_pBlock(block), m_pCalculator(calculator) {}

TXSuccess TXComputedBlock::Init(TXReportCalculator* calculator, TXBlockDescr* block, const TXAxisPosition& position) {
  m_pCalculator = calculator;
  m_pBlock = block;
  m_position.CopyFrom(position);
  // A failure does not undo the stores above: with a null block and a set calculator, later reads
  // still pass the null block on.
  return TXSuccess::From(calculator && block);
}

TXSuccess TXComputedBlock::GetValue(TXVariable variable, int32_t inner0, int32_t inner1, TXTypedValue& value,
                                    int32_t itemPosition) const {
  if (!m_pCalculator) return TXSuccess::Failure();
  // A position of (-1, 3) is read as (0, 3) here, whereas GetCount passes the -1 through
  // unchanged.
  const int32_t p0 = m_position.Get(0) < 0 ? 0 : m_position.Get(0);
  const int32_t p1 = m_position.Get(1) < 0 ? 0 : m_position.Get(1);
  return m_pCalculator->GetValueInBlock(m_pBlock, variable, p0, p1, inner0, inner1, value, itemPosition);
}

int32_t TXComputedBlock::GetCount(int axis) const {
  if (!m_pCalculator) return 0;
  return m_pCalculator->GetCount(m_pBlock, axis, m_position.Get(0), m_position.Get(1));
}
