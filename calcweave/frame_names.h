#pragma once
// Names of the frames, columns and plan-node keys that the calculator puts
// into the local result store, built by fixed patterns from the report
// number, block numbers, node keys, variable references and earlier names.
//
// The calculator looks every frame up by such a name before it creates one,
// an unchanged plan finds its frames again by the names on its nodes, and
// layout and the results reader rebuild index and break column names with
// the exported operations below; so the same parts always give the same
// name. A data value enters a name only through a where key, and there it
// is escaped by the engine's name rule (TXQuoteScriptName), so no value can
// change a script the name is written into.
//
//   TXString name;
//   TXMakeBreakGetMaxName("0", "2", 1, name);          // "R0B2D1BreakGetMax"
//   txnames::SortFrame("W", keys, flags);              // "WSort_C5AC9D"
//
// The TXMake...Name operations always succeed; callers may drop the answer.

#include <cstdint>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"

class TXFilterList;

// ---- Exported column-name operations (each always succeeds).

// "FilterDecIndex" + frame name.
TXSuccess TXMakeFilterDecIndexName(const TXString& frameName, TXString& out);
// "R<report>B<block>D<number>BreakGetMax"; the block text is empty for the
// root block.
TXSuccess TXMakeBreakGetMaxName(const TXString& reportNumber, const TXString& blockNumber, uint32_t number,
                                TXString& out);
// "R<report>B<block>D<number>InitialGetMin".
TXSuccess TXMakeInitialGetMinName(const TXString& reportNumber, const TXString& blockNumber, uint32_t number,
                                  TXString& out);
// "P_" + frame name.
TXSuccess TXMakeProjectorName(const TXString& frameName, TXString& out);

namespace txnames {

// ---- Column names.
inline constexpr const char* kIndex = "Index";
inline constexpr const char* kIndex1 = "Index1";
inline constexpr const char* kDeletedLines = "DeletedLines";

TXString ReverseIndexColumn(const TXString& derivedFrame);  // "ReverseIndex" + name
TXString FilterIndexColumn(const TXString& sourceFrame);    // "FilterIndex_" + name
TXString GetMaxIndexColumn(const TXString& frame);          // "GetMaxIndex" + name
TXString GetMinIndexColumn(const TXString& frame);          // "GetMinIndex" + name
TXString ValueLookupColumn(const TXString& frame);          // "GetValueIn_" + name
TXString ConstantColumn(const TXString& variableColumn);    // "CONST" + column
TXString MeasureInFrameColumn(const TXString& variableColumn);  // "MEASURE_" + column
// frame + "_" + column: the measure column a re-sort orders by.
TXString MeasureSortKeyColumn(const TXString& frame, const TXString& column);
// "Measure<n>" and "ResDesc<column>_<n>": each call draws the next number of
// its own process-wide counter (from 0 at load, never reset), so the name
// is unique in the process.
TXString NextMeasureColumn();
TXString NextDescriptionColumn(const TXString& column);
// True for a column that an unchanged plan cleans before it runs again: its
// name begins with "Measure" or "ResDesc" (seven characters compared).
bool IsCountedColumn(const TXString& column);

// ---- Frame names.
TXString ConstantFrame(const TXString& reportNumber);  // "R<n>ConstantFrame"
TXString RootPrefix(const TXString& reportNumber);     // "R<n>"
// The prefix of the child at `position` of a join's child: prefix + "S<pos>".
TXString ChildPrefix(const TXString& prefix, uint32_t position);
// prefix + "Join<next>_<accumulated>".
TXString JoinFrame(const TXString& prefix, const TXString& next, const TXString& accumulated);
// prefix + "Sort_" + 'C' ref ('A' | 'D') per key; flags[i] = 1 descending.
TXString SortFrame(const TXString& prefix, const TXDWordArray& keys, const TXDWordArray& descending);
// sortName + "Ranking_" + 'C' ref + code per key + "WithSections"; codes
// are "T", "B" or "TB".
TXString RankingFrame(const TXString& sortName, const TXDWordArray& keys, const std::vector<TXString>& codes);
// The ranking's sections frame: the ranking frame's name without its
// "WithSections" end.
TXString RankingSectionsFrame(const TXString& sortName, const TXDWordArray& keys,
                              const std::vector<TXString>& codes);
// prefix + "Proj_" + 'C' ref per variable + source frame name.
TXString ProjectionFrame(const TXString& prefix, const TXDWordArray& variables, const TXString& sourceFrame);
// work + "_C" + ref + "_" per drilled variable.
TXString DrillFrame(const TXString& work, const TXDWordArray& variables);
// work + "_C0".
TXString BlankLineFilterFrame(const TXString& work);
// work + "ilterValue_" + 'C' ref per filter so far.
TXString FilterValueFrame(const TXString& work, const TXDWordArray& filterVariables);
// work + "_C" + ref for the first filter, then + 'C' ref per further one.
TXString FilterIntersectionFrame(const TXString& work, const TXDWordArray& filterVariables);
// work + "_FilterFailed" + "C0".
TXString FailedFilterFrame(const TXString& work);
inline constexpr const char* kSelectComplexFrame = "__selectCplx1";
inline constexpr const char* kProjectComplexFrame = "__projectCplx1";
TXString ProjectionOnVariableFrame(TXVariable v);      // "ProjectionOnVariable<v>"
TXString SelectionVariableFrame(TXVariable v);         // "SelectionVariable<v>"
TXString SelectionFilterVariableFrame(TXVariable v);   // "SelectionFilterVariable<v>"
TXString ProjectionFilterVariableFrame(TXVariable v);  // "ProjectionFilterVariable<v>"

// ---- Plan-node keys.
// The ranking key of a filter node: ref + "T", "B" or "TB" per ranking.
// A root filter: "R<report>_K<ranking key>_F"; a nested block's:
// "R<report>B<block>_K<ranking key>_F".
TXString RootFilterKey(const TXString& reportNumber, const TXString& rankingKey);
TXString NestedFilterKey(const TXString& reportNumber, const TXString& blockNumber, const TXString& rankingKey);
// "R<report>_D" and "R<report>B<block>_D".
TXString RootDrillKey(const TXString& reportNumber);
TXString NestedDrillKey(const TXString& reportNumber, const TXString& blockNumber);
// "V" ref "-" and the value texts run together, per where entry; the value
// texts are escaped by the engine's name rule.
TXString WhereKey(const TXFilterList& where);
// "Where_<frame>_<where key>".
TXString WhereFilterKey(const TXString& frameName, const TXString& whereKey);
// A sort node's key part for one extended key: "M" ref "a" | "d".
TXString SortKeyPart(TXVariable v, bool descending);

}  // namespace txnames
