#pragma once
// TXGraphEngine: the drawing context of one chart view. It owns the chart's
// scene with its fixed frames ("Graph Chart Area" holding "Plot Area",
// "Legend Box" and "Chart Title"), the renderer of the chart's graph type
// and the legend entries; it computes and paints the chart, and serves the
// renderers the chart's computed values: the number of categories and
// dependents, a point's value and sums over groups, series, categories and
// dependents, read through the calculator's block context.
//
//   TXGraphEngine engine(chart);
//   engine.BindCalcContext(calculator, calculator->ResolveComputed(chart->GetCalcStruct()));
//   double total = 0;
//   engine.SumValues(-1, -1, -1, -1, 0, total);   // every series, category, dependent
//
//   engine.Attach(view);                 // scene, default context, renderer
//   engine.Compute(&device, cells);      // frames rebuilt, renderer refreshed
//   engine.Draw(&device, rect);
//
// The context is the caller's; it lives until the next bind or Unbind.

#include <cstdint>
#include <memory>
#include <vector>

#include "calcweave/computed_block.h"
#include "fndkit/success.h"
#include "win32/win_types.h"

class CGUIView;
class TXBlockDescr;
class TXChartSurface;
class TXGraphSelItem;
struct TXChartDrillValues;
class TXGraphBlockFmt;
class TXGraphRenderer;
class TXGraphSerie;
class TXGraphValueLabel;
class TXGraphView;
class TXGraphicElement;
class TXGraphicScene;
class TXReportCalculator;
class TXSceneInvalidationSink;
class TXSelectionController;
class TXSelectionEntry;

class TXGraphEngine {
 public:
  explicit TXGraphEngine(TXGraphBlockFmt* block);
  virtual ~TXGraphEngine();
  TXGraphEngine(const TXGraphEngine&) = delete;
  TXGraphEngine& operator=(const TXGraphEngine&) = delete;

  // Expires with the engine: an event's work (an edit that lays the chart
  // out again) can delete the view and its engine while the event runs.
  std::weak_ptr<const void> GetLifeToken() const { return m_life; }

  TXGraphBlockFmt* GetBlockFmt() const { return m_pBlock; }
  // Binds the computed block (null structure: failure, nothing bound).
  TXSuccess BindCalcContext(TXReportCalculator* calculator, TXBlockDescr* structure);
  // Binds a copy of an accessor already placed (a view's).
  TXSuccess BindCalcContext(const TXComputedBlock& cells);
  void Unbind() { m_bound = false; }
  bool HasCalcContext() const { return m_bound; }
  const TXComputedBlock* GetCalcContext() const { return m_bound ? &m_context : nullptr; }

  // ---- Scene, frames and renderer.
  // The scene (its root on the shared default context), the repaint sink
  // and the renderer of the block's graph type; the view may be null.
  TXSuccess Attach(TXGraphView* view, TXSceneInvalidationSink* sink = nullptr);
  TXGraphView* GetView() const { return m_pView; }
  TXGraphicScene* GetScene() const { return m_scene.get(); }
  TXGraphRenderer* GetRenderer() const { return m_renderer.get(); }
  // Keeps a renderer of the block's graph type, else makes one; failure
  // (and none) for a type outside 0-3.
  TXSuccess UpdateRenderer();
  TXGraphicElement* FindChartAreaElement() const;
  TXGraphicElement* FindPlotAreaElement() const;
  TXGraphicElement* FindLegendElement() const;
  TXGraphicElement* FindTitleElement() const;
  void RemoveChartArea();
  void CreateChartArea();
  void UpdatePlotArea();
  void UpdateLegend();
  // Failure when the block has no title (its frame is deleted).
  TXSuccess UpdateTitle();
  void RebuildScene();
  // Frames rebuilt, the renderer refreshed over `cells` (the block's
  // computed values, bound for the call) on `device`.
  TXSuccess Compute(TXChartSurface* device, const TXComputedBlock& cells);
  // The renderer's format changes applied over `cells`.
  TXSuccess Refresh(TXChartSurface* device, const TXComputedBlock& cells);
  // The scene painted over the device rectangle, with selection marks when
  // `marks`.
  void Draw(TXChartSurface* device, const RECT& rect, bool marks = true);
  // The scene on `device`, its selection cleared.
  void ResetScene(TXChartSurface* device);
  // A change category whose counter moved since it was applied, with its
  // pending level (non-zero); the counter is taken as applied.
  bool IsLegendChanged(int32_t& level);
  bool IsTitleChanged(int32_t& level);
  bool IsPlotChanged(int32_t& level);

  // ---- Selection and mouse input (graph_engine_input.cpp). Points are
  // the chart's; the selection's change counter is the serial.
  // The scene selects the elements named by the entry's part.
  void SelectEntry(TXSelectionController* selection, TXSelectionEntry* entry);
  void DeselectEntry(TXSelectionController* selection, TXSelectionEntry* entry);
  void ClearSelectionFor(TXSelectionController* selection);
  // The element named by the entry's key gives the entry its part.
  bool ValidateEntry(TXSelectionEntry* entry);
  // A press: the part under the point becomes the selection's entry, or
  // a selected frame's handle (resizable) or inside (movable) starts a
  // part tracker within `limit` (the chart's rectangle on the canvas).
  bool OnMouseDown(TXSelectionController* selection, POINT point, const RECT& limit);
  // In drill mode the drill's hover over the part under the point (its
  // leave when none); else the resize cursor over a selected frame's
  // handle, or the arrow.
  void OnMouseMove(TXSelectionController* selection, POINT point);
  // Drill mode: the drill's context menu over the part under the point
  // (a pie's menu prepared first); false outside drill mode.
  bool OnRightClick(TXSelectionController* selection, POINT point);
  // Outside drill mode the first selected part's double click; in drill
  // mode a drill down on the part under the point.
  bool OnDoubleClick(TXSelectionController* selection, POINT point);
  // The first selected part's double click at `point`, in the chart's
  // coordinates as the part's frames are (the event's point is the canvas's).
  bool DoubleClickSelection(TXSelectionController* selection, POINT point);
  // The first selected part's drill values.
  bool GetSelectionValue(TXSelectionController* selection, TXChartDrillValues& values) const;
  // The part whose group lies under the point (the innermost that has one).
  TXGraphSelItem* PartAt(POINT point);
  // After each paint: the selection's entries in the scene when the chart
  // is its current item (`current`) and its serial moved, none when it is
  // not; the pending marks drawn when `marks`.
  void SyncSelection(TXSelectionController* selection, bool current, TXChartSurface* device, const RECT& rect,
                     bool marks);
  // The pending marks drawn over the device rectangle, then forgotten
  // (they invert: drawn twice they are gone).
  void PaintSelection(TXChartSurface* device, const RECT& rect);
  // The pending marks drawn and kept, for a chart shown on several
  // canvases: each gets them once, then they are forgotten.
  void DrawPendingMarks(TXChartSurface* device, const RECT& rect);
  void ForgetPendingMarks();

  // ---- Legend entries (owned).
  void AddValueLabel(std::unique_ptr<TXGraphValueLabel> label);
  TXGraphValueLabel* GetValueLabel(int index) const;
  int GetValueLabelCount() const { return static_cast<int>(m_labels.size()); }
  void ClearValueLabels();

  // A value of the computed block as it is (texts too); failure unbound.
  TXSuccess GetItemValue(uint32_t variable, int32_t column, int32_t category, int32_t dependent,
                         TXTypedValue& value) const;

  // Entries along axis 0 (categories) or 1 (dependents); failure unbound.
  TXSuccess GetAxisSize(int axis, int32_t& count) const;
  // The series' column at (category, dependent); 0 for a value that cannot
  // be read, which also answers failure.
  TXSuccess GetCellValue(const TXGraphSerie* serie, int32_t dependent, int32_t category, double& value) const;
  // The series' minimum and maximum expressions; 0 where not computed.
  void GetSerieRange(const TXGraphSerie* serie, double& minimum, double& maximum) const;
  // Group g (< 0: every group), series s (< 0: every series of the group),
  // category c and dependent d (< 0: all), absolute values when `absolute`.
  TXSuccess SumValues(int g, int s, int32_t c, int32_t d, int absolute, double& result) const;
  int32_t GetGroupType(int g) const;

 private:
  // A column read at (category, dependent); 0 and failure when unreadable.
  TXSuccess ReadColumn(uint32_t variable, int32_t column, int32_t category, int32_t dependent, double& value) const;

  bool IsChanged(int32_t count, int32_t level, int32_t& seen, int32_t& out);
  // The part the drill hover saw last (a reference held) and its point.
  void SetHoverPart(TXGraphSelItem* part);

  int32_t m_nLegendSeen = 0;
  int32_t m_nTitleSeen = 0;
  int32_t m_nPlotSeen = 0;
  uint32_t m_nSelectionSerial = 0;
  TXGraphBlockFmt* m_pBlock;
  TXGraphView* m_pView = nullptr;
  std::unique_ptr<TXGraphicScene> m_scene;
  std::shared_ptr<const void> m_life = std::make_shared<int>(0);
  std::unique_ptr<TXGraphRenderer> m_renderer;
  std::vector<std::unique_ptr<TXGraphValueLabel>> m_labels;
  TXComputedBlock m_context;
  bool m_bound = false;
  TXGraphSelItem* m_pHoverPart = nullptr;
  POINT m_hoverPoint{0, 0};
};
