/*
 * Ties the report engine to the bus: init sets up the shared graphic contexts and the agent,
 * messages create and delete reports, and release tears the setup down.
 */
#include "layoutcore/document/report_component.h"

#include <new>

#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "tx/msg.h"

TXSuccess TXReportDownDynamicInit(TXDynamicAgentRegistration* reg) {
  InitSharedGraphicContexts();
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return TXSuccess::Failure();
  if (!reg->m_pAgent || reg->m_pAgent->SetAgentName("report").Failed()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

TXSuccess TXReportDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  // Command 2 deletes through TXReportInterface, whose virtual destructor reaches ~_TXReport.
  return TXServeCommands12<_TXReport, TXReportInterface>(msg);
}

TXSuccess TXReportDynamicRelease(TXDynamicAgentRegistration* reg) {
  TermSharedGraphicContexts();
  // Has no counterpart in the init above, which creates only the graphic contexts.
  TXReleaseNumberFormatContext();
  return TXBus::UnregisterAgent(reg);
}
