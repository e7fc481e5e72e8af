// The measures of a report block's content: where each band's cells end,
// per band and per section level of each chain.

#include <algorithm>
#include <vector>

#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {

// Negative entries add nothing, so the closing -1 needs no special care. Headers {300, 200, -1}
// and footers {0, 50, -1} give 550.
int32_t SumOfLevels(const std::vector<int32_t>& headers, const std::vector<int32_t>& footers) {
  int32_t total = 0;
  for (int32_t v : headers) total += v > 0 ? v : 0;
  for (int32_t v : footers) total += v > 0 ? v : 0;
  return total;
}

// Per section of the chain, the measure of its header and of its footer
// band; each list ended by -1.
template <class Measure>
void PerLevel(const TXSectionFmt* head, Measure measure, std::vector<int32_t>& headers,
              std::vector<int32_t>& footers) {
  // Old content is dropped, so callers may reuse their lists. Both lists keep the same index for a
  // section: two sections give three entries each, the last being -1.
  headers.clear();
  footers.clear();
  for (const TXSectionFmt* s = head; s; s = s->GetNext()) {
    headers.push_back(measure(s->GetHeaderBand()));
    footers.push_back(measure(s->GetFooterBand()));
  }
  headers.push_back(-1);
  footers.push_back(-1);
}

}  // namespace

// The bottom comes from the first cell of the last line that has cells; empty lines at the end are
// passed over. A cell at y 400 with height 200 gives 600. Null bands and a missing zone give 0.
int32_t TXReportBlockFmt::GetBandBottom(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const {
  const TXReportZoneFmt* zone = m_pZones && rowBand && columnBand ? m_pZones->Find(rowBand, columnBand) : nullptr;
  if (!zone) return 0;
  for (int l = zone->GetLineCount(0, 0) - 1; l >= 0; --l) {
    if (zone->GetCellCount(0, 0, l) == 0) continue;
    const TXSectionCapItemFmt* cell = zone->GetCell(0, 0, 0, l);
    return cell ? cell->m_position.y + cell->m_nHeight : 0;
  }
  return 0;
}

// Takes the column band first, the reverse of GetBandBottom; both have the same type, so swapped
// arguments would still compile.
int32_t TXReportBlockFmt::GetBandRight(const TXSectionCapFmt* columnBand, const TXSectionCapFmt* rowBand) const {
  const TXReportZoneFmt* zone = m_pZones && rowBand && columnBand ? m_pZones->Find(rowBand, columnBand) : nullptr;
  if (!zone) return 0;
  int32_t right = 0;
  for (int l = 0; l < zone->GetLineCount(0, 0); ++l) {
    const int n = zone->GetCellCount(0, 0, l);
    if (n == 0) continue;
    const TXSectionCapItemFmt* last = zone->GetCell(0, 0, n - 1, l);
    // Only the last cell of each line is looked at. Outside a crosstab the widest line wins: lines
    // ending at 300 and 450 give 450.
    if (last) right = std::max(right, last->m_position.x + last->m_nWidth);
    if (IsCrosstabLike()) break;  // the first line holding a cell gives it
  }
  return right;
}

void TXReportBlockFmt::GetRowBandBottoms(std::vector<int32_t>& headers, std::vector<int32_t>& footers) const {
  // Row bands are measured in the zones under the innermost column header. If there is none, the
  // null band makes each measure 0.
  const TXSectionFmt* innermost = GetInnermostColumnSection();
  const TXSectionCapFmt* columnBand = innermost ? innermost->GetHeaderBand() : nullptr;
  PerLevel(
      m_pRowHead.get(), [&](const TXSectionCapFmt* band) { return GetBandBottom(band, columnBand); }, headers,
      footers);
}

void TXReportBlockFmt::GetColumnBandRights(std::vector<int32_t>& headers, std::vector<int32_t>& footers) const {
  // Outside a crosstab there is a single column level, so one width serves for all: the widest
  // right edge over the header and footer bands of every row section.
  if (!IsCrosstabLike()) {
    const TXSectionCapFmt* columnBand = m_pColumnHead ? m_pColumnHead->GetHeaderBand() : nullptr;
    int32_t widest = 0;
    for (const TXSectionFmt* s = m_pRowHead.get(); s; s = s->GetNext()) {
      widest = std::max({widest, GetBandRight(columnBand, s->GetHeaderBand()),
                         GetBandRight(columnBand, s->GetFooterBand())});
    }
    // Same shape as the lists of PerLevel, closed by -1, so callers need not tell the two cases
    // apart.
    headers = {widest, -1};
    footers = {0, -1};
    return;
  }
  // In a crosstab each column band is measured where it crosses the innermost row header.
  const TXSectionFmt* innermost = GetInnermostRowSection();
  const TXSectionCapFmt* rowBand = innermost ? innermost->GetHeaderBand() : nullptr;
  PerLevel(
      m_pColumnHead.get(), [&](const TXSectionCapFmt* band) { return GetBandRight(band, rowBand); }, headers,
      footers);
}

// Sums the right edges of all column levels, headers and footers together; outside a crosstab this
// is just the widest edge.
int32_t TXReportBlockFmt::GetColumnCapsTotal() const {
  std::vector<int32_t> headers, footers;
  GetColumnBandRights(headers, footers);
  return SumOfLevels(headers, footers);
}

// The counterpart for rows: each band's bottom is measured within its own zone, so the sum stacks
// the bands.
int32_t TXReportBlockFmt::GetTotalBreakHeight() const {
  std::vector<int32_t> headers, footers;
  GetRowBandBottoms(headers, footers);
  return SumOfLevels(headers, footers);
}
