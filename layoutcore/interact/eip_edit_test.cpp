// In-place editing: the editor's place and font at two zooms, the text
// going to the formula bar and back with its line breaks, Enter, Escape,
// clicks and activation elsewhere, a hook that cannot be installed, and a
// double click on a cell of the sample report that edits it in place.
#include "layoutcore/interact/eip_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_command_handler.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/render/sample_report_testing.h"
#include "mfc/wnd.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/surface.h"
#include "win32/hook.h"
#include "win32/input_driver.h"
#include "win32/message_queue.h"
#include "win32/timer.h"
#include "win32/win32.h"

namespace {

// A plain window class for the windows outside the editor.
void RegisterOutsideClass() {
  // Windows of this class have no behaviour of their own, so when a message aimed at one of them
  // ends an edit, it is the editor that noticed it.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "EditorScript";
  RegisterClass(&wc);
}

// Null as soon as no editor is hooked, so the tests also use it to check that an edit has ended.
HWND EditorWindow() { return TXEIPEdit::GetHookedEditor() ? TXEIPEdit::GetHookedEditor()->m_hWnd : nullptr; }

// An editor over a fixed rectangle with a fixed font and text.
class FixedEdit : public TXEIPEdit {
 public:
  using TXEIPEdit::TXEIPEdit;
  bool GetInitialText(TXString& text) override {
    text = TXString("one\ntwo");
    return true;
  }
  bool GetFont(TXEIPFont& font) override {
    font.face = TXString("Arial");
    font.size = 10;
    return true;
  }
  bool GetEditRect(RECT& rect) override {
    rect = RECT{1440, 720, 2880, 1020};  // (96, 48) to (192, 68) pixels at 96 dpi
    return true;
  }
  int Commit() override { return ++commits; }
  // Static because the editor may be deleted by the time Run returns, when the test reads the
  // count. SetUp puts it back to 0, or one test's commits would show in the next.
  static int commits;
};
int FixedEdit::commits = 0;

// Runs a FixedEdit over a bare view with the formula bar installed and no report behind it. Run
// blocks until the edit ends, so whatever a test does to the editor must be queued with Then
// before it calls Run.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true);
    FixedEdit::commits = 0;
    RegisterOutsideClass();
    // Placed at x 500, to the right of the canvas's 400 pixels, so the two windows do not overlap.
    other = CreateWindowEx(0, "EditorScript", "", 0, 500, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(canvas.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    view.SetWindow(canvas.m_hWnd);
    view.SetResolution(96, 96);
    // The 400 by 300 pixels of the canvas in twips, 15 to a pixel at 96 dpi: 400 * 15 = 6000 and
    // 300 * 15 = 4500.
    view.SetVisibleRect(RECT{0, 0, 6000, 4500});
    bar = TXBarControls::Install(kTXFormulaBarControl);
  }
  void TearDown() override {
    TXBarControls::ResetForTests();
    (void)canvas.DestroyWindow();
    TXWin32::ResetForTests();
  }
  // A step for the editor's loop.
  void Then(std::function<void()> step) { TXInputDriver::Then(std::move(step)); }
  // Runs an editor (deleted here when it never made its window).
  int Run(TXEIPEdit* editor) {
    // The editor sets this through the pointer, because after Run the object itself may be gone
    // and cannot be asked. True means that the editor has seen to its own deletion, and a delete
    // here would be the second one.
    bool made = false;
    editor->SetWindowMadeFlag(&made);
    const int result = editor->Run(&view);
    if (!made) delete editor;
    return result;
  }

  HWND other = nullptr;
  CWnd canvas;
  CGUIView view;
  TXBarControl* bar = nullptr;
};

TEST_F(EditorTest, AtTwiceTheZoomTheEditorAndItsFontAreTwiceAsLarge) {
  RECT placed[2];
  LONG fontHeight[2];
  const int zooms[2] = {100, 200};
  for (int i = 0; i < 2; ++i) {
    view.SetZoom(zooms[i]);
    Then([&, i] {
      HWND e = EditorWindow();
      ASSERT_TRUE(e);
      EXPECT_TRUE(IsWindowVisible(e));
      EXPECT_EQ(GetParent(e), canvas.m_hWnd);
      EXPECT_EQ(GetDlgCtrlID(e), static_cast<int>(TXEIPEdit::kControlId));
      // Screen coordinates, which can be compared with the view's pixels because the canvas stands
      // at 0, 0.
      GetWindowRect(e, &placed[i]);
      LOGFONT lf;
      ASSERT_GT(GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(e, WM_GETFONT, 0, 0)), sizeof lf, &lf), 0);
      fontHeight[i] = lf.lfHeight;
      TXInputDriver::Key(e, VK_ESCAPE);
    });
    EXPECT_EQ(Run(new FixedEdit(nullptr)), 1);
    EXPECT_EQ(EditorWindow(), nullptr);
  }
  EXPECT_EQ(fontHeight[0], -13);  // 10 points at 96 dpi
  // 10 * 96 / 72 = 13.3 makes 13, negative because LOGFONT gives a character height that way. At
  // 200 percent the exact value is 26.7, yet the height must be 26 and not 27, in step with the
  // doubled rectangle.
  EXPECT_EQ(fontHeight[1], 2 * fontHeight[0]);
  // Two pixels wider than the cell, one more each side for the border.
  EXPECT_EQ(placed[0].left, 95);
  EXPECT_EQ(placed[0].right, 192 + 2 + 1);
  EXPECT_LE(placed[0].top, 48);
  EXPECT_GE(placed[0].bottom, 68);
  EXPECT_EQ(placed[1], (RECT{2 * placed[0].left, 2 * placed[0].top, 2 * placed[0].right, 2 * placed[0].bottom}));
  EXPECT_EQ(TXWindowCount(), 3) << "the editor's window is gone";
}

TEST_F(EditorTest, LinesTravelAsCarriageReturnLineFeedAndEnterCommits) {
  TXString shown, mirrored;
  Then([&] {
    HWND e = EditorWindow();
    ASSERT_TRUE(e);
    char text[64] = {};
    GetWindowText(e, text, sizeof text);
    shown = TXString(text);
    // Start values that differ from the expected 0 and 8, so a message that fills in nothing fails
    // the test.
    DWORD start = 1, end = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // 3 letters, 2 characters of line break and 3 letters make 8.
    EXPECT_EQ(end, 8u) << "all of it selected";
    EXPECT_EQ(GetFocus(), e);
    TXInputDriver::Type(e, "=A");
    TXInputDriver::Key(e, VK_RETURN, MK_CONTROL);  // a new line, no commit
    TXInputDriver::Type(e, "B");
    // Steps of their own: the bar is read after the typing and before the Enter that closes the
    // editor. The second asks for the window again, since the local e ends with the outer step.
    Then([&] { mirrored = bar->GetText(); });
    Then([&] { TXInputDriver::Key(EditorWindow(), VK_RETURN); });
  });
  EXPECT_EQ(Run(new FixedEdit(nullptr)), 1);
  EXPECT_EQ(shown.str(), "one\r\ntwo");
  EXPECT_EQ(mirrored.str(), "=A\nB");
  EXPECT_TRUE(bar->IsModified());
  EXPECT_EQ(FixedEdit::commits, 1);
  EXPECT_EQ(TXEIPEdit::GetHookedEditor(), nullptr);
}

TEST_F(EditorTest, EnterWithoutAChangeAppliesNothing) {
  // Nothing is typed, so Run answers 1 for an edit that took place while the commit count stays 0;
  // the two must not be confused.
  Then([&] { TXInputDriver::Key(EditorWindow(), VK_RETURN); });
  EXPECT_EQ(Run(new FixedEdit(nullptr)), 1);
  EXPECT_EQ(FixedEdit::commits, 0);
}

// What ends an edit from outside the editor, and whether it applies.
TEST_F(EditorTest, ClicksAndActivationElsewhereCloseTheEditWithoutApplying) {
  // Activation and the system command are posted, not sent. The editor depends on a WH_GETMESSAGE
  // hook, which sees a message only when it is taken from the queue.
  const struct {
    const char* what;
    std::function<void(HWND self, HWND other)> act;
  } cases[] = {
      {"a click in another window", [](HWND, HWND o) { TXInputDriver::Press(o, POINT{5, 5}); }},
      {"a right click in another window", [](HWND, HWND o) { TXInputDriver::RightClick(o, POINT{5, 5}); }},
      {"another window activated", [](HWND, HWND o) { PostMessage(o, WM_ACTIVATE, 1, 0); }},
      {"a system command", [](HWND, HWND o) { PostMessage(o, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    bar->SetText(TXString("before"));
    Then([&] {
      HWND e = EditorWindow();
      ASSERT_TRUE(e) << c.what;
      TXInputDriver::Type(e, "typed");
      // e is captured by value because it is a local of the outer step, which has returned when
      // this one runs.
      Then([&, e] { c.act(e, other); });
    });
    EXPECT_EQ(Run(new FixedEdit(nullptr)), 1) << c.what;
    EXPECT_EQ(FixedEdit::commits, 0) << c.what;
    EXPECT_EQ(bar->GetText().str(), "typed") << c.what << ": the text stays in the bar";
    EXPECT_EQ(EditorWindow(), nullptr);
  }
}

TEST_F(EditorTest, NothingIsShownWhenTheHookOrTheTextIsMissing) {
  const int windows = TXWindowCount();  // the fixture's own
  // With the hook refused no window may remain and the made flag stays false, so the fixture's Run
  // deletes the editor.
  txwin32::SetHookInstallFailsForTests(WH_GETMESSAGE);
  EXPECT_EQ(Run(new FixedEdit(nullptr)), 0);
  // Lifted before the second half, or its 0 could come from the hook and not from the missing
  // text.
  txwin32::SetHookInstallFailsForTests(0);
  EXPECT_EQ(TXWindowCount(), windows);
  TXEIPEdit* nothing = new TXEIPEdit(nullptr);  // no text to edit
  EXPECT_EQ(Run(nothing), 0);
  EXPECT_EQ(TXWindowCount(), windows);
}

TEST_F(EditorTest, TheEndOfTheApplicationEndsTheEditAndReachesTheOuterLoop) {
  // The editor's own loop takes this WM_QUIT out of the queue, so it has to be posted again for
  // the loop outside; otherwise the program would run on. The exit code 3 must survive as wParam.
  Then([] { PostQuitMessage(3); });
  EXPECT_EQ(Run(new FixedEdit(nullptr)), 1);
  EXPECT_EQ(EditorWindow(), nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

// A double click on a sample cell, typing and Enter.
class CellEditTest : public TXSampleReportFixture {
 protected:
  CellEditTest() : TXSampleReportFixture(953000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    TXWin32::ResetForTests();
    TXWinClock::UseTestClock(true);
    RegisterOutsideClass();
    ASSERT_TRUE(canvas.CreateEx(0, nullptr, "", WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    UsePage(4000, 2000);
    title = Cell(vars[4], 2000, 400);
    ASSERT_NE(BuildTitleAndLines(title, Cell(vars[1], 3000, 300)), nullptr);
    raster = std::make_unique<TXRasterSurface>(300, 200, 96);
    view.AttachSurface(&*raster);
    view.SetWindow(canvas.m_hWnd);
    view.SetVisibleRect(RECT{0, 0, 4500, 3000});
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&view).Succeeded());
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    bar = TXBarControls::Install(kTXFormulaBarControl);
    // Clears what the set-up posted, so Posted counts the test's own commands.
    TXPostLog::Clear();
  }
  void TearDown() override {
    // The view lets go of the handle before the window is destroyed. One test destroys the canvas
    // itself, hence the IsWindow check.
    view.SetWindow(nullptr);
    if (IsWindow(canvas.m_hWnd)) (void)canvas.DestroyWindow();
    TXWin32::ResetForTests();
    TXSampleReportFixture::TearDown();
  }
  void Then(std::function<void()> step) { TXInputDriver::Then(std::move(step)); }
  // Counts accepted posts only. wParam must equal the command as a whole, so a command with a
  // notification code in its high word is not counted.
  int Posted(uint32_t command) {
    int n = 0;
    for (const TXPostRecord& r : TXPostLog::Get())
      if (r.msg == WM_COMMAND && r.wParam == command && r.accepted) ++n;
    return n;
  }

  CWnd canvas;
  TXCellFmt* title = nullptr;
  // Declared before the view, hence destroyed after it, because the view is given a plain pointer
  // to it.
  std::unique_ptr<TXRasterSurface> raster;
  CGUIView view;
  TXReportController* controller = nullptr;
  TXBarControl* bar = nullptr;
};

TEST_F(CellEditTest, ADoubleClickedCellTakesATypedFormulaIntoTheBarAndEnterPostsTheApply) {
  // The press and release select the title cell; the double click then opens the editor on it and
  // returns only when the edit has ended, so the steps are queued before that call.
  const POINT titleCentre{1200, 400};
  (void)controller->OnButtonDown(&view, titleCentre, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, titleCentre, titleCentre, TXKeyState());
  TXString initial;
  Then([&] {
    HWND e = EditorWindow();
    ASSERT_TRUE(e);
    char text[64] = {};
    GetWindowText(e, text, sizeof text);
    initial = TXString(text);
    TXInputDriver::Type(e, "=Sum(Revenue)");
    TXInputDriver::Key(e, VK_RETURN);
  });
  EXPECT_EQ(controller->OnDoubleClick(&view, titleCentre, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_EQ(initial.str(), "Revenue");
  EXPECT_EQ(bar->GetText().str(), "=Sum(Revenue)");
  EXPECT_EQ(Posted(TXEIPEdit::kCommandApplyFormulaBar), 1);
  EXPECT_EQ(controller->GetSelection()->GetRunningEditor(), nullptr);
}

TEST_F(CellEditTest, EscapeRestoresTheBarAndAPressInTheViewCommits) {
  const POINT titleCentre{1200, 400};
  (void)controller->OnButtonDown(&view, titleCentre, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, titleCentre, titleCentre, TXKeyState());
  TXString during;
  Then([&] {
    TXInputDriver::Type(EditorWindow(), "=1");
    Then([&] {
      during = bar->GetText();
      TXInputDriver::Key(EditorWindow(), VK_ESCAPE);
    });
  });
  EXPECT_EQ(controller->OnDoubleClick(&view, titleCentre, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_EQ(during.str(), "=1");
  // Escape brings back the cell's own text in place of the typed =1 that the bar showed during the
  // edit.
  EXPECT_EQ(bar->GetText().str(), "Revenue");
  EXPECT_EQ(Posted(TXEIPEdit::kCommandApplyFormulaBar), 0);
  // A press on the report while editing applies the changed text.
  Then([&] {
    TXInputDriver::Type(EditorWindow(), "=2");
    Then([&] { (void)controller->OnButtonDown(&view, POINT{1200, 800}, TXKeyState(MK_LBUTTON)); });
  });
  EXPECT_EQ(controller->OnDoubleClick(&view, titleCentre, TXKeyState(MK_LBUTTON)), 1);
  // The count was still 0 after the Escape, so this one post belongs to the press.
  EXPECT_EQ(Posted(TXEIPEdit::kCommandApplyFormulaBar), 1);
  EXPECT_EQ(EditorWindow(), nullptr);
}

// The bar's apply while the editor runs does not check the text against
// the bar (that would take the focus and select in the bar): a text that
// does not read is refused as a formula. Without the editor it is the
// parse message with the faulty range selected.
TEST_F(CellEditTest, AnApplyDuringTheEditIsRefusedWithoutSelectingInTheBar) {
  const POINT titleCentre{1200, 400};
  (void)controller->OnButtonDown(&view, titleCentre, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, titleCentre, titleCentre, TXKeyState());
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  const uint32_t shown = title->GetVariable();
  // Offers a formula whose plus has no right side. The selection is emptied and the log cleared
  // first, so a selection or a question found afterwards comes from this one call.
  const auto apply = [&](bool& failed) {
    bar->SetText("=<Revenue> +");
    bar->SetSelection(0, 0);
    TXUserAgent::Get().ClearLog();
    failed = edit.CommitFormulaBar().Failed();
  };
  bool failed = false;
  std::vector<TXAnswerRecord> asked;
  Then([&] {
    apply(failed);
    asked = TXUserAgent::Get().GetLog();
    TXInputDriver::Key(EditorWindow(), VK_ESCAPE);
  });
  EXPECT_EQ(controller->OnDoubleClick(&view, titleCentre, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_TRUE(failed);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question.templateId, static_cast<int>(TXEditCommands::kTextFormulaRefused));
  // The selection end is still the 0 that apply set, so the refusal did not select in the bar.
  EXPECT_EQ(bar->GetSelectionEnd(), 0);
  EXPECT_EQ(title->GetVariable(), shown);
  apply(failed);
  EXPECT_TRUE(failed);
  asked = TXUserAgent::Get().GetLog();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question.templateId, static_cast<int>(TXEditCommands::kTextParseFailed));
  EXPECT_GT(bar->GetSelectionEnd(), 0);
  EXPECT_EQ(title->GetVariable(), shown);
}

TEST_F(CellEditTest, TheReportViewGoingAwayDuringAnEditLeavesNothingBehind) {
  const POINT titleCentre{1200, 400};
  (void)controller->OnButtonDown(&view, titleCentre, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, titleCentre, titleCentre, TXKeyState());
  // The editor is a child of the canvas, so it is destroyed along with its parent while its loop
  // is still running.
  Then([&] { (void)canvas.DestroyWindow(); });
  EXPECT_EQ(controller->OnDoubleClick(&view, titleCentre, TXKeyState(MK_LBUTTON)), 1);
  EXPECT_EQ(controller->GetSelection()->GetRunningEditor(), nullptr);
  // The handle is dead by now, so the view gives it up before the next press.
  view.SetWindow(nullptr);
  (void)controller->OnButtonDown(&view, titleCentre, TXKeyState(MK_LBUTTON));  // no editor to touch
  EXPECT_EQ(EditorWindow(), nullptr);
}

}  // namespace
