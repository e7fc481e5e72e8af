/*
 * Edits private clones of a block's two sort lists and gives the block further clones when
 * applied. One of the two Init methods must succeed first: through Bind it fills the lists, block,
 * variable and report that the other methods share, and before that they find null pointers and do
 * little or nothing. Quick sorts and picked candidates both pass through the ranking question (the
 * quick descending sort excepted), obtain a value context for a measure, check for an existing
 * sort and end in Append. Candidates and contexts come from the block's computed structure, so
 * they reflect its last computation.
 */
#include "layoutcore/dialogs/sorts_dlg_data.h"

#include <algorithm>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/block_fmt.h"
#include "textpool/text_pool.h"
#include "utilkit/dword_array.h"
#include "widgetkit/message_box.h"

namespace {

// The ranking question: the block's own texts (message with the variable's
// name, block caption).
constexpr uint32_t kTextRankingLost = 21139;
constexpr uint32_t kTextBlockCaption = 21140;

// Null stands for a missing list or item, an item of another kind, or one without a variable
// descriptor, so callers need a single test. The cast is there because GetVariableDescr is called
// on a non-const item.
const TXBlockItem* VariableItem(const TXBlockItemList* items, int i) {
  const TXBlockItem* item = items ? items->GetAt(i) : nullptr;
  if (!item || item->m_nKind != TXBlockItem::kVariableItem) return nullptr;
  return const_cast<TXBlockItem*>(item)->GetVariableDescr(false) ? item : nullptr;
}

}  // namespace

TXSortsDlgData::TXSortsDlgData() = default;
TXSortsDlgData::~TXSortsDlgData() = default;

TXSuccess TXSortsDlgData::Bind(TXBlockFmt* block, TXVariable variable) {
  if (!block) return TXSuccess::Failure();
  // Both clones are made before any of these members changes, so a failure here keeps the earlier
  // lists and block, and the unique_ptrs free a clone that was made alone.
  std::unique_ptr<TXSortDescrList> axis0(block->CloneSortDescrList(0));
  std::unique_ptr<TXSortDescrList> axis1(block->CloneSortDescrList(1));
  if (!axis0 || !axis1) return TXSuccess::Failure();
  m_sorts[0] = std::move(axis0);
  m_sorts[1] = std::move(axis1);
  m_block = block;
  m_variable = variable;
  m_report = dynamic_cast<_TXReport*>(block->GetOwnerReport());
  return TXSuccess::Success();
}

TXSuccess TXSortsDlgData::Init(TXBlockFmt* block, TXVariable variable, int itemIndex) {
  // CurrentContext looks at the entry before the index, so an entry left from an earlier binding
  // would hide the new item.
  m_entry = nullptr;
  m_itemIndex = itemIndex;
  return Bind(block, variable);
}

TXSuccess TXSortsDlgData::InitForEntry(TXBlockFmt* block, TXVariable variable, const TXAxisEntry* entry) {
  m_entry = entry;
  // With -1 GetCurrentAxis passes over its item branch and asks the entry.
  m_itemIndex = -1;
  return Bind(block, variable);
}

void TXSortsDlgData::Apply(int flag) {
  if (!m_block) return;
  TXBlockFmt::PropagateChangeLevel(m_block, TXBlockFmt::kLevelContent);
  // The block gets clones, so the working lists stay owned here and can be edited and applied
  // again.
  for (int axis = 0; axis < 2; ++axis)
    if (m_sorts[axis]) m_block->SetSortDescrList(axis, m_sorts[axis]->Clone());
  if (!m_report) return;
  if (flag == 1) (void)m_report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
  m_report->EndUserAction(1);
}

TXVariableDictionnary* TXSortsDlgData::GetDictionary() const { return m_block ? m_block->GetDictionary() : nullptr; }

bool TXSortsDlgData::IsMeasure(TXVariable variable) const {
  const TXVariableDictionnary* dict = GetDictionary();
  return dict && dict->IsMeasure(variable);
}

// Adds to what the list already holds, and those elements count in the search for repeats.
// Inserting non-measures at the front reverses their order: items Country, Product, Revenue, with
// Revenue the measure, give Product, Country, Revenue.
TXSuccess TXSortsDlgData::CollectCandidates(std::vector<TXSortCandidate>& list, int axis, bool measuresOnly) const {
  const TXBlockDescr* computed = m_block ? m_block->GetCalcStruct() : nullptr;
  const TXBlockItemList* items = computed ? computed->GetItemList() : nullptr;
  for (int i = 0; items && i < items->GetSize(); ++i) {
    const TXBlockItem* item = VariableItem(items, i);
    TXVariable v = kTXNoVariable;
    if (!item || item->GetVariable(v).Failed()) continue;
    const bool measure = IsMeasure(v);
    if (measuresOnly && !measure) continue;
    // For axis -1 or 0 this is always 0, so the test below rejects items only when axis is 1.
    const int itemAxis = axis == 1 && item->GetLevelIndex(1) > 0 ? 1 : 0;
    if (axis != -1 && axis != itemAxis) continue;
    TXSortCandidate candidate{v, {}};
    if (measure)
      if (std::unique_ptr<TXCalcContext> c(m_block->MakeItemValueContext(i, true, itemAxis)); c) candidate.context = *c;
    // The context is built first because it is part of the comparison: a measure in two different
    // contexts gives two candidates. An element with an empty context already covers its variable
    // in every context.
    const bool known = std::any_of(list.begin(), list.end(), [&](const TXSortCandidate& o) {
      return o.variable == v && (o.context.IsEmpty() || o.context == candidate.context);
    });
    if (known) continue;
    if (measure) list.push_back(candidate);
    else list.insert(list.begin(), candidate);
  }
  return TXSuccess::Success();
}

bool TXSortsDlgData::IsSortableKind(TXVariable variable) const { return m_block && m_block->IsVariableKind5to7(variable); }

// Searches both axes, so a variable sorted on one cannot be added to the other. A null context
// matches a sort in any context.
bool TXSortsDlgData::IsSorted(TXVariable variable, const TXCalcContext* context) const {
  for (const auto& list : m_sorts)
    for (int i = 0; list && i < list->GetSize(); ++i) {
      const TXSortDescr* d = list->GetAt(i);
      if (!d) continue;
      if (d->m_nKind != 0 && d->GetVariable() == variable && (!context || d->GetContext() == *context)) return true;
      // This test also covers descriptors of kind 0, which the one above skips. Without the guard,
      // kTXNoVariable would match a descriptor whose context variable is kTXNoVariable too.
      if (variable != kTXNoVariable && d->GetContextVariable() == variable) return true;
    }
  return false;
}

bool TXSortsDlgData::IsSectionVariable(TXVariable variable) const {
  if (!m_block) return false;
  const int kind = m_block->GetBlockKind();
  if (kind != TXBlockFmt::kFreeForm && kind != TXBlockFmt::kCrosstabAlt) return false;
  TXDWordArray variables;
  if (m_block->CollectSectionVariables(variables).Failed()) return false;
  for (int i = 0; i < variables.GetSize(); ++i)
    if (variables.GetAt(i) == variable) return true;
  return false;
}

int TXSortsDlgData::GetCurrentAxis() const {
  if (!m_block) return 0;
  if (m_itemIndex != -1) {
    const TXBlockDescr* computed = m_block->GetCalcStruct();
    const TXBlockItem* item = computed ? VariableItem(computed->GetItemList(), m_itemIndex) : nullptr;
    // Axis 1 needs a level on axis 1 and none on axis 0: levels 0 and 2 give 1, levels 1 and 2
    // give 0.
    return item && item->GetLevelIndex(0) == 0 && item->GetLevelIndex(1) > 0 ? 1 : 0;
  }
  const int kind = m_block->GetBlockKind();
  if (m_entry && (kind == TXBlockFmt::kCrosstab || kind == TXBlockFmt::kCrosstabAlt) && m_entry->GetLevelAxis() >= 0)
    return m_entry->GetLevelAxis() > 0 ? 1 : 0;
  return 0;
}

bool TXSortsDlgData::HasSecondAxis() const { return m_block && m_block->GetLevelCount(1) > 0; }

// Any axis other than 0 selects the second list, -1 included. The pointer stays owned here and is
// replaced by the next successful binding.
TXSortDescrList* TXSortsDlgData::GetSortList(int axis) const { return m_sorts[axis != 0 ? 1 : 0].get(); }

int TXSortsDlgData::GetSortCount(int axis) const { return GetSortList(axis) ? GetSortList(axis)->GetSize() : 0; }

int TXSortsDlgData::IndexOfSort(int axis, const TXSortDescr* descr) const {
  return GetSortList(axis) ? GetSortList(axis)->IndexOf(descr) : -1;
}

// Takes ownership in either case: with no list to receive it, the descriptor is deleted.
void TXSortsDlgData::InsertSort(int axis, int index, TXSortDescr* descr) {
  if (TXSortDescrList* list = GetSortList(axis)) list->InsertAt(index, descr);
  else delete descr;
}

void TXSortsDlgData::RemoveSort(int axis, TXSortDescr* descr) {
  if (TXSortDescrList* list = GetSortList(axis)) list->Remove(&descr);
}

bool TXSortsDlgData::ConfirmRankingRemoval(TXVariable variable, int axis) {
  TXSortDescrList* list = GetSortList(axis);
  for (int i = 0; list && i < list->GetSize(); ++i) {
    const auto* ranking = dynamic_cast<const TXRankingDescr*>(list->GetAt(i));
    if (!ranking || ranking->m_nRankedVariable != variable) continue;
    const TXString message = m_block ? m_block->TextWithVariableName(kTextRankingLost, variable) : TXString();
    if (TXQuestionBox(message, TXTextPool::Get(kTextBlockCaption), kTXStay, kTextRankingLost) != kTXGoAhead)
      return false;
    // Removing shifts the later indexes, so the search ends here; one call removes at most one
    // ranking.
    list->RemoveAt(i);
    return true;
  }
  return true;
}

// The caller owns the result. An entry takes precedence over an item index.
std::unique_ptr<TXCalcContext> TXSortsDlgData::CurrentContext() {
  if (!m_block) return nullptr;
  if (m_entry) return std::unique_ptr<TXCalcContext>(m_block->MakeEntryValueContext(m_entry, true));
  if (m_itemIndex != -1)
    return std::unique_ptr<TXCalcContext>(m_block->MakeItemValueContext(m_itemIndex, true, GetCurrentAxis()));
  return nullptr;
}

TXSortDescr* TXSortsDlgData::Append(int axis, TXVariable variable, const TXCalcContext* values, int direction) {
  TXSortDescrList* list = GetSortList(axis);
  if (!list) return nullptr;
  auto descr = std::make_unique<TXSortDescr>();
  (void)descr->Init(GetDictionary(), TXFalse);  // always succeeds
  descr->SetVariable(variable);
  descr->m_nDirection = direction;
  if (values) descr->SetContext(*values);
  // Ownership passes from the unique_ptr to the list; the returned pointer is only borrowed.
  TXSortDescr* made = descr.release();
  list->Add(made);
  return made;
}

TXSuccess TXSortsDlgData::AddSortIfAllowed(int axis, const TXCalcContext* values) {
  // A refusal also reports success, so the result does not tell whether a sort was added. An
  // agreed removal stands even when the variable turns out to be sorted already.
  if (!ConfirmRankingRemoval(m_variable, axis)) return TXSuccess::Success();
  AddQuickSort(axis, values, 0);
  return TXSuccess::Success();
}

TXSuccess TXSortsDlgData::AddSort(int axis, const TXCalcContext* values) {
  AddQuickSort(axis, values, 1);
  return TXSuccess::Success();
}

// A measure sorts by its values in the context of its item or entry: a
// descriptor without that context would order nothing.
void TXSortsDlgData::AddQuickSort(int axis, const TXCalcContext* values, int direction) {
  // Declared outside the branch so that the context lives as long as values points to it.
  std::unique_ptr<TXCalcContext> made;
  if (!values && IsMeasure(m_variable)) {
    made = CurrentContext();
    values = made.get();
  }
  // An existing sort is left as it is, not turned round: a quick descending sort on a variable
  // already sorted ascending changes nothing.
  if (!IsSorted(m_variable, values)) (void)Append(axis, m_variable, values, direction);
}

TXSortDescr* TXSortsDlgData::AddCandidateSort(int axis, TXVariable variable, const TXCalcContext* context) {
  if (!ConfirmRankingRemoval(variable, axis)) return nullptr;
  std::unique_ptr<TXCalcContext> made;
  if (!context && IsMeasure(variable) && m_block) {
    // The candidate's own item gives the context when the block has one.
    const TXBlockDescr* computed = m_block->GetCalcStruct();
    const TXBlockItemList* items = computed ? computed->GetItemList() : nullptr;
    // Stops at the first item of the variable that yields a context, so a measure shown in several
    // contexts gets that of the earliest. If none does, the context stays null and the check below
    // matches any sort on the variable.
    for (int i = 0; items && i < items->GetSize() && !made; ++i) {
      TXVariable v = kTXNoVariable;
      if (const TXBlockItem* item = VariableItem(items, i); item && item->GetVariable(v).Succeeded() && v == variable)
        made.reset(m_block->MakeItemValueContext(i, true, axis));
    }
    context = made.get();
  }
  if (IsSorted(variable, context)) return nullptr;
  return Append(axis, variable, context, 0);
}
