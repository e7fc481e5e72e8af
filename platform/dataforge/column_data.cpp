#include "dataforge/column_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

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

void TXColumnData::Resize(int64_t n) {
  if (n < 0) n = 0;
  m_kind.resize(static_cast<size_t>(n), kTXValueEmpty);
  m_bits.resize(static_cast<size_t>(n), 0);
}

void TXColumnData::Clear() {
  m_kind.clear();
  m_bits.clear();
  m_pool.reset();
}

void TXColumnData::Reserve(int64_t n) {
  m_kind.reserve(static_cast<size_t>(n));
  m_bits.reserve(static_cast<size_t>(n));
}

TXTypedValue TXColumnData::Get(int64_t r) const {
  const size_t i = static_cast<size_t>(r);
  const uint64_t b = m_bits[i];
  switch (m_kind[i]) {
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

int64_t TXColumnData::GetInteger(int64_t r) const {
  const size_t i = static_cast<size_t>(r);
  const uint64_t b = m_bits[i];
  switch (m_kind[i]) {
    case kTXValueBoolean:
    case kTXValueLong: return Lo(b);
    case kTXValueULong: return static_cast<uint32_t>(b);
    case kTXValueDouble: {
      double d = AsDouble(b);
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
      return -1;
    }
    default: return -1;
  }
}

void TXColumnData::Set(int64_t r, const TXTypedValue& v) {
  const size_t i = static_cast<size_t>(r);
  const TXValueKind k = v.GetKind();
  if (k == kTXValueCharacter || k == kTXValueString) {
    m_bits[i] = Intern(v.GetString());
    m_kind[i] = static_cast<uint8_t>(k);
    return;
  }
  m_kind[i] = static_cast<uint8_t>(k);
  switch (k) {
    case kTXValueError: m_bits[i] = v.GetErrorCode(); break;
    case kTXValueBoolean: m_bits[i] = v.GetBoolean() ? 1 : 0; break;
    case kTXValueLong: m_bits[i] = static_cast<uint32_t>(v.GetLong()); break;
    case kTXValueULong: m_bits[i] = v.GetULong(); break;
    case kTXValueDouble: m_bits[i] = DoubleBits(v.GetDouble()); break;
    case kTXValueDate:
    case kTXValueTime:
    case kTXValueDateTime: m_bits[i] = Words(v.GetDateTimeWord(0), v.GetDateTimeWord(1)); break;
    case kTXValueReference: m_bits[i] = v.GetReference(); break;
    default: m_bits[i] = 0;
  }
}

void TXColumnData::PushBack(const TXTypedValue& v) {
  m_kind.push_back(kTXValueEmpty);
  m_bits.push_back(0);
  Set(Size() - 1, v);
}

void TXColumnData::PushFrom(const TXColumnData& from, int64_t r) {
  if (r < 0 || r >= from.Size()) {
    m_kind.push_back(kTXValueEmpty);
    m_bits.push_back(0);
    return;
  }
  const size_t i = static_cast<size_t>(r);
  const uint8_t k = from.m_kind[i];
  m_kind.push_back(k);
  if (k == kTXValueCharacter || k == kTXValueString) {
    if (!m_pool) m_pool = from.m_pool;
    m_bits.push_back(m_pool == from.m_pool ? from.m_bits[i] : Intern(from.m_pool->texts[from.m_bits[i]]));
  } else {
    m_bits.push_back(from.m_bits[i]);
  }
}

void TXColumnData::GatherRows(const TXColumnData& from, const std::vector<int64_t>& rows) {
  const size_t n = rows.size();
  m_kind.assign(n, kTXValueEmpty);
  m_bits.assign(n, 0);
  m_pool = from.m_pool;
  const int64_t size = from.Size();
  const uint8_t* fk = from.m_kind.data();
  const uint64_t* fb = from.m_bits.data();
  for (size_t i = 0; i < n; ++i) {
    const int64_t r = rows[i];
    if (r < 0 || r >= size) continue;
    m_kind[i] = fk[r];
    m_bits[i] = fb[r];
  }
}

void TXColumnData::AssignIntegers(const std::vector<int32_t>& values) {
  m_kind.assign(values.size(), kTXValueLong);
  m_bits.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) m_bits[i] = static_cast<uint32_t>(values[i]);
}

const std::string& TXColumnData::TextAt(int64_t r) const {
  const size_t i = static_cast<size_t>(r);
  if (m_kind[i] == kTXValueCharacter || m_kind[i] == kTXValueString) return m_pool->texts[m_bits[i]];
  return NoText();
}

bool TXColumnData::SameAt(int64_t a, int64_t b) const {
  const int ca = OrderClassAt(a);
  if (ca != OrderClassAt(b)) return false;
  if (ca == 0) return true;
  if (ca == 2) return m_bits[static_cast<size_t>(a)] == m_bits[static_cast<size_t>(b)];
  return OrderNumberAt(a) == OrderNumberAt(b);
}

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

int TXColumnData::OrderClassAt(int64_t r) const {
  return TXValueOrderClass(static_cast<TXValueKind>(m_kind[static_cast<size_t>(r)]));
}

double TXColumnData::OrderNumberAt(int64_t r) const {
  const size_t i = static_cast<size_t>(r);
  const uint64_t b = m_bits[i];
  switch (m_kind[i]) {
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueDate: return Lo(b);
    case kTXValueTime: return Hi(b);
    case kTXValueULong:
    case kTXValueError:
    case kTXValueReference: return static_cast<uint32_t>(b);
    case kTXValueDouble: {
      double d = AsDouble(b);
      return std::isnan(d) ? HUGE_VAL : d;
    }
    case kTXValueDateTime: return static_cast<double>(Lo(b)) * 86400.0 + Hi(b);
    default: return 0;
  }
}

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
    if (&x == &y && x.TextIdAt(a) == y.TextIdAt(b)) return 0;
    int c = x.TextAt(a).compare(y.TextAt(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  double p = x.OrderNumberAt(a), q = y.OrderNumberAt(b);
  return p < q ? -1 : (p > q ? 1 : 0);
}
