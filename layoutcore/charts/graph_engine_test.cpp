// The chart's computed values over the sample data: per-category sums and
// the total of "Revenue by Product".
#include <gtest/gtest.h>

#include "calcweave/report_calculator.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/render/sample_report_testing.h"

namespace {

// The fixture builds the sample report, and the expected sums below hold for that data only.
class ChartValuesTest : public TXSampleReportFixture {
 protected:
  ChartValuesTest() : TXSampleReportFixture(972000) {}
};

TEST_F(ChartValuesTest, RevenueByProductSumsPerCategoryAndInTotal) {
  TXArrayULong variables;
  variables.Add(vars[2]);  // Product
  variables.Add(vars[4]);  // Revenue
  // Variables are passed in the order added: Product gives the chart its three categories and
  // Revenue its single dependent.
  TXGraphBlockFmt* chart = report.BuildChartBlock(variables, POINT{150, 1050}, nullptr, nullptr);
  ASSERT_NE(chart, nullptr);
  chart->SetName("Revenue by Product");
  chart->ShowTitle(1);
  // The order matters from here on: the report is computed first, then its calculator resolves the
  // chart's values, and only then can the engine be bound to them.
  ASSERT_TRUE(report.Compute().Succeeded());
  TXReportCalculator* calc = report.GetCalculator();
  ASSERT_NE(calc, nullptr);
  TXGraphEngine engine(chart);
  ASSERT_TRUE(engine.BindCalcContext(calc, calc->ResolveComputed(chart->GetCalcStruct())).Succeeded());
  int32_t categories = 0, dependents = 0;
  ASSERT_TRUE(engine.GetAxisSize(0, categories).Succeeded());
  ASSERT_TRUE(engine.GetAxisSize(1, dependents).Succeeded());
  EXPECT_EQ(categories, 3);
  EXPECT_EQ(dependents, 1);
  const double expected[] = {32200, 54400, 67200};  // Chairs, Lamps, Tables
  // EXPECT_EQ does not stop the test, so the second bound keeps a wrong category count from
  // reading past the three expected sums.
  for (int32_t c = 0; c < categories && c < 3; ++c) {
    double sum = 0;
    ASSERT_TRUE(engine.SumValues(-1, -1, c, -1, 0, sum).Succeeded());
    EXPECT_DOUBLE_EQ(sum, expected[c]) << c;
  }
  double total = 0, absolute = 0;
  // With -1 in place of the category the sum runs over all of them: 32200 + 54400 + 67200 =
  // 153800.
  ASSERT_TRUE(engine.SumValues(-1, -1, -1, -1, 0, total).Succeeded());
  ASSERT_TRUE(engine.SumValues(0, 0, -1, -1, 1, absolute).Succeeded());
  EXPECT_DOUBLE_EQ(total, 153800);
  EXPECT_DOUBLE_EQ(absolute, 153800);
  double lo = 0, hi = 0;
  engine.GetSerieRange(chart->GetSerie(0), lo, hi);
  EXPECT_DOUBLE_EQ(lo, 32200);  // the smallest and largest category value
  EXPECT_DOUBLE_EQ(hi, 67200);
  engine.Unbind();
  double none = 0;
  // An unbound engine has to report failure rather than succeed with a sum of 0.
  EXPECT_FALSE(engine.SumValues(-1, -1, -1, -1, 0, none).Succeeded());
}

}  // namespace
