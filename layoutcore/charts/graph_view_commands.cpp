// The chart view's commands and their states. Each command runs as one
// user action (undoable under its text); a command whose work this view
// does not do yet is not answered, and neither is its state, so menus do
// not offer it.
#include <cstdint>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_view.h"
#include "widgetkit/command_state.h"

namespace {

struct CommandRow {
  uint32_t id;
  uint32_t undoText;
  // The command's work; true when it changed the chart.
  bool (*run)(TXGraphBlockFmt& chart);
};

bool ShowTitle(TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  (void)chart.ShowTitle(1);
  chart.ExecuteChanges(1);
  return true;
}

bool ShowLegend(TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  (void)chart.ShowLegend(1);
  chart.ExecuteChanges(1);
  return true;
}

bool AutoFormat(TXGraphBlockFmt& chart) {
  chart.ChangeAll();
  if (chart.RunAutoFormatWizard() != 1) return false;
  chart.ExecuteChanges(1);
  return true;
}

const CommandRow kCommands[] = {
    {TXGraphView::kCommandAutoFormat, 21106, AutoFormat},
    {TXGraphView::kCommandShowTitle, 21108, ShowTitle},
    {TXGraphView::kCommandShowLegend, 21109, ShowLegend},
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
  TXGraphBlockFmt* chart = GetGraphBlock();
  const CommandRow* row = FindCommand(id);
  if (!chart || !row) return 0;
  BeginUserAction(row->undoText);
  EndUserAction(row->run(*chart) ? 1 : 0);
  return 1;
}

int TXGraphView::OnUpdateCommand(uint32_t id, void* data) {
  auto* state = static_cast<TXCommandState*>(data);
  TXGraphBlockFmt* chart = GetGraphBlock();
  if (!state || !chart) return 0;
  const bool seriesAxis = chart->GetAxisVariableCount(1) > 0;
  for (const Substitute& s : kSubstitutes)
    if (s.placeholder == id) {
      state->SetSubstitute(s.command);
      return 1;
    }
  switch (id) {
    case 35105: state->SetSubstitute(seriesAxis ? 34846 : 34924); return 1;
    case 34846: state->Enable(seriesAxis); return 1;
    case 34924: state->Enable(!seriesAxis); return 1;
    case kCommandShowTitle: state->Enable(chart->HasTitle() != 1); return 1;
    case kCommandShowLegend: state->Enable(chart->HasLegend() != 1); return 1;
    default: break;
  }
  if (!FindCommand(id)) return 0;
  state->Enable(1);
  return 1;
}
