// Renders one page of 2,000 text cells with borders and shading 100 times on
// a raster device context and prints pages per second; with cairo present,
// draws the same page on a cairo image surface (aliased) in the same run.
//
//   bench_raster [pages] [output.png]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/gdi/font_engine.h"
#include "win32/gdi/gdi.h"
#include "raster_page.h"

#ifdef TX_BENCH_CAIRO
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {
using namespace txrasterpage;

#ifdef TX_BENCH_CAIRO
// Draws the page of RenderGdi with the same cell geometry, shades and texts, so that the two rates
// can be compared.
void RenderCairo(cairo_t* cr, cairo_font_face_t* face) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, 14);
  cairo_font_options_t* fo = cairo_font_options_create();
  // Text does not follow cairo_set_antialias, so smoothing has to be turned off in the font
  // options as well.
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, fo);
  // The context keeps its own copy of the options, so they can be freed at once.
  cairo_font_options_destroy(fo);
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const int x = c * kCellW, y = r * kCellH;
      const COLORREF shade = Shade(r, c);
      // White cells are skipped because the page has just been painted white, as RenderGdi does
      // too.
      if (shade != RGB(255, 255, 255)) {
        cairo_set_source_rgb(cr, GetRValue(shade) / 255.0, GetGValue(shade) / 255.0, GetBValue(shade) / 255.0);
        cairo_rectangle(cr, x, y, kCellW, kCellH);
        cairo_fill(cr);
      }
      // The left and top edges are filled as rectangles one pixel thick in a single call. The
      // black set here also serves the text that follows.
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x, y, 1, kCellH);
      cairo_rectangle(cr, x, y, kCellW, 1);
      cairo_fill(cr);
      CellText(r, c, text, sizeof text);
      cairo_text_extents_t ext;
      cairo_text_extents(cr, text, &ext);
      // Clips only ever shrink by intersection, so without save and restore the next cell would be
      // clipped to nothing.
      cairo_save(cr);
      cairo_rectangle(cr, x + 3, y + 1, kCellW - 6, kCellH - 1);
      cairo_clip(cr);
      // The first column starts 3 pixels in; the others end 3 pixels before the right edge. With
      // cells 77 wide, a text of advance 30 in column 2 starts at 154 + 77 - 3 - 30 = 198.
      const double tx = c == 0 ? x + 3 : x + kCellW - 3 - ext.x_advance;
      // The y given is the baseline, 11 pixels below the top of a cell 14 high.
      cairo_move_to(cr, tx, y + kCellH - 3);
      cairo_show_text(cr, text);
      cairo_restore(cr);
    }
  }
}
#endif

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  TXRasterSurface surface(kWidth, kHeight, 150);
  HDC dc = TXCreateSurfaceDC(&surface);
  LOGFONT lf;
  lf.lfHeight = -14;  // 7 pt at 150 dpi
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HPEN border = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  RenderGdi(dc, font, border);  // warms the glyph cache
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < pages; ++i) RenderGdi(dc, font, border);
  auto t1 = std::chrono::steady_clock::now();
  // Printed before the cairo part, which reuses t0 and t1.
  std::printf("raster (ours): %d pages of %d cells in %.3f s: %.1f pages/s\n", pages, kRows * kCols, Seconds(t0, t1),
              pages / Seconds(t0, t1));
  if (argc > 2) surface.WritePng(argv[2]);
#ifdef TX_BENCH_CAIRO
  // The file is looked up through the program's own font engine, so that cairo draws with the font
  // that engine resolves for Arial.
  const std::string file = TXFontEngine::Get().ResolveFile("Arial", false, false);
  FT_Library lib;
  FT_Face ftFace;
  if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, file.c_str(), 0, &ftFace) == 0) {
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(cs);
    // One untimed pass, to match the warm-up given to the GDI side.
    RenderCairo(cr, face);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < pages; ++i) RenderCairo(cr, face);
    // The flush belongs inside the timing, so that drawing cairo may still hold back is counted.
    cairo_surface_flush(cs);
    t1 = std::chrono::steady_clock::now();
    std::printf("cairo image surface: %d pages of %d cells in %.3f s: %.1f pages/s\n", pages, kRows * kCols,
                Seconds(t0, t1), pages / Seconds(t0, t1));
    if (argc > 3) cairo_surface_write_to_png(cs, argv[3]);
    // Cairo does not own the FreeType face it was given, so the cairo objects go first, then the
    // face, then the library.
    cairo_destroy(cr);
    cairo_surface_destroy(cs);
    cairo_font_face_destroy(face);
    FT_Done_Face(ftFace);
    FT_Done_FreeType(lib);
  } else {
    std::printf("cairo: no font file for Arial\n");
  }
#else
  std::printf("cairo: not built (libcairo2-dev not installed)\n");
#endif
  DeleteObject(font);
  DeleteObject(border);
  DeleteDC(dc);
  return 0;
}
