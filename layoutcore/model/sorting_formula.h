#pragma once
// _TXSortingFormula: an ordered list of sort keys, each ascending or
// descending, held by every section. Other modules use it through
// TXSortingFormulaInterface.
//
//   _TXSortingFormula f;
//   f.AddKey(7, 0);          // descending
//   f.IsAscending(0);        // false
//
// Stored form: the key list (utilkit list form), then the byte array of
// descending flags (utilkit array form); a reader refuses lengths that differ.

#include <cstdint>

#include "fndkit/first.h"
#include "utilkit/dword_array.h"
#include "utilkit/dword_list.h"

class TXSortingFormulaInterface : public TXFirst {
 public:
  virtual void Clear() = 0;
  virtual void AddKey(uint32_t key, int ascending) = 0;
  virtual bool IsEmpty() const = 0;
  virtual int GetKeyCount() const = 0;
  // 0 outside 0..count-1.
  virtual uint32_t GetKey(int position) const = 0;
  virtual void SetAscending(int position, int ascending) = 0;
  virtual bool IsAscending(int position) const = 0;
};

class _TXSortingFormula : public TXSortingFormulaInterface {
  TX_DECLARE_DYNCREATE(_TXSortingFormula)
 public:
  void Clear() override;
  void AddKey(uint32_t key, int ascending) override;
  // True when the formula has no key.
  bool IsEmpty() const override { return GetKeyCount() == 0; }
  int GetKeyCount() const override { return m_keys.GetCount(); }
  uint32_t GetKey(int position) const override;
  void SetAscending(int position, int ascending) override;
  bool IsAscending(int position) const override { return m_descending.GetAt(position) != 1; }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXDWordList m_keys;
  TXByteArray m_descending;
};
