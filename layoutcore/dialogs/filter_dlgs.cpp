/*
 * Runs three dialogs on a block's variable filters, working through a block edit session. The
 * first shows the filtered variables in a tree and the selected one's values in a check list;
 * ticks and conditions go into the session's filter list at once, and OK or Apply then calls the
 * session's Apply. The second picks further variables for that tree and hands them back to its
 * caller. The third edits the values of the session's current variable and writes nothing until
 * OK. Tree positions match a parallel vector of variables, and each value row carries its index
 * into the fetched values.
 */
#include "layoutcore/dialogs/filter_dlgs.h"

#include <algorithm>

#include "calcweave/report_calculator.h"
#include "dataforge/dictionary/condition_dialog.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/dialogs/filter_values.h"
#include "layoutcore/interact/block_edit_session.h"
#include "layoutcore/model/block_fmt.h"
#include "textpool/text_pool.h"
#include "tx/report_interface.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/tree_items.h"

namespace {

constexpr int kFiltersHelp = 5701;
constexpr int kPickerHelp = 5702;
constexpr int kValuesHelp = 5703;
// Shown by both the variable picker and the values dialog when their list comes up empty.
constexpr uint32_t kNoneLeft = 20930;

// The entries with %s go through TXTextPool::Format, which puts in the name of the block or the
// variable.
const TXTextEntry kFilterTexts[] = {
    {1011, "Apply"},
    {20914, "Filters of %s"},
    {20916, "Filtered variables"},
    {20917, "Variables"},
    {20919, "Add..."},
    {20920, "Remove"},
    {20921, "Condition..."},
    {20922, "Show all values"},
    {20923, "Select all values"},
    {20924, "Values of %s"},
    {20928, "Variables to filter in %s"},
    {20929, "Variables"},
    {20930, "There is nothing to choose."},
    {21073, "Filter values"},
    {21074, "Filters"},
};
// The constant exists only for its initialiser, which registers the texts when the program or
// module loads.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore filters", kFilterTexts);

TXString Text(uint32_t id) { return TXTextPool::Get(id); }

// The static inside makes repeated calls harmless: the work is done on the first one. The dialog
// constructors call this too, so a dialog built during static initialisation, before kLoaded below
// is set, still finds its template.
void RegisterTemplates() {
  static const bool registered = [] {
    using K = TXControlKind;
    // TXFiltersDlg::OnInitDialog binds every id in this list and gives up when one cannot be
    // bound, so an id removed or changed here must be changed there as well.
    TXDialogTemplates::Register({TXFiltersDlg::kTemplateId, "Filters", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {TXFiltersDlg::kApply, K::Button, "Apply"},
        {TXFiltersDlg::kAdd, K::Button},
        {TXFiltersDlg::kRemove, K::Button},
        {TXFiltersDlg::kCondition, K::Button},
        {1026, K::Picture},
        {TXFiltersDlg::kShowAll, K::Check},
        {TXFiltersDlg::kSelectAll, K::Check},
        {TXFiltersDlg::kTree, K::Tree},
        {TXFiltersDlg::kValues, K::CheckList},
        {1028, K::Static},
        {1027, K::Group},
        {1050, K::Group},
        {1051, K::Group},
    }});
    TXDialogTemplates::Register({TXFilterVariablesDlg::kTemplateId, "Variables", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {1033, K::Group},
        {TXFilterVariablesDlg::kTree, K::Tree},
    }});
    TXRegisterBreakDialogResources();  // template 20539, shared with the break values
    return true;
  }();
  (void)registered;
}

// The comma operator runs the registration and gives the constant its value.
[[maybe_unused]] const bool kLoaded = (RegisterTemplates(), true);

// Whether the filter dialogs offer the variable at all.
const TXVariableEntry* Filterable(const TXVariableDictionnary* dict, uint32_t variable) {
  // Null stands for no: there is no dictionary, it does not know the variable, or the entry is
  // hidden or not filterable.
  const TXVariableEntry* e = dict ? dict->GetEntry(variable) : nullptr;
  return e && e->m_filterable && !e->m_hidden ? e : nullptr;
}

// A state other than kTXChecked counts as not ticked.
bool Ticked(const TXControl* list, int i) { return list->GetItemCheck(i) == kTXChecked; }

// False for an empty list too, which ValuesChanged treats like a list with no tick and so removes
// the filter.
bool AnyTicked(const TXControl* list) {
  for (int i = 0; i < list->GetCount(); ++i)
    if (Ticked(list, i)) return true;
  return false;
}

// Changes the check marks alone. The filters dialog calls ValuesChanged afterwards to carry them
// into the filter entry; the values dialog reads them on OK.
void TickAll(TXControl* list, bool on) {
  for (int i = 0; i < list->GetCount(); ++i) (void)list->SetItemCheck(i, on ? kTXChecked : kTXUnchecked);
}

// The values of a variable in the session's block.
bool FetchValues(TXBlockEditSession* session, uint32_t variable, std::vector<TXTypedValue>& out) {
  // A missing session, report or block is passed on as a null calculator or structure, and the
  // result of TXFetchValueList is the answer.
  TXReportInterface* report = session ? session->GetReport() : nullptr;
  TXBlockFmt* block = session ? session->GetBlock() : nullptr;
  return TXFetchValueList(report ? report->GetCalculator() : nullptr, block ? block->GetCalcStruct() : nullptr,
                          variable, out);
}

// The variable trees are flat: one top-level item per variable, in order.
int SelectedIndex(const TXControl* tree) {
  // -1 means no tree or no selection. Since the tree is flat, the position found here also serves
  // as an index into m_shown.
  const TXTreeItems* items = tree ? tree->GetTree() : nullptr;
  return items && items->GetSelection() ? items->IndexOf(items->GetSelection()) : -1;
}

void SelectIndex(TXControl* tree, int index) { (void)tree->GetTree()->Select(tree->GetTree()->ItemAt(index)); }

// Appends the variable, imaged by its kind (dimension, detail, measure).
void AppendVariable(TXControl* tree, const TXVariableDictionnary* dict, uint32_t variable) {
  const TXVariableEntry* e = dict ? dict->GetEntry(variable) : nullptr;
  // The type is clamped to 0..2, so the images are 4 to 6: type 1 gives 5, type 7 gives 6, and a
  // variable without an entry gets 4. The variable itself travels as item data, from which the
  // picker reads it back.
  const int image = 4 + (e ? std::clamp<int>(e->GetType(), 0, 2) : 0);
  (void)tree->GetTree()->InsertItem(TXFilterVariableName(dict, variable), image, static_cast<intptr_t>(variable),
                                    kTXTreeRoot, kTXTreeLast);
}

}  // namespace

// Falls back to the second name when the first is empty; a variable the dictionary does not know,
// or a null dictionary, gives an empty string.
TXString TXFilterVariableName(const TXVariableDictionnary* dictionary, uint32_t variable) {
  const TXVariableEntry* e = dictionary ? dictionary->GetEntry(variable) : nullptr;
  if (!e) return {};
  return e->m_name.IsEmpty() ? e->m_secondName : e->m_name;
}

// ---- Filters.

TXFiltersDlg::TXFiltersDlg(TXBlockEditSession* session, TXVariableDictionnary* dictionary)
    : TXDialog(nullptr, kTemplateId, kFiltersHelp), m_pSession(session), m_pDictionary(dictionary) {
  RegisterTemplates();
}

// Null is an ordinary answer: a variable fresh from the picker is in the tree but has no filter
// entry until a value is ticked or a condition is confirmed.
TXFilterEntry* TXFiltersDlg::Record(uint32_t variable) const {
  TXFilterList* list = m_pSession ? m_pSession->GetFilterList() : nullptr;
  return list ? list->FindByVariable(variable) : nullptr;
}

// Only 1 ticks the rows; any other flag unticks them. The filter entry is left to the caller.
void TXFiltersDlg::SelectAllValues(int flag) {
  if (m_pList) TickAll(m_pList, flag == 1);
}

// Translates the tree position through m_shown. 0 means nothing is selected, and the callers test
// for it before touching a filter.
uint32_t TXFiltersDlg::SelectedVariable() const {
  const int at = SelectedIndex(m_pTree);
  return at >= 0 && at < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(at)] : 0;
}

BOOL TXFiltersDlg::OnInitDialog() {
  TXControl* c = nullptr;
  // These controls are fetched again by id when needed, so only the success of the binding matters
  // and c is discarded.
  for (int id : {1, 2, 57670, kApply, kAdd, kRemove, kCondition, 1026, kShowAll, kSelectAll, 1028, 1027, 1050, 1051})
    if (!BindControl(id, &c)) return FALSE;
  // Later methods use the session, the tree and the list without testing them, so initialisation
  // fails here if one is absent.
  if (!m_pSession || !m_pSession->GetFilterList() || !BindControl(kTree, &m_pTree) || !m_pTree->GetTree() ||
      !BindControl(kValues, &m_pList))
    return FALSE;
  const TXBlockFmt* block = m_pSession->GetBlock();
  SetCaption(block && !block->GetName().IsEmpty() ? TXTextPool::Format(20914, {block->GetName()}) : TXString());
  (void)SetControlText(1, Text(1000));
  (void)SetControlText(2, Text(1001));
  (void)SetControlText(57670, Text(1010));
  (void)SetControlText(kApply, Text(1011));
  (void)EnableControl(kApply, false);
  (void)SetControlText(1050, Text(20917));
  (void)SetControlText(1051, Text(20918));
  (void)SetControlText(kAdd, Text(20919));
  (void)SetControlText(kRemove, Text(20920));
  (void)SetControlText(kCondition, Text(20921));
  (void)SetControlText(kSelectAll, Text(20923));
  (void)SetControlText(kShowAll, Text(20922));
  (void)GetControl(kShowAll)->SetCheck(kTXChecked);
  (void)SetControlText(1027, Text(20916));
  SetHelpContext(kFiltersHelp);
  // Sets the code that OnNotify compares for kValues; with another one the ticks would not reach
  // ValuesChanged.
  m_pList->SetSelectionCode(TXNotify::kListSelection);
  // Nothing is selected yet, so this settles on the first filtered variable and loads its values.
  // The two buttons below depend on that selection and must be set after it.
  FillTree(0);
  (void)EnableControl(kRemove, SelectedIndex(m_pTree) >= 0);
  (void)EnableControl(kCondition, SelectedIndex(m_pTree) >= 0);
  return TRUE;
}

// Appends to the tree and to m_shown together, because SelectedVariable relies on both having the
// same order. False means nothing was added: the variable is not filterable or is already shown.
bool TXFiltersDlg::AddVariable(uint32_t variable) {
  if (!Filterable(m_pDictionary, variable)) return false;
  if (std::find(m_shown.begin(), m_shown.end(), variable) != m_shown.end()) return false;
  AppendVariable(m_pTree, m_pDictionary, variable);
  m_shown.push_back(variable);
  return true;
}

// Rebuilds the tree from the filter list and selects the preferred variable, or with 0 the one
// selected before. If 9 was selected in 7, 9, 12 and the list now holds 9, 12, index 0 is chosen;
// if 9 is gone, the first variable is taken.
void TXFiltersDlg::FillTree(uint32_t preferred) {
  // Must be read before the two clearing calls below, since it needs both the tree selection and
  // m_shown.
  const uint32_t remembered = preferred ? preferred : SelectedVariable();
  m_shown.clear();
  m_pTree->GetTree()->DeleteAllItems();
  const TXFilterList* filters = m_pSession->GetFilterList();
  // An entry whose variable the dictionary does not offer is skipped in the tree but stays in the
  // filter list.
  for (int i = 0; filters && i < filters->GetCount(); ++i)
    if (const TXFilterEntry* e = filters->GetAt(i)) (void)AddVariable(e->GetVariable());
  const auto at = std::find(m_shown.begin(), m_shown.end(), remembered);
  const int index = at != m_shown.end() ? static_cast<int>(at - m_shown.begin()) : 0;
  // Emptied before the early return, so that without any filter the list does not go on showing
  // the values of a variable that has left.
  m_pList->ResetContent();
  m_values.clear();
  if (m_shown.empty()) return;
  SelectIndex(m_pTree, index);
  (void)FillValues(m_shown[static_cast<size_t>(index)], true);
}

// Fetches the values afresh and ticks those the filter entry lists. Without showAll only the
// ticked ones get a row. When the fetch fails the list stays empty and the answer is false.
bool TXFiltersDlg::FillValues(uint32_t variable, bool showAll) {
  TXBusyGuard busy;  // the wait cursor while the values are fetched
  const TXFilterEntry* record = Record(variable);
  m_pList->ResetContent();
  if (!FetchValues(m_pSession, variable, m_values)) return false;
  for (size_t i = 0; i < m_values.size(); ++i) {
    const bool chosen = record && TXHasValueText(record->GetValues(), m_values[i]);
    if (!chosen && !showAll) continue;
    // Row and index differ once values are skipped, hence the item data. With values A, B, C and
    // only C chosen, showAll false gives a single row 0 whose data is 2.
    const int at = m_pList->AddString(m_values[i].GetText());
    (void)m_pList->SetItemData(at, static_cast<intptr_t>(i));
    (void)m_pList->SetItemCheck(at, chosen ? kTXChecked : kTXUnchecked);
  }
  return true;
}

// Makes Apply available; OnNotify disables it again once the changes have been applied.
void TXFiltersDlg::Changed() { (void)EnableControl(kApply, true); }

// Carries the ticks of the list into the filter list: with at least one tick the entry becomes a
// plain list of values, replacing a condition it had; with none the entry is removed. Select all
// is unticked first because a single change may have broken it, so a caller that wants it ticked
// must set it again afterwards.
void TXFiltersDlg::ValuesChanged() {
  (void)GetControl(kSelectAll)->SetCheck(kTXUnchecked);
  const uint32_t variable = SelectedVariable();
  TXFilterList* filters = m_pSession->GetFilterList();
  if (!variable || !filters) return;
  if (AnyTicked(m_pList)) {
    TXFilterEntry* record = Record(variable);
    // The entry is made only now, with the first tick, so a variable that was merely added to the
    // tree filters nothing.
    if (!record) record = filters->AddEntry(variable);
    if (!record) return;  // the dictionary refused the variable
    record->SetCondition(TXString());  // a list of values
    record->RemoveAllValues();
    // The item data, not the row number, leads to the value, since the list may show only some of
    // m_values.
    for (int i = 0; i < m_pList->GetCount(); ++i)
      if (Ticked(m_pList, i)) record->AddValue(m_values.at(static_cast<size_t>(m_pList->GetItemData(i))));
    // With only chosen values on show, a row just unticked has to go. The refill reads the entry,
    // so it must come after the values have been stored.
    if (GetControl(kShowAll)->GetCheck() != kTXChecked) (void)FillValues(variable, false);
  } else {
    (void)filters->RemoveByVariable(variable);
  }
  Changed();
}

// Lets the user pick variables not yet shown and appends them. Apply is not enabled here, because
// adding a variable to the tree does not yet change the filter list.
void TXFiltersDlg::AddVariables() {
  TXFilterVariablesDlg picker(GetSafeHwnd(), GetSafeHwnd(), &m_shown, m_pSession->GetBlock());
  if (picker.DoModal() != 1) return;
  bool added = false;
  // RemoveRanking comes first, and any result but 1 keeps the variable out of the tree.
  for (uint32_t v : picker.GetChosen())
    if (m_pSession->RemoveRanking(v) == 1 && AddVariable(v)) added = true;
  // New variables go to the end, so the last item is the last one added.
  if (added) SelectIndex(m_pTree, m_pTree->GetTree()->GetCount() - 1);
  // All values are shown, since a variable without an entry has none ticked and would otherwise
  // present an empty list.
  if (const uint32_t v = SelectedVariable()) {
    (void)GetControl(kSelectAll)->SetCheck(kTXUnchecked);
    (void)GetControl(kShowAll)->SetCheck(kTXChecked);
    (void)FillValues(v, true);
  }
}

// Position and variable are both taken before anything is deleted, as the tree and m_shown are
// needed to find them.
void TXFiltersDlg::RemoveSelected() {
  const int at = SelectedIndex(m_pTree);
  const uint32_t variable = SelectedVariable();
  if (at < 0 || !variable) return;
  (void)m_pSession->GetFilterList()->RemoveByVariable(variable);  // none for a variable without values
  m_pList->ResetContent();
  m_values.clear();
  (void)m_pTree->GetTree()->DeleteItem(m_pTree->GetTree()->ItemAt(at));
  // Removes the same position as in the tree. From 7, 9, 12 with position 1 selected, 7 and 12
  // remain in both, and 7 is selected next with only its chosen values listed.
  m_shown.erase(m_shown.begin() + at);
  if (!m_shown.empty()) {
    SelectIndex(m_pTree, 0);
    (void)GetControl(kShowAll)->SetCheck(kTXUnchecked);
    (void)FillValues(m_shown[0], false);
  }
  Changed();
}

// Edits the condition of the selected variable, starting from the one it has or from an empty one,
// then ticks the values the condition yields.
void TXFiltersDlg::RunCondition() {
  const uint32_t variable = SelectedVariable();
  if (!variable || !m_pDictionary) return;
  TXFilterEntry* record = Record(variable);
  TXString formula;
  if (TXRunConditionDialog(*m_pDictionary, variable, record ? record->GetCondition() : TXString(), formula) != 1)
    return;
  // Made only after the condition dialog was confirmed, so cancelling leaves no empty entry
  // behind.
  if (!record) record = m_pSession->GetFilterList()->AddEntry(variable);
  if (!record) return;
  record->SetCondition(formula);
  Changed();
  TXReportInterface* report = m_pSession->GetReport();
  TXReportCalculator* calculator = report ? report->GetCalculator() : nullptr;
  TXBlockFmt* block = m_pSession->GetBlock();
  if (!calculator || calculator->EvaluateFilterRecord(block ? block->GetCalcStruct() : nullptr, record).Failed())
    return;  // the record keeps its condition; the list stays as it is
  // The ticks are set directly. Going through ValuesChanged would clear the condition just stored
  // and turn the entry into a list of values. No rows are added or removed here.
  for (int i = 0; i < m_pList->GetCount(); ++i) {
    const TXTypedValue& v = m_values.at(static_cast<size_t>(m_pList->GetItemData(i)));
    (void)m_pList->SetItemCheck(i, TXHasValueText(record->GetValues(), v) ? kTXChecked : kTXUnchecked);
  }
}

// OK and Cancel return at once; the other branches run on to the end, where Remove and Condition
// are enabled again according to the selection the action left behind.
BOOL TXFiltersDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  bool handled = true;
  const int control = static_cast<int>(id);
  if (control == 1 && code == TXNotify::kButton) {
    (void)m_pSession->Apply(0);  // it keeps the report's action
    EndDialog(1);
    return TRUE;
  }
  if (control == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  if (control == kApply && code == TXNotify::kButton) {
    (void)m_pSession->Apply(1);
    // Built from the filter list again, so a variable that has no entry there disappears from the
    // tree, while the selected one stays selected if it is still listed.
    FillTree(0);
    (void)EnableControl(kApply, false);
  } else if (control == kTree && (code == TXNotify::kSelectionChanged || code == TXNotify::kRowActivated)) {
    // Both boxes described the previous variable, so they return to their starting state before
    // the new values are loaded.
    if (const uint32_t v = SelectedVariable()) {
      (void)GetControl(kSelectAll)->SetCheck(kTXUnchecked);
      (void)GetControl(kShowAll)->SetCheck(kTXChecked);
      (void)FillValues(v, true);
    }
  } else if (control == kAdd && code == TXNotify::kButton) {
    AddVariables();
  } else if (control == kRemove && code == TXNotify::kButton) {
    RemoveSelected();
  } else if (control == kCondition && code == TXNotify::kButton) {
    RunCondition();
  } else if (control == kShowAll && code == TXNotify::kCheck) {
    const bool showAll = GetControl(kShowAll)->GetCheck() == kTXChecked;
    if (const uint32_t v = SelectedVariable()) (void)FillValues(v, showAll);
    // Showing everything can bring in unticked rows, and Select all would then be untrue. With two
    // ticked rows on show and a third value added unticked, the box is cleared.
    bool every = true;
    for (int i = 0; i < m_pList->GetCount() && every; ++i) every = Ticked(m_pList, i);
    if (showAll && GetControl(kSelectAll)->GetCheck() == kTXChecked && !every)
      (void)GetControl(kSelectAll)->SetCheck(kTXUnchecked);
  } else if (control == kValues && code == TXNotify::kListSelection) {
    ValuesChanged();
  } else if (control == kSelectAll && code == TXNotify::kCheck) {
    // Read before ValuesChanged, which unticks the box; when it was on, it is ticked again
    // afterwards. When it was off, no tick remains and the variable's entry is removed.
    const bool all = GetControl(kSelectAll)->GetCheck() == kTXChecked;
    SelectAllValues(all ? 1 : 0);
    ValuesChanged();
    if (all) (void)GetControl(kSelectAll)->SetCheck(kTXChecked);
  } else {
    handled = false;
  }
  (void)EnableControl(kRemove, SelectedIndex(m_pTree) >= 0);
  (void)EnableControl(kCondition, SelectedIndex(m_pTree) >= 0);
  return handled ? TRUE : FALSE;
}

// ---- Variable picker.

TXFilterVariablesDlg::TXFilterVariablesDlg(HWND parent, HWND owner, const std::vector<uint32_t>* shown,
                                           TXBlockFmt* block)
    : TXDialog(parent, kTemplateId, kPickerHelp, owner), m_pShown(shown), m_pBlock(block) {
  RegisterTemplates();
}

// Offers the block's variables that can be filtered, are usable and are not yet shown by the
// caller. Without a block or dictionary there are none, which ends in the message below.
BOOL TXFilterVariablesDlg::OnInitDialog() {
  TXControl* c = nullptr;
  for (int id : {1, 2, 57670, 1033})
    if (!BindControl(id, &c)) return FALSE;
  if (!BindControl(kTree, &m_pTree) || !m_pTree->GetTree()) return FALSE;
  (void)SetControlText(1, Text(1000));
  (void)SetControlText(2, Text(1001));
  (void)SetControlText(57670, Text(1010));
  (void)SetControlText(1033, Text(20929));
  SetCaption(TXTextPool::Format(20928, {m_pBlock ? m_pBlock->GetName() : TXString()}));
  SetHelpContext(kPickerHelp);
  const TXVariableDictionnary* dict = m_pBlock ? m_pBlock->GetDictionary() : nullptr;
  m_candidates.clear();
  for (uint32_t v : dict ? dict->GetVariables() : std::vector<uint32_t>()) {
    const TXVariableEntry* e = Filterable(dict, v);
    if (!e || !e->m_usable) continue;
    // The vector belongs to the caller and is only read here; it has to outlive the dialog.
    if (m_pShown && std::find(m_pShown->begin(), m_pShown->end(), v) != m_pShown->end()) continue;
    AppendVariable(m_pTree, dict, v);
    m_candidates.push_back(v);
  }
  // The dialog closes with the OK result but m_chosen is still empty, so the caller's loop adds
  // nothing.
  if (m_candidates.empty()) {
    (void)TXMessageBox(Text(kNoneLeft));
    EndDialog(1);
  }
  return TRUE;
}

BOOL TXFilterVariablesDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  // Activating a row counts as OK. The choice may hold several items or none; each gives its
  // variable through the item data set by AppendVariable.
  if ((id == 1 && code == TXNotify::kButton) || (static_cast<int>(id) == kTree && code == TXNotify::kRowActivated)) {
    m_chosen.clear();
    for (TXTreeItem chosen : m_pTree->GetTree()->GetChosenItems())
      m_chosen.push_back(static_cast<uint32_t>(m_pTree->GetTree()->GetItemData(chosen)));
    EndDialog(1);
    return TRUE;
  }
  if (id == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  return FALSE;
}

// ---- Values of one variable.

TXVariableValuesDlg::TXVariableValuesDlg(TXBlockEditSession* session)
    : TXDialog(nullptr, kTemplateId, kValuesHelp), m_pSession(session),
      m_nVariable(session ? session->GetCurrentVariable() : 0) {
  RegisterTemplates();
}

// Loads the values once into m_values; later refills of the list work from that copy and do not
// fetch again.
BOOL TXVariableValuesDlg::OnInitDialog() {
  TXControl* c = nullptr;
  for (int id : {1, 2, 57670, 1051, kShowAll, kSelectAll})
    if (!BindControl(id, &c)) return FALSE;
  if (!m_pSession || !BindControl(kList, &m_pList)) return FALSE;
  (void)SetControlText(1, Text(1000));
  (void)SetControlText(2, Text(1001));
  (void)SetControlText(57670, Text(1010));
  (void)SetControlText(kShowAll, Text(20926));
  (void)GetControl(kShowAll)->SetCheck(kTXChecked);
  (void)SetControlText(kSelectAll, Text(20927));
  (void)SetControlText(1051, Text(20918));
  SetHelpContext(kValuesHelp);
  TXReportInterface* report = m_pSession->GetReport();
  SetCaption(TXTextPool::Format(
      20924, {TXFilterVariableName(report ? report->GetVariableDictionary() : nullptr, m_nVariable)}));
  // As in the filters dialog, OnNotify waits for this code from the list.
  m_pList->SetSelectionCode(TXNotify::kListSelection);
  (void)FetchValues(m_pSession, m_nVariable, m_values);  // none: the empty-list message below
  Fill(true);
  // With nothing to choose from, the dialog closes before a filter has been touched.
  if (m_pList->GetCount() == 0) {
    (void)TXMessageBox(Text(kNoneLeft));
    EndDialog(1);
  }
  return TRUE;
}

// Rebuilds the rows from m_values, with ticks taken from the filter entry and, once the list has
// been filled, from the rows on show. m_bFilled keeps the first call from reading rows that are
// not there yet.
void TXVariableValuesDlg::Fill(bool showAll) {
  // FindVariableInfo hands over an object this function owns and drops after the if, so the values
  // are copied out.
  std::vector<TXTypedValue> chosen;
  if (const std::unique_ptr<TXFilterEntry> record = m_pSession->FindVariableInfo(m_nVariable))
    chosen = record->GetValues();
  // A refill keeps what the user ticked, besides the record's values.
  for (int i = 0; m_bFilled && i < m_pList->GetCount(); ++i)
    if (Ticked(m_pList, i)) chosen.push_back(m_values.at(static_cast<size_t>(m_pList->GetItemData(i))));
  std::vector<TXTypedValue> unticked;
  for (int i = 0; m_bFilled && i < m_pList->GetCount(); ++i)
    if (!Ticked(m_pList, i)) unticked.push_back(m_values.at(static_cast<size_t>(m_pList->GetItemData(i))));
  // Both vectors must be complete by now, because the user's ticks exist only in the rows this
  // call deletes.
  m_pList->ResetContent();
  for (size_t i = 0; i < m_values.size(); ++i) {
    // A value the user unticked is no longer chosen, even when the record lists it.
    const bool on = TXHasValueText(chosen, m_values[i]) && !TXHasValueText(unticked, m_values[i]);
    if (!on && !showAll) continue;
    const int at = m_pList->AddString(m_values[i].GetText());
    (void)m_pList->SetItemData(at, static_cast<intptr_t>(i));
    (void)m_pList->SetItemCheck(at, on ? kTXChecked : kTXUnchecked);
  }
  m_bFilled = true;
}

// Ticks stay in the list until OK; the filter is not written by the other branches, so Cancel has
// nothing to undo.
BOOL TXVariableValuesDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  const int control = static_cast<int>(id);
  const bool showAll = GetControl(kShowAll)->GetCheck() == kTXChecked;
  if (control == kShowAll && code == TXNotify::kCheck) {
    Fill(showAll);
    return TRUE;
  }
  if (control == kList && code == TXNotify::kListSelection) {
    // With only chosen values on show, the refill takes away a row just unticked; with all on show
    // the list is already right.
    if (!showAll) Fill(false);
    return TRUE;
  }
  if (control == kSelectAll && code == TXNotify::kCheck) {
    TickAll(m_pList, GetControl(kSelectAll)->GetCheck() == kTXChecked);
    return TRUE;
  }
  if (code != TXNotify::kButton) return FALSE;
  if (id == 1) {
    // The filter is written only if a row is ticked and RemoveRanking answers 1; its call is
    // skipped when nothing is ticked.
    if (AnyTicked(m_pList) && m_pSession->RemoveRanking(m_nVariable) == 1) {
      std::unique_ptr<TXFilterEntry> record = m_pSession->FindVariableInfo(m_nVariable);
      TXFilterList scratch;  // makes the record when the variable has none
      // This pointer borrows from either the found record or scratch, so both are declared outside
      // the test and must live until AddFilterEntry has returned.
      TXFilterEntry* made = record ? record.get() : scratch.AddEntry(m_nVariable);
      if (made) {
        made->SetCondition(TXString());
        made->RemoveAllValues();
        for (int i = 0; i < m_pList->GetCount(); ++i)
          if (Ticked(m_pList, i)) made->AddValue(m_values.at(static_cast<size_t>(m_pList->GetItemData(i))));
        // The session is applied only after it has accepted the entry.
        if (m_pSession->AddFilterEntry(made).Succeeded()) (void)m_pSession->Apply(0);
      }
    }
    EndDialog(1);
    return TRUE;
  }
  if (id == 2) {
    EndDialog(2);
    return TRUE;
  }
  return FALSE;
}
