#pragma once
// The data manager's variable dialogs, run as outside dialogs of the user
// agent (a display front end or a script answers them; without one they
// are cancelled):
//
//   uint32_t v = TXChooseVariable(dict, offered);        // 0: cancelled
//   uint32_t w = TXRunVariableDialog(offered, start);     // the chosen variable
//   TXVariableDialogOutcome o = TXRunVariableDialog(dict, start, dimensions);
//   if (TXRedefineVariable(dict, v)) ...                  // the formula changed
//
// Class names: "TXVariableChooser" (TXVariableChooser's: answer 1 with the
// name of an offered variable), "TXVariableDialog" (answer: a variable among
// the offered ones; opened on a dictionary, any of its variables, and the
// answer's text may hold one line per thing the user did there:
// "define <name> <formula>" makes a new formula variable, "data changed"
// reports that the data definitions changed) and "TXVariableEditor" (answer
// 1 with the new formula text).

#include <cstdint>
#include <vector>

class TXVariableDictionnary;

// How the variable dialog opened on a dictionary ended.
struct TXVariableDialogOutcome {
  uint32_t variable = 0;     // the variable the user chose; 0 for none
  bool dataChanged = false;  // the data must be read again
};

// The variable chooser over `offered`; 0 when cancelled or the answer is not offered.
uint32_t TXChooseVariable(const TXVariableDictionnary& dict, const std::vector<uint32_t>& offered);
// The variable dialog on `start` over the dictionary's variables
// `offered`; 0 when cancelled or the answer is not offered.
uint32_t TXRunVariableDialog(const std::vector<uint32_t>& offered, uint32_t start);
// The variable dialog opened on the dictionary, on `start` (0: on none),
// given the dimension variables of the block it was opened from. Variables
// the user defines there stay in the dictionary whatever the dialog ends
// with; a definition the dictionary refuses is left out. The chosen
// variable must be one of the dictionary's (else none is chosen).
TXVariableDialogOutcome TXRunVariableDialog(TXVariableDictionnary& dict, uint32_t start,
                                            const std::vector<uint32_t>& dimensions);
// The definition of a formula variable edited in place: true when the user
// gave a new text that the dictionary compiled into the variable.
bool TXRedefineVariable(TXVariableDictionnary& dict, uint32_t variable);
