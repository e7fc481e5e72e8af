#pragma once
// Geometry of chart parts on integer layout coordinates (y pointing down):
// the angle of a vector, the difference of two angles, moving a side or
// corner of a rectangle by a resize handle, and the grid a legend lays its
// entries out in.
//
//   TXVectorAngle(-1, 0);                 // 180
//   TXAngleDelta(350, 10);                // -20
//   RECT out; TXMoveRectSide(r, 4, {10, 5}, out);   // bottom-right corner moved
//   int rows, columns; TXArrangeGrid({100, 50}, 30, 400, -400, rows, columns);

#include "win32/win_types.h"

// The chart's own angle factors (not the library's pi).
constexpr double kTXDegreesPerRadian = 57.29564553093965;
constexpr double kTXRadiansPerDegree = 0.01745329277777778;

// Degrees in [0, 360), counter-clockwise with y down; x = 0 counts as 1.
double TXVectorAngle(long x, long y);
// a - b brought into [-180, 180].
double TXAngleDelta(double a, double b);
// Handle kinds 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right,
// 5 bottom, 6 bottom-left, 7 left, -1 the whole rectangle; the result is
// normalised. Another kind copies the rectangle unchanged.
void TXMoveRectSide(const RECT& rect, int handle, POINT delta, RECT& out);
// `n` cells of `cell` size into rows and columns within the free width and
// height (a negative one is the direction the grid grows in). 1 when both
// fitted without trimming, else 0. Rows and columns are at least 1.
int TXArrangeGrid(SIZE cell, int n, long freeWidth, long freeHeight, int& rows, int& columns);
