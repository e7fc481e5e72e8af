// The process's number-format context (built-in and user formats), the
// document's number-format manager and the resolution of format indexes.
#include <gtest/gtest.h>

#include <memory>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "settingsreg/registery_section.h"
#include "settings_sandbox.h"

namespace {

// Preferences in a folder of their own, and no context before or after.
class NumberFormatsTest : public ::testing::Test {
 protected:
  // A context left over would keep formats read from other preferences, so it goes before the
  // test's first manager builds a new one.
  void SetUp() override {
    ASSERT_TRUE(m_settings.IsReady());
    TXReleaseNumberFormatContext();
  }
  // Runs before m_settings is destroyed, so the context goes while its preferences folder still
  // stands.
  void TearDown() override { TXReleaseNumberFormatContext(); }

  // Needs a manager made earlier in the test, since the global context is read at the call. The
  // colour and its flag are dropped.
  static TXString Shown(const TXTypedValue& v, const TXNumberFormatIndex& index, const TXPtrArray* list) {
    TXString text;
    TXColor colour;
    int flag = 0;
    FormatValueByIndex(Get_GblNumberFormatContext(), v, index, list, text, colour, flag);
    return text;
  }

  static TXRegisterySection UserSection() {
    return TXPrf_GetRootSection().GetSubSection(kTXRegUserFormat, TXTrue);
  }

  TXSettingsSandbox m_settings;
};

TEST_F(NumberFormatsTest, FirstManagerBuildsTheSharedContext) {
  _TXNumberFmtManager first;
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  ASSERT_NE(context, nullptr);
  _TXNumberFmtManager second;
  EXPECT_EQ(Get_GblNumberFormatContext(), context);  // both share it

  ASSERT_EQ(context->GetCount(), 24);
  EXPECT_EQ(context->GetBuiltinCount(), 24);
  const int kinds[24] = {0, 3, 3, 3, 3, 7, 4, 4, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 8, 9, 10};
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(context->GetAt(i)->GetKind(), kinds[i]) << i;
    EXPECT_EQ(context->GetAt(i)->GetBuiltIn(), 1) << i;
  }
  // Each default is a position in the table above, and the kind there bears it out: the boolean
  // default 22 has kind 9, the percent default 5 has kind 7, and both dates, 9 and 18, have kind
  // 5.
  const int defaults[] = {context->GetDefaultNumber(), context->GetDefaultDate(), context->GetDefaultBoolean(),
                          context->GetSecondDate(),    context->GetDefaultPercent(), context->GetDefaultText(),
                          context->GetDefaultKind6(),  context->GetDefaultKind4(),  context->GetDefaultPicture()};
  const int expected[] = {1, 9, 22, 18, 5, 21, 8, 6, 23};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(defaults[i], expected[i]) << i;
}

TEST_F(NumberFormatsTest, IndexesResolveOrFallBackToTheGeneralFormat) {
  _TXNumberFmtManager manager;
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  // 26 context entries: two user formats after the built-in ones.
  context->AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0.000", 0));
  // Takes position 25, the last; the first user format took 24, right after the built-in ones at 0
  // to 23.
  context->AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0.0", 0));
  ASSERT_EQ(context->GetCount(), 26);
  // Added to the list directly, since AddFormat turns a null away and the cases need one at
  // position 1.
  manager.GetList().Add(new TXNumberFormat(TXNumberFormat::kNumber, "0.0000", 0));
  manager.GetList().Add(nullptr);

  const TXTypedValue v = TXTypedValue::FromDouble(1234.5);
  // The flag of an index picks the list, true for the context and false for the document's. The
  // value 1234.5 tells the outcomes apart: percent multiplies by 100, "0.000" pads to 1234.500,
  // and a plain 1234.5 means the general format was used.
  const struct Case {
    TXNumberFormatIndex index;
    const TXPtrArray* list;
    const char* text;
  } cases[] = {
      {{1, true}, nullptr, "1,234.50"},           // built-in default number
      {{5, true}, nullptr, "123450.00%"},         // percent
      {{24, true}, nullptr, "1234.500"},          // the first user format
      {{30, true}, nullptr, "1234.5"},            // 30 of 26: general
      {{-1, true}, nullptr, "1234.5"},
      {{0, false}, &manager.GetList(), "1234.5000"},
      {{1, false}, &manager.GetList(), "1234.5"},  // a null entry
      {{2, false}, &manager.GetList(), "1234.5"},  // past the end
      {{0, false}, nullptr, "1234.5"},             // no document list
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(v, c.index, c.list), c.text) << c.index.GetIndex() << (c.index.IsBuiltin() ? "b" : "d");
  // A general format shows booleans through the default boolean format.
  EXPECT_EQ(Shown(TXTypedValue::FromBoolean(true), {0, true}, nullptr), "True");
}

TEST_F(NumberFormatsTest, UserFormatsAreNumberedWithReuseAndReadBack) {
  _TXNumberFmtManager manager;
  TXNumberFormatContext* context = Get_GblNumberFormatContext();
  auto* a = new TXNumberFormat(TXNumberFormat::kNumber, "0.0;[2]-0.0", 0);
  auto* b = new TXNumberFormat(TXNumberFormat::kText, "up;down", 0);
  context->AddFormat(a);
  context->AddFormat(b);
  EXPECT_EQ(a->GetUserNumber(), 1u);
  EXPECT_EQ(b->GetUserNumber(), 2u);
  // Its number 1 becomes free, and `a` must not be used from here on.
  context->RemoveFormat(a);  // deleted, its value dropped
  auto* c = new TXNumberFormat(TXNumberFormat::kNumber, "#,##0", 0);
  context->AddFormat(c);
  EXPECT_EQ(c->GetUserNumber(), 1u);  // the freed number is taken again
  context->RemoveFormat(nullptr);     // nothing happens
  TXNumberFormat stranger;
  // An object the context does not hold has to be left alone; this one lives on the stack, so
  // deleting it would be an error.
  context->RemoveFormat(&stranger);
  EXPECT_EQ(context->GetCount(), 26);

  // A damaged value and a value of another name shape.
  TXRegisterySection section = UserSection();
  // Too short for a stored format, which needs a kind, four colours and more, so Init has to skip
  // the value.
  const uint8_t junk[] = {3, 0};
  ASSERT_TRUE(section.SetBinaryValue("Format 7", junk, sizeof junk).Succeeded());
  std::vector<uint8_t> bytes;
  // A well-formed value whose name carries no number: it is read, with user number 0.
  ASSERT_TRUE(TXNumberFormat(TXNumberFormat::kNumber, "0%", 0).WritePreferenceForm(bytes).Succeeded());
  ASSERT_TRUE(section.SetBinaryValue("Other", bytes.data(), static_cast<uint32_t>(bytes.size())).Succeeded());

  TXNumberFormatContext fresh;
  fresh.Init();
  ASSERT_EQ(fresh.GetCount(), 27);  // 24 built-in, "Format 2", "Format 1", "Other"
  struct Expect {
    const char* rebuilt;
    uint32_t number;
  } expected[] = {{"up;down", 2}, {"#,##0", 1}, {"0%", 0}};
  // User formats follow the built-in ones, so the first is at 24. Number 2 comes before number 1,
  // so the order is not that of the numbers.
  for (int i = 0; i < 3; ++i) {
    const TXNumberFormat* f = fresh.GetAt(24 + i);
    TXString s;
    BuildNumberFormatString(*f, s);
    EXPECT_EQ(s, expected[i].rebuilt) << i;
    EXPECT_EQ(f->GetUserNumber(), expected[i].number) << i;
    EXPECT_EQ(f->GetBuiltIn(), 0) << i;
  }
}

TEST_F(NumberFormatsTest, ManagerDeduplicatesAndCopiesKeepPositions) {
  _TXNumberFmtManager manager;
  EXPECT_EQ(manager.AddFormat(nullptr), -1);
  EXPECT_EQ(manager.AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0.00", 0)), 0);
  EXPECT_EQ(manager.AddFormat(new TXNumberFormat(TXNumberFormat::kPercent, "0%", 0)), 1);
  // Same rebuilt string, another kind: the existing position, caller keeps it.
  TXNumberFormat same(TXNumberFormat::kNumberAlt, "0.00", 0);
  // Found at 0 by its string "0.00". If the manager took this stack object, its destructor would
  // delete it.
  EXPECT_EQ(manager.AddFormat(&same), 0);
  EXPECT_EQ(manager.GetCount(), 2);
  // Moves the percent format from 1 to 2 and leaves three entries, so 3 is the first position past
  // the end.
  manager.GetList().InsertAt(1, nullptr);
  EXPECT_EQ(manager.GetAt(-1), nullptr);
  EXPECT_EQ(manager.GetAt(3), nullptr);

  _TXNumberFmtManager copy;
  // This entry has to be gone after CopyFrom, or the count would be 4.
  copy.AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0", 0));
  ASSERT_TRUE(copy.CopyFrom(manager).Succeeded());
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetAt(1), nullptr);  // the null entry keeps position 1
  ASSERT_NE(copy.GetAt(2), nullptr);
  EXPECT_NE(copy.GetAt(2), manager.GetAt(2));  // a copy, not the object
  EXPECT_TRUE(TXNumberFormat::IsSameFormat(*copy.GetAt(2), *manager.GetAt(2)));
  EXPECT_EQ(_TXNumberFmtManager::FindFormatIndex(same, copy.GetList()), 0);
  copy.Clear();
  EXPECT_EQ(copy.GetCount(), 0);
}

TEST_F(NumberFormatsTest, MergesSkipPositionZeroAndFilterByKind) {
  // A plain pointer array that does not delete its entries, so stack objects can go in.
  TXPtrArrayOf<TXNumberFormat> source;
  TXNumberFormat general(TXNumberFormat::kNumber, "0", 0);  // position 0, never taken
  TXNumberFormat n1(TXNumberFormat::kNumber, "0.0", 0), p1(TXNumberFormat::kPercent, "0%", 0);
  TXNumberFormat n2(TXNumberFormat::kNumberAlt, "0.0", 0), builtin(TXNumberFormat::kNumber, "#,##0", 1);
  for (TXNumberFormat* f : {&general, &n1, &p1, &n2, &builtin}) source.Add(f);
  // The order is now general, n1, null, p1, n2, builtin; the null must not stop the walk.
  source.InsertAt(2, nullptr);

  struct Case {
    int kind;
    std::vector<const TXNumberFormat*> merged;
  } cases[] = {{-1, {}}, {1, {&n1, &p1, &builtin}}, {3, {&n1, &builtin}}, {7, {&p1}}, {5, {}}};
  // For kind 1, n2 is left out because its string "0.0" already came with n1; for kind 3, p1 fails
  // the filter; kind 5 matches nothing.
  for (const Case& c : cases) {
    TXPtrArrayOf<TXNumberFormat> target;
    _TXNumberFmtManager::MergeFormats(target, c.kind, source);
    ASSERT_EQ(target.GetSize(), static_cast<int>(c.merged.size())) << c.kind;
    for (int i = 0; i < target.GetSize(); ++i) EXPECT_EQ(target.GetAt(i), c.merged[i]) << c.kind << " " << i;
  }
  // Strings already in the target are not merged again.
  TXPtrArrayOf<TXNumberFormat> target;
  TXNumberFormat held(TXNumberFormat::kText, "0%", 0);
  target.Add(&held);
  // p1 is left out although `held` is of another kind, because both rebuild to "0%". That leaves
  // held, n1 and builtin.
  _TXNumberFmtManager::MergeFormats(target, 1, source);
  EXPECT_EQ(target.GetSize(), 3);
  // User formats only, and only those missing.
  TXPtrArrayOf<TXNumberFormat> users;
  users.Add(&held);
  // Position 0 counts here, unlike in MergeFormats. n2 is not added because it equals the n1 added
  // just before it.
  _TXNumberFmtManager::AddMissingFormats(users, source);
  ASSERT_EQ(users.GetSize(), 3);  // held, general ("0"), n1; p1 equals held; builtin is built-in
  EXPECT_EQ(users.GetAt(1), &general);
  EXPECT_EQ(users.GetAt(2), &n1);
}

TEST_F(NumberFormatsTest, StoredFormKeepsPositionsAndDamagedStreamsChangeNothing) {
  _TXNumberFmtManager manager;
  // Given the built-in flag 1 so that the load can be seen to reset it.
  manager.AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0.00;[Red]-0.00", 1));
  manager.GetList().Add(nullptr);
  manager.AddFormat(new TXNumberFormat(TXNumberFormat::kBoolean, "Yes;No", 0));
  TXMemoryOutputStream out;
  ASSERT_TRUE(manager.SaveToStorage(out).Succeeded());
  const std::vector<uint8_t> bytes = out.GetData();

  _TXNumberFmtManager read;
  TXMemoryInputStream in(bytes);
  ASSERT_TRUE(read.LoadFromStorage(in).Succeeded());
  ASSERT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.GetAt(1), nullptr);
  for (int i : {0, 2}) {
    EXPECT_TRUE(TXNumberFormat::IsSameFormat(*read.GetAt(i), *manager.GetAt(i))) << i;
    EXPECT_EQ(read.GetAt(i)->GetBuiltIn(), 0) << i;  // documents hold document formats
  }

  // Every truncation fails and leaves the manager as it was.
  for (size_t n = 0; n < bytes.size(); ++n) {
    _TXNumberFmtManager target;
    // One entry to be kept: a load that cleared the list before it had read everything would leave
    // a count of 0.
    target.AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0", 0));
    TXMemoryInputStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    EXPECT_TRUE(target.LoadFromStorage(cut).Failed()) << n;
    ASSERT_EQ(target.GetCount(), 1) << n;
  }
  // A count far beyond the bytes is refused.
  TXMemoryOutputStream huge;
  {
    TXArchiveOut ar(huge);
    ar << uint32_t{900000};
  }
  TXMemoryInputStream hugeIn(huge.GetData());
  EXPECT_TRUE(read.LoadFromStorage(hugeIn).Failed());
  // The three entries loaded earlier are still there, since the list is replaced only after a full
  // read.
  EXPECT_EQ(read.GetCount(), 3);
}

// A save whose stream refuses its bytes answers failure.
class RefusingStream : public TXVirtualOutputStream {
 public:
  bool Write(const void*, size_t) override { return false; }
};

TEST_F(NumberFormatsTest, SaveAnswersTheStreamsResult) {
  _TXNumberFmtManager manager;
  manager.AddFormat(new TXNumberFormat(TXNumberFormat::kNumber, "0.00", 0));
  RefusingStream refusing;
  // The manager holds an ordinary format, so the failure has to come from the stream through the
  // archive.
  EXPECT_TRUE(manager.SaveToStorage(refusing).Failed());
}

}  // namespace
