/*
 * Checks the status object's registered pointers, its nesting lock across two threads, and the
 * application modes. All of these are process-wide, so the fixture puts them back to their
 * defaults before each test. Nothing here may leave the lock held, since a reset is meant for an
 * unheld lock.
 */
#include "utilkit/app_status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "utilkit/app_mode.h"

namespace {

class AppStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXAppStatus::Get().ResetForTests();
    TXAppMode::ResetForTests();
  }
  // Drops pointers to a test's local objects, such as the parent that IndicatorAndParent leaves
  // set.
  void TearDown() override { TXAppStatus::Get().ResetForTests(); }
};

TEST_F(AppStatusTest, IndicatorAndParent) {
  TXAppStatus& status = TXAppStatus::Get();
  EXPECT_EQ(&status, &TXAppStatus::Get());
  TXFirst first, second, parent;
  status.Lock();
  status.SetCurrentIndicator(&first);
  status.SetParentObject(&parent);
  EXPECT_TRUE(status.Unlock().Succeeded());
  EXPECT_EQ(status.GetCurrentIndicator(), &first);
  EXPECT_EQ(status.GetParentObject(), &parent);
  status.SetCurrentIndicator(&second);
  EXPECT_FALSE(status.UnregisterIndicator(&first));  // replaced: leaves its successor
  EXPECT_EQ(status.GetCurrentIndicator(), &second);
  EXPECT_TRUE(status.UnregisterIndicator(&second));
  EXPECT_EQ(status.GetCurrentIndicator(), nullptr);
}

TEST_F(AppStatusTest, LockNestsOnOneThreadAndExcludesOthers) {
  TXAppStatus& status = TXAppStatus::Get();
  EXPECT_FALSE(status.Unlock().Succeeded());  // not held
  status.Lock();
  status.Lock();
  EXPECT_TRUE(status.IsLockedByCaller());
  std::atomic<bool> strayUnlockFailed{false}, entered{false};
  std::thread other([&] {
    // Fails at whatever moment the thread starts: the main thread holds the lock, or nobody does.
    strayUnlockFailed = !status.Unlock().Succeeded();
    // Waits until the main thread has given back both holds.
    status.Lock();
    entered = true;
    EXPECT_TRUE(status.Unlock().Succeeded());
  });
  EXPECT_TRUE(status.Unlock().Succeeded());
  EXPECT_TRUE(status.IsLockedByCaller());  // one hold left
  // Holds whatever the timing, because the remaining hold keeps the other thread inside Lock.
  EXPECT_FALSE(entered.load());
  EXPECT_TRUE(status.Unlock().Succeeded());
  // After the join both flags have their final values.
  other.join();
  EXPECT_TRUE(strayUnlockFailed.load());
  EXPECT_TRUE(entered.load());
  EXPECT_FALSE(status.IsLockedByCaller());
}

TEST_F(AppStatusTest, ModesAreOffUntilSet) {
  EXPECT_FALSE(TXAppMode::IsSilent());
  EXPECT_FALSE(TXAppMode::IsUnattended());
  TXAppMode::SetSilent(true);
  EXPECT_TRUE(TXAppMode::IsSilent());
  EXPECT_FALSE(TXAppMode::IsUnattended());
  TXAppMode::SetUnattended(true);
  TXAppMode::ResetForTests();
  EXPECT_FALSE(TXAppMode::IsSilent() || TXAppMode::IsUnattended());
}

}  // namespace
