#pragma once
// TXNumberFormat: how a value of a cell, a chart label or a page caption
// becomes text and, optionally, a text colour.
//
// A format is built from a format string of up to four ";"-separated
// sections (positive, negative, zero, empty value); each section may name
// one of sixteen palette colours in square brackets, by number ("[2]") or by
// name ("[Red]"). Numeric sections become utilkit formatters (the pattern
// language of utilkit's NUMBERFORMATS.md); text and boolean kinds keep their
// section texts. The rebuilt format string is the identity of a format.
//
//   TXNumberFormat f(TXNumberFormat::kNumber, "0.00;[2]-0.00", 0);
//   TXString text; TXColor colour; int hasColour = 0;
//   FormatValue(nullptr, TXTypedValue::FromDouble(-5), &f, text, colour, hasColour);
//   // text "-5.00", hasColour 1, colour red
//
// Archive form (inside the owning object's archive): kind (16), colour 1
// (16), then for kinds 8 and 9 text 1, colour 2, text 2, colour 3, text 3,
// and for the others formatter 1, colour 2, formatter 2, colour 3,
// formatter 3 as objects (null allowed); then colour 4 (16) and the empty
// text. The preference form is the same order with a byte 1/0 before each
// formatter written by itself instead of an object.

#include <cstdint>
#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/number_formatter.h"
#include "widgetkit/color.h"


class TXNumberFormat : public TXFirst {
  TX_DECLARE_DYNCREATE(TXNumberFormat)
 public:
  // Format kinds.
  static constexpr int kGeneral = 0;
  static constexpr int kNumber = 3;
  static constexpr int kNumberAsDouble = 4;
  static constexpr int kDateTime = 5;
  static constexpr int kNumberAlt = 6;
  static constexpr int kPercent = 7;
  static constexpr int kText = 8;
  static constexpr int kBoolean = 9;
  static constexpr int kPicture = 10;

  TXNumberFormat();
  TXNumberFormat(int kind, const TXString& formatString, int builtIn);
  TXNumberFormat(int kind, const TXString& s1, const TXString& s2, const TXString& s3, const TXString& s4,
                 int builtIn);
  ~TXNumberFormat() override;
  TXNumberFormat(const TXNumberFormat& other);
  // Copies kind, built-in flag, colours, empty text and, by kind, texts 1-3
  // or clones of the formatters. Neither the user number nor text 1 of a
  // picture format is copied.
  TXNumberFormat& operator=(const TXNumberFormat& other);

  // Splits the string at its first three ";" and parses the sections.
  void SetFormatString(const TXString& text);
  // Resets the format from four section texts, parsed by kind.
  void SetSections(const TXString& s1, const TXString& s2, const TXString& s3, const TXString& s4);

  // Same rebuilt format string (kinds not compared).
  static bool IsSameFormat(const TXNumberFormat& a, const TXNumberFormat& b);

  int GetKind() const { return m_nKind; }
  void SetKind(int kind) { m_nKind = kind; }
  int GetBuiltIn() const { return m_nBuiltIn; }
  void SetBuiltIn(int builtIn) { m_nBuiltIn = builtIn; }
  uint32_t GetUserNumber() const { return m_nUserNumber; }
  void SetUserNumber(uint32_t n) { m_nUserNumber = n; }
  // Section 1-4 colour (palette index or -1).
  int GetColor(int section) const;
  // Section 1-3 formatter (null when absent or for text kinds).
  TXNumberFormatter* GetFormatter(int section) const;
  // Section 1-3 text (text and boolean kinds; text 1 of a picture format).
  const TXString& GetText(int section) const;
  const TXString& GetEmptyText() const { return m_emptyText; }

  // Section parsing and rebuilding, as the Format dialog uses them.
  // A numeric section: its colour and, when the text left after removing
  // the bracket groups is not empty, a new finalised formatter (owned by the
  // caller).
  static void ParseNumericSection(const TXString& text, int& colour, std::unique_ptr<TXNumberFormatter>& formatter);
  static void ParseTextSection(const TXString& text, int& colour, TXString& out);
  // Appends the text (or the formatter's pattern) and "[name]" for colours 1-15.
  static void AppendTextSection(TXString& out, int colour, const TXString& text);
  static void AppendPatternSection(TXString& out, int colour, const TXNumberFormatter* formatter);
  static void AppendFirstSection(const TXNumberFormat& format, TXString& out);
  static void AppendSecondSection(const TXNumberFormat& format, TXString& out);
  static void AppendThirdSection(const TXNumberFormat& format, TXString& out);

  // The preference byte form.
  TXSuccess WritePreferenceForm(std::vector<uint8_t>& bytes) const;
  TXSuccess ReadPreferenceForm(const std::vector<uint8_t>& bytes);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Used by the free functions below.
  TXString FormatLong(int64_t v, int& colour) const;
  TXString FormatULong(uint64_t v, int& colour) const;
  TXString FormatDouble(double v, int& colour) const;
  TXString FormatDate(int32_t day, int& colour) const;
  TXString FormatTime(int32_t seconds, int& colour) const;
  TXString FormatDateTime(const TXDateTime& value, int& colour) const;
  TXString FormatBoolean(bool flag, int& colour) const;
  TXString FormatEmpty(int& colour) const;

 private:
  // Fields read into temporaries first, so damaged input changes nothing.
  struct Staged;
  TXSuccess Adopt(Staged& st);
  void DeleteFormatters();
  int ChooseSection(bool negative, bool zero) const;
  TXNumberFormatter* SectionFormatter(int section) const;

  int m_nKind = kGeneral;
  int m_nBuiltIn = 0;
  uint32_t m_nUserNumber = 0;
  int16_t m_colors[4] = {-1, -1, -1, -1};
  std::unique_ptr<TXNumberFormatter> m_formatters[3];
  TXString m_emptyText;
  TXString m_texts[3];
};

// Cuts a format string at its first three ";" (section 4 keeps the rest).
void SplitFormatSections(const TXString& text, TXString& s1, TXString& s2, TXString& s3, TXString& s4);
// Removes the non-empty "[...]" groups of `text` left to right and answers
// the colour index of the last one removed (-1 when none or unknown).
int ExtractColorName(TXString& text);
// The rebuilt format string: the identity of a format.
void BuildNumberFormatString(const TXNumberFormat& format, TXString& out);

// Formats a typed value; colourFlag is 1 when a section colour applies.
// The context is not read.
void FormatValue(const void* context, const TXTypedValue& value, const TXNumberFormat* format, TXString& out,
                 TXColor& colour, int& colourFlag);
void FormatDoubleValue(const void* ignored, double value, const TXNumberFormat* format, TXString& out,
                       TXColor& colour, int& colourFlag);

// The palette: index 1-15 its colour, anything else black.
void GetPaletteColor(int index, TXColor& out);
// Colour names by index 0-15; other indexes leave `out` unchanged.
void GetPaletteColorName(int index, TXString& out);
// 0-15 for a colour name (case ignored), else -1.
int FindPaletteColorByName(const TXString& name);
// 0-15 for a text that begins with a digit and converts whole to 0-15, else -1.
int ParsePaletteColorNumber(const TXString& text);

// The format a general (kind 0) format uses for booleans ("True;False").
const TXNumberFormat& TXDefaultBooleanFormat();
