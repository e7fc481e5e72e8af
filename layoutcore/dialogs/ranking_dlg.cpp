/*
 * Builds the ranking dialog's resources and runs the dialog between its controls and the ranking
 * editor. OnInitDialog binds the controls first, then copies the editor's ranking into them. After
 * that OnNotify drives everything: a user's change corrects the counts if needed, switches Apply
 * on and lets Validate switch the buttons off again. OK and Apply pass IsValid, then
 * ApplySettings, which fills the editor, and only then the editor's own Apply.
 */
#include "layoutcore/dialogs/ranking_dlg.h"

#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/ranking_editor.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"

namespace {

constexpr int kHelpId = 5706;
constexpr uint16_t kPictureId = 20576;
constexpr uint32_t kTextTitle = 21131;

const TXTextEntry kRankingTexts[] = {
    {21131, "Ranking"},
    {21132, "Keep only the values ranked"},
    {21133, "%"},
    {21134, "Top values"},
    {21135, "Bottom values"},
    {21136, "Percentages"},
    {21137, "Ranked by"},
};
// Initialisers in one source file run in order of definition, so these texts are in the pool
// before kLoaded, further down, builds the template from them.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore ranking", kRankingTexts);

// Bars of falling height, the first three dark: the dialog's picture.
void PaintPicture(CGUIView& v) {
  v.SetPattern(2);
  v.SetColors(RGB(255, 255, 255), RGB(255, 255, 255));
  v.FillRect(RECT{0, 0, 40, 40});
  // Each bar is 5 wide with a gap of 2, and all end at y 37: bar 0 spans x 3 to 8 from y 8, bar 4
  // spans x 31 to 36 from y 32, which still fits the 40 by 40 picture.
  for (int i = 0; i < 5; ++i) {
    const COLORREF c = i < 3 ? RGB(0, 0, 160) : RGB(192, 192, 192);
    v.SetColors(c, c);
    v.FillRect(RECT{3 + 7 * i, 8 + 6 * i, 8 + 7 * i, 37});
  }
}

TXControlTemplate Text(int id, TXControlKind kind, uint32_t text, DWORD flags = 0) {
  return TXControlTemplate(id, kind, TXTextPool::Get(text), flags);
}

}  // namespace

void TXRegisterRankingDialogResources() {
  // The static local runs the lambda on the first call only, so the load-time call and every
  // constructor can share this function without registering twice.
  static const bool registered = [] {
    using D = TXRankingDlg;
    using K = TXControlKind;
    TXBitmapResources::Register(kPictureId, 40, 40, PaintPicture);
    TXDialogTemplates::Register({D::kTemplateId, TXTextPool::Get(kTextTitle), {
        Text(1, K::Button, 1000),
        Text(2, K::Button, 1001),
        Text(D::kHelp, K::Button, 1010),
        Text(D::kApply, K::Button, 1011),
        Text(D::kCaption, K::Static, 21132),
        {D::kFrame, K::Group},
        Text(D::kTop, K::Check, 21134),
        {D::kTopCount, K::Spin},
        Text(D::kBottom, K::Check, 21135),
        {D::kBottomCount, K::Spin},
        Text(D::kPercentage, K::Check, 21136),
        Text(D::kMeasureCaption, K::Static, 21137),
        {D::kMeasures, K::Combo},
        Text(D::kTopPercent, K::Static, 21133, TXControlTemplate::kHidden),
        Text(D::kBottomPercent, K::Static, 21133, TXControlTemplate::kHidden),
        {D::kVariableName, K::Static},
        {D::kPicture, K::Picture, {}, 0, 40, 40},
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
  // Does nothing once kLoaded has been initialised; it matters for a dialog constructed before
  // that.
  TXRegisterRankingDialogResources();
}

TXRankingDlg::~TXRankingDlg() = default;

BOOL TXRankingDlg::OnInitDialog() {
  TXControl* name = nullptr;
  // The editor is tested first, so a null one ends the chain before anything is bound. The members
  // used without null checks below and in the handlers rely on this whole chain having succeeded.
  if (!m_pEditor || !BindControl(1, &m_ok) || !BindControl(kApply, &m_apply) || !BindControl(kTop, &m_top) ||
      !BindControl(kBottom, &m_bottom) || !BindControl(kTopCount, &m_topCount) ||
      !BindControl(kBottomCount, &m_bottomCount) || !BindControl(kPercentage, &m_percentage) ||
      !BindControl(kMeasures, &m_measures) || !BindControl(kVariableName, &name) || !m_picture.Attach(this, kPicture))
    return FALSE;
  // These controls need no member; binding them only proves that the template has them.
  for (int id : {2, kHelp, kCaption, kFrame, kMeasureCaption, kTopPercent, kBottomPercent})
    if (TXControl* c = nullptr; !BindControl(id, &c)) return FALSE;
  m_picture.SetPicture(TXLoadPicture(kPictureId));
  TXString ranked;
  m_pEditor->GetRankedVariableName(ranked);
  SetCaption(TXTextPool::Get(kTextTitle) + "  " + ranked);
  name->SetText(ranked);
  // The widest range comes first; ShowPercentage narrows it once the percentage box has been set,
  // so a stored 150 with percentages on ends up as 100.
  for (TXControl* spin : {m_topCount, m_bottomCount}) spin->SetRange(0, kMaxCount);
  m_topCount->SetValue(m_pEditor->GetTop());
  m_bottomCount->SetValue(m_pEditor->GetBottom());
  (void)m_top->SetCheck(m_pEditor->IsTop());
  (void)m_bottom->SetCheck(m_pEditor->IsBottom());
  (void)m_percentage->SetCheck(m_pEditor->GetPercentage() ? 1 : 0);
  ShowPercentage();
  m_percentage->Enable(true);
  // Needs the box and the count already set, because it reads both.
  EnableSpin(m_top, m_topCount);
  EnableSpin(m_bottom, m_bottomCount);
  std::vector<uint32_t> candidates;
  m_pEditor->CollectMeasureCandidates(candidates);
  uint32_t current = 0;
  TXString currentName;
  m_pEditor->GetMeasure(current, currentName);
  // A measure of 0 counts as none chosen, and the first candidate is offered instead. A current
  // measure that is not among the candidates gets no row selected by the loop below.
  if (!current && !candidates.empty()) current = candidates.front();
  const TXVariableDictionnary* dict = m_pEditor->GetDictionary();
  for (uint32_t v : candidates) {
    const TXVariableEntry* e = dict ? dict->GetEntry(v) : nullptr;
    // The row is tied to its variable by the item data, not by its position or name, so a
    // candidate without a dictionary entry still works, with an empty name.
    const int at = m_measures->AddString(e ? e->m_name : TXString());
    (void)m_measures->SetItemData(at, static_cast<intptr_t>(v));
    if (v == current) (void)m_measures->SetCurSel(at);
  }
  SetHelpContext(kHelpId);
  Validate();
  // Filling the controls is not a change by the user, so there is nothing to apply yet.
  m_apply->Enable(false);
  return TRUE;
}

void TXRankingDlg::ShowPercentage() {
  const bool percentages = m_percentage->GetCheck() != 0;
  ShowControl(kTopPercent, percentages);
  ShowControl(kBottomPercent, percentages);
  // The range lowers a count above 100 to 100 and keeps typed ones there.
  for (TXControl* spin : {m_topCount, m_bottomCount}) spin->SetRange(0, percentages ? 100 : kMaxCount);
}

// Clearing a box leaves the spin's number alone: a 5 is still there when the box is ticked again,
// and ApplySettings ignores it meanwhile.
void TXRankingDlg::EnableSpin(TXControl* box, TXControl* spin) {
  const bool on = box->GetCheck() != 0;
  spin->Enable(on);
  if (on && spin->GetValue() < 1) {
    spin->SetValue(3);
    spin->SetSel(0, -1);
  }
}

// Both ends cleared is valid, since that is how a ranking is removed; a measure must be selected
// even then.
bool TXRankingDlg::IsValid() const {
  if (m_measures->GetCurSel() < 0) return false;
  if (m_top->GetCheck() && m_topCount->GetValue() < 1) return false;
  if (m_bottom->GetCheck() && m_bottomCount->GetValue() < 1) return false;
  return true;
}

void TXRankingDlg::Validate() {
  const bool valid = IsValid();
  m_ok->Enable(valid);
  // Only ever disables Apply. Enabling is left to EnableApply, which therefore has to run before
  // this, or an invalid change would leave Apply enabled.
  if (m_bNoApply || !valid) m_apply->Enable(false);
}

void TXRankingDlg::EnableApply() {
  if (!m_bNoApply) m_apply->Enable(true);
}

bool TXRankingDlg::ApplySettings() {
  // A cleared end is passed as 0, whatever number its disabled spin still shows.
  const auto count = [](TXControl* box, TXControl* spin) { return box->GetCheck() ? static_cast<int>(spin->GetValue()) : 0; };
  m_pEditor->SetTop(count(m_top, m_topCount));
  m_pEditor->SetBottom(count(m_bottom, m_bottomCount));
  m_pEditor->SetPercentage(m_percentage->GetCheck() ? 1 : 0);
  const int chosen = m_measures->GetCurSel();
  if (chosen < 0) return false;
  const auto measure = static_cast<uint32_t>(m_measures->GetItemData(chosen));
  // When this is declined the editor already holds the new counts and percentage flag, but
  // OnNotify then skips the editor's Apply. The next attempt sets them all again.
  if (!m_pEditor->ConfirmMeasure(measure)) return false;
  m_pEditor->SetMeasure(measure);
  return true;
}

BOOL TXRankingDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if (code == TXNotify::kButton && (control == 1 || control == kApply)) {
    // Invalid settings keep both buttons disabled; a user cannot press them.
    if (!IsValid() || !ApplySettings()) return TRUE;
    m_pEditor->Apply();
    if (control == 1) {
      EndDialog(1);
      return TRUE;
    }
    // Apply leaves the dialog open, so the layout is brought up to date here; OK has already
    // returned above.
    if (auto* report = dynamic_cast<_TXReport*>(m_pEditor->GetReport()))
      (void)report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
    m_apply->Enable(false);
    return TRUE;
  }
  if (control == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  const bool check = code == TXNotify::kCheck;
  if ((control == kTop || control == kBottom) && check) {
    EnableSpin(control == kTop ? m_top : m_bottom, control == kTop ? m_topCount : m_bottomCount);
  } else if (control == kPercentage && check) {
    ShowPercentage();
  } else if (!((control == kTopCount || control == kBottomCount) &&
               (code == TXNotify::kKey || code == TXNotify::kTextChanged)) &&
             !(control == kMeasures && code == TXNotify::kComboSelection)) {
    // Reached by whatever is neither a box handled above, typing in a count, nor a new measure.
    // Those three fall through to the two calls below.
    return TXDialog::OnNotify(id, code, item);
  }
  // With 0 typed for a ticked end, this enables Apply and Validate then disables both Apply and
  // OK.
  EnableApply();
  Validate();
  return TRUE;
}
