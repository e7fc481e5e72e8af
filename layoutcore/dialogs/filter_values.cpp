/*
 * Copies the calculator's value column into a plain vector for the dialogs, and matches a value
 * against a chosen list by comparing texts rather than typed values.
 */
#include "layoutcore/dialogs/filter_values.h"

#include "calcweave/report_calculator.h"
#include "dataforge/column.h"

bool TXFetchValueList(TXReportCalculator* calculator, TXBlockDescr* structure, uint32_t variable,
                      std::vector<TXTypedValue>& out) {
  out.clear();
  int32_t count = 0;
  TXColumn* column = nullptr;
  if (!calculator || calculator->GetListOfValues(structure, variable, count, column, 1).Failed() || !column)
    return false;
  // A negative count would turn into a huge size_t, so it reserves nothing; the loop below then
  // adds nothing.
  out.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (int32_t r = 0; r < count; ++r) out.push_back(column->GetValue(r));
  return true;
}

bool TXHasValueText(const std::vector<TXTypedValue>& chosen, const TXTypedValue& value) {
  const TXString text = value.GetText();
  for (const TXTypedValue& v : chosen)
    if (v.GetText() == text) return true;
  return false;
}
