// The "REPOSITORY" engine (the local batch server) as a single-component
// agent the module loader opens. Command 1 answers a new repository, 2
// deletes the one in the result slot.
#include "eventwire/agent_module.h"
#include "repository/local_repository.h"

namespace {

TXSuccess TXRepositoryDynamicProcessMessage(TXMsg& msg) {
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

}  // namespace

TX_SINGLE_AGENT_MODULE("repository", TXRepositoryDynamicProcessMessage)
