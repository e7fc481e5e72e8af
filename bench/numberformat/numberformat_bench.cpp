// Formats 10M doubles and 10M dates through parsed number formats and, in the
// same run, the same values through snprintf; prints values per second.
//
//   bench_numberformat [count]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "layoutcore/document/number_format.h"
#include "utilkit/date_time.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Print(const char* what, size_t n, double seconds, size_t checksum) {
  std::printf("%-40s %12.0f values/s  (%.3f s, checksum %zu)\n", what, static_cast<double>(n) / seconds, seconds,
              checksum);
}

}  // namespace

int main(int argc, char** argv) {
  size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
  std::vector<double> values(n);
  std::vector<int32_t> days(n);
  // The generator only shifts and xors, so a zero seed would stay zero for good.
  uint64_t x = 88172645463325252ull;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Gives amounts from -1000000.00 to 999999.99 in steps of a hundredth.
    values[i] = (static_cast<double>(x % 200000000) - 100000000) / 100.0;
    days[i] = static_cast<int32_t>(x % 80000);
  }

  // The three sections serve positive, negative and zero values, so a zero is written as a dash.
  TXNumberFormat number(TXNumberFormat::kNumber, "#,##0.00;[Red]-#,##0.00;\"-\"", 0);
  TXNumberFormat date(TXNumberFormat::kDateTime, "dd/mm/yyyy", 0);
  TXString text;
  TXColor colour;
  int flag = 0;
  char buf[64];

  auto start = Clock::now();
  size_t sum = 0;
  for (double v : values) {
    // The same text, colour and flag are reused by each call, so the length must be taken before
    // the next one.
    FormatDoubleValue(nullptr, v, &number, text, colour, flag);
    sum += static_cast<size_t>(text.GetLength());
  }
  Print("TXNumberFormat #,##0.00 doubles", n, Seconds(start), sum);

  start = Clock::now();
  sum = 0;
  // The longest result, "-1000000.00", has 11 characters and fits the buffer.
  for (double v : values) sum += static_cast<size_t>(std::snprintf(buf, sizeof buf, "%.2f", v));
  Print("snprintf %.2f doubles", n, Seconds(start), sum);

  start = Clock::now();
  sum = 0;
  for (int32_t d : days) {
    FormatValue(nullptr, TXTypedValue::FromDate(d), &date, text, colour, flag);
    sum += static_cast<size_t>(text.GetLength());
  }
  Print("TXNumberFormat dd/mm/yyyy dates", n, Seconds(start), sum);

  start = Clock::now();
  sum = 0;
  for (int32_t d : days) {
    // The day number is turned into a calendar date inside the timed loop, so that work counts on
    // this side too.
    TXDate day = TXDate::FromDayNumber(d);
    sum += static_cast<size_t>(
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day.GetDay(), day.GetMonth(), day.GetYear()));
  }
  Print("snprintf %02d/%02d/%04d dates", n, Seconds(start), sum);
  return 0;
}
