/*
 * Edits a clone of the session's current alerter and writes it back only on OK or Apply. The
 * general page puts each text change into the clone and calls OnChange, which validates the
 * conditions and sets the buttons. On OK or Apply, OnNotify runs ValidateForStore before Store, so
 * a refused alerter never reaches the session. The session needs its current alerter before the
 * sheet is constructed, because the clone is taken there.
 */
#include "layoutcore/dialogs/alerter_sheet.h"

#include "layoutcore/dialogs/alerter_conditions_page.h"
#include "layoutcore/dialogs/alerter_edit_session.h"
#include "layoutcore/dialogs/alerter_resources.h"
#include "layoutcore/dialogs/alerters_dlg.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/report.h"
#include "widgetkit/control.h"
#include "widgetkit/message_box.h"

namespace {

constexpr int kGeneralHelpId = 5723;
constexpr uint32_t kTextNoName = 21033;

// An empty string counts as blank too, since the search then finds nothing. Only spaces are
// skipped, so a name made of a tab is not blank.
bool IsBlank(const TXString& text) { return text.str().find_first_not_of(' ') == std::string::npos; }

}  // namespace

// ---- The list entry.

TXAlerterListEntry::TXAlerterListEntry(const TXAlerter* current, _TXReport* report, TXBlockFmt* block)
    : m_copy(current ? current->Clone() : nullptr), m_pReport(report), m_pBlock(block) {}

// Defined here, where TXAlerter is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete the copy.
TXAlerterListEntry::~TXAlerterListEntry() = default;

TXVariableDictionnary* TXAlerterListEntry::GetDictionary() const {
  return m_copy ? m_copy->GetDictionary() : nullptr;
}

// ---- The general page.

TXAlerterGeneralPage::TXAlerterGeneralPage(TXAlerterSheet* sheet, TXAlerterListEntry* entry)
    : TXPropertyPage(txalerter::kGeneralTemplate, txalerter::Text(21010), kGeneralHelpId),
      m_pOwner(sheet),
      m_pEntry(entry) {}

BOOL TXAlerterGeneralPage::OnInitDialog() {
  TXControl* bound = nullptr;
  for (int id : {kName, kDescription, 1016, 1005, 1007, 1015})
    if (!BindControl(id, &bound)) return FALSE;
  const std::pair<int, uint32_t> texts[] = {{1016, 21011}, {1005, 21012}, {1007, 21013}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, txalerter::Text(text));
  SetHelpContext(kGeneralHelpId);
  if (const TXAlerter* a = m_pEntry ? m_pEntry->GetAlerter() : nullptr) {
    (void)SetControlText(kName, a->GetName());
    (void)SetControlText(kDescription, a->GetDescription());
  }
  return TRUE;
}

BOOL TXAlerterGeneralPage::OnNotify(UINT id, UINT code, LPARAM item) {
  TXAlerter* a = m_pEntry ? m_pEntry->GetAlerter() : nullptr;
  if (!a || code != TXNotify::kTextChanged || (id != kName && id != kDescription))
    return TXPropertyPage::OnNotify(id, code, item);
  // The text goes into the copy at once; the session's alerter keeps its old name and description
  // until Store.
  const TXString text = GetControl(static_cast<int>(id))->GetText();
  if (id == kName)
    a->SetName(text);
  else
    a->SetDescription(text);
  m_pOwner->OnChange();
  return TRUE;
}

// ---- The sheet.

TXAlerterSheet::TXAlerterSheet(TXAlerterEditSession* session, TXAlertersDlg* owner, bool initialApply)
    : TXPropertySheet(txalerter::Text(21009), owner ? owner->GetSafeHwnd() : nullptr),
      m_pSession(session),
      m_pOwner(owner),
      m_bInitialApply(initialApply) {
  txalerter::RegisterResources();
  if (session)
    m_entry = std::make_unique<TXAlerterListEntry>(session->GetCurrentAlerter(), session->GetBlockReport(),
                                                   session->GetBlock());
}

TXAlerterSheet::~TXAlerterSheet() = default;

BOOL TXAlerterSheet::OnInitDialog() {
  // Refuses to open without a session or a current alerter, so the later methods can use both
  // without testing them.
  if (!m_entry || !m_entry->GetAlerter()) return FALSE;
  m_general = std::make_unique<TXAlerterGeneralPage>(this, m_entry.get());
  m_conditions = std::make_unique<TXAlerterConditionsPage>(this, m_entry.get());
  AddPage(m_general.get());
  AddPage(m_conditions.get());
  m_bLastValid = m_conditions->Validate(false);
  // Pages are numbered in the order they were added, so 1 is the conditions page.
  if (m_pSession->IsEditingExisting() && !SetActivePage(1)) return FALSE;
  ShowButtons(true, true, true);
  EnableApply(m_bInitialApply);
  (void)EnableControl(1, m_bLastValid);
  return TRUE;
}

void TXAlerterSheet::OnChange() {
  m_bLastValid = m_conditions && m_conditions->Validate(false);
  // Stays set even if a later change makes the conditions invalid again; OK reads it to decide
  // whether the owner's Apply is to be enabled.
  if (m_bLastValid) m_bValidChange = true;
  EnableApply(m_bLastValid);
  (void)EnableControl(1, m_bLastValid);
}

bool TXAlerterSheet::ValidateForStore() {
  const TXAlerter* a = m_entry->GetAlerter();
  if (!m_conditions->Validate(true)) return false;
  // Names are the user's handle on alerters: a blank one or one that
  // another alerter carries is refused with a message, and nothing is stored.
  if (IsBlank(a->GetName())) {
    (void)TXMessageBoxById(kTextNoName, 21007);
    return false;
  }
  const TXAlerter* named = m_pSession->GetManager().FindByName(a->GetName());
  // Finding the current alerter itself is no clash: if "A" is edited while "B" also exists,
  // keeping "A" passes and renaming to "B" is refused.
  if (named && named != m_pSession->GetCurrentAlerter()) {
    (void)TXMessageBoxById(21008, 21007);
    return false;
  }
  return true;
}

void TXAlerterSheet::Store(bool recompute) {
  // The copy has to be in the current alerter before Apply runs, or the session would apply the
  // old content.
  m_pSession->StoreCurrentAlerter(m_entry->GetAlerter());
  if (m_pSession->Apply().Failed()) return;  // no manager: nothing to write
  if (_TXReport* report = recompute ? m_pSession->GetBlockReport() : nullptr)
    (void)report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
}

BOOL TXAlerterSheet::OnNotify(UINT id, UINT code, LPARAM item) {
  if (code != TXNotify::kButton || !m_entry || !m_conditions) return TXPropertySheet::OnNotify(id, code, item);
  switch (id) {
    case 1:
      // Returning without EndDialog keeps the sheet open, so the user can correct the entry.
      if (!ValidateForStore()) return TRUE;
      // OK does not recompute the layout, so a valid change leaves the owner's Apply enabled; the
      // sheet's own Apply recomputes and then disables it.
      if (m_bValidChange && m_pOwner) m_pOwner->EnableApply(true);
      Store(false);
      ApplyPages(1);
      EndDialog(1);
      return TRUE;
    case kApplyId:
      if (!ValidateForStore()) return TRUE;
      Store(true);
      if (m_pOwner) m_pOwner->EnableApply(false);
      EnableApply(false);
      return TRUE;
    // Cancel discards the copy only: what an earlier Apply stored stays stored.
    case 2:
      ApplyPages(2);
      EndDialog(2);
      return TRUE;
    default:
      return TXPropertySheet::OnNotify(id, code, item);
  }
}
