// The sample user-function library: six functions that show how a library
// declares functions to its host and exchanges arguments and results with it.
// Each function fetches its arguments in order, computes, and returns through
// the host; nothing survives between calls.

#include <cstdint>
#include <cstring>

#include "cubestore/user_function_host.h"

#define UDF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kStringBuffer = 256;
constexpr size_t kDateTimeBuffer = kTXUserFunctionTextBuffer;

// Appends `text` to buffer[0..*used) without passing the last byte, which
// stays for the terminating zero.
void Append(char* buffer, size_t size, size_t* used, const char* text) {
  size_t room = size - 1 - *used;
  size_t n = std::strlen(text);
  if (n > room) n = room;
  std::memcpy(buffer + *used, text, n);
  *used += n;
  buffer[*used] = '\0';
}

}  // namespace

UDF_EXPORT void TestSLong() {
  int32_t v = 0;
  TXGetLongArgument(&v);
  TXReturnLong(static_cast<int32_t>(static_cast<uint32_t>(v) * 3u));  // wraps like the host's long
}

UDF_EXPORT void TestDouble() {
  double v = 0.0;
  TXGetDoubleArgument(&v);
  TXReturnDouble(v * 10.0);
}

UDF_EXPORT void TestString() {
  const char* a = "";
  const char* b = "";
  TXGetStringArgument(&a);
  TXGetStringArgument(&b);
  // B, "_", A; longer texts are cut at 255 characters.
  char buffer[kStringBuffer];
  size_t used = 0;
  buffer[0] = '\0';
  Append(buffer, sizeof buffer, &used, b ? b : "");
  Append(buffer, sizeof buffer, &used, "_");
  Append(buffer, sizeof buffer, &used, a ? a : "");
  TXReturnString(buffer);
}

UDF_EXPORT void TestDate() {
  int32_t day = 0;
  TXGetDateArgument(&day);
  char buffer[kDateTimeBuffer] = {};
  TXFormatDate(day + 1, buffer);
  buffer[kDateTimeBuffer - 1] = '\0';
  TXReturnString(buffer);
}

UDF_EXPORT void TestTime() {
  int32_t seconds = 0;
  TXGetTimeArgument(&seconds);
  char buffer[kDateTimeBuffer] = {};
  TXFormatTime(seconds + 3600, buffer);
  buffer[kDateTimeBuffer - 1] = '\0';
  TXReturnString(buffer);
}

UDF_EXPORT void TestDateTime() {
  int32_t day = 0, seconds = 0;
  TXGetDateTime(&day, &seconds);
  TXSetDateTime(day + 1, seconds + 3600);
}

UDF_EXPORT int OnInit() {
  int r = TXDeclareUserFunction(&TestSLong, "Numeric TestSLong(Numeric V)");
  r = TXDeclareUserFunction(&TestString, "String  TestString (String V1, String V2)");
  r = TXDeclareUserFunction(&TestDouble, "Numeric TestDouble(Numeric V)");
  r = TXDeclareUserFunction(&TestDate, "String  TestDate(Date V)");
  r = TXDeclareUserFunction(&TestTime, "String  TestTime(Date V)");
  r = TXDeclareUserFunction(&TestDateTime, "Date    TestDateTime(Date V)");
  return r;
}
