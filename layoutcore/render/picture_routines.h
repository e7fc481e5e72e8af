#pragma once
// Drawing routines for device-independent bitmaps (DIBs) and bitmap
// resources, the report's image class and the picture formatter element.
//
//   HGLOBAL dib = image.GetHDIB();
//   DrawDIBPicture(dc, dib, RECT{0, 0, 64, 64}, nullptr, 0);       // stretched copy
//   DrawBitmapResource(dc, rect, &image, 4, 0x01);                  // centred, transparent strip
//
// A DIB is a block of movable memory in the Windows layout: a header of 40
// bytes (BITMAPINFOHEADER) or 12 bytes (BITMAPCOREHEADER), told apart by
// its first 32-bit field, then the colour table, then the rows, bottom row
// first, each padded to 4 bytes. Rectangles are device pixels.
//
// Placement types: 1 copy at the rectangle's top-left with the rectangle's
// size; 2 stretch into the rectangle; 4 centre (each axis only where the
// picture is smaller), then copy at the picture's size; any other value
// copy at the top-left with the picture's size.
//
// Bitmap flags: 0x01 two-image strip (picture left, mask right: white mask
// pixels let the background show); 0x04 inverted (NOTSRCCOPY); 0x10 with
// 0x01 the etched look; 0x20 fill with the button-face colour first.
//
// Every context, bitmap and palette a routine makes is released before it
// returns.

#include <cstdint>

#include "fndkit/first.h"
#include "widgetkit/draw/image.h"
#include "win32/gdi/gdi.h"

class TXImage;

inline constexpr int kTXBitmapStrip = 0x01;
inline constexpr int kTXBitmapInverted = 0x04;
inline constexpr int kTXBitmapEtched = 0x10;
inline constexpr int kTXBitmapButtonFace = 0x20;

// ---- DIB header queries (the header read through its size field).
// 40-byte header: biClrUsed when not 0, else (like the 12-byte header) 2,
// 16 or 256 for 1, 4 or 8 bits per pixel, 0 for other depths; 0 for any
// other header size.
uint32_t GetDIBColorCount(const void* header);
// Count x 4 bytes (40-byte header) or x 3 (12-byte); 0 otherwise.
uint32_t GetDIBColorTableSize(const void* header);
// The header's start + its size + the colour table.
const uint8_t* GetDIBBits(const void* header);
int32_t GetDIBHeight(const void* header);
RECT GetDIBRect(const void* header);
// A palette of the DIB's colours (version 0x300); null when the DIB cannot
// be locked or has none. The 12-byte header's RGB triples are carried into
// the palette as well. The caller deletes it.
HPALETTE CreateDIBPalette(HGLOBAL dib);

// Copies the DIB's source rectangle into the destination through a bitmap
// of depth `bitsPerPixel` (0: the screen's), stretching when the two
// rectangles differ. 1, also when there is nothing to draw (no DIB, empty
// destination); 0 when the DIB cannot be locked.
int DrawDIB(HDC target, HGLOBAL dib, HPALETTE palette, const RECT& dest, const RECT& source, int bitsPerPixel);
// 0 without a DIB; else DrawDIB with the DIB's own palette, the source
// defaulting to the whole DIB.
int DrawDIBPicture(HDC dc, HGLOBAL dib, const RECT& dest, const RECT* source, int bitsPerPixel);
// The image's loaded bitmap, else its bitmap resource (loaded for this
// drawing only), placed by type and drawn by the flags. 0 when no bitmap
// can be had.
int DrawBitmapResource(HDC dc, const RECT& rect, TXImage* image, int placement, int flags);
// The etched look of a two-image strip at (x, y): dark picture pixels under
// a dark mask become the button-shadow colour with a highlight pixel right
// of them.
void DrawEtchedBitmap(HDC dc, HBITMAP bitmap, int x, int y);
// The image's own drawing, else its bitmap resource.
int DrawImage(TXImage* image, HDC dc, const RECT& rect, int placement);

// An image that draws its DIB.
class TXReportImage : public TXImage {
 public:
  using TXImage::TXImage;
  // 0 without a DIB; the source defaults to the whole DIB.
  BOOL Draw(HDC dc, const RECT& dest, const RECT* source) override;
};

// A persistent element without content: only the foundation's object
// framing is stored.
class TXPictFormatter : public TXFirst {
  TX_DECLARE_DYNCREATE(TXPictFormatter)
 public:
  TXSuccess Init() { return TXSuccess::Success(); }
  TXSuccess SerializeIn(TXArchiveIn&) override { return TXSuccess::Success(); }
  TXSuccess SerializeOut(TXArchiveOut&) override { return TXSuccess::Success(); }
};
