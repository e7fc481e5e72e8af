#pragma once
// The file chooser shown: a plain dialog of its own over the file system.
// It lists the folder's sub-folders ("[name]", "[..]" for the parent) and
// the files that match the chosen type, has the file name field and the
// types box; a double click or Enter on a folder (or a folder's name typed)
// opens it, on a file chooses it. Opening needs a file that exists; saving
// adds the type's extension to a name that has none.
//
//   TXString path;
//   if (TXChooseFile(chooser, owner, &path) == IDOK) ...

#include "fndkit/tx_string.h"
#include "widgetkit/file_dialog.h"
#include "win32/win_types.h"

// IDOK with the chosen path, or IDCANCEL.
int TXChooseFile(const TXFileDialog& chooser, HWND owner, TXString* path);
