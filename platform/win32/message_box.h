#pragma once
// user32's MessageBox, which never shows anything itself: it hands the box
// to the installed handler (widgetkit's user agent installs itself as the
// handler, so every box of the program is answered in one place). Without
// a handler the box takes its default answer and the question is written
// to standard error.

#include <vector>

#include "win32/win_messages.h"
#include "win32/win_types.h"

using TXMessageBoxHandler = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Answers IDOK, IDCANCEL, IDYES, IDNO, ... as the handler decides.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The answer of the box's default button: the first button of its type
// unless MB_DEFBUTTON2/3 names another one that the type has.
int TXMessageBoxDefaultAnswer(UINT type);
// The answers of the box's buttons, in order (IDOK for an unknown type).
std::vector<int> TXMessageBoxButtons(UINT type);
// Installs the handler (null: none); answers the previous one.
TXMessageBoxHandler TXSetMessageBoxHandler(TXMessageBoxHandler handler);
