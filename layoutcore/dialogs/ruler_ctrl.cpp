/*
 * Draws a ruler strip in coordinates along and across the ruler, which At turns into x and y, so
 * one set of drawing methods serves both orientations. Init must come first, as it sets the
 * orientation, thickness and markers. Paint clips to the strip and holds the surface only while
 * PaintContents runs; a subclass overrides that and calls the Draw and Fill methods from it.
 * Outside Paint those methods find no surface and draw nothing.
 */
#include "layoutcore/dialogs/ruler_ctrl.h"

#include <algorithm>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "widgetkit/color.h"
#include "widgetkit/draw/chart_surface.h"

namespace {

// Channels run up to 0xFFFF, so kDark is about a quarter of full brightness and kMid about half.
constexpr TXColor kBlack{0, 0, 0};
constexpr TXColor kGrey{0xC000, 0xC000, 0xC000};
constexpr TXColor kDark{0x4000, 0x4000, 0x4000};
constexpr TXColor kMid{0x8000, 0x8000, 0x8000};
constexpr TXColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// A fill in one colour (pattern 2: the fore colour).
void SetFill(TXChartSurface& s, const TXColor& c) {
  s.SetFillForeColor(c);
  s.SetFillStyle(2);
}

void SetColours(TXChartSurface& s, const TXColor& text, const TXColor& back, int mode) {
  s.SetPenColor(text);
  s.SetFillBackColor(back);
  s.SetDrawMode(mode);
}

}  // namespace

TXSuccess TXRulerCtrl::Init(TXReportController* owner, int vertical, int thickness) {
  if (!owner) return TXSuccess::Failure();
  m_pOwner = owner;
  m_nVertical = vertical;
  m_nThickness = thickness;
  // Marker points are plain x and y offsets that DrawMarker does not turn, so each orientation
  // needs its own choice of shapes here.
  const Marker down{{{1, 1}, {9, 1}, {5, 5}}};
  const Marker right{{{1, 1}, {1, 9}, {5, 5}}};
  m_first = vertical ? down : right;
  m_second = vertical ? right : down;
  return TXSuccess::Success();
}

// At(100, 20) is the point (20, 100) on a vertical ruler and (100, 20) on a horizontal one.
POINT TXRulerCtrl::At(int along, int across) const {
  return m_nVertical ? POINT{across, along} : POINT{along, across};
}

void TXRulerCtrl::Line(POINT from, POINT to) {
  if (m_pContext) m_pContext->DrawLine(from, to);
}

void TXRulerCtrl::Paint(TXChartSurface* context, const RECT& rect) {
  // The strip is as thick as the ruler across its length: x for a vertical
  // ruler, y for a horizontal one; the painting stays inside it.
  RECT r = rect;
  // The strip is measured from coordinate 0, not from the rectangle's own edge: with thickness
  // 300, a rectangle from x 300 to 500 is cut to nothing.
  if (m_nVertical) r.right = std::min<LONG>(r.right, m_nThickness);
  else r.bottom = std::min<LONG>(r.bottom, m_nThickness);
  if (!context || r.right <= r.left || r.bottom <= r.top) return;
  m_pContext = context;
  const int clip = context->SaveClip();
  context->IntersectClip(r);
  PaintContents();  // the owner has no veto here
  context->RestoreClip(clip);
  context->ReleaseClip(clip);
  // Cleared so that a later drawing call cannot reach a surface whose painting is over.
  m_pContext = nullptr;
}

void TXRulerCtrl::DrawCell(int position, int start, int rulerPosition, int secondMarker) {
  // The band goes first, or it would cover the lines and the marker. Here `start` is the cell's
  // far end.
  FillBand(position, start, rulerPosition);
  DrawDarkLine(position, rulerPosition);
  DrawLightLine(position, rulerPosition);
  DrawSpan(position, start, rulerPosition);
  if (secondMarker) DrawSecondMarker(position, rulerPosition);
  else DrawFirstMarker(position, rulerPosition);
}

void TXRulerCtrl::DrawMarker(const Marker& marker, int position, int rulerPosition) {
  if (!m_pContext) return;
  const POINT origin = At(position, Scale(rulerPosition));
  POINT moved[3];
  // On a vertical ruler, position 100 at ruler position 2 gives the origin (20, 100), so the
  // offset (5, 5) lands on (25, 105).
  for (int i = 0; i < 3; ++i) moved[i] = POINT{marker.points[i].x + origin.x, marker.points[i].y + origin.y};
  SetFill(*m_pContext, kWhite);
  m_pContext->DrawPolygon(moved, 3, true, false, true);
}

void TXRulerCtrl::DrawFirstMarker(int position, int rulerPosition) { DrawMarker(m_first, position, rulerPosition); }

void TXRulerCtrl::DrawSecondMarker(int position, int rulerPosition) {
  DrawMarker(m_second, position, rulerPosition);
}

void TXRulerCtrl::DrawDarkLine(int position, int rulerPosition) {
  if (m_pContext) SetColours(*m_pContext, kBlack, kGrey, 0);
  DrawLine(position, rulerPosition);
}

void TXRulerCtrl::DrawLightLine(int position, int rulerPosition) {
  if (m_pContext) SetColours(*m_pContext, kGrey, kGrey, 0);
  DrawLine(position, rulerPosition);
}

void TXRulerCtrl::DrawLine(int position, int rulerPosition) {
  // The ruler position is scaled but the thickness is already in drawing units: position 2 on a
  // strip of 300 gives a line from 20 to 300 across.
  Line(At(position, Scale(rulerPosition)), At(position, m_nThickness));
}

void TXRulerCtrl::DrawSpan(int position, int end, int rulerPosition) {
  if (m_pContext) SetColours(*m_pContext, kBlack, kGrey, 0);
  Line(At(position, Scale(rulerPosition)), At(end, Scale(rulerPosition)));
}

void TXRulerCtrl::DrawFullLine(int position) {
  if (m_pContext) SetColours(*m_pContext, kBlack, kGrey, 2);
  Line(At(position, 0), At(position, m_nThickness));
}

void TXRulerCtrl::FillBand(int start, int end, int rulerPosition) {
  if (!m_pContext) return;
  // The highlight starts at 999, so until SetHighlight is called only a band at that position is
  // dark.
  SetFill(*m_pContext, rulerPosition == m_nHighlight ? kDark : kMid);
  // The corners are not reordered, so `start` should not exceed `end`, nor the scaled position the
  // thickness.
  const POINT a = At(start, Scale(rulerPosition)), b = At(end, m_nThickness);
  m_pContext->DrawRectangle(RECT{a.x, a.y, b.x, b.y}, false, true);
}

void TXRulerCtrl::FillBackground(int start, int end) {
  if (!m_pContext) return;
  SetFill(*m_pContext, kGrey);
  const POINT a = At(start, 0), b = At(end, m_nThickness);
  m_pContext->DrawRectangle(RECT{a.x, a.y, b.x, b.y}, false, true);
}

void TXRulerCtrl::Refresh() {
  // Without an owner, as before Init, or without a report this does nothing.
  _TXReport* report = m_pOwner ? m_pOwner->GetReport() : nullptr;
  if (report) (void)report->GetFormatRoot();  // a ruler of its own would read it
}
