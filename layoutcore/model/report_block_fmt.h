#pragma once
// TXReportBlockFmt: a block of a report (table, crosstab, free-form block,
// chart, and the report and page roots): a positioned item of kind 2 that
// lays out its content along a row chain and a column chain of sections and
// holds one zone per pair of bands.
//
// This first form holds what sections and zones rely on: the block kind,
// the variable dictionary, the two chain heads (owned), the zone list
// (owned), the owning report, the gaps between items and the zone upkeep
// when bands come and go. The block operations come with the block work.
//
//   auto* block = new TXReportBlockFmt(3);
//   block->InitChains(dictionary);       // one section per axis, both bands

#include <cstdint>

#include "layoutcore/model/section_cap_item_fmt.h"

class TXSectionFmt;
class TXSectionCapFmt;
class TXReportZoneFmtList;
class TXVariableDictionnary;
class _TXReport;

class TXReportBlockFmt : public TXSectionCapItemFmt {
  TX_DECLARE_DYNCREATE(TXReportBlockFmt)
 public:
  static constexpr int kTable = 1;
  static constexpr int kCrosstab = 2;
  static constexpr int kFreeForm = 3;
  static constexpr int kChart = 5;

  explicit TXReportBlockFmt(int blockKind = kFreeForm);
  ~TXReportBlockFmt() override;

  // The zone list and a head section per axis with header and footer bands.
  TXSuccess InitChains(TXVariableDictionnary* dictionary);

  int GetBlockKind() const { return m_nBlockKind; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  void SetDictionary(TXVariableDictionnary* d) { m_pDictionary = d; }
  _TXReport* GetOwnerReport() const { return m_pReport; }
  void SetOwnerReport(_TXReport* report) { m_pReport = report; }
  TXSectionFmt* GetRowHead() const { return m_pRowHead; }
  TXSectionFmt* GetColumnHead() const { return m_pColumnHead; }
  TXReportZoneFmtList* GetZoneList() const { return m_pZones; }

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

  // The item's stored form, then block kind (16), dictionary-free chain
  // heads and zone list as objects.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int m_nBlockKind;
  TXVariableDictionnary* m_pDictionary = nullptr;
  _TXReport* m_pReport = nullptr;
  TXSectionFmt* m_pRowHead = nullptr;     // owned
  TXSectionFmt* m_pColumnHead = nullptr;  // owned
  TXReportZoneFmtList* m_pZones = nullptr;  // owned
};
