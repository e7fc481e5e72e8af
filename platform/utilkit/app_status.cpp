#include "utilkit/app_status.h"

TXAppStatus& TXAppStatus::Get() {
  static TXAppStatus* status = new TXAppStatus;  // lives until exit, used by any thread
  return *status;
}

void TXAppStatus::Lock() {
  std::unique_lock lock(m_mu);
  const auto me = std::this_thread::get_id();
  m_cv.wait(lock, [&] { return m_depth == 0 || m_holder == me; });
  m_holder = me;
  ++m_depth;
}

TXSuccess TXAppStatus::Unlock() {
  {
    std::lock_guard lock(m_mu);
    if (m_depth == 0 || m_holder != std::this_thread::get_id()) return TXSuccess::Failure();
    if (--m_depth > 0) return TXSuccess::Success();
    m_holder = std::thread::id();
  }
  m_cv.notify_all();
  return TXSuccess::Success();
}

bool TXAppStatus::IsLockedByCaller() const {
  std::lock_guard lock(m_mu);
  return m_depth > 0 && m_holder == std::this_thread::get_id();
}

// The fields are read and written under m_mu as well, so that a caller that
// forgets the status lock still reads a whole pointer.
TXFirst* TXAppStatus::GetCurrentIndicator() const {
  std::lock_guard lock(m_mu);
  return m_indicator;
}

void TXAppStatus::SetCurrentIndicator(TXFirst* indicator) {
  std::lock_guard lock(m_mu);
  m_indicator = indicator;
}

bool TXAppStatus::UnregisterIndicator(const TXFirst* indicator) {
  std::lock_guard lock(m_mu);
  if (!indicator || m_indicator != indicator) return false;
  m_indicator = nullptr;
  return true;
}

TXFirst* TXAppStatus::GetParentObject() const {
  std::lock_guard lock(m_mu);
  return m_parent;
}

void TXAppStatus::SetParentObject(TXFirst* parent) {
  std::lock_guard lock(m_mu);
  m_parent = parent;
}

void TXAppStatus::ResetForTests() {
  std::lock_guard lock(m_mu);
  m_indicator = nullptr;
  m_parent = nullptr;
  m_depth = 0;
  m_holder = std::thread::id();
}
