#pragma once
// TXFFBaseBlockFmt and TXFFTableBlockFmt: the free-form block (kind 3), a
// report block whose cells and nested blocks are placed freely in the zones
// of its sections. Its row chain is its levels: the head holds the free
// content and each further section repeats its content per value of a
// break variable (level i is row section i + 1; its variable the section's
// first variable). Its column axis is the head section only. The report
// root and the page captions are free-form blocks; in the root the added
// field is the counter every block of the report draws its number from.
//
//   auto* block = new TXFFTableBlockFmt();
//   block->InitStructure(report);             // one header band, one zone
//   TXAxisEntry entry(-1, -1, -1, country);
//   block->AddLevel(0, -1, &entry);           // a level on Country, sorted
//
// Stored form: the report block part, then the next block number (32); a
// read sets the counter back to 1.

#include <cstdint>
#include <memory>

#include "layoutcore/model/report_block_fmt.h"

class TXCellStyle;
class TXSelectionController;

// The common base of the free-form block, the report root and the page
// captions; it adds nothing but its place in the class tree.
class TXFFBaseBlockFmt : public TXReportBlockFmt {
 public:
  TXFFBaseBlockFmt() : TXReportBlockFmt(kFreeForm) {}
  TXSuccess Init(TXReportInterface* report) { return TXReportBlockFmt::Init(report); }
};

class TXFFTableBlockFmt : public TXFFBaseBlockFmt {
  TX_DECLARE_DYNCREATE(TXFFTableBlockFmt)
 public:
  static constexpr int32_t kLeftMargin = 150;
  static constexpr int32_t kSpacing = 150;
  static constexpr int32_t kDefaultPageWidth = 20000;
  static constexpr uint32_t kTextTitleFormula = 20976;

  TXFFTableBlockFmt();
  ~TXFFTableBlockFmt() override;

  // Init, then second spacing 300 on the row head's header band and 150 on
  // the column head's.
  TXSuccess InitStructure(TXReportInterface* report);

  // "<kind text> n" with the smallest n from 1 that no block under this one
  // carries; an empty name for kinds other than 1, 2 and 5.
  TXString MakeUniqueBlockName(int kind) const;
  // The last cell of the zone whose bottom edge is below 0; null when none.
  static TXSectionCapItemFmt* FindBottomCell(const TXReportZoneFmt* zone);
  // The root's page width, 20000 without report, root or page format.
  int32_t GetPageWidth() const;
  // Second spacing 150 on every row header band.
  void ResetLevelSpacing();
  // The zone of level `level`: its section's header band and the column head's.
  TXReportZoneFmt* GetLevelZone(TXSectionFmt* section) const;
  // Appends the item at the end of `line` of the zone of (row section n,
  // column section m), adding lines until it exists.
  TXSuccess AddItemToZone(TXSectionCapItemFmt* item, int n, int m, int line);

  int TakeNextBlockNumber() { return m_nNextBlockNumber++; }
  int GetNextBlockNumber() const { return m_nNextBlockNumber; }
  void SetNextBlockNumber(int n) { m_nNextBlockNumber = n; }

  // ---- Block operations.
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  TXBlockFmt* CreateEmptyLike() const override;
  TXSuccess RefreshSectionVariables() override;
  // Position of the item's row section in the chain; 0 when not found.
  int GetSectionLevel(const TXSectionCapItemFmt* item) const;
  TXSuccess ResetStructure() override;
  // A title cell showing =DocumentName() at (w / 2 - 3000, 150), 6000 x 600,
  // on line 0 of the head zone.
  TXSuccess CreateDefaultContent(TXCellFmt** result) override;
  // True, with a new level entry, for the first level whose variable a
  // selected cell shows.
  bool MatchSelection(TXAxisEntry*& entry, const TXSelectionController& selection) const;
  // Puts the item below the body zone's last cell (at x 300), under
  // `reference` when one is given, and appends it to that zone.
  TXSuccess PlaceItemAtEnd(TXSectionCapItemFmt* item, TXSectionCapItemFmt* reference) override;
  // Moves each listed item to the start (to front) or the end of its line;
  // change level 5 when any moved.
  TXSuccess ReorderItems(const TXPtrArrayOf<TXSectionCapItemFmt>& items, int toFront) override;
  int GetLevelAxisCount() const override { return 1; }
  int GetLevelCount(int axis) const override;
  uint32_t GetLevelVariable(int axis, int level) const override;
  bool CanAddLevel(int axis, int level, const TXAxisEntry* entry) const override;
  // A new level section on the entry's variable at `level` (-1: innermost),
  // its break cell, its sort at `level` of axis 0, footers on the outer
  // sections; failure when any of the section, the cell or the sort failed.
  TXSuccess AddLevel(int axis, int level, const TXAxisEntry* entry) override;
  int GetObjectAxisCount() const override { return 1; }
  int GetObjectCount(int) const override { return -1; }
  uint32_t GetObjectVariable(int, int) const override { return 0; }
  TXSuccess InsertObject(int, int, const TXAxisEntry*) override { return TXSuccess::Failure(); }
  bool IsEntryPlaced(const TXAxisEntry* entry) const override;
  // For a level entry of axis 0: the colours and option byte of the cells
  // of the level zone's first line that show its variable (the last wins).
  void GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const override;
  // Removes a level: its content moves to the section above, its break
  // cells go, with `flag` its sort and drill filter too.
  TXSuccess RemoveEntry(const TXAxisEntry* entry, int flag) override;
  bool ContainsItem(const TXSectionCapItemFmt* item) const override;
  // Takes the cell out of the zones; when it was the last item of a level's
  // zone the user is asked first whether the level goes too.
  TXSuccess RemoveItemConfirmed(TXSectionCapItemFmt* cell);
  // Removes (and deletes) the cell from the layout: a level's break cell, or
  // the last item of a level, takes the level with it on the user's
  // agreement (`confirm`) or at once (`apply`).
  TXSuccess RemoveCellFromLayout(TXCellFmt* cell, int confirm, int apply) override;
  // Moves the item from its zone into the zone `target` (a zone of this block).
  TXSuccess MoveItem(TXSectionCapItemFmt* item, TXReportZoneFmt* target);
  TXSuccess CreateZonesForBand(TXSectionCapFmt* band) override;
  TXSuccess RemoveSection(TXSectionFmt* section) override;
  int32_t GetLeftMargin() const override { return kLeftMargin; }
  int32_t GetSpacing() const override { return kSpacing; }
  TXSuccess UpdateCellVariableUse(TXCellFmt*, int) override { return TXSuccess::Success(); }
  bool ContainsCellInZones(const TXSectionCapItemFmt* cell) const { return ContainsCell(cell); }
  // Takes the cell out of the first zone holding it (not deleted).
  TXSuccess RemoveCellFromZones(TXSectionCapItemFmt* cell);
  TXSuccess ResetCell(TXCellFmt* cell);
  // A free-form block layout of this block under `parent`; failure (none
  // made) when it cannot be initialised.
  TXSuccess CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) override;
  // Moves the nested blocks of section `from` below the content of `to`
  // (null: the row head), and, unless `from` is the head, its free cells.
  TXSuccess MoveSectionContent(TXSectionFmt* from, TXSectionFmt* to, int flag);
  // Moves the nested blocks (only `item` when given) below the content of
  // the zone of `section` (null: the row head), each in the line it had,
  // 300 below the last cell when the block has fewer than two sections
  // (counting one fewer with `flag` 1), else 150; failure when the section
  // is not in the row chain.
  TXSuccess MoveBlocksToSectionEnd(TXSectionCapItemFmt* item, TXSectionFmt* section, int flag) override;
  // Cells of the level zone of `section` that lie in it, deleted, when its
  // first variable has no entry or an entry of kind 1; true when any went.
  bool RemoveLevelItems(TXSectionFmt* section);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  const TXCellStyle* TitleStyle() const;
  const TXCellStyle* SectionTitleStyle(int index) const;

 private:
  int32_t m_nNextBlockNumber = 1;
};
