#pragma once
// TXVariableDictionnary (spelling kept): the variables of a document.
//
// It issues 32-bit references (never 0, never reused), keeps one entry per
// variable, counts the uses that holders take and release, finds variables
// by name and by formula text, compiles formulas into expression trees, and
// answers the placement tests of a variable. One dictionary per document; the
// one being read is the process's current dictionary (SetCurrent), which
// readers of stored objects take their uses in.
//
//   TXVariableDictionnary dict;
//   TXVariable country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
//   TXVariable revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
//   TXFormulaError err;
//   TXVariable share = dict.CreateFormulaVariable("=<Revenue>/Sum(<Revenue>) In Report", "", err);
//   dict.TakeUse(share);          // true: known variable
//   dict.GetUseCount(share);      // 1
//   dict.ReleaseUse(share);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/eval_stack.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/first.h"
#include "fndkit/stream.h"

class TXLocalResultStore;

class TXVariableDictionnary : public TXFirst {
  TX_DECLARE_DYNCREATE(TXVariableDictionnary)

 public:
  TXVariableDictionnary();
  ~TXVariableDictionnary() override;
  TXVariableDictionnary(const TXVariableDictionnary&) = delete;
  TXVariableDictionnary& operator=(const TXVariableDictionnary&) = delete;

  // ---- The process's current dictionary (set while a document is read).
  static void SetCurrent(TXVariableDictionnary* dict);
  static TXVariableDictionnary* GetCurrent();
  // Forgets every process's current dictionary.
  static void ResetForTests();

  // ---- Creating variables. Each answers the new reference, or 0 when the
  // name is empty or already taken.
  TXVariable AddProviderVariable(const TXString& name, int32_t role, int32_t dataType,
                                 const TXString& providerFrameName);
  // A function variable from its definition record ({1, function, 0...});
  // 0 when the record is not a value function or the name is taken.
  TXVariable AddFunctionVariable(const TXString& name, const TXFunctionDefinition& def);
  // Compiles `text` ("=" expression) into a formula variable. An existing
  // variable with the same formula text is answered instead (unnamed
  // formulas only: a name asks for a new variable). `name` may be empty (an
  // unnamed formula). 0 and `err` on a faulty text or a taken name.
  TXVariable CreateFormulaVariable(std::string_view text, const TXString& name, TXFormulaError& err);
  // Redefines v's formula in place; refused (and v unchanged) on a faulty
  // text or when the new formula would depend on v itself.
  TXSuccess ReplaceFormula(TXVariable v, std::string_view text, TXFormulaError& err);
  // Compiles without creating anything.
  TXSuccess CheckFormula(std::string_view text, TXFormulaError& err) const;
  // Removes v when nothing uses it and no formula depends on it; it joins
  // the removed list. Answers whether it was removed.
  bool DeleteVariable(TXVariable v);
  // Removes the unnamed formula variables that nothing uses (repeated until
  // none is left, since a removed formula may free another). Answers the
  // count removed.
  int DropUnusedFormulas();

  // ---- Temporary variables: one formula evaluated outside any report.
  // Opening is refused while a temporary variable exists.
  TXSuccess OpenForTemporaryVariable() const;
  // A new unnamed formula variable (never one found by its text) marked
  // temporary; the three flags are kept in bits 0-2 of the entry's flag
  // field. 0 and `err` on a faulty text or while another one exists.
  // DeleteVariable removes it.
  TXVariable CreateTemporaryVariable(std::string_view text, bool flag1, bool flag2, bool flag3, TXFormulaError& err);
  TXVariable GetTemporaryVariable() const { return m_temporary; }

  // ---- Uses.
  // Takes a use of v: accepted (true) when v is a variable of this dictionary.
  bool TakeUse(TXVariable v);
  // Releases one use; false when v holds none.
  bool ReleaseUse(TXVariable v);
  int GetUseCount(TXVariable v) const;
  // The sum of all use counts (tests check it returns to its start).
  int GetTotalUseCount() const;

  // ---- Lookup.
  TXVariableEntry* GetEntry(TXVariable v);
  const TXVariableEntry* GetEntry(TXVariable v) const;
  bool Contains(TXVariable v) const { return GetEntry(v) != nullptr; }
  // Exact (byte) name match; 0 when none.
  TXVariable FindByName(std::string_view name) const;
  bool NameExists(std::string_view name) const { return FindByName(name) != kTXNoVariable; }
  // A formula variable whose formula text equals `text`; 0 when none.
  TXVariable FindByFormula(std::string_view text) const;
  // Every variable in creation order.
  TXVariableList GetVariables() const;

  // The variables related to v: those of the same data providers (sharing a
  // provider key) and v's linked variables; v itself excluded.
  TXVariableList GetRelatedVariables(TXVariable v) const;
  // v's data-provider keys (for a formula: the union of what it depends on).
  std::vector<TXString> GetProviderKeys(TXVariable v) const;
  TXString GetProviderFrameName(TXVariable v) const;
  // "" when v is unknown.
  TXString GetColumnName(TXVariable v, int joined) const;
  // v's dependency level: 0 for a variable that depends on no formula,
  // otherwise one more than the highest level of the formulas it uses.
  int GetDependencyLevel(TXVariable v) const;

  // ---- Placement tests. Dimensions and details may; measures, unknown and
  // invalid variables may not.
  bool MayCarryBreak(TXVariable v) const;
  bool MayBeLevel(TXVariable v) const;
  bool MayStandOnCrosstabAxis(TXVariable v) const;
  bool IsMeasure(TXVariable v) const;
  // The level-measure exclusion test: v is computed without a block's
  // level measure. Only a formula that reads the level measure within a
  // larger formula, or uses (through its formulas) one that reads it, is
  // not: the block must then compute its level measure. The level measure
  // itself is excluded, so that the block's own calculation variable never
  // holds itself in place.
  bool IsExcludedFromLevelMeasure(TXVariable v) const;
  // The two membership tests of cells. A: v is a percentage of the measure
  // n (of any measure for n 0). B: v shows the name of n (of any variable
  // for n 0), as the name formula makes it.
  bool PassesTestA(TXVariable v, TXVariable n) const;
  bool PassesTestB(TXVariable v, TXVariable n) const;

  // The matching test of the default report: v is a valid variable with
  // the same name, role and value data type as `other` (an entry of any
  // dictionary).
  bool Matches(TXVariable v, const TXVariableEntry& other) const;

  // ---- Contexts of the report blocks' sorts and measures.
  // A context accepts v together with its dimensions when v is a valid
  // variable and each dimension is v itself or related to it (same data
  // provider, or linked).
  bool AcceptsTogether(const TXCalcContext& context, TXVariable v) const;
  // The compatibility test of a variable list: every variable is valid and
  // each pair goes together (related, or reading a common data provider;
  // a variable that reads none goes with any). An empty list is compatible.
  bool AcceptsList(const TXVariableList& variables) const;
  // Drops the dimensions that are no longer valid variables.
  void Compact(TXCalcContext& context) const;
  // The extra set of a block: its variables that are valid and those they
  // are linked to, each once, in that order.
  TXVariableList FillExtraSet(const TXVariableList& blockVariables) const;
  // v is in the extra set, or related to one of its variables.
  bool RelatesToExtraSet(TXVariable v, const TXVariableList& extra) const;
  // The formula variable whose formula is v's with every reference to
  // `from` naming `to` instead (an existing one with that text, else a new
  // unnamed one); 0 when v is no formula, does not use `from`, `to` has no
  // name or the text does not compile.
  TXVariable DeriveReplacing(TXVariable v, TXVariable from, TXVariable to);

  // Evaluates the provider variable v in `context` outside any computation,
  // over the rows of v's provider frame in `store` (no dimension fixed):
  // a measure gives the SUM of its rows, a dimension its value, when the
  // rows form one group of the context's dimensions (and, for a dimension,
  // agree on it); otherwise error 14. Error 14 also when a dimension of the
  // context is not of v's frame; error 16 when the frame or column is
  // missing. Failure (nothing evaluated) for an unknown, invalid or
  // non-provider variable: formulas are only computed by the calculator.
  TXSuccess EvaluateInContext(TXVariable v, const TXCalcContext& context, const TXLocalResultStore& store,
                              TXTypedValue& out) const;

  // ---- Function variables. Evaluates v's value function with `args`;
  // error 17 when v is not a function variable.
  TXTypedValue CallFunction(TXVariable v, const TXArgumentList& args, const TXReferenceEvaluator& evaluator,
                            TXSuccess* success = nullptr) const;

  // ---- Data version and removed variables.
  uint32_t GetDataVersion() const { return m_dataVersion; }
  void RaiseDataVersion() { ++m_dataVersion; }
  const TXVariableList& GetRemovedVariables() const { return m_removed; }
  void ClearRemovedVariables() { m_removed.clear(); }

  // The dictionary's own "independent" flag: its variables are computed
  // independently of each other's providers.
  bool GetIndependentFlag() const { return m_independent; }
  void SetIndependentFlag(bool b) { m_independent = b; }

  // ---- Stored form. Every variable but function variables (their value
  // functions are registered again by their owner); formulas are compiled
  // again on reading. Reading replaces the whole content and fails cleanly
  // (dictionary left empty) on damaged data.
  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  // Compiles again every formula that does not compile (stored formulas
  // naming functions registered after the dictionary was read, such as the
  // document keywords, which are never stored); answers how many now do.
  int CompileInvalidFormulas();
  // The same as a stream of its own under an archive header (format
  // "Variable Dictionary", version 1.0): what a container's dictionary
  // stream (a template's "DictCont") holds.
  TXSuccess SaveToStream(TXVirtualOutputStream& out);
  TXSuccess LoadFromStream(TXVirtualInputStream& in);

 private:
  TXVariableEntry* NewEntry(const TXString& name);
  void EraseEntry(TXVariable v);
  void Unindex(TXVariable v);
  void Clear();
  TXSuccess CompileInto(TXVariableEntry& e, std::string_view text, TXFormulaError& err) const;
  void CompileInRounds(const std::vector<TXVariable>& refs);
  bool DependsOn(TXVariable from, TXVariable target, int depth) const;

  TXVariable m_next = 1;
  std::map<TXVariable, std::unique_ptr<TXVariableEntry>> m_entries;
  // Names are set when an entry is made or read and never change after.
  std::unordered_map<std::string, TXVariable> m_byName;
  std::map<TXVariable, int> m_uses;
  uint32_t m_dataVersion = 1;
  TXVariableList m_removed;
  bool m_independent = false;
  TXVariable m_temporary = kTXNoVariable;
};
