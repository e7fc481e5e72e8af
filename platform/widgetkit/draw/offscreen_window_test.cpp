// Rendering an off-screen window into an image: the bitmap's depth, the
// palette the image keeps, the mapping of the logical rectangle onto the
// pixels, and the surface put back as it was.
#include "widgetkit/draw/offscreen_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "win32/gdi/gdi.h"

namespace {

// Fills a part of the logical rectangle green and notes what its surface
// was set to while it drew.
class FillingWindow : public TXOffscreenWindow {
 public:
  using TXOffscreenWindow::TXOffscreenWindow;
  RECT fill{0, 0, 0, 0};
  RECT clip{0, 0, 0, 0};
  uint32_t flags = 0;
  float scaleX = 0, scaleY = 0;
  void Draw(CGUIView* surface, const RECT& given) override {
    clip = given;
    flags = GetFlags();
    scaleX = GetScaleX();
    scaleY = GetScaleY();
    surface->SetPattern(2);
    surface->SetColors(RGB(0, 255, 0), RGB(0, 255, 0));
    surface->FillRect(fill);
  }
};

class OffscreenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { TXGdiResetForTests(); }
  void TearDown() override {
    TXSetCurrentPicturePalette(nullptr);
    TXGdiResetForTests();
  }
};

TEST_F(OffscreenWindowTest, TheImagesDepthAndPaletteFollowTheAskedDepth) {
  struct Case {
    const char* name;
    int screenBpp, bpp;
    uint32_t flags;
    int imageBpp;
    bool dibSection, keepsPalette;
  } cases[] = {
      {"the screen's own depth: compatible", 32, 32, 0, 32, false, false},
      {"another depth than the screen's: a DIB section", 16, 32, 0, 32, true, false},
      {"depth 0: compatible with the screen", 16, 0, 0, 16, false, false},
      {"8 bits keep the palette", 32, 8, 0, 8, true, true},
      {"flag 0x100 keeps it at any depth", 32, 32, TXOffscreenWindow::kKeepPalette, 32, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXGdiSetScreen(1024, 768, 96, c.screenBpp);
    LOGPALETTE grey{};
    grey.palNumEntries = 1;
    grey.palPalEntry[0] = PALETTEENTRY{128, 128, 128, 0};
    HPALETTE palette = CreatePalette(&grey);
    FillingWindow window;
    ASSERT_TRUE(window.IsValid());
    (void)SelectPalette(window.GetView()->GetDC(), palette, FALSE);
    window.SetFlags(c.flags);
    window.fill = RECT{0, 0, 1440, 1440};
    std::unique_ptr<TXImage> image(window.RenderToImage(RECT{0, 0, 1440, 1440}, RECT{0, 0, 8, 8}, 1, c.bpp));
    ASSERT_TRUE(image);
    BITMAP bm{};
    ASSERT_EQ(GetObject(image->GetBitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(std::vector<int>({bm.bmWidth, bm.bmHeight, bm.bmBitsPixel}), std::vector<int>({8, 8, c.imageBpp}));
    EXPECT_EQ(bm.bmBits != nullptr, c.dibSection);
    EXPECT_EQ(image->GetPalette(), c.keepsPalette ? palette : nullptr);
    EXPECT_EQ(TXGetCurrentPicturePalette(), palette);  // the palette the surface had
    EXPECT_EQ(window.GetBitsPerPixel(), c.bpp);         // stays set
    (void)SelectPalette(window.GetView()->GetDC(), TXHandleCast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    (void)DeleteObject(palette);
  }
}

TEST_F(OffscreenWindowTest, TheLogicalRectangleFillsThePixelsAndTheSurfaceIsPutBack) {
  FillingWindow window(200, 100, 120);
  CGUIView* view = window.GetView();
  view->SetZoom(150);
  view->SetOrigin(POINT{30, 40});
  const bool twips = view->IsTwips();
  // Twice as wide as high into a square: each axis maps onto the pixels.
  // The left half of the logical rectangle, away from its origin, is green.
  const RECT logical{2880, 1440, 2880 + 2880, 1440 + 1440};
  window.fill = RECT{2880, 1440, 2880 + 1440, 1440 + 1440};
  std::unique_ptr<TXImage> image(window.RenderToImage(logical, RECT{0, 0, 96, 96}, 1, 32));
  ASSERT_TRUE(image);
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(TXGetBitmapPixels(image->GetBitmap(), &pixels, &w, &h));
  ASSERT_EQ(std::vector<int>({w, h}), std::vector<int>({96, 96}));
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {{0, 0, 0x00FF00}, {47, 95, 0x00FF00}, {48, 0, 0xFFFFFF}, {95, 95, 0xFFFFFF}};
  for (const Probe& p : probes)
    EXPECT_EQ(pixels[static_cast<size_t>(p.y * w + p.x)], p.colour) << p.x << "," << p.y;
  // While drawing: the logical rectangle as clip, rendering and scaled,
  // the client not fixed, the scales logical units per pixel.
  EXPECT_EQ(std::vector<LONG>({window.clip.left, window.clip.top, window.clip.right, window.clip.bottom}),
            std::vector<LONG>({logical.left, logical.top, logical.right, logical.bottom}));
  EXPECT_EQ(window.flags & (TXOffscreenWindow::kRendering | TXOffscreenWindow::kScaled | TXOffscreenWindow::kFixedClient),
            TXOffscreenWindow::kRendering | TXOffscreenWindow::kScaled);
  EXPECT_FLOAT_EQ(window.scaleX, 2880.0f / 96);
  EXPECT_FLOAT_EQ(window.scaleY, 1440.0f / 96);
  // Afterwards the surface is as it was, drawing on the window again.
  EXPECT_EQ(window.GetFlags(), 0u);
  EXPECT_FLOAT_EQ(window.GetScaleX(), 1.0f);
  EXPECT_EQ(view->GetZoom(), 150);
  EXPECT_EQ(std::vector<LONG>({view->GetOrigin().x, view->GetOrigin().y}), std::vector<LONG>({30, 40}));
  EXPECT_EQ(view->GetResolutionX(), 120);
  EXPECT_EQ(view->IsTwips(), twips);
  ASSERT_NE(view->GetDC(), nullptr);
  EXPECT_EQ(TXGdiGetSurface(view->GetDC()), window.GetSurface());
  // An empty pixel rectangle gives no image.
  EXPECT_EQ(window.RenderToImage(logical, RECT{0, 0, 0, 0}, 1, 32), nullptr);
}

}  // namespace
