#pragma once
// The request records with which the calculator asks the store for a frame
// and a frame for a column.
//
// TXFrameRequest: a name and three words and a flag, all 0 as the calculator
// submits them (the engine reads only the name).
// TXColumnRequest: a name, a second text, five codes, two texts and a typed
// value. The engine reads code 1 as the value type (1 row index: 32-bit with
// -1 for none; 8 any typed value; otherwise a value kind) and code 2 as the
// storage (0 plain, 1 index, 2 value list); the other codes and texts are
// kept but not read.
//
//   TXColumnRequest r("ReverseIndexS", 1, 1, 0, 1, 0);
//   TXColumn* c = frame->CreateColumn(r);

#include <cstdint>

#include "cubestore/typed_value.h"
#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXFrameRequest : public TXFirst {
 public:
  TXFrameRequest() = default;
  explicit TXFrameRequest(const TXString& name) : m_name(name) {}

  TXString m_name;
  int32_t m_word1 = 0;
  int32_t m_word2 = 0;
  int32_t m_word3 = 0;
  int32_t m_flag = 0;
};

// Value types of code 1 that the engine gives a meaning of its own.
inline constexpr int32_t kTXColumnTypeRowIndex = 1;
inline constexpr int32_t kTXColumnTypeAnyValue = 8;

class TXColumnRequest : public TXFirst {
 public:
  TXColumnRequest() = default;
  TXColumnRequest(const TXString& name, int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5)
      : m_name(name), m_codes{c1, c2, c3, c4, c5} {}

  TXString m_name;
  TXString m_second;
  int32_t m_codes[5] = {0, 0, 0, 0, 0};
  TXString m_text1;
  TXString m_text2;
  TXTypedValue m_value;
};
