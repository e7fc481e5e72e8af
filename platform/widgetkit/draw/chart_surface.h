#pragma once
// TXChartSurface: the drawing device of charts. Graphic contexts hand their
// line, fill, font and draw mode over as separate settings; the surface
// keeps the current value of each, records every setting and every drawing
// call on its GDI surface (a recording surface keeps them as calls, in
// order) and, given a report view, draws with them there.
//
//   TXRecordingSurface rec;
//   TXChartSurface surface(&rec);
//   surface.SetLineDash(1);        // rec.CallTexts(): "ChartLineDash(1)"
//   surface.SetPenColor(TXColor{0xFF00, 0, 0});   // "ChartPenColor(65280,0,0)"
//   surface.DrawRectangle(RECT{0, 0, 100, 50}, true, false);
//                                  // "ChartRectangle(0,0,100,50,1,0)"
//
//   CGUIView view; view.AttachSurface(&raster);
//   TXChartSurface device(&view);  // draws in the view's logical units
//
// The recorded names: ChartLineDash, ChartLineWidth, ChartPenColor,
// ChartSecondPenColor, ChartFillForeColor, ChartFillBackColor,
// ChartFillStyle, ChartFont (size, style, "name"), ChartDrawMode;
// ChartLine (x1, y1, x2, y2), ChartRectangle, ChartEllipse (rectangle, line,
// fill), ChartFocusRect, ChartHandle (rectangle), ChartArc (rectangle,
// start, sweep), ChartSector (rectangle, start, sweep, line, fill),
// ChartPolygon (closed, line, fill, then x, y of each point), ChartText
// (rectangle, horizontal, vertical, mode, "text"), ChartTextBox (rectangle,
// horizontal, vertical, position, "text"), ChartSaveClip (token),
// ChartIntersectClip (rectangle), ChartRestoreClip and ChartReleaseClip
// (token).
//
// Lines take the pen colour, dash (0 solid, 1 dash, 2 dot, 3 dash-dot) and
// width (logical units); fills the fill colours and pattern; texts the font
// and the pen colour. Drawing code 1 combines every pen and fill with the
// destination so that drawing the same thing twice leaves no trace (the
// pen's inverse exclusive-or: black inverts). Angles are integer degrees
// counter-clockwise from three o'clock. Text alignment codes: horizontal 0
// left, 1 right, 2 centre; vertical 0 top, 1 bottom, 2 middle; text modes
// 0 across, 1 turned up (bottom to top), 2 turned down. Without a view the
// surface measures with the fixed metrics of a recording surface.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/color.h"
#include "win32/win_types.h"

class CGUIView;
class TXGdiSurface;

class TXChartSurface {
 public:
  // `target` may be null (the settings are then only kept).
  explicit TXChartSurface(TXGdiSurface* target = nullptr);
  // Draws on `view` (not owned; it must outlive the surface); `record`, when
  // given, also receives the calls.
  explicit TXChartSurface(CGUIView* view, TXGdiSurface* record = nullptr);
  virtual ~TXChartSurface();
  TXChartSurface(const TXChartSurface&) = delete;
  TXChartSurface& operator=(const TXChartSurface&) = delete;

  virtual void SetLineDash(int dash);
  virtual void SetLineWidth(int widthCode);
  virtual void SetPenColor(const TXColor& c);
  virtual void SetSecondPenColor(const TXColor& c);
  virtual void SetFillForeColor(const TXColor& c);
  virtual void SetFillBackColor(const TXColor& c);
  virtual void SetFillStyle(int pattern);
  virtual void SetFont(const TXString& name, uint16_t size, uint8_t style);
  virtual void SetDrawMode(int mode);

  int GetLineDash() const { return m_dash; }
  int GetLineWidth() const { return m_width; }
  const TXColor& GetPenColor() const { return m_pen; }
  const TXColor& GetSecondPenColor() const { return m_secondPen; }
  const TXColor& GetFillForeColor() const { return m_fillFore; }
  const TXColor& GetFillBackColor() const { return m_fillBack; }
  int GetFillStyle() const { return m_fillStyle; }
  const TXString& GetFontName() const { return m_fontName; }
  uint16_t GetFontSize() const { return m_fontSize; }
  uint8_t GetFontStyle() const { return m_fontStyle; }
  int GetDrawMode() const { return m_drawMode; }
  // The drawing code of the device (the draw mode); answers the previous.
  int GetDrawingCode() const { return m_drawMode; }
  int SetDrawingCode(int code);

  // ---- Resolution and text metrics (logical units).
  // Dots per inch on each axis; 0 when the device reports none.
  int GetResolutionX() const;
  int GetResolutionY() const;
  // The font's character height, external leading and internal leading.
  void GetFontMetrics(int metrics[3]) const;
  // Ascent + descent + external leading.
  int GetLineHeight() const;
  int GetTextWidth(std::string_view text) const;
  // The rectangle (0, 0, w, h) the text takes in text mode 0-2.
  RECT GetTextRect(std::string_view text, int mode) const;
  // The width of the text stacked a character a line: its widest character.
  int GetStackedWidth(std::string_view text) const;

  // ---- Drawing.
  void DrawLine(POINT from, POINT to);
  void DrawRectangle(const RECT& rect, bool line, bool fill);
  void DrawFocusRect(const RECT& rect);
  // A handle: the rectangle filled in the fill colour, without a line.
  void DrawHandle(const RECT& rect);
  void DrawEllipse(const RECT& rect, bool line, bool fill);
  void DrawArc(const RECT& rect, int start, int sweep);
  void DrawSector(const RECT& rect, int start, int sweep, bool line, bool fill);
  void DrawPolygon(const POINT* points, int count, bool closed, bool line, bool fill);
  // The text in the rectangle (clipped to it) in text mode 0-2.
  void DrawTextInRect(std::string_view text, const RECT& rect, int horizontal, int vertical, int mode);
  // The text box form: one line across, aligned in the rectangle; position
  // code 0 keeps it inside.
  void DrawTextBox(std::string_view text, const RECT& rect, int horizontal, int vertical, int position);

  // ---- Clip tokens. SaveClip keeps the current clip under a token (> 0);
  // RestoreClip brings it back; ReleaseClip forgets it.
  int SaveClip();
  // Limits drawing to the rectangle within the current clip.
  void IntersectClip(const RECT& rect);
  void RestoreClip(int token);
  void ReleaseClip(int token);

  // The view drawn on (the surface's own measuring view without one).
  CGUIView* GetView() const { return m_view; }

 private:
  void Record(const char* name, const TXColor& c);
  void RecordCall(const char* name, std::vector<int32_t> args, std::string_view text = {});
  void DrawRadial(const RECT& r, int start, int sweep, bool pie, bool line, bool fill);
  // Pens and brushes of the current settings on the view's context; both
  // are deleted by the scope.
  class Tools;

  TXGdiSurface* m_target;
  CGUIView* m_view = nullptr;
  std::unique_ptr<TXGdiSurface> m_ownSurface;
  std::unique_ptr<CGUIView> m_ownView;
  std::vector<void*> m_clips;  // saved clip regions by token - 1; null: no clip
  int m_dash = 0;
  int m_width = 1;
  TXColor m_pen;
  TXColor m_secondPen = TXColor::Unset();
  TXColor m_fillFore = TXColor::Unset();
  TXColor m_fillBack = TXColor::Unset();
  int m_fillStyle = kTXGUIPatternForeColor;
  TXString m_fontName = kTXDefaultFontName;
  uint16_t m_fontSize = kTXDefaultFontSize;
  uint8_t m_fontStyle = 0;
  int m_drawMode = 0;
};
