// Loads a 1M-row tab-separated file and a 1M-row SQLite table into the local
// result store through the general data manager, and prints rows per second
// beside the sqlite3 shell importing the same file in the same run.
//
//   bin/bench_gdm [rows]

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/settings_store.h"

namespace fs = std::filesystem;

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// An elapsed time of zero prints 0 rows/s instead of dividing by it: 1000000 rows in 2 s give
// 500000, and in 0 s give 0.
void Report(const char* what, long rows, double s) {
  std::printf("%-34s %9ld rows %8.3f s %12.0f rows/s\n", what, rows, s, s > 0 ? rows / s : 0.0);
}
}  // namespace

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  // atol turns text that is not a number into 0, so such an argument falls back to a million rows,
  // as a negative one does.
  if (rows <= 0) rows = 1000000;
  // mkdtemp replaces the six X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/gdm_bench_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  fs::create_directories(root + "/config");
  // Set before the settings are first used below, with the directory already made.
  setenv("TX_CONFIG_HOME", (root + "/config").c_str(), 1);
  TXSettingsStore::ResetForTests();
  TXSetDataRoot(root.c_str());

  {
    // The enclosing block closes the stream, so the buffered rows are on file before the shell and
    // the provider read them.
    std::ofstream out(root + "/data.txt");
    out << "Country\tCity\tAmount\tDay\n";
    // Row 13 reads Country13, City13, 3.25, 2026-02-13. The days run from 10 to 19, which exist in
    // every month.
    for (long i = 0; i < rows; ++i)
      out << "Country" << (i % 50) << "\tCity" << (i % 5000) << '\t' << (i % 1000) * 0.25 << "\t2026-"
          << (1 + i % 12 < 10 ? "0" : "") << 1 + i % 12 << "-1" << i % 10 << '\n';
  }

  // The sqlite3 shell importing the same file (this also makes the table the
  // SQL provider reads).
  auto t0 = std::chrono::steady_clock::now();
  std::string cmd = "sqlite3 '" + root + "/data.db' -cmd '.mode tabs' '.import " + root + "/data.txt sales' > /dev/null";
  // The shell's time includes starting the process. Any nonzero status also skips the SQL part,
  // since the sales table comes from this import.
  bool shell = std::system(cmd.c_str()) == 0;
  double shellSeconds = Seconds(t0);
  if (!shell) std::printf("sqlite3 shell not available: no comparison, no SQL table\n");
  (void)TXCfg_GetRootSection().GetSubSection("Connections", TXTrue).SetStringValue("Bench", "data.db");

  TXGeneralDataManager gdm;
  auto file = std::make_unique<TXTextFileProvider>();
  file->SetPath("data.txt");
  // The move leaves file null, so the provider is reached through the returned pointer from here
  // on.
  TXDataProvider* fp = gdm.AddProvider(std::move(file));
  bool changed = false;
  t0 = std::chrono::steady_clock::now();
  if (!gdm.RefreshProvider(fp, changed).Succeeded()) std::printf("file: %s\n", gdm.GetLastError().c_str());
  Report("tab-separated file into the store", static_cast<long>(fp->GetRowCount()), Seconds(t0));

  if (shell) {
    auto sql = std::make_unique<TXSqlProvider>();
    sql->SetConnection("Bench");
    sql->SetSql("SELECT Country, City, Amount, Day FROM sales");
    TXDataProvider* sp = gdm.AddProvider(std::move(sql));
    t0 = std::chrono::steady_clock::now();
    if (!gdm.RefreshProvider(sp, changed).Succeeded()) std::printf("sql: %s\n", gdm.GetLastError().c_str());
    Report("SQLite table into the store", static_cast<long>(sp->GetRowCount()), Seconds(t0));
    // The count here is the number of rows generated, not one read back from the database.
    Report("sqlite3 shell .import of the file", rows, shellSeconds);
  }
  fs::remove_all(root);
  return 0;
}
