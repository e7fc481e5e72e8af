#pragma once
// LoadedSalesReport: a report made as the program makes one: the "REPORT"
// engine loaded by the module loader, a report over the sample sales data
// with its default table, and a controller whose view keeps the undo
// records. The Format tests edit its table's cells.
//
//   LoadedSalesReport sales;
//   ASSERT_TRUE(sales.Ready());
//   std::vector<TXCellFmt*> cells = sales.TableCells();

#include <memory>
#include <vector>

#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "modloader/module_loader.h"
#include "tx/report_msg.h"
#include "tx/report_interface.h"

class LoadedSalesReport {
 public:
  LoadedSalesReport() {
    if (loader.ParseConfiguration("REPORT layoutcore agent 1\n").Failed() || loader.Start().Failed()) return;
    if (!document.Ready()) return;
    TXReportMsg create(&owner);
    create.m_nCommand = TXMsg::kCmdNew;
    if (TXBus::SendMessage(create).Failed()) return;
    made = create.GetReport();
    report = dynamic_cast<_TXReport*>(made);
    if (!report || report->InitNew(document.data.GetDataManager(), &document.sheet).Failed()) return;
    if (report->BuildDefaultReport("Sales", nullptr).Failed()) return;
    if (report->CreateController(&controller, 0, 0, 0).Failed()) return;
    controller->SetHasWindow(true);
    ready = true;
  }
  ~LoadedSalesReport() {
    if (made) {
      TXReportMsg release(&owner);
      release.m_nCommand = TXMsg::kCmdRelease;
      release.SetReport(report);
      (void)TXBus::SendMessage(release);  // a failed release shows as a leak
    }
  }
  bool Ready() const { return ready; }

  // The cells of the default table: its header row first, then the body.
  std::vector<TXCellFmt*> TableCells() const {
    std::vector<TXBlockFmt*> blocks;
    report->GetFormatRoot()->CollectBlocks(blocks, false);
    std::vector<TXCellFmt*> cells;
    if (auto* table = blocks.empty() ? nullptr : dynamic_cast<TXReportBlockFmt*>(blocks[0]))
      table->CollectCells(cells, false);
    return cells;
  }

  struct BusReset {
    BusReset() { TXBus::ResetForTests(); }
    ~BusReset() { TXBus::ResetForTests(); }
  } busReset;
  TXBusClient owner;
  TXModuleLoader loader;
  SampleSalesDocument document;
  TXReportInterface* made = nullptr;
  _TXReport* report = nullptr;
  TXReportController* controller = nullptr;
  bool ready = false;
};
