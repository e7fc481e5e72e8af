// Pixel tests of the rasteriser through device contexts on small rasters.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "win32/gdi/gdi.h"
#include "raster_fixture.h"

namespace {

// Row has a letter for exactly these four; a colour added here prints as '?' until it gets a
// letter there too.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Turns the current raster into text or colour lists, so that a test can compare a whole picture
// at once and a failure prints it. The helpers read m_surface and Select acts on m_dc, so they
// follow the latest Make rather than a DC passed in.
class RasterTest : public TXRasterFixture {
 protected:
  // One character per pixel: '.' white, '#' black, 'r' red, 'b' blue, '?' other.
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < m_surface->Width(); ++x) {
      const COLORREF c = m_surface->GetPixel(x, y);
      // The match is exact: a blended or slightly wrong colour becomes '?' and fails the
      // comparison instead of passing for its neighbour.
      s += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
    }
    return s;
  }
  std::vector<std::string> Art() const {
    std::vector<std::string> out;
    for (int y = 0; y < m_surface->Height(); ++y) out.push_back(Row(y));
    return out;
  }
  // Row by row from the top, with the exact colours. Art shows two different unlisted colours both
  // as '?', so tests that mix colours compare these instead.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < m_surface->Height(); ++y)
      for (int x = 0; x < m_surface->Width(); ++x) out.push_back(m_surface->GetPixel(x, y));
    return out;
  }
  // A template, so that pens, brushes, fonts and stock handles all go through. The previously
  // selected object is dropped; a test that must deselect something selects a stock object in its
  // place.
  template <class H>
  void Select(H o) {
    SelectObject(m_dc, o);
  }

};

TEST_F(RasterTest, EachPenStyleDrawsItsDashesAndExcludesTheEndPoint) {
  struct Case {
    int style;
    int bkMode;
    const char* row;
  };
  // The line runs from x 0 to 30, so columns 0 to 29 take the pattern and the last two stay white.
  // A dash is 18 on and 6 off, which leaves 6 pixels of a second dash; a dot is 3 on and 3 off. In
  // OPAQUE mode the gaps take the background colour, here red.
  const Case cases[] = {
      {PS_SOLID, TRANSPARENT, "##############################.."},
      {PS_DASH, TRANSPARENT, "##################......######.."},
      {PS_DOT, TRANSPARENT, "###...###...###...###...###....."},
      {PS_DASHDOT, TRANSPARENT, "#########......###......######.."},
      {PS_DASHDOTDOT, TRANSPARENT, "#########...###...###...######.."},
      {PS_DASH, OPAQUE, "##################rrrrrr######.."},
      {PS_NULL, TRANSPARENT, "................................"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HDC dc = Make(32, 3);
    SetBkMode(dc, c.bkMode);
    SetBkColor(dc, kRed);
    HPEN pen = CreatePen(c.style, 1, kBlack);
    Select(pen);
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 30, 1);
    EXPECT_EQ(Row(0), std::string(32, '.'));
    EXPECT_EQ(Row(1), c.row);
    // GDI does not delete a pen that is still selected into a DC, so the stock pen takes its place
    // before the delete is expected to succeed.
    Select(GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(dc);
    // Select works through m_dc, so the pointer must not outlive the deleted DC.
    m_dc = nullptr;
  }
}

// Solid one-pixel lines, vertical and horizontal, either way: the end point
// is not drawn, and only the clip region is.
TEST_F(RasterTest, StraightLinesStopBeforeTheirEndAndKeepToTheClip) {
  HDC dc = Make(6, 6);
  MoveToEx(dc, 1, 0, nullptr);
  LineTo(dc, 1, 5);
  MoveToEx(dc, 3, 5, nullptr);
  LineTo(dc, 3, 0);
  MoveToEx(dc, 5, 1, nullptr);
  LineTo(dc, 2, 1);
  // The downward line covers rows 0 to 4 of column 1, the upward one rows 5 to 1 of column 3, and
  // the leftward one columns 5 to 3 of row 1. Each includes its start, so reversing a line moves
  // the missing pixel to the other end.
  EXPECT_EQ(Art(), (std::vector<std::string>{
                       ".#....",
                       ".#.###",
                       ".#.#..",
                       ".#.#..",
                       ".#.#..",
                       "...#..",
                   }));
  // Right and bottom are exclusive: the region holds rows 2 and 3.
  HRGN clip = CreateRectRgn(0, 2, 6, 4);
  SelectClipRgn(dc, clip);
  // SelectClipRgn copies the region into the DC, so the handle can go at once.
  DeleteObject(clip);
  Select(CreatePen(PS_SOLID, 1, kRed));
  MoveToEx(dc, 4, 0, nullptr);
  LineTo(dc, 4, 6);
  // Still black from the leftward line above; the red line was clipped away here.
  EXPECT_EQ(Row(1)[4], '#');
  EXPECT_EQ(Row(2)[4], 'r');
  EXPECT_EQ(Row(3)[4], 'r');
  EXPECT_EQ(Row(4)[4], '.');
}

TEST_F(RasterTest, WidePenIsRoundAndSolidWhateverItsStyle) {
  HDC dc = Make(9, 7);
  // Dashes exist only for pens one pixel wide; a wider pen from CreatePen draws solid.
  Select(CreatePen(PS_DASH, 3, kBlack));
  MoveToEx(dc, 2, 3, nullptr);
  LineTo(dc, 6, 3);
  // The pen reaches one pixel around the path from x 2 to 6, giving columns 1 to 7 and rows 2 to
  // 4. Unlike a one-pixel line, the end point is covered, by the round cap.
  EXPECT_EQ(Art(), (std::vector<std::string>{
                       ".........",
                       ".........",
                       ".#######.",
                       ".#######.",
                       ".#######.",
                       ".........",
                       ".........",
                   }));
}

TEST_F(RasterTest, RectangleDrawsPenOnEdgeAndBrushInside) {
  HDC dc = Make(8, 6);
  Select(CreateSolidBrush(kRed));
  // Right and bottom are exclusive, so the outline sits on columns 1 and 6 and rows 1 and 4.
  Rectangle(dc, 1, 1, 7, 5);
  EXPECT_EQ(Art(), (std::vector<std::string>{
                       "........",
                       ".######.",
                       ".#rrrr#.",
                       ".#rrrr#.",
                       ".######.",
                       "........",
                   }));
  // Without a pen the fill is one pixel smaller on the right and bottom.
  Select(GetStockObject(NULL_PEN));
  Select(CreateSolidBrush(kBlue));
  Rectangle(dc, 0, 0, 4, 3);
  EXPECT_EQ(Row(0), "bbb.....");
  EXPECT_EQ(Row(1), "bbb####.");
  // The box reaches to y 3, yet row 2 still shows the first rectangle: only rows 0 and 1 and
  // columns 0 to 2 were filled.
  EXPECT_EQ(Row(2), ".#rrrr#.");
}

TEST_F(RasterTest, PolygonFillModesDifferOnOverlaps) {
  // Two squares wound the same way: ALTERNATE leaves the inner one empty.
  const POINT pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Splits pts into the outer square and the inner one. Inside the inner square the winding number
  // is 2: even, so ALTERNATE skips it, but not zero, so WINDING fills it.
  const INT counts[] = {4, 4};
  struct Case {
    int mode;
    std::vector<std::string> art;
  };
  const Case cases[] = {
      {ALTERNATE, {"########", "########", "##....##", "##....##", "##....##", "##....##", "########", "########"}},
      {WINDING, {"########", "########", "########", "########", "########", "########", "########", "########"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HDC dc = Make(8, 8);
    Select(GetStockObject(NULL_PEN));
    Select(GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(dc, c.mode);
    PolyPolygon(dc, pts, counts, 2);
    EXPECT_EQ(Art(), c.art);
    DeleteDC(dc);
    m_dc = nullptr;
  }
}

// Polygon vertices sit on pixel centres, as the outline's pixels do, so the
// fill stays inside the outline.
TEST_F(RasterTest, TriangleVerticesSitOnPixelCentres) {
  HDC dc = Make(6, 5);
  Select(GetStockObject(NULL_PEN));
  Select(GetStockObject(BLACK_BRUSH));
  const POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
  Polygon(dc, tri, 3);
  // The slanted edge is x + y = 6, and a row keeps the pixels whose sum is below that: six in row
  // 0, two in row 4. A pixel right on the edge, such as (5, 1), stays empty.
  EXPECT_EQ(Art(), (std::vector<std::string>{"######", "#####.", "####..", "###...", "##...."}));
}

TEST_F(RasterTest, XorDrawnTwiceRestoresThePixels) {
  HDC dc = Make(40, 30);
  // Some content under the marks.
  RECT r{3, 3, 25, 20};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &r, red);
  const std::vector<COLORREF> before = Pixels();
  // Xor undoes itself, so the pixels come back only if both passes touch the same ones with the
  // same colours. Dash phase, hatch alignment and joins must therefore not depend on what is
  // already drawn.
  SetROP2(dc, R2_XORPEN);
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 255, 255));
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 255, 0));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 255));
  const POINT poly[] = {{2, 2}, {30, 5}, {10, 25}, {35, 28}};
  auto draw = [&] {
    Select(wide);
    Polyline(dc, poly, 4);
    Select(dotted);
    Select(hatch);
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, 5, 5, 33, 22);
    MoveToEx(dc, 0, 29, nullptr);
    LineTo(dc, 39, 0);
    RECT f{1, 1, 20, 12};
    // DrawFocusRect and InvertRect take no pen or raster operation from the DC; each is its own
    // inverse.
    DrawFocusRect(dc, &f);
    InvertRect(dc, &f);
  };
  draw();
  // Without this check a draw that did nothing would pass the test.
  EXPECT_NE(Pixels(), before);
  draw();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(RasterTest, PolyPolylineStrokesEachPolylineAsPolylineDoes) {
  // Overlapping and touching lines, so that the order, the dash phase of
  // each polyline and its own combination with the destination all show.
  const POINT points[] = {{2, 3}, {30, 3}, {28, 3}, {5, 3}, {4, 1}, {4, 20}, {4, 18}, {4, 6},
                          {1, 1}, {25, 17}, {25, 17}, {3, 19}, {8, 8}};
  // The counts add up to the 13 points above; the last polyline is the one with a bend.
  const DWORD counts[] = {2, 2, 2, 2, 2, 3};
  struct Case {
    int style, width, rop;
    bool twips;
  };
  const Case cases[] = {{PS_SOLID, 1, R2_COPYPEN, false}, {PS_DASH, 1, R2_COPYPEN, false},
                        {PS_DOT, 1, R2_XORPEN, false},    {PS_SOLID, 3, R2_XORPEN, false},
                        {PS_SOLID, 2, R2_COPYPEN, false}, {PS_DASHDOT, 1, R2_COPYPEN, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style * 100 + c.width * 10 + c.rop);
    std::vector<COLORREF> drawn[2];
    // Pass 0 draws the reference with one Polyline call per count, pass 1 the same points with a
    // single PolyPolyline.
    for (int pass = 0; pass < 2; ++pass) {
      HDC dc = Make(34, 24);
      // Red from row 10 down, so that the lines cross two backgrounds and a wrong raster operation
      // shows.
      RECT under{0, 10, 34, 24};
      FillRect(dc, &under, CreateSolidBrush(kRed));
      if (c.twips) {
        SetMapMode(dc, MM_ANISOTROPIC);
        // 1440 units over 96 pixels make 15 units a pixel. Scaling points and pen width by 15 puts
        // the picture on the same pixels: (30, 3) is passed as (450, 45).
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, 96, 96, nullptr);
      }
      const int scale = c.twips ? 15 : 1;
      std::vector<POINT> logical;
      for (const POINT& p : points) logical.push_back({p.x * scale, p.y * scale});
      Select(CreatePen(c.style, c.width * scale, kBlue));
      SetROP2(dc, c.rop);
      MoveToEx(dc, 7 * scale, 7 * scale, nullptr);
      if (pass == 0) {
        const POINT* p = logical.data();
        for (DWORD n : counts) {
          Polyline(dc, p, static_cast<int>(n));
          p += n;
        }
      } else {
        EXPECT_TRUE(PolyPolyline(dc, logical.data(), counts, std::size(counts)));
      }
      POINT at;
      // MoveToEx hands back the old position in logical units, which is (105, 105) in the scaled
      // case.
      MoveToEx(dc, 0, 0, &at);
      EXPECT_EQ(at, (POINT{7 * scale, 7 * scale}));  // the current position is left alone
      drawn[pass] = Pixels();
    }
    EXPECT_EQ(drawn[1], drawn[0]);
  }
  const DWORD single[] = {1};
  // A polyline needs at least two points, so a count of 1 makes the whole call fail.
  EXPECT_FALSE(PolyPolyline(Make(4, 4), points, single, 1));
}

TEST_F(RasterTest, FilledShapesCombineEachPixelOnce) {
  // R2_NOT on white inverts every pixel of the shape exactly once, fill and
  // outline together: the result is the shape as drawn in black.
  for (int shape = 0; shape < 4; ++shape) {
    SCOPED_TRACE(shape);
    // A pixel hit twice under R2_NOT goes from white to black and back, and shows as '.' where
    // pass 0 has '#'. The two-pixel pen overlaps the area of the fill, which is where that would
    // happen.
    std::vector<std::string> drawn[2];
    for (int pass = 0; pass < 2; ++pass) {
      HDC dc = Make(12, 12);
      Select(CreatePen(PS_SOLID, 2, kBlack));
      Select(GetStockObject(BLACK_BRUSH));
      if (pass == 1) SetROP2(dc, R2_NOT);
      const POINT tri[] = {{1, 1}, {10, 2}, {4, 10}};
      switch (shape) {
        case 0: Rectangle(dc, 1, 1, 11, 11); break;
        case 1: Ellipse(dc, 1, 1, 11, 11); break;
        case 2: Pie(dc, 0, 0, 12, 12, 12, 6, 6, 0); break;
        default: Polygon(dc, tri, 3); break;
      }
      drawn[pass] = Art();
      DeleteDC(dc);
      m_dc = nullptr;
    }
    EXPECT_EQ(drawn[1], drawn[0]);
  }
}

TEST_F(RasterTest, ClippingCutsExactly) {
  HDC dc = Make(8, 6);
  HBRUSH black = TXHandleCast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT all{0, 0, 8, 6};
  // The return value tells the shape of the resulting clip: one rectangle here, and a rectangle
  // with a hole after the exclusion below.
  EXPECT_EQ(IntersectClipRect(dc, 1, 1, 7, 5), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 3, 2, 5, 4), COMPLEXREGION);
  // The clip is part of the saved state. If RestoreDC did not bring it back, the fill would reach
  // column 1 alone.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 2, 6);
  RestoreDC(dc, saved);
  FillRect(dc, &all, black);
  EXPECT_EQ(Art(), (std::vector<std::string>{
                       "........",
                       ".######.",
                       ".##..##.",
                       ".##..##.",
                       ".######.",
                       "........",
                   }));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // The box bounds what is left of the region, so the hole does not shrink it; PtVisible does see
  // the hole.
  EXPECT_EQ(box, (RECT{1, 1, 7, 5}));
  EXPECT_TRUE(PtVisible(dc, 1, 1));
  EXPECT_FALSE(PtVisible(dc, 3, 2));
  // A selected region replaces the clip; null removes it.
  HRGN rgn = CreateRectRgn(6, 0, 8, 2);
  SelectClipRgn(dc, rgn);
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &all, red);
  EXPECT_EQ(Row(0), "......rr");
  // Column 7 lay outside the old clip and is painted now, which shows that the new region replaced
  // it rather than being intersected with it.
  EXPECT_EQ(Row(1), ".#####rr");
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, all);
}

TEST_F(RasterTest, PieFillsOneQuadrantAndStrokesBothRadii) {
  HDC dc = Make(11, 11);
  Select(CreateSolidBrush(kRed));
  // From the right-hand radius counter-clockwise to the top one.
  Pie(dc, 0, 0, 11, 11, 10, 5, 5, 0);
  EXPECT_EQ(m_surface->GetPixel(5, 5), kBlack);  // centre
  for (int x = 6; x <= 9; ++x) EXPECT_EQ(m_surface->GetPixel(x, 5), kBlack) << x;  // horizontal radius
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(m_surface->GetPixel(5, y), kBlack) << y;  // vertical radius
  // This pixel and the three below mirror each other around the centre (5, 5), one to a quadrant,
  // so a sweep in the wrong direction or with swapped radii is caught.
  EXPECT_EQ(m_surface->GetPixel(7, 3), kRed);    // inside
  EXPECT_EQ(m_surface->GetPixel(3, 3), kWhite);  // other quadrants stay untouched
  EXPECT_EQ(m_surface->GetPixel(3, 7), kWhite);
  EXPECT_EQ(m_surface->GetPixel(7, 7), kWhite);
  for (int y = 6; y < 11; ++y) EXPECT_EQ(Row(y), "...........") << y;
}

TEST_F(RasterTest, ArcDirectionChoosesTheOtherSide) {
  HDC dc = Make(11, 11);
  SetArcDirection(dc, AD_CLOCKWISE);
  // The same end points as in the pie test, where the default direction took the short way through
  // the upper right quadrant.
  Arc(dc, 0, 0, 11, 11, 10, 5, 5, 0);
  // Clockwise from the right radius to the top one covers three quadrants.
  EXPECT_EQ(m_surface->GetPixel(5, 10), kBlack);
  EXPECT_EQ(m_surface->GetPixel(0, 5), kBlack);
  // On the circle itself, 4 right of and 3 above the centre at radius 5, so it would be black if
  // the skipped quadrant were drawn.
  EXPECT_EQ(m_surface->GetPixel(9, 2), kWhite);
}

TEST_F(RasterTest, EllipseIsSymmetricInItsBox) {
  HDC dc = Make(9, 7);
  Select(GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 0, 0, 9, 7);
  const auto art = Art();
  for (size_t y = 0; y < art.size(); ++y) {
    // Mirrored left to right, then top to bottom. The box excludes its right and bottom edges, and
    // an error of one pixel there would break the symmetry.
    EXPECT_EQ(art[y], std::string(art[y].rbegin(), art[y].rend())) << y;
    EXPECT_EQ(art[y], art[art.size() - 1 - y]) << y;
  }
  // Row 3 is the middle one of seven and spans the full width of the box.
  EXPECT_EQ(art[3], "#########");
  EXPECT_EQ(art[0].substr(0, 2), "..");
}

TEST_F(RasterTest, HatchBrushesAlignToTheBrushOrigin) {
  HDC dc = Make(8, 4);
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 8, 4};
  FillRect(dc, &r, CreateHatchBrush(HS_FDIAGONAL, kBlack));
  // The diagonal starts at the brush origin (0, 0) and moves one column right per row; the gaps
  // stay white because the background is transparent.
  EXPECT_EQ(Art(), (std::vector<std::string>{"#.......", ".#......", "..#.....", "...#...."}));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  SetBrushOrgEx(dc, 0, 1, nullptr);
  FillRect(dc, &r, CreateHatchBrush(HS_HORIZONTAL, kBlue));
  // The line falls on row 1 because the origin was moved there. OPAQUE paints the gaps red, so
  // nothing of the first hatch remains.
  EXPECT_EQ(Art(), (std::vector<std::string>{"rrrrrrrr", "bbbbbbbb", "rrrrrrrr", "rrrrrrrr"}));
}

TEST_F(RasterTest, MappingModesScaleAndFlip) {
  HDC dc = Make(200, 200);
  struct Case {
    int mode;
    POINT logical;
    POINT device;
  };
  // Worked at 96 dpi: 1440 twips, 254 tenths of a millimetre and 1000 thousandths of an inch are
  // each one inch, or 96 pixels. In these metric and English modes y grows upward, hence the
  // negative logical values. All results are whole pixels, so the way back is exact.
  const Case cases[] = {
      {MM_TEXT, {10, 20}, {10, 20}},
      {MM_TWIPS, {1440, -720}, {96, 48}},
      {MM_LOMETRIC, {254, -127}, {96, 48}},
      {MM_HIENGLISH, {1000, -1500}, {96, 144}},
  };
  for (const Case& c : cases) {
    SetMapMode(dc, c.mode);
    POINT p = c.logical;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p, c.device) << c.mode;
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p, c.logical) << c.mode;
  }
  SetMapMode(dc, MM_ANISOTROPIC);
  // The extents come after SetMapMode, because the fixed modes ignore them.
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 100, 50, nullptr);
  SetWindowOrgEx(dc, 100, 0, nullptr);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  // x is (115 - 100) * 100 / 1000 + 5 and y is 30 * 50 / 1000 + 5, both 6.5 before rounding.
  POINT p{115, 30};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p, (POINT{7, 7}));  // 1.5 and 1.5 round half away from zero
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, 50, nullptr);
  SIZE vp;
  GetViewportExtEx(dc, &vp);
  // Isotropic mode keeps both axes at one scale: with a square window the requested 200 x 50
  // viewport shrinks to its shorter side. The window extent has to be set first, since the
  // adjustment is made against it.
  EXPECT_EQ(vp, (SIZE{50, 50}));
}

TEST_F(RasterTest, TwipsRectangleLandsOnPixels) {
  HDC dc = Make(20, 20);
  SetMapMode(dc, MM_TWIPS);
  Select(GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 150, -150, 300, -300);  // 10..20 px at 96 dpi
  EXPECT_EQ(m_surface->GetPixel(10, 10), kBlack);
  // The last pixel inside: 300 twips is pixel 20, which is excluded.
  EXPECT_EQ(m_surface->GetPixel(19, 19), kBlack);
  EXPECT_EQ(m_surface->GetPixel(9, 10), kWhite);
}

}  // namespace

namespace {

TEST_F(RasterTest, HugeCoordinatesCostOnlyTheirVisiblePart) {
  HDC dc = Make(16, 12);
  // Close to the limit of a 32-bit int: the distance from -kFar to kFar, 4000000000, no longer
  // fits in one, and stepping through it pixel by pixel would take billions of steps.
  constexpr int kFar = 2000000000;
  MoveToEx(dc, -kFar, 5, nullptr);
  LineTo(dc, kFar, 5);
  EXPECT_EQ(Row(5), std::string(16, '#'));
  Select(CreatePen(PS_SOLID, 3, kRed));
  // Leaves outlines only. With a filling brush the last Rectangle would cover the whole view and
  // hide the diagonal checked at the end.
  Select(GetStockObject(NULL_BRUSH));
  Ellipse(dc, -kFar, -kFar, kFar, kFar);
  Pie(dc, -kFar, -kFar, kFar, kFar, kFar, 0, 0, -kFar);
  RoundRect(dc, -kFar, -kFar, kFar, kFar, kFar, kFar);
  const POINT pts[] = {{-kFar, -kFar}, {kFar, kFar}, {kFar, -kFar}};
  Polyline(dc, pts, 3);
  Polygon(dc, pts, 3);
  Rectangle(dc, -kFar, -kFar, kFar, kFar);
  // The diagonal crosses the view.
  EXPECT_EQ(m_surface->GetPixel(6, 6), kRed);
}

}  // namespace

namespace {

TEST_F(RasterTest, RoundRectAndChordKeepTheirCornersClear) {
  HDC dc = Make(21, 21);
  Select(GetStockObject(BLACK_BRUSH));
  // The corner ellipse is 10 x 10, so the curves take about 5 pixels at each end and the middle of
  // each side stays straight.
  RoundRect(dc, 0, 0, 21, 21, 10, 10);
  EXPECT_EQ(m_surface->GetPixel(0, 0), kWhite);
  EXPECT_EQ(m_surface->GetPixel(20, 20), kWhite);
  EXPECT_EQ(m_surface->GetPixel(10, 0), kBlack);  // straight edges reach the box
  EXPECT_EQ(m_surface->GetPixel(0, 10), kBlack);
  EXPECT_EQ(m_surface->GetPixel(10, 10), kBlack);
  // A chord across the top half: the cut is a straight line through the centre.
  HDC d2 = Make(21, 21);
  SelectObject(d2, GetStockObject(BLACK_BRUSH));
  // Counter-clockwise, the default, from the right end over the top to the left end; the closing
  // line runs along row 10.
  Chord(d2, 0, 0, 21, 21, 20, 10, 0, 10);
  EXPECT_EQ(m_surface->GetPixel(10, 3), kBlack);
  EXPECT_EQ(m_surface->GetPixel(10, 15), kWhite);
  EXPECT_EQ(m_surface->GetPixel(3, 10), kBlack);  // the chord line itself
}

TEST_F(RasterTest, UnderlineAndStrikeOutAddLines) {
  HDC dc = Make(60, 30);
  SetBkMode(dc, TRANSPARENT);
  LOGFONT lf;
  // A negative height asks for the character height, without the internal leading a positive one
  // includes.
  lf.lfHeight = -16;
  std::strcpy(lf.lfFaceName, "Arial");
  auto inkRows = [&] {
    std::vector<int> rows;
    for (int y = 0; y < 30; ++y) {
      int n = 0;
      // Counts whatever is not pure white, so softened glyph edges count as ink too.
      for (int x = 0; x < 60; ++x) n += m_surface->GetPixel(x, y) != kWhite;
      rows.push_back(n);
    }
    return rows;
  };
  HFONT plain = CreateFontIndirect(&lf);
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  HFONT marked = CreateFontIndirect(&lf);
  Select(plain);
  TextOut(dc, 2, 2, "ace", 3);
  const auto before = inkRows();
  // Wiped so that the second count holds the marked text alone, at the same position.
  m_surface->Clear(kWhite);
  Select(marked);
  TextOut(dc, 2, 2, "ace", 3);
  const auto after = inkRows();
  SIZE s;
  GetTextExtentPoint32(dc, "ace", 3, &s);
  int fullRows = 0;
  for (int y = 0; y < 30; ++y)
    if (after[y] == s.cx && before[y] < s.cx) ++fullRows;
  EXPECT_GE(fullRows, 2);  // one underline row and one strike-out row at least
}

}  // namespace
