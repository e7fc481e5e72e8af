/*
 * Draws the borders of cells from the points where their corners meet, so that up to four cells
 * share one joint and each stretch of line between two joints is decided once. CollectCellBorders
 * puts a cell into one quadrant of each of its four corner joints. FlushLine then takes a finished
 * line of joints in key order, fills in what wide cells leave open, sets the horizontal lengths,
 * draws and releases the joints. A joint is counted by the lines that hold it and is deleted when
 * the last one releases it. DrawRectBorders draws a single rectangle through the same joint code
 * without any line list.
 */
#include "layoutcore/render/border_joints.h"

#include <algorithm>
#include <utility>

#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/render/draw_colors.h"
#include "widgetkit/draw/gui_view.h"

// Widths are in model units, and a style outside 0 to 10 yields 0. The width is independent of the
// pen style: styles 1, 4 and 9 all map to pen style 2 below, but are 1, 20 and 60 wide.
int TXBorderLineWidth(int style) {
  if (style >= 0 && style <= 2) return 1;
  if (style >= 3 && style <= 6) return 20;
  if (style == 7) return 40;
  if (style >= 8 && style <= 10) return 60;
  return 0;
}

int TXBorderLineStyle(int style) {
  switch (style) {
    case 0: return 4;
    case 1:
    case 4:
    case 9: return 2;
    case 3: return 1;
    case 5: return 3;
    default: return 0;
  }
}

// True means the first border wins. The higher style number wins whatever the colours, and with
// equal styles the darker colour does: red (255, 0, 0) sums to 255 and beats grey (128, 128, 128)
// with 384. Identical borders go to the first, while different colours with the same sum go to the
// second.
bool ResolveBorder(int firstStyle, const TXRptColor& firstColor, int secondStyle, const TXRptColor& secondColor) {
  if (firstStyle != secondStyle) return firstStyle > secondStyle;
  if (firstColor.HasSameComponents(secondColor)) return true;
  const long a = long{firstColor.GetRed()} + firstColor.GetGreen() + firstColor.GetBlue();
  const long b = long{secondColor.GetRed()} + secondColor.GetGreen() + secondColor.GetBlue();
  return a < b;
}

// ---- Joint.

int TXBorderJoiner::RowDepthAbove() const {
  // A joint without a depth of its own takes that of the nearest joint to its left on the line, so
  // the previous links must be set and point to living joints when this runs. With no depth
  // anywhere in the chain the result is 0.
  for (const TXBorderJoiner* j = this; j; j = j->previous)
    if (j->rowDepthAbove != kUnsetDepth) return j->rowDepthAbove;
  return 0;
}

int TXBorderJoiner::RowDepthBelow() const {
  for (const TXBorderJoiner* j = this; j; j = j->previous)
    if (j->rowDepthBelow != kUnsetDepth) return j->rowDepthBelow;
  return 0;
}

namespace {

// The border of a side at `index`, or the next lower index present; a
// border whose "not defined" bit is set counts as absent.
const TXBorder* PickBorder(const TXBorderGroup* group, TXBorderSide side, int index) {
  if (!group) return nullptr;
  // The index is capped to the last level of the group, then the search falls towards level 0. A
  // request for level 2 with levels 0 and 1 defined returns level 1.
  for (int i = std::min(index, TXBorderGroup::kMaxLevels - 1); i >= 0; --i) {
    const TXBorder* b = group->GetPtrBorder(side, i);
    if (b && b->IsDefined()) return b;
  }
  return nullptr;
}

// Two cells share the line that an arm draws, so both may define a border for it: with two the
// stronger wins, with one that one is taken. An arm of length 0 is marked absent but keeps style
// 0, which is also the number of a real one-unit line, so readers must test `present` before they
// trust the style.
void ResolveArm(TXBorderArm& arm, int direction, int length, POINT end, const TXBorder* first,
                const TXBorder* second, bool drawnCell) {
  arm.direction = static_cast<uint8_t>(direction);
  arm.startOffset = arm.endOffset = 0;
  arm.rank = 0;
  arm.present = length > 0;
  if (!arm.present) {
    arm.style = 0;
    arm.drawnCell = false;
    return;
  }
  arm.end = end;
  arm.drawnCell = drawnCell;
  const TXBorder* won = nullptr;
  if (first && second)
    won = ResolveBorder(first->GetStyle(), first->GetColor(), second->GetStyle(), second->GetColor()) ? first
                                                                                                        : second;
  else
    won = first ? first : second;
  if (won) {
    arm.style = static_cast<uint8_t>(won->GetStyle());
    arm.color = won->GetColor();
  } else {
    // An arm with length but no border stays present, so that DrawArm can still show it when
    // missing borders are asked for.
    arm.style = TXBorder::kStyleNoLine;
    arm.color = TXRptColor(0, 0, 0);
  }
}

bool Beats(const TXBorderArm& a, const TXBorderArm& b) { return ResolveBorder(a.style, a.color, b.style, b.color); }

int ArmWidth(const TXBorderArm& arm) { return arm.present ? TXBorderLineWidth(arm.style) : 0; }
bool ArmDouble(const TXBorderArm& arm) { return arm.present && TXIsDoubleBorder(arm.style); }

// Perpendicular neighbours (A, B) of each direction.
std::pair<int, int> Neighbours(int direction) {
  if (direction == kTXArmLeft || direction == kTXArmRight) return {kTXArmUp, kTXArmDown};
  return {kTXArmLeft, kTXArmRight};
}

// Decides how far from the joint each arm begins, so that the two strokes of double borders meet
// cleanly. It needs all four arms resolved, since each offset depends on the widths of its
// neighbours. The case number s is 1 for one double arm, 2 for two forming a corner, 3 for two in
// a straight line, 4 for three and 5 for four.
void SetOffsets(TXBorderArm arms[4]) {
  int doubles = 0;
  for (int d = 0; d < 4; ++d) doubles += ArmDouble(arms[d]) ? 1 : 0;
  int s = 0;
  if (doubles == 1) s = 1;
  else if (doubles == 2)
    s = (ArmDouble(arms[kTXArmUp]) && ArmDouble(arms[kTXArmDown])) ||
                (ArmDouble(arms[kTXArmLeft]) && ArmDouble(arms[kTXArmRight]))
            ? 3
            : 2;
  else if (doubles == 3) s = 4;
  else if (doubles == 4) s = 5;

  // Where four double arms cross, every stroke begins 20 units away from the joint, which leaves
  // the middle of the crossing open.
  if (s == 5) {
    arms[kTXArmLeft].startOffset = arms[kTXArmLeft].endOffset = -20;
    arms[kTXArmUp].startOffset = arms[kTXArmUp].endOffset = -20;
    arms[kTXArmDown].startOffset = arms[kTXArmDown].endOffset = 20;
    arms[kTXArmRight].startOffset = arms[kTXArmRight].endOffset = 20;
    return;
  }
  for (int d = 0; d < 4; ++d) {
    TXBorderArm& arm = arms[d];
    if (!arm.present) continue;
    const auto [ia, ib] = Neighbours(d);
    const TXBorderArm& a = arms[ia];
    const TXBorderArm& b = arms[ib];
    int start = 0, end = 0;
    if (!TXIsDoubleBorder(arm.style)) {
      // Until the sign change below, a positive offset leads away from the joint and a negative
      // one past it. With at most one double arm, a single line runs past the joint by half of its
      // widest neighbour, so a 60 wide neighbour gives -30 and the corner is filled. With more
      // double arms it stops 30 short, at their outer edge.
      start = s <= 1 ? -(std::max(ArmWidth(a), ArmWidth(b)) / 2) : 30;
    } else if (s == 1) {
      const int w = b.present ? ArmWidth(b) : ArmWidth(a);
      start = end = w / 2;
    } else if (s == 2) {
      // At a corner the inner stroke is shortened and the outer one lengthened. For double arms
      // right and up, the right arm starts its upper stroke at +20 and its lower one at -20; the
      // up arm's left stroke starts 20 below the joint, so the outer strokes meet at (x - 20, y +
      // 20).
      start = ArmDouble(a) ? 20 : -20;
      end = -start;
    } else if (s == 4) {
      // At a T of three double arms, a stroke facing a double neighbour stops 20 short to leave
      // that neighbour's opening free, and the stroke on the other side starts level with the
      // joint. In case 3 no branch applies to the double arms, so they run straight through with
      // offsets of 0.
      start = ArmDouble(a) ? 20 : 0;
      end = ArmDouble(b) ? 20 : 0;
    }
    // Up and left point towards smaller coordinates, so the distances are negated here and can
    // later be added to x or y directly. The largest magnitude is 30, which fits the int8_t
    // fields.
    if (d == kTXArmUp || d == kTXArmLeft) {
      start = -start;
      end = -end;
    }
    arm.startOffset = static_cast<int8_t>(start);
    arm.endOffset = static_cast<int8_t>(end);
  }
}

bool Vertical(const TXBorderArm& arm) { return arm.direction == kTXArmUp || arm.direction == kTXArmDown; }

// The joint moved by `offset` along the arm's axis.
POINT Along(POINT p, const TXBorderArm& arm, int offset) {
  return Vertical(arm) ? POINT{p.x, p.y + offset} : POINT{p.x + offset, p.y};
}

// Moves a point across the arm: a negative side is left of a vertical arm or above a horizontal
// one. That matches neighbour A in SetOffsets, so startOffset belongs to the stroke at -20 and
// endOffset to the one at +20.
POINT Beside(POINT p, const TXBorderArm& arm, int side) {
  return Vertical(arm) ? POINT{p.x + side, p.y} : POINT{p.x, p.y + side};
}

// The lines of consecutive arms with one pen, drawn in one call in their
// order: each line is drawn as it would be on its own. Flushed before
// anything else draws.
class LineBatch {
 public:
  explicit LineBatch(CGUIView* surface) : m_surface(surface) {}
  ~LineBatch() { Flush(); }
  LineBatch(const LineBatch&) = delete;
  LineBatch& operator=(const LineBatch&) = delete;

  void Add(COLORREF color, int style, int width, POINT from, POINT to) {
    // A change of pen or a full buffer of 32 lines sends out what is waiting. Lines are not
    // regrouped by pen, because later arms must paint over earlier ones.
    if (m_count > 0 && (color != m_color || style != m_style || width != m_width || m_count == kMax)) Flush();
    if (m_count == 0) {
      m_color = color;
      m_style = style;
      m_width = width;
    }
    m_ends[2 * m_count] = from;
    m_ends[2 * m_count + 1] = to;
    ++m_count;
  }
  void Flush() {
    if (m_count == 0) return;
    m_surface->SetLine(m_color, m_style, m_width);
    m_surface->DrawLines(m_ends, m_count);
    m_count = 0;
  }
  CGUIView* Surface() const { return m_surface; }

 private:
  static constexpr int kMax = 32;
  CGUIView* m_surface;
  COLORREF m_color = 0;
  int m_style = 0, m_width = 0;
  int m_count = 0;
  POINT m_ends[2 * kMax];
};

void DrawArm(const TXBorderJoiner& joint, LineBatch& lines, const TXBorderArm& arm, int drawMissing) {
  // An arm is skipped when neither of the cells beside it was drawn, even though its border took
  // part in resolving the joint.
  if (!arm.drawnCell) return;
  TXRptColor color = arm.color;
  if (arm.style == TXBorder::kStyleNoLine) {
    if (!drawMissing) return;
    color = TXRptColor(0, 0, 0);
  }
  // The surface leaves out a line's last pixel: the arm runs one pixel
  // step further, so that the halves of a line drawn from its two joints
  // meet on every resolution.
  const int half = TXBorderLineWidth(arm.style) / 2 + TXReportFmt::GetModelUnitsPerPixel();
  POINT end = arm.end;
  switch (arm.direction) {
    case kTXArmUp: end.y -= half; break;
    case kTXArmDown: end.y += half; break;
    case kTXArmLeft: end.x -= half; break;
    default: end.x += half; break;
  }
  const COLORREF c = TXToColorRef(color);
  const int lineStyle = TXBorderLineStyle(arm.style);
  if (TXIsDoubleBorder(arm.style)) {
    int start = arm.startOffset, stop = arm.endOffset;
    const int p2 = TXReportFmt::GetHalfPixel();
    if (p2 != 0 && start > p2) {
      // Offsets are cut towards zero to whole half pixels: 20 with a half pixel of 7 becomes 14.
      // The test for 0 protects the division.
      start = start / p2 * p2;
      stop = stop / p2 * p2;
    }
    lines.Add(c, lineStyle, 20, Beside(Along(joint.point, arm, start), arm, -20), Beside(end, arm, -20));
    lines.Add(c, lineStyle, 20, Beside(Along(joint.point, arm, stop), arm, 20), Beside(end, arm, 20));
    return;
  }
  int start = arm.startOffset;
  const int p = TXReportFmt::GetModelUnitsPerPixel();
  // A single line starts on a whole pixel step, again cut towards zero: with 15 units per pixel an
  // offset of -30 stays, while -10 becomes 0.
  if (start != 0 && p != 0) start = start / p * p;
  lines.Add(c, lineStyle, TXBorderLineWidth(arm.style), Along(joint.point, arm, start), end);
}

// Resolves the joint and adds its arms to `lines`; a selection frame is
// drawn after the lines before it.
void DrawJointLines(TXBorderJoiner& joint, LineBatch& lines, int drawMissing, int drill) {
  TXBorderArm* order[4];
  const int n = joint.ResolveArms(order);
  for (int i = 0; i < n; ++i) DrawArm(joint, lines, *order[i], drawMissing);
  // The frame goes straight to the surface, so the waiting lines must be flushed first or they
  // would later paint over it.
  if (joint.selectedCell) {
    lines.Flush();
    const RECT r{joint.point.x - joint.selectedSize.cx, joint.point.y - joint.selectedSize.cy, joint.point.x,
                 joint.point.y};
    TXDrawCellSelectionFrame(lines.Surface(), r, drill, 1);
  }
}

}  // namespace

void TXBorderJoiner::ResolveArms(std::vector<TXBorderArm*>* order) {
  TXBorderArm* present[4];
  const int n = ResolveArms(present);
  if (order) order->assign(present, present + n);
}

// Fills `present` with the arms that have a length, weakest first, and returns their number;
// entries past that number are not set. The pointers lead into this joint's own arms and are valid
// only as long as the joint is.
int TXBorderJoiner::ResolveArms(TXBorderArm* (&present)[4]) {
  const int cl = ColDepthLeft(), cr = ColDepthRight();
  const int ra = RowDepthAbove(), rb = RowDepthBelow();
  // The deeper side of the joint uses a border of a higher level, by the difference in depth, and
  // the other side uses level 0. Column depths 3 on the left and 1 on the right give leftIdx 2 and
  // rightIdx 0.
  const int leftIdx = std::max(cl - cr, 0), rightIdx = std::max(cr - cl, 0);
  const int aboveIdx = std::max(ra - rb, 0), belowIdx = std::max(rb - ra, 0);
  const int x = point.x, y = point.y;
  ResolveArm(arms[kTXArmLeft], kTXArmLeft, leftLength, POINT{x - leftLength - 1, y},
             PickBorder(groups[kTXUpperLeft], kTXBorderBottom, aboveIdx),
             PickBorder(groups[kTXLowerLeft], kTXBorderTop, belowIdx), drawn[kTXUpperLeft] || drawn[kTXLowerLeft]);
  ResolveArm(arms[kTXArmRight], kTXArmRight, rightLength, POINT{x + rightLength + 1, y},
             PickBorder(groups[kTXUpperRight], kTXBorderBottom, aboveIdx),
             PickBorder(groups[kTXLowerRight], kTXBorderTop, belowIdx),
             drawn[kTXUpperRight] || drawn[kTXLowerRight]);
  ResolveArm(arms[kTXArmUp], kTXArmUp, upLength, POINT{x, y - upLength},
             PickBorder(groups[kTXUpperLeft], kTXBorderRight, leftIdx),
             PickBorder(groups[kTXUpperRight], kTXBorderLeft, rightIdx), drawn[kTXUpperLeft] || drawn[kTXUpperRight]);
  ResolveArm(arms[kTXArmDown], kTXArmDown, downLength, POINT{x, y + downLength},
             PickBorder(groups[kTXLowerLeft], kTXBorderRight, leftIdx),
             PickBorder(groups[kTXLowerRight], kTXBorderLeft, rightIdx),
             drawn[kTXLowerLeft] || drawn[kTXLowerRight]);

  int n = 0;
  for (int d : {kTXArmLeft, kTXArmUp, kTXArmRight, kTXArmDown})
    if (arms[d].present) present[n++] = &arms[d];
  // Sorts the arms so that the strongest is drawn last and lies on top at the joint. Styles 1, 7
  // and 3 for left, up and right end as left, right, up with ranks 1, 2 and 3.
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j)
      if (Beats(*present[j], *present[i])) std::swap(present[j], present[i]);
  for (int i = 0; i < n; ++i) present[i]->rank = static_cast<uint8_t>(i + 1);
  SetOffsets(arms);
  return n;
}

// ---- Line lists.

TXJointLine& TXJointLine::operator=(TXJointLine&& other) noexcept {
  if (this != &other) {
    // The joints held so far must be released before the list is replaced, or their counts would
    // stay too high and they would not be freed.
    Release();
    m_key = other.m_key;
    m_joints = std::move(other.m_joints);
    other.m_joints.clear();
  }
  return *this;
}

size_t TXJointLine::LowerBound(int key) const {
  auto it = std::lower_bound(m_joints.begin(), m_joints.end(), key,
                             [this](const TXBorderJoiner* j, int k) { return KeyOf(j->point) < k; });
  return static_cast<size_t>(it - m_joints.begin());
}

TXBorderJoiner* TXJointLine::Find(POINT at) const {
  // Only the key coordinate is compared. Joints on one line must therefore agree in the other
  // coordinate, or a point elsewhere with the same key would return the wrong joint.
  const int key = KeyOf(at);
  const size_t i = LowerBound(key);
  return i < m_joints.size() && KeyOf(m_joints[i]->point) == key ? m_joints[i] : nullptr;
}

TXBorderJoiner* TXJointLine::FindOrCreate(POINT at) {
  if (TXBorderJoiner* j = Find(at)) return j;
  auto* j = new TXBorderJoiner(at);
  Insert(j);
  return j;
}

// Keeps the list sorted with one joint per key, which the binary search relies on. If the key is
// taken, the count is left alone and false is returned, so the line takes no share in the joint.
bool TXJointLine::Insert(TXBorderJoiner* joint) {
  const int key = KeyOf(joint->point);
  const size_t i = LowerBound(key);
  if (i < m_joints.size() && KeyOf(m_joints[i]->point) == key) return false;
  m_joints.insert(m_joints.begin() + static_cast<std::ptrdiff_t>(i), joint);
  ++joint->lineCount;
  return true;
}

// Gives up this line's share but does not delete the joint, even at a count of 0. A caller must
// have it in another line or take over its ownership.
bool TXJointLine::Remove(TXBorderJoiner* joint) {
  auto it = std::find(m_joints.begin(), m_joints.end(), joint);
  if (it == m_joints.end()) return false;
  m_joints.erase(it);
  if (joint->lineCount > 0) --joint->lineCount;
  return true;
}

void TXJointLine::Release() {
  std::vector<TXBorderJoiner*> joints = std::move(m_joints);
  m_joints.clear();
  for (TXBorderJoiner* j : joints)
    if (j->lineCount <= 1) {
      // A joint freed here may still be another's neighbour on a line that
      // was flushed before; those links are only read during a flush.
      delete j;
    } else {
      --j->lineCount;
    }
}

// ---- Collecting and drawing.

namespace {

// The joint of a corner: from a zone-edge list when the corner lies on the
// zone's edge (moved into the line list it belongs to now), else from the
// line list.
TXBorderJoiner* Corner(POINT at, TXJointLine* line, TXJointLine* edgeA, TXJointLine* edgeB) {
  if (TXBorderJoiner* j = line->Find(at)) return j;
  for (TXJointLine* edge : {edgeA, edgeB}) {
    if (!edge) continue;
    if (TXBorderJoiner* j = edge->Find(at)) {
      // Counted into the line before leaving the edge list, so it is never
      // at a count of 0 in between.
      line->Insert(j);
      edge->Remove(j);
      return j;
    }
  }
  return line->FindOrCreate(at);
}

// Depths are clamped before they are compared, so depths 16 and 20 both become 14 and count as
// equal.
uint8_t Depth4(int depth) { return static_cast<uint8_t>(std::clamp(depth, 0, 14)); }

}  // namespace

void CollectCellBorders(const TXCellBorderInput& in, const TXJointLists& lists) {
  if (!lists.top || !lists.bottom) return;
  const int x0 = in.position.x, y0 = in.position.y;
  const int x1 = x0 + in.size.cx, y1 = y0 + in.size.cy;
  // Each end of a vertical edge draws half of it, plus one unit so that the halves overlap: a
  // height of 100 gives 51 from each joint. Horizontal lengths are not known yet, as a corner of
  // another row may split the edge; FlushLine sets them.
  const int v = in.size.cy / 2 + 1;
  TXJointLine* leftEdge = in.firstCell ? lists.edgeLeft : nullptr;
  TXJointLine* topEdge = in.firstLine ? lists.edgeTop : nullptr;
  // The bottom corners of a zone's last line wait in the bottom zone-edge
  // list for the zone below.
  TXJointLine* bottomLine = in.lastLine && lists.edgeBottom ? lists.edgeBottom : lists.bottom;

  TXBorderJoiner* tl = Corner(POINT{x0, y0}, lists.top, leftEdge, topEdge);
  TXBorderJoiner* tr = Corner(POINT{x1, y0}, lists.top, topEdge, nullptr);
  TXBorderJoiner* bl = Corner(POINT{x0, y1}, bottomLine, leftEdge, nullptr);
  TXBorderJoiner* br = Corner(POINT{x1, y1}, bottomLine, nullptr, nullptr);
  if (in.lastCell && !in.lastColumnEntry && lists.edgeRight) {
    // The right corners now belong to two lists, so they survive the release of their own line and
    // the zone to the right can find them.
    lists.edgeRight->Insert(tr);
    lists.edgeRight->Insert(br);
  }

  const TXBorderGroup* group = in.style ? in.style->GetBorderGroup() : nullptr;
  const uint8_t row = Depth4(in.rowDepth), col = Depth4(in.columnDepth);
  // Each corner sees the cell in one quadrant: below it for the top
  // corners, right of it for the left corners.
  auto enter = [&](TXBorderJoiner* j, int quadrant, bool below, bool right) {
    // Each cell writes only its own quadrant, so neighbours complete the joint in turn. Length and
    // depth are shared by the two cells on the same side, and the one registered last sets them.
    j->groups[quadrant] = group;
    (below ? j->downLength : j->upLength) = v;
    (below ? j->rowDepthBelow : j->rowDepthAbove) = row;
    (right ? j->colDepthRight : j->colDepthLeft) = col;
    j->drawn[quadrant] = in.drawn;
  };
  enter(tl, kTXLowerRight, true, true);
  enter(tr, kTXLowerLeft, true, false);
  enter(bl, kTXUpperRight, false, true);
  enter(br, kTXUpperLeft, false, false);
  if (in.selected) {
    // The selection is stored at the bottom right corner. When lines are flushed top to bottom,
    // that joint is drawn after the cell's other three, so the frame lies over the cell's own
    // borders.
    br->selectedCell = in.cell;
    br->selectedSize = in.size;
  }
}

namespace {

// The cell that a line's joints carry along one side (above or below).
struct JointCarry {
  const TXBorderGroup* group = nullptr;
  uint8_t depth = TXBorderJoiner::kUnsetDepth;
  bool drawn = false;

  // Must be called for the joints from left to right. Take one cell from x 0 to 200 above two
  // cells that meet at 100: the joint at 100 has no group above, so it inherits the wide cell's on
  // both sides and the bottom border continues. At 200 the empty right quadrant replaces the
  // carried cell, so nothing leaks into a gap behind it.
  void CarryOver(TXBorderJoiner* j, int leftQuadrant, int rightQuadrant, uint8_t& depthSlot) {
    if (j->groups[leftQuadrant] || j->groups[rightQuadrant]) {
      group = j->groups[rightQuadrant];
      depth = depthSlot;
      drawn = j->drawn[rightQuadrant];
    } else {
      j->groups[leftQuadrant] = j->groups[rightQuadrant] = group;
      depthSlot = depth;
      j->drawn[leftQuadrant] = j->drawn[rightQuadrant] = drawn;
    }
  }
};

}  // namespace

// Completes and draws one line, then empties it, so every cell touching the line must be collected
// beforehand. With keepLast set, the last joint is neither drawn nor linked back to its
// predecessor; it outlives the call only if another line also holds it.
void FlushLine(TXJointLine& line, CGUIView* surface, int drawMissing, int drill, int keepLast) {
  const std::vector<TXBorderJoiner*>& joints = line.Joints();
  const size_t n = joints.size();
  JointCarry upper, lower;
  int previousH = 0;
  // The line's first joint may come from a zone whose line was freed.
  if (n > 0) joints[0]->previous = nullptr;
  for (size_t i = 0; i < n; ++i) {
    TXBorderJoiner* j = joints[i];
    int h = 0;
    if (i + 1 < n) {
      TXBorderJoiner* k = joints[i + 1];
      if (!(keepLast && i + 2 == n)) k->previous = j;
      j->next = k;
      // Half the distance to the next joint, plus one for overlap: joints at 0 and 100 both get
      // 51. The first joint gets no left length from this line and the last no right length.
      h = (k->point.x - j->point.x) / 2 + 1;
    }
    // A joint inside the width of a wide cell continues its borders.
    upper.CarryOver(j, kTXUpperLeft, kTXUpperRight, j->rowDepthAbove);
    lower.CarryOver(j, kTXLowerLeft, kTXLowerRight, j->rowDepthBelow);
    // A joint that was already on another flushed line may have a length from there, so the longer
    // one is kept.
    j->leftLength = std::max(j->leftLength, previousH);
    j->rightLength = std::max(j->rightLength, h);
    previousH = h;
  }
  if (surface) {
    surface->SetPattern(2);
    LineBatch lines(surface);
    for (size_t i = 0; i < n; ++i) {
      if (keepLast && i + 1 == n) break;
      DrawJointLines(*joints[i], lines, drawMissing, drill);
    }
  }
  // Runs without a surface too, so the joints are freed even when nothing is drawn.
  line.Release();
}

void DrawJoint(TXBorderJoiner& joint, CGUIView* surface, int drawMissing, int drill) {
  if (!surface) {
    TXBorderArm* order[4];
    (void)joint.ResolveArms(order);
    return;
  }
  LineBatch lines(surface);
  DrawJointLines(joint, lines, drawMissing, drill);
}

void DrawRectBorders(CGUIView* surface, const RECT& rect, const TXBorderGroup* group, int drawMissing) {
  if (!surface) return;  // its joints are its own: nothing else to resolve
  // Rounded up, so that the halves from two opposite corners cover an odd length: 101 gives 51
  // from each side.
  const int vertical = (rect.bottom - rect.top + 1) / 2;
  const int horizontal = (rect.right - rect.left + 1) / 2;
  struct Corner {
    POINT at;
    int quadrant;
    bool top, left;
  };
  const Corner corners[4] = {{{rect.left, rect.top}, kTXLowerRight, true, true},
                             {{rect.right, rect.top}, kTXLowerLeft, true, false},
                             {{rect.left, rect.bottom}, kTXUpperRight, false, true},
                             {{rect.right, rect.bottom}, kTXUpperLeft, false, false}};
  LineBatch lines(surface);
  for (const Corner& c : corners) {
    // Each corner is a temporary joint with the group in the one quadrant that faces into the
    // rectangle. Depths of 0 on all sides select the level 0 borders.
    TXBorderJoiner j(c.at);
    j.groups[c.quadrant] = group;
    j.drawn[c.quadrant] = true;
    j.rowDepthAbove = j.rowDepthBelow = j.colDepthLeft = j.colDepthRight = 0;
    (c.top ? j.downLength : j.upLength) = vertical;
    (c.left ? j.rightLength : j.leftLength) = horizontal;
    DrawJointLines(j, lines, drawMissing, 0);
  }
}

void DrawCellBorders(const TXCellFmt* cell, const RECT& rect, CGUIView* surface, const RECT& clip,
                     const TXCellStyle* style, int drawMissing) {
  // A rectangle that just touches the clip is still drawn, because its border lies on that edge.
  if (rect.right < clip.left || rect.left > clip.right || rect.bottom < clip.top || rect.top > clip.bottom) return;
  if (!style && cell) style = cell->GetCellStyle();
  if (!style) return;
  DrawRectBorders(surface, rect, style->GetBorderGroup(), drawMissing);
}

void TXDrawCellSelectionFrame(CGUIView* surface, const RECT& rect, int frameFlag, int mode) {
  if (!surface) return;
  if (frameFlag == 0) {
    surface->MarkSelection(rect);
    return;
  }
  const int dpi = surface->GetResolutionX();
  // There are 1440 twips to an inch, so 4320 / dpi is three pixels: 45 units at 96 dpi. Other
  // surfaces use 3 directly.
  const int w = surface->IsTwips() && dpi > 0 ? 4320 / dpi : 3;
  if (mode == 1) {
    // The pen is centred on the frame, so the rectangle shrinks by half the pen width to keep the
    // stroke inside the cell.
    const int s = w / 2;
    surface->SetLine(RGB(0, 0, 0), 0, w);
    surface->FrameRect(RECT{rect.left + s, rect.top + s, rect.right - s, rect.bottom - s});
    return;
  }
  surface->InvertRect(RECT{rect.left + w, rect.top + w, rect.right - w, rect.bottom - w});
}
