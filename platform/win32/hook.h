#pragma once
// Window hooks: procedures a thread installs to see events before the
// windows do:
//  - WH_CBT: HCBT_CREATEWND before a window's first message (the class
//    library binds its window objects to windows of any class through it),
//    HCBT_ACTIVATE before a window becomes the active one;
//  - WH_CALLWNDPROC: every message sent (SendMessage) on the thread, before
//    the window procedure, as a CWPSTRUCT in lParam;
//  - WH_KEYBOARD: every key message the thread's pump removes from its
//    queue (wParam the virtual key, lParam the key flags); a non-zero
//    answer discards the message;
//  - WH_GETMESSAGE: every message GetMessage or PeekMessage then hands out
//    (wParam PM_REMOVE or PM_NOREMOVE, lParam the MSG, which the hook may
//    change).
//
//   HHOOK h = SetWindowsHookEx(WH_CBT, MyCbtProc, nullptr, GetCurrentThreadId());
//   ... CreateWindowEx(...) ...   // MyCbtProc(HCBT_CREATEWND, hwnd, &cbt)
//   UnhookWindowsHookEx(h);
//
// Hooks are per thread (a thread id of 0 means the calling thread); the one
// installed last is called first and passes the event on with
// CallNextHookEx. A hook procedure that answers non-zero to HCBT_CREATEWND
// stops the creation: CreateWindowEx destroys the window and answers null;
// one that answers non-zero to HCBT_ACTIVATE keeps the active window as it
// was.

#include "win32/window.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;
inline constexpr int HC_ACTION = 0;
inline constexpr int HCBT_ACTIVATE = 5;
inline constexpr int HCBT_CREATEWND = 3;

// What WH_CALLWNDPROC receives in lParam.
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

// What HCBT_CREATEWND receives in lParam (wParam is the new window).
struct CBT_CREATEWND {
  CREATESTRUCT* lpcs = nullptr;
  HWND hwndInsertAfter = nullptr;
};

// Null for a hook kind that does not exist or another thread's id.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before `hook` on this thread; 0 when none is.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace txwin32 {
// Runs the calling thread's hooks of a kind for an event; answers the first
// hook's answer (0 when no hook is installed).
LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam);
inline LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam) { return RunHooks(WH_CBT, code, wParam, lParam); }
// Whether the thread has a hook of the kind (callers skip building the
// event's record otherwise).
bool HasHooks(int kind);
// Tests: every SetWindowsHookEx of the kind fails (answers null); 0 ends it.
void SetHookInstallFailsForTests(int kind);
void ResetHooks();
}  // namespace txwin32
