#pragma once
// TXColumnData: the columnar storage behind every engine column and every
// intermediate vector of the script interpreter.
//
// A row's payload is 64 bits (the 32-bit words, the double's bits, or for
// texts the position of the text in a side table of texts). A column whose
// rows are of one kind (empties aside) stores only the payloads, 4 bytes a
// row where they fit in 32 bits, with a bitmap of its empty rows; a column
// of several kinds stores a kind byte and the 64-bit payload per row. This
// lets the interpreter gather, compare and hash rows without building a
// TXTypedValue per row.
//
//   TXColumnData d;
//   d.Resize(3);                        // three empty rows
//   d.Set(1, TXTypedValue::FromLong(7));
//   d.Get(1).GetLong();                 // 7
//   d.GetInteger(0);                    // -1: empty

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cubestore/typed_value.h"

// Texts are interned: each distinct text is kept once per pool and rows hold
// its id. Columns made from one another share their pool, so gathering rows
// copies ids, and equal texts of one pool have equal ids.
struct TXColumnTextPool {
  std::deque<std::string> texts;
  std::unordered_map<std::string_view, uint32_t> ids;
  uint32_t Intern(std::string_view text);
};

class TXColumnData {
 public:
  int64_t Size() const { return m_size; }
  // Truncates, or extends with empty rows.
  void Resize(int64_t n);
  void Clear();
  void Reserve(int64_t n);

  // Row r (0 <= r < Size(), unchecked) as a typed value.
  TXTypedValue Get(int64_t r) const;
  // out = Get(r), a text written into out's own storage.
  void GetInto(int64_t r, TXTypedValue& out) const;
  // A hint that row r (0 <= r < Size()) is read soon: the processor is asked
  // to fetch the row's text (texts lie in the pool in the order they came,
  // which a sorted reading visits out of order).
  void Prefetch(int64_t r) const {
    if (m_mode != kTXValueString || IsEmptyBit(static_cast<size_t>(r))) return;
    const std::string* text = &m_pool->texts[static_cast<uint32_t>(m_narrow[static_cast<size_t>(r)])];
#if defined(__x86_64__)
    // The compiler drops a __builtin_prefetch of an address read from a deque.
    asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(text)));
#else
    __builtin_prefetch(text);
#endif
  }
  // Row r as an integer: kinds 2, 5, 6 and integral doubles give their value;
  // anything else (empty included) gives -1, the engine's "no row".
  int64_t GetInteger(int64_t r) const;
  // GetInteger, inline for the common kind-5 row (index columns).
  int64_t IntAt(int64_t r) const {
    const size_t i = static_cast<size_t>(r);
    if (m_mode == kTXValueLong && !IsEmptyBit(i)) return m_narrow[i];
    return GetInteger(r);
  }
  void Set(int64_t r, const TXTypedValue& v);
  void SetInteger(int64_t r, int32_t v) { SetPayload(static_cast<size_t>(r), kTXValueLong, static_cast<uint32_t>(v)); }
  void PushBack(const TXTypedValue& v);
  void PushInteger(int32_t v) {
    Resize(m_size + 1);
    SetInteger(m_size - 1, v);
  }
  // Appends row r of `from` (an empty row when r is outside `from`).
  void PushFrom(const TXColumnData& from, int64_t r);
  // Replaces the contents by rows[i] of `from` (empty where rows[i] is
  // outside `from`).
  void GatherRows(const TXColumnData& from, const std::vector<int64_t>& rows);
  // Replaces the contents by kind-5 integers (taking the vector's storage).
  void AssignIntegers(std::vector<int32_t>&& values);
  // Replaces the contents by the kind-5 row numbers 0 .. n-1.
  void AssignRowNumbers(int64_t n);
  // Raw payload of row r (see the file comment).
  uint64_t BitsAt(int64_t r) const {
    const size_t i = static_cast<size_t>(r);
    if (m_mode == kMixed) return m_bits[i];
    if (IsEmptyBit(i)) return 0;
    if (Wide(static_cast<TXValueKind>(m_mode))) return m_bits[i];
    const uint32_t w = static_cast<uint32_t>(m_narrow[i]);
    return m_mode == kTXValueTime ? static_cast<uint64_t>(w) << 32 : w;
  }

  TXValueKind KindAt(int64_t r) const {
    const size_t i = static_cast<size_t>(r);
    if (m_mode == kMixed) return static_cast<TXValueKind>(m_kind[i]);
    return IsEmptyBit(i) ? kTXValueEmpty : static_cast<TXValueKind>(m_mode);
  }
  bool IsEmptyAt(int64_t r) const { return KindAt(r) == kTXValueEmpty; }
  // The text of a kind-3/4 row (an empty text otherwise).
  const std::string& TextAt(int64_t r) const;
  // Sort-key parts of row r: an order class (as TXTypedValue::Compare ranks
  // kinds) and a number that orders rows within every class but texts.
  int OrderClassAt(int64_t r) const { return TXValueOrderClass(KindAt(r)); }
  double OrderNumberAt(int64_t r) const;
  // Appends a byte encoding of row r to `key` such that two rows have the
  // same encoding exactly when they are equal under typed equality (NaN aside).
  void AppendKey(int64_t r, std::string& key) const;
  // True when rows a and b (of this column) are equal in the sort order.
  bool SameAt(int64_t a, int64_t b) const;
  // For a column holding texts: the rank of each pool id in byte order
  // (equal texts have equal ranks); empty without texts.
  std::vector<double> TextRanks() const;
  // The pool id of a text row.
  uint32_t TextIdAt(int64_t r) const { return static_cast<uint32_t>(BitsAt(r)); }

  // A number that changes whenever the rows change: two columns with one
  // stamp hold the same rows (a copy keeps its original's stamp).
  uint64_t Stamp() const;

  // For the engine's typed loops: the one kind every row that is not empty
  // has (kTXValueEmpty when every row is empty), or false for a column of
  // several kinds; the number of empty rows; the 32-bit payloads of a
  // one-kind column whose payload is 32 bits (kinds 1-6, 8, 9, 12), else
  // null; the 64-bit payloads of a one-kind column of doubles or date-times,
  // else null. Rows that are empty read 0.
  bool OneKind(TXValueKind& kind) const {
    kind = m_mode == kMixed ? kTXValueEmpty : static_cast<TXValueKind>(m_mode);
    return m_mode != kMixed;
  }
  int64_t EmptyCount() const;
  const uint32_t* NarrowData() const {
    return m_mode != kMixed && m_mode != kTXValueEmpty && !Wide(static_cast<TXValueKind>(m_mode)) ? reinterpret_cast<const uint32_t*>(m_narrow.data())
                                                                                                    : nullptr;
  }
  const uint64_t* WideData() const {
    return m_mode != kMixed && Wide(static_cast<TXValueKind>(m_mode)) ? m_bits.data() : nullptr;
  }

 private:
  // A column of one kind (and empties) keeps its payloads only, 32 bits
  // where they fit, with a bitmap of its empty rows; a row of a second kind
  // turns it into the general form, a kind byte and 64 bits per row.
  static constexpr uint8_t kMixed = 0xff;
  static bool Wide(TXValueKind k) { return k == kTXValueDouble || k == kTXValueDateTime; }
  bool IsEmptyBit(size_t i) const { return (m_empty[i >> 6] >> (i & 63)) & 1; }
  void SetEmptyBit(size_t i, bool empty) {
    const uint64_t m = uint64_t{1} << (i & 63);
    if (empty) m_empty[i >> 6] |= m;
    else m_empty[i >> 6] &= ~m;
  }
  // Writes one row's kind and payload, changing the form when the kind asks.
  void SetPayload(size_t i, TXValueKind k, uint64_t bits);
  void ToMixed();
  // A kind-5 column of m_narrow.size() rows, none empty.
  void MarkFull();
  uint32_t Intern(std::string_view text);

  int64_t m_size = 0;
  uint8_t m_mode = kTXValueEmpty;  // the one kind, or kMixed
  std::vector<int32_t> m_narrow;    // one kind, 32-bit payloads
  std::vector<uint64_t> m_bits;     // one kind, 64-bit payloads; or the general form's
  std::vector<uint8_t> m_kind;      // the general form's kinds
  std::vector<uint64_t> m_empty;    // one kind: bit set = empty row
  std::shared_ptr<TXColumnTextPool> m_pool;
  // 0 after a change: a fresh stamp is drawn when one is asked for. A
  // column moved from loses its stamp with its rows.
  struct StampWord {
    uint64_t v = 0;
    StampWord() = default;
    StampWord(const StampWord&) = default;
    StampWord& operator=(const StampWord&) = default;
    StampWord(StampWord&& o) noexcept : v(o.v) { o.v = 0; }
    StampWord& operator=(StampWord&& o) noexcept {
      v = o.v;
      o.v = 0;
      return *this;
    }
  };
  mutable StampWord m_stamp;
};

// Typed comparison of row a of x with row b of y (TXTypedValue::Compare order).
int TXCompareRows(const TXColumnData& x, int64_t a, const TXColumnData& y, int64_t b);
