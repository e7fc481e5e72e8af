// The outline margin of table and crosstab blocks, walked over the header
// tables' entries: bars over the runs of the innermost level, brackets over
// the sections of the levels above it, one bracket over the whole block,
// and the button protocol that folds the section instance of a run.
#include <algorithm>

#include "calcweave/computed_block.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/outline_bar.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// Draws the outline margin for one axis and answers the mouse on its buttons, both from the header
// tables, so the tables must be built before a press can find a run. Drawing goes from the
// innermost level outward and ends with level 0. The three mouse handlers share no stored press:
// drag and release find the pressed run again from the start point through PressableRun. The fold
// state changes only on release; press and drag merely repaint the button.
TXSectionFmt* Head(const TXReportBlockFmt* block, int axis) {
  return block ? (axis == 0 ? block->GetRowHead() : block->GetColumnHead()) : nullptr;
}

}  // namespace

// Fails without a surface or a section chain, while a placeholder succeeds with nothing drawn.
// Axis 0 runs down the rows and is measured against the height, any other axis against the width.
TXSuccess TXBlockLayout::DrawOutlineBar(CGUIView* surface, const RECT& rect, int axis, int zoom) {
  if (!surface) return TXSuccess::Failure();
  if (IsPlaceholder()) return TXSuccess::Success();
  TXReportBlockFmt* block = GetReportBlock();
  TXSectionFmt* head = Head(block, axis);
  if (!head) return TXSuccess::Failure();
  const int rowFlag = axis == 0 ? 1 : 0;
  const int count = rowFlag ? GetRowCount() : GetColumnCount();
  const int32_t extent = rowFlag ? GetHeight() : GetWidth();
  const int32_t clipEnd = TXOutlineUnzoom(axis == 0 ? rect.bottom : rect.right, zoom);
  int lastVisible = GetIndexAtPosition(rowFlag, count, clipEnd, 0);
  // Code -2 means the clip reaches past the view, so all entries count as visible. Code -1 stays
  // as it is and skips the runs, yet the level 0 bracket is still drawn.
  if (lastVisible == -2) lastVisible = count - 1;
  const bool structure = StructureOnly();
  auto entry = [&](int i) { return GetEntry(rowFlag, i); };
  const int levels = TXSectionFmt::CountChain(head);
  if (lastVisible >= 0 && levels >= 1) {
    // Bars over the runs of the innermost level.
    const int inner = levels - 1;
    int open = -1;
    // The scan starts at entry 0 and not at the clip's near edge, because a run that opened before
    // the clip needs its real start. With three levels and entry depths 0, 1, 2, 2, 1, 0 the bar
    // runs from entry 2's position to entry 4's.
    for (int i = 0; i <= lastVisible; ++i) {
      const TXHeaderPathEntry* e = entry(i);
      if (!e) break;
      if (open < 0 && e->GetDepth() == inner) {
        open = i;
      } else if (open >= 0 && e->GetDepth() < inner) {
        TXDrawOutlineBar(surface, rect, axis, zoom, inner, entry(open)->position, e->position);
        open = -1;
      }
    }
    // A run still open at the last visible entry is drawn to the block's end, beyond the clip.
    if (open >= 0) TXDrawOutlineBar(surface, rect, axis, zoom, inner, entry(open)->position, extent);
    // Brackets over the sections of the levels between.
    for (int level = levels - 2; level >= 1; --level) {
      TXSectionFmt* section = TXSectionFmt::GetNth(head, level);
      const bool buttons = !structure && TXSectionHasBreak(section);
      auto state = [&](bool folded) { return !buttons ? kTXButtonNone : folded ? kTXButtonFolded : kTXButtonUnfolded; };
      int openAt = -1;
      bool folded = false;
      for (int i = 0; i <= lastVisible; ++i) {
        const TXHeaderPathEntry* e = entry(i);
        if (!e) break;
        if (openAt < 0) {
          if (e->GetDepth() >= level) {
            openAt = i;
            // The fold state comes from the entry that opens the run; later entries of the run
            // don't alter it.
            folded = e->IsFolded();
          }
          continue;
        }
        // Deeper entries belong to the open bracket. For depths 0, 1, 2, 2, 1, 0 with all entries
        // visible, level 1 opens at entry 1, passes 2 and 3 and closes at footer 4. Its end is
        // entry 5's position, so the footer lies inside the bracket.
        if (e->GetDepth() > level) continue;
        // The bracket closes here: at this entry when it starts a run, else
        // after it (at the next entry's start).
        int32_t end = e->position;
        bool draw = true;
        if (!e->IsHeader()) {
          const TXHeaderPathEntry* next = i + 1 <= lastVisible ? entry(i + 1) : nullptr;
          if (next) end = next->position;
          else if (i + 1 < count) draw = false;  // the next entry lies past the visible ones
          else end = extent;
        }
        if (draw) DrawOutlineSpan(surface, rect, axis, zoom, level, entry(openAt)->position, end, state(folded));
        openAt = -1;
      }
      if (openAt >= 0) DrawOutlineSpan(surface, rect, axis, zoom, level, entry(openAt)->position, extent, state(folded));
    }
  }
  // Level 0: the whole block.
  const TXHeaderPathEntry* first = entry(0);
  // Without a built table there is no first entry, and a head section with a break then shows as
  // unfolded.
  const int state0 = structure || !TXSectionHasBreak(head) ? kTXButtonNone
                     : first && first->IsFolded()  ? kTXButtonFolded
                                                   : kTXButtonUnfolded;
  DrawOutlineSpan(surface, rect, axis, zoom, 0, 0, extent, state0);
  return TXSuccess::Success();
}

namespace {

// The run of `level` under a margin point whose section has a break.
bool PressableRun(const TXBlockLayout* layout, const TXReportBlockFmt* block, int axis, int zoom, POINT p, int level,
                  int* first) {
  if (!block || layout->IsPlaceholder()) return false;
  const TXReportController* owner = layout->GetRootOwner();
  if (owner && owner->GetDisplayMode() == 2) return false;
  if (!TXSectionHasBreak(TXSectionFmt::GetNth(Head(block, axis), level))) return false;
  int last = 0;
  // Entry positions are unzoomed, so the point's coordinate along the axis is converted before the
  // search. Only the run's first entry is handed back; it identifies the run to the callers.
  return FindSectionRun(layout, axis, level, TXOutlineUnzoom(TXAlong(axis, p), zoom), first, &last);
}

}  // namespace

// Returns 0 when no run with a break lies under the point, else 1 after painting the button
// pressed at the run's zoomed start.
int TXBlockLayout::OutlineBarPress(int axis, int zoom, CGUIView* surface, POINT point, int level) {
  int first = -1;
  if (!surface || !PressableRun(this, GetReportBlock(), axis, zoom, point, level, &first)) return 0;
  DrawOutlineButton(surface, axis, level, TXOutlineZoom(GetEntry(axis == 0, first)->position, zoom), kTXButtonPressed,
                    true);
  return 1;
}

int TXBlockLayout::OutlineBarDrag(int axis, int zoom, CGUIView* surface, POINT start, POINT previous, POINT current,
                                  int level) {
  int pressed = -1;
  TXReportBlockFmt* block = GetReportBlock();
  if (!surface || !PressableRun(this, block, axis, zoom, start, level, &pressed)) return 0;
  const int cell = TXOutlineButtonCell(surface, axis, start);
  // A point counts as on the button only in the same run and the same button cell as the start
  // point; the neighbouring run's button doesn't count.
  auto on = [&](POINT p) {
    int run = -1;
    return PressableRun(this, block, axis, zoom, p, level, &run) && run == pressed && TXOutlineButtonCell(surface, axis, p) == cell;
  };
  const bool was = on(previous), now = on(current);
  // Repaints only when the pointer crosses the button's edge. Moving from on to off restores the
  // folded or unfolded look, moving back shows it pressed again, and other moves draw nothing but
  // still return 1.
  if (was != now) {
    const TXHeaderPathEntry* e = GetEntry(axis == 0, pressed);
    DrawOutlineButton(surface, axis, level, TXOutlineZoom(e->position, zoom),
                      now ? kTXButtonPressed : e->IsFolded() ? kTXButtonFolded : kTXButtonUnfolded, true);
  }
  return 1;
}

int TXBlockLayout::OutlineBarRelease(int axis, int zoom, CGUIView* surface, POINT start, POINT end, int level) {
  int pressed = -1, released = -1;
  TXReportBlockFmt* block = GetReportBlock();
  if (!surface || !PressableRun(this, block, axis, zoom, start, level, &pressed)) return 0;
  const TXHeaderPathEntry* e = GetEntry(axis == 0, pressed);
  TXComputedBlock cells;
  // The computed block is set up last, only once the release is known to be on the pressed button.
  // If that fails, the click ends like a release elsewhere.
  if (PressableRun(this, block, axis, zoom, end, level, &released) && released == pressed &&
      TXOutlineButtonCell(surface, axis, end) == TXOutlineButtonCell(surface, axis, start) && InitComputedBlock(cells).Succeeded()) {
    // The data position of the run's first entry selects the section instance. The key state is
    // set before the geometry change is propagated, and the entry isn't read after that.
    TXSectionFmt::GetNth(Head(block, axis), level)->SetKeyState(cells, e->dataPosition);
    TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelGeometry);
    return 1;
  }
  // No fold took place, so the button loses its pressed look and shows the entry's unchanged
  // state.
  DrawOutlineButton(surface, axis, level, TXOutlineZoom(e->position, zoom),
                    e->IsFolded() ? kTXButtonFolded : kTXButtonUnfolded, true);
  return 1;
}
