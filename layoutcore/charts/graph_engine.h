#pragma once
// TXGraphEngine: the drawing context of one chart view. This part serves
// the renderers the chart's computed values: the number of categories and
// dependents, a point's value and sums over groups, series, categories and
// dependents, read through the calculator's block context.
//
//   TXGraphEngine engine(chart);
//   engine.BindCalcContext(calculator, calculator->ResolveComputed(chart->GetCalcStruct()));
//   double total = 0;
//   engine.SumValues(-1, -1, -1, -1, 0, total);   // every series, category, dependent
//
// The context is the caller's; it lives until the next bind or Unbind.

#include <cstdint>

#include "calcweave/computed_block.h"
#include "fndkit/success.h"

class TXBlockDescr;
class TXGraphBlockFmt;
class TXGraphSerie;
class TXReportCalculator;

class TXGraphEngine {
 public:
  explicit TXGraphEngine(TXGraphBlockFmt* block) : m_pBlock(block) {}
  virtual ~TXGraphEngine() = default;
  TXGraphEngine(const TXGraphEngine&) = delete;
  TXGraphEngine& operator=(const TXGraphEngine&) = delete;

  TXGraphBlockFmt* GetBlockFmt() const { return m_pBlock; }
  // Binds the computed block (null structure: failure, nothing bound).
  TXSuccess BindCalcContext(TXReportCalculator* calculator, TXBlockDescr* structure);
  void Unbind() { m_bound = false; }
  bool HasCalcContext() const { return m_bound; }

  // Entries along axis 0 (categories) or 1 (dependents); failure unbound.
  TXSuccess GetAxisSize(int axis, int32_t& count) const;
  // The series' column at (category, dependent); 0 for a value that cannot
  // be read, which also answers failure.
  TXSuccess GetCellValue(const TXGraphSerie* serie, int32_t dependent, int32_t category, double& value) const;
  // The series' minimum and maximum expressions; 0 where not computed.
  void GetSerieRange(const TXGraphSerie* serie, double& minimum, double& maximum) const;
  // Group g (< 0: every group), series s (< 0: every series of the group),
  // category c and dependent d (< 0: all), absolute values when `absolute`.
  TXSuccess SumValues(int g, int s, int32_t c, int32_t d, int absolute, double& result) const;
  int32_t GetGroupType(int g) const;

 private:
  // A column read at (category, dependent); 0 and failure when unreadable.
  TXSuccess ReadColumn(uint32_t variable, int32_t column, int32_t category, int32_t dependent, double& value) const;

  TXGraphBlockFmt* m_pBlock;
  TXComputedBlock m_context;
  bool m_bound = false;
};
