/*
 * Holds a column's rows in a compact form while they share one kind, and turns them into typed
 * values, numbers, texts, sort parts and byte keys. Single-row writes end in SetPayload, which
 * decides whether the column takes its first kind, keeps its form or becomes mixed; whole-column
 * fills set the form and its vectors themselves. Comparisons and keys read through KindAt and
 * BitsAt, so they work on either form. Changes put the stamp back to 0. In the one-kind form the
 * bitmap's bits past the last row must stay set, because Resize and EmptyCount rely on them.
 */
#include "dataforge/column_data.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// The first word fills the low half and the second the high half, so a date is read back with Lo,
// a time with Hi and a date-time with both.
uint64_t Words(uint32_t lo, uint32_t hi) { return static_cast<uint64_t>(lo) | (static_cast<uint64_t>(hi) << 32); }
int32_t Lo(uint64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b)); }
int32_t Hi(uint64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b >> 32)); }
double AsDouble(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}
uint64_t DoubleBits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

const std::string& NoText() {
  static const std::string s;
  return s;
}

}  // namespace

// Ids are positions in texts. The map's key views the stored copy, not the caller's text, which
// may be gone later; the view stays valid because a deque does not move its elements when it grows
// at the end.
uint32_t TXColumnTextPool::Intern(std::string_view text) {
  auto it = ids.find(text);
  if (it != ids.end()) return it->second;
  const uint32_t id = static_cast<uint32_t>(texts.size());
  texts.emplace_back(text);
  ids.emplace(std::string_view(texts.back()), id);
  return id;
}

uint32_t TXColumnData::Intern(std::string_view text) {
  if (!m_pool) m_pool = std::make_shared<TXColumnTextPool>();
  return m_pool->Intern(text);
}

uint64_t TXColumnData::Stamp() const {
  // One counter serves all columns, so two draws never give the same number. It starts at 1
  // because 0 marks a stamp not drawn yet.
  static std::atomic<uint64_t> next{1};
  if (m_stamp.v == 0) m_stamp.v = next.fetch_add(1, std::memory_order_relaxed);
  return m_stamp.v;
}

void TXColumnData::Resize(int64_t n) {
  if (n < 0) n = 0;
  m_stamp.v = 0;
  const size_t rows = static_cast<size_t>(n);
  if (m_mode == kMixed) {
    m_kind.resize(rows, kTXValueEmpty);
    m_bits.resize(rows, 0);
  } else {
    if (m_mode != kTXValueEmpty) {
      if (Wide(static_cast<TXValueKind>(m_mode))) m_bits.resize(rows, 0);
      else m_narrow.resize(rows, 0);
    }
    // Bits past the last row stay set, so that new rows start empty.
    m_empty.resize((rows + 63) / 64, ~uint64_t{0});
    // Rows cut off inside the last word get their empty bits back. Going from 5 rows to 3 sets
    // bits 3 to 63; without this, growing to 5 again would show rows 3 and 4 as zeros instead of
    // empty rows.
    if (rows < static_cast<size_t>(m_size) && (rows & 63)) m_empty.back() |= ~uint64_t{0} << (rows & 63);
  }
  m_size = n;
}

void TXColumnData::Clear() {
  *this = TXColumnData();
}

void TXColumnData::Reserve(int64_t n) {
  const size_t rows = static_cast<size_t>(std::max<int64_t>(n, 0));
  if (m_mode == kMixed) {
    m_kind.reserve(rows);
    m_bits.reserve(rows);
    return;
  }
  m_empty.reserve((rows + 63) / 64);
  if (m_mode == kTXValueEmpty) return;
  if (Wide(static_cast<TXValueKind>(m_mode))) m_bits.reserve(rows);
  else m_narrow.reserve(rows);
}

int64_t TXColumnData::EmptyCount() const {
  if (m_mode == kMixed) return std::count(m_kind.begin(), m_kind.end(), static_cast<uint8_t>(kTXValueEmpty));
  int64_t set = 0;
  for (uint64_t w : m_empty) set += __builtin_popcountll(w);
  // The set bits past the last row are not rows. With 3 rows of which one is empty, 62 bits are
  // set and 64 - 3 = 61 are taken off, leaving 1.
  return set - (static_cast<int64_t>(m_empty.size()) * 64 - m_size);
}

// KindAt and BitsAt read the old form, so m_mode and the vectors change only after the last row is
// copied. Later single-row writes do not lead back to the one-kind form.
void TXColumnData::ToMixed() {
  std::vector<uint8_t> kind(static_cast<size_t>(m_size));
  std::vector<uint64_t> bits(static_cast<size_t>(m_size));
  for (int64_t r = 0; r < m_size; ++r) {
    kind[static_cast<size_t>(r)] = static_cast<uint8_t>(KindAt(r));
    bits[static_cast<size_t>(r)] = BitsAt(r);
  }
  m_mode = kMixed;
  m_kind.swap(kind);
  m_bits.swap(bits);
  std::vector<int32_t>().swap(m_narrow);
  std::vector<uint64_t>().swap(m_empty);
}

// Row i must already exist. A second kind, or a payload its kind's 32 bits cannot hold, moves the
// whole column to the mixed form, where an empty row is written like any other.
void TXColumnData::SetPayload(size_t i, TXValueKind k, uint64_t bits) {
  m_stamp.v = 0;
  if (m_mode != kMixed && k == kTXValueEmpty) {
    SetEmptyBit(i, true);
    // The payload is cleared as well as the bit set, since NarrowData and WideData promise 0 for
    // empty rows.
    if (m_mode != kTXValueEmpty) {
      if (Wide(static_cast<TXValueKind>(m_mode))) m_bits[i] = 0;
      else m_narrow[i] = 0;
    }
    return;
  }
  if (m_mode == kTXValueEmpty) {
    // The first value: the column takes its kind.
    m_mode = static_cast<uint8_t>(k);
    // No payload vector is kept while the column has no kind, so one is made here for all rows;
    // the others still count as empty through their bits.
    if (Wide(k)) m_bits.assign(static_cast<size_t>(m_size), 0);
    else m_narrow.assign(static_cast<size_t>(m_size), 0);
  }
  if (m_mode == k) {
    if (Wide(k)) {
      m_bits[i] = bits;
      SetEmptyBit(i, false);
      return;
    }
    // A time sits in the high half, so that half is what gets stored. Words (0, 3600) give 3600
    // and shift back to the same bits; words (5, 3600) would lose the 5, fail the test and go to
    // the mixed form.
    const uint64_t word = k == kTXValueTime ? bits >> 32 : bits;
    const uint64_t back = k == kTXValueTime ? word << 32 : word;
    if (word <= UINT32_MAX && back == bits) {
      m_narrow[i] = static_cast<int32_t>(static_cast<uint32_t>(word));
      SetEmptyBit(i, false);
      return;
    }
  }
  if (m_mode != kMixed) ToMixed();
  m_kind[i] = static_cast<uint8_t>(k);
  m_bits[i] = bits;
}

TXTypedValue TXColumnData::Get(int64_t r) const {
  const uint64_t b = BitsAt(r);
  switch (KindAt(r)) {
    case kTXValueEmpty: return TXTypedValue();
    case kTXValueError: return TXTypedValue::FromError(static_cast<uint32_t>(b));
    case kTXValueBoolean: return TXTypedValue::FromBoolean(Lo(b) != 0);
    case kTXValueCharacter: {
      const std::string& t = m_pool->texts[b];
      return TXTypedValue::FromCharacter(t.empty() ? '\0' : t[0]);
    }
    case kTXValueString: return TXTypedValue::FromString(m_pool->texts[b]);
    case kTXValueLong: return TXTypedValue::FromLong(Lo(b));
    case kTXValueULong: return TXTypedValue::FromULong(static_cast<uint32_t>(b));
    case kTXValueDouble: return TXTypedValue::FromDouble(AsDouble(b));
    case kTXValueDate: return TXTypedValue::FromDate(Lo(b));
    case kTXValueTime: return TXTypedValue::FromTime(Hi(b));
    case kTXValueDateTime: return TXTypedValue::FromDateTime(Lo(b), Hi(b));
    case kTXValueReference: return TXTypedValue::FromReference(static_cast<uint32_t>(b));
  }
  return TXTypedValue();
}

void TXColumnData::GetInto(int64_t r, TXTypedValue& out) const {
  if (KindAt(r) == kTXValueString) out.SetString(m_pool->texts[BitsAt(r)]);
  else out = Get(r);
}

int64_t TXColumnData::GetInteger(int64_t r) const {
  const uint64_t b = BitsAt(r);
  switch (KindAt(r)) {
    case kTXValueBoolean:
    case kTXValueLong: return Lo(b);
    case kTXValueULong: return static_cast<uint32_t>(b);
    case kTXValueDouble: {
      double d = AsDouble(b);
      // Below 9e15 a double holds whole numbers exactly and the cast cannot overflow: 3.0 gives 3,
      // while 2.5, NaN and infinities give -1.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
      return -1;
    }
    default: return -1;
  }
}

void TXColumnData::Set(int64_t r, const TXTypedValue& v) {
  const size_t i = static_cast<size_t>(r);
  const TXValueKind k = v.GetKind();
  uint64_t bits = 0;
  switch (k) {
    case kTXValueCharacter:
    case kTXValueString: bits = Intern(v.GetString()); break;
    case kTXValueError: bits = v.GetErrorCode(); break;
    case kTXValueBoolean: bits = v.GetBoolean() ? 1 : 0; break;
    // The unsigned cast stops sign extension. -1 becomes 0xFFFFFFFF, which fits 32 bits;
    // sign-extended, it would fail SetPayload's test and turn the column mixed.
    case kTXValueLong: bits = static_cast<uint32_t>(v.GetLong()); break;
    case kTXValueULong: bits = v.GetULong(); break;
    case kTXValueDouble: bits = DoubleBits(v.GetDouble()); break;
    case kTXValueDate:
    case kTXValueTime:
    case kTXValueDateTime: bits = Words(v.GetDateTimeWord(0), v.GetDateTimeWord(1)); break;
    case kTXValueReference: bits = v.GetReference(); break;
    default: bits = 0;
  }
  SetPayload(i, k, bits);
}

void TXColumnData::PushBack(const TXTypedValue& v) {
  Resize(m_size + 1);
  Set(m_size - 1, v);
}

// A column without a pool adopts the source's, so text ids can be copied as they are. With a
// different pool the text is interned again, because an id means nothing outside its own pool.
void TXColumnData::PushFrom(const TXColumnData& from, int64_t r) {
  Resize(m_size + 1);
  if (r < 0 || r >= from.Size()) return;
  const TXValueKind k = from.KindAt(r);
  uint64_t bits = from.BitsAt(r);
  if (k == kTXValueCharacter || k == kTXValueString) {
    if (!m_pool) m_pool = from.m_pool;
    if (m_pool != from.m_pool) bits = Intern(from.m_pool->texts[bits]);
  }
  SetPayload(static_cast<size_t>(m_size - 1), k, bits);
}

// The source must be another object, since Clear runs before its rows are read. Rows may repeat:
// from 10, empty, 30, the list {2, -1, 0, 2} gives 30, empty, 10, 30.
void TXColumnData::GatherRows(const TXColumnData& from, const std::vector<int64_t>& rows) {
  const size_t n = rows.size();
  const int64_t size = from.Size();
  Clear();
  m_pool = from.m_pool;
  m_size = static_cast<int64_t>(n);
  m_mode = from.m_mode;
  m_stamp.v = 0;
  if (m_mode == kMixed) {
    m_kind.assign(n, kTXValueEmpty);
    m_bits.assign(n, 0);
    const uint8_t* fk = from.m_kind.data();
    const uint64_t* fb = from.m_bits.data();
    for (size_t i = 0; i < n; ++i) {
      const int64_t r = rows[i];
      if (r < 0 || r >= size) continue;
      m_kind[i] = fk[r];
      m_bits[i] = fb[r];
    }
    return;
  }
  m_empty.assign((n + 63) / 64, ~uint64_t{0});
  if (m_mode == kTXValueEmpty) return;
  auto gather = [&](auto& to, const auto& src) {
    // After Clear this fills the target with zeros, so skipped rows keep payload 0 and a set empty
    // bit.
    to.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const int64_t r = rows[i];
      if (r < 0 || r >= size || from.IsEmptyBit(static_cast<size_t>(r))) continue;
      to[i] = src[static_cast<size_t>(r)];
      SetEmptyBit(i, false);
    }
  };
  if (Wide(static_cast<TXValueKind>(m_mode))) gather(m_bits, from.m_bits);
  else gather(m_narrow, from.m_narrow);
}

void TXColumnData::AssignIntegers(std::vector<int32_t>&& values) {
  Clear();
  m_mode = kTXValueLong;
  m_narrow = std::move(values);
  // MarkFull takes the row count from m_narrow, so the vector must be in place first.
  MarkFull();
}

void TXColumnData::AssignRowNumbers(int64_t n) {
  Clear();
  m_mode = kTXValueLong;
  m_narrow.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
  std::iota(m_narrow.begin(), m_narrow.end(), 0);
  MarkFull();
}

void TXColumnData::MarkFull() {
  m_stamp.v = 0;
  const size_t rows = m_narrow.size();
  m_size = static_cast<int64_t>(rows);
  m_empty.assign((rows + 63) / 64, 0);
  // With 70 rows the second word gets bits 6 to 63 set. The test also covers zero rows, where
  // there is no last word to write.
  if (rows & 63) m_empty.back() = ~uint64_t{0} << (rows & 63);
}

// The reference points into the pool, or to a static empty text, so no string is copied.
const std::string& TXColumnData::TextAt(int64_t r) const {
  const TXValueKind k = KindAt(r);
  if (k == kTXValueCharacter || k == kTXValueString) return m_pool->texts[BitsAt(r)];
  return NoText();
}

bool TXColumnData::SameAt(int64_t a, int64_t b) const {
  const int ca = OrderClassAt(a);
  if (ca != OrderClassAt(b)) return false;
  if (ca == 0) return true;
  // Both rows use one pool, where equal texts share an id, so the ids settle it without reading
  // the texts.
  if (ca == 2) return BitsAt(a) == BitsAt(b);
  return OrderNumberAt(a) == OrderNumberAt(b);
}

// Ranks cover the whole pool, including texts that no row of this column uses. Texts "b", "a", "c"
// with ids 0, 1, 2 get ranks 1, 0, 2.
std::vector<double> TXColumnData::TextRanks() const {
  if (!m_pool) return {};
  const std::deque<std::string>& t = m_pool->texts;
  std::vector<uint32_t> order(t.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&t](uint32_t a, uint32_t b) { return t[a] < t[b]; });
  std::vector<double> rank(t.size());
  for (size_t i = 0; i < order.size(); ++i) {
    rank[order[i]] = (i > 0 && t[order[i]] == t[order[i - 1]]) ? rank[order[i - 1]] : static_cast<double>(i);
  }
  return rank;
}

double TXColumnData::OrderNumberAt(int64_t r) const {
  const uint64_t b = BitsAt(r);
  switch (KindAt(r)) {
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueDate: return Lo(b);
    case kTXValueTime: return Hi(b);
    case kTXValueULong:
    case kTXValueError:
    case kTXValueReference: return static_cast<uint32_t>(b);
    case kTXValueDouble: {
      double d = AsDouble(b);
      // NaN compares false with everything and would break a sort's ordering; as HUGE_VAL it goes
      // last, level with infinity.
      return std::isnan(d) ? HUGE_VAL : d;
    }
    // Day word 2 and second word 10 give 172810, and any pair of 32-bit words stays exact in a
    // double.
    case kTXValueDateTime: return static_cast<double>(Lo(b)) * 86400.0 + Hi(b);
    default: return 0;
  }
}

// The length before a text keeps joined keys apart: "ab" then "c" differs from "a" then "bc". The
// bytes are written rather than the id, so keys from columns with different pools can match.
void TXColumnData::AppendKey(int64_t r, std::string& key) const {
  const int cls = OrderClassAt(r);
  key.push_back(static_cast<char>('0' + cls));
  if (cls == 0) return;
  if (cls == 2) {
    const std::string& t = TextAt(r);
    const uint32_t n = static_cast<uint32_t>(t.size());
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(t);
    return;
  }
  double d = OrderNumberAt(r);
  if (d == 0) d = 0;  // -0 and 0 are one value
  key.append(reinterpret_cast<const char*>(&d), sizeof d);
}

int TXCompareRows(const TXColumnData& x, int64_t a, const TXColumnData& y, int64_t b) {
  const int ca = x.OrderClassAt(a), cb = y.OrderClassAt(b);
  if (ca != cb) return ca < cb ? -1 : 1;
  if (ca == 0) return 0;
  if (ca == 2) {
    // Ids are compared only within one column, as another pool may give the same id to a different
    // text.
    if (&x == &y && x.TextIdAt(a) == y.TextIdAt(b)) return 0;
    int c = x.TextAt(a).compare(y.TextAt(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  double p = x.OrderNumberAt(a), q = y.OrderNumberAt(b);
  return p < q ? -1 : (p > q ? 1 : 0);
}
