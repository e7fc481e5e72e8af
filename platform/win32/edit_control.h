#pragma once
// The edit control: window class "EDIT", registered on first use
// (TXRegisterEditClass; the class library's CEdit does it). Single or
// multi-line text, lines in a multi-line control ending in "\r\n"; a
// selection (start, end) with the caret at its end; a modify flag; typing
// by WM_CHAR (printable characters replace the selection, backspace, and
// in a multi-line control "\r" or "\n" start a new line) and by
// WM_KEYDOWN (Delete, Left, Right, Home, End); the font of WM_SETFONT. Each
// change the user makes is announced to the parent by WM_COMMAND with
// EN_UPDATE and then EN_CHANGE in the high word (the control id in the low
// word, the control in lParam). Text set by WM_SETTEXT is not announced,
// clears the modify flag and puts the caret at the start.
//
//   HWND e = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_BORDER | ES_MULTILINE, 0, 0, 100, 20,
//                           parent, reinterpret_cast<HMENU>(4660), nullptr, nullptr);
//   SendMessage(e, EM_SETSEL, 0, -1);        // all of it
//   SendMessage(e, WM_CHAR, 'x', 0);         // replaces it; the parent hears EN_UPDATE
//   SendMessage(e, EM_GETMODIFY, 0, 0);      // TRUE
//
// Headless: nothing is drawn and there is no caret to see; alignment
// (ES_LEFT, ES_CENTER, ES_RIGHT) is kept in the style for whoever asks.

#include "win32/win_messages.h"
#include "win32/win_types.h"

inline constexpr const char* kTXEditClassName = "EDIT";

// Edit styles and messages besides those of win_messages.h.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2;

// Notifications (high word of WM_COMMAND's wParam).
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// Registers the class (again after a reset); answers whether it exists.
bool TXRegisterEditClass();

// The window rectangle that gives the client rectangle for the style: a
// border (WS_BORDER) adds one pixel on every side. FALSE for a null rect.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
