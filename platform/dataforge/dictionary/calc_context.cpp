/*
 * Maintains calculation contexts as duplicate-free dimension lists and rewrites them through
 * context modifiers. Dimensions come in from a caller, a modifier or an archive, and on each of
 * these paths zero and repeated variables are dropped, which both equality tests depend on. The
 * two list helpers carry dimensions and block variables alike in the archive. Reading fills locals
 * first, so a context or modifier changes only after its stored form was read in full.
 */
#include "dataforge/dictionary/calc_context.h"

#include <algorithm>

#include "fndkit/archive.h"

namespace {
bool Contains(const TXVariableList& list, TXVariable v) { return std::find(list.begin(), list.end(), v) != list.end(); }
}  // namespace

void TXCalcContext::Reset() {
  m_dimensions.clear();
  m_blockVariables.clear();
}

bool TXCalcContext::AddDimension(TXVariable v) {
  if (v == kTXNoVariable || Contains(m_dimensions, v)) return false;
  m_dimensions.push_back(v);
  return true;
}

bool TXCalcContext::RemoveDimension(TXVariable v) {
  auto it = std::find(m_dimensions.begin(), m_dimensions.end(), v);
  if (it == m_dimensions.end()) return false;
  // Erasing moves the later dimensions down by one, so the rest keep their insertion order.
  m_dimensions.erase(it);
  return true;
}

bool TXCalcContext::HasDimension(TXVariable v) const { return Contains(m_dimensions, v); }

bool TXCalcContext::Covers(const TXCalcContext& other) const {
  for (TXVariable v : other.m_dimensions)
    if (!Contains(m_dimensions, v)) return false;
  return true;
}

bool operator==(const TXCalcContext& a, const TXCalcContext& b) {
  // Dimensions hold no repeats, so equal sizes plus one-way cover is set
  // equality.
  return a.m_dimensions.size() == b.m_dimensions.size() && a.Covers(b);
}

void TXWriteVariableList(TXArchiveOut& ar, const TXVariableList& list) {
  ar << static_cast<uint32_t>(list.size());
  for (TXVariable v : list) ar << v;
}

bool TXReadVariableList(TXArchiveIn& ar, TXVariableList& out) {
  out.clear();
  // The argument is the stored size of one reference, four bytes. A count that the remaining bytes
  // cannot hold fails here, before reserve could allocate for it.
  uint32_t n = ar.ReadCount(4);
  if (!ar.IsValid()) return false;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t v = 0;
    ar >> v;
    // After a failure `out` may still hold the references read so far, so callers that must stay
    // unchanged pass a local list.
    if (!ar.IsValid()) return false;
    if (v == kTXNoVariable) {
      ar.SetFailed("zero variable reference in a list");
      return false;
    }
    out.push_back(v);
  }
  return true;
}

TXSuccess TXCalcContext::SerializeOut(TXArchiveOut& ar) const {
  TXWriteVariableList(ar, m_dimensions);
  TXWriteVariableList(ar, m_blockVariables);
  ar << m_firstCounter << m_secondCounter;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXCalcContext::SerializeIn(TXArchiveIn& ar) {
  TXVariableList dims;
  TXVariableList block;
  int32_t c1 = 0;
  int32_t c2 = 0;
  // The read order must match SerializeOut: dimensions, block variables, counters. The second list
  // is not attempted when the first one fails.
  if (!TXReadVariableList(ar, dims) || !TXReadVariableList(ar, block)) return TXSuccess::Failure();
  ar >> c1 >> c2;
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Re-add one by one so that a damaged list with repeats still yields a set.
  m_dimensions.clear();
  for (TXVariable v : dims) AddDimension(v);
  m_blockVariables = std::move(block);
  m_firstCounter = c1;
  m_secondCounter = c2;
  return TXSuccess::Success();
}

TXContextModifier TXContextModifier::Replace(TXVariableList dimensions) {
  TXContextModifier m;
  m.m_kind = kReplace;
  // The same filter as AddDimension, applied to the whole list: {3, 0, 3, 5} becomes {3, 5}.
  for (TXVariable v : dimensions)
    if (v != kTXNoVariable && !Contains(m.m_dimensions, v)) m.m_dimensions.push_back(v);
  return m;
}

void TXContextModifier::ApplyTo(TXCalcContext& ctx) const {
  if (m_kind == kKeep) return;
  // Reset empties the block-variable list together with the dimensions, so the list is set aside
  // here and put back after the new dimensions are in.
  TXVariableList block = ctx.m_blockVariables;
  int32_t c1 = ctx.m_firstCounter;
  int32_t c2 = ctx.m_secondCounter;
  ctx.Reset();
  for (TXVariable v : m_dimensions) ctx.AddDimension(v);
  ctx.m_blockVariables = std::move(block);
  ctx.m_firstCounter = c1;
  ctx.m_secondCounter = c2;
}

bool operator==(const TXContextModifier& a, const TXContextModifier& b) {
  // One-way lookup is enough once the sizes agree, because Replace leaves no repeats. Keep and a
  // replacement by no dimension both have empty lists and differ by kind alone.
  if (a.m_kind != b.m_kind || a.m_dimensions.size() != b.m_dimensions.size()) return false;
  for (TXVariable v : a.m_dimensions)
    if (!Contains(b.m_dimensions, v)) return false;
  return true;
}

TXSuccess TXContextModifier::SerializeOut(TXArchiveOut& ar) const {
  ar << static_cast<int32_t>(m_kind);
  TXWriteVariableList(ar, m_dimensions);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXContextModifier::SerializeIn(TXArchiveIn& ar) {
  int32_t kind = 0;
  ar >> kind;
  TXVariableList dims;
  // The list is read for either kind, because SerializeOut writes one for either kind; skipping it
  // for kKeep would leave the archive in front of the list's count.
  if (!ar.IsValid() || !TXReadVariableList(ar, dims)) return TXSuccess::Failure();
  if (kind != kKeep && kind != kReplace) {
    ar.SetFailed("unknown context modifier kind");
    return TXSuccess::Failure();
  }
  *this = kind == kKeep ? Keep() : Replace(std::move(dims));
  return TXSuccess::Success();
}
