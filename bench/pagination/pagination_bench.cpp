// Cuts a table of 100,000 detail lines with two repeating break levels
// (Region, City; their headers repeated on every page) into A4 pieces and,
// in the same run over the same laid-out block and lookups, walks its lines
// once with the line cursor; prints both times and their ratio.
//
//   bench_pagination [lines] [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/render/block_fixture_testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // 20 regions of 50 cities each, the rows spread over them.
  TXGridShape shape;
  shape.rows = {{{1, 400}, {1, 300}}, {{1, 300}, {1, 250}}, {{1, 280}, {1, 250}}, {{1, 250}, {}}};
  shape.columns = {{{6, 1500}, {}}};
  shape.rowBreakFlags = {TXGridShape::kRepeat, TXGridShape::kRepeat, TXGridShape::kRepeat};
  for (int r = 0; r < lines; ++r) {
    const int city = static_cast<int>(static_cast<int64_t>(r) * 1000 / lines);
    shape.rowKeys.push_back({city / 50, city, r});
  }
  TXGridFixture grid;
  if (grid.Build(shape).Failed()) {
    std::fprintf(stderr, "bench_pagination: the table could not be laid out\n");
    return 1;
  }
  TXLayoutLookupCache cache(grid.block.get());

  double cut = 1e30, walk = 1e30;
  size_t pieces = 0, walked = 0, pages = 0;
  for (int run = 0; run < runs; ++run) {
    TXPagePos vertical, horizontal;
    auto page = std::make_unique<TXReportPage>();
    if (page->Init(&vertical, &horizontal).Failed()) return 1;
    TXPageCounter counter(9026, 13958);
    RECT r{0, 0, 9025, 13957};
    Clock::time_point start = Clock::now();
    TXBlockPaginator paginator;
    (void)paginator.Init(&counter, grid.layout.get(), page.get(), &cache);
    const bool ok = paginator.Run(r).Succeeded();
    cut = std::min(cut, Seconds(start));
    if (!ok) {
      std::fprintf(stderr, "bench_pagination: the cut failed\n");
      return 1;
    }
    pieces = static_cast<size_t>(page->GetItemCount());
    pages = static_cast<size_t>(counter.pagesDown) + 1;

    start = Clock::now();
    TXLayoutLineCursor cursor;
    cursor.Init(grid.layout.get(), TXLayoutLineCursor::kRows, 0, 0, &cache);
    int32_t s = 0, e = 0;
    size_t n = cursor.HasLine() ? 1 : 0;
    while (cursor.StepForward(&s, &e)) ++n;
    walk = std::min(walk, Seconds(start));
    walked = n;
  }
  std::printf("table of %d detail lines (%zu lines in all), best of %d runs\n", lines, walked, runs);
  std::printf("%-44s %10.3f ms  (%zu pages, %zu pieces)\n", "cut into A4 pieces (TXBlockPaginator::Run)", cut * 1e3,
              pages, pieces);
  std::printf("%-44s %10.3f ms\n", "one walk (TXLayoutLineCursor::StepForward)", walk * 1e3);
  std::printf("%-44s %10.2fx  (aim: within 4x)\n", "cut / walk", cut / walk);
  return 0;
}
