#pragma once
// TXUserDocEngine: the document engine of one open user document, as the
// program and the GUI reach it. The engine the framework made for the
// document (a TXDocEngine, from "USERDOCENG" command 1) is also one of these;
// the framework's own operations (Save, GetDocumentName, ...) stay on
// TXDocEngine, the document's on this interface:
//
//   TXDocEngine* made = app.NewDocument(path, why);
//   auto* doc = dynamic_cast<TXUserDocEngine*>(made);
//   int i = doc->NewSheet("Sales", "");           // a sheet with an empty report
//   TXReportSheet* sheet = doc->GetSheetByIndex(i);
//   doc->GetSummaryInfo()->SetTitle("Q3");
//
// Reports reach the same engine through its TXDocEngineInterface base.
// The document's own operations come first, in their fixed order (the
// inherited ones are declared again in their places); what the program adds
// follows them.

#include <cstdint>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/report_sheet_interface.h"

// The class under which the user document is known to embedded-object
// servers; a report refuses to embed an object of this class.
inline constexpr const char* kTXUserDocumentOleClass = "Deskapp.Document";

class TXAlerterManagerInterface;
class TXBusClient;
class TXDataProvider;
class TXDocEngine;
class TXGeneralDataManager;
class TXNumberFmtManagerInterface;
class TXReportController;
class TXReportInterface;
class TXResourceMsg;
class TXStorage;
class TXReportChange;
class TXSummaryInfoInterface;
class TXTypedValue;

class TXUserDocEngine : public TXDocEngineInterface {
 public:
  ~TXUserDocEngine() override;

  // 1. The message that asks the document's resource endpoint for its
  // storage directory; `sender` must be the engine (the directory treats
  // the sender as its owner).
  virtual TXResourceMsg* CreateResourceMsg(const TXBusClient* sender) = 0;
  // 2. The document summary of the storage directory; none without one.
  virtual TXSummaryInfoInterface* GetSummaryInfo() = 0;
  // 3.
  TXGeneralDataManager* GetDataManager() override = 0;
  // 4. A new sheet whose report is made at once (empty, with page captions),
  // named `displayName` when it is not empty; its index, or -1.
  virtual int NewSheet(const TXString& sourceText, const TXString& displayName) = 0;
  // 5, 6. A new sheet whose report is made from the template (`unused` is
  // not read), or builds its default layout over the data item; its index,
  // or -1. A sheet added before the report failed stays in the document.
  virtual int NewSheetFromTemplate(const TXString& sourceText, int32_t templateNumber, TXDataProvider* unused) = 0;
  virtual int NewSheetFromData(const TXString& sourceText, TXDataProvider* dataItem) = 0;
  // 7. A copy of the sheet (its report, page setup and view state) inserted
  // at `index` (negative: right after the source), named after the source
  // with the next free " (N)" suffix; its index, or -1 when the sheet is not
  // the document's or the copy could not be made (an inserted sheet whose
  // report could not be copied stays, without a report).
  virtual int DuplicateSheet(TXReportSheet* sheet, int index) = 0;
  // 8. Removes the sheet (its report is released); failure when it is not
  // one of the document's sheets.
  virtual TXSuccess RemoveSheet(TXReportSheet* sheet) = 0;
  // 9-11. None outside 0 .. count-1 (10), for an unknown name or number.
  virtual TXReportSheet* GetSheetByName(const TXString& name) = 0;
  TXReportSheet* GetSheetByIndex(int index) override = 0;
  virtual TXReportSheet* GetSheetByNumber(int32_t number) = 0;
  // 12. The report of the active sheet (made or loaded when needed), or none.
  virtual TXReportInterface* GetActiveReport() = 0;
  // 13, 14. Stores the index; a non-negative one is also the one
  // "DocOptions" keeps.
  virtual int SetActiveSheet(int index) = 0;
  virtual int GetActiveSheet() = 0;
  // 15. The sub-storage "OLEItems" (made when missing).
  virtual TXStorage* GetOleItemsStorage() = 0;
  // 16. The worker. The status of the job asked for: 0 when none is queued
  // or running (and always without a worker), 1 requested, 3 running.
  virtual int32_t GetWorkerStatus() = 0;
  // 17. Returns once the worker is idle, serving meanwhile only paints and
  // window messages from WM_USER on (and sends from other threads), so
  // that windows stay drawn while input waits.
  virtual void WaitForWorker() = 0;
  // 18. Prints the sheets of the indexes (every one between 0 and the count
  // minus 1, else nothing is printed); `dialog` 1 asks the user first. The
  // summary's last-printed date is set only when the job ran.
  virtual TXSuccess PrintSheets(const std::vector<int>& indexes, int mode, int dialog) = 0;
  // 19. The one sheet, print mode 0.
  virtual TXSuccess PrintSheet(int index, int dialog) = 0;
  // 20. The print preview of the sheets.
  virtual TXSuccess PreviewSheets(const std::vector<int>& indexes, int mode) = 0;
  // 21. Refreshes the data and recomputes the changed reports at once on the
  // caller's thread; failure without data or when the refresh failed.
  virtual TXSuccess RefreshNow() = 0;
  // 22, 23. The document option "refresh the data when the document is
  // opened".
  virtual uint16_t GetRefreshOnOpen() = 0;
  virtual void SetRefreshOnOpen(uint16_t option) = 0;
  // 24. Asks for a job: with `refresh` the data is refreshed first; then the
  // reports are recomputed (only `report`, when given and the data did not
  // change). Runs on the worker when there is one (and the data can be
  // refreshed in the background), else at once. Failure while another job
  // is queued or running. To refresh and wait:
  //   if (doc->RequestCompute(1, nullptr).Succeeded()) doc->WaitForWorker();
  virtual TXSuccess RequestCompute(int refresh, TXReportInterface* report) = 0;
  // 25, 26.
  int GetViewMode(TXReportController* controller) override = 0;
  TXSuccess SetViewMode(TXReportController* controller, int word) override = 0;
  // 27.
  int GetSheetCount() override = 0;
  // 28. Appends every sheet name, in order.
  virtual void CollectSheetNames(TXListTXString& names) = 0;
  // 29. Publishes the sheets of the numbers (all when empty) as web pages:
  // the frameset page (or, without `frameset`, an index page) at `target`,
  // and beside it a folder named after it holding the links page, each
  // sheet's page and, with `download`, the download page and a copy of the
  // document. The six values and `last` are the report HTML writer's
  // (pictures, border, colours, font colour, font attributes, grid; the
  // refresh seconds). Failure when any page, sheet or the copy failed; the
  // rest is still written.
  virtual TXSuccess ExportHtml(const TXString& target, const TXArrayULong& sheets, int pictures, int border,
                               int colors, int fontColor, int fontAttributes, int grid, int frameset, int download,
                               int last) = 0;
  // 30. Evaluates the formula against the document's data: `value` receives
  // its value (an error value with its text in `errorText`: "#DIV/0", ...),
  // and the answer is success. A formula the dictionary refuses answers
  // failure with the dictionary's message and leaves `value` untouched.
  // Nothing the evaluation made stays in the document.
  virtual TXSuccess EvaluateFormula(const TXString& formula, TXTypedValue& value, TXString& errorText) = 0;
  // 31. Applies the change to the report of every sheet that has one
  // (sheets whose report was never made are skipped); failure when any
  // report refused it (the others still took it).
  virtual TXSuccess ApplyToReports(TXReportChange* change) = 0;
  // 32. Every window of the document applies the user's window preferences
  // (scroll bars, sheet tabs).
  virtual void ApplyWindowPreferences() = 0;

  // What the program adds. The framework's engine of the same document:
  // the sender of the document's bus messages, its command bracket,
  // progress and saves.
  virtual TXDocEngine* GetEngine() = 0;
  // The document's alerter and number-format managers; none before the
  // document is made or opened.
  virtual TXAlerterManagerInterface* GetAlerterManager() = 0;
  virtual TXNumberFmtManagerInterface* GetNumberFmtManager() = 0;
  // Refreshes the document's data and recomputes the reports made so far,
  // then waits until the document's worker is done; failure (GetLastError
  // of the engine says why) when the refresh failed.
  virtual TXSuccess RefreshDocument() = 0;
};
