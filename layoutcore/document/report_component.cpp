#include "layoutcore/document/report_component.h"

#include <new>

#include "layoutcore/charts/shared_graphic_contexts.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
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
  TXReleaseNumberFormatContext();
  return TXBus::UnregisterAgent(reg);
}

// The template manager comes with the template work: until then its
// component does not initialise.
TXSuccess TXTemplateMgrDownDynamicInit(TXDynamicAgentRegistration*) { return TXSuccess(); }
TXSuccess TXTemplateMgrDynamicProcessMessage(TXMsg&, TXDynamicAgentRegistration*) { return TXSuccess(); }

TXSuccess TXAlerterMgrDownDynamicInit(TXDynamicAgentRegistration* reg) {
  return TXSuccess::From(reg && TXBus::RegisterAgent(reg, 0).Succeeded());
}

TXSuccess TXNumberFmtMgrDownDynamicInit(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return TXSuccess();
  return TXSuccess::From(reg->m_pAgent && reg->m_pAgent->SetAgentName("report").Succeeded());
}

namespace {

// Commands 1 and 2 of a manager engine; the slot holds the manager as the
// interface pointer the document engine reads.
template <class Manager, class Interface>
TXSuccess ManagerProcedure(TXMsg& msg) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* manager = new (std::nothrow) Manager(msg.m_pSender);
      if (!manager) return TXSuccess();
      msg.SetResult(static_cast<Interface*>(manager));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<Interface*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    default:
      return TXSuccess();
  }
}

}  // namespace

TXSuccess TXAlerterMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return ManagerProcedure<_TXAlerterManager, TXAlerterManagerInterface>(msg);
}

TXSuccess TXNumberFmtMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return ManagerProcedure<_TXNumberFmtManager, TXNumberFmtManagerInterface>(msg);
}
