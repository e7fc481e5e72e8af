/*
 * Answers questions about dictionary variables without requiring callers to test for a null
 * dictionary or a missing variable first. Most queries go through GetEntry and return a neutral
 * result, such as false, -1 or an empty list, when there is no entry. Others build on them to
 * match variables with the keys of their providers, or to write a formula and create a variable
 * from its text. Nothing is stored here between calls; all state stays in the dictionary.
 */
#include "calcweave/dictionary_calls.h"

#include <algorithm>

#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace txcalc {

bool TakeUse(TXVariableDictionnary* dict, TXVariable v) {
  // False for a null dictionary or no variable means that no use was taken. ReleaseUse ignores the
  // same two inputs, so paired calls stay balanced.
  return dict && v != kTXNoVariable && dict->TakeUse(v);
}

void ReleaseUse(TXVariableDictionnary* dict, TXVariable v) {
  if (dict && v != kTXNoVariable) dict->ReleaseUse(v);
}

const TXVariableEntry* GetEntry(const TXVariableDictionnary* dict, TXVariable v) {
  return (dict && v != kTXNoVariable) ? dict->GetEntry(v) : nullptr;
}

int GetEntryType(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = GetEntry(dict, v);
  return e ? e->GetType() : -1;
}

// Writes a formula that evaluates v in the given dimensions. For Revenue by Year and City it has
// the form =Revenue In (Year,City), each name as TXQuoteFormulaName returns it; an empty context
// gives In Report.
TXString MakeFormulaInContext(const TXVariableDictionnary* dict, TXVariable v, const TXCalcContext& context) {
  const TXVariableEntry* e = GetEntry(dict, v);
  if (!e) return TXString();
  std::string text = "=" + std::string(TXQuoteFormulaName(e->m_name).c_str()) + " In ";
  if (context.IsEmpty()) return TXString(text + "Report");
  text += "(";
  bool first = true;
  for (TXVariable d : context.GetDimensions()) {
    const TXVariableEntry* de = GetEntry(dict, d);
    if (!de) continue;  // a dimension the dictionary lost cannot be named
    if (!first) text += ",";
    text += TXQuoteFormulaName(de->m_name).c_str();
    first = false;
  }
  // Still true when no dimension could be named. The text then ends in an open parenthesis, so the
  // formula is written anew for the whole report.
  if (first) return TXString("=" + std::string(TXQuoteFormulaName(e->m_name).c_str()) + " In Report");
  return TXString(text + ")");
}

TXVariable CreateVariableFromText(TXVariableDictionnary* dict, const TXString& text) {
  if (!dict || text.IsEmpty()) return kTXNoVariable;
  // The error details end with this call; the caller sees only the returned variable.
  TXFormulaError err;
  return dict->CreateFormulaVariable(text.c_str(), TXString(), err);
}

// Adds to the set without clearing it, which lets MakeKeyTexts collect the keys of many variables
// in one set.
void AddProviderKeys(const TXVariableDictionnary* dict, TXVariable v, TXStringSet& keys) {
  if (!GetEntry(dict, v)) return;
  for (const TXString& k : dict->GetProviderKeys(v)) keys.Add(k);
}

TXVariableList GetDefinitionVariables(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = GetEntry(dict, v);
  return e ? e->m_dependsOn : TXVariableList();
}

bool IsEntryValid(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = GetEntry(dict, v);
  return e && e->m_valid;
}

// A null dictionary counts as independent, unlike the other yes-or-no queries here, which answer
// false.
bool IsIndependent(const TXVariableDictionnary* dict) { return !dict || dict->GetIndependentFlag(); }

TXVariableList GetRelatedVariables(const TXVariableDictionnary* dict, TXVariable v) {
  return GetEntry(dict, v) ? dict->GetRelatedVariables(v) : TXVariableList();
}

// Keeps those members of related that are x or have x among their own related variables. With
// related {5, 8} and x = 9 related to 8 only, the result is {8}. The order of related is
// preserved.
TXVariableList GetVariablesRelatedThrough(const TXVariableDictionnary* dict, TXVariable v,
                                          const TXVariableList& related, TXVariable x) {
  TXVariableList out;
  if (!GetEntry(dict, v)) return out;
  for (TXVariable r : related) {
    if (r == x) {
      out.push_back(r);
      continue;
    }
    TXVariableList second = GetRelatedVariables(dict, r);
    if (std::find(second.begin(), second.end(), x) != second.end()) out.push_back(r);
  }
  return out;
}

TXVariable GetFilterVariable(const TXVariableDictionnary* dict, TXVariable v) {
  return GetEntry(dict, v) ? v : kTXNoVariable;
}

TXStringSet MakeKeyTexts(const TXVariableDictionnary* dict, const TXDWordSet& variables) {
  TXStringSet keys;
  for (TXVariable v : variables) AddProviderKeys(dict, v, keys);
  return keys;
}

// Maps each key of v that is also in keys to v and the dimensions sharing that key. If v has DP1
// and DP2 and keys holds only DP1, the map has one entry and notCovered becomes true.
KeyMap MakeKeyMap(const TXVariableDictionnary* dict, TXVariable v, const TXDWordSet& variables,
                  const TXStringSet& keys, bool& notCovered) {
  KeyMap out;
  TXStringSet own;
  AddProviderKeys(dict, v, own);
  // The flag is only ever raised, never cleared, so the caller must initialize it and may gather
  // it over several calls.
  if (own.IsEmpty()) notCovered = true;
  for (const TXString& k : own) {
    if (!keys.Contains(k)) {
      notCovered = true;
      continue;
    }
    TXDWordSet& set = out[k];
    set.Add(v);
    for (TXVariable x : variables) {
      // Only dimensions join from the list; v itself was added above whatever its type.
      if (GetEntryType(dict, x) != kTXRoleDimension) continue;
      TXStringSet xKeys;
      AddProviderKeys(dict, x, xKeys);
      if (xKeys.Contains(k)) set.Add(x);
    }
  }
  return out;
}

TXString GetKeyText(const TXVariableDictionnary* dict, TXVariable v) {
  if (!GetEntry(dict, v)) return TXString();
  std::vector<TXString> keys = dict->GetProviderKeys(v);
  // A variable with several keys is represented by the first one the dictionary lists.
  return keys.empty() ? TXString() : keys.front();
}

TXVariableList GetLinkedVariables(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = GetEntry(dict, v);
  return e ? e->m_linked : TXVariableList();
}

bool IsExcluded(const TXVariableDictionnary* dict, TXVariable v) {
  const TXVariableEntry* e = GetEntry(dict, v);
  return e && e->m_excluded;
}

bool ComesFromProviders(const TXVariableDictionnary* dict, TXVariable v, const TXStringSet& providers) {
  if (!GetEntry(dict, v)) return false;
  for (const TXString& k : dict->GetProviderKeys(v))
    if (providers.Contains(k)) return true;
  return false;
}

int CountProviderColumns(const TXVariableDictionnary* dict, const TXStringSet& providers) {
  if (!dict) return 0;
  // A set of names, so variables that share a column name count as one column.
  TXStringSet columns;
  for (TXVariable v : dict->GetVariables())
    if (ComesFromProviders(dict, v, providers)) columns.Add(dict->GetColumnName(v, 0));
  return columns.GetCount();
}

bool AllProvidersAmong(const TXVariableDictionnary* dict, TXVariable v, const TXStringSet& providers) {
  if (!GetEntry(dict, v)) return false;
  for (const TXString& k : dict->GetProviderKeys(v))
    if (!providers.Contains(k)) return false;
  // A known variable without any provider key also gets true, since no key lies outside the set;
  // ComesFromProviders returns false for it.
  return true;
}

}  // namespace txcalc
