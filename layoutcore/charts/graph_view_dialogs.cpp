// The dialogs the chart view opens: the Format sheet over the chart (its
// type, options and data, or the chart as a block), the 3-D view and axes
// dialogs over the view's models of the chart, the filters and sorts of
// the block and the variable dialog of the selected part. Each answers
// whether it ended with OK; the caller holds the user action, which the
// dialog's apply keeps.
#include <cstdint>

#include "dataforge/dictionary/variable_dialogs.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_view.h"
#include "layoutcore/charts/graph_view_models.h"
#include "layoutcore/dialogs/filter_dlgs.h"
#include "layoutcore/dialogs/graph_option_dlgs.h"
#include "layoutcore/dialogs/sorts_dlg.h"
#include "layoutcore/dialogs/sorts_dlg_data.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/formatdlg/graph_edit_target.h"
#include "layoutcore/interact/block_edit_session.h"
#include "widgetkit/busy_state.h"

namespace {

constexpr uint32_t kTitleEditChart = 20530;
constexpr uint32_t kTitleFormatChart = 20529;
constexpr uint32_t kActionChart = 21106;

// The busy state is lowered to zero for the scope and raised back after.
class BusyOff {
 public:
  BusyOff() : m_count(TXBusyState::GetCount()) {
    for (int i = 0; i < m_count; ++i) TXBusyState::End();
  }
  ~BusyOff() {
    for (int i = 0; i < m_count; ++i) TXBusyState::Begin();
  }
  BusyOff(const BusyOff&) = delete;
  BusyOff& operator=(const BusyOff&) = delete;

 private:
  int m_count;
};

_TXReport* ReportOf(const TXGraphBlockFmt* chart) {
  return chart ? dynamic_cast<_TXReport*>(chart->GetOwnerReport()) : nullptr;
}

bool RunSheet(TXGraphEditTarget& target, TXGraphBlockFmt* chart, uint32_t title) {
  if (!chart || target.Attach(chart).Failed()) return false;
  TXFormatSheetOpening how{&target, title, ReportOf(chart), kActionChart};
  return TXRunFormatSheet(how) == 1;
}

// A chart option dialog over a new model of the chart (reference
// counted), without parent or owner.
template <class Model, class Dialog>
bool RunOptionDialog(TXGraphBlockFmt* chart) {
  if (!chart) return false;
  auto* model = new Model;
  model->Attach(chart);
  bool ok = false;
  {
    Dialog dialog(nullptr, nullptr, model);
    ok = dialog.DoModal() == 1;
  }
  model->Release();
  return ok;
}

}  // namespace

bool TXGraphView::EditChart() {
  BusyOff off;
  TXGraphEditTarget target;
  return RunSheet(target, GetGraphBlock(), kTitleEditChart);
}

bool TXGraphView::FormatChart() {
  TXGraphFormatTarget target;
  return RunSheet(target, GetGraphBlock(), kTitleFormatChart);
}

bool TXGraphView::Edit3DView() { return RunOptionDialog<TXGraphView3DModel, TXGraph3DViewDlg>(GetGraphBlock()); }

bool TXGraphView::EditAxes() { return RunOptionDialog<TXGraphViewAxesModel, TXGraphAxesDlg>(GetGraphBlock()); }

bool TXGraphView::EditFilters() {
  TXGraphBlockFmt* chart = GetGraphBlock();
  if (!chart) return false;
  uint32_t variable = 0;
  if (TXGraphSelItem* part = GetSelectedPart()) (void)part->GetVariable(variable);  // none: the block's filters
  TXBlockEditSession session;
  if (session.Init(chart, variable).Failed()) return false;
  TXFiltersDlg dialog(&session, chart->GetDictionary());
  return dialog.DoModal() == 1;
}

bool TXGraphView::EditSorts() {
  TXGraphBlockFmt* chart = GetGraphBlock();
  if (!chart) return false;
  uint32_t variable = 0;
  if (TXGraphSelItem* part = GetSelectedPart()) (void)part->GetVariable(variable);
  TXSortsDlgData data;
  if (data.Init(chart, variable, variable ? chart->FindItemOfVariable(variable) : -1).Failed()) return false;
  TXSortsDlg dialog;
  if (dialog.SetData(&data).Failed()) return false;
  return dialog.DoModal() == 1;
}

bool TXGraphView::EditVariables() {
  TXGraphBlockFmt* chart = GetGraphBlock();
  TXVariableDictionnary* dictionary = chart ? chart->GetDictionary() : nullptr;
  if (!dictionary) return false;
  TXGraphSelItem* part = GetSelectedPart();
  uint32_t named = 0;
  const bool hasVariable = part && part->GetVariable(named);
  const uint32_t chosen = TXRunVariableDialog(dictionary->GetVariables(), hasVariable ? named : 0);
  if (!chosen) return false;
  if (hasVariable && !part->AcceptVariable(chosen)) return false;
  TXBlockFmt::PropagateChangeLevel(chart, TXBlockFmt::kLevelContent);
  return true;
}
