#pragma once
// TXReportZoneFmt: the meeting of one row band and one column band of a
// block; it owns its alternative layouts, the first being the one in use.
//
// Stored form: block, row band, column band (objects), then the count of
// alternatives and each as an object.

#include <cstdint>
#include <vector>

#include "fndkit/first.h"

class TXBlockFmt;
class TXReportBlockFmt;
class TXString;
class TXSectionCapFmt;
class TXReportZoneAltFmt;
class TXSectionCapItemFmt;

class TXReportZoneFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportZoneFmt)
 public:
  TXReportZoneFmt() = default;
  ~TXReportZoneFmt() override;

  // All three needed; creates the first alternative (lines 0, 0).
  TXSuccess Init(TXReportBlockFmt* block, TXSectionCapFmt* rowBand, TXSectionCapFmt* columnBand);
  // A zone for the new block and bands with clones of the alternatives.
  virtual TXReportZoneFmt* Clone(TXReportBlockFmt* block, TXSectionCapFmt* rowBand,
                                 TXSectionCapFmt* columnBand) const;

  TXReportBlockFmt* GetBlock() const { return m_pBlock; }
  TXSectionCapFmt* GetRowBand() const { return m_pRowBand; }
  TXSectionCapFmt* GetColumnBand() const { return m_pColumnBand; }
  TXReportZoneAltFmt* GetActiveAlternative() const { return m_alternatives.empty() ? nullptr : m_alternatives[0]; }
  int GetAlternativeCount() const { return static_cast<int>(m_alternatives.size()); }
  TXReportZoneAltFmt* GetAlternative(int i) const;
  // Axis 1: the zone of the next/previous row band; else of the next/previous column band.
  TXReportZoneFmt* GetNextZone(int axis) const;
  TXReportZoneFmt* GetPreviousZone(int axis) const;
  TXReportZoneFmt* GetFirstRowZone() const;
  int GetCellTotal() const;
  // Forwarded to the alternative in use.
  TXSuccess AddCell(TXSectionCapItemFmt* item, int position, int line, int check);

  // The item operations of the block formats: each takes its caller's pair
  // of line indexes, ignores it and forwards to the alternative in use
  // (failure, 0 or null without one).
  int GetCellCount(int, int, int line) const;
  TXSectionCapItemFmt* GetCell(int, int, int position, int line) const;
  TXSuccess RemoveCell(int, int, int position, int line, int recompute, int deleteItem);
  TXSuccess SwapCells(int, int, int positionA, int positionB, int lineA, int lineB);
  int GetLineCount(int, int) const;
  TXSuccess AddLine(int, int, int position);
  void RemoveAllLines(int, int);
  TXSuccess FindCell(int, int, const TXSectionCapItemFmt* item, int& position, int& line) const;
  TXSuccess ContainsCell(int, int, const TXSectionCapItemFmt* item) const;
  TXSuccess RemoveCellObject(int, int, TXSectionCapItemFmt* item, int recompute, int deleteItem);
  TXSuccess ReplaceCell(int, int, TXSectionCapItemFmt* oldItem, TXSectionCapItemFmt* newItem, int recompute);
  bool IsLineEmpty(int, int, int line) const;
  int FindVariableLine(int, int, uint32_t variable) const;
  int FindVariablePosition(int, int, uint32_t variable) const;
  bool IsColumnEmpty(int, int, int position) const;
  bool HasVariableOfReport(int, int, uint32_t source, int32_t subId) const;
  bool LineHasVariableOfReport(int, int, uint32_t source, int line, int32_t subId) const;
  bool ColumnHasVariableOfReport(int, int, uint32_t source, int position, int32_t subId) const;
  bool HasVariableOfType(int, int, uint32_t n) const;
  bool LineHasVariableOfType(int, int, uint32_t n, int line) const;
  bool ColumnHasVariableOfType(int, int, uint32_t n, int position) const;
  bool HasVariableOfEither(int, int, uint32_t n) const;
  void SubstituteVariable(int, int, uint32_t from, uint32_t to);
  TXBlockFmt* FindBlockByName(const TXString& name) const;
  void CollectVariableFlags(int, int, uint32_t source, int flags[6]) const;
  TXSuccess RemoveColumn(int, int, int position, int shift);
  TXSuccess RemoveLine(int, int, int line, int shift);
  TXSuccess PutCell(int, int, TXSectionCapItemFmt* item, int position, int line);
  TXSuccess ArrangeInLines(int, int);
  void RemoveEmptyLines(int, int);
  TXSuccess MoveCellInLine(int, int, TXSectionCapItemFmt* item, int toFront);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  TXSectionCapFmt* m_pRowBand = nullptr;
  TXSectionCapFmt* m_pColumnBand = nullptr;
  TXReportBlockFmt* m_pBlock = nullptr;
  std::vector<TXReportZoneAltFmt*> m_alternatives;  // owned
};
