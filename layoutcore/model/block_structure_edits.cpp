// Edits that keep a report block's breaks in step with its cells: the axis
// entry a cell stands for, the break that holds an entry, moving a break,
// and turning cells into breaks or taking them out of theirs.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "tx/report_interface.h"

// A null cell is passed on as variable 0, which the lookup refuses, so the answer is then null.
// The entry returned is a new object that the caller owns; the callers here hold it in a
// unique_ptr.
TXAxisEntry* TXReportBlockFmt::GetEntryOfCell(const TXCellFmt* cell) const {
  return GetEntryOfVariable(cell ? cell->GetVariable() : 0);
}

// The object axes are searched before the level axes and the first match wins, so a variable
// present on both is reported by its object entry.
TXAxisEntry* TXReportBlockFmt::GetEntryOfVariable(uint32_t variable) const {
  if (!variable) return nullptr;
  for (int i = 0; i < GetObjectAxisCount(); ++i)
    for (int j = 0; j < GetObjectCount(i); ++j)
      if (GetObjectVariable(i, j) == variable) return MakeObjectEntry(i, j);
  for (int axis = 0; axis < GetLevelAxisCount(); ++axis)
    for (int level = 0; level < GetLevelCount(axis); ++level)
      if (GetLevelVariable(axis, level) == variable) return MakeLevelEntry(axis, level);
  return nullptr;
}

// The level is added to the format root first, and only then is the variable taken out of the
// blocks. If the root refuses the level, the blocks still hold the variable and nothing has moved.
TXSuccess TXReportBlockFmt::MoveCellVariableToSection(const TXCellFmt* cell) {
  std::unique_ptr<TXAxisEntry> entry(GetEntryOfCell(cell));
  TXReportInterface* report = GetOwnerReport();
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  if (!entry || !root) return TXSuccess::Failure();
  const uint32_t variable = entry->GetVariable();
  // Only the variable travels to the root; the -1 positions drop the place the entry had in this
  // block.
  const TXAxisEntry plain(-1, -1, -1, variable);
  if (!root->CanAddLevel(0, -1, &plain) || root->AddLevel(0, -1, &plain).Failed()) return TXSuccess::Failure();
  TXArrayULong moved;
  moved.Add(variable);
  // The root's new level may have taken this block into its zone: the zone asked is where it stands now.
  std::vector<TXBlockFmt*> blocks;
  for (int l = 0; m_pZoneAlt && l < m_pZoneAlt->GetLineCount(); ++l)
    for (int p = 0; p < m_pZoneAlt->GetCellCount(l); ++p)
      if (auto* block = dynamic_cast<TXBlockFmt*>(m_pZoneAlt->GetCell(p, l))) blocks.push_back(block);
  // A block with no zone, or in a zone that yields no block, is still handled on its own.
  if (blocks.empty()) blocks.push_back(this);
  for (TXBlockFmt* block : blocks) (void)block->RemoveVariables(moved);  // a block without it has nothing to lose
  if (report->GetDrillObject()) (void)root->ResetDrillFilter(variable, nullptr);
  // Propagation starts at the root rather than at this block, because the root gained a level as
  // well.
  PropagateChangeLevel(root, kLevelContent);
  return TXSuccess::Success();
}

// Returns a clone that the caller owns, so changing it does not change the block. The style's
// index only tells whether the entry is in a break; the break itself is found by looking for the
// variable.
TXBreakDescriptor* TXReportBlockFmt::GetBreakOfEntry(const TXAxisEntry* entry) const {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  if (!variable) return nullptr;
  TXEntryStyle style;
  GetEntryStyle(entry, style);
  if (style.breakIndex <= 0) return nullptr;  // the block level
  TXBreakDescrListIter it(GetBreakList(entry->GetLevelAxis() == 1 ? 1 : 0));
  while (TXBreakDescriptor* brk = it.Next())
    if (brk->HasVariable(variable)) return brk->Clone();
  return nullptr;
}

// Reorders by rebuilding: every variable is taken out of its break, the groups are rearranged in
// memory, and each variable is added again at its group's new index. With groups [], [A], [B, C],
// [D], moving D to target 1 gives [], [D], [A], [B, C], so A goes back at 2 and both B and C at 3.
TXSuccess TXReportBlockFmt::MoveBreak(const TXAxisEntry* entry, int target) {
  const uint32_t variable = entry ? entry->GetVariable() : 0;
  if (!variable) return TXSuccess::Failure();
  int axis = 0;
  // List 0 is tried first and list 1 only when the variable is not there; a missing list counts as
  // not found.
  int from = GetBreakList(0) ? GetBreakList(0)->FindVariable(variable) : -1;
  if (from < 0) {
    axis = 1;
    from = GetBreakList(1) ? GetBreakList(1)->FindVariable(variable) : -1;
  }
  TXBreakDescrList* list = from < 0 ? nullptr : GetBreakList(axis);
  // The target is an index in the present list, so it runs from 0 to size - 1.
  if (!list || target < 0 || target >= list->GetSize()) return TXSuccess::Failure();
  // Every break's variables, taken out of their breaks.
  std::vector<std::vector<uint32_t>> gathered;
  for (int i = 0; i < list->GetSize(); ++i) {
    // A slot is added even for a null or empty break, so positions in gathered stay equal to
    // positions in the list.
    gathered.emplace_back();
    if (const TXBreakDescriptor* brk = list->GetAt(i))
      for (int k = 0; k < brk->GetEntries().GetSize(); ++k)
        if (const TXBreakVarDescr* var = brk->GetEntries().GetAt(k)) gathered.back().push_back(var->GetVariable());
  }
  auto entryOf = [&](uint32_t v) {
    return IsCrosstabLike() ? TXAxisEntry(axis, -1, 0, v) : TXAxisEntry(-1, 0, 0, v);
  };
  // All groups are emptied before any is refilled, with -1 as the index that means no break.
  for (const auto& variables : gathered)
    for (uint32_t v : variables) {
      const TXAxisEntry e = entryOf(v);
      if (AddVariableToBreak(-1, &e).Failed()) return TXSuccess::Failure();
    }
  std::vector<uint32_t> moved = std::move(gathered[static_cast<size_t>(from)]);
  // Erasing before inserting makes target the final index. With four groups, moving 1 to 3 leaves
  // three, and the insert at 3 is then at the end.
  gathered.erase(gathered.begin() + from);
  gathered.insert(gathered.begin() + target, std::move(moved));
  for (size_t j = 0; j < gathered.size(); ++j)
    for (uint32_t v : gathered[j]) {
      const TXAxisEntry e = entryOf(v);
      if (AddVariableToBreak(static_cast<int>(j), &e).Failed()) return TXSuccess::Failure();
    }
  return TXSuccess::Success();
}

// All cells must stand at the same break index and on the same axis. A true answer may come with
// limit set, so the caller has to look at both.
bool TXReportBlockFmt::CanMakeBreakFromCells(const std::vector<TXCellFmt*>& cells, bool& limit) const {
  limit = false;
  if (cells.empty() || !GetDictionary()) return false;
  // The "not set yet" mark is -2 because -1 is an axis value an entry can really have, as the
  // crosstab test below shows.
  int breakIndex = -2, axis = -2;
  for (const TXCellFmt* cell : cells) {
    const uint32_t v = cell ? cell->GetVariable() : 0;
    if (!v || cell->IsEmpty() || !GetDictionary()->MayCarryBreak(v)) return false;
    std::unique_ptr<TXAxisEntry> entry(GetEntryOfCell(cell));
    if (!entry) return false;
    TXEntryStyle style;
    GetEntryStyle(entry.get(), style);
    if ((breakIndex != -2 && style.breakIndex != breakIndex) || (axis != -2 && entry->GetLevelAxis() != axis))
      return false;
    breakIndex = style.breakIndex;
    axis = entry->GetLevelAxis();
  }
  if (IsCrosstabLike() && axis == -1) return false;
  int count = 0;
  // Ten existing breaks set limit without changing the answer. If the count cannot be read, limit
  // stays false.
  if (GetBreakCount(axis, count).Succeeded() && count >= 10) limit = true;
  return true;
}

// The order of the cells matters: a cell in a break followed by one without an entry gives true,
// the reverse order gives false.
bool TXReportBlockFmt::AnyCellInBreak(const std::vector<TXCellFmt*>& cells) const {
  for (const TXCellFmt* cell : cells) {
    std::unique_ptr<TXAxisEntry> entry(GetEntryOfCell(cell));
    if (!entry) return false;  // the search stops at a cell without an entry
    TXEntryStyle style;
    GetEntryStyle(entry.get(), style);
    if (style.breakIndex > 0) return true;
  }
  return false;
}

TXSuccess TXReportBlockFmt::RemoveCellsFromBreaks(const std::vector<TXCellFmt*>& cells) {
  int removed = 0;
  for (const TXCellFmt* cell : cells) {
    // Entry and style are looked up afresh for each cell, since removing an earlier cell's
    // variable can change the break indexes of the later ones.
    std::unique_ptr<TXAxisEntry> entry(GetEntryOfCell(cell));
    if (!entry) return TXSuccess::Failure();
    TXEntryStyle style;
    GetEntryStyle(entry.get(), style);
    TXBreakDescrList* list = GetBreakList(entry->GetLevelAxis() == 1 ? 1 : 0);
    const TXBreakDescriptor* brk = list ? list->GetAt(style.breakIndex) : nullptr;
    if (!brk || style.breakIndex <= 0) continue;
    // A break of one variable goes whole; else only the variable leaves it.
    const TXSuccess done =
        brk->GetEntries().GetSize() == 1 ? AddBreak(-1, entry.get()) : AddVariableToBreak(-1, entry.get());
    if (done.Succeeded()) ++removed;
  }
  // Cells outside any break are skipped, so a selection made only of those ends in failure and
  // nothing is propagated.
  if (removed == 0) return TXSuccess::Failure();
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

// Returns whether every cell is a measure of this block with a context that resolves. The conflict
// flag is a separate answer, meaningful only when the result is true.
bool TXReportBlockFmt::CheckCellsForCalculation(const std::vector<TXCellFmt*>& cells, bool& conflict) const {
  conflict = false;
  const TXVariableDictionnary* dict = GetDictionary();
  if (cells.empty() || !dict) return false;
  std::optional<TXCalcContext> first;
  for (const TXCellFmt* cell : cells) {
    if (!cell || cell->IsEmpty() || cell->GetOwnerFormat() != this || !dict->IsMeasure(cell->GetVariable()))
      return false;
    const TXBlockItem* item = FindStructureItemOfCell(cell);
    TXCalcContext context;
    if (!item || item->Resolve(context).Failed()) return false;
    // The first cell's context is the reference. A mismatch does not end the loop, because the
    // remaining cells still have to be validated.
    if (!first) first = context;
    else if (!(context == *first)) conflict = true;
  }
  return true;
}

// An empty selection gives false, which sends the toggle below to its adding half.
bool TXReportBlockFmt::CellsHaveAxisEntry(const std::vector<TXCellFmt*>& cells) const {
  for (const TXCellFmt* cell : cells)
    if (!std::unique_ptr<TXAxisEntry>(GetEntryOfCell(cell))) return false;
  return !cells.empty();
}

// Removes the entries only when every cell has one; otherwise it adds those that are lacking. With
// A placed and B not, B is added and A stays, and a second call then removes both.
TXSuccess TXReportBlockFmt::AddAxisEntriesForCells(const std::vector<TXCellFmt*>& cells) {
  if (CellsHaveAxisEntry(cells)) {
    // The toggle's other half. The variables first: a removal may take
    // other selected cells with it, and moves the entries after it.
    std::vector<uint32_t> variables;
    for (const TXCellFmt* cell : cells)
      if (cell->GetOwnerFormat() == this && std::find(variables.begin(), variables.end(), cell->GetVariable()) == variables.end())
        variables.push_back(cell->GetVariable());
    int removed = 0;
    for (uint32_t v : variables)
      if (std::unique_ptr<TXAxisEntry> entry(GetEntryOfVariable(v)); entry && RemoveEntry(entry.get(), 0).Succeeded())
        ++removed;
    if (removed == 0) return TXSuccess::Failure();
    PropagateChangeLevel(this, kLevelContent);
    return TXSuccess::Success();
  }
  int added = 0;
  for (const TXCellFmt* cell : cells) {
    // Null, empty and foreign cells all become variable 0 and are skipped without failing the
    // others.
    const uint32_t variable = cell && !cell->IsEmpty() && cell->GetOwnerFormat() == this ? cell->GetVariable() : 0;
    // A variable met twice is placed once: the second cell finds its entry.
    if (!variable || GetObjectAxisCount() <= 0 || std::unique_ptr<TXAxisEntry>(GetEntryOfCell(cell))) continue;
    const TXAxisEntry entry(-1, -1, -1, variable);
    if (InsertObject(0, -1, &entry).Succeeded()) ++added;
  }
  // Nothing is propagated unless at least one entry went in.
  if (added == 0) return TXSuccess::Failure();
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}
