#include "layoutcore/render/fit_block_content.h"

TXSuccess FitBlockContent(TXReportController* controller) { return TXSuccess::From(controller != nullptr); }
