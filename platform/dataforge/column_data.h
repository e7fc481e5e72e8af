#pragma once
// TXColumnData: the columnar storage behind every engine column and every
// intermediate vector of the script interpreter.
//
// A column of n rows is three vectors: one kind byte per row, one 64-bit
// payload per row (the 32-bit words, the double's bits, or for texts the
// position of the text in a side table) and the side table of texts. This
// keeps a numeric row at 9 bytes and lets the interpreter gather, compare and
// hash rows without building a TXTypedValue per row.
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
  int64_t Size() const { return static_cast<int64_t>(m_kind.size()); }
  // Truncates, or extends with empty rows.
  void Resize(int64_t n);
  void Clear();
  void Reserve(int64_t n);

  // Row r (0 <= r < Size(), unchecked) as a typed value.
  TXTypedValue Get(int64_t r) const;
  // Row r as an integer: kinds 2, 5, 6 and integral doubles give their value;
  // anything else (empty included) gives -1, the engine's "no row".
  int64_t GetInteger(int64_t r) const;
  // GetInteger, inline for the common kind-5 row (index columns).
  int64_t IntAt(int64_t r) const {
    const size_t i = static_cast<size_t>(r);
    return m_kind[i] == kTXValueLong ? static_cast<int32_t>(static_cast<uint32_t>(m_bits[i])) : GetInteger(r);
  }
  void Set(int64_t r, const TXTypedValue& v);
  void SetInteger(int64_t r, int32_t v) {
    m_kind[static_cast<size_t>(r)] = kTXValueLong;
    m_bits[static_cast<size_t>(r)] = static_cast<uint32_t>(v);
  }
  void PushBack(const TXTypedValue& v);
  void PushInteger(int32_t v) {
    m_kind.push_back(kTXValueLong);
    m_bits.push_back(static_cast<uint32_t>(v));
  }
  // Appends row r of `from` (an empty row when r is outside `from`).
  void PushFrom(const TXColumnData& from, int64_t r);
  // Replaces the contents by rows[i] of `from` (empty where rows[i] is
  // outside `from`).
  void GatherRows(const TXColumnData& from, const std::vector<int64_t>& rows);
  // Replaces the contents by kind-5 integers.
  void AssignIntegers(const std::vector<int32_t>& values);
  // Raw payload of row r (see the file comment).
  uint64_t BitsAt(int64_t r) const { return m_bits[static_cast<size_t>(r)]; }

  TXValueKind KindAt(int64_t r) const { return static_cast<TXValueKind>(m_kind[static_cast<size_t>(r)]); }
  bool IsEmptyAt(int64_t r) const { return m_kind[static_cast<size_t>(r)] == kTXValueEmpty; }
  // The text of a kind-3/4 row (an empty text otherwise).
  const std::string& TextAt(int64_t r) const;
  // Sort-key parts of row r: an order class (as TXTypedValue::Compare ranks
  // kinds) and a number that orders rows within every class but texts.
  int OrderClassAt(int64_t r) const;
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
  uint32_t TextIdAt(int64_t r) const { return static_cast<uint32_t>(m_bits[static_cast<size_t>(r)]); }

 private:
  uint32_t Intern(std::string_view text);

  std::vector<uint8_t> m_kind;
  std::vector<uint64_t> m_bits;
  std::shared_ptr<TXColumnTextPool> m_pool;
};

// Typed comparison of row a of x with row b of y (TXTypedValue::Compare order).
int TXCompareRows(const TXColumnData& x, int64_t a, const TXColumnData& y, int64_t b);
