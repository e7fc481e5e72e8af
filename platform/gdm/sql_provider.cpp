/*
 * Runs a provider's SQL on a SQLite database and turns the rows into typed columns. Both DoFetch
 * methods hand their provider to FetchSql, which resolves the connection to a path, opens the file
 * read-only and sets the heap limit, the authorizer and the progress handler before it prepares
 * the SQL, because the authorizer is asked during preparation. Rows are then stepped into the
 * result and counted against the limits, while each column settles on a type: 1 text, 2 number, 3
 * date. A failure leaves its message in `error` and an empty result.
 */
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "gdm/data_paths.h"
#include "gdm/data_provider.h"

namespace {
// Closes the handle on every return path, also after a failed open, when SQLite usually still
// hands one back to carry the error message.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// Free-hand SQL from a document may only read: a query and what it reads
// and calls. Attaching other files, pragmas and everything else are denied
// before the statement is prepared.
int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// Stops a running statement (the step answers SQLITE_INTERRUPT) once the
// time is up or the refresh is cancelled, and remembers which.
struct Watch {
  std::chrono::steady_clock::time_point deadline;
  const std::atomic<bool>* cancel = nullptr;
  enum { kRunning, kTimeUp, kCancelled } why = kRunning;

  // SQLite calls this through a plain function pointer, and a nonzero answer stops the statement.
  // The cancel flag is tested first, so a query both cancelled and late is reported as cancelled;
  // without a flag only the deadline counts.
  static int Check(void* self) {
    auto* w = static_cast<Watch*>(self);
    if (w->cancel && w->cancel->load(std::memory_order_relaxed)) w->why = kCancelled;
    else if (std::chrono::steady_clock::now() >= w->deadline) w->why = kTimeUp;
    return w->why != kRunning;
  }
};

// SQLite's heap limit is the process's: set for one query, then put back.
class HeapLimit {
 public:
  explicit HeapLimit(int64_t bytes) : m_previous(sqlite3_hard_heap_limit64(bytes)) {}
  ~HeapLimit() { sqlite3_hard_heap_limit64(m_previous); }
  HeapLimit(const HeapLimit&) = delete;
  HeapLimit& operator=(const HeapLimit&) = delete;

 private:
  int64_t m_previous;
};

// Judges what follows the first statement; null and empty count as blank. After "SELECT 1; ;" only
// blanks and semicolons are left, which passes; "SELECT 1; SELECT 2" leaves " SELECT 2", which
// does not, and neither does a trailing SQL comment.
bool OnlyBlanks(const char* s) {
  for (; s && *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n' && *s != ';') return false;
  return true;
}
}  // namespace

namespace {

// Runs the provider's SQL on its connection with its answers bound.
TXSuccess FetchSql(const TXDataProvider& p, TXProviderResult& out, TXString& error, const TXFetchLimits& limits) {
  out = TXProviderResult();
  TXString path;
  if (!TXResolveConnection(p.GetConnection(), path, error).Succeeded()) return TXSuccess::Failure();
  // Declared before the database and the statement, so it is destroyed after them and the old
  // limit returns only once both are released. Until then the limit holds for the process's other
  // SQLite users too.
  HeapLimit heap(limits.m_sqlHeapBytes);
  sqlite3* raw = nullptr;
  // Read-only, and never created: a missing database is an error, not a new
  // empty file. The path is real already: a link put in its place since is
  // refused.
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) {
    error = TXString::Formatted("cannot open the database of \"%b\": %s", p.GetConnection(),
                                raw ? sqlite3_errmsg(raw) : "out of memory");
    return TXSuccess::Failure();
  }
  sqlite3_set_authorizer(db.get(), &Authorize, nullptr);
  sqlite3_limit(db.get(), SQLITE_LIMIT_ATTACHED, 0);
  Watch watch;
  // Clamped so that the deadline stays representable (a year is no limit).
  const double seconds = std::clamp(limits.m_sqlSeconds, 0.0, 365.0 * 86400);
  // The time starts before the SQL is prepared. A limit of 0 or less is clamped to 0, so the first
  // check already finds the time up.
  watch.deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  watch.cancel = limits.m_cancel;
  sqlite3_progress_handler(db.get(), 1000, &Watch::Check, &watch);
  const std::string& sql = p.GetSql().str();
  sqlite3_stmt* rawStmt = nullptr;
  const char* tail = nullptr;
  rc = sqlite3_prepare_v2(db.get(), sql.c_str(), static_cast<int>(sql.size()), &rawStmt, &tail);
  std::unique_ptr<sqlite3_stmt, StmtCloser> stmt(rawStmt);
  // Empty or comment-only text prepares with SQLITE_OK but gives no statement, hence the second
  // test.
  if (rc != SQLITE_OK || !stmt) {
    error = TXString::Formatted("bad SQL: %s", rc != SQLITE_OK ? sqlite3_errmsg(db.get()) : "no statement");
    return TXSuccess::Failure();
  }
  if (!OnlyBlanks(tail)) {
    error = "bad SQL: only one statement may run";
    return TXSuccess::Failure();
  }
  if (!sqlite3_stmt_readonly(stmt.get())) {
    error = "bad SQL: the statement would change the database";
    return TXSuccess::Failure();
  }
  // Prompt answers are values bound to the statement's parameters, in
  // order; they never become SQL text.
  const auto& answers = p.GetAnswers();
  int params = sqlite3_bind_parameter_count(stmt.get());
  // SQLite would treat a parameter without a value as null and run on, so a differing count is
  // refused: "a = ? AND b = ?" needs exactly two answers.
  if (params != static_cast<int>(answers.size())) {
    error = TXString::Formatted("the SQL has %d parameters, the provider has %u answers", params,
                                static_cast<unsigned>(answers.size()));
    return TXSuccess::Failure();
  }
  for (int i = 0; i < params; ++i) {
    const std::string& a = answers[static_cast<size_t>(i)].str();
    if (sqlite3_bind_text(stmt.get(), i + 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      error = TXString::Formatted("cannot bind answer %d", i + 1);
      return TXSuccess::Failure();
    }
  }
  const int nc = sqlite3_column_count(stmt.get());
  if (nc == 0) {
    error = "bad SQL: the statement gives no columns";
    return TXSuccess::Failure();
  }
  for (int c = 0; c < nc; ++c) {
    const char* name = sqlite3_column_name(stmt.get(), c);
    out.m_columnNames.push_back(name ? TXString(name) : TXString::Formatted("Column%d", c + 1));
    out.m_columnTypes.push_back(0);
  }
  const char* const kTooMuchData = "the query gives more data than a provider keeps";
  uint64_t bytes = 0;
  // Counts the cells themselves besides their text, so a result of only numbers or nulls also
  // reaches the byte limit.
  const uint64_t perRow = sizeof(std::vector<TXTypedValue>) + static_cast<uint64_t>(nc) * sizeof(TXTypedValue);
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    // Tested before the row is stored: with a limit of 100, exactly 100 rows pass and the 101st
    // fails.
    if (out.m_rows.size() >= limits.m_rows) {
      error = "the query gives more rows than a provider keeps";
      out = TXProviderResult();
      return TXSuccess::Failure();
    }
    bytes += perRow;
    std::vector<TXTypedValue> row(static_cast<size_t>(nc));
    for (int c = 0; c < nc; ++c) {
      int32_t& type = out.m_columnTypes[static_cast<size_t>(c)];
      int32_t got = 0;
      switch (sqlite3_column_type(stmt.get(), c)) {
        case SQLITE_NULL:
          // Goes on to the next column: the cell stays empty and the column's type is left open.
          continue;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          row[static_cast<size_t>(c)] = TXTypedValue::FromDouble(sqlite3_column_double(stmt.get(), c));
          got = 2;
          break;
        case SQLITE_TEXT: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
          int n = sqlite3_column_bytes(stmt.get(), c);
          bytes += static_cast<uint64_t>(n);
          // Tested before the text is copied into a cell, so one huge value is refused without a
          // second copy.
          if (bytes > limits.m_resultBytes) {
            error = kTooMuchData;
            out = TXProviderResult();
            return TXSuccess::Failure();
          }
          row[static_cast<size_t>(c)] = TXTypedValue::FromString(std::string_view(t ? t : "", static_cast<size_t>(n)));
          got = 1;
          break;
        }
        default:
          error = TXString::Formatted("column \"%b\" holds binary data, which a provider cannot read",
                                      out.m_columnNames[static_cast<size_t>(c)]);
          out = TXProviderResult();
          return TXSuccess::Failure();
      }
      // The first value that is not null fixes the type: 1, null, 2.5 is a number column, while 1
      // followed by 'x' fails.
      if (type == 0) {
        type = got;
      } else if (type != got) {
        error = TXString::Formatted("column \"%b\" mixes numbers and texts", out.m_columnNames[static_cast<size_t>(c)]);
        out = TXProviderResult();
        return TXSuccess::Failure();
      }
    }
    if (bytes > limits.m_resultBytes) {
      error = kTooMuchData;
      out = TXProviderResult();
      return TXSuccess::Failure();
    }
    out.m_rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    // The watch is asked first because a timeout and a cancel both end the step with the same
    // SQLite code.
    if (watch.why == Watch::kCancelled)
      error = "the refresh was cancelled";
    else if (watch.why == Watch::kTimeUp)
      error = TXString::Formatted("the query ran longer than its limit of %d seconds", limits.m_sqlSeconds);
    else if (rc == SQLITE_NOMEM)
      error = TXString::Formatted("the query needs more memory than its limit of %d MiB",
                                  static_cast<double>(limits.m_sqlHeapBytes) / (1 << 20));
    else
      error = TXString::Formatted("the query failed: %s", sqlite3_errmsg(db.get()));
    out = TXProviderResult();
    return TXSuccess::Failure();
  }
  // Text columns whose every value is an ISO date are dates.
  for (int c = 0; c < nc; ++c) {
    int32_t& type = out.m_columnTypes[static_cast<size_t>(c)];
    if (type == 0) type = 1;  // only nulls
    if (type != 1) continue;
    std::vector<std::string_view> texts;
    for (auto& row : out.m_rows) texts.push_back(row[static_cast<size_t>(c)].GetString());
    bool anyText = false;
    for (auto t : texts) anyText = anyText || !t.empty();
    if (!anyText) continue;
    bool dates = true;
    TXTypedValue v;
    // Tries every text on a scratch value before any cell changes. Empty cells do not count
    // against a date column, but a single "n/a" keeps the whole column as text.
    for (auto t : texts)
      if (!t.empty() && !TXParseTypedText(t, 3, v)) dates = false;
    if (!dates) continue;
    type = 3;
    for (auto& row : out.m_rows) {
      TXTypedValue& cell = row[static_cast<size_t>(c)];
      // The text is copied first because the cell is both the source and the target of the parse.
      if (!cell.IsEmpty()) TXParseTypedText(std::string(cell.GetString()), 3, cell);
    }
  }
  return TXSuccess::Success();
}

}  // namespace

TXSuccess TXSqlProvider::DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const {
  return FetchSql(*this, out, error, limits);
}

// A domain query: the SQL the conversion built from the domain's objects.
TXSuccess TXDomainQueryProvider::DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const {
  // The built SQL passes the same authorizer, limits and answer count as free-hand SQL.
  return FetchSql(*this, out, error, limits);
}
