/*
 * Keeps two independent process-wide flags in atomics, so threads may read and set them without a
 * lock; a reset clears one after the other.
 */
#include "utilkit/app_mode.h"

#include <atomic>

namespace {
std::atomic<bool> g_silent{false};
std::atomic<bool> g_unattended{false};
}  // namespace

bool TXAppMode::IsSilent() { return g_silent.load(); }
void TXAppMode::SetSilent(bool on) { g_silent.store(on); }
bool TXAppMode::IsUnattended() { return g_unattended.load(); }
void TXAppMode::SetUnattended(bool on) { g_unattended.store(on); }

void TXAppMode::ResetForTests() {
  g_silent.store(false);
  g_unattended.store(false);
}
