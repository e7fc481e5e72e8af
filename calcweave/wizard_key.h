#pragma once
// TXWizardKey: the key record of a request to the outside data-provider
// wizard. Its kind is always "WIZ_DP"; the sender fills the three values.
//
//   TXWizardKey key("Sales");
//   key.m_nValue1 = ...;

#include <cstdint>

#include "fndkit/tx_string.h"

class TXWizardKey {
 public:
  // Empty key, kind "WIZ_DP", values 0.
  TXWizardKey();
  // The key copied from `key`; kind "WIZ_DP", values 0.
  explicit TXWizardKey(const TXString& key);
  virtual ~TXWizardKey();

  TXString m_strKey;
  TXString m_strKind;
  uint32_t m_nValue1 = 0;
  uint32_t m_nValue2 = 0;
  // Some senders put the address of a parameter list here, hence pointer-sized.
  uintptr_t m_nValue3 = 0;
};
