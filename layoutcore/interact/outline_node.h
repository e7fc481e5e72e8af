#pragma once
// TXOutlineNode: one section of an item view's outline along one axis: the
// bands of the section's header and footer, the sub-sections in a span
// list, and the sizes and offsets the measurement gives them.
//
//   auto* root = new TXOutlineNode;
//   root->Init(1, rowHead, view, nullptr);    // rows
//   root->SetLeadingPart(headerBand);         // owned
//   root->ComputeOffsets();                   // totals and offsets
//
// Bands are TXPagePos records used as outline bands (also known as
// TXOutlineBand): first value = extent, second value = start, band = the
// section caption, last value = the calculator index at measurement. A
// node's offset is its position along the axis from the start of the
// view's tree, not from its parent's start: the pagination writes every
// node where the page breaks put it, and the painting, locating and
// outline code read offsets as positions without adding up the chain.

#include <cstdint>
#include <memory>

#include "fndkit/success.h"

class TXComputedBlock;
class TXItemView;
class TXPagePos;
class TXSectionFmt;
class TXSpanList;
class TXTypedValue;

using TXOutlineBand = TXPagePos;

class TXOutlineNode {
 public:
  // Everything cleared, reserved index -1.
  TXOutlineNode();
  // Deletes the leading band, the children and the trailing band.
  virtual ~TXOutlineNode();
  TXOutlineNode(const TXOutlineNode&) = delete;
  TXOutlineNode& operator=(const TXOutlineNode&) = delete;

  // Creates the child list for the axis (1 rows, 0 columns) with this node
  // as its owner; stores the section, view and parent.
  TXSuccess Init(int axis, TXSectionFmt* ownerSection, TXItemView* view, TXOutlineNode* parent);
  // Each deletes the previous band and keeps the new one (null allowed).
  TXSuccess SetLeadingPart(TXOutlineBand* band);
  TXSuccess SetTrailingPart(TXOutlineBand* band);
  TXOutlineBand* GetLeadingPart() const { return m_pLeading; }
  TXOutlineBand* GetTrailingPart() const { return m_pTrailing; }
  // Total and offset 0, the bands' start and extent 0, every child reset.
  void ResetSizes();
  // Depth first: the running position starts at the leading extent; each
  // child gets it (plus this node's own offset: a position in the tree) as
  // offset, is computed and adds its total; the trailing extent ends the
  // node's total.
  void ComputeOffsets();
  // Entries of the owner section's break-variable list; 0 without owner.
  int GetItemCount() const;
  // Fails when the index is not below the count. Otherwise the index-th
  // break variable of the owner section; when the view's outline helper
  // has a page at (this node's leading band, the column outline's
  // leading band), the variable's value is read there into `value` (at the page's
  // position) and the read's code is the answer.
  TXSuccess GetItemValue(int index, uint32_t* variable, TXTypedValue* value) const;

  int32_t GetOffset() const { return m_nOffset; }
  void SetOffset(int32_t offset) { m_nOffset = offset; }
  int32_t GetTotalSize() const { return m_nTotal; }
  void SetTotalSize(int32_t total) { m_nTotal = total; }
  int32_t GetIndex() const { return m_nIndex; }
  void SetIndex(int32_t index) { m_nIndex = index; }
  TXSpanList* GetChildren() const { return m_pChildren.get(); }
  TXSectionFmt* GetOwnerSection() const { return m_pOwnerSection; }
  TXOutlineNode* GetParent() const { return m_pParent; }
  TXItemView* GetView() const { return m_pView; }

 private:
  TXSectionFmt* m_pOwnerSection = nullptr;
  TXOutlineBand* m_pLeading = nullptr;  // owned
  std::unique_ptr<TXSpanList> m_pChildren;
  TXOutlineBand* m_pTrailing = nullptr;  // owned
  int32_t m_nTotal = 0;
  int32_t m_nOffset = 0;
  int32_t m_nIndex = -1;
  TXOutlineNode* m_pParent = nullptr;
  TXItemView* m_pView = nullptr;
};
