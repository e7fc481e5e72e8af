#pragma once
// TXWOBTableBlockFmt: the table block (kind 1). Its columns are the
// variables of its body cells; its row chain is the head section, up to
// nine break sections (each with an optional header and footer band) and
// the body section; its column chain is the head section alone. Section n
// of the rows belongs to row break n.
//
//   auto table = std::make_unique<TXWOBTableBlockFmt>();
//   table->InitStructure(report);              // head and body sections
//   table->InsertColumn(-1, country);          // appended, with a header cell
//   table->InsertColumn(-1, revenue);
//   TXAxisEntry entry(-1, -1, -1, country);
//   table->AddBreak(0, &entry);                // the next break, on Country
//
// Column zones: the zones of the body's column band from the top (the
// header zones of the levels, the body zone, the footer zones). Column i is
// the i-th distinct variable of the aggregatable cells met there. Two cells
// of different lines are in the same column when their left edges differ by
// less than 20.
//
// Stored form: that of the table and crosstab base; nothing of its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "layoutcore/model/wob_base_block_fmt.h"

class TXCellFmt;
class TXCellStyle;
class TXReportZoneFmt;

class TXWOBTableBlockFmt : public TXWOBBaseBlockFmt {
  TX_DECLARE_DYNCREATE(TXWOBTableBlockFmt)
 public:
  // Cells whose edges differ by less than this stand in one column.
  static constexpr int32_t kSameX = 20;
  static constexpr int kMaxBreaks = 10;

  TXWOBTableBlockFmt();
  ~TXWOBTableBlockFmt() override;

  // The base Init, then a body section (header band only) after the head.
  // Failure when the section cannot be made or linked.
  TXSuccess InitStructure(TXReportInterface* report);

  // ---- Columns.
  // The zones of the body's column, from the top.
  std::vector<TXReportZoneFmt*> GetColumnZones() const;
  void CollectColumns(std::vector<uint32_t>& columns) const;
  // The first cell of the column zones showing the variable; null when none.
  TXCellFmt* FindCellOfVariable(uint32_t variable) const;
  // Zone, line, index in the line and x of the cell; a null cell gives the
  // body zone, 0, 0, 0. Failure when the cell is not in a zone.
  using TXReportBlockFmt::LocateCell;
  TXSuccess LocateCell(const TXCellFmt* cell, TXReportZoneFmt*& zone, int& line, int& index, int32_t& x) const;
  // The first cell of the line whose left edge (before) or right edge
  // (after) lies strictly within 20 of x: its index (before) or the index
  // after it; -1 (no cell) when none. An empty line answers 0 for x 0.
  int FindCellAtX(const TXReportZoneFmt* zone, int line, int32_t x, int before, TXCellFmt*& cell) const;
  // A clone of the model (or a new cell with the zone's style), 1600 by
  // 300, showing the variable (none for 0); owned by the caller, null when
  // it cannot be made.
  TXCellFmt* MakeColumnCell(const TXCellFmt* model, const TXReportZoneFmt* zone, uint32_t variable) const;
  // The report's style for the zone's place: code 8 (a level header), 9 (a
  // level footer) or 12 (the body) at the index of its row section.
  const TXCellStyle* GetStyleForZone(const TXReportZoneFmt* zone) const;
  // Where a column goes for `index`: before column `index`, or after the
  // last one for -1 or past the end (index set to the last), or alone
  // (index 0, no anchor).
  void GetColumnAnchor(int& index, uint32_t& variable, int& before) const;
  // A column showing the variable (or an empty one for 0) at the index, in
  // the anchor's zone and, from the body, in every line of the column zones
  // at the same x (header lines naming the variable). Succeeds.
  TXSuccess InsertColumn(int index, uint32_t variable);
  // The entry's column moves to the index; failure when it has no cell.
  TXSuccess MoveColumn(const TXAxisEntry* entry, int index);
  // The entry's column goes, with the cells at its x in the other lines
  // that are not columns (aggregates of the report's own variables stay
  // unless `apply`); failure when it has no cell.
  TXSuccess RemoveColumn(const TXAxisEntry* entry, int apply);
  using TXReportBlockFmt::RemoveColumn;

  // ---- Breaks.
  // The first row break holding the variable; 0 for none.
  int GetBreakOfVariable(uint32_t variable) const;
  // Whether the levels' footer (else header) bands show the variable: 1
  // none, 0 all, 2 some; 1 without a variable.
  int BandsShowVariable(uint32_t variable) const;
  // A measure joins (leaves) the body section's variables.
  void AddMeasureToBody(uint32_t variable);
  void RemoveMeasureFromBody(uint32_t variable);
  // The target zone takes clones of the source's lines and the header flag
  // moves from the previous break to this one; without a source the
  // target's header band goes and this break loses the flag.
  TXSuccess CopyZoneLines(TXReportZoneFmt* source, TXReportZoneFmt* target, TXBreakDescriptor* previous,
                          TXBreakDescriptor* current);
  // The sum of the extents of every row section's bands (slot 155).
  int32_t GetBandsExtent() const;

  // ---- Block operations.
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  TXBlockFmt* CreateEmptyLike() const override;
  TXSuccess RefreshSectionVariables() override;
  TXSuccess ResetStructure() override;
  // Kind 2: a new crosstab standing where this table stands, to be filled
  // by its ConvertFrom; null for another kind or when it cannot be made.
  TXBlockFmt* ConvertTo(int kind) const override;
  TXSuccess ConvertFrom(TXBlockFmt* other) override;
  int GetObjectAxisCount() const override { return 1; }
  int GetObjectCount(int axis) const override;
  uint32_t GetObjectVariable(int axis, int index) const override;
  TXSuccess InsertObject(int axis, int index, const TXAxisEntry* entry) override;
  bool CanInsertObjectAt(int index) const override;
  TXSuccess InsertEmptyObject(int index) override { return InsertColumn(index, 0); }
  bool IsEntryPlaced(const TXAxisEntry*) const override { return true; }
  TXSuccess RemoveEntry(const TXAxisEntry* entry, int flag) override { return RemoveColumn(entry, flag); }
  void GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const override;
  bool SupportsAggregates() const override { return true; }
  bool IsValidBreakIndex(int index) const override;
  TXSuccess SetBreakOptions(const TXAxisEntry* entry, const TXBreakDescriptor& options) override;
  TXSuccess AddVariableToBreak(int index, const TXAxisEntry* entry) override;
  bool CanAddVariableToBreak(int index, const TXAxisEntry* entry) const override;
  TXSuccess AddBreak(int index, const TXAxisEntry* entry) override;
  TXSuccess CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) override;
  TXSuccess RemoveCellFromLayout(TXCellFmt* cell, int confirm, int apply) override;
  TXCellFmt* GetAxisEntryCell(const TXAxisEntry* entry) const override;
  TXSuccess CreateZonesForBand(TXSectionCapFmt* band) override { return CreateRowBandZone(band); }
  int GetBodyLineOfCell(const TXCellFmt* cell) const override;
  int GetIndexOfCell(const TXCellFmt* cell) const override;

 private:
  // Where a cell stands: its zone, line, index in the line and x.
  struct Spot {
    TXCellFmt* cell = nullptr;
    TXReportZoneFmt* zone = nullptr;
    int line = 0;
    int index = 0;
    int32_t x = 0;
  };
  // The cell of the variable; failure without one.
  TXSuccess LocateVariable(uint32_t variable, Spot& spot) const;
  // The anchor of a column insertion at `index` (the body's start without
  // columns); x is the anchor's right edge when inserting after it.
  TXSuccess LocateAnchor(int index, Spot& spot, int& before) const;
  // The index where a cell goes after (or before) `index` in the line,
  // keeping an anchor and a percentage of it together.
  static int InsertionIndex(const TXReportZoneFmt* zone, int line, int index, int before);
  TXSuccess RemoveBreakVariable(const TXAxisEntry* entry);
  TXSuccess RemoveBreak(const TXAxisEntry* entry);
  // A new caption band of the row section at `level` with its cells made
  // like the body's line 0 (one cell as wide as the line for a header).
  TXSuccess CreateLevelBand(int level, bool header);
};
