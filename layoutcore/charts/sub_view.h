#pragma once
// TXSubView: a page piece of an element view (item kind 3): the view drawn
// shifted by the piece's content offset, between an optional leading and
// trailing caption band per axis (TXPieceBand). Made by the element view's
// CreatePiece; a page drops its pieces when it drops its released items.
//
//   TXSubView* piece = nullptr;
//   view->CreatePiece(&piece, 0);
//   piece->SetOffset(POINT{500, 300});   // the view's (500, 300) at its top-left
//   page->AddItem(piece);
//
// Only the axis-0 bands are drawn (above and below the content); the
// axis-1 bands are kept.

#include <memory>
#include <vector>

#include "layoutcore/interact/view_item.h"

class TXElementView;
class TXPageCapFmt;

// A caption band of a piece: a page caption format, its height and the
// items drawn in it (owned).
class TXPieceBand {
 public:
  TXPieceBand() = default;
  ~TXPieceBand();
  TXPieceBand(const TXPieceBand&) = delete;
  TXPieceBand& operator=(const TXPieceBand&) = delete;

  // Stores the format and takes its height; failure for null.
  TXSuccess Bind(TXPageCapFmt* format);
  TXSuccess AddItem(TXViewItem* item);
  TXPageCapFmt* GetFormat() const { return m_pFormat; }
  int32_t GetHeight() const { return m_nHeight; }
  // Draws the items one after the other; the first failure answers.
  TXSuccess Draw(CGUIView* surface, const RECT& clip) const;

 private:
  TXPageCapFmt* m_pFormat = nullptr;
  int32_t m_nHeight = 0;
  std::vector<std::unique_ptr<TXViewItem>> m_items;
};

class TXSubView : public TXViewItem {
 public:
  // `owned`: the owned form, which also keeps its owner view.
  explicit TXSubView(bool owned = false) : m_bOwned(owned) {}
  // Deletes the four bands.
  ~TXSubView() override;

  int IsElementView() const override { return 1; }
  int GetItemKind() const override { return 3; }
  TXSuccess Draw(CGUIView* surface, const RECT& clip) override;
  // Slots 9-11: success, nothing, and 1 for the owned form.
  virtual TXSuccess PieceQuery() { return TXSuccess::Success(); }
  virtual void PieceNotify() {}
  virtual int IsOwnedForm() const { return m_bOwned ? 1 : 0; }

  // Takes the view's model (whose result answers) and stores the view.
  TXSuccess Bind(TXElementView* view);
  TXElementView* GetElementView() const { return m_pView; }
  void SetOffset(POINT offset) { m_offset = offset; }
  POINT GetOffset() const { return m_offset; }
  // Axis 0 or 1; the piece owns the band (a band already there is deleted).
  void SetBand(int axis, bool trailing, TXPieceBand* band);
  TXPieceBand* GetBand(int axis, bool trailing) const;
  // The owned form's owner view (not owned).
  void SetOwner(TXViewItem* owner) { m_pOwnerView = owner; }
  TXViewItem* GetOwnerView() const { return m_pOwnerView; }

 private:
  TXElementView* m_pView = nullptr;
  POINT m_offset{0, 0};
  std::unique_ptr<TXPieceBand> m_bands[2][2];  // [axis][trailing]
  bool m_bOwned;
  TXViewItem* m_pOwnerView = nullptr;
};
