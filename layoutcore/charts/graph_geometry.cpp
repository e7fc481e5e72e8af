/*
 * Does the arithmetic behind chart parts: vector angles, rectangles dragged by a handle, and the
 * rows and columns of a legend. The functions keep no state and work from their arguments alone,
 * so they can be called in any order. Sizes may be negative, where the sign gives a direction; the
 * grid code uses it to pick a layout and then drops it.
 */
#include "layoutcore/charts/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double TXVectorAngle(long x, long y) {
  // Avoids a division by zero. A vertical vector therefore comes out slightly off the right angle:
  // (0, 1000) gives 270.057, not 270.
  if (x == 0) x = 1;
  double a = std::atan(-static_cast<double>(y) / static_cast<double>(x)) * kTXDegreesPerRadian;
  // The arctangent covers only -90 to 90 degrees, so the left half is turned by 180 and the lower
  // right is lifted above zero: (1, 1) gives -45, then 315.
  if (x < 0) a += 180;
  else if (y > 0) a += 360;
  return a;
}

double TXAngleDelta(double a, double b) {
  const double d = a - b;
  // For 350 and 10 the plain difference is 340, which becomes 350 - 360 - 10 = -20.
  if (d > 180) return a - 360 - b;
  if (d < -180) return a + 360 - b;
  return d;
}

void TXMoveRectSide(const RECT& rect, int handle, POINT delta, RECT& out) {
  out = rect;
  switch (handle) {
    case -1: out = RECT{rect.left + delta.x, rect.top + delta.y, rect.right + delta.x, rect.bottom + delta.y}; break;
    case 0: out.left += delta.x, out.top += delta.y; break;
    case 1: out.top += delta.y; break;
    case 2: out.right += delta.x, out.top += delta.y; break;
    case 3: out.right += delta.x; break;
    case 4: out.right += delta.x, out.bottom += delta.y; break;
    case 5: out.bottom += delta.y; break;
    case 6: out.left += delta.x, out.bottom += delta.y; break;
    case 7: out.left += delta.x; break;
    default: return;
  }
  // A side dragged past its opposite is swapped: handle 7 moved by 150 on 0..100 gives 150..100,
  // stored as 100..150.
  if (out.left > out.right) std::swap(out.left, out.right);
  if (out.top > out.bottom) std::swap(out.top, out.bottom);
}

namespace {
// Rounds up, so 7 entries over 3 columns need 3 rows. A divisor of 0, which n = 0 can produce,
// returns the count itself.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

int TXArrangeGrid(SIZE cell, int n, long freeWidth, long freeHeight, int& rows, int& columns) {
  const long cw = std::max<long>(cell.cx, 1), ch = std::max<long>(cell.cy, 1);
  columns = static_cast<int>(freeWidth / cw);
  rows = static_cast<int>(freeHeight / ch);
  // If the cells do not exceed the entries, the full grid stays and surplus entries get no cell.
  if (n < std::abs(rows * columns)) {
    // A negative product means that exactly one direction is negative; that direction is filled
    // last, after the other has taken as many entries as it can.
    if (rows * columns < 1) {
      if (columns < 1) {
        rows = std::min(std::abs(rows), n);
        columns = CeilDiv(n, rows);
      } else {
        columns = std::min(std::abs(columns), n);
        rows = CeilDiv(n, columns);
      }
    } else {
      // Aims at a square: 9 entries with ample room give t = 3 and a 3 by 3 grid. If one direction
      // holds fewer than t, it is used in full and the other one grows.
      const int t = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
      columns = std::abs(columns);
      rows = std::abs(rows);
      if (columns < t) rows = CeilDiv(n, columns);
      else if (rows < t) columns = CeilDiv(n, rows);
      else columns = t, rows = CeilDiv(n, columns);
    }
  }
  // A grid that grows in a direction has at least one row and one column
  // before it is trimmed, so a legend never gets a negative size.
  rows = std::max(std::abs(rows), 1);
  columns = std::max(std::abs(columns), 1);
  int fitted = 1;
  // Trimming can leave fewer cells than entries, which the caller learns from the 0 returned.
  if (std::labs(freeHeight) < rows * ch) {
    rows = std::max(static_cast<int>(std::labs(freeHeight) / ch), 1);
    fitted = 0;
  }
  if (std::labs(freeWidth) < columns * cw) {
    columns = std::max(static_cast<int>(std::labs(freeWidth) / cw), 1);
    fitted = 0;
  }
  return fitted;
}
