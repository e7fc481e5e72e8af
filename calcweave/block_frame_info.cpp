/*
 * Finds the frame of one level in a block record and maps detail rows to level rows: row 7 stays 7
 * when the level has no frame or shares the detail frame, and otherwise goes through the projector
 * lookup.
 */
#include "calcweave/block_frame_info.h"

#include "calcweave/frame_access.h"
#include "dataforge/frame.h"

TXFrame* TXBlockFrameInfo::GetLevelFrame(int axis, int level) const {
  if (axis < 0 || axis > 1 || level < 0 || level >= static_cast<int>(m_levelFrames[axis].size())) return nullptr;
  return m_levelFrames[axis][static_cast<size_t>(level)];
}

int64_t TXGetLevelRow(const TXBlockFrameInfo* a, const TXBlockFrameInfo* b, int64_t row) {
  if (!a || !b) return -1;
  TXFrame* level = a->GetLevelFrame(0, b->m_nNestingLevel[0]);
  if (!level || level == a->m_pDetailFrame[0]) return row;
  return txframes::GetProjectorRow(a->m_pDetailFrame[0], level->GetName(), row);
}
