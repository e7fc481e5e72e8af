#pragma once
// TXGraphView: the element view of a chart block in a laid-out report. It
// owns the chart's drawing context (TXGraphEngine), made on the first
// preparation, and paints the chart through a chart surface over the
// report view's drawing surface, in twips with the view's origin at the
// block's top-left.
//
//   TXGraphView view;
//   view.Init(chart, parent);
//   view.MeasureContent(SIZE{0, 0}, &size, nullptr, 0);  // the block's size
//   view.Draw(&surface, clip);     // prepared (computed) on the first draw
//
// A placeholder view measures 640 x 640 and draws its frame and text
// 20515. In the controller's display mode 2 the engine goes and the view
// shows the chart's name label (" Chart : <name>"). A chart whose values
// cannot be bound (no calculator) draws nothing of its own.

#include <memory>

#include "layoutcore/render/element_view.h"

class TXCellPosition;
class TXChartSurface;
class TXGraphBlockFmt;
class TXGraphEngine;
class TXGraphSelItem;
class TXSelectionEntry;

class TXGraphView : public TXElementView {
 public:
  static constexpr uint32_t kTextPlaceholder = 20515;
  static constexpr uint32_t kTextNameLabel = 21063;
  static constexpr uint32_t kCommandAutoFormat = 34890;
  static constexpr uint32_t kCommandShowTitle = 35129;
  static constexpr uint32_t kCommandShowLegend = 35131;

  TXGraphView();
  ~TXGraphView() override;

  TXGraphEngine* GetBlockCtx() const { return m_engine.get(); }
  TXGraphBlockFmt* GetGraphBlock() const;

  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override;
  TXSuccess MeasureContent(SIZE maxSize, SIZE* out, void* cursor, int progressShare) override;
  TXSuccess ResetSize() override;
  // Makes the engine when missing and computes the chart.
  TXSuccess LayoutContent(CGUIView* surface) override;
  TXSuccess InvalidateLayout() override;
  TXSuccess DrawOutlineBar(CGUIView*, const RECT&, int, int) override { return TXSuccess::Success(); }
  int OutlineBarPress(int, int, CGUIView*, POINT, int) override { return 0; }
  int OutlineBarDrag(int, int, CGUIView*, POINT, POINT, POINT, int) override { return 0; }
  int OutlineBarRelease(int, int, CGUIView*, POINT, POINT, int) override { return 0; }
  // The renderer's format changes applied (after format edits).
  TXSuccess Update(int level) override;
  // The chart's commands (graph_view_commands.cpp): 1 when handled. The
  // part of the first selected entry has the first chance.
  int OnCommand(uint32_t id) override;
  // `state` is a TXCommandState; 1 when answered.
  int OnUpdateCommand(uint32_t id, void* state) override;
  // The selected part's menu, else the chart's own; 1 when shown.
  int ShowContextMenu(POINT at) override;

  // ---- Input (graph_view_input.cpp): hits and points in the chart's
  // coordinates as the selection passes them; 1 when handled.
  // Alt selects the whole block; else the part under the point, or a
  // tracker on a selected frame; a press that selects nothing selects the
  // whole block.
  int OnButtonDown(TXSelectionController* selection, TXCellPosition* hit, uint32_t keys) override;
  // Selects as a press does, then the drill menu (drill mode) or the
  // context menu.
  int OnRightButtonDown(TXSelectionController* selection, TXCellPosition* hit, POINT at) override;
  // The selected part's double click (drill mode: a drill on the part
  // under the point); else command 35068 is posted.
  int OnDoubleClick(TXSelectionController* selection, POINT point, uint32_t keys) override;
  // Drill hover, or the resize cursor over a selected frame's handle.
  int OnMouseMove(TXSelectionController* selection, POINT point) override;
  // The drill value of the selected part (`out` is a TXChartDrillValues).
  int GetSelectedCell(TXSelectionController* selection, void* out) override;

  // ---- The scene's selection in step with the report's.
  void SelectEntry(TXSelectionController* selection, TXSelectionEntry* entry);
  void DeselectEntry(TXSelectionController* selection, TXSelectionEntry* entry);
  void ClearSelection(TXSelectionController* selection);
  // The pending marks on every canvas of the report view (and on
  // `canvas`), the chart's top-left at `origin`.
  void PaintSelection(TXSelectionController* selection, CGUIView* canvas, POINT origin);
  void PaintDeselection(TXSelectionController* selection, CGUIView* canvas, POINT origin) {
    PaintSelection(selection, canvas, origin);
  }
  bool ValidateEntry(TXSelectionEntry* entry);
  // ---- The dialogs (graph_view_dialogs.cpp), each true when it ended
  // with OK. The caller holds the user action, which an apply keeps.
  // The Format sheet over the chart's type, options and data (20530),
  // with the busy state off.
  bool EditChart();
  // The Format sheet over the chart as a block (20529).
  bool FormatChart();
  // The variable dialog on the selected part's variable; a choice the part
  // accepts (or any, without a part variable) recomputes the block. True
  // when something changed.
  bool EditVariables();
  bool Edit3DView();
  bool EditAxes();
  // The filters and sorts of the block, on the selected part's variable.
  bool EditFilters();
  bool EditSorts();

  // The part of the selection's first entry when it is this chart's; null
  // without an engine or when the view is not the selected item.
  TXGraphSelItem* GetSelectedPart() const;

 private:
  // The scene on a device over the surface for the scope; the scene
  // keeps no device between calls.
  class DeviceScope {
   public:
    DeviceScope(TXGraphEngine* engine, CGUIView* surface);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;
    TXChartSurface* Device() { return m_device.get(); }
    // The chart's computed values bound for the scope (the engine keeps
    // them only while it computes): what drill queries read.
    void BindValues(const TXGraphView& view);

   private:
    TXGraphEngine* m_pEngine;
    std::weak_ptr<const void> m_engineLife;  // the engine may go during the scope
    std::unique_ptr<TXChartSurface> m_device;
    bool m_bBound = false;
  };

  // The chart's rectangle on the canvas for the hit (its top-left is the
  // chart's (0, 0)).
  RECT CanvasRect(const TXCellPosition& hit) const;

  bool InNameMode() const;
  void DrawNameLabel(CGUIView* surface);

  std::unique_ptr<TXGraphEngine> m_engine;
};
