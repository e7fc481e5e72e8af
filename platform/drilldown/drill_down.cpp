#include "drilldown/drill_down.h"

#include <new>

#include "eventwire/instance_engine.h"
#include "tx/report_interface.h"

TXSuccess TXDrillDownStandIn::DrillOnValue(uint32_t variable, const TXTypedValue& value) {
  if (!m_pReport || m_bFinished) return TXSuccess::Failure();
  return m_pReport->SetDrillValue(variable, value);
}

TXSuccess TXDrillDownProcessMessage(TXMsg& msg) {
  return TXServeInstances<TXDrillObject>(msg, [](TXMsg& m) -> TXDrillObject* {
    auto* request = dynamic_cast<TXDrillDownMsg*>(&m);
    if (!request || !request->m_pReport) return nullptr;  // a drill needs its report
    return new (std::nothrow) TXDrillDownStandIn(request->m_pDictionary, request->m_pReport);
  });
}

TX_SINGLE_AGENT_MODULE("drilldown", TXDrillDownProcessMessage)
