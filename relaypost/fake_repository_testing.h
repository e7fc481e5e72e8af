/*
 * Answers the batch client's repository calls in memory, from one TXFakeServer that the test owns.
 * The engine puts a handler on the bus, which hands out its fake repository; that repository in
 * turn hands out its single fake connection. All three hold the server by reference, so it must
 * outlive them, and a test can change the scripted answers between calls. Calls are logged as text
 * with their arguments, which lets a test compare both order and values.
 */
#pragma once
// A recording "REPOSITORY" for the batch client's tests: every call goes to
// a log in order, and tests script what the server answers (connected or
// not, the transfer's statuses, which call fails, the status lines).

#include <string>
#include <vector>

#include "eventwire/bus.h"
#include "repository/repository.h"

// The defaults describe a run that works: connected, one transfer status of 0, one id of 41 and no
// failing call. A test changes only what its case needs.
struct TXFakeServer {
  bool connected = true;
  std::vector<TXServerRow> servers;
  std::vector<int32_t> transferStatuses = {0};
  std::vector<int32_t> transferIds = {41};
  std::string failing;  // the call that answers failure ("" none)
  std::vector<TXStatusLine> status;
  std::vector<std::string> log;
};

class TXFakeConnection final : public TXRepositoryConnection {
 public:
  explicit TXFakeConnection(TXFakeServer& s) : m(s) {}
  // Two ways lead to false: connected is off, or failing names this call.
  bool IsConnected() override { return Log("IsConnected").Succeeded() && m.connected; }
  TXSuccess ListServers(int32_t, std::vector<TXServerRow>& out) override {
    out = m.servers;
    return Log("ListServers");
  }
  TXSuccess CheckUser(int32_t, int32_t, bool& outcome) override {
    outcome = true;
    return Log("CheckUser");
  }
  TXSuccess StartTransaction(const TXString& name, int32_t mode) override {
    return Log("StartTransaction " + name.str() + " " + std::to_string(mode));
  }
  TXSuccess EndTransaction(TXSuccess status) override {
    return Log(std::string("EndTransaction ") + (status.Succeeded() ? "ok" : "failed"));
  }
  // The first id is 9 on each call, whatever the table or count, so a job record filled after it
  // carries job id 9.
  TXSuccess ReserveIds(const TXString& table, int32_t count, int32_t& first) override {
    first = 9;
    return Log("ReserveIds " + table.str() + " " + std::to_string(count));
  }
  // The record is kept even when the call is scripted to fail, so a test can still look at what
  // was about to be inserted.
  TXSuccess InsertJobRecord(const TXJobRecord& r) override {
    inserted.push_back(r);
    return Log("InsertJobRecord");
  }
  TXSuccess SetServerDocument(int32_t id) override { return Log("SetServerDocument " + std::to_string(id)); }
  TXSuccess AssignUsers(const std::vector<uint32_t>& ids) override {
    return Log("AssignUsers " + std::to_string(ids.size()));
  }
  TXSuccess RemoveJobUsers(int32_t) override { return Log("RemoveJobUsers"); }
  // Gives back the records inserted through this same connection, unfiltered by the first
  // argument.
  TXSuccess ReadJobs(int32_t, std::vector<TXJobRecord>& out) override {
    out = inserted;
    return Log("ReadJobs");
  }
  TXSuccess ReadTimeStamps(int32_t, int32_t, std::vector<TXTimeStampRecord>& out) override {
    out.clear();
    return Log("ReadTimeStamps");
  }
  TXSuccess OpenTimeStampTable() override { return Log("OpenTimeStampTable"); }
  TXSuccess WriteTimeStamp(const TXTimeStampRecord&) override { return Log("WriteTimeStamp"); }
  TXSuccess CloseTimeStampTable() override { return Log("CloseTimeStampTable"); }
  // Callers that want no value back may pass null for out; the others get 3. The log entry joins
  // the operation's number and the values, as in "Job 2 9" for operation 2 with value 9.
  TXSuccess RunJobOperation(TXJobOperation op, const std::vector<int32_t>& values, int32_t* out) override {
    if (out) *out = 3;
    return Log("Job " + std::to_string(static_cast<int>(op)) + Values(values));
  }
  TXSuccess ReadDocuments(const std::vector<int32_t>& ids, std::vector<TXServerDocumentRow>& out) override {
    out.clear();
    // The last field is the remainder by 2, so ids 4 and 5 give 0 and 1 and one call can cover
    // both a missing and a present document.
    for (int32_t id : ids) out.push_back({id, 100, "f", 1, id % 2});  // odd ids are present
    return Log("ReadDocuments" + Values(ids));
  }
  // The two status readers leave no log entry, so building a status report doesn't change the
  // sequence a test compares.
  int GetStatusCount() override { return static_cast<int>(m.status.size()); }
  // There is no range check: the index must be below GetStatusCount().
  TXStatusLine GetStatusLine(int i) override { return m.status[static_cast<size_t>(i)]; }

  // Puts a space before each number, so the result can be appended directly to a call's name; an
  // empty list adds nothing.
  static std::string Values(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values) text += " " + std::to_string(v);
    return text;
  }
  // Records the call first and then decides its answer, so a failing call shows in the log too.
  // The name in failing is matched as a prefix: "EndTransaction" fails both "EndTransaction ok"
  // and "EndTransaction failed", while the longer text fails only the second. Callers set their
  // output arguments apart from this answer, so these are filled even on failure.
  TXSuccess Log(const std::string& call) {
    m.log.push_back(call);
    return TXSuccess::From(m.failing.empty() || call.rfind(m.failing, 0) != 0);
  }
  std::vector<TXJobRecord> inserted;

 private:
  TXFakeServer& m;
};

class TXFakeRepository final : public TXRepository {
 public:
  explicit TXFakeRepository(TXFakeServer& s) : m(s), m_connection(s) {}
  // Hands out the same connection each time. Closing only logs, so inserted records survive a
  // close and reopen and stay readable through Connection().
  TXSuccess OpenConnection(TXRepositoryConnection*& out) override {
    out = &m_connection;
    return m_connection.Log("OpenConnection");
  }
  TXSuccess CloseConnection(TXRepositoryConnection*) override { return m_connection.Log("CloseConnection"); }
  TXSuccess OpenServerDocument(int32_t id, int32_t& handle) override {
    handle = 3;
    return m_connection.Log("OpenServerDocument " + std::to_string(id));
  }
  TXSuccess CloseServerDocument(int32_t) override { return m_connection.Log("CloseServerDocument"); }
  // Copies the scripted statuses and ids into the answer and ignores the file name; no file is
  // touched.
  TXSuccess ReceiveFile(int32_t, int32_t code, const TXString&, int32_t key, TXTransferAnswer& answer,
                        const TXTransferProgress& progress) override {
    answer.statuses = m.transferStatuses;
    answer.ids = m.transferIds;
    Progress(progress);
    return m_connection.Log("ReceiveFile " + std::to_string(code) + " " + std::to_string(key));
  }
  TXSuccess DeliverFiles(int32_t, const std::vector<int32_t>& codes, const std::vector<int32_t>& ids,
                         const std::vector<int32_t>& values, std::vector<int32_t>& delivered,
                         const TXTransferProgress& progress) override {
    delivered.clear();
    // Only ids whose code at the same position is 57 count as delivered: codes 57 and 12 with ids
    // 4 and 5 deliver just 4. The codes must be at least as many as the ids.
    for (size_t i = 0; i < ids.size(); ++i)
      if (codes[i] == 57) delivered.push_back(ids[i]);
    // Runs before the call is logged and judged, so a transfer scripted to fail still reports up
    // to 100 percent.
    Progress(progress);
    return m_connection.Log("DeliverFiles" + TXFakeConnection::Values(codes) + " /" + TXFakeConnection::Values(ids) +
                            " /" + TXFakeConnection::Values(values));
  }
  TXSuccess AcknowledgeDelivery(int32_t, const std::vector<int32_t>& delivered, int32_t reference) override {
    return m_connection.Log("AcknowledgeDelivery" + TXFakeConnection::Values(delivered) + " / " +
                            std::to_string(reference));
  }
  TXSuccess RemoveJobs(int32_t, const std::vector<int32_t>& jobIds, int32_t a, int32_t b, int32_t c,
                       int32_t d) override {
    return m_connection.Log("RemoveJobs" + TXFakeConnection::Values(jobIds) + " /" +
                            TXFakeConnection::Values({a, b, c, d}));
  }
  TXSuccess MarkServerSeen(int32_t, int32_t id, int32_t b, int32_t c) override {
    return m_connection.Log("MarkServerSeen" + TXFakeConnection::Values({id, b, c}));
  }
  TXSuccess ForgetServerSeen(int32_t, int32_t id, int32_t b, int32_t c) override {
    return m_connection.Log("ForgetServerSeen" + TXFakeConnection::Values({id, b, c}));
  }
  // What the transfers told their progress, "" when they had none.
  std::string progressSeen;
  TXFakeConnection& Connection() { return m_connection; }

 private:
  // An empty callback is legal and leaves no trace. Otherwise it gets 0, 50 and 100 in turn, and
  // progressSeen grows by one group per transfer, so two transfers give "0-50-100 0-50-100 ".
  void Progress(const TXTransferProgress& progress) {
    if (!progress) return;
    for (int percent : {0, 50, 100}) progress(percent);
    progressSeen += "0-50-100 ";
  }
  TXFakeServer& m;
  TXFakeConnection m_connection;
};

// Serves "REPOSITORY" in-process with the fake, for the life of the object.
class TXFakeRepositoryEngine {
 public:
  explicit TXFakeRepositoryEngine(TXFakeServer& s) : m_repository(s) {
    // The handler keeps this and the server by reference, so the object must stay at its address
    // while registered. Its entries go straight into the log, past Log(), so failing has no effect
    // on them.
    TXBus::RegisterHandler("REPOSITORY", [this, &s](TXMsg& msg) {
      s.log.push_back("REPOSITORY " + std::to_string(msg.m_nCommand));
      // The cast to the base class comes first, so that the stored pointer is the TXRepository one
      // that a receiver working through the interface expects.
      if (msg.m_nCommand == TXMsg::kCmdNew) msg.SetResult(static_cast<TXRepository*>(&m_repository));
      // Clears only the message's result: the repository is a member here and must not be deleted
      // by a release.
      if (msg.m_nCommand == TXMsg::kCmdRelease) msg.SetResult(nullptr);
      return TXSuccess::Success();
    });
  }
  // Takes the handler off the bus before the member it points to is destroyed.
  ~TXFakeRepositoryEngine() { TXBus::RemoveEngine("REPOSITORY"); }
  TXFakeRepository& Repository() { return m_repository; }

 private:
  TXFakeRepository m_repository;
};
