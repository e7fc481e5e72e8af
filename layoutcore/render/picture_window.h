#pragma once
// The picture windows: off-screen windows that render one chart view or one
// cell into an image for the HTML export, and the cell window's surface
// rules (pictures through the DIB routines at the rendering depth).
//
//   TXCellPictureWindow window(cell, accessor, row, column, nullptr);
//   std::unique_ptr<TXImage> image(window.RenderToImage(RECT{0, 0, 1500, 300}, RECT{0, 0, 100, 20}, 1, 32));

#include <cstdint>

#include "layoutaid/rpt_color.h"
#include "widgetkit/draw/offscreen_window.h"

class TXCalcContext;
class TXCellFmt;
class TXComputedBlock;
class TXElementView;

class TXPictureWindow : public TXOffscreenWindow {
 public:
  TXPictureWindow() = default;
};

class TXChartPictureWindow : public TXPictureWindow {
 public:
  // Neither the view nor the colour is owned.
  TXChartPictureWindow(TXElementView* chart, const TXRptColor* background, int hasBackground);
  // The background (when it has one), then the chart view.
  void Draw(CGUIView* surface, const RECT& clip) override;

 private:
  TXElementView* m_pChart;
  const TXRptColor* m_pBackground;
  int m_bHasBackground;
};

class TXCellPictureWindow : public TXPictureWindow {
 public:
  TXCellPictureWindow(TXCellFmt* cell, const TXComputedBlock* accessor, int32_t row, int32_t column,
                      const TXCalcContext* breakContext);
  // The cell as the report's first view draws it; a cell of no shown
  // report shows the picture file its text names (a BMP), stretched.
  void Draw(CGUIView* surface, const RECT& clip) override;
  // The image's DIB at the rendering depth; else its bitmap resource.
  int DrawPicture(TXImage* image, const RECT& rect, int placement) override;
  // The object's cached picture the same way.
  int DrawEmbeddedObject(const std::vector<uint8_t>& cached, const RECT& rect) override;

 private:
  TXCellFmt* m_pCell;
  const TXComputedBlock* m_pAccessor;
  int32_t m_nRow, m_nColumn;
  const TXCalcContext* m_pBreakContext;
  int m_nSpare = 0;
};
