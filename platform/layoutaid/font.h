#pragma once
// TXFont: the font record of cell styles and chart contexts: a face name, a
// size in points and a style byte (bit 0 bold, bit 1 italic, bit 2
// underline, bit 3 strike-out).
//
//   TXFont f;                    // "Arial", 10 points, plain
//   f.SetBold(true);
//   ar << f;  ar >> f;           // stored form
//
// Equality compares name (bytes), size and style byte.

#include <cstdint>

#include "fndkit/tx_string.h"

class TXArchiveIn;
class TXArchiveOut;

class TXFont {
 public:
  static constexpr uint8_t kBold = 0x01;
  static constexpr uint8_t kItalic = 0x02;
  static constexpr uint8_t kUnderline = 0x04;
  static constexpr uint8_t kStrikeOut = 0x08;

  // The default font of a new cell style.
  static constexpr const char* kDefaultName = "Arial";
  static constexpr uint16_t kDefaultSize = 10;

  TXFont() : m_name(kDefaultName) {}
  TXFont(const TXString& name, uint16_t size, uint8_t style = 0) : m_name(name), m_size(size), m_style(style) {}

  const TXString& GetName() const { return m_name; }
  void SetName(const TXString& name) { m_name = name; }
  uint16_t GetSize() const { return m_size; }
  void SetSize(uint16_t size) { m_size = size; }
  uint8_t GetStyle() const { return m_style; }
  void SetStyle(uint8_t style) { m_style = style; }

  bool IsBold() const { return (m_style & kBold) != 0; }
  bool IsItalic() const { return (m_style & kItalic) != 0; }
  bool IsUnderline() const { return (m_style & kUnderline) != 0; }
  bool IsStrikeOut() const { return (m_style & kStrikeOut) != 0; }
  void SetBold(bool on) { SetBit(kBold, on); }
  void SetItalic(bool on) { SetBit(kItalic, on); }
  void SetUnderline(bool on) { SetBit(kUnderline, on); }
  void SetStrikeOut(bool on) { SetBit(kStrikeOut, on); }

  bool operator==(const TXFont& o) const {
    return m_name == o.m_name && m_size == o.m_size && m_style == o.m_style;
  }
  bool operator!=(const TXFont& o) const { return !(*this == o); }

 private:
  void SetBit(uint8_t bit, bool on) { m_style = on ? (m_style | bit) : (m_style & ~bit); }

  TXString m_name;
  uint16_t m_size = kDefaultSize;
  uint8_t m_style = 0;
};

// Stored form: name (string), size (16 bits), style byte. The reader fails
// the archive for style bits above bit 3.
TXArchiveOut& operator<<(TXArchiveOut& ar, const TXFont& f);
TXArchiveIn& operator>>(TXArchiveIn& ar, TXFont& f);
