#pragma once
// The colour chooser shown: a dialog of its own with the sixteen basic
// colours in a list and the red, green and blue parts of the choice in
// spin fields (0 to 255); picking a colour sets the parts, OK answers 1
// with the parts, Cancel 2.
//
//   TXString chosen;                       // "#rrggbb"
//   int answer = TXShowColorChooser(question, &chosen);

#include "fndkit/tx_string.h"
#include "widgetkit/user_agent.h"

// The question's text is the starting colour ("#rrggbb").
int TXShowColorChooser(const TXQuestion& question, TXString* chosen);
