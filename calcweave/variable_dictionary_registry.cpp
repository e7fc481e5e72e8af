#include "calcweave/variable_dictionary_registry.h"

#include "dataforge/dictionary/variable_dictionnary.h"

// One registry for the whole process: dataforge's readers (filter lists)
// and calcweave's descriptors bind to the same dictionary, and a dictionary
// destroyed while registered is dropped from it instead of dangling.
TXVariableDictionnary* TXGetVariableDictionary() { return TXVariableDictionnary::GetCurrent(); }
void TXSetVariableDictionary(TXVariableDictionnary* dictionary) { TXVariableDictionnary::SetCurrent(dictionary); }
