#pragma once
// The report's view of its owners in the user document engine: the report
// sheet that owns a report, and the document engine that owns the sheets;
// and TXReportSheet, the sheet as the program and the GUI see it.
//
// The document engine implements them; a report receives its sheet in
// InitNew, LoadFromStorage or MakeCopy and reaches the rest through it:
//
//   TXString name = sheet->GetSheetName();
//   _TXAlerterManager* alerters = sheet->GetAlerterManager();
//
// Operations keep the engine's slot order (operation numbers in comments).

#include <cstdint>

#include "fndkit/containers.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "utilkit/date_time.h"

class TXDocEngineInterface;
class TXGeneralDataManager;
class TXReportController;
class TXReportInterface;
class _TXAlerterManager;
class _TXNumberFmtManager;
class COleDocument;

class TXReportSheetInterface {
 public:
  virtual ~TXReportSheetInterface();
  // 0: the sheet's name.
  virtual TXString GetSheetName() = 0;
  // 3: the document engine that owns the sheet.
  virtual TXDocEngineInterface* GetDocEngine() = 0;
  // 4, 5: the document's alerter and number-format managers (not owned by the report).
  virtual _TXAlerterManager* GetAlerterManager() = 0;
  virtual _TXNumberFmtManager* GetNumberFmtManager() = 0;
  // 6: the sheet's number, 0 or more; negative means none.
  virtual int GetSheetNumber() = 0;
};

// The document summary as a report's formulas read it. A date-time the
// summary lacks is not valid (IsValid() false): a document never saved has
// no last-saved date, one never printed no print date.
struct TXDocumentSummary {
  TXString author;
  TXDateTime created;
  TXDateTime lastSaved;
  TXDateTime lastPrinted;
  // The container file's name without its folder; "-" without a file.
  TXString fileName;
};

// The document engine (`_TXUserDocEngine`) as reports use it.
class TXDocEngineInterface {
 public:
  virtual ~TXDocEngineInterface();
  // The document summary; false (and `out` untouched) when the document has
  // none.
  virtual bool GetDocumentSummary(TXDocumentSummary& out) = 0;
  // The name the engine gives the document: its file's name, or "Untitled"
  // before it has one.
  virtual TXString GetDocumentName() = 0;
  // The document's general data manager (its data providers); none before
  // the document is made or opened.
  virtual TXGeneralDataManager* GetDataManager() = 0;
  // Removes the variables (32-bit references) from the report of every sheet
  // that has one (each report's RemoveVariables) and, when every sheet had a
  // report, lets the data manager refresh. Success.
  virtual TXSuccess RemoveVariablesFromReports(const TXArrayULong& variables) = 0;
  // The MFC document (the user document) that the document's embedded OLE
  // items are loaded into.
  virtual COleDocument* GetOleDocument() = 0;
  // The document's sheets, counted from 0; none outside 0 .. count-1.
  virtual int GetSheetCount() = 0;
  virtual TXReportSheetInterface* GetSheetByIndex(int index) = 0;
  // The display word of the document view that shows the controller (1:
  // its outline panes show); 0 when no view of the document shows it.
  virtual int GetViewMode(TXReportController* controller) = 0;
  // Sets that word (the view applies it); failure when no view shows the
  // controller.
  virtual TXSuccess SetViewMode(TXReportController* controller, int word) = 0;
};

// A sheet of the document, as the program and the GUI see it.
class TXReportSheet : public TXReportSheetInterface {
 public:
  ~TXReportSheet() override;
  virtual TXString GetName() = 0;
  // Stores the name.
  virtual void SetName(const TXString& name) = 0;
  // The sheet's report, made or loaded on first call; null on failure.
  virtual TXReportInterface* GetReport() = 0;
  // The document engine's command bracket.
  virtual void BeginCommand() = 0;
  virtual void EndCommand() = 0;
};
