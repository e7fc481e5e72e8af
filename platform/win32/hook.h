#pragma once
// Window hooks: procedures a thread installs to see events before the
// windows do. Only the computer-based-training hook's window-creation event
// exists so far: the class library binds its window objects to windows of
// any class through it, before the window receives its first message.
//
//   HHOOK h = SetWindowsHookEx(WH_CBT, MyCbtProc, nullptr, GetCurrentThreadId());
//   ... CreateWindowEx(...) ...   // MyCbtProc(HCBT_CREATEWND, hwnd, &cbt)
//   UnhookWindowsHookEx(h);
//
// Hooks are per thread (a thread id of 0 means the calling thread); the one
// installed last is called first and passes the event on with
// CallNextHookEx. A hook procedure that answers non-zero to HCBT_CREATEWND
// stops the creation: CreateWindowEx destroys the window and answers null.

#include "win32/window.h"

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_CBT = 5;
inline constexpr int HCBT_CREATEWND = 3;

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
// Runs the calling thread's CBT hooks for an event; answers the first
// hook's answer (0 when no hook is installed).
LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);
void ResetHooks();
}  // namespace txwin32
