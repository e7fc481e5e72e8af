#pragma once
// TXPageCapFmt: a page caption of a report, the page header (kind 1) or the
// page footer (kind 2). This first form holds its kind only; its content
// (a free-form table block) comes with the report-format work.

#include <cstdint>

#include "fndkit/first.h"

class TXPageCapFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXPageCapFmt)
 public:
  static constexpr int kPageHeader = 1;
  static constexpr int kPageFooter = 2;

  TXPageCapFmt() = default;
  explicit TXPageCapFmt(int kind) : m_nKind(kind) {}
  ~TXPageCapFmt() override;

  int GetKind() const { return m_nKind; }

  // The kind, as 16 bits.
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int m_nKind = kPageHeader;
};
