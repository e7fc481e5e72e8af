// The calculator's access to the local result store: scripts installed,
// calculated columns made, frames deleted and reset, the row links between
// derived frames and their sources, and variables' values at rows.

#include "calcweave/frame_access.h"

#include "calcweave/calc_trace.h"
#include "calcweave/frame_names.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

namespace txframes {

// ---- Store operations.

TXSuccess InstallScript(TXFrame* frame, const TXString& column, const TXString& script) {
  if (!frame) return TXSuccess::Failure();
  TXScriptColumn* sc = frame->FindScriptColumn(column);
  if (!sc) sc = frame->CreateScriptColumn(column);
  if (!sc || !sc->SetText(script).Succeeded()) return TXSuccess::Failure();
  return frame->Compute();
}

TXSuccess CreateOnTheFlyColumn(TXFrame* frame, const TXColumnRequest& request, const TXString& script) {
  if (!frame || script.IsEmpty()) {
    TXCalcTrace("ERROR : cannot create on the fly column (null pointer)");
    return TXSuccess::Failure();
  }
  TXColumn* col = frame->FindColumn(request.m_name);
  if (col && (col->IsView() || col->GetFrame() != frame)) col = nullptr;  // a view of the source: not ours
  if (col && !col->IsCalculated()) {
    if (col->IsInUse()) return TXSuccess::Failure();
    (void)frame->RemoveColumn(col);
    col = nullptr;
  }
  if (!col) col = frame->CreateColumn(request);
  TXColumnFormula* formula = col ? col->GetFormula() : nullptr;
  if (formula && formula->SetText(script).Succeeded()) {
    TXCalcTrace(" ");
    return TXSuccess::Success();
  }
  if (col) (void)frame->RemoveColumn(col);
  TXCalcTrace("Cannot create on the fly column");
  return TXSuccess::Failure();
}

void DeleteFrame(TXLocalResultStore* store, TXFrame* frame) {
  if (!store || !frame) return;
  for (int i = frame->GetColumnCount() - 1; i >= 0; --i) {
    TXColumn* c = frame->GetColumn(i);
    if (c && c->IsCalculated()) (void)frame->RemoveColumn(c);
  }
  (void)store->DeleteFrame(frame);
}

void ResetFrame(TXLocalResultStore* store, TXFrame* frame) {
  if (!store || !frame) return;
  for (int i = frame->GetColumnCount() - 1; i >= 0; --i) {
    TXColumn* c = frame->GetColumn(i);
    if (c && c->IsCalculated() && txnames::IsCountedColumn(c->GetName())) (void)frame->RemoveColumn(c);
  }
}

TXFrame* RecreateFrame(TXLocalResultStore* store, const TXString& name) {
  if (!store) return nullptr;
  DeleteFrame(store, store->FindFrame(name));
  return store->CreateFrame(TXFrameRequest(name));
}

// ---- Row links.

TXColumn* GetIndexColumn(TXFrame* frame) { return frame ? frame->FindColumn(txnames::kIndex) : nullptr; }

int64_t GetProjectorRow(TXFrame* frame, const TXString& projectionName, int64_t row) {
  TXString name;
  (void)TXMakeProjectorName(projectionName, name);
  TXColumn* c = frame ? frame->FindColumn(name) : nullptr;
  return c ? c->GetInteger(row) : -1;
}

TXColumn* GetReverseColumn(TXFrame* frame, const TXFrame* derived) {
  return frame && derived ? frame->FindColumn(txnames::ReverseIndexColumn(derived->GetName())) : nullptr;
}

int64_t GetReverseRow(TXFrame* frame, const TXFrame* derived, int64_t row) {
  TXColumn* c = GetReverseColumn(frame, derived);
  return c ? c->GetInteger(row) : -1;
}

int64_t GetSourceRow(TXFrame* frame, int64_t row) {
  TXColumn* c = GetIndexColumn(frame);
  return c ? c->GetInteger(row) : -1;
}

// ---- Variables in frames.

TXSuccess GetVariableColumn(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int32_t joined,
                            TXColumn*& out) {
  out = frame && dict ? frame->FindColumn(dict->GetColumnName(v, joined)) : nullptr;
  return out ? TXSuccess::Success() : TXSuccess::Failure();
}

TXSuccess GetValueAtRow(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int64_t row,
                        TXTypedValue& out, int32_t joined, bool checkRange, bool tolerant) {
  if (!dict || (frame && checkRange && row >= frame->GetRowCount())) {
    if (!tolerant) out = TXTypedValue::FromError(kTXErrorNoValue);
    return TXSuccess::Failure();
  }
  TXColumn* col = nullptr;
  if (!frame || !GetVariableColumn(dict, frame, v, joined, col).Succeeded()) {
    out = TXTypedValue::FromError(tolerant ? kTXErrorNotCovered : kTXErrorNoValue);
    return tolerant ? TXSuccess::Success() : TXSuccess::Failure();
  }
  TXSuccess ok = col->GetValue(row, out);
  if (!ok.Succeeded() && !tolerant) out = TXTypedValue::FromError(kTXErrorNoValue);
  return ok;
}

}  // namespace txframes
