/*
 * Turns format strings such as "0.00;[Red]-0.00" into up to three sections and a text for empty
 * values, each with an optional palette colour, and shows typed values through them. SetSections
 * parses each piece into a TXNumberFormatter or a plain text, so the kind has to be set before it
 * runs. BuildNumberFormatString goes the other way, and IsSameFormat compares its results.
 * FormatValue picks a method by the value's kind; for numbers, that method picks a section by sign
 * and zero and reports its colour index. Both stored forms are read into a Staged object, which
 * Adopt takes over only when its colours are valid.
 */
#include "layoutcore/document/number_format.h"

#include <cctype>
#include <cmath>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "textpool/text_pool.h"

TX_IMPLEMENT_DYNCREATE(TXNumberFormat, TXFirst)

// The formatting service fails only for a date or time that is not valid,
// and then leaves the text empty: the text is the answer either way, so its
// results are dropped below.

namespace {

// Colour names of the palette: the formatting service's texts 20651-20666.
constexpr uint32_t kFirstColorNameText = 20651;
// Does not check the index; the callers here pass 0 to 15 only.
TXString ColorName(int index) { return TXTextPool::Get(kFirstColorNameText + static_cast<uint32_t>(index)); }

constexpr uint16_t F = 0xFF00, H = 0x8000, Q = 0xC000;
// The position is the colour number of a format string, so [2] means {F, 0, 0}. Formats keep and
// store that number, so another order would recolour existing ones.
const TXColor kPalette[16] = {{0, 0, 0}, {F, F, F}, {F, 0, 0}, {0, F, 0}, {0, 0, F}, {F, F, 0},
                              {F, 0, F}, {0, F, F}, {H, 0, 0}, {0, H, 0}, {0, 0, H}, {H, H, 0},
                              {H, 0, H}, {0, H, H}, {Q, Q, Q}, {H, H, H}};

// Tells whether the sections live in m_texts or in m_formatters. Both stored forms branch on it
// while reading and writing, so a change here changes their layout.
bool IsTextKind(int kind) { return kind == TXNumberFormat::kText || kind == TXNumberFormat::kBoolean; }

void AppendColorGroup(TXString& out, int colour) {
  // -1 stands for no colour; 0, the first palette entry, is not written either.
  if (colour < 1 || colour > 15) return;
  out += '[';
  out += ColorName(colour);
  out += ']';
}

// Writes the colour of a section when it has one.
void ApplyColour(int index, TXColor& colour, int& flag) {
  // Without a colour the caller's value stays untouched, and the flag keeps the 0 set at the start
  // of the formatting call.
  if (index < 0) return;
  GetPaletteColor(index, colour);
  flag = 1;
}

}  // namespace

// Cuts at the first three semicolons only, so the fourth part keeps further ones: "a;b;c;d;e"
// gives "a", "b", "c" and "d;e". Parts that are not there come back empty. The outputs are emptied
// before the text is read, so `text` must not be one of them.
void SplitFormatSections(const TXString& text, TXString& s1, TXString& s2, TXString& s3, TXString& s4) {
  TXString* parts[4] = {&s1, &s2, &s3, &s4};
  for (auto* p : parts) p->Empty();
  const std::string& s = text.str();
  size_t start = 0;
  int part = 0;
  while (part < 3) {
    size_t semi = s.find(';', start);
    if (semi == std::string::npos) break;
    *parts[part++] = TXString(s.substr(start, semi - start));
    start = semi + 1;
  }
  *parts[part] = TXString(s.substr(start));
}

// Removes each complete [..] group from the text and returns the palette index of the last one:
// "[1]0.0[2]" leaves "0.0" and gives 2. The result is -1 when there is no group and also when the
// last name is unknown, though the group is gone then too.
int ExtractColorName(TXString& text) {
  std::string& s = text.str();
  std::string name;
  bool found = false;
  for (;;) {
    size_t open = s.find('[');
    if (open == std::string::npos) break;
    size_t close = s.find(']', open);
    // An unclosed or empty group ends the search and stays in the text. Without this break the
    // loop would find the same bracket again and never finish.
    if (close == std::string::npos || close == open + 1) break;
    name = s.substr(open + 1, close - open - 1);
    found = true;
    s.erase(open, close - open + 1);
  }
  if (!found) return -1;
  // A number out of range, such as "16", falls through to the search by name.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
    int n = ParsePaletteColorNumber(TXString(name));
    if (n >= 0) return n;
  }
  return FindPaletteColorByName(TXString(name));
}

// An index outside 1 to 15 gives entry 0, so `out` is always set, whereas GetPaletteColorName
// leaves its output alone for an index out of range.
void GetPaletteColor(int index, TXColor& out) { out = (index >= 1 && index <= 15) ? kPalette[index] : kPalette[0]; }

void GetPaletteColorName(int index, TXString& out) {
  if (index >= 0 && index <= 15) out = ColorName(index);
}

// Compares without regard to case with the names of the text pool, so the names a format string
// may use are those the pool returns at the time of parsing.
int FindPaletteColorByName(const TXString& name) {
  for (int i = 0; i < 16; ++i)
    if (name.CompareNoCase(ColorName(i).str()) == 0) return i;
  return -1;
}

int ParsePaletteColorNumber(const TXString& text) {
  const std::string& s = text.str();
  // At most two characters, so "07" gives 7 while "007" gives -1, and the sum below cannot
  // overflow.
  if (s.empty() || s.size() > 2) return -1;
  int n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n <= 15 ? n : -1;
}

const TXNumberFormat& TXDefaultBooleanFormat() {
  // Kept by pointer and not deleted, so the reference stays valid even while other static objects
  // are destroyed at exit.
  static const TXNumberFormat* const format = new TXNumberFormat(TXNumberFormat::kBoolean, "True;False", 1);
  return *format;
}

TXNumberFormat::TXNumberFormat() = default;

TXNumberFormat::TXNumberFormat(int kind, const TXString& formatString, int builtIn)
    : m_nKind(kind), m_nBuiltIn(builtIn) {
  // The kind is already set by the initialiser list, which SetSections relies on to choose the
  // parser.
  SetFormatString(formatString);
}

TXNumberFormat::TXNumberFormat(int kind, const TXString& s1, const TXString& s2, const TXString& s3,
                               const TXString& s4, int builtIn)
    : m_nKind(kind), m_nBuiltIn(builtIn) {
  SetSections(s1, s2, s3, s4);
}

TXNumberFormat::~TXNumberFormat() = default;

TXNumberFormat::TXNumberFormat(const TXNumberFormat& other) : TXFirst() { *this = other; }

TXNumberFormat& TXNumberFormat::operator=(const TXNumberFormat& other) {
  // DeleteFormatters below would otherwise destroy the formatters about to be copied.
  if (this == &other) return *this;
  m_nKind = other.m_nKind;
  m_nBuiltIn = other.m_nBuiltIn;
  for (int i = 0; i < 4; ++i) m_colors[i] = other.m_colors[i];
  m_emptyText = other.m_emptyText;
  DeleteFormatters();
  for (int i = 0; i < 3; ++i) {
    m_texts[i].Empty();
    if (IsTextKind(m_nKind)) {
      m_texts[i] = other.m_texts[i];
    } else if (other.m_formatters[i]) {
      // Each format owns its formatters, so a copy gets new ones and can outlive the original.
      m_formatters[i] = std::make_unique<TXNumberFormatter>(*other.m_formatters[i]);
    }
  }
  return *this;
}

void TXNumberFormat::DeleteFormatters() {
  for (auto& f : m_formatters) f.reset();
}

// Sections count from 1; section 4 is the text for empty values and has a colour, but no
// formatter. The result is -1 for no colour as well as for a section out of range.
int TXNumberFormat::GetColor(int section) const { return section >= 1 && section <= 4 ? m_colors[section - 1] : -1; }

// The format keeps ownership, and the pointer is good only until the next SetSections, assignment
// or read replaces the formatters.
TXNumberFormatter* TXNumberFormat::GetFormatter(int section) const {
  return section >= 1 && section <= 3 ? m_formatters[section - 1].get() : nullptr;
}

const TXString& TXNumberFormat::GetText(int section) const {
  static const TXString kEmpty;
  return section >= 1 && section <= 3 ? m_texts[section - 1] : kEmpty;
}

void TXNumberFormat::SetFormatString(const TXString& text) {
  TXString s1, s2, s3, s4;
  SplitFormatSections(text, s1, s2, s3, s4);
  SetSections(s1, s2, s3, s4);
}

// Clears everything first, so nothing of the previous format string survives in a section the new
// one leaves out. A general format keeps no sections at all.
void TXNumberFormat::SetSections(const TXString& s1, const TXString& s2, const TXString& s3, const TXString& s4) {
  DeleteFormatters();
  for (auto& c : m_colors) c = -1;
  for (auto& t : m_texts) t.Empty();
  m_emptyText.Empty();
  if (m_nKind == kGeneral) return;
  // A picture format keeps its first section as it is, without looking for a colour group.
  if (m_nKind == kPicture) {
    m_texts[0] = s1;
    return;
  }
  const TXString* sections[3] = {&s1, &s2, &s3};
  for (int i = 0; i < 3; ++i) {
    // A skipped section has colour -1 and no formatter, which ChooseSection takes as a sign to use
    // section 1.
    if (sections[i]->IsEmpty()) continue;
    int colour = -1;
    if (IsTextKind(m_nKind)) {
      ParseTextSection(*sections[i], colour, m_texts[i]);
    } else {
      ParseNumericSection(*sections[i], colour, m_formatters[i]);
    }
    m_colors[i] = static_cast<int16_t>(colour);
  }
  // The fourth section is plain text for numeric kinds too, since an empty value has no number to
  // run through a pattern.
  if (!s4.IsEmpty()) {
    int colour = -1;
    ParseTextSection(s4, colour, m_emptyText);
    m_colors[3] = static_cast<int16_t>(colour);
  }
}

void TXNumberFormat::ParseNumericSection(const TXString& text, int& colour,
                                         std::unique_ptr<TXNumberFormatter>& formatter) {
  TXString left = text;
  // The colour group has to go before the pattern is parsed. A section with nothing but the group
  // gives a colour and no formatter.
  colour = ExtractColorName(left);
  formatter.reset();
  if (left.IsEmpty()) return;
  formatter = std::make_unique<TXNumberFormatter>();
  formatter->Parse(left);
  formatter->Finalize();
}

void TXNumberFormat::ParseTextSection(const TXString& text, int& colour, TXString& out) {
  out = text;
  colour = ExtractColorName(out);
}

// The colour goes behind the text, so a section "[2]up" comes back as "up" and then the name of
// colour 2 in brackets. ExtractColorName finds a group at either end, so the result can be parsed
// again.
void TXNumberFormat::AppendTextSection(TXString& out, int colour, const TXString& text) {
  out += text;
  AppendColorGroup(out, colour);
}

void TXNumberFormat::AppendPatternSection(TXString& out, int colour, const TXNumberFormatter* formatter) {
  if (formatter) out += formatter->GetPatternText();
  AppendColorGroup(out, colour);
}

namespace {
void AppendPiece(const TXNumberFormat& f, int section, TXString& out) {
  if (IsTextKind(f.GetKind())) {
    TXNumberFormat::AppendTextSection(out, f.GetColor(section), f.GetText(section));
  } else {
    TXNumberFormat::AppendPatternSection(out, f.GetColor(section), f.GetFormatter(section));
  }
}
}  // namespace

void TXNumberFormat::AppendFirstSection(const TXNumberFormat& format, TXString& out) { AppendPiece(format, 1, out); }
void TXNumberFormat::AppendSecondSection(const TXNumberFormat& format, TXString& out) { AppendPiece(format, 2, out); }
void TXNumberFormat::AppendThirdSection(const TXNumberFormat& format, TXString& out) { AppendPiece(format, 3, out); }

// Writes a separator only when a later section has content, so "0.0;;" and "0.0" rebuild to the
// same string. This normal form is what the manager de-duplicates by; a change here changes which
// formats count as equal.
void BuildNumberFormatString(const TXNumberFormat& f, TXString& out) {
  out.Empty();
  const int kind = f.GetKind();
  if (kind == TXNumberFormat::kPicture) {
    out = f.GetText(1);
    return;
  }
  int separators = 0;
  auto sep = [&] {
    out += ';';
    ++separators;
  };
  const bool hasEmpty = !f.GetEmptyText().IsEmpty();
  if (kind == TXNumberFormat::kBoolean) {
    AppendPiece(f, 1, out);
    if (!f.GetText(2).IsEmpty() || hasEmpty) sep();
    AppendPiece(f, 2, out);
  } else if (kind == TXNumberFormat::kDateTime) {
    // A date format contributes its first section only, besides the text for empty values; the
    // other sections play no part in comparisons.
    if (f.GetFormatter(1)) AppendPiece(f, 1, out);
  } else if (kind == TXNumberFormat::kText) {
    AppendPiece(f, 1, out);
    if (!f.GetText(2).IsEmpty() || !f.GetText(3).IsEmpty() || hasEmpty) sep();
    AppendPiece(f, 2, out);
    if (!f.GetText(3).IsEmpty() || hasEmpty) sep();
    AppendPiece(f, 3, out);
  } else {
    if (f.GetFormatter(1)) AppendPiece(f, 1, out);
    // With sections 1 and 3 only, this separator and the next one stand side by side, as in
    // "a;;c", so the third section keeps its place when parsed again.
    if (f.GetFormatter(2) || f.GetFormatter(3) || hasEmpty) sep();
    if (f.GetFormatter(2)) AppendPiece(f, 2, out);
    if (f.GetFormatter(3) || hasEmpty) sep();
    if (f.GetFormatter(3)) AppendPiece(f, 3, out);
  }
  // The text for empty values has to come after exactly three semicolons. A boolean format has
  // written one so far and a date format none, so the loop fills up to two and the line after it
  // adds the third: a date pattern P with the text E gives "P;;;E".
  if (hasEmpty) {
    while (separators < 2) sep();
    out += ';';
    TXNumberFormat::AppendTextSection(out, f.GetColor(4), f.GetEmptyText());
  }
}

// Works on the rebuilt strings, so two spellings of a colour, by number or by name, do not make
// formats differ.
bool TXNumberFormat::IsSameFormat(const TXNumberFormat& a, const TXNumberFormat& b) {
  TXString sa, sb;
  BuildNumberFormatString(a, sa);
  BuildNumberFormatString(b, sb);
  return sa == sb;
}

int TXNumberFormat::ChooseSection(bool negative, bool zero) const {
  if (negative && m_formatters[1]) return 2;
  if (zero && m_formatters[2]) return 3;
  return 1;
}

// Takes 1 to 3 without a check, which is what ChooseSection returns; GetFormatter is the one that
// checks.
TXNumberFormatter* TXNumberFormat::SectionFormatter(int section) const { return m_formatters[section - 1].get(); }

TXString TXNumberFormat::FormatLong(int64_t v, int& colour) const {
  TXString out;
  if (m_nKind == kBoolean) return FormatBoolean(v != 0, colour);
  if (m_nKind == kNumberAsDouble) {
    // Sent through FormatDouble2 as in the double case, so a whole number looks the same whether
    // it arrives as an integer or a double.
    int s = ChooseSection(v < 0, v == 0);
    colour = m_colors[s - 1];
    (void)TXFormattingService::FormatDouble2(SectionFormatter(s), static_cast<double>(v), out);
    return out;
  }
  if (m_nKind == kDateTime) return FormatDouble(static_cast<double>(v), colour);
  if (m_nKind == kText) {
    // A text format has no fallback to section 1. For "up;down", 5 shows "up" and -5 shows "down",
    // while 0 finds the third text empty and is shown as a plain number.
    int s = v < 0 ? 2 : v == 0 ? 3 : 1;
    colour = m_colors[s - 1];
    if (!m_texts[s - 1].IsEmpty()) return m_texts[s - 1];
    (void)TXFormattingService::FormatLong(nullptr, v, out);
    return out;
  }
  int s = ChooseSection(v < 0, v == 0);
  colour = m_colors[s - 1];
  // Percent in 64 bits: a 32-bit value times 100 does not fit 32 bits.
  (void)TXFormattingService::FormatLong(SectionFormatter(s), m_nKind == kPercent ? v * 100 : v, out);
  return out;
}

TXString TXNumberFormat::FormatULong(uint64_t v, int& colour) const {
  TXString out;
  if (m_nKind == kBoolean) return FormatBoolean(v != 0, colour);
  if (m_nKind == kNumberAsDouble || m_nKind == kDateTime) {
    if (m_nKind == kDateTime) return FormatDouble(static_cast<double>(v), colour);
    // An unsigned value is not negative, so section 2 is out of the question here and in the
    // choices below.
    int s = ChooseSection(false, v == 0);
    colour = m_colors[s - 1];
    (void)TXFormattingService::FormatDouble2(SectionFormatter(s), static_cast<double>(v), out);
    return out;
  }
  if (m_nKind == kText) {
    int s = v == 0 ? 3 : 1;
    colour = m_colors[s - 1];
    if (!m_texts[s - 1].IsEmpty()) return m_texts[s - 1];
    (void)TXFormattingService::FormatULong(nullptr, v, out);
    return out;
  }
  int s = ChooseSection(false, v == 0);
  colour = m_colors[s - 1];
  (void)TXFormattingService::FormatULong(SectionFormatter(s), m_nKind == kPercent ? v * 100 : v, out);
  return out;
}

TXString TXNumberFormat::FormatDouble(double x, int& colour) const {
  TXString out;
  // A NaN is neither negative nor zero, so it takes section 1, and as a boolean it counts as true.
  const bool negative = x < 0;
  const bool zero = x == 0;
  if (m_nKind == kBoolean) return FormatBoolean(x != 0, colour);
  if (m_nKind == kText) {
    int s = negative ? 2 : zero ? 3 : 1;
    colour = m_colors[s - 1];
    if (!m_texts[s - 1].IsEmpty()) return m_texts[s - 1];
    (void)TXFormattingService::FormatDouble(nullptr, x, out);
    return out;
  }
  int s = ChooseSection(negative, zero);
  colour = m_colors[s - 1];
  TXNumberFormatter* f = SectionFormatter(s);
  switch (m_nKind) {
    case kNumberAsDouble:
      (void)TXFormattingService::FormatDouble2(f, x, out);
      break;
    case kDateTime: {
      // Whole days; the time of day is not taken from the fraction.
      double day = std::isfinite(x) ? std::trunc(x) : 0;
      // The cast to int64_t below is undefined for a double out of range, so far-off values become
      // day 0, as infinities and NaN do above. 45000.75 gives day 45000, and -1.5 gives -1.
      if (day < -1e12 || day > 1e12) day = 0;
      TXDateTime dt = TXFormattingService::MakeDateTime(static_cast<int64_t>(day), 0, 0, 0,
                                                        TXFormattingService::GetSettings());
      (void)TXFormattingService::FormatDateTime(f, dt, out);
      break;
    }
    // The section was chosen from the value before the multiplication, which does not change its
    // sign.
    case kPercent:
      (void)TXFormattingService::FormatDouble(f, x * 100, out);
      break;
    default:
      (void)TXFormattingService::FormatDouble(f, x, out);
  }
  return out;
}

// Uses the first section whatever the day number, so a negative day does not switch sections. A
// format that is not a date passes a null formatter but still reports its own first colour.
TXString TXNumberFormat::FormatDate(int32_t day, int& colour) const {
  TXString out;
  colour = m_colors[0];
  TXNumberFormatter* f = m_nKind == kDateTime ? m_formatters[0].get() : nullptr;
  (void)TXFormattingService::FormatDate(f, day, out);
  return out;
}

TXString TXNumberFormat::FormatTime(int32_t seconds, int& colour) const {
  TXString out;
  colour = m_colors[0];
  // A format of another kind hands over the default time formatter by name here, where FormatDate
  // and FormatDateTime pass null.
  TXNumberFormatter* f = m_nKind == kDateTime ? m_formatters[0].get()
                                              : TXFormattingService::GetDefaultFormatter(TXFormattingService::kDefaultTime);
  (void)TXFormattingService::FormatTime(f, seconds, out);
  return out;
}

TXString TXNumberFormat::FormatDateTime(const TXDateTime& value, int& colour) const {
  TXString out;
  colour = m_colors[0];
  TXNumberFormatter* f = m_nKind == kDateTime ? m_formatters[0].get() : nullptr;
  (void)TXFormattingService::FormatDateTime(f, value, out);
  return out;
}

TXString TXNumberFormat::FormatBoolean(bool flag, int& colour) const {
  if (m_nKind == kGeneral) {
    // The process's default boolean format; a fixed one before any context.
    const TXNumberFormatContext* context = Get_GblNumberFormatContext();
    const TXNumberFormat* b = context ? context->GetDefaultBooleanFormat() : nullptr;
    // A default that is itself general would come back to this branch and call itself without end,
    // so the fixed format replaces it.
    if (!b || b->GetKind() == kGeneral) b = &TXDefaultBooleanFormat();
    return b->FormatBoolean(flag, colour);
  }
  // Number, date and text kinds show a boolean as 1 or 0. kBoolean has to stay outside this range,
  // because FormatLong sends that kind back here.
  if (m_nKind >= kNumber && m_nKind <= kText) return FormatLong(flag ? 1 : 0, colour);
  // Section 1 is for true and section 2 for false: "Yes;No" shows false as "No".
  colour = m_colors[flag ? 0 : 1];
  return m_texts[flag ? 0 : 1];
}

TXString TXNumberFormat::FormatEmpty(int& colour) const {
  colour = m_colors[3];
  return m_emptyText;
}

void FormatValue(const void*, const TXTypedValue& value, const TXNumberFormat* format, TXString& out,
                 TXColor& colour, int& colourFlag) {
  // The flag says whether `colour` was written. Errors, characters, strings and unknown kinds
  // return early with 0, since no section of the format applies to them.
  colourFlag = 0;
  static const TXNumberFormat kGeneralFormat;
  const TXNumberFormat& f = format ? *format : kGeneralFormat;
  int index = -1;
  switch (value.GetKind()) {
    case kTXValueEmpty: out = f.FormatEmpty(index); break;
    case kTXValueError: out = "!ERROR"; return;
    case kTXValueBoolean: out = f.FormatBoolean(value.GetBoolean(), index); break;
    case kTXValueCharacter: out = TXString(1, value.GetCharacter()); return;
    case kTXValueString: out.str().assign(value.GetString()); return;
    case kTXValueLong: out = f.FormatLong(value.GetLong(), index); break;
    case kTXValueULong: out = f.FormatULong(value.GetULong(), index); break;
    case kTXValueDouble: out = f.FormatDouble(value.GetDouble(), index); break;
    case kTXValueDate: out = f.FormatDate(value.GetDateNumber(), index); break;
    case kTXValueTime: out = f.FormatTime(value.GetTimeNumber(), index); break;
    case kTXValueDateTime:
      out = f.FormatDateTime(TXDateTime(TXDate::FromDayNumber(value.GetDateNumber()),
                                        TXTime::FromSeconds(value.GetTimeNumber())),
                             index);
      break;
    default: out = "!UNKNOW TYPE"; return;
  }
  ApplyColour(index, colour, colourFlag);
}

void FormatDoubleValue(const void*, double value, const TXNumberFormat* format, TXString& out, TXColor& colour,
                       int& colourFlag) {
  colourFlag = 0;
  static const TXNumberFormat kGeneralFormat;
  int index = -1;
  out = (format ? *format : kGeneralFormat).FormatDouble(value, index);
  ApplyColour(index, colour, colourFlag);
}

// The fields both stored forms carry.
struct TXNumberFormat::Staged {
  int kind = 0;
  int16_t colors[4] = {-1, -1, -1, -1};
  std::unique_ptr<TXNumberFormatter> formatters[3];
  TXString texts[3];
  TXString emptyText;
};

namespace {
// -1 for no colour, or a palette index.
bool ValidColour(int16_t c) { return c >= -1 && c <= 15; }
}  // namespace

TXSuccess TXNumberFormat::Adopt(Staged& st) {
  // Checks all four colours before the first assignment, so a failure leaves the format as it was.
  for (int16_t c : st.colors)
    if (!ValidColour(c)) return TXSuccess::Failure();
  m_nKind = st.kind;
  // Neither stored form carries the flag, so whatever is read counts as a user format.
  m_nBuiltIn = 0;
  for (int i = 0; i < 4; ++i) m_colors[i] = st.colors[i];
  for (int i = 0; i < 3; ++i) {
    // The formatters move out of the staged object, which is of no further use after a success.
    m_formatters[i] = std::move(st.formatters[i]);
    m_texts[i] = st.texts[i];
  }
  m_emptyText = st.emptyText;
  return TXSuccess::Success();
}

TXSuccess TXNumberFormat::SerializeOut(TXArchiveOut& ar) {
  // The kind goes first because the reader needs it to know whether texts or formatter objects
  // follow. SerializeIn has to keep the same order: first colour, section, then colour and section
  // in turn, and the empty text last.
  ar << static_cast<uint16_t>(m_nKind) << m_colors[0];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) ar << m_colors[i];
    if (IsTextKind(m_nKind)) ar << m_texts[i];
    else ar.WriteObject(m_formatters[i].get());
  }
  ar << m_colors[3] << m_emptyText;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXNumberFormat::SerializeIn(TXArchiveIn& ar) {
  Staged st;
  uint16_t kind = 0;
  ar >> kind >> st.colors[0];
  st.kind = kind;
  for (int i = 0; i < 3 && ar.IsValid(); ++i) {
    if (i > 0) ar >> st.colors[i];
    if (IsTextKind(st.kind)) {
      ar >> st.texts[i];
    } else {
      TXNumberFormatter* f = nullptr;
      ar.ReadObjectAs(f, true);
      // Owned at once, so a formatter that was read is freed with the staged object when a later
      // field fails.
      st.formatters[i].reset(f);
    }
  }
  ar >> st.colors[3] >> st.emptyText;
  if (!ar.IsValid()) return TXSuccess::Failure();
  TXSuccess r = Adopt(st);
  // Marks the archive as well, so that a caller who checks only the archive's state also notices
  // the refusal.
  if (r.Failed()) ar.SetFailed("number format: colour out of range");
  return r;
}

// Writes a self-contained archive for one preference value. Unlike SerializeOut, it puts a byte 1
// or 0 before each numeric section and lets the formatter write its own fields, not an archive
// object.
TXSuccess TXNumberFormat::WritePreferenceForm(std::vector<uint8_t>& bytes) const {
  TXMemoryOutputStream os;
  {
    TXArchiveOut ar(os);
    ar << static_cast<uint16_t>(m_nKind);
    for (int i = 0; i < 3; ++i) {
      ar << m_colors[i];
      if (IsTextKind(m_nKind)) {
        ar << m_texts[i];
      } else if (m_formatters[i]) {
        ar << static_cast<uint8_t>(1);
        m_formatters[i]->WriteSelf(ar);
      } else {
        ar << static_cast<uint8_t>(0);
      }
    }
    ar << m_colors[3] << m_emptyText;
    // Flushed before the bytes are taken from the stream; on failure the caller's vector stays
    // unchanged.
    if (!ar.Flush() || !ar.IsOk()) return TXSuccess::Failure();
  }
  bytes = os.GetData();
  return TXSuccess::Success();
}

TXSuccess TXNumberFormat::ReadPreferenceForm(const std::vector<uint8_t>& bytes) {
  TXMemoryInputStream is(bytes);
  TXArchiveIn ar(is);
  Staged st;
  uint16_t kind = 0;
  ar >> kind;
  st.kind = kind;
  for (int i = 0; i < 3 && ar.IsValid(); ++i) {
    ar >> st.colors[i];
    if (IsTextKind(st.kind)) {
      ar >> st.texts[i];
      continue;
    }
    uint8_t present = 0;
    ar >> present;
    // Any marker but 0 or 1 means damaged data, and failing the archive also ends the loop.
    if (present > 1) ar.SetFailed("number format: bad formatter marker");
    // ReadSelf works on a copy of the existing formatter, so a read that fails halfway leaves this
    // format's own one intact.
    if (present == 1 && ar.IsValid()) {
      // An existing formatter is reused, as the stored form asks.
      auto f = m_formatters[i] ? std::make_unique<TXNumberFormatter>(*m_formatters[i])
                               : std::make_unique<TXNumberFormatter>();
      if (f->ReadSelf(ar)) st.formatters[i] = std::move(f);
    }
  }
  ar >> st.colors[3] >> st.emptyText;
  if (!ar.IsValid()) return TXSuccess::Failure();
  return Adopt(st);
}
