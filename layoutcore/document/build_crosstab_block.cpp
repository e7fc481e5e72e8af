// The report's table and crosstab builders: a new block placed in the
// format root between two captions. A table gets its variables as columns
// (sorted as their data providers ask) and, when asked, a break on the
// first; a crosstab its row and column variables as levels (sorted the
// same way), its measures in the body and, from a template, its breaks.

#include <algorithm>
#include <memory>
#include <vector>

#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/charts/graph_auto_format.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/document/default_report.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"

namespace {

// Appends to the axis's sort list a sort for each variable with a sort
// index, in the order of the indexes (a sort that cannot be made is left out).
void AddProviderSorts(TXBlockFmt& block, int axis, const TXArrayULong& variables, TXVariableDictionnary& dict) {
  std::vector<std::pair<int32_t, uint32_t>> sorted;
  for (int i = 0; i < variables.GetSize(); ++i)
    if (const TXVariableEntry* e = dict.GetEntry(variables.GetAt(i)); e && e->m_providerFlag && e->m_sortIndex >= 0)
      sorted.emplace_back(e->m_sortIndex, variables.GetAt(i));
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TXSortDescrList* sorts = block.GetSortList(axis);
  for (const auto& [index, v] : sorted)
    if (sorts) (void)sorts->AddSort(&dict, v, dict.GetEntry(v)->m_sortDirection);  // a sort that fails is skipped
}

// Puts a new block at the position in the zone of the two captions of the
// root (its first sections' header bands without them); the zone owns it
// on success.
bool PlaceInRoot(TXReportFmt& root, TXBlockFmt& block, POINT position, TXFirst* rowCaption,
                 TXFirst* columnCaption) {
  block.SetPosition({position.x, position.y});
  auto* rowBand = dynamic_cast<TXSectionCapFmt*>(rowCaption);
  auto* columnBand = dynamic_cast<TXSectionCapFmt*>(columnCaption);
  if (!rowBand) rowBand = root.GetRowHead() ? root.GetRowHead()->GetHeaderBand() : nullptr;
  if (!columnBand) columnBand = root.GetColumnHead() ? root.GetColumnHead()->GetHeaderBand() : nullptr;
  return root.AddCellToZone(&block, rowBand, columnBand, 0).Succeeded();
}

}  // namespace

TXWOBTableBlockFmt* _TXReport::BuildTableBlock(const TXArrayULong&, const TXArrayULong& tableVariables,
                                               POINT position, TXFirst* anchor, TXFirst* rowCaption,
                                               TXFirst* columnCaption, int firstBreak) {
  TXReportFmt* root = GetFormatRoot();
  TXVariableDictionnary* dict = GetVariableDictionary();
  if (!root || !dict) return nullptr;
  auto block = std::make_unique<TXWOBTableBlockFmt>();
  if (block->InitStructure(this).Failed()) return nullptr;
  block->SetName(root->MakeUniqueBlockName(TXBlockFmt::kTable));
  if (auto* above = dynamic_cast<TXSectionCapItemFmt*>(anchor)) {
    block->m_pVerticalRef = above;
    block->m_nVerticalOffset = root->GetSpacing();
  }
  TXWOBTableBlockFmt* table = block.get();
  if (!PlaceInRoot(*root, *table, position, rowCaption, columnCaption)) return nullptr;
  (void)block.release();  // the root's zone owns it now
  AddProviderSorts(*table, 0, tableVariables, *dict);
  for (int i = 0; i < tableVariables.GetSize(); ++i) {
    TXAxisEntry entry(-1, -1, i, tableVariables.GetAt(i));
    (void)table->InsertObject(-1, -1, &entry);  // inserting a column succeeds
    if (i == 0 && firstBreak) (void)table->AddBreak(1, &entry);  // a variable that may not break is left without
  }
  TXBlockFmt::PropagateChangeLevel(table, TXBlockFmt::kLevelContent);
  return table;
}

TXWOBMatrixBlockFmt* _TXReport::BuildCrosstabBlock(const TXArrayULong& rows, const TXArrayULong& columns,
                                                   const TXArrayULong& body, POINT position, TXFirst* rowCaption,
                                                   TXFirst* columnCaption, TXFirst* templ) {
  TXReportFmt* root = GetFormatRoot();
  TXVariableDictionnary* dict = GetVariableDictionary();
  if (!root || !dict) return nullptr;
  auto block = std::make_unique<TXWOBMatrixBlockFmt>();
  if (block->Init(this).Failed()) return nullptr;
  block->SetName(root->MakeUniqueBlockName(TXBlockFmt::kCrosstab));
  TXWOBMatrixBlockFmt* xt = block.get();
  if (!PlaceInRoot(*root, *xt, position, rowCaption, columnCaption)) return nullptr;
  (void)block.release();  // the root's zone owns it now
  const auto* record = dynamic_cast<const TXDefaultReportTemplate*>(templ);
  for (int axis : {0, 1}) {
    const TXArrayULong& variables = axis == 0 ? rows : columns;
    AddProviderSorts(*xt, axis, variables, *dict);
    for (int i = 0; i < variables.GetSize(); ++i) {
      TXAxisEntry entry(-1, -1, i, variables.GetAt(i));
      (void)xt->AddLevel(axis, -1, &entry);  // level i (appended); a variable that may not stand on an axis is left out
    }
  }
  (void)xt->Validate();  // always succeeds
  // Measures along the first body line, or (a template asking so) down the first column.
  const bool down = record && record->measuresAcross == 0;
  for (int k = 0; k < body.GetSize(); ++k) {
    const TXVariableEntry* given = dict->GetEntry(body.GetAt(k));
    const uint32_t matched = given ? FindMatchingVariable(*given) : 0;
    if (!matched) continue;  // a measure the report cannot show is left out
    TXAxisEntry entry(-1, -1, 0, matched);
    if (down && k > 0 && xt->InsertObjectLine(-1).Failed()) break;
    (void)(down ? xt->InsertObject(k, 0, &entry) : xt->InsertObject(0, k, &entry));  // a refused measure is left out
  }
  if (record)
    for (int axis = 0; axis < 2 && axis < static_cast<int>(record->axisBreaks.size()); ++axis) {
      const TXArrayULong& breaks = record->axisBreaks[static_cast<size_t>(axis)];
      const TXArrayULong& variables = axis == 0 ? rows : columns;
      for (int j = 0; j < breaks.GetSize(); ++j) {
        int index = 0;
        for (int i = 0; i < variables.GetSize(); ++i)
          if (variables.GetAt(i) == breaks.GetAt(j)) index = i;
        TXAxisEntry entry(axis, -1, index, breaks.GetAt(j));
        (void)xt->AddBreak(0, &entry);  // appended; a refused break is left out
      }
    }
  TXBlockFmt::PropagateChangeLevel(xt, TXBlockFmt::kLevelContent);
  return xt;
}

uint32_t _TXReport::FindMatchingVariable(const TXVariableEntry& given) {
  TXVariableDictionnary* dict = GetVariableDictionary();
  if (!dict) return 0;
  for (TXVariable v : dict->GetVariables())
    if (dict->Matches(v, given)) return v;
  if (given.m_formulaText.IsEmpty()) return 0;
  TXFormulaError err;
  return dict->CreateFormulaVariable(std::string_view(given.m_formulaText), TXString(), err);
}

// A chart: its dimensions on the category axis, its measures as series of
// one group; with no dimension, a measure after the first goes to the
// category axis instead.
TXGraphBlockFmt* _TXReport::BuildChartBlock(const TXArrayULong& variables, POINT position, TXFirst* rowCaption,
                                           TXFirst* columnCaption) {
  TXReportFmt* root = GetFormatRoot();
  TXVariableDictionnary* dict = GetVariableDictionary();
  if (!root || !dict) return nullptr;
  auto block = std::make_unique<TXGraphBlockFmt>();
  if (block->Init(this).Failed()) return nullptr;
  block->SetName(root->MakeUniqueBlockName(TXBlockFmt::kChart));
  block->SetWidth(4000);
  block->SetHeight(4000);
  TXGraphBlockFmt* chart = block.get();
  if (!PlaceInRoot(*root, *chart, position, rowCaption, columnCaption)) return nullptr;
  (void)block.release();  // the root's zone owns it now
  AddProviderSorts(*chart, 0, variables, *dict);
  int dimensions = 0;
  for (int i = 0; i < variables.GetSize(); ++i)
    if (const TXVariableEntry* e = dict->GetEntry(variables.GetAt(i)); e && !e->IsMeasure()) {
      TXAxisEntry entry(-1, -1, -1, variables.GetAt(i));
      if (chart->AddLevel(0, -1, &entry).Succeeded()) ++dimensions;
    }
  int values = 0;
  for (int i = 0; i < variables.GetSize(); ++i)
    if (const TXVariableEntry* e = dict->GetEntry(variables.GetAt(i)); e && e->IsMeasure()) {
      TXAxisEntry entry(-1, -1, -1, variables.GetAt(i));
      if (dimensions == 0 && values > 0) {
        if (chart->AddLevel(0, -1, &entry).Succeeded()) ++dimensions;
      } else if (chart->InsertObject(0, -1, &entry).Succeeded()) {
        ++values;
      }
    }
  (void)chart->FinishStructureEdit();  // an incomplete chart stays, drawing nothing
  TXBlockFmt::PropagateChangeLevel(chart, TXBlockFmt::kLevelContent);
  return chart;
}

TXSuccess _TXReport::ShowChartParts(TXGraphBlockFmt* chart, int title, int legend) {
  if (!chart) return TXSuccess::Failure();
  chart->ChangeAll();
  (void)chart->ShowTitle(title ? 1 : 0);  // answers its argument
  (void)chart->ShowLegend(legend ? 1 : 0);
  chart->ExecuteChanges(1);
  return TXSuccess::Success();
}

TXSuccess _TXReport::SetChartType(TXGraphBlockFmt* chart, int type) {
  if (!chart || type < 0 || type > 3) return TXSuccess::Failure();
  const TXGraphFormatRecord record = TXAutoFormatRecord(type);
  TXGraphAutoFormat apply(&record, chart);
  chart->ExecuteChanges(1);
  return TXSuccess::Success();
}

TXSuccess _TXReport::SetChartName(TXGraphBlockFmt* chart, const TXString& name) {
  if (!chart || name.IsEmpty()) return TXSuccess::Failure();
  chart->SetName(name);
  if (TXGraphTitleFormat* title = chart->GetTitle()) title->SetFormula(name);
  TXBlockFmt::PropagateChangeLevel(chart, TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

TXSuccess _TXReport::AddChartSeriesAxisVariables(TXGraphBlockFmt* chart, const TXArrayULong& variables) {
  if (!chart || variables.GetSize() == 0) return TXSuccess::Failure();
  for (int i = 0; i < variables.GetSize(); ++i) {
    TXAxisEntry entry(-1, -1, -1, variables.GetAt(i));
    if (chart->AddLevel(1, -1, &entry).Failed()) return TXSuccess::Failure();
  }
  const TXSuccess finished = chart->FinishStructureEdit();
  TXBlockFmt::PropagateChangeLevel(chart, TXBlockFmt::kLevelContent);
  return finished;
}

TXSuccess _TXReport::SetHeaderNames(TXWOBMatrixBlockFmt* crosstab, int on) {
  if (!crosstab) return TXSuccess::Failure();
  crosstab->m_nHeaderNames = on ? 1 : 0;
  TXBlockFmt::PropagateChangeLevel(crosstab, TXBlockFmt::kLevelContent);
  return crosstab->Validate();
}

TXSuccess _TXReport::SetMeasureAggregate(TXWOBMatrixBlockFmt* crosstab, const char* name, int level) {
  if (!crosstab || !name) return TXSuccess::Failure();
  for (int k = 0; k < crosstab->GetObjectCount(0); ++k) {
    std::unique_ptr<TXAxisEntry> measure(crosstab->MakeObjectEntry(0, k));
    if (!measure || crosstab->SetAggregate(measure.get(), name, level, false, true, false).Failed())
      return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}
