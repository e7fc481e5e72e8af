#pragma once
// TXImage: widgetkit's image: a bitmap (owned), an optional palette (not
// owned), the DIB made from the bitmap on demand, and for images that come
// from a module's resources the resource id and the two-image-strip flag
// (picture in the left half, mask in the right half).
//
//   TXImage image(bitmap);                 // takes the bitmap
//   HGLOBAL dib = image.GetHDIB();          // BITMAPINFOHEADER, colours, rows
//   image.Draw(dc, RECT{0, 0, 64, 64}, nullptr);
//
// The DIB is a block of movable memory (GlobalLock gives its bytes) in the
// Windows layout: a 40-byte header at the bitmap's own depth, the colour
// table for 1, 4 and 8 bits per pixel, then the rows, bottom row first,
// each padded to 4 bytes. It belongs to the image and is made once.

#include <cstdint>

#include "win32/gdi/gdi.h"
#include "win32/win_types.h"

// The process-wide palette of the last picture rendering (not owned).
HPALETTE TXGetCurrentPicturePalette();
void TXSetCurrentPicturePalette(HPALETTE palette);

// A bitmap of w x h for drawing at `bitsPerPixel`: when that is not 0 and
// differs from the reference context's depth, a DIB section at that depth
// (40-byte header, colour table from the palette's first 256 entries),
// else a bitmap compatible with the reference. Null when none can be made.
HBITMAP TXCreateDepthBitmap(HDC reference, int bitsPerPixel, int width, int height, HPALETTE palette);

// The 40-byte header of an uncompressed bottom-up DIB of w x h at that depth.
BITMAPINFOHEADER TXDibHeader(int width, int height, int bitsPerPixel);

class TXImage {
 public:
  TXImage() = default;
  // Takes the bitmap (deleted with the image).
  explicit TXImage(HBITMAP bitmap) : m_hBitmap(bitmap) {}
  virtual ~TXImage();
  TXImage(const TXImage&) = delete;
  TXImage& operator=(const TXImage&) = delete;

  // The bitmap resource the image stands for (0: none), in `module`.
  void SetResource(HINSTANCE module, uint16_t id) {
    m_hModule = module;
    m_nResourceId = id;
  }
  uint16_t GetResourceId() const { return m_nResourceId; }
  HINSTANCE GetResourceModule() const { return m_hModule; }
  void SetStrip(bool strip) { m_bStrip = strip; }
  bool IsStrip() const { return m_bStrip; }

  HBITMAP GetBitmap() const { return m_hBitmap; }
  // Takes the bitmap, deleting the previous one and the DIB made from it.
  void SetBitmap(HBITMAP bitmap);
  HPALETTE GetPalette() const { return m_hPalette; }
  void SetPalette(HPALETTE palette) { m_hPalette = palette; }

  // The DIB of the bitmap (made on the first call); null without a bitmap
  // or when memory runs out.
  HGLOBAL GetHDIB();
  // Gives the image a DIB of its own (taken; the bitmap stays as it is).
  void SetHDIB(HGLOBAL dib);

  // Draws the bitmap (source: the whole bitmap, or `source`) stretched
  // into `dest`; 0 without a bitmap.
  virtual BOOL Draw(HDC dc, const RECT& dest, const RECT* source);

 private:
  HINSTANCE m_hModule = nullptr;
  uint16_t m_nResourceId = 0;
  bool m_bStrip = false;
  HBITMAP m_hBitmap = nullptr;
  HPALETTE m_hPalette = nullptr;
  HGLOBAL m_hDib = nullptr;
};
