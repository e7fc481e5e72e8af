#pragma once
// TXLineSwatch: a sample of one line style that the user selects by
// clicking it (the page decides: a click sends OnNotify with the swatch's id
// and code 1700, and the page selects it). TXDrawStyledLine draws a line of
// a style code; the border preview uses it too.
//
// Line style codes (those of borders and chart lines):
//   1 nothing            2 solid, width 1     3 dashed, width 2
//   4 dotted, width 2    5 dash-dot, width 2  6 solid, width 2
//   7 solid, width 3     8 solid, width 4     9 double dotted, width 1
//   10 double solid, width 1                  any other: dash-dot-dot, width 1
// A double line is two lines two units apart, one unit on each side of the
// given points (above and below a horizontal line, left and right of a
// vertical one).
//
//   TXLineSwatch thick(this, 1101, 8);
//   thick.SetSelected(1);        // the dark-red frame

#include "layoutaid/rpt_color.h"
#include "widgetkit/draw/owner_drawn_control.h"

// Draws the line of `style` from `from` to `to` in the view's line colour;
// the view's line style and width are given back afterwards.
void TXDrawStyledLine(CGUIView& view, int style, POINT from, POINT to, bool horizontal);
// How far a style's line reaches across its points (0 for code 1), for
// erasing it.
int TXStyledLineReach(int style);

class TXLineSwatch : public TXOwnerDrawnControl {
 public:
  // The light grey of a disabled swatch's line (0xC400 in each component).
  static constexpr uint16_t kDisabledGrey = 0xC400;

  // Binds the parent's control `id`; GetHost() is null when that failed.
  TXLineSwatch(TXDialog* parent, int id, int style);

  // Redraws.
  void SetEnabled(int flag);
  // Set: draws the selection frame; cleared: repaints the whole swatch.
  void SetSelected(int flag);
  // Stores the colour and repaints.
  void SetColor(const TXRptColor& colour);
  int GetStyle() const { return m_style; }
  int IsSelected() const { return m_selected; }
  int IsEnabled() const { return m_enabled; }
  const TXRptColor& GetColor() const { return m_colour; }

 protected:
  void OnPaint(CGUIView& view) override;
  void OnClick(POINT at) override;

 private:
  void DrawFrame(CGUIView& view);
  int m_selected = 0;
  int m_style;
  TXRptColor m_colour;
  int m_enabled = 1;
};
