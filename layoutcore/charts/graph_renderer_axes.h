// Renderers of the charts drawn on two 2-D axes: the plot rectangle laid
// out around the axis labels, the wall, gridlines, axis lines with ticks
// and labels, and the bar renderer's groups.
#pragma once

#include <memory>
#include <vector>

#include "layoutcore/charts/axis_scale.h"
#include "layoutcore/charts/graph_renderer.h"

class TXGraphRendererAxes : public TXGraphRenderer {
 public:
  using TXGraphRenderer::TXGraphRenderer;
  ~TXGraphRendererAxes() override;

  void BuildPlot() override;
  void ComputePlotRect() override;

  virtual void CreateScales() = 0;
  virtual void ComputeScales();
  virtual void DrawWallAndGrid();
  virtual void DrawGroups();
  virtual void DrawGroup(int group) = 0;
  // Where bars and lines of value axis `index` (0 primary, 1 secondary) start.
  virtual void GetAxisOrigin(int index, POINT& origin) const;
  virtual void GetCategoryLabelSize(SIZE& size) = 0;
  virtual void GetValueLabelSize(int index, SIZE& size);
  virtual void DrawAxes();
  virtual void DrawValueLabels(TXGraphicGroup* parent, int index);
  virtual void DrawCategoryLabels(TXGraphicGroup* parent) = 0;
  virtual void BuildGroupTable();
  virtual void ClearTables();
  virtual void BuildPointTable();
  virtual TXGraphicGroup* MakePointElement(TXGraphSerie* serie, int32_t dependent, TXGraphGroup* group);

  TXAxisScale* GetValueScale(int index) const { return index == 0 ? m_valueScale.get() : m_secondaryScale.get(); }
  TXAxisScale* GetCategoryScale() const { return m_categoryScale.get(); }
  int32_t GetUpDownBarWidth() const override { return m_nUpDownBarWidth; }

 protected:
  // The value scale of axis `index` as its scale type asks (linear for 0,
  // logarithmic for 1), replaced when the type changed; any other type
  // leaves the scale as it is.
  void CreateValueScale(int index);
  void CreateValueScale(TXGraphAxisFormat* axis, std::unique_ptr<TXAxisScale>& scale);
  TXGraphAxisFormat* GetValueAxis(int index) const;
  // The group's point element of series j at dependent k; null when absent.
  TXGraphicGroup* GetPointElement(int group, int serie, int32_t dependent) const;
  TXGraphicGroup* GetGroupElement(int group, int column) const;
  // The axis label of a tick value, its context applied (released by the caller).
  TXContextGraphic* FormatTick(TXGraphAxisFormat* axis, double value, TXString& text);
  class TXChartSurface* GetDevice() const;
  // The largest extent of the scale's tick labels, the axis's context applied.
  SIZE MeasureTicks(TXGraphAxisFormat* axis, const TXAxisScale& scale);
  // What a group's drawer needs: the category and dependent counts, the
  // scale of the group's value axis and its origin; false when any is missing.
  bool GetGroupFrame(TXGraphGroup* group, int32_t& categories, int32_t& dependents, TXAxisScale*& scale,
                     POINT& origin);

  std::unique_ptr<TXAxisScale> m_valueScale;
  std::unique_ptr<TXAxisScale> m_secondaryScale;
  std::unique_ptr<TXAxisScale> m_categoryScale;
  // Per chart group: "Serie" element, drop lines, high-low lines, up bars, down bars.
  std::vector<std::vector<TXGraphicGroup*>> m_groupTable;
  // Per chart group and series: one element per dependent index.
  std::vector<std::vector<std::vector<TXGraphicGroup*>>> m_pointTable;
  int32_t m_nUpDownBarWidth = 0;
};

// Combined charts (graph type 0): each chart group drawn as areas, bars or
// lines by its own type, against the primary or the secondary value axis.
class TXGraphRendererBar : public TXGraphRendererAxes {
 public:
  using TXGraphRendererAxes::TXGraphRendererAxes;
  int GetKind() const override { return 0; }
  void CreateScales() override;
  void DrawGroup(int group) override;
  void GetCategoryLabelSize(SIZE& size) override;
  void DrawCategoryLabels(TXGraphicGroup* parent) override;
  void GetGroupRange(int group, double& minimum, double& maximum) override;
  void GetGroupDrawType(int group, int32_t& type, int32_t& subtype) override;

  // Offsets of a category's bars (layout units); false when the group has
  // no bars to place (no series or dependents) or the widths are not finite.
  virtual bool ComputeBarGeometry(TXGraphGroup* group, int32_t& first, int32_t& step, int32_t& width);
  virtual void DrawBars(int group, int32_t subtype);
  virtual void DrawLines(int group, int32_t subtype);
  virtual void DrawAreas(int group, int32_t subtype);
  // A line group's series shows a line with its marker, other groups' the base square.
  void AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) override;

  // The label of category c in one variable row: its text, its extent and
  // the context to draw it with (released by the caller); false when the
  // value cannot be read.
  bool FormatCategory(TXGraphAxisFormat* axis, uint32_t variable, int32_t column, int32_t c, TXString& text,
                      SIZE& size, TXContextGraphic*& context);

  // The value a point of v stands at: v itself (subtype 0), else the
  // running sum of |v| (1) or of its share of `total` in percent (2) added
  // to `sum`; false when that is not finite (a zero total).
  bool StackedValue(int32_t subtype, double v, double total, double& sum) const;

  // The bar geometry of a category cw wide for gap g, overlap o and n bars,
  // computed in doubles and truncated at the end; false for n <= 0.
  static bool BarGeometry(int32_t cw, int32_t gap, int32_t overlap, int32_t n, int32_t& first, int32_t& step,
                          int32_t& width);
};
