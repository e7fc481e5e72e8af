#pragma once
// TXBreakAdjuster: keeps a block's break and sort variables in step while a
// dropped cell's variable takes the place of another cell's. Made before
// the change, ended (destroyed) after it:
//
//   {
//     TXBreakAdjuster adjuster(dragged, target, move);
//     ... target takes dragged's content ...
//   }                                      // the target's block breaks on it again
//
// Outside tables and crosstabs, a replaced variable that was the only break
// of the target's section gives way to the new one (when that is a
// dimension), and the block's sorts on it follow. In a table or crosstab
// the target's variable leaves its section's breaks before the change and
// the one it holds afterwards joins them; a moved cell's variable leaves
// the breaks of its own table or crosstab.

#include <cstdint>

class TXCellFmt;
class TXReportBlockFmt;

class TXBreakAdjuster {
 public:
  TXBreakAdjuster(TXCellFmt* source, TXCellFmt* target, bool move);
  ~TXBreakAdjuster();
  TXBreakAdjuster(const TXBreakAdjuster&) = delete;
  TXBreakAdjuster& operator=(const TXBreakAdjuster&) = delete;

 private:
  TXCellFmt* m_pTarget = nullptr;
  TXReportBlockFmt* m_pTargetBlock = nullptr;  // a table or crosstab told of the change
};
