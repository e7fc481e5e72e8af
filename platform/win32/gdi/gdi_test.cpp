// Objects, bitmaps, DIBs, block transfers, recording and PNG output.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "win32/gdi/gdi.h"
#include "win32/gdi/gdi_log.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/gdi/png_file.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class GdiTest : public ::testing::Test {
 protected:
  // Object state and the log are global to the process, so both are emptied here; that lets a test
  // assert exact counts of live objects and log entries. The process id in the directory name
  // keeps test processes running side by side out of each other's files.
  void SetUp() override {
    TXGdiResetForTests();
    TXGdiLog::Clear();
    m_dir = std::filesystem::temp_directory_path() / ("gdi_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    TXGdiResetForTests();
    std::filesystem::remove_all(m_dir);
  }
  std::filesystem::path m_dir;
};

// A DIB header with room for a colour table.
struct DibHeader {
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

// Fields not set here stay zero, so biCompression is BI_RGB and the colour table is all black
// until a test fills it. The table follows directly at byte 40, which is why tests can pass the
// result's address as a BITMAPINFO pointer. A negative h describes a top-down DIB.
DibHeader Header(int w, int h, int bpp, int colors = 0) {
  DibHeader d{};
  d.h.biSize = 40;
  d.h.biWidth = w;
  d.h.biHeight = h;
  d.h.biPlanes = 1;
  d.h.biBitCount = static_cast<WORD>(bpp);
  d.h.biClrUsed = static_cast<DWORD>(colors);
  return d;
}

TEST_F(GdiTest, BadHandlesFailWithoutEffect) {
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  TXRasterSurface s(4, 4);
  HDC dc = TXCreateSurfaceDC(&s);
  // The address of a live surface stands for a handle the layer never issued: each call given one
  // must report failure.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(&s)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&s)));
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(&s), 0, 0, 2, 2));
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen)) << "a selected pen cannot be deleted";
  // Putting the old pen back releases the new one, so the delete now succeeds. After that the
  // handle is stale, and both a second delete and a select must refuse it.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  // The context is still open at this point, so the expected zero means that contexts and stock
  // objects are left out of the count.
  EXPECT_EQ(TXGdiLiveObjectCount(), 0);
  // Deleting a stock object reports success but must leave it usable, as the next check shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  // Nothing was saved on this context, so there is no level 1 to go back to.
  EXPECT_EQ(RestoreDC(dc, 1), FALSE);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(GdiTest, SaveAndRestoreBringBackObjectsAndAttributes) {
  TXRasterSurface s(4, 4);
  HDC dc = TXCreateSurfaceDC(&s);
  HPEN pen = CreatePen(PS_DASH, 1, kRed);
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, pen);
  SetTextColor(dc, kGreen);
  SetMapMode(dc, MM_TWIPS);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, kRed);
  // Minus one means the latest save, which was taken after green was set and before red, so green
  // returns.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), kGreen);
  // A positive argument names a level. Level 1 was saved before the pen, colour and mapping mode
  // changed, so the defaults come back. It also takes the pen out of the context, without which
  // the DeleteObject below would fail.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  DeleteDC(dc);
}

TEST_F(GdiTest, RecordingSurfaceKeepsTheCallsInOrder) {
  TXRecordingSurface rec;
  HDC dc = TXCreateSurfaceDC(&rec);
  HPEN pen = CreatePen(PS_DOT, 2, RGB(1, 2, 3));
  SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 30, 40);
  Rectangle(dc, 0, 0, 10, 10);
  TextOut(dc, 5, 6, "Hi", 2);
  // Pens are recorded as style, width and colour: PS_DOT is 2, and RGB(1, 2, 3) is 3 * 65536 + 2 *
  // 256 + 1 = 197121. Drawing modes appear as their numeric codes, so R2_XORPEN shows as 7.
  EXPECT_EQ(rec.CallTexts(), (std::vector<std::string>{
                                 "SelectPen(2,2,197121)",
                                 "SetROP2(7)",
                                 "MoveToEx(1,2)",
                                 "LineTo(30,40)",
                                 "Rectangle(0,0,10,10)",
                                 "TextOut(5,6,\"Hi\")",
                             }));
  // Fixed metrics: the same on every machine, whatever fonts are installed.
  LOGFONT lf;
  // A negative height asks for an em of 20 units rather than a cell of 20. The expected cell is
  // therefore taller, at 22, and the widths of the three characters add up to 27.
  lf.lfHeight = -20;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(dc, font);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Wil", 3, &size));
  EXPECT_EQ(size.cx, 17 + 5 + 5);
  EXPECT_EQ(size.cy, 18 + 4);
  // A recording surface keeps calls and not pixels, so reading one back gives CLR_INVALID.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  DeleteDC(dc);
}

TEST_F(GdiTest, BlitRasterOperationsCombineBitByBit) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const COLORREF src = RGB(0x0F, 0xF0, 0x33), dst = RGB(0x55, 0x55, 0xFF);
  // Each result is worked out channel by channel. For SRCAND, 0x0F & 0x55 = 0x05, 0xF0 & 0x55 =
  // 0x50 and 0x33 & 0xFF = 0x33; for SRCINVERT the same pairs give 0x5A, 0xA5 and 0xCC. DSTINVERT,
  // BLACKNESS, WHITENESS and PATCOPY do not depend on the source, and PATCOPY takes the brush
  // selected into the destination.
  const Case cases[] = {
      {SRCCOPY, src},
      {NOTSRCCOPY, RGB(0xF0, 0x0F, 0xCC)},
      {SRCAND, RGB(0x05, 0x50, 0x33)},
      {SRCPAINT, RGB(0x5F, 0xF5, 0xFF)},
      {SRCINVERT, RGB(0x5A, 0xA5, 0xCC)},
      {DSTINVERT, RGB(0xAA, 0xAA, 0x00)},
      {BLACKNESS, kBlack},
      {WHITENESS, kWhite},
      {PATCOPY, kRed},
  };
  for (const Case& c : cases) {
    TXRasterSurface a(2, 2), b(2, 2);
    a.Clear(src);
    b.Clear(dst);
    HDC da = TXCreateSurfaceDC(&a), db = TXCreateSurfaceDC(&b);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(db, red);
    // Just one of the four pixels is transferred, so the opposite corner must still hold the old
    // destination colour.
    EXPECT_TRUE(BitBlt(db, 0, 0, 1, 1, da, 0, 0, c.rop));
    EXPECT_EQ(b.GetPixel(0, 0), c.expected) << std::hex << c.rop;
    EXPECT_EQ(b.GetPixel(1, 1), dst);
    DeleteDC(da);
    DeleteDC(db);
    TXGdiResetForTests();
  }
}

TEST_F(GdiTest, MonoAndColourConvertByTheBackgroundRule) {
  // Colour to mono: the source's background colour becomes white.
  TXRasterSurface page(3, 1);
  HDC dc = TXCreateSurfaceDC(&page);
  SetPixel(dc, 0, 0, kRed);
  SetPixel(dc, 1, 0, kGreen);
  HDC mono = CreateCompatibleDC(dc);
  HBITMAP bm = CreateBitmap(3, 1, 1, 1, nullptr);
  SelectObject(mono, bm);
  // The background colour is set on the source context, since that is the one consulted when going
  // from colour to mono. Red matches and turns white; green and the untouched third pixel do not
  // match and turn black.
  SetBkColor(dc, kRed);
  BitBlt(mono, 0, 0, 3, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(mono, 2, 0), kBlack);
  // Mono to colour: black takes the text colour, white the background.
  SetTextColor(dc, RGB(1, 2, 3));
  // In this direction the colours of the destination context count. Pixel 0 is white in the mono
  // bitmap and becomes (4, 5, 6); pixel 1 is black and becomes (1, 2, 3).
  SetBkColor(dc, RGB(4, 5, 6));
  BitBlt(dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(page.GetPixel(0, 0), RGB(4, 5, 6));
  EXPECT_EQ(page.GetPixel(1, 0), RGB(1, 2, 3));
  // Drawing on a mono bitmap stores black or white only.
  SetPixel(mono, 2, 0, RGB(200, 200, 200));
  EXPECT_EQ(GetPixel(mono, 2, 0), kWhite);
  DeleteDC(mono);
  DeleteObject(bm);
  DeleteDC(dc);
}

// The transparent two-image strip of the picture routines: a mask made by a
// colour-to-mono copy, then AND and OR block transfers.
TEST_F(GdiTest, MaskedStripShowsTheBackgroundWhereTheMaskIsWhite) {
  TXRasterSurface page(40, 8);
  page.Clear(kGreen);
  HDC dc = TXCreateSurfaceDC(&page);
  // A 64-pixel strip: red picture on the left, its mask on the right (white
  // = transparent in the mask's first 10 columns).
  HDC pic = CreateCompatibleDC(dc);
  HBITMAP strip = CreateCompatibleBitmap(dc, 64, 8);
  SelectObject(pic, strip);
  RECT left{0, 0, 32, 8}, maskWhite{32, 0, 42, 8}, maskBlack{42, 0, 64, 8};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(pic, &left, red);
  FillRect(pic, &maskWhite, TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(pic, &maskBlack, TXHandleCast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A new memory context holds a 1x1 bitmap, so the real one has to be selected before anything is
  // drawn.
  auto memory = [&](HBITMAP b) {
    HDC m = CreateCompatibleDC(dc);
    SelectObject(m, b);
    return m;
  };
  HBITMAP maskBm = CreateBitmap(32, 8, 1, 1, nullptr), invBm = CreateBitmap(32, 8, 1, 1, nullptr);
  HBITMAP workBm = CreateCompatibleBitmap(dc, 32, 8);
  HDC mask = memory(maskBm), inv = memory(invBm), work = memory(workBm);
  // White must be the background of the source here, because the mono copy turns exactly the
  // background-coloured pixels white. The mask comes out white in columns 0 to 9 and black in 10
  // to 31.
  SetBkColor(pic, kWhite);
  BitBlt(mask, 0, 0, 32, 8, pic, 32, 0, SRCCOPY);
  BitBlt(inv, 0, 0, 32, 8, mask, 0, 0, NOTSRCCOPY);
  // Work in a copy of the page from x = 4. The AND with the mask keeps green in columns 0 to 9 and
  // blackens 10 to 31; the AND with the inverse blackens the picture in 0 to 9 and keeps red in 10
  // to 31. Each column is now black in one of the two, so the OR joins them without mixing
  // colours. The AND steps rely on the default black text and white background to expand the mono
  // masks.
  BitBlt(work, 0, 0, 32, 8, dc, 4, 0, SRCCOPY);
  BitBlt(work, 0, 0, 32, 8, mask, 0, 0, SRCAND);
  BitBlt(pic, 0, 0, 32, 8, inv, 0, 0, SRCAND);
  BitBlt(work, 0, 0, 32, 8, pic, 0, 0, SRCPAINT);
  BitBlt(dc, 4, 0, 32, 8, work, 0, 0, SRCCOPY);
  for (int x = 0; x < 40; ++x) {
    // The strip is drawn at x = 4 with its first 10 columns transparent, so red starts at 14 and
    // ends before 4 + 32 = 36.
    const COLORREF want = (x >= 14 && x < 36) ? kRed : kGreen;
    EXPECT_EQ(page.GetPixel(x, 3), want) << x;
  }
  // The contexts go first, because a bitmap still selected into one cannot be deleted.
  for (HDC m : {pic, mask, inv, work}) DeleteDC(m);
  for (HBITMAP b : {strip, maskBm, invBm, workBm}) EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(TXGdiLiveObjectCount(), 0);
  DeleteDC(dc);
}

TEST_F(GdiTest, StretchBltPicksNearestPixelsAndMirrors) {
  TXRasterSurface src(2, 1), dst(4, 2);
  HDC ds = TXCreateSurfaceDC(&src), dd = TXCreateSurfaceDC(&dst);
  SetPixel(ds, 0, 0, kRed);
  SetPixel(ds, 1, 0, kGreen);
  SetStretchBltMode(dd, COLORONCOLOR);
  // Two source pixels spread over four columns, so each fills two, and the single source row fills
  // both destination rows.
  StretchBlt(dd, 0, 0, 4, 2, ds, 0, 0, 2, 1, SRCCOPY);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(dst.GetPixel(0, y), kRed);
    EXPECT_EQ(dst.GetPixel(1, y), kRed);
    EXPECT_EQ(dst.GetPixel(2, y), kGreen);
    EXPECT_EQ(dst.GetPixel(3, y), kGreen);
  }
  // A negative width runs leftwards from column 3: the first source pixel, red, lands in column 3
  // and green ends in column 0.
  StretchBlt(dd, 3, 0, -4, 1, ds, 0, 0, 2, 1, SRCCOPY);  // mirrored
  EXPECT_EQ(dst.GetPixel(0, 0), kGreen);
  EXPECT_EQ(dst.GetPixel(3, 0), kRed);
  DeleteDC(ds);
  DeleteDC(dd);
}

TEST_F(GdiTest, DibSectionOfEightBitsStoresNearestPaletteEntries) {
  DibHeader h = Header(4, 2, 8, 3);
  h.colors[0] = {0, 0, 0, 0};
  h.colors[1] = {0, 0, 255, 0};  // red (blue, green, red order)
  h.colors[2] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  SelectObject(mem, dib);
  RECT r{0, 0, 2, 1};
  // This colour is not in the table. It differs from red by 55, 30 and 20 per channel, but from
  // black by 200 in red alone and from white by over 200 in both green and blue.
  HBRUSH b = CreateSolidBrush(RGB(200, 30, 20));
  FillRect(mem, &r, b);  // top row, left half: nearest is red
  // A row of four 8-bit pixels takes 4 bytes, so bytes 0 to 3 are the bottom row and 4 to 7 the
  // top one. The rectangle's right edge is exclusive: pixels 0 and 1 are filled and pixel 2 keeps
  // index 0.
  const auto* p = static_cast<const uint8_t*>(bits);
  // Bottom-up: the top row is stored second; rows pad to 4 bytes.
  EXPECT_EQ(p[4], 1);
  EXPECT_EQ(p[5], 1);
  EXPECT_EQ(p[6], 0);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
  // Writes through the bits are seen by drawing calls.
  static_cast<uint8_t*>(bits)[3] = 2;
  // Byte 3 is the last pixel of the bottom row, hence (3, 1), and index 2 is white.
  EXPECT_EQ(GetPixel(mem, 3, 1), kWhite);
  EXPECT_EQ(TXGetBitmapColorTable(dib).size(), 3u);
  DeleteDC(mem);
  DeleteObject(b);
  DeleteObject(dib);
}

TEST_F(GdiTest, DibSectionRejectsBadHeaders) {
  struct Case {
    int w, h, bpp;
    DWORD compression;
  };
  // One fault per case: zero width, zero height, an unsupported depth, a compression code, and a
  // size that would need 2^20 * 2^20 * 4 = 2^42 bytes.
  const Case bad[] = {{0, 4, 32, BI_RGB}, {4, 0, 32, BI_RGB}, {4, 4, 7, BI_RGB}, {4, 4, 32, 1}, {1 << 20, 1 << 20, 32, BI_RGB}};
  for (const Case& c : bad) {
    DibHeader h = Header(c.w, c.h, c.bpp);
    h.h.biCompression = c.compression;
    // Starts as a non-null value so that the check below proves the failing call cleared it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

// The call returns the 3 scan lines it was handed, not the 2 rows it draws.
TEST_F(GdiTest, SetDIBitsToDeviceTakesTheSourceRectangleFromTheBottom) {
  // A 24-bit DIB of 3 x 3 whose bits follow the header (no colour table).
  DibHeader h = Header(3, 3, 24);
  std::vector<uint8_t> bits(static_cast<size_t>(TXDibRowBytes(3, 24)) * 3, 0xFF);
  // Writes one pixel addressed from the top into bottom-up storage. Rows are 12 bytes (9 used, 3
  // padding), so put(1, 1, ...) writes at 1 * 12 + 3 = 15 and put(1, 2, ...) at 0 * 12 + 3 = 3.
  // Bytes go in blue, green, red order; pixels never written stay white from the 0xFF fill.
  auto put = [&](int x, int yFromTop, COLORREF c) {
    uint8_t* px = bits.data() + static_cast<size_t>(2 - yFromTop) * static_cast<size_t>(TXDibRowBytes(3, 24)) +
                  static_cast<size_t>(x) * 3;
    px[0] = GetBValue(c);
    px[1] = GetGValue(c);
    px[2] = GetRValue(c);
  };
  put(1, 1, kRed);
  put(2, 1, kGreen);
  put(1, 2, kBlack);
  TXRasterSurface page(4, 4);
  HDC dc = TXCreateSurfaceDC(&page);
  // Source rectangle S = (1, 1, 3, 3): ySrc = height - S.bottom = 0.
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 1, 0, 0, 3, bits.data(), reinterpret_cast<BITMAPINFO*>(&h),
                              DIB_RGB_COLORS),
            3);
  // Columns 1 and 2 of the two lowest rows arrive upright: source (1, 1) lands at (0, 0), (2, 1)
  // at (1, 0) and (1, 2) at (0, 1).
  EXPECT_EQ(page.GetPixel(0, 0), kRed);
  EXPECT_EQ(page.GetPixel(1, 0), kGreen);
  EXPECT_EQ(page.GetPixel(0, 1), kBlack);
  EXPECT_EQ(page.GetPixel(1, 1), kWhite);
  EXPECT_EQ(page.GetPixel(2, 0), kWhite);
  // StretchDIBits doubles the same rectangle.
  StretchDIBits(dc, 0, 0, 4, 4, 1, 0, 2, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, SRCCOPY);
  // Every source pixel now covers a 2 x 2 block, so the odd coordinates checked here are the far
  // corners of those blocks.
  EXPECT_EQ(page.GetPixel(1, 1), kRed);
  EXPECT_EQ(page.GetPixel(3, 1), kGreen);
  EXPECT_EQ(page.GetPixel(1, 3), kBlack);
  DeleteDC(dc);
}

TEST_F(GdiTest, DibHeadersOfEachKindDecode) {
  // Two pixels wide, two rows: top row (red, green), bottom row (blue, white);
  // the one-bit case has only red and green.
  const COLORREF four[2][2] = {{kRed, kGreen}, {RGB(0, 0, 255), kWhite}};
  const COLORREF two[2][2] = {{kRed, kGreen}, {kGreen, kRed}};
  struct Case {
    const char* name;
    std::vector<uint8_t> header, table, rows;
    const COLORREF (*want)[2];
  };
  // Copies the 40 header bytes alone, without the 256-entry table of DibHeader, so that a table of
  // the exact size can be appended.
  auto header40 = [](int bpp, int height, int colors) {
    DibHeader h = Header(2, height, bpp, colors);
    std::vector<uint8_t> out(40);
    std::memcpy(out.data(), &h.h, 40);
    return out;
  };
  // Colour table: 0 red, 1 green, 2 blue, 3 white (blue, green, red, 0).
  const std::vector<uint8_t> quads = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  std::vector<uint8_t> triples = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  triples.resize(256 * 3);  // a core header's 8-bit table always has 256 entries
  // Rows are listed as stored, so bottom-up cases begin with blue and white. At 4 bits 0x23 holds
  // index 2 in the high half and 3 in the low half. At 1 bit 0x80 is index 1 then 0 (green, red)
  // and 0x40 is 0 then 1 (red, green). The 24-bit rows use 6 bytes and 2 of padding.
  const Case cases[] = {
      {"8 bit, bottom-up", header40(8, 2, 4), quads, {2, 3, 0, 0, 0, 1, 0, 0}, four},
      {"4 bit", header40(4, 2, 4), quads, {0x23, 0, 0, 0, 0x01, 0, 0, 0}, four},
      {"1 bit", header40(1, 2, 2), {0, 0, 255, 0, 0, 255, 0, 0}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}, two},
      {"24 bit", header40(24, 2, 0), {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, four},
      {"32 bit, top-down", header40(32, -2, 0), {}, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}, four},
      {"core header, 8 bit", {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 8, 0}, triples, {2, 3, 0, 0, 0, 1, 0, 0}, four},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> dib = c.header;
    dib.insert(dib.end(), c.table.begin(), c.table.end());
    // Kept as an offset and not a pointer, since the insert that follows may move the buffer.
    const size_t bitsAt = dib.size();
    dib.insert(dib.end(), c.rows.begin(), c.rows.end());
    TXRasterSurface page(2, 2);
    HDC dc = TXCreateSurfaceDC(&page);
    ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, dib.data() + bitsAt,
                                reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS),
              2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(page.GetPixel(x, y), c.want[y][x]) << x << "," << y;
    DeleteDC(dc);
  }
  // Compressed and unknown headers are refused.
  DibHeader rle = Header(2, 2, 8);
  rle.h.biCompression = 1;
  const uint8_t px[8] = {};
  TXRasterSurface page(2, 2);
  HDC dc = TXCreateSurfaceDC(&page);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, px, reinterpret_cast<BITMAPINFO*>(&rle), DIB_RGB_COLORS), 0);
  DibHeader odd = Header(2, 2, 8);
  // The size field tells the header kinds apart; 20 is neither the 12 of a core header nor the 40
  // of an info header.
  odd.h.biSize = 20;
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, px, reinterpret_cast<BITMAPINFO*>(&odd), DIB_RGB_COLORS), 0);
  DeleteDC(dc);
}

TEST_F(GdiTest, GetDIBitsAtOneBitPutsTheLeftmostPixelInTheHighBit) {
  TXRasterSurface page(1, 1);
  HDC screen = TXCreateSurfaceDC(&page);
  HBITMAP bm = CreateCompatibleBitmap(screen, 10, 2);
  HDC mem = CreateCompatibleDC(screen);
  SelectObject(mem, bm);
  RECT all{0, 0, 10, 2};
  FillRect(mem, &all, TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(mem, 0, 0, kBlack);
  SetPixel(mem, 9, 1, kBlack);
  // Selecting another bitmap takes bm out of the context, because GetDIBits expects a bitmap that
  // is not selected.
  SelectObject(mem, CreateCompatibleBitmap(screen, 1, 1));
  DibHeader h = Header(10, 2, 1);
  // Two rows of 4 bytes, filled with a pattern so that bytes the call fails to write would show
  // up.
  std::vector<uint8_t> bits(8, 0xAA);
  EXPECT_EQ(GetDIBits(mem, bm, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS), 2);
  // Stored bottom row first; rows of 4 bytes; 1 = white.
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[1], 0x80);  // pixel 9 of the bottom row is black
  EXPECT_EQ(bits[4], 0x7F);  // pixel 0 of the top row is black
  // Pixels 8 and 9 sit in the top two bits and the unused bits are zero: both white gives 0xC0,
  // and a black pixel 9 gives the 0x80 above.
  EXPECT_EQ(bits[5], 0xC0);
  // The call also fills in the colour table of the header it was given.
  EXPECT_EQ(h.colors[1].rgbRed, 255);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST_F(GdiTest, CompatibleBitmapFollowsTheScreenDepth) {
  HDC screen = TXCreateSurfaceDC(TXGdiScreenSurface());
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  TXGdiSetScreen(800, 600, 120, 8);
  // The context was created before the change, so capabilities must be read from the current
  // screen and not stored at creation.
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
  BITMAP info;
  HBITMAP bm = CreateCompatibleBitmap(screen, 5, 5);
  ASSERT_EQ(GetObject(bm, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 8);
  // A new memory context holds a 1x1 mono bitmap: compatible bitmaps of it are mono.
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP mono = CreateCompatibleBitmap(mem, 5, 5);
  GetObject(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST_F(GdiTest, PalettesSelectAndRealize) {
  // LOGPALETTE already contains one entry, so three entries need room for two more.
  std::vector<uint8_t> mem(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {10, 20, 30, 0};
  lp->palPalEntry[1] = {250, 0, 0, 0};
  lp->palPalEntry[2] = {0, 0, 250, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  TXRasterSurface s(1, 1);
  HDC dc = TXCreateSurfaceDC(&s);
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(old, TXHandleCast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(RealizePalette(dc), 3u);
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(255, 10, 10)), 1u);
  PALETTEENTRY e[3];
  // Five entries are asked for from index 1 but two remain, so two are copied and e[1] is palette
  // entry 2, the blue one.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, e), 2u);
  EXPECT_EQ(e[1].peBlue, 250);
  // As with pens, a selected palette cannot be deleted until another one replaces it.
  EXPECT_FALSE(DeleteObject(pal));
  SelectPalette(dc, old, FALSE);
  EXPECT_TRUE(DeleteObject(pal));
  DeleteDC(dc);
}

// Decodes a PNG with libpng into 0x00BBGGRR colours.
bool ReadPng(const std::string& path, int* w, int* h, std::vector<COLORREF>* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // The order matters: reading the header sets the format to the file's own, so RGB must be chosen
  // afterwards, and PNG_IMAGE_SIZE depends on that choice.
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  *w = static_cast<int>(img.width);
  *h = static_cast<int>(img.height);
  out->clear();
  // Three bytes per pixel without row padding, top row first, so pixel (x, y) ends up at index y *
  // w + x.
  for (size_t i = 0; i + 2 < buf.size(); i += 3) out->push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return true;
}

TEST_F(GdiTest, PngDecodesToTheSamePixels) {
  // Unequal, odd sides would expose swapped dimensions or a mistake in row length.
  TXRasterSurface page(13, 7);
  HDC dc = TXCreateSurfaceDC(&page);
  SelectObject(dc, CreateSolidBrush(RGB(12, 200, 99)));
  Ellipse(dc, 1, 1, 12, 7);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  const std::string path = (m_dir / "page.png").string();
  ASSERT_TRUE(page.WritePng(path));
  int w = 0, h = 0;
  std::vector<COLORREF> decoded;
  ASSERT_TRUE(ReadPng(path, &w, &h, &decoded));
  ASSERT_EQ(w, 13);
  ASSERT_EQ(h, 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(decoded[static_cast<size_t>(y * w + x)], page.GetPixel(x, y)) << x << "," << y;
  // The directory does not exist, so the write fails, yet the attempt must still be logged: two
  // entries, the first successful and the second not.
  EXPECT_FALSE(page.WritePng((m_dir / "missing" / "x.png").string()));
  const auto log = TXGdiLog::Entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].succeeded);
  EXPECT_FALSE(log[1].succeeded);
  DeleteDC(dc);
}

// Picture bytes of either kind read into the same pixels; damaged,
// oversized or foreign bytes read as no picture.
TEST_F(GdiTest, PictureBytesReadAsBmpOrPng) {
  TXRasterSurface page(5, 3);
  HDC dc = TXCreateSurfaceDC(&page);
  SelectObject(dc, CreateSolidBrush(RGB(200, 30, 90)));
  Rectangle(dc, 1, 0, 5, 3);
  SetPixel(dc, 0, 2, RGB(1, 2, 3));
  std::vector<uint8_t> png;
  ASSERT_TRUE(TXEncodePng(page.Pixels(), png));
  HBITMAP shot = CreateCompatibleBitmap(dc, 5, 3);
  HDC copy = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(copy, shot);
  ASSERT_TRUE(BitBlt(copy, 0, 0, 5, 3, dc, 0, 0, SRCCOPY));
  // The bitmap is released from the context before it is written out and deleted.
  SelectObject(copy, old);
  const std::vector<uint8_t> bmp = TXWriteBmp(shot);
  DeleteObject(shot);
  const std::vector<uint8_t>* both[] = {&png, &bmp};
  for (const std::vector<uint8_t>* bytes : both) {
    HBITMAP read = TXReadPictureBytes(bytes->data(), bytes->size());
    ASSERT_NE(read, nullptr);
    old = SelectObject(copy, read);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(copy, x, y), page.GetPixel(x, y)) << x << "," << y;
    SelectObject(copy, old);
    DeleteObject(read);
  }
  std::vector<uint8_t> huge = png;  // the header claims 100000 x 100000 pixels
  // In a PNG the width is at byte 16 and the height at byte 20, after the 8-byte signature and the
  // chunk's length and type. Both are big-endian, and 0x000186A0 is 100000.
  for (size_t at : {16u, 20u}) {
    huge[at] = 0;
    huge[at + 1] = 0x01;
    huge[at + 2] = 0x86;
    huge[at + 3] = 0xA0;
  }
  // In order: a file cut in half, the signature alone, the oversized header, the start of a GIF,
  // and no bytes at all.
  const std::vector<uint8_t> damaged[] = {
      std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
      std::vector<uint8_t>(png.begin(), png.begin() + 8), huge, {'G', 'I', 'F', '8', '9', 'a'}, {}};
  for (const std::vector<uint8_t>& bytes : damaged) EXPECT_EQ(TXReadPictureBytes(bytes.data(), bytes.size()), nullptr);
  DeleteDC(copy);
  DeleteDC(dc);
}

}  // namespace
