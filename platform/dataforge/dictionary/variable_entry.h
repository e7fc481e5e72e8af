#pragma once
// TXVariableEntry: what the dictionary knows of one variable. Holders read
// it through TXVariableDictionnary::GetEntry and never keep the pointer past
// a change of the dictionary.
//
// Fields:
//   texts     name, second name, definition, formula text, constant text,
//             reference text;
//   role      GetType(): 0 dimension, 1 detail, 2 measure (the "type" or
//             "qualification");
//   data type GetDataType(): 1 text, 2 number, 3 date, 4 other;
//   kind      GetKind(): 5 provider, 4 report constant, 6 formula,
//             7 aggregate formula, 9 function variable; plus class, subtype
//             (0-9), numeric kind (0/1/2), the flag field and own test;
//   state     valid, excluded, usable, hidden, filterable, dependency level;
//   report    dimension id, sort index and direction, source-object key;
//   sources   provider flag and provider frame name, the data-provider keys
//             (provider names), linked variables, depends-on list;
//   kind 7    source, sub-id, measure, aggregate code;
//   formula   the compiled expression tree (kinds 4, 5, 6, 7);
//   function  the definition record (kind 9).
// Column names: "V<ref>" for joined flag 0 and "V<ref>_<provider frame>" for
// joined flag 1 (GetColumnName).

#include <memory>

#include "dataforge/dictionary/eval_stack.h"
#include "dataforge/dictionary/expression_node.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

// Subtypes the dictionary gives its variables.
enum : int32_t {
  kTXSubtypeReportConstant = 4,  // functions and constant formulas
  kTXSubtypeBlockValue = 5,      // provider dimensions and details
  kTXSubtypeBlockFormula = 6,    // row formulas
  kTXSubtypeBlockMeasure = 7,    // provider measures, aggregate and measure formulas
};

class TXVariableEntry {
 public:
  explicit TXVariableEntry(TXVariable ref) : m_reference(ref) {}

  TXVariable GetReference() const { return m_reference; }

  // The engine column holding this variable for joined flag 0 or 1.
  TXString GetColumnName(int joined) const;

  int32_t GetType() const { return m_role; }
  int32_t GetDataType() const { return m_dataType; }
  int32_t GetKind() const { return m_kind; }
  bool IsMeasure() const { return m_role == kTXRoleMeasure; }
  bool IsDimension() const { return m_role == kTXRoleDimension; }
  bool IsFormula() const { return m_kind == kTXKindFormula || m_kind == kTXKindAggregate; }
  bool IsConstant() const { return m_kind == kTXKindConstant; }
  bool IsFunction() const { return m_kind == kTXKindFunction; }
  // The textual test of cells: value data type text.
  bool IsTextual() const { return m_dataType == kTXDataText; }

  const TXExpressionNode* GetExpression() const { return m_expression.get(); }

  // Public fields: the entry is a record the dictionary fills.
  TXString m_name;
  TXString m_secondName;
  TXString m_definition;
  TXString m_formulaText;
  TXString m_constantText;
  TXString m_referenceText;

  int32_t m_role = kTXRoleDimension;
  int32_t m_dataType = kTXDataText;
  int32_t m_kind = kTXKindProvider;
  int32_t m_class = 0;
  // How computed values are read back: 1, 2, 3 give the codes 14, 15, 1;
  // 4 a report constant (the constant frame); 5-9 computed per block;
  // 0 nothing to read (code 18).
  int32_t m_subtype = 0;
  int32_t m_numericKind = 0;
  int32_t m_flags = 0;
  bool m_ownTest = false;
  bool m_valid = true;
  bool m_excluded = false;
  bool m_usable = true;
  bool m_hidden = false;
  bool m_filterable = true;
  int32_t m_dependencyLevel = 0;
  // The formula's use of the level measure (TXFormulaInfo::m_levelMeasure).
  int32_t m_levelMeasure = 0;

  // Descriptor fields of a default report: dimension id, sort index and
  // direction (0 ascending, 1 descending), source-object key.
  int32_t m_dimensionId = 0;
  int32_t m_sortIndex = -1;
  int32_t m_sortDirection = 0;
  TXString m_sourceObjectKey;

  bool m_providerFlag = false;
  TXString m_providerFrameName;
  std::vector<TXString> m_providerKeys;
  TXVariableList m_linked;
  TXVariableList m_dependsOn;

  TXVariable m_aggSource = kTXNoVariable;
  int32_t m_aggSubId = 0;
  TXVariable m_aggMeasure = kTXNoVariable;
  int32_t m_aggCode = kTXAggSum;

  std::unique_ptr<TXExpressionNode> m_expression;
  TXFunctionDefinition m_function;

 private:
  TXVariable m_reference;
};
