#include <gtest/gtest.h>

#include "widgetkit/frame/widgetkit_frame.h"
#include "widgetkit/status_object.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/input_driver.h"
#include "win32/win32.h"

namespace {

// A maker as the program writes them: a zoom box in the bar.
class TXTestZoomMaker : public TXComboBoxMaker {
  TX_DECLARE_DYNCREATE(TXTestZoomMaker)
 public:
  ~TXTestZoomMaker() override { delete m_pRegistered; }
  CWnd* Create(CWnd* bar, const RECT& rect, UINT id) override {
    auto* box = new TXBarComboBox(TXBarComboBox::kZoom);
    RECT r = rect;
    r.bottom += 100;
    if (!box->Create(WS_VISIBLE | WS_BORDER, r, bar, id)) {
      delete box;
      return nullptr;
    }
    RegisterCombo(box);
    m_helper.Bind(box);
    return box;
  }
  int GetWidth() const override { return 10; }

 private:
  TXZoomHelper m_helper;
};
TX_IMPLEMENT_DYNCREATE(TXTestZoomMaker, TXComboBoxMaker)

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    CWnd::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXWidgetKitFrame::ResetForTests();
    TXWinClock::UseTestClock(true, 1000);
    TXBarResources::Register(1, {{100, ""}, {101, ""}, {kTXBarSeparator, ""}, {kTXZoomBoxControl, "TXTestZoomMaker"}});
    TXBarResources::Register(2, {{200, ""}});
    TXCommandTable::Register(101, {"&Open", "Open a report", ""});
    frame = new TXMainFrameWnd;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, 0));
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    bars.reset();
    if (frame->m_hWnd) frame->DestroyWindow();
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
  TXMainFrameWnd* frame = nullptr;
  std::unique_ptr<TXBarManager> bars;
};

TEST_F(FrameTest, BarsAreFoundByTitleAndLaidOutFromTheirButtonResources) {
  bars.reset(TXBarManager::New());
  ASSERT_TRUE(bars->Register(8504, 1, 59392));
  ASSERT_TRUE(bars->Register(8505, 1, 59395));
  EXPECT_FALSE(bars->Register(8505, 1, 59396));  // the title is taken
  ASSERT_TRUE(bars->CreateBars(frame));
  ASSERT_TRUE(bars->SetButtons(8504, 1));
  EXPECT_FALSE(bars->SetButtons(8505, 99));  // no such resource
  TXToolBar* main = bars->FindBar(8504);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(bars->FindBarById(59395), bars->FindBar(8505));
  const struct {
    int index;
    RECT rect;
  } items[] = {{0, {2, 2, 25, 24}}, {1, {25, 2, 48, 24}}, {2, {48, 2, 56, 24}}, {3, {56, 2, 136, 24}}};
  for (const auto& c : items) {
    RECT r{};
    ASSERT_TRUE(main->GetItemRect(c.index, &r));
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
  // The zoom item is a combo box window in the bar, bound to the zoom control.
  auto* zoom = dynamic_cast<TXBarComboBox*>(main->GetItemWindow(3));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(::GetParent(zoom->m_hWnd), main->m_hWnd);
  zoom->Choose(4);
  EXPECT_EQ(TXBarControls::Find(kTXZoomBoxControl)->GetValue(), 150);

  main->EnableDocking(CBRS_ALIGN_TOP);
  bars->FindBar(8505)->EnableDocking(CBRS_ALIGN_TOP);
  frame->DockControlBar(main);
  EXPECT_TRUE(bars->DockBeside(frame, bars->FindBar(8505), main));
  RECT second{};
  ::GetWindowRect(bars->FindBar(8505)->m_hWnd, &second);
  EXPECT_EQ(second.left, 138);  // after the main bar's last item and border
  EXPECT_EQ(second.top, 0);

  EXPECT_TRUE(bars->ShowBar(8505, false));
  bars->RefreshMenu();
  TXPopupMenu* menu = bars->GetMenu();
  ASSERT_EQ(menu->GetItemCount(), 2);
  EXPECT_TRUE(menu->IsChecked(59392));
  EXPECT_FALSE(menu->IsChecked(59395));
  EXPECT_EQ(bars->GetNameMap().size(), 2u);
  EXPECT_FALSE(bars->ShowBar(8510, true));
}

TEST_F(FrameTest, AFailedAllocationGivesNoManager) {
  TXBarManager::FailNextAllocation();
  EXPECT_EQ(TXBarManager::New(), nullptr);
  std::unique_ptr<TXBarManager> next(TXBarManager::New());
  EXPECT_NE(next, nullptr);
}

class CTipBar : public TXToolBar {
 public:
  int shown = 0;
  void OnToolTipShow(const NMHDR&) override { ++shown; }
};

// A bar of resource 1 with tips, docked at the frame's top.
void DockTipBar(TXMainFrameWnd* frame, CTipBar& bar) {
  ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, 59392));
  ASSERT_TRUE(bar.LoadButtons(1));
  bar.EnableDocking(CBRS_ALIGN_TOP);
  frame->DockControlBar(&bar);
}

TEST_F(FrameTest, AHoverOverAButtonShowsItsTipAfterTheDelay) {
  CTipBar bar;
  ASSERT_NO_FATAL_FAILURE(DockTipBar(frame, bar));
  POINT over{30, 10};  // the second button
  ::ClientToScreen(bar.m_hWnd, &over);
  SetCursorPos(over.x, over.y);
  MSG move{bar.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, over};
  EXPECT_FALSE(frame->PreTranslateMessage(&move));
  TXWinClock::Advance(TXToolBar::kTipDelayMs - 1);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(bar.GetTipWindow(), nullptr);
  TXWinClock::Advance(1);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  ASSERT_NE(bar.GetTipWindow(), nullptr);
  EXPECT_EQ(bar.shown, 1);
  char text[64];
  GetWindowText(bar.GetTipWindow(), text, sizeof text);
  EXPECT_STREQ(text, "Open a report");
  POINT off{400, 10};  // beyond the last item
  ::ClientToScreen(bar.m_hWnd, &off);
  SetCursorPos(off.x, off.y);
  frame->PreTranslateMessage(&move);
  EXPECT_EQ(bar.GetTipWindow(), nullptr);
  bar.DestroyWindow();
}

// A tip goes once the cursor is off the bar, where the bar hears no more
// moves; a button without a tip text shows none.
TEST_F(FrameTest, ATipGoesWhenTheCursorLeavesTheBarAndAButtonWithoutTextHasNone) {
  CTipBar bar;
  ASSERT_NO_FATAL_FAILURE(DockTipBar(frame, bar));
  auto hover = [&](POINT client) {
    POINT at = client;
    ::ClientToScreen(bar.m_hWnd, &at);
    SetCursorPos(at.x, at.y);
    MSG move{bar.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, at};
    (void)frame->PreTranslateMessage(&move);
    TXWinClock::Advance(TXToolBar::kTipDelayMs);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  hover(POINT{5, 10});  // the first button: no text
  EXPECT_EQ(bar.GetTipWindow(), nullptr);
  EXPECT_EQ(bar.shown, 0);
  hover(POINT{30, 10});  // the second: "Open a report"
  ASSERT_NE(bar.GetTipWindow(), nullptr);
  RECT outside{};
  ::GetWindowRect(bar.m_hWnd, &outside);
  SetCursorPos(outside.left + 30, outside.bottom + 50);  // over the view below: no move reaches the bar
  TXWinClock::Advance(TXToolBar::kTipWatchMs);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(bar.GetTipWindow(), nullptr);
  bar.DestroyWindow();
}

// The frame's status bar: along the bottom of what the bars leave, showing
// the application's status object, painted again when what it shows
// changed at an idle update.
TEST_F(FrameTest, TheStatusBarShowsTheStatusObjectAtTheFramesBottom) {
  ASSERT_TRUE(frame->SetUpFrame());
  TXStatusBar* status = frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  frame->RecalcLayout();
  RECT client{}, bar{};
  frame->GetClientRect(&client);
  ::GetWindowRect(status->m_hWnd, &bar);
  POINT corner{bar.left, bar.top};
  ::ScreenToClient(frame->m_hWnd, &corner);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, client.bottom - TXStatusBar::kHeight);
  EXPECT_EQ(bar.right - bar.left, client.right);

  TXStatusObject& object = TXGetApplicationStatusObject();
  object.SetText("Ready");
  ASSERT_TRUE(object.SetIndicatorText(TXStatusObject::kNumIndicator, "NUM"));
  TXRasterSurface surface(client.right, TXStatusBar::kHeight);
  TXSetWindowSurface(status->m_hWnd, &surface);
  ::ValidateRect(status->m_hWnd, nullptr);
  status->OnUpdateCmdUI(frame, FALSE);  // what the idle update does
  EXPECT_EQ(status->GetPanes(), (std::vector<TXString>{"Ready", "", "NUM", ""}));
  ::UpdateWindow(status->m_hWnd);
  int text = 0;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < 100; ++x) text += surface.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(text, 10) << "the status text is painted";
  TXSetWindowSurface(status->m_hWnd, nullptr);
  object.SetText({});
  (void)object.SetIndicatorText(TXStatusObject::kNumIndicator, {});
  frame->CleanUpFrame();
  EXPECT_EQ(frame->GetStatusBar(), nullptr);
}

// A frame that keeps the commands its bars send.
class CommandFrame : public TXMainFrameWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(wParam));
    return TXMainFrameWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<UINT> commands;
};

// A frame of its own with a bar of resource 1 in it.
void MakeOwnedBar(CommandFrame** owner, TXToolBar& bar) {
  *owner = new CommandFrame;
  ASSERT_TRUE((*owner)->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}, nullptr, 0));
  ASSERT_TRUE(bar.CreateBar(*owner, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59392));
  ASSERT_TRUE(bar.LoadButtons(1));
}

TEST_F(FrameTest, ABarIsPaintedAndItsButtonsSendTheirCommands) {
  CommandFrame* owner = nullptr;
  TXToolBar bar;
  ASSERT_NO_FATAL_FAILURE(MakeOwnedBar(&owner, bar));
  ::MoveWindow(bar.m_hWnd, 0, 0, 200, 26, FALSE);  // as the frame's layout places it
  TXRasterSurface surface(200, 26);
  TXSetWindowSurface(bar.m_hWnd, &surface);
  RECT open{};
  ASSERT_TRUE(bar.GetItemRect(1, &open));
  InvalidateRect(bar.m_hWnd, nullptr, FALSE);
  UpdateWindow(bar.m_hWnd);
  // The button's face in the button colour, its caption (the tip's first letters) in the text colour.
  EXPECT_EQ(surface.GetPixel(open.left + 3, open.top + 3), GetSysColor(COLOR_BTNFACE));
  int text = 0;
  for (int y = open.top; y < open.bottom; ++y)
    for (int x = open.left; x < open.right; ++x) text += surface.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(text, 10);
  const LPARAM on = MAKELONG(open.left + 5, open.top + 5);
  const LPARAM off = MAKELONG(open.right + 40, open.top + 5);
  // A press and release on the button sends it; a release elsewhere does not.
  SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, on);
  EXPECT_EQ(bar.GetPressedItem(), 1);
  SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, on);
  SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, on);
  SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, off);
  SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(open.right + 2, open.top + 5));  // the separator
  SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELONG(open.right + 2, open.top + 5));
  EXPECT_EQ(owner->commands, (std::vector<UINT>{101}));
  EXPECT_EQ(bar.GetPressedItem(), -1);
  TXSetWindowSurface(bar.m_hWnd, nullptr);
  bar.DestroyWindow();
  owner->DestroyWindow();
}

TEST_F(FrameTest, ABarComboBoxShowsItsChoiceAndDropsItsList) {
  TXToolBar bar;
  ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59392));
  ASSERT_TRUE(bar.LoadButtons(1));
  auto* zoom = dynamic_cast<TXBarComboBox*>(bar.GetItemWindow(3));
  ASSERT_NE(zoom, nullptr);
  zoom->Choose(4);
  TXRasterSurface surface(80, 120);
  TXSetWindowSurface(zoom->m_hWnd, &surface);
  InvalidateRect(zoom->m_hWnd, nullptr, FALSE);
  UpdateWindow(zoom->m_hWnd);
  EXPECT_EQ(surface.GetPixel(3, 3), GetSysColor(COLOR_WINDOW));  // the field inside its edge
  int text = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 60; ++x) text += surface.GetPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(text, 10);  // "150%" or however the entry reads
  // A click drops the list at the choice; Down and Enter pick the next entry.
  TXShownWindows::SetStopWhenIdle(true);
  TXShownWindows::SetShowHook([](HWND list) {
    TXInputDriver::Key(list, VK_DOWN);
    TXInputDriver::Key(list, VK_RETURN);
  });
  SendMessage(zoom->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(10, 8));
  EXPECT_EQ(zoom->GetCurSel(), 5);
  EXPECT_NE(TXBarControls::Find(kTXZoomBoxControl)->GetValue(), 150);
  SendMessage(zoom->m_hWnd, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(zoom->GetCurSel(), 4);
  EXPECT_EQ(TXBarControls::Find(kTXZoomBoxControl)->GetValue(), 150);
  TXShownWindows::ResetForTests();
  TXSetWindowSurface(zoom->m_hWnd, nullptr);
  bar.DestroyWindow();
}

// A choice in a bar's combo box sends the box's command to the frame, as
// a button does.
TEST_F(FrameTest, AChoiceInABarComboBoxSendsItsCommand) {
  CommandFrame* owner = nullptr;
  TXToolBar bar;
  ASSERT_NO_FATAL_FAILURE(MakeOwnedBar(&owner, bar));
  auto* zoom = dynamic_cast<TXBarComboBox*>(bar.GetItemWindow(3));
  ASSERT_NE(zoom, nullptr);
  SendMessage(zoom->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(owner->commands, (std::vector<UINT>{static_cast<UINT>(kTXZoomBoxControl)}));
  EXPECT_EQ(TXBarControls::Find(kTXZoomBoxControl)->GetValue(), 25) << "the value the command reads";
  bar.DestroyWindow();
  owner->DestroyWindow();
}

TEST_F(FrameTest, FontsComeFromTheSystemAndDialogsFromTheUserAgent) {
  const std::vector<TXString>* fonts = TXGlobalFontList::Get();
  ASSERT_NE(fonts, nullptr);  // the Liberation faces at least
  EXPECT_TRUE(std::is_sorted(fonts->begin(), fonts->end()));
  TXScriptedAnswer folder;
  folder.kind = TXQuestionKind::OutsideDialog;
  folder.className = "TXFolderChooser";
  folder.answer = 1;
  folder.textAnswer = "/data/reports";
  TXUserAgent::Get().Script(folder);
  TXString chosen;
  EXPECT_TRUE(TXChooseFolder(nullptr, "/data", &chosen));
  EXPECT_EQ(chosen, "/data/reports");
  EXPECT_FALSE(TXChooseFolder(nullptr, "/data", &chosen));  // unscripted: cancelled
  TXScriptedAnswer custom;
  custom.kind = TXQuestionKind::OutsideDialog;
  custom.className = TXCustomizeBarsDialog::kName;
  custom.answer = 1;
  custom.textAnswer = "8504 2 0";
  TXUserAgent::Get().Script(custom);
  TXCustomizeBarsDialog dialog(nullptr);
  ASSERT_EQ(dialog.DoModal(), 1);
  EXPECT_TRUE(dialog.GetAnswers().hasButtonSetting);
  EXPECT_EQ(dialog.GetAnswers().resourceId, 2u);
  EXPECT_FALSE(dialog.GetAnswers().toolTips);
  EXPECT_FALSE(dialog.GetAnswers().hasLargeButtons);
}

}  // namespace
