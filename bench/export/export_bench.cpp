// Exports a table of generated orders (Region, Country, Product, Order,
// Revenue; one detail line per order) as text, RTF and HTML through the
// report writers and, in the same run, through a peer that writes the same
// bytes from the computed values with snprintf and one buffered fwrite per
// fragment; checks that the files are identical and prints the times and
// their ratios. Also prints the table's layout (BuildReportLayout and
// LayoutReport) against its text export.
//
// The writer's figure is its walk and its text written to an open file, as
// the peer writes its own (fopen, fwrite, fclose). SaveToFile, which the
// program uses, is timed beside it: it adds a temporary file flushed to the
// disk (fsync) and renamed over the target, so that a failed or interrupted
// save never leaves a partial file; the peer has no such step. Both files
// are checked against the peer's bytes.
//
//   bench_export [orders] [runs] [text|RTF|HTML]
//
// The document is made as the program makes one: the module loader's
// shipped configuration, a personal-data provider over a generated file,
// one sheet with a table block, computed and laid out for a view that is
// never shown.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "bench/common/orders_document.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_paths.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/render/html_writer.h"
#include "layoutcore/render/measure.h"
#include "layoutcore/render/rtf_writer.h"
#include "layoutcore/render/text_writer.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/draw/offscreen_window.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Order {
  std::string region, country, product, id;
  long revenue;
};

const char* kRegions[] = {"North", "South", "East", "West"};
const char* kCountries[] = {"Norway", "Sweden", "Spain", "Italy", "Poland", "Hungary", "France", "Ireland"};
const char* kProducts[] = {"Lamps", "Chairs", "Tables", "Desks", "Shelves", "Sofas", "Beds", "Rugs"};

std::vector<Order> Generate(int count) {
  std::vector<Order> orders;
  uint32_t state = 20251227;
  char id[16];
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    std::snprintf(id, sizeof id, "O%06d", i);
    const int c = static_cast<int>((state >> 8) % 8);
    orders.push_back({kRegions[c / 2], kCountries[c], kProducts[(state >> 12) % 8], id,
                      static_cast<long>(100 + (state >> 4) % 90000)});
  }
  return orders;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The computed values of the walk: the text of every table cell, row by row.
class CaptureWriter : public TXReportWriter {
 public:
  CaptureWriter() : TXReportWriter(kTXFormatWSTR) {}
  void BeginRow(TXCellFmt*) override { rows.emplace_back(); }
  void WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column, int32_t&,
                 TXBlockLayout*, int, int, const TXCalcContext*) override {
    const TXEffectiveStyle effective(cell, accessor, row, column);
    TXString text;
    GetCellText(cell, accessor, row, column, effective.result, effective.alerterStyle.get(), text);
    rows.back().push_back(text.str());
  }
  std::vector<std::vector<std::string>> rows;
};

// The peer: the fixed fragments of the document around the detail rows'
// values (taken once from a reference output), and the values written
// between them with snprintf and one fwrite per fragment.
struct Peer {
  // The next place of a value that stands alone: not the end of a longer
  // word or number (an RTF cell edge "\cellx8000" holds the value 8000).
  static size_t Find(const std::string& text, const std::string& value, size_t from) {
    auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
    for (size_t at = text.find(value, from); at != std::string::npos; at = text.find(value, at + 1)) {
      const size_t end = at + value.size();
      if ((at == 0 || !word(text[at - 1]) || !word(value.front())) &&
          (end == text.size() || !word(text[end]) || !word(value.back())))
        return at;
    }
    return std::string::npos;
  }

  std::string head, link, tail;
  std::vector<std::string> between;  // between the values of one row

  // False when the reference does not hold the rows in order with the same
  // fragments between their values.
  bool Split(const std::string& reference, const std::vector<std::vector<std::string>>& rows) {
    if (rows.size() < 2 || rows[0].empty()) return false;
    size_t at = 0, rowEnd = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const size_t found = Find(reference, rows[r][c], at);
        if (found == std::string::npos) return false;
        const std::string gap = reference.substr(at, found - at);
        if (r == 0 && c == 0) head = gap;
        else if (c == 0 && r == 1) link = gap;
        else if (c == 0 && gap != link) return false;
        else if (r == 0 && c > 0) between.push_back(gap);
        else if (c > 0 && gap != between[c - 1]) return false;
        at = found + rows[r][c].size();
      }
      rowEnd = at;
    }
    tail = reference.substr(rowEnd);
    return true;
  }
  // Writes the document; false when the file cannot be written.
  [[gnu::noinline]] bool Write(const fs::path& file, const std::vector<std::vector<std::string>>& rows) const {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    char buffer[512];
    auto put = [&](const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); };
    put(head);
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r) put(link);
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (c) put(between[c - 1]);
        const int n = std::snprintf(buffer, sizeof buffer, "%s", rows[r][c].c_str());
        std::fwrite(buffer, 1, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)), f);
      }
    }
    put(tail);
    return std::fclose(f) == 0;
  }
};

// One export through the report writer: the walk, then its text written
// to an open file as the peer writes. Out of line (as is Peer::Write), so
// that an instruction profile shows each side by name.
[[gnu::noinline]] bool ExportThroughWriter(TXReportWriter& writer, TXReportController* controller, TXItemView* root,
                                           const fs::path& file) {
  writer.Write(controller, root);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const std::string_view text = writer.GetText();
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// Each value as the format writes it.
std::vector<std::vector<std::string>> Escaped(const std::vector<std::vector<std::string>>& rows, int format) {
  std::vector<std::vector<std::string>> out = rows;
  for (auto& row : out)
    for (auto& text : row) {
      std::string e;
      if (format == 1) TXRtfWriter::EscapeText(text, e);
      else if (format == 2) TXHtmlWriter::EscapeText(text, false, e);
      else e = text;
      text = e;
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* only = argc > 3 ? argv[3] : nullptr;  // one format by its name
  const fs::path dir = fs::temp_directory_path() / ("bench_export_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<Order> orders = Generate(count);
  {
    std::ofstream tsv(dir / "orders.tsv", std::ios::binary);
    tsv << "Region\tCountry\tProduct\tOrder\tRevenue\n";
    for (const Order& o : orders) tsv << o.region << '\t' << o.country << '\t' << o.product << '\t' << o.id << '\t' << o.revenue << '\n';
  }
  TXSetDataRoot(dir.string());
  TXModuleLoader loader;
  if (loader.LoadConfiguration(TXModuleLoader::DefaultConfigurationPath()).Failed() || loader.Start().Failed()) {
    std::fprintf(stderr, "bench_export: the modules did not start\n");
    return 1;
  }
  int result = 0;
  {
    TXMemoryStorageFile memory;
    TXAppEngine app("deskapp");
    const TXOrdersDocument made = TXMakeOrdersDocument("bench_export", app, memory, {"Region", "Country", "Product", "Order", "Revenue"});
    if (!made.report) return 1;
    _TXReport* report = made.report;
    TXOffscreenWindow window;
    TXReportController* controller = nullptr;
    (void)report->CreateController(&controller, 0, 0, 0);
    controller->SetWindow(window.GetHwnd());
    (void)controller->AttachView(window.GetView());
    (void)controller->RaiseUpdateLevel(6);
    if (report->UpdateLayout(nullptr).Failed()) {
      std::fprintf(stderr, "bench_export: the report could not be laid out\n");
      return 1;
    }
    TXItemView* root = controller->GetRootItemView();
    CaptureWriter capture;
    capture.Write(controller, root);
    const std::vector<std::vector<std::string>> values(capture.rows.begin() + 1, capture.rows.end());  // the details
    std::printf("%zu orders: a table of %zu detail rows, best of %d runs\n", orders.size(), values.size(), runs);

    // The layout against the text export.
    double build = 1e30, paginate = 1e30, textTime = 1e30;
    for (int run = 0; run < runs; ++run) {
      Clock::time_point start = Clock::now();
      if (BuildReportLayout(controller).Failed()) return 1;
      build = std::min(build, Seconds(start));
      start = Clock::now();
      if (controller->LayoutReport().Failed()) return 1;
      paginate = std::min(paginate, Seconds(start));
    }
    root = controller->GetRootItemView();
    struct Format {
      const char* name;
      const char* file;
      int escape;
      std::function<std::unique_ptr<TXReportWriter>()> make;
    } formats[] = {
        {"text", "orders.txt", 0, [] { return std::make_unique<TXTextWriter>(); }},
        {"RTF", "orders.rtf", 1, [] { return std::make_unique<TXRtfWriter>(); }},
        {"HTML", "orders.html", 2,
         [&] { return std::make_unique<TXHtmlWriter>(dir.string(), TXHtmlOptions{1, 0, 1, 1, 1, 0}); }},
    };
    for (const Format& f : formats) {
      if (only && std::string(only) != f.name) continue;
      double writer = 1e30, peerTime = 1e30, save = 1e30;
      std::string written;
      const std::vector<std::vector<std::string>> escaped = Escaped(values, f.escape);
      Peer peer;
      const fs::path savedFile = dir / (std::string("saved-") + f.file);
      for (int run = 0; run < runs; ++run) {
        Clock::time_point start = Clock::now();
        std::unique_ptr<TXReportWriter> w = f.make();
        const bool exported = ExportThroughWriter(*w, controller, root, dir / f.file);
        writer = std::min(writer, Seconds(start));
        if (!exported) return 1;
        start = Clock::now();
        const bool saved = w->SaveToFile(savedFile.string()).Succeeded();
        save = std::min(save, Seconds(start));
        if (!saved) return 1;
        if (run == 0) {
          written = Read(dir / f.file);
          if (!peer.Split(written, escaped)) {
            std::fprintf(stderr, "bench_export: the %s output does not hold the computed rows\n", f.name);
            return 1;
          }
        }
        start = Clock::now();
        const bool peerSaved = peer.Write(dir / (std::string("peer-") + f.file), escaped);
        peerTime = std::min(peerTime, Seconds(start));
        if (!peerSaved) return 1;
      }
      const std::string peerText = Read(dir / (std::string("peer-") + f.file));
      const bool same = peerText == written && Read(savedFile) == written;
      if (!same) result = 1;
      if (f.escape == 0) textTime = writer;
      std::printf("%-6s %10zu bytes  writer %9.3f ms  peer %9.3f ms  %6.2fx  (aim: within 3x)  SaveToFile %8.3f ms%s\n",
                  f.name, written.size(), writer * 1e3, peerTime * 1e3, writer / peerTime, save * 1e3,
                  same ? "" : "  BYTES DIFFER");
    }
    if (textTime < 1e30)
      std::printf("layout: BuildReportLayout %.3f ms + LayoutReport %.3f ms against the text export %.3f ms: %.2fx "
                  "(aim: within 2x)\n",
                  build * 1e3, paginate * 1e3, textTime * 1e3, (build + paginate) / textTime);
    (void)report->RemoveChild(controller);
    TXString why;
    (void)app.CloseDocument(made.engine, why);
  }
  loader.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}
