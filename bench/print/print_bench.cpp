// Prints a table of generated orders (about 100 A4 pages) at 150 dpi
// through the document engine's print job, and paints the same pages with
// the report's controller and writes them as PNG directly, in the same
// run; prints pages per second of both and the ratio (best of the runs).
//
//   bench_print [orders] [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "bench/common/orders_document.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "gdm/data_provider.h"
#include "layoutcore/document/report.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "tx/page_setup_record.h"
#include "tx/report_view_controller.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int kDpi = 150;

// Rounds up, so a started pixel counts as a whole one: 11906 twips at 150 dpi are 1240.2 pixels
// and give 1241, while 1440 give exactly 150. The product is taken in 64 bits so that it cannot
// overflow.
int ToPixels(int32_t twips) { return static_cast<int>((int64_t{twips} * kDpi + 1439) / 1440); }

// The peer: the report's own controller lays the sheet out and paints
// each page on a raster surface of the paper, written as PNG.
int PaintDirectly(TXReportInterface* report, const fs::path& folder) {
  // Returns the number of pages written, or -1 if the controller, the layout or a page fails. The
  // caller times the whole call, so layout, painting and PNG writing all count.
  TXReportController* made = nullptr;
  if (report->CreateController(&made, 1, 1, 0).Failed() || !made) return -1;
  TXReportViewController* controller = report->GetViewController(made);
  const TXPageSetupRecord paper = *report->GetPageSetup();
  int pages = -1;
  {
    // Layout runs before a page surface exists, so a one-pixel surface gives the view something to
    // work on at the printing resolution. It is declared before the view and so outlives it.
    TXRasterSurface probe(1, 1, kDpi);
    CGUIView view;
    view.AttachSurface(&probe);
    (void)controller->AttachView(&view);
    if (report->UpdateLayout(nullptr).Succeeded()) {
      pages = controller->GetPageCount();
      for (int n = 1; n <= pages; ++n) {
        TXRasterSurface page(ToPixels(paper.m_nPaperWidth), ToPixels(paper.m_nPaperHeight), kDpi);
        view.AttachSurface(&page);
        char name[32];
        std::snprintf(name, sizeof name, "page-%04d.png", n);
        // The file is written only if painting succeeded. A failure in either ends the loop with
        // -1, but the view is still detached and the controller still removed below.
        const bool ok = controller->PrintPage(&view, n).Succeeded() && page.WritePng((folder / name).string());
        // The page surface dies at the end of this pass, so the view must be moved back to the
        // probe first, or it would be left with a surface that is gone.
        view.AttachSurface(&probe);
        if (!ok) {
          pages = -1;
          break;
        }
      }
    }
    (void)controller->DetachView(&view);
  }
  (void)report->RemoveChild(made);
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4'800;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  // The process id in the name keeps runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("bench_print_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes the stream, so the rows are on file before the document is made.
    std::ofstream tsv(dir / "orders.tsv", std::ios::binary);
    tsv << "Region\tProduct\tOrder\tRevenue\n";
    const char* regions[] = {"North", "South", "East", "West"};
    const char* products[] = {"Lamps", "Chairs", "Tables", "Desks", "Shelves"};
    // Four regions and five products give 20 pairs before they repeat. Row 250 becomes order
    // O100250 with revenue 100 + 9250 % 9000 = 350.
    for (int i = 0; i < count; ++i)
      tsv << regions[i % 4] << '\t' << products[i % 5] << '\t' << "O" << 100000 + i << '\t' << 100 + (i * 37) % 9000
          << '\n';
  }
  TXSetDataRoot(dir.string());
  // The print job gets the same resolution that PaintDirectly uses, so both sides fill pages of
  // like size.
  setenv("TX_PRINTER_DPI", std::to_string(kDpi).c_str(), 1);
  TXModuleLoader loader;
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed() || loader.Start().Failed()) {
    std::fprintf(stderr, "bench_print: the modules did not start\n");
    return 1;
  }
  // A failed print job sets this to 1 and leaves the loop instead of returning, so that the
  // modules are still stopped and the folder removed.
  int result = 0;
  {
    // The inner block destroys the engine, and then the storage declared before it, before
    // loader.Stop() runs.
    TXMemoryStorageFile memory;
    TXAppEngine app("deskapp");
    const TXOrdersDocument made = TXMakeOrdersDocument("bench_print", app, memory, {"Region", "Product", "Order", "Revenue"});
    if (!made.report) return 1;
    TXUserDocEngine* doc = made.doc;
    _TXReport* report = made.report;

    double job = 1e30, direct = 1e30;
    int jobPages = 0, directPages = 0;
    for (int run = 0; run < runs; ++run) {
      // Each run prints to a folder of its own, so the count of files below sees the pages of that
      // run only.
      const fs::path printer = dir / ("job" + std::to_string(run)), peer = dir / ("direct" + std::to_string(run));
      fs::create_directories(peer);
      setenv("TX_PRINTER_DIR", printer.c_str(), 1);
      Clock::time_point start = Clock::now();
      if (doc->PrintSheets({0}, 0, 0).Failed()) {
        std::fprintf(stderr, "bench_print: the print job failed\n");
        result = 1;
        break;
      }
      // The clock is read before the files are counted, so walking the folder is not charged to
      // the job.
      job = std::min(job, Seconds(start));
      // Pages are counted as directory entries, which holds as long as the job leaves one file per
      // page and nothing else. The folder is not created here; the iterator throws if the job has
      // not made it.
      jobPages = static_cast<int>(std::distance(fs::directory_iterator(printer), fs::directory_iterator()));
      start = Clock::now();
      directPages = PaintDirectly(report, peer);
      direct = std::min(direct, Seconds(start));
      fs::remove_all(printer);
      fs::remove_all(peer);
    }
    if (result == 0) {
      std::printf("%d orders, %d pages at %d dpi, best of %d runs\n", count, jobPages, kDpi, runs);
      // The page count comes from the last run and the time from the fastest, which fits because
      // the runs print the same document.
      std::printf("print job (canvas, PNG files)     %8.2f pages/s\n", jobPages / job);
      std::printf("painted and written directly      %8.2f pages/s\n", directPages / direct);
      // This divides times, not rates, so a value above 1 means the job is slower than painting
      // directly.
      std::printf("ratio job / direct time           %8.2f x\n", job / direct);
      if (jobPages != directPages) std::printf("page counts differ: %d and %d\n", jobPages, directPages);
    }
  }
  loader.Stop();
  fs::remove_all(dir);
  return result;
}
