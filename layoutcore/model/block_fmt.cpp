/*
 * Builds, copies, stores and loads the state that all report blocks share, and keeps their hidden
 * variables and aggregates. Init or SerializeIn binds a block to a report and a dictionary; the
 * measure variable holds a counted use in that dictionary, so it has to be released before the
 * dictionary is replaced. Changes to the layout go through virtual operations such as AddLevel,
 * RemoveEntry and AddAggregate, which derived blocks implement. Change levels climb from a block
 * to the blocks around it, while calculation structures are looked up in the opposite sense, first
 * in the enclosing block's structure.
 */
#include "layoutcore/model/block_fmt.h"

#include "calcweave/block_item.h"

#include "calcweave/block_descr.h"
#include "calcweave/drill_filter.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "layoutaid/border_group.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "tx/report_interface.h"

TX_IMPLEMENT_DYNCREATE(TXBlockFmt, TXSectionCapItemFmt)

TXBlockFmt::TXBlockFmt() {
  // This is the kind of positioned item, not the block kind: m_nBlockKind stays 0 until
  // SetBlockKind, a copy or a load, and HasDefaultName answers false for 0.
  m_nKind = kBlockItem;
  m_nOption1 = 0;
  m_backColor.SetAutoBackColor();
  m_foreColor.SetAutoForeColor();
}

// The dictionary must still exist here, because the use of the measure variable is given back to
// it last.
TXBlockFmt::~TXBlockFmt() {
  DeleteOwned();
  m_pBlockDescr.reset();
  m_pCalcStruct.reset();
  m_drillFilters.RemoveAll();
  ReleaseMeasureUse();
}

// Also the first step of SerializeIn, which reads these four objects anew. Afterwards their
// accessors answer null until Init or a load fills them again.
void TXBlockFmt::DeleteOwned() {
  m_pBorderGroup.reset();
  m_pFilterList.reset();
  m_pSortList0.reset();
  m_pSortList1.reset();
}

// Objects that already exist are kept, so a repeated call only adds what is missing. The
// dictionary is replaced without releasing a measure use, so a block that already holds one must
// be given the same dictionary. A null report leaves the filter list initialised with a null
// dictionary.
TXSuccess TXBlockFmt::Init(TXReportInterface* report) {
  if (!TXSectionCapItemFmt::Init(nullptr).Succeeded()) return TXSuccess::Failure();
  m_pReport = report;
  m_pDictionary = report ? report->GetVariableDictionary() : nullptr;
  if (!m_pBorderGroup) m_pBorderGroup = std::make_unique<TXBorderGroup>();
  if (!m_pFilterList) m_pFilterList = std::make_unique<TXFilterList>();
  if (!m_pSortList0) m_pSortList0 = std::make_unique<TXSortDescrList>();
  if (!m_pSortList1) m_pSortList1 = std::make_unique<TXSortDescrList>();
  if (!m_pBorderGroup->ITXBorderGroup().Succeeded()) return TXSuccess::Failure();
  return m_pFilterList->Init(m_pDictionary);
}

TXSortDescrList* TXBlockFmt::GetSortList(int axis) const {
  if (axis == 0) return m_pSortList0.get();
  if (axis == 1) return m_pSortList1.get();
  return nullptr;
}

// The flag makes this harmless to repeat and keeps a variable that was stored without a use from
// being released. The use goes back to whatever m_pDictionary is now, so call it before that
// pointer changes.
void TXBlockFmt::ReleaseMeasureUse() {
  if (m_bMeasureUseTaken && m_pDictionary) m_pDictionary->ReleaseUse(m_nMeasureVariable);
  m_bMeasureUseTaken = false;
}

void TXBlockFmt::SetMeasureVariable(uint32_t variable) {
  // Setting the same variable again does nothing, not even a new attempt at a use that could not
  // be taken before; reset to 0 first to force one.
  if (variable == m_nMeasureVariable) return;
  ReleaseMeasureUse();
  m_nMeasureVariable = variable;
  // A variable the dictionary does not know is kept without a use.
  m_bMeasureUseTaken = variable != 0 && m_pDictionary && m_pDictionary->TakeUse(variable);
}

// Hidden variables and drill filters are added to what the target holds, not put in its place, so
// an exact copy needs a freshly made target.
void TXBlockFmt::CopyFrom(const TXBlockFmt& source, TXReportInterface* report) {
  CopyAttributes(source);
  m_pReport = report ? report : source.m_pReport;
  m_nMeasureOption = source.m_nMeasureOption;
  ReleaseMeasureUse();
  // Without this reset, SetMeasureVariable would return early for a target that already had the
  // same variable, and the use just released would not be taken again.
  m_nMeasureVariable = 0;
  // The copy's uses are taken in the dictionary it will release them from.
  if (!m_pDictionary) m_pDictionary = source.m_pDictionary;
  SetMeasureVariable(source.m_nMeasureVariable);
  for (size_t i = 0; i < m_hidden.size(); ++i)
    for (uint32_t v : source.m_hidden[i]) m_hidden[i].Add(v);
  m_nBlockKind = source.m_nBlockKind;
  m_name = source.m_name;
  CopyLook(source);
  // The structures describe the source and are not shared; the copy has to have its own built.
  SetBlockDescr(nullptr);
  SetCalcStruct(nullptr);
  for (TXFirst* f : source.m_drillFilters)
    m_drillFilters.Add(f ? static_cast<TXDrillFilter*>(f)->Clone() : nullptr);
  m_pFilterList.reset(source.m_pFilterList ? source.m_pFilterList->Clone() : nullptr);
  m_pSortList0.reset(source.m_pSortList0 ? source.m_pSortList0->Clone() : nullptr);
  m_pSortList1.reset(source.m_pSortList1 ? source.m_pSortList1->Clone() : nullptr);
  m_nChangeLevel = source.m_nChangeLevel;
  m_nBlockNumber = source.m_nBlockNumber;
}

void TXBlockFmt::CopyLook(const TXBlockFmt& source) {
  m_backColor = source.m_backColor;
  m_foreColor = source.m_foreColor;
  // Duplicated rather than shared, since each block deletes its own border group.
  m_pBorderGroup.reset(source.m_pBorderGroup ? source.m_pBorderGroup->Duplicate() : nullptr);
  m_nFillWord = source.m_nFillWord;
  m_optionWords = source.m_optionWords;
  m_nOptionShort1 = source.m_nOptionShort1;
  m_nOptionShort2 = source.m_nOptionShort2;
}

// Unlike CopyFrom, this leaves name, kind, filters, sorts, hidden variables and block number
// alone. An unchanged measure variable keeps the use it has; a different one swaps uses in this
// block's own dictionary.
void TXBlockFmt::TakeSettingsOf(const TXBlockFmt& source) {
  if (&source == this) return;
  CopyLook(source);
  m_nPageFlag = source.m_nPageFlag;
  m_nMeasureOption = source.m_nMeasureOption;
  if (!m_pDictionary) m_pDictionary = source.m_pDictionary;
  SetMeasureVariable(source.m_nMeasureVariable);
}

int TXBlockFmt::GetBlockId() {
  // -1 marks a block not yet numbered. Without a report or a format root it stays -1 and the next
  // call tries again; once taken, the number is not drawn a second time.
  if (m_nBlockNumber == -1 && m_pReport && m_pReport->GetFormatRoot())
    m_nBlockNumber = m_pReport->GetFormatRoot()->TakeNextBlockNumber();
  return m_nBlockNumber;
}

// The text comes from the pool at the time of the call. If it is "Table", then "Table 12" and
// "Table " pass, while "Table" (no blank) and "Table 1a" fail.
bool TXBlockFmt::HasDefaultName() const {
  uint32_t textId = 0;
  switch (m_nBlockKind) {
    case kTable: textId = kTextTableName; break;
    case kCrosstab: textId = kTextCrosstabName; break;
    case kChart: textId = kTextChartName; break;
    default: return false;
  }
  const std::string prefix = TXTextPool::Get(textId).str() + " ";
  const std::string name = m_name.c_str();
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

void TXBlockFmt::CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>&) const {}

bool TXBlockFmt::IsEmpty() const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i) {
    // Items that are not cells are passed over, so a block holding nothing but such items counts
    // as empty.
    auto* cell = dynamic_cast<TXCellFmt*>(items.GetAt(i));
    if (cell && !cell->IsEmpty()) return false;
  }
  return true;
}

TXNumberFormatList* TXBlockFmt::GetNumberFormatList() const {
  return m_pReport ? m_pReport->GetNumberFormatList() : nullptr;
}

TXSuccess TXBlockFmt::RemoveVariablesFromDocument(const TXArrayULong& variables) {
  if (!m_pReport) return TXSuccess::Failure();
  return m_pReport->RemoveVariablesFromDocument(variables);
}

TXBlockFmt* TXBlockFmt::GetEnclosingBlock() const {
  TXSectionFmt* section = GetAxisSection(1);
  return section ? section->GetBlock() : nullptr;
}

// Example for level 4 with blocks at 0, 2 and 5 from the inside out: the first two become 4 and
// the walk stops before the third. Stopping at an outer block that already has the level relies on
// the blocks beyond it having been raised when it was.
void TXBlockFmt::PropagateChangeLevel(TXBlockFmt* block, int level) {
  while (block) {
    // Done before the level test, so a block already at the content level refreshes its rankings
    // again, though an enclosing block already there is not visited.
    if (level == kLevelContent) block->RefreshRankingContexts();
    if (block->m_nChangeLevel > level) return;
    block->m_nChangeLevel = level;
    TXBlockFmt* outer = block->GetEnclosingBlock();
    if (!outer || outer->m_nChangeLevel >= level) return;
    block = outer;
  }
}

void TXBlockFmt::SetBlockDescr(TXBlockDescr* structure) {
  // Needed for ownership: resetting the pointer to the object it already holds would delete that
  // object and keep a dangling pointer.
  if (structure == m_pBlockDescr.get()) return;
  m_pBlockDescr.reset(structure);
  // GetCalcStruct compares this owner to recognise a nested block's copy inside the enclosing
  // structure.
  if (structure) structure->SetOwner(this);
}

TXBlockDescr* TXBlockFmt::GetCalcStruct() const {
  // The enclosing block's structure holds a copy of this one's, owned by
  // the holder item and marked with this block as its owner.
  const TXBlockFmt* outer = GetEnclosingBlock();
  // The call recurses outwards, so a block nested two deep searches the copy that its parent found
  // in the outermost structure. The test against this stops endless recursion when a block is its
  // own encloser.
  const TXBlockDescr* container = outer && outer != this ? outer->GetCalcStruct() : nullptr;
  if (const TXBlockItemList* items = container ? container->GetItemList() : nullptr)
    for (int i = 0; i < items->GetSize(); ++i) {
      // The structure found belongs to the item, not to this block; callers must not delete it,
      // and it is lost when the enclosing structure is replaced.
      const TXBlockItem* item = items->GetAt(i);
      TXBlockDescr* nested = item && item->m_nKind == TXBlockItem::kNestedBlock ? item->GetNestedBlock() : nullptr;
      if (nested && nested->GetOwner() == this) return nested;
    }
  return m_pCalcStruct.get();
}

void TXBlockFmt::SetCalcStruct(TXBlockDescr* structure) {
  // Compares with the block's own structure only, not with the nested copy that GetCalcStruct may
  // prefer.
  if (structure == m_pCalcStruct.get()) return;
  m_pCalcStruct.reset(structure);
}

// Order and widths must match SerializeIn exactly. Fields cast to uint16_t keep their low 16 bits:
// 65537 would come back as 1.
TXSuccess TXBlockFmt::SerializeOut(TXArchiveOut& ar) {
  if (!TXSectionCapItemFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << m_backColor << m_foreColor;
  ar << static_cast<uint16_t>(m_nFillWord);
  // An archive of an older version gets that version's layout.
  if (TXVersionGateAbove(ar, kTXVersionBlockVariable)) {
    ar << static_cast<uint16_t>(m_nMeasureOption);
    ar << m_nMeasureVariable;
  }
  if (TXVersionGateAtLeast(ar, kTXVersionBlockSubObjects))
    for (const TXArrayULong& a : m_hidden) a.SerializeOut(ar);
  ar << static_cast<uint16_t>(m_nBlockKind);
  ar << m_name;
  for (int i = 0; i < 9; ++i) ar << static_cast<uint16_t>(m_optionWords[static_cast<size_t>(i)]);
  ar << m_nOptionShort1;
  // Index 9 is option word 10, which stands between the two shorts; the loops around it cover
  // indices 0-8 and 10-15.
  ar << static_cast<uint16_t>(m_optionWords[9]);
  ar << m_nOptionShort2;
  for (int i = 10; i < 16; ++i) ar << static_cast<uint16_t>(m_optionWords[static_cast<size_t>(i)]);
  ar.WriteObject(m_pBorderGroup.get());
  ar.WriteObject(m_pFilterList.get());
  // Axis 1 is written before axis 0, and the reader relies on that order.
  ar.WriteObject(m_pSortList1.get());
  ar.WriteObject(m_pSortList0.get());
  if (!m_drillFilters.SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

// A failure leaves the block partly loaded, with its former borders, filters and sorts already
// gone.
TXSuccess TXBlockFmt::SerializeIn(TXArchiveIn& ar) {
  DeleteOwned();
  SetMeasureVariable(0);  // released in the dictionary it was taken in
  if (!TXSectionCapItemFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  m_pReport = Get_GblReportInLoad();
  // Has to come before the measure variable is read, so that its use is taken in the dictionary of
  // the report being loaded.
  m_pDictionary = TXGetVariableDictionary();
  // The fields are 32 bits wide in memory but 16 in the archive, so each value passes through a
  // 16-bit local.
  auto read16 = [&ar](uint32_t& field) {
    uint16_t v = 0;
    ar >> v;
    field = v;
  };
  ar >> m_backColor >> m_foreColor;
  read16(m_nFillWord);
  if (TXVersionGateAbove(ar, kTXVersionBlockVariable)) {
    read16(m_nMeasureOption);
    uint32_t variable = 0;
    ar >> variable;
    // Checked before the variable is set, so that a broken read does not take a use of a
    // meaningless variable.
    if (!ar.IsValid()) return TXSuccess::Failure();
    SetMeasureVariable(variable);
  }
  if (TXVersionGateAtLeast(ar, kTXVersionBlockSubObjects)) {
    for (TXArrayULong& a : m_hidden) {
      a.RemoveAll();
      if (!a.SerializeIn(ar)) return TXSuccess::Failure();
    }
  }
  read16(m_nBlockKind);
  ar >> m_name;
  for (int i = 0; i < 9; ++i) read16(m_optionWords[static_cast<size_t>(i)]);
  ar >> m_nOptionShort1;
  read16(m_optionWords[9]);
  ar >> m_nOptionShort2;
  for (int i = 10; i < 16; ++i) read16(m_optionWords[static_cast<size_t>(i)]);
  // Stops here on a damaged archive, before any owned object is created from it.
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Owned links: a back-reference would make two owners.
  if (!ar.ReadOwnedObject(m_pBorderGroup) || !ar.ReadOwnedObject(m_pFilterList) ||
      !ar.ReadOwnedObject(m_pSortList1) || !ar.ReadOwnedObject(m_pSortList0))
    return TXSuccess::Failure();
  m_drillFilters.RemoveAll();
  if (!m_drillFilters.SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsValid());
}

// ---------------------------------------------------------------------------
// Axis entries, hidden variables and aggregates

TXAxisEntry* TXBlockFmt::MakeLevelEntry(int axis, int level) const {
  // The first two arguments tell the kind of entry: a level names its level axis, an object its
  // object axis, and -1 stands for the one that does not apply. A plain variable entry has -1 for
  // both.
  return new TXAxisEntry(axis, -1, level, GetLevelVariable(axis, level));
}

TXAxisEntry* TXBlockFmt::MakeObjectEntry(int objectAxis, int index) const {
  return new TXAxisEntry(-1, objectAxis, index, GetObjectVariable(objectAxis, index));
}

TXAxisEntry* TXBlockFmt::MakeVariableEntry(uint32_t variable) const { return new TXAxisEntry(-1, -1, -1, variable); }

// With axis -1 and two object axes of 3 and 1 objects, the entries are (0,0), (0,1), (0,2), (1,0).
// Calling without `clear` lets several axes gather in one list, which owns the entries.
void TXBlockFmt::CollectEntries(TXOwnedPtrArrayOf<TXAxisEntry>& list, int axis, bool clear) const {
  if (clear) list.RemoveAll();
  if (axis == -1) {
    for (int a = 0; a < GetObjectAxisCount(); ++a)
      for (int i = 0; i < GetObjectCount(a); ++i) list.Add(MakeObjectEntry(a, i));
    return;
  }
  for (int l = 0; l < GetLevelCount(axis); ++l) list.Add(MakeLevelEntry(axis, l));
}

TXArrayULong& TXBlockFmt::HiddenListOf(const TXAxisEntry& entry) {
  if (entry.IsObject()) return m_hidden[2];
  // An entry that is neither object nor level falls into the list of axis 0, whereas
  // GetHiddenVariables reads the object list for axis -1.
  return m_hidden[entry.GetLevelAxis() == 1 ? 1 : 0];
}

TXSuccess TXBlockFmt::SetVariableHidden(const TXAxisEntry* entry, bool show, bool apply) {
  if (!entry) return TXSuccess::Failure();
  const uint32_t v = entry->GetVariable();
  TXArrayULong& hidden = HiddenListOf(*entry);
  if (!show) {
    // A variable already hidden is not removed from the layout again, even with `apply`.
    if (hidden.Find(v) < 0) {
      hidden.Add(v);
      if (apply) (void)RemoveEntry(entry, 1);
    }
    return TXSuccess::Success();
  }
  const int at = hidden.Find(v);
  if (at >= 0) hidden.RemoveAt(at);
  if (!apply) return TXSuccess::Success();
  // Placement is attempted even if the variable was not in the hidden list. A level is passed
  // position -1, as its former place is not remembered.
  if (entry->IsLevel()) return AddLevel(entry->GetLevelAxis(), -1, entry);
  if (entry->IsObject()) {
    // The object goes back on object axis 0 whatever axis it came from, through an entry that
    // names neither axis. With 3 objects the index passed is 2, with none it is -1.
    TXAxisEntry variableOnly(-1, -1, entry->GetPosition(), v);
    return InsertObject(0, GetObjectCount(0) - 1, &variableOnly);
  }
  return TXSuccess::Success();
}

bool TXBlockFmt::IsVariableShown(const TXAxisEntry* entry) const {
  if (!entry) return false;
  // The cast only reaches the shared list choice; nothing is modified. True means not hidden, not
  // that the variable is placed in the block.
  return const_cast<TXBlockFmt*>(this)->HiddenListOf(*entry).Find(entry->GetVariable()) < 0;
}

void TXBlockFmt::GetHiddenVariables(TXArrayULong& out, int axis) const {
  // `out` must not be the block's own hidden array, which would be emptied before it is read.
  out.RemoveAll();
  const TXArrayULong& list = m_hidden[axis == 0 ? 0 : axis == 1 ? 1 : 2];
  for (uint32_t v : list) out.Add(v);
}

// Fails for a variable that is not hidden; whether the layout really held the entry does not
// affect the result.
TXSuccess TXBlockFmt::ForgetHiddenVariable(const TXAxisEntry* entry) {
  if (!entry) return TXSuccess::Failure();
  TXArrayULong& hidden = HiddenListOf(*entry);
  const int at = hidden.Find(entry->GetVariable());
  if (at < 0) return TXSuccess::Failure();
  hidden.RemoveAt(at);
  (void)RemoveEntry(entry, 1);
  return TXSuccess::Success();
}

TXSuccess TXBlockFmt::GetAggregateStates(const TXAxisEntry* item, int level, bool other, AggregateRow& states) {
  if (!SupportsAggregates()) return TXSuccess::Failure();
  int l = level == -1 ? 0 : level;
  if (!IsValidBreakIndex(l)) return TXSuccess::Failure();
  AggregateRow flags{};
  TXSuccess result = GetAggregateFlags(item, l, other, flags);
  // The sense is inverted: a set flag gives 0, a clear one 1.
  for (int k = 0; k < kAggregateCount; ++k) states[static_cast<size_t>(k)] = flags[static_cast<size_t>(k)] == 0 ? 1 : 0;
  if (level != -1) return result;
  for (++l; IsValidBreakIndex(l); ++l) {
    flags = AggregateRow{};
    result = GetAggregateFlags(item, l, other, flags);
    for (size_t k = 0; k < states.size(); ++k) {
      // Example: SUM set at level 0 gives state 0; clear at level 1, it no longer agrees and
      // becomes 2. A 2 matches neither test and so stays. The result returned is that of the last
      // level examined.
      if ((states[k] == 0 && flags[k] == 0) || (states[k] == 1 && flags[k] != 0)) states[k] = 2;
    }
  }
  return result;
}

TXSuccess TXBlockFmt::GetAggregateAvailability(const TXAxisEntry* entry, AggregateRow& flags) const {
  flags = AggregateRow{};
  const TXVariableEntry* known = m_pDictionary && entry ? m_pDictionary->GetEntry(entry->GetVariable()) : nullptr;
  if (!known) return TXSuccess::Failure();
  const int summable = known->m_numericKind == 2 ? 1 : 0;
  // The positions follow kAggregateNames: a variable that is not summable gives 0, 1, 0, 1, 1, 0.
  flags = {summable, 1, summable, 1, 1, summable};
  return TXSuccess::Success();
}

TXSuccess TXBlockFmt::SetAggregate(const TXAxisEntry* item, const char* name, int level, bool other, bool on,
                                   bool check) {
  if (!SupportsAggregates()) return TXSuccess::Failure();
  // Answers before anything is touched; neither the name nor the level is tested.
  if (check) return TXSuccess::Success();
  if (level == -1)
    return on ? AddAggregateAllLevels(item, level, other, name) : RemoveAggregateAllLevels(item, level, other, name);
  return on ? AddAggregate(item, level, other, name) : RemoveAggregate(item, level, other, name);
}

void TXBlockFmt::GetAggregateTable(const TXAxisEntry* item, bool other,
                                   std::array<AggregateRow, kAggregateLevels>& table) {
  for (int l = 0; l < kAggregateLevels; ++l) {
    // Cleared first, so a level for which the block writes no flags reads as having no aggregates.
    table[static_cast<size_t>(l)] = AggregateRow{};
    (void)GetAggregateFlags(item, l, other, table[static_cast<size_t>(l)]);
  }
}

// Only adds: a 0 in the table does not remove an aggregate already present, so start from a block
// without aggregates to reproduce a saved table exactly. Levels the block refuses are skipped
// silently.
void TXBlockFmt::ApplyAggregateTable(const TXAxisEntry* item, bool other,
                                     const std::array<AggregateRow, kAggregateLevels>& table) {
  for (int l = 0; l < kAggregateLevels; ++l)
    for (int k = 0; k < kAggregateCount; ++k)
      if (table[static_cast<size_t>(l)][static_cast<size_t>(k)] != 0)
        (void)AddAggregate(item, l, other, kAggregateNames[k]);
}

// Works on the aggregates with `other` false and reports success even if single removals fail.
TXSuccess TXBlockFmt::RemoveAllAggregates(const TXAxisEntry* item, int level) {
  for (const char* name : kAggregateNames) (void)RemoveAggregateAllLevels(item, level, false, name);
  return TXSuccess::Success();
}
