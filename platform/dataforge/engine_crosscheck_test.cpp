// The engine against a plain reference (std::stable_sort and ordered maps
// over typed values) on seeded random frames: ties, empties, texts, dates,
// mixed kinds and error values, for SORT, PROJECTION with and without 'D',
// the selections and AGG. The fast paths of the engine (small integer codes,
// radix passes, runs) must give what the typed order rules give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <random>

#include "dataforge/frames_testing.h"

namespace {

using dftest::V;

// How a column's values are drawn: one kind (and empties) takes the engine's
// coded paths; mixed kinds its general one; measures of one kind without
// empties its typed sums.
enum class Profile { kMixed, kIntegers, kTexts, kDoubles, kDates, kMeasure, kFullDoubles, kFullIntegers };

// One generator, seeded from the test parameter, drives every choice: SetUp draws the row count, a
// profile for each column and then the values, and the test body goes on drawing from it for sort
// keys and directions. The drawn values are kept in cols, the reference copy, and the same values
// fill the frame DP. Each test derives frames from DP by script, works out the expected rows from
// cols alone, and compares the two through ExpectColumn. Inserting or reordering a draw changes
// the case that each seed stands for.
V Draw(std::mt19937& rng, Profile p) {
  // Yields 0 to n-1; n must be positive, as it is the divisor.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Both full profiles return before the draw for empties below, so their columns have none. The
  // added 0.1 has no exact binary form (pick 0 gives about -124.9), so a sum can depend on the
  // order of addition, which the bitwise comparison then notices.
  if (p == Profile::kFullDoubles) return V::FromDouble((pick(2000) - 1000) / 8.0 + 0.1);
  if (p == Profile::kFullIntegers) return V::FromLong(pick(2000) - 1000);
  if (pick(10) == 0) return V();
  // Seven texts for up to 399 rows make many ties; shared prefixes, a capital, a space and bytes
  // above ASCII test the text order.
  static const char* kTexts[] = {"", "a", "b", "ab", "B", "a b", "\xc3\xa9"};
  // 0.0 and -0.0 are equal as numbers but differ in their bits, so an output shows which of two
  // tied rows it was copied from.
  static const double kDoubles[] = {-1.5, 0.0, -0.0, 2.0, 2.5, 1e10, 0.1};
  switch (p) {
    case Profile::kIntegers: return V::FromLong(pick(7) - 3);
    case Profile::kTexts: return V::FromString(kTexts[pick(7)]);
    case Profile::kDoubles: return V::FromDouble(kDoubles[pick(7)]);
    case Profile::kDates: return V::FromDate(45000 + pick(5));
    case Profile::kMeasure:
      // Rare values that are not numbers, so that some groups of SUM and AVG take the error branch
      // of Aggregate.
      if (pick(40) == 0) return V::FromString("x");
      if (pick(40) == 0) return V::FromError(kTXErrorDivByZero);
      // Eighths are exact in binary, so sums of these stay exact in whatever order they are added,
      // unlike those of kFullDoubles.
      return pick(2) ? V::FromLong(pick(2000) - 1000) : V::FromDouble((pick(2000) - 1000) / 8.0);
    default: break;
  }
  switch (pick(12)) {
    case 0: return V::FromLong(pick(5) - 2);
    case 1: return V::FromDouble(kDoubles[pick(7)]);
    case 2: return V::FromBoolean(pick(2) != 0);
    // 4000000000 is above INT32_MAX, so reading it as a signed 32-bit number would put it in the
    // wrong place.
    case 3: return V::FromULong(pick(2) ? 4000000000u : 1u);
    case 4: return V::FromString(kTexts[pick(7)]);
    case 5: return V::FromCharacter(pick(2) ? 'a' : 'b');
    case 6: return V::FromDate(pick(3));
    case 7: return V::FromTime(pick(3) * 60);
    case 8: return V::FromDateTime(pick(2), pick(2) * 3600);
    case 9: return V::FromError(pick(2) ? kTXErrorWrongType : kTXErrorNotCovered);
    // Raises the share of the long 1, which cases 0 and 3 can also give, the latter as an unsigned
    // value: equal numbers of different kinds.
    case 10: return V::FromLong(1);
    default: return V();
  }
}

// Equal kind and payload, to the bit for doubles.
bool Identical(const V& a, const V& b) {
  if (a.GetKind() != b.GetKind()) return false;
  if (a.GetKind() == kTXValueDouble) {
    const double x = a.GetDouble(), y = b.GetDouble();
    // Comparing bytes tells -0.0 from 0.0, which == would accept as equal.
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a.GetText() == b.GetText();
}

// The kind number comes first because values of different kinds can have the same text.
std::string Show(const V& v) { return std::to_string(v.GetKind()) + ":" + v.GetText().str(); }

using Row = std::vector<V>;
using Rows = std::vector<Row>;  // [column][row]

// Lexicographic order: the first unequal position decides, so (1, 5) comes before (2, 0). Equal
// keys give false both ways, as std::map needs. b must be at least as long as a, since only a's
// size bounds the loop.
struct KeyLess {
  bool operator()(const Row& a, const Row& b) const {
    for (size_t i = 0; i < a.size(); ++i)
      if (int c = V::Compare(a[i], b[i])) return c < 0;
    return false;
  }
};

// The aggregates as the engine defines them, over values in row order.
V Aggregate(const std::string& op, const std::vector<V>& values) {
  // Integers and doubles are summed apart and joined at the end, so integers add exactly and
  // doubles add in row order.
  int64_t count = 0, isum = 0;
  double sum = 0;
  bool real = false, bad = false;
  const V* best = nullptr;
  for (const V& v : values) {
    if (v.IsEmpty()) continue;
    ++count;
    if (op == "MIN" || op == "MAX") {
      // The first value that is not empty becomes best. The strict comparisons keep the earliest
      // of tied values, which shows when the tie is between different kinds.
      const int c = best ? V::Compare(v, *best) : 0;
      if (!best || (op == "MIN" && c < 0) || (op == "MAX" && c > 0)) best = &v;
    } else if (v.GetKind() == kTXValueDouble) {
      sum += v.GetDouble();
      real = true;
    } else if (v.IsNumeric()) {
      isum += v.ToLong();
    } else {
      bad = true;
    }
  }
  // Returned before the test for no values, so a group of empties counts 0 while the other
  // operations give an empty value. Errors and texts count too, because bad is not looked at yet.
  if (op == "COUNT") return V::FromLong(static_cast<int32_t>(count));
  if (count == 0) return V();
  if (op == "MIN" || op == "MAX") return *best;
  if (bad) return V::FromError(kTXErrorWrongType);
  // The divisor leaves out empties: 1, 2 and an empty average to 1.5.
  if (op == "AVG") return V::FromDouble((sum + static_cast<double>(isum)) / static_cast<double>(count));
  // A sum of integers stays a long only while it fits 32 bits: two values of 2000000000 give the
  // double 4000000000. One double among the values makes the result a double, even when it is
  // whole.
  if (!real && isum >= INT32_MIN && isum <= INT32_MAX) return V::FromLong(static_cast<int32_t>(isum));
  return V::FromDouble(sum + static_cast<double>(isum));
}

const char* kOps[] = {"SUM", "COUNT", "AVG", "MIN", "MAX"};
const char* kKeys[] = {"K1", "K2", "K3"};

class EngineCrossCheck : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    rng.seed(GetParam());
    // 0 to 399 rows; zero is wanted, as it tests empty frames.
    rows = static_cast<int64_t>(rng() % 400);
    const Profile profiles[] = {Profile::kMixed, Profile::kIntegers, Profile::kTexts, Profile::kDoubles,
                                Profile::kDates};
    cols.assign(4, {});
    for (int c = 0; c < 4; ++c) {
      const Profile measures[] = {Profile::kMeasure, Profile::kFullDoubles, Profile::kFullIntegers};
      // The fourth column is the measure M; the first three are keys, each with its own profile.
      const Profile p = c == 3 ? measures[rng() % 3] : profiles[rng() % 5];
      for (int64_t r = 0; r < rows; ++r) cols[c].push_back(Draw(rng, p));
    }
    dp = dftest::Provider(store, "DP", {{"K1", cols[0]}, {"K2", cols[1]}, {"K3", cols[2]}, {"M", cols[3]}});
    // The tests name R as the output column inside SORT, so it has to exist before they derive
    // that frame.
    ASSERT_NE(dp->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0)), nullptr);
  }

  // r is a row of DP, not of a sorted frame; callers translate through perm first.
  Row KeyOf(int64_t r, size_t nkeys) const {
    Row k;
    for (size_t i = 0; i < nkeys; ++i) k.push_back(cols[i][static_cast<size_t>(r)]);
    return k;
  }

  // The row count is checked before any value is read. A failed ASSERT leaves only this helper, so
  // the calling test carries on with its next check.
  void ExpectColumn(TXFrame* f, const char* column, const std::vector<V>& want) {
    ASSERT_EQ(f->GetRowCount(), static_cast<int64_t>(want.size())) << column;
    TXColumn* c = f->FindColumn(column);
    ASSERT_NE(c, nullptr) << column;
    for (size_t r = 0; r < want.size(); ++r) {
      const V got = c->GetValue(static_cast<int64_t>(r));
      ASSERT_TRUE(Identical(got, want[r])) << f->GetName().str() << "/" << column << " row " << r << ": "
                                           << Show(got) << " instead of " << Show(want[r]);
    }
  }

  static std::vector<V> Longs(const std::vector<int64_t>& v) {
    std::vector<V> out;
    for (int64_t x : v) out.push_back(V::FromLong(static_cast<int32_t>(x)));
    return out;
  }

  std::mt19937 rng;
  int64_t rows = 0;
  Rows cols;
  TXLocalResultStore store;
  TXFrame* dp = nullptr;
};

TEST_P(EngineCrossCheck, SortProjectionsAndAggregatesFollowTheTypedOrder) {
  const size_t nkeys = 1 + rng() % 3;
  std::vector<bool> desc;
  // Builds, for example, SORT(DP,DP/R,'D',DP/K1,'A',DP/K2).
  std::string script = "SORT(DP,DP/R";
  for (size_t i = 0; i < nkeys; ++i) {
    desc.push_back(rng() % 2 == 0);
    script += std::string(",'") + (desc[i] ? 'D' : 'A') + "',DP/" + kKeys[i];
  }
  TXFrame* s = dftest::Derived(store, "S", script + ")");

  std::vector<int64_t> perm(static_cast<size_t>(rows));
  std::iota(perm.begin(), perm.end(), 0);
  // Descending keys flip the comparison rather than the finished order, so tied rows keep their
  // provider order in both directions.
  std::stable_sort(perm.begin(), perm.end(), [&](int64_t a, int64_t b) {
    for (size_t i = 0; i < nkeys; ++i)
      if (int c = V::Compare(cols[i][static_cast<size_t>(a)], cols[i][static_cast<size_t>(b)]))
        return desc[i] ? c > 0 : c < 0;
    return false;
  });
  // The inverse of perm, giving each provider row its sorted position: perm {2,0,1} gives {1,2,0}.
  std::vector<int64_t> reverse(perm.size());
  for (size_t k = 0; k < perm.size(); ++k) reverse[static_cast<size_t>(perm[k])] = static_cast<int64_t>(k);
  ExpectColumn(s, "Index", Longs(perm));
  ExpectColumn(dp, "R", Longs(reverse));

  // Runs of the sorted rows whose first `pkeys` keys are equal in the order.
  const size_t pkeys = 1 + rng() % nkeys;
  std::string keys;
  // The projection keys are a prefix of the sort keys, so rows equal in them are adjacent in S and
  // each run is a whole group.
  for (size_t i = 0; i < pkeys; ++i) keys += std::string(",/") + kKeys[i];
  TXFrame* p = dftest::Derived(store, "P", "PROJECTION(S,'D'" + keys + ")");
  std::vector<int64_t> runEnd;
  std::vector<std::vector<V>> runKeys(pkeys), runMeasures;
  for (size_t k = 0; k < perm.size(); ++k) {
    const Row key = KeyOf(perm[k], pkeys);
    // Equality is tested as neither key being less. Both directions are needed because a
    // descending key makes the next run smaller.
    if (k == 0 || KeyLess()(KeyOf(perm[k - 1], pkeys), key) || KeyLess()(key, KeyOf(perm[k - 1], pkeys))) {
      // Key values come from the first row of a run, while its index ends at the last; tied values
      // may differ in kind or bits.
      for (size_t i = 0; i < pkeys; ++i) runKeys[i].push_back(key[i]);
      runMeasures.emplace_back();
      runEnd.push_back(0);
    }
    // Overwritten on each row, so it ends as the run's last row: keys a, a, b give {1, 2}.
    runEnd.back() = static_cast<int64_t>(k);
    runMeasures.back().push_back(cols[3][static_cast<size_t>(perm[k])]);
  }
  ExpectColumn(p, "Index", Longs(runEnd));
  for (size_t i = 0; i < pkeys; ++i) ExpectColumn(p, kKeys[i], runKeys[i]);
  // Each sorted row's run.
  std::vector<int64_t> runOf;
  // Expands run ends into a run number for each sorted row: ends {1, 2} give {0, 0, 1}.
  for (size_t g = 0; g < runEnd.size(); ++g)
    while (static_cast<int64_t>(runOf.size()) <= runEnd[g]) runOf.push_back(static_cast<int64_t>(g));
  ASSERT_NE(dftest::OnTheFly(s, "G", "PROJECTOR(P/Index)", 1), nullptr);
  ExpectColumn(s, "G", Longs(runOf));

  // Distinct values of the provider's keys, ascending, each at its first row.
  TXFrame* q = dftest::Derived(store, "Q", "PROJECTION(DP" + keys + ")");
  std::map<Row, std::pair<int64_t, std::vector<V>>, KeyLess> groups;
  for (int64_t r = 0; r < rows; ++r) {
    // try_emplace leaves an existing entry alone, so the key and row number stay those of the
    // first row, and later equal rows only add their measure.
    auto it = groups.try_emplace(KeyOf(r, pkeys), r, std::vector<V>()).first;
    it->second.second.push_back(cols[3][static_cast<size_t>(r)]);
  }
  std::vector<int64_t> firstRow;
  std::vector<std::vector<V>> valueKeys(pkeys);
  for (const auto& [key, g] : groups) {
    firstRow.push_back(g.first);
    for (size_t i = 0; i < pkeys; ++i) valueKeys[i].push_back(key[i]);
  }
  ExpectColumn(q, "Index", Longs(firstRow));
  for (size_t i = 0; i < pkeys; ++i) ExpectColumn(q, kKeys[i], valueKeys[i]);

  for (const char* op : kOps) {
    const std::string name = std::string("A") + op;
    const std::string formula = std::string("AGG(\"") + op + "\",";
    // The groups of P are made of rows of S and those of Q of rows of DP, so each aggregate reads
    // M from the matching frame.
    ASSERT_NE(dftest::OnTheFly(p, name.c_str(), formula + "S/M)"), nullptr);
    ASSERT_NE(dftest::OnTheFly(q, name.c_str(), formula + "DP/M)"), nullptr);
    std::vector<V> want;
    // The measures here are in sorted order, those of groups in provider order. Sums of doubles
    // can differ in their last bits between the two, so each frame has its own expectation.
    for (const auto& m : runMeasures) want.push_back(Aggregate(op, m));
    ExpectColumn(p, name.c_str(), want);
    want.clear();
    for (const auto& [key, g] : groups) want.push_back(Aggregate(op, g.second));
    ExpectColumn(q, name.c_str(), want);
  }
}

TEST_P(EngineCrossCheck, SelectionsKeepTheRowsTheirConditionHoldsAndSortThroughTheirLinks) {
  std::vector<int64_t> less, notEmpty;
  for (int64_t r = 0; r < rows; ++r) {
    const V& a = cols[0][static_cast<size_t>(r)];
    const V& b = cols[1][static_cast<size_t>(r)];
    // V::Compare orders mixed kinds as well, but LESS holds only when both are numbers, both are
    // texts or the kinds are the same.
    const bool comparable = (a.IsNumeric() && b.IsNumeric()) || (a.IsText() && b.IsText()) ||
                            a.GetKind() == b.GetKind();
    if (!a.IsEmpty() && !b.IsEmpty() && !a.IsError() && !b.IsError() && comparable && V::Compare(a, b) < 0)
      less.push_back(r);
    // One value in K1 or K3 is enough; a row is dropped only when both are empty.
    if (!a.IsEmpty() || !cols[2][static_cast<size_t>(r)].IsEmpty()) notEmpty.push_back(r);
  }
  ExpectColumn(dftest::Derived(store, "X", "SELECTION(DP,LESS(DP/K1[],DP/K2[]))"), "Index", Longs(less));
  TXFrame* y = dftest::Derived(store, "Y", "SELECTION_NOT_EMPTY(DP,/K1,/K3)");
  ExpectColumn(y, "Index", Longs(notEmpty));

  // A sort of the selection, its runs and their aggregates: keys and
  // measures read through two links.
  ASSERT_NE(y->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0)), nullptr);
  // K2 is not a column Y stores, so the sort reads it through Y's row numbers.
  TXFrame* t = dftest::Derived(store, "T", "SORT(Y,Y/R,'A',Y/K2)");
  TXFrame* p = dftest::Derived(store, "P", "PROJECTION(T,'D',/K2)");
  // Holds provider rows, so cols can be indexed directly. Starting from the ascending selection
  // makes ties fall in Y's own order.
  std::vector<int64_t> order = notEmpty;
  std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
    return V::Compare(cols[1][static_cast<size_t>(a)], cols[1][static_cast<size_t>(b)]) < 0;
  });
  std::vector<std::vector<V>> runs;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || V::Compare(cols[1][static_cast<size_t>(order[k - 1])], cols[1][static_cast<size_t>(order[k])]) != 0)
      runs.emplace_back();
    runs.back().push_back(cols[3][static_cast<size_t>(order[k])]);
  }
  ASSERT_EQ(t->GetRowCount(), static_cast<int64_t>(order.size()));
  for (const char* op : kOps) {
    const std::string name = std::string("A") + op;
    ASSERT_NE(dftest::OnTheFly(p, name.c_str(), std::string("AGG(\"") + op + "\",T/M)"), nullptr);
    std::vector<V> want;
    for (const auto& m : runs) want.push_back(Aggregate(op, m));
    ExpectColumn(p, name.c_str(), want);
  }
}

// The end of Range is excluded, so the seeds are 1 to 50.
INSTANTIATE_TEST_SUITE_P(Seeds, EngineCrossCheck, ::testing::Range(1u, 51u));

}  // namespace
