/*
 * Keeps the line sizes of a caption band in step with the content placed along it, and finds the
 * band's neighbours on its axis. RecomputeLine gathers the largest content from the zone
 * alternatives on a line, SetLineSize adds the spacings and stores the result, and the section
 * then recomputes its extent. The variable and size arrays run in parallel, and entries from index
 * 1 on hold uses in the variable dictionary that the destructor gives back. The section's block
 * must outlive an attached band, because destruction calls back into it.
 */
#include "layoutcore/model/section_cap_fmt.h"

#include <algorithm>
#include <vector>

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"
#include "layoutcore/model/failed_read.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "tx/report_interface.h"

TX_IMPLEMENT_DYNCREATE(TXSectionCapFmt, TXFirst)

namespace {
constexpr int32_t kDefaultPageExtent = 20000;

// The bands of the axis of `section`, in axis order.
std::vector<TXSectionCapFmt*> AxisBands(const TXSectionFmt* section) {
  // Headers follow the chain and footers run against it, so the bands nest: sections A, B, C give
  // A header, B header, C header, C footer, B footer, A footer. Sections without a band are
  // skipped.
  std::vector<TXSectionCapFmt*> bands;
  if (!section || !section->GetBlock()) return bands;
  TXReportBlockFmt* block = section->GetBlock();
  std::vector<TXSectionFmt*> chain;
  for (TXSectionFmt* s = section->IsRowAxis() ? block->GetRowHead() : block->GetColumnHead(); s; s = s->GetNext())
    chain.push_back(s);
  for (TXSectionFmt* s : chain)
    if (s->GetHeaderBand()) bands.push_back(s->GetHeaderBand());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->GetFooterBand()) bands.push_back((*it)->GetFooterBand());
  return bands;
}
}  // namespace

TXSectionCapFmt::TXSectionCapFmt() {
  m_lineVariables.Add(0);
  m_lineSizes.Add(0);
}

TXSectionCapFmt::~TXSectionCapFmt() {
  // Zones refer to their bands by pointer, so the block has to remove them before this band's
  // memory goes.
  if (m_pSection && m_pSection->GetBlock()) m_pSection->GetBlock()->RemoveBandZones(this, 0);
  TXVariableDictionnary* dict = GetBlockDictionary();
  for (int i = 1; i < m_lineVariables.GetSize(); ++i) txcalc::ReleaseUse(dict, m_lineVariables.GetAt(i));
}

// The dictionary comes from the registry, not from the block, so no link of the half-read tree is
// followed. Setting each variable to 0 after its release keeps the destructor from giving the same
// use back twice.
void TXSectionCapFmt::ForgetLinksAfterFailedRead() {
  TXVariableDictionnary* dict = TXGetVariableDictionary();
  for (int i = 1; i < m_lineVariables.GetSize(); ++i) {
    txcalc::ReleaseUse(dict, m_lineVariables.GetAt(i));
    m_lineVariables.SetAt(i, 0);
  }
  m_pSection = nullptr;
  m_pZoneList = nullptr;
}

TXSuccess TXSectionCapFmt::Attach(TXSectionFmt* section, TXReportZoneFmtList* zones) {
  // The zone list is kept even on failure but the section is not, so a new band deleted after a
  // failed Attach has no block to call back into.
  m_pZoneList = zones;
  if (!section || !section->GetBlock() || !zones) return TXSuccess::Failure();
  m_pSection = section;
  return TXSuccess::Success();
}

TXSectionCapFmt* TXSectionCapFmt::Clone(TXSectionFmt* section, TXReportZoneFmtList* zones) const {
  auto* band = new TXSectionCapFmt();
  if (!band->Attach(section, zones).Succeeded()) {
    delete band;
    return nullptr;
  }
  band->m_nPaged = m_nPaged;
  band->m_nFirstSpacing = m_nFirstSpacing;
  band->m_nSecondSpacing = m_nSecondSpacing;
  band->m_lineSizes.SetAt(0, m_lineSizes.GetAt(0));
  TXVariableDictionnary* dict = GetBlockDictionary();
  for (int i = 1; i < m_lineVariables.GetSize(); ++i) {
    uint32_t v = m_lineVariables.GetAt(i);
    if (!txcalc::TakeUse(dict, v)) continue;
    band->m_lineVariables.Add(v);
    band->m_lineSizes.Add(m_lineSizes.GetAt(i));
  }
  return band;
}

TXVariableDictionnary* TXSectionCapFmt::GetBlockDictionary() const {
  return m_pSection && m_pSection->GetBlock() ? m_pSection->GetBlock()->GetDictionary() : nullptr;
}

bool TXSectionCapFmt::IsRowBand() const { return m_pSection && m_pSection->IsRowAxis(); }

int32_t TXSectionCapFmt::GetExtent() const {
  int32_t largest = 0;
  for (int32_t s : m_lineSizes) largest = std::max(largest, s);
  // Sizes set through SetLineSize already include the spacings: with spacings 10 and 20,
  // SetLineSize(0, 300) stores 330 and the extent is 360.
  return largest + m_nFirstSpacing + m_nSecondSpacing;
}

void TXSectionCapFmt::SetLineSize(int line, int32_t size) {
  if (line < 0 || line >= m_lineSizes.GetSize()) return;
  m_lineSizes.SetAt(line, m_nFirstSpacing + m_nSecondSpacing + size);
  if (m_pSection) m_pSection->RecomputeExtent();
}

int32_t TXSectionCapFmt::GetLineSize(int line) const {
  int32_t size = m_lineSizes.GetAt(line);
  if (!m_nPaged) return size;
  // This default page extent stays in use when the report, its format root or its page format is
  // absent, or when the page dimension is not positive.
  int32_t page = kDefaultPageExtent;
  TXReportInterface* report = m_pSection && m_pSection->GetBlock() ? m_pSection->GetBlock()->GetOwnerReport() : nullptr;
  TXReportPageFmt* pageFmt =
      report && report->GetFormatRoot() ? report->GetFormatRoot()->GetPageFormat() : nullptr;
  if (pageFmt) {
    int32_t extent = IsRowBand() ? pageFmt->GetPageWidth() : pageFmt->GetPageHeight();
    if (extent > 0) page = extent;
  }
  // The division is a whole-number one: size 45000 on a page of 20000 gives (2 + 3) * 20000 =
  // 100000. The product is formed in 64 bits before it is narrowed.
  return static_cast<int32_t>((static_cast<int64_t>(size) / page + 3) * page);
}

void TXSectionCapFmt::RecomputeLine(int line) {
  if (!m_pZoneList || line < 0 || line >= m_lineSizes.GetSize()) return;
  const bool row = IsRowBand();
  int32_t largest = 0;
  for (int z = 0; z < m_pZoneList->GetCount(); ++z) {
    TXReportZoneFmt* zone = m_pZoneList->GetAt(z);
    // The list holds the zones of the whole block, so those of other bands are passed over,
    // compared by pointer on this band's own axis.
    if ((row ? zone->GetRowBand() : zone->GetColumnBand()) != this) continue;
    for (int a = 0; a < zone->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = zone->GetAlternative(a);
      if ((row ? alt->GetRowLine() : alt->GetColumnLine()) != line) continue;
      largest = std::max(largest, row ? alt->GetContentHeight() : alt->GetContentWidth());
    }
  }
  // A line that no alternative uses arrives here with 0 and is stored as the bare spacings.
  SetLineSize(line, largest);
}

void TXSectionCapFmt::RecomputeAllLines() {
  for (int i = 0; i < m_lineSizes.GetSize(); ++i) RecomputeLine(i);
}

void TXSectionCapFmt::AddLine(uint32_t variable, int32_t size) {
  m_lineVariables.Add(variable);
  m_lineSizes.Add(size);
}

void TXSectionCapFmt::SetFirstSpacing(int32_t v) {
  if (v == m_nFirstSpacing) return;
  m_nFirstSpacing = v;
  // Stored sizes contain the old spacing, so each line has to be rebuilt from its content.
  RecomputeAllLines();
}

void TXSectionCapFmt::SetSecondSpacing(int32_t v) {
  if (v == m_nSecondSpacing) return;
  m_nSecondSpacing = v;
  RecomputeAllLines();
}

TXSuccess TXSectionCapFmt::InsertCell(TXSectionCapFmt* other, TXSectionCapItemFmt* cell, int line) {
  if (!cell || !m_pZoneList) return TXSuccess::Failure();
  // The zone list expects the row band first, so the two bands swap places with the axis; -1
  // leaves the line of the other band open.
  if (IsRowBand()) return m_pZoneList->InsertCellInZones(this, line, other, -1, cell, 0);
  return m_pZoneList->InsertCellInZones(other, -1, this, line, cell, 0);
}

TXSectionCapFmt* TXSectionCapFmt::GetNextBand() const {
  auto bands = AxisBands(m_pSection);
  auto it = std::find(bands.begin(), bands.end(), this);
  return it == bands.end() || it + 1 == bands.end() ? nullptr : *(it + 1);
}

TXSectionCapFmt* TXSectionCapFmt::GetPreviousBand() const {
  auto bands = AxisBands(m_pSection);
  auto it = std::find(bands.begin(), bands.end(), this);
  return it == bands.end() || it == bands.begin() ? nullptr : *(it - 1);
}

TXSuccess TXSectionCapFmt::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint16_t>(m_nPaged);
  ar.WriteObject(m_pSection);
  ar.WriteObject(m_pZoneList);
  if (!m_lineVariables.SerializeOut(ar).Succeeded() || !m_lineSizes.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << m_nFirstSpacing << m_nSecondSpacing;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXSectionCapFmt::SerializeIn(TXArchiveIn& ar) {
  uint16_t paged = 0;
  ar >> paged;
  // A band met first (through a zone) brings its section and zones: when
  // its own fields then fail, nobody holds them.
  const size_t mark = ar.GetObjectMark();
  // Objects created since the mark are deleted on failure. A reason is recorded only while the
  // archive is still valid, which keeps an earlier error in place.
  auto failed = [&](const char* why) {
    if (why && ar.IsValid()) ar.SetFailed(why);
    TXDeleteFormatsReadSince(ar, mark);
    return TXSuccess::Failure();
  };
  TXSectionFmt* section = nullptr;
  TXReportZoneFmtList* zones = nullptr;
  ar.ReadObjectAs(section);
  ar.ReadObjectAs(zones);
  TXDWordArray variables;
  TXIntArray sizes;
  if (!ar.IsValid() || !variables.SerializeIn(ar).Succeeded() || !sizes.SerializeIn(ar).Succeeded())
    return failed(nullptr);
  int32_t first = 0, second = 0;
  ar >> first >> second;
  if (!ar.IsValid()) return failed(nullptr);
  if (variables.GetSize() != sizes.GetSize() || sizes.IsEmpty()) return failed("caption band: line counts differ");
  m_nPaged = paged;
  m_pSection = section;
  m_pZoneList = zones;
  m_lineVariables.Copy(variables);
  m_lineSizes.Copy(sizes);
  m_nFirstSpacing = first;
  m_nSecondSpacing = second;
  // Lines after the first hold uses of their variables.
  TXVariableDictionnary* dict = TXGetVariableDictionary();
  // The registry's dictionary is used because a section reads its bands before its block link. A
  // variable whose use is refused becomes 0, so the destructor won't release a use that was never
  // taken.
  for (int i = 1; i < m_lineVariables.GetSize(); ++i)
    if (!txcalc::TakeUse(dict, m_lineVariables.GetAt(i))) m_lineVariables.SetAt(i, 0);
  return TXSuccess::Success();
}
