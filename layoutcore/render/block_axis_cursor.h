#pragma once
// TXBlockAxisCursor: the position of a walk over the computed rows and
// columns of a block structure, group by group: for each structure entered,
// the current row and column, the start of the current range and, per
// break level, the group the walk is in and the column that gives where
// each group ends. Measurement and the block layouts walk data with it.
//
//   TXBlockAxisCursor cursor;
//   if (cursor.Open(calc, rootFmt).Succeeded() && cursor.Enter(root, nullptr).Succeeded()) {
//     cursor.IncCounter(0);                        // walk inside break level 1
//     while (!cursor.IsAtGroupEnd(0)) cursor.Next(0);
//   }
//
// Everything it knows comes from the report calculator: the block's frame
// record, computed-block accessors and the named break columns (the end
// row of each group, the projected group of a row). The walking operations
// are virtual so that layouts can be tested over a scripted walk.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fndkit/success.h"

class TXAxisPosition;
class TXBlockDescr;
class TXBlockFmt;
class TXColumn;
class TXReportCalculator;

// The walk's record of one block structure.
struct TXAxisNodeCache {
  int32_t m_nCount[2] = {0, 0};
  int32_t m_nCurrent[2] = {0, 0};
  int32_t m_nStart[2] = {0, 0};
  int32_t m_nLevel[2] = {0, 0};
  std::vector<int32_t> m_groupIndex[2];
  std::vector<int32_t> m_groupEndLimit[2];
  // Per level, the column answering the end row of a group; null where the
  // level has none.
  std::vector<TXColumn*> m_accessor[2];

  int LevelCount(int axis) const { return static_cast<int>(m_accessor[axis].size()); }
  // The end row of the level's current group; -1 without an accessor.
  int64_t GroupEnd(int axis, int level) const;
};

class TXBlockAxisCursor {
 public:
  TXBlockAxisCursor();
  // Deletes every node cache.
  virtual ~TXBlockAxisCursor();
  TXBlockAxisCursor(const TXBlockAxisCursor&) = delete;
  TXBlockAxisCursor& operator=(const TXBlockAxisCursor&) = delete;

  // Binds the calculator and the format's calculation structure, builds
  // the root's cache. Fails without calculator, structure or frame record.
  TXSuccess Open(TXReportCalculator* calculator, TXBlockFmt* format);
  // Makes the structure current (building its cache on first entry). With
  // a position: current row and column from it and the counts of the
  // structure there; without one the start indexes become the current
  // ones. Then the levels are filled.
  TXSuccess Enter(TXBlockDescr* structure, const TXAxisPosition* position);
  // The root's current row and column into the position.
  void SetPositionInto(TXAxisPosition& position) const;
  // Current minus start on each axis; (0, 0) without a cache.
  virtual void GetExtent(int32_t* rows, int32_t* columns) const;
  virtual void IncCounter(int axis);
  virtual void DecCounter(int axis);
  void ClearIndex(int axis);
  // Whether the current structure has no data at the root's current row
  // and column; 1 without a cache.
  virtual int IsAtEnd() const;
  // One row (or column) on, moving every level whose group ended.
  virtual void Next(int axis);
  // To the last row of the current group of the walk's level (root level:
  // past the axis's end).
  virtual void SkipToGroupEnd(int axis);
  // 1 on the last row of the walk level's group; 1 without a cache.
  virtual int IsAtGroupEnd(int axis) const;
  // Group indexes of every cached structure from the position.
  void FillLevels(const TXAxisPosition* position);
  TXAxisNodeCache* FindNodeCache(const TXBlockDescr* structure) const;
  int32_t GetCurrent(int axis) const;
  int32_t GetLevelCounter(int axis) const;

 private:
  std::unique_ptr<TXAxisNodeCache> BuildCache(TXBlockDescr* structure) const;
  TXAxisNodeCache* Current() const { return FindNodeCache(m_pCurrent); }
  void FillAxis(TXBlockDescr* structure, TXAxisNodeCache& cache, int axis, int32_t value) const;
  // The first detail row of a nested structure in the root's current
  // section; -1 when there is nothing to project from.
  int64_t NestedStart(const TXBlockDescr* structure, int axis) const;

  TXReportCalculator* m_pCalculator = nullptr;
  TXBlockDescr* m_pRoot = nullptr;
  std::map<const TXBlockDescr*, std::unique_ptr<TXAxisNodeCache>> m_caches;
  TXBlockDescr* m_pCurrent = nullptr;
  int m_nRootFlag = 1;
};
