#pragma once
// TXPaginator: lays the body of a report view out in pages. It walks the
// root view's row and column outlines, visits every zone instance (a row
// band by a column band), places the plain items of the zone on the page
// grid, cuts the zone's blocks into page pieces, breaks pages across and
// down, keeps sections together and breaks after sections on request,
// repeats the header items of the open sections at the top of every new
// page row, grows the bands and outline nodes to what was placed and gives
// the page grid its pages. In continuous mode the page is unlimited.
//
//   TXPaginator paginator;
//   TXSuccess r = paginator.Begin(controller);   // needs a root view and a window
//   if (r.Succeeded()) r = paginator.Run();
//
// Page (column c, row r) covers x from c·W to (c+1)·W and y from r·H to
// (r+1)·H, W and H being the page body's width and height.
//
// Section page options are the low byte of the section's display word: on a
// row section 2 breaks the page after each group and 8 keeps a group
// together; on a column section 4 and 0x10. Only a section with a
// predecessor in its chain reads them. A block's page options are its
// option words 4 (start on a new page down), 5 (start on a new page
// across), 2 (never break across) and 3 (never break down).
//
// Repeated headers: the copies made at a new page's top answer
// IsExcludedFromPaging 1, so a zone laid out again drops them. An item the
// walk would put over the repeated headers (or across the page edge it was
// moved past) goes below them, and the rest of its zone follows; a group
// that moves whole to the next page to stay together shows its header once,
// at that page's top. The pages a zone's plain items reached stay reached
// after the zone (its blocks are cut from the limit the zone started with),
// and a copy repeated at a page's top does not grow the bands of the zone
// it was copied from.
//
// Tables and crosstabs are cut by the block paginator, which calls back
// through TXPaginatorCallbacks.

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fndkit/success.h"
#include "layoutcore/render/block_paginator.h"
#include "layoutcore/render/placement_order.h"
#include "win32/win_types.h"

class CGUIView;
class TXBlockFmt;
class TXElementView;
class TXItemView;
class TXLayoutLookupCache;
class TXOutlineNode;
class TXPagePos;
class TXReportController;
class TXReportPage;
class TXReportPageFmt;
class TXReportZoneFmt;
class TXSectionFmt;
class TXViewItem;

using TXOutlineBand = TXPagePos;

// The section page options (low byte of the section's display word).
namespace txpage {
constexpr uint32_t kRowBreakAfter = 0x02;
constexpr uint32_t kRowKeepTogether = 0x08;
constexpr uint32_t kColumnBreakAfter = 0x04;
constexpr uint32_t kColumnKeepTogether = 0x10;
uint32_t GetSectionPageOptions(const TXSectionFmt* section);
void SetSectionPageOptions(TXSectionFmt* section, uint32_t options);
// Block page options, 1 when set.
int NewPageDown(const TXBlockFmt* block);
int NewPageAcross(const TXBlockFmt* block);
int NoBreakAcross(const TXBlockFmt* block);
int NoBreakDown(const TXBlockFmt* block);
// The most pages a layout may make on one axis and in all.
constexpr int64_t kMaxPages = 1000000;
}  // namespace txpage

class TXPaginator : public TXPaginatorCallbacks {
 public:
  // The answer a page break gives when a kept-together section must be laid
  // out again on the new page (not a success, not a plain failure).
  static constexpr uint32_t kRestartCode = 2;
  static bool IsRestart(const TXSuccess& r) { return r.GetCode() == kRestartCode; }

  TXPaginator();
  ~TXPaginator() override;
  TXPaginator(const TXPaginator&) = delete;
  TXPaginator& operator=(const TXPaginator&) = delete;

  // Page size, root view, window, level entries, closing bands. Fails
  // without controller, root view or window, or for a page body that is
  // not above 0 on both axes.
  TXSuccess Begin(TXReportController* controller);
  // The walk, then the page grid and the root view's size.
  TXSuccess Run();

  // ---- Page cursor (also the block paginator's callbacks).
  SIZE GetPageSize() const override { return SIZE{m_pageSize.cx, m_pageSize.cy}; }
  // The page limit: right and bottom edge of the current page.
  POINT GetCurrentPoint() const override { return m_limit; }
  void SetCurrentPoint(POINT limit) override { m_limit = limit; }
  // One page on (axis 0 across, 1 down); 0 when that would pass the page
  // cap (nothing changed).
  int AdvancePage(int axis) override;
  // Not continuous and not in structure display.
  int IsPaged() const override;
  // The accumulated offset grows; passing the page's bottom starts a new
  // page row (with its repeated headers).
  virtual void AddOffset(int32_t dx, int32_t dy);
  POINT GetOffset() const { return m_offset; }
  // The next page on the axis with the level bookkeeping and the repeated
  // headers; a restart (IsRestart) when a kept-together section must move.
  TXSuccess NextPageOrigin(int axis) override;
  POINT GetZoneOffset() const override { return m_zoneOffset; }
  // A block that fitted in one piece repeats with the open row section.
  void AppendToOpenRowEntry(TXViewItem* piece) override;
  void SetZoneOffset(POINT offset) { m_zoneOffset = offset; }
  // Drops the pieces of one block from a zone cell.
  static void DropPiecesOf(TXReportPage* zone, const TXBlockFmt* block);
  TXReportController* GetController() const { return m_pController; }

  // The zone's placement order (null for a zone without items), made once.
  TXPlacementOrder* BuildOrder(TXOutlineBand* rowBand, TXOutlineBand* columnBand);
  // A block's state for the block paginator (its lookups), made on first use.
  TXLayoutLookupCache* GetBlockState(TXBlockFmt* block);

 private:
  struct Level {
    std::vector<TXViewItem*> items;  // repeated items placed on this page
    int axis = 1;
    int lastChild = 0;
    TXOutlineNode* node = nullptr;
    int visits = 0;
    int mayBreak = 1;
    int breakAfter = 0;
  };

  void SetPageSize();
  void InitLevel(Level& level, TXSectionFmt* section, int axis) const;
  Level* CurrentRowLevel();
  TXSuccess LayoutRows(TXOutlineNode* node, TXOutlineNode* columnRoot, int last);
  TXSuccess LayoutColumns(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand);
  TXSuccess LayoutZone(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand,
                       TXOutlineBand* columnBand);
  void GrowBands(TXOutlineNode* rowNode, TXOutlineNode* columnNode, TXOutlineBand* rowBand,
                 TXOutlineBand* columnBand, int32_t columnBefore, int32_t rowBefore);
  static void GrowNode(TXOutlineNode* node, int32_t by);
  bool ItemRect(const TXViewItem* item, RECT* out) const;
  TXSuccess DistributeItems(TXReportPage* zone);
  TXSuccess PlaceItems(TXReportPage* zone, TXPlacementOrder* order, POINT* maxLimit);
  TXSuccess PlaceUnpaged(TXReportPage* zone, TXElementView* view, const RECT& rect);
  TXSuccess MakePiece(TXReportPage* zone, TXElementView* view, const RECT& rect, POINT contentOffset,
                      int* count);
  TXSuccess CutIntoPages(TXReportPage* zone, TXElementView* view, RECT rect, POINT* maxLimit);
  TXSuccess CutPieces(TXReportPage* zone, TXElementView* view, const RECT& rect);
  void SkipRestOfPage(POINT saved, int axis, int restartLevel);
  TXSuccess BreakAfter();
  TXSuccess RepeatHeaders(int axis, int skipFromLevel = INT_MAX);
  void AllocPageGrid(int32_t width, int32_t height);
  bool IsClosingBand(const TXOutlineBand* band) const;
  void SetMarginSuppressed(const TXReportPage* zone, int on) const;

  TXReportController* m_pController = nullptr;
  int m_bContinuous = 0;
  POINT m_limit{0, 0};
  SIZE m_pageSize{0, 0};
  POINT m_offset{0, 0};
  TXItemView* m_pRoot = nullptr;
  std::vector<Level> m_rowLevels, m_columnLevels;
  int m_nRowDepth = 0, m_nColumnDepth = 0;
  int m_nRestartLevel = -1;
  POINT m_zoneOffset{0, 0};
  // Top of the content below the repeated headers on the current page row.
  int64_t m_contentTop = 0;
  CGUIView* m_pWindow = nullptr;
  std::vector<TXOutlineBand*> m_closingBands;
  std::map<const TXReportZoneFmt*, std::unique_ptr<TXPlacementOrder>> m_orders;
  std::map<const TXBlockFmt*, std::unique_ptr<TXLayoutLookupCache>> m_blockStates;
  std::map<int64_t, int32_t> m_repeatHeights;
  bool m_bOverflow = false;
};
