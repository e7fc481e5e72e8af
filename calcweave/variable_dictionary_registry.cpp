#include "calcweave/variable_dictionary_registry.h"

#include "fndkit/process_registry.h"

namespace {
TXProcessKeyed<TXVariableDictionnary*>& Registry() {
  static TXProcessKeyed<TXVariableDictionnary*> registry;
  return registry;
}
}  // namespace

TXVariableDictionnary* TXGetVariableDictionary() { return Registry().Get(); }
void TXSetVariableDictionary(TXVariableDictionnary* dictionary) { Registry().Set(dictionary); }
