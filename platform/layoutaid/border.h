#pragma once
// TXBorder: one border segment of a cell, section or block: a flag byte and
// a colour.
//
// Flag byte: bit 0 set when the border is not defined (an alerter style that
// leaves the border to the cell, or an accumulator that has seen nothing),
// bit 1 set when its colour is not defined, bits 2-5 the line style (0 not
// defined, 1 no line, 2-10 line kinds, 9 and 10 double lines).
//
//   TXBorder b;                    // defined, black, style 0
//   b.SetStyle(6);
//   acc.Union(cellBorderOrNull);   // range accumulator, see Union
//
// Equality compares the flag byte and the colour.

#include <cstdint>

#include "layoutaid/rpt_color.h"

class TXArchiveIn;
class TXArchiveOut;

class TXBorder {
 public:
  static constexpr uint8_t kNotDefined = 0x01;
  static constexpr uint8_t kColorNotDefined = 0x02;
  static constexpr uint8_t kStyleMask = 0x3C;
  static constexpr int kStyleShift = 2;
  // The style an absent border reads as.
  static constexpr int kStyleNoLine = 1;

  // Defined, colour defined black, style 0.
  TXBorder() : m_color(0, 0, 0) {}
  TXBorder(int style, const TXRptColor& color) : m_color(color) { SetStyle(style); }

  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }

  bool IsDefined() const { return (m_flags & kNotDefined) == 0; }
  void SetDefined(bool on) { SetBit(kNotDefined, !on); }
  bool IsColorDefined() const { return (m_flags & kColorNotDefined) == 0; }
  void SetColorDefined(bool on) { SetBit(kColorNotDefined, !on); }

  // The line style, bits 2-5 (0-15).
  int GetStyle() const { return (m_flags & kStyleMask) >> kStyleShift; }
  // Stores the low four bits of `style` into bits 2-5; the other bits stay.
  void SetStyle(int style) {
    m_flags = static_cast<uint8_t>((m_flags & ~kStyleMask) | ((style << kStyleShift) & kStyleMask));
  }

  const TXRptColor& GetColor() const { return m_color; }
  // Stores the colour and marks it defined (bit 1 cleared).
  void SetColor(const TXRptColor& color) {
    m_color = color;
    SetColorDefined(true);
  }

  // Merges one border of a selection into this accumulator. `other` may be
  // null; null and a border that is not defined count as style 1 with an
  // undefined colour. While this border is not defined (nothing merged
  // yet), it takes the other's style, colour and colour bit and becomes
  // defined. Afterwards a different style makes the style 0 (mixed) and a
  // different or undefined colour sets bit 1 (mixed colour).
  void Union(const TXBorder* other);

  bool operator==(const TXBorder& o) const { return m_flags == o.m_flags && m_color == o.m_color; }
  bool operator!=(const TXBorder& o) const { return !(*this == o); }

 private:
  void SetBit(uint8_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

  uint8_t m_flags = 0;
  TXRptColor m_color;
};

// Stored form: the flag byte, then the colour. The reader fails the archive
// for flag bits 6 or 7.
TXArchiveOut& operator<<(TXArchiveOut& ar, const TXBorder& b);
TXArchiveIn& operator>>(TXArchiveIn& ar, TXBorder& b);
