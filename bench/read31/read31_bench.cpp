// Converts a version 3.1 document whose table report file holds 100k cells
// (10,000 lines of ten, with their frames, fonts and alignments) through the
// "READ31" agent, as the program does, and prints its time against a plain
// scan of the same file's fields (every field found and its data copied),
// measured in the same run; also the reader alone (no document).
//
//   bin/bench_read31 [cells]

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "modloader/module_loader.h"
#include "provhub/report_reader.h"
#include "provhub/v31_writer.h"
#include "tx/shell_services.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/app_mode.h"
#include "v3reader/read_string.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Calls f the given number of times and returns the shortest time in seconds. The side effects of
// f happen in each pass, so counters it touches must be reset inside it or be meant to add up.
template <typename F>
double Best(int runs, F f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto t = std::chrono::steady_clock::now();
    f();
    best = std::min(best, Seconds(t));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  long cells = argc > 1 ? std::atol(argv[1]) : 100000;
  // Text that is not a number reads as 0 and, like a negative count, falls back to the default.
  if (cells <= 0) cells = 100000;
  std::vector<tx31w::NamedFile> files = tx31w::SalesSet();
  tx31w::Report big;
  for (const char* name : {"Region", "Product", "Revenue", "Units"}) {
    big.variables.emplace_back();
    big.variables.back().name = name;
  }
  big.zones.emplace_back();
  for (long i = 0; i < cells; ++i) {
    tx31w::Cell c;
    // The value is an index into the four variables added above, so the cells show them in turn
    // across the line breaks.
    c.variable = static_cast<int32_t>(i % 4);
    c.border = 1;
    c.hAlign = 1;
    c.format = 1;
    big.zones[0].push_back(c);
    // A cell of kind 3 follows each tenth cell, after i = 9, 19 and so on. The default 100,000
    // cells thus put 110,000 entries in the zone.
    if (i % 10 == 9) {
      tx31w::Cell end;
      end.kind = 3;
      big.zones[0].push_back(end);
    }
  }
  const std::string bytes = tx31w::ReportFile(big);
  // Of the ready-made set only the query and its .ASC companion stay; the big report then takes
  // the name SALES.E01 without clashing with one already there.
  std::erase_if(files, [](const tx31w::NamedFile& f) { return f.name != "SALES.REQ" && f.name != "SALES.ASC"; });
  files.push_back({"SALES.E01", bytes});

  // mkdtemp writes the chosen name over the X characters, so this must be a writable array, and
  // root is copied from it only afterwards.
  char tmpl[] = "/tmp/read31_bench_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  fs::create_directories(root + "/config");
  // The configuration folder and the data root are set before the modules are loaded and started,
  // so that these find the temporary folder from the beginning.
  setenv("TX_CONFIG_HOME", (root + "/config").c_str(), 1);
  TXSetDataRoot(root);
  if (tx31w::WriteSet(files, root + "/v31").Failed()) return 1;
  TXAppMode::SetSilent(true);

  TXModuleLoader loader;
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed() || loader.Start().Failed()) {
    std::fprintf(stderr, "bench_read31: the modules could not be loaded\n");
    return 1;
  }
  int converted = 0;
  double convert = 0;
  {
    // The engine lives in this inner block so that it is gone before loader.Stop() is called.
    TXAppEngine app("deskapp");
    // A pass covers the whole round trip: asking the bus for the agent, opening the document,
    // closing it and giving the agent back. Closing is therefore part of the conversion time.
    convert = Best(3, [&] {
      TXMsg get(app.GetBusClient(), "READ31");
      get.m_nCommand = TXMsg::kCmdNew;
      if (TXBus::SendMessage(get).Failed()) return;
      auto* agent = static_cast<TX31MigrationInterface*>(get.GetResult());
      TXFileDescriptor query(root + "/v31/SALES.REQ");
      if (TXDocEngine* doc = agent->Open31Document(&query)) {
        // Counts successes over all passes; if it is still 0 at the end, the output says so and
        // the exit status is 2.
        ++converted;
        TXString why;
        (void)app.CloseDocument(doc, why);
      }
      TXMsg release(app.GetBusClient(), "READ31");
      release.m_nCommand = TXMsg::kCmdRelease;
      // The release message carries the agent obtained above, so the receiver knows which one is
      // given back.
      release.SetResult(agent);
      (void)TXBus::SendMessage(release);
    });
  }
  // This points into the bytes of the string and copies nothing, so the reader and the scan work
  // on the very data that was written as SALES.E01.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<uint16_t> shared;
  const double read = Best(5, [&] { (void)Read31TableReportBytes({data, bytes.size()}, nullptr, nullptr, &shared); });
  size_t fields = 0, copied = 0;
  const double scan = Best(5, [&] {
    TXReadString reader(60000);
    reader.OpenBytes({data, bytes.size()});
    char tag = 0;
    // Reset in each pass, so the totals printed are those of one scan and not of five.
    fields = copied = 0;
    while (TXNextField(reader, tag)) {
      ++fields;
      copied += reader.GetData().GetLength();
    }
  });
  loader.Stop();
  fs::remove_all(root);
  std::printf("report file: %ld cells, %zu bytes, %zu fields (%zu data bytes)\n", cells, bytes.size(), fields, copied);
  std::printf("%-36s %8.3f s%s\n", "conversion through READ31", convert, converted ? "" : "  (failed)");
  std::printf("%-36s %8.3f s\n", "reader alone (no document)", read);
  std::printf("%-36s %8.3f s\n", "plain scan of the fields", scan);
  // Both ratios have the plain scan below the line, so they tell how many times longer than
  // finding the fields the other two take, largely independent of the machine's speed.
  std::printf("conversion / scan %.2fx (aim: within 5x); reader / scan %.2fx\n", convert / scan, read / scan);
  return converted ? 0 : 2;
}
