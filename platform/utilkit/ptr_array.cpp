/*
 * Keeps object pointers in a vector, with one ownership flag deciding whether removal also deletes
 * them. RemoveAt and RemoveAll first move the pointers out of the array and then delete from the
 * last to the first; the destructor, assignment and shrinking go through them. Reading fills a
 * separate vector and swaps it in only when the whole read succeeded.
 */
#include "utilkit/ptr_array.h"

#include "utilkit/dword_array.h"

TX_IMPLEMENT_DYNCREATE(TXPtrArray, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXOwnedPtrArray, TXPtrArray)

TXPtrArray::TXPtrArray(const TXPtrArray& other)
    : TXFirst(other), m_items(other.m_items), m_elementClass(other.m_elementClass) {}

TXPtrArray& TXPtrArray::operator=(const TXPtrArray& other) {
  if (this == &other) return *this;
  // An owning array given another's pointers would delete them twice.
  RemoveAll();
  m_items = other.m_items;
  m_elementClass = other.m_elementClass;
  if (m_owns) m_items.clear();
  return *this;
}

// The ownership flag belongs to this class, so it can still be read after a derived part has been
// destroyed.
TXPtrArray::~TXPtrArray() { RemoveAll(); }

void TXPtrArray::SetAt(int i, TXFirst* p) {
  if (!InRange(i)) return;
  TXFirst*& slot = m_items[static_cast<size_t>(i)];
  // Setting the pointer already stored must not delete it, or the slot would keep a dead object.
  if (m_owns && slot != p) delete slot;
  slot = p;
}

void TXPtrArray::SetAtGrow(int i, TXFirst* p) {
  if (i < 0) return;
  // With 2 elements and i = 5 the array grows to 6, and entries 2 to 4 stay null.
  if (static_cast<size_t>(i) >= m_items.size()) m_items.resize(static_cast<size_t>(i) + 1, nullptr);
  SetAt(i, p);
}

void TXPtrArray::InsertAt(int i, TXFirst* p) {
  i = std::clamp(i, 0, GetSize());
  m_items.insert(m_items.begin() + i, p);
}

void TXPtrArray::RemoveAt(int i, int count) {
  if (!InRange(i) || count <= 0) return;
  int end = std::min(GetSize(), i + count);
  // Unlink first: an element's destructor may look at the array.
  std::vector<TXFirst*> gone(m_items.begin() + i, m_items.begin() + end);
  m_items.erase(m_items.begin() + i, m_items.begin() + end);
  if (m_owns)
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
}

// A null answer means either an index out of range or a null entry that was removed.
TXFirst* TXPtrArray::DetachAt(int i) {
  if (!InRange(i)) return nullptr;
  TXFirst* p = m_items[static_cast<size_t>(i)];
  m_items.erase(m_items.begin() + i);
  return p;
}

bool TXPtrArray::Remove(TXFirst* p) {
  int i = Find(p);
  if (i < 0) return false;
  RemoveAt(i);
  return true;
}

void TXPtrArray::RemoveAll() {
  std::vector<TXFirst*> gone;
  // Element destructors see an empty array, and anything they add to it is kept.
  gone.swap(m_items);
  if (m_owns)
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
}

void TXPtrArray::SetSize(int n) {
  n = std::max(n, 0);
  if (n < GetSize())
    RemoveAt(n, GetSize() - n);
  else
    m_items.resize(static_cast<size_t>(n), nullptr);
}

void TXPtrArray::Swap(int i, int j) {
  if (InRange(i) && InRange(j)) std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
}

int TXPtrArray::Find(const TXFirst* p) const {
  auto it = std::find(m_items.begin(), m_items.end(), p);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

TXSuccess TXPtrArray::SerializeOut(TXArchiveOut& ar) {
  if (!txutilkit::WriteElementCount(ar, m_items.size())) return TXSuccess::Failure();
  for (TXFirst* p : m_items) ar.WriteObject(p);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXPtrArray::SerializeIn(TXArchiveIn& ar) {
  uint32_t n = ar.ReadCount(1);  // an object takes at least its tag byte
  std::vector<TXFirst*> read;
  read.reserve(n);
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    TXFirst* p = ar.ReadObject(m_elementClass, m_owns);
    if (ar.IsValid()) read.push_back(p);
  }
  if (!ar.IsValid()) {
    if (m_owns)
      for (auto it = read.rbegin(); it != read.rend(); ++it) delete *it;
    return TXSuccess::Failure();
  }
  // The former elements go only now, so a failed read leaves them in place.
  RemoveAll();
  m_items.swap(read);
  return TXSuccess::Success();
}
