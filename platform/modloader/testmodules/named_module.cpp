// A single-component agent that exports its entry operations by name.
#include "eventwire/agent_registration.h"
#include "modloader/testmodules/probe.h"

namespace {
TXSuccess Procedure(TXMsg& msg, TXDynamicAgentRegistration*) {
  return TXSuccess::From(msg.m_nCommand == TXMsg::kCmdProbe);
}
}  // namespace

// Exported with C linkage so that the name can be looked up unmangled. Registration takes two
// steps here: after RegisterAgent and the name, CompleteRegistration must succeed too, or the
// answer is 0.
extern "C" __attribute__((visibility("default"))) int InitDynamicAgent(TXDynamicAgentRegistration* reg) {
  Report(kEvInit);
  if (TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  if (reg->m_pAgent->SetAgentName("single").Failed()) return 0;
  return reg->m_pAgent->CompleteRegistration(0).Succeeded() ? 1 : 0;
}

// The type is ignored, as the library holds one component.
extern "C" __attribute__((visibility("default"))) TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) {
  return &Procedure;
}

extern "C" __attribute__((visibility("default"))) int ReleaseDynamicAgent() {
  Report(kEvRelease);
  return 1;
}
