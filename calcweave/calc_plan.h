#pragma once
// TXCalcPlan: the calculation plan of a report, a tree of TXCalcNode (one
// per frame to derive, parents before children) under a root node of kind
// 'R', with the insertion that merges a new node with an equal or
// compatible one, and the pruning that hands calculation contexts to sorts.
//
// The plan owns the nodes in its tree: destroying it destroys them (the
// executor deletes their frames from the store first). Insert takes a new
// node into the tree, or hands it back when an existing node stands for it:
//
//   TXCalcPlan plan;
//   TXPlanInsertion in = plan.Insert(plan.GetRoot(), TXCalcNode::MakeSort(keys, sorts, nullptr));
//   TXTreeNode* at = in.node;        // the sort's place
//   if (in.notTaken) ...             // merged: the node came back (and dies with `in`)
//   plan.PruneAndMerge([](int percent) { ... });

#include <functional>
#include <memory>
#include <vector>

#include "calcweave/calc_node.h"
#include "calcweave/calc_object.h"
#include "utilkit/tree.h"

// What an insertion did with a node.
struct TXPlanInsertion {
  // The tree node that now stands for the node; null without a place.
  TXTreeNode* node = nullptr;
  // The node itself when the tree did not take it (merged into the node
  // that stands for it, or no place or no node); null when taken.
  std::unique_ptr<TXCalcNode> notTaken;
};

class TXCalcPlan : public TXCalcObject {
 public:
  // A tree whose root carries a new 'R' node.
  TXCalcPlan();
  TXCalcPlan(const TXCalcPlan&) = delete;
  TXCalcPlan& operator=(const TXCalcPlan&) = delete;
  // Destroys every node and the tree.
  ~TXCalcPlan() override;

  TXTree& GetTree() { return m_tree; }
  TXTreeNode* GetRoot() const { return m_tree.GetRoot(); }
  static TXCalcNode* NodeOf(const TXTreeNode* t) { return t ? static_cast<TXCalcNode*>(t->GetData()) : nullptr; }
  // The subtree of t in pre-order (t first).
  static void ListPreOrder(TXTreeNode* t, std::vector<TXTreeNode*>& out);
  // The first node below q that `match` accepts: the subtrees of q's sort
  // children first, then those of its other children, each in pre-order.
  static TXTreeNode* FindBelow(TXTreeNode* q, const std::function<bool(TXTreeNode*)>& match);

  // Places `node` below `at`: merged with an equal or compatible node
  // there (handed back), or taken into the tree (see calc_plan.cpp for the
  // rules of each kind).
  TXPlanInsertion Insert(TXTreeNode* at, std::unique_ptr<TXCalcNode> node);
  // Places projection `node` in the chain of projections of decreasing key
  // counts below sort `sort`; an existing one with as many keys stands for
  // it (handed back).
  TXPlanInsertion InsertIntoProjectionChain(TXTreeNode* sort, std::unique_ptr<TXCalcNode> node);

  // True when the subtree's node is 'X' and every child subtree is.
  static bool IsExcludedSubtree(const TXTreeNode* t);
  // True when every child subtree is excluded (true without children).
  static bool HasOnlyExcludedChildren(const TXTreeNode* t);
  // Removes (and destroys) every child subtree whose node is 'X', below
  // `t`, recursively; answers whether t's own node is 'X' (or, with
  // `keepContexts`, 'C').
  bool RemoveExcludedSubtrees(TXTreeNode* t, bool keepContexts);

  // Sorts siblings, hands every calculation context to a sort that serves
  // it (extending or creating sorts and prefix projections) and removes the
  // excluded nodes. `progress` receives 40, 60 and 80. Always success.
  TXSuccess PruneAndMerge(const std::function<void(int)>& progress);

  // Sets the change kind of every node.
  void MarkAll(TXNodeChange change);
  // Destroys the node data of a subtree (the tree nodes stay, data null).
  static void DestroySubtreeData(TXTreeNode* t);

 private:
  bool AttachContextChain(TXTreeNode* q, TXTreeNode* k);
  // Attaches every context node of the plan, walking it in pre-order.
  void AttachAllContexts();
  // The nearest ancestor of t that is not 'C'.
  static TXTreeNode* NearestNonContextAncestor(TXTreeNode* t);

  // The insertions on raw nodes: `merged` = 1 when the tree did not take
  // `node`.
  TXTreeNode* InsertNode(TXTreeNode* at, TXCalcNode* node, int& merged);
  TXTreeNode* InsertIntoChain(TXTreeNode* sort, TXCalcNode* node, int& merged);
  static TXPlanInsertion Handed(TXTreeNode* at, std::unique_ptr<TXCalcNode> node, int merged);

  TXTree m_tree;
};
