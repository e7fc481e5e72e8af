// An agent library with component types: 1 "creates" integers, 2 fails its
// initialisation, 3 has no procedure.
#include "eventwire/agent_registration.h"
#include "modloader/testmodules/probe.h"
#include "tx/module_entry.h"

namespace {

// The integer made by kCmdNew belongs to the sender until it comes back with kCmdRelease. Other
// commands fail, the probe included.
TXSuccess Procedure(TXMsg& msg, TXDynamicAgentRegistration*) {
  if (msg.m_nCommand == TXMsg::kCmdNew) {
    msg.SetResult(new int(42));
    return TXSuccess::Success();
  }
  if (msg.m_nCommand == TXMsg::kCmdRelease) {
    delete static_cast<int*>(msg.GetResult());
    msg.SetResult(nullptr);
    return TXSuccess::Success();
  }
  return TXSuccess::Failure();
}

// Type 2 answers 0 after it has registered, so the loader meets a failure with an agent already on
// the bus. Type 3 would stop before registering.
int InitDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t type) {
  type &= 0xFFFF;
  Report(kEvInit + type);
  if (type != 1 && type != 2) return 0;
  if (TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  if (type == 2) return 0;
  return reg->m_pAgent->SetAgentName("tester").Succeeded() ? 1 : 0;
}

// A null answer for type 3 tells the loader that there is no procedure.
TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t type) {
  type &= 0xFFFF;
  return type == 1 || type == 2 ? &Procedure : nullptr;
}

int ReleaseDynamicAgent(TXDynamicAgentRegistration* reg, uint32_t type) {
  Report(kEvRelease + (type & 0xFFFF));
  return TXBus::UnregisterAgent(reg).Succeeded() ? 1 : 0;
}

}  // namespace

// The numbers are the ordinals under which the loader finds each entry.
TX_MODULE_ENTRIES(TX_MODULE_ENTRY(2, InitDynamicAgent), TX_MODULE_ENTRY(3, GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(4, ReleaseDynamicAgent))
