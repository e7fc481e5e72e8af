#pragma once
// Tests' reader of the GIF files the writer makes.

#include <cstdint>
#include <string>
#include <vector>

namespace gif_testing {

// A minimal GIF89a reader for the files this writer makes: one image, a
// global colour table, an optional graphic control extension.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  int transparent = -1;
  bool ok = false;
};

inline Decoded Decode(const std::vector<uint8_t>& b) {
  Decoded d;
  size_t p = 0;
  auto need = [&](size_t n) { return p + n <= b.size(); };
  auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
  if (!need(13) || std::string(b.begin(), b.begin() + 6) != "GIF89a") return d;
  d.width = u16(6);
  d.height = u16(8);
  const uint8_t flags = b[10];
  p = 13;
  if (flags & 0x80) {
    const size_t n = size_t{1} << ((flags & 7) + 1);
    if (!need(n * 3)) return d;
    for (size_t i = 0; i < n; ++i, p += 3) d.palette.push_back((uint32_t{b[p]} << 16) | (uint32_t{b[p + 1]} << 8) | b[p + 2]);
  }
  while (need(1) && b[p] == 0x21) {
    if (!need(3)) return d;
    if (b[p + 1] == 0xF9 && need(8) && (b[p + 3] & 1)) d.transparent = b[p + 6];
    p += 2;
    while (need(1) && b[p] != 0) p += 1 + b[p];
    ++p;
  }
  if (!need(11) || b[p] != 0x2C) return d;
  p += 10;
  const int minCode = b[p++];
  std::vector<uint8_t> data;
  while (need(1) && b[p] != 0) {
    const size_t n = b[p];
    if (!need(n + 1)) return d;
    data.insert(data.end(), b.begin() + static_cast<ptrdiff_t>(p + 1), b.begin() + static_cast<ptrdiff_t>(p + 1 + n));
    p += 1 + n;
  }
  if (!need(2) || b[p + 1] != 0x3B) return d;
  // LZW with a table of (prefix, byte) and the code-width rule of GIF.
  const int clear = 1 << minCode, eoi = clear + 1;
  std::vector<int> prefix(4096, -1);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    first[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  int width = minCode + 1, next = eoi + 1, prev = -1;
  size_t bit = 0;
  auto expand = [&](int code) {
    std::vector<uint8_t> s;
    for (int c = code; c >= 0; c = prefix[static_cast<size_t>(c)]) s.push_back(suffix[static_cast<size_t>(c)]);
    d.indices.insert(d.indices.end(), s.rbegin(), s.rend());
  };
  while (true) {
    if (bit + static_cast<size_t>(width) > data.size() * 8) return d;
    int code = 0;
    for (int k = 0; k < width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == clear) {
      width = minCode + 1;
      next = eoi + 1;
      prev = -1;
      continue;
    }
    if (code == eoi) break;
    if (prev < 0) {
      if (code >= clear) return d;
      expand(code);
    } else {
      if (code > next) return d;
      const uint8_t head = code < next ? first[static_cast<size_t>(code)] : first[static_cast<size_t>(prev)];
      if (next < 4096) {
        prefix[static_cast<size_t>(next)] = prev;
        suffix[static_cast<size_t>(next)] = head;
        first[static_cast<size_t>(next)] = first[static_cast<size_t>(prev)];
        ++next;
        if (next == (1 << width) && width < 12) ++width;
      }
      expand(code);
    }
    prev = code;
  }
  d.ok = d.indices.size() == static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
  return d;
}

}  // namespace gif_testing
