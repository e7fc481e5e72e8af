#pragma once
// TXCalcNode: one node of a calculation plan (calc_plan.h), saying how one
// frame of the local result store derives from its parent node's frame,
// and TXRankingEntry, the record of one ranking a sort or filter node
// carries.
//
// Kinds (TXNodeKind, shown in plan dumps by their letters): 'R' plan root,
// 'I' join of data-provider frames, 'F' filter, 'D' drill selection, 'S'
// sort, 'P' projection, 'C' calculation context (a need that pruning hands
// to a sort), 'X' excluded (removed at pruning), 'N' fresh. Change kinds
// (TXNodeChange): unchanged (as built), create, recompute in place,
// delete.
//
// The comparison and merging operations decide how the planner's
// insertions share frames between blocks:
//
//   std::unique_ptr<TXCalcNode> sort = TXCalcNode::MakeSort(keys, sortList, nullptr);
//   TXCalcNode::Equal(*a, *b);        // same frame
//   TXCalcNode::Serves(*a, *b);       // a's frame can stand for b's
//   TXCalcNode::MergeIntoSort(*a, *b);  // extend sort a to serve b

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "calcweave/drill_filter.h"
#include "dataforge/dictionary/filter_list.h"
#include "fndkit/tx_string.h"
#include "utilkit/dword_array.h"
#include "utilkit/ordered_set.h"

class TXFrame;
class TXSortDescr;
class TXSortDescrList;
class TXRankingDescr;

// What a node's frame is made by (the letters show in plan dumps).
enum class TXNodeKind : char {
  kFresh = 'N',
  kRoot = 'R',
  kJoin = 'I',
  kFilter = 'F',
  kDrill = 'D',
  kSort = 'S',
  kProjection = 'P',
  kContext = 'C',   // a need that pruning hands to a sort
  kExcluded = 'X',  // removed at pruning
};

// What the next execution does with a node's frame.
enum class TXNodeChange : char {
  kUnchanged = 'S',  // as built
  kCreate = 'A',
  kUpdate = 'U',     // recompute in place
  kDelete = 'D',
};

struct TXRankingEntry {
  // 0: top and bottom count values; otherwise percentages.
  int32_t m_nPercentage = 0;
  // 0 or 1 for filter nodes, 0 for sort nodes.
  int32_t m_nAxis = 0;
  TXVariable m_nRankedVariable = kTXNoVariable;
  TXVariable m_nMeasureVariable = kTXNoVariable;
  TXVariable m_nContextVariable = kTXNoVariable;
  int32_t m_nTopValue = 0;
  int32_t m_nBottomValue = 0;
  // Sort nodes: the ranking's preceding then break variables when it has
  // its context lists, else its context but the last variable; empty for
  // filter nodes.
  TXDWordArray m_contextVariables;

  // The descriptor's fields, for `axis`; context variables left empty.
  static std::unique_ptr<TXRankingEntry> From(const TXRankingDescr& ranking, int32_t axis);
  // The context variables a sort node keeps for the ranking (see above).
  static TXDWordArray SortContextOf(const TXRankingDescr& ranking);
  // The variables whose values make the ranking's sections: the context
  // variables before the ranked variable, each once.
  TXDWordArray GetSectionVariables() const { return SectionsOf(m_contextVariables, m_nRankedVariable); }
  static TXDWordArray SectionsOf(const TXDWordArray& context, TXVariable ranked);
  // Every field but the context variables.
  bool SameAs(const TXRankingEntry& other) const;
};

using TXRankingEntries = std::vector<std::unique_ptr<TXRankingEntry>>;

class TXCalcNode {
 public:
  // Kind 'R' (a plan root), change kind 'S', everything empty.
  TXCalcNode();
  TXCalcNode(const TXCalcNode&) = delete;
  TXCalcNode& operator=(const TXCalcNode&) = delete;
  ~TXCalcNode();

  // 'I' with a copy of the names.
  static std::unique_ptr<TXCalcNode> MakeJoin(const TXStringSet& frameNames);
  // 'D' with the key and a clone of each filter.
  static std::unique_ptr<TXCalcNode> MakeDrill(const TXString& key, const std::vector<const TXDrillFilter*>& filters);
  // 'F' with the key, an empty filter-variable set, a copy of the filter
  // list (none for null) and one ranking entry per ranking of the two sort
  // lists (axis 0 first; either may be null).
  static std::unique_ptr<TXCalcNode> MakeFilter(const TXString& key, const TXFilterList* filters, const TXSortDescrList* sorts0,
                                const TXSortDescrList* sorts1);
  // 'S' on the keys, a key descending when the list sorts on it with
  // direction 1. With extended keys: copies them, takes each one's flag
  // from its descriptor (FindRankingSource), makes a ranking entry for a
  // ranking, and composes the node key ("M" ref "a"|"d" per extended key).
  // An extended key that `sorts` has no descriptor for (a nested block
  // ordering by its parent's measure sorts) takes its direction from the
  // first of the `further` lists that has one, so the block's rows fall in
  // its parent's order.
  static std::unique_ptr<TXCalcNode> MakeSort(const TXDWordArray& keys, const TXSortDescrList* sorts,
                              const TXDWordArray* extendedKeys,
                              std::span<const TXSortDescrList* const> further = {});
  // 'P' on the variables, in order.
  static std::unique_ptr<TXCalcNode> MakeProjection(const TXDWordArray& keys);
  // 'C' on the set.
  static std::unique_ptr<TXCalcNode> MakeContext(const TXDWordSet& variables);

  // ---- Comparison and merging.
  // Same frame (see calc_node.cpp for the rules of each kind).
  static bool Equal(const TXCalcNode& a, const TXCalcNode& b);
  // a has at least |b| elements and starts with b's.
  static bool IsPrefix(const TXDWordArray& a, const TXDWordArray& b);
  // The sibling order used before pruning: -1, 0 or 1 (contexts by size,
  // projections and sorts after other kinds and by key prefix). Not a
  // strict weak ordering (any other pair of equal kinds gives -1 both
  // ways); sort only with a stable insertion sort.
  static int Compare(const TXCalcNode& a, const TXCalcNode& b);
  // 0 same key count, 1 when b has fewer, -1 when b has more.
  static int CompareKeyCount(const TXCalcNode& a, const TXCalcNode& b);
  // a's frame can serve b.
  static bool Serves(const TXCalcNode& a, const TXCalcNode& b);
  // True when the rows of sort s that agree on every variable of the set
  // stand together, so that a projection on them gives one row per value:
  // before the last of them s orders by nothing but them and measures
  // whose context they hold. Always true for a sort without extended keys.
  static bool KeepsGroupsWhole(const TXCalcNode& s, const TXDWordSet& variables);
  // Extends sort a with b's context or keys (and extended keys), and takes
  // b's block-axis keys.
  static void MergeIntoSort(TXCalcNode& a, const TXCalcNode& b);
  // Clears a and makes it an ascending sort on b's context ('C') or keys.
  static void MakeSortFrom(TXCalcNode& a, const TXCalcNode& b);
  // a becomes a projection on sort s's first |k's context| keys.
  static void MakePrefixProjection(TXCalcNode& a, const TXCalcNode& s, const TXCalcNode& k);
  // The descriptor whose context variable, or sorted variable when it has
  // none, is v; null when none.
  static TXSortDescr* FindRankingSource(const TXSortDescrList* sorts, TXVariable v);
  // Appends each variable not yet among a projection's keys.
  void AppendDistinctKeys(const TXDWordArray& variables);
  void AddBlockAxisKey(uint32_t value);
  void AddBlockAxisKeys(const TXDWordSet* values);
  // The number of keys: context size for 'C', key count for 'P' and 'S',
  // 0 otherwise.
  int GetKeyCount() const;

  // ---- Fields (public: the planner and the executor fill them).
  TXNodeKind m_cKind = TXNodeKind::kRoot;
  TXStringSet m_frameNames;                  // 'I'
  TXDWordSet m_filterVariables;              // 'F'
  std::unique_ptr<TXFilterList> m_pFilters;  // 'F', owned copy
  std::vector<std::unique_ptr<TXDrillFilter>> m_drillFilters;  // 'D'
  TXString m_strKey;                         // 'F', 'D', 'S', 'C'
  TXDWordArray m_keys;                       // 'S', 'P' (and the key array of 'F')
  std::unique_ptr<TXDWordArray> m_pExtendedKeys;        // 'S', may be absent
  TXDWordArray m_descending;                            // 'S', one per key
  std::unique_ptr<TXDWordArray> m_pExtendedDescending;  // 'S', one per extended key
  // 'S': the context of each extended key that is a measure.
  std::map<uint32_t, TXDWordSet> m_measureContexts;
  TXRankingEntries m_rankings;               // 'S', 'F'
  TXDWordSet m_contextVariables;             // 'C'
  TXNodeChange m_cChange = TXNodeChange::kUnchanged;
  TXString m_strFrameName;                   // set by execution
  TXFrame* m_pFrame = nullptr;               // not owned
  int32_t m_nJoined = 0;
  int32_t m_nHasRanking = 0;                 // 'S'
  int32_t m_nResorted = 0;                   // 'S'
  std::unique_ptr<TXDWordSet> m_pBlockAxisKeys;  // 'S', 'P', may be absent
  std::vector<TXFrame*> m_filterFrames;      // 'F', frames not owned
};
