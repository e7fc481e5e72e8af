#pragma once
// Quoting of data texts that enter a script, so that no data value can change
// the script it is written into.
//
// TXQuoteScriptText wraps a text in double quotes and doubles every quote
// inside: the script lexer reads it back as exactly that text.
// TXQuoteScriptName makes a text safe as part of a frame or column name:
// every byte outside [A-Za-z0-9_] becomes %XX (two upper-case hex digits).
// TXMakeScriptLiteral writes a typed value as the literal that the script
// language reads back as an equal value.
//
//   TXQuoteScriptText("say \"hi\"")    // "\"say \"\"hi\"\"\""
//   TXQuoteScriptName("a b")           // "a%20b"
//   TXMakeScriptLiteral(TXTypedValue::FromDate(36000))   // "CAST_DATE(36000)"

#include <string_view>

#include "cubestore/typed_value.h"
#include "fndkit/tx_string.h"

TXString TXQuoteScriptText(std::string_view text);
TXString TXQuoteScriptName(std::string_view text);

// Kind 0 "PUSH_EMPTY(0)"; kinds 3, 4 a quoted text; 8 "CAST_DATE(d)"; 9
// "CAST_TIME(t)"; 10 "CAST_DATE_TIME(t,d)" (time word first); 2, 5, 6, 7 the
// number form. Errors, references and non-finite doubles have no literal and
// give "PUSH_EMPTY(0)".
TXString TXMakeScriptLiteral(const TXTypedValue& value);
