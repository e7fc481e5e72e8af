/*
 * Finds the block, structure item and axis entry behind a cell, then reads and switches the
 * aggregates of its variable there. InitFromCell must succeed first, since the other calls work
 * through the block it stores and fail or do nothing without one. Set changes the block only;
 * Apply afterwards announces the change and brings the layout up to date.
 */
#include "layoutcore/dialogs/block_options_data.h"

#include "calcweave/block_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"

// Both are defined here because the header only declares TXAxisEntry, and the unique_ptr member
// needs the complete type to delete its entry.
TXBlockOptionsData::TXBlockOptionsData() = default;
TXBlockOptionsData::~TXBlockOptionsData() = default;

TXSuccess TXBlockOptionsData::InitFromCell(TXFirst* object) {
  // Clearing first means that a failure below leaves the object without a block instead of with
  // the previous cell's.
  m_block = nullptr;
  m_item = nullptr;
  m_entry.reset();
  m_name.Empty();
  auto* cell = dynamic_cast<TXCellFmt*>(object);
  TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  TXBlockItem* item = block ? block->FindStructureItemOfCell(cell) : nullptr;
  // The entry is owned from here on, so the early failure returns release it.
  std::unique_ptr<TXAxisEntry> entry(block ? block->GetEntryOfCell(cell) : nullptr);
  if (!item || !entry) return TXSuccess::Failure();
  const int kind = block->GetBlockKind();
  if (kind == TXBlockFmt::kCrosstab || kind == TXBlockFmt::kCrosstabAlt) {
    // A level has its own axis; a measure of the body lies on both.
    if (entry->GetLevelAxis() >= 0) m_axis = entry->GetLevelAxis() > 0 ? 1 : 0;
    else if (item->GetLevelIndex(0) >= 0 && item->GetLevelIndex(1) >= 0) m_axis = kBothAxes;
    else return TXSuccess::Failure();
  } else {
    if (item->GetLevelIndex(0) < 0) return TXSuccess::Failure();
    m_axis = 0;
  }
  m_block = block;
  m_item = item;
  m_entry = std::move(entry);
  return TXSuccess::Success();
}

// The change is propagated before the layout pass, so the pass works on the new content. A flag
// other than 1 skips the pass but still ends the user action.
void TXBlockOptionsData::Apply(int32_t flag) {
  if (!m_block) return;
  TXBlockFmt::PropagateChangeLevel(m_block, TXBlockFmt::kLevelContent);
  auto* report = dynamic_cast<_TXReport*>(m_block->GetOwnerReport());
  if (!report) return;
  if (flag == 1) (void)report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
  report->EndUserAction(1);
}

TXSuccess TXBlockOptionsData::GetStates(int32_t, TXAggregateStates& states) {
  states.fill(kOff);
  if (!m_block) return TXSuccess::Failure();
  TXBlockFmt::AggregateRow merged{};
  // With kBothAxes the comparison is false, so this call reads axis 0 and the one below reads axis
  // 1.
  if (m_block->GetAggregateStates(m_entry.get(), -1, m_axis == 1, merged).Failed()) return TXSuccess::Failure();
  if (m_axis == kBothAxes) {
    TXBlockFmt::AggregateRow second{};
    if (m_block->GetAggregateStates(m_entry.get(), -1, true, second).Failed()) return TXSuccess::Failure();
    // Present on both is present; either mixed is mixed; else absent.
    for (size_t k = 0; k < merged.size(); ++k)
      merged[k] = merged[k] == 0 && second[k] == 0 ? 0 : (merged[k] == 2 || second[k] == 2 ? 2 : 1);
  }
  // The block codes 0 as present, 1 as absent and 2 as mixed. For a measure, 0 on one axis and 1
  // on the other merge to 1, which becomes kOff.
  for (size_t k = 0; k < merged.size(); ++k) states[k] = merged[k] == 0 ? kOn : (merged[k] == 1 ? kOff : kMixed);
  return TXSuccess::Success();
}

TXSuccess TXBlockOptionsData::GetAvailability(TXAggregateStates& available) {
  available.fill(0);
  TXBlockFmt::AggregateRow flags{};
  if (!m_block || m_block->GetAggregateAvailability(m_entry.get(), flags).Failed()) return TXSuccess::Failure();
  for (size_t k = 0; k < flags.size(); ++k) available[k] = flags[k];
  return TXSuccess::Success();
}

TXSuccess TXBlockOptionsData::Set(int aggregate, int32_t on) {
  if (!m_block) return TXSuccess::Failure();
  const char* name = TXBlockFmt::kAggregateNames[aggregate];
  if (m_axis != kBothAxes) return m_block->SetAggregate(m_entry.get(), name, -1, m_axis == 1, on != 0, false);
  // Axis 0 is switched first; if it refuses, axis 1 is left alone and the failure is returned.
  for (const bool other : {false, true})
    if (TXSuccess r = m_block->SetAggregate(m_entry.get(), name, -1, other, on != 0, false); r.Failed()) return r;
  return TXSuccess::Success();
}
