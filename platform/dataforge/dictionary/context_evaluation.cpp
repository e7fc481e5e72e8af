// Evaluating a provider variable in a context outside any computation: no
// dimension is fixed to a value, so the rows of the variable's provider
// frame are the whole data, and the variable has one value there only when
// those rows form a single group of the context's dimensions.

#include <cstdint>
#include <limits>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"

namespace {

constexpr uint32_t kErrorWrongType = 7;
constexpr uint32_t kErrorNotInContext = 14;
constexpr uint32_t kErrorUnavailable = 16;

// Sums as the engine's SUM does: integers while they fit 32 bits, else a
// double; empty values are skipped; a value that is no number is error 7.
TXTypedValue Sum(const TXColumn& column, int64_t rows) {
  int64_t whole = 0;
  double real = 0;
  bool integral = true, any = false;
  for (int64_t r = 0; r < rows; ++r) {
    const TXTypedValue v = column.GetValue(r);
    if (v.IsEmpty()) continue;
    if (v.IsError()) return v;
    if (!v.IsNumeric()) return TXTypedValue::FromError(kErrorWrongType);
    any = true;
    if (v.GetKind() == kTXValueLong) whole += v.GetLong();
    else integral = false;
    real += v.ToDouble();
  }
  if (!any) return TXTypedValue::Empty();
  if (integral && whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())
    return TXTypedValue::FromLong(static_cast<int32_t>(whole));
  return TXTypedValue::FromDouble(real);
}

}  // namespace

TXSuccess TXVariableDictionnary::EvaluateInContext(TXVariable v, const TXCalcContext& context,
                                                   const TXLocalResultStore& store, TXTypedValue& out) const {
  out = TXTypedValue::Empty();
  const TXVariableEntry* e = GetEntry(v);
  if (!e || e->GetKind() != kTXKindProvider || !e->m_valid) return TXSuccess::Failure();
  TXFrame* frame = store.FindFrame(std::string_view(e->m_providerFrameName));
  TXColumn* column = frame ? frame->FindColumn(std::string_view(GetColumnName(v, 0))) : nullptr;
  if (!column) {
    out = TXTypedValue::FromError(kErrorUnavailable);
    return TXSuccess::Success();
  }
  // The context's dimensions must be columns of the same frame.
  std::vector<TXColumn*> keys;
  for (TXVariable d : context.GetDimensions()) {
    const TXVariableEntry* de = GetEntry(d);
    TXColumn* key = de && de->m_providerFrameName == e->m_providerFrameName
                        ? frame->FindColumn(std::string_view(GetColumnName(d, 0)))
                        : nullptr;
    if (!key) {
      out = TXTypedValue::FromError(kErrorNotInContext);
      return TXSuccess::Success();
    }
    keys.push_back(key);
  }
  // A dimension is its own key: its value is single when its rows agree.
  if (!e->IsMeasure()) keys.push_back(column);
  const int64_t rows = frame->GetRowCount();
  for (TXColumn* key : keys)
    for (int64_t r = 1; r < rows; ++r)
      if (!TXTypedValue::Equals(key->GetValue(r), key->GetValue(0))) {
        out = TXTypedValue::FromError(kErrorNotInContext);
        return TXSuccess::Success();
      }
  out = e->IsMeasure() ? Sum(*column, rows) : (rows > 0 ? column->GetValue(0) : TXTypedValue::Empty());
  return TXSuccess::Success();
}

bool TXVariableDictionnary::Matches(TXVariable v, const TXVariableEntry& other) const {
  const TXVariableEntry* e = GetEntry(v);
  return e && e->m_valid && e->m_name == other.m_name && e->GetType() == other.GetType() &&
         e->GetDataType() == other.GetDataType();
}
