// The hooks, cursor confinement, repaints and file icons that the main
// frame's bars and tool tips rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win32/hook.h"
#include "win32/icon.h"
#include "win32/window_testing.h"

namespace {

// Each test starts and ends on a reset window layer, so a hook still installed when an ASSERT
// returns early does not reach the next test. The recording class is registered after the reset,
// because the reset drops window classes.
class ShellInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    RegisterRecordingClass();
    ClearRecorded();
    g_seen.clear();
  }
  void TearDown() override { TXWin32::ResetForTests(); }
  static inline std::vector<UINT> g_seen;
  // What the CBT hook answers to HCBT_ACTIVATE: 0 lets the activation go on, 1 refuses it.
  static inline LRESULT g_answer = 0;
};

TEST_F(ShellInputTest, HooksSeeSendsKeysAndActivations) {
  // A hook procedure is a plain function pointer, so its lambda cannot capture. Static locals need
  // no capture and give the lambdas a way to the fixture's data.
  static std::vector<UINT>* seen = &g_seen;
  static LRESULT* answer = &g_answer;
  HWND w = MakeRecordingWindow();
  HHOOK calls = SetWindowsHookEx(
      WH_CALLWNDPROC, [](int, WPARAM, LPARAM l) -> LRESULT {
        seen->push_back(reinterpret_cast<CWPSTRUCT*>(l)->message);
        return 0;
      },
      nullptr, 0);
  HHOOK keys = SetWindowsHookEx(
      WH_KEYBOARD, [](int, WPARAM vk, LPARAM) -> LRESULT { return vk == VK_ESCAPE ? 1 : 0; }, nullptr, 0);
  HHOOK cbt = SetWindowsHookEx(
      WH_CBT, [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_ACTIVATE ? *answer : 0; }, nullptr, 0);
  ASSERT_TRUE(calls && keys && cbt);

  // The window was made before the hooks were set, so its creation messages are not in g_seen and
  // the sent command is the one entry.
  SendMessage(w, WM_COMMAND, 7, 0);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_COMMAND}));
  PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);  // discarded by the keyboard hook
  // The hook answers 0 for 'A' and lets it through. The first PeekMessage therefore gives 'A'
  // although Escape was posted earlier, and the second shows that Escape was dropped, not delayed.
  PostMessage(w, WM_KEYDOWN, 'A', 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

  g_answer = 1;  // refuse: a visible popup does not take the activation
  HWND before = GetActiveWindow();
  HWND popup = CreateWindowEx(0, "Recording", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(popup);
  EXPECT_EQ(GetActiveWindow(), before);
  // g_answer is still 1 here, so the second popup can become active only because the hook is gone.
  EXPECT_TRUE(UnhookWindowsHookEx(cbt));
  HWND second = CreateWindowEx(0, "Recording", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), second);
  UnhookWindowsHookEx(calls);
  UnhookWindowsHookEx(keys);
}

TEST_F(ShellInputTest, TheClipKeepsTheInjectedCursorInside) {
  RECT clip{100, 50, 200, 150};
  ASSERT_TRUE(SetCursorPos(10, 10));
  ASSERT_TRUE(ClipCursor(&clip));
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);  // moved inside at once
  EXPECT_EQ(p.y, 50);
  // The clip's right and bottom edges lie outside it, so (500, 500) ends at (199, 149). Each axis
  // is limited by itself: (-5, 120) changes x to 100 and keeps y.
  const struct {
    int x, y, wantX, wantY;
  } moves[] = {{150, 100, 150, 100}, {500, 500, 199, 149}, {-5, 120, 100, 120}};
  for (const auto& c : moves) {
    SetCursorPos(c.x, c.y);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, c.wantX);
    EXPECT_EQ(p.y, c.wantY);
  }
  ClipCursor(nullptr);
  SetCursorPos(500, 500);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 500);
}

TEST_F(ShellInputTest, RedrawWindowPaintsTheWindowAndItsChildrenAtOnce) {
  HWND top = MakeRecordingWindow(nullptr, 0, WS_VISIBLE);
  HWND child = MakeRecordingWindow(top, 3, WS_VISIBLE);
  // Clears any update region left from creation, so that the paints counted below come from
  // RedrawWindow.
  ValidateRect(top, nullptr);
  ValidateRect(child, nullptr);
  ClearRecorded();
  // RDW_UPDATENOW paints before the call returns, so the paints are recorded without running a
  // message loop.
  ASSERT_TRUE(RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW));
  EXPECT_EQ(RecordedKinds(top, WM_PAINT, WM_PAINT).size(), 1u);
  EXPECT_EQ(RecordedKinds(child, WM_PAINT, WM_PAINT).size(), 1u);
  EXPECT_EQ(TXRedrawCount(top), 1);
}

TEST_F(ShellInputTest, IconFilesAreReadOnlyWhenWellFormed) {
  // The process id keeps test runs going on side by side out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tx_icons_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, std::vector<unsigned char> bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is used.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (dir / name).string();
  };
  std::vector<unsigned char> ico{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};
  std::vector<unsigned char> bmp(60, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[28] = 24;
  std::vector<unsigned char> shortIco = ico;
  shortIco.resize(24);  // its one entry runs past the end
  const struct {
    std::string path;
    bool loads;
  } cases[] = {
      {write("a.ico", ico), true},
      {write("a.bmp", bmp), true},
      {write("short.ico", shortIco), false},
      {write("text.ico", {'h', 'e', 'l', 'l', 'o'}), false},
      {dir.string(), false},  // a folder
      {(dir / "missing.ico").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // With a size of 0 by 0, LR_DEFAULTSIZE asks for the system icon size, which is why the width
    // is compared with SM_CXICON.
    auto icon = static_cast<HICON>(LoadImage(nullptr, c.path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    EXPECT_EQ(icon != nullptr, c.loads);
    TXIconSource source;
    if (icon) {
      ASSERT_TRUE(TXGetIconSource(icon, &source));
      EXPECT_EQ(source.path, c.path);
      EXPECT_EQ(source.width, GetSystemMetrics(SM_CXICON));
    }
  }
  TXIconSource resource;
  ASSERT_TRUE(TXGetIconSource(LoadIcon(nullptr, MAKEINTRESOURCE(8500)), &resource));
  EXPECT_EQ(resource.resourceId, 8500u);
  std::filesystem::remove_all(dir);
}

}  // namespace
