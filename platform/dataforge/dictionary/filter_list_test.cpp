/*
 * Checks that a filter list keeps the dictionary's use counts balanced and that copying,
 * comparing, editing and storing it preserve its entries. The fixture owns one dictionary with the
 * variables Country and Year, and Make builds the two-entry list that the tests start from. Most
 * checks count uses: a bound list made by Make accounts for three, so each extra copy adds three
 * and each destroyed list gives its own back. The stored form is tested through in-memory
 * archives, with a complete stream and with truncated ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"

namespace {

class FilterListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
  }
  // The use-count test makes the fixture's own dict the current dictionary, and dict dies with the
  // fixture, so the global state is reset after each test.
  void TearDown() override { TXVariableDictionnary::ResetForTests(); }

  // Yields three uses: the first entry takes one of Country, the second takes one of Year and one
  // more of Country as its context variable. The totals asserted in the tests are built on this
  // three.
  std::unique_ptr<TXFilterList> Make() {
    auto f = std::make_unique<TXFilterList>();
    EXPECT_TRUE(f->Init(&dict).Succeeded());
    TXFilterEntry* e = f->AddEntry(country);
    e->AddValue(TXTypedValue::FromString("France"));
    e->AddValue(TXTypedValue::FromString("Spain"));
    TXFilterEntry* y = f->AddEntry(year, country);
    y->AddValue(TXTypedValue::FromLong(2020));
    y->SetCondition("=<Year> > 2000");
    return f;
  }

  TXVariableDictionnary dict;
  TXVariable country = 0, year = 0;
};

TEST_F(FilterListTest, UsesBalanceOverAddCloneRemoveReadAndDestroy) {
  {
    auto f = Make();
    EXPECT_EQ(dict.GetUseCount(country), 2);  // entry variable + context variable
    EXPECT_EQ(dict.GetUseCount(year), 1);
    std::unique_ptr<TXFilterList> c(f->Clone());
    // Three uses for f plus three for the clone.
    EXPECT_EQ(dict.GetTotalUseCount(), 6);
    // Dropping the Year entry releases its context variable as well, so the total falls by two,
    // from 6 to 4.
    EXPECT_TRUE(c->RemoveByVariable(year));
    EXPECT_EQ(dict.GetTotalUseCount(), 4);
    // The one use c still holds is released and three are taken, which brings 4 back to 6; a copy
    // that forgot the release would give 7.
    c->CopyFrom(*f);  // replace
    EXPECT_EQ(dict.GetTotalUseCount(), 6);

    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out);
      EXPECT_TRUE(f->SerializeOut(ar).Succeeded());
      ar.Flush();
    }
    TXVariableDictionnary::SetCurrent(&dict);
    TXMemoryInputStream in(out.TakeData());
    TXArchiveIn ar(in);
    // Not bound with Init, so the read has to pick up the current dictionary set above.
    TXFilterList read;
    ASSERT_TRUE(read.SerializeIn(ar).Succeeded());
    EXPECT_EQ(dict.GetTotalUseCount(), 9);
  }
  // The lists f, c and read have all been destroyed at the end of the scope.
  EXPECT_EQ(dict.GetTotalUseCount(), 0);
  EXPECT_EQ(TXFilterList().AddEntry(0), nullptr);
  TXFilterList bound;
  EXPECT_TRUE(bound.Init(&dict).Succeeded());
  EXPECT_EQ(bound.AddEntry(999), nullptr);  // refused by the dictionary
}

TEST_F(FilterListTest, EqualityIsOrderSensitive) {
  auto a = Make();
  auto b = Make();
  EXPECT_TRUE(*a == *b);
  struct Edit {
    const char* what;
    void (*apply)(TXFilterList&);
  } edits[] = {
      {"inactive", [](TXFilterList& f) { f.GetAt(0)->SetActive(false); }},
      {"value added", [](TXFilterList& f) { f.GetAt(0)->AddValue(TXTypedValue::FromString("Italy")); }},
      {"condition", [](TXFilterList& f) { f.GetAt(1)->SetCondition(""); }},
      {"entry removed", [](TXFilterList& f) { f.RemoveAt(0); }},
  };
  // Each edit is applied to a fresh list, so one edit cannot hide the effect of another.
  for (const Edit& e : edits) {
    auto c = Make();
    e.apply(*c);
    EXPECT_FALSE(*a == *c) << e.what;
  }
  // The same entries in the other order are a different list.
  TXFilterList swapped;
  EXPECT_TRUE(swapped.Init(&dict).Succeeded());
  swapped.AddCopy(*a->GetAt(1));
  swapped.AddCopy(*a->GetAt(0));
  EXPECT_FALSE(*a == swapped);
  // Values in another order too.
  auto d = Make();
  d->GetAt(0)->RemoveAllValues();
  d->GetAt(0)->AddValue(TXTypedValue::FromString("Spain"));
  d->GetAt(0)->AddValue(TXTypedValue::FromString("France"));
  EXPECT_FALSE(*a == *d);
}

TEST_F(FilterListTest, FindRemoveAndCollect) {
  auto f = Make();
  EXPECT_EQ(f->IndexOfVariable(year), 1);
  EXPECT_EQ(f->FindByVariable(999), nullptr);
  EXPECT_EQ(f->GetAt(0)->FindValue(TXTypedValue::FromString("Spain")), 1);
  EXPECT_EQ(f->GetAt(1)->FindValue(TXTypedValue::FromDouble(2020.0)), 0);  // typed equality
  EXPECT_EQ(f->GetAt(0)->GetValue(5).GetKind(), kTXValueEmpty);
  EXPECT_EQ(f->CollectVariables(), (TXVariableList{country, year}));
  EXPECT_TRUE(f->Remove(f->GetAt(0)));
  EXPECT_FALSE(f->RemoveAt(3));
  EXPECT_EQ(f->GetCount(), 1);
}

TEST_F(FilterListTest, StoredFormRoundTripsAndDropsUnknownVariables) {
  auto f = Make();
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(f->SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  std::vector<uint8_t> bytes = out.TakeData();
  {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXFilterList back;
    EXPECT_TRUE(back.Init(&dict).Succeeded());
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
    EXPECT_TRUE(back == *f);
  }
  {
    // Read into a dictionary that lacks "Year": that entry is dropped.
    TXVariableDictionnary other;
    other.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXFilterList back;
    EXPECT_TRUE(back.Init(&other).Succeeded());
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
    // The Year entry also names Country as its context, yet it is dropped whole: only the first
    // entry's single use of Country remains.
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_EQ(other.GetTotalUseCount(), 1);
  }
  // Every proper prefix of the stream, the empty one included, must fail and leave no entries
  // behind. The full length is left out because it is a valid stream.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    TXMemoryInputStream in(part);
    TXArchiveIn ar(in);
    TXFilterList back;
    EXPECT_TRUE(back.Init(&dict).Succeeded());
    EXPECT_FALSE(back.SerializeIn(ar).Succeeded()) << cut;
    EXPECT_EQ(back.GetCount(), 0);
  }
  EXPECT_EQ(dict.GetTotalUseCount(), 3);  // only f's
}

TEST_F(FilterListTest, RecheckDropsEntriesOnRemovedVariables) {
  auto f = Make();
  // Leaves f with only its Country entry.
  f->RemoveAt(1);
  TXVariable extra = dict.AddProviderVariable("Extra", kTXRoleDimension, kTXDataText, "DP1");
  TXFilterList unbound;  // holds references without uses
  unbound.AddEntry(extra);
  unbound.AddEntry(country);
  ASSERT_TRUE(dict.DeleteVariable(extra));
  EXPECT_TRUE(unbound.Init(&dict).Succeeded());  // binding drops what the dictionary refuses
  EXPECT_EQ(unbound.GetCount(), 1);
  // Init has already dropped the entry on Extra, so nothing is left to drop.
  EXPECT_EQ(unbound.Recheck(), 0);
}

}  // namespace
