/*
 * Runs the editing commands of a report's selection: each checks what is selected, lets a dialog
 * or a working object make the change, and records it as one undoable user action. Commands that
 * work on the selected objects first take a fresh list of them with Refill and derive the cell,
 * its block and the dictionary from that list. A local Action brackets the change, so an early
 * return drops the step, and only Keep or the apply of a working object makes it stay. After a
 * direct change the block is marked with PropagateChangeLevel so that its content is computed
 * again. Two free functions find and remove the break behind a selected area for DeleteSelection.
 */
#include "layoutcore/interact/edit_commands.h"

#include <algorithm>
#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dialogs.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/block_format_target.h"
#include "layoutcore/formatdlg/cell_format_target.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/interact/block_dialog_service.h"
#include "layoutcore/interact/block_edit_session.h"
#include "layoutcore/dialogs/alerter_edit_session.h"
#include "layoutcore/dialogs/alerters_dlg.h"
#include "layoutcore/dialogs/block_options_data.h"
#include "layoutcore/dialogs/arrange_dlgs.h"
#include "layoutcore/dialogs/cell_size_dlg.h"
#include "layoutcore/dialogs/dialog_data.h"
#include "layoutcore/dialogs/label_dlg.h"
#include "layoutcore/dialogs/sorts_dlg.h"
#include "layoutcore/dialogs/break_sheet.h"
#include "layoutcore/dialogs/filter_dlgs.h"
#include "layoutcore/dialogs/sorts_dlg_data.h"
#include "layoutcore/interact/block_prompt_dialog.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/ranking_editor.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/sort_break_list_adapter.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/element_view.h"
#include "textpool/text_pool.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/message_box.h"

namespace {
constexpr uint32_t kFormulaBar = 33096;
// The kAction ids name the user action handed to RunUserAction. Some are shared: a committed
// formula, a chosen or redefined variable and a new label all run under kActionFormula, and a
// picture and an OLE object both under kActionPicture.
constexpr uint32_t kActionFormula = 21091;
constexpr uint32_t kActionFormatBlocks = 21069;
constexpr uint32_t kActionFormatCells = 21070;
constexpr uint32_t kActionInsertCells = 21079;
constexpr uint32_t kActionInsertRow = 21081;
constexpr uint32_t kActionInsertColumn = 21080;
constexpr uint32_t kActionPicture = 21101;
constexpr uint32_t kActionRanking = 21111;
constexpr uint32_t kActionRemoveFilter = 21075;
constexpr uint32_t kActionInsertBreak = 21078;
constexpr uint32_t kActionVariables = 21082;
constexpr uint32_t kActionQuickSort = 21083;
constexpr uint32_t kActionQuickSortByPlace = 21084;
constexpr uint32_t kActionAlerters = 21104;
constexpr uint32_t kActionBlockOptions = 21067;
constexpr uint32_t kActionSorts = 21085;
constexpr uint32_t kActionBreaks = 21066;
constexpr uint32_t kActionFilterValues = 21073;
constexpr uint32_t kActionFilters = 21074;
constexpr uint32_t kActionDelete = 21094;
constexpr uint32_t kActionCellSize = 21068;
constexpr uint32_t kActionAlign = 21064;
constexpr uint32_t kTextSortsLost = 21138;
constexpr uint32_t kTextBlockCaption = 21140;
constexpr uint32_t kCellsSheetTitle = 20525;

const TXTextEntry kEditingTexts[] = {
    {TXEditCommands::kTextParseFailed, "The formula cannot be read. Correct the selected part."},
};
// Only the side effect counts: the initializer adds the table to the text pool when the module is
// loaded, before a command can ask for the text.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore editing", kEditingTexts);

// Answers null both for an object that is not a cell and for a null entry, which the list of
// selected objects can hold, so callers need one test only.
TXCellFmt* AsCell(TXFirst* object) { return dynamic_cast<TXCellFmt*>(object); }

// Walks the list in order and answers the first ranking, passing over ordinary sorts; a null list
// counts as an empty one.
const TXRankingDescr* FirstRanking(const TXSortDescrList* list) {
  for (int i = 0; list && i < list->GetSize(); ++i)
    if (const auto* r = dynamic_cast<const TXRankingDescr*>(list->GetAt(i))) return r;
  return nullptr;
}

// The user action of one command: begun at construction, ended with drop
// unless kept (the working objects that apply a change keep it themselves).
class Action {
 public:
  // A null report is accepted: neither the start nor the end is then called, and the command runs
  // without an action.
  Action(_TXReport* report, uint32_t id) : m_report(report) {
    if (m_report) m_report->RunUserAction(id);
  }
  // Runs on every way out of the scope, so a command that returns on a failure needs no cleanup of
  // its own. m_keep is still 0 then, and the action ends as dropped.
  ~Action() {
    if (m_report) m_report->EndUserAction(m_keep);
  }
  void Keep() { m_keep = 1; }

 private:
  // Not owned; the report must outlive the bracket, because the destructor calls it.
  _TXReport* m_report;
  int m_keep = 0;
};
}  // namespace

TXEditCommands::TXEditCommands() = default;
TXEditCommands::~TXEditCommands() = default;

// The pointer is stored even when it is null. The answer is then a failure, and the commands find
// no selection to work on.
TXSuccess TXEditCommands::Attach(TXSelectionController* selection) {
  m_pSelection = selection;
  return TXSuccess::From(selection != nullptr);
}

// Clearing first matters: without a selection controller the list must end up empty, not keep
// objects of an earlier command that may be gone by now. Only m_objects is renewed here; m_nKind,
// which several commands test, is left as it was set.
void TXEditCommands::Refill() {
  m_objects.clear();
  if (m_pSelection) (void)m_pSelection->CollectSelectedObjects(m_objects);  // empty is a valid selection
}

_TXReport* TXEditCommands::GetReport() const { return m_pSelection ? m_pSelection->GetReport() : nullptr; }

// Copies the pointers into the array type that the dialog data objects take in Fill; the objects
// themselves are not copied.
TXPtrArrayOf<TXFirst> TXEditCommands::Items() const {
  TXPtrArrayOf<TXFirst> items;
  for (TXFirst* o : m_objects) items.Add(o);
  return items;
}

// Exactly one object must be selected and it must be a cell. Two selected cells give null, just as
// an empty selection or a selected block does.
TXCellFmt* TXEditCommands::SingleCell() const { return m_objects.size() == 1 ? AsCell(m_objects[0]) : nullptr; }

// Passing null through lets callers write BlockOf(SingleCell()) unchecked. It also means that a
// block found this way proves that the cell is not null.
TXBlockFmt* TXEditCommands::BlockOf(const TXCellFmt* cell) const { return cell ? cell->GetOwnerFormat() : nullptr; }

// ---- Formula bar.

TXSuccess TXEditCommands::CommitFormulaBar() {
  // Takes the first selected object as the target, even when several are selected. Empty text
  // clears the cell; other text is checked, compiled into a variable, tested against the block's
  // other computed variables and then shown by ShowVariable.
  Refill();
  TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  TXCellFmt* cell = m_objects.empty() ? nullptr : AsCell(m_objects[0]);
  TXBlockFmt* block = BlockOf(cell);
  _TXReport* report = GetReport();
  if (!bar || !cell || !block) return TXSuccess::Failure();
  const TXString text = bar->GetText();
  // Empty text is no formula to compile: the cell loses its content in an action of its own, and
  // the dictionary is not needed.
  if (text.IsEmpty()) {
    Action action(report, kActionFormula);
    // The value 0 announces the change before the cell is touched; where a matching call with 1
    // follows, it comes after the new content is set.
    block->NotifyCellChange(cell, 0);
    if (cell->ClearContent().Failed()) return TXSuccess::Failure();
    action.Keep();
    TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
    return TXSuccess::Success();
  }
  TXVariableDictionnary* dict = block->GetDictionary();
  if (!dict) return TXSuccess::Failure();
  TXFormulaError err;
  // A running in-place editor keeps the focus: the text is not checked
  // against the bar (whose range it would select), only compiled below.
  const bool editing = m_pSelection && m_pSelection->GetRunningEditor();
  if (!editing && dict->CheckFormula(text.str(), err).Failed()) {
    (void)TXMessageBoxByIdWithText(kTextParseFailed, TXTextPool::Get(kTextParseFailed));
    // The focus goes back to the bar with the range the parser reported selected, which is the
    // part the message asks the user to correct.
    bar->SetFocus();
    bar->SetSelection(err.m_begin, err.m_end);
    return TXSuccess::Failure();
  }
  const uint32_t made = dict->CreateFormulaVariable(text.str(), TXString(), err);
  // The block's computed variables and the new one must go together.
  TXVariableList together;
  if (const TXBlockDescr* computed = block->GetCalcStruct(); computed && computed->GetItemList())
    for (int i = 0; i < computed->GetItemList()->GetSize(); ++i)
      if (const uint32_t v = block->GetItemVariable(i)) together.push_back(v);
  // A variable that could not be made is 0 and is still appended here, but the test below looks at
  // it first, so the dictionary is not asked about a list with a 0 in it.
  together.push_back(made);
  if (!made || !dict->AcceptsList(together)) {
    (void)TXMessageBoxByIdWithText(kTextFormulaRefused, TXTextPool::Get(kTextFormulaRefused));
    return TXSuccess::Failure();
  }
  // No action has been opened on this path so far: ShowVariable brings its own, and a refused
  // formula leaves no step.
  return ShowVariable(cell, block, made);
}

// ---- The Format sheet.

TXSuccess TXEditCommands::FormatBlocks() {
  // The action id travels in the opening structure instead of a local Action, so the sheet gets
  // the report and the id together. Only the answer 1 counts as success, and a selection the
  // target cannot attach to opens no sheet.
  Refill();
  TXBlockFormatTarget target;
  if (target.AttachSelection(m_objects, m_pSelection).Failed()) return TXSuccess::Failure();
  const TXFormatSheetOpening how{&target, TXBlockDialogService::BlockSheetTitle(target.GetBlockKind()), GetReport(),
                                 kActionFormatBlocks};
  return TXSuccess::From(TXRunFormatSheet(how) == 1);
}

// Works as FormatBlocks does, but over cells and with a fixed title, where the block sheet takes
// its title from the kind of block.
TXSuccess TXEditCommands::FormatCells() {
  Refill();
  TXCellFormatTarget target;
  if (target.AttachSelection(m_objects, m_pSelection).Failed()) return TXSuccess::Failure();
  const TXFormatSheetOpening how{&target, kCellsSheetTitle, GetReport(), kActionFormatCells};
  return TXSuccess::From(TXRunFormatSheet(how) == 1);
}

// ---- The spacing, cell-size and align dialogs. The data objects' apply
// keeps the action; spacing runs in none.

TXSuccess TXEditCommands::RunDialog20529() {
  Refill();
  TXDialogData20529 data;
  if (data.Fill(Items(), m_pSelection).Failed()) return TXSuccess::Failure();
  TXDialog20529 dialog(&data);
  return TXSuccess::From(dialog.DoModal() == 1);
}

TXSuccess TXEditCommands::RunDialog20842() {
  Refill();
  TXDialogData20842 data;
  // Filled before the action is opened, so a selection the data object refuses starts no user
  // action at all.
  if (data.Fill(Items(), m_pSelection).Failed()) return TXSuccess::Failure();
  Action action(GetReport(), kActionCellSize);
  TXDialog20842 dialog(&data);
  return TXSuccess::From(dialog.DoModal() == 1);
}

TXSuccess TXEditCommands::RunDialog20527() {
  // Same order as for the cell size: fill, then open the action, then ask. A cancelled dialog lets
  // the bracket drop the action.
  Refill();
  TXDialogData20527 data;
  if (data.Fill(Items(), m_pSelection).Failed()) return TXSuccess::Failure();
  Action action(GetReport(), kActionAlign);
  TXAlignDlg dialog(&data);
  return TXSuccess::From(dialog.DoModal() == 1);
}

// ---- Insertion.

TXSuccess TXEditCommands::RunPrompt(int mode, uint32_t action) {
  // Shared by the three insertion prompts, which differ in mode and action id. The mode is also
  // remembered in m_nPromptMode. Here the action is open before Fill, so a failed Fill ends it as
  // dropped.
  Refill();
  m_nPromptMode = mode;
  TXDialogData20528 data;
  Action bracket(GetReport(), action);
  if (data.Fill(mode, Items(), m_pSelection).Failed()) return TXSuccess::Failure();
  TXBlockPromptDialog dialog(&data);
  // Both must hold: the dialog was confirmed and the data object accepted the request. A confirmed
  // dialog alone is not yet success.
  return TXSuccess::From(dialog.DoModal() == 1 && data.IsAccepted());
}

TXSuccess TXEditCommands::InsertCellsPrompt() {
  // Inserting cells asks for a selection of kind 4 or 6; the row and column prompts below leave
  // the decision to Fill.
  if (m_nKind != 4 && m_nKind != 6) return TXSuccess::Failure();
  return RunPrompt(TXDialogData20528::kModeCells, kActionInsertCells);
}
TXSuccess TXEditCommands::InsertRowPrompt() { return RunPrompt(TXDialogData20528::kModeLine, kActionInsertRow); }
TXSuccess TXEditCommands::InsertColumnPrompt() {
  return RunPrompt(TXDialogData20528::kModeColumn, kActionInsertColumn);
}

// The insertion without a prompt: the table turns the command into the mode and the choice the
// dialog would have supplied. Command 35010, for example, gives mode 1 and choice 0, so Fill gets
// 1, SetPlacement gets 0 and Apply follows at once.
TXSuccess TXEditCommands::InsertCellsDirect(uint32_t command) {
  static constexpr struct {
    uint32_t command;
    int mode, choice;
  } kDirect[] = {{35009, 1, 1}, {35010, 1, 0}, {35011, 0, 1}, {35012, 0, 0}};
  for (const auto& d : kDirect) {
    if (d.command != command) continue;
    Refill();
    TXDialogData20528 data;
    Action bracket(GetReport(), kActionInsertCells);
    if (data.Fill(d.mode, Items(), m_pSelection).Failed()) return TXSuccess::Failure();
    data.SetPlacement(d.choice);
    return data.Apply(0);
  }
  // A command that is not in the table ends here before the selection was read or an action begun.
  return TXSuccess::Failure();
}

TXSuccess TXEditCommands::InsertPicture() {
  Refill();
  // One entry of kind 3 or 4 that resolves to a single cell with a block is required; all this is
  // checked before the file dialog appears.
  if (m_pSelection == nullptr || m_pSelection->GetCount() != 1) return TXSuccess::Failure();
  const int kind = m_pSelection->GetEntryKind(0);
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  if ((kind != 3 && kind != 4) || !cell || !block) return TXSuccess::Failure();
  TXFileDialog chooser(true, TXString());
  chooser.AddEntry("*.bmp", "Bitmap (*.bmp) |*.bmp||");
  if (chooser.DoModal() != IDOK) return TXSuccess::Failure();
  // Opened only after a file was chosen, so cancelling the file dialog leaves no trace in the undo
  // list.
  Action action(GetReport(), kActionPicture);
  block->NotifyCellChange(cell, 0);
  // The picture is stored as the cell's formula, whose text is the path of the chosen file.
  if (cell->SetFormula(chooser.GetPathName()).Failed()) return TXSuccess::Failure();
  // The cell also gets the default picture's number format. Without a style or a number format
  // context this is skipped, and the insertion still counts.
  if (TXCellStyle* style = cell->GetCellStyle())
    if (const TXNumberFormatContext* context = Get_GblNumberFormatContext())
      style->SetNumberFormat(TXNumberFormatIndex(context->GetDefaultPicture(), true));
  block->NotifyCellChange(cell, 1);
  // Marks the report from its format root, where the other commands mark only the block of the
  // cell.
  if (_TXReport* report = GetReport())
    TXBlockFmt::PropagateChangeLevel(report->GetFormatRoot(), TXBlockFmt::kLevelContent);
  action.Keep();
  return TXSuccess::Success();
}

// The object the user chooses goes into the one selected cell, as one step
// kept only when an object went in.
TXSuccess TXEditCommands::InsertOleObject() {
  Refill();
  TXReportController* controller = m_pSelection ? m_pSelection->GetController() : nullptr;
  if ((m_nKind != 3 && m_nKind != 4) || !controller) return TXSuccess::Failure();
  Action action(GetReport(), kActionPicture);
  // The leading :: is needed: inside this member the plain name would find the member itself, not
  // the free function that takes a controller.
  if (::InsertOleObject(controller, nullptr).Failed()) return TXSuccess::Failure();
  action.Keep();
  return TXSuccess::Success();
}

// The selected cell's object runs its primary verb (objects here are inert
// and answer that they did not run).
TXSuccess TXEditCommands::OpenOleObject() {
  // Reads neither m_objects nor m_nKind, so no Refill is needed, and it opens no user action;
  // finding the object is left to ActivateOleObject.
  TXReportController* controller = m_pSelection ? m_pSelection->GetController() : nullptr;
  if (!controller) return TXSuccess::Failure();
  return ActivateOleObject(controller);
}

// ---- Alerters.

TXSuccess TXEditCommands::EditAlerters() {
  // Selected objects that are not cells are passed over. With no cell left the dialog still opens,
  // on a session without a block; otherwise the first cell decides which block the session gets.
  Refill();
  std::vector<TXCellFmt*> cells;
  for (TXFirst* o : m_objects)
    if (TXCellFmt* cell = AsCell(o)) cells.push_back(cell);
  _TXReport* report = GetReport();
  if (!report) return TXSuccess::Failure();
  Action action(report, kActionAlerters);  // an apply keeps it; what is left is dropped
  TXAlerterEditSession session;
  // Without a manager the dialog still opens, with no alerters to offer.
  (void)session.Begin(cells.empty() ? nullptr : BlockOf(cells[0]), cells, report->GetAlerterManager());
  TXAlertersDlg dialog(&session);
  (void)dialog.DoModal();
  // The answer depends on whether the session applied something, not on how the dialog was closed.
  return TXSuccess::From(session.IsApplied() != 0);
}

// ---- Rankings.

TXSuccess TXEditCommands::EditRanking(int removeFirst) {
  // Two paths lead to the ranking dialog. A block or an area edits the ranking the block already
  // has; a cell ranks its own variable, after asking about a sort or filter that would be lost.
  // With removeFirst set, the cell path removes a ranking instead and shows no dialog.
  Refill();
  TXBlockFmt* block = nullptr;
  bool blockPath = false;
  // A null object stands for a selected area, which has no format object of its own. Its block is
  // then looked up through the view of the hit below.
  if (m_objects.size() == 1 && (dynamic_cast<TXBlockFmt*>(m_objects[0]) || !m_objects[0])) {
    block = dynamic_cast<TXBlockFmt*>(m_objects[0]);
    blockPath = true;
  }
  TXCellFmt* cell = SingleCell();
  // An area ranks the block it lies in: the block of the view its hit was
  // located in.
  if (!block && blockPath && m_pSelection)
    if (const TXCellPosition* hit = m_pSelection->GetEntryHit(0))
      if (TXElementView* view = hit->GetLevel0().m_pView) block = view->GetBlockFormat();
  // Reached without a block in two cases: a selected cell, which supplies its owner, or an area
  // whose view gave none, which ends in the return below.
  if (!block) block = cell ? BlockOf(cell) : nullptr;
  if (!block) return TXSuccess::Success();  // nothing to rank
  int item = -1;
  TXSortDescrList* sortList = nullptr;
  TXFilterList* filters = block->GetFilterList();
  int markedSort = -1, markedFilter = -1;
  if (blockPath) {
    // Axis 0 is searched before axis 1, so with a ranking on each, the one on axis 0 is edited.
    // With none the item stays -1 and the command fails further down.
    const TXRankingDescr* ranking = FirstRanking(block->GetSortList(0));
    if (!ranking) ranking = FirstRanking(block->GetSortList(1));
    if (ranking) item = block->FindItemOfVariable(ranking->m_nRankedVariable);
  } else {
    if (!cell) return TXSuccess::Failure();
    const uint32_t variable = cell->GetVariable();
    item = block->FindItemOfVariable(variable);
    const int axis = block->GetItemAxis(item);
    sortList = block->GetSortList(axis);
    // Removes at most one ranking: the first in the axis's list that ranks the cell's variable or
    // refers to it as its own variable. Finding none is success too.
    if (removeFirst) {
      for (int i = 0; sortList && i < sortList->GetSize(); ++i)
        if (const auto* r = dynamic_cast<const TXRankingDescr*>(sortList->GetAt(i));
            r && (r->m_nRankedVariable == variable || r->GetVariable() == variable)) {
          // Opened only when a match was found, so a call that removes nothing adds no step.
          Action action(GetReport(), kActionRanking);
          sortList->RemoveAt(i);
          TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
          action.Keep();
          return TXSuccess::Success();
        }
      return TXSuccess::Success();
    }
    // Finds the first ordinary sort on the cell's variable; rankings are left out because they are
    // edited, not replaced. The loop stops as soon as the index is set.
    for (int i = 0; sortList && i < sortList->GetSize() && markedSort < 0; ++i)
      if (const TXSortDescr* d = sortList->GetAt(i); d && !d->IsRanking() && d->GetVariable() == variable)
        markedSort = i;
    markedFilter = filters ? filters->IndexOfVariable(variable) : -1;
    // Asked only when a sort or a filter is in the way. Any answer but going ahead returns before
    // an action is opened or a list is changed.
    if ((markedSort >= 0 || markedFilter >= 0) &&
        TXQuestionBox(block->TextWithVariableName(kTextSortsLost, variable), TXTextPool::Get(kTextBlockCaption),
                      kTXStay, kTextSortsLost) != kTXGoAhead)
      return TXSuccess::Failure();
    // If the axis already has a ranking, the dialog opens on that ranking's item and not on the
    // cell's own.
    if (const TXRankingDescr* ranking = FirstRanking(sortList)) item = block->FindItemOfVariable(ranking->m_nRankedVariable);
  }
  if (item < 0) return TXSuccess::Failure();
  Action action(GetReport(), kActionRanking);
  TXRankingEditor editor;
  if (!editor.InitFromIndexes(block, item, -1, -1)) return TXSuccess::Failure();
  TXRankingDlg dialog(&editor, 0);
  // The marked sort and filter go only once the user confirmed the
  // ranking: Cancel leaves both.
  const TXSortDescr* sort = markedSort >= 0 ? sortList->GetAt(markedSort) : nullptr;
  // Pointers are kept instead of the indexes because the dialog may change both lists while it
  // runs.
  const TXFilterEntry* filter = markedFilter >= 0 ? filters->GetAt(markedFilter) : nullptr;
  if (dialog.DoModal() != 1) return TXSuccess::Failure();
  // The position is looked up again, and an entry that is already gone is skipped. If the sort was
  // at 1 and a ranking has been put in front of it, it is now at 2, and removing index 1 would
  // take out the wrong entry.
  if (sort && sortList->IndexOf(sort) >= 0) sortList->RemoveAt(sortList->IndexOf(sort));
  if (filter && filters->IndexOf(filter) >= 0) (void)filters->RemoveAt(filters->IndexOf(filter));
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

// ---- Commands of the item views.

TXSuccess TXEditCommands::InsertBreak() {
  Refill();
  Action action(GetReport(), kActionInsertBreak);
  TXSortBreakListAdapter adapter;
  if (adapter.InitFromSelection(m_objects, m_pSelection).Failed()) return TXSuccess::Failure();
  // The variables are gathered in the order of the selection, and cells without one are skipped.
  // The first cell that has one also decides the axis in a crosstab.
  std::vector<uint32_t> variables;
  TXCellFmt* first = nullptr;
  for (TXFirst* o : m_objects)
    if (TXCellFmt* cell = AsCell(o); cell && cell->GetVariable()) {
      if (!first) first = cell;
      variables.push_back(cell->GetVariable());
    }
  if (variables.empty()) return TXSuccess::Failure();
  // The axis-0 list, or in a crosstab the list of the first cell's axis.
  int list = 1;
  // The list numbers run opposite to the axes: axis 1 is list 0, and everything else stays with
  // list 1.
  if (adapter.IsCrosstab())
    if (TXBlockFmt* block = BlockOf(first); block && block->GetItemAxis(block->FindItemOfVariable(first->GetVariable())) == 1)
      list = 0;
  // The count is also the index after the last level, so the new break becomes the innermost one:
  // with levels 0 and 1 present it is set as level 2.
  const int level = adapter.GetItemCount(list);
  if (adapter.SetBreakLevel(list, level, variables).Failed()) return TXSuccess::Failure();
  int options[TXSortBreakListAdapter::kOptionCount];
  adapter.GetItemOptions(list, level, options);
  (void)adapter.SetItemOptions(list, level, options);  // the new break keeps the options it was made with
  if (adapter.Commit(0).Failed()) return TXSuccess::Failure();
  action.Keep();
  return TXSuccess::Success();
}

TXSuccess TXEditCommands::RemoveFilter() {
  Refill();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  if (!cell || !block) return TXSuccess::Failure();
  Action action(GetReport(), kActionRemoveFilter);
  TXBlockEditSession session;
  // The session is positioned on the cell's variable, and that is the filter removed next. The
  // removal takes effect through Apply, whose result is the command's answer.
  if (session.Init(block, cell->GetVariable()).Failed()) return TXSuccess::Failure();
  session.RemoveCurrentFilter();
  return session.Apply(0);  // the session keeps the action
}

TXSuccess TXEditCommands::RedefineVariable() {
  Refill();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  // The dictionary was reached through the block, and the block through the cell, so testing it
  // alone covers all three before the cell is used.
  if (!dict || !TXRedefineVariable(*dict, cell->GetVariable())) return TXSuccess::Failure();
  // The dictionary changed the variable in place: an empty step for the
  // undo list, and the block computed again.
  Action action(GetReport(), kActionFormula);
  action.Keep();
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

// The variables the dictionary offers its dialog: every one it knows.
TXSuccess TXEditCommands::ShowChosenVariable(uint32_t action) {
  // Does not call Refill: it works on the list its caller has just renewed.
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  if (!dict) return TXSuccess::Failure();
  const uint32_t chosen = TXRunVariableDialog(dict->GetVariables(), cell->GetVariable());
  if (!chosen) return TXSuccess::Failure();
  return PutVariable(cell, block, chosen, action, false);
}

// Cell and block must not be null. Unlike ShowVariable, this sets the variable on the cell without
// calling ReplaceCellVariable on the block. Alerters, when they are to go, are cleared only after
// the new variable was accepted, so a refusal leaves them in place.
TXSuccess TXEditCommands::PutVariable(TXCellFmt* cell, TXBlockFmt* block, uint32_t variable, uint32_t action,
                                      bool clearAlerters) {
  Action bracket(GetReport(), action);
  block->NotifyCellChange(cell, 0);
  if (cell->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
  block->NotifyCellChange(cell, 1);
  if (clearAlerters) cell->SetAlerterList(TXArrayAlerterInfo());
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  bracket.Keep();
  return TXSuccess::Success();
}

TXSuccess TXEditCommands::EditCellVariable() {
  Refill();
  return ShowChosenVariable(kActionFormula);
}

// The data manager's dialog over the report's dictionary: on the single
// cell's variable (its block's dimensions given along), else on none.
TXSuccess TXEditCommands::EditVariables() {
  // The report's dictionary comes first and the cell's block is only the fallback, so the dialog
  // can open with nothing selected. A chosen variable goes into the cell only if there is one.
  Refill();
  _TXReport* report = GetReport();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict && block) dict = block->GetDictionary();
  if (!dict) return TXSuccess::Failure();
  std::vector<uint32_t> dimensions;
  if (const auto* grid = dynamic_cast<const TXReportBlockFmt*>(block)) {
    std::vector<TXCellFmt*> cells;
    grid->CollectCells(cells, false);
    // Collects the variables of type 0 shown in the block, each once and in cell order: cells on
    // 5, 7 and 5 give 5 and 7.
    for (const TXCellFmt* c : cells)
      if (const TXVariableEntry* e = dict->GetEntry(c->GetVariable());
          e && e->GetType() == 0 && std::find(dimensions.begin(), dimensions.end(), c->GetVariable()) == dimensions.end())
        dimensions.push_back(c->GetVariable());
  }
  // Taken before the dialog so that a different count afterwards shows that variables were added,
  // even if none was chosen for a cell.
  const size_t known = dict->GetVariables().size();
  const TXVariableDialogOutcome outcome = TXRunVariableDialog(*dict, block ? cell->GetVariable() : 0, dimensions);
  TXSuccess result = TXSuccess::Success();
  if (block && outcome.variable) {
    result = PutVariable(cell, block, outcome.variable, kActionVariables, true);
  } else if (dict->GetVariables().size() != known) {
    // New variables that nothing shows yet: still a step of their own.
    Action bracket(report, kActionVariables);
    bracket.Keep();
  }
  // Independent of the branch above: changed data is handled whether or not a variable went into a
  // cell, and does not alter the result. Without a selected block the format root forwards the
  // request.
  if (outcome.dataChanged && report) {
    report->SetModified(1);
    TXBlockFmt* asking = block ? block : report->GetFormatRoot();
    if (asking) (void)asking->ForwardToReport(1);  // without a report nothing is owed
    (void)report->RefreshViews(0);                 // a failed pass keeps the level for the next one
  }
  return result;
}

// Common start of the quick sorts: renews the selection, insists on one cell of kind 4, and fills
// data and item for the caller. A null answer means that neither may be used.
TXBlockFmt* TXEditCommands::InitQuickSort(TXSortsDlgData& data, int& item) {
  Refill();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  if (m_nKind != 4 || !cell || !block) return nullptr;
  item = block->FindItemOfVariable(cell->GetVariable());
  return data.Init(block, cell->GetVariable(), item).Succeeded() ? block : nullptr;
}

TXSuccess TXEditCommands::QuickSort() {
  TXSortsDlgData data;
  int item = -1;
  TXBlockFmt* block = InitQuickSort(data, item);
  if (!block) return TXSuccess::Failure();
  Action action(GetReport(), kActionQuickSort);
  // May decline, in contrast to the AddSort that QuickSortByPlace uses; declining drops the action
  // that was just opened.
  if (data.AddSortIfAllowed(block->GetItemAxis(item), nullptr).Failed()) return TXSuccess::Failure();
  data.Apply(0);  // keeps the action
  return TXSuccess::Success();
}

// Runs the same preparation as QuickSort and throws the data away. No action is opened and nothing
// is applied, so it can be asked just to find out whether the command is available.
TXSuccess TXEditCommands::CanQuickSort() {
  TXSortsDlgData data;
  int item = -1;
  return TXSuccess::From(InitQuickSort(data, item) != nullptr);
}

// Descending, without the ranking question. In a crosstab the cell's place
// tells the axis: a cell of the column captions (a header row part over an
// inner column part) sorts axis 1.
TXSuccess TXEditCommands::QuickSortByPlace() {
  TXSortsDlgData data;
  int item = -1;
  TXBlockFmt* block = InitQuickSort(data, item);
  if (!block) return TXSuccess::Failure();
  int axis = block->GetItemAxis(item);
  // Outside a crosstab the item's own axis stands. Inside one, row part 1 with column part 2 gives
  // axis 1, and any other pair, such as 2 and 1, gives axis 0.
  if (block->IsCrosstabLike()) {
    TXCellPlace place;
    const auto* grid = dynamic_cast<const TXReportBlockFmt*>(block);
    if (!grid || grid->LocateCell(place, SingleCell()).Failed()) return TXSuccess::Failure();
    axis = place.rowPart == 1 && place.columnPart == 2 ? 1 : 0;
  }
  Action action(GetReport(), kActionQuickSortByPlace);
  if (data.AddSort(axis, nullptr).Failed()) return TXSuccess::Failure();
  data.Apply(0);  // keeps the action
  return TXSuccess::Success();
}

// A new variable defined from the cell's, which the cell then shows.
TXSuccess TXEditCommands::EditLabel() {
  Refill();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  if (!cell || !block || !cell->GetVariable()) return TXSuccess::Failure();
  TXLabelDlg dialog(block->GetCalcStruct(), block->FindItemOfVariable(cell->GetVariable()));
  // Confirming is not enough: the dialog must also have made a variable, since 0 would leave the
  // cell with nothing to show.
  if (dialog.DoModal() != 1 || !dialog.GetNewVariable()) return TXSuccess::Failure();
  return ShowVariable(cell, block, dialog.GetNewVariable());
}

// Shared end of the formula bar and label commands. Cell and block must not be null. Everything
// that can fail comes before Keep, so a refusal ends the action as dropped.
TXSuccess TXEditCommands::ShowVariable(TXCellFmt* cell, TXBlockFmt* block, uint32_t variable) {
  Action action(GetReport(), kActionFormula);
  block->NotifyCellChange(cell, 0);
  const uint32_t old = cell->GetVariable();
  // The block is asked to swap the variable only if there was one and it differs. Going from 7 to
  // 9 calls ReplaceCellVariable and then SetVariable; from 0 to 9, or from 7 to 7, only
  // SetVariable runs.
  if (old != variable && old && block->ReplaceCellVariable(cell, variable).Failed()) return TXSuccess::Failure();
  if (cell->SetVariable(variable, false).Failed()) return TXSuccess::Failure();
  block->NotifyCellChange(cell, 1);
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  action.Keep();
  return TXSuccess::Success();
}

TXSuccess TXEditCommands::EditSorts() {
  Refill();
  // The block selected alone, else the block of the selected cells; a
  // single cell is the current variable.
  TXBlockFmt* block = m_objects.size() == 1 ? dynamic_cast<TXBlockFmt*>(m_objects[0]) : nullptr;
  TXCellFmt* cell = block ? nullptr : SingleCell();
  // With several objects selected the first one supplies the block, provided it is a cell, and no
  // variable is current: the dialog data then starts with variable 0 and item -1.
  if (!block) block = BlockOf(cell ? cell : (m_objects.empty() ? nullptr : AsCell(m_objects[0])));
  if (!block) return TXSuccess::Failure();
  const uint32_t variable = cell ? cell->GetVariable() : 0;
  TXSortsDlgData data;
  if (data.Init(block, variable, variable ? block->FindItemOfVariable(variable) : -1).Failed())
    return TXSuccess::Failure();
  Action action(GetReport(), kActionSorts);  // OK and Apply keep it
  TXSortsDlg dialog;
  if (dialog.SetData(&data).Failed()) return TXSuccess::Failure();
  (void)dialog.DoModal();  // whatever it ended with, what was applied stays
  return TXSuccess::Success();
}

TXSuccess TXEditCommands::EditFilter() {
  Refill();
  TXCellFmt* cell = SingleCell();
  TXBlockFmt* block = BlockOf(cell);
  // A cell without a variable is refused here, whereas EditFilterValues also opens with variable
  // 0.
  if (!cell || !block || !cell->GetVariable()) return TXSuccess::Failure();
  Action action(GetReport(), kActionFilterValues);
  TXBlockEditSession session;
  if (session.Init(block, cell->GetVariable()).Failed()) return TXSuccess::Failure();
  TXVariableValuesDlg dialog(&session);
  return TXSuccess::From(dialog.DoModal() == 1);  // the session's apply keeps the action
}

TXSuccess TXEditCommands::EditBreaks() {
  Refill();
  Action action(GetReport(), kActionBreaks);
  TXSortBreakListAdapter adapter;
  // The same adapter as in InsertBreak, but handed to the sheet for editing instead of being given
  // a new level directly.
  if (adapter.InitFromSelection(m_objects, m_pSelection).Failed()) return TXSuccess::Failure();
  TXDialog20799 sheet;
  if (sheet.SetData(&adapter).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(sheet.DoModal() == 1);  // the commits keep their own actions
}

TXSuccess TXEditCommands::EditFilterValues() {
  Refill();
  // The selected block, else the block of the selected part (and its variable).
  TXBlockFmt* block = m_objects.size() == 1 ? dynamic_cast<TXBlockFmt*>(m_objects[0]) : nullptr;
  uint32_t variable = 0;
  // The first selected cell supplies both block and variable even when more are selected;
  // EditSorts, by contrast, takes a variable only from a cell selected alone.
  if (!block && !m_objects.empty())
    if (TXCellFmt* cell = AsCell(m_objects[0])) {
      block = BlockOf(cell);
      variable = cell->GetVariable();
    }
  if (!block) return TXSuccess::Failure();
  Action action(GetReport(), kActionFilters);
  TXBlockEditSession session;
  if (session.Init(block, variable).Failed()) return TXSuccess::Failure();
  TXFiltersDlg dialog(&session, block->GetDictionary());
  return TXSuccess::From(dialog.DoModal() == 1);  // the session's apply keeps the action
}

// The aggregates of the selected part's variable; the data object's apply
// keeps the action.
TXSuccess TXEditCommands::EditBlockOptions() {
  Refill();
  TXCellFmt* cell = SingleCell();
  if (m_nKind != 4 || !cell) return TXSuccess::Failure();
  TXBlockOptionsData data;
  // Done before the action is opened, so a cell that has no options to show starts none.
  if (data.InitFromCell(cell).Failed()) return TXSuccess::Failure();
  Action action(GetReport(), kActionBlockOptions);
  // The service holds nothing: the report's own, when it made one, runs the
  // same dialog.
  TXBlockDialogService service;
  return TXSuccess::From(service.RunBlockOptionsDialog(&data) == 1);
}

// ---- Deleting and the popup.

TXSectionFmt* TXAreaSection(const TXBlockFmt* block, const TXCellPosition* hit, int& position) {
  // Finds the row section the hit lies in and counts its place from 0: the third section gives 2.
  // If the walk finds no match, position holds the number of sections, so callers must test the
  // returned pointer before using it.
  position = 0;
  const TXOutlineNode* node = hit ? hit->GetLevel0().m_pRowNode : nullptr;
  const TXSectionFmt* wanted = node ? node->GetOwnerSection() : nullptr;
  const auto* grid = dynamic_cast<const TXReportBlockFmt*>(block);
  if (!wanted || !grid) return nullptr;
  for (TXSectionFmt* s = grid->GetRowSections(); s; s = s->GetNext(), ++position)
    if (s == wanted) return s;
  return nullptr;
}

bool TXRemoveAreaSectionBreak(TXBlockFmt* block, const TXCellPosition* hit) {
  int position = 0;
  TXSectionFmt* section = TXAreaSection(block, hit, position);
  // The first section is refused because the entry below is built from position - 1, which would
  // be -1. A section without generators has no break to remove.
  if (!section || position == 0 || section->GetGenerators().GetSize() == 0) return false;
  // The level lies one below the section's position: a section at 2 removes level 1, identified by
  // its first generator.
  const TXAxisEntry level(0, -1, position - 1, section->GetGenerators().GetAt(0));
  return block->RemoveEntry(&level, 1).Succeeded();
}

// Acts on kind 1, an area whose section break goes, and on kind 3, cells. Any other kind changes
// nothing, yet the command still answers success and its action is dropped.
TXSuccess TXEditCommands::DeleteSelection() {
  Refill();
  _TXReport* report = GetReport();
  if (!report || !m_pSelection || m_pSelection->GetCount() == 0) return TXSuccess::Success();
  Action action(report, kActionDelete);
  std::vector<TXBlockFmt*> changed;
  if (m_nKind == 1) {
    // The area's block is the one of the view its hit was located in.
    const TXCellPosition* hit = m_pSelection->GetEntryHit(0);
    TXElementView* view = hit ? hit->GetLevel0().m_pView : nullptr;
    TXBlockFmt* block = view ? view->GetBlockFormat() : nullptr;
    if (TXRemoveAreaSectionBreak(block, hit)) changed.push_back(block);
  } else if (m_nKind == 3) {
    // The loop below can still run because Refill copied the object pointers into m_objects before
    // the selection was emptied.
    m_pSelection->Clear();  // the cells go: nothing may hold them
    for (TXFirst* o : m_objects) {
      TXCellFmt* cell = AsCell(o);
      TXBlockFmt* block = BlockOf(cell);
      if (!block) continue;
      // Cells are removed one at a time because the selected ones may belong to different blocks.
      // A removal that fails does not stop the rest, and only blocks that lost a cell are marked.
      TXPtrArrayOf<TXCellFmt> one;
      one.Add(cell);
      if (block->RemoveCells(one).Succeeded()) changed.push_back(block);
    }
  }
  if (changed.empty()) return TXSuccess::Success();
  // Marked only after all removals are done; a block that lost several cells appears several times
  // in the list.
  for (TXBlockFmt* block : changed) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  action.Keep();
  (void)report->RefreshViews(0);  // a failed pass keeps the level for the next one
  return TXSuccess::Success();
}

TXSuccess TXEditCommands::ShowPopup() {
  TXReportController* controller = m_pSelection ? m_pSelection->GetController() : nullptr;
  if (!controller) return TXSuccess::Success();
  // The menu belongs to the view under the current hit; when that item is no element view, the
  // root view shows it instead. With no view at all, nothing is shown and the answer is still
  // success.
  auto* view = dynamic_cast<TXElementView*>(m_pSelection->GetCurrentHitItem());
  if (!view) view = controller->GetRootItemView();
  if (view) (void)view->ShowContextMenu(m_popup);  // a menu closed without a choice runs nothing
  return TXSuccess::Success();
}
