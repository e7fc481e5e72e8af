/*
 * Asks the user agent for a colour and converts between colours and their "#rrggbb" text. The
 * question carries the current colour in that form, and the answer comes back through the same
 * parser.
 */
#include "widgetkit/color_chooser.h"

#include <cctype>
#include <cstdio>

#include "widgetkit/user_agent.h"

int TXChooseColor(HWND, TXColor& colour) {
  TXQuestion q;
  q.kind = TXQuestionKind::ColorChooser;
  q.text = TXFormatColorAnswer(colour);
  // With 2 as the default answer, an unanswered question counts as cancelled.
  q.defaultAnswer = 2;
  q.choices = {1, 2};
  TXString text;
  int answer = TXUserAgent::Get().Ask(q, nullptr, &text);
  TXColor chosen;
  // An answer of 1 without a readable colour cannot be taken: cancelled.
  if (answer != 1 || !TXParseColorAnswer(text, chosen)) return 2;
  colour = chosen;
  return 1;
}

TXString TXFormatColorAnswer(const TXColor& colour) {
  char buf[16];
  // The low bytes are dropped: 0x12FF is written as 12 and reads back as 0x1200.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", colour.red >> 8, colour.green >> 8, colour.blue >> 8);
  return TXString(buf);
}

bool TXParseColorAnswer(const TXString& text, TXColor& colour) {
  const std::string& s = text.str();
  if (s.size() != 7 || s[0] != '#') return false;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1 + 2 * i + k])));
      int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    channel[i] = value;
  }
  // Assigned only after all six digits were read, so a failed parse leaves `colour` as it was.
  colour = TXColor{static_cast<uint16_t>(channel[0] << 8), static_cast<uint16_t>(channel[1] << 8),
                   static_cast<uint16_t>(channel[2] << 8)};
  return true;
}
