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

#include "layoutcore/render/element_view.h"

class TXAreaItem;
class TXOutlineNode;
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
  // Fills, or inverts, the intersection of the rectangles when not empty.
  static void RedrawIntersection(CGUIView* surface, const RECT& a, const RECT& b);
  static void ApplyIntersection(CGUIView* surface, const RECT& a, const RECT& b);

 private:
  void CollectPiecesOf(const TXElementView* asking, const RECT& search, TXAreaItem& record,
                       TXAreaItemList& list) const;

  std::unique_ptr<TXFirst> m_pHeading;
  TXOutlineNode* m_pRowOutline = nullptr;     // owned by the row span list
  TXOutlineNode* m_pColumnOutline = nullptr;  // owned by the column span list
  std::unique_ptr<TXReportPageMap> m_pOutlineHelper;
  std::unique_ptr<TXSpanList> m_pRowSpans;
  std::unique_ptr<TXSpanList> m_pColumnSpans;
};
