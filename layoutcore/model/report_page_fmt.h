#pragma once
// TXReportPageFmt: the page format of a report's format root: its page
// setup (paper, printable area, margins) and its page header and footer.
// It answers the page geometry that pagination and drawing need and which
// part of a page a point falls in.
//
//   TXReportPageFmt* page = root->GetPageFormat();
//   page->SetMargin(TXReportPageFmt::kTop, 1440);   // the header follows
//   page->HitTest(x, y, 0);                          // 0 outside ... 4 body
//
// Sides: 0 top, 1 bottom, 2 left, 3 right. Stored form: the page header and
// the page footer as objects; archives of version 1.0 or older then carry
// ten 32-bit values that are skipped. The page setup is stored by the
// report's storage, not here.

#include <cstdint>
#include <memory>

#include "fndkit/first.h"
#include "tx/page_setup_record.h"

class TXPageCapFmt;
class TXReportPageFmt;
class TXSectionCapFmt;

// The companion a page format makes for a page caption: two owned parts,
// the page format (set once, never to null) and two words.
class TXPageCaptionCompanion {
 public:
  TXPageCaptionCompanion() = default;
  virtual ~TXPageCaptionCompanion() = default;
  TXPageCaptionCompanion(const TXPageCaptionCompanion&) = delete;
  TXPageCaptionCompanion& operator=(const TXPageCaptionCompanion&) = delete;

  TXReportPageFmt* GetPageFormat() const { return m_pPage; }
  // Failure for null or once a format is set.
  TXSuccess SetPageFormat(TXReportPageFmt* page);
  std::unique_ptr<TXFirst>& GetFirstPart() { return m_first; }
  std::unique_ptr<TXFirst>& GetSecondPart() { return m_second; }
  int32_t m_nFirstWord = 0;
  int32_t m_nSecondWord = 0;

 private:
  std::unique_ptr<TXFirst> m_first;
  std::unique_ptr<TXFirst> m_second;
  TXReportPageFmt* m_pPage = nullptr;
};

class TXReportPageFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportPageFmt)
 public:
  static constexpr int kTop = 0;
  static constexpr int kBottom = 1;
  static constexpr int kLeft = 2;
  static constexpr int kRight = 3;
  // Hit-test answers.
  static constexpr int kHitOutside = 0;
  static constexpr int kHitMargin = 1;
  static constexpr int kHitHeader = 2;
  static constexpr int kHitFooter = 3;
  static constexpr int kHitBody = 4;

  TXReportPageFmt();
  ~TXReportPageFmt() override;

  TXSuccess Init() { return TXSuccess::Success(); }

  TXPageSetupRecord& GetPageSetup() { return m_pageSetup; }
  const TXPageSetupRecord& GetPageSetup() const { return m_pageSetup; }
  // Copies the setup in; the captions recompute their heights.
  void SetPageSetup(const TXPageSetupRecord& record);
  // The default page setup.
  void InitDefaults();

  // The captions (null until set); the page format owns them.
  TXPageCapFmt* GetPageHeader() const { return m_pHeader.get(); }
  TXPageCapFmt* GetPageFooter() const { return m_pFooter.get(); }
  // Null changes nothing; otherwise the old caption is deleted.
  void SetHeader(TXPageCapFmt* header);
  void SetFooter(TXPageCapFmt* footer);
  void SetPageHeader(TXPageCapFmt* header) { SetHeader(header); }
  void SetPageFooter(TXPageCapFmt* footer) { SetFooter(footer); }
  // The field becomes null; the caption is deleted with the flag, else
  // handed to the caller.
  TXPageCapFmt* RemoveHeader(int deleteFlag);
  TXPageCapFmt* RemoveFooter(int deleteFlag);

  // A copy of the setup with clones of the captions.
  virtual TXReportPageFmt* Clone() const;
  // A new companion of a page caption, bound to this page format.
  std::unique_ptr<TXPageCaptionCompanion> CreatePageCaption();
  // 0 outside the printable area, 1 margin, 2 header, 3 footer, 4 body;
  // 4 for any point with the whole-page flag.
  virtual int HitTest(int32_t x, int32_t y, int wholePage) const;

  int32_t GetMargin(int side) const;
  void SetMargin(int side, int32_t value);
  int32_t GetUnprintableOffset(int side) const;
  int32_t GetPageWidth() const { return m_pageSetup.m_nPaperWidth; }
  int32_t GetPageHeight() const { return m_pageSetup.m_nPaperHeight; }
  int32_t GetPrintableWidth() const;
  int32_t GetPrintableHeight() const;
  int32_t GetBodyWidth() const;
  int32_t GetBodyHeight() const;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  std::unique_ptr<TXPageCapFmt> m_pHeader;
  std::unique_ptr<TXPageCapFmt> m_pFooter;
  TXPageSetupRecord m_pageSetup;
};

// TXPagePos: what the pagination keeps per page and axis: two values, the
// caption band it measured, the owner it was made for and a last value.
class TXPagePos : public TXFirst {
 public:
  explicit TXPagePos(void* owner = nullptr) : m_pOwner(owner) {}
  TXSuccess SetBand(TXSectionCapFmt* band) {
    m_pBand = band;
    return TXSuccess::Success();
  }
  void SetFirstValue(int32_t v) { m_nFirstValue = v; }
  void SetSecondValue(int32_t v) { m_nSecondValue = v; }
  int32_t GetFirstValue() const { return m_nFirstValue; }
  int32_t GetSecondValue() const { return m_nSecondValue; }
  TXSectionCapFmt* GetBand() const { return m_pBand; }
  void* GetOwner() const { return m_pOwner; }
  // The band's second spacing; 0 without a band.
  int32_t GetBandSecondSpacing() const;

  int32_t m_nLastValue = -1;

 private:
  int32_t m_nFirstValue = 0;
  int32_t m_nSecondValue = 0;
  TXSectionCapFmt* m_pBand = nullptr;
  void* m_pOwner = nullptr;
};
