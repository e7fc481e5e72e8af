/*
 * Drives both indicators against recording services that log each window call as a line, so the
 * tests can check order as well as content. The window tests cover replayed state, skipped repeats
 * and phase changes; the link tests cover registration, the split between storing and refreshing,
 * and who deletes the link. The status object is shared by the whole process, so the fixture
 * resets it around each test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "calcweave/compute_progress.h"
#include "calcweave/progress_testing.h"
#include "utilkit/app_status.h"

namespace {

using Lines = std::vector<std::string>;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { TXAppStatus::Get().ResetForTests(); }
  void TearDown() override { TXAppStatus::Get().ResetForTests(); }
  progresstest::RecordingServices services;
};

TEST_F(ProgressTest, WindowShowsWithTheStoredStateAndMovesItsBusyMarkWithThePhase) {
  TXWindowProgress w;
  w.SetCaption("Sales");
  w.SetRange(0, 100);
  w.SetPosition(10);
  EXPECT_TRUE(w.SetPhase(0).Succeeded());
  EXPECT_EQ(w.GetWindow(), nullptr);
  EXPECT_TRUE(services.log.Take().empty());  // nothing shown yet
  w.Show(1);
  // The stored state arrives in one go when the window is created: phase 0 selects text 21118, and
  // the busy mark comes on last.
  EXPECT_EQ(services.log.Take(),
            (Lines{"create", "title Sales: T21118", "message T21121", "pos 10", "range 0 100", "busy on"}));
  EXPECT_TRUE(w.SetPhase(1).Succeeded());
  EXPECT_EQ(services.log.Take(), (Lines{"busy off", "title Sales: T21119", "message T21121", "busy on"}));
  EXPECT_TRUE(w.SetPhase(1).Succeeded());  // unchanged: nothing
  w.SetPosition(10);
  w.Show(1);
  EXPECT_TRUE(services.log.Take().empty());
  w.SetPosition(60);
  EXPECT_TRUE(w.SetPhase(3).Succeeded());
  w.Show(0);
  // The first "busy off" comes from phase 3 and the second from Show(0), which does not check
  // whether the mark is already off.
  EXPECT_EQ(services.log.Take(), (Lines{"pos 60", "busy off", "busy off"}));
  EXPECT_EQ(w.GetPhase(), 3);
}

TEST_F(ProgressTest, EndingAWindowThatWasNeverShownCreatesNoWindow) {
  TXWindowProgress w;
  EXPECT_TRUE(w.SetPhase(0).Succeeded());
  EXPECT_TRUE(w.SetPhase(3).Succeeded());
  // The indicator starts hidden, so Show(0) is no change and returns before it would create a
  // window.
  w.Show(0);
  EXPECT_EQ(w.GetWindow(), nullptr);
  EXPECT_EQ(w.Poll(), 0);
  EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(ProgressTest, OnTheGuiThreadCreateGivesAShownWindowEvenWhenALinkIsHeld) {
  auto* link = new TXProgressLink(new TXWindowProgress);
  ASSERT_EQ(TXAppStatus::Get().GetCurrentIndicator(), link);
  TXComputeProgress* p = TXComputeProgress::Create();
  ASSERT_NE(p, link);
  auto* w = dynamic_cast<TXWindowProgress*>(p);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShown());
  // A window indicator is never kept, so Close deletes it, while the link stays registered until
  // its own delete.
  TXComputeProgress::Close(p);
  delete link;
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), nullptr);  // unregistered
}

TEST_F(ProgressTest, AwayFromTheGuiThreadCreateGivesTheHeldLinkOrANewOne) {
  TXComputeProgress* first = nullptr;
  TXComputeProgress* second = nullptr;
  // Both calls run on a thread that is not the GUI thread, and the join makes their results
  // readable here.
  std::thread([&] {
    first = TXComputeProgress::Create();
    second = TXComputeProgress::Create();
  }).join();
  ASSERT_NE(dynamic_cast<TXProgressLink*>(first), nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), first);
  TXComputeProgress::Close(first);  // never shown: deleted
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), nullptr);
}

TEST_F(ProgressTest, LinkStoresOnTheWorkSideAndTheGuiSideRefreshesShowsAndStops) {
  auto* link = new TXProgressLink(new TXWindowProgress);
  TXFirst parent;
  link->SetCaption("Sales");
  link->SetRange(0, 100);
  link->SetPosition(40);
  link->SetParent(&parent);
  EXPECT_TRUE(link->SetPhase(1).Succeeded());
  EXPECT_EQ(TXAppStatus::Get().GetParentObject(), &parent);
  EXPECT_TRUE(services.log.Take().empty());  // the work side touches no window

  link->Show(1);  // GUI side
  link->Refresh();
  // The first four lines come from Show, which sees only the window indicator's own defaults:
  // position 0, range 0 to 0 and phase 3, hence no title. The rest come from Refresh, which copies
  // the link's values and moves phase 3 to 1.
  EXPECT_EQ(services.log.Take(), (Lines{"create", "pos 0", "range 0 0", "busy on", "range 0 100", "pos 40",
                                        "busy off", "title Sales: T21119", "message T21121", "busy on"}));
  EXPECT_EQ(link->GetWindowProgress()->GetCaption(), "Sales");
  EXPECT_EQ(link->Poll(), 0);
  link->RequestStop();
  EXPECT_EQ(link->Poll(), 1);

  EXPECT_TRUE(link->SetPhase(3).Succeeded());
  EXPECT_EQ(TXAppStatus::Get().GetParentObject(), nullptr);
  EXPECT_FALSE(TXAppStatus::Get().IsLockedByCaller());  // every hold given back
  TXComputeProgress::Close(link);  // shown: the GUI side keeps it
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), link);
  // Close left the kept link alive, so the test deletes it in the GUI side's place.
  delete link;
  EXPECT_EQ(TXAppStatus::Get().GetCurrentIndicator(), nullptr);
}

}  // namespace
