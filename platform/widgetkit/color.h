#pragma once
// widgetkit's graphic values: the colour of three 16-bit channels, the fill
// pattern enumeration and the default font of chart texts.
//
//   TXColor red{0xFF00, 0, 0};
//   TXColor none = TXColor::Unset();     // all three channels 65535
//   ar << red;  ar >> red;               // stored form: red, green, blue (16 bits each)
//
// A default-constructed colour is black; a colour whose three channels are
// all 65535 is unset.

#include <cstdint>

class TXArchiveIn;
class TXArchiveOut;

struct TXColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;

  static constexpr uint16_t kUnsetChannel = 65535;
  static constexpr TXColor Unset() { return TXColor{kUnsetChannel, kUnsetChannel, kUnsetChannel}; }
  constexpr bool IsUnset() const {
    return red == kUnsetChannel && green == kUnsetChannel && blue == kUnsetChannel;
  }
  bool operator==(const TXColor&) const = default;
};

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXColor& c);
TXArchiveIn& operator>>(TXArchiveIn& ar, TXColor& c);

// Fill patterns (the codes of styles and chart fills; drawn by
// widgetkitdraw's TXFillPattern).
enum TXGUIPattern : int {
  kTXGUIPatternNone = 0,
  kTXGUIPatternBackColor = 1,
  kTXGUIPatternForeColor = 2,
  kTXGUIPatternDots75 = 3,
  kTXGUIPatternDots50 = 4,
  kTXGUIPatternDots25 = 5,
  kTXGUIPatternDots12 = 6,
  kTXGUIPatternDots6 = 7,
  kTXGUIPatternDots3 = 8,
  kTXGUIPatternHorizontal = 9,
  kTXGUIPatternVertical = 10,
  kTXGUIPatternDownDiagonal = 11,
  kTXGUIPatternUpDiagonal = 12,
  kTXGUIPatternDiagonalCross = 13,
  kTXGUIPatternThickDiagonalCross = 14,
  kTXGUIPatternThinHorizontal = 15,
  kTXGUIPatternThinVertical = 16,
  kTXGUIPatternThinDownDiagonal = 17,
  kTXGUIPatternThinUpDiagonal = 18,
  kTXGUIPatternThinGrid = 19,
  kTXGUIPatternThinDiagonalCross = 20,
};

// The default font of widgetkit (chart texts start with it).
inline constexpr const char* kTXDefaultFontName = "Arial";
inline constexpr uint16_t kTXDefaultFontSize = 8;
