/*
 * Tests how a frame window docks its control bars, lays out the pane around them and saves and
 * reloads that arrangement, plus the separate heights of a combo box. The fixture builds a 400 by
 * 300 frame with one pane and three undocked bars, and keeps settings in a temporary directory of
 * its own. Tests dock, hide or reload bars and then compare window rectangles, so the expected
 * numbers follow from bar widths and the 20-pixel bar height.
 */
#include "mfc/control_bar.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "mfc/frame_wnd.h"
#include "settingsreg/settings_store.h"
#include "win32/win32.h"

namespace {

class CTestBar : public CControlBar {
 public:
  CTestBar(CFrameWnd* frame, UINT id, int width, DWORD docking) {
    CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, width, 20}, frame, id);
    EnableDocking(docking);
  }
};

class ControlBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    char tmpl[] = "/tmp/tx_bars_XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl must be a writable array and is read only after
    // this call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("TX_CONFIG_HOME", tmpl, 1);
    TXSettingsStore::ResetForTests();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    pane = new CWnd;
    pane->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, frame, AFX_IDW_PANE_FIRST);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    a = new CTestBar(frame, 0xE800, 100, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    b = new CTestBar(frame, 0xE803, 60, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    c = new CTestBar(frame, 0xE804, 50, CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    // The bars and the pane are the fixture's to delete, and they go only after the frame window
    // that is their parent has been destroyed.
    frame->DestroyWindow();
    for (CControlBar* bar : {a, b, c}) delete bar;
    delete pane;
    TXWin32::ResetForTests();
    TXSettingsStore::ResetForTests();
    unsetenv("TX_CONFIG_HOME");
    std::filesystem::remove_all(dir);
  }
  static RECT Rect(CWnd* w) {
    RECT r;
    ::GetWindowRect(w->m_hWnd, &r);
    return r;
  }
  std::string dir;
  CFrameWnd* frame = nullptr;
  CWnd* pane = nullptr;
  CControlBar *a = nullptr, *b = nullptr, *c = nullptr;
};

bool Same(RECT r, RECT want) { return r.left == want.left && r.top == want.top && r.right == want.right && r.bottom == want.bottom; }

TEST_F(ControlBarTest, DockedBarsTakeTheirRowsAndThePaneTheRest) {
  EXPECT_EQ(frame->GetControlBars().size(), 3u);
  frame->DockControlBar(a);                           // top, the first side it allows
  // The bottom row is the frame's last 20 pixels, 280 to 300.
  frame->DockControlBar(b, AFX_IDW_DOCKBAR_BOTTOM);
  // On a's row c starts at a's right edge: 100 to 150.
  EXPECT_TRUE(frame->DockControlBarBeside(c, a));     // beside a, on its row
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_LEFT);     // moves it to the left dock
  frame->DockControlBarBeside(c, a);                  // and back
  EXPECT_TRUE(Same(Rect(a), {0, 0, 100, 20}));
  EXPECT_TRUE(Same(Rect(c), {100, 0, 150, 20}));
  EXPECT_TRUE(Same(Rect(b), {0, 280, 60, 300}));
  EXPECT_TRUE(Same(Rect(pane), {0, 20, 400, 280}));

  EXPECT_TRUE(frame->OnBarCheck(0xE803));  // hides b: the pane grows
  CCmdUI ui(0xE803);
  EXPECT_TRUE(frame->OnUpdateControlBarMenu(&ui));
  EXPECT_EQ(ui.m_nCheck, 0);
  EXPECT_TRUE(Same(Rect(pane), {0, 20, 400, 300}));
  CCmdUI none(0xE807);
  EXPECT_FALSE(frame->OnUpdateControlBarMenu(&none));
  EXPECT_FALSE(frame->OnBarCheck(0xE807));

  // This bar is a local, so it is gone before TearDown destroys the frame.
  CTestBar refused(frame, 0xE805, 30, CBRS_ALIGN_LEFT);
  frame->DockControlBar(&refused, AFX_IDW_DOCKBAR_TOP);  // not a side it allows
  EXPECT_EQ(refused.GetDockingFrame(), nullptr);
}

TEST_F(ControlBarTest, TheDockStateComesBackFromTheProfileAndDamageChangesNothing) {
  frame->DockControlBar(a);
  frame->DockControlBar(b);
  frame->DockControlBar(c);
  // Hiding c makes the saved state hold a bar's visibility as well as positions.
  frame->ShowControlBar(c, FALSE, FALSE);
  ASSERT_TRUE(frame->SaveBarState("ToolBarState"));
  CDockState saved;
  frame->GetDockState(saved);

  // Both changes disturb the saved arrangement, so the load has something to put back.
  frame->DockControlBarBeside(b, a);
  frame->ShowControlBar(c, TRUE, FALSE);
  ASSERT_TRUE(frame->LoadBarState("ToolBarState"));
  CDockState back;
  frame->GetDockState(back);
  EXPECT_EQ(back.ToBytes(), saved.ToBytes());
  EXPECT_FALSE(c->IsVisible());
  // b is on a row of its own again, right under a's 20 pixels.
  EXPECT_TRUE(Same(Rect(b), {0, 20, 60, 40}));

  const std::vector<uint8_t> good = saved.ToBytes();
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
  std::vector<uint8_t> badMagic = good, tooMany = good, bigId = good, extra = good;
  badMagic[0] = 'X';
  // The first bar's record starts at byte 12, so this byte still belongs to the header before it.
  tooMany[8] = 0xFF;
  bigId[12 + 2] = 0x07;  // the first bar's id beyond 16 bits
  extra.push_back(0);
  // One byte too many is refused just as a short buffer is: the length must match exactly.
  const std::vector<std::vector<uint8_t>> damaged{cut(0), cut(11), cut(good.size() - 1), badMagic, tooMany, bigId, extra};
  for (const auto& bytes : damaged) {
    // Each round starts from a filled state, which shows that a failed parse leaves the earlier
    // contents whole.
    CDockState state = saved;
    EXPECT_FALSE(state.FromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(state.ToBytes(), good);
  }
  EXPECT_FALSE(frame->LoadBarState("NoSuchState"));
}

TEST(ComboBoxTest, TheEditPartAndTheItemsHaveTheirOwnHeights) {
  TXWin32::ResetForTests();
  CWnd::ResetForTests();
  CWnd bar;
  ASSERT_TRUE(bar.CreateEx(0, nullptr, "", WS_POPUP, RECT{0, 0, 200, 30}, nullptr, 0));
  CComboBox box;
  ASSERT_TRUE(box.Create(WS_VISIBLE, RECT{0, 0, 80, 100}, &bar, 5));
  // Index -1 addresses the edit part; 0 reports success and -1 an error, as for the zero height
  // below.
  EXPECT_EQ(box.SetItemHeight(-1, 22), 0);
  EXPECT_EQ(box.GetItemHeight(-1), 22);
  EXPECT_NE(box.GetItemHeight(0), 22);
  EXPECT_EQ(box.SetItemHeight(-1, 0), -1);
  box.AddString("a");
  EXPECT_EQ(box.SetCurSel(1), -1);
  EXPECT_EQ(box.SetCurSel(0), 0);
  bar.DestroyWindow();
  TXWin32::ResetForTests();
}

}  // namespace
