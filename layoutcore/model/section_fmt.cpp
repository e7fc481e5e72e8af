/*
 * Links the sections of one axis of a report block into a chain and keeps their bands, extents,
 * break variables and collapsed states. Each section owns its successor, so deleting one deletes
 * the tail, while the way back is found by walking from the block's head. Band changes go through
 * the block, which removes and creates the matching zones, and size changes travel from a section
 * back to the head before the block is told. Collapsed instances are recorded under text keys
 * built from the break values of the section and those enclosing it.
 */
#include "layoutcore/model/section_fmt.h"

#include "calcweave/block_descr.h"

#include "calcweave/break_descr.h"
#include "calcweave/computed_block.h"
#include "fndkit/archive.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_bkgd_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "tx/archive_versions.h"
#include "utilkit/map_string_to_dword.h"

TX_IMPLEMENT_DYNCREATE(TXSectionFmt, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXSectionBkgdFmt, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXSectionPageThrowList, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXSectionNoteList, TXFirst)

namespace {
void SetBit(uint32_t& flags, int bit, bool on) {
  if (on) flags |= 1u << bit;
  else flags &= ~(1u << bit);
}
bool Bit(uint32_t f, int bit) { return (f >> bit) & 1u; }
}  // namespace

TXSectionFmt::TXSectionFmt() = default;

// The successor goes first and takes the rest of the chain with it. Band destructors call back
// through this section to its block, so the block must still be alive here.
TXSectionFmt::~TXSectionFmt() {
  delete m_pNext;
  delete m_pHeader;
  delete m_pFooter;
  delete m_pBackground;
  delete m_pPageThrows;
  delete m_pNotes;
  delete m_pStateMap;
}

TXSuccess TXSectionFmt::Init(TXReportBlockFmt* block, int axisBit, TXReportZoneFmtList* zones, int header,
                             int footer) {
  // The block has to be set before the loop, because Attach refuses a section without one.
  m_pBlock = block;
  SetBit(m_nFlags, 0, axisBit != 0);
  if (!m_pBackground) m_pBackground = new TXSectionBkgdFmt();
  for (int which = 0; which < 2; ++which) {
    // Only the exact value 1 asks for a band; other values leave that place empty.
    if ((which == 0 ? header : footer) != 1) continue;
    auto* band = new TXSectionCapFmt();
    if (!band->Attach(this, zones).Succeeded()) {
      delete band;
      // A header attached before a failing footer stays with this section, and its destructor
      // frees it.
      return TXSuccess::Failure();
    }
    (which == 0 ? m_pHeader : m_pFooter) = band;
  }
  (void)m_generators.Init(block ? block->GetDictionary() : nullptr);
  return TXSuccess::Success();
}

// Copies this section and everything after it, recursively, so calling it on the head copies the
// whole axis.
TXSectionFmt* TXSectionFmt::MakeCopy(TXReportZoneFmtList* zones, TXReportBlockFmt* block) const {
  auto* copy = new TXSectionFmt();
  // No bands are requested because they are cloned below; cloning needs the block that Init sets
  // on the copy.
  if (!copy->Init(block, IsRowAxis() ? 1 : 0, zones, 0, 0).Succeeded()) {
    delete copy;
    return nullptr;
  }
  // Init made a default background, which is deleted so that the cloned one, or null, can take its
  // place.
  delete copy->m_pBackground;
  copy->m_pBackground = m_pBackground ? m_pBackground->Clone() : nullptr;
  if (m_pHeader) copy->m_pHeader = m_pHeader->Clone(copy, zones);
  if (m_pFooter) copy->m_pFooter = m_pFooter->Clone(copy, zones);
  if (m_pNext) copy->m_pNext = m_pNext->MakeCopy(zones, block);
  if (m_pPageThrows) copy->m_pPageThrows = m_pPageThrows->Clone();
  if (m_pNotes) copy->m_pNotes = m_pNotes->Clone();
  m_generators.CopyTo(copy->m_generators);
  copy->m_nExtent = m_nExtent;
  copy->m_nFlags = m_nFlags;
  copy->m_nDisplay = m_nDisplay;
  copy->m_nBackColor = m_nBackColor;
  copy->m_nForeColor = m_nForeColor;
  if (m_pStateMap) {
    copy->m_pStateMap = new TXMapStringToDWord();
    copy->m_pStateMap->Copy(*m_pStateMap);
  }
  copy->m_dataCondition = m_dataCondition;
  return copy;
}

// With A followed by C, A->InsertAfter(B) gives A, B, C. The successor of the inserted section is
// overwritten, so it should be a single section and not the head of a chain. This chain owns it
// from then on.
TXSuccess TXSectionFmt::InsertAfter(TXSectionFmt* other) {
  if (!other) return TXSuccess::Failure();
  other->m_pNext = m_pNext;
  if (m_pBlock) {
    if (other->m_pHeader) (void)m_pBlock->CreateZonesForBand(other->m_pHeader);
    if (other->m_pFooter) (void)m_pBlock->CreateZonesForBand(other->m_pFooter);
  }
  m_pNext = other;
  return TXSuccess::Success();
}

// Flag 0 removes just the next section and joins the chain again: A, B, C becomes A, C. Any other
// flag deletes the whole tail. Having no successor counts as success.
TXSuccess TXSectionFmt::RemoveNext(int flag) {
  TXSectionFmt* next = m_pNext;
  if (!next) return TXSuccess::Success();
  if (flag == 0) {
    m_pNext = next->m_pNext;
    // The link must be cleared first, or deleting the section would delete the successors that
    // were just joined on.
    next->m_pNext = nullptr;
  } else {
    m_pNext = nullptr;
  }
  delete next;
  return TXSuccess::Success();
}

TXSuccess TXSectionFmt::RemoveNextWithZones() {
  TXSectionFmt* next = m_pNext;
  if (!next) return TXSuccess::Success();
  TXReportZoneFmtList* zones = m_pBlock ? m_pBlock->GetZoneList() : nullptr;
  if (zones) {
    // Going from the end keeps the indexes still to be visited valid as zones are removed.
    for (int i = zones->GetCount() - 1; i >= 0; --i) {
      TXReportZoneFmt* z = zones->GetAt(i);
      // The null test matters: a section without a footer would otherwise claim zones that have no
      // band on an axis.
      auto mine = [&](const TXSectionCapFmt* b) { return b && (b == next->m_pHeader || b == next->m_pFooter); };
      if (mine(z->GetRowBand()) || mine(z->GetColumnBand())) (void)zones->RemoveAt(i);
    }
  }
  return RemoveNext(0);
}

TXSectionFmt* TXSectionFmt::GetPrevious() const {
  if (!m_pBlock) return nullptr;
  // The chain is linked one way, so the search starts at the head of this section's axis. The head
  // itself, or a section outside the chain, gives null.
  for (TXSectionFmt* s = IsRowAxis() ? m_pBlock->GetRowHead() : m_pBlock->GetColumnHead(); s; s = s->m_pNext)
    if (s->m_pNext == this) return s;
  return nullptr;
}

int TXSectionFmt::IndexOf(const TXSectionFmt* head, const TXSectionFmt* section) {
  if (!head || !section) return -1;
  int i = 0;
  for (const TXSectionFmt* s = head; s; s = s->m_pNext, ++i)
    if (s == section) return i;
  return -1;
}

// Index 0 is the head; a negative index or one past the end gives null.
TXSectionFmt* TXSectionFmt::GetNth(TXSectionFmt* head, int n) {
  if (n < 0) return nullptr;
  TXSectionFmt* s = head;
  while (s && n-- > 0) s = s->m_pNext;
  return s;
}

int TXSectionFmt::CountChain(const TXSectionFmt* head) {
  int n = 0;
  for (const TXSectionFmt* s = head; s; s = s->m_pNext) ++n;
  return n;
}

bool TXSectionFmt::IsOwnerTableKind() const {
  if (!m_pBlock) return false;
  int k = m_pBlock->GetBlockKind();
  return k == TXReportBlockFmt::kTable || k == TXReportBlockFmt::kCrosstab || k == TXReportBlockFmt::kChart;
}

TXSectionCapFmt* TXSectionFmt::CreateHeaderCaption() {
  auto* band = new TXSectionCapFmt();
  // Attaching comes before replacing, so a failure leaves the present header untouched.
  if (!band->Attach(this, m_pBlock ? m_pBlock->GetZoneList() : nullptr).Succeeded()) {
    delete band;
    return nullptr;
  }
  SetHeaderCaption(band);
  return band;
}

TXSectionCapFmt* TXSectionFmt::CreateFooterCaption() {
  auto* band = new TXSectionCapFmt();
  if (!band->Attach(this, m_pBlock ? m_pBlock->GetZoneList() : nullptr).Succeeded()) {
    delete band;
    return nullptr;
  }
  SetFooterCaption(band);
  return band;
}

// Takes ownership of the band; null just removes the header. The old band's zones are removed
// before it is deleted, and zones for the new one are created after it is in place. The current
// header must not be passed in, as it is deleted first.
void TXSectionFmt::SetHeaderCaption(TXSectionCapFmt* band) {
  if (m_pHeader && m_pBlock) m_pBlock->RemoveBandZones(m_pHeader, 1);
  delete m_pHeader;
  m_pHeader = band;
  if (band && m_pBlock) (void)m_pBlock->CreateZonesForBand(band);
}

// Works as SetHeaderCaption does, except that the caller chooses the flag handed to the zone
// removal.
void TXSectionFmt::ReplaceFooterCaption(TXSectionCapFmt* band, int moveFlag) {
  if (m_pFooter && m_pBlock) m_pBlock->RemoveBandZones(m_pFooter, moveFlag);
  delete m_pFooter;
  m_pFooter = band;
  if (band && m_pBlock) (void)m_pBlock->CreateZonesForBand(band);
}

TXSuccess TXSectionFmt::ApplyBreak(const TXBreakDescriptor* brk, const TXDWordArray* variables) {
  // A null list keeps the present break variables, while an empty one clears them.
  if (variables) {
    m_generators.RemoveAllVariables();
    for (uint32_t v : *variables) (void)m_generators.Add(v);
  }
  if (brk) {
    // A failed band ends the call before the flags are copied, but variables and a header already
    // changed stay changed.
    if ((brk->m_nFlags & TXBreakDescriptor::kHeaderBand) && !CreateHeaderCaption()) return TXSuccess::Failure();
    if ((brk->m_nFlags & TXBreakDescriptor::kFooterBand) && !CreateFooterCaption()) return TXSuccess::Failure();
    CopyFlags(*brk);
  }
  return TXSuccess::Success();
}

// Most descriptor bits land one place lower here, and bit 4 is also inverted. A value of 0x14,
// bits 2 and 4, sets bit 1 and clears bit 3, whereas 0 sets bit 3. The first goes through
// SetCollapsedFlag so that instance states are reset too.
void TXSectionFmt::CopyFlags(const TXBreakDescriptor& brk) {
  const uint32_t f = brk.m_nFlags;
  SetCollapsedFlag(Bit(f, 2));
  SetBit(m_nFlags, 2, Bit(f, 3));
  SetBit(m_nFlags, 3, !Bit(f, 4));
  SetBit(m_nFlags, 4, Bit(f, 5));
  SetBit(m_nFlags, 5, Bit(f, 6));
  SetBit(m_nFlags, 6, Bit(f, 7));
  SetBit(m_nFlags, 13, Bit(f, 14));
}

void TXSectionFmt::ReplaceBreakVar(TXSectionFmt* head, TXVariable oldVariable, TXVariable newVariable) {
  for (TXSectionFmt* s = head; s; s = s->m_pNext) s->m_generators.Replace(oldVariable, newVariable);
}

// Variables are gathered from the inside out: this section, its predecessors up to the head, then
// the section holding the block, and so on. If B follows A inside a block placed in section O,
// starting at B gives the variables of B, A, O.
void TXSectionFmt::CollectBreakVars(TXDWordArray& out) const {
  for (const TXSectionFmt* s = this; s; s = s->GetPrevious()) {
    out.Append(s->m_generators);
    if (!s->m_pBlock) break;
  }
  TXSectionFmt* outer = m_pBlock ? m_pBlock->GetAxisSection(IsRowAxis() ? 1 : 0) : nullptr;
  if (outer) outer->CollectBreakVars(out);
}

// An absent value is left out, while an empty text gets a marker so that the two make different
// keys. The values "A", absent and empty give "@|#A@|#v^v@|#"; no values at all give a lone "@|#".
TXString TXSectionFmt::MakeInstanceKey(const std::vector<std::optional<TXString>>& values) {
  TXString key = "@|#";
  for (const auto& v : values) {
    if (!v) continue;
    key += v->IsEmpty() ? TXString("v^v") : *v;
    key += "@|#";
  }
  return key;
}

TXSuccess TXSectionFmt::ReadValueAt(const TXComputedBlock& cells, TXVariable variable, int32_t position,
                                    TXTypedValue& value) const {
  // The position goes into the first coordinate on the row axis and the second on the column axis,
  // with 0 for the other.
  return IsRowAxis() ? cells.GetValue(variable, position, 0, value, -1)
                     : cells.GetValue(variable, 0, position, value, -1);
}

TXString TXSectionFmt::GetInstanceKey(const TXComputedBlock& cells, int32_t position) const {
  TXDWordArray collected;
  CollectBreakVars(collected);
  std::vector<std::optional<TXString>> values;
  values.reserve(static_cast<size_t>(collected.GetSize()));
  // Walking the collected list backwards puts the outermost variable first in the key. A value
  // that can't be read is passed on as absent.
  for (int i = collected.GetSize() - 1; i >= 0; --i) {
    TXTypedValue v;
    if (ReadValueAt(cells, collected[i], position, v).Succeeded()) values.emplace_back(v.GetText());
    else values.emplace_back(std::nullopt);
  }
  return MakeInstanceKey(values);
}

// Returns 1 only when the condition is active and the first break variable's value fails it. No
// condition, no variable or an unreadable value gives 0.
int32_t TXSectionFmt::TestBreakValue(const TXComputedBlock& cells, int32_t position) const {
  if (!(m_nFlags & kConditionBit) || m_generators.GetSize() == 0) return 0;
  TXTypedValue v;
  if (!ReadValueAt(cells, m_generators[0], position, v).Succeeded()) return 0;
  return m_dataCondition.TestValue(v) == 0 ? 1 : 0;
}

void TXSectionFmt::SetKeyState(const TXComputedBlock& cells, int32_t position) {
  ToggleKeyState(GetInstanceKey(cells, position));
}

bool TXSectionFmt::IsCollapsed(const TXComputedBlock& cells, int32_t position) const {
  // Without toggled instances the key is not needed.
  if (!m_pStateMap) return (m_nFlags & kCollapsedBit) != 0;
  return IsKeyCollapsed(GetInstanceKey(cells, position));
}

void TXSectionFmt::PlaceAtInstance(TXComputedBlock& cells, const TXAxisPosition& at) {
  // Only a computed block whose own block has no parent is moved; for nested ones the call does
  // nothing.
  if (cells.GetBlock() && !cells.GetBlock()->GetParent()) cells.SetAxisPosition(at);
}

void TXSectionFmt::SetCollapsedFlag(int value) {
  SetBit(m_nFlags, 1, value != 0);
  // Keys mean the opposite of the section's flag, so keeping them would reverse them: an instance
  // collapsed by hand in an open section would turn open once the section is collapsed.
  ClearKeyStates(false);
}

// Being in the map is the whole state and the stored 0 is never consulted, so a second toggle with
// the same key restores the default.
void TXSectionFmt::ToggleKeyState(const TXString& key) {
  if (m_pStateMap && m_pStateMap->Contains(key)) {
    m_pStateMap->RemoveKey(key);
    if (m_pStateMap->IsEmpty()) {
      // An empty map is deleted so that IsCollapsed can again answer from the flag without
      // building a key.
      delete m_pStateMap;
      m_pStateMap = nullptr;
    }
    return;
  }
  if (!m_pStateMap) m_pStateMap = new TXMapStringToDWord();
  m_pStateMap->SetAt(key, 0);
}

bool TXSectionFmt::IsKeyCollapsed(const TXString& key) const {
  const bool collapsed = (m_nFlags & kCollapsedBit) != 0;
  // A recorded key reverses the section's own setting. An empty key is never looked up and gets
  // the default.
  if (m_pStateMap && !key.IsEmpty() && m_pStateMap->Contains(key)) return !collapsed;
  return collapsed;
}

void TXSectionFmt::ClearKeyStates(bool recursive) {
  delete m_pStateMap;
  m_pStateMap = nullptr;
  if (!recursive) return;
  // Each successor repeats the whole procedure, including the nested tables of its own header, so
  // the chain is covered from here to its end.
  if (m_pNext) m_pNext->ClearKeyStates(true);
  // A free-form row section also clears the tables and crosstabs that sit in
  // the first line of its header band's zone.
  if (!m_pBlock || m_pBlock->GetBlockKind() != TXReportBlockFmt::kFreeForm || !IsRowAxis() || !m_pHeader) return;
  TXSectionFmt* columnHead = m_pBlock->GetColumnHead();
  TXReportZoneFmtList* zones = m_pBlock->GetZoneList();
  if (!columnHead || !zones) return;
  TXReportZoneFmt* zone = zones->Find(m_pHeader, columnHead->m_pHeader);
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt) return;
  for (int i = 0; i < alt->GetCellCount(0); ++i) {
    // The cast gives null for items that aren't report blocks, which are skipped along with blocks
    // of other kinds.
    auto* block = dynamic_cast<TXReportBlockFmt*>(alt->GetCell(i, 0));
    if (!block || (block->GetBlockKind() != TXReportBlockFmt::kTable &&
                   block->GetBlockKind() != TXReportBlockFmt::kCrosstab))
      continue;
    if (block->GetRowHead()) block->GetRowHead()->ClearKeyStates(true);
    if (block->GetColumnHead()) block->GetColumnHead()->ClearKeyStates(true);
  }
}

// An extent covers the section's bands plus everything after it, so a change affects this section
// and its predecessors. If B has a header of 50 and a footer of 30, its extent is 80; A before it,
// with a header of 100 and no footer, gets 180. Extents of later sections are taken as already
// right.
void TXSectionFmt::RecomputeExtent() {
  for (TXSectionFmt* s = this; s; s = s->GetPrevious()) {
    int64_t e = (s->m_pHeader ? s->m_pHeader->GetExtent() : 0) + (s->m_pFooter ? s->m_pFooter->GetExtent() : 0) +
                (s->m_pNext ? s->m_pNext->m_nExtent : 0);
    s->m_nExtent = static_cast<int32_t>(e);
    if (!s->m_pBlock) break;  // without a block there is no chain to walk back
  }
  // The block is told once, after the head has its new extent.
  if (m_pBlock) m_pBlock->SyncSizeWithAxes();
}

TXSuccess TXSectionFmt::SerializeOut(TXArchiveOut& ar) {
  // The order and widths written from here on must mirror SerializeIn, because the fields carry no
  // names in the stream.
  ar << m_nBackColor << m_nForeColor << static_cast<uint16_t>(m_nDisplay) << m_nFlags << m_nExtent;
  for (int32_t v : m_rect) ar << v;
  if (!m_sortingFormula.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << m_nValue1 << m_nValue2 << m_position[0] << m_position[1];
  if (!m_generators.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar.WriteObject(m_pBackground);
  ar.WriteObject(m_pHeader);
  ar.WriteObject(m_pFooter);
  ar.WriteObject(m_pNext);
  ar.WriteObject(m_pPageThrows);
  ar.WriteObject(m_pNotes);
  ar.WriteObject(m_pBlock);
  ar.WriteObject(m_pStateMap);
  ar.WriteObject(&m_dataCondition);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXSectionFmt::SerializeIn(TXArchiveIn& ar) {
  uint16_t display = 0;
  // Values go straight into the members, so a failed read leaves the section partly filled and fit
  // only for disposal.
  ar >> m_nBackColor >> m_nForeColor >> display >> m_nFlags >> m_nExtent;
  m_nDisplay = display;
  for (int32_t& v : m_rect) ar >> v;
  if (!ar.IsValid() || !m_sortingFormula.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  ar >> m_nValue1 >> m_nValue2 >> m_position[0] >> m_position[1];
  if (!ar.IsValid() || !m_generators.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  // Bands and the next section may have been met before as references (a
  // zone names its bands), so they are read as links and checked below.
  ar.ReadObjectAs(m_pBackground, true);
  ar.ReadObjectAs(m_pHeader);
  ar.ReadObjectAs(m_pFooter);
  ar.ReadObjectAs(m_pNext);
  ar.ReadObjectAs(m_pPageThrows, true);
  ar.ReadObjectAs(m_pNotes, true);
  ar.ReadObjectAs(m_pBlock);
  ar.ReadObjectAs(m_pStateMap, true);
  if (TXVersionGateAbove(ar, kTXVersionSectionLaterPart)) {
    TXCondition* condition = nullptr;
    ar.ReadObjectAs(condition, true);
    if (condition) {
      // The condition is held by value, so the object made by the archive is copied and then
      // deleted.
      m_dataCondition = *condition;
      delete condition;
    } else if (ar.IsValid()) {
      // A stored null: the section had no condition, as in an old archive.
      m_dataCondition = TXCondition();
      // The flags came from the archive and may have this bit set; clearing it makes
      // TestBreakValue return 0 instead of testing an empty condition.
      m_nFlags &= ~kConditionBit;
    }
  } else {
    // Archives at or below the gate hold no condition, so the bit is cleared whatever the stored
    // flags say.
    m_nFlags &= ~kConditionBit;
  }
  if (!ar.IsValid()) {
    // Links may name objects owned elsewhere: drop them rather than delete them.
    m_pHeader = m_pFooter = nullptr;
    m_pNext = nullptr;
    return TXSuccess::Failure();
  }
  // The owning block checks that bands and sections belong where they hang
  // once the whole tree is read (objects met first as references are only
  // complete then).
  return TXSuccess::Success();
}
