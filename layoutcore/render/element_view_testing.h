#pragma once
// The base of tests' stand-in element views: laying out succeeds and
// does nothing, measuring and resizing fail, there are no outline bars;
// a stand-in supplies its content's drawing.

#include "layoutcore/render/element_view.h"

class TXStubElementView : public TXElementView {
 public:
  TXSuccess LayoutContent(CGUIView*) override { return TXSuccess::Success(); }
  TXSuccess MeasureContent(SIZE, SIZE*, void*, int) override { return TXSuccess::Failure(); }
  TXSuccess ResetSize() override { return TXSuccess::Failure(); }
  TXSuccess InvalidateLayout() override { return TXSuccess::Success(); }
  TXSuccess DrawOutlineBar(CGUIView*, const RECT&, int, int) override { return TXSuccess::Failure(); }
  int OutlineBarPress(int, int, CGUIView*, POINT, int) override { return 0; }
  int OutlineBarDrag(int, int, CGUIView*, POINT, POINT, POINT, int) override { return 0; }
  int OutlineBarRelease(int, int, CGUIView*, POINT, POINT, int) override { return 0; }
};
