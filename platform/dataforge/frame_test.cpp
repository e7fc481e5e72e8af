/*
 * Checks that data frames stay consistent when scripts, rows or single cells change. The recompute
 * tests run on a chain DP -> S -> P2 -> P1, in which each derived frame keeps row numbers of its
 * source in "Index", and DP's column R holds the inverse of the sort's order. Compute brings stale
 * sources up to date first, while out-of-date marks travel the other way, to the frames derived
 * from the changed one. A direct write into a frame does not mark that frame itself, so tests call
 * Invalidate or RefreshCalculatedColumns before checking what was derived from written rows. The
 * later tests cover columns, bulk writes, views and deletion.
 */
#include "dataforge/frame.h"

#include <gtest/gtest.h>

#include "dataforge/data_manager.h"
#include "dataforge/frames_testing.h"

namespace {

using namespace dftest;

class Recompute : public ::testing::Test {
 protected:
  // The order matters: Derived computes a frame as soon as its script is set, so the source
  // frames, and the column R that the sort names, must already exist.
  void SetUp() override {
    dp = Provider(store, "DP",
                  {{"V1", {S("b"), S("a"), S("b"), S("a"), S("c"), S("a")}},
                   {"V2", {L(2), L(1), L(1), L(2), L(1), L(1)}}});
    rev = OnTheFly(dp, "R", "PUSH_CURRENT_INDEX()", 1);
    // Sorting by V1 then V2 gives "Index" 1,5,3,2,0,4: rows 1 and 5 are both (a,1) and keep their
    // source order, row 3 is (a,2), then come the two b rows and c.
    sort = Derived(store, "S", "SORT(DP,DP/R,'A',DP/V1,'A',DP/V2)");
    // Equal neighbours in sort order merge, so (a,1) covers sorted rows 0 and 1 and P2 has five
    // rows. P1 then reduces these to the three texts a, b and c.
    p2 = Derived(store, "P2", "PROJECTION(S,'D',/V1,/V2)");
    p1 = Derived(store, "P1", "PROJECTION(P2,'D',/V1)");
  }
  TXLocalResultStore store;
  TXFrame *dp, *sort, *p2, *p1;
  TXColumn* rev;
};

TEST_F(Recompute, AnUpToDateFrameIsReusedAndDirectWritesHold) {
  const int64_t created = store.GetFrameCreationCount();
  TXColumn* index = sort->FindColumn("Index");
  // The sort puts 1 in this cell, so a 5 that survives Compute shows that the rows were not
  // evaluated again.
  ASSERT_TRUE(index->SetValue(0, L(5)).Succeeded());
  ASSERT_TRUE(sort->SetRowCount(4).Succeeded());
  OnTheFly(sort, "Extra", "ADD(1,0)");  // adding columns keeps it up to date
  EXPECT_TRUE(sort->UpToDate());
  ASSERT_TRUE(sort->Compute().Succeeded());
  ASSERT_TRUE(p1->Compute().Succeeded());
  EXPECT_EQ(sort->GetRowCount(), 4);
  EXPECT_EQ(index->GetInteger(0), 5);
  EXPECT_EQ(store.GetFrameCreationCount(), created);
  // Writes into a calculated column hold until it is evaluated again.
  ASSERT_TRUE(rev->SetValue(0, L(99)).Succeeded());
  // DP has no script and is up to date, so Compute leaves R alone and the 99 stays.
  // RefreshCalculatedColumns is the call that evaluates it again.
  ASSERT_TRUE(dp->Compute().Succeeded());
  EXPECT_EQ(rev->GetInteger(0), 99);
}

TEST_F(Recompute, InvalidateMarksEveryDerivedFrame) {
  // This write serves as a marker: the recomputation must put the sorted row 1 back in place of
  // the 5.
  EXPECT_TRUE(sort->FindColumn("Index")->SetValue(0, L(5)).Succeeded());
  sort->Invalidate();
  EXPECT_FALSE(sort->UpToDate());
  EXPECT_FALSE(p2->UpToDate());
  EXPECT_FALSE(p1->UpToDate());
  EXPECT_TRUE(dp->UpToDate());
  ASSERT_TRUE(p1->Compute().Succeeded());  // sources first
  EXPECT_TRUE(sort->UpToDate());
  EXPECT_TRUE(p2->UpToDate());
  EXPECT_EQ(Texts(sort, "Index"), (Strings{"1", "5", "3", "2", "0", "4"}));
}

TEST_F(Recompute, ANewScriptOrNewProviderRowsMakeFramesOutOfDate) {
  // Only the frame whose script changed and those built on it become stale; the sort is a source
  // of P2 and is not affected. Grouping by V1 alone then leaves three rows instead of five.
  EXPECT_TRUE(p2->FindScriptColumn("script")->SetText("PROJECTION(S,'D',/V1)").Succeeded());
  EXPECT_FALSE(p2->UpToDate());
  EXPECT_FALSE(p1->UpToDate());
  EXPECT_TRUE(sort->UpToDate());
  ASSERT_TRUE(p1->Compute().Succeeded());
  EXPECT_EQ(p2->GetRowCount(), 3);

  EXPECT_TRUE(dp->SetRowCount(7).Succeeded());  // a data refresh
  EXPECT_FALSE(sort->UpToDate());
  EXPECT_FALSE(p1->UpToDate());
  ASSERT_TRUE(p1->Compute().Succeeded());
  EXPECT_EQ(sort->GetRowCount(), 7);
  EXPECT_EQ(Texts(sort, "Index")[0], "6");  // the new empty row sorts first
}

TEST_F(Recompute, ARecomputedSourceMakesDerivedFramesOutOfDate) {
  sort->Invalidate();
  EXPECT_TRUE(p2->Compute().Succeeded());  // recomputes the sort, then itself
  EXPECT_TRUE(p2->UpToDate());
  // Compute works towards the sources only. P1 sits above P2 and stays stale until it is computed
  // itself.
  EXPECT_FALSE(p1->UpToDate());
}

TEST_F(Recompute, AFrameBelowACutSortShowsTheCurrentIndex) {
  // A ranking cut rewrites the sort's rows directly.
  TXColumn* index = sort->FindColumn("Index");
  // These are the first three values the sort already holds, so only the row count really changes:
  // rows 1, 5 and 3 of DP remain, all with V1 "a".
  EXPECT_TRUE(index->SetValue(0, L(1)).Succeeded());
  EXPECT_TRUE(index->SetValue(1, L(5)).Succeeded());
  EXPECT_TRUE(index->SetValue(2, L(3)).Succeeded());
  EXPECT_TRUE(sort->SetRowCount(3).Succeeded());
  p2->Invalidate();
  ASSERT_TRUE(p2->Compute().Succeeded());
  EXPECT_EQ(Texts(p2, "V2"), (Strings{"1", "2"}));
  // A projection's "Index" holds the last source row of each group: (a,1) spans sorted rows 0 and
  // 1 and gives 1, (a,2) is row 2.
  EXPECT_EQ(Texts(p2, "Index"), (Strings{"1", "2"}));
  EXPECT_TRUE(sort->UpToDate());
  // The reverse index follows the sort's current "Index" when refreshed.
  ASSERT_TRUE(dp->RefreshCalculatedColumns().Succeeded());
  // R maps a DP row to its sorted place. Rows 1, 5 and 3 are at places 0, 1 and 2, and the rows
  // cut away get -1.
  EXPECT_EQ(Texts(dp, "R"), (Strings{"-1", "0", "-1", "2", "-1", "1"}));
}

TEST_F(Recompute, ARemadeSortRewritesTheOldReverseIndex) {
  // A measure re-sort copies the new order into the old frames in place; the
  // projections below keep their frames.
  TXFrame* resort = Derived(store, "S2", "SORT(DP,DP/R,'D',DP/V2,'A',DP/V1)");
  EXPECT_EQ(Texts(dp, "R"), (Strings{"1", "2", "4", "0", "5", "3"}));
  TXColumn* oldIndex = sort->FindColumn("Index");
  for (int64_t k = 0; k < resort->GetRowCount(); ++k) EXPECT_TRUE(oldIndex->SetValue(k, resort->FindColumn("Index")->GetValue(k)).Succeeded());
  // The order must be copied before this, because the new sort's "Index" goes away with its frame.
  EXPECT_TRUE(store.DeleteFrame(resort).Succeeded());
  ASSERT_TRUE(dp->RefreshCalculatedColumns().Succeeded());  // R re-derived from S
  EXPECT_EQ(Texts(dp, "R"), (Strings{"1", "2", "4", "0", "5", "3"}));
  // Copying cells leaves P2's groups as they were, so it has to be invalidated before P1's Compute
  // can regroup the new order.
  p2->Invalidate();
  ASSERT_TRUE(p1->Compute().Succeeded());
  EXPECT_EQ(Texts(p2, "V2"), (Strings{"2", "2", "1", "1", "1"}));
  EXPECT_EQ(Texts(p2, "V1"), (Strings{"a", "b", "a", "b", "c"}));
}

TEST_F(Recompute, AProjectionOfASortReadsTheKeysAsWrittenSince) {
  // Writes leave the sort up to date; a projection made after them groups
  // the sorted rows by the keys as they now are.
  ASSERT_NE(dp->CreateColumn(TXColumnRequest("X", 8, 2, 0, 1, 0)), nullptr);
  // Row 3 turns from (a,2) into (a,1), so sorted rows 0 to 2 form one group. P2 shrinks from five
  // rows to four, and its first "Index" value becomes 2, the last row of that group.
  ASSERT_TRUE(dp->FindColumn("V2")->SetValue(3, L(1)).Succeeded());
  p2->Invalidate();
  ASSERT_TRUE(p2->Compute().Succeeded());
  EXPECT_EQ(Texts(p2, "V1"), (Strings{"a", "b", "b", "c"}));
  EXPECT_EQ(Texts(p2, "V2"), (Strings{"1", "1", "2", "1"}));
  EXPECT_EQ(Texts(p2, "Index"), (Strings{"2", "3", "4", "5"}));
}

TEST(Frame, ColumnsByNameAndPosition) {
  TXLocalResultStore store;
  TXFrame* f = store.CreateFrame(TXFrameRequest("F"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(store.CreateFrame(TXFrameRequest("F")), nullptr);
  EXPECT_EQ(store.CreateFrame(TXFrameRequest("")), nullptr);
  EXPECT_TRUE(f->SetRowCount(3).Succeeded());
  TXColumn* a = f->CreateColumn(TXColumnRequest("A", 8, 2, 0, 1, 0));
  TXColumn* b = f->CreateColumn(TXColumnRequest("B", 1, 1, 0, 1, 0));
  // A repeated column name is refused with null, unlike CreateScriptColumn below, which hands back
  // the existing column.
  EXPECT_EQ(f->CreateColumn(TXColumnRequest("A", 8, 2, 0, 1, 0)), nullptr);
  EXPECT_EQ(f->GetColumnCount(), 2);
  EXPECT_EQ(f->GetColumn(1), b);
  EXPECT_EQ(f->GetColumn(2), nullptr);
  EXPECT_EQ(f->FindColumn("A"), a);
  EXPECT_FALSE(a->IsCalculated());
  // A row index column keeps integers, -1 for none.
  EXPECT_EQ(b->GetInteger(0), -1);
  // Values are converted on the way in: the double 4.0 is stored as the long 4, and a text that is
  // no number becomes -1.
  EXPECT_TRUE(b->SetValue(0, D(4.0)).Succeeded());
  EXPECT_TRUE(b->SetValue(1, S("x")).Succeeded());
  EXPECT_EQ(b->GetValue(0).GetKind(), kTXValueLong);
  EXPECT_EQ(b->GetInteger(0), 4);
  EXPECT_EQ(b->GetInteger(1), -1);
  // Rows outside the frame.
  TXTypedValue v = L(3);
  // A failed read also empties the output value, so the 3 put there beforehand cannot be mistaken
  // for a result.
  EXPECT_FALSE(a->GetValue(3, v).Succeeded());
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_FALSE(a->SetValue(-1, L(1)).Succeeded());
  EXPECT_EQ(a->GetInteger(7), -1);
  // The row count truncates and extends with empty values.
  EXPECT_TRUE(a->SetValue(2, S("z")).Succeeded());
  // Shrinking to two rows drops the "z" in row 2; growing again must not bring it back.
  EXPECT_TRUE(f->SetRowCount(2).Succeeded());
  EXPECT_TRUE(f->SetRowCount(4).Succeeded());
  EXPECT_TRUE(a->GetValue(2).IsEmpty());
  EXPECT_FALSE(f->SetRowCount(-1).Succeeded());
  EXPECT_FALSE(f->SetRowCount(kTXMaxFrameRows + 1).Succeeded());
  EXPECT_TRUE(f->RemoveColumn("A").Succeeded());
  EXPECT_FALSE(f->RemoveColumn("A").Succeeded());
  EXPECT_TRUE(f->RemoveColumn(b).Succeeded());
  EXPECT_EQ(f->GetColumnCount(), 0);
  // Script columns are found or created by name.
  TXScriptColumn* s = f->CreateScriptColumn("sort");
  EXPECT_EQ(f->CreateScriptColumn("sort"), s);
  EXPECT_EQ(f->FindScriptColumn("sort"), s);
  EXPECT_EQ(f->FindScriptColumn("join"), nullptr);
  // Text that does not parse is rejected when it is set, before any Compute, and the frame's last
  // error names the frame.
  EXPECT_FALSE(s->SetText("SORT(").Succeeded());
  EXPECT_NE(f->GetLastError().Find("frame \"F\""), -1);
}

// The bulk writes of the ranking cut: rows kept in a new order keep their
// kinds, texts and empties; integers replace every row.
TEST(Frame, BulkRowWrites) {
  TXLocalResultStore store;
  TXFrame* f = Provider(store, "F", {{"T", {S("a"), E(), L(3), S("d")}}});
  TXColumn* t = f->FindColumn("T");
  ASSERT_NE(t, nullptr);
  // Each entry names the old row to take, so the list gives both the new order and the new
  // content: d, empty, 3, empty.
  ASSERT_TRUE(t->GatherRows({3, 1, 2, 9}).Succeeded());
  EXPECT_EQ(t->GetValue(0).GetString(), "d");
  EXPECT_TRUE(t->GetValue(1).IsEmpty());
  EXPECT_EQ(t->GetInteger(2), 3);
  EXPECT_TRUE(t->GetValue(3).IsEmpty());  // row 9 is outside the column
  ASSERT_TRUE(t->AssignIntegers({7, -1, 0, 2}).Succeeded());
  EXPECT_EQ(t->GetValue(0).GetKind(), kTXValueLong);
  EXPECT_EQ(t->GetInteger(1), -1);
  ASSERT_TRUE(t->SetInteger(3, 5).Succeeded());
  EXPECT_EQ(t->GetInteger(3), 5);
  EXPECT_FALSE(t->SetInteger(4, 5).Succeeded());
}

TEST(Frame, ViewsAndInUse) {
  TXLocalResultStore store;
  TXFrame* dp = Provider(store, "DP", {{"V1", {S("b"), S("a")}}, {"V3", {D(1), D(2)}}, {"V4", {E(), E()}}});
  OnTheFly(dp, "R", "PUSH_CURRENT_INDEX()", 1);
  EXPECT_FALSE(dp->FindColumn("V1")->IsInUse());
  TXFrame* s = Derived(store, "S", "SORT(DP,DP/R,'A',DP/V1)");
  EXPECT_TRUE(dp->FindColumn("V1")->IsInUse());
  EXPECT_TRUE(dp->FindColumn("R")->IsInUse());
  // Being in use means that a script or formula names the column. V3 can be read through the sort
  // but is not named yet.
  EXPECT_FALSE(dp->FindColumn("V3")->IsInUse());
  // Looking up a source column on a derived frame yields a read-only view that maps rows through
  // "Index". With order 1,0, view row 0 reads DP row 1, which is 2.0.
  TXColumn* view = s->FindColumn("V3");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsView());
  EXPECT_EQ(view->GetFormula(), nullptr);
  EXPECT_FALSE(view->SetValue(0, L(1)).Succeeded());
  EXPECT_FALSE(view->SetInteger(0, 1).Succeeded());
  EXPECT_FALSE(view->GatherRows({1, 0}).Succeeded());
  EXPECT_FALSE(view->AssignIntegers({1, 0}).Succeeded());
  EXPECT_EQ(view->GetValue(0).GetDouble(), 2.0);
  EXPECT_EQ(s->GetColumnCount(), 1);  // "Index" only
  // A view kept across a recomputation reads the new order.
  EXPECT_TRUE(s->FindScriptColumn("script")->SetText("SORT(DP,DP/R,'D',DP/V1)").Succeeded());
  ASSERT_TRUE(s->Compute().Succeeded());
  EXPECT_EQ(view->GetValue(0).GetDouble(), 1.0);
  OnTheFly(s, "M", "S/V3[]");
  EXPECT_TRUE(s->FindColumn("V3")->IsInUse());
  TXFrame* p = Derived(store, "P", "PROJECTION(S,'D',V4)");
  EXPECT_TRUE(s->FindColumn("V4")->IsInUse());
  // Both V4 values are empty and count as equal keys, so they form a single group.
  EXPECT_EQ(p->GetRowCount(), 1);
  // The frame's own column comes first.
  OnTheFly(s, "V1", "CONCAT(DP/V1[],\"!\")");
  EXPECT_FALSE(s->FindColumn("V1")->IsView());
  EXPECT_EQ(Texts(s, "V1"), (Strings{"b!", "a!"}));
}

TEST(Frame, DeletedSourcesAndTheStore) {
  TXDataManager dm;
  TXLocalResultStore* store = dm.GetStoreHolder()->GetStore();
  EXPECT_EQ(dm.GetStoreHolder()->GetStoreId(), store->GetId());
  EXPECT_GT(store->GetId(), 0);
  EXPECT_EQ(dm.GetDictionary(), nullptr);
  Provider(*store, "DP", {{"V1", {S("a")}}});
  // The condition holds for every row, so X has as many rows as DP and its count shows which DP it
  // was computed from.
  TXFrame* x = Derived(*store, "X", "SELECTION(DP,EQUAL(1,1))");
  EXPECT_EQ(store->GetFrameCount(), 2);
  EXPECT_TRUE(store->DeleteFrame("DP").Succeeded());
  EXPECT_FALSE(store->DeleteFrame("DP").Succeeded());
  EXPECT_FALSE(store->DeleteFrame(static_cast<TXFrame*>(nullptr)).Succeeded());
  // Deleting a source keeps the derived frame but marks it stale. X finds its source by name when
  // it computes, so it fails until another DP exists.
  EXPECT_FALSE(x->UpToDate());
  EXPECT_FALSE(x->Compute().Succeeded());
  EXPECT_NE(x->GetLastError().Find("unknown frame \"DP\""), -1);
  // A new provider of that name is picked up.
  Provider(*store, "DP", {{"V1", {S("a"), S("b")}}});
  ASSERT_TRUE(x->Compute().Succeeded());
  EXPECT_EQ(x->GetRowCount(), 2);
  // The counter includes DP, X and the second DP; deletion does not lower it.
  EXPECT_EQ(store->GetFrameCreationCount(), 3);
  // Removing the first frame moves X down to position 0, so positions are not stable across
  // deletions.
  EXPECT_EQ(store->GetFrame(0), x);
}

}  // namespace
