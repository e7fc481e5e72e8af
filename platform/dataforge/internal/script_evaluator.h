#pragma once
// Internal to dataforge: the evaluator behind TXScriptInterpreter, shared by
// its source files (evaluator_links.cpp: row links and column access;
// evaluator_rows.cpp: row expressions; evaluator_functions.cpp: frame
// functions; evaluator_sort.cpp: SORT and the sort of rows by keys). Nothing
// outside the interpreter includes it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dataforge/column_data.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/script_interpreter.h"

namespace txdataforge {

inline constexpr const char* kIndex = "Index";
inline constexpr const char* kIndex1 = "Index1";
inline constexpr const char* kIndex2 = "Index2";

inline bool IsEngineName(const std::string& n) { return n == kIndex || n == kIndex1 || n == kIndex2; }

// A whole column of values, or one value that stands for every row.
struct Vec {
  TXColumnData own;
  const TXColumnData* ptr = nullptr;
  std::shared_ptr<const TXColumnData> hold;  // keeps a cached column alive
  bool scalar = false;

  const TXColumnData& D() const { return ptr ? *ptr : own; }
  int64_t Pos(int64_t r) const { return scalar ? 0 : r; }
  TXTypedValue At(int64_t r) const {
    const TXColumnData& d = D();
    const int64_t i = Pos(r);
    return (i >= 0 && i < d.Size()) ? d.Get(i) : TXTypedValue();
  }
  int64_t IntAt(int64_t r) const {
    const TXColumnData& d = D();
    const int64_t i = Pos(r);
    return (i >= 0 && i < d.Size()) ? d.GetInteger(i) : -1;
  }
  static Vec Scalar(const TXTypedValue& v) {
    Vec x;
    x.scalar = true;
    x.own.PushBack(v);
    return x;
  }
};

inline bool Truthy(const TXTypedValue& v) {
  switch (v.GetKind()) {
    case kTXValueEmpty:
    case kTXValueError: return false;
    case kTXValueCharacter:
    case kTXValueString: return !v.GetString().empty();
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble: return v.ToDouble() != 0;
    default: return true;
  }
}

// The link column a derived frame maps its rows through.
inline const char* LinkName(TXDerivation d) {
  switch (d) {
    case TXDerivation::kJoin:
    case TXDerivation::kJoinFull: return kIndex1;
    case TXDerivation::kNone: return nullptr;
    default: return kIndex;
  }
}

inline bool IsOneToOne(TXDerivation d) {
  return d == TXDerivation::kSort || d == TXDerivation::kSelection || d == TXDerivation::kJoin ||
         d == TXDerivation::kJoinFull;
}

}  // namespace txdataforge

class TXScriptInterpreter::Evaluator {
 public:
  using Vec = txdataforge::Vec;

  Evaluator(TXLocalResultStore& store, TXString& error) : m_store(store), m_error(error) {}

  bool Fail(const TXString& why) {
    if (m_error.IsEmpty()) m_error = why;
    return false;
  }

  // ---- frames ----------------------------------------------------------
  TXFrame* Frame(const std::string& name, bool compute);

  TXFrame* Source(const TXFrame* f) { return f->m_source.empty() ? nullptr : m_store.FindFrame(f->m_source); }

  const TXColumnData* Link(const TXFrame* f);

  // The frames from `f` down its derivation, `f` first.
  std::vector<TXFrame*> Lineage(TXFrame* f);

  // Derived row k of D -> source row (the first of a projected group).
  int64_t Back(const TXFrame* d, const TXColumnData* link, int64_t k);

  static int64_t Plus1(int64_t v) { return v < 0 ? -1 : v + 1; }

  // Source row -> derived row of D, for every row of D's source.
  bool Forward(TXFrame* d, std::vector<int64_t>& f);

  std::vector<std::string> ProjectionKeys(const TXFrame* d);

  // Maps rows of `from` to rows of `to`: back down to their nearest common
  // frame, then forward up to `to`. `rows` holds rows of `from`.
  bool MapRows(TXFrame* from, TXFrame* to, std::vector<int64_t>& rows);

  // ---- columns ---------------------------------------------------------
  struct Access {
    const TXColumnData* data = nullptr;
    const TXFrame* base = nullptr;  // the frame that owns `data`
    std::vector<std::pair<const TXFrame*, const TXColumnData*>> maps;
  };

  bool Resolve(const TXFrame* f, const std::string& name, Access& a, int depth = 0);

  static TXTypedValue ValueAt(const Access& a, int64_t r);

  bool Column(const TXFrame* f, const std::string& name, Access& a);

  // Every row of a column of f (borrowed when it is f's own).
  bool FetchWhole(const TXFrame* f, const std::string& name, Vec& out);

  // Maps rows through the access's index columns, then gathers them.
  static void GatherThrough(const Access& a, std::vector<int64_t>& rows, TXColumnData& out);

  bool Gather(const TXFrame* f, const std::string& name, std::vector<int64_t> rows, Vec& out);

  // The frame a reference names: its frame part, else the default.
  TXFrame* RefFrame(const TXScriptNode& n, TXFrame* dflt);

  // ---- row expressions -------------------------------------------------
  bool Eval(const TXScriptNode& n, TXFrame* L, Vec& out);

  bool EvalRef(const TXScriptNode& n, TXFrame* L, Vec& out);
  bool EvalFunctionCall(const TXScriptNode& n, TXFrame* L, Vec& out);

  bool EvalArgs(const TXScriptNode& n, TXFrame* L, std::vector<Vec>& v);

  template <class Fn>
  void Elementwise(const std::vector<Vec>& a, int64_t rows, Vec& out, Fn fn) {
    bool scalar = true;
    for (const Vec& v : a) scalar = scalar && v.scalar;
    const int64_t n = scalar ? 1 : rows;
    out = Vec();
    out.scalar = scalar;
    out.own.Reserve(n);
    std::vector<TXTypedValue> vals(a.size());
    for (int64_t r = 0; r < n; ++r) {
      for (size_t i = 0; i < a.size(); ++i) vals[i] = a[i].At(r);
      out.own.PushBack(fn(vals));
    }
  }

  bool Arity(const TXScriptNode& n, size_t want) {
    if (n.args.size() == want) return true;
    return Fail(TXString::Formatted("offset %d: %s takes %u arguments", n.offset, n.function,
                                    static_cast<uint32_t>(want)));
  }

  bool WholeColumnArg(const TXScriptNode& n, size_t i);

  bool EvalCall(const TXScriptNode& n, TXFrame* L, Vec& out);

  // PROJECTOR(P/Index), GET_MIN_INDEX(X/Index), GET_MAX_INDEX(X/Index).
  bool EvalRowLink(const TXScriptNode& n, TXFrame* L, Vec& out);

  // For each row of Y, the first and last row of X that fall in it.
  bool MapRange(TXFrame* Y, TXFrame* X, std::vector<int64_t>& lo, std::vector<int64_t>& hi);

  // AGG("name", F/C): the aggregate of F/C over the F rows in each L row.
  bool EvalAgg(const TXScriptNode& n, TXFrame* L, Vec& out);

  // CTX(F/C, dir, F/K, L/K[], ...): F/C at the F row whose keys equal the
  // current row's.
  bool EvalCtx(const TXScriptNode& n, TXFrame* L, Vec& out);

  // ---- frame functions -------------------------------------------------
  TXFrame* ArgFrame(const TXScriptNode& n, size_t i);

  // A column of S named as an argument: F/C with F = S, /C or C.
  bool ArgColumn(const TXScriptNode& a, TXFrame* S, Vec& out, std::string* name = nullptr);

  static void PushIndex(TXScriptInterpreter::FrameResult& r, const char* name, std::vector<int32_t>&& rows);

  bool Run(TXFrame& frame, TXScriptInterpreter::FrameResult& r);

  bool RunSort(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r);

  // Stable sort of row numbers by typed keys (sort order, README.md): perm
  // gets the sorted rows, `place` (when given) each row's place. True when
  // the keys were sorted as codes; then `runs` (when given) gets the runs of
  // equal keys, all but its key columns and versions.
  static bool SortRows(std::vector<int32_t>& perm, const std::vector<Vec>& keys, const std::vector<bool>& desc,
                       TXSortRuns* runs = nullptr, std::vector<int32_t>* place = nullptr);

  bool RunSelection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r);

  bool RunProjection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r);

  // PROJECTION(S,'D',keys...) of a SORT S whose runs are current and whose
  // keys include the projection's: the groups come from the runs. False,
  // with nothing done, when that does not hold.
  bool ProjectSortRuns(const TXScriptNode& n, TXFrame* S, TXScriptInterpreter::FrameResult& r);

  // True when S is a SORT whose runs are current (see TXSortRuns).
  bool CurrentRuns(const TXFrame* S);

  // True when the groups [lo, hi] of S rows are S's current runs of equal
  // keys, kept with each source row's code: `groupOf` then maps a code to
  // its group.
  bool SortRunGroups(TXFrame* S, const std::vector<int64_t>& lo, const std::vector<int64_t>& hi,
                     std::vector<int32_t>& groupOf);

  // Row r mapped through `links` (-1 for none).
  static int64_t Through(const std::vector<const TXColumnData*>& links, int64_t r) {
    for (const TXColumnData* l : links) r = r >= 0 && r < l->Size() ? l->IntAt(r) : -1;
    return r;
  }

  bool RunJoin(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r);

  bool RunJoinFull(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r);

  static TXTypedValue Arith(char op, const TXTypedValue& a, const TXTypedValue& b);
  static TXTypedValue Comparison(const std::string& f, const TXTypedValue& a, const TXTypedValue& b);

 private:
  static constexpr int64_t kMaxNodes = 1'000'000;
  TXLocalResultStore& m_store;
  TXString& m_error;
  int64_t m_steps = 0;
};
