// Whether a line or a column of a report block's grid holds anything: the
// blank rule (nothing shown, no drawn border) and the free rule (nothing
// the user put there).

#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"

namespace {

// A missing border, an undefined one and one with the no-line style all count as not drawn.
bool DrawsNoLine(const TXBorder* border) {
  return !border || !border->IsDefined() || border->GetStyle() == TXBorder::kStyleNoLine;
}

}  // namespace

bool TXReportBlockFmt::IsBlankCell(const TXSectionCapItemFmt* item) {
  const auto* cell = dynamic_cast<const TXCellFmt*>(item);
  // An item that is not a TXCellFmt, null included, is never blank. IsFreeCell differs here, as it
  // takes null as free.
  if (!cell || !cell->IsEmpty()) return false;
  const TXCellStyle* style = cell->GetCellStyle();
  // Without a style there are no borders to draw, so an empty cell is blank already.
  if (!style) return true;
  const TXBorderGroup* borders = style->GetBorderGroup();
  return DrawsNoLine(borders->GetPtrLeftBorder(0)) && DrawsNoLine(borders->GetPtrRightBorder(0)) &&
         DrawsNoLine(borders->GetPtrTopBorder(0)) && DrawsNoLine(borders->GetPtrBottomBorder(0));
}

bool TXReportBlockFmt::IsFreeCell(const TXSectionCapItemFmt* item) {
  if (!item) return true;
  const auto* cell = dynamic_cast<const TXCellFmt*>(item);
  // A generated cell is free even with content, and borders play no part, so a free cell need not
  // be blank.
  return cell && (cell->IsEmpty() || (cell->m_nFlags & TXCellFmt::kFlagGenerated) != 0);
}

bool TXReportBlockFmt::LineMatches(const TXSectionCapFmt* rowBand, int line, bool (*rule)(const TXSectionCapItemFmt*)) const {
  const TXReportZoneFmt* leftmost = FirstZoneAlong(rowBand);
  // A band without zones matches nothing. Zones that have no cells on the line do not object, so a
  // line empty in all its zones matches.
  if (!leftmost) return false;
  for (const TXReportZoneFmt* z = leftmost; z; z = z->GetNextZone(0)) {
    for (int p = 0; p < z->GetCellCount(0, 0, line); ++p) {
      // The first cell that breaks the rule settles the answer for the whole line, across zones.
      if (!rule(z->GetCell(0, 0, p, line))) return false;
    }
  }
  return true;
}

bool TXReportBlockFmt::ColumnMatches(const TXSectionCapFmt* columnBand, int column,
                                     bool (*rule)(const TXSectionCapItemFmt*)) const {
  const TXReportZoneFmt* top = FirstZoneDown(columnBand);
  if (!top) return false;
  for (const TXReportZoneFmt* z = top; z; z = z->GetNextZone(1)) {
    for (int l = 0; l < z->GetLineCount(0, 0); ++l) {
      // Lines too short for the column are ignored rather than counted against it: column 3 does
      // not test a line of 3 cells, whose last index is 2. A column beyond all lines therefore
      // matches.
      if (column < z->GetCellCount(0, 0, l) && !rule(z->GetCell(0, 0, column, l))) return false;
    }
  }
  return true;
}

bool TXReportBlockFmt::IsRowLineBlank(const TXSectionCapFmt* rowBand, int line) const {
  return LineMatches(rowBand, line, &IsBlankCell);
}

bool TXReportBlockFmt::IsColumnBlank(const TXSectionCapFmt* columnBand, int column) const {
  return ColumnMatches(columnBand, column, &IsBlankCell);
}

bool TXReportBlockFmt::IsRowLineFree(const TXSectionCapFmt* rowBand, int line) const {
  return LineMatches(rowBand, line, &IsFreeCell);
}

bool TXReportBlockFmt::IsColumnFree(const TXSectionCapFmt* columnBand, int column) const {
  return ColumnMatches(columnBand, column, &IsFreeCell);
}
