#pragma once
// The redraw switch and the global display switch: off (0) while a long
// change runs so that windows do not repaint half-done states, on (1)
// after. Each switch counts how often it is off; tests check the balance.
//
//   TXRedrawSwitch(0);
//   ... export ...
//   TXRedrawSwitch(1);

int TXRedrawSwitch(int on);
int TXGlobalDisplaySwitch(int on);
// How many offs are not yet followed by an on.
int TXGetRedrawOffCount();
int TXGetDisplayOffCount();
void TXResetDisplaySwitchesForTests();
