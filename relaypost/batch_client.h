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
  // Scheduling operations of jobwire's dialog (see TXBatchClientAgent).
  virtual void TransferScheduledDocument(TXSuccess& result, int32_t unused, const TXString& file, int32_t a,
                                         int32_t b, int32_t c, int32_t last) = 0;
  virtual int32_t GetReferenceValue() = 0;
  virtual TXRepositoryConnection* GetConnection() = 0;
  virtual TXSuccess ReadJobs(int32_t unused, int32_t jobId) = 0;
  virtual TXSuccess CopyJob(int32_t jobId, int32_t& newId) = 0;
  virtual TXSuccess RemoveJobUsers(int32_t unused, int32_t jobId) = 0;
  virtual TXSuccess ReassignJobUsers(int32_t unused, int32_t jobId, int32_t userId) = 0;
  virtual void TransferDocument(TXSuccess& result, const TXString& container) = 0;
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
  // 2: sends a scheduled document's file to the open server document, with
  // no messages; the answer's id becomes the server document id.
  void TransferScheduledDocument(TXSuccess& result, int32_t unused, const TXString& file, int32_t a, int32_t b,
                                 int32_t c, int32_t last) override;
  // 3: the application's reference value.
  int32_t GetReferenceValue() override;
  // 4: the repository connection (null when closed).
  TXRepositoryConnection* GetConnection() override { return m_pConnection; }
  // 13: reads the job records of `jobId`; success when it is nonzero.
  TXSuccess ReadJobs(int32_t unused, int32_t jobId) override;
  // 14: copies a job under a new id, waiting to run.
  TXSuccess CopyJob(int32_t jobId, int32_t& newId) override;
  // 31: removes the users of a job.
  TXSuccess RemoveJobUsers(int32_t unused, int32_t jobId) override;
  // 6: the job's users replaced by `userId` (assigned to the job's server
  // document); an unknown job is a failure.
  TXSuccess ReassignJobUsers(int32_t unused, int32_t jobId, int32_t userId) override;
  // 8: the transfer of a submission, to the open server document.
  void TransferDocument(TXSuccess& result, const TXString& container) override;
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
