#pragma once
// The process's current variable dictionary: the dictionary that stored
// descriptors bind their variables to while a stream is read.
//
// A reader makes the document's dictionary current before SerializeIn;
// descriptors read it back:
//
//   TXSetVariableDictionary(report->GetVariableDictionary());
//   root->SerializeIn(ar);                // readers call TXGetVariableDictionary()
//
// It is the dictionary's own current-dictionary registry (keyed by process),
// so dataforge's readers see the same dictionary.

class TXVariableDictionnary;

// The dictionary registered for the current process; null when none is.
TXVariableDictionnary* TXGetVariableDictionary();
// Registers the dictionary for the current process (null registers none).
void TXSetVariableDictionary(TXVariableDictionnary* dictionary);
