/*
 * Builds, converts and draws bitmaps, with GDI handles and global memory as the shared currency.
 * An image owns one bitmap and caches one DIB block; the block is built from the bitmap on the
 * first request and dropped when the bitmap is replaced. The depth-bitmap function takes its
 * header from the same helper that computes padded row sizes. The current picture palette is a
 * plain unlocked global that is merely borrowed, so whoever sets it must keep the handle alive.
 */
#include "widgetkit/draw/image.h"

#include <cstring>
#include <vector>

#include "win32/clipboard.h"

namespace {
HPALETTE g_currentPicturePalette = nullptr;
}  // namespace

HPALETTE TXGetCurrentPicturePalette() { return g_currentPicturePalette; }
void TXSetCurrentPicturePalette(HPALETTE palette) { g_currentPicturePalette = palette; }

BITMAPINFOHEADER TXDibHeader(int width, int height, int bitsPerPixel) {
  BITMAPINFOHEADER h{};
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  // Rows are rounded up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, rounded to 128,
  // so 16 bytes a row and 48 bytes for 3 rows.
  h.biSizeImage = static_cast<DWORD>(((bitsPerPixel * width + 31) & ~31) / 8 * height);
  return h;
}

HBITMAP TXCreateDepthBitmap(HDC reference, int bitsPerPixel, int width, int height, HPALETTE palette) {
  if (width <= 0 || height <= 0) return nullptr;
  if (bitsPerPixel == 0 || bitsPerPixel == GetDeviceCaps(reference, BITSPIXEL))
    return CreateCompatibleBitmap(reference, width, height);
  // Sized for the largest colour table, 256 entries, whatever the depth.
  std::vector<uint8_t> head(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(head.data());
  info->bmiHeader = TXDibHeader(width, height, bitsPerPixel);
  if (palette) {
    PALETTEENTRY entries[256];
    const UINT n = GetPaletteEntries(palette, 0, 256, entries);
    // Palette entries and DIB colours store red and blue in opposite order, so fields are copied
    // by name; slots past n stay zero.
    for (UINT i = 0; i < n; ++i) info->bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  }
  void* bits = nullptr;
  return CreateDIBSection(reference, info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

TXImage::~TXImage() {
  if (m_hDib) (void)GlobalFree(m_hDib);
  if (m_hBitmap) (void)DeleteObject(m_hBitmap);
}

void TXImage::SetBitmap(HBITMAP bitmap) {
  // Passing the handle already held must not delete it, yet the cached DIB still goes, since the
  // pixels may have changed.
  if (m_hBitmap && m_hBitmap != bitmap) (void)DeleteObject(m_hBitmap);
  m_hBitmap = bitmap;
  if (m_hDib) (void)GlobalFree(m_hDib);
  m_hDib = nullptr;
}

void TXImage::SetHDIB(HGLOBAL dib) {
  if (m_hDib && m_hDib != dib) (void)GlobalFree(m_hDib);
  m_hDib = dib;
}

HGLOBAL TXImage::GetHDIB() {
  // A cached or supplied DIB wins, even when there is no bitmap.
  if (m_hDib || !m_hBitmap) return m_hDib;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  // Header and colour table first (a table of up to 256 entries).
  std::vector<uint8_t> head(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(head.data());
  info->bmiHeader = BITMAPINFOHEADER{};
  // The bit count must still be 0 here, which asks for a description only; the later call with the
  // depth filled in fetches the colours.
  if (GetDIBits(dc, m_hBitmap, 0, 0, nullptr, info, DIB_RGB_COLORS) == 0) {
    (void)DeleteDC(dc);
    return nullptr;
  }
  const int bpp = info->bmiHeader.biBitCount;
  // At 4 bits this gives 16 colours, so 40 + 64 = 104 bytes precede the rows; above 8 bits there
  // is no table.
  const size_t colours = bpp <= 8 ? size_t{1} << bpp : 0;
  const size_t headBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  const size_t bitsBytes = info->bmiHeader.biSizeImage;
  (void)GetDIBits(dc, m_hBitmap, 0, 0, nullptr, info, DIB_RGB_COLORS);  // fills the colour table
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, headBytes + bitsBytes);
  auto* bytes = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) (void)GlobalFree(block);
    (void)DeleteDC(dc);
    return nullptr;
  }
  // Zero means a full table for the depth, matching the room counted in headBytes.
  info->bmiHeader.biClrUsed = 0;
  std::memcpy(bytes, head.data(), headBytes);
  const int rows = GetDIBits(dc, m_hBitmap, 0, static_cast<UINT>(info->bmiHeader.biHeight), bytes + headBytes,
                             reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS);
  (void)GlobalUnlock(block);
  (void)DeleteDC(dc);
  // A block without rows is freed, not cached, so a later call tries again.
  if (rows <= 0) {
    (void)GlobalFree(block);
    return nullptr;
  }
  m_hDib = block;
  return m_hDib;
}

BOOL TXImage::Draw(HDC dc, const RECT& dest, const RECT* source) {
  BITMAP bm{};
  if (!dc || !m_hBitmap || !GetObject(m_hBitmap, sizeof bm, &bm)) return FALSE;
  const RECT s = source ? *source : RECT{0, 0, bm.bmWidth, bm.bmHeight};
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  // The previous object is selected back before the context is deleted, leaving the bitmap free
  // for the next selection.
  HGDIOBJ old = SelectObject(memory, m_hBitmap);
  (void)SetStretchBltMode(dc, COLORONCOLOR);
  const BOOL ok = StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory, s.left,
                             s.top, s.right - s.left, s.bottom - s.top, SRCCOPY);
  (void)SelectObject(memory, old);
  (void)DeleteDC(memory);
  return ok;
}
