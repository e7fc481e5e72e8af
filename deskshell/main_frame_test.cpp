// The main frame as the program makes it: its bars in the table's places,
// the saved layout, the script events, the bar menu, the formula bar and
// its tool tip.
#include <gtest/gtest.h>

#include "appframe/doc_engine.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/frame/combo_box.h"

#include "deskshell/formula_bar.h"
#include "deskshell/main_frame.h"
#include "deskshell/shell_testing.h"
#include "deskshell/user_app.h"
#include "deskshell/user_app_engine.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/report_user_preferences.h"
#include "widgetkit/widgetkit.h"
#include "widgetkit/frame/widgetkit_frame.h"
#include <fstream>

#include "widgetkit/show/popup_list.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/status_object.h"
#include "win32/hook.h"
#include "win32/icon.h"
#include "win32/input_driver.h"
#include "win32/input_state.h"
#include "win32/win32.h"

namespace {

using Ids = std::vector<uint32_t>;

class MainFrameTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TXWidgetKit::ResetForTests();
    TXWidgetKitFrame::ResetForTests();
    txtooltip::ResetForTests();
    TXWinClock::UseTestClock(true, 5000);
  }
  void TearDown() override {
    if (app) (void)app->ExitInstance();
    app.reset();
    TXShownWindows::ResetForTests();
    txtooltip::ResetForTests();
    TXWinClock::UseTestClock(false);
    ShellTest::TearDown();
  }
  CGUIUserMainFrame* Start() {
    if (app) (void)app->ExitInstance();
    app.reset();  // one application object at a time
    app = std::make_unique<CGUIUserApp>();
    TXReportUserPreferences prefs;
    EXPECT_TRUE(prefs.SetShowWelcomeWizard(TXFalse).Succeeded());
    EXPECT_TRUE(app->InitInstance());
    return dynamic_cast<CGUIUserMainFrame*>(app->m_pMainWnd);
  }
  static Ids TopRows(CFrameWnd* frame) {
    CDockState state;
    frame->GetDockState(state);
    for (const auto& info : state.m_arrBarInfo)
      if (info.m_bDockBar && info.m_nBarID == AFX_IDW_DOCKBAR_TOP) return info.m_arrBarID;
    return {};
  }
  static bool Visible(CFrameWnd* frame, UINT id) {
    CControlBar* bar = frame->GetControlBar(id);
    return bar && bar->IsVisible();
  }
  std::unique_ptr<CGUIUserApp> app;
};

constexpr uint32_t M = kTXDockRowMark;

TEST_F(MainFrameTest, TheBarsTakeTheTablesPlacesAndTheSavedLayoutComesBack) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetBarManager(), nullptr);
  EXPECT_EQ(TopRows(frame), (Ids{59392, 59396, M, 59395, 59398, M, 59397, M, 59399, M}));
  const struct {
    UINT id;
    bool visible;
  } bars[] = {{59392, true}, {59395, false}, {59396, false}, {59397, false}, {59398, false}, {59399, false}};
  for (const auto& b : bars) EXPECT_EQ(Visible(frame, b.id), b.visible) << b.id;
  // The menu bar spans the top; the docked bars begin below it.
  RECT client{}, row{}, main{};
  ::GetClientRect(frame->m_hWnd, &client);
  ASSERT_NE(frame->GetMenuRow(), nullptr);
  ::GetWindowRect(frame->GetMenuRow()->m_hWnd, &row);
  EXPECT_EQ(row.top, 0);
  EXPECT_EQ(row.bottom, TXMenuRow::kHeight);
  EXPECT_EQ(row.right - row.left, client.right);
  ::GetWindowRect(frame->GetControlBar(59392)->m_hWnd, &main);
  EXPECT_EQ(main.top, row.bottom);
  EXPECT_EQ(main.left, 0);
  EXPECT_GT(main.right, 0);
  CDockState saved;
  frame->GetDockState(saved);

  // A system colour change rebuilds the bars where they were.
  frame->SendMessage(WM_SYSCOLORCHANGE);
  CDockState rebuilt;
  frame->GetDockState(rebuilt);
  EXPECT_EQ(rebuilt.ToBytes(), saved.ToBytes());

  // Hiding the main bar and showing the formula bar, then closing, is what
  // the next start shows.
  frame->SendMessage(WM_COMMAND, 59392);
  frame->SendMessage(WM_COMMAND, CGUIUserMainFrame::kFormulaBarCommand);
  EXPECT_TRUE(Visible(frame, 59399));
  frame->SendMessage(WM_CLOSE);
  frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(Visible(frame, 59392));
  EXPECT_TRUE(Visible(frame, 59399));
}

TEST_F(MainFrameTest, ADamagedStateIsIgnoredAndAMissingManagerLeavesNoBars) {
  StartModules();
  const uint8_t junk[] = {'T', 'X', 'D', 'S', 1, 0, 0, 0, 200};
  ASSERT_TRUE(TXPrf_GetRootSection().GetSubSection("ToolBarState", TXTrue).SetBinaryValue("State", junk, sizeof junk).Succeeded());
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(TopRows(frame), (Ids{59392, 59396, M, 59395, 59398, M, 59397, M, 59399, M}));
  EXPECT_TRUE(Visible(frame, 59392));
  TXBarManager::FailNextAllocation();
  frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetBarManager(), nullptr);
  EXPECT_EQ(frame->GetControlBar(59392), nullptr);
  EXPECT_NE(frame->GetFormulaBar(), nullptr);
}

// Closing the main window, as the user closes the program, lists the
// documents it closes as the last open ones, so that the next start can
// reopen them.
TEST_F(MainFrameTest, ClosingTheWindowListsTheDocumentsItCloses) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXAppEngine* engine = app->GetAppEngine();
  const TXString path = (dir / "open.rep").string();
  TXString why;
  TXDocEngine* doc = engine->NewDocument(path, why);
  ASSERT_NE(doc, nullptr) << why.str();
  ASSERT_TRUE(doc->Save().Succeeded());
  (void)SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
  std::vector<TXFileDescriptor> listed;
  ASSERT_TRUE(TXPrfUser_GetLastOpenDocFileDescList(listed).Succeeded());
  EXPECT_EQ(listed.size(), 1u) << "written when the window closes, before the program ends";
  (void)app->ExitInstance();
  std::vector<TXFileDescriptor> last;
  ASSERT_TRUE(TXPrfUser_GetLastOpenDocFileDescList(last).Succeeded());
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].GetFullPath(), path);
}

// The bars' menu shows the formula bar with a document window open too:
// what the document's window does not take goes to the application engine.
TEST_F(MainFrameTest, TheFormulaBarSwitchWorksWithADocumentWindowActive) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXString why;
  ASSERT_NE(app->GetAppEngine()->NewDocument((dir / "open.rep").string(), why), nullptr) << why.str();
  ASSERT_NE(frame->MDIGetActive(), nullptr);
  EXPECT_FALSE(Visible(frame, TXFormulaEdit::kBarId));
  frame->SendMessage(WM_COMMAND, CGUIUserMainFrame::kFormulaBarCommand);
  EXPECT_TRUE(Visible(frame, TXFormulaEdit::kBarId));
  frame->SendMessage(WM_COMMAND, CGUIUserMainFrame::kFormulaBarCommand);
  EXPECT_FALSE(Visible(frame, TXFormulaEdit::kBarId));
}

// The menu bar's keys and the shortcuts its entries name, as the loop
// hands the messages to the frames before it dispatches them.
TEST_F(MainFrameTest, TheMenuBarTakesItsKeysAndTheEntriesShortcutsAreTheFramesAccelerators) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetMenuRow(), nullptr);
  const TXMenuBar* bar = frame->GetMenuRow()->GetBar();
  auto translated = [&](HWND to, UINT message, WPARAM key, LPARAM lp) {
    MSG m{to, message, key, lp, 0, {}};
    return app->PreTranslateMessage(&m) != FALSE;
  };
  constexpr LPARAM kAlt = 1L << 29;
  constexpr WPARAM kF10 = VK_F1 + 9;
  struct Key {
    UINT message;
    WPARAM key;
    LPARAM lp;
  };
  // Each row: its keys from an unlit bar, whether the bar took the last,
  // and the lit title after them.
  const struct {
    const char* what;
    std::vector<Key> keys;
    bool taken;
    int hot;
  } cases[] = {
      {"Alt pressed and released alone lights the first title",
       {{WM_SYSKEYDOWN, VK_MENU, kAlt}, {WM_SYSKEYUP, VK_MENU, kAlt}}, true, 0},
      {"and again leaves",
       {{WM_SYSKEYDOWN, VK_MENU, kAlt}, {WM_SYSKEYUP, VK_MENU, kAlt}, {WM_SYSKEYDOWN, VK_MENU, kAlt},
        {WM_SYSKEYUP, VK_MENU, kAlt}},
       true, -1},
      {"F10 lights", {{WM_SYSKEYDOWN, kF10, 0}}, true, 0},
      {"while lit a key of no title is the bar's", {{WM_SYSKEYDOWN, kF10, 0}, {WM_KEYDOWN, 'Q', 0}}, true, 0},
      {"and its character", {{WM_SYSKEYDOWN, kF10, 0}, {WM_CHAR, 'q', 0}}, true, 0},
      {"Escape leaves", {{WM_SYSKEYDOWN, kF10, 0}, {WM_KEYDOWN, VK_ESCAPE, 0}}, true, -1},
      {"a press elsewhere leaves", {{WM_SYSKEYDOWN, kF10, 0}, {WM_LBUTTONDOWN, 0, MAKELONG(300, 300)}}, false, -1},
      {"Alt with a key between lights nothing",
       {{WM_SYSKEYDOWN, VK_MENU, kAlt}, {WM_SYSKEYDOWN, 'Q', kAlt}, {WM_SYSKEYUP, VK_MENU, kAlt}}, false, -1},
      {"Alt and a letter no title has", {{WM_SYSKEYDOWN, 'Q', kAlt}}, false, -1},
      {"an unlit bar leaves plain keys alone", {{WM_KEYDOWN, 'F', 0}}, false, -1},
  };
  for (const auto& c : cases) {
    bool taken = false;
    for (const Key& k : c.keys) taken = translated(frame->m_hWnd, k.message, k.key, k.lp);
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(bar->GetHot(), c.hot) << c.what;
    (void)translated(frame->m_hWnd, WM_LBUTTONDOWN, 0, 0);  // unlit for the next row
  }

  // Alt+F opens the File menu, lit at its first entry; its letters choose:
  // O is Open, which asks for a file. Escape goes back to the lit title.
  // Its entries are enabled as the frame answers for their commands: Down
  // from Open passes over those of a document while there is none.
  TXShownWindows::SetStopWhenIdle(true);
  std::vector<int> lit;
  auto litAfterDown = [&lit](HWND w) {
    TXInputDriver::Key(w, VK_DOWN);
    TXInputDriver::Then([&lit] { lit.push_back(TXPopupList::Active() ? TXPopupList::Active()->GetHot() : -1); });
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  const std::vector<std::function<void(HWND)>> popups = {
      [](HWND w) { TXInputDriver::Type(w, "o"); },
      [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); },
      litAfterDown,
      litAfterDown,
  };
  size_t next = 0;
  TXShownWindows::SetShowHook([&](HWND popup) {
    if (next < popups.size()) popups[next++](popup);
  });
  auto pump = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  TXUserAgent::Get().ClearLog();
  EXPECT_TRUE(translated(frame->m_hWnd, WM_SYSKEYDOWN, 'F', kAlt));
  pump();
  EXPECT_EQ(Asked(TXQuestionKind::FileDialog), 1) << "O chose Open";
  EXPECT_EQ(bar->GetHot(), -1);
  EXPECT_TRUE(translated(frame->m_hWnd, WM_SYSKEYDOWN, kF10, 0));
  EXPECT_TRUE(translated(frame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0));
  EXPECT_EQ(bar->GetHot(), 0) << "Escape in the popup went back to the title";
  EXPECT_TRUE(translated(frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0));
  auto downInTheMenu = [&] {
    EXPECT_TRUE(translated(frame->m_hWnd, WM_SYSKEYDOWN, 'F', kAlt));
    EXPECT_TRUE(translated(frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0));
  };
  downInTheMenu();
  EXPECT_EQ(lit, (std::vector<int>{6})) << "Exit: Close, Save, Save As and Print need a document";

  // Ctrl+O with no document, Ctrl+S in the document's window: the main
  // frame's accelerators send the entries' commands.
  TXUserAgent::Get().ClearLog();
  TXInputState::SetKeyDown(VK_CONTROL, true);
  EXPECT_TRUE(translated(frame->m_hWnd, WM_KEYDOWN, 'O', 0));
  EXPECT_EQ(Asked(TXQuestionKind::FileDialog), 1);
  TXString why;
  TXDocEngine* doc = app->GetAppEngine()->NewDocument((dir / "keys.rep").string(), why);
  ASSERT_NE(doc, nullptr) << why.str();
  ASSERT_NE(frame->MDIGetActive(), nullptr);
  doc->SetModified(1);
  EXPECT_TRUE(translated(frame->MDIGetActive()->m_hWnd, WM_KEYDOWN, 'S', 0));
  TXInputState::SetKeyDown(VK_CONTROL, false);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(std::filesystem::exists(dir / "keys.rep"));
  EXPECT_FALSE(translated(frame->MDIGetActive()->m_hWnd, WM_KEYDOWN, 'S', 0)) << "S alone is no shortcut";
  downInTheMenu();
  EXPECT_EQ(lit, (std::vector<int>{6, 1})) << "with a document, Close";
  EXPECT_EQ(next, popups.size());
}

TEST(MainFrameTrim, ASecondRowMarkInARowCutsTheList) {
  const struct {
    Ids before, after;
  } cases[] = {
      {{59392, M, M, 59395}, {59392, M}},
      {{59392, M, 59395, M}, {59392, M, 59395, M}},
      {{M, M}, {M}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    CDockState state;
    CControlBarInfo info;
    info.m_bDockBar = TRUE;
    info.m_arrBarID = c.before;
    state.m_arrBarInfo.push_back(info);
    CGUIUserMainFrame::TrimDockState(state);
    EXPECT_EQ(state.m_arrBarInfo[0].m_arrBarID, c.after);
  }
}

// A running (or idle) script that records the events it is told.
class RecordingScript : public TXScriptingObject {
 public:
  int GetState() override { return state; }
  void Event(TXSuccess& result, int code, const TXString& first, const void* second) override {
    std::string line = std::to_string(code);
    if (code == 16 || code == 17) {
      const auto* v = static_cast<const int32_t*>(second);
      line += " " + std::to_string(v[0]) + " " + std::to_string(v[1]);
    } else if (code == 18 || code == 21) {
      line += (first.IsEmpty() ? "" : " " + first.str()) + " " + std::to_string(*static_cast<const int*>(second));
    }
    events.push_back(line);
    result = TXSuccess::Success();
  }
  int state = TXScriptingObject::kStateRunning;
  std::vector<std::string> events;
};

TEST_F(MainFrameTest, TheWindowsEventsReachOnlyARunningScript) {
  StartModules({"SCRIPTER"});
  RecordingScript script;
  Fake("SCRIPTER", [&](TXMsg& m) {
    if (m.m_nCommand == 5) m.SetResult(&script);
    return TXSuccess::Success();
  });
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXResourceTexts::Set(8505, "Formatting");
  auto size = [&](UINT command, int x, int y, int cx, int cy, UINT flags) {
    frame->SendMessage(WM_SYSCOMMAND, command);
    WINDOWPOS pos{frame->m_hWnd, nullptr, x, y, cx, cy, flags};
    frame->SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    frame->SendMessage(WM_EXITSIZEMOVE);
  };
  for (int state : {TXScriptingObject::kStateRunning, TXScriptingObject::kStateLoaded}) {
    SCOPED_TRACE(state);
    script.state = state;
    script.events.clear();
    size(SC_SIZE, 0, 0, 500, 300, SWP_NOMOVE);
    size(SC_MOVE, 40, 30, 0, 0, SWP_NOSIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    frame->SendMessage(WM_COMMAND, 59395);  // shows the bar titled 8505
    frame->SendMessage(WM_COMMAND, 59395);
    if (state == TXScriptingObject::kStateRunning)
      EXPECT_EQ(script.events, (std::vector<std::string>{"16 500 300", "17 40 30", "18 1", "18 2", "18 0",
                                                         "21 Formatting 1", "21 Formatting 0"}));
    else
      EXPECT_TRUE(script.events.empty());
  }
  EXPECT_EQ(frame->GetUserMoveState(), 0);
  (void)app->ExitInstance();  // while the script it tells is still there
  app.reset();
}

TEST_F(MainFrameTest, ARightClickShowsTheBarMenuOnlyWhereTheBarsSwitchIsOn) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXToolBar* main = frame->GetBarManager()->FindBar(8504);
  const struct {
    bool menuSwitch;
    int menus;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    TXUserAgent::Get().ClearLog();
    main->m_bMenuSwitch = c.menuSwitch;
    MSG click{main->m_hWnd, WM_RBUTTONDOWN, 0, MAKELONG(5, 5), 0, {}};
    EXPECT_FALSE(app->PreTranslateMessage(&click));
    EXPECT_EQ(Asked(TXQuestionKind::PopupMenu), c.menus);
  }
}

// Commands the frame issues, as the engine's target would see them.
class CommandRecorder : public CCmdTarget {
 public:
  BOOL OnCommand(UINT id) override {
    ids.push_back(id);
    return TRUE;
  }
  std::vector<UINT> ids;
};

TEST_F(MainFrameTest, TheFormulaBarShowsTheCellsFormulaAndTheToolTipFollowsARest) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  frame->SendMessage(WM_COMMAND, CGUIUserMainFrame::kFormulaBarCommand);
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  ASSERT_NE(box, nullptr);
  TXBarControl* command = TXBarControls::Find(kTXFormulaBarControl);
  ASSERT_NE(command, nullptr);
  command->SetText("=Sum(Revenue)");  // what selecting a cell does
  EXPECT_EQ(box->GetText(), "=Sum(Revenue)");

  // Enter applies (33097) and types nothing.
  CommandRecorder recorder;
  frame->SetCommandTarget(&recorder);
  box->SendMessage(WM_CHAR, 13);
  EXPECT_EQ(recorder.ids, (std::vector<UINT>{TXFormulaEditBox::kApplyCommand}));
  EXPECT_EQ(box->GetText(), "=Sum(Revenue)");
  frame->SetCommandTarget(nullptr);
  // Typing goes into the box at the selection the command object set.
  auto* edit = dynamic_cast<TXCommandEditFormulaBar*>(command);
  ASSERT_NE(edit, nullptr);
  edit->SetSel(1, 4, true);
  box->SendMessage(WM_CHAR, 'x');
  EXPECT_EQ(command->GetText(), "=x(Revenue)");
  uint16_t start = 0, end = 0;
  edit->GetSel(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(command->GetCaret(), 2);
  command->SetText("=Sum(Revenue)");
  // The caret others set is the box's (the formula check puts it at the end).
  command->SetCaret(13);
  edit->GetSel(&start, &end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 13);

  // A rest over the box shows the tip 350 ms later.
  RECT r{};
  ::GetWindowRect(box->m_hWnd, &r);
  SetCursorPos(r.left + 10, r.top + 5);
  MSG move{box->m_hWnd, WM_MOUSEMOVE, 0, MAKELONG(10, 5), 0, {r.left + 10, r.top + 5}};
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(app->PreTranslateMessage(&move));
  EXPECT_TRUE(txtooltip::GetFlags() & txtooltip::kTimerArmed);
  MSG m;
  TXWinClock::Advance(TXFormulaEditBox::kTipDelayMs - 1);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(txtooltip::GetWindow(), nullptr);
  TXWinClock::Advance(1);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  HWND tip = txtooltip::GetWindow();
  ASSERT_NE(tip, nullptr);
  RECT at{};
  ::GetWindowRect(tip, &at);
  EXPECT_EQ(at.top, r.top + 5 + 18);  // no cursor offset seen yet
  EXPECT_EQ(GetCapture(), tip);

  // A click into the tip closes it and reaches the box at the same place.
  static std::vector<std::pair<HWND, LPARAM>> clicks;
  clicks.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC, [](int, WPARAM, LPARAM l) -> LRESULT {
        const auto* c = reinterpret_cast<CWPSTRUCT*>(l);
        if (c->message == WM_LBUTTONDOWN) clicks.push_back({c->hwnd, c->lParam});
        return 0;
      },
      nullptr, 0);
  ::SendMessage(tip, WM_LBUTTONDOWN, 0, MAKELONG(3, 2));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(txtooltip::GetWindow(), nullptr);
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back().first, box->m_hWnd);
  POINT screen{at.left + 3, at.top + 2};
  ::ScreenToClient(box->m_hWnd, &screen);
  EXPECT_EQ(clicks.back().second, MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));

  // Nobody enables 33096: the box is disabled and emptied.
  TXResourceTexts::Set(TXFormulaEdit::kDisabledText, "No formula");
  frame->UpdateControlBars();
  EXPECT_FALSE(box->IsWindowEnabled());
  EXPECT_EQ(box->GetText(), "");
  EXPECT_EQ(command->TXBarControl::GetText(), "No formula");
}

TEST_F(MainFrameTest, TheClassIconComesFromARegularIconFileElseFromTheResource) {
  StartModules();
  const std::filesystem::path good = dir / "frame.ico", bad = dir / "frame.txt";
  const unsigned char ico[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(ico), sizeof ico);
  std::ofstream(bad) << "not an icon";
  const struct {
    std::string file;
    UINT resource;
  } cases[] = {{good.string(), 0}, {bad.string(), 8500}, {"", 8500}, {(dir / "missing.ico").string(), 8500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    app.reset();
    TXWin32::ResetForTests();  // the class is registered once per process: start afresh
    CWnd::ResetForTests();
    ASSERT_TRUE(GetApplicationSection().SetStringValue("IconFile", c.file).Succeeded());
    ASSERT_NE(Start(), nullptr);
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, CGUIUserMainFrame::kClassName, &wc));
    TXIconSource icon;
    ASSERT_TRUE(TXGetIconSource(wc.hIcon, &icon));
    EXPECT_EQ(icon.resourceId, c.resource);
    if (c.resource == 0) { EXPECT_EQ(icon.path, c.file); }
    (void)app->ExitInstance();
    app.reset();
  }
}

// The format bar's boxes: a chosen size is the font box's size, which the
// font commands read; a chosen line is the border style code of its kind.
TEST_F(MainFrameTest, TheFormatBarsBoxesSetTheFontAndLineStyleControls) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXToolBar* format = frame->GetBarManager()->FindBar(8505);  // buttons of resource 8503
  ASSERT_NE(format, nullptr);
  TXBarComboBox* size = nullptr;
  TXBarComboBox* line = nullptr;
  for (int i = 0; i < format->GetItemCount(); ++i)
    if (auto* box = dynamic_cast<TXBarComboBox*>(format->GetItemWindow(i))) {
      if (box->GetKind() == TXBarComboBox::kSize) size = box;
      if (box->GetKind() == TXBarComboBox::kLine) line = box;
    }
  ASSERT_TRUE(size && line);
  ASSERT_NE(TXBarControls::FindFont(), nullptr);
  ASSERT_NE(TXBarControls::FindLineStyle(), nullptr);
  const auto entry = [](const TXBarComboBox* box, const char* text) {
    for (int i = 0; i < box->GetCount(); ++i)
      if (box->GetLBText(i) == TXString(text)) return i;
    return -1;
  };
  const int fourteen = entry(size, "14");
  ASSERT_GE(fourteen, 0);
  size->Choose(fourteen);
  EXPECT_EQ(TXBarControls::FindFont()->GetPointSize(), 14);
  const struct {
    const char* name;
    int code;
  } lines[] = {{"Hairline", 2}, {"Medium", 7}, {"Double", 10}};
  for (const auto& l : lines) {
    const int at = entry(line, l.name);
    ASSERT_GE(at, 0) << l.name;
    line->Choose(at);
    EXPECT_EQ(TXBarControls::FindLineStyle()->GetLineStyle(), l.code) << l.name;
  }
}

TEST_F(MainFrameTest, TheWindowCommandsWorkTheBarsOfTheMainFrame) {
  StartModules();
  TXWidgetSettings::SetPlatformVersion(2);  // the zoom box's edit part follows its font
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TXBarManager* bars = frame->GetBarManager();
  TXToolBar* main = bars->FindBar(8504);
  auto* zoom = dynamic_cast<TXBarComboBox*>(main->GetItemWindow(main->GetItemCount() - 1));
  ASSERT_NE(zoom, nullptr);
  EXPECT_GT(zoom->GetItemHeight(-1), 6);
  TXUserAppEngine* engine = app->GetUserEngine();
  TXCommandStatus status{32877, false, false};
  ASSERT_TRUE(engine->OnUpdateCommandStatus(status));
  EXPECT_TRUE(status.enabled);
  EXPECT_FALSE(status.checked);
  EXPECT_TRUE(engine->OnCommand(TXCommand{32877}));
  EXPECT_TRUE(bars->FindBar(8506)->IsVisible());
  // The script command shows the scripts' tool window, hidden at the start.
  ASSERT_NE(bars->FindBar(8510), nullptr);
  EXPECT_FALSE(bars->FindBar(8510)->IsVisible());
  EXPECT_TRUE(engine->OnCommand(TXCommand{37950}));
  EXPECT_TRUE(bars->FindBar(8510)->IsVisible());

  // Customising: the first bar takes the buttons of resource 8507, tool tips go off.
  TXScriptedAnswer custom;
  custom.kind = TXQuestionKind::OutsideDialog;
  custom.className = TXCustomizeBarsDialog::kName;
  custom.answer = 1;
  custom.textAnswer = "8504 8507 0";
  TXUserAgent::Get().Script(custom);
  CDockState before;
  frame->GetDockState(before);
  EXPECT_TRUE(engine->OnCommand(TXCommand{CGUIUserMainFrame::kCustomizeCommand}));
  EXPECT_EQ(main->GetButtonResource(), 8507u);
  EXPECT_FALSE(main->GetBarStyle() & CBRS_TOOLTIPS);
  CDockState after;
  frame->GetDockState(after);
  EXPECT_EQ(after.ToBytes(), before.ToBytes());

  // The key indicators follow the toggles.
  TXInputState::SetKeyToggled(VK_CAPITAL, true);
  CCmdUI caps(TXStatusObject::kCapsIndicator);
  EXPECT_TRUE(frame->OnUpdateCommand(&caps));
  EXPECT_EQ(TXGetApplicationStatusObject().GetIndicatorText(TXStatusObject::kCapsIndicator), "CAP");
  TXInputState::SetKeyToggled(VK_CAPITAL, false);
  EXPECT_TRUE(frame->OnUpdateCommand(&caps));
  EXPECT_EQ(TXGetApplicationStatusObject().GetIndicatorText(TXStatusObject::kCapsIndicator), "");
}

TEST_F(MainFrameTest, TheOptionsFormulaBarCheckActsOnlyOnOk) {
  StartModules();
  CGUIUserMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  for (bool ok : {false, true}) {
    TXUserAgent::Get().ScriptDialogClass("TXToolPreferenceSheet", [ok](TXDialogDriver& d) {
      d.SelectPage(2);  // display
      d.Click(1010);
      ok ? d.PressOK() : d.PressCancel();
    });
    EXPECT_TRUE(app->GetUserEngine()->OnCommand(TXCommand{TXUserAppEngine::kCmdOptions}));
    EXPECT_EQ(Visible(frame, TXFormulaEdit::kBarId), ok);
  }
}

TEST(ToolTipGeometry, TheTipFitsTheScreen) {
  const struct {
    int textWidth, lineHeight, screen;
    SIZE size;
  } cases[] = {
      {200, 13, 1024, {206, 17}},          // one line: 6 wider, 4 taller
      {3 * 1024, 13, 1024, {688, 56}},     // 4.5 lines of 682 are cut to 4
      {1024, 13, 1024, {1030, 17}},        // as wide as the screen: still one line
  };
  for (const auto& c : cases) {
    const SIZE s = txtooltip::Measure(c.textWidth, c.lineHeight, c.screen);
    EXPECT_EQ(s.cx, c.size.cx);
    EXPECT_EQ(s.cy, c.size.cy);
  }
  const struct {
    POINT cursor;
    int offset;
    bool ibeam;
    int width;
    POINT at;
  } places[] = {
      {{100, 100}, -1, false, 50, {100, 118}},
      {{100, 100}, 20, false, 50, {100, 120}},
      {{100, 100}, 20, true, 50, {100, 112}},   // 2 - 20 / 2 further
      {{1000, 100}, 20, false, 50, {974, 120}}, // shifted left by the overflow
  };
  for (const auto& p : places) {
    const POINT at = txtooltip::Place(p.cursor, p.offset, p.ibeam, p.width, 1024);
    EXPECT_EQ(at.x, p.at.x);
    EXPECT_EQ(at.y, p.at.y);
  }
}

}  // namespace
