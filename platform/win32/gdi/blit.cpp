// Block transfers and DIBs: BitBlt, StretchBlt, PatBlt, SetDIBitsToDevice,
// StretchDIBits and GetDIBits.
#include <algorithm>
#include <cstring>
#include <optional>

#include "win32/gdi/internal/gdi_objects.h"

namespace txgdi {
// GetDIBits falls back on this table when the bitmap has no colours of its own at the requested
// depth.
std::vector<RGBQUAD> DefaultColorTableFor(int bpp);
}

using namespace txgdi;

namespace {

// The ternary code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// The code is a truth table of eight results indexed by pattern * 4 + source * 2 + destination.
// The source matters if two results that differ in the source bit alone, two places apart, are
// unequal: 0xCC gives 0x33, so yes; 0xF0 gives 0, so no.
bool UsesSource(uint8_t c) { return (((c >> 2) ^ c) & 0x33) != 0; }
// The same test for results four places apart: 0xF0 gives 0x0F, so the pattern matters; 0xCC gives
// 0, so it does not.
bool UsesPattern(uint8_t c) { return (((c >> 4) ^ c) & 0x0F) != 0; }

// A context with a surface counts as colour, whatever its bitmap.
bool IsMono(const DeviceContext& dc) { return !dc.surface && dc.bitmap && dc.bitmap->bpp == 1; }

// Where source pixels come from and how they convert to the destination.
struct Source {
  TXPixelView view;
  enum class Convert { kNone, kMonoToColor, kColorToMono } convert = Convert::kNone;
  uint32_t srcBk = 0;     // colour -> mono: this colour becomes white
  uint32_t monoBlack = 0;  // mono -> colour: black becomes this
  uint32_t monoWhite = 0;  // mono -> colour: white becomes this
  uint32_t Get(int x, int y) const {
    // The top byte is dropped first, or stray bits there would spoil the test for black and the
    // comparison with srcBk.
    const uint32_t s = view.Row(y)[x] & 0xFFFFFF;
    switch (convert) {
      case Convert::kMonoToColor: return s ? monoWhite : monoBlack;
      case Convert::kColorToMono: return s == srcBk ? 0xFFFFFF : 0;
      default: return s;
    }
  }
};

// Copies `src` (device rectangle sr) into dest's device rectangle dr,
// stretching by nearest pixel and mirroring where exactly one of the two
// extents is negative.
void Transfer(DeviceContext& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw, int sh,
              DWORD rop) {
  const uint8_t code = RopCode(rop);
  TXPixelView v = TargetView(dest);
  // A target without pixels, such as a recording context, draws nothing.
  if (!v.Valid()) return;
  // Worked out before the extents are made positive below, which loses their signs. Two negative
  // extents cancel out.
  const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
  // A negative extent runs from its start pixel backwards, so (w - 1, -w)
  // covers the same pixels as (0, w), mirrored.
  if (dw < 0) {
    // With dx = 10 and dw = -4 the pixels are 10 down to 7, so the rectangle becomes dx = 7, dw =
    // 4.
    dx += dw + 1;
    dw = -dw;
  }
  if (dh < 0) {
    dy += dh + 1;
    dh = -dh;
  }
  if (sw < 0) {
    sx += sw + 1;
    sw = -sw;
  }
  if (sh < 0) {
    sy += sh + 1;
    sh = -sh;
  }
  // The loops divide by dw and dh, so zero must not get past here. The source extents count just
  // when there is a source.
  if (dw == 0 || dh == 0 || (src && (sw == 0 || sh == 0))) return;
  TXPaint pat;
  if (UsesPattern(code)) {
    pat = BrushPaint(dest, dest.st.brush, R2_COPYPEN);
    // A null brush has no colour to offer, so the raster code gets black as its pattern.
    if (dest.st.brush->lb.lbStyle == BS_NULL) pat = TXPaint::Solid(0, R2_COPYPEN);
  }
  const RECT target{dx, dy, dx + dw, dy + dh};
  for (const RECT& c : ClipRects(dest)) {
    // Where the two do not overlap, the edges come out reversed or equal and the loops below do
    // not run.
    const RECT r{std::max(c.left, target.left), std::max(c.top, target.top), std::min(c.right, target.right),
                 std::min(c.bottom, target.bottom)};
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = v.Row(y);
      int srcY = 0;
      if (src) {
        // Measured from the target's own top, not the clipped one, so clipping does not shift the
        // picture. Stretching 2 rows to 4 gives j = 0, 0, 1, 1. The product is 64-bit because it
        // can exceed an int.
        const int j = static_cast<int>((int64_t{y - dy} * sh) / dh);
        srcY = sy + (mirrorY ? sh - 1 - j : j);
        // Rows that fall outside the source leave the destination as it was; the same holds for
        // columns below.
        if (srcY < 0 || srcY >= src->view.height) continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        uint32_t s = 0;
        if (src) {
          const int i = static_cast<int>((int64_t{x - dx} * sw) / dw);
          const int srcX = sx + (mirrorX ? sw - 1 - i : i);
          if (srcX < 0 || srcX >= src->view.width) continue;
          s = src->Get(srcX, srcY);
        }
        uint32_t p = 0;
        if (UsesPattern(code)) {
          // The pattern is 8 by 8 and repeats from its origin. Masking with 7 also wraps to the
          // left of and above it: -1 becomes 7.
          p = pat.solid ? pat.color : pat.pattern[((y - pat.originY) & 7) * 8 + ((x - pat.originX) & 7)];
        }
        // Plain copying skips the ternary evaluation; other codes combine with the destination
        // pixel, its top byte masked off.
        row[x] = code == 0xCC ? s : TXApplyRop3(code, p, s, row[x] & 0xFFFFFF);
      }
    }
  }
}

// Sets how source pixels convert, and answers false if the source has none. Mono to colour takes
// the destination's text and background colours, colour to mono compares with the source's
// background. Two contexts of the same kind copy unchanged.
bool MakeSource(DeviceContext& dest, DeviceContext& src, Source* out) {
  out->view = TargetView(src);
  if (!out->view.Valid()) return false;
  const bool srcMono = IsMono(src), destMono = IsMono(dest);
  if (srcMono && !destMono) {
    out->convert = Source::Convert::kMonoToColor;
    out->monoBlack = TXPixelFromColor(dest.st.text);
    out->monoWhite = TXPixelFromColor(dest.st.bk);
  } else if (!srcMono && destMono) {
    out->convert = Source::Convert::kColorToMono;
    out->srcBk = TXPixelFromColor(src.st.bk);
  }
  return true;
}

// Common path of BitBlt, StretchBlt and PatBlt: look up the contexts, record the call under
// `name`, map to device units, prepare the source and let Transfer draw. `hs2` is the source
// height.
BOOL BlitImpl(const char* name, HDC hd, int x, int y, int w, int h, HDC hs, int xs, int ys, int ws, int hs2, DWORD rop) {
  DeviceContext* dest = LookupDC(hd);
  if (!dest) return FALSE;
  const uint8_t code = RopCode(rop);
  DeviceContext* src = hs ? LookupDC(hs) : nullptr;
  // A missing or bad source handle is an error just when the raster code reads the source.
  if (UsesSource(code) && !src) return FALSE;
  // Records the logical values as passed, before the mapping and before the check for source
  // pixels, so a call that then draws nothing is still recorded.
  Record(*dest, name, {x, y, w, h, xs, ys, ws, hs2, static_cast<int32_t>(rop)});
  // Both corners are mapped and the extents taken from their difference, so a flipped axis comes
  // out as a negative extent, which Transfer turns into mirroring.
  const POINT d0 = MapPoint(dest->st, {x, y}), d1 = MapPoint(dest->st, {x + w, y + h});
  Source source;
  const Source* sp = nullptr;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  if (UsesSource(code)) {
    if (!MakeSource(*dest, *src, &source)) return TRUE;  // a recording source has no pixels
    const POINT s0 = MapPoint(src->st, {xs, ys}), s1 = MapPoint(src->st, {xs + ws, ys + hs2});
    sx = s0.x;
    sy = s0.y;
    sw = s1.x - s0.x;
    sh = s1.y - s0.y;
    sp = &source;
  }
  // A context copying onto itself reads from a snapshot.
  std::vector<uint32_t> snapshot;
  // Compares pixel memory, not handles. Without the copy, a shift to the right by one would read
  // pixels it had just written and smear the first column.
  if (sp && source.view.base == TargetView(*dest).base) {
    const TXPixelView& sv = source.view;
    snapshot.resize(static_cast<size_t>(sv.width) * static_cast<size_t>(sv.height));
    // Copied row by row because the view's stride may differ from width * 4, while the snapshot is
    // packed.
    for (int r = 0; r < sv.height; ++r)
      std::memcpy(snapshot.data() + static_cast<size_t>(r) * static_cast<size_t>(sv.width), sv.Row(r),
                  static_cast<size_t>(sv.width) * 4);
    // `sv` refers to source.view itself; the new view is built from the old sizes before it is
    // assigned. The snapshot is declared outside this block because Transfer still reads it.
    source.view = {reinterpret_cast<uint8_t*>(snapshot.data()), static_cast<ptrdiff_t>(sv.width) * 4, sv.width, sv.height};
  }
  Transfer(*dest, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, sp, sx, sy, sw, sh, rop);
  Done(*dest);
  return TRUE;
}

// A DIB in memory, checked against its header.
struct Dib {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bpp = 0;
  LONG rowBytes = 0;
  std::vector<uint32_t> table;
  // Borrowed from the caller and not copied, unlike the colour table, so a Dib must not outlive
  // the call it was parsed for.
  const uint8_t* bits = nullptr;

  // Pixel (x, r) where r counts stored rows from the first one in memory.
  uint32_t Stored(int x, int r) const {
    const uint8_t* row = bits + static_cast<ptrdiff_t>(r) * rowBytes;
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        // Pixels fill each byte from the high end. At 4 bits, x = 3 starts at bit 12, which is
        // byte 1 with a shift of 0, the low half.
        const int bit = x * bpp;
        const unsigned idx = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
        // A table may be shorter than the depth allows; an index past its end reads black.
        return idx < table.size() ? table[idx] : 0;
      }
      case 16: {
        const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
        // Five bits per channel with red highest; the top bit of the word is ignored.
        const uint32_t r5 = (w >> 10) & 31, g5 = (w >> 5) & 31, b5 = w & 31;
        // Repeats the top bits in the low ones so the range is filled: 31 becomes 248 | 7 = 255,
        // and 16 becomes 128 | 4 = 132.
        return ((r5 << 3 | r5 >> 2) << 16) | ((g5 << 3 | g5 >> 2) << 8) | (b5 << 3 | b5 >> 2);
      }
      case 24:
        return (static_cast<uint32_t>(row[x * 3 + 2]) << 16) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
      default:
        return (static_cast<uint32_t>(row[x * 4 + 2]) << 16) | (static_cast<uint32_t>(row[x * 4 + 1]) << 8) | row[x * 4];
    }
  }
};

// Reads either header form into a Dib and resolves the colour table to pixels at once, so that
// Stored needs neither the header nor the palette. Answers nothing for a null pointer,
// compression, an unsupported depth or a size out of range.
std::optional<Dib> ParseDib(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, const void* bits) {
  if (!info || !bits) return std::nullopt;
  DWORD size;
  // Both header forms begin with their own size, which tells them apart before any other field is
  // read.
  std::memcpy(&size, info, 4);
  Dib d;
  const auto* base = reinterpret_cast<const uint8_t*>(info);
  size_t entries = 0, entryBytes = 4;
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER c;
    std::memcpy(static_cast<void*>(&c), info, sizeof c);
    d.width = c.bcWidth;
    d.height = c.bcHeight;
    d.bpp = c.bcBitCount;
    entries = d.bpp <= 8 ? size_t{1} << d.bpp : 0;
    entryBytes = 3;
  } else if (size >= sizeof(BITMAPINFOHEADER)) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The smallest 32-bit height has no positive counterpart, so negating it below would overflow.
    if (h.biCompression != BI_RGB || h.biHeight == INT32_MIN) return std::nullopt;
    d.width = h.biWidth;
    d.topDown = h.biHeight < 0;
    d.height = d.topDown ? -h.biHeight : h.biHeight;
    d.bpp = h.biBitCount;
    // Zero means a full table, and a larger count is cut to the depth: 300 at 8 bits becomes 256.
    if (d.bpp <= 8) entries = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t{1} << d.bpp) : size_t{1} << d.bpp;
  } else {
    return std::nullopt;
  }
  // Multiplied in 64 bits, so large sizes are caught and do not wrap to small ones.
  if (d.width <= 0 || d.height <= 0 || int64_t{d.width} * d.height > (int64_t{1} << 26)) return std::nullopt;
  if (d.bpp != 1 && d.bpp != 4 && d.bpp != 8 && d.bpp != 16 && d.bpp != 24 && d.bpp != 32) return std::nullopt;
  // The table starts after the size the header declares, so longer header forms are stepped over.
  const uint8_t* table = base + size;
  for (size_t i = 0; i < entries; ++i) {
    // Here the table holds 16-bit indices into the context's palette, two bytes apart, instead of
    // colours. An index without a palette entry gives black.
    if (usage == DIB_PAL_COLORS && entryBytes == 4) {
      WORD idx;
      std::memcpy(&idx, table + i * 2, 2);
      const PaletteObject* pal = dc ? dc->st.palette : nullptr;
      const PALETTEENTRY e = pal && idx < pal->entries.size() ? pal->entries[idx] : PALETTEENTRY{};
      d.table.push_back((uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue);
    } else {
      const uint8_t* q = table + i * entryBytes;
      d.table.push_back((uint32_t{q[2]} << 16) | (uint32_t{q[1]} << 8) | q[0]);
    }
  }
  d.rowBytes = TXDibRowBytes(d.width, d.bpp);
  d.bits = static_cast<const uint8_t*>(bits);
  return d;
}

// Smallest squared distance over the three channels. With black and white, 0x808080 is 49152 from
// black and 48387 from white, so white wins. Equal distances keep the earlier entry, and an empty
// table gives 0.
int NearestInTable(const std::vector<RGBQUAD>& t, uint32_t p) {
  int best = 0;
  int64_t bestD = INT64_MAX;
  for (size_t i = 0; i < t.size(); ++i) {
    const int dr = static_cast<int>((p >> 16) & 0xFF) - t[i].rgbRed, dg = static_cast<int>((p >> 8) & 0xFF) - t[i].rgbGreen,
              db = static_cast<int>(p & 0xFF) - t[i].rgbBlue;
    const int64_t dd = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
    if (dd < bestD) {
      bestD = dd;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  // The source gets the same extents, so stretching occurs just when the two contexts map units
  // differently.
  return BlitImpl("BitBlt", dest, x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  return BlitImpl("StretchBlt", dest, x, y, w, h, src, xs, ys, ws, hs, rop);
}

BOOL PatBlt(HDC h, int x, int y, int w, int ht, DWORD rop) {
  // There is no source to read, so such a code fails here, before anything is recorded.
  if (UsesSource(RopCode(rop))) return FALSE;
  return BlitImpl("PatBlt", h, x, y, w, ht, nullptr, 0, 0, 0, 0, rop);
}

int SetDIBitsToDevice(HDC h, int xDest, int yDest, DWORD w, DWORD ht, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return 0;
  std::optional<Dib> dib = ParseDib(info, usage, dc, bits);
  // The unsigned extents are bounded before they are cast to signed values below.
  if (!dib || w > 1u << 30 || ht > 1u << 30) return 0;
  Record(*dc, "SetDIBitsToDevice",
         {xDest, yDest, static_cast<int32_t>(w), static_cast<int32_t>(ht), xSrc, ySrc, static_cast<int32_t>(startScan),
          static_cast<int32_t>(scanLines)});
  // The buffer holds stored rows startScan .. startScan + scanLines - 1.
  const int64_t firstRow = startScan, lastRow = std::min<int64_t>(int64_t{startScan} + scanLines, dib->height);
  TXPixelView v = TargetView(*dc);
  if (v.Valid()) {
    const POINT d = MapPoint(dc->st, {xDest, yDest});
    // Just the origin is mapped; width and height are taken as device pixels, so this call does
    // not scale.
    const RECT target{d.x, d.y, d.x + static_cast<LONG>(w), d.y + static_cast<LONG>(ht)};
    for (const RECT& c : ClipRects(*dc)) {
      const RECT r{std::max(c.left, target.left), std::max(c.top, target.top), std::min(c.right, target.right),
                   std::min(c.bottom, target.bottom)};
      for (int y = r.top; y < r.bottom; ++y) {
        const int j = y - d.y;
        // Bottom-up DIBs count ySrc from the bottom row; top-down from the top.
        const int64_t stored = dib->topDown ? int64_t{ySrc} + j : int64_t{ySrc} + (static_cast<int64_t>(ht) - 1 - j);
        // Rows outside the supplied band stay untouched, so a picture can arrive in several calls.
        // With startScan 20 and scanLines 10, stored rows 20 to 29 are drawn.
        if (stored < firstRow || stored >= lastRow) continue;
        uint32_t* row = v.Row(y);
        for (int x = r.left; x < r.right; ++x) {
          const int64_t sx = int64_t{xSrc} + (x - d.x);
          if (sx < 0 || sx >= dib->width) continue;
          // The buffer begins at startScan, so with startScan 20 stored row 25 is its row 5.
          row[x] = dib->Stored(static_cast<int>(sx), static_cast<int>(stored - firstRow));
        }
      }
    }
  }
  Done(*dc);
  // Counts the scan lines in the band that lie inside the picture, even if clipping hid them all.
  return static_cast<int>(lastRow > firstRow ? lastRow - firstRow : 0);
}

int StretchDIBits(HDC h, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = LookupDC(h);
  if (!dc) return 0;
  std::optional<Dib> dib = ParseDib(info, usage, dc, bits);
  if (!dib) return 0;
  Record(*dc, "StretchDIBits", {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, static_cast<int32_t>(rop)});
  // Decode top row first, so source coordinates run downwards.
  std::vector<uint32_t> pixels(static_cast<size_t>(dib->width) * static_cast<size_t>(dib->height));
  for (int y = 0; y < dib->height; ++y) {
    // With height 3, a bottom-up DIB gives its stored row 2 for the top row.
    const int stored = dib->topDown ? y : dib->height - 1 - y;
    for (int x = 0; x < dib->width; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(dib->width) + static_cast<size_t>(x)] = dib->Stored(x, stored);
  }
  Source src;
  // The view points into `pixels`, which must stay alive until Transfer returns.
  src.view = {reinterpret_cast<uint8_t*>(pixels.data()), static_cast<ptrdiff_t>(dib->width) * 4, dib->width, dib->height};
  // Bottom-up DIBs give ySrc from the bottom edge.
  const int top = dib->topDown ? ySrc : dib->height - (ySrc + hSrc);
  // The destination alone goes through the mapping; the source rectangle is already in DIB pixels.
  const POINT d0 = MapPoint(dc->st, {xDest, yDest}), d1 = MapPoint(dc->st, {xDest + wDest, yDest + hDest});
  Transfer(*dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &src, xSrc, top, wSrc, hSrc, rop);
  Done(*dc);
  return hSrc;
}

// Works in three steps set by the input: a zero biBitCount fills in the header and stops, null
// `bits` stops after the header and colour table, and otherwise up to `lines` rows are converted
// from row `start`.
int GetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = LookupDC(h);
  auto* b = As<BitmapObject>(hb, OBJ_BITMAP);
  if (!dc || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER& hd = info->bmiHeader;
  if (hd.biBitCount == 0) {
    hd.biWidth = b->width;
    hd.biHeight = b->height;
    hd.biPlanes = 1;
    hd.biBitCount = static_cast<WORD>(b->bpp);
    hd.biCompression = BI_RGB;
    hd.biSizeImage = static_cast<DWORD>(TXDibRowBytes(b->width, b->bpp) * b->height);
    return b->height;
  }
  const int bpp = hd.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
  if (usage != DIB_RGB_COLORS) return 0;
  // The sign chooses the row order and has to be read before biHeight is overwritten.
  const bool topDown = hd.biHeight < 0;
  hd.biWidth = b->width;
  hd.biHeight = topDown ? -b->height : b->height;
  hd.biPlanes = 1;
  hd.biCompression = BI_RGB;
  hd.biSizeImage = static_cast<DWORD>(TXDibRowBytes(b->width, bpp) * b->height);
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    // The bitmap's own colours serve just at its own depth; at another depth pixels are matched to
    // the default table.
    table = (b->bpp == bpp && !b->colors.empty()) ? b->colors : DefaultColorTableFor(bpp);
    hd.biClrUsed = 0;
    // The caller's BITMAPINFO needs room for the whole table behind the header.
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  if (!bits) return b->height;
  if (start >= static_cast<UINT>(b->height)) return 0;
  const UINT n = std::min<UINT>(lines, static_cast<UINT>(b->height) - start);
  b->BeforeUse();
  const TXPixelView v = b->View();
  const LONG rb = TXDibRowBytes(b->width, bpp);
  auto* out = static_cast<uint8_t*>(bits);
  // No masked pixel can equal this, so the first one is looked up. After that a run of one colour
  // searches the table once.
  uint32_t last = 0xFFFFFFFF;
  int lastIdx = 0;
  for (UINT k = 0; k < n; ++k) {
    const UINT stored = start + k;
    // The view counts from the top: with height 10, stored row 0 of a bottom-up result is y = 9.
    const int y = topDown ? static_cast<int>(stored) : b->height - 1 - static_cast<int>(stored);
    uint8_t* row = out + static_cast<size_t>(k) * static_cast<size_t>(rb);
    // Clearing is needed because indexed pixels are ORed in below; it also zeroes the padding and
    // the fourth byte of 32-bit pixels.
    std::memset(row, 0, static_cast<size_t>(rb));
    const uint32_t* src = v.Row(y);
    for (int x = 0; x < b->width; ++x) {
      const uint32_t p = src[x] & 0xFFFFFF;
      if (bpp <= 8) {
        if (p != last) {
          last = p;
          lastIdx = NearestInTable(table, p);
        }
        const int bit = x * bpp;
        // The reverse of the packing in Dib::Stored: at 1 bit, x = 10 goes to byte 1 shifted left
        // by 5.
        row[bit >> 3] = static_cast<uint8_t>(row[bit >> 3] | (lastIdx << (8 - bpp - (bit & 7))));
      } else if (bpp == 24) {
        row[x * 3] = static_cast<uint8_t>(p);
        row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
      } else {
        row[x * 4] = static_cast<uint8_t>(p);
        row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
        row[x * 4 + 2] = static_cast<uint8_t>(p >> 16);
      }
    }
  }
  return static_cast<int>(n);
}
