#pragma once
// Text as the exports write it: UTF-8 read one code point at a time, and the
// one HTML escaping that the report pages and the document's web pages share
// (the four markup characters by name, every character beyond ASCII by
// number, so a page reads the same under any declared character set).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The code point at s[i], moving i past it. A byte that does not begin a
// well-formed sequence (bad lead, cut or bad continuation, overlong form,
// surrogate, beyond U+10FFFF) reads U+FFFD and moves i by one.
inline uint32_t TXNextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = 0;
  uint32_t cp = 0, min = 0;
  if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07, min = 0x10000;
  else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Appends `text` to `out`, escaped for HTML text and attribute values.
inline void TXAppendHtmlEscaped(std::string_view text, std::string& out) {
  size_t plain = 0;  // where the characters written as they are begin
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const bool ascii = static_cast<uint8_t>(c) < 0x80;
    if (ascii && c != '"' && c != '&' && c != '<' && c != '>') {
      ++i;
      continue;
    }
    out.append(text.data() + plain, i - plain);
    if (!ascii) {
      out += "&#" + std::to_string(TXNextCodePoint(text, i)) + ";";
    } else {
      ++i;
      switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        default: out += "&gt;"; break;
      }
    }
    plain = i;
  }
  out.append(text.data() + plain, text.size() - plain);
}
