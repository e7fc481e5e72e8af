/*
 * Declares the contract for reading and editing one report block through a tree of nodes, together
 * with the small value types its queries fill in. TXStructureInterface is the abstract list of
 * operations, and TXStructureNode implements it over a wrapped format. A node must first be given
 * a format through Build, which also creates the children; an ownership flag then decides whether
 * a root deletes that format. Callers name a variable with a TXAxisEntry and pass it to an edit,
 * whose TXSuccess tells whether the block took the change. The Transfer helpers carry settings
 * from one variable to another according to a Mode, while the section methods address variables by
 * plain position.
 */
#pragma once
// TXStructureNode: the editing interface of one block of a report. A tree
// of nodes mirrors the nesting of blocks: the root wraps a block format
// (the report's own root, or a working copy the root then owns), each child
// wraps a block placed directly in its parent's zones. Each operation
// answers a query about the wrapped block, or asks the block format whether
// an edit is allowed and then makes it. Operations that change a block take
// a last test-only flag: with it set they only answer whether the edit
// would be accepted and change nothing.
//
//   std::unique_ptr<TXStructureNode> tree(report->BuildStructureTree());  // owns a copy
//   TXAxisEntry* ref = tree->CreateAxisRef(0, 1);
//   if (tree->SetSort(ref, 0, 1, 0, 1).Succeeded()) (void)tree->SetSort(ref, 0, 1, 0, 0);
//   tree->DeleteRef(ref);
//
// A reference to a variable in a block (also known as TXStructureRef) is
// the block's TXAxisEntry. Operation numbers follow the interface: the
// abstract TXStructureInterface has operations 1-111, the node adds
// 112-116. Lines are a crosstab's body lines and a chart's groups. Moving a
// child among its siblings is refused by every block format, so MoveChild
// answers failure.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "layoutaid/rpt_color.h"

// These types appear below only behind pointers, references or a pointer to a vector, so declaring
// them is enough. A source file that looks inside one, or deletes one through its pointer, has to
// include that type's own header, as the tests do for the sort and filter types.
class TXAxisEntry;
class TXBlockDescr;
class TXBlockFmt;
class TXBlockOptionsSource;
class TXColumn;
class TXBreakDescriptor;
class TXCalcContext;
class TXFilterEntry;
class TXFilterList;
class TXReportInterface;
class TXSortDescr;
class TXSortDescrList;
class TXTypedValue;
class TXVariableDictionnary;

using TXStructureRef = TXAxisEntry;

// What GetVariableProperties writes, in order.
struct TXVariableProperties {
  // The default -1 lies outside the range of a list index, so an unset field can be told from
  // position 0.
  int sortIndex = -1;
  int ascending = 0;
  int rankingMarker = -1;
  int rankingKind = 0;
  // Levels count from 1 for a table's first break. With breaks on Region and then Country, Country
  // reads 2; after Country is moved to level 1 it reads 1 and Region reads 2.
  int breakLevel = -1;
  int notFiltered = 1;
  int flag1 = 1;
  int flag2 = 1;
  // Unlike the int fields, the colours have no initialiser here, so what they hold in a fresh
  // struct depends on TXRptColor itself.
  TXRptColor textColor, foreColor, backColor;
  int lastValue = 1;
};

// Six aggregate flags in the order SUM, COUNT, AVG, MIN, MAX, PERCENT.
using TXAggregateFlags = std::array<int, 6>;

// What the drill-value queries answer: the number of values and the
// calculator's column holding them.
struct TXDrillValues {
  // Zero together with the null column below makes a fresh struct read as no values.
  int32_t count = 0;
  // A plain pointer with no destructor behind it: letting the struct go does not release the
  // column.
  TXColumn* column = nullptr;
};

// The routine that applies an edit session's filter and sort lists to a block.
using TXSessionApplier = void (*)(TXSuccess& result, TXBlockFmt* block, TXBlockOptionsSource* options, int update);

// Each numbered operation here is pure virtual, so a concrete class has to override them all
// before it can be created. The declaration order also fixes the order of the virtual slots, so
// code compiled against this header must be rebuilt when an operation is added or moved. The
// Create, Clone and Delete operations are const because they handle objects passed to and from the
// caller and leave the node as it is.
class TXStructureInterface : public TXFirst {
 public:
  // It overrides TXFirst's virtual destructor, so deleting a node through a pointer to this
  // interface still runs the node's own cleanup of children and owned format.
  ~TXStructureInterface() override = default;

  virtual TXVariableDictionnary* GetDictionary() const = 0;                                       // 1
  virtual uint32_t FindVariable(const TXString& key) const = 0;                                   // 2
  virtual int GetBlockKind() const = 0;                                                           // 3
  virtual void GetName(TXString& out) const = 0;                                                  // 4
  virtual int IsNotFreeForm() const = 0;                                                          // 5
  virtual int GetSectionLevel() const = 0;                                                        // 6
  virtual TXStructureInterface* GetParentNode() const = 0;                                        // 7
  virtual TXReportInterface* GetReport() const = 0;                                               // 8
  virtual TXSuccess LocateSelection(TXStructureRef** ref, int* childIndex) = 0;                   // 9
  // Answers a plain function pointer that may be null, so test it before calling. For a table,
  // kind 0 gives TXBlockFmt::ApplyBlockOptions and kind 1 gives null.
  virtual TXSessionApplier GetSessionApplier(int kind) const = 0;                                           // 10
  virtual TXStructureRef* CreateAxisRef(int axis, int index) const = 0;                           // 11
  virtual TXStructureRef* CreateLevelRef(int level, int index) const = 0;                         // 12
  virtual TXStructureRef* CreateVariableRef(uint32_t variable) const = 0;                         // 13
  // Takes back a reference made by one of the three Create operations above. A TXAxisEntry built
  // on the stack works just as well as an argument to the edits, but it ends with its scope and
  // must not be passed here.
  virtual void DeleteRef(TXStructureRef* ref) const = 0;                                          // 14
  virtual int GetAxisCount() const = 0;                                                           // 15
  // The test-only answer agrees with the block's own ConvertTo: a table is accepted for kCrosstab
  // exactly when ConvertTo can produce a block, and an unknown kind such as 99 is refused. A
  // test-only call also leaves GetFormat answering the same pointer.
  virtual TXSuccess ChangeKind(int kind, int option1, int option2, int testOnly) = 0;             // 16
  virtual int GetAxisVariableCount(int axis) const = 0;                                           // 17
  virtual uint32_t GetAxisVariable(int axis, int i) const = 0;                                    // 18
  virtual TXSuccess InsertAxisVariable(int axis, int position, const TXStructureRef* ref, int mode,
                                       int testOnly) = 0;                                         // 19
  // The flags stand in a different order from the other edits: testOnly comes second and confirm
  // last. RemoveVariable(ref, 1, 0) only asks, while RemoveVariable(ref, 0, 1) edits the block.
  virtual TXSuccess RemoveVariable(const TXStructureRef* ref, int testOnly, int confirm) = 0;     // 20
  // Works on variable numbers rather than references, so the caller gives no position for what is
  // to be removed.
  virtual TXSuccess RemoveVariables(const TXArrayULong& variables, int testOnly) = 0;             // 21
  virtual TXSuccess SubstituteVariable(const TXStructureRef* ref, const TXStructureRef* other,
                                       int testOnly) = 0;                                         // 22
  virtual int GetLineCount() const = 0;                                                           // 23
  // A position beyond the end appends: on a chart with one group, InsertLine(5, 0) succeeds and
  // leaves two groups.
  virtual TXSuccess InsertLine(int position, int testOnly) = 0;                                   // 24
  // Both positions must name existing lines. On a chart with two groups, 0 to 1 is accepted, while
  // 0 to 2 and -1 to 0 are refused. Only a chart's groups move; a crosstab refuses even when it
  // has two body lines.
  virtual TXSuccess MoveLine(int from, int to, int testOnly) = 0;                                 // 25
  // The last remaining line is never removed. A chart with two groups refuses position 2, accepts
  // position 1 and then refuses position 0, because one group must stay. A crosstab with two body
  // lines refuses as well.
  virtual TXSuccess RemoveLine(int position, int testOnly) = 0;                                   // 26
  virtual int GetLevelVariableCount(int level) const = 0;                                         // 27
  // An index past the end answers 0, which stands for no variable. In a chart whose first group
  // holds Revenue and Units, level 0 gives Units at index 1 and 0 at index 2, so level here means
  // the line or group.
  virtual uint32_t GetLevelVariable(int level, int i) const = 0;                                  // 28
  virtual TXSuccess InsertLineVariable(int line, int position, const TXStructureRef* ref, int mode,
                                       int testOnly) = 0;                                         // 29
  virtual TXSuccess InsertColumn(int position, int testOnly) = 0;                                 // 30
  virtual TXSuccess ShowVariable(const TXStructureRef* ref, int show, int apply, int testOnly) = 0;  // 31
  virtual int IsVariableShown(const TXStructureRef* ref) const = 0;                               // 32
  virtual void GetHiddenVariables(TXArrayULong& out, int axis) const = 0;                         // 33
  // There is no test-only flag, so this cannot be tried out first: a call that succeeds has
  // changed the block.
  virtual TXSuccess DeleteHiddenVariable(const TXStructureRef* ref) = 0;                          // 34
  virtual int GetChildCount() const = 0;                                                          // 35
  virtual TXStructureInterface* GetChildNode(int i) const = 0;                                    // 36
  virtual void GetChildName(int i, TXString& out) const = 0;                                      // 37
  virtual TXSuccess SetChildName(int i, const TXString& name, int testOnly) = 0;                  // 38
  virtual TXSuccess InsertChild(int index, TXStructureInterface* node, int testOnly) = 0;         // 39
  virtual TXSuccess MoveChild(int index, TXStructureInterface* node, int testOnly) = 0;           // 40
  // On a tree that owns a copy, this takes the block out of the copy along with its node and
  // leaves the report's own block in place.
  virtual TXSuccess RemoveChild(int index, int testOnly) = 0;                                     // 41
  // Level -1 is the parent's own section, 0 its first level, and a level that does not exist is
  // refused. The child is moved rather than rebuilt: the child count stays the same and the child
  // node goes on wrapping the same format.
  virtual TXSuccess InsertChildIntoLevel(int ignored, TXStructureInterface* node, int level,
                                         int testOnly) = 0;                                       // 42
  virtual void GetVariableProperties(const TXStructureRef* ref, TXVariableProperties& out) const = 0;  // 43
  virtual void GetVariableFlags(const TXStructureRef* ref, TXVariableProperties& out) const = 0;  // 44
  // The values come by pointer so that a call can do without them; the tests pass null together
  // with add 0.
  virtual TXSuccess SetFilter(const TXStructureRef* ref, const std::vector<TXTypedValue>* values, int add,
                              int testOnly) = 0;                                                  // 45
  virtual int CanRank(const TXStructureRef* ref) const = 0;                                       // 46
  virtual int ConfirmVariableRemoval(const TXStructureRef* ref) = 0;                              // 47
  virtual int ConfirmRowVariableRemoval(const TXStructureRef* ref) = 0;                           // 48
  // The copy belongs to the caller, who may keep it in a unique_ptr or hand it to
  // DeleteFilterList, but not both. Test the result for null before use.
  virtual TXFilterList* CloneFilterList() const = 0;                                              // 49
  virtual TXSuccess SetFilterList(const TXFilterList* list, int testOnly) = 0;                    // 50
  virtual TXSuccess DeleteFilterList(TXFilterList* list) const = 0;                               // 51
  virtual TXFilterEntry* GetFilterEntry(const TXStructureRef* ref) const = 0;                     // 52
  virtual TXSuccess ReplaceFilterEntry(const TXStructureRef* ref, const TXFilterEntry* entry,
                                       int testOnly) = 0;                                         // 53
  virtual TXSuccess DeleteFilterEntry(TXFilterEntry* entry) const = 0;                            // 54
  virtual TXSortDescrList* CloneSortList(int axis) const = 0;                                     // 55
  virtual TXSuccess DeleteSortList(TXSortDescrList* list) const = 0;                              // 56
  virtual TXSuccess SetSortList(int axis, TXSortDescrList* list) = 0;                             // 57
  // The stored direction runs opposite to the ascending argument of SetSort: a sort made with
  // ascending 0 reads back here as 1.
  virtual int GetSortDirection(const TXStructureRef* ref) const = 0;                              // 58
  virtual TXSuccess SetSortDirection(const TXStructureRef* ref, int value) = 0;                   // 59
  virtual TXSuccess DeleteSortObject(TXFirst* object) const = 0;                                  // 60
  // Puts the variable's sort at index 0 of the axis's list, ahead of those already there. A
  // measure's sort also receives the context that BuildMeasureContext(ref, 1, -1) returns. There
  // is no test-only flag.
  virtual TXSuccess MakePrimarySort(int axis, const TXStructureRef* ref) = 0;                     // 61
  virtual TXSuccess SetDefaultAggregate(const TXStructureRef* ref, int on, int testOnly) = 0;     // 62
  virtual TXSuccess SetDefaultAggregateAlt(const TXStructureRef* ref, int on, int testOnly) = 0;  // 63
  // Position -1 removes the variable's sort and fails when it has none. Position 0 appends, 1
  // inserts first, and a number above the count appends. Starting from an empty list, Region at 0,
  // Country at 1 and Quarter at 9 end as Country, Region, Quarter. A variable that is already
  // sorted is refused a second sort, so a list holds no twins.
  virtual TXSuccess SetSort(const TXStructureRef* ref, int position, int ascending, int skip,
                            int testOnly) = 0;                                                    // 64
  virtual TXSuccess SetSortDirectionAt(const TXStructureRef* ref, int index, int ascending,
                                       int testOnly) = 0;                                         // 65
  virtual TXSuccess SetBreak(const TXStructureRef* ref, int level, int insert, int testOnly) = 0;  // 66
  virtual TXBreakDescriptor* GetBreakDescriptor(const TXStructureRef* ref) const = 0;             // 67
  virtual TXSuccess SetBreakOptions(const TXStructureRef* ref, const TXBreakDescriptor* item,
                                    int testOnly) = 0;                                            // 68
  // Uses the same numbering from 1 as breakLevel, and the other breaks make room: moving Country
  // from 2 to 1 pushes Region from 1 to 2.
  virtual TXSuccess MoveBreak(const TXStructureRef* ref, int level, int testOnly) = 0;            // 69
  // The count comes back through the pointer because the return value is taken by the success
  // code, so check that before reading the count.
  virtual TXSuccess GetAxisItemCount(int axis, int* count) const = 0;                             // 70
  virtual TXSuccess DeleteBreakObject(TXBreakDescriptor* object) const = 0;                       // 71
  virtual TXSuccess GetAvailableAggregates(const TXStructureRef* ref, TXAggregateFlags& out) const = 0;  // 72
  // Each flag is 0 when the aggregate is present, 1 when absent and 2 when mixed. Position -1
  // gathers the answer over the block's break levels: with three levels, SUM on all three gives 0,
  // COUNT on one gives 2, and AVG on none gives 1. Mind the inverted sense when feeding a flag to
  // a setter.
  virtual TXSuccess GetAggregates(const TXStructureRef* ref, int position, int levelKind,
                                  TXAggregateFlags& out) const = 0;                               // 73
  // Here on is the plain sense, 1 to add and 0 to remove, opposite to the flags GetAggregates
  // answers. With position -1 the change goes to all break levels at once.
  virtual TXSuccess SetAggregateSum(const TXStructureRef* ref, int position, int levelKind, int on,
                                    int testOnly) = 0;                                            // 74
  virtual TXSuccess SetAggregateCount(const TXStructureRef* ref, int position, int levelKind, int on,
                                      int testOnly) = 0;                                          // 75
  virtual TXSuccess SetAggregateAvg(const TXStructureRef* ref, int position, int levelKind, int on,
                                    int testOnly) = 0;                                            // 76
  virtual TXSuccess SetAggregateMin(const TXStructureRef* ref, int position, int levelKind, int on,
                                    int testOnly) = 0;                                            // 77
  virtual TXSuccess SetAggregateMax(const TXStructureRef* ref, int position, int levelKind, int on,
                                    int testOnly) = 0;                                            // 78
  virtual TXSuccess SetAggregatePercent(const TXStructureRef* ref, int position, int levelKind, int on,
                                        int testOnly) = 0;                                        // 79
  // The last int stands where the neighbouring edits have their test-only flag, but it is declared
  // as ignored, so passing 1 does not turn the call into a question.
  virtual TXSuccess SetRanking(const TXStructureRef* ref, uint32_t measure, int top, int bottom, int count,
                               int ignored) = 0;                                                  // 80
  // The three ranking transfers take two references to variables of the same block, a first and b
  // second. Their order of move, copy and exchange is the one operations 97-111 repeat for the
  // other settings.
  virtual TXSuccess MoveRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;      // 81
  virtual TXSuccess CopyRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;      // 82
  virtual TXSuccess ExchangeRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;  // 83
  // No test-only flag here or on the drill filter setter below, so neither can be asked in
  // advance.
  virtual TXSuccess ReplaceVariable(const TXStructureRef* ref, uint32_t variable) = 0;            // 84
  virtual TXSuccess SetDrillFilter(const TXStructureRef* ref, const TXTypedValue& value) = 0;     // 85
  // 86: the values `variable` takes under the other levels' drill values.
  virtual TXSuccess GetDrillResult(uint32_t variable, int32_t& count, TXColumn*& column) = 0;     // 86
  // 87: whether drilling `variable` to `value` finds data (`count` of
  // `other`'s values there); nothing changes.
  virtual TXSuccess GetDrillValues(uint32_t variable, const TXTypedValue& value, uint32_t other, int32_t& count,
                                   TXBlockDescr* structure) = 0;                                  // 87
  // 88-91: 86 for the reference's variable or a plain one, computed on the
  // block's calculation structure, else on `structure` (the "In" forms).
  virtual TXSuccess GetDrillValuesOf(TXDrillValues& out, const TXStructureRef* ref) = 0;          // 88
  virtual TXSuccess GetDrillValuesOfIn(TXDrillValues& out, const TXStructureRef* ref,
                                       TXBlockDescr* structure) = 0;                              // 89
  virtual TXSuccess GetDrillValuesOfVariable(TXDrillValues& out, uint32_t variable) = 0;          // 90
  virtual TXSuccess GetDrillValuesOfVariableIn(TXDrillValues& out, uint32_t variable,
                                               TXBlockDescr* structure) = 0;                      // 91
  // The value is const and cannot be changed through this pointer; a new one goes in through
  // SetDrillFilter.
  virtual const TXTypedValue* GetDrillFilterValue(const TXStructureRef* ref) const = 0;           // 92
  // The result is a new object that the caller owns, and it can be null. For Revenue in a table
  // with a break on Region, the context has Region among its dimensions.
  virtual TXCalcContext* BuildMeasureContext(const TXStructureRef* ref, int flag, int index) const = 0;  // 93
  // Like the measure form, it hands over an object the caller must delete. An index of -1 answers
  // null.
  virtual TXCalcContext* BuildItemContext(int index, int flag, int a) const = 0;                  // 94
  virtual TXFirst* GetFormat() const = 0;                                                         // 95
  virtual TXFirst* SetFormat(TXFirst* format, int deleteOld) = 0;                                 // 96
  // Operations 97-111 are five settings in three modes: move, then copy, then exchange, each in
  // the order aggregates, aggregates alternate, sort, break, other. An operation's number is
  // therefore 97 plus 5 times the mode's place plus the setting's place: CopySort is 97 + 5 + 2 =
  // 104 and ExchangeOther is 97 + 10 + 4 = 111.
  virtual TXSuccess MoveAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;     // 97
  virtual TXSuccess MoveAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;  // 98
  virtual TXSuccess MoveSort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;           // 99
  virtual TXSuccess MoveBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;        // 100
  virtual TXSuccess MoveOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;          // 101
  // An aggregate that is mixed over the source's levels is passed over, since one on or off could
  // not describe it. The other five are set on the target, present ones added and absent ones
  // removed.
  virtual TXSuccess CopyAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;     // 102
  virtual TXSuccess CopyAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;  // 103
  // The target's sort takes the source's place in the list. With Country first and Region
  // unsorted, copying Country's sort to Region leaves Region at index 0.
  virtual TXSuccess CopySort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;           // 104
  virtual TXSuccess CopyBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;        // 105
  virtual TXSuccess CopyOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;          // 106
  virtual TXSuccess ExchangeAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;     // 107
  virtual TXSuccess ExchangeAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;  // 108
  virtual TXSuccess ExchangeSort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;           // 109
  virtual TXSuccess ExchangeBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;        // 110
  virtual TXSuccess ExchangeOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) = 0;          // 111
};

// A node owns its children outright, points back to its parent without owning it, and owns its
// format only when the flag says so. A child must therefore not be used after its parent is gone.
// The children sit in unique_ptrs, so code that copies a node does not compile.
class TXStructureNode : public TXStructureInterface {
 public:
  // Leaves a node with no format, no parent and no children. Edits on it are refused rather than
  // crashing; ForwardToReport, for one, answers failure.
  TXStructureNode();
  // Deletes the children, and the format when the node owns it and is a root.
  ~TXStructureNode() override;

  // Stores the three arguments and builds a child (not owning) for every
  // block placed directly in the format's zones; failure, with no child
  // kept, when a child cannot be built. A format that is not a block builds
  // no children.
  TXSuccess Build(TXFirst* format, TXStructureNode* parent, int ownsFormat);
  // Makes the node the owner of `format` (a working copy), as Build's flag.
  void AdoptFormat(TXFirst* format);
  // This is the ownership flag given to Build or set by AdoptFormat, not one of the test-only or
  // variable flags.
  int GetFlag() const { return m_bOwnsFormat; }
  TXStructureNode* GetParent() const { return m_pParent; }
  // An index outside the children gives null: with one child, both -1 and 1 do. The pointer is
  // borrowed and dies with the child or with this node.
  TXStructureNode* GetChild(int index) const;
  // Appends a node as the last child (the node takes it).
  void AddChild(TXStructureNode* child);
  // Removes and deletes the child; false when it is not a child.
  bool RemoveChild(TXStructureNode* child);

  // ---- Operations 1-111.
  TXVariableDictionnary* GetDictionary() const override;
  uint32_t FindVariable(const TXString& key) const override;
  int GetBlockKind() const override;
  void GetName(TXString& out) const override;
  int IsNotFreeForm() const override;
  int GetSectionLevel() const override;
  // Null on a root. GetParent gives the same pointer with the node's own type, for callers that
  // need more than the interface.
  TXStructureInterface* GetParentNode() const override { return m_pParent; }
  TXReportInterface* GetReport() const override;
  TXSuccess LocateSelection(TXStructureRef** ref, int* childIndex) override;
  TXSessionApplier GetSessionApplier(int kind) const override;
  TXStructureRef* CreateAxisRef(int axis, int index) const override;
  TXStructureRef* CreateLevelRef(int level, int index) const override;
  TXStructureRef* CreateVariableRef(uint32_t variable) const override;
  void DeleteRef(TXStructureRef* ref) const override;
  int GetAxisCount() const override;
  TXSuccess ChangeKind(int kind, int option1, int option2, int testOnly) override;
  int GetAxisVariableCount(int axis) const override;
  uint32_t GetAxisVariable(int axis, int i) const override;
  TXSuccess InsertAxisVariable(int axis, int position, const TXStructureRef* ref, int mode, int testOnly) override;
  TXSuccess RemoveVariable(const TXStructureRef* ref, int testOnly, int confirm) override;
  TXSuccess RemoveVariables(const TXArrayULong& variables, int testOnly) override;
  TXSuccess SubstituteVariable(const TXStructureRef* ref, const TXStructureRef* other, int testOnly) override;
  int GetLineCount() const override;
  TXSuccess InsertLine(int position, int testOnly) override;
  TXSuccess MoveLine(int from, int to, int testOnly) override;
  TXSuccess RemoveLine(int position, int testOnly) override;
  int GetLevelVariableCount(int level) const override;
  uint32_t GetLevelVariable(int level, int i) const override;
  TXSuccess InsertLineVariable(int line, int position, const TXStructureRef* ref, int mode, int testOnly) override;
  TXSuccess InsertColumn(int position, int testOnly) override;
  TXSuccess ShowVariable(const TXStructureRef* ref, int show, int apply, int testOnly) override;
  int IsVariableShown(const TXStructureRef* ref) const override;
  void GetHiddenVariables(TXArrayULong& out, int axis) const override;
  TXSuccess DeleteHiddenVariable(const TXStructureRef* ref) override;
  int GetChildCount() const override { return static_cast<int>(m_children.size()); }
  // Goes through GetChild, so an index out of range gives null here too.
  TXStructureInterface* GetChildNode(int i) const override { return GetChild(i); }
  void GetChildName(int i, TXString& out) const override;
  TXSuccess SetChildName(int i, const TXString& name, int testOnly) override;
  TXSuccess InsertChild(int index, TXStructureInterface* node, int testOnly) override;
  TXSuccess MoveChild(int index, TXStructureInterface* node, int testOnly) override;
  TXSuccess RemoveChild(int index, int testOnly) override;
  TXSuccess InsertChildIntoLevel(int ignored, TXStructureInterface* node, int level, int testOnly) override;
  void GetVariableProperties(const TXStructureRef* ref, TXVariableProperties& out) const override;
  void GetVariableFlags(const TXStructureRef* ref, TXVariableProperties& out) const override;
  TXSuccess SetFilter(const TXStructureRef* ref, const std::vector<TXTypedValue>* values, int add,
                      int testOnly) override;
  int CanRank(const TXStructureRef* ref) const override;
  int ConfirmVariableRemoval(const TXStructureRef* ref) override;
  int ConfirmRowVariableRemoval(const TXStructureRef* ref) override;
  TXFilterList* CloneFilterList() const override;
  TXSuccess SetFilterList(const TXFilterList* list, int testOnly) override;
  TXSuccess DeleteFilterList(TXFilterList* list) const override;
  TXFilterEntry* GetFilterEntry(const TXStructureRef* ref) const override;
  TXSuccess ReplaceFilterEntry(const TXStructureRef* ref, const TXFilterEntry* entry, int testOnly) override;
  TXSuccess DeleteFilterEntry(TXFilterEntry* entry) const override;
  TXSortDescrList* CloneSortList(int axis) const override;
  TXSuccess DeleteSortList(TXSortDescrList* list) const override;
  TXSuccess SetSortList(int axis, TXSortDescrList* list) override;
  int GetSortDirection(const TXStructureRef* ref) const override;
  TXSuccess SetSortDirection(const TXStructureRef* ref, int value) override;
  TXSuccess DeleteSortObject(TXFirst* object) const override;
  TXSuccess MakePrimarySort(int axis, const TXStructureRef* ref) override;
  TXSuccess SetDefaultAggregate(const TXStructureRef* ref, int on, int testOnly) override;
  TXSuccess SetDefaultAggregateAlt(const TXStructureRef* ref, int on, int testOnly) override;
  TXSuccess SetSort(const TXStructureRef* ref, int position, int ascending, int skip, int testOnly) override;
  TXSuccess SetSortDirectionAt(const TXStructureRef* ref, int index, int ascending, int testOnly) override;
  TXSuccess SetBreak(const TXStructureRef* ref, int level, int insert, int testOnly) override;
  TXBreakDescriptor* GetBreakDescriptor(const TXStructureRef* ref) const override;
  TXSuccess SetBreakOptions(const TXStructureRef* ref, const TXBreakDescriptor* item, int testOnly) override;
  TXSuccess MoveBreak(const TXStructureRef* ref, int level, int testOnly) override;
  TXSuccess GetAxisItemCount(int axis, int* count) const override;
  TXSuccess DeleteBreakObject(TXBreakDescriptor* object) const override;
  TXSuccess GetAvailableAggregates(const TXStructureRef* ref, TXAggregateFlags& out) const override;
  TXSuccess GetAggregates(const TXStructureRef* ref, int position, int levelKind, TXAggregateFlags& out) const override;
  TXSuccess SetAggregateSum(const TXStructureRef* ref, int position, int levelKind, int on, int testOnly) override;
  TXSuccess SetAggregateCount(const TXStructureRef* ref, int position, int levelKind, int on, int testOnly) override;
  TXSuccess SetAggregateAvg(const TXStructureRef* ref, int position, int levelKind, int on, int testOnly) override;
  TXSuccess SetAggregateMin(const TXStructureRef* ref, int position, int levelKind, int on, int testOnly) override;
  TXSuccess SetAggregateMax(const TXStructureRef* ref, int position, int levelKind, int on, int testOnly) override;
  TXSuccess SetAggregatePercent(const TXStructureRef* ref, int position, int levelKind, int on,
                                int testOnly) override;
  TXSuccess SetRanking(const TXStructureRef* ref, uint32_t measure, int top, int bottom, int count,
                       int ignored) override;
  TXSuccess MoveRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopyRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeRanking(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ReplaceVariable(const TXStructureRef* ref, uint32_t variable) override;
  TXSuccess SetDrillFilter(const TXStructureRef* ref, const TXTypedValue& value) override;
  TXSuccess GetDrillResult(uint32_t variable, int32_t& count, TXColumn*& column) override;
  TXSuccess GetDrillValues(uint32_t variable, const TXTypedValue& value, uint32_t other, int32_t& count,
                           TXBlockDescr* structure) override;
  TXSuccess GetDrillValuesOf(TXDrillValues& out, const TXStructureRef* ref) override;
  TXSuccess GetDrillValuesOfIn(TXDrillValues& out, const TXStructureRef* ref, TXBlockDescr* structure) override;
  TXSuccess GetDrillValuesOfVariable(TXDrillValues& out, uint32_t variable) override;
  TXSuccess GetDrillValuesOfVariableIn(TXDrillValues& out, uint32_t variable, TXBlockDescr* structure) override;
  const TXTypedValue* GetDrillFilterValue(const TXStructureRef* ref) const override;
  TXCalcContext* BuildMeasureContext(const TXStructureRef* ref, int flag, int index) const override;
  TXCalcContext* BuildItemContext(int index, int flag, int a) const override;
  // Borrowed whatever the ownership flag says, and null until a format has been stored. When this
  // is an owning root, the pointer is no longer valid once the node is destroyed.
  TXFirst* GetFormat() const override { return m_pFormat; }
  TXFirst* SetFormat(TXFirst* format, int deleteOld) override;
  TXSuccess MoveAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess MoveAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess MoveSort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess MoveBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess MoveOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopyAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopyAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopySort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopyBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess CopyOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeAggregates(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeAggregatesAlt(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeSort(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeBreakOf(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;
  TXSuccess ExchangeOther(const TXStructureRef* a, const TXStructureRef* b, int testOnly) override;

  // ---- Operations 112-116.
  TXSuccess InsertAxisVariableDefault(int axis, int position, const TXStructureRef* ref, int testOnly);
  // Marks the wrapped block as needing new content: after its change level is cleared, a request
  // of 1 brings it to TXBlockFmt::kLevelContent. A node without a format refuses.
  TXSuccess ForwardToReport(int a, int testOnly);
  // Operation 29 without the mode argument, for callers that have no mode to choose.
  TXSuccess InsertLineVariableDefault(int line, int position, const TXStructureRef* ref, int testOnly);
  // Picks the aggregate by name, such as "SUM", where operations 74-79 each have one fixed.
  TXSuccess SetAggregate(const TXStructureRef* ref, int position, const char* name, int levelKind, int on,
                         int testOnly);
  // The six setters in the order SUM, COUNT, AVG, MAX, MIN, PERCENT, each
  // with on = not its flag (1 absent): GetAggregates' output set again
  // changes nothing.
  TXSuccess SetAggregates(const TXStructureRef* ref, int position, int levelKind, const TXAggregateFlags& absent,
                          int testOnly);

  // ---- The three sections a block's contents page edits: 0 and 1 the
  // level axes, 2 the body (the variables of its lines or groups one after
  // another). Edits go straight into the wrapped block; a section the
  // block does not have holds nothing and refuses every edit.
  int GetSectionVariableCount(int section) const;
  // Body positions run on across lines. A chart with Revenue and Units in its first group and
  // Revenue in its second has body positions 0 and 1 in group 0, and position 2 at index 0 of
  // group 1.
  uint32_t GetSectionVariable(int section, int i) const;
  // Replaces what the array held, so one array can serve several calls: a query for an axis with
  // nothing hidden leaves it empty. The body and the two axes have separate lists, and hiding a
  // variable on one does not hide it on another.
  void GetSectionHiddenVariables(int section, TXArrayULong& out) const;
  // At the position (-1 or past the end: appended, in the body to the last
  // line or group).
  TXSuccess InsertSectionVariable(int section, int position, uint32_t variable);
  // The variable at `from` ends at `to`; a table's column moves with its
  // cells, other sections take the variable out and in again.
  TXSuccess MoveSectionVariable(int section, int from, int to);
  // A position past the end is refused: in a body of two variables, position 2 fails. After a
  // removal the later variables move down by one, so positions read earlier must be read again.
  TXSuccess RemoveSectionVariable(int section, int position);
  // Puts the variable on the section's hidden list (or takes it off); what
  // the section shows is left alone.
  TXSuccess SetSectionVariableHidden(int section, uint32_t variable, bool hidden);

 private:
  // Tells the Transfer helpers below which of the three public forms is wanted, so that the rules
  // for one setting can be kept together instead of once for each form.
  enum class Mode { kMove = 1, kCopy = 2, kExchange = 4 };
  // The format is stored as a plain TXFirst, so the block operations need it seen as a block. A
  // node may hold no format, or one that is not a block, as Build allows; code that uses the
  // result has to be ready for that.
  TXBlockFmt* Block() const;
  // Alone among the Transfer helpers it takes a levelKind, as the aggregate queries and setters
  // do.
  TXSuccess TransferAggregates(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int levelKind,
                               int testOnly);
  TXSuccess TransferSort(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly);
  TXSuccess TransferBreak(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly);
  TXSuccess TransferRanking(const TXStructureRef* a, const TXStructureRef* b, Mode mode, int testOnly);
  // Sort lists are kept for each axis, but SetSort and its relatives receive only a reference, so
  // the axis has to be found from that.
  int SortAxisOf(const TXStructureRef* ref) const;
  // A measure can only be ordered in relation to some dimensions, so its sort carries a context. A
  // dimension sorts by its own values and its sort keeps an empty context.
  void SetMeasureContext(const TXStructureRef* ref, TXSortDescr& sort) const;
  // Takes the interface type because operations such as InsertChildIntoLevel receive the child
  // that way.
  int IndexOf(const TXStructureInterface* node) const;
  // The body line or group and the index in it of a body position; false
  // past the end.
  bool BodySpot(int position, int& line, int& index) const;

  // A raw pointer because ownership is settled at run time: it may belong to the report, to a
  // block that contains it, or to this node.
  TXFirst* m_pFormat = nullptr;
  // Counts only on a root. A child's format is part of its parent block, so deleting it from the
  // child as well would free it twice.
  int m_bOwnsFormat = 0;
  // Their order is the index used by GetChild, SetChildName and RemoveChild. Erasing an entry
  // deletes the whole subtree below it.
  std::vector<std::unique_ptr<TXStructureNode>> m_children;
  // A back link that is not owned; null marks the root, which the destructor relies on when it
  // decides about the format.
  TXStructureNode* m_pParent = nullptr;
};
