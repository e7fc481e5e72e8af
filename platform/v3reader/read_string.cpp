// The tagged-text reader. Numbers are read with from_chars so that a value
// is accepted only when the whole data is the number and it fits.
#include "v3reader/read_string.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#include "fndkit/file_descriptor.h"

TXSuccess TXReadString::Open(const TXString& path) {
  std::vector<uint8_t> bytes;
  // The file is read into a local buffer first, so a failed read leaves the text and position
  // already held as they were.
  if (TXFileDescriptor(path).ReadAll(bytes, kTX31MaxFileBytes).Failed()) return TXSuccess::Failure();
  OpenBytes(bytes);
  return TXSuccess::Success();
}

void TXReadString::OpenBytes(std::span<const uint8_t> bytes) {
  // The bytes are copied, so the caller's buffer may go away as soon as this returns.
  m_bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  m_nPos = 0;
}

// A byte already under the position counts as found, so a second call without a step in between
// stays on the same byte. When nothing is found the position goes to the end, and later reads then
// report the end as well.
bool TXReadString::FindNext(char c) {
  if (m_nPos >= m_bytes.size()) return false;
  const size_t at = m_bytes.find(c, m_nPos);
  if (at == std::string::npos) {
    m_nPos = m_bytes.size();
    return false;
  }
  m_nPos = at;
  return true;
}

// Stepping off the last byte leaves the position equal to the size, never beyond it, and already
// returns false.
bool TXReadString::NextCurrentPos() {
  if (m_nPos >= m_bytes.size()) return false;
  ++m_nPos;
  return m_nPos < m_bytes.size();
}

char TXReadString::GetAtCurrentPos() const { return m_nPos < m_bytes.size() ? m_bytes[m_nPos] : '\0'; }

// Expects the position on the tag, which is left out. In "\x1F$SALES" the position is 1 and the
// data starts at 2, giving "SALES". The position does not move, so the same field can be read
// again, and after TXRecordKind the data starts behind the kind byte.
TXString TXReadString::GetData() const {
  if (m_nPos + 1 >= m_bytes.size()) return TXString();
  const size_t from = m_nPos + 1;
  const size_t to = m_bytes.find(kTX31Separator, from);
  return TXString(std::string_view(m_bytes).substr(from, (to == std::string::npos ? m_bytes.size() : to) - from));
}

bool TXNextField(TXReadString& reader, char& tag) {
  if (!reader.FindNext(kTX31Separator) || !reader.NextCurrentPos()) return false;
  tag = reader.GetAtCurrentPos();
  return true;
}

char TXRecordKind(TXReadString& reader) { return reader.NextCurrentPos() ? reader.GetAtCurrentPos() : '\0'; }

bool SearchNextFinObj(TXReadString& reader) {
  // The record being skipped is already open, so the count starts at 1. With one nested record it
  // goes 2, 1, 0 and stops on the second "!". The 64th record nested inside would make it 65, and
  // the skip gives up there.
  int depth = 1;
  char tag = 0;
  while (TXNextField(reader, tag)) {
    if (tag == '!') {
      if (--depth == 0) return true;
    } else if (tag == ' ') {
      if (++depth > kTX31MaxDepth) return false;
      if (!TXRecordKind(reader)) return false;
    }
  }
  return false;
}

namespace {

template <typename T>
bool ReadInteger(const TXReadString& reader, T& out) {
  // The view below looks into this text, so it has to be a named local that outlives the parsing.
  const TXString data = reader.GetData();
  std::string_view s = data.str();
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  // from_chars takes neither leading blanks nor a plus sign, so both are removed beforehand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Each test refuses something different: an empty text, a value outside T such as "40000" for
  // int16_t, and leftovers such as the x of "12x".
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

}  // namespace

bool TXReadShort(const TXReadString& reader, int16_t& out) { return ReadInteger(reader, out); }
bool TXReadLong(const TXReadString& reader, int32_t& out) { return ReadInteger(reader, out); }
bool ReadUShort(const TXReadString& reader, uint16_t& out) { return ReadInteger(reader, out); }

// Stricter about the text around the number than the integer reader: a plus sign or a tab makes it
// fail, so "+3" reads as an integer but not as a double. from_chars ignores the locale, so the
// decimal sign is always a point.
bool TXReadDouble(const TXReadString& reader, double& out) {
  const TXString data = reader.GetData();
  std::string_view s = data.str();
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

char TXReadChar(const TXReadString& reader) {
  const TXString data = reader.GetData();
  return data.IsEmpty() ? '\0' : data.GetAt(0);
}

TXString ReadTXStringNL(const TXReadString& reader) { return reader.GetData(); }

// The rewind before the test makes the answer independent of where the reader stands; the caller
// loses its position.
bool IsNewCodage(TXReadString& reader) {
  reader.InitParse();
  char tag = 0;
  const bool isNew = TXNextField(reader, tag) && tag == '#' && reader.GetData() == "2";
  reader.InitParse();
  return isNew;
}

TXString Handle31MacroObjectName(const TXString& name) {
  const std::string& s = name.str();
  if (s.size() < 3 || s.front() != '{' || s.back() != '}') return name;
  // Only the first colon splits. "{Dim:Region}" has 12 characters and its colon at 4, so 6
  // characters are taken from 5: "Region". Without a colon the name starts right after the brace,
  // and "{:}", which leaves no name, is returned unchanged.
  const size_t colon = s.find(':');
  const size_t from = colon == std::string::npos ? 1 : colon + 1;
  if (from >= s.size() - 1) return name;
  return TXString(s.substr(from, s.size() - 1 - from));
}

namespace {

// Windows-1252's 0x80-0x9F; 0 where the code page has no character.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

enum class Page { k1252, kLatin1, kUtf8, kUnknown };

Page PageOf(const TXString& codePage) {
  std::string name = codePage.str();
  // The lambda takes unsigned char because toupper is undefined for the negative values a plain
  // char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  if (name.empty() || name == "1252" || name == "CP1252" || name == "WINDOWS-1252" || name == "ANSI")
    return Page::k1252;
  if (name == "28591" || name == "ISO-8859-1" || name == "LATIN1") return Page::kLatin1;
  if (name == "65001" || name == "UTF-8" || name == "UTF8") return Page::kUtf8;
  return Page::kUnknown;
}

// Writes at most three bytes, so cp must stay below 0x10000; the single-byte pages go no higher
// than 0xFFFD. For 0x20AC the bytes are E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n is the number of bytes that must follow the lead byte; 9 marks a byte that cannot start a
    // character.
    size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    if (n == 9 || i + n >= s.size() + (n ? 0 : 1)) return false;
    // The shift leaves the lead byte's own value bits: 0x1F, 0x0F and 0x07 for one, two and three
    // following bytes.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest value each length may carry. C0 AF decodes to 0x2F, below 0x80, so this
    // overlong form is refused, as are surrogates and values above 0x10FFFF.
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

bool TX31IsKnownCodePage(const TXString& codePage) { return PageOf(codePage) != Page::kUnknown; }

bool TX31ToUtf8(std::string_view bytes, const TXString& codePage, TXString& out) {
  const Page page = PageOf(codePage);
  if (page == Page::kUnknown) return false;
  if (page == Page::kUtf8) {
    if (!IsValidUtf8(bytes)) return false;
    out = TXString(bytes);
    return true;
  }
  std::string text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    // Only 0x80 to 0x9F need the table; the other bytes equal their code points in both pages. A
    // gap such as 0x81 becomes U+FFFD instead of failing the text.
    if (page == Page::k1252 && c >= 0x80 && c < 0xA0) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
    AppendUtf8(text, cp);
  }
  out = TXString(std::move(text));
  return true;
}
