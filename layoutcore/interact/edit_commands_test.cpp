// The editing commands as the controller routes them: the item views'
// tables, the selection command handler and the edit commands, on the
// sample table (Country, Revenue) clicked as a user would.
#include "layoutcore/interact/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/dialogs/arrange_dlgs.h"
#include "layoutcore/dialogs/cell_size_dlg.h"
#include "layoutcore/dialogs/label_dlg.h"
#include "layoutcore/interact/block_dialog_service.h"
#include "layoutcore/dialogs/block_options_data.h"
#include "calcweave/aggregate_dlg.h"
#include "layoutcore/dialogs/sorts_dlg.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/interact/edit_testing.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/interact/selection_command_handler.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/render/rtf_writer.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/command_state.h"
#include "widgetkit/command_table.h"
#include "widgetkit/data_object.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/message_box.h"
#include "widgetkit/popup_menu.h"
#include "widgetkit/user_agent.h"
#include "win32/clipboard.h"
#include "win32/gdi/surface.h"

namespace {

class EditCommandsTest : public TXEditFixture {
 protected:
  EditCommandsTest() : TXEditFixture(973000) {}
  void SetUp() override {
    TXEditFixture::SetUp();
    table = AddTable({1, 4});  // Country, Revenue
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(Rows().empty());
  }
  TXCommandState Update(uint16_t id, int* answered = nullptr) {
    TXCommandState state(id);
    const int a = controller->OnUpdateCommand(&state);
    if (answered) *answered = a;
    return state;
  }
  std::vector<std::string> Revenues() {
    std::vector<std::string> out;
    for (const auto& row : Rows())
      if (row.size() == 2 && row[0] != "Country" && !row[1].empty() && !row[0].empty()) out.push_back(row[1]);
    return out;
  }
  std::vector<TXFirst*> Selected() {
    std::vector<TXFirst*> objects;
    (void)controller->GetSelection()->CollectSelectedObjects(objects);
    return objects;
  }
  TXCellFmt* SelectedCell() { return Selected().empty() ? nullptr : dynamic_cast<TXCellFmt*>(Selected()[0]); }
  // The hit of a point in no cell, in the root's section at `wanted` (0 the
  // head), in the structure display.
  bool RootAreaOf(int wanted, TXCellPosition& hit) {
    for (int y = 0; y < 30000; y += 50) {
      hit.Reset();
      hit.SetController(controller);
      int position = -1;
      if (hit.LocatePoint(POINT{300, y}, 0) == 1 && hit.GetDepth() == 1 && !hit.GetLastLevelModel() &&
          TXAreaSection(report.GetFormatRoot(), &hit, position) && position == wanted)
        return true;
    }
    return false;
  }
  // Revenue by Country down the side and Region across, below the table.
  TXWOBMatrixBlockFmt* AddCrosstab() {
    TXArrayULong rows, columns, body;
    rows.Add(vars[1]);
    columns.Add(vars[0]);
    body.Add(vars[4]);
    return report.BuildCrosstabBlock(rows, columns, body, POINT{150, 9000}, nullptr, nullptr, nullptr);
  }

  TXWOBTableBlockFmt* table = nullptr;
};

TEST_F(EditCommandsTest, SelectAllFromACellSelectsEachCellOfItsTableOnce) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(40811); }), 1);
  const std::vector<TXFirst*> objects = Selected();
  const std::set<TXFirst*> distinct(objects.begin(), objects.end());
  EXPECT_EQ(distinct.size(), objects.size());
  EXPECT_GT(objects.size(), 6u);  // more than one column's cells
  for (TXFirst* o : objects) EXPECT_NE(dynamic_cast<TXCellFmt*>(o), nullptr);
}

TEST_F(EditCommandsTest, SortingAColumnAndPressingAgainRemovesTheSort) {
  const std::vector<std::string> unsorted = Revenues();
  ASSERT_EQ(unsorted.size(), 6u);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(controller->GetSelection()->GetEntryKind(0), 4);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35015); }), 1);
  std::vector<std::string> ascending = Revenues();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                             [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); }));
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(Update(35015).m_nChecked, 1);
  // Pressed again: the sort goes, the rows are back in their order; the
  // action is recorded in any case.
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35015); }), 1);
  EXPECT_EQ(Revenues(), unsorted);
}

TEST_F(EditCommandsTest, RankingCommands) {
  // Top 3 through the scripted dialog leaves three countries.
  ASSERT_TRUE(ClickCell(vars[1], 0));
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) {
    d.SetCheck(TXRankingDlg::kTop, 1);
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35252); }), 1);
  EXPECT_EQ(Revenues().size(), 3u);
  // 35022 removes it without a dialog.
  ASSERT_TRUE(ClickCell(vars[1], 0));
  const size_t asked = TXUserAgent::Get().GetLog().size();
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35022); }), 1);
  EXPECT_EQ(TXUserAgent::Get().GetLog().size(), asked);
  EXPECT_EQ(table->GetSortList(0)->GetSize(), 0);
  EXPECT_EQ(Revenues().size(), 6u);
  // A plain sort and a filter on Country: any answer but 2 cancels; with 2
  // and then Cancel in the dialog both stay; OK removes them.
  ASSERT_TRUE(table->GetSortList(0)->AddSort(data.Dictionary(), vars[1], 1).Succeeded());
  table->GetFilterList()->AddEntry(vars[1])->SetActive(false);
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  for (int answer : {kTXStay, kTXGoAhead}) {
    ASSERT_TRUE(ClickCell(vars[1], 0));
    TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, answer, 21138);
    TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
    EXPECT_TRUE(edit.EditRanking(0).Failed());
    EXPECT_EQ(report.GetUserAction(), nullptr);
    EXPECT_EQ(table->GetSortList(0)->GetSize(), 1);
    EXPECT_EQ(table->GetFilterList()->GetCount(), 1);
  }
  EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 1u);  // the first answer never reached the dialog
  TXUserAgent::ResetForTests();
  ASSERT_TRUE(ClickCell(vars[1], 0));
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::MessageBox, kTXGoAhead, 21138);
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) {
    d.SetCheck(TXRankingDlg::kTop, 1);
    d.PressOK();
  });
  EXPECT_TRUE(edit.EditRanking(0).Succeeded());
  ASSERT_EQ(table->GetSortList(0)->GetSize(), 1);
  EXPECT_TRUE(table->GetSortList(0)->GetAt(0)->IsRanking());
  EXPECT_EQ(table->GetFilterList()->GetCount(), 0);
}

TEST_F(EditCommandsTest, TheSortsDialogSortsByRevenueDescendingAndAnApplyOutlivesCancel) {
  const auto descending = [](const std::vector<std::string>& v) {
    return std::is_sorted(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return std::stod(a) > std::stod(b); });
  };
  ASSERT_FALSE(descending(Revenues()));
  table->GetSortList(0)->RemoveAll();
  // Revenue picked, set descending, OK.
  TXUserAgent::Get().ScriptDialog(TXSortVariablePicker::kTemplateId, [](TXDialogDriver& d) {
    const int revenue = d.Find(TXSortVariablePicker::kList)->FindString(-1, "Revenue");
    ASSERT_TRUE(d.Select(TXSortVariablePicker::kList, revenue));
    d.PressOK();
  });
  const auto setDescending = [](TXDialogDriver& d) {
    ASSERT_TRUE(d.Click(TXSortsPage::kAdd));
    ASSERT_TRUE(d.Select(TXSortsPage::kList, d.Find(TXSortsPage::kList)->GetCount() - 1));
    ASSERT_TRUE(d.Click(TXSortsPage::kDescending));
  };
  TXUserAgent::Get().ScriptDialogClass("TXSortsDlg", [&](TXDialogDriver& d) {
    setDescending(d);
    d.PressOK();
  });
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_TRUE(Update(34914).m_bEnabled);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34914); }), 1);
  EXPECT_TRUE(descending(Revenues()));
  EXPECT_EQ(Revenues().size(), 6u);
  // Undone; then Apply and Cancel: the Apply stays, as one step.
  ASSERT_TRUE(controller->GetUndoList().Undo());
  ASSERT_FALSE(descending(Revenues()));
  TXUserAgent::Get().ScriptDialog(TXSortVariablePicker::kTemplateId, [](TXDialogDriver& d) {
    ASSERT_TRUE(d.Select(TXSortVariablePicker::kList, d.Find(TXSortVariablePicker::kList)->FindString(-1, "Revenue")));
    d.PressOK();
  });
  TXUserAgent::Get().ScriptDialogClass("TXSortsDlg", [&](TXDialogDriver& d) {
    setDescending(d);
    d.PressApply();
    d.PressCancel();
  });
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34914); }), 1);
  EXPECT_TRUE(descending(Revenues()));
  // Cancelled untouched: nothing changes, no step.
  TXUserAgent::Get().ScriptDialogClass("TXSortsDlg", [](TXDialogDriver& d) { d.PressCancel(); });
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(34914); }), 1);
  EXPECT_EQ(TXUserAgent::Get().PendingScriptCount(), 0u);
}

TEST_F(EditCommandsTest, BoldOnAMixedSelectionMakesAllBoldAndTheRtfShowsIt) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* first = SelectedCell();
  ASSERT_NE(first, nullptr);
  TXCellStyle* style = first->GetCellStyle();
  ASSERT_NE(style, nullptr);
  style->SetTextFontBold(true);
  ASSERT_TRUE(ClickCell(vars[1], 0, MK_CONTROL));
  ASSERT_EQ(controller->GetSelection()->GetCount(), 2);
  EXPECT_EQ(Update(34988).m_nChecked, 2);  // mixed
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34988); }), 1);
  EXPECT_EQ(Update(34988).m_nChecked, 1);
  for (TXFirst* o : Selected()) EXPECT_TRUE(dynamic_cast<TXCellFmt*>(o)->GetCellStyle()->GetTextFont().IsBold());
  (void)Rows();
  TXRtfWriter rtf;
  rtf.Write(controller, controller->GetRootItemView());
  const std::string text(rtf.GetText());
  EXPECT_NE(text.find("\\b "), std::string::npos);
  // All bold: pressed again it goes.
  EXPECT_EQ(controller->OnCommand(34988), 1);
  for (TXFirst* o : Selected()) EXPECT_FALSE(dynamic_cast<TXCellFmt*>(o)->GetCellStyle()->GetTextFont().IsBold());
}

// The font box takes the selected cell's font at an update, keeps what the
// user chose in it, applies its size with 34874 and, once the selection
// changes, takes the new selection's font.
TEST_F(EditCommandsTest, TheFontBoxFollowsTheSelectionAndAppliesItsSize) {
  TXFontBarControl* box = dynamic_cast<TXFontBarControl*>(TXBarControls::Install(kTXFontControl));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* cell = SelectedCell();
  const int before = cell->GetCellStyle()->GetTextFont().GetSize();
  (void)Update(34874);
  EXPECT_TRUE(box->IsFilled());
  EXPECT_EQ(box->GetPointSize(), before);
  box->SetPointSize(before + 4);
  (void)Update(34874);
  EXPECT_EQ(box->GetPointSize(), before + 4);  // filled already: the choice stays
  EXPECT_EQ(controller->OnCommand(34874), 1);
  EXPECT_EQ(cell->GetCellStyle()->GetTextFont().GetSize(), before + 4);
  ASSERT_TRUE(ClickCell(vars[1], 0));
  box->SetFaceName("Not a face of the cell");
  (void)Update(34875);
  EXPECT_EQ(box->GetFaceName(), SelectedCell()->GetCellStyle()->GetTextFont().GetName());
  TXBarControls::Remove(kTXFontControl);
}

TEST_F(EditCommandsTest, BorderSidesToggleWithTheLineStyle) {
  TXBarControls::Install(TXSelectionCommandHandler::kLineStyleControl)->SetValue(12);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* cell = SelectedCell();
  ASSERT_NE(cell, nullptr);
  const auto top = [&] {
    int32_t s = 0;
    TXCellFormatTarget t;
    EXPECT_TRUE(t.AttachSelection(Selected(), controller->GetSelection()).Succeeded());
    (void)t.GetBorderStyle(kTXSideTop, s);
    return s;
  };
  const int32_t before = top();
  EXPECT_EQ(controller->OnCommand(35000), 1);
  EXPECT_EQ(top(), 12);
  EXPECT_EQ(Update(35000).m_nChecked, 1);
  EXPECT_EQ(controller->OnCommand(35000), 1);
  EXPECT_EQ(top(), 1);  // the border is removed again
  (void)before;
  TXBarControls::Remove(TXSelectionCommandHandler::kLineStyleControl);
  EXPECT_EQ(controller->GetRootItemView()->GetCommandHandler()->ExecuteBorderCommand(35000), 0);
}

TEST_F(EditCommandsTest, TheFormulaBarCommitsAFormulaClearsACellAndRefusesFaultyText) {
  TXBarControl* bar = TXBarControls::Install(33096);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  const std::vector<std::string> before = Revenues();
  bar->SetText("=<Revenue>*2");
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(33097); }), 1);
  const std::vector<std::string> doubled = Revenues();
  ASSERT_EQ(doubled.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(std::stod(doubled[i]), 2 * std::stod(before[i]));
  // A text that does not parse: message 28651, the faulty range selected,
  // nothing changed.
  ASSERT_TRUE(ClickCell(table->GetDictionary()->FindByFormula("=<Revenue>*2"), 0));
  bar->SetText("=<Revenue> * * 2");
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(33097); }), 0);
  const auto log = TXUserAgent::Get().GetLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().question.templateId, 28651);
  EXPECT_LT(bar->GetSelectionStart(), bar->GetSelectionEnd());
  EXPECT_EQ(Revenues(), doubled);
  // An empty text clears the cell.
  bar->SetText("");
  TXCellFmt* cell = SelectedCell();
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(33097); }), 1);
  EXPECT_TRUE(cell->IsEmpty());
}

TEST_F(EditCommandsTest, InsertingARowMakesOneUndoStep) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  const TXReportZoneFmtList* zones = table->GetZoneList();
  const auto lines = [&] {
    int n = 0;
    for (int z = 0; z < zones->GetCount(); ++z) n += zones->GetAt(z)->GetLineCount(0, 0);
    return n;
  };
  const int before = lines();
  EXPECT_EQ(Update(35009).m_bEnabled, 1);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35009); }), 1);
  EXPECT_GT(lines(), before);
}

TEST_F(EditCommandsTest, SelectionConditionsOfTheItemViews) {
  // 40809 on an empty cell is not the item view's: the handler gets it.
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* cell = SelectedCell();
  ASSERT_TRUE(cell->ClearContent().Succeeded());
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(40809); }), 0);
  // 34883 with a single cell selected as a whole (kind 3) is not handled.
  TXSelectionCommandHandler handler;
  ASSERT_TRUE(handler.Init(controller).Succeeded());
  controller->GetSelection()->Clear();
  controller->GetSelection()->Add(cell, RECT{0, 0, 10, 10});
  handler.RefreshTarget();
  EXPECT_EQ(handler.ResolveKind(), 3);
  EXPECT_EQ(handler.Execute(34883), 0);
  EXPECT_TRUE(handler.IsSingleOrEmptyKind1());
  // With no selection Update answers nothing; the query holds.
  controller->GetSelection()->Clear();
  handler.RefreshTarget();
  TXCommandState state(34898);
  EXPECT_EQ(handler.Update(&state), 0);
  EXPECT_TRUE(handler.IsSingleOrEmptyKind1());
  // The block selected at top level: 34888 and 35014 answer 0 at the view.
  controller->GetSelection()->Add(table, RECT{0, 0, 10, 10});
  auto* view = dynamic_cast<TXItemView*>(controller->GetRootItemView());
  TXItemView* tableView = nullptr;
  controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (auto* v = dynamic_cast<TXItemView*>(zone->GetItem(i)); v && v->GetModelObject() == table) tableView = v;
  });
  ASSERT_NE(view, nullptr);
  if (tableView) {
    EXPECT_EQ(tableView->OnCommand(34888), 0);
    EXPECT_EQ(tableView->OnCommand(35014), 0);
  }
}

// Its entries show the commands' menu texts from the command table (a
// command without one shows its number).
TEST_F(EditCommandsTest, TheTableMenuSendsItsOwnFormatCommand) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCommandState state(35104);
  ASSERT_EQ(controller->OnUpdateCommand(&state), 1);
  EXPECT_EQ(state.GetEffectiveId(), 34922u);
  TXUserAgent::Get().ClearLog();
  auto* view = dynamic_cast<TXElementView*>(controller->GetSelection()->GetCurrentHitItem());
  ASSERT_NE(view, nullptr);
  controller->GetSelection()->Clear();
  TXCommandTable::Register(34922, {"Format &Table...", "Format Table", ""});
  TXCommandTable::Register(40801, {"Cu&t", "Cut", ""});
  struct Texts : TXUserAgentFrontEnd {
    std::map<UINT, std::string> shown;
    int Ask(const TXQuestion& q, TXDialogDriver*, TXString*) override {
      for (int i = 0; q.menu && i < q.menu->GetItemCount(); ++i) shown[q.menu->GetItemId(i)] = q.menu->GetItemText(i).str();
      return 0;
    }
  } texts;
  TXUserAgent::Get().SetFrontEnd(&texts);
  EXPECT_EQ(view->ShowContextMenu(POINT{0, 0}), 1);
  TXUserAgent::Get().SetFrontEnd(nullptr);
  TXCommandTable::ResetForTests();
  const auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, TXQuestionKind::PopupMenu);
  const std::vector<int>& offered = log[0].question.choices;
  EXPECT_NE(std::find(offered.begin(), offered.end(), 34922), offered.end());
  EXPECT_EQ(std::find(offered.begin(), offered.end(), 34844), offered.end());
  EXPECT_EQ(texts.shown[34922], "Format &Table...") << "the substituted command's own text";
  EXPECT_EQ(texts.shown[40801], "Cu&t");
  EXPECT_EQ(texts.shown[40803], "40803") << "no text registered";
}

// A crosstab's menu sends its own format command (34844) where the
// table's sends 34922.
TEST_F(EditCommandsTest, TheCrosstabMenuSendsItsOwnFormatCommand) {
  TXWOBMatrixBlockFmt* crosstab = AddCrosstab();
  ASSERT_NE(crosstab, nullptr);
  (void)Rows();
  TXElementView* view = nullptr;
  controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
    for (int i = 0; i < zone->GetItemCount(); ++i)
      if (auto* v = dynamic_cast<TXElementView*>(zone->GetItem(i)); v && v->GetModelObject() == crosstab) view = v;
  });
  ASSERT_NE(view, nullptr);
  controller->GetSelection()->Clear();
  TXUserAgent::Get().ClearLog();
  EXPECT_EQ(view->ShowContextMenu(POINT{0, 0}), 1);
  const auto log = TXUserAgent::Get().GetLog();
  ASSERT_EQ(log.size(), 1u);
  const std::vector<int>& offered = log[0].question.choices;
  EXPECT_NE(std::find(offered.begin(), offered.end(), 34844), offered.end());
  EXPECT_EQ(std::find(offered.begin(), offered.end(), 34922), offered.end());
}

// Deleting from the table: one undo step exactly when something went.
TEST_F(EditCommandsTest, DeletingCountsWhatWasRemoved) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  auto* view = dynamic_cast<TXBlockLayout*>(controller->GetSelection()->GetCurrentHitItem());
  ASSERT_NE(view, nullptr);
  TXCellFmt* cell = SelectedCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34813); }), 1);
  EXPECT_TRUE(Revenues().empty());  // the Revenue column went
  // Nothing selected in the block: nothing goes, no step (the layout made
  // new views).
  ASSERT_TRUE(ClickCell(vars[1], 0));
  view = dynamic_cast<TXBlockLayout*>(controller->GetSelection()->GetCurrentHitItem());
  ASSERT_NE(view, nullptr);
  controller->GetSelection()->Clear();
  EXPECT_EQ(ExpectOneStep(false, [&] { return view->DeleteSelection(); }), 0);
}

// A deletion undone at once, before any layout: nothing of what went is
// still selected (the undo clears the selection and would reach it).
TEST_F(EditCommandsTest, ADeletionIsUndoneBeforeTheNextLayout) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(controller->OnCommand(34813), 1);
  EXPECT_TRUE(Selected().empty());
  ASSERT_TRUE(controller->GetUndoList().Undo());
  EXPECT_EQ(Revenues().size(), 6u);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  edit.SetSelectionKind(3);
  EXPECT_TRUE(edit.DeleteSelection().Succeeded());
  EXPECT_TRUE(Selected().empty());
  ASSERT_TRUE(controller->GetUndoList().Undo());
  EXPECT_EQ(Revenues().size(), 6u);
}

// The data manager's variable dialogs, answered by the user agent.
TEST_F(EditCommandsTest, TheVariableDialogsChangeTheCellOrItsDefinition) {
  TXFormulaError err;
  const uint32_t half = data.dictionary.CreateFormulaVariable("=<Revenue> / 2", "Half", err);
  ASSERT_NE(half, 0u);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  EXPECT_EQ(ExpectOneStep(false, [&] { return edit.EditCellVariable().Succeeded() ? 1 : 0; }), 0);  // cancelled
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableDialog", static_cast<int>(half), {}, {}});
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.EditCellVariable().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(SelectedCell()->GetVariable(), half);
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableEditor", 1, "=<Revenue> / 4", {}});
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.RedefineVariable().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(data.dictionary.GetEntry(half)->m_formulaText, "=<Revenue> / 4");
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableEditor", 1, "=<Revenue> / ", {}});
  EXPECT_EQ(ExpectOneStep(false, [&] { return edit.RedefineVariable().Succeeded() ? 1 : 0; }), 0);
  EXPECT_EQ(data.dictionary.GetEntry(half)->m_formulaText, "=<Revenue> / 4");
}

// 34916: the variable dialog on the report's dictionary. A chosen variable
// becomes the single cell's (its alerters cleared); variables defined in
// the dialog alone still leave a step; without a single cell a choice
// shows nowhere; changed data marks the report modified.
TEST_F(EditCommandsTest, TheVariablesDialogShowsTheChoiceOrKeepsTheNewVariables) {
  TXFormulaError err;
  const uint32_t half = data.dictionary.CreateFormulaVariable("=<Revenue> / 2", "Half", err);
  ASSERT_NE(half, 0u);
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  const auto named = [&](const char* name) {
    for (uint32_t v : data.dictionary.GetVariables())
      if (data.dictionary.GetEntry(v)->m_name == TXString(name)) return v;
    return uint32_t{0};
  };
  struct Case {
    const char* what;
    bool onCell;
    int answer;  // -1: Half
    const char* text;
    bool step;
    bool showsHalf;
    const char* defined;
  } cases[] = {
      {"cancelled", true, 0, "", false, false, nullptr},
      {"a variable defined, none chosen", true, 0, "define Fourth =<Revenue> / 4", true, false, "Fourth"},
      {"a definition the dictionary refuses", true, 0, "define Broken =<Revenue> /", false, false, nullptr},
      {"not a variable of the dictionary", true, 999999, "", false, false, nullptr},
      {"no cell: the choice shows nowhere", false, -1, "", false, false, nullptr},
      {"chosen, with a definition", true, -1, "define Third =<Revenue> / 3", true, true, "Third"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ClickCell(vars[4], 0));
    TXCellFmt* cell = SelectedCell();
    ASSERT_NE(cell, nullptr);
    TXArrayAlerterInfo alerted;
    alerted.Add(TXAlerterInfo(7));
    cell->SetAlerterList(alerted);
    const uint32_t before = cell->GetVariable();
    if (!c.onCell) controller->GetSelection()->Clear();
    TXUserAgent::Get().ClearLog();
    TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableDialog",
                               c.answer < 0 ? static_cast<int>(half) : c.answer, c.text, {}});
    EXPECT_EQ(ExpectOneStep(c.step, [&] { return edit.EditVariables().Succeeded() ? 1 : 0; }), 1);
    const auto log = TXUserAgent::Get().GetLog();
    ASSERT_EQ(log.size(), 1u);
    // The dialog starts on the cell's variable and knows the block's
    // dimensions (Country and the captions' texts), not its measure.
    const std::string asked = log[0].question.text.str();
    if (c.onCell) {
      EXPECT_EQ(asked.rfind("variable " + std::to_string(before) + "; dimensions " + std::to_string(vars[1]) + " ", 0), 0u)
          << asked;
      EXPECT_EQ(asked.find(" " + std::to_string(vars[4]) + " "), std::string::npos) << asked;
    } else {
      EXPECT_EQ(asked, "variable 0; dimensions");
    }
    EXPECT_EQ(cell->GetVariable(), c.showsHalf ? half : before);
    EXPECT_EQ(cell->GetAlerterCount(), c.showsHalf ? 0 : 1);
    if (c.defined) { EXPECT_NE(named(c.defined), 0u); }
    if (c.showsHalf) {  // back to Revenue for the next case
      ASSERT_TRUE(ClickCell(half, 0));
      TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableDialog", static_cast<int>(vars[4]), {}, {}});
      ASSERT_TRUE(edit.EditVariables().Succeeded());
    }
  }
  EXPECT_EQ(named("Broken"), 0u);
  // Changed data: the report is modified and laid out again, no step.
  ASSERT_TRUE(ClickCell(vars[4], 0));
  report.SetModified(0);
  TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXVariableDialog", 0, "data changed", {}});
  EXPECT_EQ(ExpectOneStep(false, [&] { return edit.EditVariables().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(report.IsModified(), 1);
  EXPECT_EQ(report.GetFormatRoot()->GetChangeLevel(), 0);  // computed and laid out
}

// 34889: a quick ascending sort on the clicked column, one step.
TEST_F(EditCommandsTest, QuickSortSortsTheColumnAscending) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(Update(34889).m_bEnabled, 1);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34889); }), 1);
  std::vector<std::string> ascending = Revenues();
  ASSERT_EQ(ascending.size(), 6u);
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                             [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); }));
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(Update(34889).m_bEnabled, 0);  // sorted already
}

// A structure written back without a layout (applied to the blocks in
// place, or replacing the whole format) leaves no view on what went: a
// click where a Revenue cell stood selects nothing, and the next layout
// shows the table without its Revenue column.
TEST_F(EditCommandsTest, AStructureWrittenBackIsLaidOutAgainByTheNextRefresh) {
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    if (inPlace) {  // a fresh table again
      ASSERT_TRUE(report.RemoveAllBlocks().Succeeded());
      table = AddTable({1, 4});
      ASSERT_EQ(Revenues().size(), 6u);
    }
    ASSERT_TRUE(ClickCell(vars[4], 0));
    const POINT stood = held.back();
    (void)table->GetBlockId();  // the copy's twin carries the number
    std::unique_ptr<TXStructureNode> tree(report.BuildStructureTree());
    ASSERT_NE(tree, nullptr);
    TXStructureNode* twin = nullptr;
    for (int i = 0; i < tree->GetChildCount(); ++i)
      if (auto* b = dynamic_cast<TXBlockFmt*>(tree->GetChild(i)->GetFormat()); b && b->GetBlockNumber() == table->GetBlockNumber())
        twin = tree->GetChild(i);
    ASSERT_NE(twin, nullptr);
    int revenue = -1;
    for (int i = 0; i < twin->GetSectionVariableCount(2); ++i)
      if (twin->GetSectionVariable(2, i) == vars[4]) revenue = i;
    ASSERT_TRUE(twin->RemoveSectionVariable(2, revenue).Succeeded());
    ASSERT_TRUE((inPlace ? report.ApplyStructure(tree.get(), 0) : report.ReplaceFromStructure(tree.get(), 0)).Succeeded());
    controller->GetSelection()->Clear();
    (void)controller->OnButtonDown(&window, stood, TXKeyState(MK_LBUTTON));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Revenues().empty());
    EXPECT_FALSE(ClickCell(vars[4], 0));
    EXPECT_TRUE(ClickCell(vars[1], 0));
  }
}

// The quick sorts no command calls: the test changes nothing; the sort by
// place is descending, and in a crosstab takes the axis of the clicked
// caption (Region across the top sorts the columns, Country down the side
// the rows).
TEST_F(EditCommandsTest, TheQuickSortByPlaceSortsTheAxisOfTheCaption) {
  // The views (and their handlers) are made anew by each layout.
  const auto edit = [&]() -> TXEditCommands& {
    return *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  };
  controller->GetSelection()->Clear();
  edit().SetSelectionKind(0);
  EXPECT_TRUE(edit().CanQuickSort().Failed());
  ASSERT_TRUE(ClickCell(vars[1], 0));
  edit().SetSelectionKind(4);
  EXPECT_EQ(ExpectOneStep(false, [&] { return edit().CanQuickSort().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(table->GetSortList(0)->GetSize(), 0);
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit().QuickSortByPlace().Succeeded() ? 1 : 0; }), 1);
  std::vector<std::string> countries;
  for (const auto& row : Rows())
    if (row.size() == 2 && row[0] != "Country" && !row[0].empty() && (countries.empty() || countries.back() != row[0]))
      countries.push_back(row[0]);  // a section's lines show their country
  ASSERT_EQ(countries.size(), 6u);
  EXPECT_TRUE(std::is_sorted(countries.rbegin(), countries.rend()));

  TXWOBMatrixBlockFmt* crosstab = AddCrosstab();
  ASSERT_NE(crosstab, nullptr);
  // Clicks over the crosstab's view until a cell of the variable is selected.
  const auto clickIn = [&](uint32_t variable) {
    (void)Rows();
    TXViewItem* view = nullptr;
    controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      for (int i = 0; i < zone->GetItemCount(); ++i)
        if (auto* v = dynamic_cast<TXElementView*>(zone->GetItem(i)); v && v->GetModelObject() == crosstab) view = v;
    });
    for (int y = 20; view && y < view->GetHeight(); y += 60)
      for (int x = 20; x < view->GetWidth(); x += 150) {
        controller->GetSelection()->Clear();
        (void)controller->OnButtonDown(&window, POINT{200 + view->GetX() + x, 200 + view->GetY() + y},
                                       TXKeyState(MK_LBUTTON));
        if (TXCellFmt* cell = SelectedCell(); cell && cell->GetVariable() == variable && Selected().size() == 1)
          return true;
      }
    return false;
  };
  for (int axis : {1, 0}) {
    SCOPED_TRACE(axis);
    ASSERT_TRUE(clickIn(axis == 1 ? vars[0] : vars[1]));
    edit().SetSelectionKind(4);
    EXPECT_EQ(ExpectOneStep(true, [&] { return edit().QuickSortByPlace().Succeeded() ? 1 : 0; }), 1);
    const TXSortDescrList* sorts = crosstab->GetSortList(axis);
    ASSERT_EQ(sorts->GetSize(), 1);
    EXPECT_EQ(sorts->GetAt(0)->GetVariable(), axis == 1 ? vars[0] : vars[1]);
    EXPECT_NE(sorts->GetAt(0)->m_nDirection, 0);
  }
}

// On a measure the sort by place orders the rows by the measure, largest
// first; asked again it adds nothing.
TEST_F(EditCommandsTest, TheQuickSortByPlaceOnAMeasureOrdersTheRowsByIt) {
  const auto edit = [&]() -> TXEditCommands& {
    return *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  };
  const auto larger = [](const std::string& a, const std::string& b) { return std::stod(a) > std::stod(b); };
  const std::vector<std::string> unsorted = Revenues();
  ASSERT_EQ(unsorted.size(), 6u);
  ASSERT_FALSE(std::is_sorted(unsorted.begin(), unsorted.end(), larger));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(ClickCell(vars[4], 0));
    edit().SetSelectionKind(4);
    EXPECT_EQ(ExpectOneStep(true, [&] { return edit().QuickSortByPlace().Succeeded() ? 1 : 0; }), 1);
    EXPECT_EQ(table->GetSortList(0)->GetSize(), 1);
    std::vector<std::string> sorted = Revenues();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), larger));
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> same = unsorted;
    std::sort(same.begin(), same.end());
    EXPECT_EQ(sorted, same);  // the same rows, in another order
  }
}

// 35247: a new variable of the clicked cell's, which the cell then shows;
// a measure taken in its cell's context (Country) computes the same values
// here. A taken name keeps the dialog open and changes nothing.
TEST_F(EditCommandsTest, TheLabelDialogPutsANewVariableIntoTheCell) {
  const std::vector<std::string> before = Revenues();
  struct Case {
    const char* what;
    uint32_t clicked;
    std::function<void(TXDialogDriver&)> drive;
    int result;
    const char* shown;  // the name of the cell's variable afterwards
  } cases[] = {
      {"a taken name, then Cancel", vars[4],
       [](TXDialogDriver& d) {
         d.SetText(TXLabelDlg::kName, "Country");
         d.PressOK();
         d.PressCancel();
       },
       0, "Revenue"},
      {"the measure in its context", vars[4],
       [](TXDialogDriver& d) {
         d.SetText(TXLabelDlg::kName, "Net");
         d.Click(TXLabelDlg::kInContext);
         d.PressOK();
       },
       1, "Net"},
      {"a dimension", vars[1],
       [](TXDialogDriver& d) {
         d.SetText(TXLabelDlg::kName, "Land");
         d.PressOK();
       },
       1, "Land"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ClickCell(c.clicked, 0)) << c.what;
    EXPECT_EQ(Update(35247).m_bEnabled, 1) << c.what;
    TXUserAgent::Get().ScriptDialogClass("TXLabelDlg", c.drive);
    EXPECT_EQ(ExpectOneStep(c.result == 1, [&] { return controller->OnCommand(35247); }), c.result) << c.what;
    EXPECT_EQ(data.dictionary.GetEntry(SelectedCell()->GetVariable())->m_name, c.shown) << c.what;
  }
  const uint32_t net = data.dictionary.FindByName("Net");
  ASSERT_NE(net, 0u);
  EXPECT_NE(data.dictionary.GetEntry(net)->m_formulaText.Find(" In "), TXString::npos);
  EXPECT_EQ(Revenues(), before);
}

// 35241: the aggregates dialog over the clicked part's variable, run by
// the block-option service; what OK set the block shows at the next run.
TEST_F(EditCommandsTest, TheBlockOptionsDialogSetsTheAggregatesOfThePart) {
  TXBlockDialogService service;
  TXAggregateChoice* proxy = nullptr;
  ASSERT_TRUE(service.CreateBlockOptions(&proxy).Succeeded());
  EXPECT_NE(dynamic_cast<TXAggregateProxy*>(proxy), nullptr);
  EXPECT_TRUE(service.DeleteBlockOptions(proxy).Succeeded());
  EXPECT_EQ(service.RunBlockOptionsDialog(nullptr), -1);

  constexpr int kCount = TXAggregateDlg::kFirstBox + 1;  // available for any variable
  std::vector<int> countShown;
  for (bool ok : {false, true, false}) {
    ASSERT_TRUE(ClickCell(vars[4], 0));
    EXPECT_EQ(Update(35241).m_bEnabled, 1);
    TXUserAgent::Get().ScriptDialog(TXAggregateDlg::kTemplateId, [&, ok](TXDialogDriver& d) {
      countShown.push_back(d.Find(kCount)->GetCheck());
      if (!ok) {
        d.PressCancel();
        return;
      }
      d.Click(kCount);
      d.PressOK();
    });
    EXPECT_EQ(ExpectOneStep(ok, [&] { return controller->OnCommand(35241); }), ok ? 1 : 0);
  }
  EXPECT_EQ(countShown, (std::vector<int>{0, 0, 1}));
}

// 34887 asks for measure cells the block computes in one context and that
// stand for no entry of its axes (a total under a level); 35013 and the
// menu's 35233 follow the same check.
TEST_F(EditCommandsTest, TheBreakCommandsFollowTheCalculationCheckOfTheCells) {
  TXBarControl* bar = TXBarControls::Install(33096);
  ASSERT_TRUE(ClickCell(0, 0));  // an empty cell of the first Country footer
  bar->SetText("=Sum(<Revenue>)");
  ASSERT_EQ(controller->OnCommand(33097), 1);
  const uint32_t total = SelectedCell()->GetVariable();
  ASSERT_NE(total, 0u);
  struct Case {
    const char* what;
    uint32_t clicked;
    int insertBreak;             // 34887 enabled
    int calculation, checked;    // 35013
    uint32_t menuEntry;          // 35233 stands for; 0: disabled
  } cases[] = {
      {"a total", total, 1, 1, 0, 34887},
      {"a measure of the body", vars[4], 0, 1, 1, 34910},
      {"a level", vars[1], 0, 0, 0, 34910},
  };
  for (const Case& c : cases) {
    (void)Rows();
    ASSERT_TRUE(ClickCell(c.clicked, 0)) << c.what;
    EXPECT_EQ(Update(34887).m_bEnabled, c.insertBreak) << c.what;
    const TXCommandState calculation = Update(35013);
    EXPECT_EQ(calculation.m_bEnabled, c.calculation) << c.what;
    EXPECT_EQ(calculation.m_nChecked, c.checked) << c.what;
    const TXCommandState entry = Update(35233);
    EXPECT_EQ(entry.m_bEnabled ? entry.GetEffectiveId() : 0u, c.menuEntry) << c.what;
  }
  TXBarControls::Remove(33096);
}

// 35013 is a checked toggle: on cells that all stand for entries it is
// checked and takes their entries away (the Revenue column goes, one step,
// which Undo gives back); a selection where one cell stands for none is
// not checked, and the block gives such cells entries of their own.
TEST_F(EditCommandsTest, TheCheckedCalculationCommandTakesTheCellsEntriesAway) {
  TXBarControl* bar = TXBarControls::Install(33096);
  ASSERT_TRUE(ClickCell(0, 0));  // an empty cell of the first Country footer
  bar->SetText("=Sum(<Revenue>)");
  ASSERT_EQ(controller->OnCommand(33097), 1);
  const uint32_t total = SelectedCell()->GetVariable();
  TXBarControls::Remove(33096);
  const auto columns = [&] {
    std::vector<uint32_t> out;
    table->CollectColumns(out);
    return out;
  };
  ASSERT_EQ(columns(), (std::vector<uint32_t>{vars[1], vars[4]}));
  (void)Rows();
  ASSERT_TRUE(ClickCell(total, 0));
  ASSERT_TRUE(ClickCell(vars[4], 0, MK_CONTROL));
  ASSERT_EQ(Selected().size(), 2u);
  EXPECT_EQ(Update(35013).m_nChecked, 0);
  ASSERT_TRUE(ClickCell(vars[4], 0));
  const TXCommandState state = Update(35013);
  EXPECT_EQ(state.m_bEnabled, 1);
  EXPECT_EQ(state.m_nChecked, 1);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(35013); }), 1);
  EXPECT_EQ(columns(), (std::vector<uint32_t>{vars[1]}));
  const int id = table->GetBlockId();
  ASSERT_TRUE(controller->GetUndoList().Undo());
  std::vector<TXBlockFmt*> blocks;
  report.GetFormatRoot()->CollectBlocks(blocks, true);
  table = nullptr;
  for (TXBlockFmt* b : blocks)
    if (b->GetBlockId() == id) table = dynamic_cast<TXWOBTableBlockFmt*>(b);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(columns(), (std::vector<uint32_t>{vars[1], vars[4]}));
  // Asked for cells of which some stand for no entry, the block gives
  // those theirs: the total becomes a column of the table.
  std::vector<TXCellFmt*> cells, chosen;
  table->CollectCells(cells, false);
  for (uint32_t v : {total, vars[4]})
    for (TXCellFmt* c : cells)
      if (c->GetVariable() == v) {
        chosen.push_back(c);
        break;
      }
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_TRUE(table->AddAxisEntriesForCells(chosen).Succeeded());
  EXPECT_EQ(columns(), (std::vector<uint32_t>{vars[1], vars[4], total}));
}

// The menu's aggregate entry stands for the command that edits the part's
// aggregates once it shows some, else for the one that adds them.
TEST_F(EditCommandsTest, TheAggregateEntryFollowsThePartsAggregates) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCommandState before = Update(35235);
  EXPECT_EQ(before.GetEffectiveId(), 35237u);
  EXPECT_EQ(before.m_bEnabled, 1);
  TXBlockOptionsData options;
  ASSERT_TRUE(options.InitFromCell(SelectedCell()).Succeeded());
  ASSERT_TRUE(options.SetSum(1).Succeeded());
  (void)Rows();
  ASSERT_TRUE(ClickCell(vars[4], 0));
  EXPECT_EQ(Update(35235).GetEffectiveId(), 35241u);
}

// The edit commands' own delete by the selection kind: the selected cells
// (kind 3) leave the table in one step; a kind it does not delete leaves
// everything and no step, and still answers success.
TEST_F(EditCommandsTest, TheEditCommandsDeleteSelectedCells) {
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  const struct {
    int kind;
    bool removed;
  } cases[] = {{5, false}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    (void)Rows();
    ASSERT_TRUE(ClickCell(vars[4], 0)) << c.kind;
    TXCellFmt* cell = SelectedCell();
    ASSERT_NE(cell, nullptr);
    controller->GetSelection()->Clear();
    controller->GetSelection()->Add(cell, RECT{0, 0, 10, 10});
    edit.SetSelectionKind(c.kind);
    EXPECT_EQ(ExpectOneStep(c.removed, [&] { return edit.DeleteSelection().Succeeded() ? 1 : 0; }), 1) << c.kind;
    EXPECT_EQ(Revenues().empty(), c.removed) << c.kind;
  }
}

// 34902 puts the object chosen in the insert-object dialog into the
// clicked cell as one step (Cancel: none); 57872 is then enabled for that
// cell, and the object, inert here, does not run.
TEST_F(EditCommandsTest, AnObjectGoesIntoTheClickedCellAndOpensFromIt) {
  const std::string file = ::testing::TempDir() + "edit-commands-object.txt";
  {
    std::ofstream out(file);
    out << "notes";
  }
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* cell = SelectedCell();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(Update(34902).m_bEnabled, 1);
  for (int answer : {IDCANCEL, IDOK}) {
    TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "COleInsertDialog", answer, ("file:" + file).c_str(), {}});
    EXPECT_EQ(ExpectOneStep(answer == IDOK, [&] { return controller->OnCommand(34902); }), 1) << answer;
  }
  ASSERT_NE(cell->GetValueCreator(), nullptr);
  EXPECT_NE(cell->GetValueCreator()->GetOleItem(), nullptr);
  // The table's view, asked with the object's cell selected alone.
  (void)Rows();
  ASSERT_TRUE(ClickCell(vars[1], 0));
  auto* view = dynamic_cast<TXElementView*>(controller->GetSelection()->GetCurrentHitItem());
  ASSERT_NE(view, nullptr);
  controller->GetSelection()->Clear();
  controller->GetSelection()->Add(cell, RECT{0, 0, 10, 10});
  TXCommandState open(57872);
  EXPECT_EQ(view->OnUpdateCommand(57872, &open), 1);
  EXPECT_EQ(open.m_bEnabled, 1);
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  EXPECT_TRUE(edit.OpenOleObject().Failed());
  std::remove(file.c_str());
}

// 34813 on an area of a root sectioned by Region: the section's break goes
// (its level with it), in one step; an area of the head has none to lose.
TEST_F(EditCommandsTest, DeletingAnAreaRemovesTheBreakOfItsSection) {
  TXReportFmt* root = report.GetFormatRoot();
  const TXAxisEntry byRegion(-1, -1, -1, vars[0]);
  ASSERT_TRUE(root->AddLevel(0, -1, &byRegion).Succeeded());
  controller->SetDisplayMode(2);  // the structure, where sections can be clicked
  (void)Rows();
  ASSERT_EQ(TXSectionFmt::CountChain(root->GetRowSections()), 2);
  const auto areaOf = [&](int wanted, TXCellPosition& hit) { return RootAreaOf(wanted, hit); };
  TXCellPosition head, region;
  ASSERT_TRUE(areaOf(0, head));
  ASSERT_TRUE(areaOf(1, region));
  TXSelectionController* s = controller->GetSelection();
  s->Clear();
  EXPECT_EQ(Update(34813).m_bEnabled, 0);  // nothing selected
  (void)s->SelectSingle(head);
  ASSERT_EQ(Selected(), (std::vector<TXFirst*>{nullptr}));
  EXPECT_EQ(Update(34813).m_bEnabled, 0);  // the head has no break to lose
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(34813); }), 0);
  s->Clear();
  (void)s->SelectSingle(region);
  ASSERT_EQ(Selected(), (std::vector<TXFirst*>{nullptr}));
  EXPECT_EQ(Update(34813).m_bEnabled, 1);
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34813); }), 1);
  EXPECT_EQ(TXSectionFmt::CountChain(root->GetRowSections()), 1);

  // The edit commands' own delete of an area does the same.
  ASSERT_TRUE(root->AddLevel(0, -1, &byRegion).Succeeded());
  (void)Rows();
  ASSERT_TRUE(areaOf(1, region));
  s->Clear();
  (void)s->SelectSingle(region);
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  edit.SetSelectionKind(1);
  EXPECT_EQ(ExpectOneStep(true, [&] { return edit.DeleteSelection().Succeeded() ? 1 : 0; }), 1);
  EXPECT_EQ(TXSectionFmt::CountChain(root->GetRowSections()), 1);
}

// 35252 on a selected area opens the ranking of the area's block (the
// root's, for an area of its Region section); a block without a ranking
// has none to open. (A click inside a nested block selects the block.)
TEST_F(EditCommandsTest, TheRankingCommandOnAnAreaOpensTheRankingOfItsBlock) {
  TXReportFmt* root = report.GetFormatRoot();
  const TXAxisEntry byRegion(-1, -1, -1, vars[0]);
  ASSERT_TRUE(root->AddLevel(0, -1, &byRegion).Succeeded());
  controller->SetDisplayMode(2);  // the structure, where areas can be clicked
  TXSelectionController* s = controller->GetSelection();
  const auto rankOnArea = [&](int& dialogs) {
    (void)Rows();
    TXCellPosition region;
    EXPECT_TRUE(RootAreaOf(1, region));
    s->Clear();
    (void)s->SelectSingle(region);
    EXPECT_EQ(Selected(), (std::vector<TXFirst*>{nullptr}));
    TXUserAgent::Get().ClearLog();
    const int result = ExpectOneStep(false, [&] {
      return controller->GetRootItemView()->GetCommandHandler()->GetEditCommands()->EditRanking(0).Succeeded() ? 1 : 0;
    });
    dialogs = 0;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      dialogs += r.question.kind == TXQuestionKind::Dialog && r.question.templateId == TXRankingDlg::kTemplateId;
    return result;
  };
  int dialogs = -1;
  EXPECT_EQ(rankOnArea(dialogs), 0);
  EXPECT_EQ(dialogs, 0);  // the root ranks nothing yet
  // The root's top two regions: the area's command opens that ranking.
  auto* ranking = new TXRankingDescr;
  ASSERT_TRUE(ranking->Init(&data.dictionary).Succeeded());
  ranking->SetVariable(vars[4]);
  ranking->m_nRankedVariable = vars[0];
  ranking->m_nTopValue = 2;
  root->GetSortList(0)->Add(ranking);
  TXBlockFmt::PropagateChangeLevel(root, TXBlockFmt::kLevelContent);
  TXUserAgent::Get().ScriptDialog(TXRankingDlg::kTemplateId, [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_EQ(rankOnArea(dialogs), 0);  // cancelled
  EXPECT_EQ(dialogs, 1);
}

// 34907, 34984 and 34849: the cell-size, align and spacing dialogs over the
// selection; the first two in one user action, spacing in none; Cancel
// changes nothing.
TEST_F(EditCommandsTest, TheCellSizeAlignAndSpacingCommandsRunTheirDialogs) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXCellFmt* cell = SelectedCell();
  ASSERT_NE(cell, nullptr);
  TXUserAgent::Get().ScriptDialogClass("TXDialog20842", [](TXDialogDriver& d) { d.PressCancel(); });
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(34907); }), 1);
  TXUserAgent::Get().ScriptDialogClass("TXDialog20842", [](TXDialogDriver& d) {
    d.SetText(TXCellSizePage::NumberField(false), "10");
    d.PressOK();
  });
  EXPECT_EQ(ExpectOneStep(true, [&] { return controller->OnCommand(34907); }), 1);
  EXPECT_EQ(cell->GetWidth(), 567);  // 10 mm

  ASSERT_TRUE(ClickCell(vars[1], 0));
  ASSERT_TRUE(ClickCell(vars[4], 0, MK_CONTROL));
  ASSERT_EQ(Selected().size(), 2u);
  bool aligned = false;
  TXUserAgent::Get().ScriptDialog(TXAlignDlg::kTemplateId, [&](TXDialogDriver& d) {
    aligned = d.Click(TXAlignDlg::kLeft) && d.PressOK();
  });
  EXPECT_EQ(controller->OnCommand(34984), 1);
  EXPECT_TRUE(aligned);
  EXPECT_EQ(report.GetUserAction(), nullptr);

  bool spaced = false;
  TXUserAgent::Get().ScriptDialog(TXDialog20529::kTemplateId, [&](TXDialogDriver& d) { spaced = d.PressOK(); });
  EXPECT_EQ(ExpectOneStep(false, [&] { return controller->OnCommand(34849); }), 1);
  EXPECT_TRUE(spaced);
}

// The popup of the edit commands is the current view's context menu at the
// kept position; the chosen entry runs (copy puts the cell on the clipboard).
TEST_F(EditCommandsTest, ThePopupShowsTheCurrentViewsMenuAndRunsTheChoice) {
  ASSERT_TRUE(ClickCell(vars[4], 0));
  TXEditCommands& edit = *controller->GetRootItemView()->GetCommandHandler()->GetEditCommands();
  edit.SetPopupPosition(POINT{400, 300});
  ASSERT_TRUE(OpenClipboard(nullptr));
  (void)EmptyClipboard();
  (void)CloseClipboard();
  ASSERT_FALSE(TXDataObject::IsOnClipboard("RPCB"));
  TXUserAgent::Get().ClearLog();
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, 40803);
  EXPECT_TRUE(edit.ShowPopup().Succeeded());
  const auto log = TXUserAgent::Get().GetLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().question.kind, TXQuestionKind::PopupMenu);
  EXPECT_TRUE(TXDataObject::IsOnClipboard("RPCB"));
}

}  // namespace
