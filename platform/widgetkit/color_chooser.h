#pragma once
// The colour chooser of the dialog services: a question to the user agent
// (user_agent.h) that starts from a colour and answers 1 with the chosen
// colour, or 2 (cancelled, the colour untouched). Without a script or a
// front end it is cancelled.
//
//   TXColor c{0, 0, 0xFF00};
//   if (TXChooseColor(nullptr, c) == 1) ...        // c holds the choice
//   TXUserAgent::Get().ScriptColor(TXColor{0xFF00, 0, 0});  // tests
//
// Answers carry the colour as text, "#rrggbb" (each channel's high byte),
// which is also how an answer file writes it.

#include "fndkit/tx_string.h"
#include "widgetkit/color.h"
#include "win32/win_types.h"

// 1 with `colour` replaced by the choice, or 2 with it untouched.
int TXChooseColor(HWND owner, TXColor& colour);

// "#rrggbb" from each channel's high byte.
TXString TXFormatColorAnswer(const TXColor& colour);
// Reads "#rrggbb" (channels become byte << 8); false for any other text.
bool TXParseColorAnswer(const TXString& text, TXColor& colour);
