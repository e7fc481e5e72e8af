#pragma once
// TXItemCollector: gathers the positioned items of a block, a zone or a row
// section (not owned), optionally descending into nested blocks, in zone,
// alternative, line and cell order; a nested block's items follow the block
// itself (or its place, when blocks are not kept), depth first. Two
// subclasses keep only cells (which can also sort what they collected by
// their place in the block) or only blocks. A chart is never entered.
//
//   TXCellCollector cells;
//   if (cells.CollectFromBlock(block, true).Succeeded()) ... cells.GetAt(i) ...
//
// A missing block, zone or section, a block without zones and a failed
// nested walk fail; items appended before the failure stay.

#include "layoutcore/model/section_cap_item_fmt.h"
#include "utilkit/ptr_array.h"

class TXReportBlockFmt;
class TXReportZoneFmt;
class TXSectionFmt;

class TXItemCollector : public TXPtrArrayOf<TXSectionCapItemFmt> {
 public:
  TXItemCollector() = default;
  ~TXItemCollector() override = default;

  TXSuccess CollectFromBlock(TXReportBlockFmt* block, bool recurse);
  TXSuccess CollectFromZone(TXReportZoneFmt* zone, bool recurse);
  // The zone of the section's header band and the block's column head's header band.
  TXSuccess CollectFromSection(TXSectionFmt* section, bool recurse);

  // Whether to keep an item: every non-null one here.
  virtual bool Accept(const TXSectionCapItemFmt* item) const { return item != nullptr; }
  // A collector of the same class that has collected `block`.
  virtual TXItemCollector* CreateSub(TXReportBlockFmt* block, bool recurse) const;

  TXReportBlockFmt* GetCurrentBlock() const { return m_pBlock; }

 protected:
  TXSuccess WalkZone(TXReportZoneFmt* zone, bool recurse, TXItemCollector& target, const TXItemCollector& filter);
  template <class T>
  static T* MakeSub(TXReportBlockFmt* block, bool recurse) {
    auto* sub = new T();
    (void)sub->CollectFromBlock(block, recurse);  // a partial collection still filters
    return sub;
  }

  TXReportBlockFmt* m_pBlock = nullptr;
  TXReportZoneFmt* m_pZone = nullptr;
  TXSectionFmt* m_pSection = nullptr;
};

// Cells (item kind 1) only.
class TXCellCollector : public TXItemCollector {
 public:
  bool Accept(const TXSectionCapItemFmt* item) const override {
    return item && item->m_nKind == TXSectionCapItemFmt::kCellItem;
  }
  TXItemCollector* CreateSub(TXReportBlockFmt* block, bool recurse) const override {
    return MakeSub<TXCellCollector>(block, recurse);
  }
  // Exchanges the items at a and b unless b's block line and cell index are
  // both at least a's (as the current block locates them); true when swapped.
  virtual bool CompareItems(int a, int b);
  // Shell sort by place in the current block; failure (no change) without one.
  TXSuccess SortByPosition();
};

// Blocks (item kind 2) only.
class TXBlockCollector : public TXItemCollector {
 public:
  bool Accept(const TXSectionCapItemFmt* item) const override {
    return item && item->m_nKind == TXSectionCapItemFmt::kBlockItem;
  }
  TXItemCollector* CreateSub(TXReportBlockFmt* block, bool recurse) const override {
    return MakeSub<TXBlockCollector>(block, recurse);
  }
};
