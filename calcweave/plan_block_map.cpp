/*
 * Holds one entry per block, found by a linear search on the block's address.
 */
#include "calcweave/plan_block_map.h"

TXPlanBlockEntry& TXPlanBlockMap::Add(TXBlockDescr* block) {
  if (TXPlanBlockEntry* e = Find(block)) return *e;
  // Entries live on the heap, so references returned earlier survive growth of the vector.
  m_entries.emplace_back(block, std::make_unique<TXPlanBlockEntry>());
  return *m_entries.back().second;
}

TXPlanBlockEntry* TXPlanBlockMap::Find(const TXBlockDescr* block) const {
  for (const auto& [b, e] : m_entries)
    if (b == block) return e.get();
  return nullptr;
}

void TXPlanBlockMap::SetNode(TXBlockDescr* block, TXTreeNode* node, const TXBlockDescr* root) {
  TXPlanBlockEntry& entry = Add(block);
  // Read before the overwrite, to recognise entries sharing it.
  TXTreeNode* former = entry.m_pNode;
  entry.m_pNode = node;
  if (block != root || !former) return;
  for (auto& [b, e] : m_entries)
    if (b != block && e->m_pNode == former) e->m_pNode = node;
}
