// Computes a table block (Country, City, the sum of Revenue; a filter on
// Country) over generated providers of 100k, 1M and 10M rows, and reading
// every group's sum, and prints the time per size beside DuckDB (one thread,
// through its Node.js package, when scripts/bench installed it) and SQLite
// (in memory) computing the same grouped sums in the same run, rows loaded
// before timing; each in a process of its own, with its peak resident
// memory per row. Every figure is one thread.
// Then the same block keeping the top 10 cities of each country by summed
// revenue, beside SQLite's ROW_NUMBER() OVER (PARTITION BY country ORDER BY
// SUM(revenue) DESC) on the same rows.
//
//   bin/bench_calculator [engine|ranked] [rows...]
//   ("engine": the calculator alone; "ranked": the calculator alone, keeping
//   the top cities)

#include <sqlite3.h>

#include "bench_peer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/column.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"

namespace {

// Reads the clock itself, so the interval ends at the moment of the call.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// 5000 is a multiple of 50, so a city always falls in the same country: row 5137 is City137 and
// Country37, as is row 137. Each country therefore has 100 cities, and the filter leaves 40 x 100
// = 4,000 groups once there are 5,000 rows. Changing either constant so that it no longer divides
// evenly would multiply the groups.
constexpr int kCountries = 50;
constexpr int kCities = 5000;

std::string CountryOf(long i) { return "Country" + std::to_string(i % kCountries); }
std::string CityOf(long i) { return "City" + std::to_string(i % kCities); }
// Values run from 0 to 249.75 in steps of a quarter, which a double holds exactly. Sums of them at
// these sizes are exact too, whatever the order of adding, and main relies on this when it
// compares totals with ==.
double RevenueOf(long i) { return static_cast<double>(i % 1000) * 0.25; }
// For the ranking: every city's sum differs from the others of its country,
// so that a cut with ties keeps exactly as many as ROW_NUMBER().
double RankedRevenueOf(long i) { return static_cast<double>(i % kCities) * 0.25 + 1; }
// With 40 countries kept, the ranked run should end with 400 groups.
constexpr int kTop = 10;

// The filter keeps 40 of the 50 countries.
bool Kept(int country) { return country < 40; }

// groups and total serve as the checksum that main compares between the systems; only seconds is a
// measurement.
struct Result {
  double seconds = 0;
  long groups = 0;
  double total = 0;
};

// Loads the rows, describes the block and prepares it, all before the clock starts. What is timed
// is Compute and the reading of every group's sum.
Result RunCalculator(long rows, bool ranked = false) {
  TXVariableDictionnary dict;
  dict.SetIndependentFlag(true);
  const TXVariable country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
  const TXVariable city = dict.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
  const TXVariable revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  for (TXVariable v : {country, city, revenue}) dict.GetEntry(v)->m_subtype = 5;
  TXDataManager dm;
  dm.SetDictionary(&dict);
  TXLocalResultStore* store = dm.GetStoreHolder()->GetStore();
  TXFrame* f = store->CreateFrame(TXFrameRequest("DP1"));
  (void)f->SetRowCount(rows);
  // The column names come from the dictionary, so that each column belongs to the variable it was
  // declared for. The three columns must be filled in the same order as the variables: country,
  // city, revenue.
  TXColumn* c0 = f->CreateColumn(TXColumnRequest(dict.GetColumnName(country, 0), 8, 0, 0, 1, 0));
  TXColumn* c1 = f->CreateColumn(TXColumnRequest(dict.GetColumnName(city, 0), 8, 0, 0, 1, 0));
  TXColumn* c2 = f->CreateColumn(TXColumnRequest(dict.GetColumnName(revenue, 0), 8, 0, 0, 1, 0));
  for (long i = 0; i < rows; ++i) {
    (void)c0->SetValue(i, TXTypedValue::FromString(CountryOf(i)));
    (void)c1->SetValue(i, TXTypedValue::FromString(CityOf(i)));
    (void)c2->SetValue(i, TXTypedValue::FromDouble(ranked ? RankedRevenueOf(i) : RevenueOf(i)));
  }

  Result result;
  {
    // The block and the calculator live in this inner scope, while the dictionary and the data
    // manager they were given are declared outside it and so outlive them.
    auto root = std::make_unique<TXBlockDescr>();
    (void)root->Init(&dict);
    root->m_nAxisCount = 1;
    root->m_nKind = 1;
    // One level per variable, the country first and the city inside it, which matches GROUP BY
    // country, city on the SQLite side.
    for (TXVariable v : {country, city}) {
      auto* level = new TXMetricDescr;
      (void)level->Init(&dict);
      (void)level->AddVariable(v);
      root->GetLevelList(0)->Add(level);
    }
    root->GetItemList()->CreateItem(city, 1, 0, 0);
    root->GetItemList()->CreateItem(revenue, 1, 0, 0);
    if (ranked) {
      auto* r = new TXRankingDescr;
      (void)r->Init(&dict);
      r->SetVariable(revenue);
      // Cities are ranked by revenue, and the country stands as the preceding variable so that the
      // ranking starts again in each country. This is the counterpart of PARTITION BY country in
      // RunSqlite.
      r->m_nRankedVariable = city;
      r->m_nTopValue = kTop;
      r->m_precedingVariables.Add(country);
      TXCalcContext context;
      context.AddDimension(country);
      context.AddDimension(city);
      r->SetContext(context);
      root->GetSortList(0)->Add(r);
    }
    // One filter entry holds all the kept names, Country0 to Country39, the same list RunSqlite
    // puts in its IN clause. Both take it from Kept, so the two cannot drift apart.
    TXFilterEntry* filter = root->GetFilterList()->AddEntry(country);
    for (int c = 0; c < kCountries; ++c)
      if (Kept(c)) filter->AddValue(TXTypedValue::FromString("Country" + std::to_string(c)));
    (void)root->Prepare();

    TXReportCalculator calc;
    (void)calc.Init(&dm, root.get(), "Bench", "0");
    auto t0 = std::chrono::steady_clock::now();
    if (!calc.Compute().Succeeded()) std::printf("compute failed\n");
    result.groups = calc.GetCount(root.get(), 0, 0, 0);
    // Reading the cells is part of the measured work, as stepping through the result rows is for
    // SQLite.
    for (int32_t r = 0; r < result.groups; ++r) {
      TXTypedValue v;
      (void)calc.GetValue(revenue, r, 0, v, 1);
      result.total += v.ToDouble();
    }
    // Taken before the scope closes, so destroying the calculator and the block is not counted.
    result.seconds = Seconds(t0);
  }
  return result;
}

Result RunSqlite(long rows, bool ranked = false) {
  Result result;
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return result;
  // BEGIN puts all the inserts in one transaction; without it SQLite would commit after each row
  // and loading would take far longer.
  sqlite3_exec(db, "CREATE TABLE t(country TEXT, city TEXT, revenue REAL); BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?)", -1, &ins, nullptr);
  for (long i = 0; i < rows; ++i) {
    const std::string a = CountryOf(i), b = CityOf(i);
    // SQLITE_TRANSIENT makes SQLite copy the text, which it needs because a and b die at the end
    // of each pass while the statement keeps its bindings.
    sqlite3_bind_text(ins, 1, a.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, b.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, ranked ? RankedRevenueOf(i) : RevenueOf(i));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  std::string in;
  for (int c = 0; c < kCountries; ++c)
    if (Kept(c)) in += std::string(in.empty() ? "" : ",") + "'Country" + std::to_string(c) + "'";
  const std::string grouped = "SELECT country, city, SUM(revenue) FROM t WHERE country IN (" + in +
                              ") GROUP BY country, city";
  // The window function runs after the grouping, which is why it can order by SUM(revenue). Its
  // number can't be tested in the WHERE of the same SELECT, hence the outer query with n <= 10.
  const std::string sql =
      ranked ? "SELECT country, city, s FROM (SELECT country, city, SUM(revenue) AS s, ROW_NUMBER() OVER "
               "(PARTITION BY country ORDER BY SUM(revenue) DESC) AS n FROM t WHERE country IN (" +
                   in + ") GROUP BY country, city) WHERE n <= " + std::to_string(kTop) + " ORDER BY country, s DESC"
             : grouped + " ORDER BY country, city";
  // Preparing the query is inside the timing; loading and committing are not.
  auto t0 = std::chrono::steady_clock::now();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW) {
    ++result.groups;
    // Column 2, counted from 0, is the sum in both forms of the query.
    result.total += sqlite3_column_double(q, 2);
  }
  sqlite3_finalize(q);
  result.seconds = Seconds(t0);
  sqlite3_close(db);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  bool engineOnly = false, ranked = false;
  // Arguments may come in any order. A word that is neither a mode nor a positive number is
  // ignored, since atol answers 0 for it.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "engine") engineOnly = true;
    else if (std::string(argv[i]) == "ranked") engineOnly = ranked = true;
    else if (long n = std::atol(argv[i]); n > 0) sizes.push_back(n);
  }
  if (sizes.empty()) sizes = {100000, 1000000, 10000000};
  // This mode runs in the present process without forking, so it has no peak memory to report.
  if (engineOnly) {
    for (long rows : sizes) std::printf("%10ld %12.3f s\n", rows, RunCalculator(rows, ranked).seconds);
    return 0;
  }
  // Leaves ok and peakBytes unset, because TXRunIsolated fills them in the child after the
  // function returns.
  auto figures = [](const Result& r) {
    TXBenchFigures f;
    f.seconds = r.seconds;
    f.groups = r.groups;
    f.total = r.total;
    return f;
  };
  std::string why;
  std::printf("%10s %9s %9s %9s %9s %9s %9s %9s %8s  %s\n", "rows", "calc s", "duckdb s", "sqlite s", "x duckdb",
              "sqlite x", "calc B/r", "duck B/r", "ns/row", "groups");
  for (long rows : sizes) {
    const TXBenchFigures calc = TXRunIsolated([&] { return figures(RunCalculator(rows)); });
    const TXBenchFigures duck = TXRunDuckDb("calculator", rows, why);
    const TXBenchFigures sql = TXRunIsolated([&] { return figures(RunSqlite(rows)); });
    // Calculator and SQLite must agree exactly, which the quarter steps allow; DuckDB's total is
    // compared with a small tolerance.
    bool same = calc.ok && sql.ok && calc.groups == sql.groups && calc.total == sql.total;
    if (duck.ok) same = same && calc.groups == duck.groups && TXSameTotals(calc.total, duck.total);
    // The dashes remain in the DuckDB columns when it could not be run.
    char d[3][16] = {"-", "-", "-"};
    if (duck.ok) {
      std::snprintf(d[0], sizeof d[0], "%.3f", duck.seconds);
      // The two ratios point opposite ways. With calculator 0.2 s, DuckDB 0.4 s and SQLite 1.0 s,
      // this prints 0.50x and the SQLite column 5.0x, and both mean the calculator is faster.
      std::snprintf(d[1], sizeof d[1], "%.2fx", calc.seconds / duck.seconds);
      std::snprintf(d[2], sizeof d[2], "%.1f", static_cast<double>(duck.peakBytes) / static_cast<double>(rows));
    }
    std::printf("%10ld %9.3f %9s %9.3f %9s %8.1fx %9.1f %9s %8.1f  %lld %s\n", rows, calc.seconds, d[0], sql.seconds,
                d[1], sql.seconds / calc.seconds, static_cast<double>(calc.peakBytes) / static_cast<double>(rows), d[2],
                calc.seconds * 1e9 / static_cast<double>(rows), static_cast<long long>(calc.groups),
                same ? "same sums" : "DIFFERENT");
  }
  if (!why.empty()) std::printf("DuckDB not measured: %s; SQLite alone is the peer.\n", why.c_str());
  std::printf("x duckdb: calculator time / DuckDB time; sqlite x: SQLite time / calculator time; B/r: peak resident "
              "bytes per row; ns/row: calculator time per row (near-linear when flat). One thread each.\n");

  std::printf("\ntop %d cities of each country by summed revenue, beside SQLite's ROW_NUMBER()\n", kTop);
  std::printf("%10s %9s %9s %9s %8s  %s\n", "rows", "calc s", "sqlite s", "sqlite x", "ns/row", "kept");
  // The ranked comparison has SQLite as its only peer, and the group count checks that both cut at
  // the same place.
  for (long rows : sizes) {
    const TXBenchFigures calc = TXRunIsolated([&] { return figures(RunCalculator(rows, true)); });
    const TXBenchFigures sql = TXRunIsolated([&] { return figures(RunSqlite(rows, true)); });
    const bool same = calc.ok && sql.ok && calc.groups == sql.groups && calc.total == sql.total;
    std::printf("%10ld %9.3f %9.3f %8.1fx %8.1f  %lld %s\n", rows, calc.seconds, sql.seconds,
                sql.seconds / calc.seconds, calc.seconds * 1e9 / static_cast<double>(rows),
                static_cast<long long>(calc.groups), same ? "same sums" : "DIFFERENT");
  }
  return 0;
}
