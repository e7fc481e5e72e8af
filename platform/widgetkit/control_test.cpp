/*
 * Tests the control record first by direct calls and then through a driver that acts as the user.
 * The driver tests register a template, queue a script under its id and call DoModal, which runs
 * the script; Recorder logs the notifications meanwhile, and the log is compared once DoModal has
 * returned. The expected logs are complete and ordered, so an extra notification, such as one for
 * a refused action, fails the test just as a missing one does.
 */
#include "widgetkit/control.h"

#include <gtest/gtest.h>

#include <vector>

#include "widgetkit/widgetkit.h"
#include "win32/win32.h"

namespace {

TEST(ControlTest, CheckStatesRespectThreeStateMode) {
  TXControl box(1000, TXControlKind::Check);
  // State 2 is refused until the box is three-state, and 3 is refused even then.
  EXPECT_FALSE(box.SetCheck(2));
  box.SetThreeState(true);
  EXPECT_TRUE(box.SetCheck(2));
  EXPECT_FALSE(box.SetCheck(3));
  TXControl edit(1, TXControlKind::Edit);
  EXPECT_FALSE(edit.SetCheck(1));
}

TEST(ControlTest, ListsKeepSelectionAndDataAcrossEdits) {
  TXControl list(1050, TXControlKind::List);
  list.AddString("Beta");
  list.InsertString(0, "alpha");
  list.AddString("Gamma");
  // The items are now alpha, Beta, Gamma, so the 77 belongs to Gamma.
  list.SetItemData(2, 77);
  ASSERT_TRUE(list.SetCurSel(1));
  list.InsertString(0, "first");
  EXPECT_EQ(list.GetCurSel(), 2);  // still "Beta"
  // Deletes the selected "Beta", which clears the selection instead of passing it to a neighbour.
  // Gamma went to row 3 with the insertion and is back at row 2 with its data.
  list.DeleteString(2);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.GetItemData(2), 77);
  EXPECT_EQ(list.GetItemData(9), 0);
  EXPECT_FALSE(list.SetCurSel(9));

  struct Find {
    int start;
    const char* text;
    bool exact;
    int expected;
  };
  // Items now: first, alpha, Gamma.
  for (const Find& f : {Find{-1, "AL", false, 1}, Find{1, "f", false, 0}, Find{-1, "gamma", true, 2},
                        Find{-1, "Gam", true, -1}, Find{-1, "zz", false, -1}}) {
    EXPECT_EQ(f.exact ? list.FindStringExact(f.start, f.text) : list.FindString(f.start, f.text), f.expected)
        << f.text;
  }
  TXControl empty(1, TXControlKind::Combo);
  // Searching an empty list must end without taking a remainder by a count of zero.
  EXPECT_EQ(empty.FindString(-1, "a"), -1);
  TXControl button(1, TXControlKind::Button);
  EXPECT_EQ(button.AddString("x"), -1);
}

TEST(ControlTest, ListViewRowsKeepTheirSelectionAndImagesAcrossInserts) {
  TXControl list(1003, TXControlKind::ListView);
  for (const char* t : {"a", "b", "c", "d"}) list.AddString(t);
  list.SetMultiSelect(true);
  ASSERT_TRUE(list.IsMultiSelect());
  ASSERT_TRUE(list.SetItemSelected(1, true));
  ASSERT_TRUE(list.SetItemSelected(3, true));
  ASSERT_TRUE(list.SetItemImage(3, 6));
  // The flags and the image are stored in the items, so they move with them: rows 1 and 3 become 2
  // and 4.
  list.InsertString(0, "first");
  EXPECT_EQ(list.GetSelectedItems(), (std::vector<int>{2, 4}));
  EXPECT_EQ(list.GetItemImage(4), 6);
  EXPECT_FALSE(list.SetItemImage(9, 1));
}

TEST(ControlTest, TypedTextIsFilteredSpinValuesClamped) {
  TXControl edit(17506, TXControlKind::Edit);
  edit.SetAllowedChars("0123456789.");
  edit.SetLimitText(4);
  // The letters are dropped before the limit of 4 cuts "12.345"; cutting first would leave only
  // "12.".
  EXPECT_EQ(edit.FilterTyped("1a2.3b45"), "12.3");
  TXControl spin(1, TXControlKind::Spin);
  // The ends are given in reverse and are stored as 1 to 10, so 12.5 is held at 10.
  spin.SetRange(10, 1);
  spin.SetValue(12.5);
  EXPECT_EQ(spin.GetValue(), 10);
}

// Controls worked by the driver inside a running dialog.
class Recorder : public TXDialog {
 public:
  explicit Recorder(int templateId = 4000) : TXDialog(nullptr, templateId) {}
  // Only logs what arrives, in order, and answers FALSE.
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    events.push_back({id, code, item});
    return FALSE;
  }
  struct Event {
    UINT id, code;
    LPARAM item;
    // Lets whole event vectors be compared with EXPECT_EQ.
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  // Filled by the script, because the check states are read while the dialog is running.
  std::vector<int> radios;
};

TEST(ControlTest, DriverFiresTheCodesControlsFire) {
  // The resets come before the template and the script are registered, so that this test does not
  // depend on what an earlier one left behind.
  TXWin32::ResetForTests();
  TXWidgetKit::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXDialogTemplates::Register({4000,
                               "",
                               {{1, TXControlKind::Button},
                                {10, TXControlKind::Radio, "", TXControlTemplate::kGroupStart},
                                {11, TXControlKind::Radio},
                                {12, TXControlKind::Radio, "", TXControlTemplate::kGroupStart},
                                {20, TXControlKind::Combo},
                                {21, TXControlKind::List},
                                {22, TXControlKind::CheckList},
                                {23, TXControlKind::Spin},
                                {24, TXControlKind::Edit, "", TXControlTemplate::kHidden},
                                {25, TXControlKind::Picture}}});
  Recorder dlg;
  TXUserAgent::Get().ScriptDialog(4000, [&](TXDialogDriver& d) {
    for (int id : {20, 21, 22}) d.Find(id)->AddString("a"), d.Find(id)->AddString("b");
    // 12 is clicked first to show that the later clicks on 10 and 11 leave it checked, while 11
    // releases 10.
    d.Click(12);
    d.Click(10);
    d.Click(11);
    for (int id : {10, 11, 12}) dlg.radios.push_back(d.Find(id)->GetCheck());
    d.Select(20, 1);
    d.Select(21, 0);
    d.DoubleClick(21, 1);
    d.CheckItem(22, 1, 1);
    d.SetValue(23, 3.5);
    // The edit field is hidden, so the driver refuses to type into it and no event is logged.
    EXPECT_FALSE(d.SetText(24, "hidden"));
    // The picture button latches: the first click logs a press (1701), the second a release
    // (1700).
    d.Click(25);
    d.Click(25);
    // The first focus logs only 201 for the combo. Moving on logs 202 for the combo before 201 for
    // the list.
    d.Focus(20);
    d.Focus(21);
    // The combo has two items, so row 5 is refused without an event.
    EXPECT_FALSE(d.Select(20, 5));
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(dlg.radios, (std::vector<int>{0, 1, 1}));  // 12 is its own group
  using E = Recorder::Event;
  EXPECT_EQ(dlg.events, (std::vector<E>{{12, 400, 0},  {10, 400, 0},  {11, 400, 0},   {20, 700, 1},
                                        {21, 602, 0},  {21, 603, 1},  {22, 1500, 1},  {23, 205, 0},
                                        {25, 1701, 0}, {25, 1700, 0}, {20, 201, 0},   {20, 202, 0},
                                        {21, 201, 0},  {1, 300, 0}}));
}

// A validator that refuses "" and "x", and puts a row back into rename
// mode when it refuses "again".
uint16_t RefuseSome(TXControl* list, int row, int notification, const TXString& text) {
  if (notification != TXControl::kRenameEnded) return 1;
  // Restarting the rename from inside the validator works only if the driver does not clear the
  // editing row after the validator has answered; the test expects row 1 to be still in rename
  // mode.
  if (text == "again") (void)list->EditLabel(row);
  return text.IsEmpty() || text == "x" || text == "again" ? 0 : 1;
}

TEST(ControlTest, ListViewRowsAreRenamedThroughTheirValidator) {
  TXWin32::ResetForTests();
  TXWidgetKit::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXDialogTemplates::Register(
      {4001, "", {{30, TXControlKind::ListView}, {31, TXControlKind::ListView}, {32, TXControlKind::List}}});
  Recorder dlg(4001);
  std::vector<std::string> texts;
  std::vector<int> editing;
  TXUserAgent::Get().ScriptDialog(4001, [&](TXDialogDriver& d) {
    TXControl* list = d.Find(30);
    list->AddString("a");
    list->AddString("b");
    d.Find(31)->AddString("c");
    EXPECT_FALSE(d.RenameItem(30, 0, "z"));  // no label edit yet
    list->SetLabelEdit(true);
    list->SetLabelValidator(RefuseSome);
    d.Find(31)->SetLabelEdit(true);  // no validator: anything goes
    // A refused text leaves rename mode and fires nothing, so of the renames tried on control 30
    // only "bee" logs a 1308.
    EXPECT_FALSE(d.RenameItem(30, 1, ""));
    editing.push_back(list->GetEditingRow());
    EXPECT_FALSE(d.RenameItem(30, 1, "again"));
    editing.push_back(list->GetEditingRow());
    EXPECT_TRUE(d.RenameItem(30, 1, "bee"));
    editing.push_back(list->GetEditingRow());
    EXPECT_FALSE(d.RenameItem(30, 2, "c"));  // no such row
    EXPECT_TRUE(d.RenameItem(31, 0, ""));
    // The same driver call gives 1310 for a list view and 1006 for a list box, with the key as the
    // item.
    EXPECT_TRUE(d.PressKey(30, 302));
    EXPECT_TRUE(d.PressKey(32, 264));
    list->InsertString(0, "first");  // the rows below move, and a rename with them
    (void)list->EditLabel(1);
    // "a" was put into rename mode at row 1; this insertion moves it, and the editing row, to 2.
    list->InsertString(0, "zero");
    editing.push_back(list->GetEditingRow());
    for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemText(i).str());
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(texts, (std::vector<std::string>{"zero", "first", "a", "bee"}));
  EXPECT_EQ(editing, (std::vector<int>{-1, 1, -1, 2}));
  using E = Recorder::Event;
  EXPECT_EQ(dlg.events, (std::vector<E>{{30, 1308, 1}, {31, 1308, 0}, {30, 1310, 302}, {32, 1006, 264}, {1, 300, 0}}));
}

// A list with extended multiple selection: plain clicks select one item,
// Control-clicks add or take out one, and the selection follows its items
// through edits. A single-selection list refuses Control-clicks.
TEST(ControlTest, MultipleSelectionListsAnswerTheirItemsInListOrder) {
  TXWin32::ResetForTests();
  TXWidgetKit::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXDialogTemplates::Register({4002, "", {{30, TXControlKind::List, "", TXControlTemplate::kMultiSelect},
                                          {31, TXControlKind::List}}});
  Recorder dlg(4002);
  std::vector<std::vector<int>> seen;
  TXUserAgent::Get().ScriptDialog(4002, [&](TXDialogDriver& d) {
    TXControl* many = d.Find(30);
    for (const char* t : {"a", "b", "c", "d", "e"}) many->AddString(t), d.Find(31)->AddString(t);
    d.Select(30, 1);
    // Each toggle adds its row to the one chosen by the plain click. The result is in list order,
    // not in click order.
    for (int i : {4, 0, 3}) d.ToggleSelect(30, i);
    seen.push_back(many->GetSelectedItems());  // 0, 1, 3, 4
    // Rows 0, 3 and 4 remain selected, and the caret is on row 1. The insertion makes them 1, 4
    // and 5 with the caret on 2, and deleting row 4 then leaves 1 and 4.
    d.ToggleSelect(30, 1);                      // out again
    many->InsertString(0, "first");
    many->DeleteString(4);                      // "d"
    seen.push_back(many->GetSelectedItems());   // "a" and "e" moved
    EXPECT_EQ(many->GetCurSel(), 2);            // the caret stayed on "b", the last one clicked
    // A plain click drops the other selected rows and keeps its own.
    d.Select(30, 2);
    seen.push_back(many->GetSelectedItems());
    // The refused toggle selects nothing and logs nothing, so the single-selection list's only 602
    // comes from the Select that follows.
    EXPECT_FALSE(d.ToggleSelect(31, 2));
    d.Select(31, 3);
    seen.push_back(d.Find(31)->GetSelectedItems());
    EXPECT_FALSE(d.Find(31)->SetItemSelected(1, true));
    d.PressOK();
  });
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 1, 3, 4}, {1, 4}, {2}, {3}}));
  using E = Recorder::Event;
  EXPECT_EQ(dlg.events, (std::vector<E>{{30, 602, 1}, {30, 602, 4}, {30, 602, 0}, {30, 602, 3}, {30, 602, 1},
                                        {30, 602, 2}, {31, 602, 3}, {1, 300, 0}}));
}

}  // namespace
