#pragma once
// TXReportZoneFmtList: the zones of a report block, one per pair of a row
// band and a column band; it owns them.
//
//   zones->Create(block, rowBand, columnBand);     // success without a band
//   TXReportZoneFmt* z = zones->Find(rowBand, columnBand);
//
// Stored form: the count, then each zone as an object.

#include <memory>
#include <vector>

#include "fndkit/first.h"

class TXReportZoneFmt;
class TXReportBlockFmt;
class TXSectionCapFmt;
class TXSectionCapItemFmt;

class TXReportZoneFmtList : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportZoneFmtList)
 public:
  TXReportZoneFmtList() = default;
  ~TXReportZoneFmtList() override;  // deletes the zones, last first

  TXSuccess Init() { return TXSuccess::Success(); }
  TXSuccess Create(TXReportBlockFmt* block, TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand);
  TXSuccess Add(TXReportZoneFmt* zone);
  // Exact pointers, in that order; null when none.
  TXReportZoneFmt* Find(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const;
  TXSuccess RemoveAt(int index);
  int GetCount() const { return static_cast<int>(m_zones.size()); }
  TXReportZoneFmt* GetAt(int i) const;
  // Adds `item` once to every zone of the band pair whose line pair matches.
  TXSuccess InsertCellInZones(TXSectionCapFmt* rowBand, int rowLine, TXSectionCapFmt* columnBand, int columnLine,
                              TXSectionCapItemFmt* item, int check);
  // Every zone drops its empty lines, in list order.
  void RemoveEmptyLines();

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  std::vector<std::unique_ptr<TXReportZoneFmt>> m_zones;
};
