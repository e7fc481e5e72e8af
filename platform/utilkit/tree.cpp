#include "utilkit/tree.h"

#include <algorithm>

// Counts the walks running on a tree; nodes removed meanwhile are kept alive
// until the outermost one ends.
class TXTree::WalkScope {
 public:
  explicit WalkScope(TXTree* tree) : m_tree(tree) { ++m_tree->m_walks; }
  ~WalkScope() {
    if (--m_tree->m_walks == 0) m_tree->m_retired.clear();
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  TXTree* m_tree;
};

TXTree::TXTree(void* rootData) : m_root(new TXTreeNode(this, nullptr, rootData)) {}

TXTree::~TXTree() = default;

TXTreeNode::~TXTreeNode() = default;

TXTreeNode* TXTreeNode::GetChild(int i) const {
  return i >= 0 && static_cast<size_t>(i) < m_children.size() ? m_children[static_cast<size_t>(i)].get() : nullptr;
}

int TXTreeNode::IndexOf(const TXTreeNode* child) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i].get() == child) return static_cast<int>(i);
  return -1;
}

TXTreeNode* TXTreeNode::AppendChild(void* data) {
  m_children.push_back(std::unique_ptr<TXTreeNode>(new TXTreeNode(m_tree, this, data)));
  return m_children.back().get();
}

TXTreeNode* TXTreeNode::InsertChildAt(int i, void* data) {
  i = std::clamp(i, 0, GetChildCount());
  if (i == GetChildCount()) return AppendChild(data);
  std::unique_ptr<TXTreeNode> node(new TXTreeNode(m_tree, this, data));
  std::unique_ptr<TXTreeNode>& slot = m_children[static_cast<size_t>(i)];
  slot->m_parent = node.get();
  node->m_children.push_back(std::move(slot));
  slot = std::move(node);
  return slot.get();
}

std::unique_ptr<TXTreeNode> TXTreeNode::Unlink(size_t i) {
  std::unique_ptr<TXTreeNode> node = std::move(m_children[i]);
  m_children.erase(m_children.begin() + static_cast<ptrdiff_t>(i));
  node->m_parent = nullptr;
  return node;
}

void TXTreeNode::MarkRemoved() {
  m_removed = true;
  for (auto& c : m_children) c->MarkRemoved();
}

void TXTreeNode::Retire(std::unique_ptr<TXTreeNode> node) {
  node->MarkRemoved();
  if (m_tree->m_walks > 0) m_tree->m_retired.push_back(std::move(node));
}

bool TXTreeNode::RemoveChildAt(int i) {
  if (i < 0 || static_cast<size_t>(i) >= m_children.size()) return false;
  Retire(Unlink(static_cast<size_t>(i)));
  return true;
}

bool TXTreeNode::RemoveChild(TXTreeNode* child) { return RemoveChildAt(IndexOf(child)); }

namespace {
// Walks the children of `node` by position. After each child's walk the
// position is found again, so insertions before it and its own removal do
// not skip a sibling. Stops when `node` itself was removed.
template <class F>
void WalkChildren(TXTreeNode* node, const F& walkChild) {
  size_t i = 0;
  while (!node->IsRemoved() && i < static_cast<size_t>(node->GetChildCount())) {
    TXTreeNode* child = node->GetChild(static_cast<int>(i));
    walkChild(child);
    int at = node->IndexOf(child);
    if (at >= 0) i = static_cast<size_t>(at) + 1;
  }
}

void PreOrder(TXTreeNode* node, const std::function<void(TXTreeNode*)>& visit) {
  visit(node);
  WalkChildren(node, [&](TXTreeNode* c) { PreOrder(c, visit); });
}

void PostOrder(TXTreeNode* node, const std::function<void(TXTreeNode*)>& visit) {
  WalkChildren(node, [&](TXTreeNode* c) { PostOrder(c, visit); });
  if (!node->IsRemoved()) visit(node);
}
}  // namespace

void TXTreeNode::WalkPreOrder(const std::function<void(TXTreeNode*)>& visit) {
  if (!visit) return;
  TXTree::WalkScope scope(m_tree);
  PreOrder(this, visit);
}

void TXTreeNode::WalkPostOrder(const std::function<void(TXTreeNode*)>& visit) {
  if (!visit) return;
  TXTree::WalkScope scope(m_tree);
  PostOrder(this, visit);
}

int TXTreeNode::CountNodes() const {
  int n = 1;
  for (const auto& c : m_children) n += c->CountNodes();
  return n;
}

TXTreeNode* TXTreeNode::FindFirst(const std::function<bool(const TXTreeNode*)>& accept) {
  if (!accept) return nullptr;
  if (accept(this)) return this;
  for (const auto& c : m_children)
    if (TXTreeNode* found = c->FindFirst(accept)) return found;
  return nullptr;
}

void TXTreeNode::SortChildren(const std::function<int(const TXTreeNode*, const TXTreeNode*)>& compare,
                              bool recursive) {
  if (!compare) return;
  // Insertion sort, never std::sort: the comparisons callers pass need not
  // be strict weak orderings, and equal siblings must keep their order. A
  // node moves only past predecessors that compare strictly after it, so
  // every pass is bounded whatever the comparison answers.
  for (size_t i = 1; i < m_children.size(); ++i)
    for (size_t j = i; j > 0 && compare(m_children[j - 1].get(), m_children[j].get()) > 0; --j)
      std::swap(m_children[j - 1], m_children[j]);
  if (recursive)
    for (const auto& c : m_children) c->SortChildren(compare, true);
}
