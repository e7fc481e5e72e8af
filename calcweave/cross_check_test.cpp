// The calculator against a plain reference: seeded random tables (empty
// values, ties, mixed integer and double keys, sums past 32 bits) computed
// into tables with breaks, nested tables, crosstabs, filters, measure sorts
// and rankings, every cell read back and compared with the same computed by
// std::map groups and std::stable_sort over the same rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "calcweave/plan_dump_testing.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {

using txfixture::Lines;
using Value = TXTypedValue;

// ---- The reference.

// The typed key order: empty first, then numbers (2 and 2.0 equal), then
// texts by bytes.
int Order(const Value& a, const Value& b) {
  // Ranking by kind first keeps values of different kinds from reaching the number or text
  // comparison below; a kind that is neither empty nor string counts as a number.
  auto rank = [](const Value& v) {
    switch (v.GetKind()) {
      case kTXValueEmpty: return 0;
      case kTXValueString: return 2;
      default: return 1;
    }
  };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  // Comparing as doubles makes integer 2 and double 2.0 return 0, so rows with either key land in
  // one group.
  if (rank(a) == 1) return a.ToDouble() < b.ToDouble() ? -1 : (a.ToDouble() > b.ToDouble() ? 1 : 0);
  if (rank(a) == 2) {
    const std::string x = a.GetText().str(), y = b.GetText().str();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return 0;
}
struct Less {
  bool operator()(const std::vector<Value>& a, const std::vector<Value>& b) const {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (const int c = Order(a[i], b[i])) return c < 0;
    return a.size() < b.size();
  }
};

// A sum skips empty values; over none it is empty; integers stay integers
// while they fit 32 bits.
struct Sum {
  // Kept in 64 bits so the sum itself cannot overflow: 400 rows of 2000000000 make 800000000000.
  int64_t integers = 0;
  double reals = 0;
  bool real = false;
  int count = 0;
  // Any kind other than empty and double is read with ToLong, which fits the generated measures:
  // they are integers, doubles or empty.
  void Add(const Value& v) {
    if (v.GetKind() == kTXValueEmpty) return;
    ++count;
    if (v.GetKind() == kTXValueDouble) {
      reals += v.ToDouble();
      real = true;
    } else {
      integers += v.ToLong();
    }
  }
  Value Get() const {
    if (count == 0) return Value();
    // One double among the values makes the result a double, even a whole one: 0.5 + 0.5 gives
    // 1.0. Two integers of 2000000000 make 4000000000, above INT32_MAX, and also come back as a
    // double.
    if (!real && integers >= INT32_MIN && integers <= INT32_MAX) return Value::FromLong(static_cast<int32_t>(integers));
    return Value::FromDouble(reals + static_cast<double>(integers));
  }
};

struct Row {
  Value a, b, c, m;
};

// Sums of M by the key the function picks, over the rows.
template <class Key>
std::map<std::vector<Value>, Sum, Less> SumsBy(const std::vector<Row>& rows, Key key) {
  // A new key gets an empty Sum before Add runs, so a group whose measures are all empty still has
  // an entry and shows as a row with an empty value.
  std::map<std::vector<Value>, Sum, Less> out;
  for (const Row& r : rows) out[key(r)].Add(r.m);
  return out;
}

// Expected lines are compared as text with what the fixture's readers return, so values are
// spelled by the fixture's own Text and joined by single spaces.
std::string Texts(const std::vector<Value>& values) {
  std::string out;
  for (const Value& v : values) out += (out.empty() ? "" : " ") + txfixture::Text(v);
  return out;
}

// ---- The generated tables.

struct Shape {
  enum Kind { kTable, kNestedTable, kNestedCrosstab, kCrosstab } kind = kTable;
  // Root filter on A, nested filter on C (values kept).
  std::vector<Value> filterA, filterC;
  // The flags are separate from the lists because a filter on C may hold no value. Then the nested
  // block keeps no row, while without a filter it keeps every row.
  bool hasFilterA = false, hasFilterC = false;
  // Table: a measure sort in (A) or (A, B), a plain descending sort on B,
  // a ranking of B within A, one after a plain descending sort on C (a
  // detail variable beside B), or a measure sort in (A, C, B) below a break
  // on A and C.
  enum Order { kKeys, kMeasureA, kMeasureAB, kPlainB, kRanking, kPlainCThenRanking, kTwoVariableBreak } order = kKeys;
  // Nonzero sorts the measure descending. Only the measure sorts read it; rankings are descending
  // whatever it says.
  int32_t direction = 1;
  // A measure sort in (A, B) on levels without break descriptors.
  bool noBreak = false;
  // Number of groups to keep at each end of a section, or percentages of the section when
  // percentage is nonzero. A 0 switches that end off.
  int32_t top = 0, bottom = 0, percentage = 0;
};

class CrossCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { TXVariableDictionnary::ResetForTests(); }
  void TearDown() override {
    dictionary.reset();
    TXVariableDictionnary::ResetForTests();
  }

  static Value Pick(std::mt19937& g, const std::vector<Value>& choices) {
    // The bounds are inclusive, hence size() - 1; the list must not be empty, or the unsigned
    // subtraction would wrap around.
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(g)];
  }
  static std::vector<Row> MakeRows(std::mt19937& g) {
    using txfixture::L;
    using txfixture::N;
    using txfixture::S;
    const std::vector<Value> as = {S("a"), S("b"), S("c"), S(""), Value()};
    const std::vector<Value> bs = {L(1), N(2), L(2), N(2.5), L(3), Value()};
    const std::vector<Value> cs = {S("x"), S("y"), S("z")};
    // Few distinct values make tied sums likely, which the rankings need. The fractions are
    // multiples of 0.5 and exact in binary, so adding rows in another order gives the same double
    // and results can be compared as text.
    const std::vector<Value> ms = {L(1), L(3), L(7), N(0.5), N(2.5), Value(), L(2000000000)};
    // Mostly small tables, where every reading can be told apart; now and
    // then an empty one, or one of a few hundred rows.
    const int size = std::uniform_int_distribution<int>(0, 39)(g);
    // Sizes 0 to 3 give an empty table, one case in ten; size 39 allows up to 400 rows, one case
    // in forty; the others have 1 to 30 rows.
    const int n = size < 4 ? 0 : std::uniform_int_distribution<int>(1, size == 39 ? 400 : 30)(g);
    std::vector<Row> rows;
    // Braces evaluate their elements from left to right, so the four draws of a row come in a
    // fixed order and a seed repeats its table. Function call arguments would not promise that.
    for (int i = 0; i < n; ++i) rows.push_back({Pick(g, as), Pick(g, bs), Pick(g, cs), Pick(g, ms)});
    return rows;
  }
  // Draws from the generator where MakeRows left it. An added, removed or reordered roll changes
  // the shapes that the existing seeds stand for.
  static Shape MakeShape(std::mt19937& g) {
    Shape s;
    auto roll = [&g](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
    // The 4 has to match the number of kinds, just as the roll(7) below has to match the number of
    // orders; a new enumerator is not drawn until its number is raised.
    s.kind = static_cast<Shape::Kind>(roll(4));
    if (roll(3) == 0) {
      s.hasFilterA = true;
      for (const char* t : {"a", "b", "c", ""})
        if (roll(2)) s.filterA.push_back(Value::FromString(t));
      // A root filter keeps at least one value, while the filter on C below may stay empty on
      // purpose and so covers a nested block without rows.
      if (s.filterA.empty()) s.filterA.push_back(Value::FromString("a"));
    }
    if (s.kind == Shape::kNestedTable && roll(2)) {
      s.hasFilterC = true;
      for (const char* t : {"x", "y", "z"})
        if (roll(2)) s.filterC.push_back(Value::FromString(t));
    }
    if (s.kind == Shape::kTable) {
      s.order = static_cast<Shape::Order>(roll(7));
      s.direction = roll(2);
      // The second roll happens only for kMeasureAB, since && stops early; other orders use one
      // draw less.
      s.noBreak = s.order == Shape::kMeasureAB && roll(2);
      if (s.order == Shape::kRanking || s.order == Shape::kPlainCThenRanking) {
        s.percentage = roll(3) == 0;
        s.top = roll(3) == 0 ? 0 : (s.percentage ? 1 + roll(60) : 1 + roll(3));
        // When top is 0 the condition fails and bottom gets at least 1, so a ranking limits at
        // least one end. Percentages reach 60, so both ends together can pass 100 and overlap.
        s.bottom = s.top != 0 && roll(2) ? 0 : (s.percentage ? 1 + roll(60) : 1 + roll(3));
      }
    }
    return s;
  }

  // The readings the reference expects, in the readers' forms.
  static void Expect(const Shape& s, std::vector<Row> rows, Lines& root, Lines& nested) {
    auto in = [](const std::vector<Value>& set, const Value& v) {
      return std::any_of(set.begin(), set.end(), [&v](const Value& x) { return Value::Equals(x, v); });
    };
    // Rows are filtered before any grouping, so the filter also narrows the break sums, the report
    // total and the nested blocks.
    if (s.hasFilterA)
      rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return !in(s.filterA, r.a); }),
                 rows.end());
    // A ranking's rows without a ranked value are left out, unless the
    // block has a value filter.
    if ((s.order == Shape::kRanking || s.order == Shape::kPlainCThenRanking) && !s.hasFilterA)
      rows.erase(std::remove_if(rows.begin(), rows.end(),
                                [](const Row& r) { return r.b.GetKind() == kTXValueEmpty; }),
                 rows.end());
    root.clear();
    nested.clear();
    const auto byA = SumsBy(rows, [](const Row& r) { return std::vector<Value>{r.a}; });
    switch (s.kind) {
      case Shape::kTable: ExpectTable(s, rows, root); break;
      case Shape::kNestedTable: {
        for (const auto& [a, sum] : byA) root.push_back(Texts({a[0], sum.Get()}));
        // An empty result still has one root row, with a dash for each of its two items, and one
        // nested line without positions to go with it.
        if (byA.empty()) root.push_back("- -");
        std::vector<Row> kept;
        for (const Row& r : rows)
          if (!s.hasFilterC || in(s.filterC, r.c)) kept.push_back(r);
        // The filter on C narrows the nested sums only. The root sums in byA come from the
        // unfiltered rows, so an A value stays in the root even when none of its C values is kept.
        const auto byAC = SumsBy(kept, [](const Row& r) { return std::vector<Value>{r.a, r.c}; });
        // Walking byA instead of byAC gives one nested line for each root row, in the same order.
        // An A value with C values x and y and sums 3 and 7 reads "2x1 | x y | 3 7".
        for (const auto& [a, unused] : byA) {
          std::vector<Value> cs, ms;
          for (const auto& [ac, sum] : byAC)
            if (Order(ac[0], a[0]) == 0) {
              cs.push_back(ac[1]);
              ms.push_back(sum.Get());
            }
          nested.push_back(cs.empty() ? "0x0 | |"
                                      : std::to_string(cs.size()) + "x1 | " + Texts(cs) + " | " + Texts(ms));
        }
        if (byA.empty()) nested.push_back("0x0 | |");
        break;
      }
      case Shape::kNestedCrosstab:
      case Shape::kCrosstab: {
        const bool perA = s.kind == Shape::kNestedCrosstab;
        // Builds the expected line of one crosstab, B down and C across, from the rows given to
        // it. Nested crosstabs call it once per A value, a plain one calls it once with all rows.
        auto section = [&](const std::vector<Row>& part) {
          const auto byB = SumsBy(part, [](const Row& r) { return std::vector<Value>{r.b}; });
          const auto byC = SumsBy(part, [](const Row& r) { return std::vector<Value>{r.c}; });
          const auto byBC = SumsBy(part, [](const Row& r) { return std::vector<Value>{r.b, r.c}; });
          if (part.empty()) return std::string("0x0 | | | | | |");
          std::vector<Value> bs, cs, crossing, rowTotals, columnTotals;
          Sum total;
          for (const auto& [b, sum] : byB) {
            bs.push_back(b[0]);
            rowTotals.push_back(sum.Get());
            for (const auto& [c, unused] : byC) {
              auto it = byBC.find({b[0], c[0]});
              // A pair of B and C without rows still takes a place in the grid as an empty value;
              // leaving it out would shift the crossing values after it.
              crossing.push_back(it == byBC.end() ? Value() : it->second.Get());
            }
          }
          for (const auto& [c, sum] : byC) {
            cs.push_back(c[0]);
            columnTotals.push_back(sum.Get());
          }
          for (const Row& r : part) total.Add(r.m);
          // For B = 1 with M 3 at C = x and 7 at C = y, the line is "1x2 | 1 | x y | 3 7 | 10 | 3
          // 7 | 10": size, B, C, crossings, row totals, column totals, grand total.
          return std::to_string(bs.size()) + "x" + std::to_string(cs.size()) + " | " + Texts(bs) + " | " +
                 Texts(cs) + " | " + Texts(crossing) + " | " + Texts(rowTotals) + " | " + Texts(columnTotals) +
                 " | " + Texts({total.Get()});
        };
        if (!perA) {
          // The root of a plain crosstab has no cells of its own, so its single row reads as an
          // empty line.
          root.push_back("");
          nested.push_back(section(rows));
          break;
        }
        for (const auto& [a, unused] : byA) {
          root.push_back(Texts({a[0]}));
          std::vector<Row> part;
          for (const Row& r : rows)
            if (Order(r.a, a[0]) == 0) part.push_back(r);
          nested.push_back(section(part));
        }
        if (byA.empty()) {
          root.push_back("-");
          nested.push_back(section({}));
        }
        break;
      }
    }
  }

  // The ranked groups (A, B) the ranking keeps: per A, the B values in
  // measure order, the top and bottom blocks, ties at a cut kept, the whole
  // section when the blocks overlap.
  static std::vector<std::vector<Value>> RankedGroups(const Shape& s, const std::vector<Row>& rows) {
    std::vector<std::vector<Value>> groups, kept;  // (A, B, M by A and B)
    for (const auto& [ab, sum] : SumsBy(rows, [](const Row& r) { return std::vector<Value>{r.a, r.b}; }))
      groups.push_back({ab[0], ab[1], sum.Get()});
    // The map yields groups in (A, B) order, so those of one A value are adjacent and first to
    // last spans one section.
    for (size_t first = 0; first < groups.size();) {
      size_t last = first;
      while (last + 1 < groups.size() && Order(groups[last + 1][0], groups[first][0]) == 0) ++last;
      std::vector<std::vector<Value>> section(groups.begin() + first, groups.begin() + last + 1);
      // Highest sum first; empty sums order lowest and so end up last. The stable sort leaves tied
      // groups in B order.
      std::stable_sort(section.begin(), section.end(), [](const auto& x, const auto& y) { return Order(x[2], y[2]) > 0; });
      const int64_t n = static_cast<int64_t>(section.size());
      auto count = [&](int32_t v) -> int64_t {
        if (v <= 0) return 0;
        // A percentage is cut down to a whole number, then held between 1 and n: 30 percent of 7
        // groups is 2, and 20 percent of 3 is 0, raised to 1.
        return std::min<int64_t>(std::max<int64_t>(s.percentage ? n * v / 100 : v, 1), n);
      };
      auto tie = [&](int64_t x, int64_t y) { return Value::Equals(section[x][2], section[y][2]); };
      // These starting values mean that neither end keeps anything: no index is <= -1 or >= n.
      int64_t topEnd = -1, bottomStart = n;
      if (const int64_t t = count(s.top)) {
        // For sums 9 7 7 2 and top 2, topEnd starts at 1 and moves to 2 because the next sum is
        // tied, so three groups stay. The bottom end grows upward in the same way.
        topEnd = t - 1;
        while (topEnd + 1 < n && tie(topEnd + 1, topEnd)) ++topEnd;
      }
      if (const int64_t b = count(s.bottom)) {
        bottomStart = n - b;
        while (bottomStart > 0 && tie(bottomStart - 1, bottomStart)) --bottomStart;
      }
      // With 4 groups, topEnd 2 and bottomStart 2, the ends hold 3 + 2 = 5 groups, more than 4, so
      // the section is kept whole. The loop visits each index once, so a group in both ends is not
      // added twice.
      const bool whole = (topEnd + 1) + (n - bottomStart) > n;
      for (int64_t k = 0; k < n; ++k)
        if (whole || k <= topEnd || k >= bottomStart) kept.push_back(section[k]);
      first = last + 1;
    }
    return kept;
  }

  // Root rows of a table: its detail values (A, B; A, B, C after a plain
  // sort on C; A, C, B below a break on A and C), M by them, M by the
  // break, M. Rows in the order of the keys and measures the shape sorts
  // on.
  static void ExpectTable(const Shape& s, std::vector<Row> rows, Lines& root) {
    const bool ranking = s.order == Shape::kRanking || s.order == Shape::kPlainCThenRanking;
    std::vector<std::vector<Value>> ranked;
    if (ranking) {
      ranked = RankedGroups(s, rows);
      // Rows of groups the ranking dropped go before the sums below are made, so the break sums
      // and the report total cover the kept groups only.
      std::vector<Row> left;
      for (const Row& r : rows)
        if (std::any_of(ranked.begin(), ranked.end(),
                        [&r](const auto& g) { return Order(g[0], r.a) == 0 && Order(g[1], r.b) == 0; }))
          left.push_back(r);
      rows = left;
    }
    // The values stand in the order they are printed, break variables first, because breakKey
    // simply takes the first breakSize of them.
    auto detail = [&s](const Row& r) {
      switch (s.order) {
        case Shape::kPlainCThenRanking: return std::vector<Value>{r.a, r.b, r.c};
        case Shape::kTwoVariableBreak: return std::vector<Value>{r.a, r.c, r.b};
        default: return std::vector<Value>{r.a, r.b};
      }
    };
    const size_t breakSize = s.order == Shape::kTwoVariableBreak ? 2 : 1;
    auto breakKey = [&](const std::vector<Value>& d) { return std::vector<Value>(d.begin(), d.begin() + breakSize); };
    const auto byDetail = SumsBy(rows, detail);
    // Keyed through the same detail function as byDetail, so looking up the break of a detail row
    // always finds an entry.
    const auto byBreak = SumsBy(rows, [&](const Row& r) { return breakKey(detail(r)); });
    Sum total;
    for (const Row& r : rows) total.Add(r.m);
    auto measureOf = [&](const std::vector<Value>& d) -> Value {
      if (s.order == Shape::kMeasureA) return byBreak.find(breakKey(d))->second.Get();
      // Ranking sorts on the sum by (A, B) stored in the ranked group. After a plain sort on C, a
      // detail row also splits by C, and its own sum would be a different number.
      if (ranking)
        for (const auto& g : ranked)
          if (Order(g[0], d[0]) == 0 && Order(g[1], d[1]) == 0) return g[2];
      return byDetail.find(d)->second.Get();
    };
    // (sort key, descending) in order.
    auto keys = [&](const std::vector<Value>& d) -> std::vector<std::pair<Value, bool>> {
      const bool dir = s.direction != 0;
      switch (s.order) {
        // All rows of one A value share the same measure here, so they stay together; A as second
        // key separates A values with equal sums.
        case Shape::kMeasureA: return {{measureOf(d), dir}, {d[0], false}, {d[1], false}};
        case Shape::kMeasureAB:
          // Without a break the measure orders rows across all A values; with one, A leads and the
          // measure only sorts inside each section.
          if (s.noBreak) return {{measureOf(d), dir}, {d[0], false}, {d[1], false}};
          return {{d[0], false}, {measureOf(d), dir}, {d[1], false}};
        case Shape::kPlainB: return {{d[0], false}, {d[1], true}};
        case Shape::kRanking: return {{d[0], false}, {measureOf(d), true}, {d[1], false}};
        case Shape::kPlainCThenRanking: return {{d[0], false}, {d[2], true}, {measureOf(d), true}, {d[1], false}};
        // Here d[1] is C and d[2] is B, the reverse of the ranking after a plain sort on C,
        // because detail lists the break variables first.
        case Shape::kTwoVariableBreak: return {{d[0], false}, {d[1], false}, {measureOf(d), dir}, {d[2], false}};
        default: return {{d[0], false}, {d[1], false}};
      }
    };
    std::vector<std::vector<Value>> groups;
    for (const auto& [d, unused] : byDetail) groups.push_back(d);
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& x, const auto& y) {
      const auto kx = keys(x), ky = keys(y);
      // Key lists of one shape have equal length, so one bound serves both. Each list contains all
      // the detail values, so two different groups never tie on every key.
      for (size_t i = 0; i < kx.size(); ++i)
        if (const int c = Order(kx[i].first, ky[i].first)) return kx[i].second ? c > 0 : c < 0;
      return false;
    });
    for (const auto& d : groups) {
      std::vector<Value> line = d;
      line.push_back(byDetail.find(d)->second.Get());
      line.push_back(byBreak.find(breakKey(d))->second.Get());
      line.push_back(total.Get());
      root.push_back(Texts(line));
    }
    // One dash per item: three detail values and three sums make six, two detail values and three
    // sums make five.
    if (groups.empty()) root.push_back(s.order == Shape::kPlainCThenRanking || s.order == Shape::kTwoVariableBreak
                                           ? "- - - - - -"
                                           : "- - - - -");
  }

  // The same shape as a block structure over A, B, C and M.
  std::unique_ptr<TXBlockDescr> Build(const Shape& s, TXBlockDescr*& nested) {
    using txfixture::AddCells;
    using txfixture::Context;
    TXVariableDictionnary& dict = *dictionary;
    // Stays null for a plain table, which tells Check that there is no nested block to compare.
    nested = nullptr;
    std::unique_ptr<TXBlockDescr> root;
    switch (s.kind) {
      case Shape::kTable:
        if (s.order == Shape::kTwoVariableBreak) {
          root = txfixture::NewBlock(dict, 0, 1, 1, {{}, {a, c}, {b}});
          txfixture::AddBreak(dict, *root, 0, {a, c});
          txfixture::AddMeasureSort(dict, *root, m, s.direction, Context({a, c, b}));
          // The cells must be added in the order in which ExpectTable writes a line. The number
          // picks the level: M at 2 is by detail, at 1 by the break and at 0 the report total.
          AddCells(*root, {{a, 1}, {c, 1}, {b, 2}, {m, 2}, {m, 1}, {m, 0}});
          break;
        }
        root = s.order == Shape::kPlainCThenRanking ? txfixture::NewBlock(dict, 0, 1, 1, {{}, {a}, {b, c}})
                                                    : txfixture::NewBlock(dict, 0, 1, 1, {{}, {a}, {b}});
        if (!s.noBreak) txfixture::AddBreak(dict, *root, 0, {a});
        if (s.order == Shape::kMeasureA || s.order == Shape::kMeasureAB)
          txfixture::AddMeasureSort(dict, *root, m, s.direction, s.order == Shape::kMeasureA ? Context({a}) : Context({a, b}));
        if (s.order == Shape::kPlainB) { EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, b, 1).Succeeded()); }
        // Added before the ranking, matching the expected order, where C comes ahead of the ranked
        // measure.
        if (s.order == Shape::kPlainCThenRanking) { EXPECT_TRUE(root->GetSortList(0)->AddSort(&dict, c, 1).Succeeded()); }
        if (s.order == Shape::kRanking || s.order == Shape::kPlainCThenRanking)
          txfixture::AddRanking(dict, *root, m, b, s.top, s.bottom, s.percentage, {a}, Context({a, b}));
        if (s.order == Shape::kPlainCThenRanking)
          AddCells(*root, {{a, 1}, {b, 2}, {c, 2}, {m, 2}, {m, 1}, {m, 0}});
        else
          AddCells(*root, {{a, 1}, {b, 2}, {m, 2}, {m, 1}, {m, 0}});
        break;
      case Shape::kNestedTable: {
        root = txfixture::NewBlock(dict, 0, 1, 1, {{}, {a}});
        AddCells(*root, {{a, 1}, {m, 1}});
        auto inner = txfixture::NewBlock(dict, 2, 1, 1, {{}, {c}});
        AddCells(*inner, {{c, 1}, {m, 1}});
        if (s.hasFilterC) {
          // The entry is added even when filterC has no values, which the reference treats as
          // keeping no row.
          TXFilterEntry* f = inner->GetFilterList()->AddEntry(c);
          for (const Value& v : s.filterC) f->AddValue(v);
        }
        // std::move leaves inner empty, so from here on the nested block is reached through the
        // returned pointer.
        nested = txfixture::Nest(dict, *root, std::move(inner), 1);
        break;
      }
      case Shape::kNestedCrosstab:
      case Shape::kCrosstab: {
        const bool perA = s.kind == Shape::kNestedCrosstab;
        root = perA ? txfixture::NewBlock(dict, 0, 1, 1, {{}, {a}}) : txfixture::NewBlock(dict, 0, 1, 1, {{}});
        if (perA) AddCells(*root, {{a, 1}});
        auto cross = txfixture::NewBlock(dict, 1, 2, 3, {{}, {b}}, {{}, {c}});
        // Same order as the parts of the expected line: B, C, crossings, row totals, column
        // totals, grand total.
        AddCells(*cross, {{b, 1, 0}, {c, 0, 1}, {m, 1, 1}, {m, 1, 0}, {m, 0, 1}, {m, 0, 0}});
        nested = txfixture::Nest(dict, *root, std::move(cross), perA ? 1 : 0);
        break;
      }
    }
    if (s.hasFilterA) {
      TXFilterEntry* f = root->GetFilterList()->AddEntry(a);
      for (const Value& v : s.filterA) f->AddValue(v);
    }
    // Runs after the nested blocks, sorts and filters are in place, once for every shape.
    EXPECT_TRUE(root->Prepare().Succeeded());
    return root;
  }

  void Check(uint32_t seed) {
    // One generator feeds both the rows and the shape, so the seed alone determines the case.
    std::mt19937 g(seed);
    const std::vector<Row> rows = MakeRows(g);
    const Shape shape = MakeShape(g);
    TXVariableDictionnary::ResetForTests();
    dictionary = std::make_unique<TXVariableDictionnary>();
    TXVariableDictionnary& dict = *dictionary;
    TXDataManager dm;
    dm.SetDictionary(&dict);
    // The variables must exist before ProvideFrame and Build, which use these members. The frame's
    // variables and the values of each data row are both listed as A, B, C, M.
    a = dict.AddProviderVariable("A", kTXRoleDimension, kTXDataText, "DP1");
    b = dict.AddProviderVariable("B", kTXRoleDimension, kTXDataNumber, "DP1");
    c = dict.AddProviderVariable("C", kTXRoleDimension, kTXDataText, "DP1");
    m = dict.AddProviderVariable("M", kTXRoleMeasure, kTXDataNumber, "DP1");
    dict.SetIndependentFlag(true);
    txfixture::Rows data;
    for (const Row& r : rows) data.push_back({r.a, r.b, r.c, r.m});
    txfixture::ProvideFrame(dm.GetStoreHolder()->GetStore(), dict, "DP1", {a, b, c, m}, data);

    TXBlockDescr* nested = nullptr;
    auto root = Build(shape, nested);
    const int rootItems = root->GetItemList()->GetSize();
    const int nestedItems = nested ? nested->GetItemList()->GetSize() : 0;
    Lines expectedRoot, expectedNested;
    Expect(shape, rows, expectedRoot, expectedNested);
    // Declared after the data manager and the root block it is given pointers to, so it is
    // destroyed before them.
    TXReportCalculator calc;
    // A failed ASSERT leaves only Check, not the test; the loop over the seeds notices it through
    // HasFailure.
    ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    // Adds the plan to the message of a failed comparison below. Failures of Init or Compute above
    // come too early to show it.
    SCOPED_TRACE(plantest::Dump(&dict, calc.GetPreviousPlan()->GetRoot()));
    EXPECT_EQ(txfixture::RootRows(calc, root.get(), rootItems), expectedRoot);
    if (nested) { EXPECT_EQ(txfixture::NestedRows(calc, root.get(), nested, nestedItems), expectedNested); }
  }

  std::unique_ptr<TXVariableDictionnary> dictionary;
  TXVariable a = 0, b = 0, c = 0, m = 0;
};

TEST_F(CrossCheckTest, RandomTablesReadAsThePlainReference) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Check(seed);
    // Stops at the first failing seed, whose number is in the trace; calling Check with that
    // number alone repeats the case.
    if (HasFailure()) break;
  }
}

}  // namespace
