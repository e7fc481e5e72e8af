#pragma once
// TXUserDocEngine: the document engine of one open user document, as the
// rest of the system reaches it (the framework reaches it through its
// TXDocEngine base, reports through TXDocEngineInterface and their sheets).
//
//   TXUserDocEngine* doc = ...;                  // from "USERDOCENG" command 1
//   int i = doc->NewSheet("Sales", "");           // a sheet with an empty report
//   TXReportSheet* sheet = doc->GetSheetByIndex(i);
//   doc->GetSummaryInfo()->SetTitle("Q3");

#include <cstdint>

#include "appframe/doc_engine.h"
#include "fndkit/containers.h"
#include "tx/report_sheet_interface.h"

class _TXRootSummaryInfo;
class TXGeneralDataManager;
class TXReportInterface;
class TXReportSheet;
class TXResourceMsg;
class TXStorage;

class TXUserDocEngine : public TXDocEngine, public TXDocEngineInterface {
 public:
  explicit TXUserDocEngine(TXAppEngine* appEngine) : TXDocEngine(appEngine) {}
  ~TXUserDocEngine() override;

  // The document summary of the storage directory; none without one.
  virtual _TXRootSummaryInfo* GetSummaryInfo() = 0;
  virtual TXGeneralDataManager* GetDataManager() = 0;
  // A new sheet whose report is made at once (empty, with page captions),
  // named `displayName` when it is not empty; its index, or -1.
  virtual int NewSheet(const TXString& sourceText, const TXString& displayName) = 0;
  // Removes the sheet (its report is released); failure when it is not one
  // of the document's sheets.
  virtual TXSuccess RemoveSheet(TXReportSheet* sheet) = 0;
  virtual TXReportSheet* GetSheetByName(const TXString& name) = 0;
  // None outside 0 .. count-1.
  virtual TXReportSheet* GetSheetByIndex(int index) = 0;
  virtual TXReportSheet* GetSheetByNumber(int32_t number) = 0;
  // The report of the active sheet (made or loaded when needed), or none.
  virtual TXReportInterface* GetActiveReport() = 0;
  // Stores the index; a non-negative one is also the one "DocOptions" keeps.
  virtual int SetActiveSheet(int index) = 0;
  virtual int GetActiveSheet() = 0;
  // The sub-storage "OLEItems" (made when missing).
  virtual TXStorage* GetOleItemsStorage() = 0;
  // The document option "refresh the data when the document is opened".
  virtual uint16_t GetRefreshOnOpen() = 0;
  virtual void SetRefreshOnOpen(uint16_t option) = 0;
  virtual int GetSheetCount() = 0;
  // Appends every sheet name, in order.
  virtual void CollectSheetNames(TXListTXString& names) = 0;
};
