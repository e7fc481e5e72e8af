#pragma once
// TXItemView: the interactive base of the layouts that show cells. It owns
// the row and column outline trees (in a span list per axis) and the
// outline helper, the page map that gives the zone instance at a pair of
// outline bands.
//
//   view->BuildOutlines(blockFmt, parent);   // Init, both trees, the helper
//   TXSpanList* rows = view->GetSpanList(1);
//   TXItemView::Handle handles[8];
//   view->DrawSelectionHandles(view, &surface, rect, handles);
//
// The press, hover, double-click, context-menu, drill and drag operations
// come with the hit paths and selection; until then they keep the element
// view's "not handled" answers.

#include <memory>
#include <vector>

#include "layoutcore/render/element_view.h"

class TXAreaItem;
class TXCellFmt;
class TXDataObject;
class TXDragSession;
class TXReportBlockFmt;
class _TXReport;
class TXCellPosition;
class TXCommandState;
class TXSelectionCommandHandler;
class TXOutlineNode;
class TXReportPage;
class TXReportPageMap;
class TXSpanList;

class TXItemView : public TXElementView {
 public:
  // One selection handle: its square, cursor code, and whether the item
  // allows it.
  struct Handle {
    RECT rect{};
    int code = 0;
    bool present = false;
  };

  TXItemView();
  ~TXItemView() override;

  // Element-view Init, both outline trees (rows on axis 1 from the format's
  // row head section, columns on axis 0 from its column head), the span
  // lists holding them and the outline helper. The first failure answers.
  TXSuccess BuildOutlines(TXFirst* format, TXElementView* parent);
  // 1 the row span list, any other value the column span list.
  TXSpanList* GetSpanList(int axis) const;
  TXOutlineNode* GetRowOutline() const { return m_pRowOutline; }
  TXOutlineNode* GetColumnOutline() const { return m_pColumnOutline; }
  TXReportPageMap* GetOutlineHelper() const { return m_pOutlineHelper.get(); }
  // ---- The outline margin over the outline trees (item_view_outline.cpp).
  // Draws the axis's tree (0 rows, 1 columns): the root at level 0, each
  // child one level deeper, a bracket over each node's extent and a button
  // by its fold state (none in the structure display, for the root of the
  // column tree, or for a section without break variables).
  TXSuccess DrawOutlineBar(CGUIView* surface, const RECT& rect, int axis, int zoom) override;
  // Press, drag and release work on the row tree: the button of the node of
  // `level` under the press is drawn pressed while the point stays on it; a
  // release on it switches the fold state of that section instance and asks
  // the model for change level 4. 1 when a button was pressed (or released).
  int OutlineBarPress(int axis, int zoom, CGUIView* surface, POINT point, int level) override;
  int OutlineBarDrag(int axis, int zoom, CGUIView* surface, POINT start, POINT previous, POINT current,
                     int level) override;
  int OutlineBarRelease(int axis, int zoom, CGUIView* surface, POINT start, POINT end, int level) override;
  // The zone cell of a row node with the column tree's root (null without
  // a leading band or zone).
  TXReportPage* GetNodeZone(const TXOutlineNode* node) const;
  // Whether the section instance of the node is folded.
  bool IsNodeFolded(const TXOutlineNode* node) const;

  // An object of the derived layout whose height stays free above the rows.
  void SetHeadingObject(TXFirst* heading) { m_pHeading.reset(heading); }
  TXFirst* GetHeadingObject() const { return m_pHeading.get(); }
  // The outline totals: column tree width, row tree height.
  SIZE GetTextExtent() const;

  // Slot 30: what the controller's display windows show of this view,
  // piece by piece and page by page; with an asking view, the pieces
  // (wrapper views) of that view on this view's pages that the windows
  // show. A new list owned by the caller, empty without a controller, page
  // grid or window; null when it cannot be made.
  TXAreaItemList* CollectAreaItems(TXElementView* forView) override;

  // The eight handles of a rectangle (squares of 5 pixels centred on the
  // corners and edge middles, 5 units without twips or resolution), in the
  // order top-left (code 8), bottom-left (9), top-right (9), bottom-right
  // (8), left (7), right (7), top (6), bottom (6); each present only when
  // `item` allows that handle (all without an item).
  static void DrawSelectionHandles(const TXElementView* item, const CGUIView* surface, const RECT& rect,
                                   Handle out[8]);
  // The resize handle of the hit cell's margins under the point (both on
  // the page): within 3 pixels (3 units without twips or resolution) of an
  // edge of the cell. In a table or crosstab the first cell of a block line
  // gives 13 near its left edge and a cell of the first line 12 near its
  // top (the line and column selectors, leading flags set); otherwise the
  // left or right edge gives 11, the top or bottom 10 (leading flag for
  // left and top). 0 when none (the point off the grown rectangle).
  int HitTestResizeHandle(const CGUIView* surface, const TXCellPosition& hit, POINT point, int* leadingX,
                          int* leadingY) const;
  // ---- Drag over and drop (item_view_drop.cpp), on the registered
  // session. Effects 1 move, 2 copy, 3 exchange, 4 link; codes 1 left, 2
  // right, 4 above, 8 below, 0 onto the cell.
  static constexpr uint32_t kDropAction = 21103;
  using TXElementView::EraseDropFeedback;
  using TXElementView::OnDragOver;
  using TXElementView::OnDrop;
  static bool IsTableOrCrosstab(const TXBlockFmt* block);
  // One selected cell (kind 0), or several cells of a table or crosstab
  // that make a whole line (2) or a run down one column of a zone (1).
  static bool CanDragSelection(const TXSelectionController& selection, int* kind);
  // The first and last selected cells end the line (2) at both sides, or
  // stand in one column of one zone (1).
  static bool IsRunValid(const TXSelectionController& selection, int kind);
  // The cells of a table cell's line across its zones, from the left;
  // empty for a cell outside a block's grid.
  static std::vector<TXCellFmt*> CellsOfLine(TXCellFmt* cell);
  static bool IsFreeDrop(const TXDragSession& session, const TXCellPosition& hit);
  // A cell of the block itself, a variable the block's dictionary does not
  // know, or one the dictionary accepts together with the block's.
  static bool CanTakeVariable(TXBlockFmt* block, TXCellFmt* cell);
  // Sets *effect to 0 when refused.
  // A block (kind 3) becomes a move and needs an element under the point
  // less the grab offset.
  static bool CanDropHere(const TXDragSession& session, const TXCellPosition& hit, int* effect, POINT point);
  // The code of the point in the rectangle that holds it: above or below
  // within min(height / 4, 57) of an edge, right or left within
  // min(width / 3, 57); 0 in none.
  static int GetDropPosition(const std::vector<RECT>& rects, POINT point);
  static std::vector<RECT> GetDropRects(const TXDragSession& session, const TXDataObject* data,
                                        const TXCellPosition& hit, POINT point);
  static void DrawDropFeedback(TXDragSession& session, CGUIView* surface, const TXCellPosition& hit,
                               const std::vector<RECT>& rects, int code);
  // Draws the session's mark again where it is (taking it away).
  static void EraseDropFeedback(TXDragSession& session);
  // Free-form layouts show the selection's marks on the element under the
  // mouse while a drag passes over them.
  virtual bool ShowsHoverMarks() const { return false; }
  // The hover marks move to the hit when it is another element (the
  // selection's own marks go at the first move); EndHoverMarks takes them
  // away, gives the selection its marks back and forgets the hover hit.
  static void MoveHoverMarks(TXDragSession& session, const TXCellPosition& hit);
  static void EndHoverMarks(TXDragSession& session);
  // The effect the element at the hit takes (0: refused, no mark).
  int OnDragOver(TXDragSession& session, const TXDataObject* data, CGUIView* surface, const TXCellPosition& hit,
                 POINT point, int effect);
  // In user action 21103 of the target's report (ended on every path);
  // answers the effect, 0 when nothing was dropped.
  int OnDrop(TXDragSession& session, const TXDataObject* data, POINT point, int effect);
  // The source's variable only, or its content (across reports as the
  // cell record); the target takes the source's size. False on failure.
  static bool CopyCellContent(TXCellFmt* target, TXCellFmt* source, bool variableOnly, _TXReport* targetReport,
                              _TXReport* sourceReport);
  // A moved cell: emptied at its size in a table or crosstab, else removed.
  static bool ClearMovedCell(TXReportBlockFmt* block, TXCellFmt* cell);
  // The cell's style from the report's styles for a free cell, or for its
  // part of a table or crosstab (header, body, footer); emptied with it.
  static bool StyleNewCell(TXReportBlockFmt* block, TXCellFmt* cell);
  // One cell onto a cell (beside it with a code: a new line or cell), or
  // onto a free place (a new cell there; onto itself it only moves).
  static bool DropCells(TXDragSession& session, const TXDataObject* data, const TXCellPosition& target, int effect,
                        int code);
  // The target rectangles of a drag that is not free: the target cell's;
  // for a line, the cells to the end of its line; for a column run, the
  // cells below it in its zone; merged.
  static std::vector<RECT> GetRunRects(const TXDragSession& session, const TXCellPosition& hit);
  // The selected line onto the target line (replacing its cells from the
  // left) or into a new line above or below it.
  static bool DropLine(TXDragSession& session, const TXCellPosition& target, int effect, int code);
  // The selected column run onto the target's column from the target down,
  // or as a new column before or after it.
  static bool DropColumnRun(TXDragSession& session, const TXCellPosition& target, int effect, int code);
  // The selected block to the drop point (less the grab offset), into the
  // section there.
  static bool DropBlock(TXDragSession& session, const TXCellPosition& target);
  // The selected run's cells exchanged pairwise with the target's line
  // (or column) from the target on.
  static bool SwapRuns(TXDragSession& session, const TXCellPosition& target, bool line);
  // Two cells exchanged: in one column of one zone they trade places (or
  // only variables), elsewhere their contents.
  static bool SwapCells(TXReportBlockFmt* sourceBlock, TXReportBlockFmt* targetBlock, TXCellFmt* a, TXCellFmt* b,
                        bool variableOnly, _TXReport* sourceReport, _TXReport* targetReport);
  // Fills, or inverts, the intersection of the rectangles when not empty.
  static void RedrawIntersection(CGUIView* surface, const RECT& a, const RECT& b);
  static void ApplyIntersection(CGUIView* surface, const RECT& a, const RECT& b);

  // ---- Commands, command states and context menus
  // (item_view_commands.cpp). The view's selection command handler is made
  // by the first command or update; without one the view answers nothing.
  int OnCommand(uint32_t command) override;
  int OnUpdateCommand(uint32_t command, void* state) override;
  // A right press the selection controller has located (and selected):
  // the view's context menu, at the pointer.
  int OnRightButtonDown(TXSelectionController* selection, TXCellPosition* hit, POINT at) override;
  // The handler, its target refreshed and the selection's kind resolved;
  // null when it cannot be made.
  TXSelectionCommandHandler* GetCommandHandler();
  // Whether this view is the one under the selection's current hit (the
  // root view when the hit has no element view).
  bool IsCurrentView() const;

 protected:
  int UpdateRankingCommand(uint32_t command, TXCommandState* state);

 public:

 private:
  void CollectPiecesOf(const TXElementView* asking, const RECT& search, TXAreaItem& record,
                       TXAreaItemList& list) const;

  std::unique_ptr<TXFirst> m_pHeading;
  TXOutlineNode* m_pRowOutline = nullptr;     // owned by the row span list
  TXOutlineNode* m_pColumnOutline = nullptr;  // owned by the column span list
  std::unique_ptr<TXReportPageMap> m_pOutlineHelper;
  std::unique_ptr<TXSpanList> m_pRowSpans;
  std::unique_ptr<TXSpanList> m_pColumnSpans;
  std::unique_ptr<TXSelectionCommandHandler> m_pHandler;
};
