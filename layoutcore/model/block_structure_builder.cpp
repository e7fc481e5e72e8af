// The block structure of a report block (TXReportBlockFmt) built from its
// layout: sections give levels, cells, nested blocks, alerters and breaks
// give block items. Also the edits that keep sections and breaks in step
// with the cells (the variable of a cell added or removed, the entry of a
// cell, breaks of entries).

#include <algorithm>
#include <memory>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/metric_descr.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "utilkit/dword_list.h"

namespace {
// Given to m_nLayoutFlag of the variable items and nested holders made here.
constexpr int32_t kShown = 1;

// Which axes an item's levels come from.
enum AxisChoice { kChooseNone = -1, kChooseAxis0 = 0, kChooseAxis1 = 1, kChooseBoth = 2 };

// A null entry counts as not a measure, so a dictionary lookup can be passed in unchecked.
bool IsMeasureEntry(const TXVariableEntry* e) { return e && e->GetType() == kTXRoleMeasure; }

// Every item of every alternative, line and position of the zone.
template <typename F>
void ForEachZoneItem(const TXReportZoneFmt* zone, F&& f) {
  if (!zone) return;
  for (int a = 0; a < zone->GetAlternativeCount(); ++a) {
    const TXReportZoneAltFmt* alt = zone->GetAlternative(a);
    if (!alt) continue;
    // GetCell takes the position before the line, the reverse of the loop order.
    for (int line = 0; line < alt->GetLineCount(); ++line)
      for (int p = 0; p < alt->GetCellCount(line); ++p)
        if (TXSectionCapItemFmt* item = alt->GetCell(p, line)) f(item);
  }
}

// The number of non-zero level indexes of an item and, for one, its axis.
int NonZeroLevels(const TXBlockItem* item, int& axis) {
  // The axis stays -1 both when neither index is set and when both are. Levels (2, 0) return 1
  // with axis 0; levels (2, 1) return 2 with axis -1. A null item returns -1, which tells it apart
  // from an item at (0, 0).
  axis = -1;
  if (!item) return -1;
  const bool l0 = item->GetLevelIndex(0) != 0, l1 = item->GetLevelIndex(1) != 0;
  if (l0 && !l1) axis = 0;
  if (l1 && !l0) axis = 1;
  return (l0 ? 1 : 0) + (l1 ? 1 : 0);
}

// Searches in list order, so the earliest item made for the variable decides. Nested holders are
// passed over by kind before their variable is asked for. Null means no item has the variable yet.
TXBlockItem* FirstVariableItem(const TXBlockDescr& s, uint32_t variable) {
  TXBlockItemList* items = s.GetItemList();
  for (int i = 0; items && i < items->GetSize(); ++i) {
    TXVariable v = 0;
    TXBlockItem* item = items->GetAt(i);
    if (item && item->m_nKind == TXBlockItem::kVariableItem && item->GetVariable(v).Succeeded() && v == variable)
      return item;
  }
  return nullptr;
}

// The level of the axis holding exactly the variable, made (one level) or
// widened (the last of several) when none does; the item takes its position.
void EnsureItemLevels(int choice, uint32_t variable, TXBlockItem* item, TXBlockDescr& s) {
  // kChooseNone matches neither axis, so the item then keeps the levels it was created with.
  for (int axis = 0; axis < 2; ++axis) {
    if (choice != axis && choice != kChooseBoth) continue;
    TXMetricDescrList* levels = s.GetLevelList(axis);
    if (!levels || !item) continue;
    TXDWordArray only;
    only.Add(variable);
    int position = levels->FindLevel(only);
    // With no level or one level, a new level goes to the end: one existing level gives position
    // 1. With three levels and no match, the variable joins the level at position 2 instead, and
    // items already there share the widened level.
    if (position < 0 && levels->GetSize() <= 1) {
      auto level = std::make_unique<TXMetricDescr>();
      // A level that fails here is freed by its unique_ptr before it reaches the list, and the
      // item's index on this axis stays as it was.
      if (level->Init(s.GetDictionary()).Failed() || level->AddVariable(variable).Failed()) continue;
      levels->Add(level.release());
      position = levels->GetSize() - 1;
    } else if (position < 0) {
      position = levels->GetSize() - 1;
      if (TXMetricDescr* last = levels->GetAt(position)) (void)last->AddVariable(variable);
    }
    item->SetLevelIndex(axis, position);
  }
}

// Callers take the list's size minus one as the new item's index, so they must read it before
// anything else is added.
TXBlockItem* CreateShownItem(TXBlockDescr& s, uint32_t variable, int32_t a, int32_t b) {
  TXBlockItem* item = s.GetItemList() ? s.GetItemList()->CreateItem(variable, a, b, 0) : nullptr;
  if (item) item->m_nLayoutFlag = kShown;
  return item;
}
}  // namespace

// The caller owns the level. A section without generators still gives an empty level, which keeps
// level positions in step with section positions. Null comes back for a null section or when a
// step fails.
TXMetricDescr* TXReportBlockFmt::MakeLevel(TXSectionFmt* section) {
  if (!section) return nullptr;
  auto level = std::make_unique<TXMetricDescr>();
  if (level->Init(GetDictionary()).Failed()) return nullptr;
  const TXSectionGeneratorList& generators = section->GetGenerators();
  // A variable an enclosing section already groups by is left out: a
  // table's body lists its break column too, and a level that repeats an
  // outer one's variable leaves a nested block with no rows to walk.
  for (int i = 0; i < generators.GetSize(); ++i) {
    const uint32_t v = generators.GetAt(i);
    bool outer = false;
    // Walks outward from the nearest enclosing section and stops at the first that has the
    // variable. With 7 as an outer break variable, generators 7 and 9 give a level of 9 alone. The
    // section's own breaks are not asked, so its own break variable stays in its level.
    for (TXSectionFmt* s = section->GetPrevious(); s && !outer; s = s->GetPrevious()) outer = s->HasBreakVar(v);
    if (!outer && level->AddVariable(v).Failed()) return nullptr;
  }
  return level.release();
}

// The caller owns the result, which is null when the dictionary cannot be set. Levels must be
// complete before the items are made: crosstab body items take the last level of axis 0, and
// alerter items search the levels and may extend them.
TXBlockDescr* TXReportBlockFmt::BuildBlockDescr() {
  auto s = std::make_unique<TXBlockDescr>();
  if (s->Init(GetDictionary()).Failed()) return nullptr;
  const bool crosstab = IsCrosstabLike();
  s->m_nKind = crosstab ? 3 : 2;
  s->m_nAxisCount = crosstab ? 2 : 1;
  s->m_strName = GetName();
  s->m_nNumber = GetBlockId();
  s->SetOwner(this);

  // Levels: row sections, column sections.
  for (int axis = 0; axis < 2; ++axis)
    for (TXSectionFmt* section = axis == 0 ? GetRowHead() : GetColumnHead(); section; section = section->GetNext())
      if (TXMetricDescr* level = MakeLevel(section)) s->GetLevelList(axis)->Add(level);

  // A crosstab's body dimensions each get a level of axis 0 of their own.
  if (crosstab && GetDictionary())
    ForEachZoneItem(GetBodyZone(), [&](TXSectionCapItemFmt* item) {
      // Items that are not cells, and cells without a variable, end up with 0 here and add no
      // level.
      auto* cell = dynamic_cast<TXCellFmt*>(item);
      const uint32_t v = cell ? cell->GetVariable() : 0;
      if (!v || !GetDictionary()->MayBeLevel(v)) return;
      auto level = std::make_unique<TXMetricDescr>();
      if (level->Init(GetDictionary()).Succeeded() && level->AddVariable(v).Succeeded())
        s->GetLevelList(0)->Add(level.release());
    });

  if (GetBreakList(0)) s->GetBreakList(0)->CopyFrom(*GetBreakList(0), this);
  if (GetBreakList(1)) s->GetBreakList(1)->CopyFrom(*GetBreakList(1), this);

  // Items: every zone of every pair of bands, row section by column section.
  TXReportZoneFmt* body = GetBodyZone();
  // The counters i and j advance once per section, not per band, so header and footer items of a
  // section share a level. They serve as level indexes because the levels were added in the same
  // section order.
  int i = 0;
  for (TXSectionFmt* row = GetRowHead(); row; row = row->GetNext(), ++i) {
    int j = 0;
    for (TXSectionFmt* column = GetColumnHead(); column; column = column->GetNext(), ++j)
      for (TXSectionCapFmt* rowBand : {row->GetHeaderBand(), row->GetFooterBand()})
        for (TXSectionCapFmt* columnBand : {column->GetHeaderBand(), column->GetFooterBand()}) {
          if (!rowBand || !columnBand || !GetZoneList()) continue;
          TXReportZoneFmt* zone = GetZoneList()->Find(rowBand, columnBand);
          if (!zone) continue;
          // Body items must sit at the level that holds the body dimensions. With one row section
          // and one body dimension the levels are 0 and 1, so the body goes to 1 although i is 0.
          const int rowLevel = crosstab && zone == body ? s->GetLastLevel(0) : i;
          (void)AddZoneItems(zone, rowLevel, j, s.get());
        }
  }

  // Break variables at (0, 0).
  for (int axis = 0; axis < 2; ++axis) {
    TXBreakDescrListIter it(GetBreakList(axis));
    while (TXBreakDescriptor* brk = it.Next())
      for (int k = 0; k < brk->GetEntries().GetSize(); ++k) {
        const TXBreakVarDescr* var = brk->GetEntries().GetAt(k);
        const uint32_t v = var ? var->GetVariable() : 0;
        // A variable shown by a cell at (1, 0) still gets a second item at (0, 0), while one
        // shared by two breaks gets a single item there. Adding these last leaves the indexes
        // already stored in the cells valid.
        if (v && !s->GetItemList()->Contains(v, 0, 0)) (void)CreateShownItem(*s, v, 0, 0);
      }
  }
  return s.release();
}

// The levels a and b belong to axis 0 and axis 1. A null zone is a success with nothing to add; a
// missing structure or item list is a failure.
TXSuccess TXReportBlockFmt::AddZoneItems(TXReportZoneFmt* zone, int a, int b, TXBlockDescr* s) {
  if (!zone) return TXSuccess::Success();
  if (!s || !s->GetItemList()) return TXSuccess::Failure();
  ForEachZoneItem(zone, [&](TXSectionCapItemFmt* item) {
    if (auto* cell = dynamic_cast<TXCellFmt*>(item)) {
      TXBlockItem* made = nullptr;
      if (cell->GetVariable() && cell->ResolveVariable()) made = CreateShownItem(*s, cell->GetVariable(), a, b);
      // The index has to be stored before the alerter items are appended. With two items in the
      // list, the cell's item gets index 2 and its alerters start at 3. A cell that made no item
      // gets -1.
      if (cell->GetValueCreator()) cell->GetValueCreator()->SetIndex(made ? s->GetItemList()->GetSize() - 1 : -1);
      (void)AddAlerterItems(cell, a, b, s);
    } else if (auto* nested = dynamic_cast<TXBlockFmt*>(item)) {
      auto holder = std::make_unique<TXBlockItem>();
      // Leaves the callback alone, so one failed holder does not stop the walk over the zone.
      if (holder->Init(GetDictionary()).Failed()) return;
      holder->m_nKind = TXBlockItem::kNestedBlock;
      TXBlockDescr* built = nested->BuildCalcStructure();
      // The nested block keeps its calculation structure; the item holds a copy.
      if (built) holder->SetNestedBlock(std::unique_ptr<TXBlockDescr>(built->Clone()));
      holder->SetLevelIndex(0, a);
      holder->SetLevelIndex(1, b);
      holder->m_nLayoutFlag = kShown;
      (void)s->GetItemList()->Add(holder.release());
    }
  });
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::AddAlerterItems(TXCellFmt* cell, int a, int b, TXBlockDescr* s) {
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  _TXAlerterManager* manager = report ? report->GetAlerterManager() : nullptr;
  TXVariableDictionnary* dict = GetDictionary();
  // Alerters are optional, so anything missing here ends in success and the cell's list stays
  // untouched.
  if (!manager || !cell || !s || !s->GetItemList() || !dict) return TXSuccess::Success();
  // Result indexes are written into this local list and handed back to the cell after the loop.
  TXArrayAlerterInfo alerters = cell->GetAlerterList();
  TXBlockItemList* items = s->GetItemList();
  // Kept from one alerter to the next when nothing decides (axis 0 first).
  int choice = kChooseAxis0;
  for (int p = 0; p < alerters.GetCount(); ++p) {
    TXAlerterInfo* info = alerters.GetAt(p);
    const TXAlerter* alerter = info ? manager->FindById(info->GetAlerterID()) : nullptr;
    if (!alerter) continue;
    const uint32_t v = alerter->GetFormulaVariable();
    // Created at (0, 0) first; its real levels are set below, once the kind of formula is known.
    TXBlockItem* item = v ? CreateShownItem(*s, v, 0, 0) : nullptr;
    if (!item) continue;
    info->SetResultIndex(items->GetSize() - 1);
    // May be null when the cell has no item; the code below then counts its levels as missing or
    // as 0.
    TXBlockItem* own = items->GetAt(cell->GetVariableIndex());
    // A measure formula is computed at the cell's own position. Other formulas need a level that
    // holds their variable.
    if (IsMeasureEntry(dict->GetEntry(v))) {
      item->SetLevelIndex(0, a);
      item->SetLevelIndex(1, b);
    } else {
      if (s->m_nAxisCount == 1) {
        choice = kChooseAxis0;
      } else {
        int cellAxis = -1, varAxis = -1;
        const int cellCount = NonZeroLevels(own, cellAxis);
        const int varCount = NonZeroLevels(FirstVariableItem(*s, alerter->GetVariable()), varAxis);
        // A cell at (2, 0) with the alerter's variable at (2, 1) chooses axis 0, the cell's. A
        // cell at (1, 1) with the variable at (0, 3) chooses axis 1, the variable's. If the
        // variable has no item, its count is -1 and the earlier choice stands.
        if (cellCount == 2 && varCount == 2) choice = kChooseBoth;
        else if (cellCount == 1 && varCount == 2) choice = cellAxis;
        else if (varCount == 1 && cellCount >= 1) choice = varAxis;
      }
      EnsureItemLevels(choice, v, item, *s);
    }
    // The replacement formulas of its conditions.
    for (int k = 0; k < alerter->GetItems().GetSize(); ++k) {
      const TXAlerterItem* condition = alerter->GetItems().GetAt(k);
      const uint32_t w = condition ? condition->GetReplacementFormula() : 0;
      const TXVariableEntry* e = w ? dict->GetEntry(w) : nullptr;
      // Detail formulas get neither an item nor an index in the alerter info.
      if (!e || e->GetType() == kTXRoleDetail) continue;
      TXBlockItem* formula = CreateShownItem(*s, w, 0, 0);
      if (!formula) continue;
      info->SetItem(TXAlerterItemInfo(w, items->GetSize() - 1));
      if (IsMeasureEntry(e)) {
        formula->SetLevelIndex(0, a);
        formula->SetLevelIndex(1, b);
        continue;
      }
      int own0 = own ? own->GetLevelIndex(0) : 0, own1 = own ? own->GetLevelIndex(1) : 0;
      int conditionChoice = kChooseAxis0;
      // Unlike the choice above, this one starts afresh for each condition and follows the cell's
      // item alone. An item at (0, 0) or none gives kChooseNone, which leaves the formula at (0,
      // 0).
      if (s->m_nAxisCount == 2)
        conditionChoice = own0 && own1 ? kChooseBoth : own0 ? kChooseAxis0 : own1 ? kChooseAxis1 : kChooseNone;
      EnsureItemLevels(conditionChoice, w, formula, *s);
    }
  }
  cell->SetAlerterList(alerters);
  return TXSuccess::Success();
}

TXSuccess TXReportBlockFmt::LinkNestedBlock(TXBlockFmt* nested, TXSectionCapFmt* band, TXSectionCapFmt* other,
                                            int line) {
  if (!nested || !band || !other) return TXSuccess::Failure();
  // Placement comes first and decides the result: later gaps, such as a block without a structure,
  // still return success.
  if (band->InsertCell(other, nested, line).Failed()) return TXSuccess::Failure();
  TXBlockDescr* mine = GetBlockStructure();
  TXBlockDescr* theirs = nested->GetBlockStructure();
  TXBlockItemList* items = mine ? mine->GetItemList() : nullptr;
  if (!items || !theirs) return TXSuccess::Success();
  int32_t level0 = -1;
  // The last nested item wins even if variable items follow it; the second loop runs only while
  // level0 is still -1. A nested item at 1 followed by a variable item at 2 gives 1.
  for (int i = items->GetSize() - 1; i >= 0 && level0 < 0; --i)
    if (const TXBlockItem* it = items->GetAt(i); it && it->m_nKind == TXBlockItem::kNestedBlock)
      level0 = it->GetLevelIndex(0);
  for (int i = items->GetSize() - 1; i >= 0 && level0 < 0; --i)
    if (const TXBlockItem* it = items->GetAt(i); it && it->m_nKind == TXBlockItem::kVariableItem)
      level0 = it->GetLevelIndex(0);
  auto holder = std::make_unique<TXBlockItem>();
  if (holder->Init(GetDictionary()).Failed()) return TXSuccess::Success();  // placed, not registered
  holder->m_nKind = TXBlockItem::kNestedBlock;
  // Turns the -1 of a search without a hit into level 0.
  holder->SetLevelIndex(0, std::max(level0, 0));
  holder->m_nLayoutFlag = kShown;
  // Kept because the holder is empty after release, and the nested block is still to be set.
  TXBlockItem* item = holder.get();
  (void)items->Add(holder.release());
  item->SetNestedBlock(std::unique_ptr<TXBlockDescr>(theirs->Clone()));
  return TXSuccess::Success();
}
