#pragma once
// Alerters: named sets of conditions on one variable of the document's data.
//
// TXAlerterItem is one condition: one or two comparisons of the alerter's
// variable with the values the user typed, a cell style laid over the cell's
// own when the condition holds, and optionally a replacement formula whose
// value the cell shows instead of its own. TXAlerterItemList holds the items
// of an alerter in the order they are tried; TXAlerter holds its variable,
// name, description, items and the formula composed from the items (by the
// range-grouping builder), whose value is the position of the first item
// that holds, and 99 when none does:
//
//   auto* alerter = new TXAlerter;
//   alerter->InitDictionary(dict);
//   alerter->SetVariable(revenue);
//   auto* item = new TXAlerterItem;
//   item->InitDictionary(dict);              // a new style, borders marked
//   item->SetOperators(TXAlerterItem::kGreaterOrEqual, "10000", 0, "");
//   alerter->GetItems().Add(item);
//   alerter->SetFormula("=If (<Revenue> >= 10000) Then (0) Else (99)");
//   manager.AddAlerter(alerter);             // id 1
//   const TXAlerterItem* hit = nullptr;
//   alerter->Evaluate(&computed, row, column, hit, -1);
//
// Every variable id an object keeps is one use in the dictionary (taken
// when kept, released when let go): an alerter's variable and formula
// variable, an item's replacement formula.
//
// Stored forms (fields in order, no header of their own):
//   TXAlerterItem: kind, value type, operator 1 (16 bits each), value 1,
//     operator 2 (16), value 2, style (a "TXCellStyle" object), replacement
//     formula (32). Read from an archive of version 1.013 or lower, the
//     style's fill pattern is set again from its colour flags.
//   TXAlerter: id (32), variable (32), name, description, the items (each a
//     "TXAlerterItem" object), formula text, formula variable (32). Read
//     back, the formula variable is the dictionary's variable of that formula
//     text, made again when the dictionary has none.

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/ptr_array.h"

class TXCellStyle;
class TXComputedBlock;
class TXVariableDictionnary;

class TXAlerterItem : public TXFirst {
  TX_DECLARE_DYNCREATE(TXAlerterItem)
 public:
  // Comparison codes.
  static constexpr int kNone = 0;
  static constexpr int kGreater = 1;
  static constexpr int kGreaterOrEqual = 2;
  static constexpr int kEqual = 3;
  static constexpr int kNotEqual = 4;
  static constexpr int kLess = 5;
  static constexpr int kLessOrEqual = 6;

  // Kind, value type and both operators 0; no style, no dictionary.
  TXAlerterItem();
  // Releases the replacement formula and deletes the style.
  ~TXAlerterItem() override;
  TXAlerterItem(const TXAlerterItem&) = delete;
  TXAlerterItem& operator=(const TXAlerterItem&) = delete;

  // False for null. Otherwise keeps the dictionary and gives the item a new
  // style whose existing borders, level by level, have the two lowest bits
  // of their flag byte set (the walk stops at the first level with none).
  bool InitDictionary(TXVariableDictionnary* dictionary);
  // A copy of `style` replaces the item's (null changes nothing).
  void SetStyle(const TXCellStyle* style);
  // A new item on this item's dictionary with a copy of everything (one
  // more use of the replacement formula); null when that cannot be made.
  TXAlerterItem* Clone() const;

  TXVariableDictionnary* GetDictionary() const { return m_dictionary; }
  void SetDictionary(TXVariableDictionnary* dictionary) { m_dictionary = dictionary; }
  const TXCellStyle* GetStyle() const { return m_style; }
  TXCellStyle* GetStyle() { return m_style; }
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  int GetValueType() const { return m_valueType; }
  void SetValueType(int type) { m_valueType = type; }
  int GetOperator1() const { return m_operator1; }
  int GetOperator2() const { return m_operator2; }
  const TXString& GetValue1() const { return m_value1; }
  const TXString& GetValue2() const { return m_value2; }
  // Both comparisons; operator 2 = 0 makes a single comparison.
  void SetOperators(int operator1, const TXString& value1, int operator2, const TXString& value2);
  uint32_t GetReplacementFormula() const { return m_replacement; }
  // Takes a use of the new formula (0: none) and releases the old one.
  void SetReplacementFormula(uint32_t formula);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int m_kind = 0;
  int m_valueType = 0;
  int m_operator1 = kNone;
  TXString m_value1;
  int m_operator2 = kNone;
  TXString m_value2;
  TXCellStyle* m_style = nullptr;  // owned
  uint32_t m_replacement = 0;
  TXVariableDictionnary* m_dictionary = nullptr;
};

// The items of an alerter, owned, in the order they are tried.
class TXAlerterItemList : public TXOwnedPtrArrayOf<TXAlerterItem> {
 public:
  void SetDictionary(TXVariableDictionnary* dictionary) { m_dictionary = dictionary; }
  TXVariableDictionnary* GetDictionary() const { return m_dictionary; }
  // The list's and every item's dictionary.
  void SetDictionaryAll(TXVariableDictionnary* dictionary);
  // Position by identity; -1 when absent.
  int IndexOf(const TXAlerterItem* item) const { return Find(item); }
  // Removes the item when listed and deletes it in any case; nulls the
  // caller's pointer. Nothing for null.
  void Remove(TXAlerterItem*& item);
  void DeleteAll() { RemoveAll(); }

 private:
  TXVariableDictionnary* m_dictionary = nullptr;
};

class TXAlerter : public TXFirst {
  TX_DECLARE_DYNCREATE(TXAlerter)
 public:
  // The value of the formula when no item holds.
  static constexpr int kNoItem = 99;

  // Id -1, no dictionary, variable 0, no items, formula variable 0.
  TXAlerter();
  // Releases the variable and the formula variable.
  ~TXAlerter() override;
  TXAlerter(const TXAlerter&) = delete;
  TXAlerter& operator=(const TXAlerter&) = delete;

  // False for null; otherwise kept and given to the item list.
  bool InitDictionary(TXVariableDictionnary* dictionary);
  // Keeps a non-null dictionary and gives it to the list and every item.
  void SetDictionaryAll(TXVariableDictionnary* dictionary);
  // Becomes a copy of `other` (null does nothing): id, variable, texts and
  // formula variable (one use of each taken, the old ones released), and a
  // clone of each of its items.
  void Assign(const TXAlerter* other);
  // A new alerter on this one's dictionary, a copy by Assign; null when the
  // dictionary is missing.
  TXAlerter* Clone() const;

  // 1 with `item` the matching item or null (an empty value, or a position
  // the items do not have: 99 when none held); 0 without a computed block
  // or for a value that is not a number. The positions and `index` go to
  // TXComputedBlock::GetValue unchanged.
  bool Evaluate(const TXComputedBlock* computed, int32_t p0, int32_t p1, const TXAlerterItem*& item,
                int32_t index) const;

  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  TXVariableDictionnary* GetDictionary() const { return m_dictionary; }
  uint32_t GetVariable() const { return m_variable; }
  // Takes a use of the new variable and releases the old one.
  void SetVariable(uint32_t variable);
  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  const TXString& GetDescription() const { return m_description; }
  void SetDescription(const TXString& text) { m_description = text; }
  TXAlerterItemList& GetItems() { return m_items; }
  const TXAlerterItemList& GetItems() const { return m_items; }
  const TXString& GetFormulaText() const { return m_formula; }
  uint32_t GetFormulaVariable() const { return m_formulaVariable; }
  // Keeps the formula text and binds its variable: the dictionary's formula
  // variable of that text, or a new one (one use taken, the old released).
  // False (the text kept, no formula variable) when it does not compile.
  bool SetFormula(const TXString& text);
  // Keeps a new text for the bound formula variable after the dictionary
  // redefined that variable in place (the variable stays); false without
  // one.
  bool KeepFormulaText(const TXString& text);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  bool BindFormulaVariable();

  int32_t m_id = -1;
  TXVariableDictionnary* m_dictionary = nullptr;
  uint32_t m_variable = 0;
  TXString m_name;
  TXString m_description;
  TXAlerterItemList m_items;
  TXString m_formula;
  uint32_t m_formulaVariable = 0;
};
