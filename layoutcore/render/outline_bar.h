#pragma once
// The outline margin of a report view: one band per section level along the
// left margin (rows, axis 0) or the top margin (columns, axis 1), with a grey
// bar or a bracket over each section's extent and a triangle button at its
// start. These are the drawing primitives and the two lookups the element
// views' outline operations share:
//
//   TXOutlineMetrics m = TXOutlineMetrics::For(surface, 0);
//   TXDrawOutlineBar(surface, clip, 0, zoom, level, start, end);
//   DrawOutlineSpan(surface, clip, 0, zoom, level, start, end, kTXButtonUnfolded);
//   TXOutlineNode* region = FindOutlineNode(rows, y, 1);   // one level down
//
// Coordinates along the margin are report units scaled by the zoom z: an
// extent e is drawn at e x z / 100 and a margin point p is taken back as
// p x 100 / z. Across the margin they are the surface's own units.

#include <cstdint>

#include "win32/win_types.h"

class CGUIView;
class TXBlockLayout;
class TXOutlineNode;
class TXSectionFmt;

// Button states.
inline constexpr int kTXButtonFolded = 0;    // points along the axis
inline constexpr int kTXButtonUnfolded = 1;  // points across
inline constexpr int kTXButtonPressed = 2;
inline constexpr int kTXButtonNone = 3;

// The sizes of the margin for one axis: pixel sizes at the surface's dots
// per inch across the margin, the fixed values when it is not in twips.
struct TXOutlineMetrics {
  int band = 11;          // level band width W
  int inset = 2;          // margin inset
  int button = 7;         // button size f
  int background = 9;     // button background square
  int buttonInset = 4;    // from the start of the level band
  int pixel = 1;          // one pixel along the axis

  static TXOutlineMetrics For(const CGUIView* surface, int axis);
};

// A margin coordinate taken back to report units, and a report extent
// drawn at the zoom (a zoom of 0 counts as 100).
int32_t TXOutlineUnzoom(int32_t p, int zoom);
int32_t TXOutlineZoom(int32_t e, int zoom);

// The point or rectangle with `along` on the axis and `across` across it.
POINT TXOutlinePoint(int axis, int32_t along, int32_t across);
RECT TXOutlineRect(int axis, int32_t along0, int32_t along1, int32_t across0, int32_t across1);
// The coordinate of a point along and across the axis.
int32_t TXAlong(int axis, POINT p);
int32_t TXAcross(int axis, POINT p);

// The level band a margin point lies in (its coordinate across the axis
// over the band width): presses and releases must stay on one.
int TXOutlineButtonCell(const CGUIView* surface, int axis, POINT p);
// Whether a section breaks on variables (only those get a button).
bool TXSectionHasBreak(TXSectionFmt* section);

// The grey bar of a level over [start, end] (report units), limited to the
// clip; nothing when it does not meet the clip along the axis.
void TXDrawOutlineBar(CGUIView* surface, const RECT& clip, int axis, int zoom, int level, int32_t start,
                      int32_t end);
// The bracket line of a level from start to end (margin units), limited to
// the clip, with a black stroke across at a visible start (reported in
// `startVisible`) and a white one at a visible end after it.
void DrawOutlineBracket(CGUIView* surface, const RECT& clip, int axis, int level, int32_t start, int32_t end,
                        bool* startVisible);
// The triangle of the state at the level's button place, one pixel after
// `position` (margin units); state kTXButtonNone draws nothing.
void DrawOutlineButton(CGUIView* surface, int axis, int level, int32_t position, int state, bool withBackground);
// Bracket from start to end (report units) minus one pixel; the button at
// the start when the start is visible.
void DrawOutlineSpan(CGUIView* surface, const RECT& clip, int axis, int zoom, int level, int32_t start,
                     int32_t end, int state);

// The node whose extent [offset, offset + size] holds the position, after
// descending `levels` levels through the children (the first child that
// holds it each time); null when the position lies outside.
TXOutlineNode* FindOutlineNode(TXOutlineNode* tree, int32_t position, int levels);

// The run of `level` around `position` in a block layout's entries of the
// axis (0 rows, 1 columns): from the nearest entry at or before the
// position with that level and the run-start flag, to the entry of that
// level without it that ends the run (or the last entry before a
// shallower one). False when there is none.
bool FindSectionRun(const TXBlockLayout* layout, int axis, int level, int32_t position, int* first, int* last);
