#pragma once
// The frame scripts of the calculator: for each plan node kind (join, sort,
// projection, drill selection, blank-line and value filters) the builder
// that names the node's frame and, in create mode, makes the frame in the
// local result store and installs its defining script, with the auxiliary
// columns that link a derived frame to its source (reverse indexes, filter
// indexes). The store operations they work through, and the row links the
// results are read along, are in frame_access.h.
//
// Create mode makes frames and scripts; update mode only computes the
// frame's name (the frame of an unchanged plan exists and recomputes
// itself). A builder answers success and its out name; on failure the out
// name is what was computed so far, and the frame may be missing. Every
// data value enters a script as a literal (TXMakeScriptLiteral), so no value
// can change a script.
//
//   TXScriptArgs a{store, dict, /*joined=*/0, /*create=*/true};
//   TXString name;
//   txscripts::BuildSort(a, "R0", "DP1", keys, descending, nullptr, false, name);

#include <cstdint>
#include <memory>
#include <vector>

#include "calcweave/drill_filter.h"
#include "calcweave/frame_access.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"
#include "utilkit/ordered_set.h"

class TXColumn;
class TXColumnRequest;
class TXFilterList;
class TXFrame;
class TXLocalResultStore;
class TXTreeNode;
class TXVariableDictionnary;
struct TXRankingEntry;

// What every builder works with.
struct TXScriptArgs {
  TXLocalResultStore* store = nullptr;
  TXVariableDictionnary* dict = nullptr;
  // 0 below a single data provider, 1 below a join of several.
  int32_t joined = 0;
  // Create mode (a node to create); update mode (a node recomputed in
  // place) when false.
  bool create = true;
};

namespace txscripts {

// ---- Plan tree helpers.
// The nearest ancestor whose node is a sort; null when none.
TXTreeNode* NearestSortAncestor(const TXTreeNode* node);
// True when `candidate` is the node or one of its ancestors.
bool IsAncestor(const TXTreeNode* node, const TXTreeNode* candidate);

// ---- Condition pieces: ",<frame>/<column>,<literal of value>".
TXString MakeConditionPiece(const TXString& frame, const TXString& column, const TXTypedValue& value);

// ---- Builders.
// Joins the provider frames in the set's order into prefix + "Join<c>_<acc>"
// frames; one name gives that frame itself. `joined` becomes 1 after a
// join. Empty out name on failure.
TXSuccess BuildJoin(const TXScriptArgs& a, const TXString& prefix, const TXStringSet& frames, TXString& out,
                    int32_t& joined);
// "<work>Sort_..." over the source with its "ReverseIndex" source-index
// column. `indexKeys` (optional) names the index column by a second key
// list; with `measure`, measure keys use their "<src>_MEASURE_<col>" column.
TXSuccess BuildSort(const TXScriptArgs& a, const TXString& work, const TXString& source, const TXDWordArray& keys,
                    const TXDWordArray& descending, const TXDWordArray* indexKeys, bool measure, TXString& out);
// "<prefix>Proj_C..<source>": the runs of the source's keys.
TXSuccess BuildProjection(const TXScriptArgs& a, const TXString& prefix, const TXString& source,
                          const TXDWordArray& variables, TXString& out);
// "<work>_C<ref>_..": the source rows equal to every drill value; no frame
// (success, empty name) without drill filters.
TXSuccess BuildDrill(const TXScriptArgs& a, const TXString& work, const TXString& source,
                     const std::vector<std::unique_ptr<TXDrillFilter>>& filters, TXString& out);
// "<work>_C0": the source rows not blank on every key (the ranked
// variables when the key array is empty); no frame without variables.
TXSuccess BuildBlankLineFilter(const TXScriptArgs& a, const TXString& work, const TXString& source,
                               const TXDWordArray& keys,
                               const std::vector<std::unique_ptr<TXRankingEntry>>& rankings, TXString& out);
// The chain of "<work>_C<ref>C<ref>.." intersections of the source with
// one value frame per active filter; `filterFrames` receives each
// intersection. Falls back to "<work>_FilterFailedC0" (all rows) when no
// intersection is made.
//
// `node` is the filter's plan node; its parent's frame is the source. In
// create mode the source frame first gets the columns of the formulas the
// filters need that it lacks: a filtered measure with a formula, and the
// formula variables a condition names (placed row by row, constants in
// `constantFrame`). A filter with a condition formula takes its values
// from the condition instead of its list: the distinct values of its
// variable over the chain frame's rows where the condition holds
// (SelectComplex); the entry's value list is replaced by them. A condition
// that cannot be compiled or evaluated ends the chain like any failed
// filter, and the entry keeps its list. Without a constant frame no
// formula column is made and no condition can be evaluated.
TXSuccess BuildValueFilter(const TXScriptArgs& a, const TXString& work, const TXString& source,
                           TXFilterList& filters, TXFrame* constantFrame, TXTreeNode* node,
                           std::vector<TXFrame*>& filterFrames, TXString& out);
// The complex selection of a filter condition: the frame "__selectCplx1"
// keeps the rows of `frame` where the row script `condition` holds
// (script column "_select"), then "__projectCplx1" holds the distinct
// values of its `column`, ascending (script column "_project"). Both are
// made again on every call. The projection frame, or null on failure.
TXFrame* SelectComplex(TXLocalResultStore* store, const TXString& frame, const TXString& column,
                       const TXString& condition);

}  // namespace txscripts
