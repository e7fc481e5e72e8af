// Benchmark of the engine against SQLite in memory on the script chain of a
// table with two breaks and sums: sort on three dimensions, projections on
// (d1, d2, d3), (d1, d2) and (d1), and the sums of two measures at each
// level. SQLite computes the same three GROUP BY ... ORDER BY queries in the
// same run. Prints both times, their ratio and the time per row.
//
//   bench_dataforge [rows...]      (default: 1000000 10000000)

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dataforge/local_result_store.h"

namespace {

struct Data {
  std::vector<std::string> d1, d2;
  std::vector<int32_t> d3;
  std::vector<double> m1, m2;
};

Data Generate(int64_t n) {
  Data d;
  std::mt19937_64 rng(42);
  d.d1.reserve(n);
  d.d2.reserve(n);
  for (int64_t i = 0; i < n; ++i) {
    d.d1.push_back("Region " + std::to_string(rng() % 50));
    d.d2.push_back("City " + std::to_string(rng() % 200));
    d.d3.push_back(static_cast<int32_t>(rng() % 12));
    d.m1.push_back(static_cast<double>(rng() % 100000) / 100.0);
    d.m2.push_back(static_cast<double>(rng() % 1000));
  }
  return d;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool Check(TXSuccess r, TXFrame* f) {
  if (r.Succeeded()) return true;
  std::fprintf(stderr, "failed: %s\n", f ? f->GetLastError().c_str() : "");
  std::exit(1);
}

// Returns seconds; `groups` gets the detail row count.
double RunEngine(const Data& d, int64_t& groups, double& total) {
  TXLocalResultStore store;
  TXFrame* dp = store.CreateFrame(TXFrameRequest("DP"));
  const int64_t n = static_cast<int64_t>(d.d3.size());
  dp->SetRowCount(n);
  TXColumn* c1 = dp->CreateColumn(TXColumnRequest("D1", 8, 2, 0, 1, 0));
  TXColumn* c2 = dp->CreateColumn(TXColumnRequest("D2", 8, 2, 0, 1, 0));
  TXColumn* c3 = dp->CreateColumn(TXColumnRequest("D3", 8, 2, 0, 1, 0));
  TXColumn* c4 = dp->CreateColumn(TXColumnRequest("M1", 8, 2, 0, 1, 0));
  TXColumn* c5 = dp->CreateColumn(TXColumnRequest("M2", 8, 2, 0, 1, 0));
  for (int64_t i = 0; i < n; ++i) {
    c1->SetValue(i, TXTypedValue::FromString(d.d1[i]));
    c2->SetValue(i, TXTypedValue::FromString(d.d2[i]));
    c3->SetValue(i, TXTypedValue::FromLong(d.d3[i]));
    c4->SetValue(i, TXTypedValue::FromDouble(d.m1[i]));
    c5->SetValue(i, TXTypedValue::FromDouble(d.m2[i]));
  }
  auto t0 = std::chrono::steady_clock::now();
  TXColumn* r = dp->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0));
  Check(r->GetFormula()->SetText("PUSH_CURRENT_INDEX()"), dp);
  auto frame = [&store](const char* name, const char* script) {
    TXFrame* f = store.CreateFrame(TXFrameRequest(name));
    f->CreateScriptColumn("s")->SetText(script);
    Check(f->Compute(), f);
    return f;
  };
  auto column = [](TXFrame* f, const char* name, const char* formula) {
    TXColumn* c = f->CreateColumn(TXColumnRequest(name, 7, 0, 0, 1, 0));
    Check(c->GetFormula()->SetText(formula), f);
    return c;
  };
  frame("S", "SORT(DP,DP/R,'A',DP/D1,'A',DP/D2,'A',DP/D3)");
  TXFrame* p3 = frame("P3", "PROJECTION(S,'D',/D1,/D2,/D3)");
  TXFrame* p2 = frame("P2", "PROJECTION(P3,'D',/D1,/D2)");
  TXFrame* p1 = frame("P1", "PROJECTION(P2,'D',/D1)");
  for (TXFrame* p : {p3, p2, p1}) {
    column(p, "SUM1", "AGG(\"SUM\",S/M1)");
    column(p, "SUM2", "AGG(\"SUM\",S/M2)");
  }
  const double secs = Seconds(t0);
  groups = p3->GetRowCount();
  total = 0;
  for (int64_t i = 0; i < p1->GetRowCount(); ++i) total += p1->FindColumn("SUM1")->GetValue(i).GetDouble();
  return secs;
}

double RunSqlite(const Data& d, int64_t& groups, double& total) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "CREATE TABLE t(d1 TEXT, d2 TEXT, d3 INTEGER, m1 REAL, m2 REAL)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?)", -1, &ins, nullptr);
  for (size_t i = 0; i < d.d3.size(); ++i) {
    sqlite3_bind_text(ins, 1, d.d1[i].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, d.d2[i].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(ins, 3, d.d3[i]);
    sqlite3_bind_double(ins, 4, d.m1[i]);
    sqlite3_bind_double(ins, 5, d.m2[i]);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const char* queries[] = {
      "SELECT d1,d2,d3,SUM(m1),SUM(m2) FROM t GROUP BY d1,d2,d3 ORDER BY d1,d2,d3",
      "SELECT d1,d2,SUM(m1),SUM(m2) FROM t GROUP BY d1,d2 ORDER BY d1,d2",
      "SELECT d1,SUM(m1),SUM(m2) FROM t GROUP BY d1 ORDER BY d1",
  };
  auto t0 = std::chrono::steady_clock::now();
  groups = 0;
  total = 0;
  for (int q = 0; q < 3; ++q) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, queries[q], -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (q == 0) ++groups;
      if (q == 2) total += sqlite3_column_double(st, 1);
    }
    sqlite3_finalize(st);
  }
  const double secs = Seconds(t0);
  sqlite3_close(db);
  return secs;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int64_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoll(argv[i]));
  if (sizes.empty()) sizes = {1000000, 10000000};
  std::printf("%12s %12s %12s %8s %14s %10s\n", "rows", "engine s", "sqlite s", "ratio", "engine ns/row", "groups");
  for (int64_t n : sizes) {
    Data d = Generate(n);
    int64_t g1 = 0, g2 = 0;
    double s1 = 0, s2 = 0;
    const double te = RunEngine(d, g1, s1);
    const double ts = RunSqlite(d, g2, s2);
    std::printf("%12lld %12.3f %12.3f %7.1fx %14.1f %10lld%s\n", static_cast<long long>(n), te, ts, ts / te,
                te * 1e9 / static_cast<double>(n), static_cast<long long>(g1),
                (g1 == g2 && std::abs(s1 - s2) < 1e-6 * std::abs(s2) + 1e-6) ? "" : "  RESULTS DIFFER");
  }
  return 0;
}
