#pragma once
// TXFFTableLayoutBase: the base of the free-form layouts (free-form tables
// and page captions). This first form offers the grid snapping that the
// report's grid settings drive; measuring and filling come with the layout
// work.
//
//   TXFFTableLayoutBase layout(report);
//   POINT snapped;
//   if (layout.SnapToGrid(item, area, dropped, &snapped)) place(item, snapped);

#include "fndkit/first.h"
#include "win32/win_types.h"

class _TXReport;

class TXFFTableLayoutBase {
 public:
  explicit TXFFTableLayoutBase(_TXReport* report) : m_pReport(report) {}
  virtual ~TXFFTableLayoutBase();

  // With the report's snap-to-grid flag off (or no report): 0, `out`
  // untouched. Otherwise `out` becomes `proposed` with x rounded to the
  // nearest multiple of the grid width and y to the nearest multiple of the
  // grid height from the area's top-left corner (a remainder above half the
  // grid rounds up; an axis whose grid size is not above 0 is left as it
  // is), and the answer is 1.
  int SnapToGrid(TXFirst* item, const RECT& area, POINT proposed, POINT* out) const;

 private:
  _TXReport* m_pReport;
};
