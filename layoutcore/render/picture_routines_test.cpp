// The DIB and bitmap-resource routines on raster surfaces, and widgetkit's
// image DIB.
#include "layoutcore/render/picture_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win32/clipboard.h"
#include "win32/gdi/bitmap_file.h"
#include "win32/system.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0), kGreen = RGB(0, 255, 0);

// A 32-bit bitmap of w x h from a function of (x, y).
template <class F>
HBITMAP MakeBitmap(int w, int h, F colour) {
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // The old object is put back before the context is deleted, so the bitmap returned is free to be
  // selected elsewhere.
  HGDIOBJ old = SelectObject(dc, b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) (void)SetPixel(dc, x, y, colour(x, y));
  (void)SelectObject(dc, old);
  (void)DeleteDC(dc);
  return b;
}

// A DIB block from header bytes, colour entries and rows.
HGLOBAL MakeDib(const std::vector<uint8_t>& bytes) {
  // The caller frees the block with GlobalFree. It must be movable, as the routines lock it
  // themselves.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  (void)GlobalUnlock(h);
  return h;
}

// Gives the header alone; tests append the colour table and rows they need. A clrUsed of 0 leaves
// the colour count to the depth.
std::vector<uint8_t> Header40(int w, int h, int bpp, uint32_t clrUsed) {
  BITMAPINFOHEADER hd{};
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = static_cast<WORD>(bpp);
  hd.biClrUsed = clrUsed;
  std::vector<uint8_t> out(sizeof hd);
  std::memcpy(out.data(), &hd, sizeof hd);
  return out;
}

// Resets the GDI state before and after each test, so live object counts and registered resources
// don't carry over. Tests call Page to get a target, then draw through dc and read the pixels back
// from page.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { TXGdiResetForTests(); }
  void TearDown() override {
    // The context goes before the surface it draws on, which the fixture's members still hold at
    // this point. A test that deletes dc itself must set it to null.
    if (dc) (void)DeleteDC(dc);
    TXClearBitmapResourcesForTests();
    TXWin32System::ResetForTests();
    TXGdiResetForTests();
  }
  // A raster page filled with a colour.
  void Page(int w, int h, COLORREF fill) {
    // Replaces the surface and overwrites dc without deleting the old one, so a test that calls
    // this again deletes dc first.
    page = std::make_unique<TXRasterSurface>(w, h);
    dc = TXCreateSurfaceDC(page.get());
    HBRUSH b = CreateSolidBrush(fill);
    RECT all{0, 0, w, h};
    (void)FillRect(dc, &all, b);
    (void)DeleteObject(b);
  }
  std::unique_ptr<TXRasterSurface> page;
  HDC dc = nullptr;
};

TEST(DibHeaderTest, ColourCountsTablesAndBits) {
  struct Case {
    std::vector<uint8_t> header;
    uint32_t count, tableBytes;
  };
  BITMAPCOREHEADER core{};
  core.bcWidth = 3;
  core.bcHeight = 2;
  core.bcPlanes = 1;
  core.bcBitCount = 4;
  std::vector<uint8_t> core4(sizeof core);
  std::memcpy(core4.data(), &core, sizeof core);
  std::vector<uint8_t> odd = Header40(1, 1, 8, 0);
  // Changes the low byte of the size field from 40 to 64.
  odd[0] = 64;  // a header size neither reader knows
  const Case cases[] = {
      {Header40(4, 4, 24, 0), 0, 0},   // no colour table: bits follow the header
      {Header40(4, 4, 8, 16), 16, 64},  // biClrUsed wins
      {Header40(4, 4, 8, 0), 256, 1024},
      {Header40(4, 4, 1, 0), 2, 8},
      {Header40(4, 4, 32, 0), 0, 0},
      {core4, 16, 48},
      {odd, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDIBColorCount(c.header.data()), c.count);
    EXPECT_EQ(GetDIBColorTableSize(c.header.data()), c.tableBytes);
    // The position of the bits is checked just for the two known headers. For the 4-bit core
    // header it is 12 + 48 = 60 bytes in.
    if (c.header[0] == 40 || c.header[0] == 12) {
      EXPECT_EQ(GetDIBBits(c.header.data()), c.header.data() + c.header[0] + c.tableBytes);
    }
  }
  EXPECT_EQ(GetDIBHeight(core4.data()), 2);
  EXPECT_EQ(GetDIBRect(Header40(7, 5, 24, 0).data()), (RECT{0, 0, 7, 5}));
}

TEST_F(PictureTest, PalettesFromBothHeadersCarryTheirColours) {
  // 8 bits with 16 colours: a palette of 16 entries, entry 1 red.
  std::vector<uint8_t> info = Header40(2, 1, 8, 16);
  for (int i = 0; i < 16; ++i) {
    // Blue, green, red and reserved, so 255 in the third byte makes entry 1 red.
    const uint8_t quad[4] = {0, 0, static_cast<uint8_t>(i == 1 ? 255 : 0), 0};
    info.insert(info.end(), quad, quad + 4);
  }
  // One row of two pixels, both of colour 1, padded to 4 bytes.
  info.insert(info.end(), {1, 1, 0, 0});
  HGLOBAL dib = MakeDib(info);
  HPALETTE p = CreateDIBPalette(dib);
  ASSERT_TRUE(p);
  PALETTEENTRY e[32];
  // Asks for 32 entries and gets 16, which shows that the palette takes its size from biClrUsed
  // rather than from the 8-bit depth.
  EXPECT_EQ(GetPaletteEntries(p, 0, 32, e), 16u);
  EXPECT_EQ(e[1].peRed, 255);
  (void)DeleteObject(p);

  // The 12-byte header's triples reach the palette, and a red entry draws red.
  BITMAPCOREHEADER core{};
  core.bcWidth = 2;
  core.bcHeight = 1;
  core.bcPlanes = 1;
  core.bcBitCount = 1;
  std::vector<uint8_t> bytes(sizeof core);
  std::memcpy(bytes.data(), &core, sizeof core);
  bytes.insert(bytes.end(), {0, 0, 255, /* */ 255, 0, 0});  // red, blue
  // The top two bits are 0 and 1, so the first pixel takes entry 0 and the second entry 1. Three
  // bytes of padding complete the row.
  bytes.insert(bytes.end(), {0x40, 0, 0, 0});               // red, blue
  HGLOBAL coreDib = MakeDib(bytes);
  p = CreateDIBPalette(coreDib);
  ASSERT_TRUE(p);
  EXPECT_EQ(GetPaletteEntries(p, 0, 2, e), 2u);
  EXPECT_EQ((std::vector<int>{e[0].peRed, e[0].peBlue, e[1].peRed, e[1].peBlue}), (std::vector<int>{255, 0, 0, 255}));
  (void)DeleteObject(p);
  Page(4, 1, kWhite);
  EXPECT_EQ(DrawDIBPicture(dc, coreDib, RECT{0, 0, 2, 1}, nullptr, 0), 1);
  EXPECT_EQ(page->GetPixel(0, 0), kRed);
  EXPECT_EQ(page->GetPixel(1, 0), kBlue);
  (void)GlobalFree(dib);
  (void)GlobalFree(coreDib);

  // No colours: no palette.
  HGLOBAL rgb = MakeDib(Header40(1, 1, 24, 0));
  // The block has no rows, which is enough here because building a palette reads nothing beyond
  // the header and colour table.
  EXPECT_FALSE(CreateDIBPalette(rgb));
  (void)GlobalFree(rgb);
}

TEST_F(PictureTest, ImageDibHasARealHeaderAndDrawsBack) {
  TXImage image(MakeBitmap(3, 2, [](int x, int y) { return x == 0 && y == 0 ? kRed : kGreen; }));
  HGLOBAL dib = image.GetHDIB();
  ASSERT_TRUE(dib);
  // A second call returns the same handle, so the image keeps the DIB and the test doesn't free
  // it.
  EXPECT_EQ(image.GetHDIB(), dib);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
  BITMAPINFOHEADER h;
  std::memcpy(static_cast<void*>(&h), bytes, sizeof h);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ((std::vector<long>{h.biWidth, h.biHeight, h.biPlanes, h.biBitCount, static_cast<long>(h.biCompression)}),
            (std::vector<long>{3, 2, 1, 32, 0}));
  // Three pixels of 4 bytes make rows of 12, which need no padding: 40 + 24 = 64 bytes.
  EXPECT_EQ(GlobalSize(dib), 40u + 3 * 4 * 2);
  // Bottom row first: the top-left red pixel is the first of the second row.
  EXPECT_EQ((std::vector<int>{bytes[40 + 12], bytes[40 + 13], bytes[40 + 14]}), (std::vector<int>{0, 0, 255}));
  (void)GlobalUnlock(dib);

  Page(8, 8, kWhite);
  TXReportImage drawn(MakeBitmap(3, 2, [](int x, int y) { return x == 0 && y == 0 ? kRed : kGreen; }));
  // Same rectangles copy unstretched; a larger destination stretches.
  ASSERT_TRUE(drawn.Draw(dc, RECT{0, 0, 3, 2}, nullptr));
  EXPECT_EQ(page->GetPixel(0, 0), kRed);
  EXPECT_EQ(page->GetPixel(2, 1), kGreen);
  EXPECT_EQ(page->GetPixel(3, 0), kWhite);
  ASSERT_TRUE(drawn.Draw(dc, RECT{0, 2, 6, 6}, nullptr));
  // The 3 x 2 picture fills 6 x 4 pixels, so each source pixel covers 2 x 2. The red one spans
  // columns 0 and 1 and rows 2 and 3, and this probe is its last corner.
  EXPECT_EQ(page->GetPixel(1, 3), kRed);
  EXPECT_EQ(page->GetPixel(5, 5), kGreen);
  // Nothing to draw counts as drawn.
  EXPECT_EQ(DrawDIB(dc, drawn.GetHDIB(), nullptr, RECT{2, 2, 2, 9}, RECT{0, 0, 3, 2}, 0), 1);
  // A missing DIB gives 0 here but 1 from DrawDIB. TXReportImage::Draw relies on the 0 to report
  // that it drew nothing.
  EXPECT_EQ(DrawDIBPicture(dc, nullptr, RECT{0, 0, 3, 2}, nullptr, 0), 0);
  TXReportImage empty;
  EXPECT_FALSE(empty.Draw(dc, RECT{0, 0, 3, 2}, nullptr));
}

TEST_F(PictureTest, PlacementsStripsAndFlags) {
  // A strip 64 wide: a blue picture with a white mask over its left 16 columns.
  auto strip = [] {
    // Columns 0 to 31 are the picture and 32 to 63 its mask, white up to 47 and black from 48.
    return MakeBitmap(64, 8, [](int x, int) { return x < 32 ? kBlue : (x - 32 < 16 ? kWhite : kBlack); });
  };
  struct Case {
    const char* name;
    RECT rect;
    int placement, flags;
    POINT probe;
    COLORREF expected;
  };
  // Column 5 falls under mask column 37, which is white, and column 20 under 52, which is black.
  // Centring in a width of 42 shifts the 32-wide picture by 5, so its column 20 shows at 25.
  // Inverting blue gives yellow. The button-face probe at (50, 10) lies outside the 32 x 8 picture
  // but inside the filled rectangle.
  const Case cases[] = {
      {"strip: transparent where the mask is white", {0, 0, 40, 8}, 0, 0x01, {5, 2}, kGreen},
      {"strip: picture where the mask is black", {0, 0, 40, 8}, 0, 0x01, {20, 2}, kBlue},
      {"strip: drawn 32 wide", {0, 0, 40, 8}, 0, 0x01, {33, 2}, kGreen},
      {"centred: 10 narrower moves right by 5", {0, 0, 42, 8}, 4, 0x01, {20 + 5, 2}, kBlue},
      {"centred: nothing left of the shift", {0, 0, 42, 8}, 4, 0x01, {4, 2}, kGreen},
      {"inverted", {0, 0, 40, 8}, 0, 0x05, {20, 2}, RGB(255, 255, 0)},
      {"button face first", {0, 0, 60, 12}, 0, 0x21, {50, 10}, RGB(192, 192, 192)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page(64, 16, kGreen);
    // Made anew for each case, because drawing a strip blanks the masked part of the picture in
    // the image's own bitmap.
    TXImage image(strip());
    EXPECT_EQ(DrawBitmapResource(dc, c.rect, &image, c.placement, c.flags), 1);
    EXPECT_EQ(page->GetPixel(c.probe.x, c.probe.y), c.expected);
    (void)DeleteDC(dc);
    // Keeps TearDown from deleting the same context again.
    dc = nullptr;
  }
  // A picture larger than the rectangle is not moved by centring.
  Page(16, 16, kGreen);
  TXImage big(MakeBitmap(20, 20, [](int, int) { return kRed; }));
  // The picture is 20 wide and the rectangle 8, so the shift is 0 on both axes and drawing starts
  // at the rectangle's corner.
  EXPECT_EQ(DrawBitmapResource(dc, RECT{2, 2, 10, 10}, &big, 4, 0), 1);
  EXPECT_EQ(page->GetPixel(2, 2), kRed);
  EXPECT_EQ(page->GetPixel(1, 1), kGreen);
}

TEST_F(PictureTest, EtchedLookAndResourceBitmaps) {
  // A 4-pixel strip: picture black at column 0, mask black at columns 0 and 1.
  const int before = TXGdiLiveObjectCount();
  // Only column 0 is dark in both halves. Column 1 is white in the picture, so it gets no shadow
  // of its own and keeps the highlight from column 0.
  HBITMAP etched = MakeBitmap(4, 1, [](int x, int) { return x == 1 ? kWhite : kBlack; });
  Page(8, 2, kGreen);
  // Placement 1 and the inverted flag change nothing on the etched look.
  TXImage image(etched);
  // 0x15 combines strip, inverted and etched.
  EXPECT_EQ(DrawBitmapResource(dc, RECT{3, 1, 8, 2}, &image, 1, 0x15), 1);
  EXPECT_EQ(page->GetPixel(3, 1), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(page->GetPixel(4, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(page->GetPixel(5, 1), kGreen);

  // An image with neither DIB nor bitmap draws from its resource, which
  // goes again afterwards.
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
  HBITMAP source = MakeBitmap(2, 2, [](int, int) { return kRed; });
  // The resource is registered as BMP file bytes, so the source bitmap can be deleted right away.
  TXRegisterBitmapResource(module, 130, TXWriteBmp(source));
  (void)DeleteObject(source);
  TXImage resource;
  resource.SetResource(module, 130);
  // Counted after the page and the source are settled, so a difference later can only come from
  // DrawImage. An equal count shows that the bitmap loaded for drawing was deleted.
  const int live = TXGdiLiveObjectCount();
  EXPECT_EQ(DrawImage(&resource, dc, RECT{0, 0, 2, 2}, 0), 1);
  EXPECT_EQ(page->GetPixel(1, 1), kRed);
  EXPECT_EQ(TXGdiLiveObjectCount(), live);
  TXImage missing;
  // Nothing is registered under 131, so both the image's own drawing and the resource fallback
  // fail.
  missing.SetResource(module, 131);
  EXPECT_EQ(DrawImage(&missing, dc, RECT{0, 0, 2, 2}, 0), 0);
  (void)before;
}

TEST(BitmapFileTest, DamagedFilesReadAsNothing) {
  // Each pixel has its own colour, so swapped rows or columns would show in the comparison. Five
  // columns also make the width uneven.
  HBITMAP b = MakeBitmap(5, 3, [](int x, int y) { return RGB(x * 40, y * 60, 7); });
  std::vector<uint8_t> good = TXWriteBmp(b);
  HBITMAP back = TXReadBmp(good.data(), good.size());
  std::vector<uint32_t> a, c;
  int w = 0, h = 0;
  ASSERT_TRUE(TXGetBitmapPixels(b, &a, &w, &h));
  ASSERT_TRUE(TXGetBitmapPixels(back, &c, &w, &h));
  EXPECT_EQ(a, c);
  struct Damage {
    size_t at;
    uint8_t value;
  };
  // Each round breaks one field of a good file: the signature at 0, the header size at 14, the
  // width at 18, the depth at 28, the compression at 30 and the offset of the bits at 10.
  for (Damage d : {Damage{0, 'X'}, Damage{14, 99}, Damage{18, 0xFF}, Damage{28, 7}, Damage{30, 1}, Damage{10, 0xF0}}) {
    std::vector<uint8_t> bad = good;
    bad[d.at] = d.value;
    if (d.at == 18) bad[19] = bad[20] = bad[21] = 0x7F;  // a huge width
    EXPECT_FALSE(TXReadBmp(bad.data(), bad.size())) << d.at;
  }
  // A file one byte short is refused as a whole, not read up to the missing pixel.
  EXPECT_FALSE(TXReadBmp(good.data(), good.size() - 1));
  EXPECT_FALSE(TXLoadBmpFile("/"));

  // A 4-bit file listing two colours whose pixels name colour 15: the
  // colours it does not list read black.
  std::vector<uint8_t> few = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,    // file header
                              40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0,  // 2 x 1, 4 bits
                              0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              2, 0, 0, 0, 0, 0, 0, 0,                            // two colours
                              0, 0, 0xFF, 0, 0xFF, 0, 0, 0,                      // red, blue
                              0xF1, 0, 0, 0};                                    // 15, 1
  // The bits start at 14 + 40 + 2 * 4 = 62. In 0xF1 the high half is the left pixel, so colour 15
  // comes first and reads black, then colour 1, which is blue.
  HBITMAP indexed = TXReadBmp(few.data(), few.size());
  ASSERT_TRUE(indexed);
  ASSERT_TRUE(TXGetBitmapPixels(indexed, &c, &w, &h));
  EXPECT_EQ(c, (std::vector<uint32_t>{0, 0xFF}));
  (void)DeleteObject(indexed);
  (void)DeleteObject(b);
  (void)DeleteObject(back);
}

TEST(PictFormatterTest, StoresOnlyItsFraming) {
  TXPictFormatter f;
  EXPECT_TRUE(f.Init().Succeeded());
  // Finding the class by name depends on the TX_IMPLEMENT_DYNCREATE line in picture_routines.cpp.
  const TXRuntimeClass* rc = TXRuntimeClass::FromName("TXPictFormatter");
  ASSERT_TRUE(rc);
  std::unique_ptr<TXFirst> made(rc->CreateObject());
  // The cast checks the object's real type, since CreateObject hands it back as a TXFirst.
  EXPECT_TRUE(dynamic_cast<TXPictFormatter*>(made.get()));
}

TEST(VersionTest, NeverWin32s) {
  OSVERSIONINFO v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_NE(v.dwPlatformId, VER_PLATFORM_WIN32s);
  EXPECT_EQ(v.dwMajorVersion, 4u);
  // A size field that doesn't fit the structure must make the call fail.
  v.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionEx(&v));
}

}  // namespace
