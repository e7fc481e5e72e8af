#pragma once
// utilkit's formatting service: formatter objects that hold one pattern, the
// operations that write numbers, dates and times through them, the default
// formatters and the process-wide separators. The pattern language is
// described in NUMBERFORMATS.md beside this file.
//
//   TXNumberFormatter f;
//   f.Parse("#,##0.00");
//   f.Finalize();
//   TXString text;
//   TXFormattingService::FormatDouble(&f, 1234.5, text);   // "1,234.50"
//   TXFormattingService::FormatDate(nullptr, 46377, text);  // "21/12/2026"
//
// A formatter is a persistent object (its stored form is its pattern text) so
// that number formats can write it as an object of their archives.

#include <cstdint>
#include <memory>

#include "fndkit/archive.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "utilkit/date_time.h"

namespace txutilkit {
struct CalendarPattern;
}

class TXNumberFormatter : public TXFirst {
  TX_DECLARE_DYNCREATE(TXNumberFormatter)
 public:
  TXNumberFormatter();
  ~TXNumberFormatter() override;
  TXNumberFormatter(const TXNumberFormatter& other);
  TXNumberFormatter& operator=(const TXNumberFormatter& other);

  // Takes `pattern` as the formatter's pattern, read with the settings'
  // separators in effect now (their decimal separator is the pattern's
  // decimal point, their thousands separator its grouping mark); the
  // compiled forms are rebuilt by Finalize (or on first use), so that values
  // are written without reading the pattern again.
  void Parse(const TXString& pattern);
  // The same with explicit pattern separators.
  void Parse(const TXString& pattern, char decimalMark, char groupingMark);
  // Compiles the pattern. Idempotent.
  void Finalize();
  // The pattern text as given to Parse.
  const TXString& GetPatternText() const { return m_pattern; }
  void CopyFrom(const TXNumberFormatter& other) { *this = other; }

  // The formatter's own byte form: its pattern text and its two pattern
  // separators; reading re-parses and finalises it with them.
  bool WriteSelf(TXArchiveOut& ar) const;
  bool ReadSelf(TXArchiveIn& ar);

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

  // The compiled number pattern and the pattern read as a date and time
  // pattern (internal to the service).
  struct Compiled;
  const Compiled& GetCompiled();
  const txutilkit::CalendarPattern& GetCalendarPattern();

 private:
  TXString m_pattern;
  char m_decimalMark = '.';
  char m_groupingMark = ',';
  std::unique_ptr<Compiled> m_compiled;
  std::unique_ptr<txutilkit::CalendarPattern> m_calendar;
};

// The separators and currency symbol of the process.
struct TXFormatSettings {
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  TXString currencySymbol = "$";
};

class TXFormattingService {
 public:
  // Default formatter codes.
  static constexpr int kDefaultNumber = 12;
  static constexpr int kDefaultDate = 2;
  static constexpr int kDefaultTime = 4;

  // Each writes `value` by `formatter` (null: the default of its code) into
  // `out`, emptied first. The calendar operations fail with an empty text
  // for a value that is not a valid date or time or a pattern that asks for
  // a field the value lacks; the number operations always succeed.
  static TXSuccess FormatLong(TXNumberFormatter* formatter, int64_t value, TXString& out);
  static TXSuccess FormatULong(TXNumberFormatter* formatter, uint64_t value, TXString& out);
  static TXSuccess FormatDouble(TXNumberFormatter* formatter, double value, TXString& out);
  // The second double operation (values of any kind as doubles): as FormatDouble.
  static TXSuccess FormatDouble2(TXNumberFormatter* formatter, double value, TXString& out);
  static TXSuccess FormatDate(TXNumberFormatter* formatter, int32_t dayNumber, TXString& out);
  static TXSuccess FormatTime(TXNumberFormatter* formatter, int32_t seconds, TXString& out);
  static TXSuccess FormatDateTime(TXNumberFormatter* formatter, const TXDateTime& value, TXString& out);

  // The date and time of day `number` at hours:minutes:seconds; not set out of range.
  static TXDateTime MakeDateTime(int64_t number, int hours, int minutes, int seconds,
                                 const TXFormatSettings& settings);

  // The process's default formatter for a code (12, 2, 4); null for others.
  static TXNumberFormatter* GetDefaultFormatter(int code);

  static TXFormatSettings GetSettings();
  static void SetSettings(const TXFormatSettings& settings);
  static void RestoreSettings();
  static void ResetForTests() { RestoreSettings(); }
};
