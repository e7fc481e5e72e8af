// Aggregates of a measure shown at the breaks of a table or crosstab
// (TXReportBlockFmt): a cell of a break's footer zone showing a formula
// variable made from the measure (its sum, count, ...), with a label cell
// before it; for the percentage, the share of the measure in its context.

#include <algorithm>
#include <cstring>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "textpool/text_pool.h"

namespace {
// Ties the name callers pass to the code kept in a variable's entry and to the text pool id of the
// label. The index of a row in kAggregates is also its index in an AggregateRow, so AVG is flag 2.
// PERCENT has to stay last, because ZoneFlags loops over the first five rows and uses flag 5 for
// other formulas.
struct AggregateName {
  const char* name;
  int32_t code;
  uint32_t label;
};
// In the order the aggregates are always handled.
constexpr AggregateName kAggregates[] = {{"SUM", kTXAggSum, 21047},  {"COUNT", kTXAggCount, 21048},
                                         {"AVG", kTXAggAverage, 21049}, {"MIN", kTXAggMin, 21050},
                                         {"MAX", kTXAggMax, 21051},  {"PERCENT", kTXAggPercent, 21052}};
// Passed to GetStyle together with the break level when PlaceAggregate has to add a line or a
// column for a total.
constexpr int kStyleLineTotal = 9, kStyleColumnTotal = 11;

// The match is exact, so "sum" finds nothing; a null or unknown name gives null, which the callers
// turn into a failure, a zero code or nothing to do.
const AggregateName* Find(const char* name) {
  for (const AggregateName& a : kAggregates)
    if (name && std::strcmp(a.name, name) == 0) return &a;
  return nullptr;
}

// Null for a missing item, for an item that is not a TXCellFmt and for a cell whose variable does
// not resolve, so the tests below need no checks of their own.
const TXVariableEntry* CellEntry(const TXSectionCapItemFmt* item) {
  auto* cell = dynamic_cast<const TXCellFmt*>(item);
  return cell ? cell->ResolveVariable() : nullptr;
}
// The cell shows the aggregate of that code of the measure.
bool ShowsAggregate(const TXSectionCapItemFmt* item, uint32_t measure, int32_t code) {
  const TXVariableEntry* e = CellEntry(item);
  return e && e->GetKind() == kTXKindAggregate && e->m_aggMeasure == measure && e->m_aggCode == code;
}
// A formula of the measure that is none of the five aggregates.
bool ShowsOtherFormula(const TXSectionCapItemFmt* item, uint32_t measure) {
  const TXVariableEntry* e = CellEntry(item);
  if (!e || !e->IsFormula()) return false;
  // An aggregate of this same measure is decided here by its code alone: a percentage counts as
  // other, a sum does not. Further formulas count when their dependency list names the measure.
  if (e->GetKind() == kTXKindAggregate && e->m_aggMeasure == measure) return e->m_aggCode == kTXAggPercent;
  return std::find(e->m_dependsOn.begin(), e->m_dependsOn.end(), measure) != e->m_dependsOn.end();
}

// The five aggregate flags and "other" of the zone's alternative in use.
void ZoneFlags(const TXReportZoneFmt* zone, uint32_t measure, TXBlockFmt::AggregateRow& flags) {
  // Cleared first, so a null zone or one without an active alternative reports no aggregates. A
  // zone with cells for the sum and the maximum gives {1, 0, 0, 0, 1, 0}.
  flags = {};
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  for (int line = 0; alt && line < alt->GetLineCount(); ++line)
    for (int p = 0; p < alt->GetCellCount(line); ++p) {
      const TXSectionCapItemFmt* item = alt->GetCell(p, line);
      bool matched = false;
      for (int k = 0; k < 5; ++k)
        if (ShowsAggregate(item, measure, kAggregates[k].code)) {
          flags[static_cast<size_t>(k)] = 1;
          matched = true;
        }
      if (!matched && ShowsOtherFormula(item, measure)) flags[5] = 1;
    }
}

// Looks for one aggregate in the active alternative and stops at the first hit. PlaceAggregate
// uses it to refuse duplicates, and AddAggregate to tell a duplicate from a real failure.
bool ZoneShows(const TXReportZoneFmt* zone, uint32_t measure, const AggregateName& a) {
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  for (int line = 0; alt && line < alt->GetLineCount(); ++line)
    for (int p = 0; p < alt->GetCellCount(line); ++p)
      if (ShowsAggregate(alt->GetCell(p, line), measure, a.code)) return true;
  return false;
}

// Gives the cell a style of its own if it has none, since the alignment is stored there. A null
// format leaves the number format as it is.
void RightAlign(TXCellFmt& cell, const TXNumberFormatIndex* format) {
  if (!cell.GetCellStyle()) cell.SetCellStyle(new TXCellStyle());
  cell.GetCellStyle()->SetHAlignment(kTXHAlignRight);
  if (format) cell.GetCellStyle()->SetNumberFormat(*format);
}

TXReportZoneAltFmt* Alt(TXReportZoneFmt* zone) { return zone ? zone->GetActiveAlternative() : nullptr; }
}  // namespace

// Looks for a variable with the same formula before creating one, so the same aggregate at several
// levels shares a variable. An empty text gives 0, and callers take 0 to mean that there is no
// variable.
uint32_t TXReportBlockFmt::FormulaVariable(TXVariableDictionnary& dict, const TXString& text) {
  if (text.IsEmpty()) return 0;
  if (const uint32_t found = dict.FindByFormula(text.str())) return found;
  TXFormulaError err;
  return dict.CreateFormulaVariable(text.str(), "", err);
}

// Writes to out the formula for the measure's share within a set of context variables. With inner
// set, these come from the innermost section of the axis, less the variables of its breaks;
// otherwise they are the generators of the section that the zone's band belongs to. out is emptied
// first, so it stays empty on failure. The zone is used only when inner is false, and must then
// have a band on the axis.
TXSuccess TXReportBlockFmt::BuildAggregateContext(uint32_t measure, const TXReportZoneFmt* zone, bool inner, int axis,
                                                  TXString& out) const {
  out = TXString();
  TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* m = dict ? dict->GetEntry(measure) : nullptr;
  if (!m) return TXSuccess::Failure();
  std::vector<uint32_t> variables;
  const auto addSection = [&variables](TXSectionFmt* section) {
    for (int i = 0; section && i < section->GetGenerators().GetSize(); ++i)
      variables.push_back(section->GetGenerators().GetAt(i));
  };
  if (inner) {
    addSection(axis == 0 ? GetInnermostRowSection() : GetInnermostColumnSection());
    if (IsCrosstabLike() && axis == 0)
      for (int a = 0; a < GetObjectAxisCount(); ++a)
        for (int j = 0; j < GetObjectCount(a); ++j)
          if (const TXVariableEntry* e = dict->GetEntry(GetObjectVariable(a, j)); e && e->GetType() == kTXRoleDimension)
            variables.push_back(GetObjectVariable(a, j));
    // Variables a break already groups by are dropped: generators A, B and C with breaks on A and
    // B leave only C.
    if (const TXBreakDescrList* breaks = GetBreakList(axis))
      for (int b = 0; b < breaks->GetSize(); ++b)
        if (const TXBreakDescriptor* d = breaks->GetAt(b))
          variables.erase(std::remove_if(variables.begin(), variables.end(),
                                         [d](uint32_t v) { return d->HasVariable(v); }),
                          variables.end());
  } else {
    const TXSectionCapFmt* band = zone ? (axis == 0 ? zone->GetRowBand() : zone->GetColumnBand()) : nullptr;
    if (!band) return TXSuccess::Failure();
    addSection(band->GetSection());
  }
  // Duplicates are dropped by name, not by id, keeping the order of first appearance. Ids the
  // dictionary does not know are skipped, and an empty list still makes a formula.
  std::vector<TXString> names;
  for (uint32_t v : variables)
    if (const TXVariableEntry* e = dict->GetEntry(v);
        e && std::find(names.begin(), names.end(), e->m_name) == names.end())
      names.push_back(e->m_name);
  out = TXMakePercentageFormula(m->m_name.str(), names);
  return TXSuccess::Success();
}

int32_t TXReportBlockFmt::GetAggregateCode(const char* name) {
  const AggregateName* a = Find(name);
  return a ? a->code : 0;
}

// Sets a flag only if every level asked for shows the aggregate in its footer or its header zone.
// Level -1 asks for all the breaks of the axis; other selects axis 1.
TXSuccess TXReportBlockFmt::GetAggregateFlags(const TXAxisEntry* entry, int level, bool other, AggregateRow& flags) {
  const int axis = other ? 1 : 0;
  const uint32_t measure = entry ? entry->GetVariable() : 0;
  flags = {};
  int count = 0;
  if (!measure || GetBreakCount(axis, count).Failed()) return TXSuccess::Failure();
  std::vector<int> levels;
  if (level == -1) {
    for (int i = 0; i < count; ++i) levels.push_back(i);
  } else {
    levels.push_back(level);
  }
  AggregateRow present;
  // Starts with all flags set and lets each level clear what it lacks. With three levels and SUM
  // at levels 0 and 2 only, level 1 clears flag 0.
  present.fill(1);
  for (int i : levels) {
    TXSectionFmt* section = GetLevelSection(i, axis);
    TXSectionFmt* across = axis == 0 ? (entry->IsLevel() ? GetInnermostColumnSection() : GetColumnHead())
                                     : (entry->GetLevelAxis() == 1 ? GetRowHead() : GetInnermostRowSection());
    TXSectionCapFmt* acrossBand = across ? across->GetHeaderBand() : nullptr;
    AggregateRow footer{}, header{};
    for (auto [band, out] : {std::pair{section ? section->GetFooterBand() : nullptr, &footer},
                             std::pair{section ? section->GetHeaderBand() : nullptr, &header}}) {
      // A missing band leaves both rows at zero, so this level clears all the flags.
      if (!band || !acrossBand || !GetZoneList()) continue;
      // Find takes the row band first and the column band second, so the arguments swap with the
      // axis.
      ZoneFlags(axis == 0 ? GetZoneList()->Find(band, acrossBand) : GetZoneList()->Find(acrossBand, band), measure, *out);
    }
    for (size_t k = 0; k < present.size(); ++k)
      if (!(footer[k] || header[k])) present[k] = 0;
  }
  // With no levels nothing could clear the flags, so the row is set to zeros instead of the
  // initial ones.
  flags = levels.empty() ? AggregateRow{} : present;
  return TXSuccess::Success();
}

// The level argument is ignored: -1 makes AddAggregate visit each break of the axis.
TXSuccess TXReportBlockFmt::AddAggregateAllLevels(const TXAxisEntry* entry, int, bool other, const char* name) {
  return AddAggregate(entry, -1, other, name);
}

// Finds the cell of the entry, gives a percentage its companion beside it, then lets
// PlaceAggregate work on the footer zone of each level asked for. The position of the entry's cell
// lines the totals up with it, so an entry whose cell cannot be found fails. Tables have no axis 1
// aggregates.
TXSuccess TXReportBlockFmt::AddAggregate(const TXAxisEntry* entry, int level, bool other, const char* name) {
  const int axis = other ? 1 : 0;
  TXVariableDictionnary* dict = GetDictionary();
  const uint32_t measure = entry ? entry->GetVariable() : 0;
  const AggregateName* aggregate = Find(name);
  if ((axis == 1 && IsTableLike()) || !measure || !dict || !dict->GetEntry(measure) || !aggregate)
    return TXSuccess::Failure();
  TXCellFmt* entryCell = GetAxisEntryCell(entry);
  TXReportZoneAltFmt* entryAlt = entryCell ? entryCell->m_pZoneAlt : nullptr;
  int position = -1, line = -1;
  if (!entryAlt || entryAlt->FindCell(entryCell, position, line).Failed()) return TXSuccess::Failure();
  // A percentage at the breaks comes with a percentage of the measure beside it.
  if (aggregate->code == kTXAggPercent && !HasPercentageBeside(entryCell, measure, line, axis)) {
    (void)InsertPercentage(entry, measure, position, line, axis);  // the breaks still get theirs
    // The insertion can move the entry's cell, so the cell, its alternative and its place are all
    // looked up again before they are used.
    entryCell = GetAxisEntryCell(entry);
    entryAlt = entryCell ? entryCell->m_pZoneAlt : nullptr;
    if (!entryAlt || entryAlt->FindCell(entryCell, position, line).Failed()) return TXSuccess::Failure();
  }
  // The coordinate that the entry and its totals share: the position for totals in lines (axis 0),
  // the line for totals in columns (axis 1).
  const int along = axis == 1 ? line : position;
  // A body entry's grand total stands where the other axis's block level shows it.
  const int grand = entry->IsLevel() ? -1 : GrandPosition(measure, aggregate->code, axis);
  int count = 0;
  if (GetBreakCount(axis, count).Failed()) return TXSuccess::Failure();
  int processed = 0;
  // With three breaks, level -1 visits 0, 1 and 2 and level 1 visits only 1. Level 5 visits none,
  // so nothing is processed and the result is a failure.
  for (int i = level == -1 ? 0 : level; i < (level == -1 ? count : std::min(level + 1, count)); ++i) {
    TXReportZoneFmt* zone = GetLevelFooterZone(i, axis);
    if (!zone && i == 0) {
      // The block level has no footer yet: one is made for it.
      TXSectionFmt* head = axis == 0 ? GetRowHead() : GetColumnHead();
      auto band = std::make_unique<TXSectionCapFmt>();
      // The band is released to the section only after it has been attached; if attaching fails,
      // the unique_ptr deletes it and the level is skipped below.
      if (head && !head->GetFooterBand() && band->Attach(head, GetZoneList()).Succeeded()) {
        head->SetFooterCaption(band.release());
        (void)CreateZonesForBand(head->GetFooterBand());
        // The first break's description is marked as well, so that it agrees with the footer band
        // the section now has.
        if (TXBreakDescriptor* first = GetBreakList(axis) ? GetBreakList(axis)->GetAt(0) : nullptr)
          first->m_nFlags |= TXBreakDescriptor::kFooterBand;
        RemoveEmptyLines();
      }
      zone = GetLevelFooterZone(i, axis);
    }
    // Only level 0 gets a footer made for it; another level without one is passed over and does
    // not count as processed.
    if (!zone) continue;
    // An aggregate of a level entry belongs in the first zone along the other direction, not in
    // the zone of the body.
    if (entry->IsLevel()) zone = axis == 1 ? zone->GetFirstRowZone() : FirstZoneAlong(zone->GetRowBand());
    // PlaceAggregate also fails when the zone shows the aggregate already. ZoneShows separates
    // that case, which counts as done, from a real failure.
    if (PlaceAggregate(zone, measure, along, i, aggregate->name, axis, entryCell, grand).Succeeded()) ++processed;
    else if (!ZoneShows(zone, measure, *aggregate)) continue;
    else ++processed;  // already there: this level has its aggregate
  }
  (void)Relayout();  // cells keep their places when it cannot
  return TXSuccess::From(processed > 0);
}

// Works in a fixed order: find a replaceable cell or add a line or column, put the formula in it,
// then fill the inner percentage, the grand total and the label around it. position is a cell
// position for axis 0 and a line for axis 1. A zone that already shows the aggregate is refused
// before anything changes.
TXSuccess TXReportBlockFmt::PlaceAggregate(TXReportZoneFmt* zone, uint32_t measure, int position, int level,
                                           const char* name, int axis, TXCellFmt* entryCell, int grand) {
  const AggregateName* found = Find(name);
  TXVariableDictionnary* dict = GetDictionary();
  TXReportZoneAltFmt* alt = Alt(zone);
  if (!found || !alt || !dict || !entryCell || ZoneShows(zone, measure, *found)) return TXSuccess::Failure();
  const AggregateName& aggregate = *found;
  // The first replaceable cell lined up with the entry cell.
  TXCellFmt* target = nullptr;
  int targetLine = -1, targetPosition = position;
  if (axis == 0) {
    int lines = alt->GetLineCount();
    if (level == 1 && lines > 0 && IsRowLineBlank(zone->GetRowBand(), lines - 1)) --lines;
    for (int l = 0; l < lines && !target; ++l) {
      auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(position, l));
      if (cell && cell->IsReplaceable() && TXSectionCapItemFmt::MatchesHorizontally(*cell, *entryCell)) {
        target = cell;
        targetLine = l;
      }
    }
  } else {
    // Across columns, position names the line, and the search runs over the cells of that line;
    // targetPosition then becomes the cell found.
    for (int p = 0; p < alt->GetCellCount(position) && !target; ++p) {
      auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(p, position));
      if (cell && cell->IsReplaceable() && TXSectionCapItemFmt::MatchesVertically(*cell, *entryCell)) {
        target = cell;
        targetLine = position;
        targetPosition = p;
      }
    }
  }
  if (!target) {
    auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
    TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
    const TXCellStyle* style = styles ? styles->GetStyle(axis == 0 ? kStyleLineTotal : kStyleColumnTotal, level) : nullptr;
    // The zone and the place of the entry's cell are handed on as the model for the added line or
    // column.
    TXReportZoneFmt* modelZone = entryCell->m_pZoneAlt ? entryCell->m_pZoneAlt->GetZone() : nullptr;
    int mp = -1, ml = -1;
    if (!modelZone || entryCell->m_pZoneAlt->FindCell(entryCell, mp, ml).Failed()) return TXSuccess::Failure();
    if (axis == 0) {
      targetLine = alt->GetLineCount();
      if (AddTotalLine(zone, targetLine, style, modelZone, ml).Failed()) return TXSuccess::Failure();
    } else {
      targetPosition = alt->GetCellCount(0);
      if (AddTotalColumn(zone, targetPosition, style, modelZone, mp).Failed()) return TXSuccess::Failure();
      targetLine = position;
    }
    // The alternative is fetched again after the insertion, and the new cell has to exist at the
    // target before a formula is set.
    alt = Alt(zone);
    target = dynamic_cast<TXCellFmt*>(alt ? alt->GetCell(axis == 0 ? position : targetPosition, targetLine) : nullptr);
    if (!target) return TXSuccess::Failure();
  }
  // The formula: the aggregate of the measure, or its share in the section's context.
  const TXVariableEntry* m = dict->GetEntry(measure);
  if (!m) return TXSuccess::Failure();
  TXString text;
  const bool percent = aggregate.code == kTXAggPercent;
  int breaks = 0;
  (void)GetBreakCount(axis, breaks);  // none counted: no breaks
  // A plain aggregate needs only the measure. A percentage takes its context from the zone when
  // there is more than one break, else from the first generator of the holding section. If that
  // section has none, the text stays empty.
  if (!percent) {
    text = TXMakeAggregateFormula(m->m_name.str(), aggregate.code);
  } else if (breaks > 1) {
    if (BuildAggregateContext(measure, zone, false, axis, text).Failed()) return TXSuccess::Failure();
  } else if (TXSectionFmt* holder = GetAxisSection(1); holder && holder->GetGenerators().GetSize() > 0) {
    // Within the first break variable of the section that holds the block.
    if (const TXVariableEntry* d = dict->GetEntry(holder->GetGenerators().GetAt(0)))
      text = TXMakePercentageFormula(m->m_name.str(), {d->m_name});
  }
  TXNumberFormatIndex format(0, true);
  if (percent)
    if (TXNumberFormatContext* context = Get_GblNumberFormatContext())
      format = TXNumberFormatIndex(context->GetDefaultPercent(), true);
  // An empty text is no failure: the target simply gets no formula and the later steps go on. A
  // text that yields no variable is one.
  const uint32_t variable = text.IsEmpty() ? 0 : FormulaVariable(*dict, text);
  if (!text.IsEmpty() && !variable) return TXSuccess::Failure();
  if (variable) {
    if (target->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
    RightAlign(*target, &format);
  }
  // The percentage within the inner context beside it, in the innermost
  // section of the axis and the one before it.
  const TXSectionCapFmt* band = axis == 0 ? zone->GetRowBand() : zone->GetColumnBand();
  TXSectionFmt* section = band ? band->GetSection() : nullptr;
  TXSectionFmt* innermost = axis == 0 ? GetInnermostRowSection() : GetInnermostColumnSection();
  // The section must be the innermost one or the one directly before it. The inner share goes into
  // the next cell on the same line for axis 0, or into the same position one line below for axis
  // 1.
  if (percent && section && (section == innermost || section->GetNext() == innermost)) {
    TXString inner;
    const uint32_t share = BuildAggregateContext(measure, zone, true, axis, inner).Succeeded()
                               ? FormulaVariable(*dict, inner)
                               : 0;
    if (!share) return TXSuccess::Failure();
    auto* next = dynamic_cast<TXCellFmt*>(axis == 0 ? alt->GetCell(targetPosition + 1, targetLine)
                                                    : alt->GetCell(targetPosition, targetLine + 1));
    if (next && next->SetVariable(share, false).Succeeded()) RightAlign(*next, &format);
  }
  // The grand total: the last zone along the axis at the grand position.
  if (grand >= 0 && variable) {
    // Walks to the end of the zones along the axis, because the grand total stands in the last
    // one. grand gives the position there for axis 0 and the line for axis 1.
    TXReportZoneFmt* last = zone;
    while (TXReportZoneFmt* z = last->GetNextZone(axis == 0 ? 0 : 1)) last = z;
    TXReportZoneAltFmt* lastAlt = Alt(last);
    auto* cell = dynamic_cast<TXCellFmt*>(
        lastAlt ? (axis == 0 ? lastAlt->GetCell(grand, targetLine) : lastAlt->GetCell(targetPosition, grand)) : nullptr);
    if (cell && cell->SetVariable(variable, false).Succeeded()) RightAlign(*cell, percent ? &format : nullptr);
  }
  // The label before it (above it, across columns).
  if (targetPosition > 0 || (axis == 1 && targetLine > 0)) {
    auto* label = dynamic_cast<TXCellFmt*>(axis == 0 ? alt->GetCell(targetPosition - 1, targetLine)
                                                     : alt->GetCell(targetPosition, targetLine - 1));
    // Only a cell without a variable, an empty one or an earlier generated label is overwritten;
    // other content before the total stays.
    if (label && (!label->GetVariable() || (label->m_nFlags & TXCellFmt::kFlagGenerated) || label->IsEmpty())) {
      const uint32_t named = FormulaVariable(*dict, TXMakeTextFormula(TXTextPool::Get(aggregate.label).str()));
      if (named && label->SetVariable(named, false).Succeeded()) {
        // The flag lets a later aggregate replace the label and tells RemoveAggregateCells that it
        // may clear it.
        label->m_nFlags |= TXCellFmt::kFlagGenerated;
        RightAlign(*label, nullptr);
      }
    }
  }
  return TXSuccess::Success();
}

// Searches the header zone of the other axis at level 0 for a cell, other than the entry's own,
// whose variable passes the dictionary's test against the measure. AddAggregate inserts a
// companion percentage only when this finds none.
bool TXReportBlockFmt::HasPercentageBeside(const TXCellFmt* entryCell, uint32_t measure, int line, int axis) const {
  TXReportZoneAltFmt* alt = Alt(GetLevelHeaderZone(0, 1 - axis));
  TXVariableDictionnary* dict = GetDictionary();
  for (int l = 0; alt && dict && l < alt->GetLineCount(); ++l) {
    // For axis 0 only the entry's own line is searched; for axis 1 only the other lines are, since
    // a companion there stands on a different line.
    if ((axis == 0 && l != line) || (axis == 1 && l == line)) continue;
    for (int p = 0; p < alt->GetCellCount(l); ++p) {
      const auto* cell = dynamic_cast<const TXCellFmt*>(alt->GetCell(p, l));
      if (cell && cell != entryCell && cell->GetVariable() && dict->PassesTestA(cell->GetVariable(), measure))
        return true;
    }
  }
  return false;
}

// Puts the share of the measure next to the entry in one of three ways: a new table column, a cell
// in the crosstab's body, or a header cell of the crosstab. Other kinds of block fail.
TXSuccess TXReportBlockFmt::InsertPercentage(const TXAxisEntry* entry, uint32_t measure, int position, int line,
                                             int axis) {
  TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* m = dict ? dict->GetEntry(measure) : nullptr;
  if (!m) return TXSuccess::Failure();
  if (auto* table = dynamic_cast<TXWOBTableBlockFmt*>(this)) {
    // A table's column: the measure's share within its first break, else of the whole report.
    int breaks = 0;
    TXString text = TXMakePercentageFormula(m->m_name.str(), {});
    // With more than one break, the formula without context is replaced by one for the section of
    // level 1; otherwise it is kept.
    if (GetBreakCount(0, breaks).Succeeded() && breaks > 1 &&
        BuildAggregateContext(measure, GetLevelHeaderZone(1, 0), false, 0, text).Failed())
      return TXSuccess::Failure();
    const uint32_t share = FormulaVariable(*dict, text);
    return share ? table->InsertColumn(position + 1, share) : TXSuccess::Failure();
  }
  auto* crosstab = dynamic_cast<TXWOBMatrixBlockFmt*>(this);
  if (!crosstab) return TXSuccess::Failure();
  if (!entry->IsLevel()) {
    // In the body: the next line (across columns) or the next position.
    if (axis == 1) {
      if (line + 1 >= crosstab->GetObjectAxisCount() && crosstab->InsertObjectLine(-1).Failed())
        return TXSuccess::Failure();
      return crosstab->PutVariableInBody(measure, line + 1, position, true, axis);
    }
    return crosstab->PutVariableInBody(measure, line, position + 1, true, axis);
  }
  // On an axis: a header cell after the entry.
  TXString text;
  if (BuildAggregateContext(measure, GetLevelHeaderZone(0, 1 - axis), false, axis, text).Failed())
    return TXSuccess::Failure();
  const uint32_t share = FormulaVariable(*dict, text);
  return share ? crosstab->SetHeaderVariable(share, axis, (axis == 1 ? line : position) + 1, true)
               : TXSuccess::Failure();
}

// Finds where the block-level footer of the other axis already shows the same aggregate. The
// result is a line for axis 1 and a position for axis 0; -1 means there is none, and
// PlaceAggregate then writes no grand total.
int TXReportBlockFmt::GrandPosition(uint32_t measure, int32_t code, int axis) const {
  TXReportZoneAltFmt* alt = Alt(GetLevelFooterZone(0, 1 - axis));
  for (int l = 0; alt && l < alt->GetLineCount(); ++l)
    for (int p = 0; p < alt->GetCellCount(l); ++p)
      if (ShowsAggregate(alt->GetCell(p, l), measure, code)) return axis == 1 ? l : p;
  return -1;
}

// Works in two passes: it first clears the matching cells and their generated labels, noting the
// lines or columns, and then removes those that have become free. An unknown name or a null zone
// counts as success, as there is nothing to remove.
TXSuccess TXReportBlockFmt::RemoveAggregateCells(TXReportZoneFmt* zone, uint32_t measure, const char* name, int axis) {
  const AggregateName* aggregate = Find(name);
  TXReportZoneAltFmt* alt = Alt(zone);
  if (!aggregate || !alt) return TXSuccess::Success();
  std::vector<int> noted;
  auto clear = [&](TXReportZoneAltFmt* a) {
    for (int l = 0; a && l < a->GetLineCount(); ++l)
      for (int p = 0; p < a->GetCellCount(l); ++p) {
        auto* cell = dynamic_cast<TXCellFmt*>(a->GetCell(p, l));
        if (!cell || !ShowsAggregate(cell, measure, aggregate->code)) continue;
        (void)cell->SetVariable(0, false);
        (void)cell->ClearContent();
        noted.push_back(axis == 0 ? l : p);
        auto* label = dynamic_cast<TXCellFmt*>(axis == 0 ? a->GetCell(p - 1, l) : a->GetCell(p, l - 1));
        // Only labels marked as generated are cleared; other content beside the aggregate stays,
        // and can keep the line from being free.
        if (label && (label->m_nFlags & TXCellFmt::kFlagGenerated)) {
          (void)label->SetVariable(0, false);
          (void)label->ClearContent();
        }
      }
  };
  clear(alt);
  std::sort(noted.begin(), noted.end());
  // Two matches on the same line would otherwise remove that line and then the one that moved into
  // its place.
  noted.erase(std::unique(noted.begin(), noted.end()), noted.end());
  // Goes from the highest index down so that the remaining ones stay valid: with 1 and 3 noted,
  // removing 1 first would turn 3 into 2.
  for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
    if (axis == 0) {
      // At least one line is kept, and the line must be free over the whole row band, since the
      // removal affects every zone of the band.
      if (Alt(zone) && Alt(zone)->GetLineCount() > 1 && IsRowLineFree(zone->GetRowBand(), *it))
        (void)RemoveLineAcrossBand(zone->GetRowBand(), *it, 0, 0);
    } else if (Alt(zone) && Alt(zone)->GetCellCount(0) > 1 && IsColumnFree(zone->GetColumnBand(), *it)) {
      (void)RemoveColumnAcrossBand(zone->GetColumnBand(), *it, 0, 0);
    }
  }
  return TXSuccess::Success();
}

// Clears the aggregate from both the footer and the header zone of each level asked for, as
// GetAggregateFlags counts both. It succeeds even if no zone showed it, and fails only without a
// measure or a break count.
TXSuccess TXReportBlockFmt::RemoveAggregate(const TXAxisEntry* entry, int level, bool other, const char* name) {
  const int axis = other ? 1 : 0;
  const uint32_t measure = entry ? entry->GetVariable() : 0;
  int count = 0;
  if (!measure || GetBreakCount(axis, count).Failed()) return TXSuccess::Failure();
  for (int i = level == -1 ? 0 : level; i < (level == -1 ? count : std::min(level + 1, count)); ++i)
    for (TXReportZoneFmt* zone : {GetLevelFooterZone(i, axis), GetLevelHeaderZone(i, axis)}) {
      // Level entries are redirected to the first zone, the same one AddAggregate places them in.
      if (zone && entry->IsLevel()) zone = axis == 1 ? zone->GetFirstRowZone() : FirstZoneAlong(zone->GetRowBand());
      (void)RemoveAggregateCells(zone, measure, name, axis);  // a zone without it has nothing to lose
    }
  (void)Relayout();
  return TXSuccess::Success();
}

// Ignores the level argument and removes the aggregate at each break of the axis through level -1.
TXSuccess TXReportBlockFmt::RemoveAggregateAllLevels(const TXAxisEntry* entry, int, bool other, const char* name) {
  return RemoveAggregate(entry, -1, other, name);
}
