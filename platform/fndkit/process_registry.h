#pragma once
// Process-keyed registries: the store behind every Get_Gbl.../Set_Gbl...
// pair. A value is kept per process id, so that objects several modules
// share within one process are found by all of them.
//
//   static TXProcessKeyed<TXReport*> g_reportInLoad;
//   TXReport* Get_GblReportInLoad() { return g_reportInLoad.Get(); }
//   void Set_GblReportInLoad(TXReport* r) { g_reportInLoad.Set(r); }

#include <sys/types.h>

#include <map>
#include <mutex>

// The current process id (a test may set another; 0 restores the real one).
pid_t TXGetProcessId();
void TXSetProcessIdForTests(pid_t pid);

template <class T>
class TXProcessKeyed {
 public:
  // The value registered for the current process, or T{} when none is.
  T Get() const {
    std::lock_guard lock(m_mu);
    auto it = m_values.find(TXGetProcessId());
    return it == m_values.end() ? T{} : it->second;
  }
  void Set(T value) {
    std::lock_guard lock(m_mu);
    m_values[TXGetProcessId()] = std::move(value);
  }
  void Remove() {
    std::lock_guard lock(m_mu);
    m_values.erase(TXGetProcessId());
  }
  void Clear() {
    std::lock_guard lock(m_mu);
    m_values.clear();
  }

 private:
  mutable std::mutex m_mu;
  std::map<pid_t, T> m_values;
};
