#pragma once
// TXRankingPass: the second pass over an executed calculation plan, run when
// some block sorts or ranks on a measure.
//
// Sorts on measures and rankings cannot be built with the other sort frames:
// the measure values exist only once the formula columns are placed and the
// measures carried into the sort frames as "<frame>_MEASURE_<col>" columns.
// The pass then
//  - re-sorts each sort frame that has extended keys on those columns and
//    writes the new order into the old frame's "Index" in place, so that the
//    projections below keep their names and frames;
//  - cuts each ranked sort frame down to the top and bottom values of each
//    section, writing the index columns directly, compacts the sort's source
//    frame and propagates the removal of rows to the source's other derived
//    frames;
//  - recomputes the frames below and refreshes the calculated columns.
//
//   TXRankingPass pass(store, dict, "R0");
//   if (pass.Run(plan->GetRoot())) { /* some frame changed */ }
//
// A source frame without a script of its own (a provider frame) is never
// compacted: its rows are data, so only the ranked sort frame is cut then.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXColumn;
class TXFrame;
class TXLocalResultStore;
class TXTreeNode;
class TXVariableDictionnary;

class TXRankingPass {
 public:
  // `rootPrefix` is the plan execution's prefix at the root ("R" + number).
  TXRankingPass(TXLocalResultStore* store, TXVariableDictionnary* dict, const TXString& rootPrefix);

  // The pass from the plan root, then the refresh walk over the whole plan
  // when something changed below the root. Answers whether it did.
  bool Run(TXTreeNode* root);

  // Cuts the rows of sort node `sort` (whose frame is `sortName`) to the top
  // and bottom values of each section of its last ranking entry. Update mode
  // (`create` false) succeeds at once. A missing frame or a failed script
  // leaves the rows uncut; the temporary frames are deleted in every case.
  // Failure only when the ranking frame cannot be made.
  TXSuccess CutRanking(TXTreeNode* sort, bool create, const TXString& sortName, int32_t joined);

 private:
  struct Record;
  void Pass(TXTreeNode* t, Record& w);
  void Refresh(TXTreeNode* t, Record w);
  // The recompute step of a node that is neither re-sorted nor cut.
  void Recompute(TXTreeNode* t, Record& w);
  // Refreshes the calculated columns of the node's frame after its
  // children (recomputing a projection left out of date first).
  void RefreshAfterChildren(TXTreeNode* t);
  // Re-sorts sort node t on its extended keys; true when its order was
  // rewritten.
  bool Resort(TXTreeNode* t, const TXString& work);
  // Keeps the sort rows `keptRows` (in order) of the ranked sort frame `f`,
  // marks and removes the other rows in its source frame (when derived) and
  // propagates the removal to the source's other derived frames.
  void ApplyCut(TXTreeNode* sort, TXFrame* f, TXColumn* index, const std::vector<int64_t>& keptRows);
  // Applies the row map of `frame` (old row -> new row, -1 removed) to the
  // derived frames of the node's children other than `except`.
  void PropagateDeletions(TXTreeNode* t, TXFrame* frame, const std::vector<int64_t>& map,
                          const TXTreeNode* except);

  TXLocalResultStore* m_pStore;
  TXVariableDictionnary* m_pDictionary;
  TXString m_strRootPrefix;
};
