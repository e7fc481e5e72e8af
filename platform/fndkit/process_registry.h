#pragma once
// Process-keyed registries: the store behind every Get_Gbl.../Set_Gbl...
// pair. A value is kept per process id, so that objects several modules
// share within one process are found by all of them.
//
//   static TXProcessKeyed<TXReport*> g_reportInLoad;
//   TXReport* Get_GblReportInLoad() { return g_reportInLoad.Get(); }
//   void Set_GblReportInLoad(TXReport* r) { g_reportInLoad.Set(r); }

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <type_traits>

// The current process id (a test may set another; 0 restores the real one).
pid_t TXGetProcessId();
void TXSetProcessIdForTests(pid_t pid);

template <class T>
class TXProcessKeyed {
 public:
  // The value registered for the current process, or T{} when none is.
  // Pointers are read on every drawn or exported cell: the last one read
  // is kept beside the map (with its process id) and read without the lock
  // while no change is under way (an even sequence number that stays the
  // same across the read).
  T Get() const {
    const pid_t pid = TXGetProcessId();
    if constexpr (std::is_pointer_v<T>) {
      const uint64_t before = m_sequence.load(std::memory_order_acquire);
      if (!(before & 1)) {
        const pid_t lastPid = m_lastPid.load(std::memory_order_relaxed);
        T lastValue = m_lastValue.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (lastPid == pid && m_sequence.load(std::memory_order_relaxed) == before) return lastValue;
      }
    }
    std::lock_guard lock(m_mu);
    auto it = m_values.find(pid);
    T value = it == m_values.end() ? T{} : it->second;
    if constexpr (std::is_pointer_v<T>) Remember(pid, value);
    return value;
  }
  void Set(T value) {
    std::lock_guard lock(m_mu);
    m_values[TXGetProcessId()] = std::move(value);
    Forget();
  }
  void Remove() {
    std::lock_guard lock(m_mu);
    m_values.erase(TXGetProcessId());
    Forget();
  }
  void Clear() {
    std::lock_guard lock(m_mu);
    m_values.clear();
    Forget();
  }

 private:
  // Both under the lock.
  void Remember(pid_t pid, T value) const {
    if constexpr (std::is_pointer_v<T>) {
      m_sequence.fetch_add(1, std::memory_order_relaxed);  // odd: being changed
      std::atomic_thread_fence(std::memory_order_release);
      m_lastPid.store(pid, std::memory_order_relaxed);
      m_lastValue.store(value, std::memory_order_relaxed);
      m_sequence.fetch_add(1, std::memory_order_release);
    }
  }
  void Forget() { Remember(0, T{}); }

  struct NoValue {};
  using Last = std::conditional_t<std::is_pointer_v<T>, T, NoValue*>;

  mutable std::mutex m_mu;
  std::map<pid_t, T> m_values;
  mutable std::atomic<uint64_t> m_sequence{0};
  mutable std::atomic<pid_t> m_lastPid{0};  // 0: nothing kept
  mutable std::atomic<Last> m_lastValue{nullptr};
};
