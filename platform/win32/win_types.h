#pragma once
// The basic types of the windowing and drawing layer: integer widths, points,
// sizes, rectangles, colours and handles, named as the Windows interfaces the
// program was written against name them.
//
// Handles are distinct opaque pointer types, so a pen cannot be passed where
// a window is expected. LONG is 32 bits here (the model's coordinates are
// 32-bit), unlike the host's `long`.

#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using ATOM = uint16_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using INT_PTR = intptr_t;
using DWORD_PTR = uintptr_t;
using LPVOID = void*;
using LPCSTR = const char*;
using LPSTR = char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }

struct POINT {
  LONG x = 0;
  LONG y = 0;
  bool operator==(const POINT&) const = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  bool operator==(const SIZE&) const = default;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

#define TX_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*

TX_DECLARE_HANDLE(HWND);
TX_DECLARE_HANDLE(HDC);
TX_DECLARE_HANDLE(HGDIOBJ);
TX_DECLARE_HANDLE(HPEN);
TX_DECLARE_HANDLE(HBRUSH);
TX_DECLARE_HANDLE(HFONT);
TX_DECLARE_HANDLE(HBITMAP);
TX_DECLARE_HANDLE(HRGN);
TX_DECLARE_HANDLE(HPALETTE);
TX_DECLARE_HANDLE(HMENU);
TX_DECLARE_HANDLE(HINSTANCE);
TX_DECLARE_HANDLE(HICON);
TX_DECLARE_HANDLE(HCURSOR);
TX_DECLARE_HANDLE(HACCEL);
TX_DECLARE_HANDLE(HGLOBAL);
TX_DECLARE_HANDLE(HDWP);
TX_DECLARE_HANDLE(HHOOK);
using HMODULE = HINSTANCE;
using HANDLE = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// A queued message.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};

// One post and whether it was accepted (see TXPostLog in message_queue.h).
struct TXPostRecord {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD fromThread = 0;
  bool accepted = false;
};
