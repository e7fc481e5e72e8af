#pragma once
// TXAxisPosition and TXComputedBlock: how layout, pagination, cells and
// charts name a computed cell and read its value.
//
// TXAxisPosition holds a position on each axis (-1 for none). A
// TXComputedBlock binds a calculator, a block structure and an outer
// position (where a nested block stands in the root; the root's cell for
// the root block) and reads values and counts through the calculator:
//
//   TXComputedBlock cells(&calc, nestedStructure);
//   cells.SetAxisPosition(TXAxisPosition(row, 0));
//   TXTypedValue v;
//   cells.GetValue(revenue, innerRow, 0, v, -1);
//   int32_t rows = cells.GetCount(0);
//
// Neither object is stored; neither owns what it points to.

#include <cstdint>

#include "calcweave/calc_object.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"

class TXBlockDescr;
class TXReportCalculator;

class TXAxisPosition : public TXCalcObject {
 public:
  // Both positions -1.
  TXAxisPosition() = default;
  TXAxisPosition(int32_t p0, int32_t p1) : m_nPosition{p0, p1} {}
  // Always success.
  TXSuccess Set(int32_t p0, int32_t p1);
  void CopyFrom(const TXAxisPosition& other);
  // The position on axis 0 or 1; -1 for any other axis.
  int32_t Get(int axis) const { return axis == 0 || axis == 1 ? m_nPosition[axis] : -1; }

 private:
  int32_t m_nPosition[2] = {-1, -1};
};

class TXComputedBlock : public TXCalcObject {
 public:
  // Everything null, position (-1, -1).
  TXComputedBlock() = default;
  TXComputedBlock(TXReportCalculator* calculator, TXBlockDescr* block);
  // Stores both pointers (in any case); success exactly when both are set.
  TXSuccess Init(TXReportCalculator* calculator, TXBlockDescr* block, const TXAxisPosition& position);
  const TXAxisPosition& GetAxisPosition() const { return m_position; }
  void SetAxisPosition(const TXAxisPosition& position) { m_position.CopyFrom(position); }
  TXBlockDescr* GetBlock() const { return m_pBlock; }
  void SetBlock(TXBlockDescr* block) { m_pBlock = block; }
  TXReportCalculator* GetCalculator() const { return m_pCalculator; }
  void SetCalculator(TXReportCalculator* calculator) { m_pCalculator = calculator; }

  // The value of the variable at the inner positions of the block placed
  // at the accessor's position (-1 counts as 0); the item is found by
  // variable when `itemPosition` is -1. Failure without a calculator.
  TXSuccess GetValue(TXVariable variable, int32_t inner0, int32_t inner1, TXTypedValue& value,
                     int32_t itemPosition) const;
  // The number of positions of the block on the axis at the accessor's
  // position; 0 without a calculator.
  int32_t GetCount(int axis) const;

 private:
  TXBlockDescr* m_pBlock = nullptr;
  TXReportCalculator* m_pCalculator = nullptr;
  TXAxisPosition m_position;
};
