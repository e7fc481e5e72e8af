#pragma once
// The process clipboard with named formats, and the global memory blocks
// that carry its data, named as user32 and kernel32 name them.
//
//   UINT f = RegisterClipboardFormat("FileName");
//   HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
//   memcpy(GlobalLock(h), bytes, n); GlobalUnlock(h);
//   OpenClipboard(w); EmptyClipboard(); SetClipboardData(f, h); CloseClipboard();
//
// Clipboard contents are outside input for the reader: GlobalSize gives the
// exact byte count, and a handle that is not a live block answers 0 / null
// rather than being trusted.

#include <cstddef>

#include "win32/win_types.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Blocks are always zero-filled. Null when the size is absurd (> 1 GiB).
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Answers null on success, the block when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

// The same name (without case) answers the same id, from 0xC000 up; 0 for
// an empty name.
UINT RegisterClipboardFormat(LPCSTR name);
// Copies a registered format's name; answers its length, 0 for none.
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);

// FALSE while the clipboard is open (by anyone).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open; frees the data it held.
BOOL EmptyClipboard();
// Needs the clipboard open; the clipboard owns the block from then on (it
// replaces and frees earlier data of the same format). Answers the block.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open; the block stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// 0 starts, each call answers the next format in the order they were set.
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();

class TXClipboard {
 public:
  // Empties and closes the clipboard, forgets registered formats, frees
  // every live block.
  static void ResetForTests();
  // Number of live global blocks (tests check for leaks).
  static int LiveBlockCount();
};
