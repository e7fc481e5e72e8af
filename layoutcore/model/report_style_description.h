#pragma once
// TXReportStyleDescription: the report styles that give the cells the
// system creates their styles.
//
// This first form has an empty style set: LoadStyles succeeds without
// reading anything, and the stored form is empty. The styles file comes
// with the styles work.

#include "fndkit/first.h"

class TXReportStyleDescription : public TXFirst {
  TX_DECLARE_DYNCREATE(TXReportStyleDescription)
 public:
  TXReportStyleDescription() = default;
  ~TXReportStyleDescription() override;

  // Loads the application's styles; success.
  TXSuccess LoadStyles();
  // A copy, owned by the caller.
  TXReportStyleDescription* Clone() const;
};
