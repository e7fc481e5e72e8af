// The crosstab's breaks: break 0 of each axis is the head section's; breaks
// 1 to 9 each have a section before the innermost one whose footer band is
// the break's total line (rows) or total column (columns), and whose
// variable list holds the break's variables.

#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"

namespace {
// E's level axis 1 names the column axis, anything else the row axis.
int AxisOf(const TXAxisEntry* entry) { return entry && entry->GetLevelAxis() == 1 ? 1 : 0; }

int LineCount(const TXReportZoneFmt* zone) { return zone ? zone->GetLineCount(0, 0) : 0; }
int CellCount(const TXReportZoneFmt* zone, int line) { return zone ? zone->GetCellCount(0, 0, line) : 0; }
}  // namespace

// Index 0, the head section's break, counts as valid; a missing break list makes the answer false.
bool TXWOBMatrixBlockFmt::IsValidBreakIndex(int index, bool columns) const {
  const TXBreakDescrList* breaks = GetBreakList(columns ? 1 : 0);
  return breaks && index >= 0 && index < breaks->GetSize();
}

// Index 0 stands for a new break at the end. With three breaks in the list, 0 and 3 both mean a
// new break 3, 1 and 2 mean joining that break, and 4 is refused because it would leave a gap. A
// variable that a break of the axis already holds is refused too.
bool TXWOBMatrixBlockFmt::CanAddVariableToBreak(int index, const TXAxisEntry* entry) const {
  const uint32_t v = entry ? entry->GetVariable() : 0;
  TXVariableDictionnary* dictionary = GetDictionary();
  TXBreakDescrList* breaks = GetBreakList(AxisOf(entry));
  if (!v || !dictionary || !dictionary->Contains(v) || !dictionary->MayCarryBreak(v) || !breaks) return false;
  const int count = breaks->GetSize();
  const int k = index != 0 ? index : count;
  return k >= 0 && k < kMaxBreaks && k <= count && breaks->FindVariable(v) < 0;
}

// Builds the break from the outside in: descriptor, section, total line or column, then the
// variable, and last the layout. Index -1 turns the call into a removal. The descriptor's place in
// the list and the section's place in the chain must stay the same number, as the other methods
// here use one index for both.
TXSuccess TXWOBMatrixBlockFmt::AddBreak(int index, const TXAxisEntry* entry) {
  if (index == -1) return RemoveBreak(entry);
  const int axis = AxisOf(entry);
  TXBreakDescrList* breaks = GetBreakList(axis);
  if (!entry || !entry->GetVariable() || !breaks) return TXSuccess::Failure();
  // With breaks 0 and 1 in the list, index 0 becomes 2, the same as passing 2; 1 and 3 fail the
  // next test.
  if (index == 0) index = breaks->GetSize();
  // Breaks are only appended.
  if (index >= kMaxBreaks || index != breaks->GetSize()) return TXSuccess::Failure();
  auto brk = std::make_unique<TXBreakDescriptor>();
  (void)brk->Init();  // always succeeds
  // The flags must agree with the bands the section gets below, which is set up with a footer and
  // no header. SetBreakOptions later compares these flags to decide which bands to make or drop.
  brk->m_nFlags = (brk->m_nFlags & ~TXBreakDescriptor::kHeaderBand) | TXBreakDescriptor::kFooterBand;
  if (breaks->Add(index, brk.get()).Failed()) return TXSuccess::Failure();
  (void)brk.release();  // the list owns it now
  // Its section, with the total band only, before the innermost one.
  TXSectionFmt* before = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), index - 1);
  // Inserted after section index - 1, the new one gets position index and the innermost section
  // stays last.
  auto section = std::make_unique<TXSectionFmt>();
  if (!before || section->Init(this, axis == 0 ? 1 : 0, GetZoneList(), 0, 1).Failed() ||
      before->InsertAfter(section.get()).Failed())
    return TXSuccess::Failure();
  (void)section.release();  // the chain owns it now
  const TXCellStyle* totals = StyleOf(9, index);
  TXReportZoneFmt* body = GetBodyZone();
  if (!body) return TXSuccess::Failure();
  // The new break is the deepest, so its total band lies right beside the body band. That is why
  // the body's next zone, to the right here and below in the other branch, is the zone to fill.
  if (axis == 1) {
    TXReportZoneFmt* right = body->GetNextZone(0);
    if (!right) return TXSuccess::Failure();
    right->RemoveAllLines(0, 0);
    if (AddTotalColumn(right, 0, totals, nullptr, 0).Failed()) return TXSuccess::Failure();
    // The first break also has the grand total.
    if (index == 1 && AddTotalColumn(right, 1, nullptr, nullptr, 0).Failed()) return TXSuccess::Failure();
  } else {
    TXReportZoneFmt* below = body->GetNextZone(1);
    if (!below) return TXSuccess::Failure();
    TXSectionCapFmt* band = below->GetRowBand();
    (void)RemoveLineAcrossBand(band, 0, 0, 0);  // the new band's empty line; none is no harm
    if (AddTotalLine(below, 0, totals, nullptr, 0).Failed()) return TXSuccess::Failure();
    if (index == 1 && AddTotalLine(below, 1, nullptr, nullptr, 0).Failed()) return TXSuccess::Failure();
  }
  // Comes after the total cells are made, because the variable's label is written into one of
  // them.
  if (AddVariableToBreak(index, entry).Failed()) return TXSuccess::Failure();
  return Relayout();
}

// Records the variable twice, in the descriptor's entries and in the section's generators, and
// then labels the total band. The break must already exist, and no layout is run here. A band
// without a suitable label cell is not a failure.
TXSuccess TXWOBMatrixBlockFmt::AddVariableToBreak(int index, const TXAxisEntry* entry) {
  if (index == -1) return RemoveVariableFromBreak(entry);
  const int axis = AxisOf(entry);
  TXBreakDescrList* breaks = GetBreakList(axis);
  const uint32_t v = entry ? entry->GetVariable() : 0;
  if (!v || !breaks || index < 0 || index >= kMaxBreaks || index >= breaks->GetSize()) return TXSuccess::Failure();
  TXSectionFmt* section = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), index);
  TXBreakDescriptor* brk = breaks->GetAt(index);
  if (!section || !brk) return TXSuccess::Failure();
  auto variable = std::make_unique<TXBreakVarDescr>();
  (void)variable->Init(GetDictionary(), v);  // always succeeds
  brk->GetEntries().Add(variable.release());
  (void)section->GetGenerators().Add(v);  // takes its own use
  // The label cell of the total band: beside the variable's header cell.
  TXReportZoneFmt* zone = nullptr;
  int position = -1, line = -1;
  if (axis == 1) {
    TXReportZoneFmt* headers = GetColumnHeadersZone();
    line = headers ? headers->FindVariableLine(0, 0, v) : -1;
    // A variable without a header cell falls back to the first line.
    if (line < 0) line = 0;
    zone = ZoneOf(GetTopBand(), section->GetFooterBand());
    if (LineCount(zone) > 0) {
      // Starts at the last column, steps left over a blank one, then one further left. With three
      // cells, the last being blank, the position goes 2, 1, 0; with the last not blank it ends at
      // 1.
      position = CellCount(zone, 0) - 1;
      if (position >= 1 && IsColumnBlank(section->GetFooterBand(), position)) --position;
      if (position >= 1) --position;
    }
  } else {
    TXReportZoneFmt* headers = GetRowHeadersZone();
    position = headers ? headers->FindVariablePosition(0, 0, v) : -1;
    if (position < 0) position = 0;
    zone = ZoneOf(section->GetFooterBand(), GetLeftBand());
    if (LineCount(zone) > 0 && CellCount(zone, 0) > 0) {
      line = LineCount(zone) - 1;
      if (line >= 1 && IsRowLineBlank(section->GetFooterBand(), line)) --line;
    }
  }
  // A cell that already has a variable or content of its own is kept; one that is generated, empty
  // or without a variable may be overwritten.
  if (auto* cell = zone && line >= 0 && position >= 0 ? dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, position, line))
                                                      : nullptr;
      cell && (!cell->GetVariable() || (cell->m_nFlags & TXCellFmt::kFlagGenerated) || cell->IsEmpty()))
    (void)cell->SetVariable(v, false);  // it has its value source
  return TXSuccess::Success();
}

// Undoes AddVariableToBreak: the variable leaves the descriptor, the section and the label cells.
// The break itself stays, even without variables; RemoveBreak is what takes it out.
TXSuccess TXWOBMatrixBlockFmt::RemoveVariableFromBreak(const TXAxisEntry* entry) {
  const uint32_t v = entry ? entry->GetVariable() : 0;
  const int axis = AxisOf(entry);
  TXBreakDescrList* breaks = GetBreakList(axis);
  if (!v || !breaks) return TXSuccess::Failure();
  TXEntryStyle style;
  GetEntryStyle(entry, style);
  // Break 0 and negative indexes end in the failure below, so the head section's break is not
  // touched.
  const int b = style.breakIndex;
  TXBreakDescriptor* brk = b > 0 ? breaks->GetAt(b) : nullptr;
  TXSectionFmt* section = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), b);
  if (!brk || !section) return TXSuccess::Failure();
  (void)brk->RemoveAt(brk->IndexOf(v));  // it is there: found above
  (void)section->GetGenerators().RemoveVariable(v);
  // The label cells of the break's total band.
  TXReportZoneFmt* zone = axis == 1 ? ZoneOf(GetTopBand(), section->GetFooterBand())
                                    : ZoneOf(section->GetFooterBand(), GetLeftBand());
  // A missing zone counts zero lines, so the loop is skipped. Cells showing another variable
  // survive unless they are generated or empty.
  for (int l = 0; l < LineCount(zone); ++l)
    for (int p = 0; p < CellCount(zone, l); ++p) {
      auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, p, l));
      if (!cell || !(cell->GetVariable() == v || (cell->m_nFlags & TXCellFmt::kFlagGenerated) || cell->IsEmpty()))
        continue;
      (void)cell->SetVariable(0, false);  // it has its value source
      (void)cell->ClearContent();
    }
  return TXSuccess::Success();
}

// Removes section b through its predecessor and then descriptor b, which keeps both sequences in
// step. Taking out break 2 of 0 to 3 turns the former break 3 into break 2 on both sides.
TXSuccess TXWOBMatrixBlockFmt::RemoveBreak(const TXAxisEntry* entry) {
  const int axis = AxisOf(entry);
  TXBreakDescrList* breaks = GetBreakList(axis);
  TXEntryStyle style;
  GetEntryStyle(entry, style);
  const int b = style.breakIndex;
  if (b <= 0 || !breaks) return TXSuccess::Failure();
  TXSectionFmt* before = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), b - 1);
  if (!before || before->RemoveNextWithZones().Failed()) return TXSuccess::Failure();
  if (breaks->RemoveAt(b).Failed()) return TXSuccess::Failure();
  return Relayout();
}

// Changes the bands to match the wanted flags first and swaps the descriptor afterwards. An entry
// without a variable addresses break 0. A band whose flag is the same before and after is left as
// it is.
TXSuccess TXWOBMatrixBlockFmt::SetBreakOptions(const TXAxisEntry* entry, const TXBreakDescriptor& options) {
  const int axis = AxisOf(entry);
  TXBreakDescrList* breaks = GetBreakList(axis);
  if (!entry || !breaks) return TXSuccess::Failure();
  TXEntryStyle style;
  GetEntryStyle(entry, style);
  const int b = entry->GetVariable() ? style.breakIndex : 0;
  TXBreakDescriptor* old = b >= 0 ? breaks->GetAt(b) : nullptr;
  TXSectionFmt* section = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), b);
  if (!old || !section) return TXSuccess::Failure();
  const uint32_t was = old->m_nFlags, wanted = options.m_nFlags;
  auto shown = [](uint32_t flags, uint32_t bit) { return (flags & bit) != 0; };
  bool changed = false;
  if (shown(was, TXBreakDescriptor::kHeaderBand) && !shown(wanted, TXBreakDescriptor::kHeaderBand)) {
    section->SetHeaderCaption(nullptr);
    changed = true;
  }
  if (shown(was, TXBreakDescriptor::kFooterBand) && !shown(wanted, TXBreakDescriptor::kFooterBand)) {
    section->SetFooterCaption(nullptr);
    changed = true;
  }
  // A new band, its zones made by the block, with a total modelled on the body.
  auto addBand = [&](bool header) {
    auto band = std::make_unique<TXSectionCapFmt>();
    if (band->Attach(section, GetZoneList()).Failed()) return TXSuccess::Failure();
    TXSectionCapFmt* made = band.release();  // the section owns it now
    if (header) section->SetHeaderCaption(made);
    else section->SetFooterCaption(made);
    changed = true;
    // Looked up after the caption is set, since the zone is asked for by level and belongs to the
    // band just attached.
    TXReportZoneFmt* zone = header ? GetLevelHeaderZone(b, axis) : GetLevelFooterZone(b, axis);
    const int code = axis == 1 ? (header ? 10 : 11) : (header ? 8 : 9);
    if (!zone) return TXSuccess::Failure();
    return axis == 1 ? AddTotalColumn(zone, 0, StyleOf(code, b), nullptr, 0)
                     : AddTotalLine(zone, 0, StyleOf(code, b), nullptr, 0);
  };
  if (!shown(was, TXBreakDescriptor::kHeaderBand) && shown(wanted, TXBreakDescriptor::kHeaderBand) &&
      addBand(true).Failed())
    return TXSuccess::Failure();
  if (!shown(was, TXBreakDescriptor::kFooterBand) && shown(wanted, TXBreakDescriptor::kFooterBand) &&
      addBand(false).Failed())
    return TXSuccess::Failure();
  // A change of options that leaves both bands alone needs no new layout.
  if (changed && Relayout().Failed()) return TXSuccess::Failure();
  // The new break takes the old one's place.
  std::unique_ptr<TXBreakDescriptor> replacement(options.Clone());
  // Removing and adding at the same index b keeps the descriptor paired with section b.
  if (!replacement || breaks->RemoveAt(b).Failed()) return TXSuccess::Failure();
  if (breaks->Add(b, replacement.get()).Failed()) return TXSuccess::Failure();
  section->CopyFlags(*replacement.release());  // the list owns it now
  return TXSuccess::Success();
}
