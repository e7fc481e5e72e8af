#pragma once
// TXObjectPairList: pairs of object pointers (first, second) with lookups in
// both directions, as copying code keeps (source, copy) pairs. The list
// owns none of the objects.
//
//   TXObjectPairList pairs;
//   pairs.Add(source, copy);
//   TXFirst* c = pairs.FindSecond(source);

#include <vector>

#include "fndkit/first.h"

class TXObjectPairList : public TXFirst {
 public:
  TXSuccess Init() { return TXSuccess::Success(); }
  virtual TXSuccess Add(TXFirst* first, TXFirst* second);
  // Position of the first pair equal to both; -1.
  virtual int IndexOfPair(const TXFirst* first, const TXFirst* second) const;
  // Null outside 0..count-1.
  virtual TXFirst* GetFirst(int position) const;
  virtual TXFirst* GetSecond(int position) const;
  // From the first matching pair; null when none.
  virtual TXFirst* FindFirst(const TXFirst* second) const;
  virtual TXFirst* FindSecond(const TXFirst* first) const;
  virtual bool HasFirst(const TXFirst* first) const;
  virtual bool HasSecond(const TXFirst* second) const;
  int GetCount() const { return static_cast<int>(m_firsts.size()); }

 private:
  std::vector<TXFirst*> m_firsts;
  std::vector<TXFirst*> m_seconds;
};
