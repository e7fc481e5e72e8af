#pragma once
// TXGraphRenderer3D: charts of graph type 1, built as solids in a box and
// projected through a 3-D scene whose faces are painted back to front into
// the plot area. Bars are boxes, lines ribbons and areas slabs; walls with
// their gridlines, and axis, category and series labels stand in the same
// box. x runs along the categories, y along the values and z (depth, toward
// the viewer) along the series rows.

#include <memory>
#include <utility>
#include <vector>

#include "layoutcore/charts/axis_scale.h"
#include "layoutcore/charts/graph_renderer.h"
#include "layoutcore/charts/graph_solids.h"

class TXGraphRenderer3D : public TXGraphRenderer {
 public:
  using TXGraphRenderer::TXGraphRenderer;
  ~TXGraphRenderer3D() override;
  int GetKind() const override { return 1; }
  void ComputePlotRect() override;
  void BuildPlot() override;
  void GetGroupRange(int group, double& minimum, double& maximum) override;
  void GetGroupDrawType(int group, int32_t& type, int32_t& subtype) override;
  // The largest stack of one row over the categories.
  double GetCategoryTotalMax(int group) override;

  virtual int GetSeriesRowCount();
  virtual void CreateScales();
  virtual void ComputeScales();
  void AddPair(int a, int b) { m_pairs.emplace_back(a, b); }
  void ClearPairs() { m_pairs.clear(); }
  virtual void SetupProjection();
  // (category origin, value origin of axis `index`, series origin).
  virtual TXPoint3D GetOrigin3D(int index) const;
  virtual void BuildValueAxisLabels(TXShapeGroup* solid, int index);
  virtual void BuildCategoryLabels(TXShapeGroup* solid);
  virtual void BuildSeriesLabels(TXShapeGroup* solid);
  virtual void BuildWalls();
  virtual void BuildAxisLabels();
  virtual void BuildData();
  virtual void DrawGroup(int group);
  virtual void DrawBars3D(int group, int32_t subtype);
  virtual void DrawLines3D(int group, int32_t subtype);
  virtual void DrawAreas3D(int group, int32_t subtype);
  virtual int GetGroupRowCount(int group);
  virtual int GetBarRowCount(int group, int32_t subtype);
  virtual int GetLineRowCount(int group, int32_t subtype) { return GetBarRowCount(group, subtype); }
  virtual int GetAreaRowCount(int group, int32_t subtype) { return GetBarRowCount(group, subtype); }

  // ---- The data solids' builders (they add to `parent`).
  void BuildBoxHitRegion(const TXPoint3D& a, const TXPoint3D& b, TXGraphSerie* serie, int32_t category,
                         int32_t dependent, TXShapeGroup* parent);
  void BuildSegmentHitRegion(TXPoint3D p1, TXPoint3D p2, TXGraphSerie* serie, int32_t category, int32_t dependent,
                             TXShapeGroup* parent);
  void BuildPolygonHitRegion(const std::vector<TXPoint3D>& points, double depth, TXGraphSerie* serie,
                             int32_t category, int32_t dependent, TXShapeGroup* parent);
  // A wall slab between two corners; its face toward the box (`inner`: 0
  // front, 2 top, 4 right) is the one its gridlines are drawn on.
  TXPolyhedron* BuildWallHitRegion(TXGraphWallFormat* wall, const TXPoint3D& a, const TXPoint3D& b, int inner,
                                   TXShapeGroup* parent, TXEdgedFace** innerFace);

  TXGraph3DScene* GetScene() const { return m_scene.get(); }
  int32_t GetBoxWidth() const { return m_nBoxWidth; }
  int32_t GetBoxHeight() const { return m_nBoxHeight; }
  int32_t GetBoxDepth() const { return m_nBoxDepth; }
  int32_t GetSeriesRowDepth() const { return m_nSeriesRowDepth; }
  TXAxisScale* GetValueScale(int index) const { return index == 0 ? m_valueScale.get() : m_secondaryScale.get(); }
  TXAxisScale* GetCategoryScale() const { return m_categoryScale.get(); }

  // Faces of a box between two corners, in the order front (z max), back,
  // top (y max), bottom, right (x max), left; each clockwise seen from
  // outside. The edged face is the one at `quad` (-1: none).
  static TXPolyhedron* MakeBox(const TXPoint3D& a, const TXPoint3D& b, TXContextGraphic* context,
                               TXGraphSelItem* part, int quad = -1);

 private:
  TXAxisScale* GroupScale(TXGraphGroup* group) const;
  // The scale of the group's value axis, the counts and the value origin;
  // false when any is missing.
  bool GetGroupFrame(TXGraphGroup* group, TXAxisScale*& scale, int32_t& categories, int32_t& dependents,
                     double& base);
  // f(series, dependent, row) for each series row of a group that gives
  // every series and dependent a row of its own; the row labels recorded.
  template <class F>
  void ForEachRow(TXGraphGroup* group, int32_t dependents, F f);
  // The depth at which series row `row` starts.
  double RowDepth(int row) const;
  // Gridlines of an axis scale on a wall face: lines across the face at the
  // scale's ticks along model coordinate `along` (0 x, 1 y, 2 z), from `from`
  // to `to` in coordinate `across`, at `at` in the third.
  void AddGridlines(TXPolyhedron* wall, TXEdgedFace* face, TXGraphAxisFormat* axis, const TXAxisScale* scale,
                    int along, double origin, int across, double from, double to, double at);

  std::unique_ptr<TXAxisScale> m_valueScale;
  std::unique_ptr<TXAxisScale> m_secondaryScale;
  std::unique_ptr<TXAxisScale> m_categoryScale;
  std::unique_ptr<TXSeriesAxisScale> m_seriesScale;
  int32_t m_nBoxHeight = 0;
  int32_t m_nBoxWidth = 0;
  int32_t m_nSeriesRowDepth = 0;
  int32_t m_nBoxDepth = 0;
  int32_t m_nHalfGap = 0;
  int m_nRowCounter = 0;
  std::unique_ptr<TXGraph3DScene> m_scene;
  TXShapeGroup* m_pFrameSolid = nullptr;
  TXShapeGroup* m_pDataSolid = nullptr;
  std::vector<std::pair<int, int>> m_pairs;
};
