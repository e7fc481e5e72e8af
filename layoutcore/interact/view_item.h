#pragma once
// TXViewItem: the root of every item placed on a laid-out report page (cell
// views, pictures, element views and their page pieces): a rectangle in its
// owner's coordinates with the model object it shows and the page container
// that places it.
//
//   item->SetPosition(y, x);      // vertical first; the owner fits it again
//   RECT local;
//   item->ToLocalRect(clip, &local);
//
// Units are twips; the item's rectangle is (x, y, x + width, y + height)
// and its own rectangle (0, 0, width, height). Every setter that moves or
// resizes a placed item has its owner grow its windows (TXReportPage::
// PlaceItem, also known as the zone cell's FitItem).

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "win32/win_types.h"

class CGUIView;
class TXReportPage;

class TXViewItem {
 public:
  TXViewItem() = default;
  TXViewItem(const TXViewItem&) = delete;
  TXViewItem& operator=(const TXViewItem&) = delete;

  // ---- Interface, in slot order.
  virtual ~TXViewItem();
  // 1 for element views and page pieces, 0 for plain items.
  virtual int IsElementView() const = 0;
  // 1 plain item, 2 element view, 3 page piece.
  virtual int GetItemKind() const = 0;
  // The model object's tag word; 0 without a model (or one without tags).
  virtual uint32_t GetModelTag() const;
  // Nothing; success.
  virtual TXSuccess Draw(CGUIView* surface, const RECT& clip);
  // out = rect ∩ (0, 0, width, height); true when not empty.
  virtual bool ClipToBounds(RECT* out, const RECT& rect) const;
  // (x, y); element views answer where their pieces lie (1 when that is
  // final).
  virtual int GetPieceOrigin(POINT* out) const;
  // 0; a 1 keeps an item out of page distribution (also known as the
  // finished flag).
  virtual int IsExcludedFromPaging() const { return 0; }

  // ---- Non-virtual operations.
  // Failure for a null object.
  TXSuccess SetModelObject(TXFirst* object);
  TXFirst* GetModelObject() const { return m_pModel; }
  // point + origin.
  void OffsetToLocal(POINT point, POINT* out) const;
  // rect − origin.
  void ToLocalRect(const RECT& rect, RECT* out) const;
  void SetOrigin(POINT origin);
  void SetPosition(int32_t y, int32_t x);
  void SetHeight(int32_t height);
  void SetWidth(int32_t width);
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  RECT GetRect() const { return RECT{m_x, m_y, m_x + m_nWidth, m_y + m_nHeight}; }
  // The page container (zone cell) that places the item; null while
  // unplaced. Set by TXReportPage::AddItem.
  TXReportPage* GetOwnerPage() const { return m_pOwner; }
  void SetOwnerPage(TXReportPage* page) { m_pOwner = page; }

 private:
  void Refit();

  int32_t m_x = 0, m_y = 0;
  int32_t m_nHeight = 0;
  int32_t m_nWidth = 0;
  TXFirst* m_pModel = nullptr;
  TXReportPage* m_pOwner = nullptr;
};

// The intersection of two rectangles; empty (right <= left or bottom <= top)
// when they do not meet.
RECT TXIntersect(const RECT& a, const RECT& b);
inline bool TXIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
