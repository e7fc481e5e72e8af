#include "viewhost/user_doc_engine.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <set>
#include <string>
#include <thread>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "fndkit/archive.h"
#include "gdm/general_data_manager.h"
#include "mfc/ole_client_item.h"
#include "notetext/note_text.h"
#include "settingsreg/registery_section.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "tx/gdm_msg.h"
#include "tx/report_interface.h"
#include "tx/manager_interfaces.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/property_set.h"
#include "viewhost/root_summary_info.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_doc_msgs.h"
#include "viewhost/user_doc_storage.h"
#include "widgetkit/message_box.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"
#include "fndkit/file_kinds.h"
#include "scripter/scripter.h"

namespace {

constexpr const char* kAlerterEngine = "ALERTERMGR";
constexpr const char* kNumberFmtEngine = "NUMBERFMTMGR";
constexpr const char* kTemplateEngine = "TEMPLATEMGR";

TXArchiveHeader DocOptionsHeader() { return TXArchiveHeader("V1.0.2", "Tessellographix 4.0.0 Doc Options", 1.02); }

// Sends `command` to `engine` with the document engine as sender; the
// answer's result slot, or null when the send failed.
void* Obtain(const TXBusClient* sender, const char* engine, uint32_t command) {
  TXMsg msg(sender, engine);
  msg.m_nCommand = command;
  if (TXBus::SendMessage(msg).Failed()) return nullptr;
  return msg.GetResult();
}

void Release(const TXBusClient* sender, const char* engine, void* instance) {
  TXMsg msg(sender, engine);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetResult(instance);
  (void)TXBus::SendMessage(msg);  // an unanswered release leaves nothing to do
}

TXString NotServed(const char* engine, uint32_t command) {
  return TXBus::GetEngineId(engine) == 0
             ? TXString::Formatted("the engine %s is not served", engine)
             : TXString::Formatted("the engine %s did not answer command %u", engine, command);
}

TXString NotOfKind(const char* entry, const char* kind) {
  return TXString::Formatted("the document is damaged (\"%s\" is not a %s)", entry, kind);
}

// Reads a whole stream of the container through `read`; false when the
// stream exists but cannot be opened. A missing stream is not read.
template <class Fn>
bool ReadStream(TXStorage* storage, const char* name, Fn read) {
  TXScopedStreamReader r(storage, name);
  if (r.IsOpen()) read(r.In());
  return r.IsMissing() || r.IsOpen();
}

// Writes a stream (opened or made) through `write`; the answer is false
// when the stream cannot be made, `write` fails or the close fails.
template <class Fn>
bool WriteStream(TXStorage* storage, const char* name, Fn write) {
  TXScopedStreamWriter w(storage, name);
  bool ok = w.IsOpen() && write(w.Out());
  return w.Close().Succeeded() && ok;
}

}  // namespace

_TXUserDocEngine::_TXUserDocEngine(TXAppEngine* appEngine) : TXDocEngine(appEngine) {
  m_pOleDocument = std::make_unique<COleDocument>();
  m_pOleDocument->SetItemsStorageSource([this] { return GetOleItemsStorage(); });
  m_workerState.SetState(TXDocWorkerState::kStateNotStarted);
  TXString noThreads;
  if (GetApplicationSection().GetStringValue(kTXRegNoThreads, noThreads).Failed()) {
    auto worker = std::make_unique<TXThread>(TXThread::kWorkerKind);
    if (worker->Create(&TXDocWorkerProc, &m_workerState).Succeeded()) m_pWorker = std::move(worker);
  }
  if (m_pWorker && m_pWorker->Start() == 1) {
    WaitForWorker();
  } else {
    m_pWorker.reset();
    m_workerState.SetState(TXDocWorkerState::kStateIdle);
  }
}

_TXUserDocEngine::~_TXUserDocEngine() {
  if (m_workerState.GetState() == TXDocWorkerState::kStateNotStarted) WaitForWorker();
  if (m_pWorker) {
    // First the running job: its end would overwrite the stop state (the
    // worker would then wait for a next request for ever), and the stop's
    // signal waits for the job without serving the job's window calls.
    EndWorkerJob();
    m_workerState.SetState(TXDocWorkerState::kStateStop);
    m_workerState.Signal();
    m_workerState.WaitDone();
    m_pWorker.reset();  // joins the thread, which has ended its loop
  }
  TXUserDocStorage* directory = GetUserDocStorage();
  // Each sheet hands its report back ("REPORT" 2) and closes its storage.
  m_pSheets.reset();
  if (directory) directory->CloseSheetsStorage();
  if (m_pAlerterManager) Release(this, kAlerterEngine, m_pAlerterManager);
  m_pAlerterManager = nullptr;
  if (m_pNumberFmtManager) Release(this, kNumberFmtEngine, m_pNumberFmtManager);
  m_pNumberFmtManager = nullptr;
  ReleaseDataManager();
  m_pPageSetup.reset();
  // Items still held elsewhere (copies outliving the reports) leave the
  // document rather than being deleted under their holders.
  while (!m_pOleDocument->GetItems().empty()) m_pOleDocument->GetItems().back()->SetDocument(nullptr);
  m_pOleDocument.reset();
  if (directory) directory->CloseOleItemsStorage();
}

TXUserDocStorage* _TXUserDocEngine::GetUserDocStorage() const {
  return dynamic_cast<TXUserDocStorage*>(GetStorageDirectory());
}

void _TXUserDocEngine::ReleaseDataManager() {
  if (!m_pDataManager) return;
  TXGdmMsg msg(this);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.m_pDocEngine = this;
  msg.SetDataManager(m_pDataManager);
  (void)TXBus::SendMessage(msg);  // an unanswered release leaves nothing to do
  m_pDataManager = nullptr;
}

bool _TXUserDocEngine::IsBusy() { return TXDocEngine::IsBusy() || (m_pWorker && !m_workerState.IsIdle()); }

bool _TXUserDocEngine::IsModified() { return TXDocEngine::IsModified() || (m_pSheets && m_pSheets->IsModified()); }

TXSuccess _TXUserDocEngine::NewDocument() { return LoadStorage(true); }
TXSuccess _TXUserDocEngine::OpenDocument() { return LoadStorage(false); }

TXFirst* _TXUserDocEngine::GetPageSetup() { return m_pPageSetup.get(); }

TXResourceMsg* _TXUserDocEngine::CreateResourceMsg(const TXBusClient* sender) { return new TXUserDocResMsg(sender); }

TXSuccess _TXUserDocEngine::Fail(const TXString& why) {
  SetLastError(why);
  return TXSuccess::Failure();
}

TXSuccess _TXUserDocEngine::LoadStorage(bool isNew) {
  TXUserDocStorage* directory = GetUserDocStorage();
  TXStorageContainer* container = GetContainer();
  if (!directory || !container) return Fail("the document has no storage directory");

  if (!isNew && CheckEntryKinds().Failed()) return TXSuccess::Failure();

  // 1. The general data manager.
  TXGdmMsg gdm(this);
  gdm.m_nCommand = isNew ? TXMsg::kCmdNew : TXMsg::kCmdSpecific;
  gdm.m_pStorage = directory->GetDataManagerStorage();
  gdm.m_pDocEngine = this;
  if (TXBus::SendMessage(gdm).Failed())
    return Fail(gdm.m_strError.IsEmpty() ? NotServed(TXGdmMsg::kEngineName, gdm.m_nCommand) : gdm.m_strError);
  SetProgress(70, 0);
  if (!gdm.GetDataManager()) return Fail(NotServed(TXGdmMsg::kEngineName, gdm.m_nCommand));
  m_pDataManager = gdm.GetDataManager();

  // 2. The alerter manager.
  m_pAlerterManager = static_cast<TXAlerterManagerInterface*>(Obtain(this, kAlerterEngine, TXMsg::kCmdNew));
  if (!m_pAlerterManager) return Fail(NotServed(kAlerterEngine, TXMsg::kCmdNew));
  m_pAlerterManager->InitDictionary(m_pDataManager->GetDictionaryHolder()->GetDictionary());
  // A damaged manager stream refuses the document: opened with the managers
  // empty, its next save would lose what the stream still holds.
  bool read = true;
  if (!isNew)
    ReadStream(container, kAlerterStream,
               [&](TXVirtualInputStream& in) { read = m_pAlerterManager->LoadFromStorage(in).Succeeded(); });
  if (!read) return Fail("the document's alerters cannot be read");
  SetProgress(80, 0);

  // 3. The number-format manager.
  m_pNumberFmtManager = static_cast<TXNumberFmtManagerInterface*>(Obtain(this, kNumberFmtEngine, TXMsg::kCmdNew));
  if (!m_pNumberFmtManager) return Fail(NotServed(kNumberFmtEngine, TXMsg::kCmdNew));
  if (!isNew)
    ReadStream(container, kNumberFormatStream,
               [&](TXVirtualInputStream& in) { read = m_pNumberFmtManager->LoadFromStorage(in).Succeeded(); });
  if (!read) return Fail("the document's number formats cannot be read");
  SetProgress(80, 0);

  // 4. Page setup and options of a stored document.
  if (!isNew) {
    // "PageFormat" is read once and closed again; a damaged one is no page
    // setup (the reader's answer does not fail the open).
    if (TXStorage* pageFormat = directory->GetPageFormatStorage()) {
      auto setup = std::make_unique<TXDocPageSetup>();
      if (setup->LoadFromStorage(pageFormat)) m_pPageSetup = std::move(setup);
      directory->ClosePageFormatStorage();
    }
    if (ReadDocOptions().Failed()) return TXSuccess::Failure();
    // A refresh that cannot be prepared leaves the stored data (the data
    // manager says why); the document opens all the same.
    if (m_nRefreshOnOpen) (void)m_pDataManager->PrepareRefresh();
  }
  SetProgress(90, 0);

  // 6. The sheets.
  TXStorage* sheetsStorage = directory->GetSheetsStorage();
  if (!sheetsStorage) return Fail("the document's sheets cannot be stored");
  if (isNew) {
    m_pSheets = std::make_unique<TXReportSheetsList>(sheetsStorage, this);
  } else {
    if (sheetsStorage->HasStream(kSheetListStream) == TXTrue) {
      TXReportSheetsList* read = nullptr;
      TXString damage;
      bool readable = ReadStream(sheetsStorage, kSheetListStream, [&](TXVirtualInputStream& in) {
        TXArchiveIn ar(in, TXMakeSheetListHeader());
        if (!ar.IsValid()) return;  // a foreign header
        read = TXReportSheetsList::ReadFromArchive(ar);
        if (!read) damage = ar.GetError();
      });
      if (!readable || !read)
        return Fail(damage.IsEmpty() ? TXString("the document's sheet list is not one this program reads")
                                     : "the document's sheet list is damaged (" + damage + ")");
      m_pSheets.reset(read);
    } else {
      m_pSheets = std::make_unique<TXReportSheetsList>();
    }
    m_pSheets->NumberUnnumberedSheets();
    m_pSheets->Attach(sheetsStorage, this);
    if (m_nSavedActiveSheet >= m_pSheets->GetCount()) m_nSavedActiveSheet = m_pSheets->GetCount() - 1;
  }

  // 7. Refresh on open.
  if (!isNew && m_nRefreshOnOpen) {
    bool changed = false;
    // As above: the stored data stays when the sources cannot be read.
    (void)m_pDataManager->Refresh(changed);
    SetModified(1);
  }
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::CheckEntryKinds() {
  // A stream where a storage belongs (or the reverse) reads as a missing
  // entry, and every later save would fail to make it: the document is
  // damaged and is not opened.
  TXStorageContainer* c = GetContainer();
  for (const char* name : {kAlerterStream, kNumberFormatStream, kDocOptionsStream, _TXRootSummaryInfo::kStreamName,
                           TXSummaryPropertySet::kStreamName})
    if (c->HasSubStorage(name) == TXTrue) return Fail(NotOfKind(name, "stream"));
  for (const char* name : {TXUserDocStorage::kDataManagerStorage, TXUserDocStorage::kPageFormatStorage,
                           TXUserDocStorage::kSheetsStorage, TXUserDocStorage::kOleItemsStorage})
    if (c->HasStream(name) == TXTrue) return Fail(NotOfKind(name, "storage"));
  if (c->HasSubStorage(TXUserDocStorage::kSheetsStorage) == TXTrue) {
    TXStorage* sheets = GetUserDocStorage()->GetSheetsStorage();
    if (!sheets) return Fail("the document's sheets cannot be opened");
    if (sheets->HasSubStorage(kSheetListStream) == TXTrue)
      return Fail(NotOfKind(kSheetListStream, "stream"));
  }
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::ReadDocOptions() {
  bool foreign = false;
  uint16_t refresh = 0;
  int32_t active = -1;
  bool readable = ReadStream(GetContainer(), kDocOptionsStream, [&](TXVirtualInputStream& in) {
    TXArchiveIn ar(in, DocOptionsHeader());
    if (!ar.IsValid()) {
      foreign = true;
      return;
    }
    ar >> refresh;
    if (ar.VersionAtLeast(1.02)) ar >> active;
    foreign = !ar.IsValid();
  });
  if (!readable || foreign) return Fail("the document's options are not ones this program reads");
  m_nRefreshOnOpen = refresh;
  m_nSavedActiveSheet = active;
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::WriteDocOptions() {
  bool ok = WriteStream(GetContainer(), kDocOptionsStream, [&](TXVirtualOutputStream& out) {
    TXArchiveOut ar(out, DocOptionsHeader());
    ar << static_cast<uint16_t>(m_nRefreshOnOpen) << m_nSavedActiveSheet;
    return ar.Flush();
  });
  return TXSuccess::From(ok);
}

TXSuccess _TXUserDocEngine::SaveManagers() {
  if (m_pAlerterManager &&
      !WriteStream(GetContainer(), kAlerterStream,
                   [&](TXVirtualOutputStream& out) { return m_pAlerterManager->SaveToStorage(out).Succeeded(); }))
    return Fail("the alerters could not be written");
  if (m_pNumberFmtManager &&
      !WriteStream(GetContainer(), kNumberFormatStream,
                   [&](TXVirtualOutputStream& out) { return m_pNumberFmtManager->SaveToStorage(out).Succeeded(); }))
    return Fail("the number formats could not be written");
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::WriteSheetList() {
  TXUserDocStorage* directory = GetUserDocStorage();
  TXStorage* sheetsStorage = directory ? directory->GetSheetsStorage() : nullptr;
  if (!sheetsStorage) return Fail("the document's sheets cannot be stored");
  bool ok = WriteStream(sheetsStorage, kSheetListStream, [&](TXVirtualOutputStream& out) {
    TXArchiveOut ar(out, TXMakeSheetListHeader());
    ar.WriteObject(m_pSheets.get());
    return ar.Flush();
  });
  return ok ? TXSuccess::Success() : Fail("the sheet list could not be written");
}

void _TXUserDocEngine::RemoveUnlistedSheetStorages() {
  TXStorage* sheetsStorage = m_pSheets->GetSheetsStorage();
  if (!sheetsStorage) return;
  std::set<TXString> listed;
  for (int i = 0; i < m_pSheets->GetCount(); ++i) {
    TXString name = m_pSheets->GetAt(i)->GetStorageName();
    name.MakeUpper();  // storage names compare without case
    listed.insert(name);
  }
  for (const TXString& name : sheetsStorage->GetSubStorageNames()) {
    TXString key = name;
    key.MakeUpper();
    if (name.Left(static_cast<int>(std::char_traits<char>::length(_TXReportSheet::kStoragePrefix)))
                .CompareNoCase(_TXReportSheet::kStoragePrefix) == 0 &&
        !listed.count(key))
      (void)sheetsStorage->RemoveSubStorage(name);  // a leftover only takes room; the next save tries again
  }
}

void _TXUserDocEngine::OnSaveCompleted(bool success) {
  if (m_pOleDocument) m_pOleDocument->CommitItems(success ? TRUE : FALSE);
}

TXSuccess _TXUserDocEngine::SaveSubordinates() {
  // The windows' view state goes into the sheets first.
  if (_TXUserDocGUI* gui = GetUserGUI()) {
    gui->UpdateAllViews(nullptr, 0);
    for (int i = 0; i < gui->GetDocViewCount(); ++i) gui->GetDocView(i)->SaveViewState();
  }
  if (!m_pSheets) {
    SetProgress(90, 0);
    return Fail("the document has no sheet list");
  }
  TXSuccess r = TXSuccess::Success();
  int32_t n = m_pSheets->GetCount();
  int32_t unit = 2 * n + 6;
  if (m_pSheets->AllReportsLoaded() && m_pDataManager)
    m_pDataManager->GetDictionaryHolder()->GetDictionary()->DropUnusedFormulas();
  if (!m_pDataManager || m_pDataManager->SaveData().Failed()) {
    r = Fail("the document's data could not be written");
  }
  if (r.Succeeded()) {
    SetProgress(360 / unit, 0);
    r = m_pSheets->SaveSheets(180 / unit);
    if (r.Failed()) r = Fail("a sheet could not be written");
  }
  if (r.Succeeded()) r = SaveManagers();
  if (r.Succeeded()) {
    SetProgress(90 / unit, 1);
    r = WriteSheetList();
  }
  if (r.Succeeded()) {
    r = WriteDocOptions();
    if (r.Failed()) r = Fail("the document options could not be written");
  }
  if (r.Succeeded()) {
    auto* gui = dynamic_cast<_TXUserDocGUI*>(GetDocGUI());
    if (CGUIUserDoc* doc = gui ? gui->GetUserDoc() : nullptr; doc && doc->WriteOleItems().Failed())
      r = Fail("the record of embedded objects could not be written");
  }
  // A removed sheet's storage goes with this save, so its data is not
  // carried on in the file.
  if (r.Succeeded()) RemoveUnlistedSheetStorages();
  SetProgress(90, 0);
  return r;
}

bool _TXUserDocEngine::GetDocumentSummary(TXDocumentSummary& out) {
  _TXRootSummaryInfo* s = GetSummaryInfo();
  if (!s) return false;
  out = TXDocumentSummary();
  out.author = s->GetAuthor();
  // A date-time the summary lacks stays not valid.
  (void)s->GetCreated(out.created);
  (void)s->GetLastSaved(out.lastSaved);
  (void)s->GetLastPrinted(out.lastPrinted);
  out.fileName = s->GetFileText2();
  return true;
}

_TXRootSummaryInfo* _TXUserDocEngine::GetSummaryInfo() {
  TXUserDocStorage* directory = GetUserDocStorage();
  return directory ? directory->GetSummaryInfo() : nullptr;
}

int _TXUserDocEngine::NewSheet(const TXString& sourceText, const TXString& displayName) {
  if (!m_pSheets) return -1;
  int index = m_pSheets->AddSheet(sourceText);
  if (index < 0) return -1;
  _TXReportSheet* sheet = m_pSheets->GetAt(index);
  if (sheet->GetReport()->EnsurePageCaptions().Failed()) return -1;
  if (!displayName.IsEmpty()) sheet->SetName(displayName);
  if (_TXUserDocGUI* gui = GetUserGUI()) gui->NotifySheetAdded(index, 1);
  return index;
}

// The report's default layout is built from the document's data (the data
// item's variables are among them). A sheet whose report cannot build one
// stays, as after a failed template: the tabs show it and it can be removed.
int _TXUserDocEngine::NewSheetFromData(const TXString& sourceText, TXDataProvider* dataItem) {
  (void)dataItem;
  if (!m_pSheets) return -1;
  const int index = m_pSheets->AddSheet(sourceText);
  if (index < 0) return -1;
  TXReportInterface* report = m_pSheets->GetAt(index)->GetReport();
  const bool built = report && report->BuildDefaultReport(sourceText, nullptr).Succeeded();
  return AnswerAddedSheet(index, built, "the report could not build a default layout from the data");
}

int _TXUserDocEngine::AnswerAddedSheet(int index, bool made, const TXString& why) {
  SetModified(1);
  if (_TXUserDocGUI* gui = GetUserGUI()) gui->NotifySheetAdded(index, 0);
  if (made) return index;
  SetLastError(why);
  return -1;
}

// The template manager lives for this one application.
int _TXUserDocEngine::NewSheetFromTemplate(const TXString& sourceText, int32_t templateNumber,
                                           TXDataProvider* unused) {
  (void)unused;
  if (!m_pSheets) return -1;
  const int index = m_pSheets->AddSheet(sourceText);
  if (index < 0) return -1;
  TXReportInterface* report = m_pSheets->GetAt(index)->GetReport();
  auto* manager = static_cast<TXTemplateManagerInterface*>(Obtain(this, kTemplateEngine, TXMsg::kCmdNew));
  if (!manager) return AnswerAddedSheet(index, false, NotServed(kTemplateEngine, TXMsg::kCmdNew));
  const bool applied = report && manager->ApplyTemplateNumber(templateNumber, report, sourceText).Succeeded();
  Release(this, kTemplateEngine, manager);
  return AnswerAddedSheet(index, applied, "the report could be made neither from the template nor from the data");
}

namespace {
// The name of a copy: the source's name up to its last " (N)" (anything
// after it dropped; the whole name without one) followed by the first free
// " (N)", counting from N (16 bits) or from 1.
TXString CopyName(const TXString& source, _TXUserDocEngine& doc) {
  const std::string& name = source.str();
  std::string base = name;
  uint16_t counter = 1;
  // The occurrences cannot overlap (each ends with ')' and starts with ' '),
  // so the last one starts at the last position where one matches.
  for (size_t at = name.size(); at-- > 0;) {
    if (name.compare(at, 2, " (") != 0) continue;
    size_t end = at + 2;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end == at + 2 || end >= name.size() || name[end] != ')') continue;
    base = name.substr(0, at);
    counter = 0;
    for (size_t i = at + 2; i < end; ++i) counter = static_cast<uint16_t>(counter * 10 + (name[i] - '0'));
    break;
  }
  for (;; ++counter) {
    TXString candidate(base + " (" + std::to_string(counter) + ")");
    if (!doc.GetSheetByName(candidate)) return candidate;
  }
}
}  // namespace

int _TXUserDocEngine::DuplicateSheet(TXReportSheet* sheet, int index) {
  const int source = m_pSheets && sheet ? m_pSheets->IndexOf(sheet) : -1;
  if (source < 0) return -1;
  if (index < 0) index = source + 1;
  _TXReportSheet* original = m_pSheets->GetAt(source);
  TXReportInterface* report = original->GetReport();
  if (!report) return -1;
  if (m_pSheets->InsertSheet(original->GetSourceText(), index, 0) != index) return -1;
  _TXReportSheet* copy = m_pSheets->GetAt(index);
  TXReportInterface* copied = report->MakeCopy(copy);
  if (!copied) {
    SetLastError("the sheet's report could not be copied");
    return -1;
  }
  copy->SetReport(copied);
  const int32_t drill = copy->GetViewState().drillMode;  // the copied report's own
  copy->GetViewState() = original->GetViewState();
  copy->GetViewState().drillMode = drill;
  if (_TXUserDocGUI* gui = GetUserGUI()) gui->NotifySheetAdded(index, 0);
  copy->SetName(CopyName(original->GetName(), *this));
  if (_TXUserDocGUI* gui = GetUserGUI()) gui->SyncAllTabs();  // the tab shows the copy's name
  SetModified(1);
  return index;
}

TXSuccess _TXUserDocEngine::RemoveSheet(TXReportSheet* sheet) {
  if (!sheet || !m_pSheets) return TXSuccess::Failure();
  _TXUserDocGUI* gui = GetUserGUI();
  if (gui) gui->UpdateAllViews(nullptr, 0);
  int index = m_pSheets->IndexOf(sheet);
  if (index < 0) return TXSuccess::Failure();
  if (gui) {
    gui->NotifySheetRemoving(index);
    gui->UpdateAllViews(nullptr, 0);
  }
  m_pSheets->RemoveSheet(index);
  if (gui) gui->NotifySheetRemoved(index);
  SetModified(1);
  return TXSuccess::Success();
}

TXReportSheet* _TXUserDocEngine::GetSheetByName(const TXString& name) {
  return m_pSheets ? m_pSheets->GetSheetByName(name) : nullptr;
}

TXReportSheet* _TXUserDocEngine::GetSheetByIndex(int index) {
  return m_pSheets ? m_pSheets->GetAt(index) : nullptr;
}

TXReportSheet* _TXUserDocEngine::GetSheetByNumber(int32_t number) {
  return m_pSheets ? m_pSheets->GetSheetByNumber(number) : nullptr;
}

TXReportInterface* _TXUserDocEngine::GetActiveReport() {
  TXReportSheet* sheet = GetSheetByIndex(m_nActiveSheet);
  return sheet ? sheet->GetReport() : nullptr;
}

int _TXUserDocEngine::SetActiveSheet(int index) {
  m_nActiveSheet = index;
  if (index >= 0) m_nSavedActiveSheet = index;
  return index;
}

TXStorage* _TXUserDocEngine::GetOleItemsStorage() {
  TXUserDocStorage* directory = GetUserDocStorage();
  return directory ? directory->GetOleItemsStorage() : nullptr;
}

void _TXUserDocEngine::SetRefreshOnOpen(uint16_t option) {
  if (option == m_nRefreshOnOpen) return;
  m_nRefreshOnOpen = option;
  SetModified(1);
}

int _TXUserDocEngine::GetSheetCount() { return m_pSheets ? m_pSheets->GetCount() : 0; }

void _TXUserDocEngine::CollectSheetNames(TXListTXString& names) {
  if (m_pSheets) m_pSheets->CollectSheetNames(names);
}

_TXUserDocGUI* _TXUserDocEngine::GetUserGUI() { return dynamic_cast<_TXUserDocGUI*>(GetDocGUI()); }

int _TXUserDocEngine::GetViewMode(TXReportController* controller) {
  _TXUserDocGUI* gui = GetUserGUI();
  for (int i = 0; gui && controller && i < gui->GetDocViewCount(); ++i)
    if (gui->GetDocView(i)->GetController() == controller) return gui->GetDocView(i)->GetOutlineFlag();
  return 0;
}

TXSuccess _TXUserDocEngine::SetViewMode(TXReportController* controller, int word) {
  _TXUserDocGUI* gui = GetUserGUI();
  for (int i = 0; gui && controller && i < gui->GetDocViewCount(); ++i)
    if (gui->GetDocView(i)->GetController() == controller) return gui->GetDocView(i)->SetOutlineButtons(word);
  return TXSuccess::Failure();
}

TXSuccess _TXUserDocEngine::ApplyToReports(TXReportChange* change) {
  if (!change) return TXSuccess::Failure();
  bool every = true;
  for (int i = 0; i < GetSheetCount(); ++i)
    if (TXReportInterface* report = m_pSheets->GetAt(i)->PeekReport())
      every = report->ApplyChange(change).Succeeded() && every;
  return TXSuccess::From(every);
}

void _TXUserDocEngine::ApplyWindowPreferences() {
  if (auto* gui = dynamic_cast<_TXUserDocGUI*>(GetDocGUI())) gui->ApplyWindowPreferences();
}

TXSuccess _TXUserDocEngine::RemoveVariablesFromReports(const TXArrayULong& variables) {
  if (!m_pSheets) return TXSuccess::Success();
  bool every = true;
  for (int i = 0; i < m_pSheets->GetCount(); ++i) {
    if (TXReportInterface* report = m_pSheets->GetAt(i)->PeekReport()) {
      (void)report->RemoveVariables(variables);  // a report without them has nothing to remove
    } else {
      every = false;
    }
  }
  // Recomputing after the removal is the worker's job, not built yet.
  (void)every;
  return TXSuccess::Success();
}

int _TXUserDocEngine::CanClose() {
  if (!IsBusy()) return 1;
  TXMessageBox(TXNoteText::Format(8528, {GetDocumentName()}), TXNoteText::Get(8529));
  return 0;
}

// ---------------------------------------------------------------------------
// The worker and its jobs

int32_t _TXUserDocEngine::GetWorkerStatus() {
  if (!m_pWorker || m_pWorker->HasFinished() || m_pWorker->EndedWithFailure()) return 0;
  return m_workerState.GetStatus();
}

void _TXUserDocEngine::WaitForWorker() {
  if (!m_pWorker) return;
  while (!m_workerState.IsIdle()) {
    // One waiting paint, else one user-range message; any Peek also serves
    // the sends of other threads (the worker's window calls).
    MSG msg;
    if (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
        PeekMessage(&msg, nullptr, WM_USER, 0x7FFF, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else {
      std::this_thread::yield();  // no sleep: the next pass comes at once
    }
  }
}

void _TXUserDocEngine::EndWorkerJob() {
  if (!m_pWorker) return;
  int32_t cancelled = TXDocWorkerState::kStateIdle;  // the state whose job was asked to cancel
  while (!m_workerState.IsIdle()) {
    // A refresh's or a computation's object may register after the state
    // changed: asked again until one answers.
    const int32_t state = m_workerState.GetState();
    if (state != cancelled && m_workerState.Cancel().Succeeded()) cancelled = state;
    MSG msg;
    (void)PeekMessage(&msg, nullptr, 0, 0, PM_QS_SENDMESSAGE);
    std::this_thread::yield();
  }
}

TXSuccess _TXUserDocEngine::RequestCompute(int refresh, TXReportInterface* report) {
  if (GetWorkerStatus() != 0) return TXSuccess::Failure();
  m_workerState.SetDataManager(m_pDataManager);
  m_nRefreshRequested = refresh;
  m_pReportToCompute = report;
  m_workerState.SetStatus(TXDocWorkerState::kStatusRequested);
  if (m_pWorker && (!refresh || (m_pDataManager && m_pDataManager->CanRefreshInBackground()))) {
    m_workerState.Signal();
    OnWorkerJobStarted();
    RunAutoScript();
    return TXSuccess::Success();
  }
  return RunJob();
}

void _TXUserDocEngine::OnWorkerJobStarted() {
  if (auto* gui = dynamic_cast<_TXUserDocGUI*>(GetDocGUI())) gui->StartWorkerPoll();
}

TXFirst* _TXUserDocEngine::CreateDocGUI(int value) { return new (std::nothrow) _TXUserDocGUI(this, value); }

TXSuccess _TXUserDocEngine::RunJob() {
  m_workerState.SetStatus(TXDocWorkerState::kStatusRunning);
  bool changed = false;
  TXGeneralDataManager* data = m_workerState.GetDataManager();
  if (m_nRefreshRequested && data) {
    m_workerState.SetState(TXDocWorkerState::kStateRefreshing);
    // Only whether the data changed matters to the job; the failure is kept
    // for RefreshDocument.
    m_bLastRefreshFailed = data->Refresh(changed).Failed();
  }
  m_workerState.SetState(TXDocWorkerState::kStateComputing);
  auto refresh = [&](TXReportInterface* report, bool level) {
    if (level) report->PropagateChangeLevel(6);
    (void)report->UpdateLayout(nullptr);  // a failed compute keeps the report's old layout
  };
  if (changed) RunAutoScript();
  if (!changed && m_pReportToCompute) {
    refresh(m_pReportToCompute, false);
  } else if (m_pSheets) {
    for (int i = 0; i < m_pSheets->GetCount(); ++i)
      if (TXReportInterface* report = m_pSheets->GetAt(i)->PeekReport()) refresh(report, changed);
  }
  m_workerState.SetStatus(TXDocWorkerState::kStatusFinished);
  m_workerState.SetState(TXDocWorkerState::kStateIdle);
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::RefreshDocument() {
  m_bLastRefreshFailed = false;
  if (!m_pDataManager) return Fail("the document has no data");
  (void)m_pDataManager->PrepareRefresh();  // the refresh itself says whether it can run
  if (RequestCompute(1, nullptr).Failed()) return Fail("the document is busy");
  WaitForWorker();
  if (m_bLastRefreshFailed) return Fail(m_pDataManager->GetLastError());
  return TXSuccess::Success();
}

TXSuccess _TXUserDocEngine::RefreshNow() {
  if (!m_pDataManager) return TXSuccess::Failure();
  (void)m_pDataManager->PrepareRefresh();  // the refresh itself says whether it can run
  bool changed = false;
  if (m_pDataManager->Refresh(changed).Failed()) return TXSuccess::Failure();
  if (changed && m_pSheets)
    for (int i = 0; i < m_pSheets->GetCount(); ++i)
      if (TXReportInterface* report = m_pSheets->GetAt(i)->PeekReport()) {
        report->PropagateChangeLevel(6);
        (void)report->UpdateLayout(nullptr);  // as in the job
      }
  return TXSuccess::Success();
}

void _TXUserDocEngine::RunAutoScript() {
  // Only the scripts folder is searched: a script that came beside the
  // document (or sits in the working folder) never runs unasked.
  const TXString path = TXLocateFile(GetDocumentName() + "_AR", kTXDirScripts, kTXFileTypeScript);
  if (path.IsEmpty()) return;
  TXFileDescriptor file(path);
  if (file.Exists() != TXTrue) return;
  TXScripterMsg msg(this);
  msg.m_nCommand = TXScripter::kCmdShared;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetScripter()) return;
  (void)msg.GetScripter()->RunFile(&file);  // the script's own failure is the script's
  msg.m_nCommand = TXMsg::kCmdRelease;
  (void)TXBus::SendMessage(msg);  // an unanswered release leaves nothing to do
}
