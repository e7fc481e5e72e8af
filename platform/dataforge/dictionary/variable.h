#pragma once
// TXVariable: the 32-bit reference by which every holder names a variable of
// a TXVariableDictionnary. References are issued by the dictionary, are never
// 0 (0 means "no variable") and are not reused within one dictionary.
//
//   TXVariable v = dict.AddProviderVariable("Country", ...);
//   if (dict.TakeUse(v)) { ... dict.ReleaseUse(v); }

#include <cstdint>
#include <vector>

using TXVariable = uint32_t;

inline constexpr TXVariable kTXNoVariable = 0;

// An ordered list of references (no meaning is given to repeats unless the
// operation says so).
using TXVariableList = std::vector<TXVariable>;

// Roles ("type", "qualification") of a variable.
enum TXVariableRole : int32_t {
  kTXRoleDimension = 0,
  kTXRoleDetail = 1,
  kTXRoleMeasure = 2,
};

// Value data types ("data type") of a variable.
enum TXVariableDataType : int32_t {
  kTXDataText = 1,
  kTXDataNumber = 2,
  kTXDataDate = 3,
  kTXDataOther = 4,
};

// Dictionary kinds of a variable.
// Provider variables take 5, so that the kind tests of cells, sorts and
// alerters (kinds 5 to 7) count them as ordinary variables; documents
// written when they took 1 read back as 5.
enum TXVariableKind : int32_t {
  kTXKindProviderOld = 1,
  kTXKindConstant = 4,
  kTXKindProvider = 5,
  kTXKindFormula = 6,
  kTXKindAggregate = 7,
  kTXKindFunction = 9,
};

// Aggregate codes of kind-7 variables.
enum TXAggregateCode : int32_t {
  kTXAggPercent = 0,
  kTXAggCount = 1,
  kTXAggSum = 3,
  kTXAggMin = 5,
  kTXAggMax = 6,
  kTXAggAverage = 7,
};
