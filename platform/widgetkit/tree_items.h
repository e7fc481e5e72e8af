#pragma once
// The items of a tree control (TXControl::GetTree): each item has a
// handle (a positive number, never reused while the tree lives), text,
// image index, item data, a state word (16: shown dimmed, "hidden"), an
// expanded flag and a chosen flag (several items may be chosen; the caret
// is the last chosen one).
//
//   TXTreeItems& tree = *control->GetTree();
//   TXTreeItem header = tree.InsertItem("Body", 0, 0, kTXTreeRoot, kTXTreeLast);
//   TXTreeItem v = tree.InsertItem("Revenue", 6, id, header, kTXTreeLast);
//   tree.Expand(header, true);
//   tree.Select(v);                         // the one chosen item
//
// Tree order (ItemAt, IndexOf) walks every item, parents before their
// children, whether expanded or not.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"

using TXTreeItem = int;
// The invisible root (insert under it for a top-level item) and the
// insertion places besides a sibling's handle.
inline constexpr TXTreeItem kTXTreeRoot = 0;
inline constexpr TXTreeItem kTXTreeFirst = -1;
inline constexpr TXTreeItem kTXTreeLast = -2;
inline constexpr uint32_t kTXTreeStateHidden = 16;

class TXTreeItems {
 public:
  // Under `parent` (kTXTreeRoot for the top level), after the sibling
  // `after`, first or last. 0 for an unknown parent, or an `after` that is
  // not a child of `parent`.
  TXTreeItem InsertItem(const TXString& text, int image, intptr_t data, TXTreeItem parent, TXTreeItem after);
  // The item and everything under it; false for an unknown item.
  bool DeleteItem(TXTreeItem item);
  void DeleteAllItems();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool Exists(TXTreeItem item) const { return Find(item) != nullptr; }

  // 0 when there is none (the parent of a top-level item is kTXTreeRoot).
  TXTreeItem GetParent(TXTreeItem item) const;
  TXTreeItem GetChild(TXTreeItem item) const;  // the first child; kTXTreeRoot: the first top-level item
  TXTreeItem GetNextSibling(TXTreeItem item) const;
  TXTreeItem GetPrevSibling(TXTreeItem item) const;
  std::vector<TXTreeItem> GetChildren(TXTreeItem item) const;

  TXString GetItemText(TXTreeItem item) const;
  bool SetItemText(TXTreeItem item, const TXString& text);
  intptr_t GetItemData(TXTreeItem item) const;  // 0 for an unknown item
  bool SetItemData(TXTreeItem item, intptr_t data);
  int GetItemImage(TXTreeItem item) const;  // -1 for an unknown item
  bool SetItemImage(TXTreeItem item, int image);
  uint32_t GetItemState(TXTreeItem item) const;
  bool SetItemState(TXTreeItem item, uint32_t state);
  bool Expand(TXTreeItem item, bool expand);
  bool IsExpanded(TXTreeItem item) const;

  // Chooses the item alone (0 chooses nothing); false for an unknown item.
  bool Select(TXTreeItem item);
  // Adds the item to the chosen ones (or takes it out).
  bool SetChosen(TXTreeItem item, bool chosen);
  bool IsChosen(TXTreeItem item) const;
  // The chosen items in tree order.
  std::vector<TXTreeItem> GetChosenItems() const;
  // The last chosen item still chosen; 0 for none.
  TXTreeItem GetSelection() const;

  // Tick boxes beside the items: with them off no item can be ticked.
  void SetCheckBoxes(bool on) { m_checkBoxes = on; }
  bool HasCheckBoxes() const { return m_checkBoxes; }
  // False without tick boxes or for an unknown item.
  bool SetItemCheck(TXTreeItem item, bool ticked);
  bool GetItemCheck(TXTreeItem item) const;

  // Tree order: the item at an index, 0 out of range; the index of an
  // item, -1 for an unknown one.
  TXTreeItem ItemAt(int index) const;
  int IndexOf(TXTreeItem item) const;

 private:
  struct Item {
    TXTreeItem handle = 0;
    TXTreeItem parent = kTXTreeRoot;
    TXString text;
    int image = 0;
    intptr_t data = 0;
    uint32_t state = 0;
    bool expanded = false;
    bool chosen = false;
    bool ticked = false;
  };
  const Item* Find(TXTreeItem item) const;
  Item* Find(TXTreeItem item);
  // Every item in tree order.
  std::vector<const Item*> Ordered() const;
  void AppendSubtree(TXTreeItem parent, std::vector<const Item*>& out) const;

  // Siblings keep their order in this list.
  std::vector<Item> m_items;
  TXTreeItem m_next = 1;
  TXTreeItem m_caret = 0;
  bool m_checkBoxes = false;
};
