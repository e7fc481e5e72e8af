/*
 * Adds to the report block the copying of repeat and header settings, the matching of cells and
 * selections with the block's axes, the removal of empty bands, and storage. The matching compares
 * variable numbers: a cell or a selection is looked up among the object and level variables of the
 * axes, or among the cells of the innermost bands. Loading reads the base block and then the
 * settings under the same version gates that writing uses. Bands without lines are cleared last,
 * when the zones and breaks are complete.
 */
#include "layoutcore/model/wob_base_block_fmt.h"

#include <vector>

#include "calcweave/break_descr_list.h"
#include "fndkit/archive.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "tx/archive_versions.h"

namespace {
// A zone of the band (in either role) holds a cell showing the variable or
// an aggregate of it.
bool BandShows(const TXReportBlockFmt& block, const TXSectionCapFmt* band, uint32_t variable) {
  TXReportZoneFmtList* zones = block.GetZoneList();
  if (!zones || !band) return false;
  for (int i = 0; i < zones->GetCount(); ++i) {
    TXReportZoneFmt* z = zones->GetAt(i);
    // A band belongs to one axis, so it can match a zone only as its row band or as its column
    // band; testing both lets one function serve both axes.
    if (z->GetRowBand() != band && z->GetColumnBand() != band) continue;
    // Only the active alternative counts: a variable present in another alternative is not
    // reported as shown.
    TXReportZoneAltFmt* alt = z->GetActiveAlternative();
    for (int l = 0; alt && l < alt->GetLineCount(); ++l)
      for (int p = 0; p < alt->GetCellCount(l); ++p)
        if (auto* c = dynamic_cast<TXCellFmt*>(alt->GetCell(p, l));
            c && (c->GetVariable() == variable || c->IsVariableOfReport(variable, 0)))
          return true;
  }
  return false;
}

bool HasLines(const TXReportZoneFmt* zone) { return zone && zone->GetLineCount(0, 0) > 0; }
}  // namespace

// The source may be any report block. One of another class still copies successfully, and this
// block's repeat and header settings then keep their values.
TXSuccess TXWOBBaseBlockFmt::CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report) {
  if (!TXReportBlockFmt::CopyFrom(source, report).Succeeded()) return TXSuccess::Failure();
  if (auto* wob = dynamic_cast<const TXWOBBaseBlockFmt*>(&source)) {
    m_nRepeatCount = wob->m_nRepeatCount;
    m_nRepeatSpacing = wob->m_nRepeatSpacing;
    m_nHeaderNames = wob->m_nHeaderNames;
  }
  return TXSuccess::Success();
}

void TXWOBBaseBlockFmt::TakePlaceOf(const TXBlockFmt& source) {
  // Null when the enclosing block is of another class or there is none; the source's name is then
  // taken as it is.
  const auto* holder = dynamic_cast<const TXFFTableBlockFmt*>(source.GetEnclosingBlock());
  // A default name is made anew from this block's own kind, since the source may be of a different
  // kind; a name that is not the default is kept.
  SetName(source.HasDefaultName() && holder ? holder->MakeUniqueBlockName(GetBlockKind()) : source.GetName());
  m_pVerticalRef = source.m_pVerticalRef;
  m_pHorizontalRef = source.m_pHorizontalRef;
  m_nVerticalOffset = source.m_nVerticalOffset;
  m_nHorizontalOffset = source.m_nHorizontalOffset;
}

// Takes the two repeat settings but, unlike CopyFrom, leaves the header names as they are.
void TXWOBBaseBlockFmt::TakeSettingsOf(const TXBlockFmt& source) {
  TXReportBlockFmt::TakeSettingsOf(source);
  if (const auto* wob = dynamic_cast<const TXWOBBaseBlockFmt*>(&source)) {
    m_nRepeatCount = wob->m_nRepeatCount;
    m_nRepeatSpacing = wob->m_nRepeatSpacing;
  }
}

// The body is the header band of the innermost section on either axis; one match is enough. An
// aggregate of the variable counts as showing it, which is not so in IsAxisEntryCell.
bool TXWOBBaseBlockFmt::BodyShowsVariable(const TXCellFmt* cell) const {
  const uint32_t v = cell ? cell->GetVariable() : 0;
  if (!v) return false;
  TXSectionFmt* row = GetInnermostRowSection();
  TXSectionFmt* column = GetInnermostColumnSection();
  return (row && BandShows(*this, row->GetHeaderBand(), v)) || (column && BandShows(*this, column->GetHeaderBand(), v));
}

bool TXWOBBaseBlockFmt::IsAxisEntryCell(const TXCellFmt* cell) const {
  // A null or empty cell gives 0 and so matches nothing, even if an axis position also answers 0.
  const uint32_t v = cell && !cell->IsEmpty() ? cell->GetVariable() : 0;
  if (!v) return false;
  for (int a = 0; a < GetObjectAxisCount(); ++a)
    for (int i = 0; i < GetObjectCount(a); ++i)
      if (GetObjectVariable(a, i) == v) return true;
  for (int a = 0; a < GetLevelAxisCount(); ++a)
    for (int l = 0; l < GetLevelCount(a); ++l)
      if (GetLevelVariable(a, l) == v) return true;
  return false;
}

// The result tells whether the selection belongs to this block, and `entry` tells what was
// matched. A selection in this block without a matching variable therefore gives 1 with a null
// entry.
int TXWOBBaseBlockFmt::MatchSelection(TXAxisEntry*& entry, const TXSelectionController& selection) const {
  entry = nullptr;
  std::vector<TXFirst*> selected;
  // The reads of selected[0] below rely on a true answer coming with at least one object.
  if (!selection.CollectSelectedObjects(selected)) return 0;
  // The block of the selection: the first object itself, or the block of a first cell.
  const TXBlockFmt* block = dynamic_cast<const TXBlockFmt*>(selected[0]);
  if (auto* cell = dynamic_cast<const TXCellFmt*>(selected[0])) block = cell->GetOwnerFormat();
  // Blocks are compared by id, not by address, so another object carrying the same id is accepted.
  if (!block || const_cast<TXBlockFmt*>(block)->GetBlockId() != const_cast<TXWOBBaseBlockFmt*>(this)->GetBlockId())
    return 0;
  auto shown = [&](uint32_t v) {
    // Any selected cell may supply the match, not just the first one, which only decides the
    // block.
    for (TXFirst* o : selected)
      if (auto* c = dynamic_cast<const TXCellFmt*>(o); c && v && c->GetVariable() == v) return true;
    return false;
  };
  // Objects are searched before levels, so a variable found on both gives an object entry.
  for (int a = 0; a < GetObjectAxisCount(); ++a)
    for (int i = 0; i < GetObjectCount(a); ++i)
      if (shown(GetObjectVariable(a, i))) {
        entry = MakeObjectEntry(a, i);
        return 1;
      }
  for (int a = 0; a < 2; ++a)
    for (int l = 0; l < GetLevelCount(a); ++l)
      if (shown(GetLevelVariable(a, l))) {
        entry = MakeLevelEntry(a, l);
        return 1;
      }
  return 1;
}

void TXWOBBaseBlockFmt::RemoveUnusedCaptions() {
  TXReportZoneFmt* first = nullptr;
  if (!GetFirstBodyZone(first).Succeeded()) return;
  for (int axis : {1, 0}) {
    // Axis 1 walks down the rows of zones, axis 0 across the columns.
    std::vector<TXSectionCapFmt*> noted;
    // Bands are noted here and cleared afterwards, so the chain of zones does not change while it
    // is being walked.
    for (TXReportZoneFmt* z = first; z; z = z->GetNextZone(axis)) {
      bool used = false;
      // A band is unused only if no zone along it has lines; the first zone with lines ends the
      // search. A row of three zones with 0, 2 and 0 lines is kept.
      for (TXReportZoneFmt* across = z; across && !used; across = across->GetNextZone(axis == 1 ? 0 : 1))
        used = HasLines(across);
      if (!used) noted.push_back(axis == 1 ? z->GetRowBand() : z->GetColumnBand());
    }
    // Cleared from the last noted band back to the first.
    for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
      TXSectionFmt* section = (*it)->GetSection();
      if (!section) continue;
      const bool header = section->GetHeaderBand() == *it;
      TXSectionFmt* head = section->IsRowAxis() ? GetRowHead() : GetColumnHead();
      TXBreakDescrList* breaks = GetBreakList(section->IsRowAxis() ? 0 : 1);
      // The break has to agree with its section, so the flag for the header or footer is cleared
      // along with the band. The section's index in its chain is also the index of its break.
      if (TXBreakDescriptor* brk = breaks ? breaks->GetAt(TXSectionFmt::IndexOf(head, section)) : nullptr)
        brk->m_nFlags &= ~(header ? TXBreakDescriptor::kHeaderBand : TXBreakDescriptor::kFooterBand);
      if (header)
        section->SetHeaderCaption(nullptr);
      else
        section->ReplaceFooterCaption(nullptr, 0);
    }
  }
}

// The order and the version gates must stay the same as in SerializeIn, or the fields that follow
// would be read from the wrong place.
TXSuccess TXWOBBaseBlockFmt::SerializeOut(TXArchiveOut& ar) {
  if (!TXReportBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  if (TXVersionGateAtLeast(ar, kTXVersionTableBaseWords)) ar << m_nRepeatCount << m_nRepeatSpacing;
  if (TXVersionGateAtLeast(ar, kTXVersionTableBaseFlag)) ar << static_cast<uint16_t>(m_nHeaderNames);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXWOBBaseBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (!TXReportBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  // An archive below this version has no such values, and the members keep what they held before.
  if (TXVersionGateAtLeast(ar, kTXVersionTableBaseWords)) ar >> m_nRepeatCount >> m_nRepeatSpacing;
  if (TXVersionGateAtLeast(ar, kTXVersionTableBaseFlag)) {
    int16_t names = 0;
    ar >> names;
    // Written as 16 bits, a value of 0xFFFFFFFF is stored as 0xFFFF and read as -1, and the
    // extension restores 0xFFFFFFFF instead of giving 65535.
    m_nHeaderNames = static_cast<uint32_t>(static_cast<int32_t>(names));  // sign-extended
  }
  // Checked before the captions are touched, so a truncated archive fails without bands being
  // removed on the strength of half-read data.
  if (!ar.IsValid()) return TXSuccess::Failure();
  RemoveUnusedCaptions();
  return TXSuccess::Success();
}
