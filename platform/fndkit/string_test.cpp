/*
 * Tests the string class, the result record, the process-keyed registry and the exact cast through
 * their public calls. The string tests compare results with literal values, many of them at or
 * beyond the ends of the text. The registry tests change the process id, the thread or the process
 * itself between a Set and a Get, because Get may answer from a kept value instead of the map.
 */
#include "fndkit/tx_string.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <thread>

#include "fndkit/exact_cast.h"
#include "fndkit/process_registry.h"
#include "fndkit/success.h"

namespace {

// Besides plain conversions, the table fixes what happens when arguments are missing or of the
// wrong kind: the text is still produced and nothing fails.
TEST(TXStringFormat, Conversions) {
  TXString name("sheet");
  struct Case {
    TXString got;
    const char* want;
  } cases[] = {
      {TXString::Formatted("Format %u", 3u), "Format 3"},
      {TXString::Formatted("%d|%l|%u", -5, int64_t{-6}, uint32_t{7}), "-5|-6|7"},
      {TXString::Formatted("%s-%b", "a", name), "a-sheet"},
      {TXString::Formatted("%c%c", 'o', 'k'), "ok"},
      {TXString::Formatted("%04u/%3d", 7u, 5), "0007/  5"},
      {TXString::Formatted("%x", 255u), "ff"},
      {TXString::Formatted("100%%"), "100%"},
      {TXString::Formatted("%s %s", "only"), "only "},           // missing argument
      {TXString::Formatted("%s", 12), "12"},                     // number for text
      {TXString::Formatted("%d", "txt"), "txt"},                 // text for number
      {TXString::Formatted("%s", static_cast<const char*>(nullptr)), ""},
      {TXString::Formatted("%q%", 1), "%q%"},                    // unknown conversion kept
      {TXString::Formatted("%l,%b,%c%c", 1, name, 'x', 'y'), "1,sheet,xy"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, TXString(c.want)) << c.want;
}

TEST(TXString, EditsAndSearchesStayInRange) {
  TXString s("Hello World");
  EXPECT_EQ(s.Mid(6), TXString("World"));
  EXPECT_EQ(s.Mid(6, 100), TXString("World"));
  // A negative start becomes 0 and the count is not shortened, so two characters come back.
  EXPECT_EQ(s.Mid(-3, 2), TXString("He"));
  EXPECT_EQ(s.Mid(50), TXString());
  EXPECT_EQ(s.Left(-1), TXString());
  EXPECT_EQ(s.Right(5), TXString("World"));
  EXPECT_EQ(s.Right(99), s);
  EXPECT_EQ(s.Find('o'), 4);
  // The start index is included in the search, and the result counts from the start of the string,
  // not from there.
  EXPECT_EQ(s.Find('o', 5), 7);
  EXPECT_EQ(s.Find("World", 99), TXString::npos);
  EXPECT_EQ(s.ReverseFind('o'), 7);
  EXPECT_EQ(s.GetAt(99), '\0');
  EXPECT_EQ(TXString("abc\xC3\xA9").MakeUpper(), TXString("ABC\xC3\xA9"));  // ASCII only
  // -1 is exact: the result is reduced to -1, 0 or 1.
  EXPECT_EQ(TXString("abc").CompareNoCase("ABD"), -1);
  EXPECT_EQ(TXString("abc").CompareNoCase("ABC"), 0);
  EXPECT_EQ(TXString("  x \t").Trim(), TXString("x"));
  TXString r("a.b.c");
  EXPECT_EQ(r.Replace(".", "::"), 2);
  EXPECT_EQ(r, TXString("a::b::c"));
}

TEST(TXString, NumbersRoundTrip) {
  bool ok = false;
  EXPECT_EQ(TXString("-42").ToLong(&ok), -42);
  EXPECT_TRUE(ok);
  // Trailing text fails the whole number; the 4 already read is not returned.
  EXPECT_EQ(TXString("4x").ToLong(&ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TXString("").ToDouble(&ok), 0);
  EXPECT_FALSE(ok);
  for (double d : {0.1, 1e300, -2.5, 123456789.125}) {
    // Exact equality is meant: the text must read back as the same double, not a near one.
    EXPECT_EQ(TXString::FromDouble(d).ToDouble(&ok), d);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(TXString::FromDouble(0.1), TXString("0.1"));
}

TEST(Success, DefaultIsFailureAndIdsRideHigh) {
  EXPECT_TRUE(TXSuccess().Failed());
  EXPECT_TRUE(TXSuccess::Success().Succeeded());
  TXSuccess f = TXSuccess::Failure(19700);
  EXPECT_TRUE(f.Failed());
  // The id sits in the upper 16 bits, so the code is 19700 * 65536 and cannot be mistaken for
  // success, which is 1.
  EXPECT_EQ(f.GetMessageId(), 19700);
}

TEST(ProcessKeyed, ValuesAreKeptPerProcess) {
  TXProcessKeyed<int*> reg;
  int a = 1, b = 2;
  reg.Set(&a);
  // Acts as a second process on the same registry object.
  TXSetProcessIdForTests(424242);
  EXPECT_EQ(reg.Get(), nullptr);
  reg.Set(&b);
  EXPECT_EQ(reg.Get(), &b);
  TXSetProcessIdForTests(0);
  // The last Get kept &b for the other id, so this one must notice that the id differs and go to
  // the map.
  EXPECT_EQ(reg.Get(), &a);
  reg.Clear();
  EXPECT_EQ(reg.Get(), nullptr);
}

// The fast cast answers what dynamic_cast answers, for a derived object and
// an unrelated one too.
TEST(ExactCast, AnswersAsDynamicCast) {
  struct Base {
    virtual ~Base() = default;
  };
  struct Exact : Base {};
  struct Derived : Exact {};
  struct Other : Base {};
  Exact exact;
  Derived derived;
  Other other;
  // The same object, a derived one, an unrelated one and null: the four outcomes a cast from Base
  // can meet.
  for (Base* p : {static_cast<Base*>(&exact), static_cast<Base*>(&derived), static_cast<Base*>(&other),
                  static_cast<Base*>(nullptr)})
    EXPECT_EQ(TXExactCast<Exact>(p), dynamic_cast<Exact*>(p));
  EXPECT_EQ(TXExactCast<const Exact>(static_cast<const Base*>(&exact)), &exact);
}

// A thread keeps the last pointer it read: a change made by another thread,
// another registry of the same type and a registry made again at a freed
// one's address must never answer it.
TEST(ProcessKeyed, ReadsFollowEveryChange) {
  int a = 1, b = 2;
  TXProcessKeyed<int*> one, two;
  one.Set(&a);
  two.Set(&b);
  EXPECT_EQ(one.Get(), &a);
  EXPECT_EQ(two.Get(), &b);
  // May be answered from the pair kept by the first read; reading the other registry in between
  // must not disturb it.
  EXPECT_EQ(one.Get(), &a);
  // join orders the change before the next read, so an old value there would be an error and not a
  // race.
  std::thread([&] { one.Set(&b); }).join();
  EXPECT_EQ(one.Get(), &b);
  std::thread([&] { one.Remove(); }).join();
  EXPECT_EQ(one.Get(), nullptr);
  // Raw storage puts both registries at the same address; placement new needs the alignment and
  // the explicit destructor calls.
  alignas(TXProcessKeyed<int*>) unsigned char place[sizeof(TXProcessKeyed<int*>)];
  auto* first = new (place) TXProcessKeyed<int*>();
  first->Set(&a);
  EXPECT_EQ(first->Get(), &a);
  first->~TXProcessKeyed<int*>();
  auto* again = new (place) TXProcessKeyed<int*>();
  EXPECT_EQ(again->Get(), nullptr);
  again->~TXProcessKeyed<int*>();
}

// The id is kept between lookups; a forked child must not find its parent's
// values under it.
TEST(ProcessKeyed, AForkedChildHasItsOwnId) {
  TXProcessKeyed<int*> reg;
  int a = 1;
  reg.Set(&a);
  // Also makes sure that the id is kept before the fork, which is the case under test.
  ASSERT_EQ(TXGetProcessId(), getpid());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, since a failed expectation there would not reach the
  // parent's results. _exit skips the exit handlers and buffered output copied from the parent.
  if (child == 0) _exit(TXGetProcessId() == getpid() && reg.Get() == nullptr ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(reg.Get(), &a);
}

}  // namespace
