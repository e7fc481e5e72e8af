// The chart structure model: insertion at count - 1 appends, flag bits,
// removal hands back and clearing deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layoutcore/model/graph_model.h"

namespace {

// A group that tells when it is deleted.
struct WatchedGroup : TXGraphModelGroup {
  // The flag is written from the destructor, so the bool must outlive the group.
  explicit WatchedGroup(bool* deleted) : TXGraphModelGroup(nullptr), deleted(deleted) {}
  ~WatchedGroup() override { *deleted = true; }
  bool* deleted;
};

// 9 for the inserted element, else its place among the first three.
template <class T>
int PositionIn(T* const (&first)[3], const T* element, const T* inserted) {
  // An element that is neither the inserted one nor among the first three gives 3, since find then
  // returns the end; no expected order contains 3, so a stray element fails the comparison.
  return element == inserted ? 9 : static_cast<int>(std::find(first, first + 3, element) - first);
}

// Runs each case on a model's groups and on a group's entries, as both must follow the same
// insertion rule.
TEST(GraphModel, InsertAtCountMinusOneAppends) {
  struct Case {
    int index;
    std::vector<int> order;  // 9 is the inserted element, 0-2 the first three
  } cases[] = {
      {0, {9, 0, 1, 2}},
      {1, {0, 9, 1, 2}},
      {2, {0, 1, 2, 9}},  // count - 1: appended, not before the last
      {7, {0, 1, 2, 9}},
      {-1, {9, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TXGraphModel model;
    TXGraphModelGroup* groups[3];
    TXGraphModelGroup entries(nullptr);
    TXGraphModelEntry* series[3];
    // The assignment inside the call keeps a plain pointer for the later comparison while the
    // container takes ownership.
    for (auto*& g : groups) model.AddGroup(g = new TXGraphModelGroup(nullptr));
    for (auto*& e : series) entries.AddEntry(e = new TXGraphModelEntry(nullptr));
    auto* group = new TXGraphModelGroup(nullptr);
    auto* entry = new TXGraphModelEntry(nullptr);
    model.InsertGroupAt(group, c.index);
    entries.InsertEntryAt(entry, c.index);

    std::vector<int> groupOrder, entryOrder;
    for (int i = 0; i < model.GetCount(); ++i) {
      const int at = model.GetGroupIndex(model.GetGroup(i));
      // The elements are all distinct, so the search for the last occurrence must lead back to the
      // same index.
      EXPECT_EQ(i, at);
      groupOrder.push_back(PositionIn(groups, model.GetGroup(i), group));
    }
    for (int i = 0; i < entries.GetCount(); ++i) {
      EXPECT_EQ(i, entries.IndexOf(entries.GetEntry(i)));
      entryOrder.push_back(PositionIn(series, entries.GetEntry(i), entry));
    }
    EXPECT_EQ(c.order, groupOrder);
    EXPECT_EQ(c.order, entryOrder);
  }
}

// The start values 0xF0 and 0xFE have bits 1 to 3 all clear or all set, and the high bits show
// that a setter leaves the others alone: setting bit 1 turns 0xF0 into 0xF2, clearing bit 3 turns
// 0xFE into 0xF6.
TEST(GraphModel, FlagSettersSetOnlyForOne) {
  struct Case {
    int bit;
    int value;
    int32_t before, after;
  } cases[] = {
      {1, 1, 0xF0, 0xF2}, {2, 1, 0xF0, 0xF4}, {3, 1, 0xF0, 0xF8},
      {2, 2, 0xFE, 0xFA},  // any value but 1 clears
      {3, 0, 0xFE, 0xF6}, {1, -1, 0xFE, 0xFC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bit " << c.bit << " value " << c.value);
    TXGraphModelGroup group(nullptr);
    group.SetFlagWord(c.before);
    if (c.bit == 1) group.SetFlag1(c.value);
    if (c.bit == 2) group.SetFlag2(c.value);
    if (c.bit == 3) group.SetFlag3(c.value);
    EXPECT_EQ(c.after, group.GetFlagWord());
    // The getter of the bit under test is checked against the value passed in, the other two
    // against the expected word with masks 2, 4 and 8.
    const bool set = c.value == 1;
    EXPECT_EQ(c.bit == 1 ? set : (c.after & 2) != 0, group.GetFlag1());
    EXPECT_EQ(c.bit == 2 ? set : (c.after & 4) != 0, group.GetFlag2());
    EXPECT_EQ(c.bit == 3 ? set : (c.after & 8) != 0, group.GetFlag3());
  }
}

TEST(GraphModel, RemoveHandsBackAndRemoveAllDeletes) {
  // Declared outside the inner scope because the destructors write to them, one of them only when
  // the model goes.
  bool removedDeleted = false, keptDeleted = false;
  auto* removed = new WatchedGroup(&removedDeleted);
  auto* kept = new WatchedGroup(&keptDeleted);
  {
    TXGraphModel model;
    model.AddGroup(removed);
    model.AddGroup(kept);
    // From here the test alone holds this group, until it is added again below.
    model.RemoveGroup(removed);
    EXPECT_FALSE(removedDeleted);
    EXPECT_EQ(1, model.GetCount());
    EXPECT_EQ(-1, model.GetGroupIndex(removed));
    model.RemoveGroup(removed);  // absent: nothing
    EXPECT_EQ(1, model.GetCount());
    // The pointer kept is dangling after this, so only its flag is read.
    model.RemoveAll();
    EXPECT_TRUE(keptDeleted);
    EXPECT_EQ(0, model.GetCount());
    // A cleared model can be filled again. This hands the detached group back, and the end of the
    // scope must then delete it.
    model.AddGroup(removed);  // deleted with the model
  }
  EXPECT_TRUE(removedDeleted);
}

TEST(GraphModel, NewObjectsHoldTheirDefaults) {
  TXGraphModelGroup group;  // owner null
  EXPECT_EQ(1, group.GetKind());
  EXPECT_EQ(0, group.GetSubType());
  EXPECT_EQ(0, group.GetAxis());
  EXPECT_EQ(0, group.GetFlagWord());
  EXPECT_EQ(nullptr, group.GetOwner());
  // The setter returns what it stored, so one call checks that -1 is accepted as an axis.
  EXPECT_EQ(-1, group.SetAxis(-1));
  TXGraphModelEntry entry;
  EXPECT_EQ(nullptr, entry.GetSeries());
  EXPECT_EQ(kTXNoVariable, entry.GetVariable());
  EXPECT_TRUE(entry.GetName().IsEmpty());
}

}  // namespace
