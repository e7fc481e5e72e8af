/*
 * Runs timers without a window: Proc gets only an id, and a mutex-guarded map leads from it back
 * to the object. Start arms the first delay, and Proc switches to the period after the first tick.
 */
#include "utilkit/timer.h"

#include <map>
#include <mutex>

#include "win32/timer.h"

namespace {
// Timer ids are the thread timers' own, unique in the process.
std::mutex g_mu;
std::map<UINT_PTR, TXTimer*>& Timers() {
  static std::map<UINT_PTR, TXTimer*> timers;
  return timers;
}
}  // namespace

TXTimer::TXTimer(uint32_t first, uint32_t period) : m_first(first), m_period(period) {}

// Otherwise the map would keep a pointer to a destroyed timer.
TXTimer::~TXTimer() { Stop(); }

void TXTimer::Arm(uint32_t units) {
  const UINT ms = static_cast<UINT>((units ? units : 1) * kUnitMs);
  m_id = SetTimer(nullptr, 0, ms, &TXTimer::Proc);
  if (!m_id) return;
  std::lock_guard lock(g_mu);
  Timers()[m_id] = this;
}

void TXTimer::Start() {
  Stop();
  m_beforeFirst = true;
  Arm(m_first);
}

void TXTimer::Stop() {
  if (!m_id) return;
  (void)KillTimer(nullptr, m_id);
  {
    std::lock_guard lock(g_mu);
    Timers().erase(m_id);
  }
  m_id = 0;
}

void TXTimer::Proc(HWND, UINT, UINT_PTR id, DWORD) {
  TXTimer* timer = nullptr;
  {
    // Held for the lookup only, since OnTick may call Stop, which locks the same non-recursive
    // mutex.
    std::lock_guard lock(g_mu);
    auto it = Timers().find(id);
    if (it != Timers().end()) timer = it->second;
  }
  if (!timer) return;
  ++timer->m_ticks;
  const bool first = timer->m_beforeFirst;
  timer->m_beforeFirst = false;
  timer->OnTick();
  // After the first delay the period takes over (when it differs).
  if (first && timer->m_id == id && timer->m_period != timer->m_first) {
    // Must precede Arm, which overwrites m_id and would leave the old timer running.
    timer->Stop();
    timer->Arm(timer->m_period);
  }
}
