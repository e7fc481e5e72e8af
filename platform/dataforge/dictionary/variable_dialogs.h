#pragma once
// The data manager's variable dialogs, run as outside dialogs of the user
// agent (a display front end or a script answers them; without one they
// are cancelled):
//
//   uint32_t v = TXChooseVariable(dict, offered);        // 0: cancelled
//   uint32_t w = TXRunVariableDialog(offered, start);     // the chosen variable
//   if (TXRedefineVariable(dict, v)) ...                  // the formula changed
//
// Class names: "TXVariableChooser" (TXVariableChooser's: answer 1 with the
// name of an offered variable), "TXVariableDialog" (answer: a variable among
// the offered ones) and "TXVariableEditor" (answer 1 with the new formula
// text).

#include <cstdint>
#include <vector>

class TXVariableDictionnary;

// The variable chooser over `offered`; 0 when cancelled or the answer is not offered.
uint32_t TXChooseVariable(const TXVariableDictionnary& dict, const std::vector<uint32_t>& offered);
// The variable dialog on `start` over the dictionary's variables
// `offered`; 0 when cancelled or the answer is not offered.
uint32_t TXRunVariableDialog(const std::vector<uint32_t>& offered, uint32_t start);
// The definition of a formula variable edited in place: true when the user
// gave a new text that the dictionary compiled into the variable.
bool TXRedefineVariable(TXVariableDictionnary& dict, uint32_t variable);
