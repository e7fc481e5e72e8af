#pragma once
// The list of values a variable takes in a block, as the break-value and
// filter dialogs show it: the calculator's distinct values of the variable
// (ascending) for the block's calculation structure, each shown by its
// text.
//
//   std::vector<TXTypedValue> values;
//   if (!TXFetchValueList(calculator, block->GetCalcStruct(), country, values)) ...  // the list stays empty
//   list->AddString(values[0].GetText());

#include <cstdint>
#include <vector>

#include "cubestore/typed_value.h"

class TXBlockDescr;
class TXReportCalculator;

// False, `out` empty, without a calculator or when the calculator cannot
// list the variable's values. A null structure lists the values of the
// variable's own data.
bool TXFetchValueList(TXReportCalculator* calculator, TXBlockDescr* structure, uint32_t variable,
                      std::vector<TXTypedValue>& out);

// Whether the text of `value` is the text of one of `chosen` (how the lists
// match a value: a filter may hold a number that the list shows as text).
bool TXHasValueText(const std::vector<TXTypedValue>& chosen, const TXTypedValue& value);
