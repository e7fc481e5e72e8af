// Applying a template to a report: the template's variables mapped onto the
// report's (by name and type, by role, formulas translated), the template's
// format remapped and merged with the report's variables, its alerters and
// user number formats copied, the report rebuilt on it; or only its styles.
//
// Every holder of a template variable in the format the report takes is
// rebound to the report's dictionary (uses given back to the template's
// first), so nothing of the template's dictionary is used once the
// application ends.

#include <algorithm>
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/drill_filter.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_reader.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/file_descriptor.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/template_manager.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "storecon/storage.h"
#include "storecon/storage_container.h"
#include "textpool/text_pool.h"
#include "utilkit/dword_list.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/message_box.h"

namespace {
// Stored as the template half of a pair in m_map when AddCandidates brings in a report variable
// that replaces nothing of the template. The pair exists for its second half: IsTaken looks there,
// so the variable is not handed out twice.
constexpr uint32_t kNoTemplateSide = 0xFFFFFFFFu;  // a report variable taken for a block
// Not a dictionary id but a mark given to ResetVariable for a cell whose variable found no
// counterpart in the report. AddUsage refuses it, so it never enters a list of usages.
constexpr uint32_t kUnboundVariable = 0xFFFFFFFFu;
constexpr uint32_t kSectionConditionBit = 1u << 13;
constexpr uint32_t kBreakCheckedBit = 1u << 14;
// Bits 3 and 9 to 12, a mask of 0x1E08. RemapParts clears them on each section of a free-form
// block once the generators have been remapped.
constexpr uint32_t kFreeFormSectionBits = (1u << 3) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);

bool HasUsage(const std::vector<TXVariableUsage>& usages, uint32_t v) {
  return std::any_of(usages.begin(), usages.end(), [v](const TXVariableUsage& u) { return u.m_nVariable == v; });
}
// A variable is listed once, with the kind of the first holder that reports it, so the order in
// which the collectors run decides the role it is matched in. A variable met first as a section
// generator (1) and then in a sort (3) stays kind 1. With always set the duplicate check is
// skipped and the same variable may appear under several kinds. Zero and the unbound mark are
// dropped in both cases.
void AddUsage(std::vector<TXVariableUsage>& usages, uint32_t v, uint16_t kind, int32_t block, bool always = false) {
  if (v && v != kUnboundVariable && (always || !HasUsage(usages, v))) usages.push_back({v, block, kind});
}

const TXVariableEntry* Entry(TXVariableDictionnary* dict, uint32_t v) { return dict ? dict->GetEntry(v) : nullptr; }
// Matching accepts only such report entries as targets. A null entry answers false, so callers can
// pass the result of Entry unchecked.
bool IsUsableProvider(const TXVariableEntry* e) { return e && e->GetKind() == kTXKindProvider && e->m_usable; }

// The items directly in a format's zones, in zone order.
std::vector<TXSectionCapItemFmt*> DirectItems(TXReportBlockFmt* format) {
  // A null format gives an empty list, and zones without an active alternative add nothing. Nested
  // blocks appear as one item; their own cells are not entered. PairBlocks and MergeFormat address
  // these items by index, so the order must stay stable between the two.
  std::vector<TXSectionCapItemFmt*> out;
  TXReportZoneFmtList* zones = format ? format->GetZoneList() : nullptr;
  for (int z = 0; zones && z < zones->GetCount(); ++z)
    if (TXReportZoneAltFmt* alt = zones->GetAt(z)->GetActiveAlternative())
      for (int line = 0; line < alt->GetLineCount(); ++line)
        for (int p = 0; p < alt->GetCellCount(line); ++p)
          if (TXSectionCapItemFmt* item = alt->GetCell(p, line)) out.push_back(item);
  return out;
}

// Takes a snapshot of the linked chain, so a caller can remove sections while it walks the vector.
// Pointers to removed sections stay in the snapshot, which is why RemapParts asks for a new one
// after its removals.
std::vector<TXSectionFmt*> Sections(TXSectionFmt* head) {
  std::vector<TXSectionFmt*> out;
  for (TXSectionFmt* s = head; s; s = s->GetNext()) out.push_back(s);
  return out;
}

// Every cell of a format and its page captions.
std::vector<TXCellFmt*> AllCells(TXReportFmt* format) {
  std::vector<TXCellFmt*> cells;
  if (!format) return cells;
  format->CollectCells(cells, true);
  // The captions are visited apart from CollectCells on the format, and either may be null.
  for (TXPageCapFmt* caption : {format->GetPageHeader(), format->GetPageFooter()})
    if (caption) caption->CollectCells(cells, true);
  return cells;
}
}  // namespace

// ---------------------------------------------------------------------------
// The two roads

TXSuccess _TXTemplateManager::ApplyTemplate(const TXFileDescriptor* file, _TXReport* report, const TXString& mode) {
  // Runs the steps in a fixed order; the first that fails sets the error code and the others are
  // skipped. Each step uses what the earlier ones left in the members: the loaded format and
  // dictionary, then the variable map, then the merged format. A failure of Finish sets no error
  // code, so it is returned without the message and without a default report.
  TXBusyGuard busy;
  m_pFile = file;
  m_pReport = report;
  m_nFlags = kApplyFlags;
  if (report) report->SetTemplateFlags(m_nFlags);
  m_nErrorCode = kNoError;
  TXSuccess result = TXSuccess::Success();
  if (!report || LoadFromFile().Failed()) m_nErrorCode = kErrorReading;
  else if (MapVariables().Failed()) m_nErrorCode = kErrorMapping;
  else if (MergeFormat().Failed()) m_nErrorCode = kErrorMerging;
  else if (CopyAlerters().Failed()) m_nErrorCode = kErrorAlerters;
  else if (CopyNumberFormats().Failed()) m_nErrorCode = kErrorNumberFormats;
  else result = Finish();
  Tail();
  // Must come after Tail, which on an error puts the report's previous format back and clears the
  // working members. The default report is then built on a format the report really owns. Without
  // a report there is nothing to build and the call fails.
  if (m_nErrorCode != kNoError) result = report ? report->BuildDefaultReport(mode, nullptr) : TXSuccess::Failure();
  m_pFile = nullptr;
  return result;
}

// Applies the whole template or only its styles, as kFullApplication says. The null check comes
// before RunUserAction, so every action opened here reaches the EndUserAction near the end; a new
// early return between the two would leave it open.
TXSuccess _TXTemplateManager::ApplyTemplateWithFlags(uint16_t flags, const TXFileDescriptor* file,
                                                     _TXReport* report) {
  TXBusyGuard busy;
  if (!report) return TXSuccess::Failure();
  report->RunUserAction(kActionApply);
  m_pFile = file;
  m_pReport = report;
  m_nFlags = flags;
  report->SetTemplateFlags(flags);
  // Without full matching, pairs already present in m_map are kept and steer the translation. Full
  // matching starts from an empty map, because MatchProviderVariable leaves any variable alone
  // that already has a pair.
  if (flags & kFullMatching) m_map.clear();
  m_nErrorCode = kNoError;
  bool finished = false;
  TXSuccess result = TXSuccess::Success();
  if (flags & kFullApplication) {
    if (LoadFromFile().Failed()) m_nErrorCode = kErrorReading;
    else if (MapVariables().Failed()) m_nErrorCode = kErrorMapping;
    else if (MergeFormat().Failed()) m_nErrorCode = kErrorMerging;
    else if (TakeReportObject().Failed()) m_nErrorCode = kErrorReportObject;
    else if (CopyAlerters().Failed()) m_nErrorCode = kErrorAlerters;
    else if (CopyNumberFormats().Failed()) m_nErrorCode = kErrorNumberFormats;
    else {
      result = Finish();
      finished = true;
    }
    // Happens before Tail because Finish needs the report on its own format again. Moving
    // m_pPreviousFormat out leaves it null, so Tail does not exchange the formats a second time.
    // The call still ends in failure, as the error code stays set.
    if (m_nErrorCode != kNoError && m_bReportOwnsTemplateFormat && m_pPreviousFormat) {
      // The report gets its own format back and is finished on it.
      std::unique_ptr<TXReportFmt> templ = report->ExchangeFormatRoot(std::move(m_pPreviousFormat));
      (void)templ.release();  // deleted by the tail, as the template format
      m_bReportOwnsTemplateFormat = false;
      result = Finish();
      finished = true;
    }
  } else if (StylesRoad().Failed()) {
    m_nErrorCode = kErrorStyles;
  } else if (flags & kPageCaptions) {
    result = Finish();
    finished = true;
  } else if (report->GetFormatRoot()) {
    // With styles alone neither the variables nor the structure changed, so the blocks are marked
    // at appearance level and the report is not rebuilt. With page captions the branch above goes
    // through Finish instead.
    report->GetFormatRoot()->PropagateChangeLevel(TXBlockFmt::kLevelAppearance);
  }
  Tail();
  report->EndUserAction(m_nErrorCode == kNoError ? 1 : 0);
  m_pFile = nullptr;
  if (m_nErrorCode != kNoError && !finished) return TXSuccess::Failure();
  return m_nErrorCode != kNoError ? TXSuccess::Failure() : result;
}

// Ends both roads, on success and on failure, and leaves the manager empty for the next
// application. The order matters: first the formats are settled, then the template's alerters go,
// then the registries are restored, and the template's dictionary is destroyed only when those no
// longer refer to it.
void _TXTemplateManager::Tail() {
  if (m_nErrorCode != kNoError) {
    (void)TXMessageBoxById(kTextFailed);
    if (m_bReportOwnsTemplateFormat && m_pReport && m_pPreviousFormat) {
      // The report's format root never points to a deleted format.
      std::unique_ptr<TXReportFmt> templ = m_pReport->ExchangeFormatRoot(std::move(m_pPreviousFormat));
      (void)templ.release();
      m_bReportOwnsTemplateFormat = false;
    }
    // Covers a template format the report never took or has just handed back. When the report owns
    // it, deleting it here would leave the report with a dangling root, so only the pointer is
    // cleared.
    if (!m_bReportOwnsTemplateFormat) delete m_pTemplateFormat;
  }
  m_pTemplateFormat = nullptr;
  m_bReportOwnsTemplateFormat = false;
  m_pTemplateAlerters.reset();
  m_pPreviousFormat.reset();
  // The registries are given back before the template's dictionary goes.
  if (m_bSavedRegistries) {
    // Done only when the registries were saved. They may still point to the template's dictionary,
    // and code reading the current dictionary after the reset below would then reach a destroyed
    // object.
    TXSetVariableDictionary(m_pSavedDictionary);
    TXVariableDictionnary::SetCurrent(m_pSavedDictionary);
    Set_GblReportInLoad(m_pSavedReportInLoad);
    m_bSavedRegistries = false;
  }
  m_pTemplateDictionary.reset();
  m_map.clear();
  m_templateUsages.clear();
  m_reportUsages.clear();
  m_pUnboundCells.reset();
  m_templateItems.clear();
  m_reportItems.clear();
  m_pairing.clear();
  m_blocksToDelete.clear();
}

// Fails only when there is no report or no format root. A rebuild that fails skips the content
// marking and the layout, yet the result is still success, so a caller cannot tell from it that
// the report was rebuilt.
TXSuccess _TXTemplateManager::Finish() {
  if (!m_pReport || !m_pReport->GetFormatRoot()) return TXSuccess::Failure();
  if (m_pReport->Rebuild(m_pReport->GetDataManager()).Succeeded()) {
    m_pReport->GetFormatRoot()->PropagateChangeLevel(TXBlockFmt::kLevelContent);
    (void)m_pReport->UpdateLayout(nullptr);  // laid out again on the next refresh when it fails
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Usages

int _TXTemplateManager::ClassOf(TXVariableDictionnary* dict, uint32_t variable) const {
  // Sorts a variable into the class that decides how it is translated: 0 has no entry, 1 is a
  // provider variable found through the map, 2 an unnamed formula or constant, 3 a named one, 4 is
  // looked up by name. MatchPlain compares its mode numbers directly with 2 and 3, so these values
  // cannot be renumbered alone.
  const TXVariableEntry* e = Entry(dict, variable);
  if (!e) return 0;
  if (e->GetKind() == kTXKindProvider) return 1;
  if (e->IsFormula() || e->IsConstant()) return e->m_name.IsEmpty() ? 2 : 3;
  return 4;  // a function variable: the same keyword in every document
}

// Looks at the report half of the pairs. The matching steps ask this before they choose a provider
// variable, so that two template variables do not end on the same one. It is a linear search, run
// again for each candidate.
bool _TXTemplateManager::IsTaken(uint32_t reportVariable) const {
  return std::any_of(m_map.begin(), m_map.end(), [reportVariable](const auto& p) { return p.second == reportVariable; });
}

// The kind passed to AddUsage is the role used later in matching: 1 for section generators, 2 for
// breaks, 3 for sorts and rankings, 5 for filters. Charts skip the sections and breaks but still
// give their filters and sorts. The checked bit of each break is cleared on the way, so this is
// not a pure read.
void _TXTemplateManager::CollectBlockUsages(TXBlockFmt* block, std::vector<TXVariableUsage>& usages) {
  const int32_t id = block->GetBlockId();
  auto* report = dynamic_cast<TXReportBlockFmt*>(block);
  if (block->GetBlockKind() != TXBlockFmt::kChart && report) {
    for (TXSectionFmt* head : {report->GetRowHead(), report->GetColumnHead()})
      for (TXSectionFmt* s : Sections(head))
        for (int i = 0; i < s->GetGenerators().GetSize(); ++i) AddUsage(usages, s->GetGenerators().GetAt(i), 1, id);
    for (int axis = 0; axis < 2; ++axis) {
      TXBreakDescrListIter it(report->GetBreakList(axis));
      while (TXBreakDescriptor* brk = it.Next()) {
        brk->m_nFlags &= ~kBreakCheckedBit;
        for (int k = brk->GetEntries().GetSize() - 1; k >= 0; --k)
          if (const TXBreakVarDescr* var = brk->GetEntries().GetAt(k)) AddUsage(usages, var->GetVariable(), 2, id);
      }
    }
  }
  if (TXFilterList* filters = block->GetFilterList())
    for (int i = 0; i < filters->GetCount(); ++i)
      if (const TXFilterEntry* e = filters->GetAt(i))
        AddUsage(usages, e->IsActive() || !e->GetContextVariable() ? e->GetVariable() : e->GetContextVariable(), 5, id);
  for (int axis = 0; axis < 2; ++axis)
    if (TXSortDescrList* sorts = block->GetSortDescrList(axis))
      for (int i = 0; i < sorts->GetSize(); ++i)
        if (const TXSortDescr* sort = sorts->GetAt(i)) {
          AddUsage(usages, sort->GetVariable(), 3, id);
          AddUsage(usages, sort->GetContextVariable(), 3, id);
          if (auto* ranking = dynamic_cast<const TXRankingDescr*>(sort)) AddUsage(usages, ranking->m_nRankedVariable, 3, id);
        }
}

void _TXTemplateManager::AddFormulaReferences(TXVariableDictionnary* dict, std::vector<TXVariableUsage>& usages) {
  // The size is fixed before the loop, so only formulas listed on entry are opened. With 4 usages,
  // references are appended from index 4 on and are not expanded in turn; TranslateFormula handles
  // deeper nesting later by recursion. The loop reads usages by index because AddUsage may
  // reallocate the vector.
  const size_t count = usages.size();
  const TXString function = TXTextPool::Get(TXCellFmt::kTextFormulaFunction);
  for (size_t i = 0; i < count; ++i) {
    const TXVariableEntry* e = Entry(dict, usages[i].m_nVariable);
    if (!e || !e->IsFormula()) continue;
    uint16_t kind = 4;
    if (e->m_name.IsEmpty() && TXFormulaReader(*dict, e->m_formulaText.str()).CallsFunction(function.str())) kind = 5;
    // Passed with always set: a variable already listed as a generator is listed again as a
    // formula reference, so it can also be considered under that role. References normally have
    // kind 4; those of an unnamed formula calling the function looked up above get 5.
    for (TXVariable ref : e->m_dependsOn) AddUsage(usages, ref, kind, -1, true);
  }
}

// Works for either side; templateSide chooses the dictionary and the alerters to read. Blocks come
// before captions, formula references and alerters, and since a repeated variable normally keeps
// its first kind, moving a step changes how variables are matched. Formulas reached only through
// alerters are added after AddFormulaReferences, so their references are not listed.
TXSuccess _TXTemplateManager::CollectUsages(TXReportFmt* format, bool templateSide, std::vector<TXVariableUsage>& usages) {
  usages.clear();
  if (!format) return TXSuccess::Failure();
  TXVariableDictionnary* dict = templateSide ? m_pTemplateDictionary.get() : m_pReportDictionary;
  CollectBlockUsages(format, usages);
  TXReportZoneFmtList* zones = format->GetZoneList();
  for (int z = 0; zones && z < zones->GetCount(); ++z) {
    TXReportZoneFmt* zone = zones->GetAt(z);
    for (int p = 0; p < zone->GetCellCount(0, 0, 0); ++p) {
      TXSectionCapItemFmt* item = zone->GetCell(0, 0, p, 0);
      if (auto* block = dynamic_cast<TXBlockFmt*>(item)) {
        CollectBlockUsages(block, usages);
        TXArrayULong shown;
        if (block->CollectVariables(shown).Failed()) return TXSuccess::Failure();
        // The measure variable joins those the block shows. A block without one gives 0, which
        // AddUsage drops.
        shown.Add(block->GetMeasureVariable());
        for (int i = 0; i < shown.GetSize(); ++i) AddUsage(usages, shown.GetAt(i), 5, block->GetBlockId());
      } else if (auto* cell = dynamic_cast<TXCellFmt*>(item)) {
        uint32_t v = 0;
        if (cell->GetVariableKind() && cell->TryGetVariable(v)) AddUsage(usages, v, 1, -1);
      }
    }
  }
  for (TXPageCapFmt* caption : {format->GetPageHeader(), format->GetPageFooter()})
    for (int i = 0; caption && i < caption->GetZoneItemCount(); ++i)
      if (auto* cell = dynamic_cast<TXCellFmt*>(caption->GetZoneItem(i)); cell && cell->GetVariable())
        AddUsage(usages, cell->GetVariable(), 5, -1, true);
  AddFormulaReferences(dict, usages);
  if (m_nFlags & kAlerters) {
    _TXAlerterManager* alerters = templateSide ? m_pTemplateAlerters.get() : m_pReport->GetAlerterManager();
    for (int i = 0; alerters && i < alerters->GetAlerterCount(); ++i)
      if (const TXAlerter* a = alerters->GetAt(i)) {
        AddUsage(usages, a->GetVariable(), 5, -1);
        for (int k = 0; k < a->GetItems().GetSize(); ++k)
          if (a->GetItems().GetAt(k)) AddUsage(usages, a->GetItems().GetAt(k)->GetReplacementFormula(), 5, -1);
      }
  }
  return TXSuccess::Success();
}

// Used in place of CollectUsages when the whole dictionary is offered. All variables get kind 5,
// so matching by roles 1 to 4 finds no candidate in this list and the last passes, 5 and then 0,
// use it.
void _TXTemplateManager::CollectDictionaryUsages() {
  m_reportUsages.clear();
  if (!m_pReportDictionary) return;
  for (TXVariable v : m_pReportDictionary->GetVariables())  // in creation order: ascending ids
    if (const TXVariableEntry* e = m_pReportDictionary->GetEntry(v); IsUsableProvider(e) && !e->m_hidden)
      m_reportUsages.push_back({v, -1, 5});
}

// ---------------------------------------------------------------------------
// Matching

void _TXTemplateManager::PairBlocks() {
  // Pairs each template block with the first free report block of the same kind. For a template of
  // table, chart, table and a report of chart, table, m_pairing becomes 1, 0, -1: the last table
  // has no partner. Single cells keep -1 too. With kWholeDictionary the report's items are left
  // empty, so no block is paired.
  m_templateItems = DirectItems(m_pTemplateFormat);
  m_reportItems = (m_nFlags & kWholeDictionary) ? std::vector<TXSectionCapItemFmt*>() : DirectItems(m_pPreviousFormat.get());
  auto countBlocks = [](const std::vector<TXSectionCapItemFmt*>& items) {
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [](auto* i) { return dynamic_cast<TXBlockFmt*>(i) != nullptr; }));
  };
  m_nTemplateBlocks = countBlocks(m_templateItems);
  m_nReportBlocks = countBlocks(m_reportItems);
  m_pairing.assign(m_templateItems.size(), -1);
  std::vector<bool> taken(m_reportItems.size(), false);
  for (size_t i = 0; i < m_templateItems.size(); ++i) {
    auto* block = dynamic_cast<TXBlockFmt*>(m_templateItems[i]);
    if (!block) continue;
    for (size_t r = 0; r < m_reportItems.size(); ++r) {
      auto* other = dynamic_cast<TXBlockFmt*>(m_reportItems[r]);
      if (other && !taken[r] && other->GetBlockKind() == block->GetBlockKind()) {
        m_pairing[i] = static_cast<int>(r);
        taken[r] = true;
        break;
      }
    }
  }
}

// Needs the template format, the report's previous format and both dictionaries. Pairing and
// usages come first because matching and MergeFormat read them. Variables that find no counterpart
// are not an error; they stay out of the map and their holders are dropped or unbound later.
TXSuccess _TXTemplateManager::MapVariables() {
  if (!m_pTemplateFormat || !m_pPreviousFormat || !m_pTemplateDictionary || !m_pReportDictionary)
    return TXSuccess::Failure();
  PairBlocks();
  if (CollectUsages(m_pTemplateFormat, true, m_templateUsages).Failed()) return TXSuccess::Failure();
  if (m_nFlags & kFullMatching) {
    if (m_nFlags & kWholeDictionary) CollectDictionaryUsages();
    else if (CollectUsages(m_pPreviousFormat.get(), false, m_reportUsages).Failed()) return TXSuccess::Failure();
    return MatchFull();
  }
  return MatchPlain();
}

// Tries four searches from strict to loose and records the first hit. A variable that is already
// mapped keeps its pair, so earlier calls win. With no hit nothing is recorded, and MatchByRole
// may still find a partner.
void _TXTemplateManager::MatchProviderVariable(uint32_t variable, int kind) {
  uint32_t mapped = 0;
  if (GetMappedVariable(mapped, variable)) return;
  (void)TakeFlagsFromReport();
  const TXVariableEntry* t = Entry(m_pTemplateDictionary.get(), variable);
  if (!t) return;
  auto sameNameAndType = [&](const TXVariableEntry* e) {
    return e->m_name == t->m_name && e->GetDataType() == t->GetDataType();
  };
  uint32_t found = 0;
  // a. The first namesake of the same data type among the report's usages.
  for (const TXVariableUsage& u : m_reportUsages) {
    const TXVariableEntry* e = Entry(m_pReportDictionary, u.m_nVariable);
    if (ClassOf(m_pReportDictionary, u.m_nVariable) == 1 && IsUsableProvider(e) && sameNameAndType(e)) {
      // The search ends at the first namesake even if it is taken. Then found stays 0 and the
      // looser searches below go on.
      if (!IsTaken(u.m_nVariable)) found = u.m_nVariable;
      break;
    }
  }
  // b. The same qualification and data type, unless kept for a namesake.
  for (size_t i = 0; !found && i < m_reportUsages.size(); ++i) {
    const uint32_t r = m_reportUsages[i].m_nVariable;
    const TXVariableEntry* e = Entry(m_pReportDictionary, r);
    if (!IsUsableProvider(e) || e->GetType() != t->GetType() || e->GetDataType() != t->GetDataType() || IsTaken(r))
      continue;
    // Holds a report variable back for a template variable of the same name and type whose turn
    // comes in this kind or an earlier one. Say the template uses Region and then Country as
    // generators and the report has only Country, with equal types. Region may not take Country,
    // because Country itself will match it by name. If the template used Country only in a sort
    // (3), it would not be kept and Region would get it.
    const bool kept = std::any_of(m_templateUsages.begin(), m_templateUsages.end(), [&](const TXVariableUsage& u) {
      const TXVariableEntry* te = Entry(m_pTemplateDictionary.get(), u.m_nVariable);
      return u.m_nKind <= kind && te && te->m_name == e->m_name && te->GetDataType() == e->GetDataType();
    });
    if (!kept) found = r;
  }
  // c, d. The whole dictionary, when allowed.
  if (!found && (m_nFlags & kSearchDictionary)) {
    // The first pass goes through the entire dictionary by name and data type before the second
    // accepts the same qualification and data type, so a namesake late in the list beats an
    // earlier look-alike. Hidden variables are excluded here.
    for (int pass = 0; pass < 2 && !found; ++pass)
      for (TXVariable r : m_pReportDictionary->GetVariables()) {
        const TXVariableEntry* e = m_pReportDictionary->GetEntry(r);
        if (!IsUsableProvider(e) || e->m_hidden || IsTaken(r)) continue;
        if (pass == 0 ? sameNameAndType(e) : (e->GetType() == t->GetType() && e->GetDataType() == t->GetDataType())) {
          found = r;
          break;
        }
      }
  }
  if (found) m_map.emplace_back(variable, found);
}

// Pairs what is left by its place in the document alone; neither name nor type is compared. If the
// template has Country as a generator and the report has Year as one, both still free, they become
// a pair. Kind 0 accepts any kind on both sides.
void _TXTemplateManager::MatchByRole(int kind) {
  for (const TXVariableUsage& t : m_templateUsages) {
    uint32_t mapped = 0;
    if ((kind != 0 && t.m_nKind != kind) || ClassOf(m_pTemplateDictionary.get(), t.m_nVariable) != 1 ||
        GetMappedVariable(mapped, t.m_nVariable))
      continue;
    uint32_t found = 0;
    for (const TXVariableUsage& r : m_reportUsages)
      if ((kind == 0 || r.m_nKind == kind) && IsUsableProvider(Entry(m_pReportDictionary, r.m_nVariable)) &&
          !IsTaken(r.m_nVariable)) {
        found = r.m_nVariable;
        break;
      }
    if (!found && (m_nFlags & kSearchDictionary))
      for (TXVariable r : m_pReportDictionary->GetVariables())
        if (const TXVariableEntry* e = m_pReportDictionary->GetEntry(r); IsUsableProvider(e) && !e->m_hidden && !IsTaken(r)) {
          found = r;
          break;
        }
    if (found) m_map.emplace_back(t.m_nVariable, found);
  }
}

// Translates one variable met inside a formula. Returning 0 means no counterpart, which only
// leaves the enclosing formula unmapped. Setting failed is stronger: it reaches MatchPlain and
// stops the mapping. That happens for a variable without an entry and for an unnamed formula,
// which cannot be referred to by name in a text.
uint32_t _TXTemplateManager::TranslateVariable(uint32_t variable, bool& failed) {
  uint32_t mapped = 0;
  switch (ClassOf(m_pTemplateDictionary.get(), variable)) {
    case 1:
      // Under full matching a variable that occurs only inside a formula is matched on the spot.
      // Kind 5 makes the check for kept variables look at template usages of all roles. Without
      // full matching the pairs already in the map must be enough.
      if (m_nFlags & kFullMatching) MatchProviderVariable(variable, 5);
      (void)TakeFlagsFromReport();
      return GetMappedVariable(mapped, variable) ? mapped : 0;
    case 3: return TranslateFormula(variable, true, failed);
    case 4: {  // the keyword of the same name
      const TXVariableEntry* e = Entry(m_pTemplateDictionary.get(), variable);
      return e ? m_pReportDictionary->FindByName(e->m_name.str()) : 0;
    }
    default: failed = true; return 0;
  }
}

// Rewrites the template formula variable by variable with the report's names, calling itself
// through TranslateVariable for named formulas it contains. The new text is looked up in the
// report's dictionary first, so an equal formula is reused and a new variable is created only if
// there is none. The result enters the map, so later calls return it at once.
uint32_t _TXTemplateManager::TranslateFormula(uint32_t variable, bool named, bool& failed) {
  if (!m_pTemplateDictionary || !m_pReportDictionary) {
    failed = true;
    return 0;
  }
  uint32_t mapped = 0;
  if (GetMappedVariable(mapped, variable)) return mapped;
  const TXVariableEntry* t = m_pTemplateDictionary->GetEntry(variable);
  if (!t) return 0;
  TXFormulaReader reader(*m_pTemplateDictionary, t->m_formulaText.str());
  while (reader.Next() == TXFormulaReader::kVariable) {
    const uint32_t translated = TranslateVariable(reader.GetVariable(), failed);
    if (failed) return 0;
    const TXVariableEntry* r = translated ? m_pReportDictionary->GetEntry(translated) : nullptr;
    // The text is rebuilt from names, so a counterpart without a name cannot be substituted. The
    // check comes before any variable is created, so this formula adds nothing to the report's
    // dictionary.
    if (!r || r->m_name.IsEmpty()) return 0;  // untranslatable: the variable stays unmapped
    reader.Substitute(r->m_name);
  }
  // The loop also ends on a reading error, and this is where that is told apart from the normal
  // end. A partly read text must not become a formula of the report.
  if (reader.GetLast() == TXFormulaReader::kError) return 0;
  const TXString text = reader.GetOutputText();
  uint32_t result = m_pReportDictionary->FindByFormula(text.str());
  if (!result) {
    TXString name;
    if (named) {
      name = t->m_name;
      // Each try starts again from the original name. If Margin and Margin_1 exist, k = 1 gives
      // Margin_1 and k = 2 gives Margin_2, not Margin_1_2. Unnamed formulas skip this and are
      // created with an empty name.
      for (int k = 1; m_pReportDictionary->NameExists(name.str()); ++k)
        name = TXString::Formatted("%b_%d", t->m_name, k);
    }
    TXFormulaError err;
    result = m_pReportDictionary->CreateFormulaVariable(text.str(), name, err);
  }
  if (result) m_map.emplace_back(variable, result);
  return result;
}

// Runs kind by kind through all usages, so generators choose before breaks, breaks before sorts,
// and so on. Matching by role comes afterwards, because it ignores names and types and would
// otherwise take variables that a closer match needs. Formulas come last, when the provider
// variables they contain have their pairs.
TXSuccess _TXTemplateManager::MatchFull() {
  m_nMatchingMode = 1;
  for (int kind = 1; kind <= 5; ++kind)
    for (size_t i = 0; i < m_templateUsages.size(); ++i)
      if (m_templateUsages[i].m_nKind == kind && ClassOf(m_pTemplateDictionary.get(), m_templateUsages[i].m_nVariable) == 1)
        MatchProviderVariable(m_templateUsages[i].m_nVariable, kind);
  if (!(m_nFlags & kNoRoles))
    for (int kind : {1, 2, 3, 4, 5, 0}) MatchByRole(kind);
  return MatchPlain();
}

TXSuccess _TXTemplateManager::MatchPlain() {
  // Named formulas go first, then unnamed ones. A formula that cannot be translated stays unmapped
  // and the loop goes on; only the failed mark ends the mapping.
  for (int mode : {3, 2}) {
    m_nMatchingMode = mode;
    const std::vector<TXVariableUsage> usages = m_templateUsages;  // translation may append usages
    for (const TXVariableUsage& u : usages)
      if (ClassOf(m_pTemplateDictionary.get(), u.m_nVariable) == mode) {
        bool failed = false;
        (void)TranslateFormula(u.m_nVariable, mode == 3, failed);
        if (failed) return TXSuccess::Failure();
      }
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Remapping the template's format

TXSuccess _TXTemplateManager::RemapFreeCell(TXCellFmt* cell) {
  // Embedded objects are left as they are, and cells without a value creator or variable change
  // only their dictionary. The rest are reset to the mapped variable, or to 0 if there is none.
  TXValueCreator* vc = cell->GetValueCreator();
  const int kind = vc ? vc->GetType() : 0;
  if (kind == TXValueCreator::kOleObject) return TXSuccess::Success();
  const uint32_t v = cell->GetVariable();
  uint32_t mapped = 0;
  if (!GetMappedVariable(mapped, v) || !mapped) {
    TXSectionFmt* section = cell->GetAxisSection(1);
    // A cell that showed the first generator of its section gets the unbound mark instead of 0.
    // The test compares with the template's ids, so it must run before RemapParts empties the
    // generators of that section; MergeFormat therefore handles the free cells before the format's
    // own parts.
    if (section && section->GetGenerators().GetSize() > 0 && section->GetGenerators().GetAt(0) == v) mapped = kUnboundVariable;
  }
  if (kind == 0 || kind == TXValueCreator::kEmpty || !v) {
    cell->SetVariableDictionary(m_pReportDictionary);
    return TXSuccess::Success();
  }
  return TXSuccess::From(cell->ResetVariable(mapped, m_pReportDictionary));
}

// Moves everything a block holds besides its cells to the report's dictionary: sections, sorts,
// filters, breaks, hidden variables and drill filters. Holders of unmapped variables are taken
// out. It may run only once per block, because a second run would look up report ids as if they
// were template ids.
TXSuccess _TXTemplateManager::RemapParts(TXBlockFmt* block) {
  auto* grid = dynamic_cast<TXReportBlockFmt*>(block);
  const bool freeForm = block->GetBlockKind() == TXBlockFmt::kFreeForm;
  if (grid && block->GetBlockKind() != TXBlockFmt::kChart) {
    for (TXSectionFmt* head : {grid->GetRowHead(), grid->GetColumnHead()}) {
      std::vector<TXSectionFmt*> chain = Sections(head);
      // Goes from the last section to the head, since RemoveEntry below may take the current
      // section out; positions before it stay valid.
      for (int position = static_cast<int>(chain.size()) - 1; position >= 0; --position) {
        TXSectionFmt* s = chain[static_cast<size_t>(position)];
        s->SetFlags(s->GetFlags() & ~kSectionConditionBit);
        TXSectionGeneratorList& g = s->GetGenerators();
        std::vector<uint32_t> mappedVars;
        const uint32_t first = g.GetSize() > 0 ? g.GetAt(0) : 0;
        // The mapped ids and the first generator are read before the list is emptied, as they
        // cannot be recovered afterwards. A generator without a pair is left out, so three
        // generators with one unmapped become two in the same order.
        for (int i = 0; i < g.GetSize(); ++i)
          if (uint32_t m = 0; GetMappedVariable(m, g.GetAt(i)) && m) mappedVars.push_back(m);
        // The template's uses go back to its dictionary before the list changes.
        g.RemoveAllVariables();
        (void)g.Init(m_pReportDictionary);
        for (uint32_t m : mappedVars) (void)g.Add(m);
        // A free-form section that lost all its generators is removed, except the head. Cells of
        // its bands showing the first generator are marked unbound beforehand, while the bands can
        // still be reached.
        if (mappedVars.empty() && freeForm && first && s != head) {
          for (TXSectionCapFmt* band : {s->GetHeaderBand(), s->GetFooterBand()})
            for (TXCellFmt* cell : DirectCellsOf(grid, band))
              if (cell->GetVariable() == first) (void)cell->ResetVariable(kUnboundVariable, m_pReportDictionary);
          // The head takes no level of its own, so positions are one ahead of levels: the section
          // at position 3 is level 2. The head is excluded above, so the level cannot become
          // negative.
          std::unique_ptr<TXAxisEntry> entry(block->MakeLevelEntry(0, position - 1));
          if (entry) (void)block->RemoveEntry(entry.get(), 1);
        }
      }
      if (freeForm)
        for (TXSectionFmt* s : Sections(head)) s->SetFlags(s->GetFlags() & ~kFreeFormSectionBits);
    }
  }
  // Sorts: remade in the report's dictionary; those on unmapped variables go.
  for (int axis = 0; axis < 2; ++axis) {
    TXSortDescrList* sorts = block->GetSortDescrList(axis);
    if (!sorts) continue;
    auto rebuilt = std::make_unique<TXSortDescrList>();
    for (int i = 0; i < sorts->GetSize(); ++i) {
      const TXSortDescr* sort = sorts->GetAt(i);
      const auto* ranking = dynamic_cast<const TXRankingDescr*>(sort);
      uint32_t variable = 0, ranked = 0;
      if (!sort || !GetMappedVariable(variable, sort->GetVariable()) || !variable) continue;
      // A ranking needs both variables. If the ranked one has no pair, the whole ranking goes,
      // even if the sorted one is mapped.
      if (ranking && (!GetMappedVariable(ranked, ranking->m_nRankedVariable) || !ranked)) continue;
      std::unique_ptr<TXSortDescr> made;
      if (ranking) {
        auto r = std::make_unique<TXRankingDescr>();
        if (r->Init(m_pReportDictionary).Failed()) continue;
        r->m_nRankedVariable = ranked;
        r->m_nTopValue = ranking->m_nTopValue;
        r->m_nBottomValue = ranking->m_nBottomValue;
        r->m_nPercentage = ranking->m_nPercentage;
        made = std::move(r);
      } else {
        made = std::make_unique<TXSortDescr>();
        if (made->Init(m_pReportDictionary, TXFalse).Failed()) continue;
      }
      made->SetVariable(variable);
      made->m_nDirection = sort->m_nDirection;
      if (!ranking && sort->GetContextVariable()) {
        TXCalcContext context;
        // An unmapped dimension leaves the context but the sort stays: of three dimensions with
        // one unmapped, two remain. Rankings do not take this way; their context is filled in
        // after the new list is installed.
        for (TXVariable d : sort->GetContext().GetDimensions())
          if (uint32_t m = 0; GetMappedVariable(m, d) && m) (void)context.AddDimension(m);
        made->SetContext(context);
      }
      rebuilt->Add(made.release());
    }
    block->SetSortDescrList(axis, rebuilt.release());
    // Runs after SetSortDescrList, on the list the block now holds, because rankings were rebuilt
    // without a context and the block has to supply it.
    if (TXSortDescrList* list = block->GetSortDescrList(axis))
      for (int i = 0; i < list->GetSize(); ++i)
        if (auto* r = dynamic_cast<TXRankingDescr*>(list->GetAt(i))) block->FillDescriptorContext(r, axis);
  }
  // Filters: entries on mapped variables, remade in the report's dictionary.
  if (TXFilterList* filters = block->GetFilterList()) {
    auto rebuilt = std::make_unique<TXFilterList>();
    (void)rebuilt->Init(m_pReportDictionary);
    for (int i = 0; i < filters->GetCount(); ++i) {
      const TXFilterEntry* e = filters->GetAt(i);
      uint32_t v = 0, context = 0;
      if (!e || !GetMappedVariable(v, e->GetVariable()) || !v) continue;
      // If the context variable has no pair the entry is dropped, since the filter would otherwise
      // apply in a different context. Entries without one pass with 0.
      if (e->GetContextVariable() && !GetMappedVariable(context, e->GetContextVariable())) continue;
      TXFilterEntry* made = rebuilt->AddEntry(v, context);
      if (!made) continue;
      made->SetActive(e->IsActive());
      for (const TXTypedValue& value : e->GetValues()) made->AddValue(value);
      if (e->HasCondition()) made->SetCondition(e->GetCondition());
    }
    block->SetFilterList(rebuilt.release());
  }
  // Breaks: each variable rebound to its mapped one, or taken out.
  for (int axis : {1, 0}) {
    TXBreakDescrListIter it(grid ? grid->GetBreakList(axis) : nullptr);
    while (TXBreakDescriptor* brk = it.Next()) {
      brk->m_nFlags &= ~kBreakCheckedBit;
      // Counts down because RemoveAt moves the later entries forward. The hidden variables and
      // drill filters below are walked in the same direction for the same reason.
      for (int k = brk->GetEntries().GetSize() - 1; k >= 0; --k) {
        TXBreakVarDescr* var = brk->GetEntries().GetAt(k);
        uint32_t m = 0;
        if (var && GetMappedVariable(m, var->GetVariable()) && m && var->Bind(m, m_pReportDictionary)) continue;
        if (var) (void)var->Bind(0, m_pReportDictionary);  // gives the template's use back first
        (void)brk->RemoveAt(k);
      }
    }
  }
  // Hidden variables and drill values follow the map; unmapped ones go.
  for (int k = 0; k < 3; ++k) {
    TXArrayULong& hidden = block->GetHiddenVariableArray(k);
    for (int i = hidden.GetSize() - 1; i >= 0; --i)
      if (uint32_t m = 0; GetMappedVariable(m, hidden.GetAt(i)) && m) hidden.SetAt(i, m);
      else hidden.RemoveAt(i);
  }
  TXOwnedPtrArrayOf<TXDrillFilter>& drills = block->GetDrillFilters();
  for (int i = drills.GetSize() - 1; i >= 0; --i)
    if (uint32_t m = 0; drills.GetAt(i) && GetMappedVariable(m, drills.GetAt(i)->m_nVariable) && m)
      drills.GetAt(i)->m_nVariable = m;
    else drills.RemoveAt(i);
  return TXSuccess::Success();
}

// Looks into every alternative of the zones on this band, not just the active one as DirectItems
// does, so a cell in an inactive alternative is unbound too. A null band gives an empty list.
std::vector<TXCellFmt*> _TXTemplateManager::DirectCellsOf(TXReportBlockFmt* block, TXSectionCapFmt* band) {
  std::vector<TXCellFmt*> out;
  TXReportZoneFmtList* zones = band ? block->GetZoneList() : nullptr;
  for (int z = 0; zones && z < zones->GetCount(); ++z) {
    TXReportZoneFmt* zone = zones->GetAt(z);
    if (zone->GetRowBand() != band && zone->GetColumnBand() != band) continue;
    for (int a = 0; a < zone->GetAlternativeCount(); ++a)
      if (TXReportZoneAltFmt* alt = zone->GetAlternative(a))
        for (int line = 0; line < alt->GetLineCount(); ++line)
          for (int p = 0; p < alt->GetCellCount(line); ++p)
            if (auto* cell = dynamic_cast<TXCellFmt*>(alt->GetCell(p, line))) out.push_back(cell);
  }
  return out;
}

// The measure variable is looked up first, then set to 0, and set again after the dictionary has
// changed; the mapped id belongs to the report's dictionary and must not be set while the
// template's is still in place. Failure makes MergeFormat put the block on its list of blocks to
// delete instead of ending the merge.
TXSuccess _TXTemplateManager::RemapBlock(TXBlockFmt* block) {
  uint32_t measure = 0;
  (void)GetMappedVariable(measure, block->GetMeasureVariable());
  block->SetMeasureVariable(0);  // the template's use goes back to its dictionary
  block->SetDictionary(m_pReportDictionary);
  block->SetMeasureVariable(measure);
  // Nested blocks first: each takes the report's dictionary as this one does.
  if (auto* grid = dynamic_cast<TXReportBlockFmt*>(block)) {
    std::vector<TXBlockFmt*> nested;
    // Nested blocks are remapped completely here, so no caller may remap them again afterwards.
    grid->CollectBlocks(nested, true);
    for (TXBlockFmt* inner : nested) {
      uint32_t m = 0;
      (void)GetMappedVariable(m, inner->GetMeasureVariable());
      inner->SetMeasureVariable(0);
      inner->SetDictionary(m_pReportDictionary);
      inner->SetMeasureVariable(m);
      if (RemapParts(inner).Failed()) return TXSuccess::Failure();
    }
    if (grid->RemapVariables(this).Failed()) return TXSuccess::Failure();
  }
  return RemapParts(block);
}

// Offers report variables that replaced nothing. Only usable, visible provider variables that are
// not yet taken are accepted. They are entered in the map at once, so a candidate offered to this
// block is refused for the next one. Having nothing to add is not an error.
TXSuccess _TXTemplateManager::AddCandidates(TXBlockFmt* block, const TXArrayULong& candidates) {
  TXArrayULong own;
  if (block->CollectVariables(own).Failed()) return TXSuccess::Failure();
  std::vector<uint32_t> fresh;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    const uint32_t v = candidates.GetAt(i);
    const TXVariableEntry* e = Entry(m_pReportDictionary, v);
    if (ClassOf(m_pReportDictionary, v) != 1 || IsTaken(v) || !IsUsableProvider(e) || e->m_hidden) continue;
    if (std::find(fresh.begin(), fresh.end(), v) != fresh.end()) continue;
    fresh.push_back(v);
    m_map.emplace_back(kNoTemplateSide, v);
  }
  // The unbound cells take new variables first.
  for (int i = 0; m_pUnboundCells && i < m_pUnboundCells->GetSize() && !fresh.empty();) {
    TXCellFmt* cell = m_pUnboundCells->GetAt(i);
    if (!cell || !cell->ResetVariable(fresh.front(), m_pReportDictionary)) return TXSuccess::Failure();
    fresh.erase(fresh.begin());
    m_pUnboundCells->RemoveAt(i);
  }
  TXArrayULong rest;
  for (uint32_t v : fresh) rest.Add(v);
  return block->InsertVariables(rest);
}

// Works on the shared list of unbound cells, whichever block is given. MergeFormat calls it after
// AddCandidates, so cells that could take a new variable are already off the list. Without
// kRemoveUnbound the cells stay.
TXSuccess _TXTemplateManager::DealWithUnboundCells(TXBlockFmt*) {
  if (!(m_nFlags & kRemoveUnbound) || !m_pUnboundCells) return TXSuccess::Success();
  for (int i = 0; i < m_pUnboundCells->GetSize(); ++i) {
    TXCellFmt* cell = m_pUnboundCells->GetAt(i);
    TXReportBlockFmt* owner = cell ? cell->GetOwnerFormat() : nullptr;
    if (!owner || owner->DropCell(cell).Failed()) return TXSuccess::Failure();
  }
  m_pUnboundCells.reset();
  return TXSuccess::Success();
}

// Rebinds the template's items one by one, adds the report's leftover variables, then rebinds the
// format itself and its captions. A block that cannot be remapped is only marked for deletion,
// while a failing cell, insertion or layout ends the merge. Deletion waits until the end, so the
// item pointers stay valid throughout.
TXSuccess _TXTemplateManager::MergeFormat() {
  if (!m_pTemplateFormat || !m_pPreviousFormat) return TXSuccess::Failure();
  m_blocksToDelete.clear();
  int successes = 0;
  std::vector<bool> reportTaken(m_reportItems.size(), false);
  // Gives out each paired report block once and marks it as used. Charts call it for the mark
  // alone, which keeps the variables of their partner from being treated as leftovers further
  // down.
  auto takePaired = [&](size_t i) -> TXBlockFmt* {
    const int r = m_pairing[i];
    if (r < 0 || reportTaken[static_cast<size_t>(r)]) return nullptr;
    reportTaken[static_cast<size_t>(r)] = true;
    return dynamic_cast<TXBlockFmt*>(m_reportItems[static_cast<size_t>(r)]);
  };
  for (size_t i = 0; i < m_templateItems.size(); ++i)
    if (auto* chart = dynamic_cast<TXBlockFmt*>(m_templateItems[i]); chart && chart->GetBlockKind() == TXBlockFmt::kChart) {
      (void)takePaired(i);
      if (RemapBlock(chart).Failed()) m_blocksToDelete.push_back(chart);
      else ++successes;
    }
  TXBlockFmt* first = nullptr;
  for (size_t i = 0; i < m_templateItems.size(); ++i) {
    if (auto* block = dynamic_cast<TXBlockFmt*>(m_templateItems[i])) {
      if (block->GetBlockKind() == TXBlockFmt::kChart) continue;
      TXBlockFmt* paired = takePaired(i);
      if (RemapBlock(block).Failed()) {
        m_blocksToDelete.push_back(block);
        continue;
      }
      ++successes;
      // The first block other than a chart that was remapped becomes the receiver of leftover
      // variables. If there is none, they are not added.
      if (!first) first = block;
      if (!(m_nFlags & kNoRoles) && paired) {
        TXArrayULong candidates;
        if (paired->CollectVariables(candidates).Failed() || AddCandidates(block, candidates).Failed())
          return TXSuccess::Failure();
      }
      if (DealWithUnboundCells(block).Failed()) return TXSuccess::Failure();
      if (block->IsEmpty()) m_blocksToDelete.push_back(block);
      else if (block->Relayout().Failed()) return TXSuccess::Failure();
    } else if (auto* cell = dynamic_cast<TXCellFmt*>(m_templateItems[i])) {
      if (RemapFreeCell(cell).Failed()) return TXSuccess::Failure();
      ++successes;
    }
  }
  // At least one block or cell must have been rebound; a template without items fails here as
  // well.
  if (successes == 0) return TXSuccess::Failure();
  bool added = false;
  if (!(m_nFlags & kNoRoles) && first)
    for (size_t r = 0; r < m_reportItems.size(); ++r)
      if (auto* left = dynamic_cast<TXBlockFmt*>(m_reportItems[r]); left && !reportTaken[r]) {
        TXArrayULong candidates;
        if (left->CollectVariables(candidates).Failed() || AddCandidates(first, candidates).Failed())
          return TXSuccess::Failure();
        added = added || candidates.GetSize() > 0;
      }
  if ((m_nFlags & kWholeDictionary) && first) {
    TXArrayULong candidates;
    for (const TXVariableUsage& u : m_reportUsages) candidates.Add(u.m_nVariable);
    if (AddCandidates(first, candidates).Failed()) return TXSuccess::Failure();
    added = added || candidates.GetSize() > 0;
  }
  // One layout is enough for all leftovers. The flag is set as soon as candidates were offered,
  // even if every one was already taken.
  if (added && first && first->Relayout().Failed()) return TXSuccess::Failure();
  // The format itself, as a block of its own.
  const uint32_t measure = m_pTemplateFormat->GetMeasureVariable();
  uint32_t mappedMeasure = 0;
  (void)GetMappedVariable(mappedMeasure, measure);
  // The format is rebound by hand and not through RemapBlock, which would enter the nested blocks
  // again after they were already remapped.
  m_pTemplateFormat->SetMeasureVariable(0);
  m_pTemplateFormat->SetDictionary(m_pReportDictionary);
  m_pTemplateFormat->SetMeasureVariable(mappedMeasure);
  if (RemapParts(m_pTemplateFormat).Failed() || MergePageCaptions().Failed()) return TXSuccess::Failure();
  for (TXBlockFmt* block : m_blocksToDelete)
    if (m_pTemplateFormat->ContainsItem(block)) {
      // The block is taken out of the zones before it is deleted, so that no zone keeps a pointer
      // to it. Blocks the format no longer contains are passed over.
      if (m_pTemplateFormat->RemoveCellFromZones(block).Failed()) return TXSuccess::Failure();
      delete block;
    }
  m_blocksToDelete.clear();
  // Whatever no step rebound still takes the report's dictionary.
  for (TXCellFmt* cell : AllCells(m_pTemplateFormat))
    if (cell->GetVariableDictionary() != m_pReportDictionary) cell->SetVariableDictionary(m_pReportDictionary);
  return TXSuccess::Success();
}

// With kPageCaptions the template's captions are rebound. In a full application they then stay on
// the template's page; otherwise they are moved to the previous page. Without the flag the
// report's captions move over to the template's page instead and need no remapping.
TXSuccess _TXTemplateManager::MergePageCaptions() {
  TXReportPageFmt* templatePage = m_pTemplateFormat ? m_pTemplateFormat->GetPageFormat() : nullptr;
  TXReportPageFmt* previousPage = m_pPreviousFormat ? m_pPreviousFormat->GetPageFormat() : nullptr;
  if (m_nFlags & kPageCaptions) {
    for (TXPageCapFmt* caption : {templatePage ? templatePage->GetPageHeader() : nullptr,
                                  templatePage ? templatePage->GetPageFooter() : nullptr}) {
      if (!caption) continue;
      // The caption takes the report's dictionary first, then its cells, then its sorts, filters
      // and other parts. The cells come before RemapParts because RemapFreeCell compares them with
      // generators still holding template ids.
      caption->SetDictionary(m_pReportDictionary);
      for (int i = 0; i < caption->GetZoneItemCount(); ++i)
        if (auto* cell = dynamic_cast<TXCellFmt*>(caption->GetZoneItem(i)); cell && RemapFreeCell(cell).Failed())
          return TXSuccess::Failure();
      if (RemapParts(caption).Failed()) return TXSuccess::Failure();
    }
    if (!(m_nFlags & kFullApplication) && templatePage && previousPage) {
      previousPage->SetPageHeader(templatePage->RemoveHeader(0));
      previousPage->SetPageFooter(templatePage->RemoveFooter(0));
    }
    return TXSuccess::Success();
  }
  if (templatePage && previousPage) {
    templatePage->SetPageHeader(previousPage->RemoveHeader(0));
    templatePage->SetPageFooter(previousPage->RemoveFooter(0));
  }
  return TXSuccess::Success();
}

// Without kReportObject the report keeps its own embedded object, which moves from the previous
// format to the template's. The previous format then has to let go of it, because Tail destroys
// that format while the object stays in use.
TXSuccess _TXTemplateManager::TakeReportObject() {
  if (m_nFlags & kReportObject) return TXSuccess::Success();
  if (!m_pPreviousFormat || !m_pTemplateFormat) return TXSuccess::Failure();
  CTXOleClientItem* kept = m_pPreviousFormat->GetOleItem();
  m_pTemplateFormat->SetOleItem(kept);  // the template's own goes
  m_pPreviousFormat->ReleaseOleItem();
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Alerters and number formats

TXSuccess _TXTemplateManager::CopyAlerters() {
  // Missing template alerters, a flag that is not set or a report without a manager count as
  // success, as there is nothing to copy. The step needs the finished map and the template's
  // dictionary, so it has to run before Tail.
  _TXAlerterManager* target = m_pReport ? m_pReport->GetAlerterManager() : nullptr;
  if (!m_pTemplateAlerters || !(m_nFlags & kAlerters) || !target) return TXSuccess::Success();
  m_alerterMap.clear();
  TXVariableDictionnary* dict = target->GetDictionary() ? target->GetDictionary() : m_pReportDictionary;
  for (int i = 0; i < m_pTemplateAlerters->GetAlerterCount(); ++i) {
    const TXAlerter* source = m_pTemplateAlerters->GetAt(i);
    if (!source) continue;
    bool failed = false;
    uint32_t variable = 0;
    const int cls = ClassOf(m_pTemplateDictionary.get(), source->GetVariable());
    if (cls == 1) (void)GetMappedVariable(variable, source->GetVariable());
    else if (cls == 3) variable = TranslateFormula(source->GetVariable(), true, failed);
    // Only provider variables and named formulas can get here with a counterpart. An alerter on
    // anything else, or on an unmapped variable, is left out without failing the step.
    if (!variable) continue;
    // A new alerter in the report's dictionary (a copy would carry the
    // template's uses over).
    auto copy = std::make_unique<TXAlerter>();
    if (!copy->InitDictionary(dict)) continue;
    copy->SetVariable(variable);
    copy->SetName(source->GetName());
    copy->SetDescription(source->GetDescription());
    bool keep = true;
    for (int k = 0; keep && k < source->GetItems().GetSize(); ++k) {
      const TXAlerterItem* item = source->GetItems().GetAt(k);
      if (!item) continue;
      auto made = std::make_unique<TXAlerterItem>();
      if (!made->InitDictionary(dict)) return TXSuccess::Failure();
      made->SetKind(item->GetKind());
      made->SetValueType(item->GetValueType());
      made->SetOperators(item->GetOperator1(), item->GetValue1(), item->GetOperator2(), item->GetValue2());
      made->SetStyle(item->GetStyle());
      if (const uint32_t formula = item->GetReplacementFormula()) {
        bool itemFailed = false;
        const uint32_t translated = ClassOf(m_pTemplateDictionary.get(), formula) == 1
                                        ? (GetMappedVariable(variable, formula), variable)
                                        : TranslateFormula(formula, ClassOf(m_pTemplateDictionary.get(), formula) == 3,
                                                           itemFailed);
        // One replacement formula that cannot be translated drops the whole alerter, not just the
        // item, so an alerter is not added with part of its conditions.
        if (!translated || itemFailed) keep = false;
        else made->SetReplacementFormula(translated);
      }
      copy->GetItems().Add(made.release());
    }
    if (!keep) continue;
    bool conditionFailed = false;
    const uint32_t condition = TranslateFormula(source->GetFormulaVariable(), false, conditionFailed);
    const TXVariableEntry* translated = condition ? Entry(m_pReportDictionary, condition) : nullptr;
    (void)copy->SetFormula(translated ? translated->m_formulaText : source->GetFormulaText());
    const int32_t templateId = source->GetId();
    const TXVariableEntry* te = Entry(m_pTemplateDictionary.get(), source->GetVariable());
    const TXVariableEntry* re = Entry(m_pReportDictionary, copy->GetVariable());
    // The pointer is kept because the manager receives the alerter and its id is read afterwards
    // for the map.
    TXAlerter* added = copy.release();
    (void)target->AddAlerter(added);
    // The alerter is in the report in any case, but cells are linked to it only if both variables
    // have the same qualification.
    if (te && re && te->GetType() == re->GetType()) m_alerterMap.emplace_back(templateId, added->GetId());
  }
  for (TXCellFmt* cell : AllCells(m_pTemplateFormat)) {
    // The ids on a cell are still the template's. With a map of 2 to 7 and a cell carrying 2 and
    // 5, the cell ends with 7 alone, since 5 has no copy. Cells without alerters are not touched.
    TXDWordList ids, kept;
    cell->GetAlerterIds(ids);
    for (uint32_t id : ids)
      for (const auto& [from, to] : m_alerterMap)
        if (static_cast<uint32_t>(from) == id) kept.AddTail(static_cast<uint32_t>(to));
    if (ids.GetCount() > 0) cell->SetAlerters(kept);
  }
  return TXSuccess::Success();
}

// Copies the template's own formats to the report and then changes the indexes in the cell styles,
// which until then count positions in the template's list. Built-in formats are neither copied nor
// renumbered.
TXSuccess _TXTemplateManager::CopyNumberFormats() {
  _TXNumberFmtManager* target = m_pReport ? m_pReport->GetNumberFmtManager() : nullptr;
  if (!m_pTemplateNumberFormats || !target) return TXSuccess::Success();
  m_numberFormatMap.clear();
  for (int i = 0; i < m_pTemplateNumberFormats->GetCount(); ++i) {
    const TXNumberFormat* format = m_pTemplateNumberFormats->GetAt(i);
    if (!format || format->GetBuiltIn() != 0) continue;
    auto copy = std::make_unique<TXNumberFormat>(*format);
    TXNumberFormat* raw = copy.release();
    const int position = target->AddFormat(raw);  // an equal format's position, or appended
    if (position < 0) {
      delete raw;
      return TXSuccess::Failure();
    }
    // The manager may answer with the position of an equal format it already has. The copy was not
    // stored then and is deleted here; if it is the one at that position, it must be left alone.
    if (target->GetAt(position) != raw) delete raw;
    m_numberFormatMap.emplace_back(i, position);
  }
  for (TXCellFmt* cell : AllCells(m_pTemplateFormat)) {
    TXCellStyle* style = cell->GetCellStyle();
    if (!style || style->GetNumberFormat().IsBuiltin()) continue;
    for (const auto& [from, to] : m_numberFormatMap)
      if (style->GetNumberFormat().GetIndex() == from) {
        TXNumberFormatIndex index = style->GetNumberFormat();
        index.SetIndex(to, false);
        style->SetNumberFormat(index);
        // The loop reads the index from the style each time, so it has to stop after one change.
        // With pairs 0 to 2 and 2 to 5, a cell with format 0 would otherwise become 2 and then 5.
        break;
      }
  }
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// Styles road

TXSuccess _TXTemplateManager::StylesRoad() {
  // Applies the styles storage of the file to the report. The template's dictionary and format are
  // read only when the object or the captions are wanted; then a dictionary that cannot be read is
  // an error, while a format that cannot be read is not.
  std::unique_ptr<TXFileDescriptor> own;
  const TXFileDescriptor* file = Resolve(nullptr, own);
  std::unique_ptr<TXStorageContainer> container(file && file->Exists() ? TXStorageContainer::Open(file, 2, 2, 1)
                                                                         : nullptr);
  if (!container || !m_pReport || !m_pReport->GetFormatRoot()) return TXSuccess::Failure();
  m_pReportDictionary = m_pReport->GetVariableDictionary();
  if (m_nFlags & (kReportObject | kPageCaptions)) {
    if (ReadDictionary().Failed()) return TXSuccess::Failure();
    // Saved once only: a second save would store the template's dictionary as the one to restore.
    // Reading the format comes after the switch, so that it runs with the template's dictionary as
    // the current one; Tail switches back.
    if (!m_bSavedRegistries) {
      m_pSavedDictionary = TXGetVariableDictionary();
      m_pSavedReportInLoad = Get_GblReportInLoad();
      m_bSavedRegistries = true;
    }
    TXSetVariableDictionary(m_pTemplateDictionary.get());
    TXVariableDictionnary::SetCurrent(m_pTemplateDictionary.get());
    (void)ReadTemplateFormat(container.get(), true);  // without it the styles still apply
  }
  if (!container->HasSubStorage("StylesContainer")) return TXSuccess::Failure();
  TXStorage* styles = container->OpenSubStorage("StylesContainer");
  if (!styles) return TXSuccess::Failure();
  // The result is kept so that the storage is closed before returning, whether or not the styles
  // could be applied.
  const TXSuccess applied = ApplyStyles(styles);
  (void)container->CloseSubStorage(styles);  // read only
  return applied;
}
