#include "layoutcore/document/template_preview.h"

#include "layoutcore/document/report.h"
#include "widgetkit/draw/picture.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/surface.h"

void TXTemplatePreviewWnd::Draw(HDC dc, const RECT& rect) {
  // The controller draws nothing into a window yet: the picture stays as
  // the surface started, white.
  (void)dc;
  (void)rect;
}

std::unique_ptr<TXPicture> TXTemplatePreviewWnd::RenderReport(_TXReport* report, const RECT& source,
                                                              const RECT& target) {
  const int width = target.right - target.left, height = target.bottom - target.top;
  if (!report || width <= 0 || height <= 0) return nullptr;
  TXReportController* controller = nullptr;
  if (report->CreateController(&controller, 0, 1, 0).Failed() || !controller) return nullptr;
  auto picture = std::make_unique<TXPicture>();
  {
    TXTemplatePreviewWnd window(controller);
    TXRasterSurface surface(width, height);
    HDC dc = TXCreateSurfaceDC(&surface);
    if (report->UpdateLayout(nullptr).Succeeded() && dc) window.Draw(dc, source);
    if (dc) DeleteDC(dc);
    if (!picture->SetFromPixels(surface.Pixels())) picture.reset();
  }
  (void)report->RemoveChild(controller);  // it was made here, so it is listed
  return picture;
}
