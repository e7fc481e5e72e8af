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

class TXGraphBlockFmt;
class TXGraphEngine;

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
  // The chart's commands (graph_view_commands.cpp): 1 when handled.
  int OnCommand(uint32_t id) override;
  // `state` is a TXCommandState; 1 when answered.
  int OnUpdateCommand(uint32_t id, void* state) override;

 private:
  bool InNameMode() const;
  void DrawNameLabel(CGUIView* surface);

  std::unique_ptr<TXGraphEngine> m_engine;
};
