/*
 * Defines the numbers that window procedures, message loops and callers of the windowing functions
 * exchange. They are typed compile-time constants, so they serve as case labels and keep the type
 * of the parameter they travel in. Some groups are bit flags to be combined with |, others are
 * plain codes to be compared whole, and a few pair flags with a mask that cuts a field out.
 * Several names share one value, so a switch can list only one of them.
 */
#pragma once
// Message numbers, window styles, show commands, flags and answer codes of the
// windowing layer, with the values the Windows interfaces give them, so that
// numbers the program stores or compares (WM_USER + n, 0x364, IDOK) keep
// their meaning.
//
// Only the constants the program uses are here; add more beside their kin.

#include "win32/win_types.h"

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
// Sent before the creating call returns, so the handler runs while the creator does not yet have
// the handle. An answer of -1 makes the creation fail.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
// wParam is one of the SIZE_ kinds below; lParam packs the new client width in its low word and
// the height in its high word.
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
// A request, not a fact: a handler may keep the window open by not passing it on, while the
// default handling destroys the window.
inline constexpr UINT WM_CLOSE = 0x0010;
// Makes GetMessage answer 0, which ends the usual loop. It belongs to no window, so a window
// procedure does not see it.
inline constexpr UINT WM_QUIT = 0x0012;
// A nonzero answer says the background has been erased.
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
// Comes before the change, and the handler may still alter the position or size.
// WM_WINDOWPOSCHANGED reports the result.
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
// Comes before WM_CREATE; answering FALSE stops the creation.
inline constexpr UINT WM_NCCREATE = 0x0081;
// The last message a window gets, after WM_DESTROY, so this is the place to free data that belongs
// to the window.
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// Same value as WM_KEYDOWN. With WM_KEYLAST it bounds a filter for keyboard messages.
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_KEYLAST = 0x0109;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the command or control id and the high word the notification code, so
// take the low word before comparing ids.
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
// Listed apart, but 0x0104 to 0x0106 still fall inside WM_KEYFIRST to WM_KEYLAST.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
// Same value as WM_MOUSEMOVE, so a switch cannot have both.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// Takes the place of the second WM_LBUTTONDOWN, and only for window classes with CS_DBLCLKS.
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// One notch of the wheel (WM_MOUSEWHEEL's high word of wParam), and the
// lines a notch scrolls.
inline constexpr int WHEEL_DELTA = 120;
// A wheel delta of 240 is two notches, 240 / 120 * 3 = 6 lines.
inline constexpr int kTXWheelScrollLines = 3;
// The WM_NC button messages lie below WM_MOUSEFIRST, so a filter on the mouse range misses them.
// Their wParam is a hit-test code such as HTCAPTION.
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
// Equal to WM_MOUSEWHEEL, which puts the wheel inside the mouse range.
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
// Numbers from here up to 0x7FFF are private to a window class, so WM_USER + 1 can mean different
// things to two classes. WM_APP starts the range an application may use among its own windows.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
// Private messages of the class library: the initial update of a view and
// the idle update of command states.
inline constexpr UINT WM_INITIALUPDATE = 0x0364;
// These numbers, 0x0361 to 0x0378, stay below WM_USER and so cannot collide with a control's
// WM_USER + n.
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_RECALCPARENT = 0x0368;
inline constexpr UINT WM_SIZEPARENT = 0x0361;
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
inline constexpr UINT WM_QUERYCENTERWND = 0x036B;
inline constexpr UINT WM_FLOATSTATUS = 0x036D;
inline constexpr UINT WM_KICKIDLE = 0x036A;
inline constexpr UINT WM_HELPPROMPTADDR = 0x0376;
// A child asks its parent for a new size (the in-place resize bar).
inline constexpr UINT WM_SIZECHILD = 0x0369;
inline constexpr UINT WM_IDLEACTIVATE = 0x0378;

// WM_MOUSEACTIVATE and its answers.
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr int MA_ACTIVATE = 1;
// Refuses the activation but still lets the click through to the window.
inline constexpr int MA_NOACTIVATE = 3;

// WM_ACTIVATE's states, and the hit-test code of a window's client area
// (WM_SETCURSOR's lParam low word).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
inline constexpr WORD HTCLIENT = 1;
inline constexpr WORD HTCAPTION = 2;
inline constexpr WORD HTBORDER = 18;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// PM_NOREMOVE is 0, so test for this bit to tell the two apart.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
// Only the sends of other threads are served; nothing is retrieved.
inline constexpr UINT PM_QS_SENDMESSAGE = 0x00400000;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit, which is why styles need an unsigned type. A window with neither this nor WS_CHILD
// is overlapped, since WS_OVERLAPPED is 0 and cannot be tested as a bit.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, one of them WS_BORDER. Check (style & WS_CAPTION) == WS_CAPTION, or a window with just
// a border passes as one with a caption.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
// The same bit means a maximize box on a top-level window, and WS_OVERLAPPEDWINDOW contains it, so
// read it as a tab stop only on a child.
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
// Without this style a quick second press arrives as another plain button-down message.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_SAVEBITS = 0x0800;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// Same value as SW_SHOWNORMAL, as SW_MAXIMIZE is that of SW_SHOWMAXIMIZED.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
// Shows the window as it is without activating it, where SW_SHOW activates.
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts of the call off, so passing 0 moves, resizes, reorders and
// activates. SWP_NOSIZE | SWP_NOMOVE leaves the rectangle alone and ignores the numbers passed for
// it.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindowLongPtr indices.
inline constexpr int GWLP_WNDPROC = -4;
// The indices are negative because values from 0 up address the extra bytes a class reserves in
// each window.
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

// WM_SIZE kinds.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Message box styles and answers.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
// Cuts out the button set. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: this mask gives 4,
// MB_ICONMASK gives 0x20 and MB_DEFMASK gives 0x100. The types are codes, not bits, so
// MB_YESNOCANCEL must not be tested with a plain &.
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;

// Answers start at 1, which leaves 0 free to report that the box could not be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_CAPITAL = 0x14;
// Letters and digits have no constants here, as their key codes are their upper-case ASCII
// characters, such as 'A'.
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
// Function keys are consecutive, so F5 is VK_F1 + 4, or 0x74.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;

// Mouse-message key flags.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// The MK_ bits tell what is held down during a mouse message. They are not VK_ codes: VK_MBUTTON
// is 4, which is MK_SHIFT here.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// System commands (WM_SYSCOMMAND's wParam masked with 0xFFF0).
inline constexpr WPARAM SC_SIZE = 0xF000;
// The low four bits can carry detail, so mask before comparing: sizing from the bottom right
// corner is 0xF008, and 0xF008 & 0xFFF0 gives SC_SIZE.
inline constexpr WPARAM SC_MOVE = 0xF010;
// The side or corner SC_SIZE sizes (its low four bits).
inline constexpr int WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
                     WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// Edit-control messages and styles, and WM_GETDLGCODE answers.
inline constexpr UINT EM_GETSEL = 0x00B0;
// A range of 0 to -1 selects the whole text. EM_SCROLLCARET is a separate step to bring the caret
// into view.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD WS_EX_LEFT = 0x00000000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
// Tells the dialog to leave keys such as Tab, Enter and Escape to the control instead of acting on
// them.
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;

// Combo-box messages.
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
// An index of -1 in wParam means the selection field, not a list item.
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;

// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Paints before RedrawWindow returns; without it the invalid area waits for a later WM_PAINT.
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_FRAME = 0x0400;

// Scroll codes.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
// Sent again and again while the thumb is dragged; SB_THUMBPOSITION comes once, when it is let go.
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
// Marks the end of a scroll action and asks for no movement.
inline constexpr int SB_ENDSCROLL = 8;

// Stock cursor ids (LoadCursor with a null instance).
inline constexpr UINT_PTR IDC_ARROW = 32512;
inline constexpr UINT_PTR IDC_IBEAM = 32513;
inline constexpr UINT_PTR IDC_WAIT = 32514;
inline constexpr UINT_PTR IDC_CROSS = 32515;
inline constexpr UINT_PTR IDC_SIZEALL = 32646;
// The letters after SIZE name the compass directions of the arrows, so IDC_SIZEWE suits a vertical
// edge and IDC_SIZENS a horizontal one.
inline constexpr UINT_PTR IDC_SIZENWSE = 32642;
inline constexpr UINT_PTR IDC_SIZENESW = 32643;
inline constexpr UINT_PTR IDC_SIZEWE = 32644;
inline constexpr UINT_PTR IDC_SIZENS = 32645;
inline constexpr UINT_PTR IDC_NO = 32648;
inline constexpr UINT_PTR IDC_APPSTARTING = 32650;
