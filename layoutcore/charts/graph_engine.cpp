#include "layoutcore/charts/graph_engine.h"

#include <cmath>
#include <vector>

#include "calcweave/block_descr.h"
#include "layoutcore/charts/graph_block_fmt.h"

TXSuccess TXGraphEngine::BindCalcContext(TXReportCalculator* calculator, TXBlockDescr* structure) {
  m_bound = calculator && structure && m_context.Init(calculator, structure, TXAxisPosition(0, 0)).Succeeded();
  return m_bound ? TXSuccess::Success() : TXSuccess::Failure();
}

TXSuccess TXGraphEngine::GetAxisSize(int axis, int32_t& count) const {
  count = 0;
  if (!m_bound || (axis != 0 && axis != 1)) return TXSuccess::Failure();
  count = m_context.GetCount(axis);
  return TXSuccess::Success();
}

TXSuccess TXGraphEngine::ReadColumn(uint32_t variable, int32_t column, int32_t category, int32_t dependent,
                                    double& value) const {
  value = 0;
  if (!m_bound || !variable || column < 0) return TXSuccess::Failure();
  TXTypedValue v;
  if (m_context.GetValue(variable, category, dependent, v, column).Failed()) return TXSuccess::Failure();
  bool ok = false;
  const double d = v.ToDouble(&ok);
  if (!ok) return TXSuccess::Failure();
  value = d;
  return TXSuccess::Success();
}

TXSuccess TXGraphEngine::GetCellValue(const TXGraphSerie* serie, int32_t dependent, int32_t category,
                                      double& value) const {
  value = 0;
  if (!serie) return TXSuccess::Failure();
  return ReadColumn(serie->GetVariable(), serie->GetColumnIndex(), category, dependent, value);
}

void TXGraphEngine::GetSerieRange(const TXGraphSerie* serie, double& minimum, double& maximum) const {
  minimum = maximum = 0;
  if (!serie) return;
  (void)ReadColumn(serie->GetMinVariable(), serie->GetMinColumn(), 0, 0, minimum);  // unreadable stays 0
  (void)ReadColumn(serie->GetMaxVariable(), serie->GetMaxColumn(), 0, 0, maximum);
}

int32_t TXGraphEngine::GetGroupType(int g) const {
  const TXGraphGroup* group = m_pBlock ? m_pBlock->GetGroup(g) : nullptr;
  return group ? group->GetType() : -1;
}

TXSuccess TXGraphEngine::SumValues(int g, int s, int32_t c, int32_t d, int absolute, double& result) const {
  result = 0;
  int32_t categories = 0, dependents = 0;
  if (!m_pBlock || GetAxisSize(0, categories).Failed() || GetAxisSize(1, dependents).Failed())
    return TXSuccess::Failure();
  const int32_t c0 = c < 0 ? 0 : c, c1 = c < 0 ? categories : c + 1;
  const int32_t d0 = d < 0 ? 0 : d, d1 = d < 0 ? dependents : d + 1;
  std::vector<const TXGraphSerie*> series;
  for (int gi = g < 0 ? 0 : g; gi < (g < 0 ? m_pBlock->GetGroupCount() : g + 1); ++gi) {
    const TXGraphGroup* group = m_pBlock->GetGroup(gi);
    if (!group) continue;
    for (int si = 0; si < group->GetSerieCount(); ++si)
      if (g < 0 || s < 0 || si == s) series.push_back(group->GetSerie(si));
  }
  auto cells = [&](const TXGraphSerie* serie, int32_t dFrom, int32_t dTo) {
    for (int32_t k = dFrom; k < dTo; ++k)
      for (int32_t i = c0; i < c1; ++i) {
        double v = 0;
        (void)GetCellValue(serie, k, i, v);  // unreadable counts as 0
        result += absolute == 1 ? std::fabs(v) : v;
      }
  };
  for (const TXGraphSerie* serie : series) {
    double v = 0;
    if (c != -1 || absolute || dependents < 2) {
      if ((d != -1 && dependents != 1) || absolute || c != -1) {
        cells(serie, d0, d1);
      } else {
        // Every category of the one dependent: the series' grand total.
        (void)ReadColumn(serie->GetAggregateVariable(), serie->GetAggregateColumn(0), 0, 0, v);
        result += v;
      }
    } else if (d == -1) {
      (void)ReadColumn(serie->GetAggregateVariable(), serie->GetAggregateColumn(0), 0, 0, v);
      result += v;
    } else {
      cells(serie, d, d + 1);  // one dependent over every category
    }
  }
  return TXSuccess::Success();
}
