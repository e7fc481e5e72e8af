#include "repository/local_repository.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "fndkit/file_descriptor.h"
#include "settingsreg/registery_section.h"

namespace {

std::mutex g_mu;
TXLocalRepository::Step g_failing = TXLocalRepository::Step::kNone;

bool Failing(TXLocalRepository::Step step) {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_failing == step;
}

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS BATCH(job_id INTEGER PRIMARY KEY, server_doc_id INTEGER NOT NULL,"
    " reference_value INTEGER, priority INTEGER, frequency INTEGER, timing4 INTEGER, start_time INTEGER,"
    " next_run_date INTEGER, last_run_date INTEGER, last_run_time INTEGER, created INTEGER, run_count INTEGER,"
    " state INTEGER, last_result INTEGER, server_key INTEGER, action_codes TEXT, description TEXT);"
    "CREATE TABLE IF NOT EXISTS documents(server_doc_id INTEGER PRIMARY KEY, server_key INTEGER, file TEXT);"
    "CREATE TABLE IF NOT EXISTS job_users(server_doc_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
    " PRIMARY KEY(server_doc_id, user_id));"
    "CREATE TABLE IF NOT EXISTS time_stamps(document_id INTEGER NOT NULL, current_id INTEGER, kind INTEGER NOT NULL,"
    " time1 INTEGER, time2 INTEGER, time3 INTEGER, time4 INTEGER, PRIMARY KEY(document_id, kind));"
    "CREATE TABLE IF NOT EXISTS ids(name TEXT PRIMARY KEY, next INTEGER NOT NULL);";

TXRegisterySection BatchSection() { return TXCfg_GetRootSection().GetSubSection("BatchServer"); }

// A configured path under the data root; "" when it would leave it.
TXString UnderDataRoot(const TXString& relative) {
  std::filesystem::path p(relative.str());
  if (relative.IsEmpty() || p.is_absolute()) return {};
  for (const auto& part : p)
    if (part == ".." || part == ".") return {};
  return TXString((std::filesystem::path(TXGetDataRoot().str()) / p).string());
}

struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* s = nullptr;
};

}  // namespace

class TXLocalRepository::Connection final : public TXRepositoryConnection {
 public:
  struct Received {
    int32_t id;
    int32_t serverKey;
    TXString path;
  };

  explicit Connection(sqlite3* db) : m_db(db) {}
  ~Connection() override {
    if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    DropReceived();
    sqlite3_close(m_db);
  }

  bool IsConnected() override { return m_db != nullptr; }

  TXSuccess ListServers(int32_t, std::vector<TXServerRow>& out) override {
    out.clear();
    TXRegisterySection servers = BatchSection().GetSubSection("Servers");
    if (servers.IsNull()) return TXSuccess::Success();
    for (const TXString& name : servers.GetValueNames()) {
      TXString value;
      TXServerRow row;
      char tail = 0;
      if (servers.GetStringValue(name, value).Failed() ||
          sscanf(value.c_str(), "%d,%d%c", &row.id, &row.key, &tail) != 2)
        continue;  // a damaged line names no server
      row.name = name;
      TXRegisterySection users = BatchSection().GetSubSection("Users").GetSubSection(name);
      if (!users.IsNull())
        for (const TXString& user : users.GetValueNames()) {
          TXServerUserRow u;
          u.name = user;
          if (users.GetLongValue(user, u.id).Succeeded()) row.users.push_back(u);
        }
      out.push_back(std::move(row));
    }
    return TXSuccess::Success();
  }

  TXSuccess CheckUser(int32_t, int32_t, bool& outcome) override {
    outcome = true;  // the local server has no logins of its own
    return TXSuccess::Success();
  }

  TXSuccess StartTransaction(const TXString& name, int32_t) override {
    m_status.clear();
    if (m_inTransaction || name != "MASTER") return Fail("BEGIN " + name, "a transaction is already open", 0);
    if (!Exec("BEGIN IMMEDIATE", "BEGIN MASTER")) return TXSuccess::Failure();
    m_inTransaction = true;
    return TXSuccess::Success();
  }

  TXSuccess EndTransaction(TXSuccess status) override {
    if (!m_inTransaction) {
      DropReceived();
      return status.Succeeded() ? Fail("COMMIT MASTER", "no transaction is open", 0) : TXSuccess::Success();
    }
    m_inTransaction = false;
    if (status.Succeeded()) {
      if (!RecordReceived()) {
        // the line is recorded; everything of the transaction goes
      } else if (Failing(Step::kCommit)) {
        (void)Fail("COMMIT MASTER", "the database refused the commit", SQLITE_BUSY);  // records the line
      } else if (Exec("COMMIT", "COMMIT MASTER")) {
        m_received.clear();
        return TXSuccess::Success();
      }
    }
    bool rolledBack = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    DropReceived();
    return status.Succeeded() || !rolledBack ? TXSuccess::Failure() : TXSuccess::Success();
  }

  TXSuccess ReserveIds(const TXString& table, int32_t count, int32_t& first) override {
    first = 0;
    if (Failing(Step::kReserveId)) return Fail("RESERVE " + table, "no id is left", SQLITE_FULL);
    if (count < 1) return Fail("RESERVE " + table, "no id asked for", 0);
    Statement st(m_db,
                 "INSERT INTO ids(name, next) VALUES(?1, 1 + ?2) ON CONFLICT(name) DO UPDATE SET next = next + ?2"
                 " RETURNING next - ?2");
    sqlite3_bind_text(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, count);
    if (sqlite3_step(st.s) != SQLITE_ROW) return Fail("RESERVE " + table, sqlite3_errmsg(m_db), Code());
    first = sqlite3_column_int(st.s, 0);
    sqlite3_step(st.s);
    return TXSuccess::Success();
  }

  TXSuccess InsertJobRecord(const TXJobRecord& r) override {
    if (Failing(Step::kInsert)) return Fail("INSERT BATCH", "constraint failed", SQLITE_CONSTRAINT);
    Statement st(m_db, "INSERT INTO BATCH VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const int32_t ints[] = {r.jobId,       r.serverDocId, r.referenceValue, r.priority, r.frequency,
                            r.timing4,     r.startTime,   r.nextRunDate,    r.lastRunDate, r.lastRunTime,
                            r.created,     r.runCount,    r.state,          r.lastResult, r.serverKey};
    int i = 1;
    for (int32_t v : ints) sqlite3_bind_int(st.s, i++, v);
    sqlite3_bind_text(st.s, i++, r.actionCodes.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, i, r.description.c_str(), -1, SQLITE_TRANSIENT);
    return Step(st, "INSERT BATCH") ? TXSuccess::Success() : TXSuccess::Failure();
  }

  TXSuccess SetServerDocument(int32_t serverDocId) override {
    m_serverDoc = serverDocId;
    return TXSuccess::From(serverDocId != 0);
  }

  TXSuccess AssignUsers(const std::vector<uint32_t>& userIds) override {
    if (Failing(Step::kAssignUsers)) return Fail("INSERT job_users", "no such user", SQLITE_CONSTRAINT);
    if (m_serverDoc == 0) return Fail("INSERT job_users", "no server document", 0);
    for (uint32_t id : userIds) {
      Statement st(m_db, "INSERT OR IGNORE INTO job_users(server_doc_id, user_id) VALUES(?, ?)");
      sqlite3_bind_int(st.s, 1, m_serverDoc);
      sqlite3_bind_int64(st.s, 2, id);
      if (!Step(st, "INSERT job_users")) return TXSuccess::Failure();
    }
    return TXSuccess::Success();
  }

  TXSuccess RemoveJobUsers(int32_t jobId) override {
    Statement st(m_db,
                 "DELETE FROM job_users WHERE server_doc_id = (SELECT server_doc_id FROM BATCH WHERE job_id = ?)");
    sqlite3_bind_int(st.s, 1, jobId);
    return TXSuccess::From(Step(st, "DELETE job_users"));
  }

  TXSuccess ReadJobs(int32_t jobId, std::vector<TXJobRecord>& out) override {
    out.clear();
    Statement st(m_db, "SELECT * FROM BATCH WHERE job_id = ?");
    sqlite3_bind_int(st.s, 1, jobId);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      TXJobRecord r;
      int32_t* ints[] = {&r.jobId,   &r.serverDocId, &r.referenceValue, &r.priority,    &r.frequency,
                         &r.timing4, &r.startTime,   &r.nextRunDate,    &r.lastRunDate, &r.lastRunTime,
                         &r.created, &r.runCount,    &r.state,          &r.lastResult,  &r.serverKey};
      int i = 0;
      for (int32_t* p : ints) *p = sqlite3_column_int(st.s, i++);
      r.actionCodes = Text(st.s, i++);
      r.description = Text(st.s, i);
      out.push_back(std::move(r));
    }
    return rc == SQLITE_DONE ? TXSuccess::Success() : Fail("SELECT BATCH", sqlite3_errmsg(m_db), Code());
  }

  TXSuccess ReadTimeStamps(int32_t kind, int32_t documentId, std::vector<TXTimeStampRecord>& out) override {
    out.clear();
    Statement st(m_db, "SELECT * FROM time_stamps WHERE kind = ? AND document_id = ?");
    sqlite3_bind_int(st.s, 1, kind);
    sqlite3_bind_int(st.s, 2, documentId);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      TXTimeStampRecord r;
      r.documentId = sqlite3_column_int(st.s, 0);
      r.currentId = sqlite3_column_int(st.s, 1);
      r.kind = sqlite3_column_int(st.s, 2);
      uint32_t* times[] = {&r.time1, &r.time2, &r.time3, &r.time4};
      int i = 3;
      for (uint32_t* p : times) *p = static_cast<uint32_t>(sqlite3_column_int64(st.s, i++));
      out.push_back(r);
    }
    return TXSuccess::From(rc == SQLITE_DONE);
  }

  TXSuccess OpenTimeStampTable() override { return TXSuccess::Success(); }
  TXSuccess CloseTimeStampTable() override { return TXSuccess::Success(); }

  TXSuccess WriteTimeStamp(const TXTimeStampRecord& r) override {
    Statement st(m_db, "INSERT OR REPLACE INTO time_stamps VALUES(?,?,?,?,?,?,?)");
    const int64_t f[] = {r.documentId, r.currentId, r.kind, r.time1, r.time2, r.time3, r.time4};
    int i = 1;
    for (int64_t v : f) sqlite3_bind_int64(st.s, i++, v);
    return TXSuccess::From(Step(st, "INSERT time_stamps"));
  }

  int GetStatusCount() override { return static_cast<int>(m_status.size()); }
  TXStatusLine GetStatusLine(int index) override {
    return index >= 0 && index < GetStatusCount() ? m_status[static_cast<size_t>(index)] : TXStatusLine{};
  }

  // Used by the repository.
  void ClearStatus() { m_status.clear(); }
  TXSuccess Fail(const TXString& status, const TXString& message, int32_t code) {
    m_status.push_back({status, message, code});
    return TXSuccess::Failure();
  }
  void AddReceived(Received r) { m_received.push_back(std::move(r)); }
  int32_t NextDocumentId() {
    int32_t next = 1;
    Statement st(m_db,
                 "SELECT max(coalesce((SELECT next FROM ids WHERE name = 'documents'), 1),"
                 " coalesce((SELECT max(server_doc_id) + 1 FROM documents), 1))");
    if (sqlite3_step(st.s) == SQLITE_ROW) next = sqlite3_column_int(st.s, 0);
    for (const Received& r : m_received) next = std::max(next, r.id + 1);
    return next;
  }

 private:
  static TXString Text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? TXString(reinterpret_cast<const char*>(t)) : TXString();
  }
  int32_t Code() const { return sqlite3_extended_errcode(m_db); }
  bool Exec(const char* sql, const char* status) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    (void)Fail(status, sqlite3_errmsg(m_db), Code());  // records the line; the answer is false
    return false;
  }
  bool Step(Statement& st, const char* status) {
    if (st.s && sqlite3_step(st.s) == SQLITE_DONE) return true;
    (void)Fail(status, sqlite3_errmsg(m_db), Code());  // records the line; the answer is false
    return false;
  }
  // The documents rows of the files received since the last transaction.
  bool RecordReceived() {
    for (const Received& r : m_received) {
      Statement st(m_db, "INSERT INTO documents(server_doc_id, server_key, file) VALUES(?, ?, ?)");
      sqlite3_bind_int(st.s, 1, r.id);
      sqlite3_bind_int(st.s, 2, r.serverKey);
      sqlite3_bind_text(st.s, 3, r.path.c_str(), -1, SQLITE_TRANSIENT);
      if (!Step(st, "INSERT documents")) return false;
      Statement ids(m_db,
                    "INSERT INTO ids(name, next) VALUES('documents', ?1 + 1)"
                    " ON CONFLICT(name) DO UPDATE SET next = max(next, ?1 + 1)");
      sqlite3_bind_int(ids.s, 1, r.id);
      if (!Step(ids, "UPDATE ids")) return false;
    }
    return true;
  }
  void DropReceived() {
    for (const Received& r : m_received) {
      std::error_code ec;
      std::filesystem::remove(r.path.str(), ec);
    }
    m_received.clear();
  }

  sqlite3* m_db;
  bool m_inTransaction = false;
  int32_t m_serverDoc = 0;
  std::vector<TXStatusLine> m_status;
  std::vector<Received> m_received;
};

TXLocalRepository::TXLocalRepository() = default;

TXLocalRepository::~TXLocalRepository() { delete m_connection; }

bool TXLocalRepository::GetPaths(TXString& database, TXString& spool) {
  TXRegisterySection s = BatchSection();
  TXString db("batch/batch.db"), sp("batch/spool");
  if (!s.IsNull()) {
    (void)s.GetStringValue("Database", db);  // a missing value keeps the default
    (void)s.GetStringValue("Spool", sp);
  }
  database = UnderDataRoot(db);
  spool = UnderDataRoot(sp);
  return !database.IsEmpty() && !spool.IsEmpty();
}

int32_t TXLocalRepository::GetReferenceValue() {
  int32_t value = 1;
  TXRegisterySection s = BatchSection();
  if (!s.IsNull()) (void)s.GetLongValue("ReferenceValue", value);  // missing: 1
  return value;
}

void TXLocalRepository::FailStepForTests(Step step) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_failing = step;
}

TXSuccess TXLocalRepository::OpenConnection(TXRepositoryConnection*& out) {
  out = nullptr;
  if (m_connection) return TXSuccess::Failure();  // one connection at a time
  TXString database, spool;
  if (!GetPaths(database, spool)) return TXSuccess::Failure();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(database.str()).parent_path(), ec);
  std::filesystem::create_directories(spool.str(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_busy_timeout(db, 2000) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return TXSuccess::Failure();
  }
  m_connection = new Connection(db);
  out = m_connection;
  return TXSuccess::Success();
}

TXSuccess TXLocalRepository::CloseConnection(TXRepositoryConnection* connection) {
  if (!connection || connection != m_connection) return TXSuccess::Failure();
  delete m_connection;
  m_connection = nullptr;
  return TXSuccess::Success();
}

TXSuccess TXLocalRepository::OpenServerDocument(int32_t serverId, int32_t& handle) {
  handle = 0;
  if (!m_connection || m_handle != 0) return TXSuccess::Failure();
  m_connection->ClearStatus();
  if (Failing(Step::kOpenServerDocument))
    return m_connection->Fail("OPEN SERVER", "the server does not answer", 0);
  std::vector<TXServerRow> servers;
  if (m_connection->ListServers(0, servers).Failed()) return TXSuccess::Failure();
  for (const TXServerRow& s : servers)
    if (s.id == serverId) {
      m_openServer = serverId;
      handle = m_handle = m_nextHandle++;
      return TXSuccess::Success();
    }
  return m_connection->Fail("OPEN SERVER", "no such server", 0);
}

TXSuccess TXLocalRepository::CloseServerDocument(int32_t handle) {
  if (handle == 0 || handle != m_handle) return TXSuccess::Failure();
  m_handle = 0;
  m_openServer = 0;
  return TXSuccess::Success();
}

TXSuccess TXLocalRepository::ReceiveFile(int32_t handle, int32_t, const TXString& path, int32_t serverKey,
                                         TXTransferAnswer& answer) {
  answer = {};
  if (!m_connection || handle == 0 || handle != m_handle || path.IsEmpty()) return TXSuccess::Failure();
  TXString database, spool;
  if (!GetPaths(database, spool)) return TXSuccess::Failure();
  if (Failing(Step::kTransfer)) {
    answer.statuses.push_back(6920);
    return m_connection->Fail("TRANSFER", "the spool refused the file", 0);
  }
  const int32_t id = m_connection->NextDocumentId();
  const std::string target = spool.str() + "/" + std::to_string(id) + ".rep";
  const std::string part = spool.str() + "/." + std::to_string(id) + ".rep." + std::to_string(getpid());
  std::error_code ec;
  bool copied = std::filesystem::copy_file(path.str(), part, std::filesystem::copy_options::overwrite_existing, ec);
  if (copied) {
    std::filesystem::rename(part, target, ec);
    copied = !ec;
  }
  if (!copied) {
    std::filesystem::remove(part, ec);
    answer.statuses.push_back(6912);
    return m_connection->Fail("TRANSFER", "the file could not be copied to the spool", 0);
  }
  m_connection->AddReceived({id, serverKey, TXString(target)});
  answer.statuses.push_back(0);
  answer.ids.push_back(id);
  return TXSuccess::Success();
}
