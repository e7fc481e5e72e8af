#pragma once
// TXTypedValue: the typed value of the value store, the unit every engine
// column, filter value list and computed result is made of.
//
// A value is a kind code with its payload:
//   0 empty, 1 error (with a code), 2 boolean (32-bit), 3 one character,
//   4 string, 5 int32, 6 uint32, 7 double, 8 date (day number), 9 time
//   (seconds since midnight), 10 date-time (two 32-bit words: date, time),
//   12 variable reference (argument lists of value functions only).
// GetKind() is the value's "status". Error values carry one of the codes
// below; the "special values" of types 16, 17 and 18 are error values with
// that code.
//
// Equality (Equals) is typed: kinds 2, 5, 6, 7 compare by numeric value, a
// text (kinds 3, 4) never equals a number, empty equals only empty, dates,
// times and date-times equal only their own kind. Compare() orders for sorts:
// empty first, then booleans and numbers by value, then texts by bytes, then
// dates, times, date-times by number, then errors by code, then references.
//
// GetText() is the text form; numbers use the form the script lexer reads
// back exactly ('.' decimal point, no grouping, shortest round-trip digits).
//
//   TXTypedValue v = TXTypedValue::FromDate(TXMakeDateNumber(2026, 12, 21));
//   v.GetText();                           // "2026-12-21"
//   TXTypedValue::Equals(TXTypedValue::FromLong(2), TXTypedValue::FromDouble(2.0));  // true

#include <cstdint>
#include <string>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXArchiveIn;
class TXArchiveOut;

// Kind codes.
enum TXValueKind : uint16_t {
  kTXValueEmpty = 0,
  kTXValueError = 1,
  kTXValueBoolean = 2,
  kTXValueCharacter = 3,
  kTXValueString = 4,
  kTXValueLong = 5,
  kTXValueULong = 6,
  kTXValueDouble = 7,
  kTXValueDate = 8,
  kTXValueTime = 9,
  kTXValueDateTime = 10,
  kTXValueReference = 12,
};

// Error codes of kind-1 values.
enum TXValueErrorCode : uint32_t {
  kTXErrorGeneric = 1,        // a variable that cannot be computed in a block
  kTXErrorWrongType = 7,      // an operand of the wrong type
  kTXErrorDivByZero = 10,     // division by zero
  kTXErrorComputation = 13,   // any other computation error
  kTXErrorNotInBlock1 = 14,   // variables that cannot be computed in a block
  kTXErrorNotInBlock2 = 15,
  kTXErrorNotCovered = 16,    // frame or column missing; context not covered
  kTXErrorCannotCompute = 17, // the value cannot be computed
  kTXErrorNoValue = 18,       // no value could be read
};

class TXTypedValue {
 public:
  // An empty value (kind 0).
  TXTypedValue() = default;

  static TXTypedValue Empty() { return TXTypedValue(); }
  static TXTypedValue FromError(uint32_t code);
  static TXTypedValue FromBoolean(bool b);
  static TXTypedValue FromCharacter(char c);
  static TXTypedValue FromString(std::string_view s);
  static TXTypedValue FromLong(int32_t v);
  static TXTypedValue FromULong(uint32_t v);
  static TXTypedValue FromDouble(double v);
  static TXTypedValue FromDate(int32_t dayNumber);
  static TXTypedValue FromTime(int32_t seconds);
  static TXTypedValue FromDateTime(int32_t dayNumber, int32_t seconds);
  static TXTypedValue FromReference(uint32_t variable);
  // The numeric zero of a numeric kind: 0 -> kind 5, 1 -> kind 6, 2 -> kind 7;
  // any other selector gives an empty value.
  static TXTypedValue NumericZero(int32_t numericKind);

  TXValueKind GetKind() const { return m_kind; }
  bool IsEmpty() const { return m_kind == kTXValueEmpty; }
  bool IsError() const { return m_kind == kTXValueError; }
  // Kinds 2, 5, 6, 7.
  bool IsNumeric() const;
  // Kinds 3, 4.
  bool IsText() const { return m_kind == kTXValueCharacter || m_kind == kTXValueString; }

  // Setters replace kind and payload.
  void SetEmpty() { *this = TXTypedValue(); }
  void SetError(uint32_t code) { *this = FromError(code); }
  // FromString(s), keeping this value's text storage.
  void SetString(std::string_view s);

  // Payload readers. Each answers the payload of its kind and 0 (or an empty
  // text) for a value of another kind.
  uint32_t GetErrorCode() const { return m_kind == kTXValueError ? m_u.u32[0] : 0; }
  bool GetBoolean() const { return m_kind == kTXValueBoolean && m_u.i32[0] != 0; }
  char GetCharacter() const { return m_kind == kTXValueCharacter ? static_cast<char>(m_u.i32[0]) : '\0'; }
  const std::string& GetString() const;  // kinds 3 and 4
  int32_t GetLong() const { return m_kind == kTXValueLong ? m_u.i32[0] : 0; }
  uint32_t GetULong() const { return m_kind == kTXValueULong ? m_u.u32[0] : 0; }
  double GetDouble() const { return m_kind == kTXValueDouble ? m_u.d : 0.0; }
  // Day number of kinds 8 and 10.
  int32_t GetDateNumber() const;
  // Seconds of kinds 9 and 10.
  int32_t GetTimeNumber() const;
  // The two 32-bit words of a date-time: first the date, second the time.
  uint32_t GetDateTimeWord(int index) const;
  uint32_t GetReference() const { return m_kind == kTXValueReference ? m_u.u32[0] : 0; }

  // Numeric conversions. ToDouble accepts kinds 2, 5, 6, 7 and the day and
  // time numbers of 8, 9 (a date-time as day + seconds / 86400); ok says
  // whether the value had a number. ToLong truncates a double toward zero
  // and fails outside the 64-bit range.
  double ToDouble(bool* ok = nullptr) const;
  int64_t ToLong(bool* ok = nullptr) const;

  // The text form: "" for empty, "1"/"0" for booleans, the number form for
  // kinds 5, 6, 7, "YYYY-MM-DD", "HH:MM:SS", "YYYY-MM-DD HH:MM:SS", "#ERR<code>"
  // for errors and "#REF<reference>" for references.
  TXString GetText() const;

  // Typed equality and sort order (see the file comment).
  static bool Equals(const TXTypedValue& a, const TXTypedValue& b);
  static int Compare(const TXTypedValue& a, const TXTypedValue& b);
  friend bool operator==(const TXTypedValue& a, const TXTypedValue& b) { return Equals(a, b); }

  // Stored form: u16 kind, then the payload (u32 code; i32 boolean, character,
  // int32, date, time; u32 uint32, reference; f64 double; two u32 date-time;
  // a fndkit string). A reader fails on an unknown kind.
  TXSuccess SerializeOut(TXArchiveOut& ar) const;
  TXSuccess SerializeIn(TXArchiveIn& ar);

 private:
  TXValueKind m_kind = kTXValueEmpty;
  union {
    int32_t i32[2];
    uint32_t u32[2];
    double d;
  } m_u{};
  std::string m_text;
};

// Rank of a kind in the sort order of Compare: empty 0, booleans and numbers
// 1, texts 2, dates 3, times 4, date-times 5, errors 6, references 7.
int TXValueOrderClass(TXValueKind kind);

// Day numbers count days since 1899-12-30 (day 0). Valid for years 1-9999.
int32_t TXMakeDateNumber(int year, int month, int day);
// Splits a day number into year, month, day.
void TXSplitDateNumber(int32_t dayNumber, int& year, int& month, int& day);
// Seconds since midnight.
inline int32_t TXMakeTimeNumber(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }
