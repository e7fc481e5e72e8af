/*
 * Tests the script language from end to end: scripts and formulas are given as text to frames of a
 * fresh store, and the resulting columns are compared as texts. Most tests start from the provider
 * frame DP and run a table of cases, either replacing one derived frame for each case or adding a
 * calculated column under a new name. In the expected texts "-" stands for an empty value and
 * "#ERR" with a number for an error value. Tests that install a CALL handler put the previous one
 * back, because the handler is not part of the store.
 */
#include "dataforge/script_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cubestore/user_function_host.h"
#include "dataforge/script_call.h"
#include "dataforge/script_quote.h"
#include "dataforge/frames_testing.h"

namespace {

using namespace dftest;

// DP: six provider rows with a text, an integer and a double (one empty).
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    dp = Provider(store, "DP",
                  {{"V1", {S("b"), S("a"), S("b"), S("a"), S("c"), S("a")}},
                   {"V2", {L(2), L(1), L(1), L(2), L(1), L(1)}},
                   {"V3", {D(1.5), D(2), D(3), D(4), E(), D(6)}}});
  }
  // The chain of a table with two breaks: sort, projection on both keys,
  // projection on the first.
  void MakeChain() {
    // R must exist before the sort is made, since SORT names it as its reverse index and an
    // unknown column makes the script fail. The sort's Index becomes 1,5,3,2,0,4. P2 then has five
    // groups, (a,1), (a,2), (b,1), (b,2) and (c,1), and P1 has three: a, b and c.
    OnTheFly(dp, "R", "PUSH_CURRENT_INDEX()", 1);
    sort = Derived(store, "S", "SORT(DP,DP/R,'A',DP/V1,'A',DP/V2)");
    p2 = Derived(store, "P2", "PROJECTION(S,'D',/V1,/V2)");
    p1 = Derived(store, "P1", "PROJECTION(P2,'D',/V1)");
  }

  TXLocalResultStore store;
  // These pointers do not own their frames; the store does, and deleting a frame leaves its
  // pointer dangling. The last three stay null until MakeChain runs.
  TXFrame* dp = nullptr;
  TXFrame* sort = nullptr;
  TXFrame* p2 = nullptr;
  TXFrame* p1 = nullptr;
};

TEST_F(Engine, SortIsStableMultiKeyWithReverseIndex) {
  // Keys come as direction and column pairs, the most significant first. Under 'A',V1,'A',V2 the
  // rows with "a" are 1, 3 and 5 with V2 of 1, 2 and 1, so they come out as 1, 5, 3. Descending
  // order also keeps ties in source order: 'D',V2 starts with rows 0 and 3, which both hold 2.
  struct Case {
    const char* keys;
    Strings index;
  } cases[] = {
      {",'A',DP/V1,'A',DP/V2", {"1", "5", "3", "2", "0", "4"}},
      {",'D',DP/V1,'A',DP/V2", {"4", "2", "0", "1", "5", "3"}},
      {",'A',DP/V1", {"1", "3", "5", "0", "2", "4"}},  // ties keep source order
      {",'A',DP/V3", {"4", "0", "1", "2", "3", "5"}},  // empty first
      {",'D',DP/V3", {"5", "3", "2", "1", "0", "4"}},
      {",'D',DP/V2", {"0", "3", "1", "2", "4", "5"}},
  };
  OnTheFly(dp, "R", "PUSH_CURRENT_INDEX()", 1);
  // The last case leaves S sorted by V2 descending, and the check after the loop reads V3 through
  // that order.
  for (const Case& c : cases) {
    (void)store.DeleteFrame("S");  // absent before the first case
    TXFrame* s = Derived(store, "S", std::string("SORT(DP,DP/R") + c.keys + ")");
    EXPECT_EQ(Texts(s, "Index"), c.index) << c.keys;
    // R[s] = k where Index[k] = s
    for (int64_t k = 0; k < s->GetRowCount(); ++k) {
      // For the first case Index is 1,5,3,2,0,4, so R must be 4,0,3,2,5,1: provider row 0 stands
      // at sorted position 4.
      EXPECT_EQ(dp->FindColumn("R")->GetInteger(s->FindColumn("Index")->GetInteger(k)), k) << c.keys;
    }
  }
  // The sort shows its source's columns through "Index".
  EXPECT_EQ(Texts(store.FindFrame("S"), "V3"), (Strings{"1.5", "4", "2", "3", "-", "6"}));
}

TEST_F(Engine, SortOfMixedKindsFollowsTheTypedOrder) {
  // Mixed kinds, wide integers and dates take the general comparison path.
  TXFrame* mx = Provider(store, "MX",
                         {{"K", {S("b"), L(3), E(), V::FromDate(5), D(-1e9), S("a"), L(3), V::FromDate(-2)}},
                          {"W", {L(100000000), L(-100000000), L(0), L(7), L(7), L(0), L(-1), L(2)}}});
  OnTheFly(mx, "R", "PUSH_CURRENT_INDEX()", 1);
  // The expected order of kinds is empty, number, text, date. Ascending K therefore gives row 2,
  // then -1e9 and the two 3s, then "a" and "b", then the dates -2 and 5. In the last case rows 3
  // and 4 tie on W with 7, and K puts the number of row 4 before the date of row 3.
  struct Case {
    const char* keys;
    Strings index;
  } cases[] = {
      {",'A',MX/K", {"2", "4", "1", "6", "5", "0", "7", "3"}},
      {",'D',MX/K", {"3", "7", "0", "5", "1", "6", "4", "2"}},
      {",'A',MX/W", {"1", "6", "2", "5", "7", "3", "4", "0"}},
      {",'D',MX/W,'A',MX/K", {"0", "4", "3", "7", "2", "5", "6", "1"}},
  };
  for (const Case& c : cases) {
    (void)store.DeleteFrame("S");  // absent before the first case
    TXFrame* s = Derived(store, "S", std::string("SORT(MX,MX/R") + c.keys + ")");
    EXPECT_EQ(Texts(s, "Index"), c.index) << c.keys;
  }
}

TEST_F(Engine, SortWithoutKeysIsASelectionOfEveryRow) {
  // The condition does not depend on the row, so its single true value has to select all six rows.
  TXFrame* s = Derived(store, "S", "SELECTION(DP,EQUAL(1,1))");
  EXPECT_EQ(Texts(s, "Index"), (Strings{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(Texts(s, "V1"), Texts(dp, "V1"));
}

TEST_F(Engine, ProjectionGroupsAndIndex) {
  MakeChain();
  // With 'D' the keys split the source into runs and Index holds the last row of each run: sort
  // rows 0-2, 3-4 and 5 give 2, 4, 5. Without keys the whole source is one run. Without 'D' the
  // groups are the distinct values in ascending order and Index holds the first row of each, so
  // "b" gives row 0 and not row 2.
  struct Case {
    const char* script;
    Strings index;
    const char* key;
    Strings keys;
  } cases[] = {
      {"PROJECTION(S,'D',/V1)", {"2", "4", "5"}, "V1", {"a", "b", "c"}},
      {"PROJECTION(S,'D',/V1,S/V2)", {"1", "2", "3", "4", "5"}, "V2", {"1", "2", "1", "2", "1"}},
      {"PROJECTION(S,'D')", {"5"}, "Index", {"5"}},
      {"PROJECTION(DP,V1)", {"1", "0", "4"}, "V1", {"a", "b", "c"}},  // ascending values
      {"PROJECTION(DP,DP/V2,DP/V2)", {"1", "0"}, "V2", {"1", "2"}},   // a repeated key once
      {"PROJECTION(DP,DP/V3)", {"4", "0", "1", "2", "3", "5"}, "V3", {"-", "1.5", "2", "3", "4", "6"}},
  };
  for (const Case& c : cases) {
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = Derived(store, "X", c.script);
    EXPECT_EQ(Texts(x, "Index"), c.index) << c.script;
    EXPECT_EQ(Texts(x, c.key), c.keys) << c.script;
  }
  // A projection shows only its keys.
  EXPECT_EQ(p1->FindColumn("V2"), nullptr);
  EXPECT_EQ(p1->FindColumn("V3"), nullptr);
}

TEST_F(Engine, RowLinksOverAChainOfProjections) {
  MakeChain();
  // Has the same groups as P1 but is made straight from the sort, so it is linked to P2 only
  // through their common source S.
  TXFrame* sib = Derived(store, "P1b", "PROJECTION(S,'D',/V1)");
  // PROJECTOR goes from a row to its group, and GET_MIN_INDEX and GET_MAX_INDEX go from a group to
  // its first and last rows. From DP the link passes through the reverse index: provider row 0 is
  // at sorted position 4, which lies in P2 row 3, which lies in P1 row 1. Empty brackets on a
  // finer frame read the first row of the group, so S/V3[] for "b" reads sort row 3, which is
  // provider row 2, and gives 3.
  struct Case {
    TXFrame** frame;
    const char* formula;
    Strings values;
  } cases[] = {
      {&sort, "PROJECTOR(P2/Index)", {"0", "0", "1", "2", "3", "4"}},
      {&p2, "PROJECTOR(P1/Index)", {"0", "0", "1", "1", "2"}},
      {&sort, "P2/P_P1[PROJECTOR(P2/Index)]", {"0", "0", "0", "1", "1", "2"}},
      {&dp, "PROJECTOR(P1/Index)", {"1", "0", "1", "0", "2", "0"}},  // through the sort
      {&p1, "GET_MIN_INDEX(S/Index)", {"0", "3", "5"}},
      {&p1, "GET_MAX_INDEX(S/Index)", {"2", "4", "5"}},
      {&p1, "GET_MIN_INDEX(P2/Index)", {"0", "2", "4"}},
      {&p1, "GET_MAX_INDEX(P2/Index)", {"1", "3", "4"}},
      {&sib, "GET_MAX_INDEX(P2/Index)", {"1", "3", "4"}},  // sibling below the same sort
      {&p1, "S/V1[P2/Index[P1/Index[]]]", {"a", "b", "c"}},
      {&p1, "S/V3[]", {"2", "3", "-"}},  // first row of each group
      {&p1, "DP/V2[]", {"1", "1", "1"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "C" + std::to_string(i++);
    // The formula reads P_P1 from P2, so that column has to be there before the formula is set.
    if (c.formula == std::string("P2/P_P1[PROJECTOR(P2/Index)]")) OnTheFly(p2, "P_P1", "PROJECTOR(P1/Index)", 1);
    TXColumn* col = OnTheFly(*c.frame, name.c_str(), c.formula);
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(Texts(*c.frame, name.c_str()), c.values) << c.formula;
  }
}

TEST_F(Engine, Aggregates) {
  MakeChain();
  // Group "a" covers provider rows 1, 5 and 3, whose V3 values 2, 6 and 4 give sum 12 and average
  // 4. Group "c" has only an empty V3, so its count is 0 while its sum, average, minimum and
  // maximum are empty. Aggregating P2/V2 counts each P2 group once: "a" gives 1+2=3, where S/V2
  // gives 1+1+2=4.
  struct Case {
    TXFrame** frame;
    const char* formula;
    Strings values;
  } cases[] = {
      {&p1, "AGG(\"SUM\",S/V3)", {"12", "4.5", "-"}},
      {&p1, "AGG(\"COUNT\",S/V3)", {"3", "2", "0"}},
      {&p1, "AGG(\"AVG\",S/V3)", {"4", "2.25", "-"}},
      {&p1, "AGG(\"MIN\",S/V3)", {"2", "1.5", "-"}},
      {&p1, "AGG(\"MAX\",S/V3)", {"6", "3", "-"}},
      {&p1, "AGG(\"SUM\",S/V2)", {"4", "3", "1"}},
      {&p1, "AGG(\"SUM\",DP/V3)", {"12", "4.5", "-"}},  // from the provider, through the sort
      {&p1, "AGG(\"SUM\",P2/V2)", {"3", "3", "1"}},
      {&p2, "AGG(\"SUM\",S/V3)", {"8", "4", "3", "1.5", "-"}},
      {&p1, "AGG(\"SUM\",S/V1)", {"#ERR7", "#ERR7", "#ERR7"}},  // texts: wrong type
      {&p1, "AGG(\"MAX\",S/V1)", {"a", "b", "c"}},
      {&p2, "ADD(1,0)", {"1", "1", "1", "1", "1"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The columns of earlier cases stay on their frames, so each case needs a name of its own.
    std::string name = "A" + std::to_string(i++);
    OnTheFly(*c.frame, name.c_str(), c.formula);
    EXPECT_EQ(Texts(*c.frame, name.c_str()), c.values) << c.formula;
  }
  // The value of a row parameter: the group's sum looked up by key.
  OnTheFly(p1, "SUMV3", "AGG(\"SUM\",S/V3)");
  // CTX finds the P1 row whose V1 equals the V1 of the current P2 row and returns its SUMV3. P2
  // has the keys a,a,b,b,c, so the sums 12 and 4.5 each appear twice.
  OnTheFly(p2, "CT", "CTX(P1/SUMV3,'A',P1/V1,P2/V1[])");
  EXPECT_EQ(Texts(p2, "CT"), (Strings{"12", "12", "4.5", "4.5", "-"}));
  // A new provider value or a rewritten index is read on the next refresh.
  EXPECT_TRUE(dp->FindColumn("V3")->SetValue(4, D(10)).Succeeded());
  // Provider row 4 is the only row of group "c", so its sum goes from empty to 10 and the other
  // groups keep theirs.
  ASSERT_TRUE(p1->RefreshCalculatedColumns().Succeeded());
  EXPECT_EQ(Texts(p1, "SUMV3"), (Strings{"12", "4.5", "10"}));
  EXPECT_TRUE(sort->FindColumn("Index")->SetValue(5, L(0)).Succeeded());  // row 4 replaced by row 0
  ASSERT_TRUE(p1->RefreshCalculatedColumns().Succeeded());
  // Group "c" still covers sort row 5, but that row now points to provider row 0, so its sum is
  // 1.5. The groups themselves are not formed again.
  EXPECT_EQ(Texts(p1, "SUMV3"), (Strings{"12", "4.5", "1.5"}));
}

TEST_F(Engine, RowOperators) {
  // Holds two constants that the formulas read by fixed row: CONSTV7[0] is 10 and CONSTV7[1] is
  // 0.5.
  Provider(store, "K", {{"CONSTV7", {L(10), D(0.5)}}});
  // An empty operand gives an empty result in arithmetic and in GREATER, a text in arithmetic
  // gives #ERR7 and a division by zero #ERR10. The exact square of 4294967295 ends in 025; the
  // expected 024 is the nearest double. CAST_DATE_TIME takes the seconds first and the day number
  // second, so day 2 with 3600 seconds is 1900-01-01 01:00:00. A formula without row references,
  // such as ADD(2147483647,1), still fills all six rows.
  struct Case {
    const char* formula;
    Strings values;
  } cases[] = {
      {"ADD(DP/V2[],K/CONSTV7[0])", {"12", "11", "11", "12", "11", "11"}},
      {"MUL(DP/V3[],K/CONSTV7[1])", {"0.75", "1", "1.5", "2", "-", "3"}},
      {"DIV(DP/V2[],SUB(DP/V2[],1))", {"2", "#ERR10", "#ERR10", "2", "#ERR10", "#ERR10"}},
      {"MOD(7,DP/V2[])", {"1", "0", "0", "1", "0", "0"}},
      {"NEG(DP/V3[])", {"-1.5", "-2", "-3", "-4", "-", "-6"}},
      {"MUL(4294967295,4294967295)", Strings(6, "18446744065119617024")},
      {"ADD(2147483647,1)", Strings(6, "2147483648")},
      {"ADD(DP/V1[],1)", {"#ERR7", "#ERR7", "#ERR7", "#ERR7", "#ERR7", "#ERR7"}},
      {"CONCAT(DP/V1[],DP/V2[])", {"b2", "a1", "b1", "a2", "c1", "a1"}},
      {"EQUAL(DP/V1[],\"a\")", {"0", "1", "0", "1", "0", "1"}},
      {"NOT_EQUAL(DP/V2[],1)", {"1", "0", "0", "1", "0", "0"}},
      {"GREATER(DP/V3[],2)", {"0", "0", "1", "1", "-", "1"}},
      {"LESS_EQUAL(DP/V1[],\"a\")", {"0", "1", "0", "1", "0", "1"}},
      {"LESS(DP/V1[],1)", {"#ERR7", "#ERR7", "#ERR7", "#ERR7", "#ERR7", "#ERR7"}},
      {"AND(GREATER(DP/V3[],2),EQUAL(DP/V2[],1))", {"0", "0", "1", "0", "-", "1"}},
      {"IF(EQUAL(DP/V2[],1),DP/V1[],\"two\")", {"two", "a", "b", "two", "c", "a"}},
      {"CAST_DATE(36000)", {"1998-07-24", "1998-07-24", "1998-07-24", "1998-07-24", "1998-07-24", "1998-07-24"}},
      {"CAST_DATE_TIME(3600,DP/V2[])",
       {"1900-01-01 01:00:00", "1899-12-31 01:00:00", "1899-12-31 01:00:00", "1900-01-01 01:00:00",
        "1899-12-31 01:00:00", "1899-12-31 01:00:00"}},
      {"PUSH_EMPTY(0)", {"-", "-", "-", "-", "-", "-"}},
      {"DP/V1[ADD(PUSH_CURRENT_INDEX(),1)]", {"a", "b", "a", "c", "a", "-"}},  // past the end: empty
      {"DP/V1[-1]", {"-", "-", "-", "-", "-", "-"}},
      // The formula language's function library.
      {"UPPER(CONCAT(DP/V1[],\"x\"))", {"BX", "AX", "BX", "AX", "CX", "AX"}},
      {"LENGTH(TRIM(CONCAT(\"  \",DP/V1[])))", Strings(6, "1")},
      {"LEFT(\"abc\",DP/V2[])", {"ab", "a", "a", "ab", "a", "a"}},
      {"RIGHT(\"abc\",5)", Strings(6, "abc")},
      {"MATCHES(DP/V1[],\"*b*\")", {"1", "0", "1", "0", "0", "0"}},
      {"ABS(NEG(DP/V3[]))", {"1.5", "2", "3", "4", "-", "6"}},
      {"ROUND(DP/V3[],0)", {"2", "2", "3", "4", "-", "6"}},
      {"YEAR(CAST_DATE(36000))", Strings(6, "1998")},
      {"DAY(DP/V1[])", Strings(6, "#ERR7")},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "O" + std::to_string(i++);
    OnTheFly(dp, name.c_str(), c.formula);
    EXPECT_EQ(Texts(dp, name.c_str()), c.values) << c.formula;
  }
}

TEST_F(Engine, JoinKeepsUnmatchedRowsOfBothSides) {
  Provider(store, "DPC", {{"K", {L(1), L(2), L(3)}}, {"X", {S("x1"), S("x2"), S("x3")}}});
  Provider(store, "DPA", {{"K2", {L(2), L(2), L(4)}}, {"Y", {S("y0"), S("y1"), S("y2")}}});
  TXFrame* j = Derived(store, "J",
                       "JOIN(DPC,DPA,'+','+',DPC/K,DPA/K2,\"K_J\",\"=\",DPC/X,\"X_J\",DPA/Y,\"Y_J\")");
  // Key 2 matches two rows of DPA and so appears twice. Keys 1 and 3 have no partner on the right
  // and key 4 has none on the left; -1 marks the missing side, and columns read through it are
  // empty.
  EXPECT_EQ(Texts(j, "Index1"), (Strings{"0", "1", "1", "2", "-1"}));
  EXPECT_EQ(Texts(j, "Index2"), (Strings{"-1", "0", "1", "-1", "2"}));
  // The key output takes its value from whichever side has a row, so the last row shows 4 although
  // DPC has no such key.
  EXPECT_EQ(Texts(j, "K_J"), (Strings{"1", "2", "2", "3", "4"}));
  EXPECT_EQ(Texts(j, "X_J"), (Strings{"x1", "x2", "x2", "x3", "-"}));
  EXPECT_EQ(Texts(j, "Y_J"), (Strings{"-", "y0", "y1", "-", "y2"}));
  // A join has Index1 and Index2 in place of the single Index of the other frame functions.
  EXPECT_EQ(j->FindColumn("Index"), nullptr);
  EXPECT_EQ(Texts(j, "X"), (Strings{"x1", "x2", "x2", "x3", "-"}));  // the first argument's, via Index1
  // Only output pieces: every pair (no link to hold).
  TXFrame* cross = Derived(store, "J2", "JOIN(DPC,DPA,'+','+',DPC/X,\"X\",DPA/Y,\"Y\")");
  // Three rows on each side without a key pair give 3 x 3 = 9 rows.
  EXPECT_EQ(cross->GetRowCount(), 9);
}

TEST_F(Engine, JoinFullIntersectsFilterValues) {
  TXFrame* fv = Provider(store, "FV", {{"V1", {S("a"), S("c")}}});
  // The frames are matched on the column name they share, V1. Provider rows 1, 3 and 5 hold "a"
  // and row 4 holds "c", so those four remain in source order.
  TXFrame* i1 = Derived(store, "I1", "JOIN_FULL(DP,FV)");
  EXPECT_EQ(Texts(i1, "Index1"), (Strings{"1", "3", "4", "5"}));
  EXPECT_EQ(Texts(i1, "Index2"), (Strings{"0", "0", "1", "0"}));
  EXPECT_EQ(Texts(i1, "V2"), (Strings{"1", "2", "1", "1"}));
  OnTheFly(i1, "FilterIndex_DP", "I1/Index1[]", 1);
  Provider(store, "FV2", {{"V2", {L(1)}}});
  TXFrame* i2 = Derived(store, "I2", "JOIN_FULL(I1,FV2)");
  EXPECT_EQ(Texts(i2, "Index1"), (Strings{"0", "2", "3"}));
  // Index1 of I2 counts rows of I1, not of DP. Reading I1's FilterIndex_DP at rows 0, 2 and 3
  // turns them into provider rows 1, 4 and 5.
  OnTheFly(i2, "FilterIndex_DP", "I1/FilterIndex_DP[I2/Index1[]]", 1);
  EXPECT_EQ(Texts(i2, "FilterIndex_DP"), (Strings{"1", "4", "5"}));
  EXPECT_EQ(Texts(i2, "V1"), (Strings{"a", "c", "a"}));
  // New filter values: the intersection is out of date until recomputed.
  EXPECT_TRUE(fv->SetRowCount(1).Succeeded());
  EXPECT_FALSE(i1->UpToDate());
  // I2 does not read FV itself; it is out of date because it reads I1.
  EXPECT_FALSE(i2->UpToDate());
  ASSERT_TRUE(i2->Compute().Succeeded());
  // Only "a" is left as a filter value, so I1 keeps provider rows 1, 3 and 5, and V2 = 1 then
  // removes row 3. Computing I2 has to bring I1 up to date first.
  EXPECT_EQ(Texts(i2, "FilterIndex_DP"), (Strings{"1", "5"}));
}

TEST_F(Engine, SelectionsOfRows) {
  // An empty comparison result does not select its row, so GREATER leaves out row 4.
  // SELECTION_EQUALS needs all its column and value pairs to match, whereas SELECTION_NOT_EMPTY
  // needs just one filled column: row 4 has no V3 but is kept when V1 is listed too. A selection
  // without matches is a valid frame of zero rows.
  struct Case {
    const char* script;
    Strings index;
  } cases[] = {
      {"SELECTION(DP,GREATER(DP/V3[],2))", {"2", "3", "5"}},
      {"SELECTION(DP,EQUAL(DP/V1[],\"a\"))", {"1", "3", "5"}},
      {"SELECTION_EQUALS(DP,DP/V1,\"a\",DP/V2,1)", {"1", "5"}},
      {"SELECTION_EQUALS(DP,DP/V3,PUSH_EMPTY(0))", {"4"}},
      {"SELECTION_NOT_EMPTY(DP,DP/V3)", {"0", "1", "2", "3", "5"}},
      {"SELECTION_NOT_EMPTY(DP,DP/V3,DP/V1)", {"0", "1", "2", "3", "4", "5"}},
      {"SELECTION_EQUALS(DP,DP/V1,\"z\")", {}},
  };
  for (const Case& c : cases) {
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = Derived(store, "X", c.script);
    EXPECT_EQ(Texts(x, "Index"), c.index) << c.script;
  }
}

TEST_F(Engine, SelectionEqualsMatchesEveryLiteralKind) {
  // The last value is a text that contains a quote followed by script syntax. Its literal has to
  // double the quote, or the text would end early and the rest would be read as script.
  TXFrame* t = Provider(store, "T",
                        {{"X",
                          {E(), S("Paris"), V::FromDate(36000), V::FromTime(3600), V::FromDateTime(36000, 3600),
                           L(12), D(12.5), V::FromCharacter('Q'), S("say \"hi\""), V::FromDate(-3),
                           S("a\"),SELECTION_EQUALS(T,T/X,\"b")}}});
  // Numbers match by value, so 12 and 12.0 both find row 5, and the text "Q" finds the single
  // character in row 7. Kinds do not mix otherwise: the text "12" finds nothing. Read as a signed
  // 32-bit number, 4294967293 is -3, the day number in row 9.
  struct Case {
    std::string literal;
    Strings rows;
  } cases[] = {
      {"PUSH_EMPTY(0)", {"0"}},
      {"\"Paris\"", {"1"}},
      {"CAST_DATE(36000)", {"2"}},
      {"CAST_TIME(3600)", {"3"}},
      {"CAST_DATE_TIME(3600,36000)", {"4"}},
      {"12", {"5"}},
      {"12.0", {"5"}},
      {"12.5", {"6"}},
      {"'Q'", {"7"}},
      {"\"Q\"", {"7"}},
      {"\"say \"\"hi\"\"\"", {"8"}},
      {"36000", {}},  // a number never equals a date
      {"\"12\"", {}},
      {"CAST_DATE(4294967293)", {"9"}},  // a negative day number written as %u
  };
  for (const Case& c : cases) {
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = Derived(store, "X", "SELECTION_EQUALS(T,T/X," + c.literal + ")");
    EXPECT_EQ(Texts(x, "Index"), c.rows) << c.literal;
  }
  // Every value written as its literal selects its own row.
  for (int64_t r = 0; r < t->GetRowCount(); ++r) {
    const std::string lit = TXMakeScriptLiteral(t->FindColumn("X")->GetValue(r)).str();
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = Derived(store, "X", "SELECTION_EQUALS(T,T/X," + lit + ")");
    // Exactly one row may match, so this also checks that no two of the values compare equal.
    EXPECT_EQ(Texts(x, "Index"), Strings{std::to_string(r)}) << lit;
  }
}

TEST_F(Engine, EmptyFrames) {
  Provider(store, "Z", {{"V1", {}}, {"V3", {}}});
  OnTheFly(store.FindFrame("Z"), "R", "PUSH_CURRENT_INDEX()", 1);
  // Each script needs to succeed with zero rows, not fail. JOIN_FULL(DP,Z) has a filled left side,
  // yet no row of it finds a partner in Z.
  const char* scripts[] = {"SORT(Z,Z/R,'A',Z/V1)", "PROJECTION(Z,'D',/V1)", "PROJECTION(Z,V1)",
                           "SELECTION_NOT_EMPTY(Z,Z/V1)", "JOIN_FULL(DP,Z)", "SELECTION(Z,EQUAL(1,1))",
                           "JOIN(Z,Z,'+','+',Z/V1,Z/V1,\"V\",\"=\")"};
  for (const char* s : scripts) {
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = Derived(store, "X", s);
    EXPECT_EQ(x->GetRowCount(), 0) << s;
  }
  TXFrame* p = Derived(store, "PZ", "PROJECTION(Z,'D',/V1)");
  // Aggregates and row links over a projection without groups have no row to compute and must
  // still be accepted.
  OnTheFly(p, "A", "AGG(\"SUM\",Z/V3)");
  OnTheFly(p, "M", "GET_MIN_INDEX(Z/Index)", 1);
  EXPECT_EQ(p->GetRowCount(), 0);
}

TEST_F(Engine, BadScriptsFailWithAClearMessage) {
  Provider(store, "P", {{"V1", {S("a")}}});
  // Each message is only a part of the expected error text, so the wording around it may change
  // without breaking the test.
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"SORT(NOFRAME,NOFRAME/R,'A',NOFRAME/V1)", "unknown frame \"NOFRAME\""},
      {"SELECTION_EQUALS(DP,DP/NOCOL,1)", "unknown column \"NOCOL\" in frame \"DP\""},
      {"SORT(DP,DP/V1,'X',DP/V1)", "a sort direction is 'A' or 'D'"},
      {"SORT(DP,DP/NOREV,'A',DP/V1)", "unknown column \"NOREV\""},
      {"PROJECTION(DP,'D',OTHER/V1)", "unknown frame \"OTHER\""},
      {"PROJECTION(DP,'D',P/V1)", "\"P/V1\" is not a column of \"DP\""},
      {"SELECTION(DP,DP/V1)", "needs a row"},
      {"SELECTION(DP,FOO(1))", "unknown function \"FOO\""},
      {"EQUAL(1,1)", "unknown frame function \"EQUAL\""},
      {"JOIN(DP,DP,'+','+',DP/V1,DP/V2,\"V\",\"<\")", "the only JOIN comparison is \"=\""},
      {"SELECTION(DP,AGG(\"MEDIAN\",DP/V3))", "unknown aggregate \"MEDIAN\""},
      {"SELECTION(DP,CALL(1))", "CALL"},
      {"SELECTION($LOCALFRAME$,EQUAL(1,1))", "placeholder left"},
  };
  for (const Case& c : cases) {
    (void)store.DeleteFrame("X");  // absent before the first case
    TXFrame* x = store.CreateFrame(TXFrameRequest("X"));
    (void)x->CreateScriptColumn("s")->SetText(c.script);  // a bad script fails here or when computed
    // Whether the text was refused when it was set or fails only now, Compute must report failure
    // and leave a message on the frame.
    EXPECT_FALSE(x->Compute().Succeeded()) << c.script;
    EXPECT_NE(x->GetLastError().Find(c.message), -1) << c.script << " -> " << x->GetLastError().str();
    EXPECT_EQ(x->GetRowCount(), 0);
    // A failed frame stays out of date, so it cannot pass for a valid result with no rows.
    EXPECT_FALSE(x->UpToDate());
  }
  // A formula that fails leaves the column and says why.
  TXColumn* c = OnTheFly(dp, "BAD", "ADD(DP/NOPE[],1)", 8, false);
  EXPECT_NE(dp->GetLastError().Find("unknown column \"NOPE\""), -1) << dp->GetLastError().str();
  // The column keeps its formula although evaluation failed; the reason is found on the frame.
  EXPECT_TRUE(c->IsCalculated());
}

TEST_F(Engine, FramesThatReadEachOtherFail) {
  TXFrame* a = store.CreateFrame(TXFrameRequest("A"));
  TXFrame* b = store.CreateFrame(TXFrameRequest("B"));
  // Setting the text succeeds because the cycle does not exist yet; it is complete once B reads A,
  // and is found when A is computed.
  EXPECT_TRUE(a->CreateScriptColumn("s")->SetText("SELECTION(B,EQUAL(1,1))").Succeeded());
  EXPECT_TRUE(b->CreateScriptColumn("s")->SetText("SELECTION(A,EQUAL(1,1))").Succeeded());
  EXPECT_FALSE(a->Compute().Succeeded());
  EXPECT_NE(a->GetLastError().Find("depends on itself"), -1) << a->GetLastError().str();
  // The shortest cycle: a frame that names itself as its source.
  TXFrame* self = store.CreateFrame(TXFrameRequest("SELF"));
  EXPECT_TRUE(self->CreateScriptColumn("s")->SetText("SELECTION(SELF,EQUAL(1,1))").Succeeded());
  EXPECT_FALSE(self->Compute().Succeeded());
}

}  // namespace

namespace {

using namespace dftest;

// Accepts only variable 7 with one argument, so a test can reach both outcomes: CALL(7,2) gives
// 102, while CALL(8,1) clears *ok and returns an error value.
TXTypedValue Plus100(uint32_t variable, const std::vector<TXTypedValue>& args, bool* ok) {
  *ok = variable == 7 && args.size() == 1;
  if (!*ok) return TXTypedValue::FromError(kTXErrorCannotCompute);
  return TXTypedValue::FromDouble(args[0].ToDouble() + 100);
}

// CALL reaches user functions by name and function variables by reference.
TEST_F(Engine, CallReachesUserFunctionsAndFunctionVariables) {
  // The library is looked up relative to the running test program, in the lib directory beside the
  // one that holds the executable. /proc/self/exe makes this independent of the working directory,
  // but it exists only on Linux.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  TXString lib((exe.parent_path().parent_path() / "lib" / "libudf_twice.so").string());
  ASSERT_TRUE(TXUserFunctionHost::Get().LoadLibrary(lib).Succeeded()) << TXUserFunctionHost::Get().GetLastError().str();
  OnTheFly(dp, "T", "CALL(\"Twice\",DP/V2[])");
  EXPECT_EQ(Texts(dp, "T"), (Strings{"4", "2", "2", "4", "2", "2"}));
  OnTheFly(dp, "W", "CALL(\"Twice\",\"x\")");  // a wrong argument shows the error value
  EXPECT_EQ(Texts(dp, "W"), Strings(6, "#ERR17"));
  // An unknown function makes the formula itself fail with a message, unlike a wrong argument,
  // which gives an error value in each row.
  OnTheFly(dp, "U", "CALL(\"Nobody\",1)", 8, false);
  EXPECT_NE(dp->GetLastError().Find("no user function \"Nobody\""), -1);

  TXScriptFunctionCall previous = TXSetScriptFunctionCall(&Plus100);
  OnTheFly(dp, "F", "CALL(7,DP/V2[])");
  EXPECT_EQ(Texts(dp, "F"), (Strings{"102", "101", "101", "102", "101", "101"}));
  OnTheFly(dp, "G", "CALL(8,1)");
  EXPECT_EQ(Texts(dp, "G"), Strings(6, "#ERR17"));
  // The handler and the loaded library outlive this test's store, so both are put back for the
  // tests that follow.
  TXSetScriptFunctionCall(previous);
  TXUserFunctionHost::Get().ResetForTests();
}

}  // namespace

namespace {

// Stands for outside state that the store cannot see change; CurrentPage returns it whatever
// variable and arguments it is given.
int g_page = 0;
TXTypedValue CurrentPage(uint32_t, const std::vector<TXTypedValue>&, bool* ok) {
  *ok = true;
  return TXTypedValue::FromLong(g_page);
}

// A column that calls functions answers for the moment it is read; reading
// it leaves the frame up to date.
TEST_F(Engine, ColumnsThatCallFunctionsAreEvaluatedAtEveryRead) {
  TXScriptFunctionCall previous = TXSetScriptFunctionCall(&CurrentPage);
  TXFrame* k = Provider(store, "K", {{"X", {L(1)}}});
  g_page = 3;
  TXColumn* page = OnTheFly(k, "PAGE", "ADD(CALL(9),K/X[])");
  TXColumn* fixed = OnTheFly(k, "FIXED", "ADD(K/X[],1)");
  // K/X is 1, so page 3 gives 4 here. After g_page changes to 7 the same read must give 8, with no
  // refresh in between.
  EXPECT_EQ(page->GetValue(0).ToLong(), 4);
  g_page = 7;
  EXPECT_EQ(page->GetValue(0).ToLong(), 8);
  // FIXED calls no function, so its value does not depend on g_page.
  EXPECT_EQ(fixed->GetValue(0).ToLong(), 2);
  OnTheFly(k, "R", "PUSH_CURRENT_INDEX()", 1);
  Derived(store, "S", "SORT(K,K/R,'A',K/X)");
  EXPECT_TRUE(store.FindFrame("S")->UpToDate());
  page->GetValue(0);
  // Evaluating PAGE again must not count as a change of K, or each read would put the sort made
  // from K out of date.
  EXPECT_TRUE(store.FindFrame("S")->UpToDate());
  TXSetScriptFunctionCall(previous);
}

}  // namespace
