#pragma once
// TXString: the foundation string. It holds bytes (UTF-8 text); comparisons
// compare bytes, and case folding is ASCII-only where an operation says so.
//
// Format() is type-checked at run time: each conversion consumes the next
// argument, whatever its C++ type, and never reads past the argument list.
//   %s  text (const char*, std::string, TXString)   %b  a TXString
//   %d  signed integer   %l  signed (long) integer   %u  unsigned integer
//   %x  hexadecimal      %c  one character           %%  a percent sign
// Numeric conversions take an optional '0' flag and a width: "%04u".
// A missing argument formats as nothing; a mismatched one is converted
// where that is meaningful (a number for %s is written as digits).
//
//   TXString s;
//   s.Format("Format %u", 3u);            // "Format 3"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TXString;

namespace txfndkit {
struct FormatArg {
  enum Kind { kInt, kUInt, kDouble, kText, kChar } kind = kText;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  std::string_view text;
};
std::string FormatArgs(std::string_view fmt, const FormatArg* args, size_t count);
}  // namespace txfndkit

class TXString {
 public:
  static constexpr int npos = -1;

  TXString() = default;
  TXString(const char* s) : m_s(s ? s : "") {}  // NOLINT: implicit like the class library's string
  TXString(std::string s) : m_s(std::move(s)) {}  // NOLINT
  TXString(std::string_view s) : m_s(s) {}        // NOLINT
  TXString(const char* s, size_t n) : m_s(s, n) {}
  TXString(size_t n, char c) : m_s(n, c) {}

  // Size and access
  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[static_cast<size_t>(i)] : '\0'; }
  void SetAt(int i, char c) {
    if (i >= 0 && i < GetLength()) m_s[static_cast<size_t>(i)] = c;
  }
  const char* c_str() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }
  operator std::string_view() const { return m_s; }  // NOLINT

  // Comparison: bytes; CompareNoCase folds ASCII letters only.
  int Compare(std::string_view other) const;
  int CompareNoCase(std::string_view other) const;
  friend bool operator==(const TXString& a, const TXString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const TXString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend auto operator<=>(const TXString& a, const TXString& b) { return a.m_s <=> b.m_s; }

  // Concatenation
  TXString& operator+=(std::string_view s) {
    m_s.append(s);
    return *this;
  }
  TXString& operator+=(char c) {
    m_s.push_back(c);
    return *this;
  }
  friend TXString operator+(const TXString& a, std::string_view b) {
    TXString r(a);
    r += b;
    return r;
  }
  friend TXString operator+(const TXString& a, const TXString& b) { return a + std::string_view(b.m_s); }
  friend TXString operator+(const TXString& a, const char* b) { return a + std::string_view(b ? b : ""); }
  friend TXString operator+(const char* a, const TXString& b) { return TXString(a) + b; }
  friend TXString operator+(const TXString& a, char c) {
    TXString r(a);
    r += c;
    return r;
  }

  // Search: positions are byte offsets; npos (-1) when absent.
  int Find(char c, int start = 0) const;
  int Find(std::string_view s, int start = 0) const;
  int ReverseFind(char c) const;

  // Extraction: out-of-range arguments are clamped, never undefined.
  TXString Mid(int first) const;
  TXString Mid(int first, int count) const;
  TXString Left(int count) const;
  TXString Right(int count) const;

  // In-place edits
  TXString& MakeUpper();
  TXString& MakeLower();
  TXString& TrimLeft();
  TXString& TrimRight();
  TXString& Trim() { return TrimLeft().TrimRight(); }
  int Replace(std::string_view from, std::string_view to);  // answers the count replaced

  // Number <-> text. Doubles use the shortest text that reads back exactly.
  static TXString FromLong(int64_t v);
  static TXString FromULong(uint64_t v);
  static TXString FromDouble(double v);
  // Whole-text conversions; ok (when given) says whether the text was a number.
  int64_t ToLong(bool* ok = nullptr) const;
  double ToDouble(bool* ok = nullptr) const;

  template <class... A>
  TXString& Format(std::string_view fmt, const A&... args) {
    txfndkit::FormatArg list[sizeof...(A) + 1] = {MakeArg(args)...};
    m_s = txfndkit::FormatArgs(fmt, list, sizeof...(A));
    return *this;
  }
  template <class... A>
  static TXString Formatted(std::string_view fmt, const A&... args) {
    TXString s;
    s.Format(fmt, args...);
    return s;
  }

 private:
  template <class T>
  static txfndkit::FormatArg MakeArg(const T& v) {
    using txfndkit::FormatArg;
    FormatArg a{};
    a.kind = FormatArg::kText;
    if constexpr (std::is_same_v<T, char>) {
      a.kind = FormatArg::kChar;
      a.i = static_cast<unsigned char>(v);
      a.u = static_cast<unsigned char>(v);
    } else if constexpr (std::is_same_v<T, bool>) {
      a.kind = FormatArg::kInt;
      a.i = v;
      a.u = v;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      using U = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
      using I = typename U::type;
      if constexpr (std::is_signed_v<I>) {
        a.kind = FormatArg::kInt;
        a.i = static_cast<int64_t>(v);
        a.u = static_cast<uint64_t>(a.i);
      } else {
        a.kind = FormatArg::kUInt;
        a.u = static_cast<uint64_t>(v);
        a.i = static_cast<int64_t>(a.u);
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      a.kind = FormatArg::kDouble;
      a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
      a.text = v ? std::string_view(v) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      a.text = std::string_view(v);
    } else {
      static_assert(sizeof(T) == 0, "TXString::Format: unsupported argument type");
    }
    return a;
  }

  std::string m_s;
};

struct TXStringHash {
  size_t operator()(const TXString& s) const { return std::hash<std::string>()(s.str()); }
};
