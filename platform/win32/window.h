#pragma once
// Windows as in-process objects: window classes registered by name, windows
// with handles, parents and owners, rectangles, visibility, enabling, focus,
// capture, text, subclassing and destruction, named as user32 names them.
//
// Nothing is shown: a window is a record the program queries and changes, and
// its window procedure receives the messages the real system would send
// (WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_SETFOCUS, WM_DESTROY,
// WM_NCDESTROY, ...). A window belongs to the thread that created it; its
// posted messages go to that thread's queue (message_queue.h).
//
//   WNDCLASS wc{}; wc.lpfnWndProc = MyProc; wc.lpszClassName = "Canvas";
//   RegisterClass(&wc);
//   HWND w = CreateWindowEx(0, "Canvas", "", WS_CHILD | WS_VISIBLE,
//                           0, 0, 200, 100, parent, nullptr, nullptr, nullptr);
//
// Rectangles: a window's position is kept relative to its parent's client
// area (screen coordinates for top-level windows). Only a child window with
// a caption (WS_CAPTION: a document window in the MDI client) that is not
// maximised has a frame around its client area (TXGetFrameInsets); top-level
// windows are framed by the display's window manager, so for them and for
// every other window the client rectangle is {0, 0, width, height}.
//
// Handles are never reused within a run (until Win32ResetForTests), so a
// stale handle fails IsWindow and every call that takes it.

#include "win32/win_messages.h"
#include "win32/win_types.h"

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

// What WM_NCCREATE and WM_CREATE receive in lParam.
struct CREATESTRUCT {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// What WM_WINDOWPOSCHANGED receives in lParam.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// Classes. Registering a name twice fails (0); names compare without case.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
// Fills *wc from a registered class; FALSE when there is none.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
// Copies the window's class name; answers its length, 0 for a bad handle.
int GetClassName(HWND hwnd, LPSTR buffer, int size);

// Position or size left to the system: 0, 0 and 640 x 480.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Creation. For a child (WS_CHILD) `menu` carries the control id. Sends
// WM_NCCREATE (FALSE aborts) and WM_CREATE (-1 aborts); an aborted window is
// destroyed and null answered. WS_VISIBLE makes it visible at the end.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Call on the owning thread (the messages are direct calls). Sends
// WM_DESTROY to the window, destroys its children and owned windows,
// sends WM_NCDESTROY and removes the window, its timers and its queued
// messages. Clears focus and capture held by it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Tree.
HWND GetParent(HWND hwnd);
// Re-parents; answers the previous parent, null on failure.
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
// GW_OWNER, GW_CHILD (first child), GW_HWNDNEXT (next sibling in creation
// order); null when there is none.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND hwnd, UINT command);
// The first child (in creation order) with the given control id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);

// Long values: GWLP_WNDPROC (subclassing: answers the previous procedure),
// GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_USERDATA, GWLP_HWNDPARENT.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default handling: text messages, WM_CLOSE destroys, WM_NCCREATE TRUE,
// a child passes WM_MOUSEWHEEL and WM_MOUSEACTIVATE on to its parent.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Geometry.
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
HDWP BeginDeferWindowPos(int count);
// Adds a move to the batch; answers the batch (null, and the batch is
// dropped, when the window is not valid).
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Applies the batch in the order the moves were added.
BOOL EndDeferWindowPos(HDWP batch);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
// The deepest visible child of the desktop window tree containing the point
// (screen coordinates); null when no top-level window contains it.
HWND WindowFromPoint(POINT point);

// State.
// Answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
// Visible itself and every ancestor visible.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// Answers whether the window was disabled before; sends WM_ENABLE on change.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
// Copies at most size - 1 bytes and a terminator; answers the bytes copied.
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);

// Focus and capture (one each per process). SetFocus sends WM_KILLFOCUS to
// the old and WM_SETFOCUS to the new window and answers the old one.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
HWND GetCapture();
// Sends WM_CAPTURECHANGED to the window that held the capture.
BOOL ReleaseCapture();

// Invalid regions, kept as one bounding rectangle per window. A window with
// a non-empty region gets WM_PAINT from its thread's pump (message_queue.h).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// FALSE when the region is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the region is not empty.
BOOL UpdateWindow(HWND hwnd);
// RDW_INVALIDATE adds the rectangle (null: the client area) to the
// region, RDW_ALLCHILDREN does the same to every descendant, RDW_UPDATENOW
// then paints them at once. The region argument is not supported (must be
// null). Each call is counted (TXRedrawCount) so tests can see a repaint.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
int TXRedrawCount(HWND hwnd);

// The frame around the window's client area, per side (left: the left
// border's width, top: the top border and the caption): a sizing border of
// SM_CXFRAME/SM_CYFRAME with WS_THICKFRAME, else SM_CXBORDER/SM_CYBORDER, and
// a caption of SM_CYCAPTION, for a child with WS_CAPTION that is not
// maximised; all 0 for other windows. FALSE for a bad handle.
BOOL TXGetFrameInsets(HWND hwnd, RECT* insets);
// Whether the frame is drawn active: WM_NCACTIVATE's last word, which
// DefWindowProc keeps (and repaints the window for).
BOOL TXIsFrameActive(HWND hwnd);

// Whether an invalidation since the last call asked for the window's
// background to be erased; clears the request (BeginPaint's question).
BOOL TXTakeEraseRequest(HWND hwnd);

// The default painting, which needs the drawing layer: DefWindowProc's
// WM_ERASEBKGND fills the client area with the class brush through
// `erase` (an HBRUSH, or a system colour index + 1, as registered; TRUE
// when it filled), and its WM_PAINT paints through `paint` (the paint
// bracket, which erases). Without them the two only answer and validate.
using TXEraseProc = LRESULT (*)(HWND hwnd, HDC dc, HBRUSH brush);
using TXDefaultPaintProc = void (*)(HWND hwnd);
void TXSetDefaultPainting(TXEraseProc erase, TXDefaultPaintProc paint);

// The id of the thread that owns the window (0 for a bad handle).
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// Mouse tracking: TME_LEAVE asks for one WM_MOUSELEAVE when the pointer
// leaves the window (for another window, a child of it included, or for
// none of the program's windows); at once when it is not over the window
// now. TME_CANCEL with it withdraws the request. One window at a time.
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

namespace txwin32 {
// The pointer is over `hwnd` now (null: over none of the program's
// windows); called by what moves it (a display front end, the input
// driver). A window tracked for leaving that is not `hwnd` is told.
void PointerOver(HWND hwnd);
}  // namespace txwin32

// Number of live windows (tests check that windows were destroyed).
int TXWindowCount();
