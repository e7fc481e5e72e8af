#pragma once
// Arrays of object pointers.
//
// TXPtrArray holds pointers to persistent objects without owning them
// (item collectors, selections). TXOwnedPtrArray owns its elements: it
// deletes an element when it removes or replaces it and all of them when it
// is destroyed (from the last to the first). DetachAt hands an element back
// to the caller without deleting it. Entries may be null.
//
// Stored form (both): a 32-bit count, then each element through the
// archive's object write (its class, then its own stored form; null has its
// own tag). An owning array refuses back-references when it reads (an owned
// element cannot be an object read before); a plain one accepts them. With
// an element class set, every element read must be of that class or derive
// from it. A failed read deletes what an owning array read, leaves the
// array unchanged and fails the archive.
//
// TXPtrArrayOf<T> and TXOwnedPtrArrayOf<T> give typed access and set the
// element class to T:
//
//   TXOwnedPtrArrayOf<TXSortDescr> sorts;
//   sorts.Add(new TXSortDescr);
//   TXSortDescr* first = sorts.GetAt(0);
//   sorts.RemoveAt(0);                  // deletes it
//
// Adding the same pointer twice to an owning array is a caller error (it
// would be deleted twice).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fndkit/archive.h"
#include "fndkit/first.h"

class TXPtrArray : public TXFirst {
  TX_DECLARE_DYNCREATE(TXPtrArray)
 public:
  TXPtrArray() = default;
  // A copy holds the same pointers and never owns them. Assigning to an
  // owning array only empties it (it cannot own another array's elements).
  TXPtrArray(const TXPtrArray& other);
  TXPtrArray& operator=(const TXPtrArray& other);
  ~TXPtrArray() override;

  // True for an array that deletes its elements.
  bool IsOwner() const { return m_owns; }
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  // Element i, or null out of range.
  TXFirst* GetAt(int i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : nullptr; }
  // Replaces element i (an owning array deletes the former one when it
  // differs). Ignored out of range.
  void SetAt(int i, TXFirst* p);
  // Sets element i, growing the array with nulls when needed (i >= 0).
  void SetAtGrow(int i, TXFirst* p);
  // Appends; answers the new element's index.
  int Add(TXFirst* p) {
    m_items.push_back(p);
    return GetSize() - 1;
  }
  // Inserts before position i (clamped to 0..size).
  void InsertAt(int i, TXFirst* p);
  // Removes `count` elements from i (deleted by an owning array).
  void RemoveAt(int i, int count = 1);
  // Removes element i and answers it; the caller owns it from then on.
  TXFirst* DetachAt(int i);
  // Removes the first occurrence of p (deleted by an owning array); answers
  // whether p was there.
  bool Remove(TXFirst* p);
  // Removes every element (deleted by an owning array, last first).
  void RemoveAll();
  // Resizes to n entries: new ones are null, removed ones are deleted by an
  // owning array.
  void SetSize(int n);
  // Exchanges two elements; ignored when either index is out of range.
  void Swap(int i, int j);
  // Index of the first occurrence of p, or -1.
  int Find(const TXFirst* p) const;
  bool Contains(const TXFirst* p) const { return Find(p) >= 0; }

  // The class every element read must have (null: any class).
  void SetElementClass(const TXRuntimeClass* rc) { m_elementClass = rc; }
  const TXRuntimeClass* GetElementClass() const { return m_elementClass; }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  TXSuccess SerializeOut(TXArchiveOut& ar) override;
  TXSuccess SerializeIn(TXArchiveIn& ar) override;

 protected:
  explicit TXPtrArray(bool owns) : m_owns(owns) {}
  bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_items.size(); }

 private:
  std::vector<TXFirst*> m_items;
  const TXRuntimeClass* m_elementClass = nullptr;
  bool m_owns = false;
};

class TXOwnedPtrArray : public TXPtrArray {
  TX_DECLARE_DYNCREATE(TXOwnedPtrArray)
 public:
  TXOwnedPtrArray() : TXPtrArray(true) {}
  TXOwnedPtrArray(const TXOwnedPtrArray&) = delete;
  TXOwnedPtrArray& operator=(const TXOwnedPtrArray&) = delete;
};

// Typed access over either array; Base is TXPtrArray or TXOwnedPtrArray.
template <class Base, class T>
class TXTypedPtrArray : public Base {
 public:
  TXTypedPtrArray() { Base::SetElementClass(T::GetThisClass()); }
  T* GetAt(int i) const { return static_cast<T*>(Base::GetAt(i)); }
  T* operator[](int i) const { return GetAt(i); }
  void SetAt(int i, T* p) { Base::SetAt(i, p); }
  void SetAtGrow(int i, T* p) { Base::SetAtGrow(i, p); }
  int Add(T* p) { return Base::Add(p); }
  void InsertAt(int i, T* p) { Base::InsertAt(i, p); }
  T* DetachAt(int i) { return static_cast<T*>(Base::DetachAt(i)); }
};

template <class T>
using TXPtrArrayOf = TXTypedPtrArray<TXPtrArray, T>;
template <class T>
using TXOwnedPtrArrayOf = TXTypedPtrArray<TXOwnedPtrArray, T>;

// A cursor over a pointer array: Next answers the element under the cursor
// and moves on (null after the last; entries may be null too, so IsAtEnd
// tells the two apart). The array must outlive the cursor.
class TXPtrArrayCursor {
 public:
  explicit TXPtrArrayCursor(const TXPtrArray& array) : m_array(array) {}
  TXFirst* Next() { return IsAtEnd() ? nullptr : m_array.GetAt(m_pos++); }
  bool IsAtEnd() const { return m_pos >= m_array.GetSize(); }
  int GetPosition() const { return m_pos; }
  void Reset() { m_pos = 0; }

 private:
  const TXPtrArray& m_array;
  int m_pos = 0;
};
