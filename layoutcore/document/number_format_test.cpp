/*
 * Checks number formats from the outside: a format is built from a section string, then judged by
 * the text and colour it gives a value or by the string rebuilt from it. Tables of cases cover
 * parsing, section choice and value types, and a last test sends formats through assignment, the
 * archive and the preference bytes. Rebuilt strings serve as the measure of equality throughout,
 * except for picture formats, where those copies are compared by kind only.
 */
#include "layoutcore/document/number_format.h"

#include <gtest/gtest.h>

#include "fndkit/stream.h"

namespace {

struct Shown {
  TXString text;
  int colourFlag = 0;
  TXColor colour;
};

// The null context is fine here because FormatValue does not read it.
Shown Show(const TXNumberFormat& f, const TXTypedValue& v) {
  Shown s;
  FormatValue(nullptr, v, &f, s.text, s.colour, s.colourFlag);
  return s;
}

TXString Rebuilt(const TXNumberFormat& f) {
  TXString s;
  BuildNumberFormatString(f, s);
  return s;
}

TEST(NumberFormatTest, SectionsColoursAndRebuild) {
  TXNumberFormat f(TXNumberFormat::kNumber, "0.00;[2]-0.00", 0);
  ASSERT_NE(f.GetFormatter(1), nullptr);
  ASSERT_NE(f.GetFormatter(2), nullptr);
  EXPECT_EQ(f.GetFormatter(1)->GetPatternText(), "0.00");
  EXPECT_EQ(f.GetFormatter(2)->GetPatternText(), "-0.00");
  EXPECT_EQ(f.GetColor(2), 2);
  // -5 selects section 2, whose pattern already contains a minus; the expected text has just one.
  // That section's colour 2 sets the flag, while 5 uses section 1, which has no colour.
  Shown neg = Show(f, TXTypedValue::FromDouble(-5));
  EXPECT_EQ(neg.text, "-5.00");
  EXPECT_EQ(neg.colourFlag, 1);
  EXPECT_EQ(neg.colour, (TXColor{0xFF00, 0, 0}));
  Shown pos = Show(f, TXTypedValue::FromDouble(5));
  EXPECT_EQ(pos.text, "5.00");
  EXPECT_EQ(pos.colourFlag, 0);
  // The colour moves behind the pattern and is written by name, whatever its place and form in the
  // input.
  EXPECT_EQ(Rebuilt(f), "0.00;-0.00[Red]");
}

struct RebuildCase {
  int kind;
  const char* format;
  const char* rebuilt;
};

TEST(NumberFormatTest, RebuiltStringTable) {
  // For kind 5, sections 2 and 3 are dropped but their semicolons remain, so "Empty" is still read
  // as section 4. Kind 10 keeps its first section unparsed, brackets included, and kind 0 rebuilds
  // to nothing.
  const RebuildCase cases[] = {
      {3, "[2]0.00", "0.00[Red]"},
      {3, "0.00[2]", "0.00[Red]"},
      {3, "[3][5]0", "0[Yellow]"},       // the last group wins
      {3, "[Blue]0", "0[Blue]"},
      {3, "[0]0", "0"},                  // black is not written
      {3, "[99]0", "0"},                 // unknown colour: none
      {3, "[]0", "[]0"},                 // an empty group stays
      {3, "0;;0.0", "0;;0.0"},
      {8, "a;b;c;d;e", "a;b;c;d;e"},     // section 4 keeps further ";"
      {9, "Yes;No;;Empty", "Yes;No;;Empty"},
      {5, "dd/mm;x;y;Empty", "dd/mm;;;Empty"},
      {10, "x[2];y", "x[2]"},
      {0, "0.00;-0", ""},
  };
  for (const auto& c : cases) {
    TXNumberFormat f(c.kind, c.format, 0);
    EXPECT_EQ(Rebuilt(f), c.rebuilt) << c.kind << " " << c.format;
  }
  TXNumberFormat a(8, "a;b;c;d;e", 0);
  EXPECT_EQ(a.GetEmptyText(), "d;e");
  // Identity ignores the kind.
  EXPECT_TRUE(TXNumberFormat::IsSameFormat(TXNumberFormat(3, "0.0", 0), TXNumberFormat(7, "0.0", 0)));
  EXPECT_FALSE(TXNumberFormat::IsSameFormat(TXNumberFormat(3, "0.0", 0), TXNumberFormat(3, "0.00", 0)));
}

// The red component is compared only when colourFlag is 1; rows expecting no colour hold 0 there
// as filler.
struct ValueCase {
  int kind;
  const char* format;
  TXTypedValue value;
  const char* text;
  int colourFlag;
  uint16_t red;
};

TEST(NumberFormatTest, FormatValueTable) {
  int32_t day = TXDate::FromYMD(2026, 12, 21).GetDayNumber();
  // Kind 7 multiplies by 100, so 30000000 becomes 3000000000, above the signed 32-bit limit of
  // 2147483647. A double under a date format loses its fraction, so day + 0.9 shows the same day.
  // Times count seconds: 3661 is one hour, one minute and one second. Strings and errors bypass
  // the sections, so "[Red]0" does not colour "abc".
  const ValueCase cases[] = {
      {3, "0.0;-0.0[Red];[Blue]", TXTypedValue::FromDouble(0), "0.0", 0, 0},  // zero without a 3rd formatter
      {3, "[Green]0;-0", TXTypedValue::FromDouble(0), "0", 1, 0},            // section 1 and its colour
      {3, "0;-0;\"zero\"", TXTypedValue::FromLong(0), "zero", 0, 0},
      {3, "0;-0", TXTypedValue::FromDouble(-0.0), "0", 0, 0},               // -0 is zero, not negative
      {7, "0", TXTypedValue::FromLong(-5), "-500", 0, 0},
      {7, "#,##0", TXTypedValue::FromLong(30000000), "3,000,000,000", 0, 0},  // no 32-bit overflow
      {7, "0.0", TXTypedValue::FromDouble(0.125), "12.5", 0, 0},
      {8, "pos;neg;[Red]", TXTypedValue::FromLong(0), "0", 1, 0xFF00},       // empty 3rd text: default number
      {8, "pos;neg;nil", TXTypedValue::FromDouble(-2), "neg", 0, 0},
      {9, "Yes;No[Red]", TXTypedValue::FromBoolean(false), "No", 1, 0xFF00},
      {9, "Yes;No", TXTypedValue::FromLong(3), "Yes", 0, 0},
      {0, "", TXTypedValue::FromBoolean(true), "True", 0, 0},
      {3, "0", TXTypedValue::FromBoolean(true), "1", 0, 0},
      {3, "0;-0;0;[Red]none", TXTypedValue::Empty(), "none", 1, 0xFF00},
      {3, "0", TXTypedValue::FromError(1), "!ERROR", 0, 0},
      {3, "[Red]0", TXTypedValue::FromString("abc"), "abc", 0, 0},
      {3, "0", TXTypedValue::FromCharacter('x'), "x", 0, 0},
      {5, "yyyy-mm-dd", TXTypedValue::FromDate(day), "2026-12-21", 0, 0},
      {5, "yyyy-mm-dd", TXTypedValue::FromDouble(day + 0.9), "2026-12-21", 0, 0},
      {3, "0", TXTypedValue::FromDate(day), "21/12/2026", 0, 0},
      {3, "0", TXTypedValue::FromTime(3661), "01:01:01", 0, 0},
      {5, "dd/mm/yy hh:nn", TXTypedValue::FromDateTime(day, 7200), "21/12/26 02:00", 0, 0},
      {4, "0.000", TXTypedValue::FromLong(2), "2.000", 0, 0},
      {0, "", TXTypedValue::FromULong(4000000000u), "4000000000", 0, 0},
      {0, "", TXTypedValue::FromReference(3), "!UNKNOW TYPE", 0, 0},
  };
  for (const auto& c : cases) {
    TXNumberFormat f(c.kind, c.format, 0);
    Shown s = Show(f, c.value);
    EXPECT_EQ(s.text, c.text) << c.kind << " " << c.format;
    EXPECT_EQ(s.colourFlag, c.colourFlag) << c.kind << " " << c.format;
    if (c.colourFlag) {
    EXPECT_EQ(s.colour.red, c.red) << c.format;
  }
  }
  // Colour index 0 is applied though it is not rebuilt.
  TXNumberFormat black(3, "[0]0", 0);
  Shown s = Show(black, TXTypedValue::FromLong(1));
  // Index 0 counts as a colour; only -1 means none. The flag is therefore what tells chosen black
  // from no colour.
  EXPECT_EQ(s.colourFlag, 1);
  EXPECT_EQ(s.colour, (TXColor{0, 0, 0}));
}

TEST(NumberFormatTest, PaletteQueries) {
  TXColor c;
  GetPaletteColor(14, c);
  EXPECT_EQ(c, (TXColor{0xC000, 0xC000, 0xC000}));
  GetPaletteColor(16, c);
  EXPECT_EQ(c, (TXColor{0, 0, 0}));
  // The starting text acts as a marker, since an index outside 0-15 must leave the output
  // untouched.
  TXString name = "unchanged";
  GetPaletteColorName(16, name);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(FindPaletteColorByName("dark blue"), 10);
  EXPECT_EQ(ParsePaletteColorNumber("15"), 15);
  EXPECT_EQ(ParsePaletteColorNumber("16"), -1);
  // The leading digit is not enough; the whole text has to convert.
  EXPECT_EQ(ParsePaletteColorNumber("3x"), -1);
}

// Copies and both stored forms keep the identity and the kind (a picture too).
TEST(NumberFormatTest, CopyAndStoredFormsKeepIdentity) {
  // The rebuilt column stays null because each result is compared with its source format instead.
  const RebuildCase cases[] = {
      {3, "#,##0.00;[Red]-#,##0.00;\"-\";n/a", nullptr},
      {8, "up;[Blue]down;flat;[Grey]none", nullptr},
      {10, "pic[2];ignored", nullptr},
      {5, "dd/mm/yyyy", nullptr},
  };
  for (const auto& c : cases) {
    TXNumberFormat src(c.kind, c.format, 1);
    // A nonzero user number on the source lets the check below show that assignment leaves it
    // behind.
    src.SetUserNumber(4);
    TXNumberFormat copy;
    copy = src;
    EXPECT_EQ(copy.GetKind(), c.kind);
    EXPECT_EQ(copy.GetUserNumber(), 0u);
    // Assignment does not carry text 1 of a picture, so its rebuilt string cannot be compared.
    // Both stored forms write formatters for this kind, not texts, hence the same exception below.
    if (c.kind != TXNumberFormat::kPicture) {
    EXPECT_TRUE(TXNumberFormat::IsSameFormat(copy, src)) << c.format;
  }

    TXMemoryOutputStream os;
    {
      // The inner scope ends the writing archive before its bytes are read back.
      TXArchiveOut ar(os);
      ar.WriteObject(&src);
      ASSERT_TRUE(ar.Flush());
    }
    TXMemoryInputStream is(os.GetData());
    TXArchiveIn in(is);
    TXNumberFormat* back = nullptr;
    ASSERT_TRUE(in.ReadObjectAs(back, true));
    // The object read back belongs to the test, and this owner frees it even if a later assertion
    // returns early.
    std::unique_ptr<TXNumberFormat> owned(back);
    EXPECT_EQ(back->GetKind(), c.kind);
    // The source was built with flag 1, so this shows the archive does not carry the built-in
    // flag.
    EXPECT_EQ(back->GetBuiltIn(), 0);
    if (c.kind != TXNumberFormat::kPicture) {
    EXPECT_EQ(Rebuilt(*back), Rebuilt(src)) << c.format;
  }

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(src.WritePreferenceForm(bytes).Succeeded());
    TXNumberFormat pref;
    ASSERT_TRUE(pref.ReadPreferenceForm(bytes).Succeeded());
    EXPECT_EQ(pref.GetKind(), c.kind);
    if (c.kind != TXNumberFormat::kPicture) {
    EXPECT_EQ(Rebuilt(pref), Rebuilt(src)) << c.format;
  }

    // Truncated bytes fail and leave the format unchanged.
    bytes.resize(bytes.size() - 1);
    // Its content differs from every case in the table, so a partly applied read would show up in
    // the rebuilt string.
    TXNumberFormat keep(3, "0.0", 0);
    EXPECT_FALSE(keep.ReadPreferenceForm(bytes).Succeeded());
    EXPECT_EQ(Rebuilt(keep), "0.0");
  }
  TXNumberFormat self(3, "0.0", 0);
  TXNumberFormat& ref = self;
  // Self-assignment must not drop the formatters before cloning them, or the pattern would be
  // lost.
  self = ref;
  EXPECT_EQ(Rebuilt(self), "0.0");
}

}  // namespace
