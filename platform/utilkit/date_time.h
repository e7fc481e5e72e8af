#pragma once
// Calendar values: TXDate (a day), TXTime (a time of day) and TXDateTime
// (both), each valid or not set.
//
// A date is a day number: days since 1899-12-30 (day 0), proleptic
// Gregorian, years 1 to 9999 — the number cubestore's date values hold. A
// time is the seconds since midnight (0 to 86399), cubestore's time number.
// A default-constructed value is not set (IsValid() false); the factories
// answer a value that is not set for impossible fields (month 13, 31 April,
// 25 o'clock), never a wrapped one.
//
//   TXDate d = TXDate::FromYMD(2026, 12, 21);
//   TXDateTime now = TXDateTime::Now();      // the local time, or the test clock
//   TXString text;
//   if (now.Format("dd/mm/yyyy hh:nn:ss", text).Succeeded()) ...
//
// Patterns: d dd (day), ddd dddd (weekday name), m mm (month), mmm mmmm
// (month name), yy yyyy (year), h hh (hour; 12-hour with AM/PM), n nn
// (minutes), s ss (seconds), AM/PM; literal text in double quotes or after
// a backslash; other characters are copied. Names are English.
//
// Stored form (each class writes itself; the classes are persistent objects
// and can also be written as objects): a validity byte (0 or 1), then the
// day number and/or the seconds, 32-bit signed each. A reader fails on a
// validity byte other than 0 or 1 and on numbers out of range.

#include <cstdint>

#include "fndkit/archive.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXDate : public TXFirst {
  TX_DECLARE_DYNCREATE(TXDate)
 public:
  static constexpr int32_t kMinDayNumber = -693593;  // 0001-01-01
  static constexpr int32_t kMaxDayNumber = 2958465;  // 9999-12-31

  TXDate() = default;
  // A date from its fields; not set when they name no day of years 1-9999.
  static TXDate FromYMD(int year, int month, int day);
  // A date from a day number; not set out of range.
  static TXDate FromDayNumber(int32_t dayNumber);
  static TXDate Today();

  bool IsValid() const { return m_valid; }
  void Clear() {
    m_valid = false;
    m_day = 0;
  }
  // The day number (0 when not set).
  int32_t GetDayNumber() const { return m_day; }
  // Fields (0 when not set).
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  // 0 Sunday ... 6 Saturday; -1 when not set.
  int GetDayOfWeek() const;
  // Fails, leaving `out` empty, when the date is not set.
  TXSuccess Format(const TXString& pattern, TXString& out) const;

  bool operator==(const TXDate& o) const { return m_valid == o.m_valid && m_day == o.m_day; }

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool m_valid = false;
  int32_t m_day = 0;
};

class TXTime : public TXFirst {
  TX_DECLARE_DYNCREATE(TXTime)
 public:
  static constexpr int32_t kSecondsPerDay = 86400;

  TXTime() = default;
  // A time from its fields; not set unless 0-23, 0-59, 0-59.
  static TXTime FromHMS(int hour, int minute, int second);
  // A time from seconds since midnight; not set outside 0-86399.
  static TXTime FromSeconds(int32_t seconds);

  bool IsValid() const { return m_valid; }
  void Clear() {
    m_valid = false;
    m_seconds = 0;
  }
  // Seconds since midnight (0 when not set).
  int32_t GetSeconds() const { return m_seconds; }
  int GetHour() const { return m_seconds / 3600; }
  int GetMinute() const { return m_seconds / 60 % 60; }
  int GetSecond() const { return m_seconds % 60; }
  TXSuccess Format(const TXString& pattern, TXString& out) const;

  bool operator==(const TXTime& o) const { return m_valid == o.m_valid && m_seconds == o.m_seconds; }

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool m_valid = false;
  int32_t m_seconds = 0;
};

class TXDateTime : public TXFirst {
  TX_DECLARE_DYNCREATE(TXDateTime)
 public:
  TXDateTime() = default;
  // Set only when both parts are.
  TXDateTime(const TXDate& date, const TXTime& time);
  static TXDateTime FromFields(int year, int month, int day, int hour, int minute, int second);
  // The local date and time now; the test clock's value while one is set.
  static TXDateTime Now();
  // Makes Now() answer `now` (deterministic tests).
  static void SetNowForTests(const TXDateTime& now);
  // Now() reads the system clock again.
  static void ResetForTests();

  bool IsValid() const { return m_valid; }
  void Clear();
  TXDate GetDate() const { return m_valid ? m_date : TXDate(); }
  TXTime GetTime() const { return m_valid ? m_time : TXTime(); }
  TXSuccess Format(const TXString& pattern, TXString& out) const;

  bool operator==(const TXDateTime& o) const {
    return m_valid == o.m_valid && m_date == o.m_date && m_time == o.m_time;
  }

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 private:
  bool m_valid = false;
  TXDate m_date;
  TXTime m_time;
};
