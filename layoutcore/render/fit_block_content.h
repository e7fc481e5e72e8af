#pragma once
// FitBlockContent: fits the column widths and row heights of the blocks a
// controller shows to their content at zoom 1.0.
//
// This first form changes nothing and succeeds; measuring comes with the
// layout work.

#include "fndkit/success.h"

class TXReportController;

TXSuccess FitBlockContent(TXReportController* controller);
