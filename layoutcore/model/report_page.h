#pragma once
// TXReportPage: one zone instance of a laid-out report (also known as the
// zone cell): the items placed on the piece of a page at a pair of a
// vertical and a horizontal band, with the calculation position their cells
// read from. It owns its items and keeps both bands large enough for them.
//
//   TXReportPage page;
//   page.Init(&rowBand, &columnBand);
//   page.AddItem(view);                 // the page owns it now
//   page.GetAccessor(cells);            // values of the page's position
//
// The bands are TXPagePos records used as outline bands: first value =
// extent, second value = start (so placing an item grows the extent), band
// = the caption, owner = the block format being laid out. The vertical
// band's spacing (its caption's second spacing) is kept free at its end.

#include <memory>
#include <vector>

#include "calcweave/computed_block.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "win32/win_types.h"

class TXPagePos;
class TXViewItem;

class TXReportPage {
 public:
  TXReportPage();
  // Deletes every item, then the axis position.
  virtual ~TXReportPage();
  TXReportPage(const TXReportPage&) = delete;
  TXReportPage& operator=(const TXReportPage&) = delete;

  // Stores both bands (not owned) and creates the axis position (-1, -1).
  TXSuccess Init(TXPagePos* vertical, TXPagePos* horizontal);
  TXPagePos* GetVerticalPos() const { return m_pVertical; }
  TXPagePos* GetHorizontalPos() const { return m_pHorizontal; }

  // Appends the item (the page owns it), makes the page its owner and fits
  // the bands to it. Failure for null.
  TXSuccess AddItem(TXViewItem* item);
  // Grows the bands so that the item fits (also known as FitItem).
  TXSuccess PlaceItem(const TXViewItem* item);
  // (horizontal extent, vertical extent).
  SIZE GetExtents() const;
  // Deletes every page piece (kind 3) and every item excluded from paging,
  // last first (also known as DropPieces).
  void DropReleasedItems();
  // Deletes the pieces of one block format (also known as DropPiecesOf).
  void DropBlockItems(const TXFirst* blockFormat);
  // With two or more models: the items in the order of their models in
  // the list, same-model items in their old order; items whose model is
  // not listed follow, in their old order.
  void ReorderItems(const std::vector<const TXFirst*>& models);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  TXViewItem* GetItem(int index) const;

  void SetAxisPosition(const TXAxisPosition& position);
  const TXAxisPosition* GetAxisPosition() const { return m_pAxisPosition.get(); }
  // Binds `cells` to the report calculator and the structure of the block
  // that owns the vertical band, at the page's position; failure, and
  // `cells` untouched, without block, report, calculator or structure.
  TXSuccess InitComputedBlock(TXComputedBlock& cells) const;
  // The accessor the writers read through (also known as GetBlockAccessor):
  // the same binding.
  TXSuccess GetAccessor(TXComputedBlock& accessor) const { return InitComputedBlock(accessor); }

 private:
  void DropWhere(bool (*test)(const TXViewItem*, const TXFirst*), const TXFirst* model);

  TXPagePos* m_pVertical = nullptr;
  TXPagePos* m_pHorizontal = nullptr;
  std::vector<TXViewItem*> m_items;  // owned
  std::unique_ptr<TXAxisPosition> m_pAxisPosition;
};
