/*
 * Copies and stores a page format and its captions. The archive holds header then footer, and both
 * must read well before either replaces the current one; a caption's own archive form is its kind
 * in 16 bits. Clone copies the page setup too, although the archive form leaves it out.
 */
#include "layoutcore/document/report_page_fmt.h"

#include "layoutcore/document/page_cap_fmt.h"
#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXPageCapFmt, TXFirst)

TXPageCapFmt::~TXPageCapFmt() = default;

TXSuccess TXPageCapFmt::SerializeIn(TXArchiveIn& ar) {
  uint16_t kind = 0;
  ar >> kind;
  if (!ar.IsValid()) return TXSuccess();
  // Assigned after the validity check, so a short read leaves the old kind in place.
  m_nKind = kind;
  return TXSuccess::Success();
}

TXSuccess TXPageCapFmt::SerializeOut(TXArchiveOut& ar) {
  ar << static_cast<uint16_t>(m_nKind);
  return TXSuccess::From(ar.IsOk());
}

TX_IMPLEMENT_DYNCREATE(TXReportPageFmt, TXFirst)

TXReportPageFmt::TXReportPageFmt() = default;
TXReportPageFmt::~TXReportPageFmt() = default;

void TXReportPageFmt::InitDefaults() { m_pageSetup = TXPageSetupRecord(); }

void TXReportPageFmt::SetPageHeader(TXPageCapFmt* header) { m_pHeader.reset(header); }
void TXReportPageFmt::SetPageFooter(TXPageCapFmt* footer) { m_pFooter.reset(footer); }

TXReportPageFmt* TXReportPageFmt::Clone() const {
  auto* copy = new TXReportPageFmt();
  copy->m_pageSetup = m_pageSetup;
  if (m_pHeader) copy->m_pHeader = std::make_unique<TXPageCapFmt>(m_pHeader->GetKind());
  if (m_pFooter) copy->m_pFooter = std::make_unique<TXPageCapFmt>(m_pFooter->GetKind());
  return copy;
}

TXSuccess TXReportPageFmt::SerializeIn(TXArchiveIn& ar) {
  TXPageCapFmt* header = nullptr;
  TXPageCapFmt* footer = nullptr;
  ar.ReadObjectAs(header, true);
  ar.ReadObjectAs(footer, true);
  if (!ar.IsValid()) {
    // Neither caption has an owner yet, so a header read before a failing footer is freed here;
    // deleting null does nothing.
    delete header;
    delete footer;
    return TXSuccess();
  }
  m_pHeader.reset(header);
  m_pFooter.reset(footer);
  return TXSuccess::Success();
}

TXSuccess TXReportPageFmt::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pHeader.get());
  ar.WriteObject(m_pFooter.get());
  return TXSuccess::From(ar.IsOk());
}
