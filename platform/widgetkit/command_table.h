#pragma once
// TXCommandTable: the texts of the program's commands by command id, three
// kinds per command (0 the menu text, 1 the tool tip, 2 the status-bar
// prompt), as the frame registers them when it builds its menus and bars.
//
//   TXCommandTable::Register(21100, {"&Apply", "Apply", "Applies the structure"});
//   TXCommandTable::GetText(21100, 1);   // "Apply"
//
// Texts a command lacks, and commands never registered, read as empty.

#include <array>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXCommandTable {
 public:
  static constexpr int kKinds = 3;
  // The command's texts of kinds 0, 1 and 2; registering again replaces them.
  static void Register(UINT id, const std::array<TXString, kKinds>& texts);
  // Empty for an unknown command or a kind outside 0..2.
  static TXString GetText(UINT id, int kind);
  // What a menu shows for the command: its menu text (kind 0), else its
  // number, so that an entry is never blank.
  static TXString MenuText(UINT id);
  // Forgets every command (TXWidgetKit::ResetForTests calls it).
  static void ResetForTests();
};
