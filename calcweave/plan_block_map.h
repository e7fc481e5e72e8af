#pragma once
// TXPlanBlockEntry and TXPlanBlockMap: what the planner knows of each block
// it plans: the plan tree node below which the block's next node goes, the
// block's level indexes inside its parent, and whether its filter node
// exists. Entries keep the order in which the blocks were added (the root
// first, then its nested blocks in item order), so planning is repeatable.
//
//   TXPlanBlockMap blocks;
//   blocks.Add(root).m_pNode = join;
//   blocks.SetNode(root, filterNode, root);   // entries sharing root's node follow

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TXBlockDescr;
class TXTreeNode;

struct TXPlanBlockEntry {
  TXTreeNode* m_pNode = nullptr;
  int32_t m_nLevel[2] = {0, 0};
  int32_t m_nDone = 0;
};

class TXPlanBlockMap {
 public:
  // The entry of the block, created empty when absent.
  TXPlanBlockEntry& Add(TXBlockDescr* block);
  // Null when the block has no entry.
  TXPlanBlockEntry* Find(const TXBlockDescr* block) const;
  // Stores the block's node; when the block is `root`, every other entry
  // that held the root's former (non-null) node takes the new one too.
  void SetNode(TXBlockDescr* block, TXTreeNode* node, const TXBlockDescr* root);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  TXBlockDescr* GetBlockAt(int i) const { return m_entries[static_cast<size_t>(i)].first; }
  TXPlanBlockEntry& GetEntryAt(int i) const { return *m_entries[static_cast<size_t>(i)].second; }
  void Clear() { m_entries.clear(); }

 private:
  std::vector<std::pair<TXBlockDescr*, std::unique_ptr<TXPlanBlockEntry>>> m_entries;
};
