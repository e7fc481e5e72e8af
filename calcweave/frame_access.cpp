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
  // A script column of this name is reused, so installing again replaces the text instead of
  // adding a second column.
  TXScriptColumn* sc = frame->FindScriptColumn(column);
  if (!sc) sc = frame->CreateScriptColumn(column);
  if (!sc || !sc->SetText(script).Succeeded()) return TXSuccess::Failure();
  // The answer is that of the computation, so Success means more than that the text was accepted.
  return frame->Compute();
}

// What happens to a column already holding the name depends on its sort. A calculated column of
// this frame stays and gets the new script; a stored one is removed and made anew; a view, or a
// column belonging to another frame, is left alone and a new column is requested beside it.
TXSuccess CreateOnTheFlyColumn(TXFrame* frame, const TXColumnRequest& request, const TXString& script) {
  if (!frame || script.IsEmpty()) {
    TXCalcTrace("ERROR : cannot create on the fly column (null pointer)");
    return TXSuccess::Failure();
  }
  TXColumn* col = frame->FindColumn(request.m_name);
  if (col && (col->IsView() || col->GetFrame() != frame)) col = nullptr;  // a view of the source: not ours
  if (col && !col->IsCalculated()) {
    // Refused before anything has changed, so whoever is using the stored column keeps it.
    if (col->IsInUse()) return TXSuccess::Failure();
    (void)frame->RemoveColumn(col);
    col = nullptr;
  }
  if (!col) col = frame->CreateColumn(request);
  // The formula is null when no column could be made or when the column is not one that takes a
  // script; both end in the failure path below.
  TXColumnFormula* formula = col ? col->GetFormula() : nullptr;
  if (formula && formula->SetText(script).Succeeded()) {
    TXCalcTrace(" ");
    return TXSuccess::Success();
  }
  // Applies to a reused column as well as to a new one: after a refused script, no column of this
  // frame is meant to stay behind under the name with an outdated formula.
  if (col) (void)frame->RemoveColumn(col);
  TXCalcTrace("Cannot create on the fly column");
  return TXSuccess::Failure();
}

void DeleteFrame(TXLocalResultStore* store, TXFrame* frame) {
  if (!store || !frame) return;
  // Runs from the last column down, because removing a column shifts the ones behind it and a
  // forward loop would skip some.
  for (int i = frame->GetColumnCount() - 1; i >= 0; --i) {
    TXColumn* c = frame->GetColumn(i);
    if (c && c->IsCalculated()) (void)frame->RemoveColumn(c);
  }
  (void)store->DeleteFrame(frame);
}

// Unlike DeleteFrame, keeps the frame and its stored columns. Calculated columns go only when
// their name is a counted one, so the others survive a reset.
void ResetFrame(TXLocalResultStore* store, TXFrame* frame) {
  if (!store || !frame) return;
  for (int i = frame->GetColumnCount() - 1; i >= 0; --i) {
    TXColumn* c = frame->GetColumn(i);
    if (c && c->IsCalculated() && txnames::IsCountedColumn(c->GetName())) (void)frame->RemoveColumn(c);
  }
}

// A name without a frame is fine, since DeleteFrame ignores null. Pointers to the former frame or
// its columns must not be used after this call.
TXFrame* RecreateFrame(TXLocalResultStore* store, const TXString& name) {
  if (!store) return nullptr;
  DeleteFrame(store, store->FindFrame(name));
  return store->CreateFrame(TXFrameRequest(name));
}

// ---- Row links.

TXColumn* TXColumnLookup::Remember(TXFrame* frame, Entry entry) {
  // A column that was not found is not remembered, so the next request searches again and can find
  // one made in the meantime.
  if (!entry.column) return nullptr;
  // A few columns are read at a time; a full table is dropped rather than searched long.
  constexpr size_t kMostEntries = 64;
  // The 65th entry empties the table and becomes its first.
  if (m_entries.size() >= kMostEntries) m_entries.clear();
  entry.frame = frame;
  // Find and FindLink accept an entry only while the frame still has this version. Outdated
  // entries are passed over and stay until the table is emptied.
  entry.version = frame->GetVersion();
  m_entries.push_back(std::move(entry));
  return m_entries.back().column;
}

TXColumn* TXColumnLookup::Find(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int32_t joined) {
  if (!dict || !frame) return nullptr;
  const uint64_t version = frame->GetVersion();
  // Matches on the reference and joined number, so the column's name has to be built only on a
  // miss.
  for (const Entry& e : m_entries)
    if (e.frame == frame && e.version == version && e.link == kVariable && e.variable == v && e.joined == joined)
      return e.column;
  TXColumn* column = nullptr;
  (void)GetVariableColumn(dict, frame, v, joined, column);
  return Remember(frame, {nullptr, 0, kVariable, v, joined, {}, column});
}

TXColumn* TXColumnLookup::FindLink(TXFrame* frame, Link link, std::string_view key) {
  if (!frame) return nullptr;
  const uint64_t version = frame->GetVersion();
  for (const Entry& e : m_entries)
    if (e.frame == frame && e.version == version && e.link == link && e.key == key) return e.column;
  // The key is the other frame's name, from which the link column's name is derived here; the
  // index link needs no key.
  TXString name;
  if (link == kIndex) name = txnames::kIndex;
  else if (link == kProjector) (void)TXMakeProjectorName(TXString(key), name);
  else if (link == kReverse) name = txnames::ReverseIndexColumn(TXString(key));
  else return nullptr;
  return Remember(frame, {nullptr, 0, link, 0, 0, std::string(key), frame->FindColumn(name)});
}

TXColumn* GetIndexColumn(TXFrame* frame, TXColumnLookup* lookup) {
  if (lookup) return lookup->FindLink(frame, TXColumnLookup::kIndex, {});
  return frame ? frame->FindColumn(txnames::kIndex) : nullptr;
}

// Gives the row of the projection that `row` of `frame` belongs to, or -1 when the frame has no
// link column for that projection. The lookup changes only how the column is found, not the
// answer.
int64_t GetProjectorRow(TXFrame* frame, const TXString& projectionName, int64_t row, TXColumnLookup* lookup) {
  TXColumn* c = nullptr;
  if (lookup) {
    c = lookup->FindLink(frame, TXColumnLookup::kProjector, projectionName.str());
  } else if (frame) {
    TXString name;
    (void)TXMakeProjectorName(projectionName, name);
    c = frame->FindColumn(name);
  }
  return c ? c->GetInteger(row) : -1;
}

// The column lives in the source frame and is named after the derived one, so it leads from source
// to derived; GetSourceRow goes the opposite way.
TXColumn* GetReverseColumn(TXFrame* frame, const TXFrame* derived, TXColumnLookup* lookup) {
  if (!frame || !derived) return nullptr;
  if (lookup) return lookup->FindLink(frame, TXColumnLookup::kReverse, derived->GetName().str());
  return frame->FindColumn(txnames::ReverseIndexColumn(derived->GetName()));
}

int64_t GetReverseRow(TXFrame* frame, const TXFrame* derived, int64_t row, TXColumnLookup* lookup) {
  TXColumn* c = GetReverseColumn(frame, derived, lookup);
  return c ? c->GetInteger(row) : -1;
}

int64_t GetSourceRow(TXFrame* frame, int64_t row, TXColumnLookup* lookup) {
  TXColumn* c = GetIndexColumn(frame, lookup);
  return c ? c->GetInteger(row) : -1;
}

// ---- Value routes.

TXSuccess TXValueRoute::Read(int32_t inner0, int32_t inner1, TXTypedValue& value) const {
  // With start 10, inner axis 1 and `inner1` 3, the first row is 13. An axis other than 0 or 1
  // adds nothing, so both inner positions then read the same cell.
  int64_t row = start + (innerAxis == 0 ? inner0 : innerAxis == 1 ? inner1 : 0);
  // Each link turns a row of one frame into a row of the next, so their order matters: if the
  // first link holds 4 at row 13, the second is read at row 4.
  for (int i = 0; i < linkCount; ++i) row = links[static_cast<size_t>(i)] ? links[static_cast<size_t>(i)]->GetInteger(row) : -1;
  // Nothing of the route is used once the value is read: a column that
  // computes its value may read through the calculator, which may drop it.
  const TXColumn* read = column;
  // Also taken before the read, as it is needed afterwards. Only without links is the next value
  // likely to be at `row + 1`; a link may lead anywhere.
  const bool direct = linkCount == 0;
  const TXSuccess ok = read && row < frame->GetRowCount() ? read->GetValue(row, value) : TXSuccess::Failure();
  if (!ok.Succeeded()) value = TXTypedValue::FromError(kTXErrorNoValue);
  // A table reads its rows in turn: the next one is on its way meanwhile.
  else if (direct) read->Prefetch(row + 1);
  return ok;
}

const TXValueRoute* TXValueRoutes::Find(const Key& key) {
  if (m_entries.empty()) return nullptr;
  // Routes hold plain column pointers, so one change stamp covers the whole list and a store
  // change drops every route at once. A pointer returned earlier is invalid after that.
  if (m_stamp != TXLocalResultStore::LastChange()) {
    m_entries.clear();
    return nullptr;
  }
  for (const auto& [k, route] : m_entries)
    if (k == key) return &route;
  return nullptr;
}

// Does not look for an equal key, so callers should try Find first. The returned reference lasts
// only until the list is changed or emptied, which the next Keep may do.
const TXValueRoute& TXValueRoutes::Keep(const Key& key, const TXValueRoute& route) {
  // A table reads a few columns at a time; a full list is dropped rather than searched long.
  constexpr size_t kMostRoutes = 32;
  const uint64_t now = TXLocalResultStore::LastChange();
  if (m_stamp != now || m_entries.size() >= kMostRoutes) m_entries.clear();
  m_stamp = now;
  m_entries.emplace_back(key, route);
  return m_entries.back().second;
}

// ---- Variables in frames.

TXSuccess GetVariableColumn(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int32_t joined,
                            TXColumn*& out) {
  out = frame && dict ? frame->FindColumn(dict->GetColumnName(v, joined)) : nullptr;
  return out ? TXSuccess::Success() : TXSuccess::Failure();
}

// `tolerant` changes the three failures differently. A row beyond the end fails either way, but
// `out` is then left alone; a missing column counts as Success with the "not covered" error as
// value; a failed read leaves `out` as the column left it. A null frame skips the range test and
// is treated as a missing column.
TXSuccess GetValueAtRow(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int64_t row,
                        TXTypedValue& out, int32_t joined, bool checkRange, bool tolerant,
                        TXColumnLookup* lookup) {
  if (!dict || (frame && checkRange && row >= frame->GetRowCount())) {
    if (!tolerant) out = TXTypedValue::FromError(kTXErrorNoValue);
    return TXSuccess::Failure();
  }
  TXColumn* col = nullptr;
  if (lookup) col = lookup->Find(dict, frame, v, joined);
  else if (frame) (void)GetVariableColumn(dict, frame, v, joined, col);
  if (!col) {
    out = TXTypedValue::FromError(tolerant ? kTXErrorNotCovered : kTXErrorNoValue);
    return tolerant ? TXSuccess::Success() : TXSuccess::Failure();
  }
  TXSuccess ok = col->GetValue(row, out);
  if (!ok.Succeeded() && !tolerant) out = TXTypedValue::FromError(kTXErrorNoValue);
  return ok;
}

}  // namespace txframes
