/*
 * Computes a report in stages that share the calculator's members. Init binds the data manager and
 * root structure, then Compute collects measure sorts, has a planner turn the block tree into a
 * plan, prunes that plan and executes it. A stage runs only if the one before it succeeded.
 * Alongside this, a mutex-guarded map records one calculator per thread, so code without a
 * calculator at hand can ask for the one its thread last recorded.
 */
#include "calcweave/report_calculator.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "calcweave/block_descr.h"
#include "calcweave/calc_planner.h"
#include "calcweave/calc_trace.h"
#include "calcweave/document_variables.h"
#include "calcweave/compute_progress.h"
#include "calcweave/dictionary_calls.h"
#include "calcweave/frame_names.h"
#include "calcweave/frame_access.h"
#include "calcweave/progress_window_port.h"
#include "dataforge/data_manager.h"
#include "dataforge/frame.h"

namespace {

// The variable context is kept per thread: a worker computing one document
// and the GUI painting another each read back their own calculator.
std::mutex g_contextMu;
// Counts calculator deletions. A thread compares it with the count it saved to learn whether its
// own record may have been erased, without taking the lock.
std::atomic<uint64_t> g_contextErasures{0};  // changed under g_contextMu
std::map<std::thread::id, TXReportCalculator*>& Contexts() {
  // Allocated once and never freed, so the map stays usable for calculators destroyed late in
  // program shutdown. Callers hold g_contextMu while they use it.
  static auto* contexts = new std::map<std::thread::id, TXReportCalculator*>;
  return *contexts;
}

}  // namespace

// Looks up with find rather than operator[], so asking on a thread that has no record adds no
// entry and answers null.
TXReportCalculator* TXGetVariableContext() {
  std::lock_guard lock(g_contextMu);
  auto it = Contexts().find(std::this_thread::get_id());
  return it == Contexts().end() ? nullptr : it->second;
}

void TXSetVariableContext(TXReportCalculator* calculator) {
  // Every value read records its calculator: skip the shared map while
  // this thread's record stands (no calculator was deleted since).
  thread_local TXReportCalculator* recorded = nullptr;
  thread_local uint64_t recordedAt = 0;
  // The count matters because a new calculator can get a deleted one's address. Say A was recorded
  // at count 3 and then deleted, which makes the count 4: a new calculator at the same address
  // matches the pointer, but 3 differs from 4, so the map is written again.
  if (recorded == calculator && recordedAt == g_contextErasures.load()) return;
  std::lock_guard lock(g_contextMu);
  Contexts()[std::this_thread::get_id()] = calculator;
  recorded = calculator;
  // Read while the lock is still held, so no deletion can fall between the map entry and the count
  // saved for it.
  recordedAt = g_contextErasures.load();
}

TXReportCalculator::TXReportCalculator() = default;

// Plans and constant frame go first because their frames live in m_pStore, which the calculator
// does not own; the store must therefore still exist at this point.
TXReportCalculator::~TXReportCalculator() {
  DeletePlan(m_pPreviousPlan);
  if (m_pConstantFrame && m_bMadeConstantFrame) txframes::DeleteFrame(m_pStore, m_pConstantFrame);
  m_pConstantFrame = nullptr;
  m_pMeasureSorts.reset();
  DeletePlan(m_pCurrentPlan);
  m_pBlockMap.reset();
  m_blockInfos.clear();
  m_cornerContexts.Clear();
  m_columns.Clear();
  m_routes.Clear();
  m_itemMap.clear();
  std::lock_guard lock(g_contextMu);
  // One calculator may be recorded by several threads, so the whole map is searched. erase answers
  // the following entry, which keeps the iterator valid.
  for (auto it = Contexts().begin(); it != Contexts().end();)
    it = it->second == this ? Contexts().erase(it) : std::next(it);
  ++g_contextErasures;
}

TXFrame* TXReportCalculator::TakeConstantFrame() {
  // Another calculator of the same number may share the store: what it made
  // is its own to delete.
  TXFrame* found = m_pStore->FindFrame(txnames::ConstantFrame(m_strNumber));
  if (found) {
    // Ownership survives only while the store still answers the very frame this calculator made.
    // With any other frame the flag drops to false and the destructor leaves that frame alone.
    m_bMadeConstantFrame = m_bMadeConstantFrame && found == m_pConstantFrame;
    return m_pConstantFrame = found;
  }
  m_pConstantFrame = m_pStore->CreateFrame(TXFrameRequest(txnames::ConstantFrame(m_strNumber)));
  // A failed creation leaves a null pointer and a false flag, so the destructor has nothing to
  // delete.
  m_bMadeConstantFrame = m_pConstantFrame != nullptr;
  return m_pConstantFrame;
}

// The dictionary and store are derived again on each call, so a null manager or a missing holder
// resets them to null instead of keeping pointers from an earlier manager.
uintptr_t TXReportCalculator::SetDataManager(TXDataManager* dataManager) {
  m_pDataManager = dataManager;
  m_pDictionary = dataManager ? dataManager->GetDictionary() : nullptr;
  TXStoreHolder* holder = dataManager ? dataManager->GetStoreHolder() : nullptr;
  m_pStore = holder ? holder->GetStore() : nullptr;
  return holder ? static_cast<uintptr_t>(holder->GetStoreId()) : 0;
}

TXSuccess TXReportCalculator::Init(TXDataManager* dataManager, TXBlockDescr* root, const TXString& name,
                                   const TXString& numberText) {
  TXSuccess result;
  if (!dataManager) {
    TXCalcTrace("ERROR : Init Report Calculator : no data manager");
  } else {
    SetDataManager(dataManager);
    m_strName = name;
    m_strNumber = numberText;
    if (!root || root->GetParent()) {
      TXCalcTrace("ERROR : Init Report Calculator : no block structure");
    } else {
      m_pRoot = root;
      m_pBlockMap.reset();
      // The records and the item map name the structures of the last
      // computation, which the caller may have replaced.
      m_blockInfos.clear();
      m_cornerContexts.Clear();
      m_columns.Clear();
      m_routes.Clear();
      m_itemMap.clear();
      result = TXSuccess::Success();
    }
  }
  m_pMeasureSorts.reset();
  return result;
}

TXSuccess TXReportCalculator::RegisterDocumentVariables(TXReportInterface* report) {
  if (!report || !m_pDictionary) return TXSuccess::Failure();
  m_pReport = report;
  TXAddDocumentKeywords(*m_pDictionary);
  return TXSuccess::Success();
}

void TXReportCalculator::SetProgress(int32_t position) {
  if (m_pProgress) m_pProgress->SetPosition(position);
}

// Failures do not return early: each one falls through to the common end, so the progress object
// is closed and the second Busy call made on either outcome.
TXSuccess TXReportCalculator::Compute() {
  TXSuccess result;
  TXCalcTrace("---- Start computing a report ----");
  m_pProgress = TXComputeProgress::Create();
  if (m_pProgress) {
    m_pProgress->SetRange(0, 100);
    m_pProgress->SetPosition(0);
    m_pProgress->SetCaption(m_strName);
    (void)m_pProgress->SetPhase(0);
  }
  txprogress::Busy(0);
  if (m_pRoot && !m_pRoot->GetParent()) {
    if (!m_pStore || !m_pDictionary) {
      TXCalcTrace("Pointer on LDB or on Variable Dictionary NULL");
    } else {
      // CollectMeasureSorts does nothing without this set. It also has to run before the analysis,
      // because it may add items to the blocks the planner is about to read.
      m_pMeasureSorts = std::make_unique<TXDWordSet>();
      CollectMeasureSorts(m_pRoot);
      if (AnalyseBlocks().Succeeded()) {
        // The first phase runs from 0 to 100: 20 after the analysis, further steps from the
        // pruning, then 100. The second phase starts again at 0 for the execution.
        SetProgress(20);
        if (PruneAndMergePlan().Succeeded()) {
          m_pCurrentPlan->MarkAll(TXNodeChange::kCreate);
          SetProgress(100);
          if (m_pProgress) (void)m_pProgress->SetPhase(1);
          SetProgress(0);
          if (ExecutePlan().Succeeded()) result = TXSuccess::Success();
        }
      }
    }
  }
  if (m_pProgress) {
    (void)m_pProgress->SetPhase(TXComputeProgress::kEndPhase);
    TXComputeProgress::Close(m_pProgress);
    // SetProgress tests this pointer, so clearing it turns later calls, such as pruning outside
    // Compute, into no-ops.
    m_pProgress = nullptr;
  }
  txprogress::Busy(1);
  TXCalcTrace(TXString(" ---- Compute ") + (result.Succeeded() ? "successful ---- " : "failed ----"));
  return result;
}

// Walks the block tree depth first. For each block it first adds the context variables of measure
// sorts, then visits nested blocks, and last creates items for sort measures the block lacks.
void TXReportCalculator::CollectMeasureSorts(TXBlockDescr* block) {
  if (!block || !m_pMeasureSorts) return;
  for (int axis = 0; axis < std::min(block->m_nAxisCount, 2); ++axis) {
    const TXSortDescrList* sorts = block->GetSortList(axis);
    for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      if (s && txcalc::IsEntryValid(m_pDictionary, s->GetVariable()) &&
          txcalc::GetEntryType(m_pDictionary, s->GetVariable()) == kTXRoleMeasure &&
          s->GetContextVariable() != kTXNoVariable)
        m_pMeasureSorts->Add(s->GetContextVariable());
    }
  }
  TXBlockItemList* items = block->GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXBlockItem* item = items->GetAt(i);
    TXBlockDescr* nested = item && item->m_nKind == TXBlockItem::kNestedBlock ? item->GetNestedBlock() : nullptr;
    if (nested) CollectMeasureSorts(nested);
  }
  // A measure the block's rows are ordered by, on its own sorts or its
  // parent's, is computed as a cell at the block's last levels, so that the
  // second pass finds its values in the sort frames.
  const TXBlockDescr* parent = block->GetParent();
  const int32_t last0 = block->GetLastLevel(0);
  const int32_t last1 = block->GetLastLevel(1);
  // k covers two owners with two axes each: 0 and 1 are the block's own axes, 2 and 3 the parent's
  // axes 0 and 1. A block with one axis skips k = 1, and a root skips 2 and 3.
  for (int k = 0; items && k < 4; ++k) {
    const TXBlockDescr* owner = k < 2 ? block : parent;
    if (!owner || (k < 2 && k >= block->m_nAxisCount)) continue;
    const TXSortDescrList* sorts = owner->GetSortList(k % 2);
    for (int i = 0; sorts && i < sorts->GetSize(); ++i) {
      const TXSortDescr* s = sorts->GetAt(i);
      const TXVariable cv = s ? s->GetContextVariable() : kTXNoVariable;
      // Contains stops a measure named by several sorts from getting several items at the same
      // levels. Such a measure also skips the Add below.
      if (cv == kTXNoVariable || items->Contains(cv, last0, last1) || !txcalc::IsEntryValid(m_pDictionary, cv) ||
          txcalc::GetEntryType(m_pDictionary, cv) != kTXRoleMeasure)
        continue;
      m_pMeasureSorts->Add(cv);
      items->CreateItem(cv, last0, last1, 0);
    }
  }
}

TXSuccess TXReportCalculator::AnalyseBlocks() {
  // The leftover plan is deleted before its replacement exists, since deleting a plan also deletes
  // the frames its nodes name.
  DeletePlan(m_pCurrentPlan);
  m_pCurrentPlan = std::make_unique<TXCalcPlan>();
  m_pBlockMap = std::make_unique<TXPlanBlockMap>();
  TXSetVariableContext(this);
  // The planner fills the plan and the block map through references, so both are created first,
  // and together, as the map's entries point to nodes of that plan.
  TXCalcPlanner planner(*m_pCurrentPlan, *m_pBlockMap, m_pDictionary, m_strNumber,
                        [](const TXString& line) { TXCalcTrace(line); });
  return planner.Plan(m_pRoot);
}

TXSuccess TXReportCalculator::PruneAndMergePlan() {
  if (!m_pCurrentPlan) return TXSuccess::Failure();
  return m_pCurrentPlan->PruneAndMerge([this](int percent) { SetProgress(percent); });
}

// Entries without a node or without a frame do not count as pending; the first frame found out of
// date settles the answer.
bool TXReportCalculator::HasPendingFrames() const {
  if (!m_pBlockMap) return false;
  for (int i = 0; i < m_pBlockMap->GetCount(); ++i) {
    const TXCalcNode* node = TXCalcPlan::NodeOf(m_pBlockMap->GetEntryAt(i).m_pNode);
    if (node && node->m_pFrame && !node->m_pFrame->UpToDate()) return true;
  }
  return false;
}
