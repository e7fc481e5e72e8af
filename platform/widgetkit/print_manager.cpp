/*
 * Starts print jobs that go into a folder, and logs them. StartJob fills a TXPrintJobChoice, lets
 * TXPrintDialog edit it when a dialog is wanted, then fixes the folder and page range that the
 * caller reads through the getters. The log is shared by all managers in the process, while
 * folder, range and cancelled flag belong to one manager.
 */
#include "widgetkit/print_manager.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fndkit/file_descriptor.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"

namespace {

struct JobLog {
  std::mutex mu;
  std::vector<TXString> lines;
};

JobLog& Log() {
  static JobLog log;
  return log;
}

void Record(const TXString& line) {
  std::lock_guard<std::mutex> lock(Log().mu);
  Log().lines.push_back(line);
}

void RegisterPrintTemplate() {
  // The static's initialiser registers the template on the first call; later calls find it done,
  // and concurrent first calls wait for it.
  static const bool registered = [] {
    TXDialogTemplates::Register({TXPrintDialog::kTemplateId, "Print",
                                 {{1, TXControlKind::Button, "OK"},
                                  {2, TXControlKind::Button, "Cancel"},
                                  {TXPrintDialog::kFolder, TXControlKind::Edit, ""},
                                  {TXPrintDialog::kAllPages, TXControlKind::Radio, "All", TXControlTemplate::kGroupStart},
                                  {TXPrintDialog::kPageRange, TXControlKind::Radio, "Pages"},
                                  {TXPrintDialog::kFromPage, TXControlKind::Spin, ""},
                                  {TXPrintDialog::kToPage, TXControlKind::Spin, ""}}});
    return true;
  }();
  (void)registered;
}

}  // namespace

TXPrintDialog::TXPrintDialog(TXPrintJobChoice& choice, HWND owner)
    : TXDialog(nullptr, kTemplateId, 0, owner), m_choice(choice) {
  RegisterPrintTemplate();
}

BOOL TXPrintDialog::OnInitDialog() {
  TXControl* folder = nullptr;
  if (!BindControl(kFolder, &folder)) return FALSE;
  folder->SetText(m_choice.folder);
  // Comparing with allPages sets one radio and clears the other: with allPages true, 1056 is
  // checked and 1058 is not.
  for (int id : {kAllPages, kPageRange})
    if (TXControl* radio = GetControl(id)) (void)radio->SetCheck((id == kAllPages) == m_choice.allPages);
  for (int id : {kFromPage, kToPage}) {
    TXControl* page = GetControl(id);
    if (!page) return FALSE;
    page->SetRange(1, 9999);
    page->SetValue(id == kFromPage ? m_choice.fromPage : m_choice.toPage);
  }
  return TRUE;
}

BOOL TXPrintDialog::OnCommand(WPARAM command) {
  // OK's press; its other notices (focus on a shown dialog's default button) are not.
  if (LOWORD(command) != 1 || HIWORD(command) != TXNotify::kButton) return FALSE;
  // The controls are read into a copy, so a refused entry leaves m_choice as it was.
  TXPrintJobChoice chosen = m_choice;
  chosen.folder = GetControl(kFolder)->GetText();
  const TXControl* range = GetControl(kPageRange);
  chosen.allPages = !(range && range->GetCheck());
  chosen.fromPage = static_cast<int>(GetControl(kFromPage)->GetValue());
  chosen.toPage = static_cast<int>(GetControl(kToPage)->GetValue());
  // The page fields count only for a range: 5 to 3 is refused with "Pages" checked but accepted
  // with "All".
  if (chosen.folder.IsEmpty() || (!chosen.allPages && (chosen.fromPage < 1 || chosen.toPage < chosen.fromPage)))
    return TRUE;  // nothing to print into, or no page: the user corrects it
  m_choice = chosen;
  EndDialog(1);
  return TRUE;
}

TXString TXDocPrintManager::GetPrinterFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TX_PRINTER_DIR"); env && *env) return TXString(env);
  return TXGetDataRoot() + "/Printed";
}

int TXDocPrintManager::GetResolution() {
  constexpr int kDefault = 300;
  const char* env = std::getenv("TX_PRINTER_DPI");
  if (!env || !*env) return kDefault;
  char* end = nullptr;
  const long dpi = std::strtol(env, &end, 10);
  // The whole text has to be a number: "600" is taken, while "600dpi" stops at the d and "50" is
  // below the range, so both give 300.
  return *end == '\0' && dpi >= 72 && dpi <= 1200 ? static_cast<int>(dpi) : kDefault;
}

bool TXDocPrintManager::StartJob(bool showDialog, const TXString& title) {
  TXPrintJobChoice choice;
  choice.folder = GetPrinterFolder();
  // Reset for each job, so after a false result the flag tells a cancelled dialog from a folder
  // that could not be made.
  m_bCancelled = false;
  if (showDialog) {
    // The dialog writes into the local choice, so a cancelled job leaves the folder and pages of
    // the previous one in place.
    TXPrintDialog dialog(choice);
    if (dialog.DoModal() != 1) {
      m_bCancelled = true;
      Record("cancelled " + title);
      return false;
    }
  }
  m_nFromPage = choice.allPages ? 1 : choice.fromPage;
  m_nToPage = choice.allPages ? 0xFFFF : choice.toPage;
  m_strFolder = choice.folder;
  std::error_code ec;
  // The error code overload does not throw, and its result is not needed: the directory test below
  // decides, for a new folder and an existing one alike.
  std::filesystem::create_directories(m_strFolder.str(), ec);
  if (!std::filesystem::is_directory(m_strFolder.str(), ec)) {
    Record("no printer folder " + m_strFolder);
    return false;
  }
  Record("job " + title + " -> " + m_strFolder);
  return true;
}

std::vector<TXString> TXDocPrintManager::GetJobLog() {
  // The lines are copied for the caller while the lock is held.
  std::lock_guard<std::mutex> lock(Log().mu);
  return Log().lines;
}

void TXDocPrintManager::ResetForTests() {
  std::lock_guard<std::mutex> lock(Log().mu);
  Log().lines.clear();
}
