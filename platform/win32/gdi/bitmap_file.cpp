/*
 * Decodes BMP bytes into 32-bit DIB sections, encodes bitmaps back to BMP bytes, and keeps BMP
 * bytes by module and id. Files and resources both end in TXReadBmp, which checks header, colour
 * table and pixel range before it creates a bitmap. The resource table stores undecoded bytes
 * under a mutex, and decoding works on a copy after the lock is released.
 */
#include "win32/gdi/bitmap_file.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Builds the value from single bytes, lowest first, so neither alignment nor the host's byte order
// matters. The widening comes before the shift, as an int shifted by 24 could reach the sign bit.
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Resources {
  std::mutex mu;
  std::map<std::pair<HINSTANCE, WORD>, std::vector<uint8_t>> table;
};
Resources& Table() {
  // Built on first use, so a registration during static initialisation finds it ready.
  static Resources r;
  return r;
}

}  // namespace

HBITMAP TXCreatePictureSection(LONG width, LONG height, uint32_t** pixels) {
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = width;
  // A positive height makes the section bottom-up, which TXReadBmp relies on when it places rows.
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  *pixels = static_cast<uint32_t*>(bits);
  return bitmap;
}

HBITMAP TXReadBmp(const uint8_t* data, size_t size) {
  // 14 bytes of file header plus the shortest info header, 12 bytes, so the fixed reads of the
  // short form below stay in range.
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return nullptr;
  const uint32_t offBits = U32(data + 10);
  const uint8_t* info = data + 14;
  const uint32_t infoSize = U32(info);
  int64_t width = 0, height = 0;
  int bpp = 0;
  uint32_t colors = 0, entryBytes = 4;
  if (infoSize == 12) {
    // The 12-byte header has unsigned 16-bit sizes, three-byte colour entries and no colour count,
    // so the table is always full for its depth.
    width = U16(info + 4);
    height = U16(info + 6);
    bpp = U16(info + 10);
    entryBytes = 3;
    colors = bpp <= 8 ? 1u << bpp : 0;
  } else if (infoSize >= 40 && infoSize <= 1024 && size >= 14 + size_t{infoSize}) {
    width = static_cast<int32_t>(U32(info + 4));
    height = static_cast<int32_t>(U32(info + 8));
    bpp = U16(info + 14);
    if (U32(info + 16) != 0) return nullptr;  // compressed
    colors = U32(info + 32);
    // Zero means a full table, and a count above the depth is cut: at 4 bits both 0 and 300 become
    // 16. This also keeps the fill loop inside the 256 entries.
    if (bpp <= 8 && (colors == 0 || colors > (1u << bpp))) colors = 1u << bpp;
    if (bpp > 8) colors = 0;
  } else {
    return nullptr;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  const bool topDown = height < 0;
  // Held in 64 bits, so even the smallest 32-bit height can be negated.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > (int64_t{1} << 26)) return nullptr;
  const size_t tableAt = 14 + size_t{infoSize};
  if (tableAt + size_t{colors} * entryBytes > size) return nullptr;
  const size_t rowBytes = static_cast<size_t>(TXDibRowBytes(static_cast<LONG>(width), bpp));
  // The offset is compared first, as the unsigned subtraction would wrap for an offset past the
  // end.
  if (offBits > size || size - offBits < rowBytes * static_cast<size_t>(height)) return nullptr;

  // Every index a pixel can hold has an entry: a file may list fewer
  // colours than its depth allows, and the missing ones read black.
  std::vector<uint32_t> table(256, 0);
  for (uint32_t i = 0; i < colors; ++i) {
    const uint8_t* q = data + tableAt + size_t{i} * entryBytes;
    table[i] = uint32_t{q[2]} << 16 | uint32_t{q[1]} << 8 | q[0];
  }
  uint32_t* out = nullptr;
  HBITMAP bitmap = TXCreatePictureSection(static_cast<LONG>(width), static_cast<LONG>(height), &out);
  if (!bitmap) return nullptr;
  for (int64_t y = 0; y < height; ++y) {
    // Stored row y of the file; the section is bottom-up as well.
    const uint8_t* row = data + offBits + rowBytes * static_cast<size_t>(y);
    // A top-down file is flipped: with height 3, its row 0 goes to row 2 of the section.
    uint32_t* target = out + static_cast<size_t>(topDown ? height - 1 - y : y) * static_cast<size_t>(width);
    for (int64_t x = 0; x < width; ++x) {
      uint32_t px = 0;
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: px = table[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        // Even x takes the high half of the byte, odd x the low half.
        case 4: px = table[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
        case 8: px = table[row[x]]; break;
        case 24: px = uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3]; break;
        default: px = U32(row + x * 4) & 0xFFFFFF; break;
      }
      target[x] = px;
    }
  }
  return bitmap;
}

HBITMAP TXLoadBmpFile(const std::string& path) {
  struct stat st{};
  // Tested before opening, because opening a pipe could block.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (64 << 20)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  // A file that shrank after stat gives a short read, which fails here. An empty file passes and
  // is turned down by TXReadBmp.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return nullptr;
  return TXReadBmp(bytes.data(), bytes.size());
}

std::vector<uint8_t> TXWriteBmp(HBITMAP bitmap) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!TXGetBitmapPixels(bitmap, &pixels, &w, &h)) return {};
  const size_t rowBytes = static_cast<size_t>(TXDibRowBytes(w, 24));
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header. A 3 by 2 picture has 9-byte rows
  // padded to 12, so its size is 54 + 24 = 78.
  Put32(out, static_cast<uint32_t>(54 + rowBytes * static_cast<size_t>(h)));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(w));
  Put32(out, static_cast<uint32_t>(h));
  Put16(out, 1);
  Put16(out, 24);
  // Six zero fields complete the 40-byte header: 16 bytes are written so far and these add 24.
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // The last row goes first, since a positive height in the header means bottom-up.
  for (int y = h - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
    }
    // Pads the row with zeros to its full stride.
    out.resize(start + rowBytes, 0);
  }
  return out;
}

void TXRegisterBitmapResource(HINSTANCE module, WORD id, std::vector<uint8_t> bmp) {
  std::lock_guard lk(Table().mu);
  Table().table[{module, id}] = std::move(bmp);
}

void TXClearBitmapResourcesForTests() {
  std::lock_guard lk(Table().mu);
  Table().table.clear();
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  // MAKEINTRESOURCE stores the number in the pointer itself, so a larger value would be a real
  // string; it is refused without being dereferenced.
  if (id == 0 || id > 0xFFFF) return nullptr;  // resources are named by number only
  std::vector<uint8_t> bytes;
  {
    std::lock_guard lk(Table().mu);
    auto it = Table().table.find({module, static_cast<WORD>(id)});
    if (it == Table().table.end()) return nullptr;
    // Copied under the lock, since a replacement or a clear could free the stored bytes during
    // decoding.
    bytes = it->second;
  }
  return TXReadBmp(bytes.data(), bytes.size());
}
