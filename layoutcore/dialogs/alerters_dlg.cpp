/*
 * Shows the session's alerters as rows of a checked list and turns the user's actions into changes
 * of that session. A row and its alerter are matched by position alone, so adding or removing one
 * must change both the list and the session, after which the checks are copied again. Names and
 * descriptions change in the session at once, and ApplySession hands everything over on OK or
 * Apply. New, Copy and Edit open the alerter sheet, which can apply the same session and switch
 * this dialog's Apply button while it is open.
 */
#include "layoutcore/dialogs/alerters_dlg.h"

#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/dialogs/alerter_edit_session.h"
#include "layoutcore/dialogs/alerter_resources.h"
#include "layoutcore/dialogs/alerter_sheet.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/report.h"
#include "widgetkit/control.h"
#include "widgetkit/message_box.h"

namespace {

constexpr int kHelpId = 5722;
// Bounds the search for a free name, so it ends even when every candidate is taken.
constexpr int kLastNumber = 999;

bool IsBlank(const TXString& text) { return text.str().find_first_not_of(' ') == std::string::npos; }

}  // namespace

uint16_t ValidateAlerterLabel(TXControl* list, int row, int notification, const TXString& text) {
  if (notification != TXControl::kRenameEnded || !list) return 1;
  // An empty or blank name is refused silently; only a duplicate brings up a message.
  if (text.IsEmpty() || IsBlank(text)) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    // The renamed row is skipped, so ending a rename with the name unchanged is accepted.
    if (i == row || list->GetItemText(i) != text) continue;
    (void)TXMessageBoxById(21008, 21007);
    (void)list->EditLabel(row);
    return 0;
  }
  return 1;
}

TXAlertersDlg::TXAlertersDlg(TXAlerterEditSession* session)
    : TXDialog(nullptr, txalerter::kAlertersTemplate, kHelpId), m_pSession(session) {
  txalerter::RegisterResources();
}

TXAlertersDlg::~TXAlertersDlg() = default;

BOOL TXAlertersDlg::OnInitDialog() {
  // The other methods use the session without testing it, so the dialog must not open without one.
  if (!m_pSession) return FALSE;
  TXControl* bound = nullptr;
  for (int id : {1, 2, 57670, kApply, kNew, kRemove, kEdit, kCopy, 1016, 1032, 1015})
    if (!BindControl(id, &bound)) return FALSE;
  if (!BindControl(kList, &m_list) || !BindControl(kDescription, &m_description)) return FALSE;
  const std::pair<int, uint32_t> texts[] = {{1, 1000},        {2, 1001},        {57670, 1010},   {kApply, 1011},
                                            {kNew, 21000},    {kRemove, 21001}, {kEdit, 21002},  {kCopy, 21003},
                                            {1016, 21005},    {1032, 21006}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, txalerter::Text(text));
  SetCaption(txalerter::Text(21004));
  SetHelpContext(kHelpId);
  (void)ShowControl(1, true);
  (void)ShowControl(2, true);
  m_list->SetLabelEdit(true);
  m_list->SetLabelValidator(ValidateAlerterLabel);
  std::vector<int> states;
  m_pSession->GetRowStates(states);
  for (int i = 0; i < m_pSession->GetAlerterCount(); ++i) {
    const TXAlerter* alerter = m_pSession->GetAlerter(i);
    // A missing alerter still gets a row, shown as "***": leaving it out would shift all later
    // rows away from their alerters.
    const int row = m_list->AddString(alerter ? alerter->GetName() : TXString("***"));
    (void)m_list->SetItemCheck(row, i < static_cast<int>(states.size()) ? states[static_cast<size_t>(i)] : 0);
  }
  m_bHasAlerters = m_list->GetCount() > 0;
  UpdateButtons();
  EnableApply(false);
  return TRUE;
}

BOOL TXAlertersDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (control == kList) {
    switch (code) {
      case TXNotify::kSelectionChanged:
        // With no row selected nothing is set here, and UpdateButtons below clears the
        // description.
        if (TXAlerter* a = RowAlerter(FocusedRow())) m_description->SetText(a->GetDescription());
        break;
      case TXNotify::kRowActivated:
        EditAlerter();
        break;
      case TXNotify::kLabelEditEnded:
        // The renamed row (the list tells which) takes its new text.
        if (TXAlerter* a = RowAlerter(static_cast<int>(item))) {
          a->SetName(m_list->GetItemText(static_cast<int>(item)));
          EnableApply(true);
        }
        break;
      case TXNotify::kListViewKey:
        if (item == kDeleteKey) RemoveAlerter();
        break;
      case TXNotify::kCheckState:
        // Copies the whole column of checks, not just the changed one, because SetRowStates takes
        // all rows together.
        CopyChecksToSession();
        EnableApply(true);
        break;
      default:
        return TXDialog::OnNotify(id, code, item);
    }
    UpdateButtons();
    return TRUE;
  }
  if (control == kDescription && code == TXNotify::kTextChanged) {
    // A text change while no row is selected finds no alerter, so clearing the field in
    // UpdateButtons cannot erase a description.
    if (TXAlerter* a = RowAlerter(FocusedRow())) {
      a->SetDescription(m_description->GetText());
      EnableApply(true);
    }
    return TRUE;
  }
  if (code != TXNotify::kButton) return TXDialog::OnNotify(id, code, item);
  switch (control) {
    case 1:
      // OK applies the session without recomputing the layout; the Apply button does both.
      ApplySession(false);
      EndDialog(1);
      return TRUE;
    case 2:
      EndDialog(2);
      return TRUE;
    case kNew: {
      auto* alerter = new TXAlerter;
      (void)alerter->InitDictionary(m_pSession->GetWorkingDictionary());  // none: the sheet cannot validate
      // The name is chosen before the alerter is added to the session, so the search for a free
      // name does not meet the new alerter itself.
      alerter->SetName(MakeAlerterName());
      AddAndEditAlerter(alerter, true);
      return TRUE;
    }
    case kCopy: {
      TXAlerter* source = RowAlerter(FocusedRow());
      TXAlerter* copy = source ? m_pSession->GetManager().CloneWithNewId(source) : nullptr;
      if (!copy) return TRUE;
      copy->SetName(MakeAlerterName());
      // Passing false keeps the variable cloned from the source; a new alerter gets the single
      // cell's variable instead.
      AddAndEditAlerter(copy, false);
      return TRUE;
    }
    case kRemove:
      RemoveAlerter();
      return TRUE;
    case kEdit:
      EditAlerter();
      return TRUE;
    case kApply:
      ApplySession(true);
      EnableApply(false);
      return TRUE;
    default:
      return TXDialog::OnNotify(id, code, item);
  }
}

TXString TXAlertersDlg::MakeAlerterName() const {
  const _TXAlerterManager& manager = m_pSession->GetManager();
  const TXVariableDictionnary* dict = m_pSession->GetWorkingDictionary();
  const uint32_t variable = m_pSession->GetSingleCellVariable();
  const TXVariableEntry* entry = dict && variable ? dict->GetEntry(variable) : nullptr;
  TXString name;
  if (entry) {
    name = entry->m_name;
    // Each pass tests the current candidate and then builds the next. With "Revenue" and "Revenue
    // n°2" taken, n = 2 builds "Revenue n°2", n = 3 builds "Revenue n°3", and the test at n = 4
    // ends the loop with that name. The two escaped bytes are the degree sign in UTF-8.
    for (int64_t n = 2; manager.FindByName(name) && n <= kLastNumber; ++n)
      name = TXString::Formatted("%b n\xC2\xB0%l", entry->m_name, n);
    return name;
  }
  // Without a variable there is no plain name to try first, so every candidate carries a number,
  // starting at 0.
  for (int64_t n = 0; n <= kLastNumber; ++n) {
    name = TXString::Formatted("Alerter n\xC2\xB0%l", n);
    if (!manager.FindByName(name)) break;
  }
  return name;
}

bool TXAlertersDlg::IsApplyEnabled() {
  const TXControl* apply = GetControl(kApply);
  return apply && apply->IsEnabled();
}

void TXAlertersDlg::EnableApply(bool enable) { (void)EnableControl(kApply, enable); }

void TXAlertersDlg::UpdateButtons() {
  // The list selects one row at most: exactly one row is a selection.
  const bool one = m_list && m_list->GetCurSel() >= 0;
  for (int id : {kRemove, kEdit, kCopy, kDescription}) (void)EnableControl(id, one);
  if (!one && m_description) m_description->SetText(TXString());
  (void)EnableControl(kNew, true);
}

void TXAlertersDlg::CopyChecksToSession() {
  std::vector<int> states;
  for (int i = 0; m_list && i < m_list->GetCount(); ++i) states.push_back(m_list->GetItemCheck(i));
  m_pSession->SetRowStates(states);
}

TXAlerter* TXAlertersDlg::RowAlerter(int row) const {
  // Turns -1, the answer for no selection, and rows beyond the session's count into null, so
  // callers need only test the pointer.
  return row >= 0 && row < m_pSession->GetAlerterCount() ? m_pSession->GetAlerter(row) : nullptr;
}

int TXAlertersDlg::FocusedRow() const { return m_list ? m_list->GetCurSel() : -1; }

void TXAlertersDlg::AddAndEditAlerter(TXAlerter* alerter, bool isNew) {
  // A negative result means the session did not add the alerter; no row is made then, which keeps
  // rows and alerters aligned.
  if (m_pSession->AddAlerter(alerter) < 0) return;
  const int row = m_list->AddString(alerter->GetName());
  (void)m_list->SetItemCheck(row, 1);
  // Done before the sheet opens, because the sheet's Apply applies the session and must find a
  // state for the new row.
  CopyChecksToSession();
  if (isNew) alerter->SetVariable(m_pSession->GetSingleCellVariable());
  m_pSession->SetCurrentAlerter(alerter, 0);
  if (RunSheet() == 1) {
    (void)m_list->SetItemText(row, alerter->GetName());
    EnableApply(true);
  } else {
    (void)m_list->DeleteString(row);
    // Leaving the sheet by anything but OK undoes the addition: the row and the alerter both go,
    // the current alerter is reset so that it does not refer to the removed one, and the checks
    // are copied for the remaining rows.
    m_pSession->RemoveAlerter(&alerter);
    m_pSession->SetCurrentAlerter(nullptr, 0);
    CopyChecksToSession();
  }
  m_bHasAlerters = m_list->GetCount() > 0;
  UpdateButtons();
}

int TXAlertersDlg::RunSheet() {
  // Callers set the session's current alerter first, since this constructor clones it. The sheet's
  // Apply starts in the same state as this dialog's.
  TXAlerterSheet sheet(m_pSession, this, IsApplyEnabled());
  return sheet.DoModal();
}

void TXAlertersDlg::EditAlerter() {
  const int row = FocusedRow();
  TXAlerter* alerter = RowAlerter(row);
  if (!alerter) return;
  // The second argument is 1 for an alerter already in the list and 0 for one just added by New or
  // Copy.
  m_pSession->SetCurrentAlerter(alerter, 1);
  if (RunSheet() == 1) {
    (void)m_list->SetItemText(row, alerter->GetName());
    m_description->SetText(alerter->GetDescription());
    EnableApply(true);
  }
  UpdateButtons();
}

void TXAlertersDlg::RemoveAlerter() {
  const int row = FocusedRow();
  TXAlerter* alerter = RowAlerter(row);
  if (!alerter) return;
  (void)m_list->DeleteString(row);
  m_pSession->RemoveAlerter(&alerter);
  m_pSession->SetCurrentAlerter(nullptr, 0);
  // The rows below moved up: their states move with them.
  CopyChecksToSession();
  m_bHasAlerters = m_list->GetCount() > 0;
  UpdateButtons();
  EnableApply(true);
}

void TXAlertersDlg::ApplySession(bool recompute) {
  // Reads the checks once more, so the session applies exactly what the list shows.
  CopyChecksToSession();
  if (m_pSession->Apply().Failed()) return;  // no manager: nothing to write
  if (_TXReport* report = recompute ? m_pSession->GetBlockReport() : nullptr)
    (void)report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
}
