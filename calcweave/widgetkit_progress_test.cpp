/*
 * Exercises the default services through the public progress calls: a shown indicator must own one
 * live window until it is destroyed, and busy calls must balance.
 */
#include <gtest/gtest.h>

#include "calcweave/compute_progress.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/progress_window.h"

namespace {

TEST(WidgetkitProgress, TheWindowIndicatorShowsAProgressWindowAndComputationsSwitchTheBusyState) {
  TXResetProgressServicesForTests();
  TXBusyState::ResetForTests();
  // A baseline instead of zero, so windows already alive do not matter.
  const int before = TXProgressWindow::LiveCount();
  {
    TXWindowProgress w;
    w.SetCaption("Sales");
    EXPECT_TRUE(w.SetPhase(0).Succeeded());
    w.Show(1);
    EXPECT_EQ(TXProgressWindow::LiveCount(), before + 1);
    EXPECT_EQ(w.Poll(), 0);
  }
  EXPECT_EQ(TXProgressWindow::LiveCount(), before);
  txprogress::Busy(0);
  EXPECT_TRUE(TXBusyState::IsBusy());
  txprogress::Busy(1);
  EXPECT_FALSE(TXBusyState::IsBusy());
  EXPECT_EQ(TXBusyState::GetUnbalancedEnds(), 0);
}

}  // namespace
