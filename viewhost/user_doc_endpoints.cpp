/*
 * Answers the bus messages that create and delete document engines and their storage directories.
 * Each request carries its object in the message: creation puts a new one in, release deletes the
 * one found there and empties the slot. An engine is built for the application behind the sender,
 * while a directory needs a document engine as sender, so the engine must exist before its
 * directory. The entry at the end makes both endpoints for the module loader.
 */
#include "viewhost/user_doc_endpoints.h"

#include <new>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "tx/module_entry.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_msgs.h"
#include "viewhost/user_doc_storage.h"
#include "viewhost/user_doc_template.h"

TXUserDocEngineEndpoint::TXUserDocEngineEndpoint(TXBusContext* context)
    : TXBusEndpoint(context, TXUserDocEngMsg::kEngineName),
      m_nEngineId(TXBus::GetEngineId(TXUserDocEngMsg::kEngineName)) {}

TXUserDocEngineEndpoint::~TXUserDocEngineEndpoint() {
  // Runs only when the template was made through this endpoint.
  if (m_bTemplateHolder) TXReleaseDocTemplate();  // an endpoint deleted without its unload
}

TXSuccess TXUserDocEngineEndpoint::OnMessage(TXMsg& msg) {
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew: {
      // The sender is the bus client of the application engine that will
      // own the document.
      const auto* client = dynamic_cast<const TXAppBusClient*>(msg.m_pSender);
      TXAppEngine* app = client ? client->GetAppEngine() : nullptr;
      auto* engine = new (std::nothrow) _TXUserDocEngine(app);
      if (!engine) return TXSuccess::Failure();
      // The slot is untyped, so the pointer is stored as a TXDocEngine, the very type the release
      // casts back to; storing the derived type could give a wrong address there.
      msg.SetResult(static_cast<TXDocEngine*>(engine));
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      delete static_cast<TXDocEngine*>(msg.GetResult());
      msg.SetResult(nullptr);
      return TXSuccess::Success();
    case TXMsg::kCmdSpecific:
      // The document template and the OLE registration, once.
      if (!m_bTemplateHolder && TXCreateDocTemplate().Failed()) return TXSuccess::Failure();
      // From here on the command succeeds without building the template again.
      m_bTemplateHolder = true;
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

void TXUserDocEngineEndpoint::OnLoad() {}
void TXUserDocEngineEndpoint::OnUnload() { TXReleaseDocTemplate(); }
int TXUserDocEngineEndpoint::IsAvailable() const { return 1; }

TXUserDocResEndpoint::TXUserDocResEndpoint(TXBusContext* context)
    : TXBusEndpoint(context, TXUserDocResMsg::kEngineName),
      m_nEngineId(TXBus::GetEngineId(TXUserDocResMsg::kEngineName)) {}

TXUserDocResEndpoint::~TXUserDocResEndpoint() = default;

TXSuccess TXUserDocResEndpoint::OnMessage(TXMsg& msg) {
  // Null for a message that carries no resource; the commands below then fail before touching it.
  auto* res = dynamic_cast<TXResourceMsg*>(&msg);
  switch (msg.m_nCommand) {
    case TXMsg::kCmdNew:
    case TXMsg::kCmdSpecific: {
      // The directory's owner is the sender: it must be a document engine.
      auto* owner = const_cast<_TXUserDocEngine*>(dynamic_cast<const _TXUserDocEngine*>(msg.m_pSender));
      // Without a document engine as sender the directory would have no owner.
      if (!res || !owner) return TXSuccess::Failure();
      auto* directory = new (std::nothrow) TXUserDocStorage(owner, res->m_pParentDesc, res->m_pContainer);
      if (!directory) return TXSuccess::Failure();
      res->SetResource(directory);
      return TXSuccess::Success();
    }
    case TXMsg::kCmdRelease:
      if (!res) return TXSuccess::Failure();
      // Deleting an empty resource is harmless, and clearing it keeps a repeated release from
      // deleting twice.
      delete res->GetResource();
      res->SetResource(nullptr);
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}

void TXUserDocResEndpoint::OnLoad() {}
void TXUserDocResEndpoint::OnUnload() {}
int TXUserDocResEndpoint::IsAvailable() const { return 1; }

namespace txviewhost {

void CreateUserDocEndpoints(TXBusContext* context, TXBusEndpointList* list) {
  if (!list) return;
  list->Append(new (std::nothrow) TXUserDocEngineEndpoint(context));
  list->Append(new (std::nothrow) TXUserDocResEndpoint(context));
}

}  // namespace txviewhost

TX_MODULE_ENTRIES(TX_MODULE_ENTRY(kTXOrdinalCreateEndpoints, txviewhost::CreateUserDocEndpoints))
