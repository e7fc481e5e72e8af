#pragma once
// TXFFTableLayoutBase: the base of the free-form layouts (the report body,
// the page captions and free-form blocks): an item view that is never
// clipped away horizontally (30000 twips of slack), is laid out as soon as
// it is asked to, and snaps dropped points to the report's grid.
//
//   TXFFTableLayoutBase layout(report);
//   POINT snapped;
//   if (layout.SnapToGrid(item, area, dropped, &snapped)) place(item, snapped);
//
// Its outline margin is the item view's, over the outline trees.

#include "fndkit/first.h"
#include "layoutcore/interact/item_view.h"
#include "win32/win_types.h"

class TXReportInterface;
class TXCellPosition;
class TXPagePos;

class TXFFTableLayoutBase : public TXItemView {
 public:
  // The grid settings come from `report`, else from the model's report.
  explicit TXFFTableLayoutBase(TXReportInterface* report = nullptr) : m_pReport(report) {}
  // A drag over a free-form layout marks the element under the mouse.
  bool ShowsHoverMarks() const override { return true; }
  ~TXFFTableLayoutBase() override;

  // The layout as an item view of the block format under the parent view
  // (both outline trees); the free-form layouts' initialisers forward here.
  TXSuccess Layout(TXFirst* blockFormat, TXElementView* parent) { return BuildOutlines(blockFormat, parent); }

  // out = clip ∩ (0, 0, width + 30000, height); always true.
  bool ClipToBounds(RECT* out, const RECT& clip) const override;
  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override;
  TXSuccess MeasureContent(SIZE maxSize, SIZE* out, void* cursor, int progressShare) override;
  TXSuccess ResetSize() override;
  // Only sets the laid-out flag; InvalidateLayout clears it.
  TXSuccess LayoutContent(CGUIView* surface) override;
  TXSuccess InvalidateLayout() override;

  // Lays one (row band, column band) zone of a caption layout out.
  virtual TXSuccess LayoutZone(void* pageGrid, POINT origin, TXPagePos* rowBand, TXPagePos* columnBand,
                               POINT point);

  // With the report's snap-to-grid flag off (or no report): 0, `out`
  // untouched. Otherwise `out` becomes `proposed` with x rounded to the
  // nearest multiple of the grid width and y to the nearest multiple of the
  // grid height from the area's top-left corner (a remainder above half the
  // grid rounds up; an axis whose grid size is not above 0 is left as it
  // is), and the answer is 1.
  int SnapToGrid(TXFirst* item, const RECT& area, POINT proposed, POINT* out) const;
  // The same from a press's origin point.
  int SnapToGrid(POINT origin, POINT in, POINT* out) override;
  // The default, then every element view (not piece) placed on the view's
  // pages; the first failure answers.
  TXSuccess UpdateIfChanged(int level) override;

  // Commands, states and the context menu after the item-view base's
  // (item_view_commands.cpp).
  int OnCommand(uint32_t command) override;
  int OnUpdateCommand(uint32_t command, void* state) override;
  int ShowContextMenu(POINT at) override;
  // 34813 on the selection; 1 when something went.
  int DeleteSelection();

 private:
  TXReportInterface* GetReport() const;
  bool RemoveSectionBreak(const TXCellPosition* hit);

  TXReportInterface* m_pReport;
};
