/*
 * Builds a tree of derivation nodes and reduces it to sorts with projections below them. Insertion
 * looks for a node that can stand for the new one, extends a sort where that is enough, and
 * reports through `merged` who owns the raw pointer afterwards. Pruning orders siblings, folds
 * context nodes into sorts and prefix projections, cuts the nodes it marked excluded, and makes
 * new sorts for contexts still left. Tree nodes carry plain data pointers, so node data is
 * destroyed before its tree node is dropped.
 */
#include "calcweave/calc_plan.h"

#include <vector>

namespace {
// A tree node without data reads as kFresh, a kind that no test here looks for, so a match on
// another kind also proves that NodeOf is not null.
TXNodeKind KindOf(const TXTreeNode* t) {
  const TXCalcNode* n = TXCalcPlan::NodeOf(t);
  return n ? n->m_cKind : TXNodeKind::kFresh;
}
}  // namespace

TXCalcPlan::TXCalcPlan() : m_tree(new TXCalcNode) {}

TXCalcPlan::~TXCalcPlan() { DestroySubtreeData(m_tree.GetRoot()); }

void TXCalcPlan::DestroySubtreeData(TXTreeNode* t) {
  if (!t) return;
  t->WalkPostOrder([](TXTreeNode* n) {
    delete NodeOf(n);
    n->SetData(nullptr);
  });
}

void TXCalcPlan::MarkAll(TXNodeChange change) {
  m_tree.WalkPreOrder([change](TXTreeNode* n) {
    if (TXCalcNode* c = NodeOf(n)) c->m_cChange = change;
  });
}

TXTreeNode* TXCalcPlan::InsertNode(TXTreeNode* at, TXCalcNode* node, int& merged) {
  merged = 0;
  if (!at || !node) {
    merged = 1;
    return nullptr;
  }
  TXCalcNode* here = NodeOf(at);
  TXTreeNode* result = nullptr;
  if (here && TXCalcNode::Equal(*here, *node)) {
    merged = 1;
    result = at;
  }
  for (int i = 0; !result && i < at->GetChildCount(); ++i) {
    TXCalcNode* c = NodeOf(at->GetChild(i));
    if (c && TXCalcNode::Equal(*c, *node)) {
      merged = 1;
      result = at->GetChild(i);
    }
  }
  if (!result) {
    const TXNodeKind hereKind = KindOf(at);
    switch (node->m_cKind) {
      case TXNodeKind::kProjection: {
        if (hereKind == TXNodeKind::kProjection) {
          result = at->InsertChildAt(0, node);
          break;
        }
        if (hereKind == TXNodeKind::kSort && TXCalcNode::Serves(*here, *node)) {
          result = InsertIntoChain(at, node, merged);
          break;
        }
        // When `at` is a sort that does not serve the projection, the search moves up to its
        // siblings; `at` is among them and may still be extended by the second loop.
        TXTreeNode* scope = (hereKind == TXNodeKind::kSort && at->GetParent()) ? at->GetParent() : at;
        for (int i = 0; !result && i < scope->GetChildCount(); ++i) {
          TXCalcNode* c = NodeOf(scope->GetChild(i));
          if (c && TXCalcNode::Serves(*c, *node)) result = InsertIntoChain(scope->GetChild(i), node, merged);
        }
        // Runs when no child serves the node. A sort that the projection serves is extended, so
        // [v1] with a projection on [v1,v2] becomes [v1,v2], and the projection then goes into its
        // chain.
        for (int i = 0; !result && i < scope->GetChildCount(); ++i) {
          TXCalcNode* c = NodeOf(scope->GetChild(i));
          if (c && c->m_cKind == TXNodeKind::kSort && TXCalcNode::Serves(*node, *c)) {
            TXCalcNode::MergeIntoSort(*c, *node);
            result = InsertIntoChain(scope->GetChild(i), node, merged);
          }
        }
        if (!result) {
          auto sort = std::make_unique<TXCalcNode>();
          TXCalcNode::MakeSortFrom(*sort, *node);
          result = scope->AppendChild(sort.release())->AppendChild(node);
        }
        break;
      }
      case TXNodeKind::kSort: {
        for (int i = 0; !result && i < at->GetChildCount(); ++i) {
          TXCalcNode* c = NodeOf(at->GetChild(i));
          if (!c || c->m_cKind != TXNodeKind::kSort) continue;
          if (TXCalcNode::Serves(*c, *node)) {
            result = at->GetChild(i);
          } else if (TXCalcNode::Serves(*node, *c)) {
            TXCalcNode::MergeIntoSort(*c, *node);
            result = at->GetChild(i);
          }
        }
        if (result)
          merged = 1;
        else
          result = at->AppendChild(node);
        break;
      }
      case TXNodeKind::kContext: {
        if (hereKind != TXNodeKind::kContext) {
          result = at->AppendChild(node);
          break;
        }
        // Contexts widen going down: a child holds at least its parent's variables.
        // AttachContextChain relies on this when it merges a chain from the top.
        if (node->m_contextVariables.ContainsAll(here->m_contextVariables)) {
          result = at->AppendChild(node);
          break;
        }
        // A narrower context below a context: the last child stands for it
        // (none without children); either way the new node is not taken.
        merged = 1;
        result = at->GetChildCount() > 0 ? at->GetChild(at->GetChildCount() - 1) : nullptr;
        break;
      }
      default:
        result = at->AppendChild(node);
        break;
    }
  }
  // A merged node goes back to the caller and may die there, so its block-axis keys are first
  // added to the node that stands for it.
  if (merged && result)
    if (TXCalcNode* r = NodeOf(result)) r->AddBlockAxisKeys(node->m_pBlockAxisKeys.get());
  return result;
}

TXPlanInsertion TXCalcPlan::Handed(TXTreeNode* at, std::unique_ptr<TXCalcNode> node, int merged) {
  TXPlanInsertion in;
  in.node = at;
  // `merged` decides ownership: when it is 0 the pointer is already in the tree, and keeping the
  // unique_ptr would delete the node twice.
  if (merged)
    in.notTaken = std::move(node);
  else
    (void)node.release();  // the tree owns it
  return in;
}

TXPlanInsertion TXCalcPlan::Insert(TXTreeNode* at, std::unique_ptr<TXCalcNode> node) {
  int merged = 0;
  TXTreeNode* placed = InsertNode(at, node.get(), merged);
  return Handed(placed, std::move(node), merged);
}

TXPlanInsertion TXCalcPlan::InsertIntoProjectionChain(TXTreeNode* sort, std::unique_ptr<TXCalcNode> node) {
  int merged = 0;
  TXTreeNode* placed = InsertIntoChain(sort, node.get(), merged);
  return Handed(placed, std::move(node), merged);
}

TXTreeNode* TXCalcPlan::InsertIntoChain(TXTreeNode* sort, TXCalcNode* node, int& merged) {
  merged = 0;
  if (!sort || !node) {
    merged = 1;
    return nullptr;
  }
  if (sort->GetChildCount() != 1) return sort->AppendChild(node);
  const int keys = node->GetKeyCount();
  TXTreeNode* cur = sort;
  // Keeps key counts falling on the way down. In a chain of 3 and 1 keys, a projection on 2 keys
  // passes the first and goes in above the second. Counts alone are compared, so the projections
  // must be prefixes of the same sort keys.
  while (cur->GetChildCount() == 1 && KindOf(cur->GetChild(0)) == TXNodeKind::kProjection) {
    TXTreeNode* c = cur->GetChild(0);
    const int count = NodeOf(c)->GetKeyCount();
    if (count > keys) {
      cur = c;
      continue;
    }
    if (count == keys) {
      merged = 1;
      return c;
    }
    return cur->InsertChildAt(0, node);  // between cur and its shorter projection
  }
  return cur->AppendChild(node);
}

bool TXCalcPlan::IsExcludedSubtree(const TXTreeNode* t) {
  if (!t || KindOf(t) != TXNodeKind::kExcluded) return false;
  return HasOnlyExcludedChildren(t);
}

bool TXCalcPlan::HasOnlyExcludedChildren(const TXTreeNode* t) {
  for (int i = 0; t && i < t->GetChildCount(); ++i)
    if (!IsExcludedSubtree(t->GetChild(i))) return false;
  return true;
}

bool TXCalcPlan::RemoveExcludedSubtrees(TXTreeNode* t, bool keepContexts) {
  if (!t) return false;
  const TXNodeKind kind = KindOf(t);
  // An excluded node is reported without looking below it, so the caller cuts the whole subtree,
  // live children included. `keepContexts` concerns `t` alone, since the recursion passes false.
  if (kind == TXNodeKind::kExcluded || (keepContexts && kind == TXNodeKind::kContext)) return true;
  for (int i = 0; i < t->GetChildCount();) {
    TXTreeNode* c = t->GetChild(i);
    if (RemoveExcludedSubtrees(c, false)) {
      DestroySubtreeData(c);
      t->RemoveChildAt(i);
    } else {
      ++i;
    }
  }
  return false;
}

TXTreeNode* TXCalcPlan::NearestNonContextAncestor(TXTreeNode* t) {
  TXTreeNode* p = t ? t->GetParent() : nullptr;
  while (p && KindOf(p) == TXNodeKind::kContext) p = p->GetParent();
  return p;
}

namespace {
// The context node k and its consecutive context ancestors, k first.
std::vector<TXTreeNode*> ContextChain(TXTreeNode* k) {
  std::vector<TXTreeNode*> chain;
  for (TXTreeNode* c = k; c && KindOf(c) == TXNodeKind::kContext; c = c->GetParent()) chain.push_back(c);
  return chain;
}

void Exclude(TXTreeNode* t) {
  TXCalcNode* n = TXCalcPlan::NodeOf(t);
  n->m_strFrameName = TXString();
  n->m_pFrame = nullptr;
  n->m_cKind = TXNodeKind::kExcluded;
}
}  // namespace

bool TXCalcPlan::AttachContextChain(TXTreeNode* q, TXTreeNode* k) {
  if (!q || !k) return false;
  TXCalcNode* s = NodeOf(q);
  if (s && s->m_cKind == TXNodeKind::kSort) {
    std::vector<TXTreeNode*> chain = ContextChain(k);
    // Nothing is changed until the whole chain is known to fit, so a partial match leaves the sort
    // and the contexts as they were.
    bool fits = !chain.empty();
    for (TXTreeNode* c : chain) {
      const TXCalcNode& cn = *NodeOf(c);
      fits = fits && (TXCalcNode::Serves(*s, cn) || TXCalcNode::Serves(cn, *s));
    }
    if (fits) {
      // Merged from the outermost, narrowest context down, so that its variables come first among
      // the added keys. From an empty sort, {v1} and then {v1,v2} give keys [v1,v2], and the
      // prefixes of length 1 and 2 match the two contexts.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) TXCalcNode::MergeIntoSort(*s, *NodeOf(*it));
      // Innermost first: once k is excluded, a parent with no other live child can be excluded in
      // the same loop.
      for (TXTreeNode* c : chain) {
        auto p = std::make_unique<TXCalcNode>();
        TXCalcNode::MakePrefixProjection(*p, *s, *NodeOf(c));
        InsertIntoProjectionChain(q, std::move(p));
        if (HasOnlyExcludedChildren(c)) Exclude(c);
      }
      return true;
    }
  }
  const int size = NodeOf(k)->GetKeyCount();
  // The first pass tries sorts with as many keys as the context, the second those of another size,
  // so a sort of equal size is preferred. The recursion also reaches sorts below sorts.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < q->GetChildCount(); ++i) {
      TXTreeNode* c = q->GetChild(i);
      if (KindOf(c) != TXNodeKind::kSort) continue;
      const bool sameSize = NodeOf(c)->GetKeyCount() == size;
      if (sameSize != (pass == 0)) continue;
      if (AttachContextChain(c, k)) return true;
    }
  return false;
}

void TXCalcPlan::AttachAllContexts() {
  // An outer context with a live inner one stays 'C' on its own turn and is excluded with the
  // chain of the inner one, later in the walk.
  m_tree.WalkPreOrder([this](TXTreeNode* t) {
    if (KindOf(t) == TXNodeKind::kContext) AttachContextChain(NearestNonContextAncestor(t), t);
  });
}

TXSuccess TXCalcPlan::PruneAndMerge(const std::function<void(int)>& progress) {
  auto report = [&](int percent) {
    if (progress) progress(percent);
  };
  m_tree.SortChildren([](const TXTreeNode* a, const TXTreeNode* b) {
    const TXCalcNode* x = NodeOf(a);
    const TXCalcNode* y = NodeOf(b);
    return (x && y) ? TXCalcNode::Compare(*x, *y) : 0;
  });
  report(40);
  AttachAllContexts();
  report(60);
  RemoveExcludedSubtrees(GetRoot(), false);
  m_tree.WalkPostOrder([this](TXTreeNode* t) {
    if (KindOf(t) != TXNodeKind::kContext) return;
    std::vector<TXTreeNode*> chain = ContextChain(t);
    auto sort = TXCalcNode::MakeSort(TXDWordArray(), nullptr, nullptr);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) TXCalcNode::MergeIntoSort(*sort, *NodeOf(*it));
    // Insert may answer an existing or extended sort instead of the new one, so the projections
    // are cut from the keys of `at`.
    const TXPlanInsertion in = Insert(NearestNonContextAncestor(t), std::move(sort));
    if (TXTreeNode* at = in.node) {
      for (TXTreeNode* c : chain) {
        auto p = std::make_unique<TXCalcNode>();
        TXCalcNode::MakePrefixProjection(*p, *NodeOf(at), *NodeOf(c));
        InsertIntoProjectionChain(at, std::move(p));
        if (HasOnlyExcludedChildren(c)) Exclude(c);
      }
    }
    // The sort just placed may serve other contexts too; attaching them now keeps the walk from
    // making a sort for each.
    AttachAllContexts();
  });
  report(80);
  RemoveExcludedSubtrees(GetRoot(), false);
  return TXSuccess::Success();
}

void TXCalcPlan::ListPreOrder(TXTreeNode* t, std::vector<TXTreeNode*>& out) {
  if (!t) return;
  out.push_back(t);
  for (int i = 0; i < t->GetChildCount(); ++i) ListPreOrder(t->GetChild(i), out);
}

TXTreeNode* TXCalcPlan::FindBelow(TXTreeNode* q, const std::function<bool(TXTreeNode*)>& match) {
  if (!q) return nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < q->GetChildCount(); ++i) {
      TXTreeNode* c = q->GetChild(i);
      const TXCalcNode* cn = NodeOf(c);
      // Pass 0 takes the sort children and pass 1 the rest; a child without node data is skipped
      // in both, with its subtree.
      if (!cn || (cn->m_cKind == TXNodeKind::kSort) != (pass == 0)) continue;
      std::vector<TXTreeNode*> sub;
      ListPreOrder(c, sub);
      for (TXTreeNode* t : sub)
        if (match(t)) return t;
    }
  }
  return nullptr;
}
