#pragma once
// TXTokenLock: a lock held under a token (any non-zero value the holder
// chooses, such as the address of the holder's record).
//
// Wait(token) blocks until the lock is free or already held under the same
// token (holds nest: each Wait needs its Release). Release(token) gives one
// hold back; a release under a token that does not hold the lock fails and
// changes nothing, so a stray release cannot free another holder's lock.
//
//   TXTokenLock lock;
//   lock.Wait(this);
//   ...                                 // shared state
//   lock.Release(this);

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "fndkit/success.h"

class TXTokenLock {
 public:
  TXTokenLock() = default;
  TXTokenLock(const TXTokenLock&) = delete;
  TXTokenLock& operator=(const TXTokenLock&) = delete;

  // Fails at once for a null token.
  TXSuccess Wait(const void* token);
  TXSuccess Release(const void* token);
  bool IsHeld() const;

 private:
  mutable std::mutex m_mu;
  std::condition_variable m_cv;
  const void* m_holder = nullptr;
  int m_depth = 0;
};
