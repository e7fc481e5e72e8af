/*
 * Tests threads, the counting semaphore and the token lock. The worker test is a handshake over
 * two semaphores: the test releases a request, and the worker releases the busy unit when it is
 * ready for the next one. Waiting on busy therefore also tells the test that the previous job has
 * been counted.
 */
#include "utilkit/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "utilkit/semaphore.h"
#include "utilkit/token_lock.h"

namespace {

// The shape of the document worker: announce, report idle, wait for
// requests until asked to stop.
struct WorkerState {
  // Both semaphores start empty, so neither side can pass its first Wait before the other has
  // released.
  TXSemaphore request{0};
  TXSemaphore busy{0};
  std::atomic<int> state{0};  // 4: stop
  std::atomic<int> jobs{0};
  std::atomic<bool> announcedSelf{false};
  // Starts as true so that the later check fails unless the worker really wrote false.
  std::atomic<bool> onGuiThread{true};
};

uint32_t WorkerProc(void* arg) {
  auto* s = static_cast<WorkerState*>(arg);
  TXCurrentThread::Announce(s);
  s->announcedSelf = TXCurrentThread::GetAnnounced() == s;
  s->onGuiThread = TXCurrentThread::IsGUIThread();
  s->state = 1;
  for (;;) {
    // Released once on becoming idle and once after each job, since the loop comes back here after
    // counting it.
    EXPECT_TRUE(s->busy.Release().Succeeded());
    s->request.Wait(TXSemaphore::kInfinite);
    if (s->state == 4) {
      EXPECT_TRUE(s->busy.Release().Succeeded());
      return 0;
    }
    ++s->jobs;
  }
}

uint32_t FailingProc(void*) { return 3; }
uint32_t CleanProc(void*) { return 0; }

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { TXCurrentThread::ResetForTests(); }
};

TEST_F(ThreadTest, WorkerRunsRequestsAndStops) {
  WorkerState s;
  auto t = std::make_unique<TXThread>();
  EXPECT_EQ(t->GetKind(), TXThread::kWorkerKind);
  ASSERT_TRUE(t->Create(&WorkerProc, &s).Succeeded());
  ASSERT_EQ(t->Start(), 1);
  // Wait until idle, then two requests, each taking the busy unit first.
  s.busy.Wait(TXSemaphore::kInfinite);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(s.request.Release().Succeeded());
    s.busy.Wait(TXSemaphore::kInfinite);
  }
  EXPECT_EQ(s.jobs.load(), 2);
  // The worker is waiting for a request, so it cannot have returned yet.
  EXPECT_FALSE(t->HasFinished());
  // Set before the request is released: the worker looks at the state only after waking. In the
  // other order it could count a third job and wait again, and the join below would never end.
  s.state = 4;
  EXPECT_TRUE(s.request.Release().Succeeded());
  t.reset();  // joins
  EXPECT_TRUE(s.announcedSelf.load());
  EXPECT_FALSE(s.onGuiThread.load());
  EXPECT_TRUE(TXCurrentThread::IsGUIThread());
  EXPECT_EQ(TXCurrentThread::GetAnnounced(), nullptr);  // announcements are per thread
}

TEST_F(ThreadTest, StatesAndRefusals) {
  {
    TXThread t;
    EXPECT_EQ(t.Start(), 0);  // not created
    // A refused Create stores nothing, so the valid one that follows still succeeds.
    EXPECT_FALSE(t.Create(nullptr, nullptr).Succeeded());
    ASSERT_TRUE(t.Create(&FailingProc, nullptr).Succeeded());
    EXPECT_FALSE(t.Create(&FailingProc, nullptr).Succeeded());  // already has one
    ASSERT_EQ(t.Start(), 1);
    EXPECT_EQ(t.Start(), 0);  // started before
    // The outcome is written as the thread ends, so the checks below must wait for it.
    t.Join();
    EXPECT_TRUE(t.HasFinished());
    EXPECT_NE(t.EndedWithFailure(), 0);
    EXPECT_EQ(t.GetExitCode(), 3u);
  }
  {
    TXThread t;
    ASSERT_TRUE(t.Create(&CleanProc, nullptr).Succeeded());
    ASSERT_EQ(t.Start(), 1);
    t.Join();
    EXPECT_TRUE(t.HasFinished());
    EXPECT_EQ(t.EndedWithFailure(), 0);
  }
  TXThread never;  // deleting a thread that never started returns at once
  EXPECT_TRUE(never.SetLevel(TXThread::kLevelLow).Succeeded());
  EXPECT_EQ(never.GetLevel(), TXThread::kLevelLow);
  EXPECT_FALSE(never.SetLevel(3).Succeeded());
  EXPECT_EQ(never.GetLevel(), TXThread::kLevelLow);
}

TEST(Semaphore, WaitAnswersAcquiredOrTimedOut) {
  TXSemaphore s(1, 2);
  EXPECT_EQ(s.Wait(0), TXSemaphore::kAcquired);
  EXPECT_EQ(s.Wait(0), TXSemaphore::kTimedOut);
  EXPECT_EQ(s.Wait(1), TXSemaphore::kTimedOut);
  EXPECT_EQ(s.Wait(-2), TXSemaphore::kRefused);
  // The count is 0 here, so two units fill the semaphore exactly and one more is refused.
  EXPECT_TRUE(s.Release(2).Succeeded());
  EXPECT_FALSE(s.Release().Succeeded());  // past the maximum
  EXPECT_FALSE(s.Release(0).Succeeded());
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.Wait(TXSemaphore::kInfinite), TXSemaphore::kAcquired);
}

TEST(TokenLock, HoldsNestUnderOneTokenAndStrayReleasesFail) {
  TXTokenLock lock;
  // The addresses serve as the tokens; the values are equal and play no part in telling the
  // holders apart.
  int a = 0, b = 0;
  EXPECT_FALSE(lock.Wait(nullptr).Succeeded());
  ASSERT_TRUE(lock.Wait(&a).Succeeded());
  // The second hold needs its own release, so the lock is still held after the first one.
  ASSERT_TRUE(lock.Wait(&a).Succeeded());
  EXPECT_FALSE(lock.Release(&b).Succeeded());
  EXPECT_TRUE(lock.Release(&a).Succeeded());
  EXPECT_TRUE(lock.IsHeld());

  std::atomic<bool> otherHolds{false};
  std::thread other([&] {
    EXPECT_TRUE(lock.Wait(&b).Succeeded());  // waits until a's last hold is released
    otherHolds = true;
    EXPECT_TRUE(lock.Release(&b).Succeeded());
  });
  // True whether or not the other thread has reached its Wait, because one hold under a remains.
  EXPECT_FALSE(otherHolds.load());
  EXPECT_TRUE(lock.Release(&a).Succeeded());
  other.join();
  EXPECT_TRUE(otherHolds.load());
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_FALSE(lock.Release(&a).Succeeded());
}

}  // namespace
