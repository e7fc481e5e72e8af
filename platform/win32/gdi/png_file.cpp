/*
 * Turns PNG or BMP bytes into a 32-bit bitmap. For PNG, libpng's simplified reader decodes into a
 * packed three-byte buffer, and a copy loop then widens each pixel and flips the rows into the
 * section. The reader for either kind asks the BMP reader first and falls back to PNG.
 */
#include "win32/gdi/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "win32/gdi/bitmap_file.h"

namespace {
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

HBITMAP TXReadPng(const uint8_t* data, size_t size) {
  if (!data || size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0)
    return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  const uint64_t pixels = uint64_t{image.width} * image.height;
  if (image.width == 0 || image.height == 0 || pixels > (uint64_t{1} << 26)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGR;
  std::vector<png_byte> rows(PNG_IMAGE_SIZE(image));
  // The output format has no alpha channel, so libpng needs a colour to composite on.
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, rows.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  const auto width = static_cast<LONG>(image.width);
  const auto height = static_cast<LONG>(image.height);
  const size_t stride = PNG_IMAGE_ROW_STRIDE(image);
  uint32_t* out = nullptr;
  HBITMAP bitmap = TXCreatePictureSection(width, height, &out);
  if (!bitmap) return nullptr;
  for (LONG y = 0; y < height; ++y) {
    // The PNG runs top-down, the section bottom-up.
    const png_byte* row = rows.data() + stride * static_cast<size_t>(y);
    uint32_t* target = out + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
    for (LONG x = 0; x < width; ++x) {
      const png_byte* p = row + static_cast<size_t>(x) * 3;
      // Blue, green, red bytes 10 20 30 (hex) become 0x302010.
      target[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
  }
  return bitmap;
}

HBITMAP TXReadPictureBytes(const uint8_t* data, size_t size) {
  if (HBITMAP bmp = TXReadBmp(data, size)) return bmp;
  return TXReadPng(data, size);
}
