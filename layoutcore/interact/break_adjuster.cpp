/*
 * Brackets a change of a cell's variable: the constructor works on the state before it and the
 * destructor on the state after it. Tables and crosstabs are told through UpdateCellVariableUse,
 * with 0 before and 1 after. For other blocks the section's break and the sorts are exchanged at
 * once, and the destructor has nothing to do.
 */
#include "layoutcore/interact/break_adjuster.h"

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "utilkit/dword_list.h"

namespace {

uint32_t VariableOf(const TXCellFmt* cell) {
  uint32_t variable = 0;
  return cell && cell->TryGetVariable(variable) ? variable : 0;
}

// The section breaking only on the replaced variable breaks on the new one;
// the block's sorts on it move along.
void ReplaceSectionBreak(TXReportBlockFmt* block, TXCellFmt* target, uint32_t replaced, uint32_t variable) {
  TXSectionFmt* section = target->GetAxisSection(1);
  TXVariableDictionnary* dictionary = block->GetDictionary();
  if (!section || !dictionary || !replaced || !variable || replaced == variable) return;
  TXDWordArray breaks;
  section->CollectBreakVars(breaks);
  // A section that breaks on several variables, or on another one, is left alone, and its block's
  // sorts with it.
  if (breaks.GetCount() != 1 || breaks.GetAt(0) != replaced) return;
  const TXVariableEntry* entry = dictionary->GetEntry(variable);
  if (!entry || !entry->IsDimension()) return;
  section->GetGenerators().Replace(replaced, variable);
  for (int axis : {0, 1}) {
    // 2 stands for no order, so an axis without a sort on the replaced variable is skipped. With
    // order 0 the old sort is removed and an ascending one on the new variable added to the same
    // axis.
    int order = 2;
    if (!block->GetSortOrder(replaced, order, axis, nullptr) || order == 2) continue;
    block->RemoveSorts(replaced, axis, nullptr);
    if (order == 0) block->AddAscendingSort(axis, variable, nullptr);
    else block->AddDescendingSort(axis, variable, nullptr);
  }
}

}  // namespace

TXBreakAdjuster::TXBreakAdjuster(TXCellFmt* source, TXCellFmt* target, bool move) : m_pTarget(target) {
  TXReportBlockFmt* targetBlock = target ? target->GetOwnerFormat() : nullptr;
  TXReportBlockFmt* sourceBlock = source ? source->GetOwnerFormat() : nullptr;
  if (targetBlock && TXItemView::IsTableOrCrosstab(targetBlock)) {
    // Slot 140 answers success for variables it does not follow.
    (void)targetBlock->UpdateCellVariableUse(target, 0);
    // Kept only for a table or crosstab; a null here makes the destructor skip its call.
    m_pTargetBlock = targetBlock;
  } else if (targetBlock) {
    ReplaceSectionBreak(targetBlock, target, VariableOf(target), VariableOf(source));
  }
  // When a cell is dropped on itself, the target branch has already handled it.
  if (move && sourceBlock && source != target && TXItemView::IsTableOrCrosstab(sourceBlock))
    (void)sourceBlock->UpdateCellVariableUse(source, 0);
}

TXBreakAdjuster::~TXBreakAdjuster() {
  if (m_pTargetBlock && m_pTarget) (void)m_pTargetBlock->UpdateCellVariableUse(m_pTarget, 1);
}
