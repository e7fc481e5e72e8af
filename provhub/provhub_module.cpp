// provhub's module entry: InitDynamicAgent registers the "READ31" agent
// and names it "r31ms"; the message procedure makes an agent for command 1
// and deletes the one given with command 2.
#include <new>

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "provhub/migration_agent.h"
#include "provhub/migration_texts.h"
#include "tx/module_entry.h"
#include "tx/msg.h"

namespace {

TXSuccess TX31MigrationDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* agent = new (std::nothrow) TX31MigrationAgent(msg.m_pSender);
      if (!agent) return TXSuccess::Failure();
      // The program takes the result as its view of the agent.
      msg.SetResult(static_cast<TX31MigrationInterface*>(agent));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease: {
      auto* agent = static_cast<TX31MigrationInterface*>(msg.GetResult());
      if (!agent) return TXSuccess::Failure();
      delete agent;
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdReleaseEngine:
      return TXSuccess::Success();  // nothing to release beyond the agents
    default:
      return TXSuccess::Failure();
  }
}

int TX31MigrationDownDynamicInit(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  if (!reg->m_pAgent || reg->m_pAgent->SetAgentName("r31ms").Failed()) return 0;
  tx31::RegisterTexts();
  return 1;
}

int InitDynamicAgent(TXDynamicAgentRegistration* reg) { return TX31MigrationDownDynamicInit(reg); }

// The argument is ignored.
TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TX31MigrationDynamicProcessMessage; }

int ReleaseDynamicAgent() { return 1; }

}  // namespace

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(2, InitDynamicAgent), TX_MODULE_ENTRY(3, GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(4, ReleaseDynamicAgent))
