#pragma once
// TXBuildRangeGroupVariable: turns the conditions of an alerter into the
// range-grouping formula of its variable and makes (or redefines) the
// formula variable that maps each value to the number of the first range
// that holds it, 99 when none does:
//
//   alerter->SetVariable(revenue);              // the source variable
//   item->SetOperators(TXAlerterItem::kGreaterOrEqual, "10", TXAlerterItem::kLess, "20");
//   int row = 0, errorClass = 0, code = 0;
//   if (!TXBuildRangeGroupVariable(alerter, &row, &errorClass, &code)) ...   // row `row` is faulty
//   // alerter->GetFormulaText():
//   //   "=If ((<Revenue> >= 10) And (<Revenue> < 20)) Then (0) Else(99)"
//
// The alerter serves as the definition: its dictionary, its variable (the
// source), its items (the rows, one range each, in order), its formula text
// and formula variable (the result). Values enter the formula only through
// the dictionary's literal writer, so a typed value stays one value.
//
// Errors (class, code): (1, 1) the first value does not read as the
// variable's type; (1, 4) the first operator is none or unknown; (2, 1) the
// second value does not read; (2, 2) the lower bound is above the upper;
// (2, 3) the two operators cannot form a range; (2, 5) equal bounds with a
// strict operator; (2, 6) equal bounds with ">=" and "<=". A validation
// error leaves the alerter as it was and makes no variable.

class TXAlerter;

// 1 when the variable was created or redefined, else 0 (with the row,
// class and code of a validation error; all three untouched otherwise).
// Null outs are allowed.
int TXBuildRangeGroupVariable(TXAlerter* definition, int* row, int* errorClass, int* errorCode);
