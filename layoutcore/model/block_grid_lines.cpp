// Lines and columns of a report block's grid: inserted across the zones of
// a band from a model line, removed across them with the band's caption
// when nothing is left in it; sections inserted and removed.

#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"

namespace {

// Whether any zone from `zone` on in the direction holds a cell.
bool AnyCellFrom(const TXReportZoneFmt* zone, int direction) {
  // Direction 0 steps along a row band and 1 down a column band, as the removals below use it. A
  // null start gives false, the same as a walk that finds no cell.
  for (const TXReportZoneFmt* z = zone; z; z = z->GetNextZone(direction)) {
    if (!TXReportBlockFmt::IsZoneEmpty(z)) return true;
  }
  return false;
}

}  // namespace

// Gives the zone where the row band meets the first column band, the start for walks with
// GetNextZone(0). A missing zone list or band yields null, so callers can pass GetBand's result
// straight in and test just the zone.
TXReportZoneFmt* TXReportBlockFmt::FirstZoneAlong(const TXSectionCapFmt* rowBand) const {
  const TXSectionCapFmt* first = GetFirstBand(m_pColumnHead.get());
  return m_pZones && rowBand && first ? m_pZones->Find(rowBand, first) : nullptr;
}

TXReportZoneFmt* TXReportBlockFmt::FirstZoneDown(const TXSectionCapFmt* columnBand) const {
  const TXSectionCapFmt* first = GetFirstBand(m_pRowHead.get());
  return m_pZones && columnBand && first ? m_pZones->Find(first, columnBand) : nullptr;
}

// The cell is built detached and stays with the unique_ptr until PutCell succeeds, so a failure on
// the way destroys it and leaves the zone's cells as they were.
TXSuccess TXReportBlockFmt::NewCellInZone(TXReportZoneFmt* zone, int position, int line, int variableFlag,
                                          int derivedFlag, uint32_t variable, const TXCellStyle* style) {
  if (!zone || line < 0 || line >= zone->GetLineCount(0, 0)) return TXSuccess::Failure();
  TXCellStyle plain;
  plain.SetPattern(kTXPatternNone);
  auto cell = std::make_unique<TXCellFmt>();
  if (cell->Init(GetDictionary()).Failed() ||
      cell->ClearAs(kNewCellWidth, kNewCellHeight, style ? style : &plain).Failed()) {
    return TXSuccess::Failure();
  }
  if (variableFlag && variable && cell->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
  // Runs after the plain assignment, so with both flags set the derived variable replaces the
  // first one. It is made from the entry's own formula text; a variable without such text, like
  // one from a provider, makes the call fail.
  if (derivedFlag && variable) {
    TXVariableDictionnary* dictionary = GetDictionary();
    const TXVariableEntry* entry = dictionary ? dictionary->GetEntry(variable) : nullptr;
    if (!entry) return TXSuccess::Failure();
    TXFormulaError error;
    const TXVariable derived = dictionary->CreateFormulaVariable(entry->m_formulaText.str(), "", error);
    if (!derived || cell->SetVariable(derived, false).Failed()) return TXSuccess::Failure();
  }
  // A position past the cells appends instead of failing: with one cell on the line, position 9 is
  // above the count of 1 and becomes -1.
  const int count = zone->GetCellCount(0, 0, line);
  if (zone->PutCell(0, 0, cell.get(), position < 0 || position > count ? -1 : position, line).Failed()) {
    return TXSuccess::Failure();
  }
  (void)cell.release();  // the zone owns it now
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::InsertLineInZone(TXReportZoneFmt* zone, int line, int after) {
  if (!zone || line < 0 || line >= zone->GetLineCount(0, 0)) return TXSuccess::Failure();
  const int added = after ? line + 1 : line;
  if (zone->AddLine(0, 0, added).Failed()) return TXSuccess::Failure();
  const int model = after ? line : line + 1;
  for (int p = 0; p < zone->GetCellCount(0, 0, model); ++p) {
    // New cells take their size and style from the model, not its content. A model item that is
    // not a TXCellFmt passes on its size alone.
    const TXSectionCapItemFmt* source = zone->GetCell(0, 0, p, model);
    const auto* sourceCell = dynamic_cast<const TXCellFmt*>(source);
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(GetDictionary()).Failed() ||
        cell->ClearAs(source ? source->m_nWidth : 0, source ? source->m_nHeight : 0,
                      sourceCell ? sourceCell->GetCellStyle() : nullptr)
            .Failed() ||
        zone->PutCell(0, 0, cell.get(), -1, added).Failed()) {
      return TXSuccess::Failure();
    }
    (void)cell.release();  // the zone owns it now
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::InsertLineAcrossBand(int part, int line, int depth, int after) {
  TXSectionCapFmt* band = GetBand(m_pRowHead.get(), part, depth);
  TXReportZoneFmt* leftmost = FirstZoneAlong(band);
  if (line < 0 || !leftmost) return TXSuccess::Failure();
  for (TXReportZoneFmt* z = leftmost; z; z = z->GetNextZone(0)) {
    if (InsertLineInZone(z, line, after).Failed()) return TXSuccess::Failure();
  }
  // A model line without cells gives an empty line: nothing to re-align.
  if (leftmost->GetCellCount(0, 0, line) == 0) return TXSuccess::Success();
  // This is the upper of the two lines either way: the new one when inserting before, the model
  // when inserting after. Aligning runs downwards from here, so the new line gets its positions
  // and the lines under it move down.
  return RelayoutFromZoneLine(leftmost, line);
}

TXSuccess TXReportBlockFmt::RemoveBandCaption(TXSectionCapFmt* band) {
  if (!band) return TXSuccess::Failure();
  const bool rows = band->GetSection() && TXSectionFmt::IndexOf(m_pRowHead.get(), band->GetSection()) >= 0;
  TXSectionFmt* head = rows ? m_pRowHead.get() : m_pColumnHead.get();
  TXSectionFmt* section = band->GetSection();
  const int index = section ? TXSectionFmt::IndexOf(head, section) : -1;
  if (index < 0) return TXSuccess::Failure();
  const bool footer = section->GetFooterBand() == band;
  // A break has the same index as its section, with rows in list 0 and columns in list 1. The list
  // may be shorter than the chain, hence the size test. The flag for the section's other band is
  // left alone.
  if (TXBreakDescrList* breaks = GetBreakList(rows ? 0 : 1); breaks && index < breaks->GetSize()) {
    breaks->GetAt(index)->m_nFlags &= ~(footer ? TXBreakDescriptor::kFooterBand : TXBreakDescriptor::kHeaderBand);
  }
  if (footer) {
    section->SetFooterCaption(nullptr);
  } else {
    section->SetHeaderCaption(nullptr);
  }
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::RemoveLineAcrossBand(TXSectionCapFmt* rowBand, int line, int notify, int captionFlag) {
  TXReportZoneFmt* leftmost = FirstZoneAlong(rowBand);
  if (!leftmost || line < 0) return TXSuccess::Failure();
  for (TXReportZoneFmt* z = leftmost; z; z = z->GetNextZone(0)) {
    // A zone with too few lines has nothing to remove and is passed over, whereas
    // InsertLineAcrossBand fails on it.
    if (line >= z->GetLineCount(0, 0)) continue;
    // The variable uses must be updated before RemoveLine, while the cells can still be reached
    // through the line.
    if (notify) {
      for (int p = 0; p < z->GetCellCount(0, 0, line); ++p) {
        if (auto* cell = dynamic_cast<TXCellFmt*>(z->GetCell(0, 0, p, line))) {
          if (UpdateCellVariableUse(cell, 0).Failed()) return TXSuccess::Failure();
        }
      }
    }
    if (z->RemoveLine(0, 0, line, 1).Failed()) return TXSuccess::Failure();
  }
  // Tested after the whole walk, so a cell left in one zone of the band is enough to keep the
  // caption.
  if (captionFlag && !AnyCellFrom(leftmost, 0)) return RemoveBandCaption(rowBand);
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::RemoveColumnAcrossBand(TXSectionCapFmt* columnBand, int column, int notify,
                                                   int captionFlag) {
  TXReportZoneFmt* top = FirstZoneDown(columnBand);
  if (!top || column < 0) return TXSuccess::Failure();
  for (TXReportZoneFmt* z = top; z; z = z->GetNextZone(1)) {
    // From the last line to the first, so that the indexes stay valid.
    for (int l = z->GetLineCount(0, 0) - 1; l >= 0; --l) {
      // Lines have their own cell counts, so a short line may not reach the column and stays
      // untouched.
      if (column >= z->GetCellCount(0, 0, l)) continue;
      if (notify) {
        if (auto* cell = dynamic_cast<TXCellFmt*>(z->GetCell(0, 0, column, l))) {
          if (UpdateCellVariableUse(cell, 0).Failed()) return TXSuccess::Failure();
        }
      }
      if (z->RemoveCell(0, 0, column, l, 1, 1).Failed()) return TXSuccess::Failure();
    }
  }
  if (captionFlag && !AnyCellFrom(top, 1)) return RemoveBandCaption(columnBand);
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::RemoveRowLine(int part, int line, int depth) {
  if (line < 0) return TXSuccess::Failure();
  if (RemoveLineAcrossBand(GetBand(m_pRowHead.get(), part, depth), line, 1, 1).Failed()) {
    return TXSuccess::Failure();
  }
  return Relayout();
}

TXSuccess TXReportBlockFmt::RemoveColumn(int part, int column, int depth) {
  if (column < 0) return TXSuccess::Failure();
  if (RemoveColumnAcrossBand(GetBand(m_pColumnHead.get(), part, depth), column, 1, 1).Failed()) {
    return TXSuccess::Failure();
  }
  return Relayout();
}

TXSuccess TXReportBlockFmt::InsertSectionAfter(TXSectionFmt* section, int axisBit) {
  if (!section) return TXSuccess::Failure();
  auto added = std::make_unique<TXSectionFmt>();
  if (added->Init(this, axisBit, m_pZones.get(), 1, 0).Failed()) return TXSuccess::Failure();
  if (section->InsertAfter(added.get()).Failed()) return TXSuccess::Failure();
  (void)added.release();  // the chain owns it now
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::RemoveSection(TXSectionFmt* section) {
  // The head section has no predecessor and therefore cannot be removed. For the others the
  // predecessor does the unlinking, which keeps the rest of the chain attached.
  TXSectionFmt* previous = section ? section->GetPrevious() : nullptr;
  if (!previous) return TXSuccess::Failure();
  // The zones are looked up by band, so they have to go while the section can still hand out its
  // bands.
  if (section->GetHeaderBand()) RemoveBandZones(section->GetHeaderBand(), 1);
  if (section->GetFooterBand()) RemoveBandZones(section->GetFooterBand(), 1);
  return previous->RemoveNext(0);
}
