// The chart option dialogs worked through the dialog driver over recording
// models: what they show enabled and ticked, and what each button commits.
// The chart view's own models and the Format pages' are tested with them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layoutcore/dialogs/graph_dialog_models.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/draw/picture_control.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

using Calls = std::vector<std::string>;

// What applies, the values, and every setter and change call in order.
struct Fake3DModel : TXGraph3DViewModel {
  int32_t applies[4] = {1, 1, 1, 1};  // elevation, rotation, height, automatic scaling
  int16_t elevation = 20, rotation = 30, height = 100;
  int32_t autoScaling = 1;
  Calls calls;
  // The comma writes the value and then returns the answer, so a value is handed out even when it
  // does not apply. A dialog that looked at the value instead of the answer would show up in the
  // cases below.
  int32_t GetElevation(int16_t& v) override { return v = elevation, applies[0]; }
  int32_t GetRotation(int16_t& v) override { return v = rotation, applies[1]; }
  int32_t GetHeightPercent(int16_t& v) override { return v = height, applies[2]; }
  int32_t GetAutoScaling(int32_t& v) override { return v = autoScaling, applies[3]; }
  // The dialog has no controls for perspective and orthogonal axes; both are said to apply, and
  // their setters record, so a stray write would appear in calls.
  int32_t GetPerspective(int16_t&) override { return 1; }
  int32_t GetOrthogonalAxes(int32_t&) override { return 1; }
  // Setters record without storing, so the getters keep giving the starting values after a commit.
  void SetElevation(int16_t v) override { calls.push_back("elevation " + std::to_string(v)); }
  void SetRotation(int16_t v) override { calls.push_back("rotation " + std::to_string(v)); }
  void SetHeightPercent(int16_t v) override { calls.push_back("height " + std::to_string(v)); }
  void SetAutoScaling(int32_t v) override { calls.push_back("auto " + std::to_string(v)); }
  void SetPerspective(int16_t v) override { calls.push_back("perspective " + std::to_string(v)); }
  void SetOrthogonalAxes(int32_t v) override { calls.push_back("orthogonal " + std::to_string(v)); }
  void BeginChange() override { calls.push_back("begin"); }
  void EndChange(int32_t a) override { calls.push_back("end " + std::to_string(a)); }
};

class GraphOptionDlgsTest : public ::testing::Test {
 protected:
  // TXUserAgent::Get and the static resets act on state shared by the tests, so it is cleared
  // before each one.
  void SetUp() override {
    TXWin32::ResetForTests();
    TXWidgetKit::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
  }
  void TearDown() override { TXWidgetKit::ResetForTests(); }

  template <class Dialog>
  int Run(Dialog& dialog, const std::function<void(TXDialogDriver&)>& script) {
    // The script is registered under the template id before DoModal and works the dialog while
    // DoModal runs, so what it captures by reference is still alive. A script that only looks is
    // ended by Cancel here, and Run then gives -1.
    TXUserAgent::Get().ScriptDialog(Dialog::kTemplateId, [&](TXDialogDriver& d) {
      script(d);
      if (!d.IsEnded()) d.PressCancel();
    });
    return dialog.DoModal();
  }
  static bool Enabled(TXDialogDriver& d, int id) { return d.Find(id)->IsEnabled(); }
  static int Check(TXDialogDriver& d, int id) { return d.Find(id)->GetCheck(); }
};

TEST_F(GraphOptionDlgsTest, The3DViewShowsWhatAppliesAndAutomaticScalingLocksTheHeight) {
  using D = TXGraph3DViewDlg;
  // applies and autoScaling go into the model; the four flags are what should be enabled in
  // return. The pie case is the telling one: automatic scaling is 1 but does not apply, so the
  // height stays free.
  struct Case {
    const char* name;
    int32_t applies[4];
    int32_t autoScaling;
    bool elevation, rotation, height, autoBox;
  } cases[] = {
      {"3-D, automatic", {1, 1, 1, 1}, 1, true, true, false, true},
      {"3-D, fixed height", {1, 1, 1, 1}, 0, true, true, true, true},
      {"pie", {1, 1, 1, 0}, 1, true, true, true, false},  // automatic scaling does not apply
      {"bar", {0, 0, 0, 0}, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    Fake3DModel model;
    std::copy(c.applies, c.applies + 4, model.applies);
    model.autoScaling = c.autoScaling;
    D dialog(nullptr, nullptr, &model);
    Run(dialog, [&](TXDialogDriver& d) {
      EXPECT_EQ(Enabled(d, D::kElevation), c.elevation) << c.name;
      EXPECT_EQ(Enabled(d, D::kRotation), c.rotation) << c.name;
      EXPECT_EQ(Enabled(d, D::kHeight), c.height) << c.name;
      EXPECT_EQ(Enabled(d, D::kAutoScaling), c.autoBox) << c.name;
      // The tick follows the model's value even where the box is disabled, as for the pie.
      EXPECT_EQ(Check(d, D::kAutoScaling), c.autoScaling) << c.name;
      EXPECT_FALSE(Enabled(d, 1)) << c.name;
      EXPECT_FALSE(Enabled(d, D::kApply)) << c.name;
      // The rotation shows its 30 in the bar case too: a field that does not apply is disabled,
      // not emptied.
      EXPECT_EQ(d.Find(D::kRotation)->GetText(), TXString("30")) << c.name;
    });
    // Opening and cancelling must leave the model untouched, without even a BeginChange.
    EXPECT_EQ(model.calls, Calls{}) << c.name;
  }

  // Clearing the tick frees the height, typing a height keeps the tick off,
  // ticking again locks it; the values are kept in their ranges.
  Fake3DModel model;
  D dialog(nullptr, nullptr, &model);
  EXPECT_EQ(Run(dialog,
                [&](TXDialogDriver& d) {
                  EXPECT_TRUE(d.Click(D::kAutoScaling));
                  EXPECT_TRUE(Enabled(d, D::kHeight));
                  EXPECT_TRUE(Enabled(d, 1));
                  // 900 lies above the range 5..500 and is held at 500; typing also clears the
                  // tick in the dialog, which is already clear here.
                  EXPECT_TRUE(d.SetText(D::kHeight, "900"));
                  EXPECT_EQ(d.Find(D::kHeight)->GetText(), TXString("500"));
                  EXPECT_EQ(Check(d, D::kAutoScaling), 0);
                  // Both fall outside their ranges and come out of the commit as -90 and 360.
                  EXPECT_TRUE(d.SetValue(D::kElevation, -120));
                  EXPECT_TRUE(d.SetValue(D::kRotation, 400));
                  EXPECT_TRUE(d.Click(D::kAutoScaling));
                  EXPECT_FALSE(Enabled(d, D::kHeight));
                  EXPECT_TRUE(d.Click(D::kAutoScaling));
                  d.PressOK();
                }),
            1);
  // Three clicks take the tick from 1 to 0, 1 and 0 again, hence "auto 0"; the height typed before
  // the lock survives it.
  EXPECT_EQ(model.calls, (Calls{"begin", "elevation -90", "rotation 360", "height 500", "auto 0", "end 0"}));
}

TEST_F(GraphOptionDlgsTest, The3DViewCommitsWhatAppliesAndEndsOnOkOnlyWithoutAnOwner) {
  using D = TXGraph3DViewDlg;
  // What Commit looks at is whether there is an owner, so any non-null value serves.
  HWND owner = reinterpret_cast<HWND>(0x4711);
  struct Case {
    const char* name;
    HWND owner;
    bool bar;  // nothing applies: OK reaches the dialog as Enter does
    std::function<void(TXDialogDriver&)> script;
    int result;
    Calls calls;
  } cases[] = {
      {"OK without an owner", nullptr, false,
       [](TXDialogDriver& d) {
         // OK starts disabled, so the script edits a value first; the three values it leaves alone
         // are written as well.
         d.SetValue(D::kElevation, 45);
         d.PressOK();
       },
       1, {"begin", "elevation 45", "rotation 30", "height 100", "auto 1", "end 0"}},
      {"OK with an owner: the sheet confirms later", owner, false,
       [](TXDialogDriver& d) {
         // The list ends with the last setter: begin has no matching end, which is the difference
         // an owner makes.
         d.SetValue(D::kRotation, 90);
         d.PressOK();
       },
       1, {"begin", "elevation 20", "rotation 90", "height 100", "auto 1"}},
      {"Apply, then Cancel", owner, false,
       [](TXDialogDriver& d) {
         // Cancel after Apply returns -1 although the applied values stay written; it adds no call
         // of its own.
         d.SetValue(D::kElevation, 10);
         EXPECT_TRUE(d.Click(D::kApply));
         EXPECT_FALSE(Enabled(d, 1));
         EXPECT_FALSE(Enabled(d, D::kApply));
         d.PressCancel();
       },
       -1, {"begin", "elevation 10", "rotation 30", "height 100", "auto 1", "end 1"}},
      {"a bar chart: nothing to write, the change still runs", nullptr, true,
       [](TXDialogDriver& d) { d.GetDialog().Notify(1, TXNotify::kButton); }, 1, {"begin", "end 0"}},
  };
  for (const Case& c : cases) {
    Fake3DModel model;
    // Nothing applies, so no edit could enable OK; this case's script sends the button's
    // notification straight to the dialog.
    if (c.bar) std::fill(model.applies, model.applies + 4, 0);
    D dialog(nullptr, c.owner, &model);
    EXPECT_EQ(Run(dialog, c.script), c.result) << c.name;
    EXPECT_EQ(model.calls, c.calls) << c.name;
  }
}

struct FakeAxesModel : TXGraphAxesModel {
  // By box order: shown for axes 2, 0, secondary, 1, then gridlines.
  int32_t applies[8] = {1, 1, 1, 0, 1, 1, 1, 0};
  // The last box has value 1 but does not apply, which proves that a stored 1 alone does not tick
  // it.
  int32_t values[8] = {1, 1, 0, 0, 0, 1, 0, 1};
  Calls calls;
  // i is the box's place in kBoxes, so a getter mixed up in ReadBox would give another box's
  // value.
  int32_t Get(int i, int32_t& v) { return v = values[i], applies[i]; }
  // The name in each entry tells the setters apart, so a mix-up in WriteBox changes the log.
  void Set(const char* what, int32_t v) { calls.push_back(std::string(what) + " " + std::to_string(v)); }
  int32_t GetAxis2Shown(int32_t& v) override { return Get(0, v); }
  int32_t GetAxis0Shown(int32_t& v) override { return Get(1, v); }
  int32_t GetSecondaryAxisShown(int32_t& v) override { return Get(2, v); }
  int32_t GetAxis1Shown(int32_t& v) override { return Get(3, v); }
  int32_t GetAxis2Gridlines(int32_t& v) override { return Get(4, v); }
  int32_t GetAxis0Gridlines(int32_t& v) override { return Get(5, v); }
  int32_t GetSecondaryAxisGridlines(int32_t& v) override { return Get(6, v); }
  int32_t GetAxis1Gridlines(int32_t& v) override { return Get(7, v); }
  void SetAxis2Shown(int32_t v) override { Set("axis2", v); }
  void SetAxis0Shown(int32_t v) override { Set("axis0", v); }
  void SetSecondaryAxisShown(int32_t v) override { Set("secondary", v); }
  void SetAxis1Shown(int32_t v) override { Set("axis1", v); }
  void SetAxis2Gridlines(int32_t v) override { Set("grid2", v); }
  void SetAxis0Gridlines(int32_t v) override { Set("grid0", v); }
  void SetSecondaryAxisGridlines(int32_t v) override { Set("gridSecondary", v); }
  void SetAxis1Gridlines(int32_t v) override { Set("grid1", v); }
  void BeginChange() override { calls.push_back("begin"); }
  void EndChange(int32_t a) override { calls.push_back("end " + std::to_string(a)); }
};

TEST_F(GraphOptionDlgsTest, TheAxesDialogTicksWhatAppliesAndWritesItInTheModelsOrder) {
  using D = TXGraphAxesDlg;
  FakeAxesModel model;
  D dialog(nullptr, nullptr, &model);
  EXPECT_EQ(Run(dialog,
                [&](TXDialogDriver& d) {
                  for (size_t i = 0; i < D::kBoxes.size(); ++i) {
                    EXPECT_EQ(Enabled(d, D::kBoxes[i]), model.applies[i] != 0) << D::kBoxes[i];
                    // A box that does not apply is never ticked, whatever the model holds.
                    EXPECT_EQ(Check(d, D::kBoxes[i]), model.applies[i] ? model.values[i] : 0) << D::kBoxes[i];
                  }
                  ASSERT_NE(dialog.GetPicture(), nullptr);
                  ASSERT_NE(dialog.GetPicture()->GetPicture(), nullptr);
                  EXPECT_FALSE(Enabled(d, D::kApply));
                  EXPECT_TRUE(d.Click(1001));  // the value axis off
                  EXPECT_TRUE(Enabled(d, D::kApply));
                  EXPECT_TRUE(d.Click(D::kApply));
                  EXPECT_FALSE(Enabled(d, D::kApply));
                  EXPECT_TRUE(d.Click(1006));  // category gridlines on
                  d.PressOK();
                }),
            1);
  // Six entries for eight boxes: axis1 and grid1 do not apply and are left out. "axis0 0" is the
  // box cleared before Apply.
  const Calls once = {"axis2 1", "axis0 0", "secondary 0", "grid2 0", "grid0 1", "gridSecondary 0"};
  Calls expected = {"begin"};
  expected.insert(expected.end(), once.begin(), once.end());
  expected.push_back("end 1");
  expected.push_back("begin");
  // The second commit writes the same boxes again from the ticks, so "axis0 0" stays and just the
  // category gridlines differ.
  for (std::string line : once) expected.push_back(line == "grid2 0" ? "grid2 1" : line);
  expected.push_back("end 0");
  EXPECT_EQ(model.calls, expected);

  // A click that is then cancelled must not reach the model: the boxes hold the change until a
  // commit.
  FakeAxesModel untouched;
  D cancelled(nullptr, nullptr, &untouched);
  EXPECT_EQ(Run(cancelled, [](TXDialogDriver& d) {
              d.Click(1000);
              d.PressCancel();
            }), -1);
  EXPECT_EQ(untouched.calls, Calls{});
}

struct FakeLabelModel : TXGraphDataLabelModel {
  int32_t type = 1;
  std::vector<int32_t> allowed = {0, 1, 3};
  Calls calls;
  int32_t GetDataLabelType() override { return type; }
  // This fake stores what it is given, unlike the other two: after Apply the dialog asks for the
  // type again to decide whether OK is enabled.
  void SetDataLabelType(int32_t t) override {
    type = t;
    calls.push_back("type " + std::to_string(t));
  }
  int32_t IsDataLabelTypeAllowed(int32_t t) override {
    return std::find(allowed.begin(), allowed.end(), t) != allowed.end();
  }
  void BeginChange() override { calls.push_back("begin"); }
  void EndChange(int32_t a) override { calls.push_back("end " + std::to_string(a)); }
};

TEST_F(GraphOptionDlgsTest, TheDataLabelsDialogOffersTheAllowedTypesAndCommitsOnlyAChange) {
  using D = TXGraphDataLabelsDlg;
  struct Case {
    const char* name;
    int32_t type;
    std::function<void(TXDialogDriver&)> script;
    int ticked;  // before the script
    int result;
    Calls calls;
  } cases[] = {
      {"choosing the type already set leaves OK off", 1,
       [](TXDialogDriver& d) {
         EXPECT_FALSE(d.Click(1003));  // type 2 is not allowed
         // Type 3 differs from the stored 1 and enables OK; going back to type 1 makes them equal
         // and disables it.
         d.Click(1004);
         EXPECT_TRUE(Enabled(d, 1));
         d.Click(1002);
         EXPECT_FALSE(Enabled(d, 1));
         // A disabled OK does not close the dialog, so Run cancels it and the result is -1 with no
         // calls.
         EXPECT_FALSE(d.PressOK());
       },
       1002, -1, {}},
      {"a type not allowed shows as none", 2, [](TXDialogDriver& d) { EXPECT_FALSE(Enabled(d, 1)); }, 1001, -1, {}},
      {"Apply commits, then OK has nothing new", 0,
       [](TXDialogDriver& d) {
         // Apply makes 3 the stored type. Choosing type 1 then differs from 3, so OK is enabled
         // and a second begin and end pair follows.
         d.Click(1004);
         EXPECT_TRUE(d.Click(D::kApply));
         EXPECT_FALSE(Enabled(d, 1));
         EXPECT_FALSE(Enabled(d, D::kApply));
         d.Click(1002);
         d.PressOK();
       },
       1001, 1, {"begin", "type 3", "end 1", "begin", "type 1", "end 0"}},
  };
  for (const Case& c : cases) {
    FakeLabelModel model;
    model.type = c.type;
    D dialog(nullptr, nullptr, &model);
    EXPECT_EQ(Run(dialog,
                  [&](TXDialogDriver& d) {
                    for (int t = 0; t < 5; ++t) {
                      EXPECT_EQ(Enabled(d, 1001 + t), t == 0 || t == 1 || t == 3) << c.name << " " << t;
                      // One radio is ticked, the others clear; for the stored type 2 that is 1001,
                      // type 0.
                      EXPECT_EQ(Check(d, 1001 + t), 1001 + t == c.ticked) << c.name << " " << t;
                    }
                    c.script(d);
                  }),
              c.result)
        << c.name;
    EXPECT_EQ(model.calls, c.calls) << c.name;
  }
}

}  // namespace
