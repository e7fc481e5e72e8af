// The shown dialogs, boxes and menus, driven headless: each shown window
// gets a raster surface from the show hook, input arrives as window
// messages (the input driver), and what the user sees is checked by pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "widgetkit/color_chooser.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/dialog_window.h"
#include "widgetkit/show/shown_front_end.h"
#include "widgetkit/show/menu_window.h"
#include "widgetkit/show/popup_list.h"
#include "widgetkit/show/shown_windows.h"
#include "widgetkit/tab_window.h"
#include "widgetkit/tree_items.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/input_driver.h"
#include "win32/win32.h"

namespace {

// Runs dialogs, message boxes, menus, a property sheet, choosers, a progress window and a tab
// strip against raster surfaces. For most tests ShowTest's show hook gives each new window a
// surface and calls the test's onShow, which queues input; the modal call then works through that
// input and returns, and the test checks the answer, the recorded notices and the pixels. Steps
// that depend on what earlier input did are queued with TXInputDriver::Then, so they run in their
// turn. The small dialog classes copy their controls' state in OnDestroy, since the checks come
// after DoModal.
constexpr int kTemplate = 31001;
constexpr int kName = 1000, kBold = 1001, kSmall = 1002, kLarge = 1003, kSizes = 1004, kStyles = 1005,
              kNotes = 1006;

void RegisterTemplate() {
  TXDialogTemplate t{kTemplate, "Font", {}};
  // The order of the controls matters to the key tests: the name field is the first to take the
  // focus, Tab goes on to Bold, and Shift+Tab from the name field wraps round to Cancel, the last.
  // The ids 1 and 2 are also what DoModal answers for OK and Cancel.
  t.controls = {{1100, TXControlKind::Static, "&Name:"},      {kName, TXControlKind::Edit, ""},
                {kBold, TXControlKind::Check, "&Bold"},      {1101, TXControlKind::Group, "Size"},
                {kSmall, TXControlKind::Radio, "&Small", TXControlTemplate::kGroupStart},
                {kLarge, TXControlKind::Radio, "&Large"},    {kSizes, TXControlKind::List, ""},
                {kStyles, TXControlKind::Combo, ""},         {kNotes, TXControlKind::Edit, "", TXControlTemplate::kMultiLine},
                {1, TXControlKind::Button, "OK"},            {2, TXControlKind::Button, "Cancel"}};
  TXDialogTemplates::Register(t);
}

struct Notice {
  UINT id, code;
  LPARAM item;
  // Lets whole sequences of notices be compared in one check, order included.
  bool operator==(const Notice&) const = default;
};

// The dialog most tests run. It records each notice in the order it arrives and copies the
// controls' final state into plain members, which the tests read once DoModal has returned.
class FontDialog : public TXDialog {
 public:
  FontDialog() : TXDialog(nullptr, kTemplate) {}
  BOOL OnInitDialog() override {
    TXControl* sizes = GetControl(kSizes);
    for (const char* s : {"8", "10", "12", "14"}) sizes->AddString(s);
    TXControl* styles = GetControl(kStyles);
    for (const char* s : {"Plain", "Italic", "Oblique"}) styles->AddString(s);
    (void)styles->SetCurSel(0);
    // Small starts chosen, so a click on Large has to move the choice within the radio group.
    GetControl(kSmall)->SetCheck(1);
    return TRUE;
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    notices.push_back({id, code, item});
    return FALSE;
  }
  // Runs however the dialog ends: a test that leaves with Escape still finds the fields' texts
  // here.
  void OnDestroy() override {
    name = GetControl(kName)->GetText();
    notes = GetControl(kNotes)->GetText();
    bold = GetControl(kBold)->GetCheck();
    large = GetControl(kLarge)->GetCheck();
    size = GetControl(kSizes)->GetCurSel();
    style = GetControl(kStyles)->GetCurSel();
  }
  std::vector<Notice> notices;
  TXString name, notes;
  // Starting values that no check expects, so a dialog whose OnDestroy never ran fails the test:
  // bold would stay -1 where 1 is wanted, size -2 where 2 is.
  int bold = -1, large = -1, size = -2, style = -2;
};

// Sets up a headless window system for each test and owns the surfaces its windows draw on. A test
// that wants windows calls UseDisplay and sets onShow before it opens anything; onShow is called
// once for each window shown, so a drop-down list opened from a dialog calls it a second time.
class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Global state is cleared before the template, the idle switch, the log sink and the hook are
    // put in, so a test does not depend on which one ran before it.
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXShownWindows::ResetForTests();
    TXGdiResetForTests();
    RegisterTemplate();
    // Nobody sits at the keyboard, so a loop whose input has run out must end by itself. The
    // Yes/No box that Escape cannot close depends on this: it ends with its default answer instead
    // of hanging the test.
    TXShownWindows::SetStopWhenIdle(true);
    // An empty sink keeps the agent's messages out of the test output; the entries themselves can
    // still be read through GetLog.
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // The hook captures the fixture, so it must not be called once the fixture is gone.
    TXShownWindows::SetShowHook([this](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      auto& s = surfaces[w];
      // The surface is as large as the window, so window pixels and surface pixels have the same
      // coordinates. If a handle comes up again, the assignment frees its earlier surface.
      s = std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top);
      TXSetWindowSurface(w, s.get());
      ++shown;
      // Comes last because the callback may use the surface at once: the tree test takes a
      // snapshot directly in its onShow.
      if (onShow) onShow(w);
    });
  }
  void TearDown() override {
    // The windows were given raw pointers to surfaces that the map owns, so they are detached
    // here, before the map is destroyed with the fixture.
    for (auto& [w, s] : surfaces) TXSetWindowSurface(w, nullptr);
    TXShownWindows::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXWin32::ResetForTests();
  }
  // Until this is called there is no front end, and dialogs and menus are answered without a
  // window. The agent is given the address of a fixture member, which therefore has to live as
  // long as the test runs.
  void UseDisplay() { TXUserAgent::Get().SetFrontEnd(&frontEnd); }

  // The centre of a shown dialog's control, in its window's pixels.
  static POINT CentreOf(HWND w, int id) {
    RECT r{};
    EXPECT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(id, &r)) << id;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void ClickAt(HWND w, POINT p) {
    // Both events are only queued. Their effect can be seen from a later Then step or after the
    // modal call returns, not on the line after ClickAt.
    TXInputDriver::Press(w, p);
    TXInputDriver::Release(w, p);
  }
  // Paints the window now and keeps a copy of what it shows.
  void Snapshot(HWND w, TXRasterSurface* into) {
    // Carries out any paint still pending; without it the copy could show the window as it was
    // before the last input.
    UpdateWindow(w);
    // The window must be one the hook has seen: for an unknown handle the map would add an empty
    // entry, and this line would dereference null.
    const TXPixelView v = surfaces[w]->Pixels();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) SetPixelOf(into, x, y, v.Row(y)[x]);
  }
  static void SetPixelOf(TXRasterSurface* s, int x, int y, uint32_t px) {
    TXPixelView v = s->Pixels();
    // Pixels beyond the target's right or bottom edge are dropped, so a smaller target keeps the
    // top left part. Negative coordinates are not checked for; Snapshot counts from 0.
    if (x < v.width && y < v.height) v.Row(y)[x] = px;
  }

  TXShownFrontEnd frontEnd;
  std::map<HWND, std::unique_ptr<TXRasterSurface>> surfaces;
  std::function<void(HWND)> onShow;
  int shown = 0;
};

COLORREF PixelIn(TXRasterSurface& s, POINT p) { return s.GetPixel(p.x, p.y); }

// Counts the pixels of a colour inside a rectangle.
int CountColour(TXRasterSurface& s, const RECT& r, COLORREF c) {
  int n = 0;
  // Right and bottom are exclusive, as usual for a RECT: {0, 0, 40, 30} covers 1200 pixels. Each
  // comparison adds 1 or 0 to the count.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.GetPixel(x, y) == c;
  return n;
}

// A picture button shows the bitmap its library registered for its id,
// centred on the button face (a pressed one a pixel down and right); an id
// nobody registered leaves the face bare.
TEST(ClassicStyleTest, APictureButtonShowsItsRegisteredBitmap) {
  // The picture is one solid red block of 10 by 6, so a button that shows it whole has exactly 60
  // red pixels.
  TXBitmapResources::Register(65001, 10, 6, [](CGUIView& v) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 10, 6};
    FillRect(v.GetDC(), &all, red);
    DeleteObject(red);
  });
  // The corners follow from centring 10 by 6 on a 40 by 30 button: (40 - 10) / 2 = 15 and (30 - 6)
  // / 2 = 12. Pressed, both grow by one to 16 and 13. Id 65002 is never registered, so no red is
  // expected and its corner is not used.
  const struct {
    int id;
    int check;
    int reds;
    POINT corner;  // the picture's top left
  } cases[] = {{65001, 0, 60, {15, 12}}, {65001, 1, 60, {16, 13}}, {65002, 0, 0, {}}};
  for (const auto& c : cases) {
    // A new surface for each case, so red left by one picture cannot be counted in the next.
    TXRasterSurface surface(40, 30);
    HDC dc = TXCreateSurfaceDC(&surface);
    TXControl button(1, TXControlKind::Picture);
    button.SetPictureId(c.id);
    (void)button.SetCheck(c.check);
    TXClassicStyle::PaintControl(dc, button, RECT{0, 0, 40, 30}, TXControlLook{});
    DeleteDC(dc);
    EXPECT_EQ(CountColour(surface, RECT{0, 0, 40, 30}, RGB(255, 0, 0)), c.reds) << c.id << " " << c.check;
    if (c.reds) {
      EXPECT_EQ(surface.GetPixel(c.corner.x, c.corner.y), RGB(255, 0, 0)) << c.check;
      // The pixel diagonally outside the corner must not be red; together with the red corner and
      // the count of 60 this pins the picture to its place.
      EXPECT_NE(surface.GetPixel(c.corner.x - 1, c.corner.y - 1), RGB(255, 0, 0)) << c.check;
    }
  }
}

// UseDisplay is not called here, so the answers come from the agent's defaults: 2 (Cancel) for the
// dialog and 0 (nothing chosen) for the menu. The last log entry must name the default as its
// source.
TEST_F(ShowTest, WithoutADisplayNothingIsShown) {
  FontDialog d;
  EXPECT_EQ(d.DoModal(), 2);
  TXPopupMenu menu(7);
  menu.AppendItem(10, "&Open");
  EXPECT_EQ(menu.Track(nullptr, POINT{0, 0}), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(TXUserAgent::Get().GetLog().back().source, TXAnswerSource::Default);
}

// Mouse and keys on the shown dialog fire what the scripted driver fires for
// the same acts, in the same order, and leave the same state.
TEST_F(ShowTest, ShownInputWorksTheDialogAsTheDriverDoes) {
  FontDialog scripted;
  // A click takes the focus first, as a real click does.
  TXUserAgent::Get().ScriptDialog(kTemplate, [](TXDialogDriver& d) {
    d.Focus(kName);
    // Two typed letters change the field twice, so the script sets the text once for each letter;
    // a single SetText of \"Ar\" would give a different list of notices.
    d.SetText(kName, "A");
    d.SetText(kName, "Ar");
    d.Focus(kBold);
    d.Click(kBold);
    d.Focus(kLarge);
    d.Click(kLarge);
    d.Focus(kSizes);
    d.Select(kSizes, 2);
    d.Focus(kStyles);
    d.Select(kStyles, 1);
    d.PressOK();
  });
  ASSERT_EQ(scripted.DoModal(), 1);

  // The display is turned on only after the scripted run, so the first dialog is worked by the
  // driver and the second by real input.
  UseDisplay();
  FontDialog real;
  onShow = [](HWND w) {
    if (!TXDialogWindow::FromWindow(w)) {  // the combo's drop-down list
      // The list opens on the combo's current row 0, Plain. One Down lights row 1, Italic, which
      // is the row the script selects, and Enter takes it.
      TXInputDriver::Key(w, VK_DOWN);
      TXInputDriver::Key(w, VK_RETURN);
      // Sent to the owner behind the list's own Enter, so the dialog gets it after the list has
      // closed.
      TXInputDriver::Key(GetWindow(w, GW_OWNER), VK_RETURN);  // then the default button: OK
      return;
    }
    TXInputDriver::Type(w, "Ar");  // the first field has the focus
    ClickAt(w, CentreOf(w, kBold));
    ClickAt(w, CentreOf(w, kLarge));
    TXInputDriver::Then([w] {
      // The third row of the list, found where the window paints it.
      RECT l{};
      TXDialogWindow::FromWindow(w)->GetControlRect(kSizes, &l);
      HDC dc = GetDC(nullptr);
      int h = 0;
      {
        // The row height depends on the font in the DC, so the dialog font must be selected while
        // measuring. The inner block ends the font scope before the DC is released, so the scope
        // never touches a DC already given back.
        TXDialogFontScope font(dc);
        h = TXClassicStyle::RowHeight(dc);
      }
      ReleaseDC(nullptr, dc);
      // Skips the 2 pixel edge and two whole rows, then goes half a row down. With a row height of
      // 16 that is top + 42, inside the third row, which covers top + 34 up to top + 50.
      ClickAt(w, POINT{l.left + 10, l.top + 2 + 2 * h + h / 2});
      // Opens the drop-down list, a window of its own, so the hook calls this same onShow again
      // and takes the branch at its top.
      ClickAt(w, CentreOf(w, kStyles));
    });
  };
  ASSERT_EQ(real.DoModal(), 1);
  EXPECT_EQ(shown, 2);  // the dialog and the drop-down list
  // The core of the test: the same notices, with the same ids, codes and items, in the same order
  // from both runs.
  EXPECT_EQ(real.notices, scripted.notices);
  EXPECT_EQ(real.name, "Ar");
  EXPECT_EQ(real.bold, 1);
  EXPECT_EQ(real.large, 1);
  EXPECT_EQ(real.size, 2);
  EXPECT_EQ(real.style, 1);
  // Shows that the second run was answered by the window and not by the script.
  EXPECT_EQ(TXUserAgent::Get().GetLog().back().source, TXAnswerSource::FrontEnd);
}

TEST_F(ShowTest, KeysMoveTheFocusAndEndTheDialog) {
  UseDisplay();
  struct Case {
    const char* name;
    std::function<void(HWND)> keys;
    int result;
  };
  const std::vector<Case> cases = {
      {"Escape cancels", [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, 2},
      {"Enter in a field presses OK", [](HWND w) { TXInputDriver::Key(w, VK_RETURN); }, 1},
      {"Shift+Tab from the first control reaches Cancel, Enter presses it",
       [](HWND w) {
         TXInputDriver::Key(w, VK_TAB, MK_SHIFT);
         TXInputDriver::Key(w, VK_RETURN);
       },
       2},
      {"the window manager's close is Cancel", [](HWND w) { PostMessage(w, WM_CLOSE, 0, 0); }, 2},
      {"Alt+letter presses the box with that mnemonic, Enter OK",
       [](HWND w) {
         // Posted as the system key message that Alt with a letter produces; a plain B would be
         // typed into the name field, which has the focus.
         PostMessage(w, WM_SYSKEYDOWN, 'B', 0);
         TXInputDriver::Key(w, VK_RETURN);
       },
       1},
  };
  for (const Case& c : cases) {
    FontDialog d;
    // Each case gets a new dialog, so the focus starts in the name field again and no ticks are
    // carried over.
    onShow = c.keys;
    EXPECT_EQ(d.DoModal(), c.result) << c.name;
  }
  // Tab from the name field goes to the check box: focus out, then in.
  FontDialog d;
  onShow = [](HWND w) {
    TXInputDriver::Key(w, VK_TAB);
    TXInputDriver::Key(w, VK_SPACE);
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  d.DoModal();
  // The first notice comes from the opening itself, which puts the focus in the name field. Tab
  // then gives the out and in pair, Space the tick, and Escape is reported as a press of button 2.
  // No focus-out for the check box is expected when the dialog closes.
  const std::vector<Notice> expected = {{kName, TXNotify::kFocusIn, 0}, {kName, TXNotify::kFocusOut, 0},
                                        {kBold, TXNotify::kFocusIn, 0}, {kBold, TXNotify::kCheck, 0},
                                        {2, TXNotify::kButton, 0}};
  EXPECT_EQ(d.notices, expected);
}

TEST_F(ShowTest, EditFieldsTakeKeysAndTheClipboard) {
  UseDisplay();
  FontDialog d;
  onShow = [](HWND w) {
    TXInputDriver::Type(w, "Helo");
    // Moves the caret between the l and the o, so the next letter goes into the middle of the word
    // and not at its end.
    TXInputDriver::Key(w, VK_LEFT);
    TXInputDriver::Type(w, "l");       // "Hello"
    TXInputDriver::Key(w, VK_END);
    // Two steps left from the end with Shift held select the last two letters, \"lo\". Copying
    // leaves them selected, so the one Backspace below removes both.
    TXInputDriver::Key(w, VK_LEFT, MK_SHIFT);
    TXInputDriver::Key(w, VK_LEFT, MK_SHIFT);
    TXInputDriver::Key(w, 'C', MK_CONTROL);  // copies "lo"
    TXInputDriver::Key(w, VK_BACK);          // "Hel"
    ClickAt(w, CentreOf(w, kNotes));
    TXInputDriver::Type(w, "a");
    TXInputDriver::Key(w, VK_RETURN);        // a new line in a multi-line field
    // Pastes the \"lo\" copied from the other field, which gives the two lines \"a\" and \"lo\".
    TXInputDriver::Key(w, 'V', MK_CONTROL);
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  d.DoModal();
  EXPECT_EQ(d.name, "Hel");
  EXPECT_EQ(d.notes, "a\nlo");
}

TEST_F(ShowTest, TheDialogIsPaintedInTheSystemColours) {
  // An unusual face colour, set before the dialog is painted: a painter with a fixed grey would
  // fail the check of the face below.
  TXWin32System::SetSysColor(COLOR_BTNFACE, RGB(200, 180, 160));
  UseDisplay();
  FontDialog d;
  std::unique_ptr<TXRasterSurface> beforeShot, afterShot;
  RECT box{}, field{}, list{};
  onShow = [&](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // The copies are owned by the test and not by the window, because they are examined after the
    // dialog has closed.
    beforeShot = std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top);
    afterShot = std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top);
    TXDialogWindow* shownDialog = TXDialogWindow::FromWindow(w);
    shownDialog->GetControlRect(kBold, &box);
    shownDialog->GetControlRect(kName, &field);
    shownDialog->GetControlRect(kSizes, &list);
    // The queue keeps the order: first copy, click, second copy, Escape. The step captures `w` by
    // value because onShow has returned by the time it runs; the test's own locals may be held by
    // reference, since DoModal is still running then.
    TXInputDriver::Then([&, w] { Snapshot(w, beforeShot.get()); });
    ClickAt(w, CentreOf(w, kBold));
    TXInputDriver::Then([&, w] { Snapshot(w, afterShot.get()); });
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  d.DoModal();
  ASSERT_TRUE(beforeShot && afterShot);
  TXRasterSurface& before = *beforeShot;
  TXRasterSurface& after = *afterShot;
  const std::string png = (std::filesystem::temp_directory_path() / "tx_shown_dialog.png").string();
  // Writes the second picture as a PNG to see that the encoder yields a file of some size, then
  // removes it.
  ASSERT_TRUE(after.WritePng(png));
  EXPECT_GT(std::filesystem::file_size(png), 100u);
  std::filesystem::remove(png);
  // The face in the colour set above, the caption in the active caption's.
  EXPECT_EQ(PixelIn(before, POINT{field.right + 2, field.bottom + 1}), RGB(200, 180, 160));
  EXPECT_EQ(PixelIn(before, POINT{40, 8}), GetSysColor(COLOR_ACTIVECAPTION));
  // Fields and lists are window-coloured inside their sunken edges.
  EXPECT_EQ(PixelIn(before, POINT{field.right - 5, (field.top + field.bottom) / 2}), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelIn(before, POINT{list.right - 5, list.bottom - 5}), GetSysColor(COLOR_WINDOW));
  // The click ticked the box: the tick appears in it, and only there.
  RECT tick = TXClassicStyle::CheckBox(box);
  // The box's edge has dark lines of its own. Taking 2 pixels off each side leaves only the
  // inside, where text-coloured pixels can come from nothing but the tick: none before the click,
  // more than 10 after it.
  tick = RECT{tick.left + 2, tick.top + 2, tick.right - 2, tick.bottom - 2};  // inside its edge
  EXPECT_EQ(CountColour(before, tick, GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(CountColour(after, tick, GetSysColor(COLOR_WINDOWTEXT)), 10);
}

TEST_F(ShowTest, MessageBoxesAreShownAndAnswered) {
  UseDisplay();
  struct Case {
    const char* name;
    UINT style;
    std::function<void(HWND)> keys;
    int answer;
  };
  // Each case is one box: its buttons and default come from the style, and the keys start at the
  // default button. With MB_DEFBUTTON2 Enter therefore gives No, and in a Yes/No/Cancel box one
  // Tab moves from Yes to No.
  const std::vector<Case> cases = {
      {"Enter takes the default button", MB_YESNO | MB_DEFBUTTON2, [](HWND w) { TXInputDriver::Key(w, VK_RETURN); },
       IDNO},
      {"Tab then Enter presses the next button", MB_YESNOCANCEL,
       [](HWND w) {
         TXInputDriver::Key(w, VK_TAB);
         TXInputDriver::Key(w, VK_RETURN);
       },
       IDNO},
      {"Escape cancels", MB_OKCANCEL, [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, IDCANCEL},
      {"Escape closes a box of one button", MB_OK, [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, IDOK},
      {"a Yes/No box cannot be closed: nothing answers, the default holds", MB_YESNO,
       [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, IDYES},
      {"a mnemonic letter presses its button", MB_ABORTRETRYIGNORE, [](HWND w) { TXInputDriver::Type(w, "i"); },
       IDIGNORE},
      {"a click on a button", MB_YESNO,
       [](HWND w) {
         RECT r{};
         // A failed ASSERT inside the lambda returns from the lambda alone. No click is queued
         // then, and the box ends when its input runs out, with an answer that fails the case.
         ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(IDNO, &r));
         ClickAt(w, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
       },
       IDNO},
  };
  for (const Case& c : cases) {
    onShow = c.keys;
    EXPECT_EQ(TXMessageBox("The document has changed. Save it?", "Report", c.style), c.answer) << c.name;
  }
  // A two-button box shows its labels and answers 1, 2, or 0 when closed.
  onShow = [](HWND w) { TXInputDriver::Key(w, VK_TAB), TXInputDriver::Key(w, VK_RETURN); };
  // The last argument makes button 1 the default, so Tab moves to the second button, and Enter
  // answers 2.
  EXPECT_EQ(TXTwoButtonBox("Replace the block?", "&Replace", "&Keep", 1), 2);
  onShow = [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); };
  EXPECT_EQ(TXTwoButtonBox("Replace the block?", "&Replace", "&Keep", 1), 0);
  // The box is a window of its own, gone when answered.
  EXPECT_EQ(TXWindowCount(), 0);
}

TEST_F(ShowTest, APopupMenuIsChosenByKeysAndPointer) {
  UseDisplay();
  TXPopupMenu menu(8503);
  // The part after the tab character is the shortcut shown beside the item; TXMenuAccelerators
  // reads it at the end of this test.
  menu.AppendItem(38932, "&Refresh\tCtrl+R");
  menu.AppendSeparator();
  menu.AppendItem(38933, "&Print", TXPopupMenu::kDisabled);
  menu.AppendItem(38934, "&Close", TXPopupMenu::kChecked);
  struct Case {
    const char* name;
    std::function<void(HWND)> input;
    int chosen;
  };
  // The rows are 0 Refresh, 1 separator, 2 Print (disabled) and 3 Close, and nothing is lit at
  // first. The first Down therefore lights row 0, the second goes past 1 and 2 to row 3; Up from
  // nothing goes straight to row 3.
  const std::vector<Case> cases = {
      {"Down twice passes the separator and the disabled item",
       [](HWND w) {
         TXInputDriver::Key(w, VK_DOWN);
         TXInputDriver::Key(w, VK_DOWN);
         TXInputDriver::Key(w, VK_RETURN);
       },
       38934},
      {"Up from nothing wraps to the last", [](HWND w) {
         TXInputDriver::Key(w, VK_UP);
         TXInputDriver::Key(w, VK_RETURN);
       }, 38934},
      {"a mnemonic chooses", [](HWND w) { TXInputDriver::Type(w, "r"); }, 38932},
      {"a disabled item's mnemonic does nothing", [](HWND w) {
         TXInputDriver::Type(w, "p");
         TXInputDriver::Key(w, VK_ESCAPE);
       }, 0},
      {"Escape dismisses", [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, 0},
      {"a release on an item chooses it",
       [](HWND w) {
         RECT r{};
         // Active is the popup now being shown, so its rows are already laid out and can be asked
         // for.
         ASSERT_TRUE(TXPopupList::Active()->GetRowRect(0, &r));
         TXInputDriver::Move(w, POINT{r.left + 5, r.top + 3});
         TXInputDriver::Release(w, POINT{r.left + 5, r.top + 3});
       },
       38932},
      {"a press outside dismisses", [](HWND w) { TXInputDriver::Press(w, POINT{-5, -5}); }, 0},
  };
  for (const Case& c : cases) {
    onShow = c.input;
    EXPECT_EQ(menu.Track(nullptr, POINT{100, 100}), c.chosen) << c.name;
  }
  const std::vector<ACCEL> accels = TXMenuAccelerators(menu);
  // Of the four entries only Refresh has a shortcut in its text, so the table has one line: R with
  // Ctrl, which sends the item's own id.
  ASSERT_EQ(accels.size(), 1u);
  EXPECT_EQ(accels[0].key, 'R');
  EXPECT_EQ(accels[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(accels[0].cmd, 38932);
}

class PageOne : public TXPropertyPage {
 public:
  PageOne() : TXPropertyPage(31002, "General") {}
};

// Marks itself modified when its box is ticked, which is what turns the Apply button on, and
// records the command of each OnApply, so the test can tell Apply from OK.
class PageTwo : public TXPropertyPage {
 public:
  PageTwo() : TXPropertyPage(31003, "Layout") {}
  BOOL OnNotify(UINT id, UINT code, LPARAM) override {
    if (id == 1200 && code == TXNotify::kCheck) SetModified();
    return FALSE;
  }
  void OnApply(UINT command) override { applied.push_back(command); }
  std::vector<UINT> applied;
};

TEST_F(ShowTest, ASheetTurnsPagesByItsTabsAndAppliesByItsButtons) {
  TXDialogTemplates::Register({31002, "General", {{1100, TXControlKind::Edit, ""}}});
  TXDialogTemplates::Register({31003, "Layout", {{1200, TXControlKind::Check, "&Wrap"}}});
  UseDisplay();
  TXPropertySheet sheet("Format");
  sheet.ShowButtons(true, true, true);
  PageOne one;
  PageTwo two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // Both start false, so the test also fails if the queued steps that set them never run.
  bool applyWasOff = false, applyOn = false;
  onShow = [&](HWND w) {
    RECT tab{};
    ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetPageTabRect(1, &tab));
    ClickAt(w, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    // The second page's box can be found only once its tab has been clicked, so looking it up
    // waits for that click. The inner step waits in the same way for the tick before it reads the
    // Apply state.
    TXInputDriver::Then([&, w] {
      applyWasOff = !sheet.IsApplyEnabled();
      ClickAt(w, CentreOf(w, 1200));
      TXInputDriver::Then([&, w] {
        applyOn = sheet.IsApplyEnabled();
        ClickAt(w, CentreOf(w, TXPropertySheet::kApplyId));
        // From the second of two pages Ctrl+Tab wraps to the first. Enter then presses OK while
        // the other page is in front.
        TXInputDriver::Key(w, VK_TAB, MK_CONTROL);  // back to the first page
        TXInputDriver::Key(w, VK_RETURN);
      });
    });
  };
  EXPECT_EQ(sheet.DoModal(), 1);
  EXPECT_TRUE(applyWasOff);
  EXPECT_TRUE(applyOn);
  // The page is applied twice: by the Apply button with kApplyId and by OK with 1, the latter
  // although it is no longer the page in front.
  EXPECT_EQ(two.applied, (std::vector<UINT>{TXPropertySheet::kApplyId, 1}));
}

// Global because a window procedure has no other way here to reach the test; the test clears it
// before it uses the bar.
std::vector<UINT> g_commands;
LRESULT CommandHostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // A menu's WM_COMMAND has the item's id in the low word and 0 in the high word, so the whole
  // value is the id.
  if (m == WM_COMMAND) g_commands.push_back(static_cast<UINT>(w));
  return DefWindowProc(h, m, w, l);
}

TEST_F(ShowTest, AMenuBarIsWorkedByKeysAndTheMouse) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandHostProc;
  wc.lpszClassName = "CommandHost";
  RegisterClass(&wc);
  HWND host = CreateWindowEx(0, "CommandHost", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  TXPopupMenu file(1), edit(2);
  file.AppendItem(57600, "&New\tCtrl+N");
  file.AppendItem(57601, "&Open...\tCtrl+O");
  edit.AppendItem(57634, "&Copy\tCtrl+C");
  edit.AppendItem(57637, "&Paste\tCtrl+V");
  TXMenuBar bar(host, RECT{0, 0, 400, 20});
  bar.AddMenu("&File", &file);
  bar.AddMenu("&Edit", &edit);
  g_commands.clear();
  // Alt lights the first title, Right the next, Down opens it; in its popup
  // Left goes over to the File popup, opened with its first entry lit,
  // where Down and Enter choose Open.
  std::vector<std::function<void(HWND)>> popups = {
      [](HWND w) { TXInputDriver::Key(w, VK_LEFT); },
      [](HWND w) {
        TXInputDriver::Key(w, VK_DOWN);
        TXInputDriver::Key(w, VK_RETURN);
      },
      [](HWND w) { TXInputDriver::Type(w, "p"); },        // Alt+E's popup: Paste by its letter
      [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); },  // the clicked title's popup
      [](HWND w) { TXInputDriver::Key(w, VK_RETURN); },  // F10 and Enter: the first entry, New
  };
  // Counts the popups opened so far, each of which takes the next script in the list. The check at
  // the end that all five were used would catch a popup that never opened.
  size_t next = 0;
  onShow = [&](HWND w) {
    if (next < popups.size()) popups[next++](w);
  };
  EXPECT_TRUE(bar.OnKey(VK_MENU, false));
  EXPECT_EQ(bar.GetHot(), 0);
  EXPECT_TRUE(bar.OnKey(VK_RIGHT, false));
  EXPECT_EQ(bar.GetHot(), 1);
  // This one call runs two popups and returns when both are closed: Left leaves the Edit popup for
  // File, and there Down and Enter send 57601. After a choice the bar is unlit, hence -1.
  EXPECT_TRUE(bar.OnKey(VK_DOWN, false));
  EXPECT_EQ(bar.GetHot(), -1);
  // The second argument says that Alt is held: it opens a title by its letter even when the bar is
  // not lit.
  EXPECT_TRUE(bar.OnKey('E', true));
  RECT title{};
  ASSERT_TRUE(bar.GetTitleRect(0, &title));
  EXPECT_TRUE(bar.OnPress(POINT{title.left + 3, title.top + 3}));
  EXPECT_EQ(bar.GetHot(), 0) << "Escape from a popup goes back to its lit title";
  EXPECT_TRUE(bar.OnKey(VK_ESCAPE, false));
  EXPECT_EQ(bar.GetHot(), -1);
  EXPECT_FALSE(bar.OnKey('F', false)) << "an unlit bar takes no letters";
  EXPECT_FALSE(bar.OnKey('X', true)) << "no title has that mnemonic";
  // VK_F1 + 9 is VK_F10, which lights the first title as Alt does. Enter then opens File, and its
  // popup's Enter takes New.
  EXPECT_TRUE(bar.OnKey(VK_F1 + 9, false));
  EXPECT_TRUE(bar.OnKey(VK_RETURN, false));
  EXPECT_FALSE(bar.OnPress(POINT{390, 5}));  // beyond the titles
  // Five popups give three commands: Open, Paste and New. The one left with Left and the one
  // closed with Escape send nothing.
  EXPECT_EQ(g_commands, (std::vector<UINT>{57601, 57637, 57600}));
  EXPECT_EQ(next, popups.size());
  DestroyWindow(host);
}

// Adds a small folder tree on disk for the chooser to list, and turns the display on for each
// test.
class FileChooserTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("tx_chooser_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sub");
    for (const auto& f : {dir / "a.rep", dir / "b.txt", dir / "sub" / "c.rep"}) std::ofstream(f) << "x";
    UseDisplay();
  }
  void TearDown() override {
    // Removes the tree with everything in it, then leaves the windows and globals to the base
    // class.
    std::filesystem::remove_all(dir);
    ShowTest::TearDown();
  }
  // The middle of a row of the chooser's file list.
  static POINT Row(HWND w, int row) {
    RECT list{};
    EXPECT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(1102, &list));
    HDC dc = GetDC(nullptr);
    int h = 0;
    {
      TXDialogFontScope font(dc);
      h = TXClassicStyle::RowHeight(dc);
    }
    ReleaseDC(nullptr, dc);
    // The same sum as for any list: the 2 pixel edge, `row` whole rows and half a row more. It
    // counts rows as shown, so after scrolling or a change of folder the same number means another
    // entry.
    return POINT{list.left + 20, list.top + 2 + row * h + h / 2};
  }
  std::filesystem::path dir;
};

TEST_F(FileChooserTest, AFileIsChosenFromTheFoldersShown) {
  struct Case {
    const char* name;
    bool open;
    std::function<void(HWND)> input;
    int answer;
    std::filesystem::path path;
  };
  const std::vector<Case> cases = {
      // Rows: [..], [sub], a.rep (b.txt is not a report); in sub: [..], c.rep.
      {"a folder opened by a double click, a file clicked, Enter", true,
       [this](HWND w) {
         TXInputDriver::DoubleClick(w, Row(w, 1));
         // The list changes when the folder opens, so the next click waits for that: row 1 was
         // [sub] before and is c.rep now.
         TXInputDriver::Then([w] {
           ClickAt(w, Row(w, 1));
           TXInputDriver::Key(w, VK_RETURN);
         });
       },
       IDOK, dir / "sub" / "c.rep"},
      {"a file's double click chooses it", true, [](HWND w) { TXInputDriver::DoubleClick(w, Row(w, 2)); }, IDOK,
       dir / "a.rep"},
      {"a name that is not there keeps the chooser open", true,
       [](HWND w) {
         TXInputDriver::Type(w, "zz.rep");
         TXInputDriver::Key(w, VK_RETURN);
         // Reached only if Enter left the chooser open; the answer is then IDCANCEL and the path
         // stays empty.
         TXInputDriver::Key(w, VK_ESCAPE);
       },
       IDCANCEL, {}},
      {"saving adds the type's extension", false,
       [](HWND w) {
         TXInputDriver::Type(w, "new");
         TXInputDriver::Key(w, VK_RETURN);
       },
       IDOK, dir / "new.rep"},
      {"a typed folder name opens it", false,
       [](HWND w) {
         TXInputDriver::Type(w, "sub");
         TXInputDriver::Key(w, VK_RETURN);
         // \"sub\" names a folder, so Enter opens it instead of answering. The second name is
         // typed after that, and it gets both the new folder and the extension: sub/d.rep.
         TXInputDriver::Then([w] {
           TXInputDriver::Type(w, "d");
           TXInputDriver::Key(w, VK_RETURN);
         });
       },
       IDOK, dir / "sub" / "d.rep"},
  };
  for (const Case& c : cases) {
    // A new chooser for each case, set back to the top folder, so a folder opened in one case does
    // not affect the next.
    TXFileDialog chooser(c.open, c.open ? "Open" : "Save As");
    chooser.AddTypedEntry(72, "rep", "Reports", dir.string());
    chooser.SetFolder(dir.string());
    onShow = c.input;
    EXPECT_EQ(chooser.DoModal(), c.answer) << c.name;
    EXPECT_EQ(std::filesystem::path(chooser.GetPathName().str()), c.path) << c.name;
  }
}

// The font dialog with a long list of sizes.
class LongListDialog : public FontDialog {
 public:
  BOOL OnInitDialog() override {
    FontDialog::OnInitDialog();
    // Adds 16, 18 and so on up to 70, which is 28 rows on top of the base class's 4: 32 rows, the
    // last with index 31.
    for (int i = 16; i < 72; i += 2) GetControl(kSizes)->AddString(TXString(std::to_string(i)));
    return TRUE;
  }
};

TEST_F(ShowTest, ALongListScrollsByItsBarAndFollowsTheKeys) {
  UseDisplay();
  LongListDialog d;
  int h = 0;
  {
    HDC dc = GetDC(nullptr);
    {
      TXDialogFontScope font(dc);
      h = TXClassicStyle::RowHeight(dc);
    }
    ReleaseDC(nullptr, dc);
  }
  int shownRows = 0;
  onShow = [&](HWND w) {
    RECT list{};
    ASSERT_TRUE(TXDialogWindow::FromWindow(w)->GetControlRect(kSizes, &list));
    {
      HDC dc = GetDC(nullptr);
      TXDialogFontScope font(dc);
      shownRows = TXClassicStyle::VisibleRows(dc, list);
    }
    const POINT down{list.right - 6, list.bottom - 6};  // the bar's lower arrow
    // Each click on the arrow moves the list one row, so three of them put index 3 at the top.
    for (int i = 0; i < 3; ++i) ClickAt(w, down);
    ClickAt(w, POINT{list.left + 10, list.top + 2 + h / 2});  // the first row shown: the fourth
    TXInputDriver::Key(w, VK_END);                               // the last row, scrolled into view
    TXInputDriver::Then([&, w, list] {
      UpdateWindow(w);
      // The last row is lit at the bottom of the list.
      const int y = list.top + 2 + (shownRows - 1) * h + h / 2;
      // Read near the left edge of the bottom visible row: the highlight there shows that End both
      // chose the last row and scrolled just far enough to bring it into view.
      EXPECT_EQ(surfaces[w]->GetPixel(list.left + 4, y), GetSysColor(COLOR_HIGHLIGHT));
      TXInputDriver::Key(w, VK_ESCAPE);
    });
  };
  d.DoModal();
  // Also fails when onShow did not get as far as measuring the list, since the count would still
  // be 0.
  ASSERT_GT(shownRows, 2);
  const std::vector<Notice> picks = [&] {
    std::vector<Notice> out;
    for (const Notice& n : d.notices)
      if (n.id == kSizes && n.code == TXNotify::kListSelection) out.push_back(n);
    return out;
  }();
  // One notice for the click and one for End; the three scroll clicks must not count as
  // selections.
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].item, 3);
  EXPECT_EQ(picks[1].item, 4 + 28 - 1);
}

// Rows with tick boxes: a check list's, and a list view's whose rows carry states.
class TicksDialog : public TXDialog {
 public:
  TicksDialog() : TXDialog(nullptr, 31004) {}
  BOOL OnInitDialog() override {
    for (int id : {1300, 1301})
      for (const char* t : {"North", "South", "East"}) GetControl(id)->AddString(t);
    (void)GetControl(1301)->SetItemCheck(1, kTXIndeterminate);  // a mixed row
    return TRUE;
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    if (code == TXNotify::kCheckState) ticks.push_back({id, code, item});
    return FALSE;
  }
  void OnDestroy() override {
    for (int id : {1300, 1301})
      for (int i = 0; i < 3; ++i) states.push_back(GetControl(id)->GetItemCheck(i));
  }
  std::vector<Notice> ticks;
  std::vector<int> states;
};

TEST_F(ShowTest, TickBoxesOfRowsAreTickedByClicksAndSpace) {
  TXDialogTemplates::Register({31004, "Regions", {{1300, TXControlKind::CheckList, ""}, {1301, TXControlKind::ListView, ""}}});
  UseDisplay();
  TicksDialog d;
  onShow = [](HWND w) {
    HDC dc = GetDC(nullptr);
    int h = 0;
    {
      TXDialogFontScope font(dc);
      h = TXClassicStyle::RowHeight(dc);
    }
    ReleaseDC(nullptr, dc);
    RECT checks{}, view{};
    TXDialogWindow::FromWindow(w)->GetControlRect(1300, &checks);
    TXDialogWindow::FromWindow(w)->GetControlRect(1301, &view);
    // Aims at the tick box at the left of a row: 2 pixels of edge and 5 more across, and half a
    // row down. Rows count from 0.
    auto tickOf = [h](const RECT& list, int row) { return POINT{list.left + 2 + 5, list.top + 2 + row * h + h / 2}; };
    ClickAt(w, tickOf(checks, 2));                          // South's box: ticked
    ClickAt(w, POINT{checks.left + 60, checks.top + 2 + h / 2});  // North's text: chosen, not ticked
    // Space works on the chosen row, which the click on the text has just made row 0.
    TXInputDriver::Key(w, VK_SPACE);                       // ... Space ticks it
    ClickAt(w, tickOf(view, 1));                            // the mixed row: ticked
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  d.DoModal();
  // Rows 2 and 0 of the check list, then row 1 of the list view, in the order they were worked.
  // Setting the mixed state in OnInitDialog is not among the notices, and neither is the click on
  // the row's text.
  EXPECT_EQ(d.ticks, (std::vector<Notice>{{1300, TXNotify::kCheckState, 2},
                                           {1300, TXNotify::kCheckState, 0},
                                           {1301, TXNotify::kCheckState, 1}}));
  // Check list first: North and East ticked, South not. In the list view only the middle row is
  // ticked, its mixed state having gone to 1.
  EXPECT_EQ(d.states, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

// A tree, a spin field and a slider worked by the pointer.
class PartsDialog : public TXDialog {
 public:
  PartsDialog() : TXDialog(nullptr, 31005) {}
  BOOL OnInitDialog() override {
    TXTreeItems& tree = *GetControl(1400)->GetTree();
    const TXTreeItem body = tree.InsertItem("Body", 0, 0, kTXTreeRoot, kTXTreeLast);
    for (const char* t : {"Revenue", "Units"}) (void)tree.InsertItem(t, 0, 0, body, kTXTreeLast);
    TXControl* spin = GetControl(1401);
    spin->SetRange(0, 10);
    spin->SetStep(1);
    spin->SetValue(3);
    GetControl(1402)->SetRange(0, 100);
    return TRUE;
  }
  void OnDestroy() override {
    TXTreeItems& tree = *GetControl(1400)->GetTree();
    chosen = tree.GetItemText(tree.GetSelection());
    spin = GetControl(1401)->GetValue();
    slider = GetControl(1402)->GetValue();
  }
  TXString chosen;
  double spin = -1, slider = -1;
};

// A click on the tree's +/- box unfolds it (its children painted below),
// a click on a child's text chooses it (painted in the highlight); the
// spin buttons step the value; the slider's thumb follows a drag.
TEST_F(ShowTest, ATreeASpinFieldAndASliderAreWorkedByThePointer) {
  TXDialogTemplates::Register({31005,
                               "Parts",
                               {{1400, TXControlKind::Tree, ""}, {1401, TXControlKind::Spin, ""},
                                {1402, TXControlKind::Slider, ""}}});
  UseDisplay();
  PartsDialog d;
  // No pixel count can be -1, so a step that never ran fails its check.
  int childInk = -1, childLit = -1, foldedInk = -1;
  std::unique_ptr<TXRasterSurface> shot;
  onShow = [&](HWND w) {
    HDC dc = GetDC(nullptr);
    int h = 0;
    {
      TXDialogFontScope font(dc);
      h = TXClassicStyle::RowHeight(dc);
    }
    ReleaseDC(nullptr, dc);
    RECT tree{}, spin{}, slider{};
    TXDialogWindow::FromWindow(w)->GetControlRect(1400, &tree);
    TXDialogWindow::FromWindow(w)->GetControlRect(1401, &spin);
    TXDialogWindow::FromWindow(w)->GetControlRect(1402, &slider);
    // The rectangle of the i-th row shown, inside the tree's 2 pixel edge. With a row height of
    // 16, row 1 covers top + 18 up to top + 34.
    auto row = [&](int i) { return RECT{tree.left + 2, tree.top + 2 + i * h, tree.right - 2, tree.top + 2 + (i + 1) * h}; };
    RECT all{};
    GetWindowRect(w, &all);
    shot = std::make_unique<TXRasterSurface>(all.right - all.left, all.bottom - all.top);
    const RECT child = row(1);
    // Taken at once and not queued, so it shows the tree before any of the input below.
    Snapshot(w, shot.get());
    foldedInk = CountColour(*shot, child, GetSysColor(COLOR_WINDOWTEXT));
    const RECT box = TXClassicStyle::TreeExpander(row(0), 0);
    ClickAt(w, POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    // `w` and `child` are copied because onShow has returned when this step runs; the counts and
    // the shot belong to the test and are still there.
    TXInputDriver::Then([&, w, child] {
      Snapshot(w, shot.get());
      childInk = CountColour(*shot, child, GetSysColor(COLOR_WINDOWTEXT));
    });
    // The child is one level deep, so its text starts to the right of where a box at level 1 would
    // be; 20 pixels further on lies within the word.
    ClickAt(w, POINT{TXClassicStyle::TreeExpander(child, 1).right + 20, (child.top + child.bottom) / 2});
    TXInputDriver::Then([&, w, child] {
      Snapshot(w, shot.get());
      childLit = CountColour(*shot, child, GetSysColor(COLOR_HIGHLIGHT));
    });
    RECT up{}, down{};
    TXClassicStyle::SpinButtons(spin, &up, &down);
    const POINT upAt{(up.left + up.right) / 2, (up.top + up.bottom) / 2};
    // Two steps up and one down from 3: 4, 5, then 4 again, the value checked at the end.
    ClickAt(w, upAt);
    ClickAt(w, upAt);
    ClickAt(w, POINT{(down.left + down.right) / 2, (down.top + down.bottom) / 2});
    const RECT channel = TXClassicStyle::SliderChannel(slider);
    const int y = (slider.top + slider.bottom) / 2, width = channel.right - channel.left;
    // Pressed at a quarter of the channel and let go at three quarters. On a range of 0 to 100
    // that is about 75; the check allows 3 either way for whole pixels. The move carries
    // MK_LBUTTON, which tells a drag from a mere passing of the pointer.
    TXInputDriver::Press(w, POINT{channel.left + width / 4, y});
    TXInputDriver::Move(w, POINT{channel.left + width * 3 / 4, y}, MK_LBUTTON);
    TXInputDriver::Release(w, POINT{channel.left + width * 3 / 4, y});
    TXInputDriver::Key(w, VK_ESCAPE);
  };
  d.DoModal();
  EXPECT_EQ(foldedInk, 0) << "folded, the child's row is empty";
  EXPECT_GT(childInk, 20) << "unfolded, the child's text is painted";
  EXPECT_GT(childLit, 100) << "the chosen child is highlighted";
  EXPECT_EQ(d.chosen, TXString("Revenue"));
  EXPECT_EQ(d.spin, 4);
  EXPECT_NEAR(d.slider, 75, 3);
}

TEST_F(ShowTest, TheProgressWindowShowsOnlyWithADisplayAndTakesStop) {
  {
    // Its own block, so this window object is gone before the display is turned on.
    TXProgressWindow headless;
    headless.Create(nullptr, "Computing");
    EXPECT_EQ(headless.GetWindow(), nullptr);
    EXPECT_EQ(TXWindowCount(), 0);
  }
  UseDisplay();
  TXProgressWindow w;
  ASSERT_TRUE(w.Create(nullptr, "Computing"));
  ASSERT_NE(w.GetWindow(), nullptr);
  EXPECT_EQ(shown, 1);
  w.SetMessage("Reading the data");
  w.SetRange(0, 100);
  w.SetPos(50);
  EXPECT_EQ(w.Poll(), 0);  // paints, nothing pressed
  // The hook made this surface during Create; Poll has just painted on it.
  TXRasterSurface& s = *surfaces[w.GetWindow()];
  // The bar is lit to about its middle and no further.
  const int y = TXClassicStyle::CaptionHeight() + 3 + 8 + 20 + 9;
  int lit = 0;
  for (int x = 0; x < TXProgressWindow::kWidth; ++x) lit += s.GetPixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
  // The bar is kWidth - 24 wide, 12 pixels off each side, and position 50 of 100 lights half of
  // it. The two checks allow 30 pixels less and 4 more than that.
  EXPECT_GT(lit, (TXProgressWindow::kWidth - 24) / 2 - 30);
  EXPECT_LT(lit, (TXProgressWindow::kWidth - 24) / 2 + 4);
  const RECT stop = TXProgressWindow::StopButtonRect();
  ClickAt(w.GetWindow(), POINT{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});
  // This window has no modal loop. The click waits in the queue until Poll handles it, and Poll
  // then answers 1.
  EXPECT_EQ(w.Poll(), 1);
}

TEST_F(ShowTest, AColourIsChosenFromTheBasicOnesOrByItsParts) {
  UseDisplay();
  struct Case {
    const char* name;
    std::function<void(HWND)> input;
    int answer;
    TXColor colour;
  };
  // Each part of a colour has 16 bits with the familiar 0 to 255 value in the upper byte: 255 is
  // 0xFF00, 128 is 0x8000, and a typed 64 is 0x4000.
  const std::vector<Case> cases = {
      {"a basic colour by its letter, then Enter", [](HWND w) {
         TXInputDriver::Type(w, "r");
         TXInputDriver::Key(w, VK_RETURN);
       }, 1, TXColor{0xFF00, 0, 0}},
      {"a part typed after the pick", [](HWND w) {
         TXInputDriver::Type(w, "n");            // Navy: 0, 0, 128
         TXInputDriver::Key(w, VK_TAB);          // to Red, its text selected
         // Replaces the selected 0 of Navy's red part; green and blue stay as picked.
         TXInputDriver::Type(w, "64");
         TXInputDriver::Key(w, VK_RETURN);
       }, 1, TXColor{0x4000, 0, 0x8000}},
      {"Escape keeps the colour", [](HWND w) { TXInputDriver::Key(w, VK_ESCAPE); }, 2, TXColor{0x1200, 0x3400, 0x5600}},
  };
  for (const Case& c : cases) {
    // Three different parts, none of them from a basic colour used above, so the Escape case shows
    // that the caller's colour was left alone.
    TXColor colour{0x1200, 0x3400, 0x5600};
    onShow = c.input;
    EXPECT_EQ(TXChooseColor(nullptr, colour), c.answer) << c.name;
    EXPECT_EQ(colour.red, c.colour.red) << c.name;
    EXPECT_EQ(colour.green, c.colour.green) << c.name;
    EXPECT_EQ(colour.blue, c.colour.blue) << c.name;
  }
}

// The sheet tabs on a display: painted in the classic look, a press on a
// tab makes it current (1100), a double click and a right press tell their
// codes, a press beside the tabs nothing, and the pointer leaving the strip
// 1103.
TEST_F(ShowTest, SheetTabsArePaintedAndWorkedByThePointer) {
  // Notes the codes in the order they arrive and leaves the control id aside, as there is only one
  // strip.
  struct Target : TXTabTarget {
    std::vector<int> codes;
    bool OnNotify(UINT, int code) override {
      codes.push_back(code);
      return true;
    }
  } target;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TabHost";
  RegisterClass(&wc);
  HWND host = CreateWindowEx(0, "TabHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr, nullptr, nullptr);
  TXTabWindow tabs;
  ASSERT_TRUE(tabs.Create(host, WS_CHILD | WS_VISIBLE, 9005));
  MoveWindow(tabs.GetHwnd(), 0, 40, 300, TXTabWindow::kHeight, FALSE);
  tabs.SetTarget(&target);
  for (const char* name : {"Sales", "Orders", "Charts"}) tabs.InsertItem(tabs.GetItemCount(), name);
  tabs.SetCurSel(0);
  TXRasterSurface strip(300, TXTabWindow::kHeight);
  strip.Clear(RGB(255, 255, 255));
  // The strip is created directly on a host window, so the test attaches its surface by hand.
  TXSetWindowSurface(tabs.GetHwnd(), &strip);
  // There is no modal call in this test, so queued input and paints are handled only when this is
  // called; it returns once the queue is empty.
  auto pump = [] {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  };
  pump();  // shown: it paints
  std::vector<RECT> rects;
  {
    HDC dc = GetDC(tabs.GetHwnd());
    TXDialogFontScope font(dc);
    std::vector<TXString> titles{"Sales", "Orders", "Charts"};
    rects = TXClassicStyle::TabRects(dc, titles, RECT{0, 0, 300, TXTabWindow::kHeight});
    ReleaseDC(tabs.GetHwnd(), dc);
  }
  // Stops here if the layout did not give three rectangles, since the code below indexes them.
  ASSERT_EQ(rects.size(), 3u);
  int face = 0, ink = 0;
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 0; x < strip.Width(); ++x) {
      face += strip.GetPixel(x, y) == GetSysColor(COLOR_BTNFACE);
      // Text-coloured pixels count only within the second tab's columns, so the other titles
      // cannot make up for a missing one.
      ink += x >= rects[1].left && x < rects[1].right && strip.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT);
    }
  EXPECT_GT(face, strip.Width() * strip.Height() / 2) << "the strip in the button colour";
  EXPECT_GT(ink, 10) << "the second tab's title";

  auto centre = [&](int i) { return POINT{(rects[i].left + rects[i].right) / 2, (rects[i].top + rects[i].bottom) / 2}; };
  TXInputDriver::Press(tabs.GetHwnd(), centre(1));
  TXInputDriver::Release(tabs.GetHwnd(), centre(1));
  pump();
  EXPECT_EQ(tabs.GetCurSel(), 1);
  TXInputDriver::DoubleClick(tabs.GetHwnd(), centre(1));
  TXInputDriver::RightClick(tabs.GetHwnd(), centre(2));
  pump();
  // The right press has made its tab current too, yet in the codes checked below it shows only as
  // kRightClick, without a kSelChange.
  EXPECT_EQ(tabs.GetCurSel(), 2);
  TXInputDriver::Press(tabs.GetHwnd(), POINT{299, 10});  // beyond the tabs: nothing
  TXInputDriver::Release(tabs.GetHwnd(), POINT{299, 10});
  // The pointer first has to be over the strip, so that the move to the host is one that leaves
  // it.
  TXInputDriver::Move(tabs.GetHwnd(), centre(0));
  TXInputDriver::Move(host, POINT{10, 10});
  pump();
  // A double click's first press is a click of its own, as on the system.
  EXPECT_EQ(target.codes, (std::vector<int>{TXTabWindow::kSelChange, TXTabWindow::kSelChange, TXTabWindow::kDoubleClick,
                                             TXTabWindow::kRightClick, TXTabWindow::kMouseLeave}));
  // `strip` is a local declared after `tabs` and is destroyed before it, so the window must let go
  // of the surface first.
  TXSetWindowSurface(tabs.GetHwnd(), nullptr);
  DestroyWindow(host);
}

}  // namespace
