/*
 * Shows a ranking editor's settings in a modal dialog and writes them back on OK or Apply.
 * OnInitDialog binds the controls and loads them from the editor; after that the controls alone
 * hold the user's choices. Each change enables Apply and then runs Validate, which switches OK and
 * takes Apply back when the input is not valid. ApplySettings checks again, has a new measure
 * confirmed, and only then changes the editor and commits it, so a refusal leaves the editor as it
 * was.
 */
#include "layoutcore/interact/ranking_dialog.h"

#include <algorithm>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/interact/ranking_editor.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

namespace {
const TXTextEntry kEditingTexts[] = {
    {21131, "Ranking"},
    {21134, "Top values"},
    {21135, "Bottom values"},
    {21136, "Percentages"},
    {21137, "Ranked by"},
    {28651, "The formula cannot be read. Correct the selected part."},
};
}  // namespace

void TXRegisterRankingDialogResources() {
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("layoutcore editing", kEditingTexts);  // conflicts are recorded by the pool
    TXDialogTemplates::Register({TXRankingDlg::kTemplateId, "Ranking", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXRankingDlg::kApply, TXControlKind::Button, "Apply"},
        {TXRankingDlg::kTop, TXControlKind::Check, "Top values"},
        {TXRankingDlg::kTopCount, TXControlKind::Spin},
        {TXRankingDlg::kBottom, TXControlKind::Check, "Bottom values"},
        {TXRankingDlg::kBottomCount, TXControlKind::Spin},
        {TXRankingDlg::kPercentage, TXControlKind::Check, "Percentages"},
        {TXRankingDlg::kMeasures, TXControlKind::Combo},
        {TXRankingDlg::kVariableName, TXControlKind::Static},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterRankingDialogResources(), true);
}  // namespace

TXRankingDlg::TXRankingDlg(TXRankingEditor* editor, int noApply)
    : TXDialog(nullptr, kTemplateId), m_pEditor(editor), m_bNoApply(noApply) {
  TXRegisterRankingDialogResources();
}

BOOL TXRankingDlg::OnInitDialog() {
  // A missing editor or control ends the initialisation here; the code below uses them all without
  // checking again.
  if (!m_pEditor || !BindControl(1, &m_ok) || !BindControl(kApply, &m_apply) || !BindControl(kTop, &m_top) ||
      !BindControl(kBottom, &m_bottom) || !BindControl(kTopCount, &m_topCount) ||
      !BindControl(kBottomCount, &m_bottomCount) || !BindControl(kPercentage, &m_percentage) ||
      !BindControl(kMeasures, &m_measures) || !BindControl(kVariableName, &m_name))
    return FALSE;
  TXString name;
  m_pEditor->GetRankedVariableName(name);
  SetCaption(TXTextPool::Get(21131) + "  " + name);
  m_name->SetText(name);
  for (TXControl* spin : {m_topCount, m_bottomCount}) spin->SetRange(0, 100000);
  m_topCount->SetValue(m_pEditor->GetTop());
  m_bottomCount->SetValue(m_pEditor->GetBottom());
  (void)m_top->SetCheck(m_pEditor->IsTop());
  (void)m_bottom->SetCheck(m_pEditor->IsBottom());
  (void)m_percentage->SetCheck(m_pEditor->GetPercentage());
  std::vector<uint32_t> candidates;
  m_pEditor->CollectMeasureCandidates(candidates);
  uint32_t current = 0;
  TXString currentName;
  m_pEditor->GetMeasure(current, currentName);
  // A measure of 0 means that none is set, and the first candidate is then preselected.
  if (!current && !candidates.empty()) current = candidates.front();
  const TXVariableDictionnary* dict = m_pEditor->GetDictionary();
  for (uint32_t v : candidates) {
    const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
    // The variable's number goes with the entry as item data, because ApplySettings needs the
    // number and not the name. A variable without a dictionary entry is still listed, with an
    // empty text.
    const int at = m_measures->AddString(e ? e->m_name : TXString());
    (void)m_measures->SetItemData(at, static_cast<intptr_t>(v));
    // When the current measure is not among the candidates nothing is selected here, and IsValid
    // then keeps OK disabled until the user picks one.
    if (v == current) (void)m_measures->SetCurSel(at);
  }
  Validate();
  // Nothing has been changed yet, so Apply starts disabled even when the settings are valid.
  m_apply->Enable(false);
  return TRUE;
}

bool TXRankingDlg::IsValid() const {
  if (m_measures->GetCurSel() < 0) return false;
  // A count matters only while its box is checked. With both boxes off the settings are valid and
  // both counts are applied as 0.
  if (m_top->GetCheck() && m_topCount->GetValue() < 1) return false;
  if (m_bottom->GetCheck() && m_bottomCount->GetValue() < 1) return false;
  return true;
}

void TXRankingDlg::Validate() {
  const bool valid = IsValid();
  m_ok->Enable(valid);
  // Apply is only ever switched off here; enabling it is left to the change handler, which has to
  // do so before it calls Validate.
  if (m_bNoApply || !valid) m_apply->Enable(false);
}

bool TXRankingDlg::ApplySettings() {
  if (!IsValid()) return false;
  const auto measure = static_cast<uint32_t>(m_measures->GetItemData(m_measures->GetCurSel()));
  uint32_t current = 0;
  TXString currentName;
  m_pEditor->GetMeasure(current, currentName);
  // Asked only for a changed measure and before the first setter, so a refusal returns with no
  // setting altered.
  if (measure != current) {
    if (!m_pEditor->ConfirmMeasure(measure)) return false;
    m_pEditor->SetMeasure(measure);
  }
  const int percentage = m_percentage->GetCheck() ? 1 : 0;
  const auto count = [&](TXControl* box, TXControl* spin) {
    const double v = spin->GetValue();
    // An unchecked box gives 0. A checked one is limited to 1 to 100 as a percentage and to 100000
    // as a count: 250 becomes 100 with percentages on and stays 250 without. The cast drops a
    // fraction, so 2.7 gives 2.
    return box->GetCheck() ? static_cast<int>(std::clamp(v, 1.0, percentage ? 100.0 : 100000.0)) : 0;
  };
  m_pEditor->SetTop(count(m_top, m_topCount));
  m_pEditor->SetBottom(count(m_bottom, m_bottomCount));
  m_pEditor->SetPercentage(percentage);
  // Comes last, so that the editor commits the measure, both counts and the percentage mark
  // together.
  m_pEditor->Apply();
  return true;
}

BOOL TXRankingDlg::OnCommand(WPARAM command) {
  const UINT id = LOWORD(command), code = HIWORD(command);
  if (id == 1 && code == TXNotify::kButton) {
    // Refused settings leave the dialog open, so the user can correct them or cancel.
    if (ApplySettings()) EndDialog(1);
    return TRUE;
  }
  if (id == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  if (id == static_cast<UINT>(kApply) && code == TXNotify::kButton) {
    if (ApplySettings()) m_apply->Enable(false);
    return TRUE;
  }
  // There is no return in this block: a checked or unchecked box goes on to the next one, which
  // updates Apply and OK.
  if ((id == static_cast<UINT>(kTop) || id == static_cast<UINT>(kBottom)) && code == TXNotify::kCheck) {
    TXControl* box = id == static_cast<UINT>(kTop) ? m_top : m_bottom;
    TXControl* spin = box == m_top ? m_topCount : m_bottomCount;
    spin->Enable(box->GetCheck() != 0);
    // A count below 1 would make the newly checked box invalid and disable OK, so 0 becomes 3; a
    // count of 5 is kept.
    if (box->GetCheck() && spin->GetValue() < 1) spin->SetValue(3);
  }
  if (id == static_cast<UINT>(kTop) || id == static_cast<UINT>(kBottom) || id == static_cast<UINT>(kPercentage) ||
      id == static_cast<UINT>(kTopCount) || id == static_cast<UINT>(kBottomCount) ||
      id == static_cast<UINT>(kMeasures)) {
    // Enabled first, because Validate may take it back: a checked box with count 0 leaves both
    // Apply and OK disabled.
    if (!m_bNoApply) m_apply->Enable(true);
    Validate();
    return TRUE;
  }
  return TXDialog::OnCommand(command);
}
