#pragma once
// _TXReportSheet, the sheet of a document (its interfaces, TXReportSheet and
// TXReportSheetInterface, are in tx/report_sheet_interface.h).
//
// A sheet owns one report of the "REPORT" engine, made the first time it is
// asked for (GetReport): empty for a new sheet, read from the stream
// "Data ReportFmt" of the sheet's sub-storage ("ReportSheet" + number,
// inside the document's "ReportSheets") for a stored one. It keeps the view
// state of the window that last showed it.
//
//   TXReportInterface* report = sheet->GetReport();     // null: could not be made
//   sheet->SetName("Q3");
//
// Stored record (inside "ReportSheetList", read by the list's version):
// name, storage name, source text (strings); drill mode, page mode, display
// mode (16 bits); zoom (16 bits, from 1.04); view word (16 bits, from 1.05);
// splitter row and column (16 bits), first pane x, second column x, first
// pane y, second row y (32 bits) (from 1.06); sheet number (32 bits signed,
// from 1.03; -1 before).

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "tx/report_sheet_interface.h"

class TXReportInterface;
class TXStorage;
class TXUserDocEngine;

class _TXReportSheet : public TXFirst, public TXReportSheet {
  TX_DECLARE_DYNCREATE(_TXReportSheet)
 public:
  static constexpr const char* kStoragePrefix = "ReportSheet";

  // A sheet read from an archive (number -1, no storage, not new).
  _TXReportSheet();
  // A new sheet of the document.
  _TXReportSheet(TXStorage* sheetsStorage, TXUserDocEngine* engine, int32_t number);
  // Releases the report and closes the sheet's sub-storage.
  ~_TXReportSheet() override;
  _TXReportSheet(const _TXReportSheet&) = delete;
  _TXReportSheet& operator=(const _TXReportSheet&) = delete;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // True when the report exists and has unsaved changes.
  virtual bool IsModified();

  // TXReportSheet
  TXString GetName() override { return m_strName; }
  void SetName(const TXString& name) override { m_strName = name; }
  TXReportInterface* GetReport() override;
  void BeginCommand() override;
  void EndCommand() override;
  // TXReportSheetInterface
  TXString GetSheetName() override { return m_strName; }
  TXDocEngineInterface* GetDocEngine() override;
  _TXAlerterManager* GetAlerterManager() override;
  _TXNumberFmtManager* GetNumberFmtManager() override;
  int GetSheetNumber() override { return m_nSheetNumber; }
  // For a sheet read without a number; the report must not exist yet.
  void SetSheetNumber(int32_t number) { m_nSheetNumber = number; }

  const TXString& GetStorageName() const { return m_strStorageName; }
  const TXString& GetSourceText() const { return m_strSourceText; }
  bool IsNew() const { return m_nNew != 0; }
  // The report when it was made, without making it.
  TXReportInterface* PeekReport() const { return m_pReport; }

  // Stores the text; with `obtain`, answers whether the report can be had.
  TXSuccess SetSourceText(const TXString& text, int obtain);
  void Attach(TXStorage* sheetsStorage, TXUserDocEngine* engine);
  // Writes the report into the sheet's sub-storage; success without a report.
  TXSuccess SaveReport();
  // Hands the report back to "REPORT" (command 2).
  void ReleaseReport();
  // Adopts a report made elsewhere (the one held before is handed back);
  // drill mode follows whether it has a drill object.
  void SetReport(TXReportInterface* report);
  // Drill mode on (the report starts its drill through its views) or off:
  // with `keepResult` the drilled result stays in the report, without it
  // the report goes back to what it was. Failure without a report; success
  // at once when the mode is already the current one. The document's tabs
  // follow a change. `controller` is the view's controller.
  TXSuccess SetDrillMode(int mode, TXFirst* controller, int keepResult);
  // The sheet's sub-storage, opened (or made) on first need.
  TXStorage* OpenStorage();

  // View state (written by the view before a save, applied when shown).
  struct ViewState {
    int32_t drillMode = 0;
    int32_t pageMode = 0;
    int32_t displayMode = 0;
    int32_t zoom = 100;
    int32_t viewWord = 0;
    uint16_t splitterRow = 0;
    uint16_t splitterColumn = 0;
    int32_t firstPaneX = 0;
    int32_t secondColumnX = 0;
    int32_t firstPaneY = 0;
    int32_t secondRowY = 0;
    bool operator==(const ViewState&) const = default;
  };
  ViewState& GetViewState() { return m_view; }

 private:
  bool CreateReport();
  void CloseStorage();

  TXString m_strName;
  TXString m_strStorageName;
  TXStorage* m_pSheetsStorage = nullptr;
  TXStorage* m_pOwnStorage = nullptr;
  int32_t m_nNew = 0;
  ViewState m_view;
  int32_t m_nSheetNumber = -1;
  TXUserDocEngine* m_pEngine = nullptr;
  TXReportInterface* m_pReport = nullptr;
  TXString m_strSourceText;
};
