/*
 * Turns data into script syntax that the parser reads back as one token or one call.
 * TXMakeScriptLiteral chooses the form by the kind of the value and leaves texts to
 * TXQuoteScriptText; names have their own escape, because quotes cannot occur in them.
 */
#include "dataforge/script_quote.h"

#include <cmath>

TXString TXQuoteScriptText(std::string_view text) {
  TXString out;
  // A reference into out, so the appends below build the result in place.
  std::string& s = out.str();
  s.reserve(text.size() + 2);
  s.push_back('"');
  for (char c : text) {
    if (c == '"') s.push_back('"');
    s.push_back(c);
  }
  s.push_back('"');
  return out;
}

TXString TXQuoteScriptName(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  TXString out;
  std::string& s = out.str();
  for (char ch : text) {
    // Unsigned, because a negative char would give a negative index into kHex; byte 0xC3 becomes
    // "%C3".
    const unsigned char c = static_cast<unsigned char>(ch);
    // '-' is escaped too, although the parser accepts it inside names.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      s.push_back(ch);
    } else {
      s.push_back('%');
      s.push_back(kHex[c >> 4]);
      s.push_back(kHex[c & 15]);
    }
  }
  return out;
}

TXString TXMakeScriptLiteral(const TXTypedValue& v) {
  switch (v.GetKind()) {
    case kTXValueCharacter:
    case kTXValueString: return TXQuoteScriptText(v.GetString());
    case kTXValueDate: return TXString::Formatted("CAST_DATE(%u)", v.GetDateTimeWord(0));
    case kTXValueTime: return TXString::Formatted("CAST_TIME(%u)", v.GetDateTimeWord(1));
    case kTXValueDateTime:
      return TXString::Formatted("CAST_DATE_TIME(%u,%u)", v.GetDateTimeWord(1), v.GetDateTimeWord(0));
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueULong: return v.GetText();
    case kTXValueDouble:
      if (std::isfinite(v.GetDouble())) return v.GetText();
      return TXString("PUSH_EMPTY(0)");
    default: return TXString("PUSH_EMPTY(0)");
  }
}
