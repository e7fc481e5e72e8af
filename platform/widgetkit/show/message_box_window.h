#pragma once
// A message or question box shown as a dialog of its own: the text over a
// row of the style's buttons (OK, Cancel, Yes, No, Abort, Retry, Ignore),
// or the two labelled buttons of a two-button box, centred; Enter presses
// the style's default button, Escape and the caption's close button press
// Cancel where the box has one (a two-button box answers 0, closed).
//
//   int answer = TXShowMessageBox(question);   // IDYES, IDNO, ...

#include "widgetkit/user_agent.h"

// Shows the question and answers the button the user pressed.
int TXShowMessageBox(const TXQuestion& question);
