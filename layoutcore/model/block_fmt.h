#pragma once
// TXBlockFmt: the base of every block of a report (table, crosstab,
// free-form block, chart, and through the free-form block the report's root
// and page captions). A block is a positioned item of kind 2 that adds its
// colours and borders, its name and kind, stored option words, hidden
// variables, filters, sorts per axis, drill filters, the block structure it
// is computed from and the calculation structure last built, the owning
// report, the change level and the block number.
//
//   TXReportBlockFmt* block = ...;        // every placed block is derived
//   block->Init(report);                  // borders, filters, two sort lists
//   int id = block->GetBlockId();         // numbered on first demand
//   TXBlockFmt::PropagateChangeLevel(block, 4);   // up to enclosing blocks
//
// The virtual operations below are the common vocabulary through which the
// layout, interaction and dialogs treat any block alike; the base answers
// "nothing" (0, null) or failure, and derived classes give them meaning.
//
// Stored form: the positioned item; back and fore colour; fill word (16);
// measure option (16) and block measure variable (32), read only above
// version 1.007; the three hidden-variable arrays, read only from version
// 1.01; kind (16); name; option words 1-9 (16 each); option short 1 (16
// signed); option word 10 (16); option short 2 (16 signed); option words
// 11-16 (16 each); border group, filter list, sort list of axis 1, sort list
// of axis 0 (objects); drill filters (array). Block number, change level and
// both structures are not stored.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "fndkit/containers.h"
#include "fndkit/tx_string.h"
#include "layoutaid/rpt_color.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/section_cap_item_fmt.h"
#include "utilkit/ptr_array.h"

class TXBorderGroup;
class TXFilterList;
class TXSortDescrList;
class TXDrillFilter;
class TXBlockDescr;
class TXRankingDescr;
class TXCalcContext;
class TXTypedValue;
class TXDWordArray;
class TXNumberFormatList;
class TXVariableDictionnary;
class TXReportInterface;
class TXCellFmt;
class TXElementView;
class TXStructureNode;
class TXColumn;
class TXBreakDescriptor;

// What a block tells of an axis entry for the break and aggregate dialogs
// (slot 73): the break index of its variable, whether the bands of the
// levels show it (1 none, 0 every one, 2 some) on rows and on columns, and
// the colours and option byte of the cell showing it.
struct TXEntryStyle {
  int breakIndex = 0;
  int rowState = 0;
  int columnState = 0;
  TXRptColor textColor;
  TXRptColor foreColor;
  TXRptColor backColor;
  uint8_t styleByte = 0;
};

// What the structure editing reads of an axis entry before it rebuilds a
// block from another (the formatting query of a structure node): the first
// plain sort on the entry's variable in the sort list of its level axis
// (objects: axis 0) and its direction, whether a ranking of that list ranks
// it (0) and which ends that ranking keeps (0 top, 1 bottom, 2 both),
// whether an active filter is on it (0, else 1), and the block's entry style
// (break index -1 when the block gives none).
struct TXEntryFormatting {
  int sortPosition = -1;
  int ascending = 0;
  int rankingFlag = -1;
  int rankingKind = 0;
  int unfiltered = 1;
  TXEntryStyle style{-1, 1, 1, {}, {}, {}, 1};
};

// What the block-options dialog hands a block to apply: its filter list
// and its sort list of each axis (the block takes copies).
class TXBlockOptionsSource {
 public:
  virtual ~TXBlockOptionsSource() = default;
  virtual const TXFilterList* GetFilterList() const = 0;
  virtual const TXSortDescrList* GetSortDescrList(int axis) const = 0;
};
class TXBlockFmt;
using TXApplyOptionsCallback = void (*)(TXSuccess& result, TXBlockFmt* block, TXBlockOptionsSource* options,
                                        int update);

class TXBlockFmt : public TXSectionCapItemFmt {
  TX_DECLARE_DYNCREATE(TXBlockFmt)
 public:
  // Block kinds. 4 is never set by the model but is treated like a crosstab.
  static constexpr int kTable = 1;
  static constexpr int kCrosstab = 2;
  static constexpr int kFreeForm = 3;
  static constexpr int kCrosstabAlt = 4;
  static constexpr int kChart = 5;

  // Change levels, ordered: a higher level includes the work of the lower.
  static constexpr int kLevelNone = 0;
  static constexpr int kLevelChart = 1;
  static constexpr int kLevelAppearance = 2;
  static constexpr int kLevelPageSetup = 3;
  static constexpr int kLevelGeometry = 4;
  static constexpr int kLevelLayoutOption = 5;
  static constexpr int kLevelContent = 6;

  // Resource texts of the default block names of kinds 1, 2 and 5.
  static constexpr uint32_t kTextTableName = 20672;
  static constexpr uint32_t kTextCrosstabName = 20673;
  static constexpr uint32_t kTextChartName = 20674;

  // Item kind 2, automatic colours, fill word 1, block number -1.
  TXBlockFmt();
  // Deletes what the block owns and releases its measure variable's use.
  ~TXBlockFmt() override;
  TXBlockFmt(const TXBlockFmt&) = delete;
  TXBlockFmt& operator=(const TXBlockFmt&) = delete;

  // Binds the block to `report` (dictionary taken from it) and creates the
  // border group, filter list and both sort lists. Failure at the first
  // step that fails; what was made stays attached.
  TXSuccess Init(TXReportInterface* report);

  // Copies everything of `source` (see the stored form) and its identity
  // (change level, block number); `report` null takes the source's report.
  // Both structures are cleared.
  void CopyFrom(const TXBlockFmt& source, TXReportInterface* report);

  // The block number, taken from the report root's counter on first demand;
  // -1 while the block has no report.
  int GetBlockId();
  int GetBlockNumber() const { return m_nBlockNumber; }
  // A block made to stand in another's place (a change of kind) keeps its
  // number, so that what was bound to the other finds it again.
  void TakeNumberOf(const TXBlockFmt& other) { m_nBlockNumber = other.m_nBlockNumber; }
  // ... and what the Format pages set on the other: colours, pattern,
  // borders, the option words, the keep flag and the calculation variable
  // (tables and crosstabs also their copies across the page).
  virtual void TakeSettingsOf(const TXBlockFmt& source);

  // True when the name is the kind's default name: its text, one blank,
  // then only digits (possibly none). Kinds other than 1, 2, 5 never have one.
  bool HasDefaultName() const;
  // True when every cell directly in the block's zones is empty (or there
  // is none).
  bool IsEmpty() const;
  // The report's number-format list; null without a report.
  TXNumberFormatList* GetNumberFormatList() const;
  // Removes the variables from the whole document; failure without a report.
  TXSuccess RemoveVariablesFromDocument(const TXArrayULong& variables);

  // Change levels. Raising sets the block's level (unless already higher)
  // and walks up to enclosing blocks whose level is lower.
  static void PropagateChangeLevel(TXBlockFmt* block, int level);
  static int GetChangeLevel(const TXBlockFmt* block) { return block ? block->m_nChangeLevel : 0; }
  int GetChangeLevel() const { return m_nChangeLevel; }
  // The block that encloses this one (through its row caption band); null
  // for an unplaced block.
  TXBlockFmt* GetEnclosingBlock() const;

  // Accessors.
  int GetBlockKind() const { return static_cast<int>(m_nBlockKind); }
  void SetBlockKind(int kind) { m_nBlockKind = static_cast<uint32_t>(kind); }
  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  TXReportInterface* GetOwnerReport() const { return m_pReport; }
  void SetOwnerReport(TXReportInterface* report) { m_pReport = report; }
  TXVariableDictionnary* GetDictionary() const { return m_pDictionary; }
  void SetDictionary(TXVariableDictionnary* d) { m_pDictionary = d; }
  TXBorderGroup* GetBorderGroup() const { return m_pBorderGroup.get(); }
  TXFilterList* GetFilterList() const { return m_pFilterList.get(); }
  // Axis 0 or 1; null for another axis or before Init.
  TXSortDescrList* GetSortList(int axis) const;
  TXOwnedPtrArrayOf<TXDrillFilter>& GetDrillFilters() { return m_drillFilters; }
  // Index 0 and 1: level variables of axes 0 and 1; 2: object variables.
  TXArrayULong& GetHiddenVariableArray(int index) { return m_hidden[static_cast<size_t>(index < 0 || index > 2 ? 2 : index)]; }
  // The block measure variable; setting one takes a use of it (and releases
  // the former one's).
  uint32_t GetMeasureVariable() const { return m_nMeasureVariable; }
  void SetMeasureVariable(uint32_t variable);
  TXBlockDescr* GetBlockStructure() const { return m_pBlockDescr.get(); }

  // ---- Axis entries, hidden variables and aggregates.
  // The six aggregates, always in this order.
  static constexpr int kAggregateCount = 6;
  static constexpr const char* kAggregateNames[kAggregateCount] = {"SUM", "COUNT", "AVG", "MIN", "MAX", "PERCENT"};
  // Break levels of the aggregate tables.
  static constexpr int kAggregateLevels = 10;
  using AggregateRow = std::array<int, kAggregateCount>;

  // New entries owned by the caller.
  virtual TXAxisEntry* MakeLevelEntry(int axis, int level) const;
  virtual TXAxisEntry* MakeObjectEntry(int objectAxis, int index) const;
  virtual TXAxisEntry* MakeVariableEntry(uint32_t variable) const;
  virtual void ReleaseEntry(TXAxisEntry* entry) const { delete entry; }
  // Appends an object entry per object of every object axis (axis -1) or
  // a level entry per level of the axis; `clear` empties the list first.
  void CollectEntries(TXOwnedPtrArrayOf<TXAxisEntry>& list, int axis, bool clear) const;
  // Hides (show false) or shows the entry's variable; with `apply` the
  // layout follows (the entry is removed, or placed back).
  virtual TXSuccess SetVariableHidden(const TXAxisEntry* entry, bool show, bool apply);
  virtual bool IsVariableShown(const TXAxisEntry* entry) const;
  // The hidden list of axis 0 or 1 (-1: the object variables).
  virtual void GetHiddenVariables(TXArrayULong& out, int axis) const;
  // Drops a hidden variable for good (and the entry from the layout).
  virtual TXSuccess ForgetHiddenVariable(const TXAxisEntry* entry);
  // Per aggregate, from the flags of GetAggregateFlags: 1 where the flag is
  // 0, 0 where it is set, 2 when the examined levels differ (level -1 walks
  // every valid level from 0). Failure when the block takes no aggregates
  // or the level is not valid.
  virtual TXSuccess GetAggregateStates(const TXAxisEntry* item, int level, bool other, AggregateRow& states);
  // COUNT, MIN and MAX for any known variable; SUM, AVG and PERCENT only
  // for a summable one. Failure (all 0) for an unknown variable.
  virtual TXSuccess GetAggregateAvailability(const TXAxisEntry* entry, AggregateRow& flags) const;
  // Adds or removes one aggregate at a level or all levels (-1); with
  // `check` only answers whether the block takes aggregates.
  virtual TXSuccess SetAggregate(const TXAxisEntry* item, const char* name, int level, bool other, bool on,
                                 bool check);
  void GetAggregateTable(const TXAxisEntry* item, bool other, std::array<AggregateRow, kAggregateLevels>& table);
  void ApplyAggregateTable(const TXAxisEntry* item, bool other,
                           const std::array<AggregateRow, kAggregateLevels>& table);
  TXSuccess RemoveAllAggregates(const TXAxisEntry* item, int level);

  // ---- Sorts, filters and drill filters.
  // Axis non-zero: the sort list of axis 1; 0: of axis 0.
  TXSortDescrList* GetSortDescrList(int axis) const { return GetSortList(axis != 0 ? 1 : 0); }
  // Replaces (and deletes) the sort list of the axis.
  void SetSortDescrList(int axis, TXSortDescrList* list);
  TXSortDescrList* CloneSortDescrList(int axis) const;
  bool HasRankings() const;
  // A ranking of axis 1 (axis 1) or axis 0 (any other) ranks the variable.
  bool HasRankingOn(uint32_t variable, int axis) const;
  // The plain sorts on the variable (or with it as context variable) over
  // the axes (-1: both): order 0 ascending, 1 descending, 2 mixed or none.
  // A measure with a context matches only sorts of that context.
  bool GetSortOrder(uint32_t variable, int& order, int axis, const TXCalcContext* context) const;
  // Gives every matching sort the direction (change level 6 on a change).
  bool SetSortDirection(uint32_t variable, int direction, int axis, const TXCalcContext* context);
  // Turns a matching sort to the direction, else appends a plain sort.
  void AddAscendingSort(int axis, uint32_t variable, const TXCalcContext* context);
  void AddDescendingSort(int axis, uint32_t variable, const TXCalcContext* context);
  // Deletes the plain sorts on the variable, the sorts in its context and
  // the rankings of it (change level 6 when any went).
  void RemoveSorts(uint32_t variable, int axis, const TXCalcContext* context);
  // The same for the variable of item `item` of the calculation structure:
  // a measure is sorted in the item's value context of the axis (of each
  // axis for -1: the common order, 2 when they differ, the one that has a
  // sort otherwise). AddItemSort* with axis -1 choose axis 1 for an item
  // on the column levels only.
  bool GetItemSortOrder(int item, int& order, int axis);
  void AddItemSortAscending(int axis, int item);
  void AddItemSortDescending(int axis, int item);
  void RemoveItemSort(int item, int axis);
  // The variable of item `item` of the calculation structure; 0 without one.
  uint32_t GetItemVariable(int item) const;
  // The first item of the calculation structure showing the variable; -1.
  int FindItemOfVariable(uint32_t variable) const;
  // The axis of an item: 1 for an item on the column levels only, else 0.
  int GetItemAxis(int item) const;
  // True when the axis list holds a sort on the variable.
  bool HasAxisSortFor(uint32_t variable, int axis) const;
  // Refills the ranking's contexts from the block's section variables (up
  // to the ranked variable) and, past them, the axis breaks' variables.
  void FillDescriptorContext(TXRankingDescr* ranking, int axis);
  // Keeps the contexts of the sorts and rankings in step after a variable
  // was added to (or removed from) the block.
  void UpdateVariableUse(uint32_t variable, bool added, int axis);
  // The variables of the section holding the block and the sections after
  // it; for an unplaced block (not a chart) those of its own row chain.
  TXSuccess CollectSectionVariables(TXDWordArray& list) const;
  // Variable tests; false without entry.
  bool IsDimension(uint32_t variable) const;
  bool IsVariableKind5to7(uint32_t variable) const;
  bool IsVariableKind5to7Plain(uint32_t variable) const;
  bool IsVariableKind5or6(uint32_t variable) const;
  bool IsAxisItemKind5to7(int item) const { return IsVariableKind5to7(GetItemVariable(item)); }
  bool IsMeasureVariable(uint32_t variable) const;

  // Replaces (and deletes) the filter list.
  void SetFilterList(TXFilterList* list);
  TXFilterList* CloneFilterList() const;
  bool HasFilterOnVariable(uint32_t variable) const;
  // Merges the filters into the enclosing block's, then empties them.
  void MoveFiltersToOwner();
  // Each drill value joins the filter entry on its variable (made when missing).
  void AddDrillFiltersToFilterList();
  // One entry per variable with the union of its entries' values, first seen first.
  void BuildFilterValueLists();
  // Deletes the sorts and filter entries on the variables, then has the
  // layout drop them.
  TXSuccess RemoveVariables(const TXArrayULong& variables);

  const TXTypedValue* FindDrillValue(uint32_t variable) const;
  // With a value, sets (or creates) the drill filter; with null removes it.
  TXSuccess SetDrillFilterValue(uint32_t variable, const TXTypedValue* value);
  TXSuccess RemoveDrillFilter(uint32_t variable);
  TXDrillFilter* FindOrCreateDrillFilter(uint32_t variable, const TXTypedValue& value);
  virtual TXSuccess RemoveVariablesFromLayout(const TXArrayULong&) { return TXSuccess::Success(); }

  // ---- Drilling through the report's calculator (block_drill.cpp). The
  // drill filters walked are those of the levels of axis 0, in order; the
  // structure is the block's calculation structure, else `structure`. Each
  // fails without the report's calculator, and a failed request of the
  // calculator leaves the filters as they were.
  // Slot 92: the values the variable takes under the other levels' drill values.
  virtual TXSuccess GetDrillListOfValues(uint32_t variable, int32_t& count, TXColumn*& column,
                                         TXBlockDescr* structure = nullptr);
  // Slot 94: whether drilling the variable to the value finds data (with
  // `other`, `count` is the number of its values there); nothing changes.
  virtual TXSuccess SelectDrillValue(uint32_t variable, const TXTypedValue& value, uint32_t other, int32_t& count,
                                     TXBlockDescr* structure);
  // Slot 95: the level's drill value becomes empty and the levels after it
  // take the values that best match theirs under the levels before.
  virtual TXSuccess ResetDrillFilter(uint32_t variable, TXBlockDescr* structure);
  // Slot 96: drills the level's variable to the value (made when missing),
  // the levels after it following; with null the drill filter goes.
  virtual TXSuccess SetDrillFilter(uint32_t variable, const TXTypedValue* value, TXBlockDescr* structure);
  // Slots 97 and 98: the same as SetDrillFilterValue and FindDrillValue for
  // the entry's variable.
  virtual TXSuccess SetEntryDrillFilter(const TXAxisEntry* entry, const TXTypedValue* value);
  virtual const TXTypedValue* GetEntryDrillValue(const TXAxisEntry* entry) const;
  // A drill value that an active filter no longer allows becomes the
  // filter's first value, and the other levels follow.
  void AlignDrillFilters();

  // Confirmations before a sort, ranking or filter is lost: 1 to go on
  // (removed on the user's agreement, or nothing to lose), 0 to stop.
  int ConfirmSortRemoval(const TXAxisEntry* entry);
  int ConfirmRankingRemoval(uint32_t variable, int axis);
  int ConfirmRowRankingRemoval(uint32_t variable);
  int ConfirmItemRankingRemoval(int item, int axis) { return ConfirmRankingRemoval(GetItemVariable(item), axis); }
  // Slots 109, 111 and 112: cells leave the block (109: from its layout
  // first, with confirmation); when a variable is shown nowhere else, its
  // filter goes on the user's agreement and its first sort and ranking on
  // the axes of its item go (112: they move to `replacement` when that
  // may carry them). 109 empties the sorts and filters of a block left
  // without content and succeeds when a cell left the layout; 111 and 112
  // always succeed.
  virtual TXSuccess RemoveCells(const TXPtrArrayOf<TXCellFmt>& cells);
  virtual TXSuccess RemoveCell(TXCellFmt* cell);
  virtual TXSuccess ReplaceCellVariable(TXCellFmt* cell, uint32_t replacement);
  // The resource text with the variable's name for its %s.
  TXString TextWithVariableName(uint32_t textId, uint32_t variable) const;

  // ---- Calculation structure.
  // The block structure enriched with the measure, hidden variables,
  // filters, sorts and drill filters and what they depend on; owned by the
  // block; null without a structure to start from.
  virtual TXBlockDescr* BuildCalcStructure();
  // True when the structure's items (null: the calculation structure's)
  // hold a measure that the dictionary does not exclude from levels.
  bool HasLevelMeasure(const TXBlockDescr* structure) const;
  // "= " + text 28494 + "()": the formula a block is computed with when it
  // has a level measure or its calculation-variable flag is set.
  static std::string LevelMeasureFormula();
  // Filters and both sort lists from the structure; failure for null.
  virtual TXSuccess ApplyStructure(const TXBlockDescr* structure);
  // Whether the calculation structure has that item, with a known variable.
  bool TestAxisItemVariable(int item) const;
  // Passes a request of the data manager to the owning report: the block is
  // computed again at the report's next refresh (change level 6). Failure
  // without report.
  TXSuccess ForwardToReport(int request);
  // Raises the block to level 6, takes copies of the options' filters
  // (drill values realigned to them) and sort lists, has the report laid
  // out again with `update`, and ends the report's user action (kept).
  static void ApplyBlockOptions(TXSuccess& result, TXBlockFmt* block, TXBlockOptionsSource* options, int update);
  // Slot 16: ApplyBlockOptions for flag 0, else none.
  virtual TXApplyOptionsCallback GetApplyOptionsCallback(int flag) const {
    return flag == 0 ? &TXBlockFmt::ApplyBlockOptions : nullptr;
  }
  // Slot 101: a new context (the caller's) in which item `item`'s variable
  // is evaluated: the item's resolved context; with `restrict` and a
  // measure, on two axes only the levels of `axis` up to the item's (and
  // those of no level of the other), plus the variables of the block's
  // sections related to the structure's extra set. Null for a bad item,
  // without structure or when the item cannot be resolved.
  virtual TXCalcContext* MakeItemValueContext(int item, bool restrict, int axis);
  // The text of item `item`'s variable evaluated in the item's resolved
  // context over the report's data (error values as their cell texts).
  // Failure for a bad index, without calculation structure, dictionary or
  // data, without item or variable, or when the variable cannot be
  // evaluated outside a computation (a formula).
  TXSuccess GetAxisItemValueText(int item, TXString& out) const;
  // Slot 100: the same for the item of the entry's variable at the level
  // the entry names (the structure built for the call when the block has
  // none).
  virtual TXCalcContext* MakeEntryValueContext(const TXAxisEntry* entry, bool restrict);
  // Whether the block's section variables (else its variables) come from a
  // data provider other than `name`; an empty `name` takes the first one met.
  bool HasOtherDataProvider(TXString& name) const;
  bool HasSeveralDataProviders() const;
  // The model never changes a block's kind in place.
  bool CanChangeKindInPlace(int) const { return false; }
  TXSuccess ChangeKindInPlace(int) { return TXSuccess::Failure(); }
  // A cell is about to change (0) or has changed (1); nothing here.
  virtual void NotifyCellChange(TXSectionCapItemFmt*, int) {}
  // The page-caption formats of an axis; none for any block.
  TXFirst* GetPageCaptionFormat(int) const { return nullptr; }

  // ---- Virtual operations (base answers).
  virtual TXBlockFmt* Clone(TXReportInterface*) const { return nullptr; }
  virtual TXBlockFmt* CreateEmptyLike() const { return nullptr; }
  virtual int GetSectionCount(int) const { return 1; }
  virtual TXSuccess RefreshSectionVariables() { return TXSuccess::Success(); }
  virtual TXSuccess ResetStructure() { return TXSuccess::Success(); }
  // Slot 22: rebuilds the block from the source block that `source` wraps
  // (its levels, objects, nested blocks, the sorts, filters and drill
  // filters on what it shows, its breaks and aggregates), keeping the
  // source's block number. Failure (the block as far as it came) when a
  // step fails; the source must be another block.
  virtual TXSuccess Restructure(TXStructureNode* source);
  // The source's block number (with a source), new empty filters and sort
  // lists, then ResetStructure.
  TXSuccess InitRestructure(TXStructureNode* own, TXStructureNode* source);
  // Slot 24: the last step of a restructuring; nothing here.
  virtual TXSuccess FinishRestructure(TXStructureNode*) { return TXSuccess::Success(); }
  // Slot 25: the content a new block starts with; none here.
  virtual TXSuccess CreateDefaultContent(TXCellFmt** /*result*/) { return TXSuccess::Success(); }
  // The formatting query of a structure node over this block.
  void GetEntryFormatting(const TXAxisEntry* entry, TXEntryFormatting& out) const;
  // The calculation structure the report computed for this block: for a
  // nested block the copy its enclosing block's structure holds (the one
  // the calculator knows), else its own.
  virtual TXBlockDescr* GetCalcStruct() const;
  virtual int GetLevelAxisCount() const { return 0; }
  virtual int GetAxisCount() const { return GetLevelAxisCount(); }
  virtual TXBlockFmt* ConvertTo(int) const { return nullptr; }
  virtual TXSuccess ConvertFrom(TXBlockFmt*) { return TXSuccess::Failure(); }
  virtual int GetLevelCount(int) const { return 0; }
  virtual uint32_t GetLevelVariable(int, int) const { return 0; }
  virtual int GetObjectAxisCount() const { return 0; }
  virtual int GetObjectCount(int) const { return 0; }
  virtual uint32_t GetObjectVariable(int, int) const { return 0; }
  virtual bool CanAddLevel(int, int, const TXAxisEntry*) const { return false; }
  virtual TXSuccess AddLevel(int, int, const TXAxisEntry*) { return TXSuccess::Failure(); }
  virtual TXSuccess InsertObject(int, int, const TXAxisEntry*) { return TXSuccess::Failure(); }
  // Slot 46: a crosstab's new body line; slot 49: a chart drops an object
  // axis. Neither here.
  virtual TXSuccess InsertObjectLine(int) { return TXSuccess::Failure(); }
  virtual TXSuccess RemoveObjectAxis(int) { return TXSuccess::Failure(); }
  // Slot 67: places the item below the block's content (under `reference`
  // when given); blocks that take items override it.
  virtual TXSuccess PlaceItemAtEnd(TXSectionCapItemFmt*, TXSectionCapItemFmt*) { return TXSuccess::Failure(); }
  virtual bool CanInsertObjectAt(int) const { return false; }
  virtual TXSuccess InsertEmptyObject(int) { return TXSuccess::Success(); }
  virtual bool IsEntryPlaced(const TXAxisEntry*) const { return false; }
  virtual TXSuccess RemoveEntry(const TXAxisEntry*, int) { return TXSuccess::Failure(); }
  virtual TXSuccess GetAggregateFlags(const TXAxisEntry*, int, bool, AggregateRow&) { return TXSuccess::Failure(); }
  virtual TXSuccess AddAggregateAllLevels(const TXAxisEntry*, int, bool, const char*) { return TXSuccess::Failure(); }
  virtual TXSuccess AddAggregate(const TXAxisEntry*, int, bool, const char*) { return TXSuccess::Failure(); }
  virtual TXSuccess RemoveAggregateAllLevels(const TXAxisEntry*, int, bool, const char*) { return TXSuccess::Failure(); }
  virtual TXSuccess RemoveAggregate(const TXAxisEntry*, int, bool, const char*) { return TXSuccess::Failure(); }
  virtual bool ContainsItem(const TXSectionCapItemFmt*) const { return false; }
  virtual bool SupportsAggregates() const { return false; }
  virtual bool IsValidBreakIndex(int) const { return false; }
  // Slot 73; nothing here.
  virtual void GetEntryStyle(const TXAxisEntry*, TXEntryStyle&) const {}
  // Slots 77, 79, 80, 81: the bands of the entry's break as `options` asks;
  // the entry's variable into break `index` (-1 out of its break); whether
  // it may go there; a new break on it at `index` (-1 removes its break).
  virtual TXSuccess SetBreakOptions(const TXAxisEntry*, const TXBreakDescriptor&) { return TXSuccess::Failure(); }
  virtual TXSuccess AddVariableToBreak(int, const TXAxisEntry*) { return TXSuccess::Failure(); }
  virtual bool CanAddVariableToBreak(int, const TXAxisEntry*) const { return false; }
  virtual TXSuccess AddBreak(int, const TXAxisEntry*) { return TXSuccess::Failure(); }
  // Slot 110: takes the cell out of the block's layout (and deletes it),
  // the user asked first (`confirm`) or not (`apply`) where more goes too.
  virtual TXSuccess RemoveCellFromLayout(TXCellFmt*, int, int) { return TXSuccess::Success(); }
  virtual bool AcceptsVariable(uint32_t) const { return true; }
  virtual int GetCellVariableIndex(const TXSectionCapItemFmt*) const { return -1; }
  // Sets the level to 0; report blocks also clear their nested blocks.
  virtual void ClearChangeLevel() { m_nChangeLevel = 0; }
  virtual bool IsCrosstabLike() const { return false; }
  virtual bool IsTableLike() const { return false; }
  virtual bool ContainsCell(const TXSectionCapItemFmt*) const { return false; }
  virtual TXSuccess InsertVariables(const TXArrayULong&) { return TXSuccess::Success(); }
  virtual TXSuccess CollectVariables(TXArrayULong&) const { return TXSuccess::Failure(); }
  virtual TXSuccess Relayout() { return TXSuccess::Success(); }
  // Replaces (and deletes) the block structure; null clears it.
  virtual void SetBlockDescr(TXBlockDescr* structure);
  virtual TXBlockDescr* BuildBlockDescr() { return nullptr; }
  // Replaces (and deletes) the calculation structure; null clears it.
  virtual void SetCalcStruct(TXBlockDescr* structure);
  virtual TXSuccess Validate() { return TXSuccess::Success(); }
  // Slot 104: a new layout of the block for a report view under `parent`
  // (may be null), owned by the caller. The base makes none and fails.
  virtual TXSuccess CreateLayout(std::unique_ptr<TXElementView>& /*layout*/, TXElementView* /*parent*/) {
    return TXSuccess::Failure();
  }

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Stored, copied, not interpreted by the model (the Format dialogs edit some).
  TXRptColor m_backColor;
  TXRptColor m_foreColor;
  uint32_t m_nFillWord = 1;
  uint32_t m_nMeasureOption = 0;
  std::array<uint32_t, 16> m_optionWords{};  // option words 1-16 at 0-15
  int16_t m_nOptionShort1 = 0;
  int16_t m_nOptionShort2 = 0;

 protected:
  // Forget a structure without deleting it (for a block that borrows them).
  void ForgetBlockDescr() { (void)m_pBlockDescr.release(); }
  void ForgetCalcStruct() { (void)m_pCalcStruct.release(); }
  // Collects the items directly in the block's zones (nested blocks not
  // entered); none for a block without zones.
  virtual void CollectZoneItems(TXPtrArrayOf<TXSectionCapItemFmt>& out) const;
  // For every nested block, refills the contexts of its rankings (the sort
  // work fills them; nothing to refill until then).
  virtual void RefreshRankingContexts() {}

 private:
  void DeleteOwned();
  // Colours, pattern, borders and the option words of `source`.
  void CopyLook(const TXBlockFmt& source);
  // The cells directly in the block's zones that show the variable.
  int CountCellsShowing(uint32_t variable) const;
  // A cell's variable is shown no more: its filter (on agreement), and on
  // its item's axes its first sort and ranking, go or (replace) move to
  // the replacement.
  void ForgetVariableOfCell(uint32_t variable, int32_t index, uint32_t replacement, bool replace);
  void ReleaseMeasureUse();
  // The hidden list that concerns an entry.
  TXArrayULong& HiddenListOf(const TXAxisEntry& entry);

  std::unique_ptr<TXBorderGroup> m_pBorderGroup;
  uint32_t m_nMeasureVariable = 0;
  bool m_bMeasureUseTaken = false;
  std::array<TXArrayULong, 3> m_hidden;
  TXVariableDictionnary* m_pDictionary = nullptr;
  uint32_t m_nBlockKind = 0;
  TXString m_name;
  std::unique_ptr<TXFilterList> m_pFilterList;
  std::unique_ptr<TXSortDescrList> m_pSortList1;  // axis 1
  std::unique_ptr<TXSortDescrList> m_pSortList0;  // axis 0
  TXOwnedPtrArrayOf<TXDrillFilter> m_drillFilters;
  std::unique_ptr<TXBlockDescr> m_pBlockDescr;
  TXReportInterface* m_pReport = nullptr;
  std::unique_ptr<TXBlockDescr> m_pCalcStruct;
  int32_t m_nChangeLevel = 0;
  int32_t m_nBlockNumber = -1;
};
