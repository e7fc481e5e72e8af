// The edits a chart part makes to its chart through the block's
// operations and the report dialogs: rankings, filters, sorts, labels,
// the Format sheet and the variable behind the part (typed in the formula
// bar, chosen, or redefined). Each answers whether the chart changed; the
// caller's user action keeps it then.
#include <memory>

#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dialogs.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/dialogs/filter_dlgs.h"
#include "layoutcore/document/report.h"
#include "layoutcore/dialogs/label_dlg.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/interact/block_edit_session.h"
#include "layoutcore/interact/ranking_editor.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/message_box.h"

namespace {
constexpr uint32_t kActionSortAscending = 21086;
constexpr uint32_t kActionSortDescending = 21084;
constexpr uint32_t kActionSortRemoved = 21087;

// What the formula bar shows of a variable: a formula's text, else the
// variable itself as a formula, so that applying it again changes nothing.
TXString FormulaOf(const TXVariableEntry& entry) {
  return entry.IsFormula() || entry.IsConstant() ? entry.m_formulaText : TXMakeVariableFormula(entry.m_name.str());
}

void ShowSyntaxError(const TXFormulaError& err) {
  (void)TXMessageBox(TXString("Formula syntax error:\n") + err.m_message);
}
}  // namespace

bool TXGraphSelItem::FormatPart(uint32_t titleText) {
  if (!m_pTarget && !CreateTarget()) return false;
  // The caller's user action wraps the sheet; the target's apply keeps it.
  const TXFormatSheetOpening how{m_pTarget.get(), titleText, nullptr, 0};
  return TXRunFormatSheet(how) == 1;
}

bool TXGraphSelItem::EditRanking() {
  TXGraphBlockFmt* block = GetBlock();
  int32_t column = -1;
  if (!block || !GetColumnIndex(column) || column < 0) return false;
  TXRankingEditor editor;
  if (!editor.InitFromIndexes(block, column, -1, -1)) return false;
  TXRankingDlg dialog(&editor, 0);
  return dialog.DoModal() == 1;
}

bool TXGraphSelItem::RemoveRanking() {
  TXGraphBlockFmt* block = GetBlock();
  uint32_t variable = 0;
  int axis = 0;
  if (!block || !GetVariable(variable)) return false;
  const int index = FindRanking(*block, variable, &axis);
  if (index < 0) return false;
  block->GetSortList(axis)->RemoveAt(index);
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  block->ExecuteChanges(1);
  return true;
}

bool TXGraphSelItem::EditFilter() {
  TXGraphBlockFmt* block = GetBlock();
  uint32_t variable = 0;
  if (!block || !GetVariable(variable)) return false;
  TXBlockEditSession session;
  if (session.Init(block, variable).Failed()) return false;
  TXVariableValuesDlg dialog(&session);
  return dialog.DoModal() == 1;  // the session's apply keeps the action
}

bool TXGraphSelItem::RemoveFilter() {
  TXGraphBlockFmt* block = GetBlock();
  uint32_t variable = 0;
  if (!block || !GetVariable(variable) || !block->HasFilterOnVariable(variable)) return false;
  TXBlockEditSession session;
  if (session.Init(block, variable).Failed()) return false;
  session.RemoveCurrentFilter();
  return session.Apply(1).Succeeded();  // the session keeps the action
}

bool TXGraphSelItem::ToggleSort(int order) {
  TXGraphBlockFmt* block = GetBlock();
  int32_t column = -1;
  if (!block || !GetColumnIndex(column) || !block->TestAxisItemVariable(column)) return false;
  int current = 2;
  const bool remove = block->GetItemSortOrder(column, current, -1) && current == order;
  const uint32_t undo = remove ? kActionSortRemoved : order == 0 ? kActionSortAscending : kActionSortDescending;
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(undo);
  (void)ChangeChart([&](TXGraphBlockFmt& chart) {
    if (remove) chart.RemoveItemSort(column, -1);
    else if (order == 0) chart.AddItemSortAscending(-1, column);
    else chart.AddItemSortDescending(-1, column);
    TXBlockFmt::PropagateChangeLevel(&chart, TXBlockFmt::kLevelContent);
    return true;
  });
  if (report) report->EndUserAction(1);
  return true;
}

bool TXGraphSelItem::EditLabel() {
  TXGraphBlockFmt* block = GetBlock();
  int32_t column = -1;
  uint32_t variable = 0;
  if (!block || !GetVariable(variable) || !GetColumnIndex(column)) return false;
  TXLabelDlg dialog(block->GetCalcStruct(), column);
  if (dialog.DoModal() != 1 || !dialog.GetNewVariable()) return false;
  return AcceptVariable(dialog.GetNewVariable());
}

bool TXGraphSelItem::ChooseVariable() {
  TXGraphBlockFmt* block = GetBlock();
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  if (!dict) return false;
  const uint32_t chosen = TXChooseVariable(*dict, dict->GetVariables());
  return chosen && AcceptVariable(chosen);
}

bool TXGraphSelItem::EditFormulaVariable() {
  TXGraphBlockFmt* block = GetBlock();
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  uint32_t variable = 0;
  if (!dict || !GetVariable(variable) || !TXRedefineVariable(*dict, variable)) return false;
  // The dictionary changed the variable in place: the chart computes again.
  return ChangeChart([](TXGraphBlockFmt& chart) {
    TXBlockFmt::PropagateChangeLevel(&chart, TXBlockFmt::kLevelContent);
    return true;
  });
}

bool TXGraphSelItem::ApplyFormulaText() {
  TXGraphBlockFmt* block = GetBlock();
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  const TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  if (!dict || !bar) return false;
  const TXString text = bar->GetText();
  if (text.IsEmpty()) return AcceptVariable(0);
  uint32_t current = 0;
  const TXVariableEntry* shown = GetVariable(current) ? dict->GetEntry(current) : nullptr;
  if (shown && FormulaOf(*shown) == text) return false;  // the part shows it already
  TXFormulaError err;
  if (dict->CheckFormula(text.str(), err).Failed()) {
    ShowSyntaxError(err);
    return false;
  }
  // The dictionary answers a formula it already has; only one made here
  // goes again when the part refuses it.
  const bool known = dict->FindByFormula(text.str()) != 0;
  const uint32_t made = dict->CreateFormulaVariable(text.str(), TXString(), err);
  if (!made) {
    ShowSyntaxError(err);
    return false;
  }
  if (AcceptVariable(made)) return true;
  if (!known) (void)dict->DeleteVariable(made);  // kept only when something else took it meanwhile
  return false;
}

bool TXGraphSelItem::ShowFormula() {
  TXGraphBlockFmt* block = GetBlock();
  const TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  uint32_t variable = 0;
  const TXVariableEntry* entry = dict && GetVariable(variable) ? dict->GetEntry(variable) : nullptr;
  if (!bar || !entry) return false;
  bar->SetText(FormulaOf(*entry));
  bar->SetFilled(true);
  bar->SetModified(false);
  return true;
}
