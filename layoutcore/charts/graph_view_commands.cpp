// The chart view's commands, their states and its context menu. The part
// of the first selected entry has the first chance at each; the view's
// own commands run as one user action (undoable under its text). A dialog
// that applies keeps the action itself, so those rows never keep it.
#include <cstdint>
#include <vector>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/model/report_block_fmt.h"
#include "tx/context_menus.h"
#include "tx/report_interface.h"
#include "utilkit/ptr_array.h"
#include "widgetkit/command_state.h"
#include "widgetkit/popup_menu.h"

namespace {

struct CommandRow {
  uint32_t id;
  uint32_t undoText;
  // The command's work; true when the action is to be kept.
  bool (*run)(TXGraphView& view, TXGraphBlockFmt& chart);
};

bool ShowTitle(TXGraphView&, TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  (void)chart.ShowTitle(1);
  chart.ExecuteChanges(1);
  return true;
}

bool ShowLegend(TXGraphView&, TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  (void)chart.ShowLegend(1);
  chart.ExecuteChanges(1);
  return true;
}

bool AutoFormat(TXGraphView&, TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  if (chart.RunAutoFormatWizard() != 1) return false;
  chart.ExecuteChanges(1);
  return true;
}

bool Remove(TXGraphView& view, TXGraphBlockFmt&) { return view.RemoveFromParent(); }

// The block in front of (1) or behind (0) the other items of its block.
bool Reorder(TXGraphView& view, TXGraphBlockFmt& chart, int toFront) {
  TXReportBlockFmt* owner = view.IsInSelection() ? chart.GetOwnerFormat() : nullptr;
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  items.Add(&chart);
  if (!owner || owner->ReorderItems(items, toFront).Failed()) return false;
  TXBlockFmt::PropagateChangeLevel(owner, TXBlockFmt::kLevelContent);
  return true;
}

const CommandRow kCommands[] = {
    {34813, 21094, Remove},
    {TXGraphView::kCommandAutoFormat, 21106, AutoFormat},
    {34912, 21074, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.EditFilters(), false; }},
    {34914, 21085, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.EditSorts(), false; }},
    {34916, 21082, [](TXGraphView& v, TXGraphBlockFmt&) { return v.EditVariables(); }},
    {34979, 21095, [](TXGraphView& v, TXGraphBlockFmt& c) { return Reorder(v, c, 1); }},
    {34980, 21096, [](TXGraphView& v, TXGraphBlockFmt& c) { return Reorder(v, c, 0); }},
    {35030, 21106, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.FormatChart(), false; }},
    {35068, 21106, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.FormatChart(), false; }},
    {TXGraphView::kCommandShowTitle, 21108, ShowTitle},
    {35130, 21110, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.EditAxes(), false; }},
    {TXGraphView::kCommandShowLegend, 21109, ShowLegend},
    {35134, 21107, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.Edit3DView(), false; }},
    {35231, 21106, [](TXGraphView& v, TXGraphBlockFmt&) { return (void)v.EditChart(), false; }},
};

const CommandRow* FindCommand(uint32_t id) {
  for (const CommandRow& row : kCommands)
    if (row.id == id) return &row;
  return nullptr;
}

// Menu placeholders and the commands they stand for.
struct Substitute {
  uint32_t placeholder, command;
};
const Substitute kSubstitutes[] = {{20501, 20507}, {20503, 20506}, {35104, 35068}, {35234, 34912}, {35236, 34914}};

}  // namespace

int TXGraphView::OnCommand(uint32_t id) {
  if (TXGraphSelItem* part = GetSelectedPart(); part && part->OnCommand(id)) return 1;
  TXGraphBlockFmt* chart = GetGraphBlock();
  const CommandRow* row = FindCommand(id);
  if (!chart || !row) return 0;
  // A sheet that applies a structure change lays the report out anew,
  // which deletes this view (and may replace the chart): the action is
  // ended through the report.
  TXReportInterface* report = chart->GetOwnerReport();
  if (!report) return 0;
  report->RunUserAction(row->undoText);
  const bool keep = row->run(*this, *chart);
  report->EndUserAction(keep ? 1 : 0);
  return 1;
}

int TXGraphView::OnUpdateCommand(uint32_t id, void* data) {
  auto* state = static_cast<TXCommandState*>(data);
  if (!state) return 0;
  if (TXGraphSelItem* part = GetSelectedPart(); part && part->OnUpdateCommand(state)) return 1;
  TXGraphBlockFmt* chart = GetGraphBlock();
  if (!chart) return 0;
  const bool seriesAxis = chart->GetAxisVariableCount(1) > 0;
  for (const Substitute& s : kSubstitutes)
    if (s.placeholder == id) {
      state->SetSubstitute(s.command);
      return 1;
    }
  const int32_t type = chart->GetType();
  switch (id) {
    case 35105: state->SetSubstitute(seriesAxis ? 34846 : 34924); return 1;
    case 34846: state->Enable(seriesAxis); return 1;
    case 34924: state->Enable(!seriesAxis); return 1;
    // A selected part is removed by the part, not the block.
    case 34813: state->Enable(GetSelectedPart() == nullptr); return 1;
    case 34979:
    case 34980: state->Enable(IsInSelection()); return 1;
    case kCommandShowTitle: state->Enable(chart->HasTitle() != 1); return 1;
    case kCommandShowLegend: state->Enable(chart->HasLegend() != 1); return 1;
    case 35130: state->Enable(type != 3); return 1;
    case 35134: state->Enable(type == 1 || type == 3); return 1;
    case 34890:
    case 34912:
    case 34914:
    case 35030:
    case 35068:
    case 35231: state->Enable(1); return 1;
    default: return 0;
  }
}

int TXGraphView::ShowContextMenu(POINT at) {
  std::vector<uint32_t> entries;
  TXPopupMenu filled;
  if (TXGraphSelItem* part = GetSelectedPart(); part && part->FillMenu(&filled)) {
    for (int i = 0; i < filled.GetItemCount(); ++i) entries.push_back(filled.GetItemId(i));  // 0: a separator
  } else {
    entries = TXContextMenus::kChart;
  }
  return ShowCommandMenu(entries, at);
}
