#pragma once
// The whole of the windowing stand-in (without drawing, which is gdi/), and
// its reset between tests.

#include "win32/clipboard.h"
#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/timer.h"
#include "win32/win_messages.h"
#include "win32/win_types.h"
#include "win32/window.h"

class TXWin32 {
 public:
  // Destroys every window without messages, drops classes, queued messages,
  // timers, hooks, clipboard contents and formats and global blocks,
  // restores the real clock, the input state and the system table. The
  // message-box handler is wiring, not state, and stays installed.
  static void ResetForTests();
};
