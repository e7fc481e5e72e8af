// The "REPOSITORY" engine (the local batch server) as a single-component
// agent the module loader opens. Command 1 answers a new repository, 2
// deletes the one in the result slot.
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "repository/local_repository.h"
#include "tx/module_entry.h"

namespace {

TXSuccess TXRepositoryDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* m = dynamic_cast<TXRepositoryMsg*>(&msg);
      if (!m || m->m_nWord != 1) return TXSuccess::Failure();
      m->SetResult(static_cast<TXRepository*>(new TXLocalRepository()));
      m->m_status = TXSuccess::Success();
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease: {
      auto* m = dynamic_cast<TXRepositoryMsg*>(&msg);
      if (!m || !m->GetRepository()) return TXSuccess::Failure();
      delete m->GetRepository();
      m->SetResult(nullptr);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdReleaseEngine:
    case TXMsg::kCmdProbe:
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

int InitDynamicAgent(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  return reg->m_pAgent && reg->m_pAgent->SetAgentName("repository").Succeeded() ? 1 : 0;
}

TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TXRepositoryDynamicProcessMessage; }

int ReleaseDynamicAgent() { return 1; }

}  // namespace

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, InitDynamicAgent),
                  TX_MODULE_ENTRY(kTXOrdinalGetProcedure, GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(kTXOrdinalRelease, ReleaseDynamicAgent))
