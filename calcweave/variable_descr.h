#pragma once
// TXVariableDescr: a plain reference to one dictionary variable, held by a
// block item, with a use of it registered in the dictionary.
//
//   TXVariableDescr d(dict);
//   if (!d.SetVariable(revenue)) ...       // refused: no variable held
//
// Stored form: the variable (32). Reading binds to TXGetVariableDictionary()
// and takes a use of the variable read.

#include "calcweave/calc_object.h"
#include "dataforge/dictionary/variable.h"

class TXVariableDictionnary;

class TXVariableDescr : public TXCalcObject {
  TX_DECLARE_DYNCREATE(TXVariableDescr)
 public:
  TXVariableDescr() = default;
  explicit TXVariableDescr(TXVariableDictionnary* dictionary) : m_pDictionary(dictionary) {}
  TXVariableDescr(const TXVariableDescr&) = delete;
  TXVariableDescr& operator=(const TXVariableDescr&) = delete;
  // Releases the variable's use.
  ~TXVariableDescr() override;

  // Releases the current use, clears the variable and binds `variable`;
  // answers whether the dictionary accepted it.
  bool SetVariable(TXVariable variable);
  // A new descriptor with the same dictionary and the variable bound again.
  TXVariableDescr* Clone() const;

  TXVariable GetVariable() const { return m_nVariable; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXVariableDictionnary* m_pDictionary = nullptr;
  TXVariable m_nVariable = kTXNoVariable;
};
