#pragma once
// Painting of report elements: cells (background, text, overflow mark,
// pictures, embedded objects, selection marks), the layers of a page band,
// the outline cells of free-form and block layouts, and item frames.
//
//   int selected = 0;
//   std::unique_ptr<TXCellStyle> merged;
//   if (TXElementView::DrawCell(cell, controller, surface, clip, accessor, at, row, column,
//                               &selected, &merged, nullptr, nullptr)) ...
//
// The table and crosstab layouts paint their cells line by line and hand
// the borders to the joints (border_joints.h). Coordinates are twips in the
// coordinates of the element being drawn.

#include <cstdint>

#include "fndkit/success.h"
#include "win32/win_types.h"

class CGUIView;
class TXElementView;
class TXItemView;
class TXReportController;
class TXSectionFmt;

// What an item frame is drawn with: pen width (0: no frame), border colour
// (pen) and fill colour (brush).
struct TXFrameSettings {
  int lineWidth = 0;
  COLORREF border = 0;
  COLORREF fill = 0xFFFFFF;
};

// The frame settings of a section: a hairline in its fore colour over its
// back colour when it sets either, else none.
TXFrameSettings TXSectionFrameSettings(const TXSectionFmt* section);

// The frame and background of a rectangle. Open-ended frames start at the
// rectangle's bottom and run 0x7FFF down; page mode pushes the right edge
// 0x7FFF further; continuous mode clips to the visible body widened by
// 0x7FFF to the right and bottom.
void TXDrawItemFrame(TXReportController* controller, CGUIView* surface, const RECT& rect,
                     const TXFrameSettings& settings, int openEnded);

// The content drawing of free-form layouts, block layouts and page
// captions: band frames and backgrounds (layer pass 1), the view's frame,
// then the items (pass 0). Failure without a controller or report.
TXSuccess TXDrawOutlineCells(TXItemView* view, CGUIView* surface, const RECT& clip);

// The texts painters show.
inline constexpr uint32_t kTXTextTablePlaceholder = 20514;
inline constexpr uint32_t kTXTextCrosstabPlaceholder = 20516;
inline constexpr uint32_t kTXTextAlerterFailed = 21046;
// The overflow mark of a value that must not be cut.
inline constexpr const char* kTXOverflowMark = "###############################";
