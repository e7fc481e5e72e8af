#pragma once
// Bitmaps from PNG bytes held in memory (an embedded picture's data), and
// from picture bytes of either kind.
//
//   HBITMAP b = TXReadPictureBytes(bytes.data(), bytes.size());   // BMP or PNG; null otherwise
//
// The bitmap is a 32-bit DIB section like TXReadBmp's; pixels that are
// partly transparent are laid over white. Pictures larger than 2^26 pixels
// and damaged data answer null.

#include <cstddef>
#include <cstdint>

#include "win32/gdi/gdi.h"

HBITMAP TXReadPng(const uint8_t* data, size_t size);
HBITMAP TXReadPictureBytes(const uint8_t* data, size_t size);
