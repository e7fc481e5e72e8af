#pragma once
// Pages of a report as pictures: the report is laid out in a controller of
// its own (results display, paged) and one page is printed onto a raster
// at the given resolution, which can be written as PNG.
//
//   TXRasterSurface* page = nullptr;
//   std::unique_ptr<TXRasterSurface> image = TXRenderReportPage(report, 1, 96, why);
//   if (image) image->WritePng("out/Sales-page1.png");
//
// TXPageImageName gives the file name of a sheet's page: characters other
// than letters, digits, "-" and "_" become "_" ("By region" ->
// "By_region-page1.png").

#include <functional>
#include <memory>
#include <string>

#include "fndkit/tx_string.h"

class TXRasterSurface;
class _TXReport;

// Page `pageNumber` (from 1) of the report, printed at `dpi` on a white
// raster of the page's size; null, with the reason, when the report cannot
// be laid out or has no such page. `pages`, when given, receives the
// number of pages the layout made (0 when it failed).
std::unique_ptr<TXRasterSurface> TXRenderReportPage(_TXReport* report, int pageNumber, int dpi, TXString& why,
                                                    int* pages = nullptr);
// The first page once the body's first section instance of its outermost
// break is folded from its outline-pane button, as a user folds it; null,
// with the reason, when the body has no section break.
std::unique_ptr<TXRasterSurface> TXRenderFoldedPage(_TXReport* report, int dpi, TXString& why);
std::string TXPageImageName(const std::string& sheetName, int pageNumber);
// Every page of the report, laid out once and printed at `dpi`, handed in
// order to `print` (page number from 1, the page's raster), which answers
// false to stop. The number of pages printed; -1, with the reason, when the
// report cannot be laid out, a page cannot be printed or `print` stopped.
int TXPrintReportPages(_TXReport* report, int dpi, const std::function<bool(int, TXRasterSurface&)>& print,
                       TXString& why);
