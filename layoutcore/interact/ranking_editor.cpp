/*
 * Edits one top/bottom ranking of a block through a detached copy. Either init call records the
 * block, axis, ranked variable and measure, then has Setup find the matching ranking in that
 * axis's sort list and clone it, or make a new one. Getters and setters touch only that clone;
 * Apply writes it back, then runs Setup again so that editing can go on. ConfirmMeasure is the
 * exception: it removes a conflicting sort or filter from the block at once. Without a working
 * copy the getters answer 0 and the setters do nothing.
 */
#include "layoutcore/interact/ranking_editor.h"

#include <algorithm>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/block_fmt.h"
#include "textpool/text_pool.h"
#include "tx/report_interface.h"
#include "widgetkit/message_box.h"

namespace {
constexpr uint32_t kTextSortsLost = 21138;
constexpr uint32_t kTextBlockCaption = 21140;

// 0 stands for "no variable" here: a null item and a failed lookup both give it, and Setup tests
// for it before setting a measure.
uint32_t ItemVariable(const TXBlockItem* item) {
  TXVariable v = 0;
  return item && item->GetVariable(v).Succeeded() ? v : 0;
}

bool IsNamedMeasure(const TXVariableDictionnary* dict, uint32_t v) {
  const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
  return e && e->GetType() == kTXRoleMeasure && !e->m_name.IsEmpty();
}

// Depth first, in item order. The recursion shares `out`, so a measure met both outside and inside
// a nested block is listed once, at its first place.
void CollectMeasures(const TXBlockItemList* items, const TXVariableDictionnary* dict, std::vector<uint32_t>& out) {
  for (int i = 0; items && i < items->GetSize(); ++i) {
    const TXBlockItem* item = items->GetAt(i);
    if (!item) continue;
    if (item->m_nKind == TXBlockItem::kNestedBlock) {
      if (const TXBlockDescr* nested = item->GetNestedBlock()) CollectMeasures(nested->GetItemList(), dict, out);
      continue;
    }
    const uint32_t v = ItemVariable(item);
    if (IsNamedMeasure(dict, v) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
}
}  // namespace

// Defined here because the header only declares TXRankingDescr, and the unique_ptr needs the
// complete type to delete it.
TXRankingEditor::TXRankingEditor() = default;
TXRankingEditor::~TXRankingEditor() = default;

TXRankingDescr* TXRankingEditor::InitFromVariable(const TXAxisEntry* reference, TXBlockFmt* block) {
  if (!reference || !block) return nullptr;
  m_pBlock = block;
  m_nRanked = reference->GetVariable();
  // Axis 1 needs both conditions: a block with one axis gives 0 whatever the reference's level
  // axis is.
  m_nAxis = block->GetAxisCount() == 2 && reference->GetLevelAxis() > 0 ? 1 : 0;
  m_nItem = m_nMeasureItem = m_nInsertAt = -1;
  m_nMeasure = 0;
  return Setup();
}

TXRankingDescr* TXRankingEditor::InitFromIndexes(TXBlockFmt* block, int item, int measure, int insertAt) {
  if (!block) return nullptr;
  m_pBlock = block;
  m_pComputed = block->GetCalcStruct();
  m_pItems = m_pComputed ? m_pComputed->GetItemList() : nullptr;
  const TXBlockItem* ranked = m_pItems && item >= 0 && item < m_pItems->GetSize() ? m_pItems->GetAt(item) : nullptr;
  if (!ranked) return nullptr;
  m_nItem = item;
  m_nMeasureItem = measure;
  m_nInsertAt = insertAt;
  m_nRanked = ItemVariable(ranked);
  // Levels (0, 2) give axis 1; (1, 2) and (0, 0) both give axis 0.
  m_nAxis = ranked->GetLevelIndex(0) < 1 && ranked->GetLevelIndex(1) > 0 ? 1 : 0;
  m_nMeasure = 0;
  // An index outside the list leaves the measure at 0, so a new ranking starts without one.
  if (measure >= 0 && measure < m_pItems->GetSize()) m_nMeasure = ItemVariable(m_pItems->GetAt(measure));
  return Setup();
}

// Needs m_pBlock non-null and the axis, ranked variable and measure already set, since it checks
// none of them. The first ranking on the variable wins.
TXRankingDescr* TXRankingEditor::Setup() {
  m_pSortList = m_pBlock->GetSortList(m_nAxis);
  m_pExisting = nullptr;
  for (int i = 0; m_pSortList && i < m_pSortList->GetSize() && !m_pExisting; ++i)
    if (auto* r = dynamic_cast<TXRankingDescr*>(m_pSortList->GetAt(i)); r && r->m_nRankedVariable == m_nRanked)
      m_pExisting = r;
  if (m_pExisting) {
    // An existing ranking keeps its own measure; m_nMeasure counts only for a new one.
    m_pWorking.reset(static_cast<TXRankingDescr*>(m_pExisting->Clone()));
  } else {
    m_pWorking = std::make_unique<TXRankingDescr>();
    if (m_pWorking->Init(m_pBlock->GetDictionary()).Failed()) {
      m_pWorking.reset();
      return nullptr;
    }
    m_pWorking->m_nRankedVariable = m_nRanked;
    if (m_nMeasure) {
      m_pWorking->SetVariable(m_nMeasure);
      m_pBlock->FillDescriptorContext(m_pWorking.get(), m_nAxis);
    }
  }
  return m_pWorking.get();
}

// Replaces the working copy at the end, so a pointer obtained earlier from an init call or
// GetWorkingCopy must be fetched again.
void TXRankingEditor::Apply() {
  if (!m_pBlock || !m_pWorking) return;
  // The undo step holds the state before the ranking changes.
  if (TXReportInterface* report = m_pBlock->GetOwnerReport()) report->EndUserAction(1);
  const bool anEnd = m_pWorking->m_nTopValue != 0 || m_pWorking->m_nBottomValue != 0;
  if (m_pExisting) {
    if (anEnd) {
      *m_pExisting = *m_pWorking;
    } else if (m_pSortList) {
      // The ranking edited goes, whichever measure the working copy now has.
      if (const int i = m_pSortList->IndexOf(m_pExisting); i >= 0) m_pSortList->RemoveAt(i);
      // The list owned the ranking, so the pointer must not outlive its removal.
      m_pExisting = nullptr;
    }
  } else if (anEnd && m_pSortList) {
    // Ownership passes to the sort list; Setup then clones the inserted ranking for further edits.
    TXRankingDescr* inserted = m_pWorking.release();
    const int size = m_pSortList->GetSize();
    // With 4 entries, an insertion index of 2 stays 2, while -1 and 7 both become 4, the end.
    m_pSortList->InsertAt(m_nInsertAt < 0 || m_nInsertAt > size ? size : m_nInsertAt, inserted);
    m_pExisting = inserted;
    m_bNotInserted = 0;
  }
  TXBlockFmt::PropagateChangeLevel(m_pBlock, TXBlockFmt::kLevelContent);
  (void)Setup();
}

int TXRankingEditor::IsTop() const { return m_pWorking && m_pWorking->m_nTopValue != 0 ? 1 : 0; }
int TXRankingEditor::IsBottom() const { return m_pWorking && m_pWorking->m_nBottomValue != 0 ? 1 : 0; }
int TXRankingEditor::GetTop() const { return m_pWorking ? m_pWorking->m_nTopValue : 0; }
int TXRankingEditor::GetBottom() const { return m_pWorking ? m_pWorking->m_nBottomValue : 0; }
int TXRankingEditor::GetCount() const { return std::max(GetTop(), GetBottom()); }
uint32_t TXRankingEditor::GetRankedVariable() const { return m_pWorking ? m_pWorking->m_nRankedVariable : 0; }

void TXRankingEditor::SetTop(int count) {
  if (m_pWorking) m_pWorking->m_nTopValue = std::max(0, count);
}
void TXRankingEditor::SetBottom(int count) {
  if (m_pWorking) m_pWorking->m_nBottomValue = std::max(0, count);
}
// With top 3 and bottom 0, a count of 5 gives top 5 and bottom 0. A count of 0 turns both ends
// off, after which only SetTop or SetBottom can turn one on again.
void TXRankingEditor::SetCount(int count) {
  if (IsTop()) SetTop(count);
  if (IsBottom()) SetBottom(count);
}
void TXRankingEditor::SetRankedVariable(uint32_t variable) {
  if (m_pWorking) m_pWorking->m_nRankedVariable = variable;
}

int TXRankingEditor::GetPercentage() const { return m_pWorking ? m_pWorking->m_nPercentage : 0; }
void TXRankingEditor::SetPercentage(int percentage) {
  if (m_pWorking) m_pWorking->m_nPercentage = percentage ? 1 : 0;
}

TXReportInterface* TXRankingEditor::GetReport() const { return m_pBlock ? m_pBlock->GetOwnerReport() : nullptr; }
TXVariableDictionnary* TXRankingEditor::GetDictionary() const { return m_pBlock ? m_pBlock->GetDictionary() : nullptr; }

void TXRankingEditor::GetRankedVariableName(TXString& text) const {
  const TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* e = dict ? dict->GetEntry(GetRankedVariable()) : nullptr;
  text = e ? e->m_name : TXString();
}

// Both outputs are always written: the text is empty when the dictionary is absent or has no entry
// for the variable.
void TXRankingEditor::GetMeasure(uint32_t& variable, TXString& text) const {
  variable = m_pWorking ? m_pWorking->GetVariable() : 0;
  const TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* e = dict ? dict->GetEntry(variable) : nullptr;
  text = e ? e->m_name : TXString();
}

void TXRankingEditor::CollectMeasureCandidates(std::vector<uint32_t>& out) const {
  out.clear();
  const TXVariableDictionnary* dict = GetDictionary();
  // InitFromIndexes has stored the computed structure; after InitFromVariable alone it is asked of
  // the block.
  const TXBlockDescr* computed = m_pComputed ? m_pComputed : (m_pBlock ? m_pBlock->GetCalcStruct() : nullptr);
  CollectMeasures(computed ? computed->GetItemList() : nullptr, dict, out);
  if (!dict) return;
  for (uint32_t v : dict->GetRelatedVariables(GetRankedVariable()))
    if (IsNamedMeasure(dict, v) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
}

void TXRankingEditor::SetMeasure(uint32_t variable) {
  if (!m_pWorking || !m_pBlock) return;
  m_pWorking->SetVariable(variable);
  // Follows SetVariable, the same order Setup uses for a new ranking.
  m_pBlock->FillDescriptorContext(m_pWorking.get(), m_nAxis);
}

// Only clears the way for the measure; SetMeasure still has to be called to use it.
int TXRankingEditor::ConfirmMeasure(uint32_t variable) {
  if (!m_pBlock) return 0;
  // Looks for a plain sort on the ranking's own axis and stops at the first; rankings by the same
  // variable are passed over. The filter search covers the block's whole filter list.
  int plain = -1;
  for (int i = 0; m_pSortList && i < m_pSortList->GetSize() && plain < 0; ++i)
    if (const TXSortDescr* d = m_pSortList->GetAt(i); d && !d->IsRanking() && d->GetVariable() == variable) plain = i;
  TXFilterList* filters = m_pBlock->GetFilterList();
  const int filter = filters ? filters->IndexOfVariable(variable) : -1;
  // No conflict, so the user is not asked and the block stays unchanged.
  if (plain < 0 && filter < 0) return 1;
  if (TXQuestionBox(m_pBlock->TextWithVariableName(kTextSortsLost, variable), TXTextPool::Get(kTextBlockCaption),
                    kTXStay, kTextSortsLost) != kTXGoAhead)
    return 0;
  // An index of 0 or more proves its list exists, so neither removal needs a null test.
  if (plain >= 0) m_pSortList->RemoveAt(plain);
  if (filter >= 0) (void)filters->RemoveAt(filter);
  TXBlockFmt::PropagateChangeLevel(m_pBlock, TXBlockFmt::kLevelContent);
  return 1;
}
