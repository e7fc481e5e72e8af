#pragma once
// Message queues: one per thread, created when the thread first uses one.
// Posted messages wait in the queue of the thread that owns the target
// window; sent messages are direct calls on the same thread, and across
// threads the sender blocks until the owning thread services the send inside
// any GetMessage or PeekMessage, whatever filter that call has (so a pump
// that waits for a worker with a narrow filter still serves the worker's
// sends).
//
// Retrieval order of GetMessage/PeekMessage: pending cross-thread sends
// (serviced, never returned), posted messages in post order (WM_QUIT
// included), then WM_PAINT for a window with an invalid region, then
// WM_TIMER for a due timer (timer.h). A filter range of 0, 0 takes all; a
// window filter takes that window and its descendants, null takes everything
// of the thread, (HWND)-1 only thread messages.
//
//   MSG msg;
//   while (GetMessage(&msg, nullptr, 0, 0) > 0) {
//     TranslateMessage(&msg);
//     DispatchMessage(&msg);
//   }

#include <vector>

#include "win32/system.h"
#include "win32/win_types.h"
#include "win32/window.h"

// Posts to the queue of the window's thread; a null window posts a thread
// message to the caller's own queue. FALSE for a destroyed window.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// FALSE when no thread with that id has a queue.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT with the exit code to the caller's queue.
void PostQuitMessage(int exitCode);
// Calls the window procedure and answers its result: directly on the owning
// thread, else by handing the call to that thread and waiting (while waiting
// the sender serves sends addressed to itself). 0 for a bad handle or when
// the window is destroyed before the send is served.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE while the calling thread runs a window procedure for a send that came
// from another thread.
BOOL InSendMessage();

// Removes (PM_REMOVE) or copies the first matching message; FALSE when none
// waits. Never blocks. With PM_QS_SENDMESSAGE it only serves the sends other
// threads made to the caller's windows and answers FALSE.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a matching message and removes it: answers 0 for WM_QUIT, -1 for
// a bad window filter, else 1. With the test clock (timer.h) a wait ends when
// a message arrives or the clock is advanced.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Headless: no character messages are made. A key-down that came from a
// display front end (front_end.h) makes the characters its keyboard layout
// gives (WM_CHAR, WM_SYSCHAR for WM_SYSKEYDOWN), retrieved next, before
// anything already queued. Answers whether the message was a key-down.
BOOL TranslateMessage(const MSG* msg);
// Calls the target's window procedure (or the timer procedure a WM_TIMER
// carries) and answers its result. A dispatched WM_PAINT validates the
// window's region, as nothing is left to draw on a headless screen.
LRESULT DispatchMessage(const MSG* msg);
// Count of posted messages waiting in the calling thread's queue.
int TXQueuedMessageCount();


// Every post, in order, with whether it was accepted (TXPostRecord): tests
// check what was posted even when nobody pumps the target's queue.
class TXPostLog {
 public:
  static std::vector<TXPostRecord> Get();
  static void Clear();
};
