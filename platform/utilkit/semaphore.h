#pragma once
// TXSemaphore: a counting semaphore between threads.
//
// Wait takes one unit, waiting up to a time-out in milliseconds (kInfinite,
// -1, waits without limit; 0 only tries). It answers kAcquired (1) when it
// took a unit and kTimedOut (2) when the time ran out; a time-out below -1
// is refused with kRefused (0) at once. Release gives units back, never more
// than the maximum count.
//
//   TXSemaphore request(0);
//   // worker:  request.Wait(TXSemaphore::kInfinite);
//   // client:  request.Release();
//   if (busy.Wait(0) == TXSemaphore::kTimedOut) ...   // busy right now

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "fndkit/success.h"

class TXSemaphore {
 public:
  static constexpr int32_t kInfinite = -1;
  static constexpr int kRefused = 0;
  static constexpr int kAcquired = 1;
  static constexpr int kTimedOut = 2;

  // A semaphore holding `initial` units (clamped to 0..maximum).
  explicit TXSemaphore(int32_t initial = 0, int32_t maximum = INT32_MAX);
  TXSemaphore(const TXSemaphore&) = delete;
  TXSemaphore& operator=(const TXSemaphore&) = delete;

  int Wait(int32_t milliseconds);
  // Gives back `count` units (count >= 1). Fails, and changes nothing, when
  // that would pass the maximum.
  TXSuccess Release(int32_t count = 1);
  // Units available now (for diagnostics; it may change at once).
  int32_t GetCount() const;

 private:
  mutable std::mutex m_mu;
  std::condition_variable m_cv;
  int32_t m_count;
  const int32_t m_maximum;
};
