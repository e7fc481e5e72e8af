/*
 * Creates, opens, saves and closes an application's documents by sending messages to engines on a
 * bus. The new and open variants prepare a storage container and hand it to Start, which obtains a
 * document engine, attaches a storage directory, initialises or reads the content and builds the
 * GUI. Only a document that passes those steps enters m_documents. Release undoes them in an order
 * that matters, also for a half-built document. The bus client forwards document requests to its
 * engine and lends its session's rights table to the widget layer, while the auto-save timer finds
 * its engine through a file-level pointer.
 */
#include "appframe/app_engine.h"

#include <unistd.h>

#include <filesystem>

#include "appframe/application.h"
#include "appframe/doc_engine.h"
#include "appframe/doc_gui.h"
#include "mfc/doc_template.h"
#include "mfc/document.h"
#include "mfc/mdi_frame_wnd.h"
#include "mfc/win_app.h"
#include "appframe/resource_desc.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "settingsreg/report_user_preferences.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/msg.h"
#include "widgetkit/message_box.h"
#include "widgetkit/user_rights.h"
#include "win32/message_queue.h"
#include "win32/timer.h"

TX_IMPLEMENT_DYNAMIC(TXAppBusClient, TXBusClient)

// The latest application bus client answers widgetkit's right test with
// its session's table, until it goes.
namespace {
const TXAppBusClient* g_rightsClient = nullptr;
}  // namespace

TXAppBusClient::TXAppBusClient(TXAppEngine* engine) : m_pEngine(engine) {
  TXSession* session = &m_session;
  // The callback holds the address of the m_session member, so this client must stay where it is
  // for as long as the source is installed.
  TXSetUserRightsSource([session](uint32_t right) { return session->GetRight(right); });
  g_rightsClient = this;
}

TXAppBusClient::~TXAppBusClient() {
  // With clients A and then B, destroying A leaves B's source in place. Destroying B removes the
  // source and does not bring A's back.
  if (g_rightsClient != this) return;
  g_rightsClient = nullptr;
  TXSetUserRightsSource(nullptr);
}

void TXAppBusClient::SetLaunchRequest(std::unique_ptr<TXLaunchRequest> request) {
  m_launchRequest = std::move(request);
}

TXDocEngine* TXAppBusClient::NewDocument(int value1, int value2) {
  (void)value1;
  (void)value2;
  if (!m_pEngine) return nullptr;
  TXString why;
  // The reason for a failure stays in the local string; callers of this entry point learn only
  // that the result is null.
  TXDocEngine* doc = m_pEngine->NewDocumentInMemory(nullptr, why);
  return doc;
}

TXDocEngine* TXAppBusClient::OpenDocument(const TXFileDescriptor* file, int a, int b, int c) {
  (void)a;
  (void)b;
  (void)c;
  if (!m_pEngine || !file) return nullptr;
  TXString why;
  // Goes straight to the engine's OpenDocument, so unlike OpenFile it shows no message box and
  // leaves the most-recently-used list alone.
  return m_pEngine->OpenDocument(file->GetFullPath(), why);
}

void TXAppBusClient::CloseDocument(TXSuccess& result, TXDocEngine* engine, int mode) {
  // Mode 3 asks the user to save a modified document first (a cancel keeps
  // it open); mode 2 closes at once.
  auto* gui = engine ? dynamic_cast<TXDocGUI*>(engine->GetDocGUI()) : nullptr;
  // CanClose is asked before the save prompt, so the user is not questioned about a document that
  // will be refused anyway; the engine's CloseDocument then reports that refusal. A non-null gui
  // implies a non-null engine here.
  if (mode == 3 && gui && engine->CanClose() == 1 && gui->SaveIfModified().Failed()) {
    result = TXSuccess::Failure();
    return;
  }
  TXString why;
  result = m_pEngine ? m_pEngine->CloseDocument(engine, why) : TXSuccess::Failure();
}

void TXAppBusClient::ApplicationExit(TXSuccess& result) {
  // This only posts the end of the message loop. Documents stay open until the loop has ended and
  // the engine's close step runs.
  PostQuitMessage(0);
  result = TXSuccess::Success();
}

// The document engine is held as a plain pointer because it is handed back by a bus message, not
// deleted; the other fields are owned. Dropping a Document without Release would send no release
// messages.
struct TXAppEngine::Document {
  TXDocEngine* engine = nullptr;
  // Kept for the document's whole life: the message that obtained the storage directory is sent
  // again, with the release command, to give it back.
  std::unique_ptr<TXResourceMsg> resourceMsg;
  std::unique_ptr<TXStorageContainer> container;
  // A new document held in memory until it is saved.
  std::unique_ptr<TXMemoryStorageFile> memory;
};

TXAppEngine::TXAppEngine(const TXString& applicationName) : m_strApplicationName(applicationName) {}

TXAppEngine::~TXAppEngine() {
  // The timer goes first so that no tick can reach an engine being destroyed. Release still needs
  // the bus client, which is alive because members are destroyed only after this body.
  StopAutomaticSave();
  while (!m_documents.empty()) {
    Release(*m_documents.back());
    m_documents.pop_back();
  }
}

std::unique_ptr<TXAppBusClient> TXAppEngine::CreateBusClient() { return std::make_unique<TXAppBusClient>(this); }

TXAppBusClient* TXAppEngine::GetBusClient() {
  // Made on demand and not in the constructor, where a virtual call would not reach a derived
  // class's CreateBusClient.
  if (!m_busClient) m_busClient = CreateBusClient();
  return m_busClient.get();
}

TXSuccess TXAppEngine::InitEngine() { return TXSuccess::From(GetBusClient() != nullptr); }

TXSuccess TXAppEngine::WriteLastOpenList() const {
  // Documents without a path, such as new ones held in memory, are left out. When none has a path
  // an empty list is written.
  std::vector<TXFileDescriptor> open;
  for (const auto& d : m_documents)
    if (d->engine && !d->engine->GetPath().IsEmpty()) open.emplace_back(d->engine->GetPath());
  return TXPrfUser_SetLastOpenDocFileDescList(open);
}

TXSuccess TXAppEngine::FrameCloseStep() {
  m_bFrameListWritten = true;
  return WriteLastOpenList();
}

TXSuccess TXAppEngine::CloseStep() {
  // Documents the window closed were listed by its close step: an empty
  // list now would lose them.
  const TXSuccess written =
      m_bFrameListWritten && m_documents.empty() ? TXSuccess::Success() : WriteLastOpenList();
  // The list is written before this loop because the paths come from the engines released here. A
  // failed write does not stop the closing; it is only returned. CanClose is not asked.
  while (!m_documents.empty()) {
    Release(*m_documents.back());
    m_documents.pop_back();
  }
  m_pActive = nullptr;
  return written;
}

TXDocEngine* TXAppEngine::OpenFile(const TXFileDescriptor* file) {
  // Cleared on each attempt, so the text belongs to the latest one. A null file leaves it empty
  // and shows no message.
  m_strLastOpenError.Empty();
  if (!file) return nullptr;
  TXDocEngine* doc = OpenDocument(file->GetFullPath(), m_strLastOpenError);
  if (doc) AddToMRU(file->GetFullPath());
  else TellOpenFailure(*file, m_strLastOpenError);
  return doc;
}

void TXAppEngine::TellOpenFailure(const TXFileDescriptor& file, const TXString& why) {
  // When OpenFile calls this, why is m_strLastOpenError itself and the assignment changes nothing;
  // it matters for callers that bring their own text.
  m_strLastOpenError = why;
  (void)TXMessageBox(TXString::Formatted("The file %s cannot be opened%s", file.GetFullPath(),
                                         why.IsEmpty() ? TXString() : TXString(": ") + why),
                     m_strApplicationName);  // an information: only OK
}

int TXAppEngine::RunAutomaticSave() {
  int saved = 0;
  for (const auto& d : m_documents) {
    // Documents without a file are passed over, so the timer never has to ask for a name;
    // read-only and unmodified ones are skipped too. The count covers successful saves only.
    if (!d->engine || d->engine->GetPath().IsEmpty() || d->engine->IsReadOnly() || !d->engine->IsModified()) continue;
    if (d->engine->Save().Succeeded()) ++saved;
  }
  return saved;
}

namespace {
// The timer callback's parameters carry no engine, so the tick finds it here.
TXAppEngine* g_autoSaveEngine = nullptr;
void AutoSaveTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_autoSaveEngine) (void)g_autoSaveEngine->RunAutomaticSave();  // a failed save keeps its mark for the next tick
}
}  // namespace

void TXAppEngine::StartAutomaticSave() {
  // A repeated start first kills the earlier timer, so a changed delay takes effect and two timers
  // never run for one engine.
  StopAutomaticSave();
  const uint16_t minutes = GetAutoSaveDelay();
  if (minutes == 0) return;
  g_autoSaveEngine = this;
  // Minutes become milliseconds: 10 gives 600000. The largest 16-bit delay, 65535, gives
  // 3932100000, which still fits an unsigned 32-bit value.
  m_nAutoSaveTimer = SetTimer(nullptr, 0, static_cast<UINT>(minutes) * 60000u, &AutoSaveTick);
}

void TXAppEngine::StopAutomaticSave() {
  if (m_nAutoSaveTimer) (void)KillTimer(nullptr, m_nAutoSaveTimer);
  m_nAutoSaveTimer = 0;
  // Another engine may have taken over the pointer since; only the current owner clears it.
  if (g_autoSaveEngine == this) g_autoSaveEngine = nullptr;
}

TXSuccess TXAppEngine::ForwardExit(TXSuccess& result) {
  // Goes through the bus client's virtual method, so a derived client can change what an exit
  // does. The result is both filled in for the caller and returned.
  GetBusClient()->ApplicationExit(result);
  return result;
}

// False stands for an unknown command and also for a known one that did not succeed, such as a
// close the user cancelled. The open dialog command answers true whatever the dialog led to.
bool TXAppEngine::OnCommand(const TXCommand& command) {
  const uint16_t id = command.id;
  if (id == kTXCmdFileNew) return GetBusClient()->NewDocument(1, 0) != nullptr;
  if (id == kTXCmdFileOpen) {
    OpenDocumentDialog();
    return true;
  }
  if (id == kTXCmdFileClose) {
    if (!m_pActive) return false;
    TXSuccess closed;
    GetBusClient()->CloseDocument(closed, m_pActive, 3);
    return closed.Succeeded();
  }
  if (id >= kTXCmdFileMru1 && id < kTXCmdFileMru1 + 16) {
    // The offset from the first command is the list index: kTXCmdFileMru1 + 2 opens m_mru[2]. An
    // id in the range but beyond the current list is refused.
    size_t i = id - kTXCmdFileMru1;
    if (i >= m_mru.size()) return false;
    TXFileDescriptor file(m_mru[i]);
    return OpenFile(&file) != nullptr;
  }
  if (id == kTXCmdAppExit) {
    TXSuccess result;
    return ForwardExit(result).Succeeded();
  }
  return false;
}

// The answer tells whether the id is known here, not whether it is enabled: a close without an
// active document answers true with enabled set to false.
bool TXAppEngine::OnUpdateCommandStatus(TXCommandStatus& status) {
  const uint16_t id = status.id;
  if (id == kTXCmdFileNew || id == kTXCmdFileOpen || id == kTXCmdAppExit) {
    status.enabled = true;
    return true;
  }
  if (id == kTXCmdFileClose) {
    status.enabled = m_pActive != nullptr;
    return true;
  }
  if (id >= kTXCmdFileMru1 && id < kTXCmdFileMru1 + 16) {
    status.enabled = static_cast<size_t>(id - kTXCmdFileMru1) < m_mru.size();
    return true;
  }
  return false;
}

void TXAppEngine::SetMRUListLength(int length) {
  // Clamped to 0..16 to match the sixteen command ids that OnCommand accepts. Shortening the list
  // drops the oldest entries.
  m_nMruLength = length < 0 ? 0 : (length > 16 ? 16 : length);
  if (m_mru.size() > static_cast<size_t>(m_nMruLength)) m_mru.resize(static_cast<size_t>(m_nMruLength));
}

void TXAppEngine::AddToMRU(const TXString& path) {
  if (m_nMruLength == 0) return;
  // Erasing first keeps a path from appearing twice. With length 4 and the list a, b, c, d,
  // opening c gives c, a, b, d, and opening e gives e, a, b, c.
  std::erase(m_mru, path);
  m_mru.insert(m_mru.begin(), path);
  if (m_mru.size() > static_cast<size_t>(m_nMruLength)) m_mru.resize(static_cast<size_t>(m_nMruLength));
}

TXDocEngine* TXAppEngine::GetDocument(int i) const {
  return i >= 0 && i < GetDocumentCount() ? m_documents[static_cast<size_t>(i)]->engine : nullptr;
}

namespace {

// Builds a reason such as "the document cannot be opened (unknown error)". The storage error text
// is read before the error is cleared, and clearing keeps it from being reported for a later
// failure.
TXString StoreconWhy(const char* what) {
  int32_t e = TXStorecon::GetLastError();
  TXString text = e ? TXStorecon::GetLastErrorText() : TXString("unknown error");
  TXStorecon::ClearLastError();
  return TXString::Formatted("%s (%s)", what, text);
}

}  // namespace

TXDocEngine* TXAppEngine::NewDocument(const TXString& path, TXString& why) {
  std::error_code ec;
  // The error_code overload does not throw. A probe that fails counts as "not there", and opening
  // the container then decides.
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
  // Directories and paths that cannot be examined are refused here as well, before any container
  // is opened.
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
  // Without a file of the caller's the document keeps its own.
  std::unique_ptr<TXMemoryStorageFile> own;
  if (!file) {
    own = std::make_unique<TXMemoryStorageFile>();
    file = own.get();
  }
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(file, 2, 0, 1));
  if (!c) {
    why = StoreconWhy("the document cannot be made");
    return nullptr;
  }
  // Moving the owner leaves the memory file at the same address, so the container opened over it
  // stays valid.
  return Start(std::move(c), "", true, false, why, std::move(own));
}

TXDocEngine* TXAppEngine::OpenDocumentInMemory(TXMemoryStorageFile* file, TXString& why) {
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(file, 2, 0, 1));
  if (!c) {
    why = StoreconWhy("the document cannot be opened");
    return nullptr;
  }
  return Start(std::move(c), "", false, false, why);
}

// Takes ownership of the container and of the memory file, if any. On failure it returns null with
// the reason in why, and neither the document list nor the active document changes.
TXDocEngine* TXAppEngine::Start(std::unique_ptr<TXStorageContainer> container, const TXString& path, bool isNew,
                                bool readOnly, TXString& why, std::unique_ptr<TXMemoryStorageFile> memory) {
  auto doc = std::make_unique<Document>();
  doc->container = std::move(container);
  doc->memory = std::move(memory);

  TXMsg msg(GetBusClient(), kDocEngineName);
  msg.m_nCommand = TXMsg::kCmdNew;
  if (msg.m_nTarget == 0) {
    why = TXString::Formatted("the engine %s is not served", kDocEngineName);
    return nullptr;
  }
  if (TXBus::SendMessage(msg).Failed() || !msg.GetResult()) {
    why = TXString::Formatted("the engine %s made no document engine", kDocEngineName);
    return nullptr;
  }
  // The cast is unchecked: whatever serves kDocEngineName must answer with a TXDocEngine.
  doc->engine = static_cast<TXDocEngine*>(msg.GetResult());

  TXResourceDesc* directory = nullptr;
  // An engine may have no resource message; it is then attached with a null directory.
  doc->resourceMsg.reset(doc->engine->CreateResourceMsg(doc->engine));
  if (doc->resourceMsg) {
    // The message only borrows the container; the Document keeps owning it.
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
  // Attaching comes before NewDocument or OpenDocument, which take no arguments and depend on what
  // was attached.
  doc->engine->AttachDocument(directory, doc->container.get(), path, readOnly);
  TXSuccess ready = isNew ? doc->engine->NewDocument() : doc->engine->OpenDocument();
  if (ready.Failed()) {
    why = doc->engine->GetLastError().IsEmpty() ? TXString("the document could not be read")
                                                : doc->engine->GetLastError();
    Release(*doc);
    return nullptr;
  }
  if (StartGUI(doc->engine, isNew).Failed()) {
    why = doc->engine->GetLastError().IsEmpty() ? TXString("the document's windows could not be made")
                                                : doc->engine->GetLastError();
    Release(*doc);
    return nullptr;
  }
  // Until this point the document is not listed, so code run by the GUI steps still sees the
  // previous active document and does not find this one through GetDocument.
  m_documents.push_back(std::move(doc));
  m_pActive = m_documents.back()->engine;
  m_bFrameListWritten = false;  // the window stayed: the list is written again at the end
  return m_pActive;
}

TXSuccess TXAppEngine::StartGUI(TXDocEngine* engine, bool isNew) {
  TXFirst* made = engine->CreateDocGUI(0);
  // A document engine without a GUI is a valid case, so this counts as success.
  if (!made) return TXSuccess::Success();
  // The engine gets the GUI before its type is checked, because Release finds the object to delete
  // through GetDocGUI.
  engine->SetDocGUI(made);
  auto* gui = dynamic_cast<TXDocGUI*>(made);
  if (!gui) return TXSuccess::Success();
  // Windows only inside a multi-document main window.
  CWinApp* app = AfxGetApp();
  CDocTemplate* t = app && app->GetDocTemplateCount() > 0 ? app->GetDocTemplate(0) : nullptr;
  CWnd* main = AfxGetMainWnd();
  if (t && main && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
    if (CDocument* document = t->CreateNewDocument()) {
      gui->SetMFCDocument(document);
      gui->OnMFCDocumentMade();
      // A document in memory has no path yet, so its name is used instead.
      document->SetPathName(engine->GetPath().IsEmpty() ? engine->GetDocumentName() : engine->GetPath());
      // A frame that fails takes its view with it: the document must not
      // close itself then.
      const bool autoDelete = document->m_bAutoDelete;
      document->m_bAutoDelete = false;
      CFrameWnd* frame = t->CreateNewFrame(document, nullptr);
      document->m_bAutoDelete = autoDelete;
      if (frame) {
        t->InitialUpdateFrame(frame, document, TRUE);
      } else {
        // The GUI lets go of the document before it is deleted, or it would keep a dangling
        // pointer. The flow then continues without a window instead of failing.
        gui->SetMFCDocument(nullptr);
        t->RemoveDocument(document);
        delete document;
      }
    }
  }
  // The document view is made whether or not windows were created above; only the result of
  // attaching decides success.
  if (TXFirst* view = gui->CreateDocView()) gui->AddView(view);
  return gui->AttachDocument(isNew ? 1 : 0);
}

// Each part is tested before it is given back, so this serves finished documents and those that
// Start abandoned halfway.
void TXAppEngine::Release(Document& doc) {
  if (doc.engine && doc.engine->GetDocGUI()) {
    TXFirst* gui = doc.engine->GetDocGUI();
    // Detached before the delete, so the engine never holds a pointer to a deleted GUI while it is
    // being released.
    doc.engine->SetDocGUI(nullptr);
    delete gui;
  }
  if (doc.engine) {
    TXMsg bye(GetBusClient(), kDocEngineName);
    bye.m_nCommand = TXMsg::kCmdRelease;
    // The result field, which brought the engine on creation, here tells the receiver which engine
    // to take back.
    bye.SetResult(doc.engine);
    (void)TXBus::SendMessage(bye);  // the engine is given back either way: nothing here still holds it
    doc.engine = nullptr;
  }
  if (doc.resourceMsg && doc.resourceMsg->GetResource()) {
    doc.resourceMsg->m_nCommand = TXMsg::kCmdRelease;
    (void)TXBus::SendMessage(*doc.resourceMsg);  // likewise the storage directory
  }
  doc.resourceMsg.reset();
  // The container goes before the memory file it was opened over.
  doc.container.reset();
  doc.memory.reset();
}

TXSuccess TXAppEngine::CloseDocument(TXDocEngine* engine, TXString& why) {
  for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
    if ((*it)->engine != engine) continue;
    // Checked before anything is released, so a refusal leaves the document fully usable.
    if (engine->CanClose() != 1) {
      why = "the document cannot be closed now";
      return TXSuccess::Failure();
    }
    Release(**it);
    m_documents.erase(it);
    // After Release the engine pointer is only compared, not followed. With A, B and C open and C
    // active, closing C makes B active, while closing A leaves C active.
    if (m_pActive == engine) m_pActive = m_documents.empty() ? nullptr : m_documents.back()->engine;
    return TXSuccess::Success();
  }
  // A null engine also ends here, since listed documents have a non-null one.
  why = "not an open document";
  return TXSuccess::Failure();
}
