#pragma once
// TXGraphRendererLine: charts of graph type 2, every group drawn as lines
// through points whose x is a value too: the chart's axis-0 measure at the
// point's row. The horizontal axis carries a linear or logarithmic value
// scale; points are joined in row order, never sorted by x.

#include "layoutcore/charts/graph_renderer_axes.h"

class TXGraphRendererLine : public TXGraphRendererAxes {
 public:
  using TXGraphRendererAxes::TXGraphRendererAxes;
  int GetKind() const override { return 2; }
  void GetGroupDrawType(int group, int32_t& type, int32_t& subtype) override;
  void AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) override;
  void CreateScales() override;
  void DrawGroup(int group) override;
  void GetCategoryLabelSize(SIZE& size) override;
  void DrawCategoryLabels(TXGraphicGroup* parent) override;
  virtual void DrawXYLines(int group, int32_t subtype);
};
