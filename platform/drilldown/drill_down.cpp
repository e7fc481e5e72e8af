#include "drilldown/drill_down.h"

#include <new>

#include "drilldown/drill_options_page.h"
#include "eventwire/instance_engine.h"
#include "tx/report_interface.h"

TXSuccess TXDrillDownStandIn::DrillOnValue(uint32_t variable, const TXTypedValue& value) {
  if (!m_pReport || m_bFinished) return TXSuccess::Failure();
  return m_pReport->SetDrillValue(variable, value);
}

TXPropertyPage* TXDrillDownStandIn::CreateOptionsPage(TXPropertySheet*) {
  TXRegisterDrillOptionsTemplate();
  return new (std::nothrow) TXDrillOptionsPage();
}

void TXDrillDownStandIn::ReleaseOptionsPage(TXPropertyPage* page) { delete page; }

TXSuccess TXDrillDownProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXDrillObject>(msg, [](TXMsg& m) -> TXDrillObject* {
    // Without a report the object serves the Options sheet only: it drills
    // nothing (DrillOnValue fails).
    auto* request = dynamic_cast<TXDrillDownMsg*>(&m);
    if (!request) return nullptr;
    return new (std::nothrow) TXDrillDownStandIn(request->m_pDictionary, request->m_pReport);
  });
}

TX_SINGLE_AGENT_MODULE("drilldown", TXDrillDownProcessMessage)
