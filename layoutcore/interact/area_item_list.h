#pragma once
// TXAreaItemList: what a rectangle of a report view touches, as a list of
// records: one per piece of a display window that lies on one page (the
// collecting view's own pieces), or per page piece (wrapper view) of an
// asking element view. Each record keeps the piece's rectangle and the
// offsets between the window's coordinates and the page's, so that a
// caller can redraw the pieces one by one or add up their sizes.
//
//   std::unique_ptr<TXAreaItemList> items(view->CollectAreaItems(nullptr));
//   RECT r;
//   for (int i = 0; items && i < items->GetCount(); ++i) items->GetItemDisplayRect(i, &r);
//
// Made by TXItemView::CollectAreaItems (element-view slot 30); the caller
// owns the list, the list owns its records. Windows and views are not owned.

#include <cstdint>
#include <memory>
#include <vector>

#include "win32/win_types.h"

class CGUIView;
class TXViewItem;

class TXAreaItem {
 public:
  CGUIView* m_pWindow = nullptr;      // the controller's display window
  TXViewItem* m_pHolder = nullptr;    // the collecting view, or the wrapper view found
  TXViewItem* m_pFoundView = nullptr; // the wrapper view found; null for a page piece
  RECT m_rect{0, 0, 0, 0};
  POINT m_pageOffset{0, 0};           // the page in the window, as the page grid gives it
  POINT m_origin{0, 0};               // page body corner, or the wrapper view's origin
  int32_t m_nPageColumn = 0;
  int32_t m_nPageRow = 0;
};

class TXAreaItemList {
 public:
  TXAreaItemList() = default;
  TXAreaItemList(const TXAreaItemList&) = delete;
  TXAreaItemList& operator=(const TXAreaItemList&) = delete;

  // Appends a copy of the record; its index, or -1 when it cannot be made.
  int AddCopy(const TXAreaItem& item);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // Record i, or null out of range.
  const TXAreaItem* GetAt(int index) const;

  // Each answers false, leaving `out` alone, for an index out of range.
  // The record's rectangle in the found view's content: moved by minus the
  // found view's position (when there is one), then by the origin.
  bool GetItemRect(int index, RECT* out) const;
  // The inverse: minus the origin, plus the page offset and, when there is
  // a found view, plus its position; window coordinates.
  bool MapRectToItem(int index, RECT* inOut) const;
  // The record's rectangle moved by its page offset (window coordinates).
  bool GetItemDisplayRect(int index, RECT* out) const;
  // The widths and heights of the parts of the display rectangles that
  // meet the rectangle, added up; (0, 0) when none does.
  void SumOverlap(const RECT& rect, SIZE* out) const;

 private:
  std::vector<std::unique_ptr<TXAreaItem>> m_items;
};
