#pragma once
// TXNormalizeFormula: checks a formula as TXCompileFormula does and, when it
// is sound, gives it in the language's own spelling: keywords and built-in
// functions in their case ("if" -> "If", "sum" -> "Sum"), function variables
// by their names, every variable reference quoted ("<Sales Revenue>", also
// for a bare name), texts re-quoted, each run of blanks between tokens one
// blank, none before the "=" or after the end.
//
//   TXString text;
//   TXFormulaError err;
//   if (TXNormalizeFormula(dict, "=sum( sales revenue )", text, err).Succeeded())
//     text;   // "=Sum( <Sales Revenue> )"
//
// The normal text always means what the typed one meant: where respelling
// would change the formula (a variable named like a keyword), the typed
// text is answered as it is. On a faulty text `out` is left untouched.

#include <string_view>

#include "dataforge/dictionary/formula_error.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

TXSuccess TXNormalizeFormula(const TXVariableDictionnary& dict, std::string_view text, TXString& out,
                             TXFormulaError& err);
