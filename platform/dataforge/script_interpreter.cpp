#include "dataforge/script_interpreter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "dataforge/local_result_store.h"

namespace {

constexpr const char* kIndex = "Index";
constexpr const char* kIndex1 = "Index1";
constexpr const char* kIndex2 = "Index2";

bool IsEngineName(const std::string& n) { return n == kIndex || n == kIndex1 || n == kIndex2; }

// A whole column of values, or one value that stands for every row.
struct Vec {
  TXColumnData own;
  const TXColumnData* ptr = nullptr;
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

bool Truthy(const TXTypedValue& v) {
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
const char* LinkName(TXDerivation d) {
  switch (d) {
    case TXDerivation::kJoin:
    case TXDerivation::kJoinFull: return kIndex1;
    case TXDerivation::kNone: return nullptr;
    default: return kIndex;
  }
}

bool IsOneToOne(TXDerivation d) {
  return d == TXDerivation::kSort || d == TXDerivation::kSelection || d == TXDerivation::kJoin ||
         d == TXDerivation::kJoinFull;
}

}  // namespace

class TXScriptInterpreter::Evaluator {
 public:
  Evaluator(TXLocalResultStore& store, TXString& error) : m_store(store), m_error(error) {}

  bool Fail(const TXString& why) {
    if (m_error.IsEmpty()) m_error = why;
    return false;
  }

  // ---- frames ----------------------------------------------------------

  TXFrame* Frame(const std::string& name, bool compute) {
    TXFrame* f = m_store.FindFrame(name);
    if (!f) {
      Fail(TXString::Formatted("unknown frame \"%s\"", name));
      return nullptr;
    }
    if (compute && !f->UpToDate() && !f->m_computing) {
      if (!f->Compute().Succeeded()) {
        Fail(TXString::Formatted("frame \"%s\" cannot be computed: %s", name, f->GetLastError()));
        return nullptr;
      }
    }
    return f;
  }

  TXFrame* Source(const TXFrame* f) { return f->m_source.empty() ? nullptr : m_store.FindFrame(f->m_source); }

  const TXColumnData* Link(const TXFrame* f) {
    const char* n = LinkName(f->m_derivation);
    if (!n) return nullptr;
    TXColumn* c = f->FindOwn(n);
    return c ? &c->m_data : nullptr;
  }

  // The frames from `f` down its derivation, `f` first.
  std::vector<TXFrame*> Lineage(TXFrame* f) {
    std::vector<TXFrame*> out;
    while (f && out.size() <= static_cast<size_t>(kTXMaxComputeDepth)) {
      if (std::find(out.begin(), out.end(), f) != out.end()) break;
      out.push_back(f);
      f = Source(f);
    }
    return out;
  }

  // Derived row k of D -> source row (the first of a projected group).
  int64_t Back(const TXFrame* d, const TXColumnData* link, int64_t k) {
    if (!link || k < 0 || k >= link->Size()) return -1;
    if (d->m_derivation == TXDerivation::kProjectionRuns) return k == 0 ? 0 : Plus1(link->IntAt(k - 1));
    return link->IntAt(k);
  }
  static int64_t Plus1(int64_t v) { return v < 0 ? -1 : v + 1; }

  // Source row -> derived row of D, for every row of D's source.
  bool Forward(TXFrame* d, std::vector<int64_t>& f) {
    TXFrame* src = Source(d);
    const TXColumnData* link = Link(d);
    if (!src || !link) return Fail(TXString::Formatted("frame \"%b\" has no source to map rows from", d->m_name));
    const int64_t n = src->m_rows;
    f.assign(static_cast<size_t>(n), -1);
    const int64_t rows = std::min(d->m_rows, link->Size());
    if (d->m_derivation == TXDerivation::kProjectionRuns) {
      int64_t lo = 0;
      for (int64_t g = 0; g < rows; ++g) {
        const int64_t hi = link->IntAt(g);
        for (int64_t s = std::max<int64_t>(lo, 0); s <= hi && s < n; ++s) f[static_cast<size_t>(s)] = g;
        lo = hi < 0 ? lo : hi + 1;
      }
      return true;
    }
    if (d->m_derivation == TXDerivation::kProjectionValues) {
      std::vector<const TXColumnData*> dk;
      std::vector<Vec> sk;
      for (const std::string& key : ProjectionKeys(d)) {
        TXColumn* c = d->FindOwn(key);
        if (!c) return Fail(TXString::Formatted("projection \"%b\" lost its key \"%s\"", d->m_name, key));
        dk.push_back(&c->m_data);
        sk.emplace_back();
        if (!FetchWhole(src, key, sk.back())) return false;
      }
      std::unordered_map<std::string, int64_t> groups;
      std::string key;
      for (int64_t g = 0; g < rows; ++g) {
        key.clear();
        for (const TXColumnData* c : dk) c->AppendKey(g, key);
        groups.emplace(key, g);
      }
      for (int64_t s = 0; s < n; ++s) {
        key.clear();
        for (const Vec& v : sk) v.D().AppendKey(s, key);
        auto it = groups.find(key);
        if (it != groups.end()) f[static_cast<size_t>(s)] = it->second;
      }
      return true;
    }
    for (int64_t k = 0; k < rows; ++k) {
      const int64_t s = link->IntAt(k);
      if (s >= 0 && s < n && f[static_cast<size_t>(s)] < 0) f[static_cast<size_t>(s)] = k;
    }
    return true;
  }

  std::vector<std::string> ProjectionKeys(const TXFrame* d) {
    std::vector<std::string> keys;
    const TXScriptNode& t = d->m_tree;
    for (size_t i = 1; i < t.args.size(); ++i) {
      const TXScriptNode& a = t.args[i];
      if (a.type != TXScriptNode::kRef) continue;
      if (std::find(keys.begin(), keys.end(), a.column) == keys.end()) keys.push_back(a.column);
    }
    return keys;
  }

  // Maps rows of `from` to rows of `to`: back down to their nearest common
  // frame, then forward up to `to`. `rows` holds rows of `from`.
  bool MapRows(TXFrame* from, TXFrame* to, std::vector<int64_t>& rows) {
    if (from == to) return true;
    std::vector<TXFrame*> down = Lineage(from), up = Lineage(to);
    size_t i = 0, j = 0;
    bool found = false;
    for (i = 0; i < down.size() && !found; ++i) {
      for (j = 0; j < up.size(); ++j) {
        if (up[j] == down[i]) {
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (!found) {
      return Fail(TXString::Formatted("frames \"%b\" and \"%b\" are not derived one from the other", from->m_name,
                                      to->m_name));
    }
    for (size_t s = 0; s < i; ++s) {
      const TXColumnData* link = Link(down[s]);
      for (int64_t& r : rows) r = Back(down[s], link, r);
    }
    std::vector<int64_t> f;
    for (size_t s = j; s-- > 0;) {
      if (!Forward(up[s], f)) return false;
      for (int64_t& r : rows) r = (r >= 0 && r < static_cast<int64_t>(f.size())) ? f[static_cast<size_t>(r)] : -1;
    }
    return true;
  }

  // ---- columns ---------------------------------------------------------

  struct Access {
    const TXColumnData* data = nullptr;
    std::vector<std::pair<const TXFrame*, const TXColumnData*>> maps;
  };

  bool Resolve(const TXFrame* f, const std::string& name, Access& a, int depth = 0) {
    if (depth > kTXMaxComputeDepth) return false;
    if (TXColumn* c = f->FindOwn(name)) {
      a.data = &c->m_data;
      return true;
    }
    if (!IsOneToOne(f->m_derivation)) return false;
    const TXColumnData* link = Link(f);
    const TXFrame* src = f->m_source.empty() ? nullptr : m_store.FindFrame(f->m_source);
    if (!link || !src || src == f) return false;
    a.maps.emplace_back(f, link);
    return Resolve(src, name, a, depth + 1);
  }

  static TXTypedValue ValueAt(const Access& a, int64_t r) {
    for (const auto& m : a.maps) {
      if (r < 0 || r >= m.second->Size()) return TXTypedValue();
      r = m.second->IntAt(r);
    }
    if (r < 0 || r >= a.data->Size()) return TXTypedValue();
    return a.data->Get(r);
  }

  bool Column(const TXFrame* f, const std::string& name, Access& a) {
    if (Resolve(f, name, a)) return true;
    return Fail(TXString::Formatted("unknown column \"%s\" in frame \"%b\"", name, f->m_name));
  }

  // Every row of a column of f (borrowed when it is f's own).
  bool FetchWhole(const TXFrame* f, const std::string& name, Vec& out) {
    Access a;
    if (!Column(f, name, a)) return false;
    if (a.maps.empty() && a.data->Size() == f->m_rows) {
      out.ptr = a.data;
      return true;
    }
    std::vector<int64_t> rows(static_cast<size_t>(f->m_rows));
    std::iota(rows.begin(), rows.end(), 0);
    GatherThrough(a, rows, out.own);
    return true;
  }

  // Maps rows through the access's index columns, then gathers them.
  static void GatherThrough(const Access& a, std::vector<int64_t>& rows, TXColumnData& out) {
    for (const auto& m : a.maps) {
      const TXColumnData& link = *m.second;
      const int64_t n = link.Size();
      for (int64_t& r : rows) r = (r >= 0 && r < n) ? link.IntAt(r) : -1;
    }
    out.GatherRows(*a.data, rows);
  }

  bool Gather(const TXFrame* f, const std::string& name, std::vector<int64_t> rows, Vec& out) {
    Access a;
    if (!Column(f, name, a)) return false;
    for (int64_t& r : rows) {
      if (r >= f->m_rows) r = -1;
    }
    GatherThrough(a, rows, out.own);
    return true;
  }

  // The frame a reference names: its frame part, else the default.
  TXFrame* RefFrame(const TXScriptNode& n, TXFrame* dflt) {
    if (n.frame.empty()) return dflt;
    if (dflt && n.frame == dflt->m_name.str()) return dflt;
    return Frame(n.frame, true);
  }

  // ---- row expressions -------------------------------------------------

  bool Eval(const TXScriptNode& n, TXFrame* L, Vec& out) {
    if (++m_steps > kMaxNodes) return Fail("expression too large");
    switch (n.type) {
      case TXScriptNode::kLiteral: out = Vec::Scalar(n.literal); return true;
      case TXScriptNode::kRef: return EvalRef(n, L, out);
      case TXScriptNode::kCall: return EvalCall(n, L, out);
    }
    return false;
  }

  bool EvalRef(const TXScriptNode& n, TXFrame* L, Vec& out) {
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
      if (idx.scalar) {
        Access a;
        if (!Column(F, n.column, a)) return false;
        const int64_t r = idx.IntAt(0);
        out = Vec::Scalar(r < F->m_rows ? ValueAt(a, r) : TXTypedValue());
        return true;
      }
      std::vector<int64_t> at(static_cast<size_t>(rows));
      for (int64_t r = 0; r < rows; ++r) at[static_cast<size_t>(r)] = idx.IntAt(r);
      return Gather(F, n.column, std::move(at), out);
    }
    if (F == L) return FetchWhole(L, n.column, out);
    std::vector<int64_t> at(static_cast<size_t>(rows));
    std::iota(at.begin(), at.end(), 0);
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

  bool EvalArgs(const TXScriptNode& n, TXFrame* L, std::vector<Vec>& v) {
    v.resize(n.args.size());
    for (size_t i = 0; i < n.args.size(); ++i) {
      if (!Eval(n.args[i], L, v[i])) return false;
    }
    return true;
  }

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

  bool WholeColumnArg(const TXScriptNode& n, size_t i) {
    if (i < n.args.size() && n.args[i].IsColumnArg() && !n.args[i].frame.empty()) return true;
    return Fail(TXString::Formatted("offset %d: argument %u of %s must be a column F/C", n.offset,
                                    static_cast<uint32_t>(i + 1), n.function));
  }

  static TXTypedValue Arith(char op, const TXTypedValue& a, const TXTypedValue& b);
  static TXTypedValue Comparison(const std::string& f, const TXTypedValue& a, const TXTypedValue& b);

  bool EvalCall(const TXScriptNode& n, TXFrame* L, Vec& out) {
    const std::string& f = n.function;
    const int64_t rows = L->m_rows;
    if (f == "PUSH_CURRENT_INDEX") {
      if (!Arity(n, 0)) return false;
      out = Vec();
      out.own.Reserve(rows);
      for (int64_t r = 0; r < rows; ++r) out.own.PushInteger(static_cast<int32_t>(r));
      return true;
    }
    if (f == "PUSH_EMPTY") {
      out = Vec::Scalar(TXTypedValue());
      return true;
    }
    if (f == "PROJECTOR" || f == "GET_MIN_INDEX" || f == "GET_MAX_INDEX") return EvalRowLink(n, L, out);
    if (f == "AGG") return EvalAgg(n, L, out);
    if (f == "CTX") return EvalCtx(n, L, out);
    if (f == "CALL") return Fail(TXString::Formatted("offset %d: CALL: no function is registered", n.offset));

    std::vector<Vec> a;
    if (f == "CAST_DATE" || f == "CAST_TIME") {
      if (!Arity(n, 1) || !EvalArgs(n, L, a)) return false;
      const bool date = f == "CAST_DATE";
      Elementwise(a, rows, out, [date](const std::vector<TXTypedValue>& v) {
        bool ok = false;
        const int64_t x = v[0].ToLong(&ok);
        if (!ok) return v[0].IsEmpty() ? TXTypedValue() : TXTypedValue::FromError(kTXErrorWrongType);
        const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(x));
        return date ? TXTypedValue::FromDate(w) : TXTypedValue::FromTime(w);
      });
      return true;
    }
    if (f == "CAST_DATE_TIME") {
      if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
      Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
        bool ok1 = false, ok2 = false;
        const int64_t t = v[0].ToLong(&ok1), d = v[1].ToLong(&ok2);
        if (!ok1 || !ok2) return TXTypedValue();
        return TXTypedValue::FromDateTime(static_cast<int32_t>(static_cast<uint32_t>(d)),
                                          static_cast<int32_t>(static_cast<uint32_t>(t)));
      });
      return true;
    }
    if (f == "EQUAL") {
      if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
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
        return Arith('-', TXTypedValue::FromLong(0), v[0]);
      });
      return true;
    }
    if (f == "NOT_EQUAL" || f == "LESS" || f == "LESS_EQUAL" || f == "GREATER" || f == "GREATER_EQUAL") {
      if (!Arity(n, 2) || !EvalArgs(n, L, a)) return false;
      Elementwise(a, rows, out, [&f](const std::vector<TXTypedValue>& v) { return Comparison(f, v[0], v[1]); });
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
      if (!Arity(n, 3) || !EvalArgs(n, L, a)) return false;
      Elementwise(a, rows, out, [](const std::vector<TXTypedValue>& v) {
        if (v[0].IsEmpty()) return TXTypedValue();
        if (v[0].IsError()) return v[0];
        return Truthy(v[0]) ? v[1] : v[2];
      });
      return true;
    }
    return Fail(TXString::Formatted("offset %d: unknown function \"%s\"", n.offset, f));
  }

  // PROJECTOR(P/Index), GET_MIN_INDEX(X/Index), GET_MAX_INDEX(X/Index).
  bool EvalRowLink(const TXScriptNode& n, TXFrame* L, Vec& out) {
    if (!Arity(n, 1) || !WholeColumnArg(n, 0)) return false;
    TXFrame* X = Frame(n.args[0].frame, true);
    if (!X) return false;
    const int64_t rows = L->m_rows;
    std::vector<int64_t> lo(static_cast<size_t>(rows));
    std::iota(lo.begin(), lo.end(), 0);
    if (n.function == "PROJECTOR") {
      if (!MapRows(L, X, lo)) return false;
    } else {
      std::vector<int64_t> hi = lo;
      if (!MapRange(L, X, lo, hi)) return false;
      if (n.function == "GET_MAX_INDEX") lo.swap(hi);
    }
    out = Vec();
    out.own.Reserve(rows);
    for (int64_t r : lo) out.own.PushInteger(static_cast<int32_t>(r));
    return true;
  }

  // For each row of Y, the first and last row of X that fall in it.
  bool MapRange(TXFrame* Y, TXFrame* X, std::vector<int64_t>& lo, std::vector<int64_t>& hi) {
    if (Y == X) return true;
    std::vector<TXFrame*> down = Lineage(Y), up = Lineage(X);
    size_t i = 0, j = 0;
    bool found = false;
    for (i = 0; i < down.size(); ++i) {
      auto it = std::find(up.begin(), up.end(), down[i]);
      if (it != up.end()) {
        j = static_cast<size_t>(it - up.begin());
        found = true;
        break;
      }
    }
    if (!found) {
      return Fail(TXString::Formatted("frames \"%b\" and \"%b\" are not derived one from the other", Y->m_name,
                                      X->m_name));
    }
    for (size_t s = 0; s < i; ++s) {
      TXFrame* d = down[s];
      const TXColumnData* link = Link(d);
      for (size_t r = 0; r < lo.size(); ++r) {
        if (lo[r] < 0 || hi[r] < 0 || !link) {
          lo[r] = hi[r] = -1;
          continue;
        }
        if (d->m_derivation == TXDerivation::kProjectionRuns) {
          const int64_t a = lo[r] == 0 ? 0 : (lo[r] - 1 < link->Size() ? Plus1(link->GetInteger(lo[r] - 1)) : -1);
          const int64_t b = hi[r] < link->Size() ? link->GetInteger(hi[r]) : -1;
          lo[r] = a;
          hi[r] = b;
        } else {
          lo[r] = Back(d, link, lo[r]);
          hi[r] = Back(d, link, hi[r]);
        }
      }
    }
    std::vector<int64_t> f;
    for (size_t s = j; s-- > 0;) {
      if (!Forward(up[s], f)) return false;
      auto map = [&f](int64_t r) { return (r >= 0 && r < static_cast<int64_t>(f.size())) ? f[r] : -1; };
      for (size_t r = 0; r < lo.size(); ++r) {
        lo[r] = map(lo[r]);
        hi[r] = map(hi[r]);
      }
    }
    return true;
  }

  // AGG("name", F/C): the aggregate of F/C over the F rows in each L row.
  bool EvalAgg(const TXScriptNode& n, TXFrame* L, Vec& out) {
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
    Access a;
    if (!Column(F, n.args[1].column, a)) return false;
    const int64_t rows = L->m_rows;
    // When L is F or derived from it through projections of runs, each L row
    // holds a range of F rows: walk them in order. Otherwise map every F row
    // to its L row.
    bool ranges = true;
    {
      const std::vector<TXFrame*> down = Lineage(L);
      auto it = std::find(down.begin(), down.end(), F);
      ranges = it != down.end();
      for (auto s = down.begin(); ranges && s != it; ++s) ranges = (*s)->m_derivation == TXDerivation::kProjectionRuns;
    }
    std::vector<int64_t> group, lo, hi;
    if (ranges) {
      lo.resize(static_cast<size_t>(rows));
      std::iota(lo.begin(), lo.end(), 0);
      hi = lo;
      if (!MapRange(L, F, lo, hi)) return false;
    } else {
      group.resize(static_cast<size_t>(F->m_rows));
      std::iota(group.begin(), group.end(), 0);
      if (!MapRows(F, L, group)) return false;
    }
    const TXColumnData& d = *a.data;
    const int64_t dsize = d.Size();
    std::vector<double> sum(static_cast<size_t>(rows), 0.0);
    std::vector<int64_t> isum(static_cast<size_t>(rows), 0), count(static_cast<size_t>(rows), 0);
    std::vector<uint8_t> real(static_cast<size_t>(rows), 0), bad(static_cast<size_t>(rows), 0);
    std::vector<int64_t> best(static_cast<size_t>(rows), -1);
    const int64_t fRows = F->m_rows;
    int64_t g = 0, f = -1, end = -1;
    for (;;) {
      // Next (group, F row) pair.
      if (ranges) {
        if (++f > end) {
          while (g < rows && (lo[static_cast<size_t>(g)] < 0 || hi[static_cast<size_t>(g)] < lo[static_cast<size_t>(g)]))
            ++g;
          if (g >= rows) break;
          f = lo[static_cast<size_t>(g)];
          end = std::min(hi[static_cast<size_t>(g)], fRows - 1);
          ++g;
          if (f > end) continue;
        }
      } else {
        if (++f >= fRows) break;
        g = group[static_cast<size_t>(f)] + 1;
        if (g <= 0 || g > rows) continue;
      }
      const int64_t grp = g - 1;
      // The row of the column's own frame that F's row f shows.
      int64_t s = f;
      for (const auto& m : a.maps) s = (s >= 0 && s < m.second->Size()) ? m.second->IntAt(s) : -1;
      if (s < 0 || s >= dsize || d.IsEmptyAt(s)) continue;
      const size_t gi = static_cast<size_t>(grp);
      ++count[gi];
      const TXValueKind k = d.KindAt(s);
      if (op == kMin || op == kMax) {
        if (best[gi] < 0) {
          best[gi] = s;
        } else {
          const int c = TXCompareRows(d, s, d, best[gi]);
          if ((op == kMin && c < 0) || (op == kMax && c > 0)) best[gi] = s;
        }
      } else if (op != kCount) {
        if (k == kTXValueLong || k == kTXValueULong || k == kTXValueBoolean) {
          isum[gi] += d.GetInteger(s);
        } else if (k == kTXValueDouble) {
          sum[gi] += d.OrderNumberAt(s);
          real[gi] = 1;
        } else {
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
        out.own.PushBack(TXTypedValue::FromDouble((sum[gi] + static_cast<double>(isum[gi])) /
                                                  static_cast<double>(count[gi])));
      } else if (!real[gi] && isum[gi] >= INT32_MIN && isum[gi] <= INT32_MAX) {
        out.own.PushInteger(static_cast<int32_t>(isum[gi]));
      } else {
        out.own.PushBack(TXTypedValue::FromDouble(sum[gi] + static_cast<double>(isum[gi])));
      }
    }
    return true;
  }

  // CTX(F/C, dir, F/K, L/K[], ...): F/C at the F row whose keys equal the
  // current row's.
  bool EvalCtx(const TXScriptNode& n, TXFrame* L, Vec& out) {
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
      rowOf.emplace(key, s);
    }
    out = Vec();
    const int64_t rows = L->m_rows;
    out.own.Reserve(rows);
    for (int64_t r = 0; r < rows; ++r) {
      key.clear();
      for (const Vec& v : lkeys) v.D().AppendKey(v.Pos(r), key);
      auto it = rowOf.find(key);
      out.own.PushBack(it == rowOf.end() ? TXTypedValue() : ValueAt(target, it->second));
    }
    return true;
  }

  // ---- frame functions -------------------------------------------------

  TXFrame* ArgFrame(const TXScriptNode& n, size_t i) {
    if (i >= n.args.size() || !n.args[i].IsBareName()) {
      Fail(TXString::Formatted("offset %d: argument %u of %s must be a frame name", n.offset,
                               static_cast<uint32_t>(i + 1), n.function));
      return nullptr;
    }
    return Frame(n.args[i].column, true);
  }

  // A column of S named as an argument: F/C with F = S, /C or C.
  bool ArgColumn(const TXScriptNode& a, TXFrame* S, Vec& out, std::string* name = nullptr) {
    if (a.type != TXScriptNode::kRef || a.index != TXScriptNode::kNoIndex) {
      return Fail(TXString::Formatted("offset %d: expected a column of \"%b\"", a.offset, S->m_name));
    }
    if (!a.frame.empty() && a.frame != S->m_name.str()) {
      return Fail(TXString::Formatted("offset %d: \"%s/%s\" is not a column of \"%b\"", a.offset, a.frame, a.column,
                                      S->m_name));
    }
    if (name) *name = a.column;
    return FetchWhole(S, a.column, out);
  }

  static void PushIndex(TXScriptInterpreter::FrameResult& r, const char* name, std::vector<int32_t>&& rows) {
    TXColumnData d;
    d.AssignIntegers(rows);
    r.columns.emplace_back(name, std::move(d));
    r.types.push_back(kTXColumnTypeRowIndex);
  }

  bool Run(TXFrame& frame, TXScriptInterpreter::FrameResult& r) {
    const TXScriptNode& n = frame.m_tree;
    const std::string& f = n.function;
    if (f == "SORT") return RunSort(n, r);
    if (f == "SELECTION" || f == "SELECTION_EQUALS" || f == "SELECTION_NOT_EMPTY") return RunSelection(n, r);
    if (f == "PROJECTION") return RunProjection(n, r);
    if (f == "JOIN") return RunJoin(n, r);
    if (f == "JOIN_FULL") return RunJoinFull(n, r);
    return Fail(TXString::Formatted("unknown frame function \"%s\"", f));
  }

  bool RunSort(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
    TXFrame* S = ArgFrame(n, 0);
    if (!S) return false;
    if (n.args.size() < 2 || n.args[1].type != TXScriptNode::kRef || n.args[1].index != TXScriptNode::kNoIndex ||
        (n.args.size() - 2) % 2 != 0) {
      return Fail("SORT takes a frame, its reverse-index column and pairs of direction and key");
    }
    std::vector<Vec> keys;
    std::vector<bool> desc;
    for (size_t i = 2; i < n.args.size(); i += 2) {
      const TXScriptNode& d = n.args[i];
      const char c = d.literal.GetCharacter();
      if (d.type != TXScriptNode::kLiteral || d.literal.GetKind() != kTXValueCharacter || (c != 'A' && c != 'D')) {
        return Fail(TXString::Formatted("offset %d: a sort direction is 'A' or 'D'", d.offset));
      }
      desc.push_back(c == 'D');
      keys.emplace_back();
      if (!ArgColumn(n.args[i + 1], S, keys.back())) return false;
    }
    const int64_t rows = S->m_rows;
    std::vector<int32_t> perm(static_cast<size_t>(rows));
    std::iota(perm.begin(), perm.end(), 0);
    SortRows(perm, keys, desc);
    // The reverse index: for each source row, its row in the sort.
    const TXScriptNode& rev = n.args[1];
    if (!rev.frame.empty() && rev.frame != S->m_name.str()) {
      return Fail("the reverse index of SORT must be a column of the sorted frame");
    }
    TXColumn* R = S->FindOwn(rev.column);
    if (!R) return Fail(TXString::Formatted("unknown column \"%s\" in frame \"%b\"", rev.column, S->m_name));
    R->m_data.Resize(rows);
    for (int64_t s = 0; s < rows; ++s) R->m_data.SetInteger(s, -1);
    for (int64_t k = 0; k < rows; ++k) R->m_data.SetInteger(perm[static_cast<size_t>(k)], static_cast<int32_t>(k));
    r.rows = rows;
    PushIndex(r, kIndex, std::move(perm));
    return true;
  }

  // A key as a small integer code per row that orders like the key, when it
  // has one: all its rows empty or of one order class, texts (ranked in byte
  // order) or integral numbers in a range below 2^24.
  static bool KeyCodes(const Vec& key, int64_t rows, bool desc, std::vector<uint32_t>& code, uint64_t& bound) {
    const TXColumnData& d = key.D();
    int cls = -1;
    double lo = 0, hi = 0;
    for (int64_t r = 0; r < (key.scalar ? 1 : rows); ++r) {
      const int c = d.OrderClassAt(r);
      if (c == 0) continue;
      if (cls >= 0 && c != cls) return false;
      cls = c;
      if (c == 2) continue;
      const double x = d.OrderNumberAt(r);
      if (x != std::floor(x)) return false;
    }
    std::vector<double> ranks;
    if (cls == 2) {
      ranks = d.TextRanks();
      hi = static_cast<double>(ranks.size());
      lo = 0;
    } else {
      bool first = true;
      for (int64_t r = 0; r < (key.scalar ? 1 : rows); ++r) {
        if (d.OrderClassAt(r) == 0) continue;
        const double x = d.OrderNumberAt(r);
        if (first || x < lo) lo = x;
        if (first || x > hi) hi = x;
        first = false;
      }
    }
    if (hi - lo >= static_cast<double>(1 << 24)) return false;
    bound = static_cast<uint64_t>(hi - lo) + 2;
    code.resize(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t p = key.Pos(r);
      uint32_t v = 0;
      if (d.OrderClassAt(p) != 0) {
        v = 1 + static_cast<uint32_t>(cls == 2 ? ranks[d.TextIdAt(p)] : d.OrderNumberAt(p) - lo);
      }
      code[static_cast<size_t>(r)] = desc ? static_cast<uint32_t>(bound - 1) - v : v;
    }
    return true;
  }

  // Stable sort of row numbers by typed keys. Keys with small codes are
  // combined into one integer per row and radix sorted; others are compared
  // as an order class and a number per row (texts: their rank).
  static void SortRows(std::vector<int32_t>& perm, const std::vector<Vec>& keys, const std::vector<bool>& desc) {
    if (keys.empty()) return;
    const int64_t rows = static_cast<int64_t>(perm.size());
    {
      std::vector<uint64_t> combined(static_cast<size_t>(rows), 0);
      uint64_t span = 1;
      bool ok = true;
      std::vector<uint32_t> code;
      for (size_t i = 0; i < keys.size() && ok; ++i) {
        uint64_t bound = 0;
        ok = KeyCodes(keys[i], rows, desc[i], code, bound) && span <= (uint64_t{1} << 48) / bound;
        if (!ok) break;
        span *= bound;
        for (size_t r = 0; r < code.size(); ++r) combined[r] = combined[r] * bound + code[r];
      }
      if (ok) {
        RadixSort(perm, combined, span);
        return;
      }
    }
    struct Key {
      std::vector<uint8_t> cls;
      std::vector<double> num;
      bool desc;
    };
    std::vector<Key> k(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const TXColumnData& d = keys[i].D();
      const std::vector<double> ranks = d.TextRanks();
      k[i].desc = desc[i];
      k[i].cls.resize(static_cast<size_t>(rows));
      k[i].num.resize(static_cast<size_t>(rows));
      for (int64_t r = 0; r < rows; ++r) {
        const int64_t p = keys[i].Pos(r);
        const int c = d.OrderClassAt(p);
        k[i].cls[static_cast<size_t>(r)] = static_cast<uint8_t>(c);
        k[i].num[static_cast<size_t>(r)] = c == 2 ? ranks[d.TextIdAt(p)] : d.OrderNumberAt(p);
      }
    }
    std::stable_sort(perm.begin(), perm.end(), [&k](int32_t a, int32_t b) {
      for (const Key& key : k) {
        const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
        int c = 0;
        if (key.cls[x] != key.cls[y]) {
          c = key.cls[x] < key.cls[y] ? -1 : 1;
        } else if (key.num[x] != key.num[y]) {
          c = key.num[x] < key.num[y] ? -1 : 1;
        }
        if (c != 0) return key.desc ? c > 0 : c < 0;
      }
      return false;
    });
  }

  // Stable LSD radix sort of `perm` (initially 0..n-1) by key[perm[i]].
  // Each key is packed above its row number, so the passes read memory in
  // order.
  static void RadixSort(std::vector<int32_t>& perm, const std::vector<uint64_t>& key, uint64_t span) {
    constexpr int kBits = 11;
    constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
    const bool packed = span <= (uint64_t{1} << 32);
    std::vector<uint64_t> v(perm.size()), tmp(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) v[i] = packed ? (key[i] << 32) | static_cast<uint32_t>(i) : i;
    std::vector<size_t> count(kMask + 1);
    for (int shift = 0; shift < 64 && ((span - 1) >> shift) != 0; shift += kBits) {
      std::fill(count.begin(), count.end(), 0);
      auto digit = [&](uint64_t x) { return ((packed ? x >> 32 : key[x]) >> shift) & kMask; };
      for (uint64_t x : v) ++count[digit(x)];
      size_t sum = 0;
      for (size_t& c : count) {
        const size_t n = c;
        c = sum;
        sum += n;
      }
      for (uint64_t x : v) tmp[count[digit(x)]++] = x;
      v.swap(tmp);
    }
    for (size_t i = 0; i < perm.size(); ++i) perm[i] = static_cast<int32_t>(static_cast<uint32_t>(v[i]));
  }

  bool RunSelection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
    TXFrame* S = ArgFrame(n, 0);
    if (!S) return false;
    const int64_t rows = S->m_rows;
    std::vector<int32_t> keep;
    if (n.function == "SELECTION") {
      if (n.args.size() != 2) return Fail("SELECTION takes a frame and a condition");
      Vec c;
      if (!Eval(n.args[1], S, c)) return false;
      for (int64_t i = 0; i < rows; ++i) {
        if (Truthy(c.At(i))) keep.push_back(static_cast<int32_t>(i));
      }
    } else if (n.function == "SELECTION_EQUALS") {
      if (n.args.size() % 2 != 1) return Fail("SELECTION_EQUALS takes a frame and pairs of column and value");
      std::vector<Vec> cols, vals;
      for (size_t i = 1; i < n.args.size(); i += 2) {
        cols.emplace_back();
        vals.emplace_back();
        if (!ArgColumn(n.args[i], S, cols.back()) || !Eval(n.args[i + 1], S, vals.back())) return false;
      }
      for (int64_t i = 0; i < rows; ++i) {
        bool all = true;
        for (size_t j = 0; j < cols.size() && all; ++j) all = TXTypedValue::Equals(cols[j].At(i), vals[j].At(i));
        if (all) keep.push_back(static_cast<int32_t>(i));
      }
    } else {
      if (n.args.size() < 2) return Fail("SELECTION_NOT_EMPTY takes a frame and columns");
      std::vector<Vec> cols(n.args.size() - 1);
      for (size_t i = 1; i < n.args.size(); ++i) {
        if (!ArgColumn(n.args[i], S, cols[i - 1])) return false;
      }
      for (int64_t i = 0; i < rows; ++i) {
        bool any = false;
        for (const Vec& c : cols) any = any || !c.D().IsEmptyAt(c.Pos(i));
        if (any) keep.push_back(static_cast<int32_t>(i));
      }
    }
    r.rows = static_cast<int64_t>(keep.size());
    PushIndex(r, kIndex, std::move(keep));
    return true;
  }

  bool RunProjection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
    TXFrame* S = ArgFrame(n, 0);
    if (!S) return false;
    size_t first = 1;
    bool runs = false;
    if (n.args.size() > 1 && n.args[1].type == TXScriptNode::kLiteral) {
      if (n.args[1].literal.GetKind() != kTXValueCharacter || n.args[1].literal.GetCharacter() != 'D') {
        return Fail(TXString::Formatted("offset %d: PROJECTION takes 'D' or keys", n.args[1].offset));
      }
      runs = true;
      first = 2;
    }
    std::vector<std::string> names;
    std::vector<Vec> keys;
    for (size_t i = first; i < n.args.size(); ++i) {
      std::string name;
      Vec v;
      if (!ArgColumn(n.args[i], S, v, &name)) return false;
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      if (IsEngineName(name)) return Fail(TXString::Formatted("\"%s\" cannot be a projection key", name));
      names.push_back(name);
      keys.push_back(std::move(v));
    }
    const int64_t rows = S->m_rows;
    std::vector<int32_t> index, firstRow;
    auto same = [&keys](int64_t a, int64_t b) {
      for (const Vec& k : keys) {
        if (!k.D().SameAt(k.Pos(a), k.Pos(b))) return false;
      }
      return true;
    };
    if (runs) {
      for (int64_t i = 0; i < rows; ++i) {
        if (i == 0 || !same(i - 1, i)) {
          if (i > 0) index.push_back(static_cast<int32_t>(i - 1));
          firstRow.push_back(static_cast<int32_t>(i));
        }
      }
      if (rows > 0) index.push_back(static_cast<int32_t>(rows - 1));
    } else {
      std::vector<int32_t> perm(static_cast<size_t>(rows));
      std::iota(perm.begin(), perm.end(), 0);
      SortRows(perm, keys, std::vector<bool>(keys.size(), false));
      for (size_t i = 0; i < perm.size(); ++i) {
        if (i == 0 || !same(perm[i - 1], perm[i])) {
          index.push_back(perm[i]);
          firstRow.push_back(perm[i]);
        }
      }
    }
    r.rows = static_cast<int64_t>(index.size());
    PushIndex(r, kIndex, std::move(index));
    for (size_t k = 0; k < names.size(); ++k) {
      TXColumnData d;
      d.Reserve(r.rows);
      for (int32_t s : firstRow) d.PushFrom(keys[k].D(), keys[k].Pos(s));
      r.columns.emplace_back(names[k], std::move(d));
      r.types.push_back(kTXColumnTypeAnyValue);
    }
    return true;
  }

  bool RunJoin(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
    TXFrame* C = ArgFrame(n, 0);
    TXFrame* A = C ? ArgFrame(n, 1) : nullptr;
    if (!A) return false;
    if (n.args.size() < 4) return Fail("JOIN takes two frames and two '+' flags");
    const bool keepC = n.args[2].literal.GetCharacter() == '+';
    const bool keepA = n.args[3].literal.GetCharacter() == '+';
    std::vector<Vec> cLinks, aLinks;
    std::vector<std::string> outNames;
    struct Piece {
      bool link;
      size_t linkIndex;
      bool fromC;
      Vec values;
    };
    std::vector<Piece> pieces;
    auto sideOf = [&](const TXScriptNode& a, bool& fromC) {
      if (a.type != TXScriptNode::kRef || a.index != TXScriptNode::kNoIndex || a.frame.empty()) return false;
      if (a.frame == C->m_name.str()) fromC = true;
      else if (a.frame == A->m_name.str()) fromC = false;
      else return false;
      return true;
    };
    for (size_t i = 4; i < n.args.size();) {
      const TXScriptNode& a = n.args[i];
      bool fromC = false;
      if (!sideOf(a, fromC)) {
        return Fail(TXString::Formatted("offset %d: a JOIN piece begins with a column of \"%b\" or \"%b\"", a.offset,
                                        C->m_name, A->m_name));
      }
      if (i + 1 < n.args.size() && n.args[i + 1].type == TXScriptNode::kRef) {
        // Link piece: C/f, A/t, "name", "="
        const TXScriptNode& t = n.args[i + 1];
        if (i + 3 >= n.args.size() || !fromC || t.frame != A->m_name.str() || t.index != TXScriptNode::kNoIndex ||
            !n.args[i + 2].quoted || !n.args[i + 3].quoted) {
          return Fail(TXString::Formatted("offset %d: a JOIN link is C/f,A/t,\"name\",\"=\"", a.offset));
        }
        if (n.args[i + 3].literal.GetString() != "=") {
          return Fail(TXString::Formatted("offset %d: the only JOIN comparison is \"=\"", n.args[i + 3].offset));
        }
        cLinks.emplace_back();
        aLinks.emplace_back();
        if (!FetchWhole(C, a.column, cLinks.back()) || !FetchWhole(A, n.args[i + 1].column, aLinks.back())) {
          return false;
        }
        pieces.push_back({true, cLinks.size() - 1, true, Vec()});
        outNames.push_back(n.args[i + 2].literal.GetString());
        i += 4;
      } else {
        if (i + 1 >= n.args.size() || !n.args[i + 1].quoted) {
          return Fail(TXString::Formatted("offset %d: a JOIN output is X/col,\"name\"", a.offset));
        }
        Piece p{false, 0, fromC, Vec()};
        if (!FetchWhole(fromC ? C : A, a.column, p.values)) return false;
        pieces.push_back(std::move(p));
        outNames.push_back(n.args[i + 1].literal.GetString());
        i += 2;
      }
    }
    std::vector<int32_t> ic, ia;
    std::unordered_map<std::string, std::vector<int32_t>> byKey;
    std::string key;
    for (int64_t a = 0; a < A->m_rows; ++a) {
      key.clear();
      for (const Vec& v : aLinks) v.D().AppendKey(a, key);
      byKey[key].push_back(static_cast<int32_t>(a));
    }
    std::vector<uint8_t> matched(static_cast<size_t>(A->m_rows), 0);
    for (int64_t c = 0; c < C->m_rows; ++c) {
      key.clear();
      for (const Vec& v : cLinks) v.D().AppendKey(c, key);
      auto it = byKey.find(key);
      if (it == byKey.end()) {
        if (keepC) {
          ic.push_back(static_cast<int32_t>(c));
          ia.push_back(-1);
        }
        continue;
      }
      if (ic.size() + it->second.size() > static_cast<size_t>(kTXMaxFrameRows)) return Fail("JOIN: too many rows");
      for (int32_t a : it->second) {
        ic.push_back(static_cast<int32_t>(c));
        ia.push_back(a);
        matched[static_cast<size_t>(a)] = 1;
      }
    }
    if (keepA) {
      for (int64_t a = 0; a < A->m_rows; ++a) {
        if (!matched[static_cast<size_t>(a)]) {
          ic.push_back(-1);
          ia.push_back(static_cast<int32_t>(a));
        }
      }
    }
    r.rows = static_cast<int64_t>(ic.size());
    for (size_t p = 0; p < pieces.size(); ++p) {
      TXColumnData d;
      d.Reserve(r.rows);
      for (int64_t row = 0; row < r.rows; ++row) {
        const int32_t c = ic[static_cast<size_t>(row)], a = ia[static_cast<size_t>(row)];
        if (pieces[p].link) {
          const size_t l = pieces[p].linkIndex;
          if (c >= 0) d.PushFrom(cLinks[l].D(), c);
          else d.PushFrom(aLinks[l].D(), a);
        } else {
          d.PushFrom(pieces[p].values.D(), pieces[p].fromC ? c : a);
        }
      }
      r.columns.emplace_back(outNames[p], std::move(d));
      r.types.push_back(kTXColumnTypeAnyValue);
    }
    PushIndex(r, kIndex1, std::move(ic));
    PushIndex(r, kIndex2, std::move(ia));
    return true;
  }

  bool RunJoinFull(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
    if (n.args.size() != 2) return Fail("JOIN_FULL takes two frames");
    TXFrame* A = ArgFrame(n, 0);
    TXFrame* B = A ? ArgFrame(n, 1) : nullptr;
    if (!B) return false;
    std::vector<Vec> ak, bk;
    for (const auto& c : B->m_columns) {
      const std::string& name = c->m_name.str();
      Access probe;
      if (IsEngineName(name) || !Resolve(A, name, probe)) continue;
      ak.emplace_back();
      bk.emplace_back();
      if (!FetchWhole(A, name, ak.back()) || !FetchWhole(B, name, bk.back())) return false;
    }
    std::unordered_map<std::string, int32_t> inB;
    std::string key;
    for (int64_t b = 0; b < B->m_rows; ++b) {
      key.clear();
      for (const Vec& v : bk) v.D().AppendKey(b, key);
      inB.emplace(key, static_cast<int32_t>(b));
    }
    std::vector<int32_t> i1, i2;
    for (int64_t a = 0; a < A->m_rows; ++a) {
      key.clear();
      for (const Vec& v : ak) v.D().AppendKey(a, key);
      auto it = inB.find(key);
      if (it != inB.end()) {
        i1.push_back(static_cast<int32_t>(a));
        i2.push_back(it->second);
      }
    }
    r.rows = static_cast<int64_t>(i1.size());
    PushIndex(r, kIndex1, std::move(i1));
    PushIndex(r, kIndex2, std::move(i2));
    return true;
  }

 private:
  static constexpr int64_t kMaxNodes = 1'000'000;
  TXLocalResultStore& m_store;
  TXString& m_error;
  int64_t m_steps = 0;
};

TXTypedValue TXScriptInterpreter::Evaluator::Arith(char op, const TXTypedValue& a, const TXTypedValue& b) {
  if (a.IsEmpty() || b.IsEmpty()) return TXTypedValue();
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsNumeric() || !b.IsNumeric()) return TXTypedValue::FromError(kTXErrorWrongType);
  const bool ints = a.GetKind() != kTXValueDouble && b.GetKind() != kTXValueDouble;
  if (ints && op != '/') {
    const int64_t x = a.ToLong(), y = b.ToLong();
    int64_t z = 0;
    switch (op) {
      case '+': z = x + y; break;
      case '-': z = x - y; break;
      case '*': z = x * y; break;
      case '%':
        if (y == 0) return TXTypedValue::FromError(kTXErrorDivByZero);
        z = x % y;
        break;
    }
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
      return TXTypedValue::FromDouble(std::fmod(x, y));
  }
}

TXTypedValue TXScriptInterpreter::Evaluator::Comparison(const std::string& f, const TXTypedValue& a, const TXTypedValue& b) {
  if (a.IsEmpty() || b.IsEmpty()) return TXTypedValue();
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (f == "NOT_EQUAL") return TXTypedValue::FromLong(TXTypedValue::Equals(a, b) ? 0 : 1);
  const bool comparable = (a.IsNumeric() && b.IsNumeric()) || (a.IsText() && b.IsText()) ||
                          a.GetKind() == b.GetKind();
  if (!comparable) return TXTypedValue::FromError(kTXErrorWrongType);
  const int c = TXTypedValue::Compare(a, b);
  bool r = false;
  if (f == "LESS") r = c < 0;
  else if (f == "LESS_EQUAL") r = c <= 0;
  else if (f == "GREATER") r = c > 0;
  else r = c >= 0;
  return TXTypedValue::FromLong(r ? 1 : 0);
}

TXSuccess TXScriptInterpreter::Describe(const TXScriptNode& s, TXDerivation& derivation, std::string& source,
                                        std::vector<std::string>& reads, TXString& error) {
  derivation = TXDerivation::kNone;
  source.clear();
  reads.clear();
  if (s.type != TXScriptNode::kCall) {
    error = "a frame script is a frame function";
    return TXSuccess();
  }
  const std::string& f = s.function;
  if (f == "SORT") {
    derivation = TXDerivation::kSort;
  } else if (f == "SELECTION" || f == "SELECTION_EQUALS" || f == "SELECTION_NOT_EMPTY") {
    derivation = TXDerivation::kSelection;
  } else if (f == "PROJECTION") {
    const bool runs = s.args.size() > 1 && s.args[1].type == TXScriptNode::kLiteral;
    derivation = runs ? TXDerivation::kProjectionRuns : TXDerivation::kProjectionValues;
  } else if (f == "JOIN") {
    derivation = TXDerivation::kJoin;
  } else if (f == "JOIN_FULL") {
    derivation = TXDerivation::kJoinFull;
  } else {
    error = TXString::Formatted("unknown frame function \"%s\"", f);
    return TXSuccess();
  }
  if (s.args.empty() || !s.args[0].IsBareName()) {
    error = TXString::Formatted("%s: the first argument must be a frame name", f);
    return TXSuccess();
  }
  source = s.args[0].column;
  auto add = [&reads](const std::string& n) {
    if (!n.empty() && std::find(reads.begin(), reads.end(), n) == reads.end()) reads.push_back(n);
  };
  add(source);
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
    return TXSuccess();
  }
  if (out.rows > kTXMaxFrameRows) {
    error = "too many rows";
    return TXSuccess();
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
    return TXSuccess();
  }
  const int64_t rows = local.GetRowCount();
  if (!v.scalar && v.ptr == nullptr && v.own.Size() == rows) {
    out = std::move(v.own);
    return TXSuccess::Success();
  }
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
  if (row < 0 || row >= frame.GetRowCount() || !ev.Resolve(&frame, name, a)) return TXTypedValue();
  return Evaluator::ValueAt(a, row);
}
