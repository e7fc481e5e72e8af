/*
 * Sends a copy of a document with its script to a batch server, fetches documents back and passes
 * on job operations. The work runs over a repository obtained from the bus, a connection opened
 * through it and, for transfers, an open server document; they are let go in the reverse order.
 * SendDocument, RetrieveDocuments and both InitBatchClient forms open that road themselves and
 * fail if it is already open, while Transfer, the time stamps and the job calls need it open
 * beforehand. Transfer leaves the new document's id in m_nServerDocId, which Submit and the time
 * stamps then use.
 */
#include "relaypost/batch_client.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "appframe/session.h"
#include "eventwire/bus.h"
#include "gdm/general_data_manager.h"
#include "jobpublish/web_dlg.h"
#include "jobwire/batch_timing.h"
#include "jobwire/job_dialogs.h"
#include "mfc/win_app.h"
#include "relaypost/batch_script.h"
#include "relaypost/send_dialog.h"
#include "repository/repository.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "tx/user_doc_engine_interface.h"
#include "transferkit/client_srv_list.h"
#include "widgetkit/message_box.h"
#include "widgetkit/progress_window.h"
#include "widgetkit/resource_texts.h"

namespace {

// ReferenceTime is stored with this base added to the seconds of grace: base + 3600 allows an
// hour. The setting is a signed 32-bit value, so at most 60042291 seconds fit above the base.
constexpr int64_t kOffLineBase = 2087441356;
// Too large for a signed 32-bit value, hence the unsigned type; the stamp arithmetic in
// IsDocServerOffLine widens to 64 bits first.
constexpr uint32_t kStampNever = 2838240000u;

// Server error codes of a transfer and the messages that explain them.
struct ErrorMessage {
  int32_t code;
  uint32_t text;
};
// Codes and texts do not run in parallel (6919 gives 17383, 6920 gives 17373), so the text has to
// be looked up and cannot be computed from the code.
constexpr ErrorMessage kTransferErrors[] = {
    {6912, 17377}, {6914, 17378}, {6915, 17379}, {6916, 17380}, {6917, 17381}, {6918, 17382},
    {6919, 17383}, {6920, 17373}, {6921, 17368}, {6922, 17375}, {6927, 17369}, {6928, 17370},
    {6929, 17371}, {6934, 17372}, {6935, 17376}, {6944, 17384},
};

uint32_t TransferMessage(int32_t code) {
  for (const ErrorMessage& e : kTransferErrors)
    if (e.code == code) return e.text;
  // Also the answer for status 0, which Transfer passes when the call failed without a server
  // status.
  return 17084;
}

TXRegisterySection BatchConfig() { return TXCfg_GetRootSection().GetSubSection("BatchServer"); }

// The progress of a transfer (texts 17000 and 17001, 0 to 100), shown
// while the application's main window is up; headless, nothing.
class TransferProgress {
 public:
  // Without a main window m_window stays null and Callback returns an empty function, so the same
  // transfer code runs headless.
  TransferProgress() {
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd) return;
    m_window = std::make_unique<TXProgressWindow>();
    m_window->Create(nullptr, TXResourceTexts::Get(17000));
    m_window->SetMessage(TXResourceTexts::Get(17001));
    m_window->SetRange(0, 100);
  }
  TXTransferProgress Callback() {
    if (!m_window) return {};
    // The callback holds a bare pointer to the window, so the TransferProgress must outlive the
    // transfer. Both users keep it as a local declared before the call that takes the callback.
    return [w = m_window.get()](int percent) { w->SetPos(percent); };
  }

 private:
  std::unique_ptr<TXProgressWindow> m_window;
};

}  // namespace

void TXBatchMessage(uint32_t textId) { (void)TXMessageBoxById(textId, 17083, MB_OK | MB_ICONERROR); }

TXBatchClient::~TXBatchClient() = default;

TXBatchClientAgent::TXBatchClientAgent(const TXBusClient* busClient) : TXBatchClient(busClient) {}

// The connection is closed through the repository, so it goes first; with the repository already
// released, CloseConnection could only fail.
TXBatchClientAgent::~TXBatchClientAgent() {
  // A client deleted while it still holds the server is closed behind it.
  if (m_pConnection) (void)CloseConnection();  // nothing to tell anyone
  if (m_pRepository) (void)ReleaseRepository();
  if (m_pScripter) (void)ReleaseScripter();
}

// Returns at once when a repository is held, so repeated calls keep one. A message that succeeds
// but brings no repository counts as a failure too, and the user is told.
TXSuccess TXBatchClientAgent::AcquireRepository() {
  if (m_pRepository) return TXSuccess::Success();
  TXRepositoryMsg msg(m_pBusClient);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_nWord = 1;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetRepository()) {
    TXBatchMessage(17086);
    return TXSuccess::Failure();
  }
  m_pRepository = msg.GetRepository();
  return TXSuccess::Success();
}

TXSuccess TXBatchClientAgent::ReleaseRepository() {
  if (!m_pRepository) return TXSuccess::Success();
  TXRepositoryMsg msg(m_pBusClient);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetResult(m_pRepository);
  // Forgotten before the message is sent, so a failed release is reported once and not tried again
  // by a later call or the destructor.
  m_pRepository = nullptr;
  if (TXBus::SendMessage(msg).Failed()) {
    TXBatchMessage(17087);
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

// Asks for the shared scripter first and for a new one only if there is none; the user sees a
// message only when both requests fail.
TXSuccess TXBatchClientAgent::AcquireScripter() {
  if (m_pScripter) return TXSuccess::Success();
  TXScripterMsg msg(m_pBusClient);
  msg.m_nCommand = TXScripter::kCmdShared;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetScripter()) {
    msg.m_nCommand = TXMsg::kCmdNew;
    // Clears the first request's answer, so that the check below sees only what the second one
    // brought.
    msg.SetResult(nullptr);
    if (TXBus::SendMessage(msg).Failed() || !msg.GetScripter()) {
      TXBatchMessage(17088);
      return TXSuccess::Failure();
    }
  }
  m_pScripter = msg.GetScripter();
  return TXSuccess::Success();
}

TXSuccess TXBatchClientAgent::ReleaseScripter() {
  if (!m_pScripter) return TXSuccess::Success();
  TXScripterMsg msg(m_pBusClient);
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetScripter(m_pScripter);
  m_pScripter = nullptr;
  if (TXBus::SendMessage(msg).Failed()) {
    TXBatchMessage(17089);
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

// Success when nothing is open. The member is cleared before the call, so whatever the repository
// answers, the connection is not closed twice and a new road can be opened.
TXSuccess TXBatchClientAgent::CloseConnection() {
  if (!m_pConnection) return TXSuccess::Success();
  TXRepositoryConnection* c = m_pConnection;
  m_pConnection = nullptr;
  return m_pRepository ? m_pRepository->CloseConnection(c) : TXSuccess::Failure();
}

// Takes the repository, then the connection. When either step fails, neither is left held, so the
// caller has nothing to undo. Success does not promise a usable connection: callers still test
// m_pConnection for null.
TXSuccess TXBatchClientAgent::OpenConnectionRoad() {
  if (m_pConnection) return TXSuccess::Failure();  // one road at a time: the open one stays as it is
  TXSuccess r = AcquireRepository();
  if (r.Failed()) return r;
  r = m_pRepository->OpenConnection(m_pConnection);
  if (r.Failed()) {
    m_pConnection = nullptr;
    (void)ReleaseRepository();  // the open's failure is the answer
  }
  return r;
}

TXSuccess TXBatchClientAgent::InitBatchClient() {
  if (OpenConnectionRoad().Failed()) return TXSuccess::Failure();
  // OpenConnection may succeed and still give no connection; that counts as a failure here.
  return TXSuccess::From(m_pConnection != nullptr);
}

// Opens the road, the server document unless keepClosed is set, and a "MASTER" transaction. Its
// counterpart is ReleaseBatchClient(status), which reads the two modes stored here to know what to
// end. checkOutcome is left as the caller passed it.
TXSuccess TXBatchClientAgent::InitBatchClient(int32_t& documentId, int32_t userCheck, TXBool masterMode,
                                          TXBool keepClosed, TXBool& checkOutcome) {
  m_bMasterMode = masterMode;
  m_bKeepClosed = keepClosed;
  TXSuccess r = OpenConnectionRoad();
  if (r.Failed()) return r;
  if (!m_pConnection) {
    (void)ReleaseRepository();
    return TXSuccess::Failure();
  }
  // The user check belongs to the suite's security mode 4; this system's
  // sessions have no such mode, so the check is never asked for.
  (void)userCheck;
  (void)checkOutcome;
  // A failure here undoes the road in reverse order, so a caller told of it holds neither
  // connection nor repository.
  if (!keepClosed) {
    r = m_pRepository->OpenServerDocument(documentId, m_hServerDocument);
    if (r.Failed()) {
      (void)CloseConnection();
      (void)ReleaseRepository();
      return r;
    }
  }
  return m_pConnection->StartTransaction("MASTER", masterMode ? 2 : 4);
}

// Ends the transaction while the connection is still open and closes the document while the
// repository is still held, then gives both up. A failed step turns the result into a failure but
// does not stop the later ones, so nothing stays open because of an earlier error.
TXSuccess TXBatchClientAgent::ReleaseBatchClient(TXSuccess status) {
  TXSuccess r = TXSuccess::Success();
  if (m_bMasterMode && m_pConnection && m_pConnection->EndTransaction(status).Failed()) r = TXSuccess::Failure();
  if (!m_bKeepClosed && m_hServerDocument && m_pRepository) {
    if (m_pRepository->CloseServerDocument(m_hServerDocument).Failed()) r = TXSuccess::Failure();
    m_hServerDocument = 0;
  }
  if (ReleaseBatchClient().Failed()) r = TXSuccess::Failure();
  return r;
}

TXSuccess TXBatchClientAgent::ReleaseBatchClient() {
  TXSuccess r = CloseConnection();
  if (ReleaseRepository().Failed()) r = TXSuccess::Failure();
  return r;
}

TXBool TXBatchClientAgent::RunWebDialogBox(TXWebParametersDlg& parameters) {
  TXWebDlg dlg;
  dlg.SetUserDocEngine(parameters.m_pDocEngine);
  dlg.SetParameters(&parameters);
  return TXToBool(dlg.DoModal() == 1);
}

// A documentId of 0 means the document last transferred, whose id Transfer left in m_nServerDocId.
// Exactly one stamp must come back; with none or several the call fails and the record stays as it
// was.
TXSuccess TXBatchClientAgent::GetTimeStampStructure(TXTimeStampRecord& record, int32_t documentId) {
  if (!m_pConnection) return TXSuccess::Failure();
  if (documentId == 0) documentId = m_nServerDocId;
  std::vector<TXTimeStampRecord> list;
  if (m_pConnection->ReadTimeStamps(2, documentId, list).Failed() || list.size() != 1) return TXSuccess::Failure();
  record.kind = list[0].kind;
  record.time1 = list[0].time1;
  record.time2 = list[0].time2;
  record.time3 = list[0].time3;
  record.documentId = list[0].documentId;
  return TXSuccess::Success();
}

// Writes a stamp of kind 2, the kind GetTimeStampStructure reads. Without `now` both times stay at
// kStampNever; with it only time1 becomes the current time, the one IsDocServerOffLine compares.
TXSuccess TXBatchClientAgent::UpdateTimeStampID(int32_t documentId, TXBool now) {
  if (!m_pConnection) return TXSuccess::Failure();
  TXTimeStampRecord r;
  r.documentId = documentId;
  r.currentId = m_nServerDocId;
  r.kind = 2;
  r.time1 = r.time2 = kStampNever;
  if (now == TXTrue) r.time1 = static_cast<uint32_t>(TXBatchTiming::GetCurrentSeconds());
  // The table has to be open around the write. If it cannot be opened there is nothing to close,
  // hence the early return.
  if (m_pConnection->OpenTimeStampTable().Failed()) return TXSuccess::Failure();
  TXSuccess written = m_pConnection->WriteTimeStamp(r);
  (void)m_pConnection->CloseTimeStampTable();  // the write's result is the answer
  return written;
}

// Gives the grace period with kOffLineBase still added; IsDocServerOffLine takes the base off
// again. Use the value only in that sum, not as a time of its own.
int64_t TXBatchClientAgent::GetReferenceTime() const {
  int32_t value = 0;
  TXRegisterySection s = BatchConfig();
  if (!s.IsNull() && s.GetLongValue("ReferenceTime", value).Succeeded()) return value;
  return kOffLineBase + 3600;  // a server seen within the last hour is on line
}

// A server whose stamp cannot be read, for instance because no connection is open, counts as off
// line.
TXBool TXBatchClientAgent::IsDocServerOffLine(int32_t documentId) {
  TXTimeStampRecord r;
  if (GetTimeStampStructure(r, documentId).Failed()) return TXTrue;
  // With the default grace, a stamp of 1000000 gives 1000000 + (base + 3600) - base = 1003600: on
  // line up to and including second 1003600, off line from 1003601.
  const int64_t seen = static_cast<int64_t>(r.time1) + GetReferenceTime() - kOffLineBase;
  return TXToBool(seen < TXBatchTiming::GetCurrentSeconds());
}

int32_t TXBatchClientAgent::GetReferenceValue() {
  int32_t value = 1;
  TXRegisterySection s = BatchConfig();
  if (!s.IsNull()) (void)s.GetLongValue("ReferenceValue", value);  // missing: 1
  return value;
}

// Empty when the bus client has no session; GetUserId then finds nobody.
TXString TXBatchClientAgent::GetUserName() const {
  const TXSession* session = TXGetClientSession(m_pBusClient);
  return session ? session->GetUserName() : TXString();
}

// Gives 0 when there is no server, no user name or no entry of exactly that name. An empty name is
// refused in the loop, so it cannot match an entry whose name is blank.
int32_t TXBatchClientAgent::GetUserId(TXClientSrvInfo* server) const {
  if (!server) return 0;
  const TXString name = GetUserName();
  for (int i = 0; i < server->GetUserCount(); ++i)
    if (!name.IsEmpty() && server->GetUser(i)->name == name) return server->GetUser(i)->id;
  return 0;
}

// The registry holds signed values, so the number is cast here and cast back in GetSetting:
// 4294967295 is stored as -1 and read as 4294967295 again.
TXSuccess TXBatchClientAgent::SetSetting(const TXString& section, const TXString& valueName, uint32_t value) {
  TXRegisterySection s = GetApplicationSection().GetSubSection(section, TXTrue);
  if (s.IsNull()) return TXSuccess::Failure();
  return s.SetLongValue(valueName, static_cast<int32_t>(value));
}

// On failure `value` is left untouched, so the caller's own default survives.
TXSuccess TXBatchClientAgent::GetSetting(const TXString& section, const TXString& valueName, uint32_t& value) {
  TXRegisterySection s = GetApplicationSection().GetSubSection(section);
  int32_t v = 0;
  if (s.IsNull() || s.GetLongValue(valueName, v).Failed()) return TXSuccess::Failure();
  value = static_cast<uint32_t>(v);
  return TXSuccess::Success();
}

// Returns the path of a temporary copy, which the caller must delete, or an empty string. Unsaved
// changes would be missing from the file on disk, so a modified document is refused, as is one
// that was never saved. The container type has no influence.
TXString TXBatchClientAgent::SaveForSending(TXDocEngine* engine, TypeOfContainer) {
  // The document goes out as a copy of its saved file, so the script is
  // written into the copy and the user's own file never changes.
  if (!engine || engine->GetPath().IsEmpty() || engine->IsModified()) return {};
  std::error_code ec;
  std::string folder = std::filesystem::temp_directory_path(ec).string();
  if (ec) return {};
  std::string name = folder + "/txbatch_XXXXXX";
  // mkstemp replaces the X's in place and creates the file, which reserves the name. Only the name
  // is needed, so the descriptor is closed, and the copy must be allowed to overwrite the empty
  // file.
  int fd = mkstemp(name.data());
  if (fd < 0) return {};
  close(fd);
  if (!std::filesystem::copy_file(engine->GetPath().str(), name, std::filesystem::copy_options::overwrite_existing,
                                  ec)) {
    std::filesystem::remove(name, ec);
    return {};
  }
  return TXString(name);
}

// Lets the user choose a server in a dialog, then submits a temporary copy of the document. The
// road stays open from before the dialog until the end, and each exit after it has opened gives it
// back. Success means confirmed, submitted and closed without error; cancelling is a Failure.
void TXBatchClientAgent::SendDocument(TXSuccess& result, TXDocEngine* engine) {
  result = TXSuccess::Failure();
  m_pDocEngine = engine;
  // The client object is reused between sendings, so the choices of the previous one are dropped
  // before the dialog can show or add to them.
  m_actions.RemoveAll();
  m_userNames.RemoveAll();
  m_userIds.clear();
  m_strActionCodes.Empty();
  m_strDocumentName.Empty();
  m_strWebScript.Empty();
  m_bRefreshBeforeSending = TXFalse;

  const TXString section = TXResourceTexts::Get(kTXBatchPrefSection);
  uint32_t stored = 0;
  // With nothing stored the mode is 2. A stored 1 or 2 is kept and another number becomes 0, so a
  // stored 7 gives 0.
  TypeOfContainer sendMode = 2;
  if (GetSetting(section, TXResourceTexts::Get(kTXBatchPrefSendMode), stored).Succeeded())
    sendMode = stored == 1 || stored == 2 ? static_cast<TypeOfContainer>(stored) : 0;

  result = OpenConnectionRoad();
  if (result.Failed()) return;
  // Opening can succeed without a live connection, so it is checked before the server list is read
  // through it.
  if (!m_pConnection || !m_pConnection->IsConnected()) {
    (void)CloseConnection();  // no connection: nothing to report
    (void)ReleaseRepository();
    result = TXSuccess::Failure();
    return;
  }
  TXClientSrvList servers;
  if (TXFillClientSrvList(m_pConnection, GetReferenceValue(), servers).Failed() || servers.IsEmpty()) {
    (void)CloseConnection();
    (void)ReleaseRepository();
    TXBatchMessage(17093);
    result = TXSuccess::Failure();
    return;
  }

  m_strDocumentName = engine ? engine->GetDocumentName() : TXString();
  std::unique_ptr<TXClientSrvSendDlg> dlg;
  bool confirmed = false;
  // Runs until the user cancels, confirms without a refresh, or confirms with one that succeeds. A
  // failed refresh brings up a new dialog, so nothing is sent with data the user wanted renewed.
  for (;;) {
    dlg = std::make_unique<TXClientSrvSendDlg>(this, &servers, m_strDocumentName, &sendMode);
    if (dlg->DoModal() != 1) break;
    if (!m_bRefreshBeforeSending) {
      confirmed = true;
      break;
    }
    // Only a user document with a data manager can be refreshed; for another engine gdm is null
    // and the dialog comes back.
    auto* doc = dynamic_cast<TXUserDocEngine*>(engine);
    TXGeneralDataManager* gdm = doc ? doc->GetDataManager() : nullptr;
    bool changed = false;
    if (gdm && gdm->PrepareRefresh().Succeeded() && gdm->Refresh(changed).Succeeded()) {
      confirmed = true;
      break;
    }
    m_actions.RemoveAll();  // the dialog is shown again and chooses anew
    m_strActionCodes.Empty();
  }

  if (confirmed) {
    result = TXSuccess::Failure();
    // The choice is read from the dialog after it has closed, which is why dlg is declared outside
    // the loop and kept until here.
    TXClientSrvInfo* server = dlg->GetChosenServer();
    if (!server) {
      // Nothing was chosen to send to: a failure, never a success message.
      TXBatchMessage(17094);
    } else {
      m_hContainer = SaveForSending(engine, sendMode);
      if (m_hContainer.IsEmpty()) {
        // This exit bypasses the common ending below, so it takes down the dialog and the road
        // itself before showing the message. The result is still the Failure set above.
        dlg.reset();
        (void)CloseConnection();
        (void)ReleaseRepository();
        TXBatchMessage(17095);
        return;
      }
      // Transfer takes the key from m_nServerKey and not from a parameter, so it must be set
      // before Submit runs.
      m_nServerId = server->GetServerId();
      m_nServerKey = server->GetServerKey();
      Submit(result, m_hContainer, m_strDocumentName, m_nServerId, sendMode);
      if (result.Failed()) {
        TXString report;
        BuildStatusReport(this, report);
        (void)TXMessageBox(TXResourceTexts::Get(17094) + "\r\n" + report, TXResourceTexts::Get(17083),
                           MB_OK | MB_ICONERROR);
      } else {
        (void)TXMessageBoxById(17096, 17083, MB_OK | MB_ICONINFORMATION);
      }
      std::error_code ec;
      std::filesystem::remove(m_hContainer.str(), ec);  // the temporary save goes in every case
      m_hContainer.Empty();
    }
  }

  // Reached after a cancel as well, so the preferences are written then too. The dialog was built
  // on this client and the server list, and it goes before the connection does.
  dlg.reset();
  (void)SetSetting(section, TXResourceTexts::Get(kTXBatchPrefServerKey), static_cast<uint32_t>(m_nServerKey));
  (void)SetSetting(section, TXResourceTexts::Get(kTXBatchPrefReference),
                   static_cast<uint32_t>(GetReferenceValue()));  // preferences only remember
  if (CloseConnection().Failed()) result = TXSuccess::Failure();
  (void)ReleaseRepository();  // shows its own message
  // After a cancel the result may still be the success of opening the road; this makes it a
  // failure.
  if (!confirmed) result = TXSuccess::Failure();
}

// Sends the file over the server document that is already open; Submit opens it for itself, other
// callers must have done so. The new document's id is kept in m_nServerDocId only on success, so a
// failed transfer leaves the previous id in place.
TXSuccess TXBatchClientAgent::Transfer(const TXString& container, int32_t code, bool showErrors) {
  if (container.IsEmpty() || !m_pRepository || !m_hServerDocument) return TXSuccess::Failure();
  TXTransferAnswer answer;
  TransferProgress progress;
  TXSuccess r = m_pRepository->ReceiveFile(m_hServerDocument, code, container, m_nServerKey, answer,
                                           progress.Callback());
  // One file is sent, so only the first status counts. Status and call result must both be good: a
  // call that succeeds with status 6920 still fails, with text 17373. An empty status list leaves
  // the decision to the call result.
  const int32_t status = answer.statuses.empty() ? 0 : answer.statuses[0];
  if (status != 0 || r.Failed()) {
    if (showErrors) (void)TXMessageBoxById(TransferMessage(status), 17084, MB_OK | MB_ICONERROR);
    return TXSuccess::Failure();
  }
  // Without an id no job record could refer to the document, so this is a failure even though the
  // server reported no error.
  if (answer.ids.empty()) return TXSuccess::Failure();
  m_nServerDocId = answer.ids[0];
  return TXSuccess::Success();
}

// Works in two stages: the file goes over with the server document open, then the job record and
// its users are written in a "MASTER" transaction. The transaction starts only after a successful
// transfer, because the job's document is known only by the id the transfer returns.
void TXBatchClientAgent::Submit(TXSuccess& result, const TXString& container, const TXString& documentName,
                            int32_t serverId, int32_t) {
  result = TXSuccess::Failure();
  if (documentName.IsEmpty() || !m_pRepository || !m_pConnection) return;
  const int32_t reference = GetReferenceValue();
  result = m_pRepository->OpenServerDocument(serverId, m_hServerDocument);
  if (result.Failed()) return;
  TXSuccess built;
  (void)TXBuildBatchScript(this, built, container, 2);  // the result arrives in `built`
  result = built;
  // The script is built into the container first, so the file that is sent already carries it; if
  // building fails, nothing is transferred.
  if (result.Succeeded()) result = Transfer(container, 1, true);
  // Closed whether or not the transfer worked. A failed close also keeps the job from being
  // recorded.
  if (m_pRepository->CloseServerDocument(m_hServerDocument).Failed()) result = TXSuccess::Failure();
  m_hServerDocument = 0;
  if (result.Succeeded()) {
    result = m_pConnection->StartTransaction("MASTER", 0);
    if (result.Succeeded()) result = InsertJobRecord(this, reference);
    if (result.Succeeded()) {
      // Selects the transferred document for AssignUsers, so it has to come first;
      // ReassignJobUsers keeps the same order.
      result = m_pConnection->SetServerDocument(m_nServerDocId);
      if (result.Succeeded() && !m_userNames.IsEmpty() && !m_userIds.empty())
        result = m_pConnection->AssignUsers(m_userIds);
      if (result.Failed()) TXBatchMessage(17091);
    }
  }
  // The outcome so far is handed over with the end of the transaction, and a failure to end it
  // overrides an earlier success.
  if (m_pConnection->EndTransaction(result).Failed()) result = TXSuccess::Failure();
}

// Uses transfer code 4 and shows no error box, where TransferDocument uses code 1 and does. Both
// need the server document opened beforehand, as InitBatchClient does without keepClosed.
void TXBatchClientAgent::TransferScheduledDocument(TXSuccess& result, int32_t, const TXString& file, int32_t,
                                                   int32_t, int32_t, int32_t) {
  result = file.IsEmpty() ? TXSuccess::Failure() : Transfer(file, 4, false);
}

void TXBatchClientAgent::TransferDocument(TXSuccess& result, const TXString& container) {
  result = Transfer(container, 1, true);
}

// Opens a road of its own, looks the ids up, has the files delivered and gives the road back. An
// empty id list is a Failure, and so is a lookup or server document that fails.
void TXBatchClientAgent::RetrieveDocuments(TXSuccess& result, int32_t serverId, TXBool quiet, int32_t value,
                                           const std::vector<int32_t>& ids) {
  result = OpenConnectionRoad();  // refused while the dialog's own is open
  if (result.Failed()) return;
  result = TXSuccess::Failure();
  if (!ids.empty() && m_pConnection) {
    std::vector<TXServerDocumentRow> rows;
    // A local handle, so m_hServerDocument is neither used nor changed by a retrieval.
    int32_t handle = 0;
    if (m_pConnection->ReadDocuments(ids, rows).Succeeded() &&
        m_pRepository->OpenServerDocument(serverId, handle).Succeeded()) {
      // The lists run in parallel, one entry per row found: rows 10 (present 1) and 11 (present 0)
      // give codes {57, 72}, documents {10, 11} and the value twice. An entry added to one list
      // needs its partner in the others.
      std::vector<int32_t> codes, documents;
      for (const TXServerDocumentRow& row : rows) {
        codes.push_back(row.present == 1 ? 57 : 72);
        documents.push_back(row.id);
      }
      const std::vector<int32_t> values(documents.size(), value);
      std::vector<int32_t> delivered;
      TransferProgress progress;
      result = m_pRepository->DeliverFiles(handle, codes, documents, values, delivered, progress.Callback());
      // Only a successful delivery that names at least one document is acknowledged, and a quiet
      // one is not. If the acknowledgement fails, its result replaces that of the delivery.
      if (result.Succeeded() && quiet != TXTrue && !delivered.empty())
        result = m_pRepository->AcknowledgeDelivery(handle, delivered, GetReferenceValue());
      if (m_pRepository->CloseServerDocument(handle).Failed()) result = TXSuccess::Failure();
    }
  }
  if (CloseConnection().Failed()) result = TXSuccess::Failure();
  (void)ReleaseRepository();  // shows its own message; the delivery stands
}

// The common way of the job calls to the connection. The values are positional, so their order
// belongs to the operation and need not follow the parameters of the method that calls it. Without
// a connection it fails and leaves `out` alone.
TXSuccess TXBatchClientAgent::RunJob(TXJobOperation op, std::vector<int32_t> values, int32_t* out) {
  return m_pConnection ? m_pConnection->RunJobOperation(op, values, out) : TXSuccess::Failure();
}

TXSuccess TXBatchClientAgent::RescheduleJob(int32_t jobId, int32_t frequency, int32_t fourth, int32_t startTime) {
  return RunJob(TXJobOperation::kReschedule, {jobId, frequency, fourth, startTime});
}

TXSuccess TXBatchClientAgent::SetJobPriority(int32_t server, int32_t jobId, int32_t priority) {
  return RunJob(TXJobOperation::kSetPriority, {server, jobId, priority});
}

void TXBatchClientAgent::ReadJobState(TXSuccess& result, int32_t server, int32_t jobId, int32_t& state) {
  // Gives the caller a defined state even when there is no connection.
  state = 0;
  result = RunJob(TXJobOperation::kReadState, {server, jobId}, &state);
}

void TXBatchClientAgent::RequeueJob(TXSuccess& result, int32_t server, int32_t jobId) {
  result = RunJob(TXJobOperation::kRequeue,
                  {server, jobId, static_cast<int32_t>(TXBatchTiming::GetCurrentSeconds()), kTXJobWaiting});
}

// Goes through the repository and an open server document, not through RunJob. An empty id list is
// refused and not treated as nothing to do.
void TXBatchClientAgent::RemoveJobs(TXSuccess& result, const std::vector<int32_t>& jobIds, int32_t server, int32_t b,
                                    int32_t c, int32_t d) {
  result = TXSuccess::Failure();
  if (jobIds.empty() || !m_pConnection || !m_pRepository || !m_hServerDocument) return;
  result = m_pRepository->RemoveJobs(m_hServerDocument, jobIds, server, b, c, d);
}

TXSuccess TXBatchClientAgent::UpdateJob(int32_t jobId, int32_t priority, int32_t frequency, int32_t fourth,
                                        int32_t startTime) {
  return RunJob(TXJobOperation::kUpdate, {jobId, priority, frequency, fourth, startTime});
}

TXSuccess TXBatchClientAgent::SuspendJob(int32_t server, int32_t jobId, int32_t unused) {
  return RunJob(TXJobOperation::kSuspend, {server, jobId, unused});
}

TXSuccess TXBatchClientAgent::ResumeJob(int32_t server, int32_t jobId, int32_t unused) {
  return RunJob(TXJobOperation::kResume, {server, jobId, unused});
}

TXSuccess TXBatchClientAgent::SetJobNextRunDate(int32_t server, int32_t jobId, int32_t date) {
  return RunJob(TXJobOperation::kSetNextRunDate, {server, jobId, date});
}

TXSuccess TXBatchClientAgent::SetJobStartTime(int32_t server, int32_t jobId, int32_t time) {
  return RunJob(TXJobOperation::kSetStartTime, {server, jobId, time});
}

TXSuccess TXBatchClientAgent::SetJobFrequency(int32_t server, int32_t jobId, int32_t frequency) {
  return RunJob(TXJobOperation::kSetFrequency, {server, jobId, frequency});
}

TXSuccess TXBatchClientAgent::SetJobFourthValue(int32_t server, int32_t jobId, int32_t value) {
  return RunJob(TXJobOperation::kSetFourthValue, {server, jobId, value});
}

// The user comes before the job in the parameters here, but the list sends the job first, as
// RemoveJobUser does. Swapping two ids would still compile.
TXSuccess TXBatchClientAgent::AddJobUser(int32_t server, int32_t userId, int32_t jobId) {
  return RunJob(TXJobOperation::kAddUser, {server, jobId, userId});
}

TXSuccess TXBatchClientAgent::RemoveJobUser(int32_t server, int32_t jobId, int32_t userId) {
  return RunJob(TXJobOperation::kRemoveUser, {server, jobId, userId});
}

// The time of the run is not a parameter: it is read at the moment of this call, so call it when
// the run ends or the recorded time will be off.
TXSuccess TXBatchClientAgent::RecordJobRun(int32_t server, int32_t jobId, int32_t runResult) {
  return RunJob(TXJobOperation::kRecordRun,
                {server, jobId, runResult, static_cast<int32_t>(TXBatchTiming::GetCurrentSeconds())});
}

TXSuccess TXBatchClientAgent::MoveJob(int32_t server, int32_t jobId, int32_t newServerKey) {
  return RunJob(TXJobOperation::kMove, {server, jobId, newServerKey});
}

TXSuccess TXBatchClientAgent::ResetJobRuns(int32_t server, int32_t jobId, int32_t unused) {
  return RunJob(TXJobOperation::kResetRuns, {server, jobId, unused});
}

TXSuccess TXBatchClientAgent::SetJobLastRun(int32_t server, int32_t jobId, int32_t date, int32_t time,
                                            int32_t runResult) {
  return RunJob(TXJobOperation::kSetLastRun, {server, jobId, date, time, runResult});
}

// The caller gives only the date; the time is the current one from GetDSCurrentTime, not the
// seconds count that RequeueJob and RecordJobRun send.
void TXBatchClientAgent::StartJobAt(TXSuccess& result, int32_t server, int32_t jobId, int32_t date) {
  result = RunJob(TXJobOperation::kStartAt, {server, jobId, TXBatchTiming::GetDSCurrentTime(), date});
}

void TXBatchClientAgent::RestartJob(TXSuccess& result, int32_t server, int32_t jobId, int32_t frequency,
                                    int32_t fourth) {
  result = RunJob(TXJobOperation::kRestart, {server, jobId, TXBatchTiming::GetDSCurrentTime(), frequency, fourth});
}

TXSuccess TXBatchClientAgent::SetJobState(int32_t server, int32_t jobId, int32_t state) {
  return RunJob(TXJobOperation::kSetState, {server, jobId, state});
}

TXSuccess TXBatchClientAgent::CopyJobUsers(int32_t server, int32_t fromJob, int32_t toJob) {
  return RunJob(TXJobOperation::kCopyUsers, {server, fromJob, toJob});
}

TXSuccess TXBatchClientAgent::RemoveDocumentJobs(int32_t server, int32_t serverDocId, int32_t unused) {
  return RunJob(TXJobOperation::kRemoveDocumentJobs, {server, serverDocId, unused});
}

// Needs the connection, the repository and the open server document together, like
// ForgetServerSeen; if one is missing the result is Failure and nothing is sent.
void TXBatchClientAgent::MarkServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) {
  result = m_pConnection && m_pRepository && m_hServerDocument
               ? m_pRepository->MarkServerSeen(m_hServerDocument, stampId, b, c)
               : TXSuccess::Failure();
}

void TXBatchClientAgent::ForgetServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) {
  result = m_pConnection && m_pRepository && m_hServerDocument
               ? m_pRepository->ForgetServerSeen(m_hServerDocument, stampId, b, c)
               : TXSuccess::Failure();
}

// Only tells whether the job exists: the records read are dropped, and no record is a Failure.
TXSuccess TXBatchClientAgent::ReadJobs(int32_t, int32_t jobId) {
  if (!m_pConnection) return TXSuccess::Failure();
  std::vector<TXJobRecord> jobs;
  if (m_pConnection->ReadJobs(jobId, jobs).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(!jobs.empty());
}

// Writes a second record of the job under a newly reserved id, with its run history reset. If the
// job is not found exactly once the answer is Success with newId 0, so the caller must look at
// newId as well as the result.
TXSuccess TXBatchClientAgent::CopyJob(int32_t jobId, int32_t& newId) {
  newId = 0;
  if (!m_pConnection) return TXSuccess::Failure();
  std::vector<TXJobRecord> jobs;
  if (m_pConnection->ReadJobs(jobId, jobs).Failed()) return TXSuccess::Failure();
  if (jobs.size() != 1) return TXSuccess::Success();  // nothing to copy
  // The id is reserved before the insert, so newId is already set if the insert then fails; it
  // names a record only after Success.
  if (m_pConnection->ReserveIds("BATCH", 1, newId).Failed()) return TXSuccess::Failure();
  TXJobRecord copy = jobs[0];
  copy.jobId = newId;
  copy.lastRunDate = 0;
  copy.runCount = 0;
  copy.state = 2;
  copy.lastResult = 0;
  // The field packs a flag and a frequency; it is taken apart and rebuilt from those two parts
  // alone.
  copy.frequency = BuildComposedField(ExtractFlagFromComposedField(copy.frequency),
                                      ExtractFrequencyFromComposedField(copy.frequency));
  return m_pConnection->InsertJobRecord(copy);
}

TXSuccess TXBatchClientAgent::RemoveJobUsers(int32_t, int32_t jobId) {
  return m_pConnection ? m_pConnection->RemoveJobUsers(jobId) : TXSuccess::Failure();
}

TXSuccess TXBatchClientAgent::ReassignJobUsers(int32_t unused, int32_t jobId, int32_t userId) {
  if (RemoveJobUsers(unused, jobId).Failed()) return TXSuccess::Failure();
  std::vector<TXJobRecord> jobs;
  // Requiring a positive userId also means the cast to unsigned below keeps its value.
  if (m_pConnection->ReadJobs(jobId, jobs).Failed() || jobs.size() != 1 || userId <= 0) return TXSuccess::Failure();
  if (m_pConnection->SetServerDocument(jobs[0].serverDocId).Failed()) return TXSuccess::Failure();
  return m_pConnection->AssignUsers({static_cast<uint32_t>(userId)});
}

// A null storage fails before `script` is touched; after that it is emptied, so a failed read does
// not leave an older text behind. The scripter is held only for the read.
void TXBatchClientAgent::ReadBatchScript(TXSuccess& result, TXStorage* storage, TXString& script) {
  result = TXSuccess::Failure();
  if (!storage) return;
  script.Empty();
  if (AcquireScripter().Failed()) return;
  result = m_pScripter->ReadNamedScript(storage, kTXBatchScriptName, script);
  (void)ReleaseScripter();  // shows its own message; the read stands
}

namespace {
// Null when the client is not an application's bus client, has no application or no document is
// active; the callers test only the final pointer.
TXDocEngine* CurrentDocEngine(const TXBusClient* client) {
  auto* bus = dynamic_cast<const TXAppBusClient*>(client);
  TXAppEngine* app = bus ? bus->GetAppEngine() : nullptr;
  return app ? app->GetActiveDocument() : nullptr;
}
}  // namespace

// Answers for the two commands OnCommand carries out, so a new id belongs in both. TXTrue means
// the status was set here, even to disabled; TXFalse means the command belongs to someone else.
TXBool TXBatchClientAgent::OnUpdateCommandStatus(TXCommandStatus& status) {
  switch (status.id) {
    case 39897:
      status.enabled = true;
      return TXTrue;
    case 39977:
      status.enabled = CurrentDocEngine(m_pBusClient) != nullptr;
      return TXTrue;
    default:
      return TXFalse;
  }
}

TXBool TXBatchClientAgent::OnCommand(TXCommand& command) {
  switch (command.id) {
    case 39897: {
      auto dlg = std::make_unique<TXCliDlg>();
      dlg->SetBatchClient(this);
      (void)dlg->DoModal();  // the dialog works through the client itself
      return TXTrue;
    }
    case 39977: {
      TXDocEngine* engine = CurrentDocEngine(m_pBusClient);
      // The command is taken as handled although there is nothing to send.
      if (!engine) return TXTrue;
      TXSuccess sent;
      SendDocument(sent, engine);
      // A cancelled or failed sending returns TXFalse, the same answer as for an unknown command.
      return TXToBool(sent.Succeeded());
    }
    default:
      return TXFalse;
  }
}
