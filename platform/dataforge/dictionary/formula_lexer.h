#pragma once
// The token reader of the formula language (see FORMULAS.md).
//
//   std::vector<TXFormulaToken> tokens;
//   TXFormulaError err;
//   if (TXTokenizeFormula("=<Revenue> * 2", tokens, err).Succeeded()) ...
//
// Tokens carry their byte range in the text; texts and names carry their
// value with the doubled quote (`""`) or doubled `>` (`>>`) undone.

#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/formula_error.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

enum class TXFormulaTokenKind {
  kNumber,   // m_value kind 5 (fits 32 bits, no '.') or 7
  kText,     // "..." : m_text
  kDate,     // '...' : m_value kind 8 or 10
  kName,     // <...> : m_text
  kWord,     // a bare word: m_text
  kOperator, // m_text: & + - * / % = <> < <= > >=
  kOpen,     // (
  kClose,    // )
  kComma,    // ,
  kEnd,
};

struct TXFormulaToken {
  TXFormulaTokenKind m_kind = TXFormulaTokenKind::kEnd;
  TXString m_text;
  TXTypedValue m_value;
  int m_begin = 0;
  int m_end = 0;
};

// Reads the tokens of `text` (the whole text, "=" included as an operator);
// the list ends with a kEnd token. Fails with the faulty range.
TXSuccess TXTokenizeFormula(std::string_view text, std::vector<TXFormulaToken>& out, TXFormulaError& err);
