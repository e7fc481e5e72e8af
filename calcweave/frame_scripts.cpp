/*
 * Writes the scripts that derive one frame from another (join, sort, projection, drill selection,
 * blank-line filter and value filter) and installs them in frames recreated under fixed-pattern
 * names. The Build functions share a scheme: they work out the name, and when the arguments ask
 * for creation they also replace the frame of that name, compute it and hand the name back in
 * `out`, ready to be the source of a further step. With creation off they give a name and build no
 * frame. Sorts and filters also leave a "ReverseIndex" column on the source, so that a source row
 * can be followed to its derived row.
 */
#include "calcweave/frame_scripts.h"

#include <functional>
#include <set>
#include <string_view>

#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/calc_trace.h"
#include "calcweave/formula_placer.h"
#include "calcweave/formula_script.h"
#include "calcweave/frame_names.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"
#include "dataforge/script_quote.h"

namespace txscripts {

using txframes::InstallScript;
using txframes::CreateOnTheFlyColumn;
using txframes::DeleteFrame;
using txframes::RecreateFrame;

namespace {

TXString ColumnOf(const TXVariableDictionnary* dict, TXVariable v, int32_t joined) {
  // Without a dictionary the name is empty; BuildJoin and BuildBlankLineFilter test for that
  // before they look a column up.
  return dict ? dict->GetColumnName(v, joined) : TXString();
}

// Every row of `source`'s "ReverseIndex" + derived name is -1, then each
// row i of the derived frame is written at its source row.
void BuildReverseIndex(TXFrame* source, TXFrame* derived, const std::vector<int64_t>& sourceRows) {
  if (!source || !derived) return;
  const TXString name = txnames::ReverseIndexColumn(derived->GetName());
  TXColumn* col = source->FindColumn(name);
  // A column that is a view or belongs to another frame is not the source's own to write to, so it
  // counts as missing and a new one is made.
  if (col && (col->IsView() || col->GetFrame() != source)) col = nullptr;
  if (!col) col = source->CreateColumn(TXColumnRequest(name, 1, 1, 0, 1, 0));
  if (!col) return;
  const int64_t n = source->GetRowCount();
  // A reused column may still hold the links of an earlier run, so all rows are reset before the
  // new links go in.
  for (int64_t r = 0; r < n; ++r) (void)col->SetValue(r, TXTypedValue::FromLong(-1));
  for (size_t i = 0; i < sourceRows.size(); ++i) {
    // Source rows 2 and 0 for derived rows 0 and 1 turn a three-row source into 1, -1, 0. Numbers
    // outside the source are passed over, and if two derived rows name one source row the later
    // one stays.
    const int64_t s = sourceRows[i];
    if (s >= 0 && s < n) (void)col->SetValue(s, TXTypedValue::FromLong(static_cast<int32_t>(i)));
  }
}

std::vector<int64_t> ColumnRows(TXFrame* frame, const char* column) {
  std::vector<int64_t> rows;
  TXColumn* c = frame ? frame->FindColumn(column) : nullptr;
  // A missing frame or column gives an empty list, with which BuildReverseIndex leaves all source
  // rows at -1.
  if (!c) return rows;
  const int64_t n = frame->GetRowCount();
  rows.reserve(static_cast<size_t>(n));
  for (int64_t r = 0; r < n; ++r) rows.push_back(c->GetInteger(r));
  return rows;
}

}  // namespace

// ---- Plan tree helpers.

TXTreeNode* NearestSortAncestor(const TXTreeNode* node) {
  // The walk starts at the parent, so a sort node does not find itself; the answer is null when no
  // sort lies above.
  for (TXTreeNode* p = node ? node->GetParent() : nullptr; p; p = p->GetParent()) {
    const TXCalcNode* n = TXCalcPlan::NodeOf(p);
    if (n && n->m_cKind == TXNodeKind::kSort) return p;
  }
  return nullptr;
}

bool IsAncestor(const TXTreeNode* node, const TXTreeNode* candidate) {
  // Unlike NearestSortAncestor this walk starts at the node itself, so a node counts as its own
  // ancestor. A null candidate gives false.
  for (const TXTreeNode* p = node; p; p = p->GetParent())
    if (p == candidate) return true;
  return false;
}

TXString MakeConditionPiece(const TXString& frame, const TXString& column, const TXTypedValue& value) {
  // The leading comma lets pieces be strung together straight after the frame name in a script.
  // The value passes through TXMakeScriptLiteral, so it goes in as a script literal and not as raw
  // text.
  return TXString(",") + frame + "/" + column + "," + TXMakeScriptLiteral(value);
}

// ---- Join.

TXSuccess BuildJoin(const TXScriptArgs& a, const TXString& prefix, const TXStringSet& frames, TXString& out,
                    int32_t& joined) {
  // Joins the frames pair by pair in the set's order, each round adding one frame to the result so
  // far. Frames A, B and C under prefix W give WJoinB_A and then WJoinC_WJoinB_A, whose name is
  // returned. With a single frame nothing is joined: its own name is the answer and `joined` keeps
  // the caller's value.
  out.Empty();
  const std::vector<TXString> names(frames.begin(), frames.end());
  if (names.empty()) {
    TXCalcTrace("ERROR : No frame to join");
    return TXSuccess::Failure();
  }
  for (const TXString& n : names) {
    TXFrame* f = a.store ? a.store->FindFrame(n) : nullptr;
    if (!f) break;
    // This comes before the first join is made, so a failure here has not yet replaced a join
    // frame.
    if (!f->UpToDate()) return TXSuccess::Failure();
  }
  TXString accumulated = names[0];
  const TXVariableList all = a.dict ? a.dict->GetVariables() : TXVariableList();
  // Kept across the rounds: a variable written into one join is not written again as a free piece
  // of a later one.
  std::set<TXVariable> used;
  for (size_t i = 1; i < names.size(); ++i) {
    const TXString c = names[i];
    TXFrame* acc = a.store ? a.store->FindFrame(accumulated) : nullptr;
    if (!acc) break;
    TXString script = TXString::Formatted("JOIN(%s,%s,'+','+'", c, accumulated);
    for (TXVariable f : all) {
      const TXVariableEntry* e = a.dict->GetEntry(f);
      if (!e || a.dict->GetProviderFrameName(f) != c || e->m_linked.empty()) continue;
      for (TXVariable t : e->m_linked) {
        const TXString tcol = ColumnOf(a.dict, t, joined);
        // A link can be used when the frame joined so far already shows the column at its other
        // end; otherwise it adds no piece.
        if (tcol.IsEmpty() || !acc->FindColumn(tcol)) continue;
        script += TXString(",") + c + "/" + ColumnOf(a.dict, f, 0) + "," + accumulated + "/" + tcol + "," +
                  TXQuoteScriptText(ColumnOf(a.dict, f, 1)) + ",\"=\"";
        // The link's column is named after f: t keeps a column of its own
        // too (a free piece below), so that blocks on t read it.
        used.insert(f);
      }
    }
    // Takes over the frame's variables that have not been written yet, each under its joined name,
    // and marks them as used.
    auto addFree = [&](const TXString& frame) {
      for (TXVariable v : all) {
        if (used.count(v) || a.dict->GetProviderFrameName(v) != frame) continue;
        script += TXString(",") + frame + "/" + ColumnOf(a.dict, v, 0) + "," +
                  TXQuoteScriptText(ColumnOf(a.dict, v, 1));
        used.insert(v);
      }
    };
    addFree(c);
    // In the first round the accumulated side is still a plain frame with variables of its own to
    // carry over. From the second round on it is a join, and those variables were marked when it
    // was made.
    if (i == 1) addFree(accumulated);
    script += ")";
    // This is the same pattern as txnames::JoinFrame, so the two have to change together.
    const TXString name = prefix + TXString::Formatted("Join%s_%s", c, accumulated);
    if (a.create) {
      TXFrame* frame = RecreateFrame(a.store, name);
      if (!frame || !InstallScript(frame, "join", script).Succeeded()) {
        out.Empty();
        return TXSuccess::Failure();
      }
    }
    accumulated = name;
    // The columns of the new join were named with flag 1, so the next round must look its link
    // columns up under that flag.
    joined = 1;
  }
  out = accumulated;
  return TXSuccess::Success();
}

// ---- Sort.

TXSuccess BuildSort(const TXScriptArgs& a, const TXString& work, const TXString& source, const TXDWordArray& keys,
                    const TXDWordArray& descending, const TXDWordArray* indexKeys, bool measure, TXString& out) {
  const TXString name = txnames::SortFrame(work, keys, descending);
  // With creation off the caller gets the name and the store is left alone; not even the source
  // has to exist.
  if (!a.create) {
    out = name;
    return TXSuccess::Success();
  }
  TXFrame* frame = RecreateFrame(a.store, name);
  TXFrame* src = a.store ? a.store->FindFrame(source) : nullptr;
  if (!frame || !src) return TXSuccess::Failure();
  // With indexKeys the link column is named after another sort than the frame being made. Keys 5
  // and 9 ascending with index key 5 make the frame WSort_C5AC9A but the column
  // ReverseIndexWSort_C5A. The same flags serve both lists, so the index keys must line up with
  // the keys from the front.
  const TXString indexColumn =
      txnames::ReverseIndexColumn(indexKeys ? txnames::SortFrame(work, *indexKeys, descending) : name);
  // CreateOnTheFlyColumn refuses a name held by a data column and reuses a calculated one, so the
  // source's own column from an earlier run is removed first.
  if (TXColumn* old = src->FindColumn(indexColumn); old && !old->IsView() && old->GetFrame() == src)
    (void)src->RemoveColumn(old);
  const bool noKeys = keys.GetSize() == 0;
  TXColumnRequest request(indexColumn, 1, noKeys ? 0 : 1, 0, 1, 0);
  // The column must be in place before the sort is installed, because the SORT script names it
  // right after the source frame.
  if (!CreateOnTheFlyColumn(src, request, "PUSH_CURRENT_INDEX()").Succeeded()) return TXSuccess::Failure();
  TXString script;
  if (noKeys) {
    // With no key to sort by, a selection whose condition holds for all rows stands in for the
    // sort.
    script = TXString::Formatted("SELECTION(%s,EQUAL(1,1))", source);
  } else {
    // Source S with key V5 ascending and V9 descending gives
    // SORT(S,S/ReverseIndexWSort_C5AC9D,'A',S/V5,'D',S/V9) when the work name is W and the
    // references are 5 and 9.
    script = TXString("SORT(") + source + "," + source + "/" + indexColumn;
    for (int i = 0; i < keys.GetSize(); ++i) {
      const TXVariable v = keys.GetAt(i);
      const TXVariableEntry* e = a.dict ? a.dict->GetEntry(v) : nullptr;
      if (!e) break;
      TXString column = ColumnOf(a.dict, v, a.joined);
      // A measure sorted on has its value in the source's key column; any
      // other measure among the keys (a hidden one on the last level) is
      // ordered by its own column.
      if (measure && e->IsMeasure()) {
        const TXString keyed = txnames::MeasureSortKeyColumn(source, txnames::MeasureInFrameColumn(column));
        if (src->FindColumn(keyed)) column = keyed;
      }
      // A key beyond the end of the flags is sorted ascending.
      const bool desc = i < descending.GetSize() && descending.GetAt(i) != 0;
      script += TXString(desc ? ",'D'," : ",'A',") + source + "/" + column;
    }
    script += ")";
  }
  // When the sort fails, its link column is taken off the source again, so that no later lookup by
  // name finds a link to a frame that was not computed.
  if (!InstallScript(frame, "sort", script).Succeeded()) {
    (void)src->RemoveColumn(indexColumn);
    return TXSuccess::Failure();
  }
  out = name;
  return TXSuccess::Success();
}

// ---- Projection.

TXSuccess BuildProjection(const TXScriptArgs& a, const TXString& prefix, const TXString& source,
                          const TXDWordArray& variables, TXString& out) {
  // The source must exist even when just the name is wanted, which BuildSort does not ask for.
  if (!a.store || !a.store->FindFrame(source)) return TXSuccess::Failure();
  const TXString name = txnames::ProjectionFrame(prefix, variables, source);
  if (!a.create) {
    out = name;
    return TXSuccess::Success();
  }
  TXFrame* frame = RecreateFrame(a.store, name);
  TXString script = TXString("PROJECTION(") + source + ",'D'";
  std::set<std::string> written;
  for (int i = 0; i < variables.GetSize(); ++i) {
    const TXString column = ColumnOf(a.dict, variables.GetAt(i), a.joined);
    // Duplicates are dropped by column name and not by variable, so two variables that share a
    // column give one piece: V1, V2, V1 from S becomes PROJECTION(S,'D',/V1,/V2).
    if (written.insert(column.str()).second) script += TXString(",/") + column;
  }
  script += ")";
  if (!frame || !InstallScript(frame, "projection", script).Succeeded() || !a.store->FindFrame(name))
    return TXSuccess::Failure();
  out = name;
  return TXSuccess::Success();
}

// ---- Drill selection.

TXSuccess BuildDrill(const TXScriptArgs& a, const TXString& work, const TXString& source,
                     const std::vector<std::unique_ptr<TXDrillFilter>>& filters, TXString& out) {
  TXDWordArray variables;
  TXString conditions;
  // Variables and conditions are gathered in one pass, so the frame's name and its script speak of
  // the same filters in the same order.
  for (const auto& f : filters) {
    if (!f) continue;
    variables.Add(f->m_nVariable);
    conditions += MakeConditionPiece(source, ColumnOf(a.dict, f->m_nVariable, a.joined), f->m_value);
  }
  if (variables.GetSize() == 0) {
    TXCalcTrace("Compute report : Normal mode (no drill)");
    // No drill is a success that leaves `out` as the caller set it, so the caller has to tell this
    // case by that value.
    return TXSuccess::Success();
  }
  TXCalcTrace("Compute report : Drill mode");
  const TXString name = txnames::DrillFrame(work, variables);
  if (!a.create) {
    out = name;
    return TXSuccess::Success();
  }
  TXFrame* frame = RecreateFrame(a.store, name);
  if (!frame || !InstallScript(frame, "selection_equal_drill",
                               TXString::Formatted("SELECTION_EQUALS(%s%s)", source, conditions))
                    .Succeeded()) {
    TXCalcTrace("Can't set drill selection strScript");
    return TXSuccess::Failure();
  }
  out = name;
  // This has to follow the install, which computes the frame and with it the "Index" rows read
  // here. Index rows 1 and 3 over a four-row source are turned round into -1, 0, -1, 1.
  BuildReverseIndex(a.store->FindFrame(source), frame, ColumnRows(frame, txnames::kIndex));
  return TXSuccess::Success();
}

// ---- Blank-line filter.

TXSuccess BuildBlankLineFilter(const TXScriptArgs& a, const TXString& work, const TXString& source,
                               const TXDWordArray& keys,
                               const std::vector<std::unique_ptr<TXRankingEntry>>& rankings, TXString& out) {
  TXFrame* src = a.store ? a.store->FindFrame(source) : nullptr;
  if (!src) return TXSuccess::Failure();
  TXDWordArray variables = keys;
  // The ranked variables stand in when there are no keys. With neither there is nothing to test
  // for blanks, and the call succeeds with `out` unchanged.
  if (variables.GetSize() == 0)
    for (const auto& r : rankings)
      if (r) variables.Add(r->m_nRankedVariable);
  if (variables.GetSize() == 0) return TXSuccess::Success();
  const TXString name = txnames::BlankLineFilterFrame(work);
  if (!a.create) {
    out = name;
    return TXSuccess::Success();
  }
  TXString pieces;
  for (int i = 0; i < variables.GetSize(); ++i) {
    const TXString column = ColumnOf(a.dict, variables.GetAt(i), a.joined);
    if (column.IsEmpty() || !src->FindColumn(column)) break;
    if (!pieces.IsEmpty()) pieces += ",";
    pieces += source + "/" + column;
  }
  // If no column was gathered, the selection keeps all source rows, so the frame still exists
  // under its name.
  const TXString script = pieces.IsEmpty() ? TXString::Formatted("SELECTION(%s,EQUAL(1,1))", source)
                                           : TXString::Formatted("SELECTION_NOT_EMPTY(%s,%s)", source, pieces);
  TXFrame* frame = RecreateFrame(a.store, name);
  if (!frame || !InstallScript(frame, "filter_blank_lines", script).Succeeded()) {
    // The failure is traced but the call still succeeds with `out` unchanged; the answer alone
    // does not tell whether a frame was made.
    TXCalcTrace("filter blank lines failed");
  } else {
    out = name;
    BuildReverseIndex(src, frame, ColumnRows(frame, txnames::kIndex));
  }
  return TXSuccess::Success();
}

// ---- Value filter.

namespace {

// Gives the source frame the columns of the formulas the filters need:
// each filter's variable when it is a measure with a formula, and the
// formula variables that a condition names, every one after the formulas
// it uses. A formula is placed row by row, and only when the frame shows
// no column of that name.
void PlaceFilterFormulas(const TXScriptArgs& a, const TXFilterList& filters, TXFrame* constantFrame,
                         TXTreeNode* node) {
  // The formulas are placed at the filter node's parent, whose frame holds the rows the filters
  // read. Without a dictionary, a constant frame or a frame on that parent nothing is placed.
  TXTreeNode* sourceNode = node ? node->GetParent() : nullptr;
  const TXCalcNode* sn = TXCalcPlan::NodeOf(sourceNode);
  if (!a.dict || !constantFrame || !sn || !sn->m_pFrame) return;
  std::vector<TXVariable> wanted;
  std::set<TXVariable> seen;
  // A variable is marked as seen before its dependencies are followed, so a circle of formulas
  // ends and a shared one is listed once. It joins the list after them: if A uses B and B uses C,
  // the order is C, B, A.
  std::function<void(TXVariable)> add = [&](TXVariable v) {
    const TXVariableEntry* e = a.dict->GetEntry(v);
    if (!e || !e->IsFormula() || !e->GetExpression() || !seen.insert(v).second) return;
    for (TXVariable d : e->m_dependsOn) add(d);
    wanted.push_back(v);
  };
  for (int i = 0; i < filters.GetCount(); ++i) {
    const TXFilterEntry* f = filters.GetAt(i);
    if (!f || !f->IsActive()) continue;
    if (a.dict->IsMeasure(f->GetVariable())) add(f->GetVariable());
    TXFormulaInfo info;
    TXFormulaError err;
    // A condition that does not compile adds no formulas here and does not stop the other filters.
    if (f->HasCondition() && TXCompileFormula(*a.dict, std::string_view(f->GetCondition()), info, err).Succeeded())
      for (TXVariable d : info.m_dependsOn) add(d);
  }
  for (TXVariable v : wanted) {
    if (sn->m_pFrame->FindColumn(ColumnOf(a.dict, v, a.joined))) continue;
    // The outcome of the placing is not looked at, so one formula that fails does not hold up
    // those after it.
    TXFormulaPlacer placer(a.dict, constantFrame);
    TXTreeNode* placed = nullptr;
    (void)placer.Place(a.dict->GetEntry(v), sourceNode, TXCalcContext(), true, placed);
  }
}

// The values that a filter's condition selects in the chain frame: the
// distinct values of the filter's column over the rows where it holds.
bool SelectConditionValues(const TXScriptArgs& a, const TXString& chain, const TXString& column,
                           const TXFilterEntry& filter, TXFrame* constantFrame, std::vector<TXTypedValue>& out) {
  TXString condition;
  // The condition is written against the chain frame and not the first source, so it sees just the
  // rows that earlier filters left.
  if (!TXMakeConditionScript(a.dict, filter.GetCondition(), chain, constantFrame, condition, a.joined).Succeeded())
    return false;
  TXFrame* projection = SelectComplex(a.store, chain, column, condition);
  TXColumn* values = projection ? projection->FindColumn(column) : nullptr;
  if (!values) return false;
  const int64_t n = projection->GetRowCount();
  out.reserve(static_cast<size_t>(n));
  // The values are copied out because the projection is a work frame with a fixed name, which the
  // next SelectComplex call replaces.
  for (int64_t r = 0; r < n; ++r) out.push_back(values->GetValue(r));
  return true;
}

}  // namespace

// Works in two steps: the rows where the condition holds go into one work frame, then the column
// is projected from that frame into a second one. Both have fixed names, so the frame returned is
// good until the next call on the same store, and a caller must take what it needs before that.
// Null when either step fails.
TXFrame* SelectComplex(TXLocalResultStore* store, const TXString& frame, const TXString& column,
                       const TXString& condition) {
  TXFrame* selection = RecreateFrame(store, txnames::kSelectComplexFrame);
  if (!selection ||
      !InstallScript(selection, "_select", TXString::Formatted("SELECTION(%s,%s)", frame, condition)).Succeeded())
    return nullptr;
  TXFrame* projection = RecreateFrame(store, txnames::kProjectComplexFrame);
  if (!projection ||
      !InstallScript(projection, "_project",
                     TXString::Formatted("PROJECTION(%s,%s/%s)", txnames::kSelectComplexFrame,
                                         txnames::kSelectComplexFrame, column))
           .Succeeded())
    return nullptr;
  return projection;
}

// Applies the active filters one after the other, each to the frame the previous one left. For
// work W, source S and filters on 7 and 11, S is joined with the value frame of 7 into W_C7, which
// is then joined with the next value frame into W_C7C11, the name returned. If no filter could be
// applied, a fallback frame over the source takes the chain's place.
TXSuccess BuildValueFilter(const TXScriptArgs& a, const TXString& work, const TXString& source,
                           TXFilterList& filters, TXFrame* constantFrame, TXTreeNode* node,
                           std::vector<TXFrame*>& filterFrames, TXString& out) {
  // Runs before the first filter, because the filters read these formula columns from the source
  // and from the frames derived from it.
  if (a.create) PlaceFilterFormulas(a, filters, constantFrame, node);
  TXString chain = source;
  TXDWordArray sofar;
  int made = 0;
  // Named after the source and not the chain, so the column has the same name in all intersection
  // frames and each step can read it from the one before.
  const TXString filterIndexName = txnames::FilterIndexColumn(source);
  for (int i = 0; i < filters.GetCount(); ++i) {
    TXFilterEntry* f = filters.GetAt(i);
    if (!f || !f->IsActive()) continue;
    const TXVariable v = f->GetVariable();
    // Added before the step can fail, so names follow the list of active filters and not which of
    // them worked; this keeps them equal to the names given with creation off.
    sofar.Add(v);
    const TXString next = txnames::FilterIntersectionFrame(work, sofar);
    if (!a.create) {
      chain = next;
      ++made;
      continue;
    }
    // The value frame: one column named like the variable's column in the
    // chain frame, one value per row.
    const TXString column = ColumnOf(a.dict, v, a.joined);
    std::vector<TXTypedValue> selected;
    if (f->HasCondition()) {
      if (!SelectConditionValues(a, chain, column, *f, constantFrame, selected)) break;
      // The caller's filter is changed: its value list becomes what the condition selected. The
      // new values were gathered apart, so a selection that fails leaves the old list as it was.
      f->RemoveAllValues();
      for (const TXTypedValue& value : selected) f->AddValue(value);
    }
    TXFrame* values = RecreateFrame(a.store, txnames::FilterValueFrame(work, sofar));
    TXColumn* vc = values ? values->CreateColumn(TXColumnRequest(column, 8, 2, 0, 1, 0)) : nullptr;
    if (!vc) break;
    (void)values->SetRowCount(f->GetValueCount());
    for (int k = 0; k < f->GetValueCount(); ++k) (void)vc->SetValue(k, f->GetValue(k));
    TXFrame* inter = RecreateFrame(a.store, next);
    if (!inter ||
        !InstallScript(inter, "intersection_filter",
                       TXString("JOIN_FULL(") + chain + "," + values->GetName() + ")")
             .Succeeded())
      break;
    // "Index1" tells which chain row each joined row came from. Without it the rows cannot be
    // traced to the source, so the frame is dropped and the chain stays at the previous one.
    if (!inter->FindColumn(txnames::kIndex1)) {
      TXCalcTrace("ERROR : pIndexColumn = NULL dans ComputeFilter()");
      DeleteFrame(a.store, inter);
      continue;
    }
    // For the first filter the chain is the source, so Index1 is already a source row. Later it is
    // a row of the previous frame and must go through that frame's filter index: if row 2 of W_C7
    // came from source row 5, a row of W_C7C11 with Index1 2 gets 5.
    const TXString script = made == 0 ? TXString::Formatted("%s/Index1[]", next)
                                      : TXString::Formatted("%s/%s[%s/Index1[]]", chain, filterIndexName, next);
    if (!CreateOnTheFlyColumn(inter, TXColumnRequest(filterIndexName, 1, 0, 0, 1, 0), script).Succeeded()) continue;
    filterFrames.push_back(inter);
    // The chain moves on after the link column has been made, so a step skipped above leaves the
    // next filter working on the last complete frame.
    chain = next;
    ++made;
  }
  bool ok = made > 0;
  // With creation off the name counts only if its frame is in the store; otherwise the fallback's
  // name is given.
  if (ok && !a.create) ok = a.store && a.store->FindFrame(chain);
  if (!ok) {
    TXCalcTrace("Compute filter failed");
    const TXString failed = txnames::FailedFilterFrame(work);
    chain = failed;
    if (a.create) {
      TXFrame* frame = RecreateFrame(a.store, failed);
      // The condition holds for all rows, so the fallback frame has as many rows as the source.
      if (!frame || !InstallScript(frame, "intersection_filter",
                                   TXString::Formatted("SELECTION(%s,EQUAL(1,1))", source))
                        .Succeeded())
        return TXSuccess::Failure();
      if (!frame->FindColumn(txnames::kIndex)) TXCalcTrace("ERROR : pIndexColumn = NULL dans ComputeFilter()");
      // Frames gathered on the way are no longer part of the result, so the fallback becomes the
      // single entry.
      filterFrames.clear();
      filterFrames.push_back(frame);
      out = chain;
      // The fallback is selected straight from the source, so its plain "Index" column already
      // gives source rows.
      BuildReverseIndex(a.store->FindFrame(source), frame, ColumnRows(frame, txnames::kIndex));
      return TXSuccess::Success();
    }
  }
  out = chain;
  if (a.create && made > 0) {
    TXFrame* last = a.store->FindFrame(chain);
    // The last frame's filter index is read here rather than an index into the previous frame,
    // since it holds source rows however many filters were chained. If the column is missing, no
    // rows are gathered and the source's links all stay -1.
    TXColumn* fi = last ? last->FindColumn(filterIndexName) : nullptr;
    std::vector<int64_t> rows;
    for (int64_t r = 0; fi && r < last->GetRowCount(); ++r) rows.push_back(fi->GetInteger(r));
    BuildReverseIndex(a.store->FindFrame(source), last, rows);
  }
  return TXSuccess::Success();
}

}  // namespace txscripts
