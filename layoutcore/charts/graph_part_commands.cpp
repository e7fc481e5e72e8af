// The commands, command states and menus every chart part shares, and
// those of the formula bar and the format tool bar. A part whose format
// object has left its chart answers all of them, disabled, and does
// nothing: the chart view must not take them for its own.
#include <algorithm>
#include <functional>
#include <iterator>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/font.h"
#include "layoutaid/rpt_color.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/charts/graph_view_models.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "textpool/text_pool.h"
#include "tx/context_menus.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/color_chooser.h"
#include "widgetkit/command_state.h"
#include "widgetkit/command_table.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/popup_menu.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

namespace {

// Text ids handed to RunInAction and ChangeFormat to label the user action they open.
constexpr uint32_t kActionLabel = 21082;
constexpr uint32_t kActionFilterValues = 21073;
constexpr uint32_t kActionRemoveFilter = 21075;
constexpr uint32_t kActionRanking = 21111;
constexpr uint32_t kActionFontSize = 21077;
constexpr uint32_t kActionFont = 21076;
constexpr uint32_t kActionAlignment = 21064;

// The sheet titles of the parts' Format commands.
const TXTextEntry kPartTexts[] = {
    {20513, "Format Chart Title"}, {20514, "Format Axis"},         {20515, "Format Plot Area"},
    {20516, "Format Data Series"}, {20517, "Format Data Labels"},  {20518, "Format Walls"},
    {20519, "Format Legend"},      {20520, "Format Legend Key"},   {20521, "Format Legend Entry"},
    {20522, "Format Drop Lines"},  {20523, "Format High-Low Lines"}, {20524, "Format Up/Down Bars"},
};
// The initialiser is there for its side effect: the titles are registered while static objects are
// set up.
[[maybe_unused]] const bool kRegistered = TXTextPool::RegisterTable("layoutcore-chart-parts", kPartTexts);

// Alignment commands and their codes.
constexpr struct {
  // Shared by the command and the update handler, so the code that is set and the code that is
  // checked cannot drift apart.
  uint32_t command;
  int32_t code;
} kAlignments[] = {{34991, 4}, {34992, 2}, {34993, 3}};

// The commands every part answers (its kind's come on top).
bool IsSharedCommand(uint32_t id) {
  // Consulted only for a part without a chart. A shared command added to the handlers below needs
  // its id here too, or a detached part lets it pass on to the chart view.
  static const uint32_t ids[] = {33096, 33097, 33098, 33135, 33250, 33272, 34874, 34875, 34888, 34889,
                                 34979, 34980, 34988, 34989, 34990, 34991, 34992, 34993, 35007, 35014,
                                 35015, 35016, 35022, 35234, 35236, 35244, 35247, 35252, 35253};
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// What the block knows of the part's variable and item.
struct PartFacts {
  // Variable 0 means none. Each query tests the block first, so facts without a chart answer no,
  // or -1 for the order.
  TXGraphBlockFmt* block = nullptr;
  uint32_t variable = 0;
  int32_t column = -1;
  bool hasColumn = false;

  // The item is an axis item of a variable of kind 5-7.
  bool AxisItem() const {
    return block && hasColumn && block->TestAxisItemVariable(column) && block->IsAxisItemKind5to7(column);
  }
  // 0 ascending, 1 descending, -1 not sorted.
  int SortOrder() const {
    // The value 2 stands for no order. Starting from it makes an order the call leaves unset read
    // as unsorted too.
    int order = 2;
    return block && hasColumn && block->GetItemSortOrder(column, order, -1) && order != 2 ? order : -1;
  }
  bool Filtered() const { return block && variable && block->HasFilterOnVariable(variable); }
  bool Plain() const { return block && variable && block->IsVariableKind5to7Plain(variable); }
  bool Ranked() const { return block && variable && TXGraphSelItem::FindRanking(*block, variable, nullptr) >= 0; }
};

PartFacts FactsOf(const TXGraphSelItem& part) {
  PartFacts f;
  f.block = part.GetBlock();
  (void)part.GetVariable(f.variable);
  // The column has its own flag, so queries test that and do not depend on the column number.
  f.hasColumn = part.GetColumnIndex(f.column);
  return f;
}

// A missing bar counts as not idle, so the commands that test this are disabled when no formula
// bar is found.
bool BarIdle(const TXBarControl* bar) { return bar && !bar->IsEditing(); }

// An edit whose session (filters) or editor (rankings) keeps the user
// action itself when it applies: the bracket around it only drops it, so
// that a dialog ended with OK but nothing applied leaves no step.
std::function<bool()> KeptByItself(std::function<bool()> edit) {
  return [edit = std::move(edit)] {
    (void)edit();
    // False makes RunInAction close the bracket with 0, whatever the edit itself returned.
    return false;
  };
}

TXColor ToColor(const TXRptColor& c) { return TXColor{c.GetRed(), c.GetGreen(), c.GetBlue()}; }

}  // namespace

const std::vector<uint32_t>& TXGraphSelItem::GetMenuEntries(bool full) {
  return full ? TXContextMenus::kChartPart : TXContextMenus::kChartPartShort;
}

// Searches the sort lists of axis 0 and then axis 1, and matches a ranking by the ranked variable
// or by the descriptor's own variable. The index returned counts within one list, so a caller that
// wants the descriptor needs the axis as well. The axis is left untouched when nothing is found.
int TXGraphSelItem::FindRanking(const TXGraphBlockFmt& block, uint32_t variable, int* axis) {
  for (int a : {0, 1}) {
    const TXSortDescrList* list = block.GetSortList(a);
    for (int i = 0; list && i < list->GetSize(); ++i)
      if (const auto* r = dynamic_cast<const TXRankingDescr*>(list->GetAt(i));
          r && (r->m_nRankedVariable == variable || r->GetVariable() == variable)) {
        if (axis) *axis = a;
        return i;
      }
  }
  return -1;
}

// Null when the part has no chart or the owner is not a _TXReport. RunInAction and ChangeFormat
// then still make the change, but without a user action around it.
_TXReport* TXGraphSelItem::GetReport() const {
  TXGraphBlockFmt* block = GetBlock();
  return block ? dynamic_cast<_TXReport*>(block->GetOwnerReport()) : nullptr;
}

// Runs the edit between opening and closing a user action, and the edit's result decides whether
// the action is kept. The report is fetched once, beforehand, so the bracket closes on the same
// report even if the edit takes the part off its chart.
bool TXGraphSelItem::RunInAction(uint32_t undoText, const std::function<bool()>& edit) {
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(undoText);
  const bool changed = edit();
  if (report) report->EndUserAction(changed ? 1 : 0);
  return changed;
}

// Brackets a change to the whole chart. The block pointer is taken before the change and used
// after it, because a change such as RemovePart may detach this part. ExecuteChanges runs even
// when the change reports nothing done, so the opening call is always matched.
bool TXGraphSelItem::ChangeChart(const std::function<bool(TXGraphBlockFmt&)>& change) {
  TXGraphBlockFmt* block = GetBlock();
  if (!block) return false;
  block->ChangeAll();
  const bool changed = change(*block);
  block->ExecuteChanges(1);
  return changed;
}

// ---- Double click.

bool TXGraphSelItem::OnDoubleClick(TXSelectionController* selection, POINT) {
  // Without a selection, a chart or a window the double click is reported as not handled.
  if (!selection || !GetBlock()) return false;
  HWND window = selection->GetSurface() ? selection->GetSurface()->GetWindow() : nullptr;
  if (!window && selection->GetController()) window = selection->GetController()->GetWindow();
  // The command is posted, not sent, so the format sheet opens only after the handling of the
  // mouse message has returned.
  return window && PostMessage(window, WM_COMMAND, kCommandFormatPart, 0);
}

// ---- Commands.

bool TXGraphSelItem::OnCommand(uint32_t id) {
  // A command may lay the chart out again, which releases the scene's
  // references to this part: it stays until the command is over.
  AddReference();
  const bool handled = Dispatch(id);
  // This may drop the last reference, so from here on only the local result is used and no member.
  Release(this);
  return handled;
}

// Offers a command first to the part's kind, then to the shared commands in the switch, then to
// the formula bar and last to the format tool bar. True means the part has taken the command, even
// if nothing changed.
bool TXGraphSelItem::Dispatch(uint32_t id) {
  const TXGraphPartCommands own = GetPartCommands();
  // A zero in the kind's formatCommand or dataLabels means it has no such command. The test for
  // zero keeps an id of 0 from matching. OnUpdateCommand repeats this condition, and the two have
  // to stay alike.
  const bool kindCommand = id == kCommandRemove || id == kCommandFormatPart ||
                           (own.formatCommand && id == own.formatCommand) || (own.dataLabels && id == kCommandDataLabels);
  // The answer comes before any handler runs, because the handlers read the chart.
  if (!GetBlock()) return kindCommand || IsSharedCommand(id);
  if (kindCommand) return OnKindCommand(id);
  const PartFacts f = FactsOf(*this);
  switch (id) {
    case 33250:
    case 35247: (void)RunInAction(kActionLabel, [this] { return EditLabel(); }); return true;
    case 33272: (void)RunInAction(kActionLabel, [this] { return EditFormulaVariable(); }); return true;
    case 34888: (void)RunInAction(kActionFilterValues, KeptByItself([this] { return EditFilter(); })); return true;
    case 34889:
    // The argument is the sort order, 0 ascending and 1 descending, as in PartFacts::SortOrder.
    case 35015: (void)ToggleSort(0); return true;
    case 35016: (void)ToggleSort(1); return true;
    case 35014:
      // The command works as a switch: an existing filter is removed, and without one the filter
      // editor opens.
      if (f.Filtered()) (void)RunInAction(kActionRemoveFilter, KeptByItself([this] { return RemoveFilter(); }));
      else (void)RunInAction(kActionFilterValues, KeptByItself([this] { return EditFilter(); }));
      return true;
    case 35022: {
      const bool ranked = f.Ranked();
      // Removing a ranking reports its own result to RunInAction, while the editor keeps its
      // action itself. That is why only the second call is wrapped in KeptByItself.
      if (ranked) (void)RunInAction(kActionRanking, [this] { return RemoveRanking(); });
      else (void)RunInAction(kActionRanking, KeptByItself([this] { return EditRanking(); }));
      return true;
    }
    case 35244: (void)RunInAction(kActionLabel, [this] { return ChooseVariable(); }); return true;
    case 35252:
    case 35253: (void)RunInAction(kActionRanking, KeptByItself([this] { return EditRanking(); })); return true;
    default: break;
  }
  return OnFormulaBarCommand(id) || OnFormatCommand(id);
}

// Handles removal, the format sheet and data labels, whose availability depends on what
// GetPartCommands returns for this kind.
bool TXGraphSelItem::OnKindCommand(uint32_t id) {
  const TXGraphPartCommands own = GetPartCommands();
  if (id == kCommandRemove) {
    // A kind without a removal keeps the command from the view, which
    // would remove the whole chart.
    if (own.removable)
      (void)RunInAction(kActionRemove, [this] { return ChangeChart([this](TXGraphBlockFmt&) { return RemovePart(); }); });
    return true;
  }
  if (id == kCommandFormatPart || id == own.formatCommand) {
    // A kind without a sheet declines the general format command, so Dispatch reports it as not
    // handled.
    if (!own.formatCommand) return false;
    // The target's apply keeps the action; a cancelled sheet leaves none.
    (void)RunInAction(own.formatTitle, [&] {
      (void)FormatPart(own.formatTitle);
      // The action is dropped here unless the target has already kept it.
      return false;
    });
    return true;
  }
  if (id == kCommandDataLabels) {
    TXGraphGroup* group = GetDataLabelGroup();
    // The command is still taken, but no dialog opens without a group to edit.
    if (!group) return true;
    const auto run = [group] {
      // The model is made for this one dialog and released after it closes; it works on the group
      // directly.
      auto* model = new TXGraphViewDataLabelModel;
      model->Attach(group);
      TXGraphDataLabelsDlg dialog(nullptr, nullptr, model);
      (void)dialog.DoModal();  // the model keeps what it applied
      model->Release();
      return false;
    };
    // A kind without an undo text gets the same dialog without a user action around it.
    if (own.dataLabelsUndo) (void)RunInAction(own.dataLabelsUndo, run);
    else (void)run();
    return true;
  }
  return false;
}

// Gives the state of each command Dispatch takes, in the same order of handlers. False leaves the
// record to whoever is asked next, so a claimed command must return true even when it is disabled.
bool TXGraphSelItem::OnUpdateCommand(TXCommandState* record) {
  if (!record) return false;
  TXCommandState& state = *record;
  const uint32_t id = state.GetId();
  const TXGraphPartCommands own = GetPartCommands();
  const bool kindCommand = id == kCommandRemove || id == kCommandFormatPart ||
                           (own.formatCommand && id == own.formatCommand) || (own.dataLabels && id == kCommandDataLabels);
  if (!GetBlock()) {
    if (!kindCommand && !IsSharedCommand(id)) return false;
    // Claimed and disabled, which keeps the chart view from enabling the command for itself.
    state.Enable(0);
    return true;
  }
  if (kindCommand) return OnKindUpdate(state);
  const PartFacts f = FactsOf(*this);
  const TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  const auto answer = [&state](bool enabled, int checked = 0) {
    state.Enable(enabled ? 1 : 0);
    // Set on each answer, so commands without a check mark clear one left in the record.
    state.SetCheck(checked);
    return true;
  };
  // A placeholder shows its substitute in the state that command has.
  const auto substitute = [&](uint32_t command) {
    state.SetSubstitute(command);
    // The substitute is asked through this same method with a record of its own. The ids passed in
    // are not placeholders, so the recursion ends after one step. If the part does not answer the
    // substitute, the placeholder is enabled.
    TXCommandState inner(command);
    state.Enable(OnUpdateCommand(&inner) ? inner.m_bEnabled : 1);
    return true;
  };
  switch (id) {
    // Needs an idle formula bar, whereas the apply command is enabled only while the bar is being
    // edited.
    case 33250: return answer(BarIdle(bar) && f.variable);
    case 35247: return answer(f.variable != 0);
    case 33272: {
      const TXVariableDictionnary* dict = f.block->GetDictionary();
      const TXVariableEntry* entry = dict && f.variable ? dict->GetEntry(f.variable) : nullptr;
      // Only a formula variable that has text can be edited this way; a missing dictionary or
      // entry disables the command.
      return answer(BarIdle(bar) && entry && entry->IsFormula() && !entry->m_formulaText.IsEmpty());
    }
    // Offered only while there is no filter. Command 35014 stays enabled with one and shows it by
    // its check mark.
    case 34888: return answer(f.variable && f.block->IsVariableKind5or6(f.variable) && !f.Filtered());
    case 34889: return answer(f.AxisItem() && f.SortOrder() < 0);
    case 35014: return answer(f.variable && f.block->IsVariableKind5or6(f.variable), f.Filtered() ? 1 : 0);
    case 35015:
    // An unsorted item has order -1, which equals neither 0 nor 1, so neither command is checked;
    // a descending one checks only 35016.
    case 35016: return answer(f.AxisItem(), f.SortOrder() == (id == 35015 ? 0 : 1) ? 1 : 0);
    case 35022: return answer(f.Plain(), f.Plain() && f.Ranked() ? 1 : 0);
    // This and the next command split one condition between them, so at most one of the two is
    // enabled: this one without a ranking, the other with one.
    case 35252: return answer(f.Plain() && !f.Ranked());
    case 35253: return answer(f.Plain() && f.Ranked());
    case 35234: return substitute(f.Filtered() ? 34912 : 34888);
    case 35236: return substitute(f.SortOrder() >= 0 ? 34914 : 34889);
    case 35244: return answer(f.variable != 0);
    case 34979:
    case 34980: return answer(false);
    default: break;
  }
  // The format tool bar is asked only if the formula bar declines the id.
  return OnFormulaBarUpdate(record) || OnFormatUpdate(record);
}

// Gives the states for OnKindCommand. OnUpdateCommand has already turned away a part without a
// chart.
bool TXGraphSelItem::OnKindUpdate(TXCommandState& state) {
  const uint32_t id = state.GetId();
  const TXGraphPartCommands own = GetPartCommands();
  if (id == kCommandRemove) {
    state.Enable(own.removable ? 1 : 0);
    return true;
  }
  if (id == kCommandFormatPart) {
    if (!own.formatCommand) return false;
    // The general format command takes on the identity of the kind's own one, so the menu shows
    // that command.
    state.SetSubstitute(own.formatCommand);
    state.Enable(1);
    return true;
  }
  if (id == own.formatCommand) {
    state.Enable(1);
    return true;
  }
  if (id == kCommandDataLabels) {
    const TXGraphBlockFmt* block = GetBlock();
    // With dataLabels equal to 1 any chart type will do; another nonzero value rules out type 1.
    // So a kind with the value 2 is disabled on a chart of type 1 and enabled on type 0, provided
    // there is a group.
    state.Enable(GetDataLabelGroup() && (own.dataLabels == 1 || block->GetType() != 1) ? 1 : 0);
    return true;
  }
  return false;
}

bool TXGraphSelItem::FillMenu(TXPopupMenu* menu) {
  if (!menu) return false;
  for (uint32_t id : GetMenuEntries(GetPartCommands().fullMenu)) {
    // An id of 0 in the entry lists marks a separator, not a command.
    if (id == 0) menu->AppendSeparator();
    else menu->AppendItem(id, TXCommandTable::MenuText(id));
  }
  return true;
}

// ---- The formula bar.

bool TXGraphSelItem::OnFormulaBarCommand(uint32_t id) {
  // The action is kept only if ApplyFormulaText reports a change; the command counts as handled
  // either way.
  if (id == kCommandApplyFormula) {
    (void)RunInAction(kActionFormula, [this] { return ApplyFormulaText(); });
    return true;
  }
  if (id == kCommandShowFormula) {
    (void)ShowFormula();
    return true;
  }
  return false;
}

// An update request here can do more than report a state: asking for the formula bar itself also
// refreshes what it shows for this part.
bool TXGraphSelItem::OnFormulaBarUpdate(TXCommandState* record) {
  if (!record) return false;
  TXCommandState& state = *record;
  uint32_t variable = 0;
  (void)GetVariable(variable);
  const TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  switch (state.GetId()) {
    case kFormulaBar: state.Enable(ShowFormulaIf() ? 1 : 0); return true;
    case kCommandApplyFormula:
    // Both commands act on text being typed, so they need a bar in editing and a variable to give
    // the formula to.
    case kCommandShowFormula: state.Enable(bar && bar->IsEditing() && variable ? 1 : 0); return true;
    case 33135: state.Enable(variable ? 1 : 0); return true;
    default: return false;
  }
}

bool TXGraphSelItem::ShowFormulaIf() {
  const TXBarControl* bar = TXBarControls::Find(kFormulaBar);
  // Update requests must not overwrite what the user is typing, so a bar that is being edited or
  // has the focus is left alone.
  if (!bar || bar->IsEditing() || bar->HasFocus()) return false;
  return ShowFormula();
}

// ---- The format tool bar.

bool TXGraphSelItem::ChangeFormat(uint32_t undoText, const std::function<void(TXFormatTarget&)>& change) {
  // Callers make sure that m_pTarget exists before they come here, since it is used below without
  // a test.
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(undoText);
  // The setters in the change have to run between BeginApply and ApplyChanges, all on the same
  // target.
  m_pTarget->BeginApply();
  change(*m_pTarget);
  m_pTarget->ApplyChanges(TXTrue);  // keeps the action
  if (report) report->EndUserAction(0);
  return true;
}

// Applies a font or alignment command to the part's format target. A false result means that the
// id belongs to neither group or that the target lacks the page for it, and the command stays
// unhandled.
bool TXGraphSelItem::OnFormatCommand(uint32_t id) {
  const bool font = id == 34874 || id == 34875 || (id >= 34988 && id <= 34990) || id == 35007;
  const auto alignment = std::find_if(std::begin(kAlignments), std::end(kAlignments),
                                      [id](const auto& a) { return a.command == id; });
  if (!font && alignment == std::end(kAlignments)) return false;
  // The target is made on demand, at the first command or update that needs it.
  if (!m_pTarget && !CreateTarget()) return false;
  if (!font) {
    if (!m_pTarget->HasAlignmentPage()) return false;
    return ChangeFormat(kActionAlignment, [&](TXFormatTarget& t) { t.SetHAlignment(alignment->code); });
  }
  if (!m_pTarget->HasFontPage()) return false;
  const TXBarControl* control = TXBarControls::Find(kFontControl);
  // Read before any change, because the three style commands set the opposite of what the text has
  // now.
  TXFont current;
  (void)m_pTarget->GetTextFont(current);  // the part's text has one font
  switch (id) {
    case 34874: {
      // A missing font control or a size of 0 or less falls back to the default size, so a
      // nonpositive size does not reach the target.
      const int size = control && control->GetValue() > 0 ? control->GetValue() : TXFont::kDefaultSize;
      return ChangeFormat(kActionFontSize, [&](TXFormatTarget& t) { t.SetTextFontSize(static_cast<int16_t>(size)); });
    }
    case 34875: {
      const TXString face = control && !control->GetText().IsEmpty() ? control->GetText() : TXString(TXFont::kDefaultName);
      return ChangeFormat(kActionFont, [&](TXFormatTarget& t) { t.SetTextFontName(face); });
    }
    case 34988: return ChangeFormat(kActionFont, [&](TXFormatTarget& t) { t.SetTextFontBold(current.IsBold() ? 0 : 1); });
    case 34989:
      return ChangeFormat(kActionFont, [&](TXFormatTarget& t) { t.SetTextFontItalic(current.IsItalic() ? 0 : 1); });
    case 34990:
      return ChangeFormat(kActionFont,
                          [&](TXFormatTarget& t) { t.SetTextFontUnderline(current.IsUnderline() ? 0 : 1); });
    // Only 35007 gets here, as the other font ids have cases above. The colour is chosen before
    // ChangeFormat runs, so a cancelled chooser opens no user action.
    default: {
      TXRptColor colour;
      (void)m_pTarget->GetTextColor(colour);  // the chooser starts from the text's colour
      TXColor chosen = ToColor(colour);
      if (TXChooseColor(nullptr, chosen) != 1) return true;  // cancelled: nothing changes
      return ChangeFormat(kActionFont,
                          [&](TXFormatTarget& t) { t.SetTextColor(TXRptColor(chosen.red, chosen.green, chosen.blue)); });
    }
  }
}

// Reports the states of the format tool bar and also copies the part's font into the font control.
bool TXGraphSelItem::OnFormatUpdate(TXCommandState* record) {
  if (!record) return false;
  TXCommandState& state = *record;
  const uint32_t id = state.GetId();
  // The range is wider than the one for font commands because it also takes in the alignment and
  // number ids tested further down. An id in it without a branch or page, such as 34994, ends in
  // false.
  const bool known = id == 34874 || id == 34875 || (id >= 34988 && id <= 34999) || id == 35007;
  if (!known || (!m_pTarget && !CreateTarget())) return false;
  if (m_pTarget->HasFontPage()) {
    TXFont font;
    (void)m_pTarget->GetTextFont(font);
    switch (id) {
      case 34874:
      case 34875:
        // The control is skipped while the user is editing it, so an update does not replace a
        // half-typed name or size.
        if (TXBarControl* control = TXBarControls::Find(kFontControl); control && !control->IsEditing()) {
          control->SetText(font.GetName());
          control->SetValue(font.GetSize());
          control->SetFilled(true);
        }
        state.Enable(1);
        return true;
      case 34988: state.Enable(1); state.SetCheck(font.IsBold() ? 1 : 0); return true;
      case 34989: state.Enable(1); state.SetCheck(font.IsItalic() ? 1 : 0); return true;
      case 34990: state.Enable(1); state.SetCheck(font.IsUnderline() ? 1 : 0); return true;
      case 35007: state.Enable(1); return true;
      default: break;
    }
  }
  if (m_pTarget->HasAlignmentPage())
    for (const auto& a : kAlignments)
      if (a.command == id) {
        // Starts at 0, which is not a code in kAlignments, so no alignment is checked unless the
        // target supplies one.
        int32_t value = 0;
        (void)m_pTarget->GetTextHAlignment(value);
        state.Enable(1);
        state.SetCheck(value == a.code ? 1 : 0);
        return true;
      }
  // These ids are only enabled; no check mark is set from the number format.
  if (m_pTarget->HasNumberPage() && id >= 34995 && id <= 34999) {
    state.Enable(1);
    return true;
  }
  return false;
}
