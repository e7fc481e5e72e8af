#pragma once
// Clipping of segments and polygons to a rectangle, on integer points
// (twips): the hit regions and drawings of charts use them.
//
//   POINT a{-100, 50}, b{300, 50};
//   if (ClipSegmentToRect(a, b, RECT{0, 0, 200, 100})) ...   // a = (0, 50), b = (200, 50)
//
//   TXPolygonList out;
//   ClipPolygonToRect(rect, polygon, out, /*noSplit=*/0, /*orient=*/1);
//
// Rectangles include their edges. Polygons are closed implicitly (the last
// point joins the first). Every computed coordinate is truncated toward
// zero.

#include <vector>

#include "win32/win_types.h"

using TXPointArray = std::vector<POINT>;
using TXPolygonList = std::vector<TXPointArray>;

// 1 with both points replaced by the ends of the part inside the rectangle
// (a point inside stays as it is; a segment that only touches the
// rectangle is kept); 0, points unchanged, when the segment misses it.
int ClipSegmentToRect(POINT& first, POINT& second, const RECT& rect);

// Clips against the top, bottom, left and right edges in turn. With 3
// points or more left: the output list is cleared and holds the result,
// split into simple loops unless `noSplit`, each brought to one
// orientation when `orient` is 1; answers 1. Otherwise 0 and the output
// list is untouched.
int ClipPolygonToRect(const RECT& rect, const TXPointArray& polygon, TXPolygonList& out, int noSplit, int orient);

// Splits the list's last polygon (4 points or more) into loops without
// crossing edges; the loops cut off are processed the same way. The
// polygon itself comes last.
void SplitSelfIntersections(TXPolygonList& list);

// The polygon, reversed when its doubled signed area is 1 or more.
TXPointArray OrientPolygon(TXPointArray polygon);

// Appends the point; answers its index.
int AppendPoint(TXPointArray& points, POINT point);

double XAtY(double x1, double y1, double x2, double y2, double y);
double YAtX(double x1, double y1, double x2, double y2, double x);
// 1 when (by - ay)(px - ax) + (ax - bx)(py - ay) < 0.
int IsOnNegativeSide(double ax, double ay, double bx, double by, double px, double py);
