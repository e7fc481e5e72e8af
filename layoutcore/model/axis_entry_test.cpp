/*
 * Checks axis entries and the block methods that make, hide, show and aggregate through them.
 * FakeBlock replaces the layout with fixed answers: counts and variable numbers follow from the
 * indexes, the aggregate flags come from a table a test fills, and layout changes only append a
 * line to its log. The tests call the block's methods and compare the results and often the log,
 * so the order of log lines matters. A test clears the log before a phase whose calls it wants to
 * see alone.
 */
#include "layoutcore/model/axis_entry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/model/block_fmt.h"

namespace {

// A block with two levels on axis 0, three objects on object axis 0, three
// break levels and aggregate flags from a table; layout calls are logged.
class FakeBlock : public TXBlockFmt {
 public:
  std::vector<std::string> log;
  std::map<int, AggregateRow> flagsByLevel;
  int GetLevelCount(int axis) const override { return axis == 0 ? 2 : 0; }
  // The numbers tell levels and objects apart: level 1 of axis 0 is 101, object 2 is 202.
  uint32_t GetLevelVariable(int axis, int level) const override { return 100 + 10 * axis + level; }
  int GetObjectAxisCount() const override { return 1; }
  int GetObjectCount(int axis) const override { return axis == 0 ? 3 : 0; }
  uint32_t GetObjectVariable(int, int index) const override { return 200 + index; }
  bool SupportsAggregates() const override { return true; }
  bool IsValidBreakIndex(int i) const override { return i >= 0 && i < 3; }
  TXSuccess GetAggregateFlags(const TXAxisEntry*, int level, bool, AggregateRow& out) override {
    // A level with no row in the map gets a new all-zero one, so unset levels show no aggregates.
    out = flagsByLevel[level];
    return TXSuccess::Success();
  }
  TXSuccess RemoveEntry(const TXAxisEntry* e, int flag) override {
    log.push_back("remove " + std::to_string(e->GetVariable()) + " " + std::to_string(flag));
    return TXSuccess::Success();
  }
  TXSuccess AddLevel(int axis, int level, const TXAxisEntry* e) override {
    log.push_back("level " + std::to_string(axis) + " " + std::to_string(level) + " " +
                  std::to_string(e->GetVariable()));
    return TXSuccess::Success();
  }
  TXSuccess InsertObject(int axis, int index, const TXAxisEntry* e) override {
    // The axis of the entry itself is logged too, which shows what kind of entry the block passes
    // when it puts an object back.
    log.push_back("object " + std::to_string(axis) + " " + std::to_string(index) + " " +
                  std::to_string(e->GetVariable()) + " " + std::to_string(e->GetObjectAxis()));
    return TXSuccess::Success();
  }
  TXSuccess AddAggregate(const TXAxisEntry*, int level, bool, const char* name) override {
    log.push_back("add " + std::to_string(level) + " " + name);
    return TXSuccess::Success();
  }
  TXSuccess RemoveAggregateAllLevels(const TXAxisEntry*, int, bool, const char* name) override {
    log.push_back("remove all " + std::string(name));
    return TXSuccess::Success();
  }
};

TEST(AxisEntryTest, BlocksMakeEntriesFromTheirLayout) {
  FakeBlock block;
  std::unique_ptr<TXAxisEntry> level(block.MakeLevelEntry(0, 1));
  EXPECT_EQ(level->GetLevelAxis(), 0);
  EXPECT_EQ(level->GetObjectAxis(), -1);
  EXPECT_EQ(level->GetPosition(), 1);
  EXPECT_EQ(level->GetVariable(), 101u);
  std::unique_ptr<TXAxisEntry> object(block.MakeObjectEntry(0, 2));
  EXPECT_EQ(object->GetObjectAxis(), 0);
  EXPECT_EQ(object->GetVariable(), 202u);
  TXAxisEntry* variable = block.MakeVariableEntry(7);
  // An entry for a variable alone names no axis, so both kind tests are false.
  EXPECT_EQ(variable->GetPosition(), -1);
  EXPECT_FALSE(variable->IsLevel() || variable->IsObject());
  block.ReleaseEntry(variable);
  block.ReleaseEntry(nullptr);

  TXOwnedPtrArrayOf<TXAxisEntry> entries;
  // Axis -1 collects the three objects and axis 0 the two levels; the last argument tells whether
  // the array is emptied first, so the sizes go 3, 3 + 2 = 5, then 2.
  block.CollectEntries(entries, -1, true);
  ASSERT_EQ(entries.GetSize(), 3);
  EXPECT_EQ(entries.GetAt(2)->GetVariable(), 202u);
  block.CollectEntries(entries, 0, false);  // appended
  ASSERT_EQ(entries.GetSize(), 5);
  EXPECT_EQ(entries.GetAt(4)->GetVariable(), 101u);
  block.CollectEntries(entries, 0, true);
  EXPECT_EQ(entries.GetSize(), 2);
}

TEST(AxisEntryTest, HidingAndShowing) {
  FakeBlock block;
  TXAxisEntry level(0, -1, 1, 101), object(-1, 0, 2, 202);
  // The first hiding removes the level from the layout; the repeat succeeds but adds neither a
  // second hidden variable nor a second log line.
  ASSERT_TRUE(block.SetVariableHidden(&level, false, true).Succeeded());
  ASSERT_TRUE(block.SetVariableHidden(&level, false, true).Succeeded());  // once only
  EXPECT_EQ(block.GetHiddenVariableArray(0).GetSize(), 1);
  EXPECT_FALSE(block.IsVariableShown(&level));
  // With the third argument false the object is only noted as hidden, so the log still has just
  // the level's removal.
  ASSERT_TRUE(block.SetVariableHidden(&object, false, false).Succeeded());
  TXArrayULong hidden;
  block.GetHiddenVariables(hidden, -1);
  ASSERT_EQ(hidden.GetSize(), 1);
  EXPECT_EQ(hidden.GetAt(0), 202u);
  EXPECT_EQ(block.log, (std::vector<std::string>{"remove 101 1"}));

  block.log.clear();
  ASSERT_TRUE(block.SetVariableHidden(&level, true, true).Succeeded());
  EXPECT_TRUE(block.IsVariableShown(&level));
  // Not hidden any more, still placed back when applied.
  ASSERT_TRUE(block.SetVariableHidden(&level, true, true).Succeeded());
  ASSERT_TRUE(block.SetVariableHidden(&object, true, true).Succeeded());
  // The level goes back with index -1 and not its old 1, while the object returns at its position
  // 2 with an entry that names no object axis.
  EXPECT_EQ(block.log, (std::vector<std::string>{"level 0 -1 101", "level 0 -1 101", "object 0 2 202 -1"}));

  EXPECT_FALSE(block.ForgetHiddenVariable(&object).Succeeded());  // no longer hidden
  ASSERT_TRUE(block.SetVariableHidden(&object, false, false).Succeeded());
  block.log.clear();
  EXPECT_TRUE(block.ForgetHiddenVariable(&object).Succeeded());
  EXPECT_TRUE(block.IsVariableShown(&object));
  // Forgetting a variable that was only noted as hidden removes it from the layout and from the
  // hidden ones, so it counts as shown again.
  EXPECT_EQ(block.log, (std::vector<std::string>{"remove 202 1"}));
  EXPECT_FALSE(block.SetVariableHidden(nullptr, false, false).Succeeded());
  EXPECT_FALSE(block.IsVariableShown(nullptr));
}

TEST(AxisEntryTest, AggregateStatesOverLevels) {
  FakeBlock block;
  TXAxisEntry item(-1, 0, 0, 200);
  // SUM at levels 0 and 2 only; COUNT at every level; the others nowhere.
  block.flagsByLevel[0] = {1, 1, 0, 0, 0, 0};
  block.flagsByLevel[1] = {0, 1, 0, 0, 0, 0};
  block.flagsByLevel[2] = {1, 1, 0, 0, 0, 0};
  TXBlockFmt::AggregateRow all{}, one{};
  ASSERT_TRUE(block.GetAggregateStates(&item, -1, false, all).Succeeded());
  // The states are 0 for an aggregate at all the levels asked for, 1 for none and 2 for some: SUM
  // at two of three levels gives 2.
  EXPECT_EQ(all, (TXBlockFmt::AggregateRow{2, 0, 1, 1, 1, 1}));
  ASSERT_TRUE(block.GetAggregateStates(&item, 1, false, one).Succeeded());
  EXPECT_EQ(one, (TXBlockFmt::AggregateRow{1, 0, 1, 1, 1, 1}));
  EXPECT_FALSE(block.GetAggregateStates(&item, 3, false, one).Succeeded());  // not a valid level
  TXBlockFmt plain;  // takes no aggregates
  EXPECT_FALSE(plain.GetAggregateStates(&item, -1, false, one).Succeeded());
  EXPECT_FALSE(plain.SetAggregate(&item, "SUM", 0, false, true, true).Succeeded());
}

TEST(AxisEntryTest, AggregateTablesAndRemoval) {
  FakeBlock block;
  TXAxisEntry item(-1, 0, 0, 200);
  std::array<TXBlockFmt::AggregateRow, TXBlockFmt::kAggregateLevels> table{};
  block.ApplyAggregateTable(&item, false, table);
  EXPECT_TRUE(block.log.empty());
  // Rows are levels and columns are aggregates in the order SUM, COUNT, AVG, MIN, MAX, PERCENT, so
  // the 1 in row 4, column 5 asks for PERCENT at level 4.
  table[0][0] = 1;
  table[4][5] = 1;
  block.ApplyAggregateTable(&item, false, table);
  EXPECT_EQ(block.log, (std::vector<std::string>{"add 0 SUM", "add 4 PERCENT"}));
  block.log.clear();
  ASSERT_TRUE(block.SetAggregate(&item, "AVG", 2, false, true, false).Succeeded());
  EXPECT_TRUE(block.SetAggregate(&item, "AVG", 2, false, true, true).Succeeded());  // check only
  EXPECT_EQ(block.log, (std::vector<std::string>{"add 2 AVG"}));
  block.log.clear();
  ASSERT_TRUE(block.RemoveAllAggregates(&item, -1).Succeeded());
  ASSERT_EQ(block.log.size(), 6u);
  EXPECT_EQ(block.log.front(), "remove all SUM");
  EXPECT_EQ(block.log.back(), "remove all PERCENT");
  block.flagsByLevel[3] = {1, 0, 0, 0, 0, 0};
  block.GetAggregateTable(&item, false, table);
  EXPECT_EQ(table[3][0], 1);
  // The table still held 1 here from the earlier step; reading the flags overwrites it with 0.
  EXPECT_EQ(table[0][0], 0);
}

TEST(AxisEntryTest, AggregateAvailabilityByVariable) {
  TXVariableDictionnary dict;
  TXVariable revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  FakeBlock block;
  block.SetDictionary(&dict);
  TXBlockFmt::AggregateRow flags;
  // Filled with 9 so that the failing call can be seen to clear the row.
  flags.fill(9);
  TXAxisEntry unknown(-1, -1, -1, 9999);
  EXPECT_FALSE(block.GetAggregateAvailability(&unknown, flags).Succeeded());
  EXPECT_EQ(flags, TXBlockFmt::AggregateRow{});
  TXAxisEntry entry(-1, -1, -1, revenue);
  dict.GetEntry(revenue)->m_numericKind = 1;
  ASSERT_TRUE(block.GetAggregateAvailability(&entry, flags).Succeeded());
  // Kind 1 allows COUNT, MIN and MAX; kind 2 below allows all six.
  EXPECT_EQ(flags, (TXBlockFmt::AggregateRow{0, 1, 0, 1, 1, 0}));
  dict.GetEntry(revenue)->m_numericKind = 2;
  ASSERT_TRUE(block.GetAggregateAvailability(&entry, flags).Succeeded());
  EXPECT_EQ(flags, (TXBlockFmt::AggregateRow{1, 1, 1, 1, 1, 1}));
}

}  // namespace
