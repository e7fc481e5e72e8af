#include "fndkit/process_registry.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<pid_t> g_testPid{0};
// getpid is a system call on every use, and the registries ask for it on
// every lookup: the id is kept, and forgotten in a forked child.
std::atomic<pid_t> g_pid{0};
void ForgetProcessId() { g_pid.store(0, std::memory_order_relaxed); }
}  // namespace

pid_t TXGetProcessId() {
  if (pid_t p = g_testPid.load(std::memory_order_relaxed)) return p;
  pid_t p = g_pid.load(std::memory_order_relaxed);
  if (!p) {
    // Kept only once a forked child is sure to forget it.
    static const bool forgotten = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
    p = getpid();
    if (forgotten) g_pid.store(p, std::memory_order_relaxed);
  }
  return p;
}

void TXSetProcessIdForTests(pid_t pid) { g_testPid.store(pid, std::memory_order_relaxed); }
