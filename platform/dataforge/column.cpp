/*
 * Holds one column of a frame and decides where its values come from. A view column asks the
 * script interpreter on each read and refuses writes and formulas; other columns read m_data,
 * except that a parsed volatile formula is evaluated afresh by GetValue. Successful writes change
 * m_data and then call Touch on the frame. Setting a formula text parses it and has the frame
 * compute either everything or just this column.
 */
#include "dataforge/column.h"

#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/script_interpreter.h"

TXColumn::TXColumn(TXFrame* frame, const TXString& name, int32_t valueType, int32_t storage)
    : m_frame(frame), m_name(name), m_valueType(valueType), m_storage(storage) {}

TXColumn::~TXColumn() = default;

// GetFormula creates an empty formula object merely by being asked, so the object alone does not
// make a column calculated.
bool TXColumn::IsCalculated() const { return m_formula && !m_formula->m_text.IsEmpty(); }

// The column keeps ownership, and later calls give the same object.
TXColumnFormula* TXColumn::GetFormula() {
  if (m_view) return nullptr;
  if (!m_formula) m_formula = std::make_unique<TXColumnFormula>(this);
  return m_formula.get();
}

bool TXColumn::IsInUse() const { return m_frame->GetStore()->IsColumnInUse(m_frame, m_name.str()); }

int64_t TXColumn::GetRowCount() const { return m_frame->GetRowCount(); }

TXSuccess TXColumn::GetValue(int64_t row, TXTypedValue& out) const {
  if (row < 0 || row >= GetRowCount()) {
    out.SetEmpty();
    return TXSuccess::Failure();
  }
  if (m_view) {
    out = TXScriptInterpreter::ViewValue(*m_frame, m_name.str(), row);
    return TXSuccess::Success();
  }
  // Each such read evaluates the formula for the rows of the frame, not just the one asked for, so
  // a loop over a volatile column is costly. If the evaluation fails, the stored value is given
  // instead.
  if (m_formula && m_formula->m_parsed && m_formula->m_volatile) {
    // Reading does not change the frame: the fresh values are not kept.
    TXColumnData fresh;
    TXString error;
    if (TXScriptInterpreter::EvaluateRows(*m_frame, m_formula->m_tree, fresh, error).Succeeded() && row < fresh.Size()) {
      out = Coerce(fresh.Get(row));
      return TXSuccess::Success();
    }
  }
  // m_data can be shorter than the frame, because SetValue and SetInteger grow it only when
  // needed. Rows past its end read as empty, and this still counts as success.
  if (row < m_data.Size()) m_data.GetInto(row, out);
  else out.SetEmpty();
  return TXSuccess::Success();
}

void TXColumn::Prefetch(int64_t row) const {
  if (!m_view && row >= 0 && row < m_data.Size()) m_data.Prefetch(row);
}

TXTypedValue TXColumn::GetValue(int64_t row) const {
  TXTypedValue v;
  (void)GetValue(row, v);
  return v;
}

// Gives -1 where there is no integer to give. Unlike GetValue, it reads the stored data even for a
// volatile formula. Dates and times in a view are ruled out by kind, whatever ToLong makes of
// them.
int64_t TXColumn::GetInteger(int64_t row) const {
  if (m_view) {
    TXTypedValue v = GetValue(row);
    bool ok = false;
    int64_t x = v.ToLong(&ok);
    return ok && v.GetKind() != kTXValueDate && v.GetKind() != kTXValueTime ? x : -1;
  }
  if (row < 0 || row >= GetRowCount() || row >= m_data.Size()) return -1;
  return m_data.GetInteger(row);
}

// Only row-index columns restrict their content, and there only a Long passes unchanged.
bool TXColumn::KeepsAsIs(const TXTypedValue& v) const {
  return m_valueType != kTXColumnTypeRowIndex || v.GetKind() == kTXValueLong;
}

// Passes the value through a one-element TXColumnData so that it follows the same integer rule as
// stored data. A result outside 32 bits becomes -1.
TXTypedValue TXColumn::Coerce(const TXTypedValue& v) const {
  if (KeepsAsIs(v)) return v;
  TXColumnData one;
  one.PushBack(v);
  const int64_t x = one.GetInteger(0);
  return TXTypedValue::FromLong(x >= INT32_MIN && x <= INT32_MAX ? static_cast<int32_t>(x) : -1);
}

TXSuccess TXColumn::SetValue(int64_t row, const TXTypedValue& value) {
  if (m_view || row < 0 || row >= GetRowCount()) return TXSuccess::Failure();
  // The storage has to reach the full row count before a row near the end can be set.
  if (m_data.Size() < GetRowCount()) m_data.Resize(GetRowCount());
  // Most values are stored as they come: no copy of the value then.
  if (KeepsAsIs(value)) m_data.Set(row, value);
  else m_data.Set(row, Coerce(value));
  m_frame->Touch();
  return TXSuccess::Success();
}

TXSuccess TXColumn::SetInteger(int64_t row, int32_t value) {
  if (m_view || row < 0 || row >= GetRowCount()) return TXSuccess::Failure();
  if (m_data.Size() < GetRowCount()) m_data.Resize(GetRowCount());
  m_data.SetInteger(row, value);
  m_frame->Touch();
  return TXSuccess::Success();
}

TXSuccess TXColumn::GatherRows(const std::vector<int64_t>& rows) {
  if (m_view) return TXSuccess::Failure();
  // Gathered into a separate object because m_data is still being read as the source.
  TXColumnData kept;
  kept.GatherRows(m_data, rows);
  m_data = std::move(kept);
  m_frame->Touch();
  return TXSuccess::Success();
}

TXSuccess TXColumn::AssignIntegers(std::vector<int32_t>&& values) {
  if (m_view) return TXSuccess::Failure();
  m_data.AssignIntegers(std::move(values));
  m_frame->Touch();
  return TXSuccess::Success();
}

TXSuccess TXColumnFormula::SetText(std::string_view text) {
  m_text = TXString(text);
  // Cleared before parsing, so a text that fails is kept and still counts as calculated, but
  // GetValue does not evaluate the tree and reads the stored data.
  m_parsed = false;
  TXFrame* frame = m_column->GetFrame();
  // Removing the formula leaves the values computed last in place.
  if (m_text.IsEmpty()) return TXSuccess::Success();
  TXString error;
  if (!TXParseScript(text, m_tree, error).Succeeded()) {
    return frame->Fail(TXString::Formatted("column \"%b\": %b", m_column->GetName(), error));
  }
  m_parsed = true;
  // A script that uses CALL is treated as volatile, which makes GetValue evaluate it on each read.
  m_volatile = TXScriptCalls(m_tree, "CALL");
  // Evaluating this column alone is enough only while the rest of the frame is current; otherwise
  // the whole frame is computed.
  if (!frame->UpToDate()) return frame->Compute();
  return frame->EvaluateColumn(m_column);
}
