/*
 * Counts the unmatched offs of two independent switches in atomics, through one shared helper.
 */
#include "widgetkit/display_switch.h"

#include <atomic>

namespace {
std::atomic<int> g_redrawOff{0};
std::atomic<int> g_displayOff{0};

// An on at count 0 changes nothing, so the count never goes negative. A failed exchange reloads
// `n` before the next try.
int Switch(std::atomic<int>& off, int on) {
  if (!on) return ++off;
  int n = off.load();
  while (n > 0 && !off.compare_exchange_weak(n, n - 1)) {
  }
  return off.load();
}
}  // namespace

int TXRedrawSwitch(int on) { return Switch(g_redrawOff, on); }
int TXGlobalDisplaySwitch(int on) { return Switch(g_displayOff, on); }
int TXGetRedrawOffCount() { return g_redrawOff.load(); }
int TXGetDisplayOffCount() { return g_displayOff.load(); }
void TXResetDisplaySwitchesForTests() {
  g_redrawOff = 0;
  g_displayOff = 0;
}
