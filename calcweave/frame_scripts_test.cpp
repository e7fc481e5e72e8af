/*
 * Runs the frame builders against an in-memory store and checks three things: the name a builder
 * returns, the script text installed under that name, and the rows the store computes from it. The
 * fixture fills two small provider frames before a test starts, and the expected row numbers below
 * are positions in those tables. Tests read results back through the fixture's helpers, which look
 * a frame up by the returned name. Several tests then repeat the call in update mode and compare
 * the store's creation counter, so a builder that makes a frame again fails even if the name is
 * right. Trace lines are collected through a global sink, which has to be removed before the
 * fixture goes away.
 */
#include "calcweave/frame_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calcweave/calc_node.h"
#include "calcweave/calc_trace.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"

namespace {

using Lines = std::vector<std::string>;

// A provider frame "DP1" (Country, Year, Revenue) and "DP2" (Country2,
// Stock) in a real store; each builder is run in create and in update
// mode and its frames' scripts are read back from the store.
class FrameScriptsTest : public ::testing::Test {
 protected:
  // The variables must be registered before the providers are added, because AddProvider asks the
  // dictionary for their column names. The reset clears static dictionary state, so one test's
  // variables do not leak into the next.
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    country2 = dict.AddProviderVariable("Country2", kTXRoleDimension, kTXDataText, "DP2");
    stock = dict.AddProviderVariable("Stock", kTXRoleMeasure, kTXDataNumber, "DP2");
    // Row order matters to the tests. France appears at rows 0 and 2, apart from each other, so
    // sorting and grouping have something to do. Row 3 holds the characters that scripts
    // themselves use, and row 4 is blank on both dimensions but has a revenue.
    AddProvider("DP1", {country, year, revenue},
                {{S("France"), N(2024), N(10)},
                 {S("Spain"), N(2023), N(3)},
                 {S("France"), N(2023), N(5)},
                 {S("a\",x/y)"), N(2024), N(7)},
                 {TXTypedValue(), TXTypedValue(), N(1)}});
    // Only France also occurs in DP1, so a join of the two has matched rows as well as unmatched
    // ones on both sides.
    AddProvider("DP2", {country2, stock}, {{S("France"), N(100)}, {S("Italy"), N(50)}});
    TXSetCalcTraceSink([this](const TXString& line) { traces.push_back(line.str()); });
  }
  // The sink captures this fixture by pointer, so it is cleared here, before the object is
  // destroyed; a later trace would otherwise write into a dead vector.
  void TearDown() override {
    TXSetCalcTraceSink(nullptr);
    TXVariableDictionnary::ResetForTests();
  }
  static TXTypedValue S(const char* s) { return TXTypedValue::FromString(s); }
  static TXTypedValue N(double d) { return TXTypedValue::FromDouble(d); }
  // The inner lists of rows are records in the order of vars, so rows[r][c] needs a value for each
  // variable, blank ones included. A failed assertion here leaves only this helper, not the
  // calling SetUp.
  void AddProvider(const char* name, const std::vector<TXVariable>& vars,
                   const std::vector<std::vector<TXTypedValue>>& rows) {
    TXFrame* f = store.CreateFrame(TXFrameRequest(name));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->SetRowCount(static_cast<int64_t>(rows.size())).Succeeded());
    for (size_t c = 0; c < vars.size(); ++c) {
      // The name is the dictionary's name at joined level 0, the same level that Args passes to
      // the builders; with another level their scripts would look for columns under different
      // names.
      TXColumn* col = f->CreateColumn(TXColumnRequest(dict.GetColumnName(vars[c], 0), 8, 0, 0, 1, 0));
      ASSERT_TRUE(col);
      for (size_t r = 0; r < rows.size(); ++r) EXPECT_TRUE(col->SetValue(static_cast<int64_t>(r), rows[r][c]).Succeeded());
    }
  }
  TXString Col(TXVariable v) const { return dict.GetColumnName(v, 0); }
  // A missing frame gives a marker text instead of a null dereference, so the comparison fails
  // with a readable message and the test goes on.
  std::string Script(const TXString& frame) {
    TXFrame* f = store.FindFrame(frame);
    return f ? f->GetScript().str() : "<no frame>";
  }
  std::string Formula(const char* frame, const TXString& column) {
    TXFrame* f = store.FindFrame(frame);
    TXColumn* c = f ? f->FindColumn(column) : nullptr;
    return c && c->GetFormula() ? c->GetFormula()->GetText().str() : "<no column>";
  }
  // Reads a whole column as integers, in row order. A missing frame or column gives an empty
  // vector: the loop tests c first, so f is not touched when it is null.
  std::vector<int64_t> Ints(const TXString& frame, const TXString& column) {
    std::vector<int64_t> out;
    TXFrame* f = store.FindFrame(frame);
    TXColumn* c = f ? f->FindColumn(column) : nullptr;
    for (int64_t r = 0; c && r < f->GetRowCount(); ++r) out.push_back(c->GetInteger(r));
    return out;
  }
  TXScriptArgs Args(bool create) { return TXScriptArgs{&store, &dict, 0, create}; }
  static TXDWordArray Keys(std::initializer_list<uint32_t> v) {
    TXDWordArray a;
    for (uint32_t x : v) a.Add(x);
    return a;
  }

  TXVariableDictionnary dict;
  TXLocalResultStore store;
  TXVariable country = 0, year = 0, revenue = 0, country2 = 0, stock = 0;
  Lines traces;
};

// Covers both directions of the sort's row links: Index on the sorted frame leads to source rows,
// and the ReverseIndex column on the source leads to sorted rows.
TEST_F(FrameScriptsTest, SortWritesItsScriptAndSourceIndexAndUpdateOnlyNames) {
  TXString out;
  ASSERT_TRUE(txscripts::BuildSort(Args(true), "W", "DP1", Keys({country, year}), Keys({0, 1}), nullptr, false, out)
                  .Succeeded());
  // Each key adds its reference and a direction letter to the name, A for a descending flag of 0
  // and D for 1. Sorting the same source differently therefore gives a different frame.
  const std::string name = "WSort_C" + std::to_string(country) + "AC" + std::to_string(year) + "D";
  EXPECT_EQ(out.str(), name);
  EXPECT_EQ(Script(out), "SORT(DP1,DP1/ReverseIndex" + name + ",'A',DP1/" + Col(country).str() + ",'D',DP1/" +
                             Col(year).str() + ")");
  EXPECT_EQ(Formula("DP1", TXString("ReverseIndex" + name)), "PUSH_CURRENT_INDEX()");
  // Empty first, then "France" 2024, "France" 2023, "Spain", and the text
  // beginning with a lower-case letter (texts compare as bytes).
  EXPECT_EQ(Ints(out, "Index"), (std::vector<int64_t>{4, 0, 2, 1, 3}));
  // This is the inverse of Index above. Source row 4 is first in the sorted frame, so entry 4 is
  // 0; source row 0 is second, so entry 0 is 1.
  EXPECT_EQ(Ints("DP1", TXString("ReverseIndex" + name)), (std::vector<int64_t>{1, 3, 2, 4, 0}));

  // The counter is taken after the create call, so any frame made by the update call below would
  // show as a difference.
  const int64_t created = store.GetFrameCreationCount();
  TXString again;
  ASSERT_TRUE(txscripts::BuildSort(Args(false), "W", "DP1", Keys({country, year}), Keys({0, 1}), nullptr, false,
                                   again)
                  .Succeeded());
  EXPECT_EQ(again, out);
  EXPECT_EQ(store.GetFrameCreationCount(), created);
}

// With no keys there is nothing to order by, so the script uses a condition that holds on each
// row. The frame and its source index still exist, which lets later steps follow the links as
// usual.
TEST_F(FrameScriptsTest, SortWithoutKeysSelectsAllRows) {
  TXString out;
  ASSERT_TRUE(txscripts::BuildSort(Args(true), "W", "DP1", Keys({}), Keys({}), nullptr, false, out).Succeeded());
  EXPECT_EQ(out.str(), "WSort_");
  EXPECT_EQ(Script(out), "SELECTION(DP1,EQUAL(1,1))");
  EXPECT_EQ(Formula("DP1", "ReverseIndexWSort_"), "PUSH_CURRENT_INDEX()");
  EXPECT_EQ(store.FindFrame(out)->GetRowCount(), 5);
}

// The projection works on runs of equal keys, so it is fed the sorted frame, where the two France
// rows are adjacent. The repeated key stays in the frame's name but is listed once in the script.
TEST_F(FrameScriptsTest, ProjectionListsEachColumnOnceAndUpdateCreatesNothing) {
  TXString sort, out;
  ASSERT_TRUE(txscripts::BuildSort(Args(true), "W", "DP1", Keys({country}), Keys({0}), nullptr, false, sort)
                  .Succeeded());
  ASSERT_TRUE(txscripts::BuildProjection(Args(true), "W", sort, Keys({country, country}), out).Succeeded());
  const std::string c = std::to_string(country);
  EXPECT_EQ(out.str(), "WProj_C" + c + "C" + c + sort.str());
  EXPECT_EQ(Script(out), "PROJECTION(" + sort.str() + ",'D',/" + Col(country).str() + ")");
  // Five source rows give four, since the two France rows form one run.
  EXPECT_EQ(store.FindFrame(out)->GetRowCount(), 4);  // empty, France, Spain, the quoted text

  const int64_t created = store.GetFrameCreationCount();
  TXString again;
  ASSERT_TRUE(txscripts::BuildProjection(Args(false), "W", sort, Keys({country, country}), again).Succeeded());
  EXPECT_EQ(again, out);
  EXPECT_EQ(store.GetFrameCreationCount(), created);
  // A missing source frame fails in either mode.
  EXPECT_FALSE(txscripts::BuildProjection(Args(false), "W", "Nope", Keys({country}), again).Succeeded());
}

// The value contains a quote, a comma, a slash and a parenthesis. The script must carry it as one
// literal with the inner quote doubled, or the text would end early and the rest would be read as
// script.
TEST_F(FrameScriptsTest, DrillQuotesValuesAndBuildsTheReverseIndex) {
  std::vector<std::unique_ptr<TXDrillFilter>> filters;
  filters.push_back(std::make_unique<TXDrillFilter>());
  const TXTypedValue hostile = S("a\",x/y)");
  filters.back()->Set(country, &hostile);
  filters.push_back(std::make_unique<TXDrillFilter>());
  const TXTypedValue y = N(2024);
  filters.back()->Set(year, &y);
  TXString out;
  ASSERT_TRUE(txscripts::BuildDrill(Args(true), "W", "DP1", filters, out).Succeeded());
  // The name is built from the variable references alone; the drill values appear only in the
  // script.
  EXPECT_EQ(out.str(), "W_C" + std::to_string(country) + "_" + std::to_string(year) + "_");
  EXPECT_EQ(Script(out), "SELECTION_EQUALS(DP1,DP1/" + Col(country).str() + ",\"a\"\",x/y)\",DP1/" +
                             Col(year).str() + ",2024)");
  // Exactly the row holding the hostile text.
  EXPECT_EQ(Ints(out, "Index"), (std::vector<int64_t>{3}));
  // Source rows that were not selected get -1. Row 3 is the only one kept and is row 0 of the
  // drill frame.
  EXPECT_EQ(Ints("DP1", TXString("ReverseIndex") + out), (std::vector<int64_t>{-1, -1, -1, 0, -1}));
  EXPECT_EQ(traces.back(), "Compute report : Drill mode");
}

// A piece starts with a comma so it can be appended to an argument list. Dates and times are
// wrapped in a cast to keep their kind, which the bare number would lose, and an empty value
// becomes a call rather than an empty text.
TEST_F(FrameScriptsTest, ConditionPiecesByValueKind) {
  struct Case {
    TXTypedValue value;
    std::string piece;
  } cases[] = {
      {TXTypedValue(), ",S/Date,PUSH_EMPTY(0)"},
      {TXTypedValue::FromDate(36000), ",S/Date,CAST_DATE(36000)"},
      {TXTypedValue::FromTime(3600), ",S/Date,CAST_TIME(3600)"},
      {TXTypedValue::FromString("x"), ",S/Date,\"x\""},
      {TXTypedValue::FromLong(12), ",S/Date,12"},
  };
  for (const Case& c : cases) EXPECT_EQ(txscripts::MakeConditionPiece("S", "Date", c.value).str(), c.piece);
}

// No filter is a success with an empty name, so a caller has to test the name and not only the
// result.
TEST_F(FrameScriptsTest, EmptyDrillLeavesNoFrame) {
  std::vector<std::unique_ptr<TXDrillFilter>> none;
  TXString out;
  const int64_t created = store.GetFrameCreationCount();
  EXPECT_TRUE(txscripts::BuildDrill(Args(true), "W", "DP1", none, out).Succeeded());
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(store.GetFrameCreationCount(), created);
  EXPECT_EQ(traces.back(), "Compute report : Normal mode (no drill)");
}

TEST_F(FrameScriptsTest, BlankLineFilterDropsRowsBlankOnEveryKey) {
  // Stays empty, so the key array alone decides the outcome; the last case needs both to be empty.
  std::vector<std::unique_ptr<TXRankingEntry>> rankings;
  TXString out;
  ASSERT_TRUE(
      txscripts::BuildBlankLineFilter(Args(true), "W", "DP1", Keys({country, year}), rankings, out).Succeeded());
  EXPECT_EQ(out.str(), "W_C0");
  EXPECT_EQ(Script(out), "SELECTION_NOT_EMPTY(DP1,DP1/" + Col(country).str() + ",DP1/" + Col(year).str() + ")");
  // Row 4 goes although its revenue is 1, because revenue is not among the keys.
  EXPECT_EQ(Ints(out, "Index"), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(Ints("DP1", "ReverseIndexW_C0"), (std::vector<int64_t>{0, 1, 2, 3, -1}));
  // No variables at all: no frame.
  TXString none;
  EXPECT_TRUE(txscripts::BuildBlankLineFilter(Args(true), "X", "DP1", Keys({}), rankings, none).Succeeded());
  EXPECT_TRUE(none.IsEmpty());
}

// The filters are applied one after the other. Country keeps DP1 rows 0, 1 and 2, then year 2023
// keeps rows 1 and 2 of those.
TEST_F(FrameScriptsTest, ValueFilterChainsIntersections) {
  TXFilterList filters;
  EXPECT_TRUE(filters.Init(&dict).Succeeded());
  filters.AddEntry(country)->AddValue(S("France"));
  filters.GetAt(0)->AddValue(S("Spain"));
  filters.AddEntry(year)->AddValue(N(2023));
  std::vector<TXFrame*> frames;
  TXString out;
  // Both null pointers are acceptable here because the entries carry plain value lists; no formula
  // column or condition has to be worked out.
  ASSERT_TRUE(txscripts::BuildValueFilter(Args(true), "W", "DP1", filters, nullptr, nullptr, frames, out).Succeeded());
  const std::string c = std::to_string(country), y = std::to_string(year);
  const std::string first = "W_C" + c, second = first + "C" + y;
  EXPECT_EQ(out.str(), second);
  EXPECT_EQ(Script(first), "JOIN_FULL(DP1,WilterValue_C" + c + ")");
  EXPECT_EQ(Script(second), "JOIN_FULL(" + first + ",WilterValue_C" + c + "C" + y + ")");
  EXPECT_EQ(Formula(first.c_str(), "FilterIndex_DP1"), first + "/Index1[]");
  // The second frame's Index1 points into the first frame, not into DP1. Its filter index
  // therefore goes through the first frame's own FilterIndex_DP1, so the result is again a DP1 row
  // however long the chain is.
  EXPECT_EQ(Formula(second.c_str(), "FilterIndex_DP1"), first + "/FilterIndex_DP1[" + second + "/Index1[]]");
  EXPECT_EQ(Ints(second, "FilterIndex_DP1"), (std::vector<int64_t>{1, 2}));
  // DP1 rows 1 and 2 became rows 0 and 1 of the last frame; the others were filtered out and hold
  // -1.
  EXPECT_EQ(Ints("DP1", TXString("ReverseIndex" + second)), (std::vector<int64_t>{-1, 0, 1, -1, -1}));
  EXPECT_EQ(frames.size(), 2u);

  const int64_t created = store.GetFrameCreationCount();
  std::vector<TXFrame*> none;
  TXString again;
  ASSERT_TRUE(txscripts::BuildValueFilter(Args(false), "W", "DP1", filters, nullptr, nullptr, none, again).Succeeded());
  EXPECT_EQ(again, out);
  EXPECT_EQ(store.GetFrameCreationCount(), created);
}

// An empty list makes no intersection, yet the call succeeds and returns a frame with the full
// source, so later steps still have something to read.
TEST_F(FrameScriptsTest, ValueFilterWithoutFiltersFallsBackToAllRows) {
  TXFilterList filters;
  EXPECT_TRUE(filters.Init(&dict).Succeeded());
  std::vector<TXFrame*> frames;
  TXString out;
  ASSERT_TRUE(txscripts::BuildValueFilter(Args(true), "W", "DP1", filters, nullptr, nullptr, frames, out).Succeeded());
  EXPECT_EQ(out.str(), "W_FilterFailedC0");
  EXPECT_EQ(Script(out), "SELECTION(DP1,EQUAL(1,1))");
  EXPECT_EQ(store.FindFrame(out)->GetRowCount(), 5);
  // The whole list is searched, so the test does not depend on where in the trace the line falls.
  EXPECT_NE(std::find(traces.begin(), traces.end(), "Compute filter failed"), traces.end());
}

TEST_F(FrameScriptsTest, JoinWritesLinksAndFreeColumns) {
  // The join condition comes from this link between the two country variables, so it has to be set
  // before BuildJoin runs.
  dict.GetEntry(country2)->m_linked.push_back(country);
  TXStringSet names;
  names.Add("DP1");
  names.Add("DP2");
  TXString out;
  int32_t joined = 0;
  ASSERT_TRUE(txscripts::BuildJoin(Args(true), "P", names, out, joined).Succeeded());
  // DP1 is the starting frame and DP2 is joined to it, which puts the newly added frame first in
  // the name and in the script.
  EXPECT_EQ(out.str(), "PJoinDP2_DP1");
  EXPECT_EQ(joined, 1);
  // Result columns take the dictionary's names at level 1, unlike the source columns, which stay
  // at level 0.
  auto j = [&](TXVariable v) { return "\"" + dict.GetColumnName(v, 1).str() + "\""; };
  // The link's column is named after DP2's variable; DP1's keeps a column
  // of its own.
  EXPECT_EQ(Script(out), "JOIN(DP2,DP1,'+','+',DP2/" + Col(country2).str() + ",DP1/" + Col(country).str() + "," +
                             j(country2) + ",\"=\",DP2/" + Col(stock).str() + "," + j(stock) + ",DP1/" +
                             Col(country).str() + "," + j(country) + ",DP1/" + Col(year).str() + "," + j(year) +
                             ",DP1/" + Col(revenue).str() + "," + j(revenue) + ")");
  // France matches; Italy and the other DP1 rows stand alone.
  EXPECT_EQ(store.FindFrame(out)->GetRowCount(), 6);

  // One frame: that frame itself, no join.
  TXStringSet one;
  one.Add("DP1");
  // Set back to 0 because the earlier join left it at 1; the check below then shows that a single
  // frame does not raise it.
  joined = 0;
  ASSERT_TRUE(txscripts::BuildJoin(Args(true), "P", one, out, joined).Succeeded());
  EXPECT_EQ(out.str(), "DP1");
  EXPECT_EQ(joined, 0);
  TXStringSet empty;
  EXPECT_FALSE(txscripts::BuildJoin(Args(true), "P", empty, out, joined).Succeeded());
  EXPECT_EQ(traces.back(), "ERROR : No frame to join");
}

// Goes through what happens when the requested column name is already taken, then through a
// formula that does not compile and a null frame.
TEST_F(FrameScriptsTest, OnTheFlyColumnsReuseReplaceOrRefuse) {
  TXFrame* dp1 = store.FindFrame("DP1");
  const TXColumnRequest request("Rows", 1, 0, 0, 1, 0);
  ASSERT_TRUE(txframes::CreateOnTheFlyColumn(dp1, request, "PUSH_CURRENT_INDEX()").Succeeded());
  TXColumn* first = dp1->FindColumn("Rows");
  // A calculated column of that name is reused with the new text.
  ASSERT_TRUE(txframes::CreateOnTheFlyColumn(dp1, request, "ADD(1,0)").Succeeded());
  EXPECT_EQ(dp1->FindColumn("Rows"), first);
  // Row 3 tells the two formulas apart: the row index would give 3, while the new text gives 1.
  EXPECT_EQ(first->GetInteger(3), 1);
  // A data column in use by a script is refused, untouched and untraced.
  TXString sort;
  ASSERT_TRUE(
      txscripts::BuildSort(Args(true), "W", "DP1", Keys({country}), Keys({0}), nullptr, false, sort).Succeeded());
  // Counted after the sort, whose script now names the country column, so only traces from the
  // refused call could change it.
  const size_t before = traces.size();
  EXPECT_FALSE(txframes::CreateOnTheFlyColumn(dp1, TXColumnRequest(Col(country), 8, 0, 0, 1, 0), "ADD(1,0)")
                   .Succeeded());
  EXPECT_EQ(traces.size(), before);
  EXPECT_EQ(dp1->FindColumn(Col(country))->GetValue(1).GetText().str(), "Spain");
  // A faulty formula: the column is removed again.
  EXPECT_FALSE(txframes::CreateOnTheFlyColumn(dp1, TXColumnRequest("Bad", 1, 0, 0, 1, 0), "NOPE(").Succeeded());
  EXPECT_FALSE(dp1->FindColumn("Bad"));
  EXPECT_EQ(traces.back(), "Cannot create on the fly column");
  EXPECT_FALSE(txframes::CreateOnTheFlyColumn(nullptr, request, "ADD(1,0)").Succeeded());
  EXPECT_EQ(traces.back(), "ERROR : cannot create on the fly column (null pointer)");
}

// Separates a variable the frame lacks, which can be answered with an error value, from arguments
// that make the call itself fail.
TEST_F(FrameScriptsTest, ValueAtRowModes) {
  TXFrame* dp1 = store.FindFrame("DP1");
  TXTypedValue v;
  EXPECT_TRUE(txframes::GetValueAtRow(&dict, dp1, country, 1, v, 0, true, true).Succeeded());
  EXPECT_EQ(v.GetText().str(), "Spain");
  // Stock belongs to DP2, so DP1 has no column for it; the call still succeeds and the error is
  // carried in the value's kind.
  EXPECT_TRUE(txframes::GetValueAtRow(&dict, dp1, stock, 1, v, 0, true, true).Succeeded());
  EXPECT_EQ(v.GetKind(), kTXValueError);
  EXPECT_FALSE(txframes::GetValueAtRow(&dict, nullptr, country, 1, v, 0, true, false).Succeeded());
  // Rows run from 0 to 4, so 5 is the first one past the end.
  EXPECT_FALSE(txframes::GetValueAtRow(&dict, dp1, country, 5, v, 0, true, false).Succeeded());
  EXPECT_FALSE(txframes::GetValueAtRow(nullptr, dp1, country, 0, v, 0, true, false).Succeeded());
}

}  // namespace
