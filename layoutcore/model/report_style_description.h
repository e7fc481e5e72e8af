#pragma once
// TXReportStyleDescription: the report styles that give the cells the
// system creates their styles.
//
// This first form has an empty style set: LoadStyles succeeds without
// reading anything, the stored form is empty, and every style query answers
// the default cell style. The styles file comes with the styles work.
//
//   cell->InitWithVariable(v, 3200, 300, styles->NextSectionTitleStyle(level));

#include "fndkit/first.h"

class TXCellStyle;

class TXReportStyleDescription : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportStyleDescription)
 public:
  TXReportStyleDescription() = default;
  ~TXReportStyleDescription() override;

  // Loads the application's styles; success.
  TXSuccess LoadStyles();
  // A copy, owned by the caller.
  TXReportStyleDescription* Clone() const;

  // The styles below stay owned by the description; callers copy them.
  const TXCellStyle* GetTitleStyle() const { return DefaultStyle(); }
  // The title style of section level `index`.
  const TXCellStyle* NextSectionTitleStyle(int) const { return DefaultStyle(); }
  // The style of a kind of cell (a page caption's kind, a block part).
  const TXCellStyle* GetStyle(int) const { return DefaultStyle(); }
  // The process's default cell style.
  static const TXCellStyle* DefaultStyle();
};
