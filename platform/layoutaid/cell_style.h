#pragma once
// TXCellStyle: how a cell looks: font, text, fore and back colours, fill
// pattern, alignment, wrap, orientation, number format, an option byte and
// the cell's borders. Cells own one; style descriptions, alerter items and
// the Format dialog's alerter target hold others.
//
// Defined attributes. Beside each attribute the style records whether it
// defines it, in three flag bytes (bit numbers within each byte):
//
//   byte 0: bit 7 fore colour, bit 6 back colour
//   byte 1: bit 0 pattern (also the "protecting" flag of old alerter
//           items), bit 1 number format, bit 2 font (bold and italic),
//           bit 3 text colour, bit 4 font name, bit 5 font size
//   byte 2: bit 0 strike-out, bit 1 underline, bit 3 horizontal alignment,
//           bit 4 vertical alignment
//
// Every setter stores its value and sets the attribute's bit; a new style
// defines nothing. Wrap, orientation and the option byte have no bit.
// Borders carry their own "not defined" bit (TXBorder).
//
// Surcharge lays one style over another: the attributes the overlay defines
// win, the rest stay. Alerters use it to restyle a cell:
//
//   TXCellStyle effective(*cell->GetCellStyle());
//   effective.Surcharge(alerterStyle);      // alerter attributes win
//
// Stored as an object (runtime class "TXCellStyle", null allowed):
// `ar << style` writes a pointer, `ar >> style` reads one with the class
// check.

#include <cstddef>
#include <cstdint>

#include "fndkit/first.h"
#include "layoutaid/border_group.h"
#include "layoutaid/font.h"
#include "layoutaid/number_format_index.h"
#include "layoutaid/rpt_color.h"

class TXVariableDictionnary;

// Fill patterns (the 32-bit pattern code): 0 none, 1 the back colour, 2 the
// fore colour, 3-20 hatches and shades of both.
inline constexpr int32_t kTXPatternNone = 0;
inline constexpr int32_t kTXPatternBackColor = 1;
inline constexpr int32_t kTXPatternForeColor = 2;
inline constexpr int32_t kTXPatternLast = 20;

// Horizontal alignment codes of a style. General aligns by the value's
// type (GetRealHorizontalAlignment).
enum TXHAlignmentType : int32_t {
  kTXHAlignGeneral = 1,
  kTXHAlignLeft = 2,
  kTXHAlignCenter = 3,
  kTXHAlignRight = 4,
  kTXHAlignJustify = 5,
  kTXHAlignCenterAcross = 6,
};

// Vertical alignment codes of a style.
enum TXVAlignmentType : int32_t { kTXVAlignTop = 1, kTXVAlignCenter = 2, kTXVAlignBottom = 3 };

// Defined attributes: byte index times 8 plus the bit number.
enum TXStyleAttribute : int32_t {
  kTXAttrBackColor = 0 * 8 + 6,
  kTXAttrForeColor = 0 * 8 + 7,
  kTXAttrPattern = 1 * 8 + 0,
  kTXAttrNumberFormat = 1 * 8 + 1,
  kTXAttrFont = 1 * 8 + 2,
  kTXAttrTextColor = 1 * 8 + 3,
  kTXAttrFontName = 1 * 8 + 4,
  kTXAttrFontSize = 1 * 8 + 5,
  kTXAttrStrikeOut = 2 * 8 + 0,
  kTXAttrUnderline = 2 * 8 + 1,
  kTXAttrHAlignment = 2 * 8 + 3,
  kTXAttrVAlignment = 2 * 8 + 4,
};

// The drawing codes GetRealHorizontalAlignment answers.
inline constexpr int kTXDrawAlignLeft = 0;
inline constexpr int kTXDrawAlignRight = 1;
inline constexpr int kTXDrawAlignCenter = 2;

class TXCellStyle : public TXFirst {
  TX_DECLARE_DYNCREATE(TXCellStyle)

 public:
  // Option byte: the bit that makes a cell grow with its text.
  static constexpr uint8_t kOptionGrowWithText = 0x04;

  // Defines nothing: default font, automatic text, fore and back colours,
  // pattern 0, general horizontal and centred vertical alignment, no wrap,
  // orientation 0, the general number format, no borders, option byte 0.
  TXCellStyle();
  TXCellStyle(const TXCellStyle& other) = default;
  TXCellStyle& operator=(const TXCellStyle& other) = default;
  ~TXCellStyle() override;

  // Back to the state of a new style. Success.
  TXSuccess ITXCellStyle();

  // Lays `overlay` over this style: each attribute the overlay defines is
  // copied and becomes defined here too; borders as TXBorderGroup::Surcharge.
  // The font bit carries bold and italic; name, size, underline and
  // strike-out travel with their own bits.
  void Surcharge(const TXCellStyle& overlay);

  // True when both styles define the same attributes with equal values and
  // the same defined borders; undefined attributes are not compared.
  bool IsEqualForAlerter(const TXCellStyle& other) const;

  // Every field equal (defined bits, values, borders).
  bool operator==(const TXCellStyle& other) const;
  bool operator!=(const TXCellStyle& other) const { return !(*this == other); }

  // Defined-attribute bits.
  bool IsDefined(TXStyleAttribute attr) const;
  void SetDefined(TXStyleAttribute attr, bool on);
  // Byte 0, 1 or 2 of the defined-attribute flags (0 for other indexes).
  uint8_t GetDefinedFlags(int byteIndex) const;
  // Ignored for other indexes.
  void SetDefinedFlags(int byteIndex, uint8_t flags);

  // Option byte.
  uint8_t GetOptions() const { return m_options; }
  void SetOptions(uint8_t options) { m_options = options; }
  bool IsGrowWithText() const { return (m_options & kOptionGrowWithText) != 0; }

  // Font.
  const TXFont& GetTextFont() const { return m_font; }
  // The whole font; defines font, name, size, underline and strike-out.
  void SetTextFont(const TXFont& font);
  void SetTextFontName(const TXString& name);
  void SetTextFontSize(uint16_t size);
  void SetTextFontBold(bool on);
  void SetTextFontItalic(bool on);
  void SetTextFontUnderline(bool on);
  void SetTextFontStrikeOut(bool on);

  // Colours. The out forms write the colour and answer whether the style
  // defines it.
  const TXRptColor& GetTextColor() const { return m_textColor; }
  const TXRptColor& GetForeColor() const { return m_foreColor; }
  const TXRptColor& GetBackColor() const { return m_backColor; }
  bool GetTextColor(TXRptColor& out) const;
  bool GetForeColor(TXRptColor& out) const;
  bool GetBackColor(TXRptColor& out) const;
  void SetTextColor(const TXRptColor& color);
  void SetForeColor(const TXRptColor& color);
  void SetBackColor(const TXRptColor& color);
  // Leave the colour to the style below: clear its defined bit (the colour
  // value stays).
  void ResetForeColor() { SetDefined(kTXAttrForeColor, false); }
  void ResetBackColor() { SetDefined(kTXAttrBackColor, false); }

  // Fill pattern (kTXPattern...).
  int32_t GetPattern() const { return m_pattern; }
  void SetPattern(int32_t pattern);

  // Alignment and wrap.
  int32_t GetHAlignment() const { return m_hAlignment; }
  void SetHAlignment(int32_t align);
  int32_t GetVAlignment() const { return m_vAlignment; }
  void SetVAlignment(int32_t align);
  TXBool GetTextWrapStatus() const { return m_wrap; }
  void SetTextWrapStatus(TXBool wrap) { m_wrap = wrap ? TXTrue : TXFalse; }
  int32_t GetOrientation() const { return m_orientation; }
  void SetOrientation(int32_t orientation) { m_orientation = orientation; }

  // The drawing alignment of a cell showing a value of a dictionary data
  // type (1 text, 2 number, 3 date, 4 other): right (1) for right
  // alignment, centre (2) for centred ones, left (0) otherwise; the general
  // alignment puts numbers and dates right and everything else left.
  int GetRealHorizontalAlignment(int32_t dataType) const;
  // The same for a cell's variable: `entry` is its dictionary entry (null:
  // unknown, aligned as text). Works with any entry type that offers
  // GetDataType(), so this library does not depend on the dictionary's.
  template <class Entry>
  int GetRealHorizontalAlignment(const TXVariableDictionnary* /*dictionary*/, const Entry* entry) const {
    return GetRealHorizontalAlignment(entry != nullptr ? static_cast<int32_t>(entry->GetDataType()) : 0);
  }
  int GetRealHorizontalAlignment(const TXVariableDictionnary* /*dictionary*/, std::nullptr_t) const {
    return GetRealHorizontalAlignment(0);
  }

  // Number format reference.
  const TXNumberFormatIndex& GetNumberFormat() const { return m_numberFormat; }
  void SetNumberFormat(const TXNumberFormatIndex& index);

  // Borders; never null.
  TXBorderGroup* GetBorderGroup() { return &m_borders; }
  const TXBorderGroup* GetBorderGroup() const { return &m_borders; }

  // Sets the fill pattern of a style read with an old alerter item again
  // from its colour bits, unless the pattern bit (the protecting flag) is
  // set. A = fore-colour bit, B = back-colour bit, F and K whether the fore
  // and back colours are set (TXRptColor::IsDefined):
  //   A=0 B=0 -> 0;  A=0 B=1 -> 1 when K is not set, else 0;
  //   A=1 and F not set -> 2;  A=1 B=0 F set -> 0;
  //   A=1 B=1 F set -> 1 when K is not set, else 0.
  // The pattern bit is left as it was.
  void ResetPatternFromColorFlags();

  // Stored form: the three defined-flag bytes, the option byte, the font,
  // text, fore and back colours, pattern, horizontal and vertical alignment,
  // wrap and orientation (16 bits each), the number format index, then the
  // border group's own form. The reader fails the archive for a pattern
  // above 20, alignments out of range or a wrap flag other than 0 or 1,
  // and then leaves the style as a new one.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  uint8_t m_defined[3] = {0, 0, 0};
  uint8_t m_options = 0;
  TXFont m_font;
  TXRptColor m_textColor;
  TXRptColor m_foreColor;
  TXRptColor m_backColor;
  int32_t m_pattern = kTXPatternNone;
  int32_t m_hAlignment = kTXHAlignGeneral;
  int32_t m_vAlignment = kTXVAlignCenter;
  TXBool m_wrap = TXFalse;
  int32_t m_orientation = 0;
  TXNumberFormatIndex m_numberFormat;
  TXBorderGroup m_borders;
};
