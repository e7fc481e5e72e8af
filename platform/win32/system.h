#pragma once
// Process, thread and system queries of kernel32 and user32: ids, screen
// metrics, system colours, version and code page.
//
// Metrics and colours come from a table a test may change
// (TXWin32System::SetMetric / SetSysColor); the defaults describe a
// 1024 x 768 screen with the classic grey button colours.

#include "win32/win_types.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

// The caller's thread id (the kernel's), and the process id (getpid).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// 0 for an unknown index.
int GetSystemMetrics(int index);
// Black for an unknown index.
COLORREF GetSysColor(int index);
// A non-Win32s version: major 4, minor 0, in the low word; the high bit clear.
DWORD GetVersion();

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
// The version GetVersion answers, on the NT platform (never Win32s).
// FALSE when the record's size field is not the record's size.
BOOL GetVersionEx(OSVERSIONINFO* info);
// 65001: texts are UTF-8 throughout.
UINT GetACP();
// The longest time between the presses of a double click (500 ms unless
// set; 0 sets the default).
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);

class TXWin32System {
 public:
  static void SetMetric(int index, int value);
  static void SetSysColor(int index, COLORREF color);
  // Restores the default metrics and colours.
  static void ResetForTests();
};
