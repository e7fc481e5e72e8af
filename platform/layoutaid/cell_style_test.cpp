// Cell styles: defined-attribute bits, overlay (Surcharge), alerter
// equality, alignment resolution, the old-item pattern rule and the stored
// form.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "layoutaid/cell_style.h"
#include "layoutaid/archive_testing.h"

using namespace layoutaid_test;

namespace {

// Getters on a new style still return usable defaults, so a caller cannot tell a default from a
// chosen value by reading it. Only the three bytes of defined flags, which start at 0, make that
// distinction.
TEST(CellStyle, NewStyleDefinesNothing) {
  TXCellStyle s;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.GetDefinedFlags(i), 0) << i;
  EXPECT_TRUE(s.GetTextColor().IsAutomatic());
  EXPECT_TRUE(s.GetForeColor().IsAutomatic());
  EXPECT_TRUE(s.GetBackColor().IsAutomatic());
  EXPECT_EQ(s.GetPattern(), kTXPatternNone);
  EXPECT_EQ(s.GetHAlignment(), kTXHAlignGeneral);
  EXPECT_EQ(s.GetVAlignment(), kTXVAlignCenter);
  EXPECT_TRUE(s.GetNumberFormat().IsDefaultFormat());
  EXPECT_EQ(s.GetTextFont(), TXFont());
  EXPECT_EQ(s.GetBorderGroup()->GetLevelCount(kTXBorderTop), 0);
  // The output form reports through its return value whether the colour is defined, but it writes
  // the argument either way. Starting from (1, 1, 1) proves the write, because an untouched
  // argument would not be automatic.
  TXRptColor out(1, 1, 1);
  EXPECT_FALSE(s.GetTextColor(out));
  EXPECT_TRUE(out.IsAutomatic());
}

// Each setter sets the bit of the table of defined attributes (byte, bit).
TEST(CellStyle, SettersDefineTheirAttribute) {
  // A case names one flag byte and the bits expected in it; the other two bytes must stay 0. A
  // setter that marks the right bit in the wrong byte therefore fails as well.
  struct Case {
    const char* name;
    std::function<void(TXCellStyle&)> set;
    int byte;
    uint8_t bits;
  };
  const Case cases[] = {
      {"number format", [](TXCellStyle& s) { s.SetNumberFormat(TXNumberFormatIndex(3, false)); }, 1, 1 << 1},
      {"h alignment", [](TXCellStyle& s) { s.SetHAlignment(kTXHAlignRight); }, 2, 1 << 3},
      {"v alignment", [](TXCellStyle& s) { s.SetVAlignment(kTXVAlignTop); }, 2, 1 << 4},
      {"bold", [](TXCellStyle& s) { s.SetTextFontBold(true); }, 1, 1 << 2},
      {"italic", [](TXCellStyle& s) { s.SetTextFontItalic(true); }, 1, 1 << 2},
      {"font name", [](TXCellStyle& s) { s.SetTextFontName("Times New Roman"); }, 1, 1 << 4},
      {"font size", [](TXCellStyle& s) { s.SetTextFontSize(24); }, 1, 1 << 5},
      {"text colour", [](TXCellStyle& s) { s.SetTextColor(TXRptColor(1, 2, 3)); }, 1, 1 << 3},
      {"underline", [](TXCellStyle& s) { s.SetTextFontUnderline(true); }, 2, 1 << 1},
      {"strike-out", [](TXCellStyle& s) { s.SetTextFontStrikeOut(true); }, 2, 1 << 0},
      {"fore colour", [](TXCellStyle& s) { s.SetForeColor(TXRptColor(1, 2, 3)); }, 0, 1 << 7},
      {"back colour", [](TXCellStyle& s) { s.SetBackColor(TXRptColor(1, 2, 3)); }, 0, 1 << 6},
      {"pattern", [](TXCellStyle& s) { s.SetPattern(5); }, 1, 1 << 0},
      {"wrap (no bit)", [](TXCellStyle& s) { s.SetTextWrapStatus(TXTrue); }, 0, 0},
      {"whole font", [](TXCellStyle& s) { s.SetTextFont(TXFont("Courier New", 8)); }, 1,
       (1 << 2) | (1 << 4) | (1 << 5)},
  };
  // A fresh style for each case keeps bits from an earlier setter out of the result.
  for (const Case& c : cases) {
    TXCellStyle s;
    c.set(s);
    for (int i = 0; i < 3; ++i) {
      uint8_t expected = i == c.byte ? c.bits : 0;
      // The whole font is the one case that spans two bytes, which a single byte/bits pair cannot
      // hold. Name, size and the shared bold/italic bit give 0x34 in byte 1; underline and
      // strike-out give 0x03 in byte 2.
      if (std::string(c.name) == "whole font" && i == 2) expected = (1 << 0) | (1 << 1);
      EXPECT_EQ(s.GetDefinedFlags(i), expected) << c.name << " byte " << i;
    }
  }
  TXCellStyle s;
  s.SetForeColor(TXRptColor(1, 2, 3));
  // Resetting clears the bit and nothing else, so code that needs to know whether the colour
  // applies must test IsDefined and not look at the stored colour.
  s.ResetForeColor();
  EXPECT_FALSE(s.IsDefined(kTXAttrForeColor));
  EXPECT_EQ(s.GetForeColor(), TXRptColor(1, 2, 3));  // the value stays
}

TEST(CellStyle, SurchargeTakesOnlyWhatTheOverlayDefines) {
  TXCellStyle base;
  TXFont f("Arial", 10, TXFont::kBold | TXFont::kUnderline);
  base.SetTextFont(f);
  base.SetTextColor(TXRptColor(0, 0, 0));
  base.SetForeColor(TXRptColor(1, 1, 1));
  base.SetBackColor(TXRptColor(2, 2, 2));
  base.SetPattern(2);
  base.SetHAlignment(kTXHAlignLeft);
  base.SetNumberFormat(TXNumberFormatIndex(4, true));
  base.SetTextWrapStatus(TXTrue);
  // The overlay below has no borders of its own, so this one has to come through Surcharge with
  // its style 6 intact.
  base.GetBorderGroup()->CreateIfMissingTopBorder(0)->SetStyle(6);

  TXCellStyle overlay;  // an alerter item: red text, italic, pattern 0
  overlay.SetTextColor(TXRptColor(0xFF00, 0, 0));
  overlay.SetTextFontItalic(true);  // font bit: bold and italic travel together
  // Pattern 0 is also a value an overlay can impose: the defined bit decides, not whether the
  // value is zero. The base's 2 must become 0.
  overlay.SetPattern(0);
  overlay.SetTextWrapStatus(TXFalse);  // no bit: never taken
  overlay.SetHAlignment(kTXHAlignRight);
  // The overlay's foreground was never set, so this reset leaves it undefined and the base's (1,
  // 1, 1) must survive.
  overlay.ResetForeColor();

  // Surcharge changes the object it is called on, so the overlay goes onto a copy and the base
  // stays available for the last check.
  TXCellStyle effective(base);
  effective.Surcharge(overlay);
  EXPECT_EQ(effective.GetTextColor(), TXRptColor(0xFF00, 0, 0));
  EXPECT_TRUE(effective.GetTextFont().IsItalic());
  EXPECT_FALSE(effective.GetTextFont().IsBold());      // taken with the font bit
  EXPECT_TRUE(effective.GetTextFont().IsUnderline());  // own bit not set in the overlay
  EXPECT_EQ(effective.GetPattern(), 0);
  EXPECT_EQ(effective.GetTextWrapStatus(), TXTrue);
  EXPECT_EQ(effective.GetHAlignment(), kTXHAlignRight);
  EXPECT_EQ(effective.GetForeColor(), TXRptColor(1, 1, 1));
  EXPECT_EQ(effective.GetBackColor(), TXRptColor(2, 2, 2));
  EXPECT_EQ(effective.GetNumberFormat(), TXNumberFormatIndex(4, true));
  EXPECT_EQ(effective.GetBorderGroup()->GetPtrTopBorder(0)->GetStyle(), 6);
  EXPECT_EQ(base.GetTextColor(), TXRptColor(0, 0, 0));  // the base is untouched
}

// Laying a style that defines one attribute over a base gives the same as
// setting that attribute on the base: no bit is mapped to a wrong field.
TEST(CellStyle, SurchargeOfOneAttributeEqualsSettingIt) {
  using Setter = std::function<void(TXCellStyle&)>;
  // Text wrap has no row because it has no defined bit: Surcharge would skip it while the setter
  // would change it, and the two results would differ.
  const std::pair<const char*, Setter> cases[] = {
      {"number format", [](TXCellStyle& s) { s.SetNumberFormat(TXNumberFormatIndex(3, false)); }},
      {"h alignment", [](TXCellStyle& s) { s.SetHAlignment(kTXHAlignRight); }},
      {"v alignment", [](TXCellStyle& s) { s.SetVAlignment(kTXVAlignTop); }},
      {"bold", [](TXCellStyle& s) { s.SetTextFontBold(true); }},
      {"font name", [](TXCellStyle& s) { s.SetTextFontName("Times New Roman"); }},
      {"font size", [](TXCellStyle& s) { s.SetTextFontSize(24); }},
      {"whole font", [](TXCellStyle& s) { s.SetTextFont(TXFont("Courier New", 8, TXFont::kItalic)); }},
      {"text colour", [](TXCellStyle& s) { s.SetTextColor(TXRptColor(1, 2, 3)); }},
      {"underline", [](TXCellStyle& s) { s.SetTextFontUnderline(true); }},
      {"strike-out", [](TXCellStyle& s) { s.SetTextFontStrikeOut(true); }},
      {"fore colour", [](TXCellStyle& s) { s.SetForeColor(TXRptColor(4, 5, 6)); }},
      {"back colour", [](TXCellStyle& s) { s.SetBackColor(TXRptColor(7, 8, 9)); }},
      {"pattern", [](TXCellStyle& s) { s.SetPattern(5); }},
  };
  // The base carries options and a border that no overlay in the table touches, so a Surcharge
  // that disturbed them would show up in the comparison of whole styles.
  TXCellStyle base;
  base.SetTextFontName("Arial");
  base.SetTextColor(TXRptColor(9, 9, 9));
  base.SetPattern(2);
  base.SetOptions(TXCellStyle::kOptionGrowWithText);
  base.GetBorderGroup()->CreateIfMissingTopBorder(0)->SetStyle(6);
  for (const auto& [name, set] : cases) {
    TXCellStyle overlay;
    set(overlay);
    // Both copies start from the same base in each pass, so the cases do not build on one another.
    TXCellStyle laid(base), expected(base);
    laid.Surcharge(overlay);
    set(expected);
    EXPECT_EQ(laid, expected) << name;
  }
}

TEST(CellStyle, LaterOverlaysWinAndTheMergedStyleCarriesTheirBits) {
  // The alerter application merges item styles into an empty style, then
  // lays the result over the cell's.
  TXCellStyle first, second;
  first.SetTextColor(TXRptColor(0xFF00, 0, 0));
  first.SetBackColor(TXRptColor(0, 0xFF00, 0));
  second.SetTextColor(TXRptColor(0, 0, 0xFF00));
  // The order of the two calls matters. The second overlay turns the text from red to blue, but it
  // does not define a background, so the first one's green stays.
  TXCellStyle merged;
  merged.Surcharge(first);
  merged.Surcharge(second);
  EXPECT_EQ(merged.GetTextColor(), TXRptColor(0, 0, 0xFF00));
  EXPECT_EQ(merged.GetBackColor(), TXRptColor(0, 0xFF00, 0));
  // The merged style must carry the bits as well as the values. Without the background bit, the
  // Surcharge onto the cell below would skip the green that was merged in.
  EXPECT_TRUE(merged.IsDefined(kTXAttrBackColor));

  TXCellStyle cell;
  // Neither overlay defines a font size, so the cell's 14 must outlast the merge.
  cell.SetTextFontSize(14);
  cell.Surcharge(merged);
  EXPECT_EQ(cell.GetTextColor(), TXRptColor(0, 0, 0xFF00));
  EXPECT_EQ(cell.GetBackColor(), TXRptColor(0, 0xFF00, 0));
  EXPECT_EQ(cell.GetTextFont().GetSize(), 14);
}

TEST(CellStyle, EqualForAlerterIgnoresUndefinedAttributes) {
  // Builds the same red text and pattern 0 each time, so every variant below differs from the
  // first style only by what its own lines change.
  auto row0 = [] {
    TXCellStyle s;
    s.SetTextColor(TXRptColor(0xFF00, 0, 0));
    s.SetPattern(0);
    return s;
  };
  TXCellStyle a = row0(), b = row0();
  b.GetBorderGroup()->CreateIfMissingTopBorder(0)->SetDefined(false);  // undefined border
  b.SetTextWrapStatus(TXTrue);  // no bit
  EXPECT_TRUE(a.IsEqualForAlerter(b));
  EXPECT_NE(a, b);  // full equality sees the differences

  TXCellStyle c = row0();
  c.SetTextColor(TXRptColor(0, 0xFF00, 0));
  EXPECT_FALSE(a.IsEqualForAlerter(c));
  TXCellStyle d = row0();
  // 10 is already the default size, so the stored value does not change; the extra size bit alone
  // makes the styles unequal.
  d.SetTextFontSize(10);  // defines one more attribute, even with the same value
  EXPECT_FALSE(a.IsEqualForAlerter(d));
  TXCellStyle e = row0();
  e.GetBorderGroup()->CreateIfMissingLeftBorder(0)->SetStyle(6);  // a defined border
  EXPECT_FALSE(a.IsEqualForAlerter(e));
}

// Stands in for a cell entry. It supplies only GetDataType, which is all the alignment lookup
// needs from the type it is given.
struct FakeEntry {
  int32_t dataType;
  int32_t GetDataType() const { return dataType; }
};

TEST(CellStyle, RealHorizontalAlignment) {
  struct Case {
    int32_t align;
    int32_t dataType;
    int expected;
  };
  // In these rows an explicit alignment wins over the data type, with justify drawn as left and
  // centre-across as centre. General alignment follows the type: 2 and 3 go right, 1 and 4 go
  // left.
  const Case cases[] = {
      {kTXHAlignRight, 1, kTXDrawAlignRight},   {kTXHAlignCenter, 2, kTXDrawAlignCenter},
      {kTXHAlignLeft, 2, kTXDrawAlignLeft},     {kTXHAlignJustify, 2, kTXDrawAlignLeft},
      {kTXHAlignGeneral, 1, kTXDrawAlignLeft},  {kTXHAlignGeneral, 2, kTXDrawAlignRight},
      {kTXHAlignGeneral, 3, kTXDrawAlignRight}, {kTXHAlignGeneral, 4, kTXDrawAlignLeft},
      {kTXHAlignCenterAcross, 1, kTXDrawAlignCenter},
  };
  for (const Case& c : cases) {
    TXCellStyle s;
    s.SetHAlignment(c.align);
    EXPECT_EQ(s.GetRealHorizontalAlignment(c.dataType), c.expected) << c.align << "/" << c.dataType;
    FakeEntry entry{c.dataType};
    EXPECT_EQ(s.GetRealHorizontalAlignment(nullptr, &entry), c.expected);
  }
  TXCellStyle general;
  // Without an entry there is no data type to consult, so general alignment falls back to left.
  // The cast gives the null pointer a type; the next line passes a bare nullptr.
  EXPECT_EQ(general.GetRealHorizontalAlignment(nullptr, static_cast<const FakeEntry*>(nullptr)), kTXDrawAlignLeft);
  EXPECT_EQ(general.GetRealHorizontalAlignment(nullptr, nullptr), kTXDrawAlignLeft);
}

TEST(CellStyle, PatternOfOldAlerterItems) {
  // A, B: fore/back defined bits; F, K: fore/back colours set.
  struct Case {
    bool a, b, f, k;
    int32_t pattern;
  };
  // The rows fit one ordered rule: a defined foreground without a colour gives 2; otherwise a
  // defined background without a colour gives 1; otherwise 0. Row 1,1,0,0 meets both conditions
  // and gives 2, so the foreground is tested first.
  const Case cases[] = {
      {0, 0, 0, 0, 0}, {0, 0, 1, 1, 0}, {0, 1, 0, 0, 1}, {0, 1, 1, 0, 1}, {0, 1, 0, 1, 0},
      {1, 0, 0, 1, 2}, {1, 1, 0, 0, 2}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 1}, {1, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    TXCellStyle s;
    TXRptColor set(5, 5, 5), unset;
    s.SetForeColor(c.f ? set : unset);
    s.SetBackColor(c.k ? set : unset);
    // The colour setters above also set the defined bits, so the bits under test have to be forced
    // afterwards; in the other order A and B would always end up set.
    s.SetDefined(kTXAttrForeColor, c.a);
    s.SetDefined(kTXAttrBackColor, c.b);
    // 7 appears in no expected result, so a reset that did nothing would be noticed. Its bit is
    // cleared next because a defined pattern is left alone.
    s.SetPattern(7);
    s.SetDefined(kTXAttrPattern, false);
    s.ResetPatternFromColorFlags();
    EXPECT_EQ(s.GetPattern(), c.pattern) << c.a << c.b << c.f << c.k;
  }
  // A defined background without a colour would give pattern 1 by the rule above; the pattern's
  // own bit has to prevent that.
  TXCellStyle protectedStyle;
  protectedStyle.SetPattern(7);  // pattern bit set: kept
  protectedStyle.SetDefined(kTXAttrBackColor, true);
  protectedStyle.ResetPatternFromColorFlags();
  EXPECT_EQ(protectedStyle.GetPattern(), 7);
}

// Supplies the copy, round-trip and damage tests with a style full of non-default values, so a
// field that is dropped or swapped breaks equality.
TXCellStyle FullStyle() {
  TXCellStyle s;
  // The face name is 15 bytes long, and the byte offsets in DamagedInputFailsCleanly count on
  // that; change both together.
  s.SetTextFont(TXFont("Times New Roman", 24, TXFont::kBold | TXFont::kStrikeOut));
  s.SetTextColor(TXRptColor(16384, 16384, 16384));
  s.SetForeColor(TXRptColor(0, 0, 32768));
  TXRptColor autoBack;
  autoBack.SetAutoBackColor();
  s.SetBackColor(autoBack);
  s.SetPattern(kTXPatternLast);
  s.SetHAlignment(kTXHAlignCenter);
  s.SetVAlignment(kTXVAlignBottom);
  s.SetTextWrapStatus(TXTrue);
  s.SetOrientation(3);
  s.SetOptions(TXCellStyle::kOptionGrowWithText | 0x01);
  s.SetNumberFormat(TXNumberFormatIndex(2, false));
  // Leaves a foreground value whose bit is clear, a state that copying and storing must keep as it
  // is.
  s.ResetForeColor();
  TXBorderGroup* g = s.GetBorderGroup();
  g->CreateIfMissingTopBorder(0)->SetStyle(6);
  g->CreateIfMissingBottomBorder(0)->SetStyle(1);
  *g->CreateIfMissingLeftBorder(2) = TXBorder(9, TXRptColor(1, 2, 3));
  // The right side starts at level 1 and the left at level 2, so the border group is also
  // exercised with lower levels that were never asked for.
  g->CreateIfMissingRightBorder(1)->SetFlags(TXBorder::kNotDefined | TXBorder::kColorNotDefined);
  return s;
}

TEST(CellStyle, CopyIsDeepAndEqual) {
  TXCellStyle s = FullStyle();
  TXCellStyle copy(s);
  EXPECT_EQ(copy, s);
  // Changing the copy's border while the original keeps style 6 shows that the two do not share a
  // border group.
  copy.GetBorderGroup()->GetPtrTopBorder(0)->SetStyle(2);
  EXPECT_EQ(s.GetBorderGroup()->GetPtrTopBorder(0)->GetStyle(), 6);
  EXPECT_NE(copy, s);
  EXPECT_TRUE(copy.IsGrowWithText());
  // ITXCellStyle puts a used object back into the state of a new one, borders and options
  // included.
  EXPECT_TRUE(copy.ITXCellStyle().Succeeded());
  EXPECT_EQ(copy, TXCellStyle());
}

TEST(CellStyle, RoundTripsAsAnObjectAtEveryVersion) {
  const TXCellStyle styles[] = {TXCellStyle(), FullStyle()};
  for (double v : kVersions) {
    for (const TXCellStyle& s : styles) {
      // The null pointer written after the style shows that nulls survive storage, and that
      // reading the style stops exactly where its bytes end.
      auto bytes = Write(v, [&](TXArchiveOut& ar) { ar << &s << static_cast<const TXCellStyle*>(nullptr); });
      TXCellStyle* back = nullptr;
      TXCellStyle* none = nullptr;
      EXPECT_TRUE(Read(v, bytes, [&](TXArchiveIn& ar) {
        ar.ReadObjectAs(back, true);
        ar >> none;
      })) << v;
      // The archive creates the object and the caller must delete it. The assertion below stops
      // the test before a null result could be dereferenced.
      std::unique_ptr<TXCellStyle> owned(back);
      ASSERT_NE(back, nullptr) << v;
      EXPECT_EQ(*back, s) << v;
      EXPECT_EQ(none, nullptr);
    }
  }
}

TEST(CellStyle, DamagedInputFailsCleanly) {
  const TXCellStyle full = FullStyle();
  const auto good = Write(0, [&](TXArchiveOut& ar) { ar << &full; });
  // Tries every proper prefix, from no bytes up to one byte short. A failed read must also leave
  // the pointer null, so no half-read style reaches the caller.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    TXCellStyle* back = nullptr;
    EXPECT_FALSE(Read(0, cut, [&](TXArchiveIn& ar) { ar >> back; })) << n;
    EXPECT_EQ(back, nullptr) << n;
  }

  // Out-of-range fields in an inline form (no object framing).
  const auto inlineForm = Write(0, [&](TXArchiveOut& ar) { EXPECT_TRUE(TXCellStyle(full).SerializeOut(ar).Succeeded()); });
  // Offsets: 4 flag bytes, font (4 + 15 name bytes + 2 + 1), three colours
  // of 9 bytes, then pattern, h, v, wrap (16 bits each).
  const size_t pattern = 4 + 4 + 15 + 2 + 1 + 27;
  struct Damage {
    const char* name;
    size_t at;
    uint8_t value;
  };
  const Damage damages[] = {
      {"pattern 21", pattern, 21}, {"h alignment 7", pattern + 2, 7}, {"v alignment 4", pattern + 4, 4},
      {"wrap 2", pattern + 6, 2},  {"font style bit", 4 + 4 + 15 + 2, 0x40},
  };
  for (const Damage& d : damages) {
    auto bad = inlineForm;
    bad[d.at] = d.value;
    // Starting from a full style shows that a failed read resets the object to a new style, and
    // does not leave old or partly read values in it.
    TXCellStyle s(full);
    EXPECT_FALSE(Read(0, bad, [&](TXArchiveIn& ar) { EXPECT_FALSE(s.SerializeIn(ar).Succeeded()); })) << d.name;
    EXPECT_EQ(s, TXCellStyle()) << d.name;
  }
  // The intact inline form reads back.
  TXCellStyle s;
  // Shows that the undamaged bytes are readable, so the failures above come from the changed byte
  // alone.
  EXPECT_TRUE(Read(0, inlineForm, [&](TXArchiveIn& ar) { EXPECT_TRUE(s.SerializeIn(ar).Succeeded()); }));
  EXPECT_EQ(s, full);
}

TEST(CellStyle, AnotherClassIsRefusedWhereAStyleIsExpected) {
  // A border group is a valid stored object, so the refusal rests on its class and not on broken
  // data.
  TXBorderGroup g;
  const auto bytes = Write(1.014, [&](TXArchiveOut& ar) { ar << &g; });
  TXCellStyle* s = nullptr;
  EXPECT_FALSE(Read(1.014, bytes, [&](TXArchiveIn& ar) { ar >> s; }));
  EXPECT_EQ(s, nullptr);
}

}  // namespace
