// Rebuilding a block from the structure of another (TXBlockFmt slot 22):
// what the structure editing applies when the user changes what a block
// shows. The source is read through the structure node that wraps it; what
// the node forwards to the block it wraps is read here from that block.

#include <memory>
#include <vector>

#include "calcweave/drill_filter.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"

namespace {

using EntryPtr = std::unique_ptr<TXAxisEntry, void (*)(TXAxisEntry*)>;

// The block a node wraps.
TXBlockFmt* BlockOf(const TXStructureNode* node) {
  return node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr;
}

// Every level entry of the axis, then (axis -1) every object entry.
std::vector<std::unique_ptr<TXAxisEntry>> EntriesOf(const TXBlockFmt& s, int axis) {
  std::vector<std::unique_ptr<TXAxisEntry>> out;
  if (axis >= 0) {
    if (axis < s.GetLevelAxisCount())
      for (int j = 0; j < s.GetLevelCount(axis); ++j) out.emplace_back(s.MakeLevelEntry(axis, j));
  } else {
    for (int r = 0; r < s.GetObjectAxisCount(); ++r)
      for (int j = 0; j < s.GetObjectCount(r); ++j) out.emplace_back(s.MakeObjectEntry(r, j));
  }
  return out;
}

// The entry of `b` at the place `e` names in its own block.
TXAxisEntry* CounterpartOf(const TXBlockFmt& b, const TXAxisEntry& e) {
  if (e.IsLevel()) return b.MakeLevelEntry(e.GetLevelAxis(), e.GetPosition());
  if (e.IsObject()) return b.MakeObjectEntry(e.GetObjectAxis(), e.GetPosition());
  return nullptr;
}

// The band of `to` at the place `band` has in the chain of its own block
// (same section index, header or footer); null when `to` has no such band.
TXSectionCapFmt* MatchingBand(const TXSectionCapFmt* band, TXSectionFmt* fromHead, TXSectionFmt* toHead) {
  const TXSectionFmt* section = band ? band->GetSection() : nullptr;
  TXSectionFmt* target = toHead;
  for (const TXSectionFmt* s = fromHead; s && target; s = s->GetNext(), target = target->GetNext())
    if (s == section) return band == section->GetHeaderBand() ? target->GetHeaderBand() : target->GetFooterBand();
  return nullptr;
}

}  // namespace

void TXBlockFmt::GetEntryFormatting(const TXAxisEntry* entry, TXEntryFormatting& out) const {
  const uint32_t v = entry ? entry->GetVariable() : 0;
  if (!v) return;
  if (const TXSortDescrList* list = GetSortList(entry->GetLevelAxis() == 1 ? 1 : 0)) {
    for (int i = 0; i < list->GetSize(); ++i) {
      const TXSortDescr* d = list->GetAt(i);
      if (!d) continue;
      if (!d->IsRanking() && d->GetVariable() == v && out.sortPosition < 0) {
        out.sortPosition = i;
        out.ascending = d->m_nDirection == 0 ? 1 : 0;
      }
      const auto* r = d->IsRanking() ? dynamic_cast<const TXRankingDescr*>(d) : nullptr;
      if (r && r->m_nRankedVariable == v && out.rankingFlag < 0) {
        out.rankingFlag = 0;
        out.rankingKind = r->m_nBottomValue == 0 ? 0 : (r->m_nTopValue == 0 ? 1 : 2);
      }
    }
  }
  if (HasFilterOnVariable(v)) out.unfiltered = 0;
  GetEntryStyle(entry, out.style);
}

TXSuccess TXBlockFmt::InitRestructure(TXStructureNode* /*own*/, TXStructureNode* source) {
  if (const TXBlockFmt* s = BlockOf(source)) m_nBlockNumber = s->m_nBlockNumber;
  auto filters = std::make_unique<TXFilterList>();
  if (filters->Init(m_pDictionary).Failed()) return TXSuccess::Failure();
  m_pFilterList = std::move(filters);
  m_pSortList0 = std::make_unique<TXSortDescrList>();
  m_pSortList1 = std::make_unique<TXSortDescrList>();
  return ResetStructure();
}

TXSuccess TXBlockFmt::Restructure(TXStructureNode* source) {
  TXBlockFmt* s = BlockOf(source);
  // The reset of the second step would empty the source itself.
  if (s == this) return TXSuccess::Failure();
  auto own = std::make_unique<TXStructureNode>();
  bool ok = own->Build(this, nullptr, 0).Succeeded() && InitRestructure(own.get(), source).Succeeded() &&
            CreateDefaultContent(nullptr).Succeeded();
  const auto release = [this](TXAxisEntry* e) { ReleaseEntry(e); };

  // Levels: on this block's level axis of the same number, else as objects.
  if (ok && s) {
    for (int i = 0; i < s->GetLevelAxisCount(); ++i) {
      for (int j = 0; j < s->GetLevelCount(i); ++j) {
        const uint32_t v = s->GetLevelVariable(i, j);
        if (!v) continue;
        std::unique_ptr<TXAxisEntry, decltype(release)> entry(MakeVariableEntry(v), release);
        if (i < GetLevelAxisCount()) {
          if (CanAddLevel(i, -1, entry.get())) (void)AddLevel(i, -1, entry.get());  // one level less
        } else if (GetObjectAxisCount() > 0) {
          (void)InsertObject(0, -1, entry.get());  // one object less
        }
      }
      // A crosstab axis that receives no level still shows an empty header.
      if (s->GetLevelCount(i) <= 0)
        if (auto* crosstab = dynamic_cast<TXWOBMatrixBlockFmt*>(this); crosstab && GetBlockKind() == kCrosstab)
          (void)crosstab->SetHeaderVariable(0, i, -1, false);  // the axis stays without header cell
    }
  }

  // Objects: dimensions open the empty axes, the rest stay objects.
  if (ok && s) {
    bool open[2] = {GetAxisCount() >= 1 && GetLevelCount(0) <= 0, GetAxisCount() >= 2 && GetLevelCount(1) <= 0};
    int target = GetAxisCount() >= 2 ? 1 : 0;
    int placed = 0;
    for (int r = 0; r < s->GetObjectAxisCount(); ++r) {
      (void)InsertObjectLine(r);  // crosstabs only
      for (int j = 0; j < s->GetObjectCount(r); ++j) {
        const uint32_t v = s->GetObjectVariable(r, j);
        if (!v) continue;
        std::unique_ptr<TXAxisEntry, decltype(release)> entry(MakeVariableEntry(v), release);
        if (IsDimension(v) && (open[0] || open[1])) {
          (void)AddLevel(target, -1, entry.get());
          // Crosstab axes take dimensions 1, 0, 1, 1, 1, 0, then 1.
          if (target == 0 && (placed == 1 || placed == 5) && open[1]) target = 1;
          else if (target == 1 && (placed == 0 || placed == 4) && open[0]) target = 0;
          ++placed;
        } else {
          (void)InsertObject(r, -1, entry.get());
        }
      }
    }
    for (int axis = 0; axis < 2 && axis < GetAxisCount(); ++axis) {
      if (GetLevelCount(axis) > 0) continue;
      for (int r = 0; r < GetObjectAxisCount(); ++r) {
        if (GetObjectCount(r) <= 0) continue;
        std::unique_ptr<TXAxisEntry, decltype(release)> entry(MakeObjectEntry(r, 0), release);
        (void)AddLevel(axis, 0, entry.get());  // the block keeps the object where it cannot
        break;
      }
    }
    for (int r = GetObjectAxisCount() - 1; r >= 0; --r)
      if (GetObjectCount(r) == 0) (void)RemoveObjectAxis(r);  // charts only
  }

  // Nested blocks: copies in the matching zones, restructured from their nodes.
  if (ok && s && source) {
    auto* self = dynamic_cast<TXReportBlockFmt*>(this);
    auto* from = dynamic_cast<TXReportBlockFmt*>(s);
    std::vector<std::pair<TXBlockFmt*, TXBlockFmt*>> copies;
    for (int c = 0; ok && c < source->GetChildCount(); ++c) {
      TXStructureNode* child = source->GetChild(c);
      TXBlockFmt* original = BlockOf(child);
      if (!original) continue;
      std::unique_ptr<TXBlockFmt> copy(original->CreateEmptyLike());
      if (!copy) {
        ok = false;
        break;
      }
      copy->SetName(original->GetName());
      for (int w : {1, 2, 10, 11}) copy->m_optionWords[static_cast<size_t>(w)] = original->m_optionWords[static_cast<size_t>(w)];
      copy->m_nMeasureOption = original->m_nMeasureOption;
      copy->SetMeasureVariable(original->GetMeasureVariable());
      copy->m_nPageFlag = original->m_nPageFlag;
      for (int k = 0; k < 3; ++k) {
        TXArrayULong& to = copy->GetHiddenVariableArray(k);
        const TXArrayULong& hidden = original->GetHiddenVariableArray(k);
        for (int i = 0; i < hidden.GetSize(); ++i) to.Add(hidden.GetAt(i));
      }
      auto* wobFrom = dynamic_cast<TXWOBBaseBlockFmt*>(original);
      if (auto* wobTo = dynamic_cast<TXWOBBaseBlockFmt*>(copy.get()); wobFrom && wobTo) {
        wobTo->m_nRepeatCount = wobFrom->m_nRepeatCount;
        wobTo->m_nRepeatSpacing = wobFrom->m_nRepeatSpacing;
      }
      const TXReportZoneFmt* zone = original->m_pZoneAlt ? original->m_pZoneAlt->GetZone() : nullptr;
      TXSectionCapFmt* rowBand =
          self && from && zone ? MatchingBand(zone->GetRowBand(), from->GetRowHead(), self->GetRowHead()) : nullptr;
      TXSectionCapFmt* columnBand = self && from && zone
                                        ? MatchingBand(zone->GetColumnBand(), from->GetColumnHead(), self->GetColumnHead())
                                        : nullptr;
      TXBlockFmt* placed = copy.get();
      if (rowBand && columnBand) {
        copy->m_position = original->m_position;
        ok = self->LinkNestedBlock(placed, rowBand, columnBand).Succeeded();
      } else {
        ok = PlaceItemAtEnd(placed, nullptr).Succeeded();
      }
      if (!ok) break;
      (void)copy.release();  // the zone holds it now
      copies.emplace_back(original, placed);
      ok = placed->Restructure(child).Succeeded();
    }
    // References between the sources hold between their copies.
    const auto copyOf = [&copies](const TXSectionCapItemFmt* item) -> TXSectionCapItemFmt* {
      for (auto& [original, placed] : copies)
        if (original == item) return placed;
      return nullptr;
    };
    for (auto& [original, placed] : copies) {
      if (TXSectionCapItemFmt* v = copyOf(original->m_pVerticalRef)) {
        placed->m_pVerticalRef = v;
        placed->m_nVerticalOffset = original->m_nVerticalOffset;
      }
      if (TXSectionCapItemFmt* h = copyOf(original->m_pHorizontalRef)) {
        placed->m_pHorizontalRef = h;
        placed->m_nHorizontalOffset = original->m_nHorizontalOffset;
      }
    }
  }

  // Sorts and filters on what the source shows, breaks and aggregates.
  if (ok && s) {
    std::vector<std::unique_ptr<TXAxisEntry>> entries[3] = {EntriesOf(*s, 0), EntriesOf(*s, 1), EntriesOf(*s, -1)};
    std::vector<uint32_t> sorted[2], filtered;
    for (int g = 0; g < 3; ++g)
      for (const auto& e : entries[g]) {
        if (!e) continue;
        TXEntryFormatting f;
        s->GetEntryFormatting(e.get(), f);
        if (f.sortPosition >= 0 || f.rankingFlag == 0) sorted[g == 1 ? 1 : 0].push_back(e->GetVariable());
        if (f.unfiltered == 0) filtered.push_back(e->GetVariable());
      }
    for (int axis = 0; axis < 2; ++axis) {
      TXSortDescrList* mine = GetSortList(axis);
      const TXSortDescrList* theirs = s->GetSortList(axis);
      if (!mine || !theirs) continue;
      mine->RemoveAll();
      for (int i = 0; i < theirs->GetSize(); ++i) {
        const TXSortDescr* d = theirs->GetAt(i);
        if (!d) continue;
        const auto* r = d->IsRanking() ? dynamic_cast<const TXRankingDescr*>(d) : nullptr;
        const uint32_t v = r ? r->m_nRankedVariable : d->GetVariable();
        for (uint32_t noted : sorted[axis])
          if (noted == v) mine->Add(d->Clone());
      }
    }
    if (const TXFilterList* theirs = s->GetFilterList(); theirs && m_pFilterList)
      for (int i = 0; i < theirs->GetCount(); ++i)
        if (const TXFilterEntry* e = theirs->GetAt(i))
          for (uint32_t noted : filtered)
            if (noted == e->GetVariable()) {
              (void)m_pFilterList->AddCopy(*e);
              break;
            }
    for (TXFirst* f : s->m_drillFilters)
      if (auto* d = static_cast<TXDrillFilter*>(f)) m_drillFilters.Add(d->Clone());

    if (SupportsAggregates()) {
      // Breaks: rows (levels of axis 0 and objects), then columns.
      for (int group = 0; group < 2; ++group) {
        std::vector<std::pair<std::unique_ptr<TXAxisEntry, decltype(release)>, int>> counterparts;
        for (int g : group == 0 ? std::vector<int>{0, 2} : std::vector<int>{1})
          for (const auto& e : entries[g]) {
            if (!e) continue;
            TXEntryFormatting f;
            s->GetEntryFormatting(e.get(), f);
            if (f.style.breakIndex == -1) continue;
            counterparts.emplace_back(std::unique_ptr<TXAxisEntry, decltype(release)>(CounterpartOf(*this, *e), release),
                                      f.style.breakIndex);
          }
        int largest = 0;
        for (const auto& c : counterparts) largest = std::max(largest, c.second);
        for (int level = 1; level <= largest; ++level) {
          bool opened = false;
          for (const auto& [entry, index] : counterparts) {
            if (index != level || !entry) continue;
            if (!opened) (void)AddBreak(level, entry.get());  // the block refuses what it cannot break
            else (void)AddVariableToBreak(level, entry.get());
            opened = true;
          }
        }
      }
      // Aggregates present on at least one level of the source, on all levels here.
      for (int g = 0; g < 3; ++g)
        for (const auto& e : entries[g]) {
          if (!e) continue;
          std::unique_ptr<TXAxisEntry, decltype(release)> mine(CounterpartOf(*this, *e), release);
          for (bool other : {false, true}) {
            AggregateRow states{};
            if (!mine || s->GetAggregateStates(e.get(), -1, other, states).Failed()) continue;
            for (int a = 0; a < kAggregateCount; ++a)
              if (states[static_cast<size_t>(a)] != 1)
                (void)SetAggregate(mine.get(), kAggregateNames[a], -1, other, true, false);  // as the block allows
          }
        }
    }
  }

  const bool valid = Validate().Succeeded();
  const bool finished = FinishRestructure(source).Succeeded();
  return TXSuccess::From(ok && valid && finished);
}
