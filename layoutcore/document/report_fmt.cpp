/*
 * Binds a format root to its report and page format and moves the page format through archives.
 * Reading takes the owner from the report-in-load global, so that global must be set before the
 * root is read, while Clone takes the owner as an argument. The change level is a running maximum
 * until it is reset.
 */
#include "layoutcore/document/report_fmt.h"

#include "calcweave/block_descr.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report_page_fmt.h"
#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXReportFmt, TXFirst)

TXReportFmt::TXReportFmt() = default;
TXReportFmt::~TXReportFmt() = default;

TXSuccess TXReportFmt::Init(_TXReport* report) {
  if (!report) return TXSuccess();
  m_pReport = report;
  return TXSuccess::Success();
}

void TXReportFmt::SetPageFormat(TXReportPageFmt* pageFmt) {
  // Passing the page format already held is a no-op: reset would delete that object and leave the
  // root pointing at freed memory.
  if (pageFmt != m_pPageFmt.get()) m_pPageFmt.reset(pageFmt);
}

void TXReportFmt::PropagateChangeLevel(int level) {
  if (level > m_nChangeLevel) m_nChangeLevel = level;
}

TXBlockDescr* TXReportFmt::BuildCalcStructure() {
  if (!m_pCalcStructure) m_pCalcStructure = std::make_unique<TXBlockDescr>();
  return m_pCalcStructure.get();
}

TXSuccess TXReportFmt::RemoveVariables(const TXArrayULong&) { return TXSuccess::Success(); }

void TXReportFmt::AfterLoad() {}

TXReportFmt* TXReportFmt::Clone(_TXReport* report) const {
  auto* copy = new TXReportFmt();
  copy->m_pReport = report;
  // The copy starts with change level 0, block number 1 and no calculation structure.
  if (m_pPageFmt) copy->m_pPageFmt.reset(m_pPageFmt->Clone());
  return copy;
}

TXSuccess TXReportFmt::SerializeIn(TXArchiveIn& ar) {
  // The root belongs to the report being read.
  m_pReport = Get_GblReportInLoad();
  TXReportPageFmt* pageFmt = nullptr;
  if (!ar.ReadObjectAs(pageFmt, true)) return TXSuccess();
  m_pPageFmt.reset(pageFmt);
  return TXSuccess::Success();
}

TXSuccess TXReportFmt::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pPageFmt.get());
  return TXSuccess::From(ar.IsOk());
}
