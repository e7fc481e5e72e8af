/*
 * Turns report pages into rasters and PNG files. Rendering goes through PrintPages, which makes a
 * temporary controller, lays the report out for a 1 by 1 raster, prints page after page on rasters
 * sized from the page grid and hands each to a callback. The callbacks either move the raster out
 * as the result or lend it to the caller, for instance to write it to disk. The folded page also
 * clicks an outline button between two layouts. However the page loop ends, the view is detached
 * and the controller removed.
 */
#include "layoutcore/interact/page_image.h"

#include <cctype>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/render/outline_bar.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

// Lays the report out on a controller of its own at `dpi` and prints the
// pages `first` to `last` (0: to the end), handing each to `print`; when
// given, `before` works on the laid-out view first (false: nothing is
// printed) and the report is laid out again. The page count; -1 with the
// reason on failure.
int PrintPages(_TXReport* report, int dpi, int first, int last,
               const std::function<bool(int, std::unique_ptr<TXRasterSurface>&)>& print, TXString& why,
               int* laidOutPages, const std::function<bool(TXReportController*, CGUIView*)>& before = nullptr) {
  // Set before the checks, so an early return leaves 0 and not the caller's old value.
  if (laidOutPages) *laidOutPages = 0;
  if (!report || dpi <= 0) {
    why = "no report";
    return -1;
  }
  TXReportController* controller = nullptr;
  if (report->CreateController(&controller, 0, 1, 0).Failed() || !controller) {
    why = "the report made no view";
    return -1;
  }
  int printed = 0;
  {
    // The layout runs for an attached view; the view measures at the
    // raster's resolution.
    auto probe = std::make_unique<TXRasterSurface>(1, 1, dpi);
    CGUIView view;
    view.AttachSurface(probe.get());
    (void)controller->AttachView(&view);
    controller->RaiseUpdateLevel(6);
    TXSuccess laidOut = report->UpdateLayout(nullptr);
    // Counted before `before` runs, so a hook that changes the number of pages needs an explicit
    // `last`, as the folded page gives with 1 to 1.
    const int count = laidOut.Succeeded() ? controller->GetPageCount() : 0;
    if (laidOutPages) *laidOutPages = count;
    if (laidOut.Failed()) {
      why = "the report could not be laid out";
      printed = -1;
    } else if (before && !before(controller, &view)) {
      why = "the report has no section to fold";
      printed = -1;
    } else if (before && report->UpdateLayout(nullptr).Failed()) {
      why = "the report could not be laid out";
      printed = -1;
    }
    // A negative `printed` from the steps above skips the loop but not the cleanup after it. Page
    // 5 of a 3-page report still enters with number 5 and fails at the grid lookup, which gives
    // the reason.
    for (int number = first; printed >= 0 && number <= (last > 0 ? last : count); ++number) {
      RECT page{0, 0, 0, 0};
      if (!controller->GetPageGrid() || !controller->GetPageGrid()->GetPageRectByNumber(number - 1, &page)) {
        why = "the report has no page " + std::to_string(number);
        printed = -1;
        break;
      }
      // Page rectangles are in 1/1440 inch, and adding 1439 rounds up to whole pixels: a width of
      // 11906 at 96 dpi is 793.7 pixels and gives 794. The 64-bit product keeps a large dpi from
      // overflowing.
      const int w = static_cast<int>((int64_t{page.right - page.left} * dpi + 1439) / 1440);
      const int h = static_cast<int>((int64_t{page.bottom - page.top} * dpi + 1439) / 1440);
      auto image = std::make_unique<TXRasterSurface>(w, h, dpi);
      CGUIView paper;
      paper.AttachSurface(image.get());
      if (controller->PrintPage(&paper, number).Failed()) {
        why = "page " + std::to_string(number) + " could not be printed";
        printed = -1;
        break;
      }
      // The callback gets the owning pointer itself and may move the raster out, so `image` can be
      // null from here on.
      if (!print(number, image)) {
        printed = -1;
        break;
      }
      ++printed;
    }
    (void)controller->DetachView(&view);
  }
  (void)report->RemoveChild(controller);
  return printed;
}

}  // namespace

std::unique_ptr<TXRasterSurface> TXRenderReportPage(_TXReport* report, int pageNumber, int dpi, TXString& why,
                                                    int* pages) {
  std::unique_ptr<TXRasterSurface> image;
  (void)PrintPages(
      report, dpi, pageNumber, pageNumber,
      [&image](int, std::unique_ptr<TXRasterSurface>& page) {
        // Moved out because the loop's pointer ends with its pass; when no page gets this far the
        // result stays null.
        image = std::move(page);
        return true;
      },
      why, pages);
  return image;
}

std::unique_ptr<TXRasterSurface> TXRenderFoldedPage(_TXReport* report, int dpi, TXString& why) {
  auto fold = [](TXReportController* controller, CGUIView* view) {
    TXItemView* root = controller->GetRootItemView();
    TXSpanList* sections = root && root->GetRowOutline() ? root->GetRowOutline()->GetChildren() : nullptr;
    TXOutlineNode* first = sections && sections->GetCount() > 0 ? sections->GetAt(0) : nullptr;
    RECT body{0, 0, 0, 0};
    if (!first || !TXSectionHasBreak(first->GetOwnerSection()) || !controller->GetPageGrid()->GetBodyRect(0, 0, &body))
      return false;
    // The section's button in the side pane: level column 1, at the
    // section's start on the first page's body.
    POINT gap{0, 0};
    controller->GetPageGrid()->GetGapOffset(0, 0, &gap);
    const int step = TXOutlineMetrics::For(view, 0).band;
    // With a band of 16 the x is 24, the middle of the second column; y lies 10 below the
    // section's start.
    const POINT button{step + step / 2, body.top + gap.y + first->GetOffset() + 10};
    (void)controller->AttachOutlinePane(view, 0);
    // Press and release at one point make a click; a refused press skips the release, and the pane
    // is detached either way.
    const bool folded = controller->OnPaneButtonDown(view, button) && controller->OnPaneButtonUp(view, button, button);
    (void)controller->DetachOutlinePane(view);
    return folded;
  };
  std::unique_ptr<TXRasterSurface> image;
  (void)PrintPages(
      report, dpi, 1, 1,
      [&image](int, std::unique_ptr<TXRasterSurface>& page) {
        image = std::move(page);
        return true;
      },
      why, nullptr, fold);
  return image;
}

// The raster is lent for the call only: it is destroyed once `print` has returned, so the callback
// must not keep the reference.
int TXPrintReportPages(_TXReport* report, int dpi, const std::function<bool(int, TXRasterSurface&)>& print,
                       TXString& why) {
  return PrintPages(
      report, dpi, 1, 0, [&print](int number, std::unique_ptr<TXRasterSurface>& page) { return print(number, *page); },
      why, nullptr);
}

TXSuccess _TXReport::PrintPagesAsPictures(const TXString& folder, const TXString& name, int dpi, int& pages) {
  pages = 0;
  TXString why;
  const int printed = TXPrintReportPages(
      this, dpi,
      [&](int number, TXRasterSurface& page) {
        if (!page.WritePng(folder.str() + "/" + TXPageImageName(name.str(), number))) return false;
        // Counts files written: when the third page fails, 2 stays here although the result is a
        // failure.
        ++pages;
        return true;
      },
      why);
  return TXSuccess::From(printed >= 0);
}

std::string TXPageImageName(const std::string& sheetName, int pageNumber) {
  std::string name;
  // The unsigned type matters, as std::isalnum is undefined for negative values other than EOF.
  // Each replaced byte gives one underscore: "Q1/Q2" becomes "Q1_Q2".
  for (unsigned char c : sheetName) name += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  return name + "-page" + std::to_string(pageNumber) + ".png";
}
