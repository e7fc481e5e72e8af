#pragma once
// TXKeyState: the key and button state that comes with a mouse event. Only
// Ctrl and Shift travel with the event; Alt is read from the keyboard at
// the moment it is asked (TXIsAltKeyDown), as the asynchronous key state.
//
//   TXKeyState keys(MK_LBUTTON | MK_CONTROL);
//   if (keys.IsCtrl()) ...                 // toggles the selection
//   TXSetAltKeyReaderForTests([] { return true; });
//
// The Alt reader defaults to the asynchronous key state of VK_MENU; tests
// and a display front end may replace it.

#include <cstdint>
#include <functional>

#include "win32/win_messages.h"

struct TXKeyState {
  uint32_t flags = 0;    // MK_ bits of the event
  uint32_t buttons = 0;  // the buttons held (1 left)
  uint32_t reserved = 0;

  TXKeyState() = default;
  explicit TXKeyState(uint32_t f, uint32_t b = 0) : flags(f), buttons(b) {}
  bool IsCtrl() const { return (flags & MK_CONTROL) != 0; }
  bool IsShift() const { return (flags & MK_SHIFT) != 0; }
  // Every flag set (Ctrl and Shift held).
  static TXKeyState All() { return TXKeyState(0xFFFFFFFFu, 0xFFFFFFFFu); }
};

// True while the Alt key is held, read now.
bool TXIsAltKeyDown();
// Replaces the reader (null restores the keyboard's).
void TXSetAltKeyReaderForTests(std::function<bool()> reader);

// Bar controls found by id (bar_controls.h): whether the control with the
// id exists and is in edit state (the formula bar, 33096, while the user
// types in it). Setting a state installs the control; absent controls are
// not editing.
void TXSetControlEditState(int controlId, bool editing);
void TXForgetControl(int controlId);
bool TXIsControlEditing(int controlId);
