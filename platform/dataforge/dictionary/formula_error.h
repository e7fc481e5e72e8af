#pragma once
// TXFormulaError: why a formula text was refused, with the byte range of the
// fault in the text (so an editor can select it).

#include "fndkit/tx_string.h"

struct TXFormulaError {
  TXString m_message;
  int m_begin = 0;  // byte offset of the faulty range in the formula text
  int m_end = 0;    // one past its last byte

  void Clear() { *this = TXFormulaError(); }
};
