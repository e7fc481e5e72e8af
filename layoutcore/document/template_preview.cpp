#include "layoutcore/document/template_preview.h"

#include <algorithm>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/page_image.h"
#include "widgetkit/draw/picture.h"
#include "win32/gdi/surface.h"

void TXTemplatePreviewWnd::Draw(HDC dc, const RECT& rect) {
  // The picture comes from the report's printed first page (RenderReport);
  // a window of its own draws nothing more.
  (void)dc;
  (void)rect;
}

namespace {
// The page shrunk into the target: each target pixel the mean of the page
// pixels its box covers.
void Shrink(const TXPixelView& from, const TXPixelView& to) {
  for (int y = 0; y < to.height; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * from.height / to.height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * from.height / to.height));
    for (int x = 0; x < to.width; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * from.width / to.width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * from.width / to.width));
      uint64_t r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1 && sy < from.height; ++sy)
        for (int sx = x0; sx < x1 && sx < from.width; ++sx) {
          const uint32_t p = from.Row(sy)[sx];
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
          ++n;
        }
      if (n) to.Row(y)[x] = static_cast<uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
    }
  }
}
}  // namespace

std::unique_ptr<TXPicture> TXTemplatePreviewWnd::RenderReport(_TXReport* report, const RECT& source,
                                                              const RECT& target) {
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (!report || width <= 0 || height <= 0) return nullptr;
  (void)source;  // the printed page is the source rectangle with its margins
  TXRasterSurface surface(width, height);
  TXString why;
  // A report that cannot be laid out gives a blank picture.
  if (std::unique_ptr<TXRasterSurface> page = TXRenderReportPage(report, 1, 96, why))
    Shrink(page->Pixels(), surface.Pixels());
  auto picture = std::make_unique<TXPicture>();
  if (!picture->SetFromPixels(surface.Pixels())) return nullptr;
  return picture;
}
