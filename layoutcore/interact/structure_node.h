#pragma once
// TXStructureNode: a node of a report's structure tree: the format it wraps,
// its parent node, its child nodes, its block kind and a flag.
//
// This first form builds a node over a format with no child nodes (the
// report-item collector that finds a format's blocks comes with the
// collector work) and deletes its children with it.

#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"

class TXStructureNode : public TXFirst {
 public:
  // No format, no parent, no children, flag 1.
  TXStructureNode();
  ~TXStructureNode() override;  // deletes the child nodes

  // Binds the node to the format and the parent; failure without a format.
  TXSuccess Build(TXFirst* format, TXStructureNode* parent, int flag);

  TXFirst* GetFormat() const { return m_pFormat; }
  // Replaces the wrapped format (not owned by the node).
  void SetFormat(TXFirst* format) { m_pFormat = format; }
  // Makes the node the owner of its format (a working copy made for the
  // tree), deleted with the node.
  void AdoptFormat(TXFirst* format);
  TXStructureNode* GetParent() const { return m_pParent; }
  int GetFlag() const { return m_nFlag; }
  int GetBlockKind() const { return m_nBlockKind; }

  // The children, owned by the node; GetChild answers null out of range.
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  TXStructureNode* GetChild(int index) const;
  void AddChild(TXStructureNode* child);
  // Removes and deletes the child; false when it is not a child.
  bool RemoveChild(TXStructureNode* child);

 private:
  TXFirst* m_pFormat = nullptr;
  std::unique_ptr<TXFirst> m_pOwnedFormat;
  TXStructureNode* m_pParent = nullptr;
  std::vector<std::unique_ptr<TXStructureNode>> m_children;
  int m_nBlockKind = 0;
  int m_nFlag = 1;
};
