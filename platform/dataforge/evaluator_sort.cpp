// SORT, and the stable sort of rows by typed keys that projections share.
//
// Keys with small codes (one order class, integral numbers or texts ranked
// in byte order) are combined into one integer per row, the first key the
// most significant: a counting sort orders them when the codes are few, an
// LSD radix sort otherwise, and the runs of equal codes are the runs of
// equal keys. Other keys are compared as an order class and a number per
// row with std::stable_sort.

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <type_traits>

#include "dataforge/internal/script_evaluator.h"

using namespace txdataforge;

namespace {

// How one key turns into codes: 0 for an empty row, else 1 + the row's
// number less `lo` (texts: their rank), reversed for a descending key.
struct KeyPlan {
  int cls = -1;                     // the one order class (-1: every row empty)
  // The smallest number of the key. It takes code 1, so numbers far from zero cost no extra codes:
  // 100 to 103 give lo 100, codes 1 to 4 and bound 5.
  int64_t lo = 0;
  uint64_t bound = 2;               // codes are below it
  // Points into the column's own storage, so the plan is usable only while that column stays
  // unchanged.
  const uint32_t* narrow = nullptr; // a one-kind column's 32-bit payloads
  bool isSigned = true;             // how they read
  // Set for a link-free narrow column without empties. Row r then reads payload r with no check,
  // so the column must hold at least as many rows as are sorted.
  bool noEmpty = false;
  std::vector<double> ranks;        // texts: rank per pool id
  // Numbers that are not all integral: the rank of each distinct number
  // (by its bits, -0 as 0).
  std::unordered_map<uint64_t, uint32_t> numberRanks;
};

// Equal numbers must give equal bits to share a map entry. -0 and 0 compare equal but differ in
// their sign bit, hence the assignment.
uint64_t NumberBits(double x) {
  if (x == 0) x = 0;
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// A key's rows: a column read directly, or through links of row numbers
// from the sorted frame's rows (no gathered copy); -1 stands for a row
// outside, read as empty.
struct KeyRows {
  // Not owned: the column must outlive the sort.
  const TXColumnData* d = nullptr;
  // One value stands for all rows, so Row() answers 0 for each of them.
  bool scalar = false;
  // Applied from first to last, each with its length for the bounds check.
  std::vector<std::pair<const int32_t*, int64_t>> links;
  // A row number outside a link ends the walk with -1, as does a -1 stored in a link. With one
  // link holding {2, -1}, row 0 reads column row 2 and row 1 reads as empty.
  int64_t Row(int64_t r) const {
    if (scalar) return 0;
    for (const auto& [at, size] : links) {
      if (r < 0 || r >= size) return -1;
      r = at[r];
    }
    return r >= 0 && r < d->Size() ? r : -1;
  }
};

// Keeps a pointer to the data of `v`, so the Vec must stay in place for as long as the result is
// used.
KeyRows RowsOf(const Vec& v) {
  KeyRows k;
  k.d = &v.D();
  k.scalar = v.scalar;
  return k;
}

// Payloads of the other kinds are read as unsigned, so that 0xFFFFFFFF is 4294967295 there and -1
// here.
bool SignedPayload(TXValueKind k) {
  return k == kTXValueBoolean || k == kTXValueLong || k == kTXValueDate || k == kTXValueTime;
}

// Answers false when the key cannot be coded: it mixes order classes, has too many distinct
// fractional numbers, or spans too wide a range. The plan may then be half filled and must not be
// used; SortKeys falls back to comparing.
bool PlanKey(const KeyRows& key, int64_t rows, KeyPlan& p) {
  const TXColumnData& d = *key.d;
  // A scalar key has a single value, so row 0 is enough, and with no rows nothing is read.
  const int64_t n = key.scalar ? std::min<int64_t>(rows, 1) : rows;
  double lo = 0, hi = 0;
  TXValueKind kind = kTXValueEmpty;
  if (!key.scalar && d.OneKind(kind) && (kind == kTXValueEmpty || d.NarrowData())) {
    // One kind with 32-bit payloads: the payloads are the numbers.
    p.cls = kind == kTXValueEmpty ? -1 : TXValueOrderClass(kind);
    p.narrow = d.NarrowData();
    p.isSigned = SignedPayload(kind);
    p.noEmpty = d.EmptyCount() == 0 && key.links.empty();
    // Text payloads (class 2) are pool ids, whose order says nothing of the texts' order. Their
    // range comes from the ranks further down.
    if (p.cls >= 0 && p.cls != 2) {
      // The inverted start leaves a > b when no row has a value; lo and hi then stay 0 and the
      // bound 2.
      int64_t a = INT64_MAX, b = INT64_MIN;
      for (int64_t r = 0; r < n; ++r) {
        const int64_t at = p.noEmpty ? r : key.Row(r);
        if (!p.noEmpty && (at < 0 || d.IsEmptyAt(at))) continue;
        const uint32_t w = p.narrow[at];
        const int64_t x = p.isSigned ? static_cast<int32_t>(w) : static_cast<int64_t>(w);
        a = std::min(a, x);
        b = std::max(b, x);
      }
      if (a <= b) {
        lo = static_cast<double>(a);
        hi = static_cast<double>(b);
      }
    }
  } else {
    bool integral = true;
    for (int64_t r = 0; r < n; ++r) {
      const int64_t at = key.Row(r);
      const int c = at < 0 ? 0 : d.OrderClassAt(at);
      if (c == 0) continue;
      // A code holds one class only, so a number next to a text, for example, sends the whole sort
      // to the comparison.
      if (p.cls >= 0 && c != p.cls) return false;
      p.cls = c;
      if (c == 2) continue;
      const double x = d.OrderNumberAt(at);
      // One fractional number is enough: subtracting `lo` and cutting to an integer would merge
      // 1.25 and 1.5 into one code.
      if (x != std::floor(x)) integral = false;
    }
    if (p.cls != 2 && !integral) {
      // Codes are the ranks of the distinct numbers, when they are few.
      p.numberRanks.reserve(4096);
      std::vector<double> distinct;
      for (int64_t r = 0; r < n; ++r) {
        const int64_t at = key.Row(r);
        if (at < 0 || d.OrderClassAt(at) == 0) continue;
        const double x = d.OrderNumberAt(at);
        // The rank is a placeholder until all distinct numbers are known and sorted; emplace tells
        // whether the number is new.
        if (p.numberRanks.emplace(NumberBits(x), 0).second) distinct.push_back(x == 0 ? 0 : x);
        // Many distinct numbers are compared as numbers instead.
        if (distinct.size() > static_cast<size_t>(n / 16 + 4096)) return false;
      }
      // Ranks follow the sorted order: 0.5, 1.25 and 2 get ranks 0, 1 and 2 and so codes 1, 2 and
      // 3, below a bound of 5.
      std::sort(distinct.begin(), distinct.end());
      for (size_t i = 0; i < distinct.size(); ++i) p.numberRanks[NumberBits(distinct[i])] = static_cast<uint32_t>(i);
      p.lo = 0;
      p.bound = distinct.size() + 2;
      // The ranks are already dense, so the range test below does not apply to them.
      return true;
    }
    if (p.cls != 2) {
      bool first = true;
      for (int64_t r = 0; r < n; ++r) {
        const int64_t at = key.Row(r);
        if (at < 0 || d.OrderClassAt(at) == 0) continue;
        const double x = d.OrderNumberAt(at);
        if (first || x < lo) lo = x;
        if (first || x > hi) hi = x;
        first = false;
      }
    }
  }
  if (p.cls == 2) {
    // The range covers the whole text pool rather than the texts in use, so no further pass over
    // the rows is needed.
    p.ranks = d.TextRanks();
    lo = 0;
    hi = static_cast<double>(p.ranks.size());
  }
  // Limits a key to a range below 2^24: integers 0 to 16777215 are coded, 0 to 16777216 are not.
  if (hi - lo >= static_cast<double>(1 << 24)) return false;
  p.lo = static_cast<int64_t>(lo);
  // Of the two extra, one is for code 0 of the empty rows and one makes the bound exclusive.
  p.bound = static_cast<uint64_t>(hi - lo) + 2;
  return true;
}

// combined[r] = combined[r] * bound + the key's code of row r.
template <class T>
void AddCodes(const KeyRows& key, int64_t rows, const KeyPlan& p, bool desc, std::vector<T>& combined) {
  const TXColumnData& d = *key.d;
  const T bound = static_cast<T>(p.bound);
  // Reversal covers the empty rows too. With bound 5, codes 1 to 4 become 3 to 0 and an empty
  // row's 0 becomes 4, so empties come first ascending and last descending.
  const T top = static_cast<T>(p.bound - 1);
  for (int64_t r = 0; r < rows; ++r) {
    const int64_t at = p.noEmpty ? r : key.Row(r);
    T v = 0;
    if (at < 0) {
    } else if (p.narrow) {
      // A key whose rows are all empty has class -1 and keeps code 0 throughout.
      if (p.cls >= 0 && (p.noEmpty || !d.IsEmptyAt(at))) {
        const uint32_t w = p.narrow[at];
        v = static_cast<T>(p.cls == 2 ? 1 + static_cast<int64_t>(p.ranks[w])
                                      : 1 + (p.isSigned ? static_cast<int32_t>(w) : static_cast<int64_t>(w)) - p.lo);
      }
    } else if (d.OrderClassAt(at) != 0) {
      // PlanKey walked these same rows, so at() finds the number of each non-empty one.
      if (p.cls == 2) v = static_cast<T>(1 + static_cast<int64_t>(p.ranks[d.TextIdAt(at)]));
      else if (!p.numberRanks.empty()) v = static_cast<T>(1 + p.numberRanks.at(NumberBits(d.OrderNumberAt(at))));
      else v = static_cast<T>(1 + static_cast<int64_t>(d.OrderNumberAt(at)) - p.lo);
    }
    T& c = combined[static_cast<size_t>(r)];
    // Works like digits of a number with mixed bases, so comparing the results compares the first
    // key first. With bounds 5 and 3, codes 2 and 1 give 2 * 3 + 1 = 7. T must be wide enough for
    // the product of all bounds.
    c = c * bound + (desc ? top - v : v);
  }
}

// Stable counting sort of the rows by code: the sorted rows, each row's
// place, and the runs of equal codes.
template <class T>
void CountingSort(const std::vector<T>& code, uint64_t span, std::vector<int32_t>& perm, std::vector<int32_t>& place,
                  TXSortRuns* runs) {
  // Counts sit one slot above their code, so that the running sum leaves in start[c] the first
  // place of code c. Codes {2, 0, 2} with span 3 count as {0, 1, 0, 2} and sum to {0, 1, 1, 3}:
  // code 0 starts at 0, code 2 at 1.
  std::vector<uint32_t> start(static_cast<size_t>(span) + 1, 0);
  for (T c : code) ++start[static_cast<size_t>(c) + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  // Must come before the rows are placed, because placing them advances the starts. Codes without
  // rows make no run.
  if (runs) {
    for (size_t c = 0; c + 1 < start.size(); ++c) {
      if (start[c + 1] == start[c]) continue;
      runs->ends.push_back(static_cast<int32_t>(start[c + 1] - 1));
      runs->codes.push_back(c);
    }
  }
  const size_t n = code.size();
  perm.resize(n);
  place.resize(n);
  // Taking the rows in ascending order is what keeps rows of equal codes in source order.
  for (size_t r = 0; r < n; ++r) {
    const uint32_t at = start[static_cast<size_t>(code[r])]++;
    perm[at] = static_cast<int32_t>(r);
    place[r] = static_cast<int32_t>(at);
  }
}

// Stable LSD radix sort of the rows by code. Each code is packed above its
// row number when both fit 64 bits, so that the passes read memory in order.
template <class T>
void RadixSort(const std::vector<T>& key, uint64_t span, std::vector<int32_t>& perm) {
  constexpr int kBits = 11;
  constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
  // Above this span a code no longer fits over the 32-bit row number; `v` then holds bare row
  // numbers and each digit is fetched from `key`.
  const bool packed = span <= (uint64_t{1} << 32);
  const size_t n = key.size();
  std::vector<uint64_t> v(n), tmp(n);
  for (size_t i = 0; i < n; ++i) v[i] = packed ? (static_cast<uint64_t>(key[i]) << 32) | static_cast<uint32_t>(i) : i;
  std::vector<size_t> count(kMask + 1);
  // Stops once the largest code has no bits left: a span of 2^22 takes two passes, a span of 1
  // none.
  for (int shift = 0; shift < 64 && ((span - 1) >> shift) != 0; shift += kBits) {
    std::fill(count.begin(), count.end(), 0);
    auto digit = [&](uint64_t x) { return ((packed ? x >> 32 : static_cast<uint64_t>(key[x])) >> shift) & kMask; };
    for (uint64_t x : v) ++count[digit(x)];
    size_t sum = 0;
    // Turns the counts into the first position of each digit.
    for (size_t& c : count) {
      const size_t k = c;
      c = sum;
      sum += k;
    }
    // Reading `v` front to back keeps the order of the earlier passes among equal digits, on which
    // sorting from the lowest digit up depends.
    for (uint64_t x : v) tmp[count[digit(x)]++] = x;
    v.swap(tmp);
  }
  perm.resize(n);
  // The low 32 bits are the row number in both forms of `v`.
  for (size_t i = 0; i < n; ++i) perm[i] = static_cast<int32_t>(static_cast<uint32_t>(v[i]));
}

// Reads the number of rows from the size of `perm`, whose contents do not matter on entry. T must
// hold span - 1.
template <class T>
void SortByCodes(const std::vector<KeyRows>& keys, const std::vector<bool>& desc, const std::vector<KeyPlan>& plans,
                 uint64_t span, std::vector<int32_t>& perm, std::vector<int32_t>* place, TXSortRuns* runs) {
  const int64_t rows = static_cast<int64_t>(perm.size());
  std::vector<T> code(static_cast<size_t>(rows), 0);
  for (size_t i = 0; i < keys.size(); ++i) AddCodes(keys[i], rows, plans[i], desc[i], code);
  // CountingSort always fills a place list, so this takes it when the caller wants none.
  std::vector<int32_t> own;
  // Counting needs a count per code: when there are no more codes than rows.
  if (span <= std::max<uint64_t>(static_cast<uint64_t>(rows), 1 << 16)) {
    CountingSort(code, span, perm, place ? *place : own, runs);
    // The row codes are kept as 32-bit numbers, so the 64-bit form does not offer them. After a
    // radix sort they stay empty as well, which SortRunGroups checks.
    if constexpr (std::is_same_v<T, uint32_t>) {
      if (runs) {
        runs->rowCodes = std::move(code);
        runs->span = span;
      }
    }
    return;
  }
  RadixSort(code, span, perm);
  if (runs) {
    // Equal codes are neighbours after the sort, so comparing with the last run is enough: the run
    // is either extended or a new one opened.
    for (size_t k = 0; k < perm.size(); ++k) {
      const uint64_t c = code[static_cast<size_t>(perm[k])];
      if (k > 0 && runs->codes.back() == c) {
        runs->ends.back() = static_cast<int32_t>(k);
      } else {
        runs->ends.push_back(static_cast<int32_t>(k));
        runs->codes.push_back(c);
      }
    }
  }
  if (place) {
    place->resize(perm.size());
    for (size_t k = 0; k < perm.size(); ++k) (*place)[static_cast<size_t>(perm[k])] = static_cast<int32_t>(k);
  }
}

// Answers true when the rows were sorted by codes and `runs` was filled. False also leaves `perm`
// and `place` sorted, but by comparison and with `runs` untouched. The caller sizes `perm` to the
// row count.
bool SortKeys(std::vector<int32_t>& perm, const std::vector<KeyRows>& keys, const std::vector<bool>& desc,
              TXSortRuns* runs, std::vector<int32_t>* place) {
  const int64_t rows = static_cast<int64_t>(perm.size());
  std::vector<KeyPlan> plans(keys.size());
  uint64_t span = 1;
  bool ok = !keys.empty();
  for (size_t i = 0; i < keys.size() && ok; ++i) {
    // Dividing first avoids overflow in the product, which is held to 2^48. At a span of 2^30, a
    // key of bound 2^20 is refused because 2^50 would exceed it.
    ok = PlanKey(keys[i], rows, plans[i]) && span <= (uint64_t{1} << 48) / plans[i].bound;
    if (ok) span *= plans[i].bound;
  }
  if (ok) {
    if (runs) {
      // Each key's divisor is the product of the bounds after it. Bounds 5 and 3 give divisors 3
      // and 1, and code 7 splits back into 7 / 3 % 5 = 2 and 7 / 1 % 3 = 1.
      uint64_t div = span;
      for (const KeyPlan& p : plans) {
        div /= p.bound;
        runs->div.push_back(div);
        runs->bound.push_back(p.bound);
      }
    }
    if (span <= (uint64_t{1} << 32)) SortByCodes<uint32_t>(keys, desc, plans, span, perm, place, runs);
    else SortByCodes<uint64_t>(keys, desc, plans, span, perm, place, runs);
    return true;
  }
  // The comparison sort starts from source order, which it keeps for equal keys and when there are
  // no keys at all.
  std::iota(perm.begin(), perm.end(), 0);
  // Class and number are read out once per row, so that comparisons need not follow links or look
  // up texts.
  struct Key {
    std::vector<uint8_t> cls;
    std::vector<double> num;
    bool desc;
  };
  std::vector<Key> k(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const TXColumnData& d = *keys[i].d;
    const std::vector<double> ranks = d.TextRanks();
    k[i].desc = desc[i];
    k[i].cls.resize(static_cast<size_t>(rows));
    k[i].num.resize(static_cast<size_t>(rows));
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t p = keys[i].Row(r);
      const int c = p < 0 ? 0 : d.OrderClassAt(p);
      k[i].cls[static_cast<size_t>(r)] = static_cast<uint8_t>(c);
      k[i].num[static_cast<size_t>(r)] = p < 0 ? 0 : c == 2 ? ranks[d.TextIdAt(p)] : d.OrderNumberAt(p);
    }
  }
  // The class decides before the number, so a text's rank is never weighed against a number.
  // Descending reverses the classes too, which puts empty rows last just as the reversed codes do.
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
  if (place) {
    place->resize(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) (*place)[static_cast<size_t>(perm[i])] = static_cast<int32_t>(i);
  }
  return false;
}

}  // namespace

// Sorts the rows of the first argument's frame, returns the order as the result's index and writes
// the inverse into that frame's reverse-index column. Computing a sort therefore changes its
// source frame.
bool TXScriptInterpreter::Evaluator::RunSort(const TXScriptNode& n, TXScriptInterpreter::FrameResult& r) {
  TXFrame* S = ArgFrame(n, 0);
  if (!S) return false;
  // After the frame and the column the arguments must pair up. No pairs at all is accepted, and
  // the rows then keep their source order.
  if (n.args.size() < 2 || n.args[1].type != TXScriptNode::kRef || n.args[1].index != TXScriptNode::kNoIndex ||
      (n.args.size() - 2) % 2 != 0) {
    return Fail("SORT takes a frame, its reverse-index column and pairs of direction and key");
  }
  std::vector<Vec> keys;
  std::vector<KeyRows> rowsOf;
  std::vector<std::string> names;
  std::vector<bool> desc;
  for (size_t i = 2; i < n.args.size(); i += 2) {
    const TXScriptNode& d = n.args[i];
    const char c = d.literal.GetCharacter();
    if (d.type != TXScriptNode::kLiteral || d.literal.GetKind() != kTXValueCharacter || (c != 'A' && c != 'D')) {
      return Fail(TXString::Formatted("offset %d: a sort direction is 'A' or 'D'", d.offset));
    }
    desc.push_back(c == 'D');
    // The lists grow together, so that position i means the same key in all of them.
    keys.emplace_back();
    names.emplace_back();
    rowsOf.emplace_back();
    // A key S shows through links of row numbers is read through them.
    const TXScriptNode& k = n.args[i + 1];
    Access a;
    if (k.type == TXScriptNode::kRef && k.index == TXScriptNode::kNoIndex &&
        (k.frame.empty() || k.frame == S->m_name.str()) && Resolve(S, k.column, a) && !a.maps.empty()) {
      KeyRows& kr = rowsOf.back();
      kr.d = a.data;
      for (const auto& m : a.maps) {
        TXValueKind kind = kTXValueEmpty;
        // The links are read as raw 32-bit row numbers, so a column of another kind or with empty
        // rows cannot serve as one.
        if (!m.second->OneKind(kind) || kind != kTXValueLong || m.second->EmptyCount() != 0) break;
        kr.links.emplace_back(reinterpret_cast<const int32_t*>(m.second->NarrowData()), m.second->Size());
      }
      // Either the whole chain of links is usable or none of it: a partial chain would read the
      // wrong rows, so the key is then evaluated as a column instead.
      if (kr.links.size() == a.maps.size()) {
        names.back() = k.column;
        continue;
      }
      kr = KeyRows();
    }
    if (!ArgColumn(k, S, keys.back(), &names.back())) return false;
  }
  // Done after the loop because growing `keys` can move its elements, while RowsOf keeps a pointer
  // to a Vec's data.
  for (size_t i = 0; i < keys.size(); ++i)
    if (!rowsOf[i].d) rowsOf[i] = RowsOf(keys[i]);
  const TXScriptNode& rev = n.args[1];
  if (!rev.frame.empty() && rev.frame != S->m_name.str()) {
    return Fail("the reverse index of SORT must be a column of the sorted frame");
  }
  TXColumn* R = S->FindOwn(rev.column);
  if (!R) return Fail(TXString::Formatted("unknown column \"%s\" in frame \"%b\"", rev.column, S->m_name));
  const int64_t rows = S->m_rows;
  std::vector<int32_t> perm(static_cast<size_t>(rows)), place;
  auto runs = std::make_unique<TXSortRuns>();
  const bool coded = SortKeys(perm, rowsOf, desc, runs.get(), &place);
  // The reverse index: for each source row, its row in the sort.
  R->m_data.AssignIntegers(std::move(place));
  S->Touch();
  r.rows = rows;
  PushIndex(r, kIndex, std::move(perm));
  // The runs stand for the key columns as the source shows them now.
  bool known = coded;
  // Runs are passed on only if each key is a column that can be found again by name, since
  // CurrentRuns checks them that way. Otherwise the sort still stands, without the shortcuts.
  for (size_t i = 0; known && i < keys.size(); ++i) {
    Access a;
    known = !rowsOf[i].scalar && Resolve(S, names[i], a);
    if (!known) break;
    TXSortRuns::Key key;
    key.name = names[i];
    key.data = a.data->Stamp();
    for (const auto& m : a.maps) key.links.push_back(m.second->Stamp());
    runs->keys.push_back(std::move(key));
  }
  if (known) r.sortRuns = std::move(runs);
  return true;
}

// Compares the recorded stamps with those of the sort's index, key columns and links as they are
// now. A rewritten column or a different number of links makes the answer false, and the runs must
// then not be used.
bool TXScriptInterpreter::Evaluator::CurrentRuns(const TXFrame* S) {
  const TXSortRuns* runs = S->m_derivation == TXDerivation::kSort ? S->m_sortRuns.get() : nullptr;
  const TXColumnData* index = runs ? Link(S) : nullptr;
  const TXFrame* src = runs ? Source(S) : nullptr;
  if (!index || !src || index->Stamp() != runs->index) return false;
  for (const TXSortRuns::Key& key : runs->keys) {
    Access a;
    if (!Resolve(src, key.name, a) || a.data->Stamp() != key.data || a.maps.size() != key.links.size()) return false;
    for (size_t m = 0; m < a.maps.size(); ++m)
      if (a.maps[m].second->Stamp() != key.links[m]) return false;
  }
  return true;
}

// Builds a projection from the recorded runs, reading key values from one row per group. False
// means that the shortcut does not apply; `r` is untouched until all checks have passed.
bool TXScriptInterpreter::Evaluator::ProjectSortRuns(const TXScriptNode& n, TXFrame* S,
                                                     TXScriptInterpreter::FrameResult& r) {
  const TXColumnData* link = Link(S);
  if (!link || !CurrentRuns(S)) return false;
  const TXSortRuns* runs = S->m_sortRuns.get();
  std::vector<std::string> names;
  std::vector<const TXColumnData*> data;
  std::vector<std::vector<const TXColumnData*>> linkOf;
  std::vector<size_t> digit;
  for (size_t i = 2; i < n.args.size(); ++i) {
    const TXScriptNode& a = n.args[i];
    if (a.type != TXScriptNode::kRef || a.index != TXScriptNode::kNoIndex) return false;
    if (!a.frame.empty() && a.frame != S->m_name.str()) return false;
    // A key named twice adds nothing to the grouping and gives one column.
    if (std::find(names.begin(), names.end(), a.column) != names.end()) continue;
    if (IsEngineName(a.column)) return false;
    Access acc;
    if (!Resolve(S, a.column, acc) || acc.maps.empty() || acc.maps[0].first != S) return false;
    std::vector<const TXColumnData*> links;
    std::vector<uint64_t> stamps;
    // The first map is the sort's own index. The recorded links start at the sort's source, so the
    // comparison starts at the second.
    for (size_t m = 1; m < acc.maps.size(); ++m) {
      links.push_back(acc.maps[m].second);
      stamps.push_back(acc.maps[m].second->Stamp());
    }
    const uint64_t stamp = acc.data->Stamp();
    // Matched by stamps rather than by name, so a key counts as the same when it reads the same
    // data through the same links.
    auto k = std::find_if(runs->keys.begin(), runs->keys.end(),
                          [&](const TXSortRuns::Key& key) { return key.data == stamp && key.links == stamps; });
    if (k == runs->keys.end()) return false;
    names.push_back(a.column);
    data.push_back(acc.data);
    linkOf.push_back(std::move(links));
    digit.push_back(static_cast<size_t>(k - runs->keys.begin()));
  }
  // A group ends where the next run differs in one of the projection's keys.
  auto same = [&](size_t a, size_t b) {
    for (size_t k : digit) {
      if ((runs->codes[a] / runs->div[k]) % runs->bound[k] != (runs->codes[b] / runs->div[k]) % runs->bound[k])
        return false;
    }
    return true;
  };
  // Neighbouring runs are merged while the chosen keys agree. With ends {2, 5, 9} and the first
  // two runs alike, the groups start at sorted rows 0 and 6 and end at 5 and 9. Equal keys that
  // are not adjacent stay separate groups.
  std::vector<int32_t> index, firstRow;
  for (size_t j = 0; j < runs->ends.size(); ++j) {
    if (j == 0 || !same(j - 1, j)) {
      firstRow.push_back(j == 0 ? 0 : runs->ends[j - 1] + 1);
      index.push_back(runs->ends[j]);
    } else {
      index.back() = runs->ends[j];
    }
  }
  r.rows = static_cast<int64_t>(index.size());
  PushIndex(r, kIndex, std::move(index));
  for (size_t k = 0; k < names.size(); ++k) {
    TXColumnData d;
    d.Reserve(r.rows);
    // All rows of a group share these keys, so its first sorted row supplies the values: through
    // the sort's index to the source row, then through the remaining links.
    for (int32_t s : firstRow) d.PushFrom(*data[k], Through(linkOf[k], link->IntAt(s)));
    r.columns.emplace_back(names[k], std::move(d));
    r.types.push_back(kTXColumnTypeAnyValue);
  }
  return true;
}

// Maps run codes to group numbers when the groups given by `lo` and `hi` are exactly the sort's
// runs. A source row's group is then groupOf[rowCodes[row]]. On false, `groupOf` is left as it
// was.
bool TXScriptInterpreter::Evaluator::SortRunGroups(TXFrame* S, const std::vector<int64_t>& lo,
                                                   const std::vector<int64_t>& hi, std::vector<int32_t>& groupOf) {
  if (!CurrentRuns(S)) return false;
  const TXSortRuns* runs = S->m_sortRuns.get();
  if (runs->rowCodes.empty() || static_cast<int64_t>(runs->rowCodes.size()) != S->m_rows ||
      lo.size() != runs->ends.size()) {
    return false;
  }
  // Each group must start right after the previous run and end with its own; merged or split
  // groups are refused.
  for (size_t g = 0; g < lo.size(); ++g) {
    if (lo[g] != (g == 0 ? 0 : runs->ends[g - 1] + 1) || hi[g] != runs->ends[g]) return false;
  }
  // Has a slot for each possible code; those that no row carries stay at -1.
  groupOf.assign(static_cast<size_t>(runs->span), -1);
  for (size_t g = 0; g < runs->codes.size(); ++g) groupOf[static_cast<size_t>(runs->codes[g])] = static_cast<int32_t>(g);
  return true;
}

// Entry for keys already evaluated as Vecs, which are read without links and must live until the
// call returns.
bool TXScriptInterpreter::Evaluator::SortRows(std::vector<int32_t>& perm, const std::vector<Vec>& keys,
                                              const std::vector<bool>& desc, TXSortRuns* runs,
                                              std::vector<int32_t>* place) {
  std::vector<KeyRows> rows;
  for (const Vec& k : keys) rows.push_back(RowsOf(k));
  return SortKeys(perm, rows, desc, runs, place);
}
