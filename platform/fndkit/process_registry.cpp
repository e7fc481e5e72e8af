#include "fndkit/process_registry.h"

#include <unistd.h>

#include <atomic>

namespace {
std::atomic<pid_t> g_testPid{0};
}

pid_t TXGetProcessId() {
  pid_t p = g_testPid.load(std::memory_order_relaxed);
  return p ? p : getpid();
}

void TXSetProcessIdForTests(pid_t pid) { g_testPid.store(pid, std::memory_order_relaxed); }
