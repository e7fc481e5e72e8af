/*
 * Runs the sample library's functions through the host singleton and checks the typed values that
 * come back. The suite loads the library once, so the tests share one list of declared functions
 * and add nothing to it. A small wrapper makes a call by name, notes a failure without ending the
 * test and returns the result for comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cubestore/user_function_host.h"

namespace {

class UdfDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The path is worked out from the running executable, not the working directory: a test at
    // root/bin/x loads root/lib/libudfdemo.so.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    TXString path((exe.parent_path().parent_path() / "lib" / "libudfdemo.so").string());
    ASSERT_TRUE(TXUserFunctionHost::Get().LoadLibrary(path).Succeeded())
        << TXUserFunctionHost::Get().GetLastError().str();
  }
  static TXTypedValue Call(const char* name, std::vector<TXTypedValue> args) {
    TXTypedValue r;
    EXPECT_TRUE(TXUserFunctionHost::Get().Call(name, args, &r).Succeeded()) << name;
    return r;
  }
};

TEST_F(UdfDemoTest, DeclaresItsSixFunctionsInOrder) {
  const auto& fs = TXUserFunctionHost::Get().GetFunctions();
  const char* expected[] = {"TestSLong", "TestString", "TestDouble", "TestDate", "TestTime", "TestDateTime"};
  ASSERT_EQ(fs.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fs[i].name, expected[i]);
  // The declaration is kept as the library wrote it, double space included.
  EXPECT_EQ(fs[1].declaration, "String  TestString (String V1, String V2)");
  EXPECT_EQ(fs[1].parameters.size(), 2u);
  EXPECT_EQ(fs[5].result, TXUserType::kDate);
}

TEST_F(UdfDemoTest, ComputesEachFunction) {
  int32_t jan31 = TXMakeDateNumber(2026, 1, 31), dec31 = TXMakeDateNumber(2026, 12, 31);
  // 2024 is a leap year, so the next day is 29 February.
  int32_t feb28 = TXMakeDateNumber(2024, 2, 28);
  struct Case {
    const char* name;
    std::vector<TXTypedValue> args;
    TXTypedValue expected;
  } cases[] = {
      {"TestSLong", {TXTypedValue::FromLong(7)}, TXTypedValue::FromLong(21)},
      {"TestSLong", {TXTypedValue::FromLong(-5)}, TXTypedValue::FromLong(-15)},
      {"TestDouble", {TXTypedValue::FromDouble(1.5)}, TXTypedValue::FromDouble(15.0)},
      {"TestString", {TXTypedValue::FromString("cd"), TXTypedValue::FromString("ab")},
       TXTypedValue::FromString("ab_cd")},
      {"TestString", {TXTypedValue::FromString(""), TXTypedValue::FromString("")}, TXTypedValue::FromString("_")},
      {"TestDate", {TXTypedValue::FromDate(jan31)}, TXTypedValue::FromString("2026-02-01")},
      {"TestDate", {TXTypedValue::FromDate(dec31)}, TXTypedValue::FromString("2027-01-01")},
      {"TestDate", {TXTypedValue::FromDate(feb28)}, TXTypedValue::FromString("2024-02-29")},
      {"TestTime", {TXTypedValue::FromTime(TXMakeTimeNumber(10, 15, 0))}, TXTypedValue::FromString("11:15:00")},
      {"TestTime", {TXTypedValue::FromTime(TXMakeTimeNumber(23, 30, 0))}, TXTypedValue::FromString("00:30:00")},
      {"TestDateTime", {TXTypedValue::FromDateTime(jan31, 3600)}, TXTypedValue::FromDateTime(jan31 + 1, 7200)},
      // An hour past the day's end carries into the next date.
      {"TestDateTime", {TXTypedValue::FromDateTime(jan31, 83000)},
       TXTypedValue::FromDateTime(jan31 + 2, 83000 + 3600 - 86400)},
  };
  // In the last case 83000 + 3600 = 86600 seconds, one day and 200 seconds, so the date moves on
  // by two in all: one from the function, one from the carry.
  for (const Case& c : cases) {
    TXTypedValue r = Call(c.name, c.args);
    EXPECT_EQ(r.GetKind(), c.expected.GetKind()) << c.name;
    EXPECT_TRUE(TXTypedValue::Equals(r, c.expected)) << c.name << ": " << r.GetText().str();
  }
}

TEST_F(UdfDemoTest, LongTextsAreCutToTheBuffer) {
  // The library's 256-byte buffer holds 255 characters and the zero. 300 b's fill it, leaving no
  // room for the underscore; 250 b's and the underscore leave 255 - 251 = 4 places for a's.
  std::string a(300, 'a'), b(300, 'b');
  TXTypedValue r = Call("TestString", {TXTypedValue::FromString(a), TXTypedValue::FromString(b)});
  EXPECT_EQ(r.GetString(), std::string(255, 'b'));
  r = Call("TestString", {TXTypedValue::FromString(a), TXTypedValue::FromString(std::string(250, 'b'))});
  EXPECT_EQ(r.GetString(), std::string(250, 'b') + "_" + std::string(4, 'a'));
}

TEST_F(UdfDemoTest, WrongArgumentsGiveAnErrorValue) {
  TXUserFunctionHost& host = TXUserFunctionHost::Get();
  TXTypedValue r;
  EXPECT_TRUE(host.Call("TestSLong", {}, &r).Failed());
  // A failed call still writes to the result: it holds an error value there.
  EXPECT_EQ(r.GetErrorCode(), kTXErrorCannotCompute);
  EXPECT_TRUE(host.Call("TestSLong", {TXTypedValue::FromString("7")}, &r).Failed());
  EXPECT_TRUE(host.Call("NoSuchFunction", {}, &r).Failed());
  EXPECT_TRUE(host.Call("testslong", {TXTypedValue::FromLong(2)}, &r).Succeeded());  // names ignore case
  EXPECT_EQ(r.GetLong(), 6);
}

}  // namespace
