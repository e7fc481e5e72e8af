#pragma once
// _TXUserDocEngine: the document engine ("USERDOCENG" command 1 makes one for
// the sending application engine).
//
// It owns the document's general data manager ("GDM"), its alerter and
// number-format managers ("ALERTERMGR", "NUMBERFMTMGR"), its sheet list and
// the options of the stream "DocOptions". The framework attaches the storage
// directory (a TXUserDocStorage, made by "USERDOCRES" from the engine's
// resource message) and the container, then calls NewDocument or
// OpenDocument once; Save (TXDocEngine) runs SaveSubordinates; "USERDOCENG"
// command 2 deletes the engine, which hands back every instance it obtained,
// in this order: the sheets' reports ("REPORT" 2), the "ReportSheets" storage,
// "ALERTERMGR" 2, "NUMBERFMTMGR" 2, "GDM" 2, the "OLEItems" storage.
//
// Stored options ("DocOptions", header "Tessellographix 4.0.0 Doc Options",
// "V1.0.2", 1.02): the refresh-on-open option (16 bits), then from version
// 1.02 the saved active sheet (32 bits signed, -1 none).
//
// Saving (SaveSubordinates), in order, stopping at the first failure: the
// data manager's data, every loaded sheet's report, "AlerterManager",
// "NumberFormatManager", "ReportSheetList" in "ReportSheets", "DocOptions";
// sheet sub-storages that no sheet names any more are removed. Progress:
// 360/(2n+6) at the start, 180/(2n+6) more after each sheet, 90/(2n+6)
// after the managers, 90 at the end (also after a failure).
//
// Jobs (a data refresh and a recompute of the reports) run on the engine's
// worker thread, one at a time, unless the application section has the
// value "NoThreads" (whatever its text) or the thread cannot be made: then
// every job runs at once on the caller's thread. While a job is queued or
// running the engine is busy; closing cancels the running job and waits for
// it to end.
// After a job that found changed data the document's auto-run script (the
// document's name followed by "_AR", looked for only in the scripts folder)
// is run through "SCRIPTER".

#include <cstdint>
#include <memory>

#include "appframe/doc_engine.h"
#include "mfc/document.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/thread.h"
#include "viewhost/doc_worker_state.h"
#include "viewhost/root_summary_info.h"
#include "widgetkit/page_setup.h"

class TXAlerterManagerInterface;
class TXNumberFmtManagerInterface;
class TXReportSheetsList;
class TXUserDocStorage;
class _TXReportSheet;

class _TXUserDocEngine : public TXDocEngine, public TXUserDocEngine {
 public:
  static constexpr const char* kDocOptionsStream = "DocOptions";
  static constexpr const char* kAlerterStream = "AlerterManager";
  static constexpr const char* kNumberFormatStream = "NumberFormatManager";
  static constexpr const char* kSheetListStream = "ReportSheetList";

  explicit _TXUserDocEngine(TXAppEngine* appEngine);
  ~_TXUserDocEngine() override;

  // TXDocEngine
  bool IsBusy() override;
  // A new _TXUserDocGUI on this engine (owned by the framework).
  TXFirst* CreateDocGUI(int value) override;
  int CanClose() override;
  bool IsModified() override;
  TXSuccess NewDocument() override;
  TXSuccess OpenDocument() override;
  TXFirst* GetPageSetup() override;
  TXSuccess SaveSubordinates() override;
  // The embedded objects complete their saves.
  void OnSaveCompleted(bool success) override;

  // TXUserDocEngine, in its order. The resource message is also the
  // framework's (TXDocEngine asks for it when it attaches the storage).
  TXResourceMsg* CreateResourceMsg(const TXBusClient* sender) override;
  _TXRootSummaryInfo* GetSummaryInfo() override;
  TXGeneralDataManager* GetDataManager() override { return m_pDataManager; }
  int NewSheet(const TXString& sourceText, const TXString& displayName) override;
  int NewSheetFromTemplate(const TXString& sourceText, int32_t templateNumber, TXDataProvider* unused) override;
  int NewSheetFromData(const TXString& sourceText, TXDataProvider* dataItem) override;
  int DuplicateSheet(TXReportSheet* sheet, int index) override;
  TXSuccess RemoveSheet(TXReportSheet* sheet) override;
  TXReportSheet* GetSheetByName(const TXString& name) override;
  TXReportSheet* GetSheetByIndex(int index) override;
  TXReportSheet* GetSheetByNumber(int32_t number) override;
  TXReportInterface* GetActiveReport() override;
  int SetActiveSheet(int index) override;
  int GetActiveSheet() override { return m_nActiveSheet; }
  TXStorage* GetOleItemsStorage() override;
  int32_t GetWorkerStatus() override;
  void WaitForWorker() override;
  // Every page of the sheets through a report canvas into the print
  // manager's printer (viewhost/sheet_printing.cpp).
  TXSuccess PrintSheets(const std::vector<int>& indexes, int mode, int dialog) override;
  TXSuccess PrintSheet(int index, int dialog) override { return PrintSheets({index}, 0, dialog); }
  // Whether the last PrintSheets failed because the user cancelled its
  // dialog (a failure the user needs no message for).
  bool WasPrintCancelled() const { return m_bPrintCancelled; }
  // The pages at screen resolution, shown by the user agent.
  TXSuccess PreviewSheets(const std::vector<int>& indexes, int mode) override;
  TXSuccess RefreshNow() override;
  uint16_t GetRefreshOnOpen() override { return m_nRefreshOnOpen; }
  void SetRefreshOnOpen(uint16_t option) override;
  TXSuccess RequestCompute(int refresh, TXReportInterface* report) override;
  // The outline flag of the document view whose controller it is.
  int GetViewMode(TXReportController* controller) override;
  TXSuccess SetViewMode(TXReportController* controller, int word) override;
  int GetSheetCount() override;
  void CollectSheetNames(TXListTXString& names) override;
  // The HTML frameset of the document (viewhost/html_frameset_export.h).
  TXSuccess ExportHtml(const TXString& target, const TXArrayULong& sheets, int pictures, int border, int colors,
                       int fontColor, int fontAttributes, int grid, int frameset, int download, int last) override;
  // One formula against the document's data (viewhost/formula_evaluation.cpp).
  TXSuccess EvaluateFormula(const TXString& formula, TXTypedValue& value, TXString& errorText) override;
  TXSuccess ApplyToReports(TXReportChange* change) override;
  void ApplyWindowPreferences() override;
  TXDocEngine* GetEngine() override { return this; }
  TXAlerterManagerInterface* GetAlerterManager() override { return m_pAlerterManager; }
  TXNumberFmtManagerInterface* GetNumberFmtManager() override { return m_pNumberFmtManager; }
  // A refresh job, waited for; failure when the data could not be read.
  TXSuccess RefreshDocument() override;
  // Called by nobody; success.
  virtual TXSuccess Reserved() { return TXSuccess::Success(); }

  // TXDocEngineInterface (what reports ask of their document)
  TXSuccess RemoveVariablesFromReports(const TXArrayULong& variables) override;
  // The document the report's embedded objects belong to; they keep their
  // native data in "OLEItems".
  COleDocument* GetOleDocument() override { return m_pOleDocument.get(); }
  // The author, the three date-times and the container file's name.
  bool GetDocumentSummary(TXDocumentSummary& out) override;
  TXString GetDocumentName() override { return TXDocEngine::GetDocumentName(); }

  // The document GUI when it is the user document's.
  class _TXUserDocGUI* GetUserGUI();

  // What the sheets reach.
  TXReportSheetsList* GetSheetsList() const { return m_pSheets.get(); }
  int32_t GetSavedActiveSheet() const { return m_nSavedActiveSheet; }
  TXUserDocStorage* GetUserDocStorage() const;

  // Hands the data manager back to "GDM" (command 2) and clears the field.
  void ReleaseDataManager();

  // The worker (none with "NoThreads" or when it could not be made).
  bool HasWorker() const { return m_pWorker != nullptr; }
  TXThread* GetWorker() const { return m_pWorker.get(); }
  TXDocWorkerState& GetWorkerState() { return m_workerState; }
  // Ends the worker's running job, if any, for a close: asks the job to
  // cancel (a cancelled refresh keeps the old data) and waits until the
  // worker is idle, serving meanwhile only the sends other threads make to
  // this thread's windows, so the wait ends even while the worker waits for
  // this thread. Queued messages stay queued.
  void EndWorkerJob();
  // The job: refresh the data when asked, recompute the reports (on the
  // worker, or on the caller's thread without one).
  TXSuccess RunJob();
  // Runs the document's auto-run script when the scripts folder has one.
  void RunAutoScript();

 private:
  // Tells the document GUI that the worker took a job (its poll timer).
  void OnWorkerJobStarted();
  TXSuccess LoadStorage(bool isNew);
  // The answer of a new-sheet operation once the sheet is in the list: it
  // stays whether or not its report was made (the document is modified and
  // the GUI shows it); -1 with `why` when it was not.
  int AnswerAddedSheet(int index, bool made, const TXString& why);
  // Failure (with why) when a stored entry the engine reads or writes has the
  // wrong kind.
  TXSuccess CheckEntryKinds();
  TXSuccess Fail(const TXString& why);
  TXSuccess ReadDocOptions();
  TXSuccess WriteDocOptions();
  TXSuccess SaveManagers();
  TXSuccess WriteSheetList();
  void RemoveUnlistedSheetStorages();

  TXGeneralDataManager* m_pDataManager = nullptr;
  TXAlerterManagerInterface* m_pAlerterManager = nullptr;
  TXNumberFmtManagerInterface* m_pNumberFmtManager = nullptr;
  std::unique_ptr<COleDocument> m_pOleDocument;
  std::unique_ptr<TXReportSheetsList> m_pSheets;
  // The page setup read from "PageFormat" of a stored document; none without.
  std::unique_ptr<TXDocPageSetup> m_pPageSetup;
  int32_t m_nActiveSheet = -1;
  int32_t m_nSavedActiveSheet = -1;
  // The worker and what the next job does.
  TXDocWorkerState m_workerState{this};
  std::unique_ptr<TXThread> m_pWorker;
  int m_nRefreshRequested = 0;
  // Whether the last job's refresh failed (written by the job, read once
  // the worker is idle again).
  bool m_bLastRefreshFailed = false;
  bool m_bPrintCancelled = false;
  TXReportInterface* m_pReportToCompute = nullptr;
  uint32_t m_nRefreshOnOpen = 0;
};
