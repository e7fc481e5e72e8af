#pragma once
// What a block's contents page asks of the calculation engine about the
// variables it places: whether they can stand in one block together, a copy
// of a variable under a new name, and the variables left to offer.
//
//   if (!TXCanUseTogether(dict, {country, revenue, other})) refuse();
//   TXVariable copy = TXCopyVariableAs(dict, country, "kkzkkzkk");
//   TXVariableList offered = TXVariablesExcept(dict, used);

#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

// What one block can compute: the dictionary's compatibility test of a
// variable list (TXVariableDictionnary::AcceptsList), the one the edit
// commands apply to a new formula.
bool TXCanUseTogether(const TXVariableDictionnary& dictionary, const TXVariableList& variables);

// A new formula variable named `name` whose definition is the source's: its
// formula, or a reference to it for a variable of a data provider. None
// when the source is unknown, the name is taken or the copy does not compile.
TXVariable TXCopyVariableAs(TXVariableDictionnary& dictionary, TXVariable source, const TXString& name);

// The dictionary's variables in its order, without those of `except`.
TXVariableList TXVariablesExcept(const TXVariableDictionnary& dictionary, const TXVariableList& except);
