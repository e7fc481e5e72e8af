// relaypost's module entry, exported by name: the module loader opens the
// library, InitDynamicAgent registers "BATCHCLIENT" and names the agent
// "batcli", and the message procedure makes and deletes batch clients.
#include <new>

#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "relaypost/batch_client.h"
#include "relaypost/send_dialog.h"
#include "tx/msg.h"

namespace {

TXSuccess TXBatchCliDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      auto* client = new (std::nothrow) TXBatchClientAgent(msg.m_pSender);
      if (!client) return TXSuccess::Failure();
      // The program takes the result as its view of the client.
      msg.SetResult(static_cast<_TXBatchClient*>(client));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<_TXBatchClient*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    case TXMsg::kCmdReleaseEngine:
      return TXSuccess::Success();  // nothing to release beyond the clients
    default:
      return TXSuccess::Failure();
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int InitDynamicAgent(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  TXRegisterBatchClientResources();
  return reg->m_pAgent && reg->m_pAgent->SetAgentName("batcli").Succeeded() ? 1 : 0;
}

// The argument is ignored; the loader resolves the entry by name.
extern "C" __attribute__((visibility("default"))) TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) {
  return &TXBatchCliDynamicProcessMessage;
}

extern "C" __attribute__((visibility("default"))) int ReleaseDynamicAgent() { return 1; }
