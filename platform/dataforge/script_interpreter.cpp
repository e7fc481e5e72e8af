/*
 * Connects frames and columns to the script evaluator. Describe reads a parsed frame script
 * without running it and yields its kind, its source and the frames it reads; RunFrameScript and
 * EvaluateRows then compute whole frames or whole columns. Shows and ViewValue resolve one column
 * through a frame's derivation. Each entry point that evaluates builds its own Evaluator over the
 * frame's store, so no state passes from one call to the next.
 */
#include "dataforge/script_interpreter.h"

#include "dataforge/internal/script_evaluator.h"

using namespace txdataforge;

TXSuccess TXScriptInterpreter::Describe(const TXScriptNode& s, TXDerivation& derivation, std::string& source,
                                        std::vector<std::string>& reads, TXString& error) {
  derivation = TXDerivation::kNone;
  source.clear();
  reads.clear();
  if (s.type != TXScriptNode::kCall) {
    error = "a frame script is a frame function";
    return TXSuccess::Failure();
  }
  const std::string& f = s.function;
  if (f == "SORT") {
    derivation = TXDerivation::kSort;
  } else if (f == "SELECTION" || f == "SELECTION_EQUALS" || f == "SELECTION_NOT_EMPTY") {
    derivation = TXDerivation::kSelection;
  } else if (f == "PROJECTION") {
    // A literal second argument selects grouping by runs, as in PROJECTION(S,'D',/V1);
    // PROJECTION(DP,V1) has a reference there and groups by distinct values.
    const bool runs = s.args.size() > 1 && s.args[1].type == TXScriptNode::kLiteral;
    derivation = runs ? TXDerivation::kProjectionRuns : TXDerivation::kProjectionValues;
  } else if (f == "JOIN") {
    derivation = TXDerivation::kJoin;
  } else if (f == "JOIN_FULL") {
    derivation = TXDerivation::kJoinFull;
  } else {
    error = TXString::Formatted("unknown frame function \"%s\"", f);
    return TXSuccess::Failure();
  }
  if (s.args.empty() || !s.args[0].IsBareName()) {
    error = TXString::Formatted("%s: the first argument must be a frame name", f);
    return TXSuccess::Failure();
  }
  source = s.args[0].column;
  auto add = [&reads](const std::string& n) {
    if (!n.empty() && std::find(reads.begin(), reads.end(), n) == reads.end()) reads.push_back(n);
  };
  add(source);
  // The second frame of a join is a bare name, so the visitor below sees it with an empty frame
  // part and would miss it. JOIN_FULL(DP,FV) must list both DP and FV, or a change to FV would not
  // put the join out of date.
  if ((derivation == TXDerivation::kJoin || derivation == TXDerivation::kJoinFull) && s.args.size() > 1 &&
      s.args[1].IsBareName()) {
    add(s.args[1].column);
  }
  for (const TXScriptNode& a : s.args) TXVisitScriptRefs(a, [&add](const TXScriptNode& r) { add(r.frame); });
  return TXSuccess::Success();
}

TXSuccess TXScriptInterpreter::RunFrameScript(TXFrame& frame, FrameResult& out, TXString& error) {
  error.Empty();
  out = FrameResult();
  Evaluator ev(*frame.GetStore(), error);
  if (!ev.Run(frame, out)) {
    if (error.IsEmpty()) error = "the script failed";
    return TXSuccess::Failure();
  }
  // Checked after the run, so `out` is already filled when this fails; exactly kTXMaxFrameRows
  // rows still pass.
  if (out.rows > kTXMaxFrameRows) {
    error = "too many rows";
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXScriptInterpreter::EvaluateRows(TXFrame& local, const TXScriptNode& expr, TXColumnData& out,
                                            TXString& error) {
  error.Empty();
  Evaluator ev(*local.GetStore(), error);
  Vec v;
  if (!ev.Eval(expr, &local, v)) {
    if (error.IsEmpty()) error = "the formula failed";
    return TXSuccess::Failure();
  }
  const int64_t rows = local.GetRowCount();
  // A result that the evaluator owns is moved out without a copy; one that refers to data
  // elsewhere is copied below.
  if (!v.scalar && v.ptr == nullptr && v.own.Size() == rows) {
    out = std::move(v.own);
    return TXSuccess::Success();
  }
  if (!v.scalar && v.D().Size() == rows) {
    out = v.D();
    return TXSuccess::Success();
  }
  // What remains is mainly a scalar, which is repeated for each row: ADD(2147483647,1) over six
  // rows gives six equal values.
  out.Clear();
  out.Reserve(rows);
  for (int64_t r = 0; r < rows; ++r) out.PushFrom(v.D(), v.Pos(r));
  return TXSuccess::Success();
}

bool TXScriptInterpreter::Shows(const TXFrame& frame, const std::string& name) {
  TXString error;
  Evaluator ev(*frame.GetStore(), error);
  Evaluator::Access a;
  return ev.Resolve(&frame, name, a);
}

TXTypedValue TXScriptInterpreter::ViewValue(const TXFrame& frame, const std::string& name, int64_t row) {
  TXString error;
  Evaluator ev(*frame.GetStore(), error);
  Evaluator::Access a;
  // The row is tested first, so a row outside the frame answers empty without resolving the
  // column.
  if (row < 0 || row >= frame.GetRowCount() || !ev.Resolve(&frame, name, a)) return TXTypedValue();
  return Evaluator::ValueAt(a, row);
}
