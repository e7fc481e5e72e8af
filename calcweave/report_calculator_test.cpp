/*
 * These tests run TXReportCalculator through its whole life: Init stores and checks its inputs,
 * Compute analyses the blocks and builds a plan, and deletion clears what the calculator
 * registered. The fixture binds one data manager to the shared test dictionary and collects trace
 * lines, so a test can tell from the exact trace how far a computation got. Several tests also
 * check state outside the calculator: the constant frame in the store, the per-thread variable
 * context and the current progress indicator. Blocks are built by hand and must stay alive while a
 * calculator computes over them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/calc_trace.h"
#include "calcweave/compute_progress.h"
#include "calcweave/plan_dump_testing.h"
#include "calcweave/progress_testing.h"
#include "calcweave/report_calculator.h"
#include "calcweave/dictionary_testing.h"
#include "dataforge/data_manager.h"
#include "utilkit/app_status.h"

namespace {

using Lines = std::vector<std::string>;

// An indicator the GUI side holds (kept), recording what the computation
// tells it.
class FakeProgress : public TXComputeProgress {
 public:
  void SetCaption(const TXString& t) override { calls.push_back("caption " + t.str()); }
  void SetParent(TXFirst*) override { calls.push_back("parent"); }
  void SetRange(int32_t l, int32_t h) override {
    calls.push_back("range " + std::to_string(l) + " " + std::to_string(h));
  }
  TXSuccess SetPhase(int32_t p) override {
    calls.push_back("phase " + std::to_string(p));
    return TXSuccess::Success();
  }
  void SetPosition(int32_t p) override { calls.push_back("pos " + std::to_string(p)); }
  int32_t Poll() override { return 0; }
  void Refresh() override {}
  void Show(int32_t) override {}
  void RequestStop() override {}
  // A kept indicator belongs to its holder. The worker test relies on this answer: it expects the
  // same object to be current after Compute.
  bool IsKept() override { return true; }
  // Calls in arrival order, one string each, so one comparison checks both the arguments and the
  // sequence.
  Lines calls;
};

// Every test gets an empty store and trace list, because gtest builds a new fixture object per
// test. The application status and the trace sink live outside the fixture and need explicit
// resetting.
class CalculatorTest : public CountingDictionaryTest {
 protected:
  void SetUp() override {
    CountingDictionaryTest::SetUp();
    TXAppStatus::Get().ResetForTests();
    dm.SetDictionary(&dict);
    // The sink captures this fixture, so TearDown has to remove it before the object and its trace
    // list go away.
    TXSetCalcTraceSink([this](const TXString& line) { traces.push_back(line.str()); });
  }
  void TearDown() override {
    TXSetCalcTraceSink(nullptr);
    TXAppStatus::Get().ResetForTests();
    CountingDictionaryTest::TearDown();
  }
  // Builds a block numbered 0 with one axis and two levels, Country then City. Prepare is not
  // called here; tests that expect a successful computation call it once the block is complete.
  std::unique_ptr<TXBlockDescr> NewRoot() {
    auto s = std::make_unique<TXBlockDescr>();
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(s->Init(&dict).Succeeded());
    s->m_nNumber = 0;
    s->m_nAxisCount = 1;
    for (TXVariable v : {country, city}) {
      auto* level = new TXMetricDescr;
      EXPECT_TRUE(level->Init(&dict).Succeeded());
      EXPECT_TRUE(level->AddVariable(v).Succeeded());
      s->GetLevelList(0)->Add(level);
    }
    return s;
  }
  TXLocalResultStore* Store() { return dm.GetStoreHolder()->GetStore(); }

  progresstest::RecordingServices services;
  TXDataManager dm;
  Lines traces;
};

TEST_F(CalculatorTest, InitChecksItsInputsTracesAndKeepsWhatItStored) {
  auto root = NewRoot();
  TXBlockDescr nested;
  // A parent is all that makes this block unacceptable to Init, which wants the root of the
  // structure.
  nested.SetParent(root.get());
  TXReportCalculator calc;
  EXPECT_TRUE(calc.Init(nullptr, root.get(), "S", "1").Failed());
  EXPECT_EQ(calc.GetDataManager(), nullptr);
  // The manager is valid this time, so Init gets past its first test and fails on the structure.
  // The checks that follow show how much it had stored by then.
  EXPECT_TRUE(calc.Init(&dm, &nested, "Sheet", "3").Failed());
  EXPECT_EQ(traces, (Lines{"ERROR : Init Report Calculator : no data manager",
                           "ERROR : Init Report Calculator : no block structure"}));
  // What was stored before the structure test stays stored.
  EXPECT_EQ(calc.GetDataManager(), &dm);
  EXPECT_EQ(calc.GetStore(), Store());
  EXPECT_EQ(calc.GetDictionary(), &dict);
  EXPECT_EQ(calc.GetNameText(), "Sheet");
  EXPECT_EQ(calc.GetNumberText(), "3");
  EXPECT_EQ(calc.GetRootStructure(), nullptr);
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sheet", "3").Succeeded());
  EXPECT_EQ(calc.GetRootStructure(), root.get());
  // The return value identifies the store now in use, and 0 stands for no manager. Passing null
  // also drops the store and dictionary that came with the manager.
  EXPECT_EQ(calc.SetDataManager(&dm), static_cast<uintptr_t>(Store()->GetId()));
  EXPECT_EQ(calc.SetDataManager(nullptr), 0u);
  EXPECT_EQ(calc.GetStore(), nullptr);
  EXPECT_EQ(calc.GetDictionary(), nullptr);
  nested.SetParent(nullptr);
}

TEST_F(CalculatorTest, ComputeBeforeInitFailsWithoutTouchingTheStore) {
  TXReportCalculator calc;
  EXPECT_TRUE(calc.Compute().Failed());
  // No line about a missing dictionary appears here, unlike the case with an initialised
  // calculator over a bare manager, so the two failures can be told apart by their traces.
  EXPECT_EQ(traces, (Lines{"---- Start computing a report ----", " ---- Compute failed ----"}));
  EXPECT_EQ(Store()->GetFrameCreationCount(), 0);
  EXPECT_EQ(calc.GetPreviousPlan(), nullptr);
  EXPECT_FALSE(calc.HasPendingFrames());
  const Lines log = services.log.Take();
  // The busy state is left and the (GUI-thread) progress window ended.
  EXPECT_EQ(log.front(), "create");
  EXPECT_EQ(log.back(), "app busy 1");
  // The last entry is already known to be the 1, so finding a 0 anywhere proves it came earlier
  // and that the state was entered and left.
  EXPECT_NE(std::find(log.begin(), log.end(), "app busy 0"), log.end());
}

TEST_F(CalculatorTest, ComputeWithoutADictionaryIsTraced) {
  // Unlike the fixture's manager, this one is never given a dictionary. Init accepts that; only
  // Compute reports it.
  TXDataManager bare;
  auto root = NewRoot();
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&bare, root.get(), "S", "0").Succeeded());
  EXPECT_TRUE(calc.Compute().Failed());
  EXPECT_EQ(traces, (Lines{"---- Start computing a report ----", "Pointer on LDB or on Variable Dictionary NULL",
                           " ---- Compute failed ----"}));
  EXPECT_EQ(TXGetVariableContext(), nullptr);  // the analysis was not reached
}

TEST_F(CalculatorTest, AnalysisWithoutARootFailsWithItsTrace) {
  TXReportCalculator calc;
  // Called directly, without Init or Compute, to see the state analysis leaves when it fails: the
  // unfinished plan stays current and the calculator is already recorded as the thread's variable
  // context.
  EXPECT_TRUE(calc.AnalyseBlocks().Failed());
  EXPECT_EQ(traces, Lines{"ERROR : can't find any frame references in the block structure"});
  EXPECT_NE(calc.GetCurrentPlan(), nullptr);  // kept until the next analysis
  EXPECT_EQ(TXGetVariableContext(), &calc);
}

TEST_F(CalculatorTest, ComputeKeepsThePlanAndRecordsTheCalculatorUntilItIsDeleted) {
  auto root = NewRoot();
  EXPECT_TRUE(root->Prepare().Succeeded());
  auto calc = std::make_unique<TXReportCalculator>();
  ASSERT_TRUE(calc->Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc->Compute().Succeeded());
  EXPECT_EQ(traces, (Lines{"---- Start computing a report ----", "Block 0", " ---- Compute successful ---- "}));
  // A successful computation moves its plan from current to previous, where the next computation
  // finds it.
  EXPECT_EQ(calc->GetCurrentPlan(), nullptr);
  ASSERT_NE(calc->GetPreviousPlan(), nullptr);
  EXPECT_EQ(plantest::Dump(&dict, calc->GetPreviousPlan()->GetRoot()),
            "R\n  I DP1\n    S [Country,City] axes{0}\n      P [Country,City]\n");
  // This is the calculator's first computation, so there is no earlier plan and the node counts as
  // created.
  EXPECT_EQ(TXCalcPlan::NodeOf(calc->GetPreviousPlan()->GetRoot()->GetChild(0))->m_cChange, TXNodeChange::kCreate);
  EXPECT_EQ(TXGetVariableContext(), calc.get());
  EXPECT_FALSE(calc->HasPendingFrames());

  TXReportCalculator other;  // a later analysis replaces the entry
  ASSERT_TRUE(other.Init(&dm, root.get(), "Sales", "1").Succeeded());
  ASSERT_TRUE(other.Compute().Succeeded());
  EXPECT_EQ(TXGetVariableContext(), &other);
  // The second computation made the other calculator the entry. Putting the first one back is what
  // gives the deletion below something to clear; otherwise the null check would fail on an entry
  // that still names the other.
  TXSetVariableContext(calc.get());
  calc.reset();
  EXPECT_EQ(TXGetVariableContext(), nullptr);  // a deleted calculator is never handed out
}

// Two reports of one number (a damaged document) share the constant frame:
// only the calculator that made it deletes it.
TEST_F(CalculatorTest, ACalculatorDeletesOnlyTheConstantFrameItMade) {
  auto root = NewRoot();
  EXPECT_TRUE(root->Prepare().Succeeded());
  auto maker = std::make_unique<TXReportCalculator>();
  auto sharer = std::make_unique<TXReportCalculator>();
  ASSERT_TRUE(maker->Init(&dm, root.get(), "Sales", "0").Succeeded());
  // Only the number text matters for sharing: both pass 0, and the frame is found as
  // R0ConstantFrame although the report names differ.
  ASSERT_TRUE(sharer->Init(&dm, root.get(), "Copy", "0").Succeeded());
  ASSERT_TRUE(maker->Compute().Succeeded());
  ASSERT_TRUE(sharer->Compute().Succeeded());
  ASSERT_NE(maker->GetConstantFrame(), nullptr);
  EXPECT_EQ(sharer->GetConstantFrame(), maker->GetConstantFrame());
  // The sharer goes first while the maker is still alive, so a wrong deletion would show up as a
  // failed lookup in the next check.
  sharer.reset();
  EXPECT_EQ(Store()->FindFrame(maker->GetConstantFrame()->GetName()), maker->GetConstantFrame());
  maker.reset();  // frees the frame once
  // The name is spelled out because the frame that could supply it no longer exists.
  EXPECT_EQ(Store()->FindFrame("R0ConstantFrame"), nullptr);
}

TEST_F(CalculatorTest, EachThreadReadsBackItsOwnCalculator) {
  TXReportCalculator first, second;
  // Each thread writes its own slot and the slots are read only after both joins, so no lock is
  // needed.
  TXReportCalculator* seen[2] = {nullptr, nullptr};
  std::thread a([&] {
    TXSetVariableContext(&first);
    // Yielding between the write and the read gives the other thread a chance to store its
    // calculator. With one shared variable, a thread could then read back the wrong one.
    std::this_thread::yield();
    seen[0] = TXGetVariableContext();
  });
  std::thread b([&] {
    TXSetVariableContext(&second);
    std::this_thread::yield();
    seen[1] = TXGetVariableContext();
  });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], &first);
  EXPECT_EQ(seen[1], &second);
  // The main thread set nothing in this test, and the workers' entries must not leak into it.
  EXPECT_EQ(TXGetVariableContext(), nullptr);
}

TEST_F(CalculatorTest, AWorkerComputationDrivesTheHeldIndicator) {
  auto root = NewRoot();
  EXPECT_TRUE(root->Prepare().Succeeded());
  FakeProgress progress;
  TXAppStatus::Get().SetCurrentIndicator(&progress);
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  TXSuccess result;
  // Compute runs off the main thread, and joining at once makes the result and the recorded calls
  // ready to read.
  std::thread([&] { result = calc.Compute(); }).join();
  EXPECT_TRUE(result.Succeeded());
  // The caption is the name given to Init. Analysis goes to 100 in steps of 20, then the position
  // restarts for execution. Its node share is cut to whole numbers: 70 / 4 gives 17.5, 35, 52.5
  // and 70, recorded as 17, 35, 52 and 70.
  EXPECT_EQ(progress.calls, (Lines{"range 0 100", "pos 0", "caption Sales", "phase 0", "pos 20", "pos 40", "pos 60",
                                   "pos 80", "pos 100", "phase 1", "pos 0",
                                   // Execution: 4 nodes advance by 70 / 4, then the placement, the
                                   // records and the end.
                                   "pos 17", "pos 35", "pos 52", "pos 70", "pos 80", "pos 90", "pos 100", "phase 3"}));
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), &progress);  // kept: not deleted
  // The indicator is a local of this test and is gone before TearDown resets the status, so the
  // pointer has to be cleared here.
  TXAppStatus::Get().SetCurrentIndicator(nullptr);
}

TEST_F(CalculatorTest, MeasureSortsAreCollectedAndNestedBlocksGetTheParentsSortedMeasure) {
  auto root = NewRoot();
  auto* sort = new TXSortDescr;
  EXPECT_TRUE(sort->Init(&dict, TXFalse).Succeeded());
  sort->SetVariable(revenue);
  TXCalcContext byCountry;
  byCountry.AddDimension(country);
  // SetContext derives the context variable from the sorted variable's formula, so the variable
  // must be set first. The result, revenue by country, is the measure followed through the rest of
  // the test.
  sort->SetContext(byCountry);
  root->GetSortList(0)->Add(sort);
  const TXVariable measure = sort->GetContextVariable();
  ASSERT_NE(measure, kTXNoVariable);

  auto* nested = new TXBlockDescr;
  EXPECT_TRUE(nested->Init(&dict).Succeeded());
  nested->m_nNumber = 2;
  nested->m_nAxisCount = 1;
  auto* level = new TXMetricDescr;
  EXPECT_TRUE(level->Init(&dict).Succeeded());
  EXPECT_TRUE(level->AddVariable(year).Succeeded());
  nested->GetLevelList(0)->Add(level);
  auto* item = new TXBlockItem;
  EXPECT_TRUE(item->Init(&dict).Succeeded());
  item->m_nKind = TXBlockItem::kNestedBlock;
  EXPECT_TRUE(root->GetItemList()->Add(item).Succeeded());
  // Ownership moves to the item here. The raw pointer stays usable for the later check because the
  // root, which holds the item, outlives it.
  item->SetNestedBlock(std::unique_ptr<TXBlockDescr>(nested));
  EXPECT_TRUE(root->Prepare().Succeeded());

  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  EXPECT_EQ(calc.GetMeasureSortSet(), nullptr);
  ASSERT_TRUE(calc.Compute().Succeeded());
  ASSERT_NE(calc.GetMeasureSortSet(), nullptr);
  EXPECT_TRUE(calc.GetMeasureSortSet()->Contains(measure));
  // The nested block was given only a year level and no items, so finding the measure here shows
  // it was passed down from the root's sort.
  EXPECT_TRUE(nested->GetItemList()->Contains(measure, 0, 0));
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  EXPECT_EQ(calc.GetMeasureSortSet(), nullptr);  // dropped by Init
}

}  // namespace
