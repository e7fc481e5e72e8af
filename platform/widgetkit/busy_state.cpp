/*
 * Counts nested busy periods under one mutex and swaps the cursor only at the outermost Begin and
 * End.
 */
#include "widgetkit/busy_state.h"

#include <mutex>

#include "win32/input_state.h"

namespace {

struct Busy {
  std::mutex mu;
  int count = 0;
  int unbalanced = 0;
  HCURSOR saved = nullptr;
  std::vector<int> waitCalls;
};

Busy& B() {
  // Never deleted, so it can still be used while other static objects are being destroyed.
  static auto* b = new Busy();
  return *b;
}

}  // namespace

void TXBusyState::Begin() {
  std::lock_guard lk(B().mu);
  // Only the step from 0 to 1 saves the cursor; a nested Begin would otherwise save the wait
  // cursor and End would restore that.
  if (B().count++ == 0) B().saved = SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_WAIT)));
}

void TXBusyState::End() {
  std::lock_guard lk(B().mu);
  if (B().count == 0) {
    ++B().unbalanced;
    return;
  }
  if (--B().count == 0) SetCursor(B().saved);
}

int TXBusyState::GetCount() {
  std::lock_guard lk(B().mu);
  return B().count;
}

int TXBusyState::GetUnbalancedEnds() {
  std::lock_guard lk(B().mu);
  return B().unbalanced;
}

void TXBusyState::WaitCursor(int code) {
  std::lock_guard lk(B().mu);
  B().waitCalls.push_back(code);
}

std::vector<int> TXBusyState::WaitCursorCalls() {
  std::lock_guard lk(B().mu);
  return B().waitCalls;
}

void TXBusyState::ResetForTests() {
  std::lock_guard lk(B().mu);
  B().count = 0;
  B().unbalanced = 0;
  B().saved = nullptr;
  B().waitCalls.clear();
}
