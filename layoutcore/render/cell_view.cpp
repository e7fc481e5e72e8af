/*
 * Ties a view to its model cell and finds the row and column sections of that cell through the
 * block format owning it. The cell is kept as the base item's model object, so GetCell casts it
 * back at each call.
 */
#include "layoutcore/render/cell_view.h"

#include <memory>
#include <new>

#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_fmt.h"

TXCellView::~TXCellView() = default;

// The cell drawing, its borders and selection frame are the painting's.

TXSuccess TXCellView::AttachItem(TXCellFmt* cell) { return SetModelObject(cell); }

TXCellFmt* TXCellView::GetCell() const { return dynamic_cast<TXCellFmt*>(GetModelObject()); }

TXSectionFmt* TXCellView::SectionAt(bool row) const {
  const TXCellFmt* cell = GetCell();
  const TXReportBlockFmt* block = cell ? cell->GetOwnerFormat() : nullptr;
  if (!block) return nullptr;
  return row ? TXSectionFmt::GetNth(block->GetRowHead(), m_rowEntry.GetDepth())
             : TXSectionFmt::GetNth(block->GetColumnHead(), m_columnEntry.GetDepth());
}

TXSectionFmt* TXCellView::GetRowSectionFormat() const { return SectionAt(true); }

TXSectionFmt* TXCellView::GetSectionFormat() const { return SectionAt(false); }

TXCellView* TXCellView::MakeCopy() const {
  std::unique_ptr<TXCellViewCopy> copy(new (std::nothrow) TXCellViewCopy);
  // A view without a cell gives no copy, since AttachItem fails on null; the unique_ptr then frees
  // the new object.
  if (!copy || copy->AttachItem(GetCell()).Failed()) return nullptr;
  // SetPosition takes the vertical position first.
  copy->SetPosition(GetY(), GetX());
  copy->SetHeight(GetHeight());
  copy->SetWidth(GetWidth());
  copy->SetHeaderEntries(m_rowEntry, m_columnEntry);
  return copy.release();
}
