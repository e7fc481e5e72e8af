// Total lines and columns of a report block's grid, modelled on a line or a
// column of the body: one new cell per model cell, of the model's width (or
// height), in every zone along (or down) the target's band.

#include <algorithm>

#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"

namespace {

// The first zone of the zone's row of zones (axis 0) or column of zones (axis 1).
TXReportZoneFmt* FirstOf(TXReportZoneFmt* zone, int axis) {
  while (zone && zone->GetPreviousZone(axis)) zone = zone->GetPreviousZone(axis);
  return zone;
}

}  // namespace

TXSuccess TXReportBlockFmt::AddTotalLine(TXReportZoneFmt* zone, int line, const TXCellStyle* style,
                                         TXReportZoneFmt* modelZone, int modelLine) {
  if (!modelZone) {
    modelZone = GetBodyZone();
    modelLine = 0;
  }
  TXReportZoneFmt* target = FirstOf(zone, 0);
  TXReportZoneFmt* model = FirstOf(modelZone, 0);
  if (!target || !model || line < 0) return TXSuccess::Failure();
  for (; target && model; target = target->GetNextZone(0), model = model->GetNextZone(0)) {
    if (target->AddLine(0, 0, line).Failed()) return TXSuccess::Failure();
    const int at = line < target->GetLineCount(0, 0) ? line : target->GetLineCount(0, 0) - 1;
    for (int i = 0; i < model->GetCellCount(0, 0, modelLine); ++i) {
      const bool free = IsColumnFree(target->GetColumnBand(), i);
      if (NewCellInZone(target, i, at, 0, 0, 0, free ? nullptr : style).Failed()) return TXSuccess::Failure();
      const TXSectionCapItemFmt* from = model->GetCell(0, 0, i, modelLine);
      TXSectionCapItemFmt* made = target->GetCell(0, 0, std::min(i, target->GetCellCount(0, 0, at) - 1), at);
      if (from && made) made->SetWidth(from->m_nWidth);
    }
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::AddTotalColumn(TXReportZoneFmt* zone, int column, const TXCellStyle* style,
                                           TXReportZoneFmt* modelZone, int modelColumn) {
  if (!modelZone) {
    modelZone = GetBodyZone();
    modelColumn = 0;
  }
  TXReportZoneFmt* target = FirstOf(zone, 1);
  TXReportZoneFmt* model = FirstOf(modelZone, 1);
  if (!target || !model || column < 0) return TXSuccess::Failure();
  for (; target && model; target = target->GetNextZone(1), model = model->GetNextZone(1)) {
    while (target->GetLineCount(0, 0) < model->GetLineCount(0, 0))
      if (target->AddLine(0, 0, -1).Failed()) return TXSuccess::Failure();
    for (int l = 0; l < model->GetLineCount(0, 0); ++l) {
      if (model->GetCellCount(0, 0, l) == 0) continue;
      const bool free = IsRowLineFree(target->GetRowBand(), l);
      if (NewCellInZone(target, column, l, 0, 0, 0, free ? nullptr : style).Failed()) return TXSuccess::Failure();
      // The model cell's height, and (the model being a column) its width.
      const TXSectionCapItemFmt* from = model->GetCell(0, 0, modelColumn, l);
      const int count = target->GetCellCount(0, 0, l);
      TXSectionCapItemFmt* made = target->GetCell(0, 0, column < count ? column : count - 1, l);
      if (from && made) {
        made->SetHeight(from->m_nHeight);
        made->SetWidth(from->m_nWidth);
      }
    }
  }
  return TXSuccess::Success();
}
