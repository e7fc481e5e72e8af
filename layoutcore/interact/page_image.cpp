#include "layoutcore/interact/page_image.h"

#include <cctype>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

std::unique_ptr<TXRasterSurface> TXRenderReportPage(_TXReport* report, int pageNumber, int dpi, TXString& why,
                                                    int* pages) {
  if (pages) *pages = 0;
  if (!report || dpi <= 0) {
    why = "no report";
    return nullptr;
  }
  TXReportController* controller = nullptr;
  if (report->CreateController(&controller, 0, 1, 0).Failed() || !controller) {
    why = "the report made no view";
    return nullptr;
  }
  std::unique_ptr<TXRasterSurface> image;
  {
    // The layout runs for an attached view; the view measures at the
    // raster's resolution.
    auto probe = std::make_unique<TXRasterSurface>(1, 1, dpi);
    CGUIView view;
    view.AttachSurface(probe.get());
    (void)controller->AttachView(&view);
    controller->RaiseUpdateLevel(6);
    TXSuccess laidOut = report->UpdateLayout(nullptr);
    RECT page{0, 0, 0, 0};
    if (pages && laidOut.Succeeded()) *pages = controller->GetPageCount();
    if (laidOut.Failed()) {
      why = "the report could not be laid out";
    } else if (!controller->GetPageGrid() ||
               !controller->GetPageGrid()->GetPageRectByNumber(pageNumber - 1, &page)) {
      why = "the report has no page " + std::to_string(pageNumber);
    } else {
      const int w = static_cast<int>((int64_t{page.right - page.left} * dpi + 1439) / 1440);
      const int h = static_cast<int>((int64_t{page.bottom - page.top} * dpi + 1439) / 1440);
      image = std::make_unique<TXRasterSurface>(w, h, dpi);
      CGUIView paper;
      paper.AttachSurface(image.get());
      if (controller->PrintPage(&paper, pageNumber).Failed()) {
        why = "page " + std::to_string(pageNumber) + " could not be printed";
        image.reset();
      }
    }
    (void)controller->DetachView(&view);
  }
  (void)report->RemoveChild(controller);
  return image;
}

std::string TXPageImageName(const std::string& sheetName, int pageNumber) {
  std::string name;
  for (unsigned char c : sheetName) name += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  return name + "-page" + std::to_string(pageNumber) + ".png";
}
