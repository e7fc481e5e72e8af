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
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return TXSuccess();
  if (!reg->m_pAgent || reg->m_pAgent->SetAgentName("report").Failed()) return TXSuccess();
  return TXSuccess::Success();
}

TXSuccess TXReportDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* report = new (std::nothrow) _TXReport(msg.m_pSender);
      if (!report) return TXSuccess();
      // Any TXMsg may arrive here, so the slot is written as the interface
      // pointer TXReportMsg::GetReport reads back.
      msg.SetResult(static_cast<TXReportInterface*>(report));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<TXReportInterface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    default:
      return TXSuccess();
  }
}

TXSuccess TXReportDynamicRelease(TXDynamicAgentRegistration* reg) {
  TermSharedGraphicContexts();
  if (TXNumberFormatContext* context = Get_GblNumberFormatContext()) {
    context->DeleteFormats();
    delete context;
    Set_GblNumberFormatContext(nullptr);
  }
  return TXBus::UnregisterAgent(reg);
}

TXSuccess TXTemplateMgrDownDynamicInit(TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXAlerterMgrDownDynamicInit(TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXNumberFmtMgrDownDynamicInit(TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXTemplateMgrDynamicProcessMessage(TXMsg&, TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXAlerterMgrDynamicProcessMessage(TXMsg&, TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXNumberFmtMgrDynamicProcessMessage(TXMsg&, TXDynamicAgentRegistration*) { return TXSuccess(); }
