#pragma once
// TXReportInterface: the report as every other part of the system sees it.
//
// A report is the root object of one report sheet: it owns the sheet's format
// tree, its calculator and one controller per view. Other deliverables get a
// report from the "REPORT" engine (tx/report_msg.h) and reach it only through
// this interface, whose operations keep the virtual slot order all
// deliverables share (slot numbers in the comments):
//
//   TXReportMsg msg(client);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   TXBus::SendMessage(msg);
//   TXReportInterface* r = msg.GetReport();
//   r->InitNew(dataManager, sheet);          // or LoadFromStorage(storage, ...)
//
// Results named TXSuccess hold code 1 for success and 0 for failure. Objects
// handed out (controllers, the format root, the calculator) stay the report's
// unless an operation says otherwise.

#include <cstdint>

#include "fndkit/bus_side_object.h"
#include "fndkit/containers.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXBusClient;
class TXReportFmt;
class TXReportController;
class TXStructureNode;
class TXReportCalculator;
class TXCellFmt;
class CTXOleClientItem;
class TXVariableDictionnary;
class TXDataManager;
class TXWOBTableBlockFmt;
class TXWOBMatrixBlockFmt;
class TXGraphBlockFmt;
class TXNumberFormat;
class TXNumberFormatList;
class TXReportSheetInterface;
class TXDocEngineInterface;
class TXReportStorage;
class TXDrillObject;
class TXAnalysisLink;
class TXTypedValue;
class TXAggregateChoice;
struct TXPageSetupRecord;
class TXReportInterface;
class TXReportViewController;

// A change the program applies to every report of a document (the user's
// options): it works on the report it is given; with `m_nRelayout` set the
// report is laid out afresh afterwards (change level 6).
class TXReportChange {
 public:
  virtual ~TXReportChange();
  virtual TXSuccess ApplyTo(TXReportInterface* report) = 0;
  int m_nRelayout = 0;
};

class TXReportInterface : public TXBusSideObject {
  TX_DECLARE_DYNAMIC(TXReportInterface)
 public:
  TXReportInterface() = default;
  explicit TXReportInterface(const TXBusClient* owner) : TXBusSideObject(owner) {}
  ~TXReportInterface() override;

  // 10: the cell whose value source holds that embedded item; null if none.
  virtual TXCellFmt* FindOleObjectCell(const CTXOleClientItem* item) = 0;
  // 11: the rectangle of the first selected entry of the controller showing
  // `item`; a zero rectangle when nothing is selected.
  virtual void GetSelectionRect(TXFirst* item, RECT* out) = 0;
  // 12: removes every block of the first level of the report.
  virtual TXSuccess RemoveAllBlocks() = 0;
  // 13: builds a new empty report for the sheet (data manager may be null).
  virtual TXSuccess InitNew(TXDataManager* dataManager, TXReportSheetInterface* sheet) = 0;
  // 14: a copy of the report for another sheet, owned by the caller; null on failure.
  virtual TXReportInterface* MakeCopy(TXReportSheetInterface* newSheet) = 0;
  // 15: the owning sheet (null before InitNew/LoadFromStorage).
  virtual TXReportSheetInterface* GetReportSheet() = 0;
  // 16: the sheet's number; -1 without a sheet.
  virtual int GetReportNumber() = 0;
  // 17: a new controller of this report, kept by the report.
  virtual TXSuccess CreateController(TXReportController** out, int value, int flag, int displayMode) = 0;
  // 18: removes and deletes the controller; failure when it is not the report's.
  virtual TXSuccess RemoveChild(TXReportController* controller) = 0;
  // 19, 20: the page-setup record of the page format of the format root.
  virtual TXSuccess SetPageSetup(const TXPageSetupRecord& record) = 0;
  virtual TXPageSetupRecord* GetPageSetup() = 0;
  // 21: the analysis module's link of the process (asked for once); may be null.
  virtual TXAnalysisLink* GetAnalysisObject() = 0;
  // 22: whether drilling is possible; *byAnalysis says the analysis module serves it.
  virtual bool IsDrillAvailable(int* byAnalysis) = 0;
  // 23: drill mode on.
  virtual TXSuccess StartDrill() = 0;
  // 24: turns the node's block into a table (1), crosstab (2) or chart (5).
  virtual TXSuccess ConvertBlock(TXStructureNode* node, int newKind) = 0;
  // 25: raises the change level of the format root.
  virtual void PropagateChangeLevel(int level) = 0;
  // 26: lays the report out for its views (device may be null).
  virtual TXSuccess UpdateLayout(TXFirst* device) = 0;
  // 27: builds a default report from the data.
  virtual TXSuccess BuildDefaultReport(const TXString& mode, TXFirst* templ) = 0;
  // 28: makes sure the page format has a page header and a page footer.
  virtual TXSuccess EnsurePageCaptions() = 0;
  // 29-32: the data manager, its dictionary, the calculator, the document engine.
  virtual TXDataManager* GetDataManager() = 0;
  virtual TXVariableDictionnary* GetVariableDictionary() = 0;
  virtual TXReportCalculator* GetCalculator() = 0;
  virtual TXDocEngineInterface* GetDocEngine() = 0;
  // 33: a structure tree over a copy of the format root, owned by the caller.
  virtual TXStructureNode* BuildStructureTree() = 0;
  // 34: a structure node for a block format, owned by the caller.
  virtual TXStructureNode* CreateStructureNode(TXFirst* format) = 0;
  // 35: edits the format root from the tree (user action 21100).
  virtual TXSuccess ApplyStructure(TXStructureNode* tree, int relayout) = 0;
  // 36: replaces the format root by the tree's format (user action 21099).
  virtual TXSuccess ReplaceFromStructure(TXStructureNode* tree, int relayout) = 0;
  // 37: drill mode off.
  virtual TXSuccess ExitDrill(int flag) = 0;
  // 38, 39: the drill object of the outside drill module (not owned).
  virtual TXDrillObject* GetDrillObject() = 0;
  virtual void SetDrillObject(TXDrillObject* drill) = 0;
  // 40: writes the report to the stream "Data ReportFmt" of the storage.
  virtual TXSuccess SaveToStorage(TXReportStorage* storage) = 0;
  // 41: reads the report from "Data ReportFmt"; nothing changes when the
  // stream is missing or not a report stream.
  virtual TXSuccess LoadFromStorage(TXReportStorage* storage, TXDataManager* dataManager,
                                    TXReportSheetInterface* sheet) = 0;
  // 42: removes the variables (32-bit references) from the format tree.
  virtual TXSuccess RemoveVariables(const TXArrayULong& variables) = 0;
  // 43: asks the document engine to remove them from every report.
  virtual TXSuccess RemoveVariablesFromDocument(const TXArrayULong& variables) = 0;
  // 44: 1 when the report differs from its stored form.
  virtual int IsModified() = 0;
  // 45: saves the report as a template file.
  virtual TXSuccess SaveAsTemplate(const TXString& file) = 0;
  // 46-48: exports through a view's controller.
  virtual TXSuccess SaveAsRtf(const TXString& file) = 0;
  virtual TXSuccess SaveAsText(const TXString& file) = 0;
  virtual TXSuccess SaveAsHtml(const TXString& file, TXFirst* options) = 0;
  // 49, 50: the report's dialog service.
  virtual TXSuccess CreateDialogs() = 0;
  virtual void DeleteDialogs() = 0;
  // 51-60: grid and display settings. The snap setter marks the report
  // modified; the others raise change level 2. Unchanged values do nothing.
  virtual int GetSnapToGrid() = 0;        // 51
  virtual int32_t GetGridWidth() = 0;     // 52
  virtual int32_t GetGridHeight() = 0;    // 53
  virtual void SetSnapToGrid(int value) = 0;         // 54
  virtual void SetGridWidth(int32_t value) = 0;      // 55
  virtual void SetGridHeight(int32_t value) = 0;     // 56
  virtual void SetGridShown(int value) = 0;          // 57
  virtual int GetGridShown() = 0;                    // 58
  virtual void SetDisplayFlag3(int value) = 0;       // 59: item frames shown (0 in a new report)
  virtual int GetDisplayFlag3() = 0;                 // 60
  // 61, 62: of the first controller whose active mark is set; -1 when none.
  virtual int GetActiveControllerWord() = 0;
  virtual int GetActiveControllerValue() = 0;
  // 63, 64: the undo bracket of a user edit.
  virtual void RunUserAction(uint32_t commandId) = 0;
  virtual void EndUserAction(int keep) = 0;
  // 65, 66: the document-building mode.
  virtual void SetDocumentBuildingMode(int mode) = 0;
  virtual int GetDocumentBuildingMode() = 0;
  // 67, 68: the option word, the alerter switch: 1 (a new report's) lets
  // cells apply their alerters, 0 not (the setter raises change level 2).
  virtual int GetOptionWord() = 0;
  virtual void SetOptionWord(int value) = 0;
  // 69: stores the modified flag.
  virtual void SetModified(int value) = 0;
  // 70-72: the controllers by index; an index past the end fails.
  virtual int GetControllerCount() = 0;
  virtual TXReportController* GetControllerAt(int index) = 0;
  virtual TXSuccess DeleteControllerAt(int index) = 0;
  // 73: computes the report.
  virtual TXSuccess Compute() = 0;
  // 74: fits every view's blocks to their content.
  virtual TXSuccess FitAllViews() = 0;
  // 75: the format root.
  virtual TXReportFmt* GetFormatRoot() = 0;
  // 76, 77: the number formats of the document.
  virtual TXNumberFormatList* GetNumberFormatList() = 0;
  virtual int GetNumberFormatIndex(TXNumberFormat* format) = 0;
  // 78-80: a new block from chosen variables (32-bit variable references),
  // placed in the format root at `position`; null on failure. Captions and
  // the anchor may be null.
  virtual TXWOBTableBlockFmt* BuildTableBlock(const TXArrayULong& sectionVariables,
                                              const TXArrayULong& tableVariables, POINT position,
                                              TXFirst* anchor, TXFirst* rowCaption, TXFirst* columnCaption,
                                              int firstBreak) = 0;
  virtual TXWOBMatrixBlockFmt* BuildCrosstabBlock(const TXArrayULong& rows, const TXArrayULong& columns,
                                                  const TXArrayULong& body, POINT position,
                                                  TXFirst* rowCaption, TXFirst* columnCaption,
                                                  TXFirst* templ) = 0;
  virtual TXGraphBlockFmt* BuildChartBlock(const TXArrayULong& variables, POINT position, TXFirst* rowCaption,
                                           TXFirst* columnCaption) = 0;
  // 81: the hook InitNew and LoadFromStorage consult; success.
  virtual TXSuccess CheckBeforeLoad() = 0;
  // 82, 83: calculator set-up and the rebuild after a load or copy.
  virtual TXSuccess InitCalculator(TXDataManager* dataManager) = 0;
  virtual TXSuccess Rebuild(TXDataManager* dataManager) = 0;
  // 84: every field to its initial value; answers 270.
  virtual int InitFields() = 0;
  // 85: tells the drill object to refresh.
  virtual void NotifyDrill() = 0;
  // The number of pages of the active view and the page it shows; -1 when
  // no view is active (and while views are not paginated).
  virtual int32_t GetNumberOfPages() { return -1; }
  virtual int32_t GetCurrentPage() { return -1; }
  // A text outline of the format tree (levels, zones with their cells,
  // nested blocks, page captions), one item a line; failure without a root.
  virtual TXSuccess DescribeFormat(TXString&) { return TXSuccess::Failure(); }
  // Replaces the body by a listing: a row section per variable of
  // `sections` (its header shows the variable and repeats on every page)
  // and one detail band per data row showing `details` side by side.
  virtual TXSuccess BuildListingReport(const TXArrayULong&, const TXArrayULong&) { return TXSuccess::Failure(); }
  // The report laid out in pages (on its first view, else on a view made
  // for it): "pages N", then a line per page "page P: rows A-B" with the
  // data rows of the first and last detail band on it ("page P: -" for a
  // page without any); continuous views give "pages -1".
  virtual TXSuccess DescribePages(TXString&) { return TXSuccess::Failure(); }
  // Types a chart of this report as bars (0), 3-D (1), XY lines (2) or a
  // pie (3): the default format with the options the auto-format gives that
  // type (the title and legend go with the default format). Failure for
  // null or another type.
  virtual TXSuccess SetChartType(TXGraphBlockFmt*, int) { return TXSuccess::Failure(); }
  // The crosstab option that names the axis variables and measures in
  // header cells (as the Format sheet sets it); the block is validated
  // again. Failure for null.
  virtual TXSuccess SetHeaderNames(TXWOBMatrixBlockFmt*, int) { return TXSuccess::Failure(); }
  // Gives every measure of a crosstab's body the named aggregate ("SUM",
  // ...) at a break level (-1 every level), as the aggregate buttons do;
  // failure for null or when a measure takes none.
  virtual TXSuccess SetMeasureAggregate(TXWOBMatrixBlockFmt*, const char* /*name*/, int /*level*/) {
    return TXSuccess::Failure();
  }
  // A new aggregates proxy (the caller deletes it), to be bound to the
  // owner that serves an item's aggregates; null when it cannot be made.
  virtual TXAggregateChoice* CreateAggregateProxy() { return nullptr; }
  // Runs the aggregates dialog modally on the choice object (not owned):
  // the dialog's end code (1 OK, 2 Cancel, -1 when it cannot run); -1 for null.
  virtual int RunAggregateDialog(TXAggregateChoice*) { return -1; }
  // Shows (1) or hides (0) a chart's title and legend, as the chart's
  // commands do; failure for null.
  virtual TXSuccess ShowChartParts(TXGraphBlockFmt*, int /*title*/, int /*legend*/) { return TXSuccess::Failure(); }
  // The drill module's drill on a value: the drill filter of the variable,
  // a break of the report's sections or of a block placed in them, becomes
  // the value (through the report's structure node, on a working copy that
  // is applied and recomputed); failure when nothing breaks on it.
  virtual TXSuccess SetDrillValue(uint32_t, const TXTypedValue&) { return TXSuccess::Failure(); }
  // Prints every page at `dpi` as PNG pictures into the existing folder
  // `folder`, named "<name>-page<N>.png" (characters other than letters,
  // digits, "-" and "_" becoming "_"); `pages` receives how many were
  // written. Failure when the report cannot be laid out or a page cannot
  // be printed or written (the pages before it stay).
  virtual TXSuccess PrintPagesAsPictures(const TXString& /*folder*/, const TXString& /*name*/, int /*dpi*/,
                                         int& pages) {
    pages = 0;
    return TXSuccess::Failure();
  }
  // The extent in twips of the report as its first view lays it out;
  // false without a laid-out view.
  virtual bool GetFirstViewExtent(SIZE* twips) {
    (void)twips;
    return false;
  }
  // Applies a change the program makes to every report of a document;
  // one asking for a new layout raises the change level to 6.
  virtual TXSuccess ApplyChange(TXReportChange* change);
  // Names a chart and makes the name its title's text; failure for null or
  // an empty name.
  virtual TXSuccess SetChartName(TXGraphBlockFmt*, const TXString&) { return TXSuccess::Failure(); }
  // Appends variables to a chart's series axis (each value of theirs a
  // series row or a dependent of every series) and finishes the structure
  // edit, which auto-formats the chart; failure for null, none, or one the
  // chart refuses.
  virtual TXSuccess AddChartSeriesAxisVariables(TXGraphBlockFmt*, const TXArrayULong&) {
    return TXSuccess::Failure();
  }
  // The side of one of the report's controllers that the document windows
  // drive (tx/report_view_controller.h); none for a controller that is not
  // one of this report's.
  virtual TXReportViewController* GetViewController(TXReportController* controller) {
    (void)controller;
    return nullptr;
  }
  // 1 when the report's drill mode is to come back the next time a window
  // shows it; the window drills again and sets it back to 0.
  virtual int GetPendingDrill() { return 0; }
  virtual void SetPendingDrill(int value) { (void)value; }
  // Leaves drill mode keeping the drilled result in the report: 1 when the
  // report was in drill mode, else 0.
  virtual int EndDrill() { return 0; }
};
