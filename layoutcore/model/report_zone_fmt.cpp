/*
 * Ties one row band and one column band of a block together and hands nearly all item work to the
 * first entry of m_alternatives, the layout in use. The alternatives are owned and deleted here,
 * while the block and the bands are only pointed to. Init or SerializeIn has to run first, since
 * they set those links and fill the alternatives; with none, the forwarding methods return a fixed
 * fallback. Neighbouring zones are not linked to each other: a step goes to the adjacent band and
 * then looks the new pair up in the block's zone list.
 */
#include "layoutcore/model/report_zone_fmt.h"

#include "fndkit/archive.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXReportZoneFmt, TXFirst)

TXReportZoneFmt::~TXReportZoneFmt() {
  // Each alternative leaves the vector before it is deleted, last one first, so m_alternatives
  // never holds a pointer to a dead object while a destructor runs.
  while (!m_alternatives.empty()) {
    TXReportZoneAltFmt* a = m_alternatives.back();
    m_alternatives.pop_back();
    delete a;
  }
}

// Meant to run once on a new zone: a further call would append another alternative behind the
// first, which would stay in use. A null argument is refused before anything changes.
TXSuccess TXReportZoneFmt::Init(TXReportBlockFmt* block, TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand) {
  if (!block || !rowBand || !columnBand) return TXSuccess::Failure();
  m_pBlock = block;
  m_pRowBand = rowBand;
  m_pColumnBand = columnBand;
  auto* alt = new TXReportZoneAltFmt();
  // The alternative gets its link back to this zone here and starts with one empty line. It joins
  // the vector only when this succeeds, so until then it has to be deleted by hand.
  if (!alt->Init(this, 0, 0).Succeeded()) {
    delete alt;
    return TXSuccess::Failure();
  }
  m_alternatives.push_back(alt);
  return TXSuccess::Success();
}

// The caller owns the returned zone, which is not entered in any zone list here. A null block or
// band gives null, because Init refuses it.
TXReportZoneFmt* TXReportZoneFmt::Clone(TXReportBlockFmt* block, TXSectionCapFmt* rowBand,
                                        TXSectionCapFmt* columnBand) const {
  auto* zone = new TXReportZoneFmt();
  if (!zone->Init(block, rowBand, columnBand).Succeeded()) {
    delete zone;
    return nullptr;
  }
  // Init has just made a blank alternative, and index 0 is the layout in use. If it stayed, a
  // source with two alternatives would give a clone with three, the blank one in use.
  delete zone->m_alternatives.front();
  zone->m_alternatives.clear();
  // An alternative that cannot be copied is left out, so the clone may have fewer than the source,
  // or none, and indexes need not correspond between the two.
  for (TXReportZoneAltFmt* a : m_alternatives)
    if (TXReportZoneAltFmt* copy = a->Clone(zone)) zone->m_alternatives.push_back(copy);
  return zone;
}

TXReportZoneAltFmt* TXReportZoneFmt::GetAlternative(int i) const {
  // The range is tested before the cast, so -1 gives null instead of turning into a huge index.
  return i >= 0 && i < GetAlternativeCount() ? m_alternatives[static_cast<size_t>(i)] : nullptr;
}

// With axis 1, the zone at row band R0 and column band C2 leads to the one at R1 and C2; with
// another axis, to R0 and the band after C2. Null means either that there is no further band or
// that the list has no zone for that pair.
TXReportZoneFmt* TXReportZoneFmt::GetNextZone(int axis) const {
  if (!m_pBlock || !m_pBlock->GetZoneList()) return nullptr;
  if (axis == 1) {
    TXSectionCapFmt* b = m_pRowBand ? m_pRowBand->GetNextBand() : nullptr;
    return b ? m_pBlock->GetZoneList()->Find(b, m_pColumnBand) : nullptr;
  }
  TXSectionCapFmt* b = m_pColumnBand ? m_pColumnBand->GetNextBand() : nullptr;
  return b ? m_pBlock->GetZoneList()->Find(m_pRowBand, b) : nullptr;
}

// Mirror of GetNextZone: one band changes, the other is kept for the lookup.
TXReportZoneFmt* TXReportZoneFmt::GetPreviousZone(int axis) const {
  if (!m_pBlock || !m_pBlock->GetZoneList()) return nullptr;
  if (axis == 1) {
    TXSectionCapFmt* b = m_pRowBand ? m_pRowBand->GetPreviousBand() : nullptr;
    return b ? m_pBlock->GetZoneList()->Find(b, m_pColumnBand) : nullptr;
  }
  TXSectionCapFmt* b = m_pColumnBand ? m_pColumnBand->GetPreviousBand() : nullptr;
  return b ? m_pBlock->GetZoneList()->Find(m_pRowBand, b) : nullptr;
}

// Walks back to the row band that has no predecessor, then looks up its zone in this column band.
// If that pair has no zone the result is null; later row bands are not tried.
TXReportZoneFmt* TXReportZoneFmt::GetFirstRowZone() const {
  if (!m_pBlock || !m_pBlock->GetZoneList() || !m_pRowBand) return nullptr;
  TXSectionCapFmt* b = m_pRowBand;
  while (TXSectionCapFmt* p = b->GetPreviousBand()) b = p;
  return m_pBlock->GetZoneList()->Find(b, m_pColumnBand);
}

int TXReportZoneFmt::GetCellTotal() const {
  TXReportZoneAltFmt* alt = GetActiveAlternative();
  if (!alt) return 0;
  int n = 0;
  // Lines holding 3, 0 and 2 items give 5. Items of the other alternatives are not counted.
  for (int l = 0; l < alt->GetLineCount(); ++l) n += alt->GetCellCount(l);
  return n;
}

TXSuccess TXReportZoneFmt::AddCell(TXSectionCapItemFmt* item, int position, int line, int check) {
  TXReportZoneAltFmt* alt = GetActiveAlternative();
  return alt ? alt->AddCell(item, position, line, check) : TXSuccess::Failure();
}

// The 0 returned here and by GetLineCount without an alternative makes a caller's loop over lines
// or items end at once.
int TXReportZoneFmt::GetCellCount(int, int, int line) const {
  auto* a = GetActiveAlternative();
  return a ? a->GetCellCount(line) : 0;
}
TXSectionCapItemFmt* TXReportZoneFmt::GetCell(int, int, int position, int line) const {
  auto* a = GetActiveAlternative();
  return a ? a->GetCell(position, line) : nullptr;
}
TXSuccess TXReportZoneFmt::RemoveCell(int, int, int position, int line, int recompute, int deleteItem) {
  auto* a = GetActiveAlternative();
  return a ? a->RemoveCell(position, line, recompute, deleteItem) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::SwapCells(int, int, int positionA, int positionB, int lineA, int lineB) {
  auto* a = GetActiveAlternative();
  return a ? a->SwapCells(positionA, positionB, lineA, lineB) : TXSuccess::Failure();
}
int TXReportZoneFmt::GetLineCount(int, int) const {
  auto* a = GetActiveAlternative();
  return a ? a->GetLineCount() : 0;
}
TXSuccess TXReportZoneFmt::AddLine(int, int, int position) {
  auto* a = GetActiveAlternative();
  return a ? a->AddLine(position) : TXSuccess::Failure();
}
void TXReportZoneFmt::RemoveAllLines(int, int) {
  if (auto* a = GetActiveAlternative()) a->RemoveAllLines();
}
TXSuccess TXReportZoneFmt::FindCell(int, int, const TXSectionCapItemFmt* item, int& position, int& line) const {
  // Both outputs are set before the lookup, so they read -1 even when there is no alternative to
  // search.
  position = line = -1;
  auto* a = GetActiveAlternative();
  return a ? a->FindCell(item, position, line) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::ContainsCell(int, int, const TXSectionCapItemFmt* item) const {
  auto* a = GetActiveAlternative();
  return a ? a->ContainsCell(item) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::RemoveCellObject(int, int, TXSectionCapItemFmt* item, int recompute, int deleteItem) {
  auto* a = GetActiveAlternative();
  return a ? a->RemoveCellObject(item, recompute, deleteItem) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::ReplaceCell(int, int, TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem,
                                       int recompute) {
  auto* a = GetActiveAlternative();
  return a ? a->ReplaceCell(oldItem, newItem, recompute) : TXSuccess::Failure();
}
// Without an alternative the answer is true, as for IsColumnEmpty: nothing is there to fill the
// line.
bool TXReportZoneFmt::IsLineEmpty(int, int, int line) const {
  auto* a = GetActiveAlternative();
  return a ? a->IsLineEmpty(line) : true;
}
// The line and the position of a variable come from two separate searches, this one and
// FindVariablePosition. They describe the same cell only if the layout is not changed between the
// calls.
int TXReportZoneFmt::FindVariableLine(int, int, uint32_t variable) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a ? a->FindVariableLine(variable) : -1;
}
int TXReportZoneFmt::FindVariablePosition(int, int, uint32_t variable) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a ? a->FindVariablePosition(variable) : -1;
}
bool TXReportZoneFmt::IsColumnEmpty(int, int, int position) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a ? a->IsColumnEmpty(position) : true;
}
// The variable tests answer false without an alternative, so false does not prove that a layout
// was searched.
bool TXReportZoneFmt::HasVariableOfReport(int, int, uint32_t source, int32_t subId) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->HasVariableOfReport(source, subId);
}
bool TXReportZoneFmt::LineHasVariableOfReport(int, int, uint32_t source, int line, int32_t subId) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->LineHasVariableOfReport(source, line, subId);
}
bool TXReportZoneFmt::ColumnHasVariableOfReport(int, int, uint32_t source, int position, int32_t subId) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->ColumnHasVariableOfReport(source, position, subId);
}

bool TXReportZoneFmt::HasVariableOfType(int, int, uint32_t n) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->HasVariableOfType(n);
}
bool TXReportZoneFmt::LineHasVariableOfType(int, int, uint32_t n, int line) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->LineHasVariableOfType(n, line);
}
bool TXReportZoneFmt::ColumnHasVariableOfType(int, int, uint32_t n, int position) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->ColumnHasVariableOfType(n, position);
}
bool TXReportZoneFmt::HasVariableOfEither(int, int, uint32_t n) const {
  TXReportZoneAltFmt* a = GetActiveAlternative();
  return a && a->HasVariableOfEither(n);
}
void TXReportZoneFmt::SubstituteVariable(int, int, uint32_t from, uint32_t to) {
  if (TXReportZoneAltFmt* a = GetActiveAlternative()) a->SubstituteVariable(from, to);
}

TXBlockFmt* TXReportZoneFmt::FindBlockByName(const TXString& name) const {
  auto* a = GetActiveAlternative();
  return a ? a->FindBlockByName(name) : nullptr;
}
void TXReportZoneFmt::CollectVariableFlags(int, int, uint32_t source, int flags[6]) const {
  // Clearing comes first so that the caller has six defined values even without an alternative.
  // The array size in the signature is not enforced by the language; the caller must supply room
  // for six.
  for (int i = 0; i < 6; ++i) flags[i] = 0;
  if (auto* a = GetActiveAlternative()) a->CollectVariableFlags(source, flags);
}
TXSuccess TXReportZoneFmt::RemoveColumn(int, int, int position, int shift) {
  auto* a = GetActiveAlternative();
  return a ? a->RemoveColumn(position, shift) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::RemoveLine(int, int, int line, int shift) {
  auto* a = GetActiveAlternative();
  return a ? a->RemoveLine(line, shift) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::PutCell(int, int, TXSectionCapItemFmt* item, int position, int line) {
  auto* a = GetActiveAlternative();
  return a ? a->PutCell(item, position, line) : TXSuccess::Failure();
}
TXSuccess TXReportZoneFmt::ArrangeInLines(int, int) {
  auto* a = GetActiveAlternative();
  return a ? a->ArrangeInLines() : TXSuccess::Failure();
}
void TXReportZoneFmt::RemoveEmptyLines(int, int) {
  if (auto* a = GetActiveAlternative()) a->RemoveEmptyLines();
}
TXSuccess TXReportZoneFmt::MoveCellInLine(int, int, TXSectionCapItemFmt* item, int toFront) {
  auto* a = GetActiveAlternative();
  return a ? a->MoveCellInLine(item, toFront) : TXSuccess::Failure();
}

// SerializeIn reads in exactly this order, so a change to the sequence has to be made in both.
TXSuccess TXReportZoneFmt::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pBlock);
  ar.WriteObject(m_pRowBand);
  ar.WriteObject(m_pColumnBand);
  ar << static_cast<uint32_t>(m_alternatives.size());
  for (TXReportZoneAltFmt* a : m_alternatives) ar.WriteObject(a);
  return TXSuccess::From(ar.IsOk());
}

// Everything is read into locals and taken over only once the archive is still valid at the end,
// so a failed read leaves the zone's own links and alternatives as they were.
TXSuccess TXReportZoneFmt::SerializeIn(TXArchiveIn& ar) {
  TXReportBlockFmt* block = nullptr;
  TXSectionCapFmt* row = nullptr;
  TXSectionCapFmt* column = nullptr;
  ar.ReadObjectAs(block);
  ar.ReadObjectAs(row);
  ar.ReadObjectAs(column);
  uint32_t n = ar.ReadCount(1);
  std::vector<TXReportZoneAltFmt*> read;
  // Validity is tested on each round, so a broken archive ends the loop early whatever count was
  // read.
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXReportZoneAltFmt* a = nullptr;
    // Null entries are skipped, so fewer alternatives than the stored count may result; the order
    // of the rest is kept, and with it which one is in use.
    if (ar.ReadObjectAs(a, true) && a) read.push_back(a);
  }
  if (!ar.IsValid()) {
    for (auto* a : read) delete a;
    return TXSuccess::Failure();
  }
  // The old alternatives are deleted before the assignment, since the vector holds plain pointers
  // and would drop them without freeing them.
  for (auto* a : m_alternatives) delete a;
  m_alternatives = std::move(read);
  m_pBlock = block;
  m_pRowBand = row;
  m_pColumnBand = column;
  return TXSuccess::Success();
}
