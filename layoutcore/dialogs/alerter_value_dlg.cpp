/*
 * Runs two modal dialogs, one picking a value from a list and one editing a formula text, and
 * keeps each result in members that the caller reads after DoModal. The picker stores a row index,
 * which is valid for m_values because the list is filled in the same order.
 */
#include "layoutcore/dialogs/alerter_value_dlg.h"

#include <utility>

#include "layoutcore/dialogs/alerter_resources.h"
#include "textpool/text_pool.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/control.h"

namespace {
constexpr int kValueHelpId = 5725;
}

TXAlerterValueDlg::TXAlerterValueDlg(const TXString& variableName, std::vector<TXString> values,
                                     const TXString& current)
    : TXDialog(nullptr, txalerter::kValueTemplate, kValueHelpId),
      m_variableName(variableName),
      m_current(current) {
  txalerter::RegisterResources();
  // Empty values are dropped before the list is filled, which keeps rows and indices equal: "A",
  // "", "B" become rows 0 and 1, and row 1 gives "B".
  for (TXString& v : values)
    if (!v.IsEmpty()) m_values.push_back(std::move(v));
}

TXAlerterValueDlg::~TXAlerterValueDlg() = default;

BOOL TXAlerterValueDlg::OnInitDialog() {
  TXControl* bound = nullptr;
  for (int id : {1, 2, 57670, 1051})
    if (!BindControl(id, &bound)) return FALSE;
  if (!BindControl(kList, &m_list)) return FALSE;
  const std::pair<int, uint32_t> texts[] = {{1, 1000}, {2, 1001}, {57670, 1010}, {1051, 21035}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, txalerter::Text(text));
  SetCaption(TXTextPool::Format(21034, {m_variableName}));
  SetHelpContext(kValueHelpId);
  {
    TXBusyGuard wait;  // the wait cursor while the list fills
    for (const TXString& v : m_values) (void)m_list->AddString(v);
  }
  if (!m_current.IsEmpty()) (void)m_list->SetCurSel(m_list->FindStringExact(-1, m_current));
  return TRUE;
}

BOOL TXAlerterValueDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  // A double click in the list counts as OK. The selection is read before EndDialog, while the
  // list is still in use.
  if ((id == 1 && code == TXNotify::kButton) || (id == kList && code == TXNotify::kListDoubleClick)) {
    TakeSelection();
    EndDialog(1);
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}

void TXAlerterValueDlg::TakeSelection() {
  const int sel = m_list ? m_list->GetCurSel() : -1;
  // Anything outside m_values, including -1 for no selection, is stored as -1, so HasChosen is the
  // only test GetChosenValue needs.
  m_nChosen = sel >= 0 && sel < static_cast<int>(m_values.size()) ? sel : -1;
}

TXString TXAlerterValueDlg::GetChosenValue() const {
  return HasChosen() ? m_values[static_cast<size_t>(m_nChosen)] : TXString();
}

TXFormulaTextDlg::TXFormulaTextDlg(const TXString& text)
    : TXDialog(nullptr, txalerter::kFormulaTemplate), m_text(text) {
  txalerter::RegisterResources();
}

TXFormulaTextDlg::~TXFormulaTextDlg() = default;

BOOL TXFormulaTextDlg::OnInitDialog() {
  TXControl* bound = nullptr;
  for (int id : {1, 2, kField})
    if (!BindControl(id, &bound)) return FALSE;
  (void)SetControlText(1, txalerter::Text(1000));
  (void)SetControlText(2, txalerter::Text(1001));
  SetCaption(txalerter::Text(21037));
  (void)SetControlText(kField, m_text);
  (void)EnableControl(1, !m_text.IsEmpty());
  return TRUE;
}

BOOL TXFormulaTextDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  // The field's text is kept after every notification; OK needs one.
  if (TXControl* field = GetControl(kField)) m_text = field->GetText();
  (void)EnableControl(1, !m_text.IsEmpty());
  // Swallows an OK that arrives with an empty field, so the dialog stays open even if the disabled
  // button is triggered.
  if (id == 1 && code == TXNotify::kButton && m_text.IsEmpty()) return TRUE;
  return TXDialog::OnNotify(id, code, item);
}
