/*
 * Runs a modal sheet of pages whose controls are made on first activation. DoModal builds the
 * buttons, opens the first page unless one was chosen, hands over to the user agent and then tears
 * down what was created. Button presses come in through DefaultNotify, which asks the created
 * pages for vetoes before it applies them. Sheet and pages point at each other without ownership,
 * so each destructor unhooks the other side.
 */
#include "widgetkit/property_sheet.h"

#include <algorithm>

#include "widgetkit/user_agent.h"

TXPropertyPage::TXPropertyPage(int templateId, const TXString& title, int helpId)
    : TXDialog(nullptr, templateId, helpId), m_title(title) {}

TXPropertyPage::~TXPropertyPage() {
  if (m_sheet) m_sheet->RemovePage(this);
}

void TXPropertyPage::SetModified(bool changed) {
  // Passing false leaves Apply as it is; the button is disabled again in DefaultNotify after the
  // pages were applied.
  if (m_sheet && changed) m_sheet->EnableApply(true);
}

void TXPropertyPage::EndDialog(int result) {
  if (m_sheet)
    m_sheet->EndDialog(result);
  else
    TXDialog::EndDialog(result);
}

TXPropertySheet::TXPropertySheet(const TXString& caption, HWND owner, int helpCommandId)
    : TXDialog(owner, 0, helpCommandId, owner) {
  SetCaption(caption);
}

TXPropertySheet::~TXPropertySheet() {
  // A page that has since been added to another sheet points there and keeps that pointer.
  for (TXPropertyPage* p : m_pages)
    if (p->m_sheet == this) p->m_sheet = nullptr;
}

void TXPropertySheet::AddPage(TXPropertyPage* page) {
  if (!page) return;
  for (TXPropertyPage* p : m_pages)
    if (p == page) return;
  page->m_sheet = this;
  m_pages.push_back(page);
}

bool TXPropertySheet::RemovePage(TXPropertyPage* page) {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  if (it == m_pages.end()) return false;
  int index = static_cast<int>(it - m_pages.begin());
  if (IsRunning()) return false;
  page->m_sheet = nullptr;
  m_pages.erase(it);
  if (m_active == index) m_active = -1;
  return true;
}

TXPropertyPage* TXPropertySheet::GetPage(int index) const {
  return (index >= 0 && index < GetPageCount()) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

bool TXPropertySheet::CreatePage(TXPropertyPage* page) {
  if (page->m_created) return true;
  page->ResetRunState();
  if (!page->CreateControls()) return false;
  page->SetRunning(true);
  // Set before OnInitDialog runs, so a page that fails in it is still destroyed at the end of
  // DoModal.
  page->m_created = true;
  if (!page->OnInitDialog()) return KeepPageAfterFailedInit(page);
  return true;
}

bool TXPropertySheet::SetActivePage(int index) {
  TXPropertyPage* next = GetPage(index);
  if (!next || !IsRunning() || IsEnded()) return false;
  if (index == m_active) return true;
  // The current page is asked before the next one is created, so a veto costs no creation.
  // m_active changes last, and a refusal at any step leaves the old page active.
  if (TXPropertyPage* current = GetActivePage())
    if (!current->OnKillActive()) return false;
  if (!CreatePage(next)) return false;
  if (!next->OnSetActive()) return false;
  m_active = index;
  return true;
}

void TXPropertySheet::ShowButtons(bool ok, bool cancel, bool apply) {
  // The flags are stored because DoModal makes the buttons anew and reads them then.
  m_showOk = ok;
  m_showCancel = cancel;
  m_showApply = apply;
  ShowControl(1, ok);
  ShowControl(2, cancel);
  ShowControl(kApplyId, apply);
}

void TXPropertySheet::EnableApply(bool enable) { EnableControl(kApplyId, enable); }

bool TXPropertySheet::IsApplyEnabled() {
  TXControl* c = GetControl(kApplyId);
  return c && c->IsEnabled();
}

bool TXPropertySheet::QueryClose(UINT) {
  for (TXPropertyPage* p : m_pages)
    if (p->m_created && !p->OnKillActive()) return false;
  return true;
}

void TXPropertySheet::ApplyPages(UINT commandId) {
  for (TXPropertyPage* p : m_pages)
    if (p->m_created) p->OnApply(commandId);
}

void TXPropertySheet::DefaultNotify(UINT id, UINT code, LPARAM) {
  if (code != 300) return;
  if (id != 1 && id != 2 && id != static_cast<UINT>(kApplyId)) return;
  // All vetoes are asked before the first OnApply, so a refusal by the last page leaves no earlier
  // page already applied.
  if (!QueryClose(id)) return;
  ApplyPages(id);
  if (id == static_cast<UINT>(kApplyId))
    EnableApply(false);
  else
    EndDialog(static_cast<int>(id));
}

int16_t TXPropertySheet::DoModal() {
  ResetRunState();
  DestroyControlsAndWindow();
  AddControl(1, TXControlKind::Button, "OK")->Show(m_showOk);
  AddControl(2, TXControlKind::Button, "Cancel")->Show(m_showCancel);
  TXControl* apply = AddControl(kApplyId, TXControlKind::Button, "Apply");
  apply->Show(m_showApply);
  apply->Enable(false);
  AddControl(kHelpId, TXControlKind::Button, "Help")->Show(GetHelpContext() != 0);
  CreateWindow();
  // SetActivePage refuses unless the sheet is running, so this must precede OnInitDialog, which
  // may choose a page.
  SetRunning(true);
  m_active = -1;
  // Cleared for a repeated run, so that every page is initialised again when it is first shown.
  for (TXPropertyPage* p : m_pages) p->m_created = false;
  if (!OnInitDialog()) {
    EndDialog(kAborted);
  } else if (!m_pages.empty() && m_active < 0 && !SetActivePage(0)) {  // unless OnInitDialog chose a page
    EndDialog(kAborted);
  }
  // A sheet aborted during initialisation skips the question and goes straight to the teardown.
  if (!IsEnded()) AskUserAgent(static_cast<int>(TXQuestionKind::PropertySheet));
  for (TXPropertyPage* p : m_pages) {
    if (!p->m_created) continue;
    p->OnDestroy();
    p->DestroyControlsAndWindow();
    p->SetRunning(false);
    p->m_created = false;
  }
  m_active = -1;
  OnDestroy();
  DestroyControlsAndWindow();
  SetRunning(false);
  return GetResult();
}
