#pragma once
// Bitmaps from BMP bytes, BMP files and the bitmap resources of modules.
//
//   HBITMAP logo = TXLoadBmpFile("samples/logo.bmp");      // null when unreadable
//   TXRegisterBitmapResource(module, 130, bmpBytes);
//   HBITMAP b = LoadBitmap(module, MAKEINTRESOURCE(130));   // a new bitmap each time
//
// The reader takes uncompressed BMPs (12- or 40-byte and longer info
// headers; 1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down) and
// checks every size and offset against the bytes it has; anything else
// answers null. The bitmap is a 32-bit DIB section of the picture's pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "win32/gdi/gdi.h"

HBITMAP TXReadBmp(const uint8_t* data, size_t size);
// A 32-bit bottom-up DIB section for a picture's pixels (0x00RRGGBB, row 0
// the bottom one); null when it cannot be made.
HBITMAP TXCreatePictureSection(LONG width, LONG height, uint32_t** pixels);
// Regular files only (not devices or folders), at most 64 MiB.
HBITMAP TXLoadBmpFile(const std::string& path);
// The BMP bytes of a bitmap at 24 bits per pixel, bottom-up (what a
// picture file holds); empty for a bad handle.
std::vector<uint8_t> TXWriteBmp(HBITMAP bitmap);

inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
// Adds (or replaces) the bitmap resource `id` of a module.
void TXRegisterBitmapResource(HINSTANCE module, WORD id, std::vector<uint8_t> bmp);
void TXClearBitmapResourcesForTests();
// A new bitmap from the module's resource named by MAKEINTRESOURCE(id);
// null when the module has no such resource or it does not read.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
