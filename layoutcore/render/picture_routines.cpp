/*
 * Draws DIBs and bitmap resources by preparing them in memory contexts and copying the result to
 * the target. For a DIB, the header queries locate the colour table and rows, a palette is built
 * from the table, and a bitmap of the source's size carries the pixels to the destination. Bitmap
 * resources take a second path that handles placement, inversion, transparent strips and the
 * etched look. DrawImage joins the two: it tries the image's own drawing first and falls back to
 * the resource path. Scoped helpers hold the locks and contexts, so early returns release them
 * too.
 */
#include "layoutcore/render/picture_routines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32/clipboard.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/gdi/paint.h"
#include "win32/system.h"

TX_IMPLEMENT_DYNCREATE(TXPictFormatter, TXFirst)

namespace {

constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kCoreHeader = 12;

// Copied with memcpy because the header is a plain byte block with no promised alignment. At least
// 4 bytes must be readable.
uint32_t HeaderSize(const void* header) {
  uint32_t size = 0;
  std::memcpy(&size, header, 4);
  return size;
}

BITMAPINFOHEADER Info(const void* header) {
  BITMAPINFOHEADER h;
  std::memcpy(static_cast<void*>(&h), header, sizeof h);
  return h;
}

BITMAPCOREHEADER Core(const void* header) {
  BITMAPCOREHEADER h;
  std::memcpy(static_cast<void*>(&h), header, sizeof h);
  return h;
}

uint32_t ColorsForDepth(int bpp) { return bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0; }

// A memory context with a bitmap selected; both released on destruction.
class MemoryContext {
 public:
  MemoryContext(HDC like, HBITMAP bitmap, bool ownBitmap) : m_bitmap(bitmap), m_own(ownBitmap) {
    // Without a bitmap no context is made and the object tests false, so callers can pass a
    // creation result straight in and check once.
    m_dc = bitmap ? CreateCompatibleDC(like) : nullptr;
    if (m_dc) m_old = SelectObject(m_dc, bitmap);
  }
  ~MemoryContext() {
    // The old bitmap is selected back first, because GDI won't delete a bitmap that is still
    // selected into a context. For the same reason the owned bitmap goes last.
    if (m_dc) {
      (void)SelectObject(m_dc, m_old);
      (void)DeleteDC(m_dc);
    }
    if (m_own && m_bitmap) (void)DeleteObject(m_bitmap);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;
  HDC dc() const { return m_dc; }
  explicit operator bool() const { return m_dc != nullptr; }

 private:
  HBITMAP m_bitmap;
  bool m_own;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

// Copies a picture context onto the target by placement type.
void PutByPlacement(HDC target, const RECT& place, HDC source, int w, int h, int placement, DWORD rop) {
  // Type 4 takes the default branch, since the caller has already shifted the rectangle. Types
  // other than 1 and 2 use just its top-left corner.
  switch (placement) {
    case 1:
      (void)BitBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top, source, 0, 0,
                   rop);
      break;
    case 2:
      (void)StretchBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top, source, 0,
                       0, w, h, rop);
      break;
    default:
      (void)BitBlt(target, place.left, place.top, w, h, source, 0, 0, rop);
      break;
  }
}

// Locks a DIB for the time of a scope.
class DibLock {
 public:
  // The size tests run in this order because each makes the next one's reads possible: 12 bytes
  // before the size field is used, then the whole header, then its colour count. A 40-byte header
  // with 16 colours needs at least 40 + 64 = 104 bytes.
  explicit DibLock(HGLOBAL dib) : m_dib(dib), m_bytes(dib ? static_cast<const uint8_t*>(GlobalLock(dib)) : nullptr) {
    // A block too small for its own header counts as not lockable.
    if (m_bytes && (GlobalSize(dib) < kCoreHeader || GlobalSize(dib) < HeaderSize(m_bytes) ||
                    GlobalSize(dib) < HeaderSize(m_bytes) + GetDIBColorTableSize(m_bytes))) {
      (void)GlobalUnlock(dib);
      m_bytes = nullptr;
    }
  }
  ~DibLock() { Unlock(); }
  DibLock(const DibLock&) = delete;
  DibLock& operator=(const DibLock&) = delete;
  // May be called early. Clearing the pointer keeps the destructor from unlocking a second time,
  // and pointers into the DIB must not be used afterwards.
  void Unlock() {
    if (m_bytes) (void)GlobalUnlock(m_dib);
    m_bytes = nullptr;
  }
  const uint8_t* bytes() const { return m_bytes; }

 private:
  HGLOBAL m_dib;
  const uint8_t* m_bytes;
};

}  // namespace

uint32_t GetDIBColorCount(const void* header) {
  if (!header) return 0;
  const uint32_t size = HeaderSize(header);
  if (size == kInfoHeader) {
    const BITMAPINFOHEADER h = Info(header);
    return h.biClrUsed != 0 ? h.biClrUsed : ColorsForDepth(h.biBitCount);
  }
  if (size == kCoreHeader) return ColorsForDepth(Core(header).bcBitCount);
  return 0;
}

uint32_t GetDIBColorTableSize(const void* header) {
  if (!header) return 0;
  const uint32_t size = HeaderSize(header);
  if (size == kInfoHeader) return GetDIBColorCount(header) * 4;
  if (size == kCoreHeader) return GetDIBColorCount(header) * 3;
  return 0;
}

const uint8_t* GetDIBBits(const void* header) {
  // Needs a non-null header of a known size. A 12-byte header with 4 bits per pixel gives 12 + 16
  // * 3 = 60.
  return static_cast<const uint8_t*>(header) + HeaderSize(header) + GetDIBColorTableSize(header);
}

int32_t GetDIBHeight(const void* header) {
  // Any size other than 40 is read as the 12-byte header.
  return HeaderSize(header) == kInfoHeader ? Info(header).biHeight : Core(header).bcHeight;
}

RECT GetDIBRect(const void* header) {
  if (HeaderSize(header) == kInfoHeader) {
    const BITMAPINFOHEADER h = Info(header);
    return RECT{0, 0, h.biWidth, h.biHeight};
  }
  const BITMAPCOREHEADER c = Core(header);
  return RECT{0, 0, c.bcWidth, c.bcHeight};
}

HPALETTE CreateDIBPalette(HGLOBAL dib) {
  DibLock lock(dib);
  if (!lock.bytes()) return nullptr;
  // The palette is capped at 256 entries, whatever count the header gives.
  const uint32_t count = std::min<uint32_t>(GetDIBColorCount(lock.bytes()), 256);
  if (count == 0) return nullptr;
  std::vector<uint8_t> record(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(record.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  const uint8_t* table = lock.bytes() + HeaderSize(lock.bytes());
  const uint32_t step = HeaderSize(lock.bytes()) == kInfoHeader ? 4 : 3;
  for (uint32_t i = 0; i < count; ++i) {
    // DIB colours are stored blue first, while palette entries start with red, so the bytes are
    // swapped.
    const uint8_t* q = table + i * step;  // blue, green, red (, reserved)
    lp->palPalEntry[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
  }
  return CreatePalette(lp);
}

int DrawDIB(HDC target, HGLOBAL dib, HPALETTE palette, const RECT& dest, const RECT& source, int bitsPerPixel) {
  // Comes before the lock, so an empty destination counts as success even for a DIB that can't be
  // locked.
  if (!dib || dest.right <= dest.left || dest.bottom <= dest.top) return 1;
  DibLock lock(dib);
  if (!lock.bytes()) return 0;
  const uint8_t* bits = GetDIBBits(lock.bytes());
  (void)SetStretchBltMode(target, COLORONCOLOR);
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = TXCreateDepthBitmap(screen, bitsPerPixel, sw, sh, palette);
  (void)ReleaseDC(nullptr, screen);
  MemoryContext memory(target, bitmap, true);
  if (!memory) return 1;
  // SetDIBitsToDevice counts the source row from the bottom of a bottom-up DIB. With a height of
  // 100 and a source from 10 to 30, the copy starts at 100 - 30 = 70.
  const int32_t height = GetDIBHeight(lock.bytes());
  (void)SetDIBitsToDevice(memory.dc(), 0, 0, static_cast<DWORD>(sw), static_cast<DWORD>(sh), source.left,
                          height - source.bottom, 0, static_cast<UINT>(height), bits,
                          reinterpret_cast<const BITMAPINFO*>(lock.bytes()), DIB_RGB_COLORS);
  lock.Unlock();
  // Compares position as well as size. Equal sizes at different places go through StretchBlt, at a
  // scale of 1.
  if (dest == source)
    (void)BitBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory.dc(), 0, 0,
                 SRCCOPY);
  else
    (void)StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory.dc(), 0, 0,
                     sw, sh, SRCCOPY);
  return 1;
}

int DrawDIBPicture(HDC dc, HGLOBAL dib, const RECT& dest, const RECT* source, int bitsPerPixel) {
  if (!dib) return 0;
  RECT whole{};
  if (!source) {
    DibLock lock(dib);
    if (!lock.bytes()) return 0;
    whole = GetDIBRect(lock.bytes());
  }
  // Null for a DIB without colours, which DrawDIB accepts. The palette has to live until DrawDIB
  // returns.
  HPALETTE palette = CreateDIBPalette(dib);
  const int r = DrawDIB(dc, dib, palette, dest, source ? *source : whole, bitsPerPixel);
  if (palette) (void)DeleteObject(palette);
  return r;
}

void DrawEtchedBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth < 2 || bm.bmHeight <= 0) return;
  const int width = bm.bmWidth, height = bm.bmHeight, half = width / 2;
  // One bit per pixel, rounded up to 4 bytes: a width of 32 gives 4 bytes, 33 gives 8.
  const size_t rowBytes = static_cast<size_t>((width + 31) / 32) * 4;
  // BITMAPINFO has room for one colour, but GetDIBits writes two for a 1-bit bitmap.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = TXDibHeader(width, height, 1);
  std::vector<uint8_t> mono(rowBytes * static_cast<size_t>(height));
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), mono.data(), bi, DIB_RGB_COLORS);
  HBITMAP work = rows > 0 ? CreateCompatibleBitmap(screen, half, height) : nullptr;
  (void)ReleaseDC(nullptr, screen);
  MemoryContext memory(dc, work, true);
  if (!memory) return;
  (void)BitBlt(memory.dc(), 0, 0, half, height, dc, x, y, SRCCOPY);
  // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 7 - 2 = 5.
  auto bit = [&](int row, int i) { return (mono[static_cast<size_t>(row) * rowBytes + static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1; };
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int stored = 0; stored < height; ++stored) {
    // Rows arrive bottom first, so stored row 0 is the lowest row on screen.
    const int py = height - 1 - stored;
    for (int i = 0; i < half; ++i) {
      // Columns run left to right, so a dark pixel's shadow overwrites the highlight of the one
      // before it. The highlight survives just at the right end of a dark run.
      if (bit(stored, i) == 0 && bit(stored, i + half) == 0) {
        (void)SetPixel(memory.dc(), i, py, shadow);
        (void)SetPixel(memory.dc(), i + 1, py, highlight);
      }
    }
  }
  (void)BitBlt(dc, x, y, half, height, memory.dc(), 0, 0, SRCCOPY);
}

int DrawBitmapResource(HDC dc, const RECT& rect, TXImage* image, int placement, int flags) {
  if (!image) return 0;
  HBITMAP bitmap = image->GetBitmap();
  // Set when the bitmap was loaded here, and then deleted at the end. A bitmap from the image is
  // left to the image.
  HBITMAP loaded = nullptr;
  if (!bitmap) {
    loaded = LoadBitmap(image->GetResourceModule(), MAKEINTRESOURCE(image->GetResourceId()));
    if (!loaded) return 0;
    bitmap = loaded;
  }
  // The fill precedes the strip drawing because that copies the target as its background. Filled
  // later, the transparent parts would show the old content.
  if (flags & kTXBitmapButtonFace) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    (void)FillRect(dc, &rect, face);
    (void)DeleteObject(face);
  }
  BITMAP bm{};
  (void)GetObject(bitmap, sizeof bm, &bm);
  int w = bm.bmWidth;
  const int h = bm.bmHeight;
  // Halved before centring, so a strip 64 wide in a rectangle of 42 counts as 32 and moves by (42
  // - 32) / 2 = 5.
  if (flags & kTXBitmapStrip) w /= 2;
  RECT place = rect;
  if (placement == 4) {
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    const int dx = w < rw ? (rw - w) / 2 : 0, dy = h < rh ? (rh - h) / 2 : 0;
    place = RECT{place.left + dx, place.top + dy, place.right + dx, place.bottom + dy};
  }
  // The etched look uses neither the inverted flag nor stretching. Without the strip flag the
  // etched flag has no effect.
  if ((flags & kTXBitmapEtched) && (flags & kTXBitmapStrip)) {
    DrawEtchedBitmap(dc, bitmap, place.left, place.top);
  } else {
    const DWORD rop = (flags & kTXBitmapInverted) ? NOTSRCCOPY : SRCCOPY;
    MemoryContext picture(dc, bitmap, false);
    if (picture && (flags & kTXBitmapStrip)) {
      MemoryContext mask(dc, CreateBitmap(w, h, 1, 1, nullptr), true);
      MemoryContext inverse(dc, CreateBitmap(w, h, 1, 1, nullptr), true);
      MemoryContext work(dc, CreateCompatibleBitmap(dc, w, h), true);
      if (mask && inverse && work) {
        (void)SetBkColor(picture.dc(), RGB(255, 255, 255));  // white mask pixels become 1
        (void)BitBlt(mask.dc(), 0, 0, w, h, picture.dc(), w, 0, SRCCOPY);
        (void)BitBlt(inverse.dc(), 0, 0, w, h, mask.dc(), 0, 0, NOTSRCCOPY);
        (void)BitBlt(work.dc(), 0, 0, w, h, dc, place.left, place.top, rop);
        (void)BitBlt(work.dc(), 0, 0, w, h, mask.dc(), 0, 0, SRCAND);
        (void)BitBlt(picture.dc(), 0, 0, w, h, inverse.dc(), 0, 0, SRCAND);
        (void)BitBlt(work.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCPAINT);
        // When inverted, the background was already inverted on its way into the work bitmap, so
        // inverting again here restores it and leaves just the picture inverted.
        PutByPlacement(dc, place, work.dc(), w, h, placement, rop);
      }
    } else if (picture) {
      PutByPlacement(dc, place, picture.dc(), w, h, placement, rop);
    }
  }
  if (loaded) (void)DeleteObject(loaded);
  return 1;
}

int DrawImage(TXImage* image, HDC dc, const RECT& rect, int placement) {
  if (!image) return 0;
  // An image that can't draw itself, such as a TXReportImage without a DIB, reports FALSE and goes
  // on to its resource.
  if (image->Draw(dc, rect, nullptr)) return 1;
  return DrawBitmapResource(dc, rect, image, placement, image->IsStrip() ? kTXBitmapStrip : 0);
}

BOOL TXReportImage::Draw(HDC dc, const RECT& dest, const RECT* source) {
  return DrawDIBPicture(dc, GetHDIB(), dest, source, 0) == 1 ? TRUE : FALSE;
}
