// Report colours, fonts, number-format references and the alerter
// descriptions of cells: conditions, equality, stored forms.
#include <gtest/gtest.h>

#include "layoutaid/alerter_info.h"
#include "layoutaid/font.h"
#include "layoutaid/number_format_index.h"
#include "layoutaid/rpt_color.h"
#include "layoutaid/archive_testing.h"

using namespace layoutaid_test;

namespace {

// Walks through the undefined, automatic and set conditions, then takes one colour from set back
// to automatic.
TEST(RptColor, ConditionsOfTheThreeKinds) {
  TXRptColor undefined;
  EXPECT_FALSE(undefined.IsDefined());
  EXPECT_FALSE(undefined.IsAutomatic());

  TXRptColor text, fore, back;
  text.SetAutoTextColor();
  fore.SetAutoForeColor();
  back.SetAutoBackColor();
  for (const TXRptColor* c : {&text, &fore, &back}) {
    EXPECT_TRUE(c->IsAutomatic());
    EXPECT_FALSE(c->IsDefined());  // automatic is not a colour the user set
  }
  EXPECT_EQ(text.GetRed(), 0);
  EXPECT_EQ(back.GetRed(), 0xFFFF);

  TXRptColor red(0xFF00, 0, 0);
  EXPECT_TRUE(red.IsDefined());
  EXPECT_FALSE(red.IsAutomatic());
  red.SetAutoTextColor();  // automatic again: state cleared
  EXPECT_FALSE(red.IsDefined());
  // This holds only if the old red component was overwritten along with the flags, since equality
  // compares all five fields.
  EXPECT_EQ(red, text);
}

TEST(RptColor, EqualityLooksAtValueAutomaticAndState) {
  TXRptColor black(0, 0, 0);
  TXRptColor autoBlack;
  autoBlack.SetAutoTextColor();
  EXPECT_NE(black, autoBlack);        // same components, automatic differs
  EXPECT_NE(black, TXRptColor());     // set vs undefined
  EXPECT_TRUE(black.HasSameComponents(autoBlack));
  EXPECT_EQ(TXRptColor(1, 2, 3), TXRptColor(1, 2, 3));
  EXPECT_NE(TXRptColor(1, 2, 3), TXRptColor(1, 2, 4));
  TXRptColor s;
  // SetState folds 7 to 1, which keeps the state within the 0 and 1 that the archive reader
  // accepts.
  s.SetState(7);
  EXPECT_EQ(s.GetState(), 1);
}

// Covers one colour of each condition at every listed version.
TEST(RptColor, RoundTripsAtEveryVersion) {
  TXRptColor autoBack;
  autoBack.SetAutoBackColor();
  const TXRptColor colours[] = {TXRptColor(), TXRptColor(0xFF00, 0x8000, 1), autoBack};
  for (double v : kVersions) {
    for (const TXRptColor& c : colours) {
      auto bytes = Write(v, [&](TXArchiveOut& ar) { ar << c; });
      // The target starts as a set colour that equals none of the samples, so a read that changed
      // nothing would be noticed.
      TXRptColor back(5, 5, 5);
      EXPECT_TRUE(Read(v, bytes, [&](TXArchiveIn& ar) { ar >> back; })) << v;
      EXPECT_EQ(back, c) << v;
    }
  }
}

TEST(RptColor, DamagedFlagsOrShortInputFail) {
  auto bytes = Write(0, [](TXArchiveOut& ar) { ar << TXRptColor(1, 2, 3); });
  // The record ends with the one-byte automatic flag and the two-byte state, so the offsets are
  // counted from its end. The value 2 is just outside the accepted 0 and 1.
  for (size_t flagAt : {bytes.size() - 3, bytes.size() - 2}) {  // automatic byte, state low byte
    auto bad = bytes;
    bad[flagAt] = 2;
    TXRptColor c(9, 9, 9);
    EXPECT_FALSE(Read(0, bad, [&](TXArchiveIn& ar) { ar >> c; }));
    // The colour began as a set 9, 9, 9, so this shows that a failed read clears it.
    EXPECT_EQ(c, TXRptColor());
  }
  // Without its last byte the state is incomplete, and the read must fail although the other
  // fields are there.
  bytes.pop_back();
  TXRptColor c;
  EXPECT_FALSE(Read(0, bytes, [&](TXArchiveIn& ar) { ar >> c; }));
}

// Checks the defaults, that style bits change independently of each other, and that an unknown
// style bit is refused on reading.
TEST(Font, BitsAndStoredForm) {
  TXFont f;
  EXPECT_EQ(f.GetName(), TXString("Arial"));
  EXPECT_EQ(f.GetSize(), 10);
  f.SetBold(true);
  f.SetStrikeOut(true);
  EXPECT_EQ(f.GetStyle(), TXFont::kBold | TXFont::kStrikeOut);
  // Clearing bold must leave the strike-out bit alone.
  f.SetBold(false);
  EXPECT_EQ(f.GetStyle(), TXFont::kStrikeOut);

  TXFont g("Courier New", 14, TXFont::kItalic | TXFont::kUnderline);
  auto bytes = Write(1.014, [&](TXArchiveOut& ar) { ar << g; });
  TXFont back;
  EXPECT_TRUE(Read(1.014, bytes, [&](TXArchiveIn& ar) { ar >> back; }));
  EXPECT_EQ(back, g);

  bytes.back() = 0x10;  // unknown style bit
  TXFont kept;
  EXPECT_FALSE(Read(1.014, bytes, [&](TXArchiveIn& ar) { ar >> kept; }));
  EXPECT_EQ(kept, TXFont());
}

// The index alone doesn't identify a format: the built-in flag chooses the list, so equality and
// the default test both depend on it.
TEST(NumberFormatIndex, StatesAndEquality) {
  TXNumberFormatIndex general;
  EXPECT_TRUE(general.IsBuiltin());
  EXPECT_EQ(general.GetIndex(), 0);
  EXPECT_TRUE(general.IsDefaultFormat());
  EXPECT_FALSE(general.IsUnset());

  TXNumberFormatIndex doc0(0, false);
  EXPECT_FALSE(doc0.IsDefaultFormat());  // position 0 of the document list
  EXPECT_NE(doc0, general);              // same index, other list

  TXNumberFormatIndex idx;
  idx.SetIndex(30, true);
  EXPECT_EQ(idx, TXNumberFormatIndex(30, true));
  EXPECT_FALSE(idx.IsDefaultFormat());
  idx.SetUnset();
  EXPECT_TRUE(idx.IsUnset());
  EXPECT_FALSE(idx.IsBuiltin());
}

TEST(NumberFormatIndex, RoundTripAndBadFlag) {
  // The cases pair both flag values with zero, positive and unset indices. The -1 checks that the
  // sign survives storage.
  const TXNumberFormatIndex cases[] = {{0, true}, {23, true}, {5, false}, {-1, false}, {30, true}};
  for (double v : kVersions) {
    for (const auto& c : cases) {
      auto bytes = Write(v, [&](TXArchiveOut& ar) { ar << c; });
      // Starts from a value that is in none of the cases, so both fields must really be read.
      TXNumberFormatIndex back(99, false);
      EXPECT_TRUE(Read(v, bytes, [&](TXArchiveIn& ar) { ar >> back; }));
      EXPECT_EQ(back, c);
    }
  }
  auto bytes = Write(0, [](TXArchiveOut& ar) { ar << TXNumberFormatIndex(4, true); });
  // The flag is the last byte of the record, and 3 is neither 0 nor 1.
  bytes.back() = 3;
  TXNumberFormatIndex kept(7, false);
  EXPECT_FALSE(Read(0, bytes, [&](TXArchiveIn& ar) { ar >> kept; }));
  // Unlike the colour reader, which resets its target, this one keeps the earlier value on
  // failure.
  EXPECT_EQ(kept, TXNumberFormatIndex(7, false));
}

// Formula records are keyed by formula ID: setting a second record for 11 replaces the first, so
// three calls leave two records.
TEST(AlerterInfo, DefaultsAndFormulaRecords) {
  TXAlerterItemInfo result;
  EXPECT_EQ(result.GetVariable(), 0u);
  EXPECT_EQ(result.GetIndex(), -1);
  TXAlerterInfo info;
  EXPECT_EQ(info.GetAlerterID(), -1);
  EXPECT_EQ(info.GetResultIndex(), -1);

  TXAlerterInfo a(4, 2);
  EXPECT_EQ(a.FindByFormulaID(11), nullptr);
  a.SetItem(TXAlerterItemInfo(11, 3));
  a.SetItem(TXAlerterItemInfo(12, 5));
  a.SetItem(TXAlerterItemInfo(11, 8));  // replaces the record of 11
  ASSERT_EQ(a.GetItemCount(), 2);
  ASSERT_NE(a.FindByFormulaID(11), nullptr);
  EXPECT_EQ(a.FindByFormulaID(11)->GetIndex(), 8);
  // Two records occupy positions 0 and 1, so position 2 is just past the end and gives null.
  EXPECT_EQ(a.GetItem(2), nullptr);
}

TEST(ArrayAlerterInfo, FindAnswersNullOnlyForUnlistedIds) {
  TXArrayAlerterInfo list;
  list.Add(TXAlerterInfo(0));  // id 0 at position 0: still found
  list.Add(TXAlerterInfo(5, 1));
  ASSERT_NE(list.FindByAlerterID(0), nullptr);
  EXPECT_EQ(list.FindByAlerterID(5)->GetResultIndex(), 1);
  EXPECT_EQ(list.FindByAlerterID(6), nullptr);

  list.SetAlerterResultIndex(0, 9);
  list.SetAlerterResultIndex(7, 9);  // outside: nothing
  EXPECT_EQ(list.GetAt(0)->GetResultIndex(), 9);

  TXArrayAlerterInfo copy;
  // This entry must disappear, which shows that Set replaces the contents instead of appending to
  // them.
  copy.Add(TXAlerterInfo(77));
  copy.Set(list);
  EXPECT_EQ(copy, list);
  copy.RemoveAt(0);
  // The argument is a position, not an alerter ID. After the first removal the entry with ID 5
  // sits at position 0, so removing position 5 does nothing.
  copy.RemoveAt(5);
  EXPECT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(list.GetCount(), 2);  // the copy is independent
  EXPECT_EQ(copy.GetAt(0)->GetAlerterID(), 5);
}

// One alerter carries a formula record and an unset result, the other a result and no records, so
// the stored form is exercised with and without nested items.
TXArrayAlerterInfo SampleList() {
  TXArrayAlerterInfo list;
  TXAlerterInfo a(1, -1);
  a.SetItem(TXAlerterItemInfo(40, 2));
  list.Add(a);
  list.Add(TXAlerterInfo(3, 7));
  return list;
}

TEST(ArrayAlerterInfo, RoundTripsAtEveryVersion) {
  const TXArrayAlerterInfo lists[] = {TXArrayAlerterInfo(), SampleList()};
  for (double v : kVersions) {
    for (const auto& list : lists) {
      auto bytes = Write(v, [&](TXArchiveOut& ar) { EXPECT_TRUE(list.SerializeOut(ar).Succeeded()); });
      TXArrayAlerterInfo back;
      // A leftover entry that reading has to discard, even when the stored list is empty.
      back.Add(TXAlerterInfo(99));
      EXPECT_TRUE(Read(v, bytes, [&](TXArchiveIn& ar) { EXPECT_TRUE(back.SerializeIn(ar).Succeeded()); }));
      EXPECT_EQ(back, list);
    }
  }
}

// Damaged input must be reported twice, by the result of SerializeIn and by the archive, and must
// not leave a half-read list behind.
TEST(ArrayAlerterInfo, DamagedInputFailsAndLeavesTheListEmpty) {
  const auto good = Write(0, [](TXArchiveOut& ar) { EXPECT_TRUE(SampleList().SerializeOut(ar).Succeeded()); });
  // Every truncation fails.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    // The list starts filled, so a count of 0 afterwards shows that the failed read emptied it.
    TXArrayAlerterInfo back = SampleList();
    EXPECT_FALSE(Read(0, cut, [&](TXArchiveIn& ar) { EXPECT_FALSE(back.SerializeIn(ar).Succeeded()); })) << n;
    EXPECT_EQ(back.GetCount(), 0);
  }
  // A count far beyond what remains fails before anything is allocated.
  auto huge = good;
  // The first four bytes are the count, low byte first. FF FF FF 7F makes 0x7FFFFFFF, the largest
  // positive 32-bit signed value.
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;
  TXArrayAlerterInfo back;
  EXPECT_FALSE(Read(0, huge, [&](TXArchiveIn& ar) { EXPECT_FALSE(back.SerializeIn(ar).Succeeded()); }));
  EXPECT_EQ(back.GetCount(), 0);
}

}  // namespace
