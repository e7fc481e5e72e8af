// Report blocks keep their sections' break-variable lists in step with the
// variables their cells show (slot 140).
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {
// True when the band is the header band of its own section.
bool IsHeaderBand(const TXSectionCapFmt* band) {
  const TXSectionFmt* s = band ? band->GetSection() : nullptr;
  return s && s->GetHeaderBand() == band;
}
}  // namespace

TXSuccess TXReportBlockFmt::UpdateCellVariableUse(TXCellFmt* cell, int add) {
  return AddOrRemoveSectionVariable(cell, cell ? cell->GetVariable() : 0, add != 0);
}

TXSuccess TXReportBlockFmt::AddOrRemoveSectionVariable(TXCellFmt* cell, uint32_t variable, bool add) {
  const int kind = GetBlockKind();
  TXVariableDictionnary* dictionary = GetDictionary();
  TXReportZoneFmt* zone = cell && cell->m_pZoneAlt ? cell->m_pZoneAlt->GetZone() : nullptr;
  if (kind == kFreeForm || kind == 4 || !variable || !dictionary || !zone) return TXSuccess::Success();
  TXSectionFmt* section = nullptr;
  if (IsCrosstabLike()) {
    if (!dictionary->MayCarryBreak(variable)) return TXSuccess::Success();
    TXSectionCapFmt* row = zone->GetRowBand();
    TXSectionCapFmt* column = zone->GetColumnBand();
    TXSectionFmt* rows = GetInnermostRowSection();
    TXSectionFmt* columns = GetInnermostColumnSection();
    if (rows && row && row->GetSection() == rows && IsHeaderBand(column)) section = rows;
    else if (columns && column && column->GetSection() == columns && IsHeaderBand(row)) section = columns;
  } else {
    if (!dictionary->MayBeLevel(variable)) return TXSuccess::Success();
    if (zone == GetBodyZone()) section = GetInnermostRowSection();
  }
  if (!section) return TXSuccess::Success();
  if (add) return section->GetGenerators().Add(variable);
  (void)section->GetGenerators().RemoveVariable(variable);  // a variable it does not list leaves nothing to do
  return TXSuccess::Success();
}
