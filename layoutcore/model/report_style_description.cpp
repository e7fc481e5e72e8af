#include "layoutcore/model/report_style_description.h"

TX_IMPLEMENT_DYNCREATE(TXReportStyleDescription, TXFirst)

TXReportStyleDescription::~TXReportStyleDescription() = default;
TXSuccess TXReportStyleDescription::LoadStyles() { return TXSuccess::Success(); }
TXReportStyleDescription* TXReportStyleDescription::Clone() const { return new TXReportStyleDescription(); }
