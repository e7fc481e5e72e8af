#pragma once
// TXReportBlockFmt: a block of a report (table, crosstab, free-form block,
// chart, and the report and page roots): a positioned item of kind 2 that
// lays out its content along a row chain and a column chain of sections and
// holds one zone per pair of bands.
//
// On top of the block base it holds what sections and zones rely on: the
// two chain heads (owned), the zone list (owned), the gaps between items and
// the zone upkeep when bands come and go.
//
//   auto* block = new TXReportBlockFmt(3);
//   block->InitChains(dictionary);       // one section per axis, both bands

#include <cstdint>
#include <memory>
#include <vector>

#include "layoutcore/model/block_fmt.h"

class TXCellFmt;
class TXSectionFmt;
class TXSectionCapFmt;
class TXReportZoneFmtList;
class TXVariableDictionnary;
class TXReportInterface;

class TXReportBlockFmt : public TXBlockFmt {
  TX_DECLARE_DYNCREATE(TXReportBlockFmt)
 public:
  explicit TXReportBlockFmt(int blockKind = kFreeForm);
  ~TXReportBlockFmt() override;

  // The zone list and a head section per axis with header and footer bands.
  TXSuccess InitChains(TXVariableDictionnary* dictionary);

  TXSectionFmt* GetRowHead() const { return m_pRowHead.get(); }
  TXSectionFmt* GetColumnHead() const { return m_pColumnHead.get(); }
  TXReportZoneFmtList* GetZoneList() const { return m_pZones.get(); }

  // Zones for a new band against every band of the other axis.
  TXSuccess CreateZonesForBand(TXSectionCapFmt* band);
  // Deletes the zones of a band (the flag is the caller's move flag).
  void RemoveBandZones(TXSectionCapFmt* band, int moveFlag);
  // Width and height follow the extents of the two chains.
  void SyncSizeWithAxes();
  int32_t GetContentWidth() const;
  int32_t GetContentHeight() const;
  virtual int32_t GetHorizontalGap() const { return 0; }
  virtual int32_t GetVerticalGap() const { return 0; }

  // Clears this block's level and that of every block nested in its zones.
  void ClearChangeLevel() override;

  // The block part of `source` (TXBlockFmt::CopyFrom), then copies of its
  // chains and of its zones with their content (cells and nested blocks),
  // for `report`. Failure, with this block's frame unchanged, when a part
  // cannot be copied.
  using TXBlockFmt::CopyFrom;
  TXSuccess CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report);
  // A copy for `report` (null: this block's report), owned by the caller;
  // null when it cannot be made.
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  // The blocks placed in this block's zones, in zone order; with `nested`,
  // each followed by the blocks inside it.
  void CollectBlocks(std::vector<TXBlockFmt*>& out, bool nested) const;
  // The cells placed in this block's zones, in zone order; with `nested`,
  // also those of the blocks inside it.
  void CollectCells(std::vector<TXCellFmt*>& out, bool nested) const;

  // The block's stored form, then the chain heads and the zone list as
  // objects.
  // Also forgets the chain heads and the zone list.
  void ForgetLinksAfterFailedRead() override {
    TXSectionCapItemFmt::ForgetLinksAfterFailedRead();
    // The archive deletes them: released, not deleted.
    (void)m_pRowHead.release();
    (void)m_pColumnHead.release();
    (void)m_pZones.release();
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  void CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>& out) const override;

 private:
  std::unique_ptr<TXSectionFmt> m_pRowHead;
  std::unique_ptr<TXSectionFmt> m_pColumnHead;
  std::unique_ptr<TXReportZoneFmtList> m_pZones;
};
