// The GIF writer: files decode back to the pixels they were made from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "layoutaid/gif.h"
#include "win32/gdi/gdi.h"

namespace {

// A minimal GIF89a reader for the files this writer makes: one image, a
// global colour table, an optional graphic control extension.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  int transparent = -1;
  bool ok = false;
};

Decoded Decode(const std::vector<uint8_t>& b) {
  Decoded d;
  size_t p = 0;
  auto need = [&](size_t n) { return p + n <= b.size(); };
  auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
  if (!need(13) || std::string(b.begin(), b.begin() + 6) != "GIF89a") return d;
  d.width = u16(6);
  d.height = u16(8);
  const uint8_t flags = b[10];
  p = 13;
  if (flags & 0x80) {
    const size_t n = size_t{1} << ((flags & 7) + 1);
    if (!need(n * 3)) return d;
    for (size_t i = 0; i < n; ++i, p += 3) d.palette.push_back((uint32_t{b[p]} << 16) | (uint32_t{b[p + 1]} << 8) | b[p + 2]);
  }
  while (need(1) && b[p] == 0x21) {
    if (!need(3)) return d;
    if (b[p + 1] == 0xF9 && need(8) && (b[p + 3] & 1)) d.transparent = b[p + 6];
    p += 2;
    while (need(1) && b[p] != 0) p += 1 + b[p];
    ++p;
  }
  if (!need(11) || b[p] != 0x2C) return d;
  p += 10;
  const int minCode = b[p++];
  std::vector<uint8_t> data;
  while (need(1) && b[p] != 0) {
    const size_t n = b[p];
    if (!need(n + 1)) return d;
    data.insert(data.end(), b.begin() + static_cast<ptrdiff_t>(p + 1), b.begin() + static_cast<ptrdiff_t>(p + 1 + n));
    p += 1 + n;
  }
  if (!need(2) || b[p + 1] != 0x3B) return d;
  // LZW with a table of (prefix, byte) and the code-width rule of GIF.
  const int clear = 1 << minCode, eoi = clear + 1;
  std::vector<int> prefix(4096, -1);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (int i = 0; i < clear; ++i) {
    suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    first[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
  int width = minCode + 1, next = eoi + 1, prev = -1;
  size_t bit = 0;
  auto expand = [&](int code) {
    std::vector<uint8_t> s;
    for (int c = code; c >= 0; c = prefix[static_cast<size_t>(c)]) s.push_back(suffix[static_cast<size_t>(c)]);
    d.indices.insert(d.indices.end(), s.rbegin(), s.rend());
  };
  while (true) {
    if (bit + static_cast<size_t>(width) > data.size() * 8) return d;
    int code = 0;
    for (int k = 0; k < width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == clear) {
      width = minCode + 1;
      next = eoi + 1;
      prev = -1;
      continue;
    }
    if (code == eoi) break;
    if (prev < 0) {
      if (code >= clear) return d;
      expand(code);
    } else {
      if (code > next) return d;
      const uint8_t head = code < next ? first[static_cast<size_t>(code)] : first[static_cast<size_t>(prev)];
      if (next < 4096) {
        prefix[static_cast<size_t>(next)] = prev;
        suffix[static_cast<size_t>(next)] = head;
        first[static_cast<size_t>(next)] = first[static_cast<size_t>(prev)];
        ++next;
        if (next == (1 << width) && width < 12) ++width;
      }
      expand(code);
    }
    prev = code;
  }
  d.ok = d.indices.size() == static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
  return d;
}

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
  std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream f(m_dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  std::filesystem::path m_dir;
};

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
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(d.palette[d.indices[i]], px[i]) << i;
  }
}

TEST_F(GifTest, ManyColoursGoToTheNearestCubeLevel) {
  std::vector<uint32_t> px;
  for (uint32_t i = 0; i < 1000; ++i) px.push_back(i * 16411u & 0xFFFFFF);
  px[0] = 0xFF0000;
  px[1] = 0x808080;
  const Decoded d = Decode(TXGif::Encode({1000, 1, px.data(), 1000}));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.palette[d.indices[0]], 0xFF0000u);
  const uint32_t grey = d.palette[d.indices[1]];
  EXPECT_EQ(grey >> 16, 153u);           // 128 -> level 3 of 6 (153)
  EXPECT_EQ((grey >> 8) & 0xFF, 128u);   // level 3 of 7 (128)
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t a = px[i], b = d.palette[d.indices[i]];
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
  EXPECT_FALSE(TXGif::GIFCreate(nullptr, m_dir.string(), "x").Succeeded());
  EXPECT_FALSE(TXGif::GIFCreate(TXGifPixels{0, 1, &px, 1}, m_dir.string(), "x").Succeeded());
  EXPECT_TRUE(std::filesystem::is_empty(m_dir));
  EXPECT_TRUE(TXGif::GIFCreate(one, m_dir.string(), "b0000002").Succeeded());
  EXPECT_TRUE(std::filesystem::exists(m_dir / "b0000002.gif"));
}

}  // namespace
