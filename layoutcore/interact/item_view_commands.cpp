// The commands, command states and context menus of the item views: the
// item-view base, the block layouts (crosstab and table forms), the
// free-form layouts and the page-caption layout. Each layout class asks
// its base first and handles only what the base left. Most commands end in
// the view's selection command handler and its edit commands.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/dialogs/block_options_data.h"
#include "layoutcore/interact/edit_commands.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_command_handler.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/page_cap_layout.h"
#include "tx/context_menus.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/command_state.h"
#include "widgetkit/command_table.h"
#include "widgetkit/popup_menu.h"
#include "win32/input_state.h"

namespace {
// A cell holding an embedded object (its value creator's kind 7).
constexpr uint32_t kContentOle = TXCellFmt::kContentOle;
// The same number names the bar control that OnUpdateCommand looks up and the command whose state
// that method answers.
constexpr uint32_t kFormulaBar = 33096;
// The kAction numbers label the user actions opened with BeginUserAction. Each such call below
// must meet one EndUserAction on whichever path is taken.
constexpr uint32_t kActionSort = 21088;
constexpr uint32_t kActionClear = 21098;
constexpr uint32_t kActionDelete = 21094;
constexpr uint32_t kActionAxisEntries = 21093;
// An entry of 0 in a menu list makes ShowCommandMenu append a separator, so 0 cannot serve as a
// command there.
constexpr uint32_t kSeparator = 0;

// Null goes in and comes out as null, because dynamic_cast accepts it. The selection lists rely on
// this: an entry is null when an area rather than an object is selected.
TXCellFmt* AsCell(TXFirst* object) { return dynamic_cast<TXCellFmt*>(object); }
TXBlockFmt* AsBlock(TXFirst* object) { return dynamic_cast<TXBlockFmt*>(object); }

// A missing list and an empty list both count as unsorted, on either axis.
bool HasSorts(const TXBlockFmt& block) {
  for (int axis : {0, 1})
    if (const TXSortDescrList* list = block.GetSortList(axis); list && list->GetSize() > 0) return true;
  return false;
}

// The sort direction of an item over both axes: 0 or 1 when sorted that
// way, -1 when not sorted (or mixed).
int SortDirection(TXBlockFmt& block, int item) {
  // 2 is neither direction, so it marks "nothing found": if the call fails or leaves 2, the answer
  // is -1. A negative item, as used for "no such item", never reaches the block.
  int order = 2;
  return item >= 0 && block.GetItemSortOrder(item, order, -1) && order != 2 ? order : -1;
}

// The selected cells (other objects left out).
std::vector<TXCellFmt*> Cells(const std::vector<TXFirst*>& objects) {
  std::vector<TXCellFmt*> cells;
  for (TXFirst* o : objects)
    if (TXCellFmt* c = AsCell(o)) cells.push_back(c);
  return cells;
}

// The test for an empty list is needed because all_of answers true for one; with nothing selected
// the commands for cells must stay disabled. A single null entry also makes this false.
bool AllCells(const std::vector<TXFirst*>& objects) {
  return !objects.empty() && std::all_of(objects.begin(), objects.end(), [](TXFirst* o) { return AsCell(o); });
}

// The one selected object when it is a non-empty cell with a variable,
// whose content is not an embedded object.
TXCellFmt* OneCell(const std::vector<TXFirst*>& objects) {
  // Two selected objects, or one null entry, give null just as an unsuitable cell does. Callers
  // can therefore test the result alone before they use its variable.
  TXCellFmt* cell = objects.size() == 1 ? AsCell(objects[0]) : nullptr;
  return cell && !cell->IsEmpty() && cell->GetVariable() && cell->GetContentKind() != kContentOle ? cell : nullptr;
}

// Answers a command: handled, enabled as given, optionally checked.
int Answer(TXCommandState* state, bool enabled, int checked = 0) {
  // A check mark is dropped when the command is disabled. The answer is 1 even then, since
  // "disabled" is a full answer and keeps later handlers from enabling the command again.
  state->Enable(enabled ? 1 : 0);
  state->SetCheck(enabled ? checked : 0);
  return 1;
}

// Puts another command in place of the asked one and enables it without asking for that command's
// own state. ShowCommandMenu then takes both the text and the chosen id from the substitute.
int Substitute(TXCommandState* state, uint32_t id) {
  state->SetSubstitute(id);
  state->Enable(1);
  return 1;
}
}  // namespace

// ---- Item-view base.

TXSelectionCommandHandler* TXItemView::GetCommandHandler() {
  // The handler is stored only after Init succeeds, so a failed attempt leaves the member null and
  // the next command or update tries again.
  if (!m_pHandler) {
    auto handler = std::make_unique<TXSelectionCommandHandler>();
    TXReportController* owner = GetRootOwner();
    if (!owner || handler->Init(owner).Failed()) return nullptr;
    m_pHandler = std::move(handler);
  }
  // Repeated at each call, because the handler outlives many selections. The kind must be resolved
  // before it is copied to the edit commands below, or they would work with the kind of an earlier
  // selection.
  m_pHandler->RefreshTarget();
  (void)m_pHandler->ResolveKind();
  // The view calls some edit commands directly: they see the same kind.
  m_pHandler->GetEditCommands()->SetSelectionKind(m_pHandler->GetSelectionKind());
  // The view keeps ownership; callers borrow the pointer and may fetch it again within one
  // command.
  return m_pHandler.get();
}

bool TXItemView::IsCurrentView() const {
  const TXReportController* owner = GetRootOwner();
  const TXSelectionController* selection = owner ? owner->GetSelection() : nullptr;
  if (!selection) return false;
  // A hit with an element view decides alone. The root view counts as current only when the hit
  // has none, so a nested view and the root are not both current.
  if (auto* item = dynamic_cast<TXElementView*>(selection->GetCurrentHitItem())) return item == this;
  return owner->GetRootItemView() == this;
}

// Builds the menu from live command states, tracks it and sends the choice on. The answer is 1
// once a menu was shown, even when the user dismisses it; 0 means only that there is no owner.
int TXElementView::ShowCommandMenu(const std::vector<uint32_t>& entries, POINT at) {
  TXReportController* owner = GetRootOwner();
  if (!owner) return 0;
  TXPopupMenu menu;
  for (uint32_t id : entries) {
    if (id == kSeparator) {
      menu.AppendSeparator();
      continue;
    }
    // A fresh state for each entry, so that no check mark or substitute carries over from the
    // entry before.
    TXCommandState state(id);
    // The view that builds the menu answers first; a command nobody
    // answers stays disabled.
    if (!OnUpdateCommand(id, &state)) (void)owner->OnUpdateCommand(&state);
    // After a substitution the item carries the new id. For example, entry 35236 on a sorted cell
    // is appended as 34914, and 34914 is what Track returns and the owner receives.
    const uint32_t shown = state.GetEffectiveId();
    UINT flags = state.m_bEnabled ? 0 : TXPopupMenu::kDisabled;
    if (state.m_nChecked == 1) flags |= TXPopupMenu::kChecked;
    menu.AppendItem(shown, TXCommandTable::MenuText(shown), flags);
  }
  // A context menu opens at the pointer: `at` is a point of the view, not
  // of the screen.
  POINT screen = at;
  (void)GetCursorPos(&screen);  // no pointer: the view's point
  // The choice goes to the owner rather than straight to this view, so it takes the same route as
  // a command from elsewhere. Zero or less means nothing was chosen.
  const int chosen = menu.Track(owner->GetWindow(), screen);
  if (chosen > 0) (void)owner->OnCommand(static_cast<uint32_t>(chosen));
  return 1;
}

// The answer is 1 only when the command was carried out. A failed edit gives 0, just like an
// unknown command, so derived layouts go on to their own handling in both cases.
int TXItemView::OnCommand(uint32_t command) {
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h) return 0;
  TXEditCommands& edit = *h->GetEditCommands();
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  // True when the view itself is selected as a block, as opposed to something inside it.
  const bool topLevel = IsInSelection();
  const auto ok = [](TXSuccess s) { return s.Succeeded() ? 1 : 0; };
  switch (command) {
    // The argument 0 is used for the command itself; OnUpdateCommand passes 1 to the same method.
    case 33098: return h->SyncFormulaBar(0) ? 1 : 0;
    case 33250:
    case 35247: return ok(edit.EditLabel());
    case 33272: return ok(edit.RedefineVariable());
    case 34889: return ok(edit.QuickSort());
    case 34912: return ok(edit.EditFilterValues());
    case 34914: return ok(edit.EditSorts());
    case 34916: return ok(edit.EditVariables());
    case 35244: return ok(edit.EditCellVariable());
    default: break;
  }
  // A block selected at top level takes none of these here.
  if (command == 34888 || command == 35014 || command == 35015 || command == 35016 || command == 40809) {
    if (topLevel) return 0;
    // One object that is a cell is required, but it may be empty. The block is the cell's owner,
    // which need not be this view's block.
    TXCellFmt* cell = objects.size() == 1 ? AsCell(objects[0]) : nullptr;
    const bool oneCell = cell && !cell->IsEmpty();
    TXBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
    if (command == 34888 && oneCell) return ok(edit.EditFilter());
    // Acts as a toggle: an existing filter on the variable is removed, otherwise the filter editor
    // opens.
    if (command == 35014 && oneCell && block)
      return ok(block->HasFilterOnVariable(cell->GetVariable()) ? edit.RemoveFilter() : edit.EditFilter());
    // Choosing the direction the item already has takes the sort away; the other direction adds
    // one. With an item sorted 0, command 35015 removes the sort and 35016 adds a descending one.
    if ((command == 35015 || command == 35016) && oneCell && block) {
      const int direction = command == 35015 ? 0 : 1;
      BeginUserAction(kActionSort);
      const int item = block->FindItemOfVariable(cell->GetVariable());
      // An unknown variable gives no match here, because SortDirection answers -1 for a negative
      // item while direction is 0 or 1. RemoveItemSort therefore never gets a negative item.
      if (SortDirection(*block, item) == direction) {
        block->RemoveItemSort(item, -1);
      } else if (block->TestAxisItemVariable(item)) {
        if (direction == 0) block->AddItemSortAscending(-1, item);
        else block->AddItemSortDescending(-1, item);
      }
      EndUserAction(1);  // recorded in any case
      return 1;
    }
    if (command == 40809) {
      BeginUserAction(kActionClear);
      bool cleared = false;
      TXBlockFmt* changed = nullptr;
      // Empty cells and other objects are passed over, and one cell that cannot be cleared does
      // not stop the rest. A single success is enough to record the action.
      for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (TXCellFmt* c = AsCell(*it); c && !c->IsEmpty() && c->ClearContent().Succeeded()) {
          cleared = true;
          changed = c->GetOwnerFormat();
        }
      if (cleared) {
        // The change is announced before the action ends, and once for the whole run rather than
        // per cell.
        TXBlockFmt::PropagateChangeLevel(changed, TXBlockFmt::kLevelContent);
        EndUserAction(1);
        return 1;
      }
      // Nothing was cleared: the action is closed as unused, and the command still goes on to
      // Execute below.
      EndUserAction(0);
    }
  }
  // Takes whatever was not answered above, including the five commands of the block before when
  // their conditions did not hold, for example 35014 with two cells selected.
  return h->Execute(command);
}

int TXItemView::OnUpdateCommand(uint32_t command, void* record) {
  auto* state = static_cast<TXCommandState*>(record);
  TXSelectionCommandHandler* h = state ? GetCommandHandler() : nullptr;
  if (!h) return 0;
  const bool current = IsCurrentView();
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  const TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  // False both while the bar is being edited and when no bar exists, so commands that need an idle
  // bar are disabled without one.
  const bool barIdle = bar && !bar->IsEditing();
  // Always answers 1, so a command routed through it is settled here: in a view that is not
  // current it is disabled, and derived layouts get no second say.
  const auto gated = [&](bool condition) { return Answer(state, current && condition); };
  switch (command) {
    // The box stays enabled while it shows the selected cell's formula (put
    // there by an earlier update), or every second update would clear it.
    case 33096: return gated(h->SyncFormulaBar(1) || (bar && bar->IsFilled() && h->IsSingleCell()));
    // The reverse of barIdle: these two are enabled only while the formula bar is being edited.
    case 33097:
    case 33098: return gated(h->IsSingleCell() && bar && bar->IsEditing());
    case 33135:
    case 35244:
    case 35247: return gated(h->IsSingleCell());
    case 33250: return gated(h->IsSingleFilledCell() && barIdle);
    case 33272: return gated(h->IsSingleEditableVariableCell() && barIdle);
    case 34884: return gated(h->CellsShareColumn());
    case 34885: return gated(h->CellsShareLine());
    case 34918:
    case 35017: return gated(h->CanApplyToKind1Items());
    // Each selection entry must have yielded a cell. With three entries but only two objects the
    // counts differ and the command is disabled, although both objects are cells.
    case 40809: return gated(AllCells(objects) && h->GetSelection()->GetCount() == static_cast<int>(objects.size()));
    // Claimed only when it applies; otherwise it leaves the switch and takes the general path
    // below instead of being disabled here.
    case 57872:
      if (h->IsSingleKind7()) return Answer(state, true);
      break;
    case 35022:
    case 35252:
    case 35253: return UpdateRankingCommand(command, state);
    default: break;
  }
  // In the current view only the three format groups are tried, in this order until one answers.
  // The 0 for other commands is what lets the derived layouts answer them.
  if (current) {
    if (h->UpdateBorderCommand(state) || h->UpdateAlignmentCommand(state) || h->UpdateFontCommand(state)) return 1;
    return 0;
  }
  return h->Update(state);
}

// Needs the handler that OnUpdateCommand has already obtained. An answer of 0 leaves the command
// to others, while a disabled state settles it.
int TXItemView::UpdateRankingCommand(uint32_t command, TXCommandState* state) {
  TXSelectionCommandHandler* h = GetCommandHandler();
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  if (objects.size() != 1) return 0;
  TXFirst* object = objects[0];
  // A selected block speaks for itself. For anything else this is the view's own block, which is
  // used further only when the entry is an area; for a cell it is replaced by the cell's owner
  // below.
  TXBlockFmt* block = AsBlock(object) ? AsBlock(object) : GetBlockFormat();
  if (!object || AsBlock(object)) {
    if (!block) return 0;
    // For a whole block or an area only 35253 can be enabled, as the other two need a single
    // variable.
    if (command == 35253) return Answer(state, HasSorts(*block));
    return Answer(state, false);
  }
  TXCellFmt* cell = AsCell(object);
  if (!cell || cell->IsEmpty()) return 0;
  block = cell->GetOwnerFormat();
  const TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  const TXVariableEntry* entry = dict ? dict->GetEntry(cell->GetVariable()) : nullptr;
  // A variable unknown to the dictionary, or one of another role, is left unanswered rather than
  // disabled.
  if (!entry || entry->GetType() != kTXRoleDimension) return 0;
  const uint32_t v = cell->GetVariable();
  if (!block->IsVariableKind5to7Plain(v)) return Answer(state, false);
  const int axis = block->GetItemAxis(block->FindItemOfVariable(v));
  const bool sorts = HasSorts(*block);
  switch (command) {
    // An existing ranking keeps the command enabled and checked. Without one, any sort in the
    // block disables it: ranked false with sorts true gives disabled, and both false gives enabled
    // and unchecked.
    case 35022: {
      const bool ranked = block->HasAxisSortFor(v, axis);
      return Answer(state, ranked || !sorts, ranked ? 1 : 0);
    }
    // 35252 and 35253 exclude each other: the first needs a block without sorts, the second one
    // with sorts. The choice made for 35255 in the block layouts follows the same test.
    case 35252: return Answer(state, !sorts);
    default: return Answer(state, sorts);
  }
}

// ---- Block layouts.

int TXBlockLayout::OnCommand(uint32_t command) {
  // The base answers 0 for failed commands as well as unknown ones, so the cases below can see
  // either.
  if (TXItemView::OnCommand(command)) return 1;
  TXSelectionCommandHandler* h = GetCommandHandler();
  TXBlockFmt* block = GetBlockFormat();
  if (!h || !block) return 0;
  TXEditCommands& edit = *h->GetEditCommands();
  const auto ok = [](TXSuccess s) { return s.Succeeded() ? 1 : 0; };
  switch (command) {
    case 34813: return DeleteSelection();
    case 34887: return ok(edit.InsertBreak());
    case 34910: return ok(edit.EditBreaks());
    case 35013: {
      // Checked (every cell stands for an entry): the entries go; else the
      // break of the calculation.
      const std::vector<TXCellFmt*> cells = Cells(h->GetSelectedObjects());
      auto* grid = dynamic_cast<TXReportBlockFmt*>(block);
      // The same test decides in OnUpdateCommand whether 35013 is shown checked. The two must stay
      // in step, or the mark would promise a different action from the one run here.
      if (!grid || !grid->CellsHaveAxisEntry(cells)) return ok(edit.InsertBreak());
      h->GetSelection()->Clear();  // the selected cells go with their entries
      BeginUserAction(kActionAxisEntries);
      const bool changed = grid->AddAxisEntriesForCells(cells).Succeeded();
      EndUserAction(changed ? 1 : 0);
      return changed ? 1 : 0;
    }
    case 35020:
    case 35237:
    case 35241: return ok(edit.EditBlockOptions());
    case 40811: return IsCurrentView() ? h->GetSelection()->SelectAll(this) : 0;
    default: return 0;
  }
}

// Removes what is selected from the block (or the block itself when it is
// selected at top level); one undo step exactly when something went.
int TXBlockLayout::DeleteSelection() {
  TXSelectionCommandHandler* h = GetCommandHandler();
  TXBlockFmt* block = GetBlockFormat();
  if (!h || !block) return 0;
  // Opened before anything is known to be removable; the single EndUserAction at the end then
  // records or drops it, so no path in between may return.
  BeginUserAction(kActionDelete);
  bool removed = false;
  // What is selected goes: nothing may hold it afterwards (an undo or a
  // repaint before the next layout would reach it through the selection).
  if (IsInSelection()) {
    h->GetSelection()->Clear();
    removed = RemoveFromParent();
  } else {
    // The pointers are copied out first, because the selection is cleared before the cells are
    // removed. Cells owned by another block are left out.
    TXPtrArrayOf<TXCellFmt> cells;
    for (TXFirst* o : h->GetSelectedObjects())
      if (TXCellFmt* c = AsCell(o); c && c->GetOwnerFormat() == block) cells.Add(c);
    // With no cell of this block among the objects, the selection stays as it was and nothing is
    // removed.
    if (cells.GetSize() > 0) h->GetSelection()->Clear();
    // The cells that went count even when the emptied block cannot go.
    removed = cells.GetSize() > 0 && block->RemoveCells(cells).Succeeded();
    if (removed) {
      // A block that lost its last cell is removed too, and RemoveFromParent then announces the
      // change on the parent. Only when the block stays, or cannot be removed, is the change
      // announced on the block itself.
      if (!block->IsEmpty() || !RemoveFromParent()) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
    }
  }
  EndUserAction(removed ? 1 : 0);
  return removed ? 1 : 0;
}

// Removes the view's block by finding it among the children of the parent block's structure tree.
// It opens no user action, so the caller must have one open. A root view, or a block without a
// report, gives false.
bool TXElementView::RemoveFromParent() {
  TXElementView* parent = GetParentView();
  TXBlockFmt* parentBlock = parent ? parent->GetBlockFormat() : nullptr;
  TXBlockFmt* block = GetBlockFormat();
  _TXReport* report = dynamic_cast<_TXReport*>(block ? block->GetOwnerReport() : nullptr);
  if (!parentBlock || !report) return false;
  // The tree is a temporary owned here; a null tree ends the loop at once and leads to false.
  std::unique_ptr<TXStructureNode> tree(report->CreateStructureNode(parentBlock));
  for (int i = 0; tree && i < tree->GetChildCount(); ++i)
    if (tree->GetChild(i)->GetFormat() == block) {
      // The method returns right after the removal, on failure too, so the loop never goes on over
      // a changed child list.
      if (tree->RemoveChild(i, 0).Failed()) return false;
      TXBlockFmt::PropagateChangeLevel(parentBlock, TXBlockFmt::kLevelContent);
      return true;
    }
  return false;
}

int TXBlockLayout::OnUpdateCommand(uint32_t command, void* record) {
  if (TXItemView::OnUpdateCommand(command, record)) return 1;
  auto* state = static_cast<TXCommandState*>(record);
  TXSelectionCommandHandler* h = state ? GetCommandHandler() : nullptr;
  TXBlockFmt* block = GetBlockFormat();
  if (!h || !block) return 0;
  const bool current = IsCurrentView();
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  // Counts selection entries, which can differ from the number of objects, so "exactly one entry"
  // is asked of the selection itself.
  const int entries = h->GetSelection()->GetCount();
  // Null for several objects, an empty cell or an embedded object. The values below then fall back
  // to variable 0, item -1 and unsorted, and every later use tests the cell first.
  TXCellFmt* cell = OneCell(objects);
  const uint32_t v = cell ? cell->GetVariable() : 0;
  const int item = cell ? block->FindItemOfVariable(v) : -1;
  int order = 2;
  const bool sorted = cell && block->GetSortOrder(v, order, -1, nullptr);
  const auto* grid = dynamic_cast<const TXReportBlockFmt*>(block);
  switch (command) {
    case 20501: return Substitute(state, 20502);
    case 20503: return Substitute(state, 20505);
    case 34813: return Answer(state, h->CoversBlockCells() != 0);
    case 34910:
    case 34912:
    case 34914:
    case 34979:
    case 34980:
    case 35030: return Answer(state, true);
    case 34880:
    case 35021: return Answer(state, current && h->IsSingleUsablePart());
    case 34883:
    case 34905:
    case 34907:
    case 35011:
    case 35012: return Answer(state, current && !objects.empty());
    case 34887: return Answer(state, current && grid && h->HasApplicableRange(grid));
    // Three outcomes: cells that all have an entry give enabled and checked, suitable cells
    // without a conflict give enabled and unchecked, and the rest are disabled. The entry test
    // comes before the conflict is looked at, so a conflict does not block taking entries away.
    case 35013: {
      bool conflict = false;
      if (!current || !grid || !grid->CheckCellsForCalculation(Cells(objects), conflict)) return Answer(state, false);
      if (grid->CellsHaveAxisEntry(Cells(objects))) return Answer(state, true, 1);
      return Answer(state, !conflict);
    }
    // Only for a variable without a filter. Once it has one, 35014 shows the check mark and 35234
    // leads to 34912 instead.
    case 34888: return Answer(state, current && cell && block->IsVariableKind5or6(v) && !block->HasFilterOnVariable(v));
    case 34889: return Answer(state, current && cell && block->IsVariableKind5to7(v) && !sorted);
    case 34900:
    case 35009:
    case 35010:
    case 35028: return Answer(state, current && entries == 1);
    case 34902:
    case 35029: return Answer(state, current && h->IsSingleOrEmptyKind1());
    case 35014: {
      const bool filterable = cell && block->IsVariableKind5or6(v);
      return Answer(state, current && filterable, filterable && block->HasFilterOnVariable(v) ? 1 : 0);
    }
    case 35015:
    // At most one of the pair is checked: with an item sorted 0, 35015 is checked and 35016 is
    // enabled without a mark. Both can be chosen, since the checked one removes the sort.
    case 35016: {
      const bool sortable = cell && block->IsVariableKind5to7(v);
      return Answer(state, sortable, sortable && SortDirection(*block, item) == (command == 35015 ? 0 : 1) ? 1 : 0);
    }
    case 35020:
    case 35237:
    // The options object is built only to learn whether the cell's part has options, and is then
    // dropped.
    case 35241: return Answer(state, cell && TXBlockOptionsData().InitFromCell(cell).Succeeded());
    // Shows one entry for two actions, using the tests of 35013: 34910 when the cells have
    // entries, 34887 when a calculation is possible without conflict, else disabled.
    case 35233: {
      bool conflict = false;
      if (grid && grid->CellsHaveAxisEntry(Cells(objects))) return Substitute(state, 34910);
      if (grid && grid->CheckCellsForCalculation(Cells(objects), conflict) && !conflict)
        return Substitute(state, 34887);
      return Answer(state, false);
    }
    case 35234: return Substitute(state, cell && block->HasFilterOnVariable(v) ? 34912 : 34888);
    case 35235: {
      // The entry edits the part's aggregates when it shows some, else it
      // adds them; a part without options leaves it disabled.
      TXBlockOptionsData options;
      TXAggregateStates states{};
      // The order matters: without a cell InitFromCell is not called, and states are read only
      // from filled options. The substitute is set even though the command is disabled, so the
      // menu shows the text of 35237 greyed.
      if (!cell || options.InitFromCell(cell).Failed() || options.GetStates(0, states).Failed()) {
        state->SetSubstitute(35237);
        return Answer(state, false);
      }
      // One aggregate that is not off is enough to offer 35241.
      const bool shown = std::any_of(states.begin(), states.end(), [](int32_t s) { return s != TXAggregateChoice::kOff; });
      return Substitute(state, shown ? 35241 : 35237);
    }
    case 35236: return Substitute(state, cell && sorted ? 34914 : 34889);
    case 35255: return Substitute(state, HasSorts(*block) ? 35253 : 35252);
    // Not offered while the report has a drill object, nor in a view that is not current.
    case 40811: return Answer(state, current && !GetRootOwner()->GetReport()->GetDrillObject());
    default: return 0;
  }
}

int TXBlockLayout::ShowContextMenu(POINT at) {
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  // True for an empty list and for one holding only nulls, so a selected area gets the menu of the
  // whole block.
  const bool none = std::none_of(objects.begin(), objects.end(), [](TXFirst* o) { return o != nullptr; });
  if (none || IsInSelection())
    return ShowCommandMenu(TXContextMenus::kBlockWhole, at);
  return ShowCommandMenu(TXContextMenus::Entries(TXContextMenus::kBlockCells, h->IsSingleKind7()), at);
}

int TXWOBMatrixLayout::OnUpdateCommand(uint32_t command, void* record) {
  auto* state = static_cast<TXCommandState*>(record);
  // Both substitutions come before the base is asked, so the shared ids 35104 and 35105 always
  // turn into this layout's own commands.
  if (state && command == 35104) return Substitute(state, 34844);
  if (state && command == 35105) return Substitute(state, 35072);
  if (TXBlockLayout::OnUpdateCommand(command, record)) return 1;
  // Reached only when the base left the command open; the layout's own commands are then enabled
  // without further conditions.
  if (state && (command == 34844 || command == 35072)) return Answer(state, true);
  return 0;
}

int TXWOBTableLayout::OnUpdateCommand(uint32_t command, void* record) {
  auto* state = static_cast<TXCommandState*>(record);
  // The same shared ids as in the matrix layout lead to different commands here: 35104 gives 34922
  // instead of 34844.
  if (state && command == 35104) return Substitute(state, 34922);
  if (state && command == 35105) return Substitute(state, 35070);
  if (TXBlockLayout::OnUpdateCommand(command, record)) return 1;
  if (state && (command == 34922 || command == 35070)) return Answer(state, true);
  return 0;
}

// ---- Free-form layouts.

int TXFFTableLayoutBase::OnCommand(uint32_t command) {
  if (TXItemView::OnCommand(command)) return 1;
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h) return 0;
  if (command == 34813) return DeleteSelection();
  return 0;
}

// Nothing selected: not handled and no action opened. An area first: the
// first break variable of its section leaves the block, counted only when
// the block removes it. Objects: the selected cells and nested blocks.
int TXFFTableLayoutBase::DeleteSelection() {
  TXSelectionCommandHandler* h = GetCommandHandler();
  TXBlockFmt* block = GetBlockFormat();
  TXSelectionController* selection = h ? h->GetSelection() : nullptr;
  // Checked before BeginUserAction, so an empty selection leaves no opened action behind.
  if (!block || !selection || selection->GetCount() == 0) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  BeginUserAction(kActionDelete);
  bool removed = false;
  // A null first entry means an area is selected. Its place is then known only from the
  // selection's first hit, which is why the hit and not the object is passed on.
  if (!objects.empty() && objects[0] == nullptr) {
    removed = RemoveSectionBreak(selection->GetEntryHit(0));
  } else {
    // Cells showing a section variable first, last to first; then the rest
    // in selection order.
    TXPtrArrayOf<TXCellFmt> sectionCells, cells;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      if (TXCellFmt* c = AsCell(*it); c && c->IsSectionVariable()) sectionCells.Add(c);
    for (TXFirst* o : objects)
      if (TXCellFmt* c = AsCell(o); c && !c->IsSectionVariable()) cells.Add(c);
    // The two groups are removed by separate calls, so a failure in one does not hold back the
    // other; either success counts.
    if (sectionCells.GetSize() > 0 && block->RemoveCells(sectionCells).Succeeded()) removed = true;
    if (cells.GetSize() > 0 && block->RemoveCells(cells).Succeeded()) removed = true;
    auto* report = dynamic_cast<_TXReport*>(block->GetOwnerReport());
    for (TXFirst* o : objects) {
      TXBlockFmt* nested = AsBlock(o);
      if (!nested || !report) continue;
      // A new tree for each nested block, because removing one shifts the positions of the
      // children after it and RemoveChild works by index.
      std::unique_ptr<TXStructureNode> tree(report->CreateStructureNode(block));
      for (int i = 0; tree && i < tree->GetChildCount(); ++i)
        if (tree->GetChild(i)->GetFormat() == nested) {
          if (tree->RemoveChild(i, 0).Succeeded()) removed = true;
          break;
        }
    }
  }
  // One announcement covers the break, the cells and the nested blocks together, before the action
  // is closed.
  if (removed) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  EndUserAction(removed ? 1 : 0);
  return removed ? 1 : 0;
}

bool TXFFTableLayoutBase::RemoveSectionBreak(const TXCellPosition* hit) {
  return TXRemoveAreaSectionBreak(GetBlockFormat(), hit);
}

int TXFFTableLayoutBase::OnUpdateCommand(uint32_t command, void* record) {
  if (TXItemView::OnUpdateCommand(command, record)) return 1;
  auto* state = static_cast<TXCommandState*>(record);
  TXSelectionCommandHandler* h = state ? GetCommandHandler() : nullptr;
  if (!h) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  TXSelectionController* selection = h->GetSelection();
  const int entries = selection->GetCount();
  // False for an empty selection as well as for an area, so cases that treat the two differently
  // also test whether the list is empty.
  const bool firstIsObject = !objects.empty() && objects[0] != nullptr;
  // Needs as many cells as selection entries; an entry that gave no object makes it false.
  const bool cells = AllCells(objects) && entries == static_cast<int>(objects.size());
  TXBlockFmt* block = GetBlockFormat();
  switch (command) {
    case 20501:
    case 20503: return Answer(state, false);
    case 34813: {
      // Settles two cases in one line: an object enables the delete, an empty selection disables
      // it. Only an area goes on.
      if (firstIsObject || objects.empty()) return Answer(state, firstIsObject);
      int position = 0;
      // TXAreaSection runs first and fills in position, which is tested after it. An area at
      // position 0 leaves the command disabled.
      return Answer(state, TXAreaSection(block, selection->GetEntryHit(0), position) && position > 0);
    }
    case 34902:
    case 35029:
      if (entries != 1) return 0;
      return Answer(state, h->IsSingleOrEmptyKind1());
    case 34905:
    case 34907:
    case 35009:
    case 35010:
    case 35011:
    case 35012: return Answer(state, cells);
    case 34979:
    case 34980:
    case 34984: return Answer(state, firstIsObject);
    case 35240:
      if (cells) return Substitute(state, 34905);
      return Answer(state, false);
    // Offered only for a selected area: the list has an entry but its first one is null.
    case 35255:
      if (!objects.empty() && !firstIsObject && block && HasSorts(*block)) return Substitute(state, 35253);
      return Answer(state, false);
    case 40811: return Answer(state, !GetRootOwner()->GetReport()->GetDrillObject());
    default: return 0;
  }
}

int TXFFTableLayoutBase::ShowContextMenu(POINT at) {
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  const bool anyObject = std::any_of(objects.begin(), objects.end(), [](TXFirst* o) { return o != nullptr; });
  if (!anyObject) return ShowCommandMenu(TXContextMenus::kFreeFormEmpty, at);
  // A nested block selected alone gets its own view's menu. The comparison with this keeps the
  // view from calling itself without end; with no other view under the hit, the menu for one
  // object is used.
  if (objects.size() == 1 && AsBlock(objects[0]))
    if (auto* view = dynamic_cast<TXElementView*>(h->GetSelection()->GetCurrentHitItem()); view && view != this)
      return view->ShowContextMenu(at);
  if (objects.size() == 1)
    return ShowCommandMenu(TXContextMenus::Entries(TXContextMenus::kFreeFormOne, h->IsSingleKind7()), at);
  return ShowCommandMenu(TXContextMenus::kFreeFormMany, at);
}

// A nested block selected alone takes the free-form table's commands.
TXElementView* TXFFTableLayout::NestedBlockView() {
  // Null means "handle it here". The view comes from the first selection entry's hit, and this
  // view is ruled out so that the forwarding methods below cannot call themselves again.
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h || h->GetSelectedObjects().size() != 1 || !AsBlock(h->GetSelectedObjects()[0])) return nullptr;
  const TXCellPosition* hit = h->GetSelection()->GetEntryHit(0);
  auto* view = hit ? dynamic_cast<TXElementView*>(hit->GetOwnerItem()) : nullptr;
  return view != this ? view : nullptr;
}

int TXFFTableLayout::OnCommand(uint32_t command) {
  // The nested view's answer is final: when it gives 0, this layout does not try the command
  // itself.
  if (TXElementView* nested = NestedBlockView()) return nested->OnCommand(command);
  return TXFFTableLayoutBase::OnCommand(command);
}

int TXFFTableLayout::OnUpdateCommand(uint32_t command, void* record) {
  if (TXElementView* nested = NestedBlockView()) return nested->OnUpdateCommand(command, record);
  if (TXFFTableLayoutBase::OnUpdateCommand(command, record)) return 1;
  auto* state = static_cast<TXCommandState*>(record);
  TXSelectionCommandHandler* h = state ? GetCommandHandler() : nullptr;
  TXBlockFmt* block = GetBlockFormat();
  if (!h || !block) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  TXCellFmt* cell = OneCell(objects);
  const uint32_t v = cell ? cell->GetVariable() : 0;
  int order = 2;
  const bool sorted = cell && block->GetSortOrder(v, order, -1, nullptr);
  const bool allBlocks =
      !objects.empty() && std::all_of(objects.begin(), objects.end(), [](TXFirst* o) { return AsBlock(o); });
  // Gets a value only when NestedBlockView found no other view for the block, since otherwise the
  // command was already passed on above.
  TXBlockFmt* oneBlock = objects.size() == 1 ? AsBlock(objects[0]) : nullptr;
  switch (command) {
    case 34888: return Answer(state, cell && block->IsVariableKind5or6(v) && !block->HasFilterOnVariable(v));
    case 35014: {
      const bool filterable = cell && block->IsVariableKind5or6(v);
      return Answer(state, filterable, filterable && block->HasFilterOnVariable(v) ? 1 : 0);
    }
    case 34889: return Answer(state, cell && block->IsVariableKind5to7(v) && !sorted);
    case 34910: return Answer(state, oneBlock && (oneBlock->GetBlockKind() == 1 || oneBlock->GetBlockKind() == 2));
    case 34912: return Answer(state, !objects.empty());
    case 34914:
      return Answer(state, (cell && block->IsVariableKind5to7(v)) ||
                               (oneBlock && (oneBlock->GetBlockKind() == 1 || oneBlock->GetBlockKind() == 2)));
    case 35015:
    // Any suitable single cell enables both directions. The order is looked at only when sorted is
    // true, because it otherwise still holds the starting value 2.
    case 35016: return Answer(state, cell != nullptr, sorted && order == (command == 35015 ? 0 : 1) ? 1 : 0);
    case 35030:
    case 35104: return Answer(state, allBlocks);
    default: return 0;
  }
}

int TXFFTableLayout::ShowContextMenu(POINT at) {
  if (TXElementView* nested = NestedBlockView()) return nested->ShowContextMenu(at);
  return TXFFTableLayoutBase::ShowContextMenu(at);
}

int TXPageCapLayout::OnCommand(uint32_t command) { return TXFFTableLayoutBase::OnCommand(command) ? 1 : 0; }

int TXPageCapLayout::OnUpdateCommand(uint32_t command, void* record) {
  auto* state = static_cast<TXCommandState*>(record);
  TXSelectionCommandHandler* h = state ? GetCommandHandler() : nullptr;
  // Comes before the base is asked, and applies only when one area is selected. For other
  // selections 34768 goes to the base like any other command.
  if (h && command == 34768) {
    const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
    if (objects.size() == 1 && !objects[0]) {
      const auto* caption = dynamic_cast<const TXPageCapFmt*>(GetModelObject());
      // A model object that is not a page caption is treated like one that is not a footer and
      // gives 35238.
      return Substitute(state, caption && caption->GetKind() == TXPageCapFmt::kPageFooter ? 35239 : 35238);
    }
  }
  if (TXFFTableLayoutBase::OnUpdateCommand(command, record)) return 1;
  if (!h) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  switch (command) {
    case 35238:
    case 35239: return Answer(state, true);
    case 35240:
      if (AllCells(objects)) return Substitute(state, 34905);
      return Answer(state, false);
    default: return 0;
  }
}

int TXPageCapLayout::ShowContextMenu(POINT at) {
  TXSelectionCommandHandler* h = GetCommandHandler();
  if (!h) return 0;
  const std::vector<TXFirst*>& objects = h->GetSelectedObjects();
  // Only one selected area gets the caption menu; an empty selection or several objects get the
  // same entries as a single object.
  if (objects.size() == 1 && !objects[0]) return ShowCommandMenu(TXContextMenus::kCaptionEmpty, at);
  return ShowCommandMenu(TXContextMenus::Entries(TXContextMenus::kFreeFormOne, h->IsSingleKind7()), at);
}
