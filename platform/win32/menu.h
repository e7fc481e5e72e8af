#pragma once
// Menus and accelerator tables, from menu resources written in code.
//
// A menu resource is a list of items (command id, text; id 0 a separator)
// registered under a resource id; LoadMenu makes a menu from it. A text may
// name a shortcut after a tab ("&Refresh\tCtrl+R"), from which widgetkit
// builds the accelerator table of a menu. TranslateAccelerator turns a
// matching key-down into WM_COMMAND for the window, as the message loop
// asks before it dispatches:
//
//   TXRegisterMenuResource(8503, {{38932, "&Refresh\tCtrl+R"}, {41216, "&Cancel\tEsc"}});
//   HMENU m = LoadMenu(nullptr, 8503);
//   ACCEL a{FCONTROL | FVIRTKEY, 'R', 38932};
//   HACCEL t = CreateAcceleratorTable(&a, 1);
//   if (!TranslateAccelerator(hwnd, t, &msg)) DispatchMessage(&msg);

#include <string>
#include <vector>

#include "win32/win_types.h"

struct TXMenuItem {
  UINT id = 0;  // 0: a separator
  std::string text;
};

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

// Registering an id again replaces its items.
void TXRegisterMenuResource(UINT id, std::vector<TXMenuItem> items);
// A new menu of the resource's items; null for an unknown id.
HMENU LoadMenu(HINSTANCE instance, UINT id);
BOOL DestroyMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);
// 0 for a separator or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
std::string TXGetMenuItemText(HMENU menu, int position);

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The entries (all when `out` is null: the count).
int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count);
// A key-down (WM_KEYDOWN or WM_SYSKEYDOWN) matching an entry, with Ctrl, Shift and Alt as
// the entry asks, becomes WM_COMMAND(cmd) sent to `hwnd`; TRUE then.
BOOL TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);
// Live menus and tables (tests check that they are destroyed).
int TXLiveMenuCount();
int TXLiveAcceleratorCount();
