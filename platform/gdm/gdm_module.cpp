// The "GDM" engine as a single-component agent the module loader opens.
#include "eventwire/agent_registration.h"
#include "eventwire/bus.h"
#include "gdm/gdm_engine.h"
#include "tx/gdm_msg.h"
#include "tx/module_entry.h"

namespace {

TXSuccess TXGdmDynamicProcessMessage(TXMsg& msg, TXDynamicAgentRegistration*) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew:
    case TXMsg::kCmdSpecific:
    case TXMsg::kCmdRelease: {
      // Only the engine's own message carries the storage and the document.
      auto* gdmMsg = dynamic_cast<TXGdmMsg*>(&msg);
      if (!gdmMsg) return TXSuccess::Failure();
      TXGeneralDataManager* manager = gdmMsg->GetDataManager();
      TXSuccess r = TXGdmEngine::Command(static_cast<int32_t>(msg.m_nCommand), gdmMsg->m_pStorage,
                                         gdmMsg->m_pDocEngine, manager, &gdmMsg->m_strError);
      if (r.Succeeded()) gdmMsg->SetDataManager(manager);
      return r;
    }
    case TXMsg::kCmdReleaseEngine:  // the engine stays loaded until exit
    case TXMsg::kCmdProbe:
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

int InitDynamicAgent(TXDynamicAgentRegistration* reg) {
  if (!reg || TXBus::RegisterAgent(reg, 0).Failed()) return 0;
  return reg->m_pAgent && reg->m_pAgent->SetAgentName("gdm").Succeeded() ? 1 : 0;
}

TXDynamicProcessMessage GetDynamicProcessMessage(uint32_t) { return &TXGdmDynamicProcessMessage; }

int ReleaseDynamicAgent() { return 1; }

}  // namespace

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalInit, InitDynamicAgent),
                  TX_MODULE_ENTRY(kTXOrdinalGetProcedure, GetDynamicProcessMessage),
                  TX_MODULE_ENTRY(kTXOrdinalRelease, ReleaseDynamicAgent))
