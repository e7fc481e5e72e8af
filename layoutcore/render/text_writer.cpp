/*
 * Writes cells as UTF-8 lines: WriteCell leaves its line open for further cells until EndRow
 * closes it, while WriteFreeCell does both itself.
 */
#include "layoutcore/render/text_writer.h"

#include <memory>

#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/cell_fmt.h"

void TXTextWriter::EndRow() { Append("\r\n"); }

void TXTextWriter::WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                             int32_t& running, TXBlockLayout*, int, int, const TXCalcContext*) {
  if (running != 0) Append("\t");
  const TXEffectiveStyle effective(cell, accessor, row, column);
  TXString text;
  GetCellText(cell, accessor, row, column, effective.result, nullptr, text);
  Append(text.str());
  // Empty texts count too, so "A", "", "C" gives two tabs in a row.
  ++running;
}

void TXTextWriter::WriteFreeCell(TXViewItem* cellView, const TXComputedBlock* accessor, int32_t row, int32_t column) {
  // A fresh counter per free cell keeps a tab from being put before its text.
  int32_t counter = 0;
  WriteCell(FreeCellOf(cellView), accessor, row, column, counter,
            nullptr, 0, 0, nullptr);
  Append("\r\n");
}
