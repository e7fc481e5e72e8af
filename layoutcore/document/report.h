#pragma once
// _TXReport: the root object of one report, behind TXReportInterface.
//
// The "REPORT" engine creates it for the sender of command 1; the document
// engine then builds it empty or reads it from the sheet's storage, and
// hands it back with command 2:
//
//   _TXReport* r = new _TXReport(client);
//   r->InitNew(dataManager, sheet);                  // or LoadFromStorage
//   r->SaveToStorage(storage);                       // stream "Data ReportFmt"
//
// The report owns its format root, cell-style dictionary, style description,
// calculator, controllers, open user action, layout device and drawing aid
// list; it does not own its sheet, data manager, managers or drill object.
//
// Stored form (no version gate): the base part, the format root, the style
// dictionary and the style description as objects, with text 1, short 1 and
// text 2 between the last two; then has drill, template flags, option word,
// snap-to-grid, grid-shown, display flag 3 and display flag 4 as 16 bits
// each; then grid width and height as 32 bits each.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fndkit/archive.h"
#include "tx/report_interface.h"

class TXCellStyleDict;
class TXVariableEntry;
class TXReportController;
class TXReportCalculator;
class TXReportFmt;
class TXReportStyleDescription;
class TXUserActionUndo;
class TXBlockDialogService;
class TXPictureCache;
class _TXAlerterManager;
class _TXNumberFmtManager;

class _TXReport : public TXReportInterface {
  TX_DECLARE_DYNCREATE(_TXReport)
 public:
  static constexpr int32_t kDefaultGridSize = 270;
  static constexpr int32_t kDataGridSize = 454;
  static constexpr const char* kStreamName = "Data ReportFmt";
  static constexpr uint32_t kActionApplyStructure = 21100;
  static constexpr uint32_t kActionReplaceFromStructure = 21099;
  static constexpr uint32_t kRefreshViewsMessage = 5125;

  _TXReport();
  explicit _TXReport(const TXBusClient* owner);
  ~_TXReport() override;
  _TXReport(const _TXReport&) = delete;
  _TXReport& operator=(const _TXReport&) = delete;

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  TXCellFmt* FindOleObjectCell(const CTXOleClientItem* item) override;
  void GetSelectionRect(TXFirst* item, RECT* out) override;
  TXSuccess RemoveAllBlocks() override;
  TXSuccess InitNew(TXDataManager* dataManager, TXReportSheetInterface* sheet) override;
  TXReportInterface* MakeCopy(TXReportSheetInterface* newSheet) override;
  TXReportSheetInterface* GetReportSheet() override { return m_pSheet; }
  int GetReportNumber() override;
  TXSuccess CreateController(TXReportController** out, int value, int flag, int displayMode) override;
  TXSuccess RemoveChild(TXReportController* controller) override;
  TXSuccess SetPageSetup(const TXPageSetupRecord& record) override;
  TXPageSetupRecord* GetPageSetup() override;
  TXAnalysisLink* GetAnalysisObject() override;
  bool IsDrillAvailable(int* byAnalysis) override;
  TXSuccess StartDrill() override;
  TXSuccess ConvertBlock(TXStructureNode* node, int newKind) override;
  void PropagateChangeLevel(int level) override;
  // The layout pass for every view (also known as RefreshViews and
  // ApplyChanges): the change level from the format root, the data and
  // alerter versions and the captions; at level 6 one compute for all views;
  // then each controller's refresh. Answers the compute's result; a view
  // whose compute failed keeps its old layout (level 2).
  TXSuccess UpdateLayout(TXFirst* device) override;
  TXSuccess RefreshViews(int /*flag*/) { return UpdateLayout(nullptr); }
  TXSuccess BuildListingReport(const TXArrayULong& sections, const TXArrayULong& details) override;
  TXSuccess DescribePages(TXString& out) override;
  bool GetFirstViewExtent(SIZE* twips) override;
  TXReportViewController* GetViewController(TXReportController* controller) override;
  // The active view's pages (the first view's when none is active); -1
  // without views and in continuous mode.
  int32_t GetNumberOfPages() override;
  // Recomputes the layout pass asked for, and the count it caught up to.
  int GetComputeAskedCount() const { return m_nComputeAsked; }
  int GetComputeCount() const { return m_nComputeDone; }
  TXSuccess BuildDefaultReport(const TXString& mode, TXFirst* templ) override;
  TXSuccess EnsurePageCaptions() override;
  TXDataManager* GetDataManager() override { return m_pDataManager; }
  TXVariableDictionnary* GetVariableDictionary() override;
  TXReportCalculator* GetCalculator() override { return m_pCalculator.get(); }
  TXDocEngineInterface* GetDocEngine() override;
  TXStructureNode* BuildStructureTree() override;
  TXStructureNode* CreateStructureNode(TXFirst* format) override;
  TXSuccess ApplyStructure(TXStructureNode* tree, int relayout) override;
  TXSuccess ReplaceFromStructure(TXStructureNode* tree, int relayout) override;
  TXSuccess ExitDrill(int flag) override;
  TXDrillObject* GetDrillObject() override { return m_pDrillObject; }
  void SetDrillObject(TXDrillObject* drill) override { m_pDrillObject = drill; }
  TXSuccess SaveToStorage(TXReportStorage* storage) override;
  TXSuccess LoadFromStorage(TXReportStorage* storage, TXDataManager* dataManager,
                            TXReportSheetInterface* sheet) override;
  TXSuccess RemoveVariables(const TXArrayULong& variables) override;
  TXSuccess RemoveVariablesFromDocument(const TXArrayULong& variables) override;
  int IsModified() override { return m_nModified; }
  TXSuccess SaveAsTemplate(const TXString& file) override;
  TXSuccess SaveAsRtf(const TXString& file) override;
  TXSuccess SaveAsText(const TXString& file) override;
  TXSuccess SaveAsHtml(const TXString& file, TXFirst* options) override;
  TXSuccess CreateDialogs() override;
  void DeleteDialogs() override;
  int GetSnapToGrid() override { return m_nSnapToGrid; }
  int32_t GetGridWidth() override { return m_nGridWidth; }
  int32_t GetGridHeight() override { return m_nGridHeight; }
  void SetSnapToGrid(int value) override;
  void SetGridWidth(int32_t value) override;
  void SetGridHeight(int32_t value) override;
  void SetGridShown(int value) override;
  int GetGridShown() override { return m_nGridShown; }
  void SetDisplayFlag3(int value) override;
  int GetDisplayFlag3() override { return m_nDisplayFlag3; }
  int GetActiveControllerWord() override;
  int GetActiveControllerValue() override;
  void RunUserAction(uint32_t commandId) override;
  void EndUserAction(int keep) override;
  void SetDocumentBuildingMode(int mode) override { m_nDocBuildingMode = mode; }
  int GetDocumentBuildingMode() override { return m_nDocBuildingMode; }
  int GetOptionWord() override { return m_nOptionWord; }
  void SetOptionWord(int value) override;
  void SetModified(int value) override { m_nModified = value; }
  int GetControllerCount() override { return static_cast<int>(m_controllers.size()); }
  TXReportController* GetControllerAt(int index) override;
  TXSuccess DeleteControllerAt(int index) override;
  TXSuccess Compute() override;
  TXSuccess FitAllViews() override;
  TXSuccess DescribeFormat(TXString& out) override;
  TXReportFmt* GetFormatRoot() override { return m_pFormatRoot.get(); }
  TXNumberFormatList* GetNumberFormatList() override;
  int GetNumberFormatIndex(TXNumberFormat* format) override;
  TXWOBTableBlockFmt* BuildTableBlock(const TXArrayULong& sectionVariables, const TXArrayULong& tableVariables,
                                      POINT position, TXFirst* anchor, TXFirst* rowCaption,
                                      TXFirst* columnCaption, int firstBreak) override;
  // The report's variable that dataforge finds matching `given` (an entry of
  // any dictionary), in dictionary order; else the variable made from its
  // formula text; 0 when neither works.
  uint32_t FindMatchingVariable(const TXVariableEntry& given);
  TXWOBMatrixBlockFmt* BuildCrosstabBlock(const TXArrayULong& rows, const TXArrayULong& columns,
                                          const TXArrayULong& body, POINT position, TXFirst* rowCaption,
                                          TXFirst* columnCaption, TXFirst* templ) override;
  TXGraphBlockFmt* BuildChartBlock(const TXArrayULong& variables, POINT position, TXFirst* rowCaption,
                                   TXFirst* columnCaption) override;
  TXSuccess SetChartType(TXGraphBlockFmt* chart, int type) override;
  TXSuccess SetChartName(TXGraphBlockFmt* chart, const TXString& name) override;
  TXSuccess AddChartSeriesAxisVariables(TXGraphBlockFmt* chart, const TXArrayULong& variables) override;
  TXSuccess SetHeaderNames(TXWOBMatrixBlockFmt* crosstab, int on) override;
  TXSuccess SetMeasureAggregate(TXWOBMatrixBlockFmt* crosstab, const char* name, int level) override;
  TXAggregateChoice* CreateAggregateProxy() override;
  int RunAggregateDialog(TXAggregateChoice* choice) override;
  TXSuccess ShowChartParts(TXGraphBlockFmt* chart, int title, int legend) override;
  // Laid out on a controller of its own (layoutcore/interact/page_image.h).
  TXSuccess PrintPagesAsPictures(const TXString& folder, const TXString& name, int dpi, int& pages) override;
  TXSuccess CheckBeforeLoad() override { return TXSuccess::Success(); }
  TXSuccess InitCalculator(TXDataManager* dataManager) override;
  TXSuccess Rebuild(TXDataManager* dataManager) override;
  int InitFields() override;
  void NotifyDrill() override;

  // Non-slot operations.
  // Display flag 4 (stored; 1 initially).
  int GetStoredFlag() const { return m_nDisplayFlag4; }
  void SetStoredFlag(int value) { m_nDisplayFlag4 = value; }
  // Asks "DRILLDOWN" for a drill object when none is present and the report
  // has a dictionary; activates it with `argument`. True when one came back.
  bool AttachDrill(int argument);
  // Leaves drill mode keeping the drilled result: the format's filter
  // entries become value lists, then the drill filters go; 1 when the
  // report was in drill mode (interact/report_controller_drill.cpp).
  int EndDrill() override;
  // Clears the drill filters of the first axis's breaks on a working copy
  // and applies it.
  TXSuccess ClearDrillFilters();
  TXSuccess SetDrillValue(uint32_t variable, const TXTypedValue& value) override;
  // Hands the analysis module the report's data, on the interface thread.
  void PostRefreshToViews();
  // The drawing aid list, created on first use.
  TXPictureCache* GetAuxList();

  // Stored fields without an interface slot.
  const TXString& GetText1() const { return m_strText1; }
  void SetText1(const TXString& s) { m_strText1 = s; }
  const TXString& GetText2() const { return m_strText2; }
  void SetText2(const TXString& s) { m_strText2 = s; }
  int GetShort1() const { return m_nShort1; }
  void SetShort1(int v) { m_nShort1 = v; }
  int GetTemplateFlags() const { return m_nTemplateFlags; }
  void SetTemplateFlags(int v) { m_nTemplateFlags = v; }
  int GetHasDrill() const { return m_nHasDrill; }
  int GetPendingDrill() override { return m_nPendingDrill; }
  void SetPendingDrill(int value) override { m_nPendingDrill = value; }
  int GetLaidOutDataVersion() const { return m_nLaidOutDataVersion; }
  int GetAlerterVersion() const { return m_nAlerterVersion; }
  TXCellStyleDict* GetStyleDictionary() const { return m_pStyleDict.get(); }
  TXReportStyleDescription* GetStyleDescription() const { return m_pStyleDescription.get(); }
  _TXAlerterManager* GetAlerterManager() const { return m_pAlerterManager; }
  _TXNumberFmtManager* GetNumberFmtManager() const { return m_pNumberFmtManager; }
  TXUserActionUndo* GetUserAction() const { return m_pUserAction.get(); }
  // Installs `root` (taken; null is refused and answers null) as the format
  // root and hands the old one to the caller; the selections are cleared
  // first, since they point into the old tree. Undo records swap with it.
  TXReportFmt* ExchangeFormatRoot(TXReportFmt* root);
  void SetUserActionsEnabled(int enabled) { m_nUserActionsEnabled = enabled; }
  TXBlockDialogService* GetDialogs() const { return m_pDialogs.get(); }
  // Takes `root` as the format root (may be null) and hands the previous one
  // back; its controllers' layouts are dropped (they showed the old tree).
  std::unique_ptr<TXReportFmt> ExchangeFormatRoot(std::unique_ptr<TXReportFmt> root);
  // Takes the description (owned; null keeps the current one).
  void SetStyleDescription(TXReportStyleDescription* styles);

 private:
  // Deletes what the report owns (controllers first), leaving null fields.
  void ReleaseOwned();
  // Runs an export through the first controller with a window in display
  // mode 0, or through a temporary one laid out for it.
  TXSuccess ExportThroughController(const std::function<TXSuccess(TXReportController*)>& writer);
  // Raises a change level on the format root, when there is one.
  void RaiseChangeLevel(int level);
  // Every controller drops its views (they show blocks that go) and owes a
  // whole layout.
  void DropLayouts();

  std::vector<std::unique_ptr<TXReportController>> m_controllers;
  std::unique_ptr<TXReportFmt> m_pFormatRoot;
  int m_nModified = 1;
  int m_nLaidOutDataVersion = 0;
  std::unique_ptr<TXCellStyleDict> m_pStyleDict;
  TXString m_strText1;
  int m_nShort1 = 0;
  TXString m_strText2;
  TXReportSheetInterface* m_pSheet = nullptr;
  TXDataManager* m_pDataManager = nullptr;
  std::unique_ptr<TXReportStyleDescription> m_pStyleDescription;
  int m_nTemplateFlags = 1;
  _TXNumberFmtManager* m_pNumberFmtManager = nullptr;
  _TXAlerterManager* m_pAlerterManager = nullptr;
  int m_nOptionWord = 1;
  int m_nAlerterVersion = 0;
  // Recomputes asked for by the layout pass, and done (the pass catches up).
  int m_nComputeAsked = 0;
  int m_nComputeDone = 0;
  std::unique_ptr<TXUserActionUndo> m_pUserAction;
  int m_nUserActionsEnabled = 1;
  std::unique_ptr<TXReportCalculator> m_pCalculator;
  int m_nWord1 = 0;
  int m_nWord2 = 0;
  int m_nSnapToGrid = 0;
  int32_t m_nGridWidth = kDefaultGridSize;
  int32_t m_nGridHeight = kDefaultGridSize;
  int m_nGridShown = 0;
  int m_nDisplayFlag3 = 0;
  TXDrillObject* m_pDrillObject = nullptr;
  int m_nHasDrill = 0;
  int32_t m_nPendingDrill = 0;
  int m_nDocBuildingMode = 0;
  int m_nDisplayFlag4 = 1;
  std::unique_ptr<TXFirst> m_pLayoutDevice;
  std::unique_ptr<TXPictureCache> m_pAuxList;
  std::unique_ptr<TXBlockDialogService> m_pDialogs;
};
