// The chart type and chart data pages worked through the dialog driver on
// a Format sheet over a recording target: what they show by chart type,
// what OK and Apply write (only changes), the nested 3-D view and data
// labels dialogs, the tree's edits and drags, and the checks before OK.
// Over the sample's charts they are tested with the chart-edit target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/formatdlg/format_pages_testing.h"
#include "layoutcore/formatdlg/graph_data_page.h"
#include "layoutcore/formatdlg/graph_options_page.h"
#include "layoutcore/model/graph_model.h"
#include "widgetkit/tree_items.h"

namespace {

using Calls = std::vector<std::string>;
using Script = std::function<void(TXDialogDriver&)>;
using Options = TXGraphOptionsPage;
using Data = TXGraphDataPage;

// Tests set up the target and often a graph model through AddGroup, then hand Run a script that
// plays the user. The target records the calls the pages make on it, and the expected lists
// compare these exactly and in order. "ApplyChanges 1" ends an Apply and "ApplyChanges 0" ends an
// OK, so the lists also show which button did the writing. Edits to the tree are read from the
// page's own model through Describe, or from the strings the target keeps after a build. State is
// shared within one test: a loop that reuses the target has to clear its calls first.
class GraphChartPagesTest : public TXFormatPageTest {
 protected:
  // Turns both pages on, which is what makes DataTab() return the right index. Country is the one
  // dimension, so it serves as the series that the data page must refuse.
  void SetUp() override {
    TXFormatPageTest::SetUp();
    country = dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    revenue = dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    units = dictionary.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    target.pages.chartOptions = 1;
    target.pages.chartData = 1;
    target.graphDictionary = &dictionary;
    target.graphModel = &model;
  }
  // A group of `kind` with series of the variables (named after them).
  void AddGroup(int32_t kind, std::initializer_list<TXVariable> series) {
    // The group takes its place in the model only after its series are in, so repeated calls
    // append groups in call order. An id missing from the dictionary, such as 9999, has no entry
    // to take a name from and becomes "Lost", a name the refusal test looks for in the message.
    auto* group = new TXGraphModelGroup(nullptr);
    group->SetKind(kind);
    for (TXVariable v : series) {
      auto* entry = new TXGraphModelEntry(nullptr);
      entry->SetVariableId(v);
      entry->SetName(dictionary.GetEntry(v) ? dictionary.GetEntry(v)->m_name : TXString("Lost"));
      group->AddEntry(entry);
    }
    model.AddGroup(group);
  }
  // The calls after the pages read the target.
  Calls Run(TXFormatPageKind kind, const Script& script) { return Run(target, kind, script); }
  // Returns everything in t.calls, including calls left from an earlier run on the same target.
  // Reading the model and building from its copy are dropped, so the lists hold only the steps of
  // applying.
  Calls Run(TXFakeFormatTarget& t, TXFormatPageKind kind, const Script& script) {
    RunPage(t, kind, script);
    Calls out;
    for (const std::string& c : t.calls)
      if (c != "GetGraphModel" && c != "BuildFromModelCopy") out.push_back(c);
    return out;
  }
  static int Check(TXDialogDriver& d, int id) { return d.Find(id)->GetCheck(); }
  static bool Enabled(TXDialogDriver& d, int id) { return d.Find(id)->IsEnabled(); }
  static TXTreeItems& Tree(TXDialogDriver& d) { return *d.Find(Data::kTree)->GetTree(); }
  // The tree as "label(image)" per item in tree order, children indented by "-".
  static std::string Shape(TXDialogDriver& d) {
    // Items come in flat order with groups and series mixed, so a position here is also the index
    // that Select, Drag and RenameItem take. With one group of two series, the next group is item
    // 3. An item below the root gets a single "-", whatever its depth.
    TXTreeItems& t = Tree(d);
    std::string out;
    for (int i = 0; i < t.GetCount(); ++i) {
      const TXTreeItem item = t.ItemAt(i);
      out += (i ? " " : "") + std::string(t.GetParent(item) == kTXTreeRoot ? "" : "-") + t.GetItemText(item).str() +
             "(" + std::to_string(t.GetItemImage(item)) + ")";
    }
    return out;
  }
  int DataTab() const { return 1; }  // the chart type page comes first

  TXVariableDictionnary dictionary;
  TXVariable country = 0, revenue = 0, units = 0;
  TXGraphModel model;
  // Declared after the dictionary and the model it points to, so it is destroyed before them.
  TXFakeFormatTarget target;
};

// In the last case the clicks go 1014, 1005, 1018, yet the legend is expected before the axis: the
// page writes in its own order, not in the order of the clicks. The OK after the Apply finds
// nothing changed and brings only the begin and end calls.
TEST_F(GraphChartPagesTest, TheTypePageEnablesByTypeAndWritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    int32_t type;
    Script script;
    Calls calls;
  } cases[] = {
      {"a pie: walls and axes off, the 3-D view on; untouched OK writes nothing", 3,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1019), 1);
         EXPECT_TRUE(Enabled(d, Options::k3DView));
         for (int id : {1009, 1010, 1011, 1012, 1013, 1014, 1015}) EXPECT_FALSE(Enabled(d, id)) << id;
         EXPECT_TRUE(Enabled(d, 1005));
         EXPECT_TRUE(Enabled(d, 1006));
         EXPECT_EQ(d.Find(1016)->GetPictureId(), 20539);
         d.PressOK();
       },
       {"BeginApply", "ApplyChanges 0"}},
      {"3-D to bar writes the type alone; disabled ticks stay", 1,
       [](TXDialogDriver& d) {
         EXPECT_EQ(Check(d, 1010), 1);
         d.Click(1016);
         EXPECT_EQ(Check(d, 1017), 0);
         EXPECT_FALSE(Enabled(d, 1010));
         // The box is disabled by the bar type but keeps its tick, so no Show call may appear in
         // this case's list.
         EXPECT_EQ(Check(d, 1010), 1);
         EXPECT_FALSE(Enabled(d, Options::k3DView));
         d.PressOK();
       },
       {"BeginApply", "SetGraphType 0", "ApplyChanges 0"}},
      {"boxes in their order, then the type; a second Apply writes nothing", 0,
       [](TXDialogDriver& d) {
         d.Click(1014);
         d.Click(1005);
         d.Click(1018);
         EXPECT_TRUE(d.PressApply());
         d.PressOK();
       },
       {"BeginApply", "ShowLegend 0", "ShowAxis0 0", "SetGraphType 2", "ApplyChanges 1", "BeginApply",
        "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    // A new target for each case keeps recorded calls and written values from reaching the next
    // one.
    TXFakeFormatTarget t;
    t.pages.chartOptions = 1;
    t.graphType = c.type;
    // With everything shown at first, one click on a box is a change to 0, which is what
    // "ShowLegend 0" and "ShowAxis0 0" rely on.
    std::fill(std::begin(t.shown), std::end(t.shown), 1);
    EXPECT_EQ(Run(t, TXFormatPageKind::ChartOptions, c.script), c.calls) << c.name;
  }
}

TEST_F(GraphChartPagesTest, The3DViewFromTheTypePageIsConfirmedByTheSheet) {
  target.graphType = 1;
  target.elevation = 15;
  target.rotation = 20;
  target.heightPercent = 100;
  // Leaves the type page alone on the sheet, so the fixture's empty model plays no part in the
  // expected calls.
  target.pages.chartData = 0;
  struct Case {
    const char* name;
    Script dialog;
    bool modified;
    Calls calls;
  } cases[] = {
      {"OK: written by the sheet's OK",
       [](TXDialogDriver& d) {
         d.SetValue(TXGraph3DViewDlg::kElevation, 30);
         d.PressOK();
       },
       true, {"BeginApply", "SetElevation 30", "ApplyChanges 0"}},
      {"Cancel: nothing", [](TXDialogDriver& d) { d.PressCancel(); }, false, {"BeginApply", "ApplyChanges 0"}},
      {"its own Apply applies the sheet at once",
       [](TXDialogDriver& d) {
         d.SetValue(TXGraph3DViewDlg::kRotation, 90);
         d.Click(TXGraph3DViewDlg::kApply);
         d.PressCancel();
       },
       // Cancelled after its Apply: the page has nothing left to write.
       false, {"BeginApply", "SetRotation 90", "ApplyChanges 1", "BeginApply", "ApplyChanges 0"}},
  };
  for (const Case& c : cases) {
    // The three cases share the fixture's target, so calls of the previous case would otherwise be
    // counted again. The first case changes only the elevation, so the rotation of 90 in the third
    // is still a change from 20.
    target.calls.clear();
    EXPECT_EQ(Run(TXFormatPageKind::ChartOptions,
                  [&](TXDialogDriver& d) {
                    // The script has to be in place before the click, because the nested dialog
                    // runs to its end inside that click.
                    TXUserAgent::Get().ScriptDialog(TXGraph3DViewDlg::kTemplateId, c.dialog);
                    EXPECT_TRUE(d.Click(Options::k3DView));
                    // This control is enabled only while the sheet has something left to write:
                    // after the dialog's OK, but not after a Cancel or after the dialog's own
                    // Apply has written the value.
                    EXPECT_EQ(d.GetDialog().GetControl(12321)->IsEnabled(), c.modified) << c.name;
                    d.PressOK();
                  }),
              c.calls)
        << c.name;
  }
}

// Under chart type 3 the group of kind 4 has image 3 and the other group image 8. Ticking 1044 on
// the second group moves the pie there and takes it from the first, so both images swap.
TEST_F(GraphChartPagesTest, ThePieKindIsOneGroupsAndTheTreeImagesFollow) {
  target.graphType = 3;
  AddGroup(4, {revenue});
  AddGroup(1, {units});
  EXPECT_EQ(Run(TXFormatPageKind::ChartData,
                [&](TXDialogDriver& d) {
                  // A failed ASSERT inside a script leaves only the lambda; Run still returns its
                  // calls and the checks after it still run.
                  ASSERT_TRUE(d.SelectPage(DataTab()));
                  EXPECT_EQ(Shape(d), "Group 1(3) -Revenue(11) Group 2(8) -Units(11)");
                  EXPECT_EQ(d.Find(1044)->GetPictureId(), 20569);
                  EXPECT_FALSE(Enabled(d, 1045));
                  EXPECT_TRUE(d.Find(Data::kRotation)->IsVisible());
                  EXPECT_FALSE(Enabled(d, Data::kPrimaryAxis));
                  ASSERT_TRUE(d.Select(Data::kTree, 2));  // the second group
                  EXPECT_EQ(Check(d, 1044), 0);
                  d.Click(1044);
                  EXPECT_EQ(Shape(d), "Group 1(8) -Revenue(11) Group 2(3) -Units(11)");
                  d.PressOK();
                }),
            (Calls{"BeginApply", "BuildFromModel 1", "ApplyChanges 0"}));
  // The number before the slash is the group's kind. The second group went from 1 to 4, and the
  // first, which had to give up 4, became 5.
  EXPECT_EQ(target.built, "5/0:Revenue;4/0:Units");
}

TEST_F(GraphChartPagesTest, OkIsRefusedUntilEverySeriesShowsAMeasure) {
  struct Case {
    const char* name;
    std::function<void()> make;
    UINT message;
    std::string text;  // a part of the message
  } cases[] = {
      {"no group", [] {}, 20977, ""},
      {"no series", [this] { AddGroup(1, {}); }, 20978, ""},
      {"a dimension", [this] { AddGroup(1, {revenue, country}); }, 20979, "Country"},
      {"a lost variable", [this] { AddGroup(1, {revenue, 9999}); }, 20980, "Lost"},
  };
  for (const Case& c : cases) {
    // The model is emptied before make() runs, so each case has only its own groups. Without this,
    // the "no series" group would still be there when the dimension is tested.
    model.RemoveAll();
    target.calls.clear();
    c.make();
    TXUserAgent::Get().ClearLog();
    EXPECT_EQ(Run(TXFormatPageKind::ChartData,
                  [&](TXDialogDriver& d) {
                    ASSERT_TRUE(d.SelectPage(DataTab()));
                    // PressOK returning true does not mean that the sheet closed; IsEnded tells
                    // that. The empty call list shows that the check comes before BeginApply, so a
                    // refused OK writes nothing at all.
                    EXPECT_TRUE(d.PressOK());
                    EXPECT_FALSE(d.IsEnded()) << c.name;
                  }),
              Calls{})
        << c.name;
    // The log can hold other kinds of question, so the message boxes are picked out and the first
    // one is compared.
    std::vector<TXAnswerRecord> boxes;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox) boxes.push_back(r);
    ASSERT_FALSE(boxes.empty()) << c.name;
    EXPECT_EQ(boxes[0].question.templateId, static_cast<int>(c.message)) << c.name;
    EXPECT_NE(boxes[0].question.text.str().find(c.text), std::string::npos) << c.name;
  }
}

// Each drag shifts the item indices, so the numbers in a step hold only after the steps before it.
// Units starts as item 2 and is item 3 once it is the first series of the second group. Dropping a
// series on a group puts it first there, while dropping it on a series puts it right after that
// one.
TEST_F(GraphChartPagesTest, TheTreeIsEditedAndDraggedOnItsModel) {
  AddGroup(1, {revenue, units});
  AddGroup(2, {revenue});
  const TXGraphModel* pageModel = nullptr;
  Run(TXFormatPageKind::ChartData, [&](TXDialogDriver& d) {
    ASSERT_TRUE(d.SelectPage(DataTab()));
    // Taken from the page, so the edits can be checked while the sheet is still open. The pointer
    // is used only inside the script.
    pageModel = dynamic_cast<Data*>(page)->GetModel();
    EXPECT_EQ(Shape(d), "Group 1(5) -Revenue(11) -Units(11) Group 2(4) -Revenue(11)");
    // Units onto the second group: its first series.
    EXPECT_TRUE(d.Drag(Data::kTree, 2, Data::kTree, 3));
    EXPECT_EQ(TXFakeFormatTarget::Describe(*pageModel), "1/0:Revenue;2/0:Units,Revenue");
    // Back right after the first group's Revenue.
    EXPECT_TRUE(d.Drag(Data::kTree, 3, Data::kTree, 1));
    EXPECT_EQ(TXFakeFormatTarget::Describe(*pageModel), "1/0:Revenue,Units;2/0:Revenue");
    // A group dropped on itself or on its own series stays.
    EXPECT_FALSE(d.Drag(Data::kTree, 0, Data::kTree, 1));
    // The second group before the first.
    EXPECT_TRUE(d.Drag(Data::kTree, 3, Data::kTree, 0));
    EXPECT_EQ(TXFakeFormatTarget::Describe(*pageModel), "2/0:Revenue;1/0:Revenue,Units");
    // A series renamed; a group ticked (no change of the chart).
    EXPECT_TRUE(d.RenameItem(Data::kTree, 1, "Takings"));
    EXPECT_TRUE(d.CheckItem(Data::kTree, 2, 1));
    EXPECT_EQ(pageModel->GetGroup(1)->GetTickFlag(), 1);
    EXPECT_TRUE(d.SelectPage(0));
    EXPECT_TRUE(d.SelectPage(DataTab()));  // left and back: the edits stay
    // Group labels follow the position, not the group: the one of kind 2 was "Group 2" before it
    // was dragged to the front.
    EXPECT_EQ(Shape(d), "Group 1(4) -Takings(11) Group 2(5) -Revenue(11) -Units(11)");
    // Delete the first group; add one, give it a series of Units.
    ASSERT_TRUE(d.Select(Data::kTree, 0));
    EXPECT_TRUE(d.Click(Data::kDelete));
    EXPECT_TRUE(d.Click(Data::kAddGroup));
    // The answer is queued before the click that asks for it. No Select is needed in between,
    // because the series goes to the group just added.
    TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableChooser", 1, "Units", {}});
    EXPECT_TRUE(d.Click(Data::kVariable));
    EXPECT_EQ(TXFakeFormatTarget::Describe(*pageModel), "1/0:Revenue,Units;1/0:Units");
    d.PressOK();
  });
  // The copy holds the tree as it stood when the page was left, with the rename but before the
  // deletion. The final build has the later edits too.
  EXPECT_EQ(target.builtCopy, "2/0:Takings;1/0:Revenue,Units");
  EXPECT_EQ(target.built, "1/0:Revenue,Units;1/0:Units");
}

// The value is typed on the data page, yet SetRotation comes ahead of BuildFromModel. After the
// Apply neither is repeated by OK.
TEST_F(GraphChartPagesTest, TheRotationTypedOnThePieIsWrittenByTheTypePageOnce) {
  target.graphType = 3;
  AddGroup(4, {revenue});
  EXPECT_EQ(Run(TXFormatPageKind::ChartData,
                [&](TXDialogDriver& d) {
                  ASSERT_TRUE(d.SelectPage(DataTab()));
                  EXPECT_TRUE(d.SetValue(Data::kRotation, 45));
                  EXPECT_TRUE(d.PressApply());
                  d.PressOK();  // a second time: nothing new to write
                }),
            (Calls{"BeginApply", "SetRotation 45", "BuildFromModel 1", "ApplyChanges 1", "BeginApply",
                   "ApplyChanges 0"}));
}

TEST_F(GraphChartPagesTest, TheDataLabelsDialogAppliesTheSheetWhenConfirmed) {
  AddGroup(1, {revenue});
  // Starts at a value the test does not expect, so a script that stops early fails the last check.
  int32_t type = -1;
  EXPECT_EQ(Run(TXFormatPageKind::ChartData,
                [&](TXDialogDriver& d) {
                  ASSERT_TRUE(d.SelectPage(DataTab()));
                  const TXGraphModel* pageModel = dynamic_cast<Data*>(page)->GetModel();
                  TXUserAgent::Get().ScriptDialog(TXGraphDataLabelsDlg::kTemplateId, [](TXDialogDriver& labels) {
                    EXPECT_FALSE(labels.Find(1003)->IsEnabled());  // percentages need a group stacked to 100 %
                    labels.Click(1002);
                    labels.PressOK();
                  });
                  EXPECT_TRUE(d.Click(Data::kDataLabels));
                  type = pageModel->GetGroup(0)->GetThirdOption();
                  // The sheet is cancelled, so the calls below can come only from the labels
                  // dialog's OK, which applied the sheet at once.
                  d.PressCancel();
                }),
            (Calls{"BeginApply", "BuildFromModel 1", "ApplyChanges 1"}));
  EXPECT_EQ(target.built, "1/0:Revenue");
  EXPECT_EQ(type, 1);  // the group's data-label type
}

}  // namespace
