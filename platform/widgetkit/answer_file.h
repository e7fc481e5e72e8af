#pragma once
// Answer files: the scripted answers of the user agent (user_agent.h)
// written as text, so that the program runs its dialogs without a display.
// The file is named by the environment variable TX_ANSWERS; programs load it
// at start-up and stop with the message when it is malformed.
//
// One answer a line: what is asked (a template id, or a dialog's class
// name), the action and its arguments; "#" starts a comment line.
//
//   # the Format sheet: Font tab, Times New Roman 14 bold, OK
//   TXFormatSheet tab Font
//   TXFormatSheet pick 1001 Times New Roman
//   TXFormatSheet type 1003 14
//   TXFormatSheet check 1004 1
//   TXFormatSheet OK
//   ColorChooser pick #ff0000
//   MessageBox click 6
//
// Actions on a dialog or sheet: tab <index or title>, click <id>,
// type <id> <text>, pick <id> <item text or index>, also <id> <item> (adds
// the item to, or takes it out of, a multiple selection; in a tree it joins
// the chosen items), check <id> <0|1|2>
// (a box) or check <id> <0|1> <item text or index> (one item of a check
// list), OK, Cancel, Apply. Consecutive lines for the same dialog answer one run of
// it; OK or Cancel ends that run, and a later line for the same dialog
// answers its next run. "ColorChooser pick #rrggbb" (or Cancel) answers the
// colour chooser; "MessageBox OK", "Cancel" or "click <button>" a message
// box; "Menu pick <item id>" (or Cancel) the next popup menu. An action the live dialog cannot take (a missing or disabled
// control) is reported to the user agent's log and the run goes on.

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// The variable that names the file.
inline constexpr const char* kTXAnswersVariable = "TX_ANSWERS";

// Queues the answers of the text. A malformed line queues nothing at all and
// fails with "line N: <what is wrong>" in `why`.
TXSuccess TXQueueAnswers(const TXString& text, TXString& why);
// The same for a file; an unreadable file fails with its name.
TXSuccess TXLoadAnswerFile(const TXString& path, TXString& why);
// The file of TX_ANSWERS, when the variable is set and not empty (success
// when it is not).
TXSuccess TXLoadAnswerFileFromEnvironment(TXString& why);
