#pragma once
// TXSpanList: the ordered nodes of one level of a view's outline along one
// axis, answering in logarithmic time which node covers a coordinate. A
// node covers [offset, offset + total size], both ends included; nodes are
// appended in ascending offset order. The list owns its nodes.
//
//   TXSpanList rows;
//   rows.Init(nullptr, 1);
//   rows.Append(node);                  // the node learns its index
//   int i = rows.FindIndexOrFirst(y);   // 0 before the first node

#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"

class TXOutlineNode;

class TXSpanList : public TXFirst {
 public:
  TXSpanList() = default;
  ~TXSpanList() override;
  TXSpanList(const TXSpanList&) = delete;
  TXSpanList& operator=(const TXSpanList&) = delete;

  // Deletes every node.
  virtual void DeleteAll();
  // 1 rows, 0 columns.
  virtual int GetAxis() const { return m_nAxis; }

  // The owning node (null for a view's top-level list) and the axis.
  TXSuccess Init(TXOutlineNode* owner, int axis);
  TXOutlineNode* GetOwner() const { return m_pOwner; }
  // Takes the node and stores its index in it; false for null.
  TXSuccess Append(TXOutlineNode* node);
  int GetCount() const { return static_cast<int>(m_nodes.size()); }
  TXOutlineNode* GetAt(int index) const;
  // The node covering the coordinate; -1 when none. A coordinate on the
  // border of two nodes is answered by the one the search probes first.
  int FindIndex(int c) const;
  // FindIndex; before the first node of a non-empty list 0, else -1.
  int FindIndexOrFirst(int c) const;

 private:
  int m_nAxis = 1;
  TXOutlineNode* m_pOwner = nullptr;
  std::vector<TXOutlineNode*> m_nodes;  // owned
};
