/*
 * Implements formatting, comparison, searching, editing and number conversion for a string held as
 * bytes. Case and white space are judged by ASCII rules alone, so UTF-8 sequences pass through
 * unchanged, and positions count bytes. Positions out of range are clamped or answered with an
 * empty string or npos. Formatting takes its arguments with their kinds, so a conversion that does
 * not suit its argument still prints something.
 */
#include "fndkit/tx_string.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Right-aligns digits to width and never cuts them. With zero set, the fill goes after the sign:
// "-5" at width 4 gives "-005", not "00-5".
void Pad(std::string& out, std::string_view digits, size_t width, bool zero) {
  bool neg = !digits.empty() && digits[0] == '-';
  if (digits.size() >= width) {
    out.append(digits);
    return;
  }
  size_t fill = width - digits.size();
  if (zero) {
    if (neg) out.push_back('-');
    out.append(fill, '0');
    out.append(neg ? digits.substr(1) : digits);
  } else {
    out.append(fill, ' ');
    out.append(digits);
  }
}
}  // namespace

namespace txfndkit {
// Walks the format once, copying plain text and using one argument for each known conversion.
// Arguments left over are ignored.
std::string FormatArgs(std::string_view fmt, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(fmt.size() + 16 * count);
  size_t next = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // A lone % at the very end is copied as text.
    if (c != '%' || i + 1 >= fmt.size()) {
      out.push_back(c);
      continue;
    }
    size_t j = i + 1;
    if (fmt[j] == '%') {
      out.push_back('%');
      i = j;
      continue;
    }
    bool zero = false;
    // Digits are taken only while width is below 1000, so it cannot pass 9999 and a hostile or
    // mistaken format cannot ask for a huge fill.
    size_t width = 0;
    if (fmt[j] == '0') {
      zero = true;
      ++j;
    }
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && width < 1000) width = width * 10 + static_cast<size_t>(fmt[j++] - '0');
    // The format ended inside a conversion, such as "%04": the rest is kept as written.
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    char conv = fmt[j];
    // "%ld" and "%lu" act as "%d" and "%u"; an l before anything else is a conversion of its own.
    if (conv == 'l' && j + 1 < fmt.size() && (fmt[j + 1] == 'd' || fmt[j + 1] == 'u')) conv = fmt[++j];
    if (std::string_view("sbdluxc").find(conv) == std::string_view::npos) {
      out.append(fmt.substr(i, j - i + 1));  // unknown conversion: kept as written
      i = j;
      continue;
    }
    // Moved past the conversion before the argument check, so a missing argument leaves no stray
    // letter behind.
    i = j;
    if (next >= count) continue;  // missing argument: nothing
    const FormatArg& a = args[next++];
    char buf[64];
    std::string_view digits;
    switch (conv) {
      case 's':
      case 'b':
        // Text is appended whole; width applies to numbers only.
        if (a.kind == FormatArg::kText) {
          out.append(a.text);
          continue;
        }
        if (a.kind == FormatArg::kChar) {
          out.push_back(static_cast<char>(a.u));
          continue;
        }
        // A number given for text is printed as with %d.
        [[fallthrough]];
      case 'd':
      case 'l':
      case 'u':
      case 'x': {
        if (a.kind == FormatArg::kText) {
          out.append(a.text);
          continue;
        }
        std::to_chars_result r{};
        // A double takes the shortest form that reads back exactly, whichever conversion asked for
        // it.
        if (a.kind == FormatArg::kDouble) {
          r = std::to_chars(buf, buf + sizeof buf, a.d);
        } else if (conv == 'x') {
          r = std::to_chars(buf, buf + sizeof buf, a.u, 16);
        } else if (conv == 'u') {
          // A negative value is cut to 32 bits, so -1 prints as 4294967295. A signed value that is
          // not negative is printed again by the next line, without the cut.
          r = std::to_chars(buf, buf + sizeof buf, a.kind == FormatArg::kInt ? static_cast<uint32_t>(a.i) : a.u);
          if (a.kind == FormatArg::kInt && a.i >= 0) r = std::to_chars(buf, buf + sizeof buf, a.u);
        } else if (a.kind == FormatArg::kUInt) {
          r = std::to_chars(buf, buf + sizeof buf, a.u);
        } else {
          r = std::to_chars(buf, buf + sizeof buf, a.i);
        }
        digits = std::string_view(buf, static_cast<size_t>(r.ptr - buf));
        Pad(out, digits, width, zero);
        continue;
      }
      case 'c':
        if (a.kind == FormatArg::kText) {
          out.append(a.text.substr(0, 1));
        } else {
          out.push_back(static_cast<char>(a.u & 0xFF));
        }
        continue;
    }
  }
  return out;
}
}  // namespace txfndkit

int TXString::Compare(std::string_view other) const {
  // The library promises only the sign of its result, so it is reduced to -1, 0 or 1.
  int r = std::string_view(m_s).compare(other);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int TXString::CompareNoCase(std::string_view other) const {
  size_t n = std::min(m_s.size(), other.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII on every platform.
    unsigned char a = static_cast<unsigned char>(AsciiLower(m_s[i]));
    unsigned char b = static_cast<unsigned char>(AsciiLower(other[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // The common part is equal: the shorter string sorts first.
  if (m_s.size() == other.size()) return 0;
  return m_s.size() < other.size() ? -1 : 1;
}

int TXString::Find(char c, int start) const {
  if (start < 0) start = 0;
  size_t p = m_s.find(c, static_cast<size_t>(start));
  return p == std::string::npos ? npos : static_cast<int>(p);
}

int TXString::Find(std::string_view s, int start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > m_s.size()) return npos;
  size_t p = m_s.find(s, static_cast<size_t>(start));
  return p == std::string::npos ? npos : static_cast<int>(p);
}

int TXString::ReverseFind(char c) const {
  size_t p = m_s.rfind(c);
  return p == std::string::npos ? npos : static_cast<int>(p);
}

TXString TXString::Mid(int first) const { return Mid(first, GetLength()); }

TXString TXString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0 || first >= GetLength()) return TXString();
  // substr stops at the end of the string, so a count that is too large is harmless.
  return TXString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

TXString TXString::Left(int count) const { return Mid(0, count); }

TXString TXString::Right(int count) const {
  if (count <= 0) return TXString();
  if (count >= GetLength()) return *this;
  return TXString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

TXString& TXString::MakeUpper() {
  for (char& c : m_s) c = AsciiUpper(c);
  return *this;
}

TXString& TXString::MakeLower() {
  for (char& c : m_s) c = AsciiLower(c);
  return *this;
}

TXString& TXString::TrimLeft() {
  size_t i = 0;
  while (i < m_s.size() && IsSpace(m_s[i])) ++i;
  m_s.erase(0, i);
  return *this;
}

TXString& TXString::TrimRight() {
  while (!m_s.empty() && IsSpace(m_s.back())) m_s.pop_back();
  return *this;
}

int TXString::Replace(std::string_view from, std::string_view to) {
  // An empty pattern would match at the same position for ever.
  if (from.empty()) return 0;
  int n = 0;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t p = m_s.find(from, pos);
    if (p == std::string::npos) break;
    out.append(m_s, pos, p - pos);
    out.append(to);
    // The search goes on behind the match in the old text, so inserted text is not searched again:
    // replacing "a" by "aa" ends.
    pos = p + from.size();
    ++n;
  }
  if (n == 0) return 0;
  out.append(m_s, pos, std::string::npos);
  // m_s is unchanged until here, so both arguments may be views into this string.
  m_s.swap(out);
  return n;
}

TXString TXString::FromLong(int64_t v) { return TXString(std::to_string(v)); }
TXString TXString::FromULong(uint64_t v) { return TXString(std::to_string(v)); }

TXString TXString::FromDouble(double v) {
  if (std::isnan(v)) return TXString("NaN");
  if (std::isinf(v)) return TXString(v < 0 ? "-Inf" : "Inf");
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same value: 0.1
  // gives "0.1". It ignores the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return TXString(buf, static_cast<size_t>(r.ptr - buf));
}

int64_t TXString::ToLong(bool* ok) const {
  std::string_view t(m_s);
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  // from_chars does not accept a leading plus sign.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Succeeds only if the number fits and uses all the text: "4x" stops at the x and gives 0 with
  // ok false.
  bool good = !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
  if (ok) *ok = good;
  return good ? v : 0;
}

double TXString::ToDouble(bool* ok) const {
  std::string_view t(m_s);
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  bool good = !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
  // Without ok, a caller cannot tell a failure from a stored 0.
  if (ok) *ok = good;
  return good ? v : 0;
}
