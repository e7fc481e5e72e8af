#pragma once
// TXReportBlockFmt: a block laid out as a grid of caption bands (the
// free-form block and through it the report root and page captions, the
// table and the crosstab). On top of the block base it holds its frame: a
// row chain and a column chain of sections (owned), whose header and footer
// bands cut the block into zones (the zone list, owned), and per axis the
// break descriptors (owned) that say how each level breaks: section i of an
// axis belongs to break i of that axis, break 0 being the default break.
//
//   auto* block = new TXFFTableBlockFmt();   // a bare report block has no zones
//   block->Init(report);                     // one header band per axis, one zone
//   block->GetBodyZone();                    // innermost row and column headers
//   block->FitSectionsToCells();             // bands sized to the cells
//
// Band order along an axis: header 0, header 1, ..., footer 1, footer 0;
// zones form a grid of rows (row bands) and columns (column bands). A
// cell's position is relative to its zone.
//
// Stored form: the block part, then as objects the row head section (with
// its chain), the column head section, the zone list, the column break list
// and the row break list.

#include <cstdint>
#include <memory>
#include <vector>

#include "layoutcore/model/block_fmt.h"

class TXCellFmt;
class TXSectionFmt;
class TXSectionCapFmt;
class TXReportZoneFmt;
class TXReportZoneFmtList;
class TXBreakDescrList;
class TXBreakDescriptor;
class TXCellFmt;
class TXVariableDictionnary;
class TXReportInterface;
class TXSelectionController;
class TXCellStyle;
class TXMetricDescr;

// Where a cell stands in its block's grid (filled by LocateCell).
struct TXCellPlace {
  TXSectionCapItemFmt* cell = nullptr;
  TXReportBlockFmt* block = nullptr;
  int32_t blockColumn = 0;   // cells of line 0 of the zones to the left + index
  int32_t rowDepth = 0;      // row section of the band (innermost header: one less)
  int32_t zoneLine = 0;
  int32_t blockLine = 0;     // lines of the zones above + zone line
  int32_t rowPart = 0;       // 1 header with a next section, 2 innermost header, 3 footer
  int32_t columnDepth = 0;
  int32_t columnPart = 0;
  int32_t cellIndex = 0;
  int32_t lineLength = 0;
  int32_t zoneLineCount = 0;
  int32_t endsRow = 0;       // last of its line with no zone to the right
  TXReportZoneFmt* zone = nullptr;
  int32_t cellsBefore = 0;   // cells before it in its zone, line by line
  int32_t xOffset = 0;       // column bands crossed before its band + x
  int32_t yOffset = 0;       // row bands crossed before its band + y
};

class TXReportBlockFmt : public TXBlockFmt {
  TX_DECLARE_DYNCREATE(TXReportBlockFmt)
 public:
  explicit TXReportBlockFmt(int blockKind = kFreeForm);
  // Deletes the frame: zones, row sections, column sections, break lists.
  ~TXReportBlockFmt() override;

  // The block base's Init, then InitFrame. A bare report block fails
  // (it makes no zones for a band).
  TXSuccess Init(TXReportInterface* report);
  // Replaces the frame by one with a header and a footer band on each head
  // and a zone per pair, bound to `dictionary` (the grid the section and
  // zone tests and converted blocks start from).
  TXSuccess InitChains(TXVariableDictionnary* dictionary);

  TXSectionFmt* GetRowHead() const { return m_pRowHead.get(); }
  TXSectionFmt* GetColumnHead() const { return m_pColumnHead.get(); }
  TXReportZoneFmtList* GetZoneList() const { return m_pZones.get(); }
  // The same members under their exported names. SetZones stores the list
  // (the block deletes it with its frame) and neither frees nor detaches the
  // one it held: that list is the caller's from then on.
  TXSectionFmt* GetRowSections() const { return GetRowHead(); }
  TXSectionFmt* GetColumnSections() const { return GetColumnHead(); }
  TXReportZoneFmtList* GetZones() const { return GetZoneList(); }
  TXReportBlockFmt& SetZones(TXReportZoneFmtList* zones);
  // Axis 0 (or -1): the row breaks; any other value: the column breaks.
  TXBreakDescrList* GetBreakList(int axis) const {
    return axis == 0 || axis == -1 ? m_pRowBreaks.get() : m_pColumnBreaks.get();
  }
  // The blocks placed in this block's zones, in zone order; with `nested`,
  // each followed by the blocks inside it.
  void CollectBlocks(std::vector<TXBlockFmt*>& out, bool nested) const;

  // ---- Frame queries.
  TXSectionFmt* GetInnermostRowSection() const;
  TXSectionFmt* GetInnermostColumnSection() const;
  // Zone of the innermost row and column sections' header bands.
  TXReportZoneFmt* GetBodyZone() const;
  // The first zone, from the first row band and first column band to the
  // right and then down, that has a line holding a cell.
  TXSuccess GetFirstBodyZone(TXReportZoneFmt*& zone) const;
  // Copies each break's display flags into its section (axis 0, and axis 1
  // for crosstab-like blocks).
  void SyncSectionsWithBreaks();
  void RemoveEmptyLines();
  // Sections of the axis plus the deepest nesting below the block.
  int GetItemLevelCount(int axis) const;
  // The header band of the section, else the first band after it, else its footer.
  static TXSectionCapFmt* GetFirstBand(TXSectionFmt* section);
  static bool IsZoneEmpty(const TXReportZoneFmt* zone);
  TXReportZoneFmt* GetNextNonEmptyZone(TXReportZoneFmt* zone, int direction) const;
  TXReportZoneFmt* GetPreviousNonEmptyZone(TXReportZoneFmt* zone, int direction) const;

  // ---- Grid walk. Failure only when the cell is not found in its own
  // alternative; the edge of the grid is success with null.
  TXSuccess GetNextCellInLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& next, int& crossed) const;
  TXSuccess GetPreviousCellInLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& previous, int& crossed) const;
  TXSuccess GetNextCell(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& below, int& crossed) const;
  TXSuccess GetPreviousCell(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& above, int& crossed) const;
  TXSuccess GetFirstCellOfLine(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& first) const;
  TXSuccess GetFirstCellOfColumn(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& first) const;
  TXSuccess GetFirstCell(TXSectionCapItemFmt*& cell) const;
  // Every cell of the cell's line, across zones, takes the height.
  TXSuccess SetLineHeight(TXSectionCapItemFmt* cell, int32_t height);
  TXSuccess LocateCell(TXCellPlace& place, const TXSectionCapItemFmt* cell) const;
  // The cell at the same index in the next line of the cell's own
  // alternative; null at its last line (or a shorter line).
  TXSuccess GetCellBelowInAlternative(TXSectionCapItemFmt* cell, TXSectionCapItemFmt*& below) const;
  // Cell (column, 0) or (0, line) of the zone, then the first of its column
  // or line across zones; failure when that cell does not exist.
  TXSuccess GetFirstCellOfZoneColumn(TXReportZoneFmt* zone, int column, TXSectionCapItemFmt*& first) const;
  TXSuccess GetFirstCellOfZoneLine(TXReportZoneFmt* zone, int line, TXSectionCapItemFmt*& first) const;
  // Part 2: the innermost section's header band; 1: the header band and 3:
  // the footer band of the section at the depth (null past the chain).
  static TXSectionCapFmt* GetBand(TXSectionFmt* head, int part, int depth);
  // From the zone of the first row and column bands, the last non-empty
  // zone to the right (null when none); failure without the starting zone.
  TXSuccess GetLastNonEmptyZoneOfFirstRow(TXReportZoneFmt*& zone) const;
  // The row band holding a line of the whole block (the lines counted in
  // each band's zone with the first column band, bands in chain order:
  // header, inner sections, footer) and the line inside it; failure when
  // the block has fewer lines.
  TXSuccess GetBandOfRowLine(int blockLine, TXSectionCapFmt*& band, int& line) const;
  // Cell 0 of that line.
  TXSuccess GetCellOfRowLine(int blockLine, TXSectionCapItemFmt*& cell) const;

  // ---- New cells.
  static constexpr int32_t kNewCellWidth = 1600;
  static constexpr int32_t kNewCellHeight = 300;
  // A cleared cell 1600 by 300 with a copy of `style` (a default style of
  // pattern 0 without one), showing the variable (variableFlag) or a new
  // formula variable made from its formula text (derivedFlag), put at the
  // position of the zone's line (appended past its cells). Failure, with
  // nothing added, when the cell or the derived variable cannot be made or
  // the line does not exist.
  TXSuccess NewCellInZone(TXReportZoneFmt* zone, int position, int line, int variableFlag, int derivedFlag,
                          uint32_t variable, const TXCellStyle* style);

  // ---- Cells next to cells, totals, footers.
  // After the line-0 column of the last cell, a new cell in each line (the
  // model's size, style and position), showing the variable in the body's
  // band; failure at the first line without a model cell.
  TXSuccess AppendColumnToZone(uint32_t variable, TXReportZoneFmt* zone);
  // A content-cleared clone next to the cell (mode 0), a new line across
  // the cell's row of zones (1) or a new column down its column of zones
  // (2; crosstab-like blocks take 0 as 2), after or before it; then the
  // block is re-laid out. Failure for a cell not in its zone.
  TXSuccess InsertNextToCell(TXSectionCapItemFmt* cell, int mode, int after);
  // A cell of a section's footer band moves, at the same index and line,
  // into the zone of that section's header band (and the column head's
  // header band); other cells stay. Succeeds.
  TXSuccess MoveFooterCellToHeader(TXSectionCapItemFmt* cell, int flags);

  // ---- Conversion.
  // After a conversion from `old`: each column or level cell takes the
  // style and alerters of the old block's cell of its entry (else of the
  // previous cell of its line); a percentage without an entry takes the
  // default percent format.
  void CopyCellLooks(const TXOwnedPtrArrayOf<TXAxisEntry>& entries, const TXReportBlockFmt& old);

  // ---- Lines and columns across the zones of a band.
  // A new line after (or before) an existing one, with an empty cell of
  // the model line's cell size and style for each of its cells.
  TXSuccess InsertLineInZone(TXReportZoneFmt* zone, int line, int after);
  // The same in every zone along the row band GetBand(row head, part,
  // depth), from the leftmost; the lines are re-aligned from there.
  TXSuccess InsertLineAcrossBand(int part, int line, int depth, int after);
  // Removes the line in every zone along the row band (the column at the
  // index down the column band), each removed cell reported to slot 140
  // when `notify`; with `captionFlag`, a band left without cells loses its
  // caption.
  TXSuccess RemoveLineAcrossBand(TXSectionCapFmt* rowBand, int line, int notify, int captionFlag);
  TXSuccess RemoveColumnAcrossBand(TXSectionCapFmt* columnBand, int column, int notify, int captionFlag);
  // Both with notice and caption removal on the band of (part, depth),
  // then Relayout; failure for a negative index.
  TXSuccess RemoveRowLine(int part, int line, int depth);
  TXSuccess RemoveColumn(int part, int column, int depth);
  // The band's section loses that caption and its break the band's flag.
  TXSuccess RemoveBandCaption(TXSectionCapFmt* band);
  // A total line inserted at `line` of every zone along the zone's row of
  // zones, a cell per cell of the model line (null model zone: line 0 of the
  // body) of its width, with `style` (none where the column is free); a
  // total column at `column` down the zone's column of zones likewise, cells
  // of the model cells' sizes for the model lines holding a cell.
  TXSuccess AddTotalLine(TXReportZoneFmt* zone, int line, const TXCellStyle* style, TXReportZoneFmt* modelZone,
                         int modelLine);
  TXSuccess AddTotalColumn(TXReportZoneFmt* zone, int column, const TXCellStyle* style, TXReportZoneFmt* modelZone,
                           int modelColumn);

  // ---- Blank and free lines and columns.
  // Empty, with each of its four borders absent or drawn as no line.
  static bool IsBlankCell(const TXSectionCapItemFmt* cell);
  // Absent, empty, or filled by the system.
  static bool IsFreeCell(const TXSectionCapItemFmt* cell);
  // Every cell of the line in every zone along the row band (false when
  // the column chain has no band); every line's cell at the index in every
  // zone down the column band.
  bool IsRowLineBlank(const TXSectionCapFmt* rowBand, int line) const;
  bool IsColumnBlank(const TXSectionCapFmt* columnBand, int column) const;
  bool IsRowLineFree(const TXSectionCapFmt* rowBand, int line) const;
  bool IsColumnFree(const TXSectionCapFmt* columnBand, int column) const;

  // ---- Content extents (cells as placed, bands not fitted).
  // The bottom of cell 0 of the last line holding a cell in the zone of
  // the two bands; 0 when none.
  int32_t GetBandBottom(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const;
  // The right edge of the lines' last cells in the zone (the largest for
  // table-like blocks, the first line holding a cell for crosstab-like
  // ones); 0 when none.
  int32_t GetBandRight(const TXSectionCapFmt* columnBand, const TXSectionCapFmt* rowBand) const;
  // Per row section, its header and footer bottoms with the innermost
  // column header band; each list ends with -1 (as long as the chain).
  void GetRowBandBottoms(std::vector<int32_t>& headers, std::vector<int32_t>& footers) const;
  // Table-like: the widest row band with the column head's header band and
  // a footer of 0; crosstab-like: per column section, its header and
  // footer right edges with the innermost row header band. Ended by -1.
  void GetColumnBandRights(std::vector<int32_t>& headers, std::vector<int32_t>& footers) const;
  // The sums over the column chain and over the row chain of the above.
  int32_t GetColumnCapsTotal() const;
  int32_t GetTotalBreakHeight() const;

  // ---- Sizing. Each stops at the first failing step; cells changed
  // before keep their sizes.
  // Every cell of the cell's column, across zones, takes the width.
  TXSuccess SetColumnWidth(TXSectionCapItemFmt* cell, int32_t width);
  // The resized cell and every cell whose right edge lies within 19 units
  // of its old right edge move their right edges by the same amount.
  TXSuccess AlignRightEdges(TXSectionCapItemFmt* cell, int32_t newWidth);
  // Cells placed line by line from the start cell's position (x back to 0
  // on crossing into the next zone and on each new line), lines evened to
  // their tallest cell, down the start cell's alternative.
  TXSuccess AlignLines(TXSectionCapItemFmt* start);
  TXSuccess RelayoutFromRowLine(int blockLine);
  TXSuccess RelayoutFromZoneLine(TXReportZoneFmt* zone, int line);
  TXSuccess RelayoutFromCellLine(TXSectionCapItemFmt* cell);
  bool LineMatches(const TXSectionCapFmt* rowBand, int line, bool (*rule)(const TXSectionCapItemFmt*)) const;
  bool ColumnMatches(const TXSectionCapFmt* columnBand, int column, bool (*rule)(const TXSectionCapItemFmt*)) const;
  // The zone of the band with the first band of the other chain.
  TXReportZoneFmt* FirstZoneAlong(const TXSectionCapFmt* rowBand) const;
  TXReportZoneFmt* FirstZoneDown(const TXSectionCapFmt* columnBand) const;
  // Places one line across zones from (x, y) (x back to 0 on crossing into
  // the next zone) and evens it to its tallest cell, which it answers.
  TXSuccess PlaceLine(TXSectionCapItemFmt* lineStart, int32_t x, int32_t y, int32_t& tallest);

  // ---- Geometry.
  // Each band line sized to the largest right and bottom edges of the
  // alternatives using it (negative widths made positive first); the block
  // then measures the sum of its bands' extents.
  void FitSectionsToCells();
  // Width and height follow the extents of the two chains.
  void SyncSizeWithAxes();
  int32_t GetContentWidth() const;
  int32_t GetContentHeight() const;
  virtual int32_t GetHorizontalGap() const { return 0; }
  virtual int32_t GetVerticalGap() const { return 0; }

  // ---- Block operations this class gives meaning to.
  int GetSectionCount(int axis) const override;
  // Axis -1 or 0: row breaks; 1: column breaks; failure for another axis.
  TXSuccess GetBreakCount(int axis, int& count) const;
  TXSuccess ResetStructure() override { return ResetFrame(); }
  void ClearChangeLevel() override;
  bool IsCrosstabLike() const override;
  bool IsTableLike() const override { return !IsCrosstabLike(); }
  bool ContainsCell(const TXSectionCapItemFmt* item) const override;
  // Kinds 1 and 2: every cell of the block (nested ones too) is in the list.
  bool ContainsAllItems(const TXPtrArrayOf<TXSectionCapItemFmt>& items) const;
  // Cells placed line by line from the first cell, zone by zone, lines
  // given the height of their tallest cell; then the bands are fitted.
  TXSuccess Relayout() override;
  // The item of the calculation structure that holds the cell's variable.
  class TXBlockItem* FindStructureItemOfCell(const TXCellFmt* cell) const;
  // An item of this block in the innermost row section's header band
  // leaves its place for the end of the body zone (PlaceItemAtEnd, below
  // the body's cells, its own anchors dropped); any other item, or a block
  // that cannot place it, fails and changes nothing.
  TXSuccess InsertBodyCell(TXSectionCapItemFmt* item);

  // ---- Operations of the report blocks (base answers; derived blocks and
  // the grid editing give them meaning).
  virtual TXCellFmt* GetAxisEntryCell(const TXAxisEntry*) const { return nullptr; }
  // Zone of the footer (header) band of section `level` of the axis and the
  // innermost header band of the other axis; null without that band.
  virtual TXReportZoneFmt* GetLevelFooterZone(int level, int axis) const;
  virtual TXReportZoneFmt* GetLevelHeaderZone(int level, int axis) const;
  // Section `level` of the axis, the innermost when the chain is shorter.
  virtual TXSectionFmt* GetLevelSection(int level, int axis) const;
  // The zones of a new band: here a zone against every band of the other
  // axis that has none yet.
  virtual TXSuccess CreateZonesForBand(TXSectionCapFmt* band);
  // Deletes the zones of a band; with `moveFlag` their footer cells first
  // move to their section's header (MoveFooterCellToHeader).
  virtual void RemoveBandZones(TXSectionCapFmt* band, int moveFlag);
  // Slot 130: the cell into the zone of the two bands (at band line
  // `line`, -1 every line); failure for a null cell.
  virtual TXSuccess InsertCellInBands(TXSectionCapItemFmt* cell, TXSectionCapFmt* band, TXSectionCapFmt* other,
                                      int line);
  // Slot 131: an empty text cell of the size at the point, with the
  // report's section-title style, left and centred, put into the zone of
  // the two bands; the bands fitted, change level 5. Null when it cannot be
  // made (owned by the zone otherwise).
  virtual TXCellFmt* CreateTextCell(TXSectionCapFmt* band, TXSectionCapFmt* other, const TXModelPoint& at,
                                    int32_t width, int32_t height);
  // Appends the item at the end of `line` of the zone of the two bands,
  // adding lines until it exists.
  virtual TXSuccess AddCellToZone(TXSectionCapItemFmt* item, TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand,
                                  int line);
  // Slot 133: the nested block into the zone of the two bands (at `line` of
  // `band`, -1 every line); when both blocks hold a block structure, the
  // nested one becomes a nested item of this one (a copy; its parent this
  // structure) at the axis-0 level of the last nested item, else of the last
  // variable item, else level 0.
  virtual TXSuccess LinkNestedBlock(TXBlockFmt* nested, TXSectionCapFmt* band, TXSectionCapFmt* other, int line = 0);
  virtual TXSuccess MoveBlocksToSectionEnd(TXSectionCapItemFmt*, TXSectionFmt*, int) { return TXSuccess::Failure(); }
  // Back to one header-only section per axis, one zone and one default
  // break per list; the previous frame stays when that fails.
  virtual TXSuccess ResetFrame();
  // A new section of the axis bit with a header band and no footer band
  // after `section`, its zones made by the block; failure (nothing left)
  // when it cannot be made.
  virtual TXSuccess InsertSectionAfter(TXSectionFmt* section, int axisBit);
  // Deletes the section alone (the chain continues with the one after it)
  // and its bands' zones; refuses a head section.
  virtual TXSuccess RemoveSection(TXSectionFmt* section);
  virtual int32_t GetLeftMargin() const { return 0; }
  virtual int32_t GetSpacing() const { return 0; }
  // Slot 140: the cell's variable joins (add 1) or leaves (add 0) the
  // break-variable list of the section that generates it: for tables the
  // innermost row section when the cell is in the body and the variable
  // may stand in a level; for crosstabs the innermost row (column) section
  // when the cell lies in its band and in the other axis's header band of
  // its own section, and the variable may carry a break. Nothing happens
  // for other cells or variables; succeeds.
  virtual TXSuccess UpdateCellVariableUse(TXCellFmt* cell, int add);
  TXSuccess AddOrRemoveSectionVariable(TXCellFmt* cell, uint32_t variable, bool add);
  virtual TXSuccess ReorderItems(const TXPtrArrayOf<TXSectionCapItemFmt>&, int) { return TXSuccess::Failure(); }
  // Slot 142: direction 1 records the style of each zone's first cell into
  // the block style description by the zone's place; direction 0 gives
  // every cell of a zone a copy of the description's style for its place
  // (a default style when it has none). Succeeds.
  virtual TXSuccess ExchangeStyles(int direction, TXFirst* description);
  virtual int GetHeaderCellAxis(const TXCellFmt*) const { return -1; }
  virtual int GetBodyLineOfCell(const TXCellFmt*) const { return -1; }
  virtual int GetIndexOfCell(const TXCellFmt*) const { return -1; }
  // Widens (direction 1) or heightens (0) the cell by delta, to at least
  // 150; tables and crosstabs keep their columns and lines aligned. Raises
  // the change level to 4 and answers 1; 0 for a null cell or a failing
  // step. The selection is that of the report view (may be null).
  virtual int ResizeCell(TXSelectionController* selection, TXSectionCapItemFmt* cell, int32_t delta, int direction);
  // Moves the cell's left (direction 1) or top edge by delta, its opposite
  // edge staying where it was.
  virtual int MoveCellEdge(TXSelectionController* selection, TXSectionCapItemFmt* cell, int32_t delta,
                           int direction);
  virtual bool BodyShowsVariable(const TXCellFmt*) const { return false; }
  virtual bool IsAxisEntryCell(const TXCellFmt*) const { return false; }
  // The block part of `source` (TXBlockFmt::CopyFrom), then copies of its
  // chains, of its zones with their content (cells and nested blocks) and
  // of its break lists, for `report`. Failure, with this block's frame
  // unchanged, when a part cannot be copied.
  using TXBlockFmt::CopyFrom;
  virtual TXSuccess CopyFrom(const TXReportBlockFmt& source, TXReportInterface* report);
  // A copy for `report` (null: this block's report), owned by the caller;
  // null when it cannot be made.
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  // The cells placed in this block's zones, in zone order; with `nested`,
  // also those of the blocks inside it.
  void CollectCells(std::vector<TXCellFmt*>& out, bool nested) const;
  // ---- Block structure from the layout (block_structure_builder.cpp).
  // A new level (owned by the caller) holding the section's break
  // variables in order; null for no section or when it cannot be made.
  virtual TXMetricDescr* MakeLevel(TXSectionFmt* section);
  // Items for the zone's cells (each cell's value creator records its
  // item's position, -1 without one) and nested blocks at the levels, then
  // the cells' alerter items. Success for no zone, failure for no structure.
  virtual TXSuccess AddZoneItems(TXReportZoneFmt* zone, int rowLevel, int columnLevel, TXBlockDescr* structure);
  // Items for the formula variables of the cell's alerters and of their
  // conditions' replacement formulas; the cell's alerter entries record
  // their positions. Always success.
  virtual TXSuccess AddAlerterItems(TXCellFmt* cell, int rowLevel, int columnLevel, TXBlockDescr* structure);
  // The structure of the layout: section levels (and, for crosstab-like
  // blocks, the body's dimensions), both break lists, the items of every
  // zone and of the break variables. Owned by the caller; null only when
  // it cannot be made.
  TXBlockDescr* BuildBlockDescr() override;
  // Creates the zone list, the two head sections (header bands only), the
  // zones of both header bands and the two break lists (one default break
  // each, owned by this block).
  virtual TXSuccess InitFrame();

  // After a failed read of the tree this object belongs to: also forgets the frame.
  void ForgetLinksAfterFailedRead() override {
    TXSectionCapItemFmt::ForgetLinksAfterFailedRead();
    // The archive deletes them: released, not deleted.
    (void)m_pRowHead.release();
    (void)m_pColumnHead.release();
    (void)m_pZones.release();
    (void)m_pColumnBreaks.release();
    (void)m_pRowBreaks.release();
  }
  // ---- Variables replaced, exchanged, removed and inserted
  // (variable_replace.cpp). Each stops at the first failing step.
  // Cells showing one of the variables are cleared, nested blocks remove
  // them, a break holding one goes with its section (the default break
  // only loses them), and every section's list loses them. Success.
  TXSuccess RemoveVariablesFromLayout(const TXArrayULong& variables) override;
  // The two variables exchange their places in cells, breaks, sorts and
  // sections (a section entry that the other may not take is removed).
  // Failure, with nothing changed, when an entry holds no variable.
  TXSuccess SwapVariables(const TXAxisEntry* first, const TXAxisEntry* second);
  // The holder's variable becomes `replacement` in cells, breaks, sections,
  // sorts and rankings; the uses follow on the holder's axis, and the first
  // filter on the old variable goes. Failure without either variable.
  TXSuccess ReplaceVariable(const TXAxisEntry* holder, uint32_t replacement);
  // A new column of cells after the last non-empty zone of the first row
  // and the zones below it: the variable in the body, its formula in break
  // headers, empty elsewhere. Failure without an entry, for crosstab-like
  // blocks, or when a line has no cell to copy.
  virtual TXSuccess InsertVariable(uint32_t variable);
  // InsertVariable for each non-zero variable, results ignored. Success.
  TXSuccess InsertVariables(const TXArrayULong& variables) override;
  // The variables of cells (nested ones too) showing a name, value or text.
  TXSuccess CollectVariables(TXArrayULong& out) const override;
  // Every cell with a variable takes the mapper's variable (none when it
  // does not map); with the mapper's consent the unbound cells are dropped.
  TXSuccess RemapVariables(class TXVariableMapper* mapper);
  // Takes the cell out of the layout: deleted from its zone, or, in
  // crosstab-like blocks, cleared and its line (else column) removed when
  // it may go. Success.
  TXSuccess DropCell(TXCellFmt* cell);

  // ---- Aggregates at the breaks (block_aggregates.cpp). `other` names
  // the axis (false rows, true columns); level -1 means every break level.
  // The code of an aggregate name ("SUM" 3, "COUNT" 1, "AVG" 7, "MIN" 5,
  // "MAX" 6, "PERCENT" 0); 0 for any other name.
  static int32_t GetAggregateCode(const char* name);
  // Per aggregate (and "other", a formula of the measure), 1 when present
  // in the header or footer zone of every selected level.
  TXSuccess GetAggregateFlags(const TXAxisEntry* entry, int level, bool other, AggregateRow& flags) override;
  // The aggregate of the entry's measure in the footer zone of the levels
  // (the block level's footer made when missing), a label before it;
  // failure for columns of a table, an entry without variable, entry or
  // cell, and when no level took it.
  TXSuccess AddAggregate(const TXAxisEntry* entry, int level, bool other, const char* name) override;
  TXSuccess AddAggregateAllLevels(const TXAxisEntry* entry, int level, bool other, const char* name) override;
  // Clears the aggregate's cells (and their generated labels) in the
  // levels' header and footer zones; lines (columns) left free go.
  TXSuccess RemoveAggregate(const TXAxisEntry* entry, int level, bool other, const char* name) override;
  TXSuccess RemoveAggregateAllLevels(const TXAxisEntry* entry, int level, bool other, const char* name) override;
  // Places one aggregate in the zone: failure when the zone shows it
  // already or its formula cannot be made.
  // For the percentage also the inner percentage beside it (in the
  // innermost section and the one before it); with a grand position the
  // grand total in the last zone along the axis.
  TXSuccess PlaceAggregate(TXReportZoneFmt* zone, uint32_t measure, int position, int level, const char* name,
                           int axis, TXCellFmt* entryCell, int grand = -1);
  // Whether the other axis's block-level header zone shows a percentage of
  // the measure beside the entry cell (another cell of its line for axis 0,
  // another line for axis 1).
  bool HasPercentageBeside(const TXCellFmt* entryCell, uint32_t measure, int line, int axis) const;
  // A percentage of the measure next to the entry: a table column, a
  // crosstab body cell (next line or position) or an axis header cell.
  TXSuccess InsertPercentage(const TXAxisEntry* entry, uint32_t measure, int position, int line, int axis);
  // The line (axis 1) or position (axis 0) of the other axis's block-level
  // footer zone that shows the aggregate (code) of the measure; -1 when none.
  int GrandPosition(uint32_t measure, int32_t code, int axis) const;
  TXSuccess RemoveAggregateCells(TXReportZoneFmt* zone, uint32_t measure, const char* name, int axis);
  // The formula text of the measure's percentage in a context: with
  // `inner`, the innermost section's break variables of the axis (on axis 0
  // of a crosstab also its dimension objects) less every variable of a
  // break of the axis; otherwise the break variables of the section of the
  // zone's row band (axis 0) or column band (axis 1). Failure without the
  // measure's entry, or without the zone when it is needed.
  TXSuccess BuildAggregateContext(uint32_t measure, const TXReportZoneFmt* zone, bool inner, int axis,
                                  TXString& out) const;
  // The formula variable of a text: an existing one, else a new one; 0
  // when the text is empty or does not compile.
  static uint32_t FormulaVariable(TXVariableDictionnary& dict, const TXString& text);

  // ---- Breaks and the cells that stand for entries (block_structure_edits.cpp).
  // A new entry (owned by the caller) of the object or level whose variable
  // the cell shows; null for an empty cell or a variable the block does not place.
  TXAxisEntry* GetEntryOfCell(const TXCellFmt* cell) const;
  TXAxisEntry* GetEntryOfVariable(uint32_t variable) const;
  // The cell's variable becomes a new last level of the report's root; on
  // success the blocks of the zone holding this block lose it (breaks,
  // cells, sorts and filters), in drill mode the root's drill filter for
  // it is reset, and the root goes to change level 6. Failure without an
  // entry for the cell, without root, or when the root refuses the level.
  TXSuccess MoveCellVariableToSection(const TXCellFmt* cell);
  // A clone (owned by the caller) of the break holding the entry's
  // variable; null for the block level or no variable.
  virtual TXBreakDescriptor* GetBreakOfEntry(const TXAxisEntry* entry) const;
  // The break holding the entry's variable (rows first) moves to `target`
  // among the breaks, which keep their count.
  virtual TXSuccess MoveBreak(const TXAxisEntry* entry, int target);
  // Whether the cells (all showing variables that may carry a break, with
  // entries of one break index and axis) can become a break; `limit` when
  // that axis has ten breaks already.
  bool CanMakeBreakFromCells(const std::vector<TXCellFmt*>& cells, bool& limit) const;
  bool AnyCellInBreak(const std::vector<TXCellFmt*>& cells) const;
  // Each cell's variable leaves its break (a break of one variable goes
  // whole); failure when none was removed or a cell has no entry.
  TXSuccess RemoveCellsFromBreaks(const std::vector<TXCellFmt*>& cells);
  // Whether the cells can take a calculation together: there is at least
  // one, and each is a non-empty cell of this block showing a measure of
  // its structure. `conflict` tells that their measures are computed in
  // different calculation contexts.
  bool CheckCellsForCalculation(const std::vector<TXCellFmt*>& cells, bool& conflict) const;
  // Whether there are cells and each stands for an entry (a level or an
  // object) of the block's axes: the calculation command shows checked.
  bool CellsHaveAxisEntry(const std::vector<TXCellFmt*>& cells) const;
  // The calculation command's toggle. When every cell stands for an entry
  // already, those entries go (a table's column, a crosstab's body
  // variable, a level; each variable once). Otherwise each cell (non-empty,
  // of this block) whose variable stands for no entry is placed as an
  // object of the first object axis, at its end. Failure when nothing
  // changed.
  TXSuccess AddAxisEntriesForCells(const std::vector<TXCellFmt*>& cells);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 protected:
  void CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>& out) const override;
  // The zones of a new band for blocks whose column chain is its head
  // alone: a row band meets the column head's header band; nothing to do
  // for a column band.
  TXSuccess CreateRowBandZone(TXSectionCapFmt* band);
  // The zone of the first row band and the first column band.
  TXReportZoneFmt* GetOriginZone() const;

 private:
  void DeleteFrame();
  // MoveFooterCellToHeader for a cell that stood at (position, line).
  TXSuccess MoveFooterCellToHeaderAt(TXSectionCapItemFmt* cell, int position, int line);

  std::unique_ptr<TXSectionFmt> m_pRowHead;
  std::unique_ptr<TXSectionFmt> m_pColumnHead;
  std::unique_ptr<TXReportZoneFmtList> m_pZones;
  std::unique_ptr<TXBreakDescrList> m_pColumnBreaks;  // axis 1
  std::unique_ptr<TXBreakDescrList> m_pRowBreaks;     // axis 0
};
