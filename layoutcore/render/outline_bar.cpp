/*
 * Draws the outline margin beside rows (axis 0) or columns (any other axis) and finds which
 * outline node or section run lies at a position. Drawing works in two directions, along the
 * outline and across its levels, which TXOutlinePoint and TXOutlineRect turn into x and y.
 * DrawOutlineSpan applies the zoom, then draws the bracket and, if its start is visible, the
 * button; those two take positions that are already zoomed. The sizes are worked out again from
 * the surface in each drawing call, so nothing is cached here. The drawing calls leave their line,
 * pattern and colours set on the surface.
 */
#include "layoutcore/render/outline_bar.h"

#include <algorithm>

#include "layoutcore/interact/outline_node.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/system.h"

namespace {

// Each channel is a 16-bit level cut to its high byte: 42000 >> 8 = 164.
constexpr COLORREF kBarGrey = RGB(42000 >> 8, 42000 >> 8, 42000 >> 8);
constexpr int32_t kStroke = 10000;  // the strokes across run to the margin's edge (clipped by the surface)

void Fill(CGUIView* surface, const RECT& r, COLORREF colour) {
  surface->SetPattern(2);
  surface->SetColors(colour, colour);
  surface->FillRect(r);
}

}  // namespace

// Sizes are whole pixels expressed in twips, 1440 to the inch. At a resolution of 96 a pixel is 15
// twips, so band is 15840 / 96 = 165 (11 pixels) and inset 30. A null surface, one not in twips or
// a resolution of zero keeps the defaults.
TXOutlineMetrics TXOutlineMetrics::For(const CGUIView* surface, int axis) {
  TXOutlineMetrics m;
  if (!surface || !surface->IsTwips()) return m;
  const int across = axis == 0 ? surface->GetResolutionX() : surface->GetResolutionY();
  const int along = axis == 0 ? surface->GetResolutionY() : surface->GetResolutionX();
  if (across > 0) {
    m.band = 15840 / across;
    m.inset = 2 * 1440 / across;
    m.button = 10080 / across;
    m.background = 12960 / across;
    m.buttonInset = 4 * 1440 / across;
  }
  // At least 1, since a resolution above 1440 would divide down to 0.
  if (along > 0) m.pixel = std::max(1, 1440 / along);
  return m;
}

int32_t TXOutlineUnzoom(int32_t p, int zoom) {
  if (zoom <= 0) return p;
  return static_cast<int32_t>(int64_t{p} * 100 / zoom);
}

// The product is formed in 64 bits so that large positions don't overflow. Both conversions
// truncate, so a round trip can lose a unit: 101 at 75 percent gives 75, which unzooms to 100.
int32_t TXOutlineZoom(int32_t e, int zoom) {
  if (zoom <= 0) return e;
  return static_cast<int32_t>(int64_t{e} * zoom / 100);
}

POINT TXOutlinePoint(int axis, int32_t along, int32_t across) {
  return axis == 0 ? POINT{across, along} : POINT{along, across};
}

RECT TXOutlineRect(int axis, int32_t along0, int32_t along1, int32_t across0, int32_t across1) {
  return axis == 0 ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

int TXOutlineButtonCell(const CGUIView* surface, int axis, POINT p) {
  const int band = TXOutlineMetrics::For(surface, axis).band;
  return band > 0 ? TXAcross(axis, p) / band : 0;
}

bool TXSectionHasBreak(TXSectionFmt* section) { return section && section->GetGenerators().GetSize() > 0; }

int32_t TXAlong(int axis, POINT p) { return axis == 0 ? p.y : p.x; }
int32_t TXAcross(int axis, POINT p) { return axis == 0 ? p.x : p.y; }

namespace {

int32_t ClipStart(int axis, const RECT& clip) { return axis == 0 ? clip.top : clip.left; }
int32_t ClipEnd(int axis, const RECT& clip) { return axis == 0 ? clip.bottom : clip.right; }

}  // namespace

void TXDrawOutlineBar(CGUIView* surface, const RECT& clip, int axis, int zoom, int level, int32_t start,
                      int32_t end) {
  if (!surface) return;
  const int32_t s = TXOutlineZoom(start, zoom), e = TXOutlineZoom(end, zoom);
  const int32_t c0 = ClipStart(axis, clip), c1 = ClipEnd(axis, clip);
  // Both ranges are half-open, so a bar that merely touches the clip edge is skipped, as is one
  // that zooms down to nothing.
  if (e <= c0 || s >= c1 || e <= s) return;
  const TXOutlineMetrics m = TXOutlineMetrics::For(surface, axis);
  const int previous = surface->SetRasterMode(2);
  Fill(surface, TXOutlineRect(axis, std::max(s, c0), std::min(e, c1), m.inset + level * m.band,
                              m.inset + (level + 1) * m.band),
       kBarGrey);
  (void)surface->SetRasterMode(previous);
}

void DrawOutlineBracket(CGUIView* surface, const RECT& clip, int axis, int level, int32_t start, int32_t end,
                        bool* startVisible) {
  // Cleared before the surface check, so the caller gets a defined answer even on the early
  // return.
  if (startVisible) *startVisible = false;
  if (!surface) return;
  const TXOutlineMetrics m = TXOutlineMetrics::For(surface, axis);
  const int32_t across = m.inset + level * m.band;
  const int32_t c0 = ClipStart(axis, clip), c1 = ClipEnd(axis, clip);
  const int32_t a0 = std::max(start, c0), a1 = std::min(end, c1);
  surface->SetLine(RGB(0, 0, 0), 0, 1);
  if (a1 > a0) surface->DrawLine(TXOutlinePoint(axis, a0, across), TXOutlinePoint(axis, a1, across));
  if (start >= c0 && start < c1) {
    surface->DrawLine(TXOutlinePoint(axis, start, across), TXOutlinePoint(axis, start, across + kStroke));
    if (startVisible) *startVisible = true;
  }
  // Requiring end > start keeps the white closing stroke from painting over the black opening
  // stroke of an empty bracket.
  if (end >= c0 && end < c1 && end > start) {
    surface->SetLine(RGB(255, 255, 255), 0, 1);
    surface->DrawLine(TXOutlinePoint(axis, end, across), TXOutlinePoint(axis, end, across + kStroke));
  }
}

void DrawOutlineButton(CGUIView* surface, int axis, int level, int32_t position, int state, bool withBackground) {
  if (!surface || state < kTXButtonFolded || state > kTXButtonPressed) return;
  const TXOutlineMetrics m = TXOutlineMetrics::For(surface, axis);
  // One pixel further along than the position, which leaves the bracket's opening stroke
  // uncovered.
  const POINT o = TXOutlinePoint(axis, position + m.pixel, m.inset + level * m.band + m.buttonInset);
  const int f = m.button;
  if (withBackground) Fill(surface, RECT{o.x, o.y, o.x + m.background, o.y + m.background}, GetSysColor(0));
  POINT p[3];
  switch (state) {
    case kTXButtonFolded:  // vertical side at f/2, apex at (f, f/2)
      p[0] = {f / 2, 0}, p[1] = {f / 2, f}, p[2] = {f, f / 2};
      break;
    case kTXButtonUnfolded:  // horizontal side at f/2, apex at (f/2, f)
      p[0] = {0, f / 2}, p[1] = {f, f / 2}, p[2] = {f / 2, f};
      break;
    default:  // pressed: the right angle at (f, f)
      p[0] = {f, 0}, p[1] = {f, f}, p[2] = {0, f};
      break;
  }
  for (POINT& q : p) q = POINT{o.x + q.x, o.y + q.y};
  surface->SetLine(RGB(0, 0, 0), 0, 1);
  // Set again here because Fill leaves the background's colours on the surface.
  surface->SetPattern(2);
  surface->SetColors(RGB(255, 255, 255), RGB(255, 255, 255));
  surface->FillPolygon(p, 3);
}

void DrawOutlineSpan(CGUIView* surface, const RECT& clip, int axis, int zoom, int level, int32_t start,
                     int32_t end, int state) {
  if (!surface) return;
  const TXOutlineMetrics m = TXOutlineMetrics::For(surface, axis);
  const int32_t s = TXOutlineZoom(start, zoom);
  bool visible = false;
  // The end is pulled back one pixel so the closing stroke doesn't land on the opening stroke of a
  // span that starts there. With a 15-twip pixel at 50 percent, 1000 to 2000 is drawn from 500 to
  // 985.
  DrawOutlineBracket(surface, clip, axis, level, s, TXOutlineZoom(end, zoom) - m.pixel, &visible);
  if (visible) DrawOutlineButton(surface, axis, level, s, state, false);
}

// Descends `levels` generations from the tree, so 0 answers the root itself, and gives null as
// soon as a generation has no node at the position. Offsets are compared with the same position at
// every depth, not relative to the parent.
TXOutlineNode* FindOutlineNode(TXOutlineNode* tree, int32_t position, int levels) {
  auto holds = [position](const TXOutlineNode* n) {
    // The end is inclusive, so on a border shared by two siblings the first in the list wins.
    return position >= n->GetOffset() && int64_t{position} <= int64_t{n->GetOffset()} + n->GetTotalSize();
  };
  if (!tree || !holds(tree)) return nullptr;
  TXOutlineNode* node = tree;
  for (int level = 0; level < levels; ++level) {
    TXSpanList* children = node->GetChildren();
    TXOutlineNode* found = nullptr;
    for (int i = 0; children && i < children->GetCount() && !found; ++i)
      if (TXOutlineNode* child = children->GetAt(i); child && holds(child)) found = child;
    if (!found) return nullptr;
    node = found;
  }
  return node;
}

// Finds the run around the position by scanning back to the level's header, then forward to its
// end. For level 1 and depths 0, 1 (header), 2, 2, 1 (not a header), index 3 gives first 1 and
// last 4. The outputs are written only on success.
bool FindSectionRun(const TXBlockLayout* layout, int axis, int level, int32_t position, int* first, int* last) {
  if (!layout) return false;
  const int rowFlag = axis == 0 ? 1 : 0;
  const int count = rowFlag ? layout->GetRowCount() : layout->GetColumnCount();
  const int at = layout->GetIndexAtPosition(rowFlag, count, position, 0);
  if (at < 0) return false;
  int start = -1;
  for (int i = at; i >= 0; --i) {
    const TXHeaderPathEntry* e = layout->GetEntry(rowFlag, i);
    if (!e) return false;
    if (e->GetDepth() == level && e->IsHeader()) {
      start = i;
      break;
    }
    if (e->GetDepth() < level) return false;  // the point lies outside any run of the level
  }
  if (start < 0) return false;
  int end = start;
  for (int i = start + 1;; ++i) {
    const TXHeaderPathEntry* e = layout->GetEntry(rowFlag, i);
    if (!e || e->GetDepth() < level || (e->GetDepth() == level && e->IsHeader())) break;
    end = i;
    if (e->GetDepth() == level) break;  // the level's closing entry
  }
  // The backward scan passes over non-header entries of the level, so the position may lie beyond
  // the entry that closed the run.
  if (at > end) return false;
  if (first) *first = start;
  if (last) *last = end;
  return true;
}
