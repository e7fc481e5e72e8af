// Variables replaced, exchanged, removed, inserted and remapped in a report
// block (TXReportBlockFmt): every place that shows a variable follows, the
// cells, the sections' break-variable lists, the breaks, the sorts and the
// filters.

#include <algorithm>
#include <memory>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_reader.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/variable_mapper.h"
#include "layoutcore/model/zone_iterators.h"

namespace {
// The cells directly in the block's zones (every alternative).
std::vector<TXCellFmt*> ZoneCells(const TXReportBlockFmt& block, std::vector<TXBlockFmt*>* nested = nullptr) {
  // Nested blocks are not descended into: they go to `nested` when the caller passes that list and
  // are passed over otherwise. Returning a plain vector lets callers change cells without holding
  // an open iterator.
  std::vector<TXCellFmt*> cells;
  TXReportZoneFmtList* zones = block.GetZoneList();
  for (int z = 0; zones && z < zones->GetCount(); ++z) {
    TXReportZoneFmt* zone = zones->GetAt(z);
    for (int a = 0; zone && a < zone->GetAlternativeCount(); ++a) {
      // Alternatives other than the active one are walked too, so a cell that is not on show at
      // the moment is rebound like the others.
      TXZoneCellIterator it(zone->GetAlternative(a));
      while (TXSectionCapItemFmt* item = it.Next()) {
        if (auto* cell = dynamic_cast<TXCellFmt*>(item)) cells.push_back(cell);
        else if (auto* b = dynamic_cast<TXBlockFmt*>(item); b && nested) nested->push_back(b);
      }
    }
  }
  return cells;
}

// The formula variable whose formula is v's with `from` read as `to`: an
// existing one of that text, else a new one; 0 when it cannot be made.
uint32_t RewriteFormula(TXVariableDictionnary& dict, uint32_t v, uint32_t from, uint32_t to) {
  // With `v` holding "=Sum(<Revenue>)", `from` Revenue and `to` Units, the reader puts the new
  // name in place of the old one and the result is the variable for "=Sum(<Units>)".
  const TXVariableEntry* e = dict.GetEntry(v);
  const TXVariableEntry* target = dict.GetEntry(to);
  // The substitution works by name, so a target without a name could not be written into the text.
  if (!e || !target || target->m_name.IsEmpty()) return 0;
  TXFormulaReader reader(dict, e->m_formulaText.str());
  while (reader.Next() == TXFormulaReader::kVariable)
    if (reader.GetVariable() == from) reader.Substitute(target->m_name);
  // The loop ends on the first answer that is not a variable, which can be an error as well as the
  // end of the text; a half-read formula must not reach the dictionary.
  if (reader.GetLast() == TXFormulaReader::kError) return 0;
  const TXString text = reader.GetOutputText();
  // Reusing a variable with the same text keeps repeated swaps from filling the dictionary with
  // duplicates.
  if (const uint32_t found = dict.FindByFormula(text.str())) return found;
  TXFormulaError err;
  return dict.CreateFormulaVariable(text.str(), "", err);
}

// The chain as a vector, head first; a null head gives an empty one.
std::vector<TXSectionFmt*> Sections(TXSectionFmt* head) {
  std::vector<TXSectionFmt*> out;
  for (TXSectionFmt* s = head; s; s = s->GetNext()) out.push_back(s);
  return out;
}

// Every break variable of the list equal to one of the pair becomes the other.
void SwapInBreaks(TXBreakDescrList* list, uint32_t x, uint32_t y) {
  // Both directions are handled in one pass over the list. Two passes, x to y and then y to x,
  // would turn the freshly changed entries back.
  TXBreakDescrListIter it(list);
  while (TXBreakDescriptor* brk = it.Next())
    for (int k = 0; k < brk->GetEntries().GetSize(); ++k)
      if (TXBreakVarDescr* var = brk->GetEntries().GetAt(k)) {
        // The second test reads the variable only when the first failed, so an entry just set to y
        // is not changed again.
        if (var->GetVariable() == x) var->SetVariable(y);
        else if (var->GetVariable() == y) var->SetVariable(x);
      }
}
}  // namespace

// Works in three steps: cells are emptied, breaks holding a removed variable go together with
// their sections, and the lists of the surviving sections are then cleared of what is left. An
// empty list succeeds without touching the block.
TXSuccess TXReportBlockFmt::RemoveVariablesFromLayout(const TXArrayULong& variables) {
  if (variables.GetSize() == 0) return TXSuccess::Success();
  auto removed = [&](uint32_t v) {
    for (int i = 0; i < variables.GetSize(); ++i)
      if (variables.GetAt(i) == v) return true;
    return false;
  };
  std::vector<TXBlockFmt*> nested;
  // A cell loses its content but stays in its line, so the other cells of the zone keep their
  // places.
  for (TXCellFmt* cell : ZoneCells(*this, &nested))
    if (cell->GetVariable() && removed(cell->GetVariable())) (void)cell->ClearContent();
  // Each nested block does its own removal; its result is ignored so that one failure does not
  // stop the others.
  for (TXBlockFmt* block : nested) (void)block->RemoveVariables(variables);

  // Breaks: a break holding a removed variable goes with its section (the
  // two stay paired); the default break only loses the variables.
  for (int axis = 0; axis < 2; ++axis) {
    // Axis 0 goes with the row chain and axis 1 with the column chain; break i belongs to section
    // i of that chain.
    TXBreakDescrList* list = GetBreakList(axis);
    // Counting down keeps the pairing valid while both lists shrink. With breaks 0, 1 and 2 and
    // the last two to go, removing 2 leaves index 1 meaning the same break and section; counting
    // up would skip one. A null list starts at -1 and is passed over.
    for (int i = list ? list->GetSize() - 1 : -1; i >= 0; --i) {
      TXBreakDescriptor* brk = list->GetAt(i);
      bool holds = false;
      for (int k = 0; brk && k < brk->GetEntries().GetSize(); ++k)
        if (brk->GetEntries().GetAt(k) && removed(brk->GetEntries().GetAt(k)->GetVariable())) holds = true;
      if (!holds) continue;
      // Index 0 pairs with the head section, which must stay, so the break stays as well and only
      // its matching entries go, last first.
      if (i == 0) {
        for (int k = brk->GetEntries().GetSize() - 1; k >= 0; --k)
          if (brk->GetEntries().GetAt(k) && removed(brk->GetEntries().GetAt(k)->GetVariable()))
            (void)brk->RemoveAt(k);
        continue;
      }
      // The section is looked up while its index still matches the break. If none is found, or the
      // head comes back, the break is removed alone.
      TXSectionFmt* section = TXSectionFmt::GetNth(axis == 0 ? GetRowHead() : GetColumnHead(), i);
      if (section && section != (axis == 0 ? GetRowHead() : GetColumnHead())) (void)RemoveSection(section);
      (void)list->RemoveAt(i);
    }
  }
  // Heads are never removed above, and another section may list a variable its break does not
  // hold, so the lists need a pass of their own.
  for (TXSectionFmt* head : {GetColumnHead(), GetRowHead()})
    for (TXSectionFmt* s : Sections(head)) {
      TXSectionGeneratorList& g = s->GetGenerators();
      for (int k = g.GetSize() - 1; k >= 0; --k)
        if (removed(g.GetAt(k))) (void)g.RemoveAtIndex(k);
    }
  return TXSuccess::Success();
}

// Either variable being 0 fails before anything is changed. Afterwards the cells, breaks, sorts
// and section lists are exchanged in turn; cells in nested blocks are not visited.
TXSuccess TXReportBlockFmt::SwapVariables(const TXAxisEntry* first, const TXAxisEntry* second) {
  const uint32_t x = first ? first->GetVariable() : 0, y = second ? second->GetVariable() : 0;
  if (!x || !y) return TXSuccess::Failure();
  TXVariableDictionnary* dict = GetDictionary();
  for (TXCellFmt* cell : ZoneCells(*this)) {
    const uint32_t v = cell->GetVariable();
    // The entry is needed to tell a formula from a plain variable; a cell whose variable no longer
    // resolves is left as it is.
    const TXVariableEntry* e = v ? cell->ResolveVariable() : nullptr;
    if (!e) continue;
    if (v == x) {
      (void)cell->SetFormulaVariable(y);
    } else if (v == y) {
      (void)cell->SetFormulaVariable(x);
    } else if (e->IsFormula() && dict) {
      // A formula over X (else over Y) gets the one over the other; a
      // formula that cannot be rewritten leaves the cell alone.
      const bool usesX = std::find(e->m_dependsOn.begin(), e->m_dependsOn.end(), x) != e->m_dependsOn.end();
      const bool usesY = std::find(e->m_dependsOn.begin(), e->m_dependsOn.end(), y) != e->m_dependsOn.end();
      // After swapping Revenue and Units, a cell showing "=Sum(<Revenue>)" shows "=Sum(<Units>)".
      // The old formula variable is not altered, since other cells may show it; the cell is
      // pointed at another one.
      if (usesX || usesY)
        if (const uint32_t rewritten = RewriteFormula(*dict, v, usesX ? x : y, usesX ? y : x))
          (void)cell->SetFormulaVariable(rewritten);
    }
  }
  // Breaks take the other variable without a check, unlike the section lists below. A measure
  // swapped with a dimension therefore appears in the break but not in the section's list.
  SwapInBreaks(GetBreakList(0), x, y);
  SwapInBreaks(GetBreakList(1), x, y);
  for (int axis = 0; axis < 2; ++axis)
    if (TXSortDescrList* sorts = GetSortList(axis))
      for (int i = 0; i < sorts->GetSize(); ++i)
        if (TXSortDescr* sort = sorts->GetAt(i)) {
          // As in the breaks, the else keeps one entry from being exchanged twice.
          if (sort->GetVariable() == x) sort->SetVariable(y);
          else if (sort->GetVariable() == y) sort->SetVariable(x);
        }
  // A variable stands on a head section when it may be a level, on the
  // others when it may be a level or carry a break.
  auto mayStand = [&](uint32_t v, bool head) {
    // Without a dictionary nothing may stand on a section, so both variables leave the lists
    // instead of being exchanged.
    return dict && (dict->MayBeLevel(v) || (!head && dict->MayCarryBreak(v)));
  };
  for (TXSectionFmt* chain : {GetColumnHead(), GetRowHead()})
    for (TXSectionFmt* s : Sections(chain)) {
      const bool head = s == chain;
      TXSectionGeneratorList& g = s->GetGenerators();
      // Walked from the end because an entry may be removed at k.
      for (int k = g.GetSize() - 1; k >= 0; --k) {
        const uint32_t v = g.GetAt(k);
        if (v != x && v != y) continue;
        const uint32_t other = v == x ? y : x;
        if (mayStand(other, head)) g.Replace(v, other);
        else (void)g.RemoveAtIndex(k);
      }
    }
  return TXSuccess::Success();
}

// Fails before any change when there is no holder or either variable is 0. Only exact matches are
// replaced in the cells: a formula built over the old variable is left alone.
TXSuccess TXReportBlockFmt::ReplaceVariable(const TXAxisEntry* holder, uint32_t replacement) {
  const uint32_t old = holder ? holder->GetVariable() : 0;
  if (!old || !replacement) return TXSuccess::Failure();
  for (TXCellFmt* cell : ZoneCells(*this))
    if (cell->GetVariable() == old) (void)cell->SetFormulaVariable(replacement);
  for (int axis = 0; axis < 2; ++axis) {
    TXBreakDescrListIter it(GetBreakList(axis));
    while (TXBreakDescriptor* brk = it.Next())
      for (int k = 0; k < brk->GetEntries().GetSize(); ++k)
        if (TXBreakVarDescr* var = brk->GetEntries().GetAt(k); var && var->GetVariable() == old)
          var->SetVariable(replacement);
  }
  // The section lists take the replacement unconditionally; there is no test here of whether it
  // may be a level or carry a break.
  TXSectionFmt::ReplaceBreakVar(GetRowHead(), old, replacement);
  TXSectionFmt::ReplaceBreakVar(GetColumnHead(), old, replacement);
  for (int axis = 0; axis < 2; ++axis)
    if (TXSortDescrList* sorts = GetSortList(axis))
      for (int i = 0; i < sorts->GetSize(); ++i)
        if (TXSortDescr* sort = sorts->GetAt(i)) {
          if (sort->GetVariable() == old) sort->SetVariable(replacement);
          // A ranking has a second variable besides its own. Either one can be the old variable,
          // so the two are tested separately.
          if (auto* ranking = dynamic_cast<TXRankingDescr*>(sort); ranking && ranking->m_nRankedVariable == old)
            ranking->m_nRankedVariable = replacement;
        }
  // `holder` cannot be null here, as `old` would then have been 0. An entry with a negative level
  // axis is counted on axis 0.
  const int axis = holder->GetLevelAxis() >= 0 ? holder->GetLevelAxis() : 0;
  UpdateVariableUse(old, false, axis);
  UpdateVariableUse(replacement, true, axis);
  if (TXFilterList* filters = GetFilterList()) {
    // The filter is removed, not moved to the replacement, and only the first one found: with two
    // filters on the old variable, one remains.
    const int first = filters->IndexOfVariable(old);
    if (first >= 0) (void)filters->RemoveAt(first);
  }
  return TXSuccess::Success();
}

// Adds one cell at the right end of each line, in the zones from the last non-empty one of the
// first row downwards. A failure on the way leaves the cells already added in place.
TXSuccess TXReportBlockFmt::InsertVariable(uint32_t variable) {
  TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* entry = dict ? dict->GetEntry(variable) : nullptr;
  // The crosstab's column insertion is the crosstab block's own.
  if (!entry || IsCrosstabLike()) return TXSuccess::Failure();
  TXReportZoneFmt* start = nullptr;
  if (GetLastNonEmptyZoneOfFirstRow(start).Failed() || !start) return TXSuccess::Failure();
  TXSectionFmt* innermost = GetInnermostRowSection();
  for (TXReportZoneFmt* zone = start; zone; zone = zone->GetNextZone(1)) {
    TXReportZoneAltFmt* alt = zone->GetActiveAlternative();
    TXSectionFmt* section = zone->GetRowBand() ? zone->GetRowBand()->GetSection() : nullptr;
    // The band decides what the new cell shows: the variable itself in the body, a formula over it
    // in the header of a section that has a successor, and nothing elsewhere, for instance in a
    // footer.
    const bool body = section == innermost && zone->GetRowBand() == innermost->GetHeaderBand();
    const bool breakHeader = section && section->GetNext() && zone->GetRowBand() == section->GetHeaderBand();
    for (int line = 0; alt && line < alt->GetLineCount(); ++line) {
      const int count = alt->GetCellCount(line);
      // The line's last cell lends its size, style and position, so a line without cells, or one
      // ending in something other than a cell, fails the insertion.
      auto* model = dynamic_cast<TXCellFmt*>(count > 0 ? alt->GetCell(count - 1, line) : nullptr);
      if (!model) return TXSuccess::Failure();
      auto cell = std::make_unique<TXCellFmt>();
      if (cell->Init(dict).Failed() || cell->ClearAs(model->GetWidth(), model->GetHeight(), model->GetCellStyle()).Failed())
        return TXSuccess::Failure();
      uint32_t shown = body ? variable : 0;
      if (breakHeader) {
        // For a variable named City the text is "=<City>". An existing formula of that text is
        // used before a new one is made.
        const TXString text = TXMakeVariableFormula(entry->m_name.c_str());
        shown = dict->FindByFormula(text.c_str());
        TXFormulaError err;
        if (!shown) shown = dict->CreateFormulaVariable(text.c_str(), "", err);
        if (!shown) return TXSuccess::Failure();
      }
      if (shown && cell->SetVariable(shown, false).Failed()) return TXSuccess::Failure();
      // The new cell touches the right edge of the model: a model at 800 with a width of 800 puts
      // it at 1600.
      TXModelPoint at{model->m_position.x + model->GetWidth(), model->m_position.y};
      cell->SetPosition(at);
      // The zone owns the cell only once the add has succeeded. Until then the unique_ptr keeps
      // it, so each early return deletes it.
      if (alt->AddCell(cell.get(), count, line, 0).Failed()) return TXSuccess::Failure();
      (void)cell.release();
    }
  }
  return TXSuccess::Success();
}

// The variables end up side by side in list order, since each insertion takes the previous one's
// cell as its model. The result is success even if some could not be inserted.
TXSuccess TXReportBlockFmt::InsertVariables(const TXArrayULong& variables) {
  for (int i = 0; i < variables.GetSize(); ++i)
    if (variables.GetAt(i)) (void)InsertVariable(variables.GetAt(i));  // each on its own
  return TXSuccess::Success();
}

// A variable shown by two cells is added twice; callers needing a set must remove duplicates.
TXSuccess TXReportBlockFmt::CollectVariables(TXArrayULong& out) const {
  std::vector<TXCellFmt*> cells;
  CollectCells(cells, true);
  for (TXCellFmt* cell : cells) {
    // A cell without a value creator counts as kind 0 and is passed over.
    const int kind = cell->GetValueCreator() ? cell->GetValueCreator()->GetType() : 0;
    if ((kind == 1 || kind == 3 || kind == 5) && cell->GetVariable()) out.Add(cell->GetVariable());
  }
  return TXSuccess::Success();
}

// Rebinds first and drops afterwards. When a step fails, the cells already rebound stay rebound
// and the mapper is handed no list.
TXSuccess TXReportBlockFmt::RemapVariables(TXVariableMapper* mapper) {
  if (!mapper) return TXSuccess::Failure();
  std::vector<TXCellFmt*> cells;
  CollectCells(cells, true);
  std::vector<TXCellFmt*> dropped;
  for (TXCellFmt* cell : cells) {
    const uint32_t v = cell->GetVariable();
    // A cell without a variable is not put to the mapper, so blank cells and plain texts are not
    // dropped as unbound.
    if (!v) continue;
    uint32_t mapped = 0;
    const bool maps = mapper->GetMappedVariable(mapped, v);
    if (!cell->ResetVariable(maps ? mapped : 0, GetDictionary())) return TXSuccess::Failure();
    // A variable the mapper does not know and one it maps to 0 both leave the cell unbound.
    if (!maps || !mapped) dropped.push_back(cell);
  }
  // Dropping waits until the rebinding is over, because it changes the zones the cells were
  // collected from. Each cell is dropped by the block that owns it, which may be a nested one.
  if (mapper->RemovesUnboundCells())
    for (TXCellFmt* cell : dropped)
      if (TXReportBlockFmt* owner = cell->GetOwnerFormat(); !owner || owner->DropCell(cell).Failed())
        return TXSuccess::Failure();
  mapper->SetUnboundCells(new TXPtrArrayOf<TXCellFmt>());
  return TXSuccess::Success();
}

// In a plain table the cell alone leaves its zone. In a crosstab the lines and columns run across
// a band, so the cell is emptied first and then a whole line or column goes, if one can be spared.
TXSuccess TXReportBlockFmt::DropCell(TXCellFmt* cell) {
  TXReportZoneAltFmt* alt = cell ? cell->m_pZoneAlt : nullptr;
  TXReportZoneFmt* zone = alt ? alt->GetZone() : nullptr;
  if (!IsCrosstabLike()) {
    if (zone) (void)zone->RemoveCellObject(0, 0, cell, 1, 1);
    return TXSuccess::Success();
  }
  (void)cell->ClearContent();
  int position = -1, line = -1;
  if (!zone || alt->FindCell(cell, position, line).Failed()) return TXSuccess::Success();
  // A band can be spared when its section is not the last of the chain and the band is not the
  // header of the head section.
  auto bandMayGo = [](const TXSectionCapFmt* band, const TXSectionFmt* head) {
    const TXSectionFmt* s = band ? band->GetSection() : nullptr;
    return s && s->GetNext() && band != head->GetHeaderBand();
  };
  // A line is preferred to a column. In a body zone with two lines the cell's line goes; with one
  // line of two cells its column goes; a single remaining cell stays, emptied, so the zone does
  // not lose its last cell.
  if (bandMayGo(zone->GetRowBand(), GetRowHead()) || alt->GetLineCount() > 1)
    (void)RemoveLineAcrossBand(zone->GetRowBand(), line, 1, 0);
  else if (bandMayGo(zone->GetColumnBand(), GetColumnHead()) || alt->GetCellCount(0) > 1)
    (void)RemoveColumnAcrossBand(zone->GetColumnBand(), position, 1, 0);
  return TXSuccess::Success();
}
