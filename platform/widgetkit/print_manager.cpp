#include "widgetkit/print_manager.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "fndkit/file_descriptor.h"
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

}  // namespace

TXString TXDocPrintManager::GetPrinterFolder() {
  if (const char* env = std::getenv("TX_PRINTER_DIR"); env && *env) return TXString(env);
  return TXGetDataRoot() + "/Printed";
}

int TXDocPrintManager::GetResolution() {
  constexpr int kDefault = 300;
  const char* env = std::getenv("TX_PRINTER_DPI");
  if (!env || !*env) return kDefault;
  char* end = nullptr;
  const long dpi = std::strtol(env, &end, 10);
  return *end == '\0' && dpi >= 72 && dpi <= 1200 ? static_cast<int>(dpi) : kDefault;
}

bool TXDocPrintManager::StartJob(bool showDialog, const TXString& title) {
  if (showDialog && TXQuestionBox("Print " + title + "?", "Print", kTXGoAhead) != kTXGoAhead) {
    Record("cancelled " + title);
    return false;
  }
  m_strFolder = GetPrinterFolder();
  std::error_code ec;
  std::filesystem::create_directories(m_strFolder.str(), ec);
  if (!std::filesystem::is_directory(m_strFolder.str(), ec)) {
    Record("no printer folder " + m_strFolder);
    return false;
  }
  Record("job " + title + " -> " + m_strFolder);
  return true;
}

std::vector<TXString> TXDocPrintManager::GetJobLog() {
  std::lock_guard<std::mutex> lock(Log().mu);
  return Log().lines;
}

void TXDocPrintManager::ResetForTests() {
  std::lock_guard<std::mutex> lock(Log().mu);
  Log().lines.clear();
}
