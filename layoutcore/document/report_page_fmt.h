#pragma once
// TXReportPageFmt: the page format of a report's format root: its page-setup
// record and its page header and footer.
//
// This first form holds what the report root uses: the page-setup record,
// its defaults, and the two page captions (owned). Margins, the page hit
// test and pages come with the page-format work.

#include <memory>

#include "layoutcore/document/page_setup_record.h"
#include "fndkit/first.h"

class TXPageCapFmt;

class TXReportPageFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportPageFmt)
 public:
  TXReportPageFmt();
  ~TXReportPageFmt() override;

  TXPageSetupRecord& GetPageSetup() { return m_pageSetup; }
  const TXPageSetupRecord& GetPageSetup() const { return m_pageSetup; }
  void SetPageSetup(const TXPageSetupRecord& record) { m_pageSetup = record; }
  // The default page setup.
  void InitDefaults();

  // The captions (null until set); the page format owns them.
  TXPageCapFmt* GetPageHeader() const { return m_pHeader.get(); }
  TXPageCapFmt* GetPageFooter() const { return m_pFooter.get(); }
  void SetPageHeader(TXPageCapFmt* header);
  void SetPageFooter(TXPageCapFmt* footer);

  // A copy with copies of the captions.
  TXReportPageFmt* Clone() const;

  // The two captions, as objects (the page setup lives in the storage).
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXPageSetupRecord m_pageSetup;
  std::unique_ptr<TXPageCapFmt> m_pHeader;
  std::unique_ptr<TXPageCapFmt> m_pFooter;
};
