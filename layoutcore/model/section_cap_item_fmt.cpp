/*
 * Holds the geometry of an item placed in a report zone and passes each change made through a
 * setter to the zone alternative that owns it. Upward navigation starts from that alternative: its
 * zone gives a band, the band its section, the section its block, and the block its report, with
 * null as soon as a step is absent. The links here are not owned; deleting an item never deletes
 * its references or its alternative.
 */
#include "layoutcore/model/section_cap_item_fmt.h"

#include <cstdlib>

#include "fndkit/archive.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "tx/archive_versions.h"

TX_IMPLEMENT_DYNCREATE(TXSectionCapItemFmt, TXFirst)

TXSectionCapItemFmt::TXSectionCapItemFmt() = default;

TXSectionCapItemFmt::~TXSectionCapItemFmt() {
  // Other items may still refer to a block, so the alternative clears those references while the
  // pointer is valid. The test is on the stored kind, not the class, so m_nKind has to be right
  // before destruction.
  if (m_nKind == kBlockItem && m_pZoneAlt) m_pZoneAlt->ReplaceReferences(this, nullptr);
}

TXSuccess TXSectionCapItemFmt::Init(TXVariableDictionnary*) { return TXSuccess::Success(); }

void TXSectionCapItemFmt::RecomputeCaptions() {
  // An unplaced item has no captions to update, so the setters can be used on it freely before
  // placement.
  if (m_pZoneAlt) m_pZoneAlt->RecomputeCaptions();
}

void TXSectionCapItemFmt::SetHeight(int32_t height) {
  // The new value is stored first because the recomputation must see it; the other setters keep
  // the same order.
  m_nHeight = height;
  RecomputeCaptions();
}

void TXSectionCapItemFmt::SetWidth(int32_t width) {
  m_nWidth = width;
  RecomputeCaptions();
}

void TXSectionCapItemFmt::SetPosition(const TXModelPoint& point) {
  // Each coordinate is clamped on its own, so {-5, 30} becomes {0, 30}.
  m_position = {point.x < 0 ? 0 : point.x, point.y < 0 ? 0 : point.y};
  RecomputeCaptions();
}

void TXSectionCapItemFmt::SetTop(const TXModelPoint& point) {
  m_position.y = point.y;
  RecomputeCaptions();
}

void TXSectionCapItemFmt::SetLeft(const TXModelPoint& point) {
  m_position.x = point.x;
  RecomputeCaptions();
}

// Fields are assigned directly, without the setters, so no captions are recomputed; a placed
// target keeps its old band lines until something else triggers that.
void TXSectionCapItemFmt::CopyAttributes(const TXSectionCapItemFmt& s) {
  m_nVerticalOffset = s.m_nVerticalOffset;
  m_nHorizontalOffset = s.m_nHorizontalOffset;
  m_nReserved = s.m_nReserved;
  m_nWidth = s.m_nWidth;
  m_nHeight = s.m_nHeight;
  m_nOption1 = s.m_nOption1;
  m_position = s.m_position;
  m_nOption3 = s.m_nOption3;
  m_nOption2 = s.m_nOption2;
  m_nPageFlag = s.m_nPageFlag;
  m_nOptionFlags = s.m_nOptionFlags;
}

TXSectionCapFmt* TXSectionCapItemFmt::GetAxisPart(int axis) const {
  if (!m_pZoneAlt || !m_pZoneAlt->GetZone()) return nullptr;
  TXReportZoneFmt* zone = m_pZoneAlt->GetZone();
  // Any axis value other than 1 selects the column band.
  return axis == 1 ? zone->GetRowBand() : zone->GetColumnBand();
}

TXSectionFmt* TXSectionCapItemFmt::GetAxisSection(int axis) const {
  TXSectionCapFmt* band = GetAxisPart(axis);
  return band ? band->GetSection() : nullptr;
}

TXReportBlockFmt* TXSectionCapItemFmt::GetOwnerFormat() const {
  // The block is reached through the row band, so an item whose zone has no row band gets null.
  TXSectionFmt* section = GetAxisSection(1);
  return section ? section->GetBlock() : nullptr;
}

TXReportInterface* TXSectionCapItemFmt::GetReport() const {
  TXReportBlockFmt* block = GetOwnerFormat();
  return block ? block->GetOwnerReport() : nullptr;
}

bool TXSectionCapItemFmt::MatchesHorizontally(const TXSectionCapItemFmt& a, const TXSectionCapItemFmt& b) {
  int64_t left = static_cast<int64_t>(a.m_position.x) - b.m_position.x;
  // Edges are added in 64 bits, since position plus width could overflow 32. For a at 100 and b at
  // 119, both 50 wide, each edge differs by 19 and they match; at 120 the difference is 20 and
  // they don't.
  int64_t right = (static_cast<int64_t>(a.m_position.x) + a.m_nWidth) - (static_cast<int64_t>(b.m_position.x) + b.m_nWidth);
  return std::llabs(left) < 20 && std::llabs(right) < 20;
}

bool TXSectionCapItemFmt::MatchesVertically(const TXSectionCapItemFmt& a, const TXSectionCapItemFmt& b) {
  int64_t top = static_cast<int64_t>(a.m_position.y) - b.m_position.y;
  int64_t bottom =
      (static_cast<int64_t>(a.m_position.y) + a.m_nHeight) - (static_cast<int64_t>(b.m_position.y) + b.m_nHeight);
  return std::llabs(top) < 20 && std::llabs(bottom) < 20;
}

TXSuccess TXSectionCapItemFmt::SerializeOut(TXArchiveOut& ar) {
  // A placed item's alternative owns it, and its references point at the
  // alternative's other items: they belong to the stream only while the
  // alternative is written (the item inside its tree). A placed item written
  // on its own leaves them out and reads back unplaced; written, they would
  // bring the owning tree along, and the read would rightly refuse an item
  // owned by its own content.
  const bool inTree = !m_pZoneAlt || ar.HasWritten(m_pZoneAlt);
  ar << static_cast<uint16_t>(m_nKind);
  ar.WriteObject(inTree ? m_pVerticalRef : nullptr);
  ar.WriteObject(inTree ? m_pHorizontalRef : nullptr);
  ar << m_nVerticalOffset << m_nHorizontalOffset << m_nReserved << m_nWidth << m_nHeight;
  ar << static_cast<uint16_t>(m_nOption1) << m_position.x << m_position.y;
  ar.WriteObject(inTree ? m_pZoneAlt : nullptr);
  ar << static_cast<uint16_t>(m_nOption3) << static_cast<uint16_t>(m_nOption2) << m_nOptionFlags;
  // The gate must be the same as in SerializeIn, or the reader would take the next object's bytes
  // for the flag.
  if (TXVersionGateAbove(ar, kTXVersionCapItemLastValue)) ar << static_cast<uint16_t>(m_nPageFlag);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXSectionCapItemFmt::SerializeIn(TXArchiveIn& ar) {
  // Everything is read into locals and assigned only once the archive proves valid, so a failed
  // read leaves this item's fields as they were.
  uint16_t kind = 0, option1 = 0, option2 = 0, option3 = 0;
  ar >> kind;
  TXSectionCapItemFmt* vertical = nullptr;
  TXSectionCapItemFmt* horizontal = nullptr;
  ar.ReadObjectAs(vertical);
  ar.ReadObjectAs(horizontal);
  int32_t vOffset = 0, hOffset = 0, reserved = 0, width = 0, height = 0;
  TXModelPoint position;
  ar >> vOffset >> hOffset >> reserved >> width >> height >> option1 >> position.x >> position.y;
  TXReportZoneAltFmt* alt = nullptr;
  ar.ReadObjectAs(alt);
  uint32_t optionFlags = 0;
  ar >> option3 >> option2 >> optionFlags;
  // Starting from the present member value means an archive without the flag leaves it unchanged,
  // which is 0 for a new item.
  uint16_t pageFlag = static_cast<uint16_t>(m_nPageFlag);
  if (TXVersionGateAbove(ar, kTXVersionCapItemLastValue)) ar >> pageFlag;
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_nKind = kind;
  m_pVerticalRef = vertical;
  m_pHorizontalRef = horizontal;
  m_nVerticalOffset = vOffset;
  m_nHorizontalOffset = hOffset;
  m_nReserved = reserved;
  m_nWidth = width;
  m_nHeight = height;
  m_nOption1 = option1;
  m_position = position;
  m_pZoneAlt = alt;
  m_nOption3 = option3;
  m_nOption2 = option2;
  m_nOptionFlags = optionFlags;
  m_nPageFlag = pageFlag;
  return TXSuccess::Success();
}
