#include "widgetkit/draw/fill_pattern.h"

#include <cstring>
#include <vector>

namespace {

// Rows of 8 bits, the leftmost pixel in the high bit.
constexpr uint8_t kMasks[TXFillPattern::kCount][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 0 none
    {0, 0, 0, 0, 0, 0, 0, 0},                          // 1 back colour
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 2 fore colour
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},  // 3 75 %
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 4 50 %
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // 5 25 %
    {0x80, 0x08, 0x80, 0x08, 0x80, 0x08, 0x80, 0x08},  // 6 12.5 %
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 7 6.25 %
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // 8 3.125 %
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 9 horizontal stripes
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},  // 10 vertical stripes
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},  // 11 down diagonal stripes
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},  // 12 up diagonal stripes
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},  // 13 diagonal cross-hatch
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},  // 14 thick diagonal cross-hatch
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // 15 thin horizontal stripes
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // 16 thin vertical stripes
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},  // 17 thin down diagonal stripes
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // 18 thin up diagonal stripes
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // 19 thin grid (15 of 64, the nearest grid)
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},  // 20 thin diagonal cross-hatch
};

}  // namespace

bool TXFillPattern::Mask(int pattern, uint8_t mask[64]) {
  if (pattern < 0 || pattern >= kCount) return false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) mask[y * 8 + x] = (kMasks[pattern][y] >> (7 - x)) & 1;
  return true;
}

int TXFillPattern::ForePixels(int pattern) {
  uint8_t m[64];
  if (!Mask(pattern, m)) return 0;
  int n = 0;
  for (uint8_t b : m) n += b;
  return n;
}

HBRUSH TXFillPattern::CreateBrush(int pattern, COLORREF fore, COLORREF back) {
  if (pattern <= 0 || pattern >= kCount) return nullptr;
  if (pattern == 1) return CreateSolidBrush(back);
  if (pattern == 2) return CreateSolidBrush(fore);
  uint8_t m[64];
  Mask(pattern, m);
  // A 32-bit 8x8 bitmap in the two colours, blue byte first.
  std::vector<uint8_t> bits(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    const COLORREF c = m[i] ? fore : back;
    bits[static_cast<size_t>(i) * 4] = GetBValue(c);
    bits[static_cast<size_t>(i) * 4 + 1] = GetGValue(c);
    bits[static_cast<size_t>(i) * 4 + 2] = GetRValue(c);
  }
  HBITMAP bm = CreateBitmap(8, 8, 1, 32, bits.data());
  if (!bm) return nullptr;
  HBRUSH brush = CreatePatternBrush(bm);
  DeleteObject(bm);
  return brush;
}

const char* TXFillPattern::Name(int pattern) {
  static constexpr const char* kNames[kCount] = {
      "None",          "Back colour",          "Fore colour",     "75%",           "50%",
      "25%",           "12.5%",                "6.25%",           "3.125%",        "Horizontal",
      "Vertical",      "Down diagonal",        "Up diagonal",     "Diagonal cross", "Thick diagonal cross",
      "Thin horizontal", "Thin vertical",      "Thin down diagonal", "Thin up diagonal", "Thin grid",
      "Thin diagonal cross"};
  return pattern >= 0 && pattern < kCount ? kNames[pattern] : "";
}
