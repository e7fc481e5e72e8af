#pragma once
// TXReportFmt: the format root of a report, the free-form block that holds
// the report's sections, zones and blocks, and its page format.
//
// This first form holds what the report root relies on: the owning report,
// the page format (owned), the change level, the root calculation structure
// and the stored form of the page format. Read it with fndkit's typed
// reader (`ar >> root`), which refuses any other class. Sections, zones, blocks and the
// block operations come with the format-tree work.
//
//   auto* root = new TXReportFmt();
//   root->SetPageFormat(new TXReportPageFmt());
//   root->Init(report);
//   root->PropagateChangeLevel(6);

#include <memory>

#include "fndkit/containers.h"
#include "fndkit/first.h"

class TXReportPageFmt;
class TXBlockDescr;
class _TXReport;

class TXReportFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportFmt)
 public:
  TXReportFmt();
  ~TXReportFmt() override;

  // Binds the root to its report for a new report; keeps the page format.
  TXSuccess Init(_TXReport* report);

  _TXReport* GetReport() const { return m_pReport; }
  void SetReport(_TXReport* report) { m_pReport = report; }

  // The page format (owned); setting one deletes the previous one.
  TXReportPageFmt* GetPageFormat() const { return m_pPageFmt.get(); }
  void SetPageFormat(TXReportPageFmt* pageFmt);

  // Change levels only grow between two refreshes (0 none ... 6 data).
  void PropagateChangeLevel(int level);
  int GetChangeLevel() const { return m_nChangeLevel; }
  void ResetChangeLevel() { m_nChangeLevel = 0; }

  // The next block number (1 after creation or loading), then one more.
  int TakeNextBlockNumber() { return m_nNextBlockNumber++; }
  int GetNextBlockNumber() const { return m_nNextBlockNumber; }

  // The root's calculation structure for the calculator (owned by the root).
  TXBlockDescr* BuildCalcStructure();

  // Removes the variables from the tree; success.
  TXSuccess RemoveVariables(const TXArrayULong& variables);
  // Runs after a load; nothing to repair yet.
  void AfterLoad();
  // A copy for `report` (page format copied), owned by the caller.
  TXReportFmt* Clone(_TXReport* report) const;

  // The page format, as an owned object.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  _TXReport* m_pReport = nullptr;
  std::unique_ptr<TXReportPageFmt> m_pPageFmt;
  std::unique_ptr<TXBlockDescr> m_pCalcStructure;
  int m_nChangeLevel = 0;
  int m_nNextBlockNumber = 1;
};
