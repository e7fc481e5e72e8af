/*
 * Registers the texts and templates of three break dialogs and runs them. The contents dialog
 * picks the variables of a break and passes them, with its position, to the adapter. The
 * properties dialog edits the flags of a break descriptor and hands the chosen position back to
 * its caller; its Values button opens the third dialog on the data condition of the section at
 * that position. Each dialog works on its controls and writes its own result only on OK.
 */
#include "layoutcore/dialogs/break_dlgs.h"

#include <algorithm>
#include <cmath>

#include "calcweave/break_descr.h"
#include "dataforge/dictionary/condition.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/dialogs/filter_values.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/sort_break_list_adapter.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

namespace {

constexpr int kHelpExisting = 5697;
constexpr int kHelpNew = 5698;

// Texts 20766 to 20775 must stay in the order of the first ten options, because the properties
// dialog finds a label as 20766 plus the option's index. Option 3, for example, gets 20769. Later
// options take 20782.
const TXTextEntry kBreakTexts[] = {
    {20760, "Columns"},
    {20761, "Rows"},
    {20762, "Block"},
    {20763, ", "},
    {20764, "Options of the selected entry:"},
    {20765, "A greyed option does not apply to it."},
    {20766, "Header"},
    {20767, "Footer"},
    {20768, "Folded"},
    {20769, "Repeat the header on each page"},
    {20770, "Start each value on a new page"},
    {20771, "Keep each value on one page"},
    {20772, "Page break after each value"},
    {20773, "Restart page numbers"},
    {20774, "Block header"},
    {20775, "Block footer"},
    {20776, "OK"},
    {20777, "Cancel"},
    {20778, "Help"},
    {20779, "%s break on %s"},
    {20780, "Block level of the columns"},
    {20781, "Block level of the rows"},
    {20782, "Keep only the chosen values apart"},
    {20783, "Values..."},
    {20784, "Break values"},
    {20785, "Choose the variables of the break:"},
    {20787, "Position"},
    {20788, "OK"},
    {20789, "Cancel"},
    {20790, "Help"},
    {20791, "%s break %s"},
    {20918, "Values"},
    {20926, "Show all values"},
    {20927, "Select all values"},
};
// The constant exists for its initializer, which puts the texts into the pool when the program
// loads.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore breaks", kBreakTexts);

TXString Text(uint32_t id) { return TXTextPool::Get(id); }

// The names of the variables joined by text 20763.
TXString JoinedNames(const TXVariableDictionnary* dict, const std::vector<uint32_t>& variables) {
  // Variables without an entry are skipped, and the separator is added only once some text is
  // there, so a gap leaves no stray comma: A, an unknown one and B give "A, B". An entry without a
  // name shows its reference text.
  TXString out;
  for (uint32_t v : variables) {
    const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
    if (!e) continue;
    if (!out.IsEmpty()) out += Text(20763);
    out += e->m_name.IsEmpty() ? e->m_referenceText : e->m_name;
  }
  return out;
}

}  // namespace

void TXRegisterBreakDialogResources() {
  // The initializer of a function-local static runs once, so the constructors can all call this
  // function without registering a template twice.
  static const bool registered = [] {
    using K = TXControlKind;
    TXDialogTemplates::Register({TXBreakContentsDlg::kTemplateId, "Break", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {1050, K::Static},
        {1058, K::Static},
        {TXBreakContentsDlg::kVariables, K::CheckList},
        {TXBreakContentsDlg::kPosition, K::Spin},
    }});
    TXDialogTemplate props{TXBreakPropertiesDlg::kTemplateId, "Break properties", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {1048, K::Static},
        {1049, K::Static},
        {1001, K::Group},
        {TXBreakPropertiesDlg::kPosition, K::Spin},
        {TXBreakPropertiesDlg::kValues, K::Button},
    }};
    // The check boxes come from the same id list that OnInitDialog binds, so the template and the
    // binding cannot drift apart.
    for (int id : TXBreakPropertiesDlg::kOptionIds) props.controls.push_back({id, K::Check});
    TXDialogTemplates::Register(props);
    TXDialogTemplates::Register({TXBreakValuesDlg::kTemplateId, "Values", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {1051, K::Group},
        {TXBreakValuesDlg::kShowAll, K::Check},
        {TXBreakValuesDlg::kSelectAll, K::Check},
        {TXBreakValuesDlg::kList, K::CheckList},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
// Registers the templates at load time, before a dialog of this kind has to be constructed.
[[maybe_unused]] const bool kLoaded = (TXRegisterBreakDialogResources(), true);
}  // namespace

TXString TXBreakAxisText(int axisFlag) { return Text(axisFlag == 1 ? 20761 : 20760); }

// ---- Contents.

TXBreakContentsDlg::TXBreakContentsDlg(HWND parent, TXSortBreakListAdapter* adapter, int index, int axisFlag)
    : TXDialog(parent, kTemplateId), m_pAdapter(adapter), m_nIndex(index), m_nAxis(axisFlag) {
  TXRegisterBreakDialogResources();
}

// An index at or past the item count stands for a break still to be made: with 3 items, 0 to 2
// exist and 3 is new.
bool TXBreakContentsDlg::IsNew() const { return !m_pAdapter || m_nIndex >= m_pAdapter->GetItemCount(m_nAxis); }

BOOL TXBreakContentsDlg::OnInitDialog() {
  TXControl* unused = nullptr;
  // A missing adapter or control makes the start fail before anything is filled in.
  if (!m_pAdapter || !BindControl(1050, &unused) || !BindControl(1058, &unused) || !BindControl(1, &m_pOk) ||
      !BindControl(2, &unused) || !BindControl(57670, &unused) || !BindControl(kVariables, &m_pList) ||
      !BindControl(kPosition, &m_pPosition))
    return FALSE;
  (void)SetControlText(1050, Text(20785));
  (void)SetControlText(1058, Text(20787));
  (void)SetControlText(1, Text(20788));
  (void)SetControlText(2, Text(20789));
  (void)SetControlText(57670, Text(20790));
  SetCaption(TXTextPool::Format(20791, {TXBreakAxisText(m_nAxis), TXString::FromLong(m_nIndex)}));
  // The candidates, then the break's own variables ticked.
  std::vector<uint32_t> own;
  if (!IsNew()) m_pAdapter->GetItemVariables(m_nAxis, m_nIndex, own);
  // A new break has no index yet, so the adapter is asked with -1.
  for (uint32_t v : m_pAdapter->GetCandidateVariables(m_nAxis, IsNew() ? -1 : m_nIndex)) {
    TXString name;
    if (m_pAdapter->GetVariableName(name, v).Failed()) continue;
    // The variable id travels as item data. Skipped candidates shift the rows, so a row number
    // alone would not identify the variable.
    const int at = m_pList->AddString(name);
    (void)m_pList->SetItemData(at, static_cast<intptr_t>(v));
    if (std::find(own.begin(), own.end(), v) != own.end()) (void)m_pList->SetItemCheck(at, kTXChecked);
  }
  const int count = m_pAdapter->GetItemCount(m_nAxis);
  m_pPosition->SetStep(1);
  // An existing break can move between 1 and count - 1; index 0 is not offered. With 4 items the
  // range is 1 to 3. With 2 items only position 1 is left, so the field is disabled.
  if (!IsNew()) {
    m_pPosition->SetRange(1, count - 1);
    m_pPosition->SetValue(m_nIndex);
    m_pPosition->Enable(count != 2);
  } else {
    // A new break can only go to the end, so the range is that single value.
    m_pPosition->SetRange(count, count);
    m_pPosition->SetValue(count);
    m_pPosition->Enable(false);
  }
  SetHelpContext(IsNew() ? kHelpNew : kHelpExisting);
  // OK stays disabled until a tick or the position changes; UpdateOk then decides.
  m_pOk->Enable(false);
  return TRUE;
}

// One ticked variable is enough. The ticks are not compared with those at the start, so ticking
// and unticking the same row still leaves OK enabled.
void TXBreakContentsDlg::UpdateOk() {
  bool any = false;
  for (int i = 0; i < m_pList->GetCount() && !any; ++i) any = m_pList->GetItemCheck(i) == kTXChecked;
  m_pOk->Enable(any);
}

BOOL TXBreakContentsDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  // A change of position counts too, so a break can be moved without touching its variables.
  if ((id == kVariables && code == TXNotify::kCheckState) ||
      (id == kPosition && (code == TXNotify::kTextChanged || code == TXNotify::kKey))) {
    UpdateOk();
    return TRUE;
  }
  if (code != TXNotify::kButton) return FALSE;
  if (id == 1) {
    std::vector<uint32_t> chosen;
    for (int i = 0; i < m_pList->GetCount(); ++i)
      if (m_pList->GetItemCheck(i) == kTXChecked) chosen.push_back(static_cast<uint32_t>(m_pList->GetItemData(i)));
    if (chosen.empty()) return TRUE;  // OK is disabled then
    // The variables are written before the move, because both calls address the break by m_nIndex
    // and after a move that index would no longer mean this break.
    if (!IsNew()) {
      (void)m_pAdapter->UpdateBreakLevel(m_nAxis, m_nIndex, chosen);  // a refused variable stays out
      // The spin field holds a floating value; truncation drops the fraction, so 2.7 counts as 2.
      const int position = static_cast<int>(std::trunc(m_pPosition->GetValue()));
      if (position != m_nIndex) (void)m_pAdapter->MoveBreak(m_nAxis, m_nIndex, position);
    } else if (m_pAdapter->SetBreakLevel(m_nAxis, m_nIndex, chosen).Failed()) {
      EndDialog(-1);  // no variable could carry the break: nothing was made
      return TRUE;
    }
    EndDialog(1);
    return TRUE;
  }
  if (id == 2) {
    // Cancel answers -1, the same as a new break that could not be made, so the caller sees one
    // value for "nothing new".
    EndDialog(-1);
    return TRUE;
  }
  return FALSE;
}

// ---- Properties.

TXBreakPropertiesDlg::TXBreakPropertiesDlg(HWND owner, int axisFlag, TXBreakDescriptor* descriptor,
                                           TXBlockFmt* block)
    : TXDialog(owner, kTemplateId, kHelpId, owner), m_nAxis(axisFlag), m_pDescriptor(descriptor), m_pBlock(block) {
  TXRegisterBreakDialogResources();
}

// Can be called before the dialog opens: the member keeps the value, and OnInitDialog passes it to
// the field.
void TXBreakPropertiesDlg::SetPosition(int value) {
  m_nPosition = value;
  if (m_pPositionField) m_pPositionField->SetValue(value);
}

// Like SetPosition, this stores the range until the field exists. Equal ends leave a single
// position, so the field is disabled.
void TXBreakPropertiesDlg::SetPositionRange(int low, int high) {
  m_nLow = low;
  m_nHigh = high;
  if (m_pPositionField) {
    m_pPositionField->SetRange(low, high);
    m_pPositionField->Enable(low != high);
  }
}

// Decides how an option is shown and whether OK writes it. Shown, Disabled and Hidden display and
// write back the stored flag, though only Shown can be changed by the user. Cleared and
// HiddenCleared appear unticked and leave the flag as it is. ClearedWritten appears unticked and
// also turns the flag off on OK. OnInitDialog and the OK branch both ask here, so display and
// writing must be changed together.
TXBreakPropertiesDlg::Role TXBreakPropertiesDlg::RoleOf(int option) const {
  const int bit = kOptionBits[option];
  if (AtBlockLevel()) {
    if (bit == 0 && m_pBlock && m_pBlock->IsCrosstabLike()) return Role::Disabled;
    if (bit == 3 || bit == 7 || bit == 14) return Role::Cleared;
    if (bit == 8 || bit == 9) return Role::Hidden;
    return Role::Shown;
  }
  if (bit == 4) return Role::ClearedWritten;
  if (bit == 8 || bit == 9) return Role::HiddenCleared;
  return Role::Shown;
}

// The block level has a fixed title for each axis. Other levels name their variables, looked up in
// the report's dictionary or, when that gives none, in the block's.
TXString TXBreakPropertiesDlg::Title() const {
  if (AtBlockLevel()) return Text(m_nAxis ? 20781 : 20780);
  std::vector<uint32_t> variables;
  for (int j = 0; m_pDescriptor && j < m_pDescriptor->GetEntries().GetSize(); ++j)
    if (const TXBreakVarDescr* e = m_pDescriptor->GetEntries().GetAt(j)) variables.push_back(e->GetVariable());
  const TXVariableDictionnary* dict = m_pReport ? m_pReport->GetVariableDictionary() : nullptr;
  if (!dict && m_pBlock) dict = m_pBlock->GetDictionary();
  return TXTextPool::Format(20779, {TXBreakAxisText(m_nAxis), JoinedNames(dict, variables)});
}

BOOL TXBreakPropertiesDlg::OnInitDialog() {
  TXControl* c = nullptr;
  for (int id : {1048, 1049, 1001, 1, 2, 57670, kValues})
    if (!BindControl(id, &c)) return FALSE;
  if (!BindControl(kPosition, &m_pPositionField)) return FALSE;
  m_nStart = m_nPosition;
  // Without a descriptor all flags count as 0 and every option starts unticked.
  const uint32_t flags = m_pDescriptor ? m_pDescriptor->m_nFlags : 0;
  for (int k = 0; k < kOptionCount; ++k) {
    if (!BindControl(kOptionIds[k], &c)) return FALSE;
    c->SetText(Text(k < 10 ? 20766 + k : 20782));
    const Role role = RoleOf(k);
    const bool cleared = role == Role::Cleared || role == Role::ClearedWritten || role == Role::HiddenCleared;
    (void)c->SetCheck(!cleared && (flags >> kOptionBits[k]) & 1u ? kTXChecked : kTXUnchecked);
    // Hidden options stay enabled although they cannot be seen; the disabled ones are greyed or,
    // for HiddenCleared, not shown at all.
    c->Enable(role == Role::Shown || role == Role::Hidden);
    c->Show(role != Role::Hidden && role != Role::HiddenCleared);
  }
  (void)SetControlText(1048, Text(20764));
  (void)SetControlText(1049, Text(20765));
  (void)SetControlText(kValues, Text(20783));
  (void)SetControlText(1001, Text(20787));
  (void)SetControlText(1, Text(20776));
  (void)SetControlText(2, Text(20777));
  (void)SetControlText(57670, Text(20778));
  (void)EnableControl(kValues, GetControl(kValueFilter)->IsEnabled() && GetControl(kValueFilter)->GetCheck());
  SetCaption(Title());
  SetHelpContext(kHelpId);
  m_pPositionField->SetStep(1);
  // The range and position set before the dialog opened were only stored; now that the field is
  // bound they reach it.
  SetPositionRange(m_nLow, m_nHigh);
  m_pPositionField->SetValue(m_nPosition);
  return TRUE;
}

// Only a report block has the sections needed here, and only the descriptor's first variable
// supplies the values; without either, the button does nothing.
void TXBreakPropertiesDlg::RunValues() {
  auto* block = dynamic_cast<TXReportBlockFmt*>(m_pBlock);
  if (!block || !m_pDescriptor || m_pDescriptor->GetEntries().GetSize() == 0) return;
  const int position = static_cast<int>(std::trunc(m_pPositionField->GetValue()));
  // The section is looked up with the position now in the field, among the row heads or the column
  // heads according to the axis. The values dialog gets the address of its condition, so OK there
  // takes effect without waiting for OK in this dialog.
  TXSectionFmt* section = TXSectionFmt::GetNth(m_nAxis ? block->GetRowHead() : block->GetColumnHead(), position);
  TXReportInterface* report = block->GetOwnerReport();
  if (!section) return;
  TXBreakValuesDlg values(GetOwnerWindow(), report ? report->GetCalculator() : nullptr, block->GetCalcStruct(),
                          m_pDescriptor->GetEntries().GetAt(0)->GetVariable(), &section->GetDataCondition(),
                          position, m_nAxis);
  (void)values.DoModal();  // a cancelled run changes nothing
}

BOOL TXBreakPropertiesDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  // The Values button follows the filter box and is usable only while that is ticked.
  if (static_cast<int>(id) == kValueFilter && code == TXNotify::kCheck) {
    (void)EnableControl(kValues, GetControl(kValueFilter)->GetCheck() == kTXChecked);
    return TRUE;
  }
  if (code != TXNotify::kButton) return FALSE;
  if (static_cast<int>(id) == kValues) {
    RunValues();
    return TRUE;
  }
  if (id == 1) {
    // Each written option replaces its own bit and leaves the others alone. Below the block level
    // an option on bit 4 is ClearedWritten, so flags of 17 (bits 4 and 0) become 1 if bit 0 stays
    // ticked.
    for (int k = 0; m_pDescriptor && k < kOptionCount; ++k) {
      const Role role = RoleOf(k);
      if (role == Role::Cleared || role == Role::HiddenCleared) continue;  // not written
      const uint32_t bit = 1u << kOptionBits[k];
      const bool on = role != Role::ClearedWritten && GetControl(kOptionIds[k])->GetCheck() == kTXChecked;
      m_pDescriptor->m_nFlags = on ? m_pDescriptor->m_nFlags | bit : m_pDescriptor->m_nFlags & ~bit;
    }
    // The position is only stored for the caller to read; no break is moved here.
    m_nPosition = static_cast<int>(std::trunc(m_pPositionField->GetValue()));
    EndDialog(1);
    return TRUE;
  }
  if (id == 2) {
    // Cancel answers 2 here, not -1 as in the other two dialogs, and leaves the flags as they
    // were.
    EndDialog(2);
    return TRUE;
  }
  return FALSE;
}

// ---- Values.

TXBreakValuesDlg::TXBreakValuesDlg(HWND parent, TXReportCalculator* calculator, TXBlockDescr* structure,
                                   uint32_t variable, TXCondition* filter, int breakIndex, int axisFlag)
    : TXDialog(parent, kTemplateId, kHelpId), m_pFilter(filter) {
  (void)breakIndex;
  (void)axisFlag;
  // The value list is fetched once, before the dialog opens; Fill rebuilds the rows from it each
  // time.
  TXRegisterBreakDialogResources();
  (void)TXFetchValueList(calculator, structure, variable, m_values);  // none: an empty list
}

BOOL TXBreakValuesDlg::OnInitDialog() {
  TXControl* c = nullptr;
  for (int id : {1, 2, 57670, 1051, kShowAll, kSelectAll})
    if (!BindControl(id, &c)) return FALSE;
  if (!BindControl(kList, &m_pList)) return FALSE;
  SetCaption(Text(20784));
  (void)SetControlText(1, Text(1000));
  (void)SetControlText(2, Text(1001));
  (void)SetControlText(57670, Text(1010));
  (void)SetControlText(1051, Text(20918));
  (void)SetControlText(kShowAll, Text(20926));
  (void)SetControlText(kSelectAll, Text(20927));
  (void)GetControl(kShowAll)->SetCheck(kTXChecked);
  m_pList->SetSelectionCode(TXNotify::kListSelection);
  Fill();
  return TRUE;
}

// Rebuilds the rows from m_values. The first run ticks the values that the filter accepts; later
// runs keep the ticks found in the list, so the user's changes survive a switch of Show all.
void TXBreakValuesDlg::Fill() {
  std::vector<TXString> remembered;
  const bool refill = m_bFilled;
  // The ticks are collected before ResetContent empties the list, and by text, since row numbers
  // change between fills.
  for (int i = 0; i < m_pList->GetCount(); ++i)
    if (m_pList->GetItemCheck(i) == kTXChecked) remembered.push_back(m_pList->GetItemText(i));
  m_pList->ResetContent();
  for (size_t i = 0; i < m_values.size(); ++i) {
    const TXString text = m_values[i].GetText();
    const bool selected = refill ? std::find(remembered.begin(), remembered.end(), text) != remembered.end()
                                 : m_pFilter && m_pFilter->TestValue(m_values[i]) == 1;
    // With Show all off only selected values get a row. From A, B and C with B ticked, the list
    // holds B alone in row 0, and its item data 1 still points to B in m_values.
    if (!m_bShowAll && !selected) continue;
    const int at = m_pList->AddString(text);
    (void)m_pList->SetItemData(at, static_cast<intptr_t>(i));
    (void)m_pList->SetItemCheck(at, selected ? kTXChecked : kTXUnchecked);
  }
  // Single ticks can be changed only while all values are listed and Select all is off.
  m_pList->Enable(m_bShowAll && !m_bSelectAll);
  m_bFilled = true;
}

BOOL TXBreakValuesDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  (void)item;
  if (static_cast<int>(id) == kShowAll && code == TXNotify::kCheck) {
    m_bShowAll = GetControl(kShowAll)->GetCheck() == kTXChecked;
    Fill();
    return TRUE;
  }
  if (static_cast<int>(id) == kSelectAll && code == TXNotify::kCheck) {
    m_bSelectAll = GetControl(kSelectAll)->GetCheck() == kTXChecked;
    // The rows are ticked or cleared before Fill, because Fill takes the selection from them.
    // Turning Select all off therefore clears every tick instead of bringing back the earlier
    // ones.
    for (int i = 0; i < m_pList->GetCount(); ++i)
      (void)m_pList->SetItemCheck(i, m_bSelectAll ? kTXChecked : kTXUnchecked);
    Fill();
    return TRUE;
  }
  if (code != TXNotify::kButton) return FALSE;
  if (id == 1) {
    if (m_pFilter) {
      // The filter's values are replaced, not added to. Values without a row were not selected, so
      // going through the rows finds the whole selection; with no tick the filter ends up without
      // values.
      m_pFilter->RemoveAllValues();
      for (int i = 0; i < m_pList->GetCount(); ++i)
        if (m_pList->GetItemCheck(i) == kTXChecked)
          m_pFilter->AddValue(m_values.at(static_cast<size_t>(m_pList->GetItemData(i))));
    }
    EndDialog(1);
    return TRUE;
  }
  if (id == 2) {
    // Cancel answers -1, and the filter keeps its values.
    EndDialog(-1);
    return TRUE;
  }
  return FALSE;
}
