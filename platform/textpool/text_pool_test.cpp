/*
 * Checks the pool through its public calls against the real registered table and against small
 * tables made here. The store outlives each test: the fixture removes test texts, but registered
 * tables and recorded refusals stay for the whole process. New tables therefore need ids that no
 * other table uses, and expectations about refusals depend on which tests ran before.
 */
#include "textpool/text_pool.h"

#include <gtest/gtest.h>

bool TXTextPoolResourceTableRegistered();

namespace {

class TextPoolTest : public ::testing::Test {
 protected:
  void TearDown() override { TXTextPool::ResetForTests(); }
};

TEST_F(TextPoolTest, OwnTableIsRegisteredAndAnswersById) {
  EXPECT_TRUE(TXTextPoolResourceTableRegistered());
  EXPECT_EQ(TXTextPool::Get(8511), "Sheet");
  EXPECT_EQ(TXTextPool::GetOwner(8511), "textpool");
  EXPECT_EQ(TXTextPool::Get(21121), "Please wait...");
  // Refusals are not cleared between tests, so this must run before the test that causes one.
  EXPECT_TRUE(TXTextPool::Conflicts().empty());
}

TEST_F(TextPoolTest, MissingTextsShowTheirId) {
  TXString t = "kept";
  EXPECT_FALSE(TXTextPool::Find(4000000000u, &t));
  EXPECT_EQ(t, "kept");
  EXPECT_EQ(TXTextPool::Get(4000000000u), "#4000000000");
  EXPECT_EQ(TXTextPool::GetOwner(4000000000u), "");
}

TEST_F(TextPoolTest, AnIdHasOneOwnerAndLaterClaimsAreRefused) {
  static const TXTextEntry kA[] = {{3900001, "first"}, {3900002, "second"}};
  // 3900002 is already liba's, so libb gets only 3900003 and its size is 1.
  static const TXTextEntry kB[] = {{3900002, "other"}, {3900003, "third"}};
  EXPECT_TRUE(TXTextPool::RegisterTable("liba", kA));
  EXPECT_FALSE(TXTextPool::RegisterTable("libb", kB));
  EXPECT_EQ(TXTextPool::Get(3900002), "second");
  EXPECT_EQ(TXTextPool::GetOwner(3900002), "liba");
  EXPECT_EQ(TXTextPool::Get(3900003), "third");
  EXPECT_EQ(TXTextPool::GetTableSize("liba"), 2);
  EXPECT_EQ(TXTextPool::GetTableSize("libb"), 1);
  EXPECT_EQ(TXTextPool::Conflicts(), (std::vector<TXString>{"libb: 3900002"}));
}

TEST_F(TextPoolTest, TestTextsCoverTablesUntilReset) {
  TXTextPool::Set(8511, "Blatt");
  EXPECT_EQ(TXTextPool::Get(8511), "Blatt");
  EXPECT_EQ(TXTextPool::GetOwner(8511), "test");
  TXTextPool::ResetForTests();
  EXPECT_EQ(TXTextPool::Get(8511), "Sheet");
}

TEST_F(TextPoolTest, FormatReplacesPlaceholdersWithoutReadingArgumentsAsFormats) {
  struct Case {
    const char* pattern;
    std::vector<TXString> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Aggregates of %s:", {"Revenue"}, "Aggregates of Revenue:"},
      {"%s and %s", {"a"}, "a and "},            // a missing argument is nothing
      {"%s", {"100%s %d"}, "100%s %d"},          // an argument is never a format
      {"50%% of %s", {"x", "y"}, "50% of x"},    // surplus arguments are ignored
      {"ends with %", {}, "ends with %"},
      {"%d stays", {"z"}, "%d stays"},
  };
  for (const Case& c : cases) {
    // Set overwrites the same id in each round, so no table has to be registered for the patterns.
    TXTextPool::Set(3900100, c.pattern);
    TXString got;
    // An initializer_list cannot be built from a vector at run time, so the argument count picks a
    // braced list.
    switch (c.args.size()) {
      case 0: got = TXTextPool::Format(3900100, {}); break;
      case 1: got = TXTextPool::Format(3900100, {c.args[0]}); break;
      default: got = TXTextPool::Format(3900100, {c.args[0], c.args[1]}); break;
    }
    EXPECT_EQ(got, c.expected) << c.pattern;
  }
  // This id has no test text, so the pattern comes from the registered table.
  EXPECT_EQ(TXTextPool::Format(20906, {"Sales"}), "Aggregates of Sales:");
}

}  // namespace
