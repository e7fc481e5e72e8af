#pragma once
// The calculation engine's condition dialog, an outside dialog of the user
// agent (class "TXConditionDialog"): the user gives a filter condition on
// one variable as an operator and a value, answered as 1 with the text
// "<operator> <value>" (operators = <> > >= < <=), or 2 (cancelled). The
// dialog shows the variable's current condition formula.
//
//   TXString formula;
//   if (TXRunConditionDialog(dict, revenue, entry->GetCondition(), formula) == 1)
//     entry->SetCondition(formula);                       // "=<Revenue> > 1000"
//   TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "TXConditionDialog", 1, "> 1000"});  // tests
//
// The value is written into the formula by the literal writer for the
// variable's data type (formula_text.h), so that no value can change the
// formula: a text in quotes, a number or a date ("YYYY-MM-DD") only once
// it reads back as one value; "<name>" names another variable, whatever
// the type. An answer that gives no condition is shown to the user in an
// error box, and the dialog answers 2: nothing changes.

#include <string_view>

#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

// 1 with the condition formula in `formula`, else 2 (`formula` untouched).
int TXRunConditionDialog(const TXVariableDictionnary& dict, TXVariable variable, const TXString& current,
                         TXString& formula);

// The formula of the answer "<operator> <value>" on the variable; false
// with the message to show in `message` when the answer gives none.
bool TXMakeConditionFormula(const TXVariableDictionnary& dict, TXVariable variable, std::string_view answer,
                            TXString& formula, TXString& message);
