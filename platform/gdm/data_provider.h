#pragma once
// TXDataProvider: one data provider of a document: its definition (name,
// type code, connection, SQL text, domain id, prompts and answers), the date
// and time of its last execution and its last result (typed columns and
// rows), which the general data manager stores in the document and copies
// into the provider's frame of the local result store.
//
// Two kinds read real sources: TXTextFileProvider ("DPASCC", a
// tab-separated text file) and TXSqlProvider ("DPSQLC", free-hand SQL on an
// SQLite database). Fetch() reads the source into a new result without
// touching the provider's current one, so a failed refresh keeps the
// previous results. A fetch stays within TXFetchLimits: the size of the file
// read, the bytes and rows of the result, and for SQL the running time, the
// memory SQLite may take and a cancel flag another thread may raise.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXArchiveIn;
class TXArchiveOut;

// The rows a provider read: one name and data type (1 text, 2 number, 3 date)
// per column, rows of typed values (empty for missing values).
struct TXProviderResult {
  std::vector<TXString> m_columnNames;
  std::vector<int32_t> m_columnTypes;
  std::vector<std::vector<TXTypedValue>> m_rows;

  // Stored form: u32 column count, per column name and i32 type; u32 row
  // count, each row its values. A reader checks every count.
  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar);
};

// The most rows a provider keeps.
inline constexpr size_t kTXMaxProviderRows = 10'000'000;

// What one fetch may take. A fetch that would pass a limit fails and says
// which; the provider's previous results stay.
struct TXFetchLimits {
  uint64_t m_fileBytes = uint64_t{1} << 30;    // the largest personal-data file read (1 GiB)
  uint64_t m_resultBytes = uint64_t{1} << 30;  // the values of a result, counted as held in memory
  size_t m_rows = kTXMaxProviderRows;
  int64_t m_sqlHeapBytes = int64_t{512} << 20;  // SQLite's heap while a query runs
  double m_sqlSeconds = 300;                    // the longest a query runs
  // Raised (from any thread) to stop the query in progress.
  const std::atomic<bool>* m_cancel = nullptr;
};

// The rows a provider reads between two looks at the cancel flag.
inline constexpr size_t kTXRowBatch = 4096;

// The bytes a value is counted for in TXFetchLimits::m_resultBytes.
size_t TXResultBytes(const TXTypedValue& value);

class TXDataProvider {
 public:
  virtual ~TXDataProvider();

  // "DPASCC", "DPSQLC", "DPQTC".
  virtual const char* GetTypeCode() const = 0;
  // Reads the source within `limits`; failure with a message in `error`.
  // Throws nothing (memory exhaustion included).
  TXSuccess Fetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits = {}) const;

  // A new provider of a type code (null for codes that are not read here).
  static std::unique_ptr<TXDataProvider> Create(const TXString& typeCode);

  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& s) { m_name = s; }
  // The frame of the local result store that holds the results ("DP1"...).
  const TXString& GetFrameName() const { return m_frameName; }
  void SetFrameName(const TXString& s) { m_frameName = s; }
  const TXString& GetConnection() const { return m_connection; }
  void SetConnection(const TXString& s) { m_connection = s; }
  const TXString& GetSql() const { return m_sql; }
  void SetSql(const TXString& s) { m_sql = s; }
  const TXString& GetDomainId() const { return m_domainId; }
  void SetDomainId(const TXString& s) { m_domainId = s; }
  // The personal-data file (DPASCC), relative to the data folder.
  const TXString& GetPath() const { return m_path; }
  void SetPath(const TXString& s) { m_path = s; }
  // Declared column names and types (DPASCC); empty lists read the header
  // line and infer the types.
  std::vector<TXString>& GetDeclaredNames() { return m_declaredNames; }
  std::vector<int32_t>& GetDeclaredTypes() { return m_declaredTypes; }

  // Prompts (ordered texts) and the user's answers (one per prompt).
  std::vector<TXString>& GetPrompts() { return m_prompts; }
  const std::vector<TXString>& GetPrompts() const { return m_prompts; }
  std::vector<TXString>& GetAnswers() { return m_answers; }
  const std::vector<TXString>& GetAnswers() const { return m_answers; }

  // Last execution: day number and seconds since midnight; 0/0 before the
  // first successful refresh.
  int32_t GetLastExecutionDate() const { return m_lastDate; }
  int32_t GetLastExecutionTime() const { return m_lastTime; }
  void SetLastExecution(int32_t date, int32_t time) {
    m_lastDate = date;
    m_lastTime = time;
  }

  const TXProviderResult& GetResult() const { return m_result; }
  void SetResult(TXProviderResult r) { m_result = std::move(r); }
  size_t GetRowCount() const { return m_result.m_rows.size(); }

  // The last refresh's failure message ("" after a success).
  const TXString& GetLastError() const { return m_lastError; }
  void SetLastError(const TXString& s) { m_lastError = s; }

  // Stored form: the definition, the last execution and the last result.
  void SerializeOut(TXArchiveOut& ar) const;
  bool SerializeIn(TXArchiveIn& ar);

 protected:
  TXDataProvider() = default;
  virtual TXSuccess DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const = 0;

 private:
  TXString m_name;
  TXString m_frameName;
  TXString m_connection;
  TXString m_sql;
  TXString m_domainId;
  TXString m_path;
  std::vector<TXString> m_declaredNames;
  std::vector<int32_t> m_declaredTypes;
  std::vector<TXString> m_prompts;
  std::vector<TXString> m_answers;
  int32_t m_lastDate = 0;
  int32_t m_lastTime = 0;
  TXProviderResult m_result;
  TXString m_lastError;
};

// Personal data: a UTF-8 tab-separated file whose first line names the
// columns. Declared types (1 text, 2 number, 3 date 'YYYY-MM-DD', 0 infer)
// are checked on every value.
class TXTextFileProvider final : public TXDataProvider {
 public:
  const char* GetTypeCode() const override { return "DPASCC"; }

 protected:
  TXSuccess DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const override;
};

// Free-hand SQL on the SQLite database of the provider's connection, opened
// read-only; one read-only statement; the answers bound to its parameters in
// order.
class TXSqlProvider final : public TXDataProvider {
 public:
  const char* GetTypeCode() const override { return "DPSQLC"; }

 protected:
  TXSuccess DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const override;
};

// A query on a semantic domain: the SELECT built from the domain's objects
// (their SQL expressions), run as TXSqlProvider runs its SQL, the answers
// to its prompts and its conditions' values bound to its parameters.
class TXDomainQueryProvider final : public TXDataProvider {
 public:
  const char* GetTypeCode() const override { return "DPQTC"; }

 protected:
  TXSuccess DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const override;
};

// Reads a value text under a data type (1 text, 2 number, 3 date); false
// when the text is not of that type. An empty text is an empty value.
bool TXParseTypedText(std::string_view text, int32_t dataType, TXTypedValue& out);
// The data type that fits every non-empty text (2, then 3, else 1).
int32_t TXInferDataType(const std::vector<std::string_view>& texts);
