#pragma once
// TXSectionGeneratorList: the break variables of a section, a utilkit array
// of variable references whose every element holds a use registered in the
// variable dictionary; plus a flag word (default 1).
//
// Stored form: the array's form (count, then 32-bit values), then the flag
// word (16-bit signed). Reading binds to TXGetVariableDictionary() and takes
// a use of each variable read.

#include "dataforge/dictionary/variable.h"
#include "utilkit/dword_array.h"

class TXVariableDictionnary;

class TXSectionGeneratorList : public TXDWordArray {
  TX_DECLARE_DYNCREATE(TXSectionGeneratorList)
 public:
  TXSectionGeneratorList() = default;
  TXSectionGeneratorList(const TXSectionGeneratorList&) = delete;
  TXSectionGeneratorList& operator=(const TXSectionGeneratorList&) = delete;
  ~TXSectionGeneratorList() override;  // releases every use

  TXSuccess Init(TXVariableDictionnary* dictionary);
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  // Takes a use; only then appends (-1) or inserts at `position`. Success.
  virtual TXSuccess Add(TXVariable variable, int position = -1);
  virtual TXSuccess RemoveAtIndex(int index);
  // Releases and removes the first occurrence; failure when absent.
  virtual TXSuccess RemoveVariable(TXVariable variable);
  virtual void RemoveAllVariables();
  // The target takes dictionary and flag and adds each variable.
  virtual void CopyTo(TXSectionGeneratorList& target) const;
  // new == -1: occurrences become -1, nothing registered; else each
  // occurrence releases old and becomes new when new's use can be taken (else 0).
  void Replace(TXVariable oldVariable, TXVariable newVariable);
  virtual void SetFlag() { m_nFlag = 1; }
  virtual void ClearFlag() { m_nFlag = 0; }
  virtual int GetFlag() const { return m_nFlag; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXVariableDictionnary* m_pDictionary = nullptr;
  int m_nFlag = 1;
};
