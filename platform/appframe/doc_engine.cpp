#include "appframe/doc_engine.h"

#include "appframe/app_engine.h"
#include "appframe/resource_desc.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

TX_IMPLEMENT_DYNAMIC(TXDocEngine, TXBusClient)

TXDocEngine::TXDocEngine(TXAppEngine* appEngine) : m_pAppEngine(appEngine) {}

TXDocEngine::~TXDocEngine() = default;

void TXDocEngine::SetProgress(int32_t position, int relative) {
  m_nProgress = relative ? m_nProgress + position : position;
  m_progressLog.push_back({position, relative, m_nProgress});
}

bool TXDocEngine::IsBusy() { return m_nBusy != 0; }

void TXDocEngine::BeginCommand() { ++m_nBusy; }

void TXDocEngine::EndCommand() {
  if (m_nBusy > 0) --m_nBusy;
}

TXFirst* TXDocEngine::CreateDocGUI(int) { return nullptr; }

int TXDocEngine::CanClose() { return IsBusy() ? 0 : 1; }

bool TXDocEngine::IsModified() { return m_bModified; }

TXString TXDocEngine::GetDocumentName() {
  if (m_strPath.IsEmpty()) return "Untitled";
  int slash = m_strPath.ReverseFind('/');
  return slash < 0 ? m_strPath : m_strPath.Mid(slash + 1);
}

TXSuccess TXDocEngine::NewDocument() { return TXSuccess::Success(); }
TXSuccess TXDocEngine::OpenDocument() { return TXSuccess::Success(); }
TXStorageContainer* TXDocEngine::GetContainer() { return m_pContainer; }
void TXDocEngine::SetModified(int modified) { m_bModified = modified != 0; }
TXFirst* TXDocEngine::GetPageSetup() { return nullptr; }
TXSuccess TXDocEngine::SaveSubordinates() { return TXSuccess::Success(); }
TXResourceMsg* TXDocEngine::CreateResourceMsg(const TXBusClient*) { return nullptr; }

TXSuccess TXDocEngine::Save() {
  if (IsBusy()) {
    SetLastError("the document is busy");
    return TXSuccess();
  }
  if (m_bReadOnly || !m_pContainer) {
    SetLastError(m_pContainer ? "the document is read-only" : "the document has no container");
    return TXSuccess();
  }
  if (SaveSubordinates().Failed()) {
    if (m_strLastError.IsEmpty()) SetLastError("the document's contents could not be written");
    return TXSuccess();
  }
  // The description's own resource (the summary) is part of the save: when
  // it cannot be written the file is not replaced.
  if (m_pDirectory && m_pDirectory->SaveResource(m_pContainer).Failed()) {
    SetLastError("the document summary could not be written");
    return TXSuccess();
  }
  if (m_pContainer->Commit().Failed()) {
    SetLastError(TXString::Formatted("the file could not be written (%s)",
                                     TXStorecon::GetErrorText(TXStorecon::GetLastError())));
    return TXSuccess();
  }
  SetLastError("");
  SetModified(0);
  return TXSuccess::Success();
}

void TXDocEngine::AttachDocument(TXResourceDesc* directory, TXStorageContainer* container, const TXString& path,
                                 bool readOnly) {
  m_pDirectory = directory;
  m_pContainer = container;
  m_strPath = path;
  m_bReadOnly = readOnly;
}

const TXUserObject& TXDocEngine::GetUserObject() const {
  static const TXUserObject kNobody;
  return m_pAppEngine ? m_pAppEngine->GetSession().GetUser() : kNobody;
}

TXString TXDocEngine::GetApplicationName() const {
  return m_pAppEngine ? m_pAppEngine->GetApplicationName() : TXString();
}
