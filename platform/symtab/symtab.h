#pragma once
// symtab: variables that a document's user gave values to, added to the
// dictionary of a data provider. A plain variable is a named constant of
// the dictionary (its one value a text, a number or a date); a list
// variable, and a prompt variable (the prompt on an object of the
// provider's query), hold the answer of the provider's prompt of that name,
// which the query binds as a parameter when it runs:
//
//   TXSymtabVariable v{TXSymtabVariable::kNumber, "Threshold", false, {"100"}};
//   TXSymtabAdd(dictionary, provider, v);        // =100, named Threshold
//   TXSymtabVariable p{TXSymtabVariable::kText, "Which region", true, {"North", "South"}};
//   p.prompt = true;                             // the prompt's answer "North;South"
//   TXSymtabAdd(dictionary, provider, p);
//
// A value is never formula text: it goes in as a literal of its kind (a
// number only when it is one, a date as "YYYY-MM-DD[ HH:MM:SS]").

#include <vector>

#include "fndkit/tx_string.h"

class TXDataProvider;
class TXVariableDictionnary;

struct TXSymtabVariable {
  enum Kind { kText = 0, kNumber = 1, kDate = 2 };
  Kind kind = kNumber;
  TXString name;
  bool list = false;
  std::vector<TXString> values;
  // A prompt variable: the answer of the prompt of that name.
  bool prompt = false;
};

// Adds the variable, or gives a variable of that name its new value (a
// provider's column keeps its data). False when it was not taken: no value,
// a value not of its kind, or a name the dictionary refuses.
bool TXSymtabAdd(TXVariableDictionnary& dictionary, TXDataProvider& provider, const TXSymtabVariable& variable);
