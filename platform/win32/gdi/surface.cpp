/*
 * Turns recorded calls into text, keeps the pixel buffer of a raster surface, and encodes pixel
 * views as PNG. Drawing code reaches the buffer through the view from Pixels, while GetPixel and
 * Clear work on it directly. TXEncodePng and TXWritePng share Encode and differ in where the
 * stream goes: a growing memory block or a file. Both own the libpng structures and the row
 * buffer, and release them whether or not encoding succeeds.
 */
#include "win32/gdi/surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "win32/gdi/gdi_log.h"

std::string TXGdiCall::ToString() const {
  std::string s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(args[i]);
  }
  // The comma is needed only between numbers and text: {1, 2} with hi gives Name(1,2,"hi"), text
  // alone gives Name("hi"), and neither gives Name().
  if (!text.empty() || args.empty()) {
    if (!args.empty()) s += ",";
    if (!text.empty()) s += "\"" + text + "\"";
  }
  return s + ")";
}

std::vector<std::string> TXRecordingSurface::CallTexts() const {
  std::vector<std::string> out;
  out.reserve(m_calls.size());
  for (const TXGdiCall& c : m_calls) out.push_back(c.ToString());
  return out;
}

TXRasterSurface::TXRasterSurface(int width, int height, int dpi)
    : TXGdiSurface(std::max(1, width), std::max(1, height), dpi, dpi, DT_RASDISPLAY),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0xFFFFFFu) {}

TXPixelView TXRasterSurface::Pixels() {
  // The view points into m_pixels, so a Resize to another size leaves it dangling; fetch a new one
  // afterwards.
  return {reinterpret_cast<uint8_t*>(m_pixels.data()), static_cast<ptrdiff_t>(m_width) * 4, m_width, m_height};
}

COLORREF TXRasterSurface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  return TXColorFromPixel(m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)]);
}

void TXRasterSurface::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == m_width && height == m_height) return;
  std::vector<uint32_t> next(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFu);
  const int w = std::min(width, m_width), h = std::min(height, m_height);
  // Rows are copied one by one because the row length changes: going from 4 to 3 pixels wide, row
  // 1 moves from index 4 to index 3. m_width must keep its old value until this is done.
  for (int y = 0; y < h; ++y)
    std::copy_n(m_pixels.begin() + static_cast<ptrdiff_t>(y) * m_width, w,
                next.begin() + static_cast<ptrdiff_t>(y) * width);
  m_pixels.swap(next);
  m_width = width;
  m_height = height;
}

void TXRasterSurface::Clear(COLORREF color) { std::fill(m_pixels.begin(), m_pixels.end(), TXPixelFromColor(color)); }

bool TXRasterSurface::WritePng(const std::string& path) const {
  // The view type holds a writable pointer, hence the cast; the encoder only reads through it.
  TXPixelView v{reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(m_pixels.data())),
                static_cast<ptrdiff_t>(m_width) * 4, m_width, m_height};
  return TXWritePng(v, path);
}

namespace {

// libpng reports errors by longjmp, so the encoding keeps no state of its own
// across the jump.
bool Encode(png_structp png, png_infop info, FILE* f, const TXPixelView& view, png_bytep row) {
  // A libpng error in any call below lands here a second time with a non-zero value. The row
  // buffer belongs to the caller, so the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(view.width), static_cast<png_uint_32>(view.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < view.height; ++y) {
    const uint32_t* src = view.Row(y);
    for (int x = 0; x < view.width; ++x) {
      // Shifts pick out red, green and blue in PNG order, so 0x00112233 becomes 11, 22, 33 and the
      // unused top byte is dropped. Going through Row also writes bottom-up views the right way
      // round.
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool TXEncodePng(const TXPixelView& view, std::vector<uint8_t>& out) {
  out.clear();
  if (!view.Valid()) return false;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(view.width) * 3);
  bool ok = png && info && Encode(png, info, f, view, row.data());
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // Closing comes before the buffer is read, as open_memstream settles the pointer and size on
  // flush or close. fclose stands first in the expression so that it runs even after a failed
  // encode.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) out.assign(buffer, buffer + size);
  // The stream's memory is malloc'ed and belongs to the caller, so it is freed on failure too.
  std::free(buffer);
  return ok;
}

bool TXWritePng(const TXPixelView& view, const std::string& path) {
  if (!view.Valid()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    TXGdiLog::Add("WritePng", path, false);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(view.width) * 3);
  bool ok = png && info && Encode(png, info, f, view, row.data());
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // Buffered bytes may reach the disk only at close, so a failing fclose counts as a failed write.
  // The removal follows the close and also takes away a file that existed under this path before,
  // since opening had already truncated it.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::remove(path.c_str());
  TXGdiLog::Add("WritePng", path, ok);
  return ok;
}
