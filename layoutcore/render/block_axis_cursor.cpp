/*
 * Tracks, for the root block and the nested blocks entered, the current row (axis 0) and column
 * (axis 1) and the group they lie in at the axis levels. Open must succeed first, since it stores
 * the calculator and builds the root's node cache. Enter then picks the block that the stepping
 * and query methods work on, adding its cache on first use. Caches stay when another block is
 * entered, so a block can be resumed where it stood; entering with a position instead realigns all
 * caches to it. Group ends come from columns of the calculated level frames.
 */
#include "layoutcore/render/block_axis_cursor.h"

#include <algorithm>

#include "calcweave/block_descr.h"
#include "calcweave/block_frame_info.h"
#include "calcweave/computed_block.h"
#include "calcweave/frame_names.h"
#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/frame.h"
#include "layoutcore/model/block_fmt.h"

// Gives the last row of the level's current group, inclusive, or -1 when the level is out of
// range, has no end column or has run out of groups. Callers test for -1 before they use the
// result as a row.
int64_t TXAxisNodeCache::GroupEnd(int axis, int level) const {
  if (level < 0 || level >= LevelCount(axis) || !m_accessor[axis][static_cast<size_t>(level)]) return -1;
  if (m_groupIndex[axis][static_cast<size_t>(level)] >= m_groupEndLimit[axis][static_cast<size_t>(level)]) return -1;
  return m_accessor[axis][static_cast<size_t>(level)]->GetInteger(m_groupIndex[axis][static_cast<size_t>(level)]);
}

TXBlockAxisCursor::TXBlockAxisCursor() = default;
TXBlockAxisCursor::~TXBlockAxisCursor() = default;

std::unique_ptr<TXAxisNodeCache> TXBlockAxisCursor::BuildCache(TXBlockDescr* structure) const {
  auto cache = std::make_unique<TXAxisNodeCache>();
  const TXBlockFrameInfo* info = m_pCalculator ? m_pCalculator->GetBlockInfo(structure) : nullptr;
  TXString blockNumber;
  if (structure->GetParent()) (void)structure->GetNumberText(blockNumber);  // the root's columns carry no number
  for (int axis = 0; axis < 2; ++axis) {
    const size_t levels = info ? info->m_levelFrames[axis].size() : 0;
    cache->m_accessor[axis].assign(levels, nullptr);
    cache->m_groupIndex[axis].assign(levels, 0);
    cache->m_groupEndLimit[axis].assign(levels, 0);
    TXString name;
    (void)TXMakeBreakGetMaxName(m_pCalculator->GetNumberText(), blockNumber, static_cast<uint32_t>(axis), name);
    for (size_t level = 0; level < levels; ++level) {
      TXFrame* frame = info->m_levelFrames[axis][level];
      // The accessor stays null for these frames, so GroupEnd gives -1 and IsAtGroupEnd gives 1 at
      // such a level: each row ends its own group.
      if (!frame || frame == info->m_pDetailFrame[axis] || frame == info->m_pBlockFrame) continue;
      cache->m_accessor[axis][level] = frame->FindColumn(name.str());
      // The groups of the level's frame bound its group index, so that the
      // last group of a level still has an end.
      cache->m_groupEndLimit[axis][level] = static_cast<int32_t>(frame->GetRowCount());
    }
  }
  return cache;
}

// The checks come before the first assignment, so a failed Open leaves the cursor as it was.
TXSuccess TXBlockAxisCursor::Open(TXReportCalculator* calculator, TXBlockFmt* format) {
  TXBlockDescr* structure = format && calculator ? calculator->ResolveComputed(format->GetCalcStruct()) : nullptr;
  if (!calculator || !structure || !calculator->GetBlockInfo(structure)) return TXSuccess::Failure();
  // Has to be set before BuildCache, which reads the block's frames through it.
  m_pCalculator = calculator;
  m_pRoot = structure;
  m_caches.clear();
  m_caches[structure] = BuildCache(structure);
  m_pCurrent = structure;
  m_nRootFlag = 1;
  return TXSuccess::Success();
}

TXSuccess TXBlockAxisCursor::Enter(TXBlockDescr* structure, const TXAxisPosition* position) {
  if (!structure || !m_pCalculator) return TXSuccess::Failure();
  structure = m_pCalculator->ResolveComputed(structure);
  m_pCurrent = structure;
  m_nRootFlag = structure->GetParent() ? 0 : 1;
  auto& slot = m_caches[structure];
  if (!slot) slot = BuildCache(structure);
  TXAxisNodeCache& cache = *slot;
  if (position) {
    // FillLevels sets these again, but when the root is entered NestedStart needs the root's new
    // row already in place, whichever cache is visited first.
    for (int axis = 0; axis < 2; ++axis) cache.m_nCurrent[axis] = std::max(position->Get(axis), 0);
    TXComputedBlock cells(m_pCalculator, structure);
    cells.SetAxisPosition(*position);
    for (int axis = 0; axis < 2; ++axis) cache.m_nCount[axis] = cells.GetCount(axis);
  } else {
    // Resuming moves the start up to the current place, so GetExtent counts from here; the count
    // and group indexes stay as they were.
    for (int axis = 0; axis < 2; ++axis) cache.m_nStart[axis] = cache.m_nCurrent[axis];
  }
  FillLevels(position);
  return TXSuccess::Success();
}

void TXBlockAxisCursor::SetPositionInto(TXAxisPosition& position) const {
  const TXAxisNodeCache* root = FindNodeCache(m_pRoot);
  if (root) (void)position.Set(root->m_nCurrent[0], root->m_nCurrent[1]);
}

void TXBlockAxisCursor::GetExtent(int32_t* rows, int32_t* columns) const {
  const TXAxisNodeCache* c = Current();
  *rows = c ? c->m_nCurrent[0] - c->m_nStart[0] : 0;
  *columns = c ? c->m_nCurrent[1] - c->m_nStart[1] : 0;
}

// The counter is the level that SkipToGroupEnd and IsAtGroupEnd work at; 0 means the block's whole
// axis. No range is enforced here.
void TXBlockAxisCursor::IncCounter(int axis) {
  if (TXAxisNodeCache* c = Current(); c && (axis == 0 || axis == 1)) ++c->m_nLevel[axis];
}

void TXBlockAxisCursor::DecCounter(int axis) {
  if (TXAxisNodeCache* c = Current(); c && (axis == 0 || axis == 1)) --c->m_nLevel[axis];
}

void TXBlockAxisCursor::ClearIndex(int axis) {
  if (TXAxisNodeCache* c = Current(); c && (axis == 0 || axis == 1)) c->m_nCurrent[axis] = 0;
}

// The current block, nested or not, is tested at the root's position; its own row and column play
// no part. Without a block there is nothing to walk, so the answer is 1.
int TXBlockAxisCursor::IsAtEnd() const {
  const TXAxisNodeCache* root = FindNodeCache(m_pRoot);
  if (!Current() || !root) return 1;
  return m_pCalculator->IsBlockEmpty(m_pCurrent, root->m_nCurrent[0], root->m_nCurrent[1]) ? 1 : 0;
}

void TXBlockAxisCursor::Next(int axis) {
  TXAxisNodeCache* c = Current();
  if (!c || (axis != 0 && axis != 1)) return;
  // Group indexes move before the row does, because ends are inclusive. With ends 4 and 9, Next at
  // row 4 goes to group 1 and then to row 5. Each level moves by one group at most per step.
  for (int i = 1; i < c->LevelCount(axis); ++i) {
    const int64_t end = c->GroupEnd(axis, i);
    if (end >= 0 && c->m_nCurrent[axis] >= end) ++c->m_groupIndex[axis][static_cast<size_t>(i)];
  }
  ++c->m_nCurrent[axis];
}

void TXBlockAxisCursor::SkipToGroupEnd(int axis) {
  TXAxisNodeCache* c = Current();
  if (!c || (axis != 0 && axis != 1)) return;
  const int k = c->m_nLevel[axis];
  if (m_nRootFlag) {
    if (k != 0) {
      const int64_t end = c->GroupEnd(axis, k);
      if (end >= 0) c->m_nCurrent[axis] = static_cast<int32_t>(end);
    } else {
      // Past the end on purpose: with size 10 the index becomes 11, and IsAtGroupEnd at level 0
      // answers 1.
      c->m_nCurrent[axis] = m_pCalculator->GetSize(axis) + 1;
    }
    return;
  }
  if (k >= c->LevelCount(axis)) return;
  // Lands on the group's last row, not behind it, so that a following Next crosses into the next
  // group.
  if (const int64_t end = c->GroupEnd(axis, k); end >= 0) c->m_nCurrent[axis] = static_cast<int32_t>(end);
  for (int i = 1; i < c->LevelCount(axis); ++i) {
    const int64_t end = c->GroupEnd(axis, i);
    // Strictly less, as a group that ends exactly at the new row still contains it.
    if (end >= 0 && end < c->m_nCurrent[axis]) ++c->m_groupIndex[axis][static_cast<size_t>(i)];
  }
}

int TXBlockAxisCursor::IsAtGroupEnd(int axis) const {
  const TXAxisNodeCache* c = Current();
  if (!c || (axis != 0 && axis != 1)) return 1;
  const int k = c->m_nLevel[axis];
  const int64_t current = c->m_nCurrent[axis];
  if (k == 0) {
    if (m_nRootFlag) return current + 1 >= m_pCalculator->GetSize(axis) ? 1 : 0;
    // A nested block ends relative to its start: with start 20 and count 5, row 24 is the last, as
    // 24 + 1 >= 20 + 5. The sum is taken in 64 bits so that it can't overflow.
    return current + 1 >= int64_t{c->m_nStart[axis]} + c->m_nCount[axis] ? 1 : 0;
  }
  if (k < c->LevelCount(axis) && c->m_accessor[axis][static_cast<size_t>(k)] &&
      c->m_groupIndex[axis][static_cast<size_t>(k)] < c->m_groupEndLimit[axis][static_cast<size_t>(k)])
    return current >= c->GroupEnd(axis, k) ? 1 : 0;
  // A level without groups, or past its last one, counts as ended, so a loop waiting for the group
  // end stops.
  return 1;
}

// Puts the axis at row value of the detail frame and finds the group holding it at each level from
// 1 up. With ends 4, 9 and 14 and value 7, the search passes 4 and stops at group 1; it never goes
// beyond the last group.
void TXBlockAxisCursor::FillAxis(TXBlockDescr* structure, TXAxisNodeCache& cache, int axis, int32_t value) const {
  const TXBlockFrameInfo* info = m_pCalculator->GetBlockInfo(structure);
  TXFrame* detail = info ? info->m_pDetailFrame[axis] : nullptr;
  for (int level = 1; level < cache.LevelCount(axis); ++level) {
    TXFrame* frame = info->m_levelFrames[axis][static_cast<size_t>(level)];
    cache.m_groupIndex[axis][static_cast<size_t>(level)] = 0;
    if (!frame || !detail || frame == detail) continue;
    TXString projector;
    (void)TXMakeProjectorName(frame->GetName(), projector);
    int32_t& group = cache.m_groupIndex[axis][static_cast<size_t>(level)];
    if (TXColumn* p = detail->FindColumn(projector.str())) {
      group = static_cast<int32_t>(p->GetInteger(value));
      continue;
    }
    // Without a projector the level's group ends tell: the first group
    // that ends at or after the value.
    while (group < cache.m_groupEndLimit[axis][static_cast<size_t>(level)] - 1 && cache.GroupEnd(axis, level) >= 0 &&
           cache.GroupEnd(axis, level) < value)
      ++group;
  }
  // Start and current are set together, so GetExtent begins at 0.
  cache.m_nStart[axis] = cache.m_nCurrent[axis] = value;
}

// Returns -1 when no start can be worked out, which is always so for columns; FillLevels then uses
// 0.
int64_t TXBlockAxisCursor::NestedStart(const TXBlockDescr* structure, int axis) const {
  // Nested blocks stand in the root's row sections: the section's first
  // sort row (less the rows the block's own filter removed before it), as
  // a row of the block's detail frame.
  const TXBlockFrameInfo* root = m_pCalculator->GetBlockInfo(m_pRoot);
  const TXBlockFrameInfo* info = m_pCalculator->GetBlockInfo(structure);
  const TXAxisNodeCache* rootCache = FindNodeCache(m_pRoot);
  if (axis != 0 || !root || !info || !rootCache || info->m_nEmpty || !info->m_pDetailFrame[0]) return -1;
  TXFrame* level = root->GetLevelFrame(0, info->m_nNestingLevel[0]);
  TXFrame* sort = info->m_pSortFrame[0];
  TXString minName, decName, projector;
  (void)TXMakeInitialGetMinName(m_pCalculator->GetNumberText(), "", 0, minName);
  (void)TXMakeFilterDecIndexName(info->m_strBlockFrameName, decName);
  (void)TXMakeProjectorName(info->m_strDetailFrameName[0], projector);
  TXColumn* mins = level ? level->FindColumn(minName.str()) : nullptr;
  TXColumn* toDetail = sort ? sort->FindColumn(projector.str()) : nullptr;
  if (!mins || !toDetail) return -1;
  const int64_t r = TXGetLevelRow(root, info, rootCache->m_nCurrent[0]);
  // The row's minimum counts unfiltered rows, and the entry of the row before tells how many were
  // removed up to there: 12 less 3 gives sort row 9. Row 0 has nothing before it, so nothing is
  // taken off.
  int64_t first = mins->GetInteger(r);
  if (TXColumn* dec = info->m_pBlockFrame != info->m_pBaseFrame ? level->FindColumn(decName.str()) : nullptr;
      dec && r > 0)
    first -= dec->GetInteger(r - 1);
  // A section starting behind the last sort row gets the detail row count, one past the last
  // detail row, instead of a read outside the column.
  return first >= sort->GetRowCount() ? info->m_pDetailFrame[0]->GetRowCount() : toDetail->GetInteger(first);
}

void TXBlockAxisCursor::FillLevels(const TXAxisPosition* position) {
  if (!position || !m_pCalculator) return;
  // Every cache is realigned, not just the entered block's, so blocks visited earlier don't keep
  // rows of an old position.
  for (auto& [structure, cache] : m_caches) {
    auto* s = const_cast<TXBlockDescr*>(structure);
    for (int axis = 0; axis < 2; ++axis) {
      const int64_t start = structure->GetParent() ? NestedStart(structure, axis) : std::max(position->Get(axis), 0);
      if (start >= 0) {
        FillAxis(s, *cache, axis, static_cast<int32_t>(start));
        continue;
      }
      // No section frames to project from: the axis starts at 0 with its
      // levels cleared.
      cache->m_nCurrent[axis] = cache->m_nStart[axis] = 0;
      for (auto& g : cache->m_groupIndex[axis]) g = 0;
    }
  }
}

TXAxisNodeCache* TXBlockAxisCursor::FindNodeCache(const TXBlockDescr* structure) const {
  auto it = m_caches.find(structure);
  return it == m_caches.end() ? nullptr : it->second.get();
}

// 0 is also the answer for a bad axis or when there is no current block.
int32_t TXBlockAxisCursor::GetCurrent(int axis) const {
  const TXAxisNodeCache* c = Current();
  return c && (axis == 0 || axis == 1) ? c->m_nCurrent[axis] : 0;
}

int32_t TXBlockAxisCursor::GetLevelCounter(int axis) const {
  const TXAxisNodeCache* c = Current();
  return c && (axis == 0 || axis == 1) ? c->m_nLevel[axis] : 0;
}
