#pragma once
// TXCellMeasureWriter: writes nothing; walks the report view like the other
// writers and records the largest extent one target cell's text needs over
// every table row that shows it, measured on the output view: the text
// width plus 80 (plus 60 more for a value that must not be cut, unless the
// old print font option is on), or with the height mode the text's wrapped
// height for the cell's width plus 40. Free-standing cells and charts are
// not measured. Format code WSTR.
//
//   TXCellMeasureWriter measure(cell, 0);
//   measure.SetOutputView(view);
//   measure.Write(controller, root);
//   int32_t width = measure.GetMaxExtent();   // twips, 0 when never shown

#include "layoutcore/render/report_writer.h"

class TXCellMeasureWriter : public TXReportWriter {
 public:
  TXCellMeasureWriter(const TXCellFmt* target, int heightMode)
      : TXReportWriter(kTXFormatWSTR), m_pTarget(target), m_nHeightMode(heightMode) {}

  void AddBlockStyles(const TXReportBlockFmt*) override {}
  void WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column, int32_t& running,
                 TXBlockLayout* view, int rowIndex, int columnIndex, const TXCalcContext* breakContext) override;
  int32_t GetMaxExtent() const { return m_nMaximum; }

 private:
  const TXCellFmt* m_pTarget;
  int m_nHeightMode;
  int32_t m_nMaximum = 0;
};
