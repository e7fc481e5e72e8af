/*
 * Runs once for every cell the walk reaches: for the target it resolves the effective style, gets
 * the text with its fit flag, sets the font and raises m_nMaximum if the new extent is larger.
 * Other cells, or a missing output view, leave the maximum as it was.
 */
#include "layoutcore/render/cell_measure_writer.h"

#include <algorithm>

#include "layoutaid/alerter_info.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "widgetkit/draw/gui_view.h"

void TXCellMeasureWriter::WriteCell(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                                    int32_t&, TXBlockLayout*, int, int, const TXCalcContext*) {
  CGUIView* view = GetOutputView();
  if (!cell || cell != m_pTarget || !view) return;
  const TXEffectiveStyle effective(cell, accessor, row, column);
  TXString text;
  // Starts at 1, so only text that GetCellText marks with 0 gets the wider margin.
  int fit = 1;
  GetCellText(cell, accessor, row, column, effective.result, effective.alerterStyle.get(), text, nullptr, &fit);
  const TXFont& font = (effective.style ? *effective.style : DefaultCellStyle()).GetTextFont();
  view->SetFont(font.GetName().str(), font.GetSize(), font.IsBold(), font.IsItalic(), font.IsUnderline(),
                font.IsStrikeOut());
  int32_t extent = 0;
  if (m_nHeightMode) {
    extent = view->GetWrappedHeight(text.str(), std::max<int32_t>(cell->GetWidth(), 150)) + 40;
  } else {
    extent = view->GetTextWidth(text.str()) + 80;
    if (fit == 0 && !CGUIView::m_bOldPrintFont) extent += 60;
  }
  m_nMaximum = std::max(m_nMaximum, extent);
}
