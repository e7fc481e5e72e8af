#pragma once
// TXGeneralDataManager: the data of one document: its variable dictionary,
// its local result store and its data providers, saved in and loaded from the
// document's "GDM" storage, and refreshed from the providers' sources.
//
// Each provider's last result is a frame of the store (named by the provider,
// "DP1", "DP2", ...) with one column per variable; each result column is a
// dictionary variable (numbers measures, texts and dates dimensions) whose
// column is named by the dictionary. A refresh that succeeds replaces the
// frame's rows, raises the dictionary's data version and puts every frame
// derived from the provider frame out of date; one that fails keeps the
// previous results and says why (GetLastError).
//
//   TXGeneralDataManager gdm;
//   auto p = std::make_unique<TXTextFileProvider>();
//   p->SetPath("sales.txt");
//   TXDataProvider* dp = gdm.AddProvider(std::move(p));
//   bool changed = false;
//   if (gdm.Refresh(changed).Failed()) log(gdm.GetLastError());
//   TXVariableDictionnary* dict = gdm.GetDictionaryHolder()->GetDictionary();

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_provider.h"

class TXStorage;

class TXDictionaryHolder {
 public:
  explicit TXDictionaryHolder(TXVariableDictionnary* dict) : m_dict(dict) {}
  TXVariableDictionnary* GetDictionary() const { return m_dict; }

 private:
  TXVariableDictionnary* m_dict;
};

class TXGeneralDataManager {
 public:
  TXGeneralDataManager();
  ~TXGeneralDataManager();
  TXGeneralDataManager(const TXGeneralDataManager&) = delete;
  TXGeneralDataManager& operator=(const TXGeneralDataManager&) = delete;

  TXDictionaryHolder* GetDictionaryHolder() { return &m_holder; }
  // The data manager handed to reports: the dictionary and the store holder.
  TXDataManager* GetDataManager() { return &m_dataManager; }
  TXLocalResultStore* GetStore() { return m_dataManager.GetStoreHolder()->GetStore(); }

  // The document's "GDM" storage (not owned; the document closes it).
  void SetStorage(TXStorage* storage) { m_storage = storage; }
  TXStorage* GetStorage() const { return m_storage; }
  // Writes the dictionary, the providers and their last results into the
  // stream "GDMData" of the storage. Failure without a storage or when the
  // stream cannot be written.
  TXSuccess SaveData();
  // Reads them back and fills the provider frames; a storage without the
  // stream is a document without data (success). A damaged stream fails and
  // leaves this manager empty. Loading replaces the dictionary object: load
  // before handing the dictionary out (the engine's command 5 does).
  TXSuccess LoadData();

  // Providers, in the order they were added.
  int GetProviderCount() const { return static_cast<int>(m_providers.size()); }
  TXDataProvider* GetProvider(int i) const;
  // By name (plain text comparison); null when none.
  TXDataProvider* FindProvider(const TXString& name) const;
  // Adds a provider: an empty name becomes "Query <n>"; the frame name is
  // "DP<n>", n skipping the frame names in use. Answers the provider (owned
  // here), null for a taken name.
  TXDataProvider* AddProvider(std::unique_ptr<TXDataProvider> provider);

  // Nothing to prepare for the file and SQLite sources; answers success.
  TXSuccess PrepareRefresh();
  // Refreshes every provider: each source is read into a new result first,
  // and the results are published (frames, dictionary, data version) only
  // once every provider was read; a cancelled refresh publishes nothing and
  // every provider keeps its previous results. A provider whose source
  // failed keeps its results while the others publish theirs. `changed` is
  // set when at least one provider's results were replaced. Failure when
  // any provider failed or the refresh was cancelled.
  //
  // On a document's worker thread the refresh registers a refresher with
  // the worker's state record, through which the GUI cancels it.
  TXSuccess Refresh(bool& changed);
  TXSuccess RefreshProvider(TXDataProvider* provider, bool& changed);
  // True when every provider reads a source that may be read off the GUI
  // thread (text files and SQLite databases).
  bool CanRefreshInBackground() const;
  // Stops the refresh in progress, from any thread: the source being read
  // stops at its next batch of rows with "the refresh was cancelled" and
  // nothing is published.
  void CancelRefresh() { m_cancel->store(true); }
  // What one provider's refresh may take (TXFetchLimits' defaults unless
  // set); the cancel flag is always the manager's own (CancelRefresh).
  const TXFetchLimits& GetFetchLimits() const { return m_limits; }
  void SetFetchLimits(const TXFetchLimits& limits) { m_limits = limits; }

  // The data manager's commands of the document window (38901 edit the
  // drill settings, 38928 edit the providers, 38930 add a provider from a
  // text, 38932 refresh, 38935 and 38937 the provider list and its
  // properties). Each is a dialog of the data manager put to the user
  // agent as an outside dialog "GDM <id>" (cancelled by default): success
  // when it ended with OK.
  TXSuccess RunCommand(uint16_t id, const TXString& text, void* engine);
  // The four availability flags of those commands: 0 any provider, 1 the
  // providers can be edited, 2 one can be added, 3 the data can be
  // refreshed.
  void GetAvailability(int flags[4]) const;
  // Whether a scheduled refresh is due (never, unless a test says so).
  bool IsRefreshDue() const { return m_refreshDue.load(); }
  void SetRefreshDueForTests(bool due) { m_refreshDue = due; }
  // The data indicator: 1 while the last refresh of a provider failed.
  int GetStateFlag() const;
  // The question put before the document is sent to a batch server: 1 when
  // its data must be prepared first (a provider's last refresh failed, so
  // what the document holds is older than its source), else 0.
  int GetSendQuestion() const { return GetStateFlag(); }
  // The state record: the provider count, then the rows of the first.
  void GetStateRecord(uint32_t record[2]) const;

  const TXString& GetLastError() const { return m_lastError; }

  // The clock of the last-execution stamps (seconds since 1970, UTC).
  static void SetClockForTests(std::function<int64_t()> clock);
  // Lines such as "refresh DP1 12 rows", "refresh-failed DP2 <why>",
  // "save 2 providers", "load 2 providers".
  static std::vector<TXString> GetCallLog();
  static void ResetForTests();

 private:
  TXSuccess Publish(TXDataProvider& provider);
  // Reads one provider's source into `out` (its failure recorded).
  TXSuccess FetchOne(TXDataProvider* provider, TXProviderResult& out);
  // Makes `result` the provider's and publishes it.
  TXSuccess PublishFetched(TXDataProvider* provider, TXProviderResult result);
  void Clear();

  std::unique_ptr<TXVariableDictionnary> m_dict;
  TXDictionaryHolder m_holder;
  TXDataManager m_dataManager;
  TXStorage* m_storage = nullptr;
  std::vector<std::unique_ptr<TXDataProvider>> m_providers;
  int32_t m_nextFrame = 1;
  TXString m_lastError;
  TXFetchLimits m_limits;
  std::atomic<bool> m_refreshDue{false};
  // Shared with the refresher the worker's state record holds, which may
  // outlive a refresh.
  std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
};
