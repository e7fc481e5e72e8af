#pragma once
// TXBlockOptionsData: the aggregates of one cell's variable in its block,
// as the aggregate dialog edits them (commands 35020, 35237, 35241). A
// crosstab measure stands on both axes: its states merge both, and each
// switch goes to both.
//
//   TXBlockOptionsData data;
//   if (data.InitFromCell(cell).Succeeded()) report->RunAggregateDialog(&data);

#include <memory>

#include "calcweave/aggregate_dlg.h"

class TXAxisEntry;
class TXBlockItem;
class TXReportBlockFmt;

class TXBlockOptionsData : public TXAggregateChoice {
 public:
  static constexpr int kBothAxes = 2;

  TXBlockOptionsData();
  ~TXBlockOptionsData() override;

  // The cell's block, the structure item of its variable and the axis:
  // a crosstab's level on its own axis, a measure on both; other blocks
  // axis 0. Failure without an item or a position on any axis.
  TXSuccess InitFromCell(TXFirst* cell) override;
  TXSuccess Init(TXFirst*, int32_t, int32_t, const TXString&) override { return TXSuccess::Failure(); }
  void Prepare(int32_t) override {}
  // Level 6; with flag 1 the report recomputes; the action is kept.
  void Apply(int32_t flag) override;
  // Tri-state boxes: present on, absent off, mixed levels (or one axis
  // mixed) indeterminate; both axes: present on both is on.
  TXSuccess GetStates(int32_t flag, TXAggregateStates& states) override;
  TXSuccess GetAvailability(TXAggregateStates& available) override;
  int32_t GetFlag() override { return 1; }
  void GetName(TXString& name) override { name = m_name; }
  TXSuccess SetSum(int32_t on) override { return Set(0, on); }
  TXSuccess SetCount(int32_t on) override { return Set(1, on); }
  TXSuccess SetAverage(int32_t on) override { return Set(2, on); }
  TXSuccess SetMaximum(int32_t on) override { return Set(4, on); }
  TXSuccess SetMinimum(int32_t on) override { return Set(3, on); }
  TXSuccess SetPercent(int32_t on) override { return Set(5, on); }

  int GetAxis() const { return m_axis; }
  TXReportBlockFmt* GetBlock() const { return m_block; }

 private:
  // `aggregate` in the block's order SUM, COUNT, AVG, MIN, MAX, PERCENT.
  TXSuccess Set(int aggregate, int32_t on);

  TXReportBlockFmt* m_block = nullptr;
  TXBlockItem* m_item = nullptr;
  std::unique_ptr<TXAxisEntry> m_entry;
  TXString m_name;
  int m_axis = 0;
};
