/*
 * Keeps one document's sub-storage handles and its summary, each obtained on the first request and
 * then reused. The getters go through Cached, which fills a member slot; the Close methods empty
 * the slot, so the next getter asks the container again. Saving goes through GetSummaryInfo, so a
 * document whose summary nobody asked for still gets one written.
 */
#include "viewhost/user_doc_storage.h"

#include "appframe/doc_engine.h"
#include "appframe/session.h"
#include "settingsreg/registery_section.h"
#include "storecon/storage_container.h"
#include "viewhost/root_summary_info.h"

TX_IMPLEMENT_DYNAMIC(TXUserDocStorage, TXResourceDesc)

TXUserDocStorage::TXUserDocStorage(TXDocEngine* owner, TXResourceDesc* parent, TXStorageContainer* container)
    : TXResourceDesc(owner, parent, container), m_pOwner(owner) {}

TXUserDocStorage::~TXUserDocStorage() { delete m_pSummary; }

TXSuccess TXUserDocStorage::SaveResource(TXStorageContainer* container) {
  if (!container) return TXSuccess::Failure();
  return GetSummaryInfo() ? m_pSummary->SaveToStorage(container) : TXSuccess::Failure();
}

TXStorage* TXUserDocStorage::Cached(TXStorage*& slot, const char* name, bool create) {
  if (slot) return slot;
  TXStorageContainer* c = GetContainer();
  if (!c) return nullptr;
  // A null result is not remembered as a failure: the slot stays empty and the next call tries the
  // container again.
  if (c->HasSubStorage(name) == TXTrue) {
    slot = c->OpenSubStorage(name);
  } else if (create) {
    slot = c->CreateSubStorage(name);
  }
  return slot;
}

void TXUserDocStorage::Close(TXStorage*& slot) {
  // Closing only drops the handle: nothing is lost when it fails.
  if (slot && GetContainer()) (void)GetContainer()->CloseSubStorage(slot);
  // Emptied even without a container or after a failed close, so that no getter hands out the old
  // handle.
  slot = nullptr;
}

TXStorage* TXUserDocStorage::GetDataManagerStorage() { return Cached(m_pDataManagerStorage, kDataManagerStorage, true); }
TXStorage* TXUserDocStorage::GetSheetsStorage() { return Cached(m_pSheetsStorage, kSheetsStorage, true); }
TXStorage* TXUserDocStorage::GetOleItemsStorage() { return Cached(m_pOleItemsStorage, kOleItemsStorage, true); }
TXStorage* TXUserDocStorage::GetPageFormatStorage() { return Cached(m_pPageFormatStorage, kPageFormatStorage, false); }
void TXUserDocStorage::ClosePageFormatStorage() { Close(m_pPageFormatStorage); }
void TXUserDocStorage::CloseSheetsStorage() { Close(m_pSheetsStorage); }
void TXUserDocStorage::CloseOleItemsStorage() { Close(m_pOleItemsStorage); }

_TXRootSummaryInfo* TXUserDocStorage::GetSummaryInfo() {
  if (m_pSummary) return m_pSummary;
  TXString author;
  TXString appName;
  if (m_pOwner) {
    const TXUserObject& user = m_pOwner->GetUserObject();
    // For a user of kind 2 the author comes from the "Setup" section instead of the user object;
    // it stays empty when the section or its "Name" is missing.
    if (user.GetKind() == 2) {
      TXRegisterySection setup = TXCfg_GetRootSection().GetSubSection("Setup");
      if (setup.IsNull() == TXFalse && setup.GetStringValue("Name", author).Failed()) author.Empty();
    } else {
      author = user.GetName();
    }
    appName = m_pOwner->GetApplicationName();
  }
  // Made without an owner so that reading it is not a change; the owner
  // hears of changes from then on.
  m_pSummary = new _TXSummaryInfo(nullptr, author, appName);
  // A damaged summary changes nothing: the document keeps the new one.
  (void)m_pSummary->LoadFromStorage(GetContainer());
  m_pSummary->SetOwner(this);
  return m_pSummary;
}

void TXUserDocStorage::SetModified() {
  if (m_nModified) return;
  m_nModified = 1;
  if (m_pOwner) m_pOwner->SetModified(1);
}
