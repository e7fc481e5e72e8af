#pragma once
// Offsets of the binary chart file of version 3.1 (little-endian). A file
// of fewer than 15000 bytes uses the small layout, any other the large.

#include <cstddef>

namespace tx31chart {

inline constexpr size_t kSmallLayoutSize = 13460;
inline constexpr size_t kLargeLayoutSize = 59860;
inline constexpr size_t kLargeFrom = 15000;

inline constexpr size_t kKind = 2;
inline constexpr size_t kValueVariable = 128;
inline constexpr size_t kValueMin = 166;
inline constexpr size_t kValueMax = 174;
inline constexpr size_t kValueUnit = 182;
inline constexpr size_t kValueScale = 190;  // 16 bits: the formulas flag is at 192
inline constexpr size_t kFormulas = 192;
inline constexpr size_t kSeriesCount = 194;
inline constexpr size_t kCategoryMin = 196;
inline constexpr size_t kCategoryMax = 204;
inline constexpr size_t kCategoryUnit = 212;
inline constexpr size_t kCategoryScale = 220;
inline constexpr size_t kSeries = 226;
inline constexpr size_t kSeriesStride = 120;
inline constexpr size_t kSeriesShape = 0;
inline constexpr size_t kSeriesColour = 2;
inline constexpr size_t kSeriesFunction = 4;
inline constexpr size_t kSeriesVariable = 14;
inline constexpr size_t kSeriesName = 50;

struct Layout {
  size_t size;
  size_t title1, title2, title3;
  size_t titleFont, legendFont, axisFont;
};
inline constexpr Layout kSmall = {kSmallLayoutSize, 13094, 13154, 13214, 13274, 13324, 13374};
inline constexpr Layout kLarge = {kLargeLayoutSize, 59494, 59554, 59614, 59674, 59724, 59774};

// The most series that fit before the titles: 107 small, 493 large.
constexpr size_t MaxSeries(const Layout& l) { return (l.title1 - kSeries) / kSeriesStride; }
static_assert(MaxSeries(kSmall) == 107 && MaxSeries(kLarge) == 493);

// Font: height at 0, weight at 8, italic, underline, strike-out at 10-12,
// face at 18 (32 bytes).
inline constexpr size_t kFontWeight = 8;
inline constexpr size_t kFontItalic = 10;
inline constexpr size_t kFontFace = 18;
inline constexpr size_t kFontFaceRoom = 32;

}  // namespace tx31chart
