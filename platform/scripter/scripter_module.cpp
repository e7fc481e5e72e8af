// The "SCRIPTER" engine as a single-component agent the module loader opens.
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "scripter/scripter.h"
#include "tx/module_entry.h"

namespace {

TXSuccess TXScripterDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  return TXScripter::Command(msg);
}

int InitDynamicAgent(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  return reg->m_pAgent && reg->m_pAgent->SetAgentName("scripter").Succeeded() ? 1 : 0;
}

TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TXScripterDynamicProcessMessage; }

int ReleaseDynamicAgent() { return 1; }

}  // namespace

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, InitDynamicAgent),
                  TX_MODULE_ENTRY(kTXOrdinalGetProcedure, GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(kTXOrdinalRelease, ReleaseDynamicAgent))
