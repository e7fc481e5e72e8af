/*
 * Edits the break lists of one report block on a copy of the report's structure tree.
 * InitFromSelection finds the selected block and its counterpart in the copy, the queries and
 * edits then work on that counterpart, and Commit gives the copied tree back to the report. Most
 * calls name a break by list number and index, which List and Item turn into a descriptor or null.
 * Edits are passed to the working block with an axis entry built by Reference, normally from the
 * break's first variable. Options use an inverted code in which 0 means the flag is set and 1
 * means it is clear.
 */
#include "layoutcore/interact/sort_break_list_adapter.h"

#include <algorithm>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/variable_dialogs.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/element_view.h"

namespace {
// The flag-word bit of option k (bits 0-7 of the first byte, then bits 0,
// 1 and 6 of the second).
constexpr int kOptionBits[TXSortBreakListAdapter::kOptionCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14};
// Third option state beside 0 (flag set) and 1 (flag clear). SetItemOptions skips it, so values
// read by GetItemOptions can be written back without touching flags that do not apply.
constexpr int kNotApplicable = 2;

// The blocks of a structure node's direct children, in order.
std::vector<TXFirst*> ChildFormats(const TXStructureNode* node) {
  // The result keeps child positions, because InitFromSelection pairs two trees by index. A null
  // node gives an empty list.
  std::vector<TXFirst*> out;
  for (int i = 0; node && i < node->GetChildCount(); ++i) out.push_back(node->GetChild(i)->GetFormat());
  return out;
}

// A block stands for itself and a cell for the block that owns it; other objects give null.
TXBlockFmt* BlockOfObject(TXFirst* object) {
  if (auto* block = dynamic_cast<TXBlockFmt*>(object)) return block;
  if (auto* cell = dynamic_cast<TXCellFmt*>(object)) return cell->GetOwnerFormat();
  return nullptr;
}
}  // namespace

TXSortBreakListAdapter::TXSortBreakListAdapter() = default;
TXSortBreakListAdapter::~TXSortBreakListAdapter() = default;

// Fails without a selection, a report or a block. The selected block must be a direct child of the
// format root, since the search looks one level deep.
TXSuccess TXSortBreakListAdapter::InitFromSelection(const std::vector<TXFirst*>& objects,
                                                    TXSelectionController* selection) {
  m_pSelection = selection;
  m_pReport = selection ? selection->GetReport() : nullptr;
  if (!m_pReport) return TXSuccess::Failure();
  // The order of the three attempts matters: a block that is itself the first object wins, then
  // the block of the view last hit, and the owner of the first cell comes last.
  m_pSelectedBlock = !objects.empty() ? dynamic_cast<TXBlockFmt*>(objects[0]) : nullptr;
  if (!m_pSelectedBlock)
    if (auto* view = dynamic_cast<TXElementView*>(selection->GetCurrentHitItem())) m_pSelectedBlock = view->GetBlockFormat();
  if (!m_pSelectedBlock && !objects.empty()) m_pSelectedBlock = BlockOfObject(objects[0]);
  if (!m_pSelectedBlock) return TXSuccess::Failure();
  // The adapter owns this copy, and the working block is a pointer into it, so the copy has to
  // live as long as that block is used.
  m_pCopy.reset(m_pReport->BuildStructureTree());
  // A second tree over the live formats is needed just to find the position of the selected block.
  // If it is the third child there, the third child of the copy becomes the working block.
  std::unique_ptr<TXStructureNode> original(m_pReport->CreateStructureNode(m_pReport->GetFormatRoot()));
  if (!m_pCopy || !original) return TXSuccess::Failure();
  const std::vector<TXFirst*> mine = ChildFormats(original.get()), copies = ChildFormats(m_pCopy.get());
  const auto at = std::find(mine.begin(), mine.end(), m_pSelectedBlock);
  if (at == mine.end() || static_cast<size_t>(at - mine.begin()) >= copies.size()) return TXSuccess::Failure();
  m_pWorkingBlock = dynamic_cast<TXReportBlockFmt*>(copies[static_cast<size_t>(at - mine.begin())]);
  if (!m_pWorkingBlock) return TXSuccess::Failure();
  // Has to come after the working block is set, because the position is looked up in that block's
  // lists.
  ComputeSelectionPosition(selection);
  return TXSuccess::Success();
}

// Finds which break the selected cells belong to. Ownership is tested against the live block, but
// the variables are looked up in the copy's lists, which works because both use the same variable
// numbers.
void TXSortBreakListAdapter::ComputeSelectionPosition(TXSelectionController* selection) {
  m_nSelectionPosition = 0;
  // -1 matches neither list, so without a fitting cell GetSelectionPosition answers 0 for both.
  m_nSelectionList = -1;
  std::vector<TXFirst*> objects;
  (void)selection->CollectSelectedObjects(objects);  // empty: no position
  bool first = true;
  for (size_t i = 0; i < objects.size(); ++i) {
    auto* cell = dynamic_cast<TXCellFmt*>(objects[i]);
    if (!cell || cell->GetOwnerFormat() != m_pSelectedBlock) continue;
    // List 1 is tried before list 0. A variable found in neither counts as position 0 of list 0.
    int list = 1, position = List(1) ? List(1)->FindVariable(cell->GetVariable()) : -1;
    if (position < 0) {
      list = 0;
      position = List(0) ? List(0)->FindVariable(cell->GetVariable()) : -1;
    }
    if (position < 0) position = 0;
    if (first) {
      m_nSelectionPosition = position;
      m_nSelectionList = list;
      first = false;
    } else if (position != m_nSelectionPosition || list != m_nSelectionList) {
      // The list of the first cell is kept. Cells at positions 2 and 3 of list 1 therefore give
      // position 0 in list 1.
      m_nSelectionPosition = 0;  // the parts disagree
    }
  }
}

// Passes the copied tree as a whole, not just the working block. The adapter keeps ownership of
// the copy.
TXSuccess TXSortBreakListAdapter::Commit(int recompute) {
  if (!m_pReport || !m_pCopy) return TXSuccess::Failure();
  return m_pReport->ReplaceFromStructure(m_pCopy.get(), recompute);
}

// The numbering is reversed between the two classes: list 0 here is break list 1 of the block, and
// a nonzero list is its break list 0.
TXBreakDescrList* TXSortBreakListAdapter::List(int list) const {
  return m_pWorkingBlock ? m_pWorkingBlock->GetBreakList(list ? 0 : 1) : nullptr;
}

// The shared bounds check: a missing block, a missing list or an index out of range gives null,
// and the callers turn that into their own empty result or failure.
const TXBreakDescriptor* TXSortBreakListAdapter::Item(int list, int index) const {
  const TXBreakDescrList* l = List(list);
  return l && index >= 0 && index < l->GetSize() ? l->GetAt(index) : nullptr;
}

// Builds the key by which the block finds a break. For a nonzero list the working block is
// dereferenced, so callers first make sure it exists, through Item or the dictionary.
std::unique_ptr<TXAxisEntry> TXSortBreakListAdapter::Reference(int list, uint32_t variable) const {
  if (!list) return std::make_unique<TXAxisEntry>(1, -1, -1, variable);
  if (m_pWorkingBlock->GetBlockKind() == TXBlockFmt::kTable) return std::make_unique<TXAxisEntry>(-1, 0, -1, variable);
  return std::make_unique<TXAxisEntry>(0, -1, -1, variable);
}

TXSuccess TXSortBreakListAdapter::GetVariableName(TXString& text, uint32_t variable) const {
  const TXVariableDictionnary* dict = m_pWorkingBlock ? m_pWorkingBlock->GetDictionary() : nullptr;
  const TXVariableEntry* e = dict ? dict->GetEntry(variable) : nullptr;
  if (!e) return TXSuccess::Failure();
  // An entry without a name shows its reference text. On failure the text is left as it was.
  text = e->m_name.IsEmpty() ? e->m_referenceText : e->m_name;
  return TXSuccess::Success();
}

int TXSortBreakListAdapter::GetItemCount(int list) const { return List(list) ? List(list)->GetSize() : 0; }

void TXSortBreakListAdapter::GetItemOptions(int list, int index, int out[kOptionCount]) const {
  const TXBreakDescriptor* item = Item(list, index);
  // A set flag reads as 0: with bit 14 set, option 10 gives 0. A missing item reads as 1 before
  // the options that do not apply are masked.
  for (int k = 0; k < kOptionCount; ++k) out[k] = item && (item->m_nFlags >> kOptionBits[k]) & 1u ? 0 : 1;
  if (index == 0) {
    for (int k : {3, 5, 7, 10}) out[k] = kNotApplicable;
  } else {
    for (int k : {4, 8, 9}) out[k] = kNotApplicable;
    // Past index 0, option 10 applies just to a break of exactly one variable.
    if (!item || item->GetEntries().GetSize() != 1) out[10] = kNotApplicable;
  }
}

TXSuccess TXSortBreakListAdapter::SetItemOptions(int list, int index, const int values[kOptionCount]) {
  const TXBreakDescriptor* item = Item(list, index);
  if (!item) return TXSuccess::Failure();
  // The changes go into a clone, and the block receives them through SetBreakOptions, so the
  // descriptor in the list is not altered directly.
  std::unique_ptr<TXBreakDescriptor> copy(item->Clone());
  if (!copy) return TXSuccess::Failure();
  for (int k = 0; k < kOptionCount; ++k) {
    if (values[k] == kNotApplicable) continue;
    const uint32_t bit = 1u << kOptionBits[k];
    // Nonzero clears and 0 sets, the reverse of the usual reading: values[10] == 0 turns on 1 <<
    // 14.
    copy->m_nFlags = values[k] ? copy->m_nFlags & ~bit : copy->m_nFlags | bit;
  }
  // Item 0 is addressed with variable 0, whatever variables it holds; the others go by their first
  // variable.
  const uint32_t first = index == 0 ? 0 : GetItemVariable(list, index, 0);
  const std::unique_ptr<TXAxisEntry> ref = Reference(list, first);
  return m_pWorkingBlock->SetBreakOptions(ref.get(), *copy);
}

int TXSortBreakListAdapter::GetItemVariableCount(int list, int index) const {
  const TXBreakDescriptor* item = Item(list, index);
  return item ? item->GetEntries().GetSize() : 0;
}

void TXSortBreakListAdapter::GetItemVariables(int list, int index, std::vector<uint32_t>& out) const {
  out.clear();
  for (int j = 0; j < GetItemVariableCount(list, index); ++j) out.push_back(GetItemVariable(list, index, j));
}

// Returns 0 when there is no such variable, which RemoveBreak and MoveBreak take as a reason to
// fail.
uint32_t TXSortBreakListAdapter::GetItemVariable(int list, int index, int j) const {
  const TXBreakDescriptor* item = Item(list, index);
  const TXBreakVarDescr* e = item && j >= 0 && j < item->GetEntries().GetSize() ? item->GetEntries().GetAt(j) : nullptr;
  return e ? e->GetVariable() : 0;
}

bool TXSortBreakListAdapter::ContainsVariable(int list, uint32_t variable) const {
  return List(list) && List(list)->FindVariable(variable) >= 0;
}

// Offers the usable dictionary variables not taken by another break, in dictionary order. The
// variables of the excluded item stay on offer unless some other counted break holds them too.
std::vector<uint32_t> TXSortBreakListAdapter::GetUnusedVariables(int list, int excluded) const {
  const TXVariableDictionnary* dict = m_pWorkingBlock ? m_pWorkingBlock->GetDictionary() : nullptr;
  if (!dict) return {};
  std::vector<uint32_t> used;
  // Both lists count, whichever one is asked about, but from index 1 on, so variables held just by
  // an item 0 remain available.
  for (int l : {0, 1})
    for (int i = 1; i < GetItemCount(l); ++i) {
      if (l == list && i == excluded) continue;
      for (int j = 0; j < GetItemVariableCount(l, i); ++j) used.push_back(GetItemVariable(l, i, j));
    }
  // For a crosstab this adds item 0 of the asked list; its later items were collected above, and
  // duplicates do no harm to the search.
  if (IsCrosstab()) {
    // The variables on the crosstab's axis `list`: those of that axis's breaks.
    for (int i = 0; i < GetItemCount(list); ++i)
      if (i != excluded)
        for (int j = 0; j < GetItemVariableCount(list, i); ++j) used.push_back(GetItemVariable(list, i, j));
  }
  std::vector<uint32_t> offered;
  for (uint32_t v : dict->GetVariables())
    if (const TXVariableEntry* e = dict->GetEntry(v); e && e->m_usable && std::find(used.begin(), used.end(), v) == used.end())
      offered.push_back(v);
  return offered;
}

TXSuccess TXSortBreakListAdapter::ChooseVariable(uint32_t& out, int list, int excluded) const {
  const TXVariableDictionnary* dict = m_pWorkingBlock ? m_pWorkingBlock->GetDictionary() : nullptr;
  if (!dict) return TXSuccess::Failure();
  // A result of 0 means nothing was chosen and becomes a failure; the output has been overwritten
  // by then.
  out = TXChooseVariable(*dict, GetUnusedVariables(list, excluded));
  return TXSuccess::From(out != 0);
}

std::vector<uint32_t> TXSortBreakListAdapter::GetCandidateVariables(int list, int index) const {
  const TXVariableDictionnary* dict = m_pWorkingBlock ? m_pWorkingBlock->GetDictionary() : nullptr;
  std::vector<uint32_t> out;
  for (uint32_t v : GetUnusedVariables(list, index))
    if (dict && dict->MayCarryBreak(v)) out.push_back(v);
  return out;
}

// The index counts sections under the row head for a nonzero list, under the column head for list
// 0. The condition belongs to a section of the working copy, so the caller must not free it.
TXCondition* TXSortBreakListAdapter::GetValueFilter(int list, int index) const {
  if (!m_pWorkingBlock || index < 0) return nullptr;
  TXSectionFmt* section =
      TXSectionFmt::GetNth(list ? m_pWorkingBlock->GetRowHead() : m_pWorkingBlock->GetColumnHead(), index);
  return section ? &section->GetDataCondition() : nullptr;
}

TXReportCalculator* TXSortBreakListAdapter::GetCalculator() const {
  return m_pReport ? m_pReport->GetCalculator() : nullptr;
}

TXBlockDescr* TXSortBreakListAdapter::GetCalcKey() const {
  return m_pWorkingBlock ? m_pWorkingBlock->GetCalcStruct() : nullptr;
}

int TXSortBreakListAdapter::GetEntryValueCount(int list, int index, int j) const {
  const TXBreakDescriptor* item = Item(list, index);
  const TXBreakVarDescr* e = item && j >= 0 && j < item->GetEntries().GetSize() ? item->GetEntries().GetAt(j) : nullptr;
  return e ? e->GetValueCount() : 0;
}

const TXTypedValue* TXSortBreakListAdapter::GetEntryValue(int list, int index, int j, int i) const {
  const TXBreakDescriptor* item = Item(list, index);
  const TXBreakVarDescr* e = item && j >= 0 && j < item->GetEntries().GetSize() ? item->GetEntries().GetAt(j) : nullptr;
  return e ? e->GetValue(i) : nullptr;
}

TXString TXSortBreakListAdapter::GetSectionName(int rows, int level) const {
  // Sections carry no name of their own here: the name is that of the
  // break variables of the level, joined.
  const TXBreakDescriptor* item = Item(rows ? 1 : 0, level);
  TXString name;
  // Variables whose name cannot be found are skipped before the separator is added, so two found
  // names give "A, B" with no stray comma.
  for (int j = 0; item && j < item->GetEntries().GetSize(); ++j) {
    TXString part;
    if (GetVariableName(part, item->GetEntries().GetAt(j)->GetVariable()).Failed()) continue;
    if (!name.IsEmpty()) name += ", ";
    name += part;
  }
  return name;
}

void TXSortBreakListAdapter::GetEntryOptions(int list, int index, int j, int i, int out[kEntryOptionCount]) const {
  // Filled first, so that the early return for a missing entry or value leaves every option marked
  // as not applicable.
  std::fill(out, out + kEntryOptionCount, kNotApplicable);
  const TXBreakDescriptor* item = Item(list, index);
  const TXBreakVarDescr* e = item && j >= 0 && j < item->GetEntries().GetSize() ? item->GetEntries().GetAt(j) : nullptr;
  if (!e || i < 0 || i >= e->GetValueCount()) return;
  out[0] = e->GetValueOption1(i) == 1 ? 0 : 1;
  out[1] = e->GetValueOption2(i) == 1 ? 0 : 1;
  out[2] = e->GetValueOption3(i) == 1 ? 0 : 1;
}

int TXSortBreakListAdapter::GetSelectionPosition(int list, int* position) const {
  // The stored position holds for one list; the other one answers 0.
  const int p = list == m_nSelectionList ? m_nSelectionPosition : 0;
  if (position) *position = p;
  return p;
}

// Creates a break from the first accepted variable and adds the rest to it. With {7, 9, 12} where
// 7 may not carry a break, 9 goes to AddBreak and 12 joins it. If AddBreak refuses 9, 12 is tried
// as the founder. Fails when no variable founds a break.
TXSuccess TXSortBreakListAdapter::SetBreakLevel(int list, int level, const std::vector<uint32_t>& variables) {
  const TXVariableDictionnary* dict = m_pWorkingBlock ? m_pWorkingBlock->GetDictionary() : nullptr;
  if (!dict) return TXSuccess::Failure();
  bool set = false;
  for (uint32_t v : variables) {
    if (!dict->MayCarryBreak(v)) continue;  // a variable that takes no break is skipped
    const std::unique_ptr<TXAxisEntry> ref = Reference(list, v);
    if (!set) set = m_pWorkingBlock->AddBreak(level, ref.get()).Succeeded();
    else (void)m_pWorkingBlock->AddVariableToBreak(level, ref.get());  // a refused one is skipped
  }
  return TXSuccess::From(set);
}

// Applies the difference between the present and the wanted variables. Success means that the item
// existed, not that each change was accepted, so a caller has to read the variables again to see
// the result.
TXSuccess TXSortBreakListAdapter::UpdateBreakLevel(int list, int index, const std::vector<uint32_t>& variables) {
  if (!Item(list, index)) return TXSuccess::Failure();
  std::vector<uint32_t> current;
  GetItemVariables(list, index, current);
  // Additions go before removals: changing {A} to {B} passes through {A, B} if B is accepted, so
  // the break is not emptied halfway.
  for (uint32_t v : variables)
    if (std::find(current.begin(), current.end(), v) == current.end())
      (void)m_pWorkingBlock->AddVariableToBreak(index, Reference(list, v).get());  // a refused one stays out
  // Runs over the list taken before the additions. Level -1 asks the block to take the variable
  // out.
  for (uint32_t v : current)
    if (std::find(variables.begin(), variables.end(), v) == variables.end())
      (void)m_pWorkingBlock->AddVariableToBreak(-1, Reference(list, v).get());  // one that cannot leave stays
  return TXSuccess::Success();
}

TXSuccess TXSortBreakListAdapter::RemoveBreak(int list, int index) {
  const uint32_t first = GetItemVariable(list, index, 0);
  if (!first) return TXSuccess::Failure();
  // Level -1 removes the break that the first variable identifies, where SetBreakLevel passes a
  // real level to the same call.
  return m_pWorkingBlock->AddBreak(-1, Reference(list, first).get());
}

TXSuccess TXSortBreakListAdapter::MoveBreak(int list, int index, int level) {
  const uint32_t first = GetItemVariable(list, index, 0);
  if (!first) return TXSuccess::Failure();
  return m_pWorkingBlock->MoveBreak(Reference(list, first).get(), level);
}

bool TXSortBreakListAdapter::IsCrosstab() const { return m_pWorkingBlock && m_pWorkingBlock->IsCrosstabLike(); }
