#pragma once
// TXReportZoneAltFmt: one layout of a zone: its items (owned) in lines, and
// the line of the row band and of the column band whose sizes it drives.
//
//   alt->AddCell(cell, -1, -1, 1);   // moved right of the others when it overlaps
//   alt->RemoveLine(-1, 1);          // last line; following lines move up
//
// Stored form: zone (object), row line, column line (32 each), the count of
// lines, and for each line its count and its items as objects.

#include <cstdint>
#include <functional>
#include <vector>

#include "fndkit/first.h"

class TXBlockFmt;
class TXReportZoneFmt;
class TXString;
class TXSectionCapItemFmt;
class TXCellFmt;

class TXReportZoneAltFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportZoneAltFmt)
 public:
  TXReportZoneAltFmt() = default;
  ~TXReportZoneAltFmt() override;  // deletes every item

  // Failure without a zone; adds one empty line.
  TXSuccess Init(TXReportZoneFmt* zone, int rowLine, int columnLine);
  // A copy for `zone` whose items' references point to the copies; null
  // when the references cannot be respected (outside items, cycles).
  virtual TXReportZoneAltFmt* Clone(TXReportZoneFmt* zone) const;

  TXReportZoneFmt* GetZone() const { return m_pZone; }
  int GetRowLine() const { return m_nRowLine; }
  int GetColumnLine() const { return m_nColumnLine; }

  TXSuccess AddLine(int position);
  TXSuccess AddCell(TXSectionCapItemFmt* item, int position, int line, int check);
  TXSuccess PutCell(TXSectionCapItemFmt* item, int position, int line);
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  int GetCellCount(int line) const;
  TXSectionCapItemFmt* GetCell(int position, int line) const;
  TXSuccess FindCell(const TXSectionCapItemFmt* item, int& position, int& line) const;
  TXSuccess ContainsCell(const TXSectionCapItemFmt* item) const;
  TXSuccess RemoveCell(int position, int line, int recompute, int deleteItem);
  TXSuccess RemoveCellObject(TXSectionCapItemFmt* item, int recompute, int deleteItem);
  TXSuccess ReplaceCell(TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem, int recompute);
  void ReplaceReferences(const TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem);
  TXSuccess SwapCells(int positionA, int positionB, int lineA, int lineB);
  TXSuccess MoveCellInLine(TXSectionCapItemFmt* item, int toFront);
  TXSuccess RemoveLine(int line, int shift);
  void RemoveAllLines();
  void RemoveEmptyLines();
  TXSuccess RemoveColumn(int position, int shift);
  TXSuccess ArrangeInLines();
  TXSuccess PlaceAfterCells(TXSectionCapItemFmt* item, int toRight, int below);
  int32_t GetContentWidth() const;
  int32_t GetContentHeight() const;
  bool IsLineEmpty(int line) const;
  // Queries on the cells' variables (cells only). Lines are scanned from
  // the last to the first: the line, and the position in it, of the first
  // cell that shows the variable; -1 when none.
  int FindVariableLine(uint32_t variable) const;
  int FindVariablePosition(uint32_t variable) const;
  // Every cell at the position of a line is empty (blocks and holes count as empty).
  bool IsColumnEmpty(int position) const;
  // Some cell (of the line, at the position) shows an aggregate of `source`.
  bool HasVariableOfReport(uint32_t source, int32_t subId) const;
  bool LineHasVariableOfReport(uint32_t source, int line, int32_t subId) const;
  bool ColumnHasVariableOfReport(uint32_t source, int position, int32_t subId) const;
  // Some cell (of the line, at the position) passes the cells' test A with
  // `n` (a percentage of n, of anything for 0); HasVariableOfEither also
  // takes an aggregate of n.
  bool HasVariableOfType(uint32_t n) const;
  bool LineHasVariableOfType(uint32_t n, int line) const;
  bool ColumnHasVariableOfType(uint32_t n, int position) const;
  bool HasVariableOfEither(uint32_t n) const;
  // Every cell: TXCellFmt::SubstituteVariable.
  void SubstituteVariable(uint32_t from, uint32_t to);
  // The first block item of line 0 whose block name is `name`; null when none.
  TXBlockFmt* FindBlockByName(const TXString& name) const;
  // The six flags of the cells' variables as to the aggregate source
  // `source`: flags 0-4 for the aggregates of that source with sub-ids 3,
  // 1, 7, 5 and 6; flag 5 for a percentage of it.
  void CollectVariableFlags(uint32_t source, int flags[6]) const;
  void RecomputeCaptions();
  bool IsOwnerTableKind() const;

  // After a failed read of the tree this object belongs to: forgets every
  // link to another object of the tree (without deleting), so the objects
  // the archive made can then be deleted one by one in any order.
  void ForgetLinksAfterFailedRead() {
    m_lines.clear();
    m_pZone = nullptr;
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  using Line = std::vector<TXSectionCapItemFmt*>;
  // Whether a cell of the line (-1: any) at the position (-1: any) passes.
  bool AnyCell(int line, int position, const std::function<bool(const TXCellFmt&)>& test) const;
  bool Overlaps(const TXSectionCapItemFmt& item) const;
  void DeleteItem(TXSectionCapItemFmt* item);

  TXReportZoneFmt* m_pZone = nullptr;
  int32_t m_nRowLine = -1;
  int32_t m_nColumnLine = -1;
  std::vector<Line> m_lines;  // items owned
};
