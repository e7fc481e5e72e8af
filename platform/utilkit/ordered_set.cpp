/*
 * Builds new sets from two others: each free function copies its first argument into a fresh set
 * and applies the in-place operation to that copy, so neither argument changes, even when both are
 * the same set.
 */
#include "utilkit/ordered_set.h"

TX_IMPLEMENT_DYNCREATE(TXDWordSet, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXStringSet, TXFirst)

namespace {
template <class S>
S UnionOf(const S& a, const S& b) {
  S r;
  r.Copy(a);
  r.Union(b);
  return r;
}
template <class S>
S IntersectionOf(const S& a, const S& b) {
  S r;
  r.Copy(a);
  r.Intersect(b);
  return r;
}
}  // namespace

TXDWordSet TXUnion(const TXDWordSet& a, const TXDWordSet& b) { return UnionOf(a, b); }
TXDWordSet TXIntersection(const TXDWordSet& a, const TXDWordSet& b) { return IntersectionOf(a, b); }
TXStringSet TXUnion(const TXStringSet& a, const TXStringSet& b) { return UnionOf(a, b); }
TXStringSet TXIntersection(const TXStringSet& a, const TXStringSet& b) { return IntersectionOf(a, b); }
