/*
 * A cell keeps its content in a value creator, its look in an owned style, and a list of alerters
 * and flag bits beside them. The content setters change the flag's content kind and the creator's
 * type together, because the queries test the former and the text methods the latter. They fail
 * until the cell has a creator, which comes from initialisation, copying or loading. For display,
 * the alerters are evaluated first, and their replacement variable and style are then passed to
 * the text method, which reads the computed block and formats the value. Storing and loading go
 * through the same members in one fixed order.
 */
#include "layoutcore/model/cell_fmt.h"

#include <algorithm>

#include "calcweave/computed_block.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "textpool/text_pool.h"
#include "widgetkit/draw/gui_view.h"
#include "tx/drill_interfaces.h"
#include "tx/archive_versions.h"
#include "tx/report_interface.h"
#include "utilkit/dword_list.h"

TX_IMPLEMENT_DYNCREATE(TXCellFmt, TXSectionCapItemFmt)

namespace {
// The default way to read a value; without a computed block it fails and leaves the value as it
// was.
TXSuccess ReadFromComputedBlock(const TXComputedBlock* block, uint32_t variable, int32_t row, int32_t column,
                                TXTypedValue& value, int32_t index) {
  if (!block) return TXSuccess::Failure();
  return block->GetValue(variable, row, column, value, index);
}

// One reader is shared by all cells. It is returned by reference so that the test hooks can
// replace it in place.
TXCellFmt::ValueReader& Reader() {
  static TXCellFmt::ValueReader reader = ReadFromComputedBlock;
  return reader;
}

TXString ResourceText(uint32_t id) { return TXTextPool::Get(id); }

// A missing list hides nothing.
bool Listed(const std::vector<uint32_t>* list, uint32_t v) {
  return list && std::find(list->begin(), list->end(), v) != list->end();
}
}  // namespace

// The replacement applies to every cell until ResetForTests puts the default back.
void TXCellFmt::SetValueReaderForTests(ValueReader reader) { Reader() = std::move(reader); }
void TXCellFmt::ResetForTests() { Reader() = ReadFromComputedBlock; }

// No creator or style is made here, so the content setters fail until one is supplied.
TXCellFmt::TXCellFmt() {
  m_nOption1 = 1;
  m_nKind = kCellItem;
}

TXCellFmt::~TXCellFmt() {
}

// Can be called again: an existing creator and style are kept and initialised anew rather than
// replaced.
TXSuccess TXCellFmt::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  if (!TXSectionCapItemFmt::Init(dictionary).Succeeded()) return TXSuccess::Failure();
  if (!m_pValueCreator) m_pValueCreator = std::make_unique<TXValueCreator>(this);
  if (!m_pCellStyle) m_pCellStyle = std::make_unique<TXCellStyle>();
  if (!m_pCellStyle->ITXCellStyle().Succeeded()) return TXSuccess::Failure();
  return m_pValueCreator->Init(dictionary);
}

// The caller owns the new cell. It shares this cell's dictionary pointer, and a half-built copy is
// deleted before null is returned.
TXCellFmt* TXCellFmt::Clone(bool copyAlerters) const {
  auto* cell = new TXCellFmt();
  if (!cell->Init(m_pDictionary).Succeeded() || !CopyTo(*this, *cell, copyAlerters)) {
    delete cell;
    return nullptr;
  }
  return cell;
}

// The creator and style are duplicated, never shared, and the new creator is tied to the target. A
// member missing in the source is dropped from the target too. Without copyAlerters the target
// keeps its own alerters.
bool TXCellFmt::CopyTo(const TXCellFmt& source, TXCellFmt& target, bool copyAlerters) {
  target.CopyAttributes(source);
  target.m_nFlags = source.m_nFlags;
  target.m_pValueCreator.reset(source.m_pValueCreator ? source.m_pValueCreator->Copy(&target) : nullptr);
  target.m_pCellStyle =
      source.m_pCellStyle ? std::make_unique<TXCellStyle>(*source.m_pCellStyle) : std::unique_ptr<TXCellStyle>();
  if (copyAlerters) target.m_alerters.Set(source.m_alerters);
  return true;
}

// Gives the target the held cell's look but not its content. The target's creator is moved aside
// because CopyTo would otherwise destroy it.
bool TXCellFmt::CopyFormatOnly(const TXCellFmt& held, TXCellFmt& target, bool copyAlerters) {
  if (!held.m_pValueCreator) return false;
  std::unique_ptr<TXValueCreator> own = std::move(target.m_pValueCreator);  // kept through CopyTo
  CopyTo(held, target, copyAlerters);
  target.m_pValueCreator = std::move(own);
  return true;
}

void TXCellFmt::SetCellStyle(TXCellStyle* style) {
  // The cell takes ownership of the style. Passing the style it already holds must do nothing,
  // since reset would delete that very object; null leaves the current style in place.
  if (!style || style == m_pCellStyle.get()) return;
  m_pCellStyle.reset(style);
}

// ---------------------------------------------------------------------------
// Content

TXSuccess TXCellFmt::SetOleObject(CTXOleClientItem* item) {
  if (!m_pValueCreator) return TXSuccess::Failure();
  // Only the content bits are replaced; the other flags survive. From here on GetVariable answers
  // 0, whatever variable the creator held.
  m_nFlags = (m_nFlags & ~kContentMask) | kContentOle;
  m_pValueCreator->SetType(TXValueCreator::kOleObject);
  m_pValueCreator->SetOleItem(item);
  return TXSuccess::Success();
}

// The base class stores the height first, so the embedded item is told of the resize when the new
// size is in place.
void TXCellFmt::SetHeight(int32_t height) {
  TXSectionCapItemFmt::SetHeight(height);
  if (m_pValueCreator && m_pValueCreator->GetType() == TXValueCreator::kOleObject && m_pValueCreator->GetOleItem())
    m_pValueCreator->GetOleItem()->OnCellResized();
}

// Same order as for the height: store, then tell the item.
void TXCellFmt::SetWidth(int32_t width) {
  TXSectionCapItemFmt::SetWidth(width);
  if (m_pValueCreator && m_pValueCreator->GetType() == TXValueCreator::kOleObject && m_pValueCreator->GetOleItem())
    m_pValueCreator->GetOleItem()->OnCellResized();
}

// Shows the variable's value, or empties the cell for variable 0. With updateBlock the owning
// block is told only when the variable really changes.
TXSuccess TXCellFmt::SetVariable(uint32_t variable, bool updateBlock, int* outCode) {
  // Set before any test, so it holds the same number on success and on failure; only the return
  // value tells them apart.
  if (outCode) *outCode = 6;
  if (!m_pValueCreator) return TXSuccess::Failure();
  if (variable == 0) {
    m_pValueCreator->SetType(TXValueCreator::kEmpty);
    m_nFlags &= ~kFlagGenerated;
    return TXSuccess::Success();
  }
  m_nFlags = (m_nFlags & ~kContentMask) | kContentVariable;
  // Read before the creator is overwritten, as the block must be told which variable it no longer
  // shows here.
  const uint32_t previous = m_pValueCreator->GetVariable();
  m_pValueCreator->SetVariable(variable);
  // The block's sort contexts follow what its cells show.
  if (updateBlock && variable != previous)
    if (TXReportBlockFmt* block = GetOwnerFormat()) {
      if (previous) block->UpdateVariableUse(previous, false, -1);
      block->UpdateVariableUse(variable, true, -1);
    }
  m_pValueCreator->SetType(TXValueCreator::kVariableValue);
  // Without the generated flag, IsReplaceable answers false for a cell that was given a variable
  // here.
  m_nFlags &= ~kFlagGenerated;
  return TXSuccess::Success();
}

// A formula that yields no variable, or a missing dictionary, empties the cell rather than keeping
// its old content. The block is not told of the change.
TXSuccess TXCellFmt::SetFormula(const TXString& formula) {
  TXFormulaError error;
  uint32_t variable = m_pDictionary ? m_pDictionary->CreateFormulaVariable(formula.c_str(), "", error) : 0;
  if (variable == 0) {
    (void)ClearContent();
    return TXSuccess::Failure();
  }
  return SetVariable(variable, false);
}

// Also turns an embedded object's cell back into the variable kind, so that SetFormulaVariable
// accepts it afterwards.
TXSuccess TXCellFmt::ClearContent() {
  if (!m_pValueCreator) return TXSuccess::Failure();
  m_nFlags = (m_nFlags & ~kContentMask) | kContentVariable;
  m_pValueCreator->SetType(TXValueCreator::kEmpty);
  return TXSuccess::Success();
}

// Exchanges the variable of a cell already of the variable kind and refuses others. Unlike
// SetVariable, it sets no type for a nonzero variable, so this method does not itself turn a name
// cell into a value cell.
bool TXCellFmt::SetFormulaVariable(uint32_t variable) {
  if (GetContentKind() != kContentVariable || !m_pValueCreator) return false;
  m_pValueCreator->SetVariable(variable);
  if (variable == 0) m_pValueCreator->SetType(TXValueCreator::kEmpty);
  m_nFlags &= ~kFlagGenerated;
  return true;
}

bool TXCellFmt::ResetVariable(uint32_t variable, TXVariableDictionnary* dictionary) {
  // The dictionary is taken over even when the content is of another kind and the method returns
  // false.
  m_pDictionary = dictionary;
  if (GetContentKind() != kContentVariable || !m_pValueCreator) return false;
  m_pValueCreator->Bind(variable, dictionary);
  if (variable == 0) m_pValueCreator->SetType(TXValueCreator::kEmpty);
  m_nFlags &= ~kFlagGenerated;
  return true;
}

// Cell and creator each hold a dictionary pointer, and the two must change together.
void TXCellFmt::SetVariableDictionary(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  if (m_pValueCreator) m_pValueCreator->SetDictionary(dictionary);
}

// Flags and alerters are cleared even if the content call refuses. Size and style are left alone,
// and the result is always true.
bool TXCellFmt::Reset() {
  SetFormulaVariable(0);
  m_nFlags &= ~kFlagsClearedByReset;
  m_alerters.RemoveAll();
  return true;
}

namespace {
// The content was already set when this body runs, being an argument. A cell that showed an
// embedded object therefore no longer notifies it of the resize. Size and style are applied even
// if the content failed, and the content's result is what the caller gets.
TXSuccess Finish(TXCellFmt& cell, TXSuccess content, int32_t width, int32_t height, const TXCellStyle* style) {
  cell.SetWidth(width);
  cell.SetHeight(height);
  // A copy is needed because SetCellStyle takes ownership and the caller keeps its own style.
  if (style) cell.SetCellStyle(new TXCellStyle(*style));
  return content;
}
}  // namespace

TXSuccess TXCellFmt::InitWithVariable(uint32_t variable, int32_t width, int32_t height, const TXCellStyle* style) {
  return Finish(*this, SetVariable(variable, false), width, height, style);
}
TXSuccess TXCellFmt::InitWithFormula(const TXString& formula, int32_t width, int32_t height,
                                     const TXCellStyle* style) {
  return Finish(*this, SetFormula(formula), width, height, style);
}
TXSuccess TXCellFmt::ClearAs(int32_t width, int32_t height, const TXCellStyle* style) {
  return Finish(*this, ClearContent(), width, height, style);
}

// ---------------------------------------------------------------------------
// Queries

uint32_t TXCellFmt::GetVariable() const {
  // Zero stands for "no variable" throughout, so an embedded object or a missing creator needs no
  // separate test by callers.
  return GetContentKind() == kContentVariable && m_pValueCreator ? m_pValueCreator->GetVariable() : 0;
}

bool TXCellFmt::TryGetVariable(uint32_t& variable) const {
  variable = GetVariable();
  return variable != 0;
}

// Null covers three cases: no variable, no dictionary, or a variable the dictionary does not know.
// A non-null entry also proves that m_pDictionary is set, which the tests below rely on.
const TXVariableEntry* TXCellFmt::ResolveVariable() const {
  uint32_t v = GetVariable();
  return v && m_pDictionary ? m_pDictionary->GetEntry(v) : nullptr;
}

bool TXCellFmt::HasKind7Variable() const {
  const TXVariableEntry* e = ResolveVariable();
  return e && e->GetKind() == kTXKindAggregate && e->m_class == 1;
}

// A subId of 0 or less matches any sub id of the source; with subId 2 only an entry whose
// m_aggSubId is 2 passes.
bool TXCellFmt::IsVariableOfReport(uint32_t source, int32_t subId) const {
  const TXVariableEntry* e = ResolveVariable();
  return HasKind7Variable() && e->m_aggSource == source && (subId <= 0 || e->m_aggSubId == subId);
}

bool TXCellFmt::HasVariableOfType(uint32_t n) const {
  const TXVariableEntry* e = ResolveVariable();
  return e && e->m_class == 1 && m_pDictionary->PassesTestA(GetVariable(), n);
}

bool TXCellFmt::PassesTestBFor(uint32_t n) const {
  const TXVariableEntry* e = ResolveVariable();
  return e && e->m_class == 1 && m_pDictionary->PassesTestB(GetVariable(), n);
}

// Passing the B test is enough by itself. Otherwise the cell must show a constant, belong to the
// first section on axis 1, lie in its header band and stand at position 0; the line does not
// matter.
bool TXCellFmt::IsHeaderLeadVariable() const {
  if (PassesTestB()) return true;
  const TXVariableEntry* e = ResolveVariable();
  TXSectionFmt* section = GetAxisSection(1);
  if (!e || e->GetKind() != kTXKindConstant || !section || section->GetPrevious() ||
      GetAxisPart(1) != section->GetHeaderBand())
    return false;
  int position = -1, line = -1;
  return m_pZoneAlt->FindCell(this, position, line).Succeeded() && position == 0;
}

bool TXCellFmt::IsAggregatable() const {
  const TXVariableEntry* e = ResolveVariable();
  if (!e) return false;
  const int kind = e->GetKind();
  // The comparison depends on the numeric order of the kinds, so reordering or inserting kinds
  // changes which variables pass.
  if (kind > kTXKindConstant && !HasKind7Variable() && !PassesTestA()) return true;
  if (kind != kTXKindFunction && !HasKind7Variable()) return false;
  TXSectionFmt* row = GetAxisSection(1);
  TXSectionFmt* column = GetAxisSection(0);
  // The cases left over pass only when the cell's section is the last one on both axes.
  return row && column && !row->GetNext() && !column->GetNext();
}

void TXCellFmt::SubstituteVariable(uint32_t from, uint32_t to) {
  const uint32_t v = GetVariable();
  // An unresolved variable is left alone, even if it equals from. Past this test the dictionary is
  // known to exist.
  if (!v || !ResolveVariable()) return;
  if (v == from) {
    (void)SetFormulaVariable(to);  // a content cell: it shows a variable
    return;
  }
  // Handles a variable built upon from: the dictionary supplies one with to in its place. A result
  // of 0 means there is nothing to change.
  if (const uint32_t derived = m_pDictionary->DeriveReplacing(v, from, to)) (void)SetFormulaVariable(derived);
}

// Index -1 means no variable. A nonzero variable also proves that the creator exists.
int32_t TXCellFmt::GetVariableIndex() const { return GetVariable() ? m_pValueCreator->GetIndex() : -1; }

// A cell without a creator does not count as empty, yet IsReplaceable accepts it because its
// variable is 0.
bool TXCellFmt::IsEmpty() const { return m_pValueCreator && m_pValueCreator->GetType() == TXValueCreator::kEmpty; }

bool TXCellFmt::IsReplaceable() const { return GetVariable() == 0 || (m_nFlags & kFlagGenerated) || IsEmpty(); }

bool TXCellFmt::IsSectionVariable() const {
  TXSectionFmt* section = GetAxisSection(1);
  if (!section) return false;
  const TXSectionGeneratorList& breaks = section->GetGenerators();
  // The section must have exactly one generator. For a cell with variable 12, the list [12] passes
  // and [12, 15] does not.
  return breaks.GetSize() == 1 && GetVariable() != 0 && breaks.GetAt(0) == GetVariable();
}

// Only a cell showing a variable's value can group. In a table-kind zone that is enough; elsewhere
// its variable must be the section's sole generator.
bool TXCellFmt::IsGroupingCell(int32_t position) const {
  if (!m_pValueCreator || m_pValueCreator->GetType() != TXValueCreator::kVariableValue || position == -1 ||
      GetVariable() == 0)
    return false;
  return (m_pZoneAlt && m_pZoneAlt->IsOwnerTableKind()) || IsSectionVariable();
}

// The result says whether a variable is present. The qualification is written only when the
// variable resolves, so the caller should give it a starting value.
bool TXCellFmt::GetVariableKind(int32_t* qualification) const {
  const int kind = m_pValueCreator ? m_pValueCreator->GetType() : 0;
  if (kind != TXValueCreator::kVariableName && kind != TXValueCreator::kVariableValue &&
      kind != TXValueCreator::kConstantText)
    return false;
  uint32_t variable = 0;
  const bool has = TryGetVariable(variable);
  if (qualification)
    if (const TXVariableEntry* entry = ResolveVariable()) *qualification = entry->GetType();
  return has;
}

// Looks the variable up in the dictionary passed in, not the cell's own. An empty cell succeeds
// with an empty text, while an unknown variable fails.
bool TXCellFmt::GetVariableText(TXVariableDictionnary* dictionary, TXString& text) const {
  text = TXString();
  if (!dictionary) return false;
  if (IsEmpty()) return true;
  const TXVariableEntry* entry = dictionary->GetEntry(GetVariable());
  if (!entry) return false;
  text = entry->m_definition;
  return true;
}

// ---------------------------------------------------------------------------
// Alerters

void TXCellFmt::GetAlerterIds(TXDWordList& ids) const {
  // Ids are appended; whatever the list already held stays in front.
  for (int i = 0; i < m_alerters.GetCount(); ++i)
    ids.AddTail(static_cast<uint32_t>(m_alerters.GetAt(i)->GetAlerterID()));
}

// Each entry is rebuilt from its id alone, so result indexes and formula records held before are
// lost.
void TXCellFmt::SetAlerters(const TXDWordList& ids) {
  m_alerters.RemoveAll();
  for (uint32_t id : ids) m_alerters.Add(TXAlerterInfo(static_cast<int32_t>(id)));
}

// Flags are indexed by the alerter's position in the manager: 0 removes it, 1 adds it, and another
// value leaves it as it is. With flags [0, 1, 2] and a cell listing the first and third alerters,
// the first goes and the second is added after the third.
void TXCellFmt::SyncAlerters(const _TXAlerterManager& manager, const std::vector<int>& flags) {
  // Runs backwards so that a removal does not shift entries still to be visited.
  for (int i = m_alerters.GetCount() - 1; i >= 0; --i) {
    const TXAlerter* alerter = manager.FindById(m_alerters.GetAt(i)->GetAlerterID());
    const int position = manager.GetAlerterIndex(alerter);
    // A position outside the flags counts as 2, so that alerter stays. One the manager no longer
    // knows is removed whatever its flag.
    const int flag =
        position >= 0 && position < static_cast<int>(flags.size()) ? flags[static_cast<size_t>(position)] : 2;
    if (!alerter || flag == 0) m_alerters.RemoveAt(i);
  }
  const int count = std::min(static_cast<int>(flags.size()), manager.GetAlerterCount());
  for (int i = 0; i < count; ++i) {
    const TXAlerter* alerter = manager.GetAt(i);
    // Only alerters the cell does not list yet: each alerter once.
    if (alerter && flags[static_cast<size_t>(i)] == 1 && !m_alerters.FindByAlerterID(alerter->GetId()))
      m_alerters.Add(TXAlerterInfo(alerter->GetId()));
  }
}

// Collects the effect of the cell's alerters: a replacement variable in result and a merged style.
// The style is newly allocated and belongs to the caller; null means no alerter set one. Having no
// alerters, or having them switched off, is a success with nothing set.
bool TXCellFmt::ApplyAlerters(const TXComputedBlock* computed, int32_t row, int32_t column,
                              TXAlerterItemInfo& result, TXCellStyle*& style) const {
  result.Reset();
  style = nullptr;
  // Most cells have no alerter: asked for every cell drawn or written.
  if (!computed || m_alerters.GetCount() == 0) return true;
  // The alerter manager is the report root's own, not the interface's.
  auto* report = dynamic_cast<_TXReport*>(GetReport());
  _TXAlerterManager* manager = report ? report->GetAlerterManager() : nullptr;
  // The report's option word is its alerter switch.
  if (!report || report->GetOptionWord() == 0 || !computed || m_alerters.GetCount() == 0 || !manager ||
      !manager->IsActive())
    return true;
  for (int i = 0; i < m_alerters.GetCount(); ++i) {
    const TXAlerterInfo* entry = m_alerters.GetAt(i);
    const TXAlerter* alerter = manager->FindById(entry->GetAlerterID());
    if (!alerter) continue;
    const TXAlerterItem* item = nullptr;
    // One failed evaluation discards what earlier alerters contributed, so the caller never gets a
    // partial result.
    if (!alerter->Evaluate(computed, row, column, item, entry->GetResultIndex())) {
      delete style;
      style = nullptr;
      result.Reset();
      return false;
    }
    if (!item) continue;
    if (const TXCellStyle* overlay = item->GetStyle()) {
      if (!style) style = new TXCellStyle();
      style->Surcharge(*overlay);  // later alerters over earlier ones
    }
    // Styles are merged, but the replacement is taken whole: if two alerters give formulas 41 and
    // 57, in that order, the result holds 57.
    if (const uint32_t formula = item->GetReplacementFormula()) {
      const TXAlerterItemInfo* record = entry->FindByFormulaID(formula);
      result.SetVariable(formula);
      // An index recorded for this very formula takes precedence over the entry's general result
      // index.
      result.SetIndex(record ? record->GetIndex() : entry->GetResultIndex());
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Texts

void TXCellFmt::GetErrorText(const TXTypedValue& value, TXString& text) {
  // The text for every code not listed below; code 7, for instance, gives 20874, while code 9
  // keeps this one.
  uint32_t id = 20873;
  switch (value.GetErrorCode()) {
    case 7: id = 20874; break;
    case 10: id = 20878; break;
    case 13: id = 20877; break;
    case 14: id = 20871; break;
    case 15: id = 20872; break;
    case 16: id = 20879; break;
    case 17: id = 20880; break;
    case 18: id = 20881; break;
    default: break;
  }
  text = ResourceText(id);
}

TXDrillObject* TXCellFmt::GetDrillObject() const {
  TXReportInterface* report = GetReport();
  return report ? report->GetDrillObject() : nullptr;
}

// The display methods take names from the report's dictionary, which is reached separately from
// the cell's m_pDictionary.
TXVariableDictionnary* TXCellFmt::ReportDictionary() const {
  TXReportInterface* report = GetReport();
  return report ? report->GetVariableDictionary() : nullptr;
}

void TXCellFmt::FormatComputed(const TXTypedValue& value, const TXCellStyle* style, TXString& text,
                               TXColor& colour, int& colourFlag) const {
  const TXNumberFormatContext* context = Get_GblNumberFormatContext();
  // Without a format context, text and colour keep the values the caller passed in.
  if (!context) return;
  // A text shows as it is under any format: none is looked up for it.
  if (value.GetKind() == kTXValueString) {
    FormatValue(context, value, nullptr, text, colour, colourFlag);
    return;
  }
  TXReportInterface* report = GetReport();
  const TXNumberFormatIndex index = style ? style->GetNumberFormat() : TXNumberFormatIndex();
  FormatValueByIndex(context, value, index, report ? report->GetNumberFormatList() : nullptr, text, colour,
                     colourFlag);
}

// An alerter's replacement variable is tried first, and the cell's own content is used when that
// replacement has an empty value. The outputs text and colour are not cleared at the start, so a
// path that finds nothing can leave the caller's values.
void TXCellFmt::GetDisplayText(const TXComputedBlock* computed, TXString& text, TXColor& colour,
                               int& colourFlag, int32_t row, int32_t column,
                               const TXAlerterItemInfo& alerterResult, int& textual,
                               const std::vector<uint32_t>* hiddenVariables,
                               const TXCellStyle* alerterStyle) const {
  colourFlag = 0;
  textual = 0;
  // Stays 0 unless a value is read below, and then holds that value's kind.
  m_nLastStatus = 0;
  const TXCellStyle* style = alerterStyle ? alerterStyle : m_pCellStyle.get();
  if (alerterResult.GetVariable() != 0) {
    TXVariableDictionnary* dictionary = ReportDictionary();
    const TXVariableEntry* entry = dictionary ? dictionary->GetEntry(alerterResult.GetVariable()) : nullptr;
    if (!entry) return;
    if (entry->GetDataType() == 6) textual = 1;
    // A constant needs no computed block; its text comes straight from the entry.
    if (entry->GetType() == 1) {
      text = entry->m_constantText;
      return;
    }
    text = entry->m_formulaText;
    TXTypedValue value;
    (void)Reader()(computed, alerterResult.GetVariable(), row, column, value, alerterResult.GetIndex());
    m_nLastStatus = value.GetKind();
    if (value.GetKind() == kTXValueError) {
      GetErrorText(value, text);
      return;
    }
    if (value.GetKind() != kTXValueEmpty) {
      FormatComputed(value, style, text, colour, colourFlag);
      return;
    }
    // Wipes the formula text set above, which would otherwise remain if the cell's own content
    // below supplies no text, as for a name whose entry is not found.
    text = TXString();
  }
  const int kind = m_pValueCreator ? m_pValueCreator->GetType() : 0;
  const uint32_t variable = m_pValueCreator ? m_pValueCreator->GetVariable() : 0;
  switch (kind) {
    case TXValueCreator::kVariableName: {
      if (!variable) {
        text = ResourceText(kTextNoVariableName);
        return;
      }
      TXVariableDictionnary* dictionary = ReportDictionary();
      if (Listed(hiddenVariables, variable) || !dictionary) {
        text = TXString();
        return;
      }
      if (const TXVariableEntry* entry = dictionary->GetEntry(variable)) text = entry->m_name;
      return;
    }
    case TXValueCreator::kVariableValue: {
      if (!variable) {
        text = ResourceText(kTextNoVariableValue);
        return;
      }
      // Tested before the read, so a hidden variable costs no lookup and leaves the status at 0.
      if (Listed(hiddenVariables, variable)) {
        text = TXString();
        return;
      }
      TXTypedValue value;
      (void)Reader()(computed, variable, row, column, value, m_pValueCreator->GetIndex());
      m_nLastStatus = value.GetKind();
      // Relies on the order of the value kinds: the string kind and those numbered below it count
      // as textual.
      if (value.GetKind() <= kTXValueString) textual = 1;
      if (value.GetKind() == kTXValueError)
        GetErrorText(value, text);
      else
        FormatComputed(value, style, text, colour, colourFlag);
      return;
    }
    case TXValueCreator::kConstantText: text = m_pValueCreator->GetText(); return;
    case TXValueCreator::kEmpty: text = TXString(); return;
    case TXValueCreator::kOleObject: {
      // The object's full user type name (items are never linked).
      const CTXOleClientItem* item = m_pValueCreator->GetOleItem();
      text = item ? item->GetUserType() : TXString();
      return;
    }
    default: text = ResourceText(kTextPicture); return;
  }
}

// A name cell gives a call around its name, so with "F" as the resource text and Region as the
// name the result is "=F(Region)". A value cell gives its variable's definition, and other cells
// give their display text. No computed block is needed, since the value case has returned before
// the last call.
void TXCellFmt::GetFormulaText(TXString& text, int32_t row, int32_t column) const {
  const int kind = m_pValueCreator ? m_pValueCreator->GetType() : 0;
  TXColor colour;
  int colourFlag = 0, textual = 0;
  if (kind == TXValueCreator::kVariableName) {
    TXString name;
    GetDisplayText(nullptr, name, colour, colourFlag, row, column, TXAlerterItemInfo(), textual, nullptr);
    text = "=" + ResourceText(kTextFormulaFunction) + "(" + name + ")";
    return;
  }
  if (kind == TXValueCreator::kVariableValue) {
    // Without a report dictionary the text passed in is left unchanged.
    if (TXVariableDictionnary* dictionary = ReportDictionary()) GetVariableText(dictionary, text);
    return;
  }
  GetDisplayText(nullptr, text, colour, colourFlag, row, column, TXAlerterItemInfo(), textual, nullptr);
}

// ---------------------------------------------------------------------------
// Stored form

TXSuccess TXCellFmt::SerializeOut(TXArchiveOut& ar) {
  // The order here, base part, flags, creator, style and then alerters, must match SerializeIn
  // exactly.
  if (!TXSectionCapItemFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << m_nFlags;
  ar.WriteObject(m_pValueCreator.get());
  ar.WriteObject(m_pCellStyle.get());
  // Both directions test the same version constant, so the reader picks the layout the writer
  // used. Below it, result indexes and formula records are not kept.
  if (TXVersionGateAbove(ar, kTXVersionCellAlerterList)) {
    if (!m_alerters.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  } else {
    // An older archive holds only the ids.
    TXDWordList ids;
    GetAlerterIds(ids);
    if (!ids.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  }
  // The writes of the flags and objects are not checked one by one; this final state reports their
  // failure.
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXCellFmt::SerializeIn(TXArchiveIn& ar) {
  // The dictionary is not part of the stored cell, so the registry's is taken, before the creator
  // needs it.
  m_pDictionary = TXGetVariableDictionary();
  if (!TXSectionCapItemFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  ar >> m_nFlags;
  // Old content is dropped before reading, so a load that fails halfway does not leave the former
  // creator or style in place.
  m_pValueCreator.reset();
  m_pCellStyle.reset();
  if (!ar.ReadOwnedObject(m_pValueCreator)) return TXSuccess::Failure();
  if (m_pValueCreator) {
    // The creator is bound to this cell and its dictionary after loading. The archive may also
    // hold no creator, hence the test.
    m_pValueCreator->SetOwner(this);
    m_pValueCreator->SetDictionary(m_pDictionary);
  }
  if (!ar.ReadOwnedObject(m_pCellStyle)) return TXSuccess::Failure();
  m_alerters.RemoveAll();
  if (TXVersionGateAbove(ar, kTXVersionCellAlerterList)) {
    if (!m_alerters.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  } else {
    TXDWordList ids;
    if (!ids.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
    // Entries made from ids alone start without the extra data that the newer form stores.
    SetAlerters(ids);
  }
  return TXSuccess::From(ar.IsValid());
}

// An unselected cell gets a plain rectangle and ignores mode. With no surface nothing is drawn.
void TXCellFmt::DrawSelectionFrame(CGUIView* surface, const RECT& rect, bool selected, int mode) {
  if (!surface) return;
  if (!selected) {
    surface->FrameRect(rect);
    return;
  }
  TXDrawCellSelectionFrame(surface, rect, 1, mode);  // the drawn frame, not the surface's own marking
}
