#pragma once
// TXChartSurface: the drawing surface of charts as chart attributes see it.
// Graphic contexts hand their line, fill, font and draw mode over as
// separate settings; the surface keeps the current value of each and
// records every setting on its GDI surface (a recording surface keeps them
// as calls, in order).
//
//   TXRecordingSurface rec;
//   TXChartSurface surface(&rec);
//   surface.SetLineDash(1);        // rec.CallTexts(): "ChartLineDash(1)"
//   surface.SetPenColor(TXColor{0xFF00, 0, 0});   // "ChartPenColor(65280,0,0)"
//
// The recorded names: ChartLineDash, ChartLineWidth, ChartPenColor,
// ChartSecondPenColor, ChartFillForeColor, ChartFillBackColor,
// ChartFillStyle, ChartFont (size, style, "name"), ChartDrawMode.

#include <cstdint>

#include "fndkit/tx_string.h"
#include "widgetkit/color.h"

class TXGdiSurface;

class TXChartSurface {
 public:
  // `target` may be null (the settings are then only kept).
  explicit TXChartSurface(TXGdiSurface* target = nullptr) : m_target(target) {}
  virtual ~TXChartSurface() = default;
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

 private:
  void Record(const char* name, const TXColor& c);

  TXGdiSurface* m_target;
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
