#pragma once
// Icons: from a program's resources by id, or from a file. A file is read
// by a bounded reader that takes only a regular .ico (icon directory with
// every entry inside the file) or .bmp (a bitmap whose headers and pixel
// offset lie inside the file), at most 4 MB; anything else answers null,
// so the caller falls back to a resource icon.
//
//   HICON icon = static_cast<HICON>(LoadImage(nullptr, path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
//   if (!icon) icon = LoadIcon(instance, MAKEINTRESOURCE(8500));
//
// Nothing is drawn headless: an icon records where it came from and its size
// (TXIconSource), so tests can see which one a window class got.

#include <string>

#include "win32/input_state.h"
#include "win32/win_types.h"

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;

// A resource icon; the same id answers the same handle.
HICON LoadIcon(HINSTANCE instance, LPCSTR id);
// IMAGE_ICON with LR_LOADFROMFILE reads the named file (see above); other
// kinds and resource names answer null. cx, cy 0 with LR_DEFAULTSIZE take
// the system icon size.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON icon);

struct TXIconSource {
  UINT resourceId = 0;  // 0 for a file icon
  std::string path;     // the file it was read from
  int width = 0;
  int height = 0;
};
// False for a handle that names no icon.
bool TXGetIconSource(HICON icon, TXIconSource* out);
// Whether the bytes are an icon directory or a bitmap the reader takes.
bool TXIsReadableIconImage(const unsigned char* bytes, size_t size);

namespace txwin32 {
void ResetIcons();
}
