/*
 * Keeps one level's nodes in a vector and binary-searches them by their current offsets; Append
 * does not check the order, so the caller must keep offsets ascending.
 */
#include "layoutcore/render/span_list.h"

#include "layoutcore/interact/outline_node.h"

TXSpanList::~TXSpanList() { DeleteAll(); }

void TXSpanList::DeleteAll() {
  for (TXOutlineNode* node : m_nodes) delete node;
  m_nodes.clear();
}

TXSuccess TXSpanList::Init(TXOutlineNode* owner, int axis) {
  m_pOwner = owner;
  m_nAxis = axis;
  return TXSuccess::Success();
}

TXSuccess TXSpanList::Append(TXOutlineNode* node) {
  if (!node) return TXSuccess::Failure();
  node->SetIndex(GetCount());
  m_nodes.push_back(node);
  return TXSuccess::Success();
}

TXOutlineNode* TXSpanList::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_nodes[static_cast<size_t>(index)] : nullptr;
}

int TXSpanList::FindIndex(int c) const {
  int lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const TXOutlineNode* node = m_nodes[static_cast<size_t>(mid)];
    // The sum is taken in 64 bits, so a large offset plus size cannot overflow int.
    const int64_t o = node->GetOffset(), end = o + node->GetTotalSize();
    if (o <= c && c <= end) return mid;
    // The node does not cover c, so c <= end means c lies before its offset. With nodes 100-200,
    // 200-250 and 300-400, 275 falls between the last two and ends at -1.
    if (c <= end)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

int TXSpanList::FindIndexOrFirst(int c) const {
  const int i = FindIndex(c);
  if (i >= 0 || m_nodes.empty()) return i;
  return c < m_nodes.front()->GetOffset() ? 0 : -1;
}
