/*
 * Holds the look of a cell together with bits that tell which attributes the style really defines.
 * The attribute setters store a value and raise its bit in one step; Surcharge and
 * IsEqualForAlerter then follow those bits, while operator== and the stored form cover the
 * undefined values as well. Wrap, orientation and the option byte have no bit, so overlaying and
 * alerter comparison pass over them. Borders are left to TXBorderGroup, which tracks definedness
 * per segment. Reading checks a temporary style and assigns it only at the end.
 */
#include "layoutaid/cell_style.h"

#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXCellStyle, TXFirst)

namespace {
// Dictionary data types that the general alignment puts on the right.
constexpr int32_t kDataNumber = 2;
constexpr int32_t kDataDate = 3;
}  // namespace

TXCellStyle::TXCellStyle() {
  // The colours are changed directly and not through the style's setters, which would mark them as
  // defined.
  m_textColor.SetAutoTextColor();
  m_foreColor.SetAutoForeColor();
  m_backColor.SetAutoBackColor();
}

TXCellStyle::~TXCellStyle() = default;

// Assigning a freshly built style keeps the defaults in one place, the constructor and the member
// initialisers.
TXSuccess TXCellStyle::ITXCellStyle() {
  *this = TXCellStyle();
  return TXSuccess::Success();
}

bool TXCellStyle::IsDefined(TXStyleAttribute attr) const {
  // An attribute number holds both byte and bit: kTXAttrFontSize is 13, so byte 1 and mask 0x20.
  // There is no range check, so pass enum values only.
  return (m_defined[attr / 8] & (1u << (attr % 8))) != 0;
}

void TXCellStyle::SetDefined(TXStyleAttribute attr, bool on) {
  const uint8_t bit = static_cast<uint8_t>(1u << (attr % 8));
  uint8_t& b = m_defined[attr / 8];
  b = on ? (b | bit) : (b & ~bit);
}

uint8_t TXCellStyle::GetDefinedFlags(int byteIndex) const {
  return byteIndex >= 0 && byteIndex < 3 ? m_defined[byteIndex] : 0;
}

void TXCellStyle::SetDefinedFlags(int byteIndex, uint8_t flags) {
  if (byteIndex >= 0 && byteIndex < 3) m_defined[byteIndex] = flags;
}

void TXCellStyle::SetTextFont(const TXFont& font) {
  m_font = font;
  // Five bits cover the whole font because bold and italic share kTXAttrFont.
  for (TXStyleAttribute a : {kTXAttrFont, kTXAttrFontName, kTXAttrFontSize, kTXAttrUnderline, kTXAttrStrikeOut})
    SetDefined(a, true);
}

void TXCellStyle::SetTextFontName(const TXString& name) {
  m_font.SetName(name);
  SetDefined(kTXAttrFontName, true);
}

void TXCellStyle::SetTextFontSize(uint16_t size) {
  m_font.SetSize(size);
  SetDefined(kTXAttrFontSize, true);
}

void TXCellStyle::SetTextFontBold(bool on) {
  m_font.SetBold(on);
  // The shared bit means that defining bold also defines the current italic value, and Surcharge
  // will copy both.
  SetDefined(kTXAttrFont, true);
}

void TXCellStyle::SetTextFontItalic(bool on) {
  m_font.SetItalic(on);
  SetDefined(kTXAttrFont, true);
}

void TXCellStyle::SetTextFontUnderline(bool on) {
  m_font.SetUnderline(on);
  SetDefined(kTXAttrUnderline, true);
}

void TXCellStyle::SetTextFontStrikeOut(bool on) {
  m_font.SetStrikeOut(on);
  SetDefined(kTXAttrStrikeOut, true);
}

bool TXCellStyle::GetTextColor(TXRptColor& out) const {
  // The value is written even when the answer is false, so callers must test the answer before
  // treating it as a defined colour.
  out = m_textColor;
  return IsDefined(kTXAttrTextColor);
}

bool TXCellStyle::GetForeColor(TXRptColor& out) const {
  out = m_foreColor;
  return IsDefined(kTXAttrForeColor);
}

bool TXCellStyle::GetBackColor(TXRptColor& out) const {
  out = m_backColor;
  return IsDefined(kTXAttrBackColor);
}

void TXCellStyle::SetTextColor(const TXRptColor& color) {
  m_textColor = color;
  SetDefined(kTXAttrTextColor, true);
}

void TXCellStyle::SetForeColor(const TXRptColor& color) {
  m_foreColor = color;
  SetDefined(kTXAttrForeColor, true);
}

void TXCellStyle::SetBackColor(const TXRptColor& color) {
  m_backColor = color;
  SetDefined(kTXAttrBackColor, true);
}

void TXCellStyle::SetPattern(int32_t pattern) {
  // Keep the code within 0 to 20; SerializeIn refuses anything else.
  m_pattern = pattern;
  SetDefined(kTXAttrPattern, true);
}

void TXCellStyle::SetHAlignment(int32_t align) {
  // As with the pattern, the value is not checked here but is range checked when a stored style is
  // read.
  m_hAlignment = align;
  SetDefined(kTXAttrHAlignment, true);
}

void TXCellStyle::SetVAlignment(int32_t align) {
  m_vAlignment = align;
  SetDefined(kTXAttrVAlignment, true);
}

void TXCellStyle::SetNumberFormat(const TXNumberFormatIndex& index) {
  m_numberFormat = index;
  SetDefined(kTXAttrNumberFormat, true);
}

int TXCellStyle::GetRealHorizontalAlignment(int32_t dataType) const {
  // The stored alignment is used whether or not its bit is set, so a new style aligns by data
  // type.
  switch (m_hAlignment) {
    case kTXHAlignRight:
      return kTXDrawAlignRight;
    case kTXHAlignCenter:
    case kTXHAlignCenterAcross:
      return kTXDrawAlignCenter;
    case kTXHAlignGeneral:
      return dataType == kDataNumber || dataType == kDataDate ? kTXDrawAlignRight : kTXDrawAlignLeft;
    default:
      // Left and justified alignment both end here.
      return kTXDrawAlignLeft;
  }
}

// Values are copied attribute by attribute, so anything the overlay does not define keeps this
// style's value.
void TXCellStyle::Surcharge(const TXCellStyle& o) {
  if (o.IsDefined(kTXAttrForeColor)) m_foreColor = o.m_foreColor;
  if (o.IsDefined(kTXAttrBackColor)) m_backColor = o.m_backColor;
  if (o.IsDefined(kTXAttrTextColor)) m_textColor = o.m_textColor;
  if (o.IsDefined(kTXAttrPattern)) m_pattern = o.m_pattern;
  if (o.IsDefined(kTXAttrNumberFormat)) m_numberFormat = o.m_numberFormat;
  if (o.IsDefined(kTXAttrHAlignment)) m_hAlignment = o.m_hAlignment;
  if (o.IsDefined(kTXAttrVAlignment)) m_vAlignment = o.m_vAlignment;
  if (o.IsDefined(kTXAttrFont)) {
    // Only these two properties are copied; assigning the whole font would also replace the name,
    // size, underline and strike-out, which have their own bits.
    m_font.SetBold(o.m_font.IsBold());
    m_font.SetItalic(o.m_font.IsItalic());
  }
  if (o.IsDefined(kTXAttrFontName)) m_font.SetName(o.m_font.GetName());
  if (o.IsDefined(kTXAttrFontSize)) m_font.SetSize(o.m_font.GetSize());
  if (o.IsDefined(kTXAttrUnderline)) m_font.SetUnderline(o.m_font.IsUnderline());
  if (o.IsDefined(kTXAttrStrikeOut)) m_font.SetStrikeOut(o.m_font.IsStrikeOut());
  // Bits are only added: 0x01 here and 0x20 in the overlay give 0x21, so what this style already
  // defined stays defined.
  for (int i = 0; i < 3; ++i) m_defined[i] |= o.m_defined[i];
  // The borders are overlaid whatever the attribute bits say, because each segment carries its own
  // defined bit.
  m_borders.Surcharge(o.m_borders);
}

bool TXCellStyle::IsEqualForAlerter(const TXCellStyle& o) const {
  for (int i = 0; i < 3; ++i)
    if (m_defined[i] != o.m_defined[i]) return false;
  // The flag bytes were found equal above, so testing this style's bit answers for both styles. An
  // undefined attribute never counts as different.
  auto differs = [&](TXStyleAttribute a, bool same) { return IsDefined(a) && !same; };
  if (differs(kTXAttrForeColor, m_foreColor == o.m_foreColor)) return false;
  if (differs(kTXAttrBackColor, m_backColor == o.m_backColor)) return false;
  if (differs(kTXAttrTextColor, m_textColor == o.m_textColor)) return false;
  if (differs(kTXAttrPattern, m_pattern == o.m_pattern)) return false;
  if (differs(kTXAttrNumberFormat, m_numberFormat == o.m_numberFormat)) return false;
  if (differs(kTXAttrHAlignment, m_hAlignment == o.m_hAlignment)) return false;
  if (differs(kTXAttrVAlignment, m_vAlignment == o.m_vAlignment)) return false;
  if (differs(kTXAttrFont, m_font.IsBold() == o.m_font.IsBold() && m_font.IsItalic() == o.m_font.IsItalic()))
    return false;
  if (differs(kTXAttrFontName, m_font.GetName() == o.m_font.GetName())) return false;
  if (differs(kTXAttrFontSize, m_font.GetSize() == o.m_font.GetSize())) return false;
  if (differs(kTXAttrUnderline, m_font.IsUnderline() == o.m_font.IsUnderline())) return false;
  if (differs(kTXAttrStrikeOut, m_font.IsStrikeOut() == o.m_font.IsStrikeOut())) return false;
  // An undefined segment matches a missing one here, so alerter styles that differ only in that
  // way are equal.
  return m_borders.HasSameDefinedBorders(o.m_borders);
}

bool TXCellStyle::operator==(const TXCellStyle& o) const {
  // Undefined attributes are compared by value too, so two styles can be equal for an alerter and
  // still differ here.
  return m_defined[0] == o.m_defined[0] && m_defined[1] == o.m_defined[1] && m_defined[2] == o.m_defined[2] &&
         m_options == o.m_options && m_font == o.m_font && m_textColor == o.m_textColor &&
         m_foreColor == o.m_foreColor && m_backColor == o.m_backColor && m_pattern == o.m_pattern &&
         m_hAlignment == o.m_hAlignment && m_vAlignment == o.m_vAlignment && m_wrap == o.m_wrap &&
         m_orientation == o.m_orientation && m_numberFormat == o.m_numberFormat && m_borders == o.m_borders;
}

void TXCellStyle::ResetPatternFromColorFlags() {
  // An explicitly defined pattern wins over anything derived from the colours.
  if (IsDefined(kTXAttrPattern)) return;
  const bool a = IsDefined(kTXAttrForeColor);
  const bool b = IsDefined(kTXAttrBackColor);
  const bool f = m_foreColor.IsDefined();
  const bool k = m_backColor.IsDefined();
  int32_t pattern = kTXPatternNone;
  // With the fore bit clear, only the back colour can decide. For example, flag byte 0 at 0x40
  // with a back colour that is not set gives pattern 1.
  if (!a) {
    pattern = b && !k ? kTXPatternBackColor : kTXPatternNone;
  } else if (!f) {
    // A defined fore colour that is not set decides alone; the back colour is not looked at.
    pattern = kTXPatternForeColor;
  } else {
    pattern = b && !k ? kTXPatternBackColor : kTXPatternNone;
  }
  // Writing the member directly leaves the pattern bit clear. SetPattern would raise it, and the
  // next call would then return early without following changed colours.
  m_pattern = pattern;
}

TXSuccess TXCellStyle::SerializeOut(TXArchiveOut& ar) {
  // SerializeIn reads the fields in exactly this order, so a change here needs the same change
  // there.
  ar << m_defined[0] << m_defined[1] << m_defined[2] << m_options;
  ar << m_font << m_textColor << m_foreColor << m_backColor;
  // The 32-bit members from here to the orientation are stored in 16 bits, so their values must
  // fit.
  ar.WriteShort(m_pattern);
  ar.WriteShort(m_hAlignment);
  ar.WriteShort(m_vAlignment);
  ar.WriteShort(m_wrap);
  ar.WriteShort(m_orientation);
  ar << m_numberFormat;
  if (!m_borders.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXCellStyle::SerializeIn(TXArchiveIn& ar) {
  // All fields go into a temporary, so this style is not touched until the outcome is known.
  TXCellStyle read;
  ar >> read.m_defined[0] >> read.m_defined[1] >> read.m_defined[2] >> read.m_options;
  ar >> read.m_font >> read.m_textColor >> read.m_foreColor >> read.m_backColor;
  read.m_pattern = ar.ReadShort();
  read.m_hAlignment = ar.ReadShort();
  read.m_vAlignment = ar.ReadShort();
  // The raw number is kept until it is checked; turning it into a TXBool at once would hide a
  // value such as 2.
  const int32_t wrap = ar.ReadShort();
  read.m_orientation = ar.ReadShort();
  ar >> read.m_numberFormat;
  // The ranges are tested only when the reads succeeded, since after a failed read the values mean
  // nothing.
  if (ar.IsValid()) {
    if (read.m_pattern < kTXPatternNone || read.m_pattern > kTXPatternLast)
      ar.SetFailed("TXCellStyle: pattern out of range");
    else if (read.m_hAlignment < 0 || read.m_hAlignment > kTXHAlignCenterAcross)
      ar.SetFailed("TXCellStyle: horizontal alignment out of range");
    else if (read.m_vAlignment < 0 || read.m_vAlignment > kTXVAlignBottom)
      ar.SetFailed("TXCellStyle: vertical alignment out of range");
    else if (wrap != 0 && wrap != 1)
      ar.SetFailed("TXCellStyle: bad wrap flag");
  }
  // This catches both a failed read and a failed range check, before the borders are read.
  if (!ar.IsValid()) {
    (void)ITXCellStyle();
    return TXSuccess::Failure();
  }
  read.m_wrap = wrap ? TXTrue : TXFalse;
  // The borders come last in the stored form. If they fail, the fields already read are dropped
  // too and the style is reset as a whole.
  if (!read.m_borders.SerializeIn(ar).Succeeded()) {
    (void)ITXCellStyle();
    return TXSuccess::Failure();
  }
  *this = read;
  return TXSuccess::Success();
}
