/*
 * Keeps one process-wide list of installed hooks, tagged with thread and kind, and searches it
 * backwards so that the newest match runs first. RunHooks starts a chain at the newest hook of the
 * calling thread; a procedure carries it on through CallNextHookEx, which looks up the given
 * handle and finds the next older match. One mutex guards the list and is released before a
 * procedure runs.
 */
#include "win32/hook.h"

#include <mutex>
#include <vector>

#include "win32/system.h"

namespace {

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
  DWORD thread;
};

struct Hooks {
  std::mutex mu;
  std::vector<Hook> list;  // installation order
  uintptr_t next = 0x7000;
  int failKind = 0;
};

Hooks& H() {
  static auto* h = new Hooks();
  return *h;
}

// The hook installed on the same thread for the same kind just before
// `after` (or the last one when `after` is null).
bool Previous(HHOOK after, DWORD thread, int kind, Hook* out) {
  std::lock_guard lk(H().mu);
  // Without a handle the search counts as already past it. For hooks A, B, C of one thread and
  // kind, null finds C, C finds B, and A finds nothing.
  bool passed = after == nullptr;
  for (auto it = H().list.rbegin(); it != H().list.rend(); ++it) {
    if (!passed) {
      if (it->handle == after) passed = true;
      continue;
    }
    if (it->thread == thread && it->kind == kind) {
      *out = *it;
      return true;
    }
  }
  return false;
}

int KindOf(HHOOK hook, DWORD* thread) {
  std::lock_guard lk(H().mu);
  for (const Hook& h : H().list)
    if (h.handle == hook) {
      *thread = h.thread;
      return h.kind;
    }
  return -1;
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  DWORD self = GetCurrentThreadId();
  if ((idHook != WH_CBT && idHook != WH_CALLWNDPROC && idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE) || !proc ||
      (threadId != 0 && threadId != self))
    return nullptr;
  std::lock_guard lk(H().mu);
  // A failKind of 0 equals none of the accepted kinds, so it forces no failure.
  if (H().failKind == idHook) return nullptr;
  HHOOK h = reinterpret_cast<HHOOK>(H().next);
  // Handles only count up (0x7000, 0x7010), even across ResetHooks, so a stale handle does not
  // come to name a later hook.
  H().next += 0x10;
  H().list.push_back(Hook{h, idHook, proc, self});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard lk(H().mu);
  for (auto it = H().list.begin(); it != H().list.end(); ++it)
    if (it->handle == hook) {
      H().list.erase(it);
      return TRUE;
    }
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  DWORD thread = 0;
  int kind = KindOf(hook, &thread);
  if (kind < 0) return 0;
  Hook prev;
  if (!Previous(hook, thread, kind, &prev)) return 0;
  return prev.proc(code, wParam, lParam);  // called without the lock: it may hook or unhook
}

namespace txwin32 {

LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  Hook last;
  if (!Previous(nullptr, GetCurrentThreadId(), kind, &last)) return 0;
  return last.proc(code, wParam, lParam);
}

bool HasHooks(int kind) {
  Hook last;
  return Previous(nullptr, GetCurrentThreadId(), kind, &last);
}

void SetHookInstallFailsForTests(int kind) {
  std::lock_guard lk(H().mu);
  H().failKind = kind;
}

void ResetHooks() {
  std::lock_guard lk(H().mu);
  H().list.clear();
  H().failKind = 0;
}

}  // namespace txwin32
