// Builds and lays out in A4 pages (BuildReportLayout, which measures and
// runs LayoutReport) the "Orders" listing over generated orders: a Region
// section whose header repeats on every page and one detail band of five
// cells per order. In the same run, over the same laid-out views, one pass
// reads every cell's display text through the zone cells' accessors.
// Prints both times (the best of the runs) and their ratio.
//
//   bench_layout [orders] [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "calcweave/computed_block.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"
#include "layoutaid/alerter_info.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/measure.h"
#include "widgetkit/draw/gui_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const char* const kRegions[] = {"East", "North", "South", "West"};
const char* const kProducts[] = {"Lamps", "Chairs", "Tables", "Desks", "Shelves", "Sofas", "Beds", "Rugs"};

// The orders frame: region, country, product, month, revenue, units; the
// key columns unique per order.
bool ProvideOrders(TXDataManager& dm, TXVariableDictionnary& dict, const TXVariable* vars, int orders) {
  // The frame is asked for under "DP1", the same provider name that main gives to the variables;
  // the two must stay equal.
  TXFrame* f = dm.GetStoreHolder()->GetStore()->CreateFrame(TXFrameRequest("DP1"));
  if (!f || f->SetRowCount(orders).Failed()) return false;
  TXColumn* columns[6];
  for (int c = 0; c < 6; ++c) {
    // Each column takes its name from the dictionary, so vars must already be registered when this
    // runs.
    columns[c] = f->CreateColumn(TXColumnRequest(dict.GetColumnName(vars[c], 0), 8, 0, 0, 1, 0));
    if (!columns[c]) return false;
  }
  // A fixed seed with arithmetic that wraps at 32 bits gives the same orders on every run, so
  // times can be compared.
  uint32_t state = 20251227;
  for (int r = 0; r < orders; ++r) {
    state = state * 1103515245u + 12345u;
    // A country holds 1000 orders, which is 8 products times 125 months, so no key combination
    // repeats. Order 1130 becomes North, Country 1, Chairs, Month 5.
    const int country = r / 1000;
    // The values stand in the order of the names array in main, because columns and values are
    // paired by index. Revenue lies between 100 and 9099, units between 1 and 200.
    const TXTypedValue values[6] = {
        TXTypedValue::FromString(kRegions[country % 4]),
        TXTypedValue::FromString(("Country " + std::to_string(country)).c_str()),
        TXTypedValue::FromString(kProducts[(r / 125) % 8]),
        TXTypedValue::FromString(("Month " + std::to_string(r % 125)).c_str()),
        TXTypedValue::FromDouble(100 + state % 9000),
        TXTypedValue::FromDouble(1 + state % 200)};
    for (int c = 0; c < 6; ++c)
      if (columns[c]->SetValue(r, values[c]).Failed()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and max raises that to 1, so at least one order
  // exists and one run is timed.
  const int orders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100'000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  TXSetProcessIdForTests(990000);
  DocumentData data;
  _TXNumberFmtManager formats;  // the process's number formats
  FakeEngine engine;
  FakeSheet sheet;
  // The engine is declared before the sheet, so it is destroyed after it and the pointer stays
  // valid for the sheet's whole life.
  sheet.engine = &engine;
  TXVariableDictionnary& dict = data.dictionary;
  const char* names[] = {"Region", "Country", "Product", "Month", "Revenue", "Units"};
  TXVariable vars[6];
  // The first four names become text dimensions, the last two numeric measures.
  for (int i = 0; i < 6; ++i) {
    vars[i] = dict.AddProviderVariable(names[i], i < 4 ? kTXRoleDimension : kTXRoleMeasure,
                                       i < 4 ? kTXDataText : kTXDataNumber, "DP1");
    dict.GetEntry(vars[i])->m_subtype = 5;
  }
  dict.SetIndependentFlag(true);
  if (!ProvideOrders(data.dataManager, dict, vars, orders)) {
    std::fprintf(stderr, "bench_layout: the orders could not be made\n");
    return 1;
  }
  _TXReport report;
  TXArrayULong sections, details;
  // Region goes to the section and the other five variables to the details, which gives the five
  // cells per order.
  sections.Add(vars[0]);
  for (int i = 1; i < 6; ++i) details.Add(vars[i]);
  // The calls run from left to right and stop at the first failure: the report is tied to its data
  // and sheet, then given its structure, then computed.
  if (report.InitNew(data.DataManager(), &sheet).Failed() || report.BuildListingReport(sections, details).Failed() ||
      report.Compute().Failed()) {
    std::fprintf(stderr, "bench_layout: the listing could not be computed\n");
    return 1;
  }
  CGUIView window;
  TXReportController* controller = nullptr;
  if (report.CreateController(&controller, 0, 1, 0).Failed() || controller->AttachView(&window).Failed()) return 1;

  // The starting values are larger than any real time, so the first run replaces them.
  double layout = 1e30, read = 1e30;
  size_t texts = 0, characters = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    // The layout is built anew in each run, and the root view is fetched after it instead of being
    // kept from an earlier run.
    if (BuildReportLayout(controller).Failed()) {
      std::fprintf(stderr, "bench_layout: the layout failed\n");
      return 1;
    }
    layout = std::min(layout, Seconds(start));
    // Reset per run, so the printed counts describe one pass and not the sum of the runs.
    texts = characters = 0;
    start = Clock::now();
    controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      TXComputedBlock cells;
      // This return leaves the lambda for one zone; the walk goes on with the next. The check also
      // covers the axis position that GetDisplayText needs below.
      if (zone->GetAccessor(cells).Failed() || !zone->GetAxisPosition()) return;
      for (int i = 0; i < zone->GetItemCount(); ++i) {
        // The cast gives null for an item whose model object is not a cell, and the next line
        // passes over it.
        auto* cell = dynamic_cast<TXCellFmt*>(zone->GetItem(i)->GetModelObject());
        if (!cell || zone->GetItem(i)->GetItemKind() != 1) continue;
        TXString text;
        TXColor colour;
        int flag = 0, textual = 0;
        cell->GetDisplayText(&cells, text, colour, flag, zone->GetAxisPosition()->Get(0),
                             zone->GetAxisPosition()->Get(1), TXAlerterItemInfo(), textual, nullptr);
        ++texts;
        // The sizes are added up and printed, so the texts have a use beyond being timed.
        characters += text.str().size();
      }
    });
    read = std::min(read, Seconds(start));
  }
  std::printf("bench_layout: %d orders, %d pages, %zu cells (%zu characters)\n", orders, controller->GetPageCount(),
              texts, characters);
  std::printf("  layout (build, measure, paginate)  %.3f s\n", layout);
  std::printf("  one pass over the display texts     %.3f s\n", read);
  // Each figure is the best of its own runs, so the two may come from different runs.
  std::printf("  ratio layout / texts                %.2f\n", layout / read);
  (void)report.RemoveChild(controller);
  return 0;
}
