/*
 * Makes callers wait until the lock is free or held under their own token, and counts nested holds
 * under one mutex.
 */
#include "utilkit/token_lock.h"

TXSuccess TXTokenLock::Wait(const void* token) {
  if (!token) return TXSuccess::Failure();
  std::unique_lock lock(m_mu);
  m_cv.wait(lock, [&] { return m_depth == 0 || m_holder == token; });
  m_holder = token;
  ++m_depth;
  return TXSuccess::Success();
}

TXSuccess TXTokenLock::Release(const void* token) {
  {
    std::lock_guard lock(m_mu);
    if (!token || m_depth == 0 || m_holder != token) return TXSuccess::Failure();
    if (--m_depth > 0) return TXSuccess::Success();
    m_holder = nullptr;
  }
  // Only the last release gets here; waiters with other tokens can then proceed.
  m_cv.notify_all();
  return TXSuccess::Success();
}

bool TXTokenLock::IsHeld() const {
  std::lock_guard lock(m_mu);
  return m_depth > 0;
}
