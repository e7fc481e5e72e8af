// Benchmark of the engine on the script chains a table with breaks writes,
// against DuckDB (one thread, through its Node.js package) and SQLite in
// memory doing the equivalent GROUP BY ... ORDER BY queries in the same run:
//  - break: SORT(DP,DP/R,'A',DP/D1,'A',DP/D2), PROJECTION(S,'D',/D1,/D2) and
//    the sums of two measures (d1 = i % 50, d2 = i % 1000, m1 = i * 0.5,
//    m2 = i % 13);
//  - levels: a sort on three keys (two texts, one number, out of order),
//    projections on (d1, d2, d3), (d1, d2) and (d1) and two sums at each.
// Each system runs in a process of its own, so that its peak resident memory
// above its start (the table and the computation) is its own. Prints the
// times, the engine's time as a multiple of DuckDB's, SQLite's time as a
// multiple of the engine's, and the peak bytes per row. Every figure is one
// thread.
//
//   bench_dataforge [break|levels|engine]... [rows...]
//                  (default: both chains, 1000000 10000000 rows; "engine"
//                  runs the engine alone, as a profiler wants it)

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "dataforge/local_result_store.h"

namespace {

// The rows of the two tables, as formulas of the row number (duckdb_peer.js
// makes the same rows).
struct BreakRow {
  int32_t d1, d2, m2;
  double m1;
};
BreakRow BreakAt(int64_t i) {
  return {static_cast<int32_t>(i % 50), static_cast<int32_t>(i % 1000), static_cast<int32_t>(i % 13),
          static_cast<double>(i) * 0.5};
}
struct LevelRow {
  std::string d1, d2;
  int32_t d3;
  double m1, m2;
};
LevelRow LevelAt(int64_t i) {
  const uint64_t h = (static_cast<uint64_t>(i) * 2654435761u) % 4294967296u;
  return {"Region " + std::to_string((h >> 8) % 50), "City " + std::to_string((h >> 16) % 200),
          static_cast<int32_t>((h >> 4) % 12), static_cast<double>(h % 100000) / 100.0,
          static_cast<double>((h >> 12) % 1000)};
}

// The engine-only mode prints the time of each step.
bool g_steps = false;
std::chrono::steady_clock::time_point g_step;
void Step(const char* what) {
  if (!g_steps) return;
  std::printf("  %-28s %8.3f s\n", what, TXSecondsSince(g_step));
  g_step = std::chrono::steady_clock::now();
}

void Check(TXSuccess r, TXFrame* f) {
  if (r.Succeeded()) return;
  std::fprintf(stderr, "failed: %s\n", f ? f->GetLastError().c_str() : "");
  std::exit(1);
}

TXFrame* Frame(TXLocalResultStore& store, const char* name, const char* script) {
  TXFrame* f = store.CreateFrame(TXFrameRequest(name));
  Check(f->CreateScriptColumn("s")->SetText(script), f);
  Check(f->Compute(), f);
  Step(script);
  return f;
}

void Sum(TXFrame* f, const char* name, const char* formula) {
  TXColumn* c = f->CreateColumn(TXColumnRequest(name, 7, 0, 0, 1, 0));
  Check(c->GetFormula()->SetText(formula), f);
  Step(formula);
}

// Reads every group's first sum, as a report reads its cells.
double Total(TXFrame* p, const char* column) {
  double total = 0;
  TXColumn* c = p->FindColumn(column);
  for (int64_t i = 0; i < p->GetRowCount(); ++i) total += c->GetValue(i).ToDouble();
  return total;
}

TXBenchFigures EngineBreak(int64_t n) {
  TXLocalResultStore store;
  TXFrame* dp = store.CreateFrame(TXFrameRequest("DP"));
  (void)dp->SetRowCount(n);
  TXColumn* c[4];
  const char* names[] = {"D1", "D2", "M1", "M2"};
  for (int k = 0; k < 4; ++k) c[k] = dp->CreateColumn(TXColumnRequest(names[k], 8, 2, 0, 1, 0));
  for (int64_t i = 0; i < n; ++i) {
    const BreakRow r = BreakAt(i);
    (void)c[0]->SetValue(i, TXTypedValue::FromLong(r.d1));
    (void)c[1]->SetValue(i, TXTypedValue::FromLong(r.d2));
    (void)c[2]->SetValue(i, TXTypedValue::FromDouble(r.m1));
    (void)c[3]->SetValue(i, TXTypedValue::FromLong(r.m2));
  }
  const auto t0 = std::chrono::steady_clock::now();
  g_step = t0;
  TXColumn* rev = dp->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0));
  Check(rev->GetFormula()->SetText("PUSH_CURRENT_INDEX()"), dp);
  Step("R = PUSH_CURRENT_INDEX()");
  Frame(store, "S", "SORT(DP,DP/R,'A',DP/D1,'A',DP/D2)");
  TXFrame* p = Frame(store, "P", "PROJECTION(S,'D',/D1,/D2)");
  Sum(p, "SUM1", "AGG(\"SUM\",S/M1)");
  Sum(p, "SUM2", "AGG(\"SUM\",S/M2)");
  TXBenchFigures f;
  f.groups = p->GetRowCount();
  f.total = Total(p, "SUM1");
  f.seconds = TXSecondsSince(t0);
  return f;
}

TXBenchFigures EngineLevels(int64_t n) {
  TXLocalResultStore store;
  TXFrame* dp = store.CreateFrame(TXFrameRequest("DP"));
  (void)dp->SetRowCount(n);
  TXColumn* c[5];
  const char* names[] = {"D1", "D2", "D3", "M1", "M2"};
  for (int k = 0; k < 5; ++k) c[k] = dp->CreateColumn(TXColumnRequest(names[k], 8, 2, 0, 1, 0));
  for (int64_t i = 0; i < n; ++i) {
    const LevelRow r = LevelAt(i);
    (void)c[0]->SetValue(i, TXTypedValue::FromString(r.d1));
    (void)c[1]->SetValue(i, TXTypedValue::FromString(r.d2));
    (void)c[2]->SetValue(i, TXTypedValue::FromLong(r.d3));
    (void)c[3]->SetValue(i, TXTypedValue::FromDouble(r.m1));
    (void)c[4]->SetValue(i, TXTypedValue::FromDouble(r.m2));
  }
  const auto t0 = std::chrono::steady_clock::now();
  g_step = t0;
  TXColumn* rev = dp->CreateColumn(TXColumnRequest("R", 1, 1, 0, 1, 0));
  Check(rev->GetFormula()->SetText("PUSH_CURRENT_INDEX()"), dp);
  Step("R = PUSH_CURRENT_INDEX()");
  Frame(store, "S", "SORT(DP,DP/R,'A',DP/D1,'A',DP/D2,'A',DP/D3)");
  TXFrame* p3 = Frame(store, "P3", "PROJECTION(S,'D',/D1,/D2,/D3)");
  TXFrame* p2 = Frame(store, "P2", "PROJECTION(P3,'D',/D1,/D2)");
  TXFrame* p1 = Frame(store, "P1", "PROJECTION(P2,'D',/D1)");
  for (TXFrame* p : {p3, p2, p1}) {
    Sum(p, "SUM1", "AGG(\"SUM\",S/M1)");
    Sum(p, "SUM2", "AGG(\"SUM\",S/M2)");
  }
  TXBenchFigures f;
  f.groups = p3->GetRowCount();
  f.total = Total(p3, "SUM1");
  for (TXFrame* p : {p2, p1}) (void)Total(p, "SUM1");
  f.seconds = TXSecondsSince(t0);
  return f;
}

// SQLite: the table loaded through prepared inserts, then the queries.
TXBenchFigures Sqlite(const char* workload, int64_t n) {
  const bool levels = std::string(workload) == "levels";
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db,
               levels ? "CREATE TABLE t(d1 TEXT, d2 TEXT, d3 INTEGER, m1 REAL, m2 REAL)"
                      : "CREATE TABLE t(d1 INTEGER, d2 INTEGER, m1 REAL, m2 INTEGER)",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, levels ? "INSERT INTO t VALUES (?,?,?,?,?)" : "INSERT INTO t VALUES (?,?,?,?)", -1, &ins,
                     nullptr);
  for (int64_t i = 0; i < n; ++i) {
    if (levels) {
      const LevelRow r = LevelAt(i);
      sqlite3_bind_text(ins, 1, r.d1.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 2, r.d2.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, r.d3);
      sqlite3_bind_double(ins, 4, r.m1);
      sqlite3_bind_double(ins, 5, r.m2);
    } else {
      const BreakRow r = BreakAt(i);
      sqlite3_bind_int(ins, 1, r.d1);
      sqlite3_bind_int(ins, 2, r.d2);
      sqlite3_bind_double(ins, 3, r.m1);
      sqlite3_bind_int(ins, 4, r.m2);
    }
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  std::vector<const char*> queries;
  if (levels) {
    queries = {"SELECT d1,d2,d3,SUM(m1),SUM(m2) FROM t GROUP BY d1,d2,d3 ORDER BY d1,d2,d3",
               "SELECT d1,d2,SUM(m1),SUM(m2) FROM t GROUP BY d1,d2 ORDER BY d1,d2",
               "SELECT d1,SUM(m1),SUM(m2) FROM t GROUP BY d1 ORDER BY d1"};
  } else {
    queries = {"SELECT d1,d2,SUM(m1),SUM(m2) FROM t GROUP BY d1,d2 ORDER BY d1,d2"};
  }
  const int sumColumn = levels ? 3 : 2;
  const auto t0 = std::chrono::steady_clock::now();
  TXBenchFigures f;
  for (size_t q = 0; q < queries.size(); ++q) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, queries[q], -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (q != 0) continue;
      ++f.groups;
      f.total += sqlite3_column_double(st, sumColumn);
    }
    sqlite3_finalize(st);
  }
  f.seconds = TXSecondsSince(t0);
  sqlite3_close(db);
  return f;
}

double PerRow(const TXBenchFigures& f, int64_t n) { return static_cast<double>(f.peakBytes) / static_cast<double>(n); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int64_t> sizes;
  std::vector<std::string> chains;
  bool engineOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "engine") engineOnly = true;
    else if (a == "break" || a == "levels") chains.push_back(a);
    else if (const long long n = std::atoll(argv[i]); n > 0) sizes.push_back(n);
  }
  if (sizes.empty()) sizes = {1000000, 10000000};
  if (chains.empty()) chains = {"break", "levels"};
  if (engineOnly) {
    g_steps = true;
    for (const std::string& c : chains)
      for (int64_t n : sizes) {
        const TXBenchFigures e = c == "levels" ? EngineLevels(n) : EngineBreak(n);
        std::printf("%-7s %9lld %9.3f s  %lld groups\n", c.c_str(), static_cast<long long>(n), e.seconds,
                    static_cast<long long>(e.groups));
      }
    return 0;
  }
  std::string why;
  std::printf("%-7s %9s %9s %9s %9s %9s %9s %8s %8s %8s %7s  %s\n", "chain", "rows", "engine s", "duckdb s",
              "sqlite s", "x duckdb", "sqlite x", "eng B/r", "duck B/r", "sqlt B/r", "x duck", "groups");
  for (const std::string& chain : chains) {
    const char* workload = chain.c_str();
    const bool levels = chain == "levels";
    for (int64_t n : sizes) {
      const TXBenchFigures e = TXRunIsolated([&] { return levels ? EngineLevels(n) : EngineBreak(n); });
      const TXBenchFigures d = TXRunDuckDb(workload, n, why);
      const TXBenchFigures s = TXRunIsolated([&] { return Sqlite(workload, n); });
      if (!e.ok || !s.ok) {
        std::printf("%-7s %9lld  a run failed\n", workload, static_cast<long long>(n));
        continue;
      }
      bool same = e.groups == s.groups && TXSameTotals(e.total, s.total);
      if (d.ok) same = same && e.groups == d.groups && TXSameTotals(e.total, d.total);
      char duck[3][16] = {"-", "-", "-"};
      if (d.ok) {
        std::snprintf(duck[0], sizeof duck[0], "%.3f", d.seconds);
        std::snprintf(duck[1], sizeof duck[1], "%.2fx", e.seconds / d.seconds);
        std::snprintf(duck[2], sizeof duck[2], "%.1f", PerRow(d, n));
      }
      char memRatio[16] = "-";
      if (d.ok) std::snprintf(memRatio, sizeof memRatio, "%.2fx", PerRow(e, n) / PerRow(d, n));
      std::printf("%-7s %9lld %9.3f %9s %9.3f %9s %8.1fx %8.1f %8s %8.1f %7s  %lld%s\n", workload,
                  static_cast<long long>(n), e.seconds, duck[0], s.seconds, duck[1], s.seconds / e.seconds,
                  PerRow(e, n), duck[2], PerRow(s, n), memRatio, static_cast<long long>(e.groups),
                  same ? "" : "  RESULTS DIFFER");
    }
  }
  if (!why.empty()) std::printf("DuckDB not measured: %s; SQLite alone is the peer.\n", why.c_str());
  std::printf("x duckdb: engine time / DuckDB time; sqlite x: SQLite time / engine time; B/r: peak resident "
              "bytes per row; x duck: engine bytes per row / DuckDB's. One thread each.\n");
  return 0;
}
