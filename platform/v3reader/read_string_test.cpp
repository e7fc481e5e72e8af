/*
 * Builds small tagged texts in memory and checks how the reader walks, skips and converts them. F
 * makes one field and Over loads the joined fields into a reader standing at the start, so a test
 * has to step with TXNextField before it reads a field's data. The tables pair each input with its
 * expected result, refusals included, and give every case a new reader or output.
 */
#include "v3reader/read_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are usually a temporary; the reader keeps its own copy, so it can be returned after
// they are gone.
TXReadString Over(const std::string& bytes) {
  TXReadString r(500);
  r.OpenBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  return r;
}

// The separator is a literal of its own because a hex escape takes in every hex digit written
// after it.
std::string F(char tag, const std::string& data = "") { return std::string("\x1F") + tag + data; }

TEST(ReadString, WalksFieldsAndRecords) {
  // Record 7 holds a field and record 8, so the first "!" closes 8 and the second closes 7.
  TXReadString r = Over(F('$', "SALES") + F(' ', "7") + F('0', "Name") + F(' ', "8") + F('!') + F('!') + F('#', "x"));
  char tag = 0;
  ASSERT_TRUE(TXNextField(r, tag));
  EXPECT_EQ(tag, '$');
  EXPECT_EQ(r.GetData(), "SALES");
  ASSERT_TRUE(TXNextField(r, tag));
  EXPECT_EQ(tag, ' ');
  EXPECT_EQ(TXRecordKind(r), '7');
  ASSERT_TRUE(SearchNextFinObj(r));  // the nested " 8" is skipped with it
  ASSERT_TRUE(TXNextField(r, tag));
  EXPECT_EQ(tag, '#');
  EXPECT_EQ(r.GetData(), "x");
  EXPECT_FALSE(TXNextField(r, tag));
  r.InitParse();
  ASSERT_TRUE(TXNextField(r, tag));
  EXPECT_EQ(tag, '$');
}

TEST(ReadString, SkipsStopAtTheEndAndAtTheDepthCap) {
  std::string deep;
  for (int i = 0; i < kTX31MaxDepth + 2; ++i) deep += F(' ', "1");
  for (int i = 0; i < kTX31MaxDepth + 2; ++i) deep += F('!');
  // The skip starts inside an open record. That is why a lone "!" ends it, while a nested record
  // with a single "!" leaves the outer one open and fails.
  const struct {
    std::string bytes;
    bool skipped;
  } cases[] = {{F('0', "1") + F('!'), true}, {F('0', "1"), false}, {F(' ', "1") + F('!'), false},
               {F(' '), false}, {deep, false}, {"", false}};
  for (const auto& c : cases) {
    TXReadString r = Over(c.bytes);
    EXPECT_EQ(SearchNextFinObj(r), c.skipped) << c.bytes.size();
  }
}

TEST(ReadString, NumbersMustBeWholeAndFit) {
  // 40000 is too large for int16_t and 3000000000 for int32_t as well, yet both are doubles. The
  // value column counts only where isLong is true.
  const struct {
    std::string data;
    bool isShort, isLong, isDouble;
    int32_t value;
  } cases[] = {{"12", true, true, true, 12},       {"-7", true, true, true, -7},
               {"+3", true, true, false, 3},       {"40000", false, true, true, 40000},
               {"3000000000", false, false, true, 0}, {"12x", false, false, false, 0},
               {"", false, false, false, 0},       {"2.2", false, false, true, 0}};
  for (const auto& c : cases) {
    TXReadString r = Over(F('1', c.data));
    char tag = 0;
    ASSERT_TRUE(TXNextField(r, tag));
    int16_t s = 0;
    int32_t l = 0;
    double d = 0;
    EXPECT_EQ(TXReadShort(r, s), c.isShort) << c.data;
    EXPECT_EQ(TXReadLong(r, l), c.isLong) << c.data;
    EXPECT_EQ(TXReadDouble(r, d), c.isDouble) << c.data;
    if (c.isLong) {
      EXPECT_EQ(l, c.value);
    }
  }
}

TEST(ReadString, NewCodingAndMacroNames) {
  TXReadString isNew = Over(F('#', "2") + F('"', "3.1"));
  TXReadString old = Over(F('$', "x"));
  EXPECT_TRUE(IsNewCodage(isNew));
  EXPECT_FALSE(IsNewCodage(old));
  EXPECT_EQ(Handle31MacroObjectName("{Dim:Region}"), "Region");
  EXPECT_EQ(Handle31MacroObjectName("{Margin}"), "Margin");
  EXPECT_EQ(Handle31MacroObjectName("Revenue"), "Revenue");
  EXPECT_EQ(Handle31MacroObjectName("{:}"), "{:}");
}

TEST(ReadString, CodePagesBecomeUtf8) {
  // The same byte 0x80 is the euro sign in 1252 and the control character U+0080 in 28591. Page
  // 437 is refused even for plain ASCII, since the page name is checked before the text.
  const struct {
    std::string bytes;
    const char* page;
    bool ok;
    std::string text;
  } cases[] = {{"caf\xE9", "", true, "caf\xC3\xA9"},
               {"\x80", "1252", true, "\xE2\x82\xAC"},
               {"\x80", "28591", true, "\xC2\x80"},
               {"\x81", "1252", true, "\xEF\xBF\xBD"},
               {"caf\xC3\xA9", "65001", true, "caf\xC3\xA9"},
               {"caf\xE9", "65001", false, ""},
               {"\xC0\xAF", "utf-8", false, ""},
               {"abc", "437", false, ""}};
  for (const auto& c : cases) {
    TXString out;
    EXPECT_EQ(TX31ToUtf8(c.bytes, c.page, out), c.ok) << c.page;
    if (c.ok) {
      EXPECT_EQ(out.str(), c.text);
    }
  }
}

}  // namespace
