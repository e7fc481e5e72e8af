/*
 * Recursive descent over the script text with no separate token stage: the Parser class keeps one
 * cursor, m_pos, and its methods read straight from the text and fill the node they are handed.
 * ParseExpr picks the form from the first character that is not blank and calls itself for call
 * arguments and, through ParseIndex, for row expressions. A method that returns false has recorded
 * the reason through Fail, so its callers only pass the false on. The functions at the end wrap
 * this class or walk a finished tree.
 */
#include "dataforge/script_parser.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : m_text(text) {}

  bool ParseScript(TXScriptNode& out) {
    if (!ParseExpr(out, 0)) return false;
    SkipBlanks();
    if (m_pos != m_text.size()) return Fail("unexpected text after the end of the script");
    return true;
  }
  const TXString& Error() const { return m_error; }
  // ParseName steps over leading blanks but not trailing ones, so "a " stops short of the end and
  // is refused here, while " a" has to be refused by the caller.
  bool IsOneName() {
    std::string name;
    return ParseName(name) && m_pos == m_text.size();
  }

 private:
  // The first message wins, and its offset is where the cursor stood at that moment. It returns
  // false so that a failing check can be written as one return statement.
  bool Fail(const char* what) {
    if (m_error.IsEmpty()) m_error = TXString::Formatted("offset %u: %s", static_cast<uint32_t>(m_pos), what);
    return false;
  }
  void SkipBlanks() {
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
  }
  // Moves the cursor past blanks before looking, so blanks are allowed between the parts of an
  // expression: "F / C" reads like "F/C". '\0' stands for the end of the text.
  char Peek() {
    SkipBlanks();
    return m_pos < m_text.size() ? m_text[m_pos] : '\0';
  }
  bool Expect(char c, const char* what) {
    if (Peek() != c) return Fail(what);
    ++m_pos;
    return true;
  }
  // Unlike Peek this skips no blanks; ParseNumber relies on that to test the character that
  // directly touches a number.
  bool AtNameStart() const {
    if (m_pos >= m_text.size()) return false;
    const char c = m_text[m_pos];
    return IsLetter(c) || c == '_' || AtEscape();
  }
  // All three bytes must lie inside the text: in "a%4" the '%' is at 1 and 1 + 2 is not below the
  // size 3, so it is no escape.
  bool AtEscape() const {
    return m_pos + 2 < m_text.size() + 0 && m_text[m_pos] == '%' && IsHex(m_text[m_pos + 1]) &&
           IsHex(m_text[m_pos + 2]);
  }
  bool ParseName(std::string& out) {
    SkipBlanks();
    if (!AtNameStart()) return Fail("expected a name");
    const size_t start = m_pos;
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      // Digits and '-' are accepted here but not by AtNameStart, so they can continue a name and
      // never begin one.
      if (IsLetter(c) || IsDigit(c) || c == '_' || c == '-') {
        ++m_pos;
      } else if (c == '%') {
        if (!AtEscape()) return Fail("'%' in a name must be followed by two hex digits");
        m_pos += 3;
      } else {
        break;
      }
    }
    // Escapes stay as written: "a%20b" is stored with its '%20', so names compare equal only in
    // their escaped form.
    out.assign(m_text.substr(start, m_pos - start));
    return true;
  }

  // The cursor must be on a digit or '-', which ParseExpr has checked; the first read has no
  // bounds test of its own.
  bool ParseNumber(TXScriptNode& n) {
    const size_t start = m_pos;
    bool integral = true;
    if (m_text[m_pos] == '-') ++m_pos;
    if (m_pos >= m_text.size() || !IsDigit(m_text[m_pos])) return Fail("expected digits");
    while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
      integral = false;
      ++m_pos;
      if (m_pos >= m_text.size() || !IsDigit(m_text[m_pos])) return Fail("expected digits after '.'");
      while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      integral = false;
      ++m_pos;
      if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
      if (m_pos >= m_text.size() || !IsDigit(m_text[m_pos])) return Fail("expected digits in the exponent");
      while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
    }
    // Without this "12abc" would yield 12 and leave "abc" to be reported as some other mistake.
    if (m_pos < m_text.size() && (AtNameStart() || IsDigit(m_text[m_pos]))) return Fail("malformed number");
    // The copy supplies the terminating zero that strtoll and strtod need and a string_view lacks.
    const std::string digits(m_text.substr(start, m_pos - start));
    n.type = TXScriptNode::kLiteral;
    if (integral) {
      // strtoll reports overflow only by setting errno, so an old value must be cleared first.
      errno = 0;
      char* end = nullptr;
      const long long v = std::strtoll(digits.c_str(), &end, 10);
      if (errno == 0 && v >= INT32_MIN && v <= INT32_MAX) {
        n.literal = TXTypedValue::FromLong(static_cast<int32_t>(v));
        return true;
      }
      // Whole numbers take the narrowest kind that holds them: 2147483647 is a long, 4294967295 an
      // unsigned long, and 4294967296 or -2147483649 falls through to the double below. A '.' or
      // exponent gives a double even for "1.0".
      if (errno == 0 && v > INT32_MAX && v <= UINT32_MAX) {
        n.literal = TXTypedValue::FromULong(static_cast<uint32_t>(v));
        return true;
      }
    }
    n.literal = TXTypedValue::FromDouble(std::strtod(digits.c_str(), nullptr));
    return true;
  }

  bool ParseText(TXScriptNode& n) {
    ++m_pos;  // opening quote
    std::string s;
    for (;;) {
      if (m_pos >= m_text.size()) return Fail("unterminated text");
      const char c = m_text[m_pos++];
      if (c == '"') {
        // A quote followed by another is one quote of data, otherwise it closes the text: "a""b"
        // in the script gives a"b, and "" alone gives an empty text.
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
          s.push_back('"');
          ++m_pos;
          continue;
        }
        break;
      }
      s.push_back(c);
    }
    n.type = TXScriptNode::kLiteral;
    n.quoted = true;
    n.literal = TXTypedValue::FromString(s);
    return true;
  }

  bool ParseCharacter(TXScriptNode& n) {
    // The literal is exactly three bytes, so a character encoded in several bytes fails. The
    // middle byte is not inspected, and ''' is the quote character itself.
    if (m_pos + 2 >= m_text.size() || m_text[m_pos + 2] != '\'') return Fail("malformed character literal");
    n.type = TXScriptNode::kLiteral;
    n.literal = TXTypedValue::FromCharacter(m_text[m_pos + 1]);
    m_pos += 3;
    return true;
  }

  // Having no '[' is a success that leaves index at kNoIndex.
  bool ParseIndex(TXScriptNode& n, int depth) {
    if (Peek() != '[') return true;
    ++m_pos;
    if (Peek() == ']') {
      ++m_pos;
      n.index = TXScriptNode::kCurrentRow;
      return true;
    }
    n.index = TXScriptNode::kRowExpr;
    n.args.emplace_back();
    if (!ParseExpr(n.args.back(), depth + 1)) return false;
    return Expect(']', "expected ']'");
  }

  bool ParseExpr(TXScriptNode& n, int depth) {
    // The root has depth 0 and every argument or row expression adds one. Testing before anything
    // else bounds the recursion, and so the stack, for any input.
    if (depth > kTXMaxScriptDepth) return Fail("script nested too deeply");
    const char c = Peek();
    // Peek has already passed the blanks, so the offset names the first character of the
    // expression.
    n.offset = static_cast<int32_t>(m_pos);
    if (c == '\0') return Fail("unexpected end of the script");
    if (c == '$') return Fail("placeholder left in the script");
    if (c == '"') return ParseText(n);
    if (c == '\'') return ParseCharacter(n);
    if (IsDigit(c) || c == '-') return ParseNumber(n);
    n.type = TXScriptNode::kRef;
    if (c == '/') {
      ++m_pos;
      n.slash = true;
      if (!ParseName(n.column)) return false;
      return ParseIndex(n, depth);
    }
    std::string name;
    if (!ParseName(name)) return false;
    const char next = Peek();
    if (next == '(') {
      ++m_pos;
      n.type = TXScriptNode::kCall;
      n.function = std::move(name);
      // Empty parentheses are accepted only here; after a comma the loop demands another
      // expression, so "SORT(S,)" fails.
      if (Peek() == ')') {
        ++m_pos;
        return true;
      }
      for (;;) {
        n.args.emplace_back();
        // The reference into args stays valid during the call because the callee grows only the
        // child's own args.
        if (!ParseExpr(n.args.back(), depth + 1)) return false;
        const char sep = Peek();
        if (sep == ',') {
          ++m_pos;
          continue;
        }
        return Expect(')', "expected ',' or ')'");
      }
    }
    if (next == '/') {
      ++m_pos;
      n.slash = true;
      n.frame = std::move(name);
      if (!ParseName(n.column)) return false;
    } else {
      // A lone name goes into column even where it means a frame, as S does in "SORT(S,...)"; the
      // parser cannot tell the two apart.
      n.column = std::move(name);
    }
    return ParseIndex(n, depth);
  }

  std::string_view m_text;
  size_t m_pos = 0;
  TXString m_error;
};

}  // namespace

TXSuccess TXParseScript(std::string_view text, TXScriptNode& out, TXString& error) {
  error.Empty();
  // This limit also keeps every offset within the 32-bit integers that store and print it.
  if (text.size() > kTXMaxScriptLength) {
    error = "script too long";
    return TXSuccess::Failure();
  }
  // Parsing sets only the fields its form uses and appends to args, so a node used before must be
  // cleared first.
  out = TXScriptNode();
  Parser p(text);
  if (!p.ParseScript(out)) {
    error = p.Error();
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

bool TXIsScriptName(std::string_view text) {
  return !text.empty() && !IsBlank(text[0]) && text.size() <= kTXMaxScriptLength && Parser(text).IsOneName();
}

bool TXScriptCalls(const TXScriptNode& tree, std::string_view function) {
  if (tree.type == TXScriptNode::kCall && tree.function == function) return true;
  // Row expressions are kept in args too, so calls inside an index are found as well.
  for (const TXScriptNode& a : tree.args)
    if (TXScriptCalls(a, function)) return true;
  return false;
}
