/*
 * Merges border segments into a range accumulator and moves a single segment to or from an
 * archive; a failed read leaves the target border untouched.
 */
#include "layoutaid/border.h"

#include "fndkit/archive.h"

void TXBorder::Union(const TXBorder* other) {
  TXBorder seen;
  if (other != nullptr && other->IsDefined()) {
    seen = *other;
  } else {
    seen.SetStyle(kStyleNoLine);
    seen.SetColorDefined(false);
  }
  if (!IsDefined()) {
    // The colour bit travels with the style here: a null border merged first gives flags 0x06,
    // which is style 1 shifted by two plus the undefined colour bit.
    m_flags = seen.m_flags & ~kNotDefined;
    m_color = seen.m_color;
    return;
  }
  if (GetStyle() != seen.GetStyle()) SetStyle(0);
  if (!IsColorDefined() || !seen.IsColorDefined() || m_color != seen.m_color) SetColorDefined(false);
}

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXBorder& b) {
  ar << b.GetFlags() << b.GetColor();
  return ar;
}

TXArchiveIn& operator>>(TXArchiveIn& ar, TXBorder& b) {
  uint8_t flags = 0;
  TXRptColor color;
  ar >> flags >> color;
  if (!ar.IsValid()) return ar;
  if ((flags & 0xC0) != 0) {
    ar.SetFailed("TXBorder: unknown flag bits");
    return ar;
  }
  // Flags last: SetColor would clear the stored colour bit.
  b.SetColor(color);
  b.SetFlags(flags);
  return ar;
}
