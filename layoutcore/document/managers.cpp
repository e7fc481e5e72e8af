// The three manager components of layoutcore: "TEMPLATEMGR" (type 2),
// "ALERTERMGR" (3) and "NUMBERFMTMGR" (4).
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/report_component.h"
#include "layoutcore/document/template_manager.h"
#include "tx/manager_msgs.h"

namespace {

// Shared by the three initialisers. A null registration fails here without reaching the bus, so
// code that runs after a success may dereference it.
TXSuccess Register(TXDynamicAgentRegistration* reg) {
  return TXSuccess::From(reg && TXBus::RegisterAgent(reg, 0).Succeeded());
}

}  // namespace

TXSuccess TXTemplateMgrDownDynamicInit(TXDynamicAgentRegistration* reg) { return Register(reg); }

TXSuccess TXAlerterMgrDownDynamicInit(TXDynamicAgentRegistration* reg) { return Register(reg); }

// The one manager whose agent gets a name, so it also needs reg->m_pAgent: with a null agent the
// initialisation fails even though the registration succeeded.
TXSuccess TXNumberFmtMgrDownDynamicInit(TXDynamicAgentRegistration* reg) {
  if (Register(reg).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(reg->m_pAgent && reg->m_pAgent->SetAgentName("report").Succeeded());
}

// The command handling sits in the template, which needs the class to create and the interface it
// is handed out as. The registration stays unnamed because the commands work on the message alone.
TXSuccess TXTemplateMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return TXServeCommands12<_TXTemplateManager, TXTemplateManagerInterface>(msg);
}

TXSuccess TXAlerterMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return TXServeCommands12<_TXAlerterManager, TXAlerterManagerInterface>(msg);
}

TXSuccess TXNumberFmtMgrDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return TXServeCommands12<_TXNumberFmtManager, TXNumberFmtManagerInterface>(msg);
}
