#pragma once
// TXNumberFormatIndex: the reference from a cell style (or a chart label) to
// a number format. With the built-in flag, the index is a position in the
// process's number-format context (built-in formats, then the user's own);
// without it, a position in the document's number-format list. This record
// only holds the reference: resolving it, and falling back to the general
// format for a position outside its list, is the number-format context's.
//
//   TXNumberFormatIndex idx;            // built-in 0: the general format
//   idx.SetIndex(3, false);             // document format 3
//   if (idx == other) ...
//
// The unset state (index -1, not built-in) is what a lookup that found
// nothing gives.

#include <cstdint>

class TXArchiveIn;
class TXArchiveOut;

class TXNumberFormatIndex {
 public:
  static constexpr int32_t kUnsetIndex = -1;

  // Built-in position 0: the general format.
  TXNumberFormatIndex() = default;
  TXNumberFormatIndex(int32_t index, bool builtin) : m_nIndex(index), m_bBuiltin(builtin) {}

  int32_t GetIndex() const { return m_nIndex; }
  bool IsBuiltin() const { return m_bBuiltin; }
  void SetIndex(int32_t index, bool builtin) {
    m_nIndex = index;
    m_bBuiltin = builtin;
  }

  // The unset state: index -1, not built-in.
  void SetUnset() { SetIndex(kUnsetIndex, false); }
  bool IsUnset() const { return m_nIndex < 0; }

  // True for the general format: built-in position 0.
  bool IsDefaultFormat() const { return m_bBuiltin && m_nIndex == 0; }

  bool operator==(const TXNumberFormatIndex& o) const {
    return m_nIndex == o.m_nIndex && m_bBuiltin == o.m_bBuiltin;
  }
  bool operator!=(const TXNumberFormatIndex& o) const { return !(*this == o); }

 private:
  int32_t m_nIndex = 0;
  bool m_bBuiltin = true;
};

// Stored form: index (32-bit signed), built-in flag (8 bits). The reader
// fails the archive for a flag other than 0 or 1 and keeps the old value.
TXArchiveOut& operator<<(TXArchiveOut& ar, const TXNumberFormatIndex& idx);
TXArchiveIn& operator>>(TXArchiveIn& ar, TXNumberFormatIndex& idx);
