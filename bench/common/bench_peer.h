#pragma once
// What the benchmarks share to measure a system against its peers in one
// run: each measurement runs in a process of its own, so that its peak
// resident memory is its own, and DuckDB is reached through its Node.js
// package (duckdb_peer.js), installed by scripts/bench into the release tree.
//
//   TXBenchFigures e = TXRunIsolated([] { TXBenchFigures f; ...; return f; });
//   std::string why;
//   TXBenchFigures d = TXRunDuckDb("break", 1000000, why);   // d.ok false: `why`

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct TXBenchFigures {
  bool ok = false;
  double seconds = 0;
  int64_t groups = 0;
  double total = 0;      // a checksum of the results
  int64_t peakBytes = 0; // peak resident memory above the process's start
};

inline double TXSecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline int64_t TXStatusBytes(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      kb = std::atoll(line + n + 1);
      break;
    }
  }
  std::fclose(f);
  return static_cast<int64_t>(kb) * 1024;
}

// Runs `fn` in a child process and answers its figures, with the child's
// peak resident memory above what it held when it started.
template <class Fn>
TXBenchFigures TXRunIsolated(Fn fn) {
  int fds[2];
  TXBenchFigures out;
  if (pipe(fds) != 0) return out;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int64_t base = TXStatusBytes("VmRSS");
    TXBenchFigures f = fn();
    f.peakBytes = TXStatusBytes("VmHWM") - base;
    f.ok = true;
    const ssize_t w = write(fds[1], &f, sizeof f);
    _exit(w == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  if (pid > 0) {
    if (read(fds[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) out = TXBenchFigures();
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  return out;
}

// The folder scripts/bench installs @duckdb/node-api into.
inline std::string TXDuckDbFolder() {
  if (const char* d = std::getenv("TX_DUCKDB_DIR"); d && *d) return d;
  return std::string(TX_BENCH_TREE) + "/duckdb";
}

// Runs a workload of duckdb_peer.js over `rows` rows on one thread. Not ok,
// with the reason in `why`, when node or the package is missing or the run
// fails.
inline TXBenchFigures TXRunDuckDb(const char* workload, int64_t rows, std::string& why) {
  TXBenchFigures f;
  const std::string dir = TXDuckDbFolder();
  if (access((dir + "/node_modules/@duckdb/node-api/package.json").c_str(), R_OK) != 0) {
    why = "DuckDB is not installed in " + dir + " (scripts/bench installs @duckdb/node-api there)";
    return f;
  }
  const std::string cmd = "node '" TX_DUCKDB_PEER "' '" + dir + "' " + workload + " " + std::to_string(rows);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    why = "node cannot be started";
    return f;
  }
  double secs = 0, total = 0, peak = 0;
  long long groups = 0;
  const int got = std::fscanf(p, "%lf %lld %lf %lf", &secs, &groups, &total, &peak);
  const int rc = pclose(p);
  if (got != 4 || rc != 0) {
    why = "the DuckDB run failed";
    return f;
  }
  f.ok = true;
  f.seconds = secs;
  f.groups = groups;
  f.total = total;
  f.peakBytes = static_cast<int64_t>(peak);
  return f;
}

// True when two checksums agree (sums in another order differ in the last bits).
inline bool TXSameTotals(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-6; }
