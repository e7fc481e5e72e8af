#pragma once
// TXCalcContext: a calculation (value) context, the set of dimension
// variables in which a measure is evaluated, and TXContextModifier, the
// change a formula's "In ..." clause makes to the context handed down to it.
//
// The dimensions are a set kept in insertion order; equality and the cover
// test look only at the set:
//   X == Y    when X and Y hold the same dimensions (in any order);
//   X.Covers(Y) when every dimension of Y is a dimension of X (equal
//             contexts cover each other; every context covers the empty one).
// The block-variable list and the two counters are working fields that the
// block-item resolution writes directly; they are copied and stored, but do
// not take part in equality or covering.
//
//   TXCalcContext ctx;
//   ctx.AddDimension(country);
//   ctx.AddDimension(city);
//   TXCalcContext byCountry;
//   byCountry.AddDimension(country);
//   ctx.Covers(byCountry);   // true

#include <cstdint>

#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"

class TXArchiveIn;
class TXArchiveOut;

class TXCalcContext {
 public:
  TXCalcContext() = default;

  // Empties the dimensions and the block-variable list; the counters are
  // left to the caller (the resolution sets them itself).
  void Reset();
  // Adds a dimension; 0 and a dimension already present are ignored.
  // Answers whether the context changed.
  bool AddDimension(TXVariable v);
  bool RemoveDimension(TXVariable v);
  bool HasDimension(TXVariable v) const;
  const TXVariableList& GetDimensions() const { return m_dimensions; }
  int GetDimensionCount() const { return static_cast<int>(m_dimensions.size()); }
  bool IsEmpty() const { return m_dimensions.empty(); }

  // Every dimension of `other` is one of this context's.
  bool Covers(const TXCalcContext& other) const;
  // Same dimension set.
  friend bool operator==(const TXCalcContext& a, const TXCalcContext& b);

  // Stored form: u32 dimension count and the references, u32 block-variable
  // count and the references, then the two counters (i32). A reader checks
  // the counts against what remains and fails on a zero reference.
  TXSuccess SerializeOut(TXArchiveOut& ar) const;
  TXSuccess SerializeIn(TXArchiveIn& ar);

  // Written directly by the block-item resolution.
  TXVariableList m_blockVariables;
  int32_t m_firstCounter = 0;
  int32_t m_secondCounter = 0;

 private:
  TXVariableList m_dimensions;
};

// What an "In" clause does to a context:
//   kKeep     the handed-down context as it is ("In Body", or no clause);
//   kReplace  exactly the listed dimensions ("In (<a>, <b>)"; "In Report" is
//             a replacement by no dimension: the whole report).
class TXContextModifier {
 public:
  enum Kind : int32_t { kKeep = 0, kReplace = 1 };

  TXContextModifier() = default;
  static TXContextModifier Keep() { return TXContextModifier(); }
  static TXContextModifier Replace(TXVariableList dimensions);

  Kind GetKind() const { return m_kind; }
  const TXVariableList& GetDimensions() const { return m_dimensions; }
  bool IsKeep() const { return m_kind == kKeep; }

  // Applies the modifier to `ctx` in place (the block-variable list and the
  // counters are left alone).
  void ApplyTo(TXCalcContext& ctx) const;

  friend bool operator==(const TXContextModifier& a, const TXContextModifier& b);

  // Stored form: i32 kind, u32 count, references.
  TXSuccess SerializeOut(TXArchiveOut& ar) const;
  TXSuccess SerializeIn(TXArchiveIn& ar);

 private:
  Kind m_kind = kKeep;
  TXVariableList m_dimensions;
};

// Reads a reference list written as u32 count + references; fails on a count
// larger than what remains or a zero reference.
bool TXReadVariableList(TXArchiveIn& ar, TXVariableList& out);
void TXWriteVariableList(TXArchiveOut& ar, const TXVariableList& list);
