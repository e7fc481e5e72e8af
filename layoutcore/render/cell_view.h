#pragma once
// TXCellView: a view item that shows one cell format on its own, at the
// place a laid-out table or crosstab gives it (painting of single cells,
// content measurement, the page grid, drag images), with the row and column
// header entries of the cell's position in the block layout.
// TXCellViewCopy: the same, recognisable as a copy (a repeated or dragged
// image): it stays out of page distribution, so a page drops it with its
// released items.
//
//   TXCellView view;
//   view.AttachItem(cell);                  // the cell is the model object
//   view.SetHeaderEntries(rowEntry, columnEntry);
//   view.SetPosition(y, x);
//   std::unique_ptr<TXCellView> copy(view.MakeCopy());

#include "layoutcore/interact/view_item.h"
#include "layoutcore/render/block_layout.h"

class TXCellFmt;
class TXComputedBlock;
class TXReportController;
class TXSectionFmt;

class TXCellView : public TXViewItem {
 public:
  TXCellView() = default;
  ~TXCellView() override;

  int IsElementView() const override { return 0; }
  int GetItemKind() const override { return 1; }
  // Slot 7: 0, a view of the cell itself.
  int IsExcludedFromPaging() const override { return 0; }
  // The cell with its borders and selection frame, without a controller
  // or data (the cell's formula text).
  TXSuccess Draw(CGUIView* surface, const RECT& clip) override;
  // The same for a controller's page: the values at the cell's header
  // entries through `accessor` (none: formula texts), missing borders drawn
  // when the controller shows item frames. Success also when the cell lies
  // outside the clip.
  TXSuccess DrawContent(TXReportController* controller, CGUIView* surface, const RECT& clip,
                        const TXComputedBlock* accessor, int mode);

  // Stores the cell as the model object; failure for null.
  TXSuccess AttachItem(TXCellFmt* cell);
  TXCellFmt* GetCell() const;
  void SetHeaderEntries(const TXHeaderPathEntry& row, const TXHeaderPathEntry& column) {
    m_rowEntry = row;
    m_columnEntry = column;
  }
  const TXHeaderPathEntry& GetRowEntry() const { return m_rowEntry; }
  const TXHeaderPathEntry& GetColumnEntry() const { return m_columnEntry; }
  // The sections of the cell's block at the depths of the row and of the
  // column header entry; null without a cell in a block or past a chain.
  TXSectionFmt* GetRowSectionFormat() const;
  TXSectionFmt* GetSectionFormat() const;
  // A copy on the same cell with the same position, size and header
  // entries (the caller owns it); null when it cannot be made.
  TXCellView* MakeCopy() const;

 private:
  TXSectionFmt* SectionAt(bool row) const;

  TXHeaderPathEntry m_rowEntry;
  TXHeaderPathEntry m_columnEntry;
};

class TXCellViewCopy : public TXCellView {
 public:
  int IsExcludedFromPaging() const override { return 1; }
};
