/*
 * Holds a frame's rows, columns and scripts and brings them up to date on demand. Setting a script
 * parses it and marks the frame and those derived from it out of date, but evaluates nothing.
 * Compute then computes the frames the script reads, runs the script, merges the resulting columns
 * into the frame's own, and evaluates the calculated columns last, since their formulas may use
 * what the script made. Changes to rows or columns take a new version from the store's counter, so
 * that data gathered earlier can be recognized as stale.
 */
#include "dataforge/frame.h"

#include <algorithm>
#include <unordered_set>

#include "dataforge/local_result_store.h"
#include "dataforge/script_interpreter.h"

TXSuccess TXScriptColumn::SetText(std::string_view text) {
  m_text = TXString(text);
  return m_frame->ScriptChanged() ? TXSuccess::Success() : TXSuccess::Failure();
}

TXFrame::TXFrame(TXLocalResultStore* store, const TXString& name)
    : m_store(store), m_name(name), m_version(store->Tick()) {}

TXFrame::~TXFrame() = default;

void TXFrame::Touch() { m_version = m_store->Tick(); }



TXSuccess TXFrame::Fail(const TXString& why) {
  m_lastError = why;
  return TXSuccess::Failure();
}

// The first script column with a text wins, whatever later ones say. The static empty string gives
// the returned reference something lasting to refer to.
const TXString& TXFrame::GetScript() const {
  static const TXString none;
  for (const auto& s : m_scripts) {
    if (!s->m_text.IsEmpty()) return s->m_text;
  }
  return none;
}

TXSuccess TXFrame::SetRowCount(int64_t rows) {
  // A refused count leaves rows, columns and version as they were.
  if (rows < 0 || rows > kTXMaxFrameRows) return Fail(TXString::Formatted("row count %l is out of range", rows));
  m_rows = rows;
  for (auto& c : m_columns) c->m_data.Resize(rows);
  Touch();
  if (GetScript().IsEmpty()) m_store->InvalidateDerived(m_name.str());
  return TXSuccess::Success();
}

TXColumn* TXFrame::FindOwn(std::string_view name) const {
  auto it = m_ownByName.find(std::string(name));
  return it == m_ownByName.end() ? nullptr : it->second;
}

// The map holds a plain pointer beside the owning list. It stays valid while the list grows or
// shifts, because the column itself does not move.
TXColumn* TXFrame::AddOwn(std::unique_ptr<TXColumn> column) {
  TXColumn* c = column.get();
  m_columns.push_back(std::move(column));
  m_ownByName[c->m_name.str()] = c;
  return c;
}

// The name entry goes first, since its key is read from the column that the next step destroys.
void TXFrame::EraseOwn(size_t i) {
  m_ownByName.erase(m_columns[i]->m_name.str());
  m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(i));
}

TXColumn* TXFrame::FindColumn(std::string_view name) {
  if (TXColumn* c = FindOwn(name)) return c;
  const std::string key(name);
  if (!TXScriptInterpreter::Shows(*this, key)) return nullptr;
  // Views live as long as the frame: a caller may keep one across computations
  // (it reads through the frame's index as it then stands).
  auto& view = m_views[key];
  if (!view) {
    view.reset(new TXColumn(this, TXString(key), kTXColumnTypeAnyValue, 0));
    view->m_view = true;
  }
  return view.get();
}

TXColumn* TXFrame::CreateColumn(const TXColumnRequest& request) {
  if (request.m_name.IsEmpty()) {
    (void)Fail("a column needs a name");
    return nullptr;
  }
  if (FindOwn(request.m_name)) {
    (void)Fail(TXString::Formatted("frame \"%b\" already has a column \"%b\"", m_name, request.m_name));
    return nullptr;
  }
  auto c = std::unique_ptr<TXColumn>(new TXColumn(this, request.m_name, request.m_codes[0], request.m_codes[1]));
  c->m_data.Resize(m_rows);
  TXColumn* added = AddOwn(std::move(c));
  Touch();
  return added;
}

TXSuccess TXFrame::RemoveColumn(TXColumn* column) {
  if (!column) return Fail("no column to remove");
  // Searches by address, so a column of another frame is not touched and ends in the failure
  // below.
  auto it = std::find_if(m_columns.begin(), m_columns.end(), [column](const auto& c) { return c.get() == column; });
  if (it != m_columns.end()) {
    EraseOwn(static_cast<size_t>(it - m_columns.begin()));
    Touch();
    return TXSuccess::Success();
  }
  for (auto v = m_views.begin(); v != m_views.end(); ++v) {
    if (v->second.get() == column) {
      // This destroys the view, so pointers to it end here. The column it showed is unaffected,
      // and FindColumn can make a new view.
      m_views.erase(v);
      Touch();
      return TXSuccess::Success();
    }
  }
  return Fail("the column is not in this frame");
}

TXSuccess TXFrame::RemoveColumn(std::string_view name) {
  TXColumn* c = FindOwn(name);
  if (!c) return Fail(TXString::Formatted("frame \"%b\" has no column \"%s\"", m_name, name));
  return RemoveColumn(c);
}

size_t TXFrame::RemoveColumns(std::span<const TXString> names) {
  std::unordered_set<std::string_view> gone;
  for (const TXString& n : names) gone.insert(n.str());
  const size_t before = m_columns.size();
  std::erase_if(m_columns, [&](const std::unique_ptr<TXColumn>& c) {
    if (!gone.count(c->m_name.str())) return false;
    // The name is taken out while the column is still there to supply it.
    m_ownByName.erase(c->m_name.str());
    return true;
  });
  if (m_columns.size() != before) Touch();
  return before - m_columns.size();
}

TXColumn* TXFrame::GetColumn(int index) const {
  if (index < 0 || index >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<size_t>(index)].get();
}

TXScriptColumn* TXFrame::FindScriptColumn(std::string_view name) {
  for (auto& s : m_scripts) {
    if (s->m_name.str() == name) return s.get();
  }
  return nullptr;
}

TXScriptColumn* TXFrame::CreateScriptColumn(std::string_view name) {
  // Names stay unique among script columns. A new one has no text, so it does not change what
  // defines the frame until SetText.
  if (TXScriptColumn* s = FindScriptColumn(name)) return s;
  m_scripts.push_back(std::unique_ptr<TXScriptColumn>(new TXScriptColumn(this, TXString(name))));
  return m_scripts.back().get();
}

// Clears the old derivation first, so that a failed parse cannot leave the frame looking derived
// from its former source. An empty script succeeds with m_parsed still false.
bool TXFrame::ParseScript() {
  m_parsed = false;
  m_derivation = TXDerivation::kNone;
  m_source.clear();
  m_reads.clear();
  const TXString& text = GetScript();
  if (text.IsEmpty()) return true;
  TXString error;
  if (!TXParseScript(text, m_tree, error).Succeeded() ||
      !TXScriptInterpreter::Describe(m_tree, m_derivation, m_source, m_reads, error).Succeeded()) {
    // Describe may already have set the derivation before it failed.
    m_derivation = TXDerivation::kNone;
    (void)Fail(TXString::Formatted("frame \"%b\": %b", m_name, error));
    return false;
  }
  m_parsed = true;
  return true;
}

bool TXFrame::ScriptChanged() {
  const bool ok = ParseScript();
  m_upToDate = false;
  // Derived frames become out of date even when the new text does not parse, because their source
  // has changed either way.
  m_store->InvalidateDerived(m_name.str());
  return ok;
}

void TXFrame::Invalidate() {
  m_upToDate = false;
  m_store->InvalidateDerived(m_name.str());
}

TXSuccess TXFrame::Compute() {
  if (m_upToDate) return TXSuccess::Success();
  // Sources are computed from within RunScript, so a frame met again while still computing is part
  // of a cycle.
  if (m_computing) return Fail(TXString::Formatted("frame \"%b\" depends on itself", m_name));
  if (m_store->m_depth >= kTXMaxComputeDepth) return Fail("frames are derived too deeply");
  // Restores the flag and the depth on every way out, including the early return after a failed
  // script.
  struct Guard {
    TXFrame* f;
    explicit Guard(TXFrame* frame) : f(frame) {
      f->m_computing = true;
      ++f->m_store->m_depth;
    }
    ~Guard() {
      f->m_computing = false;
      --f->m_store->m_depth;
    }
  } guard(this);

  const bool scripted = !GetScript().IsEmpty();
  if (scripted) {
    TXSuccess r = RunScript();
    if (!r.Succeeded()) return r;
  }
  // Set before the calculated columns are evaluated, so a Compute of this frame from there returns
  // at once instead of reporting a cycle. A failing formula makes this call fail but leaves the
  // frame up to date.
  m_upToDate = true;
  if (scripted) m_store->InvalidateDerived(m_name.str());
  return RefreshCalculatedColumns();
}

TXSuccess TXFrame::RunScript() {
  // Empties the columns but keeps them, so that pointers to them stay valid, and drops the sort
  // runs, which describe rows that are gone.
  auto failed = [this](const TXString& why) {
    m_sortRuns.reset();
    Touch();
    m_rows = 0;
    for (auto& c : m_columns) c->m_data.Resize(0);
    m_upToDate = false;
    return Fail(why);
  };
  if (!m_parsed && !ParseScript()) return failed(m_lastError);
  for (const std::string& name : m_reads) {
    // Catches direct self-reference with a clearer message; longer cycles are found by the
    // computing flag in Compute.
    if (name == m_name.str()) return failed(TXString::Formatted("frame \"%b\" reads itself", m_name));
    TXFrame* src = m_store->FindFrame(name);
    if (!src) return failed(TXString::Formatted("frame \"%b\": unknown frame \"%s\"", m_name, name));
    if (!src->Compute().Succeeded()) {
      return failed(TXString::Formatted("frame \"%b\": frame \"%s\" failed: %b", m_name, name, src->GetLastError()));
    }
  }
  TXScriptInterpreter::FrameResult result;
  TXString error;
  // The script fills a separate result, and the merge into the frame's columns starts only after
  // it succeeded.
  if (!TXScriptInterpreter::RunFrameScript(*this, result, error).Succeeded()) {
    return failed(TXString::Formatted("frame \"%b\": %b", m_name, error));
  }
  // Engine columns that the script no longer makes go; the others are
  // refilled in place so that pointers to them stay valid.
  for (size_t i = m_columns.size(); i-- > 0;) {
    TXColumn* c = m_columns[i].get();
    // Columns that no script made are kept, even if the new result does not name them.
    if (!c->m_engine) continue;
    const bool kept = std::any_of(result.columns.begin(), result.columns.end(),
                                  [c](const auto& p) { return p.first == c->m_name.str(); });
    // The walk runs from the end, so that an erasure shifts only columns already visited.
    if (!kept) EraseOwn(i);
  }
  m_rows = result.rows;
  for (auto& c : m_columns) c->m_data.Resize(m_rows);
  for (size_t i = 0; i < result.columns.size(); ++i) {
    auto& [name, data] = result.columns[i];
    TXColumn* c = FindOwn(name);
    if (c && c->IsCalculated()) continue;  // the frame's own formula wins
    if (!c) {
      c = AddOwn(std::unique_ptr<TXColumn>(new TXColumn(this, TXString(name), result.types[i], 0)));
    }
    // A column that existed under this name is taken over by the script, and so goes when a later
    // script no longer makes it.
    c->m_engine = true;
    c->m_data = std::move(data);
    c->m_data.Resize(m_rows);
  }
  Touch();
  m_sortRuns = std::move(result.sortRuns);
  if (m_sortRuns) {
    TXColumn* index = FindOwn("Index");
    // Taken after the index column has received its final data and size. CurrentRuns compares this
    // stamp, so any later step here that changed the column would make the runs useless.
    if (index) m_sortRuns->index = index->m_data.Stamp();
    else m_sortRuns.reset();
  }
  return TXSuccess::Success();
}

TXSuccess TXFrame::RefreshCalculatedColumns() {
  TXSuccess result = TXSuccess::Success();
  // By position: a formula may not add or remove columns, but stay safe.
  for (size_t i = 0; i < m_columns.size(); ++i) {
    TXColumn* c = m_columns[i].get();
    if (!c->IsCalculated()) continue;
    // A failure does not stop the loop: the remaining formulas are still evaluated, and the result
    // reports that at least one failed.
    if (!EvaluateColumn(c).Succeeded()) result = TXSuccess::Failure();
  }
  return result;
}

TXSuccess TXFrame::EvaluateColumn(TXColumn* column) {
  // Comes first, so the version also changes when the evaluation fails and empties the column.
  Touch();
  TXColumnFormula* f = column->m_formula.get();
  if (!f || f->m_text.IsEmpty()) return TXSuccess::Success();
  // The parsed tree is kept with the formula and reused until m_parsed is cleared.
  if (!f->m_parsed) {
    TXString error;
    if (!TXParseScript(f->m_text, f->m_tree, error).Succeeded()) {
      return Fail(TXString::Formatted("column \"%b\": %b", column->m_name, error));
    }
    f->m_parsed = true;
    f->m_volatile = TXScriptCalls(f->m_tree, "CALL");
  }
  const TXScriptNode& t = f->m_tree;
  // The reverse index of a SORT follows the sort's current "Index".
  if (t.type == TXScriptNode::kCall && t.function == "PUSH_CURRENT_INDEX" && t.args.empty()) {
    if (TXFrame* sort = m_store->FindSortUsingReverse(this, column->m_name.str())) {
      if (TXColumn* index = sort->FindOwn("Index")) {
        column->m_data.Resize(m_rows);
        // Starts from -1 for rows the sort does not show, then inverts the index: with three rows
        // and an index of {2, 0}, the column becomes {1, -1, 0}. If no sort uses this column, the
        // formula goes to the interpreter below.
        for (int64_t s = 0; s < m_rows; ++s) column->m_data.SetInteger(s, -1);
        for (int64_t k = 0; k < sort->m_rows && k < index->m_data.Size(); ++k) {
          const int64_t s = index->m_data.GetInteger(k);
          if (s >= 0 && s < m_rows) column->m_data.SetInteger(s, static_cast<int32_t>(k));
        }
        return TXSuccess::Success();
      }
    }
  }
  // Evaluated aside, so the column keeps its old values until the new ones are complete.
  TXColumnData data;
  TXString error;
  if (!TXScriptInterpreter::EvaluateRows(*this, t, data, error).Succeeded()) {
    // Shrinking to 0 first drops the old values; resizing straight to m_rows would keep them.
    column->m_data.Resize(0);
    column->m_data.Resize(m_rows);
    return Fail(TXString::Formatted("column \"%b\" of frame \"%b\": %b", column->m_name, m_name, error));
  }
  TXValueKind kind = kTXValueEmpty;
  const bool integers = data.OneKind(kind) && kind == kTXValueLong && data.EmptyCount() == 0;
  // A row-index column must hold 32-bit integers throughout. Values of other kinds are converted,
  // and one out of range, such as 3000000000, becomes -1. Columns already all integers skip the
  // loop.
  if (column->m_valueType == kTXColumnTypeRowIndex && !integers) {
    for (int64_t r = 0; r < data.Size(); ++r) {
      if (data.KindAt(r) != kTXValueLong) {
        const int64_t x = data.GetInteger(r);
        data.SetInteger(r, x >= INT32_MIN && x <= INT32_MAX ? static_cast<int32_t>(x) : -1);
      }
    }
  }
  column->m_data = std::move(data);
  column->m_data.Resize(m_rows);
  return TXSuccess::Success();
}
