#pragma once
// TXTree and TXTreeNode: a general ordered tree whose nodes carry an
// untyped data pointer (the calculation plan keeps one plan node in each).
//
// The tree owns its nodes, never their data: destroying a tree, or removing
// a child, frees the node structure only, and whoever put data into the
// nodes frees it (walk the tree first when it must).
//
//   TXTree tree(rootData);
//   TXTreeNode* a = tree.GetRoot()->AppendChild(dataA);
//   TXTreeNode* b = tree.GetRoot()->InsertChildAt(0, dataB);  // a is now b's child
//   tree.GetRoot()->WalkPreOrder([](TXTreeNode* n) { Visit(n->GetData()); });
//
// Walks visit nodes by position and read the child count afresh at each
// step, so a visitor may append, insert or re-sort nodes anywhere (nodes
// added beside or below the visited one may or may not be reached, and a
// node moved below a newly inserted one may be visited again). A node
// removed while a walk is running is unlinked at once but freed only when
// the outermost walk of its tree ends, so the walk never touches freed
// memory; a removed node's subtree is not walked further.
//
// SortChildren orders siblings with a comparison that answers < 0 when A
// belongs before B. It is a stable insertion sort that moves a node in front
// of its predecessor only when the comparison of predecessor and node
// answers > 0: it terminates and keeps equal (or inconsistently compared)
// siblings in their order for any comparison, even one that is not a strict
// weak ordering.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TXTree;

class TXTreeNode {
 public:
  TXTreeNode(const TXTreeNode&) = delete;
  TXTreeNode& operator=(const TXTreeNode&) = delete;
  ~TXTreeNode();

  void* GetData() const { return m_data; }
  void SetData(void* data) { m_data = data; }
  // Null for the root and for removed nodes.
  TXTreeNode* GetParent() const { return m_parent; }
  TXTree* GetTree() const { return m_tree; }
  // True for a node removed during a walk (it is freed when the walk ends).
  bool IsRemoved() const { return m_removed; }

  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  // Child i, or null out of range.
  TXTreeNode* GetChild(int i) const;
  // Position of a child among this node's children, or -1.
  int IndexOf(const TXTreeNode* child) const;

  // A new last child carrying `data`.
  TXTreeNode* AppendChild(void* data);
  // A new child at position i (clamped to 0..count) carrying `data`; the
  // child formerly at i becomes the new node's only child. At the end (no
  // child at i) the new node is appended without children.
  TXTreeNode* InsertChildAt(int i, void* data);
  // Removes child i with its whole subtree (the nodes' data is not
  // touched). Answers false for a bad position.
  bool RemoveChildAt(int i);
  // Removes a child of this node with its subtree; false when it is not one.
  bool RemoveChild(TXTreeNode* child);

  // Visits this node, then each child subtree in order (pre-order), or each
  // child subtree and then this node (post-order).
  void WalkPreOrder(const std::function<void(TXTreeNode*)>& visit);
  void WalkPostOrder(const std::function<void(TXTreeNode*)>& visit);
  // The number of nodes of this subtree, this node included.
  int CountNodes() const;
  // The first node of this subtree, in pre-order, that `accept` accepts, or
  // null.
  TXTreeNode* FindFirst(const std::function<bool(const TXTreeNode*)>& accept);
  // Sorts the children of this node (and, when `recursive`, of every node
  // below it) with `compare` (a, b) < 0 when a belongs before b.
  void SortChildren(const std::function<int(const TXTreeNode*, const TXTreeNode*)>& compare,
                    bool recursive = true);

 private:
  friend class TXTree;
  TXTreeNode(TXTree* tree, TXTreeNode* parent, void* data) : m_tree(tree), m_parent(parent), m_data(data) {}
  std::unique_ptr<TXTreeNode> Unlink(size_t i);
  void Retire(std::unique_ptr<TXTreeNode> node);
  void MarkRemoved();

  TXTree* m_tree;  // the owner, also while removed and waiting to be freed
  TXTreeNode* m_parent;
  void* m_data;
  bool m_removed = false;
  std::vector<std::unique_ptr<TXTreeNode>> m_children;
};

class TXTree {
 public:
  // A tree with a root node carrying `rootData`.
  explicit TXTree(void* rootData = nullptr);
  TXTree(const TXTree&) = delete;
  TXTree& operator=(const TXTree&) = delete;
  ~TXTree();

  TXTreeNode* GetRoot() const { return m_root.get(); }
  int CountNodes() const { return m_root->CountNodes(); }
  // Whole-tree shorthands for the root's operations.
  void WalkPreOrder(const std::function<void(TXTreeNode*)>& visit) { m_root->WalkPreOrder(visit); }
  void WalkPostOrder(const std::function<void(TXTreeNode*)>& visit) { m_root->WalkPostOrder(visit); }
  TXTreeNode* FindFirst(const std::function<bool(const TXTreeNode*)>& accept) { return m_root->FindFirst(accept); }
  void SortChildren(const std::function<int(const TXTreeNode*, const TXTreeNode*)>& compare) {
    m_root->SortChildren(compare, true);
  }

 private:
  friend class TXTreeNode;
  class WalkScope;
  std::unique_ptr<TXTreeNode> m_root;
  int m_walks = 0;
  std::vector<std::unique_ptr<TXTreeNode>> m_retired;  // removed during a walk
};
