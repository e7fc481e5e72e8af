#pragma once
// FitBlockContent: fits the column widths and line heights of the tables
// and crosstabs of a controller's report to their content, measured on the
// controller's first display window at zoom 100 with TXCellMeasureWriter:
// a column (a cell position across the zones of one column band) takes the
// widest of its cells' texts, a zone line the tallest wrapped text. Blocks
// that changed get change level 4. A controller without a laid-out view or
// window changes nothing and succeeds; failure without a controller.

#include "fndkit/success.h"

class CGUIView;
class TXReportBlockFmt;
class TXReportController;

TXSuccess FitBlockContent(TXReportController* controller);
// The same for the tables and crosstabs under `root`, measured on `view`.
void TXFitBlocks(TXReportController* controller, CGUIView* view, TXReportBlockFmt* root);
