#pragma once
// The parser of the formula language (FORMULAS.md): the tokens of a formula
// to its syntax tree, with every name resolved. Variables by `<name>` or by
// the longest run of bare words that the dictionary knows; function names
// against the library, the aggregates, the dictionary's function variables,
// then the user-function resolver (TXSetUserFunctionResolver).

#include <string_view>
#include <vector>

#include "dataforge/dictionary/internal/formula_ast.h"
#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/formula_lexer.h"

namespace txformula {

// Parses `tokens` (read from `text`, ending with kEnd). Every variable the
// formula names is noted in info.m_dependsOn, in text order. Answers null
// with `err` set at the first fault.
FormulaAstPtr ParseFormula(const TXVariableDictionnary& dict, std::string_view text,
                           std::vector<TXFormulaToken>& tokens, TXFormulaError& err, TXFormulaInfo& info);

// The language's own spelling of a word typed in any case: a keyword
// ("if" gives "If"), or, when `call`, a built-in function ("sum" gives
// "Sum"). False for any other word.
bool CanonicalWord(std::string_view word, bool call, TXString& out);
// Whether two words are the same but for case (as keywords and function
// names compare).
bool SameWordNoCase(std::string_view a, std::string_view b);

}  // namespace txformula
