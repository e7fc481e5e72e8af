// Frame functions: the selections, PROJECTION, JOIN, JOIN_FULL (SORT: evaluator_sort.cpp).

#include "dataforge/internal/script_evaluator.h"

using namespace txdataforge;

// Evaluates the parsed formula of a derived frame into result columns. Run picks a handler by
// function name; the handler gets its source frames through ArgFrame, which computes a stale one
// first, and then reads whole columns lined up with the source's rows. What it gathers is mostly
// row numbers, stored by PushIndex, with values copied just for projection keys and join outputs.
// Each handler sets r.rows itself, and r.columns and r.types grow in step. An error is reported
// through Fail and ends the handler with false, so r is of use only after true.
TXFrame* TXScriptInterpreter::Evaluator::ArgFrame(const TXScriptNode& n, size_t i) {
  if (i >= n.args.size() || !n.args[i].IsBareName()) {
    Fail(TXString::Formatted("offset %d: argument %u of %s must be a frame name", n.offset,
                             static_cast<uint32_t>(i + 1), n.function));
    return nullptr;
  }
  return Frame(n.args[i].column, true);
}

// Accepts S/K1 or the short /K1, but no index and no other frame. out then covers all rows of S,
// including a column that S only sees through its source.
bool TXScriptInterpreter::Evaluator::ArgColumn(const TXScriptNode& a, TXFrame* S, Vec& out, std::string* name) {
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

// Takes over the vector, so callers must set r.rows and finish reading the row numbers first. Name
// and type are added together to keep both lists parallel.
void TXScriptInterpreter::Evaluator::PushIndex(TXScriptInterpreter::FrameResult& r, const char* name, std::vector<int32_t>&& rows) {
  TXColumnData d;
  d.AssignIntegers(std::move(rows));
  r.columns.emplace_back(name, std::move(d));
  r.types.push_back(kTXColumnTypeRowIndex);
}

bool TXScriptInterpreter::Evaluator::Run(TXFrame& frame, TXScriptInterpreter::FrameResult& r) {
  const TXScriptNode& n = frame.m_tree;
  const std::string& f = n.function;
  if (f == "SORT") return RunSort(n, r);
  if (f == "SELECTION" || f == "SELECTION_EQUALS" || f == "SELECTION_NOT_EMPTY") return RunSelection(n, r);
  if (f == "PROJECTION") return RunProjection(n, r);
  if (f == "JOIN") return RunJoin(n, r);
  if (f == "JOIN_FULL") return RunJoinFull(n, r);
  return Fail(TXString::Formatted("unknown frame function \"%s\"", f));
}

// All three forms gather the kept source rows in ascending order and store only those numbers;
// other columns are read later through this index.
bool TXScriptInterpreter::Evaluator::RunSelection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
  TXFrame* S = ArgFrame(n, 0);
  if (!S) return false;
  const int64_t rows = S->m_rows;
  std::vector<int32_t> keep;
  if (n.function == "SELECTION") {
    if (n.args.size() != 2) return Fail("SELECTION takes a frame and a condition");
    Vec c;
    // The condition is evaluated once for the whole frame, then tested row by row.
    if (!Eval(n.args[1], S, c)) return false;
    for (int64_t i = 0; i < rows; ++i) {
      if (Truthy(c.At(i))) keep.push_back(static_cast<int32_t>(i));
    }
  } else if (n.function == "SELECTION_EQUALS") {
    // A frame plus pairs is an odd count: one pair makes 3 arguments. A frame alone also passes
    // and, with nothing to compare, keeps all its rows.
    if (n.args.size() % 2 != 1) return Fail("SELECTION_EQUALS takes a frame and pairs of column and value");
    std::vector<Vec> cols, vals;
    for (size_t i = 1; i < n.args.size(); i += 2) {
      cols.emplace_back();
      vals.emplace_back();
      if (!ArgColumn(n.args[i], S, cols.back()) || !Eval(n.args[i + 1], S, vals.back())) return false;
    }
    for (int64_t i = 0; i < rows; ++i) {
      bool all = true;
      // The loop ends at the first pair that differs, so later pairs are not compared for that
      // row.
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
      // One value that is not empty keeps the row; the short circuit then skips the remaining
      // columns.
      for (const Vec& c : cols) any = any || !c.D().IsEmptyAt(c.Pos(i));
      if (any) keep.push_back(static_cast<int32_t>(i));
    }
  }
  // The size has to be taken before the vector is moved away on the next line.
  r.rows = static_cast<int64_t>(keep.size());
  PushIndex(r, kIndex, std::move(keep));
  return true;
}

// With 'D', adjacent rows with equal keys form a run and the index holds each run's last row.
// Without it, equal rows are grouped wherever they stand, in ascending key order, and the index
// holds the first row of each group in the sorted permutation.
bool TXScriptInterpreter::Evaluator::RunProjection(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
  TXFrame* S = ArgFrame(n, 0);
  if (!S) return false;
  size_t first = 1;
  bool runs = false;
  if (n.args.size() > 1 && n.args[1].type == TXScriptNode::kLiteral) {
    // The kind is tested before the character is read; a literal in this place can only be 'D'.
    if (n.args[1].literal.GetKind() != kTXValueCharacter || n.args[1].literal.GetCharacter() != 'D') {
      return Fail(TXString::Formatted("offset %d: PROJECTION takes 'D' or keys", n.args[1].offset));
    }
    runs = true;
    first = 2;
    // True means that r is already filled. Otherwise the general path below fills it, so r must
    // still have no columns at that point.
    if (ProjectSortRuns(n, S, r)) return true;
  }
  std::vector<std::string> names;
  std::vector<Vec> keys;
  for (size_t i = first; i < n.args.size(); ++i) {
    std::string name;
    Vec v;
    if (!ArgColumn(n.args[i], S, v, &name)) return false;
    // A repeated key gives one column: /K1,/K1 acts like /K1. Later positions in names and keys
    // must match, so both are skipped together.
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    // Key columns stand beside the index column in the result, so names claimed by the engine are
    // refused.
    if (IsEngineName(name)) return Fail(TXString::Formatted("\"%s\" cannot be a projection key", name));
    names.push_back(name);
    keys.push_back(std::move(v));
  }
  const int64_t rows = S->m_rows;
  std::vector<int32_t> index, firstRow;
  // With no keys at all every pair of rows is the same, so a frame that has rows projects to a
  // single row.
  auto same = [&keys](int64_t a, int64_t b) {
    for (const Vec& k : keys) {
      if (!k.D().SameAt(k.Pos(a), k.Pos(b))) return false;
    }
    return true;
  };
  if (runs) {
    // Keys a, a, b, b, b give index {1, 4} and firstRow {0, 2}: a change of key closes the
    // previous run and opens the next.
    for (int64_t i = 0; i < rows; ++i) {
      if (i == 0 || !same(i - 1, i)) {
        if (i > 0) index.push_back(static_cast<int32_t>(i - 1));
        firstRow.push_back(static_cast<int32_t>(i));
      }
    }
    // The last run has no following row to close it, so it is closed here; an empty frame has no
    // run.
    if (rows > 0) index.push_back(static_cast<int32_t>(rows - 1));
  } else {
    // Equal keys need not be adjacent in S, so a permutation is sorted first: keys b, a, b have 1
    // in front, then 0 and 2, and the index becomes {1, 0}.
    std::vector<int32_t> perm(static_cast<size_t>(rows));
    std::iota(perm.begin(), perm.end(), 0);
    (void)SortRows(perm, keys, std::vector<bool>(keys.size(), false));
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
    // Values are copied from firstRow, not from the index, which for runs names the last row;
    // equal keys may still differ in form.
    for (int32_t s : firstRow) d.PushFrom(keys[k].D(), keys[k].Pos(s));
    r.columns.emplace_back(names[k], std::move(d));
    r.types.push_back(kTXColumnTypeAnyValue);
  }
  return true;
}

// A hash join: A's rows are grouped by link key and C's rows look them up. Output follows C's
// order, matches in A's order, then A's unmatched rows if kept. C keys a, b and A keys b, b, c
// with both flags '+' give C rows {0, 1, 1, -1} and A rows {-1, 0, 1, 2}.
bool TXScriptInterpreter::Evaluator::RunJoin(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
  TXFrame* C = ArgFrame(n, 0);
  TXFrame* A = C ? ArgFrame(n, 1) : nullptr;
  // A stays null when C was not found, so this one test covers both.
  if (!A) return false;
  if (n.args.size() < 4) return Fail("JOIN takes two frames and two '+' flags");
  // Any character other than '+' drops that side's unmatched rows.
  const bool keepC = n.args[2].literal.GetCharacter() == '+';
  const bool keepA = n.args[3].literal.GetCharacter() == '+';
  std::vector<Vec> cLinks, aLinks;
  std::vector<std::string> outNames;
  // One output column, in the order written. A link piece points into cLinks and aLinks by
  // linkIndex; the other kind holds its own values and reads them from the side given by fromC.
  struct Piece {
    bool link;
    size_t linkIndex;
    bool fromC;
    Vec values;
  };
  std::vector<Piece> pieces;
  // The frame must be written out, as two sources are in play. C is tested first, so a name shared
  // by both counts as C.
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
    // A second reference right after the first marks a link piece of four arguments; an output
    // piece has a quoted name there and takes two.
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
  // The values of all links are joined into one key, so links must be appended in the same order
  // on both sides. With no links every key is the same and each row of C pairs with each row of A.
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
      // -1 stands for the missing partner in both index columns.
      if (keepC) {
        ic.push_back(static_cast<int32_t>(c));
        ia.push_back(-1);
      }
      continue;
    }
    // Tested before the matches are added, because a key frequent on both sides multiplies: 1000
    // rows in each make a million.
    if (ic.size() + it->second.size() > static_cast<size_t>(kTXMaxFrameRows)) return Fail("JOIN: too many rows");
    for (int32_t a : it->second) {
      ic.push_back(static_cast<int32_t>(c));
      ia.push_back(a);
      matched[static_cast<size_t>(a)] = 1;
    }
  }
  // Has to follow the loop over C, since only then is matched complete.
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
      // A link column takes C's value, or A's when the row has no C side, so the key stays filled
      // on rows kept from A alone.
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
  // Moved last, because the pieces above still read both vectors.
  PushIndex(r, kIndex1, std::move(ic));
  PushIndex(r, kIndex2, std::move(ia));
  return true;
}

// Matches on the columns B stores itself that A can also resolve, engine names left out. Each row
// of A gives at most one output row, and rows without a match are dropped.
bool TXScriptInterpreter::Evaluator::RunJoinFull(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
  if (n.args.size() != 2) return Fail("JOIN_FULL takes two frames");
  TXFrame* A = ArgFrame(n, 0);
  TXFrame* B = A ? ArgFrame(n, 1) : nullptr;
  if (!B) return false;
  std::vector<Vec> ak, bk;
  for (const auto& c : B->m_columns) {
    const std::string& name = c->m_name.str();
    Access probe;
    // Resolve is used because it fails quietly; a column that A lacks is simply no key.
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
    // emplace keeps the first entry, so among rows of B with equal keys the lowest row is the
    // match.
    inB.emplace(key, static_cast<int32_t>(b));
  }
  std::vector<int32_t> i1, i2;
  // One key of texts: each distinct text is looked up once (equal texts of
  // a column share their id).
  TXValueKind kind = kTXValueEmpty;
  // The shortcut below indexes the column by row directly, so a scalar is excluded.
  const bool texts = ak.size() == 1 && !ak[0].scalar && ak[0].D().OneKind(kind) &&
                     (kind == kTXValueString || kind == kTXValueCharacter);
  // Remembers the result by text id: -2 is not looked up yet, -1 is looked up without a match, and
  // 0 or more is the row of B.
  std::vector<int32_t> matchOf;
  // Empty values are kept apart from the ids and get a slot of their own.
  int32_t emptyMatch = -2;
  for (int64_t a = 0; a < A->m_rows; ++a) {
    int32_t* known = nullptr;
    if (texts) {
      const TXColumnData& d = ak[0].D();
      if (d.IsEmptyAt(a)) {
        known = &emptyMatch;
      } else {
        const uint32_t id = d.TextIdAt(a);
        // Grown before the address is taken. The pointer is good for this iteration only, as a
        // later resize can move the storage.
        if (id >= matchOf.size()) matchOf.resize(static_cast<size_t>(id) + 1, -2);
        known = &matchOf[id];
      }
    }
    if (!known || *known == -2) {
      key.clear();
      for (const Vec& v : ak) v.D().AppendKey(a, key);
      auto it = inB.find(key);
      const int32_t b = it == inB.end() ? -1 : it->second;
      // A miss is stored as well, so a text absent from B is also searched for just once.
      if (known) *known = b;
      if (b >= 0) {
        i1.push_back(static_cast<int32_t>(a));
        i2.push_back(b);
      }
      continue;
    }
    if (*known >= 0) {
      i1.push_back(static_cast<int32_t>(a));
      i2.push_back(*known);
    }
  }
  r.rows = static_cast<int64_t>(i1.size());
  PushIndex(r, kIndex1, std::move(i1));
  PushIndex(r, kIndex2, std::move(i2));
  return true;
}
