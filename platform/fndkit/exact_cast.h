#pragma once
// A dynamic_cast for the common case where the object is of exactly the
// target type: one type comparison instead of a walk of the hierarchy, the
// full cast otherwise (a derived object, another type). For casts made for
// every cell a report draws or writes.
//
//   auto* cell = TXExactCast<TXCellFmt>(zone->GetCell(0, 0, k, line));

#include <type_traits>
#include <typeinfo>

template <class T, class U>
T* TXExactCast(U* p) {
  static_assert(std::is_polymorphic_v<U>, "a cast from a polymorphic type");
  if (!p) return nullptr;
  if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
  return dynamic_cast<T*>(p);
}
