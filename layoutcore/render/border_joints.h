#pragma once
// Border joining: cell borders are drawn joint by joint, not cell by cell.
//
// Every grid point where cell corners meet is a TXBorderJoiner. The
// painters register each cell at its four corners (CollectCellBorders); a
// line of joints is then completed and drawn (FlushLine). At a joint the
// borders that the neighbouring cells want on the four arms (up, down,
// left, right) compete: the stronger wins (ResolveBorder), the heaviest arm
// is drawn last, and line ends are pulled back or pushed forward so that
// single and double lines meet cleanly.
//
//   TXJointLine a(TXJointLine::kByX), b(TXJointLine::kByX);
//   for each line of cells:
//     for each cell: CollectCellBorders(cellInput, lists{&a, &b});
//     FlushLine(a, surface, drawMissing, drill, false);
//     std::swap(a, b);
//   FlushLine(a, ...);        // the bottom edge
//
// A single rectangle (a free-standing cell, a block frame) uses four joints
// (DrawRectBorders). Lengths are twips; style codes are TXBorder's (1 no
// line, 2-10 line kinds, 9 and 10 double, 0 unset). Drawing truncates line
// starts to the pixel step that TXReportFmt::SetPrintScale set; with a step
// of 0 nothing is truncated.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layoutaid/border.h"
#include "win32/win_types.h"

class CGUIView;
class TXBorderGroup;
class TXCellFmt;
class TXCellStyle;

// Quadrants around a joint and arm directions.
enum TXJointQuadrant : int { kTXUpperLeft = 0, kTXUpperRight = 1, kTXLowerLeft = 2, kTXLowerRight = 3 };
enum TXArmDirection : int { kTXArmUp = 0, kTXArmDown = 1, kTXArmLeft = 2, kTXArmRight = 3 };

// One line segment leaving a joint.
struct TXBorderArm {
  TXRptColor color;
  POINT end{0, 0};
  int8_t startOffset = 0;
  int8_t endOffset = 0;
  uint8_t direction = 0;  // TXArmDirection
  uint8_t style = 0;      // border style code
  uint8_t rank = 0;       // 1-based drawing order
  bool present = false;
  bool drawnCell = false;
};

// Line width (twips) and surface line style number of a style code.
int TXBorderLineWidth(int style);
int TXBorderLineStyle(int style);
inline bool TXIsDoubleBorder(int style) { return style == 9 || style == 10; }

// The joint rule: the higher style code wins; with equal codes identical
// colours give the first, else the darker (smaller component sum) wins and
// equal sums give the second. Answers true when `first` wins.
bool ResolveBorder(int firstStyle, const TXRptColor& firstColor, int secondStyle, const TXRptColor& secondColor);

class TXBorderJoiner {
 public:
  static constexpr uint8_t kUnsetDepth = 15;

  explicit TXBorderJoiner(POINT at) : point(at) {}

  POINT point;
  int leftLength = -1, rightLength = -1, upLength = -1, downLength = -1;
  TXBorderJoiner* previous = nullptr;
  TXBorderJoiner* next = nullptr;
  // A selected cell whose frame has this joint as bottom-right corner, and
  // the size it is drawn at.
  const TXCellFmt* selectedCell = nullptr;
  SIZE selectedSize{0, 0};
  const TXBorderGroup* groups[4] = {nullptr, nullptr, nullptr, nullptr};  // by quadrant
  uint8_t rowDepthAbove = kUnsetDepth, rowDepthBelow = kUnsetDepth;
  uint8_t colDepthLeft = kUnsetDepth, colDepthRight = kUnsetDepth;
  uint8_t lineCount = 0;
  bool drawn[4] = {false, false, false, false};  // by quadrant
  TXBorderArm arms[4];                           // by direction

  // Row depths with inheritance along the line (an unset depth takes the
  // previous joint's, 0 at the line's start); unset column depths read 0.
  int RowDepthAbove() const;
  int RowDepthBelow() const;
  int ColDepthLeft() const { return colDepthLeft == kUnsetDepth ? 0 : colDepthLeft; }
  int ColDepthRight() const { return colDepthRight == kUnsetDepth ? 0 : colDepthRight; }

  // Resolves the four arms (left, right, up, down), ranks the present ones
  // (the winner last) and sets their offsets. Present arms in drawing
  // order go to `order` when given.
  void ResolveArms(std::vector<TXBorderArm*>* order);
  // The same; answers the number of present arms, put in drawing order
  // into `present`.
  int ResolveArms(TXBorderArm* (&present)[4]);
};

// A list of joints sorted by one coordinate (line lists by x, zone-edge
// lists of the left and right zone edges by y). A joint is counted once per
// list holding it; Release frees the joints no other list holds.
class TXJointLine {
 public:
  enum Key { kByX, kByY };
  explicit TXJointLine(Key key) : m_key(key) {}
  ~TXJointLine() { Release(); }
  TXJointLine(const TXJointLine&) = delete;
  TXJointLine& operator=(const TXJointLine&) = delete;
  TXJointLine(TXJointLine&& other) noexcept : m_key(other.m_key), m_joints(std::move(other.m_joints)) {
    other.m_joints.clear();
  }
  TXJointLine& operator=(TXJointLine&& other) noexcept;

  // The joint at the point (by the list's key), or null.
  TXBorderJoiner* Find(POINT at) const;
  // The joint at the point, created when missing.
  TXBorderJoiner* FindOrCreate(POINT at);
  // Inserts a joint in order (counted); false when one with its key is there.
  bool Insert(TXBorderJoiner* joint);
  // Takes the joint out (uncounted, never freed); false when absent.
  bool Remove(TXBorderJoiner* joint);
  // Uncounts every joint and frees those no list holds any more.
  void Release();

  const std::vector<TXBorderJoiner*>& Joints() const { return m_joints; }
  bool IsEmpty() const { return m_joints.empty(); }

 private:
  int KeyOf(POINT p) const { return m_key == kByX ? p.x : p.y; }
  size_t LowerBound(int key) const;

  Key m_key;
  std::vector<TXBorderJoiner*> m_joints;
};

// The lists one cell registers into. A table passes only `top` and
// `bottom`; a crosstab also passes the zone-edge lists.
struct TXJointLists {
  TXJointLine* top = nullptr;
  TXJointLine* bottom = nullptr;
  TXJointLine* edgeTop = nullptr;
  TXJointLine* edgeBottom = nullptr;
  TXJointLine* edgeLeft = nullptr;
  TXJointLine* edgeRight = nullptr;
};

// One cell as the painters hand it over.
struct TXCellBorderInput {
  const TXCellFmt* cell = nullptr;
  POINT position{0, 0};
  SIZE size{0, 0};
  const TXCellStyle* style = nullptr;
  int columnDepth = 0;
  int rowDepth = 0;
  bool selected = false;
  bool firstLine = false, lastLine = false;
  bool firstCell = false, lastCell = false;
  bool lastColumnEntry = true;
  bool drawn = true;
};

// Registers one cell at its four corners.
void CollectCellBorders(const TXCellBorderInput& cell, const TXJointLists& lists);
// Completes and draws the joints of one line (in x order), then releases
// the list. With `keepLast` the last joint is neither drawn nor linked back
// (the next column zone draws it).
void FlushLine(TXJointLine& line, CGUIView* surface, int drawMissing, int drill, int keepLast);
// Resolves and draws one joint, and the frame of its selected cell.
void DrawJoint(TXBorderJoiner& joint, CGUIView* surface, int drawMissing, int drill);
// The borders of one rectangle with one border group.
void DrawRectBorders(CGUIView* surface, const RECT& rect, const TXBorderGroup* group, int drawMissing);
// The borders of one free-standing cell at `rect`: nothing when it lies
// outside the clip; the cell's own style when `style` is null.
void DrawCellBorders(const TXCellFmt* cell, const RECT& rect, CGUIView* surface, const RECT& clip,
                     const TXCellStyle* style, int drawMissing);

// A cell's selection frame at `rect`. Frame flag 0: the surface's own
// selection marking (drawing it twice takes it away). Otherwise, mode 1:
// framed with a black pen of width w = 3 pixels (4320 / dpi twips, 3
// without a resolution), the rectangle shrunk by w / 2; another mode: the
// rectangle shrunk by w is inverted.
void TXDrawCellSelectionFrame(CGUIView* surface, const RECT& rect, int frameFlag, int mode);
