#pragma once
// TXRulerCtrl: a ruler strip along one edge of a report view. It paints
// bands, lines and triangular markers at positions along the ruler; the
// position across the strip is given in ruler units (one ruler unit is ten
// drawing units) and runs from 0 to the thickness. A vertical ruler runs
// along y (its positions are y values), a horizontal one along x.
//
//   class TXColumnRuler : public TXRulerCtrl {
//     void PaintContents() override { DrawCell(0, 1440, 0, 0); }
//   };
//   TXColumnRuler ruler;
//   (void)ruler.Init(controller, 0, 300);
//   ruler.Paint(&surface, RECT{0, 0, 6000, 300});   // draws only while painting
//
// The base paints no contents of its own.

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "win32/win_types.h"

class TXChartSurface;
class TXReportController;

class TXRulerCtrl : public TXFirst {
 public:
  TXRulerCtrl() = default;
  ~TXRulerCtrl() override = default;

  // Fails without an owner; the markers are made here.
  virtual TXSuccess Init(TXReportController* owner, int vertical, int thickness);
  virtual int IsVertical() const { return m_nVertical; }
  virtual int GetThickness() const { return m_nThickness; }
  virtual void SetThickness(int thickness) { m_nThickness = thickness; }
  virtual int GetMarkerExtent() const { return Scale(9); }
  // Paints the contents clipped to the rectangle cut to the strip (its
  // right edge for a vertical ruler, its bottom for a horizontal one); an
  // empty one paints nothing.
  virtual void Paint(TXChartSurface* context, const RECT& rect);
  virtual int EndPaint(int value) { return value; }
  // A band from `position` to `start`, its two lines, its span and a marker.
  virtual void DrawCell(int position, int start, int rulerPosition, int secondMarker);
  virtual void PaintContents() {}
  virtual void DrawFirstMarker(int position, int rulerPosition);
  virtual void DrawSecondMarker(int position, int rulerPosition);
  virtual void DrawDarkLine(int position, int rulerPosition);
  virtual void DrawLightLine(int position, int rulerPosition);
  virtual void DrawLine(int position, int rulerPosition);
  virtual void DrawSpan(int position, int end, int rulerPosition);
  virtual void DrawFullLine(int position);
  virtual void DrawFullLineAgain(int position) { DrawFullLine(position); }
  virtual void FillBand(int start, int end, int rulerPosition);
  virtual void FillBackground(int start, int end);
  virtual int Scale(int rulerUnits) const { return rulerUnits * 10; }
  // Asks the owner's report for its format root; keeps nothing.
  virtual void Refresh();

  void SetHighlight(int rulerPosition) { m_nHighlight = rulerPosition; }
  int GetHighlight() const { return m_nHighlight; }

 private:
  struct Marker {
    POINT points[3];
  };
  // (along, across) as a point of the ruler's orientation.
  POINT At(int along, int across) const;
  void Line(POINT from, POINT to);
  void DrawMarker(const Marker& marker, int position, int rulerPosition);

  TXReportController* m_pOwner = nullptr;
  int m_nVertical = 1;
  int m_nThickness = 0;
  int m_nHighlight = 999;
  TXChartSurface* m_pContext = nullptr;
  Marker m_first{};
  Marker m_second{};
};
