#pragma once
// Formula columns: turning a formula variable's compiled expression tree into
// a script that a frame of the local result store evaluates.
//
// A compiled formula carries placeholders ("$LOCALFRAME$", "$SORTFRAME$",
// "$VARIABLE<ref>$", "$CONST<i>$", "$PREVFRAME<i>$", "$PREVCOLUMN<i>$").
// The helpers here write a formula's constants into a constant column and
// replace the placeholders by frame and column names; TXMakeFormulaScript
// does the whole job for a formula evaluated row by row in one frame.
// Constants are stored as typed values in the constant column and
// referenced by position, so no data value is ever written into a script.
//
//   TXString script;
//   if (TXMakeFormulaScript(dict, "DP1", constants, entry, script, 0).Succeeded())
//     txframes::CreateOnTheFlyColumn(dp1, TXColumnRequest(col, 8, 0, 0, 1, 0), script);
//
// TXMakeConditionScript does the same for a condition formula text, such as
// a filter's "=<Revenue> > 100", that belongs to no variable.

#include <cstdint>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXFrame;
class TXVariableDictionnary;
class TXVariableEntry;

// Makes (or reuses) the constant column `column` of `frame` (codes 8, 2, 0,
// 1, 0) and writes `values` at positions 0..n-1, growing the frame's rows as
// needed. With `special`, also writes that value at position n (the slot
// that a formula's uncomputable parts reference). Fails without frame or
// column.
TXSuccess TXWriteFormulaConstants(TXFrame* frame, const TXString& column, const std::vector<TXTypedValue>& values,
                                  const TXTypedValue* special = nullptr);

// Replaces every "$CONST<i>$" (i < count) of `script` by
// "<frameName>/<column>[<i>]".
void TXReplaceConstPlaceholders(TXString& script, const TXString& frameName, const TXString& column, uint32_t count);

// Replaces every "$VARIABLE<ref>$" of `script` by the column of variable
// <ref> under `joined`, left to right; stops at the first reference that
// the dictionary does not know (or a malformed one) and answers false then.
bool TXReplaceVariablePlaceholders(const TXVariableDictionnary* dict, TXString& script, int32_t joined);

// Builds the row script of a formula variable (kind 6 or 4) that has an
// expression tree: the tree flattened into one script, its constants
// written into `frame`'s constant column ("CONST" + the variable's column
// name) and referenced there, the variable placeholders replaced by column
// names under `joined`, "$LOCALFRAME$" and "$SORTFRAME$" by `frameName`.
// `frame` is the frame that holds the constants (its name is used in the
// references). Success when no "$PREVCOLUMN" or "$PREVFRAME" remains; the
// out script is filled in either case.
TXSuccess TXMakeFormulaScript(const TXVariableDictionnary* dict, const TXString& frameName, TXFrame* frame,
                              const TXVariableEntry* entry, TXString& out, int32_t joined);

// The row script of a condition formula text ("=" then an expression, for
// example "=<Revenue> > 100") evaluated in the frame `frameName`: the text
// is compiled against the dictionary and the result treated as by
// TXMakeFormulaScript, its constants written into `constantFrame`'s column
// "CONSTV0" (shared by every condition, which is used at once). Failure,
// with an empty script, on a text that does not compile, an aggregate of one
// measure, a missing constant frame or a placeholder left in the script.
TXSuccess TXMakeConditionScript(const TXVariableDictionnary* dict, const TXString& condition,
                                const TXString& frameName, TXFrame* constantFrame, TXString& out, int32_t joined);
