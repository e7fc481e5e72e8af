#pragma once
// Recording fakes of the report's neighbours: a storage in memory, a report
// sheet, a document engine and the drill module; and a document's data.

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "calcweave/variable_dictionary_registry.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "fndkit/process_registry.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "mfc/ole_client_item.h"
#include "tx/drill_interfaces.h"
#include "tx/page_setup_record.h"
#include "tx/report_sheet_interface.h"
#include "tx/report_storage.h"

// Streams by name in memory. A write can be made to fail (`failWrites`) or
// the close to fail (`failClose`); a failed stream keeps its previous bytes.
class MemoryStorage : public TXReportStorage {
 public:
  std::map<std::string, std::vector<uint8_t>> streams;
  std::optional<TXPageSetupRecord> pageSetup;
  bool failOpen = false;
  bool failWrites = false;
  bool failClose = false;
  std::vector<std::string> log;

  std::unique_ptr<TXVirtualInputStream> OpenStreamForRead(const TXString& name) override {
    log.push_back("read " + name.str());
    auto it = streams.find(name.str());
    if (it == streams.end()) return nullptr;
    return std::make_unique<TXMemoryInputStream>(it->second);
  }

  class Out : public TXStorageOutputStream {
   public:
    Out(MemoryStorage& s, std::string name) : m_s(s), m_name(std::move(name)) {}
    bool Write(const void* data, size_t n) override {
      if (m_s.failWrites) m_ok = false;
      if (!m_ok) return false;
      const auto* p = static_cast<const uint8_t*>(data);
      m_bytes.insert(m_bytes.end(), p, p + n);
      return true;
    }
    bool Close() override {
      if (!m_ok || m_s.failClose) return false;
      m_s.streams[m_name] = m_bytes;
      return true;
    }

   private:
    MemoryStorage& m_s;
    std::string m_name;
    std::vector<uint8_t> m_bytes;
    bool m_ok = true;
  };

  std::unique_ptr<TXStorageOutputStream> OpenStreamForWrite(const TXString& name) override {
    log.push_back("write " + name.str());
    if (failOpen) return nullptr;
    return std::make_unique<Out>(*this, name.str());
  }
  bool ReadPageSetup(TXPageSetupRecord& record) override {
    if (!pageSetup) return false;
    record = *pageSetup;
    return true;
  }
  bool WritePageSetup(const TXPageSetupRecord& record) override {
    pageSetup = record;
    return true;
  }
};

class FakeEngine : public TXDocEngineInterface {
 public:
  std::vector<std::vector<uint32_t>> removals;
  TXSuccess RemoveVariablesFromReports(const TXArrayULong& variables) override {
    removals.push_back(variables.items());
    return TXSuccess::Success();
  }
  // A real document: embedded objects read during a load join it.
  COleDocument* GetOleDocument() override { return &oleDocument; }
  bool GetDocumentSummary(TXDocumentSummary&) override { return false; }
  TXString GetDocumentName() override { return "Untitled"; }
  TXGeneralDataManager* GetDataManager() override { return providers; }
  int GetSheetCount() override { return static_cast<int>(sheets.size()); }
  TXReportSheetInterface* GetSheetByIndex(int index) override {
    return index >= 0 && index < GetSheetCount() ? sheets[static_cast<size_t>(index)] : nullptr;
  }
  // The display word of each controller's view; absent: no view shows it.
  int GetViewMode(TXReportController* controller) override {
    auto it = viewModes.find(controller);
    return it == viewModes.end() ? 0 : it->second;
  }
  TXSuccess SetViewMode(TXReportController* controller, int word) override {
    auto it = viewModes.find(controller);
    if (it == viewModes.end()) return TXSuccess::Failure();
    it->second = word;
    return TXSuccess::Success();
  }
  COleDocument oleDocument;
  std::vector<TXReportSheetInterface*> sheets;  // not owned
  std::map<TXReportController*, int> viewModes;
  TXGeneralDataManager* providers = nullptr;  // the document's data providers, when a test gives them
};

class FakeSheet : public TXReportSheetInterface {
 public:
  TXString name = "Sales";
  int number = 2;
  FakeEngine* engine = nullptr;
  _TXAlerterManager alerters;
  _TXNumberFmtManager numberFormats;

  TXString GetSheetName() override { return name; }
  TXDocEngineInterface* GetDocEngine() override { return engine; }
  _TXAlerterManager* GetAlerterManager() override { return &alerters; }
  _TXNumberFmtManager* GetNumberFmtManager() override { return &numberFormats; }
  int GetSheetNumber() override { return number; }
};

// Records what the report and its controllers tell it, in order ("command
// 34999", "update 40000", "surface", "finish 1", "released", "removed").
class FakeDrill : public TXDrillObject {
 public:
  std::vector<int> activations;
  int refreshes = 0;
  std::vector<std::string> calls;
  int answer = 0;  // the answer to commands and updates
  void Activate(int argument) override { activations.push_back(argument); }
  void Refresh() override { ++refreshes; }
  int OnCommand(TXReportController*, uint32_t command, int) override {
    calls.push_back("command " + std::to_string(command));
    return answer;
  }
  int OnUpdateCommand(TXReportController*, TXCommandState*, int) override {
    calls.push_back("update");
    return answer;
  }
  void SetSurface(CGUIView*) override { calls.push_back("surface"); }
  void Finish(int keep) override { calls.push_back("finish " + std::to_string(keep)); }
  void OnMouseReleased() override { calls.push_back("released"); }
  void OnSurfaceRemoved(CGUIView*) override { calls.push_back("removed"); }
};

// A document's data: a real dictionary behind a data manager.
struct DocumentData {
  TXVariableDictionnary dictionary;
  TXDataManager dataManager;

  DocumentData() { dataManager.SetDictionary(&dictionary); }
  TXVariableDictionnary* Dictionary() { return &dictionary; }
  TXDataManager* DataManager() { return &dataManager; }
};

// The process state a report test runs in: a process id of its own (so the
// process-keyed registries start empty) and a fresh bus; on destruction no
// current dictionary, no number-format context and the real process id.
// Declare it before the reports it outlives.
class ReportTestProcess {
 public:
  explicit ReportTestProcess(pid_t pid) {
    TXSetProcessIdForTests(pid);
    TXBus::ResetForTests();
  }
  ~ReportTestProcess() {
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }
  ReportTestProcess(const ReportTestProcess&) = delete;
  ReportTestProcess& operator=(const ReportTestProcess&) = delete;
};

// The sample data of the tree (samples/sales.tsv as the data provider
// "Sales") refreshed into a general data manager, with an engine and a sheet
// whose alerters use its dictionary: a document as the program makes one.
// Needs TX_TEST_SOURCE_DIR; Ready() tells whether the data was read.
struct SampleSalesDocument {
  SampleSalesDocument() {
    const char* top = std::getenv("TX_TEST_SOURCE_DIR");
    if (!top) return;
    TXSetDataRoot(TXString(top) + "/samples");
    auto provider = std::make_unique<TXTextFileProvider>();
    provider->SetName("Sales");
    provider->SetPath("sales.tsv");
    bool changed = false;
    ready = data.AddProvider(std::move(provider)) && data.Refresh(changed).Succeeded();
    sheet.engine = &engine;
    engine.providers = &data;
    sheet.alerters.InitDictionary(data.GetDataManager()->GetDictionary());
  }
  ~SampleSalesDocument() {
    TXSetDataRoot("");
    TXGeneralDataManager::ResetForTests();
  }
  bool Ready() const { return ready; }

  // Before the data manager is made.
  struct Reset {
    Reset() { TXGeneralDataManager::ResetForTests(); }
  } reset;
  TXGeneralDataManager data;
  FakeEngine engine;
  FakeSheet sheet;
  bool ready = false;
};
