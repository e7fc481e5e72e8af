/*
 * Manages a block whose row and column axes are chains of sections, outermost first, with a zone
 * for a pair of row band and column band holding the cells and nested blocks. The block owns both
 * heads, the zone list and the break lists. Building needs the zone list first, then the heads,
 * then the zones; tearing down starts with the zones. Copying, resetting and reading prepare the
 * new frame aside and install it only when complete. Queries find zones through the bands, and
 * layout places cells line by line before sizing the bands around them.
 */
#include "layoutcore/model/report_block_fmt.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr_list.h"
#include "fndkit/archive.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/failed_read.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXReportBlockFmt, TXBlockFmt)

namespace {
std::vector<TXSectionFmt*> Chain(TXSectionFmt* head) {
  std::vector<TXSectionFmt*> chain;
  for (TXSectionFmt* s = head; s; s = s->GetNext()) chain.push_back(s);
  return chain;
}

// Lists the bands in the order they stand on the page: headers from the outermost section inwards,
// then footers back outwards. Sections A and B, B inside A, give A header, B header, B footer, A
// footer. Missing bands are left out.
std::vector<TXSectionCapFmt*> ChainBands(TXSectionFmt* head) {
  std::vector<TXSectionFmt*> chain = Chain(head);
  std::vector<TXSectionCapFmt*> bands;
  for (TXSectionFmt* s : chain)
    if (s->GetHeaderBand()) bands.push_back(s->GetHeaderBand());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->GetFooterBand()) bands.push_back((*it)->GetFooterBand());
  return bands;
}

// A chain that ends, with sections of this block met once each, each band
// hanging on its own section.
bool ChainIsSound(TXSectionFmt* head, const TXReportBlockFmt* block, std::set<const TXFirst*>& seen) {
  for (TXSectionFmt* s = head; s; s = s->GetNext()) {
    // A second meeting with a section ends the loop, so a chain that runs in a circle is refused
    // rather than followed forever. The caller passes the same set for both axes, so a section
    // shared by them is refused too.
    if (s->GetBlock() != block || !seen.insert(s).second) return false;
    for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
      if (band && (band->GetSection() != s || !seen.insert(band).second)) return false;
  }
  return true;
}

// Zones of this block between its own bands; items owned once, by the
// alternative they point back to.
bool ZonesAreSound(const TXReportZoneFmtList& zones, const TXReportBlockFmt* block,
                   const std::set<const TXFirst*>& bands) {
  std::set<const TXFirst*> seen;
  for (int i = 0; i < zones.GetCount(); ++i) {
    TXReportZoneFmt* z = zones.GetAt(i);
    // The set was filled by the chain checks, so a zone pointing to a band of another block, or to
    // none, fails here.
    if (z->GetBlock() != block || !bands.count(z->GetRowBand()) || !bands.count(z->GetColumnBand())) return false;
    for (int a = 0; a < z->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = z->GetAlternative(a);
      if (alt->GetZone() != z || !seen.insert(alt).second) return false;
      for (int l = 0; l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p) {
          TXSectionCapItemFmt* item = alt->GetCell(p, l);
          // Null cells are allowed. An item must point back to this alternative and appear once,
          // since two owners would delete it twice.
          if (item && (item->m_pZoneAlt != alt || !seen.insert(item).second)) return false;
        }
    }
  }
  return true;
}

// Every section, band, zone list, zone, alternative and item of a tree
// (the chains from two heads and a zone list), nested blocks' trees
// included.
void CollectTree(TXSectionFmt* rowHead, TXSectionFmt* columnHead, const TXReportZoneFmtList* zones,
                 std::set<const TXFirst*>& out) {
  // The insert doubles as the loop condition: a section already in the set ends the chain, which
  // also stops a circular one.
  for (TXSectionFmt* head : {rowHead, columnHead})
    for (TXSectionFmt* s = head; s && out.insert(s).second; s = s->GetNext())
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (band) out.insert(band);
  // A zone list met before has been walked already. Together with the same test on items, this
  // ends the recursion even if a block is nested in itself.
  if (!zones || !out.insert(zones).second) return;
  for (int i = 0; i < zones->GetCount(); ++i) {
    TXReportZoneFmt* z = zones->GetAt(i);
    out.insert(z);
    for (int a = 0; a < z->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = z->GetAlternative(a);
      out.insert(alt);
      for (int l = 0; l < alt->GetLineCount(); ++l)
        for (int p = 0; p < alt->GetCellCount(l); ++p) {
          TXSectionCapItemFmt* item = alt->GetCell(p, l);
          if (!item || !out.insert(item).second) continue;
          if (auto* nested = dynamic_cast<TXReportBlockFmt*>(item))
            CollectTree(nested->GetRowHead(), nested->GetColumnHead(), nested->GetZoneList(), out);
        }
    }
  }
}

// True when every part of a tree the archive made since `mark` is in the
// tree: a part met only through a reference (a band's own zone list, a
// neighbour's item) and never placed would belong to no one.
bool NothingLeftOut(TXArchiveIn& ar, size_t mark, const std::set<const TXFirst*>& tree) {
  // Only the six kinds of frame part are checked; other objects created in the meantime, such as
  // break lists, pass without being in the tree.
  for (TXFirst* o : ar.GetObjectsCreatedSince(mark)) {
    const bool part = dynamic_cast<TXSectionFmt*>(o) || dynamic_cast<TXSectionCapFmt*>(o) ||
                      dynamic_cast<TXReportZoneFmtList*>(o) || dynamic_cast<TXReportZoneFmt*>(o) ||
                      dynamic_cast<TXReportZoneAltFmt*>(o) || dynamic_cast<TXSectionCapItemFmt*>(o);
    if (part && !tree.count(o)) return false;
  }
  return true;
}

bool ZoneHasLineWithCell(const TXReportZoneFmt* zone) { return zone && !TXReportBlockFmt::IsZoneEmpty(zone); }

TXSectionFmt* Last(TXSectionFmt* head) {
  while (head && head->GetNext()) head = head->GetNext();
  return head;
}

// Visits the zones in list order with all their alternatives, not just the active one. A missing
// list means no visits.
template <class F>
void ForEachAlternative(const TXReportZoneFmtList* zones, F f) {
  if (!zones) return;
  for (int i = 0; i < zones->GetCount(); ++i) {
    TXReportZoneFmt* z = zones->GetAt(i);
    for (int a = 0; a < z->GetAlternativeCount(); ++a) f(*z, *z->GetAlternative(a));
  }
}
}  // namespace

TXReportBlockFmt::TXReportBlockFmt(int blockKind) { SetBlockKind(blockKind); }

TXReportBlockFmt::~TXReportBlockFmt() { DeleteFrame(); }

// Leaves null pointers behind, so it can run on a block without a frame or twice in a row.
void TXReportBlockFmt::DeleteFrame() {
  // Zones first: the bands then find no zones to remove.
  m_pZones.reset();
  m_pRowHead.reset();
  m_pColumnHead.reset();
  m_pColumnBreaks.reset();
  m_pRowBreaks.reset();
}

// A plain reset would delete the old list. Releasing it first means the caller must already hold a
// pointer to it, while the new list becomes the block's own.
TXReportBlockFmt& TXReportBlockFmt::SetZones(TXReportZoneFmtList* zones) {
  (void)m_pZones.release();  // the caller's from now on
  m_pZones.reset(zones);
  return *this;
}

TXSuccess TXReportBlockFmt::Init(TXReportInterface* report) {
  if (!TXBlockFmt::Init(report).Succeeded()) return TXSuccess::Failure();
  return InitFrame();
}

// Builds the smallest frame, one section per axis. The zone list must exist before the sections,
// which receive it, and both heads must be in place before zones are made, because a band is
// crossed with the bands of the other axis. A failure leaves the frame half built, which
// ResetFrame handles by putting the old one back.
TXSuccess TXReportBlockFmt::InitFrame() {
  m_pZones = std::make_unique<TXReportZoneFmtList>();
  auto row = std::make_unique<TXSectionFmt>();
  auto column = std::make_unique<TXSectionFmt>();
  m_pRowBreaks = std::make_unique<TXBreakDescrList>();
  m_pColumnBreaks = std::make_unique<TXBreakDescrList>();
  if (!m_pZones->Init().Succeeded()) return TXSuccess::Failure();
  if (!row->Init(this, 1, m_pZones.get(), 1, 0).Succeeded()) return TXSuccess::Failure();
  m_pRowHead = std::move(row);
  if (!column->Init(this, 0, m_pZones.get(), 1, 0).Succeeded()) return TXSuccess::Failure();
  m_pColumnHead = std::move(column);
  if (!CreateZonesForBand(m_pRowHead->GetHeaderBand()).Succeeded() ||
      !CreateZonesForBand(m_pColumnHead->GetHeaderBand()).Succeeded())
    return TXSuccess::Failure();
  if (!m_pRowBreaks->Init(this).Succeeded()) return TXSuccess::Failure();
  return m_pColumnBreaks->Init(this);
}

TXSuccess TXReportBlockFmt::InitChains(TXVariableDictionnary* dictionary) {
  DeleteFrame();  // a frame made by Init gives way
  SetDictionary(dictionary);
  if (!m_pZones) m_pZones = std::make_unique<TXReportZoneFmtList>();
  if (!m_pRowBreaks) m_pRowBreaks = std::make_unique<TXBreakDescrList>();
  if (!m_pColumnBreaks) m_pColumnBreaks = std::make_unique<TXBreakDescrList>();
  (void)m_pRowBreaks->Init(this);
  (void)m_pColumnBreaks->Init(this);
  auto row = std::make_unique<TXSectionFmt>();
  auto column = std::make_unique<TXSectionFmt>();
  if (!row->Init(this, 1, m_pZones.get(), 1, 1).Succeeded() || !column->Init(this, 0, m_pZones.get(), 1, 1).Succeeded())
    return TXSuccess::Failure();
  m_pRowHead = std::move(row);
  m_pColumnHead = std::move(column);
  // Going through the row bands is enough, since each is crossed with the whole column chain: two
  // row bands and two column bands give four zones. The qualified call uses this class's version
  // even where a derived class has its own.
  for (TXSectionCapFmt* band : ChainBands(m_pRowHead.get()))
    if (!TXReportBlockFmt::CreateZonesForBand(band).Succeeded()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::ResetFrame() {
  // The current frame is kept aside while a new one is made.
  auto row = std::move(m_pRowHead);
  auto column = std::move(m_pColumnHead);
  auto zones = std::move(m_pZones);
  auto rowBreaks = std::move(m_pRowBreaks);
  auto columnBreaks = std::move(m_pColumnBreaks);
  const bool ok = InitFrame().Succeeded();
  // Whichever frame goes, its bands must not find zones of the one that stays.
  auto made = std::move(m_pZones);
  if (ok) {
    // The old zones and sections go while the block's zone list is still empty, and the new list
    // returns only afterwards. In the other order, the old bands could reach the new zones as they
    // are destroyed.
    zones.reset();
    row.reset();
    column.reset();
    m_pZones = std::move(made);
    return TXSuccess::Success();
  }
  // Here the half-built frame goes: its zones first, then its heads as the old ones are moved back
  // over them. The old zone list follows only then, so the dying bands cannot touch it.
  made.reset();
  m_pRowHead = std::move(row);
  m_pColumnHead = std::move(column);
  m_pZones = std::move(zones);
  m_pRowBreaks = std::move(rowBreaks);
  m_pColumnBreaks = std::move(columnBreaks);
  return TXSuccess::Failure();
}

// Copies the sections first, then maps each source band to its copy, and uses that map to clone
// the zones between the right new bands. A failure keeps the old frame, but the base part has
// already been copied by then.
TXSuccess TXReportBlockFmt::CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report) {
  TXBlockFmt::CopyFrom(source, report);
  // The new frame is built aside and only then replaces the old one.
  auto zones = std::make_unique<TXReportZoneFmtList>();
  std::unique_ptr<TXSectionFmt> row(source.m_pRowHead ? source.m_pRowHead->MakeCopy(zones.get(), this) : nullptr);
  std::unique_ptr<TXSectionFmt> column(
      source.m_pColumnHead ? source.m_pColumnHead->MakeCopy(zones.get(), this) : nullptr);
  if ((source.m_pRowHead && !row) || (source.m_pColumnHead && !column)) return TXSuccess::Failure();
  // Each band of the source's chains and its copy, at the same place.
  std::map<const TXSectionCapFmt*, TXSectionCapFmt*> bands;
  // Source and copy chains are walked in step, so sections correspond by their position in the
  // chain.
  for (auto [from, to] : {std::pair{source.m_pRowHead.get(), row.get()},
                          std::pair{source.m_pColumnHead.get(), column.get()}})
    for (; from && to; from = from->GetNext(), to = to->GetNext()) {
      bands[from->GetHeaderBand()] = to->GetHeaderBand();
      bands[from->GetFooterBand()] = to->GetFooterBand();
    }
  // Sections lacking a header or footer have put a null key in the map. Removing it makes a zone
  // without a band fail the lookup below instead of being matched by accident.
  bands.erase(nullptr);
  if (source.m_pZones)
    for (int i = 0; i < source.m_pZones->GetCount(); ++i) {
      const TXReportZoneFmt* zone = source.m_pZones->GetAt(i);
      auto rowBand = bands.find(zone->GetRowBand());
      auto columnBand = bands.find(zone->GetColumnBand());
      if (rowBand == bands.end() || columnBand == bands.end()) return TXSuccess::Failure();
      TXReportZoneFmt* copy = zone->Clone(this, rowBand->second, columnBand->second);
      if (!copy || !zones->Add(copy).Succeeded()) {
        // A clone the list refused still belongs to this function. If the cloning itself failed,
        // the pointer is null and the delete does nothing.
        delete copy;
        return TXSuccess::Failure();
      }
    }
  std::unique_ptr<TXBreakDescrList> rowBreaks(source.m_pRowBreaks ? source.m_pRowBreaks->Clone(this) : nullptr);
  std::unique_ptr<TXBreakDescrList> columnBreaks(
      source.m_pColumnBreaks ? source.m_pColumnBreaks->Clone(this) : nullptr);
  // Zones first: the old bands then find no zones to remove.
  m_pZones.reset();
  m_pRowHead = std::move(row);
  m_pColumnHead = std::move(column);
  m_pZones = std::move(zones);
  m_pRowBreaks = std::move(rowBreaks);
  m_pColumnBreaks = std::move(columnBreaks);
  return TXSuccess::Success();
}

// A null report stands for the block's current owner report. The frame made by Init is only a
// start and is replaced by CopyFrom.
TXBlockFmt* TXReportBlockFmt::Clone(TXReportInterface* report) const {
  if (!report) report = GetOwnerReport();
  auto copy = std::make_unique<TXReportBlockFmt>(GetBlockKind());
  if (!copy->Init(report).Succeeded() || !copy->CopyFrom(*this, report).Succeeded()) return nullptr;
  return copy.release();
}

// Appends each block before the blocks inside it. Without the nested flag, only the direct
// children are listed.
void TXReportBlockFmt::CollectBlocks(std::vector<TXBlockFmt*>& out, bool nested) const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i) {
    auto* block = dynamic_cast<TXBlockFmt*>(items.GetAt(i));
    if (!block) continue;
    out.push_back(block);
    if (auto* inner = dynamic_cast<TXReportBlockFmt*>(block); inner && nested) inner->CollectBlocks(out, true);
  }
}

// Cells of a nested block come at the place of that block among its neighbours, so the order
// follows the zones depth first.
void TXReportBlockFmt::CollectCells(std::vector<TXCellFmt*>& out, bool nested) const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i) {
    if (auto* cell = dynamic_cast<TXCellFmt*>(items.GetAt(i))) out.push_back(cell);
    if (auto* inner = dynamic_cast<TXReportBlockFmt*>(items.GetAt(i)); inner && nested) inner->CollectCells(out, true);
  }
}
// ---- Frame queries.

TXSectionFmt* TXReportBlockFmt::GetInnermostRowSection() const { return Last(m_pRowHead.get()); }
TXSectionFmt* TXReportBlockFmt::GetInnermostColumnSection() const { return Last(m_pColumnHead.get()); }

// The body is where the innermost row header band crosses the innermost column header band.
TXReportZoneFmt* TXReportBlockFmt::GetBodyZone() const {
  TXSectionFmt* row = GetInnermostRowSection();
  TXSectionFmt* column = GetInnermostColumnSection();
  if (!m_pZones || !row || !column) return nullptr;
  return m_pZones->Find(row->GetHeaderBand(), column->GetHeaderBand());
}

// Gives the band that ChainBands would list first. When the outer section has only a footer and
// the inner one has a header, the inner header wins, because the outer footer stands below it.
TXSectionCapFmt* TXReportBlockFmt::GetFirstBand(TXSectionFmt* section) {
  if (!section) return nullptr;
  if (section->GetHeaderBand()) return section->GetHeaderBand();
  if (TXSectionCapFmt* inner = GetFirstBand(section->GetNext())) return inner;
  return section->GetFooterBand();
}

TXReportZoneFmt* TXReportBlockFmt::GetOriginZone() const {
  if (!m_pZones) return nullptr;
  return m_pZones->Find(GetFirstBand(m_pRowHead.get()), GetFirstBand(m_pColumnHead.get()));
}

// Judges the active alternative alone and counts cell places, so a line with a place whose item is
// null still makes the zone non-empty.
bool TXReportBlockFmt::IsZoneEmpty(const TXReportZoneFmt* zone) {
  if (!zone) return true;
  TXReportZoneAltFmt* alt = zone->GetActiveAlternative();
  if (!alt) return true;
  for (int l = 0; l < alt->GetLineCount(); ++l)
    if (alt->GetCellCount(l) > 0) return false;
  return true;
}

// The search starts after the given zone, which is not tested itself. A null zone gives null.
TXReportZoneFmt* TXReportBlockFmt::GetNextNonEmptyZone(TXReportZoneFmt* zone, int direction) const {
  for (TXReportZoneFmt* z = zone ? zone->GetNextZone(direction) : nullptr; z; z = z->GetNextZone(direction))
    if (!IsZoneEmpty(z)) return z;
  return nullptr;
}

TXReportZoneFmt* TXReportBlockFmt::GetPreviousNonEmptyZone(TXReportZoneFmt* zone, int direction) const {
  for (TXReportZoneFmt* z = zone ? zone->GetPreviousZone(direction) : nullptr; z; z = z->GetPreviousZone(direction))
    if (!IsZoneEmpty(z)) return z;
  return nullptr;
}

// Scans from the origin zone: along direction 0 first, then one step in direction 1 and along
// again. On failure the result is null.
TXSuccess TXReportBlockFmt::GetFirstBodyZone(TXReportZoneFmt*& zone) const {
  zone = nullptr;
  for (TXReportZoneFmt* down = GetOriginZone(); down; down = down->GetNextZone(1))
    for (TXReportZoneFmt* z = down; z; z = z->GetNextZone(0))
      if (ZoneHasLineWithCell(z)) {
        zone = z;
        return TXSuccess::Success();
      }
  return TXSuccess::Failure();
}

void TXReportBlockFmt::SyncSectionsWithBreaks() {
  for (int axis = 0; axis < (IsCrosstabLike() ? 2 : 1); ++axis) {
    // Sections and breaks are paired by position and the loop ends with the shorter of the two. A
    // null break leaves its section unchanged but still uses up its turn.
    TXBreakDescrListIter breaks(GetBreakList(axis));
    for (TXSectionFmt* s = axis == 0 ? m_pRowHead.get() : m_pColumnHead.get(); s && !breaks.IsAtEnd(); s = s->GetNext())
      if (TXBreakDescriptor* brk = breaks.Next()) s->CopyFlags(*brk);
  }
}

void TXReportBlockFmt::RemoveEmptyLines() {
  if (!m_pZones) return;
  for (int i = 0; i < m_pZones->GetCount(); ++i) m_pZones->GetAt(i)->RemoveEmptyLines(0, 0);
}

int TXReportBlockFmt::GetSectionCount(int axis) const {
  return TXSectionFmt::CountChain(axis == 0 ? m_pRowHead.get() : m_pColumnHead.get());
}

// Adds the deepest nested block's sections, less one, to the block's own: 2 sections here and 3 in
// a nested block give 2 + (3 - 1) = 4. The maximum is taken over all nested blocks, not their sum,
// and a failed collection leaves the block's own count.
int TXReportBlockFmt::GetItemLevelCount(int axis) const {
  TXBlockCollector blocks;
  int deepest = 0;
  if (blocks.CollectFromBlock(const_cast<TXReportBlockFmt*>(this), true).Succeeded())
    for (int i = 0; i < blocks.GetSize(); ++i)
      if (auto* b = dynamic_cast<TXBlockFmt*>(blocks.GetAt(i))) deepest = std::max(deepest, b->GetSectionCount(axis) - 1);
  return GetSectionCount(axis) + deepest;
}

TXSuccess TXReportBlockFmt::GetBreakCount(int axis, int& count) const {
  // An axis outside -1 to 1 is refused and the count stays untouched; a missing break list counts
  // as 0.
  if (axis != -1 && axis != 0 && axis != 1) return TXSuccess::Failure();
  TXBreakDescrList* list = GetBreakList(axis);
  count = list ? list->GetSize() : 0;
  return TXSuccess::Success();
}

bool TXReportBlockFmt::IsCrosstabLike() const {
  return GetBlockKind() == kCrosstab || GetBlockKind() == kCrosstabAlt;
}

bool TXReportBlockFmt::ContainsCell(const TXSectionCapItemFmt* item) const {
  bool found = false;
  ForEachAlternative(m_pZones.get(), [&](TXReportZoneFmt&, TXReportZoneAltFmt& alt) {
    if (!found && item && alt.ContainsCell(item).Succeeded()) found = true;
  });
  return found;
}

// Asks whether the given items cover the block, not the reverse: extra items do not matter, cells
// of nested blocks do. A block without cells is covered by any list.
bool TXReportBlockFmt::ContainsAllItems(const TXPtrArrayOf<TXSectionCapItemFmt>& items) const {
  if (GetBlockKind() != kTable && GetBlockKind() != kCrosstab) return false;
  TXCellCollector cells;
  if (!cells.CollectFromBlock(const_cast<TXReportBlockFmt*>(this), true).Succeeded()) return false;
  for (int i = 0; i < cells.GetSize(); ++i)
    if (!items.Contains(cells.GetAt(i))) return false;
  return true;
}

// The link from cell to structure is the variable, so a cell without one, or a block without
// calculation structure, gives null.
TXBlockItem* TXReportBlockFmt::FindStructureItemOfCell(const TXCellFmt* cell) const {
  uint32_t variable = 0;
  TXBlockDescr* structure = GetCalcStruct();
  if (!cell || !structure || !cell->TryGetVariable(variable)) return nullptr;
  int axis = 0;
  TXBlockItem* item = nullptr;
  return structure->FindItemForVariable(variable, axis, item) ? item : nullptr;
}

TXSuccess TXReportBlockFmt::InsertBodyCell(TXSectionCapItemFmt* item) {
  TXCellPlace place;
  // Only an item the block can locate, in row part 2, may be moved. The checks run before anything
  // changes, so a refusal here needs no undoing.
  if (!item || LocateCell(place, item).Failed() || place.rowPart != 2) return TXSuccess::Failure();
  TXReportZoneAltFmt* source = item->m_pZoneAlt;
  int position = -1, line = -1;
  if (!source || source->FindCell(item, position, line).Failed()) return TXSuccess::Failure();
  // Leaving its place clears the anchors that others take from it; a move
  // that fails gives them back.
  std::vector<std::pair<TXSectionCapItemFmt*, bool>> anchored;  // item, vertically
  for (int l = 0; l < source->GetLineCount(); ++l)
    for (int p = 0; p < source->GetCellCount(l); ++p)
      if (TXSectionCapItemFmt* other = source->GetCell(p, l)) {
        // An item anchored to the moved one in both directions gets two entries, so each link is
        // given back separately.
        if (other->m_pVerticalRef == item) anchored.emplace_back(other, true);
        if (other->m_pHorizontalRef == item) anchored.emplace_back(other, false);
      }
  const TXModelPoint at = item->m_position;
  TXSectionCapItemFmt* const vertical = item->m_pVerticalRef;
  TXSectionCapItemFmt* const horizontal = item->m_pHorizontalRef;
  if (source->RemoveCellObject(item, 1, 0).Failed()) return TXSuccess::Failure();
  // Its own anchors belong to the place it leaves: at the end it stands
  // below everything by its position.
  item->m_pVerticalRef = item->m_pHorizontalRef = nullptr;
  if (PlaceItemAtEnd(item, nullptr).Succeeded()) {
    PropagateChangeLevel(this, kLevelContent);
    return TXSuccess::Success();
  }
  // Position and anchors return before the item is put back at its remembered place, and the links
  // of its neighbours come last, once the item is in place again.
  item->m_position = at;
  item->m_pVerticalRef = vertical;
  item->m_pHorizontalRef = horizontal;
  if (source->PutCell(item, position, line).Succeeded()) source->RecomputeCaptions();
  for (const auto& [other, vertically] : anchored) (vertically ? other->m_pVerticalRef : other->m_pHorizontalRef) = item;
  return TXSuccess::Failure();
}

// ---- Level zones.

TXSectionFmt* TXReportBlockFmt::GetLevelSection(int level, int axis) const {
  TXSectionFmt* s = axis == 0 ? m_pRowHead.get() : m_pColumnHead.get();
  // Level 0 is the outermost section. A level beyond the end stops at the innermost one, so level
  // 5 in a chain of two gives the second section; a negative level gives the head.
  for (int i = 0; i < level && s && s->GetNext(); ++i) s = s->GetNext();
  return s;
}

TXReportZoneFmt* TXReportBlockFmt::GetLevelFooterZone(int level, int axis) const {
  TXSectionFmt* s = GetLevelSection(level, axis);
  TXSectionFmt* other = axis == 0 ? GetInnermostColumnSection() : GetInnermostRowSection();
  if (!m_pZones || !s || !other || !s->GetFooterBand() || !other->GetHeaderBand()) return nullptr;
  // Find takes the row band first, so the two bands change places when the level belongs to the
  // column axis.
  return axis == 0 ? m_pZones->Find(s->GetFooterBand(), other->GetHeaderBand())
                   : m_pZones->Find(other->GetHeaderBand(), s->GetFooterBand());
}

// The counterpart of GetLevelFooterZone for headers. At the innermost level of either axis it
// gives the same zone as GetBodyZone.
TXReportZoneFmt* TXReportBlockFmt::GetLevelHeaderZone(int level, int axis) const {
  TXSectionFmt* s = GetLevelSection(level, axis);
  TXSectionFmt* other = axis == 0 ? GetInnermostColumnSection() : GetInnermostRowSection();
  if (!m_pZones || !s || !other || !s->GetHeaderBand() || !other->GetHeaderBand()) return nullptr;
  return axis == 0 ? m_pZones->Find(s->GetHeaderBand(), other->GetHeaderBand())
                   : m_pZones->Find(other->GetHeaderBand(), s->GetHeaderBand());
}

// ---- Zones.

TXSuccess TXReportBlockFmt::CreateZonesForBand(TXSectionCapFmt* band) {
  if (!band || !m_pZones || !band->GetSection()) return TXSuccess::Failure();
  const bool row = band->GetSection()->IsRowAxis();
  for (TXSectionCapFmt* other : ChainBands(row ? m_pColumnHead.get() : m_pRowHead.get())) {
    TXSectionCapFmt* r = row ? band : other;
    TXSectionCapFmt* c = row ? other : band;
    // Pairs that already have a zone are skipped, so the call can be repeated for the same band,
    // or made for a row and a column band that cross. Zones created before a failure stay.
    if (m_pZones->Find(r, c)) continue;
    TXSuccess ok = m_pZones->Create(this, r, c);
    if (!ok.Succeeded()) return ok;
  }
  return TXSuccess::Success();
}

// Makes at most one zone, against the header band of the column head, where CreateZonesForBand
// covers the whole other axis. A column band is accepted and ignored.
TXSuccess TXReportBlockFmt::CreateRowBandZone(TXSectionCapFmt* band) {
  if (!band || !band->GetSection() || !m_pZones) return TXSuccess::Failure();
  if (!band->GetSection()->IsRowAxis()) return TXSuccess::Success();
  TXSectionCapFmt* column = m_pColumnHead ? m_pColumnHead->GetHeaderBand() : nullptr;
  if (!column || m_pZones->Find(band, column)) return TXSuccess::Success();
  return m_pZones->Create(this, band, column);
}

void TXReportBlockFmt::RemoveBandZones(TXSectionCapFmt* band, int moveFlag) {
  if (!m_pZones || !band) return;
  // Runs backwards because removing a zone moves the later ones down by one, and a forward loop
  // would skip the next.
  for (int i = m_pZones->GetCount() - 1; i >= 0; --i) {
    TXReportZoneFmt* z = m_pZones->GetAt(i);
    if (z->GetRowBand() != band && z->GetColumnBand() != band) continue;
    if (moveFlag) {
      // Each cell keeps the index it had before any of them moved.
      struct Placed {
        TXSectionCapItemFmt* item;
        int position, line;
      };
      // The cells are listed before the first one moves, since moving them while walking the lines
      // would shift the places still to be read.
      std::vector<Placed> items;
      for (int l = 0; l < z->GetLineCount(0, 0); ++l)
        for (int p = 0; p < z->GetCellCount(0, 0, l); ++p)
          if (TXSectionCapItemFmt* item = z->GetCell(0, 0, p, l)) items.push_back({item, p, l});
      for (const Placed& placed : items) (void)MoveFooterCellToHeaderAt(placed.item, placed.position, placed.line);
    }
    (void)m_pZones->RemoveAt(i);
  }
}

TXSuccess TXReportBlockFmt::AddCellToZone(TXSectionCapItemFmt* item, TXSectionCapFmt* rowBand,
                                          TXSectionCapFmt* columnBand, int line) {
  TXReportZoneFmt* zone = m_pZones && item ? m_pZones->Find(rowBand, columnBand) : nullptr;
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt || line < 0) return TXSuccess::Failure();
  while (alt->GetLineCount() <= line)
    if (!alt->AddLine(-1).Succeeded()) return TXSuccess::Failure();
  if (!alt->PutCell(item, alt->GetCellCount(line), line).Succeeded()) return TXSuccess::Failure();
  alt->RecomputeCaptions();
  return TXSuccess::Success();
}

// ---- Geometry.

int32_t TXReportBlockFmt::GetContentWidth() const { return m_pColumnHead ? m_pColumnHead->GetExtent() : 0; }
int32_t TXReportBlockFmt::GetContentHeight() const { return m_pRowHead ? m_pRowHead->GetExtent() : 0; }

// The row chain gives the height and the column chain the width. The setters are called only for a
// value that differs.
void TXReportBlockFmt::SyncSizeWithAxes() {
  if (GetContentHeight() != m_nHeight) SetHeight(GetContentHeight());
  if (GetContentWidth() != m_nWidth) SetWidth(GetContentWidth());
}

// Sizes bands in two passes. Several zones share a band, so every line must be set to 0 before the
// first zone is measured; clearing and measuring together would wipe out what an earlier zone
// needed. The block size is then the sum of all band extents.
void TXReportBlockFmt::FitSectionsToCells() {
  ForEachAlternative(m_pZones.get(), [](TXReportZoneFmt& z, TXReportZoneAltFmt& alt) {
    if (z.GetColumnBand()) z.GetColumnBand()->SetLineSize(alt.GetColumnLine(), 0);
    if (z.GetRowBand()) z.GetRowBand()->SetLineSize(alt.GetRowLine(), 0);
  });
  ForEachAlternative(m_pZones.get(), [](TXReportZoneFmt& z, TXReportZoneAltFmt& alt) {
    int32_t right = 0, bottom = 0;
    for (int l = 0; l < alt.GetLineCount(); ++l)
      for (int p = 0; p < alt.GetCellCount(l); ++p) {
        TXSectionCapItemFmt* item = alt.GetCell(p, l);
        if (!item) continue;
        // A negative width is turned positive before it counts towards the right edge.
        if (item->m_nWidth < 0) item->SetWidth(-item->m_nWidth);
        right = std::max(right, item->m_position.x + item->m_nWidth);
        bottom = std::max(bottom, item->m_position.y + item->m_nHeight);
      }
    // Line sizes are stored with the band's spacings added.
    auto fit = [](TXSectionCapFmt* band, int line, int32_t extent) {
      if (!band || line < 0 || line >= band->GetLineCount()) return;
      // The spacings come off before comparing and are not added again by hand. With spacings of
      // 50 and 50, an extent of 800 is stored as 900; a second zone needing 600 then compares it
      // with 900 - 100 = 800, and 800 stays.
      const int32_t current = band->GetLineSize(line) - band->GetFirstSpacing() - band->GetSecondSpacing();
      band->SetLineSize(line, std::max(current, extent));
    };
    fit(z.GetColumnBand(), alt.GetColumnLine(), right);
    fit(z.GetRowBand(), alt.GetRowLine(), bottom);
  });
  auto sum = [](TXSectionFmt* head) {
    int64_t total = 0;
    for (TXSectionFmt* s = head; s; s = s->GetNext())
      for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
        if (band) total += band->GetExtent();
    return static_cast<int32_t>(total);
  };
  const int32_t height = sum(m_pRowHead.get()), width = sum(m_pColumnHead.get());
  if (height != m_nHeight) SetHeight(height);
  if (width != m_nWidth) SetWidth(width);
}

// Places the cells line by line, starting from the first cell, with y as the top of the current
// line. Positions count from the top of a zone, so y grows by the tallest item of each line and
// returns to 0 when the next line lies in another zone.
TXSuccess TXReportBlockFmt::Relayout() {
  TXSectionCapItemFmt* first = nullptr;
  TXReportZoneFmt* start = nullptr;
  if (!GetFirstBodyZone(start).Succeeded()) return TXSuccess::Success();  // nothing to place
  if (!GetFirstCell(first).Succeeded()) return TXSuccess::Failure();
  int32_t y = 0;
  for (TXSectionCapItemFmt* lineStart = first; lineStart;) {
    int32_t tallest = 0;
    // A failure here leaves the lines already placed at their new positions, with the bands not
    // yet fitted.
    if (PlaceLine(lineStart, 0, y, tallest).Failed()) return TXSuccess::Failure();
    TXSectionCapItemFmt* below = nullptr;
    int crossed = 0;
    if (!GetNextCell(lineStart, below, crossed).Succeeded()) return TXSuccess::Failure();
    y = crossed ? 0 : y + tallest;
    lineStart = below;
  }
  // Fitting waits until all lines are placed, because it measures the final positions.
  FitSectionsToCells();
  return TXSuccess::Success();
}

// ---- Change levels and items.

void TXReportBlockFmt::CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>& out) const {
  // A chart gives no items, so the collecting functions and ClearChangeLevel built on this do not
  // look inside one. Nested blocks are listed as single items; going deeper is up to the caller.
  if (GetBlockKind() == kChart) return;
  ForEachAlternative(m_pZones.get(), [&](TXReportZoneFmt&, TXReportZoneAltFmt& alt) {
    for (int l = 0; l < alt.GetLineCount(); ++l)
      for (int p = 0; p < alt.GetCellCount(l); ++p)
        if (TXSectionCapItemFmt* item = alt.GetCell(p, l)) out.Add(item);
  });
}

void TXReportBlockFmt::ClearChangeLevel() {
  TXBlockFmt::ClearChangeLevel();
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  // Each nested block clears itself and, if it is of this class, the blocks inside it.
  for (int i = 0; i < items.GetSize(); ++i)
    if (auto* block = dynamic_cast<TXBlockFmt*>(items.GetAt(i))) block->ClearChangeLevel();
}

// ---- Stored form.

TXSuccess TXReportBlockFmt::SerializeOut(TXArchiveOut& ar) {
  // SerializeIn reads in exactly this order, with the column breaks before the row breaks;
  // changing one side alone would make stored blocks unreadable.
  if (!TXBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar.WriteObject(m_pRowHead.get());
  ar.WriteObject(m_pColumnHead.get());
  ar.WriteObject(m_pZones.get());
  ar.WriteObject(m_pColumnBreaks.get());
  ar.WriteObject(m_pRowBreaks.get());
  return TXSuccess::From(ar.IsOk());
}

// Reads into plain pointers and checks them before the block takes ownership, because a reference
// in the archive may name a part that belongs to another block. The old frame is gone by then, so
// a failed read leaves the block without one.
TXSuccess TXReportBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (!TXBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  // A read replaces the frame the block held.
  DeleteFrame();
  // Everything the archive creates from here on is this block's tree.
  const size_t mark = ar.GetObjectMark();
  // The heads and the zone list may have been met before as references.
  TXSectionFmt* rowHead = nullptr;
  TXSectionFmt* columnHead = nullptr;
  TXReportZoneFmtList* zones = nullptr;
  TXBreakDescrList* columnBreaks = nullptr;
  TXBreakDescrList* rowBreaks = nullptr;
  ar.ReadObjectAs(rowHead);
  ar.ReadObjectAs(columnHead);
  ar.ReadObjectAs(zones);
  if (ar.IsValid()) ar.ReadObjectAs(columnBreaks, true);
  if (ar.IsValid()) ar.ReadObjectAs(rowBreaks, true);
  bool sound = ar.IsValid();
  if (sound) {
    // One set serves all three checks: the two chains fill it with their sections and bands, and
    // the zones are then tested against it.
    std::set<const TXFirst*> seen;
    sound = ChainIsSound(rowHead, this, seen) && ChainIsSound(columnHead, this, seen) &&
            (!zones || ZonesAreSound(*zones, this, seen));
  }
  if (sound) {
    std::set<const TXFirst*> tree;
    // The tree includes nested blocks, whose parts were also created after the mark and would
    // otherwise look left out.
    CollectTree(rowHead, columnHead, zones, tree);
    sound = NothingLeftOut(ar, mark, tree);
  }
  if (!sound) {
    // Links may name objects owned elsewhere: drop them rather than delete them.
    if (ar.IsValid()) ar.SetFailed("block: its chains or zones belong elsewhere");
    TXDeleteFormatsReadSince(ar, mark);
    return TXSuccess::Failure();
  }
  // From here on the block owns the parts, and nothing after this point can fail.
  m_pRowHead.reset(rowHead);
  m_pColumnHead.reset(columnHead);
  m_pZones.reset(zones);
  m_pColumnBreaks.reset(columnBreaks);
  m_pRowBreaks.reset(rowBreaks);
  // The break lists are tied to this block only after the read, as either may be missing.
  if (m_pRowBreaks) m_pRowBreaks->SetOwner(this);
  if (m_pColumnBreaks) m_pColumnBreaks->SetOwner(this);
  return TXSuccess::Success();
}
