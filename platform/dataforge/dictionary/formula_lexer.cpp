/*
 * Cuts a formula text into tokens in one pass from left to right. The first byte of a token
 * decides its form: number, quoted text, name or date, bare word, or punctuation. Values are
 * converted on the way, so the parser receives finished numbers and checked dates. The first fault
 * ends the pass with a message and byte range, and the tokens read so far stay in the output list,
 * so a caller has to look at the result before using them.
 */
#include "dataforge/dictionary/formula_lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {
bool IsWordByte(unsigned char c) {
  if (c >= 0x80) return true;  // UTF-8 letters of names
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '.' || c == '?' || c == '!' || c == '@';
}

TXSuccess Fail(TXFormulaError& err, const char* message, size_t begin, size_t end) {
  err.m_message = message;
  err.m_begin = static_cast<int>(begin);
  err.m_end = static_cast<int>(end);
  return TXSuccess::Failure();
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'.
bool ParseDate(std::string_view s, TXTypedValue& out) {
  // Reads exactly n digits at a fixed position and refuses a range that would run past the end of
  // the text, so short input fails instead of being read out of bounds.
  auto num = [&s](size_t at, size_t n, int& v) {
    if (at + n > s.size()) return false;
    v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, d = 0;
  if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, m) || s[7] != '-' || !num(8, 2, d)) return false;
  // February is given 29 days here and the leap rule below takes the day back: 2024-02-29 passes,
  // while 1900-02-29 is refused because 1900 divides by 100 but not by 400.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return false;
  int32_t day = TXMakeDateNumber(y, m, d);
  if (s.size() == 10) {
    out = TXTypedValue::FromDate(day);
    return true;
  }
  int hh = 0, mm = 0, ss = 0;
  if (s.size() != 19 || s[10] != ' ' || !num(11, 2, hh) || s[13] != ':' || !num(14, 2, mm) || s[16] != ':' ||
      !num(17, 2, ss) || hh > 23 || mm > 59 || ss > 59)
    return false;
  out = TXTypedValue::FromDateTime(day, TXMakeTimeNumber(hh, mm, ss));
  return true;
}
}  // namespace

TXSuccess TXTokenizeFormula(std::string_view text, std::vector<TXFormulaToken>& out, TXFormulaError& err) {
  out.clear();
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    TXFormulaToken t;
    t.m_begin = static_cast<int>(i);
    if (i >= n) {
      // The closing token has an empty range at the end of the text. The parser relies on it as a
      // stop mark, so even an empty text yields one token.
      t.m_end = t.m_begin;
      out.push_back(t);
      return TXSuccess::Success();
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t b = i;
      while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      bool isDouble = false;
      if (i < n && text[i] == '.') {
        isDouble = true;
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      }
      if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only when a digit follows the e and its optional sign. In 1e+ the
        // position stays on the e, which the check below then refuses.
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
          isDouble = true;
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        }
      }
      // A number may not run into a word. The point counts as a word byte, so 1.2.3 is refused at
      // its second point.
      if (i < n && IsWordByte(static_cast<unsigned char>(text[i])) && !std::isdigit(static_cast<unsigned char>(text[i])))
        return Fail(err, "malformed number", b, i + 1);
      // strtod needs a terminating zero, which a slice of the text does not have, hence the copy.
      // A value such as 1e999 becomes infinite and is refused.
      std::string digits(text.substr(b, i - b));
      double d = std::strtod(digits.c_str(), nullptr);
      if (!std::isfinite(d)) return Fail(err, "number out of range", b, i);
      t.m_kind = TXFormulaTokenKind::kNumber;
      // Whole numbers up to 2147483647 stay 32-bit integers; 2147483648 becomes a double, as does
      // 2.0 because of its point.
      if (!isDouble && d <= 2147483647.0)
        t.m_value = TXTypedValue::FromLong(static_cast<int32_t>(d));
      else
        t.m_value = TXTypedValue::FromDouble(d);
      t.m_text = TXString(digits);
    } else if (c == '<' && (i + 1 >= n || text[i + 1] == '=' || text[i + 1] == '>' || text[i + 1] == ' ' ||
                            text[i + 1] == '\t')) {
      // "<" before "=", ">" or a blank is an operator; otherwise it opens a
      // variable name.
      t.m_kind = TXFormulaTokenKind::kOperator;
      t.m_text = "<";
      ++i;
      if (i < n && (text[i] == '=' || text[i] == '>')) {
        t.m_text += text[i];
        ++i;
      }
    } else if (c == '"' || c == '<' || c == '\'') {
      // Quoted forms: a doubled closing character stands for itself.
      const char close = c == '<' ? '>' : static_cast<char>(c);
      size_t b = i++;
      std::string v;
      bool closed = false;
      while (i < n) {
        // Looking one byte ahead tells a doubled closing character from the real end: in <a>>b>
        // the pair adds one > to the name and the last > closes it.
        if (text[i] == close) {
          if (i + 1 < n && text[i + 1] == close) {
            v.push_back(close);
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        v.push_back(text[i++]);
      }
      if (!closed) {
        return Fail(err, c == '"' ? "unclosed text" : c == '<' ? "unclosed variable name" : "unclosed date", b, n);
      }
      if (c == '"') {
        t.m_kind = TXFormulaTokenKind::kText;
        t.m_text = TXString(v);
      } else if (c == '<') {
        if (v.empty()) return Fail(err, "empty variable name", b, i);
        t.m_kind = TXFormulaTokenKind::kName;
        t.m_text = TXString(v);
      } else {
        t.m_kind = TXFormulaTokenKind::kDate;
        if (!ParseDate(v, t.m_value)) return Fail(err, "malformed date", b, i);
      }
    } else if (IsWordByte(c)) {
      size_t b = i;
      while (i < n && IsWordByte(static_cast<unsigned char>(text[i]))) ++i;
      t.m_kind = TXFormulaTokenKind::kWord;
      t.m_text = TXString(text.substr(b, i - b));
    } else if (c == '(') {
      t.m_kind = TXFormulaTokenKind::kOpen;
      ++i;
    } else if (c == ')') {
      t.m_kind = TXFormulaTokenKind::kClose;
      ++i;
    } else if (c == ',') {
      t.m_kind = TXFormulaTokenKind::kComma;
      ++i;
    } else if (c == '>' || c == '=' || c == '&' || c == '+' || c == '-' || c == '*' || c == '/' || c == '%') {
      t.m_kind = TXFormulaTokenKind::kOperator;
      t.m_text = TXString(text.substr(i, 1));
      ++i;
      if (c == '>' && i < n && text[i] == '=') t.m_text = ">=", ++i;
    } else {
      return Fail(err, "unexpected character", i, i + 1);
    }
    t.m_end = static_cast<int>(i);
    out.push_back(std::move(t));
  }
}
