/*
 * Stores a font as name, size and style byte; reading assigns the target only after the fields
 * have arrived intact and the style bits are known.
 */
#include "layoutaid/font.h"

#include "fndkit/archive.h"

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXFont& f) {
  ar << f.GetName() << f.GetSize() << f.GetStyle();
  return ar;
}

TXArchiveIn& operator>>(TXArchiveIn& ar, TXFont& f) {
  TXString name;
  uint16_t size = 0;
  uint8_t style = 0;
  ar >> name >> size >> style;
  if (!ar.IsValid()) return ar;
  if ((style & ~0x0F) != 0) {
    ar.SetFailed("TXFont: unknown style bits");
    return ar;
  }
  f = TXFont(name, size, style);
  return ar;
}
