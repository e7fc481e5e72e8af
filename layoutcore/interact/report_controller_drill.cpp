// Drill mode: entering it from a controller (the drill module's object and
// the reshaping of the report around the drilled block) and leaving it
// from the report. The reshaping works on a working copy of the report's
// format and applies it once, at its end, so a failed set-up leaves the
// report as it was.
#include <algorithm>
#include <memory>
#include <vector>

#include "calcweave/computed_block.h"
#include "calcweave/report_calculator.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/interact/view_item.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// The wait cursor of drill mode's long steps (the codes it is given with).
constexpr int kDrillCursorOn = 2;
constexpr int kDrillCursorOff = 0;

TXSuccess ReleaseDrill(TXDrillObject* drill) {
  TXDrillDownMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetResult(drill);
  return TXBus::SendMessage(msg);
}

// The block a selected entry stands for: a block, the block a selected
// part lies in, or a chart; entries without a hit path count by their
// object. Null for other entries.
TXBlockFmt* EntryBlock(const TXSelectionController& selection, int i) {
  const int kind = selection.GetEntryKind(i);
  if (kind == 2 || kind == 4 || kind == 5) {
    const TXCellPosition* hit = selection.GetEntryHit(i);
    TXViewItem* owner = hit ? hit->GetOwnerItem() : nullptr;
    return owner ? dynamic_cast<TXBlockFmt*>(owner->GetModelObject()) : nullptr;
  }
  if (kind != 0) return nullptr;
  std::vector<TXFirst*> objects;
  selection.CollectSelectedObjects(objects);
  TXFirst* object = i < static_cast<int>(objects.size()) ? objects[static_cast<size_t>(i)] : nullptr;
  if (auto* block = dynamic_cast<TXBlockFmt*>(object)) return block;
  return nullptr;
}

TXBlockFmt* NodeBlock(const TXStructureNode* node) {
  return node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr;
}

// Colours of one section, kept while its variable leaves the structure.
struct SectionColors {
  uint32_t back = TXSectionFmt::kAutomaticColor;
  uint32_t fore = TXSectionFmt::kAutomaticColor;
  uint32_t display = 0;
};

// Removes from the format every cell placed outside its outermost section.
void RemoveInnerSectionCells(TXReportFmt* format) {
  TXReportZoneFmtList* zones = format ? format->GetZoneList() : nullptr;
  TXSectionFmt* outermost = format ? format->GetRowHead() : nullptr;
  if (!zones) return;
  for (int z = 0; z < zones->GetCount(); ++z) {
    TXReportZoneFmt* zone = zones->GetAt(z);
    TXSectionCapFmt* band = zone ? zone->GetRowBand() : nullptr;
    TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
    if (!band || !alt || band->GetSection() == outermost) continue;
    std::vector<TXSectionCapItemFmt*> cells;
    for (int line = 0; line < alt->GetLineCount(); ++line)
      for (int i = 0; i < alt->GetCellCount(line); ++i)
        if (auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(i, line))) cells.push_back(cell);
    for (TXSectionCapItemFmt* cell : cells) (void)alt->RemoveCellObject(cell, 1, 1);  // found in it just now
  }
}

// The drill values of the first axis's variables at the selected position:
// the level-0 item's page holds the report's section values there (the
// report's own items, read at the page's position; the page's accessor
// reads those of the block placed in it).
void SetDrillValuesAt(TXStructureNode* tree, const TXSelectionController& selection, TXReportCalculator* calculator) {
  const TXCellPosition* hit = selection.GetCount() > 0 ? selection.GetEntryHit(0) : nullptr;
  TXViewItem* item = hit ? hit->GetOwnerItem() : nullptr;
  TXReportPage* page = item ? item->GetOwnerPage() : nullptr;
  TXComputedBlock accessor;
  if (!page || page->GetAccessor(accessor).Failed()) return;
  const TXAxisPosition* at = page->GetAxisPosition();
  for (int i = 0; i < tree->GetAxisVariableCount(0); ++i) {
    const uint32_t variable = tree->GetAxisVariable(0, i);
    TXTypedValue value;
    bool read = at && calculator->GetValue(variable, std::max(0, at->Get(0)), std::max(0, at->Get(1)), value, -1)
                          .Succeeded();
    if (!read) read = accessor.GetValue(variable, 0, 0, value, -1).Succeeded();
    if (!read) continue;  // a level without a value there keeps all its values
    TXStructureRef* ref = tree->CreateVariableRef(variable);
    (void)tree->SetDrillFilter(ref, value);  // a variable the root cannot filter keeps all its values
    tree->DeleteRef(ref);
  }
}

// Sums and percentages on the numeric measures of the block's body lines.
void AddMeasureAggregates(TXStructureNode* target, TXVariableDictionnary* dictionary) {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  const bool sum = prefs && prefs->GetAddSumOnMeasure();
  const bool percent = prefs && prefs->GetAddPercentageOnMeasure();
  ReleaseReportUserPreferences(prefs);
  if (!sum && !percent) return;
  const int kind = target->GetBlockKind();
  const bool crossing = kind == TXBlockFmt::kCrosstab || kind == TXBlockFmt::kChart;
  const auto add = [&](TXStructureRef* ref, uint32_t variable) {
    const TXVariableEntry* entry = dictionary->GetEntry(variable);
    if (!ref || !entry || !entry->IsMeasure() || entry->GetDataType() != kTXDataNumber) return;
    // An aggregate the block does not take is left out.
    if (sum) (void)target->SetAggregateSum(ref, -1, 0, 1, 0);
    if (percent) (void)target->SetAggregatePercent(ref, -1, 0, 1, 0);
    if (crossing) {
      if (sum) (void)target->SetAggregateSum(ref, 0, 1, 1, 0);
      if (percent) (void)target->SetAggregatePercent(ref, 0, 1, 1, 0);
    }
  };
  bool any = false;
  for (int line = 0; line < target->GetLineCount(); ++line)
    for (int i = 0; i < target->GetLevelVariableCount(line); ++i) {
      TXStructureRef* ref = target->CreateLevelRef(line, i);
      add(ref, target->GetLevelVariable(line, i));
      target->DeleteRef(ref);
      any = true;
    }
  if (any) return;
  // A table's node lists no body line: its columns are the block's objects.
  const TXBlockFmt* block = NodeBlock(target);
  for (int r = 0; block && r < block->GetObjectAxisCount(); ++r)
    for (int i = 0; i < block->GetObjectCount(r); ++i) {
      const uint32_t variable = block->GetObjectVariable(r, i);
      TXStructureRef* ref = variable ? target->CreateVariableRef(variable) : nullptr;
      add(ref, variable);
      if (ref) target->DeleteRef(ref);
    }
}

}  // namespace

TXSuccess TXReportController::EnterDrill() {
  if (!m_pReport || m_pReport->GetDrillObject()) return TXSuccess::Failure();
  TXVariableDictionnary* dictionary = m_pReport->GetVariableDictionary();
  if (!dictionary) return TXSuccess::Failure();
  TXDrillDownMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_pDictionary = dictionary;
  msg.m_pReport = m_pReport;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetDrillObject()) return TXSuccess::Failure();
  TXDrillObject* drill = msg.GetDrillObject();
  m_pReport->SetDrillObject(drill);
  drill->SetSurface(m_pSurface);
  if (SetupDrill(dictionary).Failed()) {
    (void)ReleaseDrill(drill);  // a module that refuses the release keeps an object no report holds
    m_pReport->SetDrillObject(nullptr);
    return TXSuccess::Failure();
  }
  if (m_pSurface) m_pSurface->Invalidate(nullptr);
  return TXSuccess::Success();
}

TXSuccess TXReportController::SetupDrill(TXVariableDictionnary* dictionary) {
  if (!m_pReport || !m_pSelection || !dictionary) return TXSuccess::Failure();
  // 2. The drilled block: the first selected one, or the report's only one.
  // Its id is asked before the copy is made, so that the copy has it too
  // (blocks are numbered on first demand).
  int targetId = 0;
  bool selected = false;
  for (int i = 0; i < m_pSelection->GetCount() && !selected; ++i)
    if (TXBlockFmt* block = EntryBlock(*m_pSelection, i)) {
      targetId = block->GetBlockId();
      selected = true;
    }
  // 1. The working copy.
  std::unique_ptr<TXStructureNode> tree(m_pReport->BuildStructureTree());
  if (!tree) return TXSuccess::Failure();
  if (!selected) {
    if (tree->GetAxisVariableCount(0) != 0 || tree->GetChildCount() != 1) return TXSuccess::Failure();
    TXBlockFmt* only = NodeBlock(tree->GetChild(0));
    if (!only) return TXSuccess::Failure();
    targetId = only->GetBlockId();
  }
  // 3. The rest runs under the wait cursor.
  TXBusyState::WaitCursor(kDrillCursorOn);
  struct CursorEnd {
    ~CursorEnd() { TXBusyState::WaitCursor(kDrillCursorOff); }
  } cursorEnd;
  // 4. Only the drilled block stays, at the top left of the blocks of its
  // section level.
  TXStructureNode* target = nullptr;
  struct Placed {
    TXModelPoint position;
    int level;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < tree->GetChildCount();) {
    TXStructureNode* child = tree->GetChild(i);
    TXBlockFmt* block = NodeBlock(child);
    if (block) placed.push_back({block->m_position, child->GetSectionLevel()});
    if (block && block->GetBlockId() == targetId && !target) {
      target = child;
      ++i;
    } else if (tree->RemoveChild(i, 0).Failed()) {
      return TXSuccess::Failure();  // a block that cannot leave the copy: nothing was applied
    }
  }
  if (!target) return TXSuccess::Failure();
  TXBlockFmt* targetBlock = NodeBlock(target);
  const int level = target->GetSectionLevel();
  TXModelPoint corner = targetBlock->m_position;
  for (const Placed& p : placed)
    if (p.level == level) {
      corner.x = std::min(corner.x, p.position.x);
      corner.y = std::min(corner.y, p.position.y);
    }
  targetBlock->SetPosition(corner);
  // 5. A block in the innermost section's header goes to the body's left
  // edge, below the cells of its zone.
  auto* format = dynamic_cast<TXReportFmt*>(tree->GetFormat());
  TXCellPlace place;
  if (format && format->LocateCell(place, targetBlock).Succeeded() && place.rowPart == 2) {
    const TXSectionCapItemFmt* bottom = TXFFTableBlockFmt::FindBottomCell(place.zone);
    targetBlock->SetPosition(TXModelPoint{0, bottom ? bottom->m_position.y + bottom->GetHeight() : 0});
  }
  // 6. Free cells inside the sections go.
  RemoveInnerSectionCells(format);
  // 7. The first break variable of every section that has one.
  std::vector<uint32_t> breaks;
  TXSectionFmt* head = format ? format->GetRowHead() : nullptr;
  for (TXSectionFmt* s = head; s; s = s->GetNext())
    if (!s->GetGenerators().IsEmpty()) breaks.push_back(s->GetGenerators().GetAt(0));
  // 8. The sections leave, their colours kept.
  const int n = static_cast<int>(breaks.size());
  const TXModelPoint placedAt = targetBlock->m_position;
  std::vector<SectionColors> colors(static_cast<size_t>(n));
  for (int l = n - 1; l >= 0; --l) {
    if (TXSectionFmt* s = TXSectionFmt::GetNth(format ? format->GetRowHead() : nullptr, l + 1))
      colors[static_cast<size_t>(l)] = {s->m_nBackColor, s->m_nForeColor, s->m_nDisplay};
    TXStructureRef* ref = tree->CreateAxisRef(0, l);
    (void)tree->RemoveVariable(ref, 0, 0);  // a section the root keeps stays as it was
    tree->DeleteRef(ref);
  }
  // 9. ... and come back as the drilled block's breaks, with their colours.
  for (int l = 0; l < n; ++l) {
    const uint32_t variable = breaks[static_cast<size_t>(l)];
    const TXVariableEntry* entry = dictionary->GetEntry(variable);
    if (!entry || !entry->IsDimension()) continue;
    TXStructureRef* ref = tree->CreateVariableRef(variable);
    const TXSuccess inserted = tree->InsertAxisVariable(0, l, ref, 0, 0);
    tree->DeleteRef(ref);
    if (inserted.Failed()) continue;
    if (TXSectionFmt* s = TXSectionFmt::GetNth(format ? format->GetRowHead() : nullptr, l + 1)) {
      const SectionColors& c = colors[static_cast<size_t>(l)];
      s->m_nBackColor = c.back;
      s->m_nForeColor = c.fore;
      s->m_nDisplay = c.display;
    }
  }
  // The sections' round trip carries the block along below their new break
  // cells; it keeps the place steps 4 and 5 gave it, lower only where those
  // cells would cover it.
  if (n > 0 && format && format->LocateCell(place, targetBlock).Succeeded()) {
    const TXSectionCapItemFmt* bottom = TXFFTableBlockFmt::FindBottomCell(place.zone);
    const int32_t below = bottom ? bottom->m_position.y + bottom->GetHeight() : 0;
    targetBlock->SetPosition(TXModelPoint{placedAt.x, std::max(placedAt.y, below)});
  }
  // 10. The block's filters become the report's.
  targetBlock->MoveFiltersToOwner();
  // 11. The breaks drill to the values at the selected position.
  if (selected && m_pReport->GetCalculator()) SetDrillValuesAt(tree.get(), *m_pSelection, m_pReport->GetCalculator());
  // 12. Sums and percentages on the measures.
  const int kind = targetBlock->GetBlockKind();
  if (kind >= 1 && kind <= 4) AddMeasureAggregates(target, dictionary);
  // 13. The one change the report sees.
  m_pReport->SetUserActionsEnabled(0);
  const TXSuccess applied = m_pReport->ReplaceFromStructure(tree.get(), 1);
  if (applied.Succeeded()) (void)m_pReport->RefreshViews(0);  // a failed layout keeps the last one shown
  m_pReport->SetUserActionsEnabled(1);
  return applied;
}

// ---------------------------------------------------------------------------
// Leaving drill mode (operations of the report).

TXSuccess _TXReport::StartDrill() {
  TXReportController* first = GetControllerAt(0);
  return first ? first->EnterDrill() : TXSuccess::Failure();
}

TXSuccess _TXReport::ClearDrillFilters() {
  std::unique_ptr<TXStructureNode> tree(BuildStructureTree());
  auto* root = tree ? dynamic_cast<TXBlockFmt*>(tree->GetFormat()) : nullptr;
  if (!root) return TXSuccess::Failure();
  for (int i = 0; i < tree->GetAxisVariableCount(0); ++i)
    (void)root->RemoveDrillFilter(tree->GetAxisVariable(0, i));  // a level without a drill value has none to lose
  return ReplaceFromStructure(tree.get(), 1);
}

namespace {
// The node whose first axis breaks on the variable: the root (its
// sections), else a block placed in it (its breaks); null when none.
TXStructureNode* NodeBreakingOn(TXStructureNode* tree, uint32_t variable) {
  const auto breaksOn = [variable](TXStructureNode* node) {
    for (int i = 0; i < node->GetAxisVariableCount(0); ++i)
      if (node->GetAxisVariable(0, i) == variable) return true;
    // A table breaks in its bands.
    auto* table = dynamic_cast<TXWOBTableBlockFmt*>(node->GetFormat());
    return table && table->GetBreakOfVariable(variable) > 0;
  };
  if (breaksOn(tree)) return tree;
  for (int c = 0; c < tree->GetChildCount(); ++c)
    if (breaksOn(tree->GetChild(c))) return tree->GetChild(c);
  return nullptr;
}
}  // namespace

TXSuccess _TXReport::SetDrillValue(uint32_t variable, const TXTypedValue& value) {
  std::unique_ptr<TXStructureNode> tree(BuildStructureTree());
  TXStructureNode* node = tree ? NodeBreakingOn(tree.get(), variable) : nullptr;
  if (!node) return TXSuccess::Failure();
  TXStructureRef* ref = node->CreateVariableRef(variable);
  const TXSuccess set = node->SetDrillFilter(ref, value);
  node->DeleteRef(ref);
  if (set.Failed()) return set;
  return ReplaceFromStructure(tree.get(), 1);
}

TXSuccess _TXReport::ExitDrill(int flag) {
  TXDrillObject* drill = m_pDrillObject;
  if (!drill) return TXSuccess::Failure();
  TXBusyState::WaitCursor(kDrillCursorOn);
  SetUserActionsEnabled(0);
  drill->Finish(flag);
  if (GetVariableDictionary() && flag == 1) (void)ClearDrillFilters();  // the drilled view stays on failure
  if (ReleaseDrill(drill).Succeeded()) m_pDrillObject = nullptr;
  TXBusyState::WaitCursor(kDrillCursorOff);
  SetUserActionsEnabled(1);
  return TXSuccess::Success();
}

int _TXReport::EndDrill() {
  TXDrillObject* drill = m_pDrillObject;
  if (!drill) return 0;
  drill->Finish(1);
  if (m_pFormatRoot) m_pFormatRoot->BuildFilterValueLists();
  if (GetVariableDictionary()) (void)ClearDrillFilters();  // the drilled result is in the value lists already
  if (ReleaseDrill(drill).Succeeded()) m_pDrillObject = nullptr;
  return 1;
}
