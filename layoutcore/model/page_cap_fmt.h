#pragma once
// TXPageCapFmt: a page caption of a report, the page header (kind 1) or the
// page footer (kind 2): a free-form block hung on the page format, with its
// height in model units (600 by default). It borrows the format root's
// block and calculation structures (it is computed with the root) and never
// deletes them.
//
//   auto* footer = new TXPageCapFmt();
//   footer->Init(report, TXPageCapFmt::kPageFooter);   // as wide as the page
//   footer->AddPageNumberCell();                        // centred page number
//
// Stored form: the free-form block part, then height (32) and kind (16).

#include <cstdint>

#include "layoutcore/model/ff_table_block_fmt.h"

class TXReportPageFmt;
class TXBlockDescr;
class TXReportInterface;

class TXPageCapFmt : public TXFFTableBlockFmt {
  TX_DECLARE_DYNCREATE(TXPageCapFmt)
 public:
  static constexpr int kPageHeader = 1;
  static constexpr int kPageFooter = 2;
  static constexpr int32_t kDefaultHeight = 600;
  static constexpr int32_t kPageNumberSize = 500;

  TXPageCapFmt() = default;
  // A caption of that kind, not yet initialised.
  explicit TXPageCapFmt(int kind) : m_nKind(kind) {}
  // Forgets the borrowed structures first.
  ~TXPageCapFmt() override;

  // The free-form frame for the report, the root's block structure
  // borrowed, as wide as the root's page (0 without page format), the
  // height from the page margins.
  TXSuccess Init(TXReportInterface* report, int kind);

  int GetKind() const { return m_nKind; }
  TXReportInterface* GetReport() const { return m_pReport; }
  void SetReport(TXReportInterface* report) {
    m_pReport = report;
    SetOwnerReport(report);
  }
  // The caption's height on the page. It is kept apart from the block's
  // own extent, which follows its bands.
  int32_t GetHeight() const { return m_nCaptionHeight; }
  void SetCaptionHeight(int32_t height) { m_nCaptionHeight = height; }
  // 600; with a page format, the margin of the caption's side (top for a
  // header, bottom for a footer) minus the unprintable offset of that side.
  TXSuccess UpdateHeight(const TXReportPageFmt* pageFmt);
  // The same with the page format of the report's root.
  TXSuccess UpdateHeight();

  // The cell goes into the caption's single zone; its cells by index.
  TXSuccess AddCell(TXSectionCapItemFmt* cell);
  int GetZoneItemCount() const;
  TXSectionCapItemFmt* GetZoneItem(int index) const;
  // 1 done, 0 without item; change level 4.
  int ResizeItem(TXSectionCapItemFmt* item, int32_t delta, int horizontal);
  int MoveItemEdge(TXSectionCapItemFmt* item, int32_t delta, int direction);
  // A 500 x 500 cell showing =Page(), centred across the printable width, at
  // the top of a header or the bottom of a footer.
  TXSuccess AddPageNumberCell();

  // A caption for `report` with this one's content, height and kind.
  TXPageCapFmt* Clone(TXReportInterface* report) const override;
  TXPageCapFmt* Clone() const { return Clone(m_pReport); }
  // Borrowed: the previous one is forgotten, not deleted.
  void SetBlockDescr(TXBlockDescr* structure) override;
  void SetCalcStruct(TXBlockDescr* structure) override;
  // The page caption's own layout (not the free-form block's).
  TXSuccess CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXReportPageFmt* RootPageFormat() const;

  int m_nKind = kPageHeader;
  TXReportInterface* m_pReport = nullptr;
  int32_t m_nCaptionHeight = kDefaultHeight;
};
