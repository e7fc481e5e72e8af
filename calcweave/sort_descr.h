#pragma once
// TXSortDescr and TXRankingDescr: how one axis of a block is ordered.
//
// A sort orders an axis by one variable, ascending or descending, with the
// sorted measure optionally evaluated in a calculation context (held as a
// context variable the dictionary derives from the measure's formula in that
// context). A ranking is a sort that keeps the top N and/or bottom M values
// of a ranked dimension per section, ranked by the sort's measure.
//
// Every variable reference a descriptor holds is a use registered in its
// dictionary: taken when bound, released when replaced or destroyed.
//
//   TXSortDescr* s = new TXSortDescr;
//   s->Init(dict, TXFalse);
//   s->SetVariable(city);
//   s->m_nDirection = 1;                  // descending
//
// Stored form (version gates on the archive's version):
//   kind (16), variable (32), direction (16);
//   above 1.001: the calculation context, the ranking flag (16);
//   above 1.002: the context variable (32).
// A ranking adds ranked variable, top and bottom value (32 each) and the
// percentage flag (16); above 1.006 the preceding and break variable arrays.
// Readers bind to TXGetVariableDictionary() and take a use of what they read.

#include <cstdint>

#include "calcweave/calc_object.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "utilkit/dword_array.h"

class TXVariableDictionnary;
class TXVariableEntry;

class TXSortDescr : public TXCalcObject {
  TX_DECLARE_DYNCREATE(TXSortDescr)
 public:
  // Kind 1, everything else 0, an empty context.
  TXSortDescr();
  TXSortDescr(const TXSortDescr&) = delete;
  // Releases the variable's and the context variable's uses.
  ~TXSortDescr() override;

  // Stores the dictionary and the ranking flag, sets kind 1, direction 0 and
  // context variable 0 (without releasing it); the variable is not touched.
  // Always success.
  TXSuccess Init(TXVariableDictionnary* dictionary, TXBool ranking);
  // Takes a use of `variable` and, when the dictionary accepts it, releases
  // the current variable's use and stores it; a refused variable leaves the
  // field and its use as they were.
  void SetVariable(TXVariable variable);
  // Stores the dictionary, takes a use of `variable` in it and stores the
  // variable when accepted; releases nothing.
  void SetVariableIn(TXVariable variable, TXVariableDictionnary* dictionary);
  // Copies the context, releases the current context variable and has the
  // dictionary create the variable "sorted variable in that context" into
  // the context variable field (0 when the sorted variable has no entry).
  void SetContext(const TXCalcContext& context);
  // The dictionary's entry of the sorted variable; null when none.
  const TXVariableEntry* GetDictionaryEntry() const;

  // A new descriptor of the same class, made by operator=.
  virtual TXSortDescr* Clone() const;
  // Sets the dictionary pointer, nothing else.
  virtual void SetDictionary(TXVariableDictionnary* dictionary);

  // Takes the other's dictionary and kind, binds the other's variable (kept
  // as it was when refused) and context variable, copies direction, context
  // and ranking flag. Own uses are released in the dictionary they were
  // taken in.
  TXSortDescr& operator=(const TXSortDescr& other);
  // Dictionary, kind, variable, context variable, direction, ranking flag and
  // the contexts equal.
  bool operator==(const TXSortDescr& other) const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  TXVariable GetVariable() const { return m_nVariable; }
  TXVariable GetContextVariable() const { return m_nContextVariable; }
  const TXCalcContext& GetContext() const { return m_context; }
  bool IsRanking() const { return m_bRanking != TXFalse; }

  int32_t m_nKind = 1;
  // 0 ascending, 1 descending.
  int32_t m_nDirection = 0;

 protected:
  // Drops the held uses (before a read replaces the fields).
  void ReleaseUses();

  TXVariableDictionnary* m_pDictionary = nullptr;
  TXVariable m_nVariable = kTXNoVariable;
  TXVariable m_nContextVariable = kTXNoVariable;
  TXCalcContext m_context;
  TXBool m_bRanking = TXFalse;
};

class TXRankingDescr : public TXSortDescr {
  TX_DECLARE_DYNCREATE(TXRankingDescr)
 public:
  // A sort with the ranking flag set; ranked variable, values and percentage
  // flag 0, has-context-lists 1, two empty arrays.
  TXRankingDescr();
  ~TXRankingDescr() override;

  // TXSortDescr::Init with the ranking flag, then direction 1 (descending).
  TXSuccess Init(TXVariableDictionnary* dictionary);

  TXSortDescr* Clone() const override;
  // The sort's assignment, then ranked variable, values, percentage flag,
  // has-context-lists and the two arrays (element by element).
  TXRankingDescr& operator=(const TXRankingDescr& other);
  // The sort comparison, then ranked variable, values, percentage flag and
  // both arrays; has-context-lists is not compared.
  bool operator==(const TXRankingDescr& other) const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Which ends are kept: the top alone when the bottom value is 0; the bottom
  // alone when only it is set; both when both are set.
  bool KeepsTop() const { return m_nBottomValue == 0 || m_nTopValue != 0; }
  bool KeepsBottom() const { return m_nBottomValue != 0; }

  // The dimension whose values are ranked (no use is registered for it).
  TXVariable m_nRankedVariable = kTXNoVariable;
  int32_t m_nTopValue = 0;
  int32_t m_nBottomValue = 0;
  // 0: counts of values; otherwise percentages of the section's values.
  int32_t m_nPercentage = 0;
  // The two arrays below are valid (0 after reading an archive of 1.006 or lower).
  TXBool m_bHasContextLists = TXTrue;
  // The block's section variables before the ranked variable.
  TXDWordArray m_precedingVariables;
  // The break variables of the axis (each break's from last to first) when
  // the ranked variable is no section variable.
  TXDWordArray m_breakVariables;
};
