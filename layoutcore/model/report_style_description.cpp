#include "layoutcore/model/report_style_description.h"

#include "layoutaid/cell_style.h"

TX_IMPLEMENT_DYNCREATE(TXReportStyleDescription, TXFirst)

TXReportStyleDescription::~TXReportStyleDescription() = default;
TXSuccess TXReportStyleDescription::LoadStyles() { return TXSuccess::Success(); }
TXReportStyleDescription* TXReportStyleDescription::Clone() const { return new TXReportStyleDescription(); }

const TXCellStyle* TXReportStyleDescription::DefaultStyle() {
  static const TXCellStyle style;
  return &style;
}
