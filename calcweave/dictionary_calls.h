#pragma once
// The few dictionary operations the descriptors and block structures make,
// gathered in one place so that calcweave's dependence on dataforge's
// dictionary stays narrow: taking and releasing uses, reading entries,
// creating a variable for a measure evaluated in a context, and the
// data-provider and relation queries of preparation and resolution.
//
// Every function accepts a null dictionary (nothing is taken, no entry is
// found), so a descriptor that was never bound behaves as an empty one.
//
//   if (txcalc::TakeUse(dict, v)) m_variable = v;
//   ...
//   txcalc::ReleaseUse(dict, m_variable);

#include <map>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "utilkit/ordered_set.h"

class TXVariableDictionnary;
class TXVariableEntry;

namespace txcalc {

// Takes a use of v; true when the dictionary accepts it (false for 0, an
// unknown variable or no dictionary).
bool TakeUse(TXVariableDictionnary* dict, TXVariable v);
// Releases one use of v (nothing for 0 or no dictionary).
void ReleaseUse(TXVariableDictionnary* dict, TXVariable v);
// The entry of v; null when the dictionary does not know it.
const TXVariableEntry* GetEntry(const TXVariableDictionnary* dict, TXVariable v);
// The entry's type (0 dimension, 1 detail, 2 measure); -1 without an entry.
int GetEntryType(const TXVariableDictionnary* dict, TXVariable v);

// The formula text of v evaluated in `context` ("=<v> In (<d1>,<d2>)", or
// "=<v> In Report" for an empty context); empty when v has no entry.
TXString MakeFormulaInContext(const TXVariableDictionnary* dict, TXVariable v, const TXCalcContext& context);
// A variable for the formula text (an existing one with the same text is
// reused); 0 for an empty or faulty text. No use is taken.
TXVariable CreateVariableFromText(TXVariableDictionnary* dict, const TXString& text);

// Adds v's data-provider keys to `keys`.
void AddProviderKeys(const TXVariableDictionnary* dict, TXVariable v, TXStringSet& keys);
// The variables v's definition lists (its formula's variables); empty for a
// provider variable or an unknown one.
TXVariableList GetDefinitionVariables(const TXVariableDictionnary* dict, TXVariable v);
// The entry's validity test; false without an entry.
bool IsEntryValid(const TXVariableDictionnary* dict, TXVariable v);

// The dictionary's "independent" flag; true without a dictionary.
bool IsIndependent(const TXVariableDictionnary* dict);
// The variables related to v (same data providers, linked variables).
TXVariableList GetRelatedVariables(const TXVariableDictionnary* dict, TXVariable v);

// The variables that connect v with x over v's related variables R: those of
// R that are x or count x among their own related variables.
TXVariableList GetVariablesRelatedThrough(const TXVariableDictionnary* dict, TXVariable v,
                                          const TXVariableList& related, TXVariable x);

// ---- The calculator's planning.
// The variables linked to v (empty without an entry).
TXVariableList GetLinkedVariables(const TXVariableDictionnary* dict, TXVariable v);
// The entry's excluded flag; false without an entry.
bool IsExcluded(const TXVariableDictionnary* dict, TXVariable v);
// True when one of v's data-provider keys is in `providers`.
bool ComesFromProviders(const TXVariableDictionnary* dict, TXVariable v, const TXStringSet& providers);
// The number of distinct column names (joined flag 0) of the dictionary's
// variables that come from a provider in `providers`.
int CountProviderColumns(const TXVariableDictionnary* dict, const TXStringSet& providers);
// True when every data-provider key of v is in `providers` (false without
// an entry).
bool AllProvidersAmong(const TXVariableDictionnary* dict, TXVariable v, const TXStringSet& providers);

// ---- Keys of a block's filter frame. Until dataforge offers these
// operations itself, a key text is a data-provider key of the dictionary.

// Key texts -> variable sets.
using KeyMap = std::map<TXString, TXDWordSet>;
// The variable that stands for v's entry in filter keys (v itself).
TXVariable GetFilterVariable(const TXVariableDictionnary* dict, TXVariable v);
// The key texts of a set of variables: their data-provider keys.
TXStringSet MakeKeyTexts(const TXVariableDictionnary* dict, const TXDWordSet& variables);
// For each key text of v that `keys` holds, the dimensions of `variables`
// with that key text (v among them); `notCovered` is set when v has a key
// text outside `keys` (or none at all).
KeyMap MakeKeyMap(const TXVariableDictionnary* dict, TXVariable v, const TXDWordSet& variables,
                  const TXStringSet& keys, bool& notCovered);
// The key text of v (its first data-provider key); empty when none.
TXString GetKeyText(const TXVariableDictionnary* dict, TXVariable v);

}  // namespace txcalc
