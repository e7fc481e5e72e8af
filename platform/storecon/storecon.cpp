/*
 * Keeps the last error with its detail, a log of events and two switches that make writes fail,
 * all shared by the whole process. The functions that touch this state hold one mutex for their
 * whole body, and the log is handed out as a copy. That mutex is not recursive, so a function
 * holding it must not call another that locks it.
 */
#include "storecon/storecon.h"

#include <mutex>

namespace {
// Documents may be saved from a worker thread, so the shared state is locked.
std::mutex g_mutex;
int32_t g_lastError = kTXStgNoError;
TXString g_lastDetail;
int g_failFileWrites = 0;
std::vector<TXString> g_log;
int g_failWriteAt = 0;  // 0: off
int g_writeCount = 0;
}  // namespace

int32_t TXStorecon::GetLastError() {
  std::lock_guard lock(g_mutex);
  return g_lastError;
}

void TXStorecon::ClearLastError() {
  std::lock_guard lock(g_mutex);
  g_lastError = kTXStgNoError;
  g_lastDetail.Empty();
}

// Code and detail are replaced together, so a call without a detail also clears the one left by an
// earlier error.
void TXStorecon::SetLastError(int32_t error, const TXString& detail) {
  std::lock_guard lock(g_mutex);
  g_lastError = error;
  g_lastDetail = detail;
}

TXString TXStorecon::GetLastErrorText() {
  std::lock_guard lock(g_mutex);
  // GetErrorText takes no lock, so it can be called here; GetLastError would lock g_mutex a second
  // time.
  TXString text = GetErrorText(g_lastError);
  return g_lastDetail.IsEmpty() ? text : text + ": " + g_lastDetail;
}

void TXStorecon::FailFileWritesForTests(int error) {
  std::lock_guard lock(g_mutex);
  g_failFileWrites = error;
}

int TXStorecon::FileWriteFailureForTests() {
  std::lock_guard lock(g_mutex);
  return g_failFileWrites;
}

const char* TXStorecon::GetErrorText(int32_t error) {
  switch (error) {
    case kTXStgNoError: return "no error";
    case kTXStgNotFound: return "not found";
    case kTXStgInvalidArgument: return "invalid argument";
    case kTXStgAccessDenied: return "access denied";
    case kTXStgRefused: return "not a container file";
    case kTXStgTruncated: return "file truncated";
    case kTXStgBadSectorChain: return "damaged sector chain";
    case kTXStgBadDirectory: return "damaged directory";
    case kTXStgTooLarge: return "too large";
    case kTXStgReadOnly: return "container is read-only";
    case kTXStgAlreadyExists: return "name already exists";
    case kTXStgInUse: return "entry is open";
    case kTXStgWriteFailed: return "save failed";
    default: return "";
  }
}

std::vector<TXString> TXStorecon::GetCallLog() {
  std::lock_guard lock(g_mutex);
  return g_log;
}

void TXStorecon::ClearCallLog() {
  std::lock_guard lock(g_mutex);
  g_log.clear();
}

void TXStorecon::Log(const TXString& line) {
  std::lock_guard lock(g_mutex);
  g_log.push_back(line);
}

void TXStorecon::FailNthWriteForTests(int n) {
  std::lock_guard lock(g_mutex);
  g_failWriteAt = n > 0 ? n : 0;
  g_writeCount = 0;
}

// Fires once and then switches itself off. With n = 3, the first two calls raise the counter to 1
// and 2 and return false; the third reaches 3, resets both numbers and returns true.
bool TXStorecon::ShouldFailWrite() {
  std::lock_guard lock(g_mutex);
  if (g_failWriteAt == 0) return false;
  if (++g_writeCount < g_failWriteAt) return false;
  g_failWriteAt = 0;
  g_writeCount = 0;
  return true;
}

void TXStorecon::ResetForTests() {
  std::lock_guard lock(g_mutex);
  g_lastError = kTXStgNoError;
  g_lastDetail.Empty();
  g_failFileWrites = 0;
  g_log.clear();
  g_failWriteAt = 0;
  g_writeCount = 0;
}
