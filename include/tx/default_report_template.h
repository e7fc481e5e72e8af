#pragma once
// TXDefaultReportTemplate: the record a new-report wizard hands to the
// report's default generation and block builders (passed as a TXFirst*),
// which read it and pass it on unchanged: one table, two tables, or a
// crosstab with its rows, columns, measures and breaks.
//
//   TXDefaultReportTemplate t;
//   t.kind = TXDefaultReportTemplate::kCrosstab;
//   t.lists[0].Add(region); t.lists[1].Add(quarter); t.lists[2].Add(revenue);
//   t.axisBreaks.resize(1); t.axisBreaks[0].Add(region);   // a row break
//   t.measuresAcross = 1;
//   report->BuildDefaultReport("", &t);

#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"

class TXDefaultReportTemplate : public TXFirst {
 public:
  static constexpr int kTwoTables = 1;
  static constexpr int kCrosstab = 3;

  TXDefaultReportTemplate() = default;
  ~TXDefaultReportTemplate() override;

  // The first (or only) table's variables.
  TXArrayULong firstList;
  // The lists record: first, second and third list (a crosstab's rows,
  // columns and body; the second table's variables are the first).
  TXArrayULong lists[3];
  // 1 two tables, 3 a crosstab, anything else one table.
  int kind = 0;
  // Per crosstab axis, the variables that become its breaks.
  std::vector<TXArrayULong> axisBreaks;
  // Crosstab body cells along the first line (else down the first column).
  int measuresAcross = 0;
};
