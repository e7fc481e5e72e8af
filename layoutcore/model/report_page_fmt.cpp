/*
 * Holds a page's setup record with an optional owned header and footer, and derives body size and
 * hit zones from them. Changes to the setup or to the top and bottom margins are passed on to the
 * captions through UpdateHeight, and the caption heights then feed GetBodyHeight and HitTest.
 * Reading and writing here cover the captions only, not the setup record. The end of the file adds
 * the band spacing lookup and the companion that ties a caption to its page.
 */
#include "layoutcore/model/report_page_fmt.h"

#include <algorithm>

#include "fndkit/archive.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "tx/archive_versions.h"

TX_IMPLEMENT_DYNCREATE(TXReportPageFmt, TXFirst)

TXReportPageFmt::TXReportPageFmt() = default;
TXReportPageFmt::~TXReportPageFmt() = default;

// Resets the setup only; captions stay as they are.
void TXReportPageFmt::InitDefaults() { m_pageSetup = TXPageSetupRecord(); }

void TXReportPageFmt::SetPageSetup(const TXPageSetupRecord& record) {
  // The record is stored first because the captions receive this page when they update their
  // heights.
  m_pageSetup = record;
  if (m_pHeader) (void)m_pHeader->UpdateHeight(this);
  if (m_pFooter) (void)m_pFooter->UpdateHeight(this);
}

// Takes ownership and deletes the previous header. Null is ignored, so clearing goes through
// RemoveHeader.
void TXReportPageFmt::SetHeader(TXPageCapFmt* header) {
  if (header) m_pHeader.reset(header);
}

void TXReportPageFmt::SetFooter(TXPageCapFmt* footer) {
  if (footer) m_pFooter.reset(footer);
}

// With a zero flag the caller becomes the owner of the returned caption; otherwise it is deleted
// and the result is null.
TXPageCapFmt* TXReportPageFmt::RemoveHeader(int deleteFlag) {
  TXPageCapFmt* caption = m_pHeader.release();
  if (deleteFlag) {
    delete caption;
    return nullptr;
  }
  return caption;
}

TXPageCapFmt* TXReportPageFmt::RemoveFooter(int deleteFlag) {
  TXPageCapFmt* caption = m_pFooter.release();
  if (deleteFlag) {
    delete caption;
    return nullptr;
  }
  return caption;
}

// Captions are cloned too, so the two pages share none; the caller owns the copy.
TXReportPageFmt* TXReportPageFmt::Clone() const {
  auto* copy = new TXReportPageFmt();
  (void)copy->Init();
  copy->m_pageSetup = m_pageSetup;
  if (m_pHeader) copy->m_pHeader.reset(m_pHeader->Clone());
  if (m_pFooter) copy->m_pFooter.reset(m_pFooter->Clone());
  return copy;
}

int32_t TXReportPageFmt::GetMargin(int side) const {
  switch (side) {
    case kTop: return m_pageSetup.m_nMarginTop;
    case kBottom: return m_pageSetup.m_nMarginBottom;
    case kLeft: return m_pageSetup.m_nMarginLeft;
    case kRight: return m_pageSetup.m_nMarginRight;
    default: return 0;
  }
}

void TXReportPageFmt::SetMargin(int side, int32_t value) {
  switch (side) {
    case kTop:
      m_pageSetup.m_nMarginTop = value;
      if (m_pHeader) (void)m_pHeader->UpdateHeight(this);
      break;
    case kBottom:
      m_pageSetup.m_nMarginBottom = value;
      if (m_pFooter) (void)m_pFooter->UpdateHeight(this);
      break;
    case kLeft: m_pageSetup.m_nMarginLeft = value; break;
    case kRight: m_pageSetup.m_nMarginRight = value; break;
    default: break;
  }
}

int32_t TXReportPageFmt::GetUnprintableOffset(int side) const {
  switch (side) {
    case kTop: return m_pageSetup.m_nUnprintableTop;
    case kBottom: return m_pageSetup.m_nUnprintableBottom;
    case kLeft: return m_pageSetup.m_nUnprintableLeft;
    case kRight: return m_pageSetup.m_nUnprintableRight;
    default: return 0;
  }
}

int32_t TXReportPageFmt::GetPrintableWidth() const { return GetPageWidth() - GetMargin(kLeft) - GetMargin(kRight); }
int32_t TXReportPageFmt::GetPrintableHeight() const { return GetPageHeight() - GetMargin(kTop) - GetMargin(kBottom); }
int32_t TXReportPageFmt::GetBodyWidth() const { return GetPrintableWidth(); }

int32_t TXReportPageFmt::GetBodyHeight() const {
  // A caption taller than its margin pushes the body inwards. With page height 16000, margins of
  // 1000, a header of 1500 and no footer, the body is 16000 - 1500 - 1000 = 13500.
  int32_t top = std::max(GetMargin(kTop), m_pHeader ? m_pHeader->GetHeight() : GetMargin(kTop));
  int32_t bottom = std::max(GetMargin(kBottom), m_pFooter ? m_pFooter->GetHeight() : GetMargin(kBottom));
  return GetPageHeight() - top - bottom;
}

int TXReportPageFmt::HitTest(int32_t x, int32_t y, int wholePage) const {
  if (wholePage) return kHitBody;
  // The point is shifted to the printable area's corner, in 64 bits so that extreme coordinates
  // cannot overflow the subtraction.
  int64_t px = static_cast<int64_t>(x) - GetUnprintableOffset(kLeft);
  int64_t py = static_cast<int64_t>(y) - GetUnprintableOffset(kTop);
  int64_t printableWidth =
      static_cast<int64_t>(GetPageWidth()) - GetUnprintableOffset(kLeft) - GetUnprintableOffset(kRight);
  int64_t printableHeight =
      static_cast<int64_t>(GetPageHeight()) - GetUnprintableOffset(kBottom) - GetUnprintableOffset(kTop);
  if (px < 0 || px > printableWidth || py < 0 || py > printableHeight) return kHitOutside;
  // Captions are tested before margins because they can overlap the margin strips, which would
  // otherwise win. With an unprintable top of 20 and a header height of 40, y = 50 gives py = 30,
  // a header hit.
  if (m_pHeader && py < m_pHeader->GetHeight()) return kHitHeader;
  if (m_pFooter && py > printableHeight - m_pFooter->GetHeight()) return kHitFooter;
  // Margins count from the page edge, so the unshifted x and y are used here.
  if (x < GetMargin(kLeft) || y < GetMargin(kTop)) return kHitMargin;
  if (x > static_cast<int64_t>(GetPageWidth()) - GetMargin(kRight) ||
      y > static_cast<int64_t>(GetPageHeight()) - GetMargin(kBottom))
    return kHitMargin;
  return kHitBody;
}

TXSuccess TXReportPageFmt::SerializeIn(TXArchiveIn& ar) {
  // Locals receive the captions so that a failed read leaves the current ones in place. The order,
  // header then footer, must match SerializeOut.
  TXPageCapFmt* header = nullptr;
  TXPageCapFmt* footer = nullptr;
  ar.ReadObjectAs(header, true);
  ar.ReadObjectAs(footer, true);
  // The old layout carried ten values after the captions.
  if (!TXVersionGateAbove(ar, kTXVersionPageFmtOldLayout))
    for (int i = 0; i < 10; ++i) {
      int32_t dropped = 0;
      // Read only to move the archive past the old values.
      ar >> dropped;
    }
  if (!ar.IsValid()) {
    delete header;
    delete footer;
    return TXSuccess::Failure();
  }
  // A null result also replaces the old caption, leaving the page without one.
  m_pHeader.reset(header);
  m_pFooter.reset(footer);
  return TXSuccess::Success();
}

TXSuccess TXReportPageFmt::SerializeOut(TXArchiveOut& ar) {
  ar.WriteObject(m_pHeader.get());
  ar.WriteObject(m_pFooter.get());
  return TXSuccess::From(ar.IsOk());
}

// Without a band the spacing is 0, so items may fill the record's whole extent.
int32_t TXPagePos::GetBandSecondSpacing() const { return m_pBand ? m_pBand->GetSecondSpacing() : 0; }

TXSuccess TXPageCaptionCompanion::SetPageFormat(TXReportPageFmt* page) {
  // The page can be set only once; a later call fails and keeps the first.
  if (!page || m_pPage) return TXSuccess::Failure();
  m_pPage = page;
  return TXSuccess::Success();
}

std::unique_ptr<TXPageCaptionCompanion> TXReportPageFmt::CreatePageCaption() {
  auto companion = std::make_unique<TXPageCaptionCompanion>();
  (void)companion->SetPageFormat(this);  // a new companion takes its first format
  return companion;
}
