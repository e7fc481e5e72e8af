#pragma once
// TXCellStyleDict: the cell-style dictionary of a report. Its back link
// points to the report that owns it.
//
// This first form holds the back link and an empty stored form; the styles
// and the text formatter come with the cell-style work.

#include "fndkit/first.h"

class _TXReport;

class TXCellStyleDict : public TXFirst {
  TX_DECLARE_DYNCREATE(TXCellStyleDict)
 public:
  TXCellStyleDict() = default;
  explicit TXCellStyleDict(_TXReport* report) : m_pReport(report) {}
  ~TXCellStyleDict() override;

  _TXReport* GetReport() const { return m_pReport; }
  void SetReport(_TXReport* report) { m_pReport = report; }
  // A copy of the dictionary for another report, owned by the caller.
  TXCellStyleDict* CreateNew(_TXReport* report) const;

 private:
  _TXReport* m_pReport = nullptr;
};
