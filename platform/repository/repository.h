#pragma once
// The "REPOSITORY" engine's interfaces: the batch server's repository, the
// connections it opens and the records they keep. The batch client holds
// the repository for one operation (command 1, released by command 2):
//
//   TXRepositoryMsg msg(client);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   msg.m_nWord = 1;
//   if (TXBus::SendMessage(msg).Succeeded()) repository = msg.GetRepository();
//   TXRepositoryConnection* c = nullptr;
//   if (repository->OpenConnection(c).Succeeded() && c->IsConnected()) ...
//   repository->CloseConnection(c);
//
// A submission: open the server document of a server, let it receive the
// document's file (which answers the server document id), close it, then,
// inside the transaction "MASTER", reserve the job id in "BATCH", insert the
// job record and assign the users; ending the transaction with a failure
// undoes everything of it, the received file included. After a failure the
// connection's status lines say what the server saw.

#include <cstdint>
#include <functional>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/msg.h"

// One job of table "BATCH", its 17 fields in order.
struct TXJobRecord {
  int32_t jobId = 0;
  int32_t serverDocId = 0;
  int32_t referenceValue = 0;
  int32_t priority = 0;
  int32_t frequency = 0;  // composed (flag and frequency)
  int32_t timing4 = 0;
  int32_t startTime = 0;
  int32_t nextRunDate = 0;
  int32_t lastRunDate = 0;
  int32_t lastRunTime = 0;
  int32_t created = 0;  // server time
  int32_t runCount = 0;
  int32_t state = 0;  // 2: waiting
  int32_t lastResult = 0;
  int32_t serverKey = 0;
  TXString actionCodes;
  TXString description;
};

struct TXStatusLine {
  TXString status;
  TXString message;
  int32_t dbError = 0;
};

struct TXTimeStampRecord {
  int32_t documentId = 0;
  int32_t currentId = 0;
  int32_t kind = 2;
  uint32_t time1 = 0;  // seconds; the last time the server was seen
  uint32_t time2 = 0;
  uint32_t time3 = 0;
  uint32_t time4 = 0;
};

struct TXServerUserRow {
  int32_t id = 0;
  TXString name;
};

struct TXServerRow {
  int32_t id = 0;
  int32_t key = 0;
  TXString name;
  std::vector<TXServerUserRow> users;
};

// A document the server keeps, as the batch client dialog lists it.
struct TXServerDocumentRow {
  int32_t id = 0;
  int32_t serverKey = 0;
  TXString file;
  int64_t size = 0;
  int32_t present = 0;  // 1 while the server holds its file
};

// The job operations of the batch client dialog. Each takes its values in
// the order listed; `server` is the key of the server the dialog shows (0:
// a job of any server), and an operation on a job that is not there fails.
enum class TXJobOperation {
  kReschedule,         // job, composed frequency, fourth timing value, start time
  kSetPriority,        // server, job, priority (1-3)
  kReadState,          // server, job -> the job's state
  kRequeue,            // server, job, seconds now, state: waits again, to run now
  kUpdate,             // job, priority, composed frequency, fourth value, start time
  kSuspend,            // server, job, (unused): a waiting job stops waiting
  kResume,             // server, job, (unused): a suspended job waits again
  kSetNextRunDate,     // server, job, day number
  kSetStartTime,       // server, job, seconds since midnight
  kSetFrequency,       // server, job, composed frequency
  kSetFourthValue,     // server, job, value
  kAddUser,            // server, job, user id
  kRemoveUser,         // server, job, user id
  kRecordRun,          // server, job, result, seconds now
  kMove,               // server, job, new server key
  kResetRuns,          // server, job, (unused)
  kSetLastRun,         // server, job, day number, seconds since midnight, result
  kStartAt,            // server, job, start time, next run date
  kRestart,            // server, job, start time, composed frequency, fourth value
  kSetState,           // server, job, state (0-3)
  kCopyUsers,          // server, job whose users are copied, job that gets them
  kRemoveDocumentJobs, // server, server document id, (unused)
};

// Job states.
inline constexpr int32_t kTXJobDone = 0;
inline constexpr int32_t kTXJobRunning = 1;
inline constexpr int32_t kTXJobWaiting = 2;
inline constexpr int32_t kTXJobSuspended = 3;

// The progress of a transfer, 0 to 100 (may be empty).
using TXTransferProgress = std::function<void(int percent)>;

// What a server document answers to a received file.
struct TXTransferAnswer {
  std::vector<int32_t> statuses;  // a first status other than 0 is an error code
  std::vector<int32_t> ids;       // the first is the server document id
};

class TXRepositoryConnection {
 public:
  virtual ~TXRepositoryConnection();
  virtual bool IsConnected() = 0;
  // The servers the application reaches (with their users).
  virtual TXSuccess ListServers(int32_t referenceValue, std::vector<TXServerRow>& out) = 0;
  virtual TXSuccess CheckUser(int32_t documentId, int32_t userCheck, bool& outcome) = 0;
  virtual TXSuccess StartTransaction(const TXString& name, int32_t mode) = 0;
  virtual TXSuccess EndTransaction(TXSuccess status) = 0;
  // Reserves `count` ids of `table`; `first` is the first of them.
  virtual TXSuccess ReserveIds(const TXString& table, int32_t count, int32_t& first) = 0;
  virtual TXSuccess InsertJobRecord(const TXJobRecord& record) = 0;
  // The server document the next user assignment is for.
  virtual TXSuccess SetServerDocument(int32_t serverDocId) = 0;
  virtual TXSuccess AssignUsers(const std::vector<uint32_t>& userIds) = 0;
  virtual TXSuccess RemoveJobUsers(int32_t jobId) = 0;
  virtual TXSuccess ReadJobs(int32_t jobId, std::vector<TXJobRecord>& out) = 0;
  virtual TXSuccess ReadTimeStamps(int32_t kind, int32_t documentId, std::vector<TXTimeStampRecord>& out) = 0;
  virtual TXSuccess OpenTimeStampTable() = 0;
  virtual TXSuccess WriteTimeStamp(const TXTimeStampRecord& record) = 0;
  virtual TXSuccess CloseTimeStampTable() = 0;
  // The dialog's job operations (`out` receives what kReadState reads).
  virtual TXSuccess RunJobOperation(TXJobOperation op, const std::vector<int32_t>& values, int32_t* out) = 0;
  // The documents of `ids` the server knows, in that order.
  virtual TXSuccess ReadDocuments(const std::vector<int32_t>& ids, std::vector<TXServerDocumentRow>& out) = 0;
  // The status lines of the last failed operations.
  virtual int GetStatusCount() = 0;
  virtual TXStatusLine GetStatusLine(int index) = 0;
};

class TXRepository {
 public:
  virtual ~TXRepository();
  virtual TXSuccess OpenConnection(TXRepositoryConnection*& out) = 0;
  virtual TXSuccess CloseConnection(TXRepositoryConnection* connection) = 0;
  virtual TXSuccess OpenServerDocument(int32_t serverId, int32_t& handle) = 0;
  virtual TXSuccess CloseServerDocument(int32_t handle) = 0;
  // The server document receives the file `path` (code 1 a sent document,
  // 4 a scheduled one) for the server `serverKey`.
  virtual TXSuccess ReceiveFile(int32_t handle, int32_t code, const TXString& path, int32_t serverKey,
                                TXTransferAnswer& answer, const TXTransferProgress& progress) = 0;
  // The server document delivers the files of documents `ids` (code 57
  // deliver, 72 not available), each for the value beside it; `delivered`
  // receives the ids of the files delivered.
  virtual TXSuccess DeliverFiles(int32_t handle, const std::vector<int32_t>& codes, const std::vector<int32_t>& ids,
                                 const std::vector<int32_t>& values, std::vector<int32_t>& delivered,
                                 const TXTransferProgress& progress) = 0;
  // The sender confirms that it received the delivered files.
  virtual TXSuccess AcknowledgeDelivery(int32_t handle, const std::vector<int32_t>& delivered,
                                        int32_t referenceValue) = 0;
  // The server document removes the jobs `jobIds` (of `server`, 0 any).
  virtual TXSuccess RemoveJobs(int32_t handle, const std::vector<int32_t>& jobIds, int32_t server, int32_t b,
                               int32_t c, int32_t d) = 0;
  // The server document marks the server of time-stamp id `stampId` seen
  // now, or forgets when it was seen (it is then off line).
  virtual TXSuccess MarkServerSeen(int32_t handle, int32_t stampId, int32_t b, int32_t c) = 0;
  virtual TXSuccess ForgetServerSeen(int32_t handle, int32_t stampId, int32_t b, int32_t c) = 0;
};

// "REPOSITORY": after the standard fields a word (1 for command 1), a second
// word (0), a status and a text.
class TXRepositoryMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "REPOSITORY";
  explicit TXRepositoryMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXRepositoryMsg() override;
  TXRepository* GetRepository() const { return static_cast<TXRepository*>(m_pResult); }

  uint32_t m_nWord = 0;
  uint32_t m_nWord2 = 0;
  TXSuccess m_status;
  TXString m_strText;
};
