// Row expressions: references, row functions, aggregates.

#include "dataforge/internal/script_evaluator.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "cubestore/user_function_host.h"
#include "dataforge/script_call.h"

using namespace txdataforge;

// Evaluates one node of a parsed row expression for all rows of the frame L and leaves the result
// in out, as a column with a value per row or as a scalar that stands for every row. References
// find their frame and carry L's rows over to it, while calls evaluate their arguments through
// Eval again and then combine them row by row or walk whole groups of rows. A false return stops
// the whole evaluation, whereas an error value belongs to one row and travels on as data. The step
// counter is a member, so it adds up over nested nodes.
bool TXScriptInterpreter::Evaluator::Eval(const TXScriptNode& n, TXFrame* L, Vec& out) {
  if (++m_steps > kMaxNodes) return Fail("expression too large");
  switch (n.type) {
    case TXScriptNode::kLiteral: out = Vec::Scalar(n.literal); return true;
    case TXScriptNode::kRef: return EvalRef(n, L, out);
    case TXScriptNode::kCall: return EvalCall(n, L, out);
  }
  return false;
}

// Resolves a column reference in one of three ways: with an explicit row expression, directly when
// the column's frame is L itself, or by translating L's row numbers into rows of the other frame
// F.
bool TXScriptInterpreter::Evaluator::EvalRef(const TXScriptNode& n, TXFrame* L, Vec& out) {
  if (n.index == TXScriptNode::kNoIndex) {
    if (n.slash) {
      return Fail(TXString::Formatted("offset %d: the column \"%s\" needs a row: write [] or [row]", n.offset,
                                      n.column));
    }
    return Fail(TXString::Formatted("offset %d: unknown name \"%s\"", n.offset, n.column));
  }
  TXFrame* F = RefFrame(n, L);
  if (!F) return false;
  const int64_t rows = L->m_rows;
  if (n.index == TXScriptNode::kRowExpr) {
    Vec idx;
    if (!Eval(n.args[0], L, idx)) return false;
    // A scalar index picks the same row of F for every L row, so one value is read and handed on
    // as a scalar. An index at or beyond F's row count gives the empty value.
    if (idx.scalar) {
      Access a;
      if (!Column(F, n.column, a)) return false;
      const int64_t r = idx.IntAt(0);
      out = Vec::Scalar(r < F->m_rows ? ValueAt(a, r) : TXTypedValue());
      return true;
    }
    // Here the index differs per row: at[r] is the row of F wanted for row r of L, and Gather
    // collects the values in that order.
    std::vector<int64_t> at(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) at[static_cast<size_t>(r)] = idx.IntAt(r);
    return Gather(F, n.column, std::move(at), out);
  }
  if (F == L) return FetchWhole(L, n.column, out);
  // The list starts as L's own row numbers 0, 1, 2 and so on; MapRows rewrites it in place to rows
  // of F.
  std::vector<int64_t> at(static_cast<size_t>(rows));
  std::iota(at.begin(), at.end(), 0);
  // A failed MapRows may leave an error text behind. It has to be put back when the one-row
  // fallback succeeds, or a good result would carry a stale message.
  TXString saved = m_error;
  if (!MapRows(L, F, at)) {
    if (F->m_rows != 1) return false;
    m_error = saved;  // an unrelated one-row frame (the constant frame): row 0
    Access a;
    if (!Column(F, n.column, a)) return false;
    out = Vec::Scalar(ValueAt(a, 0));
    return true;
  }
  return Gather(F, n.column, std::move(at), out);
}

// Evaluates every argument for all rows before the caller applies its function. The first failure
// ends the loop, and later entries of v keep their default state.
bool TXScriptInterpreter::Evaluator::EvalArgs(const TXScriptNode& n, TXFrame* L, std::vector<Vec>& v) {
  v.resize(n.args.size());
  for (size_t i = 0; i < n.args.size(); ++i) {
    if (!Eval(n.args[i], L, v[i])) return false;
  }
  return true;
}

// Accepts argument i only if it is a column with its frame written out, since callers look the
// frame up by that name. The index is zero-based but the message counts from one, so i = 0 is
// reported as argument 1.
bool TXScriptInterpreter::Evaluator::WholeColumnArg(const TXScriptNode& n, size_t i) {
  if (i < n.args.size() && n.args[i].IsColumnArg() && !n.args[i].frame.empty()) return true;
  return Fail(TXString::Formatted("offset %d: argument %u of %s must be a column F/C", n.offset,
                                  static_cast<uint32_t>(i + 1), n.function));
}

namespace {

// The formula language's function library, value by value. Texts are
// handled as bytes; a wrong operand kind gives the wrong-type error.
struct LibraryFunction {
  // EvalCall compares this with the argument count before calling fn, which is why the functions
  // below index v[0] and v[1] without a check. It also filters out empty and error operands first.
  size_t arity;
  TXTypedValue (*fn)(const std::vector<TXTypedValue>&);
};

TXTypedValue WrongType() { return TXTypedValue::FromError(kTXErrorWrongType); }

TXTypedValue MapText(const TXTypedValue& v, int (*f)(int)) {
  if (!v.IsText()) return WrongType();
  std::string t = v.GetString();
  // std::toupper and std::tolower are defined only for unsigned char values and EOF, so a byte
  // such as 0xE4 must not reach them as a negative char.
  for (char& c : t) c = static_cast<char>(f(static_cast<unsigned char>(c)));
  return TXTypedValue::FromString(t);
}

// '*' matches any run of bytes, every other byte itself.
bool Matches(std::string_view text, std::string_view pattern) {
  // star remembers the last '*' seen and mark the text position where its run currently ends. On a
  // mismatch the run grows by one byte and matching resumes behind the star. For "aXbYb" against
  // "a*b", the first b matches too early, so the run grows from "X" to "XbY" and the last b then
  // completes the match.
  size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here; whatever is left of the pattern after skipping stars would need more
  // bytes, so only a fully consumed pattern matches.
  return p == pattern.size();
}

// Takes the first or last n bytes of a text. With "report" and 3, the left cut is "rep" and the
// right cut starts at 6 - 3 = 3, giving "ort".
TXTypedValue Cut(const std::vector<TXTypedValue>& v, bool left) {
  bool ok = false;
  const int64_t n = v[1].ToLong(&ok);
  if (!v[0].IsText() || !ok) return WrongType();
  const std::string& t = v[0].GetString();
  // A count of zero or less gives an empty text and a large one the whole text. The clamp must
  // come before t.size() - k, which is unsigned and would wrap around.
  const size_t k = n <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), t.size());
  return TXTypedValue::FromString(left ? t.substr(0, k) : t.substr(t.size() - k));
}

// Part 0 is the year, 1 the month and any other value the day. Plain numbers are refused, even if
// they would convert to a date number.
TXTypedValue DatePart(const TXTypedValue& v, int part) {
  if (v.GetKind() != kTXValueDate && v.GetKind() != kTXValueDateTime) return WrongType();
  int y = 0, m = 0, d = 0;
  TXSplitDateNumber(v.GetDateNumber(), y, m, d);
  return TXTypedValue::FromLong(part == 0 ? y : part == 1 ? m : d);
}

// The table is built on the first call and never changed afterwards, so references to its entries
// stay valid while rows are being processed. Names are matched with exact case.
const std::unordered_map<std::string, LibraryFunction>& LibraryFunctions() {
  static const std::unordered_map<std::string, LibraryFunction> table = {
      {"UPPER", {1, [](const std::vector<TXTypedValue>& v) { return MapText(v[0], [](int c) { return std::toupper(c); }); }}},
      {"LOWER", {1, [](const std::vector<TXTypedValue>& v) { return MapText(v[0], [](int c) { return std::tolower(c); }); }}},
      {"TRIM", {1, [](const std::vector<TXTypedValue>& v) {
         if (!v[0].IsText()) return WrongType();
         const std::string& t = v[0].GetString();
         // For " ab " b is 1 and e is 2, so 2 - 1 + 1 = 2 bytes are kept. A text of blanks only
         // leaves both at npos, which the next line turns into an empty text.
         const size_t b = t.find_first_not_of(" \t"), e = t.find_last_not_of(" \t");
         return TXTypedValue::FromString(b == std::string::npos ? "" : t.substr(b, e - b + 1));
       }}},
      {"LENGTH", {1, [](const std::vector<TXTypedValue>& v) {
         if (!v[0].IsText()) return WrongType();
         return TXTypedValue::FromLong(static_cast<int32_t>(v[0].GetString().size()));
       }}},
      {"LEFT", {2, [](const std::vector<TXTypedValue>& v) { return Cut(v, true); }}},
      {"RIGHT", {2, [](const std::vector<TXTypedValue>& v) { return Cut(v, false); }}},
      {"MATCHES", {2, [](const std::vector<TXTypedValue>& v) {
         if (!v[0].IsText() || !v[1].IsText()) return WrongType();
         return TXTypedValue::FromLong(Matches(v[0].GetString(), v[1].GetString()) ? 1 : 0);
       }}},
      {"ABS", {1, [](const std::vector<TXTypedValue>& v) {
         if (!v[0].IsNumeric()) return WrongType();
         if (v[0].GetKind() == kTXValueDouble) return TXTypedValue::FromDouble(std::fabs(v[0].GetDouble()));
         const int64_t x = v[0].ToLong();
         const int64_t a = x < 0 ? -x : x;
         // The sign is changed in 64 bits, because the absolute value of -2147483648 is
         // 2147483648. That no longer fits a 32-bit integer and is returned as a double.
         return a <= INT32_MAX ? TXTypedValue::FromLong(static_cast<int32_t>(a)) : TXTypedValue::FromDouble(static_cast<double>(a));
       }}},
      {"ROUND", {2, [](const std::vector<TXTypedValue>& v) {
         bool ok1 = false, ok2 = false;
         const double x = v[0].ToDouble(&ok1);
         const int64_t digits = v[1].ToLong(&ok2);
         // The limits keep the power of ten within 1e-15 to 1e15. Negative digits round to the
         // left of the decimal point.
         if (!v[0].IsNumeric() || !ok1 || !ok2 || digits < -15 || digits > 15) return WrongType();
         const double scale = std::pow(10.0, static_cast<double>(digits));
         // std::round moves halves away from zero. For 1234.56 and -2 digits the scale is 0.01,
         // 12.3456 becomes 12 and the result is about 1200. The result is a double even for an
         // integer operand.
         return TXTypedValue::FromDouble(std::round(x * scale) / scale);
       }}},
      {"YEAR", {1, [](const std::vector<TXTypedValue>& v) { return DatePart(v[0], 0); }}},
      {"MONTH", {1, [](const std::vector<TXTypedValue>& v) { return DatePart(v[0], 1); }}},
      {"DAY", {1, [](const std::vector<TXTypedValue>& v) { return DatePart(v[0], 2); }}},
  };
  return table;
}

}  // namespace

namespace {
// Atomic, so the handler can be replaced while another thread evaluates. Until one is set, CALL
// with a variable reference fails.
std::atomic<TXScriptFunctionCall> g_functionCall{nullptr};
}  // namespace

// Returns the previous handler, so a caller can put it back later.
TXScriptFunctionCall TXSetScriptFunctionCall(TXScriptFunctionCall handler) { return g_functionCall.exchange(handler); }

// Calls a function chosen by the literal in the first argument: a text names a user function,
// anything else is read as a number that refers to a function variable. The remaining arguments
// are evaluated before the target is checked, so their errors are reported first.
bool TXScriptInterpreter::Evaluator::EvalFunctionCall(const TXScriptNode& n, TXFrame* L, Vec& out) {
  if (n.args.empty() || n.args[0].type != TXScriptNode::kLiteral)
    return Fail(TXString::Formatted("offset %d: CALL needs a function name or a variable reference first",
                                    n.offset));
  const TXTypedValue& target = n.args[0].literal;
  std::vector<Vec> a;
  a.reserve(n.args.size() - 1);
  for (size_t i = 1; i < n.args.size(); ++i) {
    a.emplace_back();
    if (!Eval(n.args[i], L, a.back())) return false;
  }
  if (target.IsText()) {
    const std::string name = target.GetString();
    // Looking the name up once makes an unknown function fail the whole expression with its
    // offset, rather than show up as an error value in each row.
    if (!TXUserFunctionHost::Get().Find(name))
      return Fail(TXString::Formatted("offset %d: CALL: no user function \"%s\"", n.offset, name));
    Elementwise(a, L->m_rows, out, [&name](const std::vector<TXTypedValue>& v) {
      TXTypedValue r;
      (void)TXUserFunctionHost::Get().Call(name, v, &r);  // a failed call gives its error value
      return r;
    });
    return true;
  }
  bool ok = false;
  const int64_t ref = target.ToLong(&ok);
  // Loaded once and captured by value, so all rows go through the same handler even if it is
  // exchanged meanwhile.
  TXScriptFunctionCall call = g_functionCall.load();
  // The reference is passed on as a uint32, so anything outside 1 to UINT32_MAX must be refused
  // before the cast cuts it short.
  if (!ok || ref <= 0 || ref > UINT32_MAX) return Fail(TXString::Formatted("offset %d: CALL: bad target", n.offset));
  if (!call) return Fail(TXString::Formatted("offset %d: CALL: no function variables are known", n.offset));
  Elementwise(a, L->m_rows, out, [call, ref](const std::vector<TXTypedValue>& v) {
    bool done = false;
    return call(static_cast<uint32_t>(ref), v, &done);
  });
  return true;
}

// Picks the operation by name. Operations that need argument nodes rather than values, such as
// those taking a whole column or a literal target, leave for their own method before EvalArgs
// runs. The others evaluate all arguments and give Elementwise a function that maps one row's
// operands to one result.
bool TXScriptInterpreter::Evaluator::EvalCall(const TXScriptNode& n, TXFrame* L, Vec& out) {
  const std::string& f = n.function;
  const int64_t rows = L->m_rows;
  if (f == "PUSH_CURRENT_INDEX") {
    if (!Arity(n, 0)) return false;
    out = Vec();
    out.own.AssignRowNumbers(rows);
    return true;
  }
  if (f == "PUSH_EMPTY") {
    out = Vec::Scalar(TXTypedValue());
    return true;
  }
  if (f == "PROJECTOR" || f == "GET_MIN_INDEX" || f == "GET_MAX_INDEX") return EvalRowLink(n, L, out);
  if (f == "AGG") return EvalAgg(n, L, out);
  if (f == "CTX") return EvalCtx(n, L, out);
  if (f == "CALL") return EvalFunctionCall(n, L, out);

  std::vector<Vec> a;
  if (f == "CAST_DATE" || f == "CAST_TIME") {
    if (!Arity(n, 1) || !EvalArgs(n, L, a)) return false;
    const bool date = f == "CAST_DATE";
    Elementwise(a, rows, out, [date](const std::vector<TXTypedValue>& v) {
      bool ok = false;
      const int64_t x = v[0].ToLong(&ok);
      if (!ok) return v[0].IsEmpty() ? TXTypedValue() : TXTypedValue::FromError(kTXErrorWrongType);
      // Going through uint32 keeps the low 32 bits, so an unsigned 4294967295 arrives as -1 with
      // its bit pattern intact.
      const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(x));
      return date ? TXTypedValue::FromDate(w) : TXTypedValue::FromTime(w);
    });
    return true;
  }
  if (f == "CAST_DATE_TIME") {
    if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
      bool ok1 = false, ok2 = false;
      // The script passes the time first and the date second, while FromDateTime takes the date
      // first. An operand that does not convert gives the empty value, not the wrong-type error
      // that CAST_DATE uses.
      const int64_t t = v[0].ToLong(&ok1), d = v[1].ToLong(&ok2);
      if (!ok1 || !ok2) return TXTypedValue();
      return TXTypedValue::FromDateTime(static_cast<int32_t>(static_cast<uint32_t>(d)),
                                        static_cast<int32_t>(static_cast<uint32_t>(t)));
    });
    return true;
  }
  if (f == "EQUAL") {
    if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
    // Empties and errors are compared like other values, so the result is 1 or 0 in every row.
    // NOT_EQUAL differs: it passes an empty or error operand through.
    Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
      return TXTypedValue::FromLong(TXTypedValue::Equals(v[0], v[1]) ? 1 : 0);
    });
    return true;
  }
  static const std::unordered_map<std::string, char> kArith = {
      {"ADD", '+'}, {"SUB", '-'}, {"MUL", '*'}, {"DIV", '/'}, {"MOD", '%'}};
  if (auto it = kArith.find(f); it != kArith.end()) {
    if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
    const char op = it->second;
    Elementwise(a, rows, out, [op](const std::vector<TXTypedValue>& v) { return Arith(op, v[0], v[1]); });
    return true;
  }
  if (f == "NEG") {
    if (!Arity(n, 1) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
      // Subtracting from zero reuses Arith's handling of empties, errors and range: negating
      // -2147483648 gives the double 2147483648.
      return Arith('-', TXTypedValue::FromLong(0), v[0]);
    });
    return true;
  }
  if (f == "NOT_EQUAL" || f == "LESS" || f == "LESS_EQUAL" || f == "GREATER" || f == "GREATER_EQUAL") {
    if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [&f](const std::vector<TXTypedValue>& v) { return Comparison(f, v[0], v[1]); });
    return true;
  }
  if (auto it = LibraryFunctions().find(f); it != LibraryFunctions().end()) {
    const LibraryFunction& lf = it->second;
    if (!Arity(n, lf.arity) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [&lf](const std::vector<TXTypedValue>& v) {
      // Operands are checked from left to right and the first empty or error one decides the
      // result. An empty before an error therefore gives empty, and an error before an empty gives
      // the error.
      for (const TXTypedValue& x : v) {
        if (x.IsEmpty()) return TXTypedValue();
        if (x.IsError()) return x;
      }
      return lf.fn(v);
    });
    return true;
  }
  if (f == "CONCAT") {
    if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
      for (const TXTypedValue& x : v) {
        if (x.IsEmpty()) return TXTypedValue();
        if (x.IsError()) return x;
      }
      return TXTypedValue::FromString((v[0].GetText() + v[1].GetText()).str());
    });
    return true;
  }
  if (f == "AND" || f == "OR" || f == "NOT") {
    if (!Arity(n, f == "NOT" ? 1 : 2) || !EvalArgs(n, L, a)) return false;
    const int op = f == "AND" ? 0 : (f == "OR" ? 1 : 2);
    Elementwise(a, rows, out, [op](const std::vector<TXTypedValue>& v) {
      // An empty or error operand settles the result even where the other one would suffice: OR of
      // 1 and empty is empty, not 1.
      for (const TXTypedValue& x : v) {
        if (x.IsEmpty()) return TXTypedValue();
        if (x.IsError()) return x;
      }
      bool r = op == 2 ? !Truthy(v[0]) : (op == 0 ? Truthy(v[0]) && Truthy(v[1]) : Truthy(v[0]) || Truthy(v[1]));
      return TXTypedValue::FromLong(r ? 1 : 0);
    });
    return true;
  }
  if (f == "IF") {
    // Both branches are evaluated for all rows before one is chosen. A branch that fails to
    // evaluate therefore fails the expression, even if no row selects it.
    if (!Arity(n, 3) || !EvalArgs(n, L, a)) return false;
    Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
      // Only the condition is checked. The chosen branch passes unchanged, including an empty or
      // error value, and an error value in the other branch has no effect.
      if (v[0].IsEmpty()) return TXTypedValue();
      if (v[0].IsError()) return v[0];
      return Truthy(v[0]) ? v[1] : v[2];
    });
    return true;
  }
  return Fail(TXString::Formatted("offset %d: unknown function \"%s\"", n.offset, f));
}

// Gives each row of L a row number in the frame X. Of the argument only the frame is used.
// PROJECTOR yields the X row that an L row maps to; the other two yield the first or last X row of
// its range.
bool TXScriptInterpreter::Evaluator::EvalRowLink(const TXScriptNode& n, TXFrame* L, Vec& out) {
  if (!Arity(n, 1) || !WholeColumnArg(n, 0)) return false;
  TXFrame* X = Frame(n.args[0].frame, true);
  if (!X) return false;
  const int64_t rows = L->m_rows;
  const TXColumnData* link = Link(X);
  // When X was made directly from L by grouping runs, its link column already holds the last L row
  // of each run, and the general mapping can be skipped.
  if (n.function == "PROJECTOR" && X->m_derivation == TXDerivation::kProjectionRuns && link && Source(X) == L) {
    // Each L row's run of X, straight from X's index.
    std::vector<int32_t> group(static_cast<size_t>(rows), -1);
    int64_t from = 0;
    const int64_t groups = std::min(X->m_rows, link->Size());
    // With links 2, 2, 5 and seven rows, rows 0 to 2 get group 0, group 1 gets none, rows 3 to 5
    // get group 2, and row 6 stays at -1.
    for (int64_t g = 0; g < groups; ++g) {
      const int64_t hi = link->IntAt(g);
      for (int64_t s = std::max<int64_t>(from, 0); s <= hi && s < rows; ++s) group[static_cast<size_t>(s)] = static_cast<int32_t>(g);
      // A negative link closes no run, so the next group still starts at the same row.
      from = hi < 0 ? from : hi + 1;
    }
    out = Vec();
    out.own.AssignIntegers(std::move(group));
    return true;
  }
  std::vector<int64_t> lo(static_cast<size_t>(rows));
  std::iota(lo.begin(), lo.end(), 0);
  if (n.function == "PROJECTOR") {
    if (!MapRows(L, X, lo)) return false;
  } else {
    std::vector<int64_t> hi = lo;
    if (!MapRange(L, X, lo, hi)) return false;
    // The copy below reads lo, so the upper bounds are swapped into it.
    if (n.function == "GET_MAX_INDEX") lo.swap(hi);
  }
  std::vector<int32_t> links(lo.size());
  for (size_t r = 0; r < lo.size(); ++r) links[r] = static_cast<int32_t>(lo[r]);
  out = Vec();
  out.own.AssignIntegers(std::move(links));
  return true;
}

// Aggregates a column of F into one value per row of L. It first finds which F rows belong to each
// L row, then accumulates through a typed path or a general one, and finally turns the
// accumulators into values. Both paths fill the same vectors, so the output step does not depend
// on which one ran.
bool TXScriptInterpreter::Evaluator::EvalAgg(const TXScriptNode& n, TXFrame* L, Vec& out) {
  if (!Arity(n, 2) || n.args[0].type != TXScriptNode::kLiteral || !n.args[0].quoted || !WholeColumnArg(n, 1)) {
    return Fail(TXString::Formatted("offset %d: AGG takes a quoted aggregate name and a column F/C", n.offset));
  }
  const std::string& name = n.args[0].literal.GetString();
  enum { kSum, kCount, kAvg, kMin, kMax } op;
  if (name == "SUM") op = kSum;
  else if (name == "COUNT") op = kCount;
  else if (name == "AVG") op = kAvg;
  else if (name == "MIN") op = kMin;
  else if (name == "MAX") op = kMax;
  else return Fail(TXString::Formatted("offset %d: unknown aggregate \"%s\"", n.offset, name));
  TXFrame* F = Frame(n.args[1].frame, true);
  if (!F) return false;
  // F's rows of the column are read through F's links to the frame that
  // owns it, not gathered.
  Access values;
  if (!Column(F, n.args[1].column, values)) return false;
  const int64_t rows = L->m_rows;
  // When L is F or derived from it through projections of runs, each L row
  // holds a range of F rows: walk them in order. Otherwise map every F row
  // to its L row.
  bool ranges = true;
  {
    const std::vector<TXFrame*> down = Lineage(L);
    auto it = std::find(down.begin(), down.end(), F);
    ranges = it != down.end();
    // Each step from L down to F must be a projection of runs; F's own derivation does not matter.
    // One other kind of step and an L row need no longer cover a contiguous range.
    for (auto s = down.begin(); ranges && s != it; ++s) ranges = (*s)->m_derivation == TXDerivation::kProjectionRuns;
  }
  std::vector<int64_t> group, lo, hi;
  if (ranges) {
    lo.resize(static_cast<size_t>(rows));
    std::iota(lo.begin(), lo.end(), 0);
    hi = lo;
    // Afterwards L row g covers F rows lo[g] to hi[g], both inclusive.
    if (!MapRange(L, F, lo, hi)) return false;
  } else {
    group.resize(static_cast<size_t>(F->m_rows));
    std::iota(group.begin(), group.end(), 0);
    if (!MapRows(F, L, group)) return false;
  }
  const TXColumnData& d = *values.data;
  const int64_t dsize = d.Size();
  // F row -> row of d, -1 for none.
  auto rowOf = [&values, dsize](int64_t s) {
    // Follows the links in order and gives up as soon as a row falls outside one. With links {3,
    // 1} and {7, 8, 9, 4}, row 0 leads to 3 and then to 4.
    for (const auto& m : values.maps) {
      if (s < 0 || s >= m.second->Size()) return int64_t{-1};
      s = m.second->IntAt(s);
    }
    return s >= 0 && s < dsize ? s : int64_t{-1};
  };
  // Integers are summed apart from doubles so that they stay exact in 64 bits. real marks groups
  // that saw a double, bad those with a value that cannot be added.
  std::vector<double> sum(static_cast<size_t>(rows), 0.0);
  std::vector<int64_t> isum(static_cast<size_t>(rows), 0), count(static_cast<size_t>(rows), 0);
  std::vector<uint8_t> real(static_cast<size_t>(rows), 0), bad(static_cast<size_t>(rows), 0);
  // Holds a row of d rather than a value, so MIN and MAX work for any kind that can be compared.
  // -1 means no value yet.
  std::vector<int64_t> best(static_cast<size_t>(rows), -1);
  const int64_t fRows = F->m_rows;
  // Sums and counts of a column of one numeric kind without empties, read
  // through links of row numbers without empties: the same additions in the
  // same order, without a typed value per row.
  std::vector<std::pair<const int32_t*, int64_t>> links;
  for (const auto& m : values.maps) {
    TXValueKind k = kTXValueEmpty;
    // Stopping early leaves links shorter than values.maps, and that difference switches the typed
    // path off below.
    if (!m.second->OneKind(k) || k != kTXValueLong || m.second->EmptyCount() != 0) break;
    links.emplace_back(reinterpret_cast<const int32_t*>(m.second->NarrowData()), m.second->Size());
  }
  TXValueKind kind = kTXValueEmpty;
  const bool typed = ranges && op != kMin && op != kMax && links.size() == values.maps.size() && d.OneKind(kind) &&
                     (kind == kTXValueDouble || kind == kTXValueLong) && d.EmptyCount() == 0;
  // State of the general loop. Starting f and end at -1 makes its first step move on to the first
  // group.
  int64_t g = 0, f = -1, end = -1;
  if (typed) {
    const uint64_t* wide = d.WideData();
    const uint32_t* narrow = d.NarrowData();
    // Groups that are a sort's runs of equal keys: the source in row order.
    std::vector<int32_t> groupOf;
    // In this case the source rows can be read in sequence instead of jumping through the sort's
    // links. Each row's code is translated to its group by groupOf: codes 1, 0, 1 with groupOf {0,
    // 1} add rows 0 and 2 to group 1 and row 1 to group 0.
    const bool runs = !values.maps.empty() && values.maps[0].first == F && SortRunGroups(F, lo, hi, groupOf);
    if (runs) {
      const std::vector<uint32_t>& code = F->m_sortRuns->rowCodes;
      for (size_t i = 0; i < code.size(); ++i) {
        int64_t r = static_cast<int64_t>(i);
        // i is already a row of the sort's source, so link 0, which leads from F to that source,
        // is skipped.
        for (size_t k = 1; k < links.size() && r >= 0; ++k) r = r < links[k].second ? links[k].first[r] : -1;
        if (r < 0 || r >= dsize) continue;
        const size_t gi = static_cast<size_t>(groupOf[code[i]]);
        ++count[gi];
        if (wide) {
          double v;
          std::memcpy(&v, &wide[r], sizeof v);
          // A NaN is added as HUGE_VAL, so it shows up as infinity. The range loop below does the
          // same, and the two must agree.
          sum[gi] += std::isnan(v) ? HUGE_VAL : v;
          real[gi] = 1;
        } else {
          // The cast restores the sign before widening: 0xFFFFFFFF must add -1, not 4294967295.
          isum[gi] += static_cast<int32_t>(narrow[r]);
        }
      }
    }
    for (g = 0; !runs && g < rows; ++g) {
      const size_t gi = static_cast<size_t>(g);
      // An L row without F rows keeps its zero count, which the output step turns into 0 for COUNT
      // and empty for SUM and AVG.
      if (lo[gi] < 0 || hi[gi] < lo[gi]) continue;
      const int64_t last = std::min(hi[gi], fRows - 1);
      double s = 0;
      int64_t is = 0, c = 0;
      for (int64_t x = lo[gi]; x <= last; ++x) {
        int64_t r = x;
        for (const auto& [at, size] : links) {
          if (r < 0 || r >= size) {
            r = -1;
            break;
          }
          r = at[r];
        }
        if (r < 0 || r >= dsize) continue;
        ++c;
        if (wide) {
          double v;
          std::memcpy(&v, &wide[r], sizeof v);
          s += std::isnan(v) ? HUGE_VAL : v;
        } else {
          is += static_cast<int32_t>(narrow[r]);
        }
      }
      sum[gi] = s;
      isum[gi] = is;
      count[gi] = c;
      real[gi] = wide && c > 0;
    }
  }
  // Runs only when the typed path did not. Each pass takes one F row, and g always stands one past
  // the group being filled.
  for (; !typed;) {
    // Next (group, F row) pair.
    if (ranges) {
      if (++f > end) {
        while (g < rows && (lo[static_cast<size_t>(g)] < 0 || hi[static_cast<size_t>(g)] < lo[static_cast<size_t>(g)]))
          ++g;
        if (g >= rows) break;
        f = lo[static_cast<size_t>(g)];
        end = std::min(hi[static_cast<size_t>(g)], fRows - 1);
        ++g;
        // Clamping to F's last row can leave nothing of the range; the next pass then moves on to
        // the following group.
        if (f > end) continue;
      }
    } else {
      if (++f >= fRows) break;
      // Adding one follows the same convention as the range case. A row with group -1 gives g = 0
      // and is skipped.
      g = group[static_cast<size_t>(f)] + 1;
      if (g <= 0 || g > rows) continue;
    }
    const int64_t grp = g - 1;
    const int64_t s = rowOf(f);
    // Empty values are not counted, so COUNT gives the number of filled values and AVG divides by
    // that number.
    if (s < 0 || d.IsEmptyAt(s)) continue;
    const size_t gi = static_cast<size_t>(grp);
    ++count[gi];
    const TXValueKind k = d.KindAt(s);
    if (op == kMin || op == kMax) {
      if (best[gi] < 0) {
        best[gi] = s;
      } else {
        const int c = TXCompareRows(d, s, d, best[gi]);
        // The strict comparisons keep the first of several equal values.
        if ((op == kMin && c < 0) || (op == kMax && c > 0)) best[gi] = s;
      }
    } else if (op != kCount) {
      if (k == kTXValueLong || k == kTXValueULong || k == kTXValueBoolean) {
        isum[gi] += d.GetInteger(s);
      } else if (k == kTXValueDouble) {
        sum[gi] += d.OrderNumberAt(s);
        real[gi] = 1;
      } else {
        // One such value turns the group's SUM or AVG into the wrong-type error, whatever else was
        // added.
        bad[gi] = 1;
      }
    }
  }
  out = Vec();
  out.own.Reserve(rows);
  for (int64_t g = 0; g < rows; ++g) {
    const size_t gi = static_cast<size_t>(g);
    if (op == kCount) {
      out.own.PushInteger(static_cast<int32_t>(count[gi]));
    } else if (count[gi] == 0) {
      out.own.PushBack(TXTypedValue());
    } else if (op == kMin || op == kMax) {
      out.own.PushFrom(d, best[gi]);
    } else if (bad[gi]) {
      out.own.PushBack(TXTypedValue::FromError(kTXErrorWrongType));
    } else if (op == kAvg) {
      // The average is a double even for integers: 1 and 2 give 3 / 2 = 1.5.
      out.own.PushBack(TXTypedValue::FromDouble((sum[gi] + static_cast<double>(isum[gi])) /
                                                static_cast<double>(count[gi])));
    } else if (!real[gi] && isum[gi] >= INT32_MIN && isum[gi] <= INT32_MAX) {
      // A sum stays an integer only if no double took part and it fits 32 bits. 2147483647 + 1
      // goes to the branch below and becomes a double.
      out.own.PushInteger(static_cast<int32_t>(isum[gi]));
    } else {
      out.own.PushBack(TXTypedValue::FromDouble(sum[gi] + static_cast<double>(isum[gi])));
    }
  }
  return true;
}

// Looks up a column value in F by key. It indexes F's rows by their key columns, then builds the
// same kind of key from values computed for each L row and reads the target column at the row
// found.
bool TXScriptInterpreter::Evaluator::EvalCtx(const TXScriptNode& n, TXFrame* L, Vec& out) {
  // One column plus whole triples: 4 or 7 arguments pass this test, 5 or 6 do not.
  if (n.args.empty() || (n.args.size() - 1) % 3 != 0 || !WholeColumnArg(n, 0)) {
    return Fail(TXString::Formatted("offset %d: CTX takes a column and triples (direction, key, value)", n.offset));
  }
  TXFrame* F = Frame(n.args[0].frame, true);
  if (!F) return false;
  Access target;
  if (!Column(F, n.args[0].column, target)) return false;
  std::vector<Vec> fkeys, lkeys;
  for (size_t i = 1; i < n.args.size(); i += 3) {
    if (!WholeColumnArg(n, i + 1)) return false;
    TXFrame* KF = Frame(n.args[i + 1].frame, true);
    if (!KF) return false;
    // The index below is built per row of F, so all key columns must supply a value for that same
    // row.
    if (KF != F) return Fail(TXString::Formatted("offset %d: CTX keys must be columns of \"%b\"", n.offset, F->m_name));
    fkeys.emplace_back();
    if (!FetchWhole(F, n.args[i + 1].column, fkeys.back())) return false;
    lkeys.emplace_back();
    if (!Eval(n.args[i + 2], L, lkeys.back())) return false;
  }
  std::unordered_map<std::string, int64_t> rowOf;
  std::string key;
  for (int64_t s = 0; s < F->m_rows; ++s) {
    key.clear();
    for (const Vec& v : fkeys) v.D().AppendKey(s, key);
    // emplace keeps an existing entry, so with duplicate keys the first row of F wins.
    rowOf.emplace(key, s);
  }
  out = Vec();
  const int64_t rows = L->m_rows;
  out.own.Reserve(rows);
  for (int64_t r = 0; r < rows; ++r) {
    key.clear();
    // The parts must be appended in the same order as for fkeys, or equal keys would not match.
    // Pos finds the entry for row r, because an evaluated key may be a scalar.
    for (const Vec& v : lkeys) v.D().AppendKey(v.Pos(r), key);
    auto it = rowOf.find(key);
    // A key that F does not contain gives the empty value, not an error.
    out.own.PushBack(it == rowOf.end() ? TXTypedValue() : ValueAt(target, it->second));
  }
  return true;
}

// Applies one operator to two values. An empty operand outranks an error, and the left error
// outranks the right. Integers are computed in 64 bits and returned as integers where they fit 32
// bits; otherwise the result is a double.
TXTypedValue TXScriptInterpreter::Evaluator::Arith(char op, const TXTypedValue& a, const TXTypedValue& b) {
  if (a.IsEmpty() || b.IsEmpty()) return TXTypedValue();
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsNumeric() || !b.IsNumeric()) return TXTypedValue::FromError(kTXErrorWrongType);
  const bool ints = a.GetKind() != kTXValueDouble && b.GetKind() != kTXValueDouble;
  // Division skips the integer path, so 7 / 2 is 3.5.
  if (ints && op != '/') {
    const int64_t x = a.ToLong(), y = b.ToLong();
    int64_t z = 0;
    bool over = false;  // uint32 * uint32 can pass the 64-bit range
    switch (op) {
      case '+': over = __builtin_add_overflow(x, y, &z); break;
      case '-': over = __builtin_sub_overflow(x, y, &z); break;
      case '*': over = __builtin_mul_overflow(x, y, &z); break;
      case '%':
        if (y == 0) return TXTypedValue::FromError(kTXErrorDivByZero);
        // The remainder takes the sign of the dividend, so -7 % 3 is -1.
        z = x % y;
        break;
    }
    // A product that passes 64 bits is computed again in doubles, which gives up exactness for
    // range.
    if (over) return TXTypedValue::FromDouble(op == '*' ? static_cast<double>(x) * static_cast<double>(y) : 0);
    if (z >= INT32_MIN && z <= INT32_MAX) return TXTypedValue::FromLong(static_cast<int32_t>(z));
    return TXTypedValue::FromDouble(static_cast<double>(z));
  }
  const double x = a.ToDouble(), y = b.ToDouble();
  switch (op) {
    case '+': return TXTypedValue::FromDouble(x + y);
    case '-': return TXTypedValue::FromDouble(x - y);
    case '*': return TXTypedValue::FromDouble(x * y);
    case '/':
      if (y == 0) return TXTypedValue::FromError(kTXErrorDivByZero);
      return TXTypedValue::FromDouble(x / y);
    default:
      if (y == 0) return TXTypedValue::FromError(kTXErrorDivByZero);
      // fmod also follows the dividend's sign: 5.5 and 2 give 1.5, -5.5 and 2 give -1.5.
      return TXTypedValue::FromDouble(std::fmod(x, y));
  }
}

// Returns 1 or 0, or passes an empty or error operand through in the same order as Arith.
// NOT_EQUAL is settled before the kind check, so operands of different kinds get an answer from
// Equals instead of the wrong-type error.
TXTypedValue TXScriptInterpreter::Evaluator::Comparison(const std::string& f, const TXTypedValue& a, const TXTypedValue& b) {
  if (a.IsEmpty() || b.IsEmpty()) return TXTypedValue();
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (f == "NOT_EQUAL") return TXTypedValue::FromLong(TXTypedValue::Equals(a, b) ? 0 : 1);
  // Numbers of different kinds may be ordered against each other; other values, such as dates,
  // need the same kind on both sides.
  const bool comparable = (a.IsNumeric() && b.IsNumeric()) || (a.IsText() && b.IsText()) ||
                          a.GetKind() == b.GetKind();
  if (!comparable) return TXTypedValue::FromError(kTXErrorWrongType);
  const int c = TXTypedValue::Compare(a, b);
  bool r = false;
  // Compare gives a negative, zero or positive result. The last branch stands for GREATER_EQUAL,
  // the only name from EvalCall still left there.
  if (f == "LESS") r = c < 0;
  else if (f == "LESS_EQUAL") r = c <= 0;
  else if (f == "GREATER") r = c > 0;
  else r = c >= 0;
  return TXTypedValue::FromLong(r ? 1 : 0);
}
