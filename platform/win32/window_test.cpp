/*
 * Exercises the window calls end to end: creation and destruction, geometry, visibility, focus and
 * capture, text and subclassing, and creation hooks. Windows come mainly from the recording class,
 * whose procedure logs each message before default handling, so a test acts and then compares the
 * log or the returned state. That log is shared by the tests and keeps growing, so it is cleared
 * just before the step being measured. The fixture resets the window system on both sides of a
 * test, which is why absolute window counts can be checked.
 */
#include "win32/window.h"

#include <gtest/gtest.h>

#include "win32/window_testing.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    RegisterRecordingClass();
    // The log is a function-local static that outlives a test, so it has to be emptied here.
    ClearRecorded();
  }
  void TearDown() override { TXWin32::ResetForTests(); }
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = MakeRecordingWindow(nullptr, 0, WS_VISIBLE);
  HWND child = MakeRecordingWindow(top, 5);
  ASSERT_TRUE(top && child);
  // The upper bound WM_NCDESTROY (0x82) still admits WM_NCCREATE (0x81) and keeps higher-numbered
  // messages out of the comparison.
  EXPECT_EQ(RecordedKinds(top, 0, WM_NCDESTROY),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW}));
  EXPECT_EQ(TXWindowCount(), 2);
  ClearRecorded();
  ASSERT_TRUE(DestroyWindow(top));
  // The parent hears WM_DESTROY while its child still exists, and WM_NCDESTROY only after the
  // child is gone. Whole records are compared, so an extra message fails too; inSend is false
  // because destruction calls the procedure directly.
  std::vector<TXRecordedMessage> expected{{top, WM_DESTROY, 0, false},
                                          {child, WM_DESTROY, 0, false},
                                          {child, WM_NCDESTROY, 0, false},
                                          {top, WM_NCDESTROY, 0, false}};
  {
    // RecordingProc takes this same non-recursive mutex, so the scope closes before the next
    // window call, which could deliver a message on this thread.
    std::lock_guard lk(RecordMutex());
    EXPECT_EQ(Recorded(), expected);
  }
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(TXWindowCount(), 0);
}

// Lets WM_NCCREATE through to the default TRUE, so creation gets as far as WM_CREATE and must then
// undo a window that already exists.
LRESULT RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) return -1;
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowTest, FailedCreationAnswersNullAndLeavesNoWindow) {
  WNDCLASS wc;
  wc.lpfnWndProc = RefusingProc;
  wc.lpszClassName = "Refusing";
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0);  // one class per name
  // The lower-case name still finds "Refusing", so the null here stands for the -1 from WM_CREATE
  // and not for a failed lookup.
  EXPECT_EQ(CreateWindowEx(0, "refusing", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(MakeRecordingWindow(reinterpret_cast<HWND>(0x12345670), 1), nullptr);  // bad parent
  EXPECT_EQ(TXWindowCount(), 0);
}

TEST_F(WindowTest, RectanglesAndCoordinatesFollowTheParentChain) {
  HWND top = CreateWindowEx(0, "Recording", "", 0, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, "Recording", "", WS_CHILD, 10, 20, 30, 40, top, nullptr, nullptr, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  // Offsets add up along the parents: left 100 + 10, top 50 + 20, then the size 30 x 40 gives
  // right 140 and bottom 110.
  EXPECT_EQ(r, (RECT{110, 70, 140, 110}));
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ(r, (RECT{0, 0, 30, 40}));
  POINT p{115, 75};
  ASSERT_TRUE(ScreenToClient(child, &p));
  EXPECT_EQ(p, (POINT{5, 5}));
  ClientToScreen(child, &p);
  EXPECT_EQ(p, (POINT{115, 75}));

  ClearRecorded();
  MoveWindow(child, 0, 0, 60, 40, FALSE);
  // Both position (10, 20 to 0, 0) and width (30 to 60) change, so WM_MOVE and WM_SIZE both
  // follow.
  EXPECT_EQ(RecordedKinds(child), (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  HDWP batch = BeginDeferWindowPos(2);
  // The batch handle is reassigned because a failed call answers null. SWP_NOSIZE makes the zero
  // sizes ignored, so the child stays 60 x 40.
  batch = DeferWindowPos(batch, child, nullptr, 1, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  batch = DeferWindowPos(batch, top, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100);  // deferred: nothing moved yet
  ASSERT_TRUE(EndDeferWindowPos(batch));
  GetWindowRect(child, &r);
  // The parent stays at 100, 50 under SWP_NOMOVE, so the child at 1, 2 starts at 101, 52 and ends
  // at 161, 92.
  EXPECT_EQ(r, (RECT{101, 52, 161, 92}));

  // Both windows were created hidden, and the point search below considers visible ones only.
  ShowWindow(top, SW_SHOW);
  ShowWindow(child, SW_SHOW);
  EXPECT_EQ(WindowFromPoint(POINT{105, 55}), child);
  EXPECT_EQ(WindowFromPoint(POINT{300, 300}), top);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
}

TEST_F(WindowTest, VisibilityMaximiseAndEnabling) {
  HWND top = MakeRecordingWindow();
  HWND child = MakeRecordingWindow(top, 3, WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  // Maximising takes the whole 1024 x 768 screen; the earlier 100 x 50 rectangle must survive it
  // for SW_RESTORE to bring back.
  EXPECT_EQ(r, (RECT{0, 0, 1024, 768}));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 100, 50}));

  // The answer is the earlier disabled state: FALSE from a window that began enabled, then TRUE on
  // the way back.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
  EXPECT_EQ(GetWindowLongPtr(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), LONG_PTR{WS_CHILD | WS_VISIBLE});
}

TEST_F(WindowTest, FocusAndCaptureNotifyTheWindowsConcerned) {
  HWND a = MakeRecordingWindow();
  HWND b = MakeRecordingWindow();
  SetFocus(a);
  ClearRecorded();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(RecordedKinds(a, WM_SETFOCUS, WM_KILLFOCUS), (std::vector<UINT>{WM_KILLFOCUS}));
  EXPECT_EQ(RecordedKinds(b, WM_SETFOCUS, WM_KILLFOCUS), (std::vector<UINT>{WM_SETFOCUS}));
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  // Focus is on b and capture on a, so this clears the focus alone and leaves ReleaseCapture a
  // holder to notify.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(RecordedKinds(a, WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
}

// Answers 1000 + w where RecordingProc answers w * 2, so the result shows which procedure ran: for
// 1, 1001 through the subclass and 2 through the old one.
LRESULT Doubler(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 99) return 1000 + static_cast<LRESULT>(w);
  return RecordingProc(h, m, w, l);
}

TEST_F(WindowTest, TextIdsTreeAndSubclassing) {
  HWND dlg = MakeRecordingWindow();
  HWND ok = MakeRecordingWindow(dlg, 1);
  HWND edit = MakeRecordingWindow(dlg, 17506);
  EXPECT_EQ(GetDlgItem(dlg, 17506), edit);
  EXPECT_EQ(GetDlgItem(dlg, 99), nullptr);
  EXPECT_EQ(GetDlgCtrlID(ok), 1);
  EXPECT_EQ(GetParent(ok), dlg);
  EXPECT_EQ(GetWindow(dlg, GW_CHILD), ok);
  EXPECT_EQ(GetWindow(ok, GW_HWNDNEXT), edit);
  EXPECT_TRUE(IsChild(dlg, edit));

  ASSERT_TRUE(SetWindowText(edit, "Quarterly"));
  // Room for four characters and the terminator, so the nine-character text is cut to "Quar".
  char buf[5];
  EXPECT_EQ(GetWindowText(edit, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Quar");
  EXPECT_EQ(GetWindowTextLength(edit), 9);

  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Doubler)));
  EXPECT_EQ(old, RecordingProc);
  EXPECT_EQ(SendMessage(edit, WM_USER + 99, 1, 0), 1001);
  EXPECT_EQ(CallWindowProc(old, edit, WM_USER + 99, 1, 0), 2);

  HWND other = MakeRecordingWindow();
  EXPECT_EQ(SetParent(edit, other), dlg);
  EXPECT_EQ(GetDlgItem(dlg, 17506), nullptr);
  // By now edit is a child of other, so this move would close a loop.
  EXPECT_EQ(SetParent(other, edit), nullptr);  // no cycles
}

}  // namespace

namespace {

// Hook procedures are plain functions without a context argument, so their log, handles and
// refusal switch live in globals that the test sets itself.
std::vector<std::string> g_hookLog;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
bool g_refuse = false;

LRESULT FirstCbt(int code, WPARAM w, LPARAM l) {
  g_hookLog.push_back("first");
  return CallNextHookEx(g_first, code, w, l);
}

// Logs the window's name and how many messages it has had so far. A nonzero return refuses the
// creation, and skipping CallNextHookEx keeps the earlier hook from running.
LRESULT SecondCbt(int code, WPARAM w, LPARAM l) {
  auto* cbt = reinterpret_cast<CBT_CREATEWND*>(l);
  // The window exists, has not had a message yet and can be changed.
  g_hookLog.push_back(std::string("second ") + cbt->lpcs->lpszName + " " +
                      std::to_string(RecordedKinds(reinterpret_cast<HWND>(w)).size()));
  if (g_refuse) return 1;
  return CallNextHookEx(g_second, code, w, l);
}

TEST_F(WindowTest, CbtHooksSeeEachCreationFirstAndMayRefuseIt) {
  g_hookLog.clear();
  g_refuse = false;
  g_first = SetWindowsHookEx(WH_CBT, FirstCbt, nullptr, 0);
  g_second = SetWindowsHookEx(WH_CBT, SecondCbt, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(g_first && g_second);
  EXPECT_EQ(SetWindowsHookEx(WH_CBT, FirstCbt, nullptr, GetCurrentThreadId() + 1), nullptr);

  HWND w = CreateWindowEx(0, "Recording", "one", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  // The hook installed last runs first. The 0 shows it ran before WM_NCCREATE.
  EXPECT_EQ(g_hookLog, (std::vector<std::string>{"second one 0", "first"}));

  g_refuse = true;
  g_hookLog.clear();
  int before = TXWindowCount();
  EXPECT_EQ(CreateWindowEx(0, "Recording", "two", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(TXWindowCount(), before);
  // No "first" entry: the refusal ended the chain. The count is 0 again, although the log still
  // holds messages of window "one", because handles are not reused.
  EXPECT_EQ(g_hookLog, (std::vector<std::string>{"second two 0"}));

  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_FALSE(UnhookWindowsHookEx(g_second));
  g_hookLog.clear();
  ASSERT_TRUE(CreateWindowEx(0, "Recording", "three", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(g_hookLog, (std::vector<std::string>{"first"}));
}

}  // namespace
