#pragma once
// Menu preparation: a frame's menu is prepared once with a value (9997
// for the document menus: their command texts join the command table;
// 0 leaves them as they are), and its accelerator table is built from the
// shortcuts its item texts name after a tab ("Ctrl+R", "Shift+F5", "Esc",
// "Del", "F1".."F12", a letter or digit).
//
//   TXPrepareMenu(menu, 9997);
//   HACCEL table = TXBuildAcceleratorTable(menu);   // the caller destroys it

#include "fndkit/tx_string.h"
#include "win32/menu.h"

inline constexpr int kTXMenuPrepareCommands = 9997;

void TXPrepareMenu(HMENU menu, int value);
// The value the menu was last prepared with; -1 when never.
int TXGetMenuPreparation(HMENU menu);
// Null when no item names a shortcut.
HACCEL TXBuildAcceleratorTable(HMENU menu);
// Reads one shortcut text; false when it is none this reads.
bool TXParseShortcut(const TXString& text, ACCEL& out);
