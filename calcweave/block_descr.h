#pragma once
// TXBlockDescr: the calculation structure of one block, as the calculator
// is given it. This first form carries only the link to the enclosing
// block's structure (null for the root); the descriptors, items and
// children come with the block-structure work.

#include "calcweave/calc_object.h"

class TXBlockDescr : public TXCalcObject {
 public:
  TXBlockDescr() = default;
  ~TXBlockDescr() override;

  // The structure of the enclosing block; null for a report's root.
  TXBlockDescr* GetParent() const { return m_pParent; }
  void SetParent(TXBlockDescr* parent) { m_pParent = parent; }

 private:
  TXBlockDescr* m_pParent = nullptr;
};
