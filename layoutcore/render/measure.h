#pragma once
// Content measurement: turns a free-form format tree and the report
// calculator's computed data into the outline trees of each free-form view
// (one outline node per break group of each section), the views of every
// zone instance (cell views and nested block views) and their sizes; and
// the entry points that rebuild the layout of a controller.
//
//   TXSuccess r = BuildReportLayout(controller);   // build, measure, paginate
//
// Two modes: data mode walks the computed groups through a
// TXBlockAxisCursor; structure mode (structure display and ResetSize) makes
// one outline node per section. Band records (TXOutlineBand) keep, besides
// caption, extent and start, the cursor's row (row bands) or column (column
// bands) at their creation in their last value.
//
// Sections read two words the model stores without meaning: the position
// word of the section's own axis is its leading offset (y for row sections,
// x for column sections), and the first value, when set, shows the
// section's blocks while a group is collapsed.

#include "fndkit/success.h"
#include "win32/win_types.h"

class TXBlockAxisCursor;
class TXBlockFmt;
class TXElementView;
class TXItemView;
class TXReportController;
class TXOutlineNode;
class TXPagePos;
class TXSectionCapFmt;
class TXSectionFmt;

TXSuccess BuildReportLayout(TXReportController* controller);
TXSuccess BuildStructureLayout(TXReportController* controller);

// The element view a block format shows as: its own layout (slot 104), else
// the free-form layout for the report, page captions and free-form blocks
// and the table or crosstab layout by kind, initialised for the parent;
// failure for other blocks.
TXSuccess TXCreateBlockView(TXBlockFmt* format, TXElementView* parent, TXElementView** out);

// The free-form measurement of one view (its MeasureContent and ResetSize).
class TXMeasure {
 public:
  // `cursor` null: structure mode.
  TXMeasure(TXItemView* view, TXBlockAxisCursor* cursor, bool dataMode);

  // Measures both outlines and answers the outline totals (width, height).
  TXSuccess Measure(double share, SIZE* totals);

 private:
  TXSuccess MeasureRows(TXSectionFmt* section, TXSectionFmt* columnHead, TXOutlineNode* rowNode,
                        TXOutlineNode* columnRoot, POINT& point, double share);
  TXSuccess MeasureColumns(TXSectionCapFmt* rowCaption, TXSectionFmt* section, TXPagePos* rowBand,
                           TXOutlineNode* columnNode, POINT& point, double share);
  TXSuccess MeasureZone(TXSectionCapFmt* rowCaption, TXSectionCapFmt* columnCaption, TXPagePos* rowBand,
                        TXPagePos* columnBand, POINT point, double share);
  void Progress(double share) const;

  TXItemView* m_pView;
  TXBlockAxisCursor* m_pCursor;
  bool m_bData;
};
