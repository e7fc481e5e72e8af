#include "layoutcore/document/report.h"
#include "widgetkit/draw/offscreen_window.h"

#include <algorithm>
#include <new>
#include <vector>

#include "calcweave/aggregate_dlg.h"
#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/formatdlg/user_action_undo.h"
#include "layoutcore/interact/block_dialog_service.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/cell_style_dict.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/format_tree_text.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/fit_block_content.h"
#include "layoutcore/render/picture_cache.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "tx/drill_interfaces.h"
#include "tx/page_setup_record.h"
#include "tx/report_sheet_interface.h"
#include "tx/report_storage.h"
#include "utilkit/thread.h"
#include "widgetkit/command_table.h"
#include "win32/message_queue.h"

// The report's record names no base class and states the stored size of the
// original object; archives create reports by name through it.
TXFirst* _TXReport::CreateObject() { return new _TXReport(); }
const TXRuntimeClass* _TXReport::GetThisClass() {
  static const TXRuntimeClass rc{"_TXReport", 180, &_TXReport::CreateObject, nullptr};
  return &rc;
}
const TXRuntimeClass* _TXReport::GetRuntimeClass() const { return GetThisClass(); }
static const txfndkit::RuntimeClassRegistrar tx_registrar__TXReport(_TXReport::GetThisClass());

namespace {

// Change levels the report raises.
constexpr int kLevelFormatting = 2;
constexpr int kLevelPageSetup = 3;
constexpr int kLevelData = 6;

// A user action's name: the command's resource text, else its first usable
// command-table text; "!" marks a text that is not a name.
TXString ActionName(uint32_t commandId) {
  TXString name;
  if (TXTextPool::Find(commandId, &name) && !name.IsEmpty()) return name;
  for (int kind = 0; kind < TXCommandTable::kKinds; ++kind) {
    TXString text = TXCommandTable::GetText(commandId, kind);
    if (!text.IsEmpty() && text.GetAt(0) != '!') return text;
  }
  return TXString("#Action ?");
}

}  // namespace

_TXReport::_TXReport() : _TXReport(nullptr) {}

_TXReport::_TXReport(const TXBusClient* owner) : TXReportInterface(owner) { InitFields(); }

_TXReport::~_TXReport() {
  ReleaseOwned();
  // A deleted report must not stay registered as the one being read.
  if (Get_GblReportInLoad() == this) Set_GblReportInLoad(nullptr);
}

void _TXReport::ReleaseOwned() {
  // In this order: the views go first, the drill object before the tree.
  m_controllers.clear();
  if (m_pDrillObject) (void)ExitDrill(0);
  m_pFormatRoot.reset();
  m_pCalculator.reset();
  m_pStyleDescription.reset();
  m_pStyleDict.reset();
  m_pUserAction.reset();
  m_pLayoutDevice.reset();
  m_pAuxList.reset();
  m_pDialogs.reset();
}

int _TXReport::InitFields() {
  // Whatever the report still owns is released first, so that resetting the
  // fields never loses an object.
  ReleaseOwned();
  m_nModified = 1;
  m_nLaidOutDataVersion = 0;
  m_strText1.Empty();
  m_nShort1 = 0;
  m_strText2.Empty();
  m_pSheet = nullptr;
  m_pDataManager = nullptr;
  m_nTemplateFlags = 1;
  m_pNumberFmtManager = nullptr;
  m_pAlerterManager = nullptr;
  m_nOptionWord = 1;
  m_nAlerterVersion = 0;
  m_nUserActionsEnabled = 1;
  m_nWord1 = 0;
  m_nWord2 = 0;
  m_nSnapToGrid = 0;
  m_nGridWidth = kDefaultGridSize;
  m_nGridHeight = kDefaultGridSize;
  m_nGridShown = 0;
  m_nDisplayFlag3 = 0;
  m_pDrillObject = nullptr;
  m_nHasDrill = 0;
  m_nPendingDrill = 0;
  m_nDocBuildingMode = 0;
  m_nDisplayFlag4 = 1;
  return kDefaultGridSize;
}

void _TXReport::RaiseChangeLevel(int level) {
  if (m_pFormatRoot) m_pFormatRoot->PropagateChangeLevel(level);
}

// ---------------------------------------------------------------------------
// Stored form

TXSuccess _TXReport::SerializeOut(TXArchiveOut& ar) {
  if (TXReportInterface::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteObject(m_pFormatRoot.get());
  ar.WriteObject(m_pStyleDict.get());
  ar << m_strText1;
  ar.WriteShort(m_nShort1);
  ar << m_strText2;
  ar.WriteObject(m_pStyleDescription.get());
  m_nHasDrill = m_pDrillObject ? 1 : 0;
  for (int v : {m_nHasDrill, m_nTemplateFlags, m_nOptionWord, m_nSnapToGrid, m_nGridShown, m_nDisplayFlag3,
                m_nDisplayFlag4})
    ar.WriteShort(v);
  ar << m_nGridWidth << m_nGridHeight;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess _TXReport::SerializeIn(TXArchiveIn& ar) {
  if (TXReportInterface::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  // Everything is read into locals first: a damaged stream leaves the report
  // as it was.
  TXReportFmt* root = nullptr;
  TXCellStyleDict* dict = nullptr;
  TXReportStyleDescription* description = nullptr;
  TXString text1, text2;
  uint16_t short1 = 0;
  uint16_t words[7] = {};
  int32_t gridWidth = 0, gridHeight = 0;
  ar.ReadObjectAs(root, true);
  ar.ReadObjectAs(dict, true);
  ar >> text1 >> short1 >> text2;
  // Streams written while the description stored nothing hold only its
  // class tag before the seven words and the two grid sizes. A stored body
  // takes at least 17 bytes, so a whole stream of today's form never looks
  // like that; a stream cut there does, and its first word (a 0/1 flag in
  // the old form, a style's tag and name length here) gives it away.
  constexpr uint64_t kTail = 7 * 2 + 2 * 4;
  constexpr uint64_t kNewClassTag = 1 + 4 + sizeof("TXReportStyleDescription") - 1;
  constexpr uint64_t kKnownClassTag = 1 + 4;
  const uint64_t left = ar.GetRemaining();
  const bool emptyDescription = left == kTail + kNewClassTag || left == kTail + kKnownClassTag;
  {
    TXReportStyleDescription::EmptyStoredForm old(emptyDescription);
    ar.ReadObjectAs(description, true);
  }
  for (uint16_t& w : words) ar >> w;
  ar >> gridWidth >> gridHeight;
  if (emptyDescription && words[0] > 1) ar.SetFailed("the report stream is cut short");
  if (!ar.IsValid()) {
    delete root;
    delete dict;
    delete description;
    return TXSuccess::Failure();
  }
  m_pFormatRoot.reset(root);
  m_pStyleDict.reset(dict);
  if (m_pStyleDict) m_pStyleDict->SetReport(this);
  m_strText1 = text1;
  m_nShort1 = short1;
  m_strText2 = text2;
  m_pStyleDescription.reset(description);
  m_nHasDrill = words[0];
  m_nTemplateFlags = words[1];
  m_nOptionWord = words[2];
  m_nSnapToGrid = words[3];
  m_nGridShown = words[4];
  m_nDisplayFlag3 = words[5];
  m_nDisplayFlag4 = words[6];
  m_nGridWidth = gridWidth;
  m_nGridHeight = gridHeight;
  return TXSuccess::Success();
}

TXSuccess _TXReport::SaveToStorage(TXReportStorage* storage) {
  if (!storage) return TXSuccess::Failure();
  std::unique_ptr<TXStorageOutputStream> stream = storage->OpenStreamForWrite(kStreamName);
  if (!stream) return TXSuccess::Failure();
  bool ok;
  {
    TXArchiveOut ar(*stream, TXMakeReportFormatHeader());
    ok = SerializeOut(ar).Succeeded();
    ok = ar.Flush() && ok;
  }
  ok = stream->Close() && ok;
  if (!ok) return TXSuccess::Failure();  // still modified: the stored form is not this report
  if (m_pFormatRoot && m_pFormatRoot->GetPageFormat() &&
      !storage->WritePageSetup(m_pFormatRoot->GetPageFormat()->GetPageSetup()))
    return TXSuccess::Failure();
  m_nModified = 0;
  return TXSuccess::Success();
}

TXSuccess _TXReport::LoadFromStorage(TXReportStorage* storage, TXDataManager* dataManager,
                                     TXReportSheetInterface* sheet) {
  if (!storage || !dataManager) return TXSuccess::Failure();
  std::unique_ptr<TXVirtualInputStream> stream = storage->OpenStreamForRead(kStreamName);
  if (!stream) return TXSuccess::Failure();
  if (CheckBeforeLoad().Failed()) return TXSuccess::Failure();
  TXArchiveIn ar(*stream, TXMakeReportFormatHeader());
  if (!ar.IsValid()) return TXSuccess::Failure();  // refused before anything changed

  m_pSheet = sheet;
  if (TXDocEngineInterface* engine = GetDocEngine()) TXCurrentOleDocument = engine->GetOleDocument();
  m_nLaidOutDataVersion = 0;
  Set_GblReportInLoad(this);
  m_pDataManager = dataManager;
  TXVariableDictionnary* dictionary = GetVariableDictionary();
  // One registry serves calcweave's and dataforge's readers alike.
  TXSetVariableDictionary(dictionary);
  if (SerializeIn(ar).Failed()) return TXSuccess::Failure();

  TXPageSetupRecord pageSetup;
  if (m_pFormatRoot && m_pFormatRoot->GetPageFormat()) {
    pageSetup = m_pFormatRoot->GetPageFormat()->GetPageSetup();
    if (storage->ReadPageSetup(pageSetup)) (void)SetPageSetup(pageSetup);
  }

  m_pCalculator = std::make_unique<TXReportCalculator>();
  if (Rebuild(dataManager).Failed()) return TXSuccess::Failure();

  m_nModified = 0;
  if (m_nHasDrill) AttachDrill(0);

  TXDocEngineInterface* engine = GetDocEngine();
  if (engine && dictionary) {
    TXArrayULong removed;
    for (TXVariable v : dictionary->GetRemovedVariables()) removed.Add(v);
    (void)engine->RemoveVariablesFromReports(removed);
  }
  if (m_pFormatRoot) m_pFormatRoot->AfterLoad();
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Building, copying, computing

TXSuccess _TXReport::InitNew(TXDataManager* dataManager, TXReportSheetInterface* sheet) {
  m_pSheet = sheet;
  m_pFormatRoot = std::make_unique<TXReportFmt>();
  auto* pageFmt = new TXReportPageFmt();
  m_pFormatRoot->SetPageFormat(pageFmt);
  m_pCalculator = std::make_unique<TXReportCalculator>();
  if (CheckBeforeLoad().Failed()) return TXSuccess::Failure();

  m_pStyleDict = std::make_unique<TXCellStyleDict>(this);
  m_pStyleDescription = std::make_unique<TXReportStyleDescription>();
  TXSuccess result = m_pStyleDescription->LoadStyles();
  if (result.Failed() || !dataManager) return result;

  m_pDataManager = dataManager;
  result = m_pFormatRoot->Init(this);
  if (result.Failed()) return result;
  pageFmt->InitDefaults();
  result = InitCalculator(dataManager);
  if (result.Failed()) return result;
  SetGridWidth(kDataGridSize);
  SetGridHeight(kDataGridSize);
  return result;
}

int _TXReport::GetReportNumber() { return m_pSheet ? m_pSheet->GetSheetNumber() : -1; }

TXSuccess _TXReport::InitCalculator(TXDataManager* dataManager) {
  if (!dataManager) return TXSuccess::Failure();
  m_pDataManager = dataManager;
  if (!m_pCalculator || !m_pFormatRoot) return TXSuccess::Failure();
  TXString name;
  if (m_pSheet) {
    m_pAlerterManager = m_pSheet->GetAlerterManager();
    if (m_pAlerterManager) m_nAlerterVersion = m_pAlerterManager->GetIdCounter();
    m_pNumberFmtManager = m_pSheet->GetNumberFmtManager();
    name = m_pSheet->GetSheetName();
  }
  int number = GetReportNumber();
  if (number < 0) return TXSuccess::Failure();
  TXSuccess r = m_pCalculator->Init(dataManager, m_pFormatRoot->BuildCalcStructure(), name,
                                    TXString::FromLong(number));
  if (r.Succeeded()) r = m_pCalculator->RegisterDocumentVariables(this);
  return r;
}

TXSuccess _TXReport::Compute() {
  if (!m_pFormatRoot || !m_pCalculator) return TXSuccess::Failure();
  // Checked before the structure is rebuilt: the calculator still reads the
  // one it computed, and the views laid out from it stay valid.
  int number = GetReportNumber();
  if (number < 0) return TXSuccess::Failure();
  TXBlockDescr* structure = m_pFormatRoot->BuildCalcStructure();
  if (!structure) return TXSuccess::Failure();
  TXString name = m_pSheet ? m_pSheet->GetSheetName() : TXString();
  TXSuccess r = m_pCalculator->Init(m_pDataManager, structure, name, TXString::FromLong(number));
  if (r.Succeeded()) r = m_pCalculator->RegisterDocumentVariables(this);
  if (r.Succeeded()) r = m_pCalculator->Compute();
  return r;
}

TXSuccess _TXReport::Rebuild(TXDataManager* dataManager) {
  if (!m_pFormatRoot || !m_pCalculator) return TXSuccess::Failure();
  TXSuccess r = InitCalculator(dataManager);
  if (r.Failed()) return r;
  if (m_pStyleDict) m_pStyleDict->SetReport(this);
  m_pFormatRoot->SetReport(this);
  m_pFormatRoot->SetOwnerReport(this);
  std::vector<TXBlockFmt*> blocks;
  m_pFormatRoot->CollectBlocks(blocks, true);
  for (TXBlockFmt* block : blocks) block->SetOwnerReport(this);
  (void)Compute();
  (void)FitAllViews();
  return TXSuccess::Success();
}

TXReportInterface* _TXReport::MakeCopy(TXReportSheetInterface* newSheet) {
  if (!newSheet || !m_pFormatRoot) return nullptr;
  auto copy = std::make_unique<_TXReport>(GetOwner());
  copy->m_pDataManager = m_pDataManager;
  copy->m_pFormatRoot.reset(m_pFormatRoot->Clone(copy.get()));
  if (!copy->m_pFormatRoot) return nullptr;
  if (m_pStyleDict) {
    copy->m_pStyleDict.reset(m_pStyleDict->CreateNew());
    copy->m_pStyleDict->SetReport(copy.get());
  }
  if (m_pStyleDescription) copy->m_pStyleDescription.reset(m_pStyleDescription->Clone());
  copy->m_pAlerterManager = newSheet->GetAlerterManager();
  copy->m_pNumberFmtManager = newSheet->GetNumberFmtManager();
  copy->m_nOptionWord = m_nOptionWord;
  copy->m_nAlerterVersion = m_nAlerterVersion;
  copy->m_nModified = 1;
  copy->m_strText1 = m_strText1;
  copy->m_nShort1 = m_nShort1;
  copy->m_strText2 = m_strText2;
  copy->m_nWord1 = m_nWord1;
  copy->m_nWord2 = m_nWord2;
  copy->m_nSnapToGrid = m_nSnapToGrid;
  copy->m_nGridShown = m_nGridShown;
  copy->m_nDisplayFlag3 = m_nDisplayFlag3;
  copy->m_nDisplayFlag4 = m_nDisplayFlag4;
  copy->m_nGridWidth = m_nGridWidth;
  copy->m_nGridHeight = m_nGridHeight;
  copy->m_nTemplateFlags = m_nTemplateFlags;
  copy->m_pSheet = newSheet;
  copy->m_nHasDrill = 0;

  // The copy's calculator is set up with this report's sheet name and number.
  copy->m_pCalculator = std::make_unique<TXReportCalculator>();
  int number = GetReportNumber();
  if (number < 0) return nullptr;
  TXString name = m_pSheet ? m_pSheet->GetSheetName() : TXString();
  TXSuccess r = copy->m_pCalculator->Init(copy->m_pDataManager, copy->m_pFormatRoot->BuildCalcStructure(), name,
                                          TXString::FromLong(number));
  if (r.Succeeded()) r = copy->m_pCalculator->RegisterDocumentVariables(copy.get());
  if (r.Failed()) return nullptr;

  if (m_pDrillObject) copy->AttachDrill(0);
  // The copy's embedded objects become its own, in its sheet's document.
  std::vector<TXCellFmt*> cells;
  copy->m_pFormatRoot->CollectCells(cells, true);
  for (TXCellFmt* cell : cells)
    if (TXValueCreator* creator = cell->GetValueCreator()) creator->RebindOleItem(cell, false);
  copy->m_pFormatRoot->RecreateOleItem(false);
  copy->RaiseChangeLevel(kLevelData);
  return copy.release();
}

// ---------------------------------------------------------------------------
// Controllers and views

TXSuccess _TXReport::CreateController(TXReportController** out, int value, int flag, int displayMode) {
  auto controller = std::make_unique<TXReportController>();
  if (controller->Init(this).Failed()) return TXSuccess::Failure();
  controller->SetOutputMode(value);
  controller->SetPageGridMode(!flag);
  controller->SetDisplayMode(displayMode);
  if (out) *out = controller.get();
  m_controllers.push_back(std::move(controller));
  return TXSuccess::Success();
}

TXSuccess _TXReport::RemoveChild(TXReportController* controller) {
  auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                         [controller](const auto& c) { return c.get() == controller; });
  if (it == m_controllers.end()) return TXSuccess::Failure();
  // Out of the list before it is deleted.
  std::unique_ptr<TXReportController> removed = std::move(*it);
  m_controllers.erase(it);
  removed.reset();
  if (m_controllers.empty()) m_pAuxList.reset();
  return TXSuccess::Success();
}

TXReportController* _TXReport::GetControllerAt(int index) {
  return index >= 0 && index < GetControllerCount() ? m_controllers[static_cast<size_t>(index)].get() : nullptr;
}

TXSuccess _TXReport::DeleteControllerAt(int index) {
  TXReportController* c = GetControllerAt(index);
  return c ? RemoveChild(c) : TXSuccess::Failure();
}

int _TXReport::GetActiveControllerWord() {
  for (const auto& c : m_controllers)
    if (c->IsActive()) return c->GetFirstWord();
  return -1;
}

int _TXReport::GetActiveControllerValue() {
  for (const auto& c : m_controllers)
    if (c->IsActive()) return c->GetPageGridMode();
  return -1;
}

void _TXReport::GetSelectionRect(TXFirst* item, RECT* out) {
  if (!out) return;
  *out = RECT{};
  for (const auto& c : m_controllers) {
    if (!c->ShowsItem(item)) continue;
    std::vector<TXFirst*> selected;
    if (c->GetSelection()->CollectSelectedObjects(selected)) *out = c->GetSelection()->GetEntryRect(0);
    return;
  }
}

TXAggregateChoice* _TXReport::CreateAggregateProxy() { return new (std::nothrow) TXAggregateProxy(); }

int _TXReport::RunAggregateDialog(TXAggregateChoice* choice) {
  if (!choice) return TXDialog::kAborted;
  TXRegisterAggregateDialog();
  TXAggregateDlg dialog(choice);
  return dialog.DoModal();
}

TXSuccess _TXReport::FitAllViews() {
  for (const auto& c : m_controllers) {
    TXSuccess r = FitBlockContent(c.get());
    if (r.Failed()) return r;
  }
  return TXSuccess::Success();
}

TXPictureCache* _TXReport::GetAuxList() {
  if (!m_pAuxList) m_pAuxList = std::make_unique<TXPictureCache>(5, 0);
  return m_pAuxList.get();
}

// UpdateLayout is the layout pass of render/ (layout_refresh.cpp).

// ---------------------------------------------------------------------------
// Settings

void _TXReport::SetSnapToGrid(int value) {
  if (value == m_nSnapToGrid) return;
  m_nSnapToGrid = value;
  m_nModified = 1;
}

void _TXReport::SetGridWidth(int32_t value) {
  if (value == m_nGridWidth) return;
  m_nGridWidth = value;
  RaiseChangeLevel(kLevelFormatting);
}

void _TXReport::SetGridHeight(int32_t value) {
  if (value == m_nGridHeight) return;
  m_nGridHeight = value;
  RaiseChangeLevel(kLevelFormatting);
}

void _TXReport::SetGridShown(int value) {
  if (value == m_nGridShown) return;
  m_nGridShown = value;
  RaiseChangeLevel(kLevelFormatting);
}

void _TXReport::SetDisplayFlag3(int value) {
  if (value == m_nDisplayFlag3) return;
  m_nDisplayFlag3 = value;
  RaiseChangeLevel(kLevelFormatting);
}

void _TXReport::SetOptionWord(int value) {
  if (value == m_nOptionWord) return;
  m_nOptionWord = value;
  RaiseChangeLevel(kLevelFormatting);
}

void _TXReport::PropagateChangeLevel(int level) { RaiseChangeLevel(level); }

// ---------------------------------------------------------------------------
// Page format

TXSuccess _TXReport::SetPageSetup(const TXPageSetupRecord& record) {
  if (!m_pFormatRoot || !m_pFormatRoot->GetPageFormat()) return TXSuccess::Failure();
  m_pFormatRoot->GetPageFormat()->SetPageSetup(record);
  RaiseChangeLevel(kLevelPageSetup);
  return TXSuccess::Success();
}

TXPageSetupRecord* _TXReport::GetPageSetup() {
  if (!m_pFormatRoot || !m_pFormatRoot->GetPageFormat()) return nullptr;
  return &m_pFormatRoot->GetPageFormat()->GetPageSetup();
}

TXSuccess _TXReport::DescribeFormat(TXString& out) {
  if (!m_pFormatRoot) return TXSuccess::Failure();
  TXDescribeFormatTree(m_pFormatRoot.get(), out);
  return TXSuccess::Success();
}

void _TXReport::DropLayouts() {
  for (const auto& c : m_controllers) {
    TXReportController::TXReleaseOwned(c.get());
    c->SetCaptionView(0, nullptr);
    c->SetCaptionView(1, nullptr);
    // The pages were cut from the page format, which may go too.
    if (TXPageGrid* grid = c->GetPageGrid()) {
      TXSuccess cleared;
      grid->Clear(cleared);
      grid->SetPageFormat(nullptr);
    }
    (void)c->RaiseUpdateLevel(6);
  }
}

std::unique_ptr<TXReportFmt> _TXReport::ExchangeFormatRoot(std::unique_ptr<TXReportFmt> root) {
  // The views show the tree that goes: rebuilt from the new one.
  DropLayouts();
  std::swap(m_pFormatRoot, root);
  if (m_pFormatRoot) m_pFormatRoot->PropagateChangeLevel(TXBlockFmt::kLevelContent);
  return root;
}

void _TXReport::SetStyleDescription(TXReportStyleDescription* styles) {
  if (styles) m_pStyleDescription.reset(styles);
}

TXSuccess _TXReport::EnsurePageCaptions() {
  if (!m_pFormatRoot) return TXSuccess::Failure();
  if (!m_pFormatRoot->GetPageFormat()) m_pFormatRoot->SetPageFormat(new TXReportPageFmt());
  TXReportPageFmt* pageFmt = m_pFormatRoot->GetPageFormat();
  for (int kind : {TXPageCapFmt::kPageHeader, TXPageCapFmt::kPageFooter}) {
    if (kind == TXPageCapFmt::kPageHeader ? pageFmt->GetPageHeader() : pageFmt->GetPageFooter()) continue;
    auto caption = std::make_unique<TXPageCapFmt>(kind);
    if (!caption->Init(this, kind).Succeeded()) return TXSuccess::Failure();
    if (kind == TXPageCapFmt::kPageHeader)
      pageFmt->SetPageHeader(caption.release());
    else
      pageFmt->SetPageFooter(caption.release());
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Data, variables, number formats

TXVariableDictionnary* _TXReport::GetVariableDictionary() {
  return m_pDataManager ? m_pDataManager->GetDictionary() : nullptr;
}

TXDocEngineInterface* _TXReport::GetDocEngine() { return m_pSheet ? m_pSheet->GetDocEngine() : nullptr; }

TXSuccess _TXReport::RemoveVariables(const TXArrayULong& variables) {
  if (!m_pFormatRoot) return TXSuccess::Failure();
  TXSuccess r = m_pFormatRoot->RemoveVariables(variables);
  if (!variables.IsEmpty()) RaiseChangeLevel(kLevelData);
  return r;
}

TXSuccess _TXReport::RemoveVariablesFromDocument(const TXArrayULong& variables) {
  TXDocEngineInterface* engine = GetDocEngine();
  if (!engine) return TXSuccess::Failure();
  return engine->RemoveVariablesFromReports(variables);
}

TXNumberFormatList* _TXReport::GetNumberFormatList() {
  return m_pNumberFmtManager ? &m_pNumberFmtManager->GetList() : nullptr;
}

int _TXReport::GetNumberFormatIndex(TXNumberFormat* format) {
  if (!format) return -1;
  if (TXNumberFormatList* list = GetNumberFormatList()) {
    int i = list->Find(format);
    if (i >= 0) return i;
  }
  _TXNumberFmtManager* manager = m_pSheet ? m_pSheet->GetNumberFmtManager() : nullptr;
  return manager ? manager->AddFormat(format) : -1;
}

// ---------------------------------------------------------------------------
// Drill and analysis

TXAnalysisLink* _TXReport::GetAnalysisObject() {
  if (TXAnalysisLink* link = Get_GblAnalysisLink()) return link;
  TXMsg msg(nullptr, kTXAnalysisEngineName);
  msg.m_nCommand = TXMsg::kCmdSpecific;
  if (TXBus::SendMessage(msg).Succeeded()) Set_GblAnalysisLink(static_cast<TXAnalysisLink*>(msg.GetResult()));
  return Get_GblAnalysisLink();
}

bool _TXReport::IsDrillAvailable(int* byAnalysis) {
  if (GetAnalysisObject()) {
    if (byAnalysis) *byAnalysis = 1;
    return true;
  }
  if (byAnalysis) *byAnalysis = 0;
  return TXBus::GetEngineId(TXDrillDownMsg::kEngineName) != 0;
}

bool _TXReport::AttachDrill(int argument) {
  TXVariableDictionnary* dictionary = GetVariableDictionary();
  if (m_pDrillObject || !dictionary) return false;
  TXDrillDownMsg msg(nullptr);
  msg.m_nCommand = TXMsg::kCmdNew;
  msg.m_pDictionary = dictionary;
  msg.m_pReport = this;
  if (TXBus::SendMessage(msg).Succeeded()) SetDrillObject(msg.GetDrillObject());
  if (!m_pDrillObject) return false;
  m_pDrillObject->Activate(argument);
  return true;
}

// StartDrill and ExitDrill are drill mode's (interact/report_controller_drill.cpp).

void _TXReport::NotifyDrill() {
  if (m_pDrillObject) m_pDrillObject->Refresh();
}

void _TXReport::PostRefreshToViews() {
  TXAnalysisLink* link = GetAnalysisObject();
  if (!link) return;
  if (TXCurrentThread::IsInterfaceThread()) {
    link->SetReportData(GetVariableDictionary(), this);
    return;
  }
  // The view's handler makes the same call on the interface thread.
  for (const auto& c : m_controllers)
    if (c->HasWindow() && c->GetWindow()) {
      PostMessage(c->GetWindow(), kRefreshViewsMessage, 0, 0);
      return;
    }
}

// ---------------------------------------------------------------------------
// User actions and structure

void _TXReport::RunUserAction(uint32_t commandId) {
  if (!m_nUserActionsEnabled || m_pUserAction) return;
  m_pUserAction = std::make_unique<TXUserActionUndo>(m_pFormatRoot.get(), ActionName(commandId));
}

void _TXReport::EndUserAction(int keep) {
  if (keep && m_pUserAction) {
    for (const auto& c : m_controllers)
      if (c->HasView()) {
        // A controller with a view always takes the record.
        (void)c->AdoptUserAction(m_pUserAction.release());
        return;
      }
  }
  m_pUserAction.reset();
}

TXReportFmt* _TXReport::ExchangeFormatRoot(TXReportFmt* root) {
  if (!root) return nullptr;
  for (const auto& c : m_controllers) c->GetSelection()->Clear();
  TXReportFmt* old = m_pFormatRoot.release();
  m_pFormatRoot.reset(root);
  return old;
}

TXStructureNode* _TXReport::BuildStructureTree() {
  if (!m_pFormatRoot) return nullptr;
  auto node = std::make_unique<TXStructureNode>();
  TXReportFmt* copy = m_pFormatRoot->Clone(this);
  if (!copy || node->Build(copy, nullptr, 1).Failed()) {
    delete copy;
    return nullptr;
  }
  node->AdoptFormat(copy);
  return node.release();
}

TXStructureNode* _TXReport::CreateStructureNode(TXFirst* format) {
  auto node = std::make_unique<TXStructureNode>();
  // Over the format itself: the caller's format stays the caller's.
  if (node->Build(format, nullptr, 0).Failed()) return nullptr;
  return node.release();
}

// Each block standing in the root is rebuilt in place from its twin in the
// tree (the child entry whose block has the same number), a twin of
// another kind first giving the block its kind. The root itself is not
// rebuilt: that would lose its own cells (titles, free texts), which the
// tree does not carry.
TXSuccess _TXReport::ApplyStructure(TXStructureNode* tree, int relayout) {
  TXReportFmt* root = GetFormatRoot();
  if (!tree || !root) return TXSuccess::Failure();
  RunUserAction(kActionApplyStructure);
  for (const auto& c : m_controllers) c->GetSelection()->Clear();
  // The blocks the views show are rebuilt or replaced: the next refresh
  // lays the report out again, whether or not this one does.
  DropLayouts();
  std::vector<TXBlockFmt*> own;
  root->CollectBlocks(own, false);
  bool applied = false, failed = false;
  for (int i = 0; i < tree->GetChildCount(); ++i) {
    TXStructureNode* child = tree->GetChild(i);
    const auto* twin = child ? dynamic_cast<const TXBlockFmt*>(child->GetFormat()) : nullptr;
    const auto at = twin ? std::find_if(own.begin(), own.end(),
                                        [&](const TXBlockFmt* b) {
                                          return b->GetBlockNumber() != -1 && b->GetBlockNumber() == twin->GetBlockNumber();
                                        })
                         : own.end();
    if (at == own.end()) continue;
    TXBlockFmt* block = *at;
    if (block->GetBlockKind() != twin->GetBlockKind()) {
      std::unique_ptr<TXBlockFmt> made(twin->CreateEmptyLike());
      TXReportZoneAltFmt* place = block->m_pZoneAlt;
      if (!made || !place) {
        failed = true;
        continue;
      }
      if (auto* grid = dynamic_cast<TXWOBBaseBlockFmt*>(made.get())) grid->TakePlaceOf(*block);
      made->SetName(twin->GetName());
      made->TakeSettingsOf(*twin);  // what the pages set on the twin
      TXBlockFmt* fresh = made.get();
      if (place->ReplaceCell(block, fresh, 1).Failed()) {  // the zone deletes the old block
        failed = true;
        continue;
      }
      (void)made.release();
      block = fresh;
    }
    if (block->Restructure(child).Failed()) failed = true;
    applied = true;
  }
  TXSuccess r = TXSuccess::From(applied && !failed);
  if (applied) {
    root->AlignDrillFilters();
    RaiseChangeLevel(kLevelData);
    if (relayout && r.Succeeded()) r = UpdateLayout(nullptr);
  }
  // A rebuild that went part of the way is still one step to undo.
  EndUserAction(applied ? 1 : 0);
  return r;
}

TXSuccess _TXReport::ReplaceFromStructure(TXStructureNode* tree, int relayout) {
  if (!tree) return TXSuccess::Failure();
  auto* format = dynamic_cast<TXReportFmt*>(tree->GetFormat());
  if (!format) return TXSuccess::Failure();
  RunUserAction(kActionReplaceFromStructure);
  for (const auto& c : m_controllers) c->GetSelection()->Clear();
  std::unique_ptr<TXReportFmt> clone(format->Clone(this));
  TXSuccess r = TXSuccess::From(clone != nullptr);
  if (r.Succeeded()) {
    (void)ExchangeFormatRoot(std::move(clone));  // the old root goes, and the layouts made of it
    m_pFormatRoot->AlignDrillFilters();
    RaiseChangeLevel(kLevelData);
    if (relayout) r = UpdateLayout(nullptr);
  }
  EndUserAction(1);
  return r;
}

TXSuccess _TXReport::RemoveAllBlocks() {
  std::unique_ptr<TXStructureNode> tree(BuildStructureTree());
  if (!tree) return TXSuccess::Failure();
  while (tree->GetChildCount() > 0) tree->RemoveChild(tree->GetChild(0));
  // The first level of the tree is the blocks placed in the root: they leave
  // the working copy, and the free cells stay.
  if (auto* copy = dynamic_cast<TXReportFmt*>(tree->GetFormat())) {
    std::vector<TXBlockFmt*> blocks;
    copy->CollectBlocks(blocks, false);
    for (TXBlockFmt* block : blocks)
      if (block->m_pZoneAlt) (void)block->m_pZoneAlt->RemoveCellObject(block, 1, 1);  // it is there: found in it
  }
  (void)ReplaceFromStructure(tree.get(), 1);  // the answer is success, as the removal's always is
  return TXSuccess::Success();
}

namespace {
// A new, initialised table, crosstab or chart for the report; null for any
// other kind or a failed initialisation.
std::unique_ptr<TXBlockFmt> NewBlockOfKind(int kind, TXReportInterface* report) {
  if (kind == TXBlockFmt::kTable) {
    auto table = std::make_unique<TXWOBTableBlockFmt>();
    if (table->InitStructure(report).Succeeded()) return table;
  } else if (kind == TXBlockFmt::kCrosstab) {
    auto crosstab = std::make_unique<TXWOBMatrixBlockFmt>();
    if (crosstab->Init(report).Succeeded()) return crosstab;
  } else if (kind == TXBlockFmt::kChart) {
    auto chart = std::make_unique<TXGraphBlockFmt>();
    if (chart->Init(report).Succeeded()) return chart;
  }
  return nullptr;
}

// Whether what the old block shows fits the new one: each level axis in
// use takes one axis place of the new block while places are left (else
// its levels overflow into the body), then each body variable takes a place
// when one is left and the new block takes it on an axis. A conversion
// that leaves the body empty is refused, and so is one that leaves places
// empty and more than two variables in the body.
bool FitsPlaces(const TXBlockFmt& old, const TXBlockFmt& made) {
  int free = made.GetLevelAxisCount();
  int overflow = 0;
  for (int a = 0; a < old.GetLevelAxisCount(); ++a) {
    int n = 0;
    for (int l = 0; l < old.GetLevelCount(a); ++l)
      if (old.GetLevelVariable(a, l)) ++n;
    if (n <= 0) continue;
    if (free > 0) --free;
    else overflow += n;
  }
  for (int r = 0; r < old.GetObjectAxisCount(); ++r)
    for (int i = 0; i < old.GetObjectCount(r); ++i) {
      const uint32_t v = old.GetObjectVariable(r, i);
      if (!v) continue;
      if (free > 0 && made.IsDimension(v)) --free;
      else ++overflow;
    }
  return overflow != 0 && !(free > 0 && overflow > 2);
}
}  // namespace

TXSuccess _TXReport::ConvertBlock(TXStructureNode* node, int newKind) {
  auto* old = node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr;
  // Only tables, crosstabs and charts are made: a free-form kind fails even
  // for a free-form block.
  if (!old || newKind == TXBlockFmt::kFreeForm || newKind == TXBlockFmt::kCrosstabAlt) return TXSuccess::Failure();
  if (old->GetBlockKind() == newKind) return TXSuccess::Success();
  // A fresh default name when the old block kept its own; where the old
  // block stood, and what it was placed against.
  const auto* holder = dynamic_cast<const TXFFTableBlockFmt*>(old->GetEnclosingBlock());
  const TXString name = old->HasDefaultName() && holder ? holder->MakeUniqueBlockName(newKind) : old->GetName();
  const TXModelPoint position = old->m_position;
  const int32_t width = old->GetWidth(), height = old->GetHeight();
  TXSectionCapItemFmt* verticalRef = old->m_pVerticalRef;
  TXSectionCapItemFmt* horizontalRef = old->m_pHorizontalRef;
  const int oldKind = old->GetBlockKind();
  if (oldKind != TXBlockFmt::kTable && oldKind != TXBlockFmt::kCrosstab && oldKind != TXBlockFmt::kChart)
    return TXSuccess::Failure();
  std::unique_ptr<TXBlockFmt> made = NewBlockOfKind(newKind, old->GetOwnerReport());
  if (!made || !FitsPlaces(*old, *made)) return TXSuccess::Failure();
  if (auto* grid = dynamic_cast<TXWOBBaseBlockFmt*>(made.get())) grid->TakePlaceOf(*old);
  if (made->Restructure(node).Failed()) return TXSuccess::Failure();
  TXReportZoneAltFmt* place = old->m_pZoneAlt;
  // A block that no zone holds and the node does not own would be owned by
  // no one once converted.
  if (!place && !node->GetFlag()) return TXSuccess::Failure();
  TXBlockFmt* fresh = made.get();
  if (place) {
    // The zone deletes the old block (and with it what it nested).
    if (place->ReplaceCell(old, fresh, 1).Failed()) return TXSuccess::Failure();
    (void)made.release();
  } else {
    (void)node->SetFormat(made.release(), 1);  // the node owned the old block
  }
  fresh->SetName(name);
  if (newKind == TXBlockFmt::kChart) {
    // A chart keeps the old block's place, at least 4000 by 4000.
    fresh->m_pVerticalRef = verticalRef;
    fresh->m_pHorizontalRef = horizontalRef;
    fresh->SetPosition(position);
    fresh->SetHeight(std::max(height, 4000));
    fresh->SetWidth(std::max(width, 4000));
  }
  TXBlockFmt::PropagateChangeLevel(fresh, TXBlockFmt::kLevelContent);
  // The node wraps the new block; its children are the new block's own.
  return node->Build(fresh, node->GetParent(), node->GetFlag());
}

// ---------------------------------------------------------------------------
// Operations whose work belongs to later parts of the report model. They
// answer failure (never a success that did nothing) until then.

// The root's items, then the page header's, then the page footer's.
TXCellFmt* _TXReport::FindOleObjectCell(const CTXOleClientItem* item) {
  TXReportFmt* root = GetFormatRoot();
  if (!item || !root) return nullptr;
  for (TXReportBlockFmt* block : {static_cast<TXReportBlockFmt*>(root), static_cast<TXReportBlockFmt*>(root->GetPageHeader()),
                                  static_cast<TXReportBlockFmt*>(root->GetPageFooter())}) {
    TXCellCollector cells;
    if (!block) continue;
    (void)cells.CollectFromBlock(block, true);  // what a partial walk found is searched too
    for (int i = 0; i < cells.GetSize(); ++i) {
      auto* cell = dynamic_cast<TXCellFmt*>(cells.GetAt(i));
      const TXValueCreator* value = cell ? cell->GetValueCreator() : nullptr;
      if (value && value->GetType() == TXValueCreator::kOleObject && value->GetOleItem() == item) return cell;
    }
  }
  return nullptr;
}


TXSuccess _TXReport::ExportThroughController(const std::function<TXSuccess(TXReportController*)>& writer) {
  for (const auto& c : m_controllers)
    if (c->HasWindow() && c->GetDisplayMode() == 0) return writer(c.get());
  // No view shows the report: a temporary controller over a window that is
  // never shown lays it out for the export.
  TXOffscreenWindow window;
  if (!window.IsValid()) return TXSuccess::Failure();
  TXReportController* temporary = nullptr;
  if (CreateController(&temporary, 0, 0, 0).Failed()) return TXSuccess::Failure();
  temporary->SetWindow(window.GetHwnd());
  TXSuccess r = temporary->AttachView(window.GetView());
  (void)temporary->RaiseUpdateLevel(6);  // computed and laid out afresh
  if (r.Succeeded()) r = UpdateLayout(nullptr);
  if (r.Succeeded()) r = writer(temporary);
  (void)temporary->DetachView(window.GetView());
  (void)RemoveChild(temporary);
  return r;
}

bool _TXReport::GetFirstViewExtent(SIZE* twips) {
  return !m_controllers.empty() && m_controllers.front()->GetExtent(twips);
}

TXSuccess _TXReport::SaveAsRtf(const TXString& file) {
  return ExportThroughController([&](TXReportController* c) { return c->ExportRtfOrText(file, 1); });
}

TXSuccess _TXReport::SaveAsText(const TXString& file) {
  return ExportThroughController([&](TXReportController* c) { return c->ExportRtfOrText(file, 0); });
}

TXSuccess _TXReport::SaveAsHtml(const TXString& file, TXFirst* options) {
  return ExportThroughController([&](TXReportController* c) { return c->ExportHtml(file, options); });
}

TXSuccess _TXReport::CreateDialogs() {
  if (!m_pDialogs) m_pDialogs = std::make_unique<TXBlockDialogService>();
  return TXSuccess::Success();
}

void _TXReport::DeleteDialogs() { m_pDialogs.reset(); }
