#pragma once
// Builders of formula texts. Every name and text they are given is quoted
// (`<...>` with `>` doubled, `"..."` with `"` doubled), so that no variable
// name or label can change the formula it enters.
//
//   TXMakeAggregateFormula("Revenue", kTXAggSum);          // "=Sum(<Revenue>)"
//   TXMakeSeriesExtremeFormula(false, "Revenue");          // "=Min(<Revenue> In Body) In Report"

#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"

class TXVariableDictionnary;

// "<name>" with every ">" doubled.
TXString TXQuoteFormulaName(std::string_view name);
// "\"text\"" with every "\"" doubled.
TXString TXQuoteFormulaText(std::string_view text);

// "=NameOf(<name>)": a cell showing a variable's name.
TXString TXMakeNameFormula(std::string_view name);
// "=\"text\"": a constant text (aggregate labels, titles).
TXString TXMakeTextFormula(std::string_view text);
// "=<name>": the variable itself.
TXString TXMakeVariableFormula(std::string_view name);
// "=Sum(<m>)", "=Count(<m>)", "=Average(<m>)", "=Min(<m>)", "=Max(<m>)" for
// the codes 3, 1, 7, 5, 6; "=Percentage(<m>)" for 0; empty for any other
// code or an empty name.
TXString TXMakeAggregateFormula(std::string_view measure, int32_t code);
// The measure and code of a formula text that is an aggregate of one
// measure (as made above); false otherwise.
bool TXRecognizeAggregateFormula(const TXVariableDictionnary& dict, std::string_view text, TXVariable& measure,
                                 int32_t& code);
// "=Percentage(<m> In (<c1>,<c2>))": the measure as a share of its value in
// the context of the listed variables; "=Percentage(<m>)" (share of the
// whole report) when the list is empty.
TXString TXMakePercentageFormula(std::string_view measure, const std::vector<TXString>& context);
// The formula text of variable v evaluated in a calculation context:
// "=<v> In (<d1>,<d2>)", "=<v> In Report" for the empty context; empty when
// v or a dimension has no entry.
TXString TXMakeContextFormula(const TXVariableDictionnary& dict, TXVariable v, const TXCalcContext& context);
// "= LevelMeasure()": the level measure of a block.
TXString TXMakeLevelMeasureFormula();
// The extent text of a measure: "<m>" alone, or "(<m> In (<b1>,<b2>))" with
// break variables.
TXString TXMakeExtentText(std::string_view measure, const std::vector<TXString>& breakNames);
// "=Min(extent)" / "=Max(extent)" (data extremes; `extent` from
// TXMakeExtentText).
TXString TXMakeDataExtremeFormula(bool maximum, std::string_view extent);
// "=Min(<v> In Body) In Report" / "=Max(...)" (series extremes).
TXString TXMakeSeriesExtremeFormula(bool maximum, std::string_view name);

// ---- Literals: where a value the user typed enters a formula.
//
//   TXString lit;
//   TXTypedValue v;
//   TXWriteFormulaLiteral(kTXDataText, "say \"hi\"", lit, &v);   // "\"say \"\"hi\"\"\""
//   TXWriteFormulaLiteral(kTXDataNumber, "10\"+1", lit, &v);      // false: not a number
//
// The literal of `value` for a variable of data type `dataType` (1 text, 2
// number, 3 date, 4 other), which the formula reader reads back as that one
// value whatever the value holds: a text in double quotes with every quote
// doubled; a number as typed once it reads as one number (an optional "-"
// and the number form of the language; blanks around are dropped); a date
// in single quotes once it reads as one date ("YYYY-MM-DD" with an optional
// " HH:MM:SS"); type 4 the empty text. False (out untouched) for a value
// that does not read as its type, and for any other type. `parsed`, when
// given, receives the value read back (a text, number or date).
bool TXWriteFormulaLiteral(int32_t dataType, std::string_view value, TXString& out, TXTypedValue* parsed = nullptr);
// The variable a value written as a reference names ("<name>", with ">>"
// for ">"); kTXNoVariable when the value is no reference or the dictionary
// has no such name.
TXVariable TXFindReferencedVariable(const TXVariableDictionnary& dict, std::string_view value);
// The formula language's keyword behind a vocabulary id (28455 If, 28456
// Then, 28457 Else, 28458 And, 28459 Or, 28460 Not); empty for other ids.
TXString TXFormulaKeyword(uint32_t id);
