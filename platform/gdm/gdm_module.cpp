// The "GDM" engine as a single-component agent the module loader opens.
#include "eventwire/agent_module.h"
#include "gdm/gdm_engine.h"
#include "tx/gdm_msg.h"

namespace {

TXSuccess TXGdmDynamicProcessMessage(TXMsg& msg) {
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

}  // namespace

TX_SINGLE_AGENT_MODULE("gdm", TXGdmDynamicProcessMessage)
