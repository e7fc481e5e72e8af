#pragma once
// TXBlockFrameInfo: the record of which frames of the local result store
// hold one computed block: the frame its rows come from, its own frame,
// per axis the frame of the deepest level (one row per detail position),
// the sort frame above it, the frame of each level, and the column that
// gives the first sort row of each detail row. The calculator rebuilds the
// records after every execution; readers get them through
// TXReportCalculator::GetBlockInfo and never keep them past the next
// computation.
//
//   const TXBlockFrameInfo* info = calc.GetBlockInfo(block);
//   if (info && !info->m_nEmpty) rows = info->m_pDetailFrame[0]->GetRowCount();
//
// TXGetLevelRow maps a detail row of a record to the row of its level
// frame at another block's nesting level.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"

class TXColumn;
class TXFrame;

struct TXBlockFrameInfo {
  // The frame the block's rows come from before its own filter.
  TXString m_strBaseFrameName;
  // For a block whose node is a drill: the frame above the drill.
  TXString m_strDrillSourceName;
  TXString m_strBlockFrameName;
  TXString m_strDetailFrameName[2];
  TXFrame* m_pBaseFrame = nullptr;
  TXFrame* m_pBlockFrame = nullptr;
  TXFrame* m_pDetailFrame[2] = {nullptr, nullptr};
  TXFrame* m_pSortFrame[2] = {nullptr, nullptr};
  // Per axis, the frame of each level (index = level), null where none.
  std::vector<TXFrame*> m_levelFrames[2];
  // Per axis, the "InitialGetMin" column of the detail frame.
  TXColumn* m_pInitialMin[2] = {nullptr, nullptr};
  // 1 when the block frame is missing or has no rows.
  int32_t m_nEmpty = 0;
  int32_t m_nAxisWithoutVariables[2] = {0, 0};
  int32_t m_nJoined = 0;
  // The block's levels inside its parent.
  int32_t m_nNestingLevel[2] = {0, 0};
  int32_t m_nReserved[2] = {0, 0};

  // Level frame `level` of `axis`; null out of range.
  TXFrame* GetLevelFrame(int axis, int level) const;
};

// The row of a's axis-0 level frame at b's nesting level that holds a's
// detail row: the row itself when that level frame is a's detail frame,
// otherwise the value at that row of the detail frame's "P_" + level frame
// name column (-1 when none).
int64_t TXGetLevelRow(const TXBlockFrameInfo* a, const TXBlockFrameInfo* b, int64_t row);
