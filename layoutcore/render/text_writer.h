#pragma once
// TXTextWriter: the report view's cell texts as plain text: one line per
// table row with its cells joined by tabs (an empty cell keeps its tab), one
// line per free-standing cell, each ended by CR LF; charts give nothing.
// Texts are written unchanged (UTF-8, no escaping). Format code WSTR.
//
//   TXTextWriter writer;
//   writer.Write(controller, root);
//   writer.SaveToFile("orders.txt");

#include "layoutcore/render/report_writer.h"

class TXTextWriter : public TXReportWriter {
 public:
  TXTextWriter() : TXReportWriter(kTXFormatWSTR) {}

  void AddBlockStyles(const TXReportBlockFmt*) override {}
  void EndRow() override;
  // "\t" unless it is the first cell of the row (the running value counts
  // the cells written), then the text.
  void WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column, int32_t& running,
                 TXBlockLayout* view, int rowIndex, int columnIndex, const TXCalcContext* breakContext) override;
  void WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) override;
};
