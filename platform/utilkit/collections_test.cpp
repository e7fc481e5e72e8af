/*
 * Checks the stored form and the behaviour of the number arrays, list, sets, map and pointer
 * arrays. The stored-form tests write a container to bytes in memory, then read those bytes whole,
 * cut short or damaged into a target that already holds something else. A good read must replace
 * that content and a failed one must leave it as it was. The pointer array tests add items that
 * count and log their own destruction, which shows who deletes what and when.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "utilkit/dword_array.h"
#include "utilkit/dword_list.h"
#include "utilkit/map_string_to_dword.h"
#include "utilkit/ordered_set.h"
#include "utilkit/ptr_array.h"

namespace {

// Runs the body on an archive over a memory stream and answers the bytes written. With `ok` given,
// it receives the result of Flush, which shows whether the archive took everything the body wrote.
std::vector<uint8_t> Write(const std::function<void(TXArchiveOut&)>& body, bool* ok = nullptr) {
  TXMemoryOutputStream out;
  {
    // The archive's scope ends before the bytes are taken, as Flush is called here only when `ok`
    // is given.
    TXArchiveOut ar(out);
    body(ar);
    if (ok) *ok = ar.Flush();
  }
  return out.TakeData();
}

// A stored container: its bytes, and a reader that reads them into a target
// holding other content and says whether the target then holds the original
// (expectOk) or is unchanged (a failed read).
struct StoredCase {
  std::string name;
  std::vector<uint8_t> bytes;
  std::function<bool(TXArchiveIn&, bool expectOk)> readAndCheck;
};

// Hides the container type behind a function, so that containers of different classes fit in one
// vector and run through the same tests.
template <class C>
StoredCase MakeCase(const std::string& name, C original, C other) {
  StoredCase c;
  c.name = name;
  c.bytes = Write([&](TXArchiveOut& ar) { EXPECT_TRUE(original.SerializeOut(ar).Succeeded()); });
  // Captured by value: the case is used after the containers it was made from are gone.
  c.readAndCheck = [original, other](TXArchiveIn& ar, bool expectOk) {
    // A fresh copy for each call, so one case can be read many times, as the truncation test does.
    C target(other);
    bool ok = target.SerializeIn(ar).Succeeded();
    // The result, the archive's state and the target's content must all agree; a read that fails
    // but leaves the archive valid, or changes the target, does not pass.
    return ok == expectOk && ok == ar.IsValid() && (ok ? target == original : target == other);
  };
  return c;
}

std::vector<StoredCase> AllCases() {
  TXDWordArray dw, dwOther;
  // The values include both ends of the element type's range, as do those of the int, word and
  // byte arrays below.
  for (uint32_t v : {0u, 1u, 0xFFFFFFFFu, 77u}) dw.Add(v);
  dwOther.Add(5);
  TXIntArray in, inOther;
  for (int32_t v : {-1, 0, INT32_MIN, INT32_MAX}) in.Add(v);
  inOther.Add(9);
  TXWordArray w, wOther;
  for (uint16_t v : {0, 1, 0xFFFF}) w.Add(v);
  wOther.Add(3);
  TXByteArray b, bOther;
  for (uint8_t v : {0, 1, 1, 0, 255}) b.Add(v);
  bOther.Add(1);
  TXDWordList l, lOther;
  for (uint32_t v : {4u, 2u, 4u}) l.AddTail(v);
  lOther.AddTail(8);
  TXDWordSet s{3, 1, 2}, sOther{9};
  // The explicit length 3 keeps the zero byte and the x after it; built from the plain literal the
  // string would end at "a".
  TXStringSet t{"b", "", TXString(std::string_view("a\0x", 3)), "\xC3\xA9"}, tOther{"z"};
  TXMapStringToDWord m, mOther;
  m.SetAt("@|#A@|#", 0);
  m.SetAt("", 7);
  m.SetAt("k", 0xFFFFFFFF);
  mOther.SetAt("other", 1);
  // The two empty originals are read into filled targets, so a read must also remove what was
  // there.
  return {MakeCase("dword array", dw, dwOther), MakeCase("int array", in, inOther),
          MakeCase("word array", w, wOther),    MakeCase("byte array", b, bOther),
          MakeCase("dword list", l, lOther),    MakeCase("dword set", s, sOther),
          MakeCase("string set", t, tOther),    MakeCase("map", m, mOther),
          MakeCase("empty dword array", TXDWordArray(), dwOther),
          MakeCase("empty map", TXMapStringToDWord(), mOther)};
}

TEST(StoredContainers, RoundTrip) {
  for (const StoredCase& c : AllCases()) {
    TXMemoryInputStream in(c.bytes);
    TXArchiveIn ar(in);
    EXPECT_TRUE(c.readAndCheck(ar, true)) << c.name;
    // The reader must stop exactly where the writer did, or whatever follows in an archive would
    // be misread.
    EXPECT_EQ(ar.GetRemaining(), 0u) << c.name;
  }
}

TEST(StoredContainers, TruncatedAtEveryByteFailsAndKeepsTheTarget) {
  for (const StoredCase& c : AllCases()) {
    // The full length is left out because it would succeed. Even an empty container is cut here,
    // since its count is stored.
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      TXMemoryInputStream in(std::span<const uint8_t>(c.bytes.data(), n));
      TXArchiveIn ar(in);
      EXPECT_TRUE(c.readAndCheck(ar, false)) << c.name << " cut at " << n;
    }
  }
}

TEST(StoredContainers, HugeCountFailsWithoutAllocating) {
  // Every container starts with its count: claim 2^32-1 elements, then a
  // few bytes.
  std::vector<uint8_t> bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
  // Eight bytes follow the count, so even the byte array finds at most 8 of the 4294967295
  // elements claimed.
  for (const StoredCase& c : AllCases()) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    EXPECT_TRUE(c.readAndCheck(ar, false)) << c.name;
  }
}

TEST(StoredContainers, RepeatedSetElementOrMapKeyIsDamage) {
  // Writes a count of 2 and then the same element twice. The count matches the data, so only the
  // repetition can make the read fail.
  auto twice = [](const std::function<void(TXArchiveOut&)>& element) {
    return Write([&](TXArchiveOut& ar) {
      ar << uint32_t{2};
      element(ar);
      element(ar);
    });
  };
  std::vector<uint8_t> dw = twice([](TXArchiveOut& ar) { ar << uint32_t{5}; });
  std::vector<uint8_t> text = twice([](TXArchiveOut& ar) { ar << TXString("a"); });
  std::vector<uint8_t> pair = twice([](TXArchiveOut& ar) { ar << TXString("a") << uint32_t{1}; });
  {
    TXMemoryInputStream in(dw);
    TXArchiveIn ar(in);
    TXDWordSet s;
    EXPECT_FALSE(s.SerializeIn(ar).Succeeded());
    EXPECT_FALSE(ar.IsValid());
  }
  {
    TXMemoryInputStream in(text);
    TXArchiveIn ar(in);
    TXStringSet s;
    EXPECT_FALSE(s.SerializeIn(ar).Succeeded());
  }
  {
    TXMemoryInputStream in(pair);
    TXArchiveIn ar(in);
    TXMapStringToDWord m;
    EXPECT_FALSE(m.SerializeIn(ar).Succeeded());
    // The first pair was well formed, yet it must not stay in the map once the second is refused.
    EXPECT_TRUE(m.IsEmpty());
  }
}

TEST(StoredContainers, WriterRefusesMoreElementsThanAReaderAccepts) {
  TXByteArray big;
  big.SetSize(static_cast<int>(TXArchive::kMaxCount) + 1);
  // Starts as true, so the false expected below can only come from Flush: the refusal must mark
  // the archive as failed, not just the call.
  bool ok = true;
  Write([&](TXArchiveOut& ar) { EXPECT_FALSE(big.SerializeOut(ar).Succeeded()); }, &ok);
  EXPECT_FALSE(ok);
}

TEST(StoredContainers, ReadAsObjectsByClassName) {
  TXMapStringToDWord m;
  m.SetAt("x", 3);
  std::vector<uint8_t> bytes = Write([&](TXArchiveOut& ar) { ar.WriteObject(&m); });
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in);
  // The read creates the object and hands it over, so the test deletes it.
  TXMapStringToDWord* back = nullptr;
  ASSERT_TRUE(ar.ReadObjectAs(back));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(*back == m);
  delete back;
}

// ---------------------------------------------------------------- arrays

TEST(NumArray, BadIndicesAnswerZeroAndChangeNothing) {
  // From {1, 2} the two inserts give {1, 2, 3} and then {0, 1, 2, 3}; the calls before them hit no
  // valid index.
  TXIntArray a;
  a.Add(1);
  a.Add(2);
  a.SetAt(-1, 9);
  a.SetAt(2, 9);
  a.RemoveAt(5);
  a.RemoveAt(-1);
  a.InsertAt(99, 3);   // clamped: appended
  a.InsertAt(-4, 0);   // clamped: at the front
  EXPECT_EQ(a.GetAt(-1), 0);
  // The size is 4 here, so index 4 is the first one past the end.
  EXPECT_EQ(a.GetAt(4), 0);
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{0, 1, 2, 3}));
  a.RemoveAt(1, 100);  // as many as there are
  EXPECT_EQ(a.GetSize(), 1);
}

TEST(NumArray, CursorAnswersEachElementThenZero) {
  TXDWordArray a;
  for (uint32_t v : {5u, 6u, 7u}) a.Add(v);
  TXDWordArrayCursor c(a);
  std::vector<uint32_t> seen;
  while (!c.IsAtEnd()) seen.push_back(c++);
  EXPECT_EQ(seen, (std::vector<uint32_t>{5, 6, 7}));
  // A stored 0 looks the same as this answer, which is why the loop above asks IsAtEnd.
  EXPECT_EQ(c++, 0u);
  c.Reset();
  EXPECT_EQ(c++, 5u);
}

// ---------------------------------------------------------------- sets

TEST(OrderedSet, UnionAndIntersection) {
  struct Case {
    TXDWordSet a, b, uni, inter;
  };
  const Case cases[] = {
      {{1, 2, 3}, {2, 3, 4}, {1, 2, 3, 4}, {2, 3}},
      {{}, {1}, {1}, {}},
      {{5}, {5}, {5}, {5}},
      {{1, 2}, {3, 4}, {1, 2, 3, 4}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(TXUnion(c.a, c.b) == c.uni);
    EXPECT_TRUE(TXIntersection(c.a, c.b) == c.inter);
    // Intersect changes its own set, so it works on a copy and must agree with the free function.
    TXDWordSet inPlace;
    inPlace.Copy(c.a);
    inPlace.Intersect(c.b);
    EXPECT_TRUE(inPlace == c.inter);
    EXPECT_EQ(TXUnion(c.a, c.b).ContainsAll(c.a) && TXUnion(c.a, c.b).ContainsAll(c.b), true);
  }
  TXStringSet t1{"a", "b"}, t2{"b", "c"};
  EXPECT_TRUE(TXIntersection(t1, t2) == (TXStringSet{"b"}));
  EXPECT_TRUE(TXUnion(t1, t2) == (TXStringSet{"a", "b", "c"}));
  // "c" is missing from t1.
  EXPECT_FALSE(t1.ContainsAll(t2));
}

TEST(OrderedSet, IteratesInOrderWithoutDuplicates) {
  TXDWordSet s;
  // Add answers whether the element was new, and Remove below whether it was there.
  EXPECT_TRUE(s.Add(9));
  EXPECT_TRUE(s.Add(1));
  EXPECT_FALSE(s.Add(9));
  EXPECT_EQ(std::vector<uint32_t>(s.begin(), s.end()), (std::vector<uint32_t>{1, 9}));
  EXPECT_TRUE(s.Remove(1));
  EXPECT_FALSE(s.Remove(1));
}

// ---------------------------------------------------------------- pointer arrays

// A persistent element that records its destruction.
class TXTrackedItem : public TXFirst {
  TX_DECLARE_DYNCREATE(TXTrackedItem)
 public:
  // Ids in order of destruction; returned by reference so that tests can clear the list.
  static std::vector<int32_t>& Deleted() {
    static std::vector<int32_t> d;
    return d;
  }
  // Both constructors count up and the destructor counts down, so 0 means that no counted item is
  // left.
  static int s_live;
  TXTrackedItem() { ++s_live; }
  explicit TXTrackedItem(int32_t id) : m_id(id) { ++s_live; }
  ~TXTrackedItem() override {
    --s_live;
    Deleted().push_back(m_id);
  }
  TXSuccess SerializeOut(TXArchiveOut& ar) override {
    ar << m_id;
    return TXSuccess::Success();
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override {
    ar >> m_id;
    // A number cut off by the end of the data shows only in the archive's state, so that state
    // decides the result.
    return TXSuccess::From(ar.IsValid());
  }
  int32_t m_id = 0;
};
int TXTrackedItem::s_live = 0;
TX_IMPLEMENT_DYNCREATE(TXTrackedItem, TXFirst)

class TXOtherItem : public TXFirst {
  // A second persistent class, so that a read can meet an element of the wrong one.
  TX_DECLARE_DYNCREATE(TXOtherItem)
};
TX_IMPLEMENT_DYNCREATE(TXOtherItem, TXFirst)

class PtrArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log and the counter are static and would otherwise carry over from the test before.
    TXTrackedItem::Deleted().clear();
    TXTrackedItem::s_live = 0;
  }
  // Runs after the test body's locals are gone, so items on the stack no longer count and anything
  // left is a leak.
  void TearDown() override { EXPECT_EQ(TXTrackedItem::s_live, 0); }
};

TEST_F(PtrArrayTest, OwnedArrayDeletesWhatItRemovesAndNothingItDetaches) {
  TXTrackedItem* detached = nullptr;
  {
    TXOwnedPtrArrayOf<TXTrackedItem> a;
    // The array goes from {1, 2, 3, 4, 5, null} to {2, 3, 4, 5, null}, then {20, 3, 4, 5, null},
    // and after the detach {20, 4, 5, null}.
    for (int32_t id = 1; id <= 5; ++id) a.Add(new TXTrackedItem(id));
    a.Add(nullptr);  // entries may be null
    a.RemoveAt(0);                      // deletes 1
    a.SetAt(0, new TXTrackedItem(20));  // deletes 2
    detached = a.DetachAt(1);           // 3 leaves, alive
    EXPECT_EQ(TXTrackedItem::Deleted(), (std::vector<int32_t>{1, 2}));
    TXTrackedItem::Deleted().clear();
  }  // deletes the rest, last first: 5, 4, 20
  EXPECT_EQ(TXTrackedItem::Deleted(), (std::vector<int32_t>{5, 4, 20}));
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(detached->m_id, 3);
  delete detached;
}

TEST_F(PtrArrayTest, PlainArrayAndItsCopiesNeverDelete) {
  // These live on the stack until the test ends, so a deletion by an array would appear in the log
  // checked below.
  TXTrackedItem x(1), y(2);
  {
    TXOwnedPtrArray owned;
    TXPtrArray plain;
    plain.Add(&x);
    plain.Add(&y);
    TXPtrArray copy(plain);
    // Emptying the copy must leave the entries of `plain` in place, as the next line still removes
    // one.
    copy.RemoveAll();
    plain.RemoveAt(0);
    EXPECT_FALSE(plain.IsOwner());
    EXPECT_TRUE(owned.IsOwner());
  }
  EXPECT_TRUE(TXTrackedItem::Deleted().empty());
}

TEST_F(PtrArrayTest, StoredFormKeepsClassesNullsAndSharing) {
  TXTrackedItem shared(7);
  TXPtrArray plain;
  plain.Add(&shared);
  plain.Add(nullptr);
  plain.Add(&shared);
  std::vector<uint8_t> bytes = Write([&](TXArchiveOut& ar) { EXPECT_TRUE(plain.SerializeOut(ar).Succeeded()); });
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in);
  TXPtrArrayOf<TXTrackedItem> back;
  ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
  ASSERT_EQ(back.GetSize(), 3);
  ASSERT_NE(back.GetAt(0), nullptr);
  EXPECT_EQ(back.GetAt(0)->m_id, 7);
  EXPECT_EQ(back.GetAt(1), nullptr);
  EXPECT_EQ(back.GetAt(2), back.GetAt(0));  // one object, read back once
  // Entries 0 and 2 are the same object and this array does not own it, so it is deleted once, by
  // hand.
  delete back.GetAt(0);
}

TEST_F(PtrArrayTest, OwnedReadRefusesSharingAndWrongClassesAndDeletesWhatItRead) {
  TXTrackedItem a(1);
  TXOtherItem other;
  struct Case {
    const char* name;
    std::vector<TXFirst*> elements;
  };
  // An owning array would delete a shared element twice, and one of another class does not fit its
  // element type.
  const Case cases[] = {
      {"shared element", {&a, &a}},
      {"element of another class", {&a, &other}},
  };
  for (const Case& c : cases) {
    // Not an owner, so it can hold the same stack object twice and write the input that the target
    // must refuse.
    TXPtrArray stored;
    for (TXFirst* p : c.elements) stored.Add(p);
    std::vector<uint8_t> bytes = Write([&](TXArchiveOut& ar) { EXPECT_TRUE(stored.SerializeOut(ar).Succeeded()); });
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    TXOwnedPtrArrayOf<TXTrackedItem> target;
    target.Add(new TXTrackedItem(99));
    EXPECT_FALSE(target.SerializeIn(ar).Succeeded()) << c.name;
    EXPECT_FALSE(ar.IsValid()) << c.name;
    ASSERT_EQ(target.GetSize(), 1) << c.name;  // unchanged
    EXPECT_EQ(target.GetAt(0)->m_id, 99) << c.name;
    EXPECT_EQ(TXTrackedItem::s_live, 2) << c.name;  // a and 99: what was read is gone
  }
}

TEST_F(PtrArrayTest, OwnedArrayRoundTripAndTruncation) {
  TXOwnedPtrArrayOf<TXTrackedItem> a;
  for (int32_t id : {3, 4}) a.Add(new TXTrackedItem(id));
  a.Add(nullptr);
  std::vector<uint8_t> bytes = Write([&](TXArchiveOut& ar) { EXPECT_TRUE(a.SerializeOut(ar).Succeeded()); });
  // Runs up to and including the full length, the one case that must succeed.
  for (size_t n = 0; n <= bytes.size(); ++n) {
    TXMemoryInputStream in(std::span<const uint8_t>(bytes.data(), n));
    TXArchiveIn ar(in);
    TXOwnedPtrArrayOf<TXTrackedItem> back;
    bool ok = back.SerializeIn(ar).Succeeded();
    EXPECT_EQ(ok, n == bytes.size()) << n;
    if (ok) {
      ASSERT_EQ(back.GetSize(), 3);
      EXPECT_EQ(back.GetAt(1)->m_id, 4);
      EXPECT_EQ(back.GetAt(2), nullptr);
    } else {
      // Items read before the cut must be deleted as well; TearDown finds them if they are not.
      EXPECT_TRUE(back.IsEmpty());
    }
  }
}

TEST_F(PtrArrayTest, CursorTellsANullEntryFromTheEnd) {
  TXTrackedItem x(1);
  TXPtrArray a;
  a.Add(nullptr);
  a.Add(&x);
  TXPtrArrayCursor c(a);
  // Null here is the entry itself, while the last call answers null because the end is reached;
  // only IsAtEnd tells them apart.
  EXPECT_EQ(c.Next(), nullptr);
  EXPECT_FALSE(c.IsAtEnd());
  EXPECT_EQ(c.Next(), &x);
  EXPECT_TRUE(c.IsAtEnd());
  EXPECT_EQ(c.Next(), nullptr);
}

}  // namespace
