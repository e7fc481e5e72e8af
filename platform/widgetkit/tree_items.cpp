/*
 * Keeps a tree as one flat vector whose entries name their parent by handle, so children are found
 * by scanning and siblings stand in the order of their entries. Item getters and setters look
 * their handle up through Find, while tree order is rebuilt by a recursive walk from the root on
 * each request. Pointers from Find and Ordered point into the vector, so an insertion or deletion
 * ends their use.
 */
#include "widgetkit/tree_items.h"

#include <algorithm>

const TXTreeItems::Item* TXTreeItems::Find(TXTreeItem item) const {
  for (const Item& i : m_items)
    if (i.handle == item) return &i;
  return nullptr;
}

TXTreeItems::Item* TXTreeItems::Find(TXTreeItem item) {
  return const_cast<Item*>(static_cast<const TXTreeItems*>(this)->Find(item));
}

TXTreeItem TXTreeItems::InsertItem(const TXString& text, int image, intptr_t data, TXTreeItem parent,
                                   TXTreeItem after) {
  // The root has no entry in the list, since handles start at 1, so it must be exempt from the
  // lookup.
  if (parent != kTXTreeRoot && !Find(parent)) return 0;
  const std::vector<TXTreeItem> siblings = GetChildren(parent);
  // The new item goes into the flat list just after its place among its
  // siblings' entries (sibling order is list order).
  size_t at = m_items.size();
  // The end of the whole list already lies behind every sibling, so kTXTreeLast and the first
  // child of an empty parent need no search. With entries A, B, a2, where a2 is a child of A,
  // inserting a1 first under A gives at = 2 and the list A, B, a1, a2.
  if (after == kTXTreeFirst) {
    if (!siblings.empty()) at = static_cast<size_t>(Find(siblings.front()) - m_items.data());
  } else if (after != kTXTreeLast) {
    if (std::find(siblings.begin(), siblings.end(), after) == siblings.end()) return 0;
    at = static_cast<size_t>(Find(after) - m_items.data()) + 1;
  }
  Item item;
  // A handle is taken only after the checks have passed, so a refused insertion uses up no number.
  item.handle = m_next++;
  item.parent = parent;
  item.text = text;
  item.image = image;
  item.data = data;
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), item);
  return item.handle;
}

bool TXTreeItems::DeleteItem(TXTreeItem item) {
  if (!Find(item)) return false;
  // GetChildren returns a copy, so the loop is undisturbed while the recursive calls erase
  // entries. Without it the children would stay in the list, counted by GetCount but never reached
  // by Ordered.
  for (TXTreeItem child : GetChildren(item)) (void)DeleteItem(child);
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const Item& i) { return i.handle == item; }),
                m_items.end());
  if (m_caret == item) m_caret = 0;
  return true;
}

void TXTreeItems::DeleteAllItems() {
  m_items.clear();
  m_caret = 0;
}

TXTreeItem TXTreeItems::GetParent(TXTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->parent : 0;
}

std::vector<TXTreeItem> TXTreeItems::GetChildren(TXTreeItem item) const {
  std::vector<TXTreeItem> out;
  for (const Item& i : m_items)
    if (i.parent == item) out.push_back(i.handle);
  return out;
}

TXTreeItem TXTreeItems::GetChild(TXTreeItem item) const {
  const std::vector<TXTreeItem> children = GetChildren(item);
  return children.empty() ? 0 : children.front();
}

TXTreeItem TXTreeItems::GetNextSibling(TXTreeItem item) const {
  const Item* i = Find(item);
  if (!i) return 0;
  const std::vector<TXTreeItem> siblings = GetChildren(i->parent);
  // The item was found, so it is among its own parent's children and the search cannot end at
  // end(); at + 1 relies on that.
  auto at = std::find(siblings.begin(), siblings.end(), item);
  return at + 1 == siblings.end() ? 0 : *(at + 1);
}

TXTreeItem TXTreeItems::GetPrevSibling(TXTreeItem item) const {
  const Item* i = Find(item);
  if (!i) return 0;
  const std::vector<TXTreeItem> siblings = GetChildren(i->parent);
  auto at = std::find(siblings.begin(), siblings.end(), item);
  return at == siblings.begin() ? 0 : *(at - 1);
}

TXString TXTreeItems::GetItemText(TXTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->text : TXString();
}

bool TXTreeItems::SetItemText(TXTreeItem item, const TXString& text) {
  Item* i = Find(item);
  if (i) i->text = text;
  return i != nullptr;
}

intptr_t TXTreeItems::GetItemData(TXTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->data : 0;
}

bool TXTreeItems::SetItemData(TXTreeItem item, intptr_t data) {
  Item* i = Find(item);
  if (i) i->data = data;
  return i != nullptr;
}

int TXTreeItems::GetItemImage(TXTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->image : -1;
}

bool TXTreeItems::SetItemImage(TXTreeItem item, int image) {
  Item* i = Find(item);
  if (i) i->image = image;
  return i != nullptr;
}

uint32_t TXTreeItems::GetItemState(TXTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->state : 0;
}

bool TXTreeItems::SetItemState(TXTreeItem item, uint32_t state) {
  Item* i = Find(item);
  if (i) i->state = state;
  return i != nullptr;
}

bool TXTreeItems::Expand(TXTreeItem item, bool expand) {
  Item* i = Find(item);
  if (i) i->expanded = expand;
  return i != nullptr;
}

bool TXTreeItems::IsExpanded(TXTreeItem item) const {
  const Item* i = Find(item);
  return i && i->expanded;
}

bool TXTreeItems::Select(TXTreeItem item) {
  if (item != 0 && !Find(item)) return false;
  // No entry has handle 0, so passing 0 clears every flag.
  for (Item& i : m_items) i.chosen = i.handle == item;
  m_caret = item;
  return true;
}

bool TXTreeItems::SetChosen(TXTreeItem item, bool chosen) {
  Item* i = Find(item);
  if (!i) return false;
  i->chosen = chosen;
  if (chosen) m_caret = item;
  return true;
}

bool TXTreeItems::IsChosen(TXTreeItem item) const {
  const Item* i = Find(item);
  return i && i->chosen;
}

std::vector<TXTreeItem> TXTreeItems::GetChosenItems() const {
  std::vector<TXTreeItem> out;
  for (const Item* i : Ordered())
    if (i->chosen) out.push_back(i->handle);
  return out;
}

TXTreeItem TXTreeItems::GetSelection() const {
  if (IsChosen(m_caret)) return m_caret;
  // When the caret was deleted or taken out of the choice, the last chosen item in tree order
  // stands in, not the most recently chosen one.
  const std::vector<TXTreeItem> chosen = GetChosenItems();
  return chosen.empty() ? 0 : chosen.back();
}

void TXTreeItems::AppendSubtree(TXTreeItem parent, std::vector<const Item*>& out) const {
  for (const Item& i : m_items)
    if (i.parent == parent) {
      out.push_back(&i);
      // The recursion ends because a parent must exist before its child is inserted and is never
      // changed later, so no cycle can form.
      AppendSubtree(i.handle, out);
    }
}

std::vector<const TXTreeItems::Item*> TXTreeItems::Ordered() const {
  std::vector<const Item*> out;
  AppendSubtree(kTXTreeRoot, out);
  return out;
}

TXTreeItem TXTreeItems::ItemAt(int index) const {
  const std::vector<const Item*> ordered = Ordered();
  return index >= 0 && index < static_cast<int>(ordered.size()) ? ordered[static_cast<size_t>(index)]->handle : 0;
}

int TXTreeItems::IndexOf(TXTreeItem item) const {
  const std::vector<const Item*> ordered = Ordered();
  for (size_t i = 0; i < ordered.size(); ++i)
    if (ordered[i]->handle == item) return static_cast<int>(i);
  return -1;
}

bool TXTreeItems::SetItemCheck(TXTreeItem item, bool ticked) {
  Item* i = m_checkBoxes ? Find(item) : nullptr;
  if (!i) return false;
  i->ticked = ticked;
  return true;
}

bool TXTreeItems::GetItemCheck(TXTreeItem item) const {
  // Reads the tick alone: ticks set earlier still show after the tick boxes are turned off.
  const Item* i = Find(item);
  return i && i->ticked;
}
