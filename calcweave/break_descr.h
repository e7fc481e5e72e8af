#pragma once
// TXBreakVarDescr and TXBreakDescriptor: one break of a block axis.
//
// A break splits an axis into sections on the values of its break
// variables. TXBreakDescriptor is a flag word and its entries, each a
// TXBreakVarDescr holding one variable (with a use registered in its
// dictionary) and a list of values of that variable, each value with three
// option bytes kept in step with it.
//
//   auto* brk = new TXBreakDescriptor;
//   brk->Init();                               // flag word 8
//   auto* entry = new TXBreakVarDescr;
//   entry->Init(dict, country);
//   brk->GetEntries().Add(entry);
//
// Flag bits calcweave sets: 0 (header band, on a list's default break),
// 3 (set by Init) and 10-13 (the break's position, rewritten by its list);
// the others are kept and stored as they are.
//
// Stored forms: an entry is kind (16), variable (32), the values (count,
// then each typed value) and the three option byte arrays; a break is its
// entry array (each entry with its class) and the flag word (32).

#include <memory>
#include <vector>

#include "calcweave/calc_object.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"
#include "utilkit/ptr_array.h"

class TXVariableDictionnary;

class TXBreakVarDescr : public TXCalcObject {
  TX_DECLARE_DYNCREATE(TXBreakVarDescr)
 public:
  // Kind 0, no variable, no dictionary, no values.
  TXBreakVarDescr();
  TXBreakVarDescr(const TXBreakVarDescr&) = delete;
  TXBreakVarDescr& operator=(const TXBreakVarDescr&) = delete;
  // Releases the variable's use and removes every value.
  ~TXBreakVarDescr() override;

  // Stores the dictionary, takes a use of the variable (result not tested),
  // stores it, kind 1. Success.
  TXSuccess Init(TXVariableDictionnary* dictionary, TXVariable variable);

  // A new entry: same kind and dictionary, the variable when the dictionary
  // accepts it, every value with its options.
  virtual TXBreakVarDescr* Clone() const;
  // Without a dictionary nothing; otherwise releases the current use, clears
  // the variable and stores `variable` when the dictionary accepts it.
  virtual void SetVariable(TXVariable variable);
  // Stores the dictionary, clears the variable and binds `variable`;
  // answers whether it was accepted.
  virtual bool Bind(TXVariable variable, TXVariableDictionnary* dictionary);
  // "Variable<reference>" into `text`.
  virtual void GetName(TXString& text) const;
  // The value at the position; null at or past the end.
  virtual const TXTypedValue* GetValue(int position) const;
  // Appends a copy of the value and its three option bytes.
  virtual TXSuccess AddValue(const TXTypedValue& value, uint8_t option1, uint8_t option2, uint8_t option3);
  // Removes the value and its options at the position (success).
  virtual TXSuccess RemoveValue(int position);
  // RemoveValue from the last position down to 0.
  virtual TXSuccess RemoveAllValues();

  int GetValueCount() const { return static_cast<int>(m_values.size()); }
  uint8_t GetValueOption1(int position) const { return m_option1.GetAt(position); }
  uint8_t GetValueOption2(int position) const { return m_option2.GetAt(position); }
  uint8_t GetValueOption3(int position) const { return m_option3.GetAt(position); }
  void SetValueOption1(int position, uint8_t b) { m_option1.SetAt(position, b); }
  void SetValueOption2(int position, uint8_t b) { m_option2.SetAt(position, b); }
  void SetValueOption3(int position, uint8_t b) { m_option3.SetAt(position, b); }

  TXVariable GetVariable() const { return m_nVariable; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }

  // Reading binds to TXGetVariableDictionary() and takes a use of the
  // variable; a damaged stream fails and leaves no values half-read.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  int32_t m_nKind = 0;

 private:
  TXVariable m_nVariable = kTXNoVariable;
  TXVariableDictionnary* m_pDictionary = nullptr;
  std::vector<std::unique_ptr<TXTypedValue>> m_values;
  TXByteArray m_option1;
  TXByteArray m_option2;
  TXByteArray m_option3;
};

class TXBreakDescriptor : public TXCalcObject {
  TX_DECLARE_DYNCREATE(TXBreakDescriptor)
 public:
  // Bits of the flag word.
  static constexpr uint32_t kHeaderBand = 1u << 0;
  static constexpr uint32_t kFooterBand = 1u << 1;
  static constexpr uint32_t kInitBit = 1u << 3;
  static constexpr int kPositionShift = 10;
  static constexpr uint32_t kPositionMask = 0xFu << kPositionShift;

  // No entries, flag word 0.
  TXBreakDescriptor();
  TXBreakDescriptor(const TXBreakDescriptor&) = delete;
  TXBreakDescriptor& operator=(const TXBreakDescriptor&) = delete;
  ~TXBreakDescriptor() override;

  // Flag word 8. Success.
  TXSuccess Init();
  // A new break with the same flag word and a clone of every entry.
  virtual TXBreakDescriptor* Clone() const;
  // Deletes every entry, last first. Success.
  TXSuccess Clear();
  // Appends the variable of each non-null entry. Success.
  TXSuccess CollectVariables(TXDWordArray& variables) const;
  bool HasVariable(TXVariable variable) const { return IndexOf(variable) >= 0; }
  // Position of the entry holding the variable; -1.
  int IndexOf(TXVariable variable) const;
  // SetVariable(newVariable) on the first entry holding `oldVariable`;
  // failure (nothing changed) when none does.
  TXSuccess ChangeVariable(TXVariable oldVariable, TXVariable newVariable);
  // Removes the slot, then deletes the entry. Success.
  TXSuccess RemoveAt(int position);

  // The entries; callers append initialised entries here directly.
  TXOwnedPtrArrayOf<TXBreakVarDescr>& GetEntries() { return m_entries; }
  const TXOwnedPtrArrayOf<TXBreakVarDescr>& GetEntries() const { return m_entries; }
  // The position written by the list (bits 10-13).
  int GetPosition() const { return static_cast<int>((m_nFlags & kPositionMask) >> kPositionShift); }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  uint32_t m_nFlags = 0;

 private:
  TXOwnedPtrArrayOf<TXBreakVarDescr> m_entries;
};
