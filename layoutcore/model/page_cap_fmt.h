#pragma once
// TXPageCapFmt: a page caption of a report, the page header (kind 1) or the
// page footer (kind 2), with its height in model units (600 by default).
//
// This form holds the kind and the height that the page format sizes from
// its margins; the caption's content (a free-form table block) comes with
// the report-format work.
//
// Stored form: height (32), then kind (16).

#include <cstdint>

#include "fndkit/first.h"

class TXReportPageFmt;

class TXPageCapFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXPageCapFmt)
 public:
  static constexpr int kPageHeader = 1;
  static constexpr int kPageFooter = 2;
  static constexpr int32_t kDefaultHeight = 600;

  TXPageCapFmt() = default;
  explicit TXPageCapFmt(int kind) : m_nKind(kind) {}
  ~TXPageCapFmt() override;

  int GetKind() const { return m_nKind; }
  int32_t GetHeight() const { return m_nHeight; }
  void SetHeight(int32_t height) { m_nHeight = height; }
  // 600; with a page format, the margin of the caption's side (top for a
  // header, bottom for a footer) minus the unprintable offset of that side.
  TXSuccess UpdateHeight(const TXReportPageFmt* pageFmt);
  // A caption with the same kind and height.
  TXPageCapFmt* Clone() const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  int m_nKind = kPageHeader;
  int32_t m_nHeight = kDefaultHeight;
};
