#pragma once
// An item view for tests: its layout operations do nothing (drawing and
// layout succeed, measuring, resizing and outline bars answer failure or
// 0). Tests derive from it to override what they exercise.

#include "layoutcore/interact/item_view.h"

class TXTestItemView : public TXItemView {
 public:
  TXSuccess MeasureContent(SIZE, SIZE*, void*, int) override { return TXSuccess::Failure(); }
  TXSuccess DrawContent(CGUIView*, const RECT&) override { return TXSuccess::Success(); }
  TXSuccess ResetSize() override { return TXSuccess::Failure(); }
  TXSuccess LayoutContent(CGUIView*) override { return TXSuccess::Success(); }
  TXSuccess InvalidateLayout() override { return TXSuccess::Success(); }
  TXSuccess DrawOutlineBar(CGUIView*, const RECT&, int, int) override { return TXSuccess::Failure(); }
  int OutlineBarPress(int, int, CGUIView*, POINT, int) override { return 0; }
  int OutlineBarDrag(int, int, CGUIView*, POINT, POINT, POINT, int) override { return 0; }
  int OutlineBarRelease(int, int, CGUIView*, POINT, POINT, int) override { return 0; }
};
