/*
 * Resets the windowing layer by calling the reset of each part in turn, window state first and the
 * system table last.
 */
#include "win32/win32.h"

#include "win32/hook.h"
#include "win32/input_driver.h"
#include "win32/scroll_info.h"
#include "win32/icon.h"
#include "win32/win_state.h"

void TXWin32::ResetForTests() {
  txwin32::ResetWindowState();
  txwin32::ResetScrollBars();
  TXInputDriver::Reset();
  txwin32::ResetHooks();
  txwin32::ResetIcons();
  TXWinClock::UseTestClock(false);
  TXClipboard::ResetForTests();
  TXInputState::ResetForTests();
  TXWin32System::ResetForTests();
}
