/*
 * Guards a unit count with one mutex: Wait sleeps on the condition variable until a unit is there
 * and takes it, and Release adds units, then wakes waiters after unlocking.
 */
#include "utilkit/semaphore.h"

#include <algorithm>
#include <chrono>

TXSemaphore::TXSemaphore(int32_t initial, int32_t maximum)
    : m_count(0), m_maximum(std::max<int32_t>(maximum, 1)) {
  m_count = std::clamp<int32_t>(initial, 0, m_maximum);
}

int TXSemaphore::Wait(int32_t milliseconds) {
  if (milliseconds < kInfinite) return kRefused;
  std::unique_lock lock(m_mu);
  auto available = [this] { return m_count > 0; };
  if (milliseconds == kInfinite) {
    m_cv.wait(lock, available);
  } else if (!m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), available)) {
    return kTimedOut;
  }
  --m_count;
  return kAcquired;
}

TXSuccess TXSemaphore::Release(int32_t count) {
  {
    std::lock_guard lock(m_mu);
    // Compared by subtraction because m_count + count could overflow; the count never exceeds the
    // maximum, so the difference is not negative.
    if (count < 1 || count > m_maximum - m_count) return TXSuccess::Failure();
    m_count += count;
  }
  if (count == 1)
    m_cv.notify_one();
  else
    m_cv.notify_all();
  return TXSuccess::Success();
}

int32_t TXSemaphore::GetCount() const {
  std::lock_guard lock(m_mu);
  return m_count;
}
