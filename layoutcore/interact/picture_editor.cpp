/*
 * Reads the picture editor's path from the user preferences and spawns that program on a cell's
 * text; waiting for the child is left to the caller.
 */
#include "layoutcore/interact/picture_editor.h"

#include <spawn.h>

#include <string>

#include "settingsreg/report_user_preferences.h"

extern char** environ;

pid_t TXStartPictureEditor(const TXString& editor, const TXString& text) {
  if (editor.IsEmpty() || text.IsEmpty()) return 0;
  // Own copies, because argv takes pointers to non-const characters.
  std::string program = editor.str(), argument = text.str();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
  return pid;
}

TXString TXPictureEditorPath() {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  TXString path = prefs ? prefs->GetPictureEditor().GetFullPath() : TXString();
  ReleaseReportUserPreferences(prefs);
  return path;
}
