#pragma once
// TXWOBMatrixBlockFmt: the crosstab block (kind 2). Measures stand in a body
// whose lines and columns are spread out by the values of the row axis's
// variables (the row headers, left of the body) and the column axis's (the
// column headers, above it). The crosstab keeps no list of its own: its
// levels and objects are read from the cells.
//
//   auto* xt = new TXWOBMatrixBlockFmt();
//   xt->Init(report);                              // 2 sections per axis, 4 zones
//   TXAxisEntry region(-1, -1, -1, regionVar);
//   xt->AddLevel(0, -1, &region);                  // a row-header column
//   TXAxisEntry revenue(-1, -1, -1, revenueVar);
//   xt->InsertObject(0, -1, &revenue);             // a measure in body line 0
//   TXAxisEntry byRegion(0, -1, 0, regionVar);
//   xt->AddBreak(1, &byRegion);                    // a total line per region
//
// The frame: each chain has a head section (its header band: the top band on
// rows, the left band on columns) and an innermost section (its header band:
// the body row band, the body column band); breaks 1 to 9 insert a section
// with a footer band only (total lines below the body, total columns right of
// it) before the innermost one. The four zones of the header bands are the
// corner (top x left), the column headers (top x body column), the row
// headers (body row x left) and the body.
//
// A level of the row axis is a column of the row headers zone, a level of
// the column axis a line of the column headers zone, an object a cell of a
// body line (body line k is object axis k).
//
// Stored form: from version 1.012 the table/crosstab base's form, before it
// the report block's; the crosstab adds nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/containers.h"
#include "layoutcore/model/wob_base_block_fmt.h"

class TXCellFmt;
class TXCellStyle;
class TXBreakDescriptor;
class TXElementView;
class TXReportZoneFmt;
class TXSectionCapFmt;
class TXSectionFmt;

class TXWOBMatrixBlockFmt : public TXWOBBaseBlockFmt {
  TX_DECLARE_DYNCREATE(TXWOBMatrixBlockFmt)
 public:
  // Answers of RemoveCellFromLayout's choice: nothing decided yet, remove
  // the line, remove the column, the user cancelled.
  static constexpr int kChoiceAsk = 0;
  static constexpr int kChoiceLine = 1;
  static constexpr int kChoiceColumn = 2;
  static constexpr int kChoiceCancelled = 3;
  // At most ten breaks per axis, break 0 the head section's.
  static constexpr int kMaxBreaks = 10;
  // The label text of a percentage measure.
  static constexpr uint32_t kTextPercentLabel = 21053;

  TXWOBMatrixBlockFmt();
  ~TXWOBMatrixBlockFmt() override;

  // The base's initialisation, then a header-only innermost section on each
  // chain: two sections per axis, four zones of one empty line each.
  // Failure when a step fails (the sections of earlier steps stay).
  TXSuccess Init(TXReportInterface* report);

  // ---- The frame.
  TXSectionCapFmt* GetTopBand() const;
  TXSectionCapFmt* GetLeftBand() const;
  TXSectionCapFmt* GetBodyRowBand() const;
  TXSectionCapFmt* GetBodyColumnBand() const;
  TXReportZoneFmt* GetCornerZone() const;
  // Both null when the block has no body zone.
  TXReportZoneFmt* GetRowHeadersZone() const;
  TXReportZoneFmt* GetColumnHeadersZone() const;
  // The zone of two bands (null when either is null or no zone joins them).
  TXReportZoneFmt* ZoneOf(const TXSectionCapFmt* rowBand, const TXSectionCapFmt* columnBand) const;
  // Every section of the axis's chain but the innermost, in chain order.
  std::vector<TXSectionFmt*> GetOuterSections(int axis) const;

  // ---- The axes, read from the cells.
  // Appends to `variables` the distinct variables of the axis (0 rows, 1
  // columns; -1: the objects of body line `bodyLine`) in reading order.
  void CollectAxisVariables(TXArrayULong& variables, int axis, int bodyLine) const;
  // The same walk, answering the cell at which the count reaches `stop` + 1;
  // null when none does.
  TXCellFmt* FindAxisVariableCell(TXArrayULong& variables, int axis, int bodyLine, int stop) const;
  // 0 when every total band of the other direction holds an aggregate of the
  // variable, 1 when none does (or it stands nowhere), 2 when some do. `columns`
  // asks about the total columns (the variable a line of the body or a
  // column level); `level` says the variable is a level variable.
  int GetTotalsState(bool columns, bool level, uint32_t variable) const;
  // What `GetRemovableParts` finds for a cell of the block.
  void GetRemovableParts(const TXSectionCapItemFmt* cell, bool& line, bool& column) const;

  // Columns of zones from the first zone holding a cell take, position by
  // position, the widest cell's width; cells placed side by side from 0.
  void AlignColumnWidths();
  // A line (or column) of header cells that name the axis variables and
  // the measures; see the implementation for the direction.
  TXSuccess AddHeaderNames();
  // A variable showing the name of `variable` (a percentage's label for a
  // percentage measure); 0 when none can be made.
  uint32_t MakeLabelVariable(uint32_t variable) const;

  // ---- Axis and body editing.
  // Puts the variable (0: none) into a new line of the column headers (axis
  // 1, the first one into the existing first line) or a new column of the
  // row headers (axis 0) at `position` (-1: at the end); with `percent` the
  // cell shows percentages. Failure without a target cell.
  TXSuccess SetHeaderVariable(uint32_t variable, int axis, int position, bool percent);
  // SetHeaderVariable, with the variable in the innermost section's list and
  // its use on the axis registered.
  TXSuccess AddHeaderVariable(uint32_t variable, int axis, int position);
  // The variable into the empty cell at `position` of body line `line`, or
  // into a new body column there. The percentage form needs the aggregate
  // contexts, which are not built: it fails.
  TXSuccess PutVariableInBody(uint32_t variable, int line, int position, bool percent, int percentAxis);
  // A new body line at `position` (outside the body: at the end), with a
  // row-header line beside it.
  TXSuccess InsertObjectLine(int position) override;

  // Zone-level insertions and removals that keep the zones of a band aligned.
  using TXReportBlockFmt::InsertLineInZone;
  TXSuccess InsertColumnInZone(TXReportZoneFmt* zone, int position, const TXCellStyle* style);
  TXSuccess InsertLineInZone(TXReportZoneFmt* zone, int position, const TXCellStyle* style);
  TXSuccess InsertBodyColumn(int position);
  TXSuccess InsertBodyLine(int position);
  TXSuccess InsertColumnInHeaderBands(TXSectionCapFmt* columnBand, int position);
  TXSuccess InsertColumnInFooterBands(TXSectionCapFmt* columnBand, int position);
  TXSuccess InsertLineInHeaderBands(TXSectionCapFmt* rowBand, int position);
  TXSuccess InsertLineInFooterBands(TXSectionCapFmt* rowBand, int position);
  TXSuccess RemoveLevel(uint32_t variable, int axis, int position, bool clearTotals);
  TXSuccess RemoveFromSectionList(uint32_t variable, int axis);
  TXSuccess AddToSectionList(uint32_t variable, int axis);
  TXSuccess ClearHeaderCells(uint32_t variable, int axis, int position, bool clearTotals);
  TXSuccess ClearColumnTotals(TXReportZoneFmt* zone, uint32_t variable, int position);
  TXSuccess ClearLineTotals(TXReportZoneFmt* zone, uint32_t variable, int line);
  TXSuccess RemoveBodyObject(uint32_t variable, int line, int position);
  TXSuccess MoveBodyObject(uint32_t variable, int fromLine, int fromPosition, int toLine, int toPosition);
  TXSuccess MoveBodyCell(TXReportZoneFmt* zone, int fromLine, int fromPosition, int toLine, int toPosition);
  TXSectionCapItemFmt* FindNeighbourCell(TXReportZoneFmt* zone, int line, int position, bool alongLine,
                                         bool backwards, bool sameZone) const;
  TXSuccess SquareBodyLines();
  TXSuccess MoveFooterColumnCells(uint32_t variable, int fromPosition, int toPosition);
  TXSuccess MoveFooterLineCells(uint32_t variable, int fromLine, int toLine);
  TXSuccess CompactBody(int line, int position, bool square);
  TXSuccess MoveLevelWithinAxis(uint32_t variable, int axis, int from, int to);
  TXSuccess MoveLevelToOtherAxis(uint32_t variable, int fromAxis, int from, int toAxis, int to);
  TXSuccess MoveObjectToAxis(const TXAxisEntry* entry, int line, int position, int axis, int level);
  TXSuccess MoveLevelToBody(const TXAxisEntry* entry, int axis, int from, int line, int position);

  // ---- Breaks.
  // 0 <= index < the break count of the axis (columns when `columns`).
  bool IsValidBreakIndex(int index, bool columns) const;
  bool IsValidBreakIndex(int index) const override { return IsValidBreakIndex(index, false); }
  TXSuccess RemoveVariableFromBreak(const TXAxisEntry* entry);
  TXSuccess RemoveBreak(const TXAxisEntry* entry);

  // ---- Entry style: the break holding the entry's variable (-1 none), the
  // totals states on rows and columns, and the colours and option byte of
  // the cell showing it (left as given without one).
  void GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const override;

  // Takes the cell's line or column out of the block; `choice` (shared by a
  // series of removals) says which when both could go, and is asked of the
  // user once (a line-or-column prompt) while it is kChoiceAsk.
  TXSuccess RemoveCellFromLayout(TXCellFmt* cell, int& choice);
  // The same for a removal of its own (the user asked when both could go).
  TXSuccess RemoveCellFromLayout(TXCellFmt* cell, int confirm, int apply) override;

  // Conversion from another block: its entries placed on the row axis when
  // `rows` holds one of the same variable and position, on the column axis
  // when `columns` does, else in body line 0; then its breaks renumbered per
  // axis, aggregates, filters, sorts and cell looks.
  TXSuccess ConvertFrom(TXBlockFmt* source, const TXOwnedPtrArrayOf<TXAxisEntry>& rows,
                        const TXOwnedPtrArrayOf<TXAxisEntry>& columns);
  TXSuccess ConvertFrom(TXBlockFmt* source) override;

  // ---- Block operations.
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  TXBlockFmt* CreateEmptyLike() const override;
  // Flag 0: a new table named and placed like this block (a fresh default
  // name when this one has its default name), to be filled by its
  // ConvertFrom; null for another flag or when the table cannot be made.
  TXBlockFmt* ConvertTo(int flag) const override;
  // A body line may take an object at any place.
  bool CanInsertObjectAt(int) const override { return true; }
  TXSuccess ResetStructure() override;
  int GetLevelAxisCount() const override { return 2; }
  int GetLevelCount(int axis) const override;
  uint32_t GetLevelVariable(int axis, int level) const override;
  bool CanAddLevel(int axis, int level, const TXAxisEntry* entry) const override;
  TXSuccess AddLevel(int axis, int level, const TXAxisEntry* entry) override;
  int GetObjectAxisCount() const override;
  int GetObjectCount(int line) const override;
  uint32_t GetObjectVariable(int line, int index) const override;
  TXSuccess InsertObject(int line, int position, const TXAxisEntry* entry) override;
  bool IsEntryPlaced(const TXAxisEntry* entry) const override;
  TXSuccess RemoveEntry(const TXAxisEntry* entry, int flag) override;
  bool SupportsAggregates() const override { return true; }
  TXSuccess SetBreakOptions(const TXAxisEntry* entry, const TXBreakDescriptor& options) override;
  TXSuccess AddVariableToBreak(int index, const TXAxisEntry* entry) override;
  bool CanAddVariableToBreak(int index, const TXAxisEntry* entry) const override;
  TXSuccess AddBreak(int index, const TXAxisEntry* entry) override;
  TXSuccess Validate() override;
  // A crosstab layout of this block under `parent`; failure (none made)
  // when it cannot be initialised.
  TXSuccess CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) override;
  TXCellFmt* GetAxisEntryCell(const TXAxisEntry* entry) const override;
  TXSuccess CreateZonesForBand(TXSectionCapFmt* band) override;
  int GetHeaderCellAxis(const TXCellFmt* cell) const override;
  int GetBodyLineOfCell(const TXCellFmt* cell) const override;
  int GetIndexOfCell(const TXCellFmt* cell) const override;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  // A copy of the report's style of the code and index (a default style
  // without report or description).
  const TXCellStyle* StyleOf(int code, int index) const;
  bool IsCornerZone(const TXReportZoneFmt* zone) const;
  // A column (or line) at `position` of every outer section's header (or
  // footer) band along the band, with the styles of those bands.
  TXSuccess InsertInOuterBands(TXSectionCapFmt* band, int position, bool columns, bool footers);
  // The line-or-column prompt: kChoiceLine, kChoiceColumn or kChoiceCancelled.
  static int AskLineOrColumn();
};
