/*
 * Puts together the text of frame, column and plan-node names from the parts passed in, without
 * asking the store whether such a name exists. Apart from two process-wide counters nothing is
 * kept between calls, so equal parts give equal text. A finished name can be a part of the next
 * one, which is how names grow along a chain of sort, ranking, projection and filter steps. A
 * changed pattern changes what other code finds by name: IsCountedColumn, for one, relies on the
 * heads that the two Next functions write.
 */
#include "calcweave/frame_names.h"

#include <atomic>

#include "dataforge/dictionary/filter_list.h"
#include "dataforge/script_quote.h"

TXSuccess TXMakeFilterDecIndexName(const TXString& frameName, TXString& out) {
  out = TXString("FilterDecIndex") + frameName;
  return TXSuccess::Success();
}

TXSuccess TXMakeBreakGetMaxName(const TXString& reportNumber, const TXString& blockNumber, uint32_t number,
                                TXString& out) {
  // The letters R, B and D stay even when a part is empty: report 0 with no block text and number
  // 0 gives R0BD0BreakGetMax.
  out.Format("R%sB%sD%uBreakGetMax", reportNumber, blockNumber, number);
  return TXSuccess::Success();
}

TXSuccess TXMakeInitialGetMinName(const TXString& reportNumber, const TXString& blockNumber, uint32_t number,
                                  TXString& out) {
  out.Format("R%sB%sD%uInitialGetMin", reportNumber, blockNumber, number);
  return TXSuccess::Success();
}

TXSuccess TXMakeProjectorName(const TXString& frameName, TXString& out) {
  out = TXString("P_") + frameName;
  return TXSuccess::Success();
}

namespace txnames {

namespace {
// Atomic, so that threads drawing at the same moment get different numbers. Each kind of column
// has its own counter, so drawing a measure name does not move the description numbers.
std::atomic<uint32_t> g_measureCounter{0};
std::atomic<uint32_t> g_descriptionCounter{0};

TXString Ref(uint32_t v) { return TXString::FromULong(v); }
}  // namespace

TXString ReverseIndexColumn(const TXString& derivedFrame) { return TXString("ReverseIndex") + derivedFrame; }
TXString FilterIndexColumn(const TXString& sourceFrame) { return TXString("FilterIndex_") + sourceFrame; }
TXString GetMaxIndexColumn(const TXString& frame) { return TXString("GetMaxIndex") + frame; }
TXString GetMinIndexColumn(const TXString& frame) { return TXString("GetMinIndex") + frame; }
TXString ValueLookupColumn(const TXString& frame) { return TXString("GetValueIn_") + frame; }
TXString ConstantColumn(const TXString& variableColumn) { return TXString("CONST") + variableColumn; }
// The capitals matter: IsCountedColumn compares with "Measure", so these columns are not taken for
// counted ones.
TXString MeasureInFrameColumn(const TXString& variableColumn) { return TXString("MEASURE_") + variableColumn; }
// BuildSort passes a column that already went through MeasureInFrameColumn, so source S and column
// V9 give S_MEASURE_V9.
TXString MeasureSortKeyColumn(const TXString& frame, const TXString& column) { return frame + "_" + column; }

// The post-increment hands out the old value, so the first name drawn after load is Measure0.
TXString NextMeasureColumn() { return TXString("Measure") + Ref(g_measureCounter++); }
TXString NextDescriptionColumn(const TXString& column) {
  return TXString("ResDesc") + column + "_" + Ref(g_descriptionCounter++);
}
bool IsCountedColumn(const TXString& column) {
  // Both heads are seven characters long, so a single cut serves both comparisons.
  TXString head = column.Left(7);
  return head == "Measure" || head == "ResDesc";
}

TXString ConstantFrame(const TXString& reportNumber) {
  return TXString::Formatted("R%sConstantFrame", reportNumber);
}
TXString RootPrefix(const TXString& reportNumber) { return TXString("R") + reportNumber; }
TXString ChildPrefix(const TXString& prefix, uint32_t position) {
  return TXString::Formatted("%sS%u", prefix, position);
}
// The accumulated part may itself be a join's name, so names nest: adding DP3 to WJoinDP2_DP1
// under prefix W gives WJoinDP3_WJoinDP2_DP1.
TXString JoinFrame(const TXString& prefix, const TXString& next, const TXString& accumulated) {
  return prefix + TXString::Formatted("Join%s_%s", next, accumulated);
}
TXString SortFrame(const TXString& prefix, const TXDWordArray& keys, const TXDWordArray& descending) {
  TXString s = TXString::Formatted("%sSort_", prefix);
  // The flags are read in step with the keys, so there must be at least as many flags as keys. A
  // flag of 1 gives D and any other value gives A.
  for (int i = 0; i < keys.GetSize(); ++i) s += TXString("C") + Ref(keys[i]) + (descending[i] == 1 ? "D" : "A");
  return s;
}
TXString RankingSectionsFrame(const TXString& sortName, const TXDWordArray& keys,
                              const std::vector<TXString>& codes) {
  TXString s = TXString::Formatted("%sRanking_", sortName);
  // A key without a code of its own adds just its reference: keys 5 and 9 with the single code T
  // end in C5TC9.
  for (int i = 0; i < keys.GetSize(); ++i)
    s += TXString("C") + Ref(keys[i]) + (static_cast<size_t>(i) < codes.size() ? codes[static_cast<size_t>(i)] : TXString());
  return s;
}
TXString RankingFrame(const TXString& sortName, const TXDWordArray& keys, const std::vector<TXString>& codes) {
  return RankingSectionsFrame(sortName, keys, codes) + "WithSections";
}
TXString ProjectionFrame(const TXString& prefix, const TXDWordArray& variables, const TXString& sourceFrame) {
  TXString s = TXString::Formatted("%sProj_", prefix);
  // A variable listed twice is written twice here, although BuildProjection puts its column into
  // the script once.
  for (uint32_t v : variables) s += TXString("C") + Ref(v);
  return s + sourceFrame;
}
TXString DrillFrame(const TXString& work, const TXDWordArray& variables) {
  TXString refs;
  // The underscore follows each reference, the last one too, and C is written once in front: 3 and
  // 8 under W give W_C3_8_.
  for (uint32_t v : variables) refs += Ref(v) + "_";
  return TXString::Formatted("%s_C%s", work, refs);
}
TXString BlankLineFilterFrame(const TXString& work) { return TXString::Formatted("%s_C%u", work, 0u); }
TXString FilterValueFrame(const TXString& work, const TXDWordArray& filterVariables) {
  TXString s = work + "ilterValue" + "_";
  for (uint32_t v : filterVariables) s += TXString("C") + Ref(v);
  return s;
}
TXString FilterIntersectionFrame(const TXString& work, const TXDWordArray& filterVariables) {
  TXString s;
  // The first pass sets the stem and later passes append to it, so W with 7 and 11 goes from W_C7
  // to W_C7C11. An empty list gives an empty name, not the bare work name.
  for (int i = 0; i < filterVariables.GetSize(); ++i)
    s = i == 0 ? TXString::Formatted("%s_C%u", work, filterVariables[i])
               : TXString::Formatted("%sC%u", s, filterVariables[i]);
  return s;
}
TXString FailedFilterFrame(const TXString& work) {
  return TXString::Formatted("%sC%u", work + "_FilterFailed", 0u);
}
TXString ProjectionOnVariableFrame(TXVariable v) { return TXString::Formatted("ProjectionOnVariable%u", v); }
TXString SelectionVariableFrame(TXVariable v) { return TXString::Formatted("SelectionVariable%u", v); }
TXString SelectionFilterVariableFrame(TXVariable v) { return TXString::Formatted("SelectionFilterVariable%u", v); }
TXString ProjectionFilterVariableFrame(TXVariable v) { return TXString::Formatted("ProjectionFilterVariable%u", v); }

TXString RootFilterKey(const TXString& reportNumber, const TXString& rankingKey) {
  return TXString::Formatted("R%s_K%s_F", reportNumber, rankingKey);
}
TXString NestedFilterKey(const TXString& reportNumber, const TXString& blockNumber, const TXString& rankingKey) {
  return TXString::Formatted("R%sB%s_K%s_F", reportNumber, blockNumber, rankingKey);
}
TXString RootDrillKey(const TXString& reportNumber) { return TXString::Formatted("R%s_D", reportNumber); }
TXString NestedDrillKey(const TXString& reportNumber, const TXString& blockNumber) {
  return TXString::Formatted("R%sB%s_D", reportNumber, blockNumber);
}
TXString WhereKey(const TXFilterList& where) {
  TXString key;
  for (int i = 0; i < where.GetCount(); ++i) {
    const TXFilterEntry* e = where.GetAt(i);
    if (!e) continue;
    TXString values;
    // The values are joined first and then escaped as one text, while V, the reference and the
    // dash are added outside the escaping. Entries keep their list order, so the same entries in
    // another order give another key.
    for (const TXTypedValue& v : e->GetValues()) values += v.GetText();
    key += TXString("V") + Ref(e->GetVariable()) + "-" + TXQuoteScriptName(values);
  }
  return key;
}
TXString WhereFilterKey(const TXString& frameName, const TXString& whereKey) {
  return TXString::Formatted("Where_%s_%s", frameName, whereKey);
}
TXString SortKeyPart(TXVariable v, bool descending) { return TXString("M") + Ref(v) + (descending ? "d" : "a"); }

}  // namespace txnames
