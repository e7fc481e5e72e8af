#include "appframe/app_engine.h"

#include <unistd.h>

#include <filesystem>

#include "appframe/doc_engine.h"
#include "appframe/resource_desc.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/msg.h"
#include "widgetkit/user_rights.h"

TX_IMPLEMENT_DYNAMIC(TXAppBusClient, TXBusClient)
TX_IMPLEMENT_DYNAMIC(TXAppEngine, TXAppBusClient)

// The latest application bus client answers widgetkit's right test with
// its session's table, until it goes.
namespace {
const TXAppBusClient* g_rightsClient = nullptr;
}  // namespace

TXAppBusClient::TXAppBusClient() {
  TXSession* session = &m_session;
  TXSetUserRightsSource([session](uint32_t right) { return session->GetRight(right); });
  g_rightsClient = this;
}

TXAppBusClient::~TXAppBusClient() {
  if (g_rightsClient != this) return;
  g_rightsClient = nullptr;
  TXSetUserRightsSource(nullptr);
}

struct TXAppEngine::Document {
  TXDocEngine* engine = nullptr;
  std::unique_ptr<TXResourceMsg> resourceMsg;
  std::unique_ptr<TXStorageContainer> container;
};

TXAppEngine::TXAppEngine(const TXString& applicationName) : m_strApplicationName(applicationName) {}

TXAppEngine::~TXAppEngine() {
  while (!m_documents.empty()) {
    Release(*m_documents.back());
    m_documents.pop_back();
  }
}

TXDocEngine* TXAppEngine::GetDocument(int i) const {
  return i >= 0 && i < GetDocumentCount() ? m_documents[static_cast<size_t>(i)]->engine : nullptr;
}

namespace {

TXString StoreconWhy(const char* what) {
  int32_t e = TXStorecon::GetLastError();
  TXString text = e ? TXStorecon::GetLastErrorText() : TXString("unknown error");
  TXStorecon::ClearLastError();
  return TXString::Formatted("%s (%s)", what, text);
}

}  // namespace

TXDocEngine* TXAppEngine::NewDocument(const TXString& path, TXString& why) {
  std::error_code ec;
  if (std::filesystem::exists(path.str(), ec)) {
    why = TXString::Formatted("%s already exists", path);
    return nullptr;
  }
  TXFileDescriptor file(path);
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
  if (!c) {
    why = StoreconWhy("the document file cannot be made");
    return nullptr;
  }
  return Start(std::move(c), path, true, false, why);
}

TXDocEngine* TXAppEngine::OpenDocument(const TXString& path, TXString& why, bool readOnly) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path.str(), ec)) {
    why = TXString::Formatted("%s does not exist", path);
    return nullptr;
  }
  // A file this process may not write (its mode, a read-only file system)
  // is still read: the document is then read-only.
  readOnly = readOnly || ::access(path.c_str(), W_OK) != 0;
  TXFileDescriptor file(path);
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, readOnly ? 2 : 0, 1));
  if (!c) {
    why = StoreconWhy("the document cannot be opened");
    return nullptr;
  }
  return Start(std::move(c), path, false, readOnly, why);
}

TXDocEngine* TXAppEngine::NewDocumentInMemory(TXMemoryStorageFile* file, TXString& why) {
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(file, 2, 0, 1));
  if (!c) {
    why = StoreconWhy("the document cannot be made");
    return nullptr;
  }
  return Start(std::move(c), "", true, false, why);
}

TXDocEngine* TXAppEngine::OpenDocumentInMemory(TXMemoryStorageFile* file, TXString& why) {
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(file, 2, 0, 1));
  if (!c) {
    why = StoreconWhy("the document cannot be opened");
    return nullptr;
  }
  return Start(std::move(c), "", false, false, why);
}

TXDocEngine* TXAppEngine::Start(std::unique_ptr<TXStorageContainer> container, const TXString& path, bool isNew,
                                bool readOnly, TXString& why) {
  auto doc = std::make_unique<Document>();
  doc->container = std::move(container);

  TXMsg msg(this, kDocEngineName);
  msg.m_nCommand = TXMsg::kCmdNew;
  if (msg.m_nTarget == 0) {
    why = TXString::Formatted("the engine %s is not served", kDocEngineName);
    return nullptr;
  }
  if (TXBus::SendMessage(msg).Failed() || !msg.GetResult()) {
    why = TXString::Formatted("the engine %s made no document engine", kDocEngineName);
    return nullptr;
  }
  doc->engine = static_cast<TXDocEngine*>(msg.GetResult());

  TXResourceDesc* directory = nullptr;
  doc->resourceMsg.reset(doc->engine->CreateResourceMsg(doc->engine));
  if (doc->resourceMsg) {
    doc->resourceMsg->m_pContainer = doc->container.get();
    doc->resourceMsg->m_nCommand = TXMsg::kCmdNew;
    if (TXBus::SendMessage(*doc->resourceMsg).Failed() || !doc->resourceMsg->GetResource()) {
      why = TXString::Formatted("the engine %s made no storage directory",
                                TXBus::GetEngineName(doc->resourceMsg->m_nTarget));
      Release(*doc);
      return nullptr;
    }
    directory = doc->resourceMsg->GetResource();
  }
  doc->engine->AttachDocument(directory, doc->container.get(), path, readOnly);
  TXSuccess ready = isNew ? doc->engine->NewDocument() : doc->engine->OpenDocument();
  if (ready.Failed()) {
    why = doc->engine->GetLastError().IsEmpty() ? TXString("the document could not be read")
                                                : doc->engine->GetLastError();
    Release(*doc);
    return nullptr;
  }
  m_documents.push_back(std::move(doc));
  return m_documents.back()->engine;
}

void TXAppEngine::Release(Document& doc) {
  if (doc.engine) {
    TXMsg bye(this, kDocEngineName);
    bye.m_nCommand = TXMsg::kCmdRelease;
    bye.SetResult(doc.engine);
    TXBus::SendMessage(bye);
    doc.engine = nullptr;
  }
  if (doc.resourceMsg && doc.resourceMsg->GetResource()) {
    doc.resourceMsg->m_nCommand = TXMsg::kCmdRelease;
    TXBus::SendMessage(*doc.resourceMsg);
  }
  doc.resourceMsg.reset();
  doc.container.reset();
}

TXSuccess TXAppEngine::CloseDocument(TXDocEngine* engine, TXString& why) {
  for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
    if ((*it)->engine != engine) continue;
    if (engine->CanClose() != 1) {
      why = "the document cannot be closed now";
      return TXSuccess();
    }
    Release(**it);
    m_documents.erase(it);
    return TXSuccess::Success();
  }
  why = "not an open document";
  return TXSuccess();
}
