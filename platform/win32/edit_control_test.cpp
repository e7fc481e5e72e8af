// The edit control's typing, selection and notices; the retrieved-message
// hook; the input driver's events handed out with their own cursor and key
// state.
#include "win32/edit_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/input_driver.h"
#include "win32/window_testing.h"

namespace {

// Each test gets a freshly reset layer on the test clock and a recording window as parent, so the
// notices an edit control sends can be counted afterwards.
class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true);
    RegisterRecordingClass();
    ASSERT_TRUE(TXRegisterEditClass());
    parent = MakeRecordingWindow();
    // Drops what creating the parent itself recorded, so that counts start from zero.
    ClearRecorded();
  }
  void TearDown() override { TXWin32::ResetForTests(); }
  HWND MakeEdit(DWORD style) {
    // For a child window the menu argument is its control id. Updates looks for this same 4660 in
    // the low word of WM_COMMAND, so the two numbers must change together.
    return CreateWindowEx(0, kTXEditClassName, "", WS_CHILD | style, 0, 0, 100, 20, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(4660)), nullptr, nullptr);
  }
  static std::string Text(HWND e) {
    // Zero-filled, so a call that writes nothing reads as an empty string; longer text is cut at
    // 255 characters.
    char buffer[256] = {};
    GetWindowText(e, buffer, sizeof buffer);
    return buffer;
  }
  // The EN_UPDATE notices the parent got.
  int Updates() {
    // Counts from the last ClearRecorded, so a second call in one test includes the notices of the
    // first.
    int n = 0;
    for (const TXRecordedMessage& m : Recorded())
      if (m.hwnd == parent && m.msg == WM_COMMAND && HIWORD(m.wParam) == EN_UPDATE && LOWORD(m.wParam) == 4660) ++n;
    return n;
  }
  // Dispatches without TranslateMessage, so a WM_CHAR that arrives here was queued as such and not
  // made from a key-down.
  void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }

  HWND parent = nullptr;
};

TEST_F(EditControlTest, TypingReplacesTheSelectionAndTellsTheParent) {
  HWND e = MakeEdit(ES_MULTILINE);
  ASSERT_TRUE(e);
  SetWindowText(e, "one\r\ntwo");
  EXPECT_EQ(Updates(), 0) << "set text is not the user's";
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  // 0 to -1 selects the whole text, so the first typed character replaces it.
  SendMessage(e, EM_SETSEL, 0, -1);
  for (char c : std::string("ab")) SendMessage(e, WM_CHAR, static_cast<WPARAM>(c), 0);
  SendMessage(e, WM_CHAR, '\n', 0);  // Ctrl+Enter's line feed: a new line
  SendMessage(e, WM_CHAR, 'c', 0);
  EXPECT_EQ(Text(e), "ab\r\nc");
  // One notice for each of a, b, the line feed and c; replacing the selection adds none of its
  // own.
  EXPECT_EQ(Updates(), 4);
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // Backspace takes the line break as one character.
  SendMessage(e, WM_CHAR, 0x08, 0);
  // The first backspace took the c, this one takes both bytes of the break.
  SendMessage(e, WM_CHAR, 0x08, 0);
  EXPECT_EQ(Text(e), "ab");
  // Home puts the caret before the a, so Delete removes that one and leaves the caret at 0.
  SendMessage(e, WM_KEYDOWN, VK_HOME, 0);
  SendMessage(e, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Text(e), "b");
  // Starts at 9 so that a call that stored nothing would fail the zero checks.
  DWORD start = 9, end = 9;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

TEST_F(EditControlTest, ASingleLineControlTakesNoLineBreakAndKeepsItsAlignment) {
  HWND e = MakeEdit(ES_RIGHT);
  SendMessage(e, WM_CHAR, 'x', 0);
  SendMessage(e, WM_CHAR, '\r', 0);
  SendMessage(e, WM_CHAR, 0x1B, 0);  // control characters type nothing
  EXPECT_EQ(Text(e), "x");
  // Just the x counts: the carriage return and the escape changed nothing and so sent no notice.
  EXPECT_EQ(Updates(), 1);
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  EXPECT_EQ(GetWindowLongPtr(e, GWL_STYLE) & (ES_CENTER | ES_RIGHT), static_cast<LONG_PTR>(ES_RIGHT));
  RECT r{10, 10, 50, 30};
  ASSERT_TRUE(AdjustWindowRect(&r, WS_CHILD | WS_BORDER, FALSE));
  // The border adds one pixel on each side, so 10 becomes 9 and 50 becomes 51.
  EXPECT_EQ(r, (RECT{9, 9, 51, 31}));
}

TEST_F(EditControlTest, TheDriversEventsCarryTheirOwnKeyStateAndCursor) {
  struct Seen {
    UINT msg;
    bool control;
    POINT cursor;
  };
  // Static because a lambda used as a plain function pointer cannot capture; cleared because it
  // would keep its contents if the test ran again in one process.
  static std::vector<Seen> seen;
  seen.clear();
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN || m == WM_CHAR) {
      POINT p{0, 0};
      GetCursorPos(&p);
      // GetKeyState sets the top bit of its signed result while the key is down, hence the test
      // for a negative value.
      seen.push_back({m, GetKeyState(VK_CONTROL) < 0, p});
    }
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "DriverTarget";
  RegisterClass(&wc);
  HWND target = CreateWindowEx(0, "DriverTarget", "", 0, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  TXInputDriver::Key(target, VK_RETURN, MK_CONTROL);
  TXInputDriver::Key(target, VK_RETURN);
  TXInputDriver::Press(target, POINT{5, 6});
  TXInputDriver::Release(target, POINT{5, 6});
  TXInputDriver::Press(target, POINT{30, 40}, MK_CONTROL);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "nothing is applied before the pump hands it out";
  Pump();
  // Two messages for each Key call and one for each Press; the window procedure does not record
  // the releases.
  ASSERT_EQ(seen.size(), 6u);
  const struct {
    UINT msg;
    bool control;
  } want[] = {{WM_KEYDOWN, true}, {WM_CHAR, true},         {WM_KEYDOWN, false},
              {WM_CHAR, false},   {WM_LBUTTONDOWN, false}, {WM_LBUTTONDOWN, true}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(seen[i].msg, want[i].msg) << i;
    EXPECT_EQ(seen[i].control, want[i].control) << i;
  }
  // The cursor is in screen coordinates: the client point (5, 6) plus the window's origin (100,
  // 50).
  EXPECT_EQ(seen[4].cursor, (POINT{105, 56}));
  EXPECT_EQ(seen[5].cursor, (POINT{130, 90}));
}

TEST_F(EditControlTest, TheRetrievedMessageHookSeesWhatThePumpHandsOutAndCanFailToInstall) {
  static std::vector<std::pair<UINT, WPARAM>> hooked;
  hooked.clear();
  HOOKPROC proc = [](int code, WPARAM remove, LPARAM l) -> LRESULT {
    auto* m = reinterpret_cast<MSG*>(l);
    // Leaves out messages below WM_USER, which the layer may hand out by itself and which would
    // upset the exact list compared below.
    if (m->message >= WM_USER) hooked.emplace_back(m->message, remove);
    if (m->message == WM_USER + 2) m->message = WM_USER + 3;  // the hook may change it
    return CallNextHookEx(nullptr, code, remove, l);
  };
  txwin32::SetHookInstallFailsForTests(WH_GETMESSAGE);
  EXPECT_EQ(SetWindowsHookEx(WH_GETMESSAGE, proc, nullptr, 0), nullptr);
  // Back to 0 before the second attempt, which has to succeed.
  txwin32::SetHookInstallFailsForTests(0);
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, proc, nullptr, 0);
  ASSERT_NE(hook, nullptr);
  PostMessage(parent, WM_USER + 1, 0, 0);
  PostMessage(parent, WM_USER + 2, 0, 0);
  MSG m;
  // Peeking without removal shows the first message to the hook with 0; GetMessage then fetches
  // the same message and the hook sees it again with 1.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // The hook edits the caller's MSG in place, so the change comes out here, while the list holds
  // the number from before the change.
  EXPECT_EQ(m.message, WM_USER + 3);
  EXPECT_EQ(hooked, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER + 1, 0}, {WM_USER + 1, 1}, {WM_USER + 2, 1}}));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

}  // namespace
