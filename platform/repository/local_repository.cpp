/*
 * Keeps batch jobs, their users, documents and time stamps in an SQLite database, and the document
 * files in a spool folder, both under the data root. OpenConnection makes the one connection, and
 * OpenServerDocument then gives the handle that transfers, deliveries and stamp calls must show. A
 * received file reaches the spool before its row reaches the database, so the connection keeps a
 * list of such files and deletes them if the transaction does not commit. Failed statements leave
 * status lines on the connection for the caller to read.
 */
#include "repository/local_repository.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "fndkit/file_descriptor.h"
#include "jobwire/batch_timing.h"
#include "settingsreg/registery_section.h"

namespace {

std::mutex g_mu;
// One setting for the whole process, guarded by g_mu: a step chosen by a test fails in every
// repository until it is set back to kNone.
TXLocalRepository::Step g_failing = TXLocalRepository::Step::kNone;

bool Failing(TXLocalRepository::Step step) {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_failing == step;
}

// The column order is part of the contract: InsertJobRecord, ReadJobs and the time stamp methods
// bind and read by position. IF NOT EXISTS leaves an existing table as it is, so a column added
// here does not reach databases made earlier.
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
    "CREATE TABLE IF NOT EXISTS ids(name TEXT PRIMARY KEY, next INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS deliveries(server_doc_id INTEGER NOT NULL, reference_value INTEGER NOT NULL,"
    " PRIMARY KEY(server_doc_id, reference_value));";

// A job of the operation's server: ?1 is the server key (0: any), ?2 the job.
#define TX_JOB_OF_SERVER "job_id = ?2 AND (?1 = 0 OR server_key = ?1)"
// Gives NULL when the job is not there or belongs to another server. An INSERT then breaks the NOT
// NULL rule of server_doc_id, and a DELETE matches no row.
#define TX_DOC_OF_JOB(n) "(SELECT server_doc_id FROM BATCH WHERE job_id = ?" #n " AND (?1 = 0 OR server_key = ?1))"

// The seconds a time value carries are read as unsigned 32 bits, so that
// they stay right after 2038.
#define TX_SECONDS(n) "(?" #n " & 4294967295)"

// The job operations as statements over the values (?1 the first). A value
// may have to lie in a range, and most operations must touch a row (else
// the job is not there).
struct JobStatement {
  TXJobOperation op;
  // How many values the caller must pass, exactly; the server key counts as one of them.
  int count;
  const char* sql;
  int checked = -1;  // index of the value with a range (-1 none)
  int low = 0;
  int high = 0;
  // False where changing no row is a good outcome, as when every user to be copied is there
  // already.
  bool mustChange = true;
  const char* exists = nullptr;  // a query that must find a row first (null none)
};

// The trailing numbers are checked, low and high: kSetPriority has 2, 1, 3, so values[2], bound as
// ?3, must be 1 to 3. Times of day end at 86399, the last second of a day. kReschedule and kUpdate
// take the job id as ?1 and no server key. kSuspend matches only state 2 and kResume only state 3,
// so a job in another state changes no row and the operation fails. kCopyUsers needs its exists
// query because INSERT OR IGNORE would silently skip rows for a missing target job.
const JobStatement kJobStatements[] = {
    {TXJobOperation::kReschedule, 4, "UPDATE BATCH SET frequency = ?2, timing4 = ?3, start_time = ?4 WHERE job_id = ?1",
     3, 0, 86399},
    {TXJobOperation::kSetPriority, 3, "UPDATE BATCH SET priority = ?3 WHERE " TX_JOB_OF_SERVER, 2, 1, 3},
    {TXJobOperation::kReadState, 2, "SELECT state FROM BATCH WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kRequeue, 4, "UPDATE BATCH SET state = ?4, next_run_date = " TX_SECONDS(3) " / 86400 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kUpdate, 5,
     "UPDATE BATCH SET priority = ?2, frequency = ?3, timing4 = ?4, start_time = ?5 WHERE job_id = ?1", 1, 1, 3},
    {TXJobOperation::kSuspend, 3, "UPDATE BATCH SET state = 3 WHERE state = 2 AND " TX_JOB_OF_SERVER},
    {TXJobOperation::kResume, 3, "UPDATE BATCH SET state = 2 WHERE state = 3 AND " TX_JOB_OF_SERVER},
    {TXJobOperation::kSetNextRunDate, 3, "UPDATE BATCH SET next_run_date = ?3 WHERE " TX_JOB_OF_SERVER, 2, 0,
     INT32_MAX},
    {TXJobOperation::kSetStartTime, 3, "UPDATE BATCH SET start_time = ?3 WHERE " TX_JOB_OF_SERVER, 2, 0, 86399},
    {TXJobOperation::kSetFrequency, 3, "UPDATE BATCH SET frequency = ?3 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kSetFourthValue, 3, "UPDATE BATCH SET timing4 = ?3 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kAddUser, 3, "INSERT INTO job_users(server_doc_id, user_id) VALUES(" TX_DOC_OF_JOB(2) ", ?3)", 2,
     1, INT32_MAX},
    {TXJobOperation::kRemoveUser, 3, "DELETE FROM job_users WHERE user_id = ?3 AND server_doc_id = " TX_DOC_OF_JOB(2)},
    {TXJobOperation::kRecordRun, 4,
     "UPDATE BATCH SET last_run_date = " TX_SECONDS(4) " / 86400, last_run_time = " TX_SECONDS(4)
     " % 86400, run_count = run_count + 1,"
     " last_result = ?3 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kMove, 3, "UPDATE BATCH SET server_key = ?3 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kResetRuns, 3,
     "UPDATE BATCH SET run_count = 0, last_run_date = 0, last_run_time = 0, last_result = 0 WHERE " TX_JOB_OF_SERVER},
    {TXJobOperation::kSetLastRun, 5,
     "UPDATE BATCH SET last_run_date = ?3, last_run_time = ?4, last_result = ?5 WHERE " TX_JOB_OF_SERVER, 3, 0,
     86399},
    {TXJobOperation::kStartAt, 4, "UPDATE BATCH SET start_time = ?3, next_run_date = ?4 WHERE " TX_JOB_OF_SERVER, 2,
     0, 86399},
    {TXJobOperation::kRestart, 5,
     "UPDATE BATCH SET start_time = ?3, frequency = ?4, timing4 = ?5, state = 2 WHERE " TX_JOB_OF_SERVER, 2, 0,
     86399},
    {TXJobOperation::kSetState, 3, "UPDATE BATCH SET state = ?3 WHERE " TX_JOB_OF_SERVER, 2, 0, 3},
    {TXJobOperation::kCopyUsers, 3,
     "INSERT OR IGNORE INTO job_users(server_doc_id, user_id) SELECT " TX_DOC_OF_JOB(3)
     ", user_id FROM job_users WHERE server_doc_id = " TX_DOC_OF_JOB(2),
     -1, 0, 0, false,
     "SELECT 1 WHERE EXISTS(SELECT 1 FROM BATCH WHERE job_id = ?2 AND (?1 = 0 OR server_key = ?1))"
     " AND EXISTS(SELECT 1 FROM BATCH WHERE job_id = ?3 AND (?1 = 0 OR server_key = ?1))"},
    {TXJobOperation::kRemoveDocumentJobs, 3, "DELETE FROM BATCH WHERE server_doc_id = ?2 AND (?1 = 0 OR server_key = ?1)"},
};

#undef TX_JOB_OF_SERVER
#undef TX_DOC_OF_JOB
#undef TX_SECONDS

// Null when the operation has no row in the table; RunJobOperation turns that into a failure.
const JobStatement* FindJobStatement(TXJobOperation op) {
  for (const JobStatement& j : kJobStatements)
    if (j.op == op) return &j;
  return nullptr;
}

TXRegisterySection BatchSection() { return TXCfg_GetRootSection().GetSubSection("BatchServer"); }

// A configured path under the data root; "" when it would leave it.
TXString UnderDataRoot(const TXString& relative) {
  std::filesystem::path p(relative.str());
  // An absolute path has to be refused before joining, because the path operator / would drop the
  // root: "/data" / "/tmp/x" is "/tmp/x".
  if (relative.IsEmpty() || p.is_absolute()) return {};
  // Compares whole components, so "batch/../x" is refused while a name such as "a..b" passes.
  for (const auto& part : p)
    if (part == ".." || part == ".") return {};
  return TXString((std::filesystem::path(TXGetDataRoot().str()) / p).string());
}

// Owns a prepared statement for one scope. If preparing fails, s stays null; binding and stepping
// then return an error and finalizing does nothing, so callers find the failure at the step. It
// must end before the connection closes, as sqlite3_close refuses while statements are open.
struct Statement {
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* s = nullptr;
};

}  // namespace

// One open database handle with its transaction state. It also answers for spool files whose rows
// are not committed yet, so ending it must settle both.
class TXLocalRepository::Connection final : public TXRepositoryConnection {
 public:
  // A file that lies in the spool but has no documents row yet.
  struct Received {
    int32_t id;
    int32_t serverKey;
    TXString path;
  };

  explicit Connection(sqlite3* db) : m_db(db) {}
  // An unfinished transaction counts as failed: its rows are rolled back and its files deleted
  // before the handle closes.
  ~Connection() override {
    if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    DropReceived();
    sqlite3_close(m_db);
  }

  bool IsConnected() override { return m_db != nullptr; }

  // Servers and their users come from the settings, not from the database. A missing Servers
  // section gives an empty list and success.
  TXSuccess ListServers(int32_t, std::vector<TXServerRow>& out) override {
    out.clear();
    TXRegisterySection servers = BatchSection().GetSubSection("Servers");
    if (servers.IsNull()) return TXSuccess::Success();
    for (const TXString& name : servers.GetValueNames()) {
      TXString value;
      TXServerRow row;
      char tail = 0;
      // The value has the form "id,key". The extra %c catches trailing text: "3,17" fills two
      // fields and is taken, "3,17x" fills three and is skipped.
      if (servers.GetStringValue(name, value).Failed() ||
          sscanf(value.c_str(), "%d,%d%c", &row.id, &row.key, &tail) != 2)
        continue;  // a damaged line names no server
      row.name = name;
      TXRegisterySection users = BatchSection().GetSubSection("Users").GetSubSection(name);
      if (!users.IsNull())
        for (const TXString& user : users.GetValueNames()) {
          TXServerUserRow u;
          u.name = user;
          // A user whose id cannot be read is left out; the server stays in the list.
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

  // Mode 4 asks for no transaction of its own (nobody ends it): each write
  // is kept at once. Modes 0 and 2 hold everything until the end.
  TXSuccess StartTransaction(const TXString& name, int32_t mode) override {
    m_status.clear();
    if (m_inTransaction || name != "MASTER") return Fail("BEGIN " + name, "a transaction is already open", 0);
    // m_autoCommit stays set for the rest of the connection. A transaction opened later still
    // holds its files back, because AddReceived looks at m_inTransaction as well.
    if (mode == 4) {
      m_autoCommit = true;
      return TXSuccess::Success();
    }
    // IMMEDIATE takes the write lock now. A database busy elsewhere thus shows here, after the
    // busy timeout, and not at some later write.
    if (!Exec("BEGIN IMMEDIATE", "BEGIN MASTER")) return TXSuccess::Failure();
    m_inTransaction = true;
    return TXSuccess::Success();
  }

  // The status is the caller's verdict: success asks for a commit, failure for a rollback. A
  // rollback that was asked for and worked is a success; a commit that ended in a rollback is a
  // failure.
  TXSuccess EndTransaction(TXSuccess status) override {
    // With nothing open, files still waiting are deleted. Asking for a rollback is then fine,
    // asking for a commit is not.
    if (!m_inTransaction) {
      DropReceived();
      return status.Succeeded() ? Fail("COMMIT MASTER", "no transaction is open", 0) : TXSuccess::Success();
    }
    // Cleared before either way out, so that the destructor does not roll back a second time.
    m_inTransaction = false;
    if (status.Succeeded()) {
      // The documents rows are written inside the transaction, right before the commit, so they
      // stand or fall with the job rows.
      if (!RecordReceived()) {
        // the line is recorded; everything of the transaction goes
      } else if (Failing(Step::kCommit)) {
        (void)Fail("COMMIT MASTER", "the database refused the commit", SQLITE_BUSY);  // records the line
      } else if (Exec("COMMIT", "COMMIT MASTER")) {
        // The rows now own the files. Without this, the next DropReceived would delete committed
        // documents.
        m_received.clear();
        return TXSuccess::Success();
      }
    }
    // Needed after a failed COMMIT too, since SQLite keeps the transaction open when it answers
    // busy.
    bool rolledBack = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    DropReceived();
    return status.Succeeded() || !rolledBack ? TXSuccess::Failure() : TXSuccess::Success();
  }

  // Reserves count consecutive ids in one statement and returns the first. For a new table and
  // count 3, next becomes 4 and first is 1, which gives 1 to 3; a following call with count 2 sets
  // next to 6 and returns 4.
  TXSuccess ReserveIds(const TXString& table, int32_t count, int32_t& first) override {
    first = 0;
    if (Failing(Step::kReserveId)) return Fail("RESERVE " + table, "no id is left", SQLITE_FULL);
    // Zero or a negative count would leave the counter in place or move it back over ids already
    // given out.
    if (count < 1) return Fail("RESERVE " + table, "no id asked for", 0);
    Statement st(m_db,
                 "INSERT INTO ids(name, next) VALUES(?1, 1 + ?2) ON CONFLICT(name) DO UPDATE SET next = next + ?2"
                 " RETURNING next - ?2");
    sqlite3_bind_text(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, count);
    if (sqlite3_step(st.s) != SQLITE_ROW) return Fail("RESERVE " + table, sqlite3_errmsg(m_db), Code());
    first = sqlite3_column_int(st.s, 0);
    // Runs the statement to its end; the id was read before, because this step makes the row
    // unavailable.
    sqlite3_step(st.s);
    return TXSuccess::Success();
  }

  TXSuccess InsertJobRecord(const TXJobRecord& r) override {
    if (Failing(Step::kInsert)) return Fail("INSERT BATCH", "constraint failed", SQLITE_CONSTRAINT);
    Statement st(m_db, "INSERT INTO BATCH VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Must follow the BATCH columns in order. These fill parameters 1 to 15, and the two texts
    // then take 16 and 17.
    const int32_t ints[] = {r.jobId,       r.serverDocId, r.referenceValue, r.priority, r.frequency,
                            r.timing4,     r.startTime,   r.nextRunDate,    r.lastRunDate, r.lastRunTime,
                            r.created,     r.runCount,    r.state,          r.lastResult, r.serverKey};
    int i = 1;
    for (int32_t v : ints) sqlite3_bind_int(st.s, i++, v);
    sqlite3_bind_text(st.s, i++, r.actionCodes.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, i, r.description.c_str(), -1, SQLITE_TRANSIENT);
    return Step(st, "INSERT BATCH") ? TXSuccess::Success() : TXSuccess::Failure();
  }

  // Remembers the document for AssignUsers. Zero is stored too and answers failure, and
  // AssignUsers then refuses to work.
  TXSuccess SetServerDocument(int32_t serverDocId) override {
    m_serverDoc = serverDocId;
    return TXSuccess::From(serverDocId != 0);
  }

  // A user who is already assigned is skipped. If a row fails, those before it stay until the
  // transaction is rolled back.
  TXSuccess AssignUsers(const std::vector<uint32_t>& userIds) override {
    if (Failing(Step::kAssignUsers)) return Fail("INSERT job_users", "no such user", SQLITE_CONSTRAINT);
    if (m_serverDoc == 0) return Fail("INSERT job_users", "no server document", 0);
    for (uint32_t id : userIds) {
      Statement st(m_db, "INSERT OR IGNORE INTO job_users(server_doc_id, user_id) VALUES(?, ?)");
      sqlite3_bind_int(st.s, 1, m_serverDoc);
      // Bound as 64 bits, because an id above 2147483647 would turn negative as an int.
      sqlite3_bind_int64(st.s, 2, id);
      if (!Step(st, "INSERT job_users")) return TXSuccess::Failure();
    }
    return TXSuccess::Success();
  }

  // Finds the document through the job's row, so it has to run before that row is deleted. Users
  // hang on the document, so other jobs of the same document lose them as well. Removing nothing
  // is a success.
  TXSuccess RemoveJobUsers(int32_t jobId) override {
    Statement st(m_db,
                 "DELETE FROM job_users WHERE server_doc_id = (SELECT server_doc_id FROM BATCH WHERE job_id = ?)");
    sqlite3_bind_int(st.s, 1, jobId);
    return TXSuccess::From(Step(st, "DELETE job_users"));
  }

  // Gives at most one record, as job_id is the primary key. An unknown job is an empty list with
  // success; only a database error fails.
  TXSuccess ReadJobs(int32_t jobId, std::vector<TXJobRecord>& out) override {
    out.clear();
    Statement st(m_db, "SELECT * FROM BATCH WHERE job_id = ?");
    sqlite3_bind_int(st.s, 1, jobId);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      TXJobRecord r;
      // Same order as in InsertJobRecord, since SELECT * returns the columns as the schema
      // declares them.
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
      // Read as 64 bits first: the times are unsigned and may exceed what a signed 32-bit read can
      // hold.
      for (uint32_t* p : times) *p = static_cast<uint32_t>(sqlite3_column_int64(st.s, i++));
      out.push_back(r);
    }
    return TXSuccess::From(rc == SQLITE_DONE);
  }

  // There is nothing to open or close, as the schema creates the table along with the others.
  TXSuccess OpenTimeStampTable() override { return TXSuccess::Success(); }
  TXSuccess CloseTimeStampTable() override { return TXSuccess::Success(); }

  // The key is document and kind, so a second stamp of the same kind replaces the first.
  TXSuccess WriteTimeStamp(const TXTimeStampRecord& r) override {
    Statement st(m_db, "INSERT OR REPLACE INTO time_stamps VALUES(?,?,?,?,?,?,?)");
    const int64_t f[] = {r.documentId, r.currentId, r.kind, r.time1, r.time2, r.time3, r.time4};
    int i = 1;
    for (int64_t v : f) sqlite3_bind_int64(st.s, i++, v);
    return TXSuccess::From(Step(st, "INSERT time_stamps"));
  }

  // Runs one row of kJobStatements: the number of values is checked first, then the range, then
  // the exists query, and only then does the statement touch the data. Values are bound in order,
  // values[0] as ?1.
  TXSuccess RunJobOperation(TXJobOperation op, const std::vector<int32_t>& values, int32_t* out) override {
    m_status.clear();
    const JobStatement* j = FindJobStatement(op);
    const TXString status = "JOB " + TXString(std::to_string(static_cast<int>(op)));
    if (!j || static_cast<int>(values.size()) != j->count) return Fail(status, "the operation takes other values", 0);
    if (j->checked >= 0 && (values[static_cast<size_t>(j->checked)] < j->low ||
                            values[static_cast<size_t>(j->checked)] > j->high))
      return Fail(status, "a value is out of range", 0);
    if (j->exists) {
      Statement check(m_db, j->exists);
      for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_int(check.s, static_cast<int>(i) + 1, values[i]);
      if (!check.s || sqlite3_step(check.s) != SQLITE_ROW) return Fail(status, "no such job", 0);
    }
    Statement st(m_db, j->sql);
    for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_int(st.s, static_cast<int>(i) + 1, values[i]);
    // The one operation that returns a row. Step() accepts only a statement that finishes without
    // one, so reading is handled apart.
    if (op == TXJobOperation::kReadState) {
      if (!st.s || sqlite3_step(st.s) != SQLITE_ROW) return Fail(status, "no such job", Code());
      if (out) *out = sqlite3_column_int(st.s, 0);
      return TXSuccess::Success();
    }
    if (!Step(st, status.c_str())) return TXSuccess::Failure();
    // SQLite counts matched rows, even if the new value equals the old one. Setting a priority the
    // job already has therefore succeeds, and zero means that no row matched.
    if (j->mustChange && sqlite3_changes(m_db) == 0) return Fail(status, "no such job", 0);
    return TXSuccess::Success();
  }

  // The rows follow the order of ids, but unknown ids are left out, so the result can be shorter
  // and must be matched by id, not by index.
  TXSuccess ReadDocuments(const std::vector<int32_t>& ids, std::vector<TXServerDocumentRow>& out) override {
    out.clear();
    for (int32_t id : ids) {
      Statement st(m_db, "SELECT server_doc_id, server_key, file FROM documents WHERE server_doc_id = ?");
      sqlite3_bind_int(st.s, 1, id);
      const int rc = st.s ? sqlite3_step(st.s) : SQLITE_ERROR;
      if (rc == SQLITE_DONE) continue;  // not a document of the server
      if (rc != SQLITE_ROW) return Fail("SELECT documents", sqlite3_errmsg(m_db), Code());
      TXServerDocumentRow row;
      row.id = sqlite3_column_int(st.s, 0);
      row.serverKey = sqlite3_column_int(st.s, 1);
      row.file = Text(st.s, 2);
      std::error_code ec;
      // Presence and size are taken from the file system at this moment. A row whose file is gone
      // is still returned, with present 0 and size 0.
      const auto size = std::filesystem::file_size(row.file.str(), ec);
      row.present = ec ? 0 : 1;
      row.size = ec ? 0 : static_cast<int64_t>(size);
      out.push_back(std::move(row));
    }
    return TXSuccess::Success();
  }

  // The server document's side of the job dialog.
  TXSuccess RemoveJobs(const std::vector<int32_t>& jobIds, int32_t server) {
    m_status.clear();
    // Stops at the first job that is not there. Jobs deleted before it stay deleted unless the
    // caller's transaction is rolled back.
    for (int32_t job : jobIds) {
      Statement st(m_db, "DELETE FROM BATCH WHERE job_id = ?2 AND (?1 = 0 OR server_key = ?1)");
      sqlite3_bind_int(st.s, 1, server);
      sqlite3_bind_int(st.s, 2, job);
      if (!Step(st, "DELETE BATCH")) return TXSuccess::Failure();
      if (sqlite3_changes(m_db) == 0) return Fail("DELETE BATCH", "no such job", 0);
    }
    return TXSuccess::Success();
  }
  // Acknowledging the same delivery twice is harmless, because the second row is ignored.
  TXSuccess Acknowledge(const std::vector<int32_t>& delivered, int32_t referenceValue) {
    for (int32_t id : delivered) {
      Statement st(m_db, "INSERT OR IGNORE INTO deliveries(server_doc_id, reference_value) VALUES(?, ?)");
      sqlite3_bind_int(st.s, 1, id);
      sqlite3_bind_int(st.s, 2, referenceValue);
      if (!Step(st, "INSERT deliveries")) return TXSuccess::Failure();
    }
    return TXSuccess::Success();
  }
  // Kind 2 is the kind that MarkServerSeen writes. Forgetting a stamp that does not exist also
  // succeeds.
  TXSuccess ForgetStamp(int32_t stampId) {
    Statement st(m_db, "DELETE FROM time_stamps WHERE kind = 2 AND document_id = ?");
    sqlite3_bind_int(st.s, 1, stampId);
    return TXSuccess::From(Step(st, "DELETE time_stamps"));
  }

  int GetStatusCount() override { return static_cast<int>(m_status.size()); }
  // An index outside the list gives an empty line.
  TXStatusLine GetStatusLine(int index) override {
    return index >= 0 && index < GetStatusCount() ? m_status[static_cast<size_t>(index)] : TXStatusLine{};
  }

  // Used by the repository.
  void ClearStatus() { m_status.clear(); }
  // Answers failure in every case, so that callers can record the line and return in one
  // statement.
  TXSuccess Fail(const TXString& status, const TXString& message, int32_t code) {
    m_status.push_back({status, message, code});
    return TXSuccess::Failure();
  }
  // A received file is kept when its transaction commits, or at once
  // outside one in mode 4.
  TXSuccess AddReceived(Received r) {
    m_received.push_back(std::move(r));
    // Until EndTransaction the file is only remembered. In mode 4 nobody will end a transaction,
    // so the row is written here, and if that fails the file is deleted.
    if (!m_autoCommit || m_inTransaction) return TXSuccess::Success();
    const bool recorded = RecordReceived();
    if (!recorded) DropReceived();
    m_received.clear();
    return TXSuccess::From(recorded);
  }
  // The highest of three candidates: the counter in ids, the largest stored id plus one, and one
  // past each waiting file. With the counter at 5 and document 6 stored the answer is 7; if file 7
  // is waiting, it is 8. Waiting files must count because they have no row yet and their names
  // would be used again.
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
  // A NULL column becomes an empty string.
  static TXString Text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? TXString(reinterpret_cast<const char*>(t)) : TXString();
  }
  // Describes the most recent call on this handle, so it must be read before another statement
  // runs.
  int32_t Code() const { return sqlite3_extended_errcode(m_db); }
  bool Exec(const char* sql, const char* status) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    (void)Fail(status, sqlite3_errmsg(m_db), Code());  // records the line; the answer is false
    return false;
  }
  // For statements that return no rows: a row counts as a failure, and so does a statement that
  // could not be prepared. Inside this class Step( is this method, while Step::kInsert still finds
  // the enum.
  bool Step(Statement& st, const char* status) {
    if (st.s && sqlite3_step(st.s) == SQLITE_DONE) return true;
    (void)Fail(status, sqlite3_errmsg(m_db), Code());  // records the line; the answer is false
    return false;
  }
  // The documents rows of the files received since the last transaction.
  bool RecordReceived() {
    for (const Received& r : m_received) {
      // A plain INSERT on purpose of the key: an id that already has a row makes the whole record
      // step fail instead of replacing that document.
      Statement st(m_db, "INSERT INTO documents(server_doc_id, server_key, file) VALUES(?, ?, ?)");
      sqlite3_bind_int(st.s, 1, r.id);
      sqlite3_bind_int(st.s, 2, r.serverKey);
      sqlite3_bind_text(st.s, 3, r.path.c_str(), -1, SQLITE_TRANSIENT);
      if (!Step(st, "INSERT documents")) return false;
      // Lifts the counter past this id but does not lower it: with next at 10 and id 7 it stays
      // 10.
      Statement ids(m_db,
                    "INSERT INTO ids(name, next) VALUES('documents', ?1 + 1)"
                    " ON CONFLICT(name) DO UPDATE SET next = max(next, ?1 + 1)");
      sqlite3_bind_int(ids.s, 1, r.id);
      if (!Step(ids, "UPDATE ids")) return false;
    }
    return true;
  }
  // Deletes the files that have no committed row. Errors are ignored, so a file that is already
  // gone does not matter.
  void DropReceived() {
    for (const Received& r : m_received) {
      std::error_code ec;
      std::filesystem::remove(r.path.str(), ec);
    }
    m_received.clear();
  }

  // Owned from construction on; the destructor closes it.
  sqlite3* m_db;
  bool m_inTransaction = false;
  bool m_autoCommit = false;
  // The document that AssignUsers writes for; 0 means none was set.
  int32_t m_serverDoc = 0;
  // Lines pile up until StartTransaction, RunJobOperation, RemoveJobs or ClearStatus empties the
  // list, so a caller can see more than the last failure.
  std::vector<TXStatusLine> m_status;
  std::vector<Received> m_received;
};

TXLocalRepository::TXLocalRepository() = default;

// Deleting the connection rolls back an open transaction and removes its waiting files.
TXLocalRepository::~TXLocalRepository() { delete m_connection; }

// False when either path is empty or would leave the data root; callers then stop before touching
// the disk.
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

TXString TXLocalRepository::GetReceivedFolder() {
  TXString folder("batch/received");
  TXRegisterySection s = BatchSection();
  if (!s.IsNull()) (void)s.GetStringValue("Received", folder);  // a missing value keeps the default
  return UnderDataRoot(folder);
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

// The repository keeps ownership of the connection it hands out, and CloseConnection or the
// destructor deletes it.
TXSuccess TXLocalRepository::OpenConnection(TXRepositoryConnection*& out) {
  out = nullptr;
  if (m_connection) return TXSuccess::Failure();  // one connection at a time
  TXString database, spool;
  if (!GetPaths(database, spool)) return TXSuccess::Failure();
  std::error_code ec;
  // Errors are not checked here: if the folder is missing, opening the database fails next.
  std::filesystem::create_directories(std::filesystem::path(database.str()).parent_path(), ec);
  std::filesystem::create_directories(spool.str(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_busy_timeout(db, 2000) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, so it is closed on each failing path;
    // closing null does nothing.
    sqlite3_close(db);
    return TXSuccess::Failure();
  }
  m_connection = new Connection(db);
  out = m_connection;
  return TXSuccess::Success();
}

// Accepts only the pointer that OpenConnection gave out. The object is deleted, so the caller must
// not use the pointer afterwards.
TXSuccess TXLocalRepository::CloseConnection(TXRepositoryConnection* connection) {
  if (!connection || connection != m_connection) return TXSuccess::Failure();
  delete m_connection;
  m_connection = nullptr;
  return TXSuccess::Success();
}

// Needs an open connection and no other open document. The server id must be among the configured
// servers.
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
      // The number moves on with each opening, so a handle kept from a closed document does not
      // match the next one.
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

namespace {

// Copies `from` to `to` through a temporary file beside it, renamed when
// complete, telling the progress as it goes; nothing is left on failure.
bool CopyWhole(const std::string& from, const std::string& to, const TXTransferProgress& progress) {
  const std::filesystem::path target(to);
  // The temporary file lies in the target's folder, so the rename stays within one file system and
  // readers do not see half a file. For 12.rep and process 345 it is ".12.rep.345".
  const std::string part = (target.parent_path() / ("." + target.filename().string() + "." +
                                                    std::to_string(getpid()))).string();
  std::error_code ec;
  const auto total = std::filesystem::file_size(from, ec);
  if (ec) return false;
  std::ifstream in(from, std::ios::binary);
  bool ok = in.good();
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    ok = ok && out.good();
    char buffer[64 * 1024];
    uintmax_t done = 0;
    if (progress) progress(0);
    // For 100000 bytes the first read takes 65536 and reports 65, the second takes 34464 and
    // reports 100. An empty file skips the loop, which also avoids dividing by zero.
    while (ok && done < total) {
      in.read(buffer, sizeof buffer);
      const std::streamsize n = in.gcount();
      if (n <= 0) break;
      out.write(buffer, n);
      ok = out.good();
      done += static_cast<uintmax_t>(n);
      if (progress) progress(static_cast<int>(done * 100 / total));
    }
    // The size was taken before copying, so a source that shrank or grew in the meantime is
    // refused.
    ok = ok && done == total;
    out.close();
    // Closing writes out what is still buffered, so a full disk may show only here.
    ok = ok && !out.fail();
  }
  if (ok) {
    std::filesystem::rename(part, to, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(part, ec);
  else if (progress) progress(100);
  return ok;
}

}  // namespace

// Copies the file into the spool under a new document id and leaves its row to the connection. The
// answer carries one status, 0 on success, and an id only when the file was accepted.
TXSuccess TXLocalRepository::ReceiveFile(int32_t handle, int32_t, const TXString& path, int32_t serverKey,
                                         TXTransferAnswer& answer, const TXTransferProgress& progress) {
  answer = {};
  if (!m_connection || handle == 0 || handle != m_handle || path.IsEmpty()) return TXSuccess::Failure();
  TXString database, spool;
  if (!GetPaths(database, spool)) return TXSuccess::Failure();
  if (Failing(Step::kTransfer)) {
    answer.statuses.push_back(6920);
    return m_connection->Fail("TRANSFER", "the spool refused the file", 0);
  }
  // The id also names the file, for example 12.rep. AddReceived has to follow the copy, since that
  // is what makes the next call see the id as taken.
  const int32_t id = m_connection->NextDocumentId();
  const std::string target = spool.str() + "/" + std::to_string(id) + ".rep";
  if (!CopyWhole(path.str(), target, progress)) {
    answer.statuses.push_back(6912);
    return m_connection->Fail("TRANSFER", "the file could not be copied to the spool", 0);
  }
  if (m_connection->AddReceived({id, serverKey, TXString(target)}).Failed()) {
    answer.statuses.push_back(6912);
    return TXSuccess::Failure();  // the line is recorded and the file gone
  }
  answer.statuses.push_back(0);
  answer.ids.push_back(id);
  return TXSuccess::Success();
}

// The three lists run in parallel: entry i of codes, ids and values describes one document. On a
// failure delivered still names the files copied before it, and those stay in place.
TXSuccess TXLocalRepository::DeliverFiles(int32_t handle, const std::vector<int32_t>& codes,
                                          const std::vector<int32_t>& ids, const std::vector<int32_t>& values,
                                          std::vector<int32_t>& delivered, const TXTransferProgress& progress) {
  delivered.clear();
  if (!m_connection || handle == 0 || handle != m_handle) return TXSuccess::Failure();
  if (codes.size() != ids.size() || values.size() != ids.size())
    return m_connection->Fail("DELIVER", "the lists differ in length", 0);
  TXString received = GetReceivedFolder();
  if (received.IsEmpty()) return m_connection->Fail("DELIVER", "no folder to deliver to", 0);
  std::vector<TXServerDocumentRow> rows;
  if (m_connection->ReadDocuments(ids, rows).Failed()) return TXSuccess::Failure();
  for (size_t i = 0; i < ids.size(); ++i) {
    // An entry with another code is passed over without failing; the caller notices because its id
    // is missing from delivered.
    if (codes[i] != 57) continue;  // not available
    const TXServerDocumentRow* row = nullptr;
    for (const TXServerDocumentRow& r : rows)
      if (r.id == ids[i]) row = &r;
    // An unknown id, a vanished file or a negative value ends the whole delivery. The value
    // becomes a folder name: value 4 and id 12 give 4/12.rep in the received folder.
    if (!row || !row->present || values[i] < 0) return m_connection->Fail("DELIVER", "no such document", 0);
    const std::filesystem::path folder = std::filesystem::path(received.str()) / std::to_string(values[i]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!CopyWhole(row->file.str(), (folder / (std::to_string(ids[i]) + ".rep")).string(), progress))
      return m_connection->Fail("DELIVER", "the file could not be delivered", 0);
    delivered.push_back(ids[i]);
  }
  return TXSuccess::Success();
}

TXSuccess TXLocalRepository::AcknowledgeDelivery(int32_t handle, const std::vector<int32_t>& delivered,
                                                 int32_t referenceValue) {
  if (!m_connection || handle == 0 || handle != m_handle) return TXSuccess::Failure();
  return m_connection->Acknowledge(delivered, referenceValue);
}

// An empty list is refused, and the last three arguments are not used.
TXSuccess TXLocalRepository::RemoveJobs(int32_t handle, const std::vector<int32_t>& jobIds, int32_t server, int32_t,
                                        int32_t, int32_t) {
  if (!m_connection || handle == 0 || handle != m_handle || jobIds.empty()) return TXSuccess::Failure();
  return m_connection->RemoveJobs(jobIds, server);
}

// Writes the current time as the stamp of kind 2. A repeated call replaces the earlier stamp, as
// document and kind form the key.
TXSuccess TXLocalRepository::MarkServerSeen(int32_t handle, int32_t stampId, int32_t, int32_t) {
  if (!m_connection || handle == 0 || handle != m_handle) return TXSuccess::Failure();
  TXTimeStampRecord r;
  r.documentId = stampId;
  r.kind = 2;
  r.time1 = static_cast<uint32_t>(TXBatchTiming::GetCurrentSeconds());
  return m_connection->WriteTimeStamp(r);
}

TXSuccess TXLocalRepository::ForgetServerSeen(int32_t handle, int32_t stampId, int32_t, int32_t) {
  if (!m_connection || handle == 0 || handle != m_handle) return TXSuccess::Failure();
  return m_connection->ForgetStamp(stampId);
}
