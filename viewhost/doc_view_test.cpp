// The document's windows as the program opens them: the modules started
// by the loader from the shipped configuration, the document template in
// an MDI main window, the sample data. The sheet tabs and the shown sheet,
// the canvases (painting, commands, the calls a worker makes), printing
// through a canvas, and the document window's own behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "calcweave/report_calculator.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/preview_view.h"
#include "mfc/win_app.h"
#include "sample_document.h"
#include "scripter/scripter.h"
#include "settingsreg/report_user_preferences.h"
#include "storecon/memory_storage_file.h"
#include "tx/page_setup_record.h"
#include "tx/report_interface.h"
#include "tx/report_view_controller.h"
#include "utilkit/thread.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/report_canvas.h"
#include "viewhost/report_sheet.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_msgs.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/outline_bar_view.h"
#include "widgetkit/display_switch.h"
#include "widgetkit/message_box.h"
#include "widgetkit/child_object.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/print_manager.h"
#include "widgetkit/print_setup_dialog.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/status_object.h"
#include "win32/input_state.h"
#include "win32/system.h"
#include "viewhost/windows_testing.h"
#include "viewhost/worker_testing.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/paint.h"
#include "win32/icon.h"
#include "win32/gdi/surface.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

namespace fs = std::filesystem;

// Sets up one document in its own window with one canvas and hands the tests the pieces they work
// on. The pointers are borrowed: the engine owns the document, and the document's window owns the
// view and canvas. A test that ends the program itself must therefore clear `doc`, which is what
// the tear-down goes by.
class DocWindows : public vhtest::ShippedProgramFixture {
 protected:
  void SetUp() override {
    ShippedProgramFixture::SetUp();
    // An ASSERT that fails inside a called function leaves only that function, so each step has to
    // ask before going on. Otherwise a failed start would run on into null pointers.
    if (HasFatalFailure()) return;
    m_window.Open();
    if (HasFatalFailure()) return;
    TXString why;
    // Opened after the main window, because the document's window is made inside it.
    doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocumentInMemory(&file, why));
    ASSERT_NE(doc, nullptr) << why.str();
    gui = dynamic_cast<_TXUserDocGUI*>(doc->GetDocGUI());
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(gui->GetDocViewCount(), 1);
    view = gui->GetDocView(0);
    ASSERT_NE(view->GetTabs(), nullptr) << "the window's tab bar";
    ASSERT_EQ(view->GetCanvases().size(), 1u) << "the pane's canvas";
    canvas = view->GetCanvases().front();
  }
  void TearDown() override {
    // Null when the set-up stopped early or the test has already closed the program. The document
    // goes first, while its frame, the main window and the modules are still there to take part in
    // the close.
    if (doc) {
      TXString why;
      EXPECT_TRUE(app->CloseDocument(doc, why).Succeeded()) << why.str();
    }
    m_window.Close();
    ShippedProgramFixture::TearDown();
  }
  // A sheet of the sample data with its default layout.
  int DataSheet(const char* name) {
    std::string error;
    // Only the first call fills the document, and filling also makes the sheets "Sales" and "By
    // region". In an empty document the first data sheet is therefore index 2 of three; later
    // calls, or calls after the sample sheets were removed, add just one sheet.
    if (doc->GetDataManager()->GetProviderCount() == 0) {
      EXPECT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
    }
    const int index = doc->NewSheetFromData("Sales", nullptr);
    EXPECT_GE(index, 0);
    if (index >= 0) doc->GetSheetByIndex(index)->SetName(name);
    // The name was set on the sheet after its tab was made, so the tabs are brought up to date
    // before the sheet is shown.
    gui->SyncAllTabs();
    EXPECT_TRUE(view->ShowSheet(view->SheetIdAt(index)).Succeeded());
    return index;
  }
  std::vector<std::string> TabTexts() const {
    std::vector<std::string> out;
    for (int i = 0; i < view->GetTabs()->GetItemCount(); ++i) out.push_back(view->GetTabs()->GetItemText(i).str());
    return out;
  }
  std::vector<std::string> SheetNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < doc->GetSheetCount(); ++i) out.push_back(doc->GetSheetByIndex(i)->GetName().str());
    return out;
  }
  // The window remembers its sheet by id, which stays the same when sheets move. The tests compare
  // indexes, so the id is looked up afresh each time.
  int Current() const { return view->IndexOfSheet(view->GetCurrentSheetId()); }

  vhtest::TempHome m_home;
  vhtest::MainWindow m_window;
  // The document works on this object through a pointer, so it must outlive the document; TearDown
  // closes the document before the members go.
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = nullptr;
  _TXUserDocGUI* gui = nullptr;
  _TXUserDocView* view = nullptr;
  TXReportCanvas* canvas = nullptr;
};

TEST_F(DocWindows, TheTabsFollowTheSheetsAndEachSheetKeepsItsViewState) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  ASSERT_GE(doc->NewSheet("", "Third"), 0);
  EXPECT_EQ(TabTexts(), SheetNames());
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Sales", "By region", "Third"}));
  EXPECT_EQ(Current(), 0) << "the first sheet added is shown";
  ASSERT_NE(canvas->GetCurrentTool(), nullptr);

  // Zoom the first sheet, switch by a tab click, come back.
  canvas->GetCurrentTool()->SetZoom(150);
  view->GetTabs()->ClickTab(1, false);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(doc->GetActiveSheet(), 1);
  // The zoom belongs to the sheet, not to the canvas: the second sheet starts at 100 although the
  // first was left at 150. The tool is asked for again after each switch, since it follows the
  // shown sheet.
  EXPECT_EQ(canvas->GetCurrentTool()->GetZoom(), 100);
  view->GetTabs()->ClickTab(0, false);
  EXPECT_EQ(canvas->GetCurrentTool()->GetZoom(), 150);

  // Deleting is not offered with every tab selected.
  TXCommandStatus remove{_TXUserDocView::kCmdDeleteSheets};
  // All three tabs selected would leave the document without a sheet, so the command is greyed.
  // Taking one tab out of the selection leaves a survivor and enables it again.
  for (int i = 0; i < 3; ++i) view->GetTabs()->SetSelected(i, true);
  ASSERT_TRUE(view->OnUpdateCommandStatus(remove));
  EXPECT_FALSE(remove.enabled);
  view->GetTabs()->SetSelected(2, false);
  ASSERT_TRUE(view->OnUpdateCommandStatus(remove));
  EXPECT_TRUE(remove.enabled);

  // Removing the current last sheet shows the new last one.
  view->GetTabs()->ClickTab(2, false);
  ASSERT_EQ(Current(), 2);
  // Index 2 no longer exists after the removal, so the window has to move to a sheet that does:
  // the last one left, index 1.
  ASSERT_TRUE(doc->RemoveSheet(doc->GetSheetByIndex(2)).Succeeded());
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Sales", "By region"}));

  // A reordering by dragging a tab reorders the sheets.
  view->GetTabs()->DragTab(1, 0);
  // "By region" was shown at index 1 and is dragged to 0. The sheets, the tabs and the current
  // index must all move together, which is why three things are checked.
  EXPECT_EQ(SheetNames(), (std::vector<std::string>{"By region", "Sales"}));
  EXPECT_EQ(TabTexts(), SheetNames());
  EXPECT_EQ(Current(), 0) << "the shown sheet moved with its tab";

  // Inserting and duplicating from the window show the new sheet.
  ASSERT_TRUE(view->OnCommand(_TXUserDocView::kCmdInsertSheet));
  // Two sheets were left, so the inserted one is index 2 and its duplicate 3; both commands also
  // switch to what they made.
  EXPECT_EQ(Current(), 2);
  ASSERT_TRUE(view->OnCommand(_TXUserDocView::kCmdDuplicateSheet));
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(TabTexts(), SheetNames());
}

TEST_F(DocWindows, ASheetIsShownOnlyWhenItsReportCanBeHad) {
  EXPECT_EQ(view->GetCurrentSheetId(), -1);
  // An unknown id fails and leaves the window as it was, here with no sheet and no tool.
  EXPECT_TRUE(view->ShowSheet(12345).Failed()) << "no such sheet";
  EXPECT_EQ(view->GetCurrentSheetId(), -1);
  EXPECT_EQ(canvas->GetCurrentTool(), nullptr);
  ASSERT_GE(doc->NewSheet("", "One"), 0);
  EXPECT_NE(canvas->GetCurrentTool(), nullptr);
  // Unlike an unknown id, -1 is a valid request: it empties the window. The canvas loses its tool,
  // and the document's active sheet goes to -1 with it.
  EXPECT_TRUE(view->ShowSheet(-1).Succeeded());
  EXPECT_EQ(canvas->GetCurrentTool(), nullptr) << "no sheet, no controller";
  EXPECT_EQ(doc->GetActiveSheet(), -1);
}

// A sheet shown from inside a switch (a notification the switch causes)
// is refused and changes nothing: the switch ends on its own sheet.
TEST_F(DocWindows, AShowSheetNestedInASwitchIsRefused) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  ASSERT_GE(doc->GetSheetCount(), 2);
  ASSERT_TRUE(view->ShowSheet(view->SheetIdAt(0)).Succeeded());
  // Static, because the hook is a plain function pointer and its lambda can capture nothing. They
  // are set anew below, so a repeated run does not start from old values.
  static _TXUserDocView* shown = nullptr;
  static int32_t other = -1;
  static std::vector<bool> nested;
  static int redrawOff = 0;
  shown = view;
  other = view->SheetIdAt(0);
  nested.clear();
  // The second sheet was split: the switch makes a pane, whose update is a
  // message the hook sees.
  static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1))->GetViewState().splitterRow = 80;
  // A WH_CALLWNDPROC hook sees each message sent on this thread before the window does, which puts
  // the nested call in the middle of the switch.
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        // Only the first message tries the nested call. Once its answer is stored, later messages
        // are simply passed on.
        if (nested.empty()) {
          redrawOff = TXGetRedrawOffCount();
          nested.push_back(shown->ShowSheet(other).Succeeded());
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  const bool outer = view->ShowSheet(view->SheetIdAt(1)).Succeeded();
  // Removed before the first check, so that the hook is gone whatever the checks find.
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(outer);
  ASSERT_EQ(nested.size(), 1u) << "the switch sent no message";
  EXPECT_FALSE(nested[0]);
  // Read from inside the switch, while the count afterwards must be back at 0. A count left above
  // it would keep the windows from redrawing after the switch.
  EXPECT_EQ(redrawOff, 1) << "windows do not redraw during the switch";
  EXPECT_EQ(TXGetRedrawOffCount(), 0) << "and redraw again after it";
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(view->GetTabs()->GetCurSel(), 1);
}

TEST_F(DocWindows, TheViewModeIsTheShowingViewsOutlineFlag) {
  ASSERT_GE(doc->NewSheet("", "One"), 0);
  TXReportController* shown = view->GetController();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(doc->GetViewMode(shown), 0);
  EXPECT_TRUE(doc->SetViewMode(shown, 1).Succeeded());
  EXPECT_EQ(doc->GetViewMode(shown), 1);
  // Without a controller there is no view to change: setting fails, and asking gives the plain
  // mode 0.
  EXPECT_TRUE(doc->SetViewMode(nullptr, 1).Failed());
  EXPECT_EQ(doc->GetViewMode(nullptr), 0);
}

// Each sheet keeps its splits and its panes' scroll positions: a new pane
// starts where its neighbour is scrolled to, switching away and back
// restores the split, and a split the window has no room for is not made.
TEST_F(DocWindows, SwitchingSheetsRestoresSplitsAndScrollPositions) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  ASSERT_EQ(Current(), 0);
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  TXUserSplitterWnd& split = child->GetSplitter();
  ASSERT_NE(split.GetPaneView(0, 0), nullptr);
  // Both numbers come back below: 50 is handed on to the new lower pane, and 20 must survive the
  // trip to the other sheet.
  split.GetPaneView(0, 0)->ScrollToPosition(POINT{50, 20});

  // The new pane is made with its own view and canvas. Both have to join the document's view, or
  // the lower half would stay empty and miss later sheet switches.
  ASSERT_TRUE(split.SplitRow(80));
  CGUIUserView* lower = split.GetPaneView(1, 0);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->GetScrollPosition().x, 50) << "the lower pane takes the upper one's horizontal position";
  ASSERT_EQ(view->GetCanvases().size(), 2u) << "the new pane's canvas joined the view";
  EXPECT_NE(lower->GetReportCanvas()->GetCurrentTool(), nullptr) << "and shows the sheet";
  lower->ScrollToPosition(POINT{50, 300});

  // Leaving the sheet stores its split and scroll positions. The second sheet has none, so the
  // window goes back to a single row.
  view->GetTabs()->ClickTab(1, false);
  EXPECT_EQ(split.GetRowCount(), 1) << "the second sheet was never split";
  view->GetTabs()->ClickTab(0, false);
  ASSERT_EQ(split.GetRowCount(), 2);
  int height = 0, minimum = 0;
  // Restoring means the same height of 80 and the same positions, (50, 20) above and 300 down
  // below, not merely two rows.
  split.GetRowInfo(0, height, minimum);
  EXPECT_EQ(height, 80);
  EXPECT_EQ(split.GetPaneView(1, 0)->GetScrollPosition().y, 300);
  EXPECT_EQ(split.GetPaneView(0, 0)->GetScrollPosition().x, 50);
  EXPECT_EQ(split.GetPaneView(0, 0)->GetScrollPosition().y, 20);

  auto* second = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  // Written straight into the stored state, as if the sheet had been split in a far taller window.
  // The switch must notice that 30000 does not fit and show one pane.
  second->GetViewState().splitterRow = 30000;
  view->GetTabs()->ClickTab(1, false);
  EXPECT_EQ(split.GetRowCount(), 1) << "a split taller than the window is not restored";
}

// The outline bands: a bar beside each pane row and above each pane column
// while the axis has buttons, between the window's edge and the panes; a
// new pane column gets its bar; bars go with their buttons.
TEST_F(DocWindows, OutlineBarsFollowTheButtonsAndThePanes) {
  ASSERT_GE(doc->NewSheet("", "One"), 0);
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  // Three counts for the rows, then three for the columns. One row button and two column buttons
  // make bands of 1 * 11 + 8 = 19 and 2 * 11 + 8 = 30 pixels.
  const uint16_t counts[6] = {1, 0, 0, 2, 0, 0};
  child->SetOutlineButtons(counts);
  // Gives a window's rectangle in the client coordinates of the document window. The bars and
  // panes have different parents, so only a common origin makes their edges comparable.
  auto placed = [&](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(child->m_hWnd, &a);
    ScreenToClient(child->m_hWnd, &b);
    return std::vector<LONG>{a.x, a.y, b.x, b.y};
  };
  const std::vector<LONG> panes = placed(child->GetSplitter().m_hWnd);
  EXPECT_EQ(panes[0], 1 * 11 + 8) << "the row band";
  EXPECT_EQ(panes[1], 2 * 11 + 8) << "the column band";
  ASSERT_NE(child->GetOutlineBar(0, 0), nullptr);
  ASSERT_NE(child->GetOutlineBar(1, 0), nullptr);
  const std::vector<LONG> pane = placed(child->GetSplitter().GetPane(0, 0)->m_hWnd);
  // The first index is the axis, 0 for rows and 1 for columns; the second is the pane row or
  // column. A row bar fills the band from the edge at 0 to the panes and is as high as its pane; a
  // column bar does the same from above.
  EXPECT_EQ(placed(child->GetOutlineBar(0, 0)->m_hWnd), (std::vector<LONG>{0, pane[1], panes[0], pane[3]}));
  EXPECT_EQ(placed(child->GetOutlineBar(1, 0)->m_hWnd), (std::vector<LONG>{pane[0], 0, pane[2], panes[1]}));
  EXPECT_EQ(child->GetOutlineBar(1, 1), nullptr);

  // The buttons were set before this split, so the new column has to get its bar from the split
  // itself.
  ASSERT_TRUE(child->GetSplitter().SplitColumn(60));
  ASSERT_NE(child->GetOutlineBar(1, 1), nullptr) << "the new column's bar";
  // A pane of the first row scrolled sideways moves its column's bar.
  child->GetSplitter().GetPaneView(0, 1)->ScrollToPosition(POINT{40, 0});
  // The bar follows its own column only: the second goes to 40 with its pane, while the first
  // stays at 0.
  EXPECT_EQ(child->GetOutlineBar(1, 1)->GetCanvas()->GetView().GetScrollPosition().x, 40);
  EXPECT_EQ(child->GetOutlineBar(1, 0)->GetCanvas()->GetView().GetScrollPosition().x, 0);

  const uint16_t none[6] = {0, 0, 0, 0, 0, 0};
  // Zero counts on both axes take the bars away, the one added by the split included.
  child->SetOutlineButtons(none);
  EXPECT_EQ(child->GetOutlineBar(0, 0), nullptr);
  EXPECT_EQ(child->GetOutlineBar(1, 1), nullptr);
}

// The level buttons are windows of their strip: the hidden group's button
// is hidden, a click reaches the document window as the button's command.
TEST_F(DocWindows, LevelButtonsAreWindowsWhoseClickIsTheirCommand) {
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  // Only the column axis has buttons, in groups of 2, 1 and 3, so the strip asked for below is
  // that of axis 1.
  const uint16_t counts[6] = {0, 0, 0, 2, 1, 3};
  child->SetOutlineButtons(counts);
  TXOutlineButtonStrip* strip = child->GetButtonStrip(1);
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->m_hWnd, nullptr);
  const RECT band = strip->GetRect();
  // Six buttons of 11 pixels and 8 more make 74. The hidden button is counted too and keeps its
  // place.
  EXPECT_EQ(band.bottom - band.top, 74);
  for (int i = 0; i < 6; ++i) {
    HWND button = strip->GetButtonWindow(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(GetDlgCtrlID(button), strip->GetButtonId(i));
    // Index 2 is the single button of the second group. Its window exists and has an id, but is
    // not visible.
    EXPECT_EQ((GetWindowLongPtr(button, GWL_STYLE) & WS_VISIBLE) != 0, i != 2) << i;
    RECT r{};
    GetWindowRect(button, &r);
    RECT s{};
    // Both rectangles are in screen coordinates, so their difference is the offset within the
    // strip: 2 for the first button, 57 for the last.
    GetWindowRect(strip->m_hWnd, &s);
    EXPECT_EQ(r.top - s.top, i * 11 + 2) << "downwards in the column strip";
  }
  EXPECT_EQ(strip->GetButtonWindow(6), nullptr);
  // A click: the button's command reaches the document window.
  static HWND frameWnd = nullptr;
  static std::vector<WPARAM> commands;
  frameWnd = child->m_hWnd;
  commands.clear();
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(l);
        // Other messages and other windows pass by unrecorded. BN_CLICKED is 0, so the wParam of a
        // click is just the button's id.
        if (cwp->hwnd == frameWnd && cwp->message == WM_COMMAND) commands.push_back(cwp->wParam);
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  // Held, the button shows its pressed cell of bitmap 8702, in the system's
  // colours; released, the normal one again, and its command goes.
  HWND held = strip->GetButtonWindow(3);
  // The surface has the size of one button, 11 by 11, and stands in for the screen, so that the
  // painted face can be read back.
  TXRasterSurface face(11, 11, 96);
  TXSetWindowSurface(held, &face);
  auto paintedFace = [&] {
    // Invalidating and updating paints at once. Pixel (9, 1) is one where the normal and the
    // pressed picture differ, the button face against the shadow.
    InvalidateRect(held, nullptr, FALSE);
    UpdateWindow(held);
    return face.GetPixel(9, 1);
  };
  EXPECT_EQ(paintedFace(), GetSysColor(COLOR_BTNFACE));
  // Pressing changes only the picture; the command goes out on release, which is why one entry is
  // expected after the whole sequence.
  SendMessage(held, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(strip->IsButtonPressed(3));
  EXPECT_EQ(paintedFace(), GetSysColor(COLOR_BTNSHADOW));
  SendMessage(held, WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(strip->IsButtonPressed(3));
  EXPECT_EQ(paintedFace(), GetSysColor(COLOR_BTNFACE));
  // The window must let go of the surface before `face` leaves its scope.
  TXSetWindowSurface(held, nullptr);
  UnhookWindowsHookEx(hook);
  // Button 3 is the first of the visible second group on the column axis: 3500 for the axis, 100
  // for the group and level 0 make 3600.
  EXPECT_EQ(commands, (std::vector<WPARAM>{3600}));
  const uint16_t none[6] = {0, 0, 0, 0, 0, 0};
  child->SetOutlineButtons(none);
  EXPECT_EQ(child->GetButtonStrip(1), nullptr);
}

// The scroll tip: placed left of the cursor, hidden by a thumb position
// whose text is empty and at the end of the scroll; the thumb scrolls the
// first pane.
TEST_F(DocWindows, TheScrollTipFollowsTheThumb) {
  ASSERT_GE(doc->NewSheet("", "One"), 0);  // no sections: no tip text
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  TXScrollTipWnd& tip = child->GetScrollTip();
  TXUserSplitterWnd& split = child->GetSplitter();
  ASSERT_NE(tip.GetHwnd(), nullptr);
  EXPECT_FALSE(tip.IsShown());

  // The tip is shown by hand and the splitter told so, because this sheet has no sections that
  // would give a text.
  tip.ShowAt("Region: North", POINT{500, 300});
  split.SetTipShown(1);
  RECT r{};
  GetWindowRect(tip.GetHwnd(), &r);
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int h = tip.GetTextHeight();
  EXPECT_GT(h, 0);
  // With a border of 1 and a text height of 16, the right edge is at 471, the top at 291 and the
  // height is 20. The text height is halved before it is doubled, so an odd height loses one
  // pixel: 15 gives 14.
  EXPECT_EQ(r.right, 500 - 30 + border);
  EXPECT_EQ(r.top, 300 - h / 2 - border);
  EXPECT_EQ(r.bottom - r.top, 2 * (h / 2) + 2 * border + 2);
  EXPECT_TRUE(tip.IsShown());

  const SIZE steps = canvas->GetView().GetScrollSteps();
  // The low word is the scroll code and the high word the thumb's position, 3. The position counts
  // steps, so the pane moves by three times the step, with a step of at least 1.
  split.SendMessage(WM_VSCROLL, static_cast<WPARAM>(SB_THUMBTRACK | (3 << 16)), 0);
  EXPECT_FALSE(tip.IsShown()) << "an empty text hides the tip";
  EXPECT_EQ(tip.GetText(), "");
  EXPECT_EQ(split.IsTipShown(), 0);
  EXPECT_EQ(split.GetPaneView(0, 0)->GetScrollPosition().y, 3 * std::max<LONG>(steps.cy, 1));

  // The thumb has just hidden the tip, so it is shown again; otherwise the end of the scroll would
  // have nothing to hide.
  tip.ShowAt("Region: North", POINT{500, 300});
  split.SetTipShown(1);
  split.SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_FALSE(tip.IsShown()) << "the end of the scroll hides it";
}

// The document window's key indicators show the resource text while the
// toggle is on.
TEST_F(DocWindows, TheKeyIndicatorsFollowTheToggles) {
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  struct Case {
    UINT id;
    int key;
  } cases[] = {{59137, VK_CAPITAL}, {59138, VK_NUMLOCK}, {59139, VK_SCROLL}};
  // Each indicator is tried on and then off. Its text carries its own id, so a text that lands in
  // another indicator would be noticed, and off must clear it.
  for (const Case& c : cases) {
    TXResourceTexts::Set(c.id, "K" + std::to_string(c.id));
    for (bool on : {true, false}) {
      TXInputState::SetKeyToggled(c.key, on);
      CCmdUI ui(c.id);
      EXPECT_TRUE(child->OnUpdateCommand(&ui));
      EXPECT_EQ(TXGetApplicationStatusObject().GetIndicatorText(c.id), on ? "K" + std::to_string(c.id) : "") << c.id;
    }
  }
  // The texts are shared by the whole process, so they are put back for the tests that follow.
  TXResourceTexts::ResetForTests();
}

// Drill mode from the sheet commands, as the drill-mode preference says: in
// a copy (which takes the sheet's place and name while the sheet drills
// under the copy's name), in the sheet itself, or asked, where a cancel
// leaves the sheet as it was.
TEST_F(DocWindows, DrillingGoesIntoACopyOrTheSheetAsThePreferenceSays) {
  using Prefs = TXReportUserPreferences;
  struct Case {
    const char* name;
    uint16_t mode;
    int answer;  // to box 8526 (-1: none asked)
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"in a copy", Prefs::kDrillInCopy, -1, {"Data", "Data (1)"}},
      {"in the sheet", Prefs::kDrillInPlace, -1, {"Data"}},
      {"asked: a copy", Prefs::kDrillAsk, kTXFirstButton, {"Data", "Data (1)"}},
      {"asked: the sheet", Prefs::kDrillAsk, kTXSecondButton, {"Data"}},
      {"asked and closed", Prefs::kDrillAsk, 0, {"Data"}},
  };
  std::string error;
  // Filling here puts the provider in place, so DataSheet adds exactly one sheet in each round.
  // The two sample sheets, and later the sheets of the last round, are removed at the top of the
  // loop.
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (doc->GetSheetCount() > 0) ASSERT_TRUE(doc->RemoveSheet(doc->GetSheetByIndex(0)).Succeeded());
    DataSheet("Data");
    TXReportUserPreferences* prefs = InitReportUserPreferences();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(prefs->SetDrillMode(c.mode).Succeeded());
    // Handed back before the command runs; what was set must hold beyond this one use of the
    // preferences.
    ReleaseReportUserPreferences(prefs);
    TXCommandStatus status{_TXUserDocView::kCmdDrill};
    ASSERT_TRUE(view->OnUpdateCommandStatus(status));
    EXPECT_TRUE(status.enabled);
    EXPECT_FALSE(status.checked);
    // Queued only where the box is expected. An answer nobody asks for would be left over for a
    // later round.
    if (c.answer >= 0) TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, c.answer, 8526);
    // The id tells which sheet drills when the names cannot: in the copy cases the drilling sheet
    // ends up as "Data (1)", yet it is still the one shown.
    const int32_t drilling = view->GetCurrentSheetId();
    EXPECT_TRUE(view->OnCommand(_TXUserDocView::kCmdDrill));
    EXPECT_EQ(SheetNames(), c.names);
    EXPECT_EQ(TabTexts(), SheetNames());
    EXPECT_EQ(view->GetCurrentSheetId(), drilling) << "the sheet shown is the one that drills";
    if (c.answer == 0) {
      // Answer 0 is the box being closed. The command still counts as handled, so the sheet's own
      // state has to be looked at.
      auto* sheet = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
      EXPECT_EQ(sheet->GetViewState().drillMode, 0) << "a cancel leaves the sheet untouched";
    }
  }
}

// A sheet drilling in place is copied out of drill mode with its drilled
// result (offered only while it drills); a report whose drill is pending
// drills again when a window shows it. The tabs show which sheet drills.
TEST_F(DocWindows, DrilledSheetsAreCopiedWithTheirResultAndPendingDrillsComeBack) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  while (doc->GetSheetCount() > 0) ASSERT_TRUE(doc->RemoveSheet(doc->GetSheetByIndex(0)).Succeeded());
  DataSheet("Data");
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  ASSERT_NE(prefs, nullptr);
  ASSERT_TRUE(prefs->SetDrillMode(TXReportUserPreferences::kDrillInPlace).Succeeded());
  ReleaseReportUserPreferences(prefs);
  auto sheet = [&](int i) { return static_cast<_TXReportSheet*>(doc->GetSheetByIndex(i)); };
  // The query is answered whether or not the sheet drills; only `enabled` tells the two apart.
  auto copyOffered = [&] {
    TXCommandStatus status{_TXUserDocView::kCmdCopyDrilled};
    EXPECT_TRUE(view->OnUpdateCommandStatus(status));
    return status.enabled;
  };
  EXPECT_FALSE(copyOffered());
  ASSERT_TRUE(view->OnCommand(_TXUserDocView::kCmdDrill));
  ASSERT_EQ(sheet(0)->GetViewState().drillMode, 1);
  // The tab shows picture 1 for a drilling sheet and 0 for a plain one, so the picture can be
  // checked against the drill mode.
  EXPECT_EQ(view->GetTabs()->GetItemImage(0), 1);
  EXPECT_TRUE(copyOffered());
  // The tab menu opens at the cursor and offers drill mode, checked.
  struct MenuFrontEnd : TXUserAgentFrontEnd {
    std::vector<int> offered;
    bool checked = false;
    POINT at{-1, -1};
    // Stands in for the user while the menu is open and notes what it offers, the tick and the
    // place. Returning 0 chooses nothing, so looking at the menu changes nothing.
    int Ask(const TXQuestion& question, TXDialogDriver*, TXString*) override {
      if (question.kind != TXQuestionKind::PopupMenu || !question.menu) return 0;
      offered = question.choices;
      checked = question.menu->IsChecked(_TXUserDocView::kCmdDrill);
      at = question.at;
      return 0;  // dismissed
    }
  } menu;
  ASSERT_TRUE(SetCursorPos(120, 90));
  TXUserAgent::Get().SetFrontEnd(&menu);
  view->GetTabs()->RightClickTab(0);
  // The front end is a local object, so the agent must forget it before the test goes on.
  TXUserAgent::Get().SetFrontEnd(nullptr);
  EXPECT_NE(std::find(menu.offered.begin(), menu.offered.end(), _TXUserDocView::kCmdDrill), menu.offered.end());
  EXPECT_TRUE(menu.checked);
  EXPECT_EQ((std::vector<LONG>{menu.at.x, menu.at.y}), (std::vector<LONG>{120, 90}));

  // Copying leaves the original drilling with its drill object. The copy has the result but
  // neither the mode nor the object, and so a plain tab picture.
  EXPECT_TRUE(view->OnCommand(_TXUserDocView::kCmdCopyDrilled));
  EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Data", "Data (1)"}));
  EXPECT_EQ(TabTexts(), SheetNames());
  ASSERT_EQ(doc->GetSheetCount(), 2);
  EXPECT_EQ(sheet(1)->GetViewState().drillMode, 0) << "the copy keeps the result, out of drill mode";
  EXPECT_EQ(sheet(1)->GetReport()->GetDrillObject(), nullptr);
  EXPECT_EQ(sheet(0)->GetViewState().drillMode, 1) << "the sheet itself still drills";
  EXPECT_NE(sheet(0)->GetReport()->GetDrillObject(), nullptr);
  EXPECT_EQ(view->GetTabs()->GetItemImage(1), 0);

  sheet(1)->GetReport()->SetPendingDrill(1);
  // Showing the sheet is what starts the pending drill. It uses the mark up, so the count returns
  // to 0 while mode and picture go to 1.
  ASSERT_TRUE(view->ShowSheet(view->SheetIdAt(1)).Succeeded());
  EXPECT_EQ(sheet(1)->GetViewState().drillMode, 1);
  EXPECT_EQ(sheet(1)->GetReport()->GetPendingDrill(), 0);
  EXPECT_EQ(view->GetTabs()->GetItemImage(1), 1);
}

// Print setup: on OK the sheets of the selected tabs take the paper and
// orientation chosen, and a compute is asked for; a cancel changes nothing.
TEST_F(DocWindows, PrintSetupReachesTheSelectedSheetsOnlyOnOk) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  view->GetTabs()->ClickTab(1, true);  // both tabs selected
  ASSERT_EQ(view->GetTabs()->GetSelectedCount(), 2);
  // Gives paper width and orientation, or an empty list for a report with no page setup, so that a
  // missing record fails the comparison instead of crashing the test.
  auto paper = [&](int index) {
    const TXPageSetupRecord* r = doc->GetSheetByIndex(index)->GetReport()->GetPageSetup();
    return r ? std::vector<int>{r->m_nPaperWidth, r->m_nOrientation} : std::vector<int>{};
  };
  const std::vector<int> before = paper(0);
  // The cancel goes first: it needs the untouched state in `before` to compare with, which the OK
  // round then changes.
  for (bool ok : {false, true}) {
    TXUserAgent::Get().ScriptDialog(TXPrintSetupDialog::kTemplateId, [ok](TXDialogDriver& d) {
      d.Select(TXPrintSetupDialog::kPaper, 1);  // Letter
      d.Click(TXPrintSetupDialog::kLandscape);
      ok ? d.PressOK() : d.PressCancel();
    });
    EXPECT_TRUE(view->OnCommand(_TXUserDocView::kCmdPrintSetup));
    // OK asks for a compute on the worker, so the reports are read only after it has ended.
    doc->WaitForWorker();
    // 12240 is the width of Letter paper in twips, 8.5 inches * 1440. Landscape is kept in the
    // orientation, so the width stays that of the upright sheet.
    for (int index : {0, 1}) EXPECT_EQ(paper(index), ok ? (std::vector<int>{12240, 1}) : before) << ok << index;
  }
}

// The active window offers the controller of its shown sheet as widgetkit's
// child object (the Options sheet sets the view mode through it); it
// follows the shown sheet and goes with the activation.
TEST_F(DocWindows, TheActiveWindowOffersItsShownController) {
  std::string error;
  ASSERT_TRUE(txsample::FillSampleDocument(doc, error)) << error;
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  CGUIUserView* pane = child->GetSplitter().GetPaneView(0, 0);
  // Starts from no active view, so that the object found next must come from activating the pane.
  child->SetActiveView(nullptr, TRUE);
  EXPECT_EQ(TXChildObject::GetActiveViewObject(), nullptr);
  child->SetActiveView(pane, TRUE);
  ASSERT_NE(view->GetController(), nullptr);
  EXPECT_EQ(TXChildObject::GetActiveViewObject(), view->GetController());
  EXPECT_TRUE(doc->SetViewMode(TXChildObject::GetActiveViewObject(), 1).Succeeded());
  EXPECT_EQ(doc->GetViewMode(view->GetController()), 1);
  // The activation does not change here, only the sheet. The offered object must be replaced all
  // the same, since the old sheet's controller is no longer the one shown.
  view->GetTabs()->ClickTab(1, false);
  EXPECT_EQ(TXChildObject::GetActiveViewObject(), view->GetController()) << "the new sheet's controller";
  child->SetActiveView(nullptr, TRUE);
  EXPECT_EQ(TXChildObject::GetActiveViewObject(), nullptr);
}

// A sheet whose report cannot build its layout (no data yet) stays, with
// its tab, and the document is modified: the user sees it and can remove it.
TEST_F(DocWindows, ASheetWhoseReportCannotBeBuiltStaysWithItsTab) {
  // -1 does not mean that nothing was added: the sheet is in the document and has a tab. A caller
  // that wants it gone has to remove it.
  EXPECT_EQ(doc->NewSheetFromData("Sales", nullptr), -1);
  EXPECT_FALSE(doc->GetLastError().IsEmpty());
  EXPECT_EQ(doc->GetSheetCount(), 1);
  EXPECT_EQ(TabTexts(), SheetNames());
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(DocWindows, TheCanvasPaintsThePagesAndWaitsForARunningJob) {
  DataSheet("Data");
  ASSERT_NE(canvas->GetCurrentTool(), nullptr);
  TXRasterSurface screen(600, 400, 96);
  TXSetWindowSurface(canvas->GetHwnd(), &screen);
  // Looks at every second pixel both ways, a quarter of the surface, and stops at the first that
  // is not white.
  auto painted = [&] {
    for (int y = 0; y < 400; y += 2)
      for (int x = 0; x < 600; x += 2)
        if (screen.GetPixel(x, y) != RGB(255, 255, 255)) return true;
    return false;
  };

  // A refresh held on the worker: painting waits.
  auto gate = std::make_shared<vhtest::Gate>();
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::make_unique<vhtest::HeldProvider>(gate)), nullptr);
  // The second provider is held at the gate, so the compute stays on the worker for as long as the
  // test needs.
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  gate->WaitEntered();
  ASSERT_EQ(doc->GetWorkerStatus(), 3);
  InvalidateRect(canvas->GetHwnd(), nullptr, FALSE);
  UpdateWindow(canvas->GetHwnd());
  // The paint request is kept, not lost: nothing is drawn now, and the flag makes the canvas paint
  // when the worker is idle.
  EXPECT_TRUE(canvas->IsPaintDeferred());
  EXPECT_FALSE(painted()) << "nothing is drawn while the job runs";
  gate->Release();
  doc->WaitForWorker();
  // The tick is given by hand, so the test need not wait for the timer. It notices the idle worker
  // and has the canvas repaint, which the pump then serves.
  gui->GetWorkerPollTimer().OnTick();  // the poll sees the idle worker
  vhtest::PumpWindows();
  EXPECT_FALSE(canvas->IsPaintDeferred());
  EXPECT_TRUE(painted()) << "the whole canvas once the worker is idle";
  ASSERT_TRUE(screen.WritePng((m_home.dir / "canvas.png").string()));
  // Detached before `screen` leaves its scope, since the window would go on painting into it.
  TXSetWindowSurface(canvas->GetHwnd(), nullptr);
}

// The program closing (every document without asking) while a refresh on
// the worker waits for the canvas's window: the windows go only once the job
// has ended, and the close ends.
TEST_F(DocWindows, ClosingTheProgramDuringAJobThatCallsTheCanvasEnds) {
  DataSheet("Data");
  auto gate = std::make_shared<vhtest::Gate>();
  // Makes the held job call the canvas's window. The close therefore has to go on serving that
  // window while it waits, or the two would wait for each other.
  gate->notify = canvas->GetHwnd();
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::make_unique<vhtest::HeldProvider>(gate)), nullptr);
  ASSERT_TRUE(doc->RequestCompute(1, nullptr).Succeeded());
  gate->WaitEntered();
  {
    // The guard covers just the close, where a deadlock would otherwise hang the whole run.
    vhtest::HangGuard guard("closing the program during a job");
    app.reset();
  }
  // The document went with the engine, so the tear-down must not close it again. A fresh engine
  // then takes the old one's place for the rest of the tear-down.
  doc = nullptr;
  EXPECT_TRUE(gate->cancelled);
  app = std::make_unique<TXAppEngine>("deskapp");
}

// Between a request and the worker's start the job may begin at any moment:
// a paint then would race the layout the job rebuilds, so it waits too.
TEST_F(DocWindows, ARequestedJobDefersPaintingAsARunningOneDoes) {
  DataSheet("Data");
  TXDocWorkerState& state = doc->GetWorkerState();
  // The status is set by hand and no job runs, which holds the short moment between request and
  // start still for as long as the paint takes.
  for (const int32_t status : {TXDocWorkerState::kStatusRequested, TXDocWorkerState::kStatusRunning}) {
    SCOPED_TRACE(status);
    state.SetStatus(status);
    InvalidateRect(canvas->GetHwnd(), nullptr, FALSE);
    UpdateWindow(canvas->GetHwnd());
    EXPECT_TRUE(canvas->IsPaintDeferred());
    state.SetStatus(TXDocWorkerState::kStatusFinished);
    // Lets the repaint that was put off go through first; the paint asked for next must then be
    // served at once.
    vhtest::PumpWindows();
    InvalidateRect(canvas->GetHwnd(), nullptr, FALSE);
    UpdateWindow(canvas->GetHwnd());
    EXPECT_FALSE(canvas->IsPaintDeferred());
  }
}

TEST_F(DocWindows, TheCanvasOperationsAskedOnTheWorkerRunOnTheGuiThread) {
  struct Seen {
    DWORD thread = 0;
    int calls = 0;
  };
  static Seen seen;
  seen = Seen{};
  // The window procedure captures nothing, so it reaches the canvas through this static; `seen` is
  // static for the same reason and is reset for each run.
  static TXReportCanvas* target = nullptr;
  target = canvas;
  WNDCLASS wc{};
  wc.lpszClassName = "HostRecorder";
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Notes the thread on which the call arrives and then lets the canvas do the work, so the
    // extent really changes and can be checked below.
    if (msg == TXReportCanvas::kMsgRepaint || msg == TXReportCanvas::kMsgSetExtent) {
      seen.thread = GetCurrentThreadId();
      ++seen.calls;
      (void)target->HandleHostMessage(msg, wParam, lParam);
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  RegisterClass(&wc);
  HWND host = CreateWindowEx(0, "HostRecorder", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  canvas->SetHost(host);

  // Written by the worker and read by the loop on this thread, hence atomic.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    canvas->Repaint(nullptr);
    canvas->SetExtent(SIZE{5000, 7000});
    done = true;
  });
  // The worker's calls are carried out on this thread, so it has to keep taking messages until the
  // worker is done. PeekMessage also serves messages sent from another thread, even when it
  // returns nothing; joining first would leave them unserved.
  while (!done) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  worker.join();
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.thread, GetCurrentThreadId());
  EXPECT_EQ(canvas->GetView().GetScrollSize().cx, 5000);
  // On the GUI thread the operations run at once.
  canvas->Repaint(nullptr);
  // Still 2: on the GUI thread the call does not go through the host window.
  EXPECT_EQ(seen.calls, 2);
  // The canvas must forget the host before the window is destroyed.
  canvas->SetHost(nullptr);
  DestroyWindow(host);
}

TEST_F(DocWindows, CommandsTheDefaultHandlerTakesStillAskForACompute) {
  DataSheet("Data");
  ASSERT_NE(canvas->GetCurrentTool(), nullptr);
  TXReportInterface* report = view->GetReport();
  int defaulted = 0;
  // Counts its calls and accepts a single id, so the same handler serves for the handled and the
  // unhandled command.
  canvas->SetDefaultCommandHandler([&](uint16_t id) { return ++defaulted, id == TXReportCanvas::kCmdRecomputeAfter1; });
  report->PropagateChangeLevel(6);  // a compute then plans afresh
  // The plan's address tells whether a compute ran: with the change level raised, a compute makes
  // a new plan, and without a compute the old one stays.
  const auto* planBefore = report->GetCalculator()->GetPreviousPlan();
  EXPECT_TRUE(canvas->OnCommand(TXReportCanvas::kCmdRecomputeAfter1));
  EXPECT_EQ(defaulted, 1);
  doc->WaitForWorker();
  EXPECT_NE(report->GetCalculator()->GetPreviousPlan(), planBefore) << "computed again";
  const auto* planAfter = report->GetCalculator()->GetPreviousPlan();
  // Raised again, so that a compute would show up as another plan. Without this, an unchanged plan
  // would prove nothing.
  report->PropagateChangeLevel(6);
  EXPECT_FALSE(canvas->OnCommand(12345));
  doc->WaitForWorker();
  EXPECT_EQ(report->GetCalculator()->GetPreviousPlan(), planAfter) << "an unhandled command computes nothing";
}

TEST_F(DocWindows, PrintedPagesAreTheReportsPagesOnTheirOwnPaper) {
  const int portrait = DataSheet("Portrait");
  const int landscape = DataSheet("Landscape");
  TXReportInterface* wide = doc->GetSheetByIndex(landscape)->GetReport();
  TXPageSetupRecord setup = *wide->GetPageSetup();
  // Width and height change places and the orientation is set to match, so the second sheet's
  // pages have a size of their own within the same job.
  std::swap(setup.m_nPaperWidth, setup.m_nPaperHeight);
  setup.m_nOrientation = 1;
  ASSERT_TRUE(wide->SetPageSetup(setup).Succeeded());

  // Page counts of each sheet alone, then of the job over both.
  std::vector<int> alone;
  for (int index : {portrait, landscape}) {
    TXReportCanvas probe(gui);
    // Counting pages needs a resolution, 300 per inch, but no room to draw, so one pixel is
    // enough.
    TXRasterSurface surface(1, 1, 300);
    probe.GetView().AttachSurface(&surface);
    probe.SetPrintSheets({index}, 0);
    alone.push_back(probe.GetPrintPageCount());
    // The controllers made for the count and the surface are let go before `probe` and `surface`
    // end with the round.
    probe.ReleasePrintControllers();
    probe.GetView().DetachDC();
  }
  ASSERT_GT(alone[0], 0);
  ASSERT_GT(alone[1], 0);

  const fs::path printer = m_home.dir / "printer";
  setenv("TX_PRINTER_DIR", printer.c_str(), 1);
  // The second index is one past the last sheet. The good first sheet must not be printed either,
  // so the list is checked before any page goes out.
  EXPECT_TRUE(doc->PrintSheets({portrait, doc->GetSheetCount()}, 0, 0).Failed()) << "no such sheet";
  EXPECT_FALSE(fs::exists(printer)) << "nothing was shown or printed";
  ASSERT_TRUE(doc->PrintSheets({portrait, landscape}, 0, 0).Succeeded()) << doc->GetLastError().str();
  unsetenv("TX_PRINTER_DIR");

  // Each page equals the report's own page printed on a raster surface.
  int page = 0;
  for (int which = 0; which < 2; ++which) {
    TXReportInterface* report = doc->GetSheetByIndex(which == 0 ? portrait : landscape)->GetReport();
    const TXPageSetupRecord paper = *report->GetPageSetup();
    // `page` runs on through the whole job and names the file, while `n` starts again at 1 for
    // each sheet, as its own report counts.
    for (int n = 1; n <= alone[which]; ++n) {
      ++page;
      SCOPED_TRACE(page);
      TXReportController* made = nullptr;
      ASSERT_TRUE(report->CreateController(&made, 1, 1, 0).Succeeded());
      TXReportViewController* c = report->GetViewController(made);
      TXRasterSurface probe(1, 1, 300);
      // Twips to pixels, rounded up so that a part of a pixel still gets one: 12240 gives exactly
      // 2550, while 11906 gives 2480.4 and so 2481.
      const int w = static_cast<int>((int64_t{paper.m_nPaperWidth} * 300 + 1439) / 1440);
      const int h = static_cast<int>((int64_t{paper.m_nPaperHeight} * 300 + 1439) / 1440);
      TXRasterSurface expected(w, h, 300);
      CGUIView surface;
      // The layout is made on a one-pixel surface of the same resolution, and the full page is
      // attached only for the drawing.
      surface.AttachSurface(&probe);
      (void)c->AttachView(&surface);
      ASSERT_TRUE(report->UpdateLayout(nullptr).Succeeded());
      surface.AttachSurface(&expected);
      ASSERT_TRUE(c->PrintPage(&surface, n).Succeeded());
      (void)c->DetachView(&surface);
      (void)report->RemoveChild(made);
      std::vector<uint8_t> want;
      ASSERT_TRUE(TXEncodePng(expected.Pixels(), want));
      std::ifstream in(printer / TXPrintPageFileName(page).str(), std::ios::binary);
      ASSERT_TRUE(in) << TXPrintPageFileName(page).str();
      const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The files are compared byte for byte, so the expected page goes through the same PNG
      // encoder as the printed one.
      EXPECT_EQ(got, want);
      if (which == 1) {
        EXPECT_GT(w, h) << "landscape";
      }
    }
  }
  // One file more would mean that the job printed beyond its last page.
  EXPECT_FALSE(fs::exists(printer / TXPrintPageFileName(page + 1).str()));
}

// A print that fails tells the user why (here the printer's folder is a
// file); one the user cancels in the print dialog says nothing more.
TEST_F(DocWindows, AFailedPrintTellsTheUserWhyACancelledOneDoesNot) {
  DataSheet("Data");
  const fs::path blocked = m_home.dir / "blocked";
  // A plain file where the folder should be makes the printer's output fail without touching
  // access rights.
  std::ofstream(blocked) << "not a folder";
  setenv("TX_PRINTER_DIR", blocked.c_str(), 1);
  const auto boxes = [] {
    std::vector<TXString> texts;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox) texts.push_back(r.question.text);
    return texts;
  };
  TXUserAgent::Get().ClearLog();
  // The command counts as handled although the print fails; the failure reaches the user through
  // the box alone.
  EXPECT_TRUE(view->OnCommand(_TXUserDocView::kCmdPrintNow));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].str().find("could not be printed"), std::string::npos) << boxes()[0].str();
  EXPECT_NE(boxes()[0].str().find(blocked.string()), std::string::npos) << boxes()[0].str();
  TXUserAgent::Get().ClearLog();
  // This time the dialog is shown and cancelled. The broken printer is still set, so a box would
  // appear if the job went any further.
  TXUserAgent::Get().ScriptDialog(TXPrintDialog::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_TRUE(view->OnCommand(_TXUserDocView::kCmdPrint));
  EXPECT_TRUE(doc->WasPrintCancelled());
  EXPECT_TRUE(boxes().empty());
  unsetenv("TX_PRINTER_DIR");
}

// The preview shows the job's pages in a window over the document window,
// drawn at screen resolution by the print hooks, while the user looks at
// them; paging stays within the job, and closing it (here from inside, as a
// user's click would) leaves no window, print controller or printed page.
TEST_F(DocWindows, ThePreviewShowsTheJobsPagesUntilItIsClosed) {
  const int index = DataSheet("Data");
  TXReportInterface* report = doc->GetSheetByIndex(index)->GetReport();
  // Counts taken before the preview, so that what it leaves behind shows up as a difference.
  const int controllers = report->GetControllerCount();
  const size_t jobs = TXDocPrintManager::GetJobLog().size();
  struct FrontEnd : TXUserAgentFrontEnd {
    HWND frame = nullptr;
    UINT pages = 0;
    std::vector<UINT> seen;
    COLORREF corner = 0, paper = 0;
    bool closed = false;
    // Called while the preview is open, which makes it the only place where its window can be
    // looked at. Questions other than the preview's are answered with 1 and not recorded.
    int Ask(const TXQuestion& question, TXDialogDriver*, TXString*) override {
      CPreviewView* preview = nullptr;
      for (HWND h = GetWindow(frame, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (auto* p = dynamic_cast<CPreviewView*>(CWnd::FromHandle(h))) preview = p;
      if (!preview || question.caption != "Print preview") return 1;
      HWND window = preview->m_hWnd;
      pages = preview->GetPageCount();
      (void)SendMessage(window, WM_COMMAND, AFX_ID_PREVIEW_PREV, 0);
      seen.push_back(preview->GetCurrentPage());
      for (UINT i = 0; i <= pages; ++i) (void)SendMessage(window, WM_COMMAND, AFX_ID_PREVIEW_NEXT, 0);
      seen.push_back(preview->GetCurrentPage());
      // The window is brought to the size of the surface, 400 by 300, so the two pixels read below
      // lie at known places whatever the real window's size.
      TXRasterSurface screen(400, 300, 96);
      (void)MoveWindow(window, 0, 0, 400, 300, FALSE);
      TXSetWindowSurface(window, &screen);
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      TXSetWindowSurface(window, nullptr);
      // Near the window's corner, outside the page, where the workspace colour shows.
      corner = screen.GetPixel(2, 2);
      paper = screen.GetPixel(112, 20);  // inside the page's top margin
      (void)SendMessage(window, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
      // Asks about the handle saved earlier and not through `preview`, which the close may have
      // destroyed.
      closed = !IsWindow(window);
      return 1;
    }
  } front;
  front.frame = view->GetFrame()->m_hWnd;
  TXUserAgent::Get().SetFrontEnd(&front);
  EXPECT_TRUE(doc->PreviewSheets({index}, 0).Succeeded()) << doc->GetLastError().str();
  TXUserAgent::Get().SetFrontEnd(nullptr);
  ASSERT_GT(front.pages, 0u);
  EXPECT_EQ(front.seen, (std::vector<UINT>{1, front.pages}));
  EXPECT_EQ(front.corner, GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(front.paper, RGB(255, 255, 255));
  EXPECT_TRUE(front.closed);
  for (HWND h = GetWindow(view->GetFrame()->m_hWnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    EXPECT_EQ(dynamic_cast<CPreviewView*>(CWnd::FromHandle(h)), nullptr) << "no preview is left";
  // The preview made a controller to draw with and must have given it back.
  EXPECT_EQ(report->GetControllerCount(), controllers);
  EXPECT_EQ(TXDocPrintManager::GetJobLog().size(), jobs) << "a preview prints nothing";
}

TEST_F(DocWindows, AJobsPagesCountOnFromSheetToSheet) {
  const int a = DataSheet("A");
  const int b = doc->NewSheet("", "B");
  const int c = DataSheet("C");
  canvas->ReleasePrintControllers();
  TXReportCanvas job(gui);
  TXRasterSurface surface(1, 1, 300);
  job.GetView().AttachSurface(&surface);
  std::vector<int> counts;
  for (int index : {a, b, c}) {
    job.SetPrintSheets({index}, 0);
    counts.push_back(job.GetPrintPageCount());
  }
  // With counts of 2, 1 and 3, the job has 6 pages: page 3 is page 1 of slot 1, page 4 is page 1
  // of slot 2, and pages 0 and 7 belong to no sheet.
  job.SetPrintSheets({a, b, c}, 0);
  ASSERT_EQ(job.GetPrintPageCount(), counts[0] + counts[1] + counts[2]);
  int page = 1;
  for (int slot = 0; slot < 3; ++slot)
    for (int n = 1; n <= counts[slot]; ++n, ++page) {
      int inSheet = 0;
      EXPECT_EQ(job.FindPrintSheet(page, &inSheet), slot) << page;
      EXPECT_EQ(inSheet, n) << page;
    }
  // The loop leaves `page` one past the last, so this is the first number beyond the job.
  EXPECT_EQ(job.FindPrintSheet(page, nullptr), -1);
  EXPECT_EQ(job.FindPrintSheet(0, nullptr), -1);
  job.ReleasePrintControllers();
  job.GetView().DetachDC();
}

// A tab becomes one space. A return next to a line feed, in either order, forms one line break
// with it; a return on its own becomes a break, so two in a row give two.
TEST(DrawableTextTest, TabsAndLoneReturnsAreMadeDrawable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\tb", "a b"},      {"a\rb", "a\nb"},   {"a\r\nb", "a\nb"}, {"a\n\rb", "a\nb"},
      {"\r", "\n"},         {"a\r\r", "a\n\n"}, {"", ""},           {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(TXMakeDrawableText(c.in), c.out) << c.in;
}

// The document window without the shipped modules: the scripting module is
// the test's.
class WindowEvents : public vhtest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    if (HasFatalFailure()) return;
    m_window.Open();
    if (HasFatalFailure()) return;
    doc = NewDoc(file);
    ASSERT_NE(doc, nullptr);
    gui = dynamic_cast<_TXUserDocGUI*>(doc->GetDocGUI());
    ASSERT_EQ(gui->GetDocViewCount(), 1);
    view = gui->GetDocView(0);
  }
  void TearDown() override {
    // Null if the set-up stopped before the document was made, for example because the main window
    // could not be opened.
    if (doc) Close(doc);
    DocumentFixture::TearDown();
    m_window.Close();
  }
  vhtest::TempHome m_home;
  vhtest::MainWindow m_window;
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = nullptr;
  _TXUserDocGUI* gui = nullptr;
  _TXUserDocView* view = nullptr;
};

TEST_F(WindowEvents, TheDocumentWindowOpensMaximisedAndReportsRealMovesOnly) {
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(IsZoomed(child->m_hWnd)) << "the first document window";

  static std::vector<std::string> events;
  events.clear();
  static struct Recorder : TXScriptingObject {
    int GetState() override { return kStateRunning; }
    void Event(TXSuccess& result, int code, const TXString&, const void* second) override {
      // For the window events `second` is a record of index and two numbers, not a text, and the
      // string built here has the form code:index,first,second.
      const auto* r = static_cast<const TXWindowEventRecord*>(second);
      events.push_back(std::to_string(code) + ":" + std::to_string(r->index) + "," + std::to_string(r->first) + "," +
                       std::to_string(r->second));
      result = TXSuccess::Success();
    }
  } recorder;
  TXBus::RegisterHandler("SCRIPTER", [](TXMsg& msg) {
    if (msg.m_nCommand == TXScripter::kCmdShared) static_cast<TXScripterMsg&>(msg).SetScripter(&recorder);
    return TXSuccess::From(msg.m_nCommand == TXMsg::kCmdProbe || msg.m_nCommand == TXScripter::kCmdShared ||
                           msg.m_nCommand == TXMsg::kCmdRelease);
  });
  HWND w = child->m_hWnd;
  RECT r{};
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // A size loop that ends where it began, one that resizes, a move.
  SendMessage(w, WM_SYSCOMMAND, SC_SIZE, 0);
  // The size is set to what it already is, so this loop ends where it began and must add nothing
  // to the list.
  SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(w, WM_EXITSIZEMOVE, 0, 0);
  SendMessage(w, WM_SYSCOMMAND, SC_SIZE, 0);
  SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(w, WM_EXITSIZEMOVE, 0, 0);
  SendMessage(w, WM_SYSCOMMAND, SC_MOVE, 0);
  SetWindowPos(w, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessage(w, WM_EXITSIZEMOVE, 0, 0);
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Four actions, three events: the real resize gives 16 with width and height, the move 17 with
  // the position, the minimise 18. The loop without a change is missing, as it should be.
  EXPECT_EQ(events, (std::vector<std::string>{"16:1,300,200", "17:1,40,30", "18:1,1,0"}));
  // The state noted at the start of a size or move loop must be cleared at its end, or the next
  // loop would start from an old one.
  EXPECT_EQ(child->GetSystemCommandState(), 0);
}

// The document window's own class: the document icon, the arrow; what its
// children leave uncovered is erased in the button face. The tabs carry
// the sheet and drilled-sheet pictures.
TEST_F(WindowEvents, TheDocumentWindowHasItsIconBackgroundAndTabPictures) {
  auto* child = dynamic_cast<CUserMDIChildWnd*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  char name[64] = {};
  ASSERT_GT(GetClassName(child->m_hWnd, name, sizeof name), 0);
  EXPECT_STREQ(name, CUserMDIChildWnd::kClassName);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, name, &wc));
  TXIconSource icon;
  ASSERT_TRUE(TXGetIconSource(wc.hIcon, &icon));
  EXPECT_EQ(icon.resourceId, CUserMDIChildWnd::kIconId);
  EXPECT_EQ(wc.style, 0u);

  TXRasterSurface surface(64, 64, 96);
  HDC dc = TXCreateSurfaceDC(&surface);
  // Made smaller than the 64 by 64 surface on purpose, so that an erase beyond the client area
  // leaves a trace.
  ASSERT_TRUE(SetWindowPos(child->m_hWnd, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER));
  EXPECT_TRUE(SendMessage(child->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
  EXPECT_EQ(surface.GetPixel(10, 10), GetSysColor(COLOR_BTNFACE));
  // The last pixel inside 50 by 40; together with the white pixel further out it shows that the
  // erase covers the client area and stops there.
  EXPECT_EQ(surface.GetPixel(49, 39), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(surface.GetPixel(55, 45), RGB(255, 255, 255)) << "only the client area";
  (void)DeleteDC(dc);

  const TXImageList& images = view->GetTabImages();
  // The tabs point at the view's own list and hold no copy, so the list has to live as long as the
  // tab window.
  EXPECT_EQ(view->GetTabs()->GetImageList(), &images);
  EXPECT_EQ(images.GetImageCount(), 2);
  EXPECT_EQ(images.GetImageWidth(), 16);
  EXPECT_EQ(images.GetImageHeight(), 16);
}

TEST_F(WindowEvents, TheSheetTabsFollowTheWindowPreference) {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  // Off first and on last, so the preference ends switched on. Hidden tabs must also give up their
  // height, or an empty strip would stay in the window.
  for (bool shown : {false, true}) {
    ASSERT_TRUE(prefs->SetWindowReportTabs(shown ? TXTrue : TXFalse).Succeeded());
    doc->ApplyWindowPreferences();
    EXPECT_EQ(view->GetTabs()->IsShown(), shown);
    RECT tabs{};
    GetWindowRect(view->GetTabs()->GetHwnd(), &tabs);
    EXPECT_EQ(tabs.bottom - tabs.top, shown ? TXTabWindow::kHeight : 0);
  }
  ReleaseReportUserPreferences(prefs);
}

TEST(OutlineButtonStripTest, StripsNumberTheirButtonsByGroup) {
  TXOutlineButtonStrip rows(nullptr, 0);
  rows.SetButtons(2, 1, 3);
  EXPECT_EQ(rows.GetExtent(), 74);
  // The button's number is 3000 plus 500 for the column axis, 100 for the second visible group and
  // the level. The hidden button takes the next level of the first group, 3002; past the last
  // button the id is 0.
  const int ids[] = {3000, 3001, 3002, 3100, 3101, 3102, 0};
  const bool shown[] = {true, true, false, true, true, true, false};
  const int columns[] = {0, 1, 2, 10, 1, 2};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(rows.GetButtonId(i), ids[i]) << i;
    EXPECT_EQ(rows.IsButtonShown(i), shown[i]) << i;
    if (i < 6 && shown[i]) {
      EXPECT_EQ(rows.GetButtonColumn(i), columns[i]) << i;
    }
  }
  TXOutlineButtonStrip columnsStrip(nullptr, 1);
  columnsStrip.SetButtons(1, 0, 0);
  EXPECT_EQ(columnsStrip.GetButtonId(0), 3500);
  columnsStrip.SetButtons(0, 0, 0);
  EXPECT_EQ(columnsStrip.GetExtent(), 0);

  struct Case {
    UINT id;
    bool handled;
    int level, axis, group;
  } cases[] = {{3000, true, 0, 0, 0}, {3109, true, 9, 0, 1}, {3505, true, 5, 1, 0},
               {3600, true, 0, 1, 1}, {3010, false, 0, 0, 0}, {3110, false, 0, 0, 0}};
  // Takes the number apart again: 3109 is level 9 of group 1 on axis 0, and 3505 is level 5 of
  // group 0 on axis 1. A level has one digit, so 3010 and 3110 belong to no button and are
  // refused.
  for (const Case& c : cases) {
    int level = -1, axis = -1, group = -1;
    EXPECT_EQ(TXOutlineButtonStrip::DecodeCommand(c.id, &level, &axis, &group), c.handled) << c.id;
    if (c.handled) {
      EXPECT_EQ((std::vector<int>{level, axis, group}), (std::vector<int>{c.level, c.axis, c.group}));
    }
  }
}

}  // namespace
