/*
 * Holds working copies of a block's filter list and its two sort lists while a dialog edits them.
 * Init clones the lists from a block, or SetWorkingState takes over lists made by the caller. The
 * editing methods change these copies alone, so dropping the session without Apply leaves the
 * block untouched. Apply either passes the session to the callback or writes fresh clones back to
 * the block.
 */
#include "layoutcore/interact/block_edit_session.h"

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "textpool/text_pool.h"
#include "tx/report_interface.h"
#include "widgetkit/message_box.h"

namespace {
constexpr uint32_t kTextRankingLost = 21139;
constexpr uint32_t kTextBlockCaption = 21140;
}  // namespace

TXBlockEditSession::TXBlockEditSession() = default;
TXBlockEditSession::~TXBlockEditSession() = default;

// The filter list is cloned into a local first, so a failure leaves the earlier state of the
// session intact. The sort lists may come back null without failing; Apply then skips them.
TXSuccess TXBlockEditSession::Init(TXBlockFmt* block, uint32_t currentVariable) {
  if (!block) return TXSuccess::Failure();
  std::unique_ptr<TXFilterList> filters(block->CloneFilterList());
  if (!filters) return TXSuccess::Failure();
  m_pBlock = block;
  m_pReport = block->GetOwnerReport();
  m_nCurrentVariable = currentVariable;
  m_pFilters = std::move(filters);
  m_pSorts0.reset(block->CloneSortDescrList(0));
  m_pSorts1.reset(block->CloneSortDescrList(1));
  return TXSuccess::Success();
}

TXSuccess TXBlockEditSession::InitFromNode(TXStructureNode* node, uint32_t currentVariable) {
  return Init(node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr, currentVariable);
}

// On success the session owns the three lists. On failure it has taken none of them, and they
// remain the caller's. The block and the report are not changed here, so a session that never had
// Init has no block.
TXSuccess TXBlockEditSession::SetWorkingState(ApplyCallback callback, void* data, uint32_t currentVariable,
                                              TXFilterList* filters, TXSortDescrList* sorts0,
                                              TXSortDescrList* sorts1) {
  if (!filters || !sorts0 || !sorts1) return TXSuccess::Failure();
  m_pCallback = callback;
  m_pCallbackData = data;
  m_nCurrentVariable = currentVariable;
  // A list passed again stays; each other previous list is released.
  const auto take = [](auto& field, auto* given) {
    // Resetting a unique_ptr to the pointer it already holds would delete the list and leave the
    // field dangling.
    if (field.get() != given) field.reset(given);
  };
  take(m_pFilters, filters);
  take(m_pSorts0, sorts0);
  take(m_pSorts1, sorts1);
  return TXSuccess::Success();
}

// With a callback set, its answer is returned and the block is not written here, even if there is
// one.
TXSuccess TXBlockEditSession::Apply(int recompute) {
  if (m_pCallback) return m_pCallback(m_pCallbackData, this, recompute);
  if (!m_pBlock || !m_pFilters) return TXSuccess::Failure();
  TXBlockFmt::PropagateChangeLevel(m_pBlock, TXBlockFmt::kLevelContent);
  // The block gets a clone, so the session still has its own list and can be edited and applied
  // again.
  m_pBlock->SetFilterList(m_pFilters->Clone());
  m_pBlock->AlignDrillFilters();
  if (m_pSorts0) m_pBlock->SetSortDescrList(0, m_pSorts0->Clone());
  if (m_pSorts1) m_pBlock->SetSortDescrList(1, m_pSorts1->Clone());
  TXSuccess result = TXSuccess::Success();
  if (recompute && m_pReport) result = m_pReport->UpdateLayout(nullptr);
  // Runs even when the layout update failed, so the user action is closed either way; the caller
  // still gets the layout's result.
  if (m_pReport) m_pReport->EndUserAction(1);
  return result;
}

// Replaces what the list holds for the same variable. The removal must come first, and it could
// destroy the very entry that was passed in.
TXSuccess TXBlockEditSession::AddFilterEntry(const TXFilterEntry* entry) {
  if (!entry || !m_pFilters) return TXSuccess::Failure();
  const TXFilterEntry copy = *entry;  // the given entry may be one of the list's
  (void)m_pFilters->RemoveByVariable(copy.GetVariable());
  return TXSuccess::From(m_pFilters->AddCopy(copy) != nullptr);
}

void TXBlockEditSession::RemoveFilterEntry(const TXFilterEntry* entry) {
  if (entry && m_pFilters) (void)m_pFilters->Remove(entry);  // absent: nothing to remove
}

TXFilterEntry* TXBlockEditSession::GetFilterEntry(int i) const { return m_pFilters ? m_pFilters->GetAt(i) : nullptr; }

int TXBlockEditSession::GetFilterCount() const { return m_pFilters ? m_pFilters->GetCount() : 0; }

void TXBlockEditSession::SetEntryActive(int active, int i) {
  if (TXFilterEntry* e = GetFilterEntry(i)) e->SetActive(active != 0);
}

// The new list replaces the old one only after every entry has been made, so an early return
// leaves the filters unchanged. After a success, entry pointers obtained earlier are no longer
// valid.
void TXBlockEditSession::SetEntryVariable(uint32_t variable, int i) {
  if (!GetFilterEntry(i) || !variable) return;
  // Entries keep their variable for life (the list holds its use): the
  // list is rebuilt with entry i on the new variable, in the same order.
  std::unique_ptr<TXFilterList> rebuilt(new TXFilterList);
  if (rebuilt->Init(m_pFilters->GetDictionary()).Failed()) return;
  for (int j = 0; j < m_pFilters->GetCount(); ++j) {
    const TXFilterEntry& old = *m_pFilters->GetAt(j);
    TXFilterEntry* made = j == i ? rebuilt->AddEntry(variable, old.GetContextVariable()) : rebuilt->AddCopy(old);
    if (!made) return;
    // AddEntry sets just the variable and its context, so the active flag, the values and the
    // condition are carried over one by one.
    if (j == i) {
      made->SetActive(old.IsActive());
      for (const TXTypedValue& v : old.GetValues()) made->AddValue(v);
      made->SetCondition(old.GetCondition());
    }
  }
  m_pFilters = std::move(rebuilt);
}

// A null array empties the entry. The old values are removed before the new ones are read, so the
// array must not be the one GetEntryValues returned for this entry.
void TXBlockEditSession::SetEntryValues(const TXTypedValue* values, int count, int i) {
  TXFilterEntry* e = GetFilterEntry(i);
  if (!e) return;
  e->RemoveAllValues();
  for (int k = 0; values && k < count; ++k) e->AddValue(values[k]);
}

int TXBlockEditSession::IsEntryActive(int i) const {
  const TXFilterEntry* e = GetFilterEntry(i);
  return e && e->IsActive() ? 1 : 0;
}

uint32_t TXBlockEditSession::GetEntryVariable(int i) const {
  const TXFilterEntry* e = GetFilterEntry(i);
  return e ? e->GetVariable() : 0;
}

// The pointer leads into the entry's own storage and holds only until its values change. A bad
// index sets the count to 0 and answers null, as an entry without values does.
const TXTypedValue* TXBlockEditSession::GetEntryValues(int i, int* count) const {
  const TXFilterEntry* e = GetFilterEntry(i);
  if (count) *count = e ? e->GetValueCount() : 0;
  return e && e->GetValueCount() ? e->GetValues().data() : nullptr;
}

// A variable the dictionary does not know still answers success and leaves the text as it was.
TXSuccess TXBlockEditSession::GetVariableName(TXString& text, uint32_t variable) const {
  const TXVariableDictionnary* dict = m_pBlock ? m_pBlock->GetDictionary() : nullptr;
  if (!dict) return TXSuccess::Failure();
  if (const TXVariableEntry* e = dict->GetEntry(variable)) text = e->m_name;
  return TXSuccess::Success();
}

// Any axis other than 1 gives the first list.
TXSortDescrList* TXBlockEditSession::GetSortList(int axis) const {
  return axis == 1 ? m_pSorts1.get() : m_pSorts0.get();
}

// Answers 0 only when the user declines to lose the ranking; having no such ranking counts as 1,
// so the caller may go on. Only the first sort list is searched.
int TXBlockEditSession::RemoveRanking(uint32_t rankedVariable) {
  for (int i = 0; m_pSorts0 && i < m_pSorts0->GetSize(); ++i) {
    const auto* ranking = dynamic_cast<const TXRankingDescr*>(m_pSorts0->GetAt(i));
    if (!ranking || ranking->m_nRankedVariable != rankedVariable) continue;
    // Without a block, as after SetWorkingState alone, the question is asked without the
    // variable's name.
    const TXString question =
        m_pBlock ? m_pBlock->TextWithVariableName(kTextRankingLost, rankedVariable) : TXTextPool::Get(kTextRankingLost);
    if (TXQuestionBox(question, TXTextPool::Get(kTextBlockCaption), kTXStay, kTextRankingLost) != kTXGoAhead) return 0;
    m_pSorts0->RemoveAt(i);
    return 1;
  }
  return 1;
}

void TXBlockEditSession::RemoveCurrentFilter() {
  if (!m_pFilters) return;
  const int at = m_pFilters->IndexOfVariable(m_nCurrentVariable);
  if (at >= 0) (void)m_pFilters->RemoveAt(at);
}

// Gives a copy that the caller owns, so changes to it do not reach the session's list until it is
// passed to AddFilterEntry.
std::unique_ptr<TXFilterEntry> TXBlockEditSession::FindVariableInfo(uint32_t variable) const {
  const TXFilterEntry* e = m_pFilters ? m_pFilters->FindByVariable(variable) : nullptr;
  return e ? std::make_unique<TXFilterEntry>(*e) : nullptr;
}
