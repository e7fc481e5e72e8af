#include "layoutcore/charts/sort_array.h"

#include <utility>

namespace {

const void* ElementAt(const TXSortContext& c, size_t index) {
  return static_cast<const char*>(c.base) + index * c.size;
}

void Exchange(const TXSortContext& c, size_t first, size_t second) {
  if (c.exchange != nullptr) {
    c.exchange(first, second, c);
    return;
  }
  char* a = static_cast<char*>(c.base) + first * c.size;
  char* b = static_cast<char*>(c.base) + second * c.size;
  for (size_t k = 0; k < c.size; ++k) std::swap(a[k], b[k]);
}

// Sorts [lo, hi). The pivot is always the element standing at lo; the
// smaller part is sorted by recursion, the larger one by the loop, so the
// depth stays logarithmic.
void SortRange(const TXSortContext& c, size_t lo, size_t hi) {
  while (hi - lo > 1) {
    size_t i = lo;
    size_t j = hi;
    size_t d;
    for (;;) {
      ++i;
      while (i < hi && c.compare(ElementAt(c, i), ElementAt(c, lo)) < 0) ++i;
      d = j - 1;
      while (d > lo && c.compare(ElementAt(c, d), ElementAt(c, lo)) > 0) {
        j = d;
        d = j - 1;
      }
      if (i >= d) break;
      Exchange(c, i, d);
      j = d;
    }
    if (d == lo) {
      ++lo;
      continue;
    }
    Exchange(c, lo, d);
    if (d - lo >= hi - (d + 1)) {
      SortRange(c, d + 1, hi);
      hi = d;
    } else {
      SortRange(c, lo, d);
      lo = d + 1;
    }
  }
}

}  // namespace

void SortArray(void* base, size_t count, size_t size, TXSortCompare compare, TXSortExchange exchange) {
  if (base == nullptr || compare == nullptr || count < 2) return;
  SortRange(TXSortContext{base, size, compare, exchange}, 0, count);
}
