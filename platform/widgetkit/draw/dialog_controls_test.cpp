// The drawn and linked controls of the dialog framework, worked through the
// dialog driver as a user would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgetkit/draw/fill_pattern.h"
#include "widgetkit/draw/font_combo.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "widgetkit/draw/pattern_list.h"
#include "widgetkit/widgetkit.h"
#include "win32/gdi/surface.h"
#include "win32/win32.h"

namespace {

constexpr int kTemplate = 4100;

// Logs each hook the framework calls, in order, so that a test can compare the whole sequence with
// one list.
class Probe : public TXOwnerDrawnControl {
 public:
  std::vector<std::string> events;

 protected:
  void OnPaint(CGUIView& view) override {
    events.push_back("paint");
    EraseBackground(view);
  }
  void OnPressOrMove(POINT at) override { events.push_back("at " + std::to_string(at.x) + "," + std::to_string(at.y)); }
  void OnLeave() override { events.push_back("leave"); }
  void OnClick(POINT) override {
    events.push_back("click");
    // The parent sees this in OnNotify as code 1700 with this control's id, which is how the test
    // counts completed clicks.
    NotifyParent(TXNotify::kPictureRelease);
  }
};

// Hooks three of the template's controls and leaves 34 unhooked, so the tests can compare a drawn
// control with a plain one.
class Host : public TXDialog {
 public:
  Host() : TXDialog(nullptr, kTemplate) {}
  BOOL OnInitDialog() override {
    // The chain stops at the first control that fails to attach, and the dialog then gets FALSE
    // from its initialisation.
    return probe.Attach(this, 30) && faces.Attach(GetControl(31)) && patterns.Attach(GetControl(33));
  }
  BOOL OnNotify(UINT id, UINT code, LPARAM) override {
    codes.push_back({id, code});
    // Linking again on each notification does no harm: it stores the pointer and leaves both lists
    // as they are.
    if (id == 31) faces.LinkSizeCombo(GetControl(32));
    return FALSE;
  }
  Probe probe;
  TXFontNameCombo faces;
  TXPatternList patterns;
  std::vector<std::pair<UINT, UINT>> codes;
};

class DialogControlsTest : public ::testing::Test {
 protected:
  // The resets come before the registration, so each test starts from clean window and toolkit
  // state with this one template added. The empty sink keeps the log quiet.
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    TXDialogTemplates::Register({kTemplate,
                                 "",
                                 {{30, TXControlKind::Picture, "", 0, 40, 20},
                                  {31, TXControlKind::Combo},
                                  {32, TXControlKind::Combo},
                                  {33, TXControlKind::Combo},
                                  {34, TXControlKind::Picture}}});
  }
};

TEST_F(DialogControlsTest, OwnerDrawnHostPaintsAndTakesThePointerAtPoints) {
  Host dlg;
  TXRecordingSurface surface;
  TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
    // The hook is attached in OnInitDialog, so the surface is handed over inside the script, while
    // the dialog runs.
    dlg.probe.AttachSurface(&surface);
    EXPECT_TRUE(d.PointerPress(30, 3, 4));
    EXPECT_TRUE(d.PointerMove(30, 5, 6));
    EXPECT_TRUE(d.PointerLeave(30));
    EXPECT_TRUE(d.PointerClick(30, 7, 8));
    // A click without a position goes to the middle of the control, which the event list shows as
    // "at 20,10".
    EXPECT_TRUE(d.Click(30));                 // at the centre of its 40 x 20
    EXPECT_FALSE(d.PointerPress(34, 1, 1));   // a picture button draws nothing itself
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  // A press or a move gives one "at" event, while a full click gives "at" and then "click". Just
  // the two clicks notify the parent.
  EXPECT_EQ(dlg.probe.events, (std::vector<std::string>{"paint", "at 3,4", "at 5,6", "leave", "at 7,8", "click",
                                                         "at 20,10", "click"}));
  EXPECT_FALSE(surface.Calls().empty());
  // The click's notification reaches the parent with the host's id; no latching codes.
  EXPECT_EQ(dlg.codes, (std::vector<std::pair<UINT, UINT>>{{30, 1700}, {30, 1700}, {1, 300}}));
}

TEST_F(DialogControlsTest, FontNamesComeFromTheEngineAndRefillTheLinkedSizes) {
  Host dlg;
  TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
    TXControl* faces = d.Find(31);
    TXControl* sizes = d.Find(32);
    // Without the link SelectFace would still choose the face but fill no size list, and the
    // checks on the sizes below would have nothing to see.
    dlg.faces.LinkSizeCombo(sizes);
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"})
      EXPECT_GE(faces->FindStringExact(-1, face), 0) << face;
    // A bitmap face has its own sizes: 14 is listed, 13 is shown without a choice.
    EXPECT_TRUE(dlg.faces.SelectFace("ms sans serif", 14));
    // These are the sizes 8, 10, 12, 14, 18 and 24 of the bitmap face, found although the name was
    // given in lower case.
    EXPECT_EQ(sizes->GetCount(), 6);
    EXPECT_EQ(sizes->GetItemText(sizes->GetCurSel()), "14");
    EXPECT_TRUE(dlg.faces.SelectFace("MS Sans Serif", 13));
    // 13 is not among the face's sizes, so the refill finds no item to choose and puts the number
    // back as plain text.
    EXPECT_EQ(sizes->GetCurSel(), -1);
    EXPECT_EQ(sizes->GetText(), "13");
    // Picking a scalable face lists 13's neighbours and keeps the text.
    d.Select(31, faces->FindStringExact(-1, "Times New Roman"));
    // A scalable face gets the usual list of 16 sizes. It has 12 and 14 but not 13, so the text
    // stays without a choice.
    EXPECT_EQ(sizes->GetCount(), 16);
    EXPECT_EQ(sizes->GetText(), "13");
    // Typing a face fires 725 and loses the choice.
    d.SetText(31, "Courier");
    // The list holds "Courier New" but no item "Courier", so the typed text matches nothing.
    EXPECT_EQ(faces->GetCurSel(), -1);
    // With no choice the sizes follow the typed text, and "Courier" is a bitmap face with the
    // sizes 10, 12 and 15.
    EXPECT_EQ(sizes->GetCount(), 3);
    // A face that is not offered also clears the earlier choice, as the next check shows.
    EXPECT_FALSE(dlg.faces.SelectFace("Wingdings", 10));
    EXPECT_EQ(faces->GetCurSel(), -1);
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  // Choosing a face from code notifies nobody: the codes come from the user's pick (700), the
  // typing (725) and the OK button (1, 300).
  EXPECT_EQ(dlg.codes, (std::vector<std::pair<UINT, UINT>>{{31, 700}, {31, 725}, {1, 300}}));
}

TEST_F(DialogControlsTest, PatternListOffersTheCodesAndPaintsTheChoice) {
  Host dlg;
  TXRasterSurface raster(8, 8);
  TXUserAgent::Get().ScriptDialog(kTemplate, [&](TXDialogDriver& d) {
    TXControl* list = d.Find(33);
    // One item a pattern code, so the choice in the list can stand for the code itself.
    ASSERT_EQ(list->GetCount(), TXFillPattern::kCount);
    EXPECT_EQ(dlg.patterns.GetPattern(), -1);
    d.Select(33, 3);
    EXPECT_EQ(dlg.patterns.GetPattern(), 3);
    d.SetText(33, "thin grid");               // typed: no choice until matched
    EXPECT_EQ(dlg.patterns.GetPattern(), -1);
    EXPECT_TRUE(dlg.patterns.ChooseTypedText());
    // "Thin grid" is the name of code 19, and the match ignores case.
    EXPECT_EQ(dlg.patterns.GetPattern(), 19);
    dlg.patterns.SelectPattern(2);
    // Pattern 2 is a solid fill, and the pixel read after the run shows that it takes the second
    // of these colours.
    dlg.patterns.SetColors(TXColor{0xFF00, 0xFF00, 0xFF00}, TXColor{0xFF00, 0, 0});
    CGUIView view;
    view.AttachSurface(&raster);
    // In pixels the 8 x 8 rectangle covers the whole raster. In twips at 96 dpi it would be about
    // half a pixel wide.
    view.SetTwips(false);
    dlg.patterns.PaintChoice(view, RECT{0, 0, 8, 8});
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(raster.GetPixel(4, 4), RGB(255, 0, 0));
}

TEST(ColorChooserTest, AnswersOneWithTheColourOrCancelsByDefault) {
  TXWidgetKit::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXColor c{0x1200, 0x3400, 0x5600};
  // 2 is the cancel answer, and the colour passed in must come back untouched.
  EXPECT_EQ(TXChooseColor(nullptr, c), 2);  // no script, no display
  EXPECT_EQ(c, (TXColor{0x1200, 0x3400, 0x5600}));
  TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0x8000});
  EXPECT_EQ(TXChooseColor(nullptr, c), 1);
  EXPECT_EQ(c, (TXColor{0xFF00, 0, 0x8000}));
  // A colour answer that does not read is a cancel.
  TXScriptedAnswer bad;
  bad.kind = TXQuestionKind::ColorChooser;
  bad.answer = 1;
  // Five digits where six are needed. The scripted answer says 1, yet the chooser must return 2
  // and keep the old colour.
  bad.textAnswer = "#12345";
  TXUserAgent::Get().Script(bad);
  EXPECT_EQ(TXChooseColor(nullptr, c), 2);
  EXPECT_EQ(c, (TXColor{0xFF00, 0, 0x8000}));
  // In turn: nothing at all, no leading hash, a letter that is no hex digit, and one digit too
  // many.
  for (const char* text : {"", "123456", "#12345g", "#1234567"}) EXPECT_FALSE(TXParseColorAnswer(text, c)) << text;
  ASSERT_TRUE(TXParseColorAnswer("#FFffFF", c));
  EXPECT_FALSE(c.IsUnset());  // white is a colour, not the unset mark
}

TEST(ImageListTest, CutsARegisteredBitmapIntoImages) {
  // The painter fills three 10 x 10 squares side by side, red, green and blue, so an image's index
  // can be told from its colour.
  TXBitmapResources::Register(60001, 30, 10, [](CGUIView& v) {
    const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
      v.SetPattern(2);
      v.SetColors(colours[i], colours[i]);
      v.FillRect(RECT{i * 10, 0, i * 10 + 10, 10});
    }
  });
  TXImageList list;
  EXPECT_FALSE(list.Create(60002, 10));  // unknown id
  EXPECT_FALSE(list.Create(60001, 31));  // wider than the bitmap
  ASSERT_TRUE(list.Create(60001, 10));
  // A bitmap 30 wide cut at 10 gives the indexes 0 to 2, which is why drawing index 3 fails below.
  EXPECT_EQ(list.GetImageCount(), 3);
  TXRasterSurface raster(20, 20);
  CGUIView view;
  view.AttachSurface(&raster);
  view.SetTwips(false);
  EXPECT_TRUE(list.Draw(view, 1, POINT{5, 5}));
  EXPECT_FALSE(list.Draw(view, 3, POINT{0, 0}));
  EXPECT_EQ(raster.GetPixel(5, 5), RGB(0, 255, 0));
  // Image 1 drawn at 5,5 covers pixels 5 to 14 on both axes, so this is its last pixel and 15,15
  // must still be white.
  EXPECT_EQ(raster.GetPixel(14, 14), RGB(0, 255, 0));
  EXPECT_EQ(raster.GetPixel(15, 15), RGB(255, 255, 255));
  auto picture = TXLoadPicture(60001);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetResourceId(), 60001);
  EXPECT_FALSE(TXLoadPicture(60002));
}

}  // namespace
