#pragma once
// _TXTemplateManager: writes a report's layout as a template file, reads
// templates back (preview, description, dictionary, the variables used) and
// applies a template to a report, mapping the template's variables onto the
// report's. "TEMPLATEMGR" creates one for the sender with command 1 and
// deletes it with command 2; _TXReport::SaveAsTemplate makes one for a save.
//
//   _TXTemplateManager manager(1, report);
//   TXFileDescriptor file("/data/templates/sales.tpl");
//   manager.SetFile(&file);
//   if (manager.SaveToFile().Failed()) ...       // nothing committed
//   other.ApplyTemplate(&file, report, "");      // layout of the template
//
// Template file: a compound file with the sub-storages "PrevCont" (stream
// "Preview": the preview picture), "DescrCont" (stream "Description": a
// 16-bit value), "StylesContainer" (stream "Styles"), "ReportFmtCont"
// (stream "ReportFmt": the format root; beside it the embedded objects'
// storages and the page setup), "DictCont" (stream "Dictionary"),
// "AlertCont" (stream "AlertItemCont") and "FormatNumberCont" (stream
// "FormatNumberItemCont"), written in that order and committed only when
// every part was written.
//
// A file argument of null means the manager's own file (SetFile), else the
// template named by the manager's name in <data root>/templates/ (".tpl");
// an empty name names no file, so the operation fails.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fndkit/bus_side_object.h"
#include "fndkit/containers.h"
#include "fndkit/tx_string.h"
#include "layoutcore/model/variable_mapper.h"
#include "tx/manager_interfaces.h"

class _TXAlerterManager;
class _TXNumberFmtManager;
class _TXReport;
class CGUITemplateDoc;
class TXBlockFmt;
class TXCellFmt;
class TXFileDescriptor;
class TXPicture;
class TXReportBlockFmt;
class TXReportFmt;
class TXSectionCapItemFmt;
class TXStorage;
class TXStorageContainer;
class TXVariableDictionnary;

// One use of a variable by a format.
struct TXVariableUsage {
  uint32_t m_nVariable = 0;
  int32_t m_nBlockId = -1;
  uint16_t m_nKind = 5;
};

class _TXTemplateManager : public TXTemplateManagerInterface, public TXVariableMapper {
  TX_DECLARE_DYNCREATE(_TXTemplateManager)
 public:
  // Application flags.
  static constexpr uint16_t kDefaultFlags = 0x001;
  static constexpr uint16_t kWholeDictionary = 0x002;
  static constexpr uint16_t kFullApplication = 0x004;
  static constexpr uint16_t kFullMatching = 0x008;
  static constexpr uint16_t kRemoveUnbound = 0x010;
  static constexpr uint16_t kNoRoles = 0x020;
  static constexpr uint16_t kSearchDictionary = 0x040;
  static constexpr uint16_t kAlerters = 0x080;
  static constexpr uint16_t kReportObject = 0x100;
  static constexpr uint16_t kPageCaptions = 0x200;
  static constexpr uint16_t kApplyFlags = 990;
  static constexpr uint16_t kDefaultSet = 924;
  // Error codes of the last application.
  enum Error : uint16_t {
    kNoError = 0, kErrorReading = 1, kErrorStyles = 2, kErrorMapping = 3, kErrorMerging = 4,
    kErrorReportObject = 5, kErrorAlerters = 6, kErrorNumberFormats = 7,
  };
  static constexpr uint32_t kTextFailed = 21058;
  static constexpr uint32_t kActionApply = 34920;
  static constexpr int32_t kInternalDirectory = 30;
  static constexpr int32_t kFileType = 59;

  _TXTemplateManager();
  explicit _TXTemplateManager(const TXBusClient* owner);
  // The manager of one save of `report`; description value 1.
  _TXTemplateManager(int kind, _TXReport* report);
  ~_TXTemplateManager() override;
  _TXTemplateManager(const _TXTemplateManager&) = delete;
  _TXTemplateManager& operator=(const _TXTemplateManager&) = delete;

  _TXTemplateManager* GetManager() override { return this; }
  // ApplyTemplate over the numbered template of the templates folder.
  TXSuccess ApplyTemplateNumber(int32_t number, TXReportInterface* report, const TXString& mode) override;
  TXSuccess ApplyTemplateFile(const TXString& path, TXReportInterface* report, const TXString& mode) override;

  // ---- Slots 10-28.
  // Forgets file, report, formats, preview, flags and counts; success.
  TXSuccess Reset();
  // 1 when the file opens and has "PrevCont" with a "Preview" stream.
  int HasPreview(const TXFileDescriptor* file);
  // The preview read from the file (kept; read again only for another
  // file); null without one. The manager owns it.
  TXPicture* GetPreview(const TXFileDescriptor* file);
  int GetPreviewState(const TXFileDescriptor* file);
  void SetReport(_TXReport* report) { m_pReport = report; }
  void SetFile(const TXFileDescriptor* file) { m_pFile = file; }
  // Gives the report the template's layout (flags 990); on any failure the
  // report keeps its format root, box 21058 is shown and the report builds
  // its default layout with the mode text.
  TXSuccess ApplyTemplate(const TXFileDescriptor* file, _TXReport* report, const TXString& mode);
  // Writes the report (SetReport) to the file (SetFile); commits only when
  // every part was written.
  TXSuccess SaveToFile();
  TXSuccess SaveReportToFile(const TXFileDescriptor* file, _TXReport* report);
  // The template's dictionary, handed to the caller (null without one).
  TXVariableDictionnary* LoadDictionary(const TXFileDescriptor* file);
  // The variables the template uses (owned by the manager); null when the
  // template cannot be read.
  const TXArrayULong* GetTemplateVariables(const TXFileDescriptor* file);
  // Replaces the variable map (template variable, report variable).
  void SetVariableMap(const std::vector<std::pair<uint32_t, uint32_t>>& map) { m_map = map; }
  TXVariableDictionnary* GetReportDictionary(_TXReport* report);
  TXSuccess ApplyTemplateWithFlags(uint16_t flags, const TXFileDescriptor* file, _TXReport* report);
  uint16_t TakeFlagsFromReport();
  TXSuccess RefreshReport();
  // The mapper the report blocks remap through.
  void SetUnboundCells(TXPtrArrayOf<TXCellFmt>* cells) override;
  bool GetMappedVariable(uint32_t& mapped, uint32_t variable) override;
  bool RemovesUnboundCells() override { return (m_nFlags & kRemoveUnbound) != 0; }

  uint16_t GetErrorCode() const { return m_nErrorCode; }
  uint16_t GetFlags() const { return m_nFlags; }
  uint16_t GetDescription() const { return m_nDescription; }
  void SetName(const TXString& name) { m_name = name; }
  const std::vector<std::pair<uint32_t, uint32_t>>& GetVariableMap() const { return m_map; }

  // ---- The parts of the file.
  TXSuccess WritePreview(TXStorage* container);
  TXSuccess ReadPreview(TXStorage* container);
  TXSuccess WriteDescription(TXStorage* container);
  TXSuccess ReadDescription(TXStorage* container);
  TXSuccess WriteStyles(TXStorage* container);
  TXSuccess LoadFromFile();
  // Reads "ReportFmtCont" into the template format; with `intoReport` its
  // embedded objects are re-created in the report's document and the page
  // setup read back, else they are let go.
  TXSuccess ReadTemplateFormat(TXStorageContainer* file, bool intoReport);
  TXSuccess ReadDictionary();

 private:
  // The file of an operation: the given one, the stored one, or the
  // manager's name under the templates folder (held in `own`).
  const TXFileDescriptor* Resolve(const TXFileDescriptor* file, std::unique_ptr<TXFileDescriptor>& own) const;
  void DeleteLoaded();

  // ---- Application (template_apply.cpp).
  TXSuccess MapVariables();
  void PairBlocks();
  TXSuccess CollectUsages(TXReportFmt* format, bool templateSide, std::vector<TXVariableUsage>& usages);
  void CollectBlockUsages(TXBlockFmt* block, std::vector<TXVariableUsage>& usages);
  void AddFormulaReferences(TXVariableDictionnary* dict, std::vector<TXVariableUsage>& usages);
  void CollectDictionaryUsages();
  TXSuccess MatchFull();
  TXSuccess MatchPlain();
  void MatchProviderVariable(uint32_t variable, int kind);
  void MatchByRole(int kind);
  uint32_t TranslateFormula(uint32_t variable, bool named, bool& failed);
  uint32_t TranslateVariable(uint32_t variable, bool& failed);
  int ClassOf(TXVariableDictionnary* dict, uint32_t variable) const;
  bool IsTaken(uint32_t reportVariable) const;
  TXSuccess MergeFormat();
  TXSuccess RemapBlock(TXBlockFmt* block);
  TXSuccess RemapParts(TXBlockFmt* block);
  TXSuccess RemapFreeCell(TXCellFmt* cell);
  TXSuccess AddCandidates(TXBlockFmt* block, const TXArrayULong& candidates);
  TXSuccess DealWithUnboundCells(TXBlockFmt* block);
  TXSuccess MergePageCaptions();
  TXSuccess TakeReportObject();
  TXSuccess CopyAlerters();
  TXSuccess CopyNumberFormats();
  TXSuccess Finish();
  void Tail();
  TXSuccess StylesRoad();
  // The template's styles given to the report's cells and blocks
  // (template_styles.cpp).
  TXSuccess ApplyStyles(TXStorage* container);
  TXSuccess TakeReportObjectOnStylesRoad();
  TXSuccess MapCaptionVariables();
  static std::vector<TXCellFmt*> DirectCellsOf(TXReportBlockFmt* block, class TXSectionCapFmt* band);

  uint16_t m_nErrorCode = 0;
  uint16_t m_nFlags = 0;
  std::unique_ptr<TXArrayULong> m_pVariables;
  std::vector<TXVariableUsage> m_reportUsages;
  std::vector<TXVariableUsage> m_templateUsages;
  std::vector<std::pair<uint32_t, uint32_t>> m_map;
  std::unique_ptr<TXPtrArrayOf<TXCellFmt>> m_pUnboundCells;
  std::vector<std::pair<int32_t, int32_t>> m_alerterMap;
  std::vector<std::pair<int32_t, int32_t>> m_numberFormatMap;
  const TXFileDescriptor* m_pFile = nullptr;
  int m_nMatchingMode = 0;
  TXString m_name;
  _TXReport* m_pReport = nullptr;
  std::unique_ptr<TXVariableDictionnary> m_pTemplateDictionary;
  TXVariableDictionnary* m_pReportDictionary = nullptr;
  std::unique_ptr<TXReportFmt> m_pPreviousFormat;
  TXReportFmt* m_pTemplateFormat = nullptr;  // owned until the report takes it
  bool m_bReportOwnsTemplateFormat = false;
  std::unique_ptr<TXPicture> m_pPreview;
  const TXFileDescriptor* m_pPreviewFile = nullptr;
  int m_nPreviewState = 0;
  std::unique_ptr<_TXAlerterManager> m_pTemplateAlerters;
  std::unique_ptr<_TXNumberFmtManager> m_pTemplateNumberFormats;
  uint16_t m_nDescription = 1;
  int m_nTemplateBlocks = 0;
  int m_nReportBlocks = 0;
  std::vector<TXSectionCapItemFmt*> m_templateItems;
  std::vector<TXSectionCapItemFmt*> m_reportItems;
  std::vector<TXBlockFmt*> m_blocksToDelete;
  std::vector<int> m_pairing;
  // The registry entries a read replaces, given back by the tail.
  TXVariableDictionnary* m_pSavedDictionary = nullptr;
  _TXReport* m_pSavedReportInLoad = nullptr;
  bool m_bSavedRegistries = false;
};
