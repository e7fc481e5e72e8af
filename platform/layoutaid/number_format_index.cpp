/*
 * Stores a number-format reference and reads it back through locals, so the target changes only
 * once both fields have arrived and the flag is valid.
 */
#include "layoutaid/number_format_index.h"

#include "fndkit/archive.h"

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXNumberFormatIndex& idx) {
  ar << idx.GetIndex() << static_cast<uint8_t>(idx.IsBuiltin() ? 1 : 0);
  return ar;
}

TXArchiveIn& operator>>(TXArchiveIn& ar, TXNumberFormatIndex& idx) {
  int32_t index = 0;
  uint8_t builtin = 0;
  ar >> index >> builtin;
  if (!ar.IsValid()) return ar;
  if (builtin > 1) {
    ar.SetFailed("TXNumberFormatIndex: bad built-in flag");
    return ar;
  }
  idx.SetIndex(index, builtin == 1);
  return ar;
}
