#pragma once
// The batch client: sends the active document to a batch server with a
// generated batch script and a scheduled job record, reads the batch script
// back from a document container, and serves jobwire's batch client dialog.
//
// The program reaches it through the bus engine "BATCHCLIENT": command 1
// answers a new client (as the program's _TXBatchClient) for the sender (a bus client), command 2
// deletes the one in the result slot. Commands 39897 (the batch client
// dialog) and 39977 (send the active document) reach its command target.
//
//   TXMsg msg(appEngine, "BATCHCLIENT");
//   msg.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(msg).Succeeded()) {
//     auto* client = static_cast<TXBatchClient*>(msg.GetResult());
//     TXSuccess sent;
//     client->SendDocument(sent, engine);
//     msg.m_nCommand = TXMsg::kCmdRelease;       // the client is deleted
//     ...
//   }
//
// Server-side work goes through "REPOSITORY" and "SCRIPTER", each held for
// one operation only.

#include <cstdint>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "appframe/command.h"
#include "tx/shell_services.h"

class TXBusClient;
class TXClientSrvInfo;
class TXDocEngine;
class TXRepository;
class TXRepositoryConnection;
class TXScriptingObject;
class TXStorage;
class TXStorageContainer;
struct TXTimeStampRecord;
struct TXWebParametersDlg;
enum class TXJobOperation;

// How the document is sent: 1 as it is on screen (a temporary save), 2 its
// saved file; 0 unknown.
using TypeOfContainer = int32_t;

// The client's interface. Its second base is the program's view of the
// client (include/tx/shell_services.h), through which the application engine
// routes commands 39897 and 39977 by id.
class TXBatchClient : public TXFirst, public _TXBatchClient {
 public:
  explicit TXBatchClient(const TXBusClient* busClient) : m_pBusClient(busClient) {}
  ~TXBatchClient() override;

  // The command target: whether the command is enabled, and running it;
  // both answer whether they handled the command.
  virtual TXBool OnCommand(TXCommand& command) = 0;
  virtual TXBool OnUpdateCommandStatus(TXCommandStatus& status) = 0;
  bool OnCommand(uint16_t commandId) override {
    TXCommand command{commandId};
    return OnCommand(command) == TXTrue;
  }

  virtual TXSuccess InitBatchClient() = 0;
  virtual TXSuccess InitBatchClient(int32_t& documentId, int32_t userCheck, TXBool masterMode, TXBool keepClosed,
                                    TXBool& checkOutcome) = 0;
  virtual TXSuccess ReleaseBatchClient(TXSuccess status) = 0;
  virtual TXSuccess ReleaseBatchClient() = 0;
  virtual const TXBusClient* GetBusClient() const = 0;
  virtual TXBool RunWebDialogBox(TXWebParametersDlg& parameters) = 0;
  virtual TXSuccess GetTimeStampStructure(TXTimeStampRecord& record, int32_t documentId) = 0;
  virtual TXSuccess UpdateTimeStampID(int32_t documentId, TXBool now) = 0;
  virtual TXBool IsDocServerOffLine(int32_t documentId) = 0;
  virtual void SendDocument(TXSuccess& result, TXDocEngine* engine) = 0;
  virtual void Submit(TXSuccess& result, const TXString& container, const TXString& documentName,
                      int32_t serverId, int32_t sendMode) = 0;
  // The scheduling operations of jobwire's dialog, in slot order (see
  // TXBatchClientAgent for what each does).
  virtual void RetrieveDocuments(TXSuccess& result, int32_t serverId, TXBool quiet, int32_t value,
                                 const std::vector<int32_t>& ids) = 0;
  virtual void TransferScheduledDocument(TXSuccess& result, int32_t unused, const TXString& file, int32_t a,
                                         int32_t b, int32_t c, int32_t last) = 0;
  virtual int32_t GetReferenceValue() = 0;
  virtual TXRepositoryConnection* GetConnection() = 0;
  virtual TXSuccess RescheduleJob(int32_t jobId, int32_t frequency, int32_t fourth, int32_t startTime) = 0;
  virtual TXSuccess ReassignJobUsers(int32_t unused, int32_t jobId, int32_t userId) = 0;
  virtual TXSuccess SetJobPriority(int32_t server, int32_t jobId, int32_t priority) = 0;
  virtual void TransferDocument(TXSuccess& result, const TXString& container) = 0;
  virtual void ReadJobState(TXSuccess& result, int32_t server, int32_t jobId, int32_t& state) = 0;
  virtual void RequeueJob(TXSuccess& result, int32_t server, int32_t jobId) = 0;
  virtual void RemoveJobs(TXSuccess& result, const std::vector<int32_t>& jobIds, int32_t server, int32_t b,
                          int32_t c, int32_t d) = 0;
  virtual TXSuccess UpdateJob(int32_t jobId, int32_t priority, int32_t frequency, int32_t fourth,
                              int32_t startTime) = 0;
  virtual TXSuccess ReadJobs(int32_t unused, int32_t jobId) = 0;
  virtual TXSuccess CopyJob(int32_t jobId, int32_t& newId) = 0;
  virtual TXSuccess SuspendJob(int32_t server, int32_t jobId, int32_t unused) = 0;
  virtual TXSuccess ResumeJob(int32_t server, int32_t jobId, int32_t unused) = 0;
  virtual TXSuccess SetJobNextRunDate(int32_t server, int32_t jobId, int32_t date) = 0;
  virtual TXSuccess SetJobStartTime(int32_t server, int32_t jobId, int32_t time) = 0;
  virtual TXSuccess SetJobFrequency(int32_t server, int32_t jobId, int32_t frequency) = 0;
  virtual TXSuccess SetJobFourthValue(int32_t server, int32_t jobId, int32_t value) = 0;
  virtual TXSuccess AddJobUser(int32_t server, int32_t userId, int32_t jobId) = 0;
  virtual TXSuccess RemoveJobUser(int32_t server, int32_t jobId, int32_t userId) = 0;
  virtual TXSuccess RecordJobRun(int32_t server, int32_t jobId, int32_t runResult) = 0;
  virtual TXSuccess MoveJob(int32_t server, int32_t jobId, int32_t newServerKey) = 0;
  virtual TXSuccess ResetJobRuns(int32_t server, int32_t jobId, int32_t unused) = 0;
  virtual TXSuccess SetJobLastRun(int32_t server, int32_t jobId, int32_t date, int32_t time, int32_t runResult) = 0;
  virtual void StartJobAt(TXSuccess& result, int32_t server, int32_t jobId, int32_t date) = 0;
  virtual void RestartJob(TXSuccess& result, int32_t server, int32_t jobId, int32_t frequency, int32_t fourth) = 0;
  virtual TXSuccess SetJobState(int32_t server, int32_t jobId, int32_t state) = 0;
  virtual TXSuccess CopyJobUsers(int32_t server, int32_t fromJob, int32_t toJob) = 0;
  virtual TXSuccess RemoveJobUsers(int32_t unused, int32_t jobId) = 0;
  virtual TXSuccess RemoveDocumentJobs(int32_t server, int32_t serverDocId, int32_t unused) = 0;
  virtual void MarkServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) = 0;
  virtual void ForgetServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) = 0;
  virtual void ReadBatchScript(TXSuccess& result, TXStorage* storage, TXString& script) = 0;
  virtual TXSuccess SetSetting(const TXString& section, const TXString& valueName, uint32_t value) = 0;
  virtual TXSuccess GetSetting(const TXString& section, const TXString& valueName, uint32_t& value) = 0;
  virtual void WriteTrace() = 0;

 protected:
  const TXBusClient* m_pBusClient;
};

class TXBatchClientAgent final : public TXBatchClient {
 public:
  explicit TXBatchClientAgent(const TXBusClient* busClient);
  ~TXBatchClientAgent() override;

  TXSuccess InitBatchClient() override;
  TXSuccess InitBatchClient(int32_t& documentId, int32_t userCheck, TXBool masterMode, TXBool keepClosed,
                            TXBool& checkOutcome) override;
  TXSuccess ReleaseBatchClient(TXSuccess status) override;
  TXSuccess ReleaseBatchClient() override;
  const TXBusClient* GetBusClient() const override { return m_pBusClient; }
  TXBool RunWebDialogBox(TXWebParametersDlg& parameters) override;
  TXSuccess GetTimeStampStructure(TXTimeStampRecord& record, int32_t documentId) override;
  TXSuccess UpdateTimeStampID(int32_t documentId, TXBool now) override;
  TXBool IsDocServerOffLine(int32_t documentId) override;
  void SendDocument(TXSuccess& result, TXDocEngine* engine) override;
  void Submit(TXSuccess& result, const TXString& container, const TXString& documentName, int32_t serverId,
              int32_t sendMode) override;
  // The scheduling operations. Each answers failure without a connection;
  // the job operations go to the connection's RunJobOperation with the
  // values named in TXJobOperation, and `server` is the key of the
  // dialog's server (0: any).
  //
  // 1: the server delivers the files of server documents `ids` (each for
  // `value`), then, unless quiet, is told which arrived; over a connection
  // of its own, closed at the end. An empty list is a failure.
  void RetrieveDocuments(TXSuccess& result, int32_t serverId, TXBool quiet, int32_t value,
                         const std::vector<int32_t>& ids) override;
  // 2: sends a scheduled document's file to the open server document, with
  // no messages; the answer's id becomes the server document id.
  void TransferScheduledDocument(TXSuccess& result, int32_t unused, const TXString& file, int32_t a, int32_t b,
                                 int32_t c, int32_t last) override;
  // 3: the application's reference value.
  int32_t GetReferenceValue() override;
  // 4: the repository connection (null when closed).
  TXRepositoryConnection* GetConnection() override { return m_pConnection; }
  // 5: kReschedule.
  TXSuccess RescheduleJob(int32_t jobId, int32_t frequency, int32_t fourth, int32_t startTime) override;
  // 6: the job's users replaced by `userId` (assigned to the job's server
  // document); an unknown job is a failure.
  TXSuccess ReassignJobUsers(int32_t unused, int32_t jobId, int32_t userId) override;
  // 7: kSetPriority.
  TXSuccess SetJobPriority(int32_t server, int32_t jobId, int32_t priority) override;
  // 8: the transfer of a submission, to the open server document.
  void TransferDocument(TXSuccess& result, const TXString& container) override;
  // 9: kReadState; the state is 0 unless it was read.
  void ReadJobState(TXSuccess& result, int32_t server, int32_t jobId, int32_t& state) override;
  // 10: kRequeue with the time now and the waiting state.
  void RequeueJob(TXSuccess& result, int32_t server, int32_t jobId) override;
  // 11: the open server document removes the jobs; an empty list fails.
  void RemoveJobs(TXSuccess& result, const std::vector<int32_t>& jobIds, int32_t server, int32_t b, int32_t c,
                  int32_t d) override;
  // 12: kUpdate.
  TXSuccess UpdateJob(int32_t jobId, int32_t priority, int32_t frequency, int32_t fourth,
                      int32_t startTime) override;
  // 13: reads the job records of `jobId`; success when it is nonzero.
  TXSuccess ReadJobs(int32_t unused, int32_t jobId) override;
  // 14: copies a job under a new id, waiting to run.
  TXSuccess CopyJob(int32_t jobId, int32_t& newId) override;
  // 15-26: kSuspend, kResume, kSetNextRunDate, kSetStartTime,
  // kSetFrequency, kSetFourthValue, kAddUser (its user and job swapped
  // into the operation's order), kRemoveUser, kRecordRun (the time now
  // appended), kMove, kResetRuns, kSetLastRun.
  TXSuccess SuspendJob(int32_t server, int32_t jobId, int32_t unused) override;
  TXSuccess ResumeJob(int32_t server, int32_t jobId, int32_t unused) override;
  TXSuccess SetJobNextRunDate(int32_t server, int32_t jobId, int32_t date) override;
  TXSuccess SetJobStartTime(int32_t server, int32_t jobId, int32_t time) override;
  TXSuccess SetJobFrequency(int32_t server, int32_t jobId, int32_t frequency) override;
  TXSuccess SetJobFourthValue(int32_t server, int32_t jobId, int32_t value) override;
  TXSuccess AddJobUser(int32_t server, int32_t userId, int32_t jobId) override;
  TXSuccess RemoveJobUser(int32_t server, int32_t jobId, int32_t userId) override;
  TXSuccess RecordJobRun(int32_t server, int32_t jobId, int32_t runResult) override;
  TXSuccess MoveJob(int32_t server, int32_t jobId, int32_t newServerKey) override;
  TXSuccess ResetJobRuns(int32_t server, int32_t jobId, int32_t unused) override;
  TXSuccess SetJobLastRun(int32_t server, int32_t jobId, int32_t date, int32_t time, int32_t runResult) override;
  // 27: kStartAt with the server time now as the start time.
  void StartJobAt(TXSuccess& result, int32_t server, int32_t jobId, int32_t date) override;
  // 28: kRestart with the server time now as the start time.
  void RestartJob(TXSuccess& result, int32_t server, int32_t jobId, int32_t frequency, int32_t fourth) override;
  // 29, 30: kSetState, kCopyUsers.
  TXSuccess SetJobState(int32_t server, int32_t jobId, int32_t state) override;
  TXSuccess CopyJobUsers(int32_t server, int32_t fromJob, int32_t toJob) override;
  // 31: removes the users of a job.
  TXSuccess RemoveJobUsers(int32_t unused, int32_t jobId) override;
  // 32: kRemoveDocumentJobs.
  TXSuccess RemoveDocumentJobs(int32_t server, int32_t serverDocId, int32_t unused) override;
  // 33, 34: the open server document marks the server of a time-stamp id
  // seen now, or forgets it (off line until seen again).
  void MarkServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) override;
  void ForgetServerSeen(TXSuccess& result, int32_t stampId, int32_t b, int32_t c) override;
  void ReadBatchScript(TXSuccess& result, TXStorage* storage, TXString& script) override;
  TXSuccess SetSetting(const TXString& section, const TXString& valueName, uint32_t value) override;
  TXSuccess GetSetting(const TXString& section, const TXString& valueName, uint32_t& value) override;
  void WriteTrace() override {}

  using TXBatchClient::OnCommand;
  TXBool OnCommand(TXCommand& command) override;
  TXBool OnUpdateCommandStatus(TXCommandStatus& status) override;

  // Bus roads of the client; each shows its message when it fails.
  TXSuccess AcquireRepository();
  TXSuccess ReleaseRepository();
  TXSuccess AcquireScripter();
  TXSuccess ReleaseScripter();

  void SetDocEngine(TXDocEngine* engine) { m_pDocEngine = engine; }
  TXDocEngine* GetDocEngine() const { return m_pDocEngine; }
  // The id of the user of the session among the chosen server's users (0
  // when the server does not know that user).
  int32_t GetUserId(TXClientSrvInfo* server) const;
  TXString GetUserName() const;
  // The application's reference time in seconds, for the off-line test.
  int64_t GetReferenceTime() const;

  // The choices of the send dialog, and what the send road fills in.
  TXListTXString m_actions;
  TXListTXString m_userNames;
  std::vector<uint32_t> m_userIds;
  TXString m_strActionCodes;
  TXString m_strDescription;
  TXString m_strDocumentName;
  int32_t m_nServerId = 0;
  int32_t m_nServerKey = 0;
  int32_t m_nJobId = 0;
  int32_t m_nServerDocId = 0;
  int32_t m_nPriority = 2;
  int32_t m_nFrequency = 0;
  int32_t m_nInterval = 0;
  int32_t m_nStartDate = 0;
  int32_t m_nStartTime = 0;
  TXBool m_bMasterMode = TXFalse;
  TXBool m_bKeepClosed = TXFalse;
  TXBool m_bRefreshBeforeSending = TXFalse;
  TXString m_strWebScript;

  TXRepository* GetRepository() const { return m_pRepository; }
  TXScriptingObject* GetScripter() const { return m_pScripter; }

 private:
  TXSuccess Transfer(const TXString& container, int32_t code, bool showErrors);
  // A job operation on the open connection; failure without one.
  TXSuccess RunJob(TXJobOperation op, std::vector<int32_t> values, int32_t* out = nullptr);
  TXSuccess CloseConnection();
  TXSuccess OpenConnectionRoad();
  // The temporary copy the document is sent as; "" when it cannot be made.
  TXString SaveForSending(TXDocEngine* engine, TypeOfContainer mode);

  TXDocEngine* m_pDocEngine = nullptr;
  TXRepository* m_pRepository = nullptr;
  TXRepositoryConnection* m_pConnection = nullptr;
  int32_t m_hServerDocument = 0;
  TXString m_hContainer;  // the file being sent
  TXScriptingObject* m_pScripter = nullptr;
  TXStorage* m_hOpenStorage = nullptr;
};

// The settings sections and values the client keeps (texts 17025-17028).
inline constexpr uint32_t kTXBatchPrefSection = 17025;
inline constexpr uint32_t kTXBatchPrefSendMode = 17026;
inline constexpr uint32_t kTXBatchPrefServerKey = 17027;
inline constexpr uint32_t kTXBatchPrefReference = 17028;

// A failure box of the client: text id with title 17083 and the error icon.
void TXBatchMessage(uint32_t textId);
