#pragma once
// TXFilterList: the filters of a block (or the where entries of a formula's
// own context): an ordered list of entries, each an active flag, a filtered
// variable, an optional context variable, a list of typed values and an
// optional condition formula text.
//
// A list bound to a dictionary (Init) holds a use of every variable and
// context variable of its entries: taken when an entry is added or read,
// released when it is removed, replaced or the list is destroyed. An
// unbound list holds references without uses. The dictionary must outlive
// the lists bound to it.
//
//   TXFilterList filters;
//   filters.Init(&dict);
//   TXFilterEntry* e = filters.AddEntry(country);
//   e->AddValue(TXTypedValue::FromString("France"));
//   TXFilterList* copy = filters.Clone();        // uses taken again
//   *copy == filters;                             // true (order-sensitive)

#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

class TXFilterEntry {
 public:
  bool IsActive() const { return m_active; }
  void SetActive(bool b) { m_active = b; }
  TXVariable GetVariable() const { return m_variable; }
  TXVariable GetContextVariable() const { return m_contextVariable; }

  int GetValueCount() const { return static_cast<int>(m_values.size()); }
  // The value at i; an empty value out of range.
  TXTypedValue GetValue(int i) const;
  // Position of the first value typed-equal to v; -1 when absent.
  int FindValue(const TXTypedValue& v) const;
  // Appends v (repeats allowed, as the user may list a value twice).
  void AddValue(const TXTypedValue& v) { m_values.push_back(v); }
  void RemoveAllValues() { m_values.clear(); }
  const std::vector<TXTypedValue>& GetValues() const { return m_values; }

  // The condition formula text; empty when the entry filters by values.
  const TXString& GetCondition() const { return m_condition; }
  void SetCondition(const TXString& text) { m_condition = text; }
  bool HasCondition() const { return !m_condition.IsEmpty(); }

  // Active flag, variable, context variable, values (typed, in order) and
  // condition all equal.
  friend bool operator==(const TXFilterEntry& a, const TXFilterEntry& b);

 private:
  friend class TXFilterList;
  bool m_active = true;
  TXVariable m_variable = kTXNoVariable;
  TXVariable m_contextVariable = kTXNoVariable;
  std::vector<TXTypedValue> m_values;
  TXString m_condition;
};

class TXFilterList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXFilterList)

 public:
  TXFilterList() = default;
  ~TXFilterList() override;
  TXFilterList(const TXFilterList&) = delete;
  TXFilterList& operator=(const TXFilterList&) = delete;

  // Binds the list to a dictionary. Uses are taken for the entries already
  // held (those the dictionary refuses are dropped) and released from the
  // previous dictionary.
  TXSuccess Init(TXVariableDictionnary* dict);
  TXVariableDictionnary* GetDictionary() const { return m_dict; }

  // A new list bound to the same dictionary with equal entries (uses taken).
  TXFilterList* Clone() const;
  // Replaces this list's entries by copies of `other`'s (binding to other's
  // dictionary when this one has none).
  void CopyFrom(const TXFilterList& other);

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  TXFilterEntry* GetAt(int i) const;

  // Appends an entry for v (active, no values). Null when the bound
  // dictionary refuses v or v is 0.
  TXFilterEntry* AddEntry(TXVariable v, TXVariable contextVariable = kTXNoVariable);
  // Appends a copy of an entry (uses taken); null when refused.
  TXFilterEntry* AddCopy(const TXFilterEntry& e);

  // The first entry on v; -1 / null when none.
  int IndexOfVariable(TXVariable v) const;
  TXFilterEntry* FindByVariable(TXVariable v) const;
  int IndexOf(const TXFilterEntry* e) const;
  // Removal releases the entry's uses. Answer whether something was removed.
  bool RemoveAt(int i);
  bool Remove(const TXFilterEntry* e);
  bool RemoveByVariable(TXVariable v);  // every entry on v
  void RemoveAll();

  // The variables the filters use: each entry's variable, then its context
  // variable, without repeats, in entry order.
  TXVariableList CollectVariables() const;
  // Drops the entries whose variable (or context variable) the dictionary no
  // longer knows, as after a template is applied. Answers the count dropped.
  int Recheck();

  // Same number of entries, equal pairwise in order.
  friend bool operator==(const TXFilterList& a, const TXFilterList& b);

  // Stored form: u32 entry count; per entry i16 active, u32 variable, u32
  // context variable, u32 value count and the typed values, the condition
  // text. Reading binds to the current dictionary when this list has none
  // (TXVariableDictionnary::GetCurrent), takes a use of each variable and
  // drops an entry whose variable that dictionary does not know.
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool Take(TXVariable v);
  void Release(TXVariable v);
  void ReleaseEntry(const TXFilterEntry& e);

  TXVariableDictionnary* m_dict = nullptr;
  std::vector<std::unique_ptr<TXFilterEntry>> m_entries;
};
