/*
 * Keeps one process-wide list of entries behind one mutex, which each of the three calls holds for
 * its whole body.
 */
#include "win32/gdi/gdi_log.h"

#include <mutex>

namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::vector<TXGdiLogEntry>& Store() {
  static std::vector<TXGdiLogEntry> entries;
  return entries;
}

}  // namespace

void TXGdiLog::Add(std::string operation, std::string path, bool succeeded) {
  std::lock_guard lock(Mutex());
  Store().push_back({std::move(operation), std::move(path), succeeded});
}

std::vector<TXGdiLogEntry> TXGdiLog::Entries() {
  std::lock_guard lock(Mutex());
  // Copied under the lock, so later calls cannot change it.
  return Store();
}

void TXGdiLog::Clear() {
  std::lock_guard lock(Mutex());
  Store().clear();
}
