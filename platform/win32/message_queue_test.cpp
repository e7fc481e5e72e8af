#include "win32/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "win32/window_testing.h"

namespace {

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true);
    RegisterRecordingClass();
    ClearRecorded();
  }
  void TearDown() override { TXWin32::ResetForTests(); }
  // Dispatches everything waiting; answers the messages in retrieval order.
  std::vector<UINT> Drain(HWND filter = nullptr, UINT lo = 0, UINT hi = 0) {
    std::vector<UINT> got;
    MSG m;
    while (PeekMessage(&m, filter, lo, hi, PM_REMOVE)) {
      got.push_back(m.message);
      DispatchMessage(&m);
    }
    return got;
  }
};

TEST_F(MessageQueueTest, SendIsImmediatePostWaitsForThePump) {
  HWND w = MakeRecordingWindow();
  ClearRecorded();
  ASSERT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
  EXPECT_EQ(SendMessage(w, WM_USER + 99, 21, 0), 42);
  ASSERT_TRUE(PostMessage(w, WM_USER + 2, 0, 0));
  EXPECT_EQ(RecordedKinds(w), (std::vector<UINT>{WM_USER + 99}));
  EXPECT_EQ(TXQueuedMessageCount(), 2);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(RecordedKinds(w), (std::vector<UINT>{WM_USER + 99, WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessageQueueTest, FiltersSelectByRangeAndWindowAndLeaveTheRest) {
  HWND a = MakeRecordingWindow();
  HWND child = MakeRecordingWindow(a, 7);
  HWND b = MakeRecordingWindow();
  Drain();  // creation-time paints are not what this test is about
  PostMessage(b, WM_USER + 1, 0, 0);
  PostMessage(child, WM_KEYDOWN, 0, 0);
  PostMessage(a, WM_USER + 2, 0, 0);
  PostMessage(nullptr, WM_USER + 3, 0, 0);  // thread message

  struct Case {
    HWND filter;
    UINT lo, hi;
    std::vector<UINT> expected;
  };
  MSG m;
  // Peeking without removing leaves the queue alone.
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);  // the child counts as part of `a`
  EXPECT_EQ(m.hwnd, child);
  for (const Case& c : {Case{a, WM_USER, 0x7FFF, {WM_USER + 2}},
                        Case{reinterpret_cast<HWND>(static_cast<intptr_t>(-1)), 0, 0, {WM_USER + 3}},
                        Case{nullptr, WM_KEYFIRST, WM_KEYLAST, {WM_KEYDOWN}},
                        Case{nullptr, 0, 0, {WM_USER + 1}}}) {
    EXPECT_EQ(Drain(c.filter, c.lo, c.hi), c.expected);
  }
  EXPECT_EQ(TXQueuedMessageCount(), 0);
}

TEST_F(MessageQueueTest, PaintComesAfterPostedMessagesAndOnlyOnce) {
  HWND w = MakeRecordingWindow();
  Drain();
  ClearRecorded();
  RECT r{0, 0, 10, 10};
  InvalidateRect(w, &r, TRUE);
  RECT r2{20, 5, 30, 40};
  InvalidateRect(w, &r2, TRUE);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update, (RECT{0, 0, 30, 40}));
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_PAINT}));
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(MessageQueueTest, QuitEndsGetMessageAndDestroyedWindowsLoseTheirPosts) {
  HWND w = MakeRecordingWindow();
  Drain();
  PostMessage(w, WM_USER + 5, 0, 0);
  DestroyWindow(w);
  EXPECT_FALSE(PostMessage(w, WM_USER + 6, 0, 0));
  auto posts = TXPostLog::Get();
  ASSERT_EQ(posts.size(), 2u);  // the refused post is recorded too
  EXPECT_TRUE(posts[0].accepted);
  EXPECT_EQ(posts[1].msg, WM_USER + 6);
  EXPECT_FALSE(posts[1].accepted);
  EXPECT_EQ(SendMessage(w, WM_USER + 99, 1, 0), 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(GetMessage(&m, w, 0, 0), -1);  // a destroyed window as filter
}

// A worker sends to a window of the GUI thread while the GUI thread pumps
// only paint and user-range messages: the send is served inside that pump,
// input stays queued.
TEST_F(MessageQueueTest, CrossThreadSendIsServedInsideAFilteredPump) {
  HWND w = MakeRecordingWindow();
  Drain();
  ClearRecorded();
  PostMessage(w, WM_KEYDOWN, 0, 0);
  std::atomic<bool> done{false};
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessage(w, WM_USER + 99, 50, 0);
    done = true;
  });
  std::vector<UINT> pumped;
  while (!done) {
    MSG m;
    if (PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
        PeekMessage(&m, nullptr, WM_USER, 0x7FFF, PM_REMOVE)) {
      pumped.push_back(m.message);
      DispatchMessage(&m);
    }
  }
  worker.join();
  EXPECT_EQ(answer, 100);
  {
    std::lock_guard lk(RecordMutex());
    ASSERT_FALSE(Recorded().empty());
    EXPECT_EQ(Recorded().front(), (TXRecordedMessage{w, WM_USER + 99, 50, true}));
  }
  EXPECT_FALSE(InSendMessage());
  EXPECT_TRUE(pumped.empty());  // the send is served, never retrieved
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN}));
}

// A pump that serves only sends (a thread tearing down while a worker
// may call its windows): the send is answered, posts and paints stay.
TEST_F(MessageQueueTest, ASendsOnlyPeekServesTheSendAndRetrievesNothing) {
  HWND w = MakeRecordingWindow();
  Drain();
  ClearRecorded();
  PostMessage(w, WM_USER + 1, 0, 0);
  InvalidateRect(w, nullptr, FALSE);
  std::atomic<bool> done{false};
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessage(w, WM_USER + 99, 21, 0);
    done = true;
  });
  MSG m{};
  while (!done) EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE));
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(RecordedKinds(w), (std::vector<UINT>{WM_USER + 99}));
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_PAINT}));
}

// The same while the GUI thread blocks in GetMessage for one message only.
TEST_F(MessageQueueTest, CrossThreadSendIsServedInsideABlockingGetMessage) {
  HWND w = MakeRecordingWindow();
  Drain();
  ClearRecorded();
  LRESULT answer = 0;
  std::thread worker([&] {
    answer = SendMessage(w, WM_USER + 99, 4, 0);
    PostMessage(w, WM_USER + 50, 0, 0);  // lets the GUI thread's wait end
  });
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, WM_USER + 50, WM_USER + 50), 1);
  worker.join();
  EXPECT_EQ(answer, 8);
  EXPECT_EQ(RecordedKinds(w), (std::vector<UINT>{WM_USER + 99}));
}

TEST_F(MessageQueueTest, SendToAWindowOfAnEndedThreadDoesNotHang) {
  HWND w = nullptr;
  std::thread t([&] { w = MakeRecordingWindow(); });
  t.join();
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(SendMessage(w, WM_USER + 99, 3, 0), 0);
}

TEST_F(MessageQueueTest, GetMessageBlocksUntilAnotherThreadPosts) {
  HWND w = MakeRecordingWindow();
  Drain();
  std::thread poster([&] { PostMessage(w, WM_USER + 8, 1, 2); });
  MSG m;
  ASSERT_EQ(GetMessage(&m, nullptr, WM_USER, WM_USER + 100), 1);
  EXPECT_EQ(m.message, WM_USER + 8);
  EXPECT_EQ(m.hwnd, w);
  poster.join();
}

TEST_F(MessageQueueTest, SendToADestroyedWindowReleasesAWaitingSender) {
  HWND w = MakeRecordingWindow();
  std::atomic<bool> sent{false};
  LRESULT answer = -1;
  std::thread worker([&] {
    answer = SendMessage(w, WM_USER + 99, 5, 0);
    sent = true;
  });
  // Destroy the target without ever pumping: a queued send is dropped with
  // answer 0, one not yet made finds no window and answers 0 too.
  DestroyWindow(w);
  while (!sent) std::this_thread::yield();
  worker.join();
  EXPECT_EQ(answer, 0);
}

}  // namespace
