/*
 * Runs a modal one-line prompt over an object that supplies, checks, takes and commits a text, and
 * implements such an object for the name of a report's sheet. Create must come before the modal
 * run: it stores the object and marks the dialog as initialising, and OnInitDialog fills the
 * controls and clears that mark. From then on each text change is validated to switch OK. OK
 * writes the text back only after an edit but commits in either case; Cancel calls neither.
 */
#include "layoutcore/interact/prompt_dialog.h"

#include "layoutcore/document/report.h"
#include "textpool/text_pool.h"
#include "tx/report_sheet_interface.h"
#include "widgetkit/dialog_template.h"

namespace {

// Texts of the prompt; the wording is ours. The button texts (20811-20813)
// are the block prompt's.
const TXTextEntry kPromptTexts[] = {
    {20882, "Rename %s"},
    {20883, "New name:"},
};

constexpr int kHelpContext = 5684;

}  // namespace

void TXRegisterPromptResources() {
  // The static's initialiser runs once, so the constructor and the load-time call below can both
  // come here without registering twice.
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("layoutcore rename prompt", kPromptTexts);  // conflicts are recorded by the pool
    TXDialogTemplates::Register({TXPromptDialog::kTemplateId, "Rename", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXPromptDialog::kHelp, TXControlKind::Button, "Help"},
        {TXPromptDialog::kEdit, TXControlKind::Edit},
        {TXPromptDialog::kLabel, TXControlKind::Static},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterPromptResources(), true);
}  // namespace

// ---------------------------------------------------------------------------

TXString TXSheetNamePrompt::GetText() {
  TXReportSheetInterface* sheet = m_pReport ? m_pReport->GetReportSheet() : nullptr;
  return sheet ? sheet->GetSheetName() : TXString();
}

int TXSheetNamePrompt::ValidateText(const TXString& text) {
  if (text.IsEmpty()) return 0;
  TXReportSheetInterface* own = m_pReport ? m_pReport->GetReportSheet() : nullptr;
  TXDocEngineInterface* document = own ? own->GetDocEngine() : nullptr;
  const int count = document ? document->GetSheetCount() : 0;
  // The sheet itself is skipped by pointer, so keeping "Sales" is accepted while another sheet's
  // "Costs" is refused. Without a document there is nothing to compare with and a nonempty name
  // passes.
  for (int i = 0; i < count; ++i) {
    TXReportSheetInterface* sheet = document->GetSheetByIndex(i);
    if (sheet && sheet != own && sheet->GetSheetName() == text) return 0;
  }
  return 1;
}

void TXSheetNamePrompt::SetText(const TXString& text) {
  // Only a sheet of the document engine can be renamed.
  if (auto* sheet = dynamic_cast<TXReportSheet*>(m_pReport ? m_pReport->GetReportSheet() : nullptr))
    sheet->SetName(text);
}

TXSuccess TXSheetNamePrompt::Commit(int) {
  if (!m_pReport) return TXSuccess::Failure();
  // Marked even when the name was left as it was, since OK commits without an edit too.
  m_pReport->SetModified(1);
  return m_pReport->RefreshViews(0);
}

// ---------------------------------------------------------------------------

TXPromptDialog::TXPromptDialog() : TXDialog(nullptr, kTemplateId) { TXRegisterPromptResources(); }

TXPromptDialog::~TXPromptDialog() = default;

TXSuccess TXPromptDialog::Create(TXPromptedObject* prompted) {
  m_bModified = 0;
  // Stays set until OnInitDialog has filled the field; otherwise the prompt's own SetText could
  // count as an edit.
  m_bInitialising = 1;
  m_pPrompted = prompted;
  return TXSuccess::Success();
}

BOOL TXPromptDialog::OnInitDialog() {
  if (!BindControl(1, &m_ok) || !BindControl(2, &m_cancel) || !BindControl(kHelp, &m_help) ||
      !BindControl(kEdit, &m_edit) || !BindControl(kLabel, &m_label))
    return FALSE;
  m_strCurrent = m_pPrompted ? m_pPrompted->GetText() : TXString();
  // The current text goes into the pool's pattern: "Sales" gives "Rename Sales".
  m_strTitle = TXString::Formatted(TXTextPool::Get(20882).str(), m_strCurrent.str());
  SetCaption(m_strTitle);
  m_ok->SetText(TXTextPool::Get(20811));
  m_cancel->SetText(TXTextPool::Get(20812));
  m_help->SetText(TXTextPool::Get(20813));
  m_strLabel = TXTextPool::Get(20883);
  m_label->SetText(m_strLabel);
  SetHelpContext(kHelpContext);
  m_edit->SetLimitText(kMaxText);
  m_edit->SetText(m_strCurrent);
  m_bInitialising = 0;
  return TRUE;
}

int TXPromptDialog::OnControlEvent(UINT id, UINT code) {
  if (id == static_cast<UINT>(kEdit)) {
    // The field is filled during the initialisation: that is no edit.
    if (code == TXNotify::kTextChanged && !m_bInitialising && m_edit) {
      // Without a prompted object no text is acceptable and OK goes off at the first edit.
      const int acceptable = m_pPrompted ? m_pPrompted->ValidateText(m_edit->GetText()) : 0;
      if (m_ok) m_ok->Enable(acceptable != 0);
      // Not cleared when the user types the old text again, so OK then still sets it.
      m_bModified = 1;
    }
    return 1;
  }
  if (id == 1) {
    if (code != TXNotify::kButton) return 1;
    // Unedited text is not written back; the object sees only the commit.
    if (m_bModified && m_edit) {
      m_strCurrent = m_edit->GetText();
      if (m_pPrompted) m_pPrompted->SetText(m_strCurrent);
    }
    if (m_pPrompted) (void)m_pPrompted->Commit(1);  // the commit's own failure is the object's to show
    EndDialog(1);
    return 1;
  }
  if (id == 2) {
    if (code == TXNotify::kButton) EndDialog(2);
    return 1;
  }
  return 0;
}

BOOL TXPromptDialog::OnCommand(WPARAM command) { return OnControlEvent(LOWORD(command), HIWORD(command)) ? TRUE : FALSE; }
