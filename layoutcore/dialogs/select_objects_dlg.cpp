/*
 * Registers the dialog's template once, and on opening copies the dictionary's variables into four
 * arrays that run parallel to the four list boxes, so a row number is also an index into the
 * matching array. Radio and check box notifications update the kind and option members at once,
 * while the list selections are read only when OK is pressed, before the dialog ends. The getters
 * answer from these stored members and not from the controls, so they can be called after DoModal
 * has returned.
 */
#include "layoutcore/dialogs/select_objects_dlg.h"

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

namespace {

using K = TXControlKind;
using S = TXSelectObjectsDlg;

// Resource 129 as the module carries it: rectangles in dialog units of
// "MS Sans Serif" 8 (a base unit of 6 x 13 pixels: x / 4 x 6, y / 8 x 13).
struct ResourceControl {
  int id;
  K kind;
  const char* text;
  int x, y, cx, cy;
  DWORD flags;
};
// OnInitDialog walks this same table, so a control added here is both put into the template and
// required to bind.
constexpr ResourceControl kResource129[] = {
    {1, K::Button, "OK", 345, 5, 50, 14, 0},
    {2, K::Button, "Cancel", 345, 22, 50, 14, 0},
    {S::kTitle, K::Static, "", 5, 0, 315, 10, 0},
    {S::kMasterHeading, K::Static, "", 5, 20, 70, 25, 0},
    {S::kColumnHeading, K::Static, "", 165, 20, 65, 25, 0},
    {S::kRowHeading, K::Static, "", 85, 20, 65, 25, 0},
    {S::kDetailHeading, K::Static, "", 245, 20, 65, 25, 0},
    {S::kMasterList, K::List, "", 5, 50, 70, 115, 0},
    {S::kColumnList, K::List, "", 165, 50, 70, 115, 0},
    {S::kRowList, K::List, "", 85, 50, 70, 115, 0},
    {S::kDetailList, K::List, "", 245, 50, 70, 115, TXControlTemplate::kMultiSelect},
    {S::kTable, K::Radio, "Table Block Detail", 325, 55, 75, 10, TXControlTemplate::kGroupStart},
    {S::kGraph, K::Radio, "Graph Block Detail", 325, 72, 75, 10, 0},
    {S::kMatrix, K::Radio, "Matrix Block Detail", 325, 89, 75, 10, 0},
    {S::kDoubleDetail, K::Check, "Double Detail!!!!", 325, 150, 70, 10, 0},
    {S::kSortDescending, K::Check, "Sort Descending", 10, 175, 90, 10, 0},
    {S::kDisplayOnPages, K::Check, "Generate on Pages", 130, 175, 85, 10, 0},
};

void RegisterResource() {
  // The initializer of the static runs once however often the function is called, so the template
  // is not registered twice.
  static const bool registered = [] {
    TXDialogTemplate t{S::kTemplateId, "Dialog", {}};
    // Dialog units become pixels in whole numbers, multiplied before dividing so that less is
    // lost: the OK button's 50 x 14 gives 50 * 6 / 4 = 75 and 14 * 13 / 8 = 22.
    for (const ResourceControl& c : kResource129)
      t.controls.emplace_back(c.id, c.kind, c.text, c.flags, c.cx * 6 / 4, c.cy * 13 / 8);
    TXDialogTemplates::Register(std::move(t));
    return true;
  }();
  (void)registered;
}

// Registers while the module loads. The constructor's own call covers a dialog built earlier than
// that, by the static initialization of another source file.
[[maybe_unused]] const bool kLoaded = (RegisterResource(), true);

}  // namespace

TXSelectObjectsDlg::TXSelectObjectsDlg(TXVariableDictionnary* dictionary)
    : TXDialog(nullptr, kTemplateId), m_pDictionary(dictionary) {
  RegisterResource();
}

BOOL TXSelectObjectsDlg::OnInitDialog() {
  TXControl* bound = nullptr;
  // One control that does not bind ends the initialization; the GetControl calls further down rely
  // on this and do not test for null.
  for (const ResourceControl& c : kResource129)
    if (!BindControl(c.id, &bound)) return FALSE;
  const std::pair<int, const char*> texts[] = {
      {1, "OK"},
      {2, "Cancel"},
      {kTitle, "Select Objects for the Report"},
      {kMasterHeading, "Select one master object here"},
      {kColumnHeading, "Select one column axis object here"},
      {kRowHeading, "Select one row axis object here"},
      {kDetailHeading, "Select detail objects here"},
      {kGraph, "Graph Block Detail"},
      {kTable, "Table Block Detail"},
      {kMatrix, "Matrix Block Detail"},
      {kDoubleDetail, "Double Detail!!!!"},
      {kDisplayOnPages, "Display On Pages"},
  };
  for (const auto& [id, text] : texts) (void)SetControlText(id, text);
  // Unchecked boxes match the zeros the option members start with.
  for (int box : {kSortDescending, kDoubleDetail, kDisplayOnPages}) (void)GetControl(box)->SetCheck(0);
  // Without a dictionary the list is empty, so the row loop below, which dereferences
  // m_pDictionary, does not run.
  const TXVariableList all = m_pDictionary ? m_pDictionary->GetVariables() : TXVariableList();
  const std::pair<int, TXVariableList*> lists[] = {
      {kMasterList, &m_master}, {kColumnList, &m_column}, {kRowList, &m_row}, {kDetailList, &m_detail}};
  for (const auto& [id, variables] : lists) {
    *variables = all;
    TXControl* list = GetControl(id);
    list->ResetContent();
    for (TXVariable v : all) {
      const TXVariableEntry* entry = m_pDictionary->GetEntry(v);
      // A variable without an entry still gets a row, with empty text. Leaving it out would shift
      // the later rows against the array that ReadChoice indexes.
      list->AddString(entry ? entry->m_name : TXString());
    }
  }
  return TRUE;
}

TXSelectObjectsDlg::Choice TXSelectObjectsDlg::ReadChoice(int list, const TXVariableList& variables) {
  const int at = GetControl(list)->GetCurSel();
  // A negative index or one past the array gives a default Choice: chosen 0 and kTXNoVariable.
  if (at < 0 || at >= static_cast<int>(variables.size())) return {};
  return {1, variables[static_cast<size_t>(at)]};
}

void TXSelectObjectsDlg::ChooseKind(int radio, int graph, int matrix) {
  // A notification from a radio that is not checked changes neither the flags nor the other
  // radios.
  if (GetControl(radio)->GetCheck() != 1) return;
  m_nGraph = graph;
  m_nMatrix = matrix;
  for (int other : {kGraph, kTable, kMatrix}) (void)GetControl(other)->SetCheck(other == radio ? 1 : 0);
}

BOOL TXSelectObjectsDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  switch (control) {
    case 1:
      if (code != TXNotify::kButton) break;
      m_masterChoice = ReadChoice(kMasterList, m_master);
      m_columnChoice = ReadChoice(kColumnList, m_column);
      m_rowChoice = ReadChoice(kRowList, m_row);
      // Emptied first, so that a second OK on the same object does not append to the details of
      // the first.
      m_details.clear();
      for (int at : GetControl(kDetailList)->GetSelectedItems())
        if (at < static_cast<int>(m_detail.size())) m_details.push_back(m_detail[static_cast<size_t>(at)]);
      EndDialog(1);
      return TRUE;
    case 2:
      if (code != TXNotify::kButton) break;
      EndDialog(-1);
      return TRUE;
    case kMasterList:
    case kDetailList:
    case kColumnList:
    case kRowList:
      // This way out leaves the selections unread, so the choices keep the values they had before.
      if (code != TXNotify::kButton) break;
      EndDialog(0);
      return TRUE;
    case kGraph:
    case kTable:
    case kMatrix:
      if (code != TXNotify::kRadio) break;
      // The comparisons arrive as 1 or 0: kGraph gives graph 1 and matrix 0, kMatrix the reverse,
      // and kTable gives 0 for both, so a table is what neither flag names.
      ChooseKind(control, control == kGraph, control == kMatrix);
      return TRUE;
    case kSortDescending:
      // The three options are read back from the box on whatever code it sends, so the member
      // follows the box instead of toggling a state of its own.
      m_nSortDescending = GetControl(control)->GetCheck();
      return TRUE;
    case kDoubleDetail:
      m_nDoubleDetail = GetControl(control)->GetCheck();
      return TRUE;
    case kDisplayOnPages:
      m_nDisplayOnPages = GetControl(control)->GetCheck();
      return TRUE;
    default:
      break;
  }
  return TXDialog::OnNotify(id, code, item);
}

// The flag stays 0 until an OK has found a selection, so a dialog that was only cancelled answers
// 0. The column and row getters work the same way.
int TXSelectObjectsDlg::GetMasterVariable(TXVariable& variable) const {
  if (m_masterChoice.chosen) variable = m_masterChoice.variable;
  return m_masterChoice.chosen;
}

int TXSelectObjectsDlg::GetColumnVariable(TXVariable& variable) const {
  if (m_columnChoice.chosen) variable = m_columnChoice.variable;
  return m_columnChoice.chosen;
}

int TXSelectObjectsDlg::GetRowVariable(TXVariable& variable) const {
  if (m_rowChoice.chosen) variable = m_rowChoice.variable;
  return m_rowChoice.chosen;
}

void TXSelectObjectsDlg::GetDetailVariables(TXVariableList& variables) const { variables = m_details; }
