/*
 * Holds a document's data providers and turns the rows they fetch into dictionary variables and
 * frame columns. A full refresh fetches from the providers first and publishes afterwards, so a
 * cancel during fetching leaves the published data untouched. Publishing matches result columns to
 * variables by source column name, then fills the frame named after the provider. Saving writes
 * the dictionary and the providers but no frames; loading reads them in the same order and
 * rebuilds the frames by publishing the stored results. The clock and the call log are shared by
 * the whole process under one mutex, while the cancel flag is shared between the manager and the
 * refresher it registers.
 */
#include "gdm/general_data_manager.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dataforge/frame.h"
#include "dataforge/requests.h"
#include "dataforge/script_parser.h"
#include "fndkit/archive.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"
#include "tx/doc_worker_state.h"
#include "widgetkit/user_agent.h"
#include "win32/win_messages.h"

namespace {
// Guards both g_clock and g_log. It is not recursive, so code that holds it must not call Log or
// Now.
std::mutex g_mu;
std::function<int64_t()> g_clock;
std::vector<TXString> g_log;

void Log(const TXString& line) {
  std::lock_guard lock(g_mu);
  g_log.push_back(line);
}

int64_t Now() {
  std::lock_guard lock(g_mu);
  // The installed clock runs with the lock held; one that logs or asks for the time through this
  // code would lock the mutex twice.
  return g_clock ? g_clock() : static_cast<int64_t>(std::time(nullptr));
}

// Saving and loading take the same header from here, so a change affects both the documents
// written and those accepted.
const TXArchiveHeader& Header() {
  static const TXArchiveHeader h("V1.0.0", "GDM Data", 1.0);
  return h;
}

constexpr const char* kStreamName = "GDMData";
constexpr const char* kDamagedData = "the document's data is damaged";

// Every frame name a stored dictionary gives its provider variables.
bool FrameNamesAreScriptNames(const TXVariableDictionnary& dict) {
  for (TXVariable v : dict.GetVariables()) {
    const TXVariableEntry* e = dict.GetEntry(v);
    // A variable without a provider frame name passes this test, but its keys are still checked
    // below.
    if (!e->m_providerFrameName.IsEmpty() && !TXIsScriptName(e->m_providerFrameName)) return false;
    for (const TXString& key : e->m_providerKeys)
      if (!TXIsScriptName(key)) return false;
  }
  return true;
}
}  // namespace

// The holder and the data manager are given the raw pointer of the dictionary that m_dict owns.
// Whoever replaces m_dict must hand the new pointer to both, as the failure path of LoadData does.
TXGeneralDataManager::TXGeneralDataManager()
    : m_dict(std::make_unique<TXVariableDictionnary>()), m_holder(m_dict.get()) {
  m_dataManager.SetDictionary(m_dict.get());
}

TXGeneralDataManager::~TXGeneralDataManager() = default;

void TXGeneralDataManager::SetClockForTests(std::function<int64_t()> clock) {
  std::lock_guard lock(g_mu);
  g_clock = std::move(clock);
}

std::vector<TXString> TXGeneralDataManager::GetCallLog() {
  std::lock_guard lock(g_mu);
  return g_log;
}

void TXGeneralDataManager::ResetForTests() {
  std::lock_guard lock(g_mu);
  g_log.clear();
  g_clock = nullptr;
}

TXDataProvider* TXGeneralDataManager::GetProvider(int i) const {
  if (i < 0 || i >= GetProviderCount()) return nullptr;
  return m_providers[static_cast<size_t>(i)].get();
}

TXDataProvider* TXGeneralDataManager::FindProvider(const TXString& name) const {
  for (auto& p : m_providers)
    if (p->GetName() == name) return p.get();
  return nullptr;
}

// Takes ownership, even on refusal: a provider that is turned away is destroyed and null is
// returned. With the next number at 3 and DP3 and DP4 in use, the new provider gets frame DP5, the
// name "Query 5" if it had none, and the next number becomes 6.
TXDataProvider* TXGeneralDataManager::AddProvider(std::unique_ptr<TXDataProvider> provider) {
  if (!provider) return nullptr;
  // A stored document's next number may lag behind its frames: a frame name
  // in use is skipped, never shared.
  auto frameTaken = [this](const TXString& frame) {
    return std::any_of(m_providers.begin(), m_providers.end(), [&](const auto& p) { return p->GetFrameName() == frame; });
  };
  while (m_nextFrame < INT32_MAX && frameTaken(TXString::Formatted("DP%d", m_nextFrame))) ++m_nextFrame;
  int32_t n = m_nextFrame;
  if (provider->GetName().IsEmpty()) provider->SetName(TXString::Formatted("Query %d", n));
  // The frame is tested again because the loop also stops at INT32_MAX, where the name may still
  // be in use. A refusal here leaves the provider list as it was.
  if (FindProvider(provider->GetName()) || frameTaken(TXString::Formatted("DP%d", n))) return nullptr;
  provider->SetFrameName(TXString::Formatted("DP%d", n));
  ++m_nextFrame;
  m_providers.push_back(std::move(provider));
  // The vector holds pointers, so the returned address stays good when the list grows; Clear ends
  // its life.
  return m_providers.back().get();
}

TXSuccess TXGeneralDataManager::PrepareRefresh() { return TXSuccess::Success(); }

namespace {

constexpr const char* kCancelled = "the refresh was cancelled";

// The refresher a refresh on a worker thread registers: it raises the
// manager's cancel flag and keeps a count of the progress calls.
class TXGdmRefresher : public TXWorkerJobObject {
 public:
  // Sharing ownership keeps the flag alive even if the refresher outlasts the manager.
  explicit TXGdmRefresher(std::shared_ptr<std::atomic<bool>> cancel) : m_cancel(std::move(cancel)) {}
  TXSuccess Cancel() override {
    // Raising the flag stops nothing by itself: Refresh tests it between providers, and a running
    // fetch can see it through its limits.
    m_cancel->store(true);
    Log("refresh cancel asked");
    return TXSuccess::Success();
  }
  void ShowProgress(int) override {}
  void StepProgress() override {}

 private:
  std::shared_ptr<std::atomic<bool>> m_cancel;
};

}  // namespace

// Puts the command to the user as a question and succeeds on IDOK; any other answer counts as a
// cancel and returns failure without touching m_lastError.
TXSuccess TXGeneralDataManager::RunCommand(uint16_t id, const TXString& text, void*) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = TXString::Formatted("GDM %u", static_cast<unsigned>(id));
  q.text = text;
  q.defaultAnswer = IDCANCEL;
  q.choices = {IDOK, IDCANCEL};
  const bool ok = TXUserAgent::Get().Ask(q) == IDOK;
  Log(TXString::Formatted("command %u %s", static_cast<unsigned>(id), ok ? "ok" : "cancelled"));
  return TXSuccess::From(ok);
}

// The third flag is set even with no providers; the other three need at least one.
void TXGeneralDataManager::GetAvailability(int flags[4]) const {
  const int any = m_providers.empty() ? 0 : 1;
  flags[0] = any;
  flags[1] = any;
  flags[2] = 1;
  flags[3] = any;
}

// A provider's error is set when its fetch fails and cleared when a later result is published, so
// the flag stays 1 until then.
int TXGeneralDataManager::GetStateFlag() const {
  return std::any_of(m_providers.begin(), m_providers.end(), [](const auto& p) { return !p->GetLastError().IsEmpty(); })
             ? 1
             : 0;
}

void TXGeneralDataManager::GetStateRecord(uint32_t record[2]) const {
  record[0] = static_cast<uint32_t>(m_providers.size());
  // The row count is that of the first provider alone, not a total.
  record[1] = m_providers.empty() ? 0 : static_cast<uint32_t>(m_providers[0]->GetRowCount());
}

// One provider of another type rules out the background for the whole list; an empty list gives
// true.
bool TXGeneralDataManager::CanRefreshInBackground() const {
  return std::all_of(m_providers.begin(), m_providers.end(), [](const auto& p) {
    const std::string_view code = p->GetTypeCode();
    return code == "DPASCC" || code == "DPSQLC";
  });
}

// A failing provider does not stop the others. If the second of three fails to fetch, the first
// and third are still published, changed becomes true, and the call returns failure with the
// second's error.
TXSuccess TXGeneralDataManager::Refresh(bool& changed) {
  changed = false;
  m_lastError.Empty();
  // The flag is lowered before the refresher is registered; the other way round, a cancel arriving
  // in between would be wiped out.
  m_cancel->store(false);
  if (TXDocWorkerStateInterface* worker = TXDocWorkerStateInterface::GetCurrent())
    worker->SetRefresher(new TXGdmRefresher(m_cancel));
  bool ok = true;
  TXString firstError;
  // Results wait here, outside the providers, until the cancel test after the loop has passed.
  std::vector<std::pair<TXDataProvider*, TXProviderResult>> fetched;
  for (auto& p : m_providers) {
    if (m_cancel->load()) break;
    TXProviderResult result;
    if (FetchOne(p.get(), result).Succeeded()) {
      fetched.emplace_back(p.get(), std::move(result));
    } else {
      if (ok) firstError = m_lastError;
      ok = false;
    }
  }
  // Tested once more because a cancel may arrive during the last fetch, after the loop's own test.
  // From here on the flag is not read by this method, so publishing runs through.
  if (m_cancel->load()) {
    // Nothing read so far is published: the document keeps its data whole.
    m_lastError = firstError.IsEmpty() ? TXString(kCancelled) : firstError;
    Log("refresh-cancelled");
    return TXSuccess::Failure();
  }
  for (auto& [provider, result] : fetched) {
    if (PublishFetched(provider, std::move(result)).Succeeded()) {
      changed = true;
    } else {
      if (ok) firstError = m_lastError;
      ok = false;
    }
  }
  // Later failures overwrite m_lastError, so the first is put back; after full success this leaves
  // it empty.
  m_lastError = firstError;
  return TXSuccess::From(ok);
}

// Fetches and publishes one provider without registering a refresher. A null provider is turned
// away by FetchOne, before PublishFetched would dereference it.
TXSuccess TXGeneralDataManager::RefreshProvider(TXDataProvider* provider, bool& changed) {
  changed = false;
  m_cancel->store(false);
  TXProviderResult result;
  if (FetchOne(provider, result).Failed()) return TXSuccess::Failure();
  if (PublishFetched(provider, std::move(result)).Failed()) return TXSuccess::Failure();
  changed = true;
  return TXSuccess::Success();
}

TXSuccess TXGeneralDataManager::FetchOne(TXDataProvider* provider, TXProviderResult& out) {
  if (!provider) return TXSuccess::Failure();
  TXString error;
  // The limits are copied so that the raw pointer to the cancel flag lives for this fetch alone
  // and does not stay in m_limits.
  TXFetchLimits limits = m_limits;
  limits.m_cancel = m_cancel.get();
  if (!provider->Fetch(out, error, limits).Succeeded()) {
    provider->SetLastError(error);
    m_lastError = TXString::Formatted("%b: %b", provider->GetName(), error);
    Log(TXString::Formatted("refresh-failed %b %b", provider->GetFrameName(), error));
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXGeneralDataManager::PublishFetched(TXDataProvider* provider, TXProviderResult result) {
  // Stored before publishing because Publish takes its columns and rows from the provider, not
  // from an argument.
  provider->SetResult(std::move(result));
  provider->SetLastError("");
  int64_t now = Now();
  // Integer division rounds toward zero, so times before 1970 are shifted to round down and keep
  // the seconds of the day from going negative. For now = -1 the day is -1 and the seconds are
  // 86399, giving day number 25568.
  int64_t days = now >= 0 ? now / 86400 : (now - 86399) / 86400;
  // Day numbers count from 1899-12-30; 1970-01-01 is day 25569.
  provider->SetLastExecution(static_cast<int32_t>(days + 25569), static_cast<int32_t>(now - days * 86400));
  // If Publish throws, r keeps its default state, and the test after the catch relies on that
  // state not counting as success.
  TXSuccess r;
  try {
    r = Publish(*provider);
  } catch (const std::bad_alloc&) {
    m_lastError = TXString::Formatted("%b: there is not enough memory for its results", provider->GetName());
  }
  if (!r.Succeeded()) return r;
  Log(TXString::Formatted("refresh %b %u rows", provider->GetFrameName(), static_cast<unsigned>(provider->GetRowCount())));
  return TXSuccess::Success();
}

// Variables are settled first, then the frame, its stale columns, its row count and the cell
// values. A failure midway leaves the finished steps in place, with the reason in m_lastError.
TXSuccess TXGeneralDataManager::Publish(TXDataProvider& provider) {
  const TXProviderResult& res = provider.GetResult();
  const TXString& frameName = provider.GetFrameName();
  // One pass over the dictionary: this provider's variables by their source
  // column (the first made wins, as it always did) and the names in use.
  std::unordered_map<std::string, TXVariable> byColumn;
  std::unordered_set<std::string> names;
  std::vector<TXVariable> own;
  for (TXVariable v : m_dict->GetVariables()) {
    const TXVariableEntry* e = m_dict->GetEntry(v);
    // Names are gathered from the whole dictionary, not just this provider's variables, because a
    // new variable must differ from all of them.
    if (!e->m_name.IsEmpty()) names.insert(e->m_name.str());
    if (e->GetKind() == kTXKindProvider && e->m_providerFrameName == frameName) {
      byColumn.emplace(e->m_definition.str(), v);
      own.push_back(v);
    }
  }
  std::vector<TXVariable> vars;
  vars.reserve(res.m_columnNames.size());
  for (size_t c = 0; c < res.m_columnNames.size(); ++c) {
    const TXString& column = res.m_columnNames[c];
    int32_t type = res.m_columnTypes[c];
    // Number columns become measures; columns of any other type become dimensions.
    int32_t role = type == kTXDataNumber ? kTXRoleMeasure : kTXRoleDimension;
    auto found = byColumn.find(column.str());
    TXVariable v = found == byColumn.end() ? kTXNoVariable : found->second;
    if (!v) {
      // The column's name, or, when another provider has it, the name
      // qualified by this provider's.
      TXString name = column;
      // If "Price" is taken, provider "Query 2" tries "Price (Query 2)" next, then "Price (Query
      // 2) 2", and counts on until a name is free.
      for (int k = 1; names.count(name.str()); ++k)
        name = k == 1 ? TXString::Formatted("%b (%b)", column, provider.GetName())
                      : TXString::Formatted("%b (%b) %d", column, provider.GetName(), k);
      v = m_dict->AddProviderVariable(name, role, type, frameName);
      if (!v) {
        m_lastError = TXString::Formatted("%b: no variable for column \"%b\"", provider.GetName(), column);
        return TXSuccess::Failure();
      }
      // Recorded at once so that later columns of this same result avoid the name too.
      names.insert(name.str());
      TXVariableEntry* made = m_dict->GetEntry(v);
      // The source column name is what the next publish looks up, so the variable is found again
      // even when its own name had to be qualified.
      made->m_definition = column;
      // A default report's descriptor: no dimension, unsorted, keyed on the
      // column, so that providers with the same column share a section.
      made->m_dimensionId = -1;
      made->m_sortIndex = -1;
      made->m_sourceObjectKey = column;
    } else {
      TXVariableEntry* e = m_dict->GetEntry(v);
      // The role is reset only together with the type, so a role changed elsewhere survives a
      // refresh that brings the same type.
      if (e->m_dataType != type) {
        e->m_dataType = type;
        e->m_role = role;
      }
      // A column that had disappeared and is back takes up its old variable again.
      e->m_valid = true;
    }
    vars.push_back(v);
  }
  TXLocalResultStore* store = GetStore();
  // An existing frame is reused rather than rebuilt, which is what lets columns added by others
  // survive.
  TXFrame* frame = store->FindFrame(frameName);
  if (!frame) frame = store->CreateFrame(TXFrameRequest(frameName));
  if (!frame) {
    m_lastError = TXString::Formatted("%b: %b", provider.GetName(), store->GetLastError());
    return TXSuccess::Failure();
  }
  // Columns of variables the source no longer gives go; columns others
  // added to the frame (the calculator's) stay.
  const std::unordered_set<TXVariable> given(vars.begin(), vars.end());
  std::vector<TXString> gone;
  // If the provider owns variables for A, B and C and the result brings A and C, B is marked
  // invalid and its column goes. The variable itself stays in the dictionary, ready for the
  // column's return.
  for (TXVariable v : own) {
    if (given.count(v)) continue;
    m_dict->GetEntry(v)->m_valid = false;
    gone.push_back(m_dict->GetColumnName(v, 0));
  }
  frame->RemoveColumns(gone);
  const int64_t rows = static_cast<int64_t>(res.m_rows.size());
  if (!frame->SetRowCount(rows).Succeeded()) {
    m_lastError = TXString::Formatted("%b: %b", provider.GetName(), frame->GetLastError());
    return TXSuccess::Failure();
  }
  // The frame's own columns by name, once (a lookup per column would scan
  // them all).
  std::unordered_map<std::string, TXColumn*> columns;
  for (int i = 0; i < frame->GetColumnCount(); ++i) columns.emplace(frame->GetColumn(i)->GetName().str(), frame->GetColumn(i));
  for (size_t c = 0; c < vars.size(); ++c) {
    // The frame column's name comes from the dictionary, by the same call that named the columns
    // to remove, and may differ from the source column's name.
    TXString name = m_dict->GetColumnName(vars[c], 0);
    auto found = columns.find(name.str());
    TXColumn* col = found != columns.end() ? found->second
                                           : frame->CreateColumn(TXColumnRequest(name, kTXColumnTypeAnyValue, 0, 0, 1, 0));
    if (!col) {
      m_lastError = TXString::Formatted("%b: %b", provider.GetName(), frame->GetLastError());
      return TXSuccess::Failure();
    }
    // Two result columns may read into one variable (a stored result whose
    // column names repeat): the column made for the first serves the second.
    columns.emplace(name.str(), col);
    // Every row exists (the count is set above) and the column takes any value.
    for (int64_t r = 0; r < rows; ++r) (void)col->SetValue(r, res.m_rows[static_cast<size_t>(r)][c]);
  }
  // Setting the row count of a provider frame puts every frame derived from
  // it out of date, even when the count is unchanged (it was set above).
  (void)frame->SetRowCount(rows);
  // Reached only when the frame is completely filled; the failure returns above skip it.
  m_dict->RaiseDataVersion();
  return TXSuccess::Success();
}

// Destroys the providers, so pointers handed out earlier become invalid. The dictionary is not
// touched here.
void TXGeneralDataManager::Clear() {
  m_providers.clear();
  m_nextFrame = 1;
  TXLocalResultStore* store = GetStore();
  // Last first, so that no frame outlives one it reads; one that cannot go
  // ends the loop instead of spinning on it.
  while (store->GetFrameCount() > 0)
    if (store->DeleteFrame(store->GetFrame(store->GetFrameCount() - 1)).Failed()) break;
}

TXSuccess TXGeneralDataManager::SaveData() {
  if (!m_storage) {
    m_lastError = "no storage to save into";
    return TXSuccess::Failure();
  }
  TXScopedStreamWriter stream(m_storage, kStreamName);
  if (!stream.IsOpen()) {
    m_lastError = "cannot open the data stream";
    return TXSuccess::Failure();
  }
  bool ok;
  {
    // The archive has its own block so that it is gone before the stream beneath it is closed.
    TXArchiveOut ar(stream.Out(), Header());
    ok = m_dict->SerializeOut(ar).Succeeded();
    // LoadData must read in exactly this order: dictionary, next number, provider count, then the
    // providers.
    ar << m_nextFrame << static_cast<uint32_t>(m_providers.size());
    for (auto& p : m_providers) {
      // The type code comes before the body because loading needs it to create the right class
      // before that object can read itself.
      ar << TXString(p->GetTypeCode());
      p->SerializeOut(ar);
    }
    // Flush stands first so that it runs even when the dictionary has already failed; Close below
    // is placed first for the same reason.
    ok = ar.Flush() && ar.IsOk() && ok;
  }
  ok = stream.Close().Succeeded() && ok;
  if (!ok) {
    m_lastError = "cannot write the data stream";
    return TXSuccess::Failure();
  }
  Log(TXString::Formatted("save %u providers", static_cast<unsigned>(m_providers.size())));
  return TXSuccess::Success();
}

TXSuccess TXGeneralDataManager::LoadData() {
  if (!m_storage) {
    m_lastError = "no storage to load from";
    return TXSuccess::Failure();
  }
  if (m_storage->HasSubStorage(kStreamName) == TXTrue) {
    // Read as absent it would be saved over by nothing: every save would fail.
    m_lastError = kDamagedData;
    return TXSuccess::Failure();
  }
  TXScopedStreamReader stream(m_storage, kStreamName);
  // A document without the stream counts as loaded, and what the manager holds stays as it is
  // because Clear has not run yet.
  if (stream.IsMissing()) return TXSuccess::Success();
  if (!stream.IsOpen()) {
    m_lastError = "cannot open the data stream";
    return TXSuccess::Failure();
  }
  bool ok = true;
  // Failures before this point keep the present data; those after it end with no providers and a
  // new, empty dictionary.
  Clear();
  {
    TXArchiveIn ar(stream.In(), Header());
    ok = ar.IsValid() && m_dict->SerializeIn(ar).Succeeded();
    int32_t next = 1;
    ar >> next;
    uint32_t n = ar.ReadCount(16);
    std::unordered_set<std::string> names, frames;
    for (uint32_t i = 0; ok && i < n && ar.IsValid(); ++i) {
      TXString code;
      ar >> code;
      // Without a class to read the body there is no telling where the next provider starts, so an
      // unknown code ends the load instead of being skipped.
      std::unique_ptr<TXDataProvider> p = TXDataProvider::Create(code);
      if (!p) {
        ar.SetFailed("unknown provider type");
        break;
      }
      if (!p->SerializeIn(ar)) break;
      // Frame names enter the calculator's scripts as they are.
      if (!names.insert(p->GetName().str()).second || !TXIsScriptName(p->GetFrameName()) ||
          !frames.insert(p->GetFrameName().str()).second) {
        ar.SetFailed("damaged provider list");
        break;
      }
      m_providers.push_back(std::move(p));
    }
    ok = ok && ar.IsValid() && next >= 1 && FrameNamesAreScriptNames(*m_dict);
    // Taken over only when everything read is sound; otherwise the number stays at the 1 that
    // Clear set.
    if (ok) m_nextFrame = next;
  }
  const char* why = kDamagedData;
  try {
    // Publish is called directly, not through PublishFetched, so the stored execution time and
    // last error are not replaced by those of a fresh refresh.
    for (size_t i = 0; ok && i < m_providers.size(); ++i) ok = Publish(*m_providers[i]).Succeeded();
  } catch (const std::bad_alloc&) {
    ok = false;
    why = "there is not enough memory for the document's data";
  }
  if (!ok) {
    Clear();
    // The old dictionary may be half read, so it is replaced. This destroys it, and the holder and
    // data manager must be pointed at the new one before anything uses them.
    m_dict = std::make_unique<TXVariableDictionnary>();
    m_holder = TXDictionaryHolder(m_dict.get());
    m_dataManager.SetDictionary(m_dict.get());
    // Set last, replacing the more detailed text a failed Publish may have left.
    m_lastError = why;
    return TXSuccess::Failure();
  }
  Log(TXString::Formatted("load %u providers", static_cast<unsigned>(m_providers.size())));
  return TXSuccess::Success();
}
