#include "layoutcore/interact/structure_node.h"

TXStructureNode::TXStructureNode() = default;
TXStructureNode::~TXStructureNode() = default;

TXSuccess TXStructureNode::Build(TXFirst* format, TXStructureNode* parent, int flag) {
  if (!format) return TXSuccess::Failure();
  m_pFormat = format;
  m_pParent = parent;
  m_nFlag = flag;
  m_children.clear();
  return TXSuccess::Success();
}

TXStructureNode* TXStructureNode::GetChild(int index) const {
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

void TXStructureNode::AddChild(TXStructureNode* child) {
  if (child) m_children.emplace_back(child);
}

bool TXStructureNode::RemoveChild(TXStructureNode* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it)
    if (it->get() == child) {
      m_children.erase(it);
      return true;
    }
  return false;
}

void TXStructureNode::AdoptFormat(TXFirst* format) {
  m_pOwnedFormat.reset(format);
  m_pFormat = format;
}
