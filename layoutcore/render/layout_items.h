#pragma once
// The view items the layout makes besides element views: the view that
// shows one cell of a zone, copies of plain items and page pieces repeated
// at the top of a new page (both answer IsExcludedFromPaging 1, so a zone
// laid out again drops them), and the fixed text metrics grow cells are
// measured with when no font machinery is wanted.
//
//   TXViewItem* cell = TXMakeCellView(cellFmt);        // kind 1, the cell as model
//   TXViewItem* copy = TXCopyPlainItem(cell);          // excluded from paging
//   int32_t h = TXMeasureWrappedText("a b c", style, 1520);

#include <cstdint>

#include "fndkit/tx_string.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/interact/view_item.h"

class TXCellStyle;
class TXSectionCapItemFmt;

// A cell's view; null for no cell.
TXViewItem* TXMakeCellView(TXSectionCapItemFmt* cell);
// A copy of a plain item at the same place and size, excluded from paging;
// null when the item cannot be copied.
TXViewItem* TXCopyPlainItem(const TXViewItem* item);

// A page piece repeated at the top of a later page.
class TXRepeatedPiece : public TXSubView {
 public:
  int IsExcludedFromPaging() const override { return 1; }
};

// The height of `text` wrapped into `width` twips in the style's font with
// fixed metrics: a line is 20 twips per point of the font size (10 points
// without a style), a character half of that wide; words wrap at blanks and
// a word longer than the width is cut. Empty text is one line.
int32_t TXMeasureWrappedText(const TXString& text, const TXCellStyle* style, int32_t width);
