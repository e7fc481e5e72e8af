/*
 * Checks a sample of the base target's default answers, then the shared compare and
 * write-when-changed helpers over plain integers. The helpers are protected, so BareTarget exposes
 * them as static functions, with Set reading through Compare. Start values of 77 and -1 tell an
 * untouched out-parameter from a written one.
 */
#include "layoutcore/formatdlg/format_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Overrides only what every target must define.
class BareTarget : public TXFormatTarget {
 public:
  void BeginApply() override {}
  void ApplyChanges(TXBool) override {}

  // The two routines the concrete targets share, over plain integers.
  static int32_t Compare(const std::vector<int*>& objects, int& out) {
    return CompareOver(objects, out, [](int* o) { return *o; });
  }
  static bool Set(std::vector<int*>& objects, int value, int& raised) {
    // The arguments go in the order read, raise, write. `raised` counts how often the change level
    // would go up.
    return SetWhenChanged(
        value, [&](int& current) { return Compare(objects, current); }, [&] { ++raised; },
        [&] {
          // Writes to each non-null object, including those that already hold the value.
          for (int* o : objects)
            if (o) *o = value;
        });
  }
};

TEST(FormatTargetTest, DefaultsAnswerAbsentWithTheirDefaultValues) {
  BareTarget t;
  int32_t v = 77;
  int16_t s = 77;
  TXString text("kept");
  struct Case {
    const char* what;
    int32_t state, expectedState, value, expectedValue;
  };
  std::vector<Case> cases;
  // The getter in the argument list runs before this body, so `v` already holds what it left;
  // resetting it to 77 prepares the next case.
  auto add = [&](const char* what, int32_t state, int32_t expectedState, int32_t expectedValue) {
    cases.push_back({what, state, expectedState, v, expectedValue});
    v = 77;
  };
  add("orientation", t.GetTextOrientation(v), 2, 4);
  add("halign", t.GetHAlignment(v), 2, 0);
  add("keep", t.GetKeepFlag(v, TXFalse), 2, 0);
  add("bold", t.GetTextFontBold(v), 2, 0);
  add("border style left unwritten", t.GetBorderStyle(1, v), 2, 77);
  add("pattern unwritten", t.GetPattern(v), 2, 77);
  add("row option", t.GetRowOptionA(v), 2, 0);
  add("width limits", t.GetWidthLimits(0, 0), 1, 77);
  add("legend position", t.GetLegendPosition(), 4, 77);
  add("block kind", t.GetBlockKind(), 1, 77);
  add("apply allowed", t.IsApplyAllowed(), 1, 77);
  TXRptColor color;
  add("line presence", t.GetLine(v, color), 0, 77);
  for (const auto& c : cases) {
    EXPECT_EQ(c.state, c.expectedState) << c.what;
    EXPECT_EQ(c.value, c.expectedValue) << c.what;
  }
  EXPECT_EQ(t.GetTextFontSize(s), 2);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t.GetTextFontName(text), 2);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(t.GetTitleFormula(text), 0);
  EXPECT_EQ(text, "Formula");
  // Relies on the text left by GetTitleFormula just above to show that the key getter writes
  // nothing.
  EXPECT_EQ(t.GetDialogKey(text), 0);
  EXPECT_EQ(text, "Formula");
  EXPECT_EQ(t.HasNumberPage() + t.HasCells() + t.HasMarkerPage() + t.HasChartDataPage(), 0);
}

TEST(FormatTargetTest, SetterWritesOnlyOnARealChange) {
  // The empty case uses 0 because the current value starts at 0; any other number would count as a
  // change.
  struct Case {
    std::vector<int> values;
    int newValue;
    bool writes;
  } cases[] = {
      {{3, 3, 3}, 3, false},  // unchanged: no level, nothing written
      {{3, 3, 3}, 4, true},   // a new value
      {{3, 4, 3}, 3, true},   // mixed: written even when the first agrees
      {{}, 0, false},         // nothing bound
  };
  for (auto& c : cases) {
    // The leading null makes each case exercise the null skipping as well.
    std::vector<int*> objects{nullptr};
    for (int& v : c.values) objects.push_back(&v);
    int raised = 0;
    EXPECT_EQ(BareTarget::Set(objects, c.newValue, raised), c.writes);
    EXPECT_EQ(raised, c.writes ? 1 : 0);
    int out = -1;
    EXPECT_EQ(BareTarget::Compare(objects, out), 0);
    if (!c.values.empty()) {
      EXPECT_EQ(out, c.writes ? c.newValue : c.values[0]);
    } else {
      EXPECT_EQ(out, -1);  // an empty selection leaves the out-parameter alone
    }
  }
}

}  // namespace
