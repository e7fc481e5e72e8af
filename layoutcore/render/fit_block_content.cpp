#include "layoutcore/render/fit_block_content.h"

TXSuccess FitBlockContent(TXReportController* controller) { return TXSuccess::From(controller != nullptr); }

#include "layoutcore/render/picture_cache.h"

TXPictureCache::~TXPictureCache() = default;
