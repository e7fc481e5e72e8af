// The GIF writer: files decode back to the pixels they were made from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layoutaid/gif.h"
#include "gif_testing.h"
#include "win32/gdi/gdi.h"

namespace {

using gif_testing::Decode;
using gif_testing::Decoded;

// Each test runs in its own process-numbered directory, so parallel runs don't share files. The
// GDI state is reset before and after, which keeps handles from one test out of the next.
class GifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXGdiResetForTests();
    m_dir = std::filesystem::temp_directory_path() / ("gif_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(m_dir);
    TXGdiResetForTests();
  }
  // Reads the whole file as raw bytes. A file that can't be opened gives an empty vector, not an
  // exception.
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream f(m_dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  std::filesystem::path m_dir;
};

// Gives the same pixels on every run, because the generator starts from a fixed seed. Each pixel
// picks a number k below `colours`, which must not be zero. Multiplying k by an odd constant and
// keeping 24 bits maps different k to different colours, so the image never has more than
// `colours` of them.
std::vector<uint32_t> Noise(int w, int h, uint32_t colours) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  uint32_t s = 12345;
  for (auto& p : px) {
    s = s * 1103515245u + 12345u;
    const uint32_t k = (s >> 16) % colours;
    p = (k * 2654435761u) & 0xFFFFFF;
  }
  return px;
}

TEST_F(GifTest, FewColoursDecodeToTheSamePixels) {
  struct Case {
    int w, h;
    uint32_t colours;
  };
  // One pixel, two colours, and enough pixels and colours to fill the LZW
  // table several times over.
  const Case cases[] = {{1, 1, 1}, {7, 3, 2}, {64, 64, 16}, {300, 200, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const std::vector<uint32_t> px = Noise(c.w, c.h, c.colours);
    const auto bytes = TXGif::Encode({c.w, c.h, px.data(), c.w});
    const Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, c.w);
    ASSERT_EQ(d.height, c.h);
    EXPECT_EQ(d.transparent, -1);
    // Compares colours through the palette, because the order of the palette entries is not part
    // of the promise.
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(d.palette[d.indices[i]], px[i]) << i;
  }
}

TEST_F(GifTest, ManyColoursGoToTheNearestCubeLevel) {
  std::vector<uint32_t> px;
  // The products stay below 2^24 (999 * 16411 = 16394589), so these are 1000 distinct colours,
  // well over the 256 that would be kept exactly.
  for (uint32_t i = 0; i < 1000; ++i) px.push_back(i * 16411u & 0xFFFFFF);
  px[0] = 0xFF0000;
  px[1] = 0x808080;
  const Decoded d = Decode(TXGif::Encode({1000, 1, px.data(), 1000}));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.palette[d.indices[0]], 0xFF0000u);
  const uint32_t grey = d.palette[d.indices[1]];
  // Red levels are 255 / 5 = 51 apart, so 128 is 26 from 102 but only 25 from 153.
  EXPECT_EQ(grey >> 16, 153u);           // 128 -> level 3 of 6 (153)
  EXPECT_EQ((grey >> 8) & 0xFF, 128u);   // level 3 of 7 (128)
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t a = px[i], b = d.palette[d.indices[i]];
    // The bounds are half a step, rounded up: 51 / 2 gives 26 for red and blue, 42.5 / 2 gives 22
    // for green.
    EXPECT_LE(std::abs(int(a >> 16) - int(b >> 16)), 26);
    EXPECT_LE(std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)), 22);
    EXPECT_LE(std::abs(int(a & 0xFF) - int(b & 0xFF)), 26);
  }
}

TEST_F(GifTest, TransparentColourGetsItsOwnIndex) {
  std::vector<uint32_t> px = {0xFFFFFF, 0x00FF00, 0xFFFFFF, 0x123456};
  const Decoded d = Decode(TXGif::Encode({2, 2, px.data(), 2}, {RGB(255, 255, 255)}));
  ASSERT_TRUE(d.ok);
  ASSERT_GE(d.transparent, 0);
  EXPECT_EQ(d.indices[0], d.transparent);
  EXPECT_EQ(d.indices[2], d.transparent);
  EXPECT_NE(d.indices[1], d.transparent);
  // Quantised images keep the transparent colour apart from the cube.
  std::vector<uint32_t> many = Noise(40, 40, 4000);
  many[5] = 0xFFFFFF;
  const Decoded q = Decode(TXGif::Encode({40, 40, many.data(), 40}, {RGB(255, 255, 255)}));
  ASSERT_TRUE(q.ok);
  EXPECT_EQ(q.indices[5], q.transparent);
  // The cube takes 6 * 7 * 6 = 252 entries, indices 0 to 251, so the transparent colour gets the
  // next one.
  EXPECT_EQ(q.transparent, 252);
}

TEST_F(GifTest, GifCreateWritesTheBitmapUnderItsName) {
  TXRasterSurface page(1, 1);
  HDC screen = TXCreateSurfaceDC(&page);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 20, 10);
  SelectObject(mem, bm);
  RECT all{0, 0, 20, 10};
  FillRect(mem, &all, TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(mem, CreateSolidBrush(RGB(200, 0, 0)));
  Ellipse(mem, 2, 1, 18, 9);
  ASSERT_TRUE(TXGif::GIFCreate(bm, m_dir.string(), "g0000001").Succeeded());
  const Decoded d = Decode(Read("g0000001.gif"));
  ASSERT_TRUE(d.ok);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // The expected pixels are read back from the bitmap itself, so the test doesn't depend on how
  // the ellipse is rasterised.
  ASSERT_TRUE(TXGetBitmapPixels(bm, &px, &w, &h));
  for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(d.palette[d.indices[i]], px[i]);
  DeleteDC(mem);
  DeleteDC(screen);
}

TEST_F(GifTest, NamesStayInTheirDirectory) {
  const uint32_t px = 0;
  const TXGifPixels one{1, 1, &px, 1};
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"})
    EXPECT_FALSE(TXGif::GIFCreate(one, m_dir.string(), bad).Succeeded()) << bad;
  EXPECT_FALSE(TXGif::GIFCreate(one, (m_dir / "missing").string(), "x").Succeeded());
  // A null argument can only select the bitmap overload, since TXGifPixels can't be made from
  // nullptr.
  EXPECT_FALSE(TXGif::GIFCreate(nullptr, m_dir.string(), "x").Succeeded());
  EXPECT_FALSE(TXGif::GIFCreate(TXGifPixels{0, 1, &px, 1}, m_dir.string(), "x").Succeeded());
  // None of the failed calls may leave a file here, not even a partial one.
  EXPECT_TRUE(std::filesystem::is_empty(m_dir));
  EXPECT_TRUE(TXGif::GIFCreate(one, m_dir.string(), "b0000002").Succeeded());
  EXPECT_TRUE(std::filesystem::exists(m_dir / "b0000002.gif"));
}

}  // namespace
