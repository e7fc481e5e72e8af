#pragma once
// TXAppStatus: the application's status object, one per process.
//
// It holds the progress indicator that currently reports a long run (a
// computation on a worker thread registers its indicator here so that the
// GUI thread can show and poll it) and the object that run names as its
// parent. Both sides reach the indicator's state under the status object's
// lock: Lock and Unlock bracket every such access, and holds nest on one
// thread.
//
//   TXAppStatus& status = TXAppStatus::Get();
//   status.Lock();
//   status.SetCurrentIndicator(this);
//   status.Unlock();
//
// The indicator and the parent are not owned.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "fndkit/first.h"
#include "fndkit/success.h"

class TXAppStatus {
 public:
  // The process's status object.
  static TXAppStatus& Get();

  TXAppStatus(const TXAppStatus&) = delete;
  TXAppStatus& operator=(const TXAppStatus&) = delete;

  // Takes the lock, waiting while another thread holds it.
  void Lock();
  // Gives back one hold of the calling thread; fails (and changes nothing)
  // on a thread that does not hold the lock.
  TXSuccess Unlock();
  // True when the calling thread holds the lock.
  bool IsLockedByCaller() const;

  // The indicator that reports the current run, or null.
  TXFirst* GetCurrentIndicator() const;
  void SetCurrentIndicator(TXFirst* indicator);
  // Clears the current indicator when it is `indicator` (an indicator that
  // was replaced does not clear its successor); answers whether it did.
  bool UnregisterIndicator(const TXFirst* indicator);
  // The object the current run names as its parent, or null.
  TXFirst* GetParentObject() const;
  void SetParentObject(TXFirst* parent);

  // No indicator, no parent; the lock must not be held.
  void ResetForTests();

 private:
  TXAppStatus() = default;

  mutable std::mutex m_mu;
  std::condition_variable m_cv;
  std::thread::id m_holder;
  int m_depth = 0;
  TXFirst* m_indicator = nullptr;
  TXFirst* m_parent = nullptr;
};
