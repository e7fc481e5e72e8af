#include "widgetkit/draw/chart_surface.h"

#include <utility>

#include "win32/gdi/surface.h"

namespace {

void RecordOn(TXGdiSurface* target, const char* name, std::vector<int32_t> args, std::string text = {}) {
  if (target) target->Record(TXGdiCall{name, std::move(args), std::move(text)});
}

}  // namespace

void TXChartSurface::Record(const char* name, const TXColor& c) {
  RecordOn(m_target, name, {c.red, c.green, c.blue});
}

void TXChartSurface::SetLineDash(int dash) {
  m_dash = dash;
  RecordOn(m_target, "ChartLineDash", {dash});
}

void TXChartSurface::SetLineWidth(int widthCode) {
  m_width = widthCode;
  RecordOn(m_target, "ChartLineWidth", {widthCode});
}

void TXChartSurface::SetPenColor(const TXColor& c) {
  m_pen = c;
  Record("ChartPenColor", c);
}

void TXChartSurface::SetSecondPenColor(const TXColor& c) {
  m_secondPen = c;
  Record("ChartSecondPenColor", c);
}

void TXChartSurface::SetFillForeColor(const TXColor& c) {
  m_fillFore = c;
  Record("ChartFillForeColor", c);
}

void TXChartSurface::SetFillBackColor(const TXColor& c) {
  m_fillBack = c;
  Record("ChartFillBackColor", c);
}

void TXChartSurface::SetFillStyle(int pattern) {
  m_fillStyle = pattern;
  RecordOn(m_target, "ChartFillStyle", {pattern});
}

void TXChartSurface::SetFont(const TXString& name, uint16_t size, uint8_t style) {
  m_fontName = name;
  m_fontSize = size;
  m_fontStyle = style;
  RecordOn(m_target, "ChartFont", {size, style}, name.str());
}

void TXChartSurface::SetDrawMode(int mode) {
  m_drawMode = mode;
  RecordOn(m_target, "ChartDrawMode", {mode});
}
