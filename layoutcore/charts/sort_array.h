#pragma once
// SortArray: an in-place quicksort of an array of fixed-size elements with a
// caller's comparison and, optionally, a caller's exchange (for arrays whose
// elements are tied to something else that must move with them).
//
//   int Compare(const void* a, const void* b);        // <0 before, >0 after, 0 equal
//   SortArray(values, count, sizeof(Value), Compare, nullptr);   // bytes swapped
//
// The order of equal elements is that of this exact partition scheme (the
// pie chart's order of ties relies on it); the sort is not stable.

#include <cstddef>

struct TXSortContext;

using TXSortCompare = int (*)(const void* first, const void* second);
// Exchanges elements `first` and `second` (indexes) of the context's array.
using TXSortExchange = void (*)(size_t first, size_t second, const TXSortContext& context);

struct TXSortContext {
  void* base = nullptr;
  size_t size = 0;
  TXSortCompare compare = nullptr;
  TXSortExchange exchange = nullptr;
};

void SortArray(void* base, size_t count, size_t size, TXSortCompare compare, TXSortExchange exchange);
