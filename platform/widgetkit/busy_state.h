#pragma once
// The busy state: a process-wide counter that long operations raise at
// their start and lower on every return. While it is above zero the wait
// cursor shows. Tests check that it is back to zero (balanced) and that no
// operation lowered it below zero.
//
//   { TXBusyGuard busy; ... }   // or TXBusyState::Begin() / End()
//
// The wait-cursor calls of the command handlers (a code before and one
// after) are recorded as given in WaitCursorCalls.

#include <vector>

class TXBusyState {
 public:
  static void Begin();
  // An End without a Begin is counted as unbalanced and ignored.
  static void End();
  static int GetCount();
  static bool IsBusy() { return GetCount() > 0; }
  static int GetUnbalancedEnds();

  static void WaitCursor(int code);
  static std::vector<int> WaitCursorCalls();

  static void ResetForTests();
};

class TXBusyGuard {
 public:
  TXBusyGuard() { TXBusyState::Begin(); }
  ~TXBusyGuard() { TXBusyState::End(); }
  TXBusyGuard(const TXBusyGuard&) = delete;
  TXBusyGuard& operator=(const TXBusyGuard&) = delete;
};
