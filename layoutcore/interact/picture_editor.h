#pragma once
// Starting the user's picture editor on a picture cell's file.
//
//   pid_t pid = TXStartPictureEditor("/usr/bin/gimp", "logo.bmp");   // > 0 when started
//
// The editor gets the text as its one argument: it is started directly
// (posix_spawn with the argument vector [editor, text]), never through a
// shell, so no character of a cell's text can run a command.

#include <sys/types.h>

#include "fndkit/tx_string.h"

// The started process, or 0 when it could not be started (no editor, an
// empty text, or a failed spawn).
pid_t TXStartPictureEditor(const TXString& editor, const TXString& text);
// The editor the user preferences name; empty for none.
TXString TXPictureEditorPath();
