/*
 * Checks the tree's building, insertion, removal, walking and sorting. Small integers or Item
 * pointers serve as node data, so a tree can be compared as text through Shape and a walk as the
 * list of values it visited. The walk tests change the tree from inside the visitor, which relies
 * on removed nodes staying alive until the walk ends. The sort tests record original positions to
 * see which siblings moved.
 */
#include "utilkit/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Node data in these tests: small ints stored in the data pointer.
void* D(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t V(const TXTreeNode* n) { return reinterpret_cast<intptr_t>(n->GetData()); }

// The tree as text: value(children...), e.g. "0(1,2(3))".
std::string Shape(const TXTreeNode* n) {
  std::string s = std::to_string(V(n));
  if (n->GetChildCount() == 0) return s;
  s += "(";
  for (int i = 0; i < n->GetChildCount(); ++i) s += (i ? "," : "") + Shape(n->GetChild(i));
  return s + ")";
}

std::vector<intptr_t> Walk(TXTree& t, bool pre) {
  std::vector<intptr_t> seen;
  auto visit = [&](TXTreeNode* n) { seen.push_back(V(n)); };
  pre ? t.WalkPreOrder(visit) : t.WalkPostOrder(visit);
  return seen;
}

TEST(Tree, BuildWalkCountAndSearch) {
  TXTree t(D(0));
  TXTreeNode* r = t.GetRoot();
  TXTreeNode* a = r->AppendChild(D(1));
  r->AppendChild(D(2))->AppendChild(D(3));
  a->AppendChild(D(4));
  EXPECT_EQ(Shape(r), "0(1(4),2(3))");
  EXPECT_EQ(Walk(t, true), (std::vector<intptr_t>{0, 1, 4, 2, 3}));
  // Children come before their parent here, so 4 precedes 1, 3 precedes 2, and the root is last.
  EXPECT_EQ(Walk(t, false), (std::vector<intptr_t>{4, 1, 3, 2, 0}));
  EXPECT_EQ(t.CountNodes(), 5);
  EXPECT_EQ(a->GetParent(), r);
  EXPECT_EQ(r->GetParent(), nullptr);
  EXPECT_EQ(r->GetChild(2), nullptr);
  EXPECT_EQ(r->GetChild(-1), nullptr);
  TXTreeNode* found = t.FindFirst([](const TXTreeNode* n) { return V(n) > 2; });
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(V(found), 4);  // pre-order: 4 comes before 3
  EXPECT_EQ(t.FindFirst([](const TXTreeNode*) { return false; }), nullptr);
}

TEST(Tree, InsertAtTakesTheFormerChildAsItsOwn) {
  struct Case {
    int position;
    const char* shape;
  };
  // The root starts with children 1 and 2, so positions 0 and 1 meet an existing child, which must
  // end up below 9, while position 2 is the end.
  const Case cases[] = {
      {0, "0(9(1),2)"},
      {1, "0(1,9(2))"},
      {2, "0(1,2,9)"},   // no child there: appended
      {7, "0(1,2,9)"},   // clamped to the end
      {-3, "0(9(1),2)"}, // clamped to the front
  };
  for (const Case& c : cases) {
    TXTree t(D(0));
    t.GetRoot()->AppendChild(D(1));
    t.GetRoot()->AppendChild(D(2));
    TXTreeNode* n = t.GetRoot()->InsertChildAt(c.position, D(9));
    EXPECT_EQ(Shape(t.GetRoot()), c.shape) << c.position;
    EXPECT_EQ(n->GetParent(), t.GetRoot());
    // Shape reads only the child lists, so a parent pointer still naming the root would go
    // unnoticed without this check.
    for (int i = 0; i < n->GetChildCount(); ++i) EXPECT_EQ(n->GetChild(i)->GetParent(), n);
  }
}

TEST(Tree, RemoveFreesTheSubtreeButNotTheData) {
  int data = 5;
  TXTree t(D(0));
  TXTreeNode* a = t.GetRoot()->AppendChild(&data);
  a->AppendChild(D(2));
  t.GetRoot()->AppendChild(D(3));
  EXPECT_FALSE(t.GetRoot()->RemoveChildAt(5));
  // The root's child 1 is node 3. Its IndexOf answers -1 for a, and RemoveChildAt refuses that
  // position.
  EXPECT_FALSE(t.GetRoot()->GetChild(1)->RemoveChild(a));  // not its child
  EXPECT_TRUE(t.GetRoot()->RemoveChild(a));
  EXPECT_EQ(Shape(t.GetRoot()), "0(3)");
  // The data is a local variable, which the tree must neither free nor change.
  EXPECT_EQ(data, 5);
}

TEST(Tree, VisitorsMayRemoveAndAddNodesDuringAWalk) {
  TXTree t(D(0));
  // Builds 0(1(10),2(20),3(30)).
  for (intptr_t v : {1, 2, 3}) t.GetRoot()->AppendChild(D(v))->AppendChild(D(10 * v));
  std::vector<intptr_t> seen;
  t.WalkPreOrder([&](TXTreeNode* n) {
    seen.push_back(V(n));
    // Removing the visited node itself: its subtree is not walked, the next
    // sibling is not skipped.
    if (V(n) == 2) n->GetParent()->RemoveChild(n);
    // The root's child count is read again at each step, so the appended 4 is still reached by
    // this walk.
    if (V(n) == 3) n->GetParent()->AppendChild(D(4));
  });
  // 20 is missing because node 2 was marked as removed before its children were walked. The root
  // then no longer finds node 2, keeps position 1, and meets 3 there.
  EXPECT_EQ(seen, (std::vector<intptr_t>{0, 1, 10, 2, 3, 30, 4}));
  EXPECT_EQ(Shape(t.GetRoot()), "0(1(10),3(30),4)");
  seen.clear();
  t.WalkPostOrder([&](TXTreeNode* n) {
    seen.push_back(V(n));
    if (V(n) == 10) {
      TXTreeNode* p = n->GetParent();
      // Node 1 is unlinked and marked, but stays allocated until the walk ends, so returning into
      // it is valid.
      p->GetParent()->RemoveChild(p);  // the parent leaves while its child is visited
    }
  });
  // Node 1 is absent: a post-order walk visits a node after its children, and by then it was
  // marked as removed.
  EXPECT_EQ(seen, (std::vector<intptr_t>{10, 30, 3, 4, 0}));
  EXPECT_EQ(Shape(t.GetRoot()), "0(3(30),4)");
}

TEST(Tree, RemovingInsideARemovedSubtreeDuringAWalkIsSafe) {
  TXTree t(D(0));
  TXTreeNode* p = t.GetRoot()->AppendChild(D(1));
  TXTreeNode* x = p->AppendChild(D(2));
  x->AppendChild(D(3))->AppendChild(D(4));
  t.GetRoot()->AppendChild(D(5));
  std::vector<intptr_t> seen;
  t.WalkPreOrder([&](TXTreeNode* n) {
    seen.push_back(V(n));
    if (V(n) == 3) {
      // Marks p and everything below it as removed. The retired list now owns p, and through it x
      // and n.
      t.GetRoot()->RemoveChild(p);  // the grandparent's subtree leaves...
      EXPECT_TRUE(n->IsRemoved());
      // x still lists n as a child, so this succeeds and n moves to the retired list as an entry
      // of its own.
      x->RemoveChild(n);            // ...then the visited node leaves its removed parent
    }
  });
  // Node 4 is skipped because its parent 3 was removed during its own visit. The walks of 2 and 1
  // stop for the same reason, and the root goes on with 5, which has moved up to position 0.
  EXPECT_EQ(seen, (std::vector<intptr_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(Shape(t.GetRoot()), "0(5)");
}

// A node's key and its original position, to check stability.
struct Item {
  int key;
  int order;
};
const Item* I(const TXTreeNode* n) { return static_cast<const Item*>(n->GetData()); }

TEST(Tree, SortIsStableForEqualKeys) {
  std::vector<Item> items{{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}, {2, 5}};
  TXTree t;
  for (Item& i : items) t.GetRoot()->AppendChild(&i);
  t.SortChildren([](const TXTreeNode* a, const TXTreeNode* b) { return I(a)->key - I(b)->key; });
  std::vector<int> order;
  for (int i = 0; i < t.GetRoot()->GetChildCount(); ++i) order.push_back(I(t.GetRoot()->GetChild(i))->order);
  // Key 0 stood at position 4, key 1 at 1 and 3, and key 2 at 0, 2 and 5; within each key the
  // positions still rise.
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0, 2, 5}));
}

TEST(Tree, SortWithComparisonsThatAreNoOrderingKeepsOrderAndEnds) {
  // Like the plan's ordering: same kinds answer -1 both ways, one kind always
  // sorts after the others, and a rule that is not transitive.
  struct Case {
    const char* name;
    int (*compare)(const Item*, const Item*);
    std::vector<int> keys;
    // Left empty when no particular order is expected; the case then checks only that the sort
    // ends and keeps every item.
    std::vector<int> expectedOrder;
  };
  const Case cases[] = {
      {"always -1", [](const Item*, const Item*) { return -1; }, {1, 1, 1, 1}, {0, 1, 2, 3}},
      {"always 0", [](const Item*, const Item*) { return 0; }, {3, 1, 2}, {0, 1, 2}},
      {"kind 9 after others, -1 otherwise",
       [](const Item* a, const Item* b) {
         // Two nodes of one kind never answer above 0, so they do not pass each other. Keys 9, 1,
         // 9, 2, 3 become 1, 2, 3, 9, 9, which is positions 1, 3, 4, 0, 2.
         if ((a->key == 9) != (b->key == 9)) return a->key == 9 ? 1 : -1;
         return -1;
       },
       {9, 1, 9, 2, 3},
       {1, 3, 4, 0, 2}},
      {"rock-paper-scissors",
       [](const Item* a, const Item* b) { return (a->key + 1) % 3 == b->key ? 1 : (a->key == b->key ? 0 : -1); },
       {0, 1, 2, 0, 1, 2},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<Item> items;
    // Filled before the nodes take addresses into it, because a growing vector would move the
    // items and leave those pointers dangling.
    for (size_t i = 0; i < c.keys.size(); ++i) items.push_back({c.keys[i], static_cast<int>(i)});
    TXTree t;
    TXTreeNode* parent = t.GetRoot()->AppendChild(nullptr);  // sorted below the root too
    for (Item& i : items) parent->AppendChild(&i);
    auto compare = c.compare;
    t.SortChildren([compare](const TXTreeNode* a, const TXTreeNode* b) {
      if (!a->GetData() || !b->GetData()) return 0;
      return compare(I(a), I(b));
    });
    ASSERT_EQ(parent->GetChildCount(), static_cast<int>(items.size())) << c.name;
    std::vector<int> order;
    for (int i = 0; i < parent->GetChildCount(); ++i) order.push_back(I(parent->GetChild(i))->order);
    if (!c.expectedOrder.empty()) {
      EXPECT_EQ(order, c.expectedOrder) << c.name;
    }
    // The sorted positions must read 0, 1, 2 and so on, which rules out a duplicated item as well
    // as a missing one.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int>(i)) << c.name;  // nothing lost
  }
}

TEST(Tree, SortReachesEveryLevel) {
  TXTree t(D(0));
  TXTreeNode* a = t.GetRoot()->AppendChild(D(5));
  t.GetRoot()->AppendChild(D(1));
  for (intptr_t v : {9, 7, 8}) a->AppendChild(D(v));
  t.SortChildren([](const TXTreeNode* x, const TXTreeNode* y) { return static_cast<int>(V(x) - V(y)); });
  EXPECT_EQ(Shape(t.GetRoot()), "0(1,5(7,8,9))");
  // Started at node 5, so only its children are reversed; the root's children 1 and 5 keep their
  // order.
  a->SortChildren([](const TXTreeNode* x, const TXTreeNode* y) { return static_cast<int>(V(y) - V(x)); }, false);
  EXPECT_EQ(Shape(t.GetRoot()), "0(1,5(9,8,7))");
}

}  // namespace
