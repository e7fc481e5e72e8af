/*
 * Tests the declaration parser, the refusal of unusable libraries and the host operations when no
 * call is running. The parser is static and needs no host; the refusal test gives each path its
 * own host, and the last test calls the exported operations directly. The refusal test depends on
 * small libraries being present in a lib directory beside the one that holds the test program.
 */
#include "cubestore/user_function_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Goes from the running program, not the working directory: /x/bin/test leads to /x/lib/name.
// Relies on Linux's /proc, and gives the absolute path that LoadLibrary insists on.
TXString LibPath(const char* name) {
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  return TXString((exe.parent_path().parent_path() / "lib" / name).string());
}

TEST(UserFunctionDeclaration, ParsesTypesNamesAndParameters) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    TXUserType result;
    std::vector<TXUserType> params;
  } cases[] = {
      {"Numeric TestSLong(Numeric V)", true, "TestSLong", TXUserType::kNumeric, {TXUserType::kNumeric}},
      {"String  TestString (String V1, String V2)", true, "TestString", TXUserType::kString,
       {TXUserType::kString, TXUserType::kString}},
      {"Date    TestDateTime(Date V)", true, "TestDateTime", TXUserType::kDate, {TXUserType::kDate}},
      {"Numeric Nothing()", true, "Nothing", TXUserType::kNumeric, {}},
      {"Integer F(Numeric V)", false, "", TXUserType::kNumeric, {}},
      {"Numeric (Numeric V)", false, "", TXUserType::kNumeric, {}},
      {"Numeric F(Numeric)", false, "", TXUserType::kNumeric, {}},
      {"Numeric F(Numeric V", false, "", TXUserType::kNumeric, {}},
      {"Numeric F(Numeric V,)", false, "", TXUserType::kNumeric, {}},
      {"Numeric F(Numeric V) trailing", false, "", TXUserType::kNumeric, {}},
      {"", false, "", TXUserType::kNumeric, {}},
  };
  for (const Case& c : cases) {
    TXUserFunction f;
    TXString error;
    ASSERT_EQ(TXUserFunctionHost::ParseDeclaration(c.text, &f, &error), c.ok) << c.text;
    if (!c.ok) {
      // Find gives -1 when the text is absent. The common prefix shows that the message came from
      // the parser's own failure path.
      EXPECT_NE(error.Find("bad declaration"), -1) << c.text;
      continue;
    }
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.parameters, c.params) << c.text;
  }
}

// The rows follow the order of the checks in LoadLibrary: the path, opening the file, looking up
// OnInit, and what OnInit declared. Each message proves that the load got as far as its step and
// no further.
TEST(UserFunctionHost, RefusesLibrariesItCannotTrust) {
  struct Case {
    TXString path;
    const char* message;
  } cases[] = {
      {"libudf_noinit.so", "only absolute paths"},
      {LibPath("libnonexistent.so"), "cannot be opened"},
      {LibPath("libudf_noinit.so"), "has no OnInit"},
      {LibPath("libudf_baddecl.so"), "bad declaration"},
  };
  for (const Case& c : cases) {
    // A new host for each row, so an error or function left by one row cannot affect the next.
    TXUserFunctionHost host;
    EXPECT_TRUE(host.LoadLibrary(c.path).Failed()) << c.path.str();
    EXPECT_NE(host.GetLastError().Find(c.message), -1) << host.GetLastError().str();
    EXPECT_TRUE(host.GetFunctions().empty()) << c.path.str();  // nothing of a refused library stays
  }
}

TEST(UserFunctionHost, OperationsOutsideACallFailHarmlessly) {
  // Starts away from 0 to show that a failed get still overwrites the output.
  int32_t n = 5;
  const char* text = nullptr;
  char buffer[kTXUserFunctionTextBuffer];
  EXPECT_EQ(TXGetLongArgument(&n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(TXGetStringArgument(&text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(TXReturnLong(1), 0);
  // Refused because no OnInit is running; the null function is not even looked at.
  EXPECT_EQ(TXDeclareUserFunction(nullptr, "Numeric F()"), 0);
  EXPECT_EQ(TXFormatDate(-700000, buffer), 0);  // before year 1
  EXPECT_STREQ(buffer, "");
  // Formatting needs no call in progress. Second -1 wraps to 86399, the last second of a day.
  EXPECT_EQ(TXFormatTime(-1, buffer), 1);
  EXPECT_STREQ(buffer, "23:59:59");
}

}  // namespace
